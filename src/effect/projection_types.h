// Projection types: the numbers every bolt, ball and breath carries, and the
// names preference files use for them.
#pragma once

#include <cstdint>
#include <span>

// Types run from 1 to this; some numbers in between have no name.
inline constexpr int projection_type_max = 90;

struct ProjectionTypeName {
    const char* name;
    int32_t number;
};

extern const std::span<const ProjectionTypeName> projection_type_names;

// The number of the type with exactly this name, or 0.
int32_t projection_type_by_name(const char* name);

// The types the code itself casts or tests.
inline constexpr int32_t GF_ELEC = 1;
inline constexpr int32_t GF_POIS = 2;
inline constexpr int32_t GF_ACID = 3;
inline constexpr int32_t GF_FIRE = 5;
inline constexpr int32_t GF_MANA = 26;
inline constexpr int32_t GF_ICE = 28;
inline constexpr int32_t GF_KILL_WALL = 40;
inline constexpr int32_t GF_KILL_DOOR = 41;
inline constexpr int32_t GF_KILL_TRAP = 42;
inline constexpr int32_t GF_MAKE_TRAP = 47;

// Projection flags: how a projection travels and what it touches.
inline constexpr uint16_t PF_JUMP = 0x0001;         // starts at the target grid
inline constexpr uint16_t PF_BEAM = 0x0002;         // affects every grid of the path
inline constexpr uint16_t PF_THROUGH = 0x0004;      // goes on past the target
inline constexpr uint16_t PF_STOP = 0x0008;         // ends at the first monster
inline constexpr uint16_t PF_GRID = 0x0010;         // affects terrain and fields
inline constexpr uint16_t PF_ITEM = 0x0020;         // affects floor objects
inline constexpr uint16_t PF_CREATURES = 0x0040;    // affects monsters, then the player
inline constexpr uint16_t PF_HIDE = 0x0080;         // draws nothing
inline constexpr uint16_t PF_STOP_AT_PET = 0x0100;  // ends at the first pet
