/*
 * Turns what the player knows of an object into a list of sentences and shows it as a paged
 * report. Books and potions leave early for screens of their own. For the rest, collect_sentences
 * reads the known flag words and walks the tables in a fixed order, which is the order on the
 * screen. The list holds bare pointers, some into buffers rather than literals, so it must be
 * turned into strings before those buffers are reused or go out of scope.
 */
#include "object/item_information.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "game/potion_mixing.h"
#include "game/spell_study.h"
#include "object/item_flags.h"
#include "object/item_knowledge.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"

namespace {

// A row does not say which flag word its mask belongs to. Each table therefore keeps to one word,
// and the caller must pass the matching one, or unrelated bits would pick the sentences.
struct Sentence {
    uint32_t mask;
    const char* text;
};

constexpr Sentence stat_sentences[] = {
    {ITEM1_STR, "It affects your strength."},
    {ITEM1_INT, "It affects your intelligence."},
    {ITEM1_WIS, "It affects your wisdom."},
    {ITEM1_DEX, "It affects your dexterity."},
    {ITEM1_CON, "It affects your constitution."},
    {ITEM1_CHR, "It affects your charisma."},
    {ITEM1_STEALTH, "It affects your stealth."},
    {ITEM1_SEARCH, "It affects your searching."},
    {ITEM1_INFRA, "It affects your infravision."},
    {ITEM1_TUNNEL, "It affects your ability to tunnel."},
    {ITEM1_SPEED, "It affects your speed."},
    {ITEM1_BLOWS, "It affects your attack speed."},
    {ITEM1_BRAND_ACID, "It does extra damage from acid."},
    {ITEM1_BRAND_ELEC, "It does extra damage from electricity."},
    {ITEM1_BRAND_FIRE, "It does extra damage from fire."},
    {ITEM1_BRAND_COLD, "It does extra damage from frost."},
    {ITEM1_BRAND_POIS, "It poisons your foes."},
    {ITEM1_CHAOTIC, "It produces chaotic effects."},
    {ITEM1_VAMPIRIC, "It drains life from your foes."},
    {ITEM1_IMPACT, "It can cause earthquakes."},
    {ITEM1_VORPAL, "It occasionally inflicts vorpal wounds."},
};

// After the dragon slays, which speak as one.
constexpr Sentence slay_sentences[] = {
    {ITEM1_SLAY_ORC, "It is especially deadly against orcs."},
    {ITEM1_SLAY_TROLL, "It is especially deadly against trolls."},
    {ITEM1_SLAY_GIANT, "It is especially deadly against giants."},
    {ITEM1_SLAY_DEMON, "It strikes at demons with holy wrath."},
    {ITEM1_SLAY_UNDEAD, "It strikes at undead with holy wrath."},
    {ITEM1_SLAY_EVIL, "It fights against evil with holy fury."},
    {ITEM1_SLAY_ANIMAL, "It is especially deadly against natural creatures."},
};

constexpr Sentence second_word_sentences[] = {
    {ITEM2_SUST_STR, "It sustains your strength."},
    {ITEM2_SUST_INT, "It sustains your intelligence."},
    {ITEM2_SUST_WIS, "It sustains your wisdom."},
    {ITEM2_SUST_DEX, "It sustains your dexterity."},
    {ITEM2_SUST_CON, "It sustains your constitution."},
    {ITEM2_SUST_CHR, "It sustains your charisma."},
    {ITEM2_IM_ACID, "It provides immunity to acid."},
    {ITEM2_IM_ELEC, "It provides immunity to electricity."},
    {ITEM2_IM_FIRE, "It provides immunity to fire."},
    {ITEM2_IM_COLD, "It provides immunity to cold."},
    {ITEM2_FREE_ACT, "It provides immunity to paralysis."},
    {ITEM2_HOLD_LIFE, "It provides resistance to life draining."},
    {ITEM2_RES_FEAR, "It makes you completely fearless."},
    {ITEM2_RES_ACID, "It provides resistance to acid."},
    {ITEM2_RES_ELEC, "It provides resistance to electricity."},
    {ITEM2_RES_FIRE, "It provides resistance to fire."},
    {ITEM2_RES_COLD, "It provides resistance to cold."},
    {ITEM2_RES_POIS, "It provides resistance to poison."},
    {ITEM2_RES_LITE, "It provides resistance to light."},
    {ITEM2_RES_DARK, "It provides resistance to dark."},
    {ITEM2_RES_BLIND, "It provides resistance to blindness."},
    {ITEM2_RES_CONF, "It provides resistance to confusion."},
    {ITEM2_RES_SOUND, "It provides resistance to sound."},
    {ITEM2_RES_SHARDS, "It provides resistance to shards."},
    {ITEM2_RES_NETHER, "It provides resistance to nether."},
    {ITEM2_RES_NEXUS, "It provides resistance to nexus."},
    {ITEM2_RES_CHAOS, "It provides resistance to chaos."},
    {ITEM2_RES_DISEN, "It provides resistance to disenchantment."},
};

// Abilities and drawbacks; REFLECT, of the second word, stands among them.
constexpr Sentence ability_sentences[] = {
    {ITEM3_FEATHER, "It allows you to levitate."},
    {ITEM3_SEE_INVIS, "It allows you to see invisible monsters."},
    {ITEM3_TELEPATHY, "It gives telepathic powers."},
    {ITEM3_SLOW_DIGEST, "It slows your metabolism."},
    {ITEM3_REGEN, "It speeds your regenerative powers."},
};

// Separate from ability_sentences although both test the third word, because the REFLECT line from
// the second word is printed between them.
constexpr Sentence guard_sentences[] = {
    {ITEM3_SH_FIRE, "It produces a fiery sheath."},
    {ITEM3_SH_ELEC, "It produces an electric sheath."},
    {ITEM3_NO_MAGIC, "It produces an anti-magic shell."},
    {ITEM3_NO_TELE, "It prevents teleportation."},
    {ITEM3_XTRA_MIGHT, "It fires missiles with extra might."},
    {ITEM3_XTRA_SHOTS, "It fires missiles excessively fast."},
    {ITEM3_DRAIN_EXP, "It drains experience."},
    {ITEM3_TELEPORT, "It induces random teleportation."},
    {ITEM3_AGGRAVATE, "It aggravates nearby creatures."},
    {ITEM3_BLESSED, "It has been blessed by the gods."},
};

constexpr Sentence ignore_sentences[] = {
    {ITEM3_IGNORE_ACID, "It cannot be harmed by acid."},
    {ITEM3_IGNORE_ELEC, "It cannot be harmed by electricity."},
    {ITEM3_IGNORE_FIRE, "It cannot be harmed by fire."},
    {ITEM3_IGNORE_COLD, "It cannot be harmed by cold."},
};

// The light sentence is the one made for this object.
constexpr int light_sentence_size = 100;
// The light radius is the sub-class modulo this number, so sub-classes 20 apart share a radius:
// SV_LANTERN (2) and SV_EVERBURNING_LAMP (22) both give 2.
constexpr int light_radius_modulus = 20;

// Taking the array by reference lets the compiler supply its length, so a row added to a table is
// picked up without a count to update.
template <size_t N>
void add_matching(std::vector<const char*>& lines, const Sentence (&table)[N], uint32_t flags) {
    for (const Sentence& sentence : table)
        if (flags & sentence.mask) lines.push_back(sentence.text);
}

// Appends to `lines` and writes at most one text into `light`, which must hold light_sentence_size
// bytes and outlive the list. The activation text may likewise point into describe_activation's
// static buffer; that function is called once here, so nothing overwrites the text before it is
// copied.
void collect_sentences(const Item& item, std::vector<const char*>& lines, char* light) {
    uint32_t f1 = 0;
    uint32_t f2 = 0;
    uint32_t f3 = 0;
    // For an object that does not count as known all three words are 0, and only the sentences
    // that rest on the class alone can appear.
    item_known_flags(item, f1, f2, f3);
    if (f3 & ITEM3_ACTIVATE) {
        lines.push_back("When worn, it can be activated for...");
        // A ring with no activation sentence shows the heading alone.
        const char* activation = describe_activation(item);
        if (activation[0] != '\0') lines.push_back(activation);
    }
    // This and the radius line below depend on `tval`, not on a flag, so they show for
    // unidentified objects too.
    if (item.tval == TV_FIGURINE) lines.push_back("It will transform into a pet when thrown.");
    if (item.tval == TV_LITE) {
        // With f3 at 0 an unidentified light source gets the "when fueled" wording. The radius is
        // at most 19, so either sentence fits the buffer easily.
        const char* format = (f3 & ITEM3_LITE) ? "It provides light (radius %i) forever."
                                               : "It provides light (radius %i) when fueled.";
        format_into(light, light_sentence_size, format, item.sval % light_radius_modulus);
        lines.push_back(light);
    } else if (f3 & ITEM3_LITE) {
        lines.push_back("It provides permanent light.");
    }
    if (f3 & ITEM3_THROW) lines.push_back("It is perfectly balanced for throwing.");
    if (f2 & ITEM2_TWO_HAND) lines.push_back("It is a two-handed weapon.");
    if (f2 & ITEM2_HALF_HAND) lines.push_back("It can be wielded with another weapon.");
    add_matching(lines, stat_sentences, f1);
    // The stronger bane replaces the weaker one: an object with both flags gets a single dragon
    // line.
    if (f1 & ITEM1_KILL_DRAGON)
        lines.push_back("It is a great bane of dragons.");
    else if (f1 & ITEM1_SLAY_DRAGON)
        lines.push_back("It is especially deadly against dragons.");
    add_matching(lines, slay_sentences, f1);
    add_matching(lines, second_word_sentences, f2);
    add_matching(lines, ability_sentences, f3);
    if (f2 & ITEM2_REFLECT) lines.push_back("It reflects bolts and arrows.");
    add_matching(lines, guard_sentences, f3);
    // Only the gravest curse is named. The last case reads `ident`, which item_known_flags does
    // not blank out, so it needs its own check that the object counts as known; otherwise the
    // screen would give away a curse not yet discovered.
    if (f3 & ITEM3_PERMA_CURSE)
        lines.push_back("It is permanently cursed.");
    else if (f3 & ITEM3_HEAVY_CURSE)
        lines.push_back("It is heavily cursed.");
    else if ((item.ident & IDENT_CURSED) && item_counts_as_known(item))
        lines.push_back("It is cursed.");
    if (f3 & ITEM3_TY_CURSE) lines.push_back("It carries an ancient and foul curse.");
    add_matching(lines, ignore_sentences, f3);
}

}  // namespace

bool show_item_information(const Item& item) {
    // The range test relies on the seven book classes being consecutive, 90 to 96.
    if (item.tval >= TV_LIFE_BOOK && item.tval <= TV_ARCANE_BOOK) {
        show_book_spells(item);
        return true;
    }
    // Returns true without collecting sentences, so flags on a potion are never listed here.
    if (item.tval == TV_POTION) {
        show_potion_mixes(item.kind);
        return true;
    }
    std::vector<const char*> lines;
    // Declared beside the list because `lines` may point into it until the report is built.
    char light[light_sentence_size];
    collect_sentences(item, lines, light);
    // Tested before anything is drawn, so the caller can give its own answer when the result is
    // false.
    if (lines.empty()) return false;

    // Building the strings copies every text, which ends the dependence on `light` and the static
    // activation buffer.
    show_paged_report("     Item Attributes:", std::vector<std::string>(lines.begin(), lines.end()), 15);
    return true;
}
