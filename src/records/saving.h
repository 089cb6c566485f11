// Saving and loading the game.
#pragma once

// ---- Stand-ins, until saving lands. ----
// Saves with its status messages; the turn goes on afterwards.
void save_game(bool autosave);
// ---- End of stand-ins. ----
