// Small information commands: the level feeling and the screen dump.
#pragma once

// The feeling of the current level, or what kind of place it is.
void show_level_feeling();
// The main screen into user/dump.txt: its characters, then its colours as
// letters. A file that cannot be opened writes nothing.
void save_screen_dump();
