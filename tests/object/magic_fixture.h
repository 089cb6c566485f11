// The object world of the magic tests: the fixture kinds, egos and fixed
// artifacts, a floor level with the player at depth 5, and the level state
// that making objects reads, all put back afterwards.
#pragma once

#include <string>
#include <vector>

#include "data/artifact_file.h"
#include "data/ego_item_file.h"
#include "level/field_fixture.h"
#include "level/level_gen.h"
#include "object/object_fixture.h"
#include "terminal/option_table.h"
#include "terminal/string_pool_mark.h"

class MagicTest : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        world.set_up();
        reset_player();
        saved_artifacts = artifacts;
        saved_object_level = object_level;
        saved_rating = level_rating;
        saved_flag = special_artifact_flag;
        saved_peek = cheat_peek;
        saved_xtra = cheat_xtra;
        object_level = 5;
        level_rating = 0;
        special_artifact_flag = 0;
        cheat_peek = cheat_xtra = 0;

        ego_item_kinds = {};
        RecordParse parse = parse_record_text(ego_item_kinds, parse_ego_text_file, 128, read_fixture("objects/e_info.txt"));
        EXPECT_EQ(parse.code, 0) << "egos, line " << parse.line;
        build_item_alloc_tables();
        artifacts = {};
        parse = parse_record_text(artifacts, parse_artifact_text_file, 120, read_fixture("objects/a_info.txt"));
        EXPECT_EQ(parse.code, 0) << "artifacts, line " << parse.line;
    }
    void TearDown() override {
        release_records(ego_item_kinds);
        release_records(artifacts);
        artifacts = saved_artifacts;
        object_level = saved_object_level;
        level_rating = saved_rating;
        special_artifact_flag = saved_flag;
        cheat_peek = saved_peek;
        cheat_xtra = saved_xtra;
        world.tear_down();
        FieldTest::TearDown();
    }

    template <typename Record>
    static void release_records(InfoArray<Record>& array) {
        array.release();
        info_block_release(array.names);
        info_block_release(array.texts);
    }
    // Every fixed artifact but one counts as made already.
    static void only_artifact_left(int index) {
        for (size_t i = 1; i < artifacts.count; ++i) artifacts.records[i].created = static_cast<int>(i) == index ? 0 : 1;
    }
    static std::string name_of(const Item& item) {
        const char* text = interned_string_text(item.name);
        return text == nullptr ? "" : text;
    }

    // Artifact and ego names go into the pool.
    StringPoolMark pool_mark;
    ObjectWorld world;
    InfoArray<ArtifactRecord> saved_artifacts;
    int16_t saved_object_level = 0;
    int16_t saved_rating = 0;
    uint8_t saved_flag = 0;
    uint8_t saved_peek = 0;
    uint8_t saved_xtra = 0;
};
