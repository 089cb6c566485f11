// Wilderness blocks: the 16 x 16 grids of one map cell, built from its
// wilderness kind, blended into its neighbours, crossed by water, lava, acid
// and roads, with its town's plan, lit for the time of day, and peopled.
#pragma once

#include <cstdint>

#include "data/wilderness_kind_file.h"

struct WildernessBlock;

// Builds the block of wilderness cell (x, y) into the block, which is empty
// and already in its cache entry.
void build_wild_block(int x, int y, WildernessBlock& block);
// The terrain of a block by its kind's generator and data; quits on a
// generator the game does not know.
void generate_block_by_kind(WildernessBlock& block, const WildGenRecord& kind);
void light_wild_block(WildernessBlock& block, int x, int y);
// Lights every block of the window for the time of day.
void relight_wild_cache();
// Random monsters for the block of cell (x, y), at the monster level the
// caller set.
void populate_wild_block(int x, int y);
void populate_wild_blocks();
// The window's corner blocks far enough from the player's block.
void populate_window_corners();
