// The options command ("="): the menu of option pages, the cheat and autosave
// editors, the numeric settings, the window flags and the option dump.
#pragma once

// The mask goes to every sync of the option table after a page edit: 7 lets
// birth options change (during birth), 6 puts them back from their store.
void options_command(int mask);

void edit_option_page(int page, const char* title);
void edit_cheat_options(const char* title);
void edit_autosave_options(const char* title);
void edit_window_flags();
