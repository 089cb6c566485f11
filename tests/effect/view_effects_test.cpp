#include "effect/view_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "effect/projection_fixture.h"
#include "effect/projection_recorder.h"
#include "effect/projection_types.h"
#include "level/field_pool.h"
#include "player/deferred_work.h"
#include "player/virtues.h"

namespace {

// The recorder's level; each monster hit is kept with the damage and type,
// and a test may make the hit do something to the level.
class InView : public ProjectionCallTest {
protected:
    struct Hit {
        int index, damage, type;
    };
    // These three are static because the recording function is static too and has no fixture
    // object to reach. They outlive a test, so set-up and tear-down reset them.
    static inline std::vector<Hit> hits;
    static inline std::function<void(int)> on_hit;
    static inline bool noticing = false;
    static bool record_hit(int s, int d, int y, int x, int damage, int type) {
        // The index is read before the hook runs, since the hook may move the monster off this
        // grid.
        const int index = dungeon_rows[y][x].monster;
        record_monster(s, d, y, x, damage, type);
        // A projection also passes over empty grids. They reach the base recorder but are not
        // counted as hits and never run the hook.
        if (index == 0) return false;
        hits.push_back({index, damage, type});
        if (on_hit) on_hit(index);
        // The answer stands for whether the player noticed the hit, and it decides what the
        // projecting call returns.
        return noticing;
    }

    void SetUp() override {
        ProjectionCallTest::SetUp();
        projection_routines.monster = record_hit;
        hits.clear();
        on_hit = nullptr;
        noticing = false;
        // Haste, slow and sleep take their power from this level, hence the 30 in their rows
        // below.
        player->level = 30;
        py = player->y;
        px = player->x;
    }
    void TearDown() override {
        hits.clear();
        // The hook may hold references to locals of the finished test, so it must not stay behind.
        on_hit = nullptr;
        ProjectionCallTest::TearDown();
    }
    std::vector<int> hit_indexes() const {
        std::vector<int> out;
        for (const Hit& h : hits) out.push_back(h.index);
        return out;
    }
    static void move_monster(int index, int y, int x) {
        MonsterRecord& monster = monster_list[index];
        // The old grid is cleared while the record still points to it. The target grid is simply
        // overwritten, so it has to be empty.
        at(monster.y, monster.x).monster = 0;
        monster.y = static_cast<int16_t>(y);
        monster.x = static_cast<int16_t>(x);
        at(y, x).monster = static_cast<int16_t>(index);
    }

    int py = 0, px = 0;
};

TEST_F(InView, EachMonsterInViewAtTheStartIsHitOnceAndNoOther) {
    const int first = put_monster(py + 3, px);
    const int second = put_monster(py - 2, px + 5);
    const int hidden = put_monster(py + 8, px + 8, 0, false);
    const int moved = put_monster(py, px - 4);
    // The first hit brings the hidden monster into view and sends the last
    // one into view elsewhere; neither changes who is hit.
    at(py + 1, px + 1).info |= GRID_VIEW;
    at(py + 1, px - 1).info |= GRID_VIEW;
    // Acting on the first monster's hit alone makes the changes happen once, while the others
    // still wait for their turn.
    on_hit = [&](int index) {
        if (index != first) return;
        move_monster(hidden, py + 1, px + 1);
        move_monster(moved, py + 1, px - 1);
    };
    bool noticed = true;
    act([&] { noticed = project_all_in_view(GF_OLD_CONF, 17); });
    EXPECT_FALSE(noticed);
    // Hits come in the order of the monster indexes. The hidden monster is missing although it
    // came into view, and the moved one is struck at its new grid.
    EXPECT_EQ(hit_indexes(), (std::vector<int>{first, second, moved}));
    for (const Hit& h : hits) {
        EXPECT_EQ(h.damage, 17);
        EXPECT_EQ(h.type, GF_OLD_CONF);
    }
    // The temporary mark must be gone from all four, struck or not, or it would carry over into
    // later work on the list.
    for (int index : {first, second, hidden, moved}) EXPECT_FALSE(monster_list[index].transient & TRANSIENT_MARK_TEMP);
}

TEST_F(InView, TheFamilyUsesItsTypeAndTheLevelOrTheGivenPower) {
    struct Case {
        const char* what;
        std::function<bool()> effect;
        int type, power;
    };
    // The first three take no power and use the player's level. The rest get a different number
    // each, so a wrapper that passed on the wrong value would show.
    const Case cases[] = {
        {"haste", [] { return haste_all_in_view(); }, GF_OLD_SPEED, 30},
        {"slow", [] { return slow_all_in_view(); }, GF_OLD_SLOW, 30},
        {"sleep", [] { return sleep_all_in_view(); }, GF_OLD_SLEEP, 30},
        {"charm", [] { return charm_all_in_view(11); }, GF_CHARM, 11},
        {"suspend", [] { return suspend_all_in_view(12); }, GF_STASIS, 12},
        {"psi", [] { return psi_blast_all_in_view(13); }, GF_PSI, 13},
        {"expel evil", [] { return expel_evil_in_view(14); }, GF_AWAY_EVIL, 14},
        {"scare evil", [] { return scare_evil_in_view(15); }, GF_TURN_EVIL, 15},
        {"harm good", [] { return harm_good_in_view(16); }, GF_DISP_GOOD, 16},
        {"harm living", [] { return harm_living_in_view(17); }, GF_DISP_LIVING, 17},
        {"harm demons", [] { return harm_demons_in_view(18); }, GF_DISP_DEMON, 18},
    };
    put_monster(py + 2, px + 2);
    put_monster(py - 1, px + 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both monsters are hit again in each case, so old hits would spoil the count of two.
        hits.clear();
        act([&] { c.effect(); });
        ASSERT_EQ(hits.size(), 2u);
        for (const Hit& h : hits) {
            EXPECT_EQ(h.type, c.type);
            EXPECT_EQ(h.damage, c.power);
        }
    }
}

TEST_F(InView, HarmingTheUndeadCostsUnlifeOnlyWhenNoticed) {
    player->virtue_ids[0] = VIRTUE_UNLIFE;
    player->virtue_values[0] = 0;
    act([] { harm_undead_in_view(50); });  // nobody there
    // With nobody there no hit is noticed, so the virtue stays at 0. The later noticed hit takes
    // it to -2.
    EXPECT_EQ(player->virtue_values[0], 0);
    put_monster(py + 2, px);
    noticing = true;
    bool noticed = false;
    act([&] { noticed = harm_undead_in_view(50); });
    EXPECT_TRUE(noticed);
    EXPECT_EQ(player->virtue_values[0], -2);
}

class Provoke : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // Provoking measures its speed-up against the race's speed: 110 rises to 120, while a
        // monster already at 125 keeps its speed.
        races[1].speed = 110;
    }
    // The distance is stored as given and need not match the offsets. That lets a test place a
    // sleeper 30 grids away and still record 39.
    int monster(int dy, int dx, int distance, int sleep, bool in_view, int speed = 110) {
        const int index = put_monster(player->y + dy, player->x + dx, 0, in_view);
        monster_list[index].distance = static_cast<uint8_t>(distance);
        monster_list[index].sleep = static_cast<int16_t>(sleep);
        monster_list[index].speed = static_cast<uint8_t>(speed);
        return index;
    }
};

TEST_F(Provoke, SleepersNearbyWakeAndThoseInViewSpeedUp) {
    // The two sleepers straddle the limit: a stored distance of 39 wakes, 40 sleeps on.
    const int near_sleeper = monster(0, 30, 39, 50, false);
    const int far_sleeper = monster(0, 40, 40, 50, false);
    const int seen = monster(2, 0, 2, 0, true);
    const int fast = monster(3, 0, 3, 0, true, 125);
    // This one is asleep, near and in view, so it would both wake and speed up if it were not
    // named in the call.
    const int spared = monster(4, 0, 4, 50, true);
    // Tracking the sleeper on the health bar means that waking it must ask for that bar to be
    // redrawn.
    player->health_monster = static_cast<int16_t>(near_sleeper);
    player->redraw = 0;
    act([&] { provoke_all_monsters(spared); });
    EXPECT_EQ(monster_list[near_sleeper].sleep, 0);
    EXPECT_TRUE(player->redraw & REDRAW_HEALTH);
    EXPECT_EQ(monster_list[far_sleeper].sleep, 50);
    // It woke but is out of view, and only waking depends on distance alone.
    EXPECT_EQ(monster_list[near_sleeper].speed, 110);
    EXPECT_EQ(monster_list[seen].speed, 120);
    EXPECT_EQ(monster_list[fast].speed, 125);
    EXPECT_EQ(monster_list[spared].sleep, 50);
    EXPECT_EQ(monster_list[spared].speed, 110);
    EXPECT_EQ(last_message(), "You feel a sudden stirring nearby!");
}

TEST_F(Provoke, TheMessageTellsWhetherAnythingWokeOrNothingStirred) {
    const int sleeper = monster(0, 30, 10, 50, false);
    act([] { provoke_all_monsters(0); });
    EXPECT_EQ(monster_list[sleeper].sleep, 0);
    // Nothing in view sped up, so the message speaks of the distance instead of nearby.
    EXPECT_EQ(messages(), (std::vector<std::string>{"You hear a sudden stirring in the distance!"}));
    restart();
    act([] { provoke_all_monsters(0); });
    // The sleeper is awake by now, so the second call changes nothing and stays silent.
    EXPECT_TRUE(messages().empty());
}

// Corpses on the real level, with the shipped field kinds.
using RaiseCorpses = ProjectionEffectTest;

TEST_F(RaiseCorpses, RemainsInSightOfTheGridRiseAndOnlyThoseInViewCount) {
    const int py = player->y, px = player->x;
    auto corpse = [](int y, int x, int kind = FIELD_KIND_CORPSE) { return field_place(y, x, kind) != 0; };
    ASSERT_TRUE(corpse(py, px + 5));
    // This corpse alone gets the view flag. It is the one that makes the first call answer true.
    at(py, px + 5).info |= GRID_VIEW;
    ASSERT_TRUE(corpse(py + 6, px));   // in sight but out of view
    ASSERT_TRUE(corpse(py, px - 6));   // behind a wall
    // The wall stands halfway between the grid and the corpse at px - 6 and cuts the line of
    // sight.
    at(py, px - 3).feature = FEAT_GRANITE;
    ASSERT_TRUE(corpse(py - 4, px, FIELD_KIND_SKELETON));
    bool rose = false;
    act([&] { rose = raise_corpses_in_view(py, px, false); });
    EXPECT_TRUE(rose);
    // A field head of 0 means the corpse was used up. The one out of view goes as well, while the
    // walled-off corpse and the skeleton remain.
    EXPECT_EQ(at(py, px + 5).field_head, 0);
    EXPECT_EQ(at(py + 6, px).field_head, 0);
    EXPECT_NE(at(py, px - 6).field_head, 0);
    EXPECT_NE(at(py - 4, px).field_head, 0);

    ASSERT_TRUE(corpse(py + 2, px + 2));
    act([&] { rose = raise_corpses_in_view(py, px, true); });
    // The corpse rises all the same, but no view flag was set on its grid, so the answer is false.
    EXPECT_FALSE(rose);
    EXPECT_EQ(at(py + 2, px + 2).field_head, 0);
}

}  // namespace
