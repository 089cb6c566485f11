// The Mindcrafter's 'm': the menu, the failure roll and its backlash, the
// price and the faint, and the powers' effects, with recorders in place of
// the projection stages; and the storm of the backlash on the real stages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "effect/projection.h"
#include "effect/projection_hits.h"
#include "effect/projection_types.h"
#include "game/player_turn.h"
#include "monster/monster_fixture.h"
#include "monster/monster_list.h"
#include "player/bonuses.h"
#include "player/deferred_work.h"
#include "player/mind_powers.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"

namespace {

using Texts = std::vector<std::string>;

// Drives the powers in two ways: command and command_waiting send 'm' and typed keys through the
// dispatcher, while use calls the effect directly, past the menu, the failure roll and the price.
// Each clears the recorded hits and the messages first, so a check sees only the latest use.
class MindPowerCommand : public ProjectionHitTest {
protected:
    void SetUp() override {
        ProjectionHitTest::SetUp();
        player->blindness = 0;
        // A flushed failure would wait at its "-more-" for a real key.
        saved_flush = option_byte(opt::flush_failure);
        option_byte(opt::flush_failure) = 0;
        become(1);
    }
    void TearDown() override {
        option_byte(opt::flush_failure) = saved_flush;
        ProjectionHitTest::TearDown();
    }
    // Resets only the class, level, mana, hit points and three afflictions. Timed effects such as
    // haste, telepathy and the resistances stay as they were, so tests that measure those clear
    // them after this call. Loops over seeds call it each round to undo what the last one spent.
    static void become(int level) {
        PlayerRecord& p = *player;
        p.class_id = CLASS_MINDCRAFTER;
        p.level = static_cast<int16_t>(level);
        p.mana = p.max_mana = 100;
        p.stun = p.confusion = p.paralysis = 0;
        p.hp = p.max_hp = 500;
    }
    // 'm' through the dispatcher, the keys answering its prompts.
    void command(const std::string& keys) {
        start(keys);
        act(dispatch_command_key);
    }
    // For keys that deliberately stop short of an answer: the command runs until it waits for
    // input, and the screen rows can then be read with the prompt still up.
    void command_waiting(const std::string& keys) {
        restart();
        start(keys);
        player->skip_more = 1;
        run_to_wait(dispatch_command_key);
    }
    void start(const std::string& keys) {
        hits.clear();
        clear_message_log();
        message_line_busy = 0;
        // With the energy zeroed here, a zero after the command means that it took no turn.
        player->energy_used = 0;
        player->command_dir = 0;
        player->command_code = 'm';
        harness->type(keys, 1);
    }
    // The effect alone.
    bool use(int index, const std::string& keys = "") {
        hits.clear();
        clear_message_log();
        message_line_busy = 0;
        player->command_dir = 0;
        harness->type(keys, 1);
        bool answer = false;
        act([&] { answer = use_mind_power(index); });
        return answer;
    }
    // Seeds the generator so that the next rand(100) falls below the chance
    // or not.
    static void seed_roll(bool below, int chance) {
        // The state is copied after seeding and put back after one trial roll, so the code under
        // test draws that same number first. Nothing else may draw in between. The wanted side
        // must be possible, or the search never ends: with a chance of 30 and below false, it
        // stops at the first seed that rolls 30 to 99.
        for (uint32_t seed = 1;; ++seed) {
            rng_seed(seed);
            const RandomState kept = random_state;
            const bool fell = rng_below(100) < chance;
            random_state = kept;
            if (fell == below) return;
        }
    }
    uint8_t saved_flush = 0;
};

TEST_F(MindPowerCommand, ThePromptAndItsList) {
    command_waiting("");
    EXPECT_EQ(row(0), "(Powers a-a, *=List, ESC=exit) Use which power?");
    become(7);
    command_waiting("");
    EXPECT_EQ(row(0), "(Powers a-d, *=List, ESC=exit) Use which power?");

    become(1);
    command_waiting("*");
    // The heading starts at column 25 because each list row starts at column 20 and its label, two
    // spaces and "a) ", takes five more.
    EXPECT_EQ(row(1).substr(25), std::string("Name") + std::string(26, ' ') + "Lv Mana Fail Info");
    // The chance is asked of the code instead of being written out, so this checks the layout of
    // the row and not the formula.
    char figure[8];
    std::snprintf(figure, sizeof figure, "%3d%%", mind_power_fail_chance(0));
    EXPECT_EQ(row(2).substr(20), std::string("  a) Neural Blast                   1    1 ") + figure + " dam 3d3");
    // substr throws when it starts past the end of the string, and the row below the last power
    // may be shorter than 20 characters, hence the min.
    EXPECT_EQ(row(3).substr(std::min<size_t>(row(3).size(), 20)), "");

    // Past the usable powers, a label rings; an upper-case one asks first.
    command_waiting("b");
    EXPECT_EQ(bells(), 1);
    command_waiting("A");
    EXPECT_EQ(row(0), "Use Neural Blast? [y/n]");
    // Refusing the question leads back to the menu and does not leave the command.
    command_waiting("An");
    EXPECT_EQ(row(0), "(Powers a-a, *=List, ESC=exit) Use which power?");
}

TEST_F(MindPowerCommand, WhatEndsBeforeThePriceCostsNothing) {
    struct Case {
        const char* what;
        int confusion;
        const char* keys;
        const char* said;
    };
    const Case cases[] = {
        {"escape", 0, "\x1b", nullptr},
        {"confused", 5, "", "You are too confused!"},
        {"cancelled aim", 0, "a\x1b", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->confusion = static_cast<int16_t>(c.confusion);
        // A successful roll is forced because the aim is only asked for once the effect runs; a
        // failed roll would charge mana and a turn before any Escape could cancel.
        seed_roll(false, mind_power_fail_chance(0));
        command(c.keys);
        EXPECT_EQ(player->energy_used, 0);
        EXPECT_EQ(player->mana, 100);
        if (c.said) {
            EXPECT_EQ(messages(), Texts{c.said});
        }
        EXPECT_TRUE(hits.empty());
    }
    player->confusion = 0;
    // Psychometry's cancelled prompt is free too.
    become(15);
    EXPECT_FALSE(use(7, "\x1b"));
}

TEST_F(MindPowerCommand, ASuccessChargesTheCostAndTheTurn) {
    put_monster(player->y, player->x + 3);
    seed_roll(false, mind_power_fail_chance(0));
    command("a6");
    EXPECT_EQ(player->energy_used, 100);
    EXPECT_EQ(player->mana, 99);
    EXPECT_NE(struck('m', player->y, player->x + 3), nullptr);
    EXPECT_TRUE(player->redraw & REDRAW_MANA);
    EXPECT_TRUE(player->window & WINDOW_CHARACTER);

    // The repeat command uses the same power without asking.
    seed_roll(false, mind_power_fail_chance(0));
    player->command_code = 'n';
    hits.clear();
    // No keys are supplied: the repeat has to find both the power and the direction from the first
    // use. The mana going from 99 to 98 shows that it pays again.
    harness->type("", 1);
    act(dispatch_command_key);
    EXPECT_EQ(player->mana, 98);
    EXPECT_NE(struck('m', player->y, player->x + 3), nullptr);
}

TEST_F(MindPowerCommand, AForcedFailureStillCosts) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        become(2);
        player->stun = 60;
        seed_roll(true, mind_power_fail_chance(1));
        command("b");
        EXPECT_TRUE(said("You failed to concentrate hard enough!"));
        EXPECT_EQ(player->energy_used, 100);
        // An upper bound, not an exact figure, because a backlash can drain mana beyond the cost.
        EXPECT_LE(player->mana, 99);
    }
}

TEST_F(MindPowerCommand, ShortOfManaAsksAndFaints) {
    player->mana = 0;
    // The 'a' picks the power, the space gets past the message about mana, and the 'n' declines to
    // go on. Without the last key the command stands at the question, as the next check shows.
    command("a n");
    EXPECT_EQ(messages(), Texts{"You do not have enough mana to use this power."});
    EXPECT_EQ(player->energy_used, 0);
    command_waiting("a ");
    EXPECT_EQ(row(0), "Attempt it anyway? [y/n]");

    // Precognition, worked or failed, faints the one point short.
    int damaged = 0;
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        become(2);
        player->mana = 0;
        // Wisdom is set again for every seed, so that damage from an earlier faint cannot carry
        // over into this one.
        player->stat_cur[STAT_WIS] = player->stat_max[STAT_WIS] = 18;
        rng_seed(seed);
        // The faint interrupts: its "-more-" prompts take the Escapes.
        restart();
        command("b y\x1b\x1b\x1b\x1b");
        ASSERT_TRUE(said("You faint from the effort!"));
        EXPECT_EQ(player->mana, 0);
        EXPECT_EQ(player->mana_fraction, 0);
        EXPECT_GE(player->paralysis, 1);
        // The paralysis is bounded by the shortfall: one point short gives at most 1 + 5 * 1 = 6.
        EXPECT_LE(player->paralysis, 1 + 5 * 1);
        EXPECT_EQ(player->energy_used, 100);
        damaged += said("You have damaged your mind!");
    }
    EXPECT_NEAR(damaged, 50, 20);
}

TEST_F(MindPowerCommand, TheBacklashComesInItsShares) {
    // Character Armour at level 13 while badly stunned fails often, and its
    // backlash comes when 1 + rand(100) < failure / 2.
    int blank = 0, visions = 0, addled = 0, stunned = 0, storms = 0, failures = 0;
    // Many seeds are needed because two rolls must go wrong before a backlash is counted. With a
    // failure chance of 80, for example, half is 40, so 1 + rand(100) falls below it 39 times in
    // 100, giving about 1500 * 0.80 * 0.39 = 468 backlashes.
    for (uint32_t seed = 1; seed <= 1500; ++seed) {
        become(13);
        player->stun = 60;
        const int failure = mind_power_fail_chance(6);
        rng_seed(seed);
        command("g");
        if (!said("You failed to concentrate hard enough!")) continue;
        ++failures;
        blank += said("Oh, no! Your mind has gone blank!");
        visions += said("Weird visions seem to dance before your eyes...");
        addled += said("Your brain is addled!");
        if (said("Your mind unleashes its power in an uncontrollable storm!")) {
            ++storms;
            // The storm's own source strikes the player at the centre for 2L.
            const Hit* at_player = struck('p', player->y, player->x);
            ASSERT_NE(at_player, nullptr);
            EXPECT_EQ(at_player->source, MIND_STORM_SOURCE);
            // Twice the level, 2 * 13 = 26. The radius below is 13 / 10 + 2 = 3 in integer
            // division, and the storm drains mana equal to the level on top of the power's cost.
            EXPECT_EQ(at_player->damage, 26);
            EXPECT_EQ(at_player->type, GF_MANA);
            EXPECT_EQ(reach(), 13 / 10 + 2);
            EXPECT_EQ(player->mana, 100 - 13 - mind_power(6).cost);
        }
        // This outcome is told by the stun rising above the 60 it started from, not by a message.
        stunned += player->stun > 60;
        ASSERT_GT(failure, 50);
    }
    const int backlashes = blank + visions + addled + stunned + storms;
    ASSERT_GT(backlashes, 300);
    // Shares are taken of the backlashes, not of all failures, and the five expected figures add
    // up to 100. An outcome that was missed by its message or its stun would shift all the others.
    EXPECT_NEAR(blank * 100.0 / backlashes, 4, 3);
    EXPECT_NEAR(visions * 100.0 / backlashes, 10, 4);
    EXPECT_NEAR(addled * 100.0 / backlashes, 30, 6);
    EXPECT_NEAR(stunned * 100.0 / backlashes, 45, 6);
    EXPECT_NEAR(storms * 100.0 / backlashes, 11, 4);
    EXPECT_LT(backlashes, failures);
}

TEST_F(MindPowerCommand, TheEffectsByLevel) {
    const int ty = player->y, tx = player->x + 3;
    put_monster(ty, tx);
    // Neural Blast: a beam when 1 + rand(100) < 2L, else a ball of radius 0.
    int beams = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        become(20);
        rng_seed(seed);
        ASSERT_TRUE(use(0, "6"));
        const Hit* hit = struck('m', ty, tx);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->type, GF_PSI);
        // A beam also strikes the grid just before the monster, while a ball of radius 0 touches
        // only its target. The recorder notes that grid even though no monster stands there.
        beams += struck('m', ty, tx - 1) != nullptr;
    }
    // At level 20 the beam needs 1 + rand(100) < 40, which 39 rolls in 100 meet: 200 * 0.39 = 78.
    EXPECT_NEAR(beams, 78, 20);

    struct Case {
        int index, level;
        const char* keys;
        int type, radius;
        int damage;  // 0: not checked
    };
    // Most rows come in pairs on either side of the level where a power changes. Power 4 is aimed
    // at 29 and does its level in damage, then at 30 takes no direction and does 2 * 30 = 60;
    // power 11 goes from 39 * 3 = 117 to 40 * 4 = 160.
    const Case cases[] = {
        {4, 29, "6", GF_DOMINATION, 0, 29},
        {4, 30, "", GF_CHARM, -2, 60},
        {5, 20, "6", GF_SOUND, 0, 0},
        {5, 21, "6", GF_SOUND, 1, 0},
        {8, 24, "", GF_PSI, 24 / 10 + 2, 36},
        {8, 25, "", GF_PSI, -2, 25 * 3},
        {10, 25, "6", GF_PSI_DRAIN, 0, 0},
        {11, 39, "", GF_TELEKINESIS, 39 / 10 + 3, 117},
        {11, 40, "", GF_TELEKINESIS, 40 / 10 + 3, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " at " + std::to_string(c.level));
        become(c.level);
        ASSERT_TRUE(use(c.index, c.keys));
        const Hit* hit = struck('m', ty, tx);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->type, c.type);
        if (c.damage) {
            EXPECT_EQ(hit->damage, c.damage);
        }
        // -2: one projection on each monster in view, not an area.
        if (c.radius != -2 && c.radius > 0) {
            EXPECT_EQ(reach(), c.radius);
        }
        if (c.radius == 0) {
            EXPECT_EQ(reach(), 0);
        }
    }
    // A cancelled aim answers false.
    become(29);
    // Level 29 is the last at which this power still asks for a direction; from 30 there is no aim
    // to cancel.
    EXPECT_FALSE(use(4, "\x1b"));
    EXPECT_TRUE(hits.empty());
}

TEST_F(MindPowerCommand, TheSelfPowers) {
    // Character Armour's resistances open by level.
    struct Armour {
        int level, acid, fire, cold, electricity, poison;
    };
    for (const Armour& a : {Armour{14, 0, 0, 0, 0, 0}, Armour{15, 15, 0, 0, 0, 0}, Armour{30, 30, 30, 30, 30, 0},
                            Armour{35, 35, 35, 35, 35, 35}}) {
        become(a.level);
        PlayerRecord& p = *player;
        // become leaves these timers alone, so without the reset the durations of the previous
        // case would blur the exact comparison with the level.
        p.stoneskin = p.resist_acid = p.resist_fire = p.resist_cold = p.resist_electricity = p.resist_poison = 0;
        use(6);
        EXPECT_EQ(p.stoneskin, a.level);
        EXPECT_EQ(p.resist_acid, a.acid) << a.level;
        EXPECT_EQ(p.resist_fire, a.fire) << a.level;
        EXPECT_EQ(p.resist_cold, a.cold) << a.level;
        EXPECT_EQ(p.resist_electricity, a.electricity) << a.level;
        EXPECT_EQ(p.resist_poison, a.poison) << a.level;
    }

    // Adrenaline Channeling: no healing while hasted and heroic; berserk from 35.
    struct Rush {
        int level, haste, heroism;
        bool heals;
        int16_t PlayerRecord::*boost;
    };
    for (const Rush& r : {Rush{30, 0, 0, true, &PlayerRecord::heroism}, Rush{30, 5, 5, false, &PlayerRecord::heroism},
                          Rush{35, 0, 0, true, &PlayerRecord::berserk}}) {
        become(r.level);
        PlayerRecord& p = *player;
        // Large hit point rolls lift the maximum far above 100, so the healing is not cut off by
        // it. The current hit points are set only after the recomputation.
        for (int16_t& roll : p.hp_table) roll = 5000;
        p.stat_index[STAT_CON] = 15;
        recompute_max_hp();
        p.hp = 100;
        p.haste = static_cast<int16_t>(r.haste);
        p.heroism = static_cast<int16_t>(r.heroism);
        p.berserk = 0;
        p.fear = p.stun = 4;
        use(9);
        EXPECT_EQ(p.fear, 0);
        EXPECT_EQ(p.stun, 0);
        if (r.heals) {
            EXPECT_GE(p.hp, 100 + r.level);
        } else {
            EXPECT_EQ(p.hp, 100);
        }
        // The member pointer chooses which timer has to grow, heroism or berserk. In the case that
        // starts with both haste and heroism at 5, each must still rise although nothing is
        // healed.
        EXPECT_GT(p.*r.boost, r.heroism) << r.level;
        EXPECT_GT(p.haste, r.haste);
    }

    // Precognition: nothing found is safe; telepathy from 25 to 39.
    become(1);
    use(1);
    EXPECT_TRUE(said("You feel safe."));
    put_monster(player->y, player->x + 3);
    use(1);
    EXPECT_FALSE(said("You feel safe."));
    for (int level : {24, 25, 39, 40}) {
        become(level);
        player->telepathy = 0;
        use(1);
        // The conditional binds more loosely than &&, so the expected value is the level itself
        // from 25 to 39 and 0 at 24 and 40.
        EXPECT_EQ(player->telepathy, level >= 25 && level <= 39 ? level : 0) << level;
    }

    // Psychic Drain takes energy only when it noticed something.
    become(25);
    player->energy = 500;
    monsters_notice = false;
    use(10, "6");
    EXPECT_EQ(player->energy, 500);
    monsters_notice = true;
    use(10, "6");
    // A noticed drain costs between 1 and 150 of the 500 energy.
    EXPECT_LE(player->energy, 499);
    EXPECT_GE(player->energy, 350);
}

TEST_F(MindPowerCommand, TheDisplacements) {
    // Minor: a 10-grid teleport up to 39, the gate from 40.
    become(39);
    const int y = player->y, x = player->x;
    use(2);
    // Distance counts as the larger of the two axis offsets, so a diagonal jump of ten rows and
    // ten columns is still within range.
    EXPECT_LE(std::max(std::abs(player->y - y), std::abs(player->x - x)), 10);
    EXPECT_FALSE(said("You open a dimensional gate. Choose a destination."));
    become(40);
    EXPECT_FALSE(use(2, "\x1b"));
    // The message appears although the power answered false: the gate opens first, and Escape then
    // declines the destination.
    EXPECT_TRUE(said("You open a dimensional gate. Choose a destination."));

    // Major: expels what is in view from 30 before the jump.
    become(29);
    put_monster(player->y, player->x + 2);
    use(3);
    EXPECT_TRUE(hits.empty());
    become(30);
    // The jump before this moved the player, so a new monster is placed beside the new position to
    // be in view.
    put_monster(player->y, player->x + 2);
    use(3);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().type, GF_AWAY_ALL);
}

// The storm on the real stages: it strikes the player as a monster would,
// whatever monster slot 1 holds, and names itself as the cause of death.
class MindStorm : public MonsterTest {};

TEST_F(MindStorm, ItsOwnSourceStrikesThePlayerAndNamesItself) {
    const int y = player->y, x = player->x;
    const uint16_t flags = PF_JUMP | PF_GRID | PF_ITEM | PF_CREATURES;
    for (bool slot_taken : {false, true}) {
        SCOPED_TRACE(slot_taken);
        wipe_monster_list();
        if (slot_taken) {
            // The rat has to land in slot 1 for the case to mean anything, and at 30 grids away it
            // is well outside the storm's radius of 3.
            ASSERT_EQ(place("cave rat", y, x + 30), 1);
        }
        player->hp = player->max_hp = 1000;
        harness->type(std::string(8, '\x1b'));
        cast_projection(MIND_STORM_SOURCE, 3, y, x, 40, GF_MANA, flags);
        EXPECT_EQ(player->hp, 1000 - 40);
    }
    player->hp = 5;
    player->is_dead = 0;
    // The cause is blanked so that a text left from earlier cannot satisfy the comparison; 5 hit
    // points against 40 damage make the death certain.
    std::strcpy(player->death_cause, "");
    harness->type(std::string(8, '\x1b'));
    cast_projection(MIND_STORM_SOURCE, 3, y, x, 40, GF_MANA, flags);
    EXPECT_TRUE(player->is_dead);
    EXPECT_STREQ(player->death_cause, "a storm of its own mind");
    player->is_dead = 0;
}

}  // namespace
