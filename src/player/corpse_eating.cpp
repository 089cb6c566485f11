/*
 * Lets the character eat remains lying on the grid underfoot. eat_corpse sorts the character's
 * race into an appetite and walks the grid's field list, handing each corpse or skeleton to
 * consider_remains. That returns whether to try the next field, give up, or finish because a meal
 * was eaten. Only a meal keeps the energy already charged; every other ending sets it to 0.
 */
#include "player/corpse_eating.h"

#include <cstddef>

#include "data/monster_race_file.h"
#include "level/field_actions.h"
#include "level/field_handlers.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/timed_effects.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"

namespace {

constexpr int blow_effect_poison = 2;
constexpr int blow_effect_disease = 29;
constexpr int eating_sound = 16;

// How a race takes to the remains of others.
enum class Appetite { reluctant, revolted, coarse, unfed, ravenous };

// Races not listed fall to reluctant, which may still eat after a question, so a new race needs a
// case here only if it should behave otherwise.
Appetite appetite_of(int race) {
    switch (race) {
        case RACE_ELF:
        case RACE_HIGH_ELF:
        case RACE_HALF_TITAN:
        case RACE_DARK_ELF:
        case RACE_IMP:
        case RACE_SPRITE: return Appetite::revolted;
        case RACE_HALF_ORC:
        case RACE_HALF_TROLL:
        case RACE_BARBARIAN:
        case RACE_HALF_OGRE:
        case RACE_CYCLOPS:
        case RACE_KLACKON:
        case RACE_DRACONIAN:
        case RACE_BEASTMAN: return Appetite::coarse;
        case RACE_GOLEM:
        case RACE_SKELETON:
        case RACE_ZOMBIE:
        case RACE_VAMPIRE:
        case RACE_SPECTRE: return Appetite::unfed;
        case RACE_GHOUL: return Appetite::ravenous;
        default: return Appetite::reluctant;
    }
}

// Limits on the food the character already has, not on the size of a meal. Both tests are strict,
// so a food level of exactly 2000 still allows a corpse.
constexpr int full_food = 2000;
constexpr int dry_bones_food = 1000;

// What a meal gives: its words, its food and its chance of poison.
struct Meal {
    const char* said;
    int food;
    int poison_chance;
};

// Only the ravenous, reluctant and coarse appetites get this far, since the caller turns the other
// two away. Poisonous remains raise the chance from 44 to 67 for coarse eaters and from 57 to 75
// for reluctant ones; ravenous eaters have 0 either way. Bones and meat of the same race carry the
// same chance.
Meal meal_of(Appetite appetite, bool skeleton, bool poisonous) {
    if (appetite == Appetite::ravenous)
        return skeleton ? Meal{"The bones taste delicious!", 1000, 0} : Meal{"The corpse tastes delicious!", 2000, 0};
    const bool coarse = appetite == Appetite::coarse;
    const int chance = coarse ? (poisonous ? 67 : 44) : (poisonous ? 75 : 57);
    if (skeleton) return {"You crunch the bones hungrily.", 100, chance};
    return coarse ? Meal{"The corpse tastes terrible!", 300, chance} : Meal{"You manage to choke down the meat.", 200, chance};
}

// The outcome of looking at one field of remains.
enum class Look { next, stop, eaten };

Look consider_remains(int16_t index, Appetite appetite) {
    const FieldRecord& field = field_list[index];
    const bool skeleton = field.kind == FIELD_KIND_SKELETON;
    const int race = corpse_race(field);
    FieldLookText look{};
    // The look action gets the address of a copy, so index still names this field when it is
    // removed below.
    int16_t link = index;
    field_action_corpse_look(&link, &look);
    PlayerRecord& p = *player;
    switch (appetite) {
        case Appetite::revolted: show_message("Your stomach revolts at the very idea!"); return Look::stop;
        case Appetite::unfed: show_message("The flesh of mortals contains no sustenance for you."); return Look::stop;
        case Appetite::ravenous: break;
        case Appetite::reluctant:
        case Appetite::coarse: {
            if (p.food > full_food) {
                show_message(appetite == Appetite::coarse ? "You're not even hungry yet!" : "You can't possibly be serious!");
                return Look::stop;
            }
            // At a food level of 1500 a skeleton is passed over while a corpse can still be eaten,
            // so the walk goes on to the next field instead of stopping.
            if (p.food > dry_bones_food && skeleton) {
                show_message_formatted("The %s looks too dry to contain any value.", look.text);
                return Look::next;
            }
            if (appetite == Appetite::reluctant) show_message("Your stomach revolts at the thought!");
            char question[80];
            format_into(question, sizeof question, "Are you sure you want to eat the %s? ", look.text);
            // Declining one set of remains moves on to the next, so a pile can raise several
            // questions.
            if (!ask_yes_no(question)) return Look::next;
            break;
        }
    }
    // The race was read out of the field at the top, and the meal is settled here, before
    // field_remove; field must not be used after that call.
    const Meal meal = meal_of(appetite, skeleton, race_corpse_poisonous(race));
    show_message(meal.said);
    // Takes the new total, not the gain: food 500 and a coarse corpse meal of 300 pass 800.
    change_food_level(p.food + meal.food);
    play_sound_event(eating_sound);
    field_remove(index);
    // Poison adds to the timer already running, by 6 plus a roll, so repeated bad meals build up.
    if (rng_below(100) < meal.poison_chance) change_poison_timer(p.poison + 6 + rng_below(10));
    return Look::eaten;
}

}  // namespace

bool race_corpse_poisonous(int race) {
    // The sign is tested before the cast, because a negative race would turn into a huge unsigned
    // number.
    if (race <= 0 || static_cast<size_t>(race) >= monster_races.count) return false;
    for (const MonsterBlow& blow : monster_races.records[race].blows)
        if (blow.effect == blow_effect_poison || blow.effect == blow_effect_disease) return true;
    return false;
}

void eat_corpse() {
    const Appetite appetite = appetite_of(player->race_id);
    bool looked = false;
    // Index 0 marks the end of the field list.
    for (int16_t index = grid_at(player->y, player->x).field_head; index != 0;) {
        // The field may go before the walk moves on.
        const int16_t next = field_list[index].next;
        const int kind = field_list[index].kind;
        if (kind == FIELD_KIND_CORPSE || kind == FIELD_KIND_SKELETON) {
            looked = true;
            const Look outcome = consider_remains(index, appetite);
            if (outcome == Look::eaten) return;
            // Stopping leaves the loop but not the function, so the energy is still given back
            // below.
            if (outcome == Look::stop) break;
        }
        index = next;
    }
    if (!looked) show_message("You see no fresh skeleton or corpse here!");
    // Reached when nothing was eaten, whether for lack of remains, refusal or a full stomach. It
    // overwrites the 100 that eat_corpse_command sets beforehand, which is why that command must
    // charge first and call second.
    player->energy_used = 0;
}

void eat_corpse_command() {
    player->energy_used = 100;
    eat_corpse();
}
