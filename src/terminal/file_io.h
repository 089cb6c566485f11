// File helpers: paths and files opened and closed around each use.
#pragma once

#include <cstddef>

// buffer gets "directory/file", or file alone when it begins with "~" or "/"
// or the directory is empty; cut to size - 1 characters.
int join_path(char* buffer, size_t size, const char* directory, const char* file);
