/*
 * Finds the wilderness kind for a height, population and law by walking a binary tree, and builds
 * that tree from boxes in those three numbers. A node with a cutoff sends values up to it to child
 * 1 and larger ones to child 2; a node with cutoff 0 picks a child at random by the chances. A
 * child is a node index, or a kind when its leaf flag is set, and a leaf of 0 is ground no box has
 * claimed. Storage is set first, then start_wild_tree makes the root, and add_wild_tree_box and
 * wild_tree_type work from there.
 */
#include "world/wild_tree.h"

#include <cstdio>

#include "terminal/memory.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"

// Shown on the message line; declared here until the message line module lands.
void show_message(const char* text);

WildTreeNode* wild_tree_nodes = nullptr;
uint16_t wild_tree_capacity = 0;
uint16_t wild_tree_count = 0;
WildChanceLookup wild_kind_chance = wild_kind_chance_of;

namespace {

// The storage allocate_wild_tree made, apart from any a caller hands in.
WildTreeNode* allocated_nodes = nullptr;
// Kept apart from wild_tree_capacity, which init_wild_tree may set for other storage, because the
// release needs the size allocated here.
size_t allocated_capacity = 0;

enum Side { side_one = 1, side_two = 2 };

// Without a lookup each kind gets chance 1, which makes a choice between two leaves even.
uint8_t chance_of(uint16_t kind) { return wild_kind_chance ? wild_kind_chance(kind) : 1; }

// Which of the three numbers box bound k constrains: 1, 2 or 3.
uint8_t number_of_bound(int k) { return static_cast<uint8_t>(k / 2 + 1); }

bool is_leaf(const WildTreeNode& node, int side) {
    return node.flags & (side == side_one ? TREE_LEAF1 : TREE_LEAF2);
}

uint16_t& child_of(WildTreeNode& node, int side) { return side == side_one ? node.child1 : node.child2; }

void set_leaf(WildTreeNode& node, int side, uint16_t kind) {
    child_of(node, side) = kind;
    node.flags |= side == side_one ? TREE_LEAF1 : TREE_LEAF2;
}

// The parent's old child on that side is overwritten, so a caller that still needs it must read it
// first. 0 means the tree is full and cannot be mistaken for a new node, as index 0 is the root;
// the parent is then unchanged.
uint16_t tree_new_node(uint16_t parent, int side) {
    if (wild_tree_count >= wild_tree_capacity) return 0;
    uint16_t index = wild_tree_count++;
    // A dropped node may be reused: never let its old bytes leak into a new one.
    wild_tree_nodes[index] = WildTreeNode{};
    WildTreeNode& p = wild_tree_nodes[parent];
    child_of(p, side) = index;
    p.flags &= static_cast<uint8_t>(~(side == side_one ? TREE_LEAF1 : TREE_LEAF2));
    return index;
}

void tree_drop_last_node() { --wild_tree_count; }

constexpr int tree_full = -1;

// Isolates box inside a region that so far holds the single leaf outside:
// the node that now ends the box, or tree_full. That node may be the root.
int tree_carve_box(uint16_t node, uint16_t outside, const WildBox& region, uint16_t kind,
                        const WildBox& box) {
    uint16_t current = node;
    uint16_t last_split = node;
    for (int k = 0; k < 6; ++k) {
        // A bound shared with the region has nothing beyond it to cut off.
        if (box[k] == region[k]) continue;
        WildTreeNode& n = wild_tree_nodes[current];
        n.cutoff = box[k];
        n.chance1 = n.chance2 = 0;
        int next_side;
        // The cutoff itself belongs to child 1. A low bound of 50 therefore leaves 50 outside,
        // while a high bound of 100 keeps 100 in, and the box holds 51 to 100.
        if (k % 2 == 0) {  // a low bound: below it lies outside
            n.flags = number_of_bound(k) | TREE_LEAF1;
            n.child1 = outside;
            next_side = side_two;
        } else {
            n.flags = number_of_bound(k) | TREE_LEAF2;
            n.child2 = outside;
            next_side = side_one;
        }
        last_split = current;
        current = tree_new_node(current, next_side);
        if (!current) return tree_full;
    }
    // The box lies on a kind already there. Neither replaces the other: both become leaves of a
    // random node, weighted by their chances.
    if (outside != 0) {
        WildTreeNode& n = wild_tree_nodes[current];
        n.cutoff = 0;
        n.flags = TREE_LEAF1 | TREE_LEAF2;
        n.child1 = outside;
        n.child2 = kind;
        n.chance1 = chance_of(outside);
        n.chance2 = chance_of(kind);
        return current;
    }
    // Nothing lies outside, so the last split's continuation is the box itself.
    if (current == node) return tree_full;  // the box fills the region: nothing to carve
    // The split's outer side is 0 and its other side still holds the dropped node's index, so the
    // tests for 0 below find the side that gets the kind and overwrite that index.
    tree_drop_last_node();
    WildTreeNode& split = wild_tree_nodes[last_split];
    if (split.child1 == 0 && split.child2 == 0) return tree_full;
    if (split.child1 == 0)
        set_leaf(split, side_two, kind);
    else if (split.child2 == 0)
        set_leaf(split, side_one, kind);
    return last_split;
}

// An empty side takes the kind directly. Otherwise a new random node goes in between, with the old
// child first and the kind second.
uint16_t tree_add_alternative(uint16_t kind, uint16_t node, int side) {
    WildTreeNode& n = wild_tree_nodes[node];
    if (child_of(n, side) == 0) {
        set_leaf(n, side, kind);
        return node;
    }
    uint16_t old_child = child_of(n, side);
    bool old_was_leaf = is_leaf(n, side);
    uint16_t fresh = tree_new_node(node, side);
    if (!fresh) return 0;
    WildTreeNode& r = wild_tree_nodes[fresh];
    r.cutoff = 0;
    r.child1 = old_child;
    r.child2 = kind;
    r.chance2 = chance_of(kind);
    if (old_was_leaf) {
        r.flags = TREE_LEAF1 | TREE_LEAF2;
        r.chance1 = chance_of(old_child);
    } else {
        const WildTreeNode& x = wild_tree_nodes[old_child];
        r.flags = TREE_LEAF2;
        // The random node below counts with both its chances: 2 and 3 there give 5 here, and a new
        // kind of chance 1 is then drawn once in 6.
        r.chance1 = static_cast<uint8_t>(x.chance1 + x.chance2);
    }
    return fresh;
}

// Gives the destination nodes of its own, so that a later change on one side of a cut does not
// show on the other. Source and destination may be the same node with different sides. 0 means
// there was no room.
uint16_t tree_copy_subtree(uint16_t source, int source_side, uint16_t destination, int destination_side) {
    WildTreeNode& s = wild_tree_nodes[source];
    if (is_leaf(s, source_side)) {
        WildTreeNode& d = wild_tree_nodes[destination];
        set_leaf(d, destination_side, child_of(s, source_side));
        uint8_t chance = source_side == side_one ? s.chance1 : s.chance2;
        (destination_side == side_one ? d.chance1 : d.chance2) = chance;
        return destination;
    }
    uint16_t source_child = child_of(s, source_side);
    uint16_t copy = tree_new_node(destination, destination_side);
    if (!copy) return 0;
    // The copied record still names the source's children. For leaves that is all; the calls below
    // replace the index of each inner child with that of its own copy.
    wild_tree_nodes[copy] = wild_tree_nodes[source_child];
    for (int side : {side_one, side_two}) {
        if (is_leaf(wild_tree_nodes[source_child], side)) continue;
        if (!tree_copy_subtree(source_child, side, copy, side)) return 0;
    }
    return copy;
}

// A box that reaches a random node, whose subtree may already mix kinds.
uint16_t tree_carve_box_in_subtree(uint16_t parent, uint16_t kind, const WildBox& box,
                                   const WildBox& region, int side) {
    uint16_t current = parent;
    int current_side = side;
    // Each bound that differs costs a cut node and a copy of the whole subtree. A subtree of 3
    // nodes with two such bounds takes 2 x (1 + 3) = 8 nodes, and one more for the alternative.
    for (int k = 0; k < 6; ++k) {
        if (box[k] == region[k]) continue;
        uint16_t subtree = child_of(wild_tree_nodes[current], current_side);
        uint16_t fresh = tree_new_node(current, current_side);
        if (!fresh) return 0;
        // Both sides start as the same subtree; the cut then tells them apart.
        wild_tree_nodes[fresh].child1 = subtree;
        if (!tree_copy_subtree(fresh, side_one, fresh, side_two)) return 0;
        wild_tree_nodes[fresh].cutoff = box[k];
        wild_tree_nodes[fresh].flags = number_of_bound(k);
        current_side = k % 2 == 0 ? side_two : side_one;
        current = fresh;
    }
    return tree_add_alternative(kind, current, current_side);
}

// The region shrinks on the way down to what the current node covers, so a bound that equals it
// needs no cut later. 0 means failure; success is 1 or a node index.
uint16_t tree_insert_box(WildBox box, WildBox region, uint16_t kind, uint16_t node) {
    uint16_t parent = node;
    int side = side_two;
    int previous_side = side_two;
    for (;;) {
        WildTreeNode& n = wild_tree_nodes[node];
        // A random node has no cutoff to steer by, so the cuts are put in above it, through the
        // parent's side.
        if (n.cutoff == 0) return tree_carve_box_in_subtree(parent, kind, box, region, side);
        int number = n.flags & TREE_NUMBER_MASK;
        if (number == 0) {
            char info[32];
            std::snprintf(info, sizeof info, "Info - %d", n.flags);
            show_message(info);
            show_message("Invalid stat chosen!");
            side = previous_side;
        } else {
            int lo = (number - 1) * 2;
            int hi = lo + 1;
            uint8_t c = n.cutoff;
            if (c >= box[hi]) {
                region[hi] = c;
                side = side_one;
            } else if (c <= box[lo]) {
                region[lo] = c;
                side = side_two;
            } else {
                // The cutoff runs through the box. Heights 40 to 120 at a cutoff of 100 go in as
                // 40 to 100 and then 100 to 120, both from this same node, where each part now
                // falls wholly on one side.
                WildBox low_box = box, low_region = region;
                low_box[hi] = c;
                low_region[hi] = c;
                if (!tree_insert_box(low_box, low_region, kind, node)) return 0;
                box[lo] = c;
                region[lo] = c;
                return tree_insert_box(box, region, kind, node);
            }
        }
        previous_side = side;
        if (is_leaf(n, side)) {
            uint16_t leaf = child_of(n, side);
            // A free leaf that the box fills exactly takes the kind without a new node.
            // tree_carve_box would have no bound to cut here and would answer tree_full.
            if (leaf == 0 && box == region) {
                child_of(n, side) = kind;
                return 1;
            }
            uint16_t fresh = tree_new_node(node, side);
            if (!fresh) return 0;
            return tree_carve_box(fresh, leaf, region, kind, box) == tree_full ? 0 : 1;
        }
        parent = node;
        node = child_of(n, side);
    }
}

}  // namespace

// Releases nothing: the storage that was in use before stays with whoever made it.
void init_wild_tree(WildTreeNode* nodes, uint16_t capacity) {
    wild_tree_nodes = nodes;
    wild_tree_capacity = capacity;
    wild_tree_count = 0;
}

void allocate_wild_tree(uint16_t capacity) {
    mem_release(allocated_nodes, sizeof(WildTreeNode) * allocated_capacity);
    allocated_nodes = mem_allocate_cleared<WildTreeNode>(capacity);
    allocated_capacity = capacity;
    init_wild_tree(allocated_nodes, capacity);
}

// Reads the root at once, so the tree must have been started. An answer of 0 means the point fell
// on unclaimed ground.
uint16_t wild_tree_type(uint8_t height, uint8_t population, uint8_t law) {
    uint16_t node = 0;
    bool go_first = true;
    for (;;) {
        const WildTreeNode& n = wild_tree_nodes[node];
        if (n.cutoff == 0) {
            // The draw plus 1 runs from 1 to the sum of the chances. With chances 3 and 1, the
            // values 2, 3 and 4 go to child 1 and the value 1 to child 2.
            go_first = rng_below(n.chance1 + n.chance2) + 1 > n.chance2;
        } else {
            switch (n.flags & TREE_NUMBER_MASK) {
                case 1: go_first = n.cutoff >= height; break;
                case 2: go_first = n.cutoff >= population; break;
                case 3: go_first = n.cutoff >= law; break;
                default: show_message("Invalid stat chosen!"); break;
            }
        }
        if (go_first) {
            if (n.flags & TREE_LEAF1) return n.child1;
            node = n.child1;
        } else {
            if (n.flags & TREE_LEAF2) return n.child2;
            node = n.child2;
        }
    }
}

uint16_t start_wild_tree(const WildBox& box, uint16_t kind) {
    if (wild_tree_capacity == 0) return 0;
    // Counting just the root drops a tree built earlier in the same storage.
    wild_tree_count = 1;
    wild_tree_nodes[0] = WildTreeNode{};
    // The box may end at the root itself, which is no failure.
    return tree_carve_box(0, 0, wild_root_region, kind, box) == tree_full ? 0 : 1;
}

uint16_t add_wild_tree_box(const WildBox& box, uint16_t kind) {
    return tree_insert_box(box, wild_root_region, kind, 0);
}

void debug_query_wild_type() {
    // Each number is a byte in the tree, so a limit of 255 keeps large answers from wrapping in
    // the casts below.
    constexpr int greatest = 255;
    show_message("Type in hgt");
    const int height = prompt_for_quantity(nullptr, greatest);
    show_message("Type in pop");
    const int population = prompt_for_quantity(nullptr, greatest);
    show_message("Type in law");
    const int law = prompt_for_quantity(nullptr, greatest);
    show_message_formatted("Type returned: %d .", wild_tree_type(static_cast<uint8_t>(height), static_cast<uint8_t>(population),
                                                                 static_cast<uint8_t>(law)));
}
