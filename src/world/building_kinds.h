// The 111 kinds of town building: the entrance field at the door, what makes
// the building's record, and the town character each kind suits.
#pragma once

#include <array>
#include <cstdint>

#include "world/stores.h"
#include "world/towns.h"

// What makes a building's record.
inline constexpr uint8_t BUILDING_SPECIAL_LOT = 0;  // no record of its own
inline constexpr uint8_t BUILDING_STORE = 1;
inline constexpr uint8_t BUILDING_SERVICE = 2;

// Kinds the code tests by number.
inline constexpr int BUILDING_KIND_DUNGEON_ENTRANCE = 9;  // the down staircase
inline constexpr int BUILDING_KIND_WALLED_HOUSE = 15;     // walls, no door
inline constexpr int BUILDING_KIND_EMPTY_LOT = 16;

struct BuildingKind {
    int16_t entrance;  // field kind at the door, 0 none
    uint8_t category;
    uint8_t ideal_a;   // the town's flavour values each kind suits best
    uint8_t ideal_b;
    uint8_t ideal_c;
    uint16_t rarity;
};

extern const std::array<BuildingKind, BUILDING_KIND_COUNT> building_kinds;

// The start town's kinds in slot order; its further slots are walled houses.
inline constexpr std::array<uint8_t, 6> start_town_kinds = {9, 7, 99, 53, 3, 5};
