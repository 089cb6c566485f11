// The Chaos realm's spells, the meteor swarm and the chaotic effect of a
// failed Chaos spell.
#include "effect/ancient_curse.h"
#include "effect/device_recharging.h"
#include "effect/directional_effects.h"
#include "effect/earthquake.h"
#include "effect/item_transforms.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "effect/room_lighting.h"
#include "effect/teleport.h"
#include "effect/view_effects.h"
#include "game/realm_spell_values.h"
#include "game/realm_spells.h"
#include "game/spells_wonder.h"
#include "game/targeting.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "monster/summoning.h"
#include "player/deferred_work.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/polymorph.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

// Passed as the first argument of a summons when the creature is to serve the player; hostile ones
// are summoned with 0.
constexpr int player_side = -1;
constexpr int summon_demon = 16;
constexpr int chaos_brand = 1;
// Bounds the search for a grid, so a caster with few grids in view cannot keep the loop running
// for ever.
constexpr int meteor_tries = 1000;

bool mage_or_high_mage() { return player->class_id == CLASS_MAGE || player->class_id == CLASS_HIGH_MAGE; }

void touch_of_confusion() {
    // With the touch already on the hands nothing happens, not even the message, though
    // cast_chaos_spell still reports the spell as cast.
    if (player->confusing_touch != 0) return;
    show_message("Your hands start glowing.");
    player->confusing_touch = 1;
    player->redraw |= REDRAW_STATUS_LETTERS;
}

// Ten beams with fresh dice each, the player's own grid and the target
// included.
void chain_lightning() {
    // The dice are rolled inside the loop, so the beams differ in strength. At level 35 each one
    // does 8d8.
    for (int direction = 0; direction <= 9; ++direction)
        launch_beam_in_direction(GF_ELEC, direction, dice_sum(5 + player->level / 10, 8));
}

void summon_demon_for_caster() {
    PlayerRecord& p = *player;
    // One demon in three is a servant. A hostile demon is always summoned with the group flag set,
    // a servant only once the caster is level 50.
    const bool servant = rng_below(3) == 0;
    const bool group = !(servant && p.level < 50);
    // The summoning level is one and a half times the caster's, rounded down: 46 at level 31. When
    // nothing comes, the function ends without a message.
    if (!summon_monster_near(servant ? player_side : 0, p.y, p.x, 3 * p.level / 2, summon_demon, group, false, servant))
        return;
    show_message("The area fills with a stench of sulphur and brimstone.");
    show_message(servant ? "'What is thy bidding... Master?'" : "'NON SERVIAM! Wretch! I shall feast on thy mortal soul!'");
}

// Each meteor falls on a grid inside the level, in view and within five
// grids; one that finds none ends the swarm.
void meteor_swarm() {
    const PlayerRecord& p = *player;
    // Between 10 and 20 meteors.
    const int meteors = 10 + rng_below(11);
    for (int meteor = 0; meteor < meteors; ++meteor) {
        int y = 0, x = 0;
        bool found = false;
        for (int tries = 0; tries < meteor_tries && !found; ++tries) {
            // The offset from the player runs from -4 to 5 in each axis, and the distance test
            // below then cuts the corners off this square.
            y = p.y - 4 + rng_below(10);
            x = p.x - 4 + rng_below(10);
            // The bounds test must stay first: the && stops there for a grid outside the level, so
            // grid_at is not asked for it.
            found = in_level_interior(y, x) && (grid_at(y, x).info & GRID_VIEW) != 0 &&
                    grid_distance(p.y, p.x, y, x) <= 5;
        }
        if (!found) return;
        // Each meteor bursts around its own grid with radius 2, for 60 damage at level 40. The
        // player's position serves only to choose the grid.
        cast_projection(0, 2, y, x, 3 * p.level / 2, GF_METEOR, PF_JUMP | PF_ITEM | PF_CREATURES);
    }
}

bool magic_rocket() {
    int direction = 0;
    if (!prompt_aim_direction(&direction)) return false;
    show_message("You launch a rocket!");
    launch_ball_in_direction(GF_ROCKET, direction, player->level + 120, 2);
    return true;
}

// Eight of one kind of creature, hostile.
void summon_eight_of_a_kind() {
    const PlayerRecord& p = *player;
    // Drawn once before the loop, so all eight calls ask for the same type, one of 33 to 38. Their
    // level comes from the depth, 30 at depth 20, and not from the caster's level.
    const int type = 33 + rng_below(6);
    for (int i = 0; i < 8; ++i) summon_monster_near(0, p.y, p.x, 3 * p.depth / 2, type, true, false, false);
}

}  // namespace

// Aimed spells return their helper's result, which lets a cancelled aim reach the caller as false;
// the cases that break count as cast. The beam chance is worked out once here for the bolts that
// may turn into beams.
bool cast_chaos_spell(int spell) {
    PlayerRecord& p = *player;
    const int level = p.level;
    const int chance = beam_chance();
    switch (spell) {
        case 0: return aimed_bolt_or_beam(chance - 10, GF_MISSILE, 3 + (level - 1) / 5, 4);
        case 1: touch_destroy_doors(); break;
        case 2: light_caster_surroundings(); break;
        case 3: touch_of_confusion(); break;
        case 4: return aimed_orb(GF_MISSILE, mage_or_high_mage());
        case 5: return aimed_bolt_or_beam(chance, GF_FIRE, 8 + (level - 5) / 4, 8);
        // One step stronger every four levels from level 5: 8 at level 5, 13 at level 25. Below
        // level 5 the division rounds toward zero, so the value never falls under 8.
        case 6: return aimed_ball_of_dice(GF_DISINTEGRATE, 8 + (level - 5) / 4, 8, 0);
        case 7: teleport_player_randomly(5 * level); break;
        case 8: return cast_wonder(false);
        case 9: return aimed_bolt_or_beam(chance, GF_CHAOS, 10 + (level - 5) / 4, 8);
        case 10:
            show_message("BOOM! Shake the room!");
            // Centred on the caster, so no aim is asked for. At level 35 the radius is 5 and the
            // strength 80.
            cast_projection(0, level / 10 + 2, p.y, p.x, level + 45, GF_SOUND, PF_ITEM | PF_CREATURES);
            break;
        case 11: return aimed_beam_of_dice(GF_MANA, 11 + (level - 5) / 4, 8);
        case 12: return aimed_ball(GF_FIRE, level + 55, 2);
        case 13: return aimed_beam(GF_AWAY_ALL, level);
        case 14: blast_area_to_ruin(p.y, p.x, 15); break;
        // The radius grows with the caster too: 8 at level 40, where the damage is 106.
        case 15: return aimed_ball(GF_CHAOS, level + 66, level / 5);
        case 16: return aimed(bolt_polymorph_monster);
        case 17: chain_lightning(); break;
        case 18: return recharge_device(90);
        // The radius is 3 until level 40 and 4 from there on.
        case 19: return aimed_ball(GF_DISINTEGRATE, level + 80, 3 + level / 40);
        case 20: regenerate_current_level(); break;
        case 21: polymorph_player(); break;
        case 22: brand_wielded_weapon(chaos_brand); break;
        case 23: summon_demon_for_caster(); break;
        case 24: return aimed_beam_of_dice(GF_GRAVITY, 9 + (level - 5) / 4, 8);
        case 25: meteor_swarm(); break;
        // Direction 0 is the player's own grid, so the fire bursts around the caster without a
        // prompt.
        case 26: launch_ball_in_direction(GF_FIRE, 0, 2 * level + 150, 8); break;
        case 27: spray_chaos_projections(); break;
        case 28: return magic_rocket();
        case 29: return aimed_ball(GF_MANA, 2 * level + 300, 4);
        // The breath is as strong as the caster is hale.
        case 30: return aimed_ball(GF_CHAOS, p.hp, 2);
        case 31: release_void_blast(); break;
        default: return report_unknown_spell("Chaos", spell);
    }
    return true;
}

// Turns an index into one effect. Each test relies on the ones before it having failed, so the
// order of the bounds matters: 15 fails "== 14" and takes the "<= 16" branch. Only 31 uses power:
// with 40 the ball has strength 45 and radius 5.
void chaotic_effect(int index, int power) {
    PlayerRecord& p = *player;
    // Every index outside 0 to 37 lands here, including the -1 that wild_chaos_effect can produce.
    if (index < 0 || index > 37) {
        // The curse call needs a counter to work on; its value is dropped here.
        int summoned = 0;
        unleash_ancient_curse(false, summoned);
    } else if (index <= 2) teleport_player_randomly(10);
    else if (index <= 5) teleport_player_randomly(100);
    else if (index <= 7) teleport_player_randomly(200);
    else if (index <= 10) darken_surroundings(10, 3);
    else if (index <= 13) brighten_surroundings(dice_sum(2, 3), 2);
    else if (index == 14) touch_destroy_doors();
    else if (index <= 16) energy_surge_effect();
    else if (index == 17) touch_sleep_adjacent();
    else if (index <= 19) touch_create_traps();
    else if (index <= 21) touch_create_doors();
    else if (index <= 24) provoke_all_monsters(0);
    else if (index == 25) quake_area(p.y, p.x, 5);
    else if (index <= 27) gain_mutation(0);
    else if (index <= 29) disenchant_random_slot();
    else if (index == 30) forget_knowledge();
    else if (index == 31) launch_ball_in_direction(GF_CHAOS, 0, power + 5, power / 10 + 1);
    else if (index == 32) touch_stone_walls();
    else if (index <= 34) summon_eight_of_a_kind();
    else if (index <= 36) summon_random_monsters_near_player();
    else summon_demon_pack_near(-1, p.y, p.x);
}

void wild_chaos_effect(int power) {
    // The two draws stand in separate statements, which fixes their order. Together they give an
    // index from -1 to power + 6, so 37 can come up only from power 31, and from power 32 the
    // index can also pass the end of the table.
    const int drawn = rng_below(power);
    chaotic_effect(drawn + rng_below(9) - 1, power);
}
