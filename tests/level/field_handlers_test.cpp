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
#include "game/game_loop.h"
#include "level/field_pool.h"
#include "level/level_gen.h"
#include "level/level_gen_helpers.h"
#include "monster/monster_list.h"
#include "player/deferred_work.h"
#include "player/player_record.h"

namespace {

using FieldHandlers = FieldTest;
using DoorFields = FieldTest;

// Five races: a plain one of level 1, a unique one of level 56, one of the
// same level with a long name that never strikes, a door opener and a door
// basher.
class RaceFields : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        monster_races.allocate(6);
        info_block_allocate(monster_races.names, 128);
        name_race(1, 1, "bog hound");
        monster_races.records[1].level = 1;
        name_race(2, 20, "Grimwald the Patient");
        monster_races.records[2].flags[0] = MONSTER1_UNIQUE;
        monster_races.records[2].level = 56;
        name_race(3, 50, "very long-winded and improbably named beast");
        monster_races.records[3].flags[0] = MONSTER1_NEVER_BLOW;
        monster_races.records[3].level = 56;
        monster_races.records[4].flags[1] = MONSTER2_OPEN_DOOR;
        monster_races.records[5].flags[1] = MONSTER2_BASH_DOOR;
    }
    void TearDown() override {
        wipe_monster_list();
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

using CorpseFields = RaceFields;
using RuneFields = RaceFields;
using DoorMonsters = RaceFields;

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
    for (FieldCorpseRace race : {0, 6, 300, -1}) {
        SCOPED_TRACE(race);
        const int16_t odd = remains(FIELD_KIND_CORPSE, race);
        EXPECT_EQ(corpse_race(field_list[odd]), 0);
        EXPECT_EQ(look(odd), "corpse");
        field_clear_grid(player_y, player_x);
    }
}

TEST_F(CorpseFields, RemainsRotAwayOrRise) {
    struct Case {
        const char* name;
        bool in_view;
        bool told;  // disturb_minor
        bool nightmare;
        FieldCorpseRace race;
        const char* text;  // null: nothing shown
    } cases[] = {
        {"in view", true, true, false, 1, "The corpse decays."},
        {"out of view", false, true, false, 1, nullptr},
        {"untold", true, false, false, 1, nullptr},
        {"no such race", true, true, false, 300, "The corpse decays."},
        // With no race table nothing can rise from it, so it rots as well.
        {"nightmare", true, true, true, 1, "The corpse decays."},
    };
    // Whatever races another test left loaded, none can be placed here.
    const size_t saved_race_count = monster_races.count;
    monster_races.count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forget_messages();
        set_option(opt::disturb_minor, c.told);
        set_option(opt::ironman_nightmare, c.nightmare);
        if (!c.in_view) grid_at(player_y, player_x).info &= static_cast<uint8_t>(~GRID_VIEW);
        const int16_t index = remains(FIELD_KIND_CORPSE, c.race);
        field_list[index].counter = 1;
        game_turn = 10;
        field_process_turn();
        game_turn = 0;
        EXPECT_TRUE(kinds_at().empty());
        EXPECT_EQ(messages(), c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
        grid_at(player_y, player_x).info |= GRID_VIEW;
    }

    // Raising with no room nearby places nothing and removes the remains.
    for (FieldCorpseRace race : {1, 300}) {
        SCOPED_TRACE(race);
        remains(FIELD_KIND_SKELETON, race);
        FieldRaiseAllegiance pet = 1;
        EXPECT_TRUE(field_run_raise_slot(head(), FIELD_TYPE_CORPSE, &pet));
        EXPECT_TRUE(kinds_at().empty());
        EXPECT_EQ(monster_live_count, 0);
    }
    monster_races.count = saved_race_count;
}

MonsterRecord monster_of(int race, int hp = 10) {
    MonsterRecord monster{};
    monster.race = static_cast<int16_t>(race);
    monster.hp = monster.max_hp = static_cast<int16_t>(hp);
    return monster;
}

// How often a monster of the race breaks the rune it asks to pass.
double rune_break_share(int race, int tries) {
    MonsterRecord monster = monster_of(race);
    int broken = 0;
    for (int i = 0; i < tries; ++i) {
        if (*FieldTest::head(5, 5) == 0) field_place(5, 5, 2);
        FieldMonsterAsk ask{&monster, 1};
        field_run_slot_list(FieldTest::head(5, 5), FIELD_SLOT_MONSTER_ASK, &ask);
        const bool gone = *FieldTest::head(5, 5) == 0;
        EXPECT_EQ(ask.allowed, gone ? 1 : 0);
        broken += gone;
    }
    field_clear_grid(5, 5);
    return broken / double(tries);
}

TEST_F(RuneFields, RunesHoldMonstersBackUntilTheyBreak) {
    rng_seed(12);
    EXPECT_EQ(rune_break_share(1, 3000), 0.0);
    EXPECT_EQ(rune_break_share(3, 3000), 0.0);
    EXPECT_NEAR(rune_break_share(2, 3000), 55 / 550.0, 0.02);

    // A break on a memorised grid is told; the monster may go on.
    grid_at(5, 5).info |= GRID_MARK;
    forget_messages();
    while (rune_break_share(2, 1) == 0.0) forget_messages();
    EXPECT_EQ(messages(), std::vector<std::string>{"The rune of protection is broken!"});

    // Without a monster (a teleport's destination), or one already refused,
    // the rune holds.
    field_place(5, 5, 2);
    MonsterRecord strong = monster_of(2);
    for (FieldMonsterAsk ask : {FieldMonsterAsk{nullptr, 1}, FieldMonsterAsk{&strong, 0}}) {
        for (int i = 0; i < 100; ++i) field_run_slot_list(head(5, 5), FIELD_SLOT_MONSTER_ASK, &ask);
        EXPECT_EQ(ask.allowed, 0);
        EXPECT_EQ(kinds_at(5, 5), std::vector<int>{2});
    }
    field_clear_grid(5, 5);

    // An explosive rune blows up only under the player.
    struct Case {
        int y, x;
        const char* text;
    } cases[] = {{5, 5, "An explosive rune was disarmed."}, {player_y, player_x, "The rune explodes!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        forget_messages();
        int asks = 0;
        field_place(c.y, c.x, 3);
        while (*head(c.y, c.x) != 0 && asks++ < 1000) {
            FieldMonsterAsk ask{&strong, 1};
            field_run_slot_list(head(c.y, c.x), FIELD_SLOT_MONSTER_ASK, &ask);
        }
        EXPECT_TRUE(kinds_at(c.y, c.x).empty());
        EXPECT_EQ(messages(), std::vector<std::string>{c.text});
    }
}

TEST_F(DoorMonsters, MonstersOpenLocksAndBurstJams) {
    rng_seed(31);
    struct Case {
        const char* name;
        int race;
        bool pet;
        uint8_t pet_flags;
        bool jammed;
        double opens;  // share of asks that open the door
    } cases[] = {
        {"opener at a lock", 4, false, 0, false, 0.9},
        {"basher at a lock", 5, false, 0, false, 0.0},
        {"pet opener", 4, true, 0, false, 0.0},
        {"pet opener, pets may open", 4, true, PET_OPEN_DOORS, false, 0.9},
        {"basher at a jam", 5, false, 0, true, 0.9},
        {"opener at a jam", 4, false, 0, true, 0.0},
    };
    set_option(opt::disturb_minor, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonsterRecord monster = monster_of(c.race);
        if (c.pet) monster.status |= STATUS_PET;
        player->pet_flags = c.pet_flags;
        int opened = 0;
        for (int i = 0; i < 2000; ++i) {
            forget_messages();
            player->resting = 5;
            make_locked_or_jammed_door(5, 5, 0, c.jammed);
            FieldMonsterAsk ask{&monster, 1};
            field_run_slot_list(head(5, 5), FIELD_SLOT_MONSTER_ASK, &ask);
            const bool open = kinds_at(5, 5).empty();
            opened += open;
            const uint8_t feature = grid_at(5, 5).feature;
            if (!open) {
                EXPECT_EQ(feature, FEAT_CLOSED_DOOR);
                EXPECT_EQ(ask.allowed, 0);
            } else if (c.jammed) {
                // A burst jam lets the monster in at once.
                EXPECT_TRUE(feature == FEAT_OPEN_DOOR || feature == FEAT_BROKEN_DOOR);
                EXPECT_EQ(ask.allowed, 1);
                EXPECT_EQ(messages(), std::vector<std::string>{"You hear a door burst open!"});
                EXPECT_EQ(player->resting, 0);
            } else {
                // An opened lock still costs the monster its move.
                EXPECT_EQ(feature, FEAT_OPEN_DOOR);
                EXPECT_EQ(ask.allowed, 0);
                EXPECT_TRUE(messages().empty());
            }
            field_clear_grid(5, 5);
        }
        EXPECT_NEAR(opened / 2000.0, c.opens, 0.03);
    }
    player->pet_flags = 0;

    // A request without a monster is refused.
    make_locked_or_jammed_door(5, 5, 0, true);
    FieldMonsterAsk nobody{nullptr, 1};
    field_run_slot_list(head(5, 5), FIELD_SLOT_MONSTER_ASK, &nobody);
    EXPECT_EQ(nobody.allowed, 0);
    EXPECT_EQ(kinds_at(5, 5), std::vector<int>{FIELD_KIND_JAM});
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
