/*
 * Names map symbols, browses monster recalls by symbol and scrolls the map for a look around. Both
 * recall commands collect the indices of matching races in a vector, order it through the generic
 * sort's global hooks and walk it from the last entry towards the first. They differ in knowledge:
 * one skips unseen races unless cheat_know is set, the other sets cheat_know while it runs and
 * restores it afterwards. The map command moves only the panel and brings it back to the player at
 * the end.
 */
#include "game/symbol_commands.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "game/generic_sort.h"
#include "game/map_panel.h"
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

// Each entry needs its two-character head, because symbol_description matches the first byte and
// returns the text from the third: "::Rubble or rock" gives "Rubble or rock" for a colon. That
// scan has no count, so the null must stay last.
const char* const SymbolNames[] = {
    " :A dark grid",
    "!:A potion or flask",
    "\":An amulet or necklace",
    "#:A wall (or secret door)",
    "$:Treasure (gold or gems)",
    "%:Trees",
    "&:A chest",
    "':An open door",
    "(:Soft armor",
    "):A shield",
    "*:A mineral vein or ball monster",
    "+:A closed door",
    ",:Food or mushroom patch",
    "-:A wand or rod",
    ".:Floor",
    "/:A polearm (axe/pike/etc)",
    "1:Entrance to General Store",
    "2:Entrance to Armory",
    "3:Entrance to Weaponsmith",
    "4:Entrance to Temple",
    "5:Entrance to Alchemy shop",
    "6:Entrance to Magic store",
    "7:Entrance to Black Market",
    "8:Entrance to your home",
    "9:Entrance to the bookstore",
    "::Rubble or rock",
    ";:Swamp or warding rune",
    "<:An up staircase",
    "=:A ring",
    ">:A down staircase",
    "?:A scroll",
    "@:You",
    "A:Angel",
    "B:Bird",
    "C:Canine",
    "D:Ancient Dragon/Wyrm",
    "E:Elemental",
    "F:Dragon Fly",
    "G:Ghost",
    "H:Hybrid",
    "I:Insect",
    "J:Snake",
    "K:Killer Beetle",
    "L:Lich",
    "M:Multi-Headed Reptile",
    "O:Ogre",
    "P:Giant Humanoid",
    "Q:Quylthulg (Pulsing Flesh Mound)",
    "R:Reptile/Amphibian",
    "S:Spider/Scorpion/Tick",
    "T:Troll",
    "U:Major Demon",
    "V:Vampire",
    "W:Wight/Wraith/etc",
    "X:Xorn/Xaren/etc",
    "Y:Yeti",
    "Z:Zephyr Hound",
    "[:Hard armor",
    "\\:A hafted weapon (mace/whip/etc)",
    "]:Misc. armor",
    "^:A trap",
    "_:A staff",
    "`:A figurine or statue",
    "a:Ant",
    "b:Bat",
    "c:Centipede",
    "d:Dragon",
    "e:Floating Eye",
    "f:Feline",
    "g:Golem",
    "h:Humanoid",
    "i:Icky Thing",
    "j:Jelly",
    "k:Kobold",
    "l:Aquatic monster",
    "m:Mold",
    "n:Naga",
    "o:Orc",
    "p:Person",
    "q:Quadruped",
    "r:Rodent",
    "s:Skeleton",
    "t:Townsperson",
    "u:Minor Demon",
    "v:Vortex",
    "w:Worm or Worm mass",
    "x:Extraterrestrial monster",
    "y:Yeek",
    "z:Zombie/Mummy",
    "{:A missile (arrow/bolt/shot)",
    "|:An edged weapon (sword/dagger/etc)",
    "}:A launcher (bow/sling/firearm)",
    "~:Fluid terrain (or miscellaneous item)",
    nullptr,
};

// The mode picks the first figure to compare, and each tie falls through to the next lower one. In
// mode 2, levels 5 and 9 give true for the level 5 race first; equal levels go on to experience.
// The race index settles what is left, so two different races never tie.
bool compare_monster_races(void* u, void* v, int a, int b) {
    const int* list = static_cast<const int*>(u);
    const uint16_t mode = *static_cast<const uint16_t*>(v);
    const MonsterRace& x = monster_races.records[list[a]];
    const MonsterRace& y = monster_races.records[list[b]];
    if (mode >= 4 && x.lore_kills != y.lore_kills) return x.lore_kills < y.lore_kills;
    if (mode >= 3 && x.lore_total_kills != y.lore_total_kills) return x.lore_total_kills < y.lore_total_kills;
    if (mode >= 2 && x.level != y.level) return x.level < y.level;
    if (mode >= 1 && x.experience != y.experience) return x.experience < y.experience;
    return list[a] <= list[b];
}

void swap_monster_races(void* u, void*, int a, int b) {
    int* list = static_cast<int*>(u);
    std::swap(list[a], list[b]);
}

namespace {

constexpr uint8_t key_ctrl_a = 0x01;
constexpr uint8_t key_ctrl_n = 0x0E;
constexpr uint8_t key_ctrl_u = 0x15;
constexpr uint8_t key_return = 0x0D;
constexpr int name_length = 70;

// What a symbol stands for, or "Unknown Symbol".
const char* symbol_description(uint8_t symbol) {
    for (int i = 0; SymbolNames[i]; ++i)
        if (static_cast<uint8_t>(SymbolNames[i][0]) == symbol) return SymbolNames[i] + 2;
    return "Unknown Symbol";
}

// The hooks are globals that the target list sorts with too, so both are set before each sort. The
// mode travels as the address of this parameter, and its type must stay the 16-bit one that the
// compare hook reads.
void sort_races(std::vector<int>& races, uint16_t mode) {
    sort_compare_hook = compare_monster_races;
    sort_swap_hook = swap_monster_races;
    sort_by_hooks(races.data(), &mode, static_cast<int>(races.size()));
}

// Works on lowered copies, so neither argument changes. An empty part is found in any text.
bool contains_ignoring_case(const char* text, const std::string& part) {
    std::string lower(text);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string wanted = part;
    for (char& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(wanted) != std::string::npos;
}

// The races' header lines one at a time from the last, with the full recall
// at 'r'; how the browse goes on past either end follows expand_list.
void browse_races(const std::vector<int>& races, const char* prompt) {
    // The list must not be empty, since index -1 would be read at once; the caller returns early
    // on an empty one.
    int i = static_cast<int>(races.size()) - 1;
    for (;;) {
        const int race = races[static_cast<size_t>(i)];
        track_monster_race(static_cast<int16_t>(race));
        run_pending_work();
        bool recall = false;
        uint8_t key = 0;
        // Stays on one race while 'r' switches between header and full recall. The pushed screen
        // is popped before the key is judged, so no exit leaves it behind.
        for (;;) {
            if (recall) {
                push_screen();
                show_monster_recall(race, false);
            } else {
                show_monster_header(race);
            }
            terminal_emit_text(-1, colour_white, prompt);
            key = read_key();
            if (recall) pop_screen();
            if (key != 'r') break;
            recall = !recall;
        }
        if (key == key_escape) return;
        // '-' climbs towards the end of the list and other keys descend. With three races the
        // browse starts at 2 and goes to 1 and 0; the next step gives -1, which returns, or goes
        // on at 2 under expand_list.
        if (key == '-') {
            if (++i == static_cast<int>(races.size())) {
                if (!option_on(opt::expand_list)) return;
                i = 0;
            }
        } else if (--i < 0) {
            if (!option_on(opt::expand_list)) return;
            i = static_cast<int>(races.size()) - 1;
        }
    }
}

}  // namespace

void identify_symbol_command() {
    uint8_t symbol = 0;
    if (!prompt_for_key("Enter character to be identified: ", &symbol)) return;
    bool all = false, uniques = false, others = false, by_name = false;
    char name[name_length + 1] = "";
    char title[160];
    switch (symbol) {
        case key_ctrl_a:
            all = true;
            format_into(title, sizeof title, "%s", "Full monster list.");
            break;
        case key_ctrl_u:
            all = uniques = true;
            format_into(title, sizeof title, "%s", "Unique monster list.");
            break;
        case key_ctrl_n:
            all = others = true;
            format_into(title, sizeof title, "%s", "Non-unique monster list.");
            break;
        case key_return:
            // An Enter with no name, or a cancelled name prompt, falls back to the full list.
            if (prompt_for_text("Name:", name, name_length) && name[0]) {
                by_name = true;
                format_into(title, sizeof title, "Monsters with a name \"%s\"", name);
            } else {
                all = true;
                format_into(title, sizeof title, "%s", "Full monster list.");
            }
            break;
        default:
            format_into(title, sizeof title, "%c - %s.", symbol, symbol_description(symbol));
            break;
    }
    put_line(title, 0, 0);

    std::vector<int> races;
    for (size_t i = 1; i < monster_races.count; ++i) {
        const MonsterRace& race = monster_races.records[i];
        // Races never seen stay out of the list unless cheat_know is set.
        if (!cheat_know && race.lore_seen <= 0) continue;
        const bool unique = (race.flags[0] & MONSTER1_UNIQUE) != 0;
        if ((uniques && !unique) || (others && unique)) continue;
        const bool wanted = by_name ? contains_ignoring_case(monster_races.name_of(race), name)
                            : all   ? true
                                    : race.default_symbol == symbol;
        if (wanted) races.push_back(static_cast<int>(i));
    }
    if (races.empty()) return;

    put_text("Recall details? (k/y/n): ", 0, 40);
    const uint8_t answer = read_key();
    put_line(title, 0, 0);
    // The list is put in level order before the answer is looked at. 'k' sorts it again by kills,
    // which does not depend on the first order because the comparison has no ties; an answer other
    // than 'k' or 'y' ends here.
    sort_races(races, 2);
    if (answer == 'k') sort_races(races, 4);
    else if (answer != 'y') return;
    browse_races(races, " [(r)ecall, ESC]");
    put_line(title, 0, 0);
}

// True only after a full recall was opened; paging through headers and leaving with Escape gives
// false.
bool recall_monster_by_symbol() {
    push_screen();
    uint8_t symbol = 0;
    bool shown = false;
    if (prompt_for_key("Enter character of monster: ", &symbol)) {
        char line[96];
        format_into(line, sizeof line, "%c - %s.", symbol, symbol_description(symbol));
        put_text(line, 16, 10);
        // The library knows every race: full knowledge for the scan and the recalls.
        const uint8_t knew = cheat_know;
        cheat_know = 1;
        std::vector<int> races;
        // Here lore_seen plays no part, but a race with an empty name is left out.
        for (size_t i = 1; i < monster_races.count; ++i)
            if (monster_races.records[i].default_symbol == symbol && *monster_races.name_of(monster_races.records[i]))
                races.push_back(static_cast<int>(i));
        if (!races.empty()) {
            sort_races(races, 2);
            int i = static_cast<int>(races.size()) - 1;
            for (;;) {
                const int index = races[static_cast<size_t>(i)];
                MonsterRace& race = monster_races.records[index];
                player->recall_race = static_cast<int16_t>(index);
                show_monster_header(index);
                terminal_emit_text(-1, colour_white, " [(r)ecall, ESC, space to continue]");
                const uint8_t key = read_key();
                if (key == key_escape) break;
                if (key == 'r') {
                    // The recall leaves the race's own lore as it was.
                    const int16_t kills = race.lore_total_kills;
                    const uint8_t wakes = race.lore_wakes;
                    show_monster_recall(index, false);
                    race.lore_total_kills = kills;
                    race.lore_wakes = wakes;
                    shown = true;
                    // After a recall the next key ends the browse.
                    read_key();
                    break;
                }
                // This browse wraps whatever expand_list says: with three races, '-' at 2 goes to
                // 0 and another key at 0 goes to 2. Only Escape or a recall ends it.
                if (key == '-') i = i + 1 == static_cast<int>(races.size()) ? 0 : i + 1;
                else i = i == 0 ? static_cast<int>(races.size()) - 1 : i - 1;
            }
        }
        // Each way out of the loop is a break, so the saved value comes back; a return in there
        // would leave cheat_know at 1.
        cheat_know = knew;
    }
    pop_screen();
    return shown;
}

void locate_command() {
    const int start_row = panel_row_min;
    const int start_column = panel_col_min;
    for (;;) {
        // Read at every pass, so that a resized terminal is followed.
        int width = 80, height = 24;
        terminal_dimensions(&width, &height);
        // An 80 by 24 terminal leaves a map area of 66 columns by 22 rows.
        const int panel_height = height - 2;
        const int panel_width = width - 14;
        std::string direction;
        if (panel_row_min != start_row || panel_col_min != start_column) {
            // Rows grow southwards and columns eastwards. On the starting panel the text stays
            // empty and the prompt reads "which is your sector".
            std::string north_south = panel_row_min < start_row ? " North" : panel_row_min > start_row ? " South" : "";
            std::string west_east = panel_col_min < start_column ? " West" : panel_col_min > start_column ? " East" : "";
            direction = north_south + west_east + " of";
        }
        char prompt[160];
        // Sectors are counted in half panels, with the remainder in brackets. With 22 rows a half
        // is 11, so a panel_row_min of 38 shows as 3(05).
        format_into(prompt, sizeof prompt, "Map sector [%d(%02d),%d(%02d)], which is%s your sector.  Direction?",
                    panel_row_min / (panel_height / 2), panel_row_min % (panel_height / 2),
                    panel_col_min / (panel_width / 2), panel_col_min % (panel_width / 2), direction.c_str());
        uint8_t key = 0;
        if (!prompt_for_key(prompt, &key)) break;
        const int digit = keymap_direction_digit(key);
        if (digit == 0) {
            ring_alert_bell();
            continue;
        }
        // Splits a keypad digit into a row and a column step. For 9, (9-1)/3 is 2, which gives row
        // -1, and 9%3 is 0, which gives column +1: up and right. 5 gives no movement.
        scroll_panel((digit - 1) / 3 == 0 ? 1 : (digit - 1) / 3 == 2 ? -1 : 0,
                     digit % 3 == 0 ? 1 : digit % 3 == 1 ? -1 : 0);
    }
    // The panel is put back before the redraw marks are worked off, so the map is drawn from the
    // final panel.
    keep_player_in_panel();
    player->update |= UPDATE_MONSTERS;
    player->redraw |= REDRAW_MAP;
    player->window |= WINDOW_OVERHEAD | WINDOW_DUNGEON;
    run_pending_work();
}
