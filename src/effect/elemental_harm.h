// Elemental harm to the player and the curses that ruin equipment.
#pragma once

// ---- Stand-ins, until elemental harm lands. ----
// Each hands the damage to damage_player with the killer text.
void harm_player_fire(int damage, const char* killer);
void harm_player_acid(int damage, const char* killer);
void harm_player_cold(int damage, const char* killer);
void harm_player_elec(int damage, const char* killer);
bool blast_weapon_curse();
bool blast_armour_curse();
// ---- End of stand-ins. ----
