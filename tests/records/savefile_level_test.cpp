/*
 * Checks that dungeon levels, the surface window and the wilderness map come back from a savefile
 * as written, that layouts of older revisions still read, and that damaged or cut bytes are
 * refused. A round trip fills the game's globals, captures the writer's bytes with write(),
 * empties the globals, passes the plain bytes to open(), then reads and compares. Because the
 * level, its lists and the limits are global, the fixtures keep what they replace and give it back
 * in TearDown(), the derived part before the base. Order matters throughout: lists are wiped and
 * sized before a level is built, and damage goes in before the write or just before the read.
 */
#include "records/savefile_level.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include "data/array_limits.h"
#include "data/wilderness_kind_file.h"
#include "world/towns.h"
#include "game/map_panel.h"
#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "level/field_pool.h"
#include "level/level_gen.h"
#include "level/level_gen_fixture.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "data/record_file_support.h"
#include "data/terrain_file.h"
#include "level/grid.h"
#include "player/player_record.h"
#include "records/block_stream.h"
#include "records/load_notes.h"
#include "records/savefile_player.h"
#include "records/savefile_stream.h"
#include "world/towns.h"
#include "world/wild_blocks.h"

namespace {

// Capacity of the terrain table, which is what a stored feature is checked against. Features 0 to
// 99 are read although only 1 and 56 get a record in SetUp(), and 100 is the first one refused.
constexpr int TERRAINS = 100;
// Blocks on a side of the map. The surface window covers 144 cells, 9 blocks of 16, so its offset
// can run from 0 to 7. The tests of offset 7 as the last good one and 8 as the first bad one
// depend on this size.
constexpr int MAP_SIDE = 16;
// Terrain numbers below this name a kind, so 20 is the first one a damaged map can hold. Sea
// terrains from WILD_SEA_FIRST on are accepted as well.
constexpr int WILD_KINDS = 20;

// A wilderness map of MAP_SIDE x MAP_SIDE empty cells with an empty window,
// kinds that all have a generator and two towns, on cells (0..7, 0..7) and
// (8..15, 8..15), over whatever the process held, which it gets back at the
// end.
class SmallWilderness {
public:
    SmallWilderness() {
        // A larger map from an earlier test is kept. Only its first 16 x 16 cells are borrowed, so
        // only those need saving.
        if (wild_map_capacity < MAP_SIDE) allocate_wild_blocks(MAP_SIDE);
        // The order of members here, in the type of saved and in the destructor's std::tie must
        // stay the same. Several of them share a type or convert silently, so a swap would
        // compile.
        saved = {wild_size, array_limits.wild_kind_count, town_count, player->depth, grid_at};
        wild_size = MAP_SIDE;
        array_limits.wild_kind_count = WILD_KINDS;
        // Town numbers count from 1 and entry 0 stays unused, so a count of 3 means towns 1 and 2,
        // and 3 is the first number a cell may not hold.
        town_count = 3;
        // Lookups start in the dungeon's rows. The surface tests change this through
        // switch_level_bounds().
        grid_at = grid_in_dungeon;
        for (int y = 0; y < MAP_SIDE; ++y)
            for (int x = 0; x < MAP_SIDE; ++x) {
                // Cells are kept row by row, and the destructor walks the same order with one
                // running index.
                saved_cells.push_back(wild_map_rows[y][x]);
                wild_map_rows[y][x] = WildernessCell{};
            }
        saved_window = {surface_min_y, surface_max_y, surface_min_x, surface_max_x, wild_block_cache.y_offset,
                        wild_block_cache.x_offset};
        // A dungeon level starts with no surface window, whatever an earlier game left.
        surface_min_y = surface_max_y = surface_min_x = surface_max_x = 0;
        wild_block_cache.y_offset = wild_block_cache.x_offset = 0;
        saved_kinds = wild_gen_records;
        // Any generator other than 0 will do here. A cell whose kind has generator 0 makes
        // read_wilderness() fail, which DamagedBlocksFailWithTheirNote checks with kind 5.
        for (WildGenRecord& kind : kinds) kind.generator = WILD_GEN_PLASMA;
        wild_gen_records = kinds.data();
        saved_towns = {towns, town_capacity};
        own_towns = {};
        // Town 1 keeps the position (0, 0) of its zeroed record. Only town 2 needs one, and its
        // plan of 8 x 8 cells from (8, 8) just fits the map of 16.
        own_towns[1].type = own_towns[2].type = TOWN_TYPE_GENERATED;
        own_towns[2].x = own_towns[2].y = 8;
        towns = own_towns.data();
        town_capacity = 3;
    }
    ~SmallWilderness() {
        // The global pointers go back to the caller's tables before kinds and own_towns end with
        // this object.
        std::tie(wild_size, array_limits.wild_kind_count, town_count, player->depth, grid_at) = saved;
        for (int y = 0, i = 0; y < MAP_SIDE; ++y)
            for (int x = 0; x < MAP_SIDE; ++x) wild_map_rows[y][x] = saved_cells[i++];
        std::tie(surface_min_y, surface_max_y, surface_min_x, surface_max_x, wild_block_cache.y_offset,
                 wild_block_cache.x_offset) = saved_window;
        reset_wild_cache();
        wild_gen_records = saved_kinds;
        std::tie(towns, town_capacity) = saved_towns;
    }
    // A copy would restore the globals a second time, and wild_gen_records and towns point into
    // this very object, so it must also stay where it was built.
    SmallWilderness(const SmallWilderness&) = delete;
    SmallWilderness& operator=(const SmallWilderness&) = delete;

private:
    std::tuple<int32_t, uint16_t, uint16_t, int16_t, GridAccessor> saved;
    std::vector<WildernessCell> saved_cells;
    std::tuple<uint16_t, uint16_t, uint16_t, uint16_t, uint8_t, uint8_t> saved_window;
    // Storage the global wild_gen_records points to while the object lives.
    std::array<WildGenRecord, WILD_KINDS> kinds{};
    WildGenRecord* saved_kinds = nullptr;
    std::array<TownRecord, 3> own_towns{};
    std::tuple<TownRecord*, uint16_t> saved_towns;
};

// Resets the cells only. Objects, monsters and fields keep their records, so a test that wants an
// empty level must wipe the lists as well.
void clear_dungeon() {
    for (GridCell* row : dungeon_rows)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) row[x] = GridCell{};
}

// Base of the level tests. The bytes write() returns go through plain_of() before open() takes
// them, while hand-made byte lists go to open() directly.
class SavefileLevel : public testing::Test, protected LoadNotes, protected BlockStream {
protected:
    void SetUp() override {
        show_screen();
        // The readers compare features with the size of this table, so it must be loaded before a
        // layer is read.
        ASSERT_EQ(parse_record_text(terrain_kinds, parse_terrain_text_file, TERRAINS,
                                    "V:2.8.1\nN:1:floor\nG:.:w\nN:56:granite wall\nG:#:W\n")
                      .code,
                  0);
        // The grid outlives the test. Later tests find the rows in place and only clear them.
        if (dungeon_rows[0] == nullptr) allocate_dungeon_grid();
        wilderness = std::make_unique<SmallWilderness>();
        clear_dungeon();
    }
    // Undoes SetUp() with the borrowed globals handed back before the terrain table is released.
    // Derived fixtures must call this last, after restoring what they saved on top of it.
    void TearDown() override {
        clear_dungeon();
        wilderness.reset();
        terrain_kinds.release();
        hide_screen();
    }

    // A fixed seed makes each run draw the same levels, so a failure can be repeated.
    std::mt19937 rng{8086};

private:
    // Held by pointer so that the globals are borrowed from SetUp() to TearDown(), not for the
    // whole life of the fixture object.
    std::unique_ptr<SmallWilderness> wilderness;
};

// A layer is stored as pairs of count and value running over the rectangle as one sequence, so six
// floor cells in two rows of three make the single run 6, 1. Three layers follow one another:
// info, terrain and zeros.
TEST_F(SavefileLevel, LayersAreRunsThatCrossRowEnds) {
    struct Case {
        const char* name;
        int rows, columns;
        // Called for the grid and again for a fresh cell to get the expected values, so it must
        // depend on y and x alone.
        std::function<void(int y, int x, GridCell&)> fill;
        std::vector<uint8_t> plain;
    };
    // The writer begins each layer with the value 0, hence the leading pair 0, 0 when the first
    // cell holds something else. A count is one byte, so 300 cells become 255 and 45, with no
    // empty run between them.
    const std::vector<Case> cases = {
        {"a first cell that is not 0 starts with the empty run", 2, 3,
         [](int y, int, GridCell& c) { c.info = y == 0 ? GRID_MARK : 0, c.feature = FEAT_FLOOR; },
         {0, 0, 3, GRID_MARK, 3, 0, /* terrain */ 0, 0, 6, 1, /* zeros */ 6, 0}},
        {"300 equal cells are two runs", 3, 100, [](int, int, GridCell& c) { c.feature = FEAT_GRANITE; },
         {255, 0, 45, 0, 0, 0, 255, 56, 45, 56, 255, 0, 45, 0}},
        {"an empty rectangle holds no runs", 0, 5, [](int, int, GridCell&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_dungeon();
        for (int y = 0; y < c.rows; ++y)
            for (int x = 0; x < c.columns; ++x) c.fill(y, x, grid_at(y, x));
        // The bounds are passed as bottom, top, right, left, and the first and third are
        // exclusive. The reader takes them in the same order.
        const std::vector<uint8_t> stored = write([&] { save_put_grid_layers(c.rows, 0, c.columns, 0); });
        EXPECT_EQ(plain_of(stored), c.plain);
        clear_dungeon();
        // The reader gets the bytes written out in the case, not the ones just stored, so writer
        // and reader are each held to the format and cannot agree on a shared mistake.
        open(c.plain);
        ASSERT_TRUE(read_grid_layers(c.rows, 0, c.columns, 0));
        EXPECT_EQ(savefile_bytes_left(), 0u);
        for (int y = 0; y < c.rows; ++y)
            for (int x = 0; x < c.columns; ++x) {
                GridCell expected{};
                c.fill(y, x, expected);
                EXPECT_EQ(grid_at(y, x).info, expected.info);
                EXPECT_EQ(grid_at(y, x).feature, expected.feature);
            }
    }
}

TEST_F(SavefileLevel, LayersComeBackWithoutThePlayBits) {
    // A part of the level away from its corner, of cells drawn at random in
    // small ranges so that runs form.
    const int top = 7, bottom = 40, left = 11, right = 150;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            GridCell& cell = grid_at(y, x);
            // Two cells in three or more get info 0, which gives long runs between the odd values.
            cell.info = static_cast<uint8_t>(rng() % 3 == 0 ? rng() : 0);
            cell.feature = static_cast<uint8_t>(rng() % 4 == 0 ? rng() % TERRAINS : 56);
        }
    // Set by hand after the random fill, so at least one cell surely carries both play bits
    // together with one bit that has to stay.
    grid_at(top, left).info = GRID_MONSTER_LIT | GRID_VIEW | GRID_MARK;
    std::vector<GridCell> written;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) written.push_back(grid_at(y, x));
    const std::vector<uint8_t> stored = write([&] { save_put_grid_layers(bottom, top, right, left); });
    clear_dungeon();
    open(plain_of(stored));
    // A top and left edge above 0 would show a reader that counts cells from the corner of the
    // grid instead of from the rectangle.
    ASSERT_TRUE(read_grid_layers(bottom, top, right, left));
    EXPECT_EQ(savefile_bytes_left(), 0u);
    size_t i = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x, ++i) {
            // GRID_MONSTER_LIT and GRID_VIEW do not survive a load. The other six bits of info
            // must come back.
            ASSERT_EQ(grid_at(y, x).info, written[i].info & ~(GRID_MONSTER_LIT | GRID_VIEW)) << y << ',' << x;
            ASSERT_EQ(grid_at(y, x).feature, written[i].feature);
        }
    EXPECT_EQ(grid_at(top, left).info, GRID_MARK);
    EXPECT_EQ(grid_at(top - 1, left).info, 0);  // nothing outside the rectangle
    EXPECT_EQ(grid_at(bottom, right).feature, 0);

    // A run past the end is cut, and the next layer starts after it.
    clear_dungeon();
    // Traced over 2 x 2 cells: 255 of 0x13 is cut to 4 and ends the info layer, 200 of terrain 1
    // is cut to 4, the pair 0, 7 adds nothing to the third layer, and 4, 0 fills it. The byte 0xAB
    // is left for the next reader.
    open({255, 0x13, 200, 1, 0, 7, 4, 0, 0xAB});  // an empty run is taken too
    ASSERT_TRUE(read_grid_layers(2, 0, 2, 0));
    EXPECT_EQ(grid_at(1, 1).info, 0x13);
    EXPECT_EQ(grid_at(1, 1).feature, 1);
    EXPECT_EQ(grid_at(2, 0).info, 0);
    EXPECT_EQ(read_savefile_byte(), 0xAB);
}

TEST_F(SavefileLevel, WildernessComesBackAsWritten) {
    for (int x = 0; x < MAP_SIDE; ++x)
        for (int y = 0; y < MAP_SIDE; ++y) {
            // A fifth of the cells get one of 64 sea terrains, which lie outside the kinds and
            // must still pass the terrain check.
            const uint16_t terrain = rng() % 5 == 0 ? uint16_t(WILD_SEA_FIRST + rng() % 64) : uint16_t(rng() % WILD_KINDS);
            // Town 1 stands on the cells (0..7, 0..7), town 2 on (8..15, 8..15).
            const uint8_t town = rng() % 2 != 0 ? 0 : x < 8 && y < 8 ? 1 : x >= 8 && y >= 8 ? 2 : 0;
            // In the order terrain, town, flags, danger and population level. The last three take
            // any byte, as the reader puts no limit on them.
            wild_map_rows[y][x] = {terrain, town, uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        }
    // Window and offsets must agree or the block is refused: 5 blocks of 16 cells start at 80 and
    // 7 at 112, and each side is 144 cells long, ending at 224 and 256.
    wild_block_cache.y_offset = 5, wild_block_cache.x_offset = 7;
    surface_min_y = 80, surface_max_y = 224, surface_min_x = 112, surface_max_x = 256;
    wild_block_spare = 0x5C;
    wild_seed = 0x0BADCAFE;
    std::vector<WildernessCell> cells;
    for (int y = 0; y < MAP_SIDE; ++y) cells.insert(cells.end(), wild_map_rows[y], wild_map_rows[y] + MAP_SIDE);
    const std::vector<uint8_t> stored = write(save_put_wilderness);
    // Four bounds of two bytes, then two offsets and the spare byte, then the seed of four, then
    // six bytes for each cell: 8 + 3 + 4 + 1536 = 1551.
    EXPECT_EQ(stored.size(), 8u + 3 + 4 + 6 * MAP_SIDE * MAP_SIDE);

    for (int y = 0; y < MAP_SIDE; ++y)
        for (int x = 0; x < MAP_SIDE; ++x) wild_map_rows[y][x] = WildernessCell{};
    surface_min_y = surface_max_y = surface_min_x = surface_max_x = 0;
    wild_block_cache.y_offset = wild_block_cache.x_offset = 0;
    wild_block_spare = 0, wild_seed = 0;
    // Puts the first and last block pointers out of order. The check after the load then shows
    // that reading points slot b at block b of the pool again.
    std::swap(wild_block_cache.blocks[0], wild_block_cache.blocks[80]);
    // Depth 0 is the surface, where the reader insists on a full window.
    player->depth = 0;
    open(plain_of(stored));
    ASSERT_TRUE(read_wilderness());
    EXPECT_EQ(savefile_bytes_left(), 0u);
    size_t i = 0;
    for (int y = 0; y < MAP_SIDE; ++y)
        for (int x = 0; x < MAP_SIDE; ++x, ++i) {
            const WildernessCell& cell = wild_map_rows[y][x];
            ASSERT_EQ(std::tie(cell.terrain, cell.town, cell.flags, cell.danger, cell.population_level),
                      std::tie(cells[i].terrain, cells[i].town, cells[i].flags, cells[i].danger,
                               cells[i].population_level));
        }
    EXPECT_EQ(std::make_tuple(surface_min_y, surface_max_y, surface_min_x, surface_max_x),
              std::make_tuple(uint16_t{80}, uint16_t{224}, uint16_t{112}, uint16_t{256}));
    EXPECT_EQ(std::make_tuple(wild_block_cache.y_offset, wild_block_cache.x_offset, wild_block_spare, wild_seed),
              std::make_tuple(uint8_t{5}, uint8_t{7}, uint8_t{0x5C}, 0x0BADCAFEu));
    for (int b = 0; b < WINDOW_BLOCK_COUNT; ++b) EXPECT_EQ(wild_block_cache.blocks[b], &wild_block_pool[b]);
    // Writing what was read gives the same bytes, so the member-by-member checks above missed
    // nothing that is stored.
    EXPECT_EQ(write(save_put_wilderness), stored);
}

// Layers and wilderness cells as older files stored them, read with the
// file's version and revision set.
class SavefileOlderLevel : public SavefileLevel {
protected:
    // The version and revision go back first, then the base fixture is taken down.
    void TearDown() override {
        savefile_version = saved_version;
        savefile_revision = saved_revision;
        SavefileLevel::TearDown();
    }
    // The readers choose the layout by these two globals, so a test must set them together with
    // the bytes they describe.
    static void open_as(const std::vector<uint8_t>& plain, SavefileVersion version, uint32_t revision) {
        open(plain);
        savefile_version = version;
        savefile_revision = revision;
    }
    // Taken when the fixture is constructed, before a test body can change the globals.
    SavefileVersion saved_version = savefile_version;
    uint32_t saved_revision = savefile_revision;
};

// Up to revision 16 the reader renumbers terrain as it loads, here 2 to 1 and 33 to 32 while 48
// stays, and from 17 on it takes the stored number. When a file has the fourth layer, reading it
// also sets field_head to 0 in the cells it covers.
TEST_F(SavefileOlderLevel, OlderLayersRenumberTheTerrainAndClearTheFieldLists) {
    // Two rows of three: plain info, the features 2, 2, 33, 33, 48, 48, zeros,
    // and (where the file has it) the fourth layer of one run.
    const std::vector<uint8_t> info = {6, 0}, terrain = {2, 2, 2, 33, 2, 48}, zeros = {6, 0}, fourth = {6, 0x34, 0x12};
    // Lines the layers up in the order a file stores them.
    const auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    struct Case {
        const char* what;
        SavefileVersion version;
        uint32_t revision;
        std::vector<uint8_t> plain;
        std::vector<uint8_t> features;
        // Tells whether the marker put in field_head must be gone after the read.
        bool fields_cleared;
    };
    // The cases sit on both sides of each border: revision 14 has four layers and 15 has three,
    // 2.1.2 has two and 2.1.3 has four. Values of the fourth layer take two bytes, so its runs are
    // three bytes long: 6, 0x34, 0x12 is six cells of 0x1234.
    const Case cases[] = {
        {"renumbered, revision 16", {3, 1, 0}, 16, join({info, terrain, zeros}), {1, 1, 32, 32, 48, 48}, false},
        {"as stored, revision 17", {3, 1, 0}, 17, join({info, terrain, zeros}), {2, 2, 33, 33, 48, 48}, false},
        {"a fourth layer, revision 14", {3, 1, 0}, 14, join({info, terrain, zeros, fourth}), {1, 1, 32, 32, 48, 48}, true},
        {"three layers, revision 15", {3, 1, 0}, 15, join({info, terrain, zeros}), {1, 1, 32, 32, 48, 48}, false},
        {"two layers before 2.1.3", {2, 1, 2}, 0, join({info, terrain}), {1, 1, 32, 32, 48, 48}, false},
        {"four layers in 2.1.3", {2, 1, 3}, 0, join({info, terrain, zeros, {2, 0, 0, 4, 1, 0}}), {1, 1, 32, 32, 48, 48}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_dungeon();
        // The 5 is only a marker. A reader that leaves the field lists alone must leave it in
        // place.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) grid_at(y, x).field_head = 5;
        open_as(c.plain, c.version, c.revision);
        ASSERT_TRUE(read_grid_layers(2, 0, 3, 0)) << note();
        // Reading the wrong number of layers would leave bytes over or run out of them, even where
        // the features happen to match.
        EXPECT_EQ(savefile_bytes_left(), 0u);
        std::vector<uint8_t> features;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                features.push_back(grid_at(y, x).feature);
                EXPECT_EQ(grid_at(y, x).field_head, c.fields_cleared ? 0 : 5);
            }
        EXPECT_EQ(features, c.features);
    }
    // The fourth layer of nothing but empty runs ends with the file.
    clear_dungeon();
    // Seven zero bytes make two whole runs of count 0 and the start of a third. The reader must go
    // on past empty runs and then stop for lack of bytes, not loop.
    open_as(join({info, terrain, zeros, {0, 0, 0, 0, 0, 0, 0}}), {3, 1, 0}, 14);
    EXPECT_FALSE(read_grid_layers(2, 0, 3, 0));
    EXPECT_EQ(note(), "Savefile ends too early!");
}

// A cell takes six bytes in both layouts: 2 + 2 + 1 + 1 in revision 7 and 2 + 1 + 1 + 1 + 1 in
// revision 8. Taking one for the other would still use up the file exactly, so only the values of
// the marked cell tell them apart.
TEST_F(SavefileOlderLevel, CellsOfRevision7HoldAWideTownAndNoPopulation) {
    for (uint32_t revision : {7u, 8u}) {
        SCOPED_TRACE(revision);
        // In the dungeon an empty window is accepted, so the zero bounds written below do not stop
        // the read.
        player->depth = 3;
        open_as(plain_of(write([revision] {
                    for (int k = 0; k < 4; ++k) save_put_u16(0);  // no window yet
                    // The two offsets and the spare byte, then the seed, as in the present layout.
                    save_put_u8(0), save_put_u8(0), save_put_u8(0), save_put_u32(77);
                    // Cells are stored column by column, with y running fastest. The marked cell
                    // at x 2 and y 3 therefore comes back in row 3, column 2.
                    for (int x = 0; x < MAP_SIDE; ++x)
                        for (int y = 0; y < MAP_SIDE; ++y) {
                            const bool marked = x == 2 && y == 3;
                            save_put_u16(marked ? 5 : 0);
                            if (revision <= 7) {
                                // Town 0x0301 has to come back as 1, a town whose plan covers this
                                // cell.
                                save_put_u16(marked ? 0x0301 : 0);  // the high byte is dropped
                            } else {
                                save_put_u8(marked ? 1 : 0);
                            }
                            save_put_u8(marked ? WILD_WATER : 0), save_put_u8(marked ? 9 : 0);
                            if (revision > 7) save_put_u8(marked ? 4 : 0);
                        }
                })),
                {3, 1, 0}, revision);
        ASSERT_TRUE(read_wilderness()) << note();
        EXPECT_EQ(savefile_bytes_left(), 0u);
        const WildernessCell& cell = wild_map_rows[3][2];
        EXPECT_EQ(std::make_tuple(cell.terrain, cell.town, cell.flags, cell.danger, cell.population_level),
                  std::make_tuple(uint16_t{5}, uint8_t{1}, WILD_WATER, uint8_t{9}, static_cast<uint8_t>(revision > 7 ? 4 : 0)));
    }
}

// Each reader must return false and leave a note that names the bad value. The cases vary one
// thing at a time from a sound block, so the note shows which check fired.
TEST_F(SavefileLevel, DamagedBlocksFailWithTheirNote) {
    // The wilderness block of a map of plain cells with the window at its
    // corner, then changed.
    const auto wilderness = [](const std::function<void()>& change) {
        for (int y = 0; y < MAP_SIDE; ++y)
            for (int x = 0; x < MAP_SIDE; ++x) wild_map_rows[y][x] = WildernessCell{1, 0, 0, 0, 0};
        // With both offsets 0 the sound window runs from 0 to 144 on each axis. The changes below
        // are departures from that.
        wild_block_cache.y_offset = wild_block_cache.x_offset = 0;
        surface_min_y = surface_min_x = 0;
        surface_max_y = surface_max_x = 144;
        // Runs last, over a map reset in full, so nothing of one case carries over into the next.
        change();
        return plain_of(write(save_put_wilderness));
    };
    struct Case {
        std::vector<uint8_t> plain;
        int depth;
        std::function<bool()> read;
        std::string note;
    };
    // A rectangle of four cells, small enough for its runs to be written by hand.
    const auto layers = [] { return read_grid_layers(2, 0, 2, 0); };
    // The number in a window note is the upper bound's row: 0 where only the right side is wrong,
    // 16 where the top was moved. The second case fails at depth 3 because the window there is
    // neither empty nor well formed.
    const std::vector<Case> cases = {
        {wilderness([] { surface_max_x = 160; }), 0, read_wilderness, "Invalid surface window (0)!"},
        {wilderness([] { surface_min_y = 16; }), 3, read_wilderness, "Invalid surface window (16)!"},
        {wilderness([] { surface_max_y = surface_max_x = 0; }), 0, read_wilderness, "Invalid surface window (0)!"},
        {wilderness([] {
             // The window moves along with the offset (8 x 16 = 128, and 128 + 144 = 272), so it
             // passes its own check. Only the offset is out of range, as 8 + 9 blocks exceed the
             // map's 16.
             wild_block_cache.y_offset = 8;
             surface_min_y = 128, surface_max_y = 272;
         }),
         0, read_wilderness, "Invalid block cache offset (8)!"},
        {wilderness([] { wild_map_rows[3][2].terrain = WILD_KINDS; }), 0, read_wilderness,
         "Invalid wilderness terrain (20)!"},
        {wilderness([] { wild_map_rows[15][15].town = 3; }), 0, read_wilderness, "Invalid wilderness town (3)!"},
        // A town's cell outside its plan, which the block builder would copy.
        {wilderness([] { wild_map_rows[12][2].town = 1; }), 0, read_wilderness, "Invalid wilderness town (1)!"},
        {{4, 0, 4, TERRAINS}, 1, layers, "Invalid terrain (100)!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // The reader looks at the depth to decide whether an empty window is allowed, so it is set
        // before each read.
        player->depth = static_cast<int16_t>(c.depth);
        open(c.plain);
        // Empties the note first, so the text compared below can only come from this read.
        clear_note();
        EXPECT_FALSE(c.read());
        EXPECT_EQ(note(), c.note);
    }

    // A town off the map and a kind without a generator, as the records read
    // before the map have them.
    const auto refused = [&](const std::function<void()>& damage, const std::function<void()>& mend,
                             const std::function<void()>& change, const std::string& text) {
        SCOPED_TRACE(text);
        // The bytes are written while the records are still sound, and damage() changes only what
        // the reader meets. mend() puts the shared table right again for the blocks that follow.
        const std::vector<uint8_t> plain = wilderness(change);
        damage();
        player->depth = 0;
        open(plain);
        clear_note();
        EXPECT_FALSE(read_wilderness());
        EXPECT_EQ(note(), text);
        mend();
    };
    // A plan 8 cells wide from column 9 would end at 17 on a map of 16. The note gives the number
    // of the town, not the position.
    refused([] { towns[2].x = 9; }, [] { towns[2].x = 8; }, [] {}, "Invalid town position (2)!");
    // Kind 5 loses its generator and one cell is made to use it.
    refused([] { wild_gen_records[5].generator = 0; }, [] { wild_gen_records[5].generator = WILD_GEN_PLASMA; },
            [] { wild_map_rows[3][2].terrain = 5; }, "Invalid wilderness terrain (5)!");

    // In the dungeon an empty window stands for one never visited.
    player->depth = 4;
    open(wilderness([] { surface_min_y = surface_max_y = surface_min_x = surface_max_x = 0; }));
    EXPECT_TRUE(read_wilderness());

    // Every cut fails, none hangs.
    const std::vector<uint8_t> whole = wilderness([] {});
    // Steps of 5 against cells of 6 bytes let the cut fall at each of the six places within a cell
    // in turn.
    for (size_t length = 0; length < whole.size(); length += 5) {
        player->depth = 0;
        open({whole.begin(), whole.begin() + long(length)});
        clear_note();
        EXPECT_FALSE(read_wilderness()) << length;
        EXPECT_EQ(note(), "Savefile ends too early!") << length;
    }
    // Info 1, 1, 3, 3, then four walls, then four zeros. Each shorter length has to fail, and the
    // full eight bytes must pass.
    const std::vector<uint8_t> runs = {2, 1, 2, 3, 4, 56, 4, 0};
    for (size_t length = 0; length < runs.size(); ++length) {
        open({runs.begin(), runs.begin() + long(length)});
        EXPECT_FALSE(read_grid_layers(2, 0, 2, 0)) << length;
    }
    open(runs);
    EXPECT_TRUE(read_grid_layers(2, 0, 2, 0));
}

// A dungeon level with piles, carriers and field chains, and the lists of
// small capacity it lives in.
class SavefileDungeon : public SavefileLevel {
protected:
    // The kinds are parsed before the lists are filled, as objects, monsters and fields are made
    // from them.
    void SetUp() override {
        SavefileLevel::SetUp();
        ASSERT_EQ(parse_record_text(item_kinds, parse_item_kind_text_file, 8, fixture("k_info.txt")).code, 0);
        ASSERT_EQ(parse_record_text(monster_races, parse_monster_race_text_file, 5, fixture("r_info.txt")).code, 0);
        saved_limits = array_limits;
        array_limits = {};
        load_array_limits();
        load_field_kinds();
        // Clearing and reloading the limits overwrote the count SmallWilderness had set, so it is
        // set again. Without it the map's terrain check would not match WILD_KINDS.
        array_limits.wild_kind_count = WILD_KINDS;
        allocate_item_list(OBJECTS);
        allocate_monster_list(MONSTERS);
        allocate_field_list(FIELDS);
        saved_level = {level_min_y, level_max_y, level_min_x, level_max_x, level_ready, base_level};
        saved_play = {breeder_count, panel_row_min, panel_col_min, item_theme, loaded_traps_detected};
        surface_min_y = surface_max_y = surface_min_x = surface_max_x = 0;
        wild_block_cache.y_offset = wild_block_cache.x_offset = 0;
    }
    void TearDown() override {
        // The lists are emptied while the kind tables still exist, and only then are the tables
        // released.
        wipe_item_list();
        wipe_monster_list();
        field_wipe_all();
        allocate_field_kinds(0);
        allocate_field_list(0);
        item_kinds.release();
        monster_races.release();
        // Must come before the base TearDown(). The saved limits hold WILD_KINDS from
        // SmallWilderness, which puts the process's own count back afterwards; the other order
        // would leave 20 behind.
        array_limits = saved_limits;
        std::tie(level_min_y, level_max_y, level_min_x, level_max_x, level_ready, base_level) = saved_level;
        std::tie(breeder_count, panel_row_min, panel_col_min, item_theme, loaded_traps_detected) = saved_play;
        player->y = player->x = 0;
        player->traps_detected = 0;
        SavefileLevel::TearDown();
    }
    // Returns the whole text of a record fixture, or an empty string when it cannot be opened.
    static std::string fixture(const char* name) {
        std::ifstream in(std::string(DREMOOR_SOURCE_DIR "/tests/fixtures/records/") + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A level of 30 x 60 on depth 5 with the player at (10, 20).
    void build_level() {
        player->depth = 5;
        base_level = 7;
        // The upper bounds are exclusive, so rows run from 0 to 29 and columns from 0 to 59.
        set_bounds(0, 30, 0, 60);
        player->y = 10, player->x = 20;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) {
                GridCell& cell = grid_at(y, x);
                cell.feature = (y == 0 || x == 0 || y == 29 || x == 59) ? 56 : 1;
                // About half of the cells carry only GRID_VIEW, which a load drops, so the round
                // trip also covers cells that come back with no info at all.
                cell.info = static_cast<uint8_t>(rng() % 2 ? GRID_MARK | GRID_GLOW : GRID_VIEW);
            }
        // A pile of three and one of two.
        for (int i = 0; i < 5; ++i) place_object(i < 3 ? 5 : 6, i < 3 ? 5 : 25, 0);
        // The three take slots 1, 2 and 3 and stand at rows 13, 14 and 15 of column 30. With the
        // unused entry 0 this makes 4 monster entries, the count in the notes below.
        for (int race : {1, 2, 4}) {
            const int16_t slot = take_monster_slot();
            MonsterRecord& m = monster_list[slot];
            m.race = int16_t(race), m.y = int16_t(12 + slot), m.x = 30, m.hp = m.max_hp = int16_t(10 * slot);
            m.speed = 110, m.status = uint32_t(rng());
            grid_at(m.y, m.x).monster = slot;
            ++monster_races.records[race].now_alive;
        }
        // Monster 2 carries two objects.
        for (int i = 0; i < 2; ++i) {
            // Objects 6 and 7. Each is put at the head of the chain, so the monster's list reads
            // 7, 6.
            const int16_t slot = place_object(0, 0, 2);
            MonsterRecord& carrier = monster_list[2];
            item_list[slot].next_item = carrier.carried;
            carrier.carried = slot;
        }
        // Two fields on one grid give a chain whose order the load has to keep. They take slots 1
        // and 2, and the jam below takes slot 3.
        for (int kind : {FIELD_KIND_CORPSE, FIELD_KIND_LOCK}) {
            FieldRecord field;
            field_init_from_kind(field, kind);
            field.y = 5, field.x = 5;
            field_insert_sorted(field, &grid_at(5, 5).field_head);
        }
        FieldRecord lock;
        field_init_from_kind(lock, FIELD_KIND_JAM);
        lock.y = 7, lock.x = 9;
        field_insert_sorted(lock, &grid_at(7, 9).field_head);
        player->traps_detected = 1;
        level_ready = 1;
    }
    // Takes a slot and fills it, and links the object to its grid only when it lies on the floor.
    // A caller that names a carrier must link it to the monster itself.
    int16_t place_object(int y, int x, int carrier) {
        const int16_t slot = take_item_slot();
        Item& item = item_list[slot];
        // Odd slots become kind 2 and even ones kind 1.
        init_item_from_kind(item, 1 + slot % 2);
        item.y = int16_t(y), item.x = int16_t(x), item.held_by = int16_t(carrier);
        // The number differs for each slot, so comparing numbers after a load shows whether each
        // object came back in its own entry.
        item.number = uint8_t(1 + slot);
        if (carrier == 0) {
            item.next_item = grid_at(y, x).object_head;
            grid_at(y, x).object_head = slot;
        }
        return slot;
    }
    static void set_bounds(int min_y, int max_y, int min_x, int max_x) {
        level_min_y = int16_t(min_y), level_max_y = int16_t(max_y);
        level_min_x = int16_t(min_x), level_max_x = int16_t(max_x);
    }
    // The level empty again, as a load finds it.
    void wipe_level() {
        wipe_item_list();
        wipe_monster_list();
        field_wipe_all();
        clear_dungeon();
        // The load counts each monster up from whatever it finds here. Counts left over from the
        // first level would be added to the new ones.
        for (size_t r = 0; r < monster_races.count; ++r) monster_races.records[r].now_alive = 0;
        player->y = player->x = 0;
        player->traps_detected = 0;
        level_ready = 0;
    }

    // Room for more than build_level() uses (8, 4 and 4 entries with the unused first ones), so
    // that the cases can add records or shrink a list on purpose.
    static constexpr int OBJECTS = 20, MONSTERS = 8, FIELDS = 10;
    ArrayLimits saved_limits{};
    std::tuple<int16_t, int16_t, int16_t, int16_t, uint8_t, int16_t> saved_level;
    std::tuple<int16_t, int16_t, int16_t, std::array<uint8_t, 4>, uint8_t> saved_play;
};

// Follows links until index 0, which ends a chain. The limit of 50 turns a chain that loops into a
// failed comparison instead of a hang.
std::vector<int> chain(int16_t first, const std::function<int16_t(int16_t)>& next) {
    std::vector<int> indexes;
    for (int16_t i = first; i != 0 && indexes.size() < 50; i = next(i)) indexes.push_back(i);
    return indexes;
}

// Indexes are compared as well as contents. Piles, carriers and cells refer to records by slot, so
// the load must put each record where it was.
TEST_F(SavefileDungeon, LevelComesBackWithItsPilesCarriersAndFields) {
    build_level();
    loaded_traps_detected = 1;
    // Copies are taken before the write, since the wipe that follows empties the grid and the
    // lists.
    std::vector<GridCell> cells;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) cells.push_back(grid_at(y, x));
    std::vector<Item> items(item_list, item_list + item_high_water);
    std::vector<MonsterRecord> monsters(monster_list, monster_list + monster_top);
    const std::vector<int> fields_at_5 = chain(grid_at(5, 5).field_head, [](int16_t i) { return field_list[i].next; });
    const std::vector<uint8_t> stored = write(save_put_level);
    EXPECT_EQ(player->traps_detected, 1);  // saving keeps what was detected

    wipe_level();
    open(plain_of(stored));
    ASSERT_EQ(read_dungeon(), 0);
    EXPECT_EQ(savefile_bytes_left(), 0u);
    EXPECT_EQ(std::make_tuple(player->depth, base_level, player->y, player->x, level_max_y, level_max_x),
              std::make_tuple(int16_t{5}, int16_t{7}, int16_t{10}, int16_t{20}, int16_t{30}, int16_t{60}));
    EXPECT_EQ(level_ready, 1);
    EXPECT_EQ(player->traps_detected, 1);
    // Each count includes the unused entry 0: seven objects give 8, and three monsters or three
    // fields give 4.
    EXPECT_EQ(std::make_tuple(item_high_water, monster_top, field_high_water),
              std::make_tuple(int16_t(items.size()), int16_t(monsters.size()), int16_t{4}));
    size_t i = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x, ++i) {
            const GridCell& cell = grid_at(y, x);
            ASSERT_EQ(cell.info, cells[i].info & ~(GRID_MONSTER_LIT | GRID_VIEW));
            ASSERT_EQ(cell.feature, cells[i].feature);
            ASSERT_EQ(cell.monster, cells[i].monster);
        }
    const auto next_item = [](int16_t i) { return item_list[i].next_item; };
    // A load need not keep the order within a floor pile, so the indexes are sorted first. The
    // order of carried objects and of fields is checked as it stands.
    auto pile = chain(grid_at(5, 5).object_head, next_item);
    std::sort(pile.begin(), pile.end());
    EXPECT_EQ(pile, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(chain(monster_list[2].carried, next_item), (std::vector<int>{7, 6}));  // highest first
    EXPECT_EQ(chain(grid_at(5, 5).field_head, [](int16_t i) { return field_list[i].next; }), fields_at_5);
    EXPECT_EQ(field_list[grid_at(7, 9).field_head].kind, FIELD_KIND_JAM);
    for (size_t m = 1; m < monsters.size(); ++m) {
        EXPECT_EQ(monster_list[m].race, monsters[m].race);
        EXPECT_EQ(monster_list[m].y, monsters[m].y);
        EXPECT_EQ(monster_list[m].status, monsters[m].status);
    }
    for (size_t k = 1; k < items.size(); ++k) EXPECT_EQ(item_list[k].number, items[k].number);
    // Race 1 has a single monster. A 2 would mean it was counted twice, or counted on top of an
    // old value.
    EXPECT_EQ(monster_races.records[1].now_alive, 1);

    // Once the play bits are gone, a level written, read and written again
    // gives the same bytes.
    const std::vector<uint8_t> again = write(save_put_level);
    wipe_level();
    open(plain_of(again));
    ASSERT_EQ(read_dungeon(), 0);
    EXPECT_EQ(write(save_put_level), again);
}

// The corner alone is stored; what the map is drawn through follows from it
// at the load, whatever the game showed before (the arrival keeps a corner
// that already holds the player, and so would draw the loaded map through
// the offsets of the start-up: one row off).
TEST_F(SavefileDungeon, ThePanelCornerBringsItsBoundsAndOffsets) {
    const auto panel = [] {
        return std::make_tuple(panel_row_min, panel_col_min, panel_row_max, panel_col_max, panel_row_offset,
                               panel_col_offset);
    };
    // TearDown() gives back the corner alone, so the test keeps the bounds and offsets itself and
    // restores them at its end.
    const auto before = panel();
    build_level();
    panel_row_min = 4, panel_col_min = 10;
    update_panel_bounds();
    const auto shown = panel();
    const std::vector<uint8_t> stored = write(save_put_level);
    wipe_level();
    // All six values are cleared, so the bounds and offsets compared below can only have been
    // worked out during the load.
    panel_row_min = panel_col_min = panel_row_max = panel_col_max = panel_row_offset = panel_col_offset = 0;
    open(plain_of(stored));
    ASSERT_EQ(read_dungeon(), 0);
    EXPECT_EQ(panel(), shown);
    std::tie(panel_row_min, panel_col_min, panel_row_max, panel_col_max, panel_row_offset, panel_col_offset) = before;
}

TEST_F(SavefileDungeon, SurfaceHoldsOnlyTheWindow) {
    player->depth = 0;
    wild_block_cache.y_offset = 2, wild_block_cache.x_offset = 3;
    // Blocks 2 and 3 start at 32 and 48, and the window ends 144 cells further on.
    surface_min_y = 32, surface_max_y = 176, surface_min_x = 48, surface_max_x = 192;
    // Comes before the first cell is touched: these rows go up to 175, beyond what the dungeon
    // grid holds, so grid_at must already reach the surface.
    switch_level_bounds(0);
    // A wall on every third diagonal breaks the terrain into runs of one or two cells, about 13800
    // of them. That layer takes some 27600 bytes, well inside the limit checked at the end.
    for (int y = surface_min_y; y < surface_max_y; ++y)
        for (int x = surface_min_x; x < surface_max_x; ++x) grid_at(y, x).feature = uint8_t((y + x) % 3 ? 1 : 56);
    player->y = 100, player->x = 100;
    const std::vector<uint8_t> stored = write(save_put_level);
    // Erases the window so that a match afterwards must come from the file.
    for (int y = surface_min_y; y < surface_max_y; ++y)
        for (int x = surface_min_x; x < surface_max_x; ++x) grid_at(y, x).feature = FEAT_NONE;
    open(plain_of(stored));
    ASSERT_EQ(read_dungeon(), 0);
    EXPECT_EQ(savefile_bytes_left(), 0u);
    EXPECT_EQ(grid_at(33, 50).feature, (33 + 50) % 3 ? 1 : 56);
    EXPECT_EQ(level_min_y, 32);
    EXPECT_EQ(level_max_x, 192);
    // Header, map, and three layers of 144 x 144 cells, each far under one
    // dungeon's worth of runs.
    EXPECT_LT(stored.size(), 18u + 15 + 6 * MAP_SIDE * MAP_SIDE + 3 * 2 * 144 * 144 / 2 + 6);
    switch_level_bounds(1);
}

TEST_F(SavefileDungeon, DamagedLevelsFailWithTheirNote) {
    // The header's fields, patched in a sound level's bytes.
    struct HeaderCase {
        // Index of a two-byte header field, so field 5 starts at byte 10.
        size_t field;  // depth, base, breeders, row, column, height, width, ...
        int16_t value;
        std::string note;
    };
    // The bad player positions sit just outside the 30 x 60 level: row 30 and column 60 are its
    // exclusive ends, and -1 lies before its start.
    const std::vector<HeaderCase> header_cases = {
        {0, 128, "Invalid depth (128)!"},         {0, -1, "Invalid depth (-1)!"},
        {5, 0, "Invalid level height (0)!"},      {5, 67, "Invalid level height (67)!"},
        {6, 199, "Invalid level width (199)!"},   {3, 30, "Invalid player row (30)!"},
        {4, -1, "Invalid player column (-1)!"},   {4, 60, "Invalid player column (60)!"},
    };
    build_level();
    const std::vector<uint8_t> sound = plain_of(write(save_put_level));
    for (const HeaderCase& c : header_cases) {
        SCOPED_TRACE(c.note);
        std::vector<uint8_t> damaged = sound;
        // Low byte first. The cast to unsigned keeps the shift well behaved for negative values:
        // -1 becomes FF FF, and 199 becomes C7 00.
        damaged[2 * c.field] = uint8_t(c.value), damaged[2 * c.field + 1] = uint8_t(uint16_t(c.value) >> 8);
        wipe_level();
        open(damaged);
        clear_note();
        EXPECT_EQ(read_dungeon(), LEVEL_DAMAGED);
        EXPECT_EQ(note(), c.note);
    }

    // The surface: the player must stand inside the window.
    wipe_level();
    player->depth = 0;
    wild_block_cache.y_offset = wild_block_cache.x_offset = 1;
    surface_min_y = surface_min_x = 16;
    surface_max_y = surface_max_x = 160;
    // Column 20 is inside the window of 16 to 160 and row 200 is not, so the note gives the row.
    player->y = 200, player->x = 20;
    switch_level_bounds(0);
    open(plain_of(write(save_put_level)));
    clear_note();
    EXPECT_EQ(read_dungeon(), LEVEL_DAMAGED);
    EXPECT_EQ(note(), "Invalid player position (200)!");
    switch_level_bounds(1);
    surface_min_y = surface_max_y = surface_min_x = surface_max_x = 0;

    // The lists.
    const auto put_monster = [](int y, int x) {
        const int16_t slot = take_monster_slot();
        monster_list[slot] = MonsterRecord{};
        monster_list[slot].race = 1, monster_list[slot].max_hp = 3;
        monster_list[slot].y = int16_t(y), monster_list[slot].x = int16_t(x);
    };
    struct ListCase {
        std::function<void()> damage;
        // Runs after the level is wiped, so a smaller list, a taken slot or a raised count is what
        // the read meets.
        std::function<void()> before_read;
        int code;
        std::string note;
    };
    // Monster notes name the column, object and field notes the row. The clashes are with monster
    // 1 at (13, 30) and with the player at (10, 20). For the race count, two monsters of race 1
    // bring 254 to 256, which fails, and 253 to 255, which passes.
    const std::vector<ListCase> list_cases = {
        {[&] { put_monster(13, 30); }, [] {}, LEVEL_DAMAGED, "Invalid monster grid (30)!"},
        {[&] { put_monster(10, 20); }, [] {}, LEVEL_DAMAGED, "Invalid monster grid (20)!"},
        // A race counts at most 255 of its monsters on the level.
        {[&] { put_monster(20, 40); }, [] { monster_races.records[1].now_alive = 254; }, LEVEL_DAMAGED,
         "Invalid monsters of a race (256)!"},
        {[&] { put_monster(20, 40); }, [] { monster_races.records[1].now_alive = 253; }, 0, ""},
        // Objects on the floor and fields lie inside the level; a carried
        // object's position is not used.
        {[] { item_list[1].y = 30; }, [] {}, LEVEL_DAMAGED, "Invalid object position (30)!"},
        {[] { item_list[4].x = 60; }, [] {}, LEVEL_DAMAGED, "Invalid object position (6)!"},
        {[] { item_list[6].y = 500; }, [] {}, 0, ""},
        {[] { field_list[1].y = -1; }, [] {}, LEVEL_DAMAGED, "Invalid field position (-1)!"},
        {[] { field_list[3].x = 60; }, [] {}, LEVEL_DAMAGED, "Invalid field position (7)!"},
        {[] {}, [] { allocate_item_list(7); }, LEVEL_TOO_MANY_OBJECTS, "Too many (8) object entries!"},
        {[] {}, [] { allocate_item_list(8); }, 0, ""},
        {[] {}, [] { allocate_monster_list(3); }, LEVEL_TOO_MANY_MONSTERS, "Too many (4) monster entries!"},
        {[] {}, [] { allocate_field_list(3); }, LEVEL_TOO_MANY_FIELDS, "Too many (4) field entries!"},
        {[] {}, [] { take_item_slot(); }, LEVEL_OBJECT_SLOT, "Object allocation error (1 <> 2)"},
        {[] {}, [] { take_monster_slot(); }, LEVEL_MONSTER_SLOT, "Monster allocation error (1 <> 2)"},
        // Two merging fields of one kind that claim one grid become one.
        {[] {
             // The runes go on two neighbouring grids, so they get slots 4 and 5 and are both
             // written. Moving the second in its record alone makes the reader put it on the first
             // one's grid, where it merges into slot 4 although 5 was expected.
             for (int x : {8, 9}) {
                 FieldRecord rune;
                 field_init_from_kind(rune, FIELD_KIND_CORPSE);
                 rune.info |= FIELD_INFO_MERGE;
                 rune.y = 8, rune.x = int16_t(x);
                 field_insert_sorted(rune, &grid_at(8, x).field_head);
             }
             field_list[5].x = 8;
         },
         [] {}, LEVEL_FIELD_SLOT, "Field allocation error (5 <> 4)"},
    };
    for (const ListCase& c : list_cases) {
        SCOPED_TRACE(c.note);
        // An earlier case may have shrunk a list, so the level is emptied and the lists get their
        // full size back before each build.
        wipe_level();
        allocate_item_list(OBJECTS);
        allocate_monster_list(MONSTERS);
        allocate_field_list(FIELDS);
        build_level();
        c.damage();
        const std::vector<uint8_t> stored = write(save_put_level);
        wipe_level();
        c.before_read();
        open(plain_of(stored));
        clear_note();
        EXPECT_EQ(read_dungeon(), c.code);
        EXPECT_EQ(note(), c.note);
    }

    // An object whose carrier was not read is dropped.
    wipe_level();
    allocate_item_list(OBJECTS);
    allocate_monster_list(MONSTERS);
    allocate_field_list(FIELDS);
    build_level();
    // Slot 7 is inside the list but no monster was read into it. Object 6 was linked to monster 2
    // when written, yet the load goes by held_by, so that monster keeps only object 7 and six of
    // the seven objects stay.
    item_list[6].held_by = 7;
    open(plain_of(write(save_put_level)));
    wipe_level();
    ASSERT_EQ(read_dungeon(), 0);
    EXPECT_EQ(item_list[6].kind, 0);
    EXPECT_EQ(item_live_count, 6);
    EXPECT_EQ(chain(monster_list[2].carried, [](int16_t i) { return item_list[i].next_item; }),
              (std::vector<int>{7}));

    // A level that fails after its objects leaves their carriers unchecked:
    // wiping the list afterwards stays inside the monster list.
    wipe_level();
    allocate_item_list(OBJECTS);
    allocate_monster_list(MONSTERS);
    allocate_field_list(FIELDS);
    build_level();
    // Carrier 12 lies beyond the list of 8. The object is read before the monsters, whose 4
    // entries then do not fit a list of 3, so the load stops with this number still in place.
    item_list[6].held_by = MONSTERS + 4;
    {
        const std::vector<uint8_t> stored = write(save_put_level);
        wipe_level();
        allocate_monster_list(3);
        open(plain_of(stored));
        clear_note();
        EXPECT_EQ(read_dungeon(), LEVEL_TOO_MANY_MONSTERS);
    }
    wipe_item_list();
    EXPECT_EQ(item_live_count, 0);
    EXPECT_EQ(item_list[6].kind, 0);
    allocate_monster_list(MONSTERS);

    // Every cut of a level fails, none hangs.
    wipe_level();
    allocate_item_list(OBJECTS);
    allocate_monster_list(MONSTERS);
    allocate_field_list(FIELDS);
    build_level();
    const std::vector<uint8_t> whole = plain_of(write(save_put_level));
    // The step grows with the length: each cut through the header's first bytes is tried, then
    // ever wider gaps over the long layers and lists.
    for (size_t length = 0; length < whole.size(); length += 1 + length / 8) {
        wipe_level();
        open({whole.begin(), whole.begin() + long(length)});
        EXPECT_NE(read_dungeon(), 0) << length;
    }
}

// Levels as generation makes them, traps, locks and monsters included, with
// objects put on them through the list: piles on free floor, one pile under a
// monster, and objects carried by every third monster.
class SavefileGeneratedLevel : public LevelGenFixture, protected BlockStream {
protected:
    void SetUp() override {
        LevelGenFixture::SetUp();
        // Room for the objects put on the level, whatever list another suite left.
        if (item_list_capacity < array_limits.object_list_size) {
            wipe_item_list();
            allocate_item_list(array_limits.object_list_size);
        }
        wilderness = std::make_unique<SmallWilderness>();
        saved_play = {base_level, breeder_count, panel_row_min, panel_col_min, item_theme, loaded_traps_detected,
                      level_ready};
        loaded_traps_detected = 0;
    }
    // Takes things down in the reverse of SetUp(): the lists, the dungeon bounds, the saved play
    // values, then the borrowed wilderness and the generator's fixture.
    void TearDown() override {
        field_wipe_all();
        wipe_item_list();
        wipe_monster_list();
        switch_level_bounds(1);
        std::tie(base_level, breeder_count, panel_row_min, panel_col_min, item_theme, loaded_traps_detected,
                 level_ready) = saved_play;
        wilderness.reset();
        LevelGenFixture::TearDown();
    }

    void put_objects() {
        // Kinds with tval 0 are gaps in the table and cannot be made into objects.
        std::vector<int> kinds;
        for (size_t k = 1; k < item_kinds.count; ++k)
            if (item_kinds.records[k].tval != 0) kinds.push_back(int(k));
        ASSERT_FALSE(kinds.empty());
        const auto make = [&](int y, int x, int carrier) {
            const int16_t slot = take_item_slot();
            // Slot 0 means the list is full. The assertion leaves make() only, and put_objects()
            // goes on with the next object.
            ASSERT_NE(slot, 0);
            Item& item = item_list[slot];
            init_item_from_kind(item, kinds[rng() % kinds.size()]);
            item.number = uint8_t(1 + rng() % 5);
            item.y = int16_t(y), item.x = int16_t(x), item.held_by = int16_t(carrier);
            // The object goes to the front of either the carrier's list or the grid's pile. The
            // same code serves both because only the head differs.
            int16_t& head = carrier ? monster_list[carrier].carried : grid_at(y, x).object_head;
            item.next_item = head;
            head = slot;
        };
        std::vector<std::pair<int, int>> free_floor;
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x) {
                const GridCell& cell = grid_at(y, x);
                // Grids with a monster, an object or the player are left out, so the pile under a
                // monster is made on purpose further down and not by chance.
                if (cell.feature == FEAT_FLOOR && cell.monster == 0 && cell.object_head == 0 &&
                    !(y == player->y && x == player->x))
                    free_floor.emplace_back(y, x);
            }
        std::shuffle(free_floor.begin(), free_floor.end(), rng);
        // Up to twelve grids get one to three objects each, fewer when the level has less free
        // floor.
        for (size_t i = 0; i < 12 && i < free_floor.size(); ++i)
            for (int n = 1 + int(rng() % 3); n > 0; --n) make(free_floor[i].first, free_floor[i].second, 0);
        bool pile_under_a_monster = false;
        for (int m = 1; m < monster_top; ++m) {
            const MonsterRecord& monster = monster_list[m];
            if (monster.race == 0) continue;
            if (!pile_under_a_monster) {
                make(monster.y, monster.x, 0);
                make(monster.y, monster.x, 0);
                pile_under_a_monster = true;
            }
            if (m % 3 == 0)
                for (int n = 0; n < 2; ++n) make(monster.y, monster.x, m);
        }
    }

    // What a load must give back, taken once the writer has closed the lists.
    struct Snapshot {
        std::tuple<int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t>
            header;
        std::tuple<int16_t, int16_t, int16_t, int16_t, int16_t, int16_t> counts;
        std::vector<std::string> cells;
        std::vector<Item> items;
        std::vector<MonsterRecord> monsters;
        // Sets, because the load rebuilds each chain with the highest index first, whatever order
        // it had when written.
        std::vector<std::set<int>> carried;
        std::vector<FieldRecord> fields;
        std::vector<int> alive;
    };
    // Index 0 ends the chain, and the limit of 1000 ends one that loops.
    static std::vector<int> chain_of(int16_t first, int16_t (*next)(int16_t)) {
        std::vector<int> indexes;
        for (int16_t i = first; i != 0 && indexes.size() < 1000; i = next(i)) indexes.push_back(i);
        return indexes;
    }
    static int16_t next_item(int16_t i) { return item_list[i].next_item; }
    static int16_t next_field(int16_t i) { return field_list[i].next; }
    // A cell as text: its info less the bits play works out again, terrain,
    // monster, pile as a set and field chain in order.
    static std::string cell_text(const GridCell& cell) {
        std::vector<int> pile = chain_of(cell.object_head, next_item);
        std::sort(pile.begin(), pile.end());
        std::string text = std::to_string(cell.info & ~(GRID_MONSTER_LIT | GRID_VIEW)) + ' ' +
                           std::to_string(cell.feature) + " m" + std::to_string(cell.monster) + " o";
        for (int i : pile) text += ' ' + std::to_string(i);
        text += " f";
        for (int i : chain_of(cell.field_head, next_field)) text += ' ' + std::to_string(i);
        return text;
    }
    // Copies the live globals, so it must run after the write, which may move records to other
    // slots, and again after the read.
    static Snapshot take_snapshot() {
        Snapshot s;
        s.header = {player->depth, base_level, breeder_count, player->y,    player->x,    level_min_y,
                    level_max_y,   level_min_x, level_max_x,  panel_row_min, panel_col_min};
        s.counts = {item_high_water, item_live_count, monster_top, monster_live_count, field_high_water,
                    field_live_count};
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x) s.cells.push_back(cell_text(grid_at(y, x)));
        s.items.assign(item_list, item_list + item_high_water);
        // The link depends on the order in which objects are attached at the load. It is cleared
        // for the byte comparison, and the chains themselves are checked through cells and
        // carried.
        for (Item& item : s.items) item.next_item = 0;
        s.monsters.assign(monster_list, monster_list + monster_top);
        for (int m = 0; m < monster_top; ++m) {
            const std::vector<int> carried = chain_of(monster_list[m].carried, next_item);
            s.carried.emplace_back(carried.begin(), carried.end());
        }
        s.fields.assign(field_list, field_list + field_high_water);
        for (size_t r = 0; r < monster_races.count; ++r) s.alive.push_back(monster_races.records[r].now_alive);
        return s;
    }
    // Must be called while the loaded level is still live: the order of carried objects is checked
    // in the global lists, not in the snapshot.
    static void expect_same_level(const Snapshot& was, const Snapshot& is) {
        EXPECT_EQ(is.header, was.header);
        EXPECT_EQ(is.counts, was.counts);
        ASSERT_EQ(is.cells.size(), was.cells.size());
        for (size_t i = 0; i < was.cells.size(); ++i) ASSERT_EQ(is.cells[i], was.cells[i]) << "cell " << i;
        // Objects must match in every byte. Monsters and fields are compared only in the members
        // listed, so a new stored member has to be added there to be checked.
        for (size_t i = 1; i < was.items.size(); ++i)
            ASSERT_EQ(std::memcmp(&is.items[i], &was.items[i], sizeof(Item)), 0) << "object " << i;
        for (size_t m = 1; m < was.monsters.size(); ++m) {
            const auto stored = [](const MonsterRecord& r) {
                return std::tie(r.race, r.y, r.x, r.hp, r.max_hp, r.sleep, r.speed, r.energy, r.stun, r.confusion,
                                r.fear, r.invulnerability, r.status);
            };
            ASSERT_EQ(stored(is.monsters[m]), stored(was.monsters[m])) << "monster " << m;
            EXPECT_EQ(is.monsters[m].visible, 0) << "a loaded monster starts unseen";
            ASSERT_EQ(is.carried[m], was.carried[m]) << "carried by " << m;
            const std::vector<int> order = chain_of(monster_list[m].carried, next_item);
            // Read backwards the chain has to rise, which means it falls from its head on.
            EXPECT_TRUE(std::is_sorted(order.rbegin(), order.rend())) << "highest first, monster " << m;
        }
        for (size_t f = 1; f < was.fields.size(); ++f) {
            const auto stored = [](const FieldRecord& r) {
                return std::tie(r.kind, r.y, r.x, r.info, r.counter, r.data, r.priority, r.actions, r.colour,
                                r.symbol);
            };
            ASSERT_EQ(stored(is.fields[f]), stored(was.fields[f])) << "field " << f;
        }
        EXPECT_EQ(is.alive, was.alive) << "each race counts its monsters again";
    }
    // Everything a load starts without.
    static void wipe_level() {
        field_wipe_all();
        wipe_item_list();
        wipe_monster_list();
        // The expected counts are those of the written level, so the load must start counting from
        // 0.
        for (size_t r = 0; r < monster_races.count; ++r) monster_races.records[r].now_alive = 0;
        clear_dungeon();
        // clear_dungeon() does not reach the surface, whose cells lie in these blocks. Without
        // this a surface test could pass on cells left from before the load.
        for (WildernessBlock& block : wild_block_pool)
            for (GridCell* row : block.rows) std::fill(row, row + BLOCK_SIZE, GridCell{});
        player->y = player->x = player->depth = 0;
        base_level = breeder_count = panel_row_min = panel_col_min = 0;
        level_min_y = level_max_y = level_min_x = level_max_x = 0;
        level_ready = 0;
    }

    // Writes the level, reads it into an empty one and checks every layer,
    // list and count, then that a second write gives the same bytes.
    void expect_round_trip() {
        // A load gives a weapon of no dice 1d1 (bows have none) and marks
        // anything worn with a negative modifier (a cursed digger) worthless:
        // the objects as an earlier load would have left them, so that they
        // come back as they were written.
        for (int i = 1; i < item_high_water; ++i) {
            Item& item = item_list[i];
            // Only worn things are adjusted. Empty entries are skipped as well.
            if (item.kind == 0 || !is_wearable_class(item)) continue;
            if (item.pval < 0) item.ident |= IDENT_WORTHLESS;
            if (!is_weapon_class(item)) continue;
            if (item.dd == 0) item.dd = 1;
            if (item.ds == 0) item.ds = 1;
        }
        const int live_items = item_live_count, live_monsters = monster_live_count, live_fields = field_live_count;
        // Writing closes gaps in the lists. Records may change their index, but the counts of live
        // ones must not change.
        const std::vector<uint8_t> stored = write(save_put_level);
        EXPECT_EQ(std::make_tuple(item_live_count, monster_live_count, field_live_count),
                  std::make_tuple(live_items, live_monsters, live_fields))
            << "closing the lists keeps every record";
        // Taken after the write, so its indexes are the ones that were stored.
        const Snapshot was = take_snapshot();
        wipe_level();
        open(plain_of(stored));
        ASSERT_EQ(read_dungeon(), 0);
        EXPECT_EQ(savefile_bytes_left(), 0u);
        EXPECT_EQ(level_ready, 1);
        expect_same_level(was, take_snapshot());
        // Holds only if no cell had GRID_VIEW or GRID_MONSTER_LIT at the first write, because the
        // load clears them and the second write would then differ.
        EXPECT_EQ(write(save_put_level), stored);
    }

    std::mt19937 rng{4004};

private:
    std::unique_ptr<SmallWilderness> wilderness;
    std::tuple<int16_t, int16_t, int16_t, int16_t, std::array<uint8_t, 4>, uint8_t, uint8_t> saved_play;
};

TEST_F(SavefileGeneratedLevel, GeneratedLevelsComeBackWhole) {
    struct Case {
        uint32_t seed;
        int depth;
    };
    // From the first levels down to depth 99, each with its own seed, so that different layouts
    // and monsters pass through the same check.
    for (const Case& c : {Case{3, 1}, Case{41, 6}, Case{977, 18}, Case{5150, 45}, Case{65537, 99}}) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", depth " << c.depth);
        generate_at(c.seed, c.depth);
        put_objects();
        // Guards against an empty round trip, which would pass without testing the monster or
        // field lists.
        EXPECT_GT(monster_live_count, 0);
        EXPECT_GT(field_live_count, 0) << "generation places traps or locks";
        // Values other than the 0 that wipe_level() leaves, so the corner has to come from the
        // file.
        panel_row_min = 11, panel_col_min = 33;
        expect_round_trip();
    }
}

TEST_F(SavefileGeneratedLevel, TheSurfaceWindowComesBackAtEveryCacheOffset) {
    struct Case {
        uint8_t y_offset, x_offset;
    };
    // The last case is 16 - 9 = 7 on both axes, where the window starts at 112 and ends at 256,
    // the far edge of the map.
    for (const Case& c : {Case{0, 0}, Case{2, 5}, Case{7, 0}, Case{MAP_SIDE - WINDOW_BLOCKS, MAP_SIDE - WINDOW_BLOCKS}}) {
        SCOPED_TRACE(testing::Message() << "offsets " << int(c.y_offset) << ", " << int(c.x_offset));
        // Removes the level of the previous case before the window moves, since its monsters and
        // objects belong to other cells.
        wipe_level();
        wild_block_cache.y_offset = c.y_offset, wild_block_cache.x_offset = c.x_offset;
        surface_min_y = uint16_t(BLOCK_SIZE * c.y_offset), surface_max_y = uint16_t(surface_min_y + 144);
        surface_min_x = uint16_t(BLOCK_SIZE * c.x_offset), surface_max_x = uint16_t(surface_min_x + 144);
        // A scroll of the window leaves the pool's blocks in another order.
        std::shuffle(wild_block_cache.blocks.begin(), wild_block_cache.blocks.end(), rng);
        switch_level_bounds(0);
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x) {
                GridCell& cell = grid_at(y, x);
                cell.feature = std::array<uint8_t, 4>{FEAT_FLOOR, FEAT_GRANITE, FEAT_TREES, FEAT_SHALLOW_WATER}[rng() % 4];
                // Without the bits a load clears, so that a second write matches.
                cell.info = uint8_t(rng() % 4 ? 0 : rng() & ~(GRID_MONSTER_LIT | GRID_VIEW));
            }
        // Close to the left edge but inside the window, as the load requires.
        player->y = int16_t(surface_min_y + 70), player->x = int16_t(surface_min_x + 3);
        for (int i = 0; i < 3; ++i) {
            const int16_t slot = take_monster_slot();
            MonsterRecord& monster = monster_list[slot];
            monster.race = int16_t(1 + i), monster.hp = monster.max_hp = 9;
            // Rows 10, 50 and 90 of the window. The first monster stands in its last column, where
            // a reader that stops one cell short would lose it. The third is the one put_objects()
            // gives things to carry.
            monster.y = int16_t(surface_min_y + 10 + 40 * i), monster.x = int16_t(surface_max_x - 1 - 20 * i);
            grid_at(monster.y, monster.x).monster = slot;
            ++monster_races.records[monster.race].now_alive;
        }
        put_objects();
        FieldRecord corpse;
        field_init_from_kind(corpse, FIELD_KIND_CORPSE);
        // The bottom left corner of the window, its last row and first column, to try a field at
        // the edge.
        corpse.y = int16_t(surface_max_y - 1), corpse.x = int16_t(surface_min_x);
        field_insert_sorted(corpse, &grid_at(corpse.y, corpse.x).field_head);
        expect_round_trip();
        // The blocks were shuffled before the level was filled, so finding them in pool order
        // shows that the load set the cache up anew.
        for (int b = 0; b < WINDOW_BLOCK_COUNT; ++b) EXPECT_EQ(wild_block_cache.blocks[b], &wild_block_pool[b]);
    }
}

}  // namespace
