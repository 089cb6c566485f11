// The terrain kinds the code names, the ranges it asks about and the questions
// play puts to a kind. The rest of the kinds come only from the terrain file;
// a new kind or range belongs here, not in the file that first needs it.
#pragma once

#include <cstdint>

inline constexpr uint8_t FEAT_NONE = 0;
inline constexpr uint8_t FEAT_FLOOR = 1;
inline constexpr uint8_t FEAT_DUSTY_FLAGSTONE = 3;  // the last of the plain floors, 1..3
inline constexpr uint8_t FEAT_OPEN_DOOR = 4;
inline constexpr uint8_t FEAT_BROKEN_DOOR = 5;
inline constexpr uint8_t FEAT_UP_STAIRS = 6;
inline constexpr uint8_t FEAT_DOWN_STAIRS = 7;
inline constexpr uint8_t FEAT_MOSS = 8;  // 8..15 are open ground
inline constexpr uint8_t FEAT_ROAD = 14;  // a dirt road on the surface
inline constexpr uint8_t FEAT_BARE_GROUND = 15;
inline constexpr uint8_t FEAT_CLOSED_DOOR = 32;
inline constexpr uint8_t FEAT_PILLAR = 33;
// 34..47 are walls of many looks that a digger leaves as they are.
inline constexpr uint8_t FEAT_SEALED_TOMB = 47;
inline constexpr uint8_t FEAT_SECRET_DOOR = 48;
inline constexpr uint8_t FEAT_RUBBLE = 49;
inline constexpr uint8_t FEAT_MAGMA = 50;
inline constexpr uint8_t FEAT_QUARTZ = 51;
// A streamer's vein plus this is the same vein with treasure.
inline constexpr uint8_t FEAT_TREASURE_STEP = 4;
// Veins whose treasure does not show until it is sensed.
inline constexpr uint8_t FEAT_MAGMA_HIDDEN_TREASURE = 52;
inline constexpr uint8_t FEAT_QUARTZ_HIDDEN_TREASURE = 53;
inline constexpr uint8_t FEAT_MAGMA_TREASURE = 54;
inline constexpr uint8_t FEAT_QUARTZ_TREASURE = 55;
inline constexpr uint8_t FEAT_GRANITE = 56;
inline constexpr uint8_t FEAT_INNER_GRANITE = 57;
inline constexpr uint8_t FEAT_OUTER_GRANITE = 58;
inline constexpr uint8_t FEAT_SOLID_GRANITE = 59;
inline constexpr uint8_t FEAT_PERM_FIRST = 60;  // 60..63 are permanent
inline constexpr uint8_t FEAT_PERM_INNER = 61;
inline constexpr uint8_t FEAT_PERM_OUTER = 62;
inline constexpr uint8_t FEAT_PERM_BOUNDARY = 63;
// What the town plans build with: the walls of buildings (and the vanilla
// town's surroundings) and the walls round a town.
inline constexpr uint8_t FEAT_BUILDING_WALL = FEAT_PERM_FIRST;
inline constexpr uint8_t FEAT_TOWN_WALL = FEAT_PERM_BOUNDARY;
inline constexpr uint8_t FEAT_COLLAPSED_ARCHWAY = 64;
inline constexpr uint8_t FEAT_PATTERN_START = 65;  // the Pattern is 65..73
inline constexpr uint8_t FEAT_PATTERN_1 = 66;
inline constexpr uint8_t FEAT_PATTERN_2 = 67;
inline constexpr uint8_t FEAT_PATTERN_3 = 68;
inline constexpr uint8_t FEAT_PATTERN_4 = 69;
inline constexpr uint8_t FEAT_PATTERN_HEART = 70;
inline constexpr uint8_t FEAT_PATTERN_FADED = 71;  // the heart once its power is spent
inline constexpr uint8_t FEAT_PATTERN_EXIT = 72;
inline constexpr uint8_t FEAT_PATTERN_TAINTED = 73;
inline constexpr uint8_t FEAT_DEEP_WATER = 83;
inline constexpr uint8_t FEAT_SHALLOW_WATER = 84;
inline constexpr uint8_t FEAT_DEEP_LAVA = 85;
inline constexpr uint8_t FEAT_SHALLOW_LAVA = 86;
inline constexpr uint8_t FEAT_GRASS = 88;
inline constexpr uint8_t FEAT_STUMPS = 89;
inline constexpr uint8_t FEAT_OPEN_SEA = 92;  // deep water too
inline constexpr uint8_t FEAT_DEEP_ACID = 93;
inline constexpr uint8_t FEAT_SHALLOW_ACID = 94;
inline constexpr uint8_t FEAT_SHINGLE = 95;
inline constexpr uint8_t FEAT_TREES = 96;
inline constexpr uint8_t FEAT_OUTCROP = 97;
inline constexpr uint8_t FEAT_SCREE = 98;  // a rock face, as the outcrop is
inline constexpr uint8_t FEAT_PINE_WOOD = 99;
inline constexpr uint8_t FEAT_BIRCH_WOOD = 100;
inline constexpr uint8_t FEAT_SCRUB = 101;
inline constexpr uint8_t FEAT_IRONWOOD = 102;  // no digger goes through it
inline constexpr uint8_t FEAT_BOULDER_PILE = 112;  // 112..127 are fixed obstacles
inline constexpr uint8_t FEAT_JUNGLE = 115;
inline constexpr uint8_t FEAT_ASH_CONE = 127;
inline constexpr uint8_t FEAT_HIGH_GROUND_FIRST = 128;  // stairs and vault objects may stand from here up
inline constexpr uint8_t FEAT_JUNGLE_CLEARING = 128;
inline constexpr uint8_t FEAT_LEAF_DRIFT = 129;
inline constexpr uint8_t FEAT_MUD = 130;
inline constexpr uint8_t FEAT_DRY_TUSSOCK = 131;
inline constexpr uint8_t FEAT_PEBBLE_BEACH = 132;
inline constexpr uint8_t FEAT_CINDER_PATCH = 133;
inline constexpr uint8_t FEAT_SNOWFIELD = 134;
inline constexpr uint8_t FEAT_SOFT_EARTH = 135;
inline constexpr uint8_t FEAT_DEEP_SWAMP = 136;
inline constexpr uint8_t FEAT_SHALLOW_SWAMP = 137;

// Bits of a kind's number that class it.
inline constexpr uint8_t FEAT_WALL_BIT = 0x20;         // blocks movement and sight
inline constexpr uint8_t FEAT_SEE_THROUGH_BIT = 0x40;  // with the wall bit: blocks movement only
// Kinds with all of these bits set (112..127, 240..255) are fixed obstacles.
inline constexpr uint8_t FEAT_OBSTACLE_BITS = 0x70;

constexpr bool terrain_is_wall_like(int feature) { return (feature & FEAT_WALL_BIT) != 0; }
constexpr bool terrain_is_see_through(int feature) {
    return (feature & (FEAT_WALL_BIT | FEAT_SEE_THROUGH_BIT)) == (FEAT_WALL_BIT | FEAT_SEE_THROUGH_BIT);
}
// Wall-like and not see-through: what stops sight as well as steps.
constexpr bool terrain_is_solid_wall(int feature) {
    return terrain_is_wall_like(feature) && !terrain_is_see_through(feature);
}
constexpr bool terrain_is_plain_floor(int feature) {
    return feature >= FEAT_FLOOR && feature <= FEAT_DUSTY_FLAGSTONE;
}
constexpr bool terrain_is_open_ground(int feature) { return feature >= FEAT_MOSS && feature <= FEAT_BARE_GROUND; }
// The ground one may stand, land or build a door on: floor, open ground, the
// shallows, grass, stumps and soft earth.
constexpr bool terrain_is_floor_like(int feature) {
    return feature == FEAT_FLOOR || terrain_is_open_ground(feature) || feature == FEAT_SHALLOW_WATER ||
           feature == FEAT_SHALLOW_LAVA || feature == FEAT_GRASS || feature == FEAT_STUMPS ||
           feature == FEAT_SHALLOW_ACID || feature == FEAT_SOFT_EARTH;
}
constexpr bool terrain_is_high_ground(int feature) {
    return feature >= FEAT_HIGH_GROUND_FIRST && feature <= FEAT_SOFT_EARTH;
}
constexpr bool terrain_is_permanent(int feature) {
    return feature >= FEAT_PERM_FIRST && feature <= FEAT_PERM_BOUNDARY;
}
constexpr bool terrain_is_granite(int feature) { return feature >= FEAT_GRANITE && feature <= FEAT_SOLID_GRANITE; }
constexpr bool terrain_is_treasure_vein(int feature) {
    return feature >= FEAT_MAGMA_HIDDEN_TREASURE && feature <= FEAT_QUARTZ_TREASURE;
}
constexpr bool terrain_is_pattern(int feature) {
    return feature >= FEAT_PATTERN_START && feature <= FEAT_PATTERN_TAINTED;
}
// Deep and shallow water and the open sea.
constexpr bool terrain_is_water(int feature) {
    return feature == FEAT_DEEP_WATER || feature == FEAT_SHALLOW_WATER || feature == FEAT_OPEN_SEA;
}
// The woods that burn or fall to dust and slow all but rangers.
constexpr bool terrain_is_tree(int feature) {
    return feature == FEAT_TREES || feature == FEAT_BIRCH_WOOD || feature == FEAT_SCRUB;
}
constexpr bool terrain_is_swamp(int feature) { return feature == FEAT_DEEP_SWAMP || feature == FEAT_SHALLOW_SWAMP; }
// Stairs, permanent walls, the Pattern and features with all of 0x70: what
// nothing laid on the level may overwrite or bury.
constexpr bool terrain_is_fixed(int feature) {
    return feature == FEAT_UP_STAIRS || feature == FEAT_DOWN_STAIRS || terrain_is_permanent(feature) ||
           terrain_is_pattern(feature) || (feature & FEAT_OBSTACLE_BITS) == FEAT_OBSTACLE_BITS;
}
