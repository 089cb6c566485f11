// The end of a game on the memory screen: retiring and suicide, the saves of
// the death menu, the living character's save and preview, the retirement,
// the tombstone and the pages of final possessions.
#include "records/end_of_game.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "object/item_knowledge.h"
#include "object/item_names.h"
#include "object/object_kinds.h"
#include "player/player_tables.h"
#include "records/notes_file.h"
#include "records/player_name.h"
#include "records/savefile_game_fixture.h"
#include "records/score_fixture.h"
#include "records/scores.h"
#include "terminal/file_io.h"
#include "world/stores.h"
#include "support/savefile_path_kept.h"

namespace {

// 10:00:00 on Sunday 27 December 2026, local time.
std::time_t pinned_morning() { return pinned_day_at(10); }

// Common ground for the tests: a built character named Tester, a clock pinned to one moment, no
// score or notes file, and three options switched off. Much of what the tests touch is global
// state, so whatever SetUp overwrites for good has to be put back in TearDown, or later tests
// would see it.
class EndOfGame : public SavefileGameTest {
protected:
    void SetUp() override {
        SavefileGameTest::SetUp();
        saved_notes_clock = notes_clock;
        // The name is copied out before the lines below write Tester over it; TearDown copies it
        // back with the same size.
        std::memcpy(saved_name, player_name, sizeof saved_name);
        savefile.point_at(lib->path("save/Tester"));
        build(41);
        std::snprintf(player_name, sizeof player_name, "%s", "Tester");
        std::snprintf(savefile_base_name, sizeof savefile_base_name, "%s", "Tester");
        // With the clock fixed, the notes and the tombstone can be compared as exact text, such as
        // "2026-12-27 at 10:00:00".
        notes_clock = pinned_morning;
        for (int row : {opt::take_notes, opt::munchkin_death, opt::quick_messages}) option_byte(row) = 0;
        std::filesystem::remove(lib->path("apex/scores.raw"));
        std::filesystem::remove(notes_file_path());
        game_end_begun = false;
    }
    void TearDown() override {
        // An ASSERT that fails returns from the test at once, possibly with a failure still armed.
        // Clearing both operations here keeps it from hitting the next test's files.
        for (FileOperation op : {FileOperation::create, FileOperation::rename}) fail_file_operation(op, 0);
        close_score_file();
        game_end_begun = false;
        last_score_rank = -1;
        std::error_code ignored;
        std::filesystem::remove(lib->path("apex/scores.raw"), ignored);
        std::filesystem::remove(notes_file_path(), ignored);
        savefile.give_back();
        std::memcpy(player_name, saved_name, sizeof saved_name);
        notes_clock = saved_notes_clock;
        save_is_current = 0;
        character_loaded = false;
        player->skip_more = 0;
        SavefileGameTest::TearDown();
    }

    // Runs code with the given keys and tells how it ended. Code that asks for a key after the
    // last one was used stops with RunEnd::WaitingForKey and its screen stays readable, so a test
    // looks at a screen by giving just the keys that lead up to it.
    RunOutcome play(const std::function<void()>& code, const std::string& keys) {
        // Keys come one by one, after the input flushes that ask for them.
        harness->type(keys, 1);
        return harness->run(code);
    }
    // The messages shown, newest last, as the log holds them.
    static bool logged(const char* text) {
        // The whole text must match, case included. That matters for "death save failed!" and
        // "Death save failed!", which belong to two different saves.
        for (int age = 0; age < count_messages(); ++age)
            if (std::string(message_text_by_age(age)) == text) return true;
        return false;
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file; saved_dead
    // relies on this to report that there is no save.
    static std::string read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Whether the savefile on disk holds a dead character.
    bool saved_dead() {
        const std::string stored = read_file(savefile_path);
        if (stored.empty()) return false;
        // The load fills the same global player that the tests set up, and the dead flag is then
        // read from there. Check anything else about the character in play before calling
        // saved_dead.
        EXPECT_EQ(load(Bytes(stored.begin(), stored.end())), 0);
        return player->is_dead != 0;
    }
    void make_dead(const char* cause) {
        character_in_play = 1;  // so that messages are logged
        player->skip_more = 0;
        // An empty log means that logged() finds messages of the current case and not of an
        // earlier one.
        clear_message_log();
        player->is_dead = 1;
        player->playing = 0;
        player->has_won = 0;
        std::snprintf(player->death_cause, sizeof player->death_cause, "%s", cause);
    }

    SavefilePathKept savefile;
    NotesClock saved_notes_clock = nullptr;
    char saved_name[player_name_size];
};

TEST_F(EndOfGame, RetireOrSuicideAsksAndEndsOnlyOnConsent) {
    struct Case {
        bool winner;
        uint16_t not_scored;
        const char* keys;
        bool dies;
    };
    // A winner is asked one question and "y" settles it. A character who has not won must also
    // type '@' after the "y", and "yx" shows that another key there cancels. A non-zero not_scored
    // skips that second step, so "y" alone is enough in the fourth case.
    const Case cases[] = {
        {false, 0, "n", false},  {false, 0, "yx", false}, {false, 0, "y@", true},
        {false, 4, "y", true},   {true, 0, "y", true},    {true, 0, "n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        player->has_won = c.winner;
        player->not_scored = c.not_scored;
        // A consenting case leaves the character dead and leaving, so the flags are set afresh for
        // each case.
        player->is_dead = player->leaving = 0;
        player->playing = 1;
        std::snprintf(player->death_cause, sizeof player->death_cause, "%s", "(alive and well)");
        EXPECT_EQ(play(retire_or_suicide_command, c.keys).end, RunEnd::Returned);
        // No key may be left over: this proves that "yx" and "y@" really met a second question and
        // that the shorter cases were decided by their one key.
        EXPECT_EQ(harness->port().keys_left(), 0u);
        EXPECT_EQ(player->is_dead, c.dies);
        EXPECT_EQ(player->playing, !c.dies);
        EXPECT_EQ(player->leaving, c.dies);
        EXPECT_STREQ(player->death_cause, c.dies ? "Quitting" : "(alive and well)");
    }
    player->has_won = 0;
    player->not_scored = 0;
    // One key short on purpose: the run stops at the second question, so its wording can be read
    // from row 0. The winner's run below gets no key and stops at the first.
    EXPECT_EQ(play(retire_or_suicide_command, "y").end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Please verify SUICIDE by typing the '@' sign:");
    player->has_won = 1;
    EXPECT_EQ(play(retire_or_suicide_command, "").end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Do you want to retire? [y/n]");
}

TEST_F(EndOfGame, DeathMenuSavesAsTheAnswersAndFailuresSay) {
    struct Case {
        bool munchkin;
        const char* to_menu;  // keys up to the menu's first wait
        const char* leave;    // the keys that leave it
        int failing_create;   // which save's file cannot be made (0 none)
        bool first_save;      // made before the menu waits
        const char* message;
    };
    // The menu saves once before it waits and again on leaving. Answering "n" under munchkin_death
    // skips the first save, yet a save stands after leaving. If the first create fails, Escape
    // passes its message and the second save succeeds. If the second fails, the extra space passes
    // its message and the first save is the one that stands.
    const Case cases[] = {
        {false, "", "\x1by", 0, true, nullptr},
        {true, "n", "\x1by", 0, false, nullptr},
        {true, "y", "\x1by", 0, true, nullptr},
        {false, "\x1b", "\x1by", 1, false, "death save failed!"},
        {false, "", "\x1by ", 2, true, "Death save failed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.munchkin << " " << c.failing_create);
        // Each case runs twice from the start: once stopping at the menu, to see whether the first
        // save was made, and once going on to leave it.
        for (bool leaving : {false, true}) {
            clear_notes();
            std::error_code ignored;
            std::filesystem::remove(savefile_path, ignored);
            make_dead("a test");
            option_byte(opt::munchkin_death) = c.munchkin;
            // The number picks which create call fails, counted from here: 1 is the save before
            // the menu, 2 the save on leaving, and 0 lets them succeed.
            fail_file_operation(FileOperation::create, c.failing_create);
            const std::string keys = std::string(c.to_menu) + (leaving ? c.leave : "");
            const RunOutcome outcome = play(run_death_menu, keys);
            fail_file_operation(FileOperation::create, 0);
            if (!leaving) {
                ASSERT_EQ(outcome.end, RunEnd::WaitingForKey) << outcome.quit_text;
                EXPECT_EQ(std::filesystem::exists(savefile_path), c.first_save);
                EXPECT_EQ(row(22), "(D) Dump char record  (C) Show char info  (T) Show top scores  (ESC) Exit");
                continue;
            }
            EXPECT_EQ(outcome.end, RunEnd::Returned) << outcome.quit_text << " / " << row(0);
            if (c.message) {
                EXPECT_TRUE(logged(c.message)) << c.message;
            }
            // This comes last because it loads the file over the character in play.
            EXPECT_TRUE(saved_dead()) << "a save stands, with the dead flag";
        }
    }
}

// The dump draws the sheet to copy it and says so over the last mode drawn;
// the menu's own screen comes back after that message.
TEST_F(EndOfGame, TheDeathMenusDumpWritesTheShortDumpAndTheMenuComesBack) {
    const std::string dump = lib->path("user/last.txt");
    const std::string menu = "(D) Dump char record  (C) Show char info  (T) Show top scores  (ESC) Exit";
    make_dead("a test");
    // "D" alone stops the run at the file name question, which shows that the prompt uses row 23
    // and leaves the menu line on row 22 in place.
    ASSERT_EQ(play(run_death_menu, "D").end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(23), "Filename:");
    EXPECT_EQ(row(22), menu) << "asked over the tombstone";

    std::filesystem::remove(dump);
    ASSERT_EQ(play(run_death_menu, "Dlast.txt\r").end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Character dump successful. -more-");
    EXPECT_EQ(row(2).rfind("Name     : Tester", 0), 0u) << "the sheet the dump drew: " << row(2);
    const std::string written = read_file(dump);
    EXPECT_NE(written.find("[Character Inventory]"), std::string::npos);
    EXPECT_EQ(written.find("Acid  :"), std::string::npos) << "the short dump has no flag grid";
    message_line_busy = 0;  // that run stopped inside the message's wait, which a key would have ended

    // The first string names a file and passes the "-more-" with its space. The second answers
    // with an empty name, and here the menu returns without a further key.
    for (const char* keys : {"Dlast.txt\r ", "D\r"}) {
        SCOPED_TRACE(keys);
        std::filesystem::remove(dump);
        ASSERT_EQ(play(run_death_menu, keys).end, RunEnd::WaitingForKey);
        EXPECT_EQ(row(22), menu);
        EXPECT_EQ(row(23), "");
        EXPECT_NE(row(15).find("by a test."), std::string::npos) << "the tombstone again: " << row(15);
        // The second character tells the two cases apart: 'l' begins a file name, while '\r' means
        // the name was left empty.
        EXPECT_EQ(std::filesystem::exists(dump), keys[1] != '\r') << "an empty name writes nothing";
    }
    // Escape at that "-more-" still lets the next dump say it was written.
    const std::string other = lib->path("user/other.txt");
    // The literal is split because D is a hexadecimal digit: written in one piece, "\x1bD" would
    // be read as a single escape instead of Escape followed by D.
    ASSERT_EQ(play(run_death_menu, "Dlast.txt\r\x1b" "Dother.txt\r").end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Character dump successful. -more-");
    EXPECT_TRUE(std::filesystem::exists(other));
    message_line_busy = 0;
    std::filesystem::remove(dump);
    std::filesystem::remove(other);
}

TEST_F(EndOfGame, TheLivingCharacterIsSavedAndOfferedThePreview) {
    struct Case {
        const char* keys;
        bool save_fails;
        const char* quit_text;
        bool preview;
    };
    // Escape at the closing prompt ends the game, Return goes on to the score preview. finish_game
    // returns null when the save worked and "+1" when it failed.
    const Case cases[] = {
        {"\x1b", false, nullptr, false},
        {"\r", false, nullptr, true},
        {"\x1b", true, "+1", false},
    };
    // SetUp removed the score file, so an empty one is made here for the preview to open and for
    // the later check that nothing was added.
    lib->write("apex/scores.raw", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        clear_notes();
        std::error_code ignored;
        std::filesystem::remove(notes_file_path(), ignored);
        player->is_dead = 0;
        option_byte(opt::take_notes) = 1;
        fail_file_operation(FileOperation::create, c.save_fails ? 1 : 0);
        // A value that finish_game is not expected to return, so a result that was never stored
        // cannot pass for the null of a good save.
        const char* quit_text = "unset";
        const RunOutcome outcome = play([&] { quit_text = finish_game(); }, c.keys);
        fail_file_operation(FileOperation::create, 0);
        // This run stops at the preview's page, before finish_game returns, so quit_text is still
        // "unset" and the checks below do not apply.
        if (c.preview) {
            EXPECT_EQ(outcome.end, RunEnd::WaitingForKey) << "at the preview's page";
            std::string page;
            for (int y = 0; y < 24; ++y) page += row(y) + "\n";
            EXPECT_NE(page.find("nobody (yet!)"), std::string::npos) << page;
            continue;
        }
        ASSERT_EQ(outcome.end, RunEnd::Returned) << outcome.quit_text;
        // A std::string must not be built from a null pointer, so null is spelled out as a word on
        // both sides before comparing.
        EXPECT_EQ(quit_text == nullptr ? std::string("null") : std::string(quit_text),
                  c.quit_text == nullptr ? std::string("null") : std::string(c.quit_text));
        EXPECT_EQ(row(0).substr(40), "Press Return (or Escape).");
        const std::string notes = read_file(notes_file_path());
        EXPECT_NE(notes.find("\nSession end: 2026-12-27 at 10:00:00\n"), std::string::npos) << notes;
        EXPECT_EQ(score_file_handle, -1) << "the score file is let go";
        // A living character gets no score record, so the file is as empty as it was made.
        EXPECT_EQ(read_file(lib->path("apex/scores.raw")), "");
    }
}

TEST_F(EndOfGame, ARetiringWinnerIsCrownedRecordedAndMagnificent) {
    lib->write("apex/scores.raw", "");
    clear_message_log();
    player->has_won = 1;
    player->not_scored = 0;
    player->playing = 1;
    player->level = 30;
    // Taken before the crowning, which adds 10,000,000 to whatever the character already held.
    const int32_t gold = player->gold;
    option_byte(opt::take_notes) = 1;
    ASSERT_EQ(play(retire_or_suicide_command, "y").end, RunEnd::Returned);
    // The crown, then the menu; a key past the crown's wait.
    const RunOutcome outcome = play([] { finish_game(); }, " ");
    ASSERT_EQ(outcome.end, RunEnd::WaitingForKey) << outcome.quit_text;
    EXPECT_NE(row(8).find("Magnificent"), std::string::npos) << row(8);
    // Retiring set the cause to "Quitting", as the first test shows; finish_game replaces it for a
    // winner, and the tombstone, the score record and the notes agree on the new cause.
    EXPECT_NE(row(15).find("by Ripe Old Age."), std::string::npos) << row(15);
    EXPECT_NE(row(14).find("Killed on Level 0"), std::string::npos) << row(14);
    EXPECT_EQ(player->gold, gold + 10000000);
    const std::string scores = read_file(lib->path("apex/scores.raw"));
    // The file started empty, so this size means that exactly one record was written.
    ASSERT_EQ(scores.size(), score_record_size);
    EXPECT_NE(scores.find("Ripe Old Age"), std::string::npos);
    const std::string notes = read_file(notes_file_path());
    const size_t banner = notes.find("=");
    const size_t death = notes.find("\nTester was killed by Ripe Old Age on 2026-12-27 at 10:00:00\n");
    EXPECT_NE(banner, std::string::npos) << notes;
    EXPECT_NE(death, std::string::npos) << notes;
    EXPECT_LT(banner, death) << "the winner's banner comes first";
}

TEST_F(EndOfGame, TextsAreCentredInTheirField) {
    struct Case {
        int length;
        int left;
    };
    // The field is 31 wide and the left margin is (31 - length) / 2, rounded down: length 6 gives
    // 25 / 2 = 12, and lengths 0 and 1 both give 15. A text of 40 is cut to its first 31
    // characters with no margin.
    for (const Case& c : {Case{0, 15}, Case{1, 15}, Case{6, 12}, Case{30, 0}, Case{31, 0}, Case{40, 0}}) {
        const std::string text(static_cast<size_t>(c.length), 'x');
        char out[64];
        centre_in_field(out, sizeof out, text.c_str());
        const std::string centred = out;
        EXPECT_EQ(centred.size(), 31u) << c.length;
        EXPECT_EQ(centred.find('x'), c.length ? static_cast<size_t>(c.left) : std::string::npos) << c.length;
        EXPECT_EQ(std::count(centred.begin(), centred.end(), 'x'), std::min(c.length, 31)) << c.length;
    }
}

TEST_F(EndOfGame, TheTombstoneStandsOnItsPicture) {
    // The real picture is kept in memory because the cases delete or replace the file; the last
    // line of the test writes it back.
    const std::string dead_txt = read_file(lib->path("file/dead.txt"));
    struct Case {
        const char* name;
        std::string picture;  // empty: no file
    };
    std::string tall;
    // Larger than the screen both ways, 40 rows of 200 columns, to show that the picture is
    // clipped. Each row repeats one letter, so row 0 must show 'A' and row 23 must show 'X', the
    // letter 23 places on.
    for (int i = 0; i < 40; ++i) tall += std::string(200, static_cast<char>('A' + i % 26)) + "\n";
    const Case cases[] = {{"none", ""}, {"tall", tall}};
    make_dead("a cause of exactly thirty char");
    player->level = 1;
    player->class_id = CLASS_WARRIOR;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(lib->path("file/dead.txt"));
        if (!c.picture.empty()) lib->write("file/dead.txt", c.picture);
        ASSERT_EQ(play([] { draw_tombstone(); terminal_refresh(); }, "").end, RunEnd::Returned);
        EXPECT_EQ(harness->row(6).substr(11, 31), "            Tester             ");
        // The 30 characters of the cause are cut to 24, so that "by ", the cause and the full stop
        // make 28. Centring those in 31 leaves one blank before and two after.
        EXPECT_EQ(harness->row(15).substr(11, 31), " by a cause of exactly thirt.  ");
        EXPECT_EQ(harness->row(17).substr(11, 31), "   Sun Dec 27 10:00:00 2026    ");
        if (c.picture.empty()) {
            // Without a picture the outer rows stay blank, while the texts above are still drawn
            // in their places.
            EXPECT_EQ(harness->row(0), std::string(80, ' '));
            EXPECT_EQ(harness->row(23), std::string(80, ' '));
        } else {
            EXPECT_EQ(harness->row(0), std::string(80, 'A'));
            EXPECT_EQ(harness->row(23), std::string(80, 'X'));
        }
    }
    lib->write("file/dead.txt", dead_txt);
}

TEST_F(EndOfGame, TheListsShowWhatIsWornAndCarriedIdentified) {
    const int16_t dagger = find_kind(TV_SWORD, SV_DAGGER);
    ASSERT_GT(dagger, 0);
    // Emptying the slots leaves the two daggers set below as the only objects, so each list has
    // one known first line.
    for (Item& item : inventory) item = Item{};
    init_item_from_kind(inventory[INVEN_WIELD], dagger);
    init_item_from_kind(inventory[0], dagger);
    inventory[INVEN_WIELD].to_h = 3;
    inventory[0].to_d = 4;
    recount_inventory();
    char unknown[item_name_length + 1];
    describe_item(unknown, sizeof unknown, inventory[0], true, 3);
    // A precondition: if the bonuses were already known here, seeing them in the lists later would
    // not prove that the pages identify the objects.
    ASSERT_EQ(std::string(unknown).find("(+0,+4)"), std::string::npos) << "the bonuses are not known yet";
    // The expected columns hold without labels and weights, which are therefore switched off.
    for (int row : {opt::show_labels, opt::show_weights}) option_byte(row) = 0;

    // The sheet, then each list alone on the screen under its title.
    ASSERT_EQ(play(show_final_possessions, " ").end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "You are using: -more-");
    const size_t worn = row(1).find("a Dagger (1d4) (+3,+0)");
    // The name starts five columns after its letter. The guard comes first because subtracting 5
    // from npos or from a smaller column would give a huge position, and substr would throw.
    ASSERT_TRUE(worn != std::string::npos && worn >= 5) << "at the right, after letter and symbol: " << row(1);
    EXPECT_EQ(row(1).substr(worn - 5, 2), "a)");
    EXPECT_NE(row(2).find("(nothing)"), std::string::npos) << "every slot is listed: " << row(2);
    for (int y = 3; y < 24 && !row(y).empty(); ++y) EXPECT_EQ(row(y).find("You are"), std::string::npos) << y;

    // One space passes the sheet and a second passes the worn list, so this run stops at the
    // carried list.
    ASSERT_EQ(play(show_final_possessions, "  ").end, RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "You are carrying: -more-");
    const size_t carried = row(1).find("a Dagger (1d4) (+0,+4)");
    ASSERT_TRUE(carried != std::string::npos && carried >= 5) << "named as identified: " << row(1);
    const size_t label = carried - 5;
    EXPECT_EQ(row(1).substr(label, 2), "a)");
    EXPECT_EQ(harness->colour(static_cast<int>(label), 1), 11) << "a fully known object's letter";
    // Unlike the worn list, which shows "(nothing)" for an empty slot, the carried list ends after
    // its last object.
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(item_tester_show_all, 0) << "the lists' show-everything is let go";

    EXPECT_EQ(play(show_final_possessions, "   ").end, RunEnd::Returned) << "no home: the pages end";
    EXPECT_EQ(play(show_final_possessions, " \x1b").end, RunEnd::Returned) << "Escape ends the pages";
}

TEST_F(EndOfGame, HomesArePagedTwelveAtATimeAfterTheLists) {
    const int16_t kind = find_kind(TV_FLASK, ANY_SVAL);
    ASSERT_GT(kind, 0);
    // Two towns with a home each, of 13 and 2 objects, and a shop between.
    std::vector<Item> stocks[2];
    const int counts[2] = {13, 2};
    for (int t = 1; t <= 2; ++t) {
        allocate_town_stores(towns[t], 2);
        // This record is reset and given a kind other than home. It adds no page, as the expected
        // titles below go straight from one home to the next.
        towns[t].stores[0] = StoreRecord{};
        towns[t].stores[0].kind = 1;
        StoreRecord& home = towns[t].stores[1];
        home = StoreRecord{};
        home.kind = BUILDING_KIND_HOME;
        // The stock has its full number of slots, but stock_count says how many are filled; the
        // rest stay default items.
        stocks[t - 1].resize(STORE_STOCK_SLOTS);
        for (int i = 0; i < counts[t - 1]; ++i) init_item_from_kind(stocks[t - 1][static_cast<size_t>(i)], kind);
        home.stock = stocks[t - 1].data();
        home.stock_count = static_cast<uint8_t>(counts[t - 1]);
    }
    town_count = 3;
    // With nothing worn or carried both lists are skipped, so a single key leads from the sheet to
    // the first home.
    player->equip_count = 0;
    player->pack_count = 0;

    struct Page {
        const char* title;
        int last_row;
    };
    // Thirteen objects make a page of twelve on rows 2 to 13 and a second page with one on row 2.
    // The next home starts again at page 1, with its two objects on rows 2 and 3.
    const Page pages[] = {{"Your home contains (page 1): -more-", 13},
                          {"Your home contains (page 2): -more-", 2},
                          {"Your home contains (page 1): -more-", 3}};
    std::string keys = " ";  // past the sheet
    for (const Page& page : pages) {
        SCOPED_TRACE(page.title);
        ASSERT_EQ(play(show_final_possessions, keys).end, RunEnd::WaitingForKey);
        EXPECT_EQ(row(0), page.title);
        for (int r = 2; r <= page.last_row; ++r) {
            // Letters start again at 'a' on each page, so row 2 is "a) " and row 13 is "l) ".
            EXPECT_EQ(harness->row(r).substr(4, 3), std::string(1, static_cast<char>('a' + r - 2)) + ") ");
            EXPECT_NE(harness->row(r).substr(7, 5), "     ");
        }
        // The row after the last object must be empty, which on the second page also shows that
        // the first page's longer list was wiped.
        EXPECT_EQ(row(page.last_row + 1), "");
        // Each round replays the pages from the start with one more key, and so stops one page
        // further on.
        keys += " ";
    }
    EXPECT_EQ(play(show_final_possessions, keys).end, RunEnd::Returned);
    // The two spaces pass the sheet and the first page, so Escape is given at the second page and
    // the other home is not shown.
    EXPECT_EQ(play(show_final_possessions, "  \x1b").end, RunEnd::Returned) << "Escape ends the pages";
    // Index 12 is the thirteenth object, the one alone on the second page, so the marking reaches
    // past the first twelve.
    EXPECT_NE(stocks[0][12].ident & IDENT_FULLY_KNOWN, 0) << "every object is known in full";
    // The stock pointers lead into vectors local to this test. They are cleared before those
    // vectors go, or the global towns would keep pointing at freed memory.
    for (int t = 1; t <= 2; ++t) towns[t].stores[1].stock = nullptr;
}

}  // namespace
