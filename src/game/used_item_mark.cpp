/*
 * Saves the kind and grid of an item record, then rechecks that record; a carried item is matched
 * by kind alone.
 */
#include "game/used_item_mark.h"

#include "game/item_commands.h"

UsedItemMark mark_used_item(int index) {
    const Item& item = item_record(index);
    return {index, item.kind, item.y, item.x};
}

bool used_item_still_there(const UsedItemMark& mark) {
    const Item& item = item_record(mark.index);
    if (item.kind == 0 || item.kind != mark.kind) return false;
    return mark.index >= 0 || (item.y == mark.y && item.x == mark.x);
}
