/*
 * Writes and reads a whole savefile as one fixed run of blocks over a shared byte stream.
 * save_write_stream calls the put functions and read_savefile the read functions, in matching
 * order, with branches for fields that older versions or revisions stored differently. Fields
 * carry no names, so one added, dropped or moved on one side shifts all that follow on the other.
 * A reader gives 0 or an error code, and the first nonzero one ends the load. Values go into the
 * game's shared state as blocks are read, so a failed load can leave it partly changed.
 */
#include "records/savefile_layout.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ctime>

#include "data/array_limits.h"
#include "data/artifact_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "game/game_arrays.h"
#include "game/potion_mixing.h"
#include "game/program_entry.h"
#include "object/inventory.h"
#include "player/player_record.h"
#include "records/save_state.h"
#include "records/savefile_conversion.h"
#include "records/savefile_level.h"
#include "records/savefile_player.h"
#include "records/savefile_records.h"
#include "records/savefile_stream.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "world/stores.h"
#include "world/towns.h"
#include "world/wild_blocks.h"

namespace {

uint32_t system_clock_seconds() { return static_cast<uint32_t>(std::time(nullptr)); }

// Folds the part of the clock below one second into a byte by combining its three lowest bytes;
// the shifts bind before the exclusive or. For 0x123456 nanoseconds this is 0x56 ^ 0x34 ^ 0x12 =
// 0x70.
uint8_t sub_second_seed() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count() % 1000000000;
    return static_cast<uint8_t>(nanoseconds ^ nanoseconds >> 8 ^ nanoseconds >> 16);
}

constexpr uint16_t MODE_WIZARD = 0x0002;
// The cheat options' bits in the mode word, in the order of cheat_options:
// peek, hear, room, xtra, know, live (bits 8 to 13).
constexpr uint16_t MODE_FIRST_CHEAT = 0x0100;

// The reserved sizes serve both sides: the writer puts that many zeros, four bytes to a word here,
// and the reader skips the same stretch.
constexpr int reserved_block3_words = 2;
constexpr int reserved_options_bytes = 16;
constexpr int ghost_spare_bytes = 60;
constexpr int16_t old_pet_follow_distance = 6;  // "follow me"
constexpr const char* ghost_name = "Broken Ghost";
constexpr size_t ghost_name_capacity = 64;
constexpr size_t message_capacity = 128;
// A side of the wilderness needs room for the nine blocks of the window.
constexpr int32_t wilderness_side_min = 9;
constexpr int32_t wild_cells_per_block = 16;

constexpr uint8_t KIND_AWARE = 0x01;
constexpr uint8_t KIND_TRIED = 0x02;

bool spell_order_entry_valid(uint8_t entry) { return entry < spell_order_size || entry == spell_order_empty; }

void fiddle_note(const char* text) {
    if (fiddle_requested) show_load_note(text);
}

// Shows the note with its count, and gives the code for read_savefile.
int too_many(const char* format, unsigned count, int code) {
    char text[96];
    format_into(text, sizeof text, format, count);
    show_load_note(text);
    return code;
}

int invalid(const char* field, long value) {
    show_invalid_note(field, value);
    return SAVEFILE_DAMAGED;
}

// 0 when the file has not ended; the early-end note and code otherwise.
int ended_early() { return savefile_ended_early() ? SAVEFILE_DAMAGED : 0; }

// ---- Writing, block by block.

void put_counters() {
    // The reader takes this word and drops it, as it does the two at the end, but all of them have
    // to be there to keep the offsets.
    save_put_u32(0);
    save_put_u32(savefile_save_time);
    save_put_u16(savefile_lives);
    save_put_u16(savefile_save_count);
    for (int i = 0; i < reserved_block3_words; ++i) save_put_u32(0);
}

void put_generator() {
    save_put_u16(0);
    save_put_u16(random_state.rng_index);
    for (uint32_t word : random_state.rng_words) save_put_u32(word);
}

// Cheat number i goes to bit 8 + i: the third, with i = 2, gives 0x0100 << 2 = 0x0400.
uint16_t mode_flags() {
    uint16_t mode = player->wizard ? MODE_WIZARD : 0;
    for (size_t i = 0; i < cheat_options.size(); ++i)
        if (*cheat_options[i].flag) mode |= static_cast<uint16_t>(MODE_FIRST_CHEAT << i);
    return mode;
}

void put_options() {
    for (int i = 0; i < reserved_options_bytes; ++i) save_put_u8(0);
    save_put_u8(delay_factor);
    save_put_u8(hitpoint_warning);
    save_put_u8(panel_scroll_x);
    save_put_u8(panel_scroll_y);
    save_put_u16(mode_flags());
    save_put_u8(autosave_l);
    save_put_u8(autosave_t);
    save_put_s16(autosave_frequency);
    // The stores are what play changes; the table takes their values first.
    sync_option_table(0);
    for (int word = 0; word < OPTION_MASK_WORDS; ++word) {
        // Row 32 * word + bit of the table goes to that bit of that word, so row 70 is bit 6 of
        // word 2. The table must have 32 rows for each mask word.
        uint32_t bits = 0;
        for (int bit = 0; bit < 32; ++bit)
            if (option_table[static_cast<size_t>(32 * word + bit)].value) bits |= uint32_t{1} << bit;
        save_put_u32(bits);
    }
    // The masks go out beside the values, so that read_options can tell an option that was off
    // from one the writer did not have.
    for (uint32_t mask : option_mask) save_put_u32(mask);
    for (uint32_t flags : window_flags) save_put_u32(flags);
    for (uint32_t mask : window_flag_masks) save_put_u32(mask);
}

void put_messages() {
    int count = count_messages();
    if (option_on(opt::compress_savefile)) count = std::min(count, compressed_message_count);
    save_put_u16(static_cast<uint16_t>(count));
    // The oldest goes first, because read_messages appends them as they come and the newest must
    // end up last.
    for (int age = count - 1; age >= 0; --age) {
        save_put_text(message_text_by_age(age));
        save_put_u8(static_cast<uint32_t>(message_colour_by_age(age)));
    }
}

void put_knowledge() {
    save_put_u16(static_cast<uint16_t>(monster_races.count));
    for (size_t race = 0; race < monster_races.count; ++race) save_put_race_lore(static_cast<int>(race));
    save_put_u16(static_cast<uint16_t>(item_kinds.count));
    for (size_t kind = 0; kind < item_kinds.count; ++kind) {
        const ItemKind& k = item_kinds.records[kind];
        save_put_u8((k.aware ? KIND_AWARE : 0) | (k.tried ? KIND_TRIED : 0));
    }
    save_put_u16(array_limits.town_count);
    save_put_u16(static_cast<uint16_t>(quest_records.size()));
    for (size_t quest = 0; quest < quest_records.size(); ++quest) save_put_quest(static_cast<int>(quest));
    save_put_s32(player->wild_x);
    save_put_s32(player->wild_y);
    // The map is square and has one size, written as width and then as height; the reader refuses
    // two that differ.
    save_put_s32(wild_size);
    save_put_s32(wild_size);
    save_put_u16(static_cast<uint16_t>(artifacts.count));
    for (size_t a = 0; a < artifacts.count; ++a) {
        save_put_u8(artifacts.records[a].created);
        // Three zeros fill each entry up to four bytes; read_artifacts skips them.
        for (int i = 0; i < 3; ++i) save_put_u8(0);
    }
}

void put_spells_and_inventory() {
    save_put_u16(hp_table_entries);
    for (int16_t hp : player->hp_table) save_put_s16(hp);
    for (const uint32_t* words : {player->spells_learned, player->spells_worked, player->spells_forgotten})
        for (int i = 0; i < 2; ++i) save_put_u32(words[i]);
    for (uint8_t entry : player->spell_order) save_put_u8(entry);
    for (int slot = 0; slot < inventory_slot_count; ++slot) {
        if (inventory[static_cast<size_t>(slot)].kind == 0) continue;
        save_put_u16(static_cast<uint16_t>(slot));
        save_put_item(inventory[static_cast<size_t>(slot)]);
    }
    // The mark stands where the next slot number would, so it must not equal a real slot.
    save_put_u16(inventory_end_mark);
}

void put_world() {
    save_put_u16(town_count);
    // Entry 0 has no record: a town_count of 6 is followed by five towns, 1 to 5.
    for (int town = 1; town < town_count; ++town) save_put_town(town);
    save_put_s16(player->pet_follow_distance);
    save_put_u8(player->pet_flags);
    save_put_u8(player->pet_spare);
    save_put_u16(potion_mix_side);
    // A pair reads the same both ways, so just the part below the diagonal is written: a side of 4
    // would give 0 + 1 + 2 + 3 = 6 bytes.
    for (int i = 0; i < potion_mix_side; ++i)
        for (int j = 0; j < i; ++j) save_put_u8(PotionMixKnown[i][j]);
}

// ---- Reading, block by block; each returns 0 or read_savefile's code.

int read_header_and_counters() {
    read_savefile_header();
    if (savefile_has_revision()) read_savefile_u32(savefile_revision);
    if (int code = ended_early()) return code;
    // Every layout from 2.0.6 to this one is known; a later file could hold
    // anything under these offsets, and none older is described.
    const bool newer = !savefile_older_than(SAVEFILE_MAJOR, SAVEFILE_MINOR, SAVEFILE_PATCH) &&
                       !savefile_version_is(SAVEFILE_MAJOR, SAVEFILE_MINOR, SAVEFILE_PATCH);
    // The revision is tested as well, since a file can have the present version number and still a
    // later layout.
    if (newer || savefile_older_than(2, 0, 6) || savefile_revision > SAVEFILE_REVISION) {
        char text[96];
        format_into(text, sizeof text, "Unsupported savefile version %d.%d.%d (revision %lu)!", savefile_version.major,
                    savefile_version.minor, savefile_version.patch, static_cast<unsigned long>(savefile_revision));
        show_load_note(text);
        return SAVEFILE_DAMAGED;
    }
    uint32_t reserved;
    read_savefile_u32(reserved);
    read_savefile_u32(savefile_save_time);
    read_savefile_u16(savefile_lives);
    read_savefile_u16(savefile_save_count);
    skip_savefile_bytes(4 * reserved_block3_words);
    return ended_early();
}

int read_generator() {
    skip_savefile_bytes(2);
    uint16_t index;
    read_savefile_u16(index);
    // The words are read into a copy, so a file that ends here leaves the running generator as it
    // was.
    RandomState state = random_state;
    for (uint32_t& word : state.rng_words) read_savefile_u32(word);
    if (int code = ended_early()) return code;
    state.rng_index = index;
    state.rng_quick_mode = 0;
    random_state = state;
    fiddle_note("Loaded Randomizer Info");
    return 0;
}

// Bits inside the mask come from value, the others stay: target 1100, value 1010 and mask 0110
// give 1000 | 0010 = 1010.
void take_masked_bits(uint32_t& target, uint32_t value, uint32_t mask) { target = (target & ~mask) | (value & mask); }

}  // namespace

int read_options() {
    skip_savefile_bytes(reserved_options_bytes);
    // Both go to locals first, and are stored only once the whole block has been read and the
    // delay has passed its check. The scroll and autosave settings go straight to their variables.
    uint8_t delay, warning;
    read_savefile_u8(delay);
    read_savefile_u8(warning);
    // Version 2 files kept no scroll settings, and those before 2.1.0 no
    // autosave: what they lack stays as it is, the autosave off.
    if (savefile_version.major != 2) {
        read_savefile_u8(panel_scroll_x);
        read_savefile_u8(panel_scroll_y);
    }
    uint16_t mode;
    read_savefile_u16(mode);
    if (savefile_older_than(2, 1, 0)) {
        autosave_l = autosave_t = 0;
        autosave_frequency = 0;
    } else {
        read_savefile_u8(autosave_l);
        read_savefile_u8(autosave_t);
        read_savefile_s16(autosave_frequency);
    }
    uint32_t words[OPTION_MASK_WORDS], masks[OPTION_MASK_WORDS];
    uint32_t flags[WINDOW_COUNT], flag_masks[WINDOW_COUNT];
    for (uint32_t* block : {words, masks})
        for (int i = 0; i < OPTION_MASK_WORDS; ++i) read_savefile_u32(block[i]);
    for (uint32_t* block : {flags, flag_masks})
        for (int i = 0; i < WINDOW_COUNT; ++i) read_savefile_u32(block[i]);
    if (int code = ended_early()) return code;
    // The animation waits the cube of the factor in milliseconds; the menu
    // offers 0 to 9.
    if (delay > 9) return invalid("delay factor", delay);
    delay_factor = delay;
    hitpoint_warning = warning;
    // A set bit turns wizard mode on, but a clear one leaves the player's flag alone; the cheat
    // options below are set either way.
    if (mode & MODE_WIZARD) player->wizard = 1;
    for (size_t i = 0; i < cheat_options.size(); ++i)
        *cheat_options[i].flag = (mode & (MODE_FIRST_CHEAT << i)) ? 1 : 0;

    // A row takes the file's bit only where both masks say it exists.
    for (int word = 0; word < OPTION_MASK_WORDS; ++word) {
        const uint32_t both = masks[word] & option_mask[word];
        for (int bit = 0; bit < 32; ++bit)
            if (both & uint32_t{1} << bit)
                option_table[static_cast<size_t>(32 * word + bit)].value = (words[word] >> bit) & 1;
    }
    // The loop changed the table alone, while play works with the options' own variables, so the
    // two have to be brought into line here.
    sync_option_table(OPTION_SYNC_ALL);
    // A window flag is taken where both the file and the game know it; the remaining bits keep
    // their present setting.
    for (int window = 0; window < WINDOW_COUNT; ++window)
        take_masked_bits(window_flags[window], flags[window], flag_masks[window] & window_flag_masks[window]);
    fiddle_note("Loaded Option Flags");
    return 0;
}

int read_messages() {
    // The count is signed, and a negative one reads as no messages at all.
    int16_t count;
    read_savefile_s16(count);
    char text[message_capacity];
    for (int i = 0; i < count; ++i) {
        read_savefile_text(text, sizeof text);
        uint8_t colour = 1;  // before revision 11 every message was white
        if (savefile_revision >= 11) read_savefile_u8(colour);
        if (int code = ended_early()) return code;
        append_message(text, colour);
    }
    if (int code = ended_early()) return code;
    fiddle_note("Loaded Messages");
    return 0;
}

// A file may hold fewer races or kinds than the game, whose remaining records then stay as they
// are. More are refused, because the loops index the game's own tables up to the number read.
int read_lore_and_kinds() {
    uint16_t races;
    read_savefile_u16(races);
    if (int code = ended_early()) return code;
    if (races > monster_races.count) return too_many("Too many (%u) monster races!", races, SAVEFILE_TOO_MANY_RACES);
    for (int race = 0; race < races; ++race)
        if (!read_race_lore(race)) return SAVEFILE_DAMAGED;
    fiddle_note("Loaded Monster Memory");

    uint16_t kinds;
    read_savefile_u16(kinds);
    if (int code = ended_early()) return code;
    if (kinds > item_kinds.count) return too_many("Too many (%u) object kinds!", kinds, SAVEFILE_TOO_MANY_KINDS);
    for (int kind = 0; kind < kinds; ++kind) {
        const uint8_t bits = read_savefile_byte();
        item_kinds.records[kind].aware = (bits & KIND_AWARE) ? 1 : 0;
        item_kinds.records[kind].tried = (bits & KIND_TRIED) ? 1 : 0;
    }
    if (int code = ended_early()) return code;
    fiddle_note("Loaded Object Memory");
    return 0;
}

int read_quests_and_wilderness() {
    uint16_t town_limit, quests;
    read_savefile_u16(town_limit);
    if (int code = ended_early()) return code;
    // Files before 2.2.3 counted towns and quests by other rules: their
    // capacity is lowered to the limit, and quests beyond ours are skipped.
    const bool old_counts = savefile_older_than(2, 2, 3);
    if (town_limit > array_limits.town_count && !old_counts)
        return too_many("Too many (%u) towns!", town_limit, SAVEFILE_TOO_MANY_TOWNS);
    read_savefile_u16(quests);
    if (int code = ended_early()) return code;
    if (quests > quest_records.size() && !old_counts) return too_many("Too many (%u) quests!", quests, SAVEFILE_TOO_MANY_TOWNS);
    for (int quest = 0; quest < quests; ++quest)
        if (!read_quest(quest)) return SAVEFILE_DAMAGED;
    // 2.2.1 and 2.2.2 kept the answers of two later questions of birth.
    if (savefile_version_is(2, 2, 1) || savefile_version_is(2, 2, 2)) {
        uint8_t hard_quests = 0, wilderness = 0;
        read_savefile_u8(hard_quests);
        read_savefile_u8(wilderness);
        if (int code = ended_early()) return code;
        option_byte(opt::ironman_hard_quests) = hard_quests;
        // The file holds whether the wilderness is on, the option whether it is off, so 0 becomes
        // 1 and anything else 0.
        option_byte(opt::vanilla_town) = wilderness == 0 ? 1 : 0;
    }
    // This has to follow the quest entries: for files before 2.2.0 it clears all quest records and
    // fills them again, which entries read later would overwrite. An abandoned load leaves here
    // with a code of its own, which read_savefile turns into 0.
    if (!convert_old_quests_and_options()) return SAVEFILE_ABANDONED;
    fiddle_note("Loaded Quests");

    int32_t wild_x, wild_y, width, height;
    read_savefile_s32(wild_x);
    read_savefile_s32(wild_y);
    read_savefile_s32(width);
    read_savefile_s32(height);
    if (int code = ended_early()) return code;
    const auto limit = static_cast<int64_t>(array_limits.wilderness_size);
    if (width == 0 && height == 0) width = height = static_cast<int32_t>(limit);
    if (width > limit || height > limit) {
        char text[96];
        format_into(text, sizeof text, "Wilderness is too big (%u/%u)!", static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
        show_load_note(text);
        return SAVEFILE_TOO_MANY_TOWNS;
    }
    // The map is square, and the window of nine blocks must fit into it; the
    // player's position indexes the map.
    if (width != height) return invalid("wilderness height", height);
    // Width and height are equal by now, so one test covers both. A negative size passes the upper
    // limit above and is caught here.
    if (width < wilderness_side_min) return invalid("wilderness size", width);
    // Positions count cells, 16 to a block: a side of 99 allows 0 to 1583.
    if (wild_x < 0 || wild_x >= wild_cells_per_block * width) return invalid("wilderness x", wild_x);
    if (wild_y < 0 || wild_y >= wild_cells_per_block * width) return invalid("wilderness y", wild_y);
    player->wild_x = wild_x;
    player->wild_y = wild_y;
    wild_size = width;
    return 0;
}

namespace {

int read_artifacts() {
    uint16_t count;
    read_savefile_u16(count);
    if (int code = ended_early()) return code;
    if (count > artifacts.count) return too_many("Too many (%u) artifacts!", count, SAVEFILE_TOO_MANY_ARTIFACTS);
    for (int a = 0; a < count; ++a) {
        read_savefile_u8(artifacts.records[a].created);
        skip_savefile_bytes(3);
    }
    if (int code = ended_early()) return code;
    fiddle_note("Loaded Artifacts");
    return 0;
}

int read_hp_and_spells() {
    uint16_t entries;
    read_savefile_u16(entries);
    if (int code = ended_early()) return code;
    if (entries > hp_table_entries)
        return too_many("Too many (%u) hitpoint entries!", entries, SAVEFILE_TOO_MANY_HP_ENTRIES);
    for (int i = 0; i < entries; ++i) read_savefile_s16(player->hp_table[i]);
    for (uint32_t* words : {player->spells_learned, player->spells_worked, player->spells_forgotten})
        for (int i = 0; i < 2; ++i) read_savefile_u32(words[i]);
    uint8_t order[spell_order_size];
    for (uint8_t& entry : order) read_savefile_u8(entry);
    if (int code = ended_early()) return code;
    // An entry is a number below spell_order_size or the mark for an empty place; anything else
    // refuses the file.
    for (size_t i = 0; i < spell_order_size; ++i) {
        if (!spell_order_entry_valid(order[i])) return invalid("spell order", order[i]);
        player->spell_order[i] = order[i];
    }
    return 0;
}

int inventory_fails() {
    show_load_note("Unable to read inventory");
    return SAVEFILE_BAD_INVENTORY;
}

int read_inventory() {
    // The slots have to be empty first, since the checks below take a kind other than 0 as a slot
    // already filled from the file.
    clear_inventory();
    // Pack items close up in the order they come: items from slots 0, 1 and 3 land in 0, 1 and 2.
    // Gaps left by dropped objects vanish the same way.
    int next_pack_slot = 0;
    for (;;) {
        uint16_t slot;
        read_savefile_u16(slot);
        if (int code = ended_early()) return code;
        if (slot == inventory_end_mark) break;
        if (slot >= inventory_slot_count) return invalid("inventory slot", slot);
        Item item{};
        // An item can fail because the file ran out or because its content is refused, and the two
        // give different codes.
        if (!read_item(item)) return savefile_ended_early() ? SAVEFILE_DAMAGED : inventory_fails();
        if (item.kind == 0) continue;  // an older file's object the game no longer keeps
        if (slot < INVEN_WIELD) {
            // A full pack may hold one more object in its overflow slot, as
            // a save before the next turn drops it writes; it comes back
            // there, for that turn to drop. Anything beyond is refused.
            const bool overflows = next_pack_slot == pack_slot_count && slot == INVEN_OVERFLOW &&
                                   inventory[INVEN_OVERFLOW].kind == 0;
            if (next_pack_slot == pack_slot_count && !overflows) {
                show_load_note("Too many items in the inventory!");
                return inventory_fails();
            }
            inventory[static_cast<size_t>(overflows ? INVEN_OVERFLOW : next_pack_slot++)] = item;
        } else {
            // A second item would silently take the place of the first.
            if (inventory[slot].kind != 0) return invalid("equipment slot", slot);
            inventory[slot] = item;
        }
    }
    // The counts and the weight are worked out from the slots, so this waits until all are filled.
    recount_inventory();
    return 0;
}

}  // namespace

int read_towns() {
    uint16_t count;
    read_savefile_u16(count);
    if (int code = ended_early()) return code;
    if (savefile_revision <= 7) {
        // Towns had no records then, and their stores are not told apart:
        // each is read and checked, and the towns are made anew.
        for (int store = 0; store < count; ++store) {
            // Nothing keeps this record, but it has to be read: leaving it out would start the
            // next block in the wrong place.
            StoreRecord scratch{};
            if (!read_store_record(scratch, false)) return SAVEFILE_DAMAGED;
        }
        return 0;
    }
    if (count > array_limits.town_count || count > town_capacity) {
        show_load_note("Error - increase number of towns in misc.txt");
        return SAVEFILE_TOWN_LIMIT;
    }
    empty_stock_cache();
    for (int town = 1; town < count; ++town)
        if (!read_town(town)) return SAVEFILE_DAMAGED;
    // At least 1, so that town index 0 passes the next test even for a file with a count of 0.
    town_count = std::max<uint16_t>(count, 1);
    if (player->town_index < 0 || player->town_index >= town_count) return invalid("current town", player->town_index);
    return 0;
}

// The follow distance was absent before 2.2.3, one byte up to revision 2, and 16 bits since.
int read_pets_and_mixing() {
    if (savefile_revision > 2) {
        read_savefile_s16(player->pet_follow_distance);
    } else if (!savefile_older_than(2, 2, 3)) {
        uint8_t distance = 0;
        read_savefile_u8(distance);
        player->pet_follow_distance = distance;
    } else {
        // Before 2.2.3 the pets followed and had no settings.
        player->pet_follow_distance = old_pet_follow_distance;
        player->pet_flags = 0;
        player->pet_spare = 0;
    }
    if (savefile_revision > 2 || !savefile_older_than(2, 2, 3)) {
        read_savefile_u8(player->pet_flags);
        read_savefile_u8(player->pet_spare);
    }
    uint16_t side;
    read_savefile_u16(side);
    if (int code = ended_early()) return code;
    if (side > potion_mix_side) return invalid("potion mixing size", side);
    // Each byte fills both (i, j) and (j, i), since put_world writes a pair once. A smaller side
    // fills the corner of the table and leaves the rest.
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < i; ++j) PotionMixKnown[i][j] = PotionMixKnown[j][i] = read_savefile_byte();
    return ended_early();
}

namespace {

int read_level_and_ghost() {
    show_load_note("Restoring Dungeon...");
    if (read_dungeon() != 0) {
        show_load_note("Error reading dungeon data");
        return SAVEFILE_BAD_LEVEL;
    }
    char ghost[ghost_name_capacity];
    read_savefile_text(ghost, sizeof ghost);
    skip_savefile_bytes(ghost_spare_bytes);
    if (savefile_older_than(2, 2, 4)) return ended_early();
    int32_t spare;
    read_savefile_s32(spare);
    if (int code = ended_early()) return code;
    // A negative or huge length would make the skip run for ever.
    if (spare < 0) return invalid("spare length", spare);
    if (static_cast<size_t>(spare) > savefile_bytes_left()) {
        // This skip runs past the end, which makes ended_early show its note and give the code.
        skip_savefile_bytes(static_cast<size_t>(spare));
        return ended_early();
    }
    skip_savefile_bytes(static_cast<size_t>(spare));
    return 0;
}

// The two words the writer ends with, and nothing after them.
int check_trailer() {
    // Each sum is taken before the word it is compared with is read, as reading moves both sums
    // on. The second is taken after the first word, so it includes that word.
    const uint32_t expected_plain = load_stream.sum_plain;
    uint32_t plain, stored;
    read_savefile_u32(plain);
    const uint32_t expected_stored = load_stream.sum_stored;
    read_savefile_u32(stored);
    if (load_stream.past_end || plain != expected_plain || stored != expected_stored || savefile_bytes_left() != 0) {
        show_load_note("Savefile checksum mismatch!");
        return SAVEFILE_DAMAGED;
    }
    return 0;
}

}  // namespace

SaveClock save_clock = system_clock_seconds;
ChainSeedSource chain_seed_source = sub_second_seed;

void recount_inventory() {
    player->pack_count = player->equip_count = 0;
    player->pack_weight = 0;
    for (int slot = 0; slot < inventory_slot_count; ++slot) {
        const Item& item = inventory[static_cast<size_t>(slot)];
        if (item.kind == 0) continue;
        // A stack adds one to its count but all its pieces to the weight: 5 items of weight 20 add
        // 1 and 100. Slots below INVEN_WIELD, the overflow slot among them, count as pack.
        ++(slot < INVEN_WIELD ? player->pack_count : player->equip_count);
        player->pack_weight += item.number * item.wgt;
    }
}

bool save_write_stream() {
    // The time and the count are set before put_counters writes them, so the file holds this
    // save's values and not the last one's.
    savefile_save_time = save_clock();
    ++savefile_save_count;
    open_save_stream();
    save_put_header(chain_seed_source());
    save_put_u32(SAVEFILE_REVISION);
    put_counters();
    put_generator();
    put_options();
    put_messages();
    put_knowledge();
    save_put_player();
    put_spells_and_inventory();
    put_world();
    // A dead character has no level to return to. read_savefile makes the same test on the loaded
    // flag, so the player block has to come before it.
    if (!player->is_dead) {
        save_put_level();
        save_put_text(ghost_name);
        for (int i = 0; i < ghost_spare_bytes; ++i) save_put_u8(0);
        save_put_s32(0);
    }
    save_put_previous_character();
    // The trailer holds the sums over what came before, so nothing may be written after it.
    save_put_trailer();
    return true;
}

int read_savefile() {
    char text[64];
    // The version is shown before the header block is read, so the caller must have it in
    // savefile_version already.
    format_into(text, sizeof text, "Loading a %d.%d.%d savefile...", savefile_version.major, savefile_version.minor,
                savefile_version.patch);
    show_load_note(text);
    using Block = int (*)();
    for (Block block : {read_header_and_counters, read_generator, read_options})
        if (int code = block()) return code;
    // Files before 2.2.7 were made with streams through every level.
    if (savefile_older_than(2, 2, 7)) option_byte(opt::terrain_streams) = 1;
    // These blocks run apart from the first three because the streams option must be set after
    // read_options, and because one of them can be abandoned.
    for (Block block : {read_messages, read_lore_and_kinds, read_quests_and_wilderness, read_artifacts}) {
        const int code = block();
        // An abandoned conversion reads as a file without a game turn.
        if (code == SAVEFILE_ABANDONED) return 0;
        if (code != 0) return code;
    }

    if (!read_player()) return SAVEFILE_DAMAGED;
    // Read after the player block, whose bits it would otherwise lose.
    if (option_on(opt::munchkin_death)) player->not_scored |= NOT_SCORED_CHEATED;
    fiddle_note("Loaded extra information");

    // read_towns compares player->town_index with the town count, so these blocks have to follow
    // read_player.
    for (Block block : {read_hp_and_spells, read_inventory, read_towns, read_pets_and_mixing})
        if (int code = block()) return code;
    if (!player->is_dead)
        if (int code = read_level_and_ghost()) return code;
    if (!read_previous_character()) return SAVEFILE_DAMAGED;
    return check_trailer();
}
