// Doors and chests: opening, closing, picking locks, disarming chests and
// what a chest does when its trap goes off.
#pragma once

#include <array>
#include <cstdint>

// The traps of a chest by its trap value 1..63.
inline constexpr uint8_t CHEST_LOSE_STR = 0x01;
inline constexpr uint8_t CHEST_LOSE_CON = 0x02;
inline constexpr uint8_t CHEST_POISON = 0x04;
inline constexpr uint8_t CHEST_PARALYZE = 0x08;
inline constexpr uint8_t CHEST_EXPLODE = 0x10;
inline constexpr uint8_t CHEST_SUMMON = 0x20;
extern const std::array<uint8_t, 64> chest_trap_table;
// The trap bits of a trap value; a value outside 1..63 holds none.
uint8_t chest_trap_bits(int trap_value);

// The first chest of the grid's pile: its object index, or 0.
int chest_at_grid(int y, int x);
// Chests on the player's grid and around it with a trap value; with
// trapped_only, only known ones whose trap is real. The last found goes out.
int count_adjacent_chests(int* out_y, int* out_x, bool trapped_only);

// The skill a lock or a trap is worked with: a tenth in the dark or blind,
// a tenth again when confused or hallucinating.
int32_t handiwork_skill(int skill);

// Each uses the turn and answers whether it asks to be repeated.
bool try_open_door(int y, int x);
bool try_close_door(int y, int x);
bool try_pick_chest_lock(int y, int x, int chest);
bool try_disarm_chest(int y, int x, int chest);
void spring_chest_trap(int y, int x, int chest);
void open_chest(int y, int x, int chest);

// The 'o' and 'c' commands.
void command_open();
void command_close();
