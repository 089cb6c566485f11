/*
 * Monsters are given turns on a small prepared level and judged by what changes: their records,
 * the grids, the lore, the messages and the player's hit points. A test shapes a race's flags,
 * puts a monster down with monster_at, and runs it through turn, turns or process_monster inside
 * act. The fixture makes the spell routines decline, so that a turn goes on to movement and blows,
 * and puts the globals it replaced back afterwards. A monster's slot number affects its boldness
 * and its place round the player, so cases that repeat a setup take their monsters off first.
 * Behaviour left to chance is counted over many turns and compared with a rate.
 */
#include "monster/monster_turns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "data/temp_lib.h"
#include "level/geometry.h"
#include "level/sight_tables.h"
#include "level/view.h"
#include "monster/monster_fixture.h"
#include "monster/monster_melee.h"
#include "monster/monster_movement.h"
#include "player/virtues.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

int casts_at_player = 0;
// The comma expression counts the request and then yields false, meaning that nothing was cast, so
// the turn carries on as it does with never_casts.
bool record_cast_at_player(int) { return ++casts_at_player, false; }
bool never_casts(int) { return false; }

// Races: 1 a cave rat (bites), 2 a kobold, 3 a digger, 4 a ghost (passes
// walls), 5 a door-opening orc. The player stands at (33, 99).
class MonsterTurnsTest : public RaceTableTest {
protected:
    void SetUp() override {
        RaceTableTest::SetUp();
        use_races(110, {"cave rat", "kobold", "umber digger", "ghost", "cave orc"});
        for (MonsterRace& race : races) {
            race.vision = 20;
            // One blow of 1d1 costs exactly 1 hit point, so a test can tell a single bite from
            // none or several.
            race.blows[0] = {6, 1, 1, 1};  // BITE, HURT, 1d1
        }
        // Flag words are counted from 0, so flags[1] holds the MONSTER2 bits. Tests that assign a
        // whole word drop the ability given here.
        races[3].flags[1] = MONSTER2_KILL_WALL;
        races[4].flags[1] = MONSTER2_PASS_WALL;
        races[5].flags[1] = MONSTER2_OPEN_DOOR;
        // These options change what a monster does or what is reported. They start switched off,
        // and a test that is about one of them switches it on.
        for (int row : {opt::take_notes, opt::auto_notes, opt::speak_unique, opt::disturb_move, opt::disturb_near,
                        opt::smart_packs, opt::stupid_monsters, opt::no_noise})
            set_option(row, false);
        player->level = 1;
        // With 30000 hit points the player survives long runs of bites, and the value still fits
        // in 16 bits.
        player->hp = player->max_hp = 30000;
        player->noise = 0;
        saved_casts = monster_cast_routines;
        // The pair replaces the real routines after they were saved, and TearDown must put them
        // back, since the table is global.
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
        RaceTableTest::TearDown();
    }
    // An awake hostile monster of the race, in view, at its grid distance.
    int monster_at(int race, int y, int x, bool visible = true) {
        // The record is placed without a race and gets one in the next step, so whatever placement
        // would do for a race is filled in by hand below. The 100 hit points are a mark that later
        // tests compare with to see whether a monster was struck.
        const int index = put_monster(y, x, 0, visible);
        set_monster_race(index, race);
        monster_list[index].hp = monster_list[index].max_hp = 100;
        // The distance is the larger of the row and column gaps: (33, 110) gives 11. It is not
        // renewed when the monster moves, so a test that runs many steps has to write it again.
        monster_list[index].distance = static_cast<uint8_t>(std::max(std::abs(y - player->y), std::abs(x - player->x)));
        // Counted as placement counts, so that removing it balances.
        ++races[static_cast<size_t>(race)].now_alive;
        if (races[static_cast<size_t>(race)].flags[1] & MONSTER2_MULTIPLY) ++breeder_count;
        return index;
    }
    std::vector<std::string> turn(int index) {
        restart();
        // The escape keys are queued before the turn, so that a prompt waiting for a key finds
        // one.
        harness->type(std::string(20, '\x1b'));
        act([index] { process_monster(index); });
        return expanded_messages();
    }
    static bool shown(const std::vector<std::string>& texts, const std::string& text) {
        // The comparison is with the whole message, full stop included, not with a part of it.
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Turns of the monster, one after the other on one screen; the messages.
    std::vector<std::string> turns(int index, int count) {
        restart();
        act([index, count] {
            // The loop stops early once the monster is no longer live, because its slot may not be
            // processed after that.
            for (int i = 0; i < count && monster_is_live(index); ++i) process_monster(index);
        });
        return expanded_messages();
    }
    // Every monster off the level, their slots free again.
    static void clear_monsters() {
        for (int i = 1; i < monster_top; ++i)
            if (monster_list[i].race != 0) remove_monster(i);
        // Slot 0 is not used for a monster, so a top of 1 means an empty list and the next monster
        // gets slot 1. The breeder count is zeroed as well because a test may have set it by hand.
        monster_top = 1;
        breeder_count = 0;
    }

    MonsterCastRoutines saved_casts{};
    std::array<int32_t, 3> saved_pets{};
};

TEST(MonsterRings, CountsAndOrder) {
    // The entry for ring 0 is a filler that the loop skips. Ring 2 has 12 grids and not the 16 of
    // a square's border, since the four corners such as (2, 2) are farther away.
    const int counts[10] = {0, 8, 12, 16, 24, 28, 32, 40, 44, 48};
    for (int d = 1; d <= 9; ++d) EXPECT_EQ(distance_rings[static_cast<size_t>(d)].count, counts[d]) << d;
    // The pairs are row offset first, then column offset, and their order is checked as well as
    // their presence.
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
    // With a minimum of 151, 160 qualifies and pays 100, leaving 60, while 150 falls one short.
    // The far monster's 200 qualifies too, so it pays although it takes no action.
    act([] { run_monster_turns(151); });
    EXPECT_EQ(monster_list[early].energy, 60);
    // The monster waiting at (33, 91) has not acted and still holds its grid, so reaching column
    // 91 from 90 takes a diagonal step.
    EXPECT_EQ(monster_list[early].x, 91 - 1 + 1) << "it stepped toward the player, or tried";
    EXPECT_EQ(monster_list[later].energy, 150);
    EXPECT_EQ(monster_list[far].energy, 100) << "too far: pays and does nothing";
    EXPECT_EQ(monster_list[far].x, 93);
    // The lower minimum lets the waiting monster in: 150 becomes 50. The one with 99 is still a
    // point short.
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
    // A good pet adds its level and an evil one takes it away: 5 - 7 = -2. The level total ignores
    // the sign: 5 + 7 = 12.
    EXPECT_EQ(pet_alignment, -2);
}

TEST_F(MonsterTurnsTest, WakingRecoveryAndLoyalty) {
    // Aggravation wakes a sleeper outright, so a sleep of 500 is gone after one turn instead of
    // being worn down.
    player->aggravation = 1;
    int index = monster_at(1, 33, 110);
    monster_list[index].sleep = 500;
    EXPECT_EQ(turn(index).front(), "The cave rat wakes up.");
    EXPECT_EQ(monster_list[index].sleep, 0);
    EXPECT_EQ(races[1].lore_wakes, 1);
    // Aggravation has to be off again here, or the sleeper of the next step would be woken as
    // well.
    player->aggravation = 0;

    // Without a sound the sleeper sleeps on and does nothing else.
    index = monster_at(2, 33, 112);
    monster_list[index].sleep = 500;
    EXPECT_TRUE(turn(index).empty());
    EXPECT_EQ(monster_list[index].x, 112);

    // It stays put, so that it stays in view.
    races[1].flags[0] = MONSTER1_NEVER_MOVE;
    index = monster_at(1, 33, 110);
    // Each affliction is set to 1, so that a single turn runs it out and gives the message of its
    // end.
    monster_list[index].stun = 1;
    EXPECT_TRUE(shown(turn(index), "The cave rat is no longer stunned."));
    monster_list[index].confusion = 1;
    EXPECT_TRUE(shown(turn(index), "The cave rat is no longer confused."));
    monster_list[index].invulnerability = 1;
    EXPECT_TRUE(shown(turn(index), "The cave rat is no longer invulnerable."));
    monster_list[index].fear = 1;
    // The MALE bit gives the "his" of the message. NEVER_MOVE is repeated because the assignment
    // replaces the whole word.
    races[1].flags[0] = MONSTER1_MALE | MONSTER1_NEVER_MOVE;
    EXPECT_TRUE(shown(turn(index), "The cave rat recovers his courage."));

    monster_list[index].status = STATUS_PET;
    // The same aggravation that wakes sleepers also breaks a pet's loyalty: the message says so
    // and the status bit is cleared.
    player->aggravation = 1;
    EXPECT_TRUE(shown(turn(index), "Your cave rat suddenly becomes hostile!"));
    EXPECT_EQ(monster_list[index].status & STATUS_PET, 0u);
}

TEST_F(MonsterTurnsTest, WhoFlees) {
    const int index = monster_at(1, 33, 120);
    struct Case {
        // The first two cases put the limit for a frightened monster between 25 and 26. The others
        // have no fear: a far stronger player scares a level 1 monster at distance 10 but not at
        // 5, and one of level 30 stands against a level 1 player.
        int distance, fear, level, player_level;
        bool flees;
    };
    // The slot's bit 8 makes a monster 8 levels bolder; the test monster sits at slot 1.
    for (const Case& c : std::vector<Case>{{26, 10, 1, 1, false},
                                           {25, 10, 1, 1, true},
                                           {5, 0, 1, 50, false},
                                           {10, 0, 1, 50, true},
                                           {10, 0, 30, 1, false}}) {
        // Distance and fear are written straight into the record, without moving the monster,
        // because the decision is asked for alone and no turn is played.
        monster_list[index].distance = static_cast<uint8_t>(c.distance);
        monster_list[index].fear = static_cast<uint8_t>(c.fear);
        races[1].level = static_cast<uint8_t>(c.level);
        player->level = static_cast<int16_t>(c.player_level);
        EXPECT_EQ(monster_will_flee(index), c.flees) << c.distance << " " << c.fear << " " << c.level;
    }
    // Weighted hit points that would pass 32 bits.
    races[1].level = 5;
    // At these levels neither side wins on level alone, so hit points decide. The two checks below
    // differ only in the monster's hit points, 1 against 30000, and give opposite answers.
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
    // The grid is pointed at the monster by hand, and cleared again before the monster is removed.
    at(33, 99).monster = static_cast<int16_t>(index);
    // The list starts zeroed, so the three places after the five codes compare equal to 0.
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
    // The codes follow the numeric keypad, where 4 is west. The alternatives after the first
    // choice are left open.
    EXPECT_EQ(list[0], 4);
}

TEST_F(MonsterTurnsTest, StepsAsTerrainAndDoorsAllow) {
    struct Case {
        int race;
        int feature;
        bool moves;
        int feature_after;
    };
    // The same feature gives different results by race: 56 stops the rat, lets the ghost through
    // unchanged, and is turned into floor by the digger. The orc spends its turn opening the door
    // and has not moved, whereas the rat leaves the door shut.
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
    // A second turn beside the player brings no message once NEVER_BLOW is set, and the lore
    // learns the flag from that.
    EXPECT_TRUE(turn(index).empty());
    EXPECT_NE(races[1].lore_flags[0] & MONSTER1_NEVER_BLOW, 0u);
}

TEST_F(MonsterTurnsTest, ObjectsArePickedUpOrDestroyed) {
    races[1].flags[1] = MONSTER2_TAKE_ITEM;
    const int index = monster_at(1, 33, 102);
    const int dagger = put_item(33, 101, TV_SWORD);
    // The grid is lit and in view, so that the player sees the pick-up and a message is given.
    at(33, 101).info |= GRID_VIEW | GRID_GLOW;
    const std::vector<std::string> texts = turn(index);
    EXPECT_EQ(monster_list[index].x, 101);
    EXPECT_EQ(monster_list[index].carried, dagger);
    // Ownership is recorded on both sides: the monster points to the item and the item to its
    // holder. The item must also have left the grid's chain, which the next check shows.
    EXPECT_EQ(item_list[dagger].held_by, index);
    EXPECT_EQ(at(33, 101).object_head, 0);
    ASSERT_FALSE(texts.empty());
    // The rest of the message describes the item, so only its beginning is compared.
    EXPECT_EQ(texts.back().rfind("The cave rat picks up ", 0), 0u) << texts.back();

    races[2].flags[1] = MONSTER2_KILL_ITEM;
    const int kobold = monster_at(2, 33, 104);
    // Both items lie on one grid and form a chain. Destroying the sword must leave the gold as its
    // head with nothing after it.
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
            if (dy || dx) at(33 + dy, 101 + dx).feature = FEAT_GRANITE;
    at(33, 100).feature = FEAT_GRANITE;
    monster_list[index].fear = 50;
    // The first virtue slot is made compassion, starting from 0, so that the loss of one point can
    // be read from a known place.
    player->virtue_ids[0] = VIRTUE_COMPASSION;
    player->virtue_values[0] = 0;
    const std::vector<std::string> texts = turn(index);
    EXPECT_TRUE(shown(texts, "The cave rat turns to fight!"));
    // The remaining fear is dropped at once, not merely lowered by a turn's worth.
    EXPECT_EQ(monster_list[index].fear, 0);
    EXPECT_EQ(player->virtue_values[0], -1);
}

TEST_F(MonsterTurnsTest, SpellsAreAskedForBeforeMoving) {
    // Only the routine aimed at the player is replaced. The counter is a global, so it is zeroed
    // before the turn.
    monster_cast_routines.at_player = record_cast_at_player;
    casts_at_player = 0;
    const int index = monster_at(1, 33, 110);
    turn(index);
    EXPECT_EQ(casts_at_player, 1);
}

}  // namespace

TEST_F(MonsterTurnsTest, BreedersMultiplyByHowCrowdedTheyAre) {
    races[2].flags[1] = MONSTER2_MULTIPLY;
    races[2].flags[0] = MONSTER1_NEVER_MOVE;  // a turn without a child changes nothing
    // The allowance is well above the handful of monsters placed, so it does not stand in the way
    // of a birth.
    races[2].max_alive = 100;
    struct Case {
        int neighbours;
        int breeders;
        double rate;
    };
    // The two rates that are not zero agree with one chance in 10 x (neighbours + 1): 10 with none
    // and 30 with two. Three neighbours stop breeding, and so do 100 breeders on the level even
    // when the parent stands alone.
    for (const Case& c : {Case{0, 1, 1 / 10.0}, Case{2, 3, 1 / 30.0}, Case{3, 4, 0.0}, Case{0, 100, 0.0}}) {
        int bred = 0;
        constexpr int trials = 1500;
        for (int i = 0; i < trials; ++i) {
            clear_monsters();
            const int parent = monster_at(2, 20, 150);
            // The neighbours take columns 149 to 151 of the row above, so each touches the parent
            // at (20, 150). They are of a race that does not breed, which shows that crowding
            // counts other races too.
            for (int n = 0; n < c.neighbours; ++n) monster_at(1, 19, 149 + n);
            // This is written after the monsters are placed, because monster_at has already
            // counted the parent.
            breeder_count = c.breeders;  // the others elsewhere on the level
            const int before = monster_live_count;
            act([parent] { process_monster(parent); });
            if (monster_live_count > before) ++bred;
        }
        // The tolerance is a third of the rate plus 0.001. For a rate of 0 this lets through one
        // birth in 1500 trials but not two.
        EXPECT_NEAR(bred / static_cast<double>(trials), c.rate, c.rate / 3 + 0.001)
            << c.neighbours << " neighbours, " << c.breeders << " breeders";
    }
    clear_monsters();
}

TEST_F(MonsterTurnsTest, AChildTakesItsParentsAllegianceAndEndsTheTurn) {
    races[1].flags[1] = MONSTER2_MULTIPLY;
    races[1].flags[0] = MONSTER1_NEVER_MOVE;  // it stays in view, and still bites
    races[1].max_alive = 100;
    for (uint32_t status : {0u, STATUS_PET, STATUS_FRIENDLY}) {
        // Beside the player: a parent that did not breed would bite.
        const int parent = monster_at(1, 33, 100);
        monster_list[parent].status = status;
        // The lore is emptied for each allegiance, so the check below shows that this birth taught
        // the flag.
        races[1].lore_flags[1] = 0;
        int child = 0;
        // With about one chance in 10 a turn, 200 turns without a child are next to impossible, so
        // the limit merely keeps a broken build from looping for ever.
        for (int i = 0; i < 200 && child == 0; ++i) {
            const int before = monster_top;
            const std::vector<std::string> texts = turn(parent);
            // The level was cleared and has no free slot below the top, so a child raises the top
            // and sits in the last slot.
            if (monster_top > before) {
                child = monster_top - 1;
                EXPECT_TRUE(texts.empty()) << "the parent did nothing more";
            }
        }
        ASSERT_NE(child, 0) << status;
        EXPECT_EQ(monster_list[child].race, 1);
        // The mask includes the clone bit although no expected status has it, so an ordinary child
        // must not be marked as a clone.
        EXPECT_EQ(monster_list[child].status & (STATUS_PET | STATUS_FRIENDLY | STATUS_CLONE), status);
        EXPECT_NE(races[1].lore_flags[1] & MONSTER2_MULTIPLY, 0u) << status << ": a visible parent shows it";
        EXPECT_LE(grid_distance(monster_list[child].y, monster_list[child].x, monster_list[parent].y, monster_list[parent].x), 1) << status;
        clear_monsters();
    }
}

TEST_F(MonsterTurnsTest, HeavyStepsAreHeardFromUnseenCyberRacesNearby) {
    rename_race(3, "Cyberdemon");
    // Clearing the words removes the digging given in SetUp. NEVER_MOVE then keeps the monster at
    // the distance under test for the whole run.
    races[3].flags = {};
    races[3].flags[0] = MONSTER1_NEVER_MOVE;
    struct Case {
        int race;
        bool visible;
        int distance;
        double rate;
    };
    // The later cases each change one thing or the race: being seen, one grid beyond 20, or
    // another race altogether silences the steps.
    for (const Case& c : {Case{3, false, 20, 1 / 20.0}, Case{3, true, 20, 0.0}, Case{3, false, 21, 0.0},
                          Case{1, false, 10, 0.0}}) {
        races[1].flags[0] = MONSTER1_NEVER_MOVE;
        const int index = monster_at(c.race, 33, 99 + c.distance, c.visible);
        const std::vector<std::string> texts = turns(index, 1000);
        const double heard = static_cast<double>(std::count(texts.begin(), texts.end(), "You hear heavy steps."));
        // In 1000 turns about 50 messages are expected, give or take 17. Where the rate is 0 the
        // tolerance of 0.0005 is less than one message, so a single one fails.
        EXPECT_NEAR(heard / 1000, c.rate, c.rate / 3 + 0.0005) << c.race << " " << c.visible << " " << c.distance;
        clear_monsters();
    }
}

class MonsterSpeechTest : public MonsterTurnsTest {
protected:
    void SetUp() override {
        // An entry is the race number, the count of lines, and then that many lines. The three
        // files give the rat different words for its ordinary, frightened and friendly moods.
        texts.write("file/monspeak.txt", "N:1\n2\nsqueaks.\nsniffs the air.\n");
        texts.write("file/monfear.txt", "N:1\n1\ncowers.\n");
        texts.write("file/monfrien.txt", "N:1\n1\nchitters happily.\n");
        // The text files and the library path are in place before the base SetUp runs.
        lib_dir = texts.root();
        MonsterTurnsTest::SetUp();
        races[1].flags[0] = MONSTER1_NEVER_MOVE;
        races[1].flags[1] = MONSTER2_CAN_SPEAK;
    }
    // How often each text came in the turns of a rat in view.
    std::map<std::string, int> said(uint8_t fear, uint32_t status, int count = 800) {
        const int index = monster_at(1, 33, 110);
        monster_list[index].status = status;
        std::map<std::string, int> lines;
        restart();
        act([index, fear, count] {
            for (int i = 0; i < count; ++i) {
                // Fear is set again before each turn because a turn wears it down, and the mood
                // has to stay the same for the whole count.
                monster_list[index].fear = fear;
                process_monster(index);
            }
        });
        for (const std::string& text : expanded_messages()) ++lines[text];
        clear_monsters();
        return lines;
    }
    TempLib texts;
};

TEST_F(MonsterSpeechTest, ASpeakerInViewSaysALineOfItsMoodAboutOneTurnInEight) {
    set_option(opt::speak_unique, true);
    std::map<std::string, int> lines = said(0, 0);
    // The size is checked first, since looking up a missing text with [] would add an entry for
    // it. Two entries mean that no other message came in the 800 turns.
    EXPECT_EQ(lines.size(), 2u);
    // One turn in eight makes about 100 lines in 800 turns, and the tolerance of 0.04 allows 32
    // either way. The next check makes sure that the second line of the entry is picked too.
    EXPECT_NEAR((lines["The cave rat squeaks."] + lines["The cave rat sniffs the air."]) / 800.0, 1 / 8.0, 0.04);
    EXPECT_GT(lines["The cave rat sniffs the air."], 20);
    lines = said(200, 0);
    EXPECT_EQ(lines["The cave rat squeaks."] + lines["The cave rat sniffs the air."], 0);
    EXPECT_NEAR(lines["The cave rat cowers."] / 800.0, 1 / 8.0, 0.04);
    lines = said(0, STATUS_FRIENDLY);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines["The cave rat chitters happily."] / 800.0, 1 / 8.0, 0.04);

    // Out of the player's view it keeps quiet, and so does a race that cannot speak.
    const int hidden = monster_at(1, 33, 110);
    // Only the monster's own grid is taken out of view; the record still says visible. The cast is
    // needed because ~ works on int.
    at(33, 110).info &= static_cast<uint8_t>(~GRID_VIEW);
    EXPECT_TRUE(turns(hidden, 200).empty());
    clear_monsters();
    races[1].flags[1] = 0;
    EXPECT_TRUE(said(0, 0).empty());
}

TEST_F(MonsterSpeechTest, WithTheOptionOffNobodySpeaks) {
    // The rat can still speak by its race flag and is in view, so the option alone keeps it quiet.
    set_option(opt::speak_unique, false);
    EXPECT_TRUE(said(0, 0).empty());
}

TEST_F(MonsterTurnsTest, AMonsterInTheWayIsKilledPushedPastOrWaitedFor) {
    // The mover stands east of a kobold, the player further west, in a
    // corridor: every code but the one onto the kobold meets a wall.
    for (int x = 100; x <= 106; ++x) at(32, x).feature = at(34, x).feature = FEAT_GRANITE;
    // This closes the corridor behind the mover, so it cannot step back out of the kobold's way.
    at(33, 106).feature = FEAT_GRANITE;
    struct Case {
        const char* name;
        uint32_t flags2;
        int worth, other_worth;  // experience values; both races at level 1
        uint32_t other_status;
        int other_feature;
        uint8_t confusion;
        bool attacks, swaps;
    };
    // Worth decides who gives way: 20 against 10 lets the mover kill or push, 10 against 20 does
    // not. A pet is attacked without a body flag, and so is a companion when the mover is
    // confused. A kobold standing in feature 56 is left alone in both cases that try it.
    const std::vector<Case> cases = {
        {"kills a weaker one", MONSTER2_KILL_BODY, 20, 10, 0, FEAT_FLOOR, 0, true, false},
        {"leaves a stronger one", MONSTER2_KILL_BODY, 10, 20, 0, FEAT_FLOOR, 0, false, false},
        {"leaves one in a wall", MONSTER2_KILL_BODY, 20, 10, 0, 56, 0, false, false},
        {"fights an enemy", 0, 10, 10, STATUS_PET, FEAT_FLOOR, 0, true, false},
        {"hits out while confused", 0, 10, 10, 0, FEAT_FLOOR, 250, true, false},
        {"pushes past a lesser one", MONSTER2_MOVE_BODY, 20, 10, 0, FEAT_FLOOR, 0, false, true},
        {"waits behind a greater one", MONSTER2_MOVE_BODY, 10, 20, 0, FEAT_FLOOR, 0, false, false},
        {"waits behind one in a wall", MONSTER2_MOVE_BODY, 20, 10, 0, 56, 0, false, false},
        {"waits behind a friend", 0, 10, 10, 0, FEAT_FLOOR, 0, false, false},
    };
    for (const Case& c : cases) {
        races[1].flags[1] = c.flags2;
        races[1].experience = c.worth;
        races[1].lore_flags[1] = 0;
        races[2].experience = c.other_worth;
        races[2].flags[1] = MONSTER2_PASS_WALL;  // so that it may stand in the wall
        at(33, 104).feature = static_cast<uint8_t>(c.other_feature);
        // The mover is out of sight, which matters for the lore check at the end. The kobold is
        // visible.
        const int mover = monster_at(1, 33, 105, false);
        const int other = monster_at(2, 33, 104);
        monster_list[other].status = c.other_status;
        // The sleep of 50 serves as a marker: a push must end it, and being left alone must not
        // change it.
        monster_list[other].sleep = 50;
        // A confused mover tries at random: give it turns enough to pick the kobold.
        const int tries = c.confusion ? 60 : 1;
        restart();
        act([&] {
            // The loop ends at the first wound, so a confused mover uses only as many of its 60
            // tries as it needs.
            for (int i = 0; i < tries && monster_list[other].hp == 100; ++i) {
                monster_list[mover].confusion = c.confusion;
                process_monster(mover);
            }
        });
        EXPECT_EQ(monster_list[other].hp < 100, c.attacks) << c.name;
        // A swap has to show in both records; a mover that merely slipped past would not count.
        EXPECT_EQ(monster_list[mover].x == 104 && monster_list[other].x == 105, c.swaps) << c.name;
        if (c.swaps) {
            EXPECT_EQ(monster_list[other].sleep, 0) << c.name << ": pushed past, it wakes";
        } else {
            EXPECT_EQ(monster_list[mover].x, 105) << c.name;
            if (!c.attacks) {
                EXPECT_EQ(monster_list[other].sleep, 50) << c.name;
            }
        }
        // KILL_BODY is learnt though the mover is unseen.
        EXPECT_EQ((races[1].lore_flags[1] & MONSTER2_KILL_BODY) != 0, c.attacks && (c.flags2 & MONSTER2_KILL_BODY))
            << c.name;
        // The next case puts its pair on the same two grids, so both have to be free again.
        clear_monsters();
    }
    at(33, 104).feature = FEAT_FLOOR;
}

// Here the mover is visible, unlike in the cases above, so the push teaches its flag.
TEST_F(MonsterTurnsTest, APushSeenIsLearnt) {
    races[1].flags[1] = MONSTER2_MOVE_BODY;
    races[1].experience = 20;
    races[2].experience = 10;
    const int mover = monster_at(1, 33, 105);
    const int other = monster_at(2, 33, 104);
    turn(mover);
    EXPECT_EQ(monster_list[mover].x, 104);
    EXPECT_EQ(monster_list[other].x, 105);
    EXPECT_NE(races[1].lore_flags[1] & MONSTER2_MOVE_BODY, 0u);
    // The grids must name the exchanged monsters as the records do, or later lookups by grid would
    // find the wrong one.
    EXPECT_EQ(at(33, 105).monster, other);
    EXPECT_EQ(at(33, 104).monster, mover);
}

TEST_F(MonsterTurnsTest, SmartPacksHideFromAStrongPlayerAndCloseInOnAWeakOne) {
    set_option(opt::smart_packs, true);
    races[1].flags[0] = MONSTER1_FRIENDS;
    races[1].flags[2] = MONSTER3_ANIMAL;
    // The player sees everything within 8 columns; the pack starts at the
    // edge of that view.
    for (int y = 20; y < 46; ++y)
        for (int x = 80; x < 120; ++x)
            if (std::abs(x - 99) <= 8) at(y, x).info |= GRID_VIEW;
    // The flow is spread once, after the view is marked, and serves all three cases because the
    // player does not move.
    update_flow_from_player();
    struct Case {
        int hp;
        int pack_option;
        bool hides;
    };
    // Hit points are weighed against a maximum of 30000: full health makes the pack hide and 6000,
    // a fifth of it, makes it close in. With the option off it closes in even on a healthy player.
    for (const Case& c : {Case{30000, 1, true}, Case{6000, 1, false}, Case{30000, 0, false}}) {
        set_option(opt::smart_packs, c.pack_option != 0);
        player->hp = static_cast<int16_t>(c.hp);
        // Column 106 is 7 from the player and the view ends at column 107. A monster that stood
        // still would stay at 7 and fail both the greater and the less comparison.
        const int index = monster_at(1, 33, 106);
        turn(index);
        const int distance = grid_distance(monster_list[index].y, monster_list[index].x, 33, 99);
        if (c.hides) {
            EXPECT_GT(distance, 7) << c.hp << ": toward the grids out of view";
        } else {
            EXPECT_LT(distance, 7) << c.hp << " " << c.pack_option;
        }
        clear_monsters();
    }
}

TEST_F(MonsterTurnsTest, APackMemberTakesItsPlaceRoundThePlayerAndStrikesFromThere) {
    races[1].flags[0] = MONSTER1_FRIENDS;
    for (int y = 30; y <= 36; ++y)
        for (int x = 96; x <= 106; ++x) at(y, x).info |= GRID_VIEW | GRID_GLOW;
    // Its slot: the neighbour (index + i) mod 8 of the direction order 2, 8, 6, 4, 3, 1, 9, 7.
    const int index = monster_at(1, 33, 104);
    // For slot 1 this picks the second code, 8, so the place is the grid north of the player, (32,
    // 99).
    const int slot = direction_order[static_cast<size_t>(index % 8)];
    const int sy = 33 + keypad_row_step[static_cast<size_t>(slot)];
    const int sx = 99 + keypad_column_step[static_cast<size_t>(slot)];
    // Eight turns are more than the walk from column 104 needs. The loop stops on arrival, so the
    // turn after it is the first one spent in place.
    for (int i = 0; i < 8 && (monster_list[index].y != sy || monster_list[index].x != sx); ++i) turn(index);
    // These are ASSERTs because the bite proves nothing unless the monster has reached its own
    // place.
    ASSERT_EQ(monster_list[index].y, sy);
    ASSERT_EQ(monster_list[index].x, sx);
    EXPECT_EQ(turn(index), std::vector<std::string>{"The cave rat bites you."});
}

// An open level inside a permanent border, all of it in view, the flow
// spread from the player: an afraid monster never ends a step nearer.
TEST_F(MonsterTurnsTest, AnAfraidMonsterNeverComesNearerNorStrikes) {
    constexpr int top = 20, bottom = 46, left = 80, right = 120;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            // The outer rows and columns become the border, so the monster can be cornered but
            // cannot leave the area.
            at(y, x).feature = (y == top || y == bottom || x == left || x == right) ? FEAT_PERM_BOUNDARY : FEAT_FLOOR;
            at(y, x).info |= GRID_VIEW | GRID_GLOW;
        }
    // The flow is worked out after the terrain is laid, since it spreads over these grids.
    update_flow_from_player();
    races[1].flags = {};
    races[1].flags[1] = 0;
    const int start_hp = player->hp;
    act([&] {
    for (int trial = 0; trial < 60; ++trial) {
        clear_monsters();
        int y = 0, x = 0;
        do {
            // The draw gives rows 21 to 45 and, in the next line, columns 81 to 119, all inside
            // the border. It is repeated for the player's own grid and for starts more than 20
            // away, which the check below would skip.
            y = top + 1 + rng_below(bottom - top - 1);
            x = left + 1 + rng_below(right - left - 1);
        } while ((y == 33 && x == 99) || grid_distance(y, x, 33, 99) > 20);
        const int index = monster_at(1, y, x);
        for (int t = 0; t < 30; ++t) {
            // Fear and distance are renewed before each step: fear would wear off during the 30
            // steps, and process_monster alone does not keep the distance up to date here.
            monster_list[index].fear = 200;
            monster_list[index].distance = static_cast<uint8_t>(grid_distance(monster_list[index].y, monster_list[index].x, 33, 99));
            const int before = monster_list[index].distance;
            const int by = monster_list[index].y, bx = monster_list[index].x;
            process_monster(index);
            const int after = grid_distance(monster_list[index].y, monster_list[index].x, 33, 99);
            // Beyond 20 the wish for a grid out of view may draw it nearer.
            if (before > 20) continue;
            // Standing still is allowed, as a cornered monster may have nowhere better to go. A
            // failure leaves only the lambda, so the hit point check after it still runs.
            ASSERT_GE(after, before) << "from (" << by << ", " << bx << ") to (" << monster_list[index].y << ", "
                                     << monster_list[index].x << ")";
        }
    }
    });
    EXPECT_EQ(player->hp, start_hp);
    clear_monsters();
}

// Open floor, every grid in view but those listed; the sound flow spread
// from the player at (33, 99); a fleeing monster at (33, 104).
class MonsterRefugeTest : public MonsterTurnsTest {
protected:
    // The whole area is put in view first and the listed grids are taken out afterwards. A monster
    // from an earlier call has to be removed beforehand, because the new one goes on the same
    // grid.
    void lay_out(const std::vector<std::pair<int, int>>& hidden) {
        for (int y = 20; y < 47; ++y)
            for (int x = 80; x < 125; ++x) at(y, x).info |= GRID_VIEW;
        for (const auto& [y, x] : hidden) at(y, x).info &= static_cast<uint8_t>(~GRID_VIEW);
        update_flow_from_player();
        index = monster_at(1, 33, 104);
        monster_list[index].fear = 50;
    }
    // The grid the vector leads to.
    std::pair<int, int> target(int vy, int vx) const {
        // The vector is monster minus target, so it is subtracted. From (33, 104) the vector (1,
        // -2) leads to (32, 106).
        return {monster_list[index].y - vy, monster_list[index].x - vx};
    }
    int index = 0;
};

TEST_F(MonsterRefugeTest, TheSafeGridIsTheFarthestAndOneOutOfViewCountsFiveTimes) {
    int vy = 0, vx = 0;
    lay_out({});
    ASSERT_TRUE(find_safe_grid(index, vy, vx));
    const auto [sy, sx] = target(vy, vx);
    // Nine rings out, straight away from the player: nothing lies farther.
    EXPECT_EQ(grid_distance(sy, sx, 33, 99), 14) << sy << "," << sx;
    // The nine rings are walked again independently to show that 14 is the largest distance to be
    // had, so the answer is not just far but the farthest.
    for (int d = 1; d <= 9; ++d)
        for (int i = 0; i < distance_rings[static_cast<size_t>(d)].count; ++i) {
            const Offset& o = distance_rings[static_cast<size_t>(d)].offsets[static_cast<size_t>(i)];
            EXPECT_LE(grid_distance(33 + o.dy, 104 + o.dx, 33, 99), 14);
        }

    // A grid of the second ring out of view, farther than the first ring's
    // best, counts five times its distance and ends the search there.
    remove_monster(index);
    // This grid is 7 from the player and counts as 5 x 7 = 35, more than the 14 that the ninth
    // ring could offer in view.
    lay_out({{32, 106}});
    ASSERT_TRUE(find_safe_grid(index, vy, vx));
    EXPECT_EQ(target(vy, vx), (std::pair<int, int>{32, 106}));
}

TEST_F(MonsterRefugeTest, TheHidingGridIsInTheFirstRingThatHasOneAndNearestThePlayer) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> hidden;
        bool found;
        std::pair<int, int> grid;
    };
    // In the second case (31, 105) and (33, 102) are both in ring 2, and the latter wins by being
    // 3 from the player. In the third, (34, 105) touches the monster and wins although it is
    // farther from the player. Grids next to the player are refused, so the last case finds
    // nothing.
    const std::vector<Case> cases = {
        {"none out of view", {}, false, {0, 0}},
        {"the nearer of the second ring", {{31, 105}, {33, 102}, {30, 110}}, true, {33, 102}},
        {"the first ring before the second", {{34, 105}, {33, 102}}, true, {34, 105}},
        {"never beside the player", {{33, 100}, {34, 100}}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        for (int y = 20; y < 47; ++y)
            for (int x = 80; x < 125; ++x) at(y, x).info &= static_cast<uint8_t>(~GRID_VIEW);
        lay_out(c.hidden);
        int vy = 0, vx = 0;
        EXPECT_EQ(find_hiding_grid(index, vy, vx), c.found) << c.name;
        // The vector is looked at only after a success, since a failed search promises nothing
        // about it.
        if (c.found) {
            EXPECT_EQ(target(vy, vx), c.grid) << c.name;
        }
        // The monster is taken off so that lay_out can place the next one on the same grid.
        remove_monster(index);
    }
}
