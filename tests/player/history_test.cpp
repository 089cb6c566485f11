#include "player/history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/rng.h"

namespace {

std::vector<std::string> history_lines() {
    std::vector<std::string> lines;
    for (const auto& line : player->history) lines.emplace_back(line);
    return lines;
}

// Every chart is one run of entries with rising limits up to 100, every next
// chart exists, and every race starts in a chart that exists.
TEST(HistoryChart, ChartsAreWholeAndLinked) {
    std::map<int, std::vector<const HistoryEntry*>> charts;
    std::set<int> finished;
    int previous_chart = -1;
    for (const HistoryEntry& entry : history_chart) {
        if (entry.chart != previous_chart) {
            EXPECT_EQ(finished.count(entry.chart), 0u) << "chart " << int(entry.chart) << " split in two";
            if (previous_chart >= 0) finished.insert(previous_chart);
            previous_chart = entry.chart;
        }
        auto& chart = charts[entry.chart];
        if (!chart.empty()) {
            EXPECT_GT(entry.roll_limit, chart.back()->roll_limit) << entry.text;
        }
        chart.push_back(&entry);
    }
    for (const auto& [number, entries] : charts) {
        EXPECT_EQ(entries.back()->roll_limit, 100) << "chart " << number;
        for (const HistoryEntry* entry : entries)
            if (entry->next_chart != 0) {
                EXPECT_EQ(charts.count(entry->next_chart), 1u) << entry->text;
            }
    }
    for (int race = 0; race < race_count; ++race)
        EXPECT_EQ(charts.count(history_start_chart(race)), 1u) << race_record(race).name;
    EXPECT_EQ(history_start_chart(race_count), 0);
    EXPECT_EQ(history_start_chart(-1), 0);
}

// Where each start chart leads on the rolls named, by table: the roll limits
// are inclusive and a chart never hands out another chart's entries.
TEST(HistoryChart, RollsPickTheirEntries) {
    struct Case {
        int chart;
        int roll;
        const char* text;
        int bonus;
        int next;
    };
    const Case cases[] = {
        {1, 1, "You are the illegitimate and unacknowledged child ", 25, 2},
        {1, 10, "You are the illegitimate and unacknowledged child ", 25, 2},
        {1, 11, "You are the illegitimate but acknowledged child ", 35, 2},
        {1, 100, "You are the first child ", 50, 2},
        {2, 100, "of the Royal Blood Line of Amber.  ", 140, 3},
        {4, 41, "Your father was of the Teleri.  ", 55, 1},
        {68, 80, "Oberon.  ", 130, 50},
        {68, 81, "Osric.  ", 105, 50},
        {77, 99, "You are Uranos's child.  ", 135, 109},
        {89, 50, "You are ", 50, 135},
        {118, 1, "You were created by ", 50, 119},
        {119, 100, "an oath.  ", 50, 134},
        {131, 10, "no hair at all, ", 50, 133},
        {131, 11, "dirty ", 50, 132},
        {136, 33, "multi-hued wings and skin.", 70, 0},
    };
    for (const Case& c : cases) {
        const HistoryEntry* entry = history_entry_for_roll(c.chart, c.roll);
        ASSERT_NE(entry, nullptr) << c.chart << "/" << c.roll;
        EXPECT_STREQ(entry->text, c.text) << c.chart << "/" << c.roll;
        EXPECT_EQ(entry->chart, c.chart);
        EXPECT_EQ(entry->social_bonus, c.bonus) << c.text;
        EXPECT_EQ(entry->next_chart, c.next) << c.text;
    }
    EXPECT_EQ(history_entry_for_roll(5, 50), nullptr) << "no chart 5";
}

std::string collapse_spaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    return out;
}

// Whether the text reads as one walk of the chart from the given chart, each
// step one fragment, adding up the social bonuses on the way. A walk cut
// short by the four lines may end inside a fragment.
bool reads_as_walk(std::string_view text, int chart, bool may_be_cut, int& bonus_sum) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (chart == 0) return text.empty();
    if (text.empty()) return may_be_cut;
    for (const HistoryEntry& entry : history_chart) {
        if (entry.chart != chart) continue;
        std::string fragment = collapse_spaces(entry.text);
        while (!fragment.empty() && fragment.front() == ' ') fragment.erase(0, 1);
        std::string_view rest;
        if (text.substr(0, fragment.size()) == fragment) {
            rest = text.substr(fragment.size());
        } else if (fragment.back() == ' ' && text == std::string_view(fragment).substr(0, fragment.size() - 1)) {
            rest = {};
        } else if (may_be_cut && std::string_view(fragment).substr(0, text.size()) == text) {
            bonus_sum += entry.social_bonus - 50;
            return true;
        } else {
            continue;
        }
        int sum = bonus_sum + entry.social_bonus - 50;
        if (reads_as_walk(rest, entry.next_chart, may_be_cut, sum)) {
            bonus_sum = sum;
            return true;
        }
    }
    return false;
}

// Each race's walks, over many seeds: they end, their lines obey the width,
// and the social class stays in bounds. Klackons meet only neutral bonuses.
TEST(HistoryChart, WalksOfEveryRace) {
    for (int race = 0; race < race_count; ++race) {
        player->race_id = static_cast<uint8_t>(race);
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            rng_seed(seed * 7919u + static_cast<uint32_t>(race));
            generate_history();
            ASSERT_GE(player->social_class, 1);
            ASSERT_LE(player->social_class, 100);
            if (race == RACE_KLACKON) {
                ASSERT_LE(player->social_class, 4);
            }
            std::vector<std::string> lines = history_lines();
            ASSERT_FALSE(lines[0].empty()) << race_record(race).name;
            std::string joined = collapse_spaces(lines[0] + " " + lines[1] + " " + lines[2] + " " + lines[3]);
            while (!joined.empty() && joined.back() == ' ') joined.pop_back();
            int bonus_sum = 0;
            ASSERT_TRUE(reads_as_walk(joined, history_start_chart(race), !lines[3].empty(), bonus_sum))
                << race_record(race).name << ": " << joined;
            // The first roll of 1..4 plus the bonuses, unless the clamp took over.
            int first_roll = player->social_class - bonus_sum;
            if (player->social_class > 1 && player->social_class < 100) {
                EXPECT_GE(first_roll, 1) << joined;
                EXPECT_LE(first_roll, 4) << joined;
            }
            for (const std::string& line : lines) {
                ASSERT_LE(line.size(), history_line_size - 1);
                if (line.empty()) continue;
                EXPECT_NE(line.front(), ' ');
                EXPECT_NE(line.back(), ' ');
            }
        }
    }
    random_state.rng_quick_mode = 1;
}

TEST(HistoryChart, HumanWalkStartsWithTheFirstChart) {
    player->race_id = RACE_HUMAN;
    std::set<std::string> openings;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        rng_seed(seed);
        generate_history();
        std::string text = player->history[0];
        for (const char* opening :
             {"You are the illegitimate and unacknowledged child", "You are the illegitimate but acknowledged child",
              "You are one of several children", "You are the first child"})
            if (text.rfind(opening, 0) == 0) openings.insert(opening);
    }
    random_state.rng_quick_mode = 1;
    EXPECT_EQ(openings.size(), 4u) << "every opening of the first chart shows up";
}

// The longest walk of all, a Half-Elf's 240 characters: four lines hold
// only 236, so the last word is lost.
TEST(HistoryText, LongestWalkFillsFourLines) {
    const std::string text =
        "Your mother was of the Teleri.  You are the illegitimate and unacknowledged child "
        "of a Noble Family in the Courts of Chaos.  You are the black sheep of the family.  "
        "You have dark brown eyes, straight auburn hair, and a very dark complexion.";
    ASSERT_EQ(text.size(), 240u);
    split_history_text(text.c_str());
    EXPECT_EQ(history_lines(),
              (std::vector<std::string>{"Your mother was of the Teleri.  You are the illegitimate",
                                        "and unacknowledged child of a Noble Family in the Courts of",
                                        "Chaos.  You are the black sheep of the family.  You have",
                                        "dark brown eyes, straight auburn hair, and a very dark"}));
}

TEST(HistoryText, BreaksAtSpacesAndDropsWhatFourLinesCannotHold) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string word58(58, 'a');
    const std::string word59(59, 'b');
    const std::string word70(70, 'c');
    const Case cases[] = {
        {"   short  ", {"short", "", "", ""}},
        {"", {"", "", "", ""}},
        // A space right at the 60th character: the first 59 make the line.
        {word59 + " next", {word59, "next", "", ""}},
        // A word that would cross the 59th character goes to the next line.
        {word58 + " xy", {word58, "xy", "", ""}},
        {"x " + word58 + " y", {"x", word58, "y", ""}},
        // No space to break at: the word is broken where the line ends.
        {word70, {word70.substr(0, 59), word70.substr(59), "", ""}},
        {word59 + " " + word59 + " " + word59 + " " + word59 + " lost", {word59, word59, word59, word59}},
    };
    for (const Case& c : cases) {
        split_history_text(c.text.c_str());
        EXPECT_EQ(history_lines(), c.lines) << c.text;
    }
}

}  // namespace
