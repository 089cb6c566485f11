// The artifact spoiler over a few fixture artifacts: what each entry lists,
// how long lists break, and that writing it leaves the game as it was.
#include "debug/artifact_spoiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "data/artifact_file.h"
#include "debug/spoiler_files.h"
#include "object/object_fixture.h"
#include "support/option_snapshot.h"
#include "terminal/file_io.h"
#include "terminal/screen_fixture.h"
#include "terminal/string_pool_mark.h"

namespace {

// Swaps the global kind and artifact tables for small ones parsed from fixture text, so that the
// expected lines can be written out in full. SetUp keeps the earlier tables aside and TearDown
// puts them back, largely in reverse order. Tests call written_lines() to run the menu entry and
// entry_of() to cut one artifact out of the result.
class ArtifactSpoiler : public ScreenTest {
protected:
    // Set in the constructor, before SetUp runs, so the spoiler is written below the temporary
    // directory, where lib.read() looks for it.
    ArtifactSpoiler() { lib_dir = lib.root(); }

    void SetUp() override {
        // The spoiler goes to user/artifact.spo, so the directory has to be there before the menu
        // entry opens the file.
        std::filesystem::create_directory(lib.path("user"));
        // Taken before anything else sets up and restored last in TearDown, so an option set
        // inside a test does not reach the next one.
        saved_options = OptionSnapshot::take();
        ScreenTest::SetUp();
        world.set_up();
        // The world's kinds come back before it goes.
        world_kinds = item_kinds;
        // Emptied after the copy into world_kinds, so the parser fills a fresh table and leaves
        // the world's records alone.
        item_kinds = {};
        RecordParse parse = parse_record_text(item_kinds, parse_item_kind_text_file, 6,
                                              read_fixture("artifact_spoiler/k_info.txt"));
        EXPECT_EQ(parse.code, 0) << "kinds, line " << parse.line;
        saved_artifacts = artifacts;
        artifacts = {};
        parse = parse_record_text(artifacts, parse_artifact_text_file, 14, read_fixture("artifact_spoiler/a_info.txt"));
        EXPECT_EQ(parse.code, 0) << "artifacts, line " << parse.line;
    }
    void TearDown() override {
        // Disarms the failing close, in case a test stopped between arming it and clearing it.
        fail_file_operation(FileOperation::close, 0);
        // The fixture's records are released while the global still refers to them. Assigning the
        // saved table first would lose them and release the wrong arrays.
        release_records(artifacts);
        artifacts = saved_artifacts;
        release_records(item_kinds);
        item_kinds = world_kinds;
        world.tear_down();
        ScreenTest::TearDown();
        saved_options.restore();
    }

    // A template because kinds and artifacts are different record types in the same kind of array.
    // The name and text blocks are released by calls of their own, next to the array's release().
    template <typename Record>
    static void release_records(InfoArray<Record>& array) {
        array.release();
        info_block_release(array.names);
        info_block_release(array.texts);
    }

    // Writes the file through the menu's entry; its lines.
    std::vector<std::string> written_lines() {
        // Each call starts the screen run again, so a test can write the file more than once. The
        // menu takes "2" for artifacts and then waits at the -more- prompt, which shows that the
        // file has been written and closed.
        restart();
        harness->type("2");
        run_to_wait(spoiler_menu);
        EXPECT_EQ(row(0), "Successfully created a spoiler file. -more-");
        std::vector<std::string> lines;
        std::istringstream in(lib.read("user/artifact.spo"));
        // getline drops the line end, so a blank line of the file becomes an empty string.
        // entry_of() depends on this to find where an entry closes.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The lines of the entry whose name line holds the name, up to and with
    // its closing empty line.
    static std::vector<std::string> entry_of(const std::vector<std::string>& lines, const std::string& name) {
        // A substring search, since the name line also holds the base item and its dice or armour,
        // as in "the Cloak of Many Wards [1,+10]". The first match wins.
        const auto start = std::find_if(lines.begin(), lines.end(),
                                        [&](const std::string& l) { return l.find(name) != std::string::npos; });
        // A name that is not in the file gives an empty list, which then fails the caller's
        // comparison or size check.
        if (start == lines.end()) return {};
        const auto end = std::find(start, lines.end(), "");
        // The end is one past the empty line, so that line belongs to the result. If there is
        // none, the entry runs to the end of the file, and adding 1 would step outside the vector.
        return {start, end == lines.end() ? end : end + 1};
    }

    TempLib lib;
    OptionSnapshot saved_options;
    ObjectWorld world;
    InfoArray<ItemKind> world_kinds;
    InfoArray<ArtifactRecord> saved_artifacts;
    StringPoolMark pool_mark;
};

TEST_F(ArtifactSpoiler, EachGroupListsItsArtifactsWithTheirPowers) {
    const std::vector<std::string> lines = written_lines();
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Artifact Spoilers for Pavrik Version 2.6.0");
    // The title has 42 characters and its underline is just as long.
    EXPECT_EQ(lines[1], std::string(42, '-'));
    const std::vector<std::string> opening(lines.begin() + 2, lines.begin() + 7);
    EXPECT_EQ(opening, (std::vector<std::string>{"", "", "Edged Weapons", "-------------", ""}));

    // Without an activation the misc line and an empty line end the entry.
    EXPECT_EQ(entry_of(lines, "of Quickness"), (std::vector<std::string>{
                                                    "the Long Sword of Quickness (2d5) (+3,+4)",
                                                    "    +2 to STR, DEX, Stealth",
                                                    "    Level 10, Rarity 5, 13.0 lbs, 2000 Gold",
                                                    "",
                                                }));
    // A pval of 0 gives no pval line whatever the stat flags; the list of
    // resistances breaks after ", " and goes on six blanks in.
    EXPECT_EQ(entry_of(lines, "of Many Wards"),
              (std::vector<std::string>{
                  "the Cloak of Many Wards [1,+10]",
                  "    Resist Acid, Lightning, Fire, Cold, Poison, Fear, Light, Dark, ",
                  "      Blindness, Confusion, Sound, Shards, Nether, Nexus, Chaos, ",
                  "      Disenchantment",
                  "    Activates for teleport (range 50) every 50+d50 turns",
                  "    Level 30, Rarity 20, 1.0 lbs, 9000 Gold",
                  "",
              }));
    // Brands and misc break at "; ", which is dropped, four blanks in.
    EXPECT_EQ(entry_of(lines, "of Storms"),
              (std::vector<std::string>{
                  "the Long Sword of Storms (2d5) (+10,+10)",
                  "    -1 to STR",
                  "    Slay Evil, Orc",
                  "    Acid Brand; Lightning Brand; Flame Tongue; Frost Brand; Poisoned",
                  "    Mark of Chaos; Vampiric; Very sharp",
                  "    Reflection; Free Action; Hold Life; Fiery Aura; Electric Aura",
                  "    See Invisible; ESP; Regeneration",
                  "    Level 40, Rarity 30, 13.0 lbs, 20000 Gold",
                  "",
              }));
    // The lantern's own light, all six sustains, and the power it gained.
    const std::vector<std::string> lantern = entry_of(lines, "of the Lost Miner");
    // Keeps size() - 3 below from wrapping round on a short entry.
    ASSERT_GE(lantern.size(), 4u);
    EXPECT_NE(std::find(lantern.begin(), lantern.end(), "    Sustain All stats"), lantern.end());
    // Counting back from the end come the empty line, the level line and then this one. Only a
    // part of it is matched, so another power on the same line does not matter.
    EXPECT_NE(lantern[lantern.size() - 3].find("Permanent Light(3)"), std::string::npos);

    // Digging tools have no group.
    for (const std::string& line : lines) EXPECT_EQ(line.find("Rockbiter"), std::string::npos) << line;
}

TEST_F(ArtifactSpoiler, CursesAreNamedByTheirWeight) {
    const std::vector<std::string> lines = written_lines();
    struct Case {
        const char* name;
        const char* misc;
    };
    // One artifact for each weight of curse. The last shows that a permanent curse is listed
    // together with the ancient one and not in its place.
    const Case cases[] = {
        {"of Stumbling", "    Cursed"},
        {"of Dragging", "    Heavily Cursed"},
        {"of the Old Oath", "    Ancient Curse; Permanently Cursed"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> entry = entry_of(lines, c.name);
        // Name, curse, level line and closing blank line. A fifth line would mean that some other
        // power was listed too.
        ASSERT_EQ(entry.size(), 4u) << c.name;
        EXPECT_EQ(entry[1], c.misc) << c.name;
    }
}

TEST_F(ArtifactSpoiler, UnderIronmanDruskTheMaskedPowersAreMissing) {
    // Has to be set before the file is written. Compare the entries with the same artifacts in the
    // first test.
    set_option(opt::ironman_drusk, true);
    const std::vector<std::string> lines = written_lines();
    // The brand line, the chaos and vampiric line, reflection and the auras are gone, while the
    // slays and the pval line stay. What is left of the misc list now fits on one line.
    EXPECT_EQ(entry_of(lines, "of Storms"), (std::vector<std::string>{
                                                 "the Long Sword of Storms (2d5) (+10,+10)",
                                                 "    -1 to STR",
                                                 "    Slay Evil, Orc",
                                                 "    Free Action; Hold Life; See Invisible; ESP; Regeneration",
                                                 "    Level 40, Rarity 30, 13.0 lbs, 20000 Gold",
                                                 "",
                                             }));
    const std::vector<std::string> wards = entry_of(lines, "of Many Wards");
    ASSERT_GE(wards.size(), 2u);
    // Of the sixteen resistances listed without the option, five remain.
    EXPECT_EQ(wards[1], "    Resist Acid, Lightning, Fire, Cold, Blindness");
}

// Making the objects marks the artifacts made and draws for the power one of
// them gains; whether the file is written or not, both come back.
TEST_F(ArtifactSpoiler, WritingLeavesTheArtifactsAndTheGeneratorAsTheyWere) {
    for (const bool written : {true, false}) {
        // One artifact is marked made and the others not, so both values have to survive. Clearing
        // every mark afterwards would fail as surely as leaving them set.
        for (size_t i = 0; i < artifacts.count; ++i) artifacts.records[i].created = i == 3 ? 1 : 0;
        seed_generator_afresh(4321);
        std::vector<uint8_t> made;
        for (size_t i = 0; i < artifacts.count; ++i) made.push_back(artifacts.records[i].created);
        // The next twenty draws are taken from a copy of the state and the state is put back. If
        // writing used the generator without restoring it, the draws made afterwards would differ
        // from these.
        const RandomState before = random_state;
        std::array<int32_t, 20> expected{};
        for (int32_t& draw : expected) draw = rng_below(1000000);
        random_state = before;
        const int16_t pool_before = pool_count;

        restart();
        harness->type("2");
        // A failing close comes after every object has been made.
        if (!written) fail_file_operation(FileOperation::close, 1);
        run_to_wait(spoiler_menu);
        fail_file_operation(FileOperation::close, 0);
        EXPECT_EQ(row(0), written ? "Successfully created a spoiler file. -more-" : "Cannot close spoiler file. -more-");
        // A failed close also has to leave no file behind.
        EXPECT_EQ(lib.exists("user/artifact.spo"), written);

        for (size_t i = 0; i < artifacts.count; ++i)
            EXPECT_EQ(artifacts.records[i].created, made[i]) << "artifact " << i << (written ? "" : ", not written");
        std::array<int32_t, 20> drawn{};
        for (int32_t& draw : drawn) draw = rng_below(1000000);
        EXPECT_EQ(drawn, expected) << (written ? "written" : "not written");
        EXPECT_EQ(pool_count, pool_before) << "the names' slots are given back";
        // Otherwise the file of the first pass would still be there when the second checks that
        // none was written. Removing a file that does not exist is no error.
        std::filesystem::remove(lib.path("user/artifact.spo"));
    }
}

TEST(SpoilerList, AnEmptyListPrintsNothing) {
    char* text = nullptr;
    size_t length = 0;
    // Points the global stream at a memory buffer, so the list writer can be tested without the
    // menu or a file.
    spoiler_file = open_memstream(&text, &length);
    write_spoiler_list("Slay", {}, ',');
    // Closing flushes the stream and settles text and length, so it comes before the check. The
    // buffer then belongs to the caller and is freed below.
    std::fclose(spoiler_file);
    spoiler_file = nullptr;
    EXPECT_EQ(length, 0u);
    std::free(text);
}

}  // namespace
