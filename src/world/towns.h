// The towns of the wilderness: their records and the array that holds them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct StoreRecord;

inline constexpr size_t TOWN_NAME_SIZE = 32;
inline constexpr uint16_t TOWN_TYPE_VANILLA = 1;
inline constexpr uint16_t TOWN_TYPE_GENERATED = 2;
// A generated town's plan is this many plan cells a side.
inline constexpr int TOWN_PLAN_CELLS = 16;
inline constexpr int TOWN_GATES = 4;  // east, west, south, north
// The vanilla town covers this many wilderness cells.
inline constexpr int VANILLA_TOWN_WIDTH = 5;
inline constexpr int VANILLA_TOWN_HEIGHT = 2;
// Rows of the building-kind table; a store's kind is one of them.
inline constexpr int BUILDING_KIND_COUNT = 111;

struct TownRecord {
    char name[TOWN_NAME_SIZE];
    uint32_t seed;        // the layout is rebuilt from it in the quick random mode
    StoreRecord* stores;  // store_count records, one per building
    uint16_t type;
    uint8_t store_count;
    uint8_t x;  // wilderness cell of the top-left corner
    uint8_t y;
    uint8_t size_code;
    uint8_t gate_x[TOWN_GATES];  // plan cells
    uint8_t gate_y[TOWN_GATES];
};

// Sized by the "misc.txt" limit on towns; index 0 is never a town.
extern TownRecord* towns;
extern uint16_t town_capacity;
// The next free index: 1 while there is no town.
extern uint16_t town_count;

// Zeroed towns for the capacity, releasing the earlier ones with their stores.
void allocate_towns(int capacity);
// A zeroed store array of count records for the town, releasing its earlier one.
void allocate_town_stores(TownRecord& town, int count);

// The plan cells the outline flood reached, in the order reached: each one's
// outline value / 16, plan column and plan row.
struct TownFlood {
    std::array<uint8_t, TOWN_PLAN_CELLS * TOWN_PLAN_CELLS> value;
    std::array<uint8_t, TOWN_PLAN_CELLS * TOWN_PLAN_CELLS> column;
    std::array<uint8_t, TOWN_PLAN_CELLS * TOWN_PLAN_CELLS> row;
    int count;
    // Removes entry i, the later ones moving down.
    void remove(int i);
};
extern TownFlood town_flood;

// Values of the outline in the plasma grid once it is made.
inline constexpr uint16_t TOWN_OUTLINE_BORDER = 1;
inline constexpr uint16_t TOWN_OUTLINE_REACHED = 2;

// The towns of a generated map: the start town with its fixed stores, its
// plan built and the player's wilderness position on its stairs. first_x < 0:
// no cell was found for the first try.
void place_towns(int first_x, int first_y);
void make_vanilla_town();
bool town_fits(int x, int y, int width, int height, int count);
bool create_town(int x, int y, int index);
// The kind of the next building; counts are the kinds chosen so far.
int choose_building_kind(int a, int b, int c, const std::array<uint8_t, BUILDING_KIND_COUNT>& counts, int cells);
void init_bare_building_slot(int town, int slot, int kind);
// The town's outline in the plasma grid, drawn from the quick generator: 0
// outside, TOWN_OUTLINE_BORDER on the wall, TOWN_OUTLINE_REACHED inside, and
// the flood's lists. Answers how many plan cells the flood reached.
int make_town_outline(const TownRecord& town);
int measure_town_area();
void flood_town_area(int column, int row);
// Whether the town's plan covers wilderness cell (x, y): 8 x 8 cells from its
// corner, 5 x 2 for the vanilla town.
bool town_covers(const TownRecord& town, int x, int y);
// The name of a town below the town count, else null.
const char* town_name(int town);
// Surface grid of the stairs of the town whose plan was built last.
void town_stairs_position(int32_t& x, int32_t& y, int town);
