// Detections around the player on a small floor level: what each finds, how
// far, what it changes, and what it says.
#include "effect/detection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/traps.h"
#include "monster/monster_fixture.h"
#include "monster/monster_list.h"
#include "monster/monster_placement.h"
#include "object/item.h"
#include "player/deferred_work.h"
#include "player/player_record.h"

namespace {

// Setting up blanks what the level's grids remember, so a mark found later was left by a
// detection. The tests lay out items with drop(), run a detection, and read its traces through
// remembered() and shown_by_detection().
class Detection : public MonsterTest {
protected:
    void SetUp() override {
        MonsterTest::SetUp();
        // Nothing is seen but what a detection shows.
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x) grid_at(y, x).info = 0;
        // The traps that the tests place are read back through field_list, so the list is set up
        // before any of them.
        allocate_field_list(64);
    }

    // An object of the class lying at (y, x), or carried by the monster.
    static Item& drop(uint8_t tval, int y, int x, int16_t carrier = 0) {
        const int16_t index = take_item_slot();
        Item& item = item_list[index];
        item.kind = 1;
        item.tval = tval;
        item.number = 1;
        item.y = static_cast<int16_t>(y);
        item.x = static_cast<int16_t>(x);
        item.held_by = carrier;
        // The item goes to the front of its chain, on the monster or on the grid. Its link must
        // take the old head before the head is overwritten, or the item would point at itself and
        // the rest of the chain would be lost.
        if (carrier != 0) {
            item.next_item = monster(carrier).carried;
            monster(carrier).carried = index;
        } else {
            item.next_item = grid_at(y, x).object_head;
            grid_at(y, x).object_head = index;
        }
        return item;
    }
    static bool remembered(int y, int x) { return (grid_at(y, x).info & GRID_MARK) != 0; }
    // Both bits must be set; comparing with the whole mask keeps one of them alone from counting.
    static bool shown_by_detection(int index) {
        return (monster(index).transient & (TRANSIENT_SHOW | TRANSIENT_MARK)) == (TRANSIENT_SHOW | TRANSIENT_MARK);
    }
};

// The traps lie in the player's row, so their distance is simply the difference in columns, and 30
// and 31 fall on either side of the limit.
TEST_F(Detection, TrapsAreFoundThirtyGridsAwayButNotThirtyOne) {
    // An empty level gives false and no message, which also shows that the find below comes from
    // the traps placed next.
    EXPECT_FALSE(sense_traps_nearby());
    EXPECT_TRUE(messages().empty());

    place_random_trap(player_y, player_x + 30, false);
    place_random_trap(player_y, player_x + 31, false);
    // The one-row step makes the remembered row differ from the starting one, while the trap 30
    // columns off stays within reach.
    player->y = player_y + 1;  // where the detection is made is remembered
    EXPECT_TRUE(sense_traps_nearby());
    EXPECT_TRUE(shown("You sense the presence of traps!"));
    EXPECT_TRUE(field_list[*head(player_y, player_x + 30)].info & FIELD_INFO_MARK);
    EXPECT_FALSE(field_list[*head(player_y, player_x + 31)].info & FIELD_INFO_MARK);
    EXPECT_EQ(player->traps_detected, 1);
    EXPECT_EQ(player->trap_detect_y, player_y + 1);
    EXPECT_EQ(player->trap_detect_x, player_x);
}

// Finding the chest sets its known bit, and a known chest no longer counts as a find. The second
// detection is therefore false and silent although the chest still lies there.
TEST_F(Detection, ATrappedChestBecomesKnownOnce) {
    Item& chest = drop(TV_CHEST, player_y, player_x + 2);
    chest.pval = 1;  // a trap value with trap bits
    EXPECT_TRUE(sense_traps_nearby());
    EXPECT_TRUE(chest.ident & IDENT_KNOWN);
    forget_messages();
    EXPECT_FALSE(sense_traps_nearby());
    EXPECT_TRUE(messages().empty());
}

// Each feature is laid twice, once near the player and once 31 columns away. The near one must be
// remembered and, if hidden, turned into its visible form; the far one must stay unmarked and
// unchanged, so a detection may not reveal beyond its reach.
TEST_F(Detection, TerrainDetectionsMarkTheirGridsAndRevealWhatIsHidden) {
    struct Case {
        uint8_t feature;
        bool (*detect)();
        const char* message;
        uint8_t becomes;  // 0: stays as it is
    } cases[] = {
        {FEAT_SECRET_DOOR, sense_doors_nearby, "You sense the presence of doors!", FEAT_CLOSED_DOOR},
        {FEAT_OPEN_DOOR, sense_doors_nearby, "You sense the presence of doors!", 0},
        {FEAT_BROKEN_DOOR, sense_doors_nearby, "You sense the presence of doors!", 0},
        {FEAT_DOWN_STAIRS, sense_stairs_nearby, "You sense the presence of stairs!", 0},
        {FEAT_UP_STAIRS, sense_stairs_nearby, "You sense the presence of stairs!", 0},
        {FEAT_MAGMA_HIDDEN_TREASURE, sense_buried_treasure_nearby, "You sense the presence of buried treasure!",
         FEAT_MAGMA_TREASURE},
        {FEAT_QUARTZ_HIDDEN_TREASURE, sense_buried_treasure_nearby, "You sense the presence of buried treasure!",
         FEAT_QUARTZ_TREASURE},
    };
    const int y = player_y + 5, x = player_x - 5, far_x = player_x + 31;
    for (const Case& c : cases) {
        // A fresh cell drops the mark of the case before, which would otherwise pass for a find of
        // this one.
        grid_at(y, x) = GridCell{};
        grid_at(y, far_x) = GridCell{};
        grid_at(y, x).feature = grid_at(y, far_x).feature = c.feature;
        forget_messages();
        EXPECT_TRUE(c.detect()) << c.message;
        EXPECT_TRUE(shown(c.message)) << c.message;
        EXPECT_TRUE(remembered(y, x)) << c.message;
        EXPECT_FALSE(remembered(y, far_x)) << c.message;
        EXPECT_EQ(grid_at(y, x).feature, c.becomes ? c.becomes : c.feature) << c.message;
        EXPECT_EQ(grid_at(y, far_x).feature, c.feature) << c.message;
        // Floor is put back so that the next case meets its own feature only, and so that the
        // closing loop has nothing left to find.
        grid_at(y, x) = GridCell{0, FEAT_FLOOR, 0, 0, 0, 0, 0};
        grid_at(y, far_x) = GridCell{0, FEAT_FLOOR, 0, 0, 0, 0, 0};
    }
    forget_messages();
    for (bool (*detect)() : {sense_doors_nearby, sense_stairs_nearby, sense_buried_treasure_nearby})
        EXPECT_FALSE(detect());
    EXPECT_TRUE(messages().empty());
}

// Gold in a monster's pack must stay unfound in every round here, even once the carrier itself is
// detected.
TEST_F(Detection, GoldIsFoundOnTheFloorAndAsCoinsThatCreepButNotInAPack) {
    const int rat = place("cave rat", player_y, player_x + 3);
    ASSERT_NE(rat, 0);
    Item& carried = drop(TV_GOLD, player_y, player_x + 3, static_cast<int16_t>(rat));
    EXPECT_FALSE(sense_gold_nearby());
    EXPECT_EQ(carried.marked, 0);

    Item& gold = drop(TV_GOLD, player_y + 2, player_x);
    Item& sword = drop(TV_SWORD, player_y + 3, player_x);
    EXPECT_TRUE(sense_gold_nearby());
    EXPECT_EQ(gold.marked, 1);
    EXPECT_EQ(sword.marked, 0);
    EXPECT_EQ(carried.marked, 0);

    // The floor gold is unmarked and its coordinates moved away, so the next find has to come from
    // the rat.
    gold.marked = 0;
    gold.y = gold.x = 0;  // out of reach
    // The symbol in the race record is what makes the rat pass for creeping coins. It belongs to
    // the race, so it would do the same for other cave rats.
    monster_races.records[monster(rat).race].default_symbol = '$';
    forget_messages();
    EXPECT_TRUE(sense_gold_nearby());
    EXPECT_TRUE(shown("You sense the presence of treasure!"));
    EXPECT_TRUE(shown_by_detection(rat));

    // The object detection takes the sword that the gold detection passed over, and still leaves
    // the pack alone.
    EXPECT_TRUE(sense_objects_nearby());
    EXPECT_EQ(sword.marked, 1);
    EXPECT_EQ(carried.marked, 0);
}

TEST_F(Detection, MagicObjectsAreThoseWithNamesPowersOrBonuses) {
    // Bonuses to hit and to damage count together: 2 and -1 leave 1 and are magic, while 3 and -3
    // leave 0 and are not. A bonus to armour or a name is enough alone. The ring, rod, scroll and
    // book are magic with every number at zero, the potion is not, and for amulets the sval
    // decides.
    struct Case {
        uint8_t tval, sval;
        int16_t to_h, to_d, to_a, name;
        bool magic;
    } cases[] = {
        {TV_SWORD, 0, 0, 0, 0, 0, false},   {TV_SWORD, 0, 2, -1, 0, 0, true}, {TV_SWORD, 0, 3, -3, 0, 0, false},
        {TV_SWORD, 0, 0, 0, 0, 5, true},    {TV_SOFT_ARMOR, 0, 0, 0, 1, 0, true},
        {TV_AMULET, 2, 0, 0, 0, 0, false},  {TV_AMULET, 3, 0, 0, 0, 0, true}, {TV_RING, 0, 0, 0, 0, 0, true},
        {TV_ROD, 0, 0, 0, 0, 0, true},      {TV_SCROLL, 0, 0, 0, 0, 0, true}, {TV_ARCANE_BOOK, 0, 0, 0, 0, 0, true},
        {TV_POTION, 0, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        Item& item = drop(c.tval, player_y + 1, player_x + 1);
        item.sval = c.sval;
        item.to_h = c.to_h;
        item.to_d = c.to_d;
        item.to_a = c.to_a;
        item.name = c.name;
        forget_messages();
        EXPECT_EQ(sense_magic_objects_nearby(), c.magic) << int(c.tval) << "/" << int(c.sval);
        EXPECT_EQ(item.marked, c.magic ? 1 : 0) << int(c.tval);
        EXPECT_EQ(shown("You sense the presence of magic objects!"), c.magic);
        // The next case drops its item on the same grid, where one left over from a magic case
        // could be found in its place.
        delete_items_at(player_y + 1, player_x + 1);
    }
}

// The five monsters differ in what a detection can ask about: the rat is plain, the ghost unseen,
// the golem not living, the imp disguised, and the last rat 31 columns away, which must not appear
// in any list.
TEST_F(Detection, MonsterDetectionsTakeTheirKindAndSkipTheDisguisedAndUnseen) {
    const int rat = place("cave rat", player_y, player_x + 4);
    const int ghost = place("wall ghost", player_y + 2, player_x + 4);
    const int golem = place("rubble golem", player_y + 4, player_x + 4);
    const int imp = place("jester imp", player_y + 6, player_x + 4);
    const int far = place("cave rat", player_y, player_x + 31);
    ASSERT_TRUE(rat && ghost && golem && imp && far);
    monster(imp).status |= STATUS_DISGUISED;
    // Reads and clears the marks in one go, so each list shows only the detections since the last
    // call. The order is that of the loop, not of the find, which is why the expected lists run
    // rat, ghost, golem, imp.
    const auto detected = [&] {
        std::vector<int> found;
        for (int i : {rat, ghost, golem, imp, far}) {
            if (shown_by_detection(i)) found.push_back(i);
            monster(i).transient = 0;
        }
        return found;
    };
    EXPECT_TRUE(sense_monsters_nearby());
    EXPECT_EQ(detected(), (std::vector<int>{rat, golem}));
    // Monsters shown this way have to be hidden again later, and the detection must leave word of
    // that.
    EXPECT_EQ(monster_repair_pending, 1);
    // Being able to see the invisible adds the ghost to the plain detection; the disguised imp
    // stays out.
    player->see_invisible = 5;
    EXPECT_TRUE(sense_monsters_nearby());
    EXPECT_EQ(detected(), (std::vector<int>{rat, ghost, golem}));
    player->see_invisible = 0;

    EXPECT_TRUE(sense_invisible_nearby());
    EXPECT_EQ(detected(), (std::vector<int>{ghost}));
    EXPECT_TRUE(sense_living_nearby());
    EXPECT_EQ(detected(), (std::vector<int>{rat}));
    // This detection asks neither whether a monster can be seen nor whether it is disguised, so
    // the ghost and the imp come up with the golem.
    EXPECT_TRUE(sense_unnatural_nearby());
    EXPECT_EQ(detected(), (std::vector<int>{ghost, golem, imp}));

    // The evil are found, and the race learns it; the recall window showing
    // that race is redrawn.
    const int ghost_race = monster(ghost).race;
    // The lore and the window flags are emptied first, so the bits checked below can only come
    // from this detection.
    monster_races.records[ghost_race].lore_flags[2] = 0;
    player->recall_race = static_cast<int16_t>(ghost_race);
    player->window = 0;
    EXPECT_TRUE(sense_evil_nearby());
    EXPECT_EQ(detected(), (std::vector<int>{ghost, imp}));
    EXPECT_TRUE(monster_races.records[ghost_race].lore_flags[2] & MONSTER3_EVIL);
    EXPECT_TRUE(player->window & WINDOW_MONSTER_RECALL);
    EXPECT_TRUE(shown("You sense the presence of evil creatures!"));
    player->recall_race = 0;

    // Each character of the string is a symbol to look for: r takes the rat and G the ghost.
    EXPECT_TRUE(sense_monsters_by_symbols("rG"));
    EXPECT_EQ(detected(), (std::vector<int>{rat, ghost}));
    EXPECT_FALSE(sense_monsters_by_symbols("Q"));
}

// One thing is laid out for each detection, at most eight rows away. The potion is there for the
// objects message, the ghost for the invisible creatures and the rat for the monsters.
TEST_F(Detection, DetectingEverythingRunsEachDetectionAndSaysEachFind) {
    place_random_trap(player_y + 1, player_x + 1, false);
    grid_at(player_y + 2, player_x).feature = FEAT_SECRET_DOOR;
    grid_at(player_y + 3, player_x).feature = FEAT_DOWN_STAIRS;
    grid_at(player_y + 4, player_x).feature = FEAT_QUARTZ_HIDDEN_TREASURE;
    drop(TV_GOLD, player_y + 5, player_x);
    drop(TV_POTION, player_y + 6, player_x);
    ASSERT_TRUE(place("wall ghost", player_y + 7, player_x));
    ASSERT_TRUE(place("cave rat", player_y + 8, player_x));
    EXPECT_TRUE(sense_everything_nearby());
    // The whole list is compared, so a missing or extra message fails, and so does a changed order
    // of the detections.
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "You sense the presence of traps!",
                              "You sense the presence of doors!",
                              "You sense the presence of stairs!",
                              "You sense the presence of buried treasure!",
                              "You sense the presence of treasure!",
                              "You sense the presence of objects!",
                              "You sense the presence of invisible creatures!",
                              "You sense the presence of monsters!",
                          }));
}

}  // namespace
