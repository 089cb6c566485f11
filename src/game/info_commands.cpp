/*
 * Answers the player's questions about the level, the time, the character's quests and pets, and
 * what has been learnt so far. Short answers go to the message line. The pages written here share
 * one route: show_page makes a temporary file, a lambda fills it, and the text viewer shows it
 * before it is removed. The knowledge menu calls its pages inside its own saved screen and redraws
 * itself after each. The two dump commands depend on one file layout, so neither can change alone,
 * and game_clock supplies the time by which pick_time_flavour chooses its line.
 */
#include "game/info_commands.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/lib_paths.h"
#include "data/edit_file.h"
#include "data/monster_race_file.h"
#include "data/pref_file.h"
#include "data/quests.h"
#include "game/game_loop.h"
#include "game/knowledge_browsers.h"
#include "game/map_panel.h"
#include "game/version.h"
#include "game/world_upkeep.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "monster/monster_names.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/virtues.h"
#include "records/notes_file.h"
#include "records/text_viewer.h"
#include "terminal/colours.h"
#include "terminal/file_io.h"
#include "terminal/message_log.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"

namespace {

// The size of both halves of the dump. Writer and reader count rows and cut lines by these
// numbers, so after a change a file saved earlier is read out of step.
constexpr int dump_rows = 24;
constexpr int dump_columns = 79;
constexpr int feeling_count = 11;
constexpr int32_t feeling_delay = 1000;  // game turns before a level is judged
constexpr int note_length = 60;
constexpr int32_t day_length = 100000;  // game turns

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
void write_dump_row(FILE* file, int row, bool colours) {
    // Two places beyond the cells hold the newline and the terminator. Every row goes out at its
    // full 79 columns, trailing blanks included, so a column in the file is a column on the
    // screen.
    char line[dump_columns + 2];
    for (int x = 0; x < dump_columns; ++x) {
        uint8_t attr = 0;
        char ch = ' ';
        // Both passes read the same cell and keep one half of it. An attribute past the colour
        // table is wrapped by the modulo, so it still gives a letter that the loader can find.
        terminal_read_cell(x, row, &attr, &ch);
        // A cell never written holds no character: it shows, and is dumped, as a blank.
        line[x] = colours ? colour_letters[attr % colour_count] : (ch == '\0' ? ' ' : ch);
    }
    line[dump_columns] = '\n';
    line[dump_columns + 1] = '\0';
    std::fputs(line, file);
}

// "<user>/dump.txt" into the buffer; false when it does not fit.
bool dump_path(char (&path)[file_path_size]) {
    // A missing user directory gives false just as a path that is too long does, so callers have a
    // single failure to handle.
    const char* user = lib_dir_path(LibDir::User);
    return user && join_path(path, sizeof path, user, "dump.txt") == 0;
}

}  // namespace

void show_level_feeling() {
    // The table has rows 0 to 10, so a larger feeling is cut to 10 before it can index past the
    // end.
    int feeling = level_feeling > 10 ? 10 : level_feeling;
    // The order decides: a quest is reported before the depth is looked at, so a quest at depth 0
    // is not called a town. Elsewhere row 0 stands in until the delay has passed. With a start at
    // turn 5000, turn 5999 still gives row 0 and turn 6000 gives the real feeling.
    if (player->quest_index != 0)
        show_message("Looks like a typical quest level.");
    else if (player->depth == 0)
        show_message(player->town_index != 0 ? "Looks like a typical town." : "Looks like a typical wilderness.");
    else
        show_message(feeling_texts[game_turn - level_start_turn < feeling_delay ? 0 : feeling]);
}

void save_screen_dump() {
    char path[file_path_size];
    // Written whole or not at all: a failure leaves the old dump as it was.
    WholeTextFile dump;
    push_screen();
    // The rows are taken from the live terminal, so this comes before the result message, which
    // would otherwise be dumped as part of the screen.
    if (FILE* out = dump.stream()) {
        // Pass 0 writes the characters and pass 1 the colour letters, each closed by a blank line:
        // 24 + 1 + 24 + 1 lines, the order in which load_screen_dump reads them back.
        for (int pass = 0; pass < 2; ++pass) {
            for (int row = 0; row < dump_rows; ++row) write_dump_row(out, row, pass == 1);
            std::fputs("\n", out);
        }
    }
    begin_file_access();
    // The result is kept in a variable so that end_file_access runs on success and failure alike.
    // When no path can be built, finish is not called.
    const bool written = dump_path(path) && dump.finish(path, false) == 0;
    end_file_access();
    show_message(written ? "Screen dump saved." : "Screen dump failed.");
    show_message(nullptr);
    pop_screen();
}

void load_screen_dump() {
    char path[file_path_size];
    // Without a path or a file the command ends in silence, before the screen has been saved or
    // blanked, so there is nothing to restore.
    if (!dump_path(path)) return;
    FILE* file = open_text_file(path, "r");
    if (!file) return;
    push_screen();
    terminal_blank_all();
    // With colours off, every cell is redrawn in white and the colour letters in the file no
    // longer matter, not even unknown ones.
    const bool plain = !option_on(opt::use_color) || option_on(opt::ironman_drusk);
    char line[text_line_size];
    // Reading stops at the first line that cannot be read.
    bool reading = true;
    for (int row = 0; reading && row < dump_rows; ++row) {
        reading = read_text_line(file, line, sizeof line) == 0;
        if (!reading) break;
        // Cuts a longer line to the dump's width. In a shorter line this lands behind its own
        // terminator and changes nothing.
        line[dump_columns] = '\0';
        terminal_emit_text_at(0, row, -1, colour_white, line);
    }
    // Steps over the blank line between the halves. If it cannot be read, the colour pass is
    // skipped and the characters stay white.
    reading = reading && read_text_line(file, line, sizeof line) == 0;
    for (int row = 0; reading && row < dump_rows; ++row) {
        reading = read_text_line(file, line, sizeof line) == 0;
        if (!reading) break;
        // The test of line[x] also guards the search below: strchr finds the terminator when asked
        // for a zero character, and its position would be taken for a colour number.
        for (int x = 0; x < dump_columns && line[x]; ++x) {
            const char* letter = std::strchr(colour_letters, line[x]);
            // An unknown letter leaves the cell as the first pass drew it, in white.
            if (!letter && !plain) continue;
            uint8_t attr = 0;
            char ch = ' ';
            // The colour rows carry no characters, so the one already on the screen is read back
            // and drawn again in its colour.
            terminal_read_cell(x, row, &attr, &ch);
            // A letter's position in colour_letters is the colour number, the reverse of the
            // lookup in write_dump_row. In plain mode letter may be null, and it is then not used.
            const auto colour = static_cast<uint8_t>(plain ? colour_white : letter - colour_letters);
            terminal_emit_char_at(x, row, colour, ch);
        }
    }
    if (reading) read_text_line(file, line, sizeof line);
    close_text_file(file);
    show_message("Screen dump loaded.");
    // The null message holds the picture until the player has answered the line above; without it
    // pop_screen would take the dump away at once.
    show_message(nullptr);
    pop_screen();
}

void take_note_command() {
    char note[note_length + 1] = "";
    if (!prompt_for_text("Note: ", note, note_length)) return;
    // A note that is empty or starts with a space counts as no note and is dropped without a
    // message.
    if (note[0] == '\0' || note[0] == ' ') return;
    if (!option_on(opt::take_notes)) {
        show_message_formatted("Note: %s", note);
        return;
    }
    if (!add_note(note, ' ')) show_message("The note could not be written.");
}

void show_version_command() { show_message_formatted("You are playing %s %s.", game_version_name, game_version); }

GameClock game_clock(int32_t turn) {
    GameClock clock;
    clock.day = turn / day_length + 1;
    // Here 300000 units make a day and 100000 make eight hours, or 480 minutes; the 75000 added is
    // six hours. Turn 12345 gives 37035 + 75000 = 112035, so hour 896280 / 100000 = 8 and minute
    // 537 % 60 = 57. Taking the remainder first keeps t below 375000, so the products fit in 32
    // bits. The day number changes at 6:00, not at midnight: turn 99999 is still day 1, at 5:59.
    const int32_t t = (turn % day_length) * 3 + 75000;
    clock.hour = (t * 8 / 100000) % 24;
    clock.minute = (t * 480 / 100000) % 60;
    return clock;
}

std::string pick_time_flavour(FILE* file, int hhmm) {
    std::string flavour = "The sky is an odd shade of gray.";
    // An impossible window, so a D line that comes before any S line matches no time.
    int start = 9999, end = -9999;
    // Counts the matches so far; the k-th replaces the choice with chance 1/k. Of three matches
    // the first survives with 1/2 * 2/3 = 1/3, as do the others, so one pass is enough and no list
    // has to be kept.
    int count = 0;
    char line[text_line_size];
    while (read_text_line(file, line, sizeof line) == 0) {
        // The empty line is ruled out first, so line[1] is at worst the terminator, and line + 2
        // is used only when two characters are there.
        if (line[0] == '\0' || line[0] == '#' || line[1] != ':') continue;
        switch (line[0]) {
            case 'S':
                start = std::atoi(line + 2);
                // An S line alone opens a window up to 59 later: S:600 covers 600 to 659. It also
                // resets the end, so an E line works only after its S line.
                end = start + 59;
                break;
            case 'E': end = std::atoi(line + 2); break;
            case 'D':
                if (hhmm < start || hhmm > end) break;
                // Each matching line is as likely as any other.
                if (rng_below(++count) == 0) flavour = line + 2;
                break;
            default: break;
        }
    }
    return flavour;
}

void time_of_day_command() {
    const GameClock clock = game_clock(game_turn);
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = clock.hour % 12 == 0 ? 12 : clock.hour % 12;
    show_message_formatted("This is day %d. The time is %d:%02d %s.", clock.day, hour12, clock.minute,
                           clock.hour < 12 ? "AM" : "PM");
    char path[file_path_size];
    const char* directory = lib_dir_path(LibDir::File);
    // The time has been told by now, so a missing directory or file costs only the flavour line.
    if (!directory || join_path(path, sizeof path, directory, player->hallucination ? "timefun.txt" : "timenorm.txt") != 0)
        return;
    FILE* file = open_text_file(path, "r");
    if (!file) return;
    // The time is passed as one number in the file's own form: 13:05 becomes 1305.
    const std::string flavour = pick_time_flavour(file, clock.hour * 100 + clock.minute);
    close_text_file(file);
    show_message(flavour.c_str());
}

namespace {

constexpr uint8_t quest_flag_silent = 0x01;  // a quest the quest page leaves out
constexpr int quest_status_taken = 1;
constexpr int quest_status_unrewarded = 2;

// A page written into a temporary file by the writer, shown with the
// caption and removed on every way out; false when no file could be made.
template <typename Writer>
void show_page(const char* caption, Writer write) {
    char name[file_path_size];
    if (make_temp_path(name, sizeof name) != 0) return;
    FILE* file = open_text_file(name, "w");
    if (file) {
        write(file);
        // Closed before the viewer opens the file by name; text still in the stream's buffer would
        // be missing from the page.
        close_text_file(file);
        browse_text_file(name, caption, 0, 0);
    }
    remove_file(name);
}

// The quest's own text lines, as "q_info.txt" gives them with the quest as
// the player's current one.
void load_quest_text(int quest) {
    // The player's real quest is put back after the read. Other code tests quest_index,
    // show_level_feeling among them, and would take the character to be on the listed quest.
    const int16_t current = player->quest_index;
    player->quest_index = static_cast<int16_t>(quest);
    // Starts the count afresh, so that lines of the quest listed before are not printed under this
    // one.
    quest_text_lines = 0;
    process_edit_file("q_info.txt", 1);
    player->quest_index = current;
}

}  // namespace

void show_pet_list() {
    show_page("Current Pets", [](FILE* file) {
        int count = 0;
        int level_sum = 0;
        for (int i = monster_top - 1; i >= 1; --i) {
            const MonsterRecord& monster = monster_list[i];
            // Entries with race 0 are passed over like monsters that are not pets, so neither adds
            // to the count or the level sum from which the upkeep is worked out.
            if (monster.race == 0 || !(monster.status & STATUS_PET)) continue;
            std::string name;
            describe_monster(name, monster, DESC_INDEFINITE_ARTICLE | DESC_ASSUME_VISIBLE);
            std::fprintf(file, "%s (%s)\n", name.c_str(), describe_monster_health(i));
            ++count;
            level_sum += monster_races.records[monster.race].level;
        }
        std::fputs("----------------------------------------------\n", file);
        std::fprintf(file, "   Total: %d pet%s.\n", count, count == 1 ? "" : "s");
        std::fprintf(file, "   Upkeep: %d%% mana.\n", pet_upkeep_percent(count, level_sum));
    });
}

void show_quest_status() {
    show_page("Quest status", [](FILE* file) {
        // Held back and printed after the loop, so the kill quest comes last on the page wherever
        // it stands in the records.
        std::string kill_line;
        int lowest_kill_level = 100;
        for (size_t i = 1; i < quest_records.size(); ++i) {
            const QuestRecord& quest = quest_records[i];
            if (quest.flags & quest_flag_silent) continue;
            if (quest.status == quest_status_taken && quest.type != quest_type_random) {
                load_quest_text(static_cast<int>(i));
                std::fprintf(file, "%s (Danger level: %d)\n", quest.name, quest.level);
                for (int line = 0; line < quest_text_lines; ++line) std::fprintf(file, "  %s\n", quest_text[line]);
            } else if (quest.status == quest_status_taken) {
                // One kill quest at most: the shallowest that the character has reached.
                if (quest.level >= lowest_kill_level) continue;
                // The bound drops even if the depth test then rejects the quest. That loses
                // nothing, since whatever it bars lies at least as deep and is unreached too. At
                // maximum depth 10, quests at levels 12 and 7 set the bound to 12, then 7, and
                // only the second is shown.
                lowest_kill_level = quest.level;
                if (player->max_depth < quest.level) continue;
                const char* race = monster_races.name_of(monster_races.records[quest.race]);
                char line[256];
                if (quest.maximum_count == 1)
                    format_into(line, sizeof line, "%s (Dungeon level: %d)\n  Kill %s.\n", quest.name, quest.level, race);
                else
                    format_into(line, sizeof line, "%s (Dungeon level: %d)\n  Kill %d %s, have killed %d.\n", quest.name,
                                quest.level, quest.maximum_count, pluralize_monster_name(race).c_str(),
                                quest.current_count);
                kill_line = line;
            } else if (quest.status == quest_status_unrewarded) {
                std::fputs("Quest Completed - Unrewarded\n", file);
            }
        }
        std::fputs(kill_line.c_str(), file);
    });
}

void quest_status_command() {
    // The saved screen belongs here and not in show_quest_status, because knowledge_command calls
    // that function with a screen of its own already saved.
    push_screen();
    show_quest_status();
    pop_screen();
}

void show_virtue_list() {
    show_page("Virtues", [](FILE* file) { (void)write_virtue_report(file); });
}

// The notes file itself is opened in the viewer, without a temporary copy, so nothing is removed
// afterwards.
void show_notes_file() { browse_text_file(notes_file_path(), "Notes", 0, 0); }

namespace {

// An entry's index sets its screen row and matches its digit less one. The null keeps the place of
// the unused 3, so the lines after it stay on their rows.
const char* const knowledge_lines[] = {
    "(1) Display known monsters", "(2) Display known objects", nullptr, "(4) Display mutations",
    "(5) Display current pets",   "(6) Display current quests", "(7) Display virtues", "(8) Display notes",
    "(9) Display alchemy knowledge",
};

}  // namespace

void knowledge_command() {
    push_screen();
    for (;;) {
        // Drawn anew on every pass, because the page shown last may have covered the menu.
        terminal_blank_all();
        put_text("Display current knowledge", 2, 0);
        for (int i = 0; i < 9; ++i) {
            if (!knowledge_lines[i] || (i == 7 && !option_on(opt::take_notes))) continue;
            put_text(knowledge_lines[i], 4 + i, 5);
        }
        put_text("Command: ", 14, 0);
        const uint8_t key = read_menu_key();
        if (key == key_escape) break;
        switch (key) {
            case '1': browse_known_monsters(); break;
            case '2': browse_known_objects(); break;
            case '4': show_mutation_list(); break;
            case '5': show_pet_list(); break;
            case '6': show_quest_status(); break;
            case '7': show_virtue_list(); break;
            case '8':
                // Hiding the line does not stop the key, so the option is tested again here.
                if (option_on(opt::take_notes)) show_notes_file();
                else ring_alert_bell();
                break;
            case '9': browse_alchemy_knowledge(); break;
            default: ring_alert_bell(); break;
        }
        show_message(nullptr);
    }
    pop_screen();
}

namespace {

bool ends_with(const std::string& text, const char* ending) {
    const size_t n = std::strlen(ending);
    // The length is tested first; for a name shorter than the ending, the unsigned subtraction
    // would wrap round.
    return text.size() >= n && text.compare(text.size() - n, n, ending) == 0;
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

std::string pluralize_monster_name(const std::string& name) {
    struct Whole {
        const char* part;
        const char* plural;
    };
    static constexpr Whole wholes[] = {
        {"Disembodied hand", "Disembodied hands that strangled people"},
        {"Colour out of space", "Colours out of space"},
        {"stairway to hell", "stairways to hell"},
        {"Dweller on the threshold", "Dwellers on the threshold"},
    };
    // A match replaces the entire name, not just the part. These come before the " of " rule,
    // which would split "Colour out of space" after "out" and give "Colour outs of space".
    for (const Whole& whole : wholes)
        if (contains(name, whole.part)) return whole.plural;
    const size_t of = name.find(" of ");
    if (of != std::string::npos) {
        // Only the words before " of " take the plural: "Knight of Chaos" becomes "Knights of
        // Chaos".
        std::string head = name.substr(0, of);
        head += ends_with(head, "s") ? "es" : "s";
        return head + name.substr(of);
    }
    // Names with coins or Manes are plural already; the "s" ending further down would turn them
    // into "coinses" and "Maneses".
    if (contains(name, "coins")) return "piles of " + name;
    if (contains(name, "Manes")) return name;
    // Each ending: how much of the name it replaces, and with what.
    struct Ending {
        const char* ending;
        size_t cut;
        const char* plural;
    };
    // The first match wins, so longer endings stand before those they contain: "ey" before "y" and
    // "us" before "s". "monkey" gives "monkeys" but "harpy" loses one letter for "harpies";
    // "vortex" loses two for "vortices".
    static constexpr Ending endings[] = {
        {"ey", 0, "s"},      {"y", 1, "ies"},     {"ouse", 4, "ice"},    {"us", 2, "i"},
        {"kelman", 3, "men"}, {"wordsman", 3, "men"}, {"oodsman", 3, "men"}, {"eastman", 3, "men"},
        {"izardman", 3, "men"}, {"geist", 0, "er"}, {"ex", 2, "ices"},    {"lf", 2, "lves"},
        {"ch", 0, "es"},     {"sh", 0, "es"},     {"nx", 0, "es"},       {"s", 0, "es"},
        {"o", 0, "es"},
    };
    for (const Ending& e : endings)
        if (ends_with(name, e.ending)) return name.substr(0, name.size() - e.cut) + e.plural;
    return name + "s";
}
