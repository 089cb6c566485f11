/*
 * Puts monsters on the level, alone, in groups, with escorts or as hordes. The single-monster
 * placer makes the checks, takes a slot and fills the record; the race placer calls it for a
 * leader and then spreads companions round that grid. The random, horde and distant entry points
 * first choose a race or a grid and then hand over to the race placer. Race selection is shared
 * state, so it is prepared for a grid before a race is picked for it. The last function runs
 * later, over monsters already on the level, and ages their temporary marks.
 */
#include "monster/monster_placement.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "data/field_kind_file.h"
#include "data/monster_race_file.h"
#include "game/game_loop.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "monster/monster_reactions.h"
#include "monster/monster_visibility.h"
#include "monster/summoning.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

// Any value other than 1 turns off only the crossing test in race_can_stand_on; walls and pattern
// grids still refuse.
uint8_t monster_placement_checks_terrain = 1;
// Asks for a run of repair_detected_monsters; that run may set it again when a mark has to last
// one round longer.
uint8_t monster_repair_pending = 0;
uint8_t monster_shimmer_pending = 0;
// When nonzero, group members and escorts need a vault grid; the leader's own grid is not tested
// for this.
uint8_t monster_companions_keep_to_vault = 0;

namespace {


constexpr int max_group_size = 32;
constexpr int group_radius = 4;
constexpr int group_tries_per_centre = 8;
constexpr int escort_tries = 50;
constexpr int escort_radius = 3;
constexpr int horde_tries = 999;
constexpr int horde_kin_radius = 5;
constexpr int distant_grid_tries = 9999;

constexpr int32_t max_monster_hp = 32767;
constexpr int32_t max_nightmare_hp = 30000;
constexpr int32_t max_sleep = 32767;

// Passing through walls does not extend to permanent ones, which stop every race.
bool blocks_monster(int feature, const MonsterRace& race) {
    const bool wall = terrain_is_solid_wall(feature);
    if (!wall) return false;
    if ((race.flags[1] & MONSTER2_PASS_WALL) == 0) return true;
    return terrain_is_permanent(feature);
}

bool is_player_grid(int y, int x) { return y == player->y && x == player->x; }

// A grid for a group member or an escort of the monster just placed.
bool grid_free_for_companion(int y, int x) {
    if (!grid_free_for_monster(y, x)) return false;
    return monster_companions_keep_to_vault == 0 || (grid_at(y, x).info & GRID_VAULT) != 0;
}

// A race's count on the level is one byte: a monster past its greatest value
// would wrap it and leave the race's monsters miscounted.
bool at_population_limit(const MonsterRace& race) {
    if (race.now_alive == UINT8_MAX) return true;
    // Only uniques and semi-uniques are held to max_alive; other races are bounded by the byte
    // alone.
    const bool limited = (race.flags[0] & MONSTER1_UNIQUE) != 0 || (race.flags[2] & MONSTER3_SEMI_UNIQUE) != 0;
    return limited && race.now_alive >= race.max_alive;
}

// Roll in 32 bits: hit dice reach 255d255.
int32_t roll_hit_points(const MonsterRace& race) {
    int32_t hp = 0;
    if (race.flags[0] & MONSTER1_FORCE_MAXHP) {
        // Maximum hit points are the plain product, so 10d10 gives 100 without a draw.
        hp = static_cast<int32_t>(race.hit_dice) * race.hit_sides;
    } else {
        // Read once: every draw stores into the generator, which could
        // otherwise be the record's bytes.
        const int dice = race.hit_dice;
        const int sides = race.hit_sides;
        for (int i = 0; i < dice; ++i) hp += rng_below(sides) + 1;
    }
    // No dice would give 0, and 255d255 can reach 65025. The clamp keeps the result at 1 or more
    // and within the 16-bit value stored in the record.
    return std::clamp(hp, int32_t{1}, max_monster_hp);
}

}  // namespace

// Knows nothing of the race, so a grid that passes here can still be refused by
// place_single_monster. The bounds test comes first because the cell is looked up by these
// coordinates.
bool grid_free_for_monster(int y, int x) {
    if (!in_level_bounds(y, x)) return false;
    const GridCell& cell = grid_at(y, x);
    return !terrain_is_wall_like(cell.feature) && cell.monster == 0 && !is_player_grid(y, x);
}

bool race_can_stand_on(int feature, const MonsterRace& race) {
    if (blocks_monster(feature, race)) return false;
    // Pattern grids are closed to all races, whatever the terrain switch says.
    if (terrain_is_pattern(feature)) return false;
    return monster_placement_checks_terrain != 1 || monster_can_cross_terrain(feature, race);
}

bool fields_let_monster_enter(int y, int x) {
    GridCell& cell = grid_at(y, x);
    if (field_list_flags(cell.field_head, FIELD_INFO_NO_ENTER) != 0) return false;
    // The answer starts as allowed, so a grid whose fields have nothing to say lets the monster
    // in. The monster pointer is null because the question comes before a record exists.
    FieldMonsterAsk ask{nullptr, 1};
    field_run_slot_list(&cell.field_head, FIELD_SLOT_MONSTER_ASK, &ask);
    return ask.allowed != 0;
}

bool place_single_monster(int y, int x, int race_index, bool asleep, bool friendly, bool pet) {
    MonsterRace* race = monster_race_or_null(race_index);
    if (race == nullptr || monster_races.name_of(*race)[0] == '\0') return false;
    if (!in_level_bounds(y, x)) return false;
    GridCell& cell = grid_at(y, x);
    if (!race_can_stand_on(cell.feature, *race)) return false;
    if (cell.monster != 0 || is_player_grid(y, x)) return false;
    if (at_population_limit(*race)) return false;
    const bool nightmare = option_on(opt::ironman_nightmare);
    // Nightmare mode lifts the depth restriction for everyone but questors.
    if ((race->flags[0] & MONSTER1_FORCE_DEPTH) && race->level > player->depth &&
        (!nightmare || (race->flags[0] & MONSTER1_QUESTOR)))
        return false;
    if (!fields_let_monster_enter(y, x)) return false;

    const bool unique = (race->flags[0] & MONSTER1_UNIQUE) != 0;
    const char* name = monster_races.name_of(*race);
    if (race->level > player->depth) {
        const int above = race->level - player->depth;
        // The level's rating grows by the levels above the current depth, twice that for a unique:
        // a level 30 race at depth 20 adds 10, or 20 if unique.
        level_rating = static_cast<int16_t>(level_rating + (unique ? 2 * above : above));
        if (cheat_hear) show_message_formatted(unique ? "Deep Unique (%s)." : "Deep Monster (%s).", name);
    } else if (unique && cheat_hear) {
        show_message_formatted("Unique (%s).", name);
    }

    // Slot 0 means that none was given. Storing it leaves the cell reading as empty, and
    // monster_last_placed then holds 0 too.
    const int16_t index = take_monster_slot();
    cell.monster = index;
    monster_last_placed = index;
    if (index == 0) return false;

    MonsterRecord& monster = monster_list[index];
    // Clears whatever the slot held before; the flags and numbers below rely on starting from
    // zero.
    monster = MonsterRecord{};
    monster.race = static_cast<int16_t>(race_index);
    monster.y = static_cast<int16_t>(y);
    monster.x = static_cast<int16_t>(x);

    // Pet takes precedence over friendly, and a race that is friendly by nature becomes so even
    // when the caller did not ask.
    if (pet) {
        make_monster_pet(monster);
    } else if (friendly || (race->flags[6] & MONSTER7_FRIENDLY)) {
        make_monster_friendly(monster);
    }

    const int32_t alertness = race->sleep;
    // An alertness of 10 gives 21 to 120. Zero means the race never starts asleep, and the test
    // also keeps the draw's range above zero. In nightmare mode everyone starts awake.
    if (asleep && alertness > 0 && !nightmare)
        monster.sleep = static_cast<int16_t>(
            std::clamp(2 * alertness + 1 + rng_below(10 * alertness), int32_t{0}, max_sleep));

    int32_t hp = roll_hit_points(*race);
    if (nightmare) hp = std::min(2 * hp, max_nightmare_hp);
    monster.max_hp = static_cast<int16_t>(hp);
    monster.hp = monster.max_hp;

    int speed = race->speed;
    // Uniques keep their exact speed. For others a table entry of 10 gives a jitter of 1, so the
    // speed shifts by -1, 0 or +1; the index is capped at 199 to stay within the table.
    if (!unique) {
        const int jitter = EnergyBySpeed[static_cast<size_t>(std::min(speed, 199))] / 10;
        if (jitter != 0) speed += rng_below(2 * jitter + 1) - jitter;
    }
    monster.speed = static_cast<uint8_t>(std::clamp(speed, 0, 255));

    // A random start keeps monsters placed together from acting in step. Doubled, it reaches 198
    // at most, which still fits the byte.
    int energy = rng_below(100);
    if (nightmare) energy *= 2;
    monster.energy = static_cast<uint8_t>(energy);

    if ((race->flags[0] & MONSTER1_FORCE_SLEEP) && !nightmare) {
        // The monster waits until repair_detected_monsters clears this bit, so the pending flag
        // has to be set with it.
        monster.transient |= TRANSIENT_WAITS;
        monster_repair_pending = 1;
    }
    if (index < monster_acting) monster.transient |= TRANSIENT_NEW;
    if (race->flags[0] & MONSTER1_CHAR_MIMIC) monster.status |= STATUS_DISGUISED;

    // Called once position, status and disguise are in the record, so that the view is worked out
    // from finished data.
    update_monster_view(index, true);

    // Counted only here, past the last refusal, so a failed placement never uses up the race's
    // population.
    ++race->now_alive;
    if (race->flags[1] & MONSTER2_MULTIPLY) ++breeder_count;
    if (race->flags[0] & MONSTER1_ATTR_MULTI) monster_shimmer_pending = 1;
    return true;
}

bool place_monster_group(int y, int x, int race_index, bool asleep, bool friendly, bool pet) {
    const MonsterRace* race = monster_race_or_null(race_index);
    if (race == nullptr) return true;
    int size = 1 + rng_below(13);
    const int level = race->level;
    const int depth = player->depth;
    int extra = 0;
    // A race deeper than the level shrinks the group, a shallower one enlarges it. Level 20 at
    // depth 15 takes off 1 to 5; level 10 at depth 30 adds 1 to 20, capped at 12. The total is at
    // least 1 and cannot exceed 25, inside the member array.
    if (level > depth) extra = -1 - rng_below(level - depth);
    else if (level < depth) extra = 1 + rng_below(depth - level);
    size = std::clamp(size + std::min(extra, 12), 1, max_group_size);

    // Each member placed may raise the rating; restoring it afterwards makes the group count no
    // more than its leader.
    const int16_t kept_rating = level_rating;
    struct Member {
        int y, x;
    };
    std::array<Member, max_group_size> members{};
    int count = 0;
    // The leader's grid is the first centre and counts toward the size.
    members[static_cast<size_t>(count++)] = {y, x};
    // Every member placed becomes a centre in turn, so the group spreads outward. The loop also
    // ends when the centres run out, which leaves a smaller group in cramped places.
    for (int centre = 0; centre < count && count < size; ++centre) {
        for (int attempt = 0; attempt < group_tries_per_centre && count < size; ++attempt) {
            int ny = 0, nx = 0;
            random_grid_near(ny, nx, members[static_cast<size_t>(centre)].y, members[static_cast<size_t>(centre)].x,
                             group_radius);
            if (!grid_free_for_companion(ny, nx)) continue;
            if (place_single_monster(ny, nx, race_index, asleep, friendly, pet))
                members[static_cast<size_t>(count++)] = {ny, nx};
        }
    }
    level_rating = kept_rating;
    return true;
}

bool place_monster_of_race(int y, int x, int race_index, bool asleep, bool group_allowed, bool friendly, bool pet) {
    const MonsterRace* race = monster_race_or_null(race_index);
    if (race == nullptr) return false;
    if (race->flags[6] & MONSTER7_MAY_FRIEND) {
        // One chance in 3 at depth 0 and one in 10 elsewhere. It is rolled before the leader is
        // placed, so the companions share the result.
        if (rng_below(player->depth == 0 ? 3 : 10) == 0) friendly = true;
    }
    if (!place_single_monster(y, x, race_index, asleep, friendly, pet)) return false;
    if (!group_allowed) return true;

    if (race->flags[0] & MONSTER1_FRIENDS) place_monster_group(y, x, race_index, asleep, friendly, pet);
    if (race->flags[0] & MONSTER1_ESCORT) {
        // The escort filter is passed as a bare function, so the leader's race reaches it through
        // this variable, which must be set before the selection is prepared.
        escort_leader_race = static_cast<int16_t>(race_index);
        for (int attempt = 0; attempt < escort_tries; ++attempt) {
            int ny = 0, nx = 0;
            random_grid_near(ny, nx, y, x, escort_radius);
            if (!grid_free_for_companion(ny, nx)) continue;
            // Prepared anew for each attempt, because the second filter depends on the grid just
            // drawn.
            prepare_monster_selection(race_fits_escort, monster_filter_for_grid(ny, nx));
            const int escort = pick_monster_race(race->level);
            if (escort == 0) break;
            place_single_monster(ny, nx, escort, asleep, friendly, pet);
            const MonsterRace* escort_race = monster_race_or_null(escort);
            // A leader flagged for escort groups brings them even when the escort's own race does
            // not come in groups.
            if ((escort_race->flags[0] & MONSTER1_FRIENDS) || (race->flags[0] & MONSTER1_ESCORTS))
                place_monster_group(ny, nx, escort, asleep, friendly, pet);
        }
    }
    return true;
}

bool place_random_monster_at(int y, int x, bool asleep, bool group_allowed) {
    const MonsterRaceFilter level_filter = monster_filter_for_level();
    prepare_monster_selection(level_filter, monster_filter_for_grid(y, x));
    const int race = pick_monster_race(monster_level);
    if (race == 0) return false;
    return place_monster_of_race(y, x, race, asleep, group_allowed, false, false);
}

bool place_horde_at(int y, int x) {
    const MonsterRaceFilter level_filter = monster_filter_for_level();
    prepare_monster_selection(level_filter, monster_filter_for_grid(y, x));
    int race_index = 0;
    for (int draw = 0; draw < horde_tries; ++draw) {
        race_index = pick_monster_race(monster_level);
        if (race_index == 0) return false;
        if ((monster_races.records[race_index].flags[0] & MONSTER1_UNIQUE) == 0) break;
        // Resetting to 0 makes a run of nothing but uniques end as a failure instead of keeping
        // the last one drawn.
        race_index = 0;
    }
    if (race_index == 0) return false;

    bool placed = false;
    for (int attempt = 0; attempt < horde_tries && !placed; ++attempt)
        placed = place_monster_of_race(y, x, race_index, false, false, false, false);
    if (!placed) return false;

    // Read before the summons below, which may place monsters and change monster_last_placed.
    const int leader = monster_last_placed;
    summon_kin_symbol = static_cast<char>(monster_races.records[race_index].default_symbol);
    const int kin = 5 + rng_below(11);
    for (int i = 0; i < kin; ++i) {
        // The grid is both input and output, so each of the 5 to 15 kin is sought round the
        // previous spot and the horde can trail away from its leader.
        random_grid_near(y, x, y, x, horde_kin_radius);
        summon_monster_near(leader, y, x, player->depth + 5, SUMMON_KIN, true, false, false);
    }
    return true;
}

bool allocate_distant_monster(int minimum_distance, bool asleep) {
    int y = 0, x = 0;
    bool found = false;
    for (int attempt = 0; attempt < distant_grid_tries && !found; ++attempt) {
        y = level_min_y + rng_below(level_max_y - level_min_y);
        x = level_min_x + rng_below(level_max_x - level_min_x);
        // The distance must be strictly greater than the minimum, and the grid free as well.
        found = grid_free_for_monster(y, x) && grid_distance(y, x, player->y, player->x) > minimum_distance;
    }
    if (!found) {
        if (cheat_xtra || cheat_hear) show_message("Warning! Could not allocate a new monster. Small level?");
        return false;
    }
    // The chance is the depth in 5000, so 1 in 100 at depth 50. A horde that fails is not replaced
    // by an ordinary monster.
    if (rng_below(5000) + 1 <= player->depth) {
        const bool placed = place_horde_at(y, x);
        if (placed && cheat_hear) show_message("Monster horde.");
        return placed;
    }
    return place_random_monster_at(y, x, asleep, true);
}

void repair_detected_monsters() {
    // Cleared before the loop, since the loop sets it again for marks that need another run.
    monster_repair_pending = 0;
    for (int i = 1; i < monster_top; ++i) {
        MonsterRecord& monster = monster_list[i];
        if (monster.race == 0) continue;
        monster.transient &= static_cast<uint8_t>(~TRANSIENT_WAITS);
        if ((monster.transient & TRANSIENT_MARK) == 0) continue;
        // A mark lasts two runs: the first removes the show bit and asks for another, the second,
        // finding it gone, removes the mark and updates the view. A show bit set again in between
        // prolongs it.
        if (monster.transient & TRANSIENT_SHOW) {
            monster.transient &= static_cast<uint8_t>(~TRANSIENT_SHOW);
            monster_repair_pending = 1;
        } else {
            monster.transient &= static_cast<uint8_t>(~TRANSIENT_MARK);
            update_monster_view(i, false);
        }
    }
}
