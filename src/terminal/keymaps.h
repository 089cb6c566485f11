// Keymaps and the repeat queue: the action texts that keys stand for in each
// key set, and the keys the repeat command replays. The command reader that
// uses both reads the player record, so it lives with the game
// (game/command_reader.h); preference files and prompts reach these from below.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int keymap_key_set_count = 2;  // 0 standard keys, 1 rogue-like keys
inline constexpr int keymap_action_max = 255;
inline constexpr int repeat_queue_size = 20;

// Action texts by key set and key; null or empty means the key is a command
// of its own. Entries are owned texts.
struct KeymapTable {
    std::array<std::array<char*, 256>, keymap_key_set_count> actions;
};
extern KeymapTable keymap_table;

// Holds the keymap action that read_key is handing out.
extern std::array<char, keymap_action_max + 1> keymap_buffer;

struct RepeatQueue {
    std::array<int32_t, repeat_queue_size> values;
    int write_count;
    int read_position;
};
extern RepeatQueue repeat_queue;

// Replaces the entry with a copy of the action; null clears it.
void set_keymap_action(int key_set, uint8_t key, const char* action);
// The key's action in that set, or null when it has none (or an empty one).
const char* keymap_action(int key_set, uint8_t key);
// The key set the rogue-like option selects.
int current_key_set();
// 0..9: the key's digit, else the last digit of its keymap action, else 0.
int keymap_direction_digit(uint8_t key);

void push_repeat_key(int32_t value);
bool pop_repeat_key(int32_t* value);
