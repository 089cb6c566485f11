#include "records/savefile_level.h"

#include <cstddef>
#include <vector>

#include "data/array_limits.h"
#include "data/monster_race_file.h"
#include "data/terrain_file.h"
#include "game/map_panel.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "player/player_record.h"
#include "records/savefile_player.h"
#include "records/savefile_records.h"
#include "records/savefile_stream.h"
#include "terminal/format.h"
#include "terminal/terminal.h"
#include "world/towns.h"
#include "data/wilderness_kind_file.h"
#include "world/block_cache.h"
#include "world/town_plans.h"
#include "world/wild_blocks.h"
#include "world/wilderness_map.h"
#include "records/savefile_conversion.h"

uint8_t wild_block_spare = 0;

namespace {

constexpr int LAYER_COUNT = 3;
constexpr int RUN_MAX = 255;
// Bits that play works out again once the level is in.
constexpr uint8_t GRID_RECOMPUTED = GRID_MONSTER_LIT | GRID_VIEW;

constexpr int DEPTH_LIMIT = 128;  // the per-level tables end here
constexpr uint8_t THEME_RESET = 20;

// A load note of the lists' own wording, and the code to return.
int list_failure(int code, const char* format, int first, int second = 0) {
    char text[96];
    format_into(text, sizeof text, format, first, second);
    show_load_note(text);
    return code;
}

int damaged(const char* field, long value) {
    show_invalid_note(field, value);
    return LEVEL_DAMAGED;
}

uint8_t layer_value(const GridCell& cell, int layer) {
    if (layer == 0) return cell.info;
    if (layer == 1) return cell.feature;
    return 0;
}

// Up to revision 16 some terrain features had numbers of their own.
uint8_t renumbered_old_terrain(uint8_t feature) {
    if (feature == 2 || feature == 3 || (feature >= 16 && feature <= 31) || feature == 64 || feature == 90 ||
        feature == 91)
        return FEAT_FLOOR;
    if (feature >= 33 && feature <= 47) return FEAT_CLOSED_DOOR;
    return feature;
}

// The window that the cache offsets give, inside the map.
bool window_matches_offsets() {
    const int y = wild_block_cache.y_offset;
    const int x = wild_block_cache.x_offset;
    return y + WINDOW_BLOCKS <= wild_size && x + WINDOW_BLOCKS <= wild_size && surface_min_y == BLOCK_SIZE * y &&
           surface_max_y == BLOCK_SIZE * (y + WINDOW_BLOCKS) && surface_min_x == BLOCK_SIZE * x &&
           surface_max_x == BLOCK_SIZE * (x + WINDOW_BLOCKS);
}

}  // namespace

void save_put_wilderness() {
    for (uint16_t bound : {surface_max_y, surface_max_x, surface_min_y, surface_min_x}) save_put_u16(bound);
    save_put_u8(wild_block_cache.y_offset);
    save_put_u8(wild_block_cache.x_offset);
    save_put_u8(wild_block_spare);
    save_put_u32(wild_seed);
    for (int x = 0; x < wild_size; ++x)
        for (int y = 0; y < wild_size; ++y) {
            const WildernessCell& cell = wild_map_rows[y][x];
            save_put_u16(cell.terrain);
            save_put_u8(cell.town);
            save_put_u8(cell.flags);
            save_put_u8(cell.danger);
            save_put_u8(cell.population_level);
        }
}

bool read_wilderness() {
    for (uint16_t* bound : {&surface_max_y, &surface_max_x, &surface_min_y, &surface_min_x})
        read_savefile_u16(*bound);
    read_savefile_u8(wild_block_cache.y_offset);
    read_savefile_u8(wild_block_cache.x_offset);
    read_savefile_u8(wild_block_spare);
    read_savefile_u32(wild_seed);
    if (savefile_ended_early()) return false;
    if (wild_size < 0 || wild_size > wild_map_capacity) return show_invalid_note("wilderness size", wild_size);
    const bool rebuilt = older_wilderness_rebuilt();
    // Before a game visits the surface its window is empty.
    const bool empty = surface_min_y == surface_max_y && surface_min_x == surface_max_x;
    if (!window_matches_offsets() && !(empty && player->depth > 0)) {
        if (wild_block_cache.y_offset + WINDOW_BLOCKS > wild_size)
            return show_invalid_note("block cache offset", wild_block_cache.y_offset);
        if (wild_block_cache.x_offset + WINDOW_BLOCKS > wild_size)
            return show_invalid_note("block cache offset", wild_block_cache.x_offset);
        return show_invalid_note("surface window", surface_min_y);
    }
    for (int x = 0; x < wild_size; ++x)
        for (int y = 0; y < wild_size; ++y) {
            WildernessCell& cell = wild_map_rows[y][x];
            read_savefile_u16(cell.terrain);
            if (savefile_revision <= 7) {
                // Six bytes in another order: a wide town, no population level.
                uint16_t town = 0;
                read_savefile_u16(town);
                cell.town = static_cast<uint8_t>(town);
                read_savefile_u8(cell.flags);
                read_savefile_u8(cell.danger);
                cell.population_level = 0;
            } else {
                read_savefile_u8(cell.town);
                read_savefile_u8(cell.flags);
                read_savefile_u8(cell.danger);
                read_savefile_u8(cell.population_level);
            }
            if (savefile_ended_early()) return false;
            if (rebuilt) continue;  // the map is made anew over it
            if (cell.terrain >= array_limits.wild_kind_count && cell.terrain < WILD_SEA_FIRST)
                return show_invalid_note("wilderness terrain", cell.terrain);
            if (cell.town >= town_count) return show_invalid_note("wilderness town", cell.town);
            // The block builder reads the town's plan and the kind's generator.
            if (cell.town != 0 && !town_covers(towns[cell.town], x, y)) return show_invalid_note("wilderness town", cell.town);
            const bool land_kind = cell.terrain != 0 && cell.terrain < WILD_SEA_FIRST;
            if (land_kind && (wild_gen_records == nullptr || wild_gen_records[cell.terrain].generator < WILD_GEN_PLASMA ||
                              wild_gen_records[cell.terrain].generator > WILD_GEN_PATCH))
                return show_invalid_note("wilderness terrain", cell.terrain);
        }
    for (int t = 1; t < town_count && !rebuilt; ++t) {
        const TownRecord& town = towns[t];
        const bool vanilla = town.type == TOWN_TYPE_VANILLA;
        const int far_x = town.x + (vanilla ? VANILLA_TOWN_WIDTH : TOWN_PLAN_CELLS / 2) - 1;
        const int far_y = town.y + (vanilla ? VANILLA_TOWN_HEIGHT : TOWN_PLAN_CELLS / 2) - 1;
        if (far_x >= wild_size || far_y >= wild_size) return show_invalid_note("town position", t);
    }
    reset_wild_cache();
    wild_cache_unbuilt = false;  // the window's layers fill the blocks
    plan_town = 0;  // the rows hold no plan once a file is read
    return true;
}

void save_put_grid_layers(int bottom, int top, int right, int left) {
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        uint8_t value = 0;
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint8_t cell = layer_value(grid_at(y, x), layer);
                if (cell != value || count == RUN_MAX) {
                    save_put_u8(static_cast<uint32_t>(count));
                    save_put_u8(value);
                    value = cell;
                    count = 1;
                } else {
                    ++count;
                }
            }
        if (count > 0) {
            save_put_u8(static_cast<uint32_t>(count));
            save_put_u8(value);
        }
    }
}

namespace {

// Moves (y, x) on over a run of count cells in row order, handing each cell
// to apply when the rectangle is kept; a rectangle only read moves by whole
// rows, so that its runs alone cost time.
template <typename Apply>
void walk_run(int& y, int& x, int count, int bottom, int right, int left, bool keep, Apply apply) {
    if (!keep) {
        const long cells = static_cast<long>(x - left) + count;
        y += static_cast<int>(cells / (right - left));
        x = left + static_cast<int>(cells % (right - left));
        return;
    }
    for (int i = 0; i < count && y < bottom; ++i) {
        apply(grid_at(y, x));
        if (++x == right) x = left, ++y;
    }
}

bool read_old_field_layer(int bottom, int top, int right, int left, bool keep) {
    int y = top, x = left;
    while (y < bottom) {
        uint8_t count;
        uint16_t value;
        read_savefile_u8(count);
        read_savefile_u16(value);
        if (savefile_ended_early()) return false;
        walk_run(y, x, count, bottom, right, left, keep, [](GridCell& cell) { cell.field_head = 0; });
    }
    return true;
}

// The layers of one rectangle, stored into its cells through the accessor or,
// for a rectangle the file holds and the game no longer keeps, only read.
bool read_layers(int bottom, int top, int right, int left, bool keep) {
    if (top >= bottom || left >= right) return true;
    // Files before 2.1.3 have no layer of zeros.
    const int layers = savefile_older_than(2, 1, 3) ? LAYER_COUNT - 1 : LAYER_COUNT;
    for (int layer = 0; layer < layers; ++layer) {
        int y = top, x = left;
        while (y < bottom) {
            uint8_t count, value;
            read_savefile_u8(count);
            read_savefile_u8(value);
            if (savefile_ended_early()) return false;
            if (layer == 1 && savefile_revision <= 16) value = renumbered_old_terrain(value);
            if (layer == 1 && count > 0 && value >= terrain_kinds.count) return show_invalid_note("terrain", value);
            walk_run(y, x, count, bottom, right, left, keep, [layer, value](GridCell& cell) {
                if (layer == 0) cell.info = value & ~GRID_RECOMPUTED;
                if (layer == 1) cell.feature = value;
            });
        }
    }
    if (!savefile_older_than(2, 1, 3) && savefile_revision <= 14) return read_old_field_layer(bottom, top, right, left, keep);
    return true;
}

}  // namespace

bool read_grid_layers(int bottom, int top, int right, int left) { return read_layers(bottom, top, right, left, true); }

bool skip_grid_layers(int bottom, int top, int right, int left) { return read_layers(bottom, top, right, left, false); }

bool read_old_field_layer(int bottom, int top, int right, int left) {
    return read_old_field_layer(bottom, top, right, left, true);
}

void save_put_level() {
    const int16_t dungeon_bounds[4] = {level_min_y, level_max_y, level_min_x, level_max_x};
    for (int16_t value : {player->depth, base_level, breeder_count, player->y, player->x, level_max_y, level_max_x,
                          panel_row_min, panel_col_min})
        save_put_u16(static_cast<uint16_t>(value));
    save_put_wilderness();
    if (player->depth > 0) {
        save_put_grid_layers(level_max_y, 0, level_max_x, 0);
        // The switch forgets what was detected on the level; the save must not.
        const uint8_t detected = player->traps_detected;
        level_ready = 0;
        switch_level_bounds(0);
        save_put_grid_layers(surface_max_y, surface_min_y, surface_max_x, surface_min_x);
        switch_level_bounds(1);
        level_ready = 1;
        player->traps_detected = detected;
        level_min_y = dungeon_bounds[0], level_max_y = dungeon_bounds[1];
        level_min_x = dungeon_bounds[2], level_max_x = dungeon_bounds[3];
    } else {
        save_put_grid_layers(surface_max_y, surface_min_y, surface_max_x, surface_min_x);
    }
    compact_item_list(0);
    compact_monster_list(0);
    field_compact(0);
    save_put_u16(static_cast<uint16_t>(item_high_water));
    for (int i = 1; i < item_high_water; ++i) save_put_item(item_list[i]);
    save_put_u16(static_cast<uint16_t>(monster_top));
    for (int i = 1; i < monster_top; ++i) save_put_monster(monster_list[i]);
    save_put_u16(static_cast<uint16_t>(field_high_water));
    for (int i = 1; i < field_high_water; ++i) save_put_field(field_list[i]);
}

namespace {

struct LevelHeader {
    int16_t depth, base, breeders, y, x, height, width, panel_row, panel_column;
};

bool read_level_header(LevelHeader& h) {
    read_savefile_s16(h.depth);
    // 2.2.2 and older derived the base level from the depth alone.
    h.base = h.depth;
    if (!savefile_older_than(2, 2, 3)) read_savefile_s16(h.base);
    for (int16_t* value : {&h.breeders, &h.y, &h.x, &h.height, &h.width, &h.panel_row, &h.panel_column})
        read_savefile_s16(*value);
    if (savefile_ended_early()) return false;
    if (savefile_revision <= 11) {
        // The panel was kept in half screens of the terminal.
        int columns = 80, rows = 24;
        terminal_dimensions(&columns, &rows);
        h.panel_row = static_cast<int16_t>(h.panel_row * ((rows - 2) / 2));
        h.panel_column = static_cast<int16_t>(h.panel_column * ((columns - 14) / 2));
    }
    if (h.depth < 0 || h.depth >= DEPTH_LIMIT) return show_invalid_note("depth", h.depth);
    // The window's bounds decide, once read; a file without a wilderness
    // block kept its town as a level of its own.
    if (h.depth == 0 && savefile_revision > 6) return true;
    if (h.height < 1 || h.height > DUNGEON_ROWS) return show_invalid_note("level height", h.height);
    if (h.width < 1 || h.width > DUNGEON_COLUMNS) return show_invalid_note("level width", h.width);
    if (h.y < 0 || h.y >= h.height) return show_invalid_note("player row", h.y);
    if (h.x < 0 || h.x >= h.width) return show_invalid_note("player column", h.x);
    return true;
}

void set_level_bounds(int min_y, int max_y, int min_x, int max_x) {
    level_min_y = static_cast<int16_t>(min_y), level_max_y = static_cast<int16_t>(max_y);
    level_min_x = static_cast<int16_t>(min_x), level_max_x = static_cast<int16_t>(max_x);
}

// Unplaced, the records of an older surface are read and checked as records
// and kept nowhere: the map they stood on is gone.
int read_objects(bool placed) {
    uint16_t count;
    read_savefile_u16(count);
    if (savefile_ended_early()) return LEVEL_DAMAGED;
    if (count > item_list_capacity) return list_failure(LEVEL_TOO_MANY_OBJECTS, "Too many (%d) object entries!", count);
    for (int i = 1; i < count; ++i) {
        if (!placed) {
            Item item{};
            if (!read_item(item)) return LEVEL_DAMAGED;
            continue;
        }
        const int16_t slot = take_item_slot();
        if (slot != i) return list_failure(LEVEL_OBJECT_SLOT, "Object allocation error (%d <> %d)", i, slot);
        Item& item = item_list[slot];
        if (!read_item(item)) return LEVEL_DAMAGED;
        // An older file's object the game no longer keeps leaves its slot free.
        if (item.kind == 0) {
            --item_live_count;
            continue;
        }
        if (item.held_by != 0) continue;
        if (!in_level_bounds(item.y, item.x)) return damaged("object position", item.y);
        GridCell& cell = grid_at(item.y, item.x);
        item.next_item = cell.object_head;
        cell.object_head = slot;
    }
    return 0;
}

int read_monsters(bool placed) {
    uint16_t count;
    read_savefile_u16(count);
    if (savefile_ended_early()) return LEVEL_DAMAGED;
    if (count > monster_list_capacity)
        return list_failure(LEVEL_TOO_MANY_MONSTERS, "Too many (%d) monster entries!", count);
    for (int i = 1; i < count; ++i) {
        const int16_t slot = placed ? take_monster_slot() : static_cast<int16_t>(i);
        if (slot != i) return list_failure(LEVEL_MONSTER_SLOT, "Monster allocation error (%d <> %d)", i, slot);
        MonsterRecord monster{};
        if (!read_monster(monster)) return LEVEL_DAMAGED;
        if (!placed) continue;
        // One grid holds one monster, and the player's grid none.
        if (!in_level_bounds(monster.y, monster.x)) return damaged("monster position", monster.y);
        GridCell& cell = grid_at(monster.y, monster.x);
        if (cell.monster != 0 || (monster.y == player->y && monster.x == player->x))
            return damaged("monster grid", monster.x);
        MonsterRace& race = monster_races.records[monster.race];
        if (race.now_alive == UINT8_MAX) return damaged("monsters of a race", race.now_alive + 1);
        monster_list[slot] = monster;
        cell.monster = slot;
        ++race.now_alive;
    }
    return 0;
}

// Each carrier's list runs from its highest object; an object whose carrier
// was not read is dropped.
void give_carried_objects() {
    for (int i = 1; i < item_high_water; ++i) {
        Item& item = item_list[i];
        if (item.kind == 0 || item.held_by == 0) continue;
        if (!monster_is_live(item.held_by)) {
            clear_item(item);
            --item_live_count;
            continue;
        }
        MonsterRecord& carrier = monster_list[item.held_by];
        item.next_item = carrier.carried;
        carrier.carried = static_cast<int16_t>(i);
    }
}

int read_fields(bool placed) {
    uint16_t count;
    read_savefile_u16(count);
    if (savefile_ended_early()) return LEVEL_DAMAGED;
    if (count > field_capacity) return list_failure(LEVEL_TOO_MANY_FIELDS, "Too many (%d) field entries!", count);
    for (int i = 1; i < count; ++i) {
        FieldRecord field{};
        if (!read_field(field)) return LEVEL_DAMAGED;
        if (!placed) continue;
        if (!in_level_bounds(field.y, field.x)) return damaged("field position", field.y);
        const int16_t index = field_insert_sorted(field, &grid_at(field.y, field.x).field_head);
        if (index != i) return list_failure(LEVEL_FIELD_SLOT, "Field allocation error (%d <> %d)", i, index);
    }
    return 0;
}

}  // namespace

bool older_wilderness_rebuilt() { return savefile_revision <= 23; }

namespace {

// The window's bounds of the file, which the rebuilt map replaces.
struct StoredWindow {
    int bottom, top, right, left;
};

// The wilderness made anew from the generator as the file left it: the
// towns replace the loaded ones, the homes' items of files that tell homes
// apart move into the new start town's home, and the surface's lists, filled
// as the window was built, are emptied again. The grid accessor and bounds
// are the surface's afterwards.
bool rebuild_older_wilderness(bool underground) {
    const std::vector<Item> home_items = take_old_home_items();
    // As a new game makes it; the window it builds is the surface's own.
    if (!create_wilderness()) {
        show_load_note("Cannot initialize wilderness");
        return false;
    }
    put_old_home_items(home_items);
    wipe_item_list();
    wipe_monster_list();
    // The town's doors are the surface's fields; the dungeon's come from the file.
    if (underground) field_wipe_all();
    return true;
}

}  // namespace

int read_dungeon() {
    item_theme.fill(THEME_RESET);
    LevelHeader header{};
    if (!read_level_header(header)) return LEVEL_DAMAGED;
    player->depth = header.depth;
    base_level = header.base;
    panel_row_min = header.panel_row;
    panel_col_min = header.panel_column;
    // The map is drawn through the bounds and offsets the corner gives; the
    // arrival keeps a corner that already holds the player and would leave
    // them as the last level had them.
    update_panel_bounds();
    const bool in_dungeon = header.depth > 0;
    const bool rebuilt = older_wilderness_rebuilt();
    // Without a wilderness block the level, town or not, stands in the rows.
    const bool has_wilderness = savefile_revision > 6;

    level_ready = 0;
    set_level_bounds(0, header.height, 0, header.width);
    if (has_wilderness && !read_wilderness()) return LEVEL_DAMAGED;
    const StoredWindow window{surface_max_y, surface_min_y, surface_max_x, surface_min_x};
    if (!in_dungeon && has_wilderness) {
        set_level_bounds(surface_min_y, surface_max_y, surface_min_x, surface_max_x);
        if (!in_level_bounds(header.y, header.x)) return damaged("player position", header.y);
    }
    if (rebuilt && !rebuild_older_wilderness(in_dungeon)) return LEVEL_DAMAGED;
    player->depth = header.depth;
    if (in_dungeon || !has_wilderness) {
        switch_level_bounds(1);
        if (!read_grid_layers(header.height, 0, header.width, 0)) return LEVEL_DAMAGED;
    }
    if (has_wilderness) {
        if (rebuilt) {
            if (!skip_grid_layers(window.bottom, window.top, window.right, window.left)) return LEVEL_DAMAGED;
        } else {
            switch_level_bounds(0);
            if (!read_grid_layers(surface_max_y, surface_min_y, surface_max_x, surface_min_x)) return LEVEL_DAMAGED;
        }
    }
    if (in_dungeon) {
        switch_level_bounds(1);
        set_level_bounds(0, header.height, 0, header.width);
    } else if (!has_wilderness) {
        switch_level_bounds(0);
    }
    // A rebuilt surface puts the player on the new start town's stairs.
    if (in_dungeon || !rebuilt) {
        player->y = header.y;
        player->x = header.x;
    }
    // An older surface's objects, monsters and fields stood on a map that is gone.
    const bool placed = in_dungeon || !rebuilt;
    if (placed) breeder_count = header.breeders;
    if (const int code = read_objects(placed)) return code;
    if (const int code = read_monsters(placed)) return code;
    give_carried_objects();
    // Fields came with revision 12.
    if (savefile_revision > 11)
        if (const int code = read_fields(placed)) return code;
    // Files before 2.1.3 never leave their level live, nor a surface made anew.
    level_ready = placed && header.y != 0 && header.x != 0 && !savefile_older_than(2, 1, 3);
    player->traps_detected = loaded_traps_detected;
    return 0;
}
