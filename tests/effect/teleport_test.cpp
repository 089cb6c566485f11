/*
 * Drives the teleport, level shift, dimension door and recall routines on the fixture's level and
 * checks where the player or a monster ends up, what is said and which player fields change. The
 * fixture swaps the global quest and town tables for its own and fixes depth and options, so tests
 * begin from a known state. The start grid is kept as the origin, and distances are measured from
 * it. Landings are random, so tests repeat a call, going back to the origin in between, and assert
 * bounds unless the terrain leaves a single choice. Where messages matter, restart() comes before
 * the next phase so that older text cannot satisfy a later check.
 */
#include "effect/teleport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "data/quests.h"
#include "effect/projection_fixture.h"
#include "player/deferred_work.h"
#include "player/virtues.h"
#include "world/stores.h"
#include "world/towns.h"

namespace {

// The mask is looked up in the keyword table of the sixth flag word, so it belongs in flags[5] of
// a race and means nothing in another word.
constexpr uint32_t race_teleports = flag_mask(monster_flags6_keywords, "TPORT");

class TeleportTest : public ProjectionEffectTest {
protected:
    void SetUp() override {
        // The base set-up has to come first: the player's position that it leaves is read below as
        // the origin.
        ProjectionEffectTest::SetUp();
        saved_quests = quest_records;
        // A quest set for the current depth changes which way a level shift may go, so the tests
        // begin with none and add their own records.
        quest_records.clear();
        saved_town_count = town_count;
        saved_towns = towns;
        // With ironman_downward on, recall does not start and a level shift cannot go up. Tests
        // that need either option turn it on themselves.
        for (int row : {opt::ironman_downward, opt::vanilla_town}) set_option(row, false);
        autosave_l = 0;
        player->level = 30;
        // With the deepest level equal to the current one, starting a recall does not ask whether
        // to reset its depth. The recall test raises max_depth to 12 to get that question.
        player->max_depth = player->depth = 5;
        player->skip_more = 1;  // messages run on without a "-more-"
        origin_y = player->y;
        origin_x = player->x;
    }
    void TearDown() override {
        // Tests point towns at a vector local to their body, which is gone by now, so the pointer
        // has to go back to the saved table.
        towns = saved_towns;
        town_count = saved_town_count;
        quest_records = saved_quests;
        ProjectionEffectTest::TearDown();
    }

    // Every grid of the level turned to the terrain, the player's grid left floor.
    void fill(uint8_t feature) {
        // Just the feature is changed: flags, objects, monsters and fields on the grids stay as
        // they were. The loops take in the outer edge too, so filling with floor leaves no wall
        // around the level.
        for (int y = 0; y < DUNGEON_ROWS; ++y)
            for (int x = 0; x < DUNGEON_COLUMNS; ++x) at(y, x).feature = feature;
        at(player->y, player->x).feature = FEAT_FLOOR;
    }
    int moved() const { return grid_distance(origin_y, origin_x, player->y, player->x); }
    // A teleport starts from wherever the last one landed, so repeated runs call this first;
    // otherwise moved() would measure the sum of several jumps.
    void back_to_origin() {
        at(player->y, player->x).monster = 0;
        place_player(origin_y, origin_x);
    }
    // Looks for the whole text as one message anywhere in the log, while last_message() in other
    // checks sees the newest one.
    static bool said(const std::string& text) {
        const std::vector<std::string> all = messages();
        return std::find(all.begin(), all.end(), text) != all.end();
    }

    std::vector<QuestRecord> saved_quests;
    uint16_t saved_town_count = 0;
    // This keeps the pointer alone, not a copy of the table. Tests must therefore replace towns
    // and never write through the saved table.
    TownRecord* saved_towns = nullptr;
    int origin_y = 0, origin_x = 0;
};

TEST_F(TeleportTest, ARandomTeleportLandsInItsRingCappedAt200) {
    struct Case {
        int distance, nearest, farthest;
    };
    // The far bound is the distance limited to 200. The near bound is half the distance for 10 and
    // 40, but a third for the longer ones: 100 / 3 = 33, and 300 is first cut to 200, giving 200 /
    // 3 = 66.
    for (const Case c : {Case{10, 5, 10}, Case{40, 20, 40}, Case{100, 33, 100}, Case{300, 66, 200}}) {
        SCOPED_TRACE(c.distance);
        for (int run = 0; run < 20; ++run) {
            back_to_origin();
            teleport_player_randomly(c.distance);
            EXPECT_GE(moved(), c.nearest);
            EXPECT_LE(moved(), c.farthest);
            EXPECT_EQ(at(player->y, player->x).feature, FEAT_FLOOR);
        }
    }
}

TEST_F(TeleportTest, AFailedPassWidensTheRing) {
    // Floor only 10 to 19 grids away: a teleport of 40 finds none in 20..40,
    // and its second pass allows 10..80.
    fill(FEAT_GRANITE);
    // Starting at 1 and stopping one short keeps the outer edge granite even if the ring should
    // reach it.
    for (int y = 1; y < DUNGEON_ROWS - 1; ++y)
        for (int x = 1; x < DUNGEON_COLUMNS - 1; ++x) {
            // The ring is laid with the same measure that moved() uses, so the bounds of 10 and 19
            // below hold exactly.
            const int d = grid_distance(origin_y, origin_x, y, x);
            if (d >= 10 && d <= 19) at(y, x).feature = FEAT_FLOOR;
        }
    for (int run = 0; run < 10; ++run) {
        back_to_origin();
        teleport_player_randomly(40);
        EXPECT_GE(moved(), 10);
        EXPECT_LE(moved(), 19);
    }
}

TEST_F(TeleportTest, OnlyAFreeGridTakesThePlayer) {
    // Around the player, granite with a ring of flawed grids and one good one:
    // trees with an object on them.
    fill(FEAT_GRANITE);
    const int y = origin_y, x = origin_x;
    at(y - 5, x).feature = FEAT_FLOOR;
    // Each flawed grid here fails for one reason, so a landing there names the broken rule. This
    // one is plain floor, ruled out by the vault flag.
    at(y - 5, x).info |= GRID_VAULT;
    at(y + 5, x).feature = FEAT_FLOOR;
    // An object spoils a floor grid, though the same object does not spoil the trees at the good
    // grid below.
    put_item(y + 5, x, 0);
    at(y, x - 5).feature = FEAT_FLOOR;
    put_monster(y, x - 5, 0, false);
    // Trees accept the player, as the good grid shows, so here the monster alone is what refuses.
    at(y, x + 5).feature = FEAT_TREES;
    put_monster(y, x + 5, 0, false);
    at(y + 4, x + 4).feature = FEAT_FLOOR;
    // The floor is free of monsters and objects; the field's no-enter flag is what keeps the
    // player out.
    lay_bare_field(y + 4, x + 4, FIELD_INFO_NO_ENTER);
    at(y - 4, x - 4).feature = FEAT_OPEN_DOOR;
    at(y - 4, x + 4).feature = FEAT_TREES;
    put_item(y - 4, x + 4, 0);
    // One landing on the good grid could be luck among seven candidates; ten in a row show that
    // the others are not drawn.
    for (int run = 0; run < 10; ++run) {
        back_to_origin();
        teleport_player_randomly(6);
        EXPECT_EQ(player->y, y - 4);
        EXPECT_EQ(player->x, x + 4);
    }
    // With the trees gone nothing is left: the player stays, and nothing is said.
    back_to_origin();
    at(y - 4, x + 4).feature = FEAT_GRANITE;
    // Dropping the earlier messages makes the empty log below a statement about this one call.
    restart();
    teleport_player_randomly(6);
    EXPECT_EQ(moved(), 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(TeleportTest, NearAGridTheRadiusGrowsUntilAFreeGrid) {
    // The target's own grid holds an object and its neighbours are walls: the
    // nearest free grids are two away.
    fill(FEAT_GRANITE);
    const int ty = 20, tx = 50;
    at(ty, tx).feature = FEAT_FLOOR;
    put_item(ty, tx, 0);
    at(ty, tx + 2).feature = FEAT_FLOOR;
    // Radius 0 covers just the target, which its object spoils. Radius 1 finds granite, and radius
    // 2 is the first to reach the floor at column 52.
    teleport_player_near_grid(ty, tx, 0);
    EXPECT_EQ(player->y, ty);
    EXPECT_EQ(player->x, tx + 2);
    // A target that is the player's own grid, or off the level, does not
    // draw for ever: the radius grows there too.
    back_to_origin();
    fill(FEAT_FLOOR);
    teleport_player_near_grid(origin_y, origin_x, 0);
    // The player stands on the target, so it is not free; the radius grows to 1 and one of the
    // neighbours is taken.
    EXPECT_EQ(moved(), 1);
    back_to_origin();
    // From row -3 a radius of 4 is the first to reach row 1 (-3 + 4 = 1). Row 0 comes within reach
    // sooner and is floor after the fill, yet the outer edge is not a landing place.
    teleport_player_near_grid(-3, 40, 0);
    EXPECT_EQ(player->y, 1);
    // A level with nowhere to land gives up.
    back_to_origin();
    fill(FEAT_GRANITE);
    teleport_player_near_grid(10, 10, 0);
    // The one floor grid left is the player's own. The search must end with the player unmoved and
    // not go on widening.
    EXPECT_EQ(moved(), 0);
}

TEST_F(TeleportTest, AntiTeleportationBlocksAllButRecall) {
    player->anti_teleport = 1;
    const char* refusal = "A mysterious force prevents you from teleporting!";
    teleport_player_randomly(50);
    EXPECT_EQ(last_message(), refusal);
    // Without this the refusal from the first call would still be the last message and the next
    // check would prove nothing.
    restart();
    teleport_player_near_grid(10, 10, 3);
    EXPECT_EQ(last_message(), refusal);
    restart();
    shift_player_level();
    EXPECT_EQ(last_message(), refusal);
    EXPECT_EQ(player->depth, 5);
    // A refused shift must leave the leaving flag alone as well as the depth, or the level would
    // be left without a new one chosen.
    EXPECT_EQ(player->leaving, 0);
    EXPECT_EQ(moved(), 0);
    restart();
    toggle_recall(20);
    // The recall timer takes the given number of turns even under anti-teleportation.
    EXPECT_EQ(player->recall_timer, 20);
    EXPECT_EQ(last_message(), "The air about you becomes charged...");
}

TEST_F(TeleportTest, AdjacentAwakeTeleportersFollow) {
    struct Case {
        const char* name;
        bool teleports, resists, asleep;
        int level;
        bool follows;
    };
    // Each row that stays behind differs from the first in one condition, so a failure points at
    // that condition.
    const Case cases[] = {
        {"a teleporter of level 100", true, false, false, 100, true},
        {"without the spell", false, false, false, 100, false},
        {"resisting teleportation", true, true, false, 100, false},
        {"asleep", true, false, true, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        back_to_origin();
        // The lines below add flags but never take them away, so the race must be blank again
        // before each case.
        races[1] = MonsterRace{};
        races[1].level = static_cast<uint8_t>(c.level);
        if (c.teleports) races[1].flags[5] = race_teleports;
        if (c.resists) races[1].flags[2] = MONSTER3_RES_TELE;
        const int m = put_monster(origin_y + 1, origin_x + 1, 0, false);
        if (c.asleep) monster_list[m].sleep = 50;
        teleport_player_randomly(40);
        // This has to hold before the distance to the monster means anything: had the player
        // stayed put, the monster would be near without following.
        ASSERT_GE(moved(), 20);
        const MonsterRecord& monster = monster_list[m];
        const int near = grid_distance(player->y, player->x, monster.y, monster.x);
        if (c.follows) {
            EXPECT_LE(near, 2);
            // A moved monster is recorded twice, in its own coordinates and in the grid's index.
            // Both must agree, and the old grid must be empty.
            EXPECT_EQ(at(monster.y, monster.x).monster, m);
            EXPECT_EQ(at(origin_y + 1, origin_x + 1).monster, 0);
        } else {
            EXPECT_EQ(monster.y, origin_y + 1);
            EXPECT_EQ(monster.x, origin_x + 1);
        }
        remove_monster(m);
        // Index 0 on a grid means no monster, so 1 is the lowest top; each case starts again with
        // an empty list.
        monster_top = 1;
    }
    // A race of level 50 follows about half the time.
    races[1] = MonsterRace{};
    races[1].level = 50;
    races[1].flags[5] = race_teleports;
    const int m = put_monster(origin_y, origin_x - 1, 0, false);
    MonsterRecord& monster = monster_list[m];
    int followed = 0;
    for (int run = 0; run < 200; ++run) {
        back_to_origin();
        // The old grid is cleared before the coordinates change, because they are the way to find
        // it. In the other order a stale index would stay behind on the level.
        at(monster.y, monster.x).monster = 0;
        monster.y = static_cast<int16_t>(origin_y);
        monster.x = static_cast<int16_t>(origin_x - 1);
        at(monster.y, monster.x).monster = static_cast<int16_t>(m);
        teleport_player_randomly(40);
        if (monster.x != origin_x - 1 || monster.y != origin_y) ++followed;
    }
    // At level 100 the monster followed in its one try, at 50 it does so in about half of 200. The
    // spread of such a count is about 7, so 25 either way leaves room for chance but not for a
    // different rate.
    EXPECT_NEAR(followed, 100, 25);
}

TEST_F(TeleportTest, AMonsterSentAwayKeepsOutOfVaultsOffQuests) {
    // The whole left part of the level is a vault.
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < 99; ++x) at(y, x).info |= GRID_VAULT;
    const int m = put_monster(origin_y, 100, 0, false);
    EXPECT_FALSE(teleport_monster_away(m + 1, 50)) << "an empty slot";
    bool inside_vault = false;
    for (int run = 0; run < 40; ++run) {
        const int oy = monster_list[m].y, ox = monster_list[m].x;
        ASSERT_TRUE(teleport_monster_away(m, 60));
        const MonsterRecord& monster = monster_list[m];
        // As with the player's shorter jumps, the near bound is half the distance: 60 / 2 = 30.
        EXPECT_GE(grid_distance(oy, ox, monster.y, monster.x), 30);
        EXPECT_EQ(at(monster.y, monster.x).monster, m);
        EXPECT_EQ(at(oy, ox).monster, 0);
        inside_vault = inside_vault || (at(monster.y, monster.x).info & GRID_VAULT);
    }
    EXPECT_FALSE(inside_vault);
    // On a quest level the vault is no refuge.
    player->quest_index = 1;
    // The loop ends at the first landing inside the vault; one is enough to show that the ban is
    // lifted.
    for (int run = 0; run < 40 && !inside_vault; ++run) {
        ASSERT_TRUE(teleport_monster_away(m, 60));
        inside_vault = (at(monster_list[m].y, monster_list[m].x).info & GRID_VAULT) != 0;
    }
    EXPECT_TRUE(inside_vault);
    // Sending monsters away near death costs the player valour.
    player->quest_index = 0;
    // The virtue is put into slot 0 by hand, so its value can be read back from the same slot.
    player->virtue_ids[0] = VIRTUE_VALOR;
    player->virtue_values[0] = 10;
    // One hit point of 100 is what counts as near death here; the call then takes valour from 10
    // to 9.
    player->hp = 1;
    player->max_hp = 100;
    teleport_monster_away(m, 60);
    EXPECT_EQ(player->virtue_values[0], 9);
}

TEST_F(TeleportTest, TheDimensionDoorJumpsToTheChosenGridOrSlips) {
    player->energy = 100;
    harness->type("\x1b");
    bool chosen = true;
    act([&] { chosen = cast_dimension_door(); });
    EXPECT_FALSE(chosen);
    // Escape at the targeting prompt ends the spell before any energy is taken.
    EXPECT_EQ(player->energy, 100);
    // Three grids to the right, well within the level 30 reach.
    restart();
    harness->type("666 ");
    act([&] { chosen = cast_dimension_door(); });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(player->y, origin_y);
    EXPECT_EQ(player->x, origin_x + 3);
    // The net cost is 30, leaving 70.
    EXPECT_EQ(player->energy, 100 + 30 - 60);
    // A wall at the chosen grid: the player slips into a short random teleport.
    back_to_origin();
    at(origin_y, origin_x + 3).feature = FEAT_GRANITE;
    restart();
    player->energy = 100;
    harness->type("666 ");
    act([&] { chosen = cast_dimension_door(); });
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(said("You fail to exit the astral plane correctly!"));
    // The slip costs 100 more than a clean jump, so energy goes below zero: 100 + 30 - 60 - 100 =
    // -30.
    EXPECT_EQ(player->energy, 100 + 30 - 60 - 100);
    // These are the bounds of a random teleport of distance 10, as in the first row of the ring
    // test.
    EXPECT_GE(moved(), 5);
    EXPECT_LE(moved(), 10);
}

TEST_F(TeleportTest, TheLevelShiftGoesUpOrDown) {
    struct Case {
        const char* name;
        int depth;
        bool downward_only, quest_level, quest_at_depth;
        // Counts are exact where one direction is barred, since then no try may differ.
        int ups, downs;  // of 40 tries; -1 some of each
        const char* said;
    };
    // The rows combine what bars each way. The bottom at 127 and a quest at this depth bar going
    // down, downward only bars going up, and a quest level bars both. With both ways barred the
    // call says so and changes nothing, while 126 may still sink to 127.
    const Case cases[] = {
        {"in the dungeon", 5, false, false, false, -1, -1, nullptr},
        {"at the bottom", 127, false, false, false, 40, 0, "You rise up through the ceiling."},
        {"downward only", 50, true, false, false, 0, 40, "You sink through the floor."},
        {"downward only, one above the bottom", 126, true, false, false, 0, 40, "You sink through the floor."},
        {"downward only, at the bottom", 127, true, false, false, 0, 0, "There is no effect."},
        {"on the surface", 0, false, false, false, 0, 40, nullptr},
        {"a quest's depth", 5, false, false, true, 40, 0, nullptr},
        {"a quest level", 5, false, true, false, 0, 0, "There is no effect."},
        {"a quest's depth, downward only", 5, true, false, true, 0, 0, "There is no effect."},
    };
    std::vector<TownRecord> town(2, TownRecord{});
    towns = town.data();
    town_count = 2;
    set_option(opt::vanilla_town, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_option(opt::ironman_downward, c.downward_only);
        player->quest_index = c.quest_level ? 1 : 0;
        // Three blank records keep both indexes used below valid: 1 for the quest level and 2 for
        // the quest at this depth.
        quest_records.assign(3, QuestRecord{});
        if (c.quest_at_depth) {
            quest_records[2].status = 1;
            quest_records[2].type = quest_type_kill_level;
            quest_records[2].level = static_cast<int16_t>(c.depth);
        }
        player->town_index = c.depth == 0 ? 1 : 0;
        int ups = 0, downs = 0;
        for (int run = 0; run < 40; ++run) {
            restart();
            // A successful shift changes the depth, so each try sets it again; otherwise the 40
            // tries would wander away from the row's case.
            player->depth = static_cast<int16_t>(c.depth);
            player->leaving = 0;
            shift_player_level();
            if (player->depth == c.depth - 1) ++ups;
            if (player->depth == c.depth + 1) ++downs;
            // The level is left exactly when the depth has changed.
            EXPECT_EQ(player->leaving, player->depth != c.depth ? 1 : 0);
            if (c.said) { EXPECT_EQ(last_message(), c.said); }
        }
        if (c.ups < 0) {
            // More than 5 each way rules out a fixed direction, and the sum of 40 shows that no
            // try went without effect.
            EXPECT_GT(ups, 5);
            EXPECT_GT(downs, 5);
            EXPECT_EQ(ups + downs, 40);
        } else {
            EXPECT_EQ(ups, c.ups);
            EXPECT_EQ(downs, c.downs);
        }
    }
}

TEST_F(TeleportTest, RecallWorksInTheDungeonAndInTownsWithAWayDown) {
    std::vector<TownRecord> town(2, TownRecord{});
    std::vector<StoreRecord> stores(2, StoreRecord{});
    town[1].stores = stores.data();
    town[1].store_count = 2;
    towns = town.data();
    town_count = 2;
    struct Case {
        const char* name;
        int depth, town;
        bool vanilla;
        // The dungeon entrance is a store of kind 9. It sits in the second store, so a search that
        // stopped at the first would miss it.
        int second_store_kind;
        bool possible;
    };
    // The second row has both the option and the entrance, either of which is enough in a town, so
    // its refusal comes from the town index of 0.
    const Case cases[] = {
        {"in the dungeon", 3, 0, false, 0, true},
        {"outside any town", 0, 0, true, 9, false},
        {"in a town of the old kind", 0, 1, true, 0, true},
        {"in a town with a dungeon entrance", 0, 1, false, 9, true},
        {"in a town without one", 0, 1, false, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        player->depth = static_cast<int16_t>(c.depth);
        player->town_index = static_cast<int16_t>(c.town);
        set_option(opt::vanilla_town, c.vanilla);
        stores[1].kind = static_cast<uint8_t>(c.second_store_kind);
        EXPECT_EQ(recall_possible(), c.possible);
        // recall_possible() gives the refusal message itself, so asking is not free of side
        // effects.
        EXPECT_EQ(said("Nothing happens."), !c.possible);
    }
}

TEST_F(TeleportTest, RecallIsStartedCancelledAndItsDepthReset) {
    start_recall_random_delay();
    EXPECT_GE(player->recall_timer, 15);
    EXPECT_LE(player->recall_timer, 35);
    EXPECT_EQ(last_message(), "The air about you becomes charged...");
    EXPECT_NE(player->redraw & REDRAW_STATUS_LETTERS, 0u);
    // The timer is already running, so the same call now cancels and its argument of 20 is not
    // used.
    toggle_recall(20);
    EXPECT_EQ(player->recall_timer, 0);
    EXPECT_EQ(last_message(), "A tension leaves the air around you...");
    // Above the deepest level reached, the recall depth may be reset.
    player->max_depth = 12;
    for (const char* keys : {"n", "y"}) {
        restart();
        harness->type(keys);
        act([] { toggle_recall(20); });
        // The player is at depth 5 with 12 as the deepest: "y" brings the recall depth down to 5,
        // "n" keeps 12.
        EXPECT_EQ(player->max_depth, keys[0] == 'y' ? 5 : 12);
        // A running timer would make the next toggle cancel the recall, and the second answer
        // would never be asked for.
        player->recall_timer = 0;
    }
    // Downward only, recall never starts.
    restart();
    set_option(opt::ironman_downward, true);
    toggle_recall(20);
    EXPECT_EQ(player->recall_timer, 0);
    EXPECT_EQ(last_message(), "Nothing happens.");
}

}  // namespace
