/*
 * Applies one effect to many monsters at once, or raises corpses. The named effects in view each
 * choose a projection type and power and pass them to project_all_in_view, which marks the
 * monsters in view and then strikes the marked ones one by one. raise_corpses_in_view walks the
 * field list instead, and provoke_all_monsters changes sleep and speed directly in the monster
 * records. What counts as in view is the GRID_VIEW flag of the grid, so that flag must be up to
 * date before a call.
 */
#include "effect/view_effects.h"

#include <algorithm>

#include "data/monster_race_file.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "monster/monster_list.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/virtues.h"
#include "terminal/message_log.h"

namespace {

// Sleepers this far from the player or farther sleep on.
constexpr int provoke_wake_reach = 40;
// Added to the race's speed rather than the monster's current speed.
constexpr int provoke_speed_gain = 10;

bool in_view(int y, int x) { return (grid_at(y, x).info & GRID_VIEW) != 0; }

}  // namespace

bool project_all_in_view(int type, int power) {
    // Marked first, so that monsters the projections move into view or make
    // are left alone.
    for (int index = 1; index < monster_top; ++index) {
        MonsterRecord& monster = monster_list[index];
        if (monster_is_live(index) && in_view(monster.y, monster.x)) monster.transient |= TRANSIENT_MARK_TEMP;
    }
    bool noticed = false;
    for (int index = 1; index < monster_top; ++index) {
        MonsterRecord& monster = monster_list[index];
        if (!(monster.transient & TRANSIENT_MARK_TEMP)) continue;
        // Cleared before the live test, so a monster killed by an earlier projection in this loop
        // does not keep its mark.
        monster.transient &= static_cast<uint8_t>(~TRANSIENT_MARK_TEMP);
        if (!monster_is_live(index)) continue;
        // The loop goes on after a projection is noticed, so each marked monster still alive is
        // struck.
        if (cast_projection(0, 0, monster.y, monster.x, power, type, PF_JUMP | PF_CREATURES | PF_HIDE)) noticed = true;
    }
    return noticed;
}

bool haste_all_in_view() { return project_all_in_view(GF_OLD_SPEED, player->level); }
bool slow_all_in_view() { return project_all_in_view(GF_OLD_SLOW, player->level); }
bool sleep_all_in_view() { return project_all_in_view(GF_OLD_SLEEP, player->level); }
bool confuse_all_in_view(int power) { return project_all_in_view(GF_OLD_CONF, power); }
bool charm_all_in_view(int power) { return project_all_in_view(GF_CHARM, power); }
bool tame_animals_in_view(int power) { return project_all_in_view(GF_CONTROL_ANIMAL, power); }
bool stun_all_in_view(int power) { return project_all_in_view(GF_STUN, power); }
bool suspend_all_in_view(int power) { return project_all_in_view(GF_STASIS, power); }
bool psi_blast_all_in_view(int power) { return project_all_in_view(GF_PSI, power); }
bool expel_evil_in_view(int power) { return project_all_in_view(GF_AWAY_EVIL, power); }
bool expel_all_in_view(int power) { return project_all_in_view(GF_AWAY_ALL, power); }
bool scare_evil_in_view(int power) { return project_all_in_view(GF_TURN_EVIL, power); }
bool scare_all_in_view(int power) { return project_all_in_view(GF_TURN_ALL, power); }
bool harm_undead_in_view(int power) {
    const bool noticed = project_all_in_view(GF_DISP_UNDEAD, power);
    // Charged once a call however many undead were hit, and not at all if nothing was noticed.
    if (noticed) adjust_virtue(VIRTUE_UNLIFE, -2);
    return noticed;
}
bool harm_evil_in_view(int power) { return project_all_in_view(GF_DISP_EVIL, power); }
bool harm_good_in_view(int power) { return project_all_in_view(GF_DISP_GOOD, power); }
bool harm_all_in_view(int power) { return project_all_in_view(GF_DISP_ALL, power); }
bool harm_living_in_view(int power) { return project_all_in_view(GF_DISP_LIVING, power); }
bool harm_demons_in_view(int power) { return project_all_in_view(GF_DISP_DEMON, power); }

bool raise_corpses_in_view(int y, int x, bool as_pets) {
    bool rose = false;
    for (int index = 1; index < field_high_water; ++index) {
        const FieldRecord& field = field_list[index];
        if (field.kind != FIELD_KIND_CORPSE) continue;
        // Copied before the slot runs, so the view test afterwards does not depend on what raising
        // does to the field record.
        const int fy = field.y, fx = field.x;
        if (!line_of_sight_clear(fy, fx, y, x)) continue;
        // Set afresh for each corpse, as the slot gets its address and could change it.
        FieldRaiseAllegiance allegiance = as_pets ? 1 : 0;
        // The slot runs first and the view test only affects the result, so a corpse in line of
        // sight of (y, x) but out of the player's view still rises.
        if (field_run_raise_slot(&grid_at(fy, fx).field_head, FIELD_TYPE_CORPSE, &allegiance) && in_view(fy, fx))
            rose = true;
    }
    return rose;
}

void provoke_all_monsters(int spared) {
    bool woke = false, sped = false;
    for (int index = 1; index < monster_top; ++index) {
        if (index == spared || !monster_is_live(index)) continue;
        MonsterRecord& monster = monster_list[index];
        if (monster.distance < provoke_wake_reach && monster.sleep != 0) {
            monster.sleep = 0;
            // Waking changes what the health display shows, but only for the monster being tracked
            // there.
            if (player->health_monster == index) player->redraw |= REDRAW_HEALTH;
            woke = true;
        }
        // A race of speed 110 is raised to 120. A monster already at 120 or more is left alone, so
        // repeated calls do not add up.
        const int provoked = monster_races.records[monster.race].speed + provoke_speed_gain;
        if (in_view(monster.y, monster.x) && monster.speed < provoked) {
            // Speed is kept in eight bits: without the cap, a race speed of 250 would give 260 and
            // wrap round to 4.
            monster.speed = static_cast<uint8_t>(std::min(provoked, 255));
            sped = true;
        }
    }
    // One message at most. Speeding up a monster in view takes precedence, and waking alone gives
    // the distant one.
    if (sped)
        show_message("You feel a sudden stirring nearby!");
    else if (woke)
        show_message("You hear a sudden stirring in the distance!");
}
