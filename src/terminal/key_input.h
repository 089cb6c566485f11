// Key input: the one key reader, macros, the printable key-text form, and the
// bell, flush and sound requests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>


// Codes with a meaning inside the key stream.
inline constexpr uint8_t key_null = 29;           // dropped by read_key
inline constexpr uint8_t key_macro_end = 30;      // pushed behind every expanded action
inline constexpr uint8_t key_trigger_start = 31;  // begins a special key's sequence
inline constexpr uint8_t key_escape = 27;
inline constexpr uint8_t key_ctrl_x = 0x18;       // the way out that birth's screens offer
inline constexpr uint8_t key_backquote = 96;      // read as Escape

inline constexpr int macro_slot_count = 256;
// Gathering buffer for a trigger; patterns come from lines of under 1024 characters.
inline constexpr int macro_gather_size = 1024;

// The macro table: entry i maps the keys of macro_patterns[i] to macro_actions[i].
// Entries are only added or replaced, never removed.
extern std::array<char*, macro_slot_count> macro_patterns;
extern std::array<char*, macro_slot_count> macro_actions;
extern int16_t macro_count;
// Some pattern begins with this key; set on definition, never cleared.
extern std::array<uint8_t, 256> macro_first_key;

// Per-read requests; read_key clears them whenever it returns.
extern bool no_wait_read;     // return 0 at once when no key is available
extern bool command_wait;     // the read is for the next command
extern bool flush_requested;  // discard queued input before reading
extern bool raw_read;         // next key as it comes: no macros, no special codes

// Run by read_key each time it returns a key: the game installs what a key
// means above this floor (the saved game is no longer current, the interrupt
// count starts again). Null does nothing.
extern void (*key_read_hook)();

// The rest of a keymap action that read_key hands out before reading anything
// else. Null means none is pending; an empty text still counts as pending (the
// raw command prefix uses that to keep the keymap out of one key).
extern const char* pending_keymap_text;
extern bool macro_in_progress;  // no new expansion until the end marker arrives
extern bool skipping_trigger;   // an unmatched trigger is being swallowed

extern bool sound_enabled;

// The next key; 0 only when no_wait_read was set and nothing came.
uint8_t read_key();
// One key, or 0 when it expanded or pushed back keys and must be called again.
uint8_t read_key_with_macros();

// 0, or -1 for a null or empty text or when the table is full.
int define_macro(const char* pattern, const char* action);
// Each gives an entry index or -1; all fail at once when no pattern begins
// with the first key.
int lookup_macro_exact(const char* keys);
int lookup_macro_partial(const char* keys);
int lookup_macro_longer(const char* keys);
int lookup_macro_complete(const char* keys);

// Printable key text ("\e", "^A", "\x1F", ...) to raw keys, cut to size - 1
// bytes; the output never grows beyond the text's length.
void decode_key_text(char* out, size_t size, const char* text);
// Raw keys to key text; an escape that does not fit whole is left out, and
// everything after it. False when the text was cut.
bool encode_key_text(char* out, size_t size, const char* keys);
// Longest key text a key can become ("\xHH").
inline constexpr size_t key_text_max_per_key = 4;

char hex_digit_char(int n);
char octal_digit_char(int n);
int hex_digit_value(char c);
int octal_digit_value(char c);

void request_input_flush();
void ring_alert_bell();
void play_sound_event(int n);

