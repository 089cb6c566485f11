// The preference menus on the memory port over the shipped data: what they
// change, what their dumps write, and that a dump reads back as it was.
#include "game/pref_menus.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/pref_file.h"
#include "data/terrain_file.h"
#include "object/object_kinds.h"
#include "platform/ibm_display.h"
#include "records/player_name.h"
#include "support/option_snapshot.h"
#include "support/shipped_game_data.h"
#include "terminal/file_io.h"
#include "terminal/key_input.h"
#include "terminal/keymaps.h"

namespace {

namespace fs = std::filesystem;

// Drives the preference commands with scripted keys, then checks the message row, the tables in
// memory and the files under the user directory. A test usually calls run_menu, which builds a new
// screen, queues the keys and runs the command until it wants another one. The macro, keymap,
// glyph and colour tables are globals that outlive the screen, so later calls in a test build on
// what earlier ones changed. SetUp therefore saves the colours, the action buffer and the savefile
// name, and TearDown puts them back and empties the user directory.
class PrefMenus : public ShippedDataSuite {
protected:
    void SetUp() override {
        lib_dir = shipped->root();
        // The globals are copied before the base SetUp runs, so the copies hold the state from
        // before this test.
        saved_colours = colour_table;
        std::memcpy(saved_base_name, savefile_base_name, sizeof saved_base_name);
        // Seven bytes take in the terminating zero. The menus offer this name by default, which is
        // why a bare Return in the tests writes Tester.prf.
        std::memcpy(savefile_base_name, "Tester", 7);
        saved_action = action_buffer;
        ShippedDataSuite::SetUp();
        clean_user_directory();
    }
    void TearDown() override {
        ShippedDataSuite::TearDown();
        // The glyph tables have no saved copy here. They go back to their defaults instead, while
        // the colours come back from the copy.
        reset_visuals();
        colour_table = saved_colours;
        action_buffer = saved_action;
        std::memcpy(savefile_base_name, saved_base_name, sizeof saved_base_name);
        // A count of 0 disarms the failure. It is done for every operation because a test that
        // stops early could leave one armed for the next test.
        for (FileOperation operation : {FileOperation::create, FileOperation::write, FileOperation::sync,
                                        FileOperation::close, FileOperation::rename})
            fail_file_operation(operation, 0);
        clean_user_directory();
    }

    static std::string user_path(const std::string& name) { return shipped->path("user/" + name); }
    static std::string user_file(const std::string& name) { return shipped->read("user/" + name); }
    static std::vector<std::string> user_entries() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(shipped->path("user")))
            names.push_back(entry.path().filename().string());
        return names;
    }
    static void clean_user_directory() {
        for (const auto& entry : fs::directory_iterator(shipped->path("user"))) fs::remove_all(entry.path());
    }

    // The command over the keys, stopped where it waits for one more key;
    // the message row then. A '|' is a second of silence, so that a trigger
    // read ends and the flush after a key read keeps the keys that follow.
    std::string run_menu(void (*command)(), const std::string& keys) {
        fresh_screen();
        type_in_steps(keys);
        run_to_wait(command);
        return row(0);
    }
    // A new screen and key state; the macros and keymaps stay.
    void fresh_screen() {
        // The old harness is destroyed before the new one is built. Assigning straight away would
        // construct the second while the first still existed.
        harness.reset();
        reset_key_and_message_state();
        harness = std::make_unique<GameHarness>(lib_dir);
    }
    void type_in_steps(const std::string& keys) {
        // For "4|\x01z|C\r" this types "4", pauses, types the two trigger keys, pauses, and leaves
        // "C\r" for the line after the loop. Keys without a bar skip the loop and are typed in one
        // go.
        size_t from = 0;
        for (size_t bar = keys.find('|'); bar != std::string::npos; bar = keys.find('|', from)) {
            harness->type(keys.substr(from, bar - from));
            harness->pause(1000);
            from = bar + 1;
        }
        harness->type(keys.substr(from));
    }

    std::array<ColourEntry, colour_table_size> saved_colours{};
    std::array<char, action_buffer_size> saved_action{};
    char saved_base_name[sizeof savefile_base_name]{};
};

TEST_F(PrefMenus, MacrosAreCreatedQueriedRemovedAndDumpedToReadBack) {
    // '4' with a trigger of two keys and the action "C".
    EXPECT_EQ(run_menu(macro_keymap_command, "4|\x01z|C\r"), "Added a macro. -more-");
    const int entry = lookup_macro_exact("\x01z");
    // A negative index means no such trigger, so this has to stop the test before the index is
    // used on the action table.
    ASSERT_GE(entry, 0);
    EXPECT_STREQ(macro_actions[static_cast<size_t>(entry)], "C");
    EXPECT_EQ(run_menu(macro_keymap_command, "3|\x01z"), "Found a macro. -more-");
    // A query also loads the action it found into the edit row at the bottom.
    EXPECT_EQ(row(22), "C");
    EXPECT_EQ(run_menu(macro_keymap_command, "3|\x02"), "Found no macro. -more-");

    // The dump has to append, so a line already in the file must come through unharmed.
    shipped->write("user/Tester.prf", "# kept\n");
    EXPECT_EQ(run_menu(macro_keymap_command, "2\r"), "Appended macros. -more-");
    const std::string dump = user_file("Tester.prf");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(dump.rfind("# kept\n\n\n# Automatic macro dump\n\n# Macro '", 0), 0u) << dump;
    // Control bytes are written in caret form, so the trigger 0x01 'z' appears as ^Az.
    EXPECT_NE(dump.find("A:C\nP:^Az\n\n\n"), std::string::npos) << dump;
    // The seven are the newline that ends the P line, two after the entry and four after the dump.
    EXPECT_EQ(dump.substr(dump.size() - 7), "\n\n\n\n\n\n\n") << "an entry's two and the dump's four";

    // Removing defines the trigger as its own action.
    EXPECT_EQ(run_menu(macro_keymap_command, "5|\x01z"), "Removed a macro. -more-");
    // The slot is not freed: the lookup still finds the trigger, now mapped to its own keys.
    EXPECT_STREQ(macro_actions[static_cast<size_t>(lookup_macro_exact("\x01z"))], "\x01z");

    // The dump loaded again brings the macro back.
    clear_macro_table();
    // The file was dumped before the removal, so it still carries the action "C". With the table
    // cleared first, only the load can have put it back.
    ASSERT_EQ(load_pref_file_at_path(user_path("Tester.prf").c_str()), 0);
    ASSERT_GE(lookup_macro_exact("\x01z"), 0);
    EXPECT_STREQ(macro_actions[static_cast<size_t>(lookup_macro_exact("\x01z"))], "C");
}

TEST_F(PrefMenus, KeymapsFollowTheKeySetInUse) {
    for (bool rogue_like : {false, true}) {
        SCOPED_TRACE(rogue_like);
        // Dumps append, so the first pass's file has to go or its lines would still be there in
        // the second.
        clean_user_directory();
        set_option(opt::rogue_like_commands, rogue_like);
        const int key_set = rogue_like ? 1 : 0;
        EXPECT_EQ(run_menu(macro_keymap_command, "8|]|C\r"), "Added a keymap. -more-");
        EXPECT_STREQ(keymap_action(key_set, ']'), "C");
        // The binding goes only to the set in use. In the second pass this also relies on the
        // first having removed its own keymap.
        EXPECT_EQ(keymap_action(1 - key_set, ']'), nullptr);
        EXPECT_EQ(run_menu(macro_keymap_command, "7|]"), "Found a keymap. -more-");
        EXPECT_EQ(run_menu(macro_keymap_command, "6\r"), "Appended keymaps. -more-");
        const std::string dump = user_file("Tester.prf");
        // The number after "C:" is the key set, 0 for the original keys and 1 for the roguelike
        // ones, so the line reads back into the same set.
        EXPECT_NE(dump.find(std::string("A:C\nC:") + (rogue_like ? "1" : "0") + ":]\n"), std::string::npos) << dump;
        EXPECT_EQ(dump.substr(dump.size() - 5), "]\n\n\n\n") << "its line, then three newlines";
        EXPECT_EQ(run_menu(macro_keymap_command, "9|]"), "Removed a keymap. -more-");
        EXPECT_EQ(keymap_action(key_set, ']'), nullptr);
        EXPECT_EQ(run_menu(macro_keymap_command, "7|]"), "Found no keymap. -more-");
    }
}

TEST_F(PrefMenus, TheActionIsEditedAndOtherKeysRing) {
    action_buffer.fill(0);
    EXPECT_EQ(run_menu(macro_keymap_command, "0^Ax\r"), "");
    // The caret text typed at the prompt is stored as a real control byte: "^Ax" becomes 0x01 and
    // 'x', and row 22 shows it in caret form again.
    EXPECT_STREQ(action_buffer.data(), "\x01x");
    EXPECT_EQ(row(22), "^Ax");
    EXPECT_EQ(row(2), "Interact with Macros");
    EXPECT_EQ(row(4), "     (1) Load a user pref file");
    EXPECT_EQ(row(13), "     (0) Enter a new action");
    const int before = bells();
    run_menu(macro_keymap_command, "x");
    // The key x is no choice of this menu, so it rings once and the menu goes on waiting.
    EXPECT_EQ(bells(), before + 1);
    // A cancelled edit changes nothing.
    run_menu(macro_keymap_command, "0\x1b");
    EXPECT_STREQ(action_buffer.data(), "\x01x");
    EXPECT_EQ(run_menu(macro_keymap_command, "1nothing.prf\r"), "Could not load file! -more-");
}

TEST_F(PrefMenus, AFullMacroTableIsSaidAndUnchanged) {
    // The loop ends on the table's own count, because the shipped preferences may already fill
    // some slots. The number only keeps the triggers distinct, as a repeated one would take no new
    // slot.
    for (int i = 0; macro_count < macro_slot_count; ++i) {
        char pattern[16];
        std::snprintf(pattern, sizeof pattern, "\x01%03d", i);
        ASSERT_EQ(define_macro(pattern, "x"), 0);
    }
    EXPECT_EQ(run_menu(macro_keymap_command, "4|\x02|C\r"), "The macro table is full. -more-");
    EXPECT_EQ(macro_count, macro_slot_count);
    // The refused trigger must not be left half added.
    EXPECT_LT(lookup_macro_exact("\x02"), 0);
    // An existing trigger can still be given a new action.
    EXPECT_EQ(run_menu(macro_keymap_command, "4|\x01" "000|D\r"), "Added a macro. -more-");
}

TEST_F(PrefMenus, ALongTriggerBurstKeepsWhatFits) {
    fresh_screen();
    // The burst comes after the flush that opens the read.
    harness->pause(1000);
    // More keys than the buffer takes, in one burst without a pause to end the trigger early.
    harness->type(std::string(2000, 'a'));
    // Sixteen marker bytes follow the size given to the reader, so a write past the end would show
    // as a changed '#'.
    std::vector<char> trigger(macro_gather_size + 16, '#');
    run_to_end([&trigger] { read_macro_trigger(trigger.data(), macro_gather_size); });
    // One byte of the buffer is kept for the terminating zero.
    EXPECT_EQ(std::strlen(trigger.data()), static_cast<size_t>(macro_gather_size - 1));
    EXPECT_EQ(trigger[macro_gather_size], '#') << "nothing past the buffer";
    EXPECT_EQ(harness->port().keys_left(), 0u) << "the rest of the burst is read and dropped";
}

TEST_F(PrefMenus, AMacroWhoseLineCouldNotBeReadBackIsLeftOut) {
    const std::string long_action(600, '\x01');  // "^A" each: 1200 characters of key text
    // The action fits the table; only its text form, twice as long, is too much for a preference
    // line.
    ASSERT_EQ(define_macro("\x02", long_action.c_str()), 0);
    ASSERT_EQ(define_macro("\x03", "ok"), 0);
    ASSERT_EQ(dump_macros("long.prf"), 0);
    const std::string dump = user_file("long.prf");
    EXPECT_EQ(dump.find("P:^B"), std::string::npos);
    // Leaving one macro out does not end the dump, and the next is still written whole.
    EXPECT_NE(dump.find("A:ok\nP:^C\n"), std::string::npos);
}

TEST_F(PrefMenus, FieldGlyphsDumpAndLoadBackAlone) {
    ASSERT_GT(field_kind_count, 1);
    EXPECT_EQ(run_menu(visuals_command, "5fields.prf\r"),
              "Dumped field attr/chars. -more-");
    const std::string dump = user_file("fields.prf");
    EXPECT_EQ(dump.rfind("\n\n# Field attr/char definitions\n\n# ", 0), 0u) << dump;
    std::vector<std::pair<uint8_t, uint8_t>> dumped;
    // Each glyph is remembered and then spoiled, so a match after the load can only come from the
    // file.
    for (uint16_t i = 0; i < field_kind_count; ++i) {
        dumped.emplace_back(field_kinds[i].display_colour, field_kinds[i].display_symbol);
        field_kinds[i].display_colour = 3;
        field_kinds[i].display_symbol = 'Q';
    }
    // A marker outside the field kinds, to show that the load changes no other table.
    terrain_kinds.records[1].display_symbol = 'W';
    ASSERT_EQ(load_pref_file_at_path(user_path("fields.prf").c_str()), 0);
    // Kinds without a name are passed over, since the dump is not expected to restore them.
    for (uint16_t i = 0; i < field_kind_count; ++i)
        if (field_kinds[i].name) {
            EXPECT_EQ(field_kinds[i].display_colour, dumped[i].first) << i;
            EXPECT_EQ(field_kinds[i].display_symbol, dumped[i].second) << i;
        }
    EXPECT_EQ(terrain_kinds.records[1].display_symbol, 'W') << "the terrain untouched";
}

TEST_F(PrefMenus, GlyphsAreEditedAndReset) {
    // A reference, so later checks see the menu's edits; the colour is copied on the next line to
    // keep the starting value.
    const MonsterRace& race = monster_races.records[1];
    const uint8_t colour = race.display_colour;
    run_menu(visuals_command, "6na");
    EXPECT_EQ(row(17).rfind("     Monster = 1, Name = ", 0), 0u) << row(17);
    // The cast makes the expected value wrap as the byte does, from 255 to 0.
    EXPECT_EQ(race.display_colour, static_cast<uint8_t>(colour + 1));
    EXPECT_EQ(row(20).find("Current attr/char = "), 10u);
    run_menu(visuals_command, "6A");
    EXPECT_EQ(race.display_colour, colour) << "the menu stays on the race it was on";
    run_menu(visuals_command, "6ac\x1b" "0");
    EXPECT_EQ(row(0), "Visual attr/char tables reset. -more-");
    // The edits made with a and c were still in place when Escape left the editor, so only the
    // reset choice can have brought the defaults back.
    EXPECT_EQ(race.display_colour, race.default_colour);
    EXPECT_EQ(race.display_symbol, race.default_symbol);
    // A dump names each record and sets its glyph.
    EXPECT_EQ(run_menu(visuals_command, "2\r"), "Dumped monster attr/chars. -more-");
    char line[64];
    std::snprintf(line, sizeof line, "R:1:0x%02X:0x%02X\n\n", race.display_colour, race.display_symbol);
    const std::string dump = user_file(std::string("user-") + display_module_name + ".prf");
    EXPECT_NE(dump.find(std::string("# ") + monster_races.name_of(race) + "\n" + line), std::string::npos);
}

TEST_F(PrefMenus, ColoursAreEditedAndDumpedWhereSet) {
    // A copy, because the edits below change the table entry itself.
    const ColourEntry white = colour_table[1];
    run_menu(colors_command, "3");
    EXPECT_EQ(row(10), "     Color = 0, Name = Dark");
    run_menu(colors_command, "3nr");
    EXPECT_EQ(row(10), "     Color = 1, Name = White");
    EXPECT_EQ(colour_table[1].red, static_cast<uint8_t>(white.red + 1));
    char k_line[64];
    std::snprintf(k_line, sizeof k_line, "     K = 0x%02x / R,G,B = 0x%02x,0x%02x,0x%02x", white.bios_colour,
                  static_cast<uint8_t>(white.red + 1), white.green, white.blue);
    EXPECT_EQ(row(12), k_line);
    run_menu(colors_command, "3NN");
    // The editor keeps its place between runs. It was on colour 1, so two steps back go to 0 and
    // then wrap to 255.
    EXPECT_EQ(row(10), "     Color = 255, Name = undefined");
    fresh_screen();
    // The two entries differ in one component: all zero counts as unset and is not dumped, while a
    // single non-zero value is enough. They are set after the new screen and right before the
    // command.
    colour_table[200] = {0, 0, 0, 0};
    colour_table[201] = {0, 0, 0, 7};
    harness->type("2\r");
    run_to_wait(colors_command);
    EXPECT_EQ(row(0), "Dumped color redefinitions. -more-");
    const std::string dump = user_file(std::string("user-") + display_module_name + ".prf");
    EXPECT_EQ(dump.find("V:200:"), std::string::npos);
    EXPECT_NE(dump.find("# Color 'unknown'\nV:201:0x00:0x00:0x00:0x07\n\n"), std::string::npos);
    EXPECT_NE(dump.find("# Color 'White'\nV:1:"), std::string::npos);
    const int before = bells();
    run_menu(colors_command, "x");
    EXPECT_EQ(bells(), before + 1);
}

// Whatever step of the write fails, the old file stays byte for byte, no
// fresh file is left beside it, and the player is told.
TEST_F(PrefMenus, AFailedDumpKeepsTheOldFileAndSaysSo) {
    struct Dump {
        void (*command)();
        const char* keys;
        const char* file;
    };
    // Held in a named string because the table below keeps only pointers into it.
    const std::string visuals_file = std::string("user-") + display_module_name + ".prf";
    const Dump dumps[] = {
        {macro_keymap_command, "2\r", "Tester.prf"},
        {macro_keymap_command, "6\r", "Tester.prf"},
        {visuals_command, "3\r", visuals_file.c_str()},
        {colors_command, "2\r", visuals_file.c_str()},
    };
    const FileOperation steps[] = {FileOperation::create, FileOperation::write, FileOperation::sync,
                                   FileOperation::close, FileOperation::rename};
    // One macro and one keymap, so that those two dumps have an entry to write.
    define_macro("\x01", "x");
    set_keymap_action(0, ']', "C");
    for (const Dump& dump : dumps)
        for (FileOperation step : steps) {
            SCOPED_TRACE(std::string(dump.keys) + " " + std::to_string(static_cast<int>(step)));
            clean_user_directory();
            shipped->write(std::string("user/") + dump.file, "old line\n");
            fresh_screen();
            type_in_steps(dump.keys);
            // Armed after the screen and keys are ready, which is why run_menu is not used: the
            // command itself must meet the failure. It is disarmed before the file is looked at.
            fail_file_operation(step, 1);
            run_to_wait(dump.command);
            fail_file_operation(step, 0);
            EXPECT_EQ(row(0), "Could not write to that file. -more-");
            EXPECT_EQ(user_file(dump.file), "old line\n");
            // Only the old file may remain; a temporary file left behind would make two.
            EXPECT_EQ(user_entries().size(), 1u);
        }
    // A directory that does not exist.
    clean_user_directory();
    EXPECT_EQ(run_menu(macro_keymap_command, "2none/x.prf\r"),
              "Could not write to that file. -more-");
    // A missing directory is reported and not created.
    EXPECT_TRUE(user_entries().empty());
}

TEST_F(PrefMenus, APrefLineIsApplied) {
    set_option(opt::rogue_like_commands, true);
    fresh_screen();
    harness->type("X:rogue_like_commands\r");
    run_to_end(enter_pref_line_command);
    // The X: line turns the option off, so it was set beforehand to make the change visible.
    EXPECT_FALSE(option_on(opt::rogue_like_commands));
    // Escape at the prompt has to end the command as well. The same screen is used again, since
    // the first run came to its end.
    harness->type("\x1b");
    run_to_end(enter_pref_line_command);
}

}  // namespace
