// The Nature realm's spells.
#include "effect/detection.h"
#include "effect/directional_effects.h"
#include "effect/earthquake.h"
#include "effect/elemental_harm.h"
#include "effect/item_identification.h"
#include "effect/item_transforms.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "effect/view_effects.h"
#include "game/melee.h"
#include "game/realm_spell_values.h"
#include "game/realm_spells.h"
#include "game/targeting.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "level/terrain.h"
#include "monster/monster_list.h"
#include "monster/summoning.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

constexpr int satisfied_food = 14999;
constexpr int summon_animal = 43;
constexpr int player_side = -1;
constexpr int elemental_brand = 0;

// Gives 20 to 40 turns, since rng_below(21) yields 0 to 20. Each call rolls again, so the
// resistances of one casting are lengthened by different amounts.
int resistance_turns() { return 20 + rng_below(21); }

// Daylight burns a Vampire that does not resist light, after the light.
void scorch_vampire(const char* text, int damage, const char* killer) {
    // Both conditions are settled before the message, so a player spared the damage is not told of
    // a burn either.
    if (player->race_id != RACE_VAMPIRE || player->resist_light) return;
    show_message(text);
    damage_player(damage, killer);
}

bool tame_animal(int direction) { return bolt_tame_animal(direction, player->level); }

// One blow at each monster round the player that can be made out: seen, or
// standing in the open.
void whirlwind_attack() {
    for (int d = 0; d < 10; ++d) {
        const int y = player->y + keypad_row_step[static_cast<size_t>(d)];
        const int x = player->x + keypad_column_step[static_cast<size_t>(d)];
        // The neighbour is checked against the level's bounds before grid_at reads it.
        if (!in_level_bounds(y, x)) continue;
        const GridCell& cell = grid_at(y, x);
        if (cell.monster <= 0) continue;
        // An unseen monster inside wall-like terrain is passed over without a blow; an unseen one
        // on open ground is still struck.
        if (monster_list[cell.monster].visible || !terrain_is_wall_like(cell.feature)) attack_monster_at(y, x);
    }
}

}  // namespace

// A case that returns hands back its helper's own answer, while a case that breaks ends in the
// final true. A new spell whose prompt can be cancelled must therefore return, or the cancellation
// would be lost.
bool cast_nature_spell(int spell) {
    PlayerRecord& p = *player;
    const int level = p.level;
    switch (spell) {
        case 0: sense_monsters_nearby(); break;
        case 1:
            heal_player_hp(dice_sum(2, 8));
            // The argument is the new level, not a change: bleeding of 40 becomes 25. Below 15 the
            // result is negative, and change_bleeding_level is handed that number.
            change_bleeding_level(p.bleeding - 15);
            break;
        case 2: sense_traps_doors_and_stairs(); break;
        case 3: change_food_level(satisfied_food); break;
        case 4:
            light_caster_surroundings();
            scorch_vampire("The daylight scorches your flesh!", dice_sum(2, 2), "daylight");
            break;
        case 5: return aimed(tame_animal);
        case 6:
            // Adding to the running timer makes a second cast lengthen the resistance instead of
            // restarting it.
            change_cold_resist_timer(p.resist_cold + resistance_turns());
            change_fire_resist_timer(p.resist_fire + resistance_turns());
            change_electricity_resist_timer(p.resist_electricity + resistance_turns());
            break;
        case 7:
            change_bleeding_level(0);
            change_poison_timer(0);
            break;
        case 8: return aimed(beam_stone_to_mud);
        case 9: return aimed_bolt_or_beam(beam_chance() - 10, GF_ELEC, 3 + (level - 5) / 4, 8);
        // Three dice of 8 at level 5, and 3 + 20 / 4 = 8 dice at level 25. Division truncates
        // toward zero, so levels 2 to 4 still get three dice and level 1 gets two.
        case 10:
            map_surroundings();
            sense_traps_doors_and_stairs();
            sense_monsters_nearby();
            break;
        case 11: return aimed_bolt_or_beam(beam_chance() - 10, GF_COLD, 5 + (level - 5) / 4, 8);
        case 12: return aimed_ray_of_light("A line of sunlight appears.");
        case 13: slow_all_in_view(); break;
        case 14:
            if (!summon_monster_near(player_side, p.y, p.x, level, summon_animal, true, true, true))
                show_message("No animals arrive.");
            break;
        case 15:
            heal_player_hp(1000);
            change_stun_level(0);
            change_bleeding_level(0);
            change_poison_timer(0);
            break;
        case 16: touch_create_doors(); break;
        case 17: create_stairs_here(); break;
        case 18: change_stoneskin_timer(p.stoneskin + 30 + rng_below(21)); break;
        case 19:
            change_acid_resist_timer(p.resist_acid + resistance_turns());
            change_electricity_resist_timer(p.resist_electricity + resistance_turns());
            change_fire_resist_timer(p.resist_fire + resistance_turns());
            change_cold_resist_timer(p.resist_cold + resistance_turns());
            change_poison_resist_timer(p.resist_poison + resistance_turns());
            break;
        case 20: tame_animals_in_view(2 * level); break;
        case 21: return identify_item_fully_prompt();
        case 22: touch_stone_walls(); break;
        case 23: return rustproof_armour_prompt();
        case 24: quake_area(p.y, p.x, 10); break;
        case 25: whirlwind_attack(); break;
        // Integer division raises the last argument by one at every twelfth level: 1 up to level
        // 11, 2 from 12, 3 from 24. At level 30 the ball carries 100 damage.
        case 26: return aimed_ball(GF_COLD, level + 70, level / 12 + 1);
        case 27: return aimed_ball(GF_ELEC, level + 90, level / 12 + 1);
        case 28: return aimed_ball(GF_WATER, level + 100, level / 12 + 1);
        case 29:
            // Direction 0 is passed straight in, so this spell asks for no aim.
            launch_ball_in_direction(GF_LITE, 0, 150, 8);
            map_level_or_surroundings();
            scorch_vampire("The sunlight scorches your flesh!", 50, "sunlight");
            break;
        case 30: brand_wielded_weapon(elemental_brand); break;
        case 31:
            // At level 40 this is 160 harm to all in view, a quake of size 40 and a blast of 140.
            // The position is read afresh through p for the last call, so the blast centres on
            // where the player stands after the quake.
            harm_all_in_view(4 * level);
            quake_area(p.y, p.x, 20 + level / 2);
            cast_projection(0, level / 12 + 1, p.y, p.x, level + 100, GF_DISINTEGRATE, PF_ITEM | PF_CREATURES);
            break;
        default: return report_unknown_spell("Nature", spell);
    }
    return true;
}
