// The word-wrapping writer of the spoilers, and the mutation and racial power
// spoilers it writes.
#include "debug/power_spoilers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "debug/monster_spoilers.h"
#include "debug/spoiler_files.h"
#include "debug/spoiler_lib_fixture.h"
#include "player/mutations.h"
#include "player/player_tables.h"
#include "player/racial_powers.h"

namespace {

// What the wrapped writer puts into a stream of memory for the texts; null
// ends a paragraph.
std::string wrapped(const std::vector<const char*>& texts) {
    char* text = nullptr;
    size_t length = 0;
    spoiler_file = open_memstream(&text, &length);
    for (const char* t : texts) write_wrapped_spoiler_text(t);
    std::fclose(spoiler_file);
    spoiler_file = nullptr;
    std::string result(text, length);
    std::free(text);
    return result;
}

TEST(WrappedSpoilerText, WrapsAt75ColumnsAndCarriesOver) {
    struct Case {
        std::vector<const char*> texts;
        const char* written;
    };
    const std::string word(80, 'w');
    const std::string long_words = std::string(70, 'a') + " bbbbbbbbbb";
    const Case cases[] = {
        {{nullptr}, "\n"},
        {{"one ", "two  ", nullptr}, "one two\n\n"},
        {{"a line\n", "next", nullptr}, "a line\nnext\n\n"},
        {{"tab\there", nullptr}, "tab here\n\n"},
        {{long_words.c_str(), nullptr}, nullptr},
        {{word.c_str(), nullptr}, nullptr},
    };
    EXPECT_EQ(wrapped(cases[0].texts), cases[0].written);
    EXPECT_EQ(wrapped(cases[1].texts), cases[1].written);
    EXPECT_EQ(wrapped(cases[2].texts), cases[2].written);
    EXPECT_EQ(wrapped(cases[3].texts), cases[3].written);
    // A word that does not fit goes to the next line whole.
    EXPECT_EQ(wrapped(cases[4].texts), std::string(70, 'a') + "\nbbbbbbbbbb\n\n");
    // A word longer than the line breaks at 75.
    EXPECT_EQ(wrapped(cases[5].texts), std::string(75, 'w') + "\n" + std::string(5, 'w') + "\n\n");
    // Many words never make a line above 75.
    std::string prose;
    for (int i = 0; i < 200; ++i) prose += (i % 7 == 0 ? "longerword " : "and ");
    for (const std::string& line : spoiler_lines(wrapped({prose.c_str(), nullptr})))
        EXPECT_LE(line.size(), 75u) << line;
}

class PowerSpoilers : public SpoilerUserTest {
protected:
    static int line_of(const std::vector<std::string>& lines, const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(PowerSpoilers, TheMutationsInTheirThreeGroups) {
    const auto lines = written(write_mutation_spoiler, "mutation.spo");
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Mutation Spoilers for Pavrik Version 2.6.0");
    EXPECT_EQ(lines[1], std::string(lines[0].size(), '-'));
    EXPECT_EQ(lines[3], "The activatable mutations");
    for (const std::string& line : lines) EXPECT_LE(line.size(), 75u) << line;
    // The first description shares its line with the activation when both fit.
    const PowerRecord& first = mutation_record(0);
    const std::string shared = std::string(first.description) + "- Activation: " + first.name + " ";
    ASSERT_LE(shared.size(), 75u);
    EXPECT_EQ(lines[6], shared);
    EXPECT_EQ(lines[7].rfind("- Min. level: ", 0), 0u);
    // A randomly activating mutation with its chance, 30 standing for 3000.
    for (int row = 32; row < 64; ++row) {
        const PowerRecord& power = mutation_record(row);
        if (power.frequency != 30) continue;
        EXPECT_GE(line_of(lines, std::string(power.description) + "- Chance/turn: 1-in-3000"), 0) << row;
        break;
    }
    // The others: the description alone, then an empty line.
    const int other = line_of(lines, "Other mutations");
    ASSERT_GT(other, 0);
    const PowerRecord& last = mutation_record(64);
    const int at = line_of(lines, last.description);
    EXPECT_GT(at, other);
    EXPECT_EQ(lines[static_cast<size_t>(at)], last.description);
    EXPECT_EQ(lines[static_cast<size_t>(at + 1)], "");
}

TEST_F(PowerSpoilers, TheRacialPowersUnderTheirRaces) {
    const auto lines = written(write_racial_power_spoiler, "rac-pow.spo");
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Racial Powers Spoilers for Pavrik Version 2.6.0");
    EXPECT_EQ(lines[3], "The Racial Powers");
    for (const std::string& line : lines) EXPECT_LE(line.size(), 75u) << line;
    // A race with two powers has two headings.
    std::map<uint32_t, int> powers;
    for (int row = 0; row < racial_power_count; ++row) ++powers[racial_power_record(row).mask];
    for (const auto& [race, count] : powers) {
        const std::string name = race_record(static_cast<int>(race)).name;
        int headings = 0;
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == name && lines[i + 1] == std::string(name.size(), '-')) ++headings;
        EXPECT_EQ(headings, count) << name;
    }
}

}  // namespace
