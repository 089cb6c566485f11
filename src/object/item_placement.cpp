#include "object/item_placement.h"

// ---- Stand-ins until object placement is built.
void place_random_item_at(int, int, bool, bool) {}
void place_gold_at(int, int) {}
