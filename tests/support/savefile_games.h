// Whole games for the savefile's tests, benchmark and fuzz target, made from
// what the game has so far: a character born on the memory port, a generated
// level with objects, monsters and fields, and every other block filled with
// drawn values. The games are made in the form a load leaves unchanged, so
// that a game written, read and written again gives the same bytes.
// Builds without the test library.
#pragma once

#include <cstdint>
#include <string>

class GameHarness;

enum class SavefileGameKind {
    Living,   // on a dungeon level
    Dead,     // no level in the file
    Surface,  // on the surface, the window at drawn offsets
};

// Needs the game data loaded and the harness up. Empty, or what went wrong.
// A living game's level is at the depth given, or a drawn one for 0.
std::string build_savefile_game(GameHarness& harness, uint32_t seed, SavefileGameKind kind, int depth = 0);

// Fills the level's object and monster lists of a living game to about nine
// tenths of their capacities: objects in piles on floor grids, monsters of
// drawn races on free floor grids.
void crowd_savefile_game(uint32_t seed);

// The state a load starts from: the player, the inventory, the lists, the
// grid, the towns, the quests, the log and everything known, empty.
void wipe_savefile_game();
