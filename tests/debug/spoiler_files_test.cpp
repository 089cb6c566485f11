// The spoiler menu, its helpers and the object list over the shipped data,
// and what a failed write leaves behind.
#include "debug/spoiler_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "support/option_snapshot.h"
#include "support/shipped_game_data.h"
#include "terminal/file_io.h"
#include "terminal/prompts.h"

namespace {

namespace fs = std::filesystem;

// What the helpers write into a stream of memory.
template <typename Write>
std::string spoiler_text(Write write) {
    char* text = nullptr;
    size_t length = 0;
    // The helpers write to the global spoiler_file, so pointing it at memory catches their output
    // without a file on disk.
    spoiler_file = open_memstream(&text, &length);
    write();
    // Closing the stream brings text and length up to date, so the string may only be built after
    // it. The buffer then belongs to the caller and has to be freed.
    std::fclose(spoiler_file);
    spoiler_file = nullptr;
    std::string result(text, length);
    std::free(text);
    return result;
}

TEST(SpoilerHelpers, ColourNamesHeadingsAndRuns) {
    const char* const names[] = {"xxx",    "White",   "Slate",  "Orange", "Red",   "Green",   "Blue",   "Umber",
                                 "L.Dark", "L.Slate", "Violet", "Yellow", "L.Red", "L.Green", "L.Blue", "L.Umber"};
    for (int i = 0; i < 16; ++i) EXPECT_STREQ(spoiler_colour_name(i), names[i]) << i;
    // Only 0 to 15 have names. Numbers above and below that range share one fallback instead of
    // reading outside the table.
    EXPECT_STREQ(spoiler_colour_name(16), "Icky");
    EXPECT_STREQ(spoiler_colour_name(255), "Icky");
    EXPECT_STREQ(spoiler_colour_name(-1), "Icky");
    EXPECT_EQ(spoiler_text([] { write_spoiler_heading("abc"); }), "abc\n---\n");
    // Counts of 0 and -1 write nothing, so the text starts with the three '='. Of the two line
    // ends that follow, the first merely ends that line, which leaves one line visibly empty.
    EXPECT_EQ(spoiler_text([] {
                  write_spoiler_chars(0, 'x');
                  write_spoiler_chars(-1, 'x');
                  write_spoiler_chars(3, '=');
                  write_spoiler_blank_lines(2);
              }),
              "===\n\n");
}

// Runs the writers over the shipped data. Each test begins with an empty user directory and ends
// with no file failure armed.
class SpoilerFiles : public ShippedDataSuite {
protected:
    void SetUp() override {
        // Set before the base set-up runs, which means shipped must already exist by the time a
        // test's own set-up starts.
        lib_dir = shipped->root();
        ShippedDataSuite::SetUp();
        clean_user_directory();
    }
    void TearDown() override {
        // Tear-down also runs after a fatal assertion, so a step left failing by a test that
        // stopped early cannot spoil the next one.
        for (FileOperation operation : {FileOperation::create, FileOperation::write, FileOperation::sync,
                                        FileOperation::close, FileOperation::rename})
            fail_file_operation(operation, 0);
        clean_user_directory();
        ShippedDataSuite::TearDown();
    }
    static void clean_user_directory() {
        // remove_all accepts a missing path, a directory or a plain file, so this also recovers
        // from a test that replaced the directory by a file.
        fs::remove_all(shipped->path("user"));
        fs::create_directory(shipped->path("user"));
    }
    // The order of directory entries is unspecified, so callers compare the count or a list of one
    // name.
    static std::vector<std::string> user_entries() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(shipped->path("user")))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // The menu over the keys, stopped at the key it waits for; the top row.
    std::string menu(const std::string& keys) {
        restart();
        // The keys are queued before the menu runs. With "" it stops at its own prompt and the top
        // row is empty; with "1" it writes the file and stops at the "-more-" of the message.
        harness->type(keys);
        run_to_wait(spoiler_menu);
        return row(0);
    }

};

TEST_F(SpoilerFiles, TheMenuWritesTheObjectListAndRingsForOtherKeys) {
    EXPECT_EQ(menu(""), "");
    EXPECT_EQ(row(2), "Create a spoiler file.");
    EXPECT_EQ(row(5), "     (1) Brief Object Info (obj-desc.spo)");
    EXPECT_EQ(row(10), "     (6) Brief Racial Powers Info (rac-pow.spo)");
    EXPECT_EQ(row(12), "Command:");
    // "7" lies just past the last choice and "x" is no digit. Both must ring once and leave the
    // menu up.
    for (const char* key : {"7", "x"}) {
        menu(key);
        EXPECT_EQ(bells(), 1) << key;
        EXPECT_EQ(row(2), "Create a spoiler file.") << "drawn again";
    }
    EXPECT_TRUE(user_entries().empty());
    EXPECT_EQ(menu("1"), "Successfully created a spoiler file. -more-");
    EXPECT_EQ(user_entries(), std::vector<std::string>{"obj-desc.spo"});
    // Escape at that "-more-" still lets the next choice say what it did.
    EXPECT_EQ(menu("1\x1b" "2"), "Successfully created a spoiler file. -more-");
    EXPECT_TRUE(fs::exists(shipped->path("user/artifact.spo")));
    restart();
    // Row 3 lies among the rows the menu draws on, so finding the text there afterwards shows that
    // leaving by Escape restores the screen.
    put_text("the map", 3, 20);
    harness->type("\x1b");
    run_to_end(spoiler_menu);
    EXPECT_EQ(row(3).substr(20), "the map");
}

TEST_F(SpoilerFiles, TheObjectListByGroupCostAndLevel) {
    menu("1");
    const std::string text = shipped->read("user/obj-desc.spo");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Spoiler File -- Basic Items (Pavrik 2.6.0)");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Description                                         Dam/AC    Wgt  Lev     Cost");
    EXPECT_EQ(lines[4], std::string(40, '-') + "            ------    ---  ---     ----");
    EXPECT_EQ(lines[7], "Ammo");
    // Every kind of a listed class but the special artifacts' bases, once.
    size_t listed = 0;
    // The expected count comes from the loaded kinds, with the listed classes spelled out here
    // apart from the writer. A class added to the writer's list must be added here too, or the
    // counts at the end differ.
    for (size_t k = 1; k < item_kinds.count; ++k) {
        const ItemKind& kind = item_kinds.records[k];
        const uint8_t t = kind.tval;
        const bool in_table = (t >= 16 && t <= 23) || (t >= 30 && t <= 40) || t == 45 || t == 70 || t == 75 ||
                              t == 80 || t == 66 || t == 65 || t == 55 || (t >= 90 && t <= 96) || t == 7 ||
                              t == 8 || t == 9 || t == 5 || t == 77 || t == 3 || t == 2 || t == 1;
        if (in_table && !(kind.flags[2] & ITEM3_INSTA_ART)) ++listed;
    }
    size_t rows = 0;
    std::string group;
    long last_cost = -1;
    int last_level = -1;
    for (size_t i = 5; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        // Item rows are indented by five blanks; any other line with text opens a group. Costs and
        // levels start afresh there, and -1 lets the first row of the group pass.
        if (line.rfind("     ", 0) != 0) {
            group = line;
            last_cost = -1;
            last_level = -1;
            continue;
        }
        ++rows;
        // The indent, description and four columns add up to 79 characters. Asserting this first
        // keeps the offsets from the right end below within the line.
        ASSERT_GE(line.size(), 5u + 45 + 8 + 7 + 5 + 9) << line;
        // The columns from the right: a long description pushes them on.
        const size_t end = line.size();
        // Counted from the end, cost takes 9, level 5, weight 7 and damage 8, so the columns start
        // 9, 14, 21 and 29 characters before it.
        const std::string dam = line.substr(end - 29, 8);
        const std::string weight = line.substr(end - 21, 7);
        const int level = std::stoi(line.substr(end - 14, 5));
        const long cost = std::stol(line.substr(end - 9));
        // The point stands second from the end, so a weight has exactly one decimal.
        EXPECT_EQ(weight.substr(weight.size() - 2, 1), ".") << line;
        if (group == "Bows") {
            EXPECT_EQ(dam, std::string(8, ' ')) << line;
        } else if (group == "Ammo" || group == "Weapons") {
            EXPECT_NE(dam.find('d'), std::string::npos) << line;
        } else if (group == "Armour (Misc)") {
            EXPECT_NE(dam.find_first_of("0123456789"), std::string::npos) << line;
        }
        // By cost, then level, within the group.
        EXPECT_TRUE(cost > last_cost || (cost == last_cost && level >= last_level)) << group << ": " << line;
        last_cost = cost;
        last_level = level;
    }
    EXPECT_EQ(rows, listed);
}

TEST_F(SpoilerFiles, TheBriefMonsterListInLevelOrder) {
    EXPECT_EQ(menu("3"), "Successfully created a spoiler file. -more-");
    std::vector<std::string> lines;
    std::istringstream in(shipped->read("user/mon-desc.spo"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Monster Spoilers for Pavrik Version 2.6.0");
    EXPECT_EQ(lines[1], std::string(43, '-'));
    EXPECT_EQ(lines[3], "Name                                     Lev Rar   Spd      Hp  Ac  Visual Info");
    size_t named = 0;
    // Races with an empty name get no line, so they are left out of the expected count.
    for (size_t i = 1; i < monster_races.count; ++i)
        if (*monster_races.name_of(monster_races.records[i])) ++named;
    // Five heading lines come first. This has to be an assertion, since the loop below indexes up
    // to 5 + named.
    ASSERT_EQ(lines.size(), 5 + named + 1) << "a line per race and the closing empty line";
    int last_level = -1;
    bool normal_speed_seen = false;
    for (size_t i = 5; i < 5 + named; ++i) {
        const std::string& line = lines[i];
        // The name fills columns 0 to 39, the level 40 to 43, the rarity 44 to 47 and the speed 48
        // to 53.
        const int level = std::stoi(line.substr(40, 4));
        EXPECT_GE(level, last_level) << line;
        last_level = level;
        const std::string speed = line.substr(48, 6);
        EXPECT_TRUE(speed.find('+') != std::string::npos || speed.find('-') != std::string::npos) << line;
        // The sign check alone would pass on a list without any race of normal speed, so one is
        // looked for by its exact column text.
        if (speed == "    +0") normal_speed_seen = true;
        const std::string title = line.substr(0, 4);
        EXPECT_TRUE(title == "The " || title == "[U] " || title == "[Q] ") << line;
    }
    EXPECT_TRUE(normal_speed_seen) << "speed 110 reads +0";
}

// Every file of the shipped data is written whole; the paragraphs keep to
// the 75 columns, and the full monster list has one for every race with a
// name.
TEST_F(SpoilerFiles, TheShippedDataGivesAllSixFiles) {
    const char* const files[] = {"obj-desc.spo", "artifact.spo", "mon-desc.spo",
                                 "mon-info.spo", "mutation.spo", "rac-pow.spo"};
    // '1' + i gives the menu key, so files must stay in menu order for a failure to name the right
    // one. The directory is not emptied between choices, and the six files gather in it.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(menu(std::string(1, static_cast<char>('1' + i))), "Successfully created a spoiler file. -more-")
            << files[i];
    EXPECT_EQ(user_entries().size(), 6u) << "the six files and nothing beside them";
    // Only the wrapped files are held to 75 columns; the rows of the object list are at least 79
    // wide.
    for (const char* name : {"mon-info.spo", "mutation.spo", "rac-pow.spo"}) {
        std::istringstream in(shipped->read(std::string("user/") + name));
        for (std::string line; std::getline(in, line);) EXPECT_LE(line.size(), 75u) << name << ": " << line;
    }
    std::istringstream in(shipped->read("user/mon-info.spo"));
    size_t paragraphs = 0;
    // Each race's paragraph opens with this mark, so counting the marks counts the races written.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("=== Num:", 0) == 0) ++paragraphs;
    size_t named = 0;
    for (size_t i = 1; i < monster_races.count; ++i)
        if (*monster_races.name_of(monster_races.records[i])) ++named;
    EXPECT_EQ(paragraphs, named);
}

// Whatever step fails, the older file stays byte for byte, no fresh file is
// left, and the message says which kind of failure it was.
TEST_F(SpoilerFiles, AFailedWriteKeepsTheOlderFile) {
    struct Case {
        FileOperation step;
        const char* said;
    };
    // Only a failed create has its own message; a failure at any later step is reported as one of
    // closing.
    const Case cases[] = {
        {FileOperation::create, "Cannot create spoiler file. -more-"},
        {FileOperation::write, "Cannot close spoiler file. -more-"},
        {FileOperation::sync, "Cannot close spoiler file. -more-"},
        {FileOperation::close, "Cannot close spoiler file. -more-"},
        {FileOperation::rename, "Cannot close spoiler file. -more-"},
    };
    for (const Case& c : cases) {
        clean_user_directory();
        shipped->write("user/obj-desc.spo", "older\n");
        restart();
        harness->type("1");
        // Armed only after the older file is in place and switched off before it is read back, so
        // the failure can strike nothing but the spoiler's own write.
        fail_file_operation(c.step, 1);
        run_to_wait(spoiler_menu);
        fail_file_operation(c.step, 0);
        EXPECT_EQ(row(0), c.said) << static_cast<int>(c.step);
        EXPECT_EQ(shipped->read("user/obj-desc.spo"), "older\n");
        // A single entry means that no partly written file lies beside the older one.
        EXPECT_EQ(user_entries().size(), 1u);
    }
    // A name whose path would be cut: nothing is written, not even under the
    // shorter name the cut would leave.
    clean_user_directory();
    shipped->write("user/obj-desc.spo", "older\n");
    // Each "./" stays in the same directory, so the name still means obj-desc.spo and a write that
    // got through would replace the older text. The name alone reaches file_path_size, however
    // short the directory before it is.
    std::string long_name;
    while (long_name.size() < file_path_size) long_name += "./";
    long_name += "obj-desc.spo";
    restart();
    // The writer is called directly because the menu offers only its fixed names. It returns
    // without waiting for a key, hence run_to_end and a message with no "-more-".
    run_to_end([&long_name] { write_spoiler_file(long_name.c_str(), [] { std::fputs("newer\n", spoiler_file); }); });
    EXPECT_EQ(row(0), "Cannot create spoiler file.");
    EXPECT_EQ(shipped->read("user/obj-desc.spo"), "older\n");
    EXPECT_EQ(user_entries().size(), 1u);
    // The user directory a plain file: nothing can be made there.
    fs::remove_all(shipped->path("user"));
    shipped->write("user", "not a directory");
    EXPECT_EQ(menu("1"), "Cannot create spoiler file. -more-");
    fs::remove(shipped->path("user"));
    fs::create_directory(shipped->path("user"));
}

}  // namespace
