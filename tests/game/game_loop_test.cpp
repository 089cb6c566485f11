/*
 * Checks how energy is gained by speed, single game turns on a hand-made level, and whole games
 * played in-process from birth to their end. The turn tests set up globals such as player,
 * game_turn and monster_list, run a turn or a level loop, and read the same globals back. The
 * whole games are driven by queued keys and stop at a quit or at a prompt the script has no key
 * for; '!' in a script calls a hook that reads or changes the state in mid-game. A second game
 * within one test needs TearDown and SetUp called by hand, and goes on from a save when
 * savefile_path is copied before and put back after.
 */
#include "game/game_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "data/field_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "data/temp_lib.h"
#include "game/play_fixture.h"
#include "game/program_entry.h"
#include "game/startup.h"
#include "level/field_pool.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "object/inventory.h"
#include "player/birth.h"
#include "player/player_tables.h"
#include "records/player_name.h"
#include "records/save_state.h"
#include "records/savefile_layout.h"
#include "records/savefile_stream.h"
#include "support/generator_snapshot.h"
#include "support/savefile_games.h"
#include "support/option_snapshot.h"
#include "support/new_game_test.h"
#include "support/shipped_game_data.h"
#include "support/surface_snapshot.h"
#include "terminal/quit.h"
#include "terminal/rng.h"
#include "world/block_cache.h"
#include "world/stores.h"
#include "world/towns.h"
#include "world/wild_blocks.h"

namespace {

TEST(EnergyBySpeed, EachRunOfTheTableGainsItsEnergy) {
    struct Run {
        int first;
        int last;
        int gain;  // -1: speed - 100
    };
    // Each row gives the first and last speed that share a gain. The row marked -1 rises by one
    // per step instead: 110 gives 10 and 136 gives 36, which is also where the flat rows resume at
    // 137.
    const Run runs[] = {
        {0, 69, 1},     {70, 86, 2},    {87, 94, 3},    {95, 99, 4},    {100, 103, 5},  {104, 105, 6},
        {106, 107, 7},  {108, 108, 8},  {109, 109, 9},  {110, 136, -1}, {137, 137, 36}, {138, 139, 37},
        {140, 141, 38}, {142, 143, 39}, {144, 146, 40}, {147, 149, 41}, {150, 152, 42}, {153, 155, 43},
        {156, 159, 44}, {160, 164, 45}, {165, 169, 46}, {170, 174, 47}, {175, 179, 48}, {180, 199, 49},
    };
    int covered = 0;
    for (const Run& run : runs)
        for (int speed = run.first; speed <= run.last; ++speed, ++covered)
            EXPECT_EQ(EnergyBySpeed[static_cast<size_t>(speed)], run.gain < 0 ? speed - 100 : run.gain) << speed;
    // The rows run on from one another from 0 to 199, so a row dropped or shortened by mistake
    // shows up as a count other than 200.
    EXPECT_EQ(covered, 200);
    EXPECT_EQ(EnergyBySpeed[110], 10);
}

// The player's speed can lie outside the table's 0 to 199. Above it the gain is that of 199, which
// is 49, and below it that of 0, which is 1, so no lookup leaves the array.
TEST(EnergyBySpeed, ThePlayerBeyondTheTableGainsItsEnds) {
    EXPECT_EQ(player_energy_gain(200), 49);
    EXPECT_EQ(player_energy_gain(32000), 49);
    EXPECT_EQ(player_energy_gain(-1), 1);
    EXPECT_EQ(player_energy_gain(110), 10);
}

TEST(EnergyBySpeed, AMonsterPastTheTableCountsAsTheLastSpeed) {
    struct Case {
        uint8_t speed;
        bool nightmare;
        int gain;
    };
    // A monster's speed is a byte and can reach 255, past the last index of 199. The nightmare
    // cases fit a speed raised by five: 110 counts as 115 and gains 15, and 196 becomes 201, which
    // has to be held to the last entry, 49.
    for (const Case& c : {Case{210, false, 49}, Case{255, false, 49}, Case{196, true, 49}, Case{110, true, 15},
                          Case{110, false, 10}, Case{0, false, 1}})
        EXPECT_EQ(monster_energy_gain(c.speed, c.nightmare), c.gain) << int{c.speed} << c.nightmare;
}

TEST(FirstGameTurn, TheUndeadRacesStartAtNight) {
    for (int race = 0; race < race_count; ++race) {
        // The loop covers the whole race table, so a race added later is expected to start at turn
        // 1 unless it is named here.
        const bool undead = race == RACE_SKELETON || race == RACE_ZOMBIE || race == RACE_VAMPIRE ||
                            race == RACE_SPECTRE || race == RACE_GHOUL;
        EXPECT_EQ(first_game_turn(race), undead ? 75001 : 1) << race;
    }
}

// Game turns on a hand-made level where the player never gets enough energy
// to act, so that no key is read.
class GameTurn : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        saved_turn = game_turn;
        // By the table, speed 0 gains 1 a turn, so a few turns from 0 leave the player without a
        // move. Tests that need the player to act raise these two fields after this set-up.
        player->speed = 0;
        player->energy = 0;
    }
    void TearDown() override {
        game_turn = saved_turn;
        PlayTest::TearDown();
    }
    int32_t saved_turn = 0;
};

// Starts at -1, which no monster's energy here can be, so a hook that never ran is told apart from
// a reading. The hook reads index 1, where the test's single monster is expected to stand.
int energy_seen_by_the_player = -1;
int note_monster_energy(int) {
    energy_seen_by_the_player = monster_list[1].energy;
    return 0;
}

TEST_F(GameTurn, AMonsterWithThePlayersEnergyWaitsForTheMonsterPass) {
    const int monster = put_monster(10, 10);
    monster_list[monster].speed = 0;  // gains 1 a turn, as the player does
    // Both sides hold 149 and gain 1, which makes a tie at 150. A tie does not let the monster go
    // first, so the hook still sees 150 while the player is choosing; afterwards each has paid 100
    // for its move and holds 50.
    monster_list[monster].energy = 149;
    player->energy = 149;
    // The player acts with 150: '!' notes what the monster holds, ',' uses the turn.
    terminal_windows[0]->user_hook = note_monster_energy;
    harness->type("!,");
    act([] { run_game_turn(); });
    EXPECT_EQ(energy_seen_by_the_player, 150) << "it did not act before the player";
    EXPECT_EQ(player->energy, 50);
    EXPECT_EQ(monster_list[monster].energy, 50) << "it acted in the monster pass of the same turn";
}

TEST_F(GameTurn, MonstersGainEnergyInEightBits) {
    const int monster = put_monster(10, 10);
    // Speed 210 counts as the table's last, with a gain of 49, so 20 becomes 69. That is less than
    // the 100 a move costs, so nothing is taken off again before the check.
    monster_list[monster].speed = 210;
    monster_list[monster].energy = 20;
    act([] { run_game_turn(); });
    EXPECT_EQ(monster_list[monster].energy, 69);
}

TEST_F(GameTurn, TheCounterStopsAtItsLargestValue) {
    // The first turn brings the counter to its largest value and the second must leave it there,
    // as adding one more would overflow a signed integer. The second turn runs just when the first
    // returned true, so goes_on covers both.
    game_turn = std::numeric_limits<int32_t>::max() - 1;
    bool goes_on = false;
    act([&goes_on] { goes_on = run_game_turn() && run_game_turn(); });
    EXPECT_TRUE(goes_on);
    EXPECT_EQ(game_turn, std::numeric_limits<int32_t>::max());
}

TEST_F(GameTurn, AFullFieldListIsCompactedAtTheNextTurn) {
    allocate_field_list(40);
    for (int i = 1; i <= 10; ++i) {
        field_list[i].kind = 1;
        field_list[i].y = 1;
        field_list[i].x = static_cast<int16_t>(i);
    }
    // The list is filled by hand, so its two counters must be set to match: ten live records, and
    // a high-water mark one past the last index used, since the records start at 1.
    field_live_count = 10;
    field_high_water = 11;
    game_turn = 5;
    act([] { run_game_turn(); });
    EXPECT_EQ(messages().front(), "Compacting fields...");
    // The list is shared by the tests, so it is put back to the smaller size that the quest test
    // also leaves behind.
    allocate_field_list(16);
}

TEST_F(GameTurn, TheLevelEndsAtTheFirstFixedPointOnceThePlayerStopsPlaying) {
    player->playing = 0;
    // The counter goes up at the end of a completed turn. With playing at 0 the turn breaks off
    // earlier and returns false, which is also how other tests here stop a level right after it
    // starts.
    const int32_t before = game_turn;
    bool goes_on = true;
    act([&goes_on] { goes_on = run_game_turn(); });
    EXPECT_FALSE(goes_on);
    EXPECT_EQ(game_turn, before) << "an unfinished turn is not counted";
}

TEST_F(GameTurn, AnArrivalStaircaseNeedsConnectedStairsAndNoIronmanOption) {
    struct Case {
        bool came_up;
        bool dungeon_stair;
        int ironman;  // 0 none
        uint8_t feature;
    };
    // The staircase leads back the way the player came: one who came up finds stairs down, one who
    // came down finds stairs up. The last three cases each spoil one condition, and the cell must
    // then stay floor.
    const Case cases[] = {
        {true, true, 0, FEAT_DOWN_STAIRS},
        {false, true, 0, FEAT_UP_STAIRS},
        {true, false, 0, FEAT_FLOOR},
        {false, true, opt::ironman_nightmare, FEAT_FLOOR},
        {true, true, opt::ironman_downward, FEAT_FLOOR},
    };
    for (const Case& c : cases) {
        restart();
        // Set after the restart, so a staircase found here later was built by the start of the
        // level.
        at(33, 99).feature = FEAT_FLOOR;
        set_option(opt::dungeon_stair, c.dungeon_stair);
        set_option(opt::ironman_nightmare, c.ironman == opt::ironman_nightmare);
        set_option(opt::ironman_downward, c.ironman == opt::ironman_downward);
        player->create_down_stair = c.came_up;
        player->create_up_stair = !c.came_up;
        player->playing = 0;  // the level ends right after its start
        act(run_level_loop);
        EXPECT_EQ(at(33, 99).feature, c.feature) << c.came_up << c.dungeon_stair << c.ironman;
        // The two requests hold for one arrival. They must be cleared even where no staircase was
        // built, or the next level would still honour them.
        EXPECT_EQ(player->create_down_stair | player->create_up_stair, 0);
    }
    set_option(opt::ironman_nightmare, false);
    set_option(opt::ironman_downward, false);
}

// The ways out change the depth before the level ends; the race of the quest
// of the level left must be drawable again, not of the depth gone to.
TEST_F(GameTurn, LeavingAQuestLevelFreesItsRaceWhicheverWayTheDepthChanged) {
    struct Case {
        const char* way;
        uint8_t feature;  // under the player
        int recall_timer;
        int energy;  // enough to act before the world's upkeep, or none
        const char* keys;
    };
    // The stairs case has the energy to read its key and leaves by the player's own move. The
    // other two have none, so they leave through the upkeep of turn 10: a recall timer of 1 runs
    // out, and the Pattern exit reads the keys given for it.
    const Case cases[] = {
        {"stairs", FEAT_DOWN_STAIRS, 0, 100, ">"},
        {"recall", FEAT_FLOOR, 1, 0, ""},
        {"Pattern", FEAT_PATTERN_EXIT, 0, 0, "y3\r"},
    };
    // The quest list is global and is replaced whole in each case, so a copy is kept to put back
    // at the end.
    const std::vector<QuestRecord> kept_quests = quest_records;
    set_option(opt::confirm_stairs, false);
    // Room enough that no turn stops to compact the fields and say so.
    allocate_field_list(64);
    for (const Case& c : cases) {
        restart();
        // Two blank records come first and the quest sits at index 2, so a search has to match the
        // level rather than take the first record it meets.
        quest_records.assign(3, QuestRecord{});
        QuestRecord& quest = quest_records[2];
        quest.status = 1;
        quest.type = quest_type_kill_level;
        quest.level = 1;
        quest.race = 2;
        quest.maximum_count = 4;
        races[2].flags[0] = 0;  // not unique, so the mark is the level's alone
        player->depth = 1;
        player->speed = 110;
        player->energy = static_cast<int16_t>(c.energy);
        player->recall_timer = static_cast<int16_t>(c.recall_timer);
        at(player->y, player->x).feature = c.feature;
        game_turn = 9;  // the next turn is a tenth one, which keeps the world
        harness->type(c.keys);
        act(run_level_loop);
        // Checked first, because the case proves its point just when the depth has moved away from
        // the quest's level 1. A search by the new depth would then miss the quest and leave its
        // race marked.
        EXPECT_NE(player->depth, 1) << c.way << ": the level was not left";
        EXPECT_EQ(races[2].flags[0] & MONSTER1_QUESTOR, 0u) << c.way;
    }
    quest_records = kept_quests;
    allocate_field_list(16);
}

// The whole game in-process on a copy of the shipped lib, loaded once.
class GameRun : public NewGameTest {
protected:
    void SetUp() override {
        // Both snapshots come before the base set-up, so they hold what was there before this
        // game, and TearDown restores them after the base has finished. Tests that play several
        // games call the two methods in pairs, which keeps this order.
        saved_generator = GeneratorSnapshot::take();
        saved_surface = SurfaceSnapshot::take();
        NewGameTest::SetUp();
        // The previous character and the wizard request are globals that outlive a game. Clearing
        // them keeps one game from changing the start of the next, which the fixed birth keys
        // depend on.
        previous_character = PreviousCharacterRecord{};
        wizard_requested = false;
    }
    void TearDown() override {
        NewGameTest::TearDown();
        wizard_requested = false;
        leaving_quest = 0;
        saved_generator.restore();
        // A game ends where it stood, often on the surface.
        saved_surface.restore();
    }

    // Birth of a human warrior named Tester, then the keys given; the game
    // must end with a quit.
    RunOutcome play(const std::string& keys) {
        // The birth keys are queued ahead of the test's own, so a script passed in begins at the
        // first thing that asks for a key after birth.
        harness->type("baa0\r\x1bTester\r\x1b", 1);
        harness->type(keys, 1);
        // The same call starts a new character or goes on with a saved one, depending on whether
        // savefile_path names a save. The outcome tells a quit from a script that ran out of keys,
        // and the callers check which it was.
        return harness->run([] { run_game(false); });
    }
    static bool logged(const std::string& text) {
        // Goes through the whole message log by age. The text must equal a message in full; a part
        // of one does not count.
        for (int age = 0; age < count_messages(); ++age)
            if (text == message_text_by_age(age)) return true;
        return false;
    }

    GeneratorSnapshot saved_generator{};
    SurfaceSnapshot saved_surface{};
};

// The terminal's user hook ('!') notes where the cursor stands.
MemoryPort* cursor_port = nullptr;
int cursor_row_seen = -1, cursor_column_seen = -1;
int note_cursor(int) {
    cursor_row_seen = cursor_port->cursor_row();
    cursor_column_seen = cursor_port->cursor_column();
    return 0;
}

TEST_F(GameRun, ANewGameStartsOnTheStartTownsStairsAndCtrlXEndsIt) {
    cursor_port = &harness->port();
    terminal_windows[0]->user_hook = note_cursor;
    // Here \x18 is Ctrl-X, and the '!' before it runs the hook while the player is on the map
    // waiting for a command.
    const RunOutcome outcome = play("!\x18\x1b");
    ASSERT_EQ(outcome.end, RunEnd::Quit);
    // An orderly end leaves the quit text empty; a start that fails puts its reason there.
    EXPECT_EQ(outcome.quit_text, "");
    EXPECT_EQ(player->depth, 0);
    EXPECT_EQ(grid_at(player->y, player->x).feature, FEAT_DOWN_STAIRS);
    // On the surface the level's coordinates are the wilderness coordinates themselves, so the two
    // pairs must agree without any offset.
    EXPECT_EQ(std::make_pair(player->wild_x, player->wild_y), std::make_pair(int32_t{player->x}, int32_t{player->y}));
    EXPECT_NE(player->town_index, 0);
    EXPECT_EQ(player->race_id, RACE_HUMAN);
    EXPECT_EQ(game_turn, 10) << "a human starts at 1 and first acts in its tenth game turn";
    EXPECT_EQ(player->playing, 0);
    EXPECT_NE(inventory[0].kind, 0) << "the kit is carried in the pack";
    EXPECT_EQ(cursor_row_seen, player->y - panel_row_offset) << "the cursor on the player";
    EXPECT_EQ(cursor_column_seen, player->x - panel_col_offset);
    EXPECT_TRUE(lib->exists("save/Tester")) << "^X saves";
}

TEST_F(GameRun, TheNextStartWithTheSameNameGoesOnWhereThePlayerStopped) {
    ASSERT_EQ(play("\x18\x1b").end, RunEnd::Quit);
    // Everything to be compared is copied now, because the TearDown and SetUp below replace the
    // state these globals hold.
    const int y = player->y, x = player->x, depth = player->depth;
    const int32_t turn = game_turn;
    const std::string map_row = row(y - panel_row_offset);
    const std::string path = savefile_path;
    TearDown();
    SetUp();
    // This is what makes the next run a continuation. It has to follow SetUp, which starts without
    // a save to go on from, and no birth keys are queued because none will be asked for.
    std::snprintf(savefile_path, sizeof savefile_path, "%s", path.c_str());
    harness->type("\x18\x1b", 1);
    ASSERT_EQ(harness->run([] { run_game(false); }).end, RunEnd::Quit) << row(0);
    EXPECT_STREQ(player_name, "Tester") << "no birth";
    EXPECT_EQ(std::make_tuple(player->depth, player->y, player->x), std::make_tuple(depth, y, x));
    EXPECT_GE(game_turn, turn);
    EXPECT_EQ(row(y - panel_row_offset), map_row);
    EXPECT_FALSE(logged("Savefile does not exist."));
    // The diary marks the new session between the two session ends.
    const std::string notes = lib->read("save/Tester.txt");
    // A search that finds nothing returns npos, the largest value, so the comparison with start
    // below also fails when the first session end is missing.
    const size_t first_end = notes.find("\nSession end: ");
    const size_t start = notes.find("================================================\nNew session start: ");
    ASSERT_NE(start, std::string::npos) << notes;
    EXPECT_LT(first_end, start) << notes;
    EXPECT_NE(notes.find("\nSession end: ", start), std::string::npos) << notes;
}

// A new game makes its wilderness and towns and stands the character's
// wilderness position on the start town's stairs; the save keeps them, and
// the next start reads them back.
TEST_F(GameRun, ANewGameMakesItsWildernessAndTheSaveKeepsIt) {
    ASSERT_EQ(play("\x13\x18\x1b").end, RunEnd::Quit);
    EXPECT_EQ(player->depth, 0) << "on the surface";
    ASSERT_GT(town_count, 1);
    const int32_t wild_x = player->wild_x, wild_y = player->wild_y;
    // Wilderness positions count grid cells while the map has one entry per block, so dividing by
    // BLOCK_SIZE finds the block the character stands in.
    const WildernessCell& under = wild_map_rows[wild_y / BLOCK_SIZE][wild_x / BLOCK_SIZE];
    ASSERT_NE(under.town, 0) << "the stairs stand in a town";
    EXPECT_EQ(towns[under.town].stores[0].kind, 9) << "the start town's first slot is the way down";
    std::vector<uint8_t> cells;
    for (int y = 0; y < wild_size; ++y)
        for (int x = 0; x < wild_size; ++x) {
            const WildernessCell& cell = wild_map_rows[y][x];
            // The cells are flattened field by field, with the terrain split into low and high
            // byte, so the comparison sees the stored values and not any padding inside the
            // struct.
            cells.insert(cells.end(), {uint8_t(cell.terrain), uint8_t(cell.terrain >> 8), cell.town, cell.flags,
                                       cell.danger, cell.population_level});
        }
    std::vector<std::string> names;
    std::vector<int> kinds;
    const int count = town_count;
    // Index 0 never is a town, so the loop starts at 1 and the town t has its name at t - 1 in the
    // list.
    for (int t = 1; t < town_count; ++t) {
        names.emplace_back(towns[t].name);
        for (int j = 0; j < towns[t].store_count; ++j) kinds.push_back(towns[t].stores[j].kind);
    }
    const std::string path = savefile_path;
    // Nothing of the map is left for the next start to find but the file.
    allocate_towns(town_capacity);
    for (int y = 0; y < wild_map_capacity; ++y) std::fill(wild_map_rows[y], wild_map_rows[y] + wild_map_capacity, WildernessCell{});
    TearDown();
    SetUp();
    std::snprintf(savefile_path, sizeof savefile_path, "%s", path.c_str());
    harness->type("\x18\x1b", 1);
    ASSERT_EQ(harness->run([] { run_game(false); }).end, RunEnd::Quit) << row(0);
    EXPECT_EQ(std::make_pair(player->wild_x, player->wild_y), std::make_pair(wild_x, wild_y));
    // This must hold before the names are compared: with more towns than before, the index t - 1
    // would run past the end of the list.
    ASSERT_EQ(town_count, count);
    std::vector<uint8_t> loaded;
    for (int y = 0; y < wild_size; ++y)
        for (int x = 0; x < wild_size; ++x) {
            const WildernessCell& cell = wild_map_rows[y][x];
            loaded.insert(loaded.end(), {uint8_t(cell.terrain), uint8_t(cell.terrain >> 8), cell.town, cell.flags,
                                         cell.danger, cell.population_level});
        }
    EXPECT_TRUE(loaded == cells) << "the map's cells come back";
    std::vector<int> loaded_kinds;
    for (int t = 1; t < town_count; ++t) {
        EXPECT_EQ(towns[t].name, names[static_cast<size_t>(t - 1)]);
        for (int j = 0; j < towns[t].store_count; ++j) loaded_kinds.push_back(towns[t].stores[j].kind);
    }
    EXPECT_EQ(loaded_kinds, kinds);
}

// The save path is not put back between the two rounds, so the second is a new birth with the same
// keys and not a continuation. Random state left over from the first game would show as another
// position or another map row.
TEST_F(GameRun, TheSameClockGivesTheSameGame) {
    ASSERT_EQ(play("\x18\x1b").end, RunEnd::Quit);
    const int y = player->y;
    const int x = player->x;
    const std::string map_row = row(y - panel_row_offset);
    TearDown();
    SetUp();
    ASSERT_EQ(play("\x18\x1b").end, RunEnd::Quit);
    EXPECT_EQ(player->y, y);
    EXPECT_EQ(player->x, x);
    EXPECT_EQ(row(y - panel_row_offset), map_row);
}

TEST_F(GameRun, AClassPreferenceFileIsReadAtTheStartOfPlay) {
    lib->write("user/Warrior.prf", "Y:center_player\n");
    // The option is switched off beforehand, so the preference file is what turns it on. The lib
    // is shared by the tests of this class, which is why the file is removed afterwards: later
    // warriors would read it too.
    option_byte(opt::center_player) = 0;
    ASSERT_EQ(play("\x18\x1b").end, RunEnd::Quit);
    EXPECT_TRUE(option_on(opt::center_player));
    std::remove(lib->path("user/Warrior.prf").c_str());
    option_byte(opt::center_player) = 0;
}

// The terminal's user hook ('!') stands in for a killing blow.
int kill_player(int) {
    player->is_dead = 1;
    player->leaving = 1;
    player->hp = -3;
    // A running recall and a quest under way are left behind on purpose, together with the death
    // flags and negative hit points. Cheating death has to clear them, and the test looks at each
    // one.
    player->recall_timer = 15;
    player->quest_index = 8;
    leaving_quest = 8;
    return 0;
}

TEST_F(GameRun, DeathInWizardModeCanBeCheatedAndTheGameGoesOnOnTheSurface) {
    wizard_requested = true;
    terminal_windows[0]->user_hook = kill_player;
    // The wizard confirmation before the first level, then death and "n" at
    // "Die? "; the Escapes pass the "-more-" of whatever the monsters do.
    const RunOutcome outcome = play("  y\x1b! n \x1b\x1b\x18\x1b");
    ASSERT_EQ(outcome.end, RunEnd::Quit) << row(0);
    EXPECT_EQ(player->wizard, 1);
    EXPECT_EQ(player->not_scored, NOT_SCORED_WIZARD | NOT_SCORED_CHEATED);
    EXPECT_TRUE(logged("You invoke wizard mode and cheat death."));
    EXPECT_TRUE(logged("A tension leaves the air around you..."));
    EXPECT_EQ(player->hp, player->max_hp);
    EXPECT_EQ(player->mana, player->max_mana);
    EXPECT_STREQ(player->death_cause, "(alive and well)") << "saved at ^X";
    EXPECT_EQ(player->recall_timer, 0);
    EXPECT_EQ(player->quest_index, 0);
    EXPECT_EQ(leaving_quest, 0);
    EXPECT_EQ(player->is_dead, 0);
    EXPECT_EQ(player->depth, 0);
    EXPECT_EQ(std::make_pair(int32_t{player->x}, int32_t{player->y}), std::make_pair(player->wild_x, player->wild_y));
}

// Entrances and gate locks of the towns in the window, as fields.
int town_fields_in_window() {
    int count = 0;
    for (int i = 1; i < field_high_water; ++i) {
        const FieldRecord& field = field_list[i];
        // A record that is free or has a kind outside the table is passed over before its kind is
        // used as an index into field_kinds.
        if (field.kind <= 0 || field.kind >= field_kind_count) continue;
        const uint8_t type = field_kinds[field.kind].type;
        if ((type == FIELD_TYPE_ENTRANCE || type == FIELD_TYPE_DOOR) && in_level_bounds(field.y, field.x)) ++count;
    }
    return count;
}

int32_t recall_depth = 0;
// A timer of 1 runs out at the next upkeep, so the recall fires within the few turns the script
// holds. The depth comes through a global because the hook takes nothing but an int.
int set_off_recall(int) {
    player->recall_timer = 1;
    player->max_depth = static_cast<int16_t>(recall_depth);
    return 0;
}

// Word of recall from the first level lands on the stored wilderness place
// with the towns' fields back; from the surface it leads to the greatest depth.
TEST_F(GameRun, RecallLeadsUpToTheWildernessPlaceAndDownToTheGreatestDepth) {
    // The first game supplies the reference count and position; the games that follow have the
    // same clock and keys and so the same town. EXPECT_EQ is used inside because the ASSERT forms
    // return without a value, which a lambda returning int does not allow.
    const int town_fields = [&] {
        EXPECT_EQ(play("\x18\x1b").end, RunEnd::Quit);
        return town_fields_in_window();
    }();
    ASSERT_GT(town_fields, 0) << "a new game's town has its entrances";
    const int32_t wild_x = player->wild_x, wild_y = player->wild_y;
    struct Case {
        const char* keys;
        int max_depth;
        const char* message;
        int depth;
    };
    // The first script takes the stairs before the hook sets the recall, so it is drawn up to
    // depth 0. The second sets it on the surface and is taken to the greatest depth, 7. The commas
    // spend turns until the timer runs out.
    const Case cases[] = {
        {">\x1b!,,,", 1, "You feel yourself yanked upwards!", 0},
        {"!,,,", 7, "You feel yourself yanked downwards!", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TearDown();
        SetUp();
        recall_depth = c.max_depth;
        terminal_windows[0]->user_hook = set_off_recall;
        ASSERT_EQ(play(std::string(c.keys) + "\x1b\x1bl").end, RunEnd::WaitingForKey) << row(0);
        EXPECT_TRUE(logged(c.message));
        EXPECT_EQ(player->depth, c.depth);
        if (c.depth == 0) {
            // The place must be that of the first game, the start town's stairs, although this
            // game has been below in between.
            EXPECT_EQ(std::make_pair(int32_t{player->x}, int32_t{player->y}), std::make_pair(wild_x, wild_y));
            EXPECT_EQ(town_fields_in_window(), town_fields);
            EXPECT_EQ(grid_at(player->y, player->x).feature, FEAT_DOWN_STAIRS);
        }
    }
}

// A surface game saved, loaded into a wiped state and saved again gives the
// same bytes, with the same window, fields, monsters and town.
TEST_F(GameRun, ASurfaceSaveLoadsAndSavesAgainToTheSameBytes) {
    ASSERT_EQ(play("\x18\x1b").end, RunEnd::Quit);
    ASSERT_EQ(player->depth, 0);
    const SaveClock saved_save_clock = save_clock;
    const ChainSeedSource saved_chain_seed = chain_seed_source;
    // The file contains a time and a seed. Both writes must get the same ones, or the bytes would
    // differ even after a perfect load.
    save_clock = [] { return uint32_t{0x5EED}; };
    chain_seed_source = [] { return uint8_t{0x3C}; };
    ASSERT_TRUE(save_write_stream());
    // A copy is needed, since the second write fills the same stream.
    const std::vector<uint8_t> first = save_stream.bytes;
    const auto state = [] {
        return std::make_tuple(int{wild_block_cache.x_offset}, int{wild_block_cache.y_offset}, int{player->town_index},
                               int{monster_live_count}, int{field_live_count}, int{item_live_count}, int{level_min_x},
                               int{level_max_y});
    };
    // Taken before the wipe, so that agreement after the load shows the values came out of the
    // file and were not simply left in memory.
    const auto before = state();
    wipe_savefile_game();
    open_load_stream(first);
    ASSERT_EQ(read_savefile(), 0);
    EXPECT_EQ(state(), before);
    savefile_save_count = static_cast<uint16_t>(savefile_save_count - 1);  // the write counts one more
    ASSERT_TRUE(save_write_stream());
    EXPECT_TRUE(save_stream.bytes == first) << first.size() << " against " << save_stream.bytes.size();
    save_clock = saved_save_clock;
    chain_seed_source = saved_chain_seed;
}

// A game saved by an earlier build holds no town and an empty window, with
// the character three levels down; recalled up, it makes the wilderness and lands on the new
// start town's stairs.
TEST_F(GameRun, AFileOfAnEarlierBuildGoesUpToANewStartTown) {
    const RunOutcome down = play(">\x1b\x1bl");
    ASSERT_EQ(down.end, RunEnd::WaitingForKey) << down.quit_text << row(0);
    ASSERT_EQ(player->depth, 1);
    player->depth = 3;
    player->max_depth = 3;
    // A count of 1 means no town, as index 0 never is one. The empty window, the zeroed block
    // offsets and the blank map and block cells below go with it, so the bytes written hold no
    // wilderness to come back to.
    town_count = 1;
    player->town_index = 0;
    surface_min_y = surface_max_y = surface_min_x = surface_max_x = 0;
    wild_block_cache.x_offset = wild_block_cache.y_offset = 0;
    for (int y = 0; y < wild_map_capacity; ++y)
        for (int x = 0; x < wild_map_capacity; ++x) wild_map_rows[y][x] = WildernessCell{};
    for (WildernessBlock& block : wild_block_pool)
        for (GridCell* grid_row : block.rows) std::fill(grid_row, grid_row + BLOCK_SIZE, GridCell{});
    ASSERT_TRUE(save_write_stream());
    const std::vector<uint8_t> old_file = save_stream.bytes;
    const std::string path = savefile_path;
    {
        // The next start reads from disk, so the bytes are written over the save of the game just
        // played. The file is closed before that start, which flushes what is still buffered.
        FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(std::fwrite(old_file.data(), 1, old_file.size(), out), old_file.size());
        std::fclose(out);
    }
    TearDown();
    SetUp();
    std::snprintf(savefile_path, sizeof savefile_path, "%s", path.c_str());
    recall_depth = 3;
    terminal_windows[0]->user_hook = set_off_recall;
    harness->type("!,,,\x1b\x1bl", 1);
    const RunOutcome up = harness->run([] { run_game(false); });
    ASSERT_EQ(up.end, RunEnd::WaitingForKey) << up.quit_text << row(0) << row(3) << row(4);
    EXPECT_TRUE(logged("You feel yourself yanked upwards!"));
    EXPECT_EQ(player->depth, 0);
    ASSERT_GT(town_count, 1);
    EXPECT_NE(player->town_index, 0);
    EXPECT_EQ(grid_at(player->y, player->x).feature, FEAT_DOWN_STAIRS);
    EXPECT_EQ(std::make_pair(int32_t{player->x}, int32_t{player->y}), std::make_pair(player->wild_x, player->wild_y));
    EXPECT_GT(town_fields_in_window(), 0);
    int32_t stairs_x = 0, stairs_y = 0;
    // The stairs are worked out from the new town's plan and compared with the wilderness
    // position; with the check above, plan, position and player all meet on one cell.
    town_stairs_position(stairs_x, stairs_y, player->town_index);
    EXPECT_EQ(std::make_pair(stairs_x, stairs_y), std::make_pair(player->wild_x, player->wild_y));
}

struct PanelSeen {
    int row, column;
    std::string screen;
    int y, x;
};
std::vector<PanelSeen> panels_seen;
int note_panel(int) {
    std::string screen;
    // The screen is read row by row as text, so two snapshots can be compared for anything drawn
    // between them. The panel's corner and the player's position are kept beside it, because the
    // panel must stay while the player moves.
    for (int y = 0; y < 24; ++y) screen += cursor_port->row_text(y) + "\n";
    panels_seen.push_back({panel_row_min, panel_col_min, screen, player->y, player->x});
    return 0;
}

// The plain town's panel stands fixed on it and never scrolls, however the
// character walks, and the overview map does nothing there.
TEST_F(GameRun, ThePlainTownsPanelStandsStillAndHasNoOverview) {
    option_byte(opt::vanilla_town) = 1;
    cursor_port = &harness->port();
    terminal_windows[0]->user_hook = note_panel;
    panels_seen.clear();
    // The six '!' take a snapshot at the start, one after each of the four walks and one after
    // 'M'. Escape ends what a walk left open, and the last 'l' waits for a key that is not there,
    // which stops the game.
    ASSERT_EQ(play("!;4;4;4;4;4;4;4;4\x1b!;2;2;2;2;2;2;2;2\x1b!;6;6;6;6;6;6;6;6;6;6;6;6;6;6;6;6\x1b!;8;8;8;8;8;8;8;8;8;8;8;8;8;8;8;8\x1b!M!\x1bl").end, RunEnd::WaitingForKey) << row(0);
    ASSERT_EQ(wild_size, 10);
    // The checks below index up to 5, so the count has to be right first. Each snapshot must then
    // show the same corner: row 80 - 11 - 5 = 64 and column 80 - 33 - 15 = 32.
    ASSERT_EQ(panels_seen.size(), 6u) << panels_seen.back().screen;
    // 22 rows and 66 columns of map on 80 x 24.
    for (const PanelSeen& seen : panels_seen)
        EXPECT_EQ(std::make_pair(seen.row, seen.column), std::make_pair(8 * 10 - 22 / 2 - 5, 8 * 10 - 66 / 2 - 15));
    int moved = 0;
    // Neighbouring snapshots are compared from the start to the fourth walk. Three moves out of
    // four are enough, as one walk may be blocked at once.
    for (size_t k = 1; k < 5; ++k)
        moved += std::make_pair(panels_seen[k].y, panels_seen[k].x) != std::make_pair(panels_seen[k - 1].y, panels_seen[k - 1].x);
    EXPECT_GE(moved, 3) << "the walks went somewhere";
    EXPECT_EQ(panels_seen[5].screen, panels_seen[4].screen) << "'M' shows nothing";
    option_byte(opt::vanilla_town) = 0;
}

TEST_F(GameRun, AMainTerminalNarrowerThanEightyColumnsIsRefused) {
    // One column short of the limit. No keys are queued because the refusal comes before anything
    // is asked, and the width is put back ahead of the checks so that a failure does not leave it
    // narrow.
    terminal_windows[0]->width = 79;
    const RunOutcome outcome = harness->run([] { run_game(false); });
    terminal_windows[0]->width = 80;
    ASSERT_EQ(outcome.end, RunEnd::Quit);
    EXPECT_EQ(outcome.quit_text, "main window is too small");
    EXPECT_EQ(quit_exit_status(outcome.quit_text.c_str()), 1);
}

TEST_F(GameRun, ABrokenWildernessFieldOrVaultFileEndsTheStart) {
    struct Case {
        const char* file;
        bool after_birth;
    };
    for (const Case& c : {Case{"w_info.txt", false}, Case{"t_info.txt", false}, Case{"v_info.txt", true}}) {
        const std::string path = std::string("edit/") + c.file;
        const std::string original = lib->read(path);
        lib->write(path, "N:1:broken\nQ:nonsense\n");
        // Without the stored raw image the vaults have to be parsed from the broken text again.
        std::remove(lib->path("data/v_info.raw").c_str());
        TearDown();
        SetUp();
        const std::string more = "\x1b\x1b\x1b\x1b";  // past the loader's report
        harness->type(more, 1);
        // The wilderness and field files fail before birth, so their runs get no birth keys. The
        // vault file is read later, and its run has to get through birth first.
        const RunOutcome outcome = c.after_birth ? play(more) : harness->run([] { run_game(false); });
        // The lib is shared, so the good text goes back before any check is made.
        lib->write(path, original);
        EXPECT_EQ(outcome.end, RunEnd::Quit) << c.file;
        EXPECT_EQ(outcome.quit_text, std::string("Error in '") + c.file + "' file.");
        EXPECT_EQ(quit_exit_status(outcome.quit_text.c_str()), 1);
        if (c.after_birth) {
            EXPECT_STREQ(player_name, "Tester") << "vaults load only after birth";
        }
    }
}

// The terminal's user hook ('!') puts a staircase under the player and sets
// the options of a case, as a level and a birth would have them.
struct StairCase {
    uint8_t feature;
    // Cases fill these by position: {FEAT_DOWN_STAIRS, true, false, true, false} is a staircase
    // down with connected stairs on, no confirmation, and the downward option set.
    bool dungeon_stair, confirm_stairs, ironman_downward, ironman_nightmare;
};
// The hook takes no case of its own, so a test fills this before it plays and '!' applies it. It
// keeps its value through TearDown and SetUp.
StairCase stair_case{};
int put_stairs_under_player(int) {
    grid_at(player->y, player->x).feature = stair_case.feature;
    // Known, as a staircase the player stands on is, whatever the level's light.
    grid_at(player->y, player->x).info |= GRID_MARK;
    option_byte(opt::dungeon_stair) = stair_case.dungeon_stair;
    option_byte(opt::confirm_stairs) = stair_case.confirm_stairs;
    option_byte(opt::ironman_downward) = stair_case.ironman_downward;
    option_byte(opt::ironman_nightmare) = stair_case.ironman_nightmare;
    return 0;
}

// A game saved below and loaded again knows no town plan: going up copies
// the town blocks again, entrances and gate locks with them.
TEST_F(GameRun, ADungeonSaveLoadedAndLeftUpwardsHasItsTownsEntrances) {
    ASSERT_EQ(play("\x18\x1b").end, RunEnd::Quit);
    // The count from a game that never left the surface is what the town must have again after the
    // trip below.
    const int town_fields = town_fields_in_window();
    ASSERT_GT(town_fields, 0);
    TearDown();
    SetUp();
    stair_case = {FEAT_DOWN_STAIRS, true, false, false, false};
    terminal_windows[0]->user_hook = put_stairs_under_player;
    const RunOutcome down = play("!>\x1b\x18\x1b");
    ASSERT_EQ(down.end, RunEnd::Quit) << row(0);
    ASSERT_EQ(player->depth, 1);
    const std::string path = savefile_path;
    TearDown();
    SetUp();
    std::snprintf(savefile_path, sizeof savefile_path, "%s", path.c_str());
    // The second session starts below, so the hook now puts stairs up under the player; these lead
    // to the surface without relying on the connected staircase of the first arrival.
    stair_case = {FEAT_UP_STAIRS, true, false, false, false};
    terminal_windows[0]->user_hook = put_stairs_under_player;
    harness->type("!<\x1b\x1bl", 1);
    const RunOutcome up = harness->run([] { run_game(false); });
    ASSERT_EQ(up.end, RunEnd::WaitingForKey) << up.quit_text << row(0);
    EXPECT_TRUE(logged("You enter a maze of up staircases."));
    EXPECT_EQ(player->depth, 0);
    EXPECT_EQ(town_fields_in_window(), town_fields);
    EXPECT_EQ(grid_at(player->y, player->x).feature, FEAT_DOWN_STAIRS);
    option_byte(opt::dungeon_stair) = 0;
}

TEST_F(GameRun, StairsLeadToANewLevelWithAConnectedStaircaseUnderThePlayer) {
    struct Case {
        StairCase stairs;
        const char* keys;
        const char* message;
        int depth;
        const char* depth_shown;
        uint8_t arrival;  // the feature under the player on the new level, 0 none of the stairs
    };
    // The character starts on the start town's stairs; "" stands for the
    // town's name in the depth field.
    const Case cases[] = {
        {{FEAT_DOWN_STAIRS, true, false, false, false}, ">", "You enter a maze of down staircases.", 1, "50 ft",
         FEAT_UP_STAIRS},
        {{FEAT_DOWN_STAIRS, false, false, false, false}, ">", "You enter a maze of down staircases.", 1, "50 ft", 0},
        {{FEAT_DOWN_STAIRS, true, false, true, false}, ">", "You enter a maze of down staircases.", 1, "50 ft", 0},
        {{FEAT_DOWN_STAIRS, true, false, false, true}, ">", "You enter a maze of down staircases.", 1, "50 ft", 0},
        // Up the connected staircase, back onto the town's stairs.
        {{FEAT_DOWN_STAIRS, true, false, false, false}, ">\x1b<", "You enter a maze of up staircases.", 0, "",
         FEAT_DOWN_STAIRS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << " dungeon_stair " << c.stairs.dungeon_stair << " downward "
                                        << c.stairs.ironman_downward << " nightmare " << c.stairs.ironman_nightmare);
        // Called on the first pass too, where it undoes the set-up made by the test framework.
        // Each case thus starts from a fresh game, and set-ups and teardowns stay paired.
        TearDown();
        SetUp();
        stair_case = c.stairs;
        terminal_windows[0]->user_hook = put_stairs_under_player;
        // Escape passes what the new level says; the look at the end waits
        // for a key the script does not have.
        const RunOutcome outcome = play(std::string("!") + c.keys + "\x1bl");
        ASSERT_EQ(outcome.end, RunEnd::WaitingForKey) << row(0);
        EXPECT_TRUE(logged(c.message));
        EXPECT_EQ(player->depth, c.depth);
        const std::string shown = *c.depth_shown != '\0' ? c.depth_shown : town_name(player->town_index);
        const std::string bottom = row(23);
        // The depth field ends at the right edge of the bottom row. For "50 ft" the last six
        // characters are compared, the space in front included, so that "150 ft" would not pass.
        EXPECT_EQ(bottom.substr(bottom.size() - shown.size() - 1), " " + shown);
        const uint8_t under = grid_at(player->y, player->x).feature;
        if (c.arrival != 0) {
            EXPECT_EQ(under, c.arrival);
            EXPECT_EQ(row(0), c.arrival == FEAT_UP_STAIRS ? "You are on an up staircase [q,p,o,+,-,<dir>]"
                                                          : "You are on a down staircase [q,p,o,+,-,<dir>]");
        } else {
            EXPECT_NE(under, FEAT_UP_STAIRS);
            EXPECT_NE(under, FEAT_DOWN_STAIRS);
        }
        if (c.depth == 0) {
            EXPECT_EQ(std::make_pair(int32_t{player->x}, int32_t{player->y}), std::make_pair(player->wild_x, player->wild_y));
        }
        EXPECT_EQ(player->create_up_stair | player->create_down_stair, 0);
    }
    for (int row : {opt::ironman_downward, opt::ironman_nightmare, opt::confirm_stairs}) option_byte(row) = 0;
}

TEST_F(GameRun, ConfirmedStairsAskFirstAndNoKeepsTheLevel) {
    // The town's stairs lead down without asking; the way back up asks.
    stair_case = {FEAT_DOWN_STAIRS, true, true, false, false};
    terminal_windows[0]->user_hook = put_stairs_under_player;
    // The script stops at '<', so the game is left waiting at the question itself and row 0 can be
    // read.
    const RunOutcome outcome = play("!>\x1b<");
    ASSERT_EQ(outcome.end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Really leave the level? [y/n]");
    EXPECT_EQ(player->depth, 1);
    const int y = player->y, x = player->x;
    TearDown();
    SetUp();
    terminal_windows[0]->user_hook = put_stairs_under_player;
    // The second game repeats the first up to the question and then answers no. Same clock and
    // keys give the same arrival, so the position from the first round serves as the reference;
    // the closing 'l' shows the staircase is still underfoot.
    ASSERT_EQ(play("!>\x1b<nl").end, RunEnd::WaitingForKey);
    EXPECT_FALSE(logged("You enter a maze of up staircases."));
    EXPECT_EQ(player->depth, 1);
    EXPECT_EQ(std::make_pair(int(player->y), int(player->x)), std::make_pair(y, x)) << "the same level";
    EXPECT_EQ(row(0), "You are on an up staircase [q,p,o,+,-,<dir>]");
    option_byte(opt::confirm_stairs) = 0;
}

}  // namespace
