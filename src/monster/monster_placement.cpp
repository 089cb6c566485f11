#include "monster/monster_placement.h"

#include "data/alloc_tables.h"
#include "data/monster_race_file.h"
#include "game/options.h"
#include "player/player_record.h"
#include "terminal/rng.h"

namespace {

MonsterRaceFilter selection_filters[2] = {nullptr, nullptr};

// Bits 20..31 of the eighth flag word: the twelve dungeon habitats.
constexpr uint32_t dungeon_habitat_bits = 0xFFF00000u;

const MonsterRace* race_record(int race) {
    if (race <= 0 || static_cast<size_t>(race) >= monster_races.count || monster_races.records == nullptr)
        return nullptr;
    return &monster_races.records[race];
}

}  // namespace

bool race_lives_in_dungeon(int race) {
    const MonsterRace* record = race_record(race);
    return record != nullptr && (record->flags[7] & dungeon_habitat_bits) != 0;
}

MonsterRaceFilter monster_filter_for_level() { return player->depth > 0 ? race_lives_in_dungeon : nullptr; }

void prepare_monster_selection(MonsterRaceFilter first, MonsterRaceFilter second) {
    selection_filters[0] = first;
    selection_filters[1] = second;
    for (size_t i = 0; i < monster_alloc_count; ++i) {
        MonsterAllocEntry& entry = monster_alloc_table[i];
        const MonsterRace* record = race_record(entry.race);
        bool allowed = record != nullptr;
        for (MonsterRaceFilter filter : selection_filters)
            if (allowed && filter != nullptr && !filter(entry.race)) allowed = false;
        if (allowed && (record->flags[6] & MONSTER7_SILLY) != 0 && !option_on(opt::silly_monsters)) allowed = false;
        entry.filtered_probability = allowed ? entry.base_probability : 0;
    }
}

// ---- Stand-in until race selection is built: a plain draw by filtered
// ---- probability.
int pick_monster_race(int level) {
    long total = 0;
    for (size_t i = 0; i < monster_alloc_count && monster_alloc_table[i].level <= level; ++i)
        total += monster_alloc_table[i].filtered_probability;
    if (total <= 0) return 0;
    long pick = rng_below(static_cast<int32_t>(total));
    for (size_t i = 0; i < monster_alloc_count; ++i) {
        pick -= monster_alloc_table[i].filtered_probability;
        if (pick < 0) return monster_alloc_table[i].race;
    }
    return 0;
}

// ---- Stand-ins until monster placement is built.
bool place_monster_of_race(int, int, int, bool, bool, bool, bool) { return false; }
bool place_random_monster_at(int, int, bool, bool) { return false; }
bool allocate_distant_monster(int, bool) { return false; }
