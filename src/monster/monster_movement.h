// Where a monster wants to go: along the sound flow toward the player, away
// from it when afraid, to a hiding grid, round the player with its group, or
// toward an enemy for the player's allies.
#pragma once

#include <array>

struct MonsterRecord;

// Up to eight keypad codes, filled from the front; 5 is a random try and the
// first 0 ends the list.
using DirectionList = std::array<int, 8>;

// The rings of offsets at distance 1 to 9 (larger axis plus half the smaller).
struct Offset {
    int dy;
    int dx;
};
struct DistanceRing {
    int count;
    std::array<Offset, 48> offsets;
};
extern const std::array<DistanceRing, 10> distance_rings;  // [1..9]

// False when the monster has no reason to move.
bool choose_monster_move(int index, DirectionList& list);
// True when an enemy was found and the first three codes were written.
bool choose_ally_moves(const MonsterRecord& monster, DirectionList& list);
bool monster_will_flee(int index);
// The target starts as the player's grid.
void aim_along_flow(int index, int& target_y, int& target_x);
bool flee_along_flow(int index, int& vector_y, int& vector_x);
bool find_safe_grid(int index, int& vector_y, int& vector_x);
bool find_hiding_grid(int index, int& vector_y, int& vector_x);
