// Activation and the unified use command in a real terminal: a character
// born with its kit has nothing to activate in either key set, the unified
// use takes its place on one device key once the option is set, and a Red
// Dragon Scale Mail written into a savefile breathes fire and then whines.
#include <gtest/gtest.h>

#include <string>

#include "e2e/play_session.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "player/player_record.h"
#include "support/game_in_process.h"

namespace {

class ActivationSession : public PlaySession {
protected:
    static bool starts(const Screen& s, const std::string& text) { return s.top().rfind(text, 0) == 0; }
    // The User Interface Options: down to use_command, set it, and back to the map.
    void set_use_command() {
        clear_top();
        send("=");
        ASSERT_TRUE(game->tmux().wait_for("(1) User Interface Options")) << game->tmux().screen();
        send("1");
        ASSERT_TRUE(game->tmux().wait_for("(use_command)")) << game->tmux().screen();
        // The menu takes one key at a time: each Return waits for the cursor.
        for (int row = 0; row < 20; ++row) {
            const int y = screen().y;
            send("Enter");
            ASSERT_TRUE(wait_until([y](const Screen& t) { return t.y != y; })) << game->tmux().screen();
        }
        send("y");
        ASSERT_TRUE(wait_until([](const Screen& t) {
            for (const std::string& row : t.rows)
                if (row.find("(use_command)") != std::string::npos) return row.find(": yes") != std::string::npos;
            return false;
        })) << game->tmux().screen();
        send("Escape");
        send("Escape");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
    }
};

TEST_F(ActivationSession, AKitHasNothingToActivateAndTheUnifiedUseTakesOneKey) {
    for (const char* arguments : {"", "-o"}) {
        SCOPED_TRACE(arguments);
        const bool standard = std::string(arguments) == "-o";
        start(arguments);
        if (HasFatalFailure() || died) return;
        Screen s = prompt("A");
        EXPECT_EQ(s.top(), "You have nothing to activate.");
        set_use_command();
        if (HasFatalFailure()) return;
        s = prompt(standard ? "u" : "z");
        EXPECT_TRUE(starts(s, "(Inven: a-")) << s.top();
        EXPECT_NE(s.top().find("Use which item?"), std::string::npos) << s.top();
        send("Escape");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
        // The other device key still uses a staff or zaps a rod.
        s = prompt(standard ? "z" : "Z");
        EXPECT_EQ(s.top(), standard ? "You have no rod to zap." : "You have no staff to use.");
        quit();
    }
}

TEST_F(ActivationSession, ARedDragonScaleMailBreathesFireAndThenWhines) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    lib = std::make_unique<TempLib>();
    lib->copy_shipped_lib();
    {
        GameInProcess writer;
        ASSERT_NE(writer.write_living(lib->path("save/Drake"), "baa0\r\x1b" "Drake\r\x1b",
                                      [] {
                                          Item mail{};
                                          init_item_from_kind(mail, find_kind(TV_DRAG_ARMOR, 4));
                                          mail.number = 1;
                                          mail.ident |= IDENT_KNOWN | IDENT_FULLY_KNOWN;
                                          inventory[INVEN_BODY] = mail;
                                          player->skill_device = 200;
                                      }),
                  0);
    }
    game = std::make_unique<GameInTmux>(lib->root(), "-uDrake");
    ASSERT_TRUE(game->start());
    ASSERT_TRUE(game->wait_for_news()) << game->tmux().screen();
    send("Enter");
    ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
    Screen s = prompt("A");
    EXPECT_NE(s.top().find("Activate which item?"), std::string::npos) << s.top();
    s = press("'*'", s);
    bool listed = false;
    for (const std::string& row : s.rows) listed = listed || row.find("Red Dragon Scale Mail") != std::string::npos;
    EXPECT_TRUE(listed) << game->tmux().screen();
    s = press("h", s);
    // A warrior's hand often fails the mail's level: until it takes.
    for (int tries = 0; tries < 60 && !starts(s, "You activate it..."); ++tries) {
        clear_top();
        s = prompt("A");
        s = press("h", s);
    }
    EXPECT_TRUE(starts(s, "You activate it...")) << s.top();
    if (s.more()) s = press("Space", s);
    ASSERT_TRUE(starts(s, "Direction")) << s.top();
    s = press("6", s);
    std::string said = messages_until_command(s);
    EXPECT_NE(said.find("You breathe fire."), std::string::npos) << said;
    // At once again: it whines, once the roll lets it get that far.
    for (int tries = 0; tries < 60; ++tries) {
        clear_top();
        s = prompt("A");
        s = press("h", s);
        said = messages_until_command(s);
        if (said.find("You failed to activate it properly.") == std::string::npos) break;
    }
    EXPECT_NE(said.find("It whines, glows and fades..."), std::string::npos) << said;

    // The item screen tells what the activation does.
    clear_top();
    send("I");
    ASSERT_TRUE(game->tmux().wait_for("Examine which item?")) << game->tmux().screen();
    send("/");
    send("h");
    ASSERT_TRUE(game->tmux().wait_for("Examining Red Dragon Scale Mail")) << game->tmux().screen();
    send("Space");
    EXPECT_TRUE(game->tmux().wait_for("breathe fire (670) every 50+d50 turns")) << game->tmux().screen();
}

}  // namespace
