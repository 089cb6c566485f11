// The spoiler writers over a throw-away lib whose user directory takes the
// files, and the spoiler tests' own small game data (tests/fixtures/spoilers)
// in place of the loaded arrays, which are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/artifact_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/record_file_support.h"
#include "data/temp_lib.h"
#include "object/object_fixture.h"
#include "support/option_snapshot.h"
#include "terminal/screen_fixture.h"

// A file's lines without their line ends.
inline std::vector<std::string> spoiler_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class SpoilerUserTest : public ScreenTest {
protected:
    void SetUp() override {
        own_lib = std::make_unique<TempLib>();
        lib_dir = own_lib->root();
        ScreenTest::SetUp();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        own_lib.reset();
    }

    // The lines of the file the writer wrote under its name, which it must
    // have said it did.
    std::vector<std::string> written(void (*writer)(const char*), const char* name) {
        restart();
        run_to_end([writer, name] { writer(name); });
        EXPECT_EQ(row(0), "Successfully created a spoiler file.");
        return spoiler_lines(own_lib->read(std::string("user/") + name));
    }

    std::unique_ptr<TempLib> own_lib;
};

// The spoiler fixture's kinds and races and the artifact spoiler's
// artifacts, over the object tests' world (options, generator and flavours
// fixed).
class SpoilerLibTest : public SpoilerUserTest {
protected:
    void SetUp() override {
        SpoilerUserTest::SetUp();
        saved_options = OptionSnapshot::take();
        world.set_up();
        world_kinds = item_kinds;
        world_races = monster_races;
        saved_artifacts = artifacts;
        item_kinds = {};
        monster_races = {};
        artifacts = {};
        RecordParse parse =
            parse_record_text(item_kinds, parse_item_kind_text_file, 46, read_fixture("spoilers/k_info.txt"));
        ASSERT_EQ(parse.code, 0) << "kinds, line " << parse.line;
        parse = parse_record_text(monster_races, parse_monster_race_text_file, 13, read_fixture("spoilers/r_info.txt"));
        ASSERT_EQ(parse.code, 0) << "races, line " << parse.line;
        parse = parse_record_text(artifacts, parse_artifact_text_file, 14, read_fixture("artifact_spoiler/a_info.txt"));
        ASSERT_EQ(parse.code, 0) << "artifacts, line " << parse.line;
    }
    void TearDown() override {
        release_records(artifacts);
        artifacts = saved_artifacts;
        release_records(monster_races);
        monster_races = world_races;
        release_records(item_kinds);
        item_kinds = world_kinds;
        world.tear_down();
        saved_options.restore();
        SpoilerUserTest::TearDown();
    }

    template <typename Record>
    static void release_records(InfoArray<Record>& array) {
        array.release();
        info_block_release(array.names);
        info_block_release(array.texts);
    }

    OptionSnapshot saved_options;
    ObjectWorld world;
    InfoArray<ItemKind> world_kinds;
    InfoArray<MonsterRace> world_races;
    InfoArray<ArtifactRecord> saved_artifacts;
};
