/*
 * Works out the colour and symbol of a grid in layers, from terrain and light up to monsters,
 * fields and objects, and sends them to the terminal for one grid, the visible panel, the
 * surroundings of the player or a shrunken overview. What the layers show depends on marks in the
 * grids, fields and objects, which the memorizing functions set, so marks have to be set before
 * the redraw that should show them. The dungeon overview reuses the same glyphs and keeps the most
 * important one per cell; the surface overview reads the wilderness map instead. Both fill one
 * shared set of arrays, which is cleared, framed and drawn by a single function.
 */
#include "level/map_display.h"

#include <algorithm>

#include "data/array_limits.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/pref_file.h"
#include "object/object_kinds.h"
#include "data/terrain_file.h"
#include "data/wilderness_kind_file.h"
#include "game/map_panel.h"
#include "game/startup.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "player/player_record.h"
#include "terminal/colours.h"
#include "terminal/key_input.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"
#include "world/wild_blocks.h"

// Ranks terrain for the overview, where several grids may share a cell and the highest number
// wins. Rows are matched by glyph from the top, so of two kinds that look alike the earlier row
// decides.
const std::array<MapPriority, map_priority_count> map_priority_table = {{
    {FEAT_NONE, 2},          {FEAT_FLOOR, 5},           {FEAT_SECRET_DOOR, 10},     {FEAT_QUARTZ, 11},
    {FEAT_MAGMA, 12},        {FEAT_RUBBLE, 13},         {FEAT_OPEN_DOOR, 15},       {FEAT_BROKEN_DOOR, 15},
    {FEAT_CLOSED_DOOR, 17},  {FEAT_QUARTZ_TREASURE, 19}, {FEAT_MAGMA_TREASURE, 19}, {FEAT_DEEP_WATER, 20},
    {FEAT_SHALLOW_WATER, 20}, {FEAT_DEEP_LAVA, 20},     {FEAT_SHALLOW_LAVA, 20},    {FEAT_GRASS, 6},
    {FEAT_STUMPS, 6},        {FEAT_TREES, 6},           {FEAT_OUTCROP, 20},         {FEAT_UP_STAIRS, 25},
    {FEAT_DOWN_STAIRS, 25},
}};

namespace {

// An attr with this bit is no index into the colour tables; monster_glyph draws it as it stands,
// without shimmer.
constexpr uint8_t high_attr_bit = 0x80;

// Both variant tables are indexed by the colour they replace, so their entries must follow the
// numbering of the colours.
constexpr std::array<uint8_t, colour_count> lit_variant = {
    colour_light_dark, colour_yellow, colour_white, colour_yellow, colour_red, colour_light_green, colour_blue,
    colour_light_umber, colour_slate, colour_white, colour_light_red, colour_yellow, colour_light_red, colour_yellow,
    colour_light_blue, colour_light_umber};
constexpr std::array<uint8_t, colour_count> dark_variant = {
    colour_dark, colour_slate, colour_light_dark, colour_umber, colour_red, colour_green, colour_blue, colour_red,
    colour_light_dark, colour_slate, colour_blue, colour_orange, colour_light_red, colour_green, colour_light_blue,
    colour_umber};

// Colours drawn by monsters that shimmer without ATTR_ANY.
constexpr std::array<uint8_t, 7> multi_hued_colours = {
    colour_red, colour_light_red, colour_white, colour_light_green, colour_blue, colour_light_dark, colour_green};

// The terrain kinds the overview uses by number.
constexpr uint8_t sea_terrain = FEAT_DEEP_WATER;
constexpr uint8_t acid_terrain = FEAT_DEEP_ACID;
constexpr uint8_t lava_terrain = FEAT_DEEP_LAVA;
constexpr uint8_t road_colour_minor = colour_umber;
constexpr uint8_t road_colour_major = colour_light_umber;
// The one terrain hallucination never disguises.
constexpr uint8_t steady_terrain = FEAT_PERM_BOUNDARY;

constexpr uint8_t lit_mask = GRID_GLOW | GRID_MONSTER_LIT | GRID_PLAYER_LIT;

void terrain_glyph(int feature, uint8_t& attr, char& ch) {
    // A number outside the table falls back to FEAT_NONE. The empty table is tested next, before
    // the index, as even that record would then be lacking.
    if (feature < 0 || static_cast<size_t>(feature) >= terrain_kinds.count) feature = FEAT_NONE;
    if (terrain_kinds.count == 0) {
        attr = colour_white;
        ch = ' ';
        return;
    }
    const TerrainKind& kind = terrain_kinds.records[feature];
    attr = kind.display_colour;
    ch = static_cast<char>(kind.display_symbol);
}

const MonsterRace* race_record(int race) {
    if (race < 0 || static_cast<size_t>(race) >= monster_races.count) return nullptr;
    return &monster_races.records[race];
}

char random_symbol(const char* symbols, int count) { return symbols[rng_below(count)]; }
// The size of each string includes its closing null, which the subtraction keeps out of the random
// draw.
constexpr int monster_symbol_count = sizeof hallucination_monster_symbols - 1;
constexpr int object_symbol_count = sizeof hallucination_object_symbols - 1;

// The range starts at colour_white, which leaves out colour_dark, so a random symbol doesn't
// vanish into the background.
uint8_t random_colour() { return static_cast<uint8_t>(colour_white + rng_below(colour_count - 1)); }

// The player's state may recolour the whole map.
void apply_state_colour(uint8_t& attr) {
    if (!map_state_colours) return;
    // White is tested first and so wins over the wraith colour when both states hold.
    if (player->invulnerability != 0 || !option_on(opt::use_color) || option_on(opt::ironman_drusk))
        attr = colour_white;
    else if (player->wraith_form != 0)
        attr = colour_light_dark;
}

// Changes only plain colours, since the variant tables end at colour_count. Walls keep their
// colour unless view_granite_lite is on and view_torch_grids off.
void lighting_colour(const GridCell& cell, uint8_t& attr) {
    if (attr >= colour_count) return;
    if (!option_on(opt::view_special_lite) || player->blindness != 0) return;
    const bool walls_too = option_on(opt::view_granite_lite) && !option_on(opt::view_torch_grids);
    if (terrain_is_wall_like(cell.feature) && !walls_too) return;
    // Darkens a grid that has no light, or one out of view when view_bright_lite is on. A grid in
    // view that merely glows passes both tests and keeps its own colour, as the lit variant needs
    // light from a monster or the player.
    if ((!(cell.info & GRID_VIEW) && option_on(opt::view_bright_lite)) || !(cell.info & lit_mask))
        attr = dark_variant[attr];
    else if ((cell.info & (GRID_MONSTER_LIT | GRID_PLAYER_LIT)) && option_on(opt::view_yellow_lite))
        attr = lit_variant[attr];
}

// Expects the glyph of the terrain in attr and ch: the CLEAR flags leave either of them in place,
// so that the ground shows through. An unknown race leaves both unchanged.
void monster_glyph(int16_t monster, int race_index, uint8_t& attr, char& ch) {
    const MonsterRace* race = race_record(race_index);
    if (race == nullptr) return;
    const uint32_t flags1 = race->flags[0];
    const uint32_t flags2 = race->flags[1];
    // Read before attr is overwritten. Over terrain with the high bit, colour and symbol are both
    // replaced whatever the CLEAR flags say, so that half of such a pair isn't joined to half of a
    // monster's.
    const bool forced = (attr & high_attr_bit) != 0;
    if (forced || !(flags1 & MONSTER1_ATTR_CLEAR)) attr = race->display_colour;
    if (forced || !(flags1 & MONSTER1_CHAR_CLEAR)) ch = static_cast<char>(race->display_symbol);
    if ((attr & high_attr_bit) || option_on(opt::avoid_other)) return;
    // Drawn afresh on each call, so the monster changes whenever its grid is redrawn. A
    // shapechanger takes an object's symbol once in 25 draws and a monster's otherwise.
    if (flags1 & MONSTER1_ATTR_MULTI) {
        if (flags2 & MONSTER2_SHAPECHANGER)
            ch = rng_below(25) == 0 ? random_symbol(hallucination_object_symbols, object_symbol_count)
                                    : random_symbol(hallucination_monster_symbols, monster_symbol_count);
        attr = (flags2 & MONSTER2_ATTR_ANY) ? random_colour()
                                            : multi_hued_colours[rng_below(static_cast<int>(multi_hued_colours.size()))];
    } else if ((ch == '!' || ch == '"' || ch == '=') && !(flags1 & MONSTER1_UNIQUE)) {
        // Mimics of potions, amulets and rings differ from one another.
        attr = static_cast<uint8_t>(monster % 15 + 1);
    }
}

// Fields first, from the highest priority: false when one of them decides
// the glyph alone.
bool field_glyph(int16_t head, uint8_t& attr, char& ch) {
    int16_t link = head;
    // The step count ends the walk even if the links form a loop, and the range test keeps a bad
    // link from being followed.
    for (int steps = 0; link > 0 && link < field_capacity && steps < field_capacity; ++steps) {
        const FieldRecord& field = field_list[link];
        link = field.next;
        // A field has to be both visible and marked; others are passed over, and a lower one may
        // show instead.
        if ((field.info & (FIELD_INFO_VIS | FIELD_INFO_MARK)) != (FIELD_INFO_VIS | FIELD_INFO_MARK)) continue;
        attr = field.colour;
        ch = static_cast<char>(field.symbol);
        // True lets an object be drawn over the field; without either flag the field hides what
        // lies there. When no field shows, the function also returns true, with the glyph
        // untouched.
        return (field.info & (FIELD_INFO_FEAT | FIELD_INFO_IGNORE)) != 0;
    }
    return true;
}

void object_glyph(int16_t head, uint8_t& attr, char& ch) {
    int16_t index = head;
    for (int steps = 0; index > 0 && index < item_list_capacity && steps < item_list_capacity; ++steps) {
        const Item& item = item_list[index];
        index = item.next_item;
        // The first marked object wins, so an unnoticed one on top of the pile doesn't hide a
        // known one beneath it.
        if (!item.marked) continue;
        kind_shown_glyph(item.kind, attr, ch);
        if (player->hallucination != 0) random_object_glyph(attr, ch);
        return;
    }
}

bool on_map_panel(int y, int x) {
    return y >= panel_row_min && y <= panel_row_max && x >= panel_col_min && x <= panel_col_max;
}

// Each option works only with its own kind of light: torch grids with the player's, permanent
// grids with the glow. With both options off, nothing is remembered through this test.
bool remembered_by_light(const GridCell& cell) {
    const bool torch_and_lit = option_on(opt::view_torch_grids) && (cell.info & GRID_PLAYER_LIT);
    const bool perma_and_glowing = option_on(opt::view_perma_grids) && (cell.info & GRID_GLOW);
    return torch_and_lit || perma_and_glowing;
}

// The overview's cells, border included, of the largest terminal.
struct OverviewArrays {
    // Room for 256 cells and a border on each side. The clamp in draw_compressed_map relies on
    // this, keeping the far border at index 257 or less.
    static constexpr int side = 258;
    uint8_t attr[side][side];
    char ch[side][side];
    uint8_t priority[side][side];
};
OverviewArrays overview;

// On entry row and column are the offset of the focus from the player's block; on return they are
// the screen position of the focus. With h 22 and focus row 30, the first block row is 19 and the
// returned row 12.
void overview_surface(int w, int h, int& row, int& column) {
    const int size = wild_size;
    const int focus_y = player->y / BLOCK_SIZE + row;
    const int focus_x = player->x / BLOCK_SIZE + column;
    const int first_y = std::max(0, focus_y - h / 2);
    const int first_x = std::max(0, focus_x - w / 2);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const int by = first_y + r;
            const int bx = first_x + c;
            // Cells past the map are left as the caller cleared them. The last row and column of
            // the wilderness are skipped too, a limit the scrolling in map_overview_command
            // shares.
            if (by + 1 >= size || bx + 1 >= size || wild_map_rows == nullptr || by >= wild_map_capacity ||
                bx >= wild_map_capacity)
                continue;
            const WildernessCell& cell = wild_map_rows[by][bx];
            if (!(cell.flags & WILD_KNOWN)) continue;
            const bool sea = cell.terrain >= WILD_SEA_FIRST;
            int feature = sea_terrain;
            if (!sea) feature = cell.terrain < array_limits.wild_kind_count && wild_gen_records != nullptr
                                    ? wild_gen_records[cell.terrain].map_feature
                                    : 0;
            // The liquid flags override the cell's own map feature, with water before acid and
            // acid before lava.
            if (cell.flags & WILD_WATER)
                feature = sea_terrain;
            else if (cell.flags & WILD_ACID)
                feature = acid_terrain;
            else if (cell.flags & WILD_LAVA)
                feature = lava_terrain;
            uint8_t attr = 0;
            char ch = ' ';
            terrain_glyph(feature, attr, ch);
            // The overlays go from weakest to strongest: road, town, player. Each overwrites the
            // one before, so the player's symbol stays visible in a town on a road.
            if (!sea && (cell.flags & WILD_ROAD_MINOR)) {
                attr = road_colour_minor;
                ch = '+';
            } else if (!sea && (cell.flags & WILD_ROAD_MAJOR)) {
                attr = road_colour_major;
                ch = '+';
            }
            if (cell.town != 0) {
                attr = colour_white;
                // Only the last digit fits in the cell: town 12 is shown as 2.
                ch = static_cast<char>('0' + cell.town % 10);
            }
            if (by == player->y / BLOCK_SIZE && bx == player->x / BLOCK_SIZE) {
                attr = colour_white;
                ch = '@';
            }
            overview.attr[r + 1][c + 1] = attr;
            overview.ch[r + 1][c + 1] = ch;
        }
    row = focus_y - first_y + 1;
    // Of the 13 columns, 12 lie left of the frame and one is the frame itself.
    column = focus_x - first_x + 13;
}

// The scale keeps small levels from being squeezed into a corner: a level at
// most three times the screen is spread over it in tenths.
void overview_scale(int extent, int screen, int& scale, int& divisor) {
    // With 30 grids on 22 rows, whole numbers would give divisor 2 and fill 15 rows; in tenths the
    // divisor is 321 / 22 = 14, and grid 29 lands on row 20, so 21 rows are used. The quotient is
    // cut to a whole number, so 87 grids on 22 rows still count as three times.
    scale = (extent / screen <= 3 && extent > screen) ? 10 : 1;
    divisor = (screen + extent * scale - 1) / screen;
}

void overview_dungeon(int w, int h, int& row, int& column) {
    const int height = level_max_y;
    const int width = level_max_x;
    int row_scale = 1;
    int row_divisor = 1;
    int column_scale = 1;
    int column_divisor = 1;
    overview_scale(height, h, row_scale, row_divisor);
    overview_scale(width, w, column_scale, column_divisor);
    for (int y = level_min_y; y < level_max_y; ++y)
        for (int x = level_min_x; x < level_max_x; ++x) {
            const int r = y * row_scale / row_divisor + 1;
            const int c = x * column_scale / column_divisor + 1;
            if (r < 0 || c < 0 || r > h || c > w) continue;
            uint8_t attr = 0;
            char ch = ' ';
            grid_glyph(y, x, attr, ch);
            const int priority = map_priority_of_glyph(attr, ch);
            // Ties keep the glyph that came first in the scan. Cells start at priority 0, so any
            // glyph ranked above 0 replaces the blank.
            if (priority <= overview.priority[r][c]) continue;
            overview.attr[r][c] = attr;
            overview.ch[r][c] = ch;
            overview.priority[r][c] = static_cast<uint8_t>(priority);
        }
    row = player->y * row_scale / row_divisor + 1;
    column = player->x * column_scale / column_divisor + 13;
}

void terminal_size(int& width, int& height) {
    width = 80;
    height = 24;
    terminal_dimensions(&width, &height);
}

}  // namespace

void random_monster_glyph(uint8_t& attr, char& ch) {
    ch = random_symbol(hallucination_monster_symbols, monster_symbol_count);
    attr = random_colour();
}

void random_object_glyph(uint8_t& attr, char& ch) {
    ch = random_symbol(hallucination_object_symbols, object_symbol_count);
    attr = random_colour();
}

void random_glyph(uint8_t& attr, char& ch) {
    // Draws 75 to 99 give an object, so one glyph in four is an object and three are monsters.
    if (rng_below(100) > 74)
        random_object_glyph(attr, ch);
    else
        random_monster_glyph(attr, ch);
}

// Terrain is recognised by its glyph alone, so a colour changed by the lighting finds no match and
// falls to the default, as a monster or object with a glyph of its own does.
int map_priority_of_glyph(uint8_t attr, char ch) {
    for (const MapPriority& row : map_priority_table) {
        if (row.feature >= terrain_kinds.count) continue;
        const TerrainKind& kind = terrain_kinds.records[row.feature];
        if (kind.display_colour == attr && static_cast<char>(kind.display_symbol) == ch) return row.priority;
    }
    return map_default_priority;
}

void grid_glyph(int y, int x, uint8_t& attr, char& ch) {
    const GridCell& cell = grid_at(y, x);
    // Glow alone doesn't make a grid known: unless it is marked or lit by a monster or the player,
    // it is drawn as feature 0.
    const bool known = (cell.info & (GRID_MARK | GRID_MONSTER_LIT | GRID_PLAYER_LIT)) != 0;
    terrain_glyph(known ? cell.feature : 0, attr, ch);
    lighting_colour(cell, attr);
    // While hallucinating, about one grid in 256 is disguised on each draw. A monster or object
    // that shows there still replaces the disguise.
    if (player->hallucination != 0 && cell.feature != steady_terrain && rng_below(256) == 0) random_glyph(attr, ch);

    // The player is drawn over everything else in the grid, from race record 0. The early return
    // also keeps the state colour off this symbol.
    if (y == player->y && x == player->x) {
        const MonsterRace* self = race_record(0);
        if (self != nullptr) {
            attr = self->display_colour;
            ch = static_cast<char>(self->display_symbol);
        }
        return;
    }

    // Race 0 stands for no visible monster here, so an unseen one lets the fields and objects
    // below it be drawn.
    const int16_t race = monster_is_live(cell.monster) && monster_list[cell.monster].visible
                             ? monster_list[cell.monster].race
                             : 0;
    if (race != 0) {
        monster_glyph(cell.monster, race, attr, ch);
        if (player->hallucination != 0) random_monster_glyph(attr, ch);
    } else {
        // A field that decides alone also skips the state colour and keeps its own.
        if (!field_glyph(cell.field_head, attr, ch)) return;
        object_glyph(cell.object_head, attr, ch);
    }
    apply_state_colour(attr);
}

void redraw_grid(int y, int x) {
    // The bounds test has to precede grid_glyph, which reads the grid without checking.
    if (!in_level_bounds(y, x) || !on_map_panel(y, x)) return;
    uint8_t attr = 0;
    char ch = ' ';
    grid_glyph(y, x, attr, ch);
    terminal_queue_cell(x - panel_col_offset, y - panel_row_offset, attr, ch);
}

void redraw_map_panel() {
    int width = 0;
    int height = 0;
    terminal_size(width, height);
    const int w = width - 14;
    const int h = height - 2;
    int cursor_was_visible = 0;
    terminal_cursor_visibility(&cursor_was_visible);
    terminal_set_cursor_visible(0);

    // The part of the panel that lies inside the level; everything outside it is blanked instead
    // of looked up.
    const int first_x = std::max<int>(level_min_x, panel_col_min);
    const int last_x = std::min<int>(level_max_x - 1, panel_col_max);
    const int first_y = std::max<int>(level_min_y, panel_row_min);
    const int last_y = std::min<int>(level_max_y - 1, panel_row_max);

    // Rows above and below the level; the rows at both ends are drawn again.
    const int top_end = std::min(h, first_y - panel_row_offset);
    for (int r = map_first_row; r <= top_end; ++r) terminal_blank_run(map_first_column, r, w);
    for (int r = std::max(map_first_row, last_y - panel_row_offset); r <= h; ++r)
        terminal_blank_run(map_first_column, r, w);

    // The buffers hold one row and are reused for the next, which limits a row to 256 cells.
    static uint8_t attrs[256];
    static char chars[256];
    const int screen_first_x = first_x - panel_col_offset;
    const int screen_last_x = last_x - panel_col_offset;
    for (int y = first_y; y <= last_y; ++y) {
        const int r = y - panel_row_offset;
        if (r < map_first_row || r > h) continue;
        if (screen_first_x > map_first_column) terminal_blank_run(map_first_column, r, screen_first_x - map_first_column);
        // This run starts on the last map column itself, so it must come before the cells are
        // queued, or it would erase that column.
        terminal_blank_run(std::max(map_first_column, screen_last_x), r, width);
        int n = 0;
        for (int x = first_x; x <= last_x && n < 256; ++x) {
            // Columns under the left margin are left out of the buffer, so that its first cell
            // matches the starting column given to terminal_queue_cells.
            if (x - panel_col_offset < map_first_column) continue;
            grid_glyph(y, x, attrs[n], chars[n]);
            ++n;
        }
        terminal_queue_cells(std::max(map_first_column, screen_first_x), r, n, attrs, chars);
    }
    terminal_set_cursor_visible(cursor_was_visible);
}

void print_char_at_grid(char ch, uint8_t attr, int y, int x) {
    // The panel test is enough here, because the grid itself isn't read.
    if (!on_map_panel(y, x)) return;
    apply_state_colour(attr);
    terminal_place_cell(x - panel_col_offset, y - panel_row_offset, attr, ch);
}

int move_cursor_to_grid(int y, int x) { return terminal_move_cursor(x - panel_col_offset, y - panel_row_offset); }

// Marks the whole pile and all fields, whether or not they are on top. object_glyph and
// field_glyph skip entries without this mark.
void note_grid_contents(GridCell& cell) {
    int16_t index = cell.object_head;
    for (int steps = 0; index > 0 && index < item_list_capacity && steps < item_list_capacity; ++steps) {
        item_list[index].marked = 1;
        index = item_list[index].next_item;
    }
    int16_t link = cell.field_head;
    for (int steps = 0; link > 0 && link < field_capacity && steps < field_capacity; ++steps) {
        field_list[link].info |= FIELD_INFO_MARK;
        link = field_list[link].next;
    }
}

void memorize_and_redraw_grid(int y, int x) {
    if (!in_level_bounds(y, x)) return;
    GridCell& cell = grid_at(y, x);
    // Contents are noted even in a grid already remembered, so things that arrived later become
    // known as well.
    if ((cell.info & lit_mask) && (cell.info & GRID_VIEW) && player->blindness == 0) {
        note_grid_contents(cell);
        if (!(cell.info & GRID_MARK)) {
            bool remember = false;
            if (terrain_is_wall_like(cell.feature)) {
                // One step from the wall toward the player: for a wall at row 5 and a player at
                // row 10 in the same column, row 6. The wall is remembered if that grid glows, as
                // it is the side the player sees.
                const int ny = y + (player->y > y) - (player->y < y);
                const int nx = x + (player->x > x) - (player->x < x);
                remember = (cell.info & GRID_PLAYER_LIT) || (grid_at(ny, nx).info & GRID_GLOW);
            } else {
                remember = remembered_by_light(cell);
            }
            if (remember) cell.info |= GRID_MARK;
        }
    }
    // Redrawn even when nothing new was remembered, since the light on the grid may have changed.
    redraw_grid(y, x);
}

// Changes only the marks and draws nothing. Light from the player counts without the view flag;
// glow and monster light need it.
void memorize_grid(GridCell& cell) {
    if (player->blindness != 0) return;
    const bool lit = (cell.info & GRID_PLAYER_LIT) ||
                     ((cell.info & GRID_VIEW) && (cell.info & (GRID_GLOW | GRID_MONSTER_LIT)));
    if (!lit) return;
    note_grid_contents(cell);
    if (cell.info & GRID_MARK) return;
    // The options govern plain floor only; other features are remembered when the player's light
    // falls on them, and glow isn't enough.
    const bool remember = cell.feature == FEAT_FLOOR ? remembered_by_light(cell) : (cell.info & GRID_PLAYER_LIT) != 0;
    if (remember) cell.info |= GRID_MARK;
}

void draw_nearby_map() {
    int w = 0;
    int h = 0;
    terminal_size(w, h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // Puts the player near the middle of the whole terminal: with 24 rows, the player's
            // row is screen row 11.
            const int y = player->y - h / 2 + 1 + r;
            const int x = player->x - w / 2 + 1 + c;
            uint8_t attr = 0;
            char ch = ' ';
            if (in_level_bounds(y, x))
                grid_glyph(y, x, attr, ch);
            else
                terrain_glyph(0, attr, ch);
            terminal_queue_cell(c, r, attr, ch);
        }
}

// For the surface, row and column must hold the scroll offset on entry; for the dungeon they are
// only written. Both ways they return where the cursor belongs.
void draw_compressed_map(int& row, int& column) {
    int width = 0;
    int height = 0;
    terminal_size(width, height);
    const int w = std::clamp(width - 14, 1, OverviewArrays::side - 2);
    const int h = std::clamp(height - 2, 1, OverviewArrays::side - 2);
    // The clearing matters to both fillers: the surface skips unknown cells, and the dungeon
    // compares with the priorities left here.
    for (int r = 0; r < h + 2; ++r)
        for (int c = 0; c < w + 2; ++c) {
            overview.attr[r][c] = colour_white;
            overview.ch[r][c] = ' ';
            overview.priority[r][c] = 0;
        }

    // The overview shows what is there, not how the light falls on it.
    uint8_t& bright = option_byte(opt::view_bright_lite);
    // These are references to the live options, so both must be restored before any return, or the
    // player's settings would stay off.
    uint8_t& granite = option_byte(opt::view_granite_lite);
    const uint8_t saved_bright = bright;
    const uint8_t saved_granite = granite;
    bright = granite = 0;
    if (player->depth > 0)
        overview_dungeon(w, h, row, column);
    else
        overview_surface(w, h, row, column);
    bright = saved_bright;
    granite = saved_granite;

    for (int c = 0; c < w + 2; ++c) {
        overview.ch[0][c] = overview.ch[h + 1][c] = '-';
        overview.attr[0][c] = overview.attr[h + 1][c] = colour_white;
    }
    for (int r = 0; r < h + 2; ++r) {
        overview.ch[r][0] = overview.ch[r][w + 1] = '|';
        overview.attr[r][0] = overview.attr[r][w + 1] = colour_white;
    }
    // The corners come last because both loops above have written to them.
    overview.ch[0][0] = overview.ch[0][w + 1] = overview.ch[h + 1][0] = overview.ch[h + 1][w + 1] = '+';
    // On 80 columns the map is 66 wide, so the right border falls on screen column 79, the last
    // one.
    for (int r = 0; r < h + 2; ++r)
        for (int c = 0; c < w + 2; ++c) terminal_queue_cell(c + 12, r, overview.attr[r][c], overview.ch[r][c]);
}

void map_overview_command() {
    const bool surface = player->depth == 0;
    // Leaves before the screen is pushed, which keeps push_screen and pop_screen paired.
    if (surface && option_on(opt::vanilla_town)) return;
    push_screen();
    put_text("Please wait...", 0, 0);
    terminal_refresh();
    terminal_blank_all();
    int width = 0;
    int height = 0;
    terminal_size(width, height);
    if (!surface) {
        int row = 0;
        int column = 0;
        draw_compressed_map(row, column);
        put_text("Hit any key to continue", height - 1, (width - 13) / 2);
        place_cursor(row, column);
        read_key();
    } else {
        const int size = wild_size;
        const int block_y = player->y / BLOCK_SIZE;
        const int block_x = player->x / BLOCK_SIZE;
        int offset_y = 0;
        int offset_x = 0;
        for (;;) {
            // Copied anew on each round, because draw_compressed_map turns the offsets into a
            // cursor position.
            int row = offset_y;
            int column = offset_x;
            draw_compressed_map(row, column);
            put_text("Move around, or hit any other key to continue.", height - 1, (width - 13) / 2 - 10);
            place_cursor(row, column);
            terminal_refresh();
            const int digit = keymap_direction_digit(read_key());
            // Any key that isn't a direction ends the scrolling.
            if (digit <= 0 || digit > 9) break;
            // The focus block stays on the map.
            offset_y = std::clamp(offset_y + keypad_row_step[digit], -block_y, std::max(-block_y, size - 2 - block_y));
            // With size 64 and the player in block 10, the offset runs from -10 to 52, so the
            // focus stays within blocks 0 to 62, the ones the overview can draw. The inner max
            // keeps the upper limit from falling below the lower, which std::clamp requires.
            offset_x = std::clamp(offset_x + keypad_column_step[digit], -block_x, std::max(-block_x, size - 2 - block_x));
        }
    }
    pop_screen();
}
