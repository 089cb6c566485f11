/*
 * Runs the player's part of a game turn and maps command keys to their handlers. run_player_turns
 * settles pending work, then lets the player lose the turn, rest, run, repeat a command or give a
 * new one, and goes round again until something costs energy or the level or game ends. Handlers
 * report their cost through player->energy_used, which is cleared before each action, so a command
 * that leaves it alone is free. Wizard mode and the debug commands share one confirmation, which
 * marks the character as not scored.
 */
#include "game/player_turn.h"

#include <cstddef>
#include <initializer_list>

#include "data/monster_race_file.h"
#include "debug/debug_commands.h"
#include "game/device_use.h"
#include "game/door_commands.h"
#include "game/dungeon_commands.h"
#include "game/info_commands.h"
#include "game/interface_commands.h"
#include "game/pref_menus.h"
#include "game/movement.h"
#include "game/options_menu.h"
#include "game/running.h"
#include "game/symbol_commands.h"
#include "game/targeting.h"
#include "level/level_changes.h"
#include "level/map_display.h"
#include "monster/monster_list.h"
#include "monster/monster_placement.h"
#include "game/food_eating.h"
#include "game/item_commands.h"
#include "game/missiles.h"
#include "game/pet_commands.h"
#include "game/potion_mixing.h"
#include "game/potion_quaffing.h"
#include "game/scroll_reading.h"
#include "game/spell_casting.h"
#include "game/spell_study.h"
#include "object/inventory.h"
#include "object/item_names.h"
#include "object/item_lists.h"
#include "object/item_placement.h"
#include "object/pack.h"
#include "player/deferred_work.h"
#include "player/corpse_eating.h"
#include "player/mind_powers.h"
#include "player/racial_powers.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "records/character_sheet.h"
#include "records/end_of_game.h"
#include "records/save_load.h"
#include "records/text_tables.h"
#include "records/text_viewer.h"
#include "game/activation.h"
#include "game/command_reader.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"

// While set, the next run_player_turns grants a mutation before anything else and clears it, so it
// works once.
bool mutation_on_first_turn = false;

namespace {

// From this stun level on the player loses each turn, just as when paralysed.
constexpr int knocked_out_stun = 100;
constexpr int unknown_key_sound = 54;
constexpr int overflow_drop_all = 255;


// Monsters of many colours are drawn afresh after each command that took
// time; the flag stays up while any is on the level.
void redraw_shimmering_monsters() {
    // Lowered first and raised again only when such a monster is found, so the scans stop once the
    // last one is gone.
    monster_shimmer_pending = 0;
    for (int i = 1; i < monster_top; ++i) {
        const MonsterRecord& monster = monster_list[i];
        if (monster.race == 0) continue;
        if (!(monster_races.records[monster.race].flags[0] & MONSTER1_ATTR_MULTI)) continue;
        monster_shimmer_pending = 1;
        redraw_grid(monster.y, monster.x);
    }
}

// Tells whether a rest with an open end is over. -1 waits for full hit points and mana, -2 also
// for every listed ailment and the recall timer to end. A positive count is never complete here;
// run_player_turns counts it down to 0 instead.
bool resting_is_complete() {
    const PlayerRecord& p = *player;
    if (p.resting == -1) return p.hp == p.max_hp && p.mana >= p.max_mana;
    if (p.resting == -2)
        return p.hp == p.max_hp && p.mana == p.max_mana && !p.blindness && !p.confusion && !p.poison &&
               !p.fear && !p.bleeding && !p.stun && !p.slowness && !p.paralysis && !p.hallucination &&
               !p.recall_timer;
    return false;
}

// A key pressed while a multi-turn action goes on cancels it.
void check_for_cancelling_key() {
    if (option_on(opt::avoid_abort)) return;
    if (!player->running && !player->command_repeat && !player->resting) return;
    // Makes the read return at once, with 0 when no key is waiting, so the action goes on unless a
    // key was pressed.
    no_wait_read = true;
    if (read_key() == 0) return;
    // The cancelling key and those typed after it should not be taken as commands.
    request_input_flush();
    interrupt_player(false);
    show_message("Cancelled.");
}

// Empties the overflow slot onto the floor around the player. It runs before each action, so an
// item pushed there by the last command is gone before the next one starts.
void drop_overflowing_item() {
    Item& item = inventory[INVEN_OVERFLOW];
    if (item.kind == 0) return;
    interrupt_player(false);
    show_message("Your pack overflows!");
    char name[160];
    // The item is named and dropped while the slot still holds it; only then is the slot emptied,
    // reported and removed.
    describe_item(name, sizeof name, item, true, 3);
    show_message_formatted("You drop %s (%c).", name, inventory_slot_letter(INVEN_OVERFLOW));
    drop_item_near(item, 0, player->y, player->x);
    change_pack_quantity(INVEN_OVERFLOW, -overflow_drop_all);
    report_pack_item(INVEN_OVERFLOW);
    remove_empty_pack_slot(INVEN_OVERFLOW);
    // Settles what the removal left to do before the command reads the pack.
    run_pending_work();
}

void before_command() {
    run_pending_work();
    move_cursor_to_grid(player->y, player->x);
    if (option_on(opt::fresh_before)) terminal_refresh();
}

// The repeated command's message takes the top line afresh.
void clear_message_line() {
    put_line("", 0, 0);
    message_line_busy = 0;
}

// ---- The commands of this module.
void do_nothing_command() {}

// Half the time plays a sound and shows a random line from error.txt, or no line if none could be
// read; otherwise points to the help key.
void unknown_command() {
    char line[1024];
    if (rng_below(2) == 0) {
        play_sound_event(unknown_key_sound);
        if (pick_random_line("error.txt", 0, line, sizeof line) == 0) show_message(line);
        return;
    }
    put_line("Type '?' for help.", 0, 0);
}

// Switching on may need a confirmation, switching off does not. Switching off leaves the
// not_scored mark in place.
void toggle_wizard_mode_command() {
    if (player->wizard) {
        player->wizard = 0;
        show_message("Wizard mode off.");
    } else if (confirm_wizard_mode()) {
        player->wizard = 1;
        show_message("Wizard mode on.");
    }
    player->update |= UPDATE_MONSTERS;
    player->redraw |= REDRAW_TITLE;
}

void debug_command() {
    if (confirm_debug_commands()) run_debug_command();
}

void save_command() { save_game(false); }
void quit_command() { stop_playing(); }
void user_hook_command() { terminal_call_user_hook(0); }

void options_menu_command() {
    // A character marked for debug commands may change birth options during play too; for others
    // the mask puts them back.
    options_command((player->not_scored & NOT_SCORED_DEBUG) ? 7 : 6);
    redraw_all_terminals();
}

// The Mindcrafter's powers and the spells of every other class share 'm'.
void magic_command() {
    // Stops the command before any casting and leaves energy_used at 0, so the attempt costs no
    // turn. The class decides only the wording.
    if (player->anti_magic) {
        const char* what = "magic";
        if (player->class_id == CLASS_MINDCRAFTER)
            what = "psionic powers";
        else if (class_magic(player->class_id).book_type == BOOK_PRAYER)
            what = "prayer";
        show_message_formatted("An anti-magic shell disrupts your %s!", what);
        return;
    }
    if (player->class_id == CLASS_MINDCRAFTER) mind_power_command();
    else cast_command();
}

// With use_command on, one key of each key set becomes the unified use
// command: 'u' of the standard keys, 'z' of the rogue-like ones.
bool unified_use_key(bool rogue_like) {
    return option_on(opt::use_command) && option_on(opt::rogue_like_commands) == rogue_like;
}
void staff_key_command() {
    if (unified_use_key(false)) use_item_command();
    else use_staff_command();
}
void rod_key_command() {
    if (unified_use_key(true)) use_item_command();
    else zap_rod_command();
}

void walk_command_plain() { walk_command(false); }
void walk_command_jump() { walk_command(true); }
void stay_command_pickup() { stay_command(option_on(opt::always_pickup)); }
// Does the opposite of ',' for picking up: with always_pickup on, 'g' stays without picking up,
// and with it off, 'g' picks up.
void stay_command_no_pickup() { stay_command(!option_on(opt::always_pickup)); }

// Asks before a step that costs the character its score, and returns whether to go on. Any mark
// already set answers yes without a question and without adding the new bit. A character marked
// for wizard mode thus enters the debug commands unasked, and options_menu_command still passes 6.
bool confirm_not_scored(const char* what, const char* warning, const char* question, uint16_t bit) {
    if (player->not_scored) return true;
    show_message(what);
    show_message(warning);
    show_message(nullptr);
    if (!ask_yes_no(question)) return false;
    player->not_scored |= bit;
    return true;
}

// Keeps the low five bits, as terminals do for control keys: 'A' (0x41) gives 1. Ctrl-I is
// therefore Tab, and Ctrl-M would be the Enter code already used below.
constexpr int ctrl(char c) { return c & 0x1f; }

}  // namespace

// Codes the table leaves empty are unknown commands.
const std::array<CommandHandler, command_table_size> command_table = [] {
    // Starts with every entry null, which dispatch_command_key takes as an unknown command.
    std::array<CommandHandler, command_table_size> t{};
    // The code is used as an index without a check, so it must lie below command_table_size.
    // Setting a code twice keeps the later handler.
    auto set = [&t](int code, CommandHandler handler) { t[static_cast<size_t>(code)] = handler; };
    // Enter, Escape and space get a handler that does nothing, so they do not bring up the
    // unknown-key message.
    for (int code : {int{'\r'}, 27, int{' '}}) set(code, do_nothing_command);
    set('x', mix_potions_command);
    set('p', pet_command);
    set('<', command_stairs_up);
    set('>', command_stairs_down);
    set('s', command_search);
    set('S', toggle_search_stance);
    set('o', command_open);
    set('c', command_close);
    set('T', command_tunnel);
    set('D', command_disarm);
    set('+', command_alter);
    set('j', command_spike);
    set('R', command_rest);
    set('.', run_command);
    set('*', target_command);
    set('l', look_command);
    set(ctrl('A'), debug_command);
    set(ctrl('I'), toggle_pack_windows);
    set('i', show_inventory_command);
    set('e', show_equipment_command);
    set('X', swap_weapons_command);
    set('w', wear_wield_command);
    set('t', take_off_command);
    set('d', drop_command);
    set('k', destroy_item_command);
    set('I', examine_item_command);
    set('{', inscribe_command);
    set('}', uninscribe_command);
    set('F', refill_light_command);
    set('u', staff_key_command);
    set('a', aim_wand_command);
    set('z', rod_key_command);
    set('E', eat_food_command);
    set('q', quaff_potion_command);
    set('r', read_scroll_command);
    set('f', command_fire);
    set('v', command_throw);
    set(ctrl('R'), redraw_all_terminals);
    set(ctrl('O'), previous_message_command);
    set(ctrl('P'), message_history_command);
    set('"', enter_pref_line_command);
    set(ctrl('F'), show_level_feeling);
    set(ctrl('Q'), quest_status_command);
    set('/', identify_symbol_command);
    set('L', locate_command);
    set('~', knowledge_command);
    set('|', knowledge_command);
    set(ctrl('T'), time_of_day_command);
    set(':', take_note_command);
    set('V', show_version_command);
    set('(', load_screen_dump);
    set(')', save_screen_dump);
    set('@', macro_keymap_command);
    set('%', visuals_command);
    set('&', colors_command);
    set(ctrl('S'), save_command);
    set(ctrl('W'), toggle_wizard_mode_command);
    set(ctrl('X'), quit_command);
    set('Q', retire_or_suicide_command);
    set('!', user_hook_command);
    set(',', stay_command_pickup);
    set('g', stay_command_no_pickup);
    set(';', walk_command_plain);
    set('-', walk_command_jump);
    set('=', options_menu_command);
    set('?', help_command);
    set('C', character_sheet_command);
    set('M', map_overview_command);
    set('m', magic_command);
    set('U', power_command);
    set('A', activate_command);
    set(ctrl('E'), eat_corpse_command);
    set('b', browse_book_command);
    set('G', study_command);
    return t;
}();

// Runs the handler for player->command_code. The code is read only after track_repeat_command, so
// whatever that call leaves there is what gets run.
void dispatch_command_key() {
    track_repeat_command();
    const int code = player->command_code;
    // A code outside the table, negative ones included, gives no handler and is treated like an
    // empty entry.
    CommandHandler handler = code >= 0 && code < command_table_size ? command_table[static_cast<size_t>(code)] : nullptr;
    if (handler)
        handler();
    else
        unknown_command();
}

bool confirm_wizard_mode() {
    return confirm_not_scored("Wizard mode is for debugging and experimenting.",
                              "The game will not be scored if you enter wizard mode.",
                              "Are you sure you want to enter wizard mode? ", NOT_SCORED_WIZARD);
}

// Sets a bit of its own, which is the one options_menu_command looks for.
bool confirm_debug_commands() {
    return confirm_not_scored("The debug commands are for debugging and experimenting.",
                              "The game will not be scored if you use debug commands.",
                              "Are you sure you want to use debug commands? ", NOT_SCORED_DEBUG);
}

// Returns once an action has cost energy, or when the player has died, is leaving the level or has
// stopped playing. Free commands keep it looping, so the player can look at the pack and change
// options any number of times in one turn.
void run_player_turns() {
    if (mutation_on_first_turn) {
        show_message("You feel different!");
        gain_mutation(0);
        mutation_on_first_turn = false;
    }
    // Tested once per call, which is enough: each turn of rest costs energy and ends the call, so
    // the next one tests again.
    if (resting_is_complete()) interrupt_player(false);
    check_for_cancelling_key();

    for (;;) {
        // Pending work comes before the overflow check, which then sees the pack as that work
        // leaves it.
        before_command();
        drop_overflowing_item();
        if (!player->command_queued) player->command_see = 0;

        // Must be cleared for every action, or a free command would be charged the cost of the one
        // before.
        player->energy_used = 0;
        // The order of these cases matters. A helpless player loses the turn before rest, run or
        // repeat is looked at, so their counts stand still meanwhile, and the keyboard is read
        // only when none of them applies.
        if (player->paralysis || player->stun >= knocked_out_stun) {
            player->energy_used = 100;
        } else if (player->resting) {
            // A rest of 5 takes five turns and ends at 0. The negative codes are not counted and
            // last until resting_is_complete or an interruption ends them.
            if (player->resting > 0) {
                --player->resting;
                player->redraw |= REDRAW_STATE;
            }
            player->energy_used = 100;
        } else if (player->running) {
            continue_run(0);
        } else if (player->command_repeat) {
            // Counted down before the handler runs, so the handler sees how many repeats remain
            // and can clear them. The command code is still the last one: a count of 3 runs it
            // three more times, unless interrupted.
            --player->command_repeat;
            player->redraw |= REDRAW_STATE;
            // Draws the new count before the handler acts.
            run_pending_redraws();
            clear_message_line();
            dispatch_command_key();
        } else {
            move_cursor_to_grid(player->y, player->x);
            read_next_command(COMMAND_READ_NORMAL);
            dispatch_command_key();
        }

        if (player->energy_used) {
            // The sum is made in int and cast back to the 16-bit field. From 120, a full action of
            // 100 leaves 20.
            player->energy = static_cast<int16_t>(player->energy - player->energy_used);
            // Redraws the whole map after each action that took time, while the visions last.
            if (player->hallucination) player->redraw |= REDRAW_MAP;
            if (!option_on(opt::avoid_other) && monster_shimmer_pending) redraw_shimmering_monsters();
            if (monster_repair_pending) repair_detected_monsters();
        }
        // Tested even when no energy was used: the Pattern's exit, for one, sets leaving without
        // charging any, and another command must not start on the old level.
        if (!player->playing || player->is_dead || player->leaving) break;
        if (player->energy_used) break;
    }
}
