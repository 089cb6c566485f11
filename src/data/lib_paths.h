// The lib directory and the paths of its sub-directories.
#pragma once

#include <cstddef>

// In the order the paths are built.
enum class LibDir { Apex, Bone, Data, Edit, Script, File, Help, Info, Pref, Save, User, Xtra };
inline constexpr size_t lib_dir_count = 12;

// The lib path itself, ending in "/"; null until build_lib_paths.
const char* lib_root_path();
// A sub-directory's path, with no trailing separator.
const char* lib_dir_path(LibDir dir);
void set_lib_dir_path(LibDir dir, const char* path);

// Releases the old paths and builds all of them from lib_path.
void build_lib_paths(const char* lib_path);
