// The Death realm's spells, with Omnicide.
#include <algorithm>

#include "data/monster_race_file.h"
#include "effect/detection.h"
#include "effect/directional_effects.h"
#include "effect/genocide_and_probing.h"
#include "effect/item_identification.h"
#include "effect/item_transforms.h"
#include "effect/projection_types.h"
#include "effect/view_effects.h"
#include "game/realm_spell_values.h"
#include "game/realm_spells.h"
#include "game/spells_wonder.h"
#include "game/targeting.h"
#include "level/map_display.h"
#include "monster/monster_list.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/timed_effects.h"
#include "player/virtues.h"
#include "player/vitals.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"

namespace {

// The level at which feeding stops; vampiric_drain neither raises food above it nor touches a
// stomach already fuller.
constexpr int satisfied_food = 14999;
constexpr int poison_brand = 2;
constexpr int vampiric_brand = 3;

// The hell fire, and one time in five a second bolt along the same line.
bool malediction(int direction) {
    const int level = player->level;
    // Radius 0 keeps the fire to a single grid. The dice grow every five levels: 3d3 at level 1,
    // 7d3 at level 21.
    launch_ball_in_direction(GF_HELL_FIRE, direction, dice_sum(3 + (level - 1) / 5, 3), 0);
    if (rng_below(5) != 0) return true;
    const int roll = 1 + rng_below(1000);
    // 666 must be tested first, or it would fall into the range up to 799. Of 1000 rolls one is
    // the death ray, 499 turn, 299 confuse and 201 stun.
    if (roll == 666) launch_bolt_in_direction(GF_DEATH_RAY, direction, 50 * level);
    else if (roll <= 499) launch_bolt_in_direction(GF_TURN_ALL, direction, level);
    else if (roll <= 799) launch_bolt_in_direction(GF_OLD_CONF, direction, level);
    else launch_bolt_in_direction(GF_STUN, direction, level);
    return true;
}

// aimed calls its argument with a direction alone, so wrappers like this one fit the bolts to it;
// those that need a strength read the player's level themselves.
bool sleep_monster(int direction) { return bolt_sleep_monster(direction); }

bool horrify(int direction) {
    bolt_scare_monster(direction, player->level);
    bolt_stun_monster(direction, player->level);
    // The spell counts as cast whether or not either bolt had an effect.
    return true;
}

bool enthrall_undead(int direction) { return bolt_enthrall_undead(direction, player->level); }

// What the drain takes feeds the caster, up to a full stomach.
bool vampiric_drain(int direction) {
    PlayerRecord& p = *player;
    const int level = p.level;
    // At level 30 this is 30 plus 3 to 90. The max keeps the multiplier at 1 below level 10, where
    // level / 10 would be 0 and the roll would count for nothing.
    const int damage = level + (1 + rng_below(level)) * std::max(level / 10, 1);
    // A drain that reports no effect still counts as cast, but costs no virtue and gives no food.
    if (!bolt_vampiric_drain(direction, damage)) return true;
    adjust_virtue(VIRTUE_SACRIFICE, -1);
    adjust_virtue(VIRTUE_VITALITY, -1);
    // A drain feeds at most 5000. With damage 40 and food 12000 the sum would be 16000, so the
    // outer min stops it at 14999. Without the test in front, that same min would lower the food
    // of a caster who is already fuller.
    if (p.food <= satisfied_food) change_food_level(std::min(p.food + std::min(100 * damage, 5000), satisfied_food));
    return true;
}

bool vampirism_true(int direction) {
    // Unlike vampiric_drain, the virtues fall before the bolts fly and whatever they hit, and the
    // caster is not fed.
    adjust_virtue(VIRTUE_SACRIFICE, -1);
    adjust_virtue(VIRTUE_VITALITY, -1);
    for (int i = 0; i < 3; ++i) bolt_vampiric_drain(direction, 100);
    return true;
}

bool death_ray(int direction) { return bolt_death_ray(direction, player->level); }

void berserk_rage() {
    // Adds 25 to 50 turns to any rage still running.
    change_berserk_timer(player->berserk + 25 + rng_below(26));
    heal_player_hp(30);
    change_fear_timer(0);
}

void battle_frenzy() {
    PlayerRecord& p = *player;
    const int level = p.level;
    berserk_rage();
    // A caster already hasted gains just 1 to 5 turns. Otherwise the time runs from half the level
    // to the level plus 20: 20 to 60 turns at level 40.
    if (p.haste != 0) change_haste_timer(p.haste + 1 + rng_below(5));
    else change_haste_timer(level / 2 + rng_below(level - level / 2 + 21));
}

void raise_the_dead() {
    // The last argument is true two times in three. The message and the virtue follow only when
    // the call reports success.
    if (!raise_corpses_in_view(player->y, player->x, rng_below(3) != 0)) return;
    show_message("Cold winds begin to blow around you, carrying with them the stench of decay...");
    adjust_virtue(VIRTUE_UNLIFE, 1);
}

bool esoteria() {
    // The roll of 1 to 50 gives plain identification when it beats the level: 20 rolls in 50 at
    // level 30, none from level 50.
    if (1 + rng_below(50) > player->level) return identify_item_prompt();
    return identify_item_fully_prompt();
}

bool hellfire() {
    // The strain of 50 to 100 hit points is paid only after the ball has gone off; if aimed_ball
    // returns false, the caster is not hurt.
    if (!aimed_ball(GF_HELL_FIRE, 666, 3)) return false;
    damage_player(50 + rng_below(51), "the strain of casting Hellfire");
    return true;
}

// Every monster but the uniques and the questors is removed, each at a cost
// in hit points, and shown going one by one. The loop ends once the strain
// has killed the caster; the hundred mana lent is given back either way.
void omnicide() {
    PlayerRecord& p = *player;
    // The pause grows with the cube of the setting: a delay_factor of 3 gives 27.
    const int pause = delay_factor * delay_factor * delay_factor;
    // Mana may go below zero while the loop runs. A caster with 60 starts at -40, stands at -10
    // after 30 removals and ends with 90.
    p.mana = static_cast<int16_t>(p.mana - 100);
    // Slots start at 1, and a race of 0 marks an empty one.
    for (int index = 1; index < monster_top && !p.is_dead; ++index) {
        const MonsterRecord& monster = monster_list[index];
        if (monster.race == 0) continue;
        const MonsterRace& race = monster_races.records[monster.race];
        if ((race.flags[0] & (MONSTER1_UNIQUE | MONSTER1_QUESTOR)) != 0) continue;
        // A race that carries light asks for the monsters' light to be worked out again, which the
        // update call further down does in the same pass.
        if ((race.flags[6] & (MONSTER7_LITE_1 | MONSTER7_LITE_2)) != 0) p.update |= UPDATE_MONSTER_LIGHTS;
        remove_monster(index);
        damage_player(1 + rng_below(4), "the strain of casting Omnicide");
        if (p.mana < 2 * p.max_mana) ++p.mana;
        move_cursor_to_grid(p.y, p.x);
        p.redraw |= REDRAW_HP | REDRAW_MANA;
        p.window |= WINDOW_SPELLS | WINDOW_CHARACTER;
        // The flags set above only ask for work. Running it here, inside the loop, lets the player
        // see hit points, mana and map change with each removal before the pause.
        run_pending_updates_and_redraws();
        terminal_refresh();
        terminal_control(terminal_control_delay, pause);
    }
    p.mana = static_cast<int16_t>(p.mana + 100);
}

}  // namespace

// Spells passed to aimed and the other aiming helpers return their result, so a cancelled aim can
// reach the caller as false. The rest break and count as cast.
bool cast_death_spell(int spell) {
    PlayerRecord& p = *player;
    const int level = p.level;
    const int chance = beam_chance();
    switch (spell) {
        case 0: sense_unnatural_nearby(); break;
        case 1: return aimed(malediction);
        case 2: sense_evil_nearby(); break;
        case 3: return aimed_ball(GF_POIS, 10 + level / 2, 2);
        case 4: return aimed(sleep_monster);
        // Adds 20 to 40 turns to the resistance left.
        case 5: change_poison_resist_timer(p.resist_poison + 20 + rng_below(21)); break;
        case 6: return aimed(horrify);
        case 7: return aimed(enthrall_undead);
        case 8: return aimed_orb(GF_OLD_DRAIN, p.class_id == CLASS_MAGE || p.class_id == CLASS_HIGH_MAGE);
        case 9: return aimed_bolt_or_beam(chance, GF_NETHER, 6 + (level - 5) / 4, 8);
        case 10: scare_all_in_view(level + 30); break;
        case 11: return aimed(vampiric_drain);
        case 12: brand_wielded_weapon(poison_brand); break;
        case 13: harm_good_in_view(4 * level); break;
        case 14: exterminate_by_symbol(true); break;
        case 15: restore_drained_experience(); break;
        case 16: berserk_rage(); break;
        case 17: return cast_wonder(true);
        case 18: return aimed_bolt_or_beam(chance, GF_DARK, 4 + (level - 5) / 4, 8);
        case 19: battle_frenzy(); break;
        case 20: return aimed(vampirism_true);
        case 21: brand_wielded_weapon(vampiric_brand); break;
        case 22: return aimed_ball(GF_DARK, 120, 4);
        case 23: exterminate_nearby(true); break;
        case 24: return aimed(death_ray);
        case 25: raise_the_dead(); break;
        case 26: return esoteria();
        case 27: harm_living_in_view(3 * level); break;
        case 28:
            // The expelling comes last, because a monster sent off first could be out of view when
            // the harm and the fear are dealt out.
            harm_all_in_view(4 * level);
            scare_all_in_view(4 * level);
            expel_all_in_view(4 * level);
            break;
        case 29: return hellfire();
        case 30: omnicide(); break;
        // Adds between half the level and the full level in turns: 25 to 50 at level 50.
        case 31: change_wraith_timer(p.wraith_form + level / 2 + rng_below(level - level / 2 + 1)); break;
        default: return report_unknown_spell("Death", spell);
    }
    return true;
}
