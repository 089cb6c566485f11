// The two monster spoilers over the spoiler test races.
#include "debug/monster_spoilers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "debug/spoiler_lib_fixture.h"

namespace {

// Runs of blanks as one: a break drops one blank of the two after a stop.
std::string single_spaced(const std::string& text) {
    // The result builds up one kept character at a time, so a run of blanks shrinks to its first:
    // a stop with two blanks after it comes out with one.
    std::string out;
    // The emptiness test has to come before back(), which is undefined on an empty string; it also
    // means one leading blank is kept.
    for (char ch : text)
        if (ch != ' ' || out.empty() || out.back() != ' ') out += ch;
    return out;
}

// Level, then experience, then index; the unnamed race 9 is left out.
const std::vector<std::string> races_in_order = {
    "cellar rat",        "ash moth",    "warden of the well", "tired sentry",  "stone listener", "ember drake",
    "quiet archivist",   "gate captain", "glass imp",         "drifting wisp", "hill troll",
};

class MonsterSpoilers : public SpoilerLibTest {
protected:
    // Each paragraph of "mon-info.spo" on one line, by race name.
    std::map<std::string, std::string> paragraphs(const std::vector<std::string>& lines) {
        // An empty line ends a paragraph and the next line with text opens another, so the cleared
        // name doubles as the sign that a new race begins. Counting starts at 3, past the title,
        // its rule and the blank line.
        std::map<std::string, std::string> by_name;
        std::string name;
        for (size_t i = 3; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (line.empty()) {
                name.clear();
                continue;
            }
            if (name.empty()) {
                // The name lies between the first blank and the two blanks before the bracket:
                // "The cellar rat  (Umber" gives "cellar rat". A mark such as "[U]" in place of
                // the article is skipped the same way.
                const size_t start = line.find(' ') + 1;
                name = line.substr(start, line.find("  (") - start);
                // The list order is kept beside the map, which sorts by name and would lose it; a
                // test must call paragraphs() before it looks at order.
                order.push_back(name);
                by_name[name] = line;
            } else {
                by_name[name] += " " + line;
            }
        }
        // Blanks are squeezed only after the lines are joined, so a sentence reads the same
        // whether or not the line broke after its stop.
        for (auto& [race, text] : by_name) text = single_spaced(text);
        return by_name;
    }
    std::vector<std::string> order;
};

TEST_F(MonsterSpoilers, TheFullListPutsEveryRaceInWords) {
    const std::vector<std::string> lines = written(write_monster_full_spoiler, "mon-info.spo");
    // Fatal, because the next checks index the first three lines and paragraphs() starts at the
    // fourth.
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Monster Spoilers for Pavrik Version 2.6.0");
    EXPECT_EQ(lines[1], std::string(lines[0].size(), '-'));
    EXPECT_EQ(lines[2], "");
    for (const std::string& line : lines) EXPECT_LE(line.size(), 75u) << line;
    std::map<std::string, std::string> said = paragraphs(lines);
    EXPECT_EQ(order, races_in_order);

    // A fragment may match anywhere in its race's paragraph, so one race can have several cases. A
    // blank at the end of a fragment pins the end of a word or number: "Hp:300 " would not match
    // 3000.
    struct Case {
        const char* race;
        const char* told;  // blanks single
    };
    const Case cases[] = {
        {"cellar rat", "The cellar rat (Umber 'r') === Num:1 Lev:1 Rar:1 Spd:+0 Hp:1d3 Ac:2 Exp:1 A grey rat"},
        {"tired sentry", "Spd:-1 Hp:4d8"},
        {"warden of the well", "[U] warden of the well (Blue 'p') === Num:4 Lev:3 Rar:2 Spd:+0 Hp:300 "},
        // A unique resists teleportation and cannot be teleported.
        {"warden of the well", "She resists teleportation. She cannot be confused, slept or teleported. "},
        {"warden of the well", "casting spells intelligently which confuse, blink-self or summon aid; 1 time in 4. "},
        {"warden of the well",
         "She can hit to attack with damage 2d6, touch to lower experience (by 10d6+), and claw to poison with "
         "damage 1."},
        {"warden of the well", "She will carry an exceptional object. "},
        {"stone listener", "It resists teleportation. It prefers to ignore intruders, which it may notice from 20 feet. "},
        {"tired sentry", "He can hit to attack with damage 1d6, and kick to attack with damage 1d4."},
        {"tired sentry", "He will carry one or two objects or treasures. "},
        {"ember drake", "It may breathe fire or poison powerfully, and is also magical, casting spells which "
                        "produce fire bolts or terrify; 1 time in 5. "},
        // Spells but never a chance to cast them: no "1 time in", the sentence still ends.
        {"quiet archivist", "casting spells which haste-self, teleport-self or cause amnesia. He can light"},
        {"glass imp", "casting spells which produce magic missiles or blind. It can pass"},
        {"quiet archivist", "He can ??? to ??? with damage 1d4."},
        {"stone listener", "It has no physical attacks."},
        {"gate captain", "[Q] gate captain (L.Red 'p')"},
        {"gate captain", "He may shriek for help, fire arrows or fire missiles. "},
        {"glass imp", "It can sting to reduce strength with damage 1d6, bite to electrocute with damage 1, gaze to "
                      "terrify, and beg."},
    };
    // Indexing the map with a race that was never listed adds an empty text, so the case fails
    // with its race named instead of crashing.
    for (const Case& c : cases)
        EXPECT_NE(said[c.race].find(c.told), std::string::npos) << c.race << ": " << c.told << "\n" << said[c.race];
    // Only a unique is told it cannot be teleported.
    EXPECT_EQ(said["stone listener"].find("teleported"), std::string::npos);
    // An absence would also hold for an empty paragraph; the cases above prove that these two
    // races have their text.
    EXPECT_EQ(said["quiet archivist"].find("1 time in"), std::string::npos);
    EXPECT_EQ(said["glass imp"].find("1 time in"), std::string::npos);
}

TEST_F(MonsterSpoilers, TheBriefListInTheSameOrder) {
    const std::vector<std::string> lines = written(write_monster_brief_spoiler, "mon-desc.spo");
    // Five heading lines, one line for each of the eleven races and one closing line, 17 in all.
    // Fatal, since the checks below index by this layout.
    ASSERT_EQ(lines.size(), 5 + races_in_order.size() + 1);
    for (size_t i = 0; i < races_in_order.size(); ++i) {
        const std::string& line = lines[5 + i];
        // The first four characters are the article or a bracketed mark with its blank, so each
        // name starts in column 4.
        EXPECT_EQ(line.substr(4, races_in_order[i].size()), races_in_order[i]) << line;
    }
    EXPECT_EQ(lines[5].substr(48, 6), "    +0");
    EXPECT_EQ(lines[8].substr(0, 16), "The tired sentry");
    EXPECT_EQ(lines[8].substr(48, 6), "    -1");
}

}  // namespace
