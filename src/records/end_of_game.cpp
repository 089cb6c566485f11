/*
 * Ends a character's game, by choice or by death, and shows what is left of it. The two commands
 * at the top just set flags on the player record; finish_game later reads is_dead and either opens
 * the death menu or saves a living character. It holds the score file open around both paths, so
 * each must return to it. The death path saves first, then notes the death, records the score and
 * draws the tombstone, and after that loops over the menu until the player confirms leaving.
 */
#include "records/end_of_game.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "data/lib_paths.h"
#include "data/pref_file.h"
#include "object/inventory.h"
#include "object/item_lists.h"
#include "object/item_knowledge.h"
#include "object/item_names.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "records/character_dump.h"
#include "records/character_sheet.h"
#include "records/notes_file.h"
#include "records/player_name.h"
#include "records/save_load.h"
#include "records/score_pages.h"
#include "records/scores.h"
#include "terminal/file_io.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"
#include "world/stores.h"
#include "world/towns.h"

namespace {

constexpr int field_width = 31;
// Centred lines cover columns 11 to 41, the field width of 31 counted from here.
constexpr int tombstone_column = 11;
constexpr int tombstone_cause_max = 24;
constexpr int last_screen_row = 23;
constexpr int dump_name_max = 60;
constexpr int home_page_size = 12;
constexpr int magnificent_above_level = 50;

// A choice of the death screens, with the keys typed ahead dropped.
uint8_t read_flushed_menu_key() {
    request_input_flush();
    return read_menu_key();
}

// One line of the tombstone, centred at its row.
void put_centred(int row, const char* text) {
    char line[field_width + 1];
    centre_in_field(line, sizeof line, text);
    put_text(line, row, tombstone_column);
}

// Calls save_character_file directly because save_game would overwrite death_cause with "(alive
// and well)", and the note and the tombstone still print that text. A failure is reported and the
// menu goes on.
void save_dead_character(const char* failure) {
    if (save_character_file()) return;
    show_message(failure);
    show_message(nullptr);
}

void identify_completely(Item& item) {
    // Kind 0 marks an empty slot, which has no kind to make aware.
    if (item.kind == 0) return;
    mark_kind_aware(item);
    mark_item_known(item);
    mark_item_fully_known(item);
}

// Every store of kind home in the towns that exist.
template <typename Visit>
void for_each_home(Visit visit) {
    if (!towns) return;
    // Town 0 is skipped, and the index is held below both the count and the capacity of the table.
    for (int t = 1; t < town_count && t < town_capacity; ++t) {
        TownRecord& town = towns[t];
        if (!town.stores) continue;
        for (int s = 0; s < town.store_count; ++s) {
            StoreRecord& store = town.stores[s];
            if (store.kind == BUILDING_KIND_HOME && store.stock) visit(store);
        }
    }
}

// A list page of the final possessions: false when Escape ended the pages.
bool list_page(void (*draw)(), const char* title) {
    terminal_blank_all();
    // The flag is set just around the draw, so that later item lists filter as usual.
    item_tester_show_all = 1;
    draw();
    item_tester_show_all = 0;
    put_text(title, 0, 0);
    return read_flushed_menu_key() != key_escape;
}

// The pages of one home: false when Escape ended the pages.
bool show_home_pages(const StoreRecord& store) {
    // The count is cut to the slots that exist, so a larger one cannot index past the stock.
    const int count = store.stock_count > STORE_STOCK_SLOTS ? STORE_STOCK_SLOTS : store.stock_count;
    // Twelve items go on a page: 25 items give pages starting at 0, 12 and 24, the last with one
    // line. An empty home draws nothing and returns true.
    for (int first = 0, page = 1; first < count; first += home_page_size, ++page) {
        terminal_blank_all();
        for (int r = 0; r < home_page_size && first + r < count; ++r) {
            const Item& item = store.stock[first + r];
            char label[8];
            // Letters restart on every page, from a to l.
            format_into(label, sizeof label, "%c) ", 'a' + r);
            put_text(label, 2 + r, 4);
            char name[128];
            describe_item(name, sizeof name, item, true, 3);
            put_text_colour(class_colours[item.tval % item_class_code_count], name, 2 + r, 7);
        }
        char title[64];
        format_into(title, sizeof title, "Your home contains (page %d): -more-", page);
        put_text(title, 0, 0);
        if (read_flushed_menu_key() == key_escape) return false;
    }
    return true;
}

void ask_for_dump() {
    put_line("Filename: ", 23, 0);
    char name[dump_name_max + 1] = "";
    // The buffer starts empty, so Escape or a bare Return writes no dump.
    if (edit_input_line(name, dump_name_max) && name[0] != '\0') write_character_dump(name, false);
}

void note_the_death() {
    const std::time_t now = notes_clock();
    std::tm local{};
    localtime_r(&now, &local);
    char when[40];
    std::strftime(when, sizeof when, "%Y-%m-%d at %H:%M:%S", &local);
    char note[256];
    format_into(note, sizeof note, "\n%s was killed by %s on %s\n", player_name, player->death_cause, when);
    // The game is over: nothing is left to tell of a note that failed.
    (void)append_note_text(note);
}

}  // namespace

// Leaves is_dead alone, so finish_game then takes the path that saves a living character.
void stop_playing() {
    player->playing = 0;
    player->leaving = 1;
}

void retire_or_suicide_command() {
    request_input_flush();
    if (player->has_won) {
        if (!ask_yes_no("Do you want to retire? ")) return;
    } else {
        if (!ask_yes_no("Do you really want to commit suicide? ")) return;
        // A character already marked as not scored skips this second confirmation. The flush
        // before the key read keeps typed-ahead input from answering it.
        if (player->not_scored == 0) {
            put_line("Please verify SUICIDE by typing the '@' sign: ", 0, 0);
            request_input_flush();
            const uint8_t key = read_key();
            put_line("", 0, 0);
            if (key != '@') return;
        }
    }
    player->playing = 0;
    // Sends finish_game down the death path, with "Quitting" below as the cause it prints. Every
    // refusal above returns before any of these fields changes.
    player->is_dead = 1;
    player->leaving = 1;
    format_into(player->death_cause, sizeof player->death_cause, "%s", "Quitting");
}

bool game_end_begun = false;

const char* finish_game() {
    game_end_begun = true;
    run_pending_updates_and_redraws();
    show_message(nullptr);
    request_input_flush();
    screen_busy = 1;
    open_score_file(true);

    const char* quit_text = nullptr;
    if (player->is_dead) {
        run_death_menu();
    } else {
        // save_game returns nothing, so save_is_current carries the outcome. It has to be tested
        // before the read_key below, since a key read clears it.
        save_game(false);
        // A save that failed leaves the game unsaved: the exit says so.
        if (!save_is_current) quit_text = "+1";
        if (option_on(opt::take_notes)) write_notes_banner(3);
        put_text("Press Return (or Escape).", 0, 40);
        if (read_key() != key_escape) preview_living_score();
    }
    close_score_file();
    return quit_text;
}

void run_death_menu() {
    if (player->has_won) {
        if (option_on(opt::take_notes)) write_notes_banner(2);
        show_retirement_crown();
    }
    // With munchkin_death off, the save happens without a question.
    if (!option_on(opt::munchkin_death) || ask_yes_no("Save death? ")) save_dead_character("death save failed!");
    if (option_on(opt::take_notes)) note_the_death();
    record_final_score();
    draw_tombstone();

    put_text("(D) Dump char record  (C) Show char info  (T) Show top scores  (ESC) Exit", 22, 0);
    show_message(nullptr);
    request_input_flush();
    // The picture is taken once, with tombstone and menu line in place. Each turn of the loop
    // restores it, so the dump prompt and the other screens may draw over the terminal freely.
    terminal_snapshot_screen();
    for (;;) {
        terminal_restore_snapshot();
        const uint8_t key = read_flushed_menu_key();
        switch (key) {
            case 'D':
            case 'd': ask_for_dump(); break;
            case 'C':
            case 'c': show_final_possessions(); break;
            case 'T':
            case 't': show_scores_near_rank(); break;
            case key_escape:
                request_input_flush();
                // This break leaves the switch, not the loop: a refusal returns to the menu.
                if (!ask_yes_no("Do you really want to exit? ")) break;
                save_dead_character("Death save failed!");
                return;
            default: break;
        }
    }
}

void centre_in_field(char* out, size_t size, const char* text) {
    int length = static_cast<int>(std::strlen(text));
    if (length > field_width) length = field_width;
    // Halves are rounded down separately and the right side takes the remainder, so the result is
    // always 31 wide. A text of 4 gets 15 - 2 = 13 blanks on the left and 14 on the right; one of
    // 31 or more gets none.
    const int left = field_width / 2 - length / 2;
    const int right = field_width - left - length;
    format_into(out, size, "%*s%.*s%*s", left, "", length, text, right, "");
}

void draw_tombstone() {
    const std::time_t now = notes_clock();
    terminal_blank_all();

    char path[file_path_size];
    // The background goes first because the centred lines are written over it. If the file cannot
    // be opened, the text stands on a blank screen.
    if (join_path(path, sizeof path, lib_dir_path(LibDir::File), "dead.txt") == 0) {
        if (FILE* stream = open_text_file(path, "r")) {
            char line[1024];
            for (int row = 0; row <= last_screen_row && read_text_line(stream, line, sizeof line) == 0; ++row)
                put_text(line, row, 0);
            close_text_file(stream);
        }
    }

    const PlayerRecord& p = *player;
    // Level 50 still gets its class title; 51 is the first level to change it without a win.
    const char* title = (p.has_won || p.level > magnificent_above_level) ? "Magnificent"
                                                                          : player_title(p.class_id, p.level, p.sex);
    char text[128];
    put_centred(6, player_name);
    put_centred(7, "the");
    put_centred(8, title);
    put_centred(10, class_record(p.class_id).name);
    format_into(text, sizeof text, "Level: %d", p.level);
    put_centred(11, text);
    format_into(text, sizeof text, "Exp: %ld", static_cast<long>(p.exp));
    put_centred(12, text);
    format_into(text, sizeof text, "AU: %ld", static_cast<long>(p.gold));
    put_centred(13, text);
    format_into(text, sizeof text, "Killed on Level %d", p.depth);
    put_centred(14, text);
    // At most 3 + 24 + 1 = 28 characters, so the closing full stop survives the 31-column cut.
    format_into(text, sizeof text, "by %.*s.", tombstone_cause_max, p.death_cause);
    put_centred(15, text);
    std::tm local{};
    localtime_r(&now, &local);
    char when[64];
    std::strftime(when, sizeof when, "%a %b %e %H:%M:%S %Y", &local);
    format_into(text, sizeof text, "%-.24s", when);
    put_centred(17, text);
}

void show_final_possessions() {
    // Everything is identified before the bonuses are recomputed and the sheet drawn, so that both
    // work from fully known items.
    for (Item& item : inventory) identify_completely(item);
    for_each_home([](StoreRecord& store) {
        for (int i = 0; i < store.stock_count && i < STORE_STOCK_SLOTS; ++i) identify_completely(store.stock[i]);
    });

    player->update |= UPDATE_BONUS;
    run_pending_updates_and_redraws();
    show_character_sheet(0);
    put_text("Hit any key to see more information (ESC to abort): ", 23, 0);
    if (read_flushed_menu_key() == key_escape) return;

    if (player->equip_count != 0 && !list_page(show_equipment_list, "You are using: -more-")) return;
    if (player->pack_count != 0 && !list_page(show_pack_list, "You are carrying: -more-")) return;

    // for_each_home cannot be stopped midway, so after Escape this flag makes the remaining visits
    // do nothing.
    bool go_on = true;
    for_each_home([&go_on](StoreRecord& store) {
        if (go_on && store.stock_count > 0) go_on = show_home_pages(store);
    });
}
