#include "terminal/file_io.h"

#include <cstdio>

int join_path(char* buffer, size_t size, const char* directory, const char* file) {
    if (size == 0) return 0;
    if (file[0] == '~' || file[0] == '/' || directory[0] == '\0')
        std::snprintf(buffer, size, "%s", file);
    else
        std::snprintf(buffer, size, "%s/%s", directory, file);
    return 0;
}
