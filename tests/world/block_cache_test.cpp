// The surface window on a generated map of the shipped lib: where it stands,
// how one step across a block edge moves it, blocks built again alike, and
// the night's light.
#include "world/block_cache.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "game/game_loop.h"
#include "game/movement.h"
#include "monster/monster_placement.h"
#include "data/field_kind_file.h"
#include "data/monster_race_file.h"
#include "data/terrain_file.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "monster/monster_list.h"
#include "player/deferred_work.h"
#include "object/item.h"
#include "world/block_builder.h"
#include "world/wild_blocks.h"
#include "support/golden_file.h"
#include "terminal/colours.h"
#include "world/wilderness_fixture.h"

namespace {

// Fixture with a map made from seed 31 and the clock at turn 1, in daylight. Its helpers stamp the
// pooled blocks, move the player, and then tell rebuilt blocks from kept ones by the stamp.
class BlockCache : public WildernessFixture {
protected:
    void SetUp() override {
        WildernessFixture::SetUp();
        // The clock and the coin ring are globals that the tests overwrite, so they are saved here
        // before the first change and put back in TearDown.
        saved_turn = game_turn;
        saved_coins = coin_ring;
        saved_coin_index = coin_index;
        game_turn = 1;
        ASSERT_TRUE(make_map(31));
    }
    // GoldenStartWindows also calls this by hand between its maps, so it has to leave a state from
    // which SetUp can run again.
    void TearDown() override {
        game_turn = saved_turn;
        coin_ring = saved_coins;
        coin_index = saved_coin_index;
        WildernessFixture::TearDown();
    }
    // Four blocks lie on each side of the player's block in a window of nine, and the clamp keeps
    // the window on the map. Block 5 gives offset 1; block 2 would give -2 and is held at 0.
    static int expected_offset(int block) { return std::min(std::max(block - 4, 0), wild_size - WINDOW_BLOCKS); }

    using Features = std::array<uint8_t, BLOCK_SIZE * BLOCK_SIZE>;
    static constexpr uint8_t unbuilt = 0xEE;  // no generator writes it

    // Flattens a block row by row, grid (r, c) landing at r * BLOCK_SIZE + c. Only the features
    // are copied, so light, monsters and objects play no part in a comparison.
    static Features features_of(const WildernessBlock& block) {
        Features out{};
        for (int r = 0; r < BLOCK_SIZE; ++r)
            for (int c = 0; c < BLOCK_SIZE; ++c) out[static_cast<size_t>(r * BLOCK_SIZE + c)] = block.rows[r][c].feature;
        return out;
    }
    // With every coin at 1 the edge blend takes no grid, so a block is the
    // same whenever it is built.
    static void pin_coins() { coin_ring.fill(1); }
    // What a block built now for cell (x, y) holds, built in a spare block.
    Features fresh_block(int x, int y) {
        // The spare block is used again by each call, so the grids of the last build are wiped
        // first.
        for (GridCell* row : spare.rows) std::fill(row, row + BLOCK_SIZE, GridCell{});
        build_wild_block(x, y, spare);
        return features_of(spare);
    }
    // Stamps the whole pool, whatever the order of the window's pointers. A block that still
    // carries the stamp after a move was kept, not built.
    static void mark_unbuilt() {
        for (WildernessBlock& block : wild_block_pool)
            for (GridCell* row : block.rows)
                for (int c = 0; c < BLOCK_SIZE; ++c) row[c].feature = unbuilt;
    }
    // One grid is enough to look at, because mark_unbuilt stamps whole blocks and a build writes
    // every grid. The answer means something only after mark_unbuilt.
    static bool built(const WildernessBlock& block) { return block.rows[0][0].feature != unbuilt; }
    // The player's surface position, and the window recentred on it.
    static void move_to(int wild_x, int wild_y) {
        // Both pairs of coordinates are set before the recentring, so that it finds the player
        // already at the new place.
        player->wild_x = player->x = static_cast<int16_t>(wild_x);
        player->wild_y = player->y = static_cast<int16_t>(wild_y);
        recentre_wild_cache();
    }
    // Every entry of the window holds a block built for its cell, or still
    // the one kept from before.
    void expect_window_holds(const std::array<WildernessBlock*, WINDOW_BLOCK_COUNT>& before, int built_count) {
        // Needs mark_unbuilt before the move, to tell new blocks from kept ones, and pin_coins
        // before that, because fresh_block must give the same features as a build done earlier.
        int rebuilt = 0;
        for (int r = 0; r < WINDOW_BLOCKS; ++r)
            for (int c = 0; c < WINDOW_BLOCKS; ++c) {
                // The window is stored row by row, nine pointers to a row: row 6, column 2 is
                // entry 56.
                const WildernessBlock& block = *wild_block_cache.blocks[static_cast<size_t>(r * 9 + c)];
                if (!built(block)) continue;
                ++rebuilt;
                const Features now = features_of(block);
                // The offsets turn a place in the window into a map cell, so a block built for a
                // neighbouring cell by mistake shows up here.
                EXPECT_EQ(now, fresh_block(wild_block_cache.x_offset + c, wild_block_cache.y_offset + r)) << r << "," << c;
            }
        EXPECT_EQ(rebuilt, built_count);
        // The pool is only reordered.
        std::array<WildernessBlock*, WINDOW_BLOCK_COUNT> a = before, b = wild_block_cache.blocks;
        // Sorting the pointers drops their order, so the comparison fails only if a block was
        // lost, replaced or entered twice.
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
    }

    std::array<std::array<GridCell, BLOCK_SIZE>, BLOCK_SIZE> spare_cells{};
    // The rows point into spare_cells of this same fixture. The block is not part of
    // wild_block_pool, so building in it leaves the window alone and mark_unbuilt does not reach
    // it.
    WildernessBlock spare = [this] {
        WildernessBlock block{};
        for (int r = 0; r < BLOCK_SIZE; ++r) block.rows[static_cast<size_t>(r)] = spare_cells[static_cast<size_t>(r)].data();
        return block;
    }();

    int32_t saved_turn = 0;
    std::array<uint8_t, coin_ring_size> saved_coins{};
    uint8_t saved_coin_index = 0;
};

TEST_F(BlockCache, TheWindowStandsRoundThePlayerAndFollowsAStepEast) {
    EXPECT_EQ(wild_block_cache.x_offset, expected_offset(player->wild_x / BLOCK_SIZE));
    EXPECT_EQ(wild_block_cache.y_offset, expected_offset(player->wild_y / BLOCK_SIZE));
    EXPECT_EQ(level_min_x, BLOCK_SIZE * wild_block_cache.x_offset);
    EXPECT_EQ(surface_max_y, BLOCK_SIZE * (wild_block_cache.y_offset + WINDOW_BLOCKS));
    EXPECT_NE(player->town_index, 0) << "born in the start town";

    // Far enough east that the window moves with the next block.
    const int bx = wild_block_cache.x_offset + 4;
    // With 16 grids to a block, 15 is the last column of the window's middle block, so one more
    // grid east enters the next block.
    player->wild_x = BLOCK_SIZE * bx + 15;
    recentre_wild_cache();
    // The pointers are copied, not the blocks, so the checks below can follow each block to its
    // new place in the window.
    const std::array<WildernessBlock*, WINDOW_BLOCK_COUNT> before = wild_block_cache.blocks;
    const int x_offset = wild_block_cache.x_offset;
    player->wild_x += 1;
    recentre_wild_cache();
    ASSERT_EQ(wild_block_cache.x_offset, x_offset + 1);
    for (int r = 0; r < WINDOW_BLOCKS; ++r) {
        for (int c = 0; c < WINDOW_BLOCKS - 1; ++c)
            EXPECT_EQ(wild_block_cache.blocks[r * 9 + c], before[r * 9 + c + 1]) << r << "," << c;
        // The column that dropped out in the west is used again for the new one in the east. In
        // row 2, entry 26 now holds the block that was at entry 18.
        EXPECT_EQ(wild_block_cache.blocks[r * 9 + 8], before[r * 9]) << r;
    }
    EXPECT_EQ(level_min_x, BLOCK_SIZE * (x_offset + 1));
    EXPECT_EQ(surface_min_x, BLOCK_SIZE * (x_offset + 1));
    // The step ended in block bx + 1, and recentring by day marks the player's own block as known.
    EXPECT_NE(wild_map_rows[player->wild_y / BLOCK_SIZE][bx + 1].flags & WILD_KNOWN, 0);
}

TEST_F(BlockCache, ABlockBuiltAgainIsTheSameAndDarkensAtNight) {
    const int x = wild_block_cache.x_offset + 2, y = wild_block_cache.y_offset + 6;
    // Entry 6 * 9 + 2 is the block at window row 6, column 2, matching the map cell (x, y) above.
    WildernessBlock& block = *wild_block_cache.blocks[6 * 9 + 2];
    std::array<uint8_t, BLOCK_SIZE * BLOCK_SIZE> first{};
    // Building draws coins from the ring and moves the index on. Both builds start at 0 and so
    // draw the same coins; without the second rewind the blended edges could differ.
    coin_index = 0;
    clear_wild_block(block);
    build_wild_block(x, y, block);
    for (int r = 0; r < BLOCK_SIZE; ++r)
        for (int c = 0; c < BLOCK_SIZE; ++c) first[r * BLOCK_SIZE + c] = block.rows[r][c].feature;
    coin_index = 0;
    clear_wild_block(block);
    build_wild_block(x, y, block);
    for (int r = 0; r < BLOCK_SIZE; ++r)
        for (int c = 0; c < BLOCK_SIZE; ++c) {
            EXPECT_EQ(block.rows[r][c].feature, first[r * BLOCK_SIZE + c]) << r << "," << c;
            EXPECT_NE(block.rows[r][c].info & GRID_GLOW, 0) << "daylight";
        }
    // Turn 50000 is the first of the night, day being the first half of each 100000 turns. The
    // block is only lit again, not rebuilt, so its features stay.
    game_turn = 50000;
    light_wild_block(block, x, y);
    for (int r = 0; r < BLOCK_SIZE; ++r)
        for (int c = 0; c < BLOCK_SIZE; ++c) {
            const int f = block.rows[r][c].feature;
            // Both ranges are inclusive. Doors, stairs and walls keep their glow at night, and
            // every other grid must have lost it.
            const bool kept = (f >= FEAT_OPEN_DOOR && f <= FEAT_DOWN_STAIRS) || (f >= FEAT_CLOSED_DOOR && f <= FEAT_PERM_BOUNDARY);
            EXPECT_EQ((block.rows[r][c].info & GRID_GLOW) != 0, kept) << f;
        }
}

TEST_F(BlockCache, TheWindowKeepsToTheMapNearItsEdges) {
    const int last = wild_size - WINDOW_BLOCKS;
    struct Case {
        int bx, by, x_offset, y_offset;
    };
    // The cases sit on both sides of the clamp. Block 4 is the last one with offset 0, and block 5
    // gives 1. At the far end wild_size - 5 just reaches the last offset, and wild_size - 6 stays
    // one short of it.
    const Case cases[] = {{2, 2, 0, 0}, {4, 5, 0, 1}, {wild_size - 2, wild_size - 2, last, last},
                          {wild_size - 5, 40, last, 36}, {wild_size - 6, 3, last - 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bx << "," << c.by);
        move_to(BLOCK_SIZE * c.bx + 7, BLOCK_SIZE * c.by + 7);
        EXPECT_EQ(std::make_pair(int{wild_block_cache.x_offset}, int{wild_block_cache.y_offset}),
                  std::make_pair(c.x_offset, c.y_offset));
        // The maximum bounds are exclusive: they name the first grid past the window's nine
        // blocks.
        EXPECT_EQ(std::make_pair(int{level_min_x}, int{level_max_y}),
                  std::make_pair(BLOCK_SIZE * c.x_offset, BLOCK_SIZE * (c.y_offset + WINDOW_BLOCKS)));
        EXPECT_EQ(std::make_pair(int{surface_min_y}, int{surface_max_x}),
                  std::make_pair(BLOCK_SIZE * c.y_offset, BLOCK_SIZE * (c.x_offset + WINDOW_BLOCKS)));
        EXPECT_NE(wild_map_rows[c.by][c.bx].flags & WILD_KNOWN, 0);
        EXPECT_EQ(player->town_index, wild_map_rows[c.by][c.bx].town);
    }
}

// A jump out of the town (a teleport, a swap) asks for the status line's
// place name as a step does, and so does the way back in.
TEST_F(BlockCache, LeavingOrEnteringATownRedrawsThePlaceName) {
    const int town = player->town_index;
    ASSERT_NE(town, 0);
    const int home_x = player->wild_x, home_y = player->wild_y;
    int wx = -1, wy = -1;
    // Takes the first cell without a town whose column is more than 4 blocks from home, which puts
    // the home column outside the new window. The test on wx ends the outer loop once the break
    // has left the inner one.
    for (int y = 0; y < wild_size && wx < 0; ++y)
        for (int x = 0; x < wild_size; ++x)
            if (wild_map_rows[y][x].town == 0 && std::abs(x - home_x / BLOCK_SIZE) > 4) {
                wx = x;
                wy = y;
                break;
            }
    ASSERT_GE(wx, 0);
    // Cleared before each move, so a set flag can only come from that move.
    player->redraw = 0;
    move_to(BLOCK_SIZE * wx + 7, BLOCK_SIZE * wy + 7);
    EXPECT_EQ(player->town_index, 0);
    EXPECT_NE(player->redraw & REDRAW_DEPTH, 0u) << "into the wilderness";
    player->redraw = 0;
    move_to(home_x, home_y);
    EXPECT_EQ(player->town_index, town);
    EXPECT_NE(player->redraw & REDRAW_DEPTH, 0u) << "back into the town";
}

// Which blocks a move builds: none inside a block, a row and a column for a
// diagonal step (the corner twice, 17 new blocks), all 81 for a jump.
TEST_F(BlockCache, AMoveBuildsTheBlocksItBringsIntoTheWindow) {
    // Comes before the first move, so that the blocks already in the window are built with pinned
    // coins too.
    pin_coins();
    const int bx = 40, by = 50;
    move_to(BLOCK_SIZE * bx + 15, BLOCK_SIZE * by + 15);
    struct Case {
        const char* what;
        int dx, dy;  // in grids
        int built;
        int x_shift, y_shift;  // of the offsets
    };
    // Each case starts where the one before ended, so their order matters. From grid 15 of block
    // (40, 50) the first two go to the corner and back, the next two cross the corner and return,
    // and north ends in block (40, 49). Two blocks west then ends in block (38, 49), and 400 by
    // 304 grids are 25 by 19 blocks.
    const Case cases[] = {
        {"inside the block", -15, -15, 0, 0, 0},
        {"back to its corner", 15, 15, 0, 0, 0},
        {"south-east", 1, 1, 17, 1, 1},
        {"north-west", -1, -1, 17, -1, -1},
        {"north", 0, -16, 9, 0, -1},
        {"two blocks west", -32, 0, 81, -2, 0},
        {"far away", 400, 304, 81, 25, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stamped anew for each case, or blocks built by the last move would be counted again.
        mark_unbuilt();
        const std::array<WildernessBlock*, WINDOW_BLOCK_COUNT> before = wild_block_cache.blocks;
        const int x_offset = wild_block_cache.x_offset, y_offset = wild_block_cache.y_offset;
        move_to(player->wild_x + c.dx, player->wild_y + c.dy);
        EXPECT_EQ(wild_block_cache.x_offset, x_offset + c.x_shift);
        EXPECT_EQ(wild_block_cache.y_offset, y_offset + c.y_shift);
        expect_window_holds(before, c.built);
        if (c.built == 0) {
            // Without a block edge crossed, even the order of the pointers must stay.
            EXPECT_EQ(wild_block_cache.blocks, before);
        }
        if (c.built == 17) {
            // The kept blocks moved one place along the diagonal.
            for (int r = 0; r < WINDOW_BLOCKS - 1; ++r)
                for (int col = 0; col < WINDOW_BLOCKS - 1; ++col) {
                    // The 8 x 8 kept blocks are checked. Going south-east, entry (0, 0) holds what
                    // was at (1, 1); going north-west, entry (1, 1) holds what was at (0, 0).
                    const int from_r = r + c.y_shift + (c.y_shift < 0 ? 1 : 0);
                    const int from_c = col + c.x_shift + (c.x_shift < 0 ? 1 : 0);
                    EXPECT_EQ(wild_block_cache.blocks[static_cast<size_t>((r + (c.y_shift < 0)) * 9 + col + (c.x_shift < 0))],
                              before[static_cast<size_t>(from_r * 9 + from_c)]);
                }
        }
    }
}

// The monsters and objects of the column that leaves the window leave their
// lists; those of the kept blocks stay where they stood.
TEST_F(BlockCache, TheColumnLeftBehindTakesItsMonstersAndObjectsAlong) {
    pin_coins();
    move_to(BLOCK_SIZE * 40 + 15, BLOCK_SIZE * 50 + 8);
    // Monsters and objects that came with the window would upset the placements and the count at
    // the end.
    wipe_monster_list();
    wipe_item_list();
    const int left = level_min_x, top = level_min_y;
    struct Placed {
        int y, x;
        bool kept;
        int16_t monster = 0, item = 0;
    };
    // The first block column covers left + 0 to left + 15, so the pair at 15 and 16 stands on
    // either side of the line between lost and kept. 143 is the last row and column of the
    // 144-grid window.
    std::vector<Placed> placed = {{top + 3, left + 2, false},   {top + 140, left + 15, false}, {top + 70, left + 16, true},
                                  {top + 3, left + 100, true}, {top + 143, left + 143, true}};
    // The same race is placed five times, so the search goes on to the first one that is not
    // unique.
    int16_t race = 1;
    while (monster_races.records[race].flags[0] & MONSTER1_UNIQUE) ++race;
    for (Placed& p : placed) {
        GridCell& grid = grid_at(p.y, p.x);
        // Grass makes the placement independent of what the generator put on this grid.
        grid.feature = FEAT_GRASS;
        ASSERT_TRUE(place_single_monster(p.y, p.x, race, true, false, false)) << p.y << "," << p.x;
        p.monster = grid.monster;
        p.item = take_item_slot();
        ASSERT_NE(p.item, 0);
        init_item_from_kind(item_list[p.item], 1);
        // Item and grid have to name each other: the item holds its coordinates and the grid heads
        // its pile with the item's index.
        item_list[p.item].y = static_cast<int16_t>(p.y);
        item_list[p.item].x = static_cast<int16_t>(p.x);
        grid.object_head = p.item;
    }
    // East through the real step, onto a grid made passable.
    grid_at(player->y, player->x + 1).feature = FEAT_GRASS;
    // Nothing may stand on the target grid, or the step would not be a plain move.
    grid_at(player->y, player->x + 1).monster = 0;
    // Direction 6 is east on the keypad. The player leaves grid 655, the last of block 40, for
    // 656, which is 16 * 41.
    step_player(6, false);
    ASSERT_EQ(player->wild_x, BLOCK_SIZE * 41);
    ASSERT_EQ(level_min_x, left + BLOCK_SIZE);
    int kept = 0;
    for (const Placed& p : placed) {
        SCOPED_TRACE(testing::Message() << p.y << "," << p.x);
        if (p.kept) {
            ++kept;
            // The same indices are expected at the same surface coordinates, since kept blocks
            // change their place in the window but not on the map.
            EXPECT_EQ(grid_at(p.y, p.x).monster, p.monster);
            EXPECT_EQ(monster_list[p.monster].race, race);
            EXPECT_EQ(grid_at(p.y, p.x).object_head, p.item);
            EXPECT_EQ(item_list[p.item].kind, 1);
        } else {
            // These grids lie outside the window now, so the lists are checked instead: a freed
            // entry has race or kind 0.
            EXPECT_EQ(monster_list[p.monster].race, 0);
            EXPECT_EQ(item_list[p.item].kind, 0);
        }
    }
    EXPECT_EQ(item_live_count, kept);
}

TEST_F(BlockCache, TheMapsEdgeStopsTheStepAtNoCost) {
    move_to(0, BLOCK_SIZE * 20 + 5);
    // The player's grid is emptied and made passable, so that the map's edge is all that can stop
    // the step.
    delete_monster_at(player->y, player->x);
    grid_at(player->y, player->x).feature = FEAT_GRASS;
    // Messages and energy start from nothing, so the checks see this step alone: one message and
    // no energy spent.
    messages.clear();
    player->energy_used = 0;
    step_player(4, false);
    EXPECT_EQ(player->x, 0);
    EXPECT_EQ(player->energy_used, 0);
    EXPECT_EQ(messages, std::vector<std::string>{"You cannot leave the wilderness."});
}

// The window of 9 x 9 blocks round the start town's stairs, built again with
// the coin ring pinned: each grid's symbol, then its colour letter, one row
// of the window a line; a grid with a field shows the field's symbol. With DREMOOR_REGEN_GOLDEN set (tools/regen-golden)
// the files are rewritten.
TEST_F(BlockCache, GoldenStartWindows) {
    // Walks the window once and fills two texts side by side, symbols and colours, each with one
    // character per grid, so that a place in one matches the same place in the other.
    auto render = [] {
        std::string symbols = "window " + std::to_string(wild_block_cache.x_offset) + "," +
                              std::to_string(wild_block_cache.y_offset) + "\n";
        std::string colours = "colours\n";
        for (int y = level_min_y; y < level_max_y; ++y) {
            for (int x = level_min_x; x < level_max_x; ++x) {
                const GridCell& grid = grid_at(y, x);
                const uint8_t f = grid.feature;
                // A feature beyond the terrain table must not be used as an index; it shows as a
                // question mark in both texts.
                const bool known = f < terrain_kinds.count;
                // A field head of 0 means no field, and kind 0 then lets the terrain show through.
                // A kind outside the field table does the same.
                const int field = grid.field_head > 0 ? field_list[grid.field_head].kind : 0;
                if (field > 0 && field < field_kind_count)
                    symbols += static_cast<char>(field_kinds[field].default_symbol);
                else
                    symbols += known ? static_cast<char>(terrain_kinds.records[f].default_symbol) : '?';
                // The colour is the terrain's even where a field gives the symbol.
                colours += known ? colour_letters[terrain_kinds.records[f].default_colour % colour_count] : '?';
            }
            symbols += '\n';
            colours += '\n';
        }
        return symbols + colours;
    };
    struct Case {
        uint32_t seed;
        bool vanilla;
        const char* name;
    };
    for (const Case& c : {Case{11, false, "11"}, Case{22, false, "22"}, Case{33, false, "33"}, Case{44, true, "vanilla"}}) {
        SCOPED_TRACE(c.name);
        // Tearing down and setting up by hand starts each map from a fresh fixture. The test
        // framework's own calls still run before the first case and after the last, so the pairs
        // stay balanced.
        TearDown();
        SetUp();
        ASSERT_TRUE(make_map(c.seed, c.vanilla));
        // Filled after make_map, which may draw coins itself. The formula repeats 0, 1, 0, 1, 0
        // every five entries, so both outcomes occur and the blended edges appear in the files.
        for (int k = 0; k < coin_ring_size; ++k) coin_ring[static_cast<size_t>(k)] = static_cast<uint8_t>((k * 7 + k / 5) % 2);
        coin_index = 0;
        // The window made along with the map used other coins, so it is built again from the start
        // of the pinned ring.
        rebuild_wild_cache();
        expect_golden_file(std::string("wilderness/") + c.name + "-window.txt", render());
    }
}

}  // namespace
