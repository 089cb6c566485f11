#include "world/town_buildings.h"

#include "terminal/rng.h"
#include "world/stores.h"
#include "world/towns.h"

namespace {
constexpr int building_owners = 5;
}  // namespace

// ---- Stand-ins, until the town buildings lands. ----
void enter_building(int16_t) {}

void init_building_slot(int town, int slot, int kind) {
    StoreRecord& store = towns[town].stores[slot];
    store.owner = static_cast<uint8_t>(rng_below(building_owners));
    store.kind = static_cast<uint8_t>(kind);
    store.closed_until = 0;
    store.insults = store.good_buys = store.bad_buys = 0;
    store.stock_count = 0;
    store.last_visit = 0;
}
// ---- End of stand-ins. ----
