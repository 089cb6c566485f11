// Whole files of older versions and revisions, written by the legacy writer
// from a game of the savefile builder and loaded by the game's reader: what
// each layout lacked is converted, the very old ones ask their questions,
// and a converted game saved and loaded again stays as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/quests.h"
#include "game/map_panel.h"
#include "game/targeting.h"
#include "level/grid.h"
#include "level/terrain.h"
#include "records/player_name.h"
#include "records/save_load.h"
#include "records/savefile_game_fixture.h"
#include "support/key_and_message_state.h"
#include "support/legacy_savefile.h"
#include "terminal/option_table.h"
#include "world/stores.h"
#include "world/towns.h"
#include "world/wild_blocks.h"
#include "world/wilderness_map.h"
#include "support/savefile_path_kept.h"

namespace {

// Each build uses this seed and depth, so a case starts from the same game however the load before
// it changed the state.
constexpr uint32_t game_seed = 4242;
constexpr int game_depth = 3;

// Loads and planting overwrite the global quest and race tables, so the fixture copies both before
// a test and puts them back after it. A test builds a game with make, writes it with write_file
// and then calls load_file as often as it likes, since the file stays on disk between loads.
class OlderFiles : public SavefileGameTest {
protected:
    void SetUp() override {
        SavefileGameTest::SetUp();
        savefile.point_at(lib->path("save/Tester"));
        saved_quests = quest_records;
        // The table is a bare array with a count, so the copy is sized by that count. TearDown
        // writes the same number of records back.
        saved_races = std::vector<MonsterRace>(monster_races.records, monster_races.records + monster_races.count);
    }
    // The tables are restored before the base class tears down, while the lib they were read into
    // still stands.
    void TearDown() override {
        savefile.give_back();
        character_loaded = false;
        quest_records = saved_quests;
        std::copy(saved_races.begin(), saved_races.end(), monster_races.records);
        SavefileGameTest::TearDown();
    }
    // A failed ASSERT in here leaves this helper but not the test that called it. The builder
    // returns an error text, empty when it succeeded. The notes are cleared so that those printed
    // later do not come from the build.
    void make(SavefileGameKind kind = SavefileGameKind::Living) {
        ASSERT_EQ(build_savefile_game(*harness, game_seed, kind, game_depth), "");
        clear_notes();
    }
    // The file of that version on disk, as the character's savefile.
    void write_file(LegacySavefileVersion version) {
        // Taken before the writer runs. Tests put this state back to repeat the throws a load
        // makes from the generator stored in the file.
        generator_at_write = random_state;
        const Bytes file = write_legacy_savefile(version);
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before a load opens it. Opening for output also cuts off whatever a longer file of an
        // earlier case had left.
        std::ofstream(savefile_path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                             static_cast<std::streamsize>(file.size()));
    }
    // load_character_file into the wiped state, the keys answering it.
    RunOutcome load_file(const std::string& keys, bool* loaded = nullptr) {
        // A run stopped for want of keys leaves its screens open.
        reset_key_and_message_state();
        clear_notes();
        // The wipe makes sure that what a test finds afterwards came from the file and not from
        // the game that wrote it.
        wipe_savefile_game();
        // Apart, so that an Escape is not read as the start of a sequence.
        harness->type(keys, 20);
        // Stays false when the run stops inside the load, because the assignment in the lambda is
        // then not reached. A caller therefore has to look at the outcome too: false may mean a
        // refused file or a load still waiting for a key.
        bool ok = false;
        const RunOutcome outcome = harness->run([&] { ok = load_character_file(); });
        if (loaded != nullptr) *loaded = ok;
        return outcome;
    }
    // Gives the indices in rising order, so a result can be compared directly with a written list
    // such as {8, 9}.
    std::vector<int> taken_quests() const {
        std::vector<int> taken;
        for (size_t q = 0; q < quest_records.size(); ++q)
            if (quest_records[q].status == 1) taken.push_back(static_cast<int>(q));
        return taken;
    }
    // Both bounds are included: rows_blank(14, 20) looks at seven rows, and rows_blank(19, 19) at
    // one.
    bool rows_blank(int first, int last) const {
        for (int y = first; y <= last; ++y)
            if (!row(y).empty()) return false;
        return true;
    }

    // Zero until write_file has run, so it means something only after a file was written.
    RandomState generator_at_write{};
    SavefilePathKept savefile;
    std::vector<QuestRecord> saved_quests;
    std::vector<MonsterRace> saved_races;
};

// Going back through these versions adds one question at a time: 2.2.1 asks nothing, 2.2.0 asks
// for hard quests, 2.1.3 asks for the number of extra quests before that, and 2.1.0 asks for the
// wilderness after both. The fourth number is the revision.
constexpr LegacySavefileVersion v2_1_0{2, 1, 0, 0}, v2_1_3{2, 1, 3, 0}, v2_2_0{2, 2, 0, 0}, v2_2_1{2, 2, 1, 0};

TEST_F(OlderFiles, A220FileAsksOnlyForHardQuests) {
    make();
    write_file(v2_2_0);
    // With no keys to read, the load stops at its first question and leaves the screen as the
    // player would see it. The next load_file starts again from the beginning of the file.
    ASSERT_EQ(load_file("").end, RunEnd::WaitingForKey);
    EXPECT_TRUE(rows_blank(3, 13));
    EXPECT_EQ(row(14), "  Using 'hard quests' mode makes the random quests harder, because");
    EXPECT_EQ(row(15), "  you have to kill all monsters at the same visit to the quest level.");
    EXPECT_EQ(row(16), "  If you leave the level while some quest monsters are still alive,");
    EXPECT_EQ(row(17), "  then all killed quest monsters are revived on your next visit");
    EXPECT_EQ(row(18), "  to this level.");
    EXPECT_EQ(row(20), "  Use 'Hard quests'? (y/n/*)");
    // The prompt fills columns 0 to 27, so a cursor at 29 leaves one blank between the prompt and
    // the answer.
    EXPECT_EQ(harness->port().cursor_column(), 29);

    bool loaded = false;
    // The y answers the question. The two Escapes are there for pauses that are no questions; the
    // 2.2.1 test, whose file asks nothing, types the same two.
    ASSERT_EQ(load_file("y\x1b\x1b", &loaded).end, RunEnd::Returned) << row(0);
    EXPECT_TRUE(loaded) << row(0);
    EXPECT_EQ(option_byte(opt::ironman_hard_quests), 1);
    // The explanation and the prompt have to be gone once the question is answered.
    EXPECT_TRUE(rows_blank(14, 20)) << row(20);
}

TEST_F(OlderFiles, A213FileAsksHowManyExtraQuestsFirst) {
    make();
    write_file(v2_1_3);
    ASSERT_EQ(load_file("").end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(15), "     You can input yourself the number of quest you'd like to");
    EXPECT_EQ(row(16), "     perform next to two obligatory ones ( Oberon and the Serpent of Chaos )");
    EXPECT_EQ(row(17), "     In case you do not want any additional quest, just enter 0");
    EXPECT_EQ(row(20), "  Number of additional quest? (<50)  20");
    // The prompt text ends at column 34 and two blanks follow, so the offered answer begins at
    // column 37.
    EXPECT_EQ(row(20).substr(37), "20");

    // Slots 8 and 9 are taken whatever is typed, and extra quests fill the slots from 40 upwards:
    // 5 gives 40 to 44. The typed 5 replaces the offered 20 instead of being added to it. The
    // limit is below 50, so 50 itself is refused.
    struct Case {
        const char* keys;
        std::vector<int> taken;
    } cases[] = {
        {"5\r", {8, 9, 40, 41, 42, 43, 44}},
        {"50\r\x1b", {8, 9}},  // asked again, then none
        {"\x1b", {8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Built and written afresh, because the loads of the case before have replaced the game in
        // memory.
        make();
        write_file(v2_1_3);
        // Then the hard-quests question, as for a 2.2.0 file.
        ASSERT_EQ(load_file(std::string(c.keys)).end, RunEnd::WaitingForKey);
        EXPECT_EQ(row(20), "  Use 'Hard quests'? (y/n/*)");
        EXPECT_TRUE(rows_blank(19, 19));
        bool loaded = false;
        // The same file is loaded a second time from its start, so the answers to the first
        // question are typed again before the n for hard quests.
        ASSERT_EQ(load_file(std::string(c.keys) + "n\x1b\x1b", &loaded).end, RunEnd::Returned) << row(0);
        EXPECT_TRUE(loaded) << row(0);
        EXPECT_EQ(taken_quests(), c.taken);
        // A taken quest without a race would have nothing to kill, so the conversion must have
        // chosen one for the fixed quests as well as the extra ones.
        for (int q : c.taken) EXPECT_GT(quest_records[static_cast<size_t>(q)].race, 0) << q;
        EXPECT_TRUE(rows_blank(14, 20)) << row(20);
    }
}

TEST_F(OlderFiles, A210FileAsksForTheWildernessLast) {
    make();
    write_file(v2_1_0);
    // Escape turns down the extra quests and n the hard quests, which leaves the load at its third
    // question. The n may stand right after the \x1b because it is no hexadecimal digit; a letter
    // from a to f there would be read as part of the escape.
    ASSERT_EQ(load_file("\x1bn").end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(14), "  'Wilderness' mode enables the extended wilderness of Kestrune");
    EXPECT_EQ(row(15), "  giving you a wilderness and several new towns to explore.");
    EXPECT_EQ(row(16), "  Switching off 'wilderness' mode is recommended for slower computers,");
    EXPECT_EQ(row(17), "  because the wilderness slows down the system a bit.");
    // The hard-quests explanation reached down to row 18, one row further than this one, so a
    // blank row 18 shows that the earlier text was cleared.
    EXPECT_TRUE(rows_blank(18, 19));
    EXPECT_EQ(row(20), "  Use 'wilderness'? (y/n/*)");
}

// Both questions of a 2.1.0 file answered with the same key.
TEST_F(OlderFiles, EachKeyOfTheQuestionsDoesWhatItSays) {
    // The option stored is vanilla_town, the opposite of the question asked: y to the wilderness
    // gives 0 and n gives 1. Escape counts as n for both questions.
    struct Case {
        char key;
        int hard, vanilla;  // -1: the coin's
    } cases[] = {{'y', 1, 0}, {'n', 0, 1}, {'\x1b', 0, 1}, {'*', -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.key));
        make();
        write_file(v2_1_0);
        bool loaded = false;
        // The first Escape answers the number of extra quests, then the key under test is typed
        // once for hard quests and once for the wilderness.
        ASSERT_EQ(load_file(std::string("\x1b") + c.key + c.key + "\x1b\x1b", &loaded).end, RunEnd::Returned) << row(0);
        EXPECT_TRUE(loaded) << row(0);
        if (c.hard >= 0) {
            EXPECT_EQ(option_byte(opt::ironman_hard_quests), c.hard);
            EXPECT_EQ(option_byte(opt::vanilla_town), c.vanilla);
        } else {
            // Two throws of the generator the file restored.
            const RandomState kept = random_state;
            // The replay starts from the state at writing and throws with the quick mode off,
            // whatever the copy held. The present state is set aside first and put back after the
            // two throws.
            random_state = generator_at_write;
            random_state.rng_quick_mode = 0;
            // The throws must be made in the order of the questions, hard quests first, and a 0
            // means yes. Throws of 0 and then 1 give hard quests on and the wilderness off, so
            // vanilla_town is 1.
            const int hard = rng_below(2) == 0 ? 1 : 0;
            const int wild = rng_below(2) == 0 ? 1 : 0;
            random_state = kept;
            EXPECT_EQ(option_byte(opt::ironman_hard_quests), hard);
            EXPECT_EQ(option_byte(opt::vanilla_town), 1 - wild);
        }
        EXPECT_TRUE(rows_blank(14, 20)) << row(20);
    }

    // Keys that leave the question standing, at each of the two.
    for (const char* before : {"\x1b", "\x1by"}) {
        SCOPED_TRACE(before);
        const bool hard = std::string(before) == "\x1b";
        const std::string question = hard ? "  Use 'Hard quests'? (y/n/*)" : "  Use 'wilderness'? (y/n/*)";
        const std::string explained = hard ? "  Using 'hard quests' mode makes the random quests harder, because"
                                           : "  'Wilderness' mode enables the extended wilderness of Kestrune";
        make();
        // Set before the file is written, so that the option comes back with the load and the
        // refused key can be heard.
        option_byte(opt::ring_bell) = 1;
        sync_option_table(0);
        write_file(v2_1_0);
        // An x is no answer, so it rings once and the question stays.
        ASSERT_EQ(load_file(std::string(before) + "x").end, RunEnd::WaitingForKey);
        EXPECT_EQ(harness->port().bells(), 1);
        EXPECT_EQ(row(20), question);

        // Without a further key the run stops inside the help viewer, whose title can then be read
        // on the top row.
        ASSERT_EQ(load_file(std::string(before) + "?").end, RunEnd::WaitingForKey);
        EXPECT_NE(row(0).find("Help file 'birth.txt'"), std::string::npos) << row(0);
        // Back from the viewer the question stands again; the bell stops the script.
        ASSERT_EQ(load_file(std::string(before) + "?\x1bx").end, RunEnd::WaitingForKey);
        EXPECT_EQ(row(20), question);
        EXPECT_EQ(row(14), explained);
        // The top row held the viewer's title, so an empty one shows that the screen from before
        // the viewer was put back.
        EXPECT_EQ(row(0), "");
        // One bell and not two, although an x was also typed in an earlier load: the count covers
        // the latest load alone.
        EXPECT_EQ(harness->port().bells(), 1);

        // S gives up this load: the question is cleared, an error stands on the top row and the
        // load waits for a key before it returns false.
        ASSERT_EQ(load_file(std::string(before) + "S").end, RunEnd::WaitingForKey);
        // rfind with position 0 can match only at the start of the row, so the result 0 means that
        // the row begins with this text. What follows it is left open.
        EXPECT_EQ(row(0).rfind("Error (Broken savefile) reading 2.1.0 savefile.", 0), 0u) << row(0);
        EXPECT_TRUE(rows_blank(14, 20)) << row(20);
        // Set to the opposite of what is expected, so that the check below rests on a value the
        // load reported.
        bool loaded = true;
        ASSERT_EQ(load_file(std::string(before) + "S\x1b\x1b", &loaded).end, RunEnd::Returned) << row(0);
        EXPECT_FALSE(loaded);

        // Q ends the whole program instead of the load, so the run reports Quit and
        // load_character_file does not return.
        const RunOutcome quit = load_file(std::string(before) + "Q");
        EXPECT_EQ(quit.end, RunEnd::Quit);
        EXPECT_EQ(quit.quit_text, "") << "the status of no text is 0";
    }
}

// The two options are given opposite values and then swapped, so a load that mixed them up, or set
// either to a fixed value, would fail one of the rounds. No question is asked, since 2.2.1 already
// stores both.
TEST_F(OlderFiles, A221FileKeepsItsAnswersAsBytes) {
    for (int hard : {0, 1}) {
        SCOPED_TRACE(hard);
        make();
        option_byte(opt::ironman_hard_quests) = static_cast<uint8_t>(hard);
        option_byte(opt::vanilla_town) = static_cast<uint8_t>(1 - hard);
        sync_option_table(0);
        write_file(v2_2_1);
        bool loaded = false;
        ASSERT_EQ(load_file("\x1b\x1b", &loaded).end, RunEnd::Returned) << row(0);
        EXPECT_TRUE(loaded) << row(0);
        EXPECT_EQ(option_byte(opt::ironman_hard_quests), hard);
        EXPECT_EQ(option_byte(opt::vanilla_town), 1 - hard);
    }
}

// The kind of that class and sub-class.
int kind_of(uint8_t tval, uint8_t sval) {
    // The search starts at 1 because 0 is the answer for no match. If several kinds share the
    // class and sub-class, the lowest index is returned.
    for (size_t k = 1; k < item_kinds.count; ++k)
        if (item_kinds.records[k].tval == tval && item_kinds.records[k].sval == sval) return static_cast<int>(k);
    return 0;
}

// What the rows of the older layouts speak of, planted in the game before it
// is written, and what it was.
struct Planted {
    // Copied at the very end of plant, so it includes the changes made there.
    PlayerRecord player;
    std::vector<Item> pack;
    // Filled in for dungeon games alone; on the surface it stays zeroed, and expect_converted
    // returns before it looks at it.
    MonsterRecord monster;
    int16_t base_level, panel_row, panel_column;
    int fields;
    int plain_race, unique_race;
    std::vector<Item> home;  // the stock of town 1's home
    std::vector<uint32_t> map;
    // The live counts of the game as written. Surface files that keep their map must bring them
    // back, while those whose map is made anew must come back with none.
    int objects, monsters;
};
// The item that the oldest files lose sits in the last slot, so its loss does not move the others
// and their slots can be checked under the same numbers.
constexpr int TORCH_SLOT = 0, ROD_SLOT = 1, FELT_SLOT = 2, KNOWN_SLOT = 3, OLD_CLASS_SLOT = 4;
constexpr int16_t TORCH_FUEL = 1234;
// The charge of a single rod. The planted stack holds two, so 22 is stored and 22 must come back
// from both the old and the new layouts.
constexpr int16_t ROD_CHARGING = 11;
constexpr uint8_t FELT = 3;
// Two neighbouring cells of the dungeon given terrain 2 and 40, numbers that files up to revision
// 16 load as floor and closed door.
constexpr int RENUMBERED_Y = 1, FLOOR_X = 1, DOOR_X = 2;

class OlderWholeFiles : public OlderFiles {
protected:
    // Gives the things older layouts lack or store differently values that no conversion would
    // produce, so that a kept value and a converted one cannot be confused. It must run before
    // write_file; the record it returns is what expect_converted measures the loaded game against.
    Planted plant() {
        Planted p{};
        PlayerRecord& me = *player;
        for (int16_t& value : me.virtue_values) value = 7;
        // One past the derived patron, wrapping from 15 to 0, so it differs from the one a 2.0.6
        // file gets by derivation.
        me.patron = static_cast<int16_t>((derive_patron_index() + 1) % 16);
        me.mutations[0] = 0x5;
        me.telepathy = 3;
        me.cursed_wound = 2;
        me.quest_index = 2;
        me.traps_detected = 1;
        me.trap_detect_y = 10;
        me.trap_detect_x = 20;
        // Files without pet settings come back with a distance of 6 and no flags, so neither
        // planted value can be mistaken for those.
        me.pet_follow_distance = 255;
        me.pet_flags = 5;
        append_message("The newest of all.", 5);
        autosave_l = autosave_t = 1;
        autosave_frequency = 100;
        // The test sets both back to 0 after writing. A 2 and a 3 found after the load can then
        // come only from the file.
        panel_scroll_x = 2;
        panel_scroll_y = 3;
        // Off, because files before 2.2.7 load with it on.
        option_byte(opt::terrain_streams) = 0;
        // The whole wilderness, which the stored generator draws.
        option_byte(opt::vanilla_town) = 0;
        option_byte(opt::ironman_hard_quests) = 1;
        sync_option_table(0);

        clear_inventory();
        // Returns a reference wrapper because a lambda with a deduced return type would otherwise
        // return a copy of the item, and the changes made below would miss the pack.
        const auto carry = [](int slot, int kind) {
            Item& item = inventory[static_cast<size_t>(slot)];
            init_item_from_kind(item, kind);
            refresh_item_from_kind(item, item_kinds.records[kind]);
            return std::ref(item);
        };
        Item& torch = carry(TORCH_SLOT, kind_of(TV_LITE, SV_TORCH));
        torch.timeout = TORCH_FUEL;
        torch.pval = 0;
        // Two rods with a pval of 3. Files before 2.2.5 do not keep that number; their rods get
        // the kind's pval once for each rod in the stack.
        Item& rod = carry(ROD_SLOT, kind_of(TV_ROD, 0));
        rod.number = 2;
        rod.timeout = ROD_CHARGING * 2;
        rod.pval = 3;
        Item& felt = carry(FELT_SLOT, kind_of(TV_ROD, 1));
        felt.feeling = FELT;
        // A fully known item with one flag and a price 5 above its kind's. Files up to revision 18
        // move the flag into known_flags2 and fall back to the kind's price, while later ones keep
        // the price and leave known_flags2 empty.
        Item& known = carry(KNOWN_SLOT, kind_of(TV_LITE, SV_TORCH));
        known.ident |= IDENT_FULLY_KNOWN;
        known.flags2 = 0x10;
        known.cost = item_kinds.records[known.kind].cost + 5;
        Item& old_class = carry(OLD_CLASS_SLOT, kind_of(TV_ROD, 0));
        // Only the class is changed and the kind stays a rod's. Files up to revision 14 lose such
        // an item when loaded.
        old_class.tval = 10;
        // The slots were written directly, so the pack's count has to be brought up to date before
        // the game is saved.
        recount_inventory();
        for (int slot = 0; slot <= OLD_CLASS_SLOT; ++slot) p.pack.push_back(inventory[static_cast<size_t>(slot)]);

        p.plain_race = p.unique_race = 0;
        // Finds the first ordinary race and the first unique. Semi-uniques are passed over, since
        // the limits checked later, 100 and 1, are those of the other two sorts. Entries without a
        // name are skipped.
        for (size_t r = 1; r < monster_races.count; ++r) {
            MonsterRace& race = monster_races.records[r];
            if (race.name == 0) continue;
            const bool unique = race.flags[0] & MONSTER1_UNIQUE;
            const bool semi = race.flags[2] & MONSTER3_SEMI_UNIQUE;
            if (!unique && !semi && p.plain_race == 0) p.plain_race = static_cast<int>(r);
            if (unique && p.unique_race == 0) p.unique_race = static_cast<int>(r);
        }
        monster_races.records[p.plain_race].max_alive = 42;
        monster_races.records[p.unique_race].max_alive = 42;

        // Slot 40 is the first that extra quests use. The artifact number and the flags are set
        // because older versions lack them: before 2.2.1 the first comes back as 0, and before
        // 2.2.3 the second does.
        QuestRecord& quest = quest_records[40];
        quest = QuestRecord{.status = 1, .type = 7, .name = {}, .level = 5, .race = static_cast<int16_t>(p.plain_race),
                            .current_count = 1, .maximum_count = 4, .artifact = 1, .monster_count = 0, .flags = 3};

        if (player->depth > 0) {
            grid_at(RENUMBERED_Y, FLOOR_X).feature = 2;
            grid_at(RENUMBERED_Y, DOOR_X).feature = 40;
            MonsterRecord& monster = monster_list[1];
            monster.status = 0x30;
            monster.invulnerability = 4;
            p.monster = monster;
            // Two levels below the real depth, 5 for a depth of 3, because files before 2.2.3
            // store no base level and fall back to the depth itself.
            base_level = static_cast<int16_t>(player->depth + 2);
            // Placed off the half-screen steps of 11 rows and 33 columns. Files up to revision 11
            // count in those steps, so 27 becomes 2 steps and loads as 22, and 40 becomes 1 step
            // and loads as 33. Later ones bring back 27 and 40.
            panel_row_min = 11 * 2 + 5;
            panel_col_min = 33 + 7;
        }
        // The first building of town 1 is made a home whatever it was, so that its stock is one
        // the load has to carry over into a new wilderness.
        StoreRecord& home = towns[1].stores[0];
        home.kind = BUILDING_KIND_HOME;
        home.owner = 0;
        for (int i = 0; i < home.stock_count; ++i) p.home.push_back(home.stock[i]);
        p.map = wilderness_cells();
        p.objects = item_live_count;
        p.monsters = monster_live_count;
        p.base_level = base_level;
        p.panel_row = panel_row_min;
        p.panel_column = panel_col_min;
        p.fields = field_high_water;
        p.player = *player;
        return p;
    }

    // Each cell's kind and town.
    static std::vector<uint32_t> wilderness_cells() {
        // One number per cell, with the terrain in the low 16 bits and the town above them:
        // terrain 5 in town 1 gives 0x10005. Two maps can then be compared as plain vectors.
        std::vector<uint32_t> cells;
        for (int y = 0; y < wild_size; ++y)
            for (int x = 0; x < wild_size; ++x)
                cells.push_back(wild_map_rows[y][x].terrain | uint32_t{wild_map_rows[y][x].town} << 16);
        return cells;
    }
    // Sorted, because items moved to another home need not keep their order. Repeated kinds stay
    // in the list, so a lost duplicate would still show.
    static std::vector<int> kinds_of(const std::vector<Item>& items) {
        std::vector<int> kinds;
        for (const Item& item : items) kinds.push_back(item.kind);
        std::sort(kinds.begin(), kinds.end());
        return kinds;
    }
    // What the homes of every town hold.
    static std::vector<int> stock_of_homes() {
        // Town 0 is left out. A home without a stock array is skipped, as there is nothing in it
        // to read.
        std::vector<Item> items;
        for (int t = 1; t < town_count; ++t)
            for (int s = 0; s < towns[t].store_count; ++s) {
                const StoreRecord& store = towns[t].stores[s];
                if (store_is_home(store) && store.stock != nullptr)
                    items.insert(items.end(), store.stock, store.stock + store.stock_count);
            }
        return kinds_of(items);
    }

    // Each row of the older layouts, on the state the load left.
    void expect_converted(const Planted& was) {
        // The version tests in here read the globals set by the latest load, so this must run
        // before another file is loaded. Each line pairs the planted value with the one a file
        // lacking it must give.
        const PlayerRecord& me = *player;
        const bool v206 = savefile_version_is(2, 0, 6);
        EXPECT_EQ(me.level, was.player.level);
        EXPECT_EQ(me.exp, was.player.exp);
        EXPECT_EQ(me.gold, was.player.gold);
        EXPECT_EQ(me.age, was.player.age);
        EXPECT_EQ(me.quest_index, savefile_older_than(2, 1, 2) ? 0 : 2);
        EXPECT_EQ(me.telepathy, v206 ? 0 : 3);
        EXPECT_EQ(me.cursed_wound, v206 ? 0 : 2);
        EXPECT_EQ(me.mutations[0], v206 ? 0u : 0x5u);
        EXPECT_EQ(me.patron, v206 ? derive_patron_index() : was.player.patron);
        // The virtues are chosen anew for 2.0.6 and for files up to revision 4. Their values then
        // start at 0 instead of the planted 7, and the test can ask no more of the ids than that
        // they are set.
        const bool assigned = v206 || savefile_revision <= 4;
        for (int16_t value : me.virtue_values) EXPECT_EQ(value, assigned ? 0 : 7);
        if (assigned) {
            EXPECT_NE(me.virtue_ids[0], 0) << "as at birth";
        } else {
            EXPECT_TRUE(std::equal(std::begin(me.virtue_ids), std::end(me.virtue_ids), std::begin(was.player.virtue_ids)));
        }
        if (player->depth > 0) {
            EXPECT_EQ(me.traps_detected, savefile_revision <= 17 ? 0 : 1);
        }

        EXPECT_EQ(option_byte(opt::terrain_streams), savefile_older_than(2, 2, 7) ? 1 : 0);
        // Escape answered every question: no hard quests, no wilderness.
        EXPECT_EQ(option_byte(opt::ironman_hard_quests), savefile_older_than(2, 2, 1) ? 0 : 1);
        EXPECT_EQ(option_byte(opt::vanilla_town), savefile_older_than(2, 1, 2) ? 1 : 0);
        const bool v2 = savefile_version.major == 2;
        EXPECT_EQ(panel_scroll_x, v2 ? 0 : 2) << "absent: as it was";
        EXPECT_EQ(panel_scroll_y, v2 ? 0 : 3);
        const bool no_autosave = savefile_older_than(2, 1, 0);
        EXPECT_EQ(autosave_l, no_autosave ? 0 : 1);
        EXPECT_EQ(autosave_frequency, no_autosave ? 0 : 100);
        EXPECT_STREQ(message_text_by_age(0), "The newest of all.");
        EXPECT_EQ(message_colour_by_age(0), savefile_revision < 11 ? 1 : 5);

        const bool old_lore = savefile_older_than(2, 2, 0);
        EXPECT_EQ(monster_races.records[was.plain_race].max_alive, old_lore ? 100 : 42);
        EXPECT_EQ(monster_races.records[was.unique_race].max_alive, old_lore ? 1 : 42);

        if (old_lore) {
            EXPECT_EQ(taken_quests(), (std::vector<int>{8, 9})) << "cleared, then the two of every game";
        } else {
            const QuestRecord& quest = quest_records[40];
            EXPECT_EQ(quest.status, 1);
            EXPECT_EQ(quest.level, 5);
            EXPECT_EQ(quest.race, was.plain_race);
            EXPECT_EQ(quest.maximum_count, 4);
            EXPECT_EQ(quest.artifact, savefile_older_than(2, 2, 1) ? 0 : 1);
            EXPECT_EQ(quest.flags, savefile_older_than(2, 2, 3) ? 0 : 3);
        }

        // Both conditions must hold. A 2.2.2 file gets 6 and 0, but 2.2.3 and 3.0.0, although they
        // too are at revision 0, keep 255 and 5.
        const bool no_pet_settings = savefile_revision <= 2 && savefile_older_than(2, 2, 3);
        EXPECT_EQ(me.pet_follow_distance, no_pet_settings ? 6 : 255);
        EXPECT_EQ(me.pet_flags, no_pet_settings ? 0 : 5);

        const Item& torch = inventory[TORCH_SLOT];
        EXPECT_EQ(torch.kind, was.pack[TORCH_SLOT].kind);
        EXPECT_EQ(torch.timeout, TORCH_FUEL);
        EXPECT_EQ(torch.pval, 0);
        const Item& rod = inventory[ROD_SLOT];
        const bool old_rods = savefile_older_than(2, 2, 5);
        EXPECT_EQ(rod.timeout, ROD_CHARGING * 2);
        EXPECT_EQ(rod.pval, old_rods ? item_kinds.records[rod.kind].pval * 2 : 3);
        EXPECT_EQ(inventory[FELT_SLOT].feeling, FELT);
        EXPECT_EQ(inventory[FELT_SLOT].inscription, 0);
        const Item& known = inventory[KNOWN_SLOT];
        const bool indexed = savefile_revision <= 18;
        EXPECT_EQ(known.cost, item_kinds.records[known.kind].cost + (indexed ? 0 : 5));
        EXPECT_EQ(known.known_flags2, indexed ? 0x10u : 0u);
        const bool dropped = savefile_revision <= 14;
        EXPECT_EQ(inventory[OLD_CLASS_SLOT].kind, dropped ? 0 : was.pack[OLD_CLASS_SLOT].kind);
        // Five items were planted, so a file that drops the one of the old class leaves a count of
        // 4.
        EXPECT_EQ(player->pack_count, static_cast<int>(was.pack.size()) - (dropped ? 1 : 0));

        // Up to revision 23 the wilderness and its towns are made anew from
        // the generator the file stores; a home named as one keeps its stock.
        const bool rebuilt = savefile_revision <= 23;
        // Works both ways: a kept map must be equal cell by cell, and one made anew must differ
        // somewhere from the map that was written.
        EXPECT_EQ(wilderness_cells() == was.map, !rebuilt);
        EXPECT_GT(town_count, 1);
        if (rebuilt) {
            // On the new start town's stairs, whatever town the file named.
            const WildernessCell& here = wild_map_rows[me.wild_y / BLOCK_SIZE][me.wild_x / BLOCK_SIZE];
            EXPECT_EQ(here.town, me.town_index);
            EXPECT_GE(me.town_index, 1);
        }
        if (savefile_revision >= 21 && rebuilt) {
            EXPECT_EQ(stock_of_homes(), kinds_of(was.home));
        }

        // On the surface a new map discards the objects and monsters of the old one and leaves the
        // level to be populated on arrival. The checks below concern the dungeon, hence the
        // return.
        if (player->depth == 0) {
            EXPECT_EQ(item_live_count, rebuilt ? 0 : was.objects);
            EXPECT_EQ(monster_live_count, rebuilt ? 0 : was.monsters);
            EXPECT_EQ(level_ready, rebuilt ? 0 : 1);
            return;
        }
        EXPECT_EQ(player->depth, game_depth);
        EXPECT_EQ(level_ready, savefile_older_than(2, 1, 3) ? 0 : 1) << "made anew at the start of play";
        EXPECT_EQ(base_level, savefile_older_than(2, 2, 3) ? game_depth : was.base_level);
        const bool half_screens = savefile_revision <= 11;
        EXPECT_EQ(panel_row_min, half_screens ? 11 * 2 : was.panel_row);
        EXPECT_EQ(panel_col_min, half_screens ? 33 : was.panel_column);
        const bool renumbered = savefile_revision <= 16;
        EXPECT_EQ(grid_in_dungeon(RENUMBERED_Y, FLOOR_X).feature, renumbered ? FEAT_FLOOR : 2);
        EXPECT_EQ(grid_in_dungeon(RENUMBERED_Y, DOOR_X).feature, renumbered ? FEAT_CLOSED_DOOR : 40);
        const MonsterRecord& monster = monster_list[1];
        EXPECT_EQ(monster.race, was.monster.race);
        EXPECT_EQ(monster.hp, was.monster.hp);
        EXPECT_EQ(monster.invulnerability, savefile_revision <= 1 ? 0 : 4);
        EXPECT_EQ(monster.status, v206 ? 0u : 0x30u);
        // A high water mark of 1 means an empty list, as entry 0 is not used.
        EXPECT_EQ(field_high_water, half_screens ? 1 : was.fields) << "no fields before revision 12";
    }
};

struct FileCase {
    LegacySavefileVersion version;
    const char* name;
};
// Chosen around the points where the layout changes: revisions 11, 14, 16, 18 and 23 are the last
// of an old form, and 7, 21 and 24 the first of a new one. The cases do not depend on each other,
// so their order is free.
const FileCase file_cases[] = {
    {{2, 0, 6, 0}, "2.0.6"},      {{2, 8, 1, 0}, "2.8.1"},   {{2, 1, 0, 0}, "2.1.0"},   {{2, 1, 2, 0}, "2.1.2"},
    {{2, 2, 0, 0}, "2.2.0"},      {{2, 2, 1, 0}, "2.2.1"},   {{2, 2, 2, 0}, "2.2.2"},   {{2, 2, 3, 0}, "2.2.3"},
    {{2, 2, 7, 0}, "2.2.7"},      {{2, 2, 8, 9}, "2.2.8 r9"}, {{2, 3, 0, 0}, "2.3.0"},   {{3, 0, 0, 0}, "r0"},
    {{3, 0, 0, 6}, "r6"},         {{3, 0, 0, 7}, "r7"},      {{3, 0, 0, 11}, "r11"},    {{3, 0, 0, 14}, "r14"},
    {{3, 0, 0, 16}, "r16"},       {{3, 0, 0, 18}, "r18"},    {{3, 0, 0, 21}, "r21"},    {{3, 0, 0, 22}, "r22"},
    {{3, 0, 0, 23}, "r23"},       {{3, 0, 0, 24}, "r24"},
};

TEST_F(OlderWholeFiles, EachOlderFileLoadsConvertedAndStaysSoThroughASave) {
    // Each version is loaded both in a dungeon and on the surface, because a wilderness made anew
    // treats the two differently.
    for (SavefileGameKind kind : {SavefileGameKind::Living, SavefileGameKind::Surface})
    for (const FileCase& c : file_cases) {
        SCOPED_TRACE(std::string(c.name) + (kind == SavefileGameKind::Surface ? " on the surface" : ""));
        make(kind);
        const Planted was = plant();
        write_file(c.version);
        // Changed after the file was written: 2.x files do not hold these two, and
        // expect_converted wants to find the zeros untouched.
        panel_scroll_x = panel_scroll_y = 0;
        bool loaded = false;
        // Escape to every question: no extra quests, and both options off.
        EXPECT_EQ(load_file("\x1b\x1b\x1b\r\x1b", &loaded).end, RunEnd::Returned) << row(0);
        EXPECT_TRUE(loaded) << testing::PrintToString(notes()) << row(0);
        // Goes on to the next case instead of ending the test, so one refused file does not hide
        // the results of the others.
        if (!loaded) continue;
        expect_converted(was);
        // Kept now, because the second load below replaces the global with the present revision.
        const uint32_t revision = savefile_revision;

        // Saved in the present form, the game comes back the same.
        const Bytes converted = save();
        std::ofstream(savefile_path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(converted.data()), static_cast<std::streamsize>(converted.size()));
        // No keys are given: a file in the present form must ask nothing, and a question would end
        // the run as waiting for a key.
        EXPECT_EQ(load_file("", &loaded).end, RunEnd::Returned) << testing::PrintToString(notes()) << row(0);
        EXPECT_TRUE(loaded);
        if (!loaded) continue;
        EXPECT_EQ(row(0).find("Converted"), std::string::npos) << row(0);
        // But for the save count, and the trailer that sums it.
        Bytes again = decode(save()), first = decode(converted);
        // Both decoded files are changed in place: the two bytes of the save count at offset 18
        // become 0, and the last 8 bytes are cut off. What remains must be equal byte for byte.
        for (Bytes* plain : {&again, &first}) {
            put_u16_at(*plain, 18, 0);
            plain->resize(plain->size() - 8);
        }
        // Compared inside EXPECT_TRUE so that a failure does not print two whole files. The
        // function after it gives the offset of the first differing byte, or the shorter length
        // when one file is the beginning of the other.
        EXPECT_TRUE(again == first) << "differs from " << [&] {
            size_t k = 0;
            while (k < std::min(again.size(), first.size()) && again[k] == first[k]) ++k;
            return k;
        }();

        // Where nothing drew from the generator before the level block (no
        // question, no virtues assigned), the map made anew is what a new
        // game makes from the generator the file stores.
        if (revision > 4 && revision <= 23) {
            // Copied before create_wilderness runs, which overwrites the cells it is compared
            // with.
            const std::vector<uint32_t> map = wilderness_cells();
            random_state = generator_at_write;
            random_state.rng_quick_mode = 0;
            ASSERT_EQ(harness->run([] { ASSERT_TRUE(create_wilderness()); }).end, RunEnd::Returned);
            EXPECT_TRUE(wilderness_cells() == map) << "not the stored generator's map";
        }
    }
}

}  // namespace
