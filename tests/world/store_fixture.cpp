/*
 * Builds the small world in which the store tests run and takes it down again. SetUp saves the
 * global game state, replaces it with fixed values and a private town table, and hooks the
 * terminal so that sounds are recorded. A test then calls open_store to get a current store, and
 * may pick its keeper with use_keeper_of_race, which needs that store and its entrance field.
 * TearDown releases the stock and the towns before it puts the saved state back.
 */
#include "world/store_fixture.h"

#include "data/artifact_file.h"
#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "game/game_loop.h"
#include "level/field_pool.h"
#include "level/level_fixture.h"
#include "level/level_gen.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/object_kinds.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "support/shipped_game_data.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/key_input.h"
#include "terminal/terminal.h"
#include "world/building_kinds.h"
#include "world/store_owners.h"
#include "world/stores.h"
#include "world/towns.h"

// Static, since the control hook is a plain function pointer and has no fixture object to write
// to.
std::vector<int> StoreTest::sounds;

namespace {
int (*kept_control)(int, int) = nullptr;
// Notes the sound and still passes each request on to the hook it replaced, so the terminal keeps
// working. With no earlier hook the answer is 0.
int recording_control(int code, int argument) {
    if (code == terminal_control_sound) StoreTest::sounds.push_back(argument);
    return kept_control ? kept_control(code, argument) : 0;
}
}  // namespace

void StoreTest::SetUpTestSuite() {
    ShippedGameTest::SetUpTestSuite();
    // The glyphs the stock lines show, as a new game has them.
    reset_visuals();
}

void StoreTest::TearDownTestSuite() {
    ShippedGameTest::TearDownTestSuite();
    allocate_field_list(0);
}

void StoreTest::SetUp() {
    harness = std::make_unique<GameHarness>(lib->root());
    reset_terminal_modules();
    saved_random_ = random_state;
    saved_rating_ = level_rating;
    // A game well under way: a store closed until turn 0 is open.
    saved_game_turn_ = game_turn;
    game_turn = 100000;
    // The town's object level: figurines drawn for new stock read it.
    saved_object_level_ = object_level;
    saved_special_artifact_ = special_artifact_flag;
    object_level = 0;
    // Start from a blank state, then seed, so each test draws the same numbers whatever ran before
    // it.
    random_state = RandomState{};
    random_state.rng_quick_mode = 0;
    rng_seed(4321);
    // All options go off first, so a test depends only on the two set below and on those it sets
    // itself.
    for (int row = 0; row < option_row_count; ++row) option_byte(row) = 0;
    cheat_peek = 0;
    set_option(opt::use_color, true);
    set_option(opt::quick_messages, true);

    wipe_player_record();
    set_current_race_and_class(RACE_HUMAN, CLASS_WARRIOR);
    player->y = player_y;
    player->x = player_x;
    // Stats of 18, so that the bonus update a visit runs keeps charisma's
    // price row at 15.
    for (int i = 0; i < stat_count; ++i) player->stat_max[i] = player->stat_cur[i] = 18;
    player->stat_index[STAT_CHR] = 15;
    player->gold = 100000;
    player->skip_more = 1;
    character_in_play = 1;
    fill_dungeon_level(FEAT_FLOOR);
    load_field_kinds();

    saved_towns_ = towns;
    saved_town_capacity_ = town_capacity;
    saved_town_count_ = town_count;
    // The old table is kept by pointer. Clearing the pointer and the capacity makes allocate_towns
    // build a new table and leave the old one alone.
    towns = nullptr;
    town_capacity = 0;
    empty_stock_cache();
    allocate_towns(3);
    // Index 0 is no town, so a count of 2 makes index 1, the fixture's town, the one in use.
    town_count = 2;
    allocate_town_stores(towns[town], 4);
    current_store = nullptr;
    current_entrance = 0;
    current_building_flags = 0;
    // Purchases make kinds aware; the next test starts as this one did.
    saved_aware_.clear();
    for (size_t k = 0; k < item_kinds.count; ++k) saved_aware_.push_back(item_kinds.records[k].aware);
    // New stock may make an artifact.
    saved_created_.clear();
    for (size_t a = 0; a < artifacts.count; ++a) saved_created_.push_back(artifacts.records[a].created);
    forget_messages();
    sounds.clear();
    // Kept twice: the free function forwards through this copy, and TearDown restores from the
    // member.
    kept_control = current_terminal->control_hook;
    saved_control_ = kept_control;
    current_terminal->control_hook = recording_control;
    saved_sound_ = sound_enabled;
    sound_enabled = true;
}

void StoreTest::TearDown() {
    // Put back only while the hook is still ours, so a hook set by someone else is not
    // overwritten.
    if (current_terminal->control_hook == recording_control) current_terminal->control_hook = saved_control_;
    sound_enabled = saved_sound_;
    // Bounded by the saved list too, so a table that has grown is not read past what was saved.
    for (size_t k = 0; k < item_kinds.count && k < saved_aware_.size(); ++k) item_kinds.records[k].aware = saved_aware_[k];
    for (size_t a = 0; a < artifacts.count && a < saved_created_.size(); ++a) artifacts.records[a].created = saved_created_[a];
    // The cache lists stores that live inside the town table, so it is emptied before that table
    // is freed.
    empty_stock_cache();
    allocate_towns(0);
    towns = static_cast<TownRecord*>(saved_towns_);
    town_capacity = saved_town_capacity_;
    town_count = saved_town_count_;
    current_store = nullptr;
    current_entrance = 0;
    current_building_flags = 0;
    field_wipe_all();
    wipe_player_record();
    clear_inventory();
    random_state = saved_random_;
    level_rating = saved_rating_;
    game_turn = saved_game_turn_;
    object_level = saved_object_level_;
    special_artifact_flag = saved_special_artifact_;
    cheat_peek = 0;
    saved.restore();
    harness.reset();
    reset_terminal_modules();
}

StoreRecord& StoreTest::open_store(int building_kind, int slot) {
    // A slot opened again gives its array back first: the new record forgets
    // the array while the cache would still list the store.
    release_store_stock(towns[town].stores[slot]);
    init_store_record(town, slot, building_kind);
    StoreRecord& store = *current_store;
    // Clears the player's grid, so a store opened earlier in the test leaves no second entrance
    // there.
    field_remove_list(&grid_at(player_y, player_x).field_head);
    current_entrance = field_place(player_y, player_x, building_kinds[static_cast<size_t>(building_kind)].entrance);
    // Read through current_entrance, so the field must be placed first. The flags in turn decide
    // the capacity, which has to be set before the stock array is attached.
    current_building_flags = current_entrance_data()[ENTRANCE_FLAGS];
    store.capacity = (current_building_flags & STORE_FLAG_SMALL) ? STORE_SMALL_CAPACITY : STORE_STOCK_SLOTS;
    attach_store_stock(store);
    return store;
}

Item StoreTest::make(int tval, int sval, int number) {
    Item item{};
    init_item_from_kind(item, find_kind(tval, sval));
    // The count is stored in one byte, so number must stay within 0 to 255.
    item.number = static_cast<uint8_t>(number);
    mark_item_known(item);
    return item;
}

// Looks through the groups in order, then the rows within each. A keeper is named by two values,
// the group in the entrance field's data and the row in the store record, so both are written
// together.
const ShopOwner& StoreTest::use_keeper_of_race(int race, int first_group) {
    for (int g = first_group; g < STORE_OWNER_GROUPS; ++g) {
        if (g == STORE_HOME_GROUP) continue;
        for (int r = 0; r < STORE_OWNERS; ++r)
            if (shop_owner(g, r).race == race) {
                field_list[current_entrance].data[ENTRANCE_OWNER_GROUP] = static_cast<uint8_t>(g);
                current_store->owner = static_cast<uint8_t>(r);
                return shop_owner(g, r);
            }
    }
    // Marks the test as failed but does not stop it; the row returned only gives the caller a
    // valid reference.
    ADD_FAILURE() << "no keeper of race " << race;
    return shop_owner(0, 0);
}

void StoreTest::set_option(int row, bool on) { option_byte(row) = on ? 1 : 0; }

std::vector<std::string> StoreTest::messages() {
    std::vector<std::string> texts;
    // Age 0 is the newest message, so counting down lists the oldest first and back() is the
    // latest.
    for (int age = count_messages() - 1; age >= 0; --age) texts.emplace_back(message_text_by_age(age));
    return texts;
}

bool StoreTest::shown(const std::string& text) {
    for (const std::string& message : messages())
        if (message == text) return true;
    return false;
}

void StoreTest::forget_messages() {
    clear_message_log();
    // Clears the player's pending update and redraw flags along with the log, so a later check
    // sees only new ones.
    player->notice = player->update = player->redraw = player->window = 0;
}
