// The monster list against the level: every live monster in bounds on a grid
// that names it and not the player's, every grid's monster live and standing
// there, and the races' counts and the breeders counted exactly; and every
// object of the list in exactly one chain.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "data/monster_race_file.h"
#include "level/grid.h"
#include "monster/monster_list.h"
#include "object/item.h"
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

// Every live object in exactly one chain, a grid's pile or a carrier's, and
// no free slot in any.
inline void expect_objects_in_one_chain() {
    std::vector<int> chains(static_cast<size_t>(item_list_capacity), 0);
    auto walk = [&chains](int head) {
        for (int object = head, steps = 0; object != 0 && steps < item_list_capacity; object = item_list[object].next_item, ++steps)
            ++chains[static_cast<size_t>(object)];
    };
    for (int y = level_min_y; y < level_max_y; ++y)
        for (int x = level_min_x; x < level_max_x; ++x) walk(grid_at(y, x).object_head);
    for (int i = 1; i < monster_top; ++i)
        if (monster_list[i].race != 0) walk(monster_list[i].carried);
    for (int object = 1; object < item_list_capacity; ++object)
        ASSERT_EQ(chains[static_cast<size_t>(object)], item_list[object].kind != 0 ? 1 : 0) << "object " << object;
}
