/*
 * Checks the global object list and the chains that run through it. Objects live in numbered
 * slots, and a pile or a monster's load is a chain of slot numbers starting at the grid or the
 * monster, so deleting, moving or wiping objects has to keep both sides in step. Slot 0 stands for
 * no object, item_high_water is one past the highest slot in use and item_live_count is the number
 * of live objects. The fixture's drop, give and place build the situations, and its consistency
 * checks follow the links afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "level/geometry.h"
#include "monster/list_fixture.h"
#include "object/item.h"
#include "player/deferred_work.h"

namespace {

class ItemList : public ListTest {
protected:
    // Freed slots below the high water mark have kind 0, so they are not counted for the kinds
    // asked about here.
    static int live_of_kind(int16_t kind, bool artifact) {
        int n = 0;
        for (int i = 1; i < item_high_water; ++i)
            if (item_list[i].kind == kind && item_is_artifact(item_list[i]) == artifact) ++n;
        return n;
    }
};

TEST_F(ItemList, AFreshObjectTakesItsKind) {
    ItemKind& kind = kinds[SHALLOW];
    kind.tval = TV_SWORD;
    kind.sval = 3;
    // Each field gets a different value from its neighbours, so two that were swapped in the copy
    // would be noticed.
    kind.pval = -2;
    kind.weight = 130;
    kind.to_hit = 4;
    kind.to_damage = 5;
    kind.to_armour = 6;
    kind.armour = 7;
    kind.dice = 2;
    kind.sides = 8;
    kind.cost = 0;
    kind.flags = {ITEM1_STR, ITEM2_TWO_HAND | ITEM2_HALF_HAND | ITEM2_FREE_ACT,
                  ITEM3_THROW | ITEM3_LITE | ITEM3_LIGHT_CURSE | ITEM3_BLESSED};
    Item item{};
    // Leftovers of an earlier object in the slot; a fresh start must clear them, or the new object
    // would inherit an inscription and a link.
    item.inscription = 9;
    item.next_item = 4;
    init_item_from_kind(item, SHALLOW);

    Item expected{};
    expected.kind = SHALLOW;
    expected.tval = TV_SWORD;
    expected.sval = 3;
    expected.pval = -2;
    expected.number = 1;
    expected.wgt = 130;
    expected.to_h = 4;
    expected.to_d = 5;
    expected.to_a = 6;
    expected.ac = 7;
    expected.dd = 2;
    expected.ds = 8;
    expected.flags1 = kind.flags[0];
    expected.flags2 = kind.flags[1];
    expected.flags3 = kind.flags[2];
    // Only some of the kind's flags are known at sight. FREE_ACT, STR, BLESSED and the curse flag
    // are copied as real flags but stay unknown.
    expected.known_flags2 = ITEM2_TWO_HAND | ITEM2_HALF_HAND;
    expected.known_flags3 = ITEM3_THROW | ITEM3_LITE;
    // The cost of 0 makes it worthless and the light curse flag makes it cursed; below, with cost
    // 1 and no curse flag, ident is 0.
    expected.ident = IDENT_WORTHLESS | IDENT_CURSED;
    EXPECT_EQ(expected.known_flags2, 0xc0u);
    // Compares every byte, so fields that the test does not name must be zero as well.
    EXPECT_EQ(std::memcmp(&item, &expected, sizeof item), 0);

    kind.cost = 1;
    kind.flags[2] = ITEM3_GUN;
    init_item_from_kind(item, SHALLOW);
    EXPECT_EQ(item.ident, 0);
    EXPECT_EQ(item.known_flags3, ITEM3_GUN);
}

TEST_F(ItemList, AFullListSaysSoOnlyWhileALevelIsInPlay) {
    // Capacity 3 leaves two usable slots, 1 and 2, since slot 0 is never handed out.
    allocate_item_list(3);
    ASSERT_NE(drop(5, 5), 0);
    ASSERT_NE(drop(5, 5), 0);
    for (uint8_t ready : {0, 1}) {
        forget_message_line();
        // The message line and screen are cleared each round, so the text of one cannot be taken
        // for the other's.
        terminal_blank_all();
        level_ready = ready;
        EXPECT_EQ(take_item_slot(), 0);
        EXPECT_EQ(row(0), ready ? "Too many objects!" : "");
    }
    delete_item(1);
    EXPECT_EQ(take_item_slot(), 1) << "the lowest free slot once the top is reached";
}

TEST_F(ItemList, DeletingFromAChainKeepsTheRestLinked) {
    const int16_t bottom = drop(8, 8);
    const int16_t middle = drop(8, 8);
    const int16_t top = drop(8, 8);
    delete_item(middle);
    // New objects go to the front of a pile, so removing the middle one must join top directly to
    // bottom.
    EXPECT_EQ(chain(grid_at(8, 8).object_head), (std::vector<int16_t>{top, bottom}));
    delete_item(top);
    EXPECT_EQ(grid_at(8, 8).object_head, bottom);

    const int16_t m = place(PLAIN, 9, 9);
    const int16_t first = give(m);
    const int16_t second = give(m);
    delete_item(second);
    // Here the deleted object was the head, so the monster itself has to be pointed at the next
    // one.
    EXPECT_EQ(monster_list[m].carried, first);
    EXPECT_EQ(item_live_count, 2);
    expect_lists_consistent();
}

TEST_F(ItemList, AnObjectOnNoGridUnlinksWithoutTouchingOne) {
    const int16_t loose = take_item_slot();
    init_item_from_kind(item_list[loose], SHALLOW);
    // The link and the pile head at (0, 0) are set to values that a careless unlink would change.
    item_list[loose].next_item = 7;
    grid_at(0, 0).object_head = loose;  // whatever (0, 0) holds is not its pile
    unlink_item(loose);
    EXPECT_EQ(grid_at(0, 0).object_head, loose);
    EXPECT_EQ(item_list[loose].next_item, 7);
    // Removes the false head again, as (0, 0) is not a real pile.
    grid_at(0, 0).object_head = 0;
}

TEST_F(ItemList, APileIsDeletedOnlyInsideTheLevel) {
    for (int n = 0; n < 3; ++n) {
        drop(0, 50);
        drop(20, 50);
    }
    delete_items_at(0, 50);
    EXPECT_EQ(chain(grid_at(0, 50).object_head).size(), 3u) << "the outermost row is no interior";
    delete_items_at(20, 50);
    EXPECT_EQ(grid_at(20, 50).object_head, 0);
    EXPECT_EQ(item_live_count, 3);
    // This call takes the cell itself, so the check on coordinates that protected the outer row
    // does not apply.
    delete_cell_items(grid_at(0, 50));
    EXPECT_EQ(item_live_count, 0);
    expect_lists_consistent();
}

TEST_F(ItemList, ClosingHolesKeepsEveryChainReachingTheSameObjects) {
    const int16_t m = place(PLAIN, 12, 12);
    std::vector<int16_t> doomed;
    for (int n = 0; n < 4; ++n) {
        drop(10, 10);
        doomed.push_back(drop(10, 10));
        give(m);
        doomed.push_back(give(m));
        drop(11, 11 + n);
    }
    // Every second object of the pile and of the load is deleted, which leaves holes throughout
    // the list. The chain lengths are taken after this, so they describe what must survive the
    // move.
    for (int16_t i : doomed) delete_item(i);
    const size_t pile = chain(grid_at(10, 10).object_head).size();
    const size_t carried = chain(monster_list[m].carried).size();
    forget_message_line();
    terminal_blank_all();
    player->redraw = 0;
    // A count of 0 asks for no deletion, just for live objects to be moved into the holes. Nothing
    // visible changes, hence no message and no redraw.
    compact_item_list(0);
    EXPECT_EQ(row(0), "");
    EXPECT_EQ(player->redraw & REDRAW_MAP, 0u);
    // Four rounds make 20 objects and 8 are deleted, so 12 remain. Packed into slots 1 to 12 they
    // put the high water mark at 13.
    EXPECT_EQ(item_live_count, 12);
    EXPECT_EQ(item_high_water, 13);
    EXPECT_EQ(chain(grid_at(10, 10).object_head).size(), pile);
    EXPECT_EQ(chain(monster_list[m].carried).size(), carried);
    expect_no_item_holes();
    expect_lists_consistent();
}

// Seeded compactions of count 1: the first pass that deletes anything ends
// the call, so what is left shows which objects the passes considered.
TEST_F(ItemList, CompactionSparesArtifactsAndWhatLiesNear) {
    // Large enough for the 1000 carried objects used further down.
    allocate_item_list(1100);
    player->y = 60;
    player->x = 190;
    const int16_t far_monster = place(PLAIN, 1, 1);
    const int16_t near_monster = place(PLAIN, 60, 180);
    // Column 61 is the nearest to the player of those used on row 1, so all the far objects lie at
    // least this far away.
    ASSERT_GE(grid_distance(1, 61, player->y, player->x), 95);

    // Artifacts only from pass 1000: deep objects go first, at pass 12.
    for (int n = 0; n < 50; ++n) {
        // Artifacts and deep objects are equally many and equally far off, so which of them vanish
        // depends on their nature alone.
        item_list[drop(1, 2 + n)].flags3 = ITEM3_INSTA_ART;
        drop(2, 2 + n, DEEP_KIND);
    }
    forget_message_line();
    player->redraw = player->window = 0;
    compact_item_list(1);
    EXPECT_EQ(row(0), "Compacting objects...");
    EXPECT_TRUE(player->redraw & REDRAW_MAP);
    EXPECT_EQ(player->window & (WINDOW_OVERHEAD | WINDOW_DUNGEON), WINDOW_OVERHEAD | WINDOW_DUNGEON);
    EXPECT_EQ(live_of_kind(SHALLOW, true), 50);
    EXPECT_LT(live_of_kind(DEEP_KIND, false), 50);
    expect_no_item_holes();
    expect_lists_consistent();

    // Pass 1 reaches down to distance 95: nearer objects stay, also those
    // carried by a near monster.
    wipe_item_list();
    for (int n = 0; n < 60; ++n) drop(1, 2 + n);
    // These lie on the player's own row, at most 40 columns away and thus far inside distance 95.
    for (int n = 0; n < 40; ++n) drop(60, 150 + n);
    for (int n = 0; n < 40; ++n) give(near_monster);
    forget_message_line();
    compact_item_list(1);
    size_t far_left = 0;
    for (int n = 0; n < 60; ++n) far_left += chain(grid_at(1, 2 + n).object_head).size();
    EXPECT_LT(far_left, 60u);
    for (int n = 0; n < 40; ++n) EXPECT_NE(grid_at(60, 150 + n).object_head, 0);
    EXPECT_EQ(chain(monster_list[near_monster].carried).size(), 40u);
    expect_lists_consistent();

    // A carried object lies where its carrier stands and goes one visit in
    // a hundred.
    wipe_item_list();
    for (int n = 0; n < 1000; ++n) give(far_monster);
    forget_message_line();
    compact_item_list(1);
    const size_t carried = chain(monster_list[far_monster].carried).size();
    // One in a hundred of 1000 is about 10 lost; the bounds allow between 3 and 20.
    EXPECT_GE(carried, 980u);
    EXPECT_LE(carried, 997u);
    expect_no_item_holes();
    expect_lists_consistent();
}

TEST_F(ItemList, CompactingMoreThanAreLiveEnds) {
    for (int n = 0; n < 10; ++n) item_list[drop(30, 100)].flags3 = n % 2 ? ITEM3_INSTA_ART : 0;
    // Asks for 64 with ten live, five of them artifacts, so the passes must go on until artifacts
    // are taken too and then stop at an empty list.
    compact_item_list(64);
    EXPECT_EQ(item_live_count, 0);
    EXPECT_EQ(item_high_water, 1);
    EXPECT_EQ(grid_at(30, 100).object_head, 0);
}

TEST_F(ItemList, CompactionEndsWhenTheLiveCountIsOutOfStep) {
    drop(30, 100);
    // A count that never reaches the target must not keep the passes running: the call has to end
    // once no object is left.
    item_live_count = 5;  // four more than the list holds
    compact_item_list(64);
    EXPECT_EQ(item_high_water, 1);
    EXPECT_EQ(grid_at(30, 100).object_head, 0);
}

TEST_F(ItemList, WipeUnderPreserveModeLetsUnfoundArtifactsBeMadeAgain) {
    for (bool preserve : {false, true}) {
        SCOPED_TRACE(preserve);
        option_byte(opt::preserve_mode) = preserve;
        artifact_records[1].created = 1;
        artifact_records[2].created = 2;
        const int16_t m = place(PLAIN, 4, 4);
        // The number above 128 names the artifact record: 129 is record 1 and 130 is record 2. The
        // other two name 100 and 127, and the wipe has to cope with them as well.
        for (int activate : {128 + 1, 128 + 2, 128 + 100, 255}) {
            Item& item = item_list[drop(5, 5)];
            item.flags3 = ITEM3_INSTA_ART;
            item.activate = static_cast<uint8_t>(activate);
        }
        give(m);
        drop(6, 6);

        wipe_item_list();
        // Preserve mode resets a created value of 1, so the artifact can turn up again, while the
        // 2 in the next record stays in both modes.
        EXPECT_EQ(artifact_records[1].created, preserve ? 0 : 1);
        EXPECT_EQ(artifact_records[2].created, 2);
        EXPECT_EQ(grid_at(5, 5).object_head, 0);
        EXPECT_EQ(grid_at(6, 6).object_head, 0);
        EXPECT_EQ(monster_list[m].carried, 0);
        EXPECT_EQ(item_high_water, 1);
        EXPECT_EQ(item_live_count, 0);
        // Every slot is checked up to the capacity, not just below the high water mark, which is
        // already back at 1.
        for (int i = 1; i < item_list_capacity; ++i) EXPECT_EQ(item_list[i].kind, 0);
        // The next round places a monster on the same grid, so this one has to go first.
        wipe_monster_list();
    }
}

}  // namespace
