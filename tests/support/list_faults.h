// The monster list and the object chains against the level, without gtest,
// for the tests and the fuzz targets alike: each answers the first fault it
// finds, or an empty text when all is whole.
//   first_monster_list_fault: every live monster in bounds on a grid that
//   names it and not the player's, every grid's monster live and standing
//   there, and the races' counts and the breeders counted exactly.
//   first_object_chain_fault: every live object in exactly one chain, a
//   grid's pile or a carrier's, and no free slot in any.
#pragma once

#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "level/grid.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "player/player_record.h"

inline std::string first_monster_list_fault() {
    std::vector<int> alive(monster_races.count, 0);
    int breeders = 0;
    for (int i = 1; i < monster_top; ++i) {
        const MonsterRecord& m = monster_list[i];
        if (m.race == 0) continue;
        const std::string which = "monster " + std::to_string(i);
        if (m.race < 0 || static_cast<size_t>(m.race) >= monster_races.count) return which + " of no race";
        ++alive[static_cast<size_t>(m.race)];
        if (monster_races.records[m.race].flags[1] & MONSTER2_MULTIPLY) ++breeders;
        if (!in_level_bounds(m.y, m.x)) return which + " out of bounds";
        if (grid_at(m.y, m.x).monster != i) return which + " not named by its grid";
        if (m.y == player->y && m.x == player->x) return which + " on the player's grid";
    }
    for (int y = level_min_y; y < level_max_y; ++y)
        for (int x = level_min_x; x < level_max_x; ++x) {
            const int index = grid_at(y, x).monster;
            if (index == 0) continue;
            const std::string where = std::to_string(y) + "," + std::to_string(x);
            if (!monster_is_live(index)) return "grid " + where + " names a dead monster";
            if (monster_list[index].y != y || monster_list[index].x != x)
                return "grid " + where + " names a monster standing elsewhere";
        }
    for (size_t r = 1; r < monster_races.count; ++r)
        if (monster_races.records[r].now_alive != alive[r]) return "race " + std::to_string(r) + " miscounted";
    if (breeder_count != breeders) return "breeders miscounted";
    return "";
}

inline std::string first_object_chain_fault() {
    std::vector<int> chains(static_cast<size_t>(item_list_capacity), 0);
    auto walk = [&chains](int head) {
        for (int object = head, steps = 0; object != 0 && steps < item_list_capacity; object = item_list[object].next_item, ++steps)
            if (object > 0 && object < item_list_capacity) ++chains[static_cast<size_t>(object)];
    };
    for (int y = level_min_y; y < level_max_y; ++y)
        for (int x = level_min_x; x < level_max_x; ++x) walk(grid_at(y, x).object_head);
    for (int i = 1; i < monster_top; ++i)
        if (monster_list[i].race != 0) walk(monster_list[i].carried);
    for (int object = 1; object < item_list_capacity; ++object)
        if (chains[static_cast<size_t>(object)] != (item_list[object].kind != 0 ? 1 : 0))
            return "object " + std::to_string(object) + " in " + std::to_string(chains[static_cast<size_t>(object)]) +
                   " chains";
    return "";
}
