#include "records/savefile.h"

// ---- Stand-ins until the savefile lands: there is never a character to
// ---- load, so every start is a new game, and saving keeps nothing.
bool load_character_file() {
    character_loaded = false;
    return true;
}
int autosave_calls = 0;
void save_game(bool autosave) { autosave_calls += autosave; }
// ---- End of stand-ins.
