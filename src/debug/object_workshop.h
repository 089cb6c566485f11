// Objects made by the debug commands: a kind chosen from menus, made at the
// player's feet.
#pragma once

#include <cstddef>

// The class menu, then the menu of that class's kinds: the kind, or 0.
int choose_kind_by_menu();
// The kind's name without leading blanks and "&" and without any "~".
void kind_plain_name(char* out, size_t size, int kind);
// An object of a chosen kind, with magic for the depth, dropped by the
// player; an artifact kind makes its fixed artifact.
void debug_create_object();
