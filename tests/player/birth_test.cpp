#include "player/birth.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/ego_item_file.h"
#include "data/field_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "data/temp_lib.h"
#include "game/startup.h"
#include "object/inventory.h"
#include "player/history.h"
#include "player/player_tables.h"
#include "records/player_name.h"
#include "terminal/format.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"
#include "support/hidden_file.h"
#include "support/option_snapshot.h"
#include "support/shipped_game_data.h"
#include "terminal/screen_fixture.h"
#include "terminal/terminal.h"

namespace {

// Birth on the memory port over a copy of the shipped lib, loaded once.
class Birth : public ShippedGameTest {
protected:
    void SetUp() override {
        harness.reset();
        reset_terminal_modules();
        harness = std::make_unique<GameHarness>(lib->root());
        for (int row : {opt::autoroller, opt::point_based, opt::maximize_mode, opt::take_notes, opt::ring_bell})
            option_byte(row) = 0;
        option_byte(opt::use_color) = 1;
        option_byte(opt::ring_bell) = 1;
        previous_character = PreviousCharacterRecord{};
        player_name[0] = '\0';
        window_flags[1] = window_flags[2] = 0;
        wipe_player_record();
        seed(20240601);
    }
    void TearDown() override {
        harness.reset();
        reset_terminal_modules();
        for (int row : {opt::autoroller, opt::point_based, opt::maximize_mode}) option_byte(row) = 0;
        random_state.rng_quick_mode = 1;
    }

    // The same seed gives the same draws only from the same generator state.
    static void seed(uint32_t value) {
        random_state = RandomState{};
        rng_seed(value);
    }

    // Keys a little apart, so that a bell's flush drops none of those to come.
    void type(const std::string& keys) { harness->type(keys, 1); }

    RunEnd run(const std::function<void()>& game) { return harness->run(game).end; }

    std::string row(int y) {
        terminal_refresh();
        std::string text = harness->row(y);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    int bells() const { return harness->port().bells(); }

    static int pack_count_of(int tval) {
        int count = 0;
        for (int slot = 0; slot < pack_slot_count; ++slot)
            if (inventory[static_cast<size_t>(slot)].kind != 0 && inventory[static_cast<size_t>(slot)].tval == tval)
                count += inventory[static_cast<size_t>(slot)].number;
        return count;
    }
    static const Item* pack_item(int tval) {
        for (int slot = 0; slot < pack_slot_count; ++slot)
            if (inventory[static_cast<size_t>(slot)].kind != 0 && inventory[static_cast<size_t>(slot)].tval == tval)
                return &inventory[static_cast<size_t>(slot)];
        return nullptr;
    }

    void restart_screen() {
        harness.reset();
        reset_terminal_modules();
        harness = std::make_unique<GameHarness>(lib->root());
    }

    std::unique_ptr<GameHarness> harness;
};

// The keys of a whole birth of a male Human Mage of Life and Sorcery with no
// extra quests, the first roll, named Tester.
const char* const mage_keys = "bab" "aa" "0\r" "\x1b" "Tester\r" "\x1b";

TEST_F(Birth, FullBirthReachesTheChosenCharacter) {
    type(mage_keys);
    ASSERT_EQ(run(create_character), RunEnd::Returned);

    EXPECT_STREQ(player_name, "Tester");
    EXPECT_EQ(player->sex, SEX_MALE);
    EXPECT_EQ(player->race_id, RACE_HUMAN);
    EXPECT_EQ(player->class_id, CLASS_MAGE);
    EXPECT_EQ(player->realm1, REALM_LIFE);
    EXPECT_EQ(player->realm2, REALM_SORCERY);
    EXPECT_EQ(current_race, &race_record(RACE_HUMAN));
    EXPECT_EQ(current_class, &class_record(CLASS_MAGE));

    // Stats: a rolled base of 8..17 with the Human Mage's adjustments.
    for (int j = 0; j < stat_count; ++j) {
        EXPECT_EQ(player->stat_max[j], rolled_stats[j]);
        EXPECT_EQ(player->stat_cur[j], player->stat_max[j]);
        int adjust = race_record(RACE_HUMAN).stat_adjust[j] + class_record(CLASS_MAGE).stat_adjust[j];
        int low = adjust_stat_at_birth(8, adjust, true), high = adjust_stat_at_birth(17, adjust, true);
        if (adjust > 0) low = 8 + adjust;  // the random steps above 18 are at least 5
        EXPECT_GE(player->stat_max[j], std::min(low, high)) << j;
        EXPECT_LE(player->stat_max[j], high) << j;
    }

    // Hit points: the level-1 entry plus the constitution bonus of level 1.
    int hit_die = race_record(RACE_HUMAN).hit_die + class_record(CLASS_MAGE).hit_die;
    EXPECT_EQ(player->hit_die, hit_die);
    EXPECT_EQ(player->hp_table[0], hit_die);
    int con = stat_adjustment(STAT_TABLE_HIT_POINTS, stat_index_for_value(player->stat_max[STAT_CON]));
    EXPECT_EQ(player->max_hp, std::max(hit_die + con / 2, 2));
    EXPECT_EQ(player->hp, player->max_hp);
    EXPECT_EQ(player->mana, player->max_mana);
    EXPECT_GE(player->hp_table[49], 150 * (hit_die - 1) / 8 + 50);
    EXPECT_LE(player->hp_table[49], 250 * (hit_die - 1) / 8 + 50);
    EXPECT_EQ(player->level, 1);
    EXPECT_EQ(player->exp_factor, race_record(RACE_HUMAN).exp_factor + class_record(CLASS_MAGE).exp_factor);

    // Gold as the roll's stats and social class give it.
    int gold = 6 * player->social_class + 300;
    for (int16_t v : rolled_stats) gold -= v > 67 ? 300 : v > 37 ? 200 : v > 18 ? 150 : 10 * v - 80;
    EXPECT_GE(player->gold, std::max(gold, 100));
    EXPECT_LE(player->gold, std::max(gold + 100, 100));

    // A background from the Human chart.
    EXPECT_EQ(std::string(player->history[0]).rfind("You are ", 0), 0u) << player->history[0];
    EXPECT_GE(player->social_class, 1);
    EXPECT_LE(player->social_class, 100);

    // The two obligatory quests are taken, no random one.
    EXPECT_EQ(quest_by_index(8)->status, 1);
    EXPECT_EQ(quest_by_index(9)->status, 1);
    EXPECT_EQ(quest_by_index(40)->status, 0);

    // Remembered for a quick start next time.
    EXPECT_STREQ(previous_character.name, "Tester");
    EXPECT_EQ(previous_character.generation, 1);
    EXPECT_EQ(previous_character.class_id, CLASS_MAGE);
    EXPECT_EQ(previous_character.snapshot.gold, player->gold);
    EXPECT_STREQ(previous_character.snapshot.history[0], player->history[0]);

    // The kit: food, torches, the two books and the dagger-class sword.
    EXPECT_GE(pack_count_of(80), 3);
    EXPECT_GE(pack_count_of(TV_LITE), 3);
    EXPECT_EQ(pack_count_of(89 + REALM_LIFE), 1);
    EXPECT_EQ(pack_count_of(89 + REALM_SORCERY), 1);
    const Item* sword = pack_item(TV_SWORD);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->sval, 4);
    EXPECT_TRUE(sword->ident & IDENT_KNOWN);
    EXPECT_TRUE(sword->ident & IDENT_STORE_BOUGHT);

    EXPECT_EQ(message_text_by_age(2), std::string("===================="));
    EXPECT_NE(window_flags[1], 0u);
    EXPECT_NE(window_flags[2], 0u);
}

TEST_F(Birth, TakingNotesStartsTheDiaryWithTheBirthBanner) {
    option_byte(opt::take_notes) = 1;
    const std::string base = savefile_base_name;
    format_into(savefile_base_name, sizeof savefile_base_name, "%s", "Tester");
    lib->write("save/Tester.txt", "kept\n");
    type(mage_keys);
    ASSERT_EQ(run(create_character), RunEnd::Returned);
    option_byte(opt::take_notes) = 0;
    format_into(savefile_base_name, sizeof savefile_base_name, "%s", base.c_str());
    const std::string notes = lib->read("save/Tester.txt");
    EXPECT_EQ(notes.rfind("kept\n\n=====", 0), 0u) << "the file only grows";
    EXPECT_NE(notes.find("\nTester the Human Mage of Life and Sorcery\nBorn on "), std::string::npos) << notes;
}

TEST_F(Birth, SameSeedAndKeysGiveTheSameCharacter) {
    type(mage_keys);
    ASSERT_EQ(run(create_character), RunEnd::Returned);
    PreviousCharacterRecord first = previous_character;

    SetUp();
    type(mage_keys);
    ASSERT_EQ(run(create_character), RunEnd::Returned);
    EXPECT_EQ(std::memcmp(&first.snapshot, &previous_character.snapshot, sizeof first.snapshot), 0);
}

// Which classes are asked for realms: none for a Warrior or a Mindcrafter,
// the one first realm of a Chaos-Warrior without a question, and a second
// menu for the Priest that leaves out what its first realm took.
TEST_F(Birth, RealmsAskedOnlyWhereThereIsAChoice) {
    struct Case {
        const char* keys;  // class letter, then realm letters
        int class_id;
        int realm1;
        int realm2;
    };
    const Case cases[] = {
        {"a", CLASS_WARRIOR, 0, 0},
        {"j", CLASS_MINDCRAFTER, 0, 0},
        {"h", CLASS_CHAOS_WARRIOR, REALM_CHAOS, 0},
        {"cba", CLASS_PRIEST, REALM_DEATH, REALM_SORCERY},
        {"eb", CLASS_RANGER, REALM_NATURE, REALM_ARCANE},
    };
    for (const Case& c : cases) {
        SetUp();
        type(std::string("aa") + c.keys + "0\r");
        ASSERT_EQ(run([] { choose_character_and_quests(); }), RunEnd::Returned) << c.keys;
        EXPECT_EQ(player->class_id, c.class_id) << c.keys;
        EXPECT_EQ(player->realm1, c.realm1) << c.keys;
        EXPECT_EQ(player->realm2, c.realm2) << c.keys;
    }
}

TEST_F(Birth, RealmMenuListsInItsOrderAndRefusesOtherKeys) {
    int realm = 0;
    player->realm1 = REALM_LIFE;
    type("zh!b");  // past the end of the list, and keys that mean nothing
    ASSERT_EQ(run([&] { realm = choose_realm_from_mask(any_realm); }), RunEnd::Returned);
    EXPECT_EQ(realm, REALM_ARCANE);
    EXPECT_EQ(bells(), 3);

    restart_screen();
    type("!");
    EXPECT_EQ(run([&] { realm = choose_realm_from_mask(any_realm); }), RunEnd::WaitingForKey);
    EXPECT_EQ(row(20), "  Choose a realm (a-f), * for random, or = for options:");
    const std::string listed = row(21);
    const char* names[] = {"a) Sorcery", "b) Arcane", "c) Trump", "d) Nature", "e) Chaos"};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(listed.substr(2 + 15 * k, std::strlen(names[k])), names[k]) << listed;
    EXPECT_EQ(row(22), "  f) Death");

    restart_screen();
    type("\x1b");
    ASSERT_EQ(run([&] { realm = choose_realm_from_mask(any_realm); }), RunEnd::Returned);
    EXPECT_EQ(realm, realm_escape);

    // A single-realm mask never asks.
    EXPECT_EQ(choose_realm_from_mask(realm_bit(REALM_TRUMP)), REALM_TRUMP);
    EXPECT_EQ(choose_realm_from_mask(0), 0);
}

// Escape from any menu of a new character starts the whole choice over from
// a wiped record.
TEST_F(Birth, EscapeStartsTheSelectionOver) {
    const char* escapes[] = {"\x1b", "a\x1b", "aa\x1b", "aab\x1b", "aaba\x1b"};
    for (const char* keys : escapes) {
        SetUp();
        bool chosen = true;
        type(keys);
        ASSERT_EQ(run([&] { chosen = choose_character_and_quests(); }), RunEnd::Returned) << keys;
        EXPECT_FALSE(chosen) << keys;
    }

    SetUp();
    // A Mage's first choice abandoned; the second round makes a Warrior.
    type(std::string("bab\x1b") + "aaa0\r" "\x1b" "Grim\r" "\x1b");
    ASSERT_EQ(run(create_character), RunEnd::Returned);
    EXPECT_EQ(player->class_id, CLASS_WARRIOR);
    EXPECT_EQ(player->sex, SEX_FEMALE);
    EXPECT_EQ(player->realm1, 0);
}

TEST_F(Birth, MenuMovesWithDirectionsAndPicksByLetter) {
    BirthMenuEntry entries[race_count];
    for (int r = 0; r < race_count; ++r) entries[r] = {r % 2 == 1, race_record(r).name};
    struct Case {
        const char* keys;
        int chosen;
    };
    const Case cases[] = {
        {"\r", 0}, {"22\r", 2}, {"2228\r", 2}, {"8\r", 0}, {"E", 30}, {"F\r", 0}, {"e", 4},
        // Far down the list, the window has scrolled; Enter still takes the current one.
        {"22222222222222222\r", 17},
    };
    for (const Case& c : cases) {
        restart_screen();
        uint8_t chosen = 0;
        type(c.keys);
        ASSERT_EQ(run([&] { chosen = run_birth_menu(entries, race_count, 14, 15, "charattr.txt", show_race_info); }),
                  RunEnd::Returned)
            << c.keys;
        EXPECT_EQ(chosen, c.chosen) << c.keys;
    }

    // The random pick avoids greyed entries.
    for (int i = 0; i < 20; ++i) {
        restart_screen();
        uint8_t chosen = 1;
        type("*");
        ASSERT_EQ(run([&] { chosen = run_birth_menu(entries, race_count, 14, 15, "charattr.txt", nullptr); }),
                  RunEnd::Returned);
        EXPECT_EQ(chosen % 2, 0) << int(chosen);
    }

    restart_screen();
    type("\x1b");
    uint8_t chosen = 0;
    ASSERT_EQ(run([&] { chosen = run_birth_menu(entries, race_count, 14, 15, "charattr.txt", nullptr); }),
              RunEnd::Returned);
    EXPECT_EQ(chosen, birth_menu_escape);
}

// Where the key set makes 'j' and 'k' directions (the rogue-like one), a
// menu long enough to label entries with them still chooses by letter; a
// shorter menu moves with them.
TEST_F(Birth, LettersThatLabelEntriesChooseThemBeforeDirections) {
    BirthMenuEntry entries[race_count];
    for (int r = 0; r < race_count; ++r) entries[r] = {false, race_record(r).name};
    struct Case {
        int count;
        const char* keys;
        int chosen;
    };
    const Case cases[] = {
        {race_count, "j", 9}, {race_count, "k", 10}, {race_count, "2j", 9},
        {2, "j\r", 1},        {2, "jjk\r", 0},        {11, "k", 10},
    };
    for (const Case& c : cases) {
        restart_screen();
        set_keymap_action(current_key_set(), 'j', "2");
        set_keymap_action(current_key_set(), 'k', "8");
        uint8_t chosen = 255;
        type(c.keys);
        ASSERT_EQ(run([&] { chosen = run_birth_menu(entries, c.count, 14, 15, "charattr.txt", nullptr); }),
                  RunEnd::Returned)
            << c.keys;
        EXPECT_EQ(chosen, c.chosen) << c.count << " " << c.keys;
    }
}

TEST_F(Birth, RaceMenuShowsTheRaceAndGreysUnsuitedClasses) {
    // The info beside the menu follows the current entry.
    type("2");
    EXPECT_EQ(run([] { choose_race(); }), RunEnd::WaitingForKey);
    const RaceRecord& half_elf = race_record(RACE_HALF_ELF);
    char expected[40];
    std::snprintf(expected, sizeof expected, "STR: %+d", half_elf.stat_adjust[STAT_STR]);
    EXPECT_EQ(row(12).substr(29), expected);
    std::snprintf(expected, sizeof expected, "Hit die: %d", half_elf.hit_die);
    EXPECT_EQ(row(18).substr(29), expected);
    std::snprintf(expected, sizeof expected, "Infravision: %d ft", 10 * half_elf.infravision);
    EXPECT_EQ(row(20).substr(29), expected);
    EXPECT_EQ(row(13).substr(14, 11), "b) Half-Elf");
    EXPECT_EQ(harness->colour(14, 13) & 0x0f, 14) << "the current entry in light blue";

    restart_screen();
    type("l");  // Half-Ogre
    ASSERT_EQ(run([] { choose_race(); }), RunEnd::Returned);
    EXPECT_EQ(player->race_id, RACE_HALF_OGRE);
    EXPECT_EQ(row(4).substr(0, 10 + std::strlen(race_record(RACE_HALF_OGRE).name)),
              std::string(" Race   : ") + race_record(RACE_HALF_OGRE).name);

    // Show the class menu and look at the colours of suited and unsuited classes.
    EXPECT_EQ(run([] { choose_class(); }), RunEnd::WaitingForKey);
    uint16_t mask = race_record(RACE_HALF_OGRE).class_mask;
    for (int c = 1; c < class_count; ++c) {
        terminal_refresh();
        uint8_t colour = harness->colour(29, 12 + c);
        EXPECT_EQ(colour & 0x0f, (mask & (1u << c)) ? 1 : 2) << class_record(c).name;
    }
}

TEST_F(Birth, StatAdjustmentAtBirth) {
    struct Case {
        int value;
        int amount;
        bool fixed;
        int low;
        int high;
    };
    const Case cases[] = {
        {17, 3, false, 28, 58},  // 18, then 5..20 twice
        {17, 3, true, 58, 58},
        {118, 1, false, 118, 118},
        {25, -1, false, 18, 18},
        {30, -2, false, 18, 18},
        {4, -3, false, 3, 3},
        {88, 1, true, 96, 96},
        {88, 1, false, 90, 96},
        {108, 1, true, 109, 109},
        {117, 2, true, 118, 118},
        {10, 0, false, 10, 10},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 30; ++i) {
            int value = adjust_stat_at_birth(c.value, c.amount, c.fixed);
            EXPECT_GE(value, c.low) << c.value << " " << c.amount;
            EXPECT_LE(value, c.high) << c.value << " " << c.amount;
        }
    }
    option_byte(opt::maximize_mode) = 1;
    EXPECT_EQ(adjust_stat_at_birth(17, 3, false), 38);
}

TEST_F(Birth, RolledStatsStayInTheirBounds) {
    set_current_race_and_class(RACE_HUMAN, CLASS_WARRIOR);
    option_byte(opt::maximize_mode) = 1;  // the bases themselves are kept
    for (int i = 0; i < 300; ++i) {
        roll_stats();
        int sum = 0;
        for (int j = 0; j < stat_count; ++j) {
            ASSERT_GE(player->stat_max[j], 8);
            ASSERT_LE(player->stat_max[j], 17);
            int adjust = race_record(RACE_HUMAN).stat_adjust[j] + class_record(CLASS_WARRIOR).stat_adjust[j];
            int expected = player->stat_max[j];
            for (int k = 0; k < adjust; ++k) expected = expected <= 17 ? expected + 1 : expected + 10;
            for (int k = 0; k > adjust; --k) expected = expected >= 28 ? expected - 10 : expected >= 19 ? 18 : expected - 1;
            ASSERT_EQ(rolled_stats[j], expected);
            sum += player->stat_max[j] - 5;
        }
        ASSERT_GE(sum, 43);
        ASSERT_LE(sum, 56);
    }
}

TEST_F(Birth, HitPointsAndGold) {
    set_current_race_and_class(RACE_HALF_TROLL, CLASS_WARRIOR);
    int hit_die = race_record(RACE_HALF_TROLL).hit_die + class_record(CLASS_WARRIOR).hit_die;
    for (int i = 0; i < 50; ++i) {
        roll_hit_points();
        ASSERT_EQ(player->hit_die, hit_die);
        ASSERT_EQ(player->hp_table[0], hit_die);
        for (int k = 1; k < max_player_level; ++k) ASSERT_GT(player->hp_table[k], player->hp_table[k - 1]);
        ASSERT_GE(player->hp_table[49], 150 * (hit_die - 1) / 8 + 50);
        ASSERT_LE(player->hp_table[49], 250 * (hit_die - 1) / 8 + 50);
    }

    struct Case {
        int sex;
        int social_class;
        int16_t stat;
        int low;
    };
    const Case cases[] = {
        {SEX_MALE, 50, 10, 300 + 300 - 6 * 20},
        {SEX_FEMALE, 50, 10, 350 + 300 - 6 * 20},
        {SEX_MALE, 1, 3, 306 + 6 * 50},
        {SEX_MALE, 100, 18, 900 - 6 * 100},
        {SEX_MALE, 100, 19, 900 - 6 * 150},
        {SEX_MALE, 100, 68, 900 - 6 * 300},
    };
    for (const Case& c : cases) {
        player->sex = static_cast<uint8_t>(c.sex);
        player->social_class = static_cast<int16_t>(c.social_class);
        for (int16_t& v : rolled_stats) v = c.stat;
        for (int i = 0; i < 20; ++i) {
            roll_starting_gold();
            ASSERT_GE(player->gold, std::max(c.low, 100)) << c.stat;
            ASSERT_LE(player->gold, std::max(c.low + 100, 100)) << c.stat;
        }
    }
}

// Point buying: every base at 10 costs nothing and gives 600 gold; raising
// strength and intelligence stops at the budget.
TEST_F(Birth, PointBasedStats) {
    option_byte(opt::point_based) = 1;
    set_current_race_and_class(RACE_HUMAN, CLASS_WARRIOR);
    bool accepted = false;
    type("\x1b");
    ASSERT_EQ(run([&] { accepted = point_based_stats(); }), RunEnd::Returned);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(player->gold, 600);
    for (int j = 0; j < stat_count; ++j)
        EXPECT_EQ(player->stat_max[j], 10 + class_record(CLASS_WARRIOR).stat_adjust[j]) << j;

    restart_screen();
    // Strength to 18 (30 points), then intelligence up as far as the rest goes.
    type("66666666" "2" "66666666");
    EXPECT_EQ(run([&] { accepted = point_based_stats(); }), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Total Cost 46/48.  Use 2/8 to move, 4/6 to modify, ESC to accept.");
    EXPECT_EQ(row(2).substr(74), "  30");
    EXPECT_EQ(row(3).substr(74), "  16");
    EXPECT_EQ(player->gold, 100 + 100 * 2);
    EXPECT_EQ(bells(), 2) << "the two raises past the budget";
    EXPECT_EQ(player->stat_max[STAT_STR], 68) << "18 stepped by the Warrior's +5";

    restart_screen();
    type("8" "4" "S");  // the cursor wraps to charisma, which cannot go below 10
    ASSERT_EQ(run([&] { accepted = point_based_stats(); }), RunEnd::Returned);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(point_cost(9), -1);
    EXPECT_EQ(point_cost(18), 30);
}

TEST_F(Birth, AutoRollerMeetsTheMinimums) {
    option_byte(opt::autoroller) = 1;
    set_current_race_and_class(RACE_HUMAN, CLASS_WARRIOR);
    player->class_id = CLASS_WARRIOR;
    // A minimum above the maximum (18/80 here) is asked again; "18/10" counts as 28.
    type("18/99\r" "18/10\r" "10\r" "\r" "-5\r" "\r" "\r");
    harness->pause(10'000'000);
    type("\x1b");
    bool accepted = false;
    ASSERT_EQ(run([&] { accepted = roll_character(); }), RunEnd::Returned);
    EXPECT_TRUE(accepted);
    EXPECT_GE(rolled_stats[STAT_STR], 28);
    EXPECT_GE(rolled_stats[STAT_INT], 10);
    for (int j = 0; j < stat_count; ++j) EXPECT_EQ(player->stat_max[j], rolled_stats[j]);
    EXPECT_GT(player->max_hp, 0);

    EXPECT_EQ(parse_stat_minimum("18/50"), 68);
    EXPECT_EQ(parse_stat_minimum("12"), 12);
    EXPECT_EQ(parse_stat_minimum("-3"), 0);
    EXPECT_EQ(parse_stat_minimum(""), 0);
}

// The auto-roller's frequency column, read whenever the roller pauses.
std::vector<std::string> frequencies_seen;
GameHarness* watched_screen = nullptr;
TerminalControlHook display_control = nullptr;
int note_frequency_at_pause(int code, int argument) {
    if (code == terminal_control_delay) frequencies_seen.push_back(watched_screen->row(3).substr(55, 6));
    return display_control(code, argument);
}

// A minimum that every roll meets shows as met on every roll, in the second
// series as in the first: the rate is of the series' own rolls.
TEST_F(Birth, AutoRollerRatesCountEachSeriesAlone) {
    option_byte(opt::autoroller) = 1;
    set_current_race_and_class(RACE_HUMAN, CLASS_WARRIOR);
    player->class_id = CLASS_WARRIOR;
    // Strength at least 3, every other stat at its most: no series ends alone.
    std::string minimums = "3\r";
    for (int j = 1; j < stat_count; ++j) {
        const int top = adjust_stat_at_birth(17, race_record(RACE_HUMAN).stat_adjust[j] +
                                                     class_record(CLASS_WARRIOR).stat_adjust[j], true);
        minimums += (top < 19 ? std::to_string(top) : "18/" + std::to_string(top - 18)) + "\r";
    }
    // Each series pauses every 25 rolls for 100 ms: the key that stops one
    // is read at the next pause, and the one after it comes later still, so
    // that the flush after a series leaves it.
    type(minimums);
    harness->pause(1000);
    type("x");
    harness->pause(300);
    type("r");
    harness->pause(1000);
    type("x");
    harness->pause(300);
    type("\x1b");

    frequencies_seen.clear();
    watched_screen = harness.get();
    display_control = terminal_windows[0]->control_hook;
    terminal_windows[0]->control_hook = note_frequency_at_pause;
    bool accepted = false;
    const RunEnd end = run([&] { accepted = roll_character(); });
    terminal_windows[0]->control_hook = display_control;
    ASSERT_EQ(end, RunEnd::Returned);
    EXPECT_TRUE(accepted);
    ASSERT_GE(frequencies_seen.size(), 15u) << "two series of about ten pauses each";
    for (const std::string& seen : frequencies_seen) EXPECT_EQ(seen, "100.0%");
}

TEST_F(Birth, RerollKeepsThePreviousRollForSwapping) {
    set_current_race_and_class(RACE_ELF, CLASS_RANGER);
    player->race_id = RACE_ELF;
    player->class_id = CLASS_RANGER;
    bool accepted = false;
    type("r");
    EXPECT_EQ(run([&] { accepted = roll_character(); }), RunEnd::WaitingForKey);
    EXPECT_EQ(row(23), "[" "'r' to reroll, 'p' for prev, 'h' for history, 'S' to restart or ESC to accept]");
    BirthSnapshot second{};
    save_birth_snapshot(second);

    restart_screen();
    seed(77);
    type("rpx\x1b");
    ASSERT_EQ(run([&] { accepted = roll_character(); }), RunEnd::Returned);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(bells(), 1) << "x means nothing";
    BirthSnapshot now{};
    save_birth_snapshot(now);
    // After 'p' the first roll of this run is back.
    seed(77);
    roll_stats();
    roll_hit_points();
    roll_age_height_weight();
    generate_history();
    roll_starting_gold();
    EXPECT_EQ(now.gold, player->gold);
    EXPECT_EQ(std::memcmp(now.hp_table, player->hp_table, sizeof now.hp_table), 0);
    EXPECT_STREQ(now.history[0], player->history[0]);

    restart_screen();
    type("S");
    ASSERT_EQ(run([&] { accepted = roll_character(); }), RunEnd::Returned);
    EXPECT_FALSE(accepted);
}

TEST_F(Birth, QuestCountIsAskedUntilItFits) {
    type("aaa" "55\r" "7\r");
    ASSERT_EQ(run([] { choose_character_and_quests(); }), RunEnd::Returned);
    int taken = 0;
    for (int i = 40; i < 40 + 49; ++i)
        if (QuestRecord* quest = quest_by_index(i); quest != nullptr && quest->status == 1) {
            ++taken;
            EXPECT_GT(quest->race, 0) << i;
            EXPECT_GT(quest->maximum_count, 0) << i;
        }
    EXPECT_EQ(taken, 7);
    EXPECT_EQ(player->quest_index, 0);
}

TEST_F(Birth, StartingKitByRaceAndClass) {
    struct Case {
        int race;
        int class_id;
        int realm1;
        int tval;  // must be carried
        int sval;
        int absent_tval;  // must not be
    };
    const Case cases[] = {
        {RACE_DWARF, CLASS_WARRIOR, 0, TV_POLEARM, 11, TV_SWORD},
        {RACE_BARBARIAN, CLASS_WARRIOR, 0, TV_RING, 10, 0},
        {RACE_DRACONIAN, CLASS_WARRIOR, 0, TV_SOFT_ARMOR, 11, TV_HARD_ARMOR},
        {RACE_VAMPIRE, CLASS_MINDCRAFTER, 0, 70, 0, TV_LITE},
        {RACE_GOLEM, CLASS_WARRIOR, 0, 70, 32, 80},
        {RACE_HUMAN, CLASS_RANGER, REALM_NATURE, TV_BOW, 12, 0},
        {RACE_HUMAN, CLASS_HIGH_MAGE, REALM_CHAOS, 65, 15, 0},
        {RACE_HUMAN, CLASS_ROGUE, REALM_DEATH, 89 + REALM_DEATH, 0, 0},
    };
    for (const Case& c : cases) {
        clear_inventory();
        player->race_id = static_cast<uint8_t>(c.race);
        player->class_id = static_cast<uint8_t>(c.class_id);
        player->realm1 = static_cast<uint8_t>(c.realm1);
        player->realm2 = 0;
        ASSERT_EQ(run(give_starting_kit), RunEnd::Returned);
        bool found = false;
        for (int slot = 0; slot < pack_slot_count; ++slot) {
            const Item& item = inventory[static_cast<size_t>(slot)];
            if (item.kind != 0 && item.tval == c.tval && item.sval == c.sval) found = true;
        }
        EXPECT_TRUE(found) << c.race << "/" << c.class_id;
        if (c.absent_tval != 0) {
            EXPECT_EQ(pack_count_of(c.absent_tval), 0) << c.race << "/" << c.class_id;
        }
    }
    // The rogue of death's blade is a named ego-item of venom.
    const Item* sword = pack_item(TV_SWORD);
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(interned_string_text(sword->name), nullptr);
    EXPECT_STREQ(interned_string_text(sword->name), ego_item_kinds.name_of(ego_item_kinds.records[EGO_VENOM]));
    EXPECT_TRUE(item_is_ego(*sword));
    const Item* torches = nullptr;
    clear_inventory();
    player->race_id = RACE_HUMAN;
    player->class_id = CLASS_RANGER;
    player->realm1 = REALM_NATURE;
    ASSERT_EQ(run(give_starting_kit), RunEnd::Returned);
    torches = pack_item(TV_LITE);
    ASSERT_NE(torches, nullptr);
    EXPECT_EQ(torches->timeout % 500, 0);
    EXPECT_GE(torches->timeout, 1500);
    EXPECT_GE(pack_count_of(TV_ARROW), 15);
    EXPECT_LE(pack_count_of(TV_ARROW), 20);
}

// The previous character offered for a quick start, with the numeral of its
// next generation.
TEST_F(Birth, QuickStartCarriesTheLineOn) {
    struct Case {
        const char* previous;
        int generation;
        const char* offered;
        int next_generation;
    };
    const Case cases[] = {
        {"Bob III", 3, "Bob IV", 4},
        {"Bob", 1, "Bob II", 2},
        {"Bob", 9, "Bob X", 10},
        {"Grimbold XIV", 1, "Grimbold XV", 15},
        // No room in fifteen characters for the numeral.
        {"Fifteen Letters", 2, "Fifteen Letters", 3},
    };
    for (const Case& c : cases) {
        SetUp();
        previous_character.generation = static_cast<uint8_t>(c.generation);
        std::strcpy(previous_character.name, c.previous);
        previous_character.race = RACE_HOBBIT;
        previous_character.class_id = CLASS_ROGUE;
        previous_character.realm1 = REALM_ARCANE;
        previous_character.sex = SEX_FEMALE;
        previous_character.snapshot.gold = 321;
        for (int16_t& stat : previous_character.snapshot.stats) stat = 14;
        std::strcpy(previous_character.snapshot.history[0], "Once upon a time.");
        type("\r" "\x1b" "\r");
        ASSERT_EQ(run(create_character), RunEnd::Returned) << c.previous;
        EXPECT_STREQ(player_name, c.offered);
        EXPECT_EQ(previous_character.generation, c.next_generation) << c.previous;
        EXPECT_EQ(player->race_id, RACE_HOBBIT);
        EXPECT_EQ(player->realm1, REALM_ARCANE);
        EXPECT_EQ(player->gold, 321);
        EXPECT_EQ(player->stat_cur[STAT_DEX], 14);
        EXPECT_STREQ(player->history[0], "Once upon a time.");
        EXPECT_EQ(player->hp, player->max_hp);
        EXPECT_GT(player->max_hp, 0);
        EXPECT_EQ(quest_by_index(8)->status, 1) << "the obligatory quests are taken again";
        EXPECT_EQ(quest_by_index(9)->status, 1);
    }

    // A new name begins a new line.
    SetUp();
    previous_character.generation = 2;
    std::strcpy(previous_character.name, "Bob II");
    type("y" "\r" "\x1b" "Alice\r");
    ASSERT_EQ(run(create_character), RunEnd::Returned);
    EXPECT_STREQ(player_name, "Alice");
    EXPECT_STREQ(previous_character.name, "Alice");
    EXPECT_EQ(previous_character.generation, 1);

    // Declined: the menus begin.
    SetUp();
    previous_character.generation = 2;
    type("n\r");
    EXPECT_EQ(run(create_character), RunEnd::WaitingForKey);
    EXPECT_EQ(row(1), "  Please select your character from the menu below.");
}

TEST_F(Birth, HelpShowsTheEntryAndGivesTheScreenBack) {
    type("?");
    ASSERT_EQ(run([] { choose_character_and_quests(); }), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "[Pavrik 2.6.0, Help file 'birth.txt', Line 19/57]");
    EXPECT_EQ(row(2), " Female");

    SetUp();
    type("?\x1b");
    ASSERT_EQ(run([] { choose_character_and_quests(); }), RunEnd::WaitingForKey);
    EXPECT_EQ(row(1), "  Please select your character from the menu below.");
    EXPECT_EQ(row(12).substr(0, 11), "  a) Female");
}

TEST_F(Birth, AMissingHelpSaysSoAtEachAsking) {
    const HiddenFile help(lib->path("help/birth.txt"));
    // Escape at the first "-more-" still lets the second asking say so.
    type("?\x1b?");
    ASSERT_EQ(run([] { choose_character_and_quests(); }), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Cannot open 'birth.txt'. -more-");
    message_line_busy = 0;  // the run stopped inside the message's wait
}

// The screen offers Ctrl-X as the way out: from the menus and from the three
// text prompts alike.
TEST_F(Birth, CtrlXQuitsFromTheMenusAndThePrompts) {
    struct Case {
        const char* keys;
        bool autoroller;
        const char* where;
    };
    const Case cases[] = {
        {"\x18", false, "sex menu"},
        {"aa\x18", false, "class menu"},
        {"aaa\x18", false, "quest count"},
        {"aaa0\r\x18", true, "auto-roller minimum"},
        {"aaa0\r" "10\r\x18", true, "second auto-roller minimum"},
        {"aaa0\r\x1b\x18", false, "name"},
    };
    for (const Case& c : cases) {
        SetUp();
        option_byte(opt::autoroller) = c.autoroller ? 1 : 0;
        type(c.keys);
        RunOutcome outcome = harness->run(create_character);
        EXPECT_EQ(outcome.end, RunEnd::Quit) << c.where;
    }
}

// Escape or an empty answer at the name prompt keeps the name there is, and
// with none yet asks again: a character always has a name.
TEST_F(Birth, TheNamePromptNeverLeavesTheCharacterNameless) {
    type("bab" "aa" "0\r" "\x1b" "\x1b" "\r" "Tester\r" "\x1b");
    ASSERT_EQ(run(create_character), RunEnd::Returned);
    EXPECT_STREQ(player_name, "Tester");

    SetUp();
    std::strcpy(player_name, "Bob");
    type("bab" "aa" "0\r" "\x1b" "\x1b" "\x1b");
    ASSERT_EQ(run(create_character), RunEnd::Returned);
    EXPECT_STREQ(player_name, "Bob");
}

// With no race fit for a random quest, the quests asked for stay free.
TEST_F(Birth, ARandomQuestThatFindsNoRaceIsNotTaken) {
    std::vector<uint32_t> saved;
    for (size_t r = 0; r < monster_races.count; ++r) {
        saved.push_back(monster_races.records[r].flags[7]);
        monster_races.records[r].flags[7] = 0;  // no race lives in a dungeon
    }
    type("aaa" "3\r");
    ASSERT_EQ(run([] { choose_character_and_quests(); }), RunEnd::Returned);
    for (size_t r = 0; r < monster_races.count; ++r) monster_races.records[r].flags[7] = saved[r];
    for (int i = 40; i < 43; ++i) {
        EXPECT_EQ(quest_by_index(i)->status, 0) << i;
        EXPECT_EQ(quest_by_index(i)->race, 0) << i;
    }
    EXPECT_EQ(quest_by_index(8)->status, 1);
}

// Uniques picked for the quests of a birth started over are ordinary
// monsters again: only the quests finally taken hold questors.
TEST_F(Birth, ARestartedBirthLeavesQuestorsOnlyOnTheQuestsTaken) {
    std::vector<uint32_t> saved;
    std::vector<bool> questor_before;
    for (size_t r = 0; r < monster_races.count; ++r) {
        saved.push_back(monster_races.records[r].flags[0]);
        questor_before.push_back((saved.back() & MONSTER1_QUESTOR) != 0);
    }
    auto questors_beyond = [&](const std::vector<bool>& expected) {
        std::vector<size_t> extra;
        for (size_t r = 0; r < monster_races.count; ++r)
            if ((monster_races.records[r].flags[0] & MONSTER1_QUESTOR) != 0 && !expected[r]) extra.push_back(r);
        return extra;
    };

    // Many quests first, so that uniques are among the picks ...
    type("aaa" "49\r" "\x1b");
    ASSERT_EQ(run([] { make_new_character(); }), RunEnd::WaitingForKey);
    ASSERT_FALSE(questors_beyond(questor_before).empty()) << "no unique was picked: the test shows nothing";

    // ... then started over with two.
    SetUp();
    type("aaa" "49\r" "S" "aaa" "2\r" "\x1b" "Tester\r" "\x1b");
    ASSERT_EQ(run(create_character), RunEnd::Returned);
    std::vector<bool> expected = questor_before;
    int taken = 0;
    for (const QuestRecord& quest : quest_records)
        if (quest.status == 1) {
            ++taken;
            expected[static_cast<size_t>(quest.race)] = true;
        }
    EXPECT_EQ(taken, 2 + 2) << "the two asked for and the two obligatory ones";
    EXPECT_TRUE(questors_beyond(expected).empty());
    for (size_t r = 0; r < monster_races.count; ++r) monster_races.records[r].flags[0] = saved[r];
}

}  // namespace
