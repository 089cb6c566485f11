// Single random lines drawn from the text tables of the lib's "file"
// directory: rumours, monster speech, made-up names and the like.
#pragma once

#include <cstddef>

// One line of the entry for entry_number ("N:*" answers any number) of the
// table file, chosen at random and cut to size - 1 characters: 0, or -1 when
// there is no such file or entry, the entry has no lines, or the file ends
// too early (then with "Error - end of file.").
int pick_random_line(const char* file_name, int entry_number, char* out, size_t size);
