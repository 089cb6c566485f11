// A potion breaking: what each sub-class casts, at what reach and strength,
// whether it counts as harmful, and what the player learns of the kind.
#include "effect/potion_shatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effect/projection.h"
#include "effect/projection_fixture.h"
#include "effect/projection_types.h"

namespace {

struct Cast {
    int type = 0, radius = -1, damage = -1;
};
std::vector<Cast> casts;

// The objects' stage sees the full damage at the centre and the ball's reach.
bool record_items(int, int distance, int, int, int damage, int type) {
    if (distance == 0) casts.push_back({type, 0, damage});
    if (!casts.empty()) casts.back().radius = std::max(casts.back().radius, distance);
    return false;
}
bool nothing(int, int, int, int, int, int) { return false; }
bool nothing_to_player(int, int, int, int, int, int, int) { return false; }

class PotionShatter : public ProjectionEffectTest {
protected:
    void SetUp() override {
        ProjectionEffectTest::SetUp();
        saved_routines = projection_routines;
        projection_routines = {nothing, record_items, nothing, nothing_to_player};
        casts.clear();
    }
    void TearDown() override {
        projection_routines = saved_routines;
        ProjectionEffectTest::TearDown();
    }
    // The fixture's potion kind made into the sub-class, unaware, broken two
    // grids east of the player.
    bool shatter(int sval) {
        ItemKind& kind = fixture_kind(CURE_LIGHT_WOUNDS);
        kind.sval = static_cast<uint8_t>(sval);
        kind.aware = 0;
        casts.clear();
        bool harmful = false;
        act([&] { harmful = apply_potion_shatter(0, player->y, player->x + 2, CURE_LIGHT_WOUNDS); });
        return harmful;
    }
    ProjectionRoutines saved_routines{};
};

TEST_F(PotionShatter, SubClassesWithoutAProjectionCastNothing) {
    struct Case {
        int sval;
        bool harmful;
    };
    // 3, 54 and 64 and above name no projection type: nothing is cast there.
    for (const Case& c : {Case{0, true}, {13, true}, {21, true}, {24, false}, {63, false}, {3, false},
                          {54, false}, {64, false}, {200, false}}) {
        SCOPED_TRACE(c.sval);
        EXPECT_EQ(shatter(c.sval), c.harmful);
        EXPECT_TRUE(casts.empty());
        EXPECT_FALSE(fixture_kind(CURE_LIGHT_WOUNDS).aware);
    }
}

TEST_F(PotionShatter, EachCastingRowHasItsTypeReachAndDamage) {
    struct Case {
        int sval, type, radius, low, high;
        bool harmful;
    };
    const Case cases[] = {
        {4, GF_OLD_SLOW, 2, 5, 5, true},       {6, GF_POIS, 2, 3, 18, true},
        {7, GF_DARK, 2, 0, 0, true},           {15, GF_SHARDS, 2, 25, 625, true},
        {23, GF_DEATH_RAY, 1, 25, 625, true},  {29, GF_OLD_SPEED, 2, 0, 0, false},
        {37, GF_OLD_HEAL, 2, 10, 100, false},  {38, GF_OLD_HEAL, 1, 50, 2500, false},
        {40, GF_MANA, 1, 10, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sval);
        for (int draw = 0; draw < 5; ++draw) {
            EXPECT_EQ(shatter(c.sval), c.harmful);
            ASSERT_EQ(casts.size(), 1u);
            EXPECT_EQ(casts[0].type, c.type);
            EXPECT_EQ(casts[0].radius, c.radius);
            EXPECT_GE(casts[0].damage, c.low);
            EXPECT_LE(casts[0].damage, c.high);
            EXPECT_TRUE(fixture_kind(CURE_LIGHT_WOUNDS).aware);
        }
    }
}

TEST_F(PotionShatter, ALearnedKindPaysItsExperienceOnce) {
    ItemKind& kind = fixture_kind(CURE_LIGHT_WOUNDS);
    kind.level = 10;
    player->level = player->max_level = 4;
    player->exp = player->max_exp = 0;
    player->exp_factor = 100;
    shatter(6);
    EXPECT_EQ(player->exp, (10 + 4 / 2) / 4);
    // Aware already: nothing more.
    act([] { apply_potion_shatter(0, player->y, player->x + 2, CURE_LIGHT_WOUNDS); });
    EXPECT_EQ(player->exp, 3);
    // No kind, or one outside the array.
    for (int index : {0, -1, static_cast<int>(item_kinds.count), 30000}) {
        casts.clear();
        bool harmful = true;
        act([&] { harmful = apply_potion_shatter(0, player->y, player->x, index); });
        EXPECT_FALSE(harmful) << index;
        EXPECT_TRUE(casts.empty()) << index;
    }
}

}  // namespace
