/*
 * Types scripted keys, with pauses between them, at a simulated terminal and checks what read_key
 * returns: macro actions in place of their patterns, keypad triggers, plain keys and special
 * reading modes. A test first defines macros and queues keys, then reads inside run_to_end and
 * looks at what the port has left. Pauses matter because the reader decides by silence whether a
 * longer pattern is still coming.
 */
#include <string>
#include <vector>

#include "records/save_state.h"
#include "terminal/screen_fixture.h"

namespace {

class KeyReader : public ScreenTest {
protected:
    void define(const char* key_text, const char* action) {
        // Patterns are stored as raw key bytes, so the readable form is decoded first: ^_x48\r
        // becomes 0x1f, x, 4, 8 and a return.
        char pattern[64];
        decode_key_text(pattern, sizeof pattern, key_text);
        ASSERT_EQ(define_macro(pattern, action), 0);
    }
    // Reads n keys and checks that the script was used up by them.
    std::string read_keys(size_t n) {
        std::string keys;
        run_to_end([&] {
            for (size_t i = 0; i < n; ++i) keys += static_cast<char>(read_key());
        });
        EXPECT_EQ(harness->port().keys_left(), 0u);
        return keys;
    }
};

// One scripted step: keys typed after a pause, or a keypad key.
struct Step {
    const char* text;
    uint64_t pause_ms = 0;
    bool keypad_8 = false;
};

struct ReaderCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> macros;  // key text, action
    std::vector<Step> steps;
    std::string delivered;
};

TEST_F(KeyReader, MacrosTriggersAndSpecialCodes) {
    const std::pair<const char*, const char*> keypad_8 = {"^_x48\\r", "8"};
    // Shares 0x1f and x with the keypad 8 trigger and parts from it at the third byte; the
    // unmatched trigger is then dropped up to its return.
    const std::pair<const char*, const char*> keypad_2 = {"^_x50\\r", "2"};
    // With ab and abc both defined, ab has to wait: silence settles it as X, a quick c makes it Y,
    // and a d gives X and then the d itself.
    const ReaderCase cases[] = {
        {"keypad trigger reads as its action", {keypad_8}, {{"", 0, true}, {"j"}}, "8j"},
        {"unmatched trigger is swallowed", {keypad_2}, {{"", 0, true}, {"k"}}, "k"},
        {"trigger with no macros at all", {}, {{"", 0, true}, {"k"}}, "k"},
        {"shorter pattern after silence", {{"ab", "X"}, {"abc", "Y"}}, {{"ab"}, {"z", 1000}}, "Xz"},
        {"longer pattern typed quickly", {{"ab", "X"}, {"abc", "Y"}}, {{"abc"}}, "Y"},
        {"keys behind a pattern follow it", {{"ab", "X"}, {"abc", "Y"}}, {{"abd"}}, "Xd"},
        {"lone first key after silence", {{"ab", "X"}}, {{"a"}, {"z", 1000}}, "az"},
        {"first key and another", {{"ab", "X"}}, {{"az"}}, "az"},
        {"actions are not expanded again", {{"q", "ab"}, {"a", "Z"}}, {{"q"}}, "ab"},
        {"back-quote is Escape, null key dropped", {}, {{"`\x1dm"}}, "\x1bm"},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        for (const auto& [text, action] : c.macros) define(text, action);
        for (const Step& step : c.steps) {
            harness->pause(step.pause_ms);
            if (step.keypad_8) harness->press(PcKey::Keypad8);
            else harness->type(step.text);
        }
        EXPECT_EQ(read_keys(c.delivered.size()), c.delivered);
    }
}

TEST_F(KeyReader, PartialTriggerGivesUpAfterGrowingWaits) {
    define("^_x48\\r", "8");
    harness->type("\x1fx4").pause(5000).type("\rk");
    EXPECT_EQ(read_keys(1), "k");
    // The waits add up to 450 ms, far short of the 5000 ms pause, so the reader gives up on the
    // trigger; the return that arrives late is dropped as well, and k is the first key delivered.
    const std::vector<int> waits = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    EXPECT_EQ(harness->port().delays(), waits);
}

TEST_F(KeyReader, RawReadTakesTheTriggerAsItComes) {
    define("^_x48\\r", "8");
    harness->press(PcKey::Keypad8);
    std::string keys;
    run_to_end([&] {
        for (int i = 0; i < 5; ++i) {
            // Set again before each read. The macro for this trigger stays unused, and its five
            // bytes come out one by one.
            raw_read = true;
            keys += static_cast<char>(read_key());
        }
    });
    EXPECT_EQ(keys, "\x1fx48\r");
}

TEST_F(KeyReader, NoWaitReadReturnsNothingWhenNoKeyIsDue) {
    harness->pause(1000).type("a");
    uint8_t key = 1;
    run_to_end([&] {
        no_wait_read = true;
        key = read_key();
    });
    EXPECT_EQ(key, 0);
    // The request holds for one read.
    EXPECT_FALSE(no_wait_read);
}

TEST_F(KeyReader, BellRingsOnlyWhenAskedButAlwaysFlushes) {
    for (bool ring : {true, false}) {
        SCOPED_TRACE(ring);
        restart();
        set_option(opt::ring_bell, ring);
        // The b is already waiting when the bell rings and is flushed; c comes 100 ms later and
        // survives.
        harness->type("ab").pause(100).type("c");
        std::string keys;
        run_to_end([&] {
            keys += static_cast<char>(read_key());
            ring_alert_bell();
            keys += static_cast<char>(read_key());
        });
        EXPECT_EQ(keys, "ac");  // the typed-ahead b is dropped
        EXPECT_EQ(bells(), ring ? 1 : 0);
    }
}

TEST_F(KeyReader, PendingKeymapTextComesFirst) {
    harness->type("z");
    std::string keys;
    run_to_end([&] {
        // These two characters are used up before the script is read, and the pointer is null
        // again once they are gone.
        pending_keymap_text = "xy";
        for (int i = 0; i < 3; ++i) keys += static_cast<char>(read_key());
    });
    EXPECT_EQ(keys, "xyz");
    EXPECT_EQ(pending_keymap_text, nullptr);
}

TEST_F(KeyReader, ActionTooLongForTheQueueIsLostButMacrosGoOn) {
    std::string huge(300, 'a');
    ASSERT_EQ(define_macro("q", huge.c_str()), 0);
    ASSERT_EQ(define_macro("w", "W"), 0);
    harness->type("q").pause(100).type("wz");
    EXPECT_EQ(read_keys(2), "Wz");
}

TEST_F(KeyReader, SignalStateClearsWithEveryKeyReadTypedAheadOrNot) {
    harness->type("ab");
    for (int key = 0; key < 2; ++key) {
        // Set anew before each read: the first has b typed ahead behind it, the second takes that
        // b.
        save_is_current = 1;
        interrupt_count = 3;
        run_to_end([] { read_key(); });
        EXPECT_EQ(save_is_current, 0) << key;
        EXPECT_EQ(interrupt_count, 0) << key;
    }
    // A read that finds no key leaves them.
    save_is_current = 1;
    interrupt_count = 2;
    run_to_end([] {
        no_wait_read = true;
        read_key();
    });
    EXPECT_EQ(save_is_current, 1);
    EXPECT_EQ(interrupt_count, 2);
    save_is_current = 0;
    interrupt_count = 0;
}

}  // namespace
