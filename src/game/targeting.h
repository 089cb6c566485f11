// Pointing at things: the direction and aiming prompts, the target list,
// looking at grids and choosing a target, and the small text helpers kept
// beside them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// A direction 1..9 into *out (5 only with allow_here), from the repeat queue,
// the command's direction or the player; false when none was chosen. While
// confused the direction may go astray.
bool prompt_direction(int* out, bool allow_here);
// The neighbouring grid of a direction from prompt_direction (not the
// player's own): false on a cancel or a grid outside the level.
bool prompt_adjacent_grid(int* direction, int* y, int* x);

// n of 1..100 as Roman numerals, cut to size; whether it fitted.
bool number_to_roman_numerals(int n, char* out, size_t size);
// The value of the Roman numeral that ends a name after white space; 0 none.
int trailing_roman_numeral_value(const char* name);

// The modes of choose_target.
inline constexpr int TARGET_KILL = 0x01;     // only monsters that can be targeted
inline constexpr int TARGET_LOOK = 0x02;     // space goes on to the next thing on the grid
inline constexpr int TARGET_HOSTILE = 0x10;  // no pets or friendly monsters

// The interesting grids of the panel, nearest first.
inline constexpr int target_list_max = 2000;
extern std::array<int16_t, target_list_max> target_list_y;
extern std::array<int16_t, target_list_max> target_list_x;
extern int16_t target_list_count;

bool monster_is_targetable(int index);
// A location target is valid anywhere; a monster's follows the monster.
bool target_still_valid();
bool grid_is_interesting(int y, int x);
void build_target_list(int mode);
// The nearest list entry from (y, x) that way, the first on ties; -1 none.
int next_target_in_direction(int y, int x, int dy, int dx);

// Describes the grid one line at a time; the key that ended it.
uint8_t look_at_grid(int y, int x, int mode, const char* help);
// Walks the list or a free cursor: whether a target is set.
bool choose_target(int mode);

// The aimed direction: 5 is the target. The plain form always asks and
// records nothing for the repeat command.
bool prompt_aim_direction(int* out);
bool prompt_aim_direction_always(int* out);
// A grid picked with the cursor; false on Escape.
bool prompt_map_grid(int* x, int* y);

// The name a disguised monster goes by; false when it is shown as itself.
bool disguise_name(char* out, size_t size, int race);
// The patron a character of no recorded patron serves, 0..15.
int derive_patron_index();
int write_blank_scroll_text(char* out, size_t size);

// The '*' and look commands.
void target_command();
void look_command();
