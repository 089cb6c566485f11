// Self-knowledge: the alignment and virtue words at their edges, the words
// for how long an effect lasts, the effects report, and the report's pages
// on the screen.
#include "effect/self_knowledge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object/pack_fixture.h"
#include "support/golden_file.h"
#include "object/item_flags.h"
#include "player/virtues.h"

namespace {

// Starts each test from a known character: a hit die of 10, which enters the life rating, and
// virtue slots holding ids 1 upwards, all at value 0. The first slot is therefore Compassion, the
// virtue the tests look for.
class SelfKnowledge : public PackTest {
protected:
    void SetUp() override {
        PackTest::SetUp();
        player->hit_die = 10;
        for (int k = 0; k < virtue_slot_count; ++k) {
            player->virtue_ids[k] = static_cast<int16_t>(k + 1);
            player->virtue_values[k] = 0;
        }
    }
    static std::vector<std::string> lines() { return character_insight_lines(); }
};

TEST_F(SelfKnowledge, AlignmentWordsAtTheirEdges) {
    struct Case {
        int32_t alignment;
        const char* word;
    };
    // Neighbouring values pin the borders between the words. The neutral range is lopsided: -10
    // still belongs to it, while 10 is already Good.
    for (const Case& c : {Case{-91, "Irretrievably Evil"}, {-11, "Bad"}, {-10, "Neutral"}, {9, "Neutral"},
                          {10, "Good"}, {89, "Very Holy"}, {90, "Saintly"}}) {
        player->alignment = c.alignment;
        EXPECT_EQ(lines()[1], "Your present Alignment is " + std::string(c.word) + " (" +
                                  std::to_string(c.alignment) + ").");
    }
}

TEST_F(SelfKnowledge, AFreshCharacterSeesItsRatingAlignmentAndEightVirtues) {
    // 539 hit points at level 50 with a die of 10: 539 * 200 / (20 + 539).
    player->hp_table[49] = 539;
    const std::vector<std::string> seen = lines();
    // One rating, one alignment and eight virtues; a fresh character has no state or resistance to
    // add a line.
    ASSERT_EQ(seen.size(), 10u);
    // The quotient is about 192.8 and the fraction is dropped, not rounded.
    EXPECT_EQ(seen[0], "Your current Life Rating is 192/100.");
    EXPECT_EQ(seen[2], "You are neutral to Compassion (0).");
    struct Case {
        int value;
        std::string line;
    };
    const Case cases[] = {
        {-101, "You are the polar opposite of Compassion (-101)."},
        {-1, "You have strayed from the path of Compassion (-1)."},
        {0, "You are neutral to Compassion (0)."},
        {19, "You are somewhat virtuous in Compassion (19)."},
        {100, "You are the living embodiment of Compassion (100)."},
    };
    for (const Case& c : cases) {
        player->virtue_values[0] = static_cast<int16_t>(c.value);
        EXPECT_EQ(lines()[2], c.line);
    }
}

TEST_F(SelfKnowledge, DurationWordsByTheTurnsLeft) {
    struct Case {
        int turns, word;
    };
    // The upper bounds 5, 10, 20, 50, 100 and 200 each belong to the lower class: 10 turns give
    // class 1 and 11 give class 2. Above 200 everything is class 6.
    for (const Case& c : {Case{5, 0}, {6, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}, {50, 3}, {51, 4}, {100, 4},
                          {101, 5}, {200, 5}, {201, 6}})
        EXPECT_EQ(duration_word_class(c.turns), c.word) << c.turns;
}

TEST_F(SelfKnowledge, TheEffectsReportSaysHowLongEachLasts) {
    EXPECT_TRUE(active_effect_lines().empty());
    player->blindness = 5;
    EXPECT_EQ(active_effect_lines(), std::vector<std::string>{"You cannot see for a short time."});
    // One turn more than before crosses from class 0 to class 1, which changes the wording of the
    // same effect.
    player->blindness = 6;
    // This effect lasts until it is used and not for a number of turns, so its line has no
    // duration words.
    player->confusing_touch = 1;
    player->resist_poison = 300;
    EXPECT_EQ(active_effect_lines(), (std::vector<std::string>{
                                         "You cannot see for a little while.",
                                         "Your hands are glowing dull red until you hit a monster.",
                                         "You are resistant to poison for an incredibly long time."}));
    restart();
    // Runs the report up to the point where it waits for a key, so the screen can be read while it
    // is still shown.
    run_to_wait(report_active_effects);
    EXPECT_EQ(row(1).substr(15, 24), "     Your Current Magic:");
    EXPECT_EQ(row(2).substr(15, 34), "You cannot see for a little while.");
    // The three effects fill rows 2 to 4, so the prompt falls on row 5, two columns left of the
    // text.
    EXPECT_EQ(row(5).substr(13, 27), "[Press any key to continue]");
}

TEST_F(SelfKnowledge, TwentyFiveLinesTakeTwoPagesWithNothingLeftOfTheFirst) {
    // Fifteen states and resistances beyond the ten lines everyone has.
    PlayerRecord& p = *player;
    // These two lines set seven states each, and the light resistance after them makes fifteen.
    p.blindness = p.confusion = p.fear = p.bleeding = p.stun = p.poison = p.hallucination = 10;
    p.blessing = p.heroism = p.berserk = p.evil_ward = p.stoneskin = p.invulnerability = p.wraith_form = 10;
    p.resist_light = 1;
    // A page holds 20 lines, on rows 2 to 21 under the heading, which leaves 5 for the second. The
    // page checks below depend on this total.
    ASSERT_EQ(lines().size(), 25u);
    restart();
    run_to_wait(show_character_insight);
    EXPECT_EQ(row(1).substr(15, 21), "     Your Attributes:");
    EXPECT_EQ(row(2).substr(15), "Your current Life Rating is 0/100.");
    EXPECT_EQ(row(3).substr(15), "Your present Alignment is Neutral (0).");
    EXPECT_EQ(row(22).substr(15, 10), "-- more --");
    // The second page: five lines, and nothing of the first beside them.
    restart();
    // The waiting key answers the first page's prompt, so the run stops at the second page's
    // instead.
    harness->type("x");
    run_to_wait(show_character_insight);
    int more = 0;
    for (int y = 0; y < 24; ++y) more += row(y).find("-- more --") != std::string::npos;
    // The prompt stood on row 22, far below the five new lines, so it goes only if the whole area
    // is cleared.
    EXPECT_EQ(more, 0);
    // The rows keep no tail of the longer lines that stood there.
    EXPECT_EQ(row(2).substr(13), "  You are protected from evil.");
    EXPECT_EQ(row(6).substr(13), "  You are resistant to bright light.");
    // Five lines on rows 2 to 6 put the closing prompt on row 7.
    EXPECT_EQ(row(7).substr(13), "[Press any key to continue]");
    // The report draws from column 13 on, so a longer row would mean leftovers. What stands in the
    // first 13 columns is not its concern.
    for (int y = 8; y < 23; ++y) EXPECT_LE(row(y).size(), 13u) << y;
}

// The screens of one character, both pages, kept as text.
TEST_F(SelfKnowledge, GoldenScreensOfAFixedCharacter) {
    PlayerRecord& p = *player;
    p.race_id = 0;
    p.level = 20;
    p.hp_table[49] = 480;
    p.alignment = -35;
    // The eight values run from -50 to 69 in steps of 17, so the page shows wordings for both
    // failings and virtues.
    for (int k = 0; k < virtue_slot_count; ++k) p.virtue_values[k] = static_cast<int16_t>(k * 17 - 50);
    p.blindness = p.poison = p.heroism = 12;
    p.cursed_wound = 1200;
    // Fire has a lasting and a timed resistance together, acid only a timed one and cold an
    // immunity, so the screens cover these cases side by side.
    p.resist_fire_perm = 1;
    p.resist_fire = 40;
    p.resist_acid = 30;
    p.immune_cold = 1;
    p.resist_chaos = p.resist_nexus = p.free_action = p.hold_life = 1;
    p.sustain[STAT_STR] = p.sustain[STAT_CON] = 1;
    p.recall_timer = 15;
    Item blade = make_item(DAGGER);
    blade.flags1 = ITEM1_BRAND_FIRE | ITEM1_SLAY_EVIL | ITEM1_STR | ITEM1_SPEED;
    blade.flags3 = ITEM3_BLESSED;
    std::string text;
    // Adds a titled copy of all 24 rows to the text. It must be called while the wanted page is
    // still on the screen, before the next restart.
    auto keep_screen = [&text, this](const char* what) {
        text += std::string("== ") + what + "\n";
        for (int y = 0; y < 24; ++y) text += row(y) + "\n";
    };
    // A fresh screen empties the pack: the blade is wielded after it.
    restart();
    hold(INVEN_WIELD, blade);
    run_to_wait(show_character_insight);
    keep_screen("first page");
    restart();
    hold(INVEN_WIELD, blade);
    // Each run begins again at the first page, so the second is reached by typing past the prompt
    // once more.
    harness->type("x");
    run_to_wait(show_character_insight);
    keep_screen("second page");
    restart();
    run_to_wait(report_active_effects);
    keep_screen("current magic");
    // All three screens are compared as one text, so their order and titles are part of what the
    // golden file fixes.
    expect_golden_file("knowledge/self_knowledge.txt", text);
}

}  // namespace
