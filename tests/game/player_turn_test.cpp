/*
 * Checks what a player's turn does with its energy, the typed keys and the state left by earlier
 * turns, and how single command codes answer. The tests type keys into the harness, run the game's
 * code through act, then read the global player, the grid, the top row and the message log. There
 * are two ways in: turn goes through key reading and the keymaps, while dispatch hands over one
 * code directly. A timed action needs 100 energy beforehand, so tests that take several refill it
 * between calls.
 */
#include "game/player_turn.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "game/play_fixture.h"
#include "level/grid.h"
#include "object/inventory.h"
#include "player/deferred_work.h"
#include "player/player_tables.h"

namespace {


class PlayerTurn : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The digits walk, as the shipped keymaps have them.
        for (char d : std::string("12346789")) {
            // A digit becomes ';' followed by itself, so typing "6" walks east. 5 and 0 get no
            // such action, and '0' stays free to start a count as in "05;6".
            const char action[3] = {';', d, '\0'};
            set_keymap_action(0, static_cast<uint8_t>(d), action);
        }
        player->energy = 100;
        // The flag is a global that outlives a test. If it stayed set, the announcement would
        // enter the log of a test that expects other messages.
        mutation_on_first_turn = false;
    }
    void TearDown() override {
        mutation_on_first_turn = false;
        PlayTest::TearDown();
    }
    // One call of the player's turns with these keys typed.
    void turn(const std::string& keys) {
        harness->type(keys);
        act(run_player_turns);
    }
    // Dispatches one command code with nothing typed.
    void dispatch(int code) {
        player->energy_used = 0;
        player->command_code = static_cast<int16_t>(code);
        act(dispatch_command_key);
    }
};

TEST_F(PlayerTurn, RestingUntilDoneStopsOnceItsGoalIsMet) {
    struct Case {
        int16_t resting;
        int16_t hp;
        int16_t mana;
        int16_t poison;
        bool stops;
    };
    // With 20 as full hit points and 10 as full mana, -1 stops at or above the mana maximum, but
    // -2 stops at exactly 10 and rests on at 12. Poison 3 also keeps -2 resting although both are
    // full.
    const Case cases[] = {
        {-1, 20, 10, 0, true},  {-1, 20, 12, 0, true},   // spell points above their maximum too
        {-1, 19, 10, 0, false}, {-2, 20, 10, 0, true},
        {-2, 20, 12, 0, false}, {-2, 20, 10, 3, false},
    };
    for (const Case& c : cases) {
        player->max_mana = 10;
        player->mana = c.mana;
        player->hp = c.hp;
        player->poison = c.poison;
        player->resting = c.resting;
        player->energy = 100;
        set_option(opt::avoid_abort, true);  // no key is looked for
        if (c.stops) harness->type(",");  // the command read once rest ends
        act(run_player_turns);
        EXPECT_EQ(player->resting == 0, c.stops) << c.resting << " " << c.hp << " " << c.mana << " " << c.poison;
    }
}

TEST_F(PlayerTurn, AKeyPressedWhileRestingCancelsItAndIsNotACommand) {
    player->resting = 50;
    // Through the keymap the '6' would walk to x 100, so x still at 99 shows that the key was
    // spent on cancelling. The ',' comes after a pause, apart from that key, as the command for
    // the turn that is then free.
    harness->type("6").pause(100).type(",");
    act(run_player_turns);
    EXPECT_EQ(player->resting, 0);
    EXPECT_EQ(player->x, 99) << "the key did not walk";
    EXPECT_EQ(last_message(), "Cancelled.");
}

TEST_F(PlayerTurn, AKeyPressedWhileRunningOrRepeatingCancelsItToo) {
    struct Case {
        const char* name;
        void (*start)();
    };
    const Case cases[] = {
        {"a run", [] { player->running = 100, player->run_dir = player->run_old_dir = 6; }},
        {"a repeated tunnel",
         [] {
             at(player->y, player->x + 1).feature = FEAT_GRANITE;
             at(player->y, player->x + 1).info = GRID_MARK;
             player->skill_dig = 40;
             player->command_code = 'T', player->command_dir = 6, player->command_repeat = 98;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        place_player(33, 99);
        player->energy = 100;
        c.start();
        // The '4' points the opposite way to both actions: x would be 98 if the key had walked and
        // 100 if the run had gone on, so 99 rules out both.
        harness->type("4").pause(100).type(",");
        act(run_player_turns);
        EXPECT_EQ(player->running, 0);
        EXPECT_EQ(player->command_repeat, 0);
        EXPECT_EQ(player->x, 99) << "neither the run nor the key moved the player";
        EXPECT_EQ(last_message(), "Cancelled.");
    }
}

TEST_F(PlayerTurn, AParalysedOrKnockedOutPlayerLosesTheTurnWithoutAKey) {
    // The unary plus turns each lambda into a plain function pointer. Without it the two would
    // have different types and the list's element type could not be deduced.
    for (auto setup : {+[] { player->paralysis = 5; }, +[] { player->stun = 100; }}) {
        setup();
        player->energy = 100;
        act(run_player_turns);
        EXPECT_EQ(player->energy, 0);
        player->paralysis = player->stun = 0;
    }
}

TEST_F(PlayerTurn, AnItemInTheOverflowSlotIsDroppedAtTheNextTurn) {
    Item& item = inventory[INVEN_OVERFLOW];
    item = Item{};
    item.kind = 1;
    item.tval = TV_FOOD;
    item.number = 2;
    // The strings are joined at run time because in "\x1b6" the 6 would be read as part of the hex
    // escape. The step then takes the player off the grid where the pile must lie.
    turn(std::string("\x1b") + "6");
    EXPECT_EQ(inventory[INVEN_OVERFLOW].kind, 0);
    const auto log = messages();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "Your pack overflows!");
    EXPECT_EQ(log[1].rfind("You drop ", 0), 0u);
    EXPECT_EQ(log[1].substr(log[1].size() - 5), " (x).");
    EXPECT_NE(at(33, 99).object_head, 0) << "it lies where the player stood";
}

TEST_F(PlayerTurn, ADeferredMutationIsAnnouncedAtTheFirstTurn) {
    mutation_on_first_turn = true;
    turn("6");
    EXPECT_FALSE(mutation_on_first_turn);
    EXPECT_EQ(messages().front(), "You feel different!");
}

TEST_F(PlayerTurn, CommandsThatTakeNoTimeLeaveThePlayerTheTurn) {
    // Escape, an unknown key and a command not built yet, then a step.
    turn(std::string("\x1b") + "]E6");
    // One step from 99 to 100 with the energy at 0: had one of the three keys before it cost a
    // turn, nothing would be left to walk with.
    EXPECT_EQ(player->x, 100);
    EXPECT_EQ(player->energy, 0);
}

TEST_F(PlayerTurn, UnknownCodesAndTheQuietKeysUseNoEnergy) {
    for (int code : std::initializer_list<int>{0, 'Z', 127, 128, 200, -5, 32767}) {
        restart();
        dispatch(code);
        EXPECT_EQ(player->energy_used, 0) << code;
        // The help hint, or a line of error.txt that went to the log.
        const std::string top = row(0);
        EXPECT_TRUE(top == "Type '?' for help." || (count_messages() == 1 && top == last_message()))
            << code << ": " << top;
    }
    for (int code : std::initializer_list<int>{'\r', 27, ' '}) {
        restart();
        dispatch(code);
        EXPECT_EQ(player->energy_used, 0) << code;
        EXPECT_EQ(row(0), "") << code;
        EXPECT_EQ(count_messages(), 0) << code;
    }
}

TEST_F(PlayerTurn, RepeatingAWalkGoesTheSameWay) {
    turn("3");
    EXPECT_EQ(player->y, 34);
    EXPECT_EQ(player->x, 100);
    player->energy = 100;
    turn("n");
    EXPECT_EQ(player->y, 35);
    EXPECT_EQ(player->x, 101);
}

TEST_F(PlayerTurn, ACountWalksThatManyGridsAndAWallEndsItEarly) {
    turn("05;6");
    // The first call walks one grid and this loop the other four, from 99 to 104. The bound of 10
    // ends the loop even if the count never runs out.
    for (int i = 0; i < 10 && player->command_repeat; ++i) {
        player->energy = 100;
        act(run_player_turns);
    }
    EXPECT_EQ(player->x, 104);

    // From 104 two free grids remain before the wall at 107, so the five steps asked for end at
    // 106.
    at(33, 107).feature = FEAT_GRANITE;
    at(33, 107).info = GRID_MARK;
    player->energy = 100;
    // The free bump leaves the turn to a ',' typed only later, since a key
    // pressed while the walk repeats would cancel it.
    harness->type("05;6").pause(5000).type(",");
    act(run_player_turns);
    for (int i = 0; i < 10 && player->command_repeat; ++i) {
        player->energy = 100;
        act(run_player_turns);
    }
    EXPECT_EQ(player->x, 106);
    EXPECT_EQ(last_message(), "There is a wall blocking your way.");
    EXPECT_EQ(player->command_repeat, 0);
}

TEST_F(PlayerTurn, TheWizardAndDebugConfirmationsMarkTheGameOnce) {
    harness->type("y");
    // 0x17 is Ctrl-W. The 'y' answers the question asked while not_scored is 0; the mark then
    // stays when the mode goes off, so the third toggle needs no key.
    dispatch(0x17);
    EXPECT_EQ(player->wizard, 1);
    EXPECT_EQ(player->not_scored, NOT_SCORED_WIZARD);
    EXPECT_EQ(last_message(), "Wizard mode on.");
    dispatch(0x17);
    EXPECT_EQ(player->wizard, 0);
    EXPECT_EQ(last_message(), "Wizard mode off.");
    dispatch(0x17);
    EXPECT_EQ(player->wizard, 1) << "no question once the game is marked";

    player->not_scored = 0;
    harness->type("y");
    bool accepted = false;
    act([&accepted] { accepted = confirm_debug_commands(); });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(player->not_scored, NOT_SCORED_DEBUG);
    act([&accepted] { accepted = confirm_debug_commands(); });
    EXPECT_TRUE(accepted);

    player->not_scored = 0;
    harness->type("n");
    // accepted still holds true from the call before, so the false checked below has to come from
    // this refusal, which leaves the game unmarked.
    act([&accepted] { accepted = confirm_wizard_mode(); });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(player->not_scored, 0);
}

TEST_F(PlayerTurn, AnAntiMagicShellStopsEveryKindOfCasting) {
    struct Case {
        int class_id;
        const char* message;
    };
    player->anti_magic = 1;
    for (const Case& c : {Case{CLASS_MINDCRAFTER, "An anti-magic shell disrupts your psionic powers!"},
                          Case{CLASS_PRIEST, "An anti-magic shell disrupts your prayer!"},
                          Case{CLASS_MAGE, "An anti-magic shell disrupts your magic!"}}) {
        player->class_id = static_cast<uint8_t>(c.class_id);
        dispatch('m');
        EXPECT_EQ(last_message(), c.message);
        EXPECT_EQ(player->energy_used, 0);
    }
}

TEST_F(PlayerTurn, RedrawRepaintsEveryTerminalThatExists) {
    // Pending output is flushed first, so that the rows counted afterwards belong to the redraw of
    // Ctrl-R, 0x12.
    run_to_end([] { terminal_refresh(); });
    const int before = harness->port().rows_copied();
    dispatch(0x12);
    EXPECT_GE(harness->port().rows_copied() - before, 24) << "every row painted again";
}

}  // namespace

namespace {

// With use_command on, 'u' of the standard keys and 'z' of the rogue-like
// ones become the unified use command, which does nothing yet; the other
// key of each pair keeps its device.
TEST_F(PlayerTurn, TheUseCommandOptionTakesOneDeviceKeyPerKeySet) {
    struct Case {
        bool use_command, rogue_like;
        const char* u_answer;
        const char* z_answer;
    };
    const char* const staff = "You have no staff to use.";
    const char* const rod = "You have no rod to zap.";
    const bool kept = option_on(opt::use_command);
    const Case cases[] = {
        {false, false, staff, rod},
        {false, true, staff, rod},
        {true, false, "You have nothing to use.", rod},
        {true, true, staff, "You have nothing to use."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.use_command) + " " + std::to_string(c.rogue_like));
        set_option(opt::use_command, c.use_command);
        set_option(opt::rogue_like_commands, c.rogue_like);
        for (const auto& [code, answer] : {std::pair{'u', c.u_answer}, std::pair{'z', c.z_answer}}) {
            // The log is emptied so that a command that says nothing cannot pass on the message of
            // the one before.
            clear_message_log();
            dispatch(code);
            EXPECT_EQ(last_message(), answer) << code;
        }
        // 'a' belongs to neither pair and serves as the control: its answer stays the same in all
        // four rows.
        dispatch('a');
        EXPECT_EQ(last_message(), "You have no wand to aim.");
    }
    set_option(opt::use_command, kept);
    set_option(opt::rogue_like_commands, false);
}

}  // namespace
