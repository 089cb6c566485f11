// The shipped keymaps and keypad macros: every way of moving works in both
// key sets, and the rogue-like set keeps every command it shadows.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "data/pref_file.h"
#include "game/command_reader.h"
#include "terminal/screen_fixture.h"

namespace {

class ShippedKeys : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        load_shipped_prefs();
    }
    void load_shipped_prefs() {
        for (const char* name : {"pref.prf", "pref-ibm.prf"})
            ASSERT_EQ(load_pref_file_at_path((std::string(DREMOOR_SOURCE_DIR "/lib/pref/") + name).c_str()), 0)
                << name;
    }
    // Reads one command and, when it takes a direction, the key after it.
    void read_command_and_direction(int& command, int& direction) {
        command = direction = 0;
        run_to_end([&] {
            read_next_command(0);
            command = player->command_code;
            if (command == ';' || command == '.' || command == 'T') direction = read_key();
        });
    }
};

struct KeyCase {
    bool rogue_like;
    const char* typed;  // null for a special key
    PcKey special;
    uint8_t shift;  // 1 shift, 4 control
    int command;
    int direction;
};

TEST_F(ShippedKeys, EveryWayOfMovingWorksInBothSets) {
    const KeyCase cases[] = {
        // top-row digits, and 5 for staying put
        {false, "4", PcKey::F1, 0, ';', '4'},
        {true, "9", PcKey::F1, 0, ';', '9'},
        {false, "5", PcKey::F1, 0, ',', 0},
        {true, "5", PcKey::F1, 0, ',', 0},
        // keypad and cursor keys: walk, with shift run, with control tunnel
        {false, nullptr, PcKey::Up, 0, ';', '8'},
        {true, nullptr, PcKey::PageDown, 0, ';', '3'},
        {false, nullptr, PcKey::Left, 1, '.', '4'},
        {true, nullptr, PcKey::End, 1, '.', '1'},
        {false, nullptr, PcKey::Home, 4, 'T', '7'},
        {true, nullptr, PcKey::Right, 4, 'T', '6'},
        // the rogue-like letters
        {true, "h", PcKey::F1, 0, ';', '4'},
        {true, "u", PcKey::F1, 0, ';', '9'},
        {true, "J", PcKey::F1, 0, '.', '2'},
        {true, "\x0b", PcKey::F1, 0, 'T', '8'},
        // the standard set keeps its own letters
        {false, "l", PcKey::F1, 0, 'l', 0},
        {false, "j", PcKey::F1, 0, 'j', 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.rogue_like ? "rogue-like " : "standard ") +
                     (c.typed ? c.typed : "special key " + std::to_string(static_cast<int>(c.special)) + " shift " +
                                              std::to_string(c.shift)));
        restart();
        load_shipped_prefs();
        set_option(opt::rogue_like_commands, c.rogue_like);
        if (c.typed)
            harness->type(c.typed);
        else
            harness->press(c.special, c.shift);
        int command, direction;
        read_command_and_direction(command, direction);
        EXPECT_EQ(command, c.command);
        EXPECT_EQ(direction, c.direction);
    }
}

TEST_F(ShippedKeys, RogueLikeSetKeepsTheShadowedCommands) {
    // key in the rogue-like set -> the standard command it gives
    const std::pair<const char*, int> moved[] = {
        {"#", 'j'}, {"\x04", 'k'}, {"x", 'l'}, {"_", 'x'}, {"Z", 'u'},
        {"P", 'b'}, {"O", 'n'}, {"W", 'L'}, {"$", 'U'},
    };
    set_option(opt::rogue_like_commands, true);
    for (const auto& [key, command] : moved) {
        SCOPED_TRACE(key);
        restart();
        load_shipped_prefs();
        harness->type(key);
        run_to_end([] { read_next_command(0); });
        EXPECT_EQ(player->command_code, command);
    }
}

TEST_F(ShippedKeys, EveryClassAndPictureHasAColour) {
    // Item names of a class without a colour would be drawn in black.
    for (int tval : {1,  3,  5,  7,  8,  9,  16, 17, 18, 19, 20, 21, 22, 23, 30, 31, 32, 33, 34, 35, 36,
                     37, 38, 39, 40, 45, 55, 65, 66, 70, 75, 77, 80, 90, 91, 92, 93, 94, 95, 96, 100})
        EXPECT_NE(class_colours[tval], 0) << "class " << tval;
    // Bolt pictures (from 0x30) and flavour glyphs (from 0x80) are drawn from
    // these rows; an empty row would draw nothing.
    for (int row = 0x30; row < 0x100; ++row) {
        EXPECT_NE(misc_glyph_symbols[row], 0) << "row " << row;
        EXPECT_EQ(misc_glyph_colours[row], row % 16) << "row " << row;
    }
}

}  // namespace
