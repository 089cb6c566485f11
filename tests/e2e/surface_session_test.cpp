// The surface in a real terminal: a new character on the start town's stairs
// in daylight, the stairs down and back up, and random walks over the town
// and the wilderness in both key sets, saved and started again.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "e2e/play_session.h"

namespace {

class SurfaceSession : public PlaySession {
protected:
    SurfaceSession() { descend_after_birth = false; }

    // Columns 68 to 77 of the status line: the depth field.
    static std::string depth_field(const Screen& s) {
        if (s.rows.size() < 24) return "";
        const std::string& row = s.rows[23];
        return row.size() > 68 ? row.substr(68, std::min<size_t>(10, row.size() - 68)) : "";
    }
    static std::string trimmed(const std::string& text) {
        const size_t first = text.find_first_not_of(' ');
        return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
    }
    // A town's name right-aligned in the field, or "Wilderness" when allowed.
    static bool names_a_place(const Screen& s, bool wilderness_allowed) {
        const std::string field = depth_field(s);
        const std::string name = trimmed(field);
        if (name.empty() || field.size() != 10 || field.back() == ' ') return false;
        if (name == "Wilderness") return wilderness_allowed;
        if (name.find(" ft") != std::string::npos || name.find("Lev") != std::string::npos) return false;
        for (char c : name)
            if (!std::isalpha(static_cast<unsigned char>(c)) && c != ' ' && c != '\'' && c != '-') return false;
        return true;
    }
    static bool in_building(const Screen& s) {
        for (const std::string& row : s.rows)
            if (row.find("Exit from Building.") != std::string::npos) return true;
        return false;
    }
    // Waits for the player after a key, passing what monsters say; whether
    // any screen on the way showed the text.
    bool settle_seeing(const std::string& text) {
        bool seen = false;
        for (int passed = 0; passed < 8 && !died; ++passed) {
            Screen s;
            wait_until(
                [&](const Screen& t) {
                    seen |= t.top().find(text) != std::string::npos;
                    return t.more() || t.death_offered() || t.awaiting_command();
                },
                &s);
            if (s.death_offered()) {
                end_dead_game();
                break;
            }
            if (!s.more()) break;
            send("Escape");
        }
        wait_for_player();
        return seen;
    }

    // Random steps from a fixed seed: every key is answered and the depth
    // field names a town or the wilderness all along; the game saved at ^X
    // starts again on the same grid.
    void random_walk(const std::string& arguments, const std::vector<std::string>& keys, int steps) {
        std::mt19937 draw(4949);
        start(arguments);
        for (int step = 0; step < steps && !died; ++step) {
            const Screen before = clear_top();
            if (died) break;
            send(keys[draw() % keys.size()]);
            Screen after;
            const bool answered = wait_until(
                [&before](const Screen& t) {
                    if (t.more() || t.death_offered() || in_building(t)) return true;
                    return t.awaiting_command() && (t.x != before.x || t.y != before.y || !t.top().empty());
                },
                &after);
            ASSERT_TRUE(answered) << "no answer\n" << game->tmux().screen();
            // A step onto an entrance opens the building: out again.
            for (int tries = 0; tries < 5 && in_building(after); ++tries) {
                send("Escape");
                wait_until([](const Screen& t) { return !in_building(t); }, &after, 5000);
            }
            if (after.more() || after.death_offered()) after = pass_monster_messages();
            if (died) break;
            wait_for_player();
            after = screen();
            ASSERT_TRUE(names_a_place(after, true)) << "[" << depth_field(after) << "]\n" << game->tmux().screen();
        }
        if (died) return;
        const Screen last = clear_top();
        quit();
        game = std::make_unique<GameInTmux>(lib->root(), arguments + " -uPLAYER");
        ASSERT_TRUE(game->start());
        ASSERT_TRUE(game->wait_for_news()) << game->tmux().screen();
        send("Enter");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
        const Screen again = screen();
        EXPECT_EQ(depth_field(again), depth_field(last));
        // The panel is worked out afresh at a start, so the player's grid is
        // known by what stands round the cursor.
        const auto surroundings = [](const Screen& s) {
            std::string text;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -3; dx <= 3; ++dx) text += s.at(s.y + dy, s.x + dx);
            return text;
        };
        EXPECT_EQ(surroundings(again), surroundings(last)) << game->tmux().screen();
        quit();
    }
};

TEST_F(SurfaceSession, ANewCharacterStandsOnTheTownsStairsAndTheyLeadDownAndBack) {
    start();
    if (died) GTEST_SKIP() << "killed before the first command";
    const Screen born = clear_top();
    ASSERT_TRUE(born.awaiting_command()) << game->tmux().screen();
    for (const std::string& row : born.rows) EXPECT_EQ(row.find("Level 1"), std::string::npos) << row;
    EXPECT_TRUE(names_a_place(born, false)) << "[" << depth_field(born) << "]";
    const std::string town = trimmed(depth_field(born));
    bool wall = false, digit = false;
    for (int y = 1; y <= 22; ++y)
        for (int x = 13; x < 80; ++x) {
            wall |= born.at(y, x) == '#';
            digit |= born.at(y, x) >= '1' && born.at(y, x) <= '8';
        }
    EXPECT_TRUE(wall) << "the town's walls";
    EXPECT_TRUE(digit) << "a store's entrance";

    // Off the stairs and back: the floor round them lets any direction walk.
    Screen off = answer("j", born);
    if (off.more()) off = pass_monster_messages();
    ASSERT_EQ(std::make_pair(off.y, off.x), std::make_pair(born.y + 1, born.x)) << game->tmux().screen();
    EXPECT_EQ(off.at(born.y, born.x), '>');
    Screen back = answer("k", clear_top());
    if (back.more()) back = pass_monster_messages();
    ASSERT_EQ(std::make_pair(back.y, back.x), std::make_pair(born.y, born.x));

    clear_top();
    send("'>'");
    EXPECT_TRUE(settle_seeing("You enter a maze of down staircases."));
    if (died) return;
    EXPECT_NE(depth_field(screen()).find("50 ft"), std::string::npos) << depth_field(screen());
    clear_top();
    send("'<'");
    EXPECT_TRUE(settle_seeing("You enter a maze of up staircases."));
    if (died) return;
    const Screen up = clear_top();
    EXPECT_EQ(trimmed(depth_field(up)), town);
    EXPECT_EQ(std::make_pair(up.y, up.x), std::make_pair(born.y, born.x));
    quit();
}

TEST_F(SurfaceSession, RandomRogueLikeStepsNameThePlaceAndComeBackAfterASave) {
    random_walk("", {"h", "j", "k", "l", "y", "u", "b", "n"}, 120);
}

TEST_F(SurfaceSession, RandomStandardStepsNameThePlaceAndComeBackAfterASave) {
    random_walk("-o", {"1", "2", "3", "4", "6", "7", "8", "9"}, 80);
}

}  // namespace
