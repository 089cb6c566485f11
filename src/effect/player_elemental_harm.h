// What acid, lightning, fire and cold do to the player: immunity, the
// mutation that doubles them, the resistances, the stat they may drain, and
// the damage itself.
#pragma once

// Each takes the damage with the killer text as the cause of a death.
void harm_player_acid(int damage, const char* killer);
void harm_player_elec(int damage, const char* killer);
void harm_player_fire(int damage, const char* killer);
void harm_player_cold(int damage, const char* killer);
