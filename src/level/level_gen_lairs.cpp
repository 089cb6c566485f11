/*
 * Builds nests and pits, two kinds of monster lair that share one room plan. A theme is chosen by
 * depth, its preparation hook fixes any random choice, and its accept filter is then installed for
 * monster selection. Races are sampled under that filter, and the level's own filter is restored
 * before the result is even looked at. A nest scatters its sample at random, while a pit sorts it
 * by level and arranges it in bands. The choices pass from hook to filter through three globals,
 * so the hook has to run before sampling.
 */
#include "level/level_gen_lairs.h"

#include <array>
#include <cstring>

#include "data/monster_race_file.h"
#include "level/level_gen.h"
#include "level/level_gen_helpers.h"
#include "level/level_gen_rooms.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

// An accept filter receives nothing but a race number, so these carry what its theme has chosen.
// Each holds until the next preparation that writes it.
int32_t lair_picked_race = 0;
char lair_picked_symbol = 0;
uint32_t lair_breath_mask = 0;

// The last two columns are the minimum depth and the chance that choose_lair_theme scales. The row
// with a null name stops its loops and must stay last.
const LairTheme nest_themes[] = {
    {"clone", lair_accepts_clone_race, lair_prepare_clone, 7, 2},
    {"jelly", lair_accepts_jelly, nullptr, 7, 6},
    {"symbol clone", lair_accepts_chosen_symbol, lair_prepare_symbol, 40, 2},
    {"mimic", lair_accepts_mimic, nullptr, 45, 6},
    {"qelvarian", lair_accepts_qelvarian, nullptr, 80, 2},
    {"kennel", lair_accepts_kennel, nullptr, 50, 2},
    {"animal", lair_accepts_animal, nullptr, 50, 4},
    {"chapel", lair_accepts_chapel, nullptr, 90, 8},
    {"undead", lair_accepts_undead, nullptr, 90, 4},
    {nullptr, nullptr, nullptr, 0, 0},
};

// Here "clone" means races sharing one symbol, while the nest theme of that name repeats a single
// race.
const LairTheme pit_themes[] = {
    {"orc", pit_accepts_orc, nullptr, 7, 1},
    {"troll", pit_accepts_troll, nullptr, 35, 4},
    {"giant", pit_accepts_giant, nullptr, 70, 4},
    {"qelvarian", lair_accepts_qelvarian, nullptr, 90, 8},
    {"clone", lair_accepts_chosen_symbol, lair_prepare_symbol, 85, 3},
    {"chapel", lair_accepts_chapel, nullptr, 85, 4},
    {"dragon", pit_accepts_dragon_of_breath, pit_choose_breath, 80, 4},
    {"demon", lair_accepts_demon, nullptr, 90, 4},
    {nullptr, nullptr, nullptr, 0, 0},
};

namespace {

const MonsterRace& race_of(int race) { return monster_races.records[race]; }

bool symbol_in(int race, const char* symbols) {
    const char symbol = static_cast<char>(race_of(race).default_symbol);
    // strchr also finds the terminating zero, so a race without a symbol would match every list
    // but for the first test.
    return symbol != 0 && std::strchr(symbols, symbol) != nullptr;
}

bool base_with(int race, int word, uint32_t mask) {
    // One common bit is enough when the mask holds several.
    return lair_base_race_filter(race) && (race_of(race).flags[word] & mask) != 0;
}

bool not_undead(int race) { return (race_of(race).flags[2] & MONSTER3_UNDEAD) == 0; }

// Every later draw of the level comes from the level's own filter again.
void restore_level_filter() { prepare_monster_selection(monster_filter_for_level(), nullptr); }

// A race for the preparation hooks, drawn under the base checks alone.
int pick_prepared_race() {
    // The draw is made ten levels deeper than the player, as in lair_sample_races. The filter is
    // removed afterwards, so the caller must install the one it wants.
    prepare_monster_selection(lair_base_race_filter, nullptr);
    const int race = pick_monster_race(player->depth + 10);
    prepare_monster_selection(nullptr, nullptr);
    return race;
}

// The room both lairs share, with the theme's hook installed; the centre
// comes back through cx and cy. Null when no room or no theme is found.
const LairTheme* lay_lair(int block_row, int block_column, const LairTheme* table, int& cx, int& cy) {
    const LairTheme* theme = choose_lair_theme(table);
    if (!room_reserve_blocks(25, 11, true, block_row, block_column, cx, cy)) return nullptr;
    if (theme == nullptr) return nullptr;
    // The hook goes before the accept filter is installed, because pick_prepared_race replaces the
    // filter and then clears it.
    if (theme->prepare != nullptr) theme->prepare();
    lay_walled_room(cy - 4, cx - 11, cy + 4, cx + 11, false);
    // The outline encloses 5 rows by 19 columns, exactly the area the nest and the pit fill. The
    // door comes after it, or the outline would wall it up again.
    draw_rect_outline(cy - 3, cx - 10, cy + 3, cx + 10, FEAT_INNER_GRANITE);
    place_wall_door(cy - 3, cx - 10, cy + 3, cx + 10, true);
    prepare_monster_selection(theme->accept, nullptr);
    return theme;
}

void rate_lair() {
    level_rating = static_cast<int16_t>(level_rating + 10);
    const int depth = player->depth;
    // The flag is certain down to depth 15, where the roll is at most 275. At depth 40 the roll
    // runs to 1650, leaving about 18 chances in 100; deeper lairs never set it.
    if (depth <= 40 && 1 + rng_below(depth * depth + 50) <= 299) special_artifact_flag = 1;
}

void place_lair_monster(int y, int x, int race) { place_monster_of_race(y, x, race, false, false, false, false); }

}  // namespace

bool lair_base_race_filter(int race) {
    if (!race_lives_in_dungeon(race)) return false;
    const MonsterRace& r = race_of(race);
    return (r.flags[0] & MONSTER1_UNIQUE) == 0 && (r.flags[6] & MONSTER7_AQUATIC) == 0;
}

// The base filter is not repeated, since the picked race was already drawn under it.
bool lair_accepts_clone_race(int race) { return race == lair_picked_race; }
bool lair_accepts_jelly(int race) {
    return lair_base_race_filter(race) && (race_of(race).flags[2] & MONSTER3_EVIL) == 0 && symbol_in(race, "ijm,");
}
bool lair_accepts_chosen_symbol(int race) {
    // The cast makes both sides unsigned, so symbols above 127 still match where char is signed.
    return lair_base_race_filter(race) && race_of(race).default_symbol == static_cast<uint8_t>(lair_picked_symbol);
}
bool lair_accepts_mimic(int race) { return base_with(race, 0, MONSTER1_CHAR_MIMIC); }
bool lair_accepts_qelvarian(int race) { return base_with(race, 3, MONSTER4_ELDRITCH_HORROR); }
bool lair_accepts_kennel(int race) { return lair_base_race_filter(race) && symbol_in(race, "CZ"); }
bool lair_accepts_animal(int race) { return base_with(race, 2, MONSTER3_ANIMAL); }
bool lair_accepts_chapel(int race) {
    return lair_base_race_filter(race) &&
           (race_of(race).default_symbol == 'A' || std::strstr(monster_races.name_of(race_of(race)), "riest") != nullptr);
}
bool lair_accepts_undead(int race) { return base_with(race, 2, MONSTER3_UNDEAD); }
bool pit_accepts_orc(int race) { return base_with(race, 2, MONSTER3_ORC) && not_undead(race); }
bool pit_accepts_troll(int race) { return base_with(race, 2, MONSTER3_TROLL) && not_undead(race); }
bool pit_accepts_giant(int race) { return base_with(race, 2, MONSTER3_GIANT) && not_undead(race); }
bool pit_accepts_dragon_of_breath(int race) {
    // The whole flag word must equal the mask, so a dragon with any further flag in that word is
    // refused. With the combined mask only dragons having all five breaths, and nothing else
    // there, pass.
    return base_with(race, 2, MONSTER3_DRAGON) && not_undead(race) && race_of(race).flags[3] == lair_breath_mask;
}
bool lair_accepts_demon(int race) { return base_with(race, 2, MONSTER3_DEMON); }

void lair_prepare_clone() { lair_picked_race = pick_prepared_race(); }
void lair_prepare_symbol() {
    lair_picked_symbol = static_cast<char>(race_of(pick_prepared_race()).default_symbol);
}
void pit_choose_breath() {
    static constexpr std::array<uint32_t, 6> masks = {
        MONSTER4_BR_ACID, MONSTER4_BR_ELEC, MONSTER4_BR_FIRE, MONSTER4_BR_COLD, MONSTER4_BR_POIS,
        MONSTER4_BR_ACID | MONSTER4_BR_ELEC | MONSTER4_BR_FIRE | MONSTER4_BR_COLD | MONSTER4_BR_POIS};
    lair_breath_mask = masks[rng_below(6)];
}

const LairTheme* choose_lair_theme(const LairTheme* table) {
    const int depth = player->depth;
    auto weight = [depth](const LairTheme& theme) {
        // The 5 keeps the divisor positive and limits the lead of a theme just reached. For nests
        // at depth 10, clone weighs 2 * 128 / 8 = 32 and jelly 6 * 128 / 8 = 96, so rolls 0..31
        // give clone and 32..127 jelly.
        return theme.level <= depth ? theme.chance * 128 / (depth - theme.level + 5) : 0;
    };
    int total = 0;
    for (const LairTheme* theme = table; theme->name != nullptr; ++theme) total += weight(*theme);
    if (total <= 0) return nullptr;
    const int r = rng_below(total);
    int sum = 0;
    for (const LairTheme* theme = table; theme->name != nullptr; ++theme) {
        sum += weight(*theme);
        if (weight(*theme) > 0 && sum > r) return theme;
    }
    return nullptr;
}

bool lair_sample_races(std::span<int> races) {
    const int level = player->depth + 10;
    // Positive once a good race is taken, negative once an evil one is. The opposite side is
    // refused from then on, so the sign never flips; races of neither side always fit.
    int balance = 0;
    for (int& chosen : races) {
        chosen = 0;
        // Each slot gets up to 100 picks, and repeats are allowed, as a clone nest needs. On
        // failure the slots filled so far keep their races.
        for (int pick = 0; pick < 100 && chosen == 0; ++pick) {
            const int race = pick_monster_race(level);
            if (race == 0) return false;
            const uint32_t flags = race_of(race).flags[2];
            if ((balance < 0 && (flags & MONSTER3_GOOD) != 0) || (balance > 0 && (flags & MONSTER3_EVIL) != 0))
                continue;
            chosen = race;
            if ((flags & MONSTER3_GOOD) != 0)
                ++balance;
            else if ((flags & MONSTER3_EVIL) != 0)
                --balance;
        }
        if (chosen == 0) return false;
    }
    return true;
}

int pit_band_at(int dy, int dx) {
    const int across = dx < 0 ? -dx : dx;
    // The order of the tests matters: the rim is settled first, then the centre row, then the
    // rest. From the edge to the middle, the centre row reads 0 1 1 2 2 3 3 4 6 7, while the rows
    // next to it end in 5 5.
    if (dy == -2 || dy == 2 || across == 9) return 0;
    if (dy == 0 && across <= 1) return across == 0 ? 7 : 6;
    if (across <= 1) return 5;
    if (across >= 7) return 1;
    if (across >= 5) return 2;
    if (across >= 3) return 3;
    return 4;
}

void room_monster_nest(int block_row, int block_column) {
    int cx = 0;
    int cy = 0;
    const LairTheme* theme = lay_lair(block_row, block_column, nest_themes, cx, cy);
    if (theme == nullptr) return;
    std::array<int, 64> races{};
    const bool sampled = lair_sample_races(races);
    // This comes before the failure test so that no exit leaves the theme's filter installed. A
    // failed sample leaves the room standing but empty.
    restore_level_filter();
    if (!sampled) return;
    if (cheat_room) show_message_formatted("Monster nest (%s)", theme->name);
    rate_lair();
    // Each of the 95 grids draws from the 64 samples on its own, so a race sampled twice is twice
    // as likely.
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 9; x <= cx + 9; ++x) place_lair_monster(y, x, races[rng_below(64)]);
}

void room_monster_pit(int block_row, int block_column) {
    int cx = 0;
    int cy = 0;
    const LairTheme* theme = lay_lair(block_row, block_column, pit_themes, cx, cy);
    if (theme == nullptr) return;
    std::array<int, 16> races{};
    const bool sampled = lair_sample_races(races);
    restore_level_filter();
    if (!sampled) return;
    // Fifteen passes of neighbour swaps are enough to put 16 races in ascending order of level.
    for (int pass = 0; pass < 15; ++pass)
        for (int i = 0; i < 15; ++i)
            if (race_of(races[i]).level > race_of(races[i + 1]).level) std::swap(races[i], races[i + 1]);
    if (cheat_room) show_message_formatted("Monster pit (%s)", theme->name);
    std::array<int, 8> kept{};
    for (int i = 0; i < 8; ++i) {
        // Every second race is kept, indices 0, 2, up to 14, so the strongest sample, at 15, is
        // left out.
        kept[i] = races[2 * i];
        if (cheat_hear) show_message_formatted("%s", monster_races.name_of(race_of(kept[i])));
    }
    rate_lair();
    // The band number indexes the sorted races directly, so the weakest stand round the rim and
    // the strongest kept one at the centre.
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 9; x <= cx + 9; ++x) place_lair_monster(y, x, kept[pit_band_at(y - cy, x - cx)]);
}
