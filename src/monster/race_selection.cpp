#include "monster/race_selection.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/alloc_tables.h"
#include "data/array_limits.h"
#include "data/monster_race_file.h"
#include "data/wilderness_kind_file.h"
#include "game/game_loop.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "world/wild_blocks.h"

MonsterRaceFilter race_hook_first = nullptr;
MonsterRaceFilter race_hook_second = nullptr;
MonsterRaceFilter wild_race_hook = nullptr;
int16_t escort_leader_race = 0;

namespace {

// Bits 20..31 of the eighth flag word: the twelve dungeon habitats.
constexpr uint32_t dungeon_habitat_bits = 0xFFF00000u;
// The eight wilderness-terrain habitats, and the eight exclusions after them.
constexpr uint32_t wild_terrain_bits = 0x000000FFu;
constexpr uint32_t wild_exclusion_bits = 0x0000FF00u;

// A day of game turns, for the nocturnal weighting.
constexpr int32_t turns_per_day = 100000;

bool has(int race, int word, uint32_t mask) {
    const MonsterRace* record = monster_race_or_null(race);
    return record != nullptr && (record->flags[static_cast<size_t>(word)] & mask) != 0;
}

bool hook_accepts(int race) { return wild_race_hook != nullptr && wild_race_hook(race); }

bool fire_proof(int race) {
    return (has(race, 2, MONSTER3_IM_FIRE) || has(race, 6, MONSTER7_CAN_FLY)) && !has(race, 2, MONSTER3_AURA_COLD);
}
bool acid_proof(int race) { return has(race, 2, MONSTER3_IM_ACID) || has(race, 6, MONSTER7_CAN_FLY); }
bool poison_proof(int race) { return has(race, 2, MONSTER3_IM_POIS) || has(race, 6, MONSTER7_CAN_FLY); }

int boosted_level(int level) {
    if (level <= 0) return level;
    if (option_on(opt::ironman_nightmare) && rng_below(50) == 0) return level * 128 / (rng_below(128) + 1) + 1;
    if (rng_below(50) == 0) level += 7;
    if (rng_below(50) == 0) level += 7;
    return level;
}

}  // namespace

MonsterRace* monster_race_or_null(int race) {
    if (race <= 0 || monster_races.records == nullptr || static_cast<size_t>(race) >= monster_races.count)
        return nullptr;
    return &monster_races.records[race];
}

bool is_monster_night(int32_t turn) {
    const int32_t t = turn % turns_per_day;
    const int32_t hour = ((3 * t + 75000) * 8 / turns_per_day + 19) % 24;
    return hour > 16;
}

namespace {

// Filters whose answer depends on the race record alone.
bool reads_only_the_record(MonsterRaceFilter filter) {
    return filter == nullptr || filter == race_lives_in_dungeon || filter == dungeon_race_for_water ||
           filter == dungeon_race_without_fire_aura || filter == dungeon_race_for_fire ||
           filter == dungeon_race_for_acid || filter == dungeon_race_for_poison;
}

bool limited_race(const MonsterRace& race) {
    return (race.flags[0] & MONSTER1_UNIQUE) != 0 || (race.flags[2] & MONSTER3_SEMI_UNIQUE) != 0;
}

// What the things a draw reads are now.
struct DrawSetting {
    const MonsterAllocEntry* table;
    size_t entries;
    const MonsterRace* records;
    size_t race_count;
    int depth;
    bool night;
};

DrawSetting draw_setting() {
    const MonsterRace* records = monster_races.records;
    return {monster_alloc_table, monster_alloc_count, records, records != nullptr ? monster_races.count : 0,
            player->depth, is_monster_night(game_turn)};
}

// An entry's weight in a draw now: its filtered weight, doubled for a race
// of the hour, or 0 for a race that may not be drawn.
int draw_weight(const MonsterAllocEntry& entry, const DrawSetting& now) {
    // A filtered-out race weighs nothing whatever its record says, and most
    // of a lair's or an escort's table is filtered out.
    if (entry.filtered_probability == 0) return 0;
    if (entry.race <= 0 || static_cast<size_t>(entry.race) >= now.race_count) return 0;
    const MonsterRace& race = now.records[entry.race];
    if (limited_race(race) && race.now_alive >= race.max_alive) return 0;
    if ((race.flags[0] & MONSTER1_QUESTOR) != 0) return 0;
    if ((race.flags[0] & MONSTER1_FORCE_DEPTH) != 0 && race.level > now.depth) return 0;
    const bool nocturnal = (race.flags[6] & MONSTER7_NOCTURNAL) != 0;
    return nocturnal == now.night ? 2 * entry.filtered_probability : entry.filtered_probability;
}

// The largest of up to three draws below the total leans towards the deeper
// entries.
long draw_value(long total) {
    long value = rng_below(static_cast<int32_t>(total));
    const int32_t p = rng_below(100);
    if (p < 60) value = std::max<long>(value, rng_below(static_cast<int32_t>(total)));
    if (p < 10) value = std::max<long>(value, rng_below(static_cast<int32_t>(total)));
    return value;
}

// The weights of one filter pair, and the running sums of the draw weights
// they give, made at the first draw and kept while nothing they read
// changes: inside a build only whether each unique or semi-unique race may
// still be drawn does.
struct KeptWeights {
    MonsterRaceFilter first = nullptr;
    MonsterRaceFilter second = nullptr;
    bool silly_allowed = false;
    std::vector<uint8_t> weights;
    bool sums_made = false;
    bool night = false;
    int depth = 0;
    std::vector<long> sums;  // sums[i]: the draw weights of the entries before i
    std::vector<size_t> limited;  // the entries of limited races with a weight
    std::vector<uint8_t> limited_open;  // whether each could be drawn then
    std::array<size_t, 256> end_of_level{};  // the entries of that level or below
};

struct WeightKeeper {
    bool on = false;
    std::array<KeptWeights, 8> kept;
    int count = 0;
    int in_table = -1;  // the kept weights the table holds now
    // The sums of other filters last until the next preparation: a lair
    // draws its races a hundred times under one. They are made at the
    // second draw, since most preparations serve one draw.
    KeptWeights passing;
    int passing_draws = 0;
};
WeightKeeper keeper;

bool limited_still_open(const MonsterRace& race) { return race.now_alive < race.max_alive; }

void make_sums(KeptWeights& kept, const DrawSetting& now) {
    kept.sums.assign(now.entries + 1, 0);
    kept.limited.clear();
    kept.limited_open.clear();
    for (size_t i = 0; i < now.entries; ++i) {
        const MonsterAllocEntry& entry = now.table[i];
        kept.sums[i + 1] = kept.sums[i] + draw_weight(entry, now);
        if (entry.filtered_probability == 0 || entry.race <= 0 || static_cast<size_t>(entry.race) >= now.race_count)
            continue;
        const MonsterRace& race = now.records[entry.race];
        if (!limited_race(race)) continue;
        kept.limited.push_back(i);
        kept.limited_open.push_back(limited_still_open(race));
    }
    // As the walk of the table goes: it ends at the first entry too deep.
    size_t end = 0;
    for (size_t level = 0; level < kept.end_of_level.size(); ++level) {
        while (end < now.entries && now.table[end].level <= level) ++end;
        kept.end_of_level[level] = end;
    }
    kept.night = now.night;
    kept.depth = now.depth;
    kept.sums_made = true;
}

bool sums_current(const KeptWeights& kept, const DrawSetting& now) {
    if (!kept.sums_made || kept.night != now.night || kept.depth != now.depth) return false;
    for (size_t k = 0; k < kept.limited.size(); ++k)
        if (limited_still_open(now.records[now.table[kept.limited[k]].race]) != (kept.limited_open[k] != 0))
            return false;
    return true;
}

// The draw over kept weights: the same weights, total and choice as the
// walk of the table below, found by the running sums.
int pick_from_kept(KeptWeights& kept, int level, const DrawSetting& now) {
    if (!sums_current(kept, now)) make_sums(kept, now);
    const size_t end = level < 0 ? 0 : kept.end_of_level[static_cast<size_t>(std::min(level, 255))];
    const long total = kept.sums[end];
    if (total <= 0) return 0;
    const long value = draw_value(total);
    // The first entry whose sum with those before it passes the value.
    const auto past = std::upper_bound(kept.sums.begin() + 1, kept.sums.begin() + static_cast<long>(end) + 1, value);
    return now.table[past - (kept.sums.begin() + 1)].race;
}

void filter_allocation_table(MonsterRaceFilter first, MonsterRaceFilter second, bool silly_allowed) {
    for (size_t i = 0; i < monster_alloc_count; ++i) {
        MonsterAllocEntry& entry = monster_alloc_table[i];
        const MonsterRace* record = monster_race_or_null(entry.race);
        bool allowed = record != nullptr;
        if (allowed && first != nullptr && !first(entry.race)) allowed = false;
        if (allowed && second != nullptr && !second(entry.race)) allowed = false;
        if (allowed && !silly_allowed && (record->flags[6] & MONSTER7_SILLY) != 0) allowed = false;
        entry.filtered_probability = allowed ? entry.base_probability : 0;
    }
}

}  // namespace

void prepare_monster_selection(MonsterRaceFilter first, MonsterRaceFilter second) {
    race_hook_first = first;
    race_hook_second = second;
    const bool silly_allowed = option_on(opt::silly_monsters);
    keeper.passing.sums_made = false;
    keeper.passing_draws = 0;
    if (!keeper.on || !reads_only_the_record(first) || !reads_only_the_record(second)) {
        keeper.in_table = -1;
        filter_allocation_table(first, second, silly_allowed);
        return;
    }
    for (int k = 0; k < keeper.count; ++k) {
        const KeptWeights& kept = keeper.kept[static_cast<size_t>(k)];
        if (kept.first != first || kept.second != second || kept.silly_allowed != silly_allowed) continue;
        if (keeper.in_table != k)
            for (size_t i = 0; i < monster_alloc_count; ++i) monster_alloc_table[i].filtered_probability = kept.weights[i];
        keeper.in_table = k;
        return;
    }
    filter_allocation_table(first, second, silly_allowed);
    keeper.in_table = -1;
    if (keeper.count == static_cast<int>(keeper.kept.size())) return;
    KeptWeights& kept = keeper.kept[static_cast<size_t>(keeper.count)];
    kept.first = first;
    kept.second = second;
    kept.silly_allowed = silly_allowed;
    kept.weights.resize(monster_alloc_count);
    for (size_t i = 0; i < monster_alloc_count; ++i) kept.weights[i] = monster_alloc_table[i].filtered_probability;
    kept.sums_made = false;
    keeper.in_table = keeper.count++;
}

void keep_selection_weights(bool keep) {
    keeper.on = keep;
    keeper.count = 0;
    keeper.in_table = -1;
    keeper.passing.sums_made = false;
    keeper.passing_draws = 0;
}

int pick_monster_race(int level) {
    level = boosted_level(level);
    const DrawSetting now = draw_setting();
    if (keeper.on && keeper.in_table >= 0) return pick_from_kept(keeper.kept[static_cast<size_t>(keeper.in_table)], level, now);
    if (keeper.on && ++keeper.passing_draws >= 2) return pick_from_kept(keeper.passing, level, now);
    // The table is written through a local: every byte stored into it could
    // otherwise alias the globals, and they would be read again each entry.
    MonsterAllocEntry* const table = monster_alloc_table;
    long total = 0;
    for (size_t i = 0; i < now.entries && table[i].level <= level; ++i) {
        const int weight = draw_weight(table[i], now);
        table[i].final_probability = static_cast<uint8_t>(weight);
        total += weight;
    }
    if (total <= 0) return 0;
    long value = draw_value(total);
    for (size_t i = 0; i < now.entries; ++i) {
        const MonsterAllocEntry& entry = table[i];
        if (value < entry.final_probability) return entry.race;
        value -= entry.final_probability;
    }
    show_message_formatted("Aborting - Could not generate a monster!!!! %d", static_cast<int>(total));
    return 0;
}

MonsterRaceFilter monster_filter_for_level() { return player->depth != 0 ? race_lives_in_dungeon : nullptr; }

MonsterRaceFilter monster_filter_for_grid(int y, int x) {
    const int feature = grid_at(y, x).feature;
    if (player->depth != 0) {
        switch (feature) {
            case FEAT_DEEP_WATER: return dungeon_race_for_water;
            case FEAT_SHALLOW_WATER: return dungeon_race_without_fire_aura;
            case FEAT_DEEP_LAVA:
            case FEAT_SHALLOW_LAVA: return dungeon_race_for_fire;
            case FEAT_DEEP_ACID:
            case FEAT_SHALLOW_ACID: return dungeon_race_for_acid;
            case FEAT_DEEP_SWAMP:
            case FEAT_SHALLOW_SWAMP: return dungeon_race_for_poison;
            default: return nullptr;
        }
    }

    const int cell_y = y / BLOCK_SIZE;
    const int cell_x = x / BLOCK_SIZE;
    if (wild_map_rows != nullptr && cell_y >= 0 && cell_x >= 0 && cell_y < wild_map_capacity &&
        cell_x < wild_map_capacity) {
        const WildernessCell& cell = wild_map_rows[cell_y][cell_x];
        monster_level = cell.danger;
        if (cell.terrain >= WILD_SEA_FIRST) {
            wild_race_hook = race_lives_in_ocean;
        } else if (cell.flags & WILD_WATER) {
            wild_race_hook = race_lives_on_shore;
        } else if (cell.flags & WILD_ACID) {
            // Lakes of acid and lava take the races the dungeon's own pools take.
            wild_race_hook = dungeon_race_for_acid;
        } else if (cell.flags & WILD_LAVA) {
            wild_race_hook = dungeon_race_for_fire;
        } else {
            const bool known_kind = wild_gen_records != nullptr && cell.terrain < array_limits.wild_kind_count;
            const uint8_t kind_flags = known_kind ? wild_gen_records[cell.terrain].flags : 0;
            wild_race_hook = kind_flags == 0 ? race_lives_in_grass : race_lives_in_wild_terrain;
        }
        if (cell.town != 0) wild_race_hook = race_lives_in_town;
    }

    switch (feature) {
        case FEAT_DEEP_WATER: return hooked_race_for_water;
        case FEAT_SHALLOW_WATER: return hooked_race_without_fire_aura;
        case FEAT_DEEP_LAVA:
        case FEAT_SHALLOW_LAVA: return hooked_race_for_fire;
        case FEAT_DEEP_ACID:
        case FEAT_SHALLOW_ACID: return hooked_race_for_acid;
        case FEAT_DEEP_SWAMP:
        case FEAT_SHALLOW_SWAMP: return hooked_race_for_poison;
        default: return wild_race_hook;
    }
}

bool race_lives_in_dungeon(int race) { return has(race, 7, dungeon_habitat_bits); }

bool race_fits_random_quest(int race) {
    return race_lives_in_dungeon(race) && !has(race, 6, MONSTER7_AQUATIC | MONSTER7_FRIENDLY) &&
           !has(race, 1, MONSTER2_MULTIPLY);
}

bool race_lives_in_wild_terrain(int race) {
    return has(race, 7, wild_terrain_bits) && !has(race, 7, wild_exclusion_bits);
}
bool race_lives_in_ocean(int race) { return has(race, 7, MONSTER8_WILD_OCEAN); }
bool race_lives_on_shore(int race) { return has(race, 7, MONSTER8_WILD_SHORE); }
bool race_lives_in_town(int race) { return has(race, 7, MONSTER8_WILD_TOWN); }
bool race_lives_in_grass(int race) { return has(race, 7, MONSTER8_WILD_GRASS); }

bool dungeon_race_for_water(int race) { return race_lives_in_dungeon(race) && has(race, 6, MONSTER7_AQUATIC); }
bool dungeon_race_without_fire_aura(int race) {
    return race_lives_in_dungeon(race) && !has(race, 1, MONSTER2_AURA_FIRE);
}
bool dungeon_race_for_fire(int race) { return race_lives_in_dungeon(race) && fire_proof(race); }
bool dungeon_race_for_acid(int race) { return race_lives_in_dungeon(race) && acid_proof(race); }
bool dungeon_race_for_poison(int race) { return race_lives_in_dungeon(race) && poison_proof(race); }

bool hooked_race_for_water(int race) { return hook_accepts(race) && has(race, 6, MONSTER7_AQUATIC); }
bool hooked_race_without_fire_aura(int race) { return hook_accepts(race) && !has(race, 1, MONSTER2_AURA_FIRE); }
bool hooked_race_for_fire(int race) { return hook_accepts(race) && fire_proof(race); }
bool hooked_race_for_acid(int race) { return hook_accepts(race) && acid_proof(race); }
bool hooked_race_for_poison(int race) { return hook_accepts(race) && poison_proof(race); }

bool race_fits_escort(int race) {
    const MonsterRace* escort = monster_race_or_null(race);
    const MonsterRace* leader = monster_race_or_null(escort_leader_race);
    if (escort == nullptr || leader == nullptr || race == escort_leader_race) return false;
    if (race_lives_in_dungeon(race) != race_lives_in_dungeon(escort_leader_race)) return false;
    if (escort->default_symbol != leader->default_symbol) return false;
    if (escort->level > leader->level) return false;
    if (escort->flags[0] & MONSTER1_UNIQUE) return false;
    if ((leader->flags[2] & MONSTER3_EVIL) && (escort->flags[2] & MONSTER3_GOOD)) return false;
    if ((leader->flags[2] & MONSTER3_GOOD) && (escort->flags[2] & MONSTER3_EVIL)) return false;
    return ((escort->flags[6] ^ leader->flags[6]) & MONSTER7_FRIENDLY) == 0;
}
