// Remains, obstacles, the interaction answers, locks and jams on doors, and
// entrances, on a floor level with the shipped field kinds.
#include "level/field_handlers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/field_kind_file.h"
#include "data/info_grammar.h"
#include "data/monster_race_file.h"
#include "effect/projection_types.h"
#include "level/field_fixture.h"
#include "level/field_pool.h"
#include "level/level_gen.h"
#include "level/level_gen_helpers.h"
#include "player/deferred_work.h"
#include "player/player_record.h"

namespace {

using FieldHandlers = FieldTest;
using DoorFields = FieldTest;

// Three races: a plain one, a unique one, and one with a long name.
class CorpseFields : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        monster_races.allocate(4);
        info_block_allocate(monster_races.names, 128);
        name_race(1, 1, "bog hound");
        name_race(2, 20, "Grimwald the Patient");
        monster_races.records[2].flags[0] = MONSTER1_UNIQUE;
        name_race(3, 50, "very long-winded and improbably named beast");
    }
    void TearDown() override {
        info_block_release(monster_races.names);
        monster_races.release();
        FieldTest::TearDown();
    }
    static void name_race(int race, uint32_t offset, const char* name) {
        std::strcpy(monster_races.names.bytes + offset, name);
        monster_races.records[race].name = offset;
    }
    // Remains of the kind (corpse or skeleton) made as a dying monster makes them.
    static int16_t remains(int kind, FieldCorpseRace race) {
        const int16_t index = field_place(player_y, player_x, kind);
        field_run_slot(field_newest_link, FIELD_SLOT_INIT, &race);
        return index;
    }
    static std::string look(int16_t index) {
        FieldLookText text;
        std::memset(text.text, 'x', sizeof text.text);
        field_run_slot(field_link_of(index), FIELD_SLOT_LOOK, &text);
        return text.text;
    }
};

TEST_F(CorpseFields, RemainsKeepTheirRaceAndDescribeThemselves) {
    const int16_t plain = remains(FIELD_KIND_CORPSE, 1);
    EXPECT_EQ(field_list[plain].data[1], 0);
    EXPECT_EQ(field_list[plain].data[2], 1);
    EXPECT_EQ(corpse_race(field_list[plain]), 1);
    EXPECT_EQ(look(plain), "bog hound corpse");
    EXPECT_EQ(look(remains(FIELD_KIND_SKELETON, 2)), "skeleton of Grimwald the Patient");
    // Cut to the forty characters of the look line.
    EXPECT_EQ(look(remains(FIELD_KIND_CORPSE, 3)), std::string("very long-winded and improbably named beast corpse", 40));

    // A race the race array does not hold, as a damaged savefile may give.
    for (FieldCorpseRace race : {0, 4, 300, -1}) {
        SCOPED_TRACE(race);
        const int16_t odd = remains(FIELD_KIND_CORPSE, race);
        EXPECT_EQ(corpse_race(field_list[odd]), 0);
        EXPECT_EQ(look(odd), "corpse");
        field_clear_grid(player_y, player_x);
    }
}

TEST_F(FieldHandlers, ObstaclesAreTunnelledAndAnswerWhatTheyOffer) {
    struct Case {
        int skill;
        const char* text;
        bool gone;
    } cases[] = {{2000, "You have finished the tunnel.", true}, {0, "You tunnel into it.", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        forget_messages();
        place(FIELD_KIND_DOORWAY_OBSTACLE);
        FieldInteractPower skill = c.skill;
        field_run_slot_list(head(), FIELD_SLOT_INTERACT, &skill);
        EXPECT_EQ(kinds_at().empty(), c.gone);
        EXPECT_EQ(messages(), std::vector<std::string>{c.text});
        field_clear_grid(player_y, player_x);
    }

    place(FIELD_KIND_DOORWAY_OBSTACLE);
    FieldProjectionNotice fire{0, 0, 100, GF_FIRE, 0, 1};
    field_run_slot_list(head(), FIELD_SLOT_MAGIC, &fire);
    EXPECT_EQ(kinds_at().size(), 1u);
    FieldProjectionNotice mud{0, 0, 100, GF_KILL_WALL, 0, 1};
    field_run_slot_list(head(), FIELD_SLOT_MAGIC, &mud);
    EXPECT_TRUE(kinds_at().empty());
    EXPECT_EQ(mud.noticed, 1);

    // The obstacle offers tunnelling, a trap disarming, a lock opening.
    struct Answer {
        int kind;
        FieldInteractAnswer answer;
    } answers[] = {{FIELD_KIND_DOORWAY_OBSTACLE, FIELD_INTERACT_TUNNEL},
                   {7, FIELD_INTERACT_DISARM},
                   {FIELD_KIND_LOCK, FIELD_INTERACT_OPEN}};
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.kind);
        place(a.kind);
        FieldInteractAnswer answer = -1;
        field_run_slot_first(head(), FIELD_SLOT_INTERACT_KIND, &answer);
        EXPECT_EQ(answer, a.answer);
        field_clear_grid(player_y, player_x);
    }
}

TEST_F(FieldHandlers, EntrancesInterruptThePlayer) {
    field_place(player_y, player_x, 34);  // a store
    field_place(player_y, player_x + 1, 42);  // a building
    for (int x : {player_x, player_x + 1}) {
        player->resting = 20;
        step(player_y, x);
        EXPECT_EQ(player->resting, 0) << x;
    }
}

// The strength of the lock or jam on the player's grid.
int strength() { return field_list[*FieldTest::head()].counter; }

TEST_F(DoorFields, LocksAndJamsTakeTheirStrengthUpToTheCap) {
    // Doors as generation places them at depth 45.
    rng_seed(8);
    player->depth = 45;
    int locks = 0;
    int jams = 0;
    for (int i = 0; i < 4000; ++i) {
        place_closed_or_locked_door(player_y, player_x);
        EXPECT_EQ(grid_at(player_y, player_x).feature, FEAT_CLOSED_DOOR);
        const std::vector<int> kinds = kinds_at();
        if (kinds.empty()) continue;
        ASSERT_EQ(kinds.size(), 1u);
        const bool jammed = kinds[0] == FIELD_KIND_JAM;
        (jammed ? jams : locks)++;
        EXPECT_GE(strength(), 5);
        EXPECT_LE(strength(), jammed ? 9 : 14);
        field_clear_grid(player_y, player_x);
    }
    EXPECT_GT(locks, 800);
    EXPECT_GT(jams, 3);

    // A jam keeps the strength of the lock it replaces, up to the jam's cap.
    make_locked_or_jammed_door(player_y, player_x, 5, false);
    make_locked_or_jammed_door(player_y, player_x, 3, true);
    EXPECT_EQ(kinds_at(), std::vector<int>{FIELD_KIND_JAM});
    EXPECT_EQ(strength(), 8);
    make_locked_or_jammed_door(player_y, player_x, 30, true);
    EXPECT_EQ(strength(), 12);
    make_locked_or_jammed_door(player_y, player_x, 100, false);
    EXPECT_EQ(strength(), 30);
    EXPECT_EQ(field_live_count, 1);
    field_clear_grid(player_y, player_x);

    // A cap of two data bytes holds to what the counter can carry.
    field_kinds[FIELD_KIND_LOCK].data[6] = 0xFF;
    field_kinds[FIELD_KIND_LOCK].data[7] = 0xFF;
    make_locked_or_jammed_door(player_y, player_x, 40000, false);
    EXPECT_EQ(strength(), FIELD_COUNTER_MAX);
    make_locked_or_jammed_door(player_y, player_x, 40000, false);
    EXPECT_EQ(strength(), FIELD_COUNTER_MAX);
    field_clear_grid(player_y, player_x);

    // An amount that drives the counter below 0 expires the field at once.
    make_locked_or_jammed_door(player_y, player_x, -1, false);
    EXPECT_TRUE(kinds_at().empty());
    EXPECT_EQ(field_live_count, 0);
}

TEST_F(DoorFields, MakingADoorWhereItCannotBe) {
    // A field of the door type that is neither lock nor jam stays.
    field_kinds[7].type = FIELD_TYPE_DOOR;
    field_place(player_y, player_x, 7);
    make_locked_or_jammed_door(player_y, player_x, 5, false);
    EXPECT_EQ(kinds_at(), std::vector<int>{7});
    EXPECT_EQ(grid_at(player_y, player_x).feature, FEAT_CLOSED_DOOR);
    EXPECT_EQ(messages(), std::vector<std::string>{"Cannot make door! Already one there!"});

    // With the pool full: in play the pool complains too, while generating
    // only the door maker.
    for (uint8_t ready : {1, 0}) {
        SCOPED_TRACE(static_cast<int>(ready));
        forget_messages();
        allocate_field_list(2);
        field_place(1, 1, 7);
        level_ready = ready;
        make_locked_or_jammed_door(player_y, player_x + 1, 5, true);
        level_ready = 0;
        if (ready) {
            EXPECT_EQ(messages(), (std::vector<std::string>{"Too many fields!", "Cannot make door! Too many fields."}));
        } else {
            EXPECT_EQ(messages(), std::vector<std::string>{"Cannot make door! Too many fields."});
        }
    }
}

TEST_F(DoorFields, PickingBashingAndProjections) {
    rng_seed(21);
    // Picking: skill 0 against the cap of 30 still opens 2 times in 100.
    int opened = 0;
    for (int i = 0; i < 4000; ++i) {
        forget_messages();
        make_locked_or_jammed_door(player_y, player_x, 30, false);
        FieldInteractPower skill = 0;
        field_run_slot_list(head(), FIELD_SLOT_INTERACT, &skill);
        if (kinds_at().empty()) {
            ++opened;
            EXPECT_EQ(grid_at(player_y, player_x).feature, FEAT_OPEN_DOOR);
            EXPECT_EQ(messages(), std::vector<std::string>{"The door is unlocked."});
        } else {
            EXPECT_EQ(field_list[*head()].info & (FIELD_INFO_NFT_LOOK | FIELD_INFO_NO_LOOK), FIELD_INFO_NFT_LOOK);
            EXPECT_EQ(messages(), std::vector<std::string>{"You failed to unlock the door."});
        }
        field_clear_grid(player_y, player_x);
    }
    EXPECT_NEAR(opened / 4000.0, 0.02, 0.01);

    // Bashing a jam: it crashes open to a broken or an open door about half
    // and half; a failure marks it.
    int broken = 0;
    int crashed = 0;
    for (int i = 0; i < 400; ++i) {
        forget_messages();
        make_locked_or_jammed_door(player_y, player_x, 1, true);
        FieldInteractPower power = 200;
        field_run_slot_list(head(), FIELD_SLOT_INTERACT, &power);
        if (kinds_at().empty()) {
            ++crashed;
            broken += grid_at(player_y, player_x).feature == FEAT_BROKEN_DOOR;
            EXPECT_EQ(messages(), std::vector<std::string>{"The door crashes open!"});
        } else {
            EXPECT_TRUE(field_list[*head()].info & FIELD_INFO_NFT_LOOK);
        }
        field_clear_grid(player_y, player_x);
    }
    EXPECT_GT(crashed, 300);
    EXPECT_NEAR(broken / double(crashed), 0.5, 0.1);

    struct Case {
        int32_t type;
        const char* text;
        uint8_t feature;
    } cases[] = {{GF_KILL_WALL, "The door turns into mud!", FEAT_FLOOR},
                 {GF_KILL_DOOR, "There is a bright flash of light!", FEAT_FLOOR},
                 {GF_KILL_TRAP, "Click!", FEAT_CLOSED_DOOR}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        forget_messages();
        make_locked_or_jammed_door(player_y, player_x, 5, c.type == GF_KILL_DOOR);
        grid_at(player_y, player_x).info |= GRID_MARK;
        FieldProjectionNotice notice{0, 0, 10, c.type, 0, 1};
        field_run_slot_list(head(), FIELD_SLOT_MAGIC, &notice);
        EXPECT_TRUE(kinds_at().empty());
        EXPECT_EQ(notice.noticed, 1);
        EXPECT_EQ(messages(), std::vector<std::string>{c.text});
        EXPECT_EQ(grid_at(player_y, player_x).feature, c.feature);
        EXPECT_EQ((grid_at(player_y, player_x).info & GRID_MARK) != 0, c.feature == FEAT_CLOSED_DOOR);
        if (c.feature == FEAT_FLOOR) {
            EXPECT_TRUE(player->update & UPDATE_VIEW);
        }
    }
    // Unseen, nothing is shown or noticed; other types do nothing.
    forget_messages();
    make_locked_or_jammed_door(player_y, player_x, 5, false);
    FieldProjectionNotice unseen{0, 0, 10, GF_KILL_DOOR, 0, 0};
    field_run_slot_list(head(), FIELD_SLOT_MAGIC, &unseen);
    EXPECT_EQ(unseen.noticed, 0);
    EXPECT_TRUE(messages().empty());
    make_locked_or_jammed_door(player_y, player_x, 5, false);
    FieldProjectionNotice fire{0, 0, 10, GF_FIRE, 0, 1};
    field_run_slot_list(head(), FIELD_SLOT_MAGIC, &fire);
    EXPECT_EQ(kinds_at(), std::vector<int>{FIELD_KIND_LOCK});
}

}  // namespace
