/*
 * Turns keys into directions, targets and map grids for the commands that point at something.
 * build_target_list collects the interesting grids of the current panel, nearest first, in shared
 * global arrays; choose_target walks them, and look_at_grid describes each grid and hands back the
 * key that the walk acts on. The result is kept in the player record, where target_monster is 0
 * for none, -1 for a bare grid and otherwise a monster index. Aiming checks it again through
 * target_still_valid before use. The list covers one panel only, so it has to be rebuilt after a
 * scroll.
 */
#include "game/targeting.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/field_kind_file.h"
#include "data/monster_race_file.h"
#include "data/terrain_file.h"
#include "game/generic_sort.h"
#include "game/map_panel.h"
#include "level/field_pool.h"
#include "level/level_changes.h"
#include "level/map_display.h"
#include "monster/monster_list.h"
#include "monster/monster_names.h"
#include "monster/monster_recall.h"
#include "object/item.h"
#include "object/item_lists.h"
#include "object/item_names.h"
#include "player/deferred_work.h"
#include "player/player_tables.h"
#include "terminal/colours.h"
#include "terminal/keymaps.h"
#include "terminal/option_table.h"
#include "terminal/terminal.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "player/player_record.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/format.h"
#include "terminal/rng.h"

namespace {

constexpr int confusion_keeps_below = 75;  // out of 100: the direction goes astray

// A direction a command may take: 1..9, and 5 only where it is allowed.
bool usable_direction(int32_t d, bool allow_here) { return d >= 1 && d <= 9 && (d != 5 || allow_here); }

}  // namespace

// Sources are tried in order: a replayed answer, the direction already in command_dir, then the
// keyboard. When it returns false, out has not been written.
bool prompt_direction(int* out, bool allow_here) {
    // A replayed answer is used as it came out the first time; one that no
    // step table has a row for is dropped and asked for again.
    if (int32_t replayed = 0; pop_repeat_key(&replayed) && usable_direction(replayed, allow_here)) {
        *out = replayed;
        return true;
    }
    int candidate = player->command_dir;
    while (candidate == 0) {
        uint8_t key = 0;
        if (!prompt_for_key("Direction (Escape to cancel)? ", &key)) return false;
        candidate = keymap_direction_digit(key);
        if (candidate == 0) ring_alert_bell();
    }
    // A 5 where the player's own grid is not allowed counts as a cancel, not as a wrong key to ask
    // about again.
    if (candidate == 5 && !allow_here) candidate = 0;
    if (candidate == 0) return false;
    // Keeps the direction that was meant; confusion below changes only the result and the replay
    // queue.
    player->command_dir = static_cast<int16_t>(candidate);
    int direction = candidate;
    // A roll under 75 draws one of eight directions. The draw can hit the chosen one again, and
    // then no message appears.
    if (player->confusion && rng_below(100) < confusion_keeps_below) {
        direction = direction_order[static_cast<size_t>(rng_below(8))];
        if (direction != candidate) show_message("You are confused.");
    }
    *out = direction;
    // The direction is queued after confusion, which is why the replay branch above returns
    // without a new roll.
    push_repeat_key(direction);
    return true;
}

// False has two causes: the prompt was cancelled and y and x are untouched, or the neighbouring
// grid lies outside the level and they hold its position.
bool prompt_adjacent_grid(int* direction, int* y, int* x) {
    if (!prompt_direction(direction, false)) return false;
    *y = player->y + keypad_row_step[static_cast<size_t>(*direction)];
    *x = player->x + keypad_column_step[static_cast<size_t>(*direction)];
    return in_level_bounds(*y, *x);
}

// Writes 1 to 100 as a tens part and a units part: 88 is "LXXX" and "VIII". Other numbers leave an
// empty text and return false.
bool number_to_roman_numerals(int n, char* out, size_t size) {
    out[0] = '\0';
    if (n < 1 || n > 100 || size == 0) return false;
    static constexpr std::array<const char*, 10> units = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    static constexpr std::array<const char*, 11> tens = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC",
                                                         "C"};
    // 49 is the one number not built from the two tables: it becomes "IL" instead of "XLIX".
    const char* head = n == 49 ? "IL" : tens[static_cast<size_t>(n / 10)];
    const char* tail = n == 49 || n == 100 ? "" : units[static_cast<size_t>(n % 10)];
    format_into(out, size, "%s%s", head, tail);
    // True only when the whole numeral and its terminating null fit: 88 has eight letters and
    // needs a size of at least 9.
    return std::strlen(head) + std::strlen(tail) < size;
}

// Gives the value of a Roman numeral that stands as the last word of the name, or 0 when there is
// none or it does not parse completely.
int trailing_roman_numeral_value(const char* name) {
    size_t length = std::strlen(name);
    size_t start = length;
    while (start > 0 && std::strchr("IVXLCDM", name[start - 1]) != nullptr && name[start - 1] != '\0') --start;
    // The numeral needs whitespace before it. A name made only of numeral letters gives 0, and so
    // does "McIV", where a letter comes directly before the numeral.
    if (start == length || start == 0 || !std::isspace(static_cast<unsigned char>(name[start - 1]))) return 0;
    const char* p = name + start;
    int value = 0;
    // Consumes a two-letter pair only on a match. Pairs are tried before single letters, since
    // otherwise the X of "XC" would be counted as 10.
    auto take = [&p](const char* pair) {
        if (std::strncmp(p, pair, 2) != 0) return false;
        p += 2;
        return true;
    };
    // Letters are taken from large to small: "MCMXCIV" gives 1000, 900, 90 and 4, which makes
    // 1994.
    while (*p == 'M') { value += 1000; ++p; }
    // "IM", and "IC" and "IL" further down, already fix the units, so they must end the numeral;
    // "IMI" gives 0.
    if (take("IM")) return *p == '\0' ? value + 999 : 0;
    bool units_only = false;
    // "XM" covers hundreds and tens in one pair, so only units may follow: "XMIX" is 990 plus 9.
    if (take("XM")) { value += 990; units_only = true; }
    if (!units_only) {
        if (take("CM")) value += 900;
        else if (take("CD")) value += 400;
        else {
            if (*p == 'D') { value += 500; ++p; }
            while (*p == 'C') { value += 100; ++p; }
        }
        if (take("IC")) return *p == '\0' ? value + 99 : 0;
        if (take("IL")) return *p == '\0' ? value + 49 : 0;
        if (take("XC")) value += 90;
        else if (take("XL")) value += 40;
        else {
            if (*p == 'L') { value += 50; ++p; }
            while (*p == 'X') { value += 10; ++p; }
        }
    }
    if (take("IX")) value += 9;
    else if (take("IV")) value += 4;
    else {
        if (*p == 'V') { value += 5; ++p; }
        while (*p == 'I') { value += 1; ++p; }
    }
    // Letters left over mean a wrong order. "IIX" counts two units, stops at the X and gives 0.
    return *p == '\0' ? value : 0;
}


// ---- The target list and the saved target.

std::array<int16_t, target_list_max> target_list_y{};
std::array<int16_t, target_list_max> target_list_x{};
// The entries in use in both arrays; entry i of the row array and entry i of the column array are
// one grid and have to move together.
int16_t target_list_count = 0;

namespace {

// Twice the longer axis plus the shorter, for ordering only. Five grids straight away give 10,
// while 3 down and 4 across give 11.
int target_distance(int y1, int x1, int y2, int x2) {
    const int dy = std::abs(y2 - y1);
    const int dx = std::abs(x2 - x1);
    return 2 * std::max(dy, dx) + std::min(dy, dx);
}

// Null when the grid holds no monster or a dead one. The position must lie inside the level, as
// grid_at is used without a check here.
const MonsterRecord* live_monster_at(int y, int x) {
    const int16_t index = grid_at(y, x).monster;
    return index > 0 && monster_is_live(index) ? &monster_list[index] : nullptr;
}

bool visible_monster_at(int y, int x) {
    const MonsterRecord* monster = live_monster_at(y, x);
    return monster != nullptr && monster->visible;
}

bool item_index_usable(int16_t index) { return index > 0 && index < item_list_capacity; }

bool has_marked_object(const GridCell& cell) {
    // The step count ends the walk even if the links form a loop, and the index test stops at 0 or
    // at a link outside the list. The other chain walks below are bounded in the same way.
    for (int16_t index = cell.object_head, steps = 0; item_index_usable(index) && steps < item_list_capacity;
         index = item_list[index].next_item, ++steps)
        if (item_list[index].marked) return true;
    return false;
}

bool field_is_lookable(const FieldRecord& field) {
    return (field.info & FIELD_INFO_MARK) && !(field.info & FIELD_INFO_NO_LOOK);
}

bool has_lookable_field(const GridCell& cell) {
    for (int16_t index = cell.field_head, steps = 0; index > 0 && index < field_capacity && steps < field_capacity;
         index = field_list[index].next, ++steps)
        if (field_is_lookable(field_list[index])) return true;
    return false;
}

bool remembered_landmark(int feature) {
    return feature == FEAT_OPEN_DOOR || feature == FEAT_BROKEN_DOOR || feature == FEAT_UP_STAIRS ||
           feature == FEAT_DOWN_STAIRS || feature == FEAT_CLOSED_DOOR || feature == FEAT_MAGMA_TREASURE ||
           feature == FEAT_QUARTZ_TREASURE || terrain_is_pattern(feature);
}

// Measures from where the player stands now and reads the global arrays, so the two untyped
// arguments go unused.
bool compare_target_distance(void*, void*, int a, int b) {
    const size_t ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
    return target_distance(player->y, player->x, target_list_y[ia], target_list_x[ia]) <=
           target_distance(player->y, player->x, target_list_y[ib], target_list_x[ib]);
}

void swap_target_entries(void*, void*, int a, int b) {
    std::swap(target_list_y[static_cast<size_t>(a)], target_list_y[static_cast<size_t>(b)]);
    std::swap(target_list_x[static_cast<size_t>(a)], target_list_x[static_cast<size_t>(b)]);
}

}  // namespace

// A monster can be a target only while it is seen, undisguised and within reach of a projection,
// and never while the player hallucinates. Index 0, an empty grid, gives false, which callers rely
// on.
bool monster_is_targetable(int index) {
    if (index <= 0 || !monster_is_live(index)) return false;
    const MonsterRecord& monster = monster_list[index];
    return monster.visible && !(monster.status & STATUS_DISGUISED) && !player->hallucination &&
           projection_reaches(player->y, player->x, monster.y, monster.x);
}

// Also moves the saved position along with a monster target, so it has to run before target_y and
// target_x are used. A grid target (-1) passes with no test of reach or sight. A failed check
// leaves target_monster as it was.
bool target_still_valid() {
    if (player->target_monster < 0) return true;
    if (player->target_monster == 0 || !monster_is_targetable(player->target_monster)) return false;
    const MonsterRecord& monster = monster_list[player->target_monster];
    player->target_y = monster.y;
    player->target_x = monster.x;
    return true;
}

// The player's own grid counts even during hallucination, when each other grid does not. The
// bounds test has to come before grid_at.
bool grid_is_interesting(int y, int x) {
    if (y == player->y && x == player->x) return true;
    if (player->hallucination || !in_level_bounds(y, x)) return false;
    const GridCell& cell = grid_at(y, x);
    if (visible_monster_at(y, x) || has_marked_object(cell) || has_lookable_field(cell)) return true;
    // Terrain counts only on a remembered grid, whereas monsters, objects and fields do not need
    // that mark.
    return (cell.info & GRID_MARK) && remembered_landmark(cell.feature);
}

void build_target_list(int mode) {
    target_list_count = 0;
    for (int y = panel_row_min; y <= panel_row_max; ++y)
        for (int x = panel_col_min; x <= panel_col_max; ++x) {
            if (!in_level_bounds(y, x)) continue;
            // Without expand_look only grids in view are listed; with it, remembered ones on the
            // panel are listed too.
            if (!option_on(opt::expand_look) && !grid_visible_to_player(y, x)) continue;
            if (!grid_is_interesting(y, x)) continue;
            const int16_t index = grid_at(y, x).monster;
            const MonsterRecord* monster = live_monster_at(y, x);
            // Index 0 is never targetable, so TARGET_KILL also drops the grids without a monster,
            // the player's own among them. TARGET_HOSTILE alone would keep them.
            if ((mode & TARGET_KILL) && !monster_is_targetable(index)) continue;
            if ((mode & TARGET_HOSTILE) && monster && (monster->status & (STATUS_PET | STATUS_FRIENDLY))) continue;
            if ((mode & (TARGET_KILL | TARGET_HOSTILE)) && monster && (monster->status & STATUS_DISGUISED)) continue;
            // A full list takes no more entries. The scan runs by rows from the top, so the grids
            // left out are the last ones scanned, whatever their distance.
            if (target_list_count >= target_list_max) continue;
            target_list_y[static_cast<size_t>(target_list_count)] = static_cast<int16_t>(y);
            target_list_x[static_cast<size_t>(target_list_count)] = static_cast<int16_t>(x);
            ++target_list_count;
        }
    sort_compare_hook = compare_target_distance;
    sort_swap_hook = swap_target_entries;
    // The hooks work directly on the global arrays, so no data pointers are passed.
    sort_by_hooks(nullptr, nullptr, target_list_count);
}

// Index of the nearest entry on the wanted side of (y, x), or -1. A diagonal accepts its whole
// quadrant. A straight direction accepts entries no further sideways than ahead: going right from
// (10,10), (12,13) passes with 2 against 3, and (14,13) fails with 4 against 3.
int next_target_in_direction(int y, int x, int dy, int dx) {
    int best = -1;
    int best_distance = 0;
    for (int i = 0; i < target_list_count; ++i) {
        const int ey = target_list_y[static_cast<size_t>(i)];
        const int ex = target_list_x[static_cast<size_t>(i)];
        if (dx != 0 && (ex - x) * dx <= 0) continue;
        if (dy != 0 && (ey - y) * dy <= 0) continue;
        if (dx == 0 && std::abs(ex - x) > std::abs(ey - y)) continue;
        if (dy == 0 && std::abs(ey - y) > std::abs(ex - x)) continue;
        const int distance = target_distance(y, x, ey, ex);
        // On equal distance the entry earlier in the list stays.
        if (best >= 0 && distance >= best_distance) continue;
        best = i;
        best_distance = distance;
    }
    return best;
}

// ---- Looking at one grid.

namespace {

constexpr uint8_t key_return = '\r';
constexpr uint8_t key_line_feed = '\n';
constexpr int recall_help_colour = colour_white;

bool restarts(uint8_t key) { return key == key_return || key == key_line_feed; }

// One line of the description on the top row, then the key that answers it.
uint8_t show_look_line(int y, int x, const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    put_line(line, 0, 0);
    // The cursor is placed after the text is written, so that it stands on the grid while the key
    // is awaited.
    move_cursor_to_grid(y, x);
    return read_key();
}

const char* article_for(const char* name) {
    // strchr also finds the terminating null, so the second test is what gives an empty name "a "
    // and not "an ".
    return std::strchr("aeiouAEIOU", name[0]) != nullptr && name[0] != '\0' ? "an " : "a ";
}

bool terrain_takes_no_article(int kind) {
    return kind == FEAT_FLOOR || terrain_is_open_ground(kind) || kind == FEAT_DEEP_WATER ||
           kind == FEAT_SHALLOW_WATER || kind == FEAT_DEEP_LAVA || kind == FEAT_SHALLOW_LAVA ||
           kind == FEAT_GRASS || kind == FEAT_OPEN_SEA || kind == FEAT_DEEP_ACID || kind == FEAT_SHALLOW_ACID ||
           kind == FEAT_JUNGLE || kind == FEAT_MUD || kind == FEAT_SOFT_EARTH;
}

// What a look or a target walk is told by the key after one line.
enum class LookStep { Next, Restart, Answer };

// Carried through the look_at functions for one pass over a grid. s1, s2 and s3 are the opening,
// the link word and the article of the next line; each function rewrites them so that the
// following line reads on, as in "It is " and "on ". They point at literals and own nothing.
// boring turns false once something other than terrain was described, and key holds the last
// answer.
struct LookState {
    int y, x, mode;
    const char* help;
    const char* s1;
    const char* s2;
    const char* s3;
    bool boring;
    uint8_t key;

    // Enter moves on to the next line in any mode, space only in a look; in a target walk space
    // goes back to the caller as an answer.
    bool continues() const { return restarts(key) || (key == ' ' && (mode & TARGET_LOOK)); }
};

// Needs a live monster on the grid, which look_at_grid checks before the call. Describes the
// monster, then each item it carries.
LookStep look_at_monster(LookState& s) {
    const int16_t index = grid_at(s.y, s.x).monster;
    const MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = monster_races.records[monster.race];
    s.boring = false;
    char name[160];
    // A disguised monster is shown under its assumed name, without health, recall or tracking of
    // its real race.
    if ((monster.status & STATUS_DISGUISED) && disguise_name(name, sizeof name, monster.race)) {
        s.key = show_look_line(s.y, s.x, "%s%s%s%s [%s]", s.s1, s.s2, "a ", name, s.help);
        if (!s.continues()) return LookStep::Answer;
        s.s1 = "It is ";
        s.s2 = "on ";
        return LookStep::Next;
    }
    std::string described;
    describe_monster(described, monster, DESC_INDEFINITE_ARTICLE);
    format_into(name, sizeof name, "%s", described.c_str());
    track_monster_race(monster.race);
    track_monster_health(index);
    run_pending_work();
    // 'r' switches between the one-line description and the full recall; the next other key leaves
    // the loop and is judged below.
    for (bool recall = false;;) {
        if (recall) {
            push_screen();
            show_monster_recall(monster.race, false);
            char help[80];
            format_into(help, sizeof help, "  [r,%s]", s.help);
            terminal_emit_text(-1, static_cast<uint8_t>(recall_help_colour), help);
            s.key = read_key();
            pop_screen();
        } else {
            const char* attitude = (monster.status & STATUS_PET)        ? " (pet) "
                                   : (monster.status & STATUS_FRIENDLY) ? " (friendly) "
                                                                        : " ";
            s.key = show_look_line(s.y, s.x, "%s%s%s%s (%s)%s[r,%s]", s.s1, s.s2, s.s3, name,
                                   describe_monster_health(index), attitude, s.help);
        }
        if (s.key != 'r') break;
        recall = !recall;
    }
    if (!s.continues()) return LookStep::Answer;
    // Prepares the item lines, such as "She is carrying "; from the second item on they say "also
    // carrying ".
    s.s1 = (race.flags[0] & MONSTER1_FEMALE) ? "She is " : (race.flags[0] & MONSTER1_MALE) ? "He is " : "It is ";
    s.s2 = "carrying ";
    for (int16_t item = monster.carried, steps = 0; item_index_usable(item) && steps < item_list_capacity;
         item = item_list[item].next_item, ++steps) {
        describe_item(name, sizeof name, item_list[item], true, 3);
        s.key = show_look_line(s.y, s.x, "%s%s%s%s [%s]", s.s1, s.s2, s.s3, name, s.help);
        if (!s.continues()) return LookStep::Answer;
        s.s2 = "also carrying ";
    }
    // Lines about the floor after this one read "He is on ...".
    s.s2 = "on ";
    return LookStep::Next;
}

LookStep look_at_objects(LookState& s) {
    FloorList pile{};
    char name[160];
    // With easy_floor the pile gets a single line and its key is the final answer, so fields and
    // terrain are not described after it. Without the option each marked item has a line of its
    // own.
    if (option_on(opt::easy_floor)) {
        int count = 0;
        if (!scan_floor_pile(pile, count, s.y, s.x, FLOOR_SCAN_SEEN)) return LookStep::Next;
        s.boring = false;
        if (count == 1) {
            describe_item(name, sizeof name, item_list[pile[0]], true, 3);
            s.key = show_look_line(s.y, s.x, "%s%s%s%s [%s]", s.s1, s.s2, s.s3, name, s.help);
            return LookStep::Answer;
        }
        const uint8_t list_key = option_on(opt::rogue_like_commands) ? 'x' : 'l';
        for (;;) {
            s.key = show_look_line(s.y, s.x, "%s%s%sa pile of %d items [%c,%s]", s.s1, s.s2, s.s3, count,
                                   list_key, s.help);
            // The list key shows the pile and comes back to the same line; other keys end the
            // look.
            if (s.key != list_key) return LookStep::Answer;
            push_screen();
            show_floor_list(s.y, s.x);
            put_line("Hit any key to continue", 0, 0);
            read_key();
            pop_screen();
        }
    }
    for (int16_t index = grid_at(s.y, s.x).object_head, steps = 0;
         item_index_usable(index) && steps < item_list_capacity; index = item_list[index].next_item, ++steps) {
        if (!item_list[index].marked) continue;
        s.boring = false;
        describe_item(name, sizeof name, item_list[index], true, 3);
        s.key = show_look_line(s.y, s.x, "%s%s%s%s [%s]", s.s1, s.s2, s.s3, name, s.help);
        if (!s.continues()) return LookStep::Answer;
        // The wording follows the item just shown, because the next line refers back to it.
        s.s1 = item_list[index].number > 1 ? "They are " : "It is ";
        s.s2 = "on ";
    }
    return LookStep::Next;
}

LookStep look_at_fields(LookState& s) {
    bool passed = false;
    bool reveals_attempts = false;
    for (int16_t index = grid_at(s.y, s.x).field_head, steps = 0;
         index > 0 && index < field_capacity && steps < field_capacity; index = field_list[index].next, ++steps) {
        FieldRecord& field = field_list[index];
        // Noted before the lookable test, so a field that is not shown itself still sets it.
        if (field.info & FIELD_INFO_NFT_LOOK) reveals_attempts = true;
        if (!field_is_lookable(field)) continue;
        // The look handler writes into its own record; the text is cut there.
        FieldLookText text{};
        const char* name = field.kind > 0 && field.kind < field_kind_count && field_kinds[field.kind].name
                               ? field_kinds[field.kind].name
                               : "";
        if (field.actions[FIELD_SLOT_LOOK]) {
            // The handler gets the address of a copy, so a change to the link cannot disturb this
            // walk.
            int16_t link = index;
            field.actions[FIELD_SLOT_LOOK](&link, &text);
            // Ends the text within its buffer even if the handler filled the last byte.
            text.text[FIELD_LOOK_TEXT_LENGTH - 1] = '\0';
            name = text.text;
        }
        s.boring = false;
        s.key = show_look_line(s.y, s.x, "%s%s%s%s [%s]", s.s1, s.s2, article_for(name), name, s.help);
        if (!s.continues()) return LookStep::Answer;
        s.s1 = "It is ";
        s.s2 = "on ";
        passed = true;
    }
    // When such a field is in the chain and a field line was passed, the look stops before the
    // terrain. Enter starts it over, another key is the answer.
    if (reveals_attempts && passed) return restarts(s.key) ? LookStep::Restart : LookStep::Answer;
    return LookStep::Next;
}

LookStep look_at_terrain(LookState& s) {
    const GridCell& cell = grid_at(s.y, s.x);
    // A grid neither remembered nor in view counts as kind 0, so its real terrain is not given
    // away.
    const int kind = (cell.info & GRID_MARK) || grid_visible_to_player(s.y, s.x) ? cell.feature : 0;
    // Plain ground gets no line when something was already described; the key from that earlier
    // line decides.
    if (!s.boring && kind <= FEAT_DUSTY_FLAGSTONE) return restarts(s.key) ? LookStep::Restart : LookStep::Answer;
    const char* name = kind == FEAT_NONE ? "unknown grid" : terrain_kinds.name_of(terrain_kinds.records[kind]);
    if (name == nullptr) name = "";
    // The link word is empty only while the line still begins with "You see ", which takes neither
    // "on" nor "in".
    if (s.s2[0] != '\0') {
        if (terrain_is_pattern(kind)) s.s2 = "on ";
        if (kind >= FEAT_CLOSED_DOOR && kind <= FEAT_PERM_BOUNDARY) s.s2 = "in ";
    }
    s.s3 = terrain_takes_no_article(kind) ? "" : article_for(name);
    if (player->wizard)
        s.key = show_look_line(s.y, s.x, "%s%s%s%s [%s] (%d:%d)", s.s1, s.s2, s.s3, name, s.help, s.y, s.x);
    else
        s.key = show_look_line(s.y, s.x, "%s%s%s%s [%s]", s.s1, s.s2, s.s3, name, s.help);
    return restarts(s.key) ? LookStep::Restart : LookStep::Answer;
}

}  // namespace

// Describes monster, objects, fields and terrain in that order and returns the key that ended it.
// Each step runs only if the one before said Next, and the terrain step always settles the matter.
uint8_t look_at_grid(int y, int x, int mode, const char* help) {
    for (;;) {
        // Built afresh on each pass, so a restart begins again with the first wording and with
        // boring set.
        LookState s{y, x, mode, help, "You see ", "", "", true, 0};
        if (y == player->y && x == player->x) {
            s.s1 = "You are ";
            s.s2 = "on ";
        }
        // A hallucinating player gets one fixed line, so nothing real about the grid is shown.
        if (player->hallucination) {
            s.key = show_look_line(y, x, "%s%s%s%s [%s]", s.s1, s.s2, s.s3, "something strange", help);
            if (restarts(s.key)) continue;
            return s.key;
        }
        LookStep step = LookStep::Next;
        if (visible_monster_at(y, x)) step = look_at_monster(s);
        if (step == LookStep::Next) step = look_at_objects(s);
        if (step == LookStep::Next) step = look_at_fields(s);
        if (step == LookStep::Next) step = look_at_terrain(s);
        if (step == LookStep::Restart) continue;
        return s.key;
    }
}

// ---- Choosing a target.

namespace {

constexpr const char* help_targetable = "q,t,p,o,+,-,<dir>";
constexpr const char* help_listed = "q,p,o,+,-,<dir>";
constexpr const char* help_free = "q,t,p,m,+,-,<dir>";
constexpr uint8_t key_escape_code = 27;

// The pending monster update runs before the list is built, since the list depends on which
// monsters are visible.
void refresh_panel_and_list(int mode) {
    player->update |= UPDATE_MONSTERS;
    player->redraw |= REDRAW_MAP;
    player->window |= WINDOW_OVERHEAD;
    run_pending_work();
    build_target_list(mode);
}

bool selects_target(uint8_t key) { return key == 't' || key == '.' || key == '0' || key == '5'; }

// The direction a key stands for, or the bell and 0.
int key_direction(uint8_t key) {
    const int d = keymap_direction_digit(key);
    if (d == 0) ring_alert_bell();
    return d;
}

struct Cursor {
    int y, x;
};

// One grid of the free cursor in direction d; the panel follows when the
// cursor leaves it.
void step_free_cursor(Cursor& c, int d, int mode) {
    int dy = keypad_row_step[static_cast<size_t>(d)];
    int dx = keypad_column_step[static_cast<size_t>(d)];
    c.y += dy;
    c.x += dx;
    int width = 80, height = 24;
    terminal_dimensions(&width, &height);
    // On an 80 by 24 terminal the panel shows row offsets 0 to 21 and column offsets 0 to 65;
    // beyond them the cursor has left it.
    const bool off_rows = c.y < panel_row_min || c.y > panel_row_min + height - 3;
    const bool off_cols = c.x < panel_col_min || c.x > panel_col_min + width - 15;
    if (off_rows || off_cols) {
        const int middle_row = panel_row_min + (height - 3) / 2;
        const int middle_col = panel_col_min + (width - 15) / 2;
        // Scrolls only along an axis where the cursor is in the half it is heading for. Moving up
        // and left over the left edge from the lower half drops the row step, so the panel goes
        // left only.
        if ((c.y < middle_row && dy > 0) || (c.y > middle_row && dy < 0)) dy = 0;
        if ((c.x < middle_col && dx > 0) || (c.x > middle_col && dx < 0)) dx = 0;
        if (scroll_panel(dy, dx)) build_target_list(mode);
    }
    // Keeps the cursor inside the level, because look_at_grid reads the grid without a bounds
    // check.
    c.x = std::clamp(c.x, level_min_x + 1, level_max_x - 2);
    c.y = std::clamp(c.y, level_min_y + 1, level_max_y - 2);
}

}  // namespace

// Runs in two modes: a walk over the listed grids, and a free cursor that moves grid by grid. True
// when a monster or a grid was saved as the target.
bool choose_target(int mode) {
    // The old target is dropped at the start, so leaving without a choice also leaves no target.
    player->target_monster = 0;
    build_target_list(mode);
    int p = 0;
    Cursor c{player->y, player->x};
    bool interesting = true;
    for (bool done = false; !done;) {
        int d = 0;
        // An empty list leads to the free cursor even while interesting is set.
        if (interesting && target_list_count > 0) {
            c = {target_list_y[static_cast<size_t>(p)], target_list_x[static_cast<size_t>(p)]};
            const int16_t index = grid_at(c.y, c.x).monster;
            const bool targetable = monster_is_targetable(index);
            const uint8_t key = look_at_grid(c.y, c.x, mode, targetable ? help_targetable : help_listed);
            if (key == key_escape_code || key == 'q') {
                done = true;
            } else if (key == ' ' || key == '*' || key == '+') {
                // With three entries, a step on from 2 goes back to 0 and ends the walk unless
                // expand_list is on.
                if (++p == target_list_count) {
                    p = 0;
                    if (!option_on(opt::expand_list)) done = true;
                }
            } else if (key == '-') {
                if (--p < 0) {
                    p = target_list_count - 1;
                    if (!option_on(opt::expand_list)) done = true;
                }
            } else if (selects_target(key)) {
                if (targetable) {
                    track_monster_health(index);
                    player->target_monster = index;
                    player->target_y = static_cast<int16_t>(c.y);
                    player->target_x = static_cast<int16_t>(c.x);
                    done = true;
                } else {
                    ring_alert_bell();
                }
            } else if (key == 'p') {
                keep_player_in_panel();
                refresh_panel_and_list(mode);
                c = {player->y, player->x};
                interesting = false;
            } else if (key == 'o') {
                interesting = false;
            } else if (key != 'm') {
                d = key_direction(key);
            }
            // Only a direction key goes on below; the other keys are finished, and the loop
            // condition looks at done.
            if (d == 0) continue;
            const int16_t old_row = panel_row_min, old_col = panel_col_min;
            const int dy = keypad_row_step[static_cast<size_t>(d)];
            const int dx = keypad_column_step[static_cast<size_t>(d)];
            int q = next_target_in_direction(c.y, c.x, dy, dx);
            // No entry lies that way on this panel, so the map scrolls and the list is rebuilt
            // until one turns up. The search still starts from the grid the cursor was on.
            while (q < 0 && interesting) {
                if (scroll_panel(dy, dx)) {
                    build_target_list(mode);
                    q = next_target_in_direction(c.y, c.x, dy, dx);
                } else {
                    // The map could scroll no further: the old panel comes back and the free
                    // cursor takes one step. The bounds must be updated before the list is
                    // rebuilt, because the scan runs to panel_row_max and panel_col_max.
                    panel_row_min = old_row;
                    panel_col_min = old_col;
                    update_panel_bounds();
                    refresh_panel_and_list(mode);
                    interesting = false;
                    step_free_cursor(c, d, mode);
                }
            }
            if (q >= 0) p = q;
        } else {
            // TARGET_LOOK is added for the description only, so space pages through the lines; the
            // list keeps the caller's mode.
            const uint8_t key = look_at_grid(c.y, c.x, mode | TARGET_LOOK, help_free);
            if (key == key_escape_code || key == 'q') {
                done = true;
            } else if (selects_target(key)) {
                // The free cursor saves a place, even with a monster on it, so this target does
                // not follow the monster.
                player->target_monster = -1;
                player->target_y = static_cast<int16_t>(c.y);
                player->target_x = static_cast<int16_t>(c.x);
                done = true;
            } else if (key == 'p') {
                keep_player_in_panel();
                refresh_panel_and_list(mode);
                c = {player->y, player->x};
            } else if (key == 'm') {
                // Returns to the walk at the entry nearest the cursor, measured by grid_distance.
                // With an empty list the cursor stays free.
                int nearest = -1, nearest_distance = 999;
                for (int i = 0; i < target_list_count; ++i) {
                    const int distance = grid_distance(c.y, c.x, target_list_y[static_cast<size_t>(i)],
                                                       target_list_x[static_cast<size_t>(i)]);
                    if (distance < nearest_distance) {
                        nearest = i;
                        nearest_distance = distance;
                    }
                }
                if (nearest >= 0) {
                    p = nearest;
                    interesting = true;
                }
            } else if (key != ' ' && key != '*' && key != '+' && key != '-' && key != 'o') {
                d = key_direction(key);
                if (d != 0) step_free_cursor(c, d, mode);
            }
        }
    }
    target_list_count = 0;
    put_line("", 0, 0);
    keep_player_in_panel();
    player->update |= UPDATE_MONSTERS;
    player->redraw |= REDRAW_MAP;
    player->window |= WINDOW_OVERHEAD;
    run_pending_work();
    return player->target_monster != 0;
}

// ---- Aiming.

namespace {

// Asks until a direction or the target is chosen; 0 when Escape ended it.
int ask_aim(int target_mode) {
    for (;;) {
        uint8_t key = 0;
        // The check also refreshes the position of a moving target on each pass, and '5' is
        // offered only while it holds.
        const char* prompt = target_still_valid() ? "Direction ('5' for target, '*' to re-target, Escape to cancel)? "
                                                  : "Direction ('*' to choose a target, Escape to cancel)? ";
        if (!prompt_for_key(prompt, &key)) return 0;
        int candidate = 0;
        if (key == '*')
            candidate = choose_target(target_mode) ? 5 : 0;
        else if (key == '.' || key == '0' || key == '5' || key == 'T' || key == 't')
            candidate = 5;
        else
            candidate = keymap_direction_digit(key);
        // Catches a target key pressed without a valid target, as well as a freshly chosen target
        // that fails the check; the bell rings and the prompt returns.
        if (candidate == 5 && !target_still_valid()) candidate = 0;
        if (candidate != 0) return candidate;
        ring_alert_bell();
    }
}

// Unlike prompt_direction there is no roll for whether confusion strikes: a confused aim is always
// drawn anew, and a chosen target (5) is lost with it.
int confuse_aim(int chosen) {
    if (!player->confusion) return chosen;
    const int direction = direction_order[static_cast<size_t>(rng_below(8))];
    if (direction != chosen) show_message("You are confused.");
    return direction;
}

}  // namespace

bool prompt_aim_direction(int* out) {
    *out = 0;
    int candidate = player->command_dir;
    // use_old_target replaces a direction already in command_dir, and a replayed answer below
    // replaces both.
    if (option_on(opt::use_old_target) && !option_on(opt::ironman_drusk) && target_still_valid()) candidate = 5;
    // A replayed answer shares its queue with item and quantity answers: one
    // that is no direction is dropped and asked for again.
    if (int32_t replayed = 0; pop_repeat_key(&replayed)) {
        // A replayed 5 needs a target that is still valid, because the monster may have died or
        // gone out of reach since.
        if (usable_direction(replayed, true) && (replayed != 5 || target_still_valid()))
            candidate = replayed;
        else
            candidate = 0;
    }
    if (candidate == 0) candidate = ask_aim(TARGET_KILL | TARGET_HOSTILE);
    if (candidate == 0) return false;
    player->command_dir = static_cast<int16_t>(candidate);
    *out = confuse_aim(candidate);
    // Queues the aim before confusion, so each replay is confused anew. prompt_direction does the
    // opposite.
    push_repeat_key(candidate);
    return true;
}

// Ignores command_dir, use_old_target and the replay queue, and queues nothing itself. Without
// TARGET_HOSTILE, '*' also offers pets and friendly monsters.
bool prompt_aim_direction_always(int* out) {
    *out = 0;
    const int candidate = ask_aim(TARGET_KILL);
    if (candidate == 0) return false;
    player->command_dir = static_cast<int16_t>(candidate);
    *out = confuse_aim(candidate);
    return true;
}

// The column comes first in the arguments. Both results follow the cursor, so after Escape they
// hold the last grid reached, and only the return value tells whether it was chosen.
bool prompt_map_grid(int* x, int* y) {
    *y = player->y;
    *x = player->x;
    int was_visible = 0;
    terminal_cursor_visibility(&was_visible);
    terminal_set_cursor_visible(1);
    show_message("Select a point and press space.");
    show_message(nullptr);
    int width = 80, height = 24;
    terminal_dimensions(&width, &height);
    bool chosen = false;
    for (;;) {
        move_cursor_to_grid(*y, *x);
        const uint8_t key = read_key();
        if (key == key_escape_code) break;
        if (key == ' ') {
            chosen = true;
            break;
        }
        const int d = keymap_direction_digit(key);
        if (d == 0) continue;
        int c = *x + keypad_column_step[static_cast<size_t>(d)];
        int r = *y + keypad_row_step[static_cast<size_t>(d)];
        // A step over the edge of the level or the panel is taken back, since the panel does not
        // scroll here. With 80 columns and panel_col_min 0, column 66 becomes 65.
        if (c >= level_max_x - 1 || c >= panel_col_min + width - 14)
            --c;
        else if (c <= level_min_x || c <= panel_col_min)
            ++c;
        if (r >= level_max_y - 1 || r >= panel_row_min + height - 2)
            --r;
        else if (r <= level_min_y || r <= panel_row_min)
            ++r;
        *x = c;
        *y = r;
    }
    // Both ways out of the loop pass here, so the cursor gets back the visibility it had before.
    terminal_set_cursor_visible(was_visible);
    terminal_refresh();
    return chosen;
}

// ---- Small helpers kept with the pointing code.

bool disguise_name(char* out, size_t size, int race_index) {
    // Gives the name of the thing a disguised monster passes for, chosen by its display symbol.
    // When it returns false there is no name to show.
    if (size == 0) return false;
    out[0] = '\0';
    const MonsterRace& race = monster_races.records[race_index];
    const char* name = monster_races.name_of(race);
    if (name == nullptr) name = "";
    const char* text = nullptr;
    switch (race.display_symbol) {
        case '!': text = "potion"; break;
        case '#': text = "granite wall"; break;
        // A name too short to hold the nine-letter prefix is used whole.
        case '$': text = std::strlen(name) >= 10 ? name + 9 : name; break;
        case '&': text = "chest"; break;
        case '(': text = "cloak"; break;
        case '+': text = "door"; break;
        case '=': text = "ring"; break;
        case '>': text = "down staircase"; break;
        // The race's own name decides between the two kinds of reading matter that share this
        // symbol.
        case '?': text = std::strstr(name, "Tome ") ? "tome" : "scroll"; break;
        case '|': text = name; break;
        case '.': return false;
        // Any other mimic goes by its race's name.
        default: text = name; break;
    }
    format_into(out, size, "%s", text);
    return true;
}

int derive_patron_index() {
    const int sum = player->age + player->social_class;
    // In C++ the remainder of a negative sum is negative, so the count is added and the remainder
    // taken again. With a count of 16, a sum of -3 would give 13.
    return ((sum % patron_count) + patron_count) % patron_count;
}

int write_blank_scroll_text(char* out, size_t size) {
    format_into(out, size, "%s", "This scroll unintentionally left blank.");
    return 0;
}

// ---- The two commands.

void target_command() { show_message(choose_target(TARGET_KILL) ? "Target Selected." : "Target Aborted."); }

// Lists the interesting grids without the monster filters. It shares choose_target, so a look also
// clears the old target and can set a new one; leaving without a target gives no message.
void look_command() {
    if (choose_target(TARGET_LOOK)) show_message("Target Selected.");
}
