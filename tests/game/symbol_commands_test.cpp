// The symbol command, the recall by symbol, the race sort and locate on the
// memory port over a small table of races.
#include "game/symbol_commands.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "game/generic_sort.h"
#include "game/map_panel.h"
#include "game/play_fixture.h"

namespace {

// The fixture builds a table of five known races whose levels, experience, symbols and unique
// flags are chosen so that each list and sort order has one right answer. cheat_know is a global
// that the recall may leave changed, so it is saved here and put back in TearDown.
class SymbolCommands : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        saved_cheat = cheat_know;
        // Zero makes the lists depend on lore_seen alone. With full knowledge lent, the case that
        // clears lore_seen and expects an empty list could not hold.
        cheat_know = 0;
        blank_races(6);
        struct Row {
            int race;
            uint32_t offset;
            const char* name;
            char symbol;
            uint8_t level;
            int32_t experience;
            bool unique;
        };
        // The cave orc and the black orc tie on level and experience, so only their index orders
        // them. The hound is the one race without the symbol 'o', and the snaga is an 'o' whose
        // name lacks "orc", which keeps the symbol and name searches apart.
        const Row rows[] = {
            {1, 1, "cave orc", 'o', 5, 10, false},       {2, 10, "Grip, the hound", 'C', 2, 30, true},
            {3, 30, "snaga", 'o', 3, 8, false},          {4, 40, "black orc", 'o', 5, 10, false},
            {5, 50, "Orcish chieftain", 'o', 9, 90, true},
        };
        for (const Row& r : rows) {
            MonsterRace& race = show_race(r.race, r.offset, r.name, r.symbol);
            race.level = r.level;
            race.experience = r.experience;
            race.flags[0] = r.unique ? MONSTER1_UNIQUE : 0;
            race.lore_seen = 1;
        }
        set_option(opt::expand_list, false);
    }
    void TearDown() override {
        cheat_know = saved_cheat;
        PlayTest::TearDown();
    }

    // The top row after the keys, where the command waits for the next.
    std::string top(void (*command)(), const std::string& keys) {
        // The keys are queued before the command starts. The outcome of the run is ignored, so
        // this serves both a command that ends and one still waiting for a key.
        restart();
        harness->type(keys);
        harness->run(command);
        return row(0);
    }

    // Whether the top row names the race, whatever its capitals.
    bool top_names(const char* name) {
        std::string text = row(0);
        // The cast to unsigned char is needed because tolower is undefined for a negative char
        // value.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string wanted = name;
        for (char& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text.find(wanted) != std::string::npos;
    }

    uint8_t saved_cheat = 0;
};

// SymbolNames ends at a null pointer, which is what stops the count. A symbol without an entry,
// here 'N', still gets a title from the fallback text.
TEST_F(SymbolCommands, EverySymbolHasItsTextButN) {
    int count = 0;
    while (SymbolNames[count]) ++count;
    EXPECT_EQ(count, 93);
    struct Case {
        const char* keys;
        const char* title;
    };
    const Case cases[] = {
        {"N", "N - Unknown Symbol."},  {"@", "@ - You."},
        {"#", "# - A wall (or secret door)."}, {"~", "~ - Fluid terrain (or miscellaneous item)."},
        {"8", "8 - Entrance to your home."},
    };
    for (const Case& c : cases) EXPECT_EQ(top(identify_symbol_command, c.keys), c.title) << c.keys;
}

TEST_F(SymbolCommands, ListsAreBrowsedFromTheLastOfTheSortedRaces) {
    struct Case {
        const char* keys;
        const char* title;
        const char* shown;  // the race the browse starts on
    };
    // The first key picks the list: a plain symbol, a control key, or Enter, which opens a name
    // search closed by a second Enter. The search ignores capitals, since "ORC" ends on "Orcish
    // chieftain". Without uniques the order is snaga (3), cave orc (5), black orc (5), so the
    // browse starts on the black orc.
    const Case cases[] = {
        // Level order, equal levels by index: snaga, cave orc, black orc, chieftain.
        {"o", "o - Orc.", "chieftain"},
        {"\x01", "Full monster list.", "chieftain"},
        {"\x15", "Unique monster list.", "chieftain"},
        {"\x0e", "Non-unique monster list.", "black orc"},
        {"\rORC\r", "Monsters with a name \"ORC\"", "chieftain"},
        {"\rsnag\r", "Monsters with a name \"snag\"", "Snaga"},
    };
    for (const Case& c : cases) {
        restart();
        harness->type(c.keys);
        run_to_wait(identify_symbol_command);
        // The question starts at column 40 whatever the title's length: "o - Orc." has 8
        // characters and is followed by 32 spaces. A title here must not exceed 40 characters, or
        // the unsigned subtraction would wrap.
        EXPECT_EQ(row(0), std::string(c.title) + std::string(40 - std::string(c.title).size(), ' ') +
                              "Recall details? (k/y/n):")
            << c.keys;
        restart();
        harness->type(std::string(c.keys) + "y");
        run_to_wait(identify_symbol_command);
        EXPECT_TRUE(top_names(c.shown)) << c.keys << ": " << row(0);
        EXPECT_NE(row(0).find("[(r)ecall, ESC]"), std::string::npos) << row(0);
    }
    // Nothing known, nothing listed.
    for (MonsterRace& race : races) race.lore_seen = 0;
    // The title is written even for an empty list, but no question follows it, so the row holds
    // the title alone.
    EXPECT_EQ(top(identify_symbol_command, "\x01"), "Full monster list.");
    // Anything but y or k ends at the question.
    for (MonsterRace& race : races) race.lore_seen = 1;
    restart();
    harness->type("on");
    run_to_end(identify_symbol_command);
    EXPECT_EQ(row(0), "o - Orc.");
}

TEST_F(SymbolCommands, TheBrowseStepsAndEndsOrWraps) {
    // From the chieftain (the last), any key goes back, '-' on.
    const std::vector<std::pair<std::string, const char*>> steps = {
        {"x", "Black orc"}, {"x", "Cave orc"}, {"-", "Black orc"}, {"r", "Black orc"},
    };
    std::string keys = "oy";
    // Each round adds one key and replays the whole browse from the start: "oyx" reaches the black
    // orc, "oyxx" the cave orc, "oyxx-" the black orc again, and "oyxx-r" stays there with the
    // recall switched on.
    for (const auto& [key, shown] : steps) {
        keys += key;
        restart();
        harness->type(keys);
        run_to_wait(identify_symbol_command);
        EXPECT_TRUE(top_names(shown)) << keys << ": " << row(0);
    }
    // The recall's paragraph under the header, and 'r' again hides it.
    EXPECT_NE(row(1), "");
    // Without expand_list '-' on the last ends the browse; with it, the first comes.
    restart();
    harness->type("oy-");
    run_to_end(identify_symbol_command);
    set_option(opt::expand_list, true);
    restart();
    harness->type("oy-");
    run_to_wait(identify_symbol_command);
    EXPECT_TRUE(top_names("snaga")) << row(0);
    // k sorts by kills first.
    races[3].lore_kills = 9;
    restart();
    // With 9 kills against 0 for the others, the snaga moves from the front of the level order to
    // the end, where the browse starts.
    harness->type("ok");
    run_to_wait(identify_symbol_command);
    EXPECT_TRUE(top_names("snaga")) << "the most kills last: " << row(0);
}

TEST_F(SymbolCommands, TheSortModesFallBackInTurn) {
    races[1].lore_kills = 2;
    races[4].lore_kills = 2;
    races[3].lore_total_kills = 5;
    struct Case {
        uint16_t mode;
        std::vector<int> order;
    };
    // Mode 1 goes by experience (8, 10, 10, 30, 90) and mode 2 by level. Mode 3 puts race 3 last
    // for its 5 total kills and orders the rest by level. Mode 4 puts races 1 and 4 last for their
    // 2 kills, then race 3 after 2 and 5 for its total kills, then 2 before 5 by level.
    const Case cases[] = {
        {0, {1, 2, 3, 4, 5}},
        {1, {3, 1, 4, 2, 5}},
        {2, {2, 3, 1, 4, 5}},
        {3, {2, 1, 4, 5, 3}},
        // Equal kills, level and experience keep index order.
        {4, {2, 5, 3, 1, 4}},
    };
    for (const Case& c : cases) {
        // Starting in reverse index order means that tied races begin the wrong way round, so the
        // index rule has to move them.
        std::vector<int> list = {5, 4, 3, 2, 1};
        uint16_t mode = c.mode;
        // sort_by_hooks takes its comparison and swap from these two globals, so both must be set
        // before the call.
        sort_compare_hook = compare_monster_races;
        sort_swap_hook = swap_monster_races;
        sort_by_hooks(list.data(), &mode, static_cast<int>(list.size()));
        EXPECT_EQ(list, c.order) << c.mode;
    }
}

TEST_F(SymbolCommands, TheLibraryRecallUsesFullKnowledgeAndPutsItBack) {
    races[3].lore_seen = 0;
    races[3].lore_total_kills = 4;
    races[3].lore_wakes = 2;
    restart();
    harness->type("o");
    run_to_wait([] { recall_monster_by_symbol(); });
    EXPECT_EQ(row(16).substr(10), "o - Orc.");
    EXPECT_NE(row(0).find("[(r)ecall, ESC, space to continue]"), std::string::npos) << row(0);
    // That run stopped inside the browse, with the knowledge still lent.
    cheat_know = 0;
    bool shown = false;
    restart();
    // The library goes from the symbol straight to the browse, without a question. From the last
    // of four orcs three spaces step back to the first, 'r' shows its recall, and the final space
    // steps off the list and ends the browse.
    harness->type("o   r ");
    run_to_end([&shown] { shown = recall_monster_by_symbol(); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(cheat_know, 0);
    EXPECT_EQ(races[3].lore_total_kills, 4);
    EXPECT_EQ(races[3].lore_wakes, 2);
    // Escape in the browse, Escape at the first prompt, and a symbol that no race in the table
    // has: each must report that nothing was chosen.
    for (const char* keys : {"o\x1b", "\x1b", "Q"}) {
        restart();
        harness->type(keys);
        run_to_end([&shown] { shown = recall_monster_by_symbol(); });
        EXPECT_FALSE(shown) << keys;
    }
}

TEST_F(SymbolCommands, LocateNamesTheSectorAndPutsThePanelBack) {
    place_player(5, 20);
    ASSERT_EQ(panel_row_min, 0);
    ASSERT_EQ(panel_col_min, 0);
    restart();
    run_to_wait(locate_command);
    EXPECT_EQ(row(0), "Map sector [0(00),0(00)], which is your sector.  Direction?");
    restart();
    harness->type("3");
    run_to_wait(locate_command);
    EXPECT_EQ(row(0), "Map sector [1(00),1(00)], which is South East of your sector.  Direction?");
    // The run before stopped while waiting, with the panel still scrolled away, so the player is
    // placed again to bring the panel back before the next case.
    place_player(5, 20);
    restart();
    harness->type("3x");
    const int before = bells();
    run_to_wait(locate_command);
    EXPECT_EQ(bells(), before + 1) << "a key without a direction";
    EXPECT_EQ(row(0), "Map sector [1(00),1(00)], which is South East of your sector.  Direction?");
    place_player(5, 20);
    restart();
    harness->type("3\x1b");
    run_to_end(locate_command);
    EXPECT_EQ(panel_row_min, 0);
    EXPECT_EQ(panel_col_min, 0);
}

}  // namespace
