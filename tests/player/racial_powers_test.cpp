// The power menu, the cost step of the racial and mutation powers (its
// refusals, its charge and its roll) and the success figure the menu shows.
#include "player/racial_powers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/player_turn.h"
#include "player/mutations.h"
#include "player/vitals_fixture.h"
#include "terminal/keymaps.h"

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

// The 'U' command through the dispatcher, with the keys scripted.
class PowerMenu : public PowerCost {
protected:
    void command(int code, const std::string& keys) {
        start(code, keys);
        run_to_end(dispatch_command_key);
    }
    // The same, left waiting at the prompt the keys do not answer.
    void command_waiting(int code, const std::string& keys, bool fresh = true) {
        left_waiting = left_waiting && fresh;
        start(code, keys);
        run_to_wait(dispatch_command_key);
        left_waiting = true;
    }
    // A run left waiting keeps its saved screen: the next starts afresh.
    void start(int code, const std::string& keys) {
        if (left_waiting) {
            const PlayerRecord kept = *player;
            restart();
            *player = kept;
            left_waiting = false;
        }
        forget();
        message_line_busy = 0;
        player->energy_used = 55;
        player->command_code = static_cast<int16_t>(code);
        harness->type(keys, 1);
        player->skip_more = 1;
    }
    std::vector<std::string> screen_rows() {
        std::vector<std::string> rows;
        for (int y = 0; y < 24; ++y) rows.push_back(row(y));
        return rows;
    }
    bool left_waiting = false;
};

TEST_F(PowerMenu, NothingToOfferUsesNoEnergy) {
    struct Case {
        int race, confusion;
        const char* said;
    };
    const Case cases[] = {
        {RACE_HUMAN, 0, "You have no powers to activate."},
        {RACE_DWARF, 3, "You are too confused to use any powers!"},
    };
    for (const Case& c : cases) {
        fresh(c.race, CLASS_WARRIOR, 1);
        player->confusion = static_cast<int16_t>(c.confusion);
        command('U', "");
        EXPECT_EQ(messages(), Texts{c.said});
        EXPECT_EQ(player->energy_used, 0);
    }
}

TEST_F(PowerMenu, ADwarfsPromptListAndAnswers) {
    fresh(RACE_DWARF, CLASS_WARRIOR, 1);
    const std::string prompt = "(Powers a-a, *=List, ESC=exit) Use which power?";
    command_waiting('U', "");
    EXPECT_EQ(row(0), prompt);
    const std::vector<std::string> plain = screen_rows();

    command_waiting('U', "*");
    EXPECT_EQ(row(1), "                            Lv Cost Fail");
    EXPECT_EQ(row(2), " a) Detect doors+traps       5    5 100%");
    command_waiting('U', "**");
    EXPECT_EQ(screen_rows(), plain) << "the list hides cell for cell";

    // A lower-case label, Return with the only entry, and a confirmed
    // upper-case label all reach the cost step.
    for (const char* keys : {"a", "\r", "Ay"}) {
        SCOPED_TRACE(keys);
        command('U', keys);
        EXPECT_EQ(messages(), Texts{"You need to attain level 5 to use this power."});
        EXPECT_EQ(player->energy_used, 0);
    }
    command_waiting('U', "A");
    EXPECT_EQ(row(0), "Use Detect doors+traps? [y/n]");
    command_waiting('U', "An");
    EXPECT_EQ(row(0), prompt);
    EXPECT_TRUE(messages().empty());

    // A key that names nothing rings; Escape ends with no time spent.
    command_waiting('U', "b!");
    EXPECT_EQ(bells(), 2);
    command('U', "\x1b");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(player->energy_used, 0);
}

TEST_F(PowerMenu, MutationPowersFollowTheRacialRowsAndDigitsLabelThePast26) {
    // A level-5 Human holding Blink sees only it, with its own figures.
    fresh(RACE_HUMAN, CLASS_WARRIOR, 5);
    player->stat_cur[STAT_WIS] = 18;
    player->mutations[0] = 1u << 10;
    const PowerRecord& blink = mutation_record(10);
    char line[80];
    std::snprintf(line, sizeof line, " a) %-23.23s %2d %4d %3d%%", blink.name, blink.level, blink.cost,
                  100 - power_success_chance(blink.level, blink.stat, blink.difficulty));
    command_waiting('U', "*");
    EXPECT_EQ(std::string(line).substr(0, 10), " a) Blink ");
    EXPECT_EQ(row(2), line);
    EXPECT_EQ(row(3), "");

    // A Ghoul's two rows and 25 power mutations: 27 entries, the last '0'.
    fresh(RACE_GHOUL, CLASS_WARRIOR, 1);
    player->mutations[0] = (1u << 25) - 1;
    command_waiting('U', "");
    EXPECT_EQ(row(0), "(Powers a-0, *=List, ESC=exit) Use which power?");
    command_waiting('U', "*");
    EXPECT_EQ(row(1), "                            Lv Cost Fail                            Lv Cost Fail");
    EXPECT_EQ(row(2).substr(0, 25), " a) Eat corpse/skeleton  ");
    EXPECT_EQ(row(18).substr(0, 4), " q) ");
    EXPECT_EQ(row(2).substr(40, 4), " r) ");
    EXPECT_EQ(row(10).substr(40, 4), " z) ");
    EXPECT_EQ(row(11).substr(40, 4), " 0) ");
    const std::string last = mutation_record(24).name;
    EXPECT_EQ(row(11).substr(44, last.size()), last);

    command('U', "0");
    EXPECT_EQ(messages().back(), "You need to attain level " + std::to_string(mutation_record(24).level) +
                                     " to use this power.");
    command_waiting('U', "!");
    EXPECT_EQ(bells(), 1);
    command_waiting('U', "1");
    EXPECT_EQ(bells(), 1) << "a digit past the last entry";
}

TEST_F(PowerMenu, TheMenuShowsTheFailureItsFigureGives) {
    fresh(RACE_HALF_TROLL, CLASS_WARRIOR, 10);
    player->stat_cur[STAT_WIS] = 18;
    command_waiting('U', "*");
    EXPECT_EQ(row(2), " a) Remove fear             10   12  31%");
}

TEST_F(PowerMenu, TheRepeatCommandUsesTheSameEntryWithoutAsking) {
    fresh(RACE_DWARF, CLASS_WARRIOR, 30);
    player->stat_cur[STAT_WIS] = 200;
    player->mana = 100;
    command('U', "a");
    EXPECT_EQ(messages(), Texts{"You examine your surroundings."});
    EXPECT_EQ(player->energy_used, 100);
    command('n', "");
    EXPECT_EQ(messages(), Texts{"You examine your surroundings."});
    EXPECT_EQ(player->energy_used, 100);

    // A replayed label that names no entry of the menu brings the prompt.
    ASSERT_EQ(repeat_queue.write_count, 2);
    for (int32_t replay : {1, -1, 40}) {
        SCOPED_TRACE(replay);
        repeat_queue.values[1] = replay;
        command_waiting('n', "", false);
        EXPECT_EQ(row(0), "(Powers a-a, *=List, ESC=exit) Use which power?");
        repeat_queue.write_count = 2;
    }
}

}  // namespace
