// The Arcane realm's spells.
#include <array>

#include "effect/detection.h"
#include "effect/device_recharging.h"
#include "effect/directional_effects.h"
#include "effect/item_identification.h"
#include "effect/item_transforms.h"
#include "effect/projection_types.h"
#include "effect/teleport.h"
#include "game/realm_spell_values.h"
#include "game/realm_spells.h"
#include "game/targeting.h"
#include "level/geometry.h"
#include "player/player_record.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/rng.h"

namespace {

// The food level that the feeding spell sets outright, however hungry or full the caster was.
constexpr int satisfied_food = 14999;
constexpr int short_blink = 10;
constexpr int long_blink_level = 20;
constexpr int long_blink_reach = 10;
constexpr int landing_radius = 5;
constexpr int target_direction = 5;
constexpr std::array<int, 4> elements = {GF_FIRE, GF_ELEC, GF_COLD, GF_ACID};

// Gives 20 to 40 turns. The callers add it to what is left of the timer, so casting again extends
// a resistance.
int resistance_turns() { return 20 + rng_below(21); }

// From level 20 the blink goes where it is aimed, the target no farther than
// its reach.
bool blink() {
    PlayerRecord& p = *player;
    if (p.level < long_blink_level) {
        teleport_player_randomly(short_blink);
        return true;
    }
    int direction = 0;
    // A cancelled aim returns false, and cast_arcane_spell hands that on to its caller.
    if (!prompt_aim_direction(&direction)) return false;
    if (direction == target_direction) {
        // A target more than ten grids away gives the same false as a cancelled aim, and the
        // player stays put.
        if (grid_distance(p.y, p.x, p.target_y, p.target_x) > long_blink_reach) return false;
        teleport_player_near_grid(p.target_y, p.target_x, landing_radius);
        return true;
    }
    const size_t d = static_cast<size_t>(direction);
    // For a plain direction the goal is ten steps along it from the player; a diagonal moves both
    // row and column by ten. The landing is near that grid, within landing_radius, and not exactly
    // on it.
    teleport_player_near_grid(p.y + long_blink_reach * keypad_row_step[d], p.x + long_blink_reach * keypad_column_step[d],
                              landing_radius);
    return true;
}

bool elemental_ball() {
    int direction = 0;
    if (!prompt_aim_direction(&direction)) return false;
    // The draw is 0 to 3, one equal chance for each entry of elements, so the array and this bound
    // must change together.
    const int type = elements[static_cast<size_t>(rng_below(4))];
    launch_ball_in_direction(type, direction, player->level + 75, 2);
    return true;
}

}  // namespace

// Cases that return hand on the result of their helper, so a spell given up at a prompt can report
// false. Cases that break count as cast and reach the true at the end, even when they had nothing
// to act on.
bool cast_arcane_spell(int spell) {
    PlayerRecord& p = *player;
    const int level = p.level;
    switch (spell) {
        // The strength grows by one every five levels: 3 at level 1, 4 at level 6 and 12 at level
        // 50.
        case 0: return aimed_bolt_or_beam(beam_chance() - 10, GF_ELEC, 3 + (level - 1) / 5, 3);
        case 1: return aimed(beam_jam_doors);
        case 2: sense_invisible_nearby(); break;
        case 3: sense_monsters_nearby(); break;
        case 4: return blink();
        case 5: light_caster_surroundings(); break;
        case 6: return aimed(beam_destroy_doors);
        case 7:
            heal_player_hp(dice_sum(2, 8));
            // The change functions take the new value, not a difference, so this lowers the
            // bleeding by ten.
            change_bleeding_level(p.bleeding - 10);
            break;
        case 8: sense_traps_doors_and_stairs(); break;
        case 9: refuel_light_phlogiston(); break;
        case 10:
            sense_buried_treasure_nearby();
            sense_gold_nearby();
            break;
        case 11: sense_magic_objects_nearby(); break;
        case 12: sense_objects_nearby(); break;
        case 13: change_poison_timer(0); break;
        case 14: change_cold_resist_timer(p.resist_cold + resistance_turns()); break;
        case 15: change_fire_resist_timer(p.resist_fire + resistance_turns()); break;
        case 16: change_electricity_resist_timer(p.resist_electricity + resistance_turns()); break;
        case 17: change_acid_resist_timer(p.resist_acid + resistance_turns()); break;
        case 18:
            heal_player_hp(dice_sum(4, 8));
            // Halves the bleeding and takes off 50 more: 200 becomes 50, and 100 or less comes to
            // zero or below.
            change_bleeding_level(p.bleeding / 2 - 50);
            break;
        case 19: teleport_player_randomly(5 * level); break;
        case 20: return aimed(beam_stone_to_mud);
        case 21: return aimed_ray_of_light("A line of light appears.");
        case 22: change_food_level(satisfied_food); break;
        // Adds 24 to 48 turns to the time left.
        case 23: change_see_invisible_timer(p.see_invisible + 24 + rng_below(25)); break;
        case 24: return recharge_device(4 * level);
        case 25: shift_player_level(); break;
        case 26: return identify_item_prompt();
        case 27: return aimed_beam(GF_AWAY_ALL, level);
        case 28: return elemental_ball();
        case 29: sense_everything_nearby(); break;
        case 30: start_recall_random_delay(); break;
        case 31: see_far(); break;
        default: return report_unknown_spell("Arcane", spell);
    }
    return true;
}
