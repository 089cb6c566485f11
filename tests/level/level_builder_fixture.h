// A level of one terrain with a build record of its blocks current, for
// tests that run single builders on it.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "level/field_pool.h"
#include "level/level_gen.h"
#include "level/level_gen_fixture.h"
#include "level/level_gen_helpers.h"
#include "monster/monster_list.h"
#include "player/player_record.h"
#include "terminal/rng.h"
#include "terminal/string_pool_mark.h"

// Derived tests start from the granite level SetUp makes and may call make_level again for a new
// one in the middle of a test.
class BuilderLevel : public LevelGenFixture {
protected:
    void SetUp() override {
        LevelGenFixture::SetUp();
        // The fixed seed makes the random draws of a test the same on each run.
        seed_generator_afresh(2929);
        player->depth = 30;
        base_level = monster_level = object_level = 30;
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
    }
    void TearDown() override {
        // level_build points into this fixture object, which is destroyed after the test, so the
        // global must let go of it here.
        level_build = nullptr;
        // A test may have put in its own accessor and level size; the next one expects the
        // dungeon's.
        grid_at = grid_in_dungeon;
        level_max_y = DUNGEON_ROWS;
        level_max_x = DUNGEON_COLUMNS;
        field_wipe_all();
        LevelGenFixture::TearDown();
    }

    void make_level(int height, int width, uint8_t feature) {
        field_wipe_all();
        wipe_monster_list();
        // The rows are zeroed over their full width even for a smaller level, so cells beyond the
        // new bounds hold nothing of the level before.
        for (GridCell* row : dungeon_rows) std::memset(static_cast<void*>(row), 0, sizeof(GridCell) * DUNGEON_COLUMNS);
        level_min_y = level_min_x = 0;
        level_max_y = static_cast<int16_t>(height);
        level_max_x = static_cast<int16_t>(width);
        // The fill takes inclusive corners, while level_max_y and level_max_x lie one past the
        // last grid.
        fill_rect_feature(0, 0, height - 1, width - 1, feature);
        build = LevelBuildRecord{};
        // Integer division counts whole blocks, so a strip at the far edge narrower than a block
        // belongs to none.
        build.block_rows = height / LEVEL_BLOCK_SIZE;
        build.block_columns = width / LEVEL_BLOCK_SIZE;
        level_build = &build;
    }

    static int feature(int y, int x) { return grid_at(y, x).feature; }
    static int count_feature(int wanted) {
        int n = 0;
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x) n += feature(y, x) == wanted;
        return n;
    }
    static bool any_vault_bit() {
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x)
                if ((grid_at(y, x).info & GRID_VAULT) != 0) return true;
        return false;
    }
    // Cells are stored row after row from (0, 0), so two snapshots compare index by index as long
    // as the level size stays the same between them.
    static std::vector<GridCell> snapshot() {
        std::vector<GridCell> cells;
        for (int y = 0; y < level_max_y; ++y)
            for (int x = 0; x < level_max_x; ++x) cells.push_back(grid_at(y, x));
        return cells;
    }
    // The rows of terrain glyphs of a window of the level.
    static std::vector<std::string> window(int y1, int x1, int y2, int x2) {
        std::vector<std::string> rows;
        for (int y = y1; y <= y2; ++y) {
            std::string row;
            for (int x = x1; x <= x2; ++x) row += glyph_of(feature(y, x));
            rows.push_back(row);
        }
        return rows;
    }
    // Whether (y, x) lies in a block the build record holds taken.
    bool in_taken_block(int y, int x) const {
        const int by = y / LEVEL_BLOCK_SIZE;
        const int bx = x / LEVEL_BLOCK_SIZE;
        return by >= 0 && bx >= 0 && by < build.block_rows && bx < build.block_columns && build.block_map[by][bx] != 0;
    }

    // The objects of vaults and rooms name themselves in the pool.
    StringPoolMark pool_mark;
    // make_level assigns a fresh record in place, so its address, and with it level_build, stays
    // good from one level to the next.
    LevelBuildRecord build;
};
