// The object kinds of tests/fixtures/objects, a few races for figurines, the
// allocation tables built from those kinds, a fixed generator and the
// options the object rules read; everything is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/alloc_tables.h"
#include "data/ego_item_file.h"
#include "data/info_grammar.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/record_file_support.h"
#include "terminal/memory.h"
#include "game/game_loop.h"
#include "object/flavours.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/kind_allocation.h"
#include "player/player_record.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "terminal/string_pool.h"
#include "support/generator_snapshot.h"

// The values index item_kinds.records directly, so they must follow the record numbers in the
// fixture kind file. Numbering starts at 1 and leaves 0 for an empty object; FIXTURE_KIND_COUNT
// comes out as 18 and is the size handed to the parser.
enum FixtureKind : int16_t {
    CURE_LIGHT_WOUNDS = 1,
    DAGGER,
    MAGIC_MISSILE_WAND,
    DETECT_EVIL_STAFF,
    TREASURE_ROD,
    SMALL_CHEST,
    SLOW_DIGESTION_AMULET,
    TORCH,
    RATION,
    PALE_ACHE,  // food whose sub-class has no mushroom flavour
    BROAD_AXE,  // made at levels 3 and 20
    LIGHT_SCROLL,
    BROKEN_STICK,
    FIGURINE,
    SOFT_LEATHER,
    FIRE_RESISTANCE_RING,
    ARROW,
    FIXTURE_KIND_COUNT,
};

// Races: plain (level 10), a unique, one that starts with a vowel.
enum FixtureRace : int16_t { TEN_RACE = 1, UNIQUE_RACE, ORC_RACE, FIXTURE_RACE_COUNT };

// A file that can't be opened gives an empty string here and no failure, so a wrong path first
// shows up in what the caller does with the text.
inline std::string read_fixture(const std::string& relative) {
    std::ifstream file(std::string(DREMOOR_SOURCE_DIR) + "/tests/fixtures/" + relative);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The object world of the tests, for fixtures of any base.
class ObjectWorld {
public:
    // Saves the globals first, then replaces them, then builds what is derived from the new ones.
    // tear_down must follow, and the pair is meant to run once per object, because the saved
    // options are appended to a list.
    void set_up() {
        saved_kinds = item_kinds;
        saved_egos = ego_item_kinds;
        saved_races = monster_races;
        saved_random = random_state;
        saved_player = *player;
        saved_inventory = inventory;
        // Just the pointers and counts are kept; the tables themselves stay where they are until
        // tear_down points the globals back at them.
        saved_alloc = {item_alloc_table, item_alloc_count, ego_alloc_table, ego_alloc_count};
        saved_hook = kind_hook;
        saved_seed = flavour_seed;
        for (int row : option_rows) saved_options.push_back(option_byte(row));

        // Emptied before parsing, so that the fixture records don't land in the array that was
        // just saved.
        item_kinds = {};
        const RecordParse parse = parse_record_text(item_kinds, parse_item_kind_text_file, FIXTURE_KIND_COUNT,
                                                    read_fixture("objects/k_info.txt"));
        EXPECT_EQ(parse.code, 0) << "line " << parse.line;

        races.assign(FIXTURE_RACE_COUNT, MonsterRace{});
        // The explicit length is needed because a plain literal would end at its first zero byte.
        // The 37 written bytes and the closing zero make 38. The names start at offsets 1, 11 and
        // 26, which are the second arguments to race() below.
        race_names = std::string("\0Cave Bear\0Grip the Hound\0Orc Archer\0", 38);
        races[TEN_RACE] = race(10, 1);
        races[UNIQUE_RACE] = race(5, 11);
        races[UNIQUE_RACE].flags[0] = MONSTER1_UNIQUE;
        races[ORC_RACE] = race(3, 26);
        monster_races = {};
        // The global array borrows the storage of races and race_names. Neither may be resized or
        // reassigned while the world is up, and tear_down must not release them through
        // monster_races.
        monster_races.records = races.data();
        monster_races.count = races.size();
        monster_races.names.bytes = race_names.data();
        monster_races.names.capacity = static_cast<uint32_t>(race_names.size());

        ego_item_kinds = {};
        // The old tables are still wanted, so the globals are cleared before the build puts new
        // ones there. With no ego records loaded, the build has just the fixture kinds to work
        // from.
        item_alloc_table = nullptr;
        item_alloc_count = 0;
        ego_alloc_table = nullptr;
        ego_alloc_count = 0;
        build_item_alloc_tables();
        kind_hook = nullptr;

        for (int row : option_rows) option_byte(row) = 0;
        seed_generator_afresh(1234);
        wipe_player_record();
        clear_inventory();
        // Must be set before the shuffle, so that the flavours come out alike in each test.
        flavour_seed = 77;
        shuffle_flavours();
    }

    // Releases what set_up allocated while the globals still point at it, then puts the saved
    // values back. The table sizes are computed from the current counts, so the counts may be
    // overwritten only after both releases.
    void tear_down() {
        mem_release(item_alloc_table, item_alloc_count * sizeof(ItemAllocEntry));
        mem_release(ego_alloc_table, ego_alloc_count * sizeof(ItemAllocEntry));
        item_alloc_table = saved_alloc.items;
        item_alloc_count = saved_alloc.item_count;
        ego_alloc_table = saved_alloc.egos;
        ego_alloc_count = saved_alloc.ego_count;
        kind_hook = saved_hook;
        item_kinds.release();
        info_block_release(item_kinds.names);
        info_block_release(item_kinds.texts);
        item_kinds = saved_kinds;
        ego_item_kinds = saved_egos;
        // Overwritten without a release, since the records and names belong to this object's own
        // members.
        monster_races = saved_races;
        random_state = saved_random;
        *player = saved_player;
        inventory = saved_inventory;
        flavour_seed = saved_seed;
        // Entry i belongs to option_rows[i], because set_up pushed the values in that same order.
        for (size_t i = 0; i < option_rows.size(); ++i) option_byte(option_rows[i]) = saved_options[i];
    }

private:
    static MonsterRace race(uint8_t level, uint32_t name) {
        MonsterRace r{};
        r.level = level;
        r.name = name;
        return r;
    }

    static inline const std::vector<int> option_rows = {
        opt::plain_descriptions, opt::stack_force_notes, opt::stack_force_costs,
        opt::stack_allow_items,  opt::ironman_drusk,
    };
    // set_up fills this by position, so the order of the members matters.
    struct SavedAlloc {
        ItemAllocEntry* items;
        size_t item_count;
        ItemAllocEntry* egos;
        size_t ego_count;
    };
    InfoArray<ItemKind> saved_kinds;
    InfoArray<EgoItemKind> saved_egos;
    InfoArray<MonsterRace> saved_races;
    RandomState saved_random;
    PlayerRecord saved_player{};
    std::array<Item, inventory_slot_count> saved_inventory{};
    SavedAlloc saved_alloc{};
    KindHook saved_hook = nullptr;
    uint32_t saved_seed = 0;
    std::vector<uint8_t> saved_options;
    std::vector<MonsterRace> races;
    std::string race_names;
};

// A fresh object of a fixture kind, as the object list makes it.
inline Item make_item(int kind_index, int number = 1) {
    // The count is stored in eight bits, so a number above 255 would wrap: 256 becomes 0.
    Item item{};
    init_item_from_kind(item, kind_index);
    item.number = static_cast<uint8_t>(number);
    return item;
}
// A reference into the shared table: a change made through it reaches later make_item calls of
// that kind and lasts until tear_down.
inline ItemKind& fixture_kind(int kind_index) { return item_kinds.records[kind_index]; }
// ObjectWorld restores just the rows in option_rows; a test that sets another row depends on its
// own fixture to put it back.
inline void set_option(int row, bool on) { option_byte(row) = on ? 1 : 0; }

class ObjectTest : public testing::Test {
protected:
    void SetUp() override { world.set_up(); }
    void TearDown() override { world.tear_down(); }
    ObjectWorld world;
};
