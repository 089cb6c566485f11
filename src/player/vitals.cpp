/*
 * Changes the player's stats, hit points and experience and carries out what follows from the
 * change, up to new levels and death. For stats, quiet routines do the arithmetic and others wrap
 * them with messages and virtue changes. Each change to experience ends in
 * update_experience_level, which first bounds the totals and then moves the level one step at a
 * time. Damage that takes hit points below 0 leads to the death sequence, and a large enough
 * experience drain goes through the same damage routine. All of it works on the shared player
 * record and marks pending work in its update, redraw and window bits.
 */
#include "player/vitals.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "game/info_commands.h"
#include "level/level_changes.h"
#include "level/map_display.h"
#include "player/deferred_work.h"
#include "player/mutations.h"
#include "player/patron_rewards.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/virtues.h"
#include "records/notes_file.h"
#include "records/text_tables.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"

const char* const stat_rise_adjectives[6] = {"strong", "smart", "wise", "dextrous", "healthy", "cute"};
const char* const stat_fall_adjectives[6] = {"weak", "stupid", "naive", "clumsy", "sickly", "ugly"};

namespace {

// Stats up to 18 are plain numbers; above that the excess over 18 is the part after the slash, so
// 68 stands for 18/50.
constexpr int stat_floor = 3;
constexpr int stat_top_raised = 117;  // 18/99: the last step a raise may reach
constexpr int unstoppable_damage = 9000;
constexpr int penetration_odds = 13;
constexpr int nightmare_sustain_odds = 13;
constexpr int drain_amount = 10;
constexpr int32_t experience_limit = 99999999;
constexpr int death_sound = 7;
constexpr int warning_sound = 28;
constexpr int level_sound = 6;
constexpr uint32_t level_updates = UPDATE_BONUS | UPDATE_HP | UPDATE_MANA | UPDATE_SPELLS;
constexpr uint32_t level_redraws = REDRAW_TITLE | REDRAW_LEVEL;

// Out-of-range values stop at the limits of the narrow type, where a plain cast could flip the
// sign.
int16_t to_s16(int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }
int32_t to_s32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// One step down from an encoded value above 18 (g from the value itself).
int lowered_above_eighteen(int value, int amount) {
    int g = std::max(1, ((value - 18) / 2 + 1) / 2 + 1);
    // The roll spans g to 2g, scaled by amount as a percentage, but at least half of amount is
    // lost. At 118 g is 26: amount 10 gives 2 to 5 and is lifted to 5, amount 50 gives 13 to 26
    // and is lifted to at least 25.
    int loss = std::max((rng_below(g + 1) + g) * amount / 100, amount / 2);
    value -= loss;
    // One loss from above 18 stops at the edge of the plain range. From 20 with amount 10 the loss
    // of 5 would give 15, but the result is 18; an amount over 20 gives 17.
    if (value <= 17) value = amount <= 20 ? 18 : 17;
    return value;
}

int lowered(int value, int amount) {
    // In the plain range a loss is 1 point, with one more for each of the marks 20, 50 and 90 that
    // amount exceeds, so 1 to 4 points.
    if (value <= 18)
        value -= 1 + (amount > 20) + (amount > 50) + (amount > 90);
    else
        value = lowered_above_eighteen(value, amount);
    return std::max(value, stat_floor);
}

void show_death_words() {
    if (!option_on(opt::last_words)) {
        show_message("You die.");
    } else {
        char line[1024];
        if (pick_random_line("death.txt", 0, line, sizeof line) == 0) show_message(line);
    }
    show_message(nullptr);
}

void record_death_cause(const char* killer) {
    if (player->hallucination > 0)
        format_into(player->death_cause, sizeof player->death_cause, "%.*s(?)",
                    static_cast<int>(sizeof player->death_cause) - 4, killer);
    else
        format_into(player->death_cause, sizeof player->death_cause, "%s", killer);
}

// The cause is stored before the dead flag is set, and the offer of a screen dump comes last, with
// the record already complete. Once is_dead is set, damage_player ignores further blows.
void die(const char* killer) {
    play_sound_event(death_sound);
    adjust_virtue(VIRTUE_SACRIFICE, 10);
    show_death_words();
    record_death_cause(killer);
    player->has_won = 0;
    player->leaving = 1;
    player->is_dead = 1;
    if (ask_yes_no("Dump the screen? ")) save_screen_dump();
}

// The experience at which the given level is reached. The table function answers for the level
// after its argument, hence the minus one: the threshold of level 5 is asked for with 4.
int32_t experience_for_level(int level) { return exp_for_next_level(level - 1, player->exp_factor); }

void lose_levels() {
    // One level goes per pass, with the pending work run each time, until the experience covers
    // the level held or level 1 is reached.
    while (player->level > 1 && player->exp < experience_for_level(player->level)) {
        --player->level;
        redraw_grid(player->y, player->x);
        player->update |= level_updates;
        player->redraw |= level_redraws;
        player->window |= WINDOW_CHARACTER;
        run_pending_updates_and_redraws();
    }
}

void gain_levels() {
    // Lives outside the loop, so a call that climbs several new levels gives one patron reward,
    // while a mutation can come at each of them.
    bool patron_granted = false;
    while (player->level < max_player_level && player->exp >= experience_for_level(player->level + 1)) {
        ++player->level;
        redraw_grid(player->y, player->x);
        bool patron_pending = false;
        bool mutation_pending = false;
        // Rewards belong to levels never reached before. Winning back levels lost to a drain
        // repeats the welcome message but gives no virtue, mutation or patron gift.
        if (player->level > player->max_level) {
            if (option_on(opt::take_notes) && option_on(opt::auto_notes)) {
                char note[32];
                format_into(note, sizeof note, "Reached level %d", player->level);
                add_note(note, 'L');
            }
            // A new height of power lifts every virtue, past the usual bound.
            for (int16_t& value : player->virtue_values) value = static_cast<int16_t>(value + 1);
            if (player->race_id == RACE_BEASTMAN)
                for (int level = player->max_level; level < player->level; ++level)
                    if (rng_below(5) == 0) mutation_pending = true;
            player->max_level = player->level;
            if (player->class_id == CLASS_CHAOS_WARRIOR || has_mutation(MUT_PATRON_GIFTS))
                patron_pending = true;
        }
        play_sound_event(level_sound);
        show_message_formatted("Welcome to level %d.", player->level);
        player->update |= level_updates;
        player->redraw |= level_redraws;
        player->window |= WINDOW_SPELLS | WINDOW_CHARACTER;
        // Bonuses, hit points and mana are brought up to the new level before any reward is handed
        // out.
        run_pending_updates_and_redraws();
        if (patron_pending && !patron_granted) {
            grant_patron_reward(0);
            patron_granted = true;
        }
        if (mutation_pending) {
            show_message("You feel different...");
            gain_mutation(0);
        }
    }
}

}  // namespace

bool raise_stat_value(int stat) {
    int value = player->stat_cur[stat];
    if (value > stat_top_raised) return false;
    if (value <= 17) {
        // Three times in four the stat gains 1, otherwise 2, so 17 can become 18 or 19.
        value += rng_below(100) >= 75 ? 2 : 1;
    } else if (value <= 115) {
        // The gain shrinks as the stat nears the top. At 18 g is 26 and the gain is 14 to 39; at
        // 115 g is 2 and the gain of 2 or 3 is held to 117.
        int g = std::max(1, ((118 - value) / 2 + 3) / 2);
        value = std::min(value + rng_below(g) + g / 2 + 1, stat_top_raised);
    } else {
        // From 116 or 117 a raise is a single point, so 118 is reached only from 117; from 118 on
        // the raise is refused.
        ++value;
    }
    player->stat_cur[stat] = static_cast<int16_t>(value);
    if (player->stat_max[stat] < value) player->stat_max[stat] = static_cast<int16_t>(value);
    player->update |= UPDATE_BONUS;
    return true;
}

bool lower_stat_value(int stat, int amount, bool permanent) {
    int cur = player->stat_cur[stat];
    int max = player->stat_max[stat];
    // Must be read before either value moves, as it decides below whether the two stay together.
    bool same = cur == max;
    bool changed = false;
    if (cur > stat_floor) {
        cur = lowered(cur, amount);
        changed = cur != player->stat_cur[stat];
    }
    // The maximum can still fall when the current value already sits at the floor.
    if (permanent && max > stat_floor) {
        if (stat == STAT_INT || stat == STAT_WIS) adjust_virtue(VIRTUE_ENLIGHTENMENT, -2);
        max = lowered(max, amount);
        // Above 18 the two losses are rolled separately. If both stood at 118 and amount 50 gave
        // 93 and 92, the maximum follows to 93; a stat that was not drained must not look drained,
        // and the maximum may never lie below the current value.
        if (same || max < cur) max = cur;
        changed = changed || max != player->stat_max[stat];
    }
    if (changed) {
        player->stat_cur[stat] = static_cast<int16_t>(cur);
        player->stat_max[stat] = static_cast<int16_t>(max);
        player->update |= UPDATE_BONUS;
    }
    return changed;
}

bool restore_stat_value(int stat) {
    if (player->stat_cur[stat] == player->stat_max[stat]) return false;
    player->stat_cur[stat] = player->stat_max[stat];
    player->update |= UPDATE_BONUS;
    return true;
}

bool drain_stat(int stat) {
    bool nightmare = option_on(opt::ironman_nightmare);
    // In nightmare mode a sustain fails one time in 13.
    if (player->sustain[stat] && !(nightmare && rng_below(nightmare_sustain_odds) == 0)) {
        show_message_formatted("You feel %s for a moment, but the feeling passes.", stat_fall_adjectives[stat]);
        return true;
    }
    // Outside nightmare mode only the current value falls, so it can be restored; in nightmare
    // mode the maximum falls too in 12 cases of 13.
    bool permanent = nightmare && rng_below(nightmare_sustain_odds) != 0;
    if (!lower_stat_value(stat, drain_amount, permanent)) return false;
    show_message_formatted("You feel very %s.", stat_fall_adjectives[stat]);
    return true;
}

bool restore_stat_with_message(int stat) {
    if (!restore_stat_value(stat)) return false;
    show_message_formatted("You feel less %s.", stat_fall_adjectives[stat]);
    return true;
}

bool gain_stat_with_message(int stat) {
    // Restoring first makes the raise count from the maximum: a stat drained from 16 to 10 goes to
    // 17 or 18, not to 11 or 12. When the raise is refused, the restored part alone is reported.
    bool restored = restore_stat_value(stat);
    if (raise_stat_value(stat)) {
        if (stat == STAT_WIS) {
            adjust_virtue(VIRTUE_ENLIGHTENMENT, 1);
            adjust_virtue(VIRTUE_FAITH, 1);
        } else if (stat == STAT_INT) {
            adjust_virtue(VIRTUE_KNOWLEDGE, 1);
            adjust_virtue(VIRTUE_ENLIGHTENMENT, 1);
        } else if (stat == STAT_CON) {
            adjust_virtue(VIRTUE_VITALITY, 1);
        }
        show_message_formatted("Wow!  You feel very %s!", stat_rise_adjectives[stat]);
        return true;
    }
    if (!restored) return false;
    show_message_formatted("You feel less %s.", stat_fall_adjectives[stat]);
    return true;
}

bool heal_player_hp(int amount) {
    if (player->hp >= player->max_hp) return false;
    adjust_virtue(VIRTUE_CHANCE, -1);
    // Tested against the hit points before healing, so it marks a cure taken while below a third.
    if (amount > 0 && player->hp < player->max_hp / 3) adjust_virtue(VIRTUE_TEMPERANCE, 1);
    int hp = player->hp + amount;
    if (hp >= player->max_hp) {
        hp = player->max_hp;
        player->hp_fraction = 0;
    }
    player->hp = to_s16(hp);
    player->redraw |= REDRAW_HP;
    player->window |= WINDOW_CHARACTER;
    // The wording goes by the amount offered, not by the points actually gained: 40 points for
    // someone missing 2 still reads "very good".
    if (amount < 5)
        show_message("You feel a little better.");
    else if (amount < 15)
        show_message("You feel better.");
    else if (amount < 35)
        show_message("You feel much better.");
    else
        show_message("You feel very good.");
    return true;
}

void damage_player(int damage, const char* killer) {
    // The option counts tenths of the maximum: a setting of 3 with 80 hit points warns below 24.
    int warning = hitpoint_warning * player->max_hp / 10;
    int old_hp = player->hp;
    if (player->is_dead) return;
    interrupt_player(true);
    bool penetrated = false;
    // Invulnerability stops all but one blow in 13. Damage of 9000 or more skips the test
    // altogether and does not count as a penetration.
    if (player->invulnerability > 0 && damage < unstoppable_damage) {
        if (rng_below(penetration_odds) != 0) return;
        penetrated = true;
    }
    if (player->wraith_form > 0) {
        // Only a tenth gets through. A blow under 10 rounds to 0, and then has one chance in ten
        // of costing 1 point.
        damage /= 10;
        if (damage == 0 && rng_below(10) == 0) damage = 1;
    }
    player->skip_more = 0;
    // In int, so that a huge blow cannot wrap the stored value round to life.
    player->hp = to_s16(player->hp - damage);
    player->redraw |= REDRAW_HP;
    player->window |= WINDOW_CHARACTER;
    if (penetrated) show_message("The attack penetrates your shield of invulnerability!");
    // Exactly 0 hit points is still alive, and surviving there counts towards Chance.
    if (player->hp == 0 && (player->invulnerability == 0 || penetrated)) adjust_virtue(VIRTUE_CHANCE, 2);
    if (player->hp < 0) {
        die(killer);
        return;
    }
    if (player->hp < warning) {
        // The bell rings only on the blow that crosses the threshold from above; the sound and the
        // message repeat with each blow that leaves the character below it.
        if (old_hp > warning) ring_alert_bell();
        play_sound_event(warning_sound);
        show_message("*** LOW HITPOINT WARNING! ***");
        show_message(nullptr);
    }
}

void add_experience(int amount) {
    player->exp = to_s32(static_cast<int64_t>(player->exp) + amount);
    // While experience is still below its maximum, the maximum grows by a fifth of the gain: 50
    // points add 50 to the current total and 10 to the maximum.
    if (player->exp < player->max_exp) player->max_exp = to_s32(static_cast<int64_t>(player->max_exp) + amount / 5);
    update_experience_level();
}

void drain_experience(int amount, const char* killer) {
    // One more than the current hit points is the least damage that takes them below 0. The
    // negative experience left by the subtraction is brought back to 0 by update_experience_level.
    if (amount > player->exp) damage_player(player->hp + 1, killer);
    player->exp = to_s32(static_cast<int64_t>(player->exp) - amount);
    update_experience_level();
}

bool restore_drained_experience() {
    if (player->exp >= player->max_exp) return false;
    show_message("You feel your life energies returning.");
    player->exp = player->max_exp;
    update_experience_level();
    return true;
}

void update_experience_level() {
    // Both totals are bounded before they are compared, and the maximum is then lifted to the
    // current value, so the level loops see 0 <= exp <= max_exp.
    player->exp = std::clamp(player->exp, 0, experience_limit);
    player->max_exp = std::clamp(player->max_exp, 0, experience_limit);
    if (player->exp > player->max_exp) {
        if (player->max_exp == 0) player->redraw |= REDRAW_TITLE;
        player->max_exp = player->exp;
    }
    player->redraw |= REDRAW_EXP;
    run_pending_updates_and_redraws();
    lose_levels();
    gain_levels();
}
