// The terrain decision tree: every wilderness kind claims a box of (height,
// population, law), and the boxes are compiled into two-way nodes so that a
// lookup costs a handful of byte compares.
#pragma once

#include <array>
#include <cstdint>

#include "data/wilderness_kind_file.h"

inline constexpr uint8_t TREE_LEAF1 = 0x04;
inline constexpr uint8_t TREE_LEAF2 = 0x08;
inline constexpr uint8_t TREE_NUMBER_MASK = 0x03;

struct WildTreeNode {
    uint8_t flags;    // bits 0-1: 1 height, 2 population, 3 law; 0 random node
    uint8_t cutoff;   // 0 makes the node a random node
    uint8_t chance1;
    uint8_t chance2;
    uint16_t child1;  // split: value <= cutoff; random: first alternative
    uint16_t child2;  // split: value > cutoff; random: second alternative
};

inline constexpr WildBox wild_root_region = {0, 255, 0, 255, 0, 255};

// The node array and its use; node 0 is the root.
extern WildTreeNode* wild_tree_nodes;
extern uint16_t wild_tree_capacity;
extern uint16_t wild_tree_count;
// A kind's weight where boxes overlap: the wilderness kinds' chance unless a
// caller puts another lookup here.
using WildChanceLookup = uint8_t (*)(uint16_t kind);
extern WildChanceLookup wild_kind_chance;

// Points the tree at zeroed storage for capacity nodes.
void init_wild_tree(WildTreeNode* nodes, uint16_t capacity);
// Allocates zeroed storage for capacity nodes and points the tree at it.
void allocate_wild_tree(uint16_t capacity);

uint16_t wild_tree_type(uint8_t height, uint8_t population, uint8_t law);
// Resets the tree and builds the first box: nonzero on success, 0 when the
// tree is full or the box fills the whole space (then nothing is left for the
// other kinds, and the tree cannot be built).
uint16_t start_wild_tree(const WildBox& box, uint16_t kind);
// Nonzero on success, 0 when the tree is full.
uint16_t add_wild_tree_box(const WildBox& box, uint16_t kind);

// Asks for a height, a population and a law and shows the kind the tree
// gives them.
void debug_query_wild_type();
