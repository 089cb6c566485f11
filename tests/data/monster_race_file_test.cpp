/*
 * Checks the monster race parser by giving it the lines of a single race and reading record 1 of
 * the global array. A fixed version and name line precede the body, and every parse allocates the
 * array anew, so results are read before the next call. The tests cover numbers, blows, flags,
 * spells, drop shares and descriptions, with the limits at which a line is refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/monster_race_file.h"
#include "data/record_file_support.h"

namespace {

RecordParse parse_race(const std::string& body) {
    return parse_record_text(monster_races, parse_monster_race_text_file, 8, "V:2.8.1\nN:1:Thing\n" + body);
}

const MonsterRace& race1() {
    return monster_races.records[1];
}

}  // namespace

TEST(MonsterRaceFile, NumberLines) {
    ASSERT_EQ(parse_race("G:k:g\nI:120:3d8:20:16:40\nW:12:3:7:90\n").code, 0);
    EXPECT_EQ(race1().default_symbol, 'k');
    EXPECT_EQ(race1().default_colour, 5);
    EXPECT_EQ(race1().speed, 120);
    EXPECT_EQ(race1().hit_dice, 3);
    EXPECT_EQ(race1().hit_sides, 8);
    EXPECT_EQ(race1().vision, 20);
    EXPECT_EQ(race1().armour, 16);
    EXPECT_EQ(race1().sleep, 40);
    EXPECT_EQ(race1().level, 12);
    EXPECT_EQ(race1().rarity, 3);
    EXPECT_EQ(race1().population_limit, 7);
    EXPECT_EQ(race1().experience, 90);

    // A level past the allocation table's per-level counts is refused.
    struct Case {
        const char* line;
        int code;
    };
    for (const Case& c : {Case{"W:127:1:0:0\n", 0}, Case{"W:128:1:0:0\n", 1}, Case{"W:-1:1:0:0\n", 1},
                          Case{"W:1:255:0:0\n", 0}, Case{"W:1:256:0:0\n", 1},
                          Case{"W:1:1:0\n", 1}, Case{"I:110:1d3:10:1\n", 1}, Case{"X:1\n", 6}})
        EXPECT_EQ(parse_race(c.line).code, c.code) << c.line;
}

TEST(MonsterRaceFile, BlowLines) {
    // Blows fill the slots in the order of their lines. The third has no effect or dice, which
    // leaves those fields at 0.
    ASSERT_EQ(parse_race("B:HIT:HURT:1d8\nB:GAZE:EXP_VAMP:12d2\nB:BEG\n").code, 0);
    EXPECT_EQ(race1().blows[0].method, 1);
    EXPECT_EQ(race1().blows[0].effect, 1);
    EXPECT_EQ(race1().blows[0].dice, 1);
    EXPECT_EQ(race1().blows[0].sides, 8);
    EXPECT_EQ(race1().blows[1].method, 17);
    EXPECT_EQ(race1().blows[1].effect, 31);
    EXPECT_EQ(race1().blows[1].dice, 12);
    EXPECT_EQ(race1().blows[2].method, 21);
    EXPECT_EQ(race1().blows[2].effect, 0);
    EXPECT_EQ(race1().blows[2].dice, 0);

    const std::string four = "B:HIT:HURT:1d8\nB:HIT:HURT:1d8\nB:HIT:HURT:1d8\nB:HIT:HURT:1d8\n";
    EXPECT_EQ(parse_race(four).code, 0);
    // A race has four blow slots. The reported line counts from 0: the version and name are 0 and
    // 1, the four good blows 2 to 5, so the fifth blow is 6.
    const RecordParse five = parse_race(four + "B:HIT:HURT:1d8\n");
    EXPECT_EQ(five.code, 1);
    EXPECT_EQ(five.line, 6);
    EXPECT_EQ(parse_race("B:BOGUS:HURT:1d8\n").code, 1);
    EXPECT_EQ(parse_race("B:HIT:BOGUS:1d8\n").code, 1);
}

TEST(MonsterRaceFile, FlagAndSpellLines) {
    // F keywords land in words 0, 1, 2, 6, 7 and 8 here, and S keywords in words 3 to 5. The
    // chance 1_IN_4 becomes a percentage, 100 / 4 = 25, stored for both innate and other spells.
    ASSERT_EQ(parse_race("F:UNIQUE|SMART|SEMI_UNIQUE|CAN_FLY|NOT_MOUNT2|DROP_SKELETON\nS:1_IN_4 | BLINK | CONF\n").code,
              0);
    EXPECT_EQ(race1().flags[0], MONSTER1_UNIQUE);
    EXPECT_EQ(race1().flags[1], MONSTER2_SMART);
    EXPECT_EQ(race1().flags[2], MONSTER3_SEMI_UNIQUE);
    EXPECT_EQ(race1().flags[6], MONSTER7_CAN_FLY);
    EXPECT_EQ(race1().flags[7], MONSTER8_NOT_MOUNT2);
    EXPECT_EQ(MONSTER8_NOT_MOUNT2, 1u << 11);
    EXPECT_EQ(race1().flags[8], MONSTER9_DROP_SKELETON);
    EXPECT_EQ(race1().flags[4], 1u << 29);  // CONF
    EXPECT_EQ(race1().flags[5], 1u << 4);   // BLINK
    EXPECT_EQ(race1().innate_frequency, 25);
    EXPECT_EQ(race1().spell_frequency, 25);

    // The later chance replaces the earlier one, and the division rounds down: 100 / 3 gives 33.
    ASSERT_EQ(parse_race("S:1_IN_2\nS:1_IN_3|SHRIEK\n").code, 0);
    EXPECT_EQ(race1().spell_frequency, 33);
    EXPECT_EQ(race1().flags[3], 1u);

    struct Case {
        const char* line;
        int code;
    };
    testing::internal::CaptureStderr();
    // Flag words and spell words each take only their own keywords; a chance
    // of 1 in 0 or less has no frequency.
    for (const Case& c : {Case{"S:CAN_FLY\n", 5}, Case{"F:BLINK\n", 5}, Case{"F: UNIQUE\n", 5},
                          Case{"S:1_IN_0\n", 1}, Case{"S:1_IN_-3\n", 1}, Case{"S:1_IN_1\n", 0}})
        EXPECT_EQ(parse_race(c.line).code, c.code) << c.line;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unknown monster flag 'CAN_FLY'."), std::string::npos);
}

TEST(MonsterRaceFile, DropShares) {
    // The line names three shares and the fourth is the rest of 100: 100 - 20 - 30 - 10 = 40.
    ASSERT_EQ(parse_race("O:20:30:10\n").code, 0);
    EXPECT_EQ(race1().drop_shares, (std::array<uint8_t, 4>{20, 30, 10, 40}));
    ASSERT_EQ(parse_race("O:100:0:0\n").code, 0);
    EXPECT_EQ(race1().drop_shares[3], 0);

    // Shares that leave less than nothing for the fourth are refused.
    for (const char* line : {"O:60:50:0\n", "O:-10:50:10\n", "O:20:30\n"}) EXPECT_EQ(parse_race(line).code, 1) << line;
}

TEST(MonsterRaceFile, DescriptionLinesJoin) {
    // The blank at the end of the first line survives the parse and separates the two words.
    ASSERT_EQ(parse_race("D:Cold \nD:ash.\n").code, 0);
    EXPECT_STREQ(monster_races.text_of(race1()), "Cold ash.");
}
