#include "object/kind_allocation.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/alloc_tables.h"
#include "data/item_kind_file.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/object_kinds.h"
#include "terminal/rng.h"

KindHook kind_hook = nullptr;

namespace {

uint8_t filter_tval = 0;
uint8_t filter_sval = ANY_SVAL;
uint32_t item_theme = 0;

constexpr int full_share = 100;
// One pick in this many reaches deeper than the level.
constexpr int boost_chance = 50;
constexpr int boost_span = 128;

enum ThemePart { THEME_TREASURE, THEME_COMBAT, THEME_MAGIC, THEME_TOOLS };

int theme_share(int part) { return static_cast<int>((item_theme >> (8 * part)) & 0xFF); }

// Junk takes what the four shares leave of 100, and nothing when they
// already pass it.
int junk_share() {
    const int rest = full_share - theme_share(THEME_TREASURE) - theme_share(THEME_COMBAT) -
                     theme_share(THEME_MAGIC) - theme_share(THEME_TOOLS);
    return std::max(rest, 0);
}

// Inside a level's build the theme's chances are worked out once, with
// their running sums, and a draw under the theme finds its kind by them
// without the table holding the chances at all: the table keeps its plain
// chances, which the build asks for again after every object. The plain
// chances keep running sums of their own, so that a draw with no hook is
// found by them too.
struct KeptThemeWeights {
    bool on = false;
    bool held = false;
    uint32_t theme = 0;
    std::vector<int32_t> sums;  // sums[i]: the theme's chances of the entries before i
    bool plain_held = false;
    std::vector<int32_t> plain_sums;  // likewise of the plain chances
    std::array<size_t, 256> first_of_level{};  // the first entry of that level or deeper
    std::array<size_t, 256> end_of_level{};    // the entries of that level or below
    bool drawing = false;      // the hook prepared last has running sums
    bool drawing_plain = false;  // and those are the plain chances'
    bool table_plain = false;  // the table holds the plain chances
};
KeptThemeWeights kept_theme;

void fill_working_chances() {
    for (size_t i = 0; i < item_alloc_count; ++i) {
        ItemAllocEntry& entry = item_alloc_table[i];
        if (kind_hook == nullptr) {
            entry.working_probability = entry.base_probability;
            continue;
        }
        const int share = std::min<int>(static_cast<uint8_t>(kind_hook(entry.index)), full_share);
        entry.working_probability = static_cast<uint8_t>(entry.base_probability * share / full_share);
    }
}

// The running sums of the table's working chances, just filled, and where
// each level's entries begin and end.
void keep_running_sums(std::vector<int32_t>& sums) {
    sums.assign(item_alloc_count + 1, 0);
    for (size_t i = 0; i < item_alloc_count; ++i) sums[i + 1] = sums[i] + item_alloc_table[i].working_probability;
    // The table is sorted by level, as the walk of pick_item_kind takes it.
    size_t first = 0;
    size_t end = 0;
    for (size_t level = 0; level < kept_theme.end_of_level.size(); ++level) {
        while (first < item_alloc_count && item_alloc_table[first].level < level) ++first;
        while (end < item_alloc_count && item_alloc_table[end].level <= level) ++end;
        kept_theme.first_of_level[level] = first;
        kept_theme.end_of_level[level] = end;
    }
}

void keep_theme_chances() {
    keep_running_sums(kept_theme.sums);
    kept_theme.theme = item_theme;
    kept_theme.held = true;
}

size_t level_slot(int level) { return static_cast<size_t>(std::clamp(level, 0, 255)); }

// The largest of four rolls leans toward the deeper entries; 1 .. total.
int32_t draw_chance_value(int32_t total) {
    int32_t value = 0;
    for (int roll = 0; roll < 4; ++roll) value = std::max(value, rng_below(total));
    return value + 1;
}

// The same choice as the walk of the table, found by the running sums.
int16_t pick_by_kept_sums(int level, int minimum_level) {
    const std::vector<int32_t>& sums = kept_theme.drawing_plain ? kept_theme.plain_sums : kept_theme.sums;
    const size_t end = level < 0 ? 0 : kept_theme.end_of_level[level_slot(level)];
    const size_t first = minimum_level <= 0    ? 0
                         : minimum_level > 255 ? item_alloc_count
                                               : kept_theme.first_of_level[level_slot(minimum_level)];
    if (first >= end) return 0;
    const int32_t below = sums[first];
    const int32_t total = sums[end] - below;
    if (total <= 0) return 0;
    const int32_t value = draw_chance_value(total);
    // The first entry whose chance with those before it reaches the value.
    const auto reached = std::lower_bound(sums.begin() + static_cast<long>(first) + 1,
                                          sums.begin() + static_cast<long>(end) + 1, below + value);
    return item_alloc_table[reached - (sums.begin() + 1)].index;
}

}  // namespace

void prepare_kind_selection() {
    kept_theme.drawing = false;
    if (!kept_theme.on) {
        fill_working_chances();
        return;
    }
    if (kind_hook == nullptr) {
        if (!kept_theme.table_plain) fill_working_chances();
        kept_theme.table_plain = true;
        if (!kept_theme.plain_held) keep_running_sums(kept_theme.plain_sums);
        kept_theme.plain_held = true;
        kept_theme.drawing = kept_theme.drawing_plain = true;
        return;
    }
    if (kind_hook == item_theme_hook) {
        if (!kept_theme.held || kept_theme.theme != item_theme) {
            fill_working_chances();
            keep_theme_chances();
            kept_theme.table_plain = false;
        }
        kept_theme.drawing = true;
        kept_theme.drawing_plain = false;
        return;
    }
    fill_working_chances();
    kept_theme.table_plain = false;
}

void keep_theme_weights(bool keep) {
    kept_theme.on = keep;
    kept_theme.held = false;
    kept_theme.plain_held = false;
    kept_theme.drawing = false;
    kept_theme.table_plain = false;
}

int16_t pick_item_kind(int level, int minimum_level) {
    if (rng_below(boost_chance) == 0) level = 1 + level * boost_span / (1 + rng_below(boost_span));
    if (kept_theme.on && kept_theme.drawing) return pick_by_kept_sums(level, minimum_level);
    // The table is sorted by level: the first entry too deep ends the walk.
    size_t end = 0;
    int32_t total = 0;
    for (; end < item_alloc_count && item_alloc_table[end].level <= level; ++end)
        if (item_alloc_table[end].level >= minimum_level) total += item_alloc_table[end].working_probability;
    if (total <= 0) return 0;
    int32_t value = draw_chance_value(total);
    for (size_t i = 0; i < end; ++i) {
        const ItemAllocEntry& entry = item_alloc_table[i];
        if (entry.level < minimum_level) continue;
        value -= entry.working_probability;
        if (value <= 0) return entry.index;
    }
    return 0;
}

void set_kind_filter(uint8_t tval, uint8_t sval) {
    filter_tval = tval;
    filter_sval = sval;
}

int kind_filter_hook(int kind_index) {
    const ItemKind* kind = kind_record(kind_index);
    if (kind == nullptr) return 0;
    if (filter_tval != 0 && filter_tval != kind->tval) return 0;
    return (filter_sval == ANY_SVAL || filter_sval == kind->sval) ? full_share : 0;
}

void set_item_theme(uint32_t theme) { item_theme = theme; }

int item_theme_hook(int kind_index) {
    const ItemKind* kind = kind_record(kind_index);
    if (kind == nullptr) return 0;
    switch (kind->tval) {
    case TV_SKELETON:
    case 2:  // the junk classes run 1..3
    case TV_JUNK: return junk_share();
    case TV_SPIKE:
    case TV_DIGGING:
    case TV_LITE:
    case TV_FLASK:
    case TV_FOOD: return theme_share(THEME_TOOLS);
    case TV_CHEST:
    case TV_FIGURINE:
    case TV_STATUE:
    case TV_CROWN:
    case TV_DRAG_ARMOR:
    case TV_AMULET:
    case TV_RING: return theme_share(THEME_TREASURE);
    case TV_SHOT:
    case TV_ARROW:
    case TV_BOLT:
    case TV_BOW:
    case TV_HAFTED:
    case TV_POLEARM:
    case TV_SWORD:
    case TV_BOOTS:
    case TV_GLOVES:
    case TV_HELM:
    case TV_SHIELD:
    case TV_CLOAK:
    case TV_SOFT_ARMOR:
    case TV_HARD_ARMOR: return theme_share(THEME_COMBAT);
    case TV_STAFF:
    case TV_WAND:
    case TV_ROD:
    case TV_SCROLL:
    case TV_POTION:
    case TV_LIFE_BOOK:
    case TV_SORCERY_BOOK:
    case TV_NATURE_BOOK:
    case TV_CHAOS_BOOK:
    case TV_DEATH_BOOK:
    case TV_TRUMP_BOOK:
    case TV_ARCANE_BOOK: return theme_share(THEME_MAGIC);
    default: return 0;
    }
}
