// Program entry: the command line, the lib path and the start-up requests.
#pragma once


// Start-up requests from the command line.
extern bool fiddle_requested;
extern bool wizard_requested;
extern bool sound_requested;
extern bool graphics_requested;
extern bool standard_keys_requested;
extern bool roguelike_keys_requested;
extern bool monochrome_requested;

inline constexpr int lib_path_max_length = 511;

// What a command line the program does not understand prints.
extern const char program_usage_text[];

void choose_lib_path();
void apply_dir_option(const char* text);
[[noreturn]] void show_usage_and_quit();
void quit_hook_release_windows(const char* text);

// Everything main does; never returns.
[[noreturn]] void program_main(int argc, char** argv);
