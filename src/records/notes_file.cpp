#include "records/notes_file.h"

#include <cstdio>

#include "data/lib_paths.h"
#include "data/pref_file.h"
#include "game/game_loop.h"
#include "level/field_pool.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "records/player_name.h"
#include "terminal/file_io.h"
#include "terminal/format.h"
#include "terminal/option_table.h"

NotesClock notes_clock = [] { return std::time(nullptr); };

namespace {

constexpr const char* rule = "================================================";
// A note line holds at most this many characters, its newline included.
constexpr size_t note_line_limit = 254;
constexpr size_t banner_limit = 1023;

struct ClockText {
    char time[16];
    char date[40];  // "%Y-%m-%d at %H:%M:%S"
};

ClockText read_clock() {
    const std::time_t now = notes_clock();
    std::tm local{};
    localtime_r(&now, &local);
    ClockText text{};
    std::strftime(text.time, sizeof text.time, "%H:%M:%S", &local);
    std::strftime(text.date, sizeof text.date, "%Y-%m-%d at %H:%M:%S", &local);
    return text;
}

// "the Human Mage of Sorcery and Death"; a Chaos-Warrior's one realm is
// implied by the class.
void describe_character(char* out, size_t size) {
    const size_t used = format_into(out, size, "the %s %s", race_record(player->race_id).name,
                                    class_record(player->class_id).name);
    if (player->realm1 == 0 || player->class_id == CLASS_CHAOS_WARRIOR) return;
    size_t more = format_into(out + used, size - used, " of %s", realm_name(player->realm1));
    if (player->realm2 != 0)
        format_into(out + used + more, size - used - more, " and %s", realm_name(player->realm2));
}

}  // namespace

const char* notes_file_path() {
    static char path[file_path_size];
    char name[savefile_base_name_max_length + 8];
    format_into(name, sizeof name, "%s.txt", savefile_base_name);
    join_path(path, sizeof path, lib_dir_path(LibDir::Save), name);
    return path;
}

bool append_note_text(const char* text) {
    begin_file_access();
    FILE* file = open_text_file(notes_file_path(), "a");
    bool written = file != nullptr && std::fputs(text, file) >= 0;
    // The close pushes the text out: a full disk shows there.
    if (file != nullptr && close_text_file(file) != 0) written = false;
    end_file_access();
    return written;
}

bool add_note(const char* text, char type) {
    const ClockText clock = read_clock();
    char place[16];
    if (player->depth == 0)
        format_into(place, sizeof place, "%s", "  Town");
    else if (option_on(opt::depth_in_feet))
        format_into(place, sizeof place, "%4dft", 50 * player->depth);
    else
        format_into(place, sizeof place, "Lev%3d", player->depth);
    // The limit cuts the text; the line always keeps its end.
    char line[note_line_limit + 1];
    const size_t length = format_into(line, note_line_limit, "%s %9ld %s %c: %s", clock.time,
                                      static_cast<long>(game_turn), place, type, text);
    line[length] = '\n';
    line[length + 1] = '\0';
    return append_note_text(line);
}

void write_notes_banner(int kind) {
    const ClockText clock = read_clock();
    char banner[banner_limit + 1];
    switch (kind) {
        case 1: {
            char description[160];
            describe_character(description, sizeof description);
            format_into(banner, sizeof banner, "\n%s\n%s %s\nBorn on %s\n%s\n\n", rule, player_name, description,
                        clock.date, rule);
            break;
        }
        case 2:
            format_into(banner, sizeof banner, "%s slew the Serpent of Chaos on %s.\nLong live %s!\n%s\n",
                        player_name, clock.date, player_name, rule);
            break;
        case 3: format_into(banner, sizeof banner, "\nSession end: %s\n", clock.date); break;
        case 4: format_into(banner, sizeof banner, "%s\nNew session start: %s\n\n", rule, clock.date); break;
        default: return;
    }
    // The banners are the diary's own frame; a failure to write them has no
    // one to tell but the next note.
    (void)append_note_text(banner);
}
