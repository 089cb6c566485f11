/*
 * Builds the three flag words of an object and turns its activation into text. Both flag readers
 * go through combine_with_kind, which joins the kind's words with one set of the object's words
 * and then strips what ironman_drusk rules out; they differ in whether they pass the real words or
 * the known ones. describe_activation starts from the real words, then picks its text by
 * activation number: a numbered name, a fixed-artifact sentence, or failing both a text for the
 * object's class. The numbered texts are composed in one static buffer shared by all calls.
 */
#include "object/item_flags.h"

#include <array>

#include "data/item_kind_file.h"
#include "object/item_knowledge.h"
#include "object/object_kinds.h"
#include "terminal/format.h"
#include "terminal/option_table.h"

namespace {

// The properties that do not exist under ironman_drusk.
constexpr uint32_t drusk_mask1 = ITEM1_CHAOTIC | ITEM1_VAMPIRIC | ITEM1_VORPAL | ITEM1_BRAND_POIS |
                                 ITEM1_BRAND_ACID | ITEM1_BRAND_ELEC | ITEM1_BRAND_FIRE | ITEM1_BRAND_COLD;
// Resistance to acid, electricity, fire, cold and blindness is not listed, nor are the immunities,
// so these survive the option.
constexpr uint32_t drusk_mask2 = ITEM2_REFLECT | ITEM2_RES_POIS | ITEM2_RES_FEAR | ITEM2_RES_LITE |
                                 ITEM2_RES_DARK | ITEM2_RES_CONF | ITEM2_RES_SOUND | ITEM2_RES_SHARDS |
                                 ITEM2_RES_NETHER | ITEM2_RES_NEXUS | ITEM2_RES_CHAOS | ITEM2_RES_DISEN;
// ITEM3_ACTIVATE is not in this mask, so an object can still be activated and described under
// ironman_drusk.
constexpr uint32_t drusk_mask3 =
    ITEM3_SH_FIRE | ITEM3_SH_ELEC | ITEM3_NO_TELE | ITEM3_NO_MAGIC | ITEM3_TY_CURSE | ITEM3_LITE;

void combine_with_kind(const Item& item, uint32_t own1, uint32_t own2, uint32_t own3, uint32_t& f1, uint32_t& f2,
                       uint32_t& f3) {
    const ItemKind& kind = item_kind(item);
    // An OR can only add: a property of the kind stays even when the object's own word lacks the
    // bit.
    f1 = kind.flags[0] | own1;
    f2 = kind.flags[1] | own2;
    f3 = kind.flags[2] | own3;
    // Masking must follow the join, so that it catches bits from the kind as well as the object's
    // own. Done earlier, a kind's ITEM2_REFLECT would slip through.
    mask_drusk_flags(f1, f2, f3);
}

}  // namespace

// Works in place, so all three words must be filled before the call. With the option off they come
// back unchanged.
void mask_drusk_flags(uint32_t& f1, uint32_t& f2, uint32_t& f3) {
    if (!option_on(opt::ironman_drusk)) return;
    f1 &= ~drusk_mask1;
    f2 &= ~drusk_mask2;
    f3 &= ~drusk_mask3;
}

namespace {

// The index is the activation number, so the order is fixed: an entry inserted in the middle would
// rename every activation after it. The null at 0 only keeps the numbers aligned, and
// activation_name never returns it. Recharge times are not part of these texts, because they come
// from the object.
constexpr std::array<const char*, 80> activation_names = {
    nullptr,
    "beam of sunlight",
    "magic missile (3d6)",
    "stinking cloud (25)",
    "lightning bolt (6d8)",
    "acid bolt (8d8)",
    "frost bolt (8d8)",
    "fire bolt (11d8)",
    "ball of cold (100)",
    "ball of fire (150)",
    "drain life (200)",
    "ball of cold (200)",
    "ball of lightning (200)",
    "drain life (250)",
    "vampiric drain (3*100)",
    "arrows (250)",
    "fire ball (250)",
    "ball of cold (400)",
    "ball of lightning (500)",
    "whirlwind attack",
    "vampiric drain (3*200)",
    "call chaos",
    "launch rocket (300+level)",
    "dispel evil (level*5)",
    "elemental breath (500)",
    "dispel good (level*5)",
    "confuse monster",
    "sleep nearby monsters",
    "earthquake (rad. 10)",
    "terror",
    "teleport away",
    "banish evil",
    "genocide",
    "mass genocide",
    "charm animal",
    "enslave undead",
    "charm monster",
    "animal friendship",
    "mass charm",
    "summon animal",
    "summon phantasmal servant",
    "summon elemental",
    "summon demon",
    "summon undead",
    "remove fear & heal (30)",
    "heal wounds (75)",
    "remove fear and cure poison",
    "restore life levels",
    "restore stats and life levels",
    "heal 700 hit points",
    "heal 1000 hit points",
    "temporary ESP (dur 25+d30)",
    "heroism and berserk (dur 50+d50)",
    "protect evil (dur level*3 + d25)",
    "resist elements (dur 20+d20)",
    "speed (dur 20+d20)",
    "speed (dur 75+d75)",
    "wraith form (level/2+d(level/2))",
    "invulnerability (dur 8+d8)",
    "teleport (range 50)",
    "light area (dam 2d15)",
    "light (dam 2d15) & map area",
    "detection",
    "detection, probing and *identify*",
    "*identify*",
    "identify",
    "explosive rune",
    "rune of protection",
    "satisfy hunger",
    "destroy doors",
    "stone to mud",
    "recharging",
    "alchemy",
    "dimension door",
    "teleport (range 100)",
    "word of recall",
    "resist elements (dur 40+d40)",
    "teleport monster",
    "a fiery brand",
    "a freezing brand",
};

// `number` is compared with Item::activate as it stands, offset included: artifact 1 is listed as
// 129. Being a byte, it can reach artifact 127 at most. The text already contains the recharge, so
// the object's recharge fields play no part here.
struct FixedActivation {
    uint8_t number;
    const char* text;
};

// The sentences of fixed artifacts, by 128 + artifact.
constexpr FixedActivation fixed_activations[] = {
    {129, "illumination every 10+d10 turns"},
    {130, "magic mapping and light every 50+d50 turns"},
    {131, "clairvoyance and recall, draining you"},
    {132, "protection from evil every 225+d225 turns"},
    {133, "dispel evil (x5) every 300+d300 turns"},
    {136, "a strangling attack (200) every 100+d100 turns"},
    {137, "haste self (75+d75 turns) every 150+d150 turns"},
    {138, "large fire ball (250) every 225+d225 turns"},
    {139, "large frost ball (400) every 325+d325 turns"},
    {140, "large lightning ball (500) every 425+d425 turns"},
    {141, "bizarre things every 450+d450 turns"},
    {144, "star ball (1500) every 100 turns"},
    {145, "breathe elements (1500), berserk rage, bless, and resistance"},
    {150, "heal (777), curing and heroism every 300 turns"},
    {153, "door and trap destruction every 10 turns"},
    {167, "rays of fear in every direction"},
    {168, "detection every 55+d55 turns"},
    {169, "rays of fear in every direction"},
    {170, "heal (700) every 250 turns"},
    {173, "Sleep II every 55 turns"},
    {174, "recharge item every 70 turns"},
    {176, "teleport every 45 turns"},
    {177, "restore life levels every 450 turns"},
    {181, "magic missile (3d6) every 2 turns"},
    {182, "fire bolt (11d8) every 8+d8 turns"},
    {183, "frost bolt (8d8) every 7+d7 turns"},
    {184, "lightning bolt (6d8) every 6+d6 turns"},
    {185, "acid bolt (8d8) every 5+d5 turns"},
    {187, "a magical arrow (250) every 90+d90 turns"},
    {188, "haste self (20+d20 turns) every 200 turns"},
    {189, "remove fear and cure poison every 5 turns"},
    {194, "fire bolt (11d8) every 8+d8 turns"},
    {195, "frost bolt (8d8) every 7+d7 turns"},
    {196, "lightning bolt (6d8) every 6+d6 turns"},
    {197, "stinking cloud (25) every 4+d4 turns"},
    {198, "frost ball (100) every 5+d5 turns"},
    {210, "frost ball (200) every 300 turns"},
    {211, "fire ball (150) every 400 turns"},
    {212, "a getaway every 35 turns"},
    {221, "drain life (200) every 400 turns"},
    {225, "lightning ball (200) every 500 turns"},
    {226, "stone to mud every 5 turns"},
    {230, "mass genocide every 1000 turns"},
    {232, "cure wounds (100) every 3+d3 turns"},
    {236, "teleport away every 150 turns"},
    {237, "word of recall every 200 turns"},
    {238, "summon the Legion of the Dawn every 500+d500 turns"},
    {240, "confuse monster every 15 turns"},
    {243, "large fire ball (200) every 100 turns"},
    {244, "haste self (20+d20 turns) every 100+d100 turns"},
    {247, "identify every 10 turns"},
    {248, "probing, detection and full id every 1000 turns"},
    {250, "drain life (200) every 70 turns"},
    {254, "fire branding of bolts every 999 turns"},
};

// Matched on `sval` alone, so the table has meaning only for TV_DRAG_ARMOR; the same numbers in
// another class are different objects.
struct ScaleBreath {
    uint8_t sval;
    const char* text;
};

constexpr ScaleBreath scale_breaths[] = {
    {1, "breathe acid (430) every 50+d50 turns"},
    {2, "breathe lightning (330) every 50+d50 turns"},
    {3, "breathe frost (370) every 50+d50 turns"},
    {4, "breathe fire (670) every 50+d50 turns"},
    {5, "breathe poison gas (500) every 50+d50 turns"},
    {6, "breathe multi-hued (840) every 25+d25 turns"},
    {10, "breathe light/darkness (670) every 30+d30 turns"},
    {12, "breathe sound/shards (750) every 30+d30 turns"},
    {14, "breathe confusion (400) every 50+d50 turns"},
    {16, "breathe sound (430) every 50+d50 turns"},
    {18, "breathe chaos/disenchant (740) every 30+d30 turns"},
    {20, "breathe balance (840) every 30+d30 turns"},
    {30, "breathe the elements (1000) every 30+d30 turns"},
};

// Numbers without a sentence of their own speak through the object's class;
// a ring outside the three elemental ones has no text.
const char* class_activation(const Item& item) {
    // The empty string, not null, marks a ring without text, so callers can test the first
    // character without a null check.
    if (item.tval == TV_RING) {
        switch (item.sval) {
        case 17: return "ball of acid and resist acid";
        case 18: return "ball of fire and resist fire";
        case 19: return "ball of cold and resist cold";
        default: return "";
        }
    }
    // A sub-class missing from the table, such as 7, falls through to the general breath text.
    if (item.tval == TV_DRAG_ARMOR) {
        for (const ScaleBreath& breath : scale_breaths)
            if (breath.sval == item.sval) return breath.text;
        return "breathe air";
    }
    return "a strange glow";
}

// Static, so that the pointer describe_activation returns outlives the call. A caller that needs
// two descriptions at once must copy the first.
char activation_text[1024];

}  // namespace

void item_flags(const Item& item, uint32_t& f1, uint32_t& f2, uint32_t& f3) {
    combine_with_kind(item, item.flags1, item.flags2, item.flags3, f1, f2, f3);
}

// The kind's own properties show in full as soon as the object counts as known; only the object's
// additional ones wait until they are learned.
void item_known_flags(const Item& item, uint32_t& f1, uint32_t& f2, uint32_t& f3) {
    if (!item_counts_as_known(item)) {
        // The outputs are cleared here, so callers get defined words on both paths.
        f1 = f2 = f3 = 0;
        return;
    }
    combine_with_kind(item, item.known_flags1, item.known_flags2, item.known_flags3, f1, f2, f3);
}

const char* activation_name(int number) {
    // Both ends are checked, which keeps 0 away from the null entry and 80 and above from reading
    // past the array.
    if (number < 1 || number >= static_cast<int>(activation_names.size())) return "breathe air";
    return activation_names[static_cast<size_t>(number)];
}

const char* describe_activation(const Item& item) {
    uint32_t f1 = 0;
    uint32_t f2 = 0;
    uint32_t f3 = 0;
    // Reads the real flags, whatever the player knows. A caller showing the text to the player has
    // to check the known flags first.
    item_flags(item, f1, f2, f3);
    if ((f3 & ITEM3_ACTIVATE) == 0) return "nothing";
    const int number = item.activate;
    // Numbers 80 to 127 also take this branch and get the fallback name with the object's
    // recharge. 0 and everything from 128 up go on to the tables below.
    if (number >= 1 && number <= 127) {
        const char* name = activation_name(number);
        // The recharge is a fixed part plus a die, and a zero part is left out. Base 10 with no
        // dice gives "every 10 turns", base 50 with dice 50 gives "every 50+d50 turns", and base 0
        // with dice 50 gives "every 1d50 turns".
        if (item.recharge_dice == 0)
            format_into(activation_text, sizeof activation_text, "%s every %d turns", name, item.recharge_base);
        else if (item.recharge_base != 0)
            format_into(activation_text, sizeof activation_text, "%s every %d+d%d turns", name, item.recharge_base,
                        item.recharge_dice);
        else
            format_into(activation_text, sizeof activation_text, "%s every 1d%d turns", name, item.recharge_dice);
        return activation_text;
    }
    for (const FixedActivation& fixed : fixed_activations)
        if (fixed.number == number) return fixed.text;
    // Reached by number 0 and by fixed artifacts without a sentence. A TV_DRAG_ARMOR of sub-class
    // 4 with number 0 is described by its fire breath.
    return class_activation(item);
}
