#include "object/item_placement.h"

#include "object/item.h"

// ---- Stand-ins until object placement is built.
void place_random_item_at(int, int, bool, bool) {}
void place_gold_at(int, int) {}
void wipe_item_list() { item_high_water = 1; }
void delete_items_at(int, int) {}
