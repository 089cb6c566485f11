#include "terminal/string_pool.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/text_util.h"

namespace {

// Each test starts from the empty pool of a fresh run.
class StringPoolTest : public ::testing::Test {
protected:
    void SetUp() override { empty_pool(); }
    void TearDown() override { empty_pool(); }

    static void empty_pool() {
        for (char*& text : pool_texts) {
            text_release(text);
            text = nullptr;
        }
        pool_stamps.fill(0);
        pool_count = 0;
        pool_clock = 0;
    }

    static void fill_pool() {
        for (int i = 1; i < pool_slot_count; ++i) ASSERT_EQ(intern_string(("text " + std::to_string(i)).c_str()), i);
        ASSERT_EQ(pool_count, pool_slot_count);
    }
};

TEST_F(StringPoolTest, EqualTextsShareOneSlot) {
    EXPECT_EQ(intern_string("=g"), 1) << "the first text gets index 1";
    EXPECT_EQ(pool_count, 2);
    uint16_t clock = pool_clock;
    EXPECT_EQ(intern_string("=g"), 1);
    EXPECT_EQ(pool_clock, clock) << "finding a text is not a use";
    EXPECT_EQ(intern_string("@r1"), 2);
    EXPECT_EQ(intern_string(""), 3);
    EXPECT_STREQ(interned_string_text(1), "=g");
    EXPECT_STREQ(interned_string_text(3), "");
    EXPECT_EQ(intern_string(nullptr), 0);
}

TEST_F(StringPoolTest, ReadingOutsideTheSlotsGivesNull) {
    intern_string("a");
    uint16_t clock = pool_clock;
    for (int16_t index : {0, -1, 2, 767, 768, INT16_MIN}) EXPECT_EQ(interned_string_text(index), nullptr) << index;
    EXPECT_EQ(pool_clock, clock);
    EXPECT_STREQ(interned_string_text(1), "a");
    EXPECT_EQ(pool_clock, clock + 1);
    EXPECT_EQ(pool_stamps[1], pool_clock);
}

TEST_F(StringPoolTest, FullPoolReusesTheSlotReadLeastRecently) {
    fill_pool();
    // Read every slot but 300, oldest first, so slot 767 is both the last
    // made and not the least recently read.
    for (int16_t i = 1; i < pool_slot_count; ++i)
        if (i != 300) interned_string_text(i);
    int16_t slot = intern_string("brand new");
    EXPECT_EQ(slot, 300);
    EXPECT_STREQ(interned_string_text(300), "brand new");
    EXPECT_EQ(pool_count, pool_slot_count);
    // The old text is gone: it comes back in the next oldest slot.
    EXPECT_EQ(intern_string("text 300"), 1);
    EXPECT_STREQ(interned_string_text(1), "text 300");
}

TEST_F(StringPoolTest, AgeingShrinksStampsAndKeepsTheOrder) {
    intern_string("old");
    intern_string("new");
    interned_string_text(2);
    uint16_t old_stamp = pool_stamps[1], new_stamp = pool_stamps[2];
    EXPECT_EQ(age_string_pool(), 1);
    EXPECT_EQ(pool_stamps[1], old_stamp / 3);
    EXPECT_EQ(pool_stamps[2], new_stamp / 3);
    EXPECT_EQ(pool_clock, pool_count + 1);

    // Reads past the clock limit age the pool by themselves.
    for (int k = 0; k < 2400; ++k) interned_string_text(2);
    EXPECT_LT(pool_clock, 2304);
    EXPECT_LT(pool_stamps[1], pool_stamps[2]);

    // Ties go to the lowest slot.
    pool_stamps[1] = pool_stamps[2] = 5;
    EXPECT_EQ(age_string_pool(), 1);
}

}  // namespace
