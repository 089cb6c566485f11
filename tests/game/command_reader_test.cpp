/*
 * Feeds scripted keys to read_next_command and checks the command_code and command_count it leaves
 * in the player. Tests that need a finished command use run_to_end; those that look at a prompt
 * use run_to_wait, which stops while the reader still wants a key, so the top row can be read.
 * Cases that share a test call restart() between them, because keys, options and the repeat queue
 * are global state.
 */
#include "game/command_reader.h"

#include <string>

#include "terminal/prompts.h"
#include "terminal/screen_fixture.h"

namespace {

class CommandReader : public ScreenTest {
protected:
    // Types the keys (the second part after a pause, so that a bell's flush
    // spares it) and reads one command.
    void read_command(const char* keys, const char* after_pause = "", int store_mode = 0) {
        harness->type(keys).pause(100).type(after_pause);
        run_to_end([&] { read_next_command(store_mode); });
        // A key left over would mean the reader settled on a command too early.
        EXPECT_EQ(harness->port().keys_left(), 0u);
    }
    void wear_inscribed(int slot, const char* inscription) {
        inventory[slot].kind = 1;
        inventory[slot].inscription = intern_string(inscription);
    }
};

TEST_F(CommandReader, CountPrefixAndPrefixKeys) {
    struct Case {
        const char* keys;
        const char* after_pause;
        int command;
        int count;
        int bells;
    };
    // A 0 opens the count. In the first case 1 and 2 make 12, the backspace leaves 1, and 5 makes
    // 15. No digits at all means 99, and a fifth digit that would give 10000 is held at 9999 with
    // a bell. Enter or space ends the count and asks for the command; escape there drops the
    // count, so k gets 0. A caret turns x (120) into its control code, 24.
    const Case cases[] = {
        {"012\b5j", "", 'j', 15, 0},
        {"0j", "", 'j', 99, 0},
        {"010000", "j", 'j', 9999, 1},
        {"05\r\x1b", "k", 'k', 0, 0},
        {"05 d", "", 'd', 5, 0},
        {"\\\x1b", "", 27, 0, 0},
        {"^x", "", 24, 0, 0},
        {"^\x1b", "", 27, 0, 0},
        {"`", "", 27, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        restart();
        read_command(c.keys, c.after_pause);
        EXPECT_EQ(player->command_code, c.command);
        EXPECT_EQ(player->command_count, c.count);
        EXPECT_EQ(bells(), c.bells);
        EXPECT_EQ(row(0), "");
    }
}

TEST_F(CommandReader, CountIsShownAsItIsTyped) {
    struct Case {
        const char* keys;
        const char* shown;
    };
    const Case cases[] = {
        {"0", "Count:"},
        {"012\b5", "Count: 15"},
        {"010000", "Count: 9999"},
        {"05\r", "Command:"},
        {"^", "Control:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        restart();
        harness->type(c.keys);
        run_to_wait([] { read_next_command(0); });
        EXPECT_EQ(row(0), c.shown);
    }
}

TEST_F(CommandReader, KeymapsActionsAndTheRawPrefix) {
    struct Case {
        bool rogue_like;
        const char* keys;
        int command;
        int count;
    };
    // Keymap set 0 serves the normal keys and set 1 the roguelike ones, so X gives d or w. A
    // backslash skips the keymap, and a key without an action, such as Z, stands for itself.
    const Case cases[] = {
        {false, "X", 'd', 0},
        {true, "X", 'w', 0},
        {false, "\\X", 'X', 0},
        {false, "03X", 'd', 3},
        {false, "07Y", 27, 7},  // the typed count wins over the action's own
        {false, "Z", 'Z', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        restart();
        set_keymap_action(0, 'X', "d");
        set_keymap_action(0, 'Y', "0\x1b");
        set_keymap_action(1, 'X', "w");
        set_option(opt::rogue_like_commands, c.rogue_like);
        read_command(c.keys);
        EXPECT_EQ(player->command_code, c.command);
        EXPECT_EQ(player->command_count, c.count);
    }
    // The option goes back off so that the direction lookups use set 0, where h is mapped. The
    // digit is picked out of the action ";4", a digit key answers for itself, and q yields 0.
    set_option(opt::rogue_like_commands, false);
    set_keymap_action(0, 'h', ";4");
    EXPECT_EQ(keymap_direction_digit('h'), 4);
    EXPECT_EQ(keymap_direction_digit('7'), 7);
    EXPECT_EQ(keymap_direction_digit('q'), 0);
}

TEST_F(CommandReader, QueuedKeyIsTheNextCommand) {
    // No key is typed: the queued value alone supplies the command. Only its low byte reaches
    // command_code, and the queue is emptied so the command runs once.
    player->command_queued = 0x100 | 'R';
    run_to_end([] { read_next_command(0); });
    EXPECT_EQ(player->command_code, 'R');
    EXPECT_EQ(player->command_queued, 0);
}

TEST_F(CommandReader, AlwaysRepeatAndStoreTranslations) {
    // T gets a count of 99 by itself, but a typed 3 wins, and j is not a command that repeats on
    // its own.
    set_option(opt::always_repeat, true);
    read_command("T");
    EXPECT_EQ(player->command_count, 99);
    restart();
    read_command("03T");
    EXPECT_EQ(player->command_count, 3);
    restart();
    read_command("j");
    EXPECT_EQ(player->command_count, 0);
    set_option(opt::always_repeat, false);

    // Store mode turns p and m into g and s into d, and leaves x alone. The last read, outside a
    // store, keeps p as it is.
    const std::pair<const char*, int> store[] = {{"p", 'g'}, {"m", 'g'}, {"s", 'd'}, {"x", 'x'}};
    for (const auto& [key, command] : store) {
        restart();
        read_command(key, "", 1);
        EXPECT_EQ(player->command_code, command) << key;
    }
    restart();
    read_command("p");
    EXPECT_EQ(player->command_code, 'p');
}

TEST_F(CommandReader, CaretInscriptionsOnWornItemsAsk) {
    wear_inscribed(INVEN_BODY, "@w0^*");
    harness->type("j");
    run_to_wait([] { read_next_command(0); });
    EXPECT_EQ(row(0), "Are you sure? [y/n]");

    struct Case {
        const char* inscription;
        const char* keys;
        int command;
    };
    // A caret names the command to ask about, and * after it means any command, even behind other
    // text such as @w0. Answering n or escape turns the command into a space. "^d" lets j through
    // unasked, and a caret with nothing after it asks nothing.
    const Case cases[] = {
        {"@w0^*", "jy", 'j'},
        {"@w0^*", "jn", ' '},
        {"^d", "d\x1b", ' '},
        {"^d", "j", 'j'},
        {"^", "j", 'j'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inscription) + " " + c.keys);
        restart();
        wear_inscribed(INVEN_LEFT, c.inscription);
        read_command(c.keys);
        EXPECT_EQ(player->command_code, c.command);
    }
    // Only worn items count, and a slot whose text is gone asks nothing.
    restart();
    wear_inscribed(3, "^*");
    inventory[INVEN_FEET].kind = 1;
    inventory[INVEN_FEET].inscription = 700;
    read_command("j");
    EXPECT_EQ(player->command_code, 'j');
}

TEST_F(CommandReader, RepeatReplaysTheCommandWithItsAnswers) {
    // The first read takes d, and the prompt's answer 5 is recorded behind it. Then n replays
    // both, so the second prompt returns 5 with no keys left to type. track_repeat_command has to
    // follow the read and come before the prompt, since a new command restarts the record.
    harness->type("d").type("5\r").type("n");
    int first = 0, second = 0, again = 0;
    run_to_end([&] {
        read_next_command(0);
        track_repeat_command();
        first = player->command_code;
        second = prompt_for_quantity(nullptr, 10);
        read_next_command(0);
        track_repeat_command();
        again = player->command_code;
        EXPECT_EQ(prompt_for_quantity(nullptr, 10), 5);
    });
    EXPECT_EQ(first, 'd');
    EXPECT_EQ(second, 5);
    EXPECT_EQ(again, 'd');
}

TEST_F(CommandReader, RepeatQueueHoldsTwentyValues) {
    // Values pushed once the queue is full are dropped, so the oldest ones stay, in order.
    for (int i = 0; i < 25; ++i) push_repeat_key(i);
    EXPECT_EQ(repeat_queue.write_count, repeat_queue_size);
    int32_t value = -1;
    EXPECT_FALSE(pop_repeat_key(&value));  // what the running command records is not read back
    // Rewinding the read position is what makes the recorded values available for replay.
    repeat_queue.read_position = 0;
    for (int i = 0; i < repeat_queue_size; ++i) {
        ASSERT_TRUE(pop_repeat_key(&value));
        EXPECT_EQ(value, i);
    }
    EXPECT_FALSE(pop_repeat_key(&value));

    // Escape, space, return and newline are not commands worth repeating, so the full queue stays
    // as it was.
    for (int code : {27, 32, 13, 10}) {
        player->command_code = static_cast<int16_t>(code);
        track_repeat_command();
        EXPECT_EQ(repeat_queue.write_count, repeat_queue_size) << code;
    }
    // A real command discards the old record and becomes its first value.
    player->command_code = 'q';
    track_repeat_command();
    EXPECT_EQ(repeat_queue.write_count, 1);
    EXPECT_EQ(repeat_queue.values[0], 'q');
}

}  // namespace
