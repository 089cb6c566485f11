// A few thousand seeded random pack operations, each followed by the checks
// that every operation must keep: no gap in the pack, exact counts and
// weight, one place for every object, and the order and stacking that the
// fixed-point work promises.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "object/item_knowledge.h"
#include "object/item_selector.h"
#include "object/item_stacking.h"
#include "object/pack_fixture.h"

namespace {

// Keeps a running total of carried objects beside the real inventory. Each operation adjusts
// expected_carried by what it should add or lose, and check_invariants compares the two after each
// step.
class PackProperty : public PackTest {
protected:
    // Counts single objects, not stacks, over the pack, the overflow slot and the equipment, so
    // moving one between these leaves the total alone.
    int carried_total() const {
        int total = 0;
        for (const Item& item : inventory) total += item.kind != 0 ? item.number : 0;
        return total;
    }

    // A failed ASSERT here returns from this helper alone, which is why the test loop asks
    // HasFatalFailure afterwards.
    void check_invariants(const std::string& step) {
        SCOPED_TRACE(step);
        bool gap = false;
        // The overflow slot is included, so it may be filled only when all the slots before it
        // are. With slots 0 and 1 held and 2 empty, gap turns true at 2 and a held slot 3 fails.
        for (int slot = 0; slot <= INVEN_OVERFLOW; ++slot) {
            const bool held = inventory[static_cast<size_t>(slot)].kind != 0;
            ASSERT_FALSE(held && gap) << "slot " << slot << " follows an empty one";
            gap |= !held;
        }
        expect_counts_exact();
        ASSERT_EQ(carried_total(), expected_carried);
        // Every floor object lies once in the pile of its own grid.
        for (int i = 1; i < item_high_water; ++i) {
            const Item& item = item_list[i];
            if (item.kind == 0) continue;
            int found = 0;
            // The step limit ends the walk even if the links form a loop. An object met twice
            // fails the check just as a missing one does.
            for (int16_t at_index = at(item.y, item.x).object_head, steps = 0; at_index != 0 && steps < 64;
                 at_index = item_list[at_index].next_item, ++steps)
                found += at_index == i;
            ASSERT_EQ(found, 1) << "object " << i;
        }
    }

    int expected_carried = 0;
};

TEST_F(PackProperty, RandomOperationsKeepThePackWhole) {
    // The standard fixes the output of mt19937 for a seed, and the remainder is taken by hand
    // because the library distributions may differ between platforms. A failing step therefore
    // comes back on each run.
    std::mt19937 draw(20261227);
    auto below = [&draw](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
    // Twelve entries; the below(12) calls must change with the list.
    const int kinds[] = {CURE_LIGHT_WOUNDS, DAGGER,    MAGIC_MISSILE_WAND, TREASURE_ROD, TORCH,
                         RATION,            BROAD_AXE, LIGHT_SCROLL,       ARROW,        SOFT_LEATHER,
                         FIRE_RESISTANCE_RING, SLOW_DIGESTION_AMULET};
    for (int step = 0; step < 3000; ++step) {
        // Dropped objects would otherwise pile up over the 3000 steps and use up the item list.
        if (step % 200 == 0) clear_floor();
        const int op = below(11);
        std::string what = std::to_string(step) + " op " + std::to_string(op);
        switch (op) {
        case 0:
        // Two of the eleven values lead here, so that carrying keeps up with the operations that
        // empty the pack.
        case 1: {  // carry
            Item item = make_item(kinds[below(12)], 1 + below(4));
            if (below(3) == 0) item.ident |= IDENT_KNOWN;
            // A multiple of the count, so the charges divide evenly over the wands of the new
            // stack.
            if (item.tval == TV_WAND) item.pval = static_cast<int16_t>(below(10) * item.number);
            if (item.tval == TV_LITE) item.timeout = static_cast<int16_t>(500 * below(4));
            // A negative result means the object was refused, and the total stays as it was.
            if (add_to_pack(item) >= 0) expected_carried += item.number;
            break;
        }
        case 2: {  // wear one of a pack stack in a free equipment slot
            const int slot = below(pack_slot_count);
            const int worn = INVEN_WIELD + below(inventory_slot_count - INVEN_WIELD);
            if (inventory[static_cast<size_t>(slot)].kind == 0 || inventory[static_cast<size_t>(worn)].kind != 0) break;
            // Copied before the stack shrinks, since removing an emptied slot moves the later ones
            // up. The object only changes place, so the expected total is untouched.
            Item one = inventory[static_cast<size_t>(slot)];
            one.number = 1;
            change_pack_quantity(slot, -1);
            remove_empty_pack_slot(slot);
            hold(worn, one);
            break;
        }
        case 3: {  // take off
            const int worn = INVEN_WIELD + below(inventory_slot_count - INVEN_WIELD);
            const Item& item = inventory[static_cast<size_t>(worn)];
            if (item.kind == 0) break;
            const int amount = below(3);
            // Worked out before the call, because item refers to the slot that is about to be
            // emptied.
            const int taken = std::min(amount, static_cast<int>(item.number));
            // A negative slot means that nothing stayed in the pack: either the amount was 0, and
            // taken is 0 too, or the object went to the floor.
            if (take_off_item(worn, amount) < 0) expected_carried -= taken;
            break;
        }
        case 4: {  // drop
            const int slot = below(inventory_slot_count);
            const Item& item = inventory[static_cast<size_t>(slot)];
            if (item.kind == 0) break;
            const int amount = below(4);
            // Reads the live slot, so it has to come before the drop changes it.
            expected_carried -= std::min(amount, static_cast<int>(item.number));
            drop_from_pack(slot, amount);
            break;
        }
        case 5: {  // change and remove
            const int slot = below(inventory_slot_count);
            const Item& item = inventory[static_cast<size_t>(slot)];
            if (item.kind == 0) break;
            const int before = item.number;
            // The change runs from -3 to 3. The total follows the difference actually stored,
            // which covers clamping at 0, and must be read before the slot is removed.
            change_pack_quantity(slot, below(7) - 3);
            expected_carried += item.number - before;
            remove_empty_pack_slot(slot);
            break;
        }
        case 6: {  // combine
            merge_pack_stacks();
            // All pairs are compared, not just neighbours, since equal stacks may lie apart. The
            // overflow slot is left out.
            for (int a = 0; a < pack_slot_count; ++a)
                for (int b = a + 1; b < pack_slot_count; ++b) {
                    const Item& x = inventory[static_cast<size_t>(a)];
                    const Item& y = inventory[static_cast<size_t>(b)];
                    if (x.kind != 0 && y.kind != 0) {
                        ASSERT_FALSE(items_stack(x, y)) << what << ": slots " << a << " and " << b;
                    }
                }
            break;
        }
        case 7: {  // reorder
            sort_pack();
            // Comparing neighbours is enough to find a pair in the wrong order; the loop ends at
            // the first empty slot.
            for (int k = 1; k < pack_slot_count && inventory[static_cast<size_t>(k)].kind != 0; ++k) {
                ASSERT_FALSE(item_goes_before(inventory[static_cast<size_t>(k)], inventory[static_cast<size_t>(k - 1)],
                                              false))
                    << what << ": slot " << k;
            }
            break;
        }
        case 9: {  // learn an object, which moves it in pack order
            // The object isn't moved here, and the pack may stay out of order until a later
            // reorder step.
            Item& item = inventory[static_cast<size_t>(below(pack_slot_count))];
            if (item.kind != 0) mark_item_known(item);
            break;
        }
        case 10: {  // learn or forget a kind
            ItemKind& kind = fixture_kind(kinds[below(12)]);
            kind.aware = static_cast<uint8_t>(!kind.aware);
            break;
        }
        case 8: {  // choose by one key and drop what was chosen
            const char keys[] = "abcdefghijklmnopqrstuvwx/*\r\x1b";
            // The array size less one leaves out the closing zero, so one of 28 keys is typed.
            harness->type(std::string(1, keys[below(sizeof keys - 1)]));
            int index = -1;
            bool chosen = false;
            // A key that rings leaves the dialogue waiting for the next: it ends there.
            const RunOutcome outcome = harness->run(
                [&] { chosen = choose_item(&index, "Drop which item? ", nullptr, USE_PACK | USE_EQUIPMENT); });
            // Escape, a refused key or an unfinished dialogue drops nothing, so the total must not
            // change.
            if (outcome.end != RunEnd::Returned || !chosen) break;
            ASSERT_TRUE(index >= 0 && index < inventory_slot_count) << what;
            ASSERT_NE(inventory[static_cast<size_t>(index)].kind, 0) << what;
            expected_carried -= 1;
            drop_from_pack(index, 1);
            break;
        }
        }
        check_invariants(what);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
