// Two rooms joined by a corridor with a closed door: a human warrior in the
// west room with a dagger and some gold; in the east room a sleeping cave orc
// that opens doors, a breeding mite, a cutpurse that steals gold and a kobold
// that flees when hurt. Game turns run through the real game loop, the
// warrior's commands chosen by the test. Everything is given back afterwards.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "monster/monster_fixture.h"
#include "monster/monster_turns.h"
#include "player/player_tables.h"
#include "terminal/option_table.h"

// The races, by index.
enum FightRace : int { CAVE_ORC = 1, KOBOLD, GREY_MITE, CUTPURSE, BARROW_GIANT };

class FightLevelTest : public RaceTableTest {
public:
    // What the warrior does when its turn comes.
    enum class Plan {
        Fight,  // strikes a monster beside it, the first in the direction order, else holds still
        Rest,   // rests until rested or disturbed; fights when a monster is beside it
    };
    static Plan plan;

protected:
    void SetUp() override;
    void TearDown() override;

    // The level and the monsters on it for the seed.
    void set_up_fight(uint32_t seed);

    // A live monster of the race placed at (y, x), awake and hostile.
    static int place_race(int race, int y, int x);

    // Runs up to turns game turns, or until the game stops; after each, the
    // watcher sees the turn's messages. The number of turns run.
    int play(int turns, const std::function<void(const std::vector<std::string>&)>& watch);

    // The state the fight logs record, one line.
    static std::string state_line();

    // The level's top-left corner and the warrior's grid on it.
    static constexpr int top = 26;
    static constexpr int left = 90;
    static const std::vector<std::string> level_rows;

private:
    std::array<uint8_t, option_row_count> saved_options_{};
    std::array<uint8_t, 6> saved_cheats_{};
    uint8_t saved_warning_ = 0;
    const RaceRecord* saved_race_ = nullptr;
    const ClassRecord* saved_class_ = nullptr;
    int32_t saved_turn_ = 0;
    int32_t saved_level_start_ = 0;
    std::array<int16_t, 3> saved_flow_{};
    size_t saved_alloc_count_ = 0;
    std::array<int32_t, 3> saved_pets_{};
};
