// The small information commands on the memory port: notes, the version,
// the feeling, the screen dump, the time of day and the plurals.
#include "game/info_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "data/lib_paths.h"
#include "data/temp_lib.h"
#include "game/game_loop.h"
#include "level/level_gen.h"
#include "player/player_record.h"
#include "records/notes_file.h"
#include "records/player_name.h"
#include "terminal/colours.h"
#include "terminal/file_io.h"
#include "terminal/format.h"
#include "terminal/rng.h"
#include "terminal/screen_fixture.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a temporary library directory and puts back the globals that the commands read
// or change. The tests can therefore set turns, options and player fields freely.
class InfoCommands : public ScreenTest {
protected:
    void SetUp() override {
        own_lib = std::make_unique<TempLib>();
        lib_dir = own_lib->root();
        // The copies are taken before the base set-up runs, so TearDown returns to the values from
        // before both set-ups.
        saved_player = *player;
        saved_turn = game_turn;
        saved_start = level_start_turn;
        saved_feeling = level_feeling;
        saved_base = savefile_base_name;
        saved_random = random_state;
        saved_notes = option_byte(opt::take_notes);
        ScreenTest::SetUp();
        // Messages are logged only with a character in play.
        character_in_play = 1;
        // The base name decides the notes file, which the tests read as save/Tester.txt.
        format_into(savefile_base_name, sizeof savefile_base_name, "%s", "Tester");
    }
    void TearDown() override {
        // The base class is taken down first, so nothing it does can overwrite the values restored
        // below.
        ScreenTest::TearDown();
        *player = saved_player;
        game_turn = saved_turn;
        level_start_turn = saved_start;
        level_feeling = saved_feeling;
        random_state = saved_random;
        option_byte(opt::take_notes) = saved_notes;
        format_into(savefile_base_name, sizeof savefile_base_name, "%s", saved_base.c_str());
        // Clears every simulated file failure, since a test that stops at a failed assertion may
        // leave one armed for the next.
        for (FileOperation operation : {FileOperation::create, FileOperation::write, FileOperation::close,
                                        FileOperation::rename})
            fail_file_operation(operation, 0);
        own_lib.reset();
    }

    // The top row after the command, over the keys.
    std::string top_after(void (*command)(), const std::string& keys = "") {
        restart();
        character_in_play = 1;
        // Keys are queued before the command starts, because the command reads them while it runs.
        harness->type(keys);
        harness->run(command);
        return row(0);
    }

    std::unique_ptr<TempLib> own_lib;
    PlayerRecord saved_player{};
    int32_t saved_turn = 0, saved_start = 0;
    uint8_t saved_feeling = 0;
    std::string saved_base;
    RandomState saved_random{};
    uint8_t saved_notes = 0;
};

TEST_F(InfoCommands, NotesGoToTheFileOrTheScreen) {
    option_byte(opt::take_notes) = 1;
    top_after(take_note_command, "found the stairs\r");
    const std::string notes = own_lib->read("save/Tester.txt");
    // The last 19 characters are the colon and space, the 16 of the note and the newline. What
    // stands before them on the line is left unchecked.
    EXPECT_EQ(notes.substr(notes.size() - 19), ": found the stairs\n") << notes;
    // Empty, or beginning with a space: nothing.
    for (const char* keys : {"\r", " spaced\r", "\x1b"}) {
        // The third entry is the Escape key, which must also leave the file untouched.
        top_after(take_note_command, keys);
        EXPECT_EQ(own_lib->read("save/Tester.txt"), notes) << keys;
    }
    option_byte(opt::take_notes) = 0;
    EXPECT_EQ(top_after(take_note_command, "found the stairs\r"), "Note: found the stairs");
    EXPECT_EQ(own_lib->read("save/Tester.txt"), notes);
    // A note the file does not take is not lost without a word.
    option_byte(opt::take_notes) = 1;
    fs::remove(own_lib->path("save/Tester.txt"));
    // A directory under the notes file's name makes opening it for writing fail.
    fs::create_directory(own_lib->path("save/Tester.txt"));
    EXPECT_EQ(top_after(take_note_command, "lost\r"), "The note could not be written.");
}

TEST_F(InfoCommands, VersionAndFeeling) {
    EXPECT_EQ(top_after(show_version_command), "You are playing Pavrik 2.6.0.");
    struct Case {
        int16_t quest, depth, town;
        int32_t turns_on_level;
        uint8_t feeling;
        const char* text;
    };
    // The first three rows share feeling 4 and 5000 turns, so only the place picks the text, and a
    // quest goes before its depth. The next two differ by a single turn: 999 turns on a level are
    // too few for a feeling, 1000 are enough.
    const Case cases[] = {
        {3, 5, 0, 5000, 4, "Looks like a typical quest level."},
        {0, 0, 1, 5000, 4, "Looks like a typical town."},
        {0, 0, 0, 5000, 4, "Looks like a typical wilderness."},
        {0, 5, 0, 999, 4, "Looks like any other level."},
        {0, 5, 0, 1000, 4, "You have a very bad feeling..."},
        {0, 5, 0, 1000, 2, "You nearly faint as horrible visions of death fill your mind"},
        {0, 5, 0, 1000, 11, "What a boring place..."},
    };
    for (const Case& c : cases) {
        player->quest_index = c.quest;
        player->depth = c.depth;
        player->town_index = c.town;
        // A start other than zero shows that the time spent on the level counts, not the game turn
        // itself: 10999 is too early, 11000 is not.
        level_start_turn = 10000;
        game_turn = 10000 + c.turns_on_level;
        level_feeling = c.feeling;
        EXPECT_EQ(top_after(show_level_feeling), c.text) << c.text;
    }
}

TEST_F(InfoCommands, TheClockOfTheGameTurn) {
    struct Case {
        int32_t turn;
        const char* line;
    };
    // A day is 100000 turns and begins at 6:00 AM. Turn 25000 is a quarter of it, six hours on,
    // hence noon; 40000 is 9.6 hours on, hence 3:36 PM. Midnight at 75000 still belongs to day 1,
    // as the day number changes at six in the morning.
    const Case cases[] = {
        {0, "This is day 1. The time is 6:00 AM."},     {1, "This is day 1. The time is 6:00 AM."},
        {75000, "This is day 1. The time is 12:00 AM."}, {25000, "This is day 1. The time is 12:00 PM."},
        {100000, "This is day 2. The time is 6:00 AM."}, {40000, "This is day 1. The time is 3:36 PM."},
    };
    // Without time files the day line stands alone.
    for (const Case& c : cases) {
        game_turn = c.turn;
        EXPECT_EQ(top_after(time_of_day_command), c.line) << c.turn;
    }
}

TEST_F(InfoCommands, TheFlavourLineIsOneOfTheWindowsLinesAlike) {
    // S: opens a window, E: closes it and D: gives a line to choose from. The first window has no
    // E: line, and the comment, the X line and the blank line must all be passed over.
    own_lib->write("file/timenorm.txt",
                   "# noon\nS:1200\nD:One.\nD:Two.\nD:Three.\nX line skipped\n\nS:1300\nE:1400\nD:Later.\n");
    own_lib->write("file/timefun.txt", "S:0000\nE:2359\nD:Purple.\n");
    std::map<std::string, int> seen;
    rng_seed(42);
    for (int i = 0; i < 300; ++i) {
        // The file is opened anew for each draw, so that every pick reads from the first line.
        FILE* file = open_text_file(own_lib->path("file/timenorm.txt").c_str(), "r");
        ++seen[pick_time_flavour(file, 1230)];
        close_text_file(file);
    }
    ASSERT_EQ(seen.size(), 3u);
    for (const char* line : {"One.", "Two.", "Three."}) {
        // Three equal chances in 300 draws give about 100 each. A pick that replaced its choice
        // with chance one half at every line would give about 75, 75 and 150, and the upper bound
        // catches that.
        EXPECT_GT(seen[line], 70) << line;
        EXPECT_LT(seen[line], 130) << line;
    }
    FILE* file = open_text_file(own_lib->path("file/timenorm.txt").c_str(), "r");
    EXPECT_EQ(pick_time_flavour(file, 1330), "Later.") << "the window the E: line ends";
    close_text_file(file);
    file = open_text_file(own_lib->path("file/timenorm.txt").c_str(), "r");
    // No window covers 600, so the built-in line is returned.
    EXPECT_EQ(pick_time_flavour(file, 600), "The sky is an odd shade of gray.");
    close_text_file(file);
    // Through the command: 6:00 lies in no window; hallucinating reads the other file.
    game_turn = 0;
    top_after(time_of_day_command);
    // The clock line is a message too, so the flavour is looked up as the newest message instead
    // of on the top row.
    EXPECT_EQ(message_text_by_age(0), std::string("The sky is an odd shade of gray."));
    // Any hallucination above zero will do here, and the window of timefun.txt spans the whole
    // day, so the hour does not matter.
    player->hallucination = 5;
    top_after(time_of_day_command);
    EXPECT_EQ(message_text_by_age(0), std::string("Purple."));
}

TEST_F(InfoCommands, PluralsOfMonsterNames) {
    // The rows cover names with a plural of their own, names where the word before "of" takes the
    // ending, and single endings such as -mouse, -ex and -man. Names that are already plural still
    // get an ending, as Golemses shows, unless they are listed whole like Manes.
    const std::pair<const char*, const char*> cases[] = {
        {"Disembodied hand", "Disembodied hands that strangled people"},
        {"The Colour out of space", "Colours out of space"},
        {"Great stairway to hell", "stairways to hell"},
        {"Dweller on the threshold", "Dwellers on the threshold"},
        {"Priests of the dark", "Priestses of the dark"},
        {"Master of arms", "Masters of arms"},
        {"Creeping copper coins", "piles of Creeping copper coins"},
        {"Manes", "Manes"},
        {"Grey monkey", "Grey monkeys"},
        {"Giant fly", "Giant flies"},
        {"Giant white mouse", "Giant white mice"},
        {"Cave octopus", "Cave octopi"},
        {"Lizardman", "Lizardmen"},
        {"Beastman", "Beastmen"},
        {"Poltergeist", "Poltergeister"},
        {"Vortex", "Vortices"},
        {"Werewolf", "Werewolves"},
        {"Hellwitch", "Hellwitches"},
        {"Black dish", "Black dishes"},
        {"Lynx", "Lynxes"},
        {"Golems", "Golemses"},
        {"Dingo", "Dingoes"},
        {"Cave orc", "Cave orcs"},
    };
    for (const auto& [name, plural] : cases) EXPECT_EQ(pluralize_monster_name(name), plural) << name;
}

// What one cell of the screen holds.
struct Cell {
    uint8_t attr;
    char ch;
    // Comparing both members makes a wrong colour fail just as a wrong character does.
    bool operator==(const Cell&) const = default;
};
Cell cell_at(int x, int y) {
    Cell c{0, ' '};
    terminal_read_cell(x, y, &c.attr, &c.ch);
    // A cell never written holds no character and is dumped as a blank.
    if (c.ch == '\0') c.ch = ' ';
    return c;
}

TEST_F(InfoCommands, AScreenDumpLoadsBackAsItWasSaved) {
    restart();
    character_in_play = 1;
    for (int y = 0; y < 24; ++y) {
        const std::string text = "row " + std::to_string(y) + " of the dump";
        // Each row starts one column further right and has its own number and colour, so a shift
        // in any direction changes some cell.
        terminal_emit_text_at(y, y, -1, static_cast<uint8_t>(y % 16), text.c_str());
    }
    // This is the last column and last row that a dump holds, where a count one short would lose
    // the character.
    terminal_emit_char_at(78, 23, colour_light_blue, '@');
    std::vector<Cell> saved;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 79; ++x) saved.push_back(cell_at(x, y));
    harness->type(" ");
    harness->run(save_screen_dump);
    EXPECT_EQ(message_text_by_age(0), std::string("Screen dump saved."));
    const std::string dump = own_lib->read("user/dump.txt");
    // There are 24 rows of characters and 24 of colour letters, each 79 cells and a newline. The
    // two extra bytes are the newline between the blocks and the one at the end.
    EXPECT_EQ(dump.size(), 48u * 80 + 2);
    EXPECT_EQ(dump.substr(78, 2), " \n");
    // A cell lies at 80 times its row plus its column in the character block, so this corner is
    // byte 1918.
    EXPECT_EQ(dump.substr(23 * 80 + 78, 1), "@");
    EXPECT_EQ(dump.substr(24 * 80, 1), "\n");

    // Loaded over a blank screen: the same cells until the key.
    restart();
    harness->run([] {
        load_screen_dump();
    });
    size_t i = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 79; ++x, ++i) {
            // The index still advances over the skipped row, because the loop header steps it
            // along with x, so saved stays in line with the screen.
            if (y == 0) continue;  // the message line holds "Screen dump loaded."
            ASSERT_EQ(cell_at(x, y), saved[i]) << x << "," << y;
        }
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(row(0).rfind("Screen dump loaded.", 0), 0u);
}

TEST_F(InfoCommands, ALoadedDumpKeepsTheCellsColourForAnUnknownLetter) {
    std::string dump;
    // The dump is built by hand in the saved layout: characters first, an empty line, then one
    // colour letter for each cell.
    for (int y = 0; y < 24; ++y) dump += std::string(79, y == 5 ? 'x' : ' ') + "\n";
    dump += "\n";
    for (int y = 0; y < 24; ++y) dump += std::string(79, y == 5 ? 'r' : 'w') + "\n";
    // The offset skips the 1920 bytes of characters, the separating newline, five colour rows and
    // three cells.
    dump[24 * 80 + 1 + 5 * 80 + 3] = 'Q';  // row 5, column 3: no colour of the sixteen
    dump += "\n";
    own_lib->write("user/dump.txt", dump);
    for (bool colour : {true, false}) {
        set_option(opt::use_color, colour);
        restart();
        harness->run(load_screen_dump);
        // With colour off, the letter r is read but the cell stays white.
        EXPECT_EQ(cell_at(2, 5), (Cell{colour ? colour_red : colour_white, 'x'})) << colour;
        EXPECT_EQ(cell_at(3, 5), (Cell{colour_white, 'x'})) << "placed white, kept";
    }
    // The fixture itself saves only the take_notes option, so colour is turned on again here.
    set_option(opt::use_color, true);
    // A dump cut short stops at the cut.
    own_lib->write("user/dump.txt", "first row\nsecond");
    restart();
    harness->run(load_screen_dump);
    // The second row has text but no newline, and none of it may reach the screen.
    EXPECT_EQ(cell_at(0, 1).ch, ' ');
}

TEST_F(InfoCommands, AFailedScreenDumpKeepsTheOldOne) {
    const FileOperation steps[] = {FileOperation::create, FileOperation::write, FileOperation::close,
                                   FileOperation::rename};
    // Saving is made to fail at each stage in turn, from creating the file to renaming it into
    // place.
    for (FileOperation step : steps) {
        // The old dump is written afresh for each step, so one round cannot affect the next.
        own_lib->write("user/dump.txt", "old dump\n");
        restart();
        character_in_play = 1;
        harness->type(" ");
        fail_file_operation(step, 1);
        harness->run(save_screen_dump);
        // The failure is switched off before the checks read the directory.
        fail_file_operation(step, 0);
        EXPECT_EQ(message_text_by_age(0), std::string("Screen dump failed.")) << static_cast<int>(step);
        EXPECT_EQ(own_lib->read("user/dump.txt"), "old dump\n");
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(own_lib->path("user"))) ++files;
        // One entry means the old dump is alone, with no partly written file left beside it.
        EXPECT_EQ(files, 1u);
    }
}

}  // namespace
