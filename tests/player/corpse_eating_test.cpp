// Eating the remains on the player's grid, by race, with the shipped field
// kinds: the questions, the food, the field gone, the turn and the poison.
#include "player/corpse_eating.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "effect/projection_fixture.h"
#include "game/player_turn.h"
#include "level/field_pool.h"
#include "player/player_tables.h"
#include "player/racial_powers.h"

namespace {

using Texts = std::vector<std::string>;

// Fixture for meals on the player's own grid. A test places remains, sets the race and food, then
// calls eat(), which sends one ^E command and leaves texts, food and energy behind to be checked.
class CorpseEating : public ProjectionEffectTest {
protected:
    void SetUp() override {
        ProjectionEffectTest::SetUp();
        name_race(1, 1, "cave rat");
        player->poison = 0;
    }
    // Remains of race 1 on the player's grid; the last placed lies first.
    static int16_t remains(int kind) {
        const int16_t index = field_place(player->y, player->x, kind);
        field_list[index].data[1] = 0;
        // The 1 is the race that SetUp names "cave rat", which is how that name gets into the
        // expected texts.
        field_list[index].data[2] = 1;
        return index;
    }
    // ^E through the dispatcher, the keys answering its question.
    void eat(const std::string& keys = "") {
        clear_message_log();
        message_line_busy = 0;
        // 55 is neither of the results the tests expect, so a 0 or 100 found after the command was
        // set by the command itself.
        player->energy_used = 55;
        // Masking 'E' (0x45) with 0x1f gives 5, the control code of ^E.
        player->command_code = 'E' & 0x1f;
        harness->type(keys, 1);
        act(dispatch_command_key);
    }
    static bool on_grid(int16_t index) {
        // The fields of a grid are chained by index, and index 0 ends the chain.
        for (int16_t i = at(player->y, player->x).field_head; i != 0; i = field_list[i].next)
            if (i == index) return true;
        return false;
    }
};

TEST_F(CorpseEating, EachRaceByWhatLiesThere) {
    struct Case {
        int race, food;
        bool skeleton_first;
        const char* keys;
        Texts said;
        int food_after;
        bool corpse_eaten;
    };
    const Texts human = {"The cave rat skeleton looks too dry to contain any value.",
                         "Your stomach revolts at the thought!"};
    // Takes the list by value, so the shared human texts keep their two entries for the row that
    // answers "n".
    auto with = [](Texts texts, const char* more) {
        texts.push_back(more);
        return texts;
    };
    // A corpse feeds a human 200 (1500 to 1700), a half-orc 300 (500 to 800) and a ghoul 2000
    // (9000 to 11000). At 2500 the human and the half-orc are turned away, while the ghoul still
    // eats at 9000.
    const Case cases[] = {
        {RACE_HUMAN, 1500, true, " y", with(human, "You manage to choke down the meat."), 1700, true},
        {RACE_HUMAN, 1500, true, " n", human, 1500, false},
        {RACE_HUMAN, 2500, true, "", {"You can't possibly be serious!"}, 2500, false},
        {RACE_ELF, 500, false, "", {"Your stomach revolts at the very idea!"}, 500, false},
        {RACE_HALF_ORC, 2500, false, "", {"You're not even hungry yet!"}, 2500, false},
        {RACE_HALF_ORC, 500, false, "y", {"The corpse tastes terrible!"}, 800, true},
        {RACE_GOLEM, 500, false, "", {"The flesh of mortals contains no sustenance for you."}, 500, false},
        {RACE_GHOUL, 9000, false, "", {"The corpse tastes delicious!"}, 11000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.race) + " " + c.keys);
        // A row that refuses leaves its corpse lying, so the grid has to be emptied before the
        // next row places its own.
        field_wipe_all();
        const int16_t corpse = remains(FIELD_KIND_CORPSE);
        if (c.skeleton_first) {
            const int16_t skeleton = remains(FIELD_KIND_SKELETON);
            ASSERT_EQ(at(player->y, player->x).field_head, skeleton);
        }
        player->race_id = static_cast<uint8_t>(c.race);
        player->food = static_cast<int16_t>(c.food);
        restart();
        eat(c.keys);
        // The hunger and poison setters may speak after.
        Texts said = messages();
        // Drops trailing extras only: with three texts expected, a log of four is cut to three,
        // but a log of two stays at two and fails the comparison.
        said.resize(std::min(said.size(), c.said.size()));
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(player->food, c.food_after);
        EXPECT_EQ(on_grid(corpse), !c.corpse_eaten);
        EXPECT_EQ(player->energy_used, c.corpse_eaten ? 100 : 0);
    }
}

TEST_F(CorpseEating, TheQuestionNamesTheCorpse) {
    remains(FIELD_KIND_CORPSE);
    player->race_id = RACE_HUMAN;
    player->food = 500;
    clear_message_log();
    player->command_code = 'E' & 0x1f;
    harness->type(" ", 1);
    player->skip_more = 1;
    // Stops while the question is still open, since no y or n was typed, so the prompt can be read
    // from row 0.
    run_to_wait(dispatch_command_key);
    EXPECT_EQ(row(0), "Are you sure you want to eat the cave rat corpse? [y/n]");
}

TEST_F(CorpseEating, SkeletonsFeedLessAndNothingThereTakesNoTime) {
    const int16_t bones = remains(FIELD_KIND_SKELETON);
    player->race_id = RACE_GHOUL;
    player->food = 500;
    eat();
    EXPECT_EQ(messages().front(), "The bones taste delicious!");
    // Bones give half of what a corpse gives in the table above: 1000 instead of 2000 for a ghoul,
    // and 100 instead of 200 for a human below.
    EXPECT_EQ(player->food, 1500);
    EXPECT_FALSE(on_grid(bones));

    player->race_id = RACE_HUMAN;
    player->food = 500;
    remains(FIELD_KIND_SKELETON);
    eat(" y");
    // Entry 0 is a remark made before the meal, so the eating text is the second one.
    EXPECT_EQ(messages().at(1), "You crunch the bones hungrily.");
    EXPECT_EQ(player->food, 600);

    // Nothing there, by ^E and by the Ghoul's power (whose charge is 0).
    eat();
    EXPECT_EQ(messages(), Texts{"You see no fresh skeleton or corpse here!"});
    EXPECT_EQ(player->energy_used, 0);
    player->race_id = RACE_GHOUL;
    player->level = 1;
    player->stat_cur[STAT_CON] = 200;
    // The power is called without eat(), which would have cleared the log. The same text from the
    // ^E before it would otherwise stand there twice.
    clear_message_log();
    act([] { use_racial_power(26); });
    EXPECT_EQ(messages(), Texts{"You see no fresh skeleton or corpse here!"});
    EXPECT_EQ(player->energy_used, 0);
}

TEST_F(CorpseEating, PoisonFollowsMoreOftenFromAPoisonousRace) {
    auto poisoned_meals = [&](int race) {
        int poisoned = 0;
        for (uint32_t seed = 1; seed <= 400; ++seed) {
            field_wipe_all();
            remains(FIELD_KIND_CORPSE);
            player->race_id = static_cast<uint8_t>(race);
            player->food = 500;
            player->poison = 0;
            // Seeded after the remains are placed, so the meal starts from the same random state
            // for a given seed and the counts repeat from run to run.
            rng_seed(seed);
            eat(race == RACE_GHOUL ? "" : " y");
            EXPECT_TRUE(player->poison == 0 || (player->poison >= 6 && player->poison <= 15));
            poisoned += player->poison > 0;
        }
        return poisoned;
    };
    EXPECT_FALSE(race_corpse_poisonous(1));
    // Over 400 meals this accepts 188 to 268 poisonings, around 57 percent. The poisonous race
    // below is held to 260 to 340, around 75 percent.
    EXPECT_NEAR(poisoned_meals(RACE_HUMAN), 228, 40);
    EXPECT_EQ(poisoned_meals(RACE_GHOUL), 0);
    struct Blow {
        const char* effect;
        bool poisonous;
    };
    // One blow in slot 3 decides the answer, as race 1 was not poisonous before it was filled in.
    for (const Blow& b : {Blow{"POISON", true}, Blow{"DISEASE", true}, Blow{"HURT", false}}) {
        races[1].blows[3] = MonsterBlow{};
        races[1].blows[3].method = 1;
        for (size_t e = 0; e < blow_effect_names.size(); ++e)
            if (blow_effect_names[e] && std::string(blow_effect_names[e]) == b.effect)
                races[1].blows[3].effect = static_cast<uint8_t>(e);
        EXPECT_EQ(race_corpse_poisonous(1), b.poisonous) << b.effect;
    }
    // The loop ends with HURT in this slot, so the effect is set again before counting. The method
    // of 1 stays from the loop.
    races[1].blows[3].effect = 2;
    EXPECT_NEAR(poisoned_meals(RACE_HUMAN), 300, 40);
    EXPECT_FALSE(race_corpse_poisonous(0));
}

}  // namespace
