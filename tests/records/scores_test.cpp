// The score file: the points of a character, the bytes of a record, places
// and insertion, the refusals, and writing the file safely under a lock.
#include "records/scores.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "data/item_kind_file.h"
#include "records/score_fixture.h"
#include "terminal/file_io.h"
#include "terminal/screen_fixture.h"

namespace {

namespace fs = std::filesystem;

// Checks scoring from the inside out: the points of a character, the 128 bytes of its record, a
// list of at most 100 records, and last the file on disk. The first tests hold a ScoreState and
// stay in memory. ScoreFileTest makes a character the one in play, opens the file for writing,
// runs record_final_score and compares its result, last_score_rank, the newest message and the
// file's bytes. The last two tests fork children that share one file, to try the lock and a sudden
// kill. The span made here does not own its bytes, so the text must outlive it.
std::span<const uint8_t> as_bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string field_text(const ScoreRecord& record, ScoreField field) {
    // Returns the full width with padding and NULs, where score_text stops at the first NUL, so a
    // comparison also fixes how a field is filled up.
    return std::string(record.bytes.data() + field.offset, field.width);
}

TEST(ScorePoints, ByBirthOptionsRaceAndKnownItems) {
    ScoreState state;
    // The item kinds are not among the things ScoreState puts back, so this test allocates them
    // and releases them itself.
    item_kinds.allocate(3);
    item_kinds.records[1].cost = 5000;
    // Quest slots 40 and up are marked as used below, so the table must reach past them;
    // ScoreState restores the old one.
    quest_records.assign(89, QuestRecord{});
    // The points are the base times a percentage that the options move: stupid_monsters alone
    // gives 80%, so 2000 becomes 1600, and preserve_mode with maximize_mode gives 75%, so 1500. A
    // Half-Troll's total is divided by 137 hundredths: 200000 / 137 is 1459 in whole numbers.
    struct Case {
        std::vector<int> options;
        int race;
        int used_random_quests;
        uint8_t item_ident;  // of one carried object worth 5000, 0 none
        int64_t points;
    };
    // max_exp 1000 and max_depth 10: a base of 2000 points.
    const Case cases[] = {
        {{}, RACE_HUMAN, 0, 0, 2000},
        {{opt::stupid_monsters}, RACE_HUMAN, 0, 0, 1600},
        {{opt::preserve_mode, opt::maximize_mode}, RACE_HUMAN, 0, 0, 1500},
        {{opt::ironman_hard_quests}, RACE_HUMAN, 7, 0, 2060},
        {{opt::ironman_downward, opt::stupid_monsters}, RACE_HUMAN, 0, 0, 3200},
        {{opt::vanilla_town, opt::ironman_drusk, opt::ironman_nightmare}, RACE_HUMAN, 0, 0, 2900},
        {{}, RACE_HALF_TROLL, 0, 0, 2000 * 100 / 137},
        {{}, RACE_HUMAN, 0, IDENT_KNOWN, 2500},
        {{}, RACE_HUMAN, 0, IDENT_KNOWN | IDENT_STORE_BOUGHT, 2000},
        {{}, RACE_HUMAN, 0, IDENT_SENSED, 2000},
    };
    for (const Case& c : cases) {
        // The options of the case before must be switched off first, or they would add to those of
        // this one.
        for (int row : ScoreState::birth_rows()) option_byte(row) = 0;
        for (int row : c.options) option_byte(row) = 1;
        // With seven used quests, slots 40 to 46 get status 1 and the others 0, which also clears
        // the marks of an earlier case.
        for (size_t slot = 0; slot < quest_records.size(); ++slot)
            quest_records[slot].status = slot >= 40 && slot < 40u + c.used_random_quests ? 1 : 0;
        clear_inventory();
        // A known object adds a tenth of its cost, 5000 / 10 = 500, to the points. One bought in a
        // store, or merely sensed, adds nothing.
        if (c.item_ident) {
            inventory[0].kind = 1;
            inventory[0].tval = TV_FOOD;
            inventory[0].cost = 5000;
            inventory[0].number = 1;
            inventory[0].ident = c.item_ident;
        }
        ScoreCharacter who;
        who.points = 1000;
        // Each level of max_depth is worth 100 points, so 1000 + 10 * 100 gives the base of 2000.
        who.max_depth = 10;
        who.race = c.race;
        ScoreState::become(who);
        EXPECT_EQ(score_compute_worth(), c.points) << "case with race " << c.race << ", ident " << int{c.item_ident};
    }
    item_kinds.release();
}

TEST(ScorePoints, PercentageNeverFallsBelowFive) {
    ScoreState state;
    ScoreCharacter who;
    who.points = 1000;
    // The cuts add up and are not multiplied: 100 - 20 - 25 = 55%, so 1000 points become 550.
    // Multiplying 80% by 75% would give 600.
    option_byte(opt::stupid_monsters) = option_byte(opt::preserve_mode) = option_byte(opt::maximize_mode) = 1;
    ScoreState::become(who);
    EXPECT_EQ(score_compute_worth(), 550);  // 55% stays above the floor
}

TEST(ScoreRecordBytes, FieldByFieldAtTheirOffsets) {
    ScoreState state;
    ScoreCharacter who;
    const ScoreRecord record = ScoreState::record_of(who);
    // The length is passed because the expected text has NULs in it; without it the string would
    // end at the first one. Five letters and three NULs make the eight bytes.
    EXPECT_EQ(field_text(record, score_field::version), std::string("2.8.1\0\0\0", 8));
    // Numbers stand at the right of their field, filled with spaces on the left, with the last
    // byte kept for the NUL: nine characters and one NUL here.
    EXPECT_EQ(field_text(record, score_field::points), std::string("     1500\0", 10));
    EXPECT_EQ(field_text(record, score_field::gold), std::string("      345\0", 10));
    EXPECT_EQ(field_text(record, score_field::turns), std::string("    56789\0", 10));
    // The day comes from the clock that ScoreState pins, so the record's bytes are the same
    // whenever the tests run.
    EXPECT_EQ(field_text(record, score_field::date), std::string("12/27/26\0\0", 10));
    EXPECT_EQ(field_text(record, score_field::user), std::string("      0\0", 8));
    EXPECT_EQ(field_text(record, score_field::sex), std::string("m\0", 2));
    EXPECT_EQ(field_text(record, score_field::race), std::string(" 0\0", 3));
    EXPECT_EQ(field_text(record, score_field::level), std::string(" 12\0", 4));
    EXPECT_EQ(field_text(record, score_field::max_level), std::string(" 15\0", 4));
    // Texts stand at the left and are filled up with NULs: 11 letters and 21 NULs make the width
    // of 32.
    EXPECT_EQ(field_text(record, score_field::cause), std::string("a cave bear") + std::string(21, '\0'));
    EXPECT_EQ(field_text(record, score_field::name), std::string("Brak") + std::string(12, '\0'));
    EXPECT_TRUE(score_record_sound(record));

    // Long texts are cut within their widths; the number fields hold nine digits.
    who.name = "Aaaaaaaaaaaaaaaaaaaaaaaaa";
    who.cause = "a very long-winded cause of a death";
    // Ten digits do not fit in nine, so the number is lowered to the largest that does, 999999999,
    // and not cut to its first digits.
    who.gold = 1'234'567'890;
    who.sex = SEX_FEMALE;
    ScoreRecord cut = ScoreState::record_of(who);
    EXPECT_EQ(field_text(cut, score_field::gold), std::string("999999999\0", 10));
    EXPECT_EQ(field_text(cut, score_field::name), std::string("Aaaaaaaaaaaaaaa\0", 16));
    // The cause has 35 letters, and 31 of them fit before the NUL that ends the 32 bytes.
    EXPECT_EQ(score_text(cut, score_field::cause), std::string("a very long-winded cause of a d"));
    EXPECT_EQ(field_text(cut, score_field::sex), std::string("f\0", 2));
    who.gold = -5;
    // A negative amount is written as 0, so no minus sign gets into the field.
    EXPECT_EQ(field_text(ScoreState::record_of(who), score_field::gold), std::string("        0\0", 10));
}

TEST(ScoreRecordBytes, SoundOnlyWithEveryNulAndKnownRaceAndClass) {
    ScoreState state;
    const ScoreRecord good = ScoreState::record_of(ScoreCharacter{});
    struct Case {
        const char* what;
        size_t at;
        const char* text;  // written over the bytes from at, its NUL too
        bool sound;
    };
    const Case cases[] = {
        {"good", 0, nullptr, true},
        {"race 200", 74, "200", false},  // three digits leave no room for the NUL
        {"race 99", 74, "99", false},
        {"class 99", 77, "99", false},
        {"race not a number", 74, "x", true},  // reads as 0, a Human
        {"points without NUL", 8, "1234567890", false},
        {"a cause that fills its width", 96, "0123456789012345678901234567890", true},
    };
    for (const Case& c : cases) {
        // Each case damages a new copy, so one change cannot add to another.
        ScoreRecord record = good;
        // The NUL is copied too unless it would fall past byte 127. The cause of 31 digits from
        // byte 96 ends at 126 and its NUL takes 127, so it is sound. Ten digits from byte 8 fill
        // the points to byte 17, and their NUL lands outside the field.
        if (c.text) std::memcpy(record.bytes.data() + c.at, c.text, std::strlen(c.text) + (c.at + std::strlen(c.text) < 128));
        EXPECT_EQ(score_record_sound(record), c.sound) << c.what;
    }
    ScoreRecord full = good;
    // These 32 bytes reach the end of the record without a NUL, so a reader looking for one would
    // go on past it.
    std::memset(full.bytes.data() + 96, 'x', 32);
    EXPECT_FALSE(score_record_sound(full)) << "the cause runs off the record";
}

TEST(ScorePlaces, FindingAndInserting) {
    ScoreState state;
    auto record_with = [](int points, const char* name) {
        ScoreCharacter c;
        c.points = points;
        c.name = name;
        return ScoreState::record_of(c);
    };
    auto names = [](const ScoreList& list) {
        std::vector<std::string> out;
        // The list has room beyond its count, so just the records below count are read.
        for (int i = 0; i < list.count; ++i) out.push_back(score_text(list.records[static_cast<size_t>(i)], score_field::name));
        return out;
    };
    const std::string three = ScoreState::bytes_of(record_with(300, "a")) + ScoreState::bytes_of(record_with(200, "b")) +
                              ScoreState::bytes_of(record_with(100, "c"));
    ScoreRecord bad = record_with(150, "bad");
    // Bytes 74 and 75 are the two digits of the race; the NUL after them stays, so the record is
    // unsound by its race alone.
    bad.bytes[74] = '7', bad.bytes[75] = '7';  // a race the tables lack
    const std::string with_bad = ScoreState::bytes_of(record_with(300, "a")) + ScoreState::bytes_of(bad) +
                                 ScoreState::bytes_of(record_with(100, "c"));
    struct Case {
        const char* what;
        std::string file;
        int points;
        int place;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"empty", "", 50, 0, {"new"}},
        {"top", three, 999, 0, {"new", "a", "b", "c"}},
        {"middle", three, 250, 1, {"a", "new", "b", "c"}},
        {"equal goes after", three, 200, 2, {"a", "b", "new", "c"}},
        {"bottom", three, 5, 3, {"a", "b", "c", "new"}},
        {"a bad record stays", with_bad, 120, 2, {"a", "bad", "new", "c"}},
        {"a trailing part is left off", three + std::string(50, 'z'), 5, 3, {"a", "b", "c", "new"}},
    };
    // The place returned is where the new record stands, after those with at least as many points:
    // 200 goes below the other 200, at place 2.
    for (const Case& c : cases) {
        ScoreList list;
        // Whole records of 128 bytes are taken. Three records and 50 more bytes give a list of
        // three, and the rest is not kept.
        score_list_from_bytes(as_bytes(c.file), list);
        EXPECT_EQ(score_insert(list, record_with(c.points, "new")), c.place) << c.what;
        EXPECT_EQ(names(list), c.after) << c.what;
    }
    ScoreList with_bad_list;
    score_list_from_bytes(as_bytes(with_bad), with_bad_list);
    // 999 points go to the top, which moves the unsound record from place 1 to place 2. The next
    // line shows that a move does not mend or change it.
    score_insert(with_bad_list, record_with(999, "new"));
    EXPECT_EQ(ScoreState::bytes_of(with_bad_list.records[2]), ScoreState::bytes_of(bad)) << "kept byte for byte";

    // A full file: a new record below all of them still takes place 99; one
    // in the middle pushes the hundredth out.
    ScoreList full;
    // The 150 records run from 5000 down to 3510. The list keeps the first 100, down to 4010.
    score_list_from_bytes(as_bytes(ScoreState::file_of(150, 5000, 10)), full);
    ASSERT_EQ(full.count, 100);
    // Place 99 is the last one, so the record that held it gives way even though it has more
    // points.
    EXPECT_EQ(score_insert(full, record_with(1, "low")), 99);
    EXPECT_EQ(full.count, 100);
    EXPECT_EQ(names(full)[99], "low");
    // 4995 falls between 5000 and 4990, so it takes place 1 and the others move down. The record
    // from place 98 becomes the last, and \"low\" drops out.
    EXPECT_EQ(score_insert(full, record_with(4995, "mid")), 1);
    EXPECT_EQ(names(full)[1], "mid");
    // Record 98 is named by the letter 98 % 26 = 20 steps after A, which is U, and its number.
    EXPECT_EQ(names(full)[99], "U98") << "the one at 99 is lost";
    const std::vector<std::string> after = names(full);
    EXPECT_EQ(std::count(after.begin(), after.end(), "low"), 0);
}

// The game's score file in a lib of its own, with the messages on a screen.
class ScoreFileTest : public ScoreScreenTest {
protected:
    void SetUp() override {
        ScoreScreenTest::SetUp();
        character_in_play = 1;  // so that messages reach the log
    }
    // A fresh screen and message log for a case, with a key for a "-more-".
    void fresh_screen() {
        restart();
        character_in_play = 1;
        harness->type("\x1b");
    }
    void TearDown() override {
        // A count of 0 switches the failure off. This is done for the whole set because a failed
        // assertion can leave a test before its own reset, and the failure would then hit the next
        // test.
        for (FileOperation op : {FileOperation::create, FileOperation::write, FileOperation::sync,
                                 FileOperation::close, FileOperation::rename, FileOperation::directory_sync})
            fail_file_operation(op, 0);
        ScoreScreenTest::TearDown();
    }
    // The names in apex/ other than the score file and its lock.
    std::vector<std::string> strays() const {
        // What is listed here is left over from a write. The lock file may stay after a game, so
        // it does not count.
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(lib.path("apex"))) {
            std::string name = entry.path().filename().string();
            if (name != "scores.raw" && name != "scores.lck") out.push_back(name);
        }
        return out;
    }
    // Records the character, as the end of a game does.
    int record(const ScoreCharacter& who) {
        // The record is built from the player in play, so this must come before
        // record_final_score.
        ScoreState::become(who);
        // Opened with true, for writing; the page tests pass false, for reading.
        EXPECT_TRUE(open_score_file(true));
        int result = 0;
        fresh_screen();
        run_to_end([&] { result = record_final_score(); });
        return result;
    }
    std::string last_message() const { return message_text_by_age(0); }
};

TEST_F(ScoreFileTest, FirstScoreAndAFullFile) {
    write_scores("");
    ScoreCharacter who;
    EXPECT_EQ(record(who), 0);
    EXPECT_EQ(last_score_rank, 0);
    // The expected bytes are built again from the same character. That works because the turn and
    // the date are fixed too.
    EXPECT_EQ(scores(), ScoreState::bytes_of(ScoreState::record_of(who)));

    // The points run from 90000 to 89010, all above the character's 1500, so the new record can
    // just take the last place.
    const std::string hundred = ScoreState::file_of(100, 90000, 10);
    write_scores(hundred);
    EXPECT_EQ(record(who), 0);
    EXPECT_EQ(last_score_rank, 99);
    EXPECT_EQ(scores().size(), 12800u);
    // The first 99 records must stay byte for byte as they were; the hundredth is replaced and the
    // size stays at 100 * 128.
    EXPECT_EQ(scores().substr(0, 99 * 128), hundred.substr(0, 99 * 128));
    EXPECT_EQ(scores().substr(99 * 128), ScoreState::bytes_of(ScoreState::record_of(who)));
    EXPECT_TRUE(strays().empty());
}

TEST_F(ScoreFileTest, RefusalsLeaveTheFileAlone) {
    const std::string ten = ScoreState::file_of(10);
    struct Case {
        uint16_t not_scored;
        const char* cause;
        bool winner;
        const char* message;  // null: recorded
    };
    const Case cases[] = {
        {0x0001, "a rat", false, "Score not registered for wizards."},
        {0x0008, "a rat", false, "Score not registered for wizards."},
        {0x0010, "a rat", false, "Score not registered for tarveks."},
        {0x0100, "a rat", false, "Score not registered for cheaters."},
        {0x8000, "a rat", false, "Score not registered for cheaters."},
        {0, "Interrupting", false, "Score not registered due to interruption."},
        {0, "Quitting", false, "Score not registered due to quitting."},
        {0, "Quitting", true, nullptr},
    };
    for (const Case& c : cases) {
        write_scores(ten);
        // A rank from an earlier game is put in first, so that the -1 after a refusal is seen to
        // be set and not just left over.
        last_score_rank = 5;
        ScoreCharacter who;
        who.cause = c.cause;
        ScoreState::become(who);
        // become clears both not_scored and has_won, so the case's values must be set after it.
        player->not_scored = c.not_scored;
        player->has_won = c.winner;
        ASSERT_TRUE(open_score_file(true));
        // The fresh log makes sure that the newest message comes from this case.
        fresh_screen();
        run_to_end([] { record_final_score(); });
        if (c.message) {
            EXPECT_EQ(last_message(), c.message);
            EXPECT_EQ(scores(), ten) << c.message;
            EXPECT_EQ(last_score_rank, -1) << c.message;
        } else {
            // A winner who quits is recorded. 1500 points beat the file's best of 1000, so the
            // rank is 0 and the file grows to 11 records.
            EXPECT_EQ(last_score_rank, 0);
            EXPECT_EQ(scores().size(), 11 * 128u);
        }
    }
}

TEST_F(ScoreFileTest, WithoutAnOpenFileNothingHappens) {
    write_scores(ScoreState::file_of(3));
    ScoreState::become(ScoreCharacter{});
    close_score_file();
    last_score_rank = 4;
    // The result is 0 although nothing is recorded, so 0 alone does not tell that a score was
    // entered.
    run_to_end([] { EXPECT_EQ(record_final_score(), 0); });
    EXPECT_EQ(scores(), ScoreState::file_of(3));
    // Without a file the rank keeps its old value, unlike a refusal, which sets it to -1.
    EXPECT_EQ(last_score_rank, 4);
}

TEST_F(ScoreFileTest, AFailedWriteKeepsTheOldFileWhole) {
    const std::string ten = ScoreState::file_of(10);
    struct Case {
        FileOperation operation;
        int nth;
        bool recorded;
    };
    // The number says which call of that operation fails, counted from when it is set. The first
    // and the seventh write stop the work at its start and partway through.
    const Case cases[] = {
        {FileOperation::create, 1, false},  {FileOperation::write, 1, false},
        {FileOperation::write, 7, false},   {FileOperation::sync, 1, false},
        {FileOperation::close, 2, false},  // the first closes the file read   {FileOperation::rename, 1, false},
        {FileOperation::directory_sync, 1, true},
    };
    for (const Case& c : cases) {
        const int index = static_cast<int>(&c - cases);
        write_scores(ten);
        // A mode of its own, checked after each case, shows that writing the scores does not
        // change who may read the file.
        chmod(lib.path("apex/scores.raw").c_str(), 0640);
        fresh_screen();
        ScoreCharacter who;
        who.points = 995;
        ScoreState::become(who);
        ASSERT_TRUE(open_score_file(true));
        // Set after the file is opened, so the calls made by opening it are not counted.
        fail_file_operation(c.operation, c.nth);
        // Neither outcome gives -1, so a run that ended too early cannot pass for one.
        int result = -1;
        run_to_end([&] { result = record_final_score(); });
        // Switched off before the checks, which read files themselves, and before the next case
        // writes its file.
        fail_file_operation(c.operation, 0);
        EXPECT_TRUE(strays().empty()) << "case " << index;
        EXPECT_EQ(fs::status(lib.path("apex/scores.raw")).permissions() & fs::perms::mask,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
            << "case " << index;
        // A failed directory sync comes when the new file is already in place, so the score
        // counts: result 0, rank 1 for 995 between 1000 and 990, and 11 records.
        if (c.recorded) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(last_score_rank, 1);
            EXPECT_EQ(scores().size(), 11 * 128u);
        } else {
            EXPECT_EQ(result, 1) << "case " << index;
            EXPECT_EQ(last_score_rank, -1) << "case " << index;
            // On failure the old ten records must be there byte for byte, with no half-written
            // file beside them.
            EXPECT_EQ(scores(), ten) << "case " << index;
            EXPECT_EQ(last_message(), "Score file unavailable.") << "case " << index;
        }
    }
}

TEST_F(ScoreFileTest, GamesEndingAtOnceKeepEveryScore) {
    write_scores(ScoreState::file_of(10, 1000, 10));
    constexpr int children = 8;
    std::vector<pid_t> pids;
    // The children are all started before the first is waited for, so their reads and writes can
    // overlap. A child that wrote back an old list would lose another's score.
    for (int i = 0; i < children; ++i) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ScoreCharacter who;
            who.points = 995 - 10 * i;
            who.name = "Child";
            ScoreState::become(who);
            // Each child opens the file for itself after the fork. The exit codes tell the cases
            // apart: 2 if it could not be opened, otherwise the result of the recording.
            int result = open_score_file(true) ? record_final_score() : 2;
            // _exit runs no destructors, so the child does not clean up the fixture and its
            // directory while the parent still uses them.
            _exit(result);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ScoreList list;
    // Held in a variable because as_bytes gives just a view of it.
    const std::string bytes = scores();
    score_list_from_bytes(as_bytes(bytes), list);
    // Ten records from the start and one from each of the eight children.
    ASSERT_EQ(bytes.size(), 18 * 128u);
    std::vector<int> expected;
    for (int i = 0; i < 10; ++i) expected.push_back(1000 - 10 * i);
    for (int i = 0; i < children; ++i) expected.push_back(995 - 10 * i);
    // Sorting through reverse iterators gives the highest points first, the order of the file.
    std::sort(expected.rbegin(), expected.rend());
    for (int i = 0; i < 18; ++i) {
        const ScoreRecord& r = list.records[static_cast<size_t>(i)];
        const int points = score_number(r, score_field::points);
        EXPECT_EQ(points, expected[static_cast<size_t>(i)]) << "place " << i;
        // The children's points end in 5 and the first records' in 0, so the last digit tells
        // whose name must stand at each place.
        EXPECT_EQ(std::string(score_text(r, score_field::name)) == "Child", points % 10 == 5) << "place " << i;
    }
    EXPECT_TRUE(strays().empty());
}

TEST_F(ScoreFileTest, AKilledGameLeavesAWholeFile) {
    const std::string start = ScoreState::file_of(10, 1000, 10);
    // Holds the twelve records that may be in the file: the ten from the start and the two the
    // children write. A mix of two records, or one cut short, would not be among them.
    std::set<std::string> written;
    for (int i = 0; i < 10; ++i) written.insert(start.substr(static_cast<size_t>(i) * 128, 128));
    ScoreCharacter high, low;
    high.points = 2000, high.name = "High";
    low.points = 5, low.name = "Low";
    // Made in the parent before the forks. The children build the same bytes from the same
    // character, turn and pinned date.
    written.insert(ScoreState::bytes_of(ScoreState::record_of(high)));
    written.insert(ScoreState::bytes_of(ScoreState::record_of(low)));
    write_scores(start);

    // The fixed seed gives the same series of delays in each run, though where a child is at that
    // moment still varies.
    std::mt19937 delays(12345);
    for (int round = 0; round < 30; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The loop has no end of its own: a child leaves it by the kill or, when a score is
            // not recorded, with exit code 1. Low and High take turns, so records go in at both
            // ends of the list.
            for (int n = 0;; ++n) {
                ScoreState::become(n % 2 ? high : low);
                if (!open_score_file(true) || record_final_score() != 0) _exit(1);
            }
        }
        // Waits up to 3999 microseconds, so that the kill can come before, during or between
        // writes.
        std::this_thread::sleep_for(std::chrono::microseconds(delays() % 4000));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Ended by a signal means that the child was still recording; a normal exit would mean
        // that it had failed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child stopped by itself";
        // The file is not written anew between the rounds, so each child goes on from what the
        // killed one left, and the list can fill up to its 100 places.
        const std::string bytes = scores();
        ASSERT_EQ(bytes.size() % 128, 0u) << "round " << round;
        ASSERT_LE(bytes.size(), 12800u);
        // Records are added or replaced but the count does not fall, so fewer bytes than at the
        // start would mean lost scores.
        ASSERT_GE(bytes.size(), start.size());
        for (size_t at = 0; at < bytes.size(); at += 128)
            ASSERT_TRUE(written.count(bytes.substr(at, 128))) << "round " << round << ", record " << at / 128;
    }
}

}  // namespace
