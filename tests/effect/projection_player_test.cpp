/*
 * Strikes the player with projections and checks the answer, the messages and the player's state.
 * Most tests go through a helper that calls projection_hit_player on the player's present grid
 * with a strong monster as the source; the reflection test uses cast_projection instead, so that a
 * bolt can travel back. Between strikes the messages and hit points are reset, while changes such
 * as blindness, resistances or drained stats are managed by each test. Outcomes left to chance are
 * sampled in loops, with a tolerance on the rate or a demand that each outcome turns up.
 */
#include "effect/projection_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effect/projection.h"
#include "effect/projection_fixture.h"
#include "effect/projection_types.h"

namespace {

class ProjectionPlayerTest : public ProjectionEffectTest {
protected:
    // The base SetUp has to run first, because the lines after it change the player and races and
    // place a monster.
    void SetUp() override {
        ProjectionEffectTest::SetUp();
        races[1].speed = 110;
        player->blindness = 0;
        player->hp = player->max_hp = 5000;
        player->exp = player->max_exp = 100000;
        player->level = player->max_level = 30;
        // The bonus update that some effects ask for keeps these hit points,
        // at whatever level the drains leave.
        for (int16_t& hp : player->hp_table) hp = 5000;
        for (int s = 0; s < stat_count; ++s) player->stat_cur[s] = player->stat_max[s] = 50;
        // The caster stands four columns from the player. Its 30000 hit points leave room for many
        // bounced bolts and still fit a signed 16-bit field.
        caster = put_monster(player->y, player->x + 4);
        monster_list[caster].hp = monster_list[caster].max_hp = 30000;
    }
    // A negative source stands for the caster, since 0 has a meaning of its own: a projection that
    // no monster made. The player's position is read when the strike happens, so a player moved by
    // an earlier strike is still hit. Type and damage come first here but last in
    // projection_hit_player.
    bool hit(int type, int damage, int distance = 0, int source = -1, int radius = 0) {
        if (source < 0) source = caster;
        bool answer = false;
        act_hurt([&] { answer = projection_hit_player(source, distance, player->y, player->x, damage, type, radius); });
        return answer;
    }
    // Compares whole messages, so the text must match to the last full stop; part of a message is
    // not enough.
    static bool said(const std::string& text) {
        const std::vector<std::string> all = messages();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // Sets back only the hit points beyond what restart() does. Tests rely on the messages being
    // empty afterwards and on blindness, resistances and worn stats staying as they were, so
    // anything else that must start anew is set after this call.
    void fresh() {
        restart();
        player->hp = player->max_hp = 5000;
    }
    int caster = 0;
};

TEST_F(ProjectionPlayerTest, TheBlindFeelWhatTheSeeingSee) {
    struct Case {
        int type;
        const char* felt;
    };
    // Some types share a text, such as GF_ARROW and GF_SHARDS, so a failure is told apart by the
    // type number in the trace and not by the message.
    const Case cases[] = {
        {GF_ELEC, "You are hit by lightning!"},
        {GF_POIS, "You are hit by poison!"},
        {GF_ACID, "You are hit by acid!"},
        {GF_COLD, "You are hit by cold!"},
        {GF_FIRE, "You are hit by fire!"},
        {GF_MISSILE, "You are hit by something!"},
        {GF_ARROW, "You are hit by something sharp!"},
        {GF_PLASMA, "You are hit by something *HOT*!"},
        {GF_WATER, "You are hit by something wet!"},
        {GF_LITE, "You feel a searing light!"},
        {GF_DARK, "You feel a stifling darkness descend!"},
        {GF_SHARDS, "You are hit by something sharp!"},
        {GF_SOUND, "You are hit by a loud noise!"},
        {GF_CONFUSION, "You are hit by something puzzling!"},
        {GF_FORCE, "You are hit by kinetic force!"},
        {GF_INERTIA, "You feel something pass you!"},
        {GF_MANA, "You are hit by an aura of magic!"},
        {GF_METEOR, "Something falls from the sky on you!"},
        {GF_ICE, "You are hit by something sharp and cold!"},
        {GF_CHAOS, "You are hit by a wave of anarchy!"},
        {GF_NETHER, "You are hit by nether forces!"},
        {GF_DISENCHANT, "Your hair stands on end!"},
        {GF_NEXUS, "You are hit by something strange!"},
        {GF_TIME, "You are hit by a blast from the past!"},
        {GF_GRAVITY, "You are hit by something heavy!"},
        {GF_OLD_HEAL, "You are hit by something invigorating!"},
        {GF_OLD_SPEED, "You are hit by something!"},
        {GF_OLD_SLOW, "You are hit by something slow!"},
        {GF_OLD_SLEEP, "You fall asleep!"},
        {GF_ROCKET, "There is an explosion!"},
        {GF_NUKE, "You are hit by radiation!"},
        {GF_DEATH_RAY, "You are hit by something extremely cold!"},
        {GF_HOLY_FIRE, "You are hit by something!"},
        {GF_HELL_FIRE, "You are hit by something!"},
        {GF_DISINTEGRATE, "You are hit by pure energy!"},
    };
    player->telepathy_perm = 1;
    for (const Case& c : cases) {
        for (const bool blind : {true, false}) {
            SCOPED_TRACE(std::to_string(c.type) + (blind ? " blind" : " seeing"));
            fresh();
            player->blindness = blind ? 10 : 0;
            // A sleep strike can paralyse, and that must not carry over into the next case.
            player->paralysis = 0;
            EXPECT_TRUE(hit(c.type, 2));
            if (blind) {
                // Stops the test before front() is called on an empty list.
                ASSERT_FALSE(messages().empty());
                // The feeling has to be the first message; side effects of the strike may add
                // others after it.
                EXPECT_EQ(messages().front(), c.felt);
            } else {
                EXPECT_FALSE(said(c.felt));
            }
        }
    }
    // The types that do nothing still answer for the player's grid.
    fresh();
    // The player is seeing here, as the loop ends on that case. Hit points are not restored
    // between these two strikes, so the one check below covers both: a loss from either would
    // show.
    EXPECT_TRUE(hit(6, 100));
    EXPECT_TRUE(hit(GF_KILL_WALL, 100));
    EXPECT_EQ(player->hp, 5000);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ProjectionPlayerTest, OnlyAMonstersProjectionOnThePlayersGridCounts) {
    // Starts as true so that a false can only come from the call.
    bool answer = true;
    act([&] { answer = projection_hit_player(0, 0, player->y, player->x, 100, GF_FIRE, 0); });
    EXPECT_FALSE(answer);
    act([&] { answer = projection_hit_player(caster, 0, player->y + 1, player->x, 100, GF_FIRE, 0); });
    EXPECT_FALSE(answer);
    EXPECT_EQ(player->hp, 5000);
}

TEST_F(ProjectionPlayerTest, DamageIsCappedAndResisted) {
    hit(GF_MISSILE, 2000);
    EXPECT_EQ(player->hp, 5000 - 1600) << "the cap comes before the distance";
    fresh();
    // At distance 1 the capped damage is halved: (1600 + 1) / 2 is 800, leaving 4200. Halving 2000
    // first would give 1000, which is under the cap, and leave 4000.
    hit(GF_MISSILE, 2000, 1);
    EXPECT_EQ(player->hp, 5000 - (1600 + 1) / 2);
    fresh();
    player->resist_poison_perm = 1;
    player->resist_poison = 20;
    // Each of the two resistances cuts the damage to a third, rounded up: 30 becomes 10, and 10
    // becomes 4 where plain division would give 3.
    hit(GF_POIS, 30);
    EXPECT_EQ(player->hp, 5000 - 4) << "30, then 10, then 4";
    EXPECT_EQ(player->poison, 0);
    fresh();
    player->resist_fire_perm = 1;
    hit(GF_FIRE, 30);
    EXPECT_EQ(player->hp, 5000 - 10);
    // There is no fresh() here, so the hit points stay at 4990 from the resisted strike, and
    // immunity must take nothing more.
    player->immune_fire = 1;
    hit(GF_FIRE, 30);
    EXPECT_EQ(player->hp, 5000 - 10);
}

TEST_F(ProjectionPlayerTest, RacesAndFormsTheTypesTreatApart) {
    player->race_id = 24;  // a skeleton
    // Blindness brings out the felt message, and comparing the whole list shows that nothing else
    // was said.
    player->blindness = 5;
    hit(GF_DEATH_RAY, 500);
    EXPECT_EQ(player->hp, 5000);
    EXPECT_EQ(messages(), std::vector<std::string>{"You are hit by something extremely cold!"});

    player->race_id = 27;  // a spectre
    player->blindness = 0;
    player->hp = 1000;
    fresh();
    // Has to follow fresh(), which fills the hit points to their maximum and would leave no room
    // for the healing to show. A quarter of 100 is gained, giving 1025.
    player->hp = 1000;
    hit(GF_NETHER, 100);
    EXPECT_TRUE(said("You feel invigorated!"));
    EXPECT_EQ(player->hp, 1000 + 100 / 4);

    player->race_id = 0;
    player->hp = 1000;
    player->wraith_form = 50;
    player->resist_blindness = 1;
    hit(GF_DARK, 100);
    EXPECT_EQ(player->hp, 1100) << "shadow heals the shadow form";
    fresh();
    hit(GF_LITE, 100);
    EXPECT_TRUE(said("The light forces you out of your incorporeal shadow form."));
    EXPECT_EQ(player->wraith_form, 0);
    EXPECT_LT(player->hp, 5000);

    fresh();
    player->free_action = 1;
    // The answer is true although nothing happens to the player: it tells that the player's grid
    // was struck, not that the strike had an effect.
    EXPECT_TRUE(hit(GF_OLD_SLEEP, 20));
    EXPECT_EQ(player->paralysis, 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ProjectionPlayerTest, TimeWearsStatsDownToThreeAtMost) {
    // Only strength has room to fall. The other stats start at the floor, yet their messages are
    // still expected below, so the wording does not depend on a real loss.
    for (int s = 0; s < stat_count; ++s) player->stat_cur[s] = 3;
    player->stat_cur[STAT_STR] = 40;
    std::vector<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        // Stats are not restored here, so the losses add up over the 200 strikes and can bring
        // strength from 40 down to 3.
        fresh();
        hit(GF_TIME, 1);
        // Searching backwards from position 0 can match only at the start of the message, which
        // makes it a prefix test. Each wording is kept once.
        for (const std::string& m : messages())
            if (m.rfind("You're not as ", 0) == 0 && std::find(seen.begin(), seen.end(), m) == seen.end()) seen.push_back(m);
        for (int s = 0; s < stat_count; ++s) EXPECT_GE(player->stat_cur[s], 3);
    }
    for (const char* text : {"You're not as strong as you used to be...", "You're not as bright as you used to be...",
                             "You're not as wise as you used to be...", "You're not as agile as you used to be...",
                             "You're not as hale as you used to be...", "You're not as beautiful as you used to be...",
                             "You're not as powerful as you used to be..."})
        EXPECT_NE(std::find(seen.begin(), seen.end(), text), seen.end()) << text;
    EXPECT_EQ(player->stat_cur[STAT_STR], 3);
    EXPECT_EQ(player->stat_cur[STAT_CHR], 3);
}

TEST_F(ProjectionPlayerTest, ArrowsAreDodgedOnlyBySeeingPlayers) {
    int dodged = 0;
    for (int i = 0; i < 300; ++i) {
        fresh();
        hit(GF_ARROW, 2);
        if (said("You dodge the missile!")) {
            ++dodged;
            EXPECT_EQ(player->hp, 5000);
        }
    }
    EXPECT_GT(dodged, 0);
    // Set once before the loop, so it must outlast fresh(). With dodging ruled out, each arrow
    // costs exactly 2 hit points.
    player->blindness = 10;
    for (int i = 0; i < 100; ++i) {
        fresh();
        hit(GF_ARROW, 2);
        EXPECT_FALSE(said("You dodge the missile!"));
        EXPECT_EQ(player->hp, 4998);
    }
}

TEST_F(ProjectionPlayerTest, LifeDrainsAndHoldLife) {
    hit(GF_NETHER, 1);
    EXPECT_TRUE(said("You feel your life draining away!"));
    // The loss is 2 percent of the experience plus 200: 2000 + 200, leaving 97800.
    EXPECT_EQ(player->exp, 100000 - (100000 / 100 * 2 + 200));
    player->hold_life = 1;
    int kept = 0, slipped = 0;
    for (int i = 0; i < 400; ++i) {
        fresh();
        // Experience is put back before each strike, since the exact loss is worked out from
        // 100000.
        player->exp = 100000;
        hit(GF_NETHER, 1);
        if (said("You keep hold of your life force!")) {
            ++kept;
            EXPECT_EQ(player->exp, 100000);
        }
        if (said("You feel your life slipping away!")) {
            ++slipped;
            // When the hold slips, the share lost is a tenth of the usual one: 200 + 200, leaving
            // 99600.
            EXPECT_EQ(player->exp, 100000 - (100000 / 1000 * 2 + 200));
        }
    }
    EXPECT_EQ(kept + slipped, 400);
    // Allows between 276 and 324 kept out of 400.
    EXPECT_NEAR(kept / 400.0, 0.75, 0.06);
    fresh();
    player->hold_life = 0;
    player->exp = 100000;
    hit(GF_CHAOS, 1);
    // Chaos takes the same 2 percent but a larger fixed part: 2000 + 5000, leaving 93000.
    EXPECT_EQ(player->exp, 100000 - (100000 / 100 * 2 + 5000));
}

TEST_F(ProjectionPlayerTest, GravityWarpsAndTeleports) {
    // The old position is saved because the strike itself moves the player.
    const int py = player->y, px = player->x;
    hit(GF_GRAVITY, 30);
    EXPECT_EQ(messages().front(), "Gravity warps around you.");
    // A short hop on the open floor: 2 to 5 grids.
    const int moved = grid_distance(py, px, player->y, player->x);
    EXPECT_GE(moved, 2);
    EXPECT_LE(moved, 5);
    EXPECT_GT(player->slowness, 0);
}

TEST_F(ProjectionPlayerTest, ReflectedBoltsTurnOnTheirCaster) {
    const int py = player->y, px = player->x;
    // The caster is replaced by one next to the player. The index may change, so the member is
    // updated for the bolts that follow.
    delete_monster_at(monster_list[caster].y, monster_list[caster].x);
    caster = put_monster(py, px + 1);
    monster_list[caster].hp = monster_list[caster].max_hp = 30000;
    player->reflection = 1;
    int bounced = 0;
    for (int i = 0; i < 200; ++i) {
        fresh();
        const int before = monster_list[caster].hp;
        act_hurt([&] { cast_projection(caster, 0, py, px, 10, GF_FIRE, PF_STOP | PF_CREATURES); });
        if (said("The attack bounces!")) {
            ++bounced;
            EXPECT_EQ(player->hp, 5000);
            // A single bounced bolt may miss, so equal hit points are accepted here; the check
            // after the loop wants at least one to have struck.
            EXPECT_LE(monster_list[caster].hp, before);
        } else {
            EXPECT_EQ(player->hp, 5000 - 10);
        }
    }
    EXPECT_NEAR(bounced / 200.0, 0.9, 0.06);
    EXPECT_LT(monster_list[caster].hp, 30000) << "the bounced bolts hit the caster";
    player->blindness = 10;
    player->telepathy_perm = 1;
    // Repeats until a bolt leaves the player unhurt, which marks a bounce without relying on the
    // message under test.
    for (bool shown = false; !shown;) {
        fresh();
        act_hurt([&] { cast_projection(caster, 0, py, px, 10, GF_FIRE, PF_STOP | PF_CREATURES); });
        shown = player->hp == 5000;
        if (shown) {
            EXPECT_TRUE(said("Something bounces!"));
        }
    }
    player->blindness = 0;
    for (int i = 0; i < 20; ++i) {
        fresh();
        // Radius 1 and no PF_STOP make this a ball. With nine bolts in ten bouncing, twenty balls
        // in a row could hardly all land by luck if balls bounced too.
        act_hurt([&] { cast_projection(caster, 1, py, px, 10, GF_FIRE, PF_CREATURES); });
        EXPECT_LT(player->hp, 5000) << "a ball is never turned back";
    }
}

}  // namespace
