/*
 * Writes spoiler lists on request, with the menu, the shared text helpers and the object list kept
 * together. A key in spoiler_menu picks a table entry, whose writer calls write_spoiler_file with
 * a lambda; that function points spoiler_file at a gathering stream, runs the lambda and then
 * places the result. The helpers print to that global without testing it, so they may be called
 * only while a writer runs. The object list walks a table of item classes, collects matching kinds
 * into lines and prints them sorted whenever a new group begins.
 */
#include "debug/spoiler_files.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/item_kind_file.h"
#include "data/lib_paths.h"
#include "data/pref_file.h"
#include "debug/artifact_spoiler.h"
#include "debug/monster_spoilers.h"
#include "debug/power_spoilers.h"
#include "game/version.h"
#include "object/item.h"
#include "object/item_names.h"
#include "object/item_value.h"
#include "terminal/file_io.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"

FILE* spoiler_file = nullptr;

const char* spoiler_colour_name(int colour) {
    static const char* const names[16] = {"xxx",    "White",  "Slate",  "Orange", "Red",   "Green",   "Blue",   "Umber",
                                          "L.Dark", "L.Slate", "Violet", "Yellow", "L.Red", "L.Green", "L.Blue", "L.Umber"};
    return colour >= 0 && colour < 16 ? names[colour] : "Icky";
}

void write_spoiler_chars(int n, char ch) {
    for (int i = 0; i < n; ++i) std::fputc(ch, spoiler_file);
}

void write_spoiler_blank_lines(int n) { write_spoiler_chars(n, '\n'); }

void write_spoiler_heading(const char* text) {
    std::fprintf(spoiler_file, "%s\n", text);
    write_spoiler_chars(static_cast<int>(std::strlen(text)), '-');
    std::fputc('\n', spoiler_file);
}

void write_spoiler_title(const char* format) {
    // The format has to take two strings, the game's name first and its version second.
    char title[96];
    format_into(title, sizeof title, format, game_version_name, game_version);
    write_spoiler_heading(title);
}

// Gathers the file through the spoiler stream and puts it in place whole:
// the old file stays as it was on any failure, and the player is told.
void write_spoiler_file(const char* name, const std::function<void()>& write) {
    char path[file_path_size];
    const char* user = lib_dir_path(LibDir::User);
    // A cut path could name another file.
    if (!user || join_path(path, sizeof path, user, name) != 0) {
        show_message("Cannot create spoiler file.");
        return;
    }
    WholeTextFile file;
    spoiler_file = file.stream();
    // Without a stream the writer is skipped, but finish is still called, and its result alone
    // chooses the message. The global is cleared before finishing, so nothing can print to the
    // stream any more. A writer must not start another spoiler file: the inner call would leave
    // the global null for the rest of the outer one.
    if (spoiler_file) write();
    spoiler_file = nullptr;
    const int result = file.finish(path, false);
    if (result == -1) show_message("Cannot create spoiler file.");
    else if (result != 0) show_message("Cannot close spoiler file.");
    else show_message("Successfully created a spoiler file.");
}

namespace {

struct GroupRow {
    uint8_t tval;
    const char* title;  // null adds the class to the group above
};

// The order here is the order of the printed list. Classes 16, 17 and 18 are gathered and sorted
// together under "Ammo", and the title of class 19 then causes them to be printed. The last row
// needs a title that is not null, even though it is empty, because that is what prints the final
// group before its tval of 0 ends the loop.
const GroupRow object_groups[] = {
    {16, "Ammo"},
    {17, nullptr},
    {18, nullptr},
    {19, "Bows"},
    {23, "Weapons"},
    {22, nullptr},
    {21, nullptr},
    {20, nullptr},
    {36, "Armour (Body)"},
    {37, nullptr},
    {38, nullptr},
    {35, "Armour (Misc)"},
    {34, nullptr},
    {32, nullptr},
    {33, nullptr},
    {31, nullptr},
    {30, nullptr},
    {40, "Amulets"},
    {45, "Rings"},
    {70, "Scrolls"},
    {75, "Potions"},
    {80, "Food"},
    {66, "Rods"},
    {65, "Wands"},
    {55, "Staffs"},
    {90, "Books (Life)"},
    {91, "Books (Sorcery)"},
    {92, "Books (Nature)"},
    {93, "Books (Chaos)"},
    {94, "Books (Death)"},
    {95, "Books (Trump)"},
    {96, "Books (Arcane)"},
    {7, "Chests"},
    {8, "Magical Figurines"},
    {9, "Statues"},
    {5, "Various"},
    {39, nullptr},
    {77, nullptr},
    {3, nullptr},
    {2, nullptr},
    {1, nullptr},
    {0, ""},
};

// One kind as the list shows it.
struct KindLine {
    int kind;
    int level;
    int32_t cost;
};

// The object of the kind with its bonuses at 0, known.
Item spoiler_object(int kind) {
    Item item{};
    init_item_from_kind(item, kind);
    item.pval = 0;
    item.to_h = item.to_d = item.to_a = 0;
    item.ident |= IDENT_KNOWN;
    return item;
}

// Sorts, prints and empties the list. Lines of cost 50 level 10, cost 50 level 5 and cost 20 level
// 30 come out as 20, then 50 at level 5, then 50 at level 10. An empty list prints nothing, which
// is the case at the first title.
void write_kind_lines(std::vector<KindLine>& lines) {
    // By cost, then level; equals keep the collection order.
    std::stable_sort(lines.begin(), lines.end(), [](const KindLine& a, const KindLine& b) {
        return a.cost != b.cost ? a.cost < b.cost : a.level < b.level;
    });
    for (const KindLine& line : lines) {
        const Item item = spoiler_object(line.kind);
        char description[item_name_length + 1];
        describe_item_fully_known(description, sizeof description, item, false, 0);
        char damage[16] = "";
        // Classes 16 to 18 and 20 to 23 show dice such as "2d5", and 30 to 38 show their armour
        // value. The rest, class 19 among them, keep the empty text, and the column is padded with
        // blanks.
        if ((item.tval >= 16 && item.tval <= 18) || (item.tval >= 20 && item.tval <= 23))
            format_into(damage, sizeof damage, "%dd%d", item.dd, item.ds);
        else if (item.tval >= 30 && item.tval <= 38)
            format_into(damage, sizeof damage, "%d", item.ac);
        char weight[16];
        // The weight is stored in tenths: 125 prints as " 12.5".
        format_into(weight, sizeof weight, "%3d.%d", item.wgt / 10, item.wgt % 10);
        // Five blanks and a 45-wide name take the same 50 columns as the header's 45-wide name and
        // five blanks, so the figures line up. A longer name is not cut and pushes its own figures
        // to the right.
        std::fprintf(spoiler_file, "     %-45s%8s%7s%5d%9ld\n", description, damage, weight, line.level,
                     static_cast<long>(line.cost));
    }
    lines.clear();
}

}  // namespace

void write_basic_items_spoiler(const char* name) {
    write_spoiler_file(name, [] {
        std::fprintf(spoiler_file, "Spoiler File -- Basic Items (%s %s)\n\n\n", game_version_name, game_version);
        std::fprintf(spoiler_file, "%-45s     %8s%7s%5s%9s\n", "Description", "Dam/AC", "Wgt", "Lev", "Cost");
        std::fprintf(spoiler_file, "%-45s     %8s%7s%5s%9s\n", "----------------------------------------", "------",
                     "---", "---", "----");
        std::vector<KindLine> lines;
        for (const GroupRow& row : object_groups) {
            // A title closes the group before it, so the gathered lines must be printed before the
            // new title. A row without one goes straight to the scan and adds to the same lines.
            if (row.title) {
                write_kind_lines(lines);
                if (row.tval == 0) break;
                std::fprintf(spoiler_file, "\n\n%s\n\n", row.title);
            }
            // Every kind but index 0 is looked at again for each row, so within a group the kinds
            // are gathered class by class, then by index. That is the order in which equal lines
            // stay.
            for (size_t k = 1; k < item_kinds.count; ++k) {
                const ItemKind& kind = item_kinds.records[k];
                if (kind.tval != row.tval || (kind.flags[2] & ITEM3_INSTA_ART)) continue;
                const Item item = spoiler_object(static_cast<int>(k));
                lines.push_back({static_cast<int>(k), kind.level, item_value(item)});
            }
        }
    });
}

namespace {

struct SpoilerEntry {
    const char* line;
    const char* file;
    void (*write)(const char* name);
};

// The position in the table is the menu key less one, so the number in each text must match its
// place. The menu's loop bound and its key test both say 6 and have to change along with the
// table.
const SpoilerEntry spoiler_entries[] = {
    {"(1) Brief Object Info (obj-desc.spo)", "obj-desc.spo", write_basic_items_spoiler},
    {"(2) Brief Artifact Info (artifact.spo)", "artifact.spo", write_artifact_spoiler},
    {"(3) Brief Monster Info (mon-desc.spo)", "mon-desc.spo", write_monster_brief_spoiler},
    {"(4) Full Monster Info (mon-info.spo)", "mon-info.spo", write_monster_full_spoiler},
    {"(5) Brief Mutation Info (mutation.spo)", "mutation.spo", write_mutation_spoiler},
    {"(6) Brief Racial Powers Info (rac-pow.spo)", "rac-pow.spo", write_racial_power_spoiler},
};

}  // namespace

void spoiler_menu() {
    push_screen();
    begin_file_access();
    for (;;) {
        terminal_blank_all();
        put_text("Create a spoiler file.", 2, 0);
        for (int i = 0; i < 6; ++i) put_text(spoiler_entries[i].line, 5 + i, 5);
        put_text("Command: ", 12, 0);
        const uint8_t key = read_menu_key();
        // Escape is the single way out of the loop, so file access and the saved screen are both
        // released, in the reverse of the order they were taken.
        if (key == key_escape) break;
        if (key >= '1' && key <= '6') {
            // Key '3' gives index 2, the brief monster list.
            const SpoilerEntry& entry = spoiler_entries[key - '1'];
            entry.write(entry.file);
        } else {
            ring_alert_bell();
        }
        show_message(nullptr);
    }
    end_file_access();
    pop_screen();
}
