// The wilderness kinds of "w_info.txt": what each kind shows on the overview
// map, the block generator that builds its grids and the box of (height,
// population, law) in which it is chosen. Read at the start of every game.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

// Block generators.
inline constexpr uint8_t WILD_GEN_PLASMA = 1;
inline constexpr uint8_t WILD_GEN_CHAIN = 2;
inline constexpr uint8_t WILD_GEN_PATCH = 3;

// Wilderness flag bits, in keyword order.
inline constexpr uint8_t WILD_FOREST1 = 0x01;
inline constexpr uint8_t WILD_FOREST2 = 0x02;
inline constexpr uint8_t WILD_MOUNT1 = 0x04;
inline constexpr uint8_t WILD_MOUNT2 = 0x08;
inline constexpr uint8_t WILD_WASTE1 = 0x10;
inline constexpr uint8_t WILD_WASTE2 = 0x20;
inline constexpr uint8_t WILD_SWAMP1 = 0x40;
inline constexpr uint8_t WILD_SWAMP2 = 0x80;

struct WildGenRecord {
    uint8_t map_feature;  // terrain kind shown on the overview map
    uint8_t generator;    // 1 plasma, 2 chain, 3 patch
    uint8_t flags;
    uint8_t chance;       // weight where boxes overlap
    uint8_t data[8];      // handed to the block generator
};

// Height low, height high, population low, population high, law low, law high.
using WildBox = std::array<uint8_t, 6>;

// Each kind joins the wilderness's decision tree as its "E:" line is read.
// The tree lives above this floor: the game installs its entry points at
// start. start and add answer 0 when the tree has no room; until they are
// installed no kind can join, and allocate does nothing.
struct WildTreeBuilder {
    void (*allocate)(uint16_t capacity);
    uint16_t (*start)(const WildBox& box, uint16_t kind);
    uint16_t (*add)(const WildBox& box, uint16_t kind);
};
extern WildTreeBuilder wild_tree_builder;

extern WildGenRecord* wild_gen_records;  // array_limits.wild_kind_count records
extern uint8_t* wilderness_scratch;      // array_limits.wilderness_size bytes for the surface generator

// A kind's weight where boxes overlap; 0 past the kinds.
uint8_t wild_kind_chance_of(uint16_t kind);

// Allocates the tree, the kinds and the scratch buffer, parses "w_info.txt"
// and quits on any failure; 0.
int load_wilderness_types();

// The decision tree, the kinds and the scratch buffer, zeroed, sized by
// the limits of "misc.txt".
void allocate_wilderness_arrays();

// Parses an open "w_info.txt" into the allocated arrays: 0 or an error code.
int parse_wilderness_text_file(FILE* file, char* line);

// 0 when the keyword names a wilderness flag (now set), else 1 after
// "Unknown wilderness flag '%s'.".
int match_wilderness_flag_name(WildGenRecord& record, const char* keyword);
