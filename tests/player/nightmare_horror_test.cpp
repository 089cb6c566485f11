// The horror of a race met in a nightmare: the throws and the names, the
// hallucinating sleeper, the chain of deeper harm, madness, the races that
// escape, and the indexes and saving throws that must not break it.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/alloc_tables.h"
#include "effect/projection_player.h"
#include "effect/projection_types.h"
#include "game/play_fixture.h"
#include "monster/race_selection.h"
#include "player/horror.h"
#include "player/mutations.h"
#include "player/player_tables.h"

namespace {

// Drives nightmare_visage_horror and reads its result from the message log and the fields of the
// global player. SetUp builds a small race table, fresh_sleeper puts the character back to a known
// weak state, and face runs one encounter and returns its lines. The harm is random and stays on
// the character, so the loops call fresh_sleeper before each encounter and only then set the one
// or two fields under test. Shares are checked by counting over many encounters within a
// tolerance; where a rare outcome matters, the generator is seeded on each pass so that a failure
// can be repeated.
class NightmareHorror : public PlayTest {
protected:
    // The base fixture and blank_races come first, since the lines after them write into entries 1
    // to 4. The flag loop covers entry 0 as well. The levels fit a power of level + 10: race 1 has
    // 30, the unique of level 40 has (40 + 10) x 2 = 100, and the group race of level 20 has 30 /
    // 2 = 15. Changing a level here shifts the expected counts in the tests below.
    void SetUp() override {
        PlayTest::SetUp();
        blank_races(5);
        name_race(1, 1, "cave horror");
        name_race(2, 20, "Old Grey Hollow");
        name_race(3, 40, "orb of eyes");
        name_race(4, 60, "hollow swarm");
        for (MonsterRace& race : races) race.flags[3] = MONSTER4_ELDRITCH_HORROR;
        races[1].level = 20;
        races[2].level = 40;
        races[2].flags[0] = MONSTER1_UNIQUE;
        races[3].level = 20;
        races[4].level = 20;
        races[4].flags[0] = MONSTER1_FRIENDS;
        fresh_sleeper();
    }
    // Clears each field the horror tests read or the horror can change. A save of 0 means no throw
    // passes unless a test raises it, a human has no escape by race, and stats of exactly 18 let a
    // single lost point show as "below 18". It touches the player only, so a test that reads a
    // race's lore must clear that itself.
    static void fresh_sleeper() {
        PlayerRecord& p = *player;
        p.race_id = RACE_HUMAN;
        p.level = 1;
        p.skill_save = 0;
        p.confusion = p.hallucination = p.paralysis = p.fear = 0;
        p.resist_confusion = p.resist_chaos = p.resist_fear = p.free_action = 0;
        p.mutations[0] = p.mutations[1] = p.mutations[2] = 0;
        for (int stat = 0; stat < stat_count; ++stat) p.stat_cur[stat] = p.stat_max[stat] = 18;
    }
    // The check, from a fresh log: its messages.
    std::vector<std::string> face(int race) {
        // The log has to be restarted before the action, or lines from the previous encounter
        // would be returned and front() would read an old message.
        restart();
        act([race] { nightmare_visage_horror(race); });
        return messages();
    }
    // The word between "You behold the " and " visage of ".
    static std::string adjective(const std::string& line) {
        // The prefix is 15 characters long, so in "You behold the grisly visage of cave horror!"
        // the second part is found at 21 and 21 - 15 = 6 characters, "grisly", come back. The line
        // must hold both parts; callers look at the message for that before or beside the call.
        const size_t start = std::string("You behold the ").size();
        return line.substr(start, line.find(" visage of ") - start);
    }
};

// Used in two directions: a clear-headed sleeper must in time draw exactly these 20 words, while a
// hallucinating one must draw none of them.
const std::set<std::string> horror_words = {
    "abominable", "abysmal", "appalling", "baleful", "blasphemous", "disgusting", "dreadful",
    "filthy", "grisly", "hideous", "hellish", "horrible", "infernal", "loathsome",
    "nightmarish", "repulsive", "sacrilegious", "terrible", "unclean", "unspeakable"};

// The first saving throw decides between a mere dream and the visage. Its odds are the skill
// against the race's power, so a skill of 60 against 30 cannot fail, while 10 against 30 passes
// 600 x 10 / 30 = 200 times. The names also check the article: "A", "An" before a vowel, and none
// for the unique.
TEST_F(NightmareHorror, TheFirstThrowAndTheNames) {
    struct Case {
        int race, skill;
        const char* dream;
        int dreams;  // of 600
    };
    const Case cases[] = {
        {1, 60, "A cave horror chases you through your dreams.", 600},
        {3, 60, "An orb of eyes chases you through your dreams.", 600},
        // A unique's power doubles: level 40 makes 100, which 50 passes half the time.
        {2, 50, "Old Grey Hollow chases you through your dreams.", 300},
        {1, 10, "A cave horror chases you through your dreams.", 200},
        // A race in groups halves it: 10 against 15.
        {4, 10, "A hollow swarm chases you through your dreams.", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dream);
        int dreams = 0;
        for (int i = 0; i < 600; ++i) {
            fresh_sleeper();
            player->skill_save = static_cast<int16_t>(c.skill);
            const std::vector<std::string> said = face(c.race);
            ASSERT_FALSE(said.empty());
            // Only the first line is compared, as a failed throw gives a visage there instead; the
            // comparison adds 1 or 0.
            dreams += said.front() == c.dream;
        }
        // A certain pass is held to exactly 600. The others get 60 either way, about five standard
        // deviations at even odds (the square root of 600 x 0.5 x 0.5 is about 12).
        EXPECT_NEAR(dreams, c.dreams, c.dreams == 600 ? 0 : 60);
    }
}

// A deeper step is reached by passing a further throw, not by failing one. With a save of 0 none
// passes, so the chain stops at its first harm each time, and the stats and paralysis must stay
// untouched.
TEST_F(NightmareHorror, WithNoSavingThrowTheVisageConfusesAndMayHallucinate) {
    std::set<std::string> words;
    int hallucinated = 0;
    for (int i = 0; i < 600; ++i) {
        fresh_sleeper();
        // fresh_sleeper leaves the race table alone, so without this the mark from the first
        // encounter would satisfy the lore check on all the later ones.
        races[1].lore_flags[3] = 0;
        const std::vector<std::string> said = face(1);
        ASSERT_FALSE(said.empty());
        // A fatal check, because the cutting of the line below and in adjective relies on this
        // opening.
        ASSERT_EQ(said.front().rfind("You behold the ", 0), 0u);
        EXPECT_EQ(said.front().substr(said.front().find(" visage of ")), " visage of cave horror!");
        words.insert(adjective(said.front()));
        EXPECT_NE(races[1].lore_flags[3] & MONSTER4_ELDRITCH_HORROR, 0u);
        EXPECT_GE(player->confusion, 4);
        EXPECT_LE(player->confusion, 8);
        if (player->hallucination) {
            ++hallucinated;
            EXPECT_GE(player->hallucination, 250);
            EXPECT_LE(player->hallucination, 400);
        }
        EXPECT_EQ(player->stat_cur[STAT_INT], 18) << "nothing deeper";
        EXPECT_EQ(player->paralysis, 0);
    }
    // Equality needs every word to turn up. If the 20 are drawn evenly, the chance of one missing
    // after 600 draws is 0.95 to the power 600, which is negligible.
    EXPECT_EQ(words, horror_words);
    // One time in three, and only on top of the confusion, which is checked on every pass.
    EXPECT_NEAR(hallucinated, 200, 45);
    // The resistances keep both off.
    for (int i = 0; i < 100; ++i) {
        fresh_sleeper();
        player->resist_confusion = player->resist_chaos = 1;
        face(1);
        EXPECT_EQ(player->confusion, 0);
        EXPECT_EQ(player->hallucination, 0);
    }
}

// Hallucination takes a path of its own: the adjective comes from other words, the race gets an
// article, and none of the harms of the chain may follow, whatever the saving throw.
TEST_F(NightmareHorror, AHallucinatingSleeperOnlyLaughsAndHallucinatesLonger) {
    const std::set<std::string> comments = {"Wow, cosmic, man!", "Rad!", "Groovy!", "Cool!", "Far out!"};
    int laughed = 0;
    for (int i = 0; i < 600; ++i) {
        fresh_sleeper();
        player->hallucination = 100;
        const std::vector<std::string> said = face(1);
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.front().substr(said.front().find(" visage of ")), " visage of a cave horror!");
        EXPECT_EQ(horror_words.count(adjective(said.front())), 0u);
        // A second line is the laugh, and only then does the hallucination grow, by 1 to 20 from
        // the 100 set above. Without it the value must be exactly as it was.
        if (said.size() == 2) {
            ++laughed;
            EXPECT_EQ(comments.count(said[1]), 1u) << said[1];
            EXPECT_GE(player->hallucination, 101);
            EXPECT_LE(player->hallucination, 120);
        } else {
            EXPECT_EQ(said.size(), 1u);
            EXPECT_EQ(player->hallucination, 100);
        }
        EXPECT_EQ(player->confusion, 0);
        EXPECT_EQ(player->paralysis, 0);
        EXPECT_EQ(player->stat_cur[STAT_INT], 18);
        EXPECT_EQ(player->mutations[1] | player->mutations[2], 0u);
    }
    EXPECT_NEAR(laughed, 200, 45);
    // Held at the setters' bound.
    for (int i = 0; i < 60; ++i) {
        fresh_sleeper();
        // Starting at 9995, a growth of 6 to 20 would pass 10000, so over 60 encounters the bound
        // is put to use several times.
        player->hallucination = 9995;
        face(1);
        EXPECT_LE(player->hallucination, 10000);
    }
}

// Each encounter is sorted into one bucket by the marks it leaves, and the bucket sizes are
// compared with the halving odds.
TEST_F(NightmareHorror, AtEvenOddsEachStepHalvesAndDoesOnlyItsOwnHarm) {
    // A unique of level 40 against a saving throw of 50: power 100, even odds.
    std::map<std::string, int> outcomes;
    const std::array<const char*, 4> madness = {"You turn into an utter moron!", "You become paranoid!",
                                                "You are afflicted by a hallucinatory insanity!",
                                                "You become subject to fits of berserk rage!"};
    int total = 0;
    for (uint32_t seed = 1; seed <= 3000; ++seed) {
        rng_seed(seed);
        fresh_sleeper();
        player->skill_save = 50;
        player->level = 30;
        const std::vector<std::string> said = face(2);
        ++total;
        // The size matters as well as the text: a dream must be the whole of the encounter, with
        // nothing after it.
        const bool dreamt = said.size() == 1 && said[0] == "Old Grey Hollow chases you through your dreams.";
        if (dreamt) {
            ++outcomes["dream"];
            continue;
        }
        // The marks overlap, so the order of the branches below counts. Lost sanity lowers the
        // stats too and is told apart by its closing message, which has to be looked at before the
        // plain drain; paralysis is likewise taken before a drain.
        const bool int_lost = player->stat_cur[STAT_INT] < 18;
        const bool paralysed = player->paralysis > 0;
        const bool sane_lost = !said.empty() && said.back() == "You feel much less sane than before.";
        const bool forgot = !said.empty() && said.back() == "You forget everything in your utmost terror!";
        const bool mad = player->mutations[1] != 0 || player->mutations[2] != 0;
        if (sane_lost) {
            ++outcomes["sanity"];
            // A loss of 10 takes one point below 18.
            EXPECT_EQ(player->stat_max[STAT_INT], 17);
            EXPECT_EQ(player->stat_max[STAT_WIS], 17);
            EXPECT_EQ(player->confusion, 0);
        } else if (forgot) {
            ++outcomes["forget"];
            EXPECT_EQ(player->stat_cur[STAT_INT], 18);
        } else if (mad) {
            ++outcomes["madness"];
            bool named = false;
            // Madness must close with one of the four texts, whichever mutation was given.
            for (const char* text : madness) named |= said.back() == text;
            EXPECT_TRUE(named) << said.back();
        } else if (paralysed) {
            ++outcomes["paralysis"];
            EXPECT_GT(player->hallucination, 0);
        } else if (int_lost) {
            ++outcomes["drain"];
            EXPECT_LT(player->stat_cur[STAT_WIS], 18);
            EXPECT_EQ(player->confusion, 0);
        } else {
            // What is left over counts as the first harm, and the check on confusion catches an
            // encounter that left no mark at all.
            ++outcomes["confusion"];
            EXPECT_GT(player->confusion, 0);
        }
    }
    // Of 3000 these are 1500, 750, 375, 187, 93, 46 and 46. The last two are equal because the
    // final throw splits what remains: failing it forgets, passing it goes mad. Together the
    // shares make one whole, so a missing step would swell its neighbours.
    EXPECT_NEAR(outcomes["dream"], total / 2, 120);
    EXPECT_NEAR(outcomes["confusion"], total / 4, 90);
    EXPECT_NEAR(outcomes["drain"], total / 8, 60);
    EXPECT_NEAR(outcomes["paralysis"], total / 16, 40);
    EXPECT_NEAR(outcomes["sanity"], total / 32, 30);
    EXPECT_NEAR(outcomes["forget"], total / 64, 20);
    EXPECT_NEAR(outcomes["madness"], total / 64, 20);
    // Without free action the paralysis step paralyses; with it, it does not.
    int paralysed_free = 0;
    // About one encounter in 16 gets as far as paralysis, some 93 of these 1500, so a total of
    // zero shows the effect of free action and not a lack of tries.
    for (uint32_t seed = 1; seed <= 1500; ++seed) {
        rng_seed(seed);
        fresh_sleeper();
        player->skill_save = 50;
        // Resisting confusion, so that no setter counts the bonuses afresh.
        player->free_action = player->resist_confusion = 1;
        face(2);
        paralysed_free += player->paralysis > 0;
    }
    EXPECT_EQ(paralysed_free, 0);
}

// Each case blocks some of the four kinds of madness, by holding the mutation already or by
// resisting, and collects every set of lines seen when the chain runs to its end.
TEST_F(NightmareHorror, MadnessGivesOneRowItDoesNotHoldYet) {
    // 83 against power 100: the first throw fails and the next five pass
    // about one time in 15, which is the way to madness.
    struct Case {
        const char* what;
        std::vector<int> held;
        bool resist_fear, resist_chaos;
        std::set<std::vector<std::string>> outcomes;  // what follows the visage
    };
    const std::vector<std::string> moron = {"You turn into an utter moron!"};
    const std::vector<std::string> berserk = {"You become subject to fits of berserk rage!"};
    // The first two cases hold three of the four, or their like, so that one kind is left, and
    // that one must first remove its opposite. The last case's {{}} is a set holding one empty
    // list: the end was reached and nothing was said after the visage. An empty set would mean
    // that the end was never reached.
    const Case cases[] = {
        {"a living computer", {MUT_LIVING_COMPUTER, MUT_COWARDICE, MUT_HALLUCINATORY_INSANITY, MUT_BERSERKER_FITS},
         false, false, {{"Your brain is no longer a living computer.", "You turn into an utter moron!"}}},
        {"a fearless character", {MUT_FEARLESS, MUT_MORONIC, MUT_HALLUCINATORY_INSANITY, MUT_BERSERKER_FITS},
         false, false, {{"You are no longer fearless.", "You become paranoid!"}}},
        {"resisting fear and chaos", {}, true, true, {moron, berserk}},
        {"mad already", {MUT_MORONIC, MUT_BERSERKER_FITS, MUT_COWARDICE, MUT_HALLUCINATORY_INSANITY}, false,
         false, {{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<std::vector<std::string>> seen;
        int reached = 0;
        for (uint32_t seed = 1; seed <= 3000; ++seed) {
            rng_seed(seed);
            fresh_sleeper();
            // A row number covers all three words: row / 32 picks the word and the record's mask
            // the bit in it, so row 40 would fall in mutations[1].
            for (int row : c.held) player->mutations[row / 32] |= mutation_record(row).mask;
            player->resist_fear = c.resist_fear;
            player->resist_chaos = c.resist_chaos;
            player->skill_save = 83;
            const std::vector<std::string> said = face(2);
            // Every deeper step leaves a mark: confusion, the drains, lost
            // sanity, forgetting. With none of them the chain went to its end.
            if (said.empty() || said[0].find(" visage of ") == std::string::npos) continue;
            // Current and maximum are both looked at, since a drain may lower one and lost sanity
            // lowers the other.
            if (player->confusion || player->stat_cur[STAT_INT] < 18 || player->stat_max[STAT_INT] < 18) continue;
            if (said.back() == "You forget everything in your utmost terror!") continue;
            ++reached;
            // The visage line is dropped because its random adjective would make almost every
            // entry different.
            seen.insert(std::vector<std::string>(said.begin() + 1, said.end()));
            // The text is compared through std::string; two plain char pointers would compare
            // addresses.
            if (c.what == std::string("a living computer")) {
                EXPECT_TRUE(has_mutation(MUT_MORONIC));
                EXPECT_FALSE(has_mutation(MUT_LIVING_COMPUTER));
            }
            if (c.what == std::string("a fearless character")) {
                EXPECT_TRUE(has_mutation(MUT_COWARDICE));
                EXPECT_FALSE(has_mutation(MUT_FEARLESS));
            }
        }
        // The expected number is about 3000 x 0.17 x 0.83^5, or 200. The floor of 40 keeps the
        // comparison of sets from resting on a handful of encounters.
        EXPECT_GT(reached, 40);
        EXPECT_EQ(seen, c.outcomes);
    }
}

TEST_F(NightmareHorror, ImpsAndTheUndeadMayEscapeButAreMarkedEitherWay) {
    struct Case {
        int race;
        int escapes;  // of 1000, at level 30
    };
    // The first element names Case so that the type of the list can be deduced; the braces after
    // it follow suit.
    for (const Case& c : {Case{RACE_IMP, 500}, {RACE_GHOUL, 400}, {RACE_GOLEM, 0}}) {
        SCOPED_TRACE(c.race);
        int escaped = 0;
        for (int i = 0; i < 1000; ++i) {
            fresh_sleeper();
            // Race and level are set after fresh_sleeper, which would put them back to a human of
            // level 1.
            player->race_id = static_cast<uint8_t>(c.race);
            player->level = 30;
            races[1].lore_flags[3] = 0;
            face(1);
            EXPECT_NE(races[1].lore_flags[3] & MONSTER4_ELDRITCH_HORROR, 0u);
            // With a save of 0 and no resistance, confusion is certain unless the race escapes, so
            // its absence counts the escapes. The golem is the control: not one escape is allowed.
            escaped += player->confusion == 0;
        }
        EXPECT_NEAR(escaped, c.escapes, c.escapes ? 60 : 0);
    }
}

TEST_F(NightmareHorror, BadIndexesAndSavingThrowsEndQuietly) {
    // Zero, a negative, one past the last entry and far beyond it. The cast keeps the list all
    // int, as its type could not be deduced otherwise.
    for (int race : {0, -1, static_cast<int>(races.size()), 5000}) {
        fresh_sleeper();
        EXPECT_TRUE(face(race).empty()) << race;
    }
    // Artifact guilt can push the saving throw below 0: the chain still ends.
    for (int save : {-5, 0, 1}) {
        // Nothing is compared here; coming back from each of the 200 seeded encounters is the
        // check.
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            rng_seed(seed);
            fresh_sleeper();
            player->skill_save = static_cast<int16_t>(save);
            races[0].level = 0;
            face(1);
        }
    }
}

// Goes in by the sleep effect instead of the direct call, to see that one hit leads to one vision
// and one race.
TEST_F(NightmareHorror, SleepStrikingTheSleeperUnderNightmareFacesOneRace) {
    const bool saved = option_on(opt::ironman_nightmare);
    set_option(opt::ironman_nightmare, true);
    player->level = 1;
    // One entry, the cave horror's, in place of the table while this runs.
    MonsterAllocEntry entries[1] = {};
    entries[0].race = 1;
    entries[0].level = 20;
    entries[0].base_probability = entries[0].filtered_probability = entries[0].final_probability = 100;
    // The table is swapped by pointer, and entries lives on this function's stack, so the real
    // pointer and count must both be back before the test returns.
    MonsterAllocEntry* const saved_table = monster_alloc_table;
    const size_t saved_count = monster_alloc_count;
    monster_alloc_table = entries;
    monster_alloc_count = 1;
    const int caster = put_monster(player->y, player->x + 3);
    restart();
    act([caster] { projection_hit_player(caster, 0, player->y, player->x, 10, GF_OLD_SLEEP, 0); });
    set_option(opt::ironman_nightmare, saved);
    prepare_monster_selection(nullptr, nullptr);
    monster_alloc_table = saved_table;
    monster_alloc_count = saved_count;
    int visions = 0, faced = 0;
    for (const std::string& line : messages()) {
        visions += line == "A horrible vision enters your mind.";
        // The saving throw may go either way, so the dream and the visage both count as facing the
        // race.
        faced += line.find("chases you through your dreams.") != std::string::npos ||
                 line.find("You behold the ") == 0;
    }
    EXPECT_EQ(visions, 1);
    EXPECT_EQ(faced, 1);
}

}  // namespace
