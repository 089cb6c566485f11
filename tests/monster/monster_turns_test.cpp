#include "monster/monster_turns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "game/play_fixture.h"
#include "level/sight_tables.h"
#include "monster/monster_melee.h"
#include "monster/monster_movement.h"
#include "player/virtues.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

int casts_at_player = 0;
bool record_cast_at_player(int) { return ++casts_at_player, false; }
bool never_casts(int) { return false; }

// Races: 1 a cave rat (bites), 2 a kobold, 3 a digger, 4 a ghost (passes
// walls), 5 a door-opening orc. The player stands at (33, 99).
class MonsterTurnsTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        saved_random = random_state;
        random_state.rng_quick_mode = 0;
        rng_seed(110);
        races.assign(6, MonsterRace{});
        races[0].display_symbol = '@';
        monster_races.records = races.data();
        monster_races.count = races.size();
        name_race(1, 1, "cave rat");
        name_race(2, 20, "kobold");
        name_race(3, 40, "umber digger");
        name_race(4, 60, "ghost");
        name_race(5, 80, "cave orc");
        for (MonsterRace& race : races) {
            race.level = 1;
            race.vision = 20;
            race.blows[0] = {6, 1, 1, 1};  // BITE, HURT, 1d1
        }
        races[3].flags[1] = MONSTER2_KILL_WALL;
        races[4].flags[1] = MONSTER2_PASS_WALL;
        races[5].flags[1] = MONSTER2_OPEN_DOOR;
        for (int row : {opt::take_notes, opt::auto_notes, opt::speak_unique, opt::disturb_move, opt::disturb_near,
                        opt::smart_packs, opt::stupid_monsters, opt::no_noise})
            set_option(row, false);
        player->level = 1;
        player->hp = player->max_hp = 30000;
        player->noise = 0;
        saved_casts = monster_cast_routines;
        monster_cast_routines = {never_casts, never_casts};
        saved_pets = {pet_count, pet_level_total, pet_alignment};
        pet_count = pet_level_total = pet_alignment = 0;
        build_path_tables();
    }
    void TearDown() override {
        monster_cast_routines = saved_casts;
        pet_count = saved_pets[0];
        pet_level_total = saved_pets[1];
        pet_alignment = saved_pets[2];
        random_state = saved_random;
        PlayTest::TearDown();
    }
    // An awake hostile monster of the race, in view, at its grid distance.
    int monster_at(int race, int y, int x, bool visible = true) {
        const int index = put_monster(y, x, 0, visible);
        set_monster_race(index, race);
        monster_list[index].hp = monster_list[index].max_hp = 100;
        monster_list[index].distance = static_cast<uint8_t>(std::max(std::abs(y - player->y), std::abs(x - player->x)));
        return index;
    }
    std::vector<std::string> turn(int index) {
        restart();
        harness->type(std::string(20, '\x1b'));
        act([index] { process_monster(index); });
        return expanded_messages();
    }
    static bool shown(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    RandomState saved_random;
    MonsterCastRoutines saved_casts{};
    std::array<int32_t, 3> saved_pets{};
};

TEST(MonsterRings, CountsAndOrder) {
    const int counts[10] = {0, 8, 12, 16, 24, 28, 32, 40, 44, 48};
    for (int d = 1; d <= 9; ++d) EXPECT_EQ(distance_rings[static_cast<size_t>(d)].count, counts[d]) << d;
    const std::vector<std::pair<int, int>> ring2 = {{-1, -2}, {-1, 2}, {-2, -1}, {-2, 0}, {-2, 1}, {0, -2},
                                                    {0, 2},   {1, -2}, {1, 2},   {2, -1}, {2, 0},  {2, 1}};
    for (size_t i = 0; i < ring2.size(); ++i) {
        EXPECT_EQ(distance_rings[2].offsets[i].dy, ring2[i].first) << i;
        EXPECT_EQ(distance_rings[2].offsets[i].dx, ring2[i].second) << i;
    }
}

TEST_F(MonsterTurnsTest, ThePassTakesEnergyAndPicksWhoActs) {
    const int early = monster_at(1, 33, 90);
    const int later = monster_at(1, 33, 91);
    const int tired = monster_at(1, 33, 92);
    const int far = monster_at(1, 33, 93);
    monster_list[early].energy = 160;
    monster_list[later].energy = 150;
    monster_list[tired].energy = 99;
    monster_list[far].energy = 200;
    monster_list[far].distance = 120;
    player->energy = 150;
    act([] { run_monster_turns(151); });
    EXPECT_EQ(monster_list[early].energy, 60);
    EXPECT_EQ(monster_list[early].x, 91 - 1 + 1) << "it stepped toward the player, or tried";
    EXPECT_EQ(monster_list[later].energy, 150);
    EXPECT_EQ(monster_list[far].energy, 100) << "too far: pays and does nothing";
    EXPECT_EQ(monster_list[far].x, 93);
    act([] { run_monster_turns(100); });
    EXPECT_EQ(monster_list[later].energy, 50);
    EXPECT_EQ(monster_list[tired].energy, 99) << "below the minimum: untouched";
    EXPECT_EQ(monster_acting, 0);
}

TEST_F(MonsterTurnsTest, PetsAreCountedWithTheirAlignment) {
    races[1].flags[2] = MONSTER3_GOOD;
    races[1].level = 5;
    races[2].flags[2] = MONSTER3_EVIL;
    races[2].level = 7;
    const int a = monster_at(1, 20, 20);
    const int b = monster_at(2, 20, 40);
    monster_list[a].status = monster_list[b].status = STATUS_PET;
    player->update = 0;
    act([] { run_monster_turns(100); });
    EXPECT_EQ(pet_count, 2);
    EXPECT_EQ(pet_level_total, 12);
    EXPECT_EQ(pet_alignment, -2);
}

TEST_F(MonsterTurnsTest, WakingRecoveryAndLoyalty) {
    player->aggravation = 1;
    int index = monster_at(1, 33, 110);
    monster_list[index].sleep = 500;
    EXPECT_EQ(turn(index).front(), "The cave rat wakes up.");
    EXPECT_EQ(monster_list[index].sleep, 0);
    EXPECT_EQ(races[1].lore_wakes, 1);
    player->aggravation = 0;

    // Without a sound the sleeper sleeps on and does nothing else.
    index = monster_at(2, 33, 112);
    monster_list[index].sleep = 500;
    EXPECT_TRUE(turn(index).empty());
    EXPECT_EQ(monster_list[index].x, 112);

    // It stays put, so that it stays in view.
    races[1].flags[0] = MONSTER1_NEVER_MOVE;
    index = monster_at(1, 33, 110);
    monster_list[index].stun = 1;
    EXPECT_TRUE(shown(turn(index), "The cave rat is no longer stunned."));
    monster_list[index].confusion = 1;
    EXPECT_TRUE(shown(turn(index), "The cave rat is no longer confused."));
    monster_list[index].invulnerability = 1;
    EXPECT_TRUE(shown(turn(index), "The cave rat is no longer invulnerable."));
    monster_list[index].fear = 1;
    races[1].flags[0] = MONSTER1_MALE | MONSTER1_NEVER_MOVE;
    EXPECT_TRUE(shown(turn(index), "The cave rat recovers his courage."));

    monster_list[index].status = STATUS_PET;
    player->aggravation = 1;
    EXPECT_TRUE(shown(turn(index), "Your cave rat suddenly becomes hostile!"));
    EXPECT_EQ(monster_list[index].status & STATUS_PET, 0u);
}

TEST_F(MonsterTurnsTest, WhoFlees) {
    const int index = monster_at(1, 33, 120);
    struct Case {
        int distance, fear, level, player_level;
        bool flees;
    };
    // The slot's bit 8 makes a monster 8 levels bolder; the test monster sits at slot 1.
    for (const Case& c : std::vector<Case>{{26, 10, 1, 1, false},
                                           {25, 10, 1, 1, true},
                                           {5, 0, 1, 50, false},
                                           {10, 0, 1, 50, true},
                                           {10, 0, 30, 1, false}}) {
        monster_list[index].distance = static_cast<uint8_t>(c.distance);
        monster_list[index].fear = static_cast<uint8_t>(c.fear);
        races[1].level = static_cast<uint8_t>(c.level);
        player->level = static_cast<int16_t>(c.player_level);
        EXPECT_EQ(monster_will_flee(index), c.flees) << c.distance << " " << c.fear << " " << c.level;
    }
    // Weighted hit points that would pass 32 bits.
    races[1].level = 5;
    player->level = 30;
    monster_list[index].fear = 0;
    monster_list[index].distance = 10;
    player->max_hp = player->hp = 30000;
    monster_list[index].max_hp = 30000;
    monster_list[index].hp = 1;
    EXPECT_TRUE(monster_will_flee(index)) << "products past 32 bits";
    monster_list[index].hp = 30000;
    EXPECT_FALSE(monster_will_flee(index)) << "as strong as the player";
}

TEST_F(MonsterTurnsTest, DirectionsFollowTheVector) {
    set_option(opt::stupid_monsters, true);
    const int index = monster_at(1, 33, 99);  // on the player's own grid: the vector is (0, 0)
    at(33, 99).monster = static_cast<int16_t>(index);
    DirectionList list{};
    EXPECT_TRUE(choose_monster_move(index, list));
    EXPECT_EQ(list, (DirectionList{9, 6, 8, 3, 7, 0, 0, 0}));
    set_option(opt::stupid_monsters, false);
    at(33, 99).monster = 0;
    remove_monster(index);

    // A monster in view heads straight for the player: from the east, west first.
    const int east = monster_at(1, 33, 105);
    list = {};
    EXPECT_TRUE(choose_monster_move(east, list));
    EXPECT_EQ(list[0], 4);
}

TEST_F(MonsterTurnsTest, StepsAsTerrainAndDoorsAllow) {
    struct Case {
        int race;
        int feature;
        bool moves;
        int feature_after;
    };
    for (const Case& c : std::vector<Case>{{1, FEAT_FLOOR, true, FEAT_FLOOR},
                                           {1, 56, false, 56},
                                           {4, 56, true, 56},
                                           {4, 61, false, 61},
                                           {3, 56, true, FEAT_FLOOR},
                                           {1, FEAT_TREES, true, FEAT_TREES},
                                           {5, FEAT_CLOSED_DOOR, false, FEAT_OPEN_DOOR},
                                           {1, FEAT_CLOSED_DOOR, false, FEAT_CLOSED_DOOR}}) {
        at(33, 101).feature = static_cast<uint8_t>(c.feature);
        const int index = monster_at(c.race, 33, 102);
        // Into the grid west of it: the player stands beyond.
        turn(index);
        EXPECT_EQ(monster_list[index].y == 33 && monster_list[index].x == 101, c.moves) << c.race << " " << c.feature;
        EXPECT_EQ(at(33, 101).feature, c.feature_after) << c.race << " " << c.feature;
        remove_monster(at(33, 101).monster ? at(33, 101).monster : at(33, 102).monster);
        at(33, 101).feature = FEAT_FLOOR;
    }
}

TEST_F(MonsterTurnsTest, AMonsterBesideThePlayerStrikes) {
    const int index = monster_at(1, 33, 100);
    EXPECT_EQ(turn(index), std::vector<std::string>{"The cave rat bites you."});
    EXPECT_EQ(player->hp, 30000 - 1);
    races[1].flags[0] = MONSTER1_NEVER_BLOW;
    EXPECT_TRUE(turn(index).empty());
    EXPECT_NE(races[1].lore_flags[0] & MONSTER1_NEVER_BLOW, 0u);
}

TEST_F(MonsterTurnsTest, ObjectsArePickedUpOrDestroyed) {
    races[1].flags[1] = MONSTER2_TAKE_ITEM;
    const int index = monster_at(1, 33, 102);
    const int dagger = put_item(33, 101, TV_SWORD);
    at(33, 101).info |= GRID_VIEW | GRID_GLOW;
    const std::vector<std::string> texts = turn(index);
    EXPECT_EQ(monster_list[index].x, 101);
    EXPECT_EQ(monster_list[index].carried, dagger);
    EXPECT_EQ(item_list[dagger].held_by, index);
    EXPECT_EQ(at(33, 101).object_head, 0);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().rfind("The cave rat picks up ", 0), 0u) << texts.back();

    races[2].flags[1] = MONSTER2_KILL_ITEM;
    const int kobold = monster_at(2, 33, 104);
    put_item(33, 103, TV_SWORD);
    put_item(33, 103, TV_GOLD);
    turn(kobold);
    EXPECT_EQ(monster_list[kobold].x, 103);
    ASSERT_NE(at(33, 103).object_head, 0);
    EXPECT_EQ(item_list[at(33, 103).object_head].tval, TV_GOLD) << "gold stays, the rest is destroyed";
    EXPECT_EQ(item_list[at(33, 103).object_head].next_item, 0);
}

TEST_F(MonsterTurnsTest, ACorneredMonsterTurnsToFight) {
    // Walls all round but toward the player, who stands beside it: afraid, it
    // refuses the step onto the player and every other.
    const int index = monster_at(1, 33, 101);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dy || dx) at(33 + dy, 101 + dx).feature = 56;
    at(33, 100).feature = 56;
    monster_list[index].fear = 50;
    player->virtue_ids[0] = VIRTUE_COMPASSION;
    player->virtue_values[0] = 0;
    const std::vector<std::string> texts = turn(index);
    EXPECT_TRUE(shown(texts, "The cave rat turns to fight!"));
    EXPECT_EQ(monster_list[index].fear, 0);
    EXPECT_EQ(player->virtue_values[0], -1);
}

TEST_F(MonsterTurnsTest, SpellsAreAskedForBeforeMoving) {
    monster_cast_routines.at_player = record_cast_at_player;
    casts_at_player = 0;
    const int index = monster_at(1, 33, 110);
    turn(index);
    EXPECT_EQ(casts_at_player, 1);
}

}  // namespace
