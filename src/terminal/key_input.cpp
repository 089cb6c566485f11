/*
 * Turns terminal key presses into the keys that callers get from read_key, expanding macros on the
 * way. read_key serves pending keymap text first; otherwise an ordinary read goes through
 * read_key_with_macros and filter_key until a nonzero key comes out. An expansion is not returned
 * directly: its action and an end marker are pushed back into the terminal's queue and read again
 * as if typed. The flags that shape a read hold for that one read, since finish_read clears them.
 * define_macro fills the table used for matching, and key sequences are also converted from and to
 * a readable text form.
 */
#include "terminal/key_input.h"

#include <cstring>

#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/terminal.h"
#include "terminal/text_util.h"

// Slots 0 to macro_count - 1 are in use, with a pattern and its action at the same index; the
// table owns both texts.
std::array<char*, macro_slot_count> macro_patterns = {};
std::array<char*, macro_slot_count> macro_actions = {};
int16_t macro_count = 0;
// Set for the first byte of each pattern, so that other keys skip the table search. An empty key
// string looks at entry 0, which define_macro leaves unset because it refuses empty patterns.
std::array<uint8_t, 256> macro_first_key = {};

bool no_wait_read = false;
bool command_wait = false;
void (*key_read_hook)() = nullptr;
bool flush_requested = false;
bool raw_read = false;
const char* pending_keymap_text = nullptr;
bool macro_in_progress = false;
bool skipping_trigger = false;
bool sound_enabled = false;

// ---------------------------------------------------------------- macros

static uint8_t first_key(const char* keys) { return static_cast<uint8_t>(keys[0]); }

int define_macro(const char* pattern, const char* action) {
    if (!pattern || !action) return -1;
    // An empty trigger can never be typed, and as a prefix of every key
    // sequence it would swallow all gathering.
    if (!*pattern) return -1;
    int slot = lookup_macro_exact(pattern);
    if (slot >= 0) {
        text_release(macro_actions[slot]);
        macro_actions[slot] = text_duplicate(action);
        return 0;
    }
    // The table has a fixed size; the preference reader reports the line.
    if (macro_count >= macro_slot_count) return -1;
    macro_patterns[macro_count] = text_duplicate(pattern);
    macro_actions[macro_count] = text_duplicate(action);
    ++macro_count;
    macro_first_key[first_key(pattern)] = 1;
    return 0;
}

int lookup_macro_exact(const char* keys) {
    if (!macro_first_key[first_key(keys)]) return -1;
    for (int i = 0; i < macro_count; ++i)
        if (text_equal(macro_patterns[i], keys)) return i;
    return -1;
}

int lookup_macro_partial(const char* keys) {
    if (!macro_first_key[first_key(keys)]) return -1;
    for (int i = 0; i < macro_count; ++i)
        if (text_starts_with(macro_patterns[i], keys)) return i;
    return -1;
}

// Strictly longer: with "ab" and "abc" defined, "ab" finds the second and "abc" gives -1, which
// ends the gathering in read_key_with_macros.
int lookup_macro_longer(const char* keys) {
    if (!macro_first_key[first_key(keys)]) return -1;
    size_t n = std::strlen(keys);
    for (int i = 0; i < macro_count; ++i)
        if (std::strlen(macro_patterns[i]) > n && text_starts_with(macro_patterns[i], keys)) return i;
    return -1;
}

// Finds the longest pattern that keys begin with, so "abx" picks "ab" over "a"; what follows the
// pattern is left for the caller to put back.
int lookup_macro_complete(const char* keys) {
    if (!macro_first_key[first_key(keys)]) return -1;
    int best = -1;
    size_t best_length = 0;
    for (int i = 0; i < macro_count; ++i) {
        size_t n = std::strlen(macro_patterns[i]);
        if (n >= best_length && text_starts_with(keys, macro_patterns[i])) {
            best = i;
            best_length = n;
        }
    }
    return best;
}

// ---------------------------------------------------------------- key text

char hex_digit_char(int n) { return "0123456789ABCDEF"[n & 15]; }

char octal_digit_char(int n) { return "01234567"[n & 7]; }

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 0;
}

int octal_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return 0;
}

void decode_key_text(char* out, size_t size, const char* text) {
    if (size == 0) return;
    size_t n = 0;
    auto put = [&](int key) {
        if (n + 1 < size) out[n++] = static_cast<char>(key);
    };
    const char* s = text;
    while (*s) {
        char c = *s++;
        if (c == '\\') {
            char e = *s;
            if (!e) break;
            ++s;
            bool numeric = e == 'x' || (e >= '0' && e <= '3');
            // Both digits must be there: an escape cut off by the end of the text stops the
            // decoding, since stepping over two characters would pass the NUL.
            if (numeric && (!s[0] || !s[1])) break;
            switch (e) {
                case 'e': put(27); break;
                case 'n': put(10); break;
                case 'r': put(13); break;
                case 's': put(32); break;
                case 't': put(9); break;
                case 'b': put(8); break;
                case '\\': put('\\'); break;
                case '^': put('^'); break;
                case 'x':
                    put((16 * hex_digit_value(s[0]) + hex_digit_value(s[1])) & 255);
                    s += 2;
                    break;
                case '0': case '1': case '2': case '3':
                    // "\033" gives 64 * 0 + 8 * 3 + 3 = 27; the largest proper escape, "\377",
                    // gives 255.
                    put((64 * (e - '0') + 8 * octal_digit_value(s[0]) + octal_digit_value(s[1])) & 255);
                    s += 2;
                    break;
                default: break;  // unknown escapes mean nothing
            }
        } else if (c == '^') {
            if (!*s) break;
            // The remainder makes a control key: "^A" and "^a" are 65 and 97 and both leave 1,
            // while "^[" leaves 27.
            put(static_cast<uint8_t>(*s++) % 32);
        } else {
            put(static_cast<uint8_t>(c));
        }
    }
    out[n] = '\0';
}

bool encode_key_text(char* out, size_t size, const char* keys) {
    if (size == 0) return false;
    size_t n = 0;
    for (const char* k = keys; *k; ++k) {
        uint8_t key = static_cast<uint8_t>(*k);
        char piece[key_text_max_per_key];
        size_t length = 2;
        piece[0] = '\\';
        switch (key) {
            case 27: piece[1] = 'e'; break;
            case 32: piece[1] = 's'; break;
            case 8: piece[1] = 'b'; break;
            case 9: piece[1] = 't'; break;
            case 10: piece[1] = 'n'; break;
            case 13: piece[1] = 'r'; break;
            case '^': piece[1] = '^'; break;
            case '\\': piece[1] = '\\'; break;
            default:
                if (key < 32) {
                    piece[0] = '^';
                    piece[1] = static_cast<char>(key + 64);
                } else if (key < 127) {
                    piece[0] = static_cast<char>(key);
                    length = 1;
                } else {
                    piece[1] = 'x';
                    piece[2] = hex_digit_char(key / 16);
                    piece[3] = hex_digit_char(key);
                    length = 4;
                }
        }
        // A piece goes in whole or not at all, so a text cut short still decodes to the leading
        // keys. The equal case is refused too, because the NUL needs a place.
        if (n + length >= size) {
            out[n] = '\0';
            return false;
        }
        std::memcpy(out + n, piece, length);
        n += length;
    }
    out[n] = '\0';
    return true;
}

// ---------------------------------------------------------------- reading

static constexpr int gather_delay_step = 10;
static constexpr int gather_delay_limit = 99;

// False when the queue filled up and lost its keys: pushing more is useless.
static bool push_back(uint8_t key) { return terminal_unread_key(static_cast<char>(key)) == 0; }

// Pushes the last key first, because the key pushed latest is read first and the text must come
// out in its own order.
static bool push_back_text(const char* keys, size_t n) {
    for (size_t i = n; i-- > 0;)
        if (!push_back(static_cast<uint8_t>(keys[i]))) return false;
    return true;
}

static uint8_t wait_for_key() {
    char key = 0;
    // Without a terminal that can deliver keys the wait returns empty; answer
    // as if cancelled rather than spin.
    if (terminal_next_key(&key, true, true) != 0) return key_escape;
    return static_cast<uint8_t>(key);
}

static bool look_for_key(uint8_t* key) {
    char k = 0;
    if (terminal_next_key(&k, false, true) != 0) return false;
    *key = static_cast<uint8_t>(k);
    return true;
}

uint8_t read_key_with_macros() {
    uint8_t key = wait_for_key();
    if (key == key_macro_end) {
        macro_in_progress = false;
        return key;
    }
    // Keys of a running expansion are not matched, so an action that contains its own trigger
    // cannot expand without end.
    if (macro_in_progress || skipping_trigger || !macro_first_key[key]) return key;

    // Gather keys while they may still become a longer pattern; a slow
    // typist gets 10 + 20 + ... + 90 ms before the gathering gives up.
    char gathered[macro_gather_size];
    size_t n = 0;
    gathered[n++] = static_cast<char>(key);
    gathered[n] = '\0';
    int delay = 0;
    while (n + 1 < sizeof gathered && lookup_macro_longer(gathered) >= 0) {
        uint8_t next;
        if (look_for_key(&next)) {
            gathered[n++] = static_cast<char>(next);
            gathered[n] = '\0';
            delay = 0;
            continue;
        }
        delay += gather_delay_step;
        if (delay > gather_delay_limit) break;
        terminal_control(terminal_control_delay, delay);
    }

    int entry = lookup_macro_complete(gathered);
    // No pattern fits: with only "abc" defined, typing "abx" puts all three back and returns the a
    // unmatched, since matching it again would end here once more. The b and x stay queued for
    // later reads.
    if (entry < 0) {
        if (!push_back_text(gathered, n)) return 0;
        return wait_for_key();
    }
    // With "ab" and "abcd" defined, "abcx" matches "ab", and "cx" goes back first. The end marker
    // and then the action go on top, so the reading order is action, marker, c, x.
    size_t used = std::strlen(macro_patterns[entry]);
    if (!push_back_text(gathered + used, n - used)) return 0;
    macro_in_progress = true;
    const char* action = macro_actions[entry];
    // A full queue loses everything in it, the end marker too: the expansion
    // is over, and later macros must still expand.
    if (!push_back(key_macro_end) || !push_back_text(action, std::strlen(action))) macro_in_progress = false;
    return 0;
}

// Looks for a raw key now and then after growing delays.
static uint8_t look_for_raw_key() {
    uint8_t key = 0;
    if (look_for_key(&key)) return key;
    for (int delay = gather_delay_step; delay <= gather_delay_limit; delay += gather_delay_step) {
        terminal_control(terminal_control_delay, delay);
        if (look_for_key(&key)) return key;
    }
    return 0;
}

// read_key relies on this leaving the key in the queue, since it tests here first and takes the
// key afterwards.
static bool key_waiting() {
    char key = 0;
    return terminal_next_key(&key, false, false) == 0;
}

// Drops the codes that only bracket macros and triggers.
static uint8_t filter_key(uint8_t key) {
    if (key == key_null) return 0;
    if (key == key_backquote) key = key_escape;
    if (key == 0) return 0;
    // Drops the body of a trigger up to and including the first key that is at most 32 or at least
    // 128, which ends the skipping.
    if (skipping_trigger) {
        if (key <= 32 || key >= 128) skipping_trigger = false;
        return 0;
    }
    if (key == key_macro_end) return 0;
    if (key == key_trigger_start) {
        skipping_trigger = true;
        return 0;
    }
    return key;
}

static void finish_read(uint8_t key) {
    // A key typed ahead counts as much as one waited for: what follows it
    // changes the game a save holds.
    if (key != 0 && key_read_hook) key_read_hook();
    no_wait_read = false;
    command_wait = false;
    flush_requested = false;
    raw_read = false;
}

uint8_t read_key() {
    // The text is not owned here: the pointer just moves along, so whoever set it must keep the
    // text alive until it is read out. These keys bypass macros and filtering.
    if (pending_keymap_text && *pending_keymap_text && !flush_requested) {
        uint8_t key = static_cast<uint8_t>(*pending_keymap_text++);
        finish_read(key);
        return key;
    }
    pending_keymap_text = nullptr;
    // The discarded queue may hold the end marker of a running macro. Without the reset
    // macro_in_progress would stay set, and later triggers would not expand.
    if (flush_requested) {
        macro_in_progress = false;
        skipping_trigger = false;
        terminal_discard_keys();
    }

    Terminal* remembered = current_terminal;
    int cursor_was_visible = 0;
    terminal_cursor_visibility(&cursor_was_visible);
    if (!no_wait_read && (!command_wait || option_on(opt::hilite_player) || screen_busy))
        terminal_set_cursor_visible(1);
    terminal_make_current(terminal_windows[0]);

    uint8_t key = 0;
    bool waited = false;
    while (key == 0) {
        if (no_wait_read && !raw_read && !key_waiting()) break;
        if (!waited && !key_waiting()) {
            // Typed-ahead keys are read without a refresh in between.
            waited = true;
            terminal_make_current(remembered);
            terminal_refresh();
            terminal_make_current(terminal_windows[0]);
        }
        // A raw read bypasses macros and filtering and leaves the loop whatever it got, so without
        // waiting it gives 0 when the short polling finds no key.
        if (raw_read) {
            key = no_wait_read ? look_for_raw_key() : wait_for_key();
            break;
        }
        key = filter_key(read_key_with_macros());
    }

    // The cursor's visibility was read while the caller's terminal was current, so that terminal
    // is made current again before the old setting is put back.
    terminal_make_current(remembered);
    terminal_set_cursor_visible(cursor_was_visible);
    finish_read(key);
    return key;
}

// ---------------------------------------------------------------- requests

void request_input_flush() { flush_requested = true; }

void ring_alert_bell() {
    terminal_refresh();
    if (option_on(opt::ring_bell)) terminal_control(terminal_control_noise, 0);
    // Only marks the flush; the typed-ahead keys, a pending keymap text and a running macro are
    // dropped by the next read_key.
    request_input_flush();
}

void play_sound_event(int n) {
    if (sound_enabled) terminal_control(terminal_control_sound, n);
}
