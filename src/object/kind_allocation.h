// Drawing an object kind for a level from the allocation table, through an
// optional percentage hook: a class filter or an item theme.
#pragma once

#include <cstdint>

// The hook gives each kind a share of its chance, 0 to 100; null for none.
using KindHook = int (*)(int kind_index);
extern KindHook kind_hook;

// Every entry's working chance from the hook now installed; run after each
// change of hook or of its parameters, before picking.
void prepare_kind_selection();
// While set, the chances an item theme gives are worked out once for the
// theme and reused; a level's build keeps them, since no object kind changes
// while it is built, and makes every object under its one theme. Clearing it
// forgets them.
void keep_theme_weights(bool keep);
// A kind for level, never from below minimum_level; 0 when none can be had.
int16_t pick_item_kind(int level, int minimum_level);

// Class 0 stands for any class, sub-class 255 for any sub-class.
void set_kind_filter(uint8_t tval, uint8_t sval);
int kind_filter_hook(int kind_index);

// Four percentage bytes from the lowest up: treasure, combat, magic, tools;
// what is left of 100 goes to junk.
void set_item_theme(uint32_t theme);
int item_theme_hook(int kind_index);
