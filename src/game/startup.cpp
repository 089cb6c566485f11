/*
 * Takes the game from a blank screen to loaded data in one fixed run. init_game_data shows the
 * news, makes sure of a score file, then loads the limits, the kind tables, the arrays and the
 * preference files, putting up a status line between stages. An unreadable news file, a score file
 * that cannot be created or a fault in the limits ends the program through quit_lib_missing.
 */
#include "game/startup.h"

#include <fcntl.h>

#include <cstdio>

#include "data/alloc_tables.h"
#include "data/array_limits.h"
#include "data/artifact_file.h"
#include "data/ego_item_file.h"
#include "data/item_kind_file.h"
#include "data/lib_paths.h"
#include "data/monster_race_file.h"
#include "data/pref_file.h"
#include "data/quests.h"
#include "data/terrain_file.h"
#include "game/game_arrays.h"
#include "platform/ibm_display.h"
#include "terminal/colours.h"
#include "terminal/file_io.h"
#include "terminal/format.h"
#include "terminal/quit.h"
#include "terminal/terminal.h"

// Turned on at the end of init_game_data, once the preference files have been loaded.
bool map_state_colours = false;

// quit_with_message must not return: quit_lib_missing_about is declared noreturn on the strength
// of it, and show_news would otherwise go on with a null file.
void quit_lib_missing(const char* text) {
    log_diagnostic(text);
    log_diagnostic("The 'lib' directory is probably missing or broken.");
    log_diagnostic("Perhaps the archive was not extracted correctly.");
    log_diagnostic("See the 'README' file for more information.");
    quit_with_message("Fatal Error.");
}

[[noreturn]] static void quit_lib_missing_about(const char* format, const char* path) {
    char message[file_path_size + 64];
    format_into(message, sizeof message, format, path);
    quit_lib_missing(message);
}

void show_startup_status(const char* text) {
    // Blanking first keeps the tail of a longer text from showing behind a shorter one; the
    // refresh puts the line up before the next stage starts.
    terminal_blank_run(0, startup_status_row, 255);
    terminal_emit_text_at(startup_status_column, startup_status_row, -1, colour_white, text);
    terminal_refresh();
}

// The news screen; an unreadable news file is a missing lib directory. The
// one open that shows the file readable also reads it.
static void show_news() {
    char path[file_path_size];
    FILE* file = nullptr;
    // If the path cannot be joined, file stays null and takes the same exit as a failed open.
    if (join_path(path, sizeof path, lib_dir_path(LibDir::File), "news.txt") == 0) file = open_text_file(path, "r");
    if (!file) quit_lib_missing_about("Cannot access the '%s' file!", path);

    terminal_blank_all();
    int width, height;
    terminal_dimensions(&width, &height);
    char line[text_line_size];
    // The row is tested first, so no line is read once the screen is full.
    for (int row = 0; row < height && read_text_line(file, line, sizeof line) == 0; ++row)
        terminal_emit_text_at(0, row, -1, colour_white, line);
    close_text_file(file);
    terminal_refresh();
}

// The score file must exist before play, so that a death can be recorded.
static void check_score_file() {
    char path[file_path_size];
    if (join_path(path, sizeof path, lib_dir_path(LibDir::Apex), "scores.raw") != 0)
        quit_lib_missing_about("Cannot create the '%s' file!", path);
    // Opening for reading first leaves existing scores untouched; creation is tried only when that
    // fails.
    int handle = open_binary_file(path, O_RDONLY);
    if (handle < 0) handle = create_binary_file(path, 0644);
    if (handle < 0) quit_lib_missing_about("Cannot create the '%s' file!", path);
    close_file_handle(handle);
}

void init_game_data() {
    show_news();
    check_score_file();

    show_startup_status("[Initializing values... (misc)]");
    // The limits are checked before the tables and arrays are loaded, so a fault stops the start
    // here.
    load_array_limits();
    char fault[160];
    if (find_array_limit_fault(fault, sizeof fault)) quit_lib_missing(fault);

    show_startup_status("[Initializing arrays... (features)]");
    load_terrain_kinds();
    show_startup_status("[Initializing arrays... (objects)]");
    load_item_kinds();
    show_startup_status("[Initializing arrays... (artifacts)]");
    load_artifacts();
    show_startup_status("[Initializing arrays... (ego-items)]");
    load_ego_item_kinds();
    show_startup_status("[Initializing arrays... (monsters)]");
    load_monster_races();

    show_startup_status("[Initializing arrays... (quests)]");
    allocate_quest_array();
    show_startup_status("[Initializing arrays... (other)]");
    allocate_game_arrays();
    show_startup_status("[Initializing arrays... (alloc)]");
    build_monster_allocation_table();

    show_startup_status("[Initializing user pref files...]");
    load_pref_file("pref.prf");
    load_pref_file("user.prf");
    char name[64];
    // For a module named abc this gives pref-abc.prf and then user-abc.prf, in the same order as
    // the general pair above.
    format_into(name, sizeof name, "pref-%s.prf", display_module_name);
    load_pref_file(name);
    format_into(name, sizeof name, "user-%s.prf", display_module_name);
    load_pref_file(name);

    map_state_colours = true;
    show_startup_status("[Initialization complete]");
}
