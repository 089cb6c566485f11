// A character to score and a score file to hold it: the player record, its
// name, the game turn, the birth options, the quests and the notes clock set
// for each test and put back after it, and records built the game's way.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "data/quests.h"
#include "game/game_loop.h"
#include "object/inventory.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "records/notes_file.h"
#include "records/player_name.h"
#include "records/scores.h"
#include "support/option_snapshot.h"
#include "terminal/screen_fixture.h"

// The hour on 27 December 2026, in the local time dates are written in.
inline std::time_t pinned_day_at(int hour) {
    std::tm when{};
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 27;
    when.tm_hour = hour;
    when.tm_isdst = -1;
    return std::mktime(&when);
}
inline std::time_t pinned_score_clock() { return pinned_day_at(12); }

// Who the record is of; the points are max_exp as long as the birth options
// are off, the race is Human and nothing is carried.
struct ScoreCharacter {
    int points = 1500;
    const char* name = "Brak";
    int sex = SEX_MALE;
    int race = RACE_HUMAN;
    int class_id = CLASS_WARRIOR;
    int level = 12, max_level = 15;
    int depth = 5, max_depth = 0;
    int gold = 345;
    int turn = 56789;
    const char* cause = "a cave bear";
};

class ScoreState {
public:
    ScoreState() {
        saved_player_ = *player;
        std::memcpy(saved_name_, player_name, sizeof saved_name_);
        saved_turn_ = game_turn;
        saved_clock_ = notes_clock;
        saved_quests_ = quest_records;
        options_ = OptionSnapshot::take();
        for (int row : birth_rows()) option_byte(row) = 0;
        notes_clock = pinned_score_clock;
        clear_inventory();
    }
    ~ScoreState() {
        close_score_file();
        last_score_rank = -1;
        clear_inventory();
        options_.restore();
        quest_records = saved_quests_;
        notes_clock = saved_clock_;
        game_turn = saved_turn_;
        std::memcpy(player_name, saved_name_, sizeof saved_name_);
        *player = saved_player_;
    }
    ScoreState(const ScoreState&) = delete;
    ScoreState& operator=(const ScoreState&) = delete;

    // The options that change the points.
    static std::vector<int> birth_rows() {
        return {opt::stupid_monsters, opt::preserve_mode,       opt::maximize_mode,  opt::vanilla_town,
                opt::ironman_hard_quests, opt::ironman_small_levels, opt::ironman_drusk, opt::ironman_empty_levels,
                opt::ironman_nightmare, opt::ironman_rooms,       opt::ironman_downward};
    }

    // Makes the character the one in play.
    static void become(const ScoreCharacter& c) {
        std::snprintf(player_name, sizeof player_name, "%s", c.name);
        player->sex = static_cast<uint8_t>(c.sex);
        player->race_id = static_cast<uint8_t>(c.race);
        player->class_id = static_cast<uint8_t>(c.class_id);
        player->level = static_cast<int16_t>(c.level);
        player->max_level = static_cast<int16_t>(c.max_level);
        player->depth = static_cast<int16_t>(c.depth);
        player->max_depth = static_cast<int16_t>(c.max_depth);
        player->exp = player->max_exp = c.points;
        player->gold = c.gold;
        player->town_index = 0;
        player->not_scored = 0;
        player->has_won = 0;
        game_turn = c.turn;
        std::snprintf(player->death_cause, sizeof player->death_cause, "%s", c.cause);
    }
    static ScoreRecord record_of(const ScoreCharacter& c) {
        become(c);
        ScoreRecord record;
        char date[16];
        score_date_text(date, sizeof date);
        build_score_record(record, date, c.cause);
        return record;
    }
    static std::string bytes_of(const ScoreRecord& record) { return std::string(record.bytes.data(), record.bytes.size()); }
    // A file of records whose points fall from first by step, named A, B, C...
    static std::string file_of(int count, int first = 1000, int step = 10) {
        std::string bytes;
        for (int i = 0; i < count; ++i) {
            ScoreCharacter c;
            c.points = first - i * step;
            std::string name(1, static_cast<char>('A' + i % 26));
            name += std::to_string(i);
            c.name = name.c_str();
            bytes += bytes_of(record_of(c));
        }
        return bytes;
    }

private:
    PlayerRecord saved_player_;
    char saved_name_[player_name_size];
    int32_t saved_turn_;
    NotesClock saved_clock_;
    std::vector<QuestRecord> saved_quests_;
    OptionSnapshot options_;
};

// The memory screen over a lib of its own whose apex/ holds the score file.
class ScoreScreenTest : public ScreenTest {
protected:
    ScoreScreenTest() { lib_dir = lib.root(); }
    void SetUp() override {
        ScreenTest::SetUp();
        state = std::make_unique<ScoreState>();
    }
    void TearDown() override {
        state.reset();
        ScreenTest::TearDown();
    }
    void write_scores(const std::string& bytes) { lib.write("apex/scores.raw", bytes); }
    std::string scores() const { return lib.read("apex/scores.raw"); }

    TempLib lib;
    std::unique_ptr<ScoreState> state;
};
