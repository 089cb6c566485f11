#include "game/info_commands.h"

#include <cstdint>
#include <cstdio>

#include "data/lib_paths.h"
#include "data/pref_file.h"
#include "game/game_loop.h"
#include "level/level_gen.h"
#include "player/player_record.h"
#include "terminal/colours.h"
#include "terminal/file_io.h"
#include "terminal/message_log.h"
#include "terminal/terminal.h"

namespace {

constexpr int dump_rows = 24;
constexpr int dump_columns = 79;
constexpr int feeling_count = 11;
constexpr int32_t feeling_delay = 1000;  // game turns before a level is judged

const char* const feeling_texts[feeling_count] = {
    "Looks like any other level.",
    "You feel there is something special about this level.",
    "You nearly faint as horrible visions of death fill your mind",
    "This level looks very dangerous.",
    "You have a very bad feeling...",
    "You have a bad feeling...",
    "You feel nervous.",
    "You feel your luck is turning...",
    "You don't like the look of this place.",
    "This level looks reasonably safe.",
    "What a boring place...",
};

// One row of the dump: the characters, or the colour letters, of the cells.
bool write_dump_row(FILE* file, int row, bool colours) {
    char line[dump_columns + 2];
    for (int x = 0; x < dump_columns; ++x) {
        uint8_t attr = 0;
        char ch = ' ';
        terminal_read_cell(x, row, &attr, &ch);
        // A cell never written holds no character: it shows, and is dumped, as a blank.
        line[x] = colours ? colour_letters[attr % colour_count] : (ch == '\0' ? ' ' : ch);
    }
    line[dump_columns] = '\n';
    line[dump_columns + 1] = '\0';
    return std::fputs(line, file) >= 0;
}

}  // namespace

void show_level_feeling() {
    int feeling = level_feeling > 10 ? 10 : level_feeling;
    if (player->quest_index != 0)
        show_message("Looks like a typical quest level.");
    else if (player->depth == 0)
        show_message(player->town_index != 0 ? "Looks like a typical town." : "Looks like a typical wilderness.");
    else
        show_message(feeling_texts[game_turn - level_start_turn < feeling_delay ? 0 : feeling]);
}

void save_screen_dump() {
    char path[file_path_size];
    join_path(path, sizeof path, lib_dir_path(LibDir::User), "dump.txt");
    begin_file_access();
    FILE* file = open_text_file(path, "w");
    end_file_access();
    // Telling the player the dump was saved when it was not would lose it.
    if (!file) {
        show_message("Failed to save the screen dump.");
        show_message(nullptr);
        return;
    }
    push_screen();
    bool written = true;
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < dump_rows; ++row) written = write_dump_row(file, row, pass == 1) && written;
        written = std::fputs("\n", file) >= 0 && written;
    }
    written = close_text_file(file) == 0 && written;
    show_message(written ? "Screen dump saved." : "Failed to save the screen dump.");
    show_message(nullptr);
    pop_screen();
}

// ---- Stand-ins, until the knowledge pages land. ----
std::string pluralize_monster_name(const std::string& name) { return name + "s"; }
// ---- End of stand-ins. ----
