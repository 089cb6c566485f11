// The top-level game loop, the level loop, the game turn and energy by speed.
#pragma once

#include <array>
#include <cstdint>

// Energy gained per game turn by speed 0..199; speed 110 gains 10.
extern const std::array<uint8_t, 200> EnergyBySpeed;

// Counts completed game turns of the level loop; saved with the game.
extern int32_t game_turn;
// The quest of the level being left, which the edit files read.
extern int16_t leaving_quest;
// The per-game seeds of the flavours and the potion mixing.
extern uint32_t flavour_seed;
extern uint32_t potion_mix_seed;

// Seconds since the epoch for seeding the generator, or the number in the
// environment's DREMOOR_SEED when a test fixes it; tests in the process put a
// fixed clock here so that a scripted game comes out the same every run.
using ClockSource = int64_t (*)();
extern ClockSource seed_clock;

// Plays games until the program ends; new_game forces a new character.
[[noreturn]] void run_game(bool new_game);
// Plays the current level until it is left or the game ends.
void run_level_loop();
// One game turn of the level loop: false once the level ends.
bool run_game_turn();
// Energy for everyone and the turns it pays for, then the field countdown.
void advance_game_turn();
// The race, class, savefile base name and realm preference files.
void load_player_pref_files();
// A new character's game turn: in the night half of the day for the undead.
int32_t first_game_turn(int race);
// What a monster's speed byte gains, 5 faster under the nightmare option
// and never past the table's end.
int monster_energy_gain(uint8_t speed, bool nightmare);
// What the player's speed gains per game turn: 49 above 199, 1 below 0.
int player_energy_gain(int speed);
