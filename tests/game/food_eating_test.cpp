// Eating: every sub-class in one known state, the resisted ones, poisonous
// food, the cursed wound, and what each race draws from a meal.
#include "game/food_eating.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/item_use_fixture.h"

namespace {

class FoodEating : public ItemUseTest {};

// One kind, RATION, is carried under each sub-class number in turn, so the sval is what differs
// between rounds. A meal must cost a full turn, empty slot 0 and mark the kind as tried, whatever
// it did; awareness is expected just for the numbers in the set. Sval 12, for example, shows
// nothing in this state, so it ends tried but not aware.
TEST_F(FoodEating, EverySubClassTakesItsTurnAndIsLearntWhereItShows) {
    // Which sub-classes show in a fed, healthy, unhurt level-1 Human.
    const std::set<int> shown = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 32, 33, 35, 36, 37, 38, 39, 40};
    for (int sval = 0; sval <= 42; ++sval) {
        SCOPED_TRACE(sval);
        restart();
        clear_inventory();
        reset_character();
        carry_one(RATION, TV_FOOD, static_cast<uint8_t>(sval), 100);
        use(eat_food, 0);
        EXPECT_EQ(player->energy_used, 100);
        EXPECT_EQ(inventory[0].kind, 0);
        EXPECT_TRUE(kind_tried(RATION));
        EXPECT_EQ(kind_aware(RATION), shown.count(sval) == 1);
    }
}

TEST_F(FoodEating, AResistedFoodChangesNothingAndIsNotNoticed) {
    struct Case {
        int sval;
        // Pointers to members let one loop set any resistance and read the counter that belongs to
        // it.
        uint8_t PlayerRecord::*resistance;
        int16_t PlayerRecord::*counter;
    };
    const Case cases[] = {
        {0, &PlayerRecord::resist_poison_perm, &PlayerRecord::poison},
        {1, &PlayerRecord::resist_blindness, &PlayerRecord::blindness},
        {2, &PlayerRecord::resist_fear, &PlayerRecord::fear},
        {3, &PlayerRecord::resist_confusion, &PlayerRecord::confusion},
        {4, &PlayerRecord::resist_chaos, &PlayerRecord::hallucination},
        {5, &PlayerRecord::free_action, &PlayerRecord::paralysis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sval);
        reset_character();
        player->*c.resistance = 1;
        carry_one(RATION, TV_FOOD, static_cast<uint8_t>(c.sval));
        use(eat_food, 0);
        EXPECT_EQ(player->*c.counter, 0);
        EXPECT_FALSE(kind_aware(RATION));
        // The second meal runs on the same character without another reset, so the resistance has
        // to be taken away by hand, or the counter would stay at 0 again.
        player->*c.resistance = 0;
        // Unresisted, the counter lands in the table's range.
        carry_one(RATION, TV_FOOD, static_cast<uint8_t>(c.sval));
        use(eat_food, 0);
        // The upper bound is twice the lower one: blindness (sval 1) must land in 200 to 400,
        // hallucination (sval 4) in 250 to 500, and the other four in 10 to 20.
        const int low = c.sval == 1 ? 200 : c.sval == 4 ? 250 : 10;
        EXPECT_GE(player->*c.counter, low);
        EXPECT_LE(player->*c.counter, 2 * low);
        EXPECT_TRUE(kind_aware(RATION));
    }
    // The timed resistance to poison serves as well as the lasting one.
    reset_character();
    player->poison = 0;
    player->resist_poison = 5;
    carry_one(RATION, TV_FOOD, 0);
    use(eat_food, 0);
    EXPECT_EQ(player->poison, 0);
}

TEST_F(FoodEating, PoisonousFoodHurtsDrainsAndCanKill) {
    struct Case {
        int sval;
        int dice, sides, stat;
    };
    const Case cases[] = {{6, 6, 6, STAT_STR},   {7, 6, 6, STAT_CON},   {8, 8, 8, STAT_INT},
                          {9, 8, 8, STAT_WIS},   {10, 10, 10, STAT_CON}, {11, 10, 10, STAT_STR}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sval);
        reset_character();
        carry_one(RATION, TV_FOOD, static_cast<uint8_t>(c.sval));
        const int before = player->hp;
        use(eat_food, 0);
        const int lost = before - player->hp;
        // With n dice of s sides the loss lies between n and n * s, so 6d6 must take 6 to 36
        // points and 10d10 must take 10 to 100. The stat check that follows counts on the reset
        // character having 15 in each stat.
        EXPECT_GE(lost, c.dice);
        EXPECT_LE(lost, c.dice * c.sides);
        EXPECT_LT(player->stat_cur[c.stat], 15);
    }
    reset_character();
    // The lowest roll of 6d6 is 6, so a single hit point makes death certain whatever the dice
    // show.
    player->hp = 1;
    carry_one(RATION, TV_FOOD, 6);
    use(eat_food, 0);
    EXPECT_TRUE(player->is_dead);
    EXPECT_STREQ(player->death_cause, "poisonous food");
    // The character is shared state, so the marks of death are taken off again before the test
    // ends.
    player->is_dead = 0;
    player->leaving = 0;
}

TEST_F(FoodEating, TheWaybreadMendsTheCursedWoundByItsStep) {
    struct Case {
        int16_t wound;
        int16_t after;
        const char* text;
    };
    // The counter climbs as the wound mends. A meal lifts 5000 by 2000 to 7000, while from 9000
    // the same step is enough to close the wound, which is stored as 0. A counter of 0 means no
    // wound at all: it must stay 0 and not be raised to 2000.
    const Case cases[] = {{5000, 7000, "You feel a bit stronger."}, {9000, 0, "Your wound heals!"}, {0, 0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wound);
        reset_character();
        player->cursed_wound = c.wound;
        carry_one(RATION, TV_FOOD, 39);
        use(eat_food, 0);
        EXPECT_EQ(player->cursed_wound, c.after);
        EXPECT_TRUE(said("That tastes good."));
        // This message belongs to a wound that is still open after the meal, so it must be absent
        // both when the wound closes and when there was none.
        EXPECT_EQ(said("You feel a bit stronger."), c.after != 0);
        if (c.text) {
            EXPECT_TRUE(said(c.text));
        }
    }
    // Sval 40 closes any wound outright.
    reset_character();
    player->cursed_wound = 100;
    carry_one(RATION, TV_FOOD, 40);
    use(eat_food, 0);
    EXPECT_EQ(player->cursed_wound, 0);
}

TEST_F(FoodEating, EachRaceDrawsItsShareOfTheMeal) {
    struct Case {
        int race;
        int16_t food_before;
        int gained;
        std::vector<std::string> texts;
    };
    const std::string poor = "The food of mortals is poor sustenance for you.";
    const std::string scant = "Mere victuals hold scant sustenance for a being such as yourself.";
    const std::string blood = "Your hunger can only be satisfied with fresh blood!";
    // The ration is worth 1000. Golems and the three undead races beside them draw a twentieth of
    // it, 50, and vampires a tenth, 100. The vampire appears twice because the call for blood
    // depends on how hungry it still is: absent at 3000, present at 1000.
    const Case cases[] = {
        {RACE_HUMAN, 3000, 1000, {}},
        {RACE_GOLEM, 3000, 50, {poor}},
        {RACE_ZOMBIE, 3000, 50, {poor}},
        {RACE_SPECTRE, 3000, 50, {poor}},
        {RACE_GHOUL, 3000, 50, {poor}},
        {RACE_VAMPIRE, 3000, 100, {scant}},
        {RACE_VAMPIRE, 1000, 100, {scant, blood}},
        {RACE_SPRITE, 3000, 1000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.race);
        SCOPED_TRACE(c.food_before);
        reset_character();
        player->race_id = static_cast<uint8_t>(c.race);
        player->food = c.food_before;
        carry_one(RATION, TV_FOOD, SV_FOOD_RATION, 1000);
        use(eat_food, 0);
        EXPECT_EQ(player->food, c.food_before + c.gained);
        // All three texts are looked for in each case, so a message given to the wrong race fails
        // as well as a missing one.
        for (const std::string& text : {poor, scant, blood}) {
            const bool expected = std::find(c.texts.begin(), c.texts.end(), text) != c.texts.end();
            EXPECT_EQ(said(text), expected) << text;
        }
    }
}

TEST_F(FoodEating, ASkeletonLetsARationFallAndOtherFoodVanish) {
    player->race_id = RACE_SKELETON;
    player->food = 3000;
    carry_one(RATION, TV_FOOD, SV_FOOD_RATION, 1000);
    use(eat_food, 0);
    EXPECT_TRUE(said("The food falls through your jaws!"));
    EXPECT_EQ(player->food, 3000);
    EXPECT_EQ(inventory[0].kind, 0);
    // An identical ration lies at the player's feet.
    ASSERT_EQ(floor_number_of(RATION), 1);
    // The cell holds the index of its first object in item_list; the count asserted above makes
    // sure there is a ration to find.
    const Item& fallen = item_list[at(player->y, player->x).object_head];
    EXPECT_EQ(fallen.kind, RATION);
    EXPECT_EQ(fallen.sval, SV_FOOD_RATION);

    // The ration dropped by the first half must go, or the final count of 0 could not show that
    // the second food vanished.
    clear_floor();
    carry_one(RATION, TV_FOOD, 20, 1000);
    use(eat_food, 0);
    EXPECT_TRUE(said("The food falls through your jaws and vanishes!"));
    EXPECT_EQ(player->food, 3000);
    EXPECT_EQ(floor_number_of(RATION), 0);
}

TEST_F(FoodEating, TheCommandOffersFoodOfPackAndFloor) {
    carry_one(RATION, TV_FOOD, SV_FOOD_RATION, 100);
    inventory[0].number = 3;
    run(eat_food_command, "a");
    EXPECT_EQ(inventory[0].number, 2);
    EXPECT_EQ(player->energy_used, 100);
    EXPECT_TRUE(said("That tastes good."));
    // Escape at the item prompt must leave the pile at 2 and cost no turn.
    run(eat_food_command, "\x1b");
    EXPECT_EQ(inventory[0].number, 2);
    EXPECT_EQ(player->energy_used, 0);
    clear_inventory();
    // No key is scripted: with nothing edible the command has to give up before it asks for an
    // item.
    run(eat_food_command, "");
    EXPECT_EQ(last_message(), "You have nothing to eat.");
    EXPECT_EQ(player->energy_used, 0);
}

}  // namespace
