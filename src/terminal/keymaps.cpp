/*
 * Holds an owned action text for each key in each key set, turns keys into those texts or into
 * direction digits, and keeps a short fixed queue of keys for replay. Lookups treat a null and an
 * empty action alike.
 */
#include "terminal/keymaps.h"

#include "terminal/option_table.h"
#include "terminal/text_util.h"

KeymapTable keymap_table = {};
std::array<char, keymap_action_max + 1> keymap_buffer = {};
RepeatQueue repeat_queue = {};

void set_keymap_action(int key_set, uint8_t key, const char* action) {
    char*& entry = keymap_table.actions[key_set][key];
    text_release(entry);
    entry = text_duplicate(action);
}

int current_key_set() { return option_on(opt::rogue_like_commands) ? 1 : 0; }

const char* keymap_action(int key_set, uint8_t key) {
    const char* action = keymap_table.actions[key_set][key];
    return action && *action ? action : nullptr;
}

int keymap_direction_digit(uint8_t key) {
    if (key >= '0' && key <= '9') return key - '0';
    const char* action = keymap_action(current_key_set(), key);
    if (!action) return 0;
    int digit = 0;
    for (const char* s = action; *s; ++s)
        if (*s >= '0' && *s <= '9') digit = *s - '0';
    return digit;
}

// Records a key as already read: the read position moves with the write count, so after a push
// onto a drained queue pop_repeat_key still returns false. Once 20 values are held, further ones
// are dropped.
void push_repeat_key(int32_t value) {
    if (repeat_queue.write_count >= repeat_queue_size) return;
    repeat_queue.values[repeat_queue.write_count++] = value;
    ++repeat_queue.read_position;
}

bool pop_repeat_key(int32_t* value) {
    if (repeat_queue.read_position >= repeat_queue.write_count) return false;
    *value = repeat_queue.values[repeat_queue.read_position++];
    return true;
}
