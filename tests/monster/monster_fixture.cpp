/*
 * Prepares and takes down the state that monster tests run on. MonsterTest loads record files into
 * the global race, item kind and ego tables, builds the allocation tables and starts each test
 * with a wiped monster list; its checks compare placed monsters with their race records.
 * RaceTableTest instead makes a small table of blank races, whose names live in fixed slots of one
 * buffer, and puts the random generator back afterwards.
 */
#include "monster/monster_fixture.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "data/alloc_tables.h"
#include "data/array_limits.h"
#include "data/ego_item_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/record_file_support.h"
#include "game/game_loop.h"
#include "level/grid.h"
#include "level/sight_tables.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "monster/monster_list_checks.h"
#include "monster/monster_placement.h"
#include "monster/summoning.h"
#include "support/alloc_tables_release.h"

namespace {

// A file that cannot be opened yields an empty string and no error here.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr size_t fixture_race_slots = 64;

}  // namespace

void load_fixture_races() {
    const std::string source = DREMOOR_SOURCE_DIR;
    EXPECT_EQ(parse_record_text(monster_races, parse_monster_race_text_file, fixture_race_slots,
                                read_file(source + "/tests/fixtures/monsters/r_info.txt"))
                  .code,
              0);
    for (size_t r = 1; r < monster_races.count; ++r) {
        MonsterRace& race = monster_races.records[r];
        // A unique may live once, a semi-unique as often as its population limit says, and others
        // up to 100 times. Record 0 is not a race and is skipped.
        race.max_alive = (race.flags[0] & MONSTER1_UNIQUE) ? 1
                         : (race.flags[2] & MONSTER3_SEMI_UNIQUE) ? static_cast<uint8_t>(race.population_limit)
                                                                  : 100;
    }
    // The allocation tables come in one build with the item tables.
    EXPECT_EQ(parse_record_text(item_kinds, parse_item_kind_text_file, array_limits.item_kind_count,
                                read_file(source + "/lib/edit/k_info.txt"))
                  .code,
              0);
    EXPECT_EQ(parse_record_text(ego_item_kinds, parse_ego_text_file, array_limits.ego_count,
                                read_file(source + "/lib/edit/e_info.txt"))
                  .code,
              0);
    // Comes last, when the races and the item tables are in place.
    build_monster_allocation_table();
}

void release_fixture_races() {
    // Goes first, as these tables were built from the records released after it.
    release_alloc_tables();
    ego_item_kinds.release();
    item_kinds.release();
    monster_races.release();
}

void MonsterTest::SetUp() {
    FieldTest::SetUp();
    saved_turn_ = game_turn;
    // The order has to match the indexes that TearDown reads back.
    saved_cheats_ = {cheat_hear, cheat_xtra, cheat_room, cheat_peek};
    cheat_hear = cheat_xtra = cheat_room = cheat_peek = 0;
    for (int row : {opt::silly_monsters, opt::ironman_nightmare, opt::disturb_move}) set_option(row, false);
    load_fixture_races();
    // Groups, escorts and summons look for grids in line of sight.
    build_path_tables();
    // A list of 512 slots or more is kept from one test to the next and merely wiped.
    if (monster_list == nullptr || monster_list_capacity < 512) allocate_monster_list(1024);
    wipe_monster_list();
    prepare_monster_selection(nullptr, nullptr);
    monster_level = player->depth;
    level_rating = 0;
    game_turn = 1;
    monster_placement_checks_terrain = 1;
    monster_repair_pending = monster_shimmer_pending = 0;
    summoner = summon_type = summon_hostile = 0;
    summon_kin_symbol = 0;
    forget_messages();
}

void MonsterTest::TearDown() {
    // Wiped while the race table still stands, as the monster records hold race numbers into it.
    wipe_monster_list();
    prepare_monster_selection(nullptr, nullptr);
    escort_leader_race = 0;
    wild_race_hook = nullptr;
    release_fixture_races();
    game_turn = saved_turn_;
    cheat_hear = saved_cheats_[0];
    cheat_xtra = saved_cheats_[1];
    cheat_room = saved_cheats_[2];
    cheat_peek = saved_cheats_[3];
    monster_level = level_rating = 0;
    FieldTest::TearDown();
}

int MonsterTest::race_named(const std::string& name) {
    for (size_t r = 1; r < monster_races.count; ++r)
        if (name == monster_races.name_of(monster_races.records[r])) return static_cast<int>(r);
    // The search starts at 1, so 0 is free to mean not found.
    return 0;
}

int MonsterTest::place(const std::string& name, int y, int x) {
    const int race = race_named(name);
    EXPECT_NE(race, 0) << name;
    // 0 tells the caller that nothing was placed.
    return place_single_monster(y, x, race, false, false, false) ? monster_last_placed : 0;
}

MonsterRecord& MonsterTest::monster(int index) { return monster_list[index]; }

void MonsterTest::expect_consistent_list() {
    expect_list_matches_grids();
    for (int i = 1; i < monster_top; ++i) {
        const MonsterRecord& m = monster_list[i];
        if (m.race == 0 || !in_level_bounds(m.y, m.x)) continue;
        const MonsterRace& race = monster_races.records[m.race];
        const int feature = grid_at(m.y, m.x).feature;
        EXPECT_FALSE(terrain_is_pattern(feature)) << i;
        EXPECT_FALSE(feature >= FEAT_PERM_FIRST && feature <= FEAT_PERM_BOUNDARY) << i;
        // Features 32 to 63 give 0x20 under this mask, for example 56 & 96 = 32. Only a race that
        // passes walls may stand on them.
        if ((race.flags[1] & MONSTER2_PASS_WALL) == 0) { EXPECT_FALSE((feature & 0x60) == 0x20) << i << " on " << feature; }
        const int most = race.hit_dice * race.hit_sides;
        // Three dice of 8 sides allow 3 to 24, or exactly 24 when the maximum is forced. A race
        // without dice may still have 1.
        const int least = (race.flags[0] & MONSTER1_FORCE_MAXHP) ? most : std::max<int>(race.hit_dice, 1);
        EXPECT_GE(m.max_hp, least) << i;
        EXPECT_LE(m.max_hp, std::max(most, 1)) << i;
        EXPECT_LT(m.energy, 100) << i;
        // A unique has exactly its race's speed; others may differ by up to 4 either way.
        const int jitter = (race.flags[0] & MONSTER1_UNIQUE) ? 0 : 4;
        EXPECT_LE(std::abs(m.speed - race.speed), jitter) << i;
    }
}

namespace {

constexpr size_t race_name_slot = 48;

}  // namespace

void RaceTableTest::SetUp() {
    PlayTest::SetUp();
    saved_random_ = random_state;
}

void RaceTableTest::TearDown() {
    random_state = saved_random_;
    PlayTest::TearDown();
}

void RaceTableTest::use_races(uint32_t seed, std::initializer_list<const char*> names) {
    // Seeding starts its warm-up where the generator stands: start it afresh,
    // so that the seed alone decides the draws.
    seed_generator_afresh(seed);
    // One record more than there are names, as the named races start at 1.
    blank_races(names.size() + 1);
    races[0].display_symbol = '@';
    // The buffer needs its full size before the names go in, since rename_race checks its offsets
    // against it.
    race_names.assign(races.size() * race_name_slot, '\0');
    int race = 1;
    for (const char* name : names) rename_race(race++, name);
    for (MonsterRace& r : races) r.level = 1;
}

void RaceTableTest::rename_race(int race, const char* name) {
    // Race 1 starts at offset 1, race 2 at 49 and race 3 at 97. Race 0 must not be passed, as the
    // unsigned product would wrap. Its unused share of the buffer makes up for the shift by one.
    const size_t offset = 1 + static_cast<size_t>(race - 1) * race_name_slot;
    // At most 46 characters, so the closing zero fits within the 48 bytes.
    ASSERT_LT(std::strlen(name), race_name_slot - 1) << name;
    ASSERT_LE(offset + race_name_slot, race_names.size()) << race;
    name_race(race, static_cast<uint32_t>(offset), name);
}
