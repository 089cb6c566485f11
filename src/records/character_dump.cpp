/*
 * Writes a text description of the character into the user directory, after asking before an
 * existing file is replaced. The sections go in a fixed order through one writer that remembers
 * the first failure, into a file that takes its final name only at the end. Part of the text is
 * copied from the character sheet as drawn on the screen, so a page has to be shown before its
 * cells are read. The rest comes from the shared player, inventory, town, monster and message
 * data. The result is 0, or -1 after any failure or a refusal to replace.
 */
#include "records/character_dump.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data/lib_paths.h"
#include "data/monster_race_file.h"
#include "data/pref_file.h"
#include "game/version.h"
#include "object/inventory.h"
#include "object/item_names.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "records/character_sheet.h"
#include "terminal/file_io.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"
#include "world/level_quests.h"
#include "world/stores.h"
#include "world/towns.h"

namespace {

// Every write is checked; after the first failure the rest are skipped and
// the dump as a whole fails.
class DumpWriter {
public:
    // The stream is only borrowed: the writer never closes it, so it must stay open for as long as
    // the writer is used.
    explicit DumpWriter(FILE* file) : file_(file) {}
    bool ok() const { return ok_; }
    FILE* file() const { return file_; }
    // For code that writes straight to file() and has to report its own failure.
    void fail() { ok_ = false; }
    void text(const char* text) {
        if (ok_ && std::fputs(text, file_) < 0) ok_ = false;
    }
    // The hidden this pointer counts as parameter 1, so the format is number 2 and its arguments
    // start at 3.
    void formatted(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (!ok_) return;
        char line[2048];
        va_list args;
        va_start(args, format);
        format_va(line, sizeof line, format, args);
        va_end(args);
        // The finished line goes out through fputs, so a percent sign inside an item name or a
        // message is not read as a format again.
        text(line);
    }

private:
    FILE* file_;
    bool ok_ = true;
};

// Screen rows first_row..last_row, columns first_column..last_column, one
// line each; trailing blanks go unless keep_blanks.
void copy_screen(DumpWriter& out, int first_row, int last_row, int first_column, int last_column, bool keep_blanks) {
    for (int row = first_row; row <= last_row; ++row) {
        char line[128];
        int length = 0;
        // One byte is held back for the terminator, so at most 127 columns of a row are copied.
        for (int column = first_column; column <= last_column && length < static_cast<int>(sizeof line) - 1;
             ++column) {
            uint8_t attr = 0;
            char ch = ' ';
            // A cell that cannot be read, or holds a zero byte, becomes a blank. A zero would end
            // the string early, and a skipped cell would shift the columns after it.
            if (terminal_read_cell(column, row, &attr, &ch) != 0 || ch == '\0') ch = ' ';
            line[length++] = ch;
        }
        if (!keep_blanks)
            while (length > 0 && line[length - 1] == ' ') --length;
        line[length] = '\0';
        out.formatted("%s\n", line);
    }
}

const char* on_off(bool on) { return on ? "ON" : "OFF"; }

// Most entries begin with the line break instead of ending with it, so an optional entry can be
// left out without leaving an empty line.
void write_options(DumpWriter& out) {
    const PlayerRecord& p = *player;
    out.text("\n\n  [Miscellaneous information]\n");
    out.formatted("\n Maximize Mode:      %s", on_off(option_on(opt::maximize_mode)));
    out.formatted("\n Preserve Mode:      %s", on_off(option_on(opt::preserve_mode)));
    // The ironman form of an option outranks the ordinary one: when it is on, the entry reads
    // ALWAYS whatever the other says.
    out.formatted("\n Autoscum:           %s", option_on(opt::ironman_autoscum) ? "ALWAYS"
                                                : on_off(option_on(opt::auto_scum)));
    out.formatted("\n Small Levels:       %s", option_on(opt::ironman_small_levels) ? "ALWAYS"
                                                : on_off(option_on(opt::small_levels)));
    if (option_on(opt::vanilla_town)) out.text("\n Vanilla Town:       ON");
    if (option_on(opt::ironman_shops)) out.text("\n No Shops:           ON");
    if (option_on(opt::ironman_downward)) out.text("\n Diving only:        ON");
    out.formatted("\n Arena Levels:       %s", option_on(opt::ironman_empty_levels) ? "ALWAYS"
                                                : option_on(opt::empty_levels)       ? "ENABLED"
                                                                                     : "OFF");
    out.formatted("\n Hard Quests:        %s", on_off(option_on(opt::ironman_hard_quests)));
    out.formatted("\n Num. Random Quests: %d", random_quest_total());
    out.formatted("\n Nightmare Mode:     %s", on_off(option_on(opt::ironman_nightmare)));
    // Depth is also given in feet, 50 to a level: level 12 shows as 600'.
    out.formatted("\n Recall Depth:       Level %d (%d')\n", p.max_depth, 50 * p.max_depth);
    if (p.not_scored != 0) out.text("\n You have done something illegal.");
    if (option_on(opt::stupid_monsters)) out.text("\n Your opponents behave stupidly.");
    if (option_on(opt::munchkin_death)) out.text("\n You possess munchkinish power over death.");
}

void write_kills(DumpWriter& out) {
    long kills = 0;
    for (size_t i = 1; i < monster_races.count; ++i) {
        const MonsterRace& race = monster_races.records[i];
        // A unique counts as one kill once its max_alive is 0; other races add their kill counter.
        // Record 0 is passed over.
        if (race.flags[0] & MONSTER1_UNIQUE) {
            if (race.max_alive == 0) ++kills;
        } else {
            kills += race.lore_kills;
        }
    }
    if (kills <= 0) out.text("\n You have defeated no enemies yet.\n");
    else if (kills == 1) out.text("\n You have defeated one enemy.\n");
    else out.formatted("\n You have defeated %ld enemies.\n", kills);
}

void write_item_line(DumpWriter& out, char letter, const Item& item) {
    char name[256];
    describe_item(name, sizeof name, item, true, 3);
    out.formatted("%c%s %s\n", letter, ")", name);
}

void write_possessions(DumpWriter& out) {
    // The equipment section appears only if something is worn, but then lists every slot, empty
    // ones included.
    if (player->equip_count != 0) {
        out.text("  [Character Equipment]\n\n");
        for (int slot = INVEN_WIELD; slot < inventory_slot_count; ++slot)
            write_item_line(out, inventory_slot_letter(slot), inventory[static_cast<size_t>(slot)]);
        out.text("\n\n");
    }
    out.text("  [Character Inventory]\n\n");
    // The first slot without an item ends the list, which relies on the pack having no gaps.
    for (int slot = 0; slot < pack_slot_count && inventory[static_cast<size_t>(slot)].kind != 0; ++slot)
        write_item_line(out, inventory_slot_letter(slot), inventory[static_cast<size_t>(slot)]);
    out.text("\n\n");
}

// Only the towns that exist: slots past the town count hold none.
void write_homes(DumpWriter& out) {
    if (!towns) return;
    for (int t = 1; t < town_count && t < town_capacity; ++t) {
        const TownRecord& town = towns[t];
        if (!town.stores) continue;
        for (int s = 0; s < town.store_count; ++s) {
            const StoreRecord& store = town.stores[s];
            if (store.kind != BUILDING_KIND_HOME || store.stock_count == 0 || !store.stock) continue;
            // The precision bounds the name by its field size, so it prints correctly even if the
            // field is full and has no terminator.
            out.formatted("  [Home Inventory - %.*s]\n\n", static_cast<int>(TOWN_NAME_SIZE), town.name);
            // The count is held to the slots a store can have, so the loop stays inside the stock
            // and the letters run on from 'a'.
            const int count = store.stock_count < STORE_STOCK_SLOTS ? store.stock_count : STORE_STOCK_SLOTS;
            for (int i = 0; i < count; ++i) write_item_line(out, static_cast<char>('a' + i), store.stock[i]);
            out.text("\n\n");
        }
    }
}

void write_message_log(DumpWriter& out, int messages) {
    out.formatted("  [Message Log (last %d messages)]\n\n", messages);
    // The dump's own messages came after the count: the oldest are skipped past them.
    const int newer = count_messages() - messages;
    for (int age = messages - 1; age >= 0; --age) out.formatted("%s\n", message_text_by_age(age + newer));
    out.text("\n\n");
}

void write_layout(DumpWriter& out, bool full, int messages) {
    out.formatted("  [%s %s Character Dump]\n\n", game_version_name, game_version);
    // Each page is copied before the next one is shown, because they are drawn on the same screen.
    show_character_sheet(0);
    copy_screen(out, 2, 21, 0, 78, false);
    show_character_sheet(1);
    copy_screen(out, 15, 19, 0, 78, false);
    write_options(out);
    if (full) {
        out.text("\n\n");
        show_character_sheet(2);
        // Three blocks that stand side by side on the screen are written one below another. Their
        // trailing blanks are kept, so each block keeps its full width.
        copy_screen(out, 6, 22, 0, 20, true);
        out.text("\n");
        copy_screen(out, 12, 21, 25, 47, true);
        out.text("\n");
        copy_screen(out, 12, 22, 52, 75, true);
    }
    write_kills(out);
    const PlayerRecord& p = *player;
    if (p.mutations[0] != 0 || p.mutations[1] != 0 || p.mutations[2] != 0) {
        out.text("\n\n  [Mutations]\n\n");
        // The mutation list writes to the stream directly, past the writer's checks. It is
        // therefore started only while all is well, and its failure is passed back by hand.
        if (out.ok() && !write_mutation_list(out.file())) out.fail();
    }
    out.text("\n\n");
    write_possessions(out);
    write_homes(out);
    write_message_log(out, messages);
}

// Returns -1 so that each failing path can show the message and leave in one statement.
int report_failure() {
    show_message("Character dump failed!");
    show_message(nullptr);
    return -1;
}

}  // namespace

int write_character_dump(const char* name, bool full) {
    // Counted before the question below or anything else can add a message, so the log section
    // ends where the player's own messages did.
    const int messages = count_messages();
    char path[file_path_size];
    const char* user = lib_dir_path(LibDir::User);
    if (join_path(path, sizeof path, user ? user : "", name) != 0) return report_failure();

    begin_file_access();
    // Opening for reading serves only to learn whether the file exists; it is closed again before
    // the question is asked.
    FILE* existing = open_text_file(path, "r");
    end_file_access();
    if (existing) {
        close_text_file(existing);
        char question[file_path_size + 40];
        format_into(question, sizeof question, "Replace existing file %s? ", path);
        if (!ask_yes_no(question)) return report_failure();
    }

    // Written whole or not at all: a failure leaves the old file as it was.
    WholeTextFile file;
    if (!file.stream()) return report_failure();
    DumpWriter out(file.stream());
    write_layout(out, full, messages);
    begin_file_access();
    // The writer is asked first, so after a failed write finish is not called and the target path
    // is left alone.
    const bool written = out.ok() && file.finish(path, false) == 0;
    end_file_access();
    if (!written) return report_failure();
    show_message("Character dump successful.");
    show_message(nullptr);
    return 0;
}
