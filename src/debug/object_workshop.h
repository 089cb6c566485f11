// Objects made by the debug commands: a kind chosen from menus, made at the
// player's feet.
#pragma once

#include <cstddef>
#include <cstdint>

struct Item;

// The class menu, then the menu of that class's kinds: the kind, or 0.
int choose_kind_by_menu();
// The kind's name without leading blanks and "&" and without any "~".
void kind_plain_name(char* out, size_t size, int kind);
// An object of a chosen kind, with magic for the depth, dropped by the
// player; an artifact kind makes its fixed artifact.
void debug_create_object();

// Shows every field of a carried or floor object and lets its copy be
// rerolled, tweaked, counted and charted; the object takes the copy only at
// "Changes accepted.".
void object_workshop();
void draw_workshop_item(const Item& item);
// Bits 0 to 31 rightwards from the column: "*" set, "-" clear.
void draw_flag_row(uint32_t flags, int row, int column);
void workshop_tweak(Item& item);
void workshop_reroll(Item& item);
void workshop_statistics(const Item& item);
// The copy's number only: the pack's weight follows at acceptance.
void workshop_quantity(Item& item);
// How often the item's kind is drawn at each level, in twenty bands.
void draw_kind_rarity_chart(const Item& item, int row, int column, long long rolls);
