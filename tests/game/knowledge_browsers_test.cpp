// The knowledge browsers on the memory port over a small table of races and
// kinds: which groups and members they list, what each row shows, and how
// the keys move the two columns.
#include "game/knowledge_browsers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "game/play_fixture.h"
#include "support/golden_file.h"
#include "terminal/keymaps.h"

namespace {

// Runs the browsers with typed keys until they wait for another, then reads the text left on the
// screen. The set-up builds a small race table whose symbols, flags, kills and living counts
// decide which groups appear and what their rows say; tests change single fields and browse again.
// Group collection and cursor movement are also called directly, where sizes and limits are easier
// to state than through a screen. The item table and the cheat option are globals, so they are
// saved before a test and put back after it.
class KnowledgeBrowsers : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        saved_kinds = item_kinds;
        saved_cheat = cheat_know;
        cheat_know = 0;
        blank_races(8);
        // Race, name, symbol, level, flags word 1 and 3.
        struct Row {
            int race;
            uint32_t offset;
            const char* name;
            char symbol;
            uint32_t flags1, flags3;
        };
        // The offsets leave room for each name and its closing zero: "cave orc" fills 1 to 9, so
        // the next can start at 10.
        const Row rows[] = {
            {1, 1, "cave orc", 'o', 0, 0},
            {2, 10, "Grip, the hound", 'C', MONSTER1_UNIQUE, 0},
            {3, 30, "baby blue dragon", 'd', 0, 0},
            {4, 50, "creeping coins", '$', 0, 0},
            {5, 70, "snaga", 'o', 0, 0},
            {6, 80, "ghost of a king", 'G', 0, MONSTER3_SEMI_UNIQUE},
        };
        for (const Row& r : rows) {
            MonsterRace& race = show_race(r.race, r.offset, r.name, r.symbol);
            race.flags[0] = r.flags1;
            race.flags[2] = r.flags3;
            race.max_alive = 1;
        }
        // The two orcs get different kills, so a row shows whose count it prints and their total
        // must be 3 + 7 = 10.
        races[5].lore_kills = 7;
        races[1].lore_kills = 3;
    }
    void TearDown() override {
        // The kinds test points item_kinds at vectors local to its body, which are gone by now.
        // The saved table must be back before the base class tears down.
        item_kinds = saved_kinds;
        cheat_know = saved_cheat;
        PlayTest::TearDown();
    }

    // The browser over the keys, stopped at the key it waits for.
    void browse(void (*browser)(), const std::string& keys = "") {
        restart();
        harness->type(keys);
        run_to_wait(browser);
    }
    // Reads the left column from row 6 down to the first blank group and joins the names with
    // semicolons. Only trailing spaces are cut: the leading ones stand where other groups show a
    // symbol, so the expected text has "  Uniques;" beside "o Orcs;".
    std::string groups_shown() {
        std::string text;
        for (int y = 6; y < 22; ++y) {
            const std::string r = row(y);
            const std::string group = r.substr(0, r.find('|'));
            if (group.find_first_not_of(' ') == std::string::npos) break;
            text += group.substr(0, group.find_last_not_of(' ') + 1) + ";";
        }
        return text;
    }

    InfoArray<ItemKind> saved_kinds;
    uint8_t saved_cheat = 0;
};

TEST_F(KnowledgeBrowsers, ANewCharacterSeesTheEmptyUniquesAlone) {
    browse(browse_known_monsters);
    EXPECT_EQ(row(2), "Knowledge - Monsters");
    EXPECT_EQ(row(4).rfind("Group", 0), 0u);
    EXPECT_EQ(row(4).substr(67), "Sym   Kills");
    EXPECT_EQ(row(5), std::string(78, '='));
    EXPECT_EQ(groups_shown(), "  Uniques;");
    const std::string total = row(6);
    EXPECT_NE(total.find("| ***Total***"), std::string::npos) << total;
    EXPECT_EQ(total.substr(73), "    0");
    EXPECT_EQ(row(23), "<dir>, 'r' to recall, ESC");
}

TEST_F(KnowledgeBrowsers, SightingsOrCheatKnowListTheGroupsAndTheirRows) {
    // One sighting is enough to list the orcs, though the cave orc is still unseen.
    races[5].lore_seen = 1;
    browse(browse_known_monsters);
    EXPECT_EQ(groups_shown(), "  Uniques;o Orcs;  All Monsters;");
    cheat_know = 1;
    browse(browse_known_monsters);
    EXPECT_EQ(groups_shown(), "  Uniques;C Canines;  Dragons;G Ghosts;  Mimics;o Orcs;  All Monsters;");
    // The uniques: the unique alive, then dead, the semi-unique counted or dead.
    const std::string alive = row(6);
    EXPECT_NE(alive.find("Grip, the hound"), std::string::npos) << alive;
    EXPECT_EQ(alive.substr(73), "alive");
    EXPECT_EQ(row(7).substr(73), "    0") << row(7);
    races[2].max_alive = 0;
    races[6].max_alive = 0;
    browse(browse_known_monsters);
    EXPECT_EQ(row(6).substr(73), " dead");
    EXPECT_EQ(row(7).substr(73), " dead") << "a semi-unique none of which are left";
    // The orcs, with their kills and the total; wizard mode adds the index.
    player->wizard = 1;
    // Five steps down from Uniques pass Canines, Dragons, Ghosts and Mimics and land on Orcs, so
    // rows 6 to 8 hold the two orcs and their total.
    browse(browse_known_monsters, "22222");
    EXPECT_EQ(row(4).substr(60, 3), "Idx");
    EXPECT_NE(row(6).find("Cave orc"), std::string::npos) << "capitalised: " << row(6);
    EXPECT_EQ(row(6).substr(60, 1), "1");
    EXPECT_EQ(row(6).substr(68, 1), "o");
    EXPECT_EQ(row(6).substr(73), "    3");
    EXPECT_EQ(row(7).substr(73), "    7");
    EXPECT_NE(row(8).find("***Total***"), std::string::npos);
    EXPECT_EQ(row(8).substr(73), "   10");
}

TEST_F(KnowledgeBrowsers, EveryRaceFitsTheAllMonstersGroup) {
    blank_races(300);
    race_names.assign(4096, 0);
    for (size_t i = 1; i < races.size(); ++i) {
        // Every race shares the one name at offset 1; only the number of races matters here.
        name_race(static_cast<int>(i), 1, "kobold");
        races[i].default_symbol = 'k';
    }
    cheat_know = 1;
    EXPECT_EQ(collect_group_monsters(0, false).size(), 1u) << "no uniques: the total alone";
    // "  All Monsters" is the last group: every race and the total row.
    const std::vector<int> all = collect_group_monsters(52, false);
    // Entry 0 is not listed, and the total row, marked -1, makes up for it, so the two sizes
    // agree.
    ASSERT_EQ(all.size(), races.size());
    EXPECT_EQ(all.back(), -1);
    // Two steps down reach the last group and 6 enters its members. Thirty pages of 16 make 480
    // rows, more than the list holds, so the cursor must stop on the total.
    browse(browse_known_monsters, "226" + std::string(30, '3'));
    EXPECT_NE(row(21).find("***Total***"), std::string::npos) << row(21);
}

TEST_F(KnowledgeBrowsers, KeysMoveTheColumns) {
    struct Case {
        const char* what;
        uint8_t key;
        int column, group, member;
        int after_column, after_group, after_member;
    };
    const Case cases[] = {
        {"9 in the members: 16 up", '9', 1, 2, 20, 1, 2, 4},
        {"9 near the top: the first", '9', 1, 2, 5, 1, 2, 0},
        {"3: 16 down", '3', 1, 2, 5, 1, 2, 21},
        {"3 near the end: the last", '3', 1, 2, 30, 1, 2, 39},
        {"2 one down", '2', 1, 2, 5, 1, 2, 6},
        {"8 at the top stays", '8', 1, 2, 0, 1, 2, 0},
        {"4 to the groups", '4', 1, 2, 5, 0, 2, 5},
        {"4 at the groups stays", '4', 0, 2, 5, 0, 2, 5},
        {"6 to the members", '6', 0, 2, 5, 1, 2, 5},
        {"6 at the members stays", '6', 1, 2, 5, 1, 2, 5},
        {"7 goes left", '7', 1, 2, 5, 0, 2, 5},
        {"a new group starts its members at 0", '2', 0, 2, 5, 0, 3, 0},
        {"the last group stays", '2', 0, 9, 5, 0, 9, 5},
        {"3 in the groups", '3', 0, 0, 5, 0, 9, 0},
        {"a key without a direction", 'x', 1, 2, 5, 1, 2, 5},
    };
    for (const Case& c : cases) {
        int column = c.column, group = c.group, member = c.member;
        // With 10 groups and 40 members the last indexes are 9 and 39. So 30 + 16 = 46 is held at
        // 39 and 5 - 16 at 0. The member returns to 0 only when the group really changes: at group
        // 9 a further 2 leaves it at 5.
        browse_step(c.key, column, group, 10, member, 40);
        EXPECT_EQ(column, c.after_column) << c.what;
        EXPECT_EQ(group, c.after_group) << c.what;
        EXPECT_EQ(member, c.after_member) << c.what;
    }
    // The rogue-like letters move through their keymaps.
    set_keymap_action(1, 'j', ";2");
    // The option has to be on for the step to find the action just bound to j.
    set_option(opt::rogue_like_commands, true);
    int column = 1, group = 0, member = 0;
    browse_step('j', column, group, 1, member, 5);
    EXPECT_EQ(member, 1);
    set_option(opt::rogue_like_commands, false);
    // The keymap and the option outlive this test, so both are undone.
    set_keymap_action(1, 'j', nullptr);
}

TEST_F(KnowledgeBrowsers, RecallShowsTheRaceAndEscapeLeaves) {
    races[5].lore_seen = 1;
    // 2 goes from Uniques to Orcs and 6 into the members, where the snaga, the only orc seen, is
    // the first row for r to recall.
    browse(browse_known_monsters, "26r");
    EXPECT_NE(row(0).find("Snaga"), std::string::npos) << row(0);
    restart();
    // The space goes to the recall and Escape to the browser, which must return by itself for
    // run_to_end to finish.
    harness->type("26r \x1b");
    run_to_end(browse_known_monsters);
}

TEST_F(KnowledgeBrowsers, KnownFlavouredKindsByGroup) {
    std::vector<ItemKind> kinds(5);
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end. The names begin at 1, 19 and 25, the offsets passed to kind() below.
    std::string names = std::string("\0Cure Light Wounds\0Speed\0Ruby\0", 30);
    item_kinds.records = kinds.data();
    item_kinds.count = kinds.size();
    item_kinds.names.bytes = names.data();
    item_kinds.names.capacity = static_cast<uint32_t>(names.size());
    // Fills in a kind that qualifies for the list, with a flavour and a nonzero rarity; each call
    // then varies awareness or class.
    auto kind = [&kinds](int i, uint32_t name, uint8_t tval, bool aware) {
        ItemKind& k = kinds[static_cast<size_t>(i)];
        k.name = name;
        k.tval = tval;
        k.flavour = 1;
        k.aware = aware;
        k.alloc_rarity[0] = 1;
        k.display_colour = 3;
        k.display_symbol = '!';
    };
    kind(1, 1, 75, true);
    kind(2, 19, 75, false);
    kind(3, 25, 45, true);
    kinds[3].alloc_rarity[0] = 0;  // never made: not listed
    browse(browse_known_objects);
    EXPECT_EQ(row(2), "Knowledge - objects");
    EXPECT_EQ(row(4).substr(75), "Sym");
    // The third kind is aware, but with its rarity at 0 its class gets no group either.
    EXPECT_EQ(groups_shown(), "Potions;");
    EXPECT_NE(row(6).find("| Cure Light Wounds"), std::string::npos) << row(6);
    EXPECT_EQ(row(6).substr(76, 1), "!");
    EXPECT_EQ(row(7).find("Speed"), std::string::npos) << "not aware";
    EXPECT_EQ(row(23), "<dir>, ESC");
    // The alchemy browser: the potions alone, its names at column 10.
    browse(browse_alchemy_knowledge, "6r");
    EXPECT_EQ(row(6).substr(0, 20), "Potions | Cure Light");
    EXPECT_EQ(row(23), "<dir>, 'r' to recall, ESC");
}

// The first screen of the monster browser with every race known.
TEST_F(KnowledgeBrowsers, GoldenFirstMonsterScreenWithCheatKnow) {
    // The picture depends on the set-up's race table, so a change to a name, symbol or kill count
    // there can change the golden file too.
    cheat_know = 1;
    browse(browse_known_monsters);
    std::string text;
    for (int y = 0; y < 24; ++y) text += row(y) + "\n";
    expect_golden_file("knowledge/monster_browser.txt", text);
}

}  // namespace
