// Whole savefiles of older versions and revisions, written from the game in
// memory the way those versions laid them out: the tests of the conversion,
// the savefile's benchmark and its fuzz seeds read them. The player block
// goes through the reader's own field lists, asked the older questions; the
// fixed blocks up to the options are the game writer's own bytes without
// the fields the older layout lacked. Builds without the test library.
#pragma once

#include <cstdint>
#include <vector>

struct LegacySavefileVersion {
    uint8_t major, minor, patch;
    // Only files of 2.2.8 and later but 2.3.0 store one; the others are
    // written with revision 0 whatever is given here.
    uint32_t revision;
};

// The game in memory (a living character, on a dungeon level or on the
// surface, as build_savefile_game leaves it) as a file of that version:
// stored bytes, header and trailer included. Counts one more save, as the
// game's writer does; the version and revision being read are left as they
// were.
std::vector<uint8_t> write_legacy_savefile(LegacySavefileVersion version);
