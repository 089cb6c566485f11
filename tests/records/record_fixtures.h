// The record files of tests/fixtures/records, and the kinds the savefile
// record tests add to them.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline std::string record_fixture_text(const char* name) {
    std::ifstream in(std::string(DREMOOR_SOURCE_DIR "/tests/fixtures/records/") + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A plain wearable weapon, beside the fixture's dagger.
inline constexpr const char* long_sword_kind_text = R"(
N:7:Long Sword~
G:|:W
I:23:17:0
W:10:0:130:300
P:0:2d5:0:0:0
)";

// A unique race for the quests, beside the fixture's.
inline constexpr const char* unique_race_text = R"(
N:5:Grimbold the Gaoler
G:p:r
I:110:10d10:20:30:10
W:5:1:0:100
F:UNIQUE|MALE
)";
