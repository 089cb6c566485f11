#include "data/alloc_tables.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "data/array_limits.h"
#include "data/ego_item_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "terminal/memory.h"
#include "terminal/quit.h"

MonsterAllocEntry* monster_alloc_table = nullptr;
size_t monster_alloc_count = 0;
ItemAllocEntry* item_alloc_table = nullptr;
size_t item_alloc_count = 0;
ItemAllocEntry* ego_alloc_table = nullptr;
size_t ego_alloc_count = 0;

namespace {

// Entries counted per level become, as running totals, the start of each
// level's stretch of the sorted table.
using LevelCounts = std::array<size_t, ALLOC_LEVELS>;

static_assert(RACE_LEVELS == ALLOC_LEVELS);

// Fills a level-sorted table in two walks over the candidates: one counts
// each level, the other puts every entry at the next free place of its
// level's stretch. for_each (visit) calls visit (level, index, pair) for every
// candidate, in index order. Gives the number of level-0 entries.
template <typename Entry, typename ForEach, typename Fill>
size_t build_level_table(Entry*& table, size_t& count, ForEach for_each, Fill fill) {
    table = static_cast<Entry*>(mem_release(table, count * sizeof(Entry)));
    LevelCounts counts{};
    size_t total = 0;
    for_each([&](uint8_t level, size_t, int) {
        ++counts[level];
        ++total;
    });
    LevelCounts next{};
    for (int level = 1; level < ALLOC_LEVELS; ++level) next[level] = next[level - 1] + counts[level - 1];
    table = mem_allocate_cleared<Entry>(total);
    count = total;
    for_each([&](uint8_t level, size_t index, int pair) { fill(table[next[level]++], level, index, pair); });
    return counts[0];
}

// Candidates are checked against the table's levels again here, since the
// records may come from a damaged cache.
template <typename Visit>
void for_each_race(Visit visit) {
    for (size_t r = 1; r < monster_races.count; ++r) {
        const MonsterRace& race = monster_races.records[r];
        if (race.rarity != 0 && race.level < RACE_LEVELS) visit(race.level, r, 0);
    }
}

template <typename Visit>
void for_each_kind_pair(Visit visit) {
    for (size_t k = 1; k < item_kinds.count; ++k) {
        const ItemKind& kind = item_kinds.records[k];
        for (int pair = 0; pair < ITEM_ALLOC_SLOTS; ++pair)
            if (kind.alloc_rarity[pair] != 0 && kind.alloc_depth[pair] < ALLOC_LEVELS)
                visit(kind.alloc_depth[pair], k, pair);
    }
}

// A rarity of 0 would divide by zero: such an ego is never made.
template <typename Visit>
void for_each_ego(Visit visit) {
    for (size_t e = 1; e < ego_item_kinds.count; ++e) {
        const EgoItemKind& ego = ego_item_kinds.records[e];
        if (ego.slot != 0 && ego.rarity != 0 && ego.level < ALLOC_LEVELS) visit(ego.level, e, 0);
    }
}

void fill_item_entry(ItemAllocEntry& entry, uint8_t level, size_t index, uint8_t rarity) {
    entry.index = static_cast<int16_t>(index);
    entry.level = level;
    entry.base_probability = static_cast<uint8_t>(255 / rarity);
    entry.working_probability = entry.base_probability;
}

}  // namespace

void build_item_alloc_tables() {
    const size_t town_kinds = build_level_table(
        item_alloc_table, item_alloc_count, [](auto visit) { for_each_kind_pair(visit); },
        [](ItemAllocEntry& entry, uint8_t level, size_t k, int pair) {
            fill_item_entry(entry, level, k, item_kinds.records[k].alloc_rarity[pair]);
        });
    if (town_kinds == 0) quit_with_message("No town objects!");
    build_level_table(ego_alloc_table, ego_alloc_count, [](auto visit) { for_each_ego(visit); },
                      [](ItemAllocEntry& entry, uint8_t level, size_t e, int) {
                          fill_item_entry(entry, level, e, ego_item_kinds.records[e].rarity);
                      });
}

int build_monster_allocation_table() {
    const size_t town_races = build_level_table(
        monster_alloc_table, monster_alloc_count, [](auto visit) { for_each_race(visit); },
        [](MonsterAllocEntry& entry, uint8_t level, size_t r, int) {
            entry.race = static_cast<int16_t>(r);
            entry.level = level;
            entry.base_probability = static_cast<uint8_t>(100 / monster_races.records[r].rarity);
            entry.filtered_probability = entry.base_probability;
            entry.final_probability = entry.base_probability;
        });
    if (town_races == 0) quit_with_message("No town monsters!");
    build_item_alloc_tables();
    return 0;
}
