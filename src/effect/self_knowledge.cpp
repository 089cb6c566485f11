/*
 * Builds two text reports about the player: one on traits and present conditions, one on the timed
 * effects now running with a rough word for the time left. For each report one function returns
 * the lines and another shows them in pages under a title. Both read the global player record, and
 * the first also reads the worn items and their flags. Building the first report is not a plain
 * read, since it adjusts two virtues on the way. Numbers become words through ascending tables in
 * which the first match wins.
 */
#include "effect/self_knowledge.h"

#include <array>
#include <cstdint>

#include "data/item_kind_file.h"
#include "object/inventory.h"
#include "object/item_flags.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/racial_powers.h"
#include "player/virtues.h"
#include "terminal/format.h"
#include "terminal/prompts.h"

namespace {

constexpr int press_column = 13;
// Index of the last duration word, which duration_word_class never returns because its answers run
// from 0 to 6.
constexpr int glowing_hands_class = 7;

// Entries 0 to 6 follow the classes of duration_word_class in order, so the two must change
// together.
constexpr std::array<const char*, 8> duration_words = {
    "for a short time",     "for a little while", "for a while",           "for a long while",
    "for a long time",      "for a very long time", "for an incredibly long time", "until you hit a monster",
};

struct Threshold {
    int below;  // the word holds for values below this
    const char* word;
};

// The bounds are strict: 0 is not below -10 but is below 10, giving Neutral, while 10 itself is
// already Good. A value of 90 or more matches no entry and falls through to Saintly.
const char* alignment_word(int32_t alignment) {
    static constexpr Threshold words[] = {
        {-90, "Irretrievably Evil"}, {-70, "Extremely Evil"}, {-50, "Evil"}, {-30, "Very Bad"}, {-10, "Bad"},
        {10, "Neutral"},             {30, "Good"},            {50, "Very Good"}, {70, "Holy"}, {90, "Very Holy"},
    };
    for (const Threshold& t : words)
        if (alignment < t.below) return t.word;
    return "Saintly";
}

// Returns a format, not finished text: the caller must supply a name and then an int, in that
// order. The bounds 0 and 1 leave exactly 0 as neutral; 1 is already somewhat virtuous, and 100 or
// more gets the last sentence.
const char* virtue_sentence(int value) {
    static constexpr Threshold sentences[] = {
        {-100, "You are the polar opposite of %s (%d)."}, {-80, "You are an arch-enemy of %s (%d)."},
        {-60, "You are a bitter enemy of %s (%d)."},      {-40, "You are an enemy of %s (%d)."},
        {-20, "You have sinned against %s (%d)."},        {0, "You have strayed from the path of %s (%d)."},
        {1, "You are neutral to %s (%d)."},               {20, "You are somewhat virtuous in %s (%d)."},
        {40, "You are virtuous in %s (%d)."},             {60, "You are very virtuous in %s (%d)."},
        {80, "You are a champion of %s (%d)."},           {100, "You are a great champion of %s (%d)."},
    };
    for (const Threshold& t : sentences)
        if (value < t.below) return t.word;
    return "You are the living embodiment of %s (%d).";
}

// The format takes the text first and the number second, as a long. The element sentences have no
// place for a number, so their callers pass a 0 that goes unused.
std::string formatted(const char* format, const char* text, long value) {
    char line[160];
    format_into(line, sizeof line, format, text, value);
    return line;
}

struct FlagLine {
    uint32_t flag;
    const char* line;
};

// Immunity hides the resistances. A permanent and a timed resistance together give the exceptional
// line, either alone gives the plain one, and an element with none of the three adds nothing.
void element_lines(std::vector<std::string>& lines, const char* element, bool immune, bool resist, bool timed) {
    if (immune) lines.push_back(formatted("You are completely immune to %s.", element, 0));
    else if (resist && timed) lines.push_back(formatted("You resist %s exceptionally well.", element, 0));
    else if (resist || timed) lines.push_back(formatted("You are resistant to %s.", element, 0));
}

}  // namespace

// The upper bounds are inclusive: 5 turns give class 0, 6 give 1, 200 give 5 and 201 give 6. Zero
// or less would also give 0, so the caller must drop finished effects first.
int duration_word_class(int turns) {
    static constexpr int upper[] = {5, 10, 20, 50, 100, 200};
    for (int k = 0; k < 6; ++k)
        if (turns <= upper[k]) return k;
    return 6;
}

// Lines appear in the order they are pushed, from the life rating down to the weapon. Each call
// repeats the virtue adjustments, so it should run once per report.
std::vector<std::string> character_insight_lines() {
    const PlayerRecord& p = *player;
    std::vector<std::string> lines;
    const int die = p.hit_die;
    // Twice the hit points of one full die plus 49 average rolls. For a die of 10 that is 20 + 539
    // = 559, so 280 hit points in the last table entry give 56000 / 559, cut to 100: a rating of
    // 100 means average luck.
    const int divisor = 2 * die + 49 * (die + 1);
    // Multiplying before dividing keeps the ratio from being cut to a whole number too early. A
    // divisor of zero or less gives a rating of 0.
    const long rating = divisor > 0 ? static_cast<long>(p.hp_table[max_player_level - 1]) * 200 / divisor : 0;
    char rating_line[80];
    format_into(rating_line, sizeof rating_line, "Your current Life Rating is %ld/100.", rating);
    lines.push_back(rating_line);
    // p refers to the live record, so the virtue lines below show whatever values these calls
    // leave.
    adjust_virtue(VIRTUE_KNOWLEDGE, 1);
    adjust_virtue(VIRTUE_ENLIGHTENMENT, 1);
    lines.push_back(formatted("Your present Alignment is %s (%ld).", alignment_word(p.alignment), p.alignment));
    for (int k = 0; k < virtue_slot_count; ++k) {
        const int id = p.virtue_ids[k];
        // An id outside the table gets an empty name instead of reading past the end; its value is
        // still shown.
        const char* name = id >= 0 && id < virtue_id_count ? virtue_names[id] : "";
        char line[160];
        format_into(line, sizeof line, virtue_sentence(p.virtue_values[k]), name, static_cast<int>(p.virtue_values[k]));
        lines.push_back(line);
    }
    for (int row = 0; row < racial_power_count; ++row) {
        const PowerRecord& power = racial_power_record(row);
        // The mask is compared whole with the race number here, not tested as a set of bits.
        if (power.mask == p.race_id && p.level >= power.level) lines.push_back(power.description);
    }
    for (int row = 0; row < mutation_row_count; ++row) {
        if (!has_mutation(row)) continue;
        const PowerRecord& mutation = mutation_record(row);
        // The activated powers show once they can be used.
        if (row < 32 && p.level < mutation.level) continue;
        lines.push_back(mutation.description);
    }
    // Several of these may hold at once. The cursed wound splits at 999, so 999 gives the dying
    // line and 1000 the other, never both. Regeneration and telepathy are left out when the
    // matching mutation is held, because the mutation loop above deals with those.
    const struct {
        bool holds;
        const char* line;
    } states[] = {
        {p.blindness > 0, "You cannot see."},
        {p.confusion > 0, "You are confused."},
        {p.fear > 0, "You are terrified."},
        {p.bleeding > 0, "You are bleeding."},
        {p.stun > 0, "You are stunned."},
        {p.poison > 0, "You are poisoned."},
        {p.cursed_wound > 0 && p.cursed_wound <= 999, "You are dying from a wound of Morgul."},
        {p.cursed_wound > 999, "You have been wounded by a Blade of Morgul."},
        {p.hallucination > 0, "You are hallucinating."},
        {p.aggravation != 0, "You aggravate monsters."},
        {p.random_teleport != 0, "Your position is very uncertain."},
        {p.blessing > 0, "You feel righteous."},
        {p.heroism > 0, "You feel heroic."},
        {p.berserk > 0, "You are in a battle rage."},
        {p.evil_ward > 0, "You are protected from evil."},
        {p.stoneskin > 0, "You are protected by a mystic shield."},
        {p.invulnerability > 0, "You are temporarily invulnerable."},
        {p.wraith_form > 0, "You are temporarily incorporeal."},
        {p.confusing_touch != 0, "Your hands are glowing dull red."},
        {p.searching != 0, "You are looking around very carefully."},
        {p.new_spells > 0, "You can learn some spells/prayers."},
        {p.recall_timer > 0, "You will soon be recalled."},
        {p.infravision_range > 0, "Your eyes are sensitive to infrared light."},
        {p.see_invisible_perm != 0, "You can see invisible creatures."},
        {p.feather_fall != 0, "You can fly."},
        {p.free_action != 0, "You have free action."},
        {p.regeneration != 0 && !has_mutation(MUT_REGENERATION), "You regenerate quickly."},
        {p.slow_digestion != 0, "Your appetite is small."},
        {p.telepathy_perm != 0 && !has_mutation(MUT_TELEPATHY), "You have ESP."},
        {p.hold_life != 0, "You have a firm hold on your life force."},
        {p.reflection != 0, "You reflect arrows and bolts."},
        {p.fire_aura != 0, "You are surrounded with a fiery aura."},
        {p.electricity_aura != 0, "You are surrounded with electricity."},
        {p.anti_magic != 0, "You are surrounded by an anti-magic shell."},
        {p.anti_teleport != 0, "You cannot teleport."},
        {p.permanent_light != 0, "You are carrying a permanent light."},
    };
    for (const auto& state : states)
        if (state.holds) lines.push_back(state.line);
    element_lines(lines, "acid", p.immune_acid, p.resist_acid_perm, p.resist_acid > 0);
    element_lines(lines, "lightning", p.immune_electricity, p.resist_electricity_perm, p.resist_electricity > 0);
    element_lines(lines, "fire", p.immune_fire, p.resist_fire_perm, p.resist_fire > 0);
    element_lines(lines, "cold", p.immune_cold, p.resist_cold_perm, p.resist_cold > 0);
    // Poison has no immunity here, so the exceptional line is the strongest it can get.
    element_lines(lines, "poison", false, p.resist_poison_perm, p.resist_poison > 0);
    // Fearlessness is left out when its mutation is held, for the same reason as regeneration
    // above.
    const struct {
        bool holds;
        const char* line;
    } resistances[] = {
        {p.resist_light != 0, "You are resistant to bright light."},
        {p.resist_dark != 0, "You are resistant to darkness."},
        {p.resist_confusion != 0, "You are resistant to confusion."},
        {p.resist_sound != 0, "You are resistant to sonic attacks."},
        {p.resist_disenchantment != 0, "You are resistant to disenchantment."},
        {p.resist_chaos != 0, "You are resistant to chaos."},
        {p.resist_shards != 0, "You are resistant to blasts of shards."},
        {p.resist_nexus != 0, "You are resistant to nexus attacks."},
        {p.resist_nether != 0, "You are resistant to nether forces."},
        {p.resist_fear != 0 && !has_mutation(MUT_FEARLESS), "You are completely fearless."},
        {p.resist_blindness != 0, "Your eyes are resistant to blindness."},
    };
    for (const auto& resistance : resistances)
        if (resistance.holds) lines.push_back(resistance.line);
    // Indexed by stat number, so the order must match that of p.sustain. A larger stat_count
    // without a new sentence would leave a null pointer to build a string from.
    static constexpr std::array<const char*, stat_count> sustains = {
        "Your strength is sustained.",     "Your intelligence is sustained.", "Your wisdom is sustained.",
        "Your dexterity is sustained.",    "Your constitution is sustained.", "Your charisma is sustained.",
    };
    for (int stat = 0; stat < stat_count; ++stat)
        if (p.sustain[stat]) lines.push_back(sustains[static_cast<size_t>(stat)]);

    // The flags of the worn items are merged, so two items that affect one stat give a single
    // line. The second flag word is fetched but not kept, as nothing below uses it.
    uint32_t f1 = 0, f3 = 0;
    for (int slot = INVEN_WIELD; slot < inventory_slot_count; ++slot) {
        const Item& item = inventory[static_cast<size_t>(slot)];
        if (item.kind == 0) continue;
        uint32_t a = 0, b = 0, c = 0;
        item_flags(item, a, b, c);
        f1 |= a;
        f3 |= c;
    }
    // The flag is tested, not the size or sign of the change, so the sentences don't say whether
    // it helps or hurts.
    static constexpr FlagLine equipment[] = {
        {ITEM1_STR, "Your strength is affected by your equipment."},
        {ITEM1_INT, "Your intelligence is affected by your equipment."},
        {ITEM1_WIS, "Your wisdom is affected by your equipment."},
        {ITEM1_DEX, "Your dexterity is affected by your equipment."},
        {ITEM1_CON, "Your constitution is affected by your equipment."},
        {ITEM1_CHR, "Your charisma is affected by your equipment."},
        {ITEM1_STEALTH, "Your stealth is affected by your equipment."},
        {ITEM1_SEARCH, "Your searching ability is affected by your equipment."},
        {ITEM1_INFRA, "Your infravision is affected by your equipment."},
        {ITEM1_TUNNEL, "Your digging ability is affected by your equipment."},
        {ITEM1_SPEED, "Your speed is affected by your equipment."},
        {ITEM1_BLOWS, "Your attack speed is affected by your equipment."},
    };
    for (const FlagLine& e : equipment)
        if (f1 & e.flag) lines.push_back(e.line);
    // An empty wield slot skips the weapon sentences altogether.
    if (inventory[INVEN_WIELD].kind != 0) {
        if (f3 & ITEM3_BLESSED) lines.push_back("Your weapon has been blessed by the gods.");
        static constexpr FlagLine weapon[] = {
            {ITEM1_CHAOTIC, "Your weapon is branded with the Sign of Logrus."},
            {ITEM1_IMPACT, "The impact of your weapon can cause earthquakes."},
            {ITEM1_VORPAL, "Your weapon is very sharp."},
            {ITEM1_VAMPIRIC, "Your weapon drains life from your foes."},
            {ITEM1_BRAND_ACID, "Your weapon melts your foes."},
            {ITEM1_BRAND_ELEC, "Your weapon shocks your foes."},
            {ITEM1_BRAND_FIRE, "Your weapon burns your foes."},
            {ITEM1_BRAND_COLD, "Your weapon freezes your foes."},
            {ITEM1_BRAND_POIS, "Your weapon poisons your foes."},
            {ITEM1_SLAY_ANIMAL, "Your weapon strikes at animals with extra force."},
            {ITEM1_SLAY_EVIL, "Your weapon strikes at evil with extra force."},
            {ITEM1_SLAY_UNDEAD, "Your weapon strikes at undead with holy wrath."},
            {ITEM1_SLAY_DEMON, "Your weapon strikes at demons with holy wrath."},
            {ITEM1_SLAY_ORC, "Your weapon is especially deadly against orcs."},
            {ITEM1_SLAY_TROLL, "Your weapon is especially deadly against trolls."},
            {ITEM1_SLAY_GIANT, "Your weapon is especially deadly against giants."},
            {ITEM1_SLAY_DRAGON, "Your weapon is especially deadly against dragons."},
            {ITEM1_KILL_DRAGON, "Your weapon is a great bane of dragons."},
        };
        for (const FlagLine& w : weapon)
            if (f1 & w.flag) lines.push_back(w.line);
        if (f3 & ITEM3_THROW) lines.push_back("Your weapon is perfectly balanced for throwing.");
    }
    return lines;
}

// The lines are built afresh for each showing, so each showing also makes the virtue adjustments.
void show_character_insight() { show_paged_report("     Your Attributes:", character_insight_lines(), press_column); }

// Reads the timed counters and changes nothing in the record, unlike the attribute report. Lines
// follow the order of the table, not the time left.
std::vector<std::string> active_effect_lines() {
    const PlayerRecord& p = *player;
    // until_a_hit defaults to false, so rows with two values are worded by their turns; the
    // glowing hands alone set it.
    const struct {
        int turns;
        const char* text;
        bool until_a_hit = false;
    } effects[] = {
        {p.blindness, "You cannot see"},
        {p.confusion, "You are confused"},
        {p.fear, "You are terrified"},
        {p.poison, "You are poisoned"},
        {p.hallucination, "You are hallucinating"},
        {p.blessing, "You feel righteous"},
        {p.heroism, "You feel heroic"},
        {p.berserk, "You are in a battle rage"},
        {p.evil_ward, "You are protected from evil"},
        {p.stoneskin, "You are protected by a mystic shield"},
        {p.invulnerability, "You are invulnerable"},
        {p.wraith_form, "You are incorporeal"},
        // Without its full stop, which the duration's sentence ends with.
        {p.confusing_touch, "Your hands are glowing dull red", true},
        {p.recall_timer, "You are waiting to be recalled"},
        {p.resist_acid, "You are resistant to acid"},
        {p.resist_electricity, "You are resistant to lightning"},
        {p.resist_fire, "You are resistant to fire"},
        {p.resist_cold, "You are resistant to cold"},
        {p.resist_poison, "You are resistant to poison"},
    };
    std::vector<std::string> lines;
    for (const auto& effect : effects) {
        // This must come before the word is chosen, since duration_word_class would call 0 turns a
        // short time.
        if (effect.turns <= 0) continue;
        // The glowing hands last until they strike.
        const int word = effect.until_a_hit ? glowing_hands_class : duration_word_class(effect.turns);
        char line[160];
        // With 15 turns of blessing the class is 2, and the line reads "You feel righteous for a
        // while."
        format_into(line, sizeof line, "%s %s.", effect.text, duration_words[static_cast<size_t>(word)]);
        lines.push_back(line);
    }
    return lines;
}

// With no effect running the list is empty, and it is still handed to the pager.
void report_active_effects() { show_paged_report("     Your Current Magic:", active_effect_lines(), press_column); }
