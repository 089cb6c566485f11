/*
 * Takes single steps with the player, mostly east from row 33, column 99, and checks the new
 * position, the energy charged and the last message. The base fixture swaps in a small field kind
 * table of its own, and a derived one lays Pattern grids under and beside the player. Steps run
 * inside the play harness, so keys for an expected question must be queued before the step, and a
 * step left without its key stops at the prompt. Energy starts at 100 for a step, which lets a
 * refund, a plain charge and a surcharge be told apart.
 */
#include "game/movement.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "data/field_kind_file.h"
#include "game/play_fixture.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "player/player_tables.h"
#include "terminal/string_pool.h"

namespace {

constexpr uint8_t PERMANENT = 63;

class Step : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        saved_kinds = field_kinds;
        saved_kind_count = field_kind_count;
        kinds = {};
        // Only kind 1 is a trap. Kind 2 keeps its default type, for tests that need a field
        // without trap behaviour.
        kinds[1].type = FIELD_TYPE_TRAP;
        field_kinds = kinds.data();
        field_kind_count = static_cast<uint16_t>(kinds.size());
    }
    void TearDown() override {
        // The global points into this fixture's own array, so it must be put back before the
        // fixture is destroyed or it would dangle.
        field_kinds = saved_kinds;
        field_kind_count = saved_kind_count;
        PlayTest::TearDown();
    }

    // One step east as the walk command takes it: 100 energy set first.
    void walk_east(bool jump = false) {
        // A step adjusts energy already charged: 0 afterwards means the turn was given back, 100 a
        // normal step, and 110 slow ground.
        player->energy_used = 100;
        act([jump] { step_player(6, jump); });
    }

    // A field of the kind on the grid east of the player.
    void put_field_east(int kind, uint16_t info) {
        // The record is built by hand at index 1, since a field_head of 0 means no field, and the
        // high-water mark is one past it. Its place comes from the player's position, so the
        // player must be placed first. A second call overwrites the first field.
        field_list[1] = FieldRecord{};
        field_list[1].kind = static_cast<int16_t>(kind);
        field_list[1].info = info;
        field_list[1].y = player->y;
        field_list[1].x = static_cast<int16_t>(player->x + 1);
        beside(6).field_head = 1;
        field_live_count = 1;
        field_high_water = 2;
    }

    FieldKind* saved_kinds = nullptr;
    uint16_t saved_kind_count = 0;
    std::array<FieldKind, 3> kinds{};
};

TEST_F(Step, TerrainDecidesWhetherTheStepHappensAndWhatItCosts) {
    struct Case {
        uint8_t feature;
        bool memorised;
        bool confused;
        int class_id;
        const char* message;  // null: the player moves
        int energy;
    };
    // Bumping into something memorised is free, but the same wall unmemorised costs 100, and so
    // does a known one when confused. Slow ground costs 110. The ranger walks 100 and 101 at the
    // plain price yet still pays 110 on 97, so the class does not waive every surcharge.
    const Case cases[] = {
        {FEAT_FLOOR, false, false, CLASS_WARRIOR, nullptr, 100},
        {FEAT_GRANITE, true, false, CLASS_WARRIOR, "There is a wall blocking your way.", 0},
        {FEAT_GRANITE, false, false, CLASS_WARRIOR, "You feel something blocking your way.", 100},
        {FEAT_GRANITE, true, true, CLASS_WARRIOR, "There is a wall blocking your way.", 100},
        {FEAT_RUBBLE, true, false, CLASS_WARRIOR, "There is rubble blocking your way.", 0},
        {FEAT_PILLAR, true, false, CLASS_WARRIOR, "There is a pillar blocking your way.", 0},
        {115, true, false, CLASS_WARRIOR, "The jungle is impassable.", 0},
        {FEAT_CLOSED_DOOR, true, false, CLASS_WARRIOR, "There is a closed door blocking your way.", 0},
        {FEAT_CLOSED_DOOR, false, false, CLASS_WARRIOR, "You feel a closed door blocking your way.", 100},
        {96, false, false, CLASS_WARRIOR, nullptr, 110},
        {100, false, false, CLASS_RANGER, nullptr, 100},
        {101, false, false, CLASS_RANGER, nullptr, 100},
        {97, false, false, CLASS_RANGER, nullptr, 110},
        {102, false, false, CLASS_WARRIOR, nullptr, 110},
        {8, false, false, CLASS_WARRIOR, nullptr, 100},
        {135, false, false, CLASS_WARRIOR, nullptr, 100},
    };
    for (const Case& c : cases) {
        restart();
        place_player(33, 99);
        // A blank cell drops the mark left by the previous case's bump, which would otherwise make
        // an unknown wall a known one.
        at(33, 100) = GridCell{};
        at(33, 100).feature = c.feature;
        if (c.memorised) at(33, 100).info = GRID_MARK;
        player->confusion = c.confused ? 10 : 0;
        player->class_id = static_cast<uint8_t>(c.class_id);
        walk_east();
        // Widened to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(int{c.feature});
        EXPECT_EQ(player->energy_used, c.energy);
        if (c.message) {
            EXPECT_EQ(player->x, 99);
            EXPECT_EQ(last_message(), c.message);
            EXPECT_TRUE(at(33, 100).info & GRID_MARK) << "a bump is remembered";
        } else {
            EXPECT_EQ(player->x, 100);
            EXPECT_EQ(count_messages(), 0);
        }
    }
}

TEST_F(Step, TheLevelEdgeIsAKnownWallBelowGroundAndTheWildernessEdgeOnTheSurface) {
    // A level without border walls: the step off the edge never reaches the accessor.
    place_player(33, DUNGEON_COLUMNS - 1);
    walk_east();
    EXPECT_EQ(last_message(), "There is a wall blocking your way.");
    // The edge is treated like memorised granite: the 100 energy set before the step is given
    // back.
    EXPECT_EQ(player->energy_used, 0);
    EXPECT_EQ(player->x, DUNGEON_COLUMNS - 1);

    player->depth = 0;
    walk_east();
    EXPECT_EQ(last_message(), "You cannot leave the wilderness.");
    EXPECT_EQ(player->energy_used, 0);
}

TEST_F(Step, AFieldThatForbidsEntryStopsThePlayerAndARunWithIt) {
    put_field_east(2, FIELD_INFO_NO_ENTER);
    // Set beforehand so that the check below can see the refused step end the run. The field is of
    // the kind without the trap type, so the refusal rests on its no-entry flag.
    player->running = 1;
    walk_east();
    EXPECT_EQ(last_message(), "You can't cross that!");
    EXPECT_EQ(player->x, 99);
    EXPECT_EQ(player->running, 0);
}

TEST_F(Step, AKnownTrapIsWalkedOntoOrDisarmedByTheWalkAndTheEasyDisarmOption) {
    struct Case {
        bool jump;
        bool easy_disarm;
        bool walks_on;
    };
    // The player walks on exactly when the two flags agree. Easy disarm turns a plain walk into a
    // disarm attempt, and the jump form swaps whichever meaning the option gives.
    for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false},
                          Case{true, true, true}}) {
        place_player(33, 99);
        // Both flags are set so that the trap counts as seen and remembered.
        put_field_east(1, FIELD_INFO_VIS | FIELD_INFO_MARK);
        set_option(opt::easy_disarm, c.easy_disarm);
        // A steady hand fails to disarm rather than setting the trap off.
        player->skill_disarm = 30000;
        walk_east(c.jump);
        EXPECT_EQ(player->x == 100, c.walks_on) << c.jump << c.easy_disarm;
        // Clears the field so that the next round can rebuild index 1 from nothing.
        field_wipe_all();
    }
}

TEST_F(Step, EasyOpenOpensTheClosedDoorInsteadOfBumping) {
    set_option(opt::easy_open, true);
    beside(6).feature = FEAT_CLOSED_DOOR;
    beside(6).info = GRID_MARK;
    walk_east();
    EXPECT_EQ(beside(6).feature, FEAT_OPEN_DOOR);
    EXPECT_EQ(player->x, 99);
    // Opening the door uses the turn, whereas bumping into a known door would have given it back.
    EXPECT_EQ(player->energy_used, 100);
    EXPECT_EQ(count_messages(), 0);
}

TEST_F(Step, APlayerWhoPassesWallsWalksThroughGraniteButNeverPermanentRock) {
    player->wraith_form = 20;
    beside(6).feature = FEAT_GRANITE;
    walk_east();
    EXPECT_EQ(player->x, 100);
    // The grid is looked up from where the player now stands, so after the first step this is
    // column 101.
    beside(6).feature = PERMANENT;
    beside(6).info = GRID_MARK;
    walk_east();
    EXPECT_EQ(player->x, 100);
    EXPECT_EQ(last_message(), "There is a wall blocking your way.");
}

TEST_F(Step, AVisiblePetIsPushedPastAndAConfusedPlayerAttacksItInstead) {
    const int pet = put_monster(33, 100, STATUS_PET);
    walk_east();
    EXPECT_EQ(player->x, 100);
    EXPECT_EQ(monster_list[pet].x, 99) << "the two change places";
    EXPECT_EQ(at(33, 99).monster, pet);
    EXPECT_EQ(at(33, 100).monster, 0);
    // Only the start of the message is compared, because the monster's name follows. The push also
    // makes the pet the monster whose health is tracked.
    EXPECT_EQ(last_message().rfind("You push past ", 0), 0u) << last_message();
    EXPECT_EQ(player->health_monster, pet);

    // The swap left the pet to the west, so the next step goes that way, and its energy is set by
    // hand because walk_east only goes east.
    player->confusion = 10;
    player->energy_used = 100;
    act([] { step_player(4, false); });
    EXPECT_EQ(player->x, 100) << "the blow lands instead of the push";
    EXPECT_EQ(monster_list[pet].x, 99);
    EXPECT_EQ(player->energy_used, 100);
}

TEST_F(Step, AMonsterThatIsNoCompanionIsFoughtAndAnUnseenOneInRockIsPassedOver) {
    const int foe = put_monster(33, 100);
    walk_east();
    EXPECT_EQ(player->x, 99);
    EXPECT_EQ(monster_list[foe].x, 100);
    EXPECT_EQ(player->energy_used, 100);

    at(32, 99).feature = FEAT_GRANITE;
    at(32, 99).info = GRID_MARK;
    // The monster is placed unseen inside memorised granite. Had the step turned into an attack,
    // the wall message would not be the last one.
    put_monster(32, 99, 0, false);
    player->energy_used = 100;
    act([] { step_player(8, false); });
    EXPECT_EQ(last_message(), "There is a wall blocking your way.") << "the wall, not the monster, stops the step";
}

// The Pattern: the player stands on `from`, the grid east is `to`.
class PatternStep : public Step {
protected:
    void set_up(int from, int to) {
        restart();
        place_player(33, 99);
        at(33, 99).feature = static_cast<uint8_t>(from);
        at(33, 100).feature = static_cast<uint8_t>(to);
        // Enough to survive the largest harm in the table, 100, so that the loss can be read
        // straight from what remains.
        player->hp = 200;
    }
    // The question the step asks, or "" when it asks none and moves on.
    std::string question_of(int from, int to) {
        set_up(from, to);
        player->energy_used = 100;
        // No key is queued, so a step that asks stops with its question still on the top screen
        // row. That step is left half done, which is why walk_pattern sets the scene up again
        // before answering.
        if (harness->run([] { step_player(6, false); }).end != RunEnd::WaitingForKey) return "";
        return row(0);
    }
    // The step with the answer typed at its question, if one comes.
    void walk_pattern(int from, int to, const char* answer) {
        set_up(from, to);
        // The answer has to be waiting before the step runs. A null answer queues nothing, so an
        // unexpected question would leave the player where he stands.
        if (answer) harness->type(answer);
        walk_east();
    }
};

TEST_F(PatternStep, EachStepOfThePatternIsFreeAskedOrHurts) {
    struct Case {
        int from;
        int to;
        const char* question;  // null: no question
        const char* answer;
        bool moves;
        int damage;
        const char* cause;
    };
    // Going from 66 to 67 follows the path, and 69 to 66 is free as well, so those numbers run in
    // a ring; 66 to 68 skips one and costs 25 after a yes. Leaving costs 10 from 65 but 50 from
    // 66. Grid 72 is entered and left without question or harm.
    const Case cases[] = {
        {66, 67, nullptr, nullptr, true, 0, ""},
        {69, 66, nullptr, nullptr, true, 0, ""},
        {66, 68, "Really stray from the proper path? [y/n] ", "y", true, 25, "Walking backwards along the Pattern"},
        {66, 68, "Really stray from the proper path? [y/n] ", "n", false, 0, ""},
        {FEAT_FLOOR, 65, "If you start walking the Pattern, you must walk the whole way. Ok? [y/n] ", "y", true, 0,
         ""},
        {FEAT_FLOOR, 70, "Really step onto the Pattern here? [y/n] ", "y", true, 100, "Stepping onto the Pattern"},
        {FEAT_FLOOR, 71, "Really step onto the Pattern here? [y/n] ", "n", false, 0, ""},
        {66, 73, nullptr, nullptr, true, 0, ""},
        {65, FEAT_FLOOR, "Really step off of the Pattern? [y/n] ", "y", true, 10, "Stepping off of the Pattern"},
        {FEAT_FLOOR, 66, "Really step onto the Pattern here? [y/n] ", "y", true, 25, "Stepping onto the Pattern"},
        {66, FEAT_FLOOR, "Really step off of the Pattern? [y/n] ", "y", true, 50, "Stepping off of the Pattern"},
        {FEAT_FLOOR, 72, nullptr, nullptr, true, 0, ""},
        {72, FEAT_FLOOR, nullptr, nullptr, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        // Emptied so that the cause read after the fatal step can only come from this case.
        player->death_cause[0] = '\0';
        std::string asked = c.question ? c.question : "";
        if (!asked.empty()) asked.pop_back();  // the screen row loses its last blank
        EXPECT_EQ(question_of(c.from, c.to), asked);
        walk_pattern(c.from, c.to, c.answer);
        EXPECT_EQ(player->x == 100, c.moves);
        EXPECT_EQ(player->hp, 200 - c.damage);
        if (!c.moves) {
            EXPECT_EQ(player->energy_used, 0) << "a refusal costs nothing";
        }
        // Harmless steps and refusals have no death to test. For the others, 25 damage against 24
        // hit points ends at -1.
        if (c.damage == 0) continue;
        // Once more one hit point short, so that the harm kills and names its cause.
        set_up(c.from, c.to);
        player->hp = static_cast<int16_t>(c.damage - 1);
        // A key for the "-more-" after "You die." and a no to the screen dump.
        harness->type(std::string(c.answer ? c.answer : "") + "\x1bn");
        walk_east();
        EXPECT_TRUE(player->is_dead);
        EXPECT_EQ(std::string(player->death_cause), c.cause);
        // The death is undone by hand so that the next case starts with a living player who is not
        // leaving the level.
        player->is_dead = 0;
        player->leaving = 0;
    }
}

TEST_F(PatternStep, TheStartAsksNothingOfAnUnsteadyPlayer) {
    player->stun = 10;
    // The table shows this same step asking for a yes. Here no answer is queued, so reaching
    // column 100 proves that nothing was asked.
    walk_pattern(FEAT_FLOOR, 65, nullptr);
    player->stun = 0;
    EXPECT_EQ(player->x, 100);
}

TEST_F(Step, SearchingOftenEnoughFindsTheSecretDoorOnEveryStep) {
    player->skill_perception = 50;
    player->skill_search = 1000;  // still sure in the dark
    // The door is two columns from the starting grid but diagonal to the one stepped onto, so
    // finding it shows that the search happens after the move.
    at(32, 101).feature = FEAT_SECRET_DOOR;
    walk_east();
    EXPECT_EQ(at(32, 101).feature, FEAT_CLOSED_DOOR);
    EXPECT_TRUE(at(32, 101).info & GRID_MARK);
    EXPECT_EQ(last_message(), "You have found a secret door.");
}

TEST_F(Step, GoldIsAlwaysTakenAndOtherObjectsFollowThePickupFlag) {
    // Both objects share one pile. Once the gold is taken the food must be left as its head.
    put_item(33, 100, TV_GOLD, 250);
    const int food = put_item(33, 100, TV_FOOD);
    walk_east();
    EXPECT_EQ(player->gold, 250);
    EXPECT_NE(last_message().find("You have found 250 gold pieces worth of"), std::string::npos);
    EXPECT_EQ(at(33, 100).object_head, food) << "the food stays without pickup";
    EXPECT_EQ(inventory[0].kind, 0);

    set_option(opt::always_pickup, true);
    // The argument says whether to pick up. With the option on, its inverse is false and leaves
    // the food, while passing the option itself takes it.
    act([] { stay_command(option_on(opt::always_pickup) == false); });
    EXPECT_EQ(at(33, 100).object_head, food) << "'g' stays still without pickup under always_pickup";
    act([] { stay_command(option_on(opt::always_pickup)); });
    EXPECT_EQ(inventory[0].tval, TV_FOOD) << "',' picks up";
    EXPECT_EQ(at(33, 100).object_head, 0);
}

TEST_F(Step, AnEqualsGInscriptionPicksUpWithoutTheQuestion) {
    set_option(opt::carry_query_flag, true);
    const int index = put_item(33, 100, TV_FOOD);
    item_list[index].inscription = intern_string("=g");
    // No key is queued, so had the carry query come up, the food could not have reached the pack.
    walk_east();
    EXPECT_EQ(inventory[0].tval, TV_FOOD);
}

TEST_F(Step, TheCarryQueryAsksAndEasyFloorCountsThePile) {
    set_option(opt::carry_query_flag, true);
    set_option(opt::always_pickup, true);
    put_item(33, 100, TV_FOOD);
    // The refusal is queued ahead of the step. The food must stay out of the pack and the prompt
    // must be gone from the top row.
    harness->type("n");
    walk_east();
    EXPECT_EQ(inventory[0].kind, 0);
    EXPECT_EQ(harness->port().row_text(0).find("Pick up"), std::string::npos) << "the line is cleared again";

    restart();
    place_player(33, 99);
    set_option(opt::always_pickup, false);
    set_option(opt::easy_floor, true);
    put_item(33, 101, TV_FOOD);
    put_item(33, 101, TV_FOOD);
    // The pile lies two columns away, so the first step only closes the distance and the second
    // reaches it. With pickup off the objects are counted, not taken.
    walk_east();
    walk_east();
    EXPECT_EQ(last_message(), "You see a pile of 2 items.");
}

}  // namespace
