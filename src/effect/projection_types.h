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

// Every named type, by the name preference files use for it.
inline constexpr int32_t GF_ELEC = 1;
inline constexpr int32_t GF_POIS = 2;
inline constexpr int32_t GF_ACID = 3;
inline constexpr int32_t GF_COLD = 4;
inline constexpr int32_t GF_FIRE = 5;
inline constexpr int32_t GF_MISSILE = 10;
inline constexpr int32_t GF_ARROW = 11;
inline constexpr int32_t GF_PLASMA = 12;
inline constexpr int32_t GF_WATER = 14;
inline constexpr int32_t GF_LITE = 15;
inline constexpr int32_t GF_DARK = 16;
inline constexpr int32_t GF_LITE_WEAK = 17;
inline constexpr int32_t GF_DARK_WEAK = 18;
inline constexpr int32_t GF_SHARDS = 20;
inline constexpr int32_t GF_SOUND = 21;
inline constexpr int32_t GF_CONFUSION = 22;
inline constexpr int32_t GF_FORCE = 23;
inline constexpr int32_t GF_INERTIA = 24;
inline constexpr int32_t GF_MANA = 26;
inline constexpr int32_t GF_METEOR = 27;
inline constexpr int32_t GF_ICE = 28;
inline constexpr int32_t GF_CHAOS = 30;
inline constexpr int32_t GF_NETHER = 31;
inline constexpr int32_t GF_DISENCHANT = 32;
inline constexpr int32_t GF_NEXUS = 33;
inline constexpr int32_t GF_TIME = 34;
inline constexpr int32_t GF_GRAVITY = 35;
inline constexpr int32_t GF_KILL_WALL = 40;
inline constexpr int32_t GF_KILL_DOOR = 41;
inline constexpr int32_t GF_KILL_TRAP = 42;
inline constexpr int32_t GF_MAKE_WALL = 45;
inline constexpr int32_t GF_MAKE_DOOR = 46;
inline constexpr int32_t GF_MAKE_TRAP = 47;
inline constexpr int32_t GF_OLD_CLONE = 51;
inline constexpr int32_t GF_OLD_POLY = 52;
inline constexpr int32_t GF_OLD_HEAL = 53;
inline constexpr int32_t GF_OLD_SPEED = 54;
inline constexpr int32_t GF_OLD_SLOW = 55;
inline constexpr int32_t GF_OLD_CONF = 56;
inline constexpr int32_t GF_OLD_SLEEP = 57;
inline constexpr int32_t GF_OLD_DRAIN = 58;
inline constexpr int32_t GF_NEW_DRAIN = 59;
inline constexpr int32_t GF_AWAY_UNDEAD = 61;
inline constexpr int32_t GF_AWAY_EVIL = 62;
inline constexpr int32_t GF_AWAY_ALL = 63;
inline constexpr int32_t GF_TURN_UNDEAD = 64;
inline constexpr int32_t GF_TURN_EVIL = 65;
inline constexpr int32_t GF_TURN_ALL = 66;
inline constexpr int32_t GF_DISP_UNDEAD = 67;
inline constexpr int32_t GF_DISP_EVIL = 68;
inline constexpr int32_t GF_DISP_ALL = 69;
inline constexpr int32_t GF_DISP_DEMON = 70;
inline constexpr int32_t GF_DISP_LIVING = 71;
inline constexpr int32_t GF_ROCKET = 72;
inline constexpr int32_t GF_NUKE = 73;
inline constexpr int32_t GF_MAKE_GLYPH = 74;
inline constexpr int32_t GF_STASIS = 75;
inline constexpr int32_t GF_STONE_WALL = 76;
inline constexpr int32_t GF_DEATH_RAY = 77;
inline constexpr int32_t GF_STUN = 78;
inline constexpr int32_t GF_HOLY_FIRE = 79;
inline constexpr int32_t GF_HELL_FIRE = 80;
inline constexpr int32_t GF_DISINTEGRATE = 81;
inline constexpr int32_t GF_CHARM = 82;
inline constexpr int32_t GF_CONTROL_UNDEAD = 83;
inline constexpr int32_t GF_CONTROL_ANIMAL = 84;
inline constexpr int32_t GF_PSI = 85;
inline constexpr int32_t GF_PSI_DRAIN = 86;
inline constexpr int32_t GF_TELEKINESIS = 87;
inline constexpr int32_t GF_JAM_DOOR = 88;
inline constexpr int32_t GF_DOMINATION = 89;
inline constexpr int32_t GF_DISP_GOOD = 90;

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

// The colour index (0..15) a step of this type is drawn in: one letter of
// its colour text at random, white (1) without colour, under ironman_drusk,
// without a text, for a letter outside the table, or for a type outside
// 1..90.
int projection_colour(int type);

struct GlyphPicture {
    uint8_t attr;
    char ch;
};

// The picture for a step from (y1, x1) to (y2, x2), from the misc glyph rows
// by direction plus the type's colour; a point when both grids are one.
GlyphPicture projection_bolt_picture(int y1, int x1, int y2, int x2, int type);
