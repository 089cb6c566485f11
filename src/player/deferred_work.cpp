/*
 * Works off the request bits in the player's notice, update, redraw and window words. Each word
 * has a table pairing bits with functions, and run_work goes through that table from top to
 * bottom, so table position decides the order and the bit's value does not. The combined entry
 * points take the words in turn, notices first and windows last, so that work in one stage can
 * request work in a later stage and have it done in the same call.
 */
#include "player/deferred_work.h"

#include "level/map_display.h"
#include "level/view.h"
#include "monster/monster_visibility.h"
#include "object/pack.h"
#include "player/bonuses.h"
#include "player/player_record.h"
#include "player/side_panel.h"
#include "player/sub_windows.h"
#include "records/character_sheet.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/terminal.h"


namespace {

void wipe_screen() {
    show_message(nullptr);
    terminal_blank_all();
}

// Used as a ready test: while the option is off, the monster light request stays pending and is
// worked off in the first pass that finds it on.
bool monster_light_on() { return option_on(opt::monster_light); }

// Level-dependent updates and every redraw wait for a character in play and
// for the saved full screen to be given back.
bool level_work_allowed() { return character_in_play != 0 && screen_busy == 0; }

// The word is taken by reference because the work functions may set bits in the same player field
// while the loop runs. A bit set for an entry further down is handled in this pass; one set for an
// entry already passed, or for the running entry itself, stays for the next pass.
void run_work(uint32_t& word, DeferredWork* table, int count) {
    if (word == 0) return;
    // Read once for the whole pass, so work that changes either condition does not affect the
    // entries after it.
    bool level_allowed = level_work_allowed();
    for (int i = 0; i < count; ++i) {
        const DeferredWork& entry = table[i];
        if ((word & entry.bit) == 0) continue;
        // Both skips come before the clearing, so postponed work keeps its bit.
        if (entry.needs_level && !level_allowed) continue;
        if (entry.ready && !entry.ready()) continue;
        // Clearing has to come first: done after the call, it would wipe out a request the work
        // had just made for itself.
        word &= ~(entry.bit | entry.also_clears);
        entry.work();
    }
}

// The OR of the display flags of every window slot that holds a terminal.
uint32_t shown_window_displays() {
    uint32_t mask = 0;
    for (int i = 0; i < terminal_window_count; ++i)
        if (terminal_windows[i]) mask |= window_flags[i];
    return mask;
}

}  // namespace

DeferredWork notice_work[notice_work_count] = {
    {NOTICE_COMBINE, 0, merge_pack_stacks, false, nullptr},
    {NOTICE_REORDER, 0, sort_pack, false, nullptr},
};

// Derived character state comes before the view, flow and monster entries. Order follows the rows,
// so UPDATE_FLOW runs before UPDATE_DISTANCE although its bit is higher. With both UPDATE_DISTANCE
// and UPDATE_MONSTERS set, the first clears both and the monsters are gone through once.
DeferredWork update_work[update_work_count] = {
    {UPDATE_BONUS, 0, recompute_bonuses, false, nullptr},
    {UPDATE_LIGHT, 0, recompute_light_radius, false, nullptr},
    {UPDATE_HP, 0, recompute_max_hp, false, nullptr},
    {UPDATE_MANA, 0, recompute_max_mana, false, nullptr},
    {UPDATE_SPELLS, 0, recount_spells, false, nullptr},
    {UPDATE_VIEW, 0, recompute_view, true, nullptr},
    {UPDATE_FLOW, 0, update_flow_from_player, true, nullptr},
    // The full recomputation covers the plain one.
    {UPDATE_DISTANCE, UPDATE_MONSTERS, [] { update_all_monster_views(true); }, true, nullptr},
    {UPDATE_MONSTERS, 0, [] { update_all_monster_views(false); }, true, nullptr},
    {UPDATE_MONSTER_LIGHTS, 0, recompute_monster_lights, true, monster_light_on},
};

// The wipe must stay first, or it would blank what the other entries have painted. Each group
// entry must stand above its members: it clears their bits before they are reached, so
// REDRAW_SIDE_PANEL with REDRAW_HP prints the hit points through the panel alone.
DeferredWork redraw_work[redraw_work_count] = {
    {REDRAW_WIPE, 0, wipe_screen, true, nullptr},
    {REDRAW_MAP, 0, redraw_map_panel, true, nullptr},
    {REDRAW_SIDE_PANEL, REDRAW_SIDE_PANEL_MEMBERS, print_side_panel, true, nullptr},
    {REDRAW_EQUIPPY, 0, redraw_equipment_glyph_row, true, nullptr},
    {REDRAW_MISC, 0, print_name_and_race, true, nullptr},
    {REDRAW_TITLE, 0, print_title, true, nullptr},
    {REDRAW_LEVEL, 0, print_level, true, nullptr},
    {REDRAW_EXP, 0, print_experience, true, nullptr},
    {REDRAW_STATS, 0, print_stats, true, nullptr},
    {REDRAW_STATUS_LETTERS, 0, print_status_letters, true, nullptr},
    {REDRAW_ARMOR, 0, print_armour_class, true, nullptr},
    {REDRAW_HP, 0, print_hit_points, true, nullptr},
    {REDRAW_MANA, 0, print_spell_points, true, nullptr},
    {REDRAW_GOLD, 0, print_gold, true, nullptr},
    {REDRAW_DEPTH, 0, print_depth, true, nullptr},
    {REDRAW_HEALTH, 0, print_health_bar, true, nullptr},
    {REDRAW_STATUS_LINE, REDRAW_STATUS_LINE_MEMBERS, print_status_line, true, nullptr},
    {REDRAW_WOUND, 0, print_wound, true, nullptr},
    {REDRAW_STUN, 0, print_stun, true, nullptr},
    {REDRAW_HUNGER, 0, print_hunger, true, nullptr},
    {REDRAW_BLIND, 0, print_blind, true, nullptr},
    {REDRAW_CONFUSED, 0, print_confused, true, nullptr},
    {REDRAW_AFRAID, 0, print_afraid, true, nullptr},
    {REDRAW_POISONED, 0, print_poisoned, true, nullptr},
    {REDRAW_STATE, 0, print_state, true, nullptr},
    {REDRAW_SPEED, 0, print_speed, true, nullptr},
    {REDRAW_STUDY, 0, print_study, true, nullptr},
};

// None of these wait for a level, so sub-windows are refreshed even while the main screen's
// redraws are held back.
DeferredWork window_work[window_work_count] = {
    {WINDOW_PACK, 0, refresh_pack_windows, false, nullptr},
    {WINDOW_EQUIPMENT, 0, refresh_equipment_windows, false, nullptr},
    {WINDOW_SPELLS, 0, refresh_spell_windows, false, nullptr},
    {WINDOW_CHARACTER, 0, refresh_character_windows, false, nullptr},
    {WINDOW_MESSAGES, 0, refresh_message_windows, false, nullptr},
    {WINDOW_OVERHEAD, 0, refresh_overhead_windows, false, nullptr},
    {WINDOW_DUNGEON, 0, refresh_dungeon_windows, false, nullptr},
    {WINDOW_MONSTER_RECALL, 0, refresh_monster_recall_windows, false, nullptr},
    {WINDOW_VISIBLE_MONSTERS, 0, refresh_visible_monster_windows, false, nullptr},
    {WINDOW_OBJECT_RECALL, 0, refresh_object_recall_windows, false, nullptr},
};

void run_pending_notices() { run_work(player->notice, notice_work, notice_work_count); }

void run_pending_updates() { run_work(player->update, update_work, update_work_count); }

void run_pending_redraws() { run_work(player->redraw, redraw_work, redraw_work_count); }

void run_pending_window_updates() {
    // A display that no window shows is dropped, not kept for later.
    player->window &= shown_window_displays();
    run_work(player->window, window_work, window_work_count);
}

// Each word is tested only when its turn comes, so redraws requested by the updates are seen here.
void run_pending_updates_and_redraws() {
    if (player->update) run_pending_updates();
    if (player->redraw) run_pending_redraws();
    if (player->window) run_pending_window_updates();
}

// Pack work goes first so that any updates it requests are done in this call; a notice raised by
// the later stages waits for the next one.
void run_pending_work() {
    if (player->notice) run_pending_notices();
    run_pending_updates_and_redraws();
}
