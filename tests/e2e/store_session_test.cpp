// The built game in a real terminal: a new character walks from the start
// town's stairs to a store's door over the cells the screen shows, and
// inside reads the screen, tries a key stores do not know, buys the
// cheapest line its gold covers and leaves onto the door. And a game whose
// stores were stocked in process keeps them through a load and two saves.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <queue>
#include <string>
#include <vector>

#include "e2e/play_session.h"
#include "game/game_loop.h"
#include "level/field_pool.h"
#include "object/item.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "player/player_record.h"
#include "records/savefile_game_fixture.h"
#include "records/savefile_records.h"
#include "records/savefile_stream.h"
#include "support/game_in_process.h"
#include "support/surface_snapshot.h"
#include "world/building_kinds.h"
#include "world/store_upkeep.h"
#include "world/stores.h"
#include "world/towns.h"
#include "world/wilderness_map.h"

namespace {

// Plays a store visit through the terminal and checks that stores survive saving. The walking
// helpers know only the screen: step_towards searches the shown map for one step, walk_to sends it
// and searches again on the next screen until in_store holds. The first test then reads the store
// at fixed rows and columns, so it depends on that layout. The second test builds towns inside
// this process, takes their plain bytes from town_block and looks for the same bytes in the
// savefile after each save by the tmux game. inside_store changes global game state and puts it
// back afterwards.
class StoreSession : public PlaySession {
protected:
    // The character has to stay on the town's stairs after birth, because the walk needs the town
    // map with its doors on the screen.
    void SetUp() override { descend_after_birth = false; }

    // Indexed by keypad direction: 7 gives y, 3 gives n. Entries 0 and 5 are no step and stay
    // empty; walk_to returns before sending 0, and the search skips 5.
    static constexpr std::array<const char*, 10> rogue_keys = {"", "b", "j", "n", "h", "", "l", "y", "k", "u"};

    // The first step towards the glyph over floor cells of the map, as a
    // keypad direction; 0 when no path shows.
    static int step_towards(const Screen& s, char goal) {
        const int rows = 23, columns = 80;
        // Holds for each cell the index of the cell it was reached from, or -1 while unreached. An
        // index is row * 80 + column, so row 2, column 20 is 180.
        std::vector<int> from(rows * columns, -1);
        std::queue<int> queue;
        const int start = s.y * columns + s.x;
        from[start] = 0;
        queue.push(start);
        // Breadth first, with a diagonal costing the same as a straight step, so the goal is first
        // taken from the queue by a path with the fewest steps.
        while (!queue.empty()) {
            const int at = queue.front();
            queue.pop();
            const int y = at / columns, x = at % columns;
            if (s.at(y, x) == goal) {
                // Follows the parents back to the cell next to the start, which is the one step
                // wanted. With start 180 and goal 182 reached through 181, it stops at 181: dy 0,
                // dx 1, direction 6.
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
                // Keeps the search on the map, rows 1 to 22 and columns 13 to 79, so that dots or
                // digits in the text around it are not taken for floor or doors.
                if (ny < 1 || ny >= rows || nx < 13 || nx >= columns) continue;
                const char c = s.at(ny, nx);
                // Other digits block the way, so the path cannot lead through another store's
                // door. Anything standing on the floor hides its dot and blocks that cell too.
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
        // The path is worked out afresh from each new screen, since monsters may move into it and
        // the map may shift. The cap of 200 steps ends a walk that never arrives.
        for (int steps = 0; steps < 200; ++steps) {
            if (!wait_for_player()) return false;
            const Screen s = clear_top();
            const int d = step_towards(s, goal);
            if (d == 0) return false;
            send(rogue_keys[static_cast<size_t>(d)]);
            Screen after;
            // The step can end in three ways: the player may move again, a message waits to be
            // passed, or the door opened the store. Waiting only for a command would miss the last
            // two.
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
    // The order sets the preference: a 1 anywhere on the map wins over a 2. The search starts at
    // column 13 to pass over digits in the left-hand columns.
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

    // The answer must start the top line, and the store must still take commands afterwards for
    // the purchase below to work.
    send("z");
    ASSERT_TRUE(wait_until([](const Screen& t) { return t.top().find("That command does not work in stores.") == 0; }))
        << game->tmux().screen();

    // The cheapest line the gold covers.
    s = screen();
    // Column 68 is the last blank of the 16-character label that starts at column 53; stol skips
    // leading blanks, so the field may begin there.
    const long gold = std::stol(text(s, 19, 68, 9));
    int line = -1;
    long cheapest = 0;
    // Twelve rows can hold stock, lines a to l. Among equal prices the strict comparison keeps the
    // upper line.
    for (int row = 6; row <= 17; ++row) {
        const std::string price = s.rows[static_cast<size_t>(row)].size() > 76 ? text(s, row, 68, 9) : "";
        // A row without digits has no price, and stol would throw on it.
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
    // What comes before the offer varies: a quantity prompt, messages to pass, or neither. Each
    // turn handles one screen until the price on row 1 is read.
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
    // Cuts the number out from after the colon and two blanks to the last non-blank. In "Asking :
    // 45" the colon is at 7 and the last digit at 11, so 2 characters are taken from 10 on.
    const std::string price = asked.substr(asked.find(":  ") + 3, asked.find_last_not_of(' ') - asked.find(":  ") - 2);
    // Offering exactly what is asked leaves nothing to haggle over, and the gold check below can
    // count on this sum.
    send(price);
    send("Enter");
    bool bought = false;
    for (int tries = 0; tries < 10; ++tries) {
        Screen t;
        wait_until([](const Screen& u) { return u.more() || (in_store(u) && u.top().empty()); }, &t, 5000);
        // Collected over all the screens, because the purchase message may be gone by the time the
        // last one is passed.
        bought |= t.top().find("You bought ") != std::string::npos;
        if (!t.more()) break;
        send("Enter");
    }
    EXPECT_TRUE(bought) << game->tmux().screen();
    s = screen();
    // The price typed is subtracted, not the one on the stock line, since the two may differ.
    EXPECT_EQ(std::stol(text(s, 19, 68, 9)), gold - std::stol(price));

    send("Escape");
    ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
    send("C-x");
}

// The start town of a new game: its slots 1 to 3 are the home, the general
// store of kind 99 and a store of another kind.
int start_town() {
    // Starts at 1, and town 0 is never looked at, so a result of 0 can mean that no town matched.
    for (int t = 1; t < town_count; ++t)
        if (towns[t].store_count > 3 && towns[t].stores[1].kind == BUILDING_KIND_HOME && towns[t].stores[2].kind == 99)
            return t;
    return 0;
}

// The slot of the town becomes the current store, entered by an entrance
// of its kind laid under the player for as long as the work takes.
void inside_store(int town, int slot, const std::function<void(StoreRecord&)>& work) {
    StoreRecord* const was_store = current_store;
    const int16_t was_entrance = current_entrance;
    const uint8_t was_flags = current_building_flags;
    StoreRecord& store = towns[town].stores[slot];
    GridCell& under = grid_at(player->y, player->x);
    // The entrance lies on the player's own cell, so the player must already be on a generated
    // level.
    const int16_t entrance = field_place(player->y, player->x, building_kinds[store.kind].entrance);
    current_store = &store;
    current_entrance = entrance;
    // These steps build on each other: the flags come from the current entrance, the capacity from
    // the flags, and the stock is attached once the capacity is set.
    current_building_flags = current_entrance_data()[ENTRANCE_FLAGS];
    store.capacity = (current_building_flags & STORE_FLAG_SMALL) ? STORE_SMALL_CAPACITY : STORE_STOCK_SLOTS;
    attach_store_stock(store);
    work(store);
    // Clears the field list of the player's cell, which takes the entrance away again before the
    // old globals return.
    field_remove_list(&under.field_head);
    current_store = was_store;
    current_entrance = was_entrance;
    current_building_flags = was_flags;
}

// The plain bytes of the towns' block as the game now stands.
Bytes town_block() {
    // Starts the shared save stream anew, so whatever it held is lost. The header is written for
    // decode and then cut off, which leaves a block that can be found in the middle of a whole
    // savefile.
    open_save_stream();
    save_put_header(0);
    save_put_u16(town_count);
    for (int t = 1; t < town_count; ++t) save_put_town(t);
    const Bytes plain = decode(save_stream.bytes);
    return {plain.begin() + SAVEFILE_HEADER_BYTES, plain.end()};
}

// A file that cannot be opened gives no bytes rather than an error.
Bytes file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(StoreSession, StockedStoresAndAHomeComeThroughALoadAndTwoSaves) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    lib = std::make_unique<TempLib>();
    lib->copy_shipped_lib();
    const std::string path = lib->path("save/Tester");
    Bytes written;
    // The writer makes a surface, which the process would keep after it.
    struct PutBack {
        // Taken before the in-process game exists and restored when the test returns, also after a
        // failed assertion, so later tests in this process find the surface as it was.
        SurfaceSnapshot surface = SurfaceSnapshot::take();
        ~PutBack() { surface.restore(); }
    } put_back;
    {
        // Lives only in this block, so the in-process game is gone before the terminal game opens
        // the same savefile.
        GameInProcess writer;
        GameHarness& harness = writer.harness();
        ASSERT_NE(writer.write_living(path, "baa0\r\x1b" "Tester\r\x1b",
                                      [&] {
                                          // The surface of a new game, then the first level again
                                          // under the character.
                                          player->depth = 0;
                                          // The bounds follow the depth: first 0 for making the
                                          // wilderness, later 1 for the level. The lists are wiped
                                          // in between so that nothing from the surface stays on
                                          // the new level.
                                          switch_level_bounds(0);
                                          harness.run([] { ASSERT_TRUE(create_wilderness()); });
                                          wipe_item_list();
                                          wipe_monster_list();
                                          field_wipe_all();
                                          player->depth = 1;
                                          switch_level_bounds(1);
                                          harness.run(generate_level);
                                          wipe_monster_list();
                                          const int town = start_town();
                                          // A failed assertion here leaves only the callback, not
                                          // the test, which is why the town is looked up and
                                          // checked again after the write.
                                          ASSERT_NE(town, 0);
                                          player->town_index = static_cast<int16_t>(town);
                                          inside_store(town, 2, [](StoreRecord& store) {
                                              for (int i = 0; i < 15; ++i) store_turnover();
                                              store.last_visit = game_turn;
                                          });
                                          const StoreRecord& general = towns[town].stores[2];
                                          ASSERT_GE(general.stock_count, 3);
                                          inside_store(town, 1, [&general](StoreRecord&) {
                                              for (int i = 0; i < 3; ++i) {
                                                  // Works on a copy, so setting the number to 1 leaves
                                                  // the general store's own stock alone.
                                                  Item item = general.stock[i];
                                                  item.number = 1;
                                                  EXPECT_GE(home_add_item(item), 0);
                                              }
                                          });
                                          // A closing time well ahead of the current turn gives
                                          // the save a value it could not match by default.
                                          towns[town].stores[3].closed_until = game_turn + 30000;
                                      }),
                  0);
        written = town_block();
        const int town = start_town();
        ASSERT_NE(town, 0);
        EXPECT_EQ(towns[town].stores[1].stock_count, 3);
        EXPECT_GT(towns[town].stores[2].stock_count, 3);
        EXPECT_GT(towns[town].stores[3].closed_until, game_turn);
    }
    const Bytes harness_plain = decode(file_bytes(path));
    // Shows that the block is in the file before the real game touches it, so a later mismatch
    // comes from that game's load or save.
    ASSERT_NE(find_bytes(harness_plain, written), std::string::npos) << "the harness's file holds its towns";
    const auto save_count = [&path] {
        const Bytes plain = decode(file_bytes(path));
        // The count is stored low byte first: bytes 5 and 1 make 5 + 256 = 261. A file too short
        // to hold it gives -1, which matches no expected count.
        return plain.size() > 20 ? plain[18] | plain[19] << 8 : -1;
    };
    const int count = save_count();

    game = std::make_unique<GameInTmux>(lib->root(), "-uTester");
    ASSERT_TRUE(game->start());
    ASSERT_TRUE(game->wait_for_news()) << game->tmux().screen();
    send("Enter");
    ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
    EXPECT_EQ(screen().top().find_first_not_of(' '), std::string::npos) << screen().top();

    send("C-s");
    // Watches the file itself, every 50 ms for up to 10 seconds, as the raised count is the proof
    // that the save was written.
    for (int waited = 0; waited < 10000 && save_count() != count + 1; waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(save_count(), count + 1) << game->tmux().screen();
    EXPECT_NE(find_bytes(decode(file_bytes(path)), written), std::string::npos) << "after ^S";

    ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
    send("C-x");
    ASSERT_TRUE(game->tmux().wait_for("Press Return (or Escape).")) << game->tmux().screen();
    send("Escape");
    ASSERT_TRUE(game->tmux().wait_for("E2E-STATUS=0")) << game->tmux().screen();
    game->expect_terminal_given_back();
    // The exit status has been printed by now, so the game has ended and its last save can be read
    // without polling.
    ASSERT_EQ(save_count(), count + 2);
    EXPECT_NE(find_bytes(decode(file_bytes(path)), written), std::string::npos) << "after ^X";
}

}  // namespace
