/*
 * Checks that the player and previous-character blocks of a savefile survive a write and a read,
 * that bad values are mended or refused with a note, and that blocks in older layouts still load.
 * In the fixture, write() runs a save function and returns the bytes behind the header, and open()
 * puts a header before such bytes and moves the load stream past it. A test then calls the reader
 * and looks at the globals it filled. Both helpers must use the same header byte, 0x21, because
 * the stored bytes are XOR-chained from it.
 */
#include "records/savefile_player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "data/quests.h"
#include "game/game_loop.h"
#include "level/level_gen.h"
#include "player/birth.h"
#include "player/player_record.h"
#include "player/mutations.h"
#include "player/player_tables.h"
#include "player/virtues.h"
#include "records/player_name.h"
#include "records/savefile_stream.h"
#include "records/load_notes.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"

namespace {

// What the player block keeps, the game-wide values included.
auto kept_fields() {
    PlayerRecord& p = *player;
    // Texts become strings and number arrays become vectors, so that == compares their contents
    // and not their addresses. The trap detection flag is left out: read_player leaves it at 0 in
    // the record and hands it over in loaded_traps_detected, so the round trip checks it
    // separately.
    return std::make_tuple(
        std::string(player_name), std::string(p.death_cause), std::string(p.history[0]), std::string(p.history[3]),
        std::tie(p.race_id, p.class_id, p.sex, p.realm1, p.realm2, p.hit_die, p.exp_factor, p.age, p.height,
                 p.weight),
        std::vector<int16_t>(p.stat_max, p.stat_max + stat_count), std::vector<int16_t>(p.stat_cur, p.stat_cur + 6),
        std::tie(p.gold, p.max_exp, p.exp, p.exp_fraction, p.level, p.town_index, p.quest_index, p.max_hp, p.hp,
                 p.hp_fraction, p.max_mana, p.mana, p.mana_fraction, p.max_level, p.max_depth, p.social_class),
        std::tie(p.blindness, p.paralysis, p.confusion, p.food, p.energy, p.haste, p.slowness, p.fear, p.bleeding,
                 p.stun, p.poison, p.hallucination, p.evil_ward, p.invulnerability, p.heroism, p.berserk,
                 p.stoneskin, p.blessing, p.see_invisible, p.recall_timer, p.infravision_range, p.infravision),
        std::tie(p.resist_fire, p.resist_cold, p.resist_acid, p.resist_electricity, p.resist_poison, p.telepathy,
                 p.wraith_form, p.cursed_wound, p.patron),
        std::vector<int16_t>(p.timed_spare, p.timed_spare + timed_spare_count),
        std::vector<uint32_t>(p.mutations, p.mutations + 3),
        std::vector<int16_t>(p.virtue_values, p.virtue_values + virtue_slot_count),
        std::vector<int16_t>(p.virtue_ids, p.virtue_ids + virtue_slot_count),
        std::tie(p.confusing_touch, p.searching, p.panic_saved, p.has_won, p.not_scored, p.is_dead, p.trap_detect_y,
                 p.trap_detect_x),
        option_byte(opt::maximize_mode), option_byte(opt::preserve_mode),
        std::tie(flavour_seed, potion_mix_seed, level_feeling, level_start_turn, game_turn));
}

class SavefilePlayer : public testing::Test, protected LoadNotes {
protected:
    // The globals are copied before the wipe and before a test can change them. Six quest records
    // make 0 to 5 the valid quest numbers: draw_character stays within them, and the damage test
    // takes 6 as the first number to be refused.
    void SetUp() override {
        show_screen();
        saved_quests = quest_records;
        quest_records.assign(6, QuestRecord{});
        saved_previous = previous_character;
        saved_globals = {flavour_seed, potion_mix_seed, level_feeling, level_start_turn, game_turn};
        saved_name.assign(player_name);
        saved_birth = {option_byte(opt::maximize_mode), option_byte(opt::preserve_mode)};
        wipe_player_record();
    }
    // The player record is wiped and not restored, since SetUp keeps no copy of it. The name fits
    // when copied back because it came from the same buffer. Resetting loaded_traps_detected keeps
    // a flag read in one test from reaching the next.
    void TearDown() override {
        wipe_player_record();
        quest_records = saved_quests;
        previous_character = saved_previous;
        std::tie(flavour_seed, potion_mix_seed, level_feeling, level_start_turn, game_turn) = saved_globals;
        std::strcpy(player_name, saved_name.c_str());
        std::tie(option_byte(opt::maximize_mode), option_byte(opt::preserve_mode)) = saved_birth;
        loaded_traps_detected = 0;
        hide_screen();
    }

    // Both ends are included, so draw(0, 5) can give 5. The generator has a fixed seed, so a
    // failing round comes up again on the next run of the same build.
    int draw(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    int16_t any16() { return static_cast<int16_t>(draw(-32768, 32767)); }

    // A character with every kept field drawn within its range.
    void draw_character() {
        PlayerRecord& p = *player;
        std::strcpy(player_name, ("Rinna " + std::to_string(draw(0, 999))).c_str());
        std::strcpy(p.death_cause, "a fall into the river");
        // The numbers run from 0 to 1048576, so the lines differ in length from 6 to 12
        // characters. The fields behind them thus start at changing offsets, which the patching in
        // the damage test has to work out.
        for (int line = 0; line < history_line_count; ++line)
            std::strcpy(p.history[line], ("line " + std::to_string(draw(0, 1 << 20))).c_str());
        p.race_id = uint8_t(draw(0, race_count - 1)), p.class_id = uint8_t(draw(0, class_count - 1));
        p.sex = uint8_t(draw(0, sex_count - 1));
        // The upper end is realm_count itself, unlike race, class and sex, whose highest value is
        // one below their count.
        p.realm1 = uint8_t(draw(0, realm_count)), p.realm2 = uint8_t(draw(0, realm_count));
        p.hit_die = uint8_t(draw(0, 255)), p.exp_factor = uint16_t(draw(0, 65535));
        // These fields are drawn over the full 16 bits, negative values included, because the
        // round trip expects the reader to take them without a range check. A field that gains a
        // limit in the reader has to leave this list and get its own range.
        for (int16_t* v : {&p.age, &p.height, &p.weight, &p.social_class, &p.max_hp, &p.hp, &p.max_mana, &p.mana,
                           &p.town_index, &p.blindness, &p.paralysis, &p.confusion, &p.food, &p.energy, &p.haste,
                           &p.slowness, &p.fear, &p.bleeding, &p.stun, &p.poison, &p.hallucination, &p.evil_ward,
                           &p.invulnerability, &p.heroism, &p.berserk, &p.stoneskin, &p.blessing, &p.see_invisible,
                           &p.recall_timer, &p.infravision_range, &p.infravision, &p.resist_fire, &p.resist_cold,
                           &p.resist_acid, &p.resist_electricity, &p.resist_poison, &p.telepathy, &p.wraith_form,
                           &p.cursed_wound, &p.trap_detect_y, &p.trap_detect_x})
            *v = any16();
        for (int i = 0; i < stat_count; ++i) p.stat_max[i] = any16(), p.stat_cur[i] = any16();
        for (int16_t& v : p.timed_spare) v = any16();
        p.gold = int32_t(rng()), p.max_exp = int32_t(rng()), p.exp = int32_t(rng());
        p.exp_fraction = uint16_t(rng()), p.hp_fraction = uint16_t(rng()), p.mana_fraction = uint16_t(rng());
        // The lowest level is 1, since 0 is refused. The maximum is drawn from the level upwards:
        // the reader raises a lower maximum to the level, and the second write would then differ
        // from the first.
        p.level = int16_t(draw(1, max_player_level));
        p.max_level = int16_t(draw(p.level, max_player_level));
        // No negative depth is drawn, because the reader replaces it: -4 comes back as 1 in the
        // mending test.
        p.max_depth = int16_t(draw(0, 127));
        p.quest_index = int16_t(draw(0, 5));
        p.patron = int16_t(draw(0, patron_count - 1));
        for (uint32_t& word : p.mutations) word = uint32_t(rng());
        // Virtue numbers end at 18; the damage test shows 19 being refused. The values have no
        // such limit.
        for (int i = 0; i < virtue_slot_count; ++i) p.virtue_values[i] = any16(), p.virtue_ids[i] = int16_t(draw(0, 18));
        p.confusing_touch = uint8_t(draw(0, 1)), p.searching = uint8_t(draw(0, 1));
        p.panic_saved = uint16_t(draw(0, 1)), p.has_won = uint16_t(draw(0, 1)), p.not_scored = uint16_t(rng());
        p.is_dead = uint8_t(draw(0, 1));
        option_byte(opt::maximize_mode) = uint8_t(draw(0, 1));
        option_byte(opt::preserve_mode) = uint8_t(draw(0, 1));
        flavour_seed = uint32_t(rng()), potion_mix_seed = uint32_t(rng());
        level_feeling = uint8_t(draw(0, level_feeling_max));
        level_start_turn = int32_t(rng()), game_turn = int32_t(rng());
    }

    // Returns the body without its header, still chained. The first body byte was XORed with the
    // header's last byte, so the result can be read back only behind a header with the same one,
    // which open() supplies.
    static std::vector<uint8_t> write(const std::function<void()>& writer) {
        open_save_stream();
        save_put_header(0x21);
        writer();
        return {save_stream.bytes.begin() + SAVEFILE_HEADER_BYTES, save_stream.bytes.end()};
    }
    // The header is made by the real save code and then copied out of the save stream, so that a
    // cut or patched body can be put behind it. Reading the header here leaves the stream at the
    // first body byte, where the block readers start.
    static void open(const std::vector<uint8_t>& body) {
        open_save_stream();
        save_put_header(0x21);
        std::vector<uint8_t> file = save_stream.bytes;
        file.insert(file.end(), body.begin(), body.end());
        open_load_stream(file);
        read_savefile_header();
    }

    std::mt19937 rng{4242};

private:
    std::vector<QuestRecord> saved_quests;
    PreviousCharacterRecord saved_previous{};
    std::tuple<uint32_t, uint32_t, uint8_t, int32_t, int32_t> saved_globals;
    std::string saved_name;
    std::tuple<uint8_t, uint8_t> saved_birth;
};

// Thirty drawn characters are written, wiped and read. Writing the loaded state once more must
// give the same bytes, which also covers the fields that are not looked at one by one.
TEST_F(SavefilePlayer, BlockComesBackAsWritten) {
    for (int round = 0; round < 30; ++round) {
        draw_character();
        player->traps_detected = 1;
        const auto kept = kept_fields();
        const std::vector<uint8_t> block = write(save_put_player);
        wipe_player_record();
        // The name and the game-wide values are set to zero by hand beside the wipe, so that the
        // second write can match the first block only if the reader brought them back.
        std::memset(player_name, 0, player_name_size);
        flavour_seed = potion_mix_seed = 0;
        level_feeling = 0, level_start_turn = game_turn = 0;
        open(block);
        ASSERT_TRUE(read_player());
        EXPECT_EQ(savefile_bytes_left(), 0u);
        EXPECT_EQ(kept_fields(), kept);
        // The flag waits for the level.
        EXPECT_EQ(player->traps_detected, 0);
        EXPECT_EQ(loaded_traps_detected, 1);
        // Reading left the flag at 0 in the record, while the first block was written with 1.
        // Without setting it again the two blocks would differ.
        player->traps_detected = 1;
        EXPECT_EQ(write(save_put_player), block);
    }
}

TEST_F(SavefilePlayer, ReadingMendsLevelsAndDepthAndCountsMutations) {
    draw_character();
    player->race_id = RACE_HUMAN;
    player->level = 30, player->max_level = 12, player->max_depth = -4;
    // 0x5 has two bits set and 0x80000000 one, so the character has three mutations, for which a
    // regeneration rate of 70 percent is expected after the load. The top bit of the last word
    // shows that the count reaches the end of the words.
    player->mutations[0] = 0x5, player->mutations[1] = 0, player->mutations[2] = 0x80000000;
    open(write(save_put_player));
    ASSERT_TRUE(read_player());
    EXPECT_EQ(player->max_level, 30);
    EXPECT_EQ(player->max_depth, 1);
    EXPECT_EQ(mutation_regen_percent, 70);
}

TEST_F(SavefilePlayer, PreviousCharacterComesBackAsWritten) {
    PreviousCharacterRecord& c = previous_character;
    c = PreviousCharacterRecord{};
    std::strcpy(c.name, "Orvald");
    c.generation = 3, c.sex = 1, c.race = 7, c.class_id = 4, c.realm1 = 2, c.realm2 = 5, c.hit_die = 13;
    c.snapshot.age = 41, c.snapshot.weight = 180, c.snapshot.height = 70, c.snapshot.social_class = 55;
    c.snapshot.gold = 612;
    // The stats run 8, 11, 14 and so on, so index 5 holds 23. The hit point table below runs from
    // -7 at index 0 to 483 at index 49. Different values at each index make a shifted read show
    // up.
    for (int i = 0; i < stat_count; ++i) c.snapshot.stats[i] = int16_t(8 + 3 * i);
    std::strcpy(c.snapshot.history[2], "He was raised by wolves.");
    c.snapshot.patron = 11;
    for (int i = 0; i < max_player_level; ++i) c.snapshot.hp_table[i] = int16_t(10 * i - 7);
    const PreviousCharacterRecord written = c;
    const std::vector<uint8_t> block = write(save_put_previous_character);
    c = PreviousCharacterRecord{};
    open(block);
    ASSERT_TRUE(read_previous_character());
    EXPECT_EQ(savefile_bytes_left(), 0u);
    EXPECT_STREQ(c.name, "Orvald");
    EXPECT_EQ(std::make_tuple(c.generation, c.sex, c.race, c.class_id, c.realm1, c.realm2, c.hit_die),
              std::make_tuple(written.generation, written.sex, written.race, written.class_id, written.realm1,
                              written.realm2, written.hit_die));
    EXPECT_EQ(std::make_tuple(c.snapshot.age, c.snapshot.weight, c.snapshot.height, c.snapshot.social_class,
                              c.snapshot.gold, c.snapshot.patron, c.snapshot.stats[5], c.snapshot.hp_table[49]),
              std::make_tuple(41, 180, 70, 55, 612, 11, 23, 483));
    EXPECT_STREQ(c.snapshot.history[2], "He was raised by wolves.");
    // The second write covers what is not compared above, such as the other history lines and the
    // rest of the hit point table.
    EXPECT_EQ(write(save_put_previous_character), block);
}

TEST_F(SavefilePlayer, DamagedBlocksFailWithTheirNote) {
    struct Case {
        std::function<void()> damage;
        std::string note;
    };
    // The save code stores a bad value as it is, so the reader has to catch it. The number in the
    // note is the stored value, which is often the first one past the range: sex_count is 2,
    // race_count 31 and patron_count 16.
    const std::vector<Case> cases = {
        {[] { player->sex = sex_count; }, "Invalid sex (2)!"},
        {[] { player->race_id = race_count; }, "Invalid race (31)!"},
        {[] { player->class_id = 200; }, "Invalid class (200)!"},
        {[] { player->realm2 = 8; }, "Invalid realm (8)!"},
        {[] { player->patron = patron_count; }, "Invalid chaos patron (16)!"},
        {[] { player->virtue_ids[5] = 19; }, "Invalid virtue (19)!"},
        {[] { player->level = player->max_level = 51; }, "Invalid level (51)!"},
        {[] { player->level = 0, player->max_level = 0; }, "Invalid level (0)!"},
        {[] { level_feeling = 11; }, "Invalid level feeling (11)!"},
        {[] { player->quest_index = 6; }, "Invalid quest (6)!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // A fresh character for each case keeps the damage of the case before from being reported
        // first. The note is cleared after the file is open, so that the text checked below comes
        // from read_player.
        draw_character();
        c.damage();
        open(write(save_put_player));
        clear_note();
        EXPECT_FALSE(read_player());
        EXPECT_EQ(note(), c.note);
    }

    // The count of reserved entries: none below 0, none beyond the file.
    draw_character();
    const std::vector<uint8_t> block = write(save_put_player);
    for (int16_t entries : {int16_t(-1), int16_t(30000)}) {
        open(block);
        // Unchain, patch the count, chain again.
        std::vector<uint8_t> file = load_stream.bytes;
        // Unchaining runs from the end to the front, because each byte needs its predecessor in
        // stored form. Chaining below runs forwards for the same reason: the predecessor has to be
        // stored already.
        for (size_t k = file.size() - 1; k >= SAVEFILE_HEADER_BYTES; --k) file[k] ^= file[k - 1];
        size_t offset = SAVEFILE_HEADER_BYTES;
        offset += std::strlen(player_name) + 1 + std::strlen(player->death_cause) + 1;
        for (const char* line : player->history) offset += std::strlen(line) + 1;
        // Adds the 93 bytes of fixed-size fields between the texts and the count. With a
        // three-letter name, an empty death cause and four empty history lines the texts take 4 +
        // 1 + 4 = 9 bytes, and the count would stand at 102. A change to the block before the
        // count has to be repeated in this sum.
        offset += 6 + 1 + 2 + 6 + 24 + 24 + 12 + 2 + 2 + 2 + 4 + 2 + 6;
        // The low byte comes first: 30000 is 0x7530 and is stored as 0x30, 0x75. The cast to
        // unsigned makes -1 come out as 0xFF, 0xFF.
        file[offset] = uint8_t(entries), file[offset + 1] = uint8_t(uint16_t(entries) >> 8);
        for (size_t k = SAVEFILE_HEADER_BYTES; k < file.size(); ++k) file[k] ^= file[k - 1];
        open_load_stream(file);
        read_savefile_header();
        clear_note();
        EXPECT_FALSE(read_player());
        EXPECT_EQ(note(), "Invalid reserved entries (" + std::to_string(entries) + ")!");
    }

    // Every cut of the block fails without a hang.
    for (size_t length = 0; length < block.size(); length += 7) {
        // The cuts go up in steps of 7 bytes from an empty body. A value that is cut short must
        // give the note about the early end and not be reported as an invalid value.
        open(std::vector<uint8_t>(block.begin(), block.begin() + long(length)));
        clear_note();
        EXPECT_FALSE(read_player()) << length;
        EXPECT_EQ(note(), "Savefile ends too early!") << length;
    }
}

}  // namespace

// The block of a character whose texts are fixed in length, cut into the
// forms older files stored: the byte offsets of the fields follow from the
// block's table.
TEST_F(SavefilePlayer, OlderBlocksComeBackInThePresentForm) {
    draw_character();
    PlayerRecord& p = *player;
    // A fixed name and empty texts pin the offsets used below. Fields the older forms lack get
    // values that differ from the defaults expected after a load, such as town 3 where such a file
    // gives town 1.
    std::strcpy(player_name, "Ada");
    p.death_cause[0] = '\0';
    for (char* line : p.history) line[0] = '\0';
    p.race_id = RACE_HUMAN, p.class_id = 0, p.realm1 = p.realm2 = 0;
    p.town_index = 3, p.quest_index = 2, p.age = 20, p.social_class = 7;
    p.telepathy = 9, p.patron = 11, p.mutations[1] = 0x40;
    for (int i = 0; i < virtue_slot_count; ++i) p.virtue_ids[i] = 18, p.virtue_values[i] = 5;
    p.panic_saved = 1, p.has_won = 1;
    p.trap_detect_y = 33, p.trap_detect_x = 44;
    player->traps_detected = 1;
    // The plain bytes, which the cuts below work on; stored again to be read.
    const auto plain_of = [](std::vector<uint8_t> b) {
        // The header byte 0x21 stands in for the predecessor of the first byte, since these
        // vectors hold no header. The loop runs backwards so that b[k - 1] is still in stored
        // form.
        for (size_t k = b.size(); k-- > 0;) b[k] ^= k > 0 ? b[k - 1] : 0x21;
        return b;
    };
    const auto stored_of = [](std::vector<uint8_t> b) {
        for (size_t k = 0; k < b.size(); ++k) b[k] ^= k > 0 ? b[k - 1] : 0x21;
        return b;
    };
    const std::vector<uint8_t> block = plain_of(write(save_put_player));
    // Where the fields stand in the current block of this character.
    constexpr size_t town = 88, entries_end = 104, counters_67 = 192, virtues = 228, virtues_end = 260,
                     after_83 = 336, traps = 352;
    // Guards the offsets above: the trap fields are two 16-bit coordinates and a flag byte, so the
    // block must be 352 + 5 = 357 bytes. If the layout changes, the test stops here instead of
    // cutting in wrong places.
    ASSERT_EQ(block.size(), traps + 5);
    const PlayerRecord written = *player;

    using Bytes = std::vector<uint8_t>;
    const auto cut = [](Bytes b, size_t from, size_t to) {
        b.erase(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to));
        return b;
    };
    const auto put_in = [](Bytes b, size_t at, Bytes bytes) {
        b.insert(b.begin() + static_cast<long>(at), bytes.begin(), bytes.end());
        return b;
    };
    // The revision rows, which every file before 2.2.8 takes as revision 0.
    const auto by_revision = [&](Bytes b, uint32_t revision) {
        if (revision <= 17) b = cut(b, traps, traps + 5);
        if (revision <= 23) b = put_in(b, after_83, {0, 0, 0, 0});
        if (revision <= 4) b = cut(b, virtues, virtues_end);
        return b;
    };
    // The revision rows stand behind field 27, so they are cut first.
    const Bytes revision_0 = by_revision(block, 0);
    // Builds the 270 bytes that stand in a 2.1.2 file where the present form has 16: six zero
    // bytes, the quest number 2 with its low byte first, and 262 more zero bytes.
    Bytes middle(2 + 4, 0);
    middle.push_back(2), middle.push_back(0);  // the quest
    middle.resize(middle.size() + 2 + 260, 0);
    const Bytes old_2_1_2 = put_in(cut(revision_0, town, entries_end), town, middle);
    const Bytes old_2_1_1 = cut(revision_0, town, entries_end);
    // Fields 67 to 72 (73 and 74 are gone with revision 0), then 23 to 27.
    const Bytes old_2_0_6 = cut(cut(revision_0, counters_67, virtues), town, entries_end);
    struct Case {
        const char* what;
        SavefileVersion version;
        uint32_t revision;
        Bytes bytes;
        int16_t town, quest;
        bool counters_kept, virtues_kept, traps_kept;
    };
    // The revisions come in pairs on both sides of a change: 4 and 5 for the virtues, 17 and 18
    // for the trap fields, 23 and 24 for the four extra bytes. Forms without a town number are
    // expected to give town 1.
    const Case cases[] = {
        {"2.1.3", {2, 1, 3}, 0, revision_0, 3, 2, true, false, false},
        {"2.1.2", {2, 1, 2}, 0, old_2_1_2, 1, 2, true, false, false},
        {"2.1.1", {2, 1, 1}, 0, old_2_1_1, 1, 0, true, false, false},
        {"2.0.6", {2, 0, 6}, 0, old_2_0_6, 1, 0, false, false, false},
        {"revision 4", {3, 1, 0}, 4, by_revision(block, 4), 3, 2, true, false, false},
        {"revision 5", {3, 1, 0}, 5, by_revision(block, 5), 3, 2, true, true, false},
        {"revision 17", {3, 1, 0}, 17, by_revision(block, 17), 3, 2, true, true, false},
        {"revision 18", {3, 1, 0}, 18, by_revision(block, 18), 3, 2, true, true, true},
        {"revision 23", {3, 1, 0}, 23, by_revision(block, 23), 3, 2, true, true, true},
        {"revision 24", {3, 1, 0}, 24, by_revision(block, 24), 3, 2, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wipe_player_record();
        loaded_traps_detected = 0;
        open(stored_of(c.bytes));
        // The header that open() writes is of the present version, so the older version is set
        // after the header was read and before read_player, which picks the layout from it.
        savefile_version = c.version;
        savefile_revision = c.revision;
        if (!read_player()) {
            ADD_FAILURE() << note();
            continue;
        }
        EXPECT_EQ(savefile_bytes_left(), 0u);
        const PlayerRecord& r = *player;
        EXPECT_STREQ(player_name, "Ada");
        EXPECT_EQ(std::make_pair(r.town_index, r.quest_index), std::make_pair(c.town, c.quest));
        EXPECT_EQ(r.max_hp, written.max_hp);
        EXPECT_EQ(r.resist_poison, written.resist_poison);
        if (c.counters_kept) {
            EXPECT_EQ(std::make_tuple(r.telepathy, r.patron, r.mutations[1]), std::make_tuple(int16_t{9}, int16_t{11}, 0x40u));
        } else {
            // Without the stored counters, telepathy and the mutation word come back as 0, and the
            // patron is worked out from age and social class: (20 + 7) % 16 = 11.
            EXPECT_EQ(std::make_tuple(r.telepathy, r.patron, r.mutations[1]), std::make_tuple(int16_t{0}, int16_t{(20 + 7) % 16}, 0u));
        }
        // Assigned virtues are drawn anew; the stored ones are all 18 and 5.
        EXPECT_EQ(r.virtue_ids[7] == 18 && r.virtue_values[7] == 5, c.virtues_kept);
        EXPECT_EQ(std::make_pair(r.confusing_touch, r.searching), std::make_pair(written.confusing_touch, written.searching));
        EXPECT_EQ(std::make_tuple(r.panic_saved, r.has_won, r.not_scored), std::make_tuple(uint16_t{1}, uint16_t{1}, written.not_scored));
        EXPECT_EQ(loaded_traps_detected, c.traps_kept ? 1 : 0);
        EXPECT_EQ(r.trap_detect_x, c.traps_kept ? 44 : 0);
    }
}
