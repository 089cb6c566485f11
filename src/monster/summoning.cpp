/*
 * Places new monsters next to a point: a random race of a requested kind, a given race, or a copy
 * of a living parent. For a random race, the request is stored in globals, because the race
 * selection takes a filter that sees nothing but a race index; the filter then checks each
 * candidate against those globals and a table of kinds. The other two paths name the race
 * themselves and bypass the filter. Whether a monster may breed is decided separately from the
 * breeding, which does not repeat the crowd, population or chance tests.
 */
#include "monster/summoning.h"

#include <array>
#include <cstring>

#include "data/monster_race_file.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "monster/monster_list.h"
#include "monster/monster_placement.h"
#include "monster/race_selection.h"
#include "player/player_record.h"
#include "terminal/rng.h"

// These four values are the hidden arguments of summon_type_filter. summon_monster_near sets the
// first three and leaves them set afterwards, so any other use of the filter must set them itself.
int32_t summon_type = 0;
int32_t summoner = 0;
int32_t summon_hostile = 0;
// Read for SUMMON_KIN alone. summon_monster_near does not set it, so it must hold the wanted
// symbol before a kin summon starts.
char summon_kin_symbol = 0;

namespace {

constexpr int summon_grid_tries = 20;
constexpr int summon_race_tries = 10;
constexpr int breed_grid_tries = 18;
constexpr int max_breeders = 99;
constexpr int max_crowd = 3;

// What a summon type accepts besides the no-uniques rule.
struct SummonKind {
    const char* symbols;   // any of these default symbols; null for any
    int flag_word;         // -1 none
    uint32_t flag;         // all of these bits in that word
    const char* name_part; // in the race name; null none
    bool uniques;          // uniques allowed
    // Runs last, once the unique, symbol, flag and name tests have passed.
    bool (*extra)(const MonsterRace& race);  // a further test, or null
};

bool never(const MonsterRace&) { return false; }
bool only_unique(const MonsterRace& race) { return (race.flags[0] & MONSTER1_UNIQUE) != 0; }
bool fires_rockets(const MonsterRace& race) { return (race.flags[3] & flag_mask(monster_flags4_keywords, "ROCKET")) != 0; }
bool kin_symbol(const MonsterRace& race) { return race.default_symbol == static_cast<uint8_t>(summon_kin_symbol); }
// A plain beast a ranger may call: no dragon, demon, undead or evil, no spells.
bool ranger_animal(const MonsterRace& race) {
    if (race.flags[2] & (MONSTER3_DRAGON | MONSTER3_DEMON | MONSTER3_UNDEAD | MONSTER3_EVIL)) return false;
    // Any bit at all in these three words rules the race out, not just particular spells.
    return race.flags[3] == 0 && race.flags[4] == 0 && race.flags[5] == 0;
}

// Fills the table first, so a summon type without its own row accepts no race instead of every
// race.
constexpr SummonKind none_kind{nullptr, -1, 0, nullptr, false, never};

// Rows are assigned by type constant, so their order here does not matter. A type that differs
// only in admitting uniques needs a second row, as with the two "LVW" and the two "D" kinds.
const std::array<SummonKind, SUMMON_TYPE_COUNT> summon_kinds = [] {
    std::array<SummonKind, SUMMON_TYPE_COUNT> kinds{};
    kinds.fill(none_kind);
    kinds[SUMMON_ANY] = {nullptr, -1, 0, nullptr, true, nullptr};
    kinds[SUMMON_ANT] = {"a", -1, 0, nullptr, false, nullptr};
    kinds[SUMMON_SPIDER] = {"S", -1, 0, nullptr, false, nullptr};
    kinds[SUMMON_HOUND] = {"CZ", -1, 0, nullptr, false, nullptr};
    kinds[SUMMON_HYDRA] = {"M", -1, 0, nullptr, false, nullptr};
    kinds[SUMMON_ANGEL] = {"A", -1, 0, nullptr, false, nullptr};
    kinds[SUMMON_DEMON] = {nullptr, 2, MONSTER3_DEMON, nullptr, false, nullptr};
    kinds[SUMMON_UNDEAD] = {nullptr, 2, MONSTER3_UNDEAD, nullptr, false, nullptr};
    kinds[SUMMON_DRAGON] = {nullptr, 2, MONSTER3_DRAGON, nullptr, false, nullptr};
    kinds[SUMMON_HI_UNDEAD] = {"LVW", -1, 0, nullptr, true, nullptr};
    kinds[SUMMON_HI_DRAGON] = {"D", -1, 0, nullptr, true, nullptr};
    kinds[SUMMON_AMBERITE] = {nullptr, 2, MONSTER3_AMBERITE, nullptr, true, nullptr};
    kinds[SUMMON_UNIQUE] = {nullptr, -1, 0, nullptr, true, only_unique};
    kinds[SUMMON_BIZARRE_M] = {"m", -1, 0, nullptr, false, nullptr};
    kinds[SUMMON_BIZARRE_B] = {"b", -1, 0, nullptr, false, nullptr};
    kinds[SUMMON_BIZARRE_Q] = {"Q", -1, 0, nullptr, false, nullptr};
    kinds[SUMMON_BIZARRE_V] = {"v", -1, 0, nullptr, false, nullptr};
    kinds[SUMMON_TREASURE] = {"$", -1, 0, nullptr, false, nullptr};
    kinds[SUMMON_MIMIC] = {"!?=$|", -1, 0, nullptr, false, nullptr};
    kinds[SUMMON_CYBER] = {"U", -1, 0, nullptr, false, fires_rockets};
    kinds[SUMMON_KIN] = {nullptr, -1, 0, nullptr, false, kin_symbol};
    kinds[SUMMON_DAWN] = {nullptr, -1, 0, "the Dawn", false, nullptr};
    kinds[SUMMON_ANIMAL] = {nullptr, 2, MONSTER3_ANIMAL, nullptr, false, nullptr};
    kinds[SUMMON_ANIMAL_RANGER] = {"abcflqrwBCIJKMRS", 2, MONSTER3_ANIMAL, nullptr, false, ranger_animal};
    kinds[SUMMON_HI_UNDEAD_NO_UNIQUES] = {"LVW", -1, 0, nullptr, false, nullptr};
    kinds[SUMMON_HI_DRAGON_NO_UNIQUES] = {"D", -1, 0, nullptr, false, nullptr};
    kinds[SUMMON_NO_UNIQUES] = {nullptr, -1, 0, nullptr, false, nullptr};
    kinds[SUMMON_PHANTOM] = {nullptr, -1, 0, "Phantom", false, nullptr};
    // The name match is case-sensitive, so leaving off the first letter lets both "Elemental" and
    // "elemental" match; the next row does the same.
    kinds[SUMMON_ELEMENTAL] = {nullptr, -1, 0, "lemental", false, nullptr};
    kinds[SUMMON_BLUE_HORROR] = {nullptr, -1, 0, "lue horror", false, nullptr};
    return kinds;
}();

// All the tests must pass. For SUMMON_ANIMAL_RANGER a race must be non-unique, have one of the
// listed symbols, carry the animal flag and then satisfy ranger_animal.
bool kind_accepts(const SummonKind& kind, const MonsterRace& race) {
    if (!kind.uniques && (race.flags[0] & MONSTER1_UNIQUE)) return false;
    // Symbol 0 is refused first because strchr would find it at the string's terminator and report
    // a match.
    if (kind.symbols != nullptr &&
        (race.default_symbol == 0 || std::strchr(kind.symbols, race.default_symbol) == nullptr))
        return false;
    if (kind.flag_word >= 0 && (race.flags[static_cast<size_t>(kind.flag_word)] & kind.flag) != kind.flag) return false;
    if (kind.name_part != nullptr && std::strstr(monster_races.name_of(race), kind.name_part) == nullptr) return false;
    return kind.extra == nullptr || kind.extra(race);
}

bool is_ally(const MonsterRecord& monster) { return (monster.status & (STATUS_PET | STATUS_FRIENDLY)) != 0; }

}  // namespace

// Judges one race against the current request. A summoner above 0 is a monster index, below 0
// stands for the player, and 0 skips the alignment checks. Races that are neither good nor evil
// pass those checks in every case.
bool summon_type_filter(int race_index) {
    const MonsterRace* race = monster_race_or_null(race_index);
    if (race == nullptr || !race_lives_in_dungeon(race_index)) return false;
    const bool evil = (race->flags[2] & MONSTER3_EVIL) != 0;
    const bool good = (race->flags[2] & MONSTER3_GOOD) != 0;
    if (summoner > 0) {
        if (!monster_is_live(summoner)) return false;
        const MonsterRecord& caller = monster_list[summoner];
        const MonsterRace* caller_race = monster_race_or_null(caller.race);
        if (caller_race == nullptr) return false;
        if (evil && (caller_race->flags[2] & MONSTER3_GOOD)) return false;
        if (good && (caller_race->flags[2] & MONSTER3_EVIL)) return false;
        // This does not depend on the race: a pet or friendly caller must be summoning allies and
        // any other caller hostiles, or every candidate is refused and the summon fails.
        if ((is_ally(caller) ? 0 : 1) != summon_hostile) return false;
    } else if (summoner < 0) {
        // A player alignment of exactly 0 bars neither good nor evil races.
        if (good && player->alignment < 0) return false;
        if (evil && player->alignment > 0) return false;
    }
    if (summon_type < 0 || summon_type >= SUMMON_TYPE_COUNT) return false;
    return kind_accepts(summon_kinds[static_cast<size_t>(summon_type)], *race);
}

// Finds the grid first, since the choice of race depends on its terrain, then picks a race and
// places it. Returns false if no grid suits, no race passes or the placement fails.
bool summon_monster_near(int summoner_index, int y, int x, int level, int type, bool group_allowed, bool friendly,
                         bool pet) {
    int gy = 0, gx = 0;
    bool found = false;
    for (int i = 0; i < summon_grid_tries && !found; ++i) {
        // Tries 0 to 14 search at distance 1 and the last five, 15 to 19, at distance 2. The loop
        // stops as soon as a grid is accepted, so gy and gx still hold it afterwards.
        random_grid_near(gy, gx, y, x, i / 15 + 1);
        if (!grid_free_for_monster(gy, gx)) continue;
        const int feature = grid_at(gy, gx).feature;
        if (terrain_is_pattern(feature)) continue;
        found = fields_let_monster_enter(gy, gx);
    }
    if (!found) return false;

    // The globals must be set before the selection is prepared, as the filter reads them.
    summoner = summoner_index;
    summon_type = type;
    summon_hostile = (!friendly && !pet) ? 1 : 0;
    prepare_monster_selection(summon_type_filter, monster_filter_for_grid(gy, gx));
    // The level is the average of depth and the given level, plus 5: depth 20 with level 31 gives
    // 51 / 2 + 5 = 30. A result of 0 means no race was found.
    const int race = pick_monster_race((player->depth + level) / 2 + 5);
    if (race == 0) return false;
    return place_monster_of_race(gy, gx, race, false, group_allowed, friendly, pet);
}

// Unlike the summon by kind, a failed placement here moves on to another grid until the ten tries
// run out. The monster can be made a pet but not merely friendly.
bool summon_race_near(int y, int x, int race, bool asleep, bool group_allowed, bool pet) {
    if (monster_race_or_null(race) == nullptr) return false;
    for (int i = 0; i < summon_race_tries; ++i) {
        int gy = 0, gx = 0;
        random_grid_near(gy, gx, y, x, 1);
        if (!grid_free_for_monster(gy, gx)) continue;
        if (place_monster_of_race(gy, gx, race, asleep, group_allowed, false, pet)) return true;
    }
    return false;
}

// Only the first free grid is used: if placement fails there, the breeding fails without another
// try. The child is placed awake and without a group.
bool breed_monster(int index, bool clone, bool friendly, bool pet) {
    if (!monster_is_live(index)) return false;
    const MonsterRecord& parent = monster_list[index];
    for (int i = 0; i < breed_grid_tries; ++i) {
        int gy = 0, gx = 0;
        random_grid_near(gy, gx, parent.y, parent.x, 1);
        if (!grid_free_for_monster(gy, gx)) continue;
        const bool placed = place_monster_of_race(gy, gx, parent.race, false, false, friendly, pet);
        // monster_last_placed is used only after a successful placement, when it refers to the new
        // child, so the clone mark goes on the child and not the parent.
        if (placed && clone) monster_list[monster_last_placed].status |= STATUS_CLONE;
        return placed;
    }
    return false;
}

bool monster_may_breed(int index) {
    if (!monster_is_live(index)) return false;
    const MonsterRecord& monster = monster_list[index];
    const MonsterRace* race = monster_race_or_null(monster.race);
    if (race == nullptr || (race->flags[1] & MONSTER2_MULTIPLY) == 0) return false;
    // The test is strict, so a count of 99 still allows breeding and 100 stops it.
    if (breeder_count > max_breeders) return false;
    int crowd = 0;
    // The 3 by 3 block includes the monster's own grid, so it counts itself and a limit of 3
    // allows at most two neighbours.
    for (int y = monster.y - 1; y <= monster.y + 1; ++y)
        for (int x = monster.x - 1; x <= monster.x + 1; ++x)
            if (in_level_bounds(y, x) && grid_at(y, x).monster != 0) ++crowd;
    if (crowd > max_crowd) return false;
    // Crowding lowers the odds: alone the crowd is 1 and the chance 1 in 10, with two neighbours
    // it is 3 and the chance 1 in 30.
    return rng_below(10 * crowd) == 0;
}
