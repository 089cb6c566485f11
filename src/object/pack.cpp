#include "object/pack.h"

#include "data/item_kind_file.h"
#include "object/inventory.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "level/grid.h"

// ---- Stand-ins until the object modules land; each keeps the name its
// ---- owner will give it. The pack takes the first free slot without
// ---- stacking.
bool pack_has_room(const Item&) { return player->pack_count < pack_slot_count; }

int add_to_pack(const Item& item) {
    for (int slot = 0; slot < pack_slot_count; ++slot) {
        Item& entry = inventory[static_cast<size_t>(slot)];
        if (entry.kind != 0) continue;
        entry = item;
        entry.next_item = 0;
        entry.held_by = 0;
        ++player->pack_count;
        player->pack_weight = static_cast<int16_t>(player->pack_weight + item.wgt * item.number);
        return slot;
    }
    return -1;
}

void change_pack_quantity(int slot, int delta) {
    Item& item = inventory[static_cast<size_t>(slot)];
    int number = item.number + delta;
    number = number < 0 ? 0 : number > 255 ? 255 : number;
    player->pack_weight = static_cast<int16_t>(player->pack_weight + (number - item.number) * item.wgt);
    item.number = static_cast<uint8_t>(number);
    player->update |= UPDATE_BONUS;
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT;
}

void report_pack_item(int) {}

void remove_empty_pack_slot(int slot) {
    Item& item = inventory[static_cast<size_t>(slot)];
    if (item.kind == 0 || item.number != 0) return;
    clear_item(item);
    if (slot < INVEN_WIELD) --player->pack_count;
}

bool choose_item(int*, const char*, const char*, int) { return false; }

bool destroy_item_stack(int) { return false; }

void drop_from_pack(int, int) {}
// ---- End of stand-ins.
