// The key reader's and the message line's state that one game leaves behind
// and the next must not inherit, put back as the program starts with it; the
// tests' screen fixture and the play fuzz target both start from it.
#pragma once

#include "terminal/key_input.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/terminal.h"

inline void reset_key_and_message_state() {
    no_wait_read = command_wait = flush_requested = raw_read = false;
    pending_keymap_text = nullptr;
    macro_in_progress = skipping_trigger = false;
    clear_message_log();
    message_line_busy = 0;
    message_column = 0;
    character_in_play = 0;
    screen_save_depth = 0;
    screen_busy = 0;
    repeat_queue = RepeatQueue{};
}
