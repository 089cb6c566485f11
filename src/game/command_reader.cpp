/*
 * Turns key presses into the command stored in the player record, and remembers that command so it
 * can be repeated. The reader loops over keys, taking a count or a raw or control prefix where one
 * is typed, and a key with a keymap puts its action into pending_keymap_text and goes round again.
 * The final key may then gain a default count, be translated for a store, and be refused by an
 * inscription on worn equipment. track_repeat_command works on the resulting command_code, so it
 * has to run after the reader.
 */
#include "game/command_reader.h"

#include <cctype>
#include <cstring>

#include "object/inventory.h"
#include "player/player_record.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/string_pool.h"

// Commands that always_repeat gives a count of 99 when none was typed.
static constexpr const char* repeated_commands = "TBDoc+";

// ---------------------------------------------------------------- reading

static void show_count(int count) {
    char line[16];
    format_into(line, sizeof line, "Count: %d", count);
    put_line(line, 0, 0);
}

// A queued command takes the place of a key press. Only its low byte is used, and it is cleared at
// once so that it runs a single time.
static uint8_t next_command_key() {
    uint8_t key;
    if (player->command_queued) {
        show_message(nullptr);
        key = static_cast<uint8_t>(player->command_queued & 0xFF);
        player->command_queued = 0;
    } else {
        message_line_busy = 0;
        player->skip_more = 0;
        command_wait = true;
        key = read_key();
    }
    put_line("", 0, 0);
    return key;
}

// Reads the digits after "0"; the key that ended them is left in *key.
// False when the player cancelled at "Command: ".
static bool read_count_prefix(uint8_t* key) {
    // Non-zero when a count was typed before a key whose keymap action contains a count of its
    // own. If the player types 05 and the action starts with 03, the 3 is read and then replaced
    // by 5.
    int set_aside = player->command_count;
    int count = 0;
    put_line("Count: ", 0, 0);
    for (;;) {
        uint8_t k = read_key();
        // Backspace or delete drops the last digit: 123 becomes 12.
        if (k == 8 || k == 127) {
            count /= 10;
        } else if (k >= '0' && k <= '9') {
            int longer = count * 10 + (k - '0');
            // Past the limit the count sticks at the maximum: 1000 followed by 5 would be 10005,
            // so the bell rings and 9999 is kept.
            if (longer > command_count_max) {
                ring_alert_bell();
                count = command_count_max;
            } else {
                count = longer;
            }
        } else {
            *key = k;
            break;
        }
        show_count(count);
    }
    // A bare 0, or digits erased back to nothing, means 99.
    if (count == 0) {
        count = 99;
        show_count(count);
    }
    // The count the player typed wins over one inside a keymap action.
    if (set_aside) {
        count = set_aside;
        show_count(count);
    }
    player->command_count = static_cast<int16_t>(count);
    // Space or Enter ends the count without being the command, which lets the command itself be a
    // digit that would otherwise have lengthened the count.
    if (*key == ' ' || *key == '\n' || *key == '\r') {
        if (!prompt_for_key("Command: ", key)) {
            player->command_count = 0;
            return false;
        }
    }
    return true;
}

// Asks about every "^" inscription on worn items that names the command or
// "*"; false once the player says no.
static bool inscriptions_allow(uint8_t command) {
    for (int slot = INVEN_WIELD; slot < inventory_slot_count; ++slot) {
        const Item& item = inventory[slot];
        if (!item.kind || !item.inscription) continue;
        const char* text = interned_string_text(item.inscription);
        if (!text) continue;
        // A "^" at the end of the text is harmless: the byte after it is the terminator, which
        // matches no command, and the search stops there. With "^a^*" the command a is asked about
        // twice.
        for (const char* s = std::strchr(text, '^'); s; s = std::strchr(s + 1, '^')) {
            uint8_t next = static_cast<uint8_t>(s[1]);
            if ((next == command || next == '*') && !ask_yes_no("Are you sure? ")) return false;
        }
    }
    return true;
}

namespace {

// A letter whose action is one walk or run step (";4", ".4").
bool keymap_moves_the_player(uint8_t key, const char* action) {
    // The tests run left to right, so a short action is not read past its terminator.
    return std::isalpha(key) && (action[0] == ';' || action[0] == '.') && action[1] >= '1' && action[1] <= '9' &&
           action[2] == 0;
}

}  // namespace

void read_next_command(int store_mode) {
    player->command_code = 0;
    player->command_count = 0;
    player->command_dir = 0;
    int key_set = current_key_set();

    uint8_t key;
    for (;;) {
        key = next_command_key();
        if (key == '0' && !read_count_prefix(&key)) continue;
        if (key == '\\') {
            // The raw key is used as it is, Escape included, and no keymap applies.
            prompt_for_key("Command: ", &key);
            // An empty but non-null text makes the expansion test below fail, so the raw key is
            // not replaced by its action.
            if (!pending_keymap_text) pending_keymap_text = "";
        } else if (key == '^') {
            // Reduces a letter to its control code in either case: A (65) and a (97) both give 1.
            if (prompt_for_key("Control: ", &key)) key %= 32;
        }
        const char* action = keymap_action(key_set, key);
        if (action && store_mode == COMMAND_READ_BUILDING && keymap_moves_the_player(key, action)) action = nullptr;
        // Keys that come out of an action are not expanded again, so a keymap may contain its own
        // key without looping.
        if (action && !pending_keymap_text) {
            format_into(keymap_buffer.data(), keymap_buffer.size(), "%s", action);
            pending_keymap_text = keymap_buffer.data();
            continue;
        }
        if (key != 0) break;
    }
    player->command_code = key;

    // The key is known to be non-zero here; strchr would match a zero with the end of the list.
    if (option_on(opt::always_repeat) && player->command_count <= 0 &&
        std::strchr(repeated_commands, static_cast<char>(key)))
        player->command_count = 99;

    if (store_mode == COMMAND_READ_STORE) {
        if (key == 'p' || key == 'm') player->command_code = 'g';
        else if (key == 's') player->command_code = 'd';
    }

    // Checks the translated code, so in a store the key p is stopped by "^g". A refusal becomes a
    // space, which track_repeat_command ignores.
    if (!inscriptions_allow(static_cast<uint8_t>(player->command_code))) player->command_code = ' ';

    put_line("", 0, 0);
}

// ---------------------------------------------------------------- repeating

void track_repeat_command() {
    int16_t code = player->command_code;
    if (code == key_escape || code == ' ' || code == '\r' || code == '\n') return;
    // Rewinds the queue and takes its first entry, the command itself, leaving the keys recorded
    // after it to be replayed. With an empty queue the code stays n.
    if (code == 'n') {
        repeat_queue.read_position = 0;
        int32_t recorded;
        if (pop_repeat_key(&recorded)) player->command_code = static_cast<int16_t>(recorded);
        return;
    }
    // A new command empties the queue and goes in first, the place where a later n looks for it.
    repeat_queue.write_count = 0;
    repeat_queue.read_position = 0;
    push_repeat_key(code);
}
