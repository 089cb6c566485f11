// Transformations of carried items and of the player.
#pragma once

// Two different stats trade places, their maxima and current values both.
void swap_two_random_stats();

// Every carried object is identified.
void identify_all_carried();
// The curses lifted from the equipment, heavy ones too or not; a curse bound
// for ever stays. The count of objects uncursed.
int uncurse_equipment(bool include_heavy);
int lift_light_curses();
int lift_all_curses();
// A warding glyph or an explosive rune on the player's grid, which must be
// bare floor-like ground; "The object resists the spell." and false when not.
bool place_glyph_of_warding();
bool place_rune_of_explosion();
// A new level in place of the current one, at the same depth; not on the
// surface or a quest level.
void regenerate_current_level();

// One random weapon or armour slot loses enchantment: whether an object was
// touched (an artifact that resists counts).
bool disenchant_random_slot();
// What a nexus does to the player, the monster being its source; a source
// that is no live monster (the curse, the storm) stands on the player's grid.
void roll_nexus_effect(int source);
// Stairs on the player's grid: down or up by the depth and the quests.
void create_stairs_here();
// The wielded plain weapon takes the brand 1 to 5 (any other: fire or cold).
void brand_wielded_weapon(int brand);
// The torch or lantern gains half its capacity of fuel.
void refuel_light_phlogiston();

// The first object along the direction (5: the target's grid), up to the
// weight limit, brought to the player's feet.
void pull_object_to_player(int direction, int weight_limit, bool need_sight);
// An object of the pack or the floor turned into gold: whether one was.
bool transmute_item_to_gold();
// Balls of rockets, mana and nukes in all eight directions, or the ruin of
// the area and the caster next to a wall.
void release_void_blast();
