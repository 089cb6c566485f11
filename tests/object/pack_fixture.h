// The hand-made level of the play tests with the fixture object kinds, for
// tests of the pack, the item lists and the item selector.
#pragma once

#include <string>

#include "game/play_fixture.h"
#include "level/sight_tables.h"
#include "object/item_lists.h"
#include "object/item_names.h"
#include "object/object_fixture.h"
#include "object/pack.h"
#include "player/deferred_work.h"
#include "terminal/keymaps.h"
#include "terminal/string_pool.h"

class PackTest : public PlayTest {
protected:
    void SetUp() override {
        world.set_up();
        PlayTest::SetUp();
        // Drops look for a grid in sight.
        build_path_tables();
        if (item_list == nullptr || item_list_capacity < 64) allocate_item_list(64);
        for (int i = 1; i < item_list_capacity; ++i) clear_item(item_list[i]);
        item_live_count = 0;
        item_high_water = 1;
        clear_inventory();
        item_tester_hook = nullptr;
        item_tester_class = 0;
        item_tester_show_all = 0;
        for (int row : {opt::show_weights, opt::show_labels, opt::easy_floor, opt::other_query_flag,
                        opt::carry_query_flag})
            set_option(row, false);
        player->skip_more = 1;
    }
    void TearDown() override {
        item_tester_hook = nullptr;
        item_tester_class = 0;
        item_tester_show_all = 0;
        clear_inventory();
        PlayTest::TearDown();
        world.tear_down();
    }

    // The object carried through the pack's own door.
    static int carry(int kind, int number = 1) { return add_to_pack(make_item(kind, number)); }

    // Puts an object straight into a slot, keeping the counts right.
    static Item& hold(int slot, const Item& item) {
        Item& at = inventory[static_cast<size_t>(slot)];
        if (at.kind != 0) clear_slot(slot);
        at = item;
        if (slot >= INVEN_WIELD) ++player->equip_count;
        else ++player->pack_count;
        player->pack_weight += item.wgt * item.number;
        return at;
    }
    static void clear_slot(int slot) {
        Item& at = inventory[static_cast<size_t>(slot)];
        if (at.kind == 0) return;
        if (slot >= INVEN_WIELD) --player->equip_count;
        else --player->pack_count;
        player->pack_weight -= at.wgt * at.number;
        clear_item(at);
    }

    // An object at the bottom of the pile of (y, x), so that pile order is
    // the order of these calls.
    static int put_floor(const Item& item, int y = -1, int x = -1) {
        if (y < 0) {
            y = player->y;
            x = player->x;
        }
        const int index = take_item_slot();
        Item& record = item_list[index];
        record = item;
        record.y = static_cast<int16_t>(y);
        record.x = static_cast<int16_t>(x);
        record.next_item = 0;
        record.marked = 1;
        GridCell& cell = at(y, x);
        if (cell.object_head == 0) {
            cell.object_head = static_cast<int16_t>(index);
        } else {
            int16_t last = cell.object_head;
            while (item_list[last].next_item != 0) last = item_list[last].next_item;
            item_list[last].next_item = static_cast<int16_t>(index);
        }
        return index;
    }

    // No object on the level.
    static void clear_floor() {
        for (int i = 1; i < item_list_capacity; ++i) {
            const Item& item = item_list[i];
            if (item.kind != 0 && item.held_by == 0) at(item.y, item.x).object_head = 0;
            clear_item(item_list[i]);
        }
        item_live_count = 0;
        item_high_water = 1;
    }

    // How many objects of the kind lie on the level.
    static int floor_number_of(int kind) {
        int number = 0;
        for (int i = 1; i < item_high_water; ++i)
            if (item_list[i].kind == kind && item_list[i].held_by == 0) number += item_list[i].number;
        return number;
    }

    static Item inscribed(Item item, const char* text) {
        item.inscription = intern_string(text);
        return item;
    }

    static std::string name_of(const Item& item, int mode = 3) {
        char text[item_name_length + 1];
        describe_item(text, sizeof text, item, true, mode);
        return text;
    }

    // Pack weight and counts as the slots hold them.
    static void expect_counts_exact() {
        int pack = 0, equip = 0, weight = 0;
        for (int slot = 0; slot < inventory_slot_count; ++slot) {
            const Item& item = inventory[static_cast<size_t>(slot)];
            if (item.kind == 0) continue;
            (slot >= INVEN_WIELD ? equip : pack) += 1;
            weight += item.wgt * item.number;
        }
        EXPECT_EQ(player->pack_count, pack);
        EXPECT_EQ(player->equip_count, equip);
        EXPECT_EQ(player->pack_weight, weight);
    }

    ObjectWorld world;
};
