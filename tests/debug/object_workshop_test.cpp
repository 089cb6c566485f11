// Objects made and reworked by the debug commands: the class and kind
// menus, the workshop's copy, its rerolls, tweaks, quantity and the rarity
// chart of its kind.
#include "debug/object_workshop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "data/alloc_tables.h"
#include "debug/debug_fixture.h"
#include "level/grid.h"
#include "level/level_fixture.h"
#include "level/terrain.h"
#include "object/artifact_activation.h"

namespace {

// The command runs twice: once stopped at the kind menu to read it, then once to the end to make
// the object.
TEST_F(DebugCommands, CreatedArrowsComeAsAStackOfFiveAtThePlayersFeet) {
    // The class menu: "[4] Arrows" at row 6; the kinds of the class from "[0]".
    restart();
    character_in_play = 1;
    // No key follows the class, so the command is left waiting with the kind menu on the screen.
    harness->type("c4");
    run_to_wait(run_debug_command);
    EXPECT_EQ(row(0).rfind("What Kind of Arrows?", 0), 0u) << row(0);
    char first[80];
    int arrow = 0;
    // The first match is the kind that the menu should offer as "[0]"; a result of 0 means that
    // none was found, as index 0 is not searched.
    for (size_t kind = 1; kind < item_kinds.count && arrow == 0; ++kind)
        if (item_kinds.records[kind].tval == 17) arrow = static_cast<int>(kind);
    ASSERT_NE(arrow, 0);
    kind_plain_name(first, sizeof first, arrow);
    EXPECT_EQ(row(2).rfind(std::string("[0] ") + first, 0), 0u) << row(2);
    // The menu name must be free of the "&" and "~" marks.
    EXPECT_EQ(std::string(first).find_first_of("&~"), std::string::npos) << first;

    // Class 4, then kind 0. These keys replace the default Escapes of debug(), so the script holds
    // nothing else.
    debug('c', 0, "40");
    // Zero stands for a grid without objects, so the index is checked before the item list is read
    // with it.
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
    // The labels run through the digits and then the letters, twenty entries to a column: "k" is
    // entry 20 and opens the second column, at screen column 30. Entries 13 and 33 therefore share
    // row 2 + 13 = 15.
    EXPECT_EQ(row(2).find("[k] Scroll"), 30u) << row(2);
    EXPECT_EQ(row(15), "[d] Dragon Scale Mail         [x] Chest") << "entry 13 and entry 33";
    // The first two scripts leave from the class menu, the last two from the kind menu. "~" picks
    // no entry and ends the command as quietly as Escape.
    for (const char* keys : {"\x1b", "~", "c4\x1b", "c4~"}) {
        // debug() types the command key itself, so a leading "c" is cut off here; typed twice it
        // would be taken as a menu answer.
        debug('c', 0, keys[0] == 'c' ? keys + 1 : keys);
        EXPECT_EQ(grid_at(player_y, player_x).object_head, 0) << keys;
        EXPECT_TRUE(messages().empty()) << keys;
    }
}

TEST_F(DebugCommands, AnArtifactKindMakesItsArtifactOrElseThePlainObject) {
    int kind = 0;
    for (size_t k = 1; k < item_kinds.count && kind == 0; ++k)
        if (item_kinds.records[k].flags[2] & ITEM3_INSTA_ART) kind = static_cast<int>(k);
    ASSERT_NE(kind, 0);
    // Put the kind first in the class menu's sword row, alone.
    ItemKind& record = item_kinds.records[kind];
    // With the other swords moved out of the class, the chosen kind is its entry 0. Its own tval
    // is set after the loop, which would clear it again if the kind was a sword already.
    for (size_t k = 1; k < item_kinds.count; ++k)
        if (item_kinds.records[k].tval == TV_SWORD) item_kinds.records[k].tval = 0;
    record.tval = TV_SWORD;
    // The fixture's artifact 1 is of another sub-class until it is given the kind's.
    for (bool matching : {false, true}) {
        SCOPED_TRACE(matching);
        // Each round needs a fresh floor, so that the object found at the player's feet is the one
        // this round made.
        fill_dungeon_level(FEAT_FLOOR);
        // One more than the kind's sval never equals it, even when 255 wraps to 0, so the artifact
        // fits the kind only in the second round.
        own_artifacts[1].sval = matching ? record.sval : static_cast<uint8_t>(record.sval + 1);
        // Marked as made beforehand, to show that the command makes the artifact regardless of the
        // mark.
        own_artifacts[1].created = 1;
        debug('c', 0, "00");
        const int index = grid_at(player_y, player_x).object_head;
        ASSERT_NE(index, 0);
        const Item& made = item_list[index];
        EXPECT_EQ(made.kind, kind);
        // Activations of fixed artifacts are the base plus the artifact's index, here 128 + 1 =
        // 129; a plain object has 0.
        EXPECT_EQ(made.activate, matching ? ACTIVATE_FIXED_ARTIFACT + 1 : 0) << "made again though made before";
        EXPECT_EQ(made.next_item, 0) << "one object";
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ(messages().back(), "Allocated.");
    }
}

// The count typed before the key is the artifact's index. Both states of the created mark are
// tried, and both must end with one artifact on the floor and the mark set.
TEST_F(DebugCommands, TheArtifactKeyMakesANamedArtifactAtThePlayersFeet) {
    for (int made_before : {0, 1}) {
        fill_dungeon_level(FEAT_FLOOR);
        own_artifacts[1].created = static_cast<uint8_t>(made_before);
        debug('C', 1);
        const int index = grid_at(player_y, player_x).object_head;
        ASSERT_NE(index, 0) << made_before;
        const Item& made = item_list[index];
        EXPECT_EQ(made.kind, sword);
        EXPECT_EQ(made.activate, ACTIVATE_FIXED_ARTIFACT + 1);
        EXPECT_STREQ(interned_string_text(made.name), "Test Blade");
        EXPECT_EQ(own_artifacts[1].created, 1);
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ(messages().back(), "Allocated.");
    }
    // A nameless artifact is none: nothing made, nothing said.
    fill_dungeon_level(FEAT_FLOOR);
    // Artifact 2 has name 0 in the fixture's table, which is what makes it nameless.
    debug('C', 2);
    EXPECT_EQ(grid_at(player_y, player_x).object_head, 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Workshop, TheQuantityAndItsWeightChangeOnlyWhenAccepted) {
    const int wgt = inventory[0].wgt;
    // "q" asks for the quantity, the backspaces rub out the old number, Enter gives 150, and
    // Escape then leaves the workshop without taking the copy.
    play("q\b\b150\r\x1b");
    // A fatal failure inside play() returns only from play(), so the test must stop itself before
    // it reads a result that was never made.
    if (HasFatalFailure()) return;
    EXPECT_EQ(inventory[0].number, 3);
    EXPECT_EQ(player->pack_weight, 3 * wgt) << "an ignored change leaves the weight";
    EXPECT_EQ(messages().back(), "Changes ignored.");
    play("q\b\b150\ra");
    EXPECT_EQ(inventory[0].number, 99);
    // The 150 is cut to 99, and accepting adds the weight of the difference, 99 - 3 = 96 arrows,
    // to what was carried.
    EXPECT_EQ(player->pack_weight, 3 * wgt + 96 * wgt);
    EXPECT_EQ(messages().back(), "Changes accepted.");
}

TEST_F(Workshop, TheQuantityIsHeldToOneAndNinetyNineAndAnArtifactKeepsItsOwn) {
    for (const auto& [typed, number] : {std::pair{"0", 1}, std::pair{"-5", 1}, std::pair{"99", 99}}) {
        // Carried anew in each round, so that every answer starts from three arrows and not from
        // the last result.
        carry(arrow, 3);
        play(std::string("q\b\b") + typed + "\ra");
        EXPECT_EQ(inventory[0].number, number) << typed;
    }
    // No question for an artifact: the keys meant for it only redraw.
    carry(arrow, 3);
    // This flag alone makes the workshop treat the arrows as an artifact.
    inventory[0].flags3 |= ITEM3_INSTA_ART;
    play("q\b\b7\ra");
    EXPECT_EQ(inventory[0].number, 3);
    EXPECT_EQ(messages().back(), "Changes accepted.");
}

TEST_F(DebugCommands, TheWorkshopWithNothingToPlayWithSaysSo) {
    // The plain fixture carries nothing and lays nothing on the floor, unlike the workshop's with
    // its arrows.
    debug('o');
    EXPECT_TRUE(shown("You have nothing to play with."));
}

TEST_F(Workshop, TweaksAreClampedEscapeKeepsWhatWasSetAndAnUnknownActivationIsRefused) {
    // Enough backspaces to empty the answer a prompt offers, so that the typed number stands
    // alone.
    const std::string clear(6, '\b');
    // The tweak asks for pval, to_a and to_h in that order. The first takes 7, the second cuts
    // 99999 to the largest 16-bit value, and Escape at the third ends the questions while keeping
    // the two answers; "a" then accepts the copy.
    play("t" + clear + "7\r" + clear + "99999\r\x1b" + "a");
    EXPECT_EQ(inventory[0].pval, 7);
    EXPECT_EQ(inventory[0].to_a, 32767);
    EXPECT_EQ(inventory[0].to_h, 0) << "Escape ended the tweak";
    // Four bare Enters keep the earlier values and lead to the fifth question, the activation. 200
    // - 128 = 72 lies far beyond the three records, so the old value stays.
    play("t\r\r\r\r" + clear + "200\ra");
    EXPECT_EQ(inventory[0].activate, 0) << "200 names no artifact";
    // 131 - 128 = 3 is the first index past the table, whose records are 0 to 2.
    play("t\r\r\r\r" + clear + "131\ra");
    EXPECT_EQ(inventory[0].activate, 0) << "131 is past the table";
    // Below 128 the number is an ordinary activation and no artifact is looked up.
    play("t\r\r\r\r" + clear + "5\ra");
    EXPECT_EQ(inventory[0].activate, 5);
}

TEST_F(Workshop, TheScreenDrawsEachFlagUnderTheColumnThatSpellsIt) {
    restart();
    // A copy gets the flag and is drawn directly, so neither the pack nor the workshop's keys are
    // involved.
    Item item = inventory[0];
    item.flags2 |= ITEM2_IM_FIRE;
    draw_workshop_item(item);
    EXPECT_EQ(row(4).substr(13, 7), "kind = ");
    std::string spelt;
    // Flag names are written downwards, a letter to a row, so the column is read over rows 19 to
    // 22. The panel begins at column 13 and this flag has offset 11 in it.
    for (int r = 19; r <= 22; ++r) spelt += row(r)[13 + 11];
    EXPECT_EQ(spelt, "fire");
    // A set flag shows as a star in colour 6, an unset one as a dash in colour 1; the neighbouring
    // column shows that only the one flag was marked.
    EXPECT_EQ(row(23)[13 + 11], '*');
    EXPECT_EQ(colour(13 + 11, 23), 6);
    EXPECT_EQ(row(23)[13 + 10], '-');
    EXPECT_EQ(colour(13 + 10, 23), 1);
}

TEST_F(Workshop, AFixedArtifactIsNotRerolledAndAThrownAwayCopyLeavesTheArtifactsAsTheyWere) {
    artifacts.records[2].created = 1;
    Item& item = inventory[0];
    item.flags3 |= ITEM3_INSTA_ART;
    item.activate = ACTIVATE_FIXED_ARTIFACT + 2;
    const Item before = item;
    // Called with no keys typed: for a fixed artifact the reroll returns before it asks for any.
    workshop_reroll(item);
    EXPECT_EQ(item.pval, before.pval);
    EXPECT_EQ(artifacts.records[2].created, 1) << "the reroll of a fixed artifact does nothing";
    // A copy tweaked into artifact 2 makes nothing: thrown away or accepted,
    // artifact 2 stays made (the player may be carrying it) or not.
    for (uint8_t made_before : {0, 1}) {
        // Both ways out are tried for both states of the mark, as neither leaving nor accepting
        // may touch it.
        for (const char* last : {"\x1b", "a"}) {
            // The reference still names slot a, so this rebuilds the carried arrows and wipes what
            // the last round accepted.
            item = Item{};
            init_item_from_kind(item, arrow);
            item.number = 3;
            item.flags3 |= ITEM3_INSTA_ART;
            artifacts.records[2].created = made_before;
            // The fifth tweak is the activation: 130 is 128 + 2, artifact 2, which has a record
            // although it has no name.
            play(std::string("t\r\r\r\r") + std::string(6, '\b') + "130\r" + last);
            EXPECT_EQ(artifacts.records[2].created, made_before) << last;
            EXPECT_EQ(inventory[0].activate, last[0] == 'a' ? ACTIVATE_FIXED_ARTIFACT + 2 : 0) << last;
        }
    }
}

TEST_F(Workshop, EachRerollRemakesTheCopyAndEscapeKeepsItAsItWas) {
    // A plain sword marked by a to-hit no roll gives, rerolled deep down.
    carry(sword, 1);
    // The value 50 tells the cases apart: a remade sword loses it, a kept one still has it.
    inventory[0].to_h = 50;
    player->depth = 100;
    const Item before = inventory[0];
    // The checks are held as std::function because a lambda with a capture does not convert to a
    // plain function pointer.
    const struct {
        const char* keys;
        std::function<void(const Item&)> check;
    } cases[] = {
        {"w", [](const Item& item) {
             EXPECT_LT(item.to_h, 0);
             EXPECT_LT(item.to_d, 0);
         }},
        {"n", [](const Item& item) { EXPECT_LE(std::abs(item.to_h), 20); }},
        {"e", [](const Item& item) {
             EXPECT_GT(item.to_h, 0);
             EXPECT_GT(item.to_d, 0);
         }},
        {"s", [](const Item& item) {
             // This reroll gives an artifact of random making, so it must count as an artifact but
             // not as one from the fixed table.
             EXPECT_TRUE(item_is_artifact(item));
             EXPECT_FALSE(item_is_fixed_artifact(item));
         }},
        // The reroll's own Escape throws its copy away.
        {"s\x1b", [&](const Item& item) {
             EXPECT_EQ(item.to_h, 50);
             EXPECT_FALSE(item_is_artifact(item));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Put back before each case, so that no reroll works on the outcome of another.
        inventory[0] = before;
        // Reroll, then accept the reroll (unless it was thrown away) and the workshop.
        const std::string keys = std::string("r") + c.keys + (std::string(c.keys).back() == '\x1b' ? "" : "a") + "a";
        // For "w" the script is "rwaa": reroll, worthless, accept the reroll, accept the workshop.
        // With its own Escape it is "rs", Escape, "a", and the workshop accepts an unchanged copy.
        play(keys);
        EXPECT_EQ(inventory[0].kind, sword);
        EXPECT_EQ(messages().back(), "Changes accepted.");
        c.check(inventory[0]);
    }
}

TEST_F(Workshop, AnAcceptedRerollKeepsTheObjectsGridLinkAndMark) {
    // A local item with made-up links is enough, because the reroll is called directly and works
    // on the item it is given.
    Item item = inventory[0];
    item.y = 7;
    item.x = 9;
    item.next_item = 5;
    item.marked = 1;
    player->depth = 100;
    restart();
    // The keys start at the kind of reroll, since the workshop's "o" and "r" are not passed
    // through here.
    harness->type("wa");
    run_to_end([&] { workshop_reroll(item); });
    EXPECT_LT(item.to_h, 0) << "rerolled";
    EXPECT_EQ(item.number, 1) << "remade from its kind";
    // Remaking from the kind would clear these four, and an object on the floor would then drop
    // out of its grid's chain.
    EXPECT_EQ(item.y, 7);
    EXPECT_EQ(item.x, 9);
    EXPECT_EQ(item.next_item, 5);
    EXPECT_EQ(item.marked, 1);
}

TEST_F(Workshop, AFloorStacksQuantityLeavesThePackWeight) {
    const int32_t weight = player->pack_weight;
    Item lying = inventory[0];
    lying.y = player_y;
    lying.x = player_x;
    // The object is laid by hand: slot 1 of the list, the grid's head pointing at it, the high
    // water one past it and a live count of one. All four have to agree for the floor choice to
    // find it.
    item_list[1] = lying;
    grid_at(player_y, player_x).object_head = 1;
    item_high_water = 2;
    item_live_count = 1;
    // "-" chooses the floor in place of slot a, so the change goes to the item list and not to the
    // pack.
    play("q\b\b10\ra", "-");
    EXPECT_EQ(item_list[1].number, 10);
    EXPECT_EQ(inventory[0].number, 3);
    EXPECT_EQ(player->pack_weight, weight);
    EXPECT_EQ(messages().back(), "Changes accepted.");
}

TEST_F(Workshop, ThePackWeightFollowsAWeightTheCopyChanged) {
    // A carried fixed artifact heavier than its kind, its activation tweaked
    // to none so that it may be rerolled, comes back at its kind's weight.
    own_artifacts[1].weight = 300;
    Item blade{};
    // The call that fills the blade sits inside the assertion; the weight set just above must be
    // in the record by then, as it is read from there.
    ASSERT_TRUE(init_item_from_artifact(blade, 1));
    inventory[0] = blade;
    // Set by hand to the blade's weight, so that the pack starts out consistent and the later
    // difference comes out right.
    player->pack_weight = 300;
    // The fifth tweak sets the activation to 0, without which the reroll would do nothing. Then
    // "rwa" rerolls and accepts, and the last "a" accepts the workshop's copy.
    play("t\r\r\r\r" + std::string(6, '\b') + "0\r" + "rwa" + "a");
    EXPECT_EQ(messages().back(), "Changes accepted.");
    EXPECT_EQ(inventory[0].wgt, item_kinds.records[sword].weight);
    // The total moves from 300 by the new weight less the old, which leaves just the kind's own
    // weight.
    EXPECT_EQ(player->pack_weight, inventory[0].wgt);
}

TEST_F(Workshop, ARodsTimeoutValueFollowsItsNumber) {
    const int rod = first_kind_of(TV_ROD);
    ASSERT_NE(rod, 0);
    // The expected pval is the old one times the new number over the old number, rounded toward
    // zero: 40 * 5 / 2 = 100 and 100 * 2 / 3 = 66. Results beyond 16 bits stop at the limits, as
    // 30000 * 2 = 60000 becomes 32767.
    const struct {
        int number, pval, typed, scaled;
    } cases[] = {{2, 40, 5, 100}, {3, 100, 2, 66}, {4, 0, 9, 0}, {1, 30000, 2, 32767}, {1, -30000, 3, -32768}};
    for (const auto& c : cases) {
        carry(rod, c.number);
        // Set after carry(), which builds the rod anew from its kind and would overwrite it.
        inventory[0].pval = static_cast<int16_t>(c.pval);
        const int wgt = inventory[0].wgt;
        play("q\b\b" + std::to_string(c.typed) + "\ra");
        EXPECT_EQ(inventory[0].number, c.typed);
        EXPECT_EQ(inventory[0].pval, c.scaled) << c.number << " to " << c.typed;
        EXPECT_EQ(player->pack_weight, c.typed * wgt);
    }
}

TEST_F(Workshop, StatisticsDrawTheChartAndLeaveTheObject) {
    const Item before = inventory[0];
    // "s" asks for the number of rolls before it draws; the last Escape leaves the workshop and
    // not the chart's question.
    play("s\b\b\b\b\b\b1\r\x1b");
    EXPECT_EQ(inventory[0].number, before.number);
    EXPECT_EQ(messages().back(), "Changes ignored.");
}

}  // namespace

namespace {

// The kind draws of the workshop's charts from a table of one entry.
class WorkshopChart : public Workshop {
protected:
    // The base set-up runs first, as it finds the arrow kind that the tests enter in the table.
    // The entry's own index is left for each test to fill in.
    void SetUp() override {
        Workshop::SetUp();
        saved_table = item_alloc_table;
        saved_count = item_alloc_count;
        entry.level = 0;
        entry.base_probability = entry.working_probability = 100;
        item_alloc_table = &entry;
        item_alloc_count = 1;
    }
    // The global pointer refers to a member of this fixture, so it must be put back before the
    // object is destroyed.
    void TearDown() override {
        item_alloc_table = saved_table;
        item_alloc_count = saved_count;
        Workshop::TearDown();
    }
    void chart(long long rolls) {
        const Item item = inventory[0];
        restart();
        // The chart's label goes to row 2 from column 0, with the bands below it.
        run_to_end([&] { draw_kind_rarity_chart(item, 2, 0, rolls); });
    }
    // The stars of each of the twenty bands.
    std::vector<int> bands() {
        std::vector<int> stars;
        // One row for each band, 3 to 22, directly under the label.
        for (int r = 3; r < 23; ++r) {
            const std::string text = row(r);
            stars.push_back(static_cast<int>(std::count(text.begin() + 1, text.end(), '*')));
        }
        return stars;
    }
    ItemAllocEntry entry{};
    ItemAllocEntry* saved_table = nullptr;
    size_t saved_count = 0;
};

TEST_F(WorkshopChart, AKindDrawnAlikeAtEveryLevelChartsFlat) {
    // The only kind of the table: drawn at every level, every time.
    entry.index = static_cast<int16_t>(arrow);
    chart(100);
    // With a single entry in the table every draw finds the kind, so all twenty bands are equally
    // full at ten stars.
    EXPECT_EQ(bands(), std::vector<int>(20, 10));
    EXPECT_EQ(row(2), "+--common--+");
    // The band of the kind's own level stands out.
    const int level = item_kinds.records[arrow].level;
    // The bands share 128 levels in whole-number division: band 0 holds levels 0 to 5, band 1
    // holds 6 to 11, band 2 holds 12 to 18. The upper bound is the next band's lower one, so a
    // level falls in exactly one band.
    for (int band = 0; band < 20; ++band) {
        const bool own = level >= band * 128 / 20 && level < (band + 1) * 128 / 20;
        EXPECT_EQ(colour(1, 3 + band), own ? 4 : 1) << band;
    }
}

TEST_F(WorkshopChart, AKindNeverDrawnDividesByOne) {
    // The table yields only swords while the chart is for the arrow, so no draw ever counts.
    entry.index = static_cast<int16_t>(sword);
    chart(1000);
    EXPECT_EQ(bands(), std::vector<int>(20, 0));
    // With no hits the divisor is taken as 1, which gives a ratio of 1000 and the middle label
    // instead of a division by zero.
    EXPECT_EQ(row(2).substr(0, 12), "+-uncommon-+") << "1000 draws to none found";
}

TEST_F(WorkshopChart, TheRollCountIsHeldBetweenOneAndAMillion) {
    // Nothing is ever drawn, so the label tells the rolls: "unique" above
    // 32768, "common" at 32 or fewer. The largest count ends in a second.
    item_alloc_count = 0;
    const std::string clear(10, '\b');
    // Ten digits overflow 32 bits and must still end at the upper bound. Escape keeps the offered
    // count, itself above 32768, while 0 and -5 are both raised to one roll.
    const struct {
        std::string answer;
        const char* label;
    } cases[] = {
        {clear + "9999999999\r", "+--unique--+"},
        {"\x1b", "+--unique--+"},
        {clear + "0\r", "+--common--+"},
        {clear + "-5\r", "+--common--+"},
        {clear + "1000\r", "+-uncommon-+"},
    };
    for (const auto& c : cases) {
        fresh_start();
        // Typed here and not through play(), because the run has to stop in the workshop while the
        // chart is still on the screen.
        harness->type("oas" + c.answer);
        run_to_wait(run_debug_command);
        // The workshop's redraw clears the label's last column.
        EXPECT_EQ(row(2).substr(0, 11), std::string(c.label).substr(0, 11)) << testing::PrintToString(c.answer);
    }
}

}  // namespace
