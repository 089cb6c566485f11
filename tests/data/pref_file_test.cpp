/*
 * Checks the preference reader at three levels: single lines, condition expressions and whole
 * files, up to a complete start-up. Lines change global tables such as glyphs, colours, keymaps,
 * macros and options, so tests look at those tables after applying a line. Files are written into
 * a temporary library with a shipped "pref" and a personal "user" directory, and load_pref_file
 * reads them in that order. Errors appear as messages, which the fixture collects from the log.
 * Much of the state outlives a test, so fixtures and tests restore it or set the cells they use
 * beforehand.
 */
#include "data/pref_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/array_limits.h"
#include "data/edit_file.h"
#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "data/lib_paths.h"
#include "data/monster_race_file.h"
#include "data/temp_lib.h"
#include "data/terrain_file.h"
#include "effect/projection_types.h"
#include "game/options.h"
#include "game/startup.h"
#include "platform/ibm_display.h"
#include "player/player_record.h"
#include "records/player_name.h"
#include "support/option_snapshot.h"
#include "support/surface_snapshot.h"
#include "terminal/key_input.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/quit.h"
#include "terminal/terminal.h"

namespace {

// Applies one line from a writable, zero-terminated copy, since apply_pref_line takes a non-const
// pointer and a string literal could not be passed.
int apply(const std::string& text) {
    std::vector<char> line(text.begin(), text.end());
    line.push_back('\0');
    return apply_pref_line(line.data());
}

// Evaluates one expression with the preference evaluator, which receives the cursor and a place
// for the terminator by address. The returned string is built before the local buffer is
// destroyed.
std::string pref_condition(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* cursor = buffer.data();
    char terminator;
    return eval_pref_condition(&cursor, &terminator);
}

// The same for the edit-file evaluator, so that a test can put one expression to both and compare.
std::string edit_condition(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* cursor = buffer.data();
    char terminator;
    return evaluate_edit_condition(&cursor, &terminator);
}

// A screen to show messages on, and a log that keeps them (skipping every
// "-more-"), so that tests read back what the reader reported.
class PrefFile : public testing::Test {
protected:
    void SetUp() override {
        program_name = "dremoor";
        // Conditions on $SYS expect this name, and start-up reads the matching pref-ibm.prf.
        display_module_name = "ibm";
        terminal_setup(&screen, 80, 24, 64);
        terminal_make_current(&screen);
        clear_message_log();
        // Taken before a test touches any option, so that TearDown can bring back the values from
        // before it.
        options = OptionSnapshot::take();
        character_in_play = 1;
        player->skip_more = 1;
    }
    void TearDown() override {
        options.restore();  // option lines and dumps set them
        character_in_play = 0;
        player->skip_more = 0;
        message_line_busy = 0;
        // The screen is detached before it is released, so the terminal code is not left with a
        // current terminal that is gone.
        terminal_make_current(nullptr);
        terminal_release(&screen);
    }

    // Age 0 is the newest message, so counting down from the highest age returns them oldest
    // first, in the order they were shown.
    static std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (int age = count_messages() - 1; age >= 0; --age) out.emplace_back(message_text_by_age(age));
        return out;
    }

    TempLib lib;
    Terminal screen{};
    OptionSnapshot options;
};

// Small record arrays for the glyph lines to write into.
class PrefGlyphs : public PrefFile {
protected:
    // The sizes set the valid indices: races 0 to 19, item kinds 0 to 5, terrain 0 to 4. The
    // failing lines below use 20, 6 and 5, the first ones outside.
    void SetUp() override {
        PrefFile::SetUp();
        monster_races.allocate(20);
        item_kinds.allocate(6);
        terrain_kinds.allocate(5);
        // Field glyph lines are skipped until a game loads the field kinds.
        saved_field_kinds = field_kinds;
        field_kinds = nullptr;
        // Kinds 2 and 4 share a class and kind 5 has another, so a line for class 70 must change
        // two records and leave the third.
        item_kinds.records[2].tval = 70;
        item_kinds.records[4].tval = 70;
        item_kinds.records[5].tval = 71;
        // The filler 9 makes a written 0 visible and shows whether a refused line left the table
        // alone.
        misc_glyph_colours.fill(9);
        misc_glyph_symbols.fill(9);
        class_colours.fill(0);
    }
    void TearDown() override {
        monster_races.release();
        item_kinds.release();
        terrain_kinds.release();
        field_kinds = saved_field_kinds;
        PrefFile::TearDown();
    }
    FieldKind* saved_field_kinds = nullptr;
};

TEST_F(PrefGlyphs, RecordGlyphLines) {
    EXPECT_EQ(apply("R:12:0x0C:0x40"), 0);
    EXPECT_EQ(monster_races.records[12].display_colour, 12);
    EXPECT_EQ(monster_races.records[12].display_symbol, 0x40);
    // For monsters, zero means "leave as it is", separately for colour and symbol: the next line
    // but one passes colour 0 and still sets the symbol.
    EXPECT_EQ(apply("R:12:0:0"), 0);
    EXPECT_EQ(monster_races.records[12].display_colour, 12) << "zero keeps the glyph";
    EXPECT_EQ(monster_races.records[12].display_symbol, 0x40);
    EXPECT_EQ(apply("R:12:0:077"), 0);
    EXPECT_EQ(monster_races.records[12].display_symbol, 077) << "octal";

    EXPECT_EQ(apply("K:5:3:'"), 0);
    EXPECT_EQ(item_kinds.records[5].display_colour, 3);
    EXPECT_EQ(item_kinds.records[5].display_symbol, 0) << "text that is not a number reads as 0";

    EXPECT_EQ(apply("U:70:4:0x21"), 0);
    for (int k : {2, 4}) {
        EXPECT_EQ(item_kinds.records[k].default_colour, 4);
        EXPECT_EQ(item_kinds.records[k].default_symbol, 0x21);
        EXPECT_EQ(item_kinds.records[k].display_colour, 0) << "shows only after a visual reset";
    }
    EXPECT_EQ(item_kinds.records[5].default_colour, 0);
    EXPECT_EQ(apply("U:999:4:4"), 0) << "a class no kind has";

    // F sets the first glyph pair of a terrain and W the second, so neither line disturbs the
    // other's values.
    EXPECT_EQ(apply("F:4:2:0x23"), 0);
    EXPECT_EQ(apply("W:4:0:0"), 0);
    EXPECT_EQ(terrain_kinds.records[4].display_colour, 2);
    EXPECT_EQ(terrain_kinds.records[4].display_symbol, 0x23);
    EXPECT_EQ(terrain_kinds.records[4].second_colour, 0) << "terrain takes zeros too";
    EXPECT_EQ(apply("W:4:6:7"), 0);
    EXPECT_EQ(terrain_kinds.records[4].second_symbol, 7);
}

// Indices wrap in both directions. With 256 glyphs, 300 becomes 44 and -1 becomes 255; with 128
// classes, 131 becomes 3 and -2 becomes 126; with 256 colours, 258 becomes 2.
TEST_F(PrefGlyphs, TablesTakeTheirIndexModuloTheirSize) {
    EXPECT_EQ(apply("S:300:1:2"), 0);
    EXPECT_EQ(misc_glyph_colours[44], 1);
    EXPECT_EQ(misc_glyph_symbols[44], 2);
    EXPECT_EQ(apply("S:-1:0:0"), 0);
    EXPECT_EQ(misc_glyph_colours[255], 0) << "a negative index stays in the table; zeros are set";
    EXPECT_EQ(apply("E:131:5"), 0);
    EXPECT_EQ(class_colours[3], 5);
    // Class colours treat 0 as "keep", unlike the glyph table above, where zeros are stored.
    EXPECT_EQ(apply("E:3:0"), 0);
    EXPECT_EQ(class_colours[3], 5);
    EXPECT_EQ(apply("E:-2:7"), 0);
    EXPECT_EQ(class_colours[126], 7);
    EXPECT_EQ(apply("V:258:9:0x3F:0x20:1"), 0);
    EXPECT_EQ(colour_table[2].bios_colour, 9);
    EXPECT_EQ(colour_table[2].red, 0x3F);
    EXPECT_EQ(colour_table[2].green, 0x20);
    EXPECT_EQ(colour_table[2].blue, 1);
    // The V line wrote to the global colour table, which the fixture's TearDown does not restore.
    ibm_display_reset_colours();
}

TEST_F(PrefGlyphs, MalformedLinesFailWithCodeOne) {
    // The table mixes indices just outside their arrays, lines with too few fields, unknown
    // letters and a missing colon. Keymap modes are 0 and 1, so C:2 fails, and a keymap trigger
    // has to be exactly one key, so "ab" and an empty one fail. Projection names must match in
    // full and in case. A condition is refused as a single line, because it is the file reader
    // that handles it.
    const char* failing[] = {
        "R:20:1:1", "R:-1:1:1", "R:1:1",  "K:6:1:1",   "F:5:1:1",      "W:-3:1:1",     "S:1:1",
        "E:1",      "V:1:2:3:4", "C:0",   "Q:1",       "R",            "R1:1:1",       "?:1",
        "T:1:1",    "Z:GF_FIRE", "C:2:x", "C:-1:x",    "C:0:ab",       "C:0:a:b",      "C:0:",
        "P:",       "Z:GF_FIRES:r",       "Z:gf_fire:r",
    };
    for (const char* text : failing) EXPECT_EQ(apply(text), 1) << text;
    // These succeed without effect on the glyphs: a line starting with a blank is skipped like a
    // comment, so the bad index 99 is never looked at.
    for (const char* text : {"", "# comment", " R:99:1:1", "T:1:2:3", "T:-5:2:3"}) EXPECT_EQ(apply(text), 0) << text;
    // Still the filler: "S:1:1" was refused before anything was stored.
    EXPECT_EQ(misc_glyph_colours[1], 9);
}

// Binding takes two lines: A fills the action buffer, then P binds it to a macro trigger or C to a
// key in a keymap. The order matters, as P and C use whatever the buffer holds at that moment.
TEST_F(PrefFile, MacrosAndKeymapsBindTheActionBuffer) {
    EXPECT_EQ(apply("A:ab"), 0);
    EXPECT_EQ(apply("P:^A"), 0);
    int slot = lookup_macro_exact("\x01");
    // A negative slot means no such macro; stopping here keeps it from being used as an index.
    ASSERT_GE(slot, 0);
    EXPECT_STREQ(macro_actions[static_cast<size_t>(slot)], "ab");

    EXPECT_EQ(apply("A:\\e;9"), 0);
    EXPECT_STREQ(action_buffer.data(), "\x1b;9");
    // ^X is control-X, code 24, which is the index into the keymap.
    EXPECT_EQ(apply("C:0:^X"), 0);
    EXPECT_STREQ(keymap_table.actions[0][24], "\x1b;9");
    EXPECT_EQ(apply("A:;1"), 0);
    EXPECT_EQ(apply("C:0:^X"), 0);
    EXPECT_STREQ(keymap_table.actions[0][24], ";1") << "a new binding replaces the old";
    EXPECT_EQ(apply("C:1:\\x7F"), 0);
    EXPECT_STREQ(keymap_table.actions[1][0x7F], ";1");
    // The keymap table is global, so both bindings are removed again for the tests that follow.
    set_keymap_action(0, 24, nullptr);
    set_keymap_action(1, 0x7F, nullptr);
}

TEST_F(PrefFile, OptionLinesSetTheTableAndItsStores) {
    // Outside play, a line changes the table and the store behind the option together.
    character_in_play = 0;
    EXPECT_EQ(apply("X:rogue_like_commands"), 0);
    EXPECT_EQ(option_table[opt::rogue_like_commands].value, 0);
    EXPECT_FALSE(option_on(opt::rogue_like_commands));
    EXPECT_EQ(apply("Y:rogue_like_commands"), 0);
    EXPECT_TRUE(option_on(opt::rogue_like_commands));

    EXPECT_EQ(apply("X:maximize_mode"), 0);
    EXPECT_FALSE(option_on(opt::maximize_mode)) << "before play every store takes the table";
    // Leaves the birth store at 1, the value that has to win over the X line once play has begun.
    EXPECT_EQ(apply("Y:maximize_mode"), 0);

    character_in_play = 1;
    EXPECT_EQ(apply("X:maximize_mode"), 0);
    EXPECT_EQ(option_table[opt::maximize_mode].value, 1) << "in play the birth store wins";
    // Not every option is held fast during play: this one still follows the line.
    EXPECT_EQ(apply("X:small_levels"), 0);
    EXPECT_FALSE(option_on(opt::small_levels));
    EXPECT_EQ(apply("Y:small_levels"), 0);

    // An unknown key is no error: the line returns 0 and the whole table must stay as it was. The
    // trailing blank below makes a known key unknown.
    auto before = option_table;
    EXPECT_EQ(apply("Y:no_such_option"), 0);
    EXPECT_EQ(apply("Y:rogue_like_commands "), 0) << "keys match exactly";
    for (int row = 0; row < option_row_count; ++row) EXPECT_EQ(option_table[row].value, before[row].value);
}

TEST_F(PrefFile, ProjectionColourLines) {
    EXPECT_EQ(apply("Z:GF_FIRE:rRy"), 0);
    EXPECT_STREQ(projection_colour_letters[5], "rRy");
    EXPECT_EQ(apply("Z:GF_FIRE:o:x"), 0);
    EXPECT_STREQ(projection_colour_letters[5], "o:x") << "only the first colon cuts";
    // An empty list of letters is valid and clears the entry, whereas leaving out the second colon
    // is an error.
    EXPECT_EQ(apply("Z:GF_DISP_GOOD:"), 0);
    EXPECT_STREQ(projection_colour_letters[90], "");
    EXPECT_EQ(apply("Z:GF_NOPE:r"), 1);
    // There are 72 names, yet GF_DISP_GOOD has number 90, so the numbers have gaps and a name's
    // position in the list cannot stand for its number.
    EXPECT_EQ(projection_type_names.size(), 72u);
    EXPECT_EQ(projection_type_by_name("GF_ELEC"), 1);
    EXPECT_EQ(projection_type_by_name("GF_CONTROL_ANIMAL"), 84);
}

TEST_F(PrefFile, ConditionsHaveTheirOwnVariablesAndStrictOrder) {
    // In preference files LEQ and GEQ are strict, so equal operands give 0; in edit files they
    // give 1. With several operands every neighbouring pair must be in order: "a b c" passes,
    // while "c b b" fails at its last pair.
    EXPECT_EQ(pref_condition("[LEQ a a]"), "0");
    EXPECT_EQ(edit_condition("[LEQ a a]"), "1");
    EXPECT_EQ(pref_condition("[GEQ b a]"), "1");
    EXPECT_EQ(edit_condition("[GEQ b a]"), "1");
    EXPECT_EQ(pref_condition("[LEQ a b c]"), "1");
    EXPECT_EQ(pref_condition("[GEQ c b b]"), "0");

    EXPECT_EQ(pref_condition("$SYS"), "ibm");
    EXPECT_EQ(pref_condition("$GRAF"), "old");
    std::strcpy(savefile_base_name, "Mira");
    EXPECT_EQ(pref_condition("[EQU $PLAYER Mira]"), "1");
    option_byte(opt::vanilla_town) = 1;
    EXPECT_EQ(pref_condition("$TOWN"), "VANILLA");
    option_byte(opt::vanilla_town) = 0;
    EXPECT_EQ(pref_condition("$TOWN"), "WILDERNESS");
    EXPECT_EQ(pref_condition("$REALM1"), "?o?o?") << "an edit-file variable";
    EXPECT_EQ(pref_condition("$LEVEL"), "?o?o?");
    // The base name is global and not part of the option snapshot, so it is emptied by hand.
    savefile_base_name[0] = '\0';
}

// The result is that of the user copy when the shipped one has no error. A shipped file alone
// therefore loads but returns -1, and a user file alone returns 0. Missing files leave no message.
TEST_F(PrefFile, UserCopyIsReadAfterTheShippedOne) {
    // Glyph 1 is set by the shipped file alone; glyph 2 is set by both, and the later user value
    // must remain.
    lib.write("pref/font.prf", "S:1:1:1\nS:2:2:2\n");
    lib.write("user/font.prf", "S:2:5:5\n");
    EXPECT_EQ(load_pref_file("font.prf"), 0);
    EXPECT_EQ(misc_glyph_colours[1], 1);
    EXPECT_EQ(misc_glyph_colours[2], 5);

    lib.write("pref/only.prf", "S:3:3:3\n");
    EXPECT_EQ(load_pref_file("only.prf"), -1) << "the missing user copy's result";
    EXPECT_EQ(misc_glyph_colours[3], 3);
    lib.write("user/mine.prf", "S:4:4:4\n");
    EXPECT_EQ(load_pref_file("mine.prf"), 0);
    EXPECT_EQ(misc_glyph_colours[4], 4);
    EXPECT_EQ(load_pref_file("none.prf"), -1);
    EXPECT_EQ(load_pref_file(std::string(2000, 'a').c_str()), -1) << "a name that does not fit";
    EXPECT_TRUE(messages().empty());
}

TEST_F(PrefFile, FailingLineStopsItsFileWithTwoReportLines) {
    lib.write("pref/pref.prf", "S:5:1:1\n\n# note\nC:2:x\nS:6:1:1\n");
    lib.write("user/pref.prf", "S:7:1:1\n");
    // Cleared first, since earlier tests may have set these cells; a 0 afterwards proves that the
    // lines were not read.
    misc_glyph_colours[6] = misc_glyph_colours[7] = 0;
    EXPECT_EQ(load_pref_file("pref.prf"), 1);
    EXPECT_EQ(misc_glyph_colours[5], 1);
    EXPECT_EQ(misc_glyph_colours[6], 0) << "the file stopped";
    EXPECT_EQ(misc_glyph_colours[7], 0) << "the user copy is not read after an error";
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Error 1 in line 3 of file '" + lib.path("pref/pref.prf") + "'.",
                              "Parsing 'C:2:x'",
                          }));
}

// A condition holds until the next one replaces it; they do not nest. Here the first and last are
// true, so glyphs 10 and 13 are set and 11 and 12 are skipped. The result is -1 because there is
// no user copy.
TEST_F(PrefFile, ConditionsSkipLinesUntilTheNextCondition) {
    lib.write("pref/cond.prf",
              "?:[EQU $SYS ibm]\nS:10:1:1\n?:[EQU $SYS xxx]\nS:11:1:1\n?:0\nS:12:1:1\n?:1\nS:13:1:1\n");
    for (int i = 10; i <= 13; ++i) misc_glyph_colours[static_cast<size_t>(i)] = 0;
    EXPECT_EQ(load_pref_file("cond.prf"), -1);
    EXPECT_EQ(misc_glyph_colours[10], 1);
    EXPECT_EQ(misc_glyph_colours[11], 0);
    EXPECT_EQ(misc_glyph_colours[12], 0);
    EXPECT_EQ(misc_glyph_colours[13], 1);
}

TEST_F(PrefFile, IncludesReadBothCopiesAndTheIncluderGoesOn) {
    lib.write("pref/main.prf", "S:20:1:1\n%:part.prf\nS:21:1:1\n");
    // "K:" fails, which ends this file before glyph 23 and also keeps the user copy with glyph 24
    // from being read.
    lib.write("pref/part.prf", "S:22:1:1\nK:\nS:23:1:1\n");
    lib.write("user/part.prf", "S:24:1:1\n");
    for (int i = 20; i <= 24; ++i) misc_glyph_colours[static_cast<size_t>(i)] = 0;
    EXPECT_EQ(load_pref_file("main.prf"), -1);
    EXPECT_EQ(misc_glyph_colours[20], 1);
    EXPECT_EQ(misc_glyph_colours[21], 1) << "the includer goes on after a failing include";
    EXPECT_EQ(misc_glyph_colours[22], 1);
    EXPECT_EQ(misc_glyph_colours[23], 0);
    EXPECT_EQ(misc_glyph_colours[24], 0);
    // Both messages come from the included file; the including line adds no report of its own.
    EXPECT_EQ(messages().size(), 2u);

    // A typed line includes the same way.
    misc_glyph_colours[24] = 0;
    // Without the bad line the shipped copy succeeds, so the user copy is now read as well.
    lib.write("pref/part.prf", "S:22:1:1\n");
    EXPECT_EQ(apply("%:part.prf"), 0);
    EXPECT_EQ(misc_glyph_colours[24], 1);
}

// Each self-include runs the nest once down to the limit and back, however
// many such lines the file holds (three would otherwise load it 3^15 times).
TEST_F(PrefFile, SelfIncludeStopsAtTheDepthLimit) {
    lib.write("pref/loop.prf", "S:30:1:1\n%:loop.prf\n%:loop.prf\n%:loop.prf\nS:31:1:1\n");
    lib.write("user/loop.prf", "%:loop.prf\n");
    misc_glyph_colours[31] = 0;
    EXPECT_EQ(load_pref_file("loop.prf"), 0);
    std::vector<std::string> report = {
        "Error 1 in line 1 of file '" + lib.path("pref/loop.prf") + "'.",
        "Parsing '%:loop.prf'",
    };
    std::vector<std::string> shown = messages();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 2), report);
    EXPECT_EQ(misc_glyph_colours[31], 1) << "the outermost file goes on";
}

TEST_F(PrefFile, OptionDumpReadsBack) {
    // Out of play, so that the sync copies the table into every store, birth options included.
    character_in_play = 0;
    option_table[opt::rogue_like_commands].value = 0;
    option_table[opt::ironman_drusk].value = 1;
    option_table[opt::testing_stack].value = 0;
    sync_option_table(OPTION_SYNC_ALL);
    ASSERT_EQ(write_option_dump(), 0);
    auto saved = option_table;
    // Flips every option, so a value can match the saved one again only if the dump really set it.
    for (OptionEntry& entry : option_table) entry.value ^= 1;
    sync_option_table(OPTION_SYNC_ALL);
    EXPECT_EQ(load_pref_file("pref-opt.prf"), 0);
    for (int row = 0; row < option_row_count; ++row) {
        // A row without a key cannot be named by an X or Y line, so the dump cannot bring it back.
        if (!saved[row].key) continue;
        EXPECT_EQ(option_table[row].value, saved[row].value) << saved[row].key;
        EXPECT_EQ(option_byte(row), saved[row].value) << saved[row].key;
    }
    for (int row = 0; row < option_row_count; ++row) option_table[row].value = saved[row].value ^ (saved[row].key ? 0 : 1);
    option_table[opt::rogue_like_commands].value = 1;
    option_table[opt::ironman_drusk].value = 0;
    option_table[opt::testing_stack].value = 1;
    sync_option_table(OPTION_SYNC_ALL);
}

// Every shipped preference file loads without reporting a line.
TEST_F(PrefFile, ShippedFilesLoadCleanly) {
    std::string lib_dir = DREMOOR_SOURCE_DIR "/lib/";
    build_lib_paths(lib_dir.c_str());
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(lib_dir + "pref")) {
        if (entry.path().extension() != ".prf") continue;
        ++files;
        // Loads the one file by its path, so a missing user copy cannot turn the result into -1.
        EXPECT_EQ(load_pref_file_at_path(entry.path().c_str()), 0) << entry.path();
    }
    // Without this check an empty or wrongly named directory would pass.
    EXPECT_GT(files, 0);
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_STREQ(keymap_table.actions[0]['1'], ";1");
    EXPECT_GT(macro_count, 0) << "the keypad macros of the ibm display";
    // The library paths are global; they go back to the temporary tree.
    build_lib_paths(lib.root().c_str());
}

}  // namespace

namespace {

// Start-up reads the four files; a failing line is reported and start-up
// goes on with the next file.
TEST_F(PrefFile, StartUpReportsAFailingLineAndGoesOn) {
    const SurfaceKept kept;  // start-up sizes the wilderness map
    array_limits = ArrayLimits{};
    lib.copy_fixture("startup_lib", "");
    lib.copy_fixture("records", "edit");
    // The failing line is the third, reported as 2 when counted from 0. It stops pref.prf, so its
    // user copy is not read and glyph 40 keeps the 1 from the shipped file.
    lib.write("pref/pref.prf", "S:40:1:1\n#\nC:2:x\n");
    lib.write("user/pref.prf", "S:40:2:2\n");
    lib.write("pref/user.prf", "S:41:1:1\n");
    lib.write("user/user.prf", "S:41:2:2\n");
    // This file has no shipped copy, which must neither stop start-up nor add a message.
    lib.write("user/pref-ibm.prf", "S:42:3:3\n");
    misc_glyph_colours[40] = misc_glyph_colours[41] = misc_glyph_colours[42] = 0;
    init_game_data();
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Error 1 in line 2 of file '" + lib.path("pref/pref.prf") + "'.",
                              "Parsing 'C:2:x'",
                          }));
    EXPECT_EQ(misc_glyph_colours[40], 1);
    EXPECT_EQ(misc_glyph_colours[41], 2) << "the user copy wins";
    EXPECT_EQ(misc_glyph_colours[42], 3);
    uint8_t attr;
    char ch;
    std::string bottom;
    // The closing text has 25 characters and fills columns 20 to 44 of row 23, the bottom row of
    // the 24-line screen.
    for (int x = 20; x < 45; ++x) {
        terminal_read_cell(x, 23, &attr, &ch);
        bottom += ch;
    }
    EXPECT_EQ(bottom, "[Initialization complete]");
}

}  // namespace
