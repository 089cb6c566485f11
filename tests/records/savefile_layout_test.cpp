/*
 * Checks the byte layout of savefiles and what the reader refuses, on games that the shared
 * fixture builds from a seed. A typical test writes a game, decodes the stored bytes, compares or
 * patches them at known places, encodes them again and loads the result, then looks at the return
 * code and the notes shown. Two further fixtures write single blocks as older files stored them
 * and call the block readers directly. The game lives in globals, so order matters: a value must
 * be set before the save to be in the file, and a limit lowered for a read is put back afterwards.
 */
#include "records/savefile_layout.h"

#include <gtest/gtest.h>

#include <set>

#include "monster/race_selection.h"
#include "records/savefile_game_fixture.h"
#include "support/hidden_file.h"
#include "terminal/message_log.h"
#include "world/stores.h"

namespace {

using SavefileLayout = SavefileGameTest;

// Gives the settings recognisable values, saves, and reads the decoded bytes back at fixed
// offsets, so a block that moves by even one byte is noticed.
TEST_F(SavefileLayout, TheFixedBlocksStandAtTheirOffsets) {
    build(11);
    savefile_lives = 0x0B0A;
    savefile_save_count = 0x0D0C;
    // Word i is 0x01020304 times i + 1, so a shifted or swapped word shows. The last one, word 62,
    // stands at 32 + 4 * 62 = 280 and holds 63 times the first.
    for (int i = 0; i < rng_word_count; ++i) random_state.rng_words[size_t(i)] = 0x01020304u * uint32_t(i + 1);
    random_state.rng_index = 0x21;
    delay_factor = 7, hitpoint_warning = 3, panel_scroll_x = 2, panel_scroll_y = 1;
    // The wizard flag and the two cheats below are the three bits expected at offset 304, together
    // 0x2102.
    player->wizard = 1;
    cheat_peek = cheat_live = 1;
    autosave_l = 1, autosave_t = 0, autosave_frequency = 0x0123;
    // The flags stay inside each window's mask, and the shifted pattern differs from one window to
    // the next.
    for (int w = 0; w < WINDOW_COUNT; ++w) window_flags[w] = window_flag_masks[w] & (0x5555u << w);
    // With compression on, at most forty messages are written, and the count at offset 438 could
    // be lower than the log's.
    option_byte(opt::compress_savefile) = 0;
    const int messages = count_messages();

    const Bytes stored = save();
    const Bytes plain = decode(stored);
    // Offset and width are in bytes of the decoded file.
    struct Field {
        const char* name;
        size_t offset;
        size_t width;
        uint32_t value;
    };
    // The values are little-endian, so version 3.1.0, stored as the bytes 3, 1, 0, reads as
    // 0x000103. From 310 on stand four groups of eight words: option values at 310, option masks
    // at 342, window flags at 374 and window masks at 406. They end at 438, where the message
    // count begins.
    const std::vector<Field> fields = {
        {"version", 0, 3, 0x000103},
        {"chain seed", 3, 1, pinned_seed},
        {"revision", 4, 4, 25},
        {"reserved", 8, 4, 0},
        {"save time", 12, 4, pinned_time},
        {"lives", 16, 2, 0x0B0A},
        {"save count, one higher", 18, 2, 0x0D0D},
        {"reserved words", 20, 4, 0},
        {"reserved words", 24, 4, 0},
        {"generator reserve", 28, 2, 0},
        {"generator index", 30, 2, 0x21},
        {"first word", 32, 4, 0x01020304},
        {"last word", 280, 4, 0x01020304u * 63},
        {"reserved", 284, 4, 0},
        {"reserved", 296, 4, 0},
        {"delay factor", 300, 1, 7},
        {"hit-point warning", 301, 1, 3},
        {"scroll x", 302, 1, 2},
        {"scroll y", 303, 1, 1},
        {"mode flags", 304, 2, 0x0002 | 0x0100 | 0x2000},
        {"autosave on level change", 306, 1, 1},
        {"timed autosave", 307, 1, 0},
        {"frequency", 308, 2, 0x0123},
        {"option mask 0", 342, 4, option_mask[0]},
        {"option mask 7", 370, 4, option_mask[7]},
        {"window flags 1", 378, 4, window_flags[1]},
        {"window mask 7", 434, 4, window_flag_masks[7]},
        {"message count", 438, 2, uint32_t(messages)},
    };
    for (const Field& f : fields) {
        uint32_t value = 0;
        // The lowest byte comes first: byte 1 of a field is shifted by 8, byte 2 by 16.
        for (size_t i = 0; i < f.width; ++i) value |= uint32_t{plain[f.offset + i]} << (8 * i);
        EXPECT_EQ(value, f.value) << f.name << " at " << f.offset;
    }
    for (int i = 0; i < rng_word_count; ++i)
        EXPECT_EQ(u32_at(plain, 32 + 4 * size_t(i)), random_state.rng_words[size_t(i)]) << i;
    for (int word = 0; word < OPTION_MASK_WORDS; ++word) {
        uint32_t bits = 0;
        // Bit b of word w is option row 32 * w + b, so row 33 is bit 1 of the second word, at
        // offset 314.
        for (int bit = 0; bit < 32; ++bit) bits |= uint32_t{option_table[size_t(32 * word + bit)].value} << bit;
        EXPECT_EQ(u32_at(plain, 310 + 4 * size_t(word)), bits) << word;
    }
    // The trailer: the plain sum before it, and the stored sum with its first word.
    uint32_t plain_sum = 0, stored_sum = 0;
    // Both sums start at byte 4, which leaves out the version and the chain seed. The plain sum
    // stops before the two trailer words, the stored sum only before its own.
    for (size_t k = 4; k < plain.size() - 8; ++k) plain_sum += plain[k];
    for (size_t k = 4; k < stored.size() - 4; ++k) stored_sum += stored[k];
    EXPECT_EQ(u32_at(plain, plain.size() - 8), plain_sum);
    EXPECT_EQ(u32_at(plain, plain.size() - 4), stored_sum);
    // The count was 0x0D0C, the first save stored 0x0D0D, and this one goes on from there.
    EXPECT_EQ(u16_at(decode(save()), 18), 0x0D0E) << "every write counts";
}

// Saves, loads and saves again; the second file has to match the first in all but the save count
// and the trailer.
TEST_F(SavefileLayout, GamesComeBackWholeLivingDeadAndOnTheSurface) {
    struct Case {
        SavefileGameKind kind;
        uint32_t first_seed;
    };
    // Four seeds for each kind of game: 100 to 103, 200 to 203 and 300 to 303.
    for (const Case& c : {Case{SavefileGameKind::Living, 100}, Case{SavefileGameKind::Dead, 200},
                          Case{SavefileGameKind::Surface, 300}}) {
        for (uint32_t seed = c.first_seed; seed < c.first_seed + 4; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            build(seed, c.kind);
            const Bytes a = save();
            ASSERT_EQ(load(a), 0) << last_note();
            // The expected generator state is taken from the file's own bytes, index at 30 and
            // words from 32, and not from the game before the save.
            RandomState in_file{};
            const Bytes plain_a = decode(a);
            in_file.rng_index = u16_at(plain_a, 30);
            for (int i = 0; i < rng_word_count; ++i) in_file.rng_words[size_t(i)] = u32_at(plain_a, 32 + 4 * size_t(i));
            EXPECT_EQ(random_state.rng_words, in_file.rng_words);
            EXPECT_EQ(random_state.rng_index, in_file.rng_index);
            EXPECT_EQ(random_state.rng_quick_mode, 0);

            Bytes plain_b = decode(save());
            // std::mismatch below gets no end for the second file, so the sizes must be equal
            // before it runs.
            ASSERT_EQ(plain_b.size(), plain_a.size());
            EXPECT_EQ(u16_at(plain_b, 18), uint16_t(u16_at(plain_a, 18) + 1));
            // The one expected difference is evened out, or the comparison would stop at byte 18.
            put_u16_at(plain_b, 18, u16_at(plain_a, 18));
            // The last 8 bytes are the two sums. They cover the save count and so differ between
            // the files.
            const size_t body = plain_a.size() - 8;
            const auto first = std::mismatch(plain_a.begin(), plain_a.begin() + long(body), plain_b.begin());
            // On failure this prints the offset of the first byte that differs.
            EXPECT_EQ(first.first - plain_a.begin(), long(body)) << "first difference";
            if (c.kind == SavefileGameKind::Dead) {
                EXPECT_EQ(level_ready, 0) << "no level is read for the dead";
            }
        }
    }
}

TEST_F(SavefileLayout, ADeadCharactersFileEndsWithThePreviousCharacter) {
    build(7, SavefileGameKind::Dead);
    const Bytes dead = decode(save());
    // The same game is written a second time as a living one, so what the two files hold apart
    // from each other comes from this flag.
    player->is_dead = 0;
    const Bytes living = decode(save());
    // The living file holds the level, the ghost and the spare length more;
    // the previous character and the trailer close both.
    const Bytes ghost = {'B', 'r', 'o', 'k', 'e', 'n', ' ', 'G', 'h', 'o', 's', 't', 0};
    EXPECT_EQ(find_bytes(dead, ghost), std::string::npos);
    const size_t at = find_bytes(living, ghost);
    ASSERT_NE(at, std::string::npos);
    // Behind the ghost's name and its closing zero stand 60 more bytes of the ghost and 4 for the
    // spare length. What is left is the previous character and the trailer.
    const size_t tail = living.size() - (at + ghost.size() + 60 + 4);
    // The comparison counts back from the end of the dead character's file, so that file must be
    // longer than the tail.
    ASSERT_LT(tail, dead.size());
    // The 8 bytes of the trailer are left out, as the sums of two different files differ.
    EXPECT_TRUE(std::equal(living.end() - long(tail), living.end() - 8, dead.end() - long(tail)))
        << "the previous character follows the mixing table";
}

TEST_F(SavefileLayout, ACompressedSavefileKeepsTheNewestFortyMessages) {
    build(8);
    for (bool compressed : {true, false}) {
        SCOPED_TRACE(compressed);
        clear_message_log();
        // A hundred messages are well over the limit of forty, and the numbered texts tell which
        // ones were kept.
        for (int i = 0; i < 100; ++i) append_message(("message " + std::to_string(i)).c_str(), i % 16);
        option_byte(opt::compress_savefile) = compressed;
        const Bytes file = save();
        const Bytes plain = decode(file);
        EXPECT_EQ(u16_at(plain, 438), compressed ? 40 : 100);
        ASSERT_EQ(load(file), 0) << last_note();
        const int kept = compressed ? 40 : 100;
        ASSERT_EQ(count_messages(), kept);
        EXPECT_STREQ(message_text_by_age(0), "message 99");
        EXPECT_EQ(message_colour_by_age(0), 99 % 16);
        // Ages count from the newest message at 0. With compression the oldest kept has age 39 and
        // is message 60; without it, age 99 is message 0.
        EXPECT_EQ(message_text_by_age(kept - 1), "message " + std::to_string(100 - kept));
    }
}

TEST_F(SavefileLayout, SmallerCountsLeaveTheLaterEntriesAsTheyWere) {
    build(9);
    // A file of a program with fewer kinds: the last kind's flags stay.
    const size_t kinds = item_kinds.count;
    // The count is lowered only for the save, so the file holds one kind fewer than the reading
    // program has.
    item_kinds.count = kinds - 1;
    const Bytes file = save();
    item_kinds.count = kinds;
    wipe_savefile_game();
    // The marks are set after the wipe and just before the read, so only the read could change
    // them.
    item_kinds.records[kinds - 1].aware = 1;
    item_kinds.records[kinds - 1].tried = 1;
    open_load_stream(file);
    ASSERT_EQ(read_savefile(), 0) << last_note();
    EXPECT_EQ(item_kinds.records[kinds - 1].aware, 1);
    EXPECT_EQ(item_kinds.records[kinds - 1].tried, 1);

    // A wilderness of 0 by 0 is the limit of "misc.txt".
    player->wild_x = 0x0731, player->wild_y = 0x0732;
    Bytes plain = decode(save());
    const size_t at = find_bytes(plain, {0x31, 0x07, 0, 0, 0x32, 0x07, 0, 0});
    // Makes sure the bytes found are the right ones: the map's side has to follow x and y.
    ASSERT_EQ(u32_at(plain, at + 8), uint32_t(wild_size));
    put_u32_at(plain, at + 8, 0), put_u32_at(plain, at + 12, 0);
    // A value the reader has to replace, so that an untouched size cannot pass for the limit.
    wild_size = 40;
    ASSERT_EQ(load(encode_with_trailer(plain)), 0) << last_note();
    EXPECT_EQ(wild_size, int32_t(array_limits.wilderness_size));
}

// The file holds as many entries as the limits allow and loads. For most cases the reading program
// then gets one entry less, which makes the same file one too large.
TEST_F(SavefileLayout, EachCountAtItsLimitLoadsAndOneMoreIsRefused) {
    build(12);
    // Tests that look up hp_block or inventory_block mark the table like this before they save.
    mark_hp_table();
    const Bytes file = save();
    ASSERT_EQ(load(file), 0) << last_note();

    // make runs first, while the limits are still as built; before lowers one of them for the
    // read, and after has to undo exactly that.
    struct Case {
        const char* name;
        std::function<Bytes()> make;   // the file, from the game as built
        std::function<void()> before;  // what the reading program has less of
        std::function<void()> after;
        std::vector<std::string> notes;
        int code;
    };
    const size_t races = monster_races.count, kinds = item_kinds.count, arts = artifacts.count;
    const size_t quests = quest_records.size();
    QuestRecord last_quest{};
    const uint16_t towns_limit = array_limits.town_count;
    const uint32_t wild_limit = array_limits.wilderness_size;
    const auto as_built = [&] { return file; };
    const auto patched = [&](const std::function<void(Bytes&)>& patch) {
        // The inner function copies what it uses, because the patch parameter is gone by the time
        // the case runs.
        return [=] {
            Bytes plain = decode(file);
            patch(plain);
            return encode(plain);
        };
    };
    // An inventory entry is a 16-bit slot number and then the item, which begins with its kind, so
    // the case of kind 0 writes 2 bytes into the block. The hit-point case asks for 51 entries,
    // one more than the reader takes.
    const std::vector<Case> cases = {
        {"races", as_built, [&] { monster_races.count = races - 1; }, [&] { monster_races.count = races; },
         {"Too many (" + std::to_string(races) + ") monster races!"}, 21},
        {"kinds", as_built, [&] { item_kinds.count = kinds - 1; }, [&] { item_kinds.count = kinds; },
         {"Too many (" + std::to_string(kinds) + ") object kinds!"}, 22},
        {"town capacity", as_built, [&] { array_limits.town_count = uint16_t(towns_limit - 1); },
         [&] { array_limits.town_count = towns_limit; },
         {"Too many (" + std::to_string(towns_limit) + ") towns!"}, 23},
        {"quests", as_built, [&] { last_quest = quest_records.back(), quest_records.pop_back(); },
         [&] { quest_records.push_back(last_quest); },
         {"Too many (" + std::to_string(quests) + ") quests!"}, 23},
        {"wilderness", as_built, [&] { array_limits.wilderness_size = wild_limit - 1; },
         [&] { array_limits.wilderness_size = wild_limit; },
         {"Wilderness is too big (" + std::to_string(wild_limit) + "/" + std::to_string(wild_limit) + ")!"}, 23},
        {"artifacts", as_built, [&] { artifacts.count = arts - 1; }, [&] { artifacts.count = arts; },
         {"Too many (" + std::to_string(arts) + ") artifacts!"}, 24},
        {"hit points", patched([](Bytes& p) { put_u16_at(p, hp_block(p), 51); }), [] {}, [] {},
         {"Too many (51) hitpoint entries!"}, 25},
        {"an item of kind 0", patched([](Bytes& p) { put_u16_at(p, inventory_block(p) + 2, 0); }), [] {}, [] {},
         {"Invalid object kind (0)!", "Unable to read inventory"}, 21},
        {"monsters", as_built, [&] { allocate_monster_list(1); },
         [&] { allocate_monster_list(array_limits.monster_list_size); }, {}, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is made before the wipe and before the limit is lowered.
        const Bytes damaged = c.make();
        clear_notes();
        wipe_savefile_game();
        c.before();
        open_load_stream(damaged);
        EXPECT_EQ(read_savefile(), c.code);
        // The limit goes back before the assertions below, since a failing ASSERT leaves the test
        // at once.
        c.after();
        std::vector<std::string> shown = notes();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), "Loading a 3.1.0 savefile...");
        // The number of monsters depends on the game built, so only the words around it are
        // compared.
        if (c.code == 34) {
            ASSERT_GE(shown.size(), 4u);
            EXPECT_EQ(shown[1], "Restoring Dungeon...");
            EXPECT_EQ(shown[2].rfind("Too many (", 0), 0u) << shown[2];
            EXPECT_NE(shown[2].find(") monster entries!"), std::string::npos) << shown[2];
            EXPECT_EQ(shown[3], "Error reading dungeon data");
            continue;
        }
        // The loading note was checked above; what remains has to match the case's list exactly.
        shown.erase(shown.begin());
        EXPECT_EQ(shown, c.notes);
    }
}

TEST_F(SavefileLayout, AnOverflowingPackComesBackWholeAndOneObjectMoreIsRefused) {
    // A full pack and an object in the overflow slot, as a save before the
    // next turn drops it writes them; each marked by its number.
    build(13);
    ASSERT_NE(inventory[0].kind, 0);
    // Fills the pack slots, the overflow slot and the wield slot with copies of the first object.
    // The number slot + 1 tells them apart after the load.
    for (int slot = 0; slot <= INVEN_WIELD; ++slot) {
        inventory[size_t(slot)] = inventory[0];
        inventory[size_t(slot)].number = uint8_t(slot + 1);
    }
    mark_hp_table();
    const Bytes plain = decode(save());
    ASSERT_EQ(load(encode(plain)), 0) << last_note();
    for (int slot = 0; slot <= INVEN_OVERFLOW; ++slot) EXPECT_EQ(inventory[size_t(slot)].number, slot + 1) << slot;
    // The object in the overflow slot counts as part of the pack.
    EXPECT_EQ(player->pack_count, INVEN_OVERFLOW + 1);

    // Where each entry's slot number stands: entry n of the inventory block.
    open_save_stream();
    save_put_item(inventory[0]);
    // The entry size is measured by writing one item and adding 2 bytes for the slot number. It
    // holds for every entry because they are copies that differ only in their number.
    const size_t entry = 2 + save_stream.bytes.size();
    struct Case {
        const char* name;
        size_t entry;
        uint16_t slot;
    };
    // No slot is empty up to the wield slot, so entry n belongs to slot n. Slot 22 is the last of
    // the pack, and the entry after the overflow's is the wielded object's.
    for (const Case& c : {Case{"the overflow's object stored in a pack slot", INVEN_OVERFLOW, 22},
                          Case{"a second object for the overflow slot", INVEN_OVERFLOW + 1, INVEN_OVERFLOW}}) {
        SCOPED_TRACE(c.name);
        Bytes patched = plain;
        const size_t at = inventory_block(patched) + c.entry * entry;
        // Checks that the computed offset really meets the slot number about to be changed.
        ASSERT_EQ(u16_at(patched, at), c.entry == INVEN_OVERFLOW ? INVEN_OVERFLOW : INVEN_WIELD);
        put_u16_at(patched, at, c.slot);
        EXPECT_EQ(load(encode_with_trailer(patched)), 21);
        EXPECT_EQ(notes(), (std::vector<std::string>{"Loading a 3.1.0 savefile...", "Too many items in the inventory!",
                                                     "Unable to read inventory"}));
    }
}

TEST_F(SavefileLayout, TheCarriedWeightComesBackWhole) {
    // 23 stacks of 30 of a kind of 5 pounds or more, beyond what 16 bits hold.
    build(13);
    int16_t heavy = 1;
    while (heavy < int16_t(item_kinds.count) && item_kinds.records[heavy].weight < 50) ++heavy;
    ASSERT_LT(heavy, int16_t(item_kinds.count));
    for (int slot = 0; slot < pack_slot_count; ++slot) {
        init_item_from_kind(inventory[size_t(slot)], heavy);
        inventory[size_t(slot)].number = 30;
    }
    recount_inventory();
    const int32_t carried = player->pack_weight;
    // That is at least 34500, while a signed 16-bit number ends at 32767.
    ASSERT_GE(carried, 23 * 30 * 50);
    ASSERT_EQ(load(save()), 0) << last_note();
    EXPECT_EQ(player->pack_weight, carried);
}

TEST_F(SavefileLayout, ABlockOfTooManyTownsIsRefused) {
    // A town count above the limit, from a program whose capacity it fits.
    build(13);
    ASSERT_EQ(town_count, 3);
    const uint16_t limit = array_limits.town_count;
    // The limit is 2 during the save as well, so the capacity stored in the file passes its own
    // check. Only the three towns in the block itself are then too many.
    array_limits.town_count = 2;
    const Bytes file = save();
    EXPECT_EQ(load(file), 33);
    // Restored before the last check, so that later tests have the old limit even if this one
    // fails.
    array_limits.town_count = limit;
    EXPECT_EQ(last_note(), "Error - increase number of towns in misc.txt");
}

TEST_F(SavefileLayout, OptionsTakeTheFilesBitOnlyWhereBothMasksHaveIt) {
    build(14);
    const int rows[] = {opt::quick_messages, opt::always_pickup, opt::auto_haggle, opt::maximize_mode};
    // All four options are on in the file and off in the reading game, so one that is on after the
    // load was taken from the file.
    for (int row : rows) option_byte(row) = 1;
    window_flags[1] = window_flag_masks[1];
    const Bytes file = save();
    const Bytes plain = decode(file);

    // The file's mask loses the second row; the program's loses the third.
    Bytes patched = plain;
    const int without_file_mask = rows[1];
    const int without_own_mask = rows[2];
    // The option masks begin at 342. Row r is bit r % 8 of byte r / 8, so row 13, for example,
    // would be bit 5 of the second byte.
    patched[342 + size_t(without_file_mask / 8)] &= uint8_t(~(1u << (without_file_mask % 8)));
    put_u32_at(patched, 406 + 4, 0);  // window 1's flags are none that exist
    // Keeps the whole mask word, so that it can be put back right after the read and before the
    // first ASSERT.
    const uint32_t own_mask_word = option_mask[without_own_mask / 32];
    wipe_savefile_game();
    for (int row : rows) option_byte(row) = 0;
    sync_option_table(0);  // the table follows the stores
    // A flag of the program's own, which has to survive because the file's mask for this window is
    // empty.
    window_flags[1] = 0x1;
    option_mask[without_own_mask / 32] &= ~(uint32_t{1} << (without_own_mask % 32));
    open_load_stream(encode_with_trailer(patched));
    const int code = read_savefile();
    option_mask[without_own_mask / 32] = own_mask_word;
    ASSERT_EQ(code, 0) << last_note();
    EXPECT_TRUE(option_on(rows[0]));
    EXPECT_FALSE(option_on(without_file_mask));
    EXPECT_FALSE(option_on(without_own_mask));
    EXPECT_TRUE(option_on(opt::maximize_mode)) << "a birth option";
    // The option table and the stores behind it must agree for every row after a load, not just
    // for the four tested.
    for (int row = 0; row < option_row_count; ++row) ASSERT_EQ(option_table[size_t(row)].value, option_byte(row)) << row;
    EXPECT_EQ(window_flags[1], 0x1u);
}

TEST_F(SavefileLayout, PackItemsCloseUpAndEquipmentKeepsItsSlot) {
    build(15);
    clear_inventory();
    Item sword{};
    init_item_from_kind(sword, int(item_kinds.count) / 2);
    // Slots with gaps between them, each object's number being its old slot. After the load they
    // must stand in slots 0, 1 and 2 in the same order.
    for (int slot : {3, 7, 9}) {
        inventory[size_t(slot)] = sword;
        inventory[size_t(slot)].number = uint8_t(slot);
    }
    inventory[INVEN_LEFT] = sword;
    inventory[INVEN_LEFT].number = 2;
    // The counts and the weight are cleared, so the right values afterwards can only come from the
    // load.
    player->pack_count = player->equip_count = player->pack_weight = 0;
    ASSERT_EQ(load(save()), 0) << last_note();
    const int numbers[] = {3, 7, 9};
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(inventory[size_t(slot)].number, numbers[slot]);
    for (int slot : {3, 7, 9}) EXPECT_EQ(inventory[size_t(slot)].kind, 0) << slot;
    EXPECT_EQ(inventory[INVEN_LEFT].number, 2);
    EXPECT_EQ(player->pack_count, 3);
    EXPECT_EQ(player->equip_count, 1);
    // The 2 worn objects weigh in along with the 19 in the pack, so 21 times the weight of one is
    // expected.
    EXPECT_EQ(player->pack_weight, (3 + 7 + 9 + 2) * inventory[0].wgt);

    // An empty inventory is its end mark alone.
    clear_inventory();
    mark_hp_table();
    const Bytes plain = decode(save());
    EXPECT_EQ(u16_at(plain, inventory_block(plain)), inventory_end_mark);
    ASSERT_EQ(load(encode(plain)), 0) << last_note();
    EXPECT_EQ(player->pack_count + player->equip_count, 0);
}

TEST_F(SavefileLayout, BadValuesAndDamageAreRefused) {
    // A case changes the game before the save, the plain bytes after it, or both.
    struct Case {
        const char* name;
        std::function<void()> state;         // the game holds the value
        std::function<void(Bytes&)> patch;  // or the plain bytes do
        std::string note;
    };
    const auto wild_fields = [](Bytes& p) {
        // The wilderness block: x and y (marked), then the two sides.
        return find_bytes(p, {0x31, 0x07, 0, 0, 0x32, 0x07, 0, 0});
    };
    // Bytes 0 to 2 are the version and byte 4 is the low byte of the revision. For 2.0.5 the note
    // gives revision 0, although the bytes still hold 25.
    const std::vector<Case> cases = {
        {"delay factor", [] { delay_factor = 10; }, nullptr, "Invalid delay factor (10)!"},
        {"spell order", [] { player->spell_order[5] = 70; }, nullptr, "Invalid spell order (70)!"},
        {"current town", [] { player->town_index = int16_t(town_count); }, nullptr, "Invalid current town (3)!"},
        {"wilderness height", nullptr,
         [&](Bytes& p) {
             const size_t at = wild_fields(p);
             // The two sides follow x and y at 8 and 12 bytes. They differ here, and the note
             // names the second.
             put_u32_at(p, at + 8, 20), put_u32_at(p, at + 12, 21);
         },
         "Invalid wilderness height (21)!"},
        {"wilderness side", nullptr,
         [&](Bytes& p) {
             const size_t at = wild_fields(p);
             // The position moves to 3, 3, which lies inside a map of side 5, so that only the
             // side itself is wrong.
             put_u32_at(p, at, 3), put_u32_at(p, at + 4, 3);
             put_u32_at(p, at + 8, 5), put_u32_at(p, at + 12, 5);
         },
         "Invalid wilderness size (5)!"},
        {"wilderness x", nullptr, [&](Bytes& p) { put_u32_at(p, wild_fields(p), 0xFFFFFFFF); },
         "Invalid wilderness x (-1)!"},
        {"equipment twice",
         [] {
             const Item ring = inventory[INVEN_LEFT];
             clear_inventory();
             // Both slots hold the same ring, so the second entry can be turned into a repeat by
             // changing its slot number alone.
             inventory[INVEN_LEFT] = inventory[INVEN_RIGHT] = ring;
         },
         [](Bytes& p) {
             // The second item's slot follows the first item.
             open_save_stream();
             save_put_item(inventory[INVEN_LEFT]);
             // The second entry begins after the first one's 2-byte slot number and its item,
             // whose length is measured by writing it.
             const size_t at = inventory_block(p) + 2 + save_stream.bytes.size();
             ASSERT_EQ(u16_at(p, at), INVEN_RIGHT);
             // Slot numbers fit in the low byte, so the high byte can stay zero.
             p[at] = INVEN_LEFT;
         },
         "Invalid equipment slot (27)!"},
        {"revision 26", nullptr, [](Bytes& p) { p[4] = 26; }, "Unsupported savefile version 3.1.0 (revision 26)!"},
        {"version 3.2.0", nullptr, [](Bytes& p) { p[1] = 2; }, "Unsupported savefile version 3.2.0 (revision 25)!"},
        {"version 3.1.1", nullptr, [](Bytes& p) { p[2] = 1; }, "Unsupported savefile version 3.1.1 (revision 25)!"},
        {"version 2.0.5, older than any layout known", nullptr, [](Bytes& p) { p[0] = 2, p[1] = 0, p[2] = 5; },
         "Unsupported savefile version 2.0.5 (revision 0)!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(16);
        // The marks go in before the save, because the wilderness patches search for them.
        player->wild_x = 0x0731, player->wild_y = 0x0732;
        mark_hp_table();
        if (c.state) c.state();
        Bytes plain = decode(save());
        if (c.patch) c.patch(plain);
        clear_notes();
        // encode does not work out new sums, yet the note expected is about the value: the reader
        // refuses it on the way, before the trailer is compared.
        EXPECT_EQ(load(encode(plain)), SAVEFILE_DAMAGED);
        EXPECT_EQ(last_note(), c.note);
    }
}

// A damaged file may fail at different places in the reader, so the loops ask only for some code
// other than 0.
TEST_F(SavefileLayout, EveryCutAndEveryChangedByteFails) {
    build(17, SavefileGameKind::Dead);
    const Bytes file = save();
    ASSERT_EQ(load(file), 0);
    // Every prefix in the fixed blocks, then a stride through the rest.
    for (size_t length = 0; length < file.size(); length += length < 600 ? 1 : 37) {
        ASSERT_NE(load(Bytes(file.begin(), file.begin() + long(length))), 0) << length;
    }
    // Starts at 8, behind the version, the chain seed and the revision.
    for (size_t at = 8; at < file.size(); at += at < 600 ? 1 : 29) {
        Bytes changed = file;
        // The value mixed in runs from 1 to 255 and is never 0, so the byte really changes: offset
        // 254 gives 255, and offset 255 gives 1 again.
        changed[at] ^= uint8_t(1 + at % 255);
        ASSERT_NE(load(changed), 0) << at;
    }
    Bytes longer = file;
    longer.push_back(0);
    // A byte too many changes where the trailer is expected, and the sums no longer agree.
    EXPECT_EQ(load(longer), SAVEFILE_DAMAGED);
    EXPECT_EQ(last_note(), "Savefile checksum mismatch!");
    Bytes gold = decode(file);
    const size_t at = find_bytes(gold, {'a', ' ', 'd', 'r', 'a', 'w', 'n'});  // the cause of death, in the player block
    ASSERT_NE(at, std::string::npos);
    // The text stays readable and no limit is broken, so only the sums can tell that a letter was
    // changed.
    gold[at] = 'A';
    EXPECT_EQ(load(encode(gold)), SAVEFILE_DAMAGED);
    EXPECT_EQ(last_note(), "Savefile checksum mismatch!");
}

TEST_F(SavefileLayout, LoadNotesAndTheFiddleModesNotes) {
    build(18);
    const Bytes file = save();
    ASSERT_EQ(load(file), 0);
    EXPECT_EQ(notes(), (std::vector<std::string>{"Loading a 3.1.0 savefile...", "Restoring Dungeon..."}));
    EXPECT_EQ(harness->row(2).find("Loading"), 0u);

    clear_notes();
    // The same file is read again, now with a note after each block between the loading note and
    // the dungeon's.
    fiddle_requested = true;
    ASSERT_EQ(load(file), 0);
    EXPECT_EQ(notes(), (std::vector<std::string>{
                           "Loading a 3.1.0 savefile...", "Loaded Randomizer Info", "Loaded Option Flags",
                           "Loaded Messages", "Loaded Monster Memory", "Loaded Object Memory", "Loaded Quests",
                           "Loaded Artifacts", "Loaded extra information", "Restoring Dungeon..."}));
}

}  // namespace

// Blocks that older files stored in their own forms, written here as each
// version and revision stored them and read with the file's version set.
class SavefileOlderBlocks : public SavefileGameTest {
protected:
    // The version and the revision are globals that open_as overwrites, so they go back before the
    // base fixture takes the game down.
    void TearDown() override {
        savefile_version = saved_version;
        savefile_revision = saved_revision;
        SavefileGameTest::TearDown();
    }
    // Writes a header and then the given block, and opens those bytes for reading. The header
    // carries the current version, so the older version and revision are set after it has been
    // read; set earlier, they would be overwritten.
    static void open_as(uint8_t major, uint8_t minor, uint8_t patch, uint32_t revision, const std::function<void()>& writer) {
        open_save_stream();
        save_put_header(0x5C);
        writer();
        open_load_stream(save_stream.bytes);
        read_savefile_header();
        savefile_version = {major, minor, patch};
        savefile_revision = revision;
    }
    // Filled in when the test object is made, before a test can change the globals.
    SavefileVersion saved_version = savefile_version;
    uint32_t saved_revision = savefile_revision;
};

TEST_F(SavefileOlderBlocks, OptionsMessagesPetsAndCountsOfOlderFiles) {
    // Options: no scroll settings in 2.x, no autosave before 2.1.0.
    struct OptionCase {
        uint8_t major, minor, patch;
        bool scroll, autosave;
    };
    for (const OptionCase& c : {OptionCase{3, 1, 0, true, true}, OptionCase{2, 2, 8, false, true},
                                OptionCase{2, 1, 0, false, true}, OptionCase{2, 0, 9, false, false}}) {
        SCOPED_TRACE(testing::Message() << int(c.major) << "." << int(c.minor) << "." << int(c.patch));
        // Preset values show what the reader does with missing settings: the scroll values stay at
        // 7, while the autosave values go to 0.
        panel_scroll_x = panel_scroll_y = 7;
        autosave_l = autosave_t = 1;
        autosave_frequency = 50;
        player->wizard = 0;
        open_as(c.major, c.minor, c.patch, c.major == 3 ? 25 : 0, [&] {
            // Sixteen bytes stand before the delay factor, as offsets 284 to 299 do in a whole
            // file.
            for (int k = 0; k < 16; ++k) save_put_u8(0);
            save_put_u8(3), save_put_u8(4);
            if (c.scroll) save_put_u8(1), save_put_u8(2);
            save_put_u16(0x0002);  // wizard mode
            if (c.autosave) save_put_u8(1), save_put_u8(0), save_put_s16(25);
            // Empty masks mean that no option and no window flag is taken from this block.
            for (int k = 0; k < 2 * OPTION_MASK_WORDS + 2 * WINDOW_COUNT; ++k) save_put_u32(0);
        });
        ASSERT_EQ(read_options(), 0) << last_note();
        // Nothing left over shows that the reader took exactly the fields this version stored.
        EXPECT_EQ(savefile_bytes_left(), 0u);
        EXPECT_EQ(std::make_pair(delay_factor, hitpoint_warning), std::make_pair(uint8_t{3}, uint8_t{4}));
        EXPECT_EQ(std::make_pair(panel_scroll_x, panel_scroll_y),
                  c.scroll ? std::make_pair(uint8_t{1}, uint8_t{2}) : std::make_pair(uint8_t{7}, uint8_t{7}));
        EXPECT_EQ(player->wizard, 1);
        EXPECT_EQ(std::make_tuple(autosave_l, autosave_t, autosave_frequency),
                  c.autosave ? std::make_tuple(uint8_t{1}, uint8_t{0}, int16_t{25}) : std::make_tuple(uint8_t{0}, uint8_t{0}, int16_t{0}));
    }

    // Messages: no colour byte below revision 11, and then white.
    for (uint32_t revision : {10u, 11u}) {
        SCOPED_TRACE(revision);
        clear_message_log();
        open_as(3, 1, 0, revision, [&] {
            save_put_s16(2);
            for (const char* text : {"The old mill burns.", "You feel lucky."}) {
                save_put_text(text);
                if (revision >= 11) save_put_u8(13);
            }
        });
        ASSERT_EQ(read_messages(), 0) << last_note();
        EXPECT_EQ(savefile_bytes_left(), 0u);
        EXPECT_STREQ(message_text_by_age(0), "You feel lucky.");
        // Age 1 is the older of the two messages.
        EXPECT_EQ(message_colour_by_age(1), revision >= 11 ? 13 : 1);
    }

    // Pets: a u8 distance up to revision 2 from 2.2.3 on, no block before.
    struct PetCase {
        uint8_t minor, patch;
        uint32_t revision;
        int16_t distance;
        uint8_t flags;
    };
    // The first case has no block, so the defaults 6 and 0 must replace the presets below. The
    // last has a signed 16-bit distance: -10 cannot be held by the single byte of the earlier
    // revisions.
    for (const PetCase& c : {PetCase{2, 2, 0, 6, 0}, PetCase{2, 3, 0, 25, 5}, PetCase{2, 8, 2, 25, 5}, PetCase{2, 8, 3, -10, 5}}) {
        SCOPED_TRACE(testing::Message() << "2." << int(c.minor) << "." << int(c.patch) << " r" << c.revision);
        player->pet_follow_distance = 1, player->pet_flags = 7;
        // Tells whether the file has the block at all: 2.2.0 has none, 2.3.0 at revision 0 has
        // one, and above revision 2 it is there whatever the version.
        const bool block = c.revision > 2 || !(c.minor < 2 || (c.minor == 2 && c.patch < 3));
        open_as(2, c.minor, c.patch, c.revision, [&] {
            if (c.revision > 2)
                save_put_s16(c.distance);
            else if (block)
                save_put_u8(static_cast<uint8_t>(c.distance));
            if (block) save_put_u8(5), save_put_u8(0);
            save_put_u16(0);  // an empty mixing table
        });
        ASSERT_EQ(read_pets_and_mixing(), 0) << last_note();
        EXPECT_EQ(savefile_bytes_left(), 0u);
        EXPECT_EQ(std::make_pair(player->pet_follow_distance, player->pet_flags), std::make_pair(c.distance, c.flags));
    }

    // Before 2.2.3 a town capacity above the limit is lowered, and quests
    // beyond the game's are read past; 2.2.2 keeps two birth answers.
    const uint16_t towns_limit = array_limits.town_count;
    const uint16_t quests_held = static_cast<uint16_t>(quest_records.size());
    for (const uint8_t patch : {2, 3}) {
        SCOPED_TRACE(int(patch));
        open_as(2, 2, patch, 0, [&] {
            save_put_u16(static_cast<uint16_t>(towns_limit + 1));
            save_put_u16(static_cast<uint16_t>(quests_held + 1));
            // The loop runs up to and including quests_held, which gives the one entry more that
            // was announced above.
            for (int q = 0; q <= quests_held; ++q) save_put_s16(0), save_put_s16(0);
            if (patch == 2) save_put_u8(1), save_put_u8(1);  // the answers 2.2.1 and 2.2.2 kept
            save_put_s32(0), save_put_s32(0), save_put_s32(0), save_put_s32(0);
        });
        // The options start opposite to what the stored answers mean. The second answer is for the
        // wilderness, so a 1 there turns the vanilla town off.
        option_byte(opt::ironman_hard_quests) = 0;
        option_byte(opt::vanilla_town) = 1;
        if (patch == 2) {
            EXPECT_EQ(read_quests_and_wilderness(), 0) << last_note();
            EXPECT_EQ(savefile_bytes_left(), 0u);
            EXPECT_EQ(std::make_pair(option_byte(opt::ironman_hard_quests), option_byte(opt::vanilla_town)),
                      std::make_pair(uint8_t{1}, uint8_t{0}));
        } else {
            // From 2.2.3 on the capacity above the limit is an error, and the reader stops there
            // without reaching the quests.
            EXPECT_EQ(read_quests_and_wilderness(), SAVEFILE_TOO_MANY_TOWNS);
            EXPECT_EQ(last_note(), "Too many (" + std::to_string(towns_limit + 1) + ") towns!");
        }
    }
}

// The questions of very old files, asked inside the quest block on the
// memory port: the quest block of a file of that version with no entries.
class SavefileOldQuestions : public SavefileOlderBlocks {
protected:
    void SetUp() override {
        SavefileOlderBlocks::SetUp();
        saved_quests = quest_records;
        // The flags are copied race by race because choosing a foe for a quest changes them.
        for (size_t race = 0; race < monster_races.count; ++race) saved_race_flags.push_back(monster_races.records[race].flags);
        // With the bell on, a key that a question does not take can be counted.
        option_byte(opt::ring_bell) = 1;
    }
    void TearDown() override {
        prepare_monster_selection(nullptr, nullptr);
        // The quests' foes became questors.
        for (size_t race = 0; race < saved_race_flags.size(); ++race) monster_races.records[race].flags = saved_race_flags[race];
        // The quests and the race flags go back before the base fixture's TearDown runs.
        quest_records = saved_quests;
        SavefileOlderBlocks::TearDown();
    }
    // The block read with the keys typed; what the run came to.
    RunOutcome answer(uint8_t minor, uint8_t patch, const std::string& keys) {
        clear_notes();
        // The block announces no quests, and its four zeros are the wilderness position and the
        // two sides.
        open_as(2, minor, patch, 0, [] {
            save_put_u16(array_limits.town_count);
            save_put_u16(0);
            for (int k = 0; k < 4; ++k) save_put_s32(0);
        });
        harness->type(keys, 1);
        // The run ends when the read returns, when it quits, or when it waits for a key and none
        // is left. Only in the first case is code set anew.
        return harness->run([this] { code = read_quests_and_wilderness(); });
    }
    std::vector<int> taken() const {
        std::vector<int> out;
        // Status 1 marks a quest as taken; the result is the list of their indexes in rising
        // order.
        for (size_t q = 0; q < quest_records.size(); ++q)
            if (quest_records[q].status == 1) out.push_back(static_cast<int>(q));
        return out;
    }
    // What the terminal shows once its last changes are out.
    std::string row(int y) const {
        // Pending changes reach the rows only with a refresh, and a run that stops at a question
        // may still have some.
        terminal_refresh();
        return SavefileGameTest::row(y);
    }
    int code = -1;
    std::vector<QuestRecord> saved_quests;
    std::vector<std::array<uint32_t, MONSTER_FLAG_WORDS>> saved_race_flags;
};

TEST_F(SavefileOldQuestions, AFileBefore220AsksForTheQuestsAndThenForHardQuests) {
    // The extra-quest question first, its answer field at column 37 from "20".
    ASSERT_EQ(answer(1, 3, "").end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(15), "     You can input yourself the number of quest you'd like to");
    EXPECT_EQ(row(16), "     perform next to two obligatory ones ( Oberon and the Serpent of Chaos )");
    EXPECT_EQ(row(17), "     In case you do not want any additional quest, just enter 0");
    EXPECT_EQ(row(20).substr(0, 36), "  Number of additional quest? (<50) ");
    EXPECT_EQ(row(20).substr(37, 2), "20");

    struct Case {
        const char* keys;
        std::vector<int> quests;
    };
    // Two backspaces remove the offered "20" before a number is typed. The 5 gives five extra
    // quests from index 40 on, next to the fixed 8 and 9. The last key, n, answers the hard-quests
    // question.
    const Case cases[] = {
        {"\b\b5\rn", {8, 9, 40, 41, 42, 43, 44}},
        {"\b\b50\r\b\b\x1bn", {8, 9}},  // 50 is asked again, Escape takes none
        {"\x1bn", {8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Each case starts from the quests of the fixture, or those taken in the case before would
        // still be there.
        quest_records = saved_quests;
        quest_records[12].status = 1;  // a quest of the file is forgotten
        ASSERT_EQ(answer(1, 3, c.keys).end, RunEnd::Returned) << row(20);
        EXPECT_EQ(code, 0) << last_note();
        EXPECT_EQ(taken(), c.quests);
        // Extra quests have to come with a foe and a number to kill; an index alone is not enough.
        for (int q : c.quests)
            if (q >= 40) {
                EXPECT_GT(quest_records[static_cast<size_t>(q)].race, 0) << q;
                EXPECT_GT(quest_records[static_cast<size_t>(q)].maximum_count, 0) << q;
            }
        EXPECT_EQ(option_byte(opt::ironman_hard_quests), 0);
        // The rows used by the questions must be blank again after the last answer.
        for (int r = 14; r <= 20; ++r) EXPECT_EQ(row(r), "") << r;
    }
}

TEST_F(SavefileOldQuestions, AMissingHelpSaysSoAtEachAsking) {
    // The help file stays hidden as long as this object lives, that is, to the end of the test.
    const HiddenFile help(lib->path("help/birth.txt"));
    // Escape at the first "-more-" still lets the second asking say so.
    ASSERT_EQ(answer(2, 0, "?\x1b?").end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Cannot open 'birth.txt'. -more-");
    message_line_busy = 0;  // the run stopped inside the message's wait
}

TEST_F(SavefileOldQuestions, TheOptionQuestionsTakeTheirKeys) {
    // 2.2.0 asks only for hard quests, under its five lines.
    ASSERT_EQ(answer(2, 0, "").end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(14).substr(2), "Using 'hard quests' mode makes the random quests harder, because");
    EXPECT_EQ(row(18).substr(2), "to this level.");
    EXPECT_EQ(row(20), "  Use 'Hard quests'? (y/n/*)");
    // 2.1.0 asks for the wilderness after it.
    ASSERT_EQ(answer(1, 0, "\x1bn").end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(14).substr(2), "'Wilderness' mode enables the extended wilderness of Kestrune");
    EXPECT_EQ(row(17).substr(2), "because the wilderness slows down the system a bit.");
    EXPECT_EQ(row(20), "  Use 'wilderness'? (y/n/*)");

    struct Case {
        const char* keys;  // after the extra quests' Escape
        int hard, vanilla, bells;
    };
    // The first answer is for hard quests, the second for the wilderness, and a yes to the
    // wilderness means vanilla town 0. Escape counts as no. In "xy" the x is not an answer: it
    // rings once and the question stays. The last case opens the help and leaves it with Escape
    // first.
    const Case cases[] = {
        {"yy", 1, 0, 0}, {"nn", 0, 1, 0}, {"\x1b\x1b", 0, 1, 0}, {"xy\x1b", 1, 1, 1}, {"?\x1bny", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_EQ(answer(1, 0, std::string("\x1b") + c.keys).end, RunEnd::Returned) << row(20);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(std::make_pair(int{option_byte(opt::ironman_hard_quests)}, int{option_byte(opt::vanilla_town)}),
                  std::make_pair(c.hard, c.vanilla));
        EXPECT_EQ(harness->port().bells(), c.bells) << "each run on a port of its own";
        for (int r = 14; r <= 20; ++r) EXPECT_EQ(row(r), "") << r;
    }
    // '*' answers at random: both answers come over a few seeds.
    std::set<int> drawn;
    // The seeds are fixed, so the draws are the same in every run and the test cannot fail by
    // chance.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        rng_seed(seed);
        ASSERT_EQ(answer(2, 0, "*").end, RunEnd::Returned);
        drawn.insert(option_byte(opt::ironman_hard_quests));
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1}));
    // 'S' abandons the load, 'Q' ends the program.
    ASSERT_EQ(answer(1, 0, "\x1bS").end, RunEnd::Returned);
    EXPECT_EQ(code, SAVEFILE_ABANDONED);
    // Here Q is typed at the wilderness question, and the run ends inside the read, so its code
    // says nothing.
    const RunOutcome quit = answer(1, 0, "\x1bnQ");
    EXPECT_EQ(quit.end, RunEnd::Quit);
    EXPECT_EQ(quit.quit_text, "");
}

// Revision 7 and lower kept no town records: one count of stores for all
// towns, each store read and checked and nothing kept.
TEST_F(SavefileOlderBlocks, StoresOfRevision7AreReadAndCheckedAndLeftOut) {
    build(11);
    // The town count, a name and the size of the stock cache are noted, to show afterwards that
    // reading the old stores left them alone.
    const uint16_t towns_before = town_count;
    const std::string first_name = towns[1].name;
    const int cached = stock_cache_count;
    const auto stores = [](uint8_t owner) {
        return [owner] {
            save_put_u16(3);
            for (int k = 0; k < 3; ++k) {
                // Only the third store gets the owner under test, so the reader has to check
                // beyond the first one.
                save_put_s32(0), save_put_s16(0), save_put_u8(k == 2 ? owner : 1), save_put_u8(0);
                save_put_s16(0), save_put_s16(0), save_put_s32(5);
            }
        };
    };
    open_as(3, 1, 0, 7, stores(2));
    ASSERT_EQ(read_towns(), 0) << last_note();
    // All three stores have been read to their last byte, although nothing of them is kept.
    EXPECT_EQ(savefile_bytes_left(), 0u);
    EXPECT_EQ(town_count, towns_before);
    EXPECT_EQ(towns[1].name, first_name);
    EXPECT_EQ(stock_cache_count, cached);
    // The same block with an owner number out of range: stores that are dropped are still checked.
    open_as(3, 1, 0, 7, stores(200));
    EXPECT_EQ(read_towns(), SAVEFILE_DAMAGED);
    EXPECT_EQ(last_note(), "Invalid store owner (200)!");
}
