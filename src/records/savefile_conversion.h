// What files of older versions and revisions stored differently, turned into
// what the game holds now as their records are read.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct Item;

// The bytes an item record of revision 18 or lower has in place of its
// later fields.
struct OldItemBytes {
    uint8_t artifact = 0;
    uint8_t ego = 0;
    std::array<uint8_t, 2> extra{};
};

// An item of a class that older files kept and the game no longer does.
bool dropped_by_older_file(const Item& item);
// Brings an item read from an older file to its present form, once its kind
// is known: false, with its note shown, when an old index names no ego-item
// or artifact.
bool convert_older_item(Item& item, const OldItemBytes& old);

// After the quest entries of a file older than 2.2.0, 2.2.1 or 2.1.2: the
// questions such files ask, in that order, on rows 14 to 20 (cleared
// afterwards). False when the player abandoned the load ('S').
bool convert_old_quests_and_options();

// Files of revisions 21 to 23 name each store's building kind: the items of
// their homes, taken aside before the towns are made anew.
std::vector<Item> take_old_home_items();
// Into the new start town's home as far as it has room; the rest is lost.
// Moving them costs the player no virtue, as nothing was given up.
void put_old_home_items(const std::vector<Item>& items);
