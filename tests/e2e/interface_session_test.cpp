// The interface commands in a real terminal: the macro, keymap, glyph and
// colour menus with their dumps, the message recall, and resizing the window.
#include <gtest/gtest.h>

#include <string>

#include "e2e/play_session.h"

namespace {

// The row of the screen, or "" past its end.
std::string row_of(const Screen& s, size_t y) { return y < s.rows.size() ? s.rows[y] : ""; }

// Drives the interface menus of a running game by key and compares rows of its screen with
// expected text. The usual step is expect_row, which sends one key and polls until its effect
// shows, so the next key does not outrun the game. menu_again and back_to_map bring the game back
// to a known state between steps. The dumps are checked twice, by the message on the screen and by
// the text in the file under user/. A test stops at once when died is set after start().
class InterfaceSession : public PlaySession {
protected:
    // Sends the key and waits until the row holds the text.
    void expect_row(const std::string& key, size_t y, const std::string& text) {
        send(key);
        Screen s;
        // The wait passes as soon as the row holds the text, so choose a text that the row did not
        // hold before the key. A miss is recorded without ending the test, so one lost key can
        // make the later rows fail too.
        EXPECT_TRUE(wait_until([&](const Screen& t) { return row_of(t, y).find(text) != std::string::npos; }, &s,
                               5000))
            << key << ": no \"" << text << "\" on row " << y << "\n"
            << game->tmux().screen();
    }
    // Escape past the message; the menu waits again with its command row.
    void menu_again(size_t y) {
        send("Escape");
        // The row must equal "Command:" exactly, because it reads "Command: Query a macro" while a
        // command is running.
        EXPECT_TRUE(wait_until([y](const Screen& t) { return t.top().empty() && row_of(t, y) == "Command:"; }, nullptr,
                               5000))
            << game->tmux().screen();
    }
    // Escape until the map waits for a command.
    void back_to_map() { pass_monster_messages(); }
};

// The macro is made on F2 and the keymap on ], both with the action C, so one check at the end
// serves for both.
TEST_F(InterfaceSession, MacrosAndKeymapsAreMadeDumpedAndUsed) {
    start();
    if (died) return;
    back_to_map();
    expect_row("@", 2, "Interact with Macros");
    const Screen menu = screen();
    EXPECT_EQ(row_of(menu, 4), "     (1) Load a user pref file");
    EXPECT_EQ(row_of(menu, 13), "     (0) Enter a new action");
    EXPECT_EQ(row_of(menu, 20), "Current action (if any) shown below:");
    expect_row("3", 16, "Command: Query a macro");
    expect_row("F2", 0, "Found no macro.");
    // rfind from position 0 can match only at the start of the row, so this is a prefix test.
    EXPECT_EQ(row_of(screen(), 18).rfind("Trigger: ^_x3C", 0), 0u) << game->tmux().screen();
    menu_again(16);
    expect_row("4", 18, "Trigger:");
    expect_row("F2", 20, "Action:");
    send("C");
    expect_row("Enter", 0, "Added a macro.");
    menu_again(16);
    expect_row("2", 18, "File: ");
    const std::string file_row = row_of(screen(), 18);
    // "File: " is six characters long and the name runs to the next blank: "File: Tester.prf"
    // gives "Tester.prf". Without a blank the count is huge and substr takes the rest of the row.
    const std::string file = file_row.substr(6, file_row.find(' ', 6) - 6);
    EXPECT_EQ(file, "Tester.prf");
    expect_row("Enter", 0, "Appended macros.");
    const std::string macros = lib->read("user/" + file);
    EXPECT_NE(macros.find("# Automatic macro dump"), std::string::npos);
    // The action line comes before its trigger line. The trigger ends in a backslash and the
    // letter r, not in a carriage return; only the last \n is a real line break.
    EXPECT_NE(macros.find("A:C\nP:^_x3C\\r\n"), std::string::npos) << macros;

    menu_again(16);
    expect_row("8", 18, "Keypress:");
    expect_row("]", 20, "Action:");
    send("C");
    expect_row("Enter", 0, "Added a keymap.");
    menu_again(16);
    expect_row("6", 18, "File: ");
    expect_row("Enter", 0, "Appended keymaps.");
    // The keymaps go to the same file as the macros, which is why the name read earlier is used
    // again.
    EXPECT_NE(lib->read("user/" + file).find("A:C\nC:1:]\n"), std::string::npos);
    back_to_map();
    // The macro and the keymap both stand for the character sheet now.
    for (const char* key : {"F2", "]"}) {
        expect_row(key, 2, "Name     : Tester");
        // Without leaving the sheet, the second key would pass on the text the first one put
        // there.
        back_to_map();
    }
    expect_row("C-o", 0, "> Appended keymaps.");
}

// The glyph and colour edits are checked only for a change of the row, since the new value depends
// on the one before it.
TEST_F(InterfaceSession, PrefLineGlyphsColoursAndRecall) {
    start();
    if (died) return;
    back_to_map();
    expect_row("'\"'", 0, "Pref:");
    send("X:rogue_like_commands");
    send("Enter");
    back_to_map();
    expect_row("=", 2, "Pavrik options");
    expect_row("1", 2, "Rogue-like commands                             : no ");
    back_to_map();

    expect_row("%", 2, "Interact with Visuals");
    expect_row("6", 17, "     Monster = 0, Name = ");
    EXPECT_EQ(row_of(screen(), 20).rfind("          Current attr/char = ", 0), 0u);
    const std::string before = row_of(screen(), 20);
    send("a");
    EXPECT_TRUE(wait_until([&before](const Screen& s) { return row_of(s, 20) != before; }));
    send("Escape");
    expect_row("2", 17, "File: user-ibm.prf");
    expect_row("Enter", 0, "Dumped monster attr/chars.");
    const std::string glyphs = lib->read("user/user-ibm.prf");
    EXPECT_NE(glyphs.find("# Monster attr/char definitions"), std::string::npos);
    // The leading line break ties the entry to the start of a line.
    EXPECT_NE(glyphs.find("\nR:1:0x"), std::string::npos);
    // This menu has its command row at 15, one above that of the macro menu.
    menu_again(15);
    expect_row("0", 0, "Visual attr/char tables reset.");
    back_to_map();

    expect_row("'&'", 2, "Interact with Colors");
    expect_row("3", 10, "     Color = 0, Name = Dark");
    expect_row("n", 10, "     Color = 1, Name = White");
    const std::string white = row_of(screen(), 12);
    send("r");
    EXPECT_TRUE(wait_until([&white](const Screen& s) { return row_of(s, 12) != white; }));
    send("Escape");
    expect_row("2", 10, "File: ");
    expect_row("Enter", 0, "Dumped color redefinitions.");
    // The colour dump is looked for in the file that took the glyphs. Entry 1 is White, the colour
    // changed above.
    EXPECT_NE(lib->read("user/user-ibm.prf").find("\nV:1:0x"), std::string::npos);
    back_to_map();

    expect_row("C-p", 0, "Message Recall (0-");
    const Screen recall = screen();
    EXPECT_EQ(row_of(recall, 23), "[Press 'p' for older, 'n' for newer, ..., or ESCAPE]");
    // The newest message stands lowest in the recall, on row 21, with the key help two rows below.
    EXPECT_NE(row_of(recall, 21).find("Dumped color redefinitions."), std::string::npos) << game->tmux().screen();
    send("Escape");
    EXPECT_TRUE(wait_for_player()) << game->tmux().screen();
}

TEST_F(InterfaceSession, ResizingRepaintsAtOnceAndBelowTheSizeWaits) {
    start();
    if (died) return;
    const Screen before = pass_monster_messages();
    game->tmux().tmux("resize-window -x 100 -y 30");
    EXPECT_TRUE(wait_for_player()) << game->tmux().screen();
    Screen wide = screen();
    // The cursor marks the player on the map, so equal coordinates show that the wider window did
    // not scroll it.
    EXPECT_EQ(wide.x, before.x);
    EXPECT_EQ(wide.y, before.y);
    // Row 0 is left out because it carries messages. Only the first 80 columns are compared, as
    // the 20 new ones may show more of the map.
    for (size_t y = 1; y < 24; ++y) EXPECT_EQ(row_of(wide, y).substr(0, 80), row_of(before, y).substr(0, 80)) << y;

    game->tmux().tmux("resize-window -x 70 -y 20");
    EXPECT_TRUE(wait_until([](const Screen& s) {
        return row_of(s, 0) == "The terminal is 70x20; the game needs at least 80x24." && row_of(s, 1).empty();
    })) << game->tmux().screen();
    // A key typed blind changes nothing.
    send("i");
    game->tmux().tmux("resize-window -x 80 -y 24");
    EXPECT_TRUE(wait_for_player()) << game->tmux().screen();
    // Had the i been kept for later, the pack list would now cover part of the map and the rows
    // below would differ.
    const Screen back = screen();
    EXPECT_EQ(back.x, before.x);
    for (size_t y = 1; y < 24; ++y) EXPECT_EQ(row_of(back, y), row_of(before, y)) << y;

    // An overlay open across a resize, then the map again.
    expect_row("i", 0, "Inventory:");
    game->tmux().tmux("resize-window -x 90 -y 26");
    EXPECT_TRUE(wait_until([](const Screen& s) { return row_of(s, 0).rfind("Inventory:", 0) == 0; }));
    game->tmux().tmux("resize-window -x 80 -y 24");
    send("Escape");
    EXPECT_TRUE(wait_for_player()) << game->tmux().screen();
    for (size_t y = 1; y < 24; ++y) EXPECT_EQ(row_of(screen(), y), row_of(before, y)) << y;
}

TEST_F(InterfaceSession, InformationKnowledgeSymbolsAndLocate) {
    start();
    if (died) return;
    back_to_map();
    expect_row("V", 0, "You are playing Pavrik 2.6.0.");
    back_to_map();
    expect_row("C-t", 0, "This is day 1. The time is ");
    back_to_map();
    expect_row("'~'", 2, "Display current knowledge");
    EXPECT_EQ(row_of(screen(), 4), "     (1) Display known monsters");
    EXPECT_EQ(row_of(screen(), 14), "Command:");
    expect_row("1", 2, "Knowledge - Monsters");
    EXPECT_EQ(row_of(screen(), 5), std::string(78, '='));
    EXPECT_EQ(row_of(screen(), 6).rfind("  Uniques", 0), 0u);
    EXPECT_EQ(row_of(screen(), 23), "<dir>, 'r' to recall, ESC");
    expect_row("Escape", 14, "Command:");
    expect_row("5", 0, "Current Pets");
    back_to_map();
    expect_row("/", 0, "Enter character to be identified:");
    expect_row("N", 0, "N - Unknown Symbol.");
    back_to_map();
    expect_row("/", 0, "Enter character to be identified:");
    expect_row("@", 0, "@ - You.");
    back_to_map();
    const Screen before = screen();
    // Looking at another sector scrolls the view. After Escape the cursor must stand where it did,
    // which shows that the view came back to the player.
    expect_row("W", 0, "which is your sector.  Direction?");
    expect_row("l", 0, "which is East of your sector.  Direction?");
    send("Escape");
    EXPECT_TRUE(wait_for_player()) << game->tmux().screen();
    EXPECT_EQ(screen().x, before.x);
    EXPECT_EQ(screen().y, before.y);
}

}  // namespace
