#include "records/savefile_level.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/array_limits.h"
#include "data/record_file_support.h"
#include "data/terrain_file.h"
#include "level/grid.h"
#include "player/player_record.h"
#include "records/load_notes.h"
#include "records/savefile_stream.h"
#include "world/towns.h"
#include "world/wild_blocks.h"

namespace {

constexpr int TERRAINS = 100;
constexpr int MAP_SIDE = 16;
constexpr int WILD_KINDS = 20;

class SavefileLevel : public testing::Test, protected LoadNotes {
protected:
    void SetUp() override {
        show_screen();
        ASSERT_EQ(parse_record_text(terrain_kinds, parse_terrain_text_file, TERRAINS,
                                    "V:2.8.1\nN:1:floor\nG:.:w\nN:56:granite wall\nG:#:W\n")
                      .code,
                  0);
        if (dungeon_rows[0] == nullptr) allocate_dungeon_grid();
        if (wild_map_capacity < MAP_SIDE) allocate_wild_blocks(MAP_SIDE);
        saved = {wild_size, array_limits.wild_kind_count, town_count, player->depth, grid_at};
        wild_size = MAP_SIDE;
        array_limits.wild_kind_count = WILD_KINDS;
        town_count = 3;
        grid_at = grid_in_dungeon;
        clear_dungeon();
    }
    void TearDown() override {
        clear_dungeon();
        std::tie(wild_size, array_limits.wild_kind_count, town_count, player->depth, grid_at) = saved;
        terrain_kinds.release();
        hide_screen();
    }
    static void clear_dungeon() {
        for (GridCell* row : dungeon_rows)
            for (int x = 0; x < DUNGEON_COLUMNS; ++x) row[x] = GridCell{};
    }

    // What the writer puts after the header, and that again opened for reading.
    static std::vector<uint8_t> write(const std::function<void()>& writer) {
        open_save_stream();
        save_put_header(0x90);
        writer();
        return {save_stream.bytes.begin() + SAVEFILE_HEADER_BYTES, save_stream.bytes.end()};
    }
    static void open(const std::vector<uint8_t>& plain) {
        std::vector<uint8_t> file = {SAVEFILE_MAJOR, SAVEFILE_MINOR, SAVEFILE_PATCH, 0x90};
        for (uint8_t byte : plain) file.push_back(byte ^ file.back());
        open_load_stream(file);
        read_savefile_header();
    }
    // The plain bytes of what was written.
    static std::vector<uint8_t> plain_of(const std::vector<uint8_t>& stored) {
        std::vector<uint8_t> plain;
        uint8_t chain = 0x90;
        for (uint8_t byte : stored) plain.push_back(byte ^ chain), chain = byte;
        return plain;
    }

    std::mt19937 rng{8086};

private:
    std::tuple<int32_t, uint16_t, uint16_t, int16_t, GridAccessor> saved;
};

TEST_F(SavefileLevel, LayersAreRunsThatCrossRowEnds) {
    struct Case {
        const char* name;
        int rows, columns;
        std::function<void(int y, int x, GridCell&)> fill;
        std::vector<uint8_t> plain;
    };
    const std::vector<Case> cases = {
        {"a first cell that is not 0 starts with the empty run", 2, 3,
         [](int y, int, GridCell& c) { c.info = y == 0 ? GRID_MARK : 0, c.feature = 1; },
         {0, 0, 3, GRID_MARK, 3, 0, /* terrain */ 0, 0, 6, 1, /* zeros */ 6, 0}},
        {"300 equal cells are two runs", 3, 100, [](int, int, GridCell& c) { c.feature = 56; },
         {255, 0, 45, 0, 0, 0, 255, 56, 45, 56, 255, 0, 45, 0}},
        {"an empty rectangle holds no runs", 0, 5, [](int, int, GridCell&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_dungeon();
        for (int y = 0; y < c.rows; ++y)
            for (int x = 0; x < c.columns; ++x) c.fill(y, x, grid_at(y, x));
        const std::vector<uint8_t> stored = write([&] { save_put_grid_layers(c.rows, 0, c.columns, 0); });
        EXPECT_EQ(plain_of(stored), c.plain);
        clear_dungeon();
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
            cell.info = static_cast<uint8_t>(rng() % 3 == 0 ? rng() : 0);
            cell.feature = static_cast<uint8_t>(rng() % 4 == 0 ? rng() % TERRAINS : 56);
        }
    grid_at(top, left).info = GRID_MONSTER_LIT | GRID_VIEW | GRID_MARK;
    std::vector<GridCell> written;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) written.push_back(grid_at(y, x));
    const std::vector<uint8_t> stored = write([&] { save_put_grid_layers(bottom, top, right, left); });
    clear_dungeon();
    open(plain_of(stored));
    ASSERT_TRUE(read_grid_layers(bottom, top, right, left));
    EXPECT_EQ(savefile_bytes_left(), 0u);
    size_t i = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x, ++i) {
            ASSERT_EQ(grid_at(y, x).info, written[i].info & ~(GRID_MONSTER_LIT | GRID_VIEW)) << y << ',' << x;
            ASSERT_EQ(grid_at(y, x).feature, written[i].feature);
        }
    EXPECT_EQ(grid_at(top, left).info, GRID_MARK);
    EXPECT_EQ(grid_at(top - 1, left).info, 0);  // nothing outside the rectangle
    EXPECT_EQ(grid_at(bottom, right).feature, 0);

    // A run past the end is cut, and the next layer starts after it.
    clear_dungeon();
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
            const uint16_t terrain = rng() % 5 == 0 ? uint16_t(WILD_SEA_FIRST + rng() % 64) : uint16_t(rng() % WILD_KINDS);
            wild_map_rows[y][x] = {terrain, uint8_t(rng() % 3), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        }
    wild_block_cache.y_offset = 5, wild_block_cache.x_offset = 7;
    surface_min_y = 80, surface_max_y = 224, surface_min_x = 112, surface_max_x = 256;
    wild_block_spare = 0x5C;
    wild_seed = 0x0BADCAFE;
    std::vector<WildernessCell> cells;
    for (int y = 0; y < MAP_SIDE; ++y) cells.insert(cells.end(), wild_map_rows[y], wild_map_rows[y] + MAP_SIDE);
    const std::vector<uint8_t> stored = write(save_put_wilderness);
    EXPECT_EQ(stored.size(), 8u + 3 + 4 + 6 * MAP_SIDE * MAP_SIDE);

    for (int y = 0; y < MAP_SIDE; ++y)
        for (int x = 0; x < MAP_SIDE; ++x) wild_map_rows[y][x] = WildernessCell{};
    surface_min_y = surface_max_y = surface_min_x = surface_max_x = 0;
    wild_block_cache.y_offset = wild_block_cache.x_offset = 0;
    wild_block_spare = 0, wild_seed = 0;
    std::swap(wild_block_cache.blocks[0], wild_block_cache.blocks[80]);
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
    EXPECT_EQ(write(save_put_wilderness), stored);
}

TEST_F(SavefileLevel, DamagedBlocksFailWithTheirNote) {
    // The wilderness block of a map of plain cells with the window at its
    // corner, then changed.
    const auto wilderness = [](const std::function<void()>& change) {
        for (int y = 0; y < MAP_SIDE; ++y)
            for (int x = 0; x < MAP_SIDE; ++x) wild_map_rows[y][x] = WildernessCell{1, 0, 0, 0, 0};
        wild_block_cache.y_offset = wild_block_cache.x_offset = 0;
        surface_min_y = surface_min_x = 0;
        surface_max_y = surface_max_x = 144;
        change();
        return plain_of(write(save_put_wilderness));
    };
    struct Case {
        std::vector<uint8_t> plain;
        int depth;
        std::function<bool()> read;
        std::string note;
    };
    const auto layers = [] { return read_grid_layers(2, 0, 2, 0); };
    const std::vector<Case> cases = {
        {wilderness([] { surface_max_x = 160; }), 0, read_wilderness, "Invalid surface window (0)!"},
        {wilderness([] { surface_min_y = 16; }), 3, read_wilderness, "Invalid surface window (16)!"},
        {wilderness([] { surface_max_y = surface_max_x = 0; }), 0, read_wilderness, "Invalid surface window (0)!"},
        {wilderness([] {
             wild_block_cache.y_offset = 8;
             surface_min_y = 128, surface_max_y = 272;
         }),
         0, read_wilderness, "Invalid block cache offset (8)!"},
        {wilderness([] { wild_map_rows[3][2].terrain = WILD_KINDS; }), 0, read_wilderness,
         "Invalid wilderness terrain (20)!"},
        {wilderness([] { wild_map_rows[15][15].town = 3; }), 0, read_wilderness, "Invalid wilderness town (3)!"},
        {{4, 0, 4, TERRAINS}, 1, layers, "Invalid terrain (100)!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        player->depth = static_cast<int16_t>(c.depth);
        open(c.plain);
        clear_note();
        EXPECT_FALSE(c.read());
        EXPECT_EQ(note(), c.note);
    }

    // In the dungeon an empty window stands for one never visited.
    player->depth = 4;
    open(wilderness([] { surface_min_y = surface_max_y = surface_min_x = surface_max_x = 0; }));
    EXPECT_TRUE(read_wilderness());

    // Every cut fails, none hangs.
    const std::vector<uint8_t> whole = wilderness([] {});
    for (size_t length = 0; length < whole.size(); length += 5) {
        player->depth = 0;
        open({whole.begin(), whole.begin() + long(length)});
        clear_note();
        EXPECT_FALSE(read_wilderness()) << length;
        EXPECT_EQ(note(), "Savefile ends too early!") << length;
    }
    const std::vector<uint8_t> runs = {2, 1, 2, 3, 4, 56, 4, 0};
    for (size_t length = 0; length < runs.size(); ++length) {
        open({runs.begin(), runs.begin() + long(length)});
        EXPECT_FALSE(read_grid_layers(2, 0, 2, 0)) << length;
    }
    open(runs);
    EXPECT_TRUE(read_grid_layers(2, 0, 2, 0));
}

}  // namespace
