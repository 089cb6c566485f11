// The Hall of Fame pages on the memory screen: entries and colours, the
// clamps of the range, the lists after a death, the preview of a living
// character and the winner's crown.
#include "records/score_pages.h"

#include <gtest/gtest.h>

#include "records/score_fixture.h"
#include "support/golden_file.h"
#include "terminal/colours.h"
#include "terminal/screen_fixture.h"

namespace {

// Plays the page functions on a screen held in memory and checks the text and colours they leave
// behind. A test writes and opens a score file, then hands the game code to run, which starts a
// new screen, queues the keys and tells whether the code returned or still waits for a key. The
// keys given therefore decide which page is up when the rows are read. A page holds five entries
// of four rows, so entry n of a page, counted from 0, starts at row 2 + 4 * n.
class ScorePages : public ScoreScreenTest {
protected:
    // A file of count records from 1000 points down by 10, open for reading.
    void open_file_of(int count) {
        // Building the file makes each record's character the one in play, so the last of them is
        // left in the player record. A test that needs a certain living character must call become
        // after this.
        write_scores(ScoreState::file_of(count));
        // The assertion returns without a value when it fails, which is why this helper is void.
        ASSERT_TRUE(open_score_file(false));
    }
    // Runs the game code over the keys from a fresh screen: how it ended.
    RunEnd run(const std::string& keys, const std::function<void()>& game) {
        restart();
        // The keys are queued before the game code starts; once they are used up, the next wait
        // for a key ends the run as WaitingForKey.
        harness->type(keys, 1);
        return harness->run(game).end;
    }
    std::string screen_text() {
        std::string text;
        for (int y = 0; y < 24; ++y) text += row(y) + "\n";
        return text;
    }
};

TEST_F(ScorePages, FirstPageMatchesTheStoredScreen) {
    open_file_of(7);
    // Seven records need two pages, so with no key the run stops while the first page is up.
    ASSERT_EQ(run("", [] { show_score_pages(0, 10, -1, nullptr); }), RunEnd::WaitingForKey);
    const std::string text = screen_text();
    expect_golden_file("scores/first_page.txt", text);
}

TEST_F(ScorePages, HighlightAndExtraRecord) {
    open_file_of(7);
    // The third argument is a place counted from 0: place 2 is the entry numbered 3, which starts
    // at row 2 + 2 * 4 = 10. The -1 in other tests highlights none.
    ASSERT_EQ(run("", [] { show_score_pages(0, 10, 2, nullptr); }), RunEnd::WaitingForKey);
    EXPECT_EQ(colour(2, 2), colour_white);
    EXPECT_EQ(colour(2, 10), colour_yellow);
    // Row 12 is the third line of the same entry, so the colour covers the lines below the title
    // too.
    EXPECT_EQ(colour(15, 12), colour_yellow);
    EXPECT_EQ(row(10).substr(0, 23), "  3.      980  C2 the H");

    ScoreCharacter who;
    who.points = 985;
    who.name = "Extra";
    const ScoreRecord extra = ScoreState::record_of(who);
    // An extra record takes the given place and its own colour, and the records from there on move
    // down by one: 980 goes from number 3 to number 4.
    ASSERT_EQ(run("", [&] { show_score_pages(0, 10, 2, &extra); }), RunEnd::WaitingForKey);
    EXPECT_EQ(row(10).substr(0, 26), "  3.      985  Extra the H");
    EXPECT_EQ(colour(2, 10), colour_light_green);
    EXPECT_EQ(row(14).substr(0, 23), "  4.      980  C2 the H") << "the file's record of that place follows";
    EXPECT_EQ(colour(2, 14), colour_white);
    EXPECT_EQ(row(18).substr(0, 23), "  5.      970  D3 the H");

    // An extra record past the last one counts one more place.
    ASSERT_EQ(run(" ", [&] { show_score_pages(0, 10, 7, &extra); }), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "                Pavrik Hall of Fame     (from position 6)");
    // The caller's place decides, not the points: 985 stands at number 8, below the file's last
    // record of 940. On a page that starts at position 6, number 8 is the third entry, at row 10.
    EXPECT_EQ(row(10).substr(0, 26), "  8.      985  Extra the H");
}

TEST_F(ScorePages, RangeIsClampedAndEscapeEnds) {
    open_file_of(12);
    struct Case {
        int from, to;
        std::string keys;
        RunEnd end;
        const char* first_row2;  // row 2 of the page shown last, its start
    };
    // The range counts from 0 and leaves out its end, so 0 to 5 is one page that a single key
    // finishes. A negative start becomes 0, a negative end means ten places, and an end past the
    // last record stops at that record.
    const Case cases[] = {
        {-3, 5, "", RunEnd::WaitingForKey, "  1."},
        {0, 5, " ", RunEnd::Returned, nullptr},
        {0, -1, "  ", RunEnd::Returned, nullptr},  // ten places: two pages
        {0, 150, "  ", RunEnd::WaitingForKey, " 11."},  // all twelve: three pages
        {0, 150, "\x1b", RunEnd::Returned, nullptr},
        {12, 20, "", RunEnd::Returned, nullptr},  // nothing from there
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.keys, [&] { show_score_pages(c.from, c.to, -1, nullptr); }), c.end)
            << c.from << ".." << c.to << " keys '" << c.keys << "'";
        // The row is checked just for the cases that stop with a page still up.
        if (c.first_row2) {
            EXPECT_EQ(row(2).substr(0, 4), c.first_row2) << c.from << ".." << c.to;
        }
    }
    EXPECT_EQ(row(23), "") << "the prompt row is cleared after its key";
}

TEST_F(ScorePages, EntryLinesByDepthAndTown) {
    lib.write("apex/scores.raw", "");
    ScoreCharacter surface;
    surface.depth = 0;
    surface.max_depth = 3;
    surface.level = surface.max_level = 4;
    std::string bytes = ScoreState::bytes_of(ScoreState::record_of(surface));
    lib.write("apex/scores.raw", bytes);
    // The file is built once and read for both towns, so the entry's bytes are the same in both
    // cases.
    ASSERT_TRUE(open_score_file(false));
    struct Case {
        int town;
        const char* line;
    };
    for (const Case& c : {Case{0, "               Killed by a cave bear in the Wilderness (Max 3)"},
                          Case{2, "               Killed by a cave bear in the Town (Max 3)"}}) {
        // The record has depth 0, and the place name follows the town the player is in when the
        // page is drawn: the file does not change between the cases, yet the wording does.
        player->town_index = static_cast<int16_t>(c.town);
        ASSERT_EQ(run("", [] { show_score_pages(0, 10, -1, nullptr); }), RunEnd::WaitingForKey);
        // The points are 1500 from max_exp and 100 for each of the three levels of max_depth, 1800
        // in all.
        EXPECT_EQ(row(2), "  1.     1800  Brak the Human Warrior, Level 4");
        EXPECT_EQ(row(3), c.line);
    }
}

TEST_F(ScorePages, AfterADeathAroundTheRank) {
    open_file_of(20);
    last_score_rank = 3;
    // The list runs from the first place to 15, three pages, so two keys bring up the last one and
    // a third key ends it.
    ASSERT_EQ(run("  ", show_scores_near_rank), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "                Pavrik Hall of Fame     (from position 11)") << "pages 0 to 15";
    ASSERT_EQ(run("   ", show_scores_near_rank), RunEnd::Returned);

    last_score_rank = 12;
    // Place 12 is too far down for one list from the top, so two lists follow each other: the
    // first five places, then those around the rank.
    ASSERT_EQ(run("", show_scores_near_rank), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "                Pavrik Hall of Fame") << "the top five first";
    EXPECT_EQ(row(18).substr(0, 4), "  5.");
    // Escape ends the list on show and not the whole display, so the second list still opens.
    ASSERT_EQ(run("\x1b", show_scores_near_rank), RunEnd::WaitingForKey) << "the top five are one page";
    EXPECT_EQ(row(0), "                Pavrik Hall of Fame     (from position 11)");
    // The second list starts at place 10, two above the rank, which puts the rank at the third
    // entry: number 13 at row 10.
    EXPECT_EQ(row(10).substr(0, 4), " 13.");
    EXPECT_EQ(colour(2, 10), colour_yellow);
    EXPECT_EQ(colour(2, 6), colour_white);
    ASSERT_EQ(run("\x1b  ", show_scores_near_rank), RunEnd::Returned) << "then 10 to 19: two pages";

    close_score_file();
    // With no file open the message takes the place of the pages and waits for a key.
    ASSERT_EQ(run("", show_scores_near_rank), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Score file unavailable. -more-");
}

TEST_F(ScorePages, PreviewShowsTheLivingCharacterAndWritesNothing) {
    open_file_of(20);
    const std::string before = lib.read("apex/scores.raw");
    ScoreCharacter who;
    who.points = 955;
    who.name = "Alive";
    // This must follow open_file_of, which leaves the character of the last record in play.
    ScoreState::become(who);
    // Five records, 1000 down to 960, beat 955, so the character is number 6 and opens the second
    // page, one key away.
    ASSERT_EQ(run(" ", preview_living_score), RunEnd::WaitingForKey);
    EXPECT_EQ(row(2).substr(0, 26), "  6.      955  Alive the H");
    // The preview puts its own cause and date in the entry, so neither the cave bear nor the
    // pinned day appears.
    EXPECT_EQ(row(3), "               Killed by nobody (yet!) on Dungeon Level 5");
    EXPECT_EQ(row(4), "               (User 0, Date TODAY, Gold 345, Turn 56789).");
    EXPECT_EQ(colour(2, 2), colour_light_green);
    EXPECT_EQ(row(6).substr(0, 15), "  7.      950  ");

    who.points = 805;  // place 20, past the top ten
    ScoreState::become(who);
    // The lowest of the twenty records has 810 points, so 805 comes after them all at place 20,
    // shown as number 21.
    ASSERT_EQ(run("", preview_living_score), RunEnd::WaitingForKey);
    EXPECT_EQ(row(2).substr(0, 4), "  1.") << "the top five first";
    EXPECT_EQ(colour(2, 2), colour_white);
    ASSERT_EQ(run("\x1b", preview_living_score), RunEnd::WaitingForKey);
    // As after a death, the second list starts two places above the character: 20 - 2 = 18, which
    // is position 19.
    EXPECT_EQ(row(0), "                Pavrik Hall of Fame     (from position 19)");
    EXPECT_EQ(row(10).substr(0, 26), " 21.      805  Alive the H");
    EXPECT_EQ(colour(2, 10), colour_light_green);
    // Compared after three previews, so none of them has put the living character into the file.
    EXPECT_EQ(lib.read("apex/scores.raw"), before);

    close_score_file();
    ASSERT_EQ(run("", preview_living_score), RunEnd::WaitingForKey);
    EXPECT_EQ(row(0), "Score file unavailable. -more-");
}

TEST_F(ScorePages, TheWinnersCrown) {
    struct Case {
        int sex;
        int32_t gold;
        const char* title;
        int32_t gold_after;
    };
    // Retiring adds 10,000,000 gold. 345 becomes 10,000,345, while 2,147,483,000 would pass the
    // largest 32-bit value and stops at 2,147,483,647.
    const Case cases[] = {
        {SEX_MALE, 345, "All Hail the Mighty King!", 10'000'345},
        {SEX_FEMALE, 2'147'483'000, "All Hail the Mighty Queen!", 2'147'483'647},
    };
    for (const Case& c : cases) {
        // The character is set up inside the lambda because the crown changes the player record;
        // the second run then starts from the same gold as the first.
        auto retire = [&] {
            ScoreCharacter who;
            who.sex = c.sex;
            who.gold = c.gold;
            ScoreState::become(who);
            // become sets both experience values alike, so they are set apart here to show that
            // the lower one is raised to the maximum.
            player->exp = 10;
            player->max_exp = 5000;
            show_retirement_crown();
        };
        ASSERT_EQ(run("", retire), RunEnd::WaitingForKey);
        const char* picture[] = {
            "",
            "                                  #",
            "                                #####",
            "                                  #",
            "                            ,,,  $$$  ,,,",
            "                        ,,=$   \"$$$$$\"   $=,,",
            "                      ,$$        $$$        $$,",
            "                      *>         <*>         <*",
            "                      $$         $$$         $$",
            "                      \"$$        $$$        $$\"",
            "                       \"$$       $$$       $$\"",
            "                        *#########*#########*",
            "                        *#########*#########*",
            "",
            "",
            "                          Veni, Vidi, Vici!",
            "                     I came, I saw, I conquered!",
        };
        for (int y = 0; y < 17; ++y) EXPECT_EQ(row(y), picture[y]) << "row " << y;
        EXPECT_EQ(row(17), std::string(22, ' ') + c.title);
        EXPECT_EQ(row(23), std::string(23, ' ') + "[Press any key to continue]");
        // One key ends the screen, and the changes to the player are read after that.
        ASSERT_EQ(run(" ", retire), RunEnd::Returned);
        EXPECT_EQ(player->depth, 0);
        EXPECT_STREQ(player->death_cause, "Ripe Old Age");
        EXPECT_EQ(player->exp, 5000);
        // The level goes from 12 back up to max_level.
        EXPECT_EQ(player->level, 15);
        EXPECT_EQ(player->gold, c.gold_after);
    }
}

}  // namespace
