/*
 * Writes the game in memory in the layout of an older savefile version. The game's own writer runs
 * first and its decoded bytes lend the fixed blocks; the rest is put field by field into the same
 * global stream. The put functions ask the global savefile version and revision which fields to
 * write and how wide, so both are set before the first of them and put back after the last. The
 * order of the calls is the order of the blocks in the file, and the game's state is left as it
 * was found wherever a block has to change it to be written.
 */
#include "support/legacy_savefile.h"

#include <algorithm>
#include <cstring>

#include "data/array_limits.h"
#include "data/artifact_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "game/map_panel.h"
#include "game/potion_mixing.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_names.h"
#include "player/player_record.h"
#include "records/savefile_layout.h"
#include "records/savefile_level.h"
#include "records/savefile_player.h"
#include "records/savefile_player_fields.h"
#include "records/savefile_records.h"
#include "records/savefile_stream.h"
#include "support/savefile_bytes.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "terminal/string_pool.h"
#include "terminal/terminal.h"
#include "world/stores.h"
#include "world/towns.h"
#include "world/wild_blocks.h"

namespace {

// Blocks 3 to 5 stand at fixed offsets; the older layouts lack the scroll
// settings (2.x) and the autosave fields (before 2.1.0).
constexpr size_t COUNTERS_AT = 8;
// Each offset starts a range that ends before the next one: the scroll settings are bytes 302 and
// 303, the autosave fields 306 to 309, and 438 is the first byte past the options.
constexpr size_t SCROLL_AT = 302;
constexpr size_t MODE_AT = 304;
constexpr size_t AUTOSAVE_AT = 306;
constexpr size_t OPTION_WORDS_AT = 310;
constexpr size_t FIXED_BLOCKS_END = 438;

constexpr uint8_t KIND_AWARE = 0x01;
constexpr uint8_t KIND_TRIED = 0x02;
constexpr int16_t QUEST_TAKEN = 1;
constexpr int OLD_QUEST_BYTES_AFTER_TYPE = 2;
constexpr int OLD_QUEST_BYTES_AFTER_RACE = 40;
constexpr int OLD_LORE_BYTES = 48;
constexpr int OLD_FEELING_WORDS = 10;
constexpr uint8_t SV_OLD_LANTERN = 2;
constexpr int GHOST_SPARE_BYTES = 60;
// Before the wilderness the town was one screen of a dungeon's grid.
constexpr int OLD_TOWN_ROWS = 22;
constexpr int OLD_TOWN_COLUMNS = 66;

void put_zeros(int count) {
    for (int i = 0; i < count; ++i) save_put_u8(0);
}

// Takes decoded bytes from `from` up to but not including `to`, and sends them through the stream
// again so that they are encoded at their new place in the older file.
void put_plain(const Bytes& plain, size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) save_put_byte(plain[k]);
}

// The counters, the generator and the options, as the game's writer put
// them, without what the version did not store.
void put_fixed_blocks(const Bytes& plain) {
    // Bytes 0 to 7 are left out because the caller writes its own header and revision. A 2.0 file
    // gets 294 + 2 + 128 = 424 bytes here, a 2.2 file 428 with the autosave fields, and a later
    // major all 430.
    put_plain(plain, COUNTERS_AT, SCROLL_AT);
    if (savefile_version.major != 2) put_plain(plain, SCROLL_AT, MODE_AT);
    put_plain(plain, MODE_AT, AUTOSAVE_AT);
    if (!savefile_older_than(2, 1, 0)) put_plain(plain, AUTOSAVE_AT, OPTION_WORDS_AT);
    put_plain(plain, OPTION_WORDS_AT, FIXED_BLOCKS_END);
}

void put_messages() {
    int count = count_messages();
    if (option_on(opt::compress_savefile)) count = std::min(count, compressed_message_count);
    save_put_u16(static_cast<uint16_t>(count));
    // Age 0 is the newest message, so the file runs from oldest to newest. When the count is cut
    // down it is the oldest messages that drop out.
    for (int age = count - 1; age >= 0; --age) {
        save_put_text(message_text_by_age(age));
        if (savefile_revision >= 11) save_put_u8(static_cast<uint32_t>(message_colour_by_age(age)));
    }
}

// A quest that is not taken ends after its status, or after its level from 2.2.0 on. A taken one
// fills 52 bytes before 2.2.0, 42 of them zeros, and 15 bytes from 2.2.3 on.
void put_old_quest(const QuestRecord& quest) {
    const bool before_levels = savefile_older_than(2, 2, 0);
    save_put_s16(quest.status);
    if (!before_levels) save_put_s16(quest.level);
    if (quest.status != QUEST_TAKEN) return;
    save_put_s16(quest.current_count);
    save_put_s16(quest.maximum_count);
    save_put_s16(quest.type);
    if (before_levels) put_zeros(OLD_QUEST_BYTES_AFTER_TYPE);
    save_put_s16(quest.race);
    if (before_levels) put_zeros(OLD_QUEST_BYTES_AFTER_RACE);
    if (!savefile_older_than(2, 2, 1)) save_put_s16(quest.artifact);
    if (!savefile_older_than(2, 2, 3)) save_put_u8(quest.flags);
}

void put_knowledge() {
    save_put_u16(static_cast<uint16_t>(monster_races.count));
    for (size_t race = 0; race < monster_races.count; ++race) {
        save_put_race_lore(static_cast<int>(race));
        // The zeros follow each race's lore, not the whole list, so that the next race starts
        // where the older layout has it.
        if (savefile_older_than(2, 2, 0)) put_zeros(OLD_LORE_BYTES);
    }
    save_put_u16(static_cast<uint16_t>(item_kinds.count));
    for (size_t kind = 0; kind < item_kinds.count; ++kind) {
        const ItemKind& k = item_kinds.records[kind];
        save_put_u8((k.aware ? KIND_AWARE : 0) | (k.tried ? KIND_TRIED : 0));
    }
    save_put_u16(array_limits.town_count);
    save_put_u16(static_cast<uint16_t>(quest_records.size()));
    for (const QuestRecord& quest : quest_records) put_old_quest(quest);
    if (savefile_version_is(2, 2, 1) || savefile_version_is(2, 2, 2)) {
        save_put_u8(option_byte(opt::ironman_hard_quests));
        // Stored the other way round: the option switched on is written as 0.
        save_put_u8(option_byte(opt::vanilla_town) ? 0 : 1);
    }
    save_put_s32(player->wild_x);
    save_put_s32(player->wild_y);
    // The map is square, so the one size is written for both dimensions.
    save_put_s32(wild_size);
    save_put_s32(wild_size);
    save_put_u16(static_cast<uint16_t>(artifacts.count));
    for (size_t a = 0; a < artifacts.count; ++a) {
        save_put_u8(artifacts.records[a].created);
        // With the created byte these make four bytes for each artifact.
        put_zeros(3);
    }
}

// The reader's own field lists, asked the older questions.
struct LegacyBlockWriter : savefile_fields::BlockWriter {
    // Passes the version test's answer on unchanged, so that a field list takes the same branch as
    // for a file of the version being written.
    static bool older(bool older_file) { return older_file; }
};

void put_player() {
    // Where a layout lacks fields the lists work out what a load gives;
    // the game in memory keeps what it had.
    const PlayerRecord kept = *player;
    // The generator is kept beside the player, so that a draw made while a missing field is worked
    // out does not shift the game's later draws.
    const RandomState generator = random_state;
    LegacyBlockWriter io;
    savefile_fields::identity_fields(io, *player);
    savefile_fields::vital_fields(io, *player);
    savefile_fields::state_fields(io, *player);
    savefile_fields::trap_detection_fields(io, *player, player->traps_detected);
    *player = kept;
    random_state = generator;
}

void put_position(int16_t y, int16_t x) {
    if (savefile_revision > 5) {
        save_put_s16(y);
        save_put_s16(x);
    } else {
        // One byte holds 0 to 255, so up to revision 5 a position has to lie within that range.
        save_put_u8(static_cast<uint32_t>(y));
        save_put_u8(static_cast<uint32_t>(x));
    }
}

// An item as the version stored it: what the reader converts is put back
// into its older form.
void put_old_item(const Item& item) {
    // Up to revision 18 an item carries two zeroed index fields, and it ends before the cost, the
    // activation and the known flags.
    const bool indexed = savefile_revision <= 18;
    // The conversions work on copies, so the item in memory keeps its present form.
    int16_t pval = item.pval, timeout = item.timeout;
    uint32_t flags3 = item.flags3;
    const char* inscription = interned_string_text(item.inscription);
    if (savefile_revision <= 24 && item.tval == TV_LITE) {
        // Up to revision 24 these two kinds keep their turns of light in pval: a torch with a
        // timeout of 4000 is written with pval 4000 and timeout 0. Other lights keep both values
        // and lose only the light flag.
        if (item.sval == SV_TORCH || item.sval == SV_OLD_LANTERN) {
            pval = timeout;
            timeout = 0;
        } else {
            flags3 &= ~ITEM3_LITE;
        }
    }
    if (savefile_older_than(2, 2, 5) && item.tval == TV_ROD) {
        // Before 2.2.5 the charge time stands in pval for one rod, not for the pile: 3 rods with a
        // timeout of 30 are written with pval 10. The max() keeps the division defined for a
        // number of 0.
        pval = static_cast<int16_t>(timeout / std::max<int>(item.number, 1));
        timeout = 0;
    }
    // Revision 0 has no feeling byte, so a feeling from 1 to 10 goes out as its word in the
    // inscription. An item that already has an inscription keeps it, and its feeling is not
    // written.
    if (savefile_revision == 0 && item.feeling >= 1 && item.feeling <= OLD_FEELING_WORDS &&
        (inscription == nullptr || inscription[0] == '\0'))
        inscription = item_feeling_word(item.feeling);
    save_put_s16(item.kind);
    put_position(item.y, item.x);
    save_put_u8(item.tval);
    save_put_u8(item.sval);
    save_put_s16(pval);
    save_put_u8(item.discount);
    save_put_u8(item.number);
    save_put_s16(item.wgt);
    if (indexed) put_zeros(2);  // no old artifact or ego-item index
    save_put_s16(timeout);
    save_put_s16(item.to_h);
    save_put_s16(item.to_d);
    save_put_s16(item.to_a);
    save_put_s16(item.ac);
    save_put_u8(item.dd);
    save_put_u8(item.ds);
    save_put_u8(item.ident);
    save_put_u8(item.marked);
    save_put_u32(item.flags1);
    save_put_u32(item.flags2);
    save_put_u32(flags3);
    save_put_s16(item.held_by);
    if (indexed) put_zeros(2);
    if (savefile_revision != 0) save_put_u8(item.feeling);
    save_put_text(inscription);
    save_put_text(interned_string_text(item.name));
    if (!savefile_older_than(2, 2, 4)) save_put_s32(0);
    if (indexed) return;
    save_put_s32(item.cost);
    save_put_u8(item.activate);
    save_put_s16(item.recharge_base);
    save_put_s16(item.recharge_dice);
    save_put_u32(item.known_flags1);
    save_put_u32(item.known_flags2);
    save_put_u32(item.known_flags3);
}

void put_old_monster(const MonsterRecord& monster) {
    save_put_s16(monster.race);
    put_position(monster.y, monster.x);
    save_put_s16(monster.hp);
    save_put_s16(monster.max_hp);
    save_put_s16(monster.sleep);
    for (uint8_t value : {monster.speed, monster.energy, monster.stun, monster.confusion, monster.fear})
        save_put_u8(value);
    if (savefile_revision > 1) save_put_u8(monster.invulnerability);
    // An exact match and not a range: the status word is left out for 2.0.6 alone.
    if (!savefile_version_is(2, 0, 6)) save_put_u32(monster.status);
    save_put_u8(0);
}

void put_spells_and_inventory() {
    save_put_u16(hp_table_entries);
    for (int16_t hp : player->hp_table) save_put_s16(hp);
    for (const uint32_t* words : {player->spells_learned, player->spells_worked, player->spells_forgotten})
        for (int i = 0; i < 2; ++i) save_put_u32(words[i]);
    for (uint8_t entry : player->spell_order) save_put_u8(entry);
    // No count comes first: each item follows its slot number, empty slots are skipped, and the
    // end mark after the loop tells where the list stops.
    for (int slot = 0; slot < inventory_slot_count; ++slot) {
        if (inventory[static_cast<size_t>(slot)].kind == 0) continue;
        save_put_u16(static_cast<uint16_t>(slot));
        put_old_item(inventory[static_cast<size_t>(slot)]);
    }
    save_put_u16(inventory_end_mark);
}

void put_old_store(const StoreRecord& store) {
    // A store without a stock array counts as empty, which also keeps the loop at the end from
    // following the null pointer.
    const uint8_t stocked = store.stock != nullptr ? store.stock_count : 0;
    save_put_s32(store.closed_until);
    save_put_s16(store.insults);
    save_put_u8(store.owner);
    save_put_u8(stocked);
    save_put_s16(store.good_buys);
    save_put_s16(store.bad_buys);
    if (savefile_revision > 20) {
        save_put_u16(store.x);
        save_put_u16(store.y);
        save_put_u8(store.kind);
    }
    if (!savefile_older_than(2, 1, 3)) save_put_s32(store.last_visit);
    for (int i = 0; i < stocked; ++i) put_old_item(store.stock[i]);
}

void put_towns() {
    if (savefile_revision <= 7) {
        // No town records yet: one count of all the stores, and the stores.
        int stores = 0;
        // Index 0 holds no town, so both loops start at 1. The sum has to cover the same stores as
        // the loop that writes them: towns with 9 and 4 stores give a count of 13.
        for (int town = 1; town < town_count; ++town) stores += towns[town].store_count;
        save_put_u16(static_cast<uint16_t>(stores));
        for (int town = 1; town < town_count; ++town)
            for (int store = 0; store < towns[town].store_count; ++store) put_old_store(towns[town].stores[store]);
        return;
    }
    // The count takes in the unused index 0: a town_count of 6 is followed by 5 towns.
    save_put_u16(town_count);
    for (int index = 1; index < town_count; ++index) {
        const TownRecord& town = towns[index];
        save_put_u32(town.seed);
        save_put_u8(town.store_count);
        save_put_u16(town.type);
        if (savefile_revision > 21) save_put_u8(town.size_code);
        if (savefile_revision > 22) {
            for (uint8_t gate : town.gate_x) save_put_u8(gate);
            for (uint8_t gate : town.gate_y) save_put_u8(gate);
        }
        save_put_u8(town.x);
        save_put_u8(town.y);
        save_put_text(town.name);
        for (int store = 0; store < town.store_count; ++store) put_old_store(town.stores[store]);
    }
}

void put_pets_and_mixing() {
    // There are three cases: 16 bits for the distance above revision 2, one byte from 2.2.3 up to
    // that revision, and nothing at all before 2.2.3. The flags and the spare byte go with either
    // of the first two.
    if (savefile_revision > 2) {
        save_put_s16(player->pet_follow_distance);
    } else if (!savefile_older_than(2, 2, 3)) {
        save_put_u8(static_cast<uint32_t>(player->pet_follow_distance));
    }
    if (savefile_revision > 2 || !savefile_older_than(2, 2, 3)) {
        save_put_u8(player->pet_flags);
        save_put_u8(player->pet_spare);
    }
    save_put_u16(potion_mix_side);
    for (int i = 0; i < potion_mix_side; ++i)
        for (int j = 0; j < i; ++j) save_put_u8(PotionMixKnown[i][j]);
}

void put_old_wilderness() {
    if (savefile_revision > 7) {
        save_put_wilderness();
        return;
    }
    for (uint16_t bound : {surface_max_y, surface_max_x, surface_min_y, surface_min_x}) save_put_u16(bound);
    save_put_u8(wild_block_cache.y_offset);
    save_put_u8(wild_block_cache.x_offset);
    save_put_u8(wild_block_spare);
    save_put_u32(wild_seed);
    // Six bytes a cell, the town wide, no population level.
    for (int x = 0; x < wild_size; ++x)
        for (int y = 0; y < wild_size; ++y) {
            // The file runs down each column, all of y for x = 0 first, while the map in memory is
            // indexed by row.
            const WildernessCell& cell = wild_map_rows[y][x];
            save_put_u16(cell.terrain);
            save_put_u16(cell.town);
            save_put_u8(cell.flags);
            save_put_u8(cell.danger);
        }
}

// One layer of (count, value) runs over the rectangle, in the game writer's
// manner; the fourth layer of older files has 16-bit values.
template <typename Value>
void put_old_layer(int bottom, int top, int right, int left, Value (*value_of)(const GridCell&)) {
    // Starting from value 0 with count 0 means that a first cell other than 0 is preceded by an
    // empty run: cells 5 5 give (0, 0), (2, 5), while 0 0 5 give (2, 0), (1, 5).
    Value value = 0;
    int count = 0;
    const auto emit = [&] {
        save_put_u8(static_cast<uint32_t>(count));
        if constexpr (sizeof(Value) == 2)
            save_put_u16(value);
        else
            save_put_u8(value);
    };
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Value cell = value_of(grid_at(y, x));
            // The count is one byte, so a long run is cut at 255: 300 equal cells give runs of 255
            // and 45.
            if (cell != value || count == UINT8_MAX) {
                emit();
                value = cell;
                count = 1;
            } else {
                ++count;
            }
        }
    if (count > 0) emit();
}

uint8_t info_of(const GridCell& cell) { return cell.info; }
uint8_t feature_of(const GridCell& cell) { return cell.feature; }
uint16_t no_field(const GridCell&) { return 0; }

void put_old_layers(int bottom, int top, int right, int left) {
    // An empty rectangle writes nothing at all, not even an empty run.
    if (top >= bottom || left >= right) return;
    if (savefile_older_than(2, 1, 3)) {
        put_old_layer(bottom, top, right, left, info_of);
        put_old_layer(bottom, top, right, left, feature_of);
        return;
    }
    save_put_grid_layers(bottom, top, right, left);
    // The return type of no_field makes the values 16 bits wide, so each run takes three bytes:
    // 300 cells become (255, 0), (45, 0), six bytes in all.
    if (savefile_revision <= 14) put_old_layer(bottom, top, right, left, no_field);
}

void put_level() {
    const bool in_dungeon = player->depth > 0;
    const bool no_wilderness = savefile_revision <= 6;
    int16_t height = level_max_y, width = level_max_x, y = player->y, x = player->x;
    if (no_wilderness && !in_dungeon) {
        // The town was a screen of the dungeon's grid.
        height = OLD_TOWN_ROWS, width = OLD_TOWN_COLUMNS;
        // The surface position has no meaning on a 22 by 66 town, so the player is put in its
        // middle, at row 11 and column 33.
        y = OLD_TOWN_ROWS / 2, x = OLD_TOWN_COLUMNS / 2;
    }
    int16_t panel_row = panel_row_min, panel_column = panel_col_min;
    if (savefile_revision <= 11) {
        // In half screens of the terminal.
        int columns = 80, rows = 24;
        terminal_dimensions(&columns, &rows);
        // On an 80 by 24 terminal a half screen is 11 rows by 33 columns, so a panel starting at
        // row 22, column 66 is written as 2, 2. The terminal needs at least 4 rows and 16 columns
        // for the divisors to be above 0.
        panel_row = static_cast<int16_t>(panel_row / ((rows - 2) / 2));
        panel_column = static_cast<int16_t>(panel_column / ((columns - 14) / 2));
    }
    save_put_s16(player->depth);
    if (!savefile_older_than(2, 2, 3)) save_put_s16(base_level);
    for (int16_t value : {breeder_count, y, x, height, width, panel_row, panel_column}) save_put_s16(value);

    if (no_wilderness) {
        // One grid, read as a dungeon's.
        const GridAccessor accessor = grid_at;
        // The layer writers read cells through the global grid_at, so it is pointed at the
        // dungeon's grid for the call, even when the player is on the surface, and then given
        // back.
        grid_at = grid_in_dungeon;
        put_old_layers(height, 0, width, 0);
        grid_at = accessor;
    } else if (in_dungeon) {
        put_old_wilderness();
        put_old_layers(height, 0, width, 0);
        // As the game's writer passes to the window and back.
        const int16_t dungeon_bounds[4] = {level_min_y, level_max_y, level_min_x, level_max_x};
        // Copies are taken before the first switch, and the detection flag and the four bounds are
        // set from them after the second, so the level comes out as it went in whatever the
        // switches do to them. level_ready stays 0 while the surface bounds are in force.
        const uint8_t detected = player->traps_detected;
        level_ready = 0;
        switch_level_bounds(0);
        put_old_layers(surface_max_y, surface_min_y, surface_max_x, surface_min_x);
        switch_level_bounds(1);
        level_ready = 1;
        player->traps_detected = detected;
        level_min_y = dungeon_bounds[0], level_max_y = dungeon_bounds[1];
        level_min_x = dungeon_bounds[2], level_max_x = dungeon_bounds[3];
    } else {
        put_old_wilderness();
        put_old_layers(surface_max_y, surface_min_y, surface_max_x, surface_min_x);
    }

    // The game's writer closed the lists up.
    save_put_u16(static_cast<uint16_t>(item_high_water));
    // Entry 0 is not written although the count takes it in: a mark of 5 is followed by 4 items.
    // The monsters and fields are counted the same way.
    for (int i = 1; i < item_high_water; ++i) put_old_item(item_list[i]);
    save_put_u16(static_cast<uint16_t>(monster_top));
    for (int i = 1; i < monster_top; ++i) put_old_monster(monster_list[i]);
    // Files up to revision 11 have no field list, not even a count of 0.
    if (savefile_revision <= 11) return;
    save_put_u16(static_cast<uint16_t>(field_high_water));
    for (int i = 1; i < field_high_water; ++i) save_put_field(field_list[i]);
}

}  // namespace

Bytes write_legacy_savefile(LegacySavefileVersion version) {
    // The game's own file gives the fixed blocks and closes the lists up.
    [[maybe_unused]] const bool written = save_write_stream();
    const Bytes current = decode(save_stream.bytes);

    const SavefileVersion kept_version = savefile_version;
    const uint32_t kept_revision = savefile_revision;
    set_savefile_version(version.major, version.minor, version.patch);
    // Asked after the version is set, because the answer depends on it. A version without a
    // revision counts as 0, which sends every revision test to its oldest layout.
    savefile_revision = savefile_has_revision() ? version.revision : 0;

    open_save_stream();
    // The header stands plain: the version bytes chain nothing.
    save_put_header(current[3]);
    save_stream.bytes[0] = version.major;
    save_stream.bytes[1] = version.minor;
    save_stream.bytes[2] = version.patch;
    if (savefile_has_revision()) save_put_u32(savefile_revision);
    put_fixed_blocks(current);
    put_messages();
    put_knowledge();
    put_player();
    put_spells_and_inventory();
    put_towns();
    put_pets_and_mixing();
    put_level();
    save_put_text("Broken Ghost");
    put_zeros(GHOST_SPARE_BYTES);
    if (!savefile_older_than(2, 2, 4)) save_put_s32(0);
    save_put_previous_character();
    save_put_trailer();

    // Put back only after the trailer, since all the calls above read them. The stream itself goes
    // on holding the older file.
    savefile_version = kept_version;
    savefile_revision = kept_revision;
    return save_stream.bytes;
}
