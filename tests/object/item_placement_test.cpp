/*
 * Checks how random objects and gold are made and where they end up when placed or dropped. Making
 * an object reads the object level, the theme and the kind hook, and can raise the level rating,
 * so the fixture saves the level, rating and theme and sets fixed values. Placing puts something
 * on one given grid or does nothing, while dropping searches the grids around a spot. A drop
 * returns the object's index, or 0 when it is lost, and tests follow that index or walk a grid's
 * chain to see the outcome.
 */
#include "object/item_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "data/field_kind_file.h"
#include "level/field_fixture.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/sight_tables.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "object/item_stacking.h"
#include "object/kind_allocation.h"
#include "object/object_fixture.h"
#include "terminal/option_table.h"

namespace {

// Equal weight for the four parts of the theme, 100 together, so that no part is left out of the
// random choice.
constexpr uint8_t every_share[4] = {25, 25, 25, 25};

// A floor level with the fixture kinds, the player at (10, 20), and the
// level state that making objects reads put back afterwards.
class ItemPlacement : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        build_path_tables();
        world.set_up();
        reset_player();
        saved_object_level = object_level;
        saved_rating = level_rating;
        saved_theme = item_theme;
        object_level = 5;
        level_rating = 0;
        // The level's own theme is emptied; tests that need shares pass them in the call.
        item_theme = {0, 0, 0, 0};
        for (int row : {opt::testing_stack, opt::preserve_mode}) set_option(row, false);
    }
    void TearDown() override {
        object_level = saved_object_level;
        level_rating = saved_rating;
        item_theme = saved_theme;
        world.tear_down();
        FieldTest::TearDown();
    }

    // Walks the chain of objects on a grid from its head, newest link first as the chain stands.
    // The limit of 200 ends the walk even if a broken chain runs in a circle.
    static std::vector<int16_t> pile(int y, int x) {
        std::vector<int16_t> indices;
        for (int16_t i = grid_at(y, x).object_head; i != 0 && indices.size() < 200; i = item_list[i].next_item)
            indices.push_back(i);
        return indices;
    }
    static void put_on_floor(const Item& item, int y, int x) {
        const int16_t index = take_item_slot();
        ASSERT_NE(index, 0);
        // The whole object is copied in first, because the copy would overwrite position and link
        // if they were set before it. The new object then becomes the head of the grid's chain,
        // with no check of terrain and no stacking.
        item_list[index] = item;
        item_list[index].y = static_cast<int16_t>(y);
        item_list[index].x = static_cast<int16_t>(x);
        item_list[index].next_item = grid_at(y, x).object_head;
        grid_at(y, x).object_head = index;
    }

    ObjectWorld world;
    int16_t saved_object_level = 0;
    int16_t saved_rating = 0;
    std::array<uint8_t, 4> saved_theme{};
};

// The fixture kinds followed by the 18 coin kinds at their own indices, the
// coin costs rising as the shipped ones do.
class GoldKinds {
public:
    GoldKinds() {
        // Keeps the old pointer and count. The table is then copied and enlarged, and the gap
        // between the fixture kinds and the first coin is filled with empty kinds.
        saved = item_kinds;
        kinds.assign(item_kinds.records, item_kinds.records + item_kinds.count);
        kinds.resize(FIRST_GOLD_KIND + GOLD_KIND_COUNT);
        for (int t = 0; t < GOLD_KIND_COUNT; ++t) {
            ItemKind& coin = kinds[FIRST_GOLD_KIND + t];
            coin.tval = TV_GOLD;
            coin.sval = static_cast<uint8_t>(t);
            coin.cost = 3 + 4 * t;
        }
        // The pointer is taken after the resize. The vector must not grow afterwards, or the table
        // would point to freed memory.
        item_kinds.records = kinds.data();
        item_kinds.count = kinds.size();
    }
    ~GoldKinds() {
        // The old table goes back while the vector still exists, since members are destroyed after
        // this body has run.
        item_kinds.records = saved.records;
        item_kinds.count = saved.count;
    }

private:
    InfoArray<ItemKind> saved;
    std::vector<ItemKind> kinds;
};

TEST_F(ItemPlacement, RandomItemsComeInTheirStackSizes) {
    std::set<int> kinds;
    for (int level : {0, 5, 20, 50}) {
        object_level = static_cast<int16_t>(level);
        for (int i = 0; i < 400; ++i) {
            Item item{};
            // Every other object is asked for with 15 and the rest with 0, at four object levels,
            // which makes 1600 objects in all.
            ASSERT_TRUE(make_random_item(item, i % 2 ? 15 : 0, every_share));
            ASSERT_NE(item.kind, 0);
            kinds.insert(item.kind);
            if (item.tval == TV_ARROW) {
                EXPECT_GE(item.number, 6);
                // Arrows come in bundles of 6 to 42 and the foods with a sub-class below 32 in
                // groups of 1 to 6. Everything else must come singly.
                EXPECT_LE(item.number, 42);
            } else if (item.tval == TV_FOOD && item.sval < 32) {
                EXPECT_GE(item.number, 1);
                EXPECT_LE(item.number, 6);
            } else {
                EXPECT_EQ(item.number, 1);
            }
        }
    }
    // Makes sure both stacked sorts were drawn, since the range checks above would otherwise pass
    // without having run.
    EXPECT_TRUE(kinds.count(ARROW) && kinds.count(PALE_ACHE));
    // The theme hook is taken away again.
    EXPECT_EQ(kind_hook, nullptr);
}

TEST_F(ItemPlacement, ACallersClassFilterStaysAndSteersTheKind) {
    // The hook and its filter are set before the selection is prepared, because preparing works
    // out the kinds to choose from with them.
    kind_hook = kind_filter_hook;
    set_kind_filter(TV_SWORD, ANY_SVAL);
    prepare_kind_selection();
    for (int i = 0; i < 50; ++i) {
        Item item{};
        ASSERT_TRUE(make_random_item(item, 0, every_share));
        EXPECT_EQ(item.kind, DAGGER);
    }
    // A hook set by the caller stays in place after the fifty calls, unlike the theme hook, which
    // is gone afterwards.
    EXPECT_EQ(kind_hook, kind_filter_hook);
}

TEST_F(ItemPlacement, ADeepKindRaisesTheRatingByTheDifference) {
    // The broad axe is made from level 3 on; the player stands at depth 0.
    player->depth = 0;
    object_level = 30;
    kind_hook = kind_filter_hook;
    set_kind_filter(TV_POLEARM, ANY_SVAL);
    prepare_kind_selection();
    Item item{};
    ASSERT_TRUE(make_random_item(item, 0, every_share));
    // The rating rises by the kind's level less the depth. At depth 0 that is the whole level, and
    // the object level of 30 plays no part in the sum.
    EXPECT_EQ(level_rating, fixture_kind(BROAD_AXE).level);
    // A worthless kind adds nothing.
    level_rating = 0;
    // The cost is cleared in the shared kind, and the same filter still leads to the axe.
    fixture_kind(BROAD_AXE).cost = 0;
    ASSERT_TRUE(make_random_item(item, 0, every_share));
    EXPECT_EQ(level_rating, 0);
}

TEST_F(ItemPlacement, GoldIsOfTheLevelsCoinAndAmount) {
    GoldKinds gold;
    std::map<int, int> by_kind;
    object_level = 0;
    const int draws = 5000;
    for (int i = 0; i < draws; ++i) {
        Item item{};
        EXPECT_TRUE(make_gold_item(item, 0));
        ++by_kind[item.kind];
        const int c = item_kinds.records[item.kind].cost;
        // The amount runs from the cost plus 9 to nine times the cost plus 8. The first coin costs
        // 3, so it gives 12 to 35.
        EXPECT_GE(item.pval, c + 9);
        EXPECT_LE(item.pval, 9 * c + 8);
    }
    // At level 0 nothing but the first two coin types may appear, so together they must account
    // for all draws.
    EXPECT_EQ(by_kind[480] + by_kind[481], draws);
    // At level 10 the common coins stop at type 6; the one-in-50 extra goes past it.
    object_level = 10;
    int rare = 0;
    for (int i = 0; i < draws; ++i) {
        Item item{};
        make_gold_item(item, 0);
        rare += item.kind > FIRST_GOLD_KIND + 6;
    }
    EXPECT_GT(rare, 0);
    // An extra of one in 50 comes about 100 times in 5000 draws, and it does not have to pass type
    // 6 each time, so the count must stay below 100.
    EXPECT_LT(rare, draws / 50);
    // Deep down and when asked for, the coin type stops at the last.
    object_level = 127;
    for (int i = 0; i < 500; ++i) {
        Item item{};
        make_gold_item(item, 0);
        EXPECT_LE(item.kind, FIRST_GOLD_KIND + GOLD_KIND_COUNT - 1);
    }
    Item asked{};
    // Type 40 is past the 18 coins and is brought down to the last of them.
    make_gold_item(asked, 40);
    EXPECT_EQ(asked.kind, FIRST_GOLD_KIND + GOLD_KIND_COUNT - 1);
}

TEST_F(ItemPlacement, AKindTableWithoutCoinsMakesNoGold) {
    Item item{};
    // No GoldKinds here, so the table ends before the first coin. The call must report failure and
    // leave the object empty, and placing must leave the grid empty.
    EXPECT_FALSE(make_gold_item(item, 0));
    EXPECT_EQ(item.kind, 0);
    place_gold_at(12, 20);
    EXPECT_EQ(grid_at(12, 20).object_head, 0);
}

TEST_F(ItemPlacement, PlacingSkipsTheEdgeForeignTerrainAndPiles) {
    GoldKinds gold;
    const int last_y = level_max_y - 1;
    const int last_x = level_max_x - 1;
    grid_at(5, 5).feature = FEAT_GRANITE;
    grid_at(6, 6).feature = FEAT_SHALLOW_LAVA;  // gold only
    put_on_floor(make_item(TORCH), 7, 7);
    // The numbers are the objects on the grid after each call. The grid at (7, 7) counts one both
    // times because of the torch that already lies there.
    struct Case {
        int y, x;
        size_t objects, gold;
    };
    for (const Case& c : std::vector<Case>{{0, 9, 0, 0},
                                           {9, 0, 0, 0},
                                           {last_y, 9, 0, 0},
                                           {9, last_x, 0, 0},
                                           {5, 5, 0, 0},
                                           {6, 6, 0, 1},
                                           {7, 7, 1, 1},
                                           {8, 8, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.y << "," << c.x);
        place_random_item_at(c.y, c.x, false, false);
        EXPECT_EQ(pile(c.y, c.x).size(), c.objects);
        // The object placed first is unhooked, so that gold is tried on an empty grid. Row 7 is
        // left out, since its torch has to stay and block the gold.
        grid_at(c.y, c.x).object_head = c.y == 7 ? grid_at(c.y, c.x).object_head : 0;
        place_gold_at(c.y, c.x);
        EXPECT_EQ(pile(c.y, c.x).size(), c.gold);
        if (c.gold == 1) {
            // The grid's chain alone is not enough: the object must also hold its own position.
            EXPECT_EQ(item_list[pile(c.y, c.x)[0]].y, c.y);
        }
    }
    // The torch is still the only thing on its grid.
    EXPECT_EQ(item_list[grid_at(7, 7).object_head].kind, TORCH);
}

TEST_F(ItemPlacement, BreakageNamesTheObjectAndInWizardModeTheReason) {
    struct Case {
        int number;
        bool wizard;
        std::vector<std::string> shown;
    };
    for (const Case& c : std::vector<Case>{{1, false, {"The Arrow disappears."}},
                                           {5, false, {"The Arrows disappear."}},
                                           {1, true, {"The Arrow disappears.", "(breakage)"}}}) {
        forget_messages();
        player->wizard = c.wizard;
        // A chance of 100 breaks the arrows for certain, and 0 is returned because nothing is left
        // to point to. The verb follows the number of objects.
        EXPECT_EQ(drop_item_near(make_item(ARROW, c.number), 100, 12, 20), 0);
        EXPECT_EQ(messages(), c.shown);
    }
    // An artifact never breaks.
    Item artifact = make_item(DAGGER);
    artifact.flags3 |= ITEM3_INSTA_ART;
    EXPECT_NE(drop_item_near(artifact, 100, 12, 20), 0);
}

TEST_F(ItemPlacement, DropsStackAndNeverLandBesideAStranger) {
    const int16_t first = drop_item_near(make_item(CURE_LIGHT_WOUNDS), 0, 12, 20);
    ASSERT_NE(first, 0);
    EXPECT_EQ(item_list[first].y, 12);
    EXPECT_EQ(item_list[first].x, 20);
    // The second potion joins the first, so the old index comes back and the number goes up to 2
    // without a new object.
    EXPECT_EQ(drop_item_near(make_item(CURE_LIGHT_WOUNDS), 0, 12, 20), first);
    EXPECT_EQ(item_list[first].number, 2);
    // Anything else goes to an empty grid near by.
    for (int i = 0; i < 30; ++i) {
        const int16_t index = drop_item_near(make_item(i % 2 ? TORCH : LIGHT_SCROLL), 0, 12, 20);
        ASSERT_NE(index, 0);
        const Item& landed = item_list[index];
        // Torches and scrolls may join an earlier pile of their own sort. What must not happen is
        // a grid shared by objects that cannot stack.
        for (int16_t j : pile(landed.y, landed.x)) EXPECT_TRUE(j == index || items_stack(item_list[j], landed));
        const int dy = landed.y - 12;
        const int dx = landed.x - 20;
        // A squared distance of 10 allows 3 steps one way and 1 the other (9 + 1), but not 3 and 2
        // (9 + 4 = 13).
        EXPECT_LE(dy * dy + dx * dx, 10);
    }
}

TEST_F(ItemPlacement, DropsFindOnlyOpenGridsInSightAndTieEvenly) {
    // A wall row cuts off the grids below; a no-object field and rubble close others.
    for (int x = 0; x < level_max_x; ++x) grid_at(22, x).feature = FEAT_GRANITE;
    grid_at(19, 21).feature = FEAT_RUBBLE;
    const int16_t field = place(FIELD_KIND_DOORWAY_OBSTACLE, 19, 19);
    ASSERT_NE(field, 0);
    // The field itself does not matter here, just its flag that keeps objects off the grid.
    field_list[field].info |= FIELD_INFO_NO_OBJECT;
    grid_at(20, 20).feature = FEAT_GRANITE;  // the spot itself takes nothing
    std::map<std::pair<int, int>, int> landings;
    for (int i = 0; i < 2000; ++i) {
        const int16_t index = drop_item_near(make_item(TORCH), 0, 20, 20);
        ASSERT_NE(index, 0);
        // Copied by value, because delete_item empties the slot before the checks read the
        // position. Deleting also gives the next drop the same free area.
        const Item landed = item_list[index];
        ++landings[{landed.y, landed.x}];
        delete_item(index);
        EXPECT_LT(landed.y, 22);
        EXPECT_FALSE(landed.y == 19 && (landed.x == 19 || landed.x == 21));
        EXPECT_FALSE(landed.y == 20 && landed.x == 20);
    }
    // The four grids one step straight away score the same: about a quarter each.
    ASSERT_EQ(landings.size(), 4u) << "the best-scored grids only";
    for (const auto& [grid, count] : landings) {
        // 2000 drops over four grids give about 500 each. A band of 150 either way is wide enough
        // for chance and still shows a favoured direction.
        EXPECT_GT(count, 350);
        EXPECT_LT(count, 650);
    }
}

TEST_F(ItemPlacement, AnArtifactWalksOutOfAFullArea) {
    // Scrolls fill the 7 by 7 block around the spot. A torch cannot stack with them, so a common
    // object finds no place and is lost.
    for (int y = 12 - 3; y <= 12 + 3; ++y)
        for (int x = 20 - 3; x <= 20 + 3; ++x) put_on_floor(make_item(LIGHT_SCROLL), y, x);
    forget_messages();
    EXPECT_EQ(drop_item_near(make_item(TORCH), 0, 12, 20), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"The Wooden Torch disappears."});
    Item artifact = make_item(DAGGER);
    artifact.flags3 |= ITEM3_INSTA_ART;
    for (int i = 0; i < 5; ++i) {
        // The artifact must survive a break chance of 50 and go on beyond the block to a grid
        // where it lies alone. Five rounds are run because earlier ones stay on the floor.
        const int16_t index = drop_item_near(artifact, 50, 12, 20);
        ASSERT_NE(index, 0);
        EXPECT_EQ(pile(item_list[index].y, item_list[index].x).size(), 1u);
    }
    // With no floor in the whole level it still lands, on the player.
    for (int y = 0; y < level_max_y; ++y)
        for (int x = 0; x < level_max_x; ++x) grid_at(y, x).feature = FEAT_GRANITE;
    const int16_t index = drop_item_near(artifact, 0, 12, 20);
    ASSERT_NE(index, 0);
    // The player's grid is the last resort and is taken although it is granite by now and a scroll
    // was put there before.
    EXPECT_EQ(item_list[index].y, player_y);
    EXPECT_EQ(item_list[index].x, player_x);
}

TEST_F(ItemPlacement, LavaAndWaterTakeTheirObjectsLoudlyOnlyWhenDropped) {
    struct Case {
        uint8_t feature;
        int kind;
        int chance;
        std::vector<std::string> shown;
    };
    for (const Case& c : std::vector<Case>{
             {FEAT_SHALLOW_LAVA, LIGHT_SCROLL, 0, {"The Light burns in the lava."}},
             {FEAT_SHALLOW_LAVA, LIGHT_SCROLL, -1, {}},
             {FEAT_SHALLOW_WATER, FIRE_RESISTANCE_RING, 0, {"The Fire Resistance disappears."}},
             {FEAT_SHALLOW_WATER, FIRE_RESISTANCE_RING, -1, {}}}) {
        SCOPED_TRACE(c.kind);
        // The whole area in reach gets the same terrain, so that no drier or cooler grid near by
        // can save the object.
        for (int y = 9; y <= 15; ++y)
            for (int x = 17; x <= 23; ++x) grid_at(y, x).feature = c.feature;
        forget_messages();
        EXPECT_EQ(drop_item_near(make_item(c.kind), c.chance, 12, 20), 0);
        std::vector<std::string> shown = messages();
        // A chance of 0 loses the object with a message, and -1 loses it without one; both return
        // 0.
        EXPECT_EQ(shown.size(), c.shown.size());
        if (!c.shown.empty()) {
            // Just the last 12 characters are compared, such as "in the lava.", so the wording of
            // the object's name does not matter.
            EXPECT_NE(shown[0].find(c.shown[0].substr(c.shown[0].size() - 12)), std::string::npos);
        }
    }
    // A torch floats where a ring sinks.
    EXPECT_NE(drop_item_near(make_item(TORCH), 0, 12, 20), 0);
}

TEST_F(ItemPlacement, OnlyAThrowRollsBeneathThePlayersFeet) {
    grid_at(player_y, player_x).feature = FEAT_FLOOR;
    forget_messages();
    // The message depends on the chance: 0 stands for a plain drop and stays silent, while 1 on
    // the same grid brings the message.
    ASSERT_NE(drop_item_near(make_item(TORCH), 0, player_y, player_x), 0);
    EXPECT_FALSE(shown("You feel something roll beneath your feet."));
    ASSERT_NE(drop_item_near(make_item(TORCH), 1, player_y, player_x), 0);
    EXPECT_TRUE(shown("You feel something roll beneath your feet."));
}

TEST_F(ItemPlacement, GoodDropsAreKnownAsAsked) {
    for (int know : {0, 1, 2}) {
        SCOPED_TRACE(know);
        // Unhooks the piles of the round before, so that the count below starts from empty grids.
        for (int y = 1; y < 30; ++y)
            for (int x = 1; x < 40; ++x) grid_at(y, x).object_head = 0;
        // Awareness belongs to the kinds and would carry over from the round with know 1, so it is
        // cleared again.
        for (int k = 1; k < FIXTURE_KIND_COUNT; ++k) fixture_kind(k).aware = 0;
        drop_good_items(12, 20, 3, know == 1, know);
        // Counts the objects in the 7 by 7 block around (12, 20), which must hold the three that
        // were dropped.
        int count = 0;
        for (int y = 9; y <= 15; ++y)
            for (int x = 17; x <= 23; ++x)
                for (int16_t i : pile(y, x)) {
                    ++count;
                    const Item& item = item_list[i];
                    // With 0 neither object nor kind is known. With 1 both are. With 2 the object
                    // is identified but its kind stays unaware.
                    EXPECT_EQ((item.ident & IDENT_KNOWN) != 0, know != 0);
                    if (know != 1) EXPECT_EQ(fixture_kind(item.kind).aware, 0);
                    else EXPECT_NE(fixture_kind(item.kind).aware, 0);
                }
        EXPECT_EQ(count, 3);
    }
}

}  // namespace
