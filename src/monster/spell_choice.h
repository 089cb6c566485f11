// What monsters cast: spell numbers and their kinds, the spells a monster
// strikes out for what it has learnt of the player, the pick of one spell, the
// helpers that aim its bolts and balls, and the curses its spells lay on the
// player's equipment.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/monster_race_file.h"

// A spell is numbered by its bit in the race's spell words: bit b of the
// fourth word is 96 + b, of the fifth 128 + b, of the sixth 160 + b.
inline constexpr int SPELL_FIRST = 96;
inline constexpr int SPELL_FIRST_MAGIC = 128;  // the fifth and sixth words: spells proper
inline constexpr int SPELL_FIRST_SIXTH = 160;
inline constexpr int SPELL_END = 192;

// The spell number of a keyword of a spell word.
constexpr int spell_number(const char* keyword) {
    for (int b = 0; b < 32; ++b)
        if (std::string_view(monster_flags4_keywords[static_cast<size_t>(b)]) == keyword) return SPELL_FIRST + b;
    for (int b = 0; b < 32; ++b)
        if (std::string_view(monster_flags5_keywords[static_cast<size_t>(b)]) == keyword)
            return SPELL_FIRST_MAGIC + b;
    for (int b = 0; b < 32; ++b)
        if (std::string_view(monster_flags6_keywords[static_cast<size_t>(b)]) == keyword)
            return SPELL_FIRST_SIXTH + b;
    throw "no such spell keyword";
}
// The three spell words of a spell, as race.flags[3..5] index them.
struct SpellWords {
    uint32_t w4 = 0;
    uint32_t w5 = 0;
    uint32_t w6 = 0;
    bool empty() const { return (w4 | w5 | w6) == 0; }
};
// Which of race.flags[3..5] holds the spell, and its bit there.
constexpr int spell_word_index(int spell) { return 3 + (spell - SPELL_FIRST) / 32; }
constexpr uint32_t spell_bit(int spell) { return 1u << ((spell - SPELL_FIRST) % 32); }
// The race's three spell words.
SpellWords race_spell_words(int race);

// Bolts: ROCKET and the four arrows, the BO_ spells and MISSILE.
inline constexpr uint32_t SPELL4_BOLTS = MONSTER4_ROCKET | MONSTER4_ARROW_1 | MONSTER4_ARROW_2 | MONSTER4_ARROW_3 |
                                         MONSTER4_ARROW_4;
inline constexpr uint32_t SPELL5_BOLTS = MONSTER5_BO_ACID | MONSTER5_BO_ELEC | MONSTER5_BO_FIRE | MONSTER5_BO_COLD |
                                         MONSTER5_BO_POIS | MONSTER5_BO_NETH | MONSTER5_BO_WATE | MONSTER5_BO_MANA |
                                         MONSTER5_BO_PLAS | MONSTER5_BO_ICEE | MONSTER5_MISSILE;
// Summons: sixth-word bits 16 to 31.
inline constexpr uint32_t SPELL6_SUMMONS = 0xffff0000u;

// A smart monster near death keeps only its spells of distraction and
// escape: whether any of them is left.
bool keep_desperate_spells(SpellWords& words);

// Strikes out the spells the monster has learnt the player withstands.
void filter_resisted_spells(int index, SpellWords& words);
// Whether a free grid in the player's view lies round (y, x) for a summon.
bool room_to_summon(int y, int x);
// Whether a bolt from (y1, x1) reaches (y2, x2), stopping at the first
// monster (only at a pet for a friendly caster).
bool bolt_path_clear(int y1, int x1, int y2, int x2, bool friendly);
// The race's lore learns that it casts the spell and counts the cast; a
// cast that left the player dead counts a death.
void learn_spell_cast(int race, int spell);
void count_spell_death(int race);

// One of the monster's spells suited to its state, or 0.
int choose_monster_spell(int index, SpellWords words);
// Any one of the spells, each as likely; 0 for none.
int pick_any_spell(const SpellWords& words);

// The projection call the monsters' spells go through; tests may put a
// recorder in.
using MonsterProjectionRoutine = bool (*)(int source, int radius, int y, int x, int damage, int type,
                                          uint16_t flags);
extern MonsterProjectionRoutine monster_projection;

// A bolt or a ball (a cone for a breath) from the monster at a grid; a
// ball's radius below 1 is 2, or 3 for a wide breather.
void monster_bolt_at_grid(int index, int y, int x, int type, int damage);
void monster_ball_at_grid(int index, int y, int x, int type, int damage, int radius, bool breath);
// The same at the player's grid.
void monster_bolt_player(int index, int type, int damage);
void monster_ball_player(int index, int type, int damage, int radius, bool breath);

// With d100 <= chance curses one random equipment slot; the heavy curse
// falls on named items by the second chance.
void curse_equipment(int chance, int heavy_chance);
