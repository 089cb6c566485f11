#include "effect/elemental_harm.h"

#include "player/vitals.h"

// ---- Stand-ins, until elemental harm lands. ----
void harm_player_fire(int damage, const char* killer) { damage_player(damage, killer); }
void harm_player_acid(int damage, const char* killer) { damage_player(damage, killer); }
void harm_player_cold(int damage, const char* killer) { damage_player(damage, killer); }
void harm_player_elec(int damage, const char* killer) { damage_player(damage, killer); }
bool blast_weapon_curse() { return false; }
bool blast_armour_curse() { return false; }
// ---- End of stand-ins. ----
