/*
 * Drives the monster list through its operations: taking and freeing slots, moving a monster to
 * another slot, compacting, wiping and drawing the health bar from a slot. The list, its top, the
 * live count, the race counts, the grids, the object list and the player's tracking fields are
 * shared globals that have to agree. The tests place monsters, sometimes bend one of these globals
 * by hand, run an operation and compare the rest. Index 0 means no monster, and monster_top is one
 * past the highest slot the list may be using, so an empty list has a top of 1.
 */
#include "monster/monster_list.h"

#include <gtest/gtest.h>

#include <string>

#include "monster/list_fixture.h"
#include "player/deferred_work.h"
#include "player/side_panel.h"

namespace {

class MonsterList : public ListTest {
protected:
    // The same draws again: seeding warms up from the current index.
    static void reseed(uint32_t seed) {
        random_state.rng_index = 0;
        rng_seed(seed);
    }
};

// These checks run at compile time, so a changed layout stops the build instead of failing a run.
// With status at 24 and a size of 28, only four bytes remain from status to the end.
TEST_F(MonsterList, RecordKeepsItsFieldOrder) {
    static_assert(offsetof(MonsterRecord, race) == 0);
    static_assert(offsetof(MonsterRecord, sleep) == 10);
    static_assert(offsetof(MonsterRecord, speed) == 12);
    static_assert(offsetof(MonsterRecord, visible) == 20);
    static_assert(offsetof(MonsterRecord, carried) == 22);
    static_assert(offsetof(MonsterRecord, status) == 24);
    static_assert(sizeof(MonsterRecord) == 28);
}

TEST_F(MonsterList, SlotsComeFromTheTopThenTheLowestHole) {
    allocate_monster_list(8);
    // A list of 8 holds seven monsters, in slots 1 to 7. With the top at 8 no slot is left above,
    // so the next request has to fall back on a hole.
    for (int i = 1; i < 8; ++i) ASSERT_EQ(place(PLAIN, 10, 10 + i), i);
    EXPECT_EQ(monster_top, 8);

    remove_monster(4);
    remove_monster(6);
    EXPECT_EQ(take_monster_slot(), 4);
    EXPECT_EQ(monster_list[4].race, 0) << "the caller fills the record";
    // Race, position, grid link and race count are filled in by hand, but not the live count: the
    // 5 expected below is 7 - 2 + 1 - 1, so taking the slot has already counted it.
    monster_list[4].race = PLAIN;  // as placement would
    monster_list[4].y = 10;
    monster_list[4].x = 14;
    grid_at(10, 14).monster = 4;
    ++races[PLAIN].now_alive;

    remove_monster(7);
    EXPECT_EQ(monster_top, 8) << "freeing the top slot leaves the top";
    compact_monster_list(0);
    // Slots 1 to 5 are live and 6 and 7 are holes, so closing them brings the top down to 6.
    EXPECT_EQ(monster_top, 6);
    EXPECT_EQ(monster_live_count, 5);
    expect_no_monster_holes();
    expect_lists_consistent();
}

TEST_F(MonsterList, AFullListSaysSoOnlyWhileALevelIsInPlay) {
    allocate_monster_list(3);
    ASSERT_NE(place(PLAIN, 10, 10), 0);
    ASSERT_NE(place(PLAIN, 10, 11), 0);
    // Both rounds must refuse the slot; only the message differs. Running 0 first leaves
    // level_ready at 1 when the loop ends.
    for (uint8_t ready : {0, 1}) {
        forget_message_line();
        terminal_blank_all();
        level_ready = ready;
        EXPECT_EQ(take_monster_slot(), 0);
        EXPECT_EQ(row(0), ready ? "Too many monsters!" : "");
    }
    EXPECT_EQ(monster_live_count, 2);
}

TEST_F(MonsterList, RemovalUndoesEveryLink) {
    for (bool disguised : {false, true}) {
        SCOPED_TRACE(disguised);
        // Wiping the monsters leaves their objects behind, so the second round needs the object
        // list wiped as well; otherwise the object count of 1 below would be off.
        wipe_item_list();
        wipe_monster_list();
        const int16_t other = place(PLAIN, 20, 20);
        const int16_t m = place(BREEDER, 21, 22);
        monster_list[m].visible = 1;
        if (disguised) monster_list[m].status |= STATUS_DISGUISED;
        // The visible count and the deepest seen race are set by hand, as if the player had seen
        // the breeder.
        races[BREEDER].visible_count = 1;
        player->max_seen_race = BREEDER;
        player->target_monster = m;
        player->health_monster = m;
        const int16_t first = give(m);
        const int16_t second = give(m);
        const int16_t kept = give(other);
        ASSERT_EQ(breeder_count, 1);

        remove_monster(m);
        EXPECT_EQ(player->target_monster, 0);
        EXPECT_EQ(player->health_monster, 0);
        EXPECT_EQ(races[BREEDER].now_alive, 0);
        EXPECT_EQ(breeder_count, 0);
        // A disguised monster is not counted among the visible ones, so its removal must leave the
        // preset 1 and the deepest seen race alone.
        EXPECT_EQ(races[BREEDER].visible_count, disguised ? 1 : 0);
        EXPECT_EQ(player->max_seen_race, disguised ? BREEDER : 0);
        EXPECT_EQ(grid_at(21, 22).monster, 0);
        EXPECT_EQ(monster_list[m].race, 0);
        EXPECT_EQ(item_list[first].kind, 0);
        EXPECT_EQ(item_list[second].kind, 0);
        EXPECT_EQ(item_live_count, 1);
        EXPECT_EQ(monster_list[other].carried, kept);
        expect_lists_consistent();
    }
}

TEST_F(MonsterList, DeletingAtAGridTakesOnlyThatMonster) {
    const int16_t m = place(PLAIN, 5, 5);
    delete_monster_at(5, 6);
    delete_monster_at(-1, 400);  // off the level: nothing is looked up
    EXPECT_EQ(monster_list[m].race, PLAIN);
    delete_monster_at(5, 5);
    EXPECT_EQ(monster_live_count, 0);
    expect_lists_consistent();
}

TEST_F(MonsterList, MovingASlotCarriesItsLinks) {
    const int16_t m = place(PLAIN, 12, 40);
    const int16_t a = give(m);
    const int16_t b = give(m);
    player->target_monster = m;
    player->health_monster = m;
    player->redraw = 0;
    const int to = 9;
    // Raising the top by hand puts slot 9 inside the list and leaves slots 2 to 8 as holes for the
    // compaction further down.
    monster_top = 10;  // slot 9 is free and below the top

    move_monster_slot(m, to);
    EXPECT_EQ(monster_list[m].race, 0);
    EXPECT_EQ(monster_list[to].race, PLAIN);
    EXPECT_EQ(grid_at(12, 40).monster, to);
    EXPECT_EQ(item_list[a].held_by, to);
    EXPECT_EQ(item_list[b].held_by, to);
    // The object given last heads the chain, and the move must keep that order.
    EXPECT_EQ(chain(monster_list[to].carried), (std::vector<int16_t>{b, a}));
    EXPECT_EQ(player->target_monster, to);
    EXPECT_EQ(player->health_monster, to);
    EXPECT_TRUE(player->redraw & REDRAW_HEALTH);
    // Closing the holes moves the monster from slot 9 back to slot 1, and the player's target has
    // to follow once more.
    compact_monster_list(0);
    EXPECT_EQ(monster_top, 2);
    EXPECT_EQ(player->target_monster, 1);
    expect_lists_consistent();
}

// Seeded compactions of count 1: the first pass that removes anyone ends the
// call, so which monsters go shows which passes considered them.
TEST_F(MonsterList, CompactionPassesWidenByLevelAndDistance) {
    // One set of monsters alike in race and distance, with the fewest and the most that one call
    // may remove. A range of 0 to 0 means no pass may reach the group.
    struct Group {
        int16_t race;
        uint8_t distance;
        int size;
        int min_removed, max_removed;  // after the call
    };
    struct Case {
        const char* what;
        std::vector<Group> groups;
    };
    // The distances fit 100 - 5 * pass: 95 in pass 1, 5 in pass 19, 0 in pass 20. At one in ten,
    // 60 candidates nearly always lose someone in their first pass (0.9 to the 60th is about
    // 0.002), which ends the call before the next pass reaches the other groups.
    const Case cases[] = {
        {"pass 1: level 5 or below, distance 95 or more",
         {{PLAIN, 95, 60, 1, 20}, {PLAIN, 94, 40, 0, 0}, {DEEP, 255, 40, 0, 0}}},
        {"pass 19 takes distance 5, not 0",
         {{PLAIN, 5, 60, 1, 20}, {PLAIN, 0, 40, 0, 0}}},
        {"from pass 20 every distance", {{PLAIN, 0, 60, 1, 20}}},
        {"a unique quest monster goes about one visit in 100", {{UNIQUE_QUESTOR, 255, 1000, 3, 20}}},
        {"uniques and semi-uniques alike", {{UNIQUE, 255, 500, 1, 12}, {SEMI_UNIQUE, 255, 500, 1, 12}}},
        {"any other race one visit in ten", {{PLAIN, 255, 1000, 70, 130}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wipe_monster_list();
        int x = 1;
        // x runs on across the groups so that no two monsters share a grid: 1 gives row 1, column
        // 2, and 190 wraps to row 2, column 1.
        for (const Group& g : c.groups)
            for (int n = 0; n < g.size; ++n, ++x) ASSERT_NE(place(g.race, 1 + x / 190, 1 + x % 190, g.distance), 0);
        forget_message_line();
        compact_monster_list(1);
        for (size_t g = 0; g < c.groups.size(); ++g) {
            // Hole closing moves records about: count the survivors by kind.
            int removed = c.groups[g].size;
            for (int i = 1; i < monster_top; ++i)
                if (monster_list[i].race == c.groups[g].race && monster_list[i].distance == c.groups[g].distance)
                    --removed;
            EXPECT_GE(removed, c.groups[g].min_removed) << "group " << g;
            EXPECT_LE(removed, c.groups[g].max_removed) << "group " << g;
        }
        expect_no_monster_holes();
        expect_lists_consistent();
    }
}

// A quest monster that is not unique is considered, and costs a draw, in
// every pass, yet goes only from pass 1000 on.
TEST_F(MonsterList, QuestMonstersWaitForPassOneThousandAndStillDraw) {
    for (int n = 0; n < 5; ++n) place(QUESTOR, 10, 10 + n);
    reseed(77);
    compact_monster_list(1);
    // This extra draw marks where the generator stands after the compaction. It can match the
    // replay below only if both used the same number of draws.
    const int32_t after = rng_below(1 << 28);
    const int live_after = monster_live_count;

    reseed(77);
    // Replays passes 1 to 999: five visits each, one draw a visit, nobody removed.
    for (int n = 0; n < 999 * 5; ++n) rng_below(100);
    int live = 5;
    // The visits are fixed at the start of a pass, so a removal does not shorten it, and the first
    // pass that removes anyone is the last.
    while (live == 5)  // the later passes, at the common chance of 90
        for (int n = 0, visits = live; n < visits; ++n)
            if (rng_below(100) >= 90) --live;
    EXPECT_EQ(live_after, live);
    EXPECT_EQ(after, rng_below(1 << 28));
    expect_lists_consistent();
}

TEST_F(MonsterList, CountZeroOnlyDropsThoseOffTheLevelAndClosesHoles) {
    const int16_t a = place(PLAIN, 10, 10);
    const int16_t b = place(PLAIN, 10, 11);
    const int16_t c = place(PLAIN, 10, 12);
    const int16_t d = place(PLAIN, 10, 13);
    give(d);
    remove_monster(b);
    // The level shrinks under c: it stands outside the bounds now.
    level_max_x = 12;
    forget_message_line();
    terminal_blank_all();
    compact_monster_list(0);
    EXPECT_EQ(row(0), "") << "no message for closing holes";
    // The bound is exclusive: with a limit of 12, the monsters at columns 12 and 13 are both
    // outside. Only the one at column 10 stays, so the top ends at 2.
    EXPECT_EQ(monster_live_count, 1);
    EXPECT_EQ(monster_top, 2);
    EXPECT_EQ(monster_list[a].x, 10);
    EXPECT_EQ(monster_list[c].race, 0);
    EXPECT_EQ(monster_list[d].race, 0);
    EXPECT_EQ(item_live_count, 0) << "the carried object went with its monster";
    expect_lists_consistent();
    level_max_x = DUNGEON_COLUMNS;

    forget_message_line();
    compact_monster_list(1);
    EXPECT_EQ(row(0), "Compacting monsters...");
}

TEST_F(MonsterList, CompactingMoreThanAreLiveEnds) {
    // These are the slowest to go: distance 0 keeps them out of the early passes, and the quest
    // monsters wait for pass 1000. The call must still end at an empty list, long before 64
    // removals.
    for (int n = 0; n < 10; ++n) place(n % 2 ? QUESTOR : UNIQUE, 10, 10 + n, 0);
    compact_monster_list(64);
    EXPECT_EQ(monster_live_count, 0);
    EXPECT_EQ(monster_top, 1);
    expect_lists_consistent();
}

TEST_F(MonsterList, CompactionEndsWhenTheLiveCountIsOutOfStep) {
    place(PLAIN, 10, 10, 0);
    // A loop that waited for this count to reach zero would never end, since only one monster can
    // be removed.
    monster_live_count = 5;  // four more than the list holds
    compact_monster_list(64);
    EXPECT_EQ(monster_top, 1);
    monster_live_count = 0;
}

TEST_F(MonsterList, WipeForgetsEveryMonsterButNotTheirObjects) {
    const int16_t a = place(PLAIN, 3, 3);
    place(BREEDER, 3, 4);
    const int16_t c = place(UNIQUE, 3, 5);
    const int16_t held = give(a);
    monster_list[c].visible = 1;
    races[UNIQUE].visible_count = 1;
    player->max_seen_race = UNIQUE;
    player->target_monster = c;
    player->health_monster = a;
    player->window = 0;

    wipe_monster_list();
    for (const MonsterRace& race : races) {
        EXPECT_EQ(race.now_alive, 0);
        EXPECT_EQ(race.visible_count, 0);
    }
    for (int x = 3; x <= 5; ++x) EXPECT_EQ(grid_at(3, x).monster, 0);
    EXPECT_EQ(monster_top, 1);
    EXPECT_EQ(monster_live_count, 0);
    EXPECT_EQ(breeder_count, 0);
    EXPECT_EQ(player->target_monster, 0);
    EXPECT_EQ(player->health_monster, 0);
    EXPECT_EQ(player->max_seen_race, 0);
    EXPECT_TRUE(player->window & WINDOW_VISIBLE_MONSTERS);
    // Whoever wipes the monsters must wipe the objects too: this one still names a slot that is
    // now empty.
    EXPECT_EQ(item_list[held].kind, SHALLOW) << "the object list's wipe takes the carried objects";
    EXPECT_EQ(item_list[held].held_by, a);
    wipe_item_list();
    EXPECT_EQ(item_live_count, 0);
}

TEST_F(MonsterList, WipeForgetsAMonsterWhoseRaceTheTableNoLongerHolds) {
    // One past the race table, far past it and below it: the wipe must not use any of these as an
    // index.
    for (int16_t race : {int16_t{RACE_COUNT}, int16_t{500}, int16_t{-3}}) {
        SCOPED_TRACE(race);
        place(PLAIN, 3, 3);
        const int16_t stray = place(PLAIN, 3, 4);
        monster_list[stray].race = race;
        // Placement counted two of the plain race. Taking the stray off by hand leaves 1, which
        // the wipe must bring to exactly 0.
        --races[PLAIN].now_alive;
        wipe_monster_list();
        EXPECT_EQ(races[PLAIN].now_alive, 0) << "only the monster of a known race is counted off";
        EXPECT_EQ(grid_at(3, 4).monster, 0);
        EXPECT_EQ(monster_list[stray].race, 0);
        EXPECT_EQ(monster_top, 1);
        EXPECT_EQ(monster_live_count, 0);
    }
}

TEST_F(MonsterList, TheHealthBarReadsTheTrackedSlot) {
    const int16_t m = place(PLAIN, 7, 7);
    monster_list[m].hp = 5;
    monster_list[m].visible = 1;
    player->hallucination = 0;
    struct Case {
        int16_t tracked;
        const char* bar;
    };
    // A living monster gives a filled bar, an unused slot an empty one, and tracking nothing
    // leaves the row blank.
    const Case cases[] = {{m, "[******----]"}, {static_cast<int16_t>(m + 5), "[----------]"}, {0, ""}};
    for (const Case& c : cases) {
        player->health_monster = c.tracked;
        print_health_bar();
        EXPECT_EQ(row(20), c.bar) << c.tracked;
    }
}

}  // namespace
