/*
 * Builds the level the player enters. The surface is handed to the wilderness code; for a dungeon
 * depth the cells are cleared, a level is built, rated and checked, and the work starts over until
 * a build is accepted. One build fixes the bounds, lays base terrain, rooms, border, tunnels and
 * streamers, then fills free grids with stairs, monsters and things, and puts the player down
 * last. The record behind level_build carries the tunables and grid lists between these steps and
 * lives for one build, while level_ready stays 0 until a dungeon level is accepted.
 */
#include "level/level_gen.h"

#include <cstring>

#include "data/array_limits.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "game/game_loop.h"
#include "game/map_panel.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/level_changes.h"
#include "level/level_gen_caves.h"
#include "level/level_gen_helpers.h"
#include "level/level_gen_rooms.h"
#include "level/level_gen_tunnels.h"
#include "level/traps.h"
#include "level/view.h"
#include "monster/monster_list.h"
#include "monster/monster_placement.h"
#include "monster/race_selection.h"
#include "object/item.h"
#include "object/kind_allocation.h"
#include "object/item_placement.h"
#include "player/player_record.h"
#include "player/virtues.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "world/level_quests.h"
#include "world/block_builder.h"
#include "world/wild_blocks.h"

int16_t base_level = 0;
int16_t monster_level = 0;
int16_t object_level = 0;
int16_t level_rating = 0;
uint8_t special_artifact_flag = 0;
// 0 on the surface, otherwise 1 to 10, where 10 is the dullest.
uint8_t level_feeling = 0;
// The turn at which the last dungeon level was finished; a visit to the surface leaves it alone.
int32_t level_start_turn = 0;
uint8_t level_ready = 0;
std::array<uint8_t, 4> item_theme = {20, 20, 20, 20};
// Points at a local of build_dungeon_level, so it may be followed only while that function runs;
// null otherwise.
LevelBuildRecord* level_build = nullptr;

namespace {

// What one build decided before the rooms went in.
struct LevelShape {
    // 2 admits greater, lesser and random vaults, 1 just the lesser and random ones, and 0 refuses
    // all three.
    int vault_allowance = 2;
    bool arena = false;
    bool destroyed = false;
    int lake_type = 0;
    bool cavern = false;
};

int level_height() { return level_max_y - level_min_y; }
int level_width() { return level_max_x - level_min_x; }

void random_interior_grid(int& y, int& x) {
    // The two outer rows and columns are left out: with 66 rows from 0, the result is 1 to 64.
    y = level_min_y + 1 + rng_below(level_height() - 2);
    x = level_min_x + 1 + rng_below(level_width() - 2);
}

void show_cheat_room(const char* text) {
    if (cheat_room) show_message(text);
}

bool any_cheat_on() { return cheat_room || cheat_hear || cheat_peek || cheat_xtra; }

bool level_is_boring(int feeling, int depth) {
    // A higher feeling is a duller level, and the demand rises with depth: feeling 8 passes at
    // depth 14 and is rejected from depth 15 on, while 10 is rejected at every depth.
    return feeling == 10 || (depth >= 7 && feeling >= 9) || (depth >= 15 && feeling >= 8) ||
           (depth >= 35 && feeling >= 7) || (depth >= 70 && feeling >= 6);
}

// Rooms, rubble, rivers and streamers laid after a room's monsters were
// placed may have put rock or deep water under some of them: a monster that
// cannot stand where it was left goes, as a ruined area's monsters do.
void remove_stranded_monsters() {
    for (int i = 1; i < monster_top; ++i) {
        const MonsterRecord& monster = monster_list[i];
        if (monster.race == 0) continue;
        if (!race_can_stand_on(grid_at(monster.y, monster.x).feature, monster_races.records[monster.race]))
            remove_monster(i);
    }
}

// One room attempt at a block: the first kind that answers ends it.
void choose_room_at(int by, int bx, const LevelShape& shape) {
    // Two rolls guard the special kinds. Without ironman_rooms at depth 50, a quarter of the
    // attempts pass the first roll and a quarter of those the second, about 6 in 100. With the
    // option the first is skipped and the second gets an extra chance of twice the depth in 200.
    const int depth = player->depth;
    const bool rooms = option_on(opt::ironman_rooms);
    if (rooms || rng_below(200) < depth) {
        // This one roll serves both ladders. A kind that is refused or does not fit lets the same
        // value fall through to the next test, so a roll of 5 may try kinds 8, 7, 5, 6 and 10 in
        // turn and still end in the ordinary table.
        const int r = rng_below(100);
        if ((rooms && rng_below(200) < 2 * depth) || rng_below(200) < depth) {
            if (r <= 9) {
                if (shape.vault_allowance > 1) {
                    if (build_room_of_kind(by, bx, 8)) return;
                } else if (cheat_room) {
                    char text[80];
                    format_into(text, sizeof(text), "Refusing a greater vault. %d", shape.vault_allowance);
                    show_message(text);
                }
            }
            if (r <= 22) {
                if (shape.vault_allowance > 0) {
                    if (build_room_of_kind(by, bx, 7)) return;
                } else {
                    show_cheat_room("Refusing a lesser vault.");
                }
            }
            if (r <= 30 && build_room_of_kind(by, bx, 5)) return;
            if (r <= 35 && build_room_of_kind(by, bx, 6)) return;
            if (r <= 46) {
                if (shape.vault_allowance > 0) {
                    if (build_room_of_kind(by, bx, 10)) return;
                } else {
                    show_cheat_room("Refusing a random vault.");
                }
            }
        }
        // The limits are cumulative and the rows are tried in order from the first that admits the
        // roll. A roll of 20 skips kind 4, tries 14, and on failure goes on to 13, 3 and the rest.
        static constexpr struct {
            int up_to;
            int kind;
        } ordinary[] = {{14, 4}, {24, 14}, {29, 13}, {49, 3}, {74, 2}, {79, 15}, {84, 11}, {99, 12}};
        for (const auto& choice : ordinary)
            if (r <= choice.up_to && build_room_of_kind(by, bx, choice.kind)) return;
    }
    // The last resort, reached when the first roll fails or no kind above could be built. At depth
    // 30, r2 is below the depth in 29 cases of 100. The result is ignored, so an attempt may leave
    // no room at all.
    const int r2 = 1 + rng_below(100);
    if (r2 < depth && !shape.cavern && !shape.arena && shape.lake_type == 0)
        build_room_of_kind(by, bx, 9);
    else
        build_room_of_kind(by, bx, 1);
}

void draw_tunables(LevelBuildRecord& build) {
    // Drawn once for each build, so that levels differ in character and a restart gets new values.
    // Room attempts, for instance, range from 10 to 100 and the junction door chance from 60 to
    // 90.
    build.tunnel_random_chance = 5 + rng_below(16);
    build.junction_door_chance = 60 + rng_below(31);
    build.tunnel_change_chance = 20 + rng_below(41);
    build.piercing_door_chance = 30 + rng_below(41);
    build.room_attempts = 10 + rng_below(91);
    build.tunnel_continue_chance = 10 + rng_below(31);
}

void connect_rooms(LevelBuildRecord& build) {
    const int depth = player->depth;
    GridPointList<100>& centres = build.room_centres;
    // As many random swaps as there are centres mix the order, so that tunnels do not follow the
    // order in which the rooms were built.
    for (int i = 0; i < centres.count; ++i) {
        const int a = rng_below(centres.count);
        const int b = rng_below(centres.count);
        std::swap(centres.grids[a], centres.grids[b]);
    }
    if (centres.count == 0) return;
    // Starting from the last centre closes the chain into a ring. With three centres the tunnels
    // run 0 to 2, 1 to 0 and 2 to 1, so each room is on a route to the others by intent of two
    // tunnels.
    GridPoint previous = centres.grids[centres.count - 1];
    for (int i = 0; i < centres.count; ++i) {
        const GridPoint centre = centres.grids[i];
        // The lists describe one tunnel and must be emptied before the next is dug, or the earlier
        // grids would be carved again and roll for doors again.
        build.tunnel_grids.count = 0;
        build.wall_piercings.count = 0;
        // The recursive digger needs a roll above 50, so it first appears at depth 51 and serves
        // half the tunnels at depth 100. Mind the arguments: it takes x before y, the other digger
        // y before x.
        if (1 + rng_below(depth) > 50)
            dig_tunnel_recursive(centre.x, centre.y, previous.x, previous.y, 2, 2);
        else
            dig_tunnel(centre.y, centre.x, previous.y, previous.x);
        for (int t = 0; t < build.tunnel_grids.count; ++t) {
            const GridPoint grid = build.tunnel_grids.grids[t];
            GridCell& cell = grid_at(grid.y, grid.x);
            field_clear_cell(cell);
            // Terrain from deep water to shallow lava is kept, so a tunnel crosses a lake or river
            // without paving it.
            if (cell.feature < FEAT_DEEP_WATER || cell.feature > FEAT_SHALLOW_LAVA) cell.feature = FEAT_FLOOR;
        }
        for (int w = 0; w < build.wall_piercings.count; ++w) {
            const GridPoint grid = build.wall_piercings.grids[w];
            GridCell& cell = grid_at(grid.y, grid.x);
            field_clear_cell(cell);
            // The piercing becomes floor before the door roll, so that a failed roll leaves an
            // open passage through the wall.
            cell.feature = FEAT_FLOOR;
            if (rng_below(100) < build.piercing_door_chance) place_random_door_kind(grid.y, grid.x);
        }
        previous = centre;
    }
}

// Places the quests' monsters of this depth, far from the player.
void place_quest_monsters() {
    const int depth = player->depth;
    for (QuestRecord& quest : quest_records) {
        if (quest.status != 1 || (quest.type != quest_type_kill_level && quest.type != quest_type_random) ||
            quest.level != depth || (quest.flags & 0x02) != 0)
            continue;
        // The race comes from quest data and is used as an index below, so a number outside the
        // race table skips the quest.
        if (quest.race <= 0 || static_cast<size_t>(quest.race) >= monster_races.count) continue;
        const MonsterRace& race = monster_races.records[quest.race];
        // A unique that already has its full number alive cannot be placed again; the quest
        // changes status and gets no monsters here.
        if ((race.flags[0] & MONSTER1_UNIQUE) != 0 && race.now_alive >= race.max_alive) {
            quest.status = 4;
            continue;
        }
        // Clearing the progress makes the loop below place the full number instead of what was
        // still left to kill.
        if (option_on(opt::ironman_hard_quests)) quest.current_count = 0;
        const bool group = (race.flags[0] & MONSTER1_FRIENDS) == 0;
        for (int n = quest.maximum_count - quest.current_count; n > 0; --n) {
            // Every grid drawn counts as a try, so that a level without a free
            // grid far from the player cannot hold the build up for ever.
            for (int tries = 0; tries < 5000; ++tries) {
                int y = 0;
                int x = 0;
                random_interior_grid(y, x);
                if (!grid_is_empty_floor_like(grid_at(y, x))) continue;
                if (grid_distance(y, x, player->y, player->x) <= 9) continue;
                if (place_monster_of_race(y, x, quest.race, false, group, false, false)) break;
            }
        }
    }
}

void place_level_monsters(int k) {
    const int height = level_height();
    const int width = level_width();
    int base = 14;
    if (height < DUNGEON_ROWS || width < DUNGEON_COLUMNS) {
        // The base shrinks with the area, in integer steps. For 33 rows by 99 columns, 33 * 14 /
        // 66 is 7, 7 * 99 / 198 is 3, and adding 1 gives 4, so even a tiny level keeps a base of
        // at least 1.
        const int reduced = (height * 14 / DUNGEON_ROWS) * width / DUNGEON_COLUMNS + 1;
        if (reduced <= 14) {
            base = reduced;
            if (cheat_hear) {
                char text[80];
                format_into(text, sizeof(text), "Reduced monsters base from %d to %d", 14, base);
                show_message(text);
            }
        }
    }
    // The roll adds 1 to 8. A full-sized level with k at 3 therefore asks for 18 to 25 monsters.
    for (int n = base + rng_below(8) + 1 + k; n > 0; --n) allocate_distant_monster(0, true);
}

}  // namespace

bool grid_is_empty_floor_like(const GridCell& cell) {
    return terrain_is_floor_like(cell.feature) && cell.object_head == 0 && cell.monster == 0 &&
           cell.field_head == 0;
}

void generate_level() {
    item_theme = {20, 20, 20, 20};
    forget_sound_flow();
    if (player->depth == 0) {
        player->x = static_cast<int16_t>(player->wild_x);
        player->y = static_cast<int16_t>(player->wild_y);
        // Must be set before the buffers are resized, since resize_map_buffers returns at once
        // while it is 0.
        level_ready = 1;
        resize_map_buffers();
        populate_wild_blocks();
        return;
    }
    level_ready = 0;
    // Every rebuild is rated, but the wait that earns Patience is one wait.
    bool dull_level_rated = false;
    // The loop has no limit of its own: failed builds and overfull lists restart it however often
    // they occur. The count serves the dullness test alone, which can reject the first 100 builds
    // and then accepts what comes.
    for (int tries = 0;; ++tries) {
        const char* reason = nullptr;
        // The full array is cleared, not just the bounds in force, because the next build may
        // choose a different size.
        for (GridCell* row : dungeon_rows) std::memset(static_cast<void*>(row), 0, sizeof(GridCell) * DUNGEON_COLUMNS);
        // Index 0 means "none" in the cells, so both lists begin at 1.
        item_high_water = 1;
        monster_top = 1;
        base_level = monster_level = object_level = player->depth;
        special_artifact_flag = 0;
        level_rating = 0;
        bool ok = build_level_of_size(reason);
        level_feeling = rate_level_feeling();
        if (level_feeling == 10) dull_level_rated = true;
        // A full list rejects the build even when it reported success, as things may have been
        // left out for want of room.
        if (item_high_water >= item_list_capacity) {
            reason = "too many objects";
        } else if (monster_top >= monster_list_capacity) {
            reason = "too many monsters";
        } else if ((option_on(opt::auto_scum) || option_on(opt::ironman_autoscum)) && tries <= 99 &&
                   player->quest_index == 0 && level_is_boring(level_feeling, player->depth)) {
            // Without a cheat option the reason stays null, so a dull level is thrown away without
            // a message.
            ok = false;
            if (any_cheat_on()) reason = "boring level";
        }
        if (reason == nullptr && ok) break;
        if (reason != nullptr) {
            char text[120];
            format_into(text, sizeof(text), "Generation restarted (%s)", reason);
            show_message(text);
        }
        // The next pass zeroes the cells but merely resets the list tops, so the records
        // themselves are wiped here.
        wipe_item_list();
        wipe_monster_list();
        field_wipe_all();
    }
    // level_start_turn still holds the previous level's value here, which makes the difference the
    // time since then. It must be read before the assignment at the end.
    if (dull_level_rated && game_turn - level_start_turn > 50000) adjust_virtue(VIRTUE_PATIENCE, 1);
    level_ready = 1;
    resize_map_buffers();
    keep_player_in_panel();
    // The room bit has a meaning during generation only; in play the same bit stands for monster
    // light, so left in place it would make rooms look lit by monsters.
    for (int y = level_min_y; y < level_max_y; ++y)
        for (int x = level_min_x; x < level_max_x; ++x) grid_at(y, x).info &= static_cast<uint8_t>(~GRID_ROOM);
    level_start_turn = game_turn;
}

bool build_level_of_size(const char*& reason) {
    const bool small = option_on(opt::ironman_small_levels) || (rng_below(5) == 0 && option_on(opt::small_levels));
    level_min_y = 0;
    level_min_x = 0;
    if (small) {
        show_cheat_room("A 'small' dungeon level.");
        int a = 0;
        int b = 0;
        // Drawing again until both values fit keeps the accepted sizes equally likely: 2 to 5
        // blocks high and 6 to 17 blocks wide.
        do {
            a = rng_below(6);
            b = 1 + rng_below(18);
        } while (a < 1 || a > 4 || b < 6 || b > 17);
        level_max_y = static_cast<int16_t>(LEVEL_BLOCK_SIZE * (a + 1));
        level_max_x = static_cast<int16_t>(LEVEL_BLOCK_SIZE * b);
        if (cheat_room) {
            char text[80];
            format_into(text, sizeof(text), "X:%d, Y:%d.", level_max_x, level_max_y);
            show_message(text);
        }
    } else {
        level_max_y = DUNGEON_ROWS;
        level_max_x = DUNGEON_COLUMNS;
    }
    if (build_dungeon_level()) return true;
    reason = "could not place player";
    return false;
}

bool build_dungeon_level() {
    const int depth = player->depth;
    const int height = level_height();
    const int width = level_width();
    // Switched on for the length of one build and switched off by the guard below, whichever
    // return is taken.
    keep_selection_weights(true);
    keep_theme_weights(true);
    prepare_monster_selection(monster_filter_for_level(), nullptr);
    LevelBuildRecord build;
    level_build = &build;
    // Declared after the record, so it is destroyed first: level_build is null again before the
    // record it points at goes away.
    struct ClearOnExit {
        ~ClearOnExit() {
            level_build = nullptr;
            keep_selection_weights(false);
            keep_theme_weights(false);
        }
    } clear_on_exit;

    LevelShape shape;
    // Small levels hold fewer vaults: a low level loses the greater ones, and one that is both low
    // and narrow ends with an allowance of 0.
    if (height <= 22) shape.vault_allowance = 1;
    if (width <= 33) --shape.vault_allowance;
    if (option_on(opt::ironman_drusk)) shape.vault_allowance = 0;
    draw_tunables(build);

    shape.arena = option_on(opt::ironman_empty_levels) || (option_on(opt::empty_levels) && rng_below(15) == 0);
    if (shape.arena) show_cheat_room("Arena level.");
    fill_rect_feature(level_min_y, level_min_x, level_max_y - 1, level_max_x - 1, shape.arena ? FEAT_FLOOR : FEAT_GRANITE);

    shape.destroyed = depth > 15 && rng_below(18) == 0 && option_on(opt::small_levels);
    if (shape.destroyed) fill_level_lake(LAKE_TYPE_RUBBLE_FIELD);
    if (!shape.arena && !shape.destroyed && option_on(opt::terrain_streams) && rng_below(10) == 0) {
        // Depths 53 to 90 get water and deeper ones lava. At 52 or above ground from there the
        // type stays 0 and no lake is laid, though the roll succeeded.
        shape.lake_type = depth > 90 ? LAKE_TYPE_LAVA : depth > 52 ? LAKE_TYPE_WATER : 0;
        if (shape.lake_type != 0) {
            show_cheat_room("Lake on the level.");
            fill_level_lake(shape.lake_type);
        }
    }
    // The odds improve with depth through integer division: at depth 30, 600 / 105 gives 1 chance
    // in 5, at depth 75 it is 1 in 4.
    if (rng_below(600 / (depth + 75)) == 0 && !shape.arena && shape.lake_type == 0 && !shape.destroyed && depth > 29) {
        shape.cavern = true;
        show_cheat_room("Cavern on level.");
        fill_level_cavern();
    }
    // A quest level is spared the wrecking after the rooms; a rubble field already laid stays, and
    // the lake and cavern choices above have seen the flag.
    if (quest_on_level(depth) != 0) shape.destroyed = false;

    build.block_rows = height / LEVEL_BLOCK_SIZE;
    build.block_columns = width / LEVEL_BLOCK_SIZE;
    std::memset(build.block_map, 0, sizeof(build.block_map));
    build.room_centres.count = 0;
    build.crowded_count = 0;

    for (int attempt = 0; attempt < build.room_attempts; ++attempt) {
        const int by = rng_below(build.block_rows);
        int bx = rng_below(build.block_columns);
        // Moves the column to the middle of its group of three: 0 and 2 become 1, 3 and 5 become
        // 4.
        if (option_on(opt::dungeon_align)) {
            if (bx % 3 == 0)
                ++bx;
            else if (bx % 3 == 2)
                --bx;
        }
        choose_room_at(by, bx, shape);
    }

    // Each spot needs another even roll, so half of these levels get none, a quarter get one, and
    // so on.
    if (depth == 1 && option_on(opt::terrain_streams))
        while (rng_below(2) == 0) {
            int y = 0;
            int x = 0;
            random_interior_grid(y, x);
            scatter_rubble_spot(x, y);
        }
    if (shape.destroyed) wreck_level();
    // The second roll can pass from depth 6 on. At depth 20 it passes 15 times in 20, which with
    // the 1 in 3 makes a river on a quarter of the levels.
    if (rng_below(3) == 0 && 1 + rng_below(depth) > 5 && option_on(opt::terrain_streams)) {
        // Lava grows likelier with depth: at depth 64, 191 of the 256 values give water.
        const bool water = rng_below(256) > depth;
        // A river runs into a lake of its own kind only.
        if (shape.lake_type == 0 || (shape.lake_type == LAKE_TYPE_LAVA && !water) ||
            (shape.lake_type == LAKE_TYPE_WATER && water)) {
            if (water)
                draw_level_river(FEAT_DEEP_WATER, FEAT_SHALLOW_WATER);
            else
                draw_level_river(FEAT_DEEP_LAVA, FEAT_SHALLOW_LAVA);
        }
    }

    // The border goes in after lakes, rooms and rivers, replacing whatever they left on the outer
    // rows and columns.
    for (int x = level_min_x; x < level_max_x; ++x) {
        grid_at(level_min_y, x).feature = FEAT_PERM_BOUNDARY;
        grid_at(level_max_y - 1, x).feature = FEAT_PERM_BOUNDARY;
    }
    for (int y = level_min_y; y < level_max_y; ++y) {
        grid_at(y, level_min_x).feature = FEAT_PERM_BOUNDARY;
        grid_at(y, level_max_x - 1).feature = FEAT_PERM_BOUNDARY;
    }

    connect_rooms(build);
    for (int i = 0; i < build.door_candidates.count; ++i) {
        const GridPoint door = build.door_candidates.grids[i];
        maybe_junction_door(door.y, door.x - 1);
        maybe_junction_door(door.y, door.x + 1);
        maybe_junction_door(door.y - 1, door.x);
        maybe_junction_door(door.y + 1, door.x);
    }

    for (int i = 0; i < 3; ++i) draw_level_streamer(FEAT_MAGMA, 90);
    for (int i = 0; i < 2; ++i) draw_level_streamer(FEAT_QUARTZ, 40);
    // Comes after the last streamer and before the stairs, so that grids freed by a removal can be
    // used by what follows. Later rubble goes on empty grids and strands nobody.
    remove_stranded_monsters();

    if (!scatter_stairs(FEAT_DOWN_STAIRS, 3 + rng_below(2), 3)) return false;
    if (!scatter_stairs(FEAT_UP_STAIRS, 1 + rng_below(2), 3)) return false;

    place_quest_monsters();
    // A third of the depth, held between 2 and 10: depth 3 gives 2, depth 12 gives 4 and depth 60
    // gives 10.
    int k = depth / 3;
    if (k > 10) k = 10;
    if (k < 2) k = 2;
    place_level_monsters(k);

    scatter_things(SCATTER_ANYWHERE, SCATTER_TRAP, 1 + rng_below(k));
    scatter_things(SCATTER_IN_CORRIDORS, SCATTER_RUBBLE, 1 + rng_below(k));
    // A normal deviate may come out at zero or below, in which case scatter_things places nothing.
    scatter_things(SCATTER_IN_ROOMS, SCATTER_OBJECT, rng_normal_deviate(9, 3));
    scatter_things(SCATTER_ANYWHERE, SCATTER_OBJECT, rng_normal_deviate(3, 3));
    scatter_things(SCATTER_ANYWHERE, SCATTER_GOLD, rng_normal_deviate(3, 3));
    if (option_on(opt::ironman_nightmare))
        scatter_things(SCATTER_ANYWHERE, SCATTER_NIGHTMARE_FIELD, rng_normal_deviate(3, 3));

    // Four arenas in five are lit outright and the rest by a roll against depth, so at depth 40
    // about 92 in 100 are lit, and from depth 100 on 80 in 100.
    if (shape.arena && (rng_below(5) != 0 || 1 + rng_below(100) > depth))
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x) grid_at(y, x).info |= GRID_GLOW;

    // Last, so that the start grid is checked against the monsters, objects and fields already
    // placed.
    return choose_player_start();
}

uint8_t rate_level_feeling() {
    if (player->depth == 0) return 0;
    // This flag outranks the rating, but not in preserve mode, where the bands below decide.
    if (special_artifact_flag && !option_on(opt::preserve_mode)) return 1;
    static constexpr struct {
        int above;
        uint8_t feeling;
    } bands[] = {{100, 2}, {80, 3}, {60, 4}, {40, 5}, {30, 6}, {20, 7}, {10, 8}, {0, 9}};
    // The bands run downward and the first one exceeded wins: a rating of 45 passes 40 and gives
    // 5, while 0 or less falls through to 10.
    for (const auto& band : bands)
        if (level_rating > band.above) return band.feeling;
    return 10;
}

void resize_map_buffers() {
    if (!level_ready) return;
    if (player->depth == 0) {
        map_height = map_width = static_cast<int16_t>(BLOCK_SIZE * wild_size);
    } else {
        map_height = static_cast<int16_t>(level_height());
        map_width = static_cast<int16_t>(level_width());
    }
    // A panel corner this far out makes the next keep_player_in_panel move
    // the panel onto the player, wherever the player stands. The map's row
    // buffers are fixed and cut each row to them, so they need no resizing.
    panel_row_min = map_height;
    panel_col_min = map_width;
}

bool choose_player_start() {
    // Vault grids are refused as a start. After 5000 misses the player's position is left as it
    // was and the false result makes generate_level start over.
    for (int tries = 0; tries < 5000; ++tries) {
        const int y = level_min_y + rng_below(level_height());
        const int x = level_min_x + rng_below(level_width());
        const GridCell& cell = grid_at(y, x);
        if (!grid_is_empty_floor_like(cell) || (cell.info & GRID_VAULT) != 0) continue;
        player->y = static_cast<int16_t>(y);
        player->x = static_cast<int16_t>(x);
        return true;
    }
    return false;
}

bool scatter_stairs(int feature, int count, int open_neighbours_needed) {
    const int depth = player->depth;
    // Where this kind of stairs is not allowed, placing none counts as success, or the build would
    // be restarted for ever.
    if (feature == FEAT_UP_STAIRS && (option_on(opt::ironman_downward) || depth == 0)) return true;
    if (feature == FEAT_DOWN_STAIRS && ((depth > 1 && quest_on_level(depth) != 0) || depth > 126)) return true;
    int placed = 0;
    for (int i = 0; i < count; ++i) {
        // The neighbour demand drops after every search, successful or not, and carries over to
        // the next stair. Four stairs starting from 3 ask for 3, 2, 1 and 0. A failed search
        // retries the same stair with the lower demand, so fewer may be placed in the end; false
        // is returned only when the demand has reached 0 with none placed.
        for (;;) {
            bool found = false;
            for (int tries = 0; tries < 10001 && !found; ++tries) {
                int y = 0;
                int x = 0;
                random_interior_grid(y, x);
                GridCell& cell = grid_at(y, x);
                if (cell.feature != FEAT_FLOOR || cell.object_head != 0 || cell.monster != 0 || cell.field_head != 0)
                    continue;
                if (count_adjacent_open(y, x) < open_neighbours_needed) continue;
                cell.feature = static_cast<uint8_t>(feature);
                found = true;
            }
            if (found) ++placed;
            if (open_neighbours_needed == 0) return placed > 0;
            --open_neighbours_needed;
            if (found) break;
        }
    }
    return true;
}

void scatter_things(int where, int what, int count) {
    // The budget of draws is shared by all things of one call. When it runs out the remaining ones
    // are dropped and the build goes on.
    int budget = 5000;
    for (int thing = 0; thing < count; ++thing) {
        int y = 0;
        int x = 0;
        for (;;) {
            if (budget-- <= 0) {
                show_cheat_room("Warning! Could not place object!");
                return;
            }
            random_interior_grid(y, x);
            const GridCell& cell = grid_at(y, x);
            if (!grid_is_empty_floor_like(cell)) continue;
            const bool room = (cell.info & GRID_ROOM) != 0;
            if (where == SCATTER_IN_CORRIDORS && room) continue;
            if (where == SCATTER_IN_ROOMS && !room) continue;
            if (what == SCATTER_TRAP && (cell.info & GRID_VAULT) != 0) continue;
            break;
        }
        switch (what) {
            case SCATTER_RUBBLE: grid_at(y, x).feature = FEAT_RUBBLE; break;
            case SCATTER_TRAP: place_random_trap(y, x, false); break;
            case SCATTER_GOLD: place_gold_at(y, x); break;
            case SCATTER_OBJECT: place_random_item_at(y, x, false, false); break;
            case SCATTER_NIGHTMARE_FIELD:
                set_grid_feature(y, x, FEAT_FLOOR);
                field_place(y, x, 1);
                break;
            default: break;
        }
    }
}

int count_adjacent_corridors(int y, int x) {
    int corridors = 0;
    // The first four entries of the direction order are the straight neighbours; diagonals do not
    // count. Callers keep off the level's edge, as the neighbours are read unchecked.
    for (int d = 0; d < 4; ++d) {
        const GridCell& cell = grid_at(y + ordered_row_step[d], x + ordered_column_step[d]);
        if (cell.feature == FEAT_FLOOR && (cell.info & GRID_ROOM) == 0) ++corridors;
    }
    return corridors;
}

bool is_door_position(int y, int x) {
    // Features above rubble count as wall. A corridor running east and west between rock
    // qualifies; a bend open to the north and east does not, since neither opposite pair is wall.
    if (count_adjacent_corridors(y, x) < 2) return false;
    return (grid_at(y - 1, x).feature > FEAT_RUBBLE && grid_at(y + 1, x).feature > FEAT_RUBBLE) ||
           (grid_at(y, x - 1).feature > FEAT_RUBBLE && grid_at(y, x + 1).feature > FEAT_RUBBLE);
}

void maybe_junction_door(int y, int x) {
    // Keeps the four neighbour reads of is_door_position on the level, as door candidates are
    // widened by one grid before they arrive here.
    if (!strictly_inside_level_bounds(y, x)) return;
    const GridCell& cell = grid_at(y, x);
    if (cell.feature > FEAT_RUBBLE || (cell.info & GRID_ROOM) != 0) return;
    if (rng_below(100) < level_build->junction_door_chance && is_door_position(y, x)) place_random_door_kind(y, x);
}

void place_stairs_by_depth(int y, int x) {
    const GridCell& cell = grid_at(y, x);
    if (!(terrain_is_floor_like(cell.feature) || cell.feature >= FEAT_HIGH_GROUND_FIRST) || cell.object_head != 0) return;
    const int depth = player->depth;
    // On the surface this leaves down alone, at depth 127 up alone. With ironman_downward at depth
    // 127, or on a quest level deeper than 1, neither is allowed and the grid stays as it is.
    const bool up = depth != 0 && !option_on(opt::ironman_downward);
    const bool down = !(depth >= 127 || (quest_on_level(depth) != 0 && depth > 1));
    uint8_t feature = FEAT_NONE;
    if (up && down)
        feature = rng_below(2) == 0 ? FEAT_DOWN_STAIRS : FEAT_UP_STAIRS;
    else if (up)
        feature = FEAT_UP_STAIRS;
    else if (down)
        feature = FEAT_DOWN_STAIRS;
    if (feature != FEAT_NONE) grid_at(y, x).feature = feature;
}
