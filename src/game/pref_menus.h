// The commands that edit what preference files set, and write it back in the
// preference language: one typed line, the macro and keymap menu, the glyph
// menu and the colour menu.
#pragma once

#include <cstddef>

// "Pref: " and the line as a preference file would give it.
void enter_pref_line_command();
void macro_keymap_command();
void visuals_command();
void colors_command();

// Append the macro table, or the current key set's keymaps, to the named
// file of the user directory: 0, or -1 when it could not be written whole.
int dump_macros(const char* name);
int dump_keymaps(const char* name);

// Read a trigger as raw keys (the first waited for, the rest of its burst as
// long as keys come; what does not fit is read and dropped), or one key, into
// the buffer and echo its key text at the cursor.
void read_macro_trigger(char* buffer, size_t size);
void read_keymap_key(char* buffer, size_t size);
