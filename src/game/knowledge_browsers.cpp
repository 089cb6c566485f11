/*
 * Runs the two-column screens that list known monsters, known object kinds and potions for
 * alchemy. Each browser loops: it scrolls both columns to their cursors, draws them, reads a key
 * and hands it to browse_step unless the key leaves or recalls. BrowseState carries the cursors
 * between passes, while the member list is collected again on each pass from the group under the
 * cursor. The cursors index those lists directly, so they must stay within them; browse_step sees
 * to that by clamping and by returning to the first member when the group changes.
 */
#include "game/knowledge_browsers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "game/potion_mixing.h"
#include "level/level_changes.h"
#include "monster/monster_recall.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/colours.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"

namespace {

// Rows 4 and 5 hold the headings and the rule, so the 16 list rows fill 6 to 21 and leave row 23
// for the footer.
constexpr int first_list_row = 6;
// Must stay the position of the uniques in monster_groups, as browse_known_monsters lists this
// group even when it has no members.
constexpr int uniques_group = 0;

// Symbols of the mimics: the at sign and the objects' symbols.
#define MIMIC_SYMBOLS "@$!?=.|~[]%"

struct MonsterGroup {
    const char* title;
    const char* symbols;  // null for the uniques, by flag
};

// Groups may overlap: a unique dragon appears under the uniques, the dragons and all monsters.
// Code refers to groups by their position here.
const MonsterGroup monster_groups[] = {
    {"  Uniques", nullptr},
    {"A Angels", "A"},
    {"a Ants", "a"},
    {"B Birds", "B"},
    {"b Bats", "b"},
    {"C Canines", "C"},
    {"c Centipedes", "c"},
    {"  Dragons", "Dd"},
    {"E Elementals", "E"},
    {"e Eyes/Beholders", "e"},
    {"F Flies", "F"},
    {"f Felines", "f"},
    {"G Ghosts", "G"},
    {"g Golems", "g"},
    {"H Hybrids", "H"},
    {"h Humanoids", "h"},
    {"I Insects", "I"},
    {"i Icky Things", "i"},
    {"J Snakes", "J"},
    {"j Jellies", "j"},
    {"K Killer Beetles", "K"},
    {"k Kobolds", "k"},
    {"l Lice", "l"},
    {"L Lichs", "L"},
    {"  Mimics", MIMIC_SYMBOLS},
    {"M Multi-headed Hydras", "M"},
    {"m Molds", "m"},
    {", Mushroom Patches", ","},
    {"n Nagas", "n"},
    {"O Ogres", "O"},
    {"o Orcs", "o"},
    {"P Giants", "P"},
    {"p Humans", "p"},
    {"Q Quylthulgs", "Q"},
    {"q Quadropeds", "q"},
    {"R Reptiles/Amphibians", "R"},
    {"r Rodents", "r"},
    {"S Scorpions/Spiders", "S"},
    {"s Skeletons", "s"},
    {"T Trolls", "T"},
    {"t Townspeople", "t"},
    {"  Demons", "Uu"},
    {"V Vampires", "V"},
    {"v Vortices", "v"},
    {"W Wights/Wraiths", "W"},
    {"w Worms/Worm Masses", "w"},
    {"X Xorns/Xarens", "X"},
    {"x Extraterrestrials", "x"},
    {"Y Yeti", "Y"},
    {"y Yeeks", "y"},
    {"Z Zephyr Hounds", "Z"},
    {"z Lesser Undead", "z"},
    {"  All Monsters", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz," MIMIC_SYMBOLS},
};
#undef MIMIC_SYMBOLS

struct ObjectGroup {
    const char* title;
    uint8_t tval;
};

// The numbers are compared with each kind's tval. Moving the potions row means changing
// potions_group as well.
const ObjectGroup object_groups[] = {
    {"Mushrooms", 80},          {"Potions", 75},          {"Amulets", 40},
    {"Rings", 45},              {"Bows and Firearms", 19}, {"Digging Tools", 20},
    {"Hafted Weapons", 21},     {"Polearms", 22},         {"Swords", 23},
    {"Boots", 30},              {"Gloves", 31},           {"Helms", 32},
    {"Crowns", 33},             {"Shields", 34},          {"Cloaks", 35},
    {"Soft Armor", 36},         {"Hard Armor", 37},       {"Dragon Scale Mail", 38},
    {"Lights", 39},             {"Staves", 55},           {"Wands", 65},
    {"Rods", 66},               {"Scrolls", 70},          {"Life Spellbooks", 90},
    {"Sorcery Spellbooks", 91}, {"Nature Spellbooks", 92}, {"Arcane Spellbooks", 96},
    {"Chaos Spellbooks", 93},   {"Death Spellbooks", 94}, {"Trump Spellbooks", 95},
};
constexpr int potions_group = 1;

// The member list's end: the monster list's total row, then nothing.
constexpr int total_row = -1;

bool race_known(const MonsterRace& race) { return cheat_know || race.lore_seen > 0; }

bool in_monster_group(const MonsterRace& race, int group) {
    const MonsterGroup& g = monster_groups[group];
    if (!g.symbols)
        return (race.flags[0] & MONSTER1_UNIQUE) != 0 || (race.flags[2] & MONSTER3_SEMI_UNIQUE) != 0;
    // strchr also finds the terminating zero of a string, so without the first test a race with no
    // symbol would match every group that has symbols.
    return race.default_symbol != 0 && std::strchr(g.symbols, race.default_symbol) != nullptr;
}

// A kind's name without its article and plural marks.
std::string plain_kind_name(const ItemKind& kind) {
    std::string name = item_kinds.name_of(kind);
    // rfind limited to position 0 is a starts-with test, so an ampersand further into the name
    // stays. "& Staff~" becomes "Staff".
    if (name.rfind("& ", 0) == 0) name.erase(0, 2);
    name.erase(std::remove(name.begin(), name.end(), '~'), name.end());
    return name;
}

// Besides being aware and of the right tval, a kind needs a name, a nonzero flavour and at least
// one nonzero alloc_rarity entry, so kinds without a flavour do not show even when known.
bool kind_listed(const ItemKind& kind, uint8_t tval) {
    int chances = 0;
    for (uint8_t rarity : kind.alloc_rarity) chances += rarity;
    return kind.tval == tval && *item_kinds.name_of(kind) && kind.flavour != 0 && chances != 0 && kind.aware;
}

// Both columns of a browser: the cursors, the tops of their windows of 16
// rows and the one that keys move.
struct BrowseState {
    int column = 0;  // 0 groups, 1 members
    int group = 0;
    int group_top = 0;
    int member = 0;
    int member_top = 0;
};

// Keeps the cursor among the 16 rows its column shows.
void follow_cursor(int cursor, int& top) {
    if (cursor < top) top = cursor;
    // Scrolls just far enough to put the cursor on the last row: with top at 0 and the cursor at
    // 16, top becomes 1.
    if (cursor >= top + browse_rows) top = cursor - browse_rows + 1;
}

// The frame: the title, the headings, the rule and the divider.
void draw_frame(const char* title, int width, int idx_column, int sym_column, const char* sym_heading) {
    clear_rows_from(0);
    put_text(title, 2, 0);
    put_text("Group", 4, 0);
    put_text("Name", 4, width + 3);
    if (player->wizard) put_text("Idx", 4, idx_column);
    put_text(sym_heading, 4, sym_column);
    put_text(std::string(78, '=').c_str(), 5, 0);
    for (int row = 0; row < browse_rows; ++row) put_text("|", first_list_row + row, width + 1);
}

void draw_group_column(const std::vector<const char*>& titles, const BrowseState& state, int width) {
    for (int row = 0; row < browse_rows; ++row) {
        const int index = state.group_top + row;
        // Blanked before the bounds check, so rows past the end of the list lose what an earlier
        // scroll position left there.
        terminal_blank_run(0, first_list_row + row, width);
        if (index >= static_cast<int>(titles.size())) continue;
        put_text_colour(index == state.group ? colour_light_blue : colour_white, titles[static_cast<size_t>(index)],
                        first_list_row + row, 0);
    }
}

// The group titles' widest.
template <typename Group, size_t N>
int widest_title(const Group (&groups)[N]) {
    int width = 0;
    for (const Group& g : groups) width = std::max(width, static_cast<int>(std::strlen(g.title)));
    return width;
}

// Draws the visible window of members, with the total row shown like any other entry so that the
// cursor can rest on it. The symbol keeps the race's own colour even on the selected row.
void draw_monster_column(const std::vector<int>& members, const BrowseState& state, int name_column) {
    for (int row = 0; row < browse_rows; ++row) {
        const int index = state.member_top + row;
        const int y = first_list_row + row;
        // Clears the whole entry first, since the previous group may have had more members or
        // longer names.
        terminal_blank_run(name_column, y, 255);
        if (index >= static_cast<int>(members.size())) continue;
        const uint8_t colour = index == state.member ? colour_light_blue : colour_white;
        const int race_index = members[static_cast<size_t>(index)];
        char text[16];
        if (race_index == total_row) {
            int kills = 0;
            // Sums over the full member list, not just the 16 rows on screen, so the total does
            // not change with scrolling.
            for (int member : members)
                if (member != total_row) kills += monster_races.records[member].lore_kills;
            put_text_colour(colour, "***Total***", y, name_column);
            format_into(text, sizeof text, "%5d", kills);
            put_text_colour(colour, text, y, 73);
            continue;
        }
        const MonsterRace& race = monster_races.records[race_index];
        char name[96];
        format_into(name, sizeof name, "%^s", monster_races.name_of(race));
        put_text_colour(colour, name, y, name_column);
        if (player->wizard) {
            format_into(text, sizeof text, "%d", race_index);
            put_text_colour(colour, text, y, 60);
        }
        terminal_emit_char_at(68, y, race.display_colour, static_cast<char>(race.display_symbol));
        // A unique shows whether it is alive in place of a kill count. A semi-unique shows its
        // kills until max_alive reaches 0 and only then reads as dead.
        if (race.flags[0] & MONSTER1_UNIQUE)
            put_text_colour(colour, race.max_alive > 0 ? "alive" : " dead", y, 73);
        else if ((race.flags[2] & MONSTER3_SEMI_UNIQUE) && race.max_alive == 0)
            put_text_colour(colour, " dead", y, 73);
        else {
            format_into(text, sizeof text, "%5d", race.lore_kills);
            put_text_colour(colour, text, y, 73);
        }
    }
}

void draw_object_column(const std::vector<int>& members, const BrowseState& state, int name_column) {
    for (int row = 0; row < browse_rows; ++row) {
        const int index = state.member_top + row;
        const int y = first_list_row + row;
        terminal_blank_run(name_column, y, 255);
        if (index >= static_cast<int>(members.size())) continue;
        const bool selected = index == state.member;
        const int kind_index = members[static_cast<size_t>(index)];
        const ItemKind& kind = item_kinds.records[kind_index];
        const uint8_t colour = kind.aware ? (selected ? colour_light_blue : colour_white)
                                          : (selected ? colour_blue : colour_slate);
        put_text_colour(colour, plain_kind_name(kind).c_str(), y, name_column);
        if (player->wizard) {
            char text[16];
            format_into(text, sizeof text, "%d", kind_index);
            put_text_colour(colour, text, y, 70);
        }
        // The symbol is held back for a kind the player is not aware of.
        if (kind.aware) terminal_emit_char_at(76, y, kind.display_colour, static_cast<char>(kind.display_symbol));
    }
}

// The screen cursor on the active column's cursor row.
void place_browse_cursor(const BrowseState& state, int name_column) {
    // Subtracting the window's top turns a list index into a screen row: member 20 with top 5
    // lands on row 6 + 15 = 21.
    if (state.column == 0) place_cursor(first_list_row + state.group - state.group_top, 0);
    else place_cursor(first_list_row + state.member - state.member_top, name_column);
}

}  // namespace

// The result is never empty, because the total row is added even when no race matches. A size
// above 1 therefore means the group has a real member, and browse_known_monsters can index the
// list without checking for emptiness.
std::vector<int> collect_group_monsters(int group, bool first_only) {
    std::vector<int> members;
    for (size_t i = 0; i < monster_races.count; ++i) {
        const MonsterRace& race = monster_races.records[i];
        if (!*monster_races.name_of(race) || !race_known(race) || !in_monster_group(race, group)) continue;
        members.push_back(static_cast<int>(i));
        // One match answers whether the group has members, which is all that building the group
        // list needs.
        if (first_only) break;
    }
    members.push_back(total_row);
    return members;
}

// Unlike the monster list this has no total row and may be empty, so callers must check before
// indexing.
std::vector<int> collect_group_objects(int group) {
    std::vector<int> members;
    for (size_t i = 0; i < item_kinds.count; ++i)
        if (kind_listed(item_kinds.records[i], object_groups[group].tval)) members.push_back(static_cast<int>(i));
    return members;
}

// Moves the cursors by the key's direction digit, laid out as on a numeric keypad: 2 and 8 step by
// one, 3 and 9 by a page, 1, 4 and 7 go to the groups and 6 to the members. Keys without a
// direction change nothing.
void browse_step(uint8_t key, int& column, int& group_cursor, int group_count, int& member_cursor,
                 int member_count) {
    const int direction = keymap_direction_digit(key);
    if (direction == 0) return;
    // Bound to the column that was active before the key, so a key that switches columns leaves
    // both cursors where they are.
    int& cursor = column == 0 ? group_cursor : member_cursor;
    const int count = column == 0 ? group_count : member_count;
    const int before = group_cursor;
    if (direction == 3 || direction == 9) cursor += direction == 3 ? browse_rows : -browse_rows;
    else if (direction == 1 || direction == 4 || direction == 7) column = 0;
    else if (direction == 6) column = 1;
    else if (direction == 2 || direction == 8) cursor += direction == 2 ? 1 : -1;
    // A page down from 10 in a list of 20 gives 26 and is held to 19. The inner max keeps the
    // upper bound at 0 for an empty list, since clamp needs its bounds in order.
    cursor = std::clamp(cursor, 0, std::max(count - 1, 0));
    // The new group may have fewer members than the old cursor position. The member window needs
    // no reset here, because follow_cursor pulls its top back to 0 on the next pass.
    if (group_cursor != before) member_cursor = 0;
}

void browse_known_monsters() {
    // Every group with a member is listed; the uniques always are.
    std::vector<int> groups;
    std::vector<const char*> titles;
    // Titles and group numbers are pushed together, so the same cursor position serves both
    // vectors.
    for (int g = 0; g < static_cast<int>(std::size(monster_groups)); ++g)
        if (g == uniques_group || collect_group_monsters(g, true).size() > 1) {
            groups.push_back(g);
            titles.push_back(monster_groups[g].title);
        }
    // Measured over all titles, not just the listed ones, so the layout does not depend on what
    // the player knows.
    const int width = widest_title(monster_groups);
    const int name_column = width + 3;
    BrowseState state;
    bool frame = true;
    for (;;) {
        if (frame) draw_frame("Knowledge - Monsters", width, 60, 67, "Sym   Kills");
        frame = false;
        follow_cursor(state.group, state.group_top);
        draw_group_column(titles, state, width);
        // The cursor counts listed groups, and groups turns that into a position in
        // monster_groups.
        const std::vector<int> members = collect_group_monsters(groups[static_cast<size_t>(state.group)], false);
        follow_cursor(state.member, state.member_top);
        draw_monster_column(members, state, name_column);
        put_line("<dir>, 'r' to recall, ESC", 23, 0);
        const int race = members[static_cast<size_t>(state.member)];
        if (race != total_row) {
            track_monster_race(static_cast<int16_t>(race));
            // Run before waiting for the key, so that windows following the tracked race show the
            // selected one while the player looks at it.
            run_pending_window_updates();
        }
        place_browse_cursor(state, name_column);
        const uint8_t key = read_key();
        if (key == key_escape) return;
        if (key == 'r' || key == 'R') {
            // The total row has no race to recall, so the key is ignored.
            if (race == total_row) continue;
            push_screen();
            show_monster_recall(race, false);
            // Holds the recall on screen until a key is pressed; that key is then discarded, not
            // treated as a browsing command.
            read_key();
            pop_screen();
            frame = true;
            continue;
        }
        browse_step(key, state.column, state.group, static_cast<int>(groups.size()), state.member,
                    static_cast<int>(members.size()));
    }
}

namespace {

// The object browsers over their groups: the keys of 'r' do what on_recall
// says, or nothing without it.
void browse_objects(const std::vector<int>& groups, const char* footer, int width, void (*on_recall)(int kind)) {
    std::vector<const char*> titles;
    for (int g : groups) titles.push_back(object_groups[g].title);
    const int name_column = width + 3;
    BrowseState state;
    bool frame = true;
    int tracked = -1;
    for (;;) {
        if (frame) draw_frame("Knowledge - objects", width, 70, 75, "Sym");
        frame = false;
        follow_cursor(state.group, state.group_top);
        draw_group_column(titles, state, width);
        const std::vector<int> members = collect_group_objects(groups[static_cast<size_t>(state.group)]);
        follow_cursor(state.member, state.member_top);
        draw_object_column(members, state, name_column);
        put_line(footer, 23, 0);
        // An empty group gives -1, which both the tracking and the recall below leave alone.
        const int kind = members.empty() ? -1 : members[static_cast<size_t>(state.member)];
        // Tracks only when the selection has moved to another kind, so keys that leave it in place
        // cause no further window updates.
        if (kind != tracked && kind >= 0) {
            tracked = kind;
            track_item_kind(static_cast<int16_t>(kind));
            run_pending_window_updates();
        }
        place_browse_cursor(state, name_column);
        const uint8_t key = read_key();
        if (key == key_escape) return;
        if ((key == 'r' || key == 'R') && on_recall) {
            if (kind >= 0) on_recall(kind);
            show_message(nullptr);
            // The recall may have drawn over the headings and the divider, which the column
            // drawing does not restore.
            frame = true;
            continue;
        }
        browse_step(key, state.column, state.group, static_cast<int>(groups.size()), state.member,
                    static_cast<int>(members.size()));
    }
}

}  // namespace

void browse_known_objects() {
    std::vector<int> groups;
    for (int g = 0; g < static_cast<int>(std::size(object_groups)); ++g)
        if (!collect_group_objects(g).empty()) groups.push_back(g);
    // browse_objects needs a group to start on, so with nothing known the command ends before
    // drawing anything.
    if (groups.empty()) return;
    browse_objects(groups, "<dir>, ESC", widest_title(object_groups), nullptr);
}

// The potions group is passed without checking that any potion is known; the browser then shows an
// empty member column and 'r' recalls nothing. Width 7 fits "Potions" and puts the names at column
// 10.
void browse_alchemy_knowledge() {
    // One group, and the name column where a title of seven would put it.
    browse_objects({potions_group}, "<dir>, 'r' to recall, ESC", 7,
                   [](int kind) { show_potion_mixes(kind); });
}
