// Traps: fields of kind type 1, hidden until found. Placing a random trap of
// the depth, the two tests a trap makes against the player, and revealing.
// The handlers themselves are named in field_actions.h.
#pragma once

#include <array>
#include <cstdint>

struct FieldRecord;

struct TrapTableRow {
    int16_t kind;
    int16_t min_depth;
};

// The traps random placement chooses from, in the order of the draw.
inline constexpr std::array<TrapTableRow, 26> trap_table = {{
    {6, 5},   {7, 5},   {8, 15},  {9, 30},  {10, 20}, {11, 40}, {12, 10}, {13, 50}, {14, 5},
    {15, 60}, {16, 25}, {17, 70}, {18, 80}, {19, 35}, {20, 55}, {21, 90}, {22, 100}, {23, 0},
    {24, 0},  {25, 25}, {26, 15}, {27, 40}, {28, 65}, {29, 15}, {30, 20}, {31, 30},
}};

// The power its harm and its disarming experience are measured by.
int trap_power(const FieldRecord& field);

// One random trap of the current depth on a grid strictly inside the level;
// with mark the trap also gets XXX12.
void place_random_trap(int y, int x, bool mark);

// Whether the trap acts: five times in a hundred always, five never, else
// by its power against the saving throw or against the armour.
bool trap_beats_save(int power);
bool trap_hits_armour(int power);

// A hidden trap becomes visible, with its message and redraw; the player is
// interrupted in every case.
void reveal_trap_field(FieldRecord& field);
