// The words a race's flags and blows are told in, shared by the monster
// recall and the monster spoilers: one table each, tied to the flag bits.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/monster_race_file.h"

// One phrase of a list, tied to its bit in a flag word (0-based word).
struct FlagPhrase {
    // Counts from 0 while the flag names count from 1, so a MONSTER4_ bit goes with word 3. A bit
    // paired with the wrong word still compiles, but tests an unrelated flag.
    int word;
    // May combine several bits; flag_phrases then adds the phrase once if at least one of them is
    // set.
    uint32_t bit;
    // The tables here point at string literals, which last for the whole run, so rows and result
    // lists can be copied without owning the text.
    const char* phrase;
};

// The phrases of a table whose bits are set in the flag words, in order.
template <typename Words, size_t N>
std::vector<const char*> flag_phrases(const Words& words, const std::array<FlagPhrase, N>& table) {
    // Phrases come out in table order, so moving a row changes the order in which the text tells
    // them. The list is empty when no bit matches. The words passed in must reach the highest
    // index the table uses, which is 6 for ability_phrases.
    std::vector<const char*> out;
    for (const FlagPhrase& p : table)
        if (words[static_cast<size_t>(p.word)] & p.bit) out.push_back(p.phrase);
    return out;
}

// The recall's words; the spoilers change a few of them.
inline constexpr std::array<FlagPhrase, 7> innate_phrases = {{
    {3, MONSTER4_SHRIEK, "shriek for help"},
    {3, MONSTER4_ELDRITCH_HORROR, "blast your sanity"},
    {3, MONSTER4_ROCKET, "shoot a rocket"},
    {3, MONSTER4_ARROW_1, "fire an arrow"},
    {3, MONSTER4_ARROW_2, "fire arrows"},
    {3, MONSTER4_ARROW_3, "fire a missile"},
    {3, MONSTER4_ARROW_4, "fire missiles"},
}};

// Rows are grouped by what is told, not by flag word: the radiation and Logrus balls have their
// bits in word 3 but stand among the ball spells of word 4. Three rows share "do something", so a
// race with two of those bits yields the phrase twice. Keep the array size equal to the number of
// rows: too small does not compile, and too large adds rows with no bit, which never match.
inline constexpr std::array<FlagPhrase, 66> spell_phrases = {{
    {4, MONSTER5_BA_ACID, "produce acid balls"},
    {4, MONSTER5_BA_ELEC, "produce lightning balls"},
    {4, MONSTER5_BA_FIRE, "produce fire balls"},
    {4, MONSTER5_BA_COLD, "produce frost balls"},
    {4, MONSTER5_BA_POIS, "cast stinking clouds"},
    {4, MONSTER5_BA_NETH, "produce nether balls"},
    {4, MONSTER5_BA_WATE, "produce water balls"},
    {3, MONSTER4_BA_NUKE, "produce balls of radiation"},
    {4, MONSTER5_BA_MANA, "invoke mana storms"},
    {4, MONSTER5_BA_DARK, "invoke darkness storms"},
    {3, MONSTER4_BA_CHAO, "invoke raw Logrus"},
    {5, MONSTER6_HAND_DOOM, "invoke the Hand of Doom"},
    {4, MONSTER5_DRAIN_MANA, "drain mana"},
    {4, MONSTER5_MIND_BLAST, "cause mind blasting"},
    {4, MONSTER5_BRAIN_SMASH, "cause brain smashing"},
    {4, MONSTER5_CAUSE_1, "cause light wounds and cursing"},
    {4, MONSTER5_CAUSE_2, "cause serious wounds and cursing"},
    {4, MONSTER5_CAUSE_3, "cause critical wounds and cursing"},
    {4, MONSTER5_CAUSE_4, "cause mortal wounds"},
    {4, MONSTER5_BO_ACID, "produce acid bolts"},
    {4, MONSTER5_BO_ELEC, "produce lightning bolts"},
    {4, MONSTER5_BO_FIRE, "produce fire bolts"},
    {4, MONSTER5_BO_COLD, "produce frost bolts"},
    {4, MONSTER5_BO_POIS, "produce poison bolts"},
    {4, MONSTER5_BO_NETH, "produce nether bolts"},
    {4, MONSTER5_BO_WATE, "produce water bolts"},
    {4, MONSTER5_BO_MANA, "produce mana bolts"},
    {4, MONSTER5_BO_PLAS, "produce plasma bolts"},
    {4, MONSTER5_BO_ICEE, "produce ice bolts"},
    {4, MONSTER5_MISSILE, "produce magic missiles"},
    {4, MONSTER5_SCARE, "terrify"},
    {4, MONSTER5_BLIND, "blind"},
    {4, MONSTER5_CONF, "confuse"},
    {4, MONSTER5_SLOW, "slow"},
    {4, MONSTER5_HOLD, "paralyze"},
    {5, MONSTER6_HASTE, "haste-self"},
    {5, MONSTER6_HEAL, "heal-self"},
    {5, MONSTER6_INVULNER, "make invulnerable"},
    {5, MONSTER6_BLINK, "blink-self"},
    {5, MONSTER6_TPORT, "teleport-self"},
    {5, MONSTER6_XXX3X6, "do something"},
    {5, MONSTER6_XXX4X6, "do something"},
    {5, MONSTER6_TELE_TO, "teleport to"},
    {5, MONSTER6_TELE_AWAY, "teleport away"},
    {5, MONSTER6_TELE_LEVEL, "teleport level"},
    {5, MONSTER6_XXX5, "do something"},
    {5, MONSTER6_DARKNESS, "create darkness"},
    {5, MONSTER6_TRAPS, "create traps"},
    {5, MONSTER6_FORGET, "cause amnesia"},
    {5, MONSTER6_ANIM_DEAD, "raise the dead"},
    {5, MONSTER6_S_MONSTER, "summon a monster"},
    {5, MONSTER6_S_MONSTERS, "summon monsters"},
    {5, MONSTER6_S_KIN, "summon aid"},
    {5, MONSTER6_S_ANT, "summon ants"},
    {5, MONSTER6_S_SPIDER, "summon spiders"},
    {5, MONSTER6_S_HOUND, "summon hounds"},
    {5, MONSTER6_S_HYDRA, "summon hydras"},
    {5, MONSTER6_S_ANGEL, "summon an angel"},
    {5, MONSTER6_S_DEMON, "summon a demon"},
    {5, MONSTER6_S_UNDEAD, "summon an undead"},
    {5, MONSTER6_S_DRAGON, "summon a dragon"},
    {5, MONSTER6_S_HI_UNDEAD, "summon Greater Undead"},
    {5, MONSTER6_S_HI_DRAGON, "summon Ancient Dragons"},
    {5, MONSTER6_S_CYBER, "summon Cyberdemons"},
    {5, MONSTER6_S_AMBERITES, "summon Lords of Amber"},
    {5, MONSTER6_S_UNIQUE, "summon uniques"},
}};

// What a race is, the first that applies.
inline constexpr std::array<FlagPhrase, 6> race_noun_phrases = {{
    {2, MONSTER3_DRAGON, " dragon"},
    {2, MONSTER3_DEMON, " demon"},
    {2, MONSTER3_GIANT, " giant"},
    {2, MONSTER3_TROLL, " troll"},
    {2, MONSTER3_ORC, " orc"},
    {2, MONSTER3_AMBERITE, " Amberite"},
}};

// Only what is breathed is named, so the sentence around it must supply the verb. Some phrases
// differ from the flag's name: BR_WALL is told as "force", and BR_NUKE as "toxic waste", where the
// ball spell of the same name says "radiation".
inline constexpr std::array<FlagPhrase, 22> breath_phrases = {{
    {3, MONSTER4_BR_ACID, "acid"},          {3, MONSTER4_BR_ELEC, "lightning"},
    {3, MONSTER4_BR_FIRE, "fire"},          {3, MONSTER4_BR_COLD, "frost"},
    {3, MONSTER4_BR_POIS, "poison"},        {3, MONSTER4_BR_NETH, "nether"},
    {3, MONSTER4_BR_LITE, "light"},         {3, MONSTER4_BR_DARK, "darkness"},
    {3, MONSTER4_BR_CONF, "confusion"},     {3, MONSTER4_BR_SOUN, "sound"},
    {3, MONSTER4_BR_CHAO, "chaos"},         {3, MONSTER4_BR_DISE, "disenchantment"},
    {3, MONSTER4_BR_NEXU, "nexus"},         {3, MONSTER4_BR_TIME, "time"},
    {3, MONSTER4_BR_INER, "inertia"},       {3, MONSTER4_BR_GRAV, "gravity"},
    {3, MONSTER4_BR_SHAR, "shards"},        {3, MONSTER4_BR_PLAS, "plasma"},
    {3, MONSTER4_BR_WALL, "force"},         {3, MONSTER4_BR_MANA, "mana"},
    {3, MONSTER4_BR_NUKE, "toxic waste"},   {3, MONSTER4_BR_DISI, "disintegration"},
}};

// The last row is the only one outside word 1 and the only one with two bits, so a race with
// either light, or both, gets the phrase once. These are the same two bits that let
// update_monster_view show a monster standing in an unlit grid.
inline constexpr std::array<FlagPhrase, 9> ability_phrases = {{
    {1, MONSTER2_OPEN_DOOR, "open doors"},
    {1, MONSTER2_BASH_DOOR, "bash down doors"},
    {1, MONSTER2_PASS_WALL, "pass through walls"},
    {1, MONSTER2_KILL_WALL, "bore through walls"},
    {1, MONSTER2_MOVE_BODY, "push past weaker monsters"},
    {1, MONSTER2_KILL_BODY, "destroy weaker monsters"},
    {1, MONSTER2_TAKE_ITEM, "pick up objects"},
    {1, MONSTER2_KILL_ITEM, "destroy objects"},
    {6, MONSTER7_LITE_1 | MONSTER7_LITE_2, "light the dungeon"},
}};

// "fire" and "cold" also appear in immunity_phrases with the opposite sense. The phrase alone does
// not say which is meant, so results from the two tables must not be mixed in one list.
inline constexpr std::array<FlagPhrase, 4> weakness_phrases = {{
    {2, MONSTER3_HURT_ROCK, "rock remover"},
    {2, MONSTER3_HURT_LITE, "bright light"},
    {2, MONSTER3_HURT_FIRE, "fire"},
    {2, MONSTER3_HURT_COLD, "cold"},
}};

// The acid, fire and poison bits matter beyond the text: race selection reads them when it decides
// which races suit acid, lava and swamp grids.
inline constexpr std::array<FlagPhrase, 5> immunity_phrases = {{
    {2, MONSTER3_IM_ACID, "acid"},
    {2, MONSTER3_IM_ELEC, "lightning"},
    {2, MONSTER3_IM_FIRE, "fire"},
    {2, MONSTER3_IM_COLD, "cold"},
    {2, MONSTER3_IM_POIS, "poison"},
}};

// These are flags of their own, not weaker forms of the five immunities: no element appears in
// both tables, so a race can have phrases from each without repeating one.
inline constexpr std::array<FlagPhrase, 5> resistance_phrases = {{
    {2, MONSTER3_RES_NETH, "nether"},
    {2, MONSTER3_RES_WATE, "water"},
    {2, MONSTER3_RES_PLAS, "plasma"},
    {2, MONSTER3_RES_NEXU, "nexus"},
    {2, MONSTER3_RES_DISE, "disenchantment"},
}};

// Unlike the nouns of the tables above, these are participles, made to follow words such as
// "cannot be". A new row has to keep that form to fit the same sentence.
inline constexpr std::array<FlagPhrase, 4> unaffected_phrases = {{
    {2, MONSTER3_NO_STUN, "stunned"},
    {2, MONSTER3_NO_FEAR, "frightened"},
    {2, MONSTER3_NO_CONF, "confused"},
    {2, MONSTER3_NO_SLEEP, "slept"},
}};

// By blow method number; null where the method has no phrase.
inline constexpr std::array<const char*, 25> blow_method_phrases = {
    nullptr, "hit",          "touch", "punch",  "kick",   "claw",   "bite",           "sting", nullptr,
    "butt",  "crush",        "engulf", "charge", "crawl on you", "drool on you", "spit", "explode",
    "gaze",  "wail",         "release spores", nullptr, "beg", "insult", "moan", "sing",
};

// By blow effect number; null where the blow is told by its method alone.
inline constexpr std::array<const char*, 33> blow_effect_phrases = {
    nullptr,
    "attack",
    "poison",
    "disenchant",
    "drain charges",
    "steal gold",
    "steal items",
    "eat your food",
    "absorb light",
    "shoot acid",
    "electrocute",
    "burn",
    "freeze",
    "blind",
    "confuse",
    "terrify",
    "paralyze",
    "reduce strength",
    "reduce intelligence",
    "reduce wisdom",
    "reduce dexterity",
    "reduce constitution",
    "reduce charisma",
    "reduce all stats",
    "shatter",
    "lower experience (by 10d6+)",
    "lower experience (by 20d6+)",
    "lower experience (by 40d6+)",
    "lower experience (by 80d6+)",
    "disease",
    "time",
    "drain life force",
    nullptr,
};

// The phrase of a blow method or effect number; null where it has none.
inline const char* blow_method_phrase(unsigned method) {
    // The parameter is unsigned, so a negative number arrives as a huge one and a single
    // comparison covers both ends. Method 24 gives "sing"; 25 and above give null, as do the gaps
    // at 0, 8 and 20.
    return method < blow_method_phrases.size() ? blow_method_phrases[method] : nullptr;
}
inline const char* blow_effect_phrase(unsigned effect) {
    // Null comes both from the empty entries 0 and 32 and from numbers of 33 or more. The caller
    // cannot tell these apart, and must test for null before using the text.
    return effect < blow_effect_phrases.size() ? blow_effect_phrases[effect] : nullptr;
}

// The table with the phrases of the given rows' bits put in their place.
template <size_t N, size_t M>
constexpr std::array<FlagPhrase, N> with_phrases(std::array<FlagPhrase, N> table,
                                                 const std::array<FlagPhrase, M>& changes) {
    // The table is taken by value, so the shared one stays as it was and the changed copy keeps
    // its size and order. Word and bit must both match, since the same bit value means something
    // else in another word. The whole mask is compared: a change for MONSTER7_LITE_1 alone would
    // miss the combined light row. A change that matches no row is ignored, and if two match the
    // same row the later one wins.
    for (FlagPhrase& row : table)
        for (const FlagPhrase& change : changes)
            if (row.word == change.word && row.bit == change.bit) row.phrase = change.phrase;
    return table;
}

// How readily a race of this sleep value notices intruders: "prefers to
// ignore" to "is ever vigilant for".
const char* alertness_phrase(int sleep);
