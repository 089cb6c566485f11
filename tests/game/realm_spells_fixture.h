// The fixture of the realms' spells: the play fixture's open level with the
// projections recorded, a caster of a class and level, and the spell cast
// with keys scripted.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "data/array_limits.h"
#include "data/field_kind_file.h"
#include "data/info_grammar.h"
#include "data/monster_race_file.h"
#include "data/temp_lib.h"
#include "effect/projection_recorder.h"
#include "game/realm_spell_values.h"
#include "level/geometry.h"
#include "level/terrain.h"
#include "level/field_pool.h"
#include "monster/monster_fixture.h"
#include "monster/monster_list.h"
#include "monster/race_selection.h"
#include "monster/summoning.h"
#include "player/bonuses.h"
#include "player/player_tables.h"
#include "support/lib_paths_snapshot.h"
#include "support/shipped_field_kinds.h"

namespace realm_spells_fixture {

struct Hit {
    char stage;
    int distance, y, x, damage, type;
};
inline std::vector<Hit> hits;

inline bool hit_grid(int, int d, int y, int x, int damage, int type) { return hits.push_back({'g', d, y, x, damage, type}), false; }
inline bool hit_items(int, int d, int y, int x, int damage, int type) { return hits.push_back({'i', d, y, x, damage, type}), false; }
inline bool hit_monster(int, int d, int y, int x, int damage, int type) {
    hits.push_back({'m', d, y, x, damage, type});
    return false;
}
inline bool hit_player(int, int d, int y, int x, int damage, int type, int) { return hits.push_back({'p', d, y, x, damage, type}), false; }

using Routine = bool (*)(int spell);

class RealmSpells : public ProjectionCallTest {
protected:
    void SetUp() override {
        ProjectionCallTest::SetUp();
        projection_routines = {hit_grid, hit_items, hit_monster, hit_player};
        hits.clear();
        player->blindness = 0;
        become(CLASS_MAGE, 30);
    }
    void TearDown() override {
        hits.clear();
        ProjectionCallTest::TearDown();
    }
    static void become(int class_id, int level) {
        PlayerRecord& p = *player;
        p.class_id = static_cast<uint8_t>(class_id);
        p.level = p.max_level = static_cast<int16_t>(level);
        p.race_id = RACE_HUMAN;
        // Room for every heal, kept when the hit points are worked out again.
        for (int16_t& roll : p.hp_table) roll = 5000;
        p.stat_index[STAT_CON] = 15;
        recompute_max_hp();
        p.hp = 10;
        for (int16_t PlayerRecord::*timer :
             {&PlayerRecord::haste, &PlayerRecord::blessing, &PlayerRecord::see_invisible, &PlayerRecord::evil_ward,
              &PlayerRecord::heroism, &PlayerRecord::berserk, &PlayerRecord::invulnerability, &PlayerRecord::telepathy,
              &PlayerRecord::stoneskin, &PlayerRecord::resist_acid, &PlayerRecord::resist_electricity,
              &PlayerRecord::resist_fire, &PlayerRecord::resist_cold, &PlayerRecord::resist_poison,
              &PlayerRecord::fear, &PlayerRecord::poison, &PlayerRecord::stun, &PlayerRecord::bleeding})
            p.*timer = 0;
    }
    // Runs the spell with the keys scripted; its answer.
    bool cast(Routine routine, int spell, const std::string& keys = "") {
        hits.clear();
        // Each command asks its own direction.
        player->command_dir = 0;
        clear_message_log();
        message_line_busy = 0;
        harness->type(keys, 1);
        bool result = false;
        act([&] { result = routine(spell); });
        return result;
    }
    static bool said(const std::string& text) {
        for (const std::string& line : messages())
            if (line == text) return true;
        return false;
    }
    // The monster stage's grids: the aimed grid at distance 0 and the radius
    // of the area round it.
    static std::vector<Hit> monster_hits() {
        std::vector<Hit> out;
        for (const Hit& h : hits)
            if (h.stage == 'm') out.push_back(h);
        return out;
    }
    static int radius() {
        int r = -1;
        for (const Hit& h : monster_hits()) r = std::max(r, h.distance);
        return r;
    }
    // The monster stage's call on the grid at distance 0.
    static const Hit* hit_at(int y, int x) {
        for (const Hit& h : hits)
            if (h.stage == 'm' && h.distance == 0 && h.y == y && h.x == x) return &h;
        return nullptr;
    }
    // A timer row: the value after the spell lies between the bounds.
    void expect_timer(Routine routine, int spell, int16_t PlayerRecord::*timer, int low, int high) {
        SCOPED_TRACE(spell);
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            rng_seed(seed);
            player->*timer = 0;
            EXPECT_TRUE(cast(routine, spell));
            EXPECT_GE(player->*timer, low);
            EXPECT_LE(player->*timer, high);
        }
    }
    // An aimed projection at the monster three grids east: its type, radius
    // and a damage within the bounds over a few seeds.
    void expect_projection(Routine routine, int spell, int type, int radius_wanted, int low, int high) {
        SCOPED_TRACE(spell);
        put_target_monster();
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            rng_seed(seed);
            ASSERT_TRUE(cast(routine, spell, "6"));
            const Hit* aimed = hit_at(player->y, player->x + 3);
            ASSERT_NE(aimed, nullptr) << "the aimed grid";
            EXPECT_EQ(aimed->type, type);
            EXPECT_GE(aimed->damage, low);
            EXPECT_LE(aimed->damage, high);
            EXPECT_EQ(radius(), radius_wanted);
        }
    }
    // How far the player stands from the grid, counted in squares round it.
    static int square_distance(int y, int x) { return std::max(std::abs(player->y - y), std::abs(player->x - x)); }
    void put_target_monster() {
        if (at(player->y, player->x + 3).monster == 0) put_monster(player->y, player->x + 3);
    }
};

// The same with the monster test races and the shipped field kinds, so that
// a call is answered and remains can rise: what came, whose it is and how
// many. A mage of level 50 at depth 40 reaches every race of the table.
class RealmSummons : public RealmSpells {
protected:
    void SetUp() override {
        RealmSpells::SetUp();
        // The play fixture's own race table is put back by its TearDown.
        fields_.load(64);
        monster_races = InfoArray<MonsterRace>{};
        load_fixture_races();
        prepare_monster_selection(nullptr, nullptr);
        summoner = summon_type = summon_hostile = 0;
        if (monster_list_capacity < 256) allocate_monster_list(256);
        wipe_monster_list();
        become(CLASS_MAGE, 50);
        player->depth = 40;
    }
    void TearDown() override {
        wipe_monster_list();
        prepare_monster_selection(nullptr, nullptr);
        release_fixture_races();
        info_block_release(monster_races.names);
        info_block_release(monster_races.texts);
        summoner = summon_type = summon_hostile = 0;
        RealmSpells::TearDown();
        fields_.release();
    }
    // The live monsters, by index.
    static std::vector<int> arrivals() {
        std::vector<int> out;
        for (int i = 1; i < monster_top; ++i)
            if (monster_is_live(i)) out.push_back(i);
        return out;
    }
    static void clear_level() {
        wipe_monster_list();
        clear_message_log();
    }
    static int race_named(const std::string& name) { return MonsterTest::race_named(name); }
    static void add_flag(const char* name, uint32_t flag) { monster_races.records[race_named(name)].flags[0] |= flag; }

private:
    ShippedFieldKinds fields_;
};

}  // namespace realm_spells_fixture
