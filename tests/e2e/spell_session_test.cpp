// The spell commands in a real terminal: a High-Mage of Sorcery studies,
// browses and casts in the rogue-like keys and browses in the standard ones;
// a Mage of Trump and Chaos learns and aims Magic Missile; a Warrior is
// refused.
#include <gtest/gtest.h>

#include <string>

#include "e2e/play_session.h"

namespace {

class SpellSession : public PlaySession {
protected:
    // The "Cur SP" of the side panel.
    static int current_mana(const Screen& s) { return panel_value(s, "Cur SP"); }
    // The letter the item prompt "(Inven: x-y, ..." starts its range with.
    static std::string first_letter(const Screen& s) {
        const std::string top = s.top();
        const size_t at = top.find("(Inven: ");
        EXPECT_NE(at, std::string::npos) << top;
        return at == std::string::npos ? "a" : top.substr(at + 8, 1);
    }
    static bool study_shown(const Screen& s) { return row_text(s, 23).substr(62, 5) == "Study"; }

    // A new character wielding its torch, so that the books can be read
    // anywhere.
    void start_with_torch(const std::string& arguments = "") {
        start(arguments);
        clear_top();
        choose("w", "Wooden Torch");
        clear_top();
    }

    // The book screen of the browse key, its first spell's line ending in the
    // comment ("" for a spell that worked: no comment of those), then left
    // with a key.
    void expect_book_screen(const std::string& browse, const std::string& comment) {
        Screen s = prompt(browse);
        EXPECT_NE(s.top().find("Browse which book?"), std::string::npos) << s.top();
        s = press(first_letter(s), s);
        EXPECT_EQ(s.top(), std::string(23, ' ') + "[Press any key to continue]");
        EXPECT_EQ(row_text(s, 1).substr(25, 4), "Name");
        EXPECT_EQ(row_text(s, 1).substr(55, 17), "Lv Mana Fail Info");
        const std::string first = row_text(s, 2);
        EXPECT_EQ(first.substr(20, 20), "  a) Detect Monsters") << first;
        if (comment.empty()) EXPECT_TRUE(ends(first, "%")) << first;
        else EXPECT_TRUE(ends(first, comment)) << first;
        EXPECT_TRUE(ends(row_text(s, 3), " unknown")) << row_text(s, 3);
        send("Escape");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
    }
};

TEST_F(SpellSession, AHighMageStudiesBrowsesAndCasts) {
    birth_class = "k b";
    start();
    Screen s = clear_top();
    ASSERT_TRUE(study_shown(s)) << row_text(s, 23);
    // The torch, so that the books can be read anywhere.
    s = choose("w", "Wooden Torch");
    clear_top();

    s = prompt("G");
    ASSERT_TRUE(s.more()) << s.top();
    const std::string said = s.top();
    ASSERT_EQ(said.rfind("You can learn ", 0), 0u) << said;
    const int count = std::stoi(said.substr(14));
    EXPECT_EQ(said.substr(0, said.find(" -more-")),
              "You can learn " + std::to_string(count) + " new spell" + (count > 1 ? "s." : "."));
    s = press("Space", s);
    EXPECT_TRUE(ends(s.top(), "Study which book?")) << s.top();
    s = press(first_letter(s), s);
    EXPECT_EQ(s.top(), "(Spells a-h, *=List, ESC=exit) Study which spell?");
    s = press("a", s);
    EXPECT_EQ(messages_until_command(s).find("You have learned the spell of Detect Monsters."), 0u);
    s = clear_top();
    EXPECT_EQ(study_shown(s), count > 1) << row_text(s, 23);

    expect_book_screen("P", " untried");

    // A cast: the spell point is spent whether it works or not.
    bool worked = false;
    for (int tries = 0; tries < 5 && !worked; ++tries) {
        s = clear_top();
        if (current_mana(s) < 1) break;
        const int mana = current_mana(s);
        Screen asked = prompt("m");
        asked = press(first_letter(asked), asked);
        EXPECT_EQ(asked.top(), "(Spells a-h, *=List, ESC=exit) Cast which spell?");
        send("a");
        ASSERT_TRUE(wait_until([mana](const Screen& t) { return t.awaiting_command() && current_mana(t) == mana - 1; },
                               &s))
            << game->tmux().screen();
        // A failure says so; Detect Monsters says what it found, or nothing.
        worked = s.top().find("You failed to get the spell off!") == std::string::npos;
        if (worked) {
            EXPECT_TRUE(s.top().empty() || s.top().rfind("You sense the presence of monsters!", 0) == 0) << s.top();
        }
    }
    if (worked) expect_book_screen("P", "");
    quit();
}

TEST_F(SpellSession, AHighMagesPhaseDoorMovesIt) {
    birth_class = "k b";
    start_with_torch();
    Screen s = prompt("G");
    s = press("Space", s);
    s = press(first_letter(s), s);
    s = press("b", s);
    EXPECT_EQ(messages_until_command(s).find("You have learned the spell of Phase Door."), 0u);
    // Cast until it works, resting back the spell points after a failure.
    bool moved = false;
    for (int tries = 0; tries < 5 && !moved; ++tries) {
        const Screen before = clear_top();
        const int mana = current_mana(before);
        Screen asked = prompt("m");
        asked = press(first_letter(asked), asked);
        send("b");
        Screen after;
        ASSERT_TRUE(wait_until([mana](const Screen& t) { return t.awaiting_command() && current_mana(t) == mana - 1; },
                               &after))
            << game->tmux().screen();
        const bool failed = after.top().find("You failed to get the spell off!") != std::string::npos;
        if (failed) {
            EXPECT_EQ(after.x, before.x);
            EXPECT_EQ(after.y, before.y);
            clear_top();
            for (const char* key : {"R", "&", "Enter"}) send(key);
            ASSERT_TRUE(wait_until([&before](const Screen& t) { return t.awaiting_command() && current_mana(t) >= current_mana(before); },
                                   nullptr, 60000))
                << game->tmux().screen();
            continue;
        }
        // Somewhere else, or the panel scrolled under the '@'.
        moved = after.x != before.x || after.y != before.y || !rows_agree(after, before, 1);
        EXPECT_EQ(after.at(after.y, after.x), '@');
    }
    EXPECT_TRUE(moved) << "one of five casts works";
    quit();
}

TEST_F(SpellSession, AMageOfChaosAndTrumpLearnsAndCastsMagicMissile) {
    birth_class = "b f d";
    start_with_torch();
    Screen s = prompt("G");
    if (s.more()) s = press("Space", s);
    EXPECT_TRUE(ends(s.top(), "Study which book?")) << s.top();
    if (s.top().find("* to see,") != std::string::npos) s = press("'*'", s);
    const char chaos = list_letter(s, "Sparks of Unmaking");
    ASSERT_NE(chaos, 0) << game->tmux().screen();
    const std::string book(1, chaos);
    s = press(book, s);
    s = press("a", s);
    EXPECT_NE(messages_until_command(s).find("You have learned the spell of Magic Missile."), std::string::npos);

    // Asked for a direction, Escape casts nothing and costs nothing.
    s = clear_top();
    const int mana = current_mana(s);
    Screen asked = prompt("m");
    asked = press(book, asked);
    asked = press("a", asked);
    EXPECT_EQ(asked.top().rfind("Direction ('*' to choose a target, Escape to cancel)?", 0), 0u) << asked.top();
    send("Escape");
    s = clear_top();
    EXPECT_EQ(current_mana(s), mana);

    // West: the bolt flies, or the spell fails; the point is spent either way.
    asked = prompt("m");
    asked = press(book, asked);
    asked = press("a", asked);
    send("4");
    ASSERT_TRUE(wait_until([mana](const Screen& t) { return t.awaiting_command() && current_mana(t) == mana - 1; }, &s))
        << game->tmux().screen();
    quit();
}

TEST_F(SpellSession, TheStandardKeysBrowseWithB) {
    birth_class = "k b";
    start_with_torch("-o");
    expect_book_screen("b", " unknown");
    quit();
}

TEST_F(SpellSession, AWarriorIsRefused) {
    start();
    for (const auto& [key, text] : {std::pair<std::string, std::string>{"m", "You cannot cast spells!"},
                                    {"P", "You cannot read books!"},
                                    {"G", "You cannot read books!"}}) {
        const Screen s = answer(key, clear_top());
        EXPECT_EQ(s.top(), text) << key;
    }
    quit();
}

}  // namespace
