// The level as screen cells: what one grid looks like to the player, the
// redraw of a grid or of the whole map panel, memorising what the player sees,
// the map around the player for a sub-window, and the compressed overview.
#pragma once

#include <array>
#include <cstdint>

struct GridCell;

// The map's top-left corner on the main terminal.
inline constexpr int map_first_column = 13;
inline constexpr int map_first_row = 1;

// Priorities of terrain on the overview, by terrain kind in the order asked.
struct MapPriority {
    uint8_t feature;
    uint8_t priority;
};
inline constexpr int map_priority_count = 21;
extern const std::array<MapPriority, map_priority_count> map_priority_table;
// What any glyph not in the table counts.
inline constexpr int map_default_priority = 20;

// Symbols drawn while hallucinating.
inline constexpr char hallucination_monster_symbols[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr char hallucination_object_symbols[] = "?/|\\\"!$()_-=[]{},~";

void grid_glyph(int y, int x, uint8_t& attr, char& ch);
void redraw_grid(int y, int x);
void redraw_map_panel();
void print_char_at_grid(char ch, uint8_t attr, int y, int x);
// 0, or -1 when the position lies outside the terminal.
int move_cursor_to_grid(int y, int x);

// The objects of the grid's pile become seen and its fields known.
void note_grid_contents(GridCell& cell);
void memorize_and_redraw_grid(int y, int x);
void memorize_grid(GridCell& cell);

void draw_nearby_map();
// In: the surface scroll offsets in blocks. Out: where the cursor belongs.
void draw_compressed_map(int& row, int& column);
void map_overview_command();

void random_monster_glyph(uint8_t& attr, char& ch);
void random_object_glyph(uint8_t& attr, char& ch);
void random_glyph(uint8_t& attr, char& ch);
int map_priority_of_glyph(uint8_t attr, char ch);
