// The eight virtues a character holds: chosen at birth, nudged by deeds all
// over the game, read back by patrons, spells and monsters.
#pragma once

#include <cstdio>

enum VirtueId : int {
    VIRTUE_NONE = 0,  // an empty slot
    VIRTUE_COMPASSION, VIRTUE_HONOR, VIRTUE_JUSTICE, VIRTUE_SACRIFICE, VIRTUE_KNOWLEDGE, VIRTUE_FAITH,
    VIRTUE_ENLIGHTENMENT, VIRTUE_MYSTICISM, VIRTUE_CHANCE, VIRTUE_NATURE, VIRTUE_HARMONY, VIRTUE_VITALITY,
    VIRTUE_UNLIFE, VIRTUE_PATIENCE, VIRTUE_TEMPERANCE, VIRTUE_DILIGENCE, VIRTUE_VALOR, VIRTUE_INDIVIDUALISM,
};
inline constexpr int virtue_id_count = 19;  // ids 1..18; 0 has no name
inline constexpr int virtue_value_min = -125;
inline constexpr int virtue_value_max = 125;

extern const char* const virtue_names[virtue_id_count];

// Whether some slot holds the virtue; an empty slot holds none.
bool has_virtue(int id);
// Moves the value of a held virtue by amount, kept within -125..125; a virtue
// not held does not change.
void adjust_virtue(int id, int amount);
// Fills the eight slots from class, race and realms, the rest at random; every
// value 0.
void assign_starting_virtues();
// Puts into the slot a random virtue the character does not hold yet.
void pick_random_virtue(int slot);
// One line per slot describing where the character stands; in wizard mode
// also the overall alignment. False when a line was not written.
[[nodiscard]] bool write_virtue_report(FILE* file);
