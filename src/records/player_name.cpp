#include "records/player_name.h"

#include <cctype>
#include <cstring>

#include "data/lib_paths.h"
#include "terminal/file_io.h"
#include "terminal/format.h"
#include "terminal/colours.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/quit.h"

char player_name[player_name_size] = "";
char savefile_base_name[savefile_base_name_max_length + 1] = "";
char savefile_path[savefile_path_size] = "";

[[noreturn]] static void quit_about_name(const char* what) {
    quit_formatted("The name '%s' %s", player_name, what);
}

void check_player_name(bool build_path) {
    if (std::strlen(player_name) > player_name_max_length) quit_about_name("is too long!");
    for (const char* p = player_name; *p; ++p)
        if (std::iscntrl(static_cast<unsigned char>(*p))) quit_about_name("contains control chars!");

    size_t n = 0;
    for (const char* p = player_name; *p && n < savefile_base_name_max_length; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalnum(c))
            savefile_base_name[n++] = static_cast<char>(c);
        else if (c == '.' || c == ' ' || c == '_')
            savefile_base_name[n++] = '_';
    }
    savefile_base_name[n] = '\0';
    if (n == 0) std::strcpy(savefile_base_name, "PLAYER");

    if (build_path) {
        const char* save_dir = lib_dir_path(LibDir::Save);
        // A cut path would name another file: no savefile path at all then.
        if (join_path(savefile_path, sizeof savefile_path, save_dir ? save_dir : "", savefile_base_name) != 0)
            savefile_path[0] = '\0';
    }
}

// An empty answer or Escape keeps the name there is; with none yet the
// question comes again, so that a character always has a name.
void ask_character_name() {
    do {
        char name[player_name_size];
        format_into(name, sizeof name, "%s", player_name);
        if (prompt_for_text("Enter a name for your character: ", name, static_cast<int>(player_name_max_length),
                            CtrlXInLine::quits) &&
            name[0] != '\0')
            format_into(player_name, sizeof player_name, "%s", name);
    } while (player_name[0] == '\0');
    check_player_name(false);
}

void edit_name_on_sheet() {
    clear_rows_from(22);
    put_text("[Enter your player's name above, or hit ESCAPE]", 23, 2);
    place_cursor(2, 11);
    char name[player_name_size];
    format_into(name, sizeof name, "%s", player_name);
    // Birth offers Ctrl-X as its way out; in play it would lose the game unsaved.
    const CtrlXInLine ctrl_x = character_in_play ? CtrlXInLine::rings : CtrlXInLine::quits;
    if (edit_input_line(name, static_cast<int>(player_name_max_length), ctrl_x))
        format_into(player_name, sizeof player_name, "%s", name);
    check_player_name(false);
    char shown[player_name_size];
    format_into(shown, sizeof shown, "%-15.15s", player_name);
    put_text_colour(colour_light_blue, shown, 2, 11);
    clear_rows_from(22);
}
