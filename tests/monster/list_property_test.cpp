// Random sequences of list operations keep the monster and object lists, the
// grids and the race counts in agreement after every step.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "monster/list_fixture.h"

namespace {

// Each step draws one list operation and its operands at random, and the fixture's checker then
// compares lists, grids and counts.
class ListProperty : public ListTest {
protected:
    // Separate from the game's own generator, so random draws inside the list code do not shift
    // the sequence of operations.
    std::mt19937 pick{2026};

    // Gives 0 to n - 1; n must be above zero, as it is the divisor.
    int below(int n) { return static_cast<int>(pick() % static_cast<unsigned>(n)); }

    // A random slot in 1 .. top - 1 that is live (or free), 0 when none is.
    int random_slot(int top, bool live, bool (*is_live)(int)) {
        // Gathers all matching slots first, so each is about equally likely and an empty result
        // costs no draw.
        std::vector<int> found;
        for (int i = 1; i < top; ++i)
            if (is_live(i) == live) found.push_back(i);
        return found.empty() ? 0 : found[static_cast<size_t>(below(static_cast<int>(found.size())))];
    }
    static bool monster_live(int i) { return monster_list[i].race != 0; }
    static bool item_live(int i) { return item_list[i].kind != 0; }

    // Grids of a small corner of the level, so that piles and crowds form.
    int y() { return 1 + below(8); }
    int x() { return 1 + below(12); }

    // Repeated case labels are weights: placing a monster has three of the sixteen ordinary
    // numbers, dropping an object two.
    void step(int op) {
        switch (op) {
            case 0: case 1: case 2: {
                // Kept in locals because y() and x() draw anew on each call, and the grid tested
                // must be the grid filled.
                const int gy = y();
                const int gx = x();
                if (grid_at(gy, gx).monster == 0)
                    place(static_cast<int16_t>(1 + below(RACE_COUNT - 1)), gy, gx, static_cast<uint8_t>(below(256)));
                break;
            }
            case 3: case 4: drop(y(), x(), static_cast<int16_t>(1 + below(KIND_COUNT - 1))); break;
            case 5: case 6: {
                const int m = random_slot(monster_top, true, monster_live);
                if (m != 0) give(static_cast<int16_t>(m));
                break;
            }
            case 7: {
                // The target must be a free slot below the top, so without a hole in the list
                // nothing moves.
                const int from = random_slot(monster_top, true, monster_live);
                const int to = random_slot(monster_top, false, monster_live);
                if (from != 0 && to != 0) move_monster_slot(from, to);
                break;
            }
            case 8: {
                const int from = random_slot(item_high_water, true, item_live);
                const int to = random_slot(item_high_water, false, item_live);
                if (from != 0 && to != 0) move_item(from, to);
                break;
            }
            case 9: case 10: {
                const int i = random_slot(item_high_water, true, item_live);
                if (i != 0) delete_item(i);
                break;
            }
            case 11: {
                const int m = random_slot(monster_top, true, monster_live);
                if (m != 0) remove_monster(m);
                break;
            }
            case 12: delete_monster_at(y(), x()); break;
            case 13: delete_items_at(y(), x()); break;
            // Either request is equally likely; 64 is more than the whole monster list of 48
            // holds.
            case 14: compact_monster_list(below(2) ? 0 : 64); break;
            case 15: compact_item_list(below(2) ? 0 : 64); break;
            default:
                wipe_monster_list();
                wipe_item_list();
                break;
        }
    }
};

TEST_F(ListProperty, EveryOperationKeepsTheListsInAgreement) {
    // Far smaller than the fixture's lists, so they can fill up and slot requests can fail.
    allocate_monster_list(48);
    allocate_item_list(96);
    // Puts the player inside the 8 by 12 corner where the operations happen.
    player->y = 4;
    player->x = 6;
    // Stops at the first failure, so the traced step is the one that broke agreement.
    for (int n = 0; n < 4000 && !HasFailure(); ++n) {
        forget_message_line();  // compaction messages must not wait for a key
        // Wiping comes about once in 100 steps, some 40 times in all, which leaves the lists time
        // to grow crowded between.
        const int op = below(100) == 0 ? 16 : below(16);
        step(op);
        SCOPED_TRACE(n);
        expect_lists_consistent();
    }
}

}  // namespace
