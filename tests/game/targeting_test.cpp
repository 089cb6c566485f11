/*
 * Drives prompt_direction with typed keys, replayed answers and a confused player, and checks the
 * conversion of numbers to Roman numerals and back. The fixture's ask() folds the prompt's two
 * results, chosen or not and which way, into one number. The player's command_dir and the repeat
 * queue outlive a call, so a test that asks again resets the ones it depends on first.
 */
#include "game/targeting.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/screen_fixture.h"

namespace {

class DirectionPrompt : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        player->command_dir = 0;
        player->confusion = 0;
    }
    void TearDown() override {
        player->command_dir = 0;
        ScreenTest::TearDown();
    }
    // The direction the prompt gives, or -1 when it gives none.
    int ask(bool allow_here) {
        int direction = -1;
        bool chosen = false;
        run_to_end([&] { chosen = prompt_direction(&direction, allow_here); });
        return chosen ? direction : -1;
    }
};

TEST_F(DirectionPrompt, AKeyWithADirectionAnswersAndIsRecordedForTheRepeat) {
    harness->type("x3", 1);  // apart, so that the bell's flush keeps the 3
    EXPECT_EQ(ask(false), 3);
    EXPECT_EQ(bells(), 1) << "a key without a direction rings";
    EXPECT_EQ(player->command_dir, 3);
    // write_count is one past the newest entry, so the answer just recorded sits at write_count -
    // 1.
    EXPECT_EQ(repeat_queue.values[static_cast<size_t>(repeat_queue.write_count - 1)], 3);

    harness->type("\x1b");
    // A command_dir left at 3 would answer by itself without a prompt, which is how the confusion
    // test below gets its answers without keys.
    player->command_dir = 0;
    EXPECT_EQ(ask(false), -1) << "Escape chooses nothing";
}

TEST_F(DirectionPrompt, FiveIsHereOnlyWhereItIsAllowed) {
    harness->type("5");
    EXPECT_EQ(ask(false), -1);
    harness->type("5");
    player->command_dir = 0;
    EXPECT_EQ(ask(true), 5);
}

TEST_F(DirectionPrompt, AReplayedAnswerOutsideTheStepTablesIsDroppedAndAskedAgain) {
    // Only 7 is a step. 0, 10 and -3 lie outside the keypad's 1 to 9, and 5 is refused because
    // ask(false) does not allow "here", so those cases need the typed 2.
    for (int replayed : {7, 0, 10, -3, 5}) {
        repeat_queue = RepeatQueue{};
        repeat_queue.values[0] = replayed;
        repeat_queue.write_count = 1;
        repeat_queue.read_position = 0;
        player->command_dir = 0;
        if (replayed != 7) harness->type("2");
        EXPECT_EQ(ask(false), replayed == 7 ? 7 : 2) << replayed;
    }
}

TEST_F(DirectionPrompt, AConfusedPlayerGoesAstrayThreeTimesInFour) {
    player->confusion = 20;
    int astray = 0;
    for (int round = 0; round < 400; ++round) {
        player->command_dir = 6;
        player->skip_more = 1;  // "You are confused." piles up on the line
        repeat_queue = RepeatQueue{};
        if (ask(false) != 6) ++astray;
    }
    // 3/4 of the draws pick one of eight, so about 0.75 * 7/8 stray.
    EXPECT_GT(astray, 200);
    // The expected count is 400 * 0.75 * 7/8, about 262, and the bounds leave wide room on both
    // sides.
    EXPECT_LT(astray, 320);
}

TEST(RomanNumerals, GenerationsAreWrittenAndReadBack) {
    struct Case {
        int n;
        const char* text;
    };
    // The writer makes 49 "IL" but 99 "XCIX", not "IC".
    for (const Case& c : {Case{1, "I"}, Case{4, "IV"}, Case{9, "IX"}, Case{14, "XIV"}, Case{49, "IL"},
                          Case{88, "LXXXVIII"}, Case{99, "XCIX"}, Case{100, "C"}}) {
        char text[16];
        EXPECT_TRUE(number_to_roman_numerals(c.n, text, sizeof text));
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(trailing_roman_numeral_value((std::string("Brin ") + c.text).c_str()), c.n) << c.text;
    }
    char text[16] = "x";
    EXPECT_FALSE(number_to_roman_numerals(101, text, sizeof text));
    EXPECT_STREQ(text, "");
    for (const char* name : {"Brin IC", "Brin XIIII"}) EXPECT_NE(trailing_roman_numeral_value(name), 0) << name;
    // The reader wants a space before the numeral, so "BrinIV" and a bare "IV" give 0, as does the
    // malformed "IVX".
    for (const char* name : {"BrinIV", "Brin IVX", "", "IV"}) EXPECT_EQ(trailing_roman_numeral_value(name), 0) << name;
}

}  // namespace
