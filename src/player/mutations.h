// Mutations: the table of the 96 rows, gaining and losing them, their list,
// their regeneration penalty and the passive changes of the third word.
#pragma once

#include <cstdint>
#include <cstdio>

// One row of the mutation table, and of the racial power table, which keeps
// the race index in mask.
struct PowerRecord {
    uint32_t mask;            // the row's bit within its word
    const char* description;  // the line of the mutation list
    const char* gain_text;
    const char* lose_text;
    char name[39];            // the power's menu name; "(nothing)" from row 32 on
    uint8_t level;            // the least character level that can use the power
    int32_t cost;             // in spell points
    int32_t stat;             // rolled against (0 STR .. 5 CHR)
    int32_t difficulty;
    int32_t frequency;        // a random effect acts one try in frequency × 100; 0 never
};

constexpr int mutation_row_count = 96;
// The draws of the weighted pick: each row takes as many in row order as it weighs.
constexpr int mutation_draw_count = 193;

// Rows that other modules read by number.
constexpr int MUT_BERSERKER_FITS = 32;
constexpr int MUT_COWARDICE = 33;
constexpr int MUT_HALLUCINATORY_INSANITY = 36;
constexpr int MUT_SCORPION_TAIL = 38;
constexpr int MUT_HORNS = 39;
constexpr int MUT_BEAK = 40;
constexpr int MUT_TRUNK = 46;
constexpr int MUT_TENTACLES = 48;
constexpr int MUT_PATRON_GIFTS = 57;  // draws a chaos patron's attention
constexpr int MUT_LIVING_COMPUTER = 66;
constexpr int MUT_MORONIC = 67;
constexpr int MUT_ILLUSION_MASK = 74;  // charisma held at zero, floored by the level
constexpr int MUT_FEARLESS = 87;
constexpr int MUT_REGENERATION = 88;
constexpr int MUT_TELEPATHY = 89;
constexpr int MUT_BLACK_AURA = 92;
constexpr int MUT_ELEMENT_WEAKNESS = 93;  // elemental harm doubled
constexpr int MUT_WHITE_AURA = 95;

// Row 0..95 of the table (any other row reads row 0).
const PowerRecord& mutation_record(int row);
// How many of the 193 draws the row holds.
int mutation_weight(int row);

// Whether the player holds mutation row 0..95 (32 rows to a word).
bool has_mutation(int row);

// Chooses a row: choice 0 draws at random, 1..193 take draw choice − 1, any
// other choice counts as 0. Gaining wants a row not held, losing a held one.
// False when the attempts ran out (row may hold the last unsuitable one).
bool pick_mutation(int choice, bool gaining, int& row);
// Whether a mutation was gained; a failure says "You feel normal.".
bool gain_mutation(int choice);
// Whether a mutation was lost; a failure is silent.
bool lose_mutation(int choice);

int count_bits(uint32_t word);
int count_mutations();

// The regeneration percentage the held mutations leave: 10 points less for
// each (a Beastman's first ten and then 5 each), never below 10.
int mutation_regen_factor();
// That percentage as the world's regeneration reads it every game turn, set
// again whenever the mutations change or a character is made or loaded.
extern int mutation_regen_percent;

// The descriptions of the mutations held, one line each, nothing for a null
// file: false when a write fails.
[[nodiscard]] bool write_mutation_list(FILE* file);
// The held mutations in the text viewer, through a temporary file.
void show_mutation_list();

// Adds the passive changes of the third word to the bonuses being computed.
void apply_mutation_bonuses();
