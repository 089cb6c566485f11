// The shipped help files and text tables: every help anchor and menu entry
// the game opens must lead somewhere, and every table the game draws a line
// from must have one to give.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "player/player_tables.h"
#include "terminal/option_table.h"

namespace {

namespace fs = std::filesystem;

const fs::path lib_root = fs::path(DREMOOR_SOURCE_DIR) / "lib";

std::vector<std::string> lines_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The jump targets and menu entries of a help file, read as the viewer reads
// them: "***** <tag>" drops its last character, "***** [k] name" names a file
// from the eleventh character on.
struct HelpMarkup {
    std::set<std::string> tags;
    std::vector<std::string> menu_files;
};

HelpMarkup markup_of(const std::string& name) {
    HelpMarkup markup;
    for (const std::string& line : lines_of(lib_root / "help" / name)) {
        if (line.rfind("***** ", 0) != 0 || line.size() < 8) continue;
        if (line[6] == '<') markup.tags.insert(line.substr(7, line.size() - 8));
        if (line[6] == '[' && std::isalnum(static_cast<unsigned char>(line[7])) && line.size() > 10)
            markup.menu_files.push_back(line.substr(10, 31));
    }
    return markup;
}

TEST(ShippedTexts, EveryFileEndsInANewlineWithShortLines) {
    // Only the directories the game reads text from: data/, save/, user/ and
    // apex/ hold what the game writes itself.
    for (const char* directory : {"edit", "file", "help", "info", "pref"}) {
        if (!fs::exists(lib_root / directory)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(lib_root / directory)) {
            if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (text.empty()) continue;
            // The line reader loses a last line without newline and stops at a
            // line that does not fit its 1024-byte buffer.
            EXPECT_EQ(text.back(), '\n') << entry.path();
            std::istringstream lines(text);
            int number = 0;
            for (std::string line; std::getline(lines, line); ++number)
                EXPECT_LT(line.size(), 1024u) << entry.path() << " line " << number;
        }
    }
}

TEST(ShippedTexts, HelpMenusLeadToFiles) {
    std::vector<std::string> pending = {"help.hlp"};
    std::set<std::string> seen;
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        if (!seen.insert(name).second) continue;
        ASSERT_TRUE(fs::exists(lib_root / "help" / name)) << "the help menus name a missing " << name;
        for (const std::string& file : markup_of(name).menu_files) pending.push_back(file);
    }
    // The files the game opens by name must be reachable or at least present.
    for (const char* name : {"helpinfo.txt", "birth.txt", "charattr.txt", "magic.txt", "option.txt", "gambling.txt",
                             "wizard.txt"})
        EXPECT_TRUE(fs::exists(lib_root / "help" / name)) << name;
}

TEST(ShippedTexts, HelpAnchorsTheGameJumpsTo) {
    const std::set<std::string> birth = markup_of("birth.txt").tags;
    for (const char* tag : {"Female", "Male", "CharDisplay"}) EXPECT_TRUE(birth.count(tag)) << "birth.txt#" << tag;
    EXPECT_TRUE(markup_of("magic.txt").tags.count("MagicRealms"));

    const std::set<std::string> traits = markup_of("charattr.txt").tags;
    for (int race = 0; race < race_count; ++race)
        EXPECT_TRUE(traits.count(race_record(race).name)) << "charattr.txt#" << race_record(race).name;
    for (int id = 0; id < class_count; ++id)
        EXPECT_TRUE(traits.count(class_record(id).name)) << "charattr.txt#" << class_record(id).name;

    const std::set<std::string> options = markup_of("option.txt").tags;
    for (const OptionEntry& row : option_table) {
        if (row.key != nullptr) {
            EXPECT_TRUE(options.count(row.key)) << "option.txt#" << row.key;
        }
    }
}

// Every entry of every table: a count of at least 1 before the next entry,
// then at least that many lines before the next entry or the end.
TEST(ShippedTexts, EveryTableEntryHasLinesToDraw) {
    for (const char* name : {"rumors.txt", "death.txt", "error.txt", "chainswd.txt", "elvish.txt", "silly.txt",
                             "monspeak.txt", "monfear.txt", "monfrien.txt", "mondeath.txt", "crime.txt",
                             "a_cursed.txt", "a_low.txt", "a_med.txt", "a_high.txt", "w_cursed.txt", "w_low.txt",
                             "w_med.txt", "w_high.txt"}) {
        const std::vector<std::string> lines = lines_of(lib_root / "file" / name);
        auto is_header = [&](size_t at) { return lines[at].rfind("N:", 0) == 0; };
        int entries = 0;
        for (size_t at = 0; at < lines.size(); ++at) {
            if (!is_header(at)) continue;
            ++entries;
            const std::string header = lines[at];
            EXPECT_GT(header.size(), 2u) << name << ": an empty header ends every search";
            size_t count_line = at + 1;
            while (count_line < lines.size() && !is_header(count_line) &&
                   !std::isdigit(static_cast<unsigned char>(lines[count_line][0])))
                ++count_line;
            ASSERT_TRUE(count_line < lines.size() && !is_header(count_line)) << name << " " << header << " has no count";
            const int count = std::atoi(lines[count_line].c_str());
            EXPECT_GE(count, 1) << name << " " << header;
            size_t available = 0;
            for (size_t next = count_line + 1; next < lines.size() && !is_header(next); ++next) ++available;
            EXPECT_GE(available, static_cast<size_t>(count)) << name << " " << header << " ends before its count";
            at = count_line;
        }
        EXPECT_GE(entries, 1) << name;
    }
}

}  // namespace
