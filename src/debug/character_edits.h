// The debug edits of the character and the level.
#pragma once

// A new per-level hit-point table, with the life rating it gives.
void reroll_life_rating();
// Stats, gold and experience as typed, then every terminal redrawn.
void debug_edit_character();
// Fixed artifact a at the player's feet; "Allocated." when one was made.
void debug_make_artifact(int artifact);
// Wraith form for the count, 100 turns without one.
void debug_wraithform(int count);
// A horde on an empty floor-like grid within 3 of the player.
void debug_summon_horde();
// Onto the target grid, when there is a target.
void debug_teleport_to_target();
// The nearest grid found of another kind becomes terrain kind t.
void debug_set_terrain_nearby(int kind);
// Every cell of the wilderness map known.
void debug_know_wilderness();
