/*
 * Spends the character's level as a budget of power on random bodily changes and, separately,
 * wipes item and map knowledge. polymorph_player passes one running total by reference through the
 * race and organ stages, and each stage subtracts its cost, so a dear change early on leaves less
 * chance and fewer stat swaps later. A stage opens when a random draw falls below the remaining
 * power, which cannot happen once power is zero or negative. In a race change the sex is settled
 * before the new race is taken, since height and weight are drawn by sex.
 */
#include "player/polymorph.h"

#include <cstdint>

#include "data/item_kind_file.h"
#include "debug/character_edits.h"
#include "effect/item_transforms.h"
#include "level/level_changes.h"
#include "level/map_display.h"
#include "object/inventory.h"
#include "object/object_kinds.h"
#include "player/deferred_work.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/timed_effects.h"
#include "player/virtues.h"
#include "player/vitals.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

constexpr int description_size = 40;

bool race_takes_an(int race) { return race == RACE_ELF || race == RACE_AMBERITE || race == RACE_IMP; }

// A stat lowered by 6 to 12, for good one time in three: the amount drawn
// first, as two draws among the arguments would come in any order.
void lower_stat_by_draws(int stat) {
    const int amount = 6 + rng_below(7);
    lower_stat_value(stat, amount, rng_below(3) == 0);
}

// The sex flips: a male becomes female, anything else male.
void flip_sex(char* description) {
    player->sex = player->sex == SEX_MALE ? SEX_FEMALE : SEX_MALE;
    format_into(description, description_size, "%s", player->sex == SEX_FEMALE ? "female " : "male ");
}

// Costs 15 power, then each stat has an even chance of a loss at one more point apiece. Charisma
// takes a further permanent loss of 1 to 6 whatever those draws gave.
void deform(int& power, char* description) {
    power -= 15;
    for (int stat = 0; stat < stat_count; ++stat) {
        if (rng_below(2) != 0) continue;
        lower_stat_by_draws(stat);
        --power;
    }
    lower_stat_value(STAT_CHR, 1 + rng_below(6), true);
    // The text is copied out first because the buffer would otherwise be both source and
    // destination. "female " becomes "deformed female ", and an empty description becomes
    // "deformed ".
    char old[description_size];
    format_into(old, sizeof old, "%s", description);
    // The old description ends in its own space already.
    format_into(description, description_size, "deformed %s", old);
}

// Redraws while the race is the current one or it learns too slowly for the
// power left: Human and Yeek never exceed the limit, so the draw ends.
int draw_new_race(int power) {
    // Power 20 gives a limit between 100 and 157; negative power leaves only races with a factor
    // of at most 100.
    int limit = power < 0 ? 100 : 100 + 3 * rng_below(power);
    int race = 0;
    do {
        race = rng_below(race_count);
    } while (race == player->race_id || race_record(race).exp_factor > limit);
    return race;
}

void take_new_race(int race) {
    player->race_id = static_cast<uint8_t>(race);
    // This must precede the lines below, which read the new race through current_race.
    set_current_race_and_class(race, player->class_id);
    player->exp_factor = static_cast<uint16_t>(current_race->exp_factor + current_class->exp_factor);
    if (player->sex == SEX_MALE) {
        player->height = rng_normal_deviate(current_race->male_height, current_race->male_height_sd);
        player->weight = rng_normal_deviate(current_race->male_weight, current_race->male_weight_sd);
    } else {
        player->height = rng_normal_deviate(current_race->female_height, current_race->female_height_sd);
        player->weight = rng_normal_deviate(current_race->female_weight, current_race->female_weight_sd);
    }
    update_experience_level();
    // The new experience factor may change the level, so the peak is set to match whatever level
    // results.
    player->max_level = player->level;
    player->redraw |= REDRAW_MISC;
    player->update |= UPDATE_BONUS;
    run_pending_work();
    redraw_grid(player->y, player->x);
}

void change_race(int& power) {
    char description[description_size] = "";
    power -= 10;
    if (rng_below(5) < power && rng_below(4) == 0) {
        power -= 2;
        flip_sex(description);
    }
    if (rng_below(30) < power && rng_below(5) == 0) deform(power, description);
    while (rng_below(20) < power && rng_below(10) == 0) {
        power -= 10;
        if (!lose_mutation(0)) show_message("You feel oddly normal.");
    }
    int race = draw_new_race(power);
    const char* name = race_record(race).name;
    // A description starts with "deformed", "female" or "male", so only the bare race name needs
    // the choice between "a" and "an".
    if (description[0] == '\0')
        show_message_formatted("You turn into a%s %s!", race_takes_an(race) ? "n" : "", name);
    else
        show_message_formatted("You turn into a %s%s!", description, name);
    adjust_virtue(VIRTUE_CHANCE, 2);
    take_new_race(race);
}

void rearrange_organs(int& power) {
    power -= 20;
    show_message("Your internal organs are rearranged!");
    for (int stat = 0; stat < stat_count; ++stat) lower_stat_by_draws(stat);
    if (rng_below(6) != 0) return;
    show_message("You find living difficult in your present form!");
    int dice = 1 + rng_below(10);
    damage_player(dice_sum(dice, player->level), "a lethal mutation");
    power -= 10;
}

}  // namespace

bool forget_knowledge() {
    adjust_virtue(VIRTUE_KNOWLEDGE, -5);
    adjust_virtue(VIRTUE_ENLIGHTENMENT, -5);
    for (Item& item : inventory) {
        if (item.kind == 0 || (item.ident & IDENT_FULLY_KNOWN)) continue;
        item.ident = static_cast<uint8_t>(item.ident & ~(IDENT_SENSED | IDENT_KNOWN));
        item.feeling = 0;
    }
    for (size_t k = 1; k < item_kinds.count; ++k) {
        ItemKind& kind = item_kinds.records[k];
        if (kind.flavour == 0) continue;
        // The chance is 1 in skill_save for each flavoured kind, so a better saving throw keeps
        // more: at 40, about one kind in 40 is forgotten.
        if (rng_below(player->skill_save) == 0) kind.aware = kind.tried = 0;
    }
    player->update |= UPDATE_BONUS;
    player->notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT | WINDOW_CHARACTER;
    forget_whole_level();
    return true;
}

void polymorph_wounds() {
    int amount = dice_sum(player->level, 5);
    bool new_wound = rng_below(5) == 0;
    // An unhurt character without a new wound leaves here, before any message.
    if (player->bleeding == 0 && player->hp >= player->max_hp && !new_wound) return;
    show_message("Your wounds are polymorphed into less serious ones.");
    heal_player_hp(amount);
    if (new_wound) {
        show_message("A new wound was created!");
        damage_player(amount / 2, "a polymorphed wound");
        change_bleeding_level(amount);
    } else {
        change_bleeding_level(player->bleeding - amount / 2);
    }
}

// At level 8 the race stage opens on 8 draws in 20, then one time in three. It leaves power at -2,
// so the later stages stay shut and no stats are swapped.
void polymorph_player() {
    int power = player->level;
    show_message("You feel a change coming over you...");
    adjust_virtue(VIRTUE_CHANCE, 1);
    if (rng_below(20) < power && rng_below(3) == 0) change_race(power);
    if (rng_below(30) < power && rng_below(6) == 0) rearrange_organs(power);
    if (rng_below(20) < power && rng_below(4) == 0) {
        power -= 10;
        reroll_life_rating();
    }
    while (rng_below(15) < power && rng_below(3) == 0) {
        power -= 7;
        gain_mutation(0);
    }
    if (rng_below(5) < power) {
        power -= 5;
        polymorph_wounds();
    }
    for (; power > 0; --power) swap_two_random_stats();
    reset_visuals();
}
