// The player's turns within one game turn, and the dispatcher that runs the
// command the command reader stored.
#pragma once

#include <array>

// Set to bring a random mutation at the start of the next player turn.
extern bool mutation_on_first_turn;

// The player acts until a command uses energy or the player leaves.
void run_player_turns();
// Runs the command whose code is in the player record.
void dispatch_command_key();

// Whether the player may go on; the answers mark the game as not scored.
bool confirm_wizard_mode();
bool confirm_debug_commands();

// One command of the standard key set; it sets the energy it used.
using CommandHandler = void (*)();
inline constexpr int command_table_size = 128;
extern const std::array<CommandHandler, command_table_size> command_table;
