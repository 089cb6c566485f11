// The whole savefile, block by block: the writer puts the game into the write
// stream, the reader takes one out of the read stream, checking every count
// against what the game can hold as soon as it is known.
#pragma once

#include <cstdint>

// Codes of read_savefile: 0 for a file read whole.
inline constexpr int SAVEFILE_TOO_MANY_RACES = 21;
inline constexpr int SAVEFILE_BAD_INVENTORY = 21;
inline constexpr int SAVEFILE_TOO_MANY_KINDS = 22;
inline constexpr int SAVEFILE_TOO_MANY_TOWNS = 23;  // also quests and the wilderness size
inline constexpr int SAVEFILE_TOO_MANY_ARTIFACTS = 24;
inline constexpr int SAVEFILE_TOO_MANY_HP_ENTRIES = 25;
inline constexpr int SAVEFILE_TOWN_LIMIT = 33;
inline constexpr int SAVEFILE_BAD_LEVEL = 34;
// Every other damage: a value outside its range, an early end, a wrong
// checksum, a layout this reader does not know.
inline constexpr int SAVEFILE_DAMAGED = 35;
// The player abandoned the conversion of a very old file: the reader stops
// there with success, and the load fails for the game turn it lacks.
inline constexpr int SAVEFILE_ABANDONED = -2;

// A compressed savefile keeps this many of the newest messages.
inline constexpr int compressed_message_count = 40;
inline constexpr int hp_table_entries = 50;
inline constexpr uint16_t inventory_end_mark = 0xFFFF;

// The save time's clock (seconds since the epoch) and the chain seed's
// source; tests pin both. The seed never comes from the game's generator,
// so that saving leaves what the game does next as it was.
using SaveClock = uint32_t (*)();
extern SaveClock save_clock;
using ChainSeedSource = uint8_t (*)();
extern ChainSeedSource chain_seed_source;

// The pack and equipment counts and the weight carried, from the slots.
void recount_inventory();

// Opens the write stream and writes the whole game into it, counting one
// more save; true when nothing failed.
[[nodiscard]] bool save_write_stream();
// Reads a whole game from the open read stream; 0, or a code above with its
// note on the screen.
int read_savefile();

// Blocks of read_savefile that older files store in their own forms, each
// read from the open stream: 0, or a code above.
int read_options();
int read_messages();
int read_lore_and_kinds();
int read_quests_and_wilderness();
int read_towns();
int read_pets_and_mixing();
