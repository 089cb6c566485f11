// The powers in a real terminal: the racial power menu of a Human, a Dwarf
// and a Ghoul in both key sets, eating nothing with ^E, and a Mindcrafter's
// powers of the mind.
#include <gtest/gtest.h>

#include <string>

#include "e2e/play_session.h"
#include "player/player_record.h"
#include "support/game_in_process.h"

namespace {

// Walks through the power menus in a terminal game and checks them by the text of the screen rows.
// A test sets its birth race or class first and then calls start(); after that each prompt() or
// press() hands back the Screen that the next key is checked against. The last test skips start():
// it writes a prepared character to a savefile in this process and lets the terminal game load it,
// so that level, hit points and mana are known exactly.
class PowerSession : public PlaySession {
protected:
    // The "Cur SP" of the side panel.
    static int current_mana(const Screen& s) { return panel_value(s, "Cur SP"); }
    // A row below the captured screen reads as empty, so a short screen fails a comparison instead
    // of indexing out of range.
    static std::string row_of(const Screen& s, int y) {
        return y < static_cast<int>(s.rows.size()) ? s.rows[static_cast<size_t>(y)] : "";
    }
    // The power command has a different key in each set: U with -o, the dollar sign without. The
    // inner quotes are part of the key text, as they are for '*', since a shell would expand the
    // bare character.
    static std::string power_key(const std::string& arguments) { return arguments == "-o" ? "U" : "'$'"; }
    // The "Cur HP" of the side panel.
    static int current_hp(const Screen& s) { return panel_value(s, "Cur HP"); }
};

TEST_F(PowerSession, AHumanWarriorHasNoPowersAndNothingToEat) {
    for (const char* arguments : {"", "-o"}) {
        SCOPED_TRACE(arguments);
        start(arguments);
        // A fatal assertion inside start() returns from start() alone, so the test has to look for
        // it here before it goes on.
        if (HasFatalFailure() || died) return;
        Screen s = prompt(power_key(arguments));
        EXPECT_EQ(s.top(), "You have no powers to activate.");
        s = prompt("C-e");
        EXPECT_EQ(s.top(), "You see no fresh skeleton or corpse here!");
        quit();
    }
}

TEST_F(PowerSession, ADwarfsMenuListsItsPowerAndRefusesBelowItsLevel) {
    birth_race = "f";
    const std::string prompt_text = "(Powers a-a, *=List, ESC=exit) Use which power?";
    for (const char* arguments : {"", "-o"}) {
        SCOPED_TRACE(arguments);
        start(arguments);
        if (HasFatalFailure() || died) return;
        Screen s = prompt(power_key(arguments));
        EXPECT_EQ(s.top(), prompt_text);
        const Screen before = s;
        s = press("'*'", s);
        EXPECT_EQ(row_of(s, 1), "                            Lv Cost Fail");
        EXPECT_EQ(row_of(s, 2).substr(0, 40), " a) Detect doors+traps       5    5 100%");
        s = press("'*'", s);
        // The second '*' closes the list, and rows 1 to 23 must be as they were before it opened.
        // Row 0 holds the prompt and is left out.
        for (int y = 1; y < 24; ++y) EXPECT_EQ(row_of(s, y), row_of(before, y)) << "row " << y;
        s = press("a", s);
        EXPECT_EQ(s.top(), "You need to attain level 5 to use this power.");
        quit();
    }
}

TEST_F(PowerSession, AGhoulListsItsTwoPowers) {
    birth_race = "E";
    start();
    if (HasFatalFailure() || died) return;
    Screen s = prompt("'$'");
    EXPECT_EQ(s.top(), "(Powers a-b, *=List, ESC=exit) Use which power?");
    s = press("'*'", s);
    EXPECT_EQ(row_of(s, 2).substr(0, 23), " a) Eat corpse/skeleton");
    EXPECT_EQ(row_of(s, 3).substr(0, 16), " b) Sense living");
    s = press("a", s);
    const std::string said = s.top();
    // Using the power may fail, so either message is right. rfind with position 0 tests for a
    // prefix, which lets more text follow on the row.
    EXPECT_TRUE(said.rfind("You see no fresh skeleton or corpse here!", 0) == 0 ||
                said.rfind("You've failed to concentrate hard enough.", 0) == 0)
        << said;
    quit();
}

TEST_F(PowerSession, AMindcrafterUsesAPowerOfTheMind) {
    birth_class = "j";
    start();
    if (HasFatalFailure() || died) return;
    Screen s = prompt("m");
    EXPECT_EQ(s.top(), "(Powers a-a, *=List, ESC=exit) Use which power?");
    s = press("'*'", s);
    const std::string line = row_of(s, 2);
    // substr(20, 17) throws on a line of fewer than 20 characters, so the length is settled first.
    ASSERT_GE(line.size(), 20u);
    EXPECT_EQ(line.substr(20, 17), "  a) Neural Blast");
    EXPECT_NE(line.find(" dam 3d3"), std::string::npos) << line;
    s = press("a", s);
    EXPECT_EQ(s.top().rfind("Direction", 0), 0u) << s.top();
    send("Escape");
    ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
    s = clear_top();
    // Read after the cancelled direction prompt, this is the base that the real use below is
    // measured from.
    const int mana = current_mana(s);

    s = prompt("m");
    s = press("a", s);
    // With no mana the power is refused before it asks for a direction. Otherwise 6 answers that
    // question, and the use costs exactly one point.
    if (mana == 0) {
        EXPECT_EQ(s.top().rfind("You do not have enough mana to use this power.", 0), 0u) << s.top();
    } else {
        s = press("6", s);
        s = clear_top();
        EXPECT_EQ(current_mana(s), mana - 1);
    }
    quit();
}

// A level-5 Dwarf with no spell points pays its power in hit points.
TEST_F(PowerSession, ADwarfShortOfManaPaysInHitPoints) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    lib = std::make_unique<TempLib>();
    lib->copy_shipped_lib();
    {
        // The braces end the in-process game before the terminal game starts on the same lib.
        GameInProcess writer;
        ASSERT_NE(writer.write_living(lib->path("save/Stout"), "bfa0\r\x1b" "Stout\r\x1b",
                                      [] {
                                          // Level 5 is just what the Dwarf's power needs, and no
                                          // mana against its listed cost of 5 forces the payment
                                          // in hit points.
                                          player->level = player->max_level = 5;
                                          player->exp = player->max_exp = 200;
                                          player->hp = 20;
                                          player->mana = 0;
                                      }),
                  0);
    }
    game = std::make_unique<GameInTmux>(lib->root(), "-uStout");
    ASSERT_TRUE(game->start());
    ASSERT_TRUE(game->wait_for_news()) << game->tmux().screen();
    send("Enter");
    ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
    Screen s = clear_top();
    const int hp = current_hp(s);
    ASSERT_EQ(hp, 20);
    s = prompt("'$'");
    EXPECT_EQ(s.top(), "(Powers a-a, *=List, ESC=exit) Use which power?");
    s = press("a", s);
    const std::string said = s.top();
    EXPECT_TRUE(said.rfind("You examine your surroundings.", 0) == 0 ||
                said.rfind("You've failed to concentrate hard enough.", 0) == 0)
        << said;
    s = clear_top();
    // The price is taken whether the power works or fails: 2 to 5 points, so 20 hit points become
    // 15 to 18.
    EXPECT_GE(hp - current_hp(s), 2);
    EXPECT_LE(hp - current_hp(s), 5);
}

}  // namespace
