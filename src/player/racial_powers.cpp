/*
 * Offers the character's racial and mutation powers in one menu, charges for the chosen one and
 * carries out the racial effects. power_command builds a fresh list, takes an entry from a
 * repeated command or from run_power_menu, and passes its row to the racial or mutation side. A
 * racial power goes through pay_power_cost, and only a true result leads to
 * apply_racial_power_effect. The charge and the turn are therefore spent before the effect asks
 * for a direction, and cancelling the aim does not give them back. The menu's failure figure and
 * the real roll share adjusted_difficulty.
 */
#include "player/racial_powers.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "effect/detection.h"
#include "effect/directional_effects.h"
#include "effect/genocide_and_probing.h"
#include "effect/item_transforms.h"
#include "effect/projection_types.h"
#include "effect/teleport.h"
#include "effect/view_effects.h"
#include "game/pattern_effects.h"
#include "game/targeting.h"
#include "level/grid.h"
#include "object/item.h"
#include "object/item_placement.h"
#include "player/corpse_eating.h"
#include "player/deferred_work.h"
#include "player/mutation_powers.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/power_menu.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "records/save_load.h"
#include "terminal/format.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"

namespace {

constexpr int difficulty_floor = 5;
constexpr int most_level_relief = 10;

constexpr const char* nothing = "(nothing)";
// Builds one table row at compile time. The race goes into mask as a plain number, which
// list_powers compares for equality and does not test as bits.
constexpr PowerRecord racial(int race, const char* name, const char* description, int level, int cost, int stat,
                             int difficulty) {
    PowerRecord record{static_cast<uint32_t>(race), description, nothing, nothing, {}, static_cast<uint8_t>(level),
                       cost, stat, difficulty, 0};
    // The name is an array inside the record, so it is copied character by character. Stopping one
    // short of its size keeps the last byte zero, and a longer name is cut.
    for (size_t i = 0; name[i] != '\0' && i + 1 < sizeof record.name; ++i) record.name[i] = name[i];
    return record;
}

// A race may own several rows, as Amberite and Ghoul do, and a race without a row has no racial
// power. The position in this table is the row number that the menu and the effect code pass
// around.
constexpr std::array<PowerRecord, racial_power_count> racial_rows = {{
    racial(RACE_DWARF, "Detect doors+traps", "You can find traps, doors and stairs.", 5, 5, STAT_WIS, 12),
    racial(RACE_NIBELUNG, "Detect doors+traps", "You can find traps, doors and stairs.", 10, 5, STAT_WIS, 10),
    racial(RACE_HOBBIT, "Create food", "You can forage in the dungeon.", 15, 10, STAT_INT, 10),
    racial(RACE_GNOME, "Teleport (range 10+)", "You can move yourself across the dungeon.", 5, 10, STAT_INT, 12),
    racial(RACE_HALF_ORC, "Remove fear", "You can conquer your fears.", 3, 5, STAT_WIS, 8),
    racial(RACE_HALF_TROLL, "Remove fear", "You can conquer your fears.", 10, 12, STAT_WIS, 9),
    racial(RACE_BARBARIAN, "Berserk", "You can drive yourself into a berserk frenzy.", 8, 10, STAT_WIS, 9),
    racial(RACE_AMBERITE, "Shadow shifting", "You can cross into other shadows.", 30, 50, STAT_INT, 50),
    racial(RACE_AMBERITE, "Pattern mindwalking", "You can mentally walk the pattern.", 40, 75, STAT_WIS, 50),
    racial(RACE_HALF_OGRE, "Explosive rune", "You can set traps for your enemies.", 25, 35, STAT_INT, 15),
    racial(RACE_HALF_GIANT, "Stone to mud", "You can reduce the dungeon to rubble.", 20, 10, STAT_STR, 12),
    racial(RACE_HALF_TITAN, "Probing", "You can learn about the dungeon's inhabitants.", 35, 20, STAT_STR, 12),
    racial(RACE_CYCLOPS, "Throw rock (3/2*lev)", "You can throw boulders with great force.", 20, 15, STAT_STR, 12),
    racial(RACE_YEEK, "Scare monsters", "You can make a terrifying scream.", 15, 15, STAT_WIS, 10),
    racial(RACE_SPECTRE, "Scare monsters", "You can wail to terrify your enemies.", 4, 6, STAT_INT, 3),
    racial(RACE_KLACKON, "Spit acid (dam lvl)", "You can spit acid.", 9, 9, STAT_DEX, 14),
    racial(RACE_KOBOLD, "Poison dart (dam lvl)", "You can throw poisoned darts.", 12, 8, STAT_DEX, 14),
    racial(RACE_DARK_ELF, "Magic missile (3d4+)", "You can fire magic missiles.", 2, 2, STAT_INT, 9),
    racial(RACE_DRACONIAN, "Dragon breath", "You can breathe like a dragon.", 15, 25, STAT_CON, 12),
    racial(RACE_MINDFLAYER, "Mind blast (dam lvl)", "You can blast your enemies with psionic energy.", 15, 12, STAT_INT, 14),
    racial(RACE_IMP, "Fire bolt (dam lvl)", "You can cast fire bolts/balls.", 9, 15, STAT_WIS, 15),
    racial(RACE_GOLEM, "Stoneskin (dur 30+)", "You can turn your skin to stone.", 20, 15, STAT_CON, 8),
    racial(RACE_SKELETON, "Restore life", "You can recover lost life force.", 30, 30, STAT_WIS, 18),
    racial(RACE_ZOMBIE, "Restore life", "You can recover lost life force.", 30, 30, STAT_WIS, 18),
    racial(RACE_VAMPIRE, "Drain life", "You can steal life from a foe.", 5, 10, STAT_CON, 9),
    racial(RACE_SPRITE, "Sleeping dust", "You can throw magic dust which induces sleep.", 12, 12, STAT_INT, 15),
    racial(RACE_GHOUL, "Eat corpse/skeleton", "You can eat corpses and skeletons to gain nutrition.", 1, 0, STAT_CON, 0),
    racial(RACE_GHOUL, "Sense living", "You can sense living creatures.", 30, 10, STAT_WIS, 12),
}};

// These two constants are positions in racial_rows that tell apart the powers of a race with two
// rows. Adding or moving a row above them means changing them too.
constexpr int row_shadow_shifting = 7;
constexpr int row_eat_corpse = 26;
constexpr int hobbit_food_kind = 21;
constexpr int gorged_food = 15000;

// Stun makes it harder; levels above the minimum make it easier.
int adjusted_difficulty(int min_level, int difficulty) {
    if (player->stun != 0) {
        difficulty += player->stun;
    } else if (player->level > min_level) {
        difficulty -= std::min((player->level - min_level) / 3, most_level_relief);
    }
    return std::max(difficulty, difficulty_floor);
}

void request_power_redraws() {
    player->redraw |= REDRAW_HP | REDRAW_MANA;
    player->window |= WINDOW_SPELLS | WINDOW_CHARACTER;
}

// One entry of the power menu: a racial row or a mutation row.
struct PowerEntry {
    const PowerRecord* record;
    bool racial;
    int row;
    int failure;
};
// Equals the number of labels power_label can give, 26 letters and 10 digits. Two racial rows and
// 32 mutations make 34 at most, so the present tables fit.
constexpr int most_power_entries = 36;
struct PowerEntries {
    std::array<PowerEntry, most_power_entries> entries{};
    int count = 0;
    // Keeps the address of the record and not a copy, so the record must outlive the list. An
    // entry beyond the capacity is dropped silently.
    void add(const PowerRecord& record, bool is_racial, int row) {
        if (count >= most_power_entries) return;
        const int failure = 100 - power_success_chance(record.level, record.stat, record.difficulty);
        entries[static_cast<size_t>(count++)] = {&record, is_racial, row, failure};
    }
};

// Racial rows come first, then mutations by number, and the labels follow that order. Gaining or
// losing a power can therefore move the label of another one.
PowerEntries list_powers() {
    PowerEntries list;
    for (int row = 0; row < racial_power_count; ++row)
        if (racial_rows[static_cast<size_t>(row)].mask == player->race_id) list.add(racial_rows[static_cast<size_t>(row)], true, row);
    for (int row = 0; row < 32; ++row)
        if (has_mutation(row)) list.add(mutation_record(row), false, row);
    return list;
}

// Entry 25 is 'z', 26 is '0' and 35 is '9'. The entry_of_label function in power_command reverses
// this mapping, so the two must change together.
char power_label(int entry) { return static_cast<char>(entry < 26 ? 'a' + entry : '0' + entry - 26); }

constexpr int list_rows = 17;
constexpr int second_column = 40;

void draw_power_list(const PowerEntries& list) {
    const char* header = "                            Lv Cost Fail";
    const char* doubled = "                            Lv Cost Fail                            Lv Cost Fail";
    put_line(list.count < list_rows ? header : doubled, 1, 0);
    for (int i = 0; i < list.count; ++i) {
        const PowerEntry& entry = list.entries[static_cast<size_t>(i)];
        // A formatted entry fills 40 columns when its numbers keep to their widths, which is why
        // the second column starts at 40. The name is padded or cut to 23 characters to keep the
        // figures under the header.
        char line[80];
        format_into(line, sizeof line, " %c) %-23.23s %2d %4d %3d%%", power_label(i), entry.record->name,
                    entry.record->level, entry.record->cost, entry.failure);
        // Entry 16 is the last in the left column, on screen row 18; entry 17 starts the right
        // column on row 2.
        if (i < list_rows)
            put_line(line, 2 + i, 0);
        else
            put_line(line, 2 + i - list_rows, second_column);
    }
}

}  // namespace

// A row out of range is clamped to the first or last record, so the table is not read past its
// ends.
const PowerRecord& racial_power_record(int row) {
    return racial_rows[static_cast<size_t>(std::clamp(row, 0, racial_power_count - 1))];
}

void power_command() {
    PlayerRecord& p = *player;
    if (p.confusion != 0) {
        show_message("You are too confused to use any powers!");
        p.energy_used = 0;
        return;
    }
    const PowerEntries list = list_powers();
    if (list.count == 0) {
        show_message("You have no powers to activate.");
        p.energy_used = 0;
        return;
    }
    int chosen = -1;
    // The repeated value is an entry index, not a key. It is checked against the list just built,
    // which may be shorter than when the index was stored; a value that no longer fits brings up
    // the menu.
    if (int32_t replayed = 0; pop_repeat_key(&replayed) && replayed >= 0 && replayed < list.count) chosen = replayed;
    if (chosen < 0) {
        char prompt[79];
        format_into(prompt, sizeof prompt, "(Powers %c-%c, *=List, ESC=exit) Use which power? ", 'a',
                    power_label(list.count - 1));
        PowerMenu menu;
        menu.prompt = prompt;
        // The list is captured by reference, which works because it outlives run_power_menu. With
        // 5 entries 'c' gives 2, while '3' gives 29 and is turned into -1, as is a key that is
        // neither letter nor digit.
        menu.entry_of_label = [&list](uint8_t key) {
            int entry = -1;
            if (key >= 'a' && key <= 'z') entry = key - 'a';
            if (key >= '0' && key <= '9') entry = 26 + key - '0';
            return entry < list.count ? entry : -1;
        };
        menu.name_of = [&list](int entry) -> const char* { return list.entries[static_cast<size_t>(entry)].record->name; };
        menu.draw_list = [&list] { draw_power_list(list); };
        menu.return_entry = list.count == 1 ? 0 : -1;
        chosen = run_power_menu(menu);
        if (chosen < 0) {
            p.energy_used = 0;
            return;
        }
        // Stored only after a choice from the menu, so a cancelled menu adds nothing to repeat.
        push_repeat_key(chosen);
    }
    const PowerEntry& entry = list.entries[static_cast<size_t>(chosen)];
    if (entry.racial)
        use_racial_power(entry.row);
    else
        use_mutation_power(entry.row);
}

bool pay_power_cost(int min_level, int cost, int stat, int difficulty) {
    PlayerRecord& p = *player;
    // The shortage is measured once, before anything is charged, and decides both the question and
    // which pool pays. With cost 10, mana 3 and 40 hit points there is no question and hit points
    // pay; with 8 hit points the player is asked.
    const bool short_of_mana = p.mana < cost;
    bool refused = false;
    if (p.level < min_level) {
        show_message_formatted("You need to attain level %d to use this power.", min_level);
        refused = true;
    } else if (p.confusion != 0) {
        show_message("You are too confused to use this power.");
        refused = true;
    } else if (short_of_mana && p.hp < cost && !ask_yes_no("Really use the power in your weakened state? ")) {
        refused = true;
    }
    if (refused) {
        p.energy_used = 0;
        return false;
    }
    difficulty = adjusted_difficulty(min_level, difficulty);
    p.energy_used = 100;
    // The charge runs from half the cost to all of it: a cost of 15 takes 7 to 15, and a cost of 0
    // takes nothing. It comes wholly from one pool, and since it cannot exceed the cost, paying
    // from mana never takes it below zero.
    const int amount = cost / 2 + rng_below(cost - cost / 2 + 1);
    if (short_of_mana) {
        damage_player(amount, "concentrating too hard");
    } else {
        p.mana = static_cast<int16_t>(p.mana - amount);
    }
    request_power_redraws();
    // The roll is 1 up to the stat, and max keeps the range at one or more for a stat of zero or
    // less. The target lies between half the difficulty and all of it, so difficulty 12 asks for 6
    // to 12, and a tie succeeds.
    const int roll = 1 + rng_below(std::max<int>(p.stat_cur[stat], 1));
    const int target = difficulty / 2 + rng_below(difficulty - difficulty / 2 + 1);
    if (roll < target) {
        show_message("You've failed to concentrate hard enough.");
        return false;
    }
    return true;
}

// Averages, over the possible stat rolls, how far each one passes half the difficulty, capped at
// that half. A level too low or confusion gives 0, which the menu shows as 100% failure.
int power_success_chance(int min_level, int stat, int difficulty) {
    if (player->level < min_level || player->confusion != 0) return 0;
    const int half = adjusted_difficulty(min_level, difficulty) / 2;
    if (half == 0) return 100;
    const int n = player->stat_cur[stat];
    if (n <= 0) return 0;
    int sum = 0;
    // For stat 16 and adjusted difficulty 12, half is 6. Rolls 7 to 12 add 1 to 6, or 21, and
    // rolls 13 to 16 add 6 each, or 24. The sum of 45 gives 4500 / 6 / 16 = 46, shown as 54%
    // failure.
    for (int i = 1; i <= n; ++i) sum += std::min(std::max(i - half, 0), half);
    return sum * 100 / half / n;
}

void use_racial_power(int row) {
    const PowerRecord& record = racial_power_record(row);
    if (pay_power_cost(record.level, record.cost, record.stat, record.difficulty)) apply_racial_power_effect(row);
    // Requested again because the effect may change hit points after pay_power_cost made its own
    // request, as go_berserk does by healing.
    request_power_redraws();
}

namespace {

bool aim(int& direction) { return prompt_aim_direction(&direction); }

// The healing is given only when the timer was at zero, so renewing the frenzy extends it without
// healing again. At level 10 each use adds 11 to 20 to the timer.
void go_berserk(int L) {
    if (player->berserk == 0) heal_player_hp(30);
    change_fear_timer(0);
    change_berserk_timer(player->berserk + 11 + rng_below(L));
}

// Inside a quest the power does nothing, but the refusal comes after the charge, so the cost and
// the turn stay spent.
void shift_shadows() {
    if (player->quest_index != 0) {
        show_message("There is no effect.");
        return;
    }
    show_message("You start walking around. Your surroundings change.");
    if (autosave_l) save_game(true);
    player->leaving = 1;
}

void walk_the_pattern() {
    show_message("You picture the Pattern in your mind and walk it...");
    walk_pattern_cleansing();
}

struct Breath {
    int type;
    const char* word;
};
// The class's pair: the first one time in 3, else the second.
struct BreathPair {
    Breath first, second;
};
BreathPair class_breaths(int class_id) {
    switch (class_id) {
        case CLASS_WARRIOR:
        case CLASS_RANGER: return {{GF_MISSILE, "the elements"}, {GF_SHARDS, "shards"}};
        case CLASS_MAGE:
        case CLASS_WARRIOR_MAGE:
        case CLASS_HIGH_MAGE: return {{GF_MANA, "mana"}, {GF_DISENCHANT, "disenchantment"}};
        case CLASS_PRIEST:
        case CLASS_PALADIN: return {{GF_HELL_FIRE, "hellfire"}, {GF_HOLY_FIRE, "holy fire"}};
        case CLASS_ROGUE: return {{GF_DARK, "darkness"}, {GF_POIS, "poison"}};
        case CLASS_CHAOS_WARRIOR: return {{GF_CHAOS, "chaos"}, {GF_CONFUSION, "confusion"}};
        case CLASS_MONK: return {{GF_SOUND, "sound"}, {GF_CONFUSION, "confusion"}};
        default: return {{GF_PSI, "mental energy"}, {GF_CONFUSION, "confusion"}};
    }
}

// Starts from fire two times in three or cold otherwise, then may replace it with a breath of the
// class. That happens with a chance of level minus one in 100, so 29% at level 30, where the ball
// does 60 damage with a last argument of 3.
void breathe_like_a_dragon(int L) {
    Breath breath = rng_below(3) == 0 ? Breath{GF_COLD, "cold"} : Breath{GF_FIRE, "fire"};
    if (1 + rng_below(100) < L) {
        const BreathPair pair = class_breaths(player->class_id);
        breath = rng_below(3) == 0 ? pair.first : pair.second;
    }
    int direction = 0;
    if (!aim(direction)) return;
    show_message_formatted("You breathe %s.", breath.word);
    launch_ball_in_direction(breath.type, direction, 2 * L, L / 15 + 1);
}

// Feeds the character only when the drain itself reports success; an empty grid or a failed drain
// ends early.
void drain_life(int L) {
    int direction = 0, y = 0, x = 0;
    if (!prompt_adjacent_grid(&direction, &y, &x)) return;
    if (grid_at(y, x).monster == 0) {
        show_message("You bite into thin air!");
        return;
    }
    show_message("You grin and bare your fangs...");
    // At level 20 this is 20 plus 1 to 20 doubled, so 22 to 60. Below level 20 the multiplier is
    // held at 1.
    const int drained = L + (1 + rng_below(L)) * std::max(L / 10, 1);
    if (!bolt_vampiric_drain(direction, drained)) {
        show_message("Yechh. That tastes foul.");
        return;
    }
    // Each point drained is worth 100 food, up to 5000 a bite, and the total stops at 14999. From
    // 12000, a drain of 60 would reach 17000 and is cut to 14999. A character already at 15000 or
    // more is skipped, as the cap would lower the food level.
    if (player->food < gorged_food)
        change_food_level(std::min(player->food + std::min(100 * drained, 5000), gorged_food - 1));
}

void cook_food() {
    Item food;
    init_item_from_kind(food, hobbit_food_kind);
    drop_item_near(food, -1, player->y, player->x);
    show_message("You cook some food.");
}

}  // namespace

// The race picks the effect, and row matters only to Amberite and Ghoul, so the row must belong to
// the character's own race. list_powers ensures that for menu choices.
void apply_racial_power_effect(int row) {
    PlayerRecord& p = *player;
    const int L = p.level;
    int direction = 0;
    switch (p.race_id) {
        case RACE_DWARF:
        case RACE_NIBELUNG:
            show_message("You examine your surroundings.");
            sense_traps_nearby();
            sense_doors_nearby();
            sense_stairs_nearby();
            break;
        case RACE_HOBBIT: cook_food(); break;
        case RACE_GNOME:
            show_message("Blink!");
            teleport_player_randomly(L + 10);
            break;
        case RACE_HALF_ORC:
            show_message("You play tough.");
            change_fear_timer(0);
            break;
        case RACE_HALF_TROLL:
            show_message("RAAAGH!");
            go_berserk(L);
            break;
        case RACE_BARBARIAN:
            show_message("Raaagh!");
            go_berserk(L);
            break;
        case RACE_AMBERITE:
            if (row == row_shadow_shifting)
                shift_shadows();
            else
                walk_the_pattern();
            break;
        case RACE_HALF_OGRE:
            show_message("You carefully set an explosive rune...");
            place_rune_of_explosion();
            break;
        case RACE_HALF_GIANT:
            if (!aim(direction)) break;
            show_message("You bash at a stone wall.");
            beam_stone_to_mud(direction);
            break;
        case RACE_HALF_TITAN:
            show_message("You examine your foes...");
            probe_visible_monsters();
            break;
        case RACE_CYCLOPS:
            if (!aim(direction)) break;
            show_message("You throw a huge boulder.");
            // Multiplying before dividing keeps the half: level 21 gives 63 / 2 = 31, whereas 3 /
            // 2 taken first would give 21.
            launch_bolt_in_direction(GF_MISSILE, direction, 3 * L / 2);
            break;
        case RACE_YEEK:
            if (!aim(direction)) break;
            show_message("You make a horrible scream!");
            bolt_scare_monster(direction, L);
            break;
        case RACE_KLACKON:
            if (!aim(direction)) break;
            show_message("You spit acid.");
            // From level 25 the same damage is delivered as a ball instead of a bolt; the imp's
            // fire changes in the same way at level 30.
            if (L < 25)
                launch_bolt_in_direction(GF_ACID, direction, L);
            else
                launch_ball_in_direction(GF_ACID, direction, L, 2);
            break;
        case RACE_KOBOLD:
            if (!aim(direction)) break;
            show_message("You throw a dart of poison.");
            launch_bolt_in_direction(GF_POIS, direction, L);
            break;
        case RACE_DARK_ELF:
            if (!aim(direction)) break;
            show_message("You cast a magic missile.");
            // The dice grow by one every five levels: 3d4 at levels 1 to 5, 4d4 from level 6 and
            // 5d4 from level 11.
            launch_bolt_or_beam(10, GF_MISSILE, direction, dice_sum((L - 1) / 5 + 3, 4));
            break;
        case RACE_DRACONIAN: breathe_like_a_dragon(L); break;
        case RACE_MINDFLAYER:
            if (!aim(direction)) break;
            show_message("You concentrate and your eyes glow red...");
            launch_bolt_in_direction(GF_PSI, direction, L);
            break;
        case RACE_IMP:
            if (!aim(direction)) break;
            if (L < 30) {
                show_message("You cast a bolt of fire.");
                launch_bolt_in_direction(GF_FIRE, direction, L);
            } else {
                show_message("You cast a ball of fire.");
                launch_ball_in_direction(GF_FIRE, direction, L, 2);
            }
            break;
        // Adds 30 to 50 to whatever is left on the timer, so repeated uses accumulate.
        case RACE_GOLEM: change_stoneskin_timer(p.stoneskin + 30 + rng_below(21)); break;
        case RACE_SKELETON:
        case RACE_ZOMBIE:
            show_message("You attempt to restore your lost energies.");
            restore_drained_experience();
            break;
        case RACE_VAMPIRE: drain_life(L); break;
        case RACE_SPECTRE:
            show_message("You emit an eldritch howl!");
            // The howl is announced before the aim is asked for, so cancelling here still leaves
            // the message shown.
            if (aim(direction)) bolt_scare_monster(direction, L);
            break;
        case RACE_SPRITE:
            show_message("You throw some magic dust...");
            if (L < 25)
                touch_sleep_adjacent();
            else
                sleep_all_in_view();
            break;
        case RACE_GHOUL:
            if (row == row_eat_corpse)
                eat_corpse();
            else
                sense_living_nearby();
            break;
        // Reached by races with no row in racial_rows, which list_powers never offers a racial
        // entry.
        default:
            show_message("This race has no bonus power.");
            p.energy_used = 0;
            break;
    }
}
