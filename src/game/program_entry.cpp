/*
 * Turns the command line into global requests, prepares the lib paths, the display and the game
 * data, then hands control to the game loop. The order matters: the lib path comes from the
 * environment before the options are read, so that a -d option can replace one directory of it.
 * The player name is checked once the options have had their chance to set it. A bad command line
 * quits while no display has been started here.
 */
#include "game/program_entry.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/lib_paths.h"
#include "game/floor_hooks.h"
#include "game/game_loop.h"
#include "game/startup.h"
#include "platform/ibm_display.h"
#include "records/player_name.h"
#include "records/score_pages.h"
#include "records/signals.h"
#include "terminal/format.h"
#include "terminal/memory.h"
#include "terminal/prompts.h"
#include "terminal/quit.h"
#include "terminal/terminal.h"

bool fiddle_requested = false;
bool wizard_requested = false;
bool sound_requested = false;
bool graphics_requested = false;
bool standard_keys_requested = false;
bool roguelike_keys_requested = false;
bool monochrome_requested = false;

// Stands in when -s carries no usable number, so a bare -s still shows a list.
static constexpr int default_score_count = 10;

// The path is cut to 511 characters, which leaves room in the buffer for the slash and the
// terminator that strcat adds. A value of "./lib" becomes "./lib/", while one that ends in a slash
// is kept as it is.
void choose_lib_path() {
    const char* env = std::getenv("DREMOOR_PATH");
    char path[1024];
    format_into(path, sizeof path, "%.*s", lib_path_max_length, env ? env : "./lib/");
    size_t n = std::strlen(path);
    if (n == 0 || path[n - 1] != '/') std::strcat(path, "/");
    build_lib_paths(path);
}

// Only the first letter, in either case, picks the directory, and everything after the first '='
// is its path: "u=/tmp/u" and "User=/tmp/u" do the same.
void apply_dir_option(const char* text) {
    const char* equals = std::strchr(text, '=');
    if (!equals) quit_formatted("Try '-d<what>=<path>' not '-d%s'", text);
    LibDir dir;
    switch (std::tolower(static_cast<unsigned char>(text[0]))) {
        case 'a': dir = LibDir::Apex; break;
        case 'b': dir = LibDir::Bone; break;
        case 'd': dir = LibDir::Data; break;
        case 'e': dir = LibDir::Edit; break;
        case 'f': dir = LibDir::File; break;
        case 'h': dir = LibDir::Help; break;
        case 'i': dir = LibDir::Info; break;
        case 's': dir = LibDir::Save; break;
        case 'u': dir = LibDir::User; break;
        case 'x': dir = LibDir::Xtra; break;
        case 'z': dir = LibDir::Script; break;
        default: quit_formatted("Bad semantics in '-d%s'", text);
    }
    set_lib_dir_path(dir, equals + 1);
}

const char program_usage_text[] =
    "Usage: dremoor [options] [-- subopts]\n"
    "  -n       Start a new character\n"
    "  -f       Request fiddle mode\n"
    "  -w       Request wizard mode\n"
    "  -v       Request sound mode\n"
    "  -g       Request graphics mode\n"
    "  -o       Request original keyset\n"
    "  -r       Request rogue-like keyset\n"
    "  -M       Request monochrome mode\n"
    "  -s<num>  Show <num> high scores\n"
    "  -u<who>  Use your <who> savefile\n"
    "  -d<def>  Define a 'lib' dir sub-path\n"
    "  -mibm    To use IBM (BIOS text mode)\n";

void show_usage_and_quit() {
    std::fputs(program_usage_text, stdout);
    quit_with_message(nullptr);
}

// Runs from the highest slot down, so slot 0 is released last, and passes over empty slots.
void quit_hook_release_windows(const char*) {
    for (int slot = terminal_window_count - 1; slot >= 0; --slot)
        if (terminal_windows[slot]) terminal_release(terminal_windows[slot]);
}

// Never answers 0, which program_main keeps for "no list asked for". With "25" it gives 25, with
// "" or "-3" the default 10, and anything above 1000000 is held there before the cast to int.
static int read_score_count(const char* value) {
    char* end = nullptr;
    long n = std::strtol(value, &end, 10);
    if (end == value || n <= 0) return default_score_count;
    return n > 1000000 ? 1000000 : static_cast<int>(n);
}

void program_main(int argc, char** argv) {
    install_floor_hooks();
    install_new_handler();
    program_name = argc > 0 ? argv[0] : nullptr;
    choose_lib_path();

    bool new_game_requested = false;
    int score_count = 0;
    const char* module_name = nullptr;

    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-') show_usage_and_quit();
        char letter = arg[1];
        // For a lone "-" the letter is already the terminator, so value points at it rather than
        // one past the end of the string.
        const char* value = letter ? arg + 2 : arg + 1;
        // The two m's keep their case because -M and -m are different options; every other letter
        // works in either case.
        if (letter != 'M' && letter != 'm') letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
        bool end_of_options = false;
        switch (letter) {
            case 'n': new_game_requested = true; break;
            case 'f': fiddle_requested = true; break;
            case 'w': wizard_requested = true; break;
            case 'v': sound_requested = true; break;
            case 'g': graphics_requested = true; break;
            case 'o': standard_keys_requested = true; break;
            case 'r': roguelike_keys_requested = true; break;
            case 'M': monochrome_requested = true; break;
            case 's': score_count = read_score_count(value); break;
            case 'u':
                if (!*value) show_usage_and_quit();
                format_into(player_name, sizeof player_name, "%s", value);
                break;
            case 'd': apply_dir_option(value); break;
            case 'm':
                if (!*value) show_usage_and_quit();
                module_name = value;
                break;
            case '-': end_of_options = true; break;
            default: show_usage_and_quit();
        }
        // The break inside the switch leaves only the switch, so the flag carries the stop out to
        // the loop, and whatever follows "--" is not examined here.
        if (end_of_options) break;
    }

    check_player_name(true);
    // Set before the display starts, so that a quit from here on can release its windows.
    set_quit_hook(quit_hook_release_windows);

    // No -m at all means the same as -mibm. A start that fails leaves display_module_name
    // unchanged, and the test below then decides whether to quit.
    if (!module_name || std::strcmp(module_name, "ibm") == 0) {
        if (ibm_display_start() == 0) display_module_name = "ibm";
    }
    if (std::strcmp(display_module_name, "ibm") != 0)
        quit_with_message("Unable to prepare any 'display module'!");

    // The score list needs the display, but is handled before the signal handlers and the game
    // data are set up.
    if (score_count > 0) show_score_list_and_quit(0, score_count);

    install_signal_handlers();
    init_game_data();
    prompt_press_any_key(23);
    run_game(new_game_requested);
    quit_with_message(nullptr);
}
