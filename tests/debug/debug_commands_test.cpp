// The debug command set on the monster fixture's lit floor: each key's
// action, read from the state it changes.
#include "debug/debug_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "data/artifact_file.h"
#include "data/item_kind_file.h"
#include "data/quests.h"
#include "debug/character_edits.h"
#include "debug/object_workshop.h"
#include "game/game_loop.h"
#include "game/targeting.h"
#include "level/grid.h"
#include "monster/monster_fixture.h"
#include "monster/monster_list.h"
#include "object/artifact_activation.h"
#include "object/inventory.h"
#include "object/item.h"
#include "player/birth.h"
#include "player/deferred_work.h"
#include "player/player_tables.h"
#include "support/surface_snapshot.h"
#include "world/wild_blocks.h"

namespace {

class DebugCommands : public MonsterTest {
protected:
    void SetUp() override {
        MonsterTest::SetUp();
        terrain.install();
        saved_quests = quest_records;
        saved_leaving_quest = leaving_quest;
    }
    void TearDown() override {
        quest_records = saved_quests;
        leaving_quest = saved_leaving_quest;
        terrain.restore();
        MonsterTest::TearDown();
    }

    // The debug key with the count typed before it, then the further keys
    // (Escapes by default, for any "-more-"); no game time may pass.
    void debug(char key, int count = 0, const std::string& keys = std::string(4, '\x1b')) {
        // A fresh key script: keys a call left unread answer nothing later.
        restart();
        character_in_play = 1;
        player->skip_more = 1;
        forget_messages();
        player->command_count = static_cast<int16_t>(count);
        player->energy_used = 0;
        const int32_t turn = game_turn;
        harness->type(std::string(1, key) + keys);
        run_to_end(run_debug_command);
        EXPECT_EQ(player->energy_used, 0) << key;
        EXPECT_EQ(game_turn, turn) << key;
    }
    static int monsters_alive() {
        int alive = 0;
        for (int i = 1; i < monster_top; ++i) alive += monster_list[i].race != 0;
        return alive;
    }

    PlainTerrainTable terrain;
    std::vector<QuestRecord> saved_quests;
    int16_t saved_leaving_quest = 0;
};

TEST_F(DebugCommands, KeysOutsideTheSetAreRefusedAndTheQuietKeysDoNothing) {
    for (char key : {'q', 'y', 'B', '1', '\x7f'}) {
        debug(key, 0, "");
        EXPECT_EQ(messages(), std::vector<std::string>{"That is not a valid debug command."}) << int(key);
    }
    for (char key : {'\r', '\n', '\x1b', ' '}) {
        debug(key, 0, "");
        EXPECT_TRUE(messages().empty()) << int(key);
    }
}

TEST_F(DebugCommands, TheMessagesAndCountersOfTheSmallKeys) {
    player->alignment = -7;
    debug('A');
    EXPECT_EQ(messages(), std::vector<std::string>{"Your alignment is -7."});
    for (int count : {0, 5}) {
        player->wraith_form = 0;
        debug('_', count);
        EXPECT_EQ(player->wraith_form, count == 0 ? 100 : 5);
        EXPECT_TRUE(shown("Wraithform!"));
    }
    player->exp = player->max_exp = 1000;
    debug('x');
    EXPECT_EQ(player->exp, 2001) << "twice the experience and 1";
    debug('x', 9);
    EXPECT_EQ(player->exp, 2010);
}

TEST_F(DebugCommands, CureAllRestoresAndEndsTheNineEffects) {
    player->stat_cur[STAT_CON] = 5;
    player->exp = 10;
    player->max_exp = 500;
    player->hp = 3;
    player->max_mana = 40;
    player->mana = 1;
    player->blindness = player->confusion = player->poison = player->fear = 50;
    player->paralysis = player->hallucination = player->stun = player->bleeding = player->slowness = 50;
    player->food = 100;
    debug('a');
    EXPECT_EQ(player->stat_cur[STAT_CON], player->stat_max[STAT_CON]);
    EXPECT_EQ(player->exp, 500);
    EXPECT_EQ(player->hp, player->max_hp);
    EXPECT_EQ(player->mana, 40);
    for (int16_t value : {player->blindness, player->confusion, player->poison, player->fear, player->paralysis,
                          player->hallucination, player->stun, player->bleeding, player->slowness})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(player->food, 14999);
}

TEST_F(DebugCommands, JumpClampsTheCountAndLeavesTheQuestBehind) {
    quest_records.assign(4, QuestRecord{});
    quest_records[2].status = 1;
    quest_records[2].flags = 0x04;
    player->quest_index = 2;
    debug('j', 200);
    EXPECT_EQ(player->depth, 127) << "no question";
    EXPECT_EQ(player->leaving, 1);
    EXPECT_EQ(quest_records[2].status, 5);
    EXPECT_EQ(leaving_quest, 2);
    EXPECT_EQ(player->quest_index, 0);
    EXPECT_TRUE(shown("You jump to dungeon level 127."));

    // Without a count the depth is asked over the current one.
    player->leaving = 0;
    player->depth = 30;
    debug('j', 0, "\b\b5\r");
    EXPECT_EQ(player->depth, 5);
    EXPECT_EQ(player->leaving, 1);
    player->leaving = 0;
    debug('j', 0, "\x1b");
    EXPECT_EQ(player->depth, 5);
    EXPECT_EQ(player->leaving, 0) << "Escape changes nothing";
    EXPECT_TRUE(messages().empty());
}

TEST_F(DebugCommands, LearnKindsMakesExactlyTheKindsUpToTheLevelAware) {
    const int level = 20;
    for (size_t kind = 1; kind < item_kinds.count; ++kind) item_kinds.records[kind].aware = 0;
    item_kinds.records[item_kinds.count - 1].level = level;
    debug('l', level);
    int aware = 0;
    for (size_t kind = 1; kind < item_kinds.count; ++kind) {
        const ItemKind& record = item_kinds.records[kind];
        if (record.name == 0) continue;
        EXPECT_EQ(record.aware != 0, record.level <= level) << kind;
        aware += record.aware != 0;
    }
    EXPECT_TRUE(item_kinds.records[item_kinds.count - 1].aware) << "the last kind included";
    EXPECT_GT(aware, 0);
}

TEST_F(DebugCommands, MonstersAreMadeNextToThePlayerAndZappedByDistance) {
    // 'n' with the race count places nothing; a race places it asleep beside the player.
    debug('n', static_cast<int>(monster_races.count));
    EXPECT_EQ(monsters_alive(), 0);
    const int rat = race_named("cave rat");
    debug('n', rat);
    ASSERT_EQ(monsters_alive(), 1);
    const MonsterRecord& made = monster_list[monster_top - 1];
    EXPECT_EQ(made.race, rat);
    EXPECT_LE(std::abs(made.y - player_y), 1);
    EXPECT_LE(std::abs(made.x - player_x), 1);
    EXPECT_NE(made.sleep, 0);
    wipe_monster_list();

    // 's' without a count calls one.
    debug('s');
    EXPECT_GE(monsters_alive(), 1);
    wipe_monster_list();

    const int near = place("cave rat", player_y, player_x + 20);
    const int far = place("cave rat", player_y, player_x + 21);
    ASSERT_NE(near, 0);
    ASSERT_NE(far, 0);
    monster(near).distance = 20;
    monster(far).distance = 21;
    debug('z');
    EXPECT_EQ(monster(near).race, 0);
    EXPECT_EQ(monster(far).race, rat) << "21 grids away stays";
    debug('Z');
    EXPECT_EQ(monsters_alive(), 0);
}

TEST_F(DebugCommands, WizardLightMarksAndLightsEveryGridOfTheLevel) {
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) grid_at(y, x).info = 0;
    debug('u');
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x)
            ASSERT_EQ(grid_at(y, x).info & (GRID_MARK | GRID_GLOW), GRID_MARK | GRID_GLOW) << y << "," << x;
}

TEST_F(DebugCommands, TerrainNearbyChangesTheFirstGridOfAnotherKindOrNothing) {
    // No count, a kind beyond the table: nothing.
    for (int count : {0, 300}) {
        debug('F', count);
        for (int y = 1; y < DUNGEON_ROWS - 1; ++y)
            for (int x = 1; x < DUNGEON_COLUMNS - 1; ++x) ASSERT_EQ(grid_at(y, x).feature, FEAT_FLOOR) << count;
    }
    // Every grid in reach of the kind already: the search ends, changing nothing.
    debug('F', FEAT_FLOOR);
    EXPECT_EQ(player->update & UPDATE_VIEW, 0u);
    // Otherwise one grid within the first radius changes, its monster gone.
    const int rat = place("cave rat", player_y + 1, player_x + 1);
    for (int y = player_y - 3; y <= player_y + 3; ++y)
        for (int x = player_x - 3; x <= player_x + 3; ++x)
            if (!(y == player_y + 1 && x == player_x + 1)) grid_at(y, x).feature = FEAT_GRANITE;
    grid_at(player_y, player_x).feature = FEAT_FLOOR;
    debug('F', FEAT_GRANITE);
    EXPECT_EQ(grid_at(player_y + 1, player_x + 1).feature, FEAT_GRANITE);
    EXPECT_EQ(monster(rat).race, 0);
    EXPECT_EQ(grid_at(player_y, player_x).feature, FEAT_FLOOR) << "never the player's grid";
}

TEST_F(DebugCommands, TheArtifactKeyRefusesANumberOutsideTheTable) {
    for (int count : {0, static_cast<int>(artifacts.count), 9999}) {
        debug('C', count);
        EXPECT_TRUE(messages().empty()) << count;
        EXPECT_EQ(grid_at(player_y, player_x).object_head, 0) << count;
    }
}

TEST_F(DebugCommands, TheLifeRatingRollsIntoItsBand) {
    // A Human Mage: race part 10 and no class part make the hit die 10.
    set_current_race_and_class(RACE_HUMAN, CLASS_MAGE);
    ASSERT_EQ(current_race->hit_die + current_class->hit_die, 10);
    player->hit_die = 10;
    debug('h');
    EXPECT_GE(player->hp_table[49], 218);
    EXPECT_LE(player->hp_table[49], 331);
    const std::string expected =
        "Current Life Rating is " + std::to_string(200 * player->hp_table[49] / (51 * 10 + 49)) + "/100.";
    EXPECT_TRUE(shown(expected)) << testing::PrintToString(messages());
    set_current_race_and_class(RACE_HUMAN, CLASS_WARRIOR);
}

TEST_F(DebugCommands, EditingClampsTheStatsAndGoldAndEscapeKeepsWhatWasSet) {
    // Each answer replaces the default shown: Backspaces clear it first.
    const std::string clear(12, '\b');
    std::string keys = clear + "200\r" + clear + "1\r";
    for (int stat = 2; stat < 6; ++stat) keys += "\r";
    keys += clear + "-5\r" + clear + "5000\r";
    debug('e', 0, keys);
    EXPECT_EQ(player->stat_max[STAT_STR], 118);
    EXPECT_EQ(player->stat_cur[STAT_STR], 118);
    EXPECT_EQ(player->stat_max[STAT_INT], 3);
    EXPECT_EQ(player->gold, 0);
    EXPECT_EQ(player->exp, 5000);
    EXPECT_EQ(player->max_exp, 5000);
    EXPECT_GT(player->level, 10) << "the level check ran";

    player->gold = 77;
    debug('e', 0, clear + "50\r\r\r\r\r\r\x1b");
    EXPECT_EQ(player->stat_max[STAT_STR], 50);
    EXPECT_EQ(player->gold, 77);
}

TEST_F(DebugCommands, TheTargetTeleportLandsOnTheTarget) {
    player->target_monster = -1;
    player->target_y = player_y + 4;
    player->target_x = player_x + 7;
    debug('b');
    EXPECT_EQ(player->y, player_y + 4);
    EXPECT_EQ(player->x, player_x + 7);
}

TEST_F(DebugCommands, TheHordeStandsOnFloorWithinThree) {
    debug('H');
    ASSERT_GE(monsters_alive(), 1);
    const MonsterRecord& leader = monster_list[1];
    EXPECT_LE(std::abs(leader.y - player_y), 3);
    EXPECT_LE(std::abs(leader.x - player_x), 3);
    EXPECT_EQ(grid_at(leader.y, leader.x).feature, FEAT_FLOOR);
}

TEST_F(DebugCommands, OnTheSurfaceTheWholeWildernessBecomesKnown) {
    const SurfaceKept kept;
    allocate_wild_blocks(6);
    player->depth = 0;
    debug('w');
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_NE(wild_map_rows[y][x].flags & WILD_KNOWN, 0) << y << "," << x;
}

}  // namespace

namespace {

TEST_F(DebugCommands, CreatedArrowsComeAsAStackOfFiveAtThePlayersFeet) {
    // The class menu: "[4] Arrows" at row 6; the kinds of the class from "[0]".
    restart();
    character_in_play = 1;
    harness->type("c4");
    run_to_wait(run_debug_command);
    EXPECT_EQ(row(0).rfind("What Kind of Arrows?", 0), 0u) << row(0);
    char first[80];
    int arrow = 0;
    for (size_t kind = 1; kind < item_kinds.count && arrow == 0; ++kind)
        if (item_kinds.records[kind].tval == 17) arrow = static_cast<int>(kind);
    ASSERT_NE(arrow, 0);
    kind_plain_name(first, sizeof first, arrow);
    EXPECT_EQ(row(2).rfind(std::string("[0] ") + first, 0), 0u) << row(2);
    EXPECT_EQ(std::string(first).find_first_of("&~"), std::string::npos) << first;

    debug('c', 0, "40");
    const int index = grid_at(player_y, player_x).object_head;
    ASSERT_NE(index, 0);
    EXPECT_EQ(item_list[index].kind, arrow);
    EXPECT_EQ(item_list[index].number, 5);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "Allocated.");
}

TEST_F(DebugCommands, TheClassMenuListsItsClassesAndEscapeMakesNothing) {
    restart();
    character_in_play = 1;
    harness->type("c");
    run_to_wait(run_debug_command);
    EXPECT_EQ(row(0).rfind("Get what type of object?", 0), 0u) << row(0);
    EXPECT_EQ(row(6).rfind("[4] Arrows", 0), 0u) << row(6);
    EXPECT_EQ(row(2).find("[k] Scroll"), 30u) << row(2);
    EXPECT_EQ(row(15), "[d] Dragon Scale Mail         [x] Chest") << "entry 13 and entry 33";
    for (const char* keys : {"\x1b", "~", "c4\x1b", "c4~"}) {
        debug('c', 0, keys[0] == 'c' ? keys + 1 : keys);
        EXPECT_EQ(grid_at(player_y, player_x).object_head, 0) << keys;
        EXPECT_TRUE(messages().empty()) << keys;
    }
}

TEST_F(DebugCommands, AnArtifactKindWithoutItsArtifactDropsThePlainObject) {
    int kind = 0;
    for (size_t k = 1; k < item_kinds.count && kind == 0; ++k)
        if (item_kinds.records[k].flags[2] & ITEM3_INSTA_ART) kind = static_cast<int>(k);
    ASSERT_NE(kind, 0);
    // Put the kind first in the class menu's sword row, alone.
    ItemKind& record = item_kinds.records[kind];
    for (size_t k = 1; k < item_kinds.count; ++k)
        if (item_kinds.records[k].tval == 23) item_kinds.records[k].tval = 0;
    record.tval = 23;
    debug('c', 0, "00");
    const int index = grid_at(player_y, player_x).object_head;
    ASSERT_NE(index, 0);
    EXPECT_EQ(item_list[index].kind, kind);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "Allocated.");
}

}  // namespace

namespace {

class Workshop : public DebugCommands {
protected:
    // Three arrows in pack slot a, their weight carried.
    void SetUp() override {
        DebugCommands::SetUp();
        for (size_t kind = 1; kind < item_kinds.count && arrow == 0; ++kind)
            if (item_kinds.records[kind].tval == 17) arrow = static_cast<int>(kind);
        ASSERT_NE(arrow, 0);
        Item item{};
        init_item_from_kind(item, arrow);
        item.number = 3;
        inventory[0] = item;
        player->pack_count = 1;
        player->pack_weight = 3 * item.wgt;
        // Three artifacts of the test's own: activation 130 names one, 131 none.
        saved_artifacts = artifacts;
        artifacts.records = own_artifacts.data();
        artifacts.count = own_artifacts.size();
    }
    void TearDown() override {
        artifacts = saved_artifacts;
        DebugCommands::TearDown();
    }
    // The workshop on slot a, with the keys after the choice.
    void play(const std::string& keys) {
        const Item kept = inventory[0];
        const int32_t weight = player->pack_weight;
        restart();
        inventory[0] = kept;
        player->pack_count = 1;
        player->pack_weight = weight;
        character_in_play = 1;
        player->skip_more = 1;
        forget_messages();
        harness->type("oa" + keys);
        const RunOutcome outcome = harness->run(run_debug_command);
        ASSERT_EQ(outcome.end, RunEnd::Returned) << row(0) << "\n" << row(1) << "\n" << row(2);
    }
    int arrow = 0;
    std::vector<ArtifactRecord> own_artifacts = std::vector<ArtifactRecord>(3);
    InfoArray<ArtifactRecord> saved_artifacts{};
};

TEST_F(Workshop, TheQuantityAndItsWeightChangeOnlyWhenAccepted) {
    const int wgt = inventory[0].wgt;
    play("q\b\b150\r\x1b");
    if (HasFatalFailure()) return;
    EXPECT_EQ(inventory[0].number, 3);
    EXPECT_EQ(player->pack_weight, 3 * wgt) << "an ignored change leaves the weight";
    EXPECT_EQ(messages().back(), "Changes ignored.");
    play("q\b\b150\ra");
    EXPECT_EQ(inventory[0].number, 99);
    EXPECT_EQ(player->pack_weight, 3 * wgt + 96 * wgt);
    EXPECT_EQ(messages().back(), "Changes accepted.");
}

TEST_F(Workshop, TweaksAreClampedEscapeKeepsWhatWasSetAndAnUnknownActivationIsRefused) {
    const std::string clear(6, '\b');
    play("t" + clear + "7\r" + clear + "99999\r\x1b" + "a");
    EXPECT_EQ(inventory[0].pval, 7);
    EXPECT_EQ(inventory[0].to_a, 32767);
    EXPECT_EQ(inventory[0].to_h, 0) << "Escape ended the tweak";
    play("t\r\r\r\r" + clear + "200\ra");
    EXPECT_EQ(inventory[0].activate, 0) << "200 names no artifact";
    play("t\r\r\r\r" + clear + "131\ra");
    EXPECT_EQ(inventory[0].activate, 0) << "131 is past the table";
    play("t\r\r\r\r" + clear + "5\ra");
    EXPECT_EQ(inventory[0].activate, 5);
}

TEST_F(Workshop, TheScreenDrawsEachFlagUnderTheColumnThatSpellsIt) {
    restart();
    Item item = inventory[0];
    item.flags2 |= ITEM2_IM_FIRE;
    draw_workshop_item(item);
    EXPECT_EQ(row(4).substr(13, 7), "kind = ");
    std::string spelt;
    for (int r = 19; r <= 22; ++r) spelt += row(r)[13 + 11];
    EXPECT_EQ(spelt, "fire");
    EXPECT_EQ(row(23)[13 + 11], '*');
    EXPECT_EQ(colour(13 + 11, 23), 6);
    EXPECT_EQ(row(23)[13 + 10], '-');
    EXPECT_EQ(colour(13 + 10, 23), 1);
}

TEST_F(Workshop, AFixedArtifactIsNotRerolledAndAThrownAwayOneIsNotMade) {
    artifacts.records[2].created = 1;
    Item& item = inventory[0];
    item.flags3 |= ITEM3_INSTA_ART;
    item.activate = ACTIVATE_FIXED_ARTIFACT + 2;
    const Item before = item;
    workshop_reroll(item);
    EXPECT_EQ(item.pval, before.pval);
    EXPECT_EQ(artifacts.records[2].created, 1) << "the reroll of a fixed artifact does nothing";
    // A copy that became an artifact the object was not is unmade when the
    // changes are thrown away; accepted, it stays made.
    for (const char* last : {"\x1b", "a"}) {
        item = Item{};
        init_item_from_kind(item, arrow);
        item.number = 3;
        item.flags3 |= ITEM3_INSTA_ART;
        artifacts.records[2].created = 1;
        play(std::string("t\r\r\r\r") + std::string(6, '\b') + "130\r" + last);
        EXPECT_EQ(artifacts.records[2].created, last[0] == 'a' ? 1 : 0) << last;
    }
}

TEST_F(Workshop, StatisticsDrawTheChartAndLeaveTheObject) {
    const Item before = inventory[0];
    play("s\b\b\b\b\b\b1\r\x1b");
    EXPECT_EQ(inventory[0].number, before.number);
    EXPECT_EQ(messages().back(), "Changes ignored.");
}

}  // namespace
