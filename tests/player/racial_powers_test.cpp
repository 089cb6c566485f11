// The cost step of the racial and mutation powers: its refusals, its charge
// and its roll, and the success figure the power menu shows.
#include "player/racial_powers.h"

#include <gtest/gtest.h>

#include "player/vitals_fixture.h"

namespace {

class PowerCost : public VitalsTest {
protected:
    void SetUp() override {
        VitalsTest::SetUp();
        fresh(RACE_HUMAN, CLASS_WARRIOR, 10);
        player->stat_cur[STAT_WIS] = 18;
    }
};

TEST_F(PowerCost, TheSuccessFigure) {
    struct Case {
        int race, level, stun, confusion, min_level, difficulty, chance;
    };
    const Case cases[] = {
        // A Half-Troll's Remove fear at its own level: 69, shown as 31% failure.
        {RACE_HALF_TROLL, 10, 0, 0, 10, 9, 69},
        // Levels far above the minimum leave the floor of 5: h 2 of 18.
        {RACE_DWARF, 40, 0, 0, 5, 12, (1 + 2 * 15) * 100 / 2 / 18},
        {RACE_HUMAN, 4, 0, 0, 5, 12, 0},
        {RACE_HUMAN, 10, 0, 3, 5, 12, 0},
        {RACE_HUMAN, 10, 30, 0, 5, 12, 0},
    };
    for (const Case& c : cases) {
        fresh(c.race, CLASS_WARRIOR, c.level);
        player->stat_cur[STAT_WIS] = 18;
        player->stun = static_cast<int16_t>(c.stun);
        player->confusion = static_cast<int16_t>(c.confusion);
        EXPECT_EQ(power_success_chance(c.min_level, STAT_WIS, c.difficulty), c.chance) << c.race << " " << c.level;
    }
}

TEST_F(PowerCost, RefusalsUseNoEnergy) {
    struct Case {
        int level, confusion;
        const char* said;
    };
    const Case cases[] = {
        {4, 0, "You need to attain level 5 to use this power."},
        {10, 2, "You are too confused to use this power."},
    };
    for (const Case& c : cases) {
        fresh(RACE_HUMAN, CLASS_WARRIOR, c.level);
        player->confusion = static_cast<int16_t>(c.confusion);
        player->energy_used = 55;
        EXPECT_FALSE(pay_power_cost(5, 5, STAT_WIS, 12));
        EXPECT_EQ(player->energy_used, 0);
        EXPECT_EQ(messages(), Texts{c.said});
    }
}

TEST_F(PowerCost, TheChargeComesFromSpellPointsOrHitPoints) {
    // Enough spell points: 6 to 12 of them.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        fresh(RACE_HUMAN, CLASS_WARRIOR, 10);
        player->stat_cur[STAT_WIS] = 18;
        player->mana = 30;
        player->hp = 100;
        rng_seed(seed);
        message_line_busy = 0;
        pay_power_cost(5, 12, STAT_WIS, 12);
        EXPECT_GE(player->mana, 30 - 12);
        EXPECT_LE(player->mana, 30 - 6);
        EXPECT_EQ(player->hp, 100);
        EXPECT_EQ(player->energy_used, 100);
    }
    // Short of spell points but not of hit points: taken from them, no question.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        fresh(RACE_HUMAN, CLASS_WARRIOR, 10);
        player->mana = 10;
        player->hp = 20;
        rng_seed(seed);
        message_line_busy = 0;
        pay_power_cost(5, 12, STAT_WIS, 12);
        EXPECT_EQ(player->mana, 10);
        EXPECT_GE(player->hp, 20 - 12);
        EXPECT_LE(player->hp, 20 - 6);
    }
    // Short of both: asked, and a no changes nothing.
    fresh(RACE_HUMAN, CLASS_WARRIOR, 10);
    player->mana = 0;
    player->hp = 5;
    message_line_busy = 0;
    answer("n");
    EXPECT_FALSE(pay_power_cost(5, 12, STAT_WIS, 12));
    EXPECT_EQ(player->hp, 5);
    EXPECT_EQ(player->energy_used, 0);
}

TEST_F(PowerCost, TheRollAgainstTheStat) {
    // Stunned past every stat: every roll fails, the charge and turn spent.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        fresh(RACE_HUMAN, CLASS_WARRIOR, 10);
        player->stat_cur[STAT_WIS] = 18;
        player->stun = 30;
        player->mana = 50;
        rng_seed(seed);
        message_line_busy = 0;
        EXPECT_FALSE(pay_power_cost(5, 4, STAT_WIS, 12));
        EXPECT_EQ(messages().back(), "You've failed to concentrate hard enough.");
        EXPECT_EQ(player->energy_used, 100);
        EXPECT_LT(player->mana, 50);
    }
    // An easy power against a strong stat always works.
    int worked = 0;
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        fresh(RACE_HUMAN, CLASS_WARRIOR, 50);
        player->stat_cur[STAT_WIS] = 200;
        player->mana = 50;
        rng_seed(seed);
        worked += pay_power_cost(1, 1, STAT_WIS, 5);
    }
    EXPECT_EQ(worked, 50);
}

}  // namespace
