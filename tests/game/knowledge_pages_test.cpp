// The knowledge menu and its text pages on the memory port: the pets with
// their upkeep, the quests with their texts, and the menu's keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/quests.h"
#include "data/temp_lib.h"
#include "game/info_commands.h"
#include "game/play_fixture.h"
#include "terminal/prompts.h"
#include "monster/monster_list.h"
#include "player/player_tables.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own lib directory and its own copy of the warrior class, so it can write
// quest texts and change the upkeep divisor without altering the shared class table. The quest
// records, the class pointer and the take_notes option are globals, so they are copied on the way
// in and put back on the way out.
class KnowledgePages : public PlayTest {
protected:
    void SetUp() override {
        own_lib = std::make_unique<TempLib>();
        lib_dir = own_lib->root();
        saved_quests = quest_records;
        saved_class = current_class;
        saved_notes = option_byte(opt::take_notes);
        PlayTest::SetUp();
        // The warrior's table entry keeps its divisor, as just the copy is changed. Levels 5 and
        // 20 feed the upkeep sum: one pet of each race makes 25.
        own_class = class_record(CLASS_WARRIOR);
        own_class.pet_upkeep = 10;
        current_class = &own_class;
        name_race(1, 1, "kobold");
        name_race(2, 8, "cave bear");
        races[1].level = 5;
        races[2].level = 20;
    }
    void TearDown() override {
        PlayTest::TearDown();
        quest_records = saved_quests;
        // Until here current_class points into this fixture object and would dangle once the
        // object is destroyed. The directory goes last.
        current_class = saved_class;
        option_byte(opt::take_notes) = saved_notes;
        own_lib.reset();
    }

    // Overwrites the slot whatever it held, so a second call with pet false turns a pet into an
    // ordinary monster. Health is out of 20, so 20 reads as unhurt and 4 as wounded. monster_top
    // is raised to one past the slot but not lowered, so a test that wants fewer slots lowers it
    // itself.
    void put_pet(int slot, int race, int hp, bool pet = true) {
        MonsterRecord& m = monster_list[slot];
        m = MonsterRecord{};
        m.race = static_cast<int16_t>(race);
        m.y = 10;
        m.x = static_cast<int16_t>(10 + slot);
        m.hp = static_cast<int16_t>(hp);
        m.max_hp = 20;
        m.speed = 110;
        m.visible = 1;
        if (pet) m.status |= STATUS_PET;
        if (slot >= monster_top) monster_top = static_cast<int16_t>(slot + 1);
    }

    // The page the command shows, as the viewer's rows, until its key.
    std::vector<std::string> page(void (*command)()) {
        restart();
        // The command stays open at its first wait for a key, so the rows are the screen as it
        // stands at that moment.
        run_to_wait(command);
        std::vector<std::string> rows;
        for (int y = 0; y < 24; ++y) rows.push_back(row(y));
        return rows;
    }
    static bool holds(const std::vector<std::string>& rows, const std::string& text) {
        for (const std::string& r : rows)
            if (r.find(text) != std::string::npos) return true;
        return false;
    }
    // Gives the first matching row or -1. The -1 has to be ruled out before the result is used as
    // an index, as ASSERT_GE does for the bear and the tower.
    static int row_of(const std::vector<std::string>& rows, const std::string& text) {
        for (size_t y = 0; y < rows.size(); ++y)
            if (rows[y].find(text) != std::string::npos) return static_cast<int>(y);
        return -1;
    }
    static std::string all(const std::vector<std::string>& rows) {
        std::string text;
        for (const std::string& r : rows) text += r + "\n";
        return text;
    }
    static size_t temp_files() {
        size_t n = 0;
        for (const auto& entry : fs::directory_iterator(getenv("TMPDIR")))
            if (entry.path().filename().string().rfind("dremoor-", 0) == 0) ++n;
        return n;
    }

    std::unique_ptr<TempLib> own_lib;
    std::vector<QuestRecord> saved_quests;
    const ClassRecord* saved_class = nullptr;
    ClassRecord own_class{};
    uint8_t saved_notes = 0;
};

TEST_F(KnowledgePages, PetsWithTheirHealthCountAndUpkeep) {
    player->level = 1;
    put_pet(1, 1, 20);
    put_pet(2, 2, 4);
    // This kobold is no pet. If it were counted, the total would be 3 and the upkeep 5 + 20 + 5 =
    // 30%.
    put_pet(3, 1, 20, false);
    auto rows = page(show_pet_list);
    EXPECT_NE(rows[0].find("[Pavrik 2.6.0, Current Pets, Line"), std::string::npos) << all(rows);
    // From the top of the list down.
    const int bear = row_of(rows, "cave bear (");
    // The bear is in slot 2 and the kobold in slot 1, so a walk from the highest slot down puts
    // the bear first.
    const int kobold = row_of(rows, "kobold (unhurt)");
    ASSERT_GE(bear, 0) << all(rows);
    EXPECT_EQ(kobold, bear + 1) << all(rows);
    EXPECT_EQ(rows[static_cast<size_t>(bear)].find("unhurt"), std::string::npos) << "the wounded one";
    EXPECT_TRUE(holds(rows, "   Total: 2 pets.")) << all(rows);
    // Past level / divisor + 1 pets the levels' sum, held to 5..95, is the upkeep.
    struct Case {
        int level, divisor;
        const char* upkeep;
    };
    // Pets of levels 5 and 20 are out in each case. Level 1 with divisor 10 allows 1 / 10 + 1 = 1
    // pet, so the second brings in the sum, 25%. Level 10 allows 10 / 10 + 1 = 2, and divisor 1 at
    // level 1 also allows 2, so nothing is charged. A divisor of 0 cannot be divided by and shows
    // no upkeep.
    for (const Case& c : {Case{1, 10, "   Upkeep: 25% mana."}, Case{10, 10, "   Upkeep: 0% mana."},
                          Case{1, 0, "   Upkeep: 0% mana."}, Case{1, 1, "   Upkeep: 0% mana."}}) {
        player->level = static_cast<int16_t>(c.level);
        own_class.pet_upkeep = static_cast<int16_t>(c.divisor);
        EXPECT_TRUE(holds(page(show_pet_list), c.upkeep)) << c.level << " " << c.divisor;
    }
    own_class.pet_upkeep = 10;
    player->level = 1;
    put_pet(4, 1, 20);
    put_pet(5, 1, 20);
    // Overwriting slots 1, 2 and 4 with ordinary monsters leaves slot 5 as the one pet.
    put_pet(1, 1, 20, false);
    put_pet(2, 1, 20, false);
    put_pet(4, 1, 20, false);
    EXPECT_TRUE(holds(page(show_pet_list), "   Total: 1 pet.")) << "one pet, no plural";
    for (int slot = 1; slot <= 4; ++slot) monster_list[slot] = MonsterRecord{};
    // Slot 5 still holds its pet; lowering the top to 1 is what takes it out of the list.
    monster_top = 1;
    rows = page(show_pet_list);
    EXPECT_TRUE(holds(rows, "   Total: 0 pets."));
    // The page left through its key takes its file with it.
    const size_t before = temp_files();
    harness->type("\x1b");
    run_to_end(show_pet_list);
    EXPECT_LE(temp_files(), before);
}

TEST_F(KnowledgePages, QuestsWithTheirTextsOneKillQuestAndTheUnrewarded) {
    // Each text stands under a condition on $QUEST_NUMBER, so it is read while that quest is the
    // current one. Quest 4 has a text too, so its absence from the page comes from the quest being
    // hidden and not from an empty entry.
    own_lib->write("edit/q_info.txt",
                   "?:[EQU $QUEST_NUMBER 3]\nQ:3:T:Climb the tower.\nQ:3:T:Mind the stairs.\n"
                   "?:[EQU $QUEST_NUMBER 4]\nQ:4:T:Not for the page.\n?:1\n");
    // Sized once, before the lambda hands out references into the vector; a later resize would
    // leave shallow and deeper dangling.
    quest_records.assign(10, QuestRecord{});
    auto quest = [](int i, int16_t status, int16_t type, const char* name, int16_t level) -> QuestRecord& {
        QuestRecord& q = quest_records[static_cast<size_t>(i)];
        q.status = status;
        q.type = type;
        std::snprintf(q.name, sizeof q.name, "%s", name);
        q.level = level;
        return q;
    };
    quest(3, 1, 1, "The Tower", 10);
    // Status and type are those of quest 3; the flag 0x01 is what keeps the name and the text off
    // the page.
    quest(4, 1, 1, "Hidden", 12).flags = 0x01;
    QuestRecord& shallow = quest(5, 1, 7, "Drip Hall", 8);
    shallow.race = 1;
    shallow.maximum_count = 3;
    shallow.current_count = 1;
    QuestRecord& deeper = quest(6, 1, 7, "Deep Hall", 12);
    deeper.race = 2;
    deeper.maximum_count = 1;
    // Status 2 puts this quest under the unrewarded heading. Its index is above quest 5's, yet its
    // line comes first, because the kill quest is held back to the end.
    quest(7, 2, 7, "Done", 4);
    player->max_depth = 9;
    player->quest_index = 0;
    const auto rows = page(show_quest_status);
    const int tower = row_of(rows, "The Tower (Danger level: 10)");
    ASSERT_GE(tower, 0) << all(rows);
    EXPECT_EQ(rows[static_cast<size_t>(tower + 1)], "  Climb the tower.");
    EXPECT_EQ(rows[static_cast<size_t>(tower + 2)], "  Mind the stairs.");
    EXPECT_FALSE(holds(rows, "Hidden")) << all(rows);
    EXPECT_FALSE(holds(rows, "Not for the page.")) << all(rows);
    EXPECT_FALSE(holds(rows, "Deep Hall")) << "the shallower kill quest holds the line";
    const int unrewarded = row_of(rows, "Quest Completed - Unrewarded");
    const int kill = row_of(rows, "Drip Hall (Dungeon level: 8)");
    EXPECT_GT(unrewarded, tower);
    EXPECT_EQ(kill, unrewarded + 1) << "the kill quest comes last\n" << all(rows);
    EXPECT_EQ(rows[static_cast<size_t>(kill + 1)], "  Kill 3 kobolds, have killed 1.");
    EXPECT_EQ(player->quest_index, 0) << "the current quest put back";
}

// Entry n stands on row 3 + n, so (1) is on row 4 and (9) on row 12. There is no entry 3, and
// entry 8 needs take_notes, so rows 6 and 11 are blank at first.
TEST_F(KnowledgePages, TheMenuOffersItsPagesAndRingsForTheRest) {
    option_byte(opt::take_notes) = 0;
    restart();
    run_to_wait(knowledge_command);
    EXPECT_EQ(row(2), "Display current knowledge");
    EXPECT_EQ(row(4), "     (1) Display known monsters");
    EXPECT_EQ(row(5), "     (2) Display known objects");
    EXPECT_EQ(row(6), "");
    EXPECT_EQ(row(7), "     (4) Display mutations");
    EXPECT_EQ(row(11), "") << "no notes without take_notes";
    EXPECT_EQ(row(12), "     (9) Display alchemy knowledge");
    EXPECT_EQ(row(14), "Command:");
    // A key without an entry rings once and the menu goes on waiting. 8 is such a key while
    // take_notes is off.
    for (const char* key : {"3", "8", "x"}) {
        restart();
        harness->type(key);
        const int before = bells();
        run_to_wait(knowledge_command);
        EXPECT_EQ(bells(), before + 1) << key;
    }
    option_byte(opt::take_notes) = 1;
    restart();
    run_to_wait(knowledge_command);
    EXPECT_EQ(row(11), "     (8) Display notes");
    restart();
    harness->type("5");
    run_to_wait(knowledge_command);
    EXPECT_NE(row(0).find("Current Pets"), std::string::npos) << row(0);
    harness->type("\x1b\x1b");
    restart();
    // The text is on the screen before the menu opens, so finding it at column 20 after Escape
    // shows that the menu put the old screen back.
    put_text("the map", 3, 20);
    harness->type("\x1b");
    run_to_end(knowledge_command);
    EXPECT_EQ(row(3).substr(20), "the map");
}

}  // namespace
