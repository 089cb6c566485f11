// Stats, hit points, death and experience: the values each routine leaves,
// its messages, its virtue costs and the end of a character.
#include "player/vitals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/info_commands.h"
#include "player/chaos_patrons.h"
#include "player/vitals_fixture.h"
#include "records/notes_file.h"
#include "terminal/file_io.h"
#include "terminal/terminal.h"

namespace {

using Vitals = VitalsTest;

// Stats above 18 are stored as 18 plus the part after the slash: 28 is 18/10, 116 is 18/98 and 118
// is 18/100, the top.
TEST_F(Vitals, StatsRiseAndFallByTheirSteps) {
    struct Case {
        const char* name;
        int start;
        bool (*change)(int stat, int amount);
        int amount;
        bool changed;
        int value;
    };
    // Both lambdas take the same arguments and capture nothing, so either can be stored as the
    // plain function pointer in Case. Raising has no amount and ignores it.
    auto raise = [](int stat, int) { return raise_stat_value(stat); };
    auto lower = [](int stat, int amount) { return lower_stat_value(stat, amount, false); };
    // 28 hit by 10 loses 5 and becomes 23. From 20 the same blow stops at 18, while one of 30 goes
    // through to 17 but no lower. Below 18 a blow of 10 takes one point, and one of 95 takes 10
    // down to 6; 4 hit by 95 stops at 3.
    const Case cases[] = {
        {"18/98 rises to 18/99", 116, raise, 0, true, 117},
        {"18/99 rises to 18/100", 117, raise, 0, true, 118},
        {"18/100 is the top", 118, raise, 0, false, 118},
        {"18/10 loses half the amount", 28, lower, 10, true, 23},
        {"18/02 stops at 18 for a small amount", 20, lower, 10, true, 18},
        {"18/02 falls to 17 for a larger one", 20, lower, 30, true, 17},
        {"18 loses one", 18, lower, 10, true, 17},
        {"a heavy blow takes more below 18", 10, lower, 95, true, 6},
        {"never below 3", 4, lower, 95, true, 3},
        {"3 cannot fall", 3, lower, 10, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh(RACE_HUMAN, CLASS_WARRIOR);
        player->stat_cur[STAT_STR] = player->stat_max[STAT_STR] = static_cast<int16_t>(c.start);
        EXPECT_EQ(c.change(STAT_STR, c.amount), c.changed);
        EXPECT_EQ(player->stat_cur[STAT_STR], c.value);
        // Bonuses are recalculated only when the stat really moved; a refused change must not ask
        // for it.
        EXPECT_EQ(player->update & UPDATE_BONUS, c.changed ? UPDATE_BONUS : 0u);
        // These two routines are silent. The messages come from drain_stat and the routines named
        // "with_message".
        EXPECT_EQ(messages(), Texts{});
    }
    // Rises from below 18 come in steps of one or two; the maximum follows.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        fresh(RACE_HUMAN, CLASS_WARRIOR);
        rng_seed(seed);
        EXPECT_TRUE(raise_stat_value(STAT_DEX));
        // fresh() leaves the stat at 15, so one or two steps give 16 or 17.
        EXPECT_TRUE(player->stat_cur[STAT_DEX] == 16 || player->stat_cur[STAT_DEX] == 17);
        EXPECT_EQ(player->stat_max[STAT_DEX], player->stat_cur[STAT_DEX]);
    }
}

// A permanent loss works on the current value and the maximum separately, by the same steps: the
// current 20 stops at 18, while the maximum of 28 loses 5 and becomes 23.
TEST_F(Vitals, PermanentLossLowersTheMaximumAndCostsEnlightenmentForTheMind) {
    player->stat_cur[STAT_INT] = 20;
    player->stat_max[STAT_INT] = 28;
    EXPECT_TRUE(lower_stat_value(STAT_INT, 10, true));
    EXPECT_EQ(player->stat_cur[STAT_INT], 18);
    EXPECT_EQ(player->stat_max[STAT_INT], 23);
    // Two values fell, but the virtue is charged once.
    EXPECT_EQ(virtue(VIRTUE_ENLIGHTENMENT), -2);

    // A stat at its maximum keeps the two together; strength costs no virtue.
    EXPECT_TRUE(lower_stat_value(STAT_STR, 10, true));
    EXPECT_EQ(player->stat_cur[STAT_STR], 14);
    EXPECT_EQ(player->stat_max[STAT_STR], 14);
    EXPECT_EQ(virtue(VIRTUE_ENLIGHTENMENT), -2);

    // A drained stat already at 3 still loses its maximum.
    player->stat_cur[STAT_WIS] = 3;
    // The result is true because the maximum went from 15 to 14, even though the current value
    // could not move.
    EXPECT_TRUE(lower_stat_value(STAT_WIS, 10, true));
    EXPECT_EQ(player->stat_cur[STAT_WIS], 3);
    EXPECT_EQ(player->stat_max[STAT_WIS], 14);
}

// Draining lowers only the current value; the maximum stays at its start, so the loss can be
// restored.
TEST_F(Vitals, DrainingShowsTheFallingAdjectiveAndSustainsHold) {
    struct Case {
        int stat;
        int start;
        bool sustained;
        bool result;
        int value;
        Texts shown;
    };
    // The result tells whether there was something to feel, not whether the stat fell: a sustained
    // stat gives true with its value unchanged, and only the stat already at 3 gives false, with
    // no message.
    const Case cases[] = {
        {STAT_STR, 15, false, true, 14, {"You feel very weak."}},
        {STAT_CHR, 15, false, true, 14, {"You feel very ugly."}},
        {STAT_STR, 15, true, true, 15, {"You feel weak for a moment, but the feeling passes."}},
        {STAT_DEX, 15, true, true, 15, {"You feel clumsy for a moment, but the feeling passes."}},
        {STAT_STR, 3, false, false, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(stat_fall_adjectives[c.stat] + std::string(c.sustained ? ", sustained" : ""));
        fresh(RACE_HUMAN, CLASS_WARRIOR);
        player->stat_cur[c.stat] = player->stat_max[c.stat] = static_cast<int16_t>(c.start);
        player->sustain[c.stat] = c.sustained;
        EXPECT_EQ(drain_stat(c.stat), c.result);
        EXPECT_EQ(player->stat_cur[c.stat], c.value);
        EXPECT_EQ(player->stat_max[c.stat], c.start);
        EXPECT_EQ(messages(), c.shown);
    }
}

// One in thirteen of 13000 drains is about 1000 broken sustains, and the limits leave 150 on
// either side.
TEST_F(Vitals, TheNightmareBreaksASustainOneTimeInThirteenAndTheLossLasts) {
    set_option(opt::ironman_nightmare, true);
    rng_seed(4242);
    int drained = 0, lasting = 0;
    for (int i = 0; i < 13000; ++i) {
        // Put back on each round, so that every drain is a separate trial from 15 and a lasting
        // loss is not carried into the next count.
        player->stat_cur[STAT_CON] = player->stat_max[STAT_CON] = 15;
        player->sustain[STAT_CON] = 1;
        // True whether the sustain held or broke, so the stat itself has to be read to tell the
        // two apart.
        EXPECT_TRUE(drain_stat(STAT_CON));
        drained += player->stat_cur[STAT_CON] < 15;
        lasting += player->stat_max[STAT_CON] < 15;
    }
    EXPECT_GT(drained, 850);
    EXPECT_LT(drained, 1150);
    // Most broken sustains must lower the maximum as well: with 1000 drained, more than 850 have
    // to be lasting.
    EXPECT_GT(lasting, drained * 85 / 100);
}

// Each gain also pays a virtue: Constitution gives Vitality, Wisdom gives Enlightenment and Faith,
// Intelligence gives Enlightenment and Knowledge.
TEST_F(Vitals, GainingAndRestoringStats) {
    EXPECT_TRUE(gain_stat_with_message(STAT_CON));
    EXPECT_EQ(messages(), Texts{"Wow!  You feel very healthy!"});
    EXPECT_EQ(virtue(VIRTUE_VITALITY), 1);
    EXPECT_GT(player->stat_cur[STAT_CON], 15);

    forget();
    EXPECT_TRUE(gain_stat_with_message(STAT_WIS));
    EXPECT_EQ(virtue(VIRTUE_ENLIGHTENMENT), 1);
    EXPECT_EQ(virtue(VIRTUE_FAITH), 1);
    EXPECT_TRUE(gain_stat_with_message(STAT_INT));
    // 2 because forget() keeps the virtues, so the point from Wisdom is still there.
    EXPECT_EQ(virtue(VIRTUE_ENLIGHTENMENT), 2);
    EXPECT_EQ(virtue(VIRTUE_KNOWLEDGE), 1);

    // At the top a gain still restores what was drained.
    forget();
    // A maximum of 118 can't rise, so the gain can only bring 100 back up to 118, and the message
    // is the one for restoring, not the "Wow!" of a true gain.
    player->stat_max[STAT_CON] = 118;
    player->stat_cur[STAT_CON] = 100;
    EXPECT_TRUE(gain_stat_with_message(STAT_CON));
    EXPECT_EQ(player->stat_cur[STAT_CON], 118);
    EXPECT_EQ(messages(), Texts{"You feel less sickly."});
    forget();
    // Now both values are at the top and nothing is drained, so the potion-like gain has no effect
    // to report and gives false.
    EXPECT_FALSE(gain_stat_with_message(STAT_CON));
    EXPECT_EQ(messages(), Texts{});

    player->stat_cur[STAT_CHR] = 9;
    EXPECT_TRUE(restore_stat_with_message(STAT_CHR));
    EXPECT_EQ(player->stat_cur[STAT_CHR], 15);
    EXPECT_EQ(messages(), Texts{"You feel less ugly."});
    EXPECT_FALSE(restore_stat_with_message(STAT_CHR));
}

// The wording goes by the amount: below 5, from 5 to 14, from 15 to 34, and 35 or more. Each
// healing that has an effect costs a point of Chance.
TEST_F(Vitals, HealingByAmount) {
    struct Case {
        int hp, amount;
        bool healed;
        int after;
        const char* shown;
        int temperance;
    };
    const Case cases[] = {
        {50, 4, true, 54, "You feel a little better.", 0},
        {50, 5, true, 55, "You feel better.", 0},
        {50, 14, true, 64, "You feel better.", 0},
        {50, 15, true, 65, "You feel much better.", 0},
        {50, 34, true, 84, "You feel much better.", 0},
        {50, 35, true, 85, "You feel very good.", 0},
        {20, 300, true, 100, "You feel very good.", 1},  // badly hurt: Temperance
        {100, 5, false, 100, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hp) + " + " + std::to_string(c.amount));
        fresh(RACE_HUMAN, CLASS_WARRIOR);
        player->hp = static_cast<int16_t>(c.hp);
        // A fraction that healing could only leave alone or clear, so both outcomes can be told
        // apart.
        player->hp_fraction = 999;
        EXPECT_EQ(heal_player_hp(c.amount), c.healed);
        EXPECT_EQ(player->hp, c.after);
        EXPECT_EQ(messages(), c.shown ? Texts{c.shown} : Texts{});
        EXPECT_EQ(virtue(VIRTUE_CHANCE), c.healed ? -1 : 0);
        EXPECT_EQ(virtue(VIRTUE_TEMPERANCE), c.temperance);
        // The fraction is dropped only when healing reaches the maximum. At 54 of 100 it stays
        // 999, and it also stays for a character who was at 100 already, since nothing was healed.
        EXPECT_EQ(player->hp_fraction, c.after == 100 && c.healed ? 0 : 999);
        if (c.healed) {
            EXPECT_TRUE(player->redraw & REDRAW_HP);
        }
    }
}

// Invulnerability lets a blow of 9000 or more through whole and stops smaller ones, except for a
// few that penetrate. Wraith form lets about a tenth through.
TEST_F(Vitals, InvulnerabilityAndWraithFormSoftenBlows) {
    // Hit points far above the blows, so that the shield is all that is tested.
    player->invulnerability = 10;
    rng_seed(77);
    for (int i = 0; i < 100; ++i) {
        // Restored before each blow, so that one result can be compared with the same figure every
        // time.
        player->hp = 30000;
        damage_player(9000, "a giant");
        EXPECT_EQ(player->hp, 21000);
    }
    EXPECT_EQ(messages(), Texts{});
    int penetrated = 0;
    for (int i = 0; i < 1300; ++i) {
        player->hp = 30000;
        damage_player(8999, "a giant");
        // A blow that penetrates does its full damage, 30000 less 8999, and is counted; one that
        // is stopped leaves the hit points as they were.
        penetrated += player->hp == 21001;
        // Each penetration shows on a fresh line, so no "-more-" is asked.
        message_line_busy = 0;
        message_column = 0;
    }
    EXPECT_GT(penetrated, 70);
    EXPECT_LT(penetrated, 140);
    // Equal messages in a row fold into one line with a count, so the log's own figure must agree
    // with the number counted from the hit points.
    EXPECT_EQ(std::string(message_text_by_age(0)),
              "The attack penetrates your shield of invulnerability! <" + std::to_string(penetrated) + "x>");

    fresh(RACE_HUMAN, CLASS_WARRIOR);
    player->wraith_form = 10;
    int grazed = 0;
    for (int i = 0; i < 1000; ++i) {
        player->hp = 100;
        damage_player(7, "a ghost");
        // A tenth of 7 rounds down to 0, yet some blows still cost 1. Among 1000 such blows,
        // between 61 and 139 may graze.
        ASSERT_TRUE(player->hp == 100 || player->hp == 99);
        grazed += player->hp == 99;
    }
    EXPECT_GT(grazed, 60);
    EXPECT_LT(grazed, 140);
    player->hp = 100;
    damage_player(75, "a ghost");
    // A tenth of 75, rounded down, is 7.
    EXPECT_EQ(player->hp, 93);
}

// Death needs hit points below 0; a blow that takes exactly the last one leaves the character
// alive, and the narrow escape raises Chance.
TEST_F(Vitals, ExactlyNoHitPointsLeftIsAlive) {
    damage_player(100, "a kobold");
    EXPECT_EQ(player->hp, 0);
    EXPECT_FALSE(player->is_dead);
    EXPECT_EQ(virtue(VIRTUE_CHANCE), 2);
    // fresh() sets this to 1, so 0 here shows that a blow brings the "-more-" prompts back.
    EXPECT_EQ(player->skip_more, 0);
    EXPECT_TRUE(player->redraw & REDRAW_HP);
    EXPECT_TRUE(player->window & WINDOW_CHARACTER);
}

TEST_F(Vitals, DeathTakesTheCauseAndOffersTheScreenDump) {
    struct Case {
        const char* name;
        bool last_words;
        bool hallucinating;
        int damage;
        std::string killer;
        const char* words;
        std::string cause;
    };
    const std::string long_killer(100, 'k');
    // Hit points are 16 bits wide: 100 less 40000 is -39900, which would wrap round to 25636 and
    // leave the character alive, so the damage must be limited before it is stored. A cause holds
    // at most 79 characters, and the hallucination mark counts among them: 76 letters and "(?)".
    const Case cases[] = {
        {"plain", false, false, 101, "a kobold", "You die.", "a kobold"},
        {"last words", true, false, 101, "a kobold", "I only wanted a look.", "a kobold"},
        {"a huge blow does not wrap round", false, false, 40000, "a giant", "You die.", "a giant"},
        {"a long cause is cut", false, false, 101, long_killer, "You die.", std::string(79, 'k')},
        {"hallucinating", false, true, 101, "a kobold", "You die.", "a kobold(?)"},
        {"hallucinating, long", false, true, 101, long_killer, "You die.", std::string(76, 'k') + "(?)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh(RACE_HUMAN, CLASS_WARRIOR);
        set_option(opt::last_words, c.last_words);
        player->hallucination = c.hallucinating ? 10 : 0;
        // Escape passes the "-more-" after the dying words, and n declines the screen dump.
        answer("\x1bn");
        damage_player(c.damage, c.killer.c_str());
        EXPECT_LT(player->hp, 0);
        EXPECT_TRUE(player->is_dead);
        EXPECT_TRUE(player->leaving);
        EXPECT_EQ(player->has_won, 0);
        EXPECT_EQ(player->death_cause, c.cause);
        EXPECT_EQ(virtue(VIRTUE_SACRIFICE), 10);
        EXPECT_EQ(messages(), Texts{c.words});
        EXPECT_EQ(harness->port().keys_left(), 0u);  // "Dump the screen? " took its answer

        // The dead take nothing more.
        int16_t hp = player->hp;
        // No keys are waiting any more, so this blow must also return without asking anything.
        damage_player(50, "another kobold");
        EXPECT_EQ(player->hp, hp);
        EXPECT_EQ(player->death_cause, c.cause);
    }
}

TEST_F(Vitals, TheScreenDumpHoldsCharactersThenColours) {
    terminal_emit_char_at(0, 5, 3, 'X');  // orange
    terminal_emit_char_at(78, 23, 10 + 16, 'Z');  // violet; the high bits are not a colour
    terminal_emit_char_at(79, 23, 13, 'Q');  // past the dumped columns
    // Escape for the "-more-" after death, y to accept the dump, and a space for the prompt that
    // follows it.
    answer("\x1by ");
    damage_player(101, "a kobold");
    EXPECT_EQ(std::string(message_text_by_age(0)), "Screen dump saved.");

    std::ifstream file(temp.path("user/dump.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    // An ASSERT, since the checks below index lines up to 49.
    ASSERT_EQ(lines.size(), 50u);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(lines[i].size(), 79u);
        EXPECT_EQ(lines[25 + i].size(), 79u);
    }
    EXPECT_EQ(lines[24], "");
    EXPECT_EQ(lines[49], "");
    EXPECT_EQ(lines[5][0], 'X');
    EXPECT_EQ(lines[30][0], 'o');
    EXPECT_EQ(lines[23][78], 'Z');
    EXPECT_EQ(lines[48][78], 'v');
}

// A dump that was not written says so, and never that it was saved.
TEST_F(Vitals, AScreenDumpThatCannotBeWrittenSaysSo) {
    namespace fs = std::filesystem;
    // spoil makes the dump fail in its own way, once the user directory has been made anew.
    struct Case {
        const char* what;
        void (*spoil)(const TempLib& lib);
    };
    const Case cases[] = {
        {"the user directory is read-only",
         [](const TempLib& lib) { fs::permissions(lib.path("user"), fs::perms::owner_read | fs::perms::owner_exec); }},
        {"the dump cannot be opened", [](const TempLib& lib) { fs::create_directory(lib.path("user/dump.txt")); }},
        {"the write fails", [](const TempLib&) { fail_file_operation(FileOperation::write, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left behind, such as the directory standing in the place of
        // dump.txt.
        fs::remove_all(temp.path("user"));
        fs::create_directory(temp.path("user"));
        c.spoil(temp);
        // Root writes into a read-only directory: that case then shows nothing.
        const bool root_writes_anyway = std::string(c.what) == "the user directory is read-only" && ::geteuid() == 0;
        answer(" ");
        save_screen_dump();
        // The injected failure and the permissions are undone before the result is judged and
        // before the early continue, so the next case can remove the directory and the temporary
        // lib can be cleaned up.
        fail_file_operation(FileOperation::write, 0);
        fs::permissions(temp.path("user"), fs::perms::owner_all);
        if (root_writes_anyway) continue;
        // The same failure twice folds into one line with its count.
        EXPECT_EQ(std::string(message_text_by_age(0)).rfind("Screen dump failed.", 0), 0u);
    }
}

// The setting counts tenths of the maximum, so 5 with 100 hit points puts the threshold at 50.
TEST_F(Vitals, TheWarningRingsOnceWhenHitPointsCrossIt) {
    hitpoint_warning = 5;
    player->hp = 60;
    int bells_before = bells();
    // The bell flushes the keys already due, so the answer comes later.
    harness->pause(1000).type("\x1b");
    // From 60 to 40 crosses the threshold, so there is both a bell and a message.
    damage_player(20, "a kobold");
    EXPECT_EQ(player->hp, 40);
    EXPECT_EQ(bells(), bells_before + 1);
    EXPECT_EQ(messages(), Texts{"*** LOW HITPOINT WARNING! ***"});

    forget();
    harness->pause(1000).type("\x1b");
    damage_player(10, "a kobold");
    // From 40 to 30 the character was below already: the message comes again, but the bell count
    // has not moved.
    EXPECT_EQ(bells(), bells_before + 1);
    EXPECT_EQ(messages(), Texts{"*** LOW HITPOINT WARNING! ***"});

    forget();
    player->hp = 100;
    damage_player(50, "a kobold");
    EXPECT_EQ(messages(), Texts{});  // 50 is not below the threshold
}

// A drained character regains experience in full while the maximum creeps up by a fifth of the
// gain: 100 more makes 600, and 1000 becomes 1020.
TEST_F(Vitals, ExperienceGainDrainAndRestore) {
    player->exp = 500;
    player->max_exp = 1000;
    player->level = player->max_level = 10;
    add_experience(100);
    EXPECT_EQ(player->exp, 600);
    EXPECT_EQ(player->max_exp, 1020);

    // Draining more than there is kills.
    fresh(RACE_HUMAN, CLASS_WARRIOR);
    player->exp = player->max_exp = 400;
    player->level = player->max_level = 10;
    answer("\x1bn");
    // Taking 500 from 400 leaves 0, not a negative figure. The level falls to 1 with it, but the
    // maximum experience and level stay, and the restoring below works from them.
    drain_experience(500, "a wight");
    EXPECT_EQ(player->exp, 0);
    EXPECT_TRUE(player->is_dead);
    EXPECT_STREQ(player->death_cause, "a wight");
    EXPECT_EQ(player->level, 1);
    EXPECT_EQ(player->max_exp, 400);
    EXPECT_EQ(player->max_level, 10);

    forget();
    answer("\x1b");
    EXPECT_TRUE(restore_drained_experience());
    EXPECT_EQ(player->exp, 400);
    // Nine levels are regained, each with its welcome only, because level 10 had been reached
    // before.
    EXPECT_EQ(messages(), (Texts{"You feel your life energies returning.", "Welcome to level 2.",
                                 "Welcome to level 3.", "Welcome to level 4.", "Welcome to level 5.",
                                 "Welcome to level 6.", "Welcome to level 7.", "Welcome to level 8.",
                                 "Welcome to level 9.", "Welcome to level 10."}));
    // Experience equals its maximum now, so there is nothing left to restore.
    EXPECT_FALSE(restore_drained_experience());
}

// The experience needed is the table's figure times the factor over 100, rounded down. Level 2
// needs 10, so a factor of 305 makes it 30: 29 is still level 1. Each limit is tried just below
// and just at it.
TEST_F(Vitals, LevelsFollowTheTableScaledByTheFactor) {
    struct Case {
        int factor;
        int exp;
        int level;
    };
    const Case cases[] = {
        {100, 9, 1}, {100, 10, 2}, {305, 29, 1}, {305, 30, 2},
        {100, 4499999, 49}, {100, 4500000, 50}, {100, 99999999, 50}, {305, 200000000, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.factor) + ": " + std::to_string(c.exp));
        fresh(RACE_HUMAN, CLASS_WARRIOR);
        player->exp_factor = static_cast<uint16_t>(c.factor);
        player->exp = c.exp;
        update_experience_level();
        EXPECT_EQ(player->level, c.level);
        // Experience is capped at 99999999, so the 200000000 of the last case is cut down to that.
        EXPECT_LE(player->exp, 99999999);
        EXPECT_EQ(player->max_exp, player->exp);
    }
    fresh(RACE_HUMAN, CLASS_WARRIOR);
    // Negative figures, both current and maximum, are brought up to 0.
    player->exp = -5;
    player->max_exp = -7;
    update_experience_level();
    EXPECT_EQ(player->exp, 0);
    EXPECT_EQ(player->max_exp, 0);
}

// Rewards hang on the highest level reached, not on the current one, so levels lost and regained
// must not pay twice.
TEST_F(Vitals, NewLevelsBringTheirRewardsOnce) {
    set_option(opt::take_notes, true);
    set_option(opt::auto_notes, true);
    fresh(RACE_HUMAN, CLASS_CHAOS_WARRIOR);
    // With a factor of 100 the table applies as it is, and 45 points reach level 4.
    player->exp_factor = 100;
    player->patron = 3;
    // A generator state at which the patron turns away: one reward's line,
    // after the first welcome, for the three levels.
    random_state = RandomState{};
    random_state.rng_quick_mode = 0;
    // The outcome depends on the order of the draws: a change in what a new level draws may need
    // another seed to get the same reward.
    rng_seed(2);
    add_experience(45);  // level 4
    EXPECT_EQ(player->level, 4);
    EXPECT_EQ(player->max_level, 4);
    const std::string ignored = std::string(chaos_patron_name(3)) + " ignores you.";
    EXPECT_EQ(messages(), (Texts{"Welcome to level 2.", ignored, "Welcome to level 3.", "Welcome to level 4."}));
    // Three new levels, each worth a point to every virtue held.
    for (int k = 0; k < virtue_slot_count; ++k) EXPECT_EQ(player->virtue_values[k], 3);
    std::ifstream notes(notes_file_path());
    std::stringstream written;
    written << notes.rdbuf();
    for (int level : {2, 3, 4})
        EXPECT_NE(written.str().find("Reached level " + std::to_string(level)), std::string::npos) << level;

    // A drain lowers the levels silently; regaining them only welcomes.
    forget();
    // 45 less 40 leaves 5, below the 10 that level 2 needs, so all three levels go at once.
    drain_experience(40, "a wight");
    EXPECT_EQ(player->level, 1);
    EXPECT_EQ(messages(), Texts{});
    EXPECT_EQ(player->max_level, 4);
    add_experience(40);
    EXPECT_EQ(messages(), (Texts{"Welcome to level 2.", "Welcome to level 3.", "Welcome to level 4."}));
    // Still 3: the same levels gained again brought no more virtue, and the messages above show no
    // second reward from the patron.
    for (int k = 0; k < virtue_slot_count; ++k) EXPECT_EQ(player->virtue_values[k], 3);

    // The first experience ever redraws the title, later gains only the experience.
    fresh(RACE_HUMAN, CLASS_WARRIOR);
    add_experience(5);
    EXPECT_EQ(player->redraw & (REDRAW_TITLE | REDRAW_EXP), REDRAW_TITLE | REDRAW_EXP);
    forget();
    add_experience(1);
    // forget() cleared the request bits, so the title's bit being absent here means that the
    // second gain did not ask for it.
    EXPECT_EQ(player->redraw & (REDRAW_TITLE | REDRAW_EXP), REDRAW_EXP);
}

}  // namespace
