// The item selector: the one dialogue through which every command that acts
// on one object picks it, from the pack, the equipment or the floor, with
// the "!" guards and "@" tags of inscriptions.
#pragma once

// Mode bits of choose_item.
inline constexpr int USE_EQUIPMENT = 1;
inline constexpr int USE_PACK = 2;
inline constexpr int USE_FLOOR = 4;

// Asks for an object that passes the item tester, which it clears on every
// way out. True with an inventory slot (0..36) or a floor object (-index)
// in out; false when cancelled, or when nothing was eligible (the failure
// text, if any, is then shown).
bool choose_item(int* out, const char* prompt, const char* failure, int mode);

// The slot holds an object that passes the item tester.
bool slot_usable(int index);
// The first slot whose inscription holds "@" and the tag, or "@", the
// current command's key and the tag.
bool find_tagged_item(int* out, char tag);
// What a command key does to an object, for "Really %s ...?".
const char* command_verb(int key);
// "<verb> <name>? ", yes or no.
bool confirm_item_verb(const char* verb, int index);
// False when a "!" guard for the current command (or "!*") was answered no.
bool item_allows_command(int index);
