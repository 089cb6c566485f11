/*
 * Draws the high-score list page by page, and the winner's farewell screen. Each call that shows
 * pages reads the list afresh through score_file_handle, so that handle must be open first; the
 * listing that ends the program opens and closes it itself. The views after a death and for a
 * living character share one choice of page ranges, the living one handing its record along to be
 * drawn among the file's. The retirement screen also changes the player record, so a score built
 * after it carries the final values.
 */
#include "records/score_pages.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "game/version.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/colours.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/prompts.h"
#include "terminal/quit.h"
#include "terminal/terminal.h"

namespace {

// An entry has three lines and a blank one, from row 4 * n + 2: five of them start at rows 2 to 18
// and end at row 20, clear of the prompt on row 23.
constexpr int entries_per_page = 5;
constexpr int32_t retirement_gold = 10'000'000;

// The number texts are right-aligned in their fields; the third line shows
// them without their leading blanks.
const char* without_leading_blanks(const char* text) {
    while (*text == ' ') ++text;
    // Points into the record's own bytes, so it lasts as long as the record; a text of blanks
    // alone stops at its NUL.
    return text;
}

// Three lines from the row on; the record has been found sound.
void show_score_entry(const ScoreRecord& record, int number, int row, int colour) {
    namespace f = score_field;
    const int level = score_number(record, f::level);
    const int max_level = score_number(record, f::max_level);
    const int depth = score_number(record, f::depth);
    const int max_depth = score_number(record, f::max_depth);
    char line[256];
    char more[32] = "";

    if (max_level > level) format_into(more, sizeof more, " (Max %d)", max_level);
    format_into(line, sizeof line, "%3d.%9s  %s the %s %s, Level %d%s", number, score_text(record, f::points),
                score_text(record, f::name), race_record(score_number(record, f::race)).name,
                class_record(score_number(record, f::class_id)).name, level, more);
    put_text_colour(colour, line, row, 0);

    // Cleared for reuse: a level note such as " (Max 30)" would otherwise follow the depth when
    // the depth has no note of its own.
    more[0] = '\0';
    if (max_depth > depth) format_into(more, sizeof more, " (Max %d)", max_depth);
    const char* cause = score_text(record, f::cause);
    if (depth != 0)
        format_into(line, sizeof line, "               Killed by %s on %s %d%s", cause, "Dungeon Level", depth, more);
    else
        format_into(line, sizeof line, "               Killed by %s in the %s%s", cause,
                    player->town_index != 0 ? "Town" : "Wilderness", more);
    put_text_colour(colour, line, row + 1, 0);

    format_into(line, sizeof line, "               (User %s, Date %s, Gold %s, Turn %s).",
                without_leading_blanks(score_text(record, f::user)), without_leading_blanks(score_text(record, f::date)),
                without_leading_blanks(score_text(record, f::gold)), without_leading_blanks(score_text(record, f::turns)));
    put_text_colour(colour, line, row + 2, 0);
}

// The pages after a death or for a preview: near the top with the place, or
// the top five and then the place among its neighbours.
void show_pages_around(int place, const ScoreRecord* extra) {
    // A place of -1, left by a refused or failed score, also comes here and highlights nothing.
    if (place <= 9) {
        show_score_pages(0, 15, place, extra);
        return;
    }
    show_score_pages(0, 5, extra ? -1 : place, nullptr);
    // Place 12 gives places 10 to 18, numbered 11 to 19 on the screen, with its own entry third on
    // the first page.
    show_score_pages(place - 2, place + 7, place, extra);
}

}  // namespace

void show_score_pages(int from, int to, int highlight, const ScoreRecord* extra) {
    if (score_file_handle < 0) return;
    if (from < 0) from = 0;
    // A negative end stands for the first ten places.
    if (to < 0) to = 10;
    if (to > score_place_count) to = score_place_count;

    ScoreList list;
    score_list_from_handle(score_file_handle, list);
    int count = list.count;
    // An extra record just past the last one needs a place of its own: with 3 records and
    // highlight 3 the count becomes 4.
    if (extra && highlight == count) ++count;
    count = std::min(count, to);

    // An empty list without an extra record shows no page and waits for no key.
    while (from < count) {
        terminal_blank_all();
        char text[80];
        format_into(text, sizeof text, "                %s Hall of Fame", game_version_name);
        put_text(text, 0, 0);
        if (from > 0) {
            format_into(text, sizeof text, "(from position %d)", from + 1);
            put_text(text, 0, 40);
        }
        for (int n = 0; n < entries_per_page && from + n < count; ++n) {
            const int place = from + n;
            const ScoreRecord* record;
            int colour = place == highlight ? colour_yellow : colour_white;
            if (extra && place == highlight) {
                record = extra;
                colour = colour_light_green;
            } else {
                // Places below the extra record take the file's record one earlier: with the extra
                // at place 4, place 5 shows record 4.
                const int index = extra && highlight >= 0 && place > highlight ? place - 1 : place;
                if (index >= list.count) break;
                record = &list.records[static_cast<size_t>(index)];
            }
            // A damaged record is left off; the others keep their own numbers.
            if (score_record_sound(*record)) show_score_entry(*record, place + 1, 4 * n + 2, colour);
        }
        put_text("[Press ESC to quit, any other key to continue.]", 23, 17);
        const uint8_t key = read_key();
        terminal_blank_run(0, 23, INT_MAX);
        if (key == key_escape) break;
        from += entries_per_page;
    }
}

void show_score_list_and_quit(int first, int last) {
    if (!open_score_file(false)) quit_with_message("Score file unavailable.");
    terminal_blank_all();
    show_score_pages(first, last, -1, nullptr);
    // Closed before quitting, since the next call does not return.
    close_score_file();
    quit_with_message(nullptr);
}

void show_scores_near_rank() {
    terminal_blank_all();
    if (score_file_handle < 0) {
        show_score_message("Score file unavailable.");
        return;
    }
    // Relies on record_final_score having run: it sets the rank and reopens the replaced file, so
    // the list read here holds the new entry.
    show_pages_around(last_score_rank, nullptr);
}

void preview_living_score() {
    if (score_file_handle < 0) {
        show_score_message("Score file unavailable.");
        return;
    }
    ScoreRecord record;
    build_score_record(record, "TODAY", "nobody (yet!)");
    ScoreList list;
    score_list_from_handle(score_file_handle, list);
    // A full list that the record does not beat still gives slot 99, so the character is then
    // shown at the last place.
    show_pages_around(score_find_slot(list, record), &record);
}

void show_retirement_crown() {
    PlayerRecord& p = *player;
    // The points use max_exp and max_depth, so leaving the dungeon here costs none.
    p.depth = 0;
    format_into(p.death_cause, sizeof p.death_cause, "%s", "Ripe Old Age");
    p.exp = p.max_exp;
    p.level = p.max_level;
    // Summed in 64 bits and held at the top of the field: 2,140,000,000 plus the ten million would
    // pass 2,147,483,647.
    p.gold = static_cast<int32_t>(std::min<int64_t>(int64_t{p.gold} + retirement_gold, INT32_MAX));

    terminal_blank_all();
    struct PictureRow {
        int row;
        int column;
        const char* text;
    };
    // Each row starts at its own column to keep the crown centred on column 34: 21 characters from
    // column 24, or 5 from column 32.
    static constexpr PictureRow picture[] = {
        {1, 34, "#"},
        {2, 32, "#####"},
        {3, 34, "#"},
        {4, 28, ",,,  $$$  ,,,"},
        {5, 24, ",,=$   \"$$$$$\"   $=,,"},
        {6, 22, ",$$        $$$        $$,"},
        {7, 22, "*>         <*>         <*"},
        {8, 22, "$$         $$$         $$"},
        {9, 22, "\"$$        $$$        $$\""},
        {10, 23, "\"$$       $$$       $$\""},
        {11, 24, "*#########*#########*"},
        {12, 24, "*#########*#########*"},
        {15, 26, "Veni, Vidi, Vici!"},
        {16, 21, "I came, I saw, I conquered!"},
    };
    for (const PictureRow& line : picture) put_text(line.text, line.row, line.column);
    char hail[80];
    format_into(hail, sizeof hail, "All Hail the Mighty %s!",
                sex_index_valid(p.sex) ? sex_record(p.sex).winner_title : "King");
    put_text(hail, 17, 22);
    // Asked for before the prompt, so that keys typed ahead do not dismiss the screen.
    request_input_flush();
    prompt_press_any_key(23);
}
