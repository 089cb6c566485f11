/*
 * Checks two effects that reshape a stretch of cave, quake_area and blast_area_to_ruin, by laying
 * out grids, monsters and items and comparing them with the map, the messages and the player
 * afterwards. The map, the monster table and the player are shared state that the effects change
 * in place. Shaking is random, so a test either counts the changes over a wide area or rebuilds
 * one small scene and quakes it until the watched grid is hit. Each rebuild must come before its
 * quake, or traces of the last attempt would be taken for results.
 */
#include "effect/earthquake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "effect/projection_fixture.h"
#include "object/item.h"

namespace {

// Rock filling a shaken grid may be any of these three, so the tests ask for the group and not for
// one feature.
bool is_rock(int feature) { return feature == FEAT_GRANITE || feature == FEAT_QUARTZ || feature == FEAT_MAGMA; }

class EarthquakeTest : public ProjectionEffectTest {
protected:
    void SetUp() override {
        ProjectionEffectTest::SetUp();
        // Enough hit points to outlast the heaviest loss tested here, the 300 of being crushed.
        player->hp = player->max_hp = 5000;
        // Both this depth and the zero quest index are needed, since either the surface or a quest
        // level makes the effects refuse.
        player->depth = 5;
        player->quest_index = 0;
        name_race(1, 0, "cave rat");
        races[2].flags[0] = MONSTER1_QUESTOR;
        name_race(2, 16, "warden");
        races[3].flags[1] = MONSTER2_PASS_WALL;
        name_race(3, 32, "ghost");
    }

    // Overwrites whole grid records, so the monster, object and flag entries go to zero along with
    // the feature. The monster and item tables are untouched, and a caller that reuses them has to
    // reset them itself.
    static void fill(uint8_t feature) {
        for (int y = 0; y < DUNGEON_ROWS; ++y)
            for (int x = 0; x < DUNGEON_COLUMNS; ++x) at(y, x) = GridCell{0, feature, 0, 0, 0, 0, 0};
    }
    // Matches a whole message, not a part of one. The messages are kept in one local vector so
    // that both iterators belong to the same container.
    static bool said(const std::string& text) {
        const std::vector<std::string> all = messages();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // A true result means that the quake took place, not that a given grid was shaken: the tests
    // that repeat it expect true on the attempts that miss as well.
    void quake(int y, int x, int radius) {
        bool done = false;
        act_hurt([&] { done = quake_area(y, x, radius); });
        EXPECT_TRUE(done);
    }
};

TEST_F(EarthquakeTest, QuestLevelsAndTheSurfaceRefuseBoth) {
    // Each pass leaves just one ground for refusal: first quest 1 at depth 5, then no quest at
    // depth 0.
    for (const bool quest : {true, false}) {
        SCOPED_TRACE(quest ? "a quest level" : "the surface");
        player->quest_index = quest ? 1 : 0;
        player->depth = quest ? 5 : 0;
        // The mark shows that a refusal comes before any grid is forgotten, not merely before the
        // features change.
        at(20, 20).info |= GRID_MARK;
        EXPECT_FALSE(quake_area(20, 20, 5));
        EXPECT_FALSE(blast_area_to_ruin(20, 20, 5));
        EXPECT_EQ(at(20, 21).feature, FEAT_FLOOR);
        EXPECT_NE(at(20, 20).info & GRID_MARK, 0);
    }
}

TEST_F(EarthquakeTest, AQuakeOfRadius20ShakesOnly12AndNeverItsCentre) {
    // Floor with every other column granite, all remembered; the player far off.
    place_player(33, 180);
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < 120; ++x) {
            // Odd columns are wall and even ones floor, so one quake shows both directions of
            // change, and the old feature can be worked out again from the column alone.
            at(y, x).feature = (x % 2) ? FEAT_GRANITE : FEAT_FLOOR;
            at(y, x).info = GRID_MARK | GRID_GLOW;
        }
    const int cy = 33, cx = 60;
    int shaken = 0, inside = 0;
    quake(cy, cx, 20);
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < 120; ++x) {
            const int d = grid_distance(cy, cx, y, x);
            const uint8_t was = (x % 2) ? FEAT_GRANITE : FEAT_FLOOR;
            const uint8_t now = at(y, x).feature;
            // The radius asked for is 20, so grids from 13 to 20 away are the ones that prove the
            // cut to 12.
            if (d > 12) {
                EXPECT_EQ(now, was) << y << "," << x;
                EXPECT_EQ(at(y, x).info, GRID_MARK | GRID_GLOW);
                continue;
            }
            ++inside;
            // Every grid in reach loses its flags, whether or not its feature was shaken.
            EXPECT_EQ(at(y, x).info, 0) << "forgotten and dark";
            // A shaken grid swaps between open and rock, so an unchanged feature marks one that
            // was passed over.
            if (now == was) continue;
            ++shaken;
            // A wall falls open, open ground fills with rock.
            if (was == FEAT_GRANITE) {
                EXPECT_EQ(now, FEAT_FLOOR);
            } else {
                EXPECT_TRUE(is_rock(now)) << static_cast<int>(now);
            }
        }
    EXPECT_EQ(at(cy, cx).feature, FEAT_FLOOR);
    // About 15 in 100 are shaken.
    EXPECT_GT(shaken, inside * 8 / 100);
    // With 400 grids in reach the bounds would be 32 and 80, around an expected 60.
    EXPECT_LT(shaken, inside * 20 / 100);
}

TEST_F(EarthquakeTest, ThePlayerCaughtDodgesIntoTheOnlySafeGridOrIsCrushed) {
    // The quake's centre beside the player is granite, as is every other
    // neighbour but one; shaken grids are drawn again until the player's is.
    const int py = player->y, px = player->x;
    // The coordinates are fixed before the loop because the first pass ends with the player one
    // grid down and to the right.
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "one open neighbour" : "walled in");
        bool caught = false;
        // At about 15 hits in 100, the chance that 300 attempts all miss is below one in 10 to the
        // 21st.
        for (int attempt = 0; attempt < 300 && !caught; ++attempt) {
            fill(FEAT_GRANITE);
            // The fill has just wiped the player's grid too, so the player is placed again and the
            // granite underfoot is then turned to floor.
            place_player(py, px);
            at(py, px).feature = FEAT_FLOOR;
            // This refuge lies two columns from the quake's centre, out of reach of radius 1, so
            // it cannot be shaken itself.
            if (open) at(py + 1, px + 1).feature = FEAT_FLOOR;
            player->hp = 5000;
            // Starts from zero so that the stun checked below can only come from this quake.
            player->stun = 0;
            restart();
            quake(py, px - 1, 1);
            // Which of the three announcements is given varies, and any one of them shows that the
            // player's grid was hit.
            caught = said("The cave ceiling collapses!") || said("The cave floor twists in an unnatural way!") ||
                     said("The cave quakes!  You are pummeled with debris!");
        }
        ASSERT_TRUE(caught);
        // With nowhere to go the loss is exactly 300 and the player stays put, so the checks on
        // moving are skipped.
        if (!open) {
            EXPECT_TRUE(said("You are severely crushed!"));
            EXPECT_EQ(player->hp, 5000 - 300);
            EXPECT_EQ(player->y, py);
            continue;
        }
        EXPECT_EQ(player->y, py + 1);
        EXPECT_EQ(player->x, px + 1);
        // The player's new grid is spared; the old one may fill with rock.
        EXPECT_EQ(at(py + 1, px + 1).feature, FEAT_FLOOR);
        // A dodge costs nothing, while a hit costs 10 to 40 and stuns. Both end in the same
        // refuge, so the position is checked before the two are told apart.
        if (said("You nimbly dodge the blast!")) {
            EXPECT_EQ(player->hp, 5000);
        } else {
            EXPECT_GE(5000 - player->hp, 10);
            EXPECT_LE(5000 - player->hp, 40);
            EXPECT_GE(player->stun, 1);
        }
    }
}

TEST_F(EarthquakeTest, MonstersInShakenGridsAreHurtMovedOrEmbedded) {
    // The last four fields are the expected outcome. A false reshaped means that the grid must
    // never be shaken at all, and the other three are then not looked at.
    struct Case {
        const char* name;
        int race;
        bool open_neighbour, never_moves;
        bool wails, survives, moves, reshaped;
    };
    const Case cases[] = {
        {"walled in", 1, false, false, true, false, false, true},
        {"with a way out", 1, true, false, true, true, true, true},
        {"with a way out it may not take", 1, true, true, true, false, false, true},
        {"a quest's monster", 2, false, false, false, true, false, false},
        {"through walls", 3, false, false, false, true, false, true},
    };
    const int my = 10, mx = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Race 1 serves three of the cases, so its flag is set anew each time and does not carry
        // over from the case before.
        races[1].flags[0] = c.never_moves ? MONSTER1_NEVER_MOVE : 0;
        bool shaken = false;
        int m = 0;
        for (int attempt = 0; attempt < 300 && !shaken; ++attempt) {
            fill(FEAT_GRANITE);
            for (int i = 1; i < monster_list_capacity; ++i) monster_list[i] = MonsterRecord{};
            // Index 0 in a grid means no monster, so the table restarts with slot 1 as the first
            // one free.
            monster_top = 1;
            monster_live_count = 0;
            at(my, mx).feature = FEAT_FLOOR;
            // Two rows from the quake's centre and so beyond radius 1: the way out stays open
            // whatever else is shaken.
            if (c.open_neighbour) at(my - 1, mx).feature = FEAT_FLOOR;
            m = put_monster(my, mx);
            set_monster_race(m, c.race);
            monster_list[m].hp = monster_list[m].max_hp = 100;
            // Asleep at first, so that the zero expected after a move shows the monster was woken.
            monster_list[m].sleep = 40;
            restart();
            quake(my + 1, mx, 1);
            // A shaken grid is reshaped, or its monster cries out.
            shaken = at(my, mx).feature != FEAT_FLOOR || !messages().empty() || monster_list[m].y != my;
        }
        // For an ordinary grid 300 misses in a row are next to impossible, so an untouched one
        // here means that it is spared by rule and not by luck.
        if (!c.reshaped) {
            // Never shaken: the warden's grid stays as it was.
            EXPECT_FALSE(shaken);
            EXPECT_EQ(monster_list[m].race, 2);
            continue;
        }
        ASSERT_TRUE(shaken);
        // The messages name the rat, so the ghost's case expects false: it stays in the new rock
        // unhurt and silent.
        EXPECT_EQ(said("The cave rat wails out in pain!"), c.wails);
        EXPECT_EQ(said("The cave rat is embedded in the rock!"), c.wails && !c.survives);
        EXPECT_EQ(monster_is_live(m), c.survives);
        if (c.moves) {
            EXPECT_EQ(monster_list[m].y, my - 1);
            EXPECT_EQ(at(my - 1, mx).monster, m);
            EXPECT_EQ(monster_list[m].sleep, 0);
            // The loss is at most 32 of 100 hit points, so a rat with a way out cannot die of it.
            // The deaths in the other cases come from being embedded.
            EXPECT_GE(100 - monster_list[m].hp, 4);
            EXPECT_LE(100 - monster_list[m].hp, 32);
        }
        if (!c.survives) { EXPECT_EQ(at(my, mx).monster, 0); }
        EXPECT_TRUE(is_rock(at(my, mx).feature));
    }
}

TEST_F(EarthquakeTest, DestructionRuinsTheAreaButSparesThePlayersGrid) {
    const int py = player->y, px = player->x;
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) at(y, x).info = GRID_MARK | GRID_GLOW;
    const int underfoot = put_item(py, px, 0);
    const int nearby = put_item(py, px + 5, 0);
    const int rat = put_monster(py + 3, px, 0, false);
    const int warden = put_monster(py - 3, px, 0, false);
    set_monster_race(warden, 2);
    // Nearly dead, so that the full hit points found later prove the healing.
    monster_list[warden].hp = 3;
    lay_bare_field(py, px - 4, FIELD_INFO_PERM);
    player->blindness = 0;
    bool done = false;
    act_hurt([&] { done = blast_area_to_ruin(py, px, 8); });
    EXPECT_TRUE(done);
    EXPECT_TRUE(said("There is a searing blast of light!"));
    EXPECT_GE(player->blindness, 10);
    EXPECT_LE(player->blindness, 20);
    // The player's grid and what lies there are left whole.
    EXPECT_EQ(at(py, px).feature, FEAT_FLOOR);
    EXPECT_EQ(at(py, px).object_head, underfoot);
    EXPECT_EQ(item_list[nearby].kind, 0);
    EXPECT_FALSE(monster_is_live(rat));
    // The quest's monster is healed and sent away.
    ASSERT_TRUE(monster_is_live(warden));
    EXPECT_EQ(monster_list[warden].hp, monster_list[warden].max_hp);
    EXPECT_NE(at(py - 3, px).monster, warden);
    // The grid and the monster's record must name each other wherever it landed.
    EXPECT_EQ(at(monster_list[warden].y, monster_list[warden].x).monster, warden);
    EXPECT_EQ(at(py, px - 4).feature, FEAT_FLOOR) << "a permanent field keeps its grid";
    int floors = 0, rocks = 0;
    for (int y = py - 8; y <= py + 8; ++y)
        for (int x = px - 8; x <= px + 8; ++x) {
            const int d = grid_distance(py, px, y, x);
            if (d > 8) continue;
            EXPECT_EQ(at(y, x).info & (GRID_MARK | GRID_GLOW), 0);
            // The centre and the field's grid stay floor without a draw, so they are kept out of
            // the tally of floor and rock.
            if (d == 0 || (y == py && x == px - 4)) continue;
            const int f = at(y, x).feature;
            EXPECT_TRUE(f == FEAT_FLOOR || is_rock(f)) << f;
            (f == FEAT_FLOOR ? floors : rocks)++;
        }
    // Half floor, half rock.
    EXPECT_GT(floors, 60);
    EXPECT_GT(rocks, 60);
    // One column beyond the radius of 8, where the flags set at the start must survive.
    EXPECT_EQ(at(py, px + 9).info, GRID_MARK | GRID_GLOW);

    // A player who resists light, or blindness, is not blinded.
    for (const bool light : {true, false}) {
        restart();
        player->blindness = 0;
        // Each pass grants only one of the two resistances, which shows that either is enough
        // alone.
        player->resist_light = light;
        player->resist_blindness = !light;
        act_hurt([&] { blast_area_to_ruin(py, px, 2); });
        EXPECT_EQ(player->blindness, 0);
        EXPECT_TRUE(said("There is a searing blast of light!"));
    }
}

}  // namespace
