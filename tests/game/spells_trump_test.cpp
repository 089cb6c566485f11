// The Trump spells on the realms' fixture: the summons both ways, Reset
// Recall's answer, and the cards by their bounds.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "data/monster_race_file.h"
#include "effect/projection_types.h"
#include "game/realm_spells.h"
#include "game/realm_spells_fixture.h"
#include "monster/summoning.h"
#include "player/virtues.h"

namespace {

using namespace realm_spells_fixture;

// A failed cast summons on behalf of 0 and a successful one on behalf of -1, and summon_type and
// summoner keep what the last summons asked for, so the test reads the request even when no
// monster comes.
TEST_F(RealmSpells, RealmSummonsOnAFailedAndASuccessfulCast) {
    struct Row {
        int spell, failure_type;
    };
    // Each row pairs a spell with the type its failed cast must ask for. Type 0 is a real
    // expectation here, for spells 11 and 28.
    const Row rows[] = {{9, 42},  {11, 0},  {12, 48}, {17, 12}, {18, 14}, {19, 13}, {23, 39},
                        {26, 17}, {27, 18}, {28, 0},  {29, 16}, {30, 22}, {31, 21}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.spell);
        // The marker has to be -1, because a cast that never reached the summons could pass as
        // type 0 otherwise.
        summon_type = -1;
        bool result = false;
        clear_message_log();
        act([&] { result = cast_trump_spell(row.spell, false); });
        EXPECT_TRUE(result);
        EXPECT_EQ(summon_type, row.failure_type);
        EXPECT_EQ(summoner, 0);
        EXPECT_TRUE(said("Nobody answers to your Trump call.")) << "the fixture's races answer none";
        clear_message_log();
        act([&] { result = cast_trump_spell(row.spell, true); });
        EXPECT_EQ(summoner, -1);
        // rfind with position 0 can match only at the very start, so this is a test for a prefix;
        // the rest of the line may vary.
        EXPECT_EQ(messages().front().rfind("You concentrate on ", 0), 0u);
    }
    // The joker's four kinds.
    std::set<int> jokers;
    // Spell 16 picks its kind at random when it fails, so forty seeds give each kind a chance to
    // turn up.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        rng_seed(seed);
        act([] { cast_trump_spell(16, false); });
        jokers.insert(summon_type);
    }
    // Comparing whole sets checks both ways: each of the four types was seen, and no fifth one
    // was.
    EXPECT_EQ(jokers, (std::set<int>{33, 34, 36, 37}));
    // Every other row does nothing on a failure, the servant included.
    for (int spell : {0, 2, 3, 4, 10, 13, 21, 25}) {
        // If the marker is still -1 afterwards, the failed cast made no summons. It is set again
        // for each spell so that none is judged by its predecessor.
        summon_type = -1;
        const int y = player->y, x = player->x;
        bool result = false;
        act([&] { result = cast_trump_spell(spell, false); });
        EXPECT_TRUE(result);
        EXPECT_EQ(summon_type, -1) << spell;
        EXPECT_EQ(player->y, y);
        EXPECT_EQ(player->x, x);
    }
}

TEST_F(RealmSpells, ResetRecallHoldsTheLevelTyped) {
    player->max_depth = 20;
    player->depth = 5;
    struct Case {
        const char* typed;
        int level;
    };
    // The answer is held between 1 and the deepest level reached: 30 falls to 20, 0 rises to 1,
    // and 7 stays. A number too large for 32 bits still ends at 20, and text without digits ends
    // at 1.
    for (const Case& c : {Case{"30", 20}, Case{"0", 1}, Case{"99999999999", 20}, Case{"abc", 1}, Case{"7", 7}}) {
        SCOPED_TRACE(c.typed);
        // The spell writes its answer into max_depth, which is also its upper limit. Without this
        // line the 1 left by the case "0" would hold the next case to 1 instead of 20.
        player->max_depth = 20;
        // The "5" offered is cleared by the first key typed.
        bool result = false;
        clear_message_log();
        harness->type(std::string(c.typed) + "\r", 1);
        act([&] { result = cast_trump_spell(3, true); });
        EXPECT_TRUE(result);
        EXPECT_EQ(player->max_depth, c.level);
        // The message gives the depth in feet as well, 50 to a level, so level 7 must read as 350.
        EXPECT_TRUE(said("Recall depth set to level " + std::to_string(c.level) + " (" + std::to_string(50 * c.level) +
                         "')."));
    }
    player->max_depth = 20;
    // Escape at the prompt makes the cast report false, unlike the typed answers above, and the
    // recall depth must stay as it was.
    EXPECT_FALSE(cast([](int) { return cast_trump_spell(3, true); }, 3, "\x1b"));
    EXPECT_EQ(player->max_depth, 20);
}

TEST_F(RealmSpells, TheCardsByTheirBounds) {
    struct Card {
        int card;
        const char* text;
    };
    // Numbers at the edge of a card's range catch a bound that slips by one. The Fool runs from 22
    // to 25 and is asked for by 25; the Hermit runs from 96 to 100 and is asked for by 100.
    const Card cards[] = {{6, "Oh no! It's Death!"},       {13, "Oh no! It's the Devil!"},
                          {14, "Oh no! It's the Hanged Man."}, {21, "It's the swords of discord."},
                          {25, "It's the Fool."},          {32, "It's the Moon."},
                          {39, "It's a teleport trump card."}, {41, "It's Justice."},
                          {59, "It's the Tower."},         {71, "It's Temperance."},
                          {100, "It's the Hermit."},       {110, "It's the Judgement."},
                          {119, "It's the Sun."},          {120, "It's the World."}};
    for (const Card& c : cards) {
        SCOPED_TRACE(c.card);
        clear_message_log();
        act([&] { trump_card_effect(c.card); });
        EXPECT_TRUE(said(c.text));
    }
    // The World's experience, capped, and none at the top.
    player->exp = 1000000;
    act([] { trump_card_effect(120); });
    // The gain on 1000000 points is 5000, which is the cap.
    EXPECT_EQ(player->exp, 1005000);
    // At 99999999 there is no room for more, so the card must leave out its line about experience.
    player->exp = 99999999;
    clear_message_log();
    act([] { trump_card_effect(120); });
    EXPECT_FALSE(said("You feel more experienced."));
}

TEST_F(RealmSpells, TheCardsComeFromTheDeckOfTheClass) {
    struct Case {
        int class_id, level, lowest, highest;
    };
    // The bounds for the rogue and the high mage fit a draw of 1 to 110 moved up by a fifth of the
    // level: level 50 adds 10 for 11 to 120, level 25 adds 5 for 6 to 115, and level 1 adds
    // nothing. The mage has the plain 1 to 120 even at level 50.
    for (const Case& c : {Case{CLASS_MAGE, 50, 1, 120}, Case{CLASS_HIGH_MAGE, 50, 11, 120},
                          Case{CLASS_ROGUE, 25, 6, 115}, Case{CLASS_HIGH_MAGE, 1, 1, 110}}) {
        // Class and level are packed into one number, which keeps the two high mage cases apart in
        // a failure report.
        SCOPED_TRACE(c.class_id * 100 + c.level);
        become(c.class_id, c.level);
        // Both start outside the range of the deck, so the first draw replaces them.
        int lowest = 1000, highest = -1000;
        // The checks below want the exact end cards, not just cards within the range. With at most
        // 120 cards, 3000 draws bring each about 25 times on average, so an end card is very
        // unlikely to be missed.
        for (uint32_t seed = 1; seed <= 3000; ++seed) {
            rng_seed(seed);
            const int card = draw_trump_card();
            lowest = std::min(lowest, card);
            highest = std::max(highest, card);
        }
        EXPECT_EQ(lowest, c.lowest);
        EXPECT_EQ(highest, c.highest);
    }
    // The shuffle draws its card before it speaks, and plays that card: the
    // Fool (22 to 25) with the Chance it gives below 30, the Hermit (96 to
    // 100) without.
    become(CLASS_MAGE, 30);
    // Slot 0 is made to hold Chance so that a change to that virtue can be read from
    // virtue_values[0].
    player->virtue_ids[0] = VIRTUE_CHANCE;
    struct Draw {
        int lowest, highest;
        const char* card_text;
        int chance;
    };
    for (const Draw& d : {Draw{22, 25, "It's the Fool.", 1}, Draw{96, 100, "It's the Hermit.", 0}}) {
        SCOPED_TRACE(d.card_text);
        // Seeding does not rewind the generator: its state is kept instead.
        RandomState before = random_state;
        // The loop has no limit of its own and ends when a seed gives a card in the wanted range.
        // The state is copied after seeding and before the draw, so it leads to that very card
        // again.
        for (uint32_t seed = 1;; ++seed) {
            rng_seed(seed);
            before = random_state;
            const int card = draw_trump_card();
            if (card >= d.lowest && card <= d.highest) break;
        }
        // From this state the spell's own draw must repeat the card found. A random number taken
        // by the spell ahead of its draw would shift the result to some other card.
        random_state = before;
        // Cleared for each card, or the 1 gained from the Fool would still be there when the
        // Hermit is expected to give 0.
        player->virtue_values[0] = 0;
        clear_message_log();
        bool result = false;
        act([&] { result = cast_trump_spell(2, true); });
        EXPECT_TRUE(result);
        // The two lines are read by index below, so the test must stop here if there are fewer.
        ASSERT_GE(messages().size(), 2u);
        EXPECT_EQ(messages()[0], "You shuffle the deck and draw a card...");
        EXPECT_EQ(messages()[1], d.card_text);
        EXPECT_EQ(player->virtue_values[0], d.chance);
    }
}

TEST_F(RealmSpells, TheLoversCharmAlongTheDirectionChosen) {
    put_target_monster();
    // The strength of the charm is the level up to 20: level 12 gives 12, and level 30 is held to
    // 20.
    for (const int level : {12, 30}) {
        SCOPED_TRACE(level);
        become(CLASS_MAGE, level);
        hits.clear();
        // With no direction stored, the card has to take it from the typed key. The 6 points east,
        // toward the grid three columns to the right that is checked below.
        player->command_dir = 0;
        clear_message_log();
        harness->type("6", 1);
        act([] { trump_card_effect(90); });
        EXPECT_TRUE(said("It's the Lovers."));
        const Hit* aimed = hit_at(player->y, player->x + 3);
        // hit_at gives a null pointer when nothing was recorded on that grid, so this has to stop
        // the test before the pointer is used.
        ASSERT_NE(aimed, nullptr);
        EXPECT_EQ(aimed->type, GF_CHARM);
        EXPECT_EQ(aimed->damage, std::min(level, 20));
    }
    // Cancelled, the card still was drawn: nothing flies.
    hits.clear();
    player->command_dir = 0;
    harness->type("\x1b", 1);
    act([] { trump_card_effect(88); });
    EXPECT_TRUE(hits.empty());
}

TEST_F(RealmSummons, ASuccessfulCallBringsAPetOfItsKindAndAFailedOneAFoe) {
    struct Row {
        int spell, success_type, failure_type;
        const char* hostile;
    };
    // Spells 9, 11, 30 and 31 ask for a different type on success than on failure; the others use
    // the same type for both.
    const Row rows[] = {
        {9, 43, 42, "An angry animal appears!"},          {11, 46, 0, "An angry monster appears!"},
        {12, 48, 48, "An angry elemental appears!"},      {17, 12, 12, "An angry spiders appears!"},
        {18, 14, 14, "An angry reptile appears!"},        {19, 13, 13, "Angry barking surrounds you!"},
        {23, 39, 39, "An angry Cyberdemon appears!"},     {26, 17, 17, "An angry undead creature appears!"},
        {27, 18, 18, "An angry dragon appears!"},         {29, 16, 16, "An angry demon appears!"},
        {30, 45, 22, "An angry ancient dragon appears!"}, {31, 44, 21, "An angry greater undead creature appears!"},
    };
    for (const Row& row : rows) {
        for (const bool success : {true, false}) {
            SCOPED_TRACE(std::to_string(row.spell) + (success ? " success" : " failure"));
            rng_seed(static_cast<uint32_t>(row.spell));
            // Monsters left from the previous cast would be counted among the arrivals and judged
            // by the wrong row.
            clear_level();
            bool result = false;
            act([&] { result = cast_trump_spell(row.spell, success); });
            EXPECT_TRUE(result);
            EXPECT_EQ(summon_type, success ? row.success_type : row.failure_type);
            EXPECT_EQ(summoner, success ? -1 : 0);
            const std::vector<int> came = arrivals();
            // The loop below would pass without checking anything if nobody had come.
            ASSERT_FALSE(came.empty());
            for (int index : came) {
                const MonsterRecord& monster = monster_list[index];
                // The filter is given only the race, so the kind it tests against is state left by
                // the cast. It has to be asked before another summons.
                EXPECT_TRUE(summon_type_filter(monster.race)) << monster_races.name_of(monster_races.records[monster.race]);
                EXPECT_EQ((monster.status & STATUS_PET) != 0, success);
                if (!success) {
                    EXPECT_EQ(monster.status & STATUS_FRIENDLY, 0u);
                }
            }
            if (success) {
                EXPECT_EQ(messages().front().rfind("You concentrate on ", 0), 0u);
                EXPECT_FALSE(said(row.hostile));
            } else {
                EXPECT_TRUE(said(row.hostile));
            }
            EXPECT_FALSE(said("Nobody answers to your Trump call."));
        }
    }
}

TEST_F(RealmSummons, HoundsComeInPacksBothWaysAndOtherKindsOnlyOnAFailure) {
    add_flag("loyal hound", MONSTER1_FRIENDS);
    struct Row {
        int spell;
        bool success;
        bool packs;
    };
    // Spell 19 calls hounds and spell 17 spiders. The hounds may bring a pack whichever way the
    // cast goes, the spiders only when it fails.
    for (const Row& row : {Row{19, true, true}, Row{19, false, true}, Row{17, true, false}, Row{17, false, true}}) {
        SCOPED_TRACE(std::to_string(row.spell) + (row.success ? " success" : " failure"));
        size_t most = 0;
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            rng_seed(seed);
            clear_level();
            act([&] { cast_trump_spell(row.spell, row.success); });
            const size_t came = arrivals().size();
            EXPECT_GE(came, 1u);
            // The size of a group varies with the seed, so the largest of twelve is kept. As each
            // cast must bring at least one, a largest of 1 means that all twelve brought exactly
            // one.
            most = std::max(most, came);
        }
        if (row.packs) EXPECT_GT(most, 1u);
        else EXPECT_EQ(most, 1u);
    }
}

TEST_F(RealmSummons, TheCyberdemonComesAloneAtTwiceTheLevel) {
    // A rocket demon lies above what the caster's own level reaches from
    // the first depth, (1 + 30) / 2 + 5, and within twice it; given
    // friends, it still comes alone.
    player->depth = 1;
    become(CLASS_MAGE, 30);
    add_flag("rocket demon", MONSTER1_FRIENDS);
    const int demon = race_named("rocket demon");
    // In whole numbers (1 + 30) / 2 + 5 is 20, so the demon must lie deeper than 34. This guards
    // the fixture: a shallower demon would be in reach anyway, and the test would prove nothing.
    ASSERT_GT(monster_races.records[demon].level, (1 + 30) / 2 + 5 + 14);
    for (const bool success : {true, false}) {
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(std::to_string(seed) + (success ? " success" : " failure"));
            rng_seed(seed);
            clear_level();
            act([&] { cast_trump_spell(23, success); });
            const std::vector<int> came = arrivals();
            ASSERT_EQ(came.size(), 1u);
            EXPECT_EQ(monster_list[came[0]].race, demon);
            EXPECT_EQ((monster_list[came[0]].status & STATUS_PET) != 0, success);
        }
    }
}

TEST_F(RealmSummons, MassTrumpCallsAThirdOfAFifthOfTheLevelAndThree) {
    struct Case {
        int level;
        size_t calls;
    };
    // The counts fit three calls and one more for every full ten levels: 30 gives 3 + 3, 29 gives
    // 3 + 2 and 50 gives 3 + 5.
    for (const Case& c : {Case{30, 6}, Case{29, 5}, Case{50, 8}}) {
        SCOPED_TRACE(c.level);
        become(CLASS_MAGE, c.level);
        rng_seed(static_cast<uint32_t>(c.level));
        clear_level();
        act([] { cast_trump_spell(28, true); });
        const std::vector<int> came = arrivals();
        // Arrivals can stand for calls here because each successful call brings a single monster.
        EXPECT_EQ(came.size(), c.calls);
        for (int index : came) EXPECT_NE(monster_list[index].status & STATUS_PET, 0u);
        EXPECT_FALSE(said("An angry creature appears!"));
        // A failure: one angry creature told for each call answered.
        clear_level();
        act([] { cast_trump_spell(28, false); });
        int told = 0;
        // A failed call may bring a group, so the lines told are counted instead of the arrivals.
        // The comparison adds 1 for each match.
        for (const std::string& line : expanded_messages()) told += line == "An angry creature appears!";
        EXPECT_EQ(told, static_cast<int>(c.calls));
        for (int index : arrivals()) EXPECT_EQ(monster_list[index].status & STATUS_PET, 0u);
    }
}

TEST_F(RealmSummons, TheFriendlyPicturesBringPetsAndTheStrangeOneAFoe) {
    player->depth = 10;
    struct Card {
        int card;
        char symbol;
        bool pet;
    };
    // Neighbouring numbers can share a picture: 80 and 81 both bring an m, and 86 and 87 both a $.
    for (const Card& c : {Card{81, 'm', true}, Card{83, 'b', true}, Card{85, 'v', true}, Card{87, '$', true},
                          Card{80, 'm', true}, Card{86, '$', true}}) {
        SCOPED_TRACE(c.card);
        rng_seed(static_cast<uint32_t>(c.card));
        clear_level();
        act([&] { trump_card_effect(c.card); });
        EXPECT_TRUE(said("It's the picture of a friendly monster."));
        const std::vector<int> came = arrivals();
        ASSERT_EQ(came.size(), 1u);
        const MonsterRecord& monster = monster_list[came[0]];
        EXPECT_EQ(monster_races.records[monster.race].default_symbol, static_cast<uint8_t>(c.symbol));
        EXPECT_NE(monster.status & STATUS_PET, 0u);
    }
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        rng_seed(seed);
        clear_level();
        act([] { trump_card_effect(28); });
        EXPECT_TRUE(said("It's the picture of a strange monster."));
        // Both bits are tested at once, and zero means that the monster is neither a pet nor
        // friendly.
        for (int index : arrivals()) EXPECT_EQ(monster_list[index].status & (STATUS_PET | STATUS_FRIENDLY), 0u);
    }
}

}  // namespace
