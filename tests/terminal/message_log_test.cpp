/*
 * Checks the message log: appended texts are read back by age, 0 being the newest, with their
 * colours. A repeat of the newest text raises a count at the end of its entry instead of adding
 * one, and an equal text found a little further back shares its storage. The log is global, so the
 * fixture clears it before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/message_log.h"

namespace {

struct MessageLog : ::testing::Test {
    void SetUp() override { clear_message_log(); }
    void TearDown() override { clear_message_log(); }
};

TEST_F(MessageLog, RepeatsFoldIntoOneEntryAndEqualTextsShareStorage) {
    for (int i = 0; i < 5; ++i) append_message("You feel better.", 1);
    EXPECT_EQ(count_messages(), 1);
    EXPECT_STREQ(message_text_by_age(0), "You feel better. <5x>");

    // The search for an equal text reaches back a quarter of the log.
    for (int i = 0; i < 7; ++i) append_message(("Filler " + std::to_string(i)).c_str(), 1);
    append_message("The door is locked.", 1);
    append_message("You hear a door open.", 1);
    // Another text lies between, so this is a new entry and not a fold, with a colour of its own.
    append_message("The door is locked.", 4);
    ASSERT_EQ(count_messages(), 11);
    EXPECT_STREQ(message_text_by_age(0), "The door is locked.");
    EXPECT_EQ(message_colour_by_age(0), 4);
    EXPECT_EQ(message_colour_by_age(2), 1);
    // Compares the two pointers, not the characters.
    EXPECT_EQ(message_text_by_age(0), message_text_by_age(2));  // one copy of the text
}

TEST_F(MessageLog, OnlyATrailingCountIsARepeatSuffix) {
    struct Case {
        const char* text;
        const char* folded;
    };
    const Case cases[] = {
        {"You see <foo>.", "You see <foo>. <2x>"},
        {"<", "< <2x>"},
        {"<<<<<", "<<<<< <2x>"},
        {"Pay <5x> gold", "Pay <5x> gold <2x>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clear_message_log();
        append_message(c.text, 1);
        append_message(c.text, 1);
        EXPECT_EQ(count_messages(), 1);
        EXPECT_STREQ(message_text_by_age(0), c.folded);
    }
    // An entry folded earlier (or loaded so) goes on counting.
    clear_message_log();
    // The count is read from the text itself, so 3 goes on to 4.
    append_message("It hits <3x>", 1);
    append_message("It hits", 1);
    EXPECT_EQ(count_messages(), 1);
    EXPECT_STREQ(message_text_by_age(0), "It hits <4x>");
}

TEST_F(MessageLog, FoldingStopsAtAThousand) {
    append_message("Ouch! <999x>", 1);
    append_message("Ouch!", 1);
    EXPECT_STREQ(message_text_by_age(0), "Ouch! <1000x>");
    // At 1000 the entry takes no more repeats, and the same text starts a new one.
    append_message("Ouch!", 1);
    EXPECT_EQ(count_messages(), 2);
    EXPECT_STREQ(message_text_by_age(0), "Ouch!");
}

TEST_F(MessageLog, LongEntriesFromOutsideAreCutNotOverrun) {
    std::string huge(5000, 'z');
    append_message(huge.c_str(), 1);
    append_message(huge.c_str(), 1);
    ASSERT_EQ(count_messages(), 1);
    std::string kept = message_text_by_age(0);
    EXPECT_LE(kept.size(), static_cast<size_t>(message_entry_max));
    // Just the start is compared, since the end depends on the cut and the repeat count.
    EXPECT_EQ(kept.substr(0, 100), huge.substr(0, 100));
    append_message(nullptr, 1);
    EXPECT_EQ(count_messages(), 1);
}

TEST_F(MessageLog, OutOfRangeAgesGiveEmptyWhite) {
    append_message("One.", 3);
    EXPECT_STREQ(message_text_by_age(1), "");
    EXPECT_STREQ(message_text_by_age(-1), "");
    EXPECT_EQ(message_colour_by_age(1), 1);
    EXPECT_EQ(message_colour_by_age(0), 3);
}

// Many more texts than the ring holds: the newest entries always read back
// as written, whatever was dropped to make room.
TEST_F(MessageLog, RingKeepsTheNewestEntriesIntact) {
    std::vector<std::string> written;
    for (int i = 0; i < 6000; ++i) {
        // The number makes each text different, so nothing folds and the entry of age n after
        // append i is written[i - n]. The dots add 0 to 96 bytes, so entries of mixed length have
        // to make room for one another.
        std::string text = "Message number " + std::to_string(i) + std::string(i % 97, '.');
        written.push_back(text);
        append_message(text.c_str(), i % 16);
        int count = count_messages();
        ASSERT_LE(count, message_slot_count - 1);
        if (i % 250 == 0 || i == 5999) {
            for (int age = 0; age < count; ++age) {
                ASSERT_EQ(message_text_by_age(age), written[i - age]) << "after " << i << " at age " << age;
                ASSERT_EQ(message_colour_by_age(age), (i - age) % 16);
            }
        }
    }
    // Texts average about 65 bytes, so the text ring, not the slot ring, limits the log.
    EXPECT_GT(count_messages(), 300);
}

}  // namespace
