// The process-wide arrays that start-up sizes from "misc.txt".
#pragma once

#include <cstdint>

inline constexpr int OPTION_MASK_WORDS = 8;
inline constexpr int WINDOW_COUNT = 8;

// Which option rows are real options (bit i of the words: row i has a
// description) and which window flags have a name, one word per window;
// the savefile keeps both, so that a load touches only what exists.
extern uint32_t option_mask[OPTION_MASK_WORDS];
extern uint32_t window_flag_masks[WINDOW_COUNT];

// The level's object list, grids, the surface block pool, the wilderness
// map and the towns, all zeroed and sized from "misc.txt", and the sight and path tables;
// then the option stores take their defaults and the two masks are filled. 0.
int allocate_game_arrays();
