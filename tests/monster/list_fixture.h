// A floor level with small monster and object lists, a few races and kinds of
// our own, and the helpers that put monsters and objects on it the way
// placement will; every global the lists touch is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/artifact_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "level/level_fixture.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "player/player_record.h"
#include "support/generator_snapshot.h"
#include "terminal/rng.h"
#include "terminal/screen_fixture.h"

// Races: plain, breeder, unique, quest monster, unique quest monster, deep,
// semi-unique.
enum FixtureRace : int16_t { PLAIN = 1, BREEDER, UNIQUE, QUESTOR, UNIQUE_QUESTOR, DEEP, SEMI_UNIQUE, RACE_COUNT };
// Kinds: shallow, deep.
enum FixtureKind : int16_t { SHALLOW = 1, DEEP_KIND, KIND_COUNT };

class ListTest : public ScreenTest {
protected:
    static constexpr int monster_capacity = 1100;
    static constexpr int item_capacity = 256;

    void SetUp() override {
        ScreenTest::SetUp();
        saved_generator = GeneratorSnapshot::take();
        saved_races = monster_races;
        saved_kinds = item_kinds;
        saved_artifacts = artifacts;
        saved_player = *player;
        saved_level_ready = level_ready;
        saved_preserve = option_byte(opt::preserve_mode);
        saved_item_capacity = item_list_capacity;
        saved_monster_capacity = monster_list_capacity;

        // Monsters left on the list count off against the races they were placed with.
        if (monster_list != nullptr) wipe_monster_list();
        races.assign(RACE_COUNT, MonsterRace{});
        for (MonsterRace& race : races) race.level = 1;
        races[BREEDER].flags[1] = MONSTER2_MULTIPLY;
        races[UNIQUE].flags[0] = MONSTER1_UNIQUE;
        races[QUESTOR].flags[0] = MONSTER1_QUESTOR;
        races[UNIQUE_QUESTOR].flags[0] = MONSTER1_UNIQUE | MONSTER1_QUESTOR;
        races[DEEP].level = 6;
        races[SEMI_UNIQUE].flags[2] = MONSTER3_SEMI_UNIQUE;
        monster_races.records = races.data();
        monster_races.count = races.size();
        kinds.assign(KIND_COUNT, ItemKind{});
        kinds[SHALLOW].level = 1;
        kinds[SHALLOW].cost = 10;
        kinds[DEEP_KIND].level = 60;
        kinds[DEEP_KIND].cost = 10;
        item_kinds.records = kinds.data();
        item_kinds.count = kinds.size();
        artifact_records.assign(4, ArtifactRecord{});
        artifacts.records = artifact_records.data();
        artifacts.count = artifact_records.size();

        fill_dungeon_level(FLOOR);
        allocate_item_list(item_capacity);
        allocate_monster_list(monster_capacity);
        player->target_monster = player->health_monster = player->max_seen_race = 0;
        player->y = 30;
        player->x = 100;
        player->depth = 1;
        level_ready = 0;
        option_byte(opt::preserve_mode) = 0;
        seed_generator_afresh(1234);
    }

    void TearDown() override {
        // Other suites write a few slots straight into the lists.
        allocate_monster_list(std::max(saved_monster_capacity, 64));
        allocate_item_list(std::max(saved_item_capacity, 64));
        fill_dungeon_level(0);
        option_byte(opt::preserve_mode) = saved_preserve;
        level_ready = saved_level_ready;
        *player = saved_player;
        artifacts = saved_artifacts;
        item_kinds = saved_kinds;
        monster_races = saved_races;
        saved_generator.restore();
        ScreenTest::TearDown();
    }

    static constexpr uint8_t FLOOR = 1;

    // Lets the next message start on an empty line instead of asking for a key.
    static void forget_message_line() {
        message_line_busy = 0;
        message_column = 0;
    }

    // A monster of the race on the grid, counted as placement counts it.
    int16_t place(int16_t race, int y, int x, uint8_t distance = 255) {
        const int16_t index = take_monster_slot();
        if (index == 0) return 0;
        MonsterRecord& monster = monster_list[index];
        monster.race = race;
        monster.y = static_cast<int16_t>(y);
        monster.x = static_cast<int16_t>(x);
        monster.hp = monster.max_hp = 10;
        monster.distance = distance;
        grid_at(y, x).monster = index;
        ++races[race].now_alive;
        if (races[race].flags[1] & MONSTER2_MULTIPLY) ++breeder_count;
        return index;
    }

    // An object of the kind at the front of the monster's carried list.
    int16_t give(int16_t monster, int16_t kind = SHALLOW) {
        const int16_t index = take_item_slot();
        if (index == 0) return 0;
        Item& item = item_list[index];
        init_item_from_kind(item, kind);
        item.held_by = monster;
        item.next_item = monster_list[monster].carried;
        monster_list[monster].carried = index;
        return index;
    }

    // An object of the kind on top of the grid's pile.
    int16_t drop(int y, int x, int16_t kind = SHALLOW) {
        const int16_t index = take_item_slot();
        if (index == 0) return 0;
        Item& item = item_list[index];
        init_item_from_kind(item, kind);
        item.y = static_cast<int16_t>(y);
        item.x = static_cast<int16_t>(x);
        GridCell& cell = grid_at(y, x);
        item.next_item = cell.object_head;
        cell.object_head = index;
        return index;
    }

    // The pile of a grid or the carried list of a monster, in chain order.
    static std::vector<int16_t> chain(int16_t head) {
        std::vector<int16_t> out;
        for (int16_t i = head; i != 0 && out.size() <= static_cast<size_t>(item_list_capacity); i = item_list[i].next_item)
            out.push_back(i);
        return out;
    }

    // What every list operation must keep: each live monster named by its own
    // grid and no other, the counts equal to the live slots and the race
    // counts, every live object in exactly one chain that agrees with it.
    void expect_lists_consistent() {
        int live_monsters = 0;
        std::vector<int> per_race(races.size(), 0);
        for (int i = 1; i < monster_top; ++i) {
            const MonsterRecord& m = monster_list[i];
            if (m.race == 0) continue;
            ++live_monsters;
            ++per_race[static_cast<size_t>(m.race)];
            ASSERT_TRUE(in_level_bounds(m.y, m.x)) << "monster " << i;
            EXPECT_EQ(grid_at(m.y, m.x).monster, i) << "monster " << i;
        }
        EXPECT_EQ(live_monsters, monster_live_count);
        // The race's count is a byte.
        for (size_t r = 1; r < races.size(); ++r)
            EXPECT_EQ(races[r].now_alive, static_cast<uint8_t>(per_race[r])) << "race " << r;

        std::vector<int> seen(static_cast<size_t>(item_list_capacity), 0);
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x) {
                const GridCell& cell = grid_at(y, x);
                if (cell.monster != 0) {
                    ASSERT_TRUE(monster_is_live(cell.monster)) << y << "," << x;
                    EXPECT_TRUE(monster_list[cell.monster].y == y && monster_list[cell.monster].x == x);
                }
                for (int16_t i : chain(cell.object_head)) {
                    ++seen[static_cast<size_t>(i)];
                    EXPECT_NE(item_list[i].kind, 0);
                    EXPECT_EQ(item_list[i].held_by, 0);
                    EXPECT_TRUE(item_list[i].y == y && item_list[i].x == x) << "object " << i;
                }
            }
        for (int m = 1; m < monster_top; ++m)
            for (int16_t i : chain(monster_list[m].carried)) {
                ++seen[static_cast<size_t>(i)];
                EXPECT_NE(item_list[i].kind, 0);
                EXPECT_EQ(item_list[i].held_by, m) << "object " << i;
            }
        int live_items = 0;
        for (int i = 1; i < item_high_water; ++i) {
            if (item_list[i].kind == 0) continue;
            ++live_items;
            EXPECT_EQ(seen[static_cast<size_t>(i)], 1) << "object " << i;
        }
        EXPECT_EQ(live_items, item_live_count);
    }

    // Live slots fill 1 .. top - 1 without a hole.
    static void expect_no_monster_holes() {
        for (int i = 1; i < monster_top; ++i) EXPECT_NE(monster_list[i].race, 0) << "slot " << i;
    }
    static void expect_no_item_holes() {
        for (int i = 1; i < item_high_water; ++i) EXPECT_NE(item_list[i].kind, 0) << "slot " << i;
    }

    std::vector<MonsterRace> races;
    std::vector<ItemKind> kinds;
    std::vector<ArtifactRecord> artifact_records;

private:
    GeneratorSnapshot saved_generator;
    InfoArray<MonsterRace> saved_races;
    InfoArray<ItemKind> saved_kinds;
    InfoArray<ArtifactRecord> saved_artifacts;
    PlayerRecord saved_player{};
    uint8_t saved_level_ready = 0;
    uint8_t saved_preserve = 0;
    int saved_item_capacity = 0;
    int saved_monster_capacity = 0;
};
