// Small information commands: the level feeling and the screen dump.
#pragma once

#include <string>

// The feeling of the current level, or what kind of place it is.
void show_level_feeling();
// The main screen into user/dump.txt: its characters, then its colours as
// letters. A file that cannot be opened writes nothing.
void save_screen_dump();

// ---- Stand-ins, until the knowledge pages land. ----
// The English plural of a monster name.
std::string pluralize_monster_name(const std::string& name);
// ---- End of stand-ins. ----
