/*
 * Runs the dungeon commands (tunnelling, doors, stairs, resting, searching, disarming, altering,
 * spiking and chests) against a small prepared level and checks messages, energy, experience,
 * virtues and the changed grid. The fixture swaps in its own table of field kinds and a seeded
 * generator, and puts the originals back afterwards. Most cases prepare the grid east of the
 * player, point the command there and read the player record and message log. Fields get stub
 * handlers that report through file-level variables, so a test sees what skill a command handed
 * over and how it reacts when the field stays or goes.
 */
#include "game/dungeon_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "data/field_kind_file.h"
#include "game/door_commands.h"
#include "game/play_fixture.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "player/deferred_work.h"
#include "player/virtues.h"
#include "terminal/rng.h"

namespace {

// Tests compare these masks whole, so one missing bit fails the check. The wall mask is the door
// mask plus the bit 0x10000000: digging a wall away must request all that a door change requests
// and one update more.
constexpr uint32_t wall_updates = 0x11300000;
constexpr uint32_t door_updates = 0x1300000;

// What the slot-10 handler of a test field was given, and whether it lets
// the field go.
int32_t handed_skill = -1;
// Counts runs of the two recording handlers below; offer_interaction leaves it alone, so asking a
// field what it offers does not count as working on it.
int handler_calls = 0;
// Stands for a field that resists. The data pointer is read as an int32_t skill, and because the
// field stays on its grid the calling command must treat the attempt as unfinished.
void record_and_keep(int16_t*, void* data) {
    ++handler_calls;
    handed_skill = *static_cast<int32_t*>(data);
}
// Stands for a field that gives way. The skill is recorded first, then the field is unlinked
// through the link it was handed; its absence afterwards is how the command learns that the work
// succeeded.
void record_and_delete(int16_t* link, void* data) {
    record_and_keep(link, data);
    field_remove_at_link(link);
}
// The answer offer_interaction gives. SetUp does not reset it, so a test that installs that
// handler must set it first.
int32_t offered = 0;
// The handler answers by overwriting the caller's int32_t, not by a return value.
void offer_interaction(int16_t*, void* data) { *static_cast<int32_t*>(data) = offered; }

// Fixture for commands aimed at the grid next to the player. It replaces global tables and
// generator state, so whatever SetUp saves TearDown has to restore, and a derived fixture that
// overrides either must call this one.
class DungeonCommand : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // Saved before seeding; the other way round, TearDown would hand the seeded state on to
        // later tests.
        saved_random = random_state;
        rng_seed(7);
        random_state.rng_quick_mode = 0;
        saved_kinds = field_kinds;
        saved_kind_count = field_kind_count;
        kinds = {};
        // Kind 1 is the trap and kind 2 a plain door for put_field_east. The lock and jam entries
        // need a door type too, because the spike test looks up the field it made by that type.
        kinds[1].type = FIELD_TYPE_TRAP;
        kinds[1].name = trap_name;
        kinds[2].type = FIELD_TYPE_DOOR;
        kinds[FIELD_KIND_LOCK].type = FIELD_TYPE_DOOR;
        kinds[FIELD_KIND_JAM].type = FIELD_TYPE_DOOR;
        // The global now points into this fixture object, so it must be put back before the object
        // is destroyed.
        field_kinds = kinds.data();
        field_kind_count = static_cast<uint16_t>(kinds.size());
        handed_skill = -1;
        handler_calls = 0;
        // These options start off so that no test meets an unexpected prompt; the stairs test
        // turns confirmation on for itself.
        for (int row : {opt::confirm_stairs, opt::flush_failure, opt::dungeon_stair}) set_option(row, false);
        // Fixes which virtue sits in which slot: virtue_values[0] in the tests below is Diligence.
        player->virtue_ids[0] = VIRTUE_DILIGENCE;
        player->virtue_ids[1] = VIRTUE_NATURE;
        // Experience gained here stays below the second level.
        player->exp_factor = 1000;
        player->level = player->max_level = 1;
        // The player's own light shows the grids next to it.
        for (size_t d = 0; d < direction_order.size(); ++d)
            at(player->y + ordered_row_step[d], player->x + ordered_column_step[d]).info = GRID_PLAYER_LIT | GRID_VIEW;
    }
    void TearDown() override {
        field_kinds = saved_kinds;
        field_kind_count = saved_kind_count;
        random_state = saved_random;
        PlayTest::TearDown();
    }

    // A known field of the kind east of the player with the handler in the slot.
    FieldRecord& put_field_east(int kind, int slot, FieldActionHandler handler) {
        // The record at index 1 is always reused, so a second call replaces the first field
        // instead of adding another. The slot parameter picks the handler's place in actions, not
        // the place in the list.
        FieldRecord& field = field_list[1];
        field = FieldRecord{};
        field.kind = static_cast<int16_t>(kind);
        field.info = FIELD_INFO_VIS | FIELD_INFO_MARK;
        field.y = player->y;
        field.x = static_cast<int16_t>(player->x + 1);
        field.actions[static_cast<size_t>(slot)] = handler;
        beside(6).field_head = 1;
        // One field at index 1 means one live field and a high-water mark of 2, one past the last
        // index in use.
        field_live_count = 1;
        field_high_water = 2;
        return field;
    }

    // The command pointed east, run to its end.
    void east(void (*command)()) {
        // A direction set beforehand saves the command from asking for a key, and clearing the
        // energy makes the later check speak for this command alone.
        player->command_dir = 6;
        player->energy_used = 0;
        act(command);
    }

    RandomState saved_random{};
    FieldKind* saved_kinds = nullptr;
    uint16_t saved_kind_count = 0;
    // Sized so that FIELD_KIND_JAM is the last valid index; a test kind with a higher number needs
    // a larger array.
    std::array<FieldKind, FIELD_KIND_JAM + 1> kinds{};
    // Kind 1 points at this buffer, and the expected disarming messages contain its text, so
    // changing it means changing them too.
    char trap_name[16] = "dart trap";
};

// Each row digs once at one feature. Skill 1700 is enough to finish in a single try wherever
// digging is possible, while the low skills of 10 to 40 leave the feature standing and the command
// repeating. Refusals and finished tunnels both end the repeat, so the message and the resulting
// feature tell them apart.
TEST_F(DungeonCommand, TunnellingRefusesWhatCannotBeDugAndDigsTheRest) {
    struct Case {
        uint8_t feature;
        bool memorised;
        int skill;
        const char* message;
        uint8_t after;
        bool repeats;
    };
    const Case cases[] = {
        {FEAT_CLOSED_DOOR, true, 1700, "You cannot tunnel through doors.", FEAT_CLOSED_DOOR, false},
        {FEAT_FLOOR, true, 1700, "You cannot tunnel through air.", FEAT_FLOOR, false},
        {67, true, 1700, "You cannot tunnel through air.", 67, false},
        {102, true, 1700, "You cannot tunnel through that.", 102, false},
        {60, true, 1700, "This seems to be permanent rock.", 60, false},
        {63, true, 1700, "This seems to be permanent rock.", 63, false},
        {FEAT_GRANITE, false, 1700, "You see nothing there.", FEAT_GRANITE, false},
        {FEAT_GRANITE, true, 1700, "You have finished the tunnel.", FEAT_FLOOR, false},
        {FEAT_GRANITE, true, 40, "You tunnel into the granite wall.", FEAT_GRANITE, true},
        {FEAT_PILLAR, true, 40, "You tunnel into the pillar.", FEAT_PILLAR, true},
        {FEAT_PILLAR, true, 1700, "You have finished the tunnel.", FEAT_FLOOR, false},
        {97, true, 1700, "You have finished the tunnel.", 89, false},
        {98, true, 1700, "You have finished the tunnel.", 135, false},
        {98, true, 40, "You tunnel into the rock face.", 98, true},
        {96, true, 1700, "You have cleared away the trees.", 89, false},
        {100, true, 1700, "You have cleared away the trees.", 89, false},
        {101, true, 1700, "You have cleared away the trees.", 135, false},
        {96, true, 10, "You chop away at the tree.", 96, true},
        {115, true, 1700, "You have cleared away the jungle.", 128, false},
        {115, true, 10, "You chop away at the undergrowth.", 115, true},
        {FEAT_MAGMA, true, 1700, "You have finished the tunnel.", FEAT_FLOOR, false},
        {FEAT_QUARTZ, true, 20, "You tunnel into the quartz vein.", FEAT_QUARTZ, true},
        {FEAT_MAGMA, true, 10, "You tunnel into the magma vein.", FEAT_MAGMA, true},
        {FEAT_QUARTZ_TREASURE, true, 1700, "You have found something!", FEAT_FLOOR, false},
        {FEAT_MAGMA_HIDDEN_TREASURE, true, 1700, "You have found something!", FEAT_FLOOR, false},
        {FEAT_QUARTZ_HIDDEN_TREASURE, true, 1700, "You have found something!", FEAT_FLOOR, false},
        {FEAT_SECRET_DOOR, true, 1700, "You have finished the tunnel.", FEAT_FLOOR, false},
        {FEAT_SECRET_DOOR, true, 30, "You tunnel into the granite wall.", FEAT_SECRET_DOOR, true},
    };
    for (const Case& c : cases) {
        restart();
        beside(6).feature = c.feature;
        // The grid is lit and in view in both cases, so the mark alone decides: unmarked granite
        // answers "You see nothing there." even at skill 1700.
        beside(6).info = GRID_PLAYER_LIT | GRID_VIEW | (c.memorised ? GRID_MARK : 0);
        player->skill_dig = static_cast<int16_t>(c.skill);
        // Cleared so that the wall update bits checked below can only come from this command.
        player->update = 0;
        // With a count of 5 there are turns left over, so a command_repeat of zero means that the
        // command itself called the repetition off.
        player->command_count = 5;
        east(command_tunnel);
        EXPECT_EQ(last_message(), c.message) << int{c.feature} << " " << c.skill;
        EXPECT_EQ(beside(6).feature, c.after) << int{c.feature};
        EXPECT_EQ(player->command_repeat != 0, c.repeats) << int{c.feature} << " " << c.skill;
        if (c.after != c.feature) {
            EXPECT_EQ(player->update & wall_updates, wall_updates);
        }
    }
}

TEST_F(DungeonCommand, TunnellingGranitePaysInDiligenceAndNeedsMoreThanForty) {
    beside(6).feature = FEAT_GRANITE;
    beside(6).info = GRID_MARK;
    player->skill_dig = 40;
    bool repeat = true;
    for (int i = 0; i < 50; ++i) {
        // try_tunnel stands on the left of the && so that it runs in all fifty rounds; with the
        // operands swapped, the first false result would stop further digging. One success
        // anywhere leaves repeat false for good.
        act([&repeat] { repeat = try_tunnel(player->y, player->x + 1) && repeat; });
        restart();
    }
    EXPECT_TRUE(repeat);
    player->skill_dig = 1700;
    act([&repeat] { repeat = try_tunnel(player->y, player->x + 1); });
    EXPECT_FALSE(repeat);
    // The fifty failed tries earned nothing; the single point comes from the finished tunnel.
    EXPECT_EQ(player->virtue_values[0], 1);
    EXPECT_EQ(player->energy_used, 100);
}

// Cleared rubble becomes the ground that occurs most among its eight neighbours. In the third row
// 84 occurs four times and 1 twice, so 84 wins. Feature 56 is not taken as ground: six of them in
// the second row do not outvote the single 86, and with nothing but 56 around the result is 1.
TEST_F(DungeonCommand, RubbleLeavesTheGroundMostOfItsNeighboursShare) {
    struct Case {
        std::array<uint8_t, 8> around;  // in the order of the neighbour scan
        uint8_t after;
    };
    const Case cases[] = {
        {{86, 86, 86, 86, 86, 86, 86, 86}, 86},
        {{85, 86, 56, 56, 56, 56, 56, 56}, 86},
        {{1, 84, 84, 84, 1, 84, 56, 56}, 84},
        {{1, 84, 84, 1, 56, 56, 56, 56}, 1},  // a tie: the first met
        {{56, 56, 56, 56, 56, 56, 56, 56}, 1},
    };
    for (const Case& c : cases) {
        restart();
        // Two columns away, so that the ring of eight neighbours stops at the grid beside the
        // player and does not overwrite the one the player stands on.
        const int y = player->y, x = player->x + 2;
        for (size_t d = 0; d < 8; ++d) at(y + ordered_row_step[d], x + ordered_column_step[d]).feature = c.around[d];
        at(y, x).feature = FEAT_RUBBLE;
        at(y, x).info = GRID_MARK;
        player->skill_dig = 1000;
        bool repeat = true;
        act([&] { repeat = try_tunnel(y, x); });
        EXPECT_FALSE(repeat);
        EXPECT_EQ(at(y, x).feature, c.after);
        // Clearing rubble may also turn up an object, whose message then comes last. In that case
        // the rubble message is the second newest, at age 1; otherwise it is at age 0.
        EXPECT_EQ(message_text_by_age(count_messages() > 1 && last_message() == "You have found something!" ? 1 : 0),
                  std::string("You have removed the rubble."));
    }
}

// The field is first asked what it offers, and on the tunnelling answer its interact handler
// receives the digging skill unchanged, here 321. The granite stays although the grid could be
// dug, because the field takes the attempt in its place, and since the field remains the command
// is to be repeated.
TEST_F(DungeonCommand, ATunnellingFieldTakesTheDiggingSkill) {
    beside(6).feature = FEAT_GRANITE;
    beside(6).info = GRID_MARK;
    FieldRecord& field = put_field_east(2, FIELD_SLOT_INTERACT, record_and_keep);
    field.actions[FIELD_SLOT_INTERACT_KIND] = offer_interaction;
    offered = FIELD_INTERACT_TUNNEL;
    player->skill_dig = 321;
    bool repeat = false;
    act([&repeat] { repeat = try_tunnel(player->y, player->x + 1); });
    EXPECT_TRUE(repeat);
    EXPECT_EQ(handed_skill, 321);
    EXPECT_EQ(beside(6).feature, FEAT_GRANITE);
}

TEST_F(DungeonCommand, DoorsOpenAndCloseAndABrokenOneStaysOpen) {
    beside(6).feature = FEAT_CLOSED_DOOR;
    beside(6).info = GRID_MARK;
    east(command_open);
    EXPECT_EQ(beside(6).feature, FEAT_OPEN_DOOR);
    EXPECT_EQ(player->energy_used, 100);
    EXPECT_EQ(player->update & door_updates, door_updates);
    east(command_close);
    EXPECT_EQ(beside(6).feature, FEAT_CLOSED_DOOR);
    EXPECT_EQ(player->energy_used, 100);
    // Trying to close a broken door uses the turn though nothing changes, unlike a grid with no
    // door at all, which costs no energy.
    beside(6).feature = FEAT_BROKEN_DOOR;
    east(command_close);
    EXPECT_EQ(last_message(), "The door appears to be broken.");
    EXPECT_EQ(beside(6).feature, FEAT_BROKEN_DOOR);
    EXPECT_EQ(player->energy_used, 100);

    beside(6).feature = FEAT_FLOOR;
    east(command_open);
    EXPECT_EQ(last_message(), "You see nothing there to open.");
    east(command_close);
    EXPECT_EQ(last_message(), "You see nothing there to close.");
    EXPECT_EQ(player->energy_used, 0);
}

TEST_F(DungeonCommand, EasyOpenTakesTheOnlyDoorAroundWithoutAsking) {
    set_option(opt::easy_open, true);
    beside(2).feature = FEAT_CLOSED_DOOR;
    beside(2).info = GRID_MARK;
    // With no direction given the command has to find the door itself. The empty top row below
    // shows that it did not ask.
    player->command_dir = 0;
    act(command_open);
    EXPECT_EQ(beside(2).feature, FEAT_OPEN_DOOR);
    EXPECT_EQ(row(0), "");

    beside(2).feature = FEAT_CLOSED_DOOR;
    beside(8).feature = FEAT_CLOSED_DOOR;
    beside(8).info = GRID_MARK;
    player->command_dir = 0;
    // Two doors leave the choice open, so the command asks for a direction after all; Escape
    // cancels it and both doors must stay shut.
    harness->type("\x1b");
    act(command_open);
    EXPECT_EQ(beside(2).feature, FEAT_CLOSED_DOOR);
    EXPECT_EQ(beside(8).feature, FEAT_CLOSED_DOOR);
}

// Blindness and confusion each divide the skill by ten, and they combine: 500 becomes 50 with
// either and 500 / 10 / 10 = 5 with both. While the handler keeps the field the door stays closed
// and the attempt repeats.
TEST_F(DungeonCommand, ALockIsWorkedWithTheDisarmingSkillUntilItGoes) {
    struct Case {
        bool blind, confused;
        int32_t skill;
    };
    const Case cases[] = {{false, false, 500}, {true, false, 50}, {false, true, 50}, {true, true, 5}};
    player->skill_disarm = 500;
    for (const Case& c : cases) {
        beside(6).feature = FEAT_CLOSED_DOOR;
        beside(6).info = GRID_MARK;
        put_field_east(2, FIELD_SLOT_INTERACT, record_and_keep);
        player->blindness = c.blind;
        player->confusion = c.confused;
        bool repeat = false;
        act([&repeat] { repeat = try_open_door(player->y, player->x + 1); });
        EXPECT_TRUE(repeat);
        EXPECT_EQ(handed_skill, c.skill);
        EXPECT_EQ(beside(6).feature, FEAT_CLOSED_DOOR);
        field_wipe_all();
    }
    player->blindness = player->confusion = 0;
    // Now the handler removes the lock: the door opens within the same command, one point of
    // experience is paid, and the two turns left of the count of 3 are dropped.
    put_field_east(2, FIELD_SLOT_INTERACT, record_and_delete);
    player->exp = player->max_exp = 0;
    player->command_count = 3;
    east(command_open);
    EXPECT_EQ(beside(6).feature, FEAT_OPEN_DOOR);
    EXPECT_EQ(player->exp, 1);
    EXPECT_EQ(player->command_repeat, 0);
}

TEST_F(DungeonCommand, StairsLeaveTheLevelWithoutUsingTheTurn) {
    at(player->y, player->x).feature = FEAT_DOWN_STAIRS;
    player->energy_used = 0;
    act(command_stairs_up);
    EXPECT_EQ(last_message(), "I see no up staircase here.");
    EXPECT_EQ(player->leaving, 0);
    act(command_stairs_down);
    EXPECT_EQ(last_message(), "You enter a maze of down staircases.");
    EXPECT_EQ(player->energy_used, 0);
    EXPECT_EQ(player->leaving, 1);
    EXPECT_EQ(player->depth, 2);
    EXPECT_EQ(player->create_up_stair, 1);

    // The first departure set these, so they are cleared to let the checks below see only what the
    // way up does.
    player->leaving = 0;
    player->create_up_stair = 0;
    at(player->y, player->x).feature = FEAT_UP_STAIRS;
    // With confirmation on, "n" must leave both the level and the depth as they were, and "y"
    // takes the player from depth 2 to 1.
    set_option(opt::confirm_stairs, true);
    restart();
    harness->type("n");
    act(command_stairs_up);
    EXPECT_EQ(player->leaving, 0);
    EXPECT_EQ(player->depth, 2);
    restart();
    harness->type("y");
    act(command_stairs_up);
    EXPECT_EQ(player->leaving, 1);
    EXPECT_EQ(player->depth, 1);
    EXPECT_EQ(player->create_down_stair, 1);
}

// Return accepts the offered default, which gives -2; the other rows erase it with a backspace and
// type their own, where * gives -1. Zero, a negative count and Escape do not start a rest, and
// then neither the energy nor the searching stance may change. A rest of 200 turns costs a point
// of Diligence, one of 50 does not.
TEST_F(DungeonCommand, TheRestPromptTakesACountOrAGoal) {
    struct Case {
        const char* typed;
        int16_t resting;
        int diligence;
    };
    const Case cases[] = {
        {"\r", -2, 0}, {"\b*\r", -1, 0}, {"\b50\r", 50, 0}, {"\b0\r", 0, 0},
        {"\b-3\r", 0, 0}, {"\b200\r", 200, -1}, {"\x1b", 0, 0},
    };
    for (const Case& c : cases) {
        restart();
        // The player is hurt so that resting has a purpose; at full health the default answer
        // costs Diligence, as the last case shows.
        player->hp = 5;
        player->virtue_values[0] = 0;
        player->resting = 0;
        player->energy_used = 0;
        player->searching = 1;
        harness->type(c.typed);
        act(command_rest);
        EXPECT_EQ(player->resting, c.resting) << c.typed;
        EXPECT_EQ(player->virtue_values[0], c.diligence) << c.typed;
        EXPECT_EQ(player->energy_used, c.resting ? 100 : 0) << c.typed;
        EXPECT_EQ(player->searching, c.resting ? 0 : 1) << c.typed;
    }
    player->virtue_values[0] = 0;
    // A count given with the command replaces the prompt. It is cut from 20000 to 9999, and the
    // long rest costs Diligence like the typed one.
    player->command_count = 20000;
    act(command_rest);
    EXPECT_EQ(player->resting, 9999);
    EXPECT_EQ(player->virtue_values[0], -1);
    player->hp = player->max_hp;
    player->virtue_values[0] = 0;
    harness->type("\r");
    act(command_rest);
    EXPECT_EQ(player->virtue_values[0], -1) << "nothing to recover";
}

TEST_F(DungeonCommand, SearchingOnceUsesTheTurnAndTheStanceToggles) {
    player->command_count = 5;
    act(command_search);
    EXPECT_EQ(player->energy_used, 100);
    // The first search is the one carried out now, so a count of 5 leaves 4.
    EXPECT_EQ(player->command_repeat, 4);
    player->update = player->redraw = 0;
    act(toggle_search_stance);
    EXPECT_EQ(player->searching, 1);
    // Compared against both bits together, since a plain truth test would pass with only one of
    // them set.
    EXPECT_EQ(player->redraw & (REDRAW_STATE | REDRAW_SPEED), REDRAW_STATE | REDRAW_SPEED);
    act(toggle_search_stance);
    EXPECT_EQ(player->searching, 0);
    EXPECT_TRUE(player->update & UPDATE_BONUS);
}

// Three outcomes: the field goes and the trap is disarmed; it stays at high skill, so the try
// fails and repeats (a count of 3 leaves 2); it stays at skill 0 and the trap goes off.
TEST_F(DungeonCommand, DisarmingATrapFieldByWhatItsHandlerDoes) {
    player->skill_disarm = 3000;
    FieldRecord& trap = put_field_east(1, FIELD_SLOT_INTERACT, record_and_delete);
    // The experience depends on this value: 7 is expected to pay 49, that is 7 times 7.
    trap.data[1] = 7;
    player->exp = player->max_exp = 0;
    east(command_disarm);
    EXPECT_EQ(last_message(), "You have disarmed the dart trap.");
    EXPECT_EQ(player->exp, 49);

    put_field_east(1, FIELD_SLOT_INTERACT, record_and_keep);
    player->command_count = 3;
    east(command_disarm);
    EXPECT_EQ(last_message(), "You failed to disarm the dart trap.") << testing::PrintToString(messages());
    EXPECT_EQ(player->command_repeat, 2);

    put_field_east(1, FIELD_SLOT_INTERACT, record_and_keep);
    player->skill_disarm = 0;
    // Taken beforehand because setting the trap off moves the player onto its grid.
    const int x = player->x;
    east(command_disarm);
    EXPECT_EQ(last_message(), "You set off the dart trap!");
    EXPECT_EQ(player->x, x + 1);
}

// A null message means that the text is not checked. An offer of 1 sends the command to disarming,
// which finds no trap because kind 2 is a door, so the interact handler is not run. An offer of 0
// leaves the choice to the grid: the closed door is tried, the field's handler runs once and keeps
// the field, and the door stays shut.
TEST_F(DungeonCommand, AlterChoosesByTheGridAndAFieldAnswersFirst) {
    struct Case {
        uint8_t feature;
        int field_offers;  // -1: no field
        const char* message;
        uint8_t after;
    };
    player->skill_dig = 1700;
    const Case cases[] = {
        {FEAT_GRANITE, -1, "You have finished the tunnel.", FEAT_FLOOR},
        {FEAT_CLOSED_DOOR, -1, nullptr, FEAT_OPEN_DOOR},
        {FEAT_OPEN_DOOR, -1, nullptr, FEAT_CLOSED_DOOR},
        {FEAT_FLOOR, -1, "You attack the empty air.", FEAT_FLOOR},
        {FEAT_FLOOR, 1, "Error condition:  Trying to disarm a non-existent trap.", FEAT_FLOOR},
        {FEAT_CLOSED_DOOR, 0, nullptr, FEAT_CLOSED_DOOR},
    };
    for (const Case& c : cases) {
        restart();
        field_wipe_all();
        beside(6).feature = c.feature;
        beside(6).info = GRID_MARK;
        handler_calls = 0;
        if (c.field_offers >= 0) {
            offered = c.field_offers;
            FieldRecord& field = put_field_east(2, FIELD_SLOT_INTERACT_KIND, offer_interaction);
            field.actions[FIELD_SLOT_INTERACT] = record_and_keep;
        }
        east(command_alter);
        EXPECT_EQ(player->energy_used, 100) << int{c.feature};
        if (c.message) {
            EXPECT_EQ(last_message(), c.message) << int{c.feature};
        }
        EXPECT_EQ(beside(6).feature, c.after) << int{c.feature};
        if (c.field_offers >= 0) {
            EXPECT_EQ(handler_calls, c.field_offers == 1 ? 0 : 1) << "no slot of no trap";
        }
    }
}

TEST_F(DungeonCommand, ASpikeJamsTheDoorAndIsUsedUp) {
    beside(6).feature = FEAT_CLOSED_DOOR;
    beside(6).info = GRID_MARK;
    east(command_spike);
    EXPECT_EQ(last_message(), "You have no spikes!");
    EXPECT_EQ(player->energy_used, 0);
    inventory[3] = Item{};
    inventory[3].kind = 1;
    inventory[3].tval = TV_SPIKE;
    inventory[3].number = 2;
    east(command_spike);
    const std::vector<std::string> said = messages();
    // Guards the index size() - 2 below, which would wrap round on a shorter log.
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[said.size() - 2], "You jam the door with a spike.");
    // A search from the back limited to position 0 is a test for the beginning of the string; the
    // number and name after it are left open.
    EXPECT_EQ(said.back().rfind("You have ", 0), 0u) << "what is left is reported: " << said.back();
    EXPECT_EQ(inventory[3].number, 1);
    // The link holds a field index and zero stands for none, so this shows that the jam is now a
    // door field on the grid.
    EXPECT_NE(*field_find_type(&beside(6).field_head, FIELD_TYPE_DOOR), 0);
    inventory[3] = Item{};
}

// Adds a chest to the grid east of the player; the tests refer to it by its index in item_list.
class Chest : public DungeonCommand {
protected:
    int put_chest_east(int16_t trap_value, bool known) {
        const int index = put_item(player->y, player->x + 1, TV_CHEST, trap_value);
        if (known) item_list[index].ident |= IDENT_KNOWN;
        return index;
    }
};

// Values outside 1 to 63 must give no traps instead of reading beyond the table. Negative ones do
// occur: disarming a chest turns its value negative, as DisarmingAChest shows.
TEST_F(Chest, TheTrapTableIsReadOnlyForValuesOneToSixtyThree) {
    EXPECT_EQ(chest_trap_bits(0), 0);
    EXPECT_EQ(chest_trap_bits(1), CHEST_POISON_GAS);
    EXPECT_EQ(chest_trap_bits(63), 48);
    EXPECT_EQ(chest_trap_bits(64), 0);
    EXPECT_EQ(chest_trap_bits(-5), 0);
    EXPECT_EQ(chest_trap_bits(32767), 0);
}

// Skill 10 against a chest of value 40 leaves only the minimum chance. At 2 in 100, 10000 tries
// give about 200 successes, and the bounds allow 50 either way. A false result means that the lock
// was picked.
TEST_F(Chest, PickingALockSucceedsAboutTwiceInAHundredAtTheFloor) {
    player->skill_disarm = 10;
    int picked = 0;
    for (int i = 0; i < 10000; ++i) {
        const int chest = put_chest_east(40, true);
        // Each pick sets the chest's explosion off: the player is kept whole.
        player->exp = player->max_exp = 0;
        player->hp = player->max_hp = 1000;
        bool repeat = true;
        act([&repeat, chest] { repeat = try_pick_chest_lock(player->y, player->x + 1, chest); });
        if (!repeat) ++picked;
        // Starting afresh every fortieth round is enough; the chest itself is taken off the grid
        // and wiped by hand each time, so that the next round finds a new one.
        if (i % 40 == 0) restart();
        beside(6).object_head = 0;
        item_list[chest] = Item{};
    }
    EXPECT_GE(picked, 150);
    EXPECT_LE(picked, 250);
}

TEST_F(Chest, AnEmptyChestOpensWithNoRoll) {
    const int chest = put_chest_east(0, false);
    // Copied after the chest is in place, so that the byte comparison covers the opening alone: a
    // single random draw would change the state.
    const RandomState before = random_state;
    bool repeat = true;
    act([&repeat, chest] { repeat = try_pick_chest_lock(player->y, player->x + 1, chest); });
    EXPECT_FALSE(repeat);
    EXPECT_EQ(std::memcmp(&before, &random_state, sizeof before), 0);
    EXPECT_TRUE(item_list[chest].ident & IDENT_KNOWN);
}

// The order follows what the player knows. An unidentified chest shows no traps although its value
// is 3, a known one with value 0 is reported as not trapped, and a known one with 3 is disarmed
// for 3 experience. The value then becomes -3, which keeps its size but no longer counts as a
// trap.
TEST_F(Chest, DisarmingAChest) {
    player->skill_disarm = 1000;
    int chest = put_chest_east(3, false);
    east(command_disarm);
    EXPECT_EQ(last_message(), "I don't see any traps.");
    item_list[chest].ident |= IDENT_KNOWN;
    item_list[chest].pval = 0;
    east(command_disarm);
    EXPECT_EQ(last_message(), "The chest is not trapped.");
    item_list[chest].pval = 3;
    player->exp = player->max_exp = 0;
    east(command_disarm);
    EXPECT_EQ(last_message(), "You have disarmed the chest.");
    EXPECT_EQ(player->exp, 3);
    EXPECT_EQ(item_list[chest].pval, -3);
}

// The explosion has to stay the last row, because the checks after the loop read the health and
// the final message it leaves behind.
TEST_F(Chest, EachTrapBitDoesItsHarm) {
    struct Case {
        int16_t trap_value;
        const char* first;
    };
    const Case cases[] = {
        {2, "A small needle has pricked you!"},
        {1, "A puff of green gas surrounds you!"},
        {19, "A puff of yellow gas surrounds you!"},
        {15, "You are enveloped in a cloud of smoke!"},
        {25, "There is a sudden explosion!"},
    };
    for (const Case& c : cases) {
        restart();
        player->hp = player->max_hp = 100;
        player->poison = player->paralysis = 0;
        const int chest = put_chest_east(c.trap_value, true);
        act([chest] { spring_chest_trap(player->y, player->x + 1, chest); });
        const std::vector<std::string> log = messages();
        ASSERT_FALSE(log.empty()) << c.trap_value;
        // Only the first message is compared, since a trap may say more than one thing; the
        // explosion also tells of the destroyed contents.
        EXPECT_EQ(log.front(), c.first) << c.trap_value;
        beside(6).object_head = 0;
        item_list[chest] = Item{};
    }
    // Together the two bounds ask for damage between 5 and 40 from the starting 100.
    EXPECT_GT(player->hp, 100 - 41);
    EXPECT_LT(player->hp, 100 - 4);
    EXPECT_EQ(last_message(), "Everything inside the chest is destroyed!");
}

}  // namespace
