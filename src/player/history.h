// The background history chart of a new character, and the walk through it
// that writes the history lines and the social class.
#pragma once

#include <cstdint>
#include <span>

struct HistoryEntry {
    const char* text;
    uint8_t roll_limit;  // the entry takes rolls up to this, 1..100
    uint8_t chart;
    uint8_t next_chart;  // 0 ends the walk
    uint8_t social_bonus;  // 50 leaves the social class as it is
};

inline constexpr int history_entry_count = 386;
extern const HistoryEntry history_chart[history_entry_count];

// The chart a race's walk starts in; 0 for a race outside the table.
int history_start_chart(int race);

// The entry a roll of 1..100 picks in a chart, or null when the chart has none.
const HistoryEntry* history_entry_for_roll(int chart, int roll);

// Splits a history text into the player's history lines (at most 59
// characters each, broken at spaces); what the four lines cannot hold is lost.
void split_history_text(const char* text);

// Fills the player's history lines and social class from the race.
void generate_history();
