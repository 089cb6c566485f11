// Level blocks as older files stored them, read by read_dungeon into a game of
// the savefile builder, whose shipped lib makes a real wilderness: up to
// revision 23 the wilderness is made anew from the generator the file left.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "data/terrain_file.h"
#include "game/map_panel.h"
#include "player/virtues.h"
#include "records/block_stream.h"
#include "records/savefile_game_fixture.h"
#include "records/savefile_level.h"
#include "world/block_cache.h"
#include "world/stores.h"
#include "world/wilderness_map.h"

namespace {

constexpr int16_t DEPTH = 4, HEIGHT = 10, WIDTH = 20, PLAYER_Y = 3, PLAYER_X = 5;
// The side of the surface window in grids, which is what the stored layers count.
constexpr int WINDOW_SIDE = WINDOW_BLOCKS * BLOCK_SIZE;
// Written as the file's wilderness seed. A map that was kept must show it, and one made anew must
// not.
constexpr uint32_t STORED_SEED = 0x5EED;
constexpr uint8_t STORED_TERRAIN = 2;  // renumbered to floor up to revision 16

// Compares major, then minor, then patch, and an equal version is not older: 2.2.3 is not older
// than 2.2.3. The version is an argument because a level is written before read_as sets the
// globals of the loader.
bool older(SavefileVersion v, int major, int minor, int patch) {
    return v.major != major ? v.major < major : v.minor != minor ? v.minor < minor : v.patch < patch;
}

// How the older level is stored.
struct OldForm {
    SavefileVersion version;
    uint32_t revision;
    bool surface = false;
};

// Writes pairs of a count and a value, with at most 255 cells to a pair since the count is one
// byte. 600 cells become runs of 255, 255 and 90; no cells write nothing.
void put_runs(long cells, uint8_t value) {
    for (; cells > 0; cells -= 255) save_put_u8(static_cast<uint32_t>(std::min(cells, 255L))), save_put_u8(value);
}

// The layers of a rectangle of the given number of cells, its first cell of
// STORED_TERRAIN and the rest floor.
void put_old_layers(const OldForm& f, long cells) {
    // A level of 200 cells is written as 200 zeros, then one cell of the stored terrain and 199 of
    // floor, then 200 zeros again. Versions before 2.1.3 stop after the second layer. Up to
    // revision 14 a fourth follows, whose values take two bytes.
    put_runs(cells, 0);
    put_runs(1, STORED_TERRAIN);
    put_runs(cells - 1, FEAT_FLOOR);
    if (older(f.version, 2, 1, 3)) return;
    put_runs(cells, 0);
    if (f.revision > 14) return;
    for (long left = cells; left > 0; left -= 255) save_put_u8(static_cast<uint32_t>(std::min(left, 255L))), save_put_u16(0);
}

// What a new map made from the same generator gives, as a first arrival at
// the surface makes it.
struct MadeMap {
    uint32_t seed;
    int32_t wild_x, wild_y;
    uint16_t towns;
    uint32_t first_town_seed;
    // Not part of the comparison of two maps; the surface test checks it separately.
    int16_t fields;
};
bool operator==(const MadeMap& a, const MadeMap& b);

class SavefileOlderLevelBlock : public SavefileGameTest, protected BlockStream {
protected:
    void SetUp() override {
        SavefileGameTest::SetUp();
        build(5151);
        clear_play_level();
    }
    // read_as changes the version and revision that the rest of the program reads, so they are put
    // back before the base class tears down.
    void TearDown() override {
        savefile_version = saved_version;
        savefile_revision = saved_revision;
        current_store = saved_store;
        SavefileGameTest::TearDown();
    }

    // The lists and grids empty, as a load finds them, the built game's
    // towns and map kept.
    static void clear_play_level() {
        wipe_item_list();
        wipe_monster_list();
        field_wipe_all();
        // The living monsters are counted per race as well as in the list, so these counts are
        // cleared along with it.
        for (size_t r = 0; r < monster_races.count; ++r) monster_races.records[r].now_alive = 0;
        for (GridCell* row : dungeon_rows) std::fill(row, row + DUNGEON_COLUMNS, GridCell{});
        // 1 selects the dungeon's bounds and grids, and 0 the surface's.
        switch_level_bounds(1);
        level_ready = 0;
        player->y = player->x = 0;
    }

    // A small dungeon level of the form, or a surface with the window at the
    // map's corner; one object and one monster where the records have the
    // current form (revision 19 and later).
    static std::vector<uint8_t> old_level(const OldForm& f) {
        return plain_of(write([&f] {
            // The order and width of these values are the file layout itself. The base level came
            // with 2.2.3, so in older forms everything after the depth lies two bytes earlier.
            save_put_s16(f.surface ? 0 : DEPTH);
            if (!older(f.version, 2, 2, 3)) save_put_s16(9);
            for (int16_t value : {int16_t{0}, PLAYER_Y, PLAYER_X, HEIGHT, WIDTH, int16_t{2}, int16_t{3}})
                save_put_s16(value);
            const bool has_window = f.surface && f.revision > 6;
            // The wilderness block exists from revision 7 on: four bounds, three bytes, the seed
            // and then the cells of the whole map.
            if (f.revision > 6) {
                for (int bound : {has_window ? WINDOW_SIDE : 0, has_window ? WINDOW_SIDE : 0, 0, 0})
                    save_put_u16(static_cast<uint16_t>(bound));
                save_put_u8(0), save_put_u8(0), save_put_u8(0), save_put_u32(STORED_SEED);
                // Six bytes a cell in both forms: 2+2+1+1 up to revision 7, and 2+1+1+1+1 after
                // it.
                for (int cell = 0; cell < wild_size * wild_size; ++cell) {
                    save_put_u16(0);
                    if (f.revision <= 7) save_put_u16(0); else save_put_u8(0);
                    save_put_u8(0), save_put_u8(0);
                    if (f.revision > 7) save_put_u8(0);
                }
            }
            // A surface file of revision 7 or later stores the window's layers in place of a
            // level's. Up to revision 6 the surface is stored like a dungeon level, at the given
            // height and width.
            if (!f.surface || f.revision <= 6) put_old_layers(f, long{HEIGHT} * WIDTH);
            if (has_window) put_old_layers(f, long{WINDOW_SIDE} * WINDOW_SIDE);
            const bool records = f.revision >= 19;
            // The count is one more than the number of records, as entry 0 is not used: 2
            // announces one object and 1 announces none. The monsters and fields below are counted
            // in the same way.
            save_put_u16(records ? 2 : 1);
            if (records) {
                Item item{};
                init_item_from_kind(item, first_kind_not_light());
                item.y = 1, item.x = 1, item.number = 1;
                save_put_item(item);
            }
            save_put_u16(records ? 2 : 1);
            if (records) {
                MonsterRecord monster{};
                monster.race = 1, monster.y = 2, monster.x = 2, monster.hp = monster.max_hp = 5;
                save_put_monster(monster);
            }
            if (f.revision > 11) save_put_u16(1);
        }));
    }
    // Passes over kinds of class 0, 39 and 66. It returns 0 if no other kind is found.
    static int first_kind_not_light() {
        for (size_t k = 1; k < item_kinds.count; ++k)
            if (item_kinds.records[k].tval != 0 && item_kinds.records[k].tval != 39 && item_kinds.records[k].tval != 66)
                return static_cast<int>(k);
        return 0;
    }
    // read_dungeon decides by these globals how to take the bytes apart, so the form passed here
    // must be the one old_level was given. Clearing the notes makes last_note speak of this read
    // alone.
    void read_as(const std::vector<uint8_t>& plain, const OldForm& f) {
        open(plain);
        savefile_version = f.version;
        savefile_revision = f.revision;
        clear_notes();
    }

    static MadeMap made_map() {
        return {wild_seed, player->wild_x, player->wild_y, town_count, towns[1].seed, field_live_count};
    }
    // Makes the map a second time from the same generator state, to compare with what the load
    // made. The player's depth and position are put back afterwards, but the wilderness, the towns
    // and wild_x and wild_y stay as newly made, so made_map must be taken before this is called.
    static MadeMap reference_map(const GeneratorSnapshot& from) {
        from.restore();
        const int16_t depth = player->depth;
        const int16_t y = player->y, x = player->x;
        player->depth = 0;
        EXPECT_TRUE(create_wilderness());
        const MadeMap made = made_map();
        player->depth = depth, player->y = y, player->x = x;
        return made;
    }

    // Initialised when the fixture is constructed, before SetUp runs, so these hold the values
    // from before the build.
    SavefileVersion saved_version = savefile_version;
    uint32_t saved_revision = savefile_revision;
    StoreRecord* saved_store = current_store;
};

bool operator==(const MadeMap& a, const MadeMap& b) {
    return std::tie(a.seed, a.wild_x, a.wild_y, a.towns, a.first_town_seed) ==
           std::tie(b.seed, b.wild_x, b.wild_y, b.towns, b.first_town_seed);
}

TEST_F(SavefileOlderLevelBlock, DungeonLevelsOfEveryOlderForm) {
    struct Case {
        const char* what;
        OldForm form;
        // What is expected after the load. The stored panel of (2, 3) stays so from revision 12
        // on; up to revision 11 it counts half screens and becomes row 22 and column 99.
        int16_t base, panel_row, panel_column;
        bool live;
        uint8_t first_feature;
    };
    // The panel is stored as (2, 3); half screens up to revision 11.
    const Case cases[] = {
        {"the map kept, revision 24", {{3, 1, 0}, 24}, 9, 2, 3, true, STORED_TERRAIN},
        {"made anew, revision 23", {{3, 1, 0}, 23}, 9, 2, 3, true, STORED_TERRAIN},
        {"terrain as stored, revision 17", {{3, 1, 0}, 17}, 9, 2, 3, true, STORED_TERRAIN},
        {"terrain renumbered, revision 16", {{3, 1, 0}, 16}, 9, 2, 3, true, FEAT_FLOOR},
        {"three layers, revision 15", {{3, 1, 0}, 15}, 9, 2, 3, true, FEAT_FLOOR},
        {"a fourth layer, revision 14", {{3, 1, 0}, 14}, 9, 2, 3, true, FEAT_FLOOR},
        {"the panel in grids and fields, revision 12", {{3, 1, 0}, 12}, 9, 2, 3, true, FEAT_FLOOR},
        {"half screens and no fields, revision 11", {{3, 1, 0}, 11}, 9, 2 * 11, 3 * 33, true, FEAT_FLOOR},
        {"six-byte cells, revision 7", {{3, 1, 0}, 7}, 9, 2 * 11, 3 * 33, true, FEAT_FLOOR},
        {"no wilderness block, revision 6", {{3, 1, 0}, 6}, 9, 2 * 11, 3 * 33, true, FEAT_FLOOR},
        {"a base level, 2.2.3", {{2, 2, 3}, 0}, 9, 2 * 11, 3 * 33, true, FEAT_FLOOR},
        {"no base level, 2.2.2", {{2, 2, 2}, 0}, DEPTH, 2 * 11, 3 * 33, true, FEAT_FLOOR},
        {"live, 2.1.3", {{2, 1, 3}, 0}, DEPTH, 2 * 11, 3 * 33, true, FEAT_FLOOR},
        {"two layers and never live, 2.1.2", {{2, 1, 2}, 0}, DEPTH, 2 * 11, 3 * 33, false, FEAT_FLOOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_play_level();
        const uint16_t towns_before = town_count;
        const std::vector<uint8_t> plain = old_level(c.form);
        read_as(plain, c.form);
        // Taken directly before the read, so that the reference map starts from the same throws as
        // the one the load makes.
        const GeneratorSnapshot generator = GeneratorSnapshot::take();
        ASSERT_EQ(read_dungeon(), 0) << last_note();
        EXPECT_EQ(savefile_bytes_left(), 0u) << "the window's layers are read past";
        EXPECT_EQ(std::make_tuple(player->depth, base_level, player->y, player->x),
                  std::make_tuple(DEPTH, c.base, PLAYER_Y, PLAYER_X));
        EXPECT_EQ(std::make_pair(panel_row_min, panel_col_min), std::make_pair(c.panel_row, c.panel_column));
        EXPECT_EQ(level_ready != 0, c.live);
        EXPECT_EQ(grid_at, grid_in_dungeon);
        EXPECT_EQ(std::make_tuple(level_min_y, level_max_y, level_min_x, level_max_x),
                  std::make_tuple(int16_t{0}, HEIGHT, int16_t{0}, WIDTH));
        // The first cell shows whether terrain was renumbered. The last cell, at (9, 19), shows
        // that the runs were laid out over the full height and width.
        EXPECT_EQ(grid_at(0, 0).feature, c.first_feature);
        EXPECT_EQ(grid_at(HEIGHT - 1, WIDTH - 1).feature, FEAT_FLOOR);
        const bool records = c.form.revision >= 19;
        EXPECT_EQ(std::make_tuple(item_live_count, monster_live_count, field_live_count),
                  std::make_tuple(int16_t(records), int16_t(records), int16_t{0}));
        // Reading the records must also link them to their grids: the object was stored at (1, 1)
        // and the monster at (2, 2).
        if (records) {
            EXPECT_EQ(grid_at(1, 1).object_head, 1);
            EXPECT_EQ(grid_at(2, 2).monster, 1);
        }
        // The one form here that keeps its map: the seed is the file's and the towns are those
        // already in memory. The checks below are for new maps.
        if (c.form.revision == 24) {
            EXPECT_EQ(wild_seed, STORED_SEED);
            EXPECT_EQ(town_count, towns_before);
            continue;
        }
        // Made anew from the stored generator; the way back up is the new
        // start town's stairs.
        const MadeMap made = made_map();
        EXPECT_NE(made.seed, STORED_SEED);
        EXPECT_GT(made.towns, 1);
        EXPECT_EQ(made, reference_map(generator));
        // The stairs are on the surface while the player is in the dungeon, so the bounds are
        // switched for this one look and then switched back.
        switch_level_bounds(0);
        EXPECT_EQ(grid_at(made.wild_y, made.wild_x).feature, FEAT_DOWN_STAIRS);
        switch_level_bounds(1);
    }
}

TEST_F(SavefileOlderLevelBlock, OlderSurfacesArriveOnTheNewStairsWithNothingOfTheOldMap) {
    struct Case {
        const char* what;
        OldForm form;
    };
    // The cases cover the last revision whose map is made anew, the first with a wilderness block,
    // the last without one, and a version with two layers only.
    const Case cases[] = {
        {"revision 23", {{3, 1, 0}, 23, true}},
        {"revision 7", {{3, 1, 0}, 7, true}},
        {"no wilderness block, revision 6", {{3, 1, 0}, 6, true}},
        {"2.1.2", {{2, 1, 2}, 0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_play_level();
        const std::vector<uint8_t> plain = old_level(c.form);
        read_as(plain, c.form);
        const GeneratorSnapshot generator = GeneratorSnapshot::take();
        ASSERT_EQ(read_dungeon(), 0) << last_note();
        EXPECT_EQ(savefile_bytes_left(), 0u);
        const MadeMap made = made_map();
        EXPECT_EQ(player->depth, 0);
        EXPECT_EQ(level_ready, 0) << "the arrival populates the window";
        EXPECT_EQ(std::make_pair(player->y, player->x),
                  std::make_pair(static_cast<int16_t>(made.wild_y), static_cast<int16_t>(made.wild_x)));
        EXPECT_EQ(grid_at, grid_in_wilderness);
        EXPECT_EQ(std::make_tuple(level_min_y, level_max_y, level_min_x, level_max_x),
                  std::make_tuple(int16_t(surface_min_y), int16_t(surface_max_y), int16_t(surface_min_x),
                                  int16_t(surface_max_x)));
        EXPECT_EQ(grid_at(player->y, player->x).feature, FEAT_DOWN_STAIRS);
        // The old window's contents have no place on the new map, and new ones are left to the
        // arrival, so the counts must be zero at this point.
        EXPECT_EQ(std::make_tuple(item_live_count, monster_live_count, breeder_count),
                  std::make_tuple(int16_t{0}, int16_t{0}, int16_t{0}))
            << "neither the file's objects and monsters nor the window's first ones";
        EXPECT_GT(field_live_count, 0) << "the town's doors";
        EXPECT_EQ(made.fields, field_live_count);
        // The map just made has already placed its fields. The lists are emptied so that the
        // reference map is made from empty ones, as the first was.
        wipe_item_list();
        wipe_monster_list();
        field_wipe_all();
        EXPECT_EQ(made, reference_map(generator));
    }
}

// The homes of files that tell them apart (revision 21 and later) hand their
// items to the new start town's home, as far as it has room.
TEST_F(SavefileOlderLevelBlock, OldHomesItemsMoveIntoTheNewStartTownsHome) {
    // Up to 40 different kinds. The towns below use 31 items, so with 40 kinds none is repeated,
    // and the three of the first home can be recognised later.
    std::vector<int> kinds;
    for (size_t k = 1; k < item_kinds.count && kinds.size() < 40; ++k)
        if (item_kinds.records[k].tval != 0 && item_kinds.records[k].tval != 39) kinds.push_back(static_cast<int>(k));
    ASSERT_GE(kinds.size(), 30u);
    // The loaded towns as a file's town block leaves them: two homes, of
    // 3 and 27 distinct items, and a store of 2.
    const auto stock_old_towns = [&kinds] {
        // The cached stocks go before the town records that use them are replaced.
        empty_stock_cache();
        allocate_towns(town_capacity);
        town_count = 3;
        size_t next = 0;
        for (int t = 1; t < 3; ++t) {
            allocate_town_stores(towns[t], 2);
            for (int s = 0; s < 2; ++s) {
                StoreRecord& store = towns[t].stores[s];
                store.kind = static_cast<uint8_t>(s == 0 ? BUILDING_KIND_HOME : 1);
                store.capacity = STORE_STOCK_SLOTS;
                attach_store_stock(store);
                // The first home gets 3 items and the second 24, which makes 27 to be moved, and
                // the other stores get 2 each. Because the index into the kinds runs on through
                // the loops, the first home holds kinds 0, 1 and 2.
                const int count = s == 1 ? 2 : t == 1 ? 3 : 27 - 3;
                for (int i = 0; i < count && i < STORE_STOCK_SLOTS; ++i) {
                    Item& item = store.stock[store.stock_count++];
                    init_item_from_kind(item, kinds[next++ % kinds.size()]);
                    item.number = 1;
                }
            }
        }
    };
    // 20 is the last revision whose homes are not moved, 21 the first whose homes are, and 23 the
    // last whose map is made anew.
    for (uint32_t revision : {20u, 21u, 23u}) {
        SCOPED_TRACE(revision);
        clear_play_level();
        const OldForm form{{3, 1, 0}, revision};
        const std::vector<uint8_t> plain = old_level(form);
        stock_old_towns();
        const std::set<int> first_home = {kinds[0], kinds[1], kinds[2]};
        // A marker: giving something up would change a virtue, so the 7 must still be there after
        // the surplus items were dropped.
        player->virtue_values[0] = 7;
        read_as(plain, form);
        ASSERT_EQ(read_dungeon(), 0) << last_note();
        const TownRecord& start = towns[player->town_index];
        const StoreRecord* home = nullptr;
        for (int s = 0; s < start.store_count; ++s)
            if (store_is_home(start.stores[s])) home = &start.stores[s];
        ASSERT_NE(home, nullptr);
        if (revision < 21) {
            EXPECT_TRUE(home->stock == nullptr || home->stock_count == 0) << "no home can be told apart";
            continue;
        }
        ASSERT_NE(home->stock, nullptr);
        // The 27 items are meant to be more than the new home can take, so it must end exactly
        // full.
        EXPECT_EQ(home->stock_count, std::min<int>(home->capacity, STORE_STOCK_SLOTS)) << "filled, the rest dropped";
        std::set<int> held;
        for (int i = 0; i < home->stock_count; ++i) held.insert(home->stock[i].kind);
        // The first town's home is emptied first, so its three items must be among those that
        // found room.
        for (int kind : first_home) EXPECT_TRUE(held.count(kind)) << kind;
        EXPECT_EQ(player->virtue_values[0], 7) << "nothing was given up";
    }
}

// The checks of a level block hold where the map is made anew.
TEST_F(SavefileOlderLevelBlock, ADamagedOlderLevelStillFailsWithItsNote) {
    const OldForm form{{3, 1, 0}, 23};
    std::vector<uint8_t> plain = old_level(form);
    // A level height past the rows, and a cut in the dungeon's layers.
    std::vector<uint8_t> tall = plain;
    // In this form the height is the sixth two-byte value, after the depth, the base level, a zero
    // and the player's y and x. That puts it at bytes 10 and 11, low byte first, so 67 and 0 make
    // a height of 67.
    tall[2 * 5] = 67, tall[2 * 5 + 1] = 0;
    read_as(tall, form);
    EXPECT_EQ(read_dungeon(), LEVEL_DAMAGED);
    EXPECT_EQ(last_note(), "Invalid level height (67)!");
    clear_play_level();
    // The same level without its last 40 bytes. The state is cleared first, because the failed
    // read above may have left part of a level behind.
    read_as({plain.begin(), plain.end() - 40}, form);
    EXPECT_EQ(read_dungeon(), LEVEL_DAMAGED);
}

}  // namespace
