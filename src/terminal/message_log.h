// The message line on the top row, the message log behind it, and the
// screen-save nesting of full-screen displays.
#pragma once

#include <array>
#include <csignal>
#include <cstdint>

#include "terminal/colours.h"

inline constexpr int message_slot_count = 2048;
inline constexpr int message_text_size = 32768;
// Log entries stay below this length; the repeat folding relies on it.
inline constexpr int message_entry_max = 1023;
// Messages longer than this are neither shown nor logged.
inline constexpr int message_line_text_max = 1000;
// Messages share the top row while they fit in this many columns.
inline constexpr int message_line_width = 72;
inline constexpr uint8_t more_prompt_colour = colour_light_blue;

// The log: a ring of entries whose texts live in one ring of text.
extern std::array<uint16_t, message_slot_count> message_offsets;
extern std::array<uint8_t, message_slot_count> message_colours;
extern std::array<char, message_text_size> message_text;
extern uint16_t message_head;       // slot the next entry takes
extern uint16_t message_tail;       // oldest live slot
extern uint16_t message_text_next;  // where the next new text goes
extern uint16_t message_text_tail;  // end of the text that may be overwritten freely

// The message line.
extern uint8_t message_line_busy;
extern int message_column;
// Set by the game loop once a character is in play; only then are messages
// logged. The signal handlers read it.
extern volatile std::sig_atomic_t character_in_play;

// What the message line shares with the game above it. skip_more is the
// player record's (Escape at "-more-" skips the rest until a question or
// damage clears it); message_shown lets the game mark its message window.
// The game installs both at start; until then the flag is a byte of this
// module and nothing is marked.
struct MessageLineHooks {
    uint8_t* skip_more;
    void (*message_shown)();
};
extern MessageLineHooks message_line_hooks;

extern int screen_save_depth;
extern uint8_t screen_busy;

// Every text colour of the message line and the screen-text helpers passes
// this rule: white when colour is off or the old-days birth option is on.
int apply_colour_rule(int colour);

// Empties the log (the start-up state).
void clear_message_log();

void show_message(const char* text);
// A null text only flushes: a pending line gets its "-more-".
void show_message_colour(int colour, const char* text);
void show_message_formatted(const char* format, ...);
void wait_for_more_key(int column);

void append_message(const char* text, int colour);
int count_messages();
// age 0 is the newest; out of range gives "" and colour 1.
const char* message_text_by_age(int age);
int message_colour_by_age(int age);

void push_screen();
void pop_screen();
