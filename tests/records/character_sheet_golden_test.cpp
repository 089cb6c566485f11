// The three sheet pages and the two dumps of one fixed character, against
// the stored texts in tests/golden/sheet. With DREMOOR_REGEN_GOLDEN set
// (tools/regen-golden) the texts are rewritten instead of compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "data/lib_paths.h"
#include "data/monster_race_file.h"
#include "game/game_loop.h"
#include "object/flavours.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/object_kinds.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "records/character_dump.h"
#include "records/character_sheet.h"
#include "records/player_name.h"
#include "support/golden_file.h"
#include "support/option_snapshot.h"
#include "support/shipped_game_data.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/terminal.h"

namespace {

// Draws one fixed character through the sheet and the dump code and hands each resulting text to
// expect_golden_file(). The shipped game data is loaded once for the suite, while each test gets
// its own harness, options, flavours and character. Player, monster races and item kinds are
// global, so SetUp() copies them before changing them and TearDown() copies them back. Whatever
// could alter the text, such as the options and the flavour seed, is pinned first, and
// make_character() comes last. The kill count test changes the races once more and looks for a
// single line instead of comparing a whole text.
void compare_or_regenerate(const std::string& name, const std::string& text) {
    SCOPED_TRACE(name);
    expect_golden_file("sheet/" + name, text);
}

// A level-20 Half-Troll Warrior with drained strength, a known weapon of +12
// strength, an unknown ring of -3 dexterity that sustains constitution,
// armour against fire and cold, and a launcher, over the shipped game data.
class SheetGolden : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Taken before the game data is loaded, so that the suite gives back the options it found.
        saved_options = OptionSnapshot::take();
        RunOutcome outcome{};
        // The suite owns this library and deletes it in TearDownTestSuite(). The pointer is stored
        // before the ASSERT, so it is freed even when loading fails.
        lib = load_shipped_game_data(&outcome);
        ASSERT_EQ(outcome.end, RunEnd::Returned) << outcome.quit_text;
        reset_visuals();
    }
    static void TearDownTestSuite() {
        saved_options.restore();
        delete lib;
        // Cleared so that no deleted library stays within reach if the suite is set up again.
        lib = nullptr;
    }

    void SetUp() override {
        reset_terminal_modules();
        harness = std::make_unique<GameHarness>(lib->root());
        saved_player = *player;
        // Whole records are copied, from entry 0 up to the count. make_character() overwrites kill
        // counts and population limits in them, and the copy must be taken before that.
        saved_races.assign(monster_races.records, monster_races.records + monster_races.count);
        saved_kinds.assign(item_kinds.records, item_kinds.records + item_kinds.count);
        // The dump states settings such as maximize mode, so both lists fix their options outright
        // instead of relying on what an earlier test left.
        for (int row : {opt::use_color, opt::maximize_mode, opt::small_levels, opt::ironman_downward,
                        opt::stupid_monsters, opt::munchkin_death})
            option_byte(row) = 1;
        for (int row : {opt::ironman_drusk, opt::preserve_mode, opt::auto_scum, opt::ironman_autoscum,
                        opt::ironman_small_levels, opt::vanilla_town, opt::ironman_shops, opt::empty_levels,
                        opt::ironman_empty_levels, opt::ironman_hard_quests, opt::ironman_nightmare})
            option_byte(row) = 0;
        // The seed has to be in place before the shuffle, so that unidentified things get the same
        // flavours in every run.
        flavour_seed = 4242;
        shuffle_flavours();
        make_character();
    }
    void TearDown() override {
        // The records are copied back into the arrays they came from. This relies on the arrays
        // and their counts staying the same during a test.
        std::copy(saved_races.begin(), saved_races.end(), monster_races.records);
        std::copy(saved_kinds.begin(), saved_kinds.end(), item_kinds.records);
        *player = saved_player;
        clear_inventory();
        // The harness goes before the terminal modules are reset, the reverse of the order in
        // SetUp().
        harness.reset();
        reset_terminal_modules();
    }

    static void make_character() {
        // The record is wiped first, so every field not named below has its wiped value and not
        // one from an earlier test.
        wipe_player_record();
        std::strcpy(player_name, "Golden");
        check_player_name(false);
        PlayerRecord& p = *player;
        p.sex = SEX_MALE;
        p.race_id = RACE_HALF_TROLL;
        p.class_id = CLASS_WARRIOR;
        p.level = p.max_level = 20;
        p.exp = p.max_exp = 5000;
        p.exp_factor = 240;
        p.age = 31;
        p.height = 98;
        p.weight = 260;
        p.social_class = 12;
        p.gold = 1234;
        p.max_depth = 9;
        p.hp = 150;
        p.max_hp = 180;
        p.blows = 3;
        p.shots = 1;
        p.shot_energy = 100;
        p.known_to_hit = 4;
        p.known_to_dam = 6;
        p.known_to_ac = 10;
        p.known_base_ac = 24;
        p.skill_melee = 90;
        p.skill_shoot = 60;
        p.skill_save = 30;
        p.skill_stealth = 1;
        p.skill_perception = 10;
        p.skill_search = 12;
        p.skill_disarm = 40;
        p.skill_device = 20;
        p.infravision_range = 3;
        p.not_scored = 1;
        // Values up to 18 are plain; above that the excess over 18 is the part after the stroke.
        // So 118 stands for 18/100 and 88 for 18/70.
        const int16_t maximum[stat_count] = {118, 8, 9, 14, 88, 7};
        // All four values of a stat start out equal, which means neither drained nor changed by
        // items. Only strength gets different ones below.
        for (int i = 0; i < stat_count; ++i) p.stat_max[i] = p.stat_cur[i] = p.stat_use[i] = p.stat_top[i] = maximum[i];
        // The current value of 18/40 lies under the maximum of 18/100, which makes the stat
        // drained. The values in use and at the top are set by hand as well, as 18/70 and 18/130;
        // they are not worked out from the items.
        p.stat_cur[STAT_STR] = 58;  // drained
        p.stat_use[STAT_STR] = 88;
        p.stat_top[STAT_STR] = 148;
        std::strcpy(p.history[0], "You are the runt of a large and noisy family.");
        std::strcpy(p.history[1], "You have green eyes and a grey hide.");

        clear_inventory();
        wear(INVEN_WIELD, TV_SWORD, SV_LONG_SWORD, [](Item& item) {
            // The assignment runs from right to left: the flag is added to those of the item kind,
            // and the whole set is then copied to the known flags. The sheet goes by the known
            // ones.
            item.known_flags1 = item.flags1 |= ITEM1_STR;
            // More than one digit can show, so the stat table has to fall back on its "*" glyph.
            item.pval = 12;
            mark_item_known(item);
        });
        // Only the real flags and the modifier are changed. The known flags and the identification
        // stay as init_item_from_kind() left them, so the texts record what the player sees of an
        // unknown ring.
        wear(INVEN_LEFT, TV_RING, SV_RING_COURAGE, [](Item& item) {
            item.flags1 |= ITEM1_DEX;
            item.flags2 |= ITEM2_SUST_CON;
            item.pval = -3;
        });
        wear(INVEN_BODY, TV_SOFT_ARMOR, SV_SOFT_LEATHER_ARMOUR, [](Item& item) {
            // A resistance and an immunity, so that the flag grid has one cell of each kind for
            // the same item.
            item.known_flags2 = item.flags2 |= ITEM2_RES_FIRE | ITEM2_IM_COLD;
            mark_item_known(item);
        });
        wear(INVEN_BOW, TV_BOW, SV_SLING, [](Item& item) { mark_item_known(item); });
        // wear() writes straight into the slots and leaves this count alone, so it must match the
        // number of calls above. Without it the dump would leave out the equipment section.
        p.equip_count = 4;
        Item ration{};
        init_item_from_kind(ration, find_kind(TV_FOOD, SV_FOOD_RATION));
        ration.number = 3;
        inventory[0] = ration;

        // Two unique races dead and three kills of another.
        int uniques = 0;
        bool counted = false;
        // Entry 0 is skipped, and the kills of every other race are cleared first. The first two
        // uniques get a limit of 0, which counts as dead, and the first race that is not unique
        // gets 3 kills, so the character has defeated 2 + 3 = 5 enemies.
        for (size_t i = 1; i < monster_races.count; ++i) {
            MonsterRace& race = monster_races.records[i];
            race.lore_kills = 0;
            if (race.flags[0] & MONSTER1_UNIQUE) {
                race.max_alive = uniques < 2 ? 0 : 1;
                ++uniques;
            } else if (!counted) {
                race.lore_kills = 3;
                counted = true;
            }
        }
        for (const char* text : {"You feel strong!", "You hit the kobold.", "The kobold dies.",
                                 "You have no more torches.", "You enter a maze of down staircases."})
            append_message(text, 1);
    }

    // The item is finished on the side and then copied over the slot, so nothing of an earlier
    // item stays there. The change runs after the kind's values are filled in and can therefore
    // add to them.
    template <typename Change>
    static void wear(int slot, int tval, int sval, Change change) {
        Item item{};
        init_item_from_kind(item, find_kind(tval, sval));
        change(item);
        inventory[static_cast<size_t>(slot)] = item;
    }

    std::string screen_text() {
        // Brings pending drawing to the screen first, because the rows are read from there.
        terminal_refresh();
        std::string text;
        // All 24 rows are taken, blank ones too, so a line that moves up or down changes the text.
        for (int y = 0; y < 24; ++y) text += harness->row(y) + "\n";
        return text;
    }

    static inline TempLib* lib = nullptr;
    static inline OptionSnapshot saved_options{};
    std::unique_ptr<GameHarness> harness;
    PlayerRecord saved_player{};
    std::vector<MonsterRace> saved_races;
    std::vector<ItemKind> saved_kinds;
};

TEST_F(SheetGolden, TheThreePages) {
    // The pages are drawn one after another on the same harness, so anything a page fails to clear
    // would turn up in the text of the next.
    for (int mode = 0; mode < 3; ++mode) {
        harness->run([mode] { show_character_sheet(mode); });
        compare_or_regenerate("mode" + std::to_string(mode) + ".txt", screen_text());
    }
}

TEST_F(SheetGolden, TheFullAndTheShortDump) {
    const std::string user = lib->path("user/");
    for (bool full : {true, false}) {
        const std::string name = full ? "full-dump.txt" : "short-dump.txt";
        // Without an old file there is no question about replacing it, and the one space typed
        // below is left for the "-more-" after the message. That lets the run return.
        std::filesystem::remove(user + name);
        harness->type(" ");
        ASSERT_EQ(harness->run([&name, full] { write_character_dump(name.c_str(), full); }).end, RunEnd::Returned);
        std::ifstream in(user + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        compare_or_regenerate(name, text.str());
    }
}

// The kill count: uniques count once when none is left, other races by their kills.
TEST_F(SheetGolden, TheKillCountInWords) {
    struct Case {
        int kills;
        const char* line;
    };
    const Case cases[] = {{0, "\n You have defeated no enemies yet.\n"},
                          {1, "\n You have defeated one enemy.\n"},
                          {40000, "\n You have defeated 40000 enemies.\n"}};
    const std::string path = lib->path("user/kills.txt");
    for (const Case& c : cases) {
        // The kills are dealt out until none are left: 40000 gives 20000 to each of two races and
        // 0 to the rest, while 1 goes to the first race that is not unique.
        int left = c.kills;
        for (size_t i = 1; i < monster_races.count; ++i) {
            MonsterRace& race = monster_races.records[i];
            // Brings back the two uniques that make_character() counted as dead, which would
            // otherwise add 2 to each total.
            race.max_alive = 1;
            // Counters are 16 bits; their sum is not.
            const int share = (race.flags[0] & MONSTER1_UNIQUE) ? 0 : std::min(left, 20000);
            // Written for every race, even with a share of 0, so the kills of the case before do
            // not stay.
            race.lore_kills = static_cast<int16_t>(share);
            left -= share;
        }
        // The cases share one file, and a leftover would bring up the question that the single
        // space is not meant to answer.
        std::filesystem::remove(path);
        harness->type(" ");
        ASSERT_EQ(harness->run([] { write_character_dump("kills.txt", false); }).end, RunEnd::Returned);
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find(c.line), std::string::npos) << c.kills;
    }
}

}  // namespace
