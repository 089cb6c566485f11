// A lit floor level on the memory port with the player on it, the object
// kinds of the object tests and the shipped field kinds, for the tests of
// what projections do; everything is put back afterwards.
#pragma once

#include <array>
#include <string>

#include "data/array_limits.h"
#include "data/field_kind_file.h"
#include "data/temp_lib.h"
#include "game/play_fixture.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/sight_tables.h"
#include "object/item_names.h"
#include "object/object_fixture.h"
#include "support/lib_paths_snapshot.h"

class ProjectionEffectTest : public PlayTest {
protected:
    void SetUp() override {
        world.set_up();
        for (int row = 0; row < option_row_count; ++row) saved_options[static_cast<size_t>(row)] = option_byte(row);
        PlayTest::SetUp();
        build_path_tables();
        grid_at = grid_in_dungeon;
        saved_limits = array_limits;
        // The limits and field kinds come from the lib as it ships, whichever
        // lib an earlier test pointed the paths at.
        saved_paths = LibPathsSnapshot::take();
        build_lib_paths((shipped_lib_copy() + "/").c_str());
        array_limits = {};
        load_array_limits();
        load_field_kinds();
        saved_delay = delay_factor;
        delay_factor = 0;
        rng_seed(8103);
        // A breaking potion may teach its kind, which pays experience.
        player->level = player->max_level = 1;
        player->exp_factor = 100;
    }
    void TearDown() override {
        delay_factor = saved_delay;
        PlayTest::TearDown();
        allocate_field_kinds(0);
        allocate_field_list(0);
        array_limits = saved_limits;
        saved_paths.restore();
        for (int row = 0; row < option_row_count; ++row) option_byte(row) = saved_options[static_cast<size_t>(row)];
        world.tear_down();
    }

    // As act, for code that may hurt the player: the hurt player's next
    // messages wait for their "-more-", which Escapes answer.
    void act_hurt(const std::function<void()>& command) {
        harness->type("\x1b\x1b\x1b\x1b\x1b\x1b");
        act(command);
    }

    // The grid in view and lit, and the one before it toward the player, so
    // that a wall on it is seen too.
    void light(int y, int x, bool memorised) {
        at(y, x).info |= GRID_VIEW | GRID_GLOW;
        if (memorised) at(y, x).info |= GRID_MARK;
        const int ny = y + (player->y > y) - (player->y < y);
        const int nx = x + (player->x > x) - (player->x < x);
        at(ny, nx).info |= GRID_VIEW | GRID_GLOW;
    }

    // An object of a fixture kind on top of the grid's pile, seen.
    int put_kind(int y, int x, int kind, int number = 1) {
        const int index = put_item(y, x, 0);
        const int16_t next = item_list[index].next_item;
        item_list[index] = make_item(kind, number);
        item_list[index].y = static_cast<int16_t>(y);
        item_list[index].x = static_cast<int16_t>(x);
        item_list[index].next_item = next;
        item_list[index].marked = 1;
        return index;
    }

    // A field of no kind's, carrying only the info flags, on the grid.
    static void lay_bare_field(int y, int x, uint16_t info) {
        FieldRecord record{};
        record.kind = 1;
        record.y = static_cast<int16_t>(y);
        record.x = static_cast<int16_t>(x);
        record.info = info;
        ASSERT_NE(field_insert_sorted(record, &at(y, x).field_head), 0);
    }

    static std::string name_of(int index) {
        char name[80];
        describe_item(name, sizeof name, item_list[index], false, 0);
        return name;
    }

    ObjectWorld world;
    ArrayLimits saved_limits{};
    LibPathsSnapshot saved_paths;
    std::array<uint8_t, 256> saved_options{};
    uint8_t saved_delay = 0;
};
