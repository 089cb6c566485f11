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

// A new service building of the kind in the town's slot, its keeper drawn.
void init_building_slot(int town, int slot, int kind);

// "Gold Remaining: " and the gold on the bottom row.
void show_building_gold();
// Blanks the rows first to last.
void clear_screen_rows(int first, int last);

// ---- Stand-ins, until the town buildings lands. ----
// The building whose entrance field this is.
void enter_building(int16_t entrance);
// ---- End of stand-ins. ----
