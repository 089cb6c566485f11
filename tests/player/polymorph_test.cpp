// Amnesia, self-polymorph and what they call: the stat scramble and the
// reroll of the hit-point table.
#include "player/polymorph.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "debug/character_edits.h"
#include "effect/item_transforms.h"
#include "object/inventory.h"
#include "player/mutations.h"
#include "player/vitals_fixture.h"

namespace {

using Polymorph = VitalsTest;

// Gives -1 for a name the race table does not hold, so a caller can tell a real race from a
// wrongly split message.
int race_named(const std::string& name) {
    for (int race = 0; race < race_count; ++race)
        if (name == race_record(race).name) return race;
    return -1;
}

// Repeats the polymorph for 300 seeds, resets the character each time, and reads the outcome back
// from the message log.
TEST_F(Polymorph, ARaceChangeNamesAnotherRaceInItsOwnWords) {
    const std::regex plain("You turn into an? (.+)!");
    const std::regex described("You turn into a ((?:deformed )?(?:(?:fe)?male )?)(.+)!");
    std::set<std::string> descriptions;
    int changes = 0, organs = 0, wounds = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        fresh(RACE_HUMAN, CLASS_WARRIOR, 50);
        player->sex = SEX_MALE;
        // Hit points far above what the wounds take, with entry 49 of the table, the one for level
        // 50, raised to match.
        player->hp = player->max_hp = 5000;
        player->hp_table[49] = 5000;
        player->exp = player->max_exp = 5000000;
        rng_seed(seed);
        answer(std::string(40, '\x1b'));
        polymorph_player();
        Texts shown = messages();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0], "You feel a change coming over you...");
        for (const std::string& text : shown) {
            std::smatch match;
            // A mutation's gain can speak of turning into something too.
            if (text.rfind("You turn into ", 0) != 0 || text == mutation_record(64).gain_text) {
                // Each comparison adds 1 or 0, so these two lines count messages.
                organs += text == "Your internal organs are rearranged!";
                wounds += text == "Your wounds are polymorphed into less serious ones.";
                continue;
            }
            ++changes;
            std::string name;
            // The description may be empty, so "a Dwarf" matches here too, with an empty string
            // stored. The lookup guards against a split that leaves no race name.
            if (std::regex_match(text, match, described) && race_named(match[2]) >= 0) {
                name = match[2];
                descriptions.insert(match[1]);
            } else {
                // This match overwrites the earlier one: group 1 now holds the race name, not the
                // description.
                ASSERT_TRUE(std::regex_match(text, match, plain)) << text;
                name = match[1];
                int race = race_named(name);
                bool an = race == RACE_ELF || race == RACE_AMBERITE || race == RACE_IMP;
                EXPECT_EQ(text, std::string("You turn into a") + (an ? "n " : " ") + name + "!");
            }
            EXPECT_NE(name, "Human");
            // Compared with the final race, so it holds only while one polymorph changes the race
            // at most once.
            EXPECT_EQ(player->race_id, race_named(name));
            EXPECT_EQ(player->max_level, player->level);
        }
        for (int stat = 0; stat < stat_count; ++stat) {
            EXPECT_GE(player->stat_cur[stat], 3);
            // 118 is the value shown as 18/100.
            EXPECT_LE(player->stat_cur[stat], 118);
        }
    }
    // Without these totals the checks inside the loop could pass by not being reached.
    EXPECT_GT(changes, 10);
    EXPECT_GT(organs, 0);
    EXPECT_GT(wounds, 0);
    EXPECT_TRUE(descriptions.count("female "));
}

TEST_F(Polymorph, WoundsAreHealedOrTradedForAFreshOne) {
    // Unhurt and not bleeding, nothing happens unless a new wound is drawn.
    int untouched = 0, fresh_wounds = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        fresh(RACE_HUMAN, CLASS_WARRIOR, 20);
        rng_seed(seed);
        answer(std::string(8, '\x1b'));
        polymorph_wounds();
        Texts shown = messages();
        if (shown.empty()) {
            ++untouched;
            EXPECT_EQ(player->hp, 100);
            continue;
        }
        ++fresh_wounds;
        // Stops the test before the two indexed reads below if the log is too short.
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[0], "Your wounds are polymorphed into less serious ones.");
        EXPECT_EQ(shown[1], "A new wound was created!");
        EXPECT_LT(player->hp, 100);
        EXPECT_GT(player->bleeding, 0);
    }
    EXPECT_GT(untouched, fresh_wounds);
    EXPECT_GT(fresh_wounds, 0);

    // A bleeding character always gets the first message.
    fresh(RACE_HUMAN, CLASS_WARRIOR, 20);
    player->bleeding = 2000;
    player->hp = 50;
    // Pinned, because a fresh wound takes hit points, as the loop shows, and could undo the gain
    // checked at the end.
    rng_seed(3);
    answer(std::string(8, '\x1b'));
    polymorph_wounds();
    EXPECT_EQ(messages()[0], "Your wounds are polymorphed into less serious ones.");
    EXPECT_GT(player->hp, 50);
}

TEST_F(Polymorph, TheLifeRatingRerollEndsEvenForADieItCannotReach) {
    // Born a Half-Titan Mage, now a Yeek: the stored die asks for totals the
    // Yeek's dice hardly ever roll.
    fresh(RACE_HALF_TITAN, CLASS_MAGE, 30);
    fresh(RACE_YEEK, CLASS_MAGE, 30);
    player->hit_die = static_cast<uint8_t>(race_record(RACE_HALF_TITAN).hit_die + class_record(CLASS_MAGE).hit_die);
    rng_seed(11);
    reroll_life_rating();
    const int die = player->hit_die;
    EXPECT_EQ(player->hp_table[0], die);
    const int last = player->hp_table[49];
    // With an even roll of 1 to die for each of 49 levels on top of the first full die, the
    // average total is (51 * die + 49) / 2, and the rating is the percentage of it. Die 10
    // averages 279.5, so a total of 280 gives 56000 / 559 = 100.
    EXPECT_EQ(messages(), Texts{"Current Life Rating is " + std::to_string(200 * last / (51 * die + 49)) + "/100."});
    EXPECT_TRUE(player->update & UPDATE_HP);

    // A die that fits lands in its band.
    fresh(RACE_DWARF, CLASS_WARRIOR, 30);
    rng_seed(12);
    reroll_life_rating();
    const int fit = player->hit_die;
    // The band runs from 3/8 to 5/8 of the span between 50 and 50 * die. For a die of 20 that is
    // 19 * 150 / 8 + 50 = 406 up to 19 * 250 / 8 + 50 = 643.
    EXPECT_GE(player->hp_table[49], (fit - 1) * 150 / 8 + 50);
    EXPECT_LE(player->hp_table[49], (fit - 1) * 250 / 8 + 50);
    for (int k = 1; k < 50; ++k) EXPECT_GT(player->hp_table[k], player->hp_table[k - 1]);
}

TEST_F(Polymorph, AmnesiaForgetsWhatIsNotFullyKnown) {
    inventory[0].kind = 1;
    inventory[0].ident = IDENT_KNOWN | IDENT_SENSED;
    inventory[0].feeling = 4;
    inventory[INVEN_WIELD].kind = 2;
    inventory[INVEN_WIELD].ident = IDENT_KNOWN | IDENT_FULLY_KNOWN;
    inventory[INVEN_WIELD].feeling = 4;
    EXPECT_TRUE(forget_knowledge());
    EXPECT_EQ(virtue(VIRTUE_KNOWLEDGE), -5);
    EXPECT_EQ(virtue(VIRTUE_ENLIGHTENMENT), -5);
    // The whole field is emptied, the sensed flag along with the known one.
    EXPECT_EQ(inventory[0].ident, 0);
    EXPECT_EQ(inventory[0].feeling, 0);
    EXPECT_EQ(inventory[INVEN_WIELD].ident, IDENT_KNOWN | IDENT_FULLY_KNOWN);
    EXPECT_EQ(inventory[INVEN_WIELD].feeling, 4);
    EXPECT_EQ(player->notice, NOTICE_COMBINE | NOTICE_REORDER);
    EXPECT_TRUE(player->update & UPDATE_BONUS);
}

TEST_F(Polymorph, TheStatScrambleSwapsTwoDifferentStats) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        fresh(RACE_HUMAN, CLASS_WARRIOR);
        for (int stat = 0; stat < stat_count; ++stat) {
            // Distinct values let each one be traced to its stat, and the fixed gap of 10 between
            // maximum and current shows whether a pair stayed together. If stats 1 and 4 swap,
            // stat 1 holds 14 and 24.
            player->stat_max[stat] = static_cast<int16_t>(10 + stat);
            player->stat_cur[stat] = static_cast<int16_t>(20 + stat);
        }
        rng_seed(seed);
        swap_two_random_stats();
        int moved = 0;
        for (int stat = 0; stat < stat_count; ++stat) {
            if (player->stat_max[stat] == 10 + stat) {
                EXPECT_EQ(player->stat_cur[stat], 20 + stat);
                continue;
            }
            ++moved;
            EXPECT_EQ(player->stat_cur[stat] - player->stat_max[stat], 10);  // both values moved together
        }
        // Drawing the same stat twice would leave 0 here.
        EXPECT_EQ(moved, 2);
        EXPECT_EQ(player->update, UPDATE_BONUS);
    }
}

}  // namespace
