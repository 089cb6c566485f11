// The built game in a real terminal: a new character walks from the start
// town's stairs to a store's door over the cells the screen shows, and
// inside reads the screen, tries a key stores do not know, buys the
// cheapest line its gold covers and leaves onto the door.
#include <gtest/gtest.h>

#include <array>
#include <queue>
#include <string>
#include <vector>

#include "e2e/play_session.h"

namespace {

class StoreSession : public PlaySession {
protected:
    void SetUp() override { descend_after_birth = false; }

    static constexpr std::array<const char*, 10> rogue_keys = {"", "b", "j", "n", "h", "", "l", "y", "k", "u"};

    // The first step towards the glyph over floor cells of the map, as a
    // keypad direction; 0 when no path shows.
    static int step_towards(const Screen& s, char goal) {
        const int rows = 23, columns = 80;
        std::vector<int> from(rows * columns, -1);
        std::queue<int> queue;
        const int start = s.y * columns + s.x;
        from[start] = 0;
        queue.push(start);
        while (!queue.empty()) {
            const int at = queue.front();
            queue.pop();
            const int y = at / columns, x = at % columns;
            if (s.at(y, x) == goal) {
                int cell = at;
                while (from[cell] != start) cell = from[cell];
                const int dy = cell / columns - s.y, dx = cell % columns - s.x;
                for (int d = 1; d <= 9; ++d)
                    if (direction_dy[d] == dy && direction_dx[d] == dx) return d;
                return 0;
            }
            for (int d = 1; d <= 9; ++d) {
                if (d == 5) continue;
                const int ny = y + direction_dy[d], nx = x + direction_dx[d];
                if (ny < 1 || ny >= rows || nx < 13 || nx >= columns) continue;
                const char c = s.at(ny, nx);
                if (c != '.' && c != goal) continue;
                if (from[ny * columns + nx] != -1) continue;
                from[ny * columns + nx] = at;
                queue.push(ny * columns + nx);
            }
        }
        return 0;
    }

    static bool in_store(const Screen& s) { return s.rows.size() > 21 && s.rows[21].rfind("You may:", 0) == 0; }

    // Walks onto the glyph's cell: true once the store's screen shows.
    bool walk_to(char goal) {
        for (int steps = 0; steps < 200; ++steps) {
            if (!wait_for_player()) return false;
            const Screen s = clear_top();
            const int d = step_towards(s, goal);
            if (d == 0) return false;
            send(rogue_keys[static_cast<size_t>(d)]);
            Screen after;
            wait_until([](const Screen& t) { return t.awaiting_command() || t.more() || in_store(t); }, &after, 5000);
            if (in_store(after)) return true;
            if (after.more()) pass_monster_messages();
        }
        return false;
    }

    static std::string text(const Screen& s, int row, int column, size_t length) {
        return s.rows[static_cast<size_t>(row)].substr(static_cast<size_t>(column), length);
    }
};

TEST_F(StoreSession, AStoreIsEnteredReadBoughtFromAndLeft) {
    start();
    ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
    char goal = 0;
    for (char digit : {'1', '2', '4', '5'}) {
        const Screen s = screen();
        for (const std::string& row : s.rows)
            if (goal == 0 && row.size() > 13 && row.find(digit, 13) != std::string::npos) goal = digit;
    }
    ASSERT_NE(goal, 0) << "no store door shows\n" << game->tmux().screen();
    ASSERT_TRUE(walk_to(goal)) << game->tmux().screen();
    Screen s = screen();
    EXPECT_NE(text(s, 3, 5, 40).find(") "), std::string::npos) << s.rows[3];
    const std::string title = s.rows[3].substr(45);
    EXPECT_NE(title.find('('), std::string::npos) << title;
    EXPECT_EQ(text(s, 5, 3, 16), "Item Description");
    EXPECT_EQ(text(s, 5, 72, 5), "Price");
    EXPECT_EQ(text(s, 6, 0, 3), "a) ");
    EXPECT_EQ(text(s, 19, 53, 16), "Gold Remaining: ");
    EXPECT_EQ(text(s, 22, 0, 25), " ESC) Exit from Building.");
    EXPECT_EQ(text(s, 22, 31, 21), " p) Purchase an item.");
    EXPECT_EQ(text(s, 22, 56, 20), " x) eXamine an item.");
    EXPECT_EQ(text(s, 23, 31, 17), " s) Sell an item.");

    send("z");
    ASSERT_TRUE(wait_until([](const Screen& t) { return t.top().find("That command does not work in stores.") == 0; }))
        << game->tmux().screen();

    // The cheapest line the gold covers.
    s = screen();
    const long gold = std::stol(text(s, 19, 68, 9));
    int line = -1;
    long cheapest = 0;
    for (int row = 6; row <= 17; ++row) {
        const std::string price = s.rows[static_cast<size_t>(row)].size() > 76 ? text(s, row, 68, 9) : "";
        if (price.find_first_of("0123456789") == std::string::npos) continue;
        const long each = std::stol(price);
        if (each <= gold && (line < 0 || each < cheapest)) {
            line = row - 6;
            cheapest = each;
        }
    }
    ASSERT_GE(line, 0) << game->tmux().screen();
    send("p");
    ASSERT_TRUE(wait_until([](const Screen& t) { return t.top().find("Which item are you interested in?") != std::string::npos; }))
        << game->tmux().screen();
    EXPECT_EQ(screen().top().rfind("(Items a-", 0), 0u);
    send(std::string(1, static_cast<char>('a' + line)));
    std::string asked;
    for (int tries = 0; tries < 10 && asked.empty(); ++tries) {
        Screen t;
        wait_until([](const Screen& u) {
            return u.top().find("Quantity") == 0 || u.more() || u.top().find("What do you offer?") == 0;
        }, &t, 5000);
        if (t.top().find("Quantity") == 0) {
            send("1");
            send("Enter");
        } else if (t.more()) {
            send("Enter");
        } else {
            asked = t.rows[1];
        }
    }
    ASSERT_TRUE(asked.rfind("Asking :  ", 0) == 0 || asked.rfind("Final Offer :  ", 0) == 0) << asked;
    const std::string price = asked.substr(asked.find(":  ") + 3, asked.find_last_not_of(' ') - asked.find(":  ") - 2);
    send(price);
    send("Enter");
    bool bought = false;
    for (int tries = 0; tries < 10; ++tries) {
        Screen t;
        wait_until([](const Screen& u) { return u.more() || (in_store(u) && u.top().empty()); }, &t, 5000);
        bought |= t.top().find("You bought ") != std::string::npos;
        if (!t.more()) break;
        send("Enter");
    }
    EXPECT_TRUE(bought) << game->tmux().screen();
    s = screen();
    EXPECT_EQ(std::stol(text(s, 19, 68, 9)), gold - std::stol(price));

    send("Escape");
    ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
    send("C-x");
}

}  // namespace
