// Two small games set by hand on the records fixture, one living on a small
// dungeon level and one dead, written with the clock and the chain seed
// pinned: the writer must give the stored files byte for byte, and reading
// them and writing again gives the same bytes. A change of the format that
// writer and reader make alike shows here; tools/regen-golden rewrites them.
#include "records/savefile_layout.h"

#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/array_limits.h"
#include "data/artifact_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "data/record_file_support.h"
#include "data/terrain_file.h"
#include "data/wilderness_kind_file.h"
#include "game/game_arrays.h"
#include "game/game_loop.h"
#include "game/map_panel.h"
#include "game/potion_mixing.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "object/inventory.h"
#include "object/item.h"
#include "player/birth.h"
#include "player/player_record.h"
#include "records/player_name.h"
#include "records/savefile_level.h"
#include "records/save_state.h"
#include "records/savefile_records.h"
#include "records/savefile_stream.h"
#include "support/golden_file.h"
#include "support/option_snapshot.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"
#include "world/stores.h"
#include "world/towns.h"
#include "world/wild_blocks.h"
#include "support/generator_snapshot.h"

namespace {

// SetUp copies out this 9 by 9 corner of the wilderness map, set_game fills it and TearDown writes
// it back, so all three have to use the same side.
constexpr int MAP_SIDE = 9;

// A fixture file that cannot be opened gives an empty string here, not an error.
std::string fixture(const char* name) {
    std::ifstream in(std::string(DREMOOR_SOURCE_DIR "/tests/fixtures/records/") + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds copies of the globals that the two games overwrite, so that other tests in the same
// program find them as they were.
class SavefileGolden : public testing::Test {
protected:
    // The copies are taken before the first assertion: GoogleTest still calls TearDown when SetUp
    // fails, and by then every copy must hold a real value.
    void SetUp() override {
        options = OptionSnapshot::take();
        limits = array_limits;
        std::copy(std::begin(option_mask), std::end(option_mask), masks);
        std::copy(std::begin(window_flag_masks), std::end(window_flag_masks), window_masks);
        std::copy(std::begin(window_flags), std::end(window_flags), windows);
        // A tuple is restored by the std::tie list in TearDown that names the same variables, so
        // both lists must keep the same order.
        numbers = {delay_factor, hitpoint_warning, panel_scroll_x, panel_scroll_y, autosave_l, autosave_t,
                   autosave_frequency};
        quests = quest_records;
        random = random_state;
        clock = save_clock;
        seed = chain_seed_source;
        // The grid accessor is copied before the next statement points it at the dungeon, so that
        // TearDown gives back the earlier one.
        world = {wild_size, town_count, grid_at};
        saved_turn = game_turn;
        // The level written is the dungeon's, whatever an earlier game left.
        grid_at = grid_in_dungeon;
        // The map's kinds 1..3 are built by a generator the game knows.
        saved_kinds = wild_gen_records;
        for (WildGenRecord& kind : kinds) kind.generator = WILD_GEN_PLASMA;
        // The global now points into an array that dies with this fixture, so TearDown has to put
        // the old pointer back.
        wild_gen_records = kinds.data();
        name = player_name;
        level_globals = {base_level, panel_row_min, panel_col_min, surface_min_y, surface_max_y, surface_min_x,
                         surface_max_x, level_feeling, level_start_turn};
        seeds = {wild_block_cache.y_offset, wild_block_cache.x_offset, wild_block_spare, wild_seed, flavour_seed,
                 potion_mix_seed};
        for (int cheat = 0; cheat < cheat_option_count; ++cheat) cheats[cheat] = *cheat_options[cheat].flag;
        // The dungeon grid is allocated only if it is not there yet, and TearDown leaves it in
        // place, so a second allocation is not needed.
        if (dungeon_rows[0] == nullptr) allocate_dungeon_grid();
        if (wild_map_capacity < MAP_SIDE) allocate_wild_blocks(16);
        // The map rows must exist by now, hence the allocation just above. Cells are kept row by
        // row: row 2, column 3 is cell 2 * 9 + 3 = 21, and TearDown counts through them in the
        // same order.
        for (int y = 0; y < MAP_SIDE; ++y)
            for (int x = 0; x < MAP_SIDE; ++x) cells.push_back(wild_map_rows[y][x]);

        ASSERT_EQ(parse_record_text(terrain_kinds, parse_terrain_text_file, 100,
                                    "V:2.8.1\nN:1:floor\nG:.:w\nN:56:granite wall\nG:#:W\n")
                      .code,
                  0);
        ASSERT_EQ(parse_record_text(item_kinds, parse_item_kind_text_file, 8, fixture("k_info.txt")).code, 0);
        ASSERT_EQ(parse_record_text(monster_races, parse_monster_race_text_file, 5, fixture("r_info.txt")).code, 0);
        artifacts.allocate(3);
        // Both pinned values stand near the start of the file, the chain seed at offset 3 and the
        // time at offset 12, so a running clock would make each run differ from the stored bytes.
        save_clock = [] { return uint32_t{1766800000}; };
        chain_seed_source = [] { return uint8_t{0x5D}; };
    }
    // wipe comes first because it walks the monster races, which are released below, and clears
    // cells through the grid accessor that the test used, which is put back further down.
    void TearDown() override {
        wipe();
        options.restore();
        array_limits = limits;
        std::copy(std::begin(masks), std::end(masks), option_mask);
        std::copy(std::begin(window_masks), std::end(window_masks), window_flag_masks);
        std::copy(std::begin(windows), std::end(windows), window_flags);
        std::tie(delay_factor, hitpoint_warning, panel_scroll_x, panel_scroll_y, autosave_l, autosave_t,
                 autosave_frequency) = numbers;
        quest_records = quests;
        random_state = random;
        save_clock = clock;
        chain_seed_source = seed;
        std::tie(wild_size, town_count, grid_at) = world;
        game_turn = saved_turn;
        wild_gen_records = saved_kinds;
        // Walks the cells in the order in which SetUp pushed them; i runs on across the rows.
        for (int y = 0, i = 0; y < MAP_SIDE; ++y)
            for (int x = 0; x < MAP_SIDE; ++x) wild_map_rows[y][x] = cells[size_t(i++)];
        std::snprintf(player_name, sizeof player_name, "%s", name.c_str());
        std::tie(base_level, panel_row_min, panel_col_min, surface_min_y, surface_max_y, surface_min_x,
                 surface_max_x, level_feeling, level_start_turn) = level_globals;
        std::tie(wild_block_cache.y_offset, wild_block_cache.x_offset, wild_block_spare, wild_seed, flavour_seed,
                 potion_mix_seed) = seeds;
        for (int cheat = 0; cheat < cheat_option_count; ++cheat) *cheat_options[cheat].flag = cheats[cheat];
        // The lists were cut down to a few entries by set_game, so they are allocated again at the
        // sizes in the copied limits.
        allocate_item_list(limits.object_list_size);
        allocate_monster_list(limits.monster_list_size);
        allocate_field_list(0);
        allocate_towns(limits.town_count);
        artifacts.release();
        monster_races.release();
        item_kinds.release();
        terrain_kinds.release();
    }

    // Everything a load starts without.
    static void wipe() {
        wipe_item_list();
        wipe_monster_list();
        field_wipe_all();
        // The room of set_level is 20 by 30, so this corner covers it with space to spare.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) grid_at(y, x) = GridCell{};
        // set_level raises this count by hand, so it has to start from zero for each game.
        for (size_t r = 0; r < monster_races.count; ++r) monster_races.records[r].now_alive = 0;
        wipe_player_record();
        clear_inventory();
        clear_message_log();
        clear_potion_mix_known();
        previous_character = PreviousCharacterRecord{};
        empty_stock_cache();
        allocate_towns(3);
        level_ready = 0;
        // Both counters are written into the file. The writer stores the save count one higher, so
        // the first write after a wipe stores 1.
        savefile_lives = savefile_save_count = 0;
    }

    // The game: the same settings for both, a level only for the living.
    static void set_game(bool dead) {
        wipe();
        array_limits = ArrayLimits{};
        array_limits.town_count = 3;
        array_limits.wilderness_size = MAP_SIDE;
        array_limits.wild_kind_count = 4;
        // Small lists are enough, as set_level takes three object slots and one monster slot.
        allocate_item_list(8);
        allocate_monster_list(4);
        allocate_field_list(2);
        // Options take their defaults, so changing a default changes the bytes written and the
        // stored files with them.
        for (int row = 0; row < option_row_count; ++row) option_byte(row) = option_default(row) ? 1 : 0;
        // 0xA5 has bits 0, 2, 5 and 7 set, so a load takes only those options of every eight from
        // the file. wipe leaves the options alone, so the others still hold their values from here
        // at the second write.
        std::fill(std::begin(option_mask), std::end(option_mask), 0xA5A5A5A5u);
        std::fill(std::begin(window_flag_masks), std::end(window_flag_masks), 0x00FFu);
        // The flags 0x0011 lie inside the mask 0x00FF set above.
        std::fill(std::begin(window_flags), std::end(window_flags), 0x0011u);
        delay_factor = 3, hitpoint_warning = 2, panel_scroll_x = 1, panel_scroll_y = 0;
        for (int cheat = 0; cheat < cheat_option_count; ++cheat) *cheat_options[cheat].flag = 0;
        base_level = 3, panel_row_min = panel_col_min = 0, level_feeling = 1, level_start_turn = 12000;
        surface_min_y = surface_max_y = surface_min_x = surface_max_x = 0;
        wild_block_cache.y_offset = wild_block_cache.x_offset = 0, wild_block_spare = 0;
        wild_seed = 0x00C0FFEE, flavour_seed = 77, potion_mix_seed = 88;
        autosave_l = 1, autosave_t = 0, autosave_frequency = 100;
        // The generator's index and words are part of the file, so its state must not depend on
        // what earlier tests drew.
        seed_generator_afresh(20261227);
        // The colour comes from the text's length and stays within 1 to 14: the first text has 20
        // characters and gets 1 + 20 % 14 = 7, the other two get 4 and 6.
        for (const char* text : {"Welcome to the moor.", "You feel watched.", "The door is locked."})
            append_message(text, 1 + int(std::strlen(text) % 14));

        quest_records.assign(3, QuestRecord{});
        quest_records[1].level = 5;
        wild_size = MAP_SIDE;
        // The kinds run along the diagonals through 0 to 3, which fits the wilderness kind count
        // of 4 set above.
        for (int y = 0; y < MAP_SIDE; ++y)
            for (int x = 0; x < MAP_SIDE; ++x) wild_map_rows[y][x] = WildernessCell{uint16_t((x + y) % 4), 0, 0, 0, 0};
        // Row 2, column 3 has to agree with the town's own y = 2 and x = 3 below.
        wild_map_rows[2][3].town = 1;
        town_count = 2;
        TownRecord& town = towns[1];
        std::strcpy(town.name, "Moorgate");
        town.seed = 0x1234ABCD, town.type = TOWN_TYPE_VANILLA, town.x = 3, town.y = 2;
        // The store array must be there before the first store is filled in.
        allocate_town_stores(town, 1);
        town.stores[0] = StoreRecord{};
        town.stores[0].kind = BUILDING_KIND_HOME, town.stores[0].capacity = STORE_STOCK_SLOTS;
        town.stores[0].x = 10, town.stores[0].y = 12;

        std::strcpy(player_name, dead ? "Fenna" : "Orrin");
        PlayerRecord& p = *player;
        std::strcpy(p.death_cause, dead ? "a cave spider swarm" : "(alive and well)");
        std::strcpy(p.history[0], "Born on the moor.");
        p.sex = 1, p.race_id = 0, p.class_id = 0, p.hit_die = 10, p.exp_factor = 100;
        p.age = 19, p.height = 70, p.weight = 160, p.social_class = 30;
        for (int i = 0; i < stat_count; ++i) p.stat_max[i] = p.stat_cur[i] = int16_t(12 + i);
        p.gold = 250, p.level = p.max_level = 3, p.exp = p.max_exp = 90;
        // The dead character's hit points are negative, so a sign has to survive the file as well.
        p.max_hp = p.hp = dead ? -4 : 31, p.food = 4000, p.energy = 50, p.speed = 110;
        p.max_depth = 4, p.pet_follow_distance = 6;
        for (int i = 0; i < max_player_level; ++i) p.hp_table[i] = int16_t(10 + 7 * i);
        std::fill(std::begin(p.spell_order), std::end(p.spell_order), spell_order_empty);
        p.is_dead = dead;
        game_turn = 12345;
        PotionMixKnown[5][2] = PotionMixKnown[2][5] = 1;
        std::strcpy(previous_character.name, "Orrin");
        previous_character.generation = 2;

        init_item_from_kind(inventory[0], 1);
        inventory[0].number = 3;
        init_item_from_kind(inventory[INVEN_WIELD], 2);
        // A load refreshes objects from their kinds. Doing the same before the first write keeps
        // both writes alike. Empty slots have kind 0 and are passed over.
        for (Item& item : inventory)
            if (item.kind != 0) refresh_item(item);
        recount_inventory();
        if (!dead) set_level();
    }

    // A room of 20 x 30 on depth 3, a pile, and a monster carrying a dagger.
    static void set_level() {
        grid_at = grid_in_dungeon;
        player->depth = 3;
        // The upper bounds are exclusive: the last row is 19 and the last column 29.
        level_min_y = level_min_x = 0, level_max_y = 20, level_max_x = 30;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                GridCell& cell = grid_at(y, x);
                cell.feature = (y == 0 || x == 0 || y == 19 || x == 29) ? FEAT_GRANITE : FEAT_FLOOR;
                cell.info = (x + y) % 3 == 0 ? GRID_MARK | GRID_GLOW : 0;
            }
        player->y = 5, player->x = 6;
        // Each new object becomes the head of the pile and points to the former head, so the
        // second one taken leads to the first.
        for (int i = 0; i < 2; ++i) {
            const int16_t slot = take_item_slot();
            init_item_from_kind(item_list[slot], 1);
            item_list[slot].y = 8, item_list[slot].x = 9;
            item_list[slot].next_item = grid_at(8, 9).object_head;
            grid_at(8, 9).object_head = slot;
        }
        const int16_t m = take_monster_slot();
        MonsterRecord& monster = monster_list[m];
        monster.race = 2, monster.y = 10, monster.x = 12, monster.hp = monster.max_hp = 9, monster.speed = 120;
        // The cell and the monster name each other, and the race's count of living monsters is
        // raised to match.
        grid_at(10, 12).monster = m;
        ++monster_races.records[2].now_alive;
        const int16_t dagger = take_item_slot();
        init_item_from_kind(item_list[dagger], 2);
        // The dagger and the monster are linked both ways, and the dagger lies in no cell's pile.
        item_list[dagger].held_by = m;
        monster.carried = dagger;
        for (int i = 1; i < item_high_water; ++i) refresh_item(item_list[i]);
        level_ready = 1;
    }
    // What a load gives an object from its kind.
    static void refresh_item(Item& item) { refresh_item_from_kind(item, item_kinds.records[item.kind]); }

    OptionSnapshot options;
    ArrayLimits limits{};
    uint32_t masks[OPTION_MASK_WORDS]{}, window_masks[WINDOW_COUNT]{}, windows[WINDOW_COUNT]{};
    // Members of the same type that changed places here or in a std::tie list would still compile,
    // and would restore the wrong variables.
    std::tuple<uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, int16_t> numbers;
    std::vector<QuestRecord> quests;
    RandomState random{};
    SaveClock clock = nullptr;
    ChainSeedSource seed = nullptr;
    std::tuple<int32_t, uint16_t, GridAccessor> world;
    int32_t saved_turn = 0;
    std::array<WildGenRecord, 4> kinds{};
    WildGenRecord* saved_kinds = nullptr;
    std::string name;
    std::vector<WildernessCell> cells;
    std::tuple<int16_t, int16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint8_t, int32_t> level_globals;
    std::tuple<uint8_t, uint8_t, uint8_t, uint32_t, uint32_t, uint32_t> seeds;
    uint8_t cheats[cheat_option_count]{};
};

TEST_F(SavefileGolden, TheWriterGivesTheStoredFilesAndTheReaderKeepsThem) {
    for (bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "dead" : "living");
        set_game(dead);
        ASSERT_TRUE(save_write_stream());
        // A copy is needed because the second write fills the same stream again.
        const std::vector<uint8_t> written = save_stream.bytes;
        expect_golden_file(dead ? "savefile/dead.sav" : "savefile/living.sav",
                           std::string(written.begin(), written.end()));
        // Wiping first makes sure that what the second write finds of the level, player and
        // inventory came from the file.
        wipe();
        open_load_stream(written);
        ASSERT_EQ(read_savefile(), 0);
        savefile_save_count = 0;  // the second write counts one more
        ASSERT_TRUE(save_write_stream());
        EXPECT_TRUE(save_stream.bytes == written);
    }
}

}  // namespace
