// The debug command set on the monster fixture's lit floor: each key's
// action, read from the state it changes.
#include "debug/debug_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "debug/debug_fixture.h"
#include "effect/detection.h"
#include "game/targeting.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_fixture.h"
#include "level/terrain.h"
#include "player/birth.h"
#include "player/mutations.h"
#include "player/deferred_work.h"
#include "player/player_tables.h"
#include "support/surface_snapshot.h"
#include "world/wild_blocks.h"
#include "world/wild_tree.h"

namespace {

// The fixture's level again: lit floor, no monsters or objects, the player
// on the grid SetUp gave.
void fresh_level() {
    // Refilling comes first, then the grid flags, then the player's place, which an earlier
    // command may have changed by a teleport.
    fill_dungeon_level(FEAT_FLOOR);
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) grid_at(y, x).info = GRID_VIEW | GRID_GLOW;
    player->y = FieldTest::player_y;
    player->x = FieldTest::player_x;
}

// The objects lying on the level.
std::vector<const Item*> floor_objects() {
    std::vector<const Item*> lying;
    // Starts at 1, as index 0 stands for no object in the pile links. Slots with kind 0 are empty,
    // and objects with held_by set are not lying on the floor.
    for (int i = 1; i < item_high_water; ++i)
        if (item_list[i].kind != 0 && item_list[i].held_by == 0) lying.push_back(&item_list[i]);
    return lying;
}

TEST_F(DebugCommands, KeysOutsideTheSetAreRefusedAndTheQuietKeysDoNothing) {
    // The list is compared as a whole, so a refused key has to give this one message and nothing
    // else.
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
    // A count of 0 means that none was given and the command uses its own 100. The counter is
    // reset before each round, so the first result cannot add to the second.
    for (int count : {0, 5}) {
        player->wraith_form = 0;
        debug('_', count);
        EXPECT_EQ(player->wraith_form, count == 0 ? 100 : 5);
        EXPECT_TRUE(shown("Wraithform!"));
    }
    player->exp = player->max_exp = 1000;
    debug('x');
    // 2 * 1000 + 1 = 2001. With a count the amount is added as it stands, so 9 more make 2010.
    EXPECT_EQ(player->exp, 2001) << "twice the experience and 1";
    debug('x', 9);
    EXPECT_EQ(player->exp, 2010);
    // Doubling at the limit of experience stays there.
    player->exp = player->max_exp = 99999999;
    debug('x');
    EXPECT_EQ(player->exp, 99999999);
}

TEST_F(DebugCommands, CureAllRestoresAndEndsTheNineEffects) {
    player->stat_cur[STAT_CON] = 5;
    player->exp = 10;
    player->max_exp = 500;
    player->hp = 3;
    // The maximum is set by hand so that the expected mana does not depend on the character's
    // class and level.
    player->max_mana = 40;
    player->mana = 1;
    player->blindness = player->confusion = player->poison = player->fear = 50;
    player->paralysis = player->hallucination = player->stun = player->bleeding = player->slowness = 50;
    player->food = 100;
    // Gives the stats the low values 3, 4, 5 and so on, for the command to bring back to their
    // maxima.
    for (int stat = 0; stat < stat_count; ++stat) player->stat_cur[stat] = static_cast<int16_t>(3 + stat);
    // A heavy curse is lifted, a permanent one stays.
    for (int slot : {INVEN_WIELD, INVEN_BOW}) {
        // Both items carry the cursed mark and differ in the flag for its strength, so the two
        // checks on IDENT_CURSED below tell the two strengths apart.
        init_item_from_kind(inventory[slot], sword);
        inventory[slot].ident |= IDENT_CURSED;
        inventory[slot].flags3 |= slot == INVEN_WIELD ? ITEM3_HEAVY_CURSE : ITEM3_PERMA_CURSE;
    }
    // Matches the two worn items put into the slots directly.
    player->equip_count = 2;
    debug('a');
    for (int stat = 0; stat < stat_count; ++stat) EXPECT_EQ(player->stat_cur[stat], player->stat_max[stat]) << stat;
    EXPECT_EQ(inventory[INVEN_WIELD].ident & IDENT_CURSED, 0);
    EXPECT_NE(inventory[INVEN_BOW].ident & IDENT_CURSED, 0);
    EXPECT_EQ(player->exp, 500);
    EXPECT_EQ(player->hp, player->max_hp);
    EXPECT_EQ(player->mana, 40);
    for (int16_t value : {player->blindness, player->confusion, player->poison, player->fear, player->paralysis,
                          player->hallucination, player->stun, player->bleeding, player->slowness})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(player->food, 14999);
}

TEST_F(DebugCommands, JumpClampsTheCountAndLeavesTheQuestBehind) {
    // Four blank quests, of which number 2 is made the current one, so the jump has a quest to
    // leave.
    quest_records.assign(4, QuestRecord{});
    quest_records[2].status = 1;
    quest_records[2].flags = 0x04;
    player->quest_index = 2;
    // 200 is cut to 127. A given count also skips the prompt, which is why no keys are passed.
    debug('j', 200);
    EXPECT_EQ(player->depth, 127) << "no question";
    EXPECT_EQ(player->leaving, 1);
    EXPECT_EQ(quest_records[2].status, 5);
    // The quest's number moves to leaving_quest while the player's own index is cleared, so the
    // quest left can still be found after the jump.
    EXPECT_EQ(leaving_quest, 2);
    EXPECT_EQ(player->quest_index, 0);
    EXPECT_TRUE(shown("You jump to dungeon level 127."));

    // Without a count the depth is asked over the current one.
    player->leaving = 0;
    player->depth = 30;
    // The prompt opens with the current depth, "30", so two Backspaces clear it before the 5 is
    // typed.
    debug('j', 0, "\b\b5\r");
    EXPECT_EQ(player->depth, 5);
    EXPECT_EQ(player->leaving, 1);
    player->leaving = 0;
    // leaving was reset just before, so a jump made in spite of Escape would show in it and not
    // only in the depth.
    debug('j', 0, "\x1b");
    EXPECT_EQ(player->depth, 5);
    EXPECT_EQ(player->leaving, 0) << "Escape changes nothing";
    EXPECT_TRUE(messages().empty());
    // A typed depth is held to 0..127 too.
    for (const auto& [typed, depth] : {std::pair{"500", 127}, std::pair{"-3", 0}}) {
        // Three Backspaces are enough for the longest default: the first round starts from "5",
        // the second from the "127" that the first one left.
        debug('j', 0, std::string("\b\b\b") + typed + "\r");
        EXPECT_EQ(player->depth, depth) << typed;
        EXPECT_TRUE(shown("You jump to dungeon level " + std::to_string(depth) + "."));
    }
}

TEST_F(DebugCommands, LearnKindsMakesExactlyTheKindsUpToTheLevelAware) {
    const int level = 20;
    // Clears what is known already, so each aware kind found below was made so by the command.
    for (size_t kind = 1; kind < item_kinds.count; ++kind) item_kinds.records[kind].aware = 0;
    // Puts the last kind exactly at the level asked for. That tests both limits at once: a level
    // equal to the count is included, and the loop over the kinds reaches the final record.
    item_kinds.records[item_kinds.count - 1].level = level;
    debug('l', level);
    int aware = 0;
    for (size_t kind = 1; kind < item_kinds.count; ++kind) {
        const ItemKind& record = item_kinds.records[kind];
        // Records without a name are passed over, as the test expects nothing of them either way.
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
    // The monster made last has the highest used index, which is monster_top - 1.
    const MonsterRecord& made = monster_list[monster_top - 1];
    EXPECT_EQ(made.race, rat);
    EXPECT_LE(std::abs(made.y - player_y), 1);
    EXPECT_LE(std::abs(made.x - player_x), 1);
    EXPECT_NE(made.sleep, 0);
    wipe_monster_list();

    // 'n' walled in places nothing.
    for (int d = 0; d < 8; ++d)
        grid_at(player_y + ordered_row_step[d], player_x + ordered_column_step[d]).feature = FEAT_GRANITE;
    // The eight grids around the player are granite now, so there is no place left for the
    // monster.
    debug('n', rat);
    EXPECT_EQ(monsters_alive(), 0);
    // Takes the granite away again, as the summons below need floor.
    fresh_level();

    // 's' without a count calls one, with a count that many times.
    debug('s');
    // A lower limit and not an exact number: the checks allow a call to bring more than one
    // monster.
    EXPECT_GE(monsters_alive(), 1);
    wipe_monster_list();
    debug('s', 3);
    EXPECT_GE(monsters_alive(), 3);
    wipe_monster_list();

    const int near = place("cave rat", player_y, player_x + 20);
    const int far = place("cave rat", player_y, player_x + 21);
    ASSERT_NE(near, 0);
    ASSERT_NE(far, 0);
    // The stored distances are written by hand, so the two rats stand on either side of the limit
    // whatever placing them put there.
    monster(near).distance = 20;
    monster(far).distance = 21;
    debug('z');
    EXPECT_EQ(monster(near).race, 0);
    EXPECT_EQ(monster(far).race, rat) << "21 grids away stays";
    debug('Z');
    EXPECT_EQ(monsters_alive(), 0);
}

TEST_F(DebugCommands, WizardLightMarksAndLightsEveryGridOfTheLevel) {
    // The fixture's grids are lit from the start. Clearing the flags makes sure that both bits
    // found afterwards come from the command.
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
        // 0 is no count and 300 is no terrain kind. Both have to return before any grid is
        // touched.
        debug('F', count);
        for (int y = 1; y < DUNGEON_ROWS - 1; ++y)
            for (int x = 1; x < DUNGEON_COLUMNS - 1; ++x) ASSERT_EQ(grid_at(y, x).feature, FEAT_FLOOR) << count;
    }
    // Every grid in reach of the kind already: the search ends, changing nothing.
    debug('F', FEAT_FLOOR);
    // The level is floor throughout, so there is nothing to change, and no view update may be
    // asked for either.
    EXPECT_EQ(player->update & UPDATE_VIEW, 0u);
    // Otherwise the one grid of another kind changes, its monster gone.
    const int rat = place("cave rat", player_y + 1, player_x + 1);
    // Leaves the rat's grid as the one candidate. It holds floor and everything else becomes
    // granite, the player's grid included for the moment.
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x)
            if (!(y == player_y + 1 && x == player_x + 1)) grid_at(y, x).feature = FEAT_GRANITE;
    // Floor under the player makes that grid differ from granite too, at distance 0. The command
    // still has to pass over it and take the rat's grid.
    grid_at(player_y, player_x).feature = FEAT_FLOOR;
    debug('F', FEAT_GRANITE);
    EXPECT_EQ(grid_at(player_y + 1, player_x + 1).feature, FEAT_GRANITE);
    // A race of 0 marks a freed monster slot.
    EXPECT_EQ(monster(rat).race, 0);
    EXPECT_EQ(grid_at(player_y, player_x).feature, FEAT_FLOOR) << "never the player's grid";
}

TEST_F(DebugCommands, TerrainNearbyWidensItsSearchAndDeletesOnlyThePilesFirstObject) {
    // Granite as far as 8 grids: the first floor found lies farther out.
    for (int y = player_y - 8; y <= player_y + 8; ++y)
        for (int x = player_x - 8; x <= player_x + 8; ++x) grid_at(y, x).feature = FEAT_GRANITE;
    // Again a grid of another kind right at the centre, which the search may not choose.
    grid_at(player_y, player_x).feature = FEAT_FLOOR;
    debug('F', FEAT_GRANITE);
    int changed = 0;
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) {
            // The granite laid above is a square of 17 by 17 grids around the player. Granite
            // outside it is what the command has changed.
            const bool inside = std::abs(y - player_y) <= 8 && std::abs(x - player_x) <= 8;
            if (!inside && grid_at(y, x).feature == FEAT_GRANITE) {
                ++changed;
                EXPECT_GT(std::max(std::abs(y - player_y), std::abs(x - player_x)), 8);
            }
        }
    // Exactly one grid changes, however many lie at the distance where the search succeeds.
    EXPECT_EQ(changed, 1);

    // A pile of two on the only grid of another kind: the second stays.
    fill_dungeon_level(FEAT_GRANITE);
    grid_at(player_y, player_x).feature = FEAT_FLOOR;
    // Two grids off in both directions, so the search has to go beyond the player's neighbours.
    const int y = player_y + 2, x = player_x - 2;
    grid_at(y, x).feature = FEAT_FLOOR;
    for (int index : {1, 2}) {
        // Two different kinds, a sword and an arrow, fill list slots 1 and 2.
        init_item_from_kind(item_list[index], index == 1 ? sword : first_kind_of(TV_ARROW));
        item_list[index].y = static_cast<int16_t>(y);
        item_list[index].x = static_cast<int16_t>(x);
    }
    // The pile is linked by hand: the grid's head is 1, 1 leads to 2, and 2 ends the chain with 0.
    // The high-water mark is one past the last used slot, so it is 3 for two live objects.
    item_list[1].next_item = 2;
    grid_at(y, x).object_head = 1;
    item_high_water = 3;
    item_live_count = 2;
    debug('F', FEAT_GRANITE);
    EXPECT_EQ(grid_at(y, x).feature, FEAT_GRANITE);
    EXPECT_EQ(floor_objects().size(), 1u);
    // The head has moved on to the second object, so the pile's link was repaired when the first
    // one went.
    EXPECT_EQ(grid_at(y, x).object_head, 2);
}

TEST_F(DebugCommands, TheArtifactKeyRefusesANumberOutsideTheTable) {
    // Just below the first artifact, just past the last, and far beyond the table. Each gives
    // neither a message nor an object on the player's grid.
    for (int count : {0, static_cast<int>(artifacts.count), 9999}) {
        debug('C', count);
        EXPECT_TRUE(messages().empty()) << count;
        EXPECT_EQ(grid_at(player_y, player_x).object_head, 0) << count;
    }
}

TEST_F(DebugCommands, TheLifeRatingRollsIntoItsBand) {
    // A Human Mage: race part 10 and no class part make the hit die 10.
    set_current_race_and_class(RACE_HUMAN, CLASS_MAGE);
    // The limits below hold for a hit die of 10. If the race or class table changes, this stops
    // the test before they mislead.
    ASSERT_EQ(current_race->hit_die + current_class->hit_die, 10);
    player->hit_die = 10;
    debug('h');
    // The roll is random, so the last of the table's fifty entries is held to a band and not to
    // one value.
    EXPECT_GE(player->hp_table[49], 218);
    EXPECT_LE(player->hp_table[49], 331);
    // The rating is worked out from the rolled total in whole numbers. With a hit die of 10 the
    // divisor is 559, so the band's ends 218 and 331 give 200 * 218 / 559 = 77 and 200 * 331 / 559
    // = 118.
    const std::string expected =
        "Current Life Rating is " + std::to_string(200 * player->hp_table[49] / (51 * 10 + 49)) + "/100.";
    EXPECT_TRUE(shown(expected)) << testing::PrintToString(messages());
    // The race and class are globals, so the mage is not left behind for what follows.
    set_current_race_and_class(RACE_HUMAN, CLASS_WARRIOR);
}

TEST_F(DebugCommands, EditingClampsTheStatsAndGoldAndEscapeKeepsWhatWasSet) {
    // Each answer replaces the default shown: Backspaces clear it first.
    const std::string clear(12, '\b');
    // The prompts run through the six stats, then gold, then experience. 200 for the first stat is
    // cut to 118 and 1 for the second is raised to 3.
    std::string keys = clear + "200\r" + clear + "1\r";
    // A bare Return takes the default, which leaves the other four stats as they are.
    for (int stat = 2; stat < 6; ++stat) keys += "\r";
    // Negative gold becomes 0, while 5000 experience is taken as typed and becomes the maximum as
    // well.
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
    // Six Returns pass the six stats, the first of them with 50 typed in. Escape then comes at the
    // gold prompt, so the stat already entered stays and gold keeps its 77.
    debug('e', 0, clear + "50\r\r\r\r\r\r\x1b");
    EXPECT_EQ(player->stat_max[STAT_STR], 50);
    EXPECT_EQ(player->gold, 77);

    // Negative experience is none, and the level follows it down.
    player->exp_factor = 100;
    // Seven Returns step over the six stats and gold to reach the experience prompt.
    debug('e', 0, "\r\r\r\r\r\r\r" + clear + "-5\r");
    EXPECT_EQ(player->exp, 0);
    EXPECT_EQ(player->max_exp, 0);
    EXPECT_EQ(player->level, 1);
}

TEST_F(DebugCommands, TheTargetTeleportLandsOnTheTarget) {
    // -1 marks a target that is a place and not a monster, so the coordinates set here are what
    // the command goes by. 0 further down stands for no target.
    player->target_monster = -1;
    player->target_y = player_y + 4;
    player->target_x = player_x + 7;
    debug('b');
    EXPECT_EQ(player->y, player_y + 4);
    EXPECT_EQ(player->x, player_x + 7);
    // Without a target the player stays.
    player->target_monster = 0;
    // The stale coordinates name the starting grid, four rows and seven columns from where the
    // player now stands. A jump that ignored the missing target would therefore be seen.
    player->target_y = player_y;
    player->target_x = player_x;
    debug('b');
    EXPECT_EQ(player->y, player_y + 4);
    EXPECT_EQ(player->x, player_x + 7);
}

TEST_F(DebugCommands, TheHordeStandsOnFloorWithinThree) {
    debug('H');
    ASSERT_GE(monsters_alive(), 1);
    // The level starts without monsters, so the first one placed is in slot 1.
    const MonsterRecord& leader = monster_list[1];
    EXPECT_LE(std::abs(leader.y - player_y), 3);
    EXPECT_LE(std::abs(leader.x - player_x), 3);
    EXPECT_EQ(grid_at(leader.y, leader.x).feature, FEAT_FLOOR);
}

TEST_F(DebugCommands, OnTheSurfaceTheWholeWildernessBecomesKnown) {
    // Declared first, so it is still there while the blocks below are replaced and goes when the
    // test ends.
    const SurfaceKept kept;
    allocate_wild_blocks(6);
    // Depth 0 is the surface, where the key works on the wilderness map. The 'w' case in the table
    // of service keys shows what it does to a dungeon level.
    player->depth = 0;
    debug('w');
    // Covers the whole map of 6 by 6 blocks allocated above.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_NE(wild_map_rows[y][x].flags & WILD_KNOWN, 0) << y << "," << x;
}

TEST_F(DebugCommands, EachServiceKeyCallsItsService) {
    const int rat = race_named("cave rat");
    ASSERT_NE(rat, 0);
    int monster_index = 0;
    int mutation_row = -1;
    // Puts one sword that is not yet identified into the first pack slot. The pack's count and
    // weight are set to match, since the item does not go through the usual way of picking up.
    auto carry_unknown_sword = [this] {
        Item item{};
        init_item_from_kind(item, sword);
        inventory[0] = item;
        player->pack_count = 1;
        player->pack_weight = item.wgt;
    };
    // The draw of a mutation other than the fifth draw's.
    int other_choice = 0;
    {
        int fifth = 0, row = 0;
        ASSERT_TRUE(pick_mutation(5, true, fifth));
        // Compares the mutations drawn and not the draw numbers, because two draws may lead to the
        // same mutation. The loop ends at the first draw that gives a different one.
        for (int choice = 1; choice <= mutation_draw_count && other_choice == 0; ++choice)
            if (pick_mutation(choice, true, row) && row != fifth) other_choice = choice;
        ASSERT_NE(other_choice, 0);
    }
    // Measures from the fixture's starting grid, where fresh_level() puts the player before each
    // case that uses this.
    auto moved = [] { return grid_distance(player_y, player_x, player->y, player->x); };
    struct Case {
        char key;
        int count;
        std::string keys;
        std::function<void()> arrange;
        std::function<void()> check;
    };
    // The order matters for the mutation cases. 'M' gains the fifth draw's mutation, the first 'L'
    // names another one and has to leave the count at 1, and the second 'L' takes the gained one
    // away. A case put between them must not touch mutations.
    const Case cases[] = {
        {'d', 0, "",
         [&] {
             // A door and a monster on separate grids show that one key runs both kinds of
             // detection.
             grid_at(player_y, player_x + 3).feature = FEAT_CLOSED_DOOR;
             monster_index = place("cave rat", player_y + 5, player_x);
         },
         [&] {
             EXPECT_TRUE(shown("You sense the presence of doors!"));
             EXPECT_TRUE(shown("You sense the presence of monsters!"));
             EXPECT_NE(grid_at(player_y, player_x + 3).info & GRID_MARK, 0);
             EXPECT_NE(monster(monster_index).transient & TRANSIENT_MARK, 0);
         }},
        // Mapping reaches some 40 grids; enlightenment the whole level.
        {'m', 0, "",
         [] {
             // Granite at 5 and at 150 columns lies on either side of the mapping's reach, so the
             // near wall is marked and the far one is not.
             grid_at(player_y, player_x + 5).feature = FEAT_GRANITE;
             grid_at(player_y, player_x + 150).feature = FEAT_GRANITE;
         },
         [] {
             EXPECT_NE(grid_at(player_y, player_x + 5).info & GRID_MARK, 0);
             EXPECT_EQ(grid_at(player_y, player_x + 150).info & GRID_MARK, 0);
         }},
        {'w', 0, "",
         [&] {
             grid_at(player_y, player_x + 150).feature = FEAT_GRANITE;
             // Far from the player in both directions, so being marked cannot come from a
             // detection of short reach.
             monster_index = place("cave rat", player_y + 40, player_x + 150);
         },
         [&] {
             EXPECT_NE(grid_at(player_y, player_x + 150).info & GRID_MARK, 0);
             EXPECT_NE(monster(monster_index).transient & TRANSIENT_MARK, 0);
         }},
        {'I', 0, "",
         [] {
             // The field is placed properly one column away and then its own record is moved to
             // the next column. The list and the grid now disagree, which is what the command has
             // to report.
             const int16_t field = FieldTest::place(1, player_y, player_x + 1);
             ASSERT_NE(field, 0);
             field_list[field].x = player_x + 2;
         },
         [] { EXPECT_TRUE(shown("Field location inconsistancy.")); }},
        {'i', 0, "a\x1b\x1b", carry_unknown_sword,
         [] {
             EXPECT_NE(inventory[0].ident & IDENT_KNOWN, 0);
             // Separates this key from 'f', which sets the full knowledge that has to be missing
             // here.
             EXPECT_EQ(inventory[0].ident & IDENT_FULLY_KNOWN, 0);
         }},
        {'f', 0, "a\x1b\x1b\x1b", carry_unknown_sword,
         [] { EXPECT_NE(inventory[0].ident & IDENT_FULLY_KNOWN, 0); }},
        {'p', 0, "", [] {},
         [&] {
             // The short teleport lands 1 to 10 grids away. The long one below has to pass 10, so
             // the two ranges do not overlap and the keys cannot be mixed up unnoticed.
             EXPECT_GE(moved(), 1);
             EXPECT_LE(moved(), 10);
         }},
        {'t', 0, "", [] {},
         [&] {
             EXPECT_GT(moved(), 10);
             EXPECT_LE(moved(), 100);
         }},
        // Gaining and losing by the count's draw.
        {'M', 5, "",
         [&] { ASSERT_TRUE(pick_mutation(5, true, mutation_row)); },
         [&] {
             // mutation_row was filled by this case's arrange step from the same draw number, so
             // the test need not know which mutation the fifth draw is.
             EXPECT_TRUE(has_mutation(mutation_row));
             EXPECT_EQ(count_mutations(), 1);
             EXPECT_TRUE(shown("You mutate!"));
         }},
        {'L', other_choice, "", [] {}, [] { EXPECT_EQ(count_mutations(), 1) << "another mutation"; }},
        {'L', 5, "", [] {}, [&] { EXPECT_EQ(count_mutations(), 0); }},
        // The patron's second outcome: half the experience and 10 more.
        {'r', 2, "", [] { player->exp = player->max_exp = 100; },
         [] {
             EXPECT_TRUE(shown("You feel more experienced."));
             // 100 / 2 + 10 = 60, added to the 100 the player had.
             EXPECT_EQ(player->exp, 160);
         }},
        {'N', rat, "", [] {},
         [&] {
             ASSERT_EQ(monsters_alive(), 1);
             const MonsterRecord& pet = monster_list[monster_top - 1];
             EXPECT_EQ(pet.race, rat);
             EXPECT_NE(pet.status & STATUS_PET, 0u);
             EXPECT_NE(pet.sleep, 0);
             // Distance 1 means a grid next to the player and not the player's own.
             EXPECT_EQ(grid_distance(player_y, player_x, pet.y, pet.x), 1);
         }},
        {'N', static_cast<int>(monster_races.count), "", [] {}, [] { EXPECT_EQ(monsters_alive(), 0); }},
        // Good and great objects, known, by the count (at least 1).
        {'g', 0, "", [] {}, [] { EXPECT_EQ(floor_objects().size(), 1u); }},
        {'g', 3, "", [] {}, [] { EXPECT_EQ(floor_objects().size(), 3u); }},
        {'v', 2, "", [] {}, [] { EXPECT_EQ(floor_objects().size(), 2u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.key) + " " + std::to_string(c.count));
        if (c.key != 'L') fresh_level();
        clear_inventory();
        c.arrange();
        // A failed ASSERT inside a lambda leaves just that lambda, so the loop has to ask for it
        // before running the command on a half-made setup.
        if (HasFatalFailure()) return;
        // The spare Escapes answer prompts that the command may still open after the case's own
        // keys.
        debug(c.key, c.count, c.keys + std::string(4, '\x1b'));
        c.check();
        // Objects that a case leaves on the floor have to be identified. In cases that make none
        // the loop does nothing.
        for (const Item* item : floor_objects()) EXPECT_NE(item->ident & IDENT_KNOWN, 0) << item->kind;
    }
}

TEST_F(DebugCommands, TheKeysWithScreensOfTheirOwnShowThem) {
    const struct {
        char key;
        // The screen row to search, or -1 when the text may stand on any row.
        int row;
        const char* text;
    } cases[] = {
        {'?', 0, "wizard.txt"},
        {'k', -1, "Your Attributes:"},
        {'"', 2, "Create a spoiler file."},
    };
    for (const auto& c : cases) {
        restart();
        character_in_play = 1;
        harness->type(std::string(1, c.key));
        // Stops when the command waits for the next key, while its own screen is still up and can
        // be read.
        run_to_wait(run_debug_command);
        bool found = false;
        for (int y = 0; y < 24 && !found; ++y)
            if ((c.row < 0 || c.row == y) && row(y).find(c.text) != std::string::npos) found = true;
        EXPECT_TRUE(found) << c.key << ": " << row(0) << " / " << row(2);
    }
}

TEST_F(DebugCommands, TheTerrainQueryAsksItsThreeNumbers) {
    // One split: a height of 100 or less is kind 4, a greater one kind 9.
    WildTreeNode node{};
    node.flags = 1 | TREE_LEAF1 | TREE_LEAF2;
    node.cutoff = 100;
    node.child1 = 4;
    node.child2 = 9;
    // The tree is replaced by a single node on this test's stack. The real pointer has to come
    // back before the test returns, or the global would refer to a dead variable.
    WildTreeNode* const saved = wild_tree_nodes;
    wild_tree_nodes = &node;
    // Backspace clears the one-character default, 150 is the first number, and the other two
    // prompts take their defaults. 150 is above the cutoff of 100, so the second child's 9 is
    // returned.
    debug('W', 0, "\b150\r\r\r");
    EXPECT_TRUE(shown("Type in law"));
    EXPECT_TRUE(shown("Type returned: 9 .")) << testing::PrintToString(messages());
    // Exactly the cutoff, which still belongs to the first child and returns 4.
    debug('W', 0, "\b100\r\r\r");
    EXPECT_TRUE(shown("Type returned: 4 ."));
    wild_tree_nodes = saved;
}

}  // namespace
