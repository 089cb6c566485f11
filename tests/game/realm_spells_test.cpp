// The realms' spells called directly on the play fixture's open level, with
// the projections recorded: the timers, heals and messages of each row, the
// projections' type, radius, aim and damage, the item prompts, cancelling,
// the unknown spells, and the values the realms share.
#include "game/realm_spells.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "effect/projection_recorder.h"
#include "game/realm_spell_values.h"
#include "level/geometry.h"
#include "player/bonuses.h"
#include "player/player_tables.h"

namespace {

struct Hit {
    char stage;
    int distance, y, x, damage, type;
};
std::vector<Hit> hits;

bool hit_grid(int, int d, int y, int x, int damage, int type) { return hits.push_back({'g', d, y, x, damage, type}), false; }
bool hit_items(int, int d, int y, int x, int damage, int type) { return hits.push_back({'i', d, y, x, damage, type}), false; }
bool hit_monster(int, int d, int y, int x, int damage, int type) {
    hits.push_back({'m', d, y, x, damage, type});
    return false;
}
bool hit_player(int, int d, int y, int x, int damage, int type, int) { return hits.push_back({'p', d, y, x, damage, type}), false; }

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
    void put_target_monster() {
        if (at(player->y, player->x + 3).monster == 0) put_monster(player->y, player->x + 3);
    }
};

TEST_F(RealmSpells, LifeTimersHealsAndCures) {
    expect_timer(cast_life_spell, 2, &PlayerRecord::blessing, 12, 24);
    expect_timer(cast_life_spell, 11, &PlayerRecord::see_invisible, 24, 48);
    expect_timer(cast_life_spell, 13, &PlayerRecord::evil_ward, 91, 115);
    expect_timer(cast_life_spell, 24, &PlayerRecord::heroism, 25, 50);
    expect_timer(cast_life_spell, 25, &PlayerRecord::blessing, 50, 100);
    expect_timer(cast_life_spell, 31, &PlayerRecord::invulnerability, 7, 14);

    struct Heal {
        int spell, low, high, bleeding_before, bleeding_after;
    };
    for (const Heal& h : {Heal{1, 2, 20, 30, 20}, Heal{6, 4, 40, 100, 30}, Heal{10, 8, 80, 50, 0},
                          Heal{14, 300, 300, 50, 0}, Heal{28, 2000, 2000, 50, 0}}) {
        SCOPED_TRACE(h.spell);
        player->hp = 10;
        player->bleeding = static_cast<int16_t>(h.bleeding_before);
        player->stun = 10;
        EXPECT_TRUE(cast(cast_life_spell, h.spell));
        EXPECT_GE(player->hp - 10, h.low);
        EXPECT_LE(player->hp - 10, h.high);
        EXPECT_EQ(player->bleeding, h.bleeding_after);
        if (h.spell >= 10) {
            EXPECT_EQ(player->stun, 0);
        }
    }
    player->fear = 5;
    cast(cast_life_spell, 3);
    EXPECT_EQ(player->fear, 0);
    player->poison = 5;
    cast(cast_life_spell, 9);
    EXPECT_EQ(player->poison, 0);
    player->food = 100;
    cast(cast_life_spell, 7);
    EXPECT_EQ(player->food, 14999);
    player->fear = player->poison = player->stun = player->bleeding = 5;
    player->hp = 10;
    cast(cast_life_spell, 22);
    EXPECT_EQ(player->fear + player->poison + player->stun + player->bleeding, 0);
    EXPECT_EQ(player->hp, 1010);
}

TEST_F(RealmSpells, LifeProjectionsAndMessages) {
    // The orb: radius 2 below level 30, 3 from it; half the level more for a
    // Priest, a quarter for a Mage.
    for (int level : {1, 29, 30, 50}) {
        become(CLASS_PRIEST, level);
        expect_projection(cast_life_spell, 12, GF_HOLY_FIRE, level >= 30 ? 3 : 2, level + 3 + level / 2,
                          level + 18 + level / 2);
        become(CLASS_MAGE, level);
        expect_projection(cast_life_spell, 12, GF_HOLY_FIRE, level >= 30 ? 3 : 2, level + 3 + level / 4,
                          level + 18 + level / 4);
    }
    // Divine Intervention's holy fire is on the player's own grid.
    become(CLASS_PRIEST, 50);
    player->hp = 10;
    EXPECT_TRUE(cast(cast_life_spell, 30));
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].stage, 'm');
    EXPECT_EQ(hits[0].y, player->y);
    EXPECT_EQ(hits[0].x, player->x);
    EXPECT_EQ(hits[0].damage, 777);
    EXPECT_EQ(hits[0].type, GF_HOLY_FIRE);
    EXPECT_EQ(radius(), 1);
    EXPECT_GE(player->berserk, 25);
    EXPECT_GE(player->haste, 51);
    EXPECT_GE(player->hp, 310);

    // Banish speaks only when something was expelled.
    EXPECT_TRUE(cast(cast_life_spell, 21));
    EXPECT_FALSE(said("The power of your god banishes evil!"));
    // Detect Evil: one evil monster within 30 grids, then none.
    EXPECT_TRUE(cast(cast_life_spell, 0));
    EXPECT_FALSE(said("You sense the presence of evil creatures!"));
    const int evil = put_monster(player->y + 5, player->x, 0, false);
    races[1].flags[2] |= MONSTER3_EVIL;
    EXPECT_TRUE(cast(cast_life_spell, 0));
    EXPECT_TRUE(said("You sense the presence of evil creatures!"));
    (void)evil;
}

TEST_F(RealmSpells, SorceryRows) {
    expect_timer(cast_sorcery_spell, 20, &PlayerRecord::telepathy, 25, 55);
    expect_timer(cast_sorcery_spell, 31, &PlayerRecord::invulnerability, 8, 16);
    expect_projection(cast_sorcery_spell, 12, GF_AWAY_ALL, 0, 30, 30);
    expect_projection(cast_sorcery_spell, 4, GF_OLD_CONF, 0, 45, 45);
    expect_projection(cast_sorcery_spell, 6, GF_OLD_SLEEP, 0, 30, 30);
    expect_projection(cast_sorcery_spell, 10, GF_OLD_SLOW, 0, 30, 30);
    expect_projection(cast_sorcery_spell, 18, GF_CHARM, 0, 30, 30);
    expect_projection(cast_sorcery_spell, 24, GF_STASIS, 0, 30, 30);
    // Phase Door moves the player.
    const int y = player->y, x = player->x;
    EXPECT_TRUE(cast(cast_sorcery_spell, 1));
    EXPECT_TRUE(player->y != y || player->x != x);
    EXPECT_LE(grid_distance(y, x, player->y, player->x), 10 * 2);
    // The dimensional gate is cast even when no destination is chosen.
    EXPECT_TRUE(cast(cast_sorcery_spell, 19, "\x1b"));
    EXPECT_TRUE(said("You open a dimensional gate. Choose a destination."));
    // Haste by the rule.
    player->haste = 0;
    cast(cast_sorcery_spell, 13);
    EXPECT_GE(player->haste, 31);
    EXPECT_LE(player->haste, 30 + 30 + 20);
}

TEST_F(RealmSpells, EscapeCastsNothingAndUnknownSpellsSaySo) {
    become(CLASS_HIGH_MAGE, 50);
    put_target_monster();
    put_item(player->y, player->x + 1, TV_SCROLL);
    struct Realm {
        const char* name;
        Routine routine;
        std::vector<int> asking;
    };
    const Realm realms[] = {
        {"Life", cast_life_spell, {12, 26, 29}},
        {"Sorcery", cast_sorcery_spell, {4, 6, 7, 9, 10, 12, 15, 18, 24, 25, 28, 29, 30}},
    };
    for (const Realm& realm : realms) {
        for (int spell : realm.asking) {
            SCOPED_TRACE(std::string(realm.name) + " " + std::to_string(spell));
            const PlayerRecord before = *player;
            const int monsters = monster_top;
            const int objects = item_live_count;
            EXPECT_FALSE(cast(realm.routine, spell, "\x1b"));
            EXPECT_TRUE(hits.empty());
            EXPECT_EQ(player->hp, before.hp);
            EXPECT_EQ(player->y, before.y);
            EXPECT_EQ(player->x, before.x);
            EXPECT_EQ(monster_top, monsters);
            EXPECT_EQ(item_live_count, objects);
        }
        for (int spell : {32, -1}) {
            EXPECT_TRUE(cast(realm.routine, spell));
            EXPECT_TRUE(said(std::string("You cast an unknown ") + realm.name + " spell: " + std::to_string(spell) + "."));
        }
    }
}

TEST_F(RealmSpells, TheSharedValues) {
    struct Beam {
        int class_id, level, chance;
    };
    for (const Beam& b : {Beam{CLASS_MAGE, 1, 1}, Beam{CLASS_MAGE, 20, 20}, Beam{CLASS_MAGE, 50, 50},
                          Beam{CLASS_HIGH_MAGE, 1, 11}, Beam{CLASS_HIGH_MAGE, 20, 30}, Beam{CLASS_HIGH_MAGE, 50, 60},
                          Beam{CLASS_RANGER, 1, 0}, Beam{CLASS_RANGER, 20, 10}, Beam{CLASS_RANGER, 50, 25}}) {
        become(b.class_id, b.level);
        EXPECT_EQ(beam_chance(), b.chance) << b.class_id << " " << b.level;
    }
    become(CLASS_MAGE, 30);
    EXPECT_EQ(orb_bonus(true), 15);
    EXPECT_EQ(orb_bonus(false), 7);
    EXPECT_EQ(orb_radius(), 3);
    become(CLASS_MAGE, 29);
    EXPECT_EQ(orb_radius(), 2);
    // Haste: level + 1 to twice the level + 20 unhasted, a few more hasted.
    become(CLASS_MAGE, 30);
    int low = 1000, high = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        rng_seed(seed);
        player->haste = 0;
        act([] { haste_by_spell(); });
        low = std::min<int>(low, player->haste);
        high = std::max<int>(high, player->haste);
        player->haste = 10;
        act([] { haste_by_spell(); });
        EXPECT_GE(player->haste, 11);
        EXPECT_LE(player->haste, 15);
    }
    EXPECT_EQ(low, 31);
    EXPECT_EQ(high, 80);
}

}  // namespace
