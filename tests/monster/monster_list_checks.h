// The monster list against the level: every live monster in bounds on a grid
// that names it and not the player's, every grid's monster live and standing
// there, and the races' counts and the breeders counted exactly.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "data/monster_race_file.h"
#include "level/grid.h"
#include "monster/monster_list.h"
#include "player/player_record.h"

inline void expect_list_matches_grids() {
    std::vector<int> alive(monster_races.count, 0);
    int breeders = 0;
    for (int i = 1; i < monster_top; ++i) {
        const MonsterRecord& m = monster_list[i];
        if (m.race == 0) continue;
        ++alive[static_cast<size_t>(m.race)];
        if (monster_races.records[m.race].flags[1] & MONSTER2_MULTIPLY) ++breeders;
        ASSERT_TRUE(in_level_bounds(m.y, m.x)) << i;
        EXPECT_EQ(grid_at(m.y, m.x).monster, i);
        EXPECT_FALSE(m.y == player->y && m.x == player->x) << i;
    }
    for (int y = level_min_y; y < level_max_y; ++y)
        for (int x = level_min_x; x < level_max_x; ++x) {
            const int index = grid_at(y, x).monster;
            if (index == 0) continue;
            ASSERT_TRUE(monster_is_live(index)) << y << "," << x;
            EXPECT_EQ(monster_list[index].y, y);
            EXPECT_EQ(monster_list[index].x, x);
        }
    for (size_t r = 1; r < monster_races.count; ++r) EXPECT_EQ(monster_races.records[r].now_alive, alive[r]) << r;
    EXPECT_EQ(breeder_count, breeders);
}
