/*
 * Checks what a projection does to the monster it meets: the hit points lost, the note shown, the
 * flags learnt about its race, and effects such as sleep, fear, teleporting, cloning and charm. A
 * test sets up one of five made-up races, places a monster with monster_of at the shared target y,
 * x, and strikes that grid with hit. It then reads the monster's record, the race's lore and the
 * messages. The last two tests launch cast_projection from another monster instead, since queued
 * deaths and overheard fights need a monster as the source.
 */
#include "effect/projection_monster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "effect/projection.h"
#include "effect/projection_fixture.h"
#include "effect/projection_types.h"
#include "monster/monster_names.h"
#include "player/virtues.h"

namespace {

// Races by purpose; each test sets the flags it needs on its own.
enum TestRace : int16_t { PLAIN = 1, OTHER, WATER_SPIRIT, LEPER, GRIP, RACE_COUNT };

// The target y, x ties the helpers together: monster_of places there and hit strikes there. A test
// that moves it leaves the monsters already placed at their old grids.
class ProjectionMonsterTest : public ProjectionEffectTest {
protected:
    void SetUp() override {
        ProjectionEffectTest::SetUp();
        // The names are parted by zero bytes, with the empty name at offset 0. The length is
        // passed to assign because a plain C string would end at that first byte.
        static const char block[] = "\0Kobold\0Goblin\0Water spirit\0leper\0Grip, Farmer Maggot's Dog\0";
        names.assign(block, sizeof block);
        races.assign(RACE_COUNT, MonsterRace{});
        races[0].display_symbol = '@';
        // Where each name starts: the offset before, plus that name's length, plus one for its
        // zero byte. Kobold starts at 1 and has 6 letters, so Goblin starts at 1 + 6 + 1 = 8.
        const uint32_t offsets[] = {0, 1, 8, 15, 28, 34};
        for (int r = 1; r < RACE_COUNT; ++r) {
            races[r].name = offsets[r];
            races[r].speed = 110;
            races[r].display_symbol = races[r].default_symbol = 'k';
        }
        // Symbol and name are all that set this race apart: the two water rows of TypeTable share
        // their flags, yet expect immunity here and mere resistance on PLAIN.
        races[WATER_SPIRIT].default_symbol = 'E';
        races[GRIP].flags[0] = MONSTER1_UNIQUE;
        // The table holds bare pointers into races and names, so neither may grow or be assigned
        // again while a test runs.
        monster_races.records = races.data();
        monster_races.count = races.size();
        monster_races.names.bytes = names.data();
        monster_races.names.capacity = static_cast<uint32_t>(names.size());
        player->blindness = 0;
        player->level = 10;
        y = player->y;
        x = player->x + 3;
    }

    // A monster of the race with plenty of hit points.
    int monster_of(int race, int hp = 30000, bool visible = true) {
        const int index = put_monster(y, x, 0, visible);
        set_monster_race(index, race);
        monster_list[index].hp = monster_list[index].max_hp = static_cast<int16_t>(hp);
        monster_list[index].distance = 3;
        return index;
    }
    // act_hurt is used because a hit can fall back on the player, as the backlash of GF_PSI does.
    bool hit(int type, int damage, int distance = 0, int source = 0) {
        bool noticed = false;
        act_hurt([&] { noticed = projection_hit_monster(source, distance, y, x, damage, type); });
        return noticed;
    }
    static std::string name_of(int index, int mode = 0) {
        std::string name;
        describe_monster(name, monster_list[index], mode);
        return name;
    }
    static std::string capitalised(std::string text) {
        if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return text;
    }
    static int virtue(int id) {
        for (int s = 0; s < virtue_slot_count; ++s)
            if (player->virtue_ids[s] == id) return player->virtue_values[s];
        // Stands for a virtue the player doesn't hold; far from the values the tests expect, so a
        // missing one can't pass for 0.
        return -1000;
    }
    // Fills the slots from the first, each at 0, so that virtue reads just the change made since.
    // Slots beyond the list keep what they had.
    static void hold_virtues(std::initializer_list<int> ids) {
        int slot = 0;
        for (int id : ids) {
            player->virtue_ids[slot] = static_cast<int16_t>(id);
            player->virtue_values[slot++] = 0;
        }
    }

    std::string names;
    int y = 0, x = 0;
};

// One row of TypeTable. A fixed loss has dam_min equal to dam_max; a rolled one gives the range.
// learnt3 and learnt2 are compared for equality, so a flag learnt without cause fails the row too.
struct TypeCase {
    const char* what;
    int type;
    uint32_t flags3;
    uint32_t flags2;
    int race;
    int damage, distance;
    bool visible;
    int dam_min, dam_max;  // what the monster loses
    const char* note;      // the last message after the name; null: none of ours
    // A note need not teach a flag: the water spirit " is immune." and others " resists." holy
    // fire with nothing learnt.
    uint32_t learnt3, learnt2;
    bool noticed;
    bool acts = true;  // false: the call answers false and changes nothing
};

TEST_F(ProjectionMonsterTest, TypeTable) {
    // Fire at distance 2 costs 34 of 100, a third rounded up. The immune monster loses 3 whether
    // seen or not, but unseen it gives no note, no lore and a false answer. Where several flags
    // apply, the row shows which one decides: the evil undead is immune to nether, and just
    // MONSTER3_UNDEAD is learnt.
    const TypeCase cases[] = {
        {"fire at distance 2", GF_FIRE, 0, 0, PLAIN, 100, 2, true, 34, 34, nullptr, 0, 0, true},
        {"fire on the immune", GF_FIRE, MONSTER3_IM_FIRE, 0, PLAIN, 100, 2, true, 3, 3, " resists a lot.", MONSTER3_IM_FIRE, 0, true},
        {"fire on the immune unseen", GF_FIRE, MONSTER3_IM_FIRE, 0, PLAIN, 100, 2, false, 3, 3, nullptr, 0, 0, false},
        {"nether on the undead", GF_NETHER, MONSTER3_UNDEAD | MONSTER3_EVIL, 0, PLAIN, 100, 0, true, 0, 0, " is immune.",
         MONSTER3_UNDEAD, 0, true},
        {"nether on the evil", GF_NETHER, MONSTER3_EVIL, 0, PLAIN, 100, 0, true, 50, 50, " resists somewhat.", MONSTER3_EVIL, 0, true},
        {"nether resisted", GF_NETHER, MONSTER3_EVIL | MONSTER3_RES_NETH, 0, PLAIN, 120, 0, true, 30, 51, " resists.",
         MONSTER3_RES_NETH, 0, true},
        {"holy fire on the good", GF_HOLY_FIRE, MONSTER3_GOOD, 0, PLAIN, 100, 0, true, 0, 0, " is immune.", MONSTER3_GOOD, 0, true},
        {"holy fire on the evil", GF_HOLY_FIRE, MONSTER3_EVIL, 0, PLAIN, 100, 0, true, 200, 200, " is hit hard.", MONSTER3_EVIL, 0, true},
        {"holy fire on others", GF_HOLY_FIRE, 0, 0, PLAIN, 120, 0, true, 30, 51, " resists.", 0, 0, true},
        {"water on a water spirit", GF_WATER, MONSTER3_RES_WATE, 0, WATER_SPIRIT, 100, 0, true, 0, 0, " is immune.", 0, 0, true},
        {"water resisted", GF_WATER, MONSTER3_RES_WATE, 0, PLAIN, 120, 0, true, 30, 51, " resists.", MONSTER3_RES_WATE, 0, true},
        {"light on the light-hurt", GF_LITE, MONSTER3_HURT_LITE, 0, PLAIN, 50, 0, true, 100, 100, " cringes from the light!",
         MONSTER3_HURT_LITE, 0, true},
        {"weak light on others", GF_LITE_WEAK, 0, 0, PLAIN, 50, 0, true, 0, 0, nullptr, 0, 0, false},
        {"sleep on the sleepless", GF_OLD_SLEEP, MONSTER3_NO_SLEEP, 0, PLAIN, 50, 0, true, 0, 0, " is unaffected!",
         MONSTER3_NO_SLEEP, 0, false},
        {"death ray on the undead", GF_DEATH_RAY, MONSTER3_UNDEAD, 0, PLAIN, 500, 0, true, 0, 0, " is immune.", MONSTER3_UNDEAD, 0, false},
        {"confusion on the unconfusable", GF_OLD_CONF, MONSTER3_NO_CONF, 0, PLAIN, 50, 0, true, 0, 0, " is unaffected!",
         MONSTER3_NO_CONF, 0, false},
        {"psionics on the mindless", GF_PSI, 0, MONSTER2_EMPTY_MIND, PLAIN, 50, 0, true, 0, 0, " is immune!", 0,
         MONSTER2_EMPTY_MIND, true},
        {"rock hurts the rock-hurt", GF_KILL_WALL, MONSTER3_HURT_ROCK, 0, PLAIN, 20, 0, true, 20, 20, " loses some skin!",
         MONSTER3_HURT_ROCK, 0, true},
        {"dispel evil on evil", GF_DISP_EVIL, MONSTER3_EVIL, 0, PLAIN, 30, 0, true, 30, 30, " shudders.", MONSTER3_EVIL, 0, true},
        {"dispel undead on the living", GF_DISP_UNDEAD, 0, 0, PLAIN, 30, 0, true, 0, 0, nullptr, 0, 0, false, false},
        {"away undead on the living", GF_AWAY_UNDEAD, 0, 0, PLAIN, 30, 0, true, 0, 0, nullptr, 0, 0, false, false},
        {"a type without a name", 13, 0, 0, PLAIN, 30, 0, true, 0, 0, nullptr, 0, 0, false, false},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        races[c.race].flags[2] = c.flags3;
        races[c.race].flags[1] = c.flags2;
        // Rows share PLAIN, and what one row taught must not count for the next.
        races[c.race].lore_flags = {};
        const int index = monster_of(c.race, 30000, c.visible);
        // Starting as a friend makes anger visible: a row with acts false must leave the status
        // exactly as set here.
        monster_list[index].status = STATUS_FRIENDLY;
        // GF_PSI spares a monster out of view, as the test of psionics shows, so the grid is put
        // in view for each row.
        at(y, x).info |= GRID_VIEW;
        const bool noticed = hit(c.type, c.damage, c.distance);
        EXPECT_EQ(noticed, c.noticed);
        const int lost = 30000 - monster_list[index].hp;
        EXPECT_GE(lost, c.dam_min);
        EXPECT_LE(lost, c.dam_max);
        // A friend turned hostile says so after the note.
        if (c.note) {
            ASSERT_FALSE(messages().empty());
            EXPECT_EQ(messages().front(), capitalised(name_of(index)) + c.note);
        }
        EXPECT_EQ(races[c.race].lore_flags[2], c.learnt3);
        EXPECT_EQ(races[c.race].lore_flags[1], c.learnt2);
        if (!c.acts) {
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(monster_list[index].status, STATUS_FRIENDLY) << "not angered";
        }
        delete_monster_at(y, x);
        races[c.race].flags[2] = races[c.race].flags[1] = 0;
    }
}

TEST_F(ProjectionMonsterTest, DeathNotesNameTheWayAMonsterDies) {
    struct Case {
        int type;
        uint32_t flags3;
        const char* death;
    };
    const Case cases[] = {
        {GF_LITE, MONSTER3_HURT_LITE, " shrivels away in the light!"},
        {GF_DISP_EVIL, MONSTER3_EVIL, " dissolves!"},
        {GF_MISSILE, 0, " dies."},
        {GF_MISSILE, MONSTER3_NONLIVING, " is destroyed."},
    };
    for (const Case& c : cases) {
        restart();
        races[PLAIN].flags[2] = c.flags3;
        const int index = monster_of(PLAIN, 5);
        // Read before the hit, since the death frees the slot and its race becomes 0.
        const std::string name = capitalised(name_of(index));
        hit(c.type, 50);
        EXPECT_EQ(monster_list[index].race, 0);
        const std::vector<std::string> all = messages();
        EXPECT_NE(std::find(all.begin(), all.end(), name + c.death), all.end()) << c.type;
    }
}

// Two ways to be passed over: the source is the monster itself, or its hit points are already
// below 0. Neither may cost hit points or bring a message.
TEST_F(ProjectionMonsterTest, TheCasterAndTheDyingArePassedOver) {
    const int index = monster_of(PLAIN);
    EXPECT_FALSE(hit(GF_FIRE, 100, 0, index));
    EXPECT_EQ(monster_list[index].hp, 30000);
    monster_list[index].hp = -1;
    EXPECT_FALSE(hit(GF_FIRE, 100));
    EXPECT_EQ(monster_list[index].hp, -1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ProjectionMonsterTest, SleepStunAndFearHeldToTheirBounds) {
    const int index = monster_of(PLAIN);
    EXPECT_TRUE(hit(GF_OLD_SLEEP, 20));
    EXPECT_EQ(last_message(), "The Kobold falls asleep!");
    EXPECT_EQ(monster_list[index].sleep, 500);

    monster_list[index].sleep = 0;
    // The stun, and the fear below, start just under the bound of 200, so the gain has to be cut
    // off: 190 and 195 both end at 200.
    monster_list[index].stun = 190;
    hit(GF_STUN, 40);
    EXPECT_EQ(last_message(), "The Kobold is more dazed.");
    EXPECT_EQ(monster_list[index].stun, 200);

    monster_list[index].fear = 195;
    hit(GF_TURN_ALL, 40);
    EXPECT_EQ(last_message(), "The Kobold flees in terror!");
    EXPECT_EQ(monster_list[index].fear, 200);
}

TEST_F(ProjectionMonsterTest, TeleportAwayAndItsResistance) {
    hold_virtues({VIRTUE_VALOR});
    const int index = monster_of(PLAIN);
    EXPECT_TRUE(hit(GF_AWAY_ALL, 100));
    EXPECT_EQ(last_message(), "The Kobold disappears!");
    EXPECT_EQ(virtue(VIRTUE_VALOR), -1);
    const MonsterRecord& moved = monster_list[index];
    EXPECT_EQ(at(y, x).monster, 0);
    EXPECT_EQ(at(moved.y, moved.x).monster, index);
    // With 100 as the distance asked for, the landing must lie between half of it and the whole,
    // measured from the old grid.
    EXPECT_GE(grid_distance(y, x, moved.y, moved.x), 50);
    EXPECT_LE(grid_distance(y, x, moved.y, moved.x), 100);
    EXPECT_EQ(affected_monsters.y, moved.y) << "the new grid is the last one affected";
    EXPECT_EQ(affected_monsters.x, moved.x);
    EXPECT_EQ(moved.hp, 30000);

    races[GRIP].flags[2] = MONSTER3_RES_TELE;
    const int grip = monster_of(GRIP);
    EXPECT_FALSE(hit(GF_AWAY_ALL, 100));
    // The unique name takes no article, and the comma within it calls for a closing one before the
    // verb.
    EXPECT_EQ(last_message(), "Grip, Farmer Maggot's Dog, is unaffected!");
    EXPECT_EQ(races[GRIP].lore_flags[2], MONSTER3_RES_TELE);
    EXPECT_EQ(at(y, x).monster, grip) << "it stays";
}

TEST_F(ProjectionMonsterTest, ClonesSpawnBesideTheOriginal) {
    const int index = monster_of(PLAIN);
    // Lowered after placing, so max_hp stays at 30000 and the healing that comes with the cloning
    // shows.
    monster_list[index].hp = 5;
    const int before = monster_live_count;
    EXPECT_TRUE(hit(GF_OLD_CLONE, 10));
    EXPECT_EQ(last_message(), "The Kobold spawns!");
    EXPECT_EQ(monster_list[index].hp, monster_list[index].max_hp);
    EXPECT_EQ(monster_list[index].speed, 120);
    ASSERT_EQ(monster_live_count, before + 1);
    const int clone = monster_last_placed;
    EXPECT_NE(monster_list[clone].status & STATUS_CLONE, 0u);
    EXPECT_EQ(grid_distance(y, x, monster_list[clone].y, monster_list[clone].x), 1);
}

TEST_F(ProjectionMonsterTest, TheLeperIsHealedAway) {
    hold_virtues({VIRTUE_COMPASSION, VIRTUE_VITALITY});
    const int index = monster_of(LEPER, 30);
    monster_list[index].hp = 10;
    hit(GF_OLD_HEAL, 5);
    EXPECT_EQ(virtue(VIRTUE_COMPASSION), 1 + 5);
    EXPECT_EQ(virtue(VIRTUE_VITALITY), 1);
    EXPECT_EQ(last_message(), "The leper is healed!");
    EXPECT_EQ(monster_list[index].race, 0);
    EXPECT_EQ(at(y, x).monster, 0);
    // The removed monster's slot reads race 0, so a count lowered through it after the removal
    // would strike race 0 instead of the leper's race.
    EXPECT_EQ(races[0].visible_count, 0) << "the freed slot is left alone";
    EXPECT_EQ(races[LEPER].visible_count, 0);
}

// One monster goes through three tries. Aggravation turns the first away; a level of 100 against a
// damage of 1 resists the second, and that message takes the place of the hatred; with both out of
// the way the third succeeds. It comes last because a pet would keep STATUS_PET and spoil the two
// checks for its absence.
TEST_F(ProjectionMonsterTest, CharmNeverMakesPetsOfTheAggravated) {
    player->aggravation = 1;
    races[PLAIN].level = 0;
    const int index = monster_of(PLAIN);
    hit(GF_CHARM, 10);
    EXPECT_EQ(last_message(), "The Kobold hates you too much!");
    EXPECT_EQ(monster_list[index].status & STATUS_PET, 0u);
    races[PLAIN].level = 100;
    hit(GF_CHARM, 1);
    EXPECT_EQ(last_message(), "The Kobold is unaffected!");
    EXPECT_EQ(monster_list[index].status & STATUS_PET, 0u);
    player->aggravation = 0;
    races[PLAIN].level = 0;
    hit(GF_CHARM, 10);
    EXPECT_EQ(last_message(), "The Kobold suddenly seems friendly!");
    EXPECT_NE(monster_list[index].status & STATUS_PET, 0u);
}

TEST_F(ProjectionMonsterTest, ANoticedHitUncoversADisguise) {
    const int index = monster_of(PLAIN);
    monster_list[index].status |= STATUS_DISGUISED;
    // The disguised monster is taken out of its race's visible count, so the 1 expected at the end
    // shows that the hit put it back.
    adjust_race_visible_count(PLAIN, -1);
    hit(GF_MISSILE, 5);
    EXPECT_EQ(monster_list[index].status & STATUS_DISGUISED, 0u);
    EXPECT_EQ(messages().front(), "You've found the Kobold!");
    EXPECT_EQ(races[PLAIN].visible_count, 1);
}

TEST_F(ProjectionMonsterTest, PsionicsOutOfViewAndTheirBacklash) {
    races[PLAIN].level = 1;
    player->telepathy_perm = 1;  // perceived out of view
    const int index = monster_of(PLAIN);
    // Telepathy keeps the monster perceived, so that the message can name it, while the cleared
    // GRID_VIEW takes it out of view.
    at(y, x).info &= static_cast<uint8_t>(~GRID_VIEW);
    hit(GF_PSI, 50);
    EXPECT_EQ(last_message(), "The Kobold can't see you, and isn't affected!");
    EXPECT_EQ(monster_list[index].hp, 30000);
    races[PLAIN].level = 5;
    hit(GF_PSI, 50);
    EXPECT_EQ(last_message(), "The Kobold resists.") << "a level above randint1(0) always resists";

    // A demon above the player's level pays back about half its resisted blows.
    at(y, x).info |= GRID_VIEW;
    races[PLAIN].level = 50;
    races[PLAIN].flags[2] = MONSTER3_DEMON;
    // Enough hit points to outlast 200 rounds, with a saving skill of 0 to let the backlashes
    // through.
    player->hp = player->max_hp = 30000;
    player->skill_save = 0;
    int backlashes = 0;
    for (int i = 0; i < 200; ++i) {
        restart();
        hit(GF_PSI, 5);
        for (const std::string& m : messages())
            if (m == "The Kobold's corrupted mind backlashes your attack!") ++backlashes;
    }
    // About 80 to 120 backlashes pass. The standard deviation of the share is near 0.035, so the
    // margin is almost three of them.
    EXPECT_NEAR(backlashes / 200.0, 0.5, 0.1);
    EXPECT_LT(player->hp, 30000);
    player->skill_save = 100;
    // About every second hit backlashes, so the hit is repeated until one does; with a saving
    // skill of 100 the message after it must tell that the effects were resisted.
    for (bool shown = false; !shown;) {
        restart();
        hit(GF_PSI, 5);
        const std::vector<std::string> all = messages();
        shown = all.size() >= 2 && all[0] == "The Kobold's corrupted mind backlashes your attack!";
        if (shown) {
            EXPECT_EQ(all[1], "You resist the effects!");
        }
    }
}

TEST_F(ProjectionMonsterTest, DrainingAMindFeedsTheMana) {
    const int index = monster_of(PLAIN);
    player->max_mana = 40;
    player->mana = 10;
    hit(GF_PSI_DRAIN, 20);
    EXPECT_EQ(messages().front(), "You convert the Kobold's pain into psychic energy!");
    // Integer division makes the bounds 1 and 25, so from 10 the mana must end between 11 and 35.
    EXPECT_GE(player->mana, 10 + 5 / 4);
    EXPECT_LE(player->mana, 10 + 100 / 4);
    EXPECT_EQ(monster_list[index].hp, 30000 - 20);
    // One below the maximum of 40: the least gain of 1 reaches it and a larger one would pass it,
    // so 40 is expected whatever is rolled.
    player->mana = 39;
    hit(GF_PSI_DRAIN, 20);
    EXPECT_EQ(player->mana, 40) << "never above the maximum";
}

// A monster's projections: the deaths wait in the ring, quest monsters hold
// on, and the player hears fights out of sight.
TEST_F(ProjectionMonsterTest, AMonsterSourceQueuesItsKills) {
    const int caster = monster_of(OTHER, 100);
    x += 3;
    races[PLAIN].flags[0] = MONSTER1_QUESTOR;
    const int questor = monster_of(PLAIN, 100);
    act([&] { cast_projection(caster, 0, y, x, 500, GF_MISSILE, PF_STOP | PF_CREATURES); });
    // 500 damage against 100 hit points leaves the quest monster at 0 and still in its slot; it is
    // hit points below 0 that mark the dying.
    EXPECT_EQ(monster_list[questor].hp, 0);
    EXPECT_EQ(monster_list[questor].race, PLAIN);
    races[PLAIN].flags[0] = 0;

    // The ball is centred one row below the questor, so its radius of 2 takes in both monsters.
    y += 1;
    const int second = monster_of(PLAIN, 5);
    act([&] { cast_projection(caster, 2, y, x, 500, GF_FIRE, PF_GRID | PF_ITEM | PF_CREATURES); });
    EXPECT_EQ(monster_list[questor].race, 0);
    EXPECT_EQ(monster_list[second].race, 0);
    // The deaths queued during the ball have been carried out by now, and none may be left
    // waiting.
    EXPECT_FALSE(dying_monsters_queued());
    EXPECT_NE(monster_list[caster].race, 0) << "its own ball spares the caster";
}

TEST_F(ProjectionMonsterTest, UnseenFightsAreHeardAndUnseenPetsMourned) {
    const int caster = monster_of(OTHER, 100, false);
    x += 2;
    auto bolt = [&] { act([&] { cast_projection(caster, 0, y, x, 50, GF_FIRE, PF_STOP | PF_CREATURES); }); };
    const int victim = monster_of(PLAIN, 5);
    player->heard_fight = 0;
    bolt();
    EXPECT_EQ(monster_list[victim].race, 0);
    EXPECT_EQ(player->heard_fight, 1);
    // The caster is unseen here, so the death goes unannounced though the victim was placed as
    // visible; once the caster is visible too, the same death is told.
    EXPECT_TRUE(messages().empty());

    monster_list[caster].visible = 1;
    const int seen_victim = monster_of(PLAIN, 5);
    bolt();
    EXPECT_EQ(monster_list[seen_victim].race, 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"The Kobold dies."});

    restart();
    const int pet = monster_of(PLAIN, 5, false);
    monster_list[pet].status = STATUS_PET;
    // Overrides the 3 that monster_of sets, so the pet is far away as well as unseen.
    monster_list[pet].distance = 40;
    bolt();
    EXPECT_EQ(monster_list[pet].race, 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"You feel sad for a moment."});
}

}  // namespace
