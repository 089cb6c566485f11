/*
 * Runs the level-based mind powers, from the menu through the failure roll to the effect and its
 * price. A table indexed 0 to 11 supplies level, cost and base failure, and the same index picks
 * the info text and the effect, so the table and both switches must keep one order. The command
 * chooses an index, notes the mana held, rolls for failure, then either applies a backlash or the
 * effect, and charges a turn and mana last. Cancelling a prompt leaves before that charge.
 * Strength, duration and extra effects scale with the character level in the global player record.
 */
#include "player/mind_powers.h"

#include <algorithm>
#include <array>

#include "effect/detection.h"
#include "effect/directional_effects.h"
#include "effect/item_identification.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "effect/teleport.h"
#include "effect/view_effects.h"
#include "game/item_sensing.h"
#include "game/targeting.h"
#include "level/level_changes.h"
#include "player/casting_odds.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/polymorph.h"
#include "player/power_menu.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/colours.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"

namespace {

// The levels rise down the table, so the usable powers are a prefix of it.
constexpr std::array<MindPower, mind_power_count> mind_powers = {{
    {1, 1, 15, "Neural Blast"},
    {2, 1, 20, "Precognition"},
    {3, 2, 25, "Minor Displacement"},
    {7, 6, 35, "Major Displacement"},
    {9, 7, 50, "Domination"},
    {11, 7, 30, "Pulverise"},
    {13, 12, 50, "Character Armour"},
    {15, 12, 60, "Psychometry"},
    {18, 10, 45, "Mind Wave"},
    {23, 15, 50, "Adrenaline Channeling"},
    {25, 10, 40, "Psychic Drain"},
    {28, 20, 45, "Telekinetic Wave"},
}};

}  // namespace

const MindPower& mind_power(int index) {
    // Clamping keeps the table access in bounds; an index of -1 yields the first power and 12 the
    // last.
    return mind_powers[static_cast<size_t>(std::clamp(index, 0, mind_power_count - 1))];
}

int usable_mind_power_count() {
    // Counting stops at the first level that is too high, which works because the table is sorted.
    // At level 10 the levels 1, 2, 3, 7 and 9 pass, so the result is 5.
    int n = 0;
    while (n < mind_power_count && mind_powers[static_cast<size_t>(n)].level <= player->level) ++n;
    return n;
}

int mind_power_fail_chance(int index) {
    const MindPower& power = mind_power(index);
    return casting_fail_chance(power.failure, power.level, power.cost, 0, 0);
}

// Several sums repeat those in use_mind_power, such as the dice of powers 0 and 5 and the range of
// power 3, so a change to one of these belongs in both places.
void format_mind_power_info(char* out, size_t size, int index) {
    const int l = player->level;
    switch (index) {
        // At level 20 this shows 7d4: 19 / 4 + 3 dice of 20 / 15 + 3 sides, with both divisions
        // truncating.
        case 0: format_into(out, size, " dam %dd%d", (l - 1) / 4 + 3, l / 15 + 3); break;
        case 2: format_into(out, size, " range %d", l > 24 ? l + 2 : 10); break;
        case 3: format_into(out, size, " range %d", 5 * l); break;
        case 5: format_into(out, size, " dam %dd8", (l - 5) / 4 + 8); break;
        case 6: format_into(out, size, " dur %d", l); break;
        case 8: format_into(out, size, " dam %d", l * ((l - 5) / 10 + 1)); break;
        // The upper end is 11 plus the largest roll of adrenaline_channeling, 3 * l / 2 - 1. At
        // level 23 that makes 44.
        case 9: format_into(out, size, " dur 11-%d", l + l / 2 + 10); break;
        case 10: format_into(out, size, " dam %dd6", l / 2); break;
        case 11: format_into(out, size, " dam %d", l < 40 ? 3 * l : 4 * l); break;
        // Writing an empty text still fills the buffer, so format_mind_power_line can append it
        // without a test.
        default: format_into(out, size, "%s", ""); break;
    }
}


void format_mind_power_line(char* out, size_t size, int index) {
    const MindPower& power = mind_power(index);
    char info[40];
    format_mind_power_info(info, sizeof info, index);
    // The label is 'a' plus the index; choose_mind_power turns the key back into an index by the
    // same rule.
    format_into(out, size, "  %c) %-30s%2d %4d %3d%%%s", 'a' + index, power.name, power.level, power.cost,
                mind_power_fail_chance(index), info);
}

namespace {

constexpr int list_row = 1;
constexpr int list_column = 20;
constexpr int failure_sound = 55;
constexpr int success_sound = 12;

void draw_mind_power_list(int count) {
    put_line("", list_row, list_column);
    put_text("Name", list_row, list_column + 5);
    put_text("Lv Mana Fail Info", list_row, list_column + 35);
    for (int i = 0; i < count; ++i) {
        char line[100];
        format_mind_power_line(line, sizeof line, i);
        put_line(line, list_row + 1 + i, list_column);
    }
    // A blank line under the last entry sets the list off from whatever the screen held there; the
    // one above the headings does the same at the top.
    put_line("", list_row + 1 + count, list_column);
}

}  // namespace

bool choose_mind_power(int* out) {
    *out = -1;
    const int count = usable_mind_power_count();
    // A replayed choice is checked against the present count, since the character may have fewer
    // powers than when it was stored. One out of range falls through to the menu.
    if (int32_t replayed = 0; pop_repeat_key(&replayed) && replayed >= 0 && replayed < count) {
        *out = replayed;
        return true;
    }
    char prompt[79];
    format_into(prompt, sizeof prompt, "(%^ss %c-%c, *=List, ESC=exit) Use which %s? ", "power", 'a', 'a' + count - 1,
                "power");
    PowerMenu menu;
    menu.prompt = prompt;
    // With five usable powers, 'c' gives 2 while 'f' and capital letters give -1, no entry.
    menu.entry_of_label = [count](uint8_t key) { return key >= 'a' && key - 'a' < count ? key - 'a' : -1; };
    menu.name_of = [](int entry) { return mind_power(entry).name; };
    menu.draw_list = [count] { draw_mind_power_list(count); };
    // Without a usable power the menu is not opened, and the result is the same as a cancelled
    // choice.
    const int chosen = count > 0 ? run_power_menu(menu) : -1;
    // The spell window is refreshed on a cancel too, so this has to stay ahead of the early
    // return.
    player->window |= WINDOW_SPELLS;
    run_pending_window_updates();
    if (chosen < 0) return false;
    *out = chosen;
    // Stored only after a real choice, so that repeating the command can skip the menu.
    push_repeat_key(chosen);
    return true;
}

namespace {

bool aim(int& direction) { return prompt_aim_direction(&direction); }

bool precognition(int L) {
    if (L >= 45)
        map_level_or_surroundings();
    else if (L >= 20)
        map_surroundings();
    bool found = false;
    if (L >= 30) {
        found = sense_everything_nearby();
    } else {
        found = sense_monsters_nearby();
        // The sensing call stands to the left of || so that it runs even when something was found
        // already; the other way round it would be skipped.
        if (L > 14) found = sense_invisible_nearby() || found;
        if (L > 4) {
            found = sense_traps_nearby() || found;
            found = sense_doors_nearby() || found;
        }
    }
    // Telepathy comes at levels 25 to 39 only, added to the time left: 30 more at level 30.
    if (L >= 25 && L <= 39) change_telepathy_timer(player->telepathy + L);
    if (!found) show_message("You feel safe.");
    return true;
}

void character_armour(int L) {
    PlayerRecord& p = *player;
    // Each protection is extended by the level, and the resistances join one by one at 15, 20, 25,
    // 30 and 35. At level 28 that is stoneskin, acid, fire and cold, 28 apiece.
    change_stoneskin_timer(p.stoneskin + L);
    if (L > 14) change_acid_resist_timer(p.resist_acid + L);
    if (L > 19) change_fire_resist_timer(p.resist_fire + L);
    if (L > 24) change_cold_resist_timer(p.resist_cold + L);
    if (L > 29) change_electricity_resist_timer(p.resist_electricity + L);
    if (L > 34) change_poison_resist_timer(p.resist_poison + L);
}

void adrenaline_channeling(int L) {
    PlayerRecord& p = *player;
    change_fear_timer(0);
    change_stun_level(0);
    // Healing is withheld from a character who is already hasted and also heroic or berserk, so
    // repeating the power while it lasts gives no further hit points.
    if (p.haste == 0 || (p.heroism == 0 && p.berserk == 0)) heal_player_hp(L);
    // One roll serves both timers, so haste and the courage that goes with it gain the same
    // amount.
    const int b = 11 + rng_below(3 * L / 2);
    if (L < 35)
        change_heroism_timer(p.heroism + b);
    else
        change_berserk_timer(p.berserk + b);
    change_haste_timer(p.haste + b);
}

// The failure's backlash, when one comes.
void mind_backlash(int failure) {
    // Backlash follows rolls below half the failure chance: at 50 percent, 24 times in 100. With a
    // chance of 3 or less the half is at most 1, which no roll can undercut.
    if (1 + rng_below(100) >= failure / 2) return;
    PlayerRecord& p = *player;
    const int L = p.level;
    // One roll picks the kind: 4 in 100 forget, 10 hallucinate, 30 are confused, 45 stunned and 11
    // loose the storm.
    const int b = 1 + rng_below(100);
    if (b < 5) {
        show_message("Oh, no! Your mind has gone blank!");
        forget_knowledge();
    } else if (b < 15) {
        show_message("Weird visions seem to dance before your eyes...");
        change_hallucination_timer(p.hallucination + 5 + rng_below(11));
    } else if (b < 45) {
        show_message("Your brain is addled!");
        change_confusion_timer(p.confusion + 1 + rng_below(8));
    } else if (b < 90) {
        change_stun_level(p.stun + 1 + rng_below(8));
    } else {
        show_message("Your mind unleashes its power in an uncontrollable storm!");
        cast_projection(MIND_STORM_SOURCE, L / 10 + 2, p.y, p.x, 2 * L, GF_MANA,
                        PF_JUMP | PF_GRID | PF_ITEM | PF_CREATURES);
        // The storm burns mana besides the power's own cost, 50 points at level 25, stopping at
        // zero.
        p.mana = static_cast<int16_t>(std::max(p.mana - L * std::max(L / 10, 1), 0));
    }
}

}  // namespace

bool use_mind_power(int index) {
    PlayerRecord& p = *player;
    const int L = p.level;
    int direction = 0;
    switch (index) {
        case 0: {
            if (!aim(direction)) return false;
            const int damage = dice_sum((L - 1) / 4 + 3, L / 15 + 3);
            // The chance of a beam grows with level, since the roll of 1 to 100 must be below 2 *
            // L: 49 in 100 at level 25. Otherwise a ball of radius 0 carries the same damage.
            if (1 + rng_below(100) < 2 * L)
                launch_beam_in_direction(GF_PSI, direction, damage);
            else
                launch_ball_in_direction(GF_PSI, direction, damage, 0);
            return true;
        }
        case 1: return precognition(L);
        case 2:
            if (L > 39) {
                show_message("You open a dimensional gate. Choose a destination.");
                return cast_dimension_door();
            }
            teleport_player_randomly(10);
            return true;
        case 3:
            // The monsters are expelled before the jump because the view meant is the one from the
            // old position.
            if (L > 29) expel_all_in_view(L);
            teleport_player_randomly(5 * L);
            return true;
        case 4:
            if (L >= 30) {
                charm_all_in_view(2 * L);
                return true;
            }
            if (!aim(direction)) return false;
            launch_ball_in_direction(GF_DOMINATION, direction, L, 0);
            return true;
        case 5:
            if (!aim(direction)) return false;
            // The blast has radius 0 up to level 20, 1 from 21 and 2 from 28, one more for each
            // further 8 levels.
            launch_ball_in_direction(GF_SOUND, direction, dice_sum((L - 5) / 4 + 8, 8), L < 21 ? 0 : (L - 20) / 8 + 1);
            return true;
        case 6: character_armour(L); return true;
        case 7: return L > 24 ? identify_item_prompt() : meditate_on_item();
        case 8:
            show_message("Mind-warping forces emanate from your brain!");
            if (L > 24)
                psi_blast_all_in_view(L * ((L - 5) / 10 + 1));
            else
                cast_projection(0, L / 10 + 2, p.y, p.x, 3 * L / 2, GF_PSI, PF_CREATURES);
            return true;
        case 9: adrenaline_channeling(L); return true;
        case 10:
            if (!aim(direction)) return false;
            // Energy, 1 to 150 points of it, is taken only when the launch reports true.
            if (launch_ball_in_direction(GF_PSI_DRAIN, direction, dice_sum(L / 2, 6), 0))
                p.energy = static_cast<int16_t>(p.energy - (1 + rng_below(150)));
            return true;
        case 11:
            show_message("A wave of pure physical force radiates out from your body!");
            cast_projection(0, L / 10 + 3, p.y, p.x, L < 40 ? 3 * L : 4 * L, GF_TELEKINESIS,
                            PF_GRID | PF_ITEM | PF_CREATURES);
            return true;
        default: return true;
    }
}

void mind_power_command() {
    PlayerRecord& p = *player;
    if (p.confusion != 0) {
        show_message("You are too confused!");
        return;
    }
    int index = -1;
    if (!choose_mind_power(&index)) return;
    const MindPower& power = mind_power(index);
    // Taken before the roll because the storm can lower mana. The warning, the faint and its
    // length all go by this figure.
    const int held = p.mana;
    if (held < power.cost) {
        show_message("You do not have enough mana to use this power.");
        if (!ask_yes_no("Attempt it anyway? ")) return;
    }
    const int failure = mind_power_fail_chance(index);
    if (rng_below(100) < failure) {
        if (option_on(opt::flush_failure)) request_input_flush();
        show_message("You failed to concentrate hard enough!");
        play_sound_event(failure_sound);
        mind_backlash(failure);
    } else {
        play_sound_event(success_sound);
        // A cancelled power returns here, ahead of the turn and mana charges; a failed one does
        // not pass this line and pays in full.
        if (!use_mind_power(index)) return;
    }
    p.energy_used = 100;
    if (held < power.cost) {
        p.mana = 0;
        p.mana_fraction = 0;
        show_message("You faint from the effort!");
        // The faint grows with the shortfall: a cost of 12 with 5 held adds 1 to 36 to the
        // paralysis.
        change_paralysis_timer(p.paralysis + 1 + rng_below(5 * (power.cost - held) + 1));
        if (rng_below(100) < 50) {
            // A quarter of the wisdom losses are permanent, which makes one faint in eight.
            const bool permanent = rng_below(100) < 25;
            show_message("You have damaged your mind!");
            lower_stat_value(STAT_WIS, 15 + rng_below(11), permanent);
        }
    } else {
        // The floor at zero is needed because a backlash storm may have left less mana than the
        // cost.
        p.mana = static_cast<int16_t>(std::max(p.mana - power.cost, 0));
    }
    p.redraw |= REDRAW_MANA;
    p.window |= WINDOW_SPELLS | WINDOW_CHARACTER;
}
