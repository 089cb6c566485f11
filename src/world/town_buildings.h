// A visit to a town building: its keepers, its menu and services.
#pragma once

#include <array>
#include <cstdint>

// Keepers of the service buildings: the group is the entrance field's data
// byte 0, the row the building's owner.
inline constexpr int BUILDING_OWNER_GROUPS = 10;
inline constexpr int BUILDING_OWNERS = 5;

struct BuildingOwner {
    const char* name;
    uint8_t inflation;  // percent
    uint8_t race;       // player-race index
};

extern const std::array<std::array<BuildingOwner, BUILDING_OWNERS>, BUILDING_OWNER_GROUPS> building_owners;

struct FieldRecord;
struct StoreRecord;

// A new service building of the kind in the town's slot, its keeper drawn.
void init_building_slot(int town, int slot, int kind);

// The keeper of the building whose entrance that is; the first keeper for a
// group or row the tables do not hold.
const BuildingOwner& building_keeper(const FieldRecord& entrance, const StoreRecord& building);
// What the services multiply their base prices by, for this keeper and the
// player.
int32_t building_price_factor(const FieldRecord& entrance, const StoreRecord& building);

// The visit, from the entrance field's handler for the player stepping on it.
void enter_building(int16_t entrance);
void draw_building_screen(const FieldRecord& entrance, const StoreRecord& building);
// The service answer's low byte: 0 when the key was no service's.
uint8_t run_building_service(const FieldRecord& entrance, const StoreRecord& building);
// One command inside: whether it leaves the building.
bool building_dispatch_key(const FieldRecord& entrance, const StoreRecord& building);

// "Gold Remaining: " and the gold on the bottom row.
void show_building_gold();
// Blanks the rows first to last.
void clear_screen_rows(int first, int last);
