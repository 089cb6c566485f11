// Perceiving monsters: the sight limit and detection marks, disguises,
// telepathy, infravision, light and invisibility, the counts per race and
// the disturbances, and what monsters learn of the player's defences.
#include "monster/monster_visibility.h"

#include <gtest/gtest.h>

#include "data/monster_race_file.h"
#include "level/grid.h"
#include "monster/monster_fixture.h"
#include "monster/monster_list.h"
#include "monster/monster_reactions.h"
#include "player/deferred_work.h"

namespace {

using MonsterVisibility = MonsterTest;

// Returns a reference into the race table, so a test that reads a count or lore flag through it
// after an update sees the current value, not a copy taken earlier.
const MonsterRace& race_of(int index) { return monster_races.records[monster_list[index].race]; }

// Placing a monster already works out its distance and view. The near rat lies at 10 + 3/2 = 11,
// while the far one at 21 is a single step past the limit.
TEST_F(MonsterVisibility, SightEndsAtTwentyExceptForADetectionMark) {
    const int near = place("cave rat", player_y + 3, player_x + 10);
    const int far = place("cave rat", player_y, player_x + 21);
    EXPECT_EQ(monster(near).distance, 11);
    EXPECT_EQ(monster(far).distance, 21);
    EXPECT_TRUE(monster(near).visible);
    EXPECT_FALSE(monster(far).visible);
    // Setting the mark does not change the view by itself; the update that follows lets `visible`
    // catch up and raises the race's count from 1 to 2.
    monster(far).transient |= TRANSIENT_MARK;
    update_monster_view(far, false);
    EXPECT_TRUE(monster(far).visible);
    EXPECT_EQ(race_of(far).visible_count, 2);
}

// The player sees something here but not a monster, so `visible` is set while the race's count and
// the highest seen race both stay at 0.
TEST_F(MonsterVisibility, ADisguisedMonsterIsSeenButNotCounted) {
    const int mimic = place("potion mimic", player_y, player_x + 2);
    EXPECT_TRUE(monster(mimic).visible);
    EXPECT_TRUE(monster(mimic).status & STATUS_DISGUISED);
    EXPECT_EQ(race_of(mimic).visible_count, 0);
    EXPECT_EQ(player->max_seen_race, 0);
}

TEST_F(MonsterVisibility, TelepathyMissesEmptyMindsAndMostWeirdOnes) {
    player->blindness = 1;  // only the mind sees
    player->telepathy_perm = 1;
    // These rats fill slots 1 to 14 so that the two wisps land in 15 and 16. Whether a weird mind
    // is sensed depends here on the slot, so the slots are asserted before anything is concluded
    // from them.
    for (int i = 1; i <= 14; ++i) ASSERT_EQ(place("cave rat", player_y - 2, player_x - 14 + i), i);
    const int slot15 = place("weird wisp", player_y + 2, player_x);
    const int slot16 = place("weird wisp", player_y + 2, player_x + 2);
    const int ooze = place("orange ooze", player_y + 2, player_x + 4);
    ASSERT_EQ(slot15, 15);
    ASSERT_EQ(slot16, 16);
    EXPECT_TRUE(monster(1).visible);
    EXPECT_TRUE(monster(slot15).visible);
    EXPECT_FALSE(monster(slot16).visible);
    EXPECT_FALSE(monster(ooze).visible);
    // Failing to sense the ooze is itself informative: its empty mind enters the lore although the
    // monster stays unseen.
    EXPECT_TRUE(race_of(ooze).lore_flags[1] & MONSTER2_EMPTY_MIND);
    EXPECT_FALSE(race_of(ooze).lore_flags[1] & MONSTER2_STUPID);  // never sensed
    EXPECT_EQ(race_of(slot15).lore_flags[1] & (MONSTER2_WEIRD_MIND | MONSTER2_SMART),
              MONSTER2_WEIRD_MIND | MONSTER2_SMART);
    // Sensed by the mind alone is seen, never directly.
    EXPECT_FALSE(monster(1).transient & TRANSIENT_VIEW);
    player->blindness = 0;
    player->telepathy_perm = 0;
}

TEST_F(MonsterVisibility, InfravisionMissesColdBloodWhichLightThenShows) {
    // Plain assignment drops any glow along with the other grid flags, leaving heat as the only
    // way to see anything until the lizard's grid is lit below.
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) grid_at(y, x).info = GRID_VIEW;  // dark, in view
    // With a range of 5, the lizard at 2 is missed for its cold blood alone, the rat at 4 is seen,
    // and the rat at 7 is too far away.
    player->infravision_range = 5;
    const int lizard = place("cold lizard", player_y, player_x + 2);
    const int rat = place("cave rat", player_y, player_x + 4);
    const int distant_rat = place("cave rat", player_y, player_x + 7);
    EXPECT_FALSE(monster(lizard).visible);
    // Unlike the empty mind under telepathy, a miss by infravision teaches nothing; the flag is
    // learnt only once the lizard is seen by light.
    EXPECT_FALSE(race_of(lizard).lore_flags[1] & MONSTER2_COLD_BLOOD);
    EXPECT_TRUE(monster(rat).visible);
    EXPECT_TRUE(monster(rat).transient & TRANSIENT_VIEW);
    EXPECT_FALSE(monster(distant_rat).visible);
    // The glow is added with `|=` so that the grid also keeps its view flag.
    grid_at(player_y, player_x + 2).info |= GRID_GLOW;
    update_monster_view(lizard, false);
    EXPECT_TRUE(monster(lizard).visible);
    EXPECT_TRUE(race_of(lizard).lore_flags[1] & MONSTER2_COLD_BLOOD);
}

// Being invisible is learnt only by seeing through it. The first look fails and must leave the
// lore untouched, or the player would know of a ghost never seen.
TEST_F(MonsterVisibility, TheInvisibleNeedSeeInvisible) {
    const int ghost = place("wall ghost", player_y, player_x + 3);
    EXPECT_FALSE(monster(ghost).visible);
    EXPECT_FALSE(race_of(ghost).lore_flags[1] & MONSTER2_INVISIBLE);
    player->see_invisible_perm = 1;
    update_monster_view(ghost, false);
    EXPECT_TRUE(monster(ghost).visible);
    EXPECT_TRUE(race_of(ghost).lore_flags[1] & MONSTER2_INVISIBLE);
    player->see_invisible_perm = 0;
}

TEST_F(MonsterVisibility, SightingsStopAt32767) {
    // Starting one below the limit, the first rat brings the count to 32767 and the second must
    // leave it there. One more would not fit in a signed 16-bit number.
    monster_races.records[race_named("cave rat")].lore_seen = 32766;
    place("cave rat", player_y, player_x + 1);
    place("cave rat", player_y, player_x + 2);
    EXPECT_EQ(monster_races.records[race_named("cave rat")].lore_seen, 32767);
}

TEST_F(MonsterVisibility, AppearingDisturbsOnlyForHostilesWithTheOption) {
    struct Case {
        bool option;
        bool pet;
        bool disturbed;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        wipe_monster_list();
        set_option(opt::disturb_move, c.option);
        // At distance 30 the rat starts unseen, so the mark set below causes a real change from
        // hidden to visible.
        const int rat = place("cave rat", player_y, player_x + 30);  // out of sight
        if (c.pet) make_monster_pet(monster(rat));
        // A nonzero `running` serves as the detector: a disturbance sets it to 0, and otherwise
        // the 5 survives.
        player->running = 5;
        monster(rat).transient |= TRANSIENT_MARK;
        update_monster_view(rat, false);
        EXPECT_TRUE(monster(rat).visible);
        EXPECT_EQ(player->running == 0, c.disturbed);
        // Armed again because the appearance may have cleared it; vanishing must disturb under
        // exactly the same conditions.
        player->running = 5;
        monster(rat).transient = 0;
        update_monster_view(rat, false);
        EXPECT_FALSE(monster(rat).visible);
        EXPECT_EQ(player->running == 0, c.disturbed);
        player->running = 0;
    }
}

TEST_F(MonsterVisibility, TheHighestVisibleRaceFollowsTheCounts) {
    // The counts are driven directly by race number, with no monsters placed, so only the
    // bookkeeping is under test.
    adjust_race_visible_count(5, 1);
    adjust_race_visible_count(9, 1);
    EXPECT_EQ(player->max_seen_race, 9);
    // Race 9 drops to 0, so the highest race must fall back to the next one still counted, which
    // is 5, and to 0 when none is left.
    adjust_race_visible_count(9, -1);
    EXPECT_EQ(player->max_seen_race, 5);
    adjust_race_visible_count(5, -1);
    EXPECT_EQ(player->max_seen_race, 0);
    EXPECT_TRUE(player->window & WINDOW_VISIBLE_MONSTERS);

    // A slip below 0 keeps the count at 0, and the game goes on.
    adjust_race_visible_count(9, 1);
    // Race 5 stands at 0 here. The harness runs the call so that a quit would be reported as an
    // outcome with its text.
    const RunOutcome outcome = harness->run([] { adjust_race_visible_count(5, -1); });
    EXPECT_EQ(outcome.end, RunEnd::Returned) << outcome.quit_text;
    EXPECT_EQ(monster_races.records[5].visible_count, 0);
    EXPECT_EQ(player->max_seen_race, 9);
    // Had the slip been stored as -1, this step would give 0 instead of 1.
    adjust_race_visible_count(5, 1);
    EXPECT_EQ(monster_races.records[5].visible_count, 1) << "and counts on from there";
}

TEST_F(MonsterVisibility, CountsStayTrueThroughAppearingVanishingAndRemoval) {
    // Recounts every race from the monster list and compares it with the stored count. A monster
    // counts when it is visible and not disguised, the same rule the running adjustments have to
    // keep.
    auto expect_counts = [] {
        for (size_t r = 1; r < monster_races.count; ++r) {
            int counted = 0;
            for (int i = 1; i < monster_top; ++i)
                counted += monster_list[i].race == static_cast<int>(r) && monster_list[i].visible &&
                           !(monster_list[i].status & STATUS_DISGUISED);
            EXPECT_EQ(monster_races.records[r].visible_count, counted) << r;
            EXPECT_GE(monster_races.records[r].visible_count, 0) << r;
        }
    };
    const int a = place("cave rat", player_y, player_x + 1);
    const int b = place("cave rat", player_y, player_x + 30);
    const int mimic = place("potion mimic", player_y, player_x + 2);
    expect_counts();
    monster(b).transient |= TRANSIENT_MARK;  // b appears
    update_monster_view(b, false);
    expect_counts();
    // The mimic is found out, as the monster's own turn reveals it, then lost from view.
    monster(mimic).status &= ~STATUS_DISGUISED;
    // The mimic was already visible, so clearing its disguise must be paired with this adjustment.
    // Without it the recount would find 1 mimic against a stored 0.
    adjust_race_visible_count(monster(mimic).race, 1);
    expect_counts();
    // Clearing the grid's flags takes away both view and light, so the update must take back the
    // one just added.
    grid_at(player_y, player_x + 2).info = 0;
    update_monster_view(mimic, false);
    expect_counts();
    // Removing a monster that is still visible must lower its count too: the rats go from 2 to 1
    // here, then to 0 when b vanishes.
    remove_monster(a);
    expect_counts();
    monster(b).transient = 0;  // b vanishes
    update_monster_view(b, false);
    expect_counts();
    // A visible rat is placed first so that the wipe has a count to clear.
    place("cave rat", player_y, player_x + 3);
    wipe_monster_list();
    expect_counts();
    EXPECT_EQ(player->max_seen_race, 0);
}

TEST_F(MonsterVisibility, DistanceIsTheLongerSidePlusHalfTheShorterHeldAt255) {
    const int rat = place("cave rat", player_y + 3, player_x + 10);
    struct Case {
        int dy, dx, distance;
    };
    // The last two lie beyond any level, so that the hold shows; the detection
    // mark keeps the monster seen throughout, so no grid out there is touched.
    monster(rat).transient |= TRANSIENT_MARK;
    // Worked through: 10 + 3/2 = 11 and 7 + 2/2 = 8, with the signs ignored; 200 + 120/2 = 260 and
    // 300 are both held at 255.
    for (const Case& c : {Case{3, 10, 11}, Case{-7, -2, 8}, Case{0, 0, 0}, Case{200, 120, 255}, Case{-300, 0, 255}}) {
        // Only the stored coordinates change, while the grids keep the rat where it was placed.
        // That is why its true position is put back at the end.
        monster(rat).y = static_cast<int16_t>(player_y + c.dy);
        monster(rat).x = static_cast<int16_t>(player_x + c.dx);
        // Passing true has the distance worked out again from the new coordinates.
        update_monster_view(rat, true);
        EXPECT_EQ(monster(rat).distance, c.distance) << c.dy << "," << c.dx;
    }
    monster(rat).y = player_y + 3;
    monster(rat).x = player_x + 10;
    update_monster_view(rat, true);
}

// Each lore count becomes the larger of what was known and what was just seen, separately for
// items and gold. With 1 and 6 known, seeing 3 and 2 gives 3 and 6.
TEST_F(MonsterVisibility, KillsTeachTheMostDropsSeenAndTheRacesDropFlags) {
    struct Case {
        const char* name;
        uint32_t race_flags;
        int known_items, known_gold;
        // Kept as int so that counts beyond a byte reach the function whole. Cut down to a byte
        // first, 900 would become 132 and 300 would become 44, instead of both stopping at 255.
        int objects, treasures;
        int items_after, gold_after;
    };
    const Case cases[] = {
        {"first drops", 0, 0, 0, 2, 1, 2, 1},
        {"fewer than known teach nothing", 0, 5, 4, 2, 1, 5, 4},
        {"each count on its own", MONSTER1_DROP_GOOD, 1, 6, 3, 2, 3, 6},
        {"held to a byte", MONSTER1_DROP_GOOD | MONSTER1_DROP_GREAT, 0, 0, 900, 300, 255, 255},
    };
    const int rat = place("cave rat", player_y, player_x + 2);
    MonsterRace& race = monster_races.records[monster(rat).race];
    // The cases rewrite the shared race record, so a full copy is kept and put back at the end.
    const MonsterRace kept = race;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rat's own two quality flags are replaced by the case's. `MONSTER1_DROP_90` is added
        // to every case as a flag that must not leak into the lore.
        race.flags[0] = (kept.flags[0] & ~(MONSTER1_DROP_GOOD | MONSTER1_DROP_GREAT)) | c.race_flags |
                        MONSTER1_DROP_90;
        race.lore_flags[0] = 0;
        race.lore_item_drops = static_cast<uint8_t>(c.known_items);
        race.lore_gold_drops = static_cast<uint8_t>(c.known_gold);
        // The window flags are cleared and the rat's race is put up for recall, so a redraw flag
        // found afterwards must come from this call.
        player->window = 0;
        player->recall_race = static_cast<int16_t>(monster(rat).race);
        learn_race_drops(rat, c.objects, c.treasures);
        EXPECT_EQ(race.lore_item_drops, c.items_after);
        EXPECT_EQ(race.lore_gold_drops, c.gold_after);
        // Only the two drop-quality flags are learnt, and only as the race has them.
        EXPECT_EQ(race.lore_flags[0], c.race_flags);
        EXPECT_TRUE(player->window & WINDOW_MONSTER_RECALL);
    }
    // Another race in the recall window is not redrawn; a dead slot teaches nothing.
    player->window = 0;
    player->recall_race = 0;
    learn_race_drops(rat, 1, 1);
    EXPECT_FALSE(player->window & WINDOW_MONSTER_RECALL);
    // Reset to 0 so that a wrongly learnt 7 would show. `monster_top` is the first slot past those
    // in use, and slot 0 lies below the first monster.
    race.lore_item_drops = 0;
    learn_race_drops(monster_top, 7, 7);
    learn_race_drops(0, 7, 7);
    EXPECT_EQ(race.lore_item_drops, 0);
    race = kept;
}

TEST_F(MonsterVisibility, MonstersLearnOnlyTheDefencesThePlayerHas) {
    player->resist_acid_perm = player->resist_electricity_perm = player->resist_fire_perm = 1;
    player->resist_cold_perm = player->resist_poison_perm = 1;
    player->resist_acid = player->resist_electricity = player->resist_fire = 10;
    player->resist_cold = player->resist_poison = 10;
    // Poison has no immunity here, so its row below expects two bits where the other four elements
    // expect three.
    player->immune_acid = player->immune_electricity = player->immune_fire = player->immune_cold = 1;
    player->resist_nether = player->resist_light = player->resist_dark = player->resist_fear = 1;
    player->resist_confusion = player->resist_chaos = player->resist_disenchantment = 1;
    player->resist_blindness = player->resist_nexus = player->resist_sound = player->resist_shards = 1;
    player->free_action = player->reflection = 1;
    // Having no mana counts as something to learn, so it is set up alongside the real defences.
    player->max_mana = 0;
    const int wisp = place("weird wisp", 3, 3);  // SMART: always learns
    // The last row holds types that must teach nothing: the values just outside the ranges 1 to 16
    // and 30 to 32, one from the gap between them, and a negative one.
    struct Case {
        int type;
        uint32_t bits;
    } cases[] = {
        {1, LEARNT_RES_ACID | LEARNT_OPP_ACID | LEARNT_IMM_ACID},
        {2, LEARNT_RES_ELEC | LEARNT_OPP_ELEC | LEARNT_IMM_ELEC},
        {3, LEARNT_RES_FIRE | LEARNT_OPP_FIRE | LEARNT_IMM_FIRE},
        {4, LEARNT_RES_COLD | LEARNT_OPP_COLD | LEARNT_IMM_COLD},
        {5, LEARNT_RES_POIS | LEARNT_OPP_POIS},
        {6, LEARNT_RES_NETH}, {7, LEARNT_RES_LITE}, {8, LEARNT_RES_DARK}, {9, LEARNT_RES_FEAR},
        {10, LEARNT_RES_CONF}, {11, LEARNT_RES_CHAOS}, {12, LEARNT_RES_DISEN}, {13, LEARNT_RES_BLIND},
        {14, LEARNT_RES_NEXUS}, {15, LEARNT_RES_SOUND}, {16, LEARNT_RES_SHARD},
        {30, LEARNT_FREE_ACT}, {31, LEARNT_NO_MANA}, {32, LEARNT_REFLECT},
        {0, 0}, {17, 0}, {23, 0}, {29, 0}, {33, 0}, {-1, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each case because the check is for equality: a bit left from the previous
        // type would fail the next.
        monster(wisp).status = 0;
        monster_learn_resist(wisp, c.type);
        EXPECT_EQ(monster(wisp).status, c.bits) << c.type;
    }
    // Only the defences held: fire resistance alone.
    player->resist_fire = 0;
    player->immune_fire = 0;
    monster(wisp).status = 0;
    monster_learn_resist(wisp, DEFENCE_FIRE);
    EXPECT_EQ(monster(wisp).status, LEARNT_RES_FIRE);
}

TEST_F(MonsterVisibility, SmartRacesAlwaysLearnStupidOnesNeverOthersByHalves) {
    player->immune_fire = 1;
    const int wisp = place("weird wisp", 3, 3);
    const int ooze = place("orange ooze", 3, 5);
    const int rat = place("cave rat", 3, 7);
    // A fixed seed makes the rat's share of lessons the same on every run.
    rng_seed(8);
    int learnt[3] = {};
    for (int i = 0; i < 200; ++i) {
        // Learnt bits stay set, so they are wiped each round to make all 200 rounds separate
        // trials.
        for (int index : {wisp, ooze, rat}) monster(index).status = 0;
        for (int index : {wisp, ooze, rat}) monster_learn_resist(index, DEFENCE_FIRE);
        learnt[0] += (monster(wisp).status & LEARNT_IMM_FIRE) != 0;
        learnt[1] += (monster(ooze).status & LEARNT_IMM_FIRE) != 0;
        learnt[2] += (monster(rat).status & LEARNT_IMM_FIRE) != 0;
    }
    EXPECT_EQ(learnt[0], 200);
    EXPECT_EQ(learnt[1], 0);
    // A fair half of 200 is 100 with a standard deviation of about 7, so a margin of 25 allows for
    // chance but still rules out always or never.
    EXPECT_NEAR(learnt[2], 100, 25);
}

}  // namespace
