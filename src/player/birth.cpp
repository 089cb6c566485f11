/*
 * Builds a new player character, either quickly from a record of the last one or through menus for
 * sex, race, class, realms and quest count followed by rolled or bought stats. The choices and
 * rolls are written straight into the global player, and the derived values are recomputed before
 * a character sheet is drawn. Later steps lean on earlier ones: the class menu reads the chosen
 * race, the realms follow from the class, and the rolls need both the current race and class. A
 * false result from a step means the birth is abandoned, and the caller wipes the player and
 * begins again. At the end the finished character is copied into the previous-character record,
 * and then the pack is filled.
 */
#include "player/birth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "data/alloc_tables.h"
#include "data/edit_file.h"
#include "data/ego_item_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "game/options_menu.h"
#include "game/player_turn.h"
#include "game/targeting.h"
#include "monster/monster_placement.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/magic_application.h"
#include "object/pack.h"
#include "player/bonuses.h"
#include "player/deferred_work.h"
#include "player/history.h"
#include "player/player_tables.h"
#include "player/side_panel.h"
#include "player/virtues.h"
#include "records/character_sheet.h"
#include "records/notes_file.h"
#include "records/player_name.h"
#include "player/quest_file.h"
#include "records/text_viewer.h"
#include "terminal/colours.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/quit.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"

// A generation of 0 marks the record as empty, and quick_start_character then declines at once.
// create_character refills it at the end of a birth, before the starting kit is handed out.
PreviousCharacterRecord previous_character{};
// The stats with race and class adjustments included. In maximize mode they differ from stat_max,
// which holds the bare base value; otherwise the two are equal after a roll. The auto-roller's
// minimums and the starting gold are judged by these values.
int16_t rolled_stats[stat_count]{};

namespace {


constexpr int birth_options_mask = OPTION_SYNC_ALL;

constexpr const char* stat_labels[stat_count] = {"STR: ", "INT: ", "WIS: ", "DEX: ", "CON: ", "CHR: "};
constexpr const char* accept_prompt = "['Q' to suicide, 'S' to start over, or ESC to continue]";


// The stat adjustments, hit die and experience factor of a race or class.
void show_choice_info(int column, const int16_t* adjust, int hit_die, int exp_factor) {
    char text[40];
    for (int i = 0; i < stat_count; ++i) {
        // The stats take rows 12 to 17, the hit die and experience rows 18 and 19, and
        // show_race_info adds row 20 below them, so the three layouts must be changed together.
        format_into(text, sizeof text, "%s%+d", stat_labels[i], adjust[i]);
        put_text(text, 12 + i, column);
    }
    // The trailing space wipes the last digit of a longer number left by the entry shown before,
    // as when a hit die of 9 follows one of 10.
    format_into(text, sizeof text, "Hit die: %d ", hit_die);
    put_text(text, 18, column);
    format_into(text, sizeof text, "Experience: %d%% ", exp_factor);
    put_text(text, 19, column);
}

const SexRecord* current_sex = nullptr;
// Holds one earlier roll. A reroll saves the character on screen here, and 'p' exchanges the two,
// so going further back than one roll is not possible.
BirthSnapshot previous_roll{};

// Total cost of a base stat, indexed by the base minus 10. A base of 15 costs 11 and one of 16
// costs 16, so that single step takes 5 points.
constexpr std::array<int, 9> point_costs = {0, 1, 2, 4, 7, 11, 16, 22, 30};

struct KitItem {
    uint8_t tval;
    uint8_t sval;
};
// The first-realm and second-realm book stand-ins of the kit table.
constexpr uint8_t kit_first_book = TV_SORCERY_BOOK;
constexpr uint8_t kit_second_book = TV_DEATH_BOOK;
// Indexed directly by class_id, so the rows must stay in the order of the class numbers.
constexpr std::array<std::array<KitItem, 3>, class_count> starting_kit = {{
    {{{TV_RING, SV_RING_COURAGE}, {TV_SWORD, SV_LONG_SWORD}, {TV_HARD_ARMOR, SV_CHAIN_MAIL}}},
    {{{kit_first_book, 0}, {TV_SWORD, SV_DAGGER}, {kit_second_book, 0}}},
    {{{kit_first_book, 0}, {TV_HAFTED, SV_MACE}, {kit_second_book, 0}}},
    {{{kit_first_book, 0}, {TV_SWORD, SV_DAGGER}, {TV_SOFT_ARMOR, SV_SOFT_LEATHER_ARMOUR}}},
    {{{TV_NATURE_BOOK, 0}, {TV_SWORD, SV_DAGGER}, {kit_second_book, 0}}},
    {{{kit_first_book, 0}, {TV_SWORD, SV_LONG_SWORD}, {TV_SCROLL, SV_SCROLL_PROTECTION_FROM_EVIL}}},
    {{{kit_first_book, 0}, {TV_SWORD, SV_SHORT_SWORD}, {kit_second_book, 0}}},
    {{{kit_first_book, 0}, {TV_SWORD, SV_LONG_SWORD}, {TV_HARD_ARMOR, SV_METAL_SCALE_MAIL}}},
    {{{kit_first_book, 0}, {TV_POTION, SV_POTION_HEALING}, {TV_SOFT_ARMOR, SV_SOFT_LEATHER_ARMOUR}}},
    {{{TV_SWORD, SV_DAGGER}, {TV_POTION, SV_POTION_CLEAR_MIND}, {TV_SOFT_ARMOR, SV_SOFT_LEATHER_ARMOUR}}},
    {{{kit_first_book, 0}, {TV_SWORD, SV_DAGGER}, {TV_RING, SV_RING_CLEAR_THOUGHT}}},
}};

int screen_rows() {
    int width = 80, height = 24;
    terminal_dimensions(&width, &height);
    return height;
}
int screen_columns() {
    int width = 80, height = 24;
    terminal_dimensions(&width, &height);
    return width;
}

void clear_row(int row) { put_line("", row, 0); }

void open_birth_options() { options_command(birth_options_mask); }

// The viewer clears the screen; the birth screens only redraw their own rows.
void show_birth_help(const char* name) {
    push_screen();
    browse_text_file(name, nullptr, 0, 0);
    pop_screen();
}

// The maxima are recomputed first, since hit points and mana are then filled up to them. It has to
// run after the stats, hit die or hit point table change and before the sheet is shown.
void run_birth_updates() {
    player->update |= UPDATE_BONUS | UPDATE_HP;
    run_pending_updates();
    player->hp = player->max_hp;
    player->mana = player->max_mana;
}

// Entries 0 to 25 get 'a' to 'z' and later ones capitals, so entry 27 is 'B'. menu_index_of_letter
// is the inverse and must change with it.
char menu_letter(int index) { return static_cast<char>(index < 26 ? 'a' + index : 'A' + index - 26); }
// Gives -1 for a key that is no letter. The result may still lie past the end of the menu, so the
// caller checks it against the entry count.
int menu_index_of_letter(uint8_t key) {
    if (key >= 'a' && key <= 'z') return key - 'a';
    if (key >= 'A' && key <= 'Z') return key - 'A' + 26;
    return -1;
}

// Needs current_race and current_class, so set_current_race_and_class must have run for the
// character being made.
int stat_adjust_total(int stat) { return current_race->stat_adjust[stat] + current_class->stat_adjust[stat]; }

// The position in this array is stored as player->sex, so the order has to match the sex
// constants.
const char* sex_names[sex_count] = {"Female", "Male"};

// The reverse of save_birth_snapshot; a field added to one belongs in the other. Current stats are
// set equal to the maximum ones, and derived values are not touched, so callers follow with
// run_birth_updates.
void copy_snapshot_into_player(const BirthSnapshot& from) {
    player->age = from.age;
    player->weight = from.weight;
    player->height = from.height;
    player->social_class = from.social_class;
    player->gold = from.gold;
    for (int i = 0; i < stat_count; ++i) player->stat_max[i] = player->stat_cur[i] = from.stats[i];
    std::memcpy(player->history, from.history, sizeof player->history);
    player->patron = from.patron;
    std::memcpy(player->hp_table, from.hp_table, sizeof player->hp_table);
}

void roll_the_rest() {
    roll_hit_points();
    roll_age_height_weight();
    generate_history();
}

// Asks until the answer lies between 0 and one less than extra_quest_limit, which agrees with the
// "<" in the prompt.
int read_quest_count() {
    put_text("You can enter the number of quests you'd like to perform in addition", 15, 5);
    put_text("to the two obligatory ones ( Oberon and the Serpent of Chaos )", 16, 5);
    put_text("In case you do not want any additional quests, just enter 0", 17, 5);
    put_text("If you want a random number of random quests, just enter *", 18, 5);
    for (;;) {
        char prompt[80];
        format_into(prompt, sizeof prompt, "Number of additional quests? (<%u) ", static_cast<unsigned>(extra_quest_limit));
        put_line(prompt, 20, 2);
        char answer[8] = "20";
        place_cursor(20, 37);
        // A cancelled line becomes the empty string, which atoi reads as 0: no additional quests.
        // It does not abandon the birth.
        if (!edit_input_line(answer, 2, CtrlXInLine::quits)) answer[0] = '\0';
        int count = answer[0] == '*' ? rng_below(extra_quest_limit) : std::atoi(answer);
        // A negative count would take no quests and is asked again, as a too large one.
        if (count >= 0 && count < extra_quest_limit) return count;
    }
}

// Gives the quest its race and count; false when no race could be found.
// Its foe is drawn through the random-quest race filter, which the draw
// itself keeps to races that are no other quest's foe.
bool pick_quest_monster(QuestRecord& quest, int extra) {
    // Each quest draws afresh: the foes of the quests before it are questors now.
    prepare_monster_selection(race_fits_random_quest, nullptr);
    // Draws up to 100 candidates above the quest's level and keeps the highest-level one that
    // fits. The loop ends early once a drawn race is clearly above the quest level.
    int level = quest.level;
    for (int tries = 0; tries < 100; ++tries) {
        // More extra quests widen the range of levels. At quest level 30 with 20 extra quests the
        // spread is 30 * 20 / 200 + 1 = 4, so the race is drawn for a level from 38 to 44.
        int spread = level * extra / 200 + 1;
        const int first = rng_below(spread);  // the two draws in their written order
        int race_index = pick_monster_race(level + 8 + first + rng_below(spread));
        if (race_index <= 0) continue;
        const MonsterRace& race = monster_races.records[race_index];
        // Races that come in groups or cannot move are passed over; the try still counts towards
        // the 100.
        if (race.flags[0] & (MONSTER1_FRIENDS | MONSTER1_NEVER_MOVE)) continue;
        // A race of 0 means nothing has been found yet, so the first fitting candidate is taken
        // whatever its level. After that a candidate must be of a strictly higher level to replace
        // it.
        if (quest.race == 0 || race.level > monster_races.records[quest.race].level)
            quest.race = static_cast<int16_t>(race_index);
        // At quest level 30 the search stops with the first accepted race above level 32. Weaker
        // finds let it go on looking for something harder.
        if (race.level > level + level / 20 + 1) break;
    }
    if (quest.race <= 0) return false;
    MonsterRace& race = monster_races.records[quest.race];
    // A unique is marked as a questor, which keeps it from being drawn for another quest, and one
    // kill is enough.
    if (race.flags[0] & MONSTER1_UNIQUE) {
        race.flags[0] |= MONSTER1_QUESTOR;
        quest.maximum_count = 1;
    } else if (race.flags[2] & MONSTER3_SEMI_UNIQUE) {
        race.flags[0] |= MONSTER1_QUESTOR;
        // Between 1 and max_alive, so the quest cannot ask for more of them than may exist at a
        // time.
        quest.maximum_count = static_cast<int16_t>(1 + rng_below(race.max_alive));
    } else {
        // A race of rarity 0 is never generated; it counts as rarity 1 here.
        int rarity = std::max<int>(race.rarity, 1);
        // Rarer races need fewer kills. At level 30 with rarity 2 the draw is 0 to 14, halved to 0
        // to 7, giving 5 to 12 monsters. An ordinary race gets no questor mark.
        quest.maximum_count = static_cast<int16_t>(rng_below(level / 3 + 5) / rarity + 5);
    }
    return true;
}

// A birth started over leaves the random quests of the abandoned one behind:
// their races would stay questors, never again drawn as ordinary monsters.
void release_random_quest_races() {
    // A fixed quest may have the same race as its foe, and that race must keep its questor mark
    // when the random quest lets go of it.
    auto held_by_fixed_quest = [](int race) {
        for (const QuestRecord& quest : quest_records)
            if (quest.type != quest_type_random && quest.race == race) return true;
        return false;
    };
    for (QuestRecord& quest : quest_records) {
        if (quest.type != quest_type_random || quest.race <= 0) continue;
        // The race number is checked against the loaded table before it is used as an index.
        if (static_cast<size_t>(quest.race) < monster_races.count && !held_by_fixed_quest(quest.race))
            monster_races.records[quest.race].flags[0] &= ~MONSTER1_QUESTOR;
        // The zero matters to pick_quest_monster, which takes it to mean that no candidate has
        // been found.
        quest.race = 0;
        quest.status = 0;
    }
}

void take_quests(int extra) {
    // This needs the race numbers of the abandoned birth, so it runs before the quest file is read
    // again and could replace them.
    release_random_quest_races();
    read_quest_file(40);
    // Random quests start at index 40. With 3 extra quests the loop fills 42, 41 and 40; with none
    // it does not run and just the fixed quests are taken.
    for (int i = 39 + extra; i >= 40; --i) {
        QuestRecord* quest = quest_by_index(i);
        if (quest == nullptr) continue;
        // A quest that finds no foe stays free: taken, it could never be done.
        quest->status = 1;
        if (!pick_quest_monster(*quest, extra)) quest->status = 0;
    }
    // Drops the random-quest filter that the picks installed, which would otherwise go on limiting
    // later monster draws.
    prepare_monster_selection(nullptr, nullptr);
    take_fixed_quests();
}

// One stat row of the auto-roller's minimum table.
void show_auto_roller_limits(const int16_t* minimum) {
    // These parts stay the same during a series and are drawn once. show_auto_roller_round then
    // rewrites the frequency, roll and round fields between them.
    put_text(" Limit", 2, 47);
    put_text("  Freq", 2, 55);
    put_text("  Roll", 2, 66);
    for (int j = 0; j < stat_count; ++j) {
        char value[16];
        put_text(stat_labels[j], 3 + j, 42);
        format_stat_text(minimum[j], value, sizeof value);
        put_text_colour(colour_light_blue, value, 3 + j, 47);
    }
    put_text("Round:", 10, 55);
    put_text("(Hit ESC to stop)", 12, 55);
}

// The rates are of this series alone: its successes over its own rolls.
void show_auto_roller_round(long total_rolls, long series_rolls, const long* successes) {
    for (int j = 0; j < stat_count; ++j) {
        char value[16];
        format_stat_text(rolled_stats[j], value, sizeof value);
        put_text_colour(colour_light_green, value, 3 + j, 66);
        // A stat without a success shows a word instead of a rate. It fails in this series so far,
        // which points to the minimum that is holding the roller up.
        if (successes[j] == 0) {
            put_text_colour(colour_red, "(NONE)", 3 + j, 55);
        } else {
            // The rate is in tenths of a percent: 3 successes in 40 rolls give 75, shown as 7.5%
            // in yellow. From 100, which is 10.0%, it turns green. The caller has counted the
            // present roll, so the divisor is at least 1.
            long rate = successes[j] * 1000 / series_rolls;
            char text[16];
            format_into(text, sizeof text, "%3d.%d%%", static_cast<int>(rate / 10), static_cast<int>(rate % 10));
            put_text_colour(rate >= 100 ? colour_light_green : colour_yellow, text, 3 + j, 55);
        }
    }
    char count[16];
    format_into(count, sizeof count, "%10ld", total_rolls);
    put_text(count, 10, 62);
    terminal_refresh();
}

void ask_auto_roller_minimums(int16_t* minimum) {
    clear_rows_from(10);
    put_text("The auto-roller will automatically ignore characters which do", 10, 5);
    put_text("not meet the minimum values for any stats specified below.", 11, 5);
    put_text("Note that stats are not independant, so it is not possible to", 12, 5);
    put_text("get perfect (or even high) values for all your stats.", 13, 5);
    put_text("Enter minimum value for: ", 15, 2);
    for (int j = 0; j < stat_count; ++j) {
        // The dice give a base of at most 17, and the fixed flag makes each bonus step take its
        // largest gain instead of a random one. The result is the highest value a roll could
        // reach, so an impossible minimum is not accepted.
        int top = adjust_stat_at_birth(17, stat_adjust_total(j), true);
        char most[24];
        // Values above 18 are stored as 18 plus the part after the slash, so a top of 38 is shown
        // as 18/20.
        if (top < 19) format_into(most, sizeof most, "(Max of %2d):", top);
        else format_into(most, sizeof most, "(Max of 18/%02d):", top - 18);
        char line[40];
        format_into(line, sizeof line, "%-5s%-20s", stat_labels[j], most);
        put_text(line, 16 + j, 5);
        for (;;) {
            char answer[9] = "";
            place_cursor(16 + j, 30);
            edit_input_line(answer, 8, CtrlXInLine::quits);
            // An empty answer counts as 0, which any roll meets, so the stat is left unrestricted.
            // A value above the top is asked for again.
            int value = parse_stat_minimum(answer);
            if (value <= top) {
                minimum[j] = static_cast<int16_t>(value);
                break;
            }
        }
    }
}

// One series of the auto-roller: rolls until every minimum is met, the
// roll limit is passed or a key stops it.
void auto_roll_series(const int16_t* minimum, long& rolls) {
    terminal_blank_all();
    show_auto_roller_limits(minimum);
    // rolls runs on through the rerolls of one birth, while the rates and the 100-roll display
    // window concern this series, so its starting point is remembered.
    long first_roll = rolls;
    long successes[stat_count] = {};
    for (;;) {
        roll_stats();
        ++rolls;
        // The limit covers the whole birth, not one series. Once it is passed, each further series
        // stops after a single roll, and that roll is kept even if it misses the minimums.
        if (rolls > auto_roll_limit) break;
        bool all_met = true;
        // The loop does not stop at the first stat that fails, because the success count of each
        // stat has to cover the same rolls for the rates to be comparable.
        for (int j = 0; j < stat_count; ++j) {
            if (rolled_stats[j] >= minimum[j]) ++successes[j];
            else all_met = false;
        }
        if (all_met) break;
        // The first 100 rolls of a series are shown one by one, later ones at each 25th. Drawing
        // and pausing more often would slow down a long search.
        bool every_25th = rolls % 25 == 0;
        if (every_25th || rolls - first_roll <= 100) {
            show_auto_roller_round(rolls, rolls - first_roll, successes);
            if (every_25th) terminal_control(terminal_control_delay, 100);
            // Set again before each poll so that the read does not hold up the rolling; a result
            // of 0 means no key came. Any key stops the series, not just ESC, and the roll just
            // made is the one offered.
            no_wait_read = true;
            if (read_key() != 0) break;
        }
    }
}

}  // namespace

// A base outside 10 to 18 gives -1, which also keeps the table index in range.
int point_cost(int base) {
    if (base < 10 || base > 18) return -1;
    return point_costs[static_cast<size_t>(base - 10)];
}

// Turns the written form into the stored scale: "18/50" becomes 18 + 50 = 68 and "15" stays 15.
// atoi stops at the slash, so the first call sees just the 18. Negative results are raised to 0.
int parse_stat_minimum(const char* text) {
    int value = std::atoi(text);
    if (const char* slash = std::strchr(text, '/')) value += std::atoi(slash + 1);
    return std::max(value, 0);
}

void save_birth_snapshot(BirthSnapshot& destination) {
    destination.age = player->age;
    destination.weight = player->weight;
    destination.height = player->height;
    destination.social_class = player->social_class;
    destination.gold = player->gold;
    for (int i = 0; i < stat_count; ++i) destination.stats[i] = player->stat_max[i];
    std::memcpy(destination.history, player->history, sizeof destination.history);
    destination.patron = player->patron;
    std::memcpy(destination.hp_table, player->hp_table, sizeof destination.hp_table);
}

// The character on screen is saved before it is overwritten, so pressing 'p' twice returns to
// where one started. Gold is part of the snapshot and is not worked out again.
void swap_birth_snapshot() {
    BirthSnapshot current{};
    save_birth_snapshot(current);
    copy_snapshot_into_player(previous_roll);
    previous_roll = current;
}

// Shows the entries from row 12 down and returns the index chosen, or birth_menu_escape. Greyed
// entries can still be chosen by hand; only the random pick avoids them. The info routine, if
// given, is called at each redraw with the name of the current entry.
uint8_t run_birth_menu(const BirthMenuEntry* entries, int count, int column, int width, const char* help_file,
                       BirthInfoRoutine info) {
    if (count <= 0) return birth_menu_escape;
    int rows = screen_rows();
    for (int row = 12; row < rows; ++row) terminal_blank_run(column, row, std::max(screen_columns() - width, 0));
    // A 24-row terminal shows 12 entries at a time. At least one is kept even on a very short
    // screen, so that the scrolling arithmetic still works.
    int visible = std::max(rows - 12, 1);
    int current = 0;
    int first = 0;
    bool chosen = false;
    auto keep_in_view = [&] {
        // The window is first held inside the list, then shifted just far enough to contain the
        // current entry. With 30 entries and 12 visible, first lies between 0 and 18.
        first = std::clamp(first, 0, std::max(count - visible, 0));
        if (current < first) first = current;
        if (current >= first + visible) first = current - visible + 1;
    };
    for (;;) {
        for (int i = 0; i < visible && first + i < count; ++i) {
            const BirthMenuEntry& entry = entries[first + i];
            uint8_t colour = first + i == current ? (entry.greyed ? colour_umber : colour_light_blue)
                                                  : (entry.greyed ? colour_slate : colour_white);
            char text[64];
            format_into(text, sizeof text, "%c) %s", menu_letter(first + i), entry.name);
            // The full width is blanked first, since after scrolling the row may hold a longer
            // name.
            terminal_blank_run(column, 12 + i, width);
            put_text_colour(colour, text, 12 + i, column);
        }
        if (info != nullptr) info(entries[current].name);
        place_cursor(12 + current - first, column);
        // A choice by letter or by '*' passes through one more redraw before it returns, so the
        // screen and the info panel show the entry that was taken. A menu of one entry returns
        // without waiting for a key.
        if (chosen || count == 1) return static_cast<uint8_t>(current);

        uint8_t key = read_menu_key();
        if (key == '\r' || key == '\n') return static_cast<uint8_t>(current);
        if (key == key_ctrl_x) quit_with_message(nullptr);
        if (key == key_escape) return birth_menu_escape;
        if (key == '*') {
            int open = 0;
            for (int i = 0; i < count; ++i) open += entries[i].greyed ? 0 : 1;
            // The draw runs over the entries that are not greyed, or over the whole list when they
            // all are.
            int pick = rng_below(open == 0 ? count : open);
            for (int i = 0; i < count; ++i) {
                if (open != 0 && entries[i].greyed) continue;
                // Counts down through the eligible entries. With entries 1 and 3 greyed, a pick of
                // 1 passes entry 0, skips entry 1 and settles on entry 2.
                if (pick-- == 0) {
                    current = i;
                    break;
                }
            }
            // Aims to put the picked entry in the middle of the window; keep_in_view then corrects
            // a value that falls off either end of the list.
            first = current - visible / 2;
            keep_in_view();
            chosen = true;
        } else if (key == '=') {
            open_birth_options();
        } else if (key == '?') {
            char anchor[128];
            // The entry's name is the anchor within the help file, so renaming a race or class
            // also calls for a change in the help text.
            format_into(anchor, sizeof anchor, "%s#%s", help_file, entries[current].name);
            show_birth_help(anchor);
        } else if (int index = menu_index_of_letter(key); index >= 0 && index < count) {
            // A letter the screen shows beside an entry chooses it, also
            // where the rogue-like keys make that letter a direction.
            current = index;
            keep_in_view();
            chosen = true;
        } else if (int direction = keymap_direction_digit(key); direction == 8 || direction == 2) {
            if (direction == 8 && current > 0) {
                --current;
                // Scrolling starts three rows before the edge, so that the entries ahead stay
                // visible. With 12 rows showing from entry 0, moving down to entry 8 already
                // shifts the window by one.
                if (current - first <= 3 && first > 0) --first;
            } else if (direction == 2 && current < count - 1) {
                ++current;
                if (first + visible - 1 - current <= 3 && first + visible < count) ++first;
            }
            keep_in_view();
        }
    }
}

void show_race_info(const char* name) {
    for (int r = 0; r < race_count; ++r) {
        const RaceRecord& record = race_record(r);
        // The menu hands its info routine a name and no index, so the record is found by comparing
        // names. Two races of the same name would both show the first one's figures.
        if (std::strcmp(record.name, name) != 0) continue;
        show_choice_info(29, record.stat_adjust, record.hit_die, record.exp_factor);
        char text[40];
        // The record counts in tens of feet: a value of 3 is shown as 30 ft.
        format_into(text, sizeof text, "Infravision: %d ft ", 10 * record.infravision);
        put_text(text, 20, 29);
        return;
    }
}

void show_class_info(const char* name) {
    for (int c = 0; c < class_count; ++c) {
        const ClassRecord& record = class_record(c);
        if (std::strcmp(record.name, name) == 0)
            show_choice_info(50, record.stat_adjust, record.hit_die, record.exp_factor);
    }
}

bool choose_sex() {
    put_text("Your 'sex' does not have any significant gameplay effects.", 9, 2);
    BirthMenuEntry entries[sex_count];
    for (int s = 0; s < sex_count; ++s) entries[s] = {false, sex_names[s]};
    uint8_t choice = run_birth_menu(entries, sex_count, 2, 15, "birth.txt", nullptr);
    if (choice == birth_menu_escape) {
        player->sex = 0;
        return false;
    }
    player->sex = choice;
    current_sex = &sex_record(choice);
    return true;
}

bool choose_race() {
    put_text("Your 'race' determines various intrinsic factors and bonuses.", 9, 2);
    BirthMenuEntry entries[race_count];
    for (int r = 0; r < race_count; ++r) entries[r] = {false, race_record(r).name};
    uint8_t choice = run_birth_menu(entries, race_count, 14, 15, "charattr.txt", show_race_info);
    if (choice == birth_menu_escape) {
        player->race_id = 0;
        return false;
    }
    player->race_id = choice;
    // Assigned for either outcome, so choosing a beastman, starting over and then taking another
    // race clears the flag again.
    mutation_on_first_turn = choice == RACE_BEASTMAN;
    // The class has not been chosen yet, so whatever player holds goes in, and choose_class calls
    // this again. It cannot wait until then, because the class menu reads class_mask from
    // current_race.
    set_current_race_and_class(choice, player->class_id);
    put_text("Race   :", 4, 1);
    put_text_colour(colour_light_blue, current_race->name, 4, 10);
    return true;
}

bool choose_class() {
    put_text("Your 'class' determines various intrinsic abilities and bonuses.", 9, 2);
    put_text("Any grayed-out entries should only be used by advanced players.", 10, 2);
    BirthMenuEntry entries[class_count];
    uint16_t mask = current_race->class_mask;
    // Bit c of the race's mask stands for class c, and a clear bit greys the entry. A mask of
    // binary 101 leaves classes 0 and 2 bright and greys class 1.
    for (int c = 0; c < class_count; ++c) entries[c] = {(mask & (1u << c)) == 0, class_record(c).name};
    uint8_t choice = run_birth_menu(entries, class_count, 29, 20, "charattr.txt", show_class_info);
    if (choice == birth_menu_escape) {
        player->class_id = 0;
        return false;
    }
    player->class_id = choice;
    set_current_race_and_class(player->race_id, choice);
    put_text("Class  :", 5, 1);
    put_text_colour(colour_light_blue, current_class->name, 5, 10);
    return true;
}

// Returns a realm number, 0 when there is none to learn, or realm_escape. The question is put only
// when the mask has more than one realm.
int choose_realm_from_mask(uint8_t mask) {
    int bits = 0;
    int only = 0;
    for (int realm = 1; realm <= realm_count; ++realm)
        if (mask & realm_bit(realm)) {
            ++bits;
            only = realm;
        }
    if (bits <= 1) return only;

    static constexpr int listing_order[realm_count] = {REALM_LIFE,   REALM_SORCERY, REALM_ARCANE, REALM_TRUMP,
                                                       REALM_NATURE, REALM_CHAOS,   REALM_DEATH};
    int listed[realm_count];
    int count = 0;
    put_text("The realm of magic will determine which spells you can learn.", 9, 2);
    // The letters follow this listing order and not the realm numbers, so listed maps a letter
    // back to its realm. A new realm has to be added to the order as well.
    for (int realm : listing_order) {
        // During the second choice realm1 is already set, so the first realm is not offered again.
        if (!(mask & realm_bit(realm)) || realm == player->realm1) continue;
        char text[32];
        format_into(text, sizeof text, "%c%c %s", 'a' + count, ')', realm_name(realm));
        // Five realms to a row, 15 columns apart: the seventh, with count at 6, lands on row 22,
        // column 17.
        put_text(text, 21 + count / 5, 2 + (count % 5) * 15);
        listed[count++] = realm;
    }
    // Only the first realm itself was left to choose: nothing more to learn.
    if (count == 0) return 0;

    // 0 can mean "not chosen yet" because realm numbers start at 1. Help, options and wrong keys
    // leave it at 0, and the prompt is drawn again.
    int chosen = 0;
    while (chosen == 0) {
        char prompt[80];
        format_into(prompt, sizeof prompt, "Choose a realm (%c-%c), * for random, or = for options: ", 'a',
                    'a' + count - 1);
        put_line(prompt, 20, 2);
        uint8_t key = read_menu_key();
        if (key == key_ctrl_x) quit_with_message(nullptr);
        if (key == key_escape) return realm_escape;
        if (key == '*') chosen = listed[rng_below(count)];
        else if (key >= 'a' && key < 'a' + count) chosen = listed[key - 'a'];
        else if (key == '?') show_birth_help("magic.txt#MagicRealms");
        else if (key == '=') open_birth_options();
        else ring_alert_bell();
    }
    clear_rows_from(9);
    return chosen;
}

bool choose_realms() {
    RealmChoice choice = realm_choice(player->class_id);
    int first = choose_realm_from_mask(choice.first);
    if (first == realm_escape) return false;
    // Stored before the second question, which reads it to leave this realm off the list.
    player->realm1 = static_cast<uint8_t>(first);
    // A class without a first realm is not asked for a second one, and that is still a success.
    if (first >= 1 && first <= realm_count) {
        put_text("Magic  :", 6, 1);
        put_text_colour(colour_light_blue, realm_name(first), 6, 10);
        int second = choose_realm_from_mask(choice.second);
        if (second == realm_escape) return false;
        player->realm2 = static_cast<uint8_t>(second);
        if (second >= 1 && second <= realm_count) put_text_colour(colour_light_blue, realm_name(second), 7, 10);
    }
    return true;
}

// The order is fixed by what each step reads: the class menu needs the race, the realm choice
// needs the class. Quests are taken last, so an escape in one of the menus returns before they are
// touched.
bool choose_character_and_quests() {
    terminal_blank_all();
    put_text_colour(colour_white, "Please select your character from the menu below.", 1, 2);
    put_text_colour(colour_white, "Use the movement keys to scroll the menu,", 3, 25);
    put_text_colour(colour_white, "Enter to select the current menu item, '*' for", 4, 25);
    put_text_colour(colour_white, "a random menu item, 'ESC' to restart the", 5, 25);
    put_text_colour(colour_white, "character selection, '=' for the birth options,", 6, 25);
    put_text_colour(colour_white, "'?' for help, or 'Ctrl-X' to quit.", 7, 25);

    auto clear_hints = [] {
        for (int row = 9; row <= 11; ++row) clear_row(row);
    };
    if (!choose_sex()) return false;
    clear_hints();
    if (!choose_race()) return false;
    clear_hints();
    if (!choose_class()) return false;
    clear_hints();
    clear_rows_from(15);
    if (!choose_realms()) return false;
    clear_rows_from(10);

    int extra = read_quest_count();
    clear_rows_from(20);
    take_quests(extra);
    terminal_blank_all();
    return true;
}

void roll_stats() {
    int dice[18];
    for (;;) {
        int sum = 0;
        // Each stat gets one die of 3, one of 4 and one of 5 sides, as i % 3 runs through 0, 1, 2.
        // With the fixed 5 added below, a base runs from 8 to 17.
        for (int i = 0; i < 18; ++i) sum += dice[i] = 1 + rng_below(3 + i % 3);
        // Sets of dice outside this band are thrown away whole, which keeps characters comparable:
        // the six bases together come to between 73 and 86.
        if (sum >= 43 && sum <= 56) break;
    }
    bool maximize = option_on(opt::maximize_mode);
    for (int j = 0; j < stat_count; ++j) {
        int base = 5 + dice[3 * j] + dice[3 * j + 1] + dice[3 * j + 2];
        int adjust = stat_adjust_total(j);
        // In maximize mode the adjustments stay out of the stored stats and go into rolled_stats
        // alone. Otherwise they are worked into the stored stats for good, with random steps above
        // 17.
        if (maximize) {
            player->stat_max[j] = player->stat_cur[j] = static_cast<int16_t>(base);
            rolled_stats[j] = step_stat_value(static_cast<int16_t>(base), adjust);
        } else {
            int value = adjust_stat_at_birth(base, adjust, false);
            player->stat_max[j] = player->stat_cur[j] = rolled_stats[j] = static_cast<int16_t>(value);
        }
    }
}

int adjust_stat_at_birth(int value, int amount, bool fixed) {
    // A step down takes 10 off values above 27, drops 19 to 27 to 18 and takes 1 off below that,
    // never going under 3. Three steps from 30 give 20, 18 and 17.
    for (; amount < 0; ++amount) {
        if (value > 27) value -= 10;
        else if (value > 18) value = 18;
        else if (value > 3) value -= 1;
    }
    bool maximize = option_on(opt::maximize_mode);
    // Up to 17 a step adds 1. Above that, maximize mode adds a flat 10, so two steps from 17 give
    // 18 and 28. Without it the steps shrink as the value climbs, and nothing is added from 118
    // on, which is 18/100. With fixed set each step takes the top of its random range.
    for (; amount > 0; --amount) {
        if (value <= 17) value += 1;
        else if (maximize) value += 10;
        else if (value <= 87) value += fixed ? 20 : 5 + rng_below(16);
        else if (value <= 107) value += fixed ? 8 : 2 + rng_below(7);
        else if (value <= 117) value += 1;
    }
    return value;
}

// Puts the character at level 1 as well as rolling the table, so it is meant for births. It needs
// the current race and class set.
void roll_hit_points() {
    player->level = 1;
    player->max_level = 1;
    player->exp_factor = static_cast<uint16_t>(current_race->exp_factor + current_class->exp_factor);
    player->quest_index = 0;
    int race_die = current_race->hit_die;
    int class_die = current_class->hit_die;
    // The sum is stored because roll_hit_point_table takes the first entry and the accepted band
    // from it, while the later dice come from the current race and class.
    player->hit_die = static_cast<uint8_t>(race_die + class_die);
    player->max_hp = player->hit_die;
    roll_hit_point_table();
}

void roll_hit_point_table() {
    int die = player->hit_die;
    int race_die = current_race->hit_die;
    int class_die = current_class->hit_die;
    player->hp_table[0] = static_cast<int16_t>(die);
    // The band for the last entry of the table. A die of 19 gives 150 * 18 / 8 + 50 = 387 as the
    // lower end and 250 * 18 / 8 + 50 = 612 as the upper, both with fractions dropped.
    int low = 150 * (die - 1) / 8 + 50;
    int high = 250 * (die - 1) / 8 + 50;
    // A race changed since birth may roll dice that can hardly reach the band
    // the stored die sets; past the limit the last table is kept.
    for (int roll = 0; roll < hit_point_roll_limit; ++roll) {
        for (int k = 1; k < max_player_level; ++k) {
            // The race's die, then the class's: one expression would draw them
            // in whatever order the compiler chose.
            const int race_roll = 1 + rng_below(race_die);
            const int class_roll = class_die > 0 ? 1 + rng_below(class_die) : 0;
            // Entries are running totals: index 0 belongs to level 1, and each later one adds that
            // level's dice. The last entry therefore decides whether the whole table is accepted.
            player->hp_table[k] = static_cast<int16_t>(player->hp_table[k - 1] + race_roll + class_roll);
        }
        int last = player->hp_table[max_player_level - 1];
        if (last >= low && last <= high) return;
    }
}

void roll_age_height_weight() {
    const RaceRecord& race = *current_race;
    player->age = static_cast<int16_t>(race.base_age + 1 + rng_below(race.age_range));
    bool male = player->sex == SEX_MALE;
    int height_mean = male ? race.male_height : race.female_height;
    int height_sd = male ? race.male_height_sd : race.female_height_sd;
    int weight_mean = male ? race.male_weight : race.female_weight;
    int weight_sd = male ? race.male_weight_sd : race.female_weight_sd;
    player->height = rng_normal_deviate(height_mean, height_sd);
    // The height actually rolled, as a percentage of the race's mean; a mean of 0 counts as 100 to
    // avoid dividing by it.
    int ratio = height_mean > 0 ? player->height * 100 / height_mean : 100;
    // Weight follows height. A height of 77 against a mean of 70 gives a ratio of 110, so a mean
    // weight of 200 becomes 220, and a deviation of 30 becomes 110 * 30 / 300 = 11.
    player->weight = rng_normal_deviate(weight_mean * ratio / 100, ratio * weight_sd / 300);
}

void roll_starting_gold() {
    // Reads the social class and rolled_stats, so both must belong to this character before it is
    // called.
    int gold = rng_below(101) + 6 * player->social_class + 300;
    if (player->sex == SEX_FEMALE) gold += 50;
    for (int16_t value : rolled_stats) {
        // Good stats cost gold: 300 from 18/50 up, 200 from 18/20, 150 above plain 18. At 18 or
        // less the cost is 10 * value - 80, so 17 costs 90, 8 costs nothing and 6 brings in 20.
        // The result is not allowed below 100.
        if (value > 67) gold -= 300;
        else if (value > 37) gold -= 200;
        else if (value > 18) gold -= 150;
        else gold -= 10 * value - 80;
    }
    player->gold = std::max(gold, 100);
}

bool point_based_stats() {
    int base[stat_count];
    std::fill(std::begin(base), std::end(base), 10);
    int cursor = 0;
    // Background and hit points are rolled once here and stay the same while the stats are moved
    // about; only the stats and the gold change with the keys.
    roll_the_rest();
    player->patron = static_cast<int16_t>(rng_below(patron_count));
    std::fill(std::begin(player->mutations), std::end(player->mutations), 0u);
    bool maximize = option_on(opt::maximize_mode);
    for (;;) {
        int total = 0;
        for (;;) {
            total = 0;
            for (int j = 0; j < stat_count; ++j) {
                // Costs are counted on the base, whatever the race and class add. In maximize mode
                // the base itself is stored, as in roll_stats; otherwise the adjusted value is.
                int value = maximize ? base[j] : step_stat_value(static_cast<int16_t>(base[j]), stat_adjust_total(j));
                player->stat_max[j] = player->stat_cur[j] = static_cast<int16_t>(value);
                total += point_cost(base[j]);
            }
            if (total <= point_budget) break;
            ring_alert_bell();
            // Lowering the stat under the cursor always ends this: at 10 it costs nothing.
            --base[cursor];
        }
        // Each unspent point is worth 100 gold on top of 100. Three left over give 400, and beyond
        // five the cap of 600 holds.
        player->gold = std::min(100 + 100 * (point_budget - total), 600);
        run_birth_updates();
        show_character_sheet(0);
        put_text("Cost", 1, 74);
        for (int j = 0; j < stat_count; ++j) {
            char cost[8];
            format_into(cost, sizeof cost, "%4d", point_cost(base[j]));
            put_text(cost, 2 + j, 74);
        }
        char heading[96];
        format_into(heading, sizeof heading,
                    "Total Cost %2d/48.  Use 2/8 to move, 4/6 to modify, ESC to accept.", total);
        put_line(heading, 0, 0);
        place_cursor(2 + cursor, 78);

        uint8_t key = read_key();
        if (key == 'Q' || key == 'q') quit_with_message(nullptr);
        if (key == 'S' || key == 's') return false;
        if (key == key_escape) return true;
        // Adding stat_count before taking the remainder lets the cursor wrap from the first stat
        // to the last without going negative.
        if (key == '8') cursor = (cursor + stat_count - 1) % stat_count;
        else if (key == '2') cursor = (cursor + 1) % stat_count;
        else if (key == '4' && base[cursor] > 10) --base[cursor];
        else if (key == '6' && base[cursor] <= 17) ++base[cursor];
    }
}

bool roll_character() {
    bool auto_roll = option_on(opt::autoroller);
    int16_t minimum[stat_count] = {};
    if (auto_roll) ask_auto_roller_minimums(minimum);
    // Declared outside the loop so that the roll limit applies to the whole birth and not to each
    // reroll.
    long rolls = 0;
    bool have_previous = false;
    int sheet_mode = 0;
    for (;;) {
        if (auto_roll) auto_roll_series(minimum, rolls);
        else roll_stats();
        // Keys typed while the stats were being rolled should not answer the prompt below, where a
        // stray one could accept or discard the character.
        request_input_flush();
        roll_the_rest();
        // Comes after the stats and the background, since it is worked out from both.
        roll_starting_gold();
        player->patron = static_cast<int16_t>(rng_below(patron_count));
        std::fill(std::begin(player->mutations), std::end(player->mutations), 0u);

        bool reroll = false;
        // Stays on the same character until a reroll is asked for. The other keys just lead to
        // another round, which recomputes the derived values and redraws the sheet; after a swap
        // with the previous roll that is what brings hit points and mana up to date.
        while (!reroll) {
            run_birth_updates();
            show_character_sheet(sheet_mode);
            char keys[128];
            format_into(keys, sizeof keys, "['r' to reroll%s, 'h' for history, 'S' to restart or ESC to accept]",
                        have_previous ? ", 'p' for prev" : "");
            put_line(keys, 23, have_previous ? 0 : 2);
            uint8_t key = read_menu_key();
            if (key == key_ctrl_x || key == 'Q') quit_with_message(nullptr);
            if (key == key_escape) {
                clear_row(23);
                return true;
            }
            if (key == 'S') return false;
            if (key == ' ' || key == 'r') {
                // Saved before the outer loop overwrites the player. From then on 'p' is offered.
                save_birth_snapshot(previous_roll);
                have_previous = true;
                reroll = true;
            } else if (key == 'p' && have_previous) {
                swap_birth_snapshot();
            } else if (key == 'h') {
                sheet_mode = (sheet_mode + 1) % 3;
            } else if (key == '?') {
                show_birth_help("birth.txt#CharDisplay");
            } else if (key == '=') {
                open_birth_options();
            } else {
                ring_alert_bell();
            }
        }
    }
}

void give_starting_kit() {
    // Makes one stack, lets adjust change it, and puts it in the pack fully identified. The
    // adjustment comes before add_to_pack, so the stack goes in with its final fuel, charges or
    // ego flags.
    auto give = [](int tval, int sval, int number, bool store_bought, auto&& adjust) {
        int kind = find_kind(tval, sval);
        // A kind that the item table does not have is passed over, and the character starts
        // without it.
        if (kind == 0) return;
        Item item{};
        init_item_from_kind(item, kind);
        item.number = static_cast<uint8_t>(number);
        if (store_bought) item.ident |= IDENT_STORE_BOUGHT;
        adjust(item);
        mark_kind_aware(item);
        mark_item_known(item);
        add_to_pack(item);
    };
    auto as_made = [](Item&) {};
    int race = player->race_id;
    int class_id = player->class_id;

    // The range test depends on the race constants from golem to spectre standing next to each
    // other; a race inserted between them would be treated as undead here.
    bool undead_or_construct = (race >= RACE_GOLEM && race <= RACE_SPECTRE) || race == RACE_GHOUL;
    if (undead_or_construct) give(TV_SCROLL, SV_SCROLL_SATISFY_HUNGER, 2 + rng_below(4), true, as_made);
    else give(TV_FOOD, SV_FOOD_RATION, 3 + rng_below(5), false, as_made);

    if (race == RACE_VAMPIRE) {
        give(TV_SCROLL, SV_SCROLL_DARKNESS, 2 + rng_below(4), true, as_made);
    } else {
        give(TV_LITE, SV_TORCH, 3 + rng_below(5), false, [](Item& item) {
            // One draw for the whole stack: between 1500 and 3500 in steps of 500, the same for
            // each torch in it.
            item.timeout = static_cast<int16_t>(500 * (3 + rng_below(5)));
        });
    }

    if (class_id == CLASS_RANGER) {
        give(TV_ARROW, SV_ARROW, 15 + rng_below(6), true, as_made);
        give(TV_BOW, SV_HUNTING_BOW, 1, true, as_made);
    } else if (class_id == CLASS_HIGH_MAGE) {
        give(TV_WAND, SV_WAND_MAGIC_MISSILE, 1, true, [](Item& item) { item.pval = static_cast<int16_t>(25 + rng_below(6)); });
    }

    for (KitItem kit : starting_kit[static_cast<size_t>(class_id)]) {
        int tval = kit.tval;
        int sval = kit.sval;
        if (tval == kit_first_book) tval = book_class_of_realm(player->realm1);
        else if (tval == kit_second_book) tval = book_class_of_realm(player->realm2);
        // A book of no realm: the class's realm choice left that book out.
        if ((kit.tval == kit_first_book && player->realm1 == 0) || (kit.tval == kit_second_book && player->realm2 == 0))
            continue;
        // Some races get another item in place of the class's usual one. The swaps work on tval
        // and sval and leave the table untouched.
        if (tval == TV_RING && sval == SV_RING_COURAGE && race == RACE_BARBARIAN) sval = SV_RING_ENDURANCE;
        else if (tval == TV_HARD_ARMOR && race == RACE_DRACONIAN) {
            tval = TV_SOFT_ARMOR;
            sval = SV_LEATHER_SCALE_MAIL;
        } else if (tval == TV_SWORD && race == RACE_DWARF && class_id == CLASS_WARRIOR) {
            tval = TV_POLEARM;
            sval = SV_BATTLE_AXE;
        }
        // Tested after the swaps, so it goes by the item really given. It concerns the sword of a
        // rogue whose first realm is death.
        bool death_rogue_sword = tval == TV_SWORD && class_id == CLASS_ROGUE && player->realm1 == REALM_DEATH;
        give(tval, sval, 1, true, [death_rogue_sword](Item& item) {
            if (death_rogue_sword) apply_ego_flags(item, EGO_VENOM);
        });
    }
}

// False means that the player wants to start over; create_character then wipes the record and
// calls this again.
bool make_new_character() {
    if (!choose_character_and_quests()) return false;
    if (!(option_on(opt::point_based) ? point_based_stats() : roll_character())) return false;
    ask_character_name();
    assign_starting_virtues();
    show_character_sheet(0);
    put_line(accept_prompt, 23, 10);
    uint8_t key = read_key();
    if (key == 'Q') quit_with_message(nullptr);
    return key != 'S';
}

// Offers a character with the sex, race, class, realms and stats of the last one. It returns false
// when there is no record, the offer is declined, a stored value is out of range or the sheet is
// refused; create_character then takes the long way, starting with a fresh wipe.
bool quick_start_character() {
    if (previous_character.generation == 0) return false;
    put_line("Auto-start a character based on your previous game?", 23, 5);
    char answer[2] = "Y";
    place_cursor(23, 57);
    if (!edit_input_line(answer, 1) || (answer[0] != 'Y' && answer[0] != 'y')) return false;

    wipe_player_record();
    // The savefile gives these; out-of-range values would index the tables.
    if (!sex_index_valid(previous_character.sex) || !race_index_valid(previous_character.race) ||
        !class_index_valid(previous_character.class_id) || !realm_index_valid(previous_character.realm1) ||
        !realm_index_valid(previous_character.realm2))
        return false;

    char name[previous_name_size];
    format_into(name, sizeof name, "%s", previous_character.name);
    // A numeral at the end of the name overrules the stored generation: "Bram III" sets it to 3
    // and leaves "Bram". The number is limited to 255 because the field has 8 bits.
    if (int numeral = trailing_roman_numeral_value(name); numeral != 0) {
        previous_character.generation = static_cast<uint8_t>(std::min(numeral, 255));
        size_t end = std::strlen(name);
        while (end > 0 && name[end - 1] != ' ' && name[end - 1] != '\t') --end;
        while (end > 0 && std::isspace(static_cast<unsigned char>(name[end - 1]))) --end;
        name[end] = '\0';
    }
    char numeral_text[16];
    // The new character is the next in line, so "Bram" with generation 1 becomes "Bram II". The
    // sum is an int and does not wrap at 255.
    number_to_roman_numerals(previous_character.generation + 1, numeral_text, sizeof numeral_text);
    size_t length = std::strlen(name);
    // The player's name holds at most 15 characters; a longer one would be refused later.
    if (numeral_text[0] != '\0' && length + 1 + std::strlen(numeral_text) <= player_name_max_length)
        format_into(player_name, sizeof player_name, "%s %s", name, numeral_text);
    else
        format_into(player_name, sizeof player_name, "%.15s", name);
    // Kept to find out below whether the player changed the suggested name.
    char remembered[player_name_size];
    format_into(remembered, sizeof remembered, "%s", player_name);

    player->sex = previous_character.sex;
    player->race_id = previous_character.race;
    player->class_id = previous_character.class_id;
    player->realm1 = previous_character.realm1;
    player->realm2 = previous_character.realm2;
    current_sex = &sex_record(player->sex);
    // Must come before roll_hit_points, which takes its dice from the current race and class.
    set_current_race_and_class(player->race_id, player->class_id);
    copy_snapshot_into_player(previous_character.snapshot);
    player->hit_die = previous_character.hit_die;
    // Rolls a new hit point table over the one copied from the snapshot and sets the level and
    // experience factor. Stats, history, age and gold stay those of the last character.
    roll_hit_points();
    run_birth_updates();

    for (;;) {
        show_character_sheet(0);
        put_line(accept_prompt, 23, 10);
        uint8_t key = read_key();
        if (key == 'Q' || key == 'q') quit_with_message(nullptr);
        if (key == 'S' || key == 's') return false;
        if (key == '=') {
            open_birth_options();
            continue;
        }
        break;
    }
    show_character_sheet(0);
    edit_name_on_sheet();
    // A changed name starts a new line. The generation goes to 0, and create_character raises it
    // to 1.
    if (std::strcmp(player_name, remembered) != 0) {
        format_into(previous_character.name, sizeof previous_character.name, "%s", player_name);
        previous_character.generation = 0;
    }
    assign_starting_virtues();
    // The wipe dropped every quest; without the two obligatory ones the game
    // could not be won.
    take_quests(0);
    return true;
}

void create_character() {
    if (!quick_start_character()) {
        do {
            // Runs before each attempt, also after a declined quick start, so that nothing from an
            // abandoned character is carried over.
            wipe_player_record();
        } while (!make_new_character());
        format_into(previous_character.name, sizeof previous_character.name, "%s", player_name);
        previous_character.generation = 0;
    }
    // Taken here for both ways of birth, so the next quick start repeats the character as
    // accepted.
    save_birth_snapshot(previous_character.snapshot);
    previous_character.sex = player->sex;
    previous_character.race = player->race_id;
    previous_character.class_id = player->class_id;
    previous_character.realm1 = player->realm1;
    previous_character.realm2 = player->realm2;
    previous_character.hit_die = player->hit_die;
    // Stops at 255. Wrapping round to 0 would mark the record as empty, and no quick start would
    // be offered.
    if (previous_character.generation < 255) ++previous_character.generation;

    // The notes file takes the savefile's base name, which a quick start
    // (no name asked) has not derived yet.
    check_player_name(false);
    if (option_on(opt::take_notes)) write_notes_banner(1);

    for (const char* line : {" ", "  ", "====================", "  ", " "}) append_message(line, colour_white);
    give_starting_kit();

    auto window_flag_bit = [](const char* name) {
        // The flag is looked up by its name, so it follows the option's position in the table. A
        // name that is not there gives 0, which leaves the window without a use.
        for (int i = 0; i < window_flag_count; ++i)
            if (window_flag_names[static_cast<size_t>(i)] != nullptr &&
                std::strcmp(window_flag_names[static_cast<size_t>(i)], name) == 0)
                return 1u << i;
        return 0u;
    };
    // The defaults are set just for windows that have no flags yet, so a player's own layout is
    // kept.
    if (window_flags[1] == 0) window_flags[1] = window_flag_bit("Display messages");
    if (window_flags[2] == 0) window_flags[2] = window_flag_bit("Display inven/equip");
}
