/*
 * Fires ammunition from the launcher or throws an object, and settles what it hits and where it
 * ends up. Both commands take one object off its stack, fill a Flight with its chance, range and
 * damage function, turn the direction into an aim point and let fly step along the line. The first
 * live monster on the way is handed to strike_monster, which rolls the hit and calls the damage
 * function. The Landing that comes back then decides breakage, shattering and where the object
 * drops. The object has left its stack before it flies, so each path must drop it or let it be
 * destroyed.
 */
#include "game/missiles.h"

#include <algorithm>
#include <string>

#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "effect/potion_shatter.h"
#include "game/item_commands.h"
#include "game/map_panel.h"
#include "game/melee_damage.h"
#include "game/targeting.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "level/map_display.h"
#include "monster/monster_damage.h"
#include "monster/monster_list.h"
#include "monster/monster_names.h"
#include "monster/monster_reactions.h"
#include "monster/monster_visibility.h"
#include "monster/summoning.h"
#include "object/inventory.h"
#include "object/item_flags.h"
#include "object/item_names.h"
#include "object/item_placement.h"
#include "object/item_selector.h"
#include "object/item_stacking.h"
#include "object/object_kinds.h"
#include "object/pack.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/side_panel.h"
#include "player/vitals.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"

namespace {

constexpr int flee_sound = 3;
constexpr int fire_sound = 10;
constexpr int throw_energy = 100;
constexpr int max_missile_range = 18;
// Far beyond the longest range of 18, so a flight without a target is ended by range, wall or
// monster and not by reaching its aim point.
constexpr int aim_distance = 99;
constexpr int worn_slot_first = 24;
constexpr uint8_t TV_BROKEN_JUNK = 2;

struct Critical {
    int threshold;  // rolls up to this one
    int multiplier;
    const char* text;
};
// Searched from the top for the first threshold not below the roll, so the rows must stay in
// rising order. The huge last threshold makes sure that a row is always found.
constexpr Critical missile_criticals[] = {
    {124, 15, "The %s strikes %s."},
    {214, 21, "The %s penetrates %s."},
    {274, 28, "The %s drives into %s!"},
    {1 << 30, 35, "The %s transpierces %s!"},
};

// One projectile on its way.
struct Flight {
    Item missile;        // the single object that flies
    std::string name;    // for the hit messages
    int chance = 0;      // before the grids flown are taken off
    int range = 0;
    bool firing = false;  // from a launcher, rather than thrown
    // What a hit does; returns the damage before the filter.
    int (*damage)(const Flight& flight, const MonsterRecord& monster, int power, int sneak_bonus) = nullptr;
    // Firing only.
    int multiplier = 1;
    // Sum of the damage bonuses of player, ammunition and launcher. Throws leave it at 0, since
    // thrown_damage works out its own.
    int deadliness = 0;
    Item launcher{};
    bool gun = false;
    // Throwing only.
    bool throwing_weapon = false;
};

// The last grid the projectile entered, which is the one before the wall when it hit one. At most
// one flag is set; both stay false when the range ran out or the aim point was reached.
struct Landing {
    int y = 0, x = 0;
    bool reached_monster = false;
    bool hit_wall = false;
};

// Added to the monster's armour. For armour 50, rubble gives 50 / 5 + 5 = 15 more and deep water
// takes 12 off. Trees hide nothing from a ranger.
int cover_of(int feature, int armour) {
    if (feature == FEAT_RUBBLE || (feature == FEAT_TREES && player->class_id != CLASS_RANGER)) return armour / 5 + 5;
    if (feature == FEAT_DEEP_WATER) return -(armour / 4);
    return 0;
}

// Direction 5 aims at a still-valid target, unless the game forbids it;
// every other direction at a grid far along that way.
void aim_point(int direction, int& y, int& x) {
    // The point may lie off the level. It serves as the end of a line, and fly checks each grid
    // before entering it.
    y = player->y + aim_distance * keypad_row_step[static_cast<size_t>(direction)];
    x = player->x + aim_distance * keypad_column_step[static_cast<size_t>(direction)];
    if (direction == 5 && target_still_valid() && !option_on(opt::ironman_drusk)) {
        y = player->target_y;
        x = player->target_x;
    }
    // Runs after the object has left its stack and before the first grid of the flight is drawn.
    run_pending_updates_and_redraws();
}

void show_missile_at(const Item& missile, int y, int x) {
    // The delay grows with the cube of the setting: 2 gives 8 and 3 gives 27.
    const int cube = delay_factor * delay_factor * delay_factor;
    const bool on_panel = y >= panel_row_min && y <= panel_row_max && x >= panel_col_min && x <= panel_col_max;
    if (on_panel && grid_visible_to_player(y, x)) {
        uint8_t attr = 0;
        char ch = 0;
        kind_shown_glyph(missile.kind, attr, ch);
        print_char_at_grid(ch, attr, y, x);
        move_cursor_to_grid(y, x);
        terminal_refresh();
        terminal_control(terminal_control_delay, cube);
        // Puts the grid's own contents back, or the missile would leave a trail of glyphs behind
        // it.
        redraw_grid(y, x);
        terminal_refresh();
    } else {
        // Out of sight the same pause is made, so a flight keeps its pace whether or not it can be
        // seen.
        terminal_control(terminal_control_delay, cube);
    }
}

int fired_damage(const Flight& flight, const MonsterRecord& monster, int power, int sneak_bonus) {
    const Item& ammo = flight.missile;
    std::string monster_name;
    describe_monster(monster_name, monster, 0);
    // One die with launcher multiplier 3, no slay, a critical of 15 and deadliness 0 gives 3 * 10
    // * 15 * 100 = 45000: four dice and half of a fifth. The critical call also prints the hit
    // message, so it must run once per hit.
    const long long k = static_cast<long long>(slay_multiplier(ammo, ammo.dd * flight.multiplier, monster)) *
                        missile_critical(power, sneak_bonus, flight.name.c_str(), monster_name.c_str(),
                                         monster.visible) *
                        deadliness_percent(flight.deadliness);
    int damage = multiplied_dice(k, ammo.ds);
    // Added after the scaling, so slays, criticals and deadliness do not multiply the gun's own
    // dice.
    if (flight.gun) damage += dice_sum_exploding(flight.launcher.dd, flight.launcher.ds);
    return damage;
}

int thrown_damage(const Flight& flight, const MonsterRecord& monster, int power, int /*sneak_bonus*/) {
    const Item& item = flight.missile;
    // The player's own damage bonus counts for throwing weapons alone.
    const int deadliness = flight.throwing_weapon ? player->to_dam + item.to_d : item.to_d;
    // At level 30 a throwing weapon rolls 30 / 6 + 4 = 9 times its dice.
    const int dice = flight.throwing_weapon ? item.dd * (player->level / 6 + 4) : item.dd;
    long long k = slay_multiplier(item, dice, monster);
    if (flight.throwing_weapon) {
        std::string monster_name;
        describe_monster(monster_name, monster, 0);
        k *= missile_critical(power, 0, flight.name.c_str(), monster_name.c_str(), monster.visible);
    } else {
        // Stands in for a critical multiplier of one. Without it k would be ten times too small
        // for the scale of multiplied_dice.
        k *= 10;
    }
    return multiplied_dice(k * deadliness_percent(deadliness), item.ds);
}

// The projectile reached the monster at index after `steps` grids; the
// flight ends there, hit or miss.
void strike_monster(const Flight& flight, int index, int steps) {
    MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = monster_races.records[monster.race];
    int sneak_bonus = 0;
    // Read before any damage is dealt, while the monster still sleeps: at level 30 it is 30 / 5 +
    // 5 = 11. It raises the hit chance here and the critical chance later.
    if (flight.firing && monster.sleep && monster.visible) sneak_bonus = player->level / 5 + 5;
    int armour = race.armour + cover_of(grid_at(monster.y, monster.x).feature, race.armour);
    // Point-blank, an awake or unseen monster sees the shot coming.
    if (flight.firing && steps == 1 && sneak_bonus == 0) armour *= 2;
    if (monster.visible && (monster.status & STATUS_DISGUISED)) {
        // Comes before the hit roll, so a miss also uncovers the monster.
        monster.status &= ~STATUS_DISGUISED;
        adjust_race_visible_count(monster.race, 1);
        std::string found;
        describe_monster(found, monster, DESC_INDEFINITE_ARTICLE | DESC_ASSUME_VISIBLE);
        show_message_formatted("You've found %s!", found.c_str());
    }
    // Each grid flown costs one point of chance.
    const int chance = flight.chance - steps + sneak_bonus;
    // A miss ends here with no message and no anger, and a sleeping monster is not touched.
    if (!missile_hit_roll(chance, armour, monster.visible)) return;

    const char* note = race_is_living(race) ? " dies." : " is destroyed.";
    if (monster.visible) {
        track_monster_race(monster.race);
        track_monster_health(index);
    }
    // The sneak bonus is left out because missile_critical adds it itself; using chance here would
    // count it twice. A throw loses the distance to the monster instead of the grids stepped.
    const int power = flight.firing ? flight.chance - steps
                                    : flight.chance - grid_distance(player->y, player->x, monster.y, monster.x);
    // Negative damage bonuses can pull the total below zero, which must not reach the monster as
    // healing.
    int damage = std::max(0, flight.damage(flight, monster, power, sneak_bonus));
    damage = filter_invulnerable_monster_damage(monster, damage);
    // Needs the hit points from before the blow, so it comes ahead of damage_monster.
    report_damage_dealt(damage, monster.hp);
    uint8_t fear = 0;
    // A true result ends the work: pain, anger and fear are for a monster that is still there.
    if (damage_monster(index, damage, fear, note)) return;
    show_monster_pain_message(index, damage);
    // A potion's splash is its own business: the shatter decides on anger.
    if (damage > 0 && (flight.firing || flight.missile.tval != TV_POTION)) anger_monster(monster);
    // A race that never moves can't flee, so its fear goes unannounced.
    if (fear && monster.visible && !(race.flags[0] & MONSTER1_NEVER_MOVE)) {
        std::string name;
        describe_monster(name, monster, 0);
        play_sound_event(flee_sound);
        show_message_formatted("%^s flees in terror!", name.c_str());
    }
}

// Flies the projectile toward the aim point until a monster, a wall or the
// end of its range.
Landing fly(const Flight& flight, int aim_y, int aim_x) {
    Landing landing{player->y, player->x};
    // The path's running state, which step_projection_path updates at each call. Resetting it
    // inside the loop would bend the line.
    int line = 0, step = 0;
    for (int steps = 0; steps < flight.range && (landing.y != aim_y || landing.x != aim_x);) {
        // Stepped on copies, so that a wall leaves landing at the last open grid.
        int ny = landing.y, nx = landing.x;
        step_projection_path(ny, nx, player->y, player->x, aim_y, aim_x, line, step);
        // Bounds come first, because the grid may be read only when it lies inside the level.
        if (!in_level_bounds(ny, nx) || terrain_is_wall_like(grid_at(ny, nx).feature)) {
            landing.hit_wall = true;
            break;
        }
        // Counted before the strike, so a monster next to the player is met at 1, the value the
        // point-blank rule tests for.
        ++steps;
        show_missile_at(flight.missile, ny, nx);
        landing.y = ny;
        landing.x = nx;
        const int index = grid_at(ny, nx).monster;
        if (index <= 0 || !monster_is_live(index)) continue;
        // Set before the hit roll, so a missile that misses can still break and a potion that
        // misses still shatters.
        landing.reached_monster = true;
        strike_monster(flight, index, steps);
        break;
    }
    return landing;
}

// One object off the stack it was chosen from, as the single one that flies.
Item take_one_to_fly(int index) {
    Item& source = item_record(index);
    Item one = source;
    // Charges are divided while the source still has its full count. The copy is complete before
    // use_up_one_item runs, which may empty the stack that source refers to.
    split_charges(source, one, 1);
    one.number = 1;
    use_up_one_item(index);
    return one;
}

// The caller must pass a copy of the launcher, since its slot is emptied here before its dice are
// read for the damage.
void explode_gun(const Item& launcher) {
    char name[160];
    describe_item(name, sizeof name, launcher, false, 3);
    show_message_formatted("Your %s explodes!", name);
    change_pack_quantity(INVEN_BOW, -1);
    remove_empty_pack_slot(INVEN_BOW);
    // The sides are squared: a 2d6 gun deals two dice of 36 sides, 2 to 72.
    damage_player(dice_sum(launcher.dd, launcher.ds * launcher.ds), "an explosion");
}

// A figurine wakes its monster beside the landing grid.
void figurine_comes_alive(const Item& figurine, int y, int x) {
    const bool cursed = (figurine.ident & IDENT_CURSED) != 0;
    // pval holds the race to summon. Failure shatters the figurine with a message, and success
    // gives one for a cursed figurine alone.
    if (!summon_race_near(y, x, figurine.pval, false, false, !cursed)) {
        show_message("The Figurine writhes and then shatters.");
    } else if (cursed) {
        show_message("You have a bad feeling about this.");
    }
}

void shatter_potion(const Flight& flight, int y, int x) {
    show_message_formatted("The %s shatters!", flight.name.c_str());
    if (!apply_potion_shatter(0, y, x, flight.missile.kind)) return;
    // Looked up again after the splash, which may have killed or moved whatever stood there.
    const int index = grid_at(y, x).monster;
    if (index <= 0 || !monster_is_live(index)) return;
    MonsterRecord& monster = monster_list[index];
    // A monster that is already hostile or invulnerable gets no anger message.
    if (monster_is_hostile(monster) || monster.invulnerability) return;
    std::string name;
    describe_monster(name, monster, 0);
    show_message_formatted("%^s gets angry!", name.c_str());
    make_monster_hostile(monster);
}

}  // namespace

// Chances out of 100, which the callers apply when the flight reached a monster. Kinds not listed,
// such as shots and bolts, fall to 10.
int breakage_chance(const Item& item) {
    switch (item.tval) {
    case TV_SKELETON:
    case TV_LITE:
    case TV_SCROLL: return 50;
    case TV_BROKEN_JUNK:
    case TV_JUNK:
    case TV_POTION:
    case TV_FLASK:
    case TV_FOOD: return 100;
    case TV_SPIKE:
    case TV_ARROW:
    case TV_WAND: return 25;
    default: return 10;
    }
}

int missile_critical(int power, int sneak_bonus, const char* missile_name, const char* monster_name, bool visible) {
    // An unseen target gets this one message whatever the roll. The critical is still rolled and
    // its multiplier still counts.
    if (!visible) show_message_formatted("The %s finds a mark.", missile_name);
    power += sneak_bonus;
    if (1 + rng_below(power + 200) > power) {
        if (visible) show_message_formatted("The %s hits %s.", missile_name, monster_name);
        return 10;
    }
    // The highest roll is power + 100, so the second row needs a power of at least 25 and the last
    // one 175, sneak bonus included.
    const int roll = rng_below(power) + rng_below(100) + 2;
    const Critical* row = std::find_if(std::begin(missile_criticals), std::end(missile_criticals),
                                       [roll](const Critical& c) { return roll <= c.threshold; });
    if (visible) show_message_formatted(row->text, missile_name, monster_name);
    return row->multiplier;
}

void command_fire() {
    const Item& launcher = inventory[INVEN_BOW];
    // Kind 0 marks an empty slot.
    if (launcher.kind == 0) {
        show_message("You have nothing with which to fire.");
        return;
    }
    // Must be set before choose_item, so that the choice is limited to what the launcher takes.
    item_tester_class = player->ammo_tval;
    int index = 0;
    if (!choose_item(&index, "Fire which item? ", "You have nothing to fire.", USE_PACK | USE_FLOOR)) return;
    fire_missile(index, launcher);
}

void fire_missile(int index, const Item& launcher_in_slot) {
    int direction = 0;
    // Giving up here costs neither ammunition nor energy.
    if (!prompt_aim_direction(&direction)) return;
    // The launcher may blow up and leave its slot: keep what it was.
    const Item launcher = launcher_in_slot;
    uint32_t f1 = 0, f2 = 0, f3 = 0;
    item_flags(launcher, f1, f2, f3);

    Flight flight;
    flight.firing = true;
    flight.damage = fired_damage;
    flight.launcher = launcher;
    flight.gun = (f3 & ITEM3_GUN) != 0;
    // Refers to the stack itself, so its bonuses and curse are read before take_one_to_fly, which
    // may remove it.
    const Item& ammo = item_record(index);
    flight.deadliness = player->to_dam + ammo.to_d + launcher.to_d;
    flight.chance = player->to_hit + ammo.to_h + launcher.to_h + player->skill_shoot;
    // The whole sum is halved, not just the ammunition's share: 81 becomes 40.
    if (ammo.ident & IDENT_CURSED) flight.chance /= 2;
    flight.missile = take_one_to_fly(index);
    play_sound_event(fire_sound);
    char name[160];
    describe_item(name, sizeof name, flight.missile, false, 0);
    flight.name = name;

    // More shots make each one cheaper: with shot_energy 100, one shot costs 100 and three cost 50
    // each. It is charged before the gun can explode, so a failed shot still takes the time.
    player->energy_used = static_cast<int16_t>(player->shot_energy * 2 / (player->shots + 1));
    flight.multiplier = player->ammo_multiplier + (player->extra_might ? 1 : 0);
    // Multiplier 2 reaches 15 grids; 3 would reach 20 and is held to 18.
    flight.range = std::min(5 * flight.multiplier + 5, max_missile_range);

    // The launcher's dice count is also its chance in 100 to explode. The ammunition is then lost
    // with it, as it has left the stack and is not dropped.
    if (flight.gun && rng_below(100) < launcher.dd) {
        explode_gun(launcher);
        return;
    }
    int aim_y = 0, aim_x = 0;
    aim_point(direction, aim_y, aim_x);
    const Landing landing = fly(flight, aim_y, aim_x);
    // Ammunition that reached no monster gets a breakage chance of 0.
    drop_item_near(flight.missile, landing.reached_monster ? breakage_chance(flight.missile) : 0, landing.y,
                   landing.x);
}

void command_throw() { throw_item(1); }

void throw_item(int multiplier) {
    int index = 0;
    if (!choose_item(&index, "Throw which item? ", "You have nothing to throw.", USE_EQUIPMENT | USE_PACK | USE_FLOOR))
        return;
    // Checked before the aim is asked, so a cursed worn item costs no energy.
    if (index >= worn_slot_first && (item_record(index).ident & IDENT_CURSED)) {
        show_message("Hmmm, it seems to be cursed.");
        return;
    }
    int direction = 0;
    if (!prompt_aim_direction(&direction)) return;

    Flight flight;
    flight.damage = thrown_damage;
    flight.missile = take_one_to_fly(index);
    uint32_t f1 = 0, f2 = 0, f3 = 0;
    item_flags(flight.missile, f1, f2, f3);
    flight.throwing_weapon = (f3 & ITEM3_THROW) != 0;
    char name[160];
    describe_item(name, sizeof name, flight.missile, false, 3);
    flight.name = name;

    // The floor of 10 keeps very light objects from flying further and also rules out a division
    // by zero.
    const int weight = std::max<int>(flight.missile.wgt, 10);
    const int reach = 2 * multiplier + 8;
    // With a strength adjustment of 30, multiplier 1 and weight 100, the range is 50 * 10 / 100 =
    // 5 grids. Light objects are held to reach, here 10.
    flight.range = std::min({(stat_adjustment(STAT_TABLE_BLOW_FACTOR, player->stat_index[STAT_STR]) + 20) * reach / weight, reach,
                             max_missile_range});
    // Throwing weapons add the player's hit bonus to the skill; other objects use one and a half
    // times the skill instead, so 60 counts as 90.
    flight.chance = flight.throwing_weapon ? player->skill_throw + player->to_hit + flight.missile.to_h
                                           : player->skill_throw * 3 / 2 + flight.missile.to_h;
    player->energy_used = throw_energy;

    int aim_y = 0, aim_x = 0;
    aim_point(direction, aim_y, aim_x);
    const Landing landing = fly(flight, aim_y, aim_x);
    int breakage = landing.reached_monster ? breakage_chance(flight.missile) : 0;
    if (flight.missile.tval == TV_FIGURINE) {
        figurine_comes_alive(flight.missile, landing.y, landing.x);
        // The figurine is used up whether or not its monster came.
        breakage = 100;
    }
    if (flight.missile.tval == TV_POTION) {
        // A potion that met a wall shatters on the open grid before it. The return skips the drop,
        // since nothing is left to land.
        if (landing.reached_monster || landing.hit_wall) {
            shatter_potion(flight, landing.y, landing.x);
            return;
        }
        breakage = 0;
    }
    drop_item_near(flight.missile, breakage, landing.y, landing.x);
    // The thrown object may have been worn, so the equipment display is marked for redrawing.
    player->redraw |= REDRAW_EQUIPPY;
}
