// A copy of everything a game turn may change on the level: the grids, the
// monster, object and field lists with their counters, the races' counts and
// the player record; put back between timed batches so that every batch
// plays the same level.
#pragma once

#include <cstring>
#include <vector>

#include "data/monster_race_file.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "player/player_record.h"

class LevelSnapshot {
public:
    void take() {
        cells_.clear();
        for (int y = 0; y < DUNGEON_ROWS; ++y) cells_.insert(cells_.end(), dungeon_rows[y], dungeon_rows[y] + DUNGEON_COLUMNS);
        monsters_.assign(monster_list, monster_list + monster_list_capacity);
        items_.assign(item_list, item_list + item_list_capacity);
        fields_.assign(field_list, field_list + field_capacity);
        races_.assign(monster_races.records, monster_races.records + monster_races.count);
        counters_ = {monster_top, monster_live_count, breeder_count, item_high_water, item_live_count, field_high_water,
                     field_live_count};
        player_ = *player;
    }
    void restore() const {
        for (int y = 0; y < DUNGEON_ROWS; ++y)
            std::copy(cells_.begin() + y * DUNGEON_COLUMNS, cells_.begin() + (y + 1) * DUNGEON_COLUMNS, dungeon_rows[y]);
        std::copy(monsters_.begin(), monsters_.end(), monster_list);
        std::copy(items_.begin(), items_.end(), item_list);
        std::copy(fields_.begin(), fields_.end(), field_list);
        std::copy(races_.begin(), races_.end(), monster_races.records);
        monster_top = counters_[0];
        monster_live_count = counters_[1];
        breeder_count = counters_[2];
        item_high_water = counters_[3];
        item_live_count = counters_[4];
        field_high_water = counters_[5];
        field_live_count = counters_[6];
        *player = player_;
    }

private:
    std::vector<GridCell> cells_;
    std::vector<MonsterRecord> monsters_;
    std::vector<Item> items_;
    std::vector<FieldRecord> fields_;
    std::vector<MonsterRace> races_;
    std::array<int16_t, 7> counters_{};
    PlayerRecord player_{};
};
