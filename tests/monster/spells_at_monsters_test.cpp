// Monsters casting at each other: the target search, the near and seen rules
// of the messages and the noise of fights, the effects on a target, and the
// bytes that must not wrap.
#include "monster/spells_at_monsters.h"

#include <gtest/gtest.h>

#include <string>

#include "effect/projection_types.h"
#include "level/grid.h"
#include "monster/monster_spells.h"
#include "monster/spell_fixture.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

// Sets one monster casting at another on the fixture's level and checks the messages, the recorded
// projections and the records of both sides. Some tests call monster_cast_at_monster, which picks
// target and spell itself; the others call cast(), which fixes both. Monsters are handled as
// indexes into the monster list, and race() leads from an index to the race record that all
// monsters of that race share. A level or lore changed there therefore holds for the rest of the
// test. The generator is seeded after the base set-up, so each test starts from the same random
// sequence.
class SpellsAtMonsters : public SpellTest {
protected:
    void SetUp() override {
        SpellTest::SetUp();
        rng_seed(115);
    }
    // The index must belong to a live monster, since an emptied slot has race 0 and would lead to
    // record 0.
    MonsterRace& race(int index) { return monster_races.records[monster(index).race]; }
    int pet(const char* name, int y, int x) {
        const int index = caster(name, y, x);
        monster(index).status |= STATUS_PET;
        return index;
    }
    void cast(int caster_index, int target, int spell) {
        // Escapes are queued before the cast so that a message waiting for a key finds one and the
        // test does not hang.
        harness->type(std::string(40, '\x1b'));
        cast_spell_at_monster(caster_index, target, spell);
    }
};

TEST_F(SpellsAtMonsters, TheTargetIsTheLowestEnemyOnAClearLine) {
    // A farther pet of lower index comes first; a hostile rat is no enemy.
    const int rat = caster("cave rat", 12, 30);
    const int far_pet = pet("cave orc", 12, 40);
    const int near_pet = pet("cave orc", 12, 32);
    const int drake = caster("ash drake", 12, 30 + 4);
    // The whole test rests on this order of indexes, so it is asserted before the drake acts.
    ASSERT_LT(rat, far_pet);
    ASSERT_LT(far_pet, near_pet);
    // From column 34 the pet at 32 is two squares off and the one at 40 six, yet 40 is chosen: the
    // lower index wins, not the shorter distance. The rat has the lowest index of all and is
    // skipped.
    EXPECT_TRUE(monster_cast_at_monster(drake));
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].x, 40);
    EXPECT_EQ(recorded()[0].radius, -2);

    // Behind a wall the far pet is passed over.
    recorded().clear();
    // Column 37 lies between the drake at 34 and the far pet at 40, so only that line is cut; the
    // pet at 32 stays open to view.
    for (int y = 0; y < 30; ++y) grid_at(y, 37).feature = FEAT_GRANITE;
    EXPECT_TRUE(monster_cast_at_monster(drake));
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].x, 32);

    // With no enemy left in line, nothing is cast.
    recorded().clear();
    // What remains is the far pet behind the wall and the hostile rat, and neither may be chosen.
    remove_monster(near_pet);
    EXPECT_FALSE(monster_cast_at_monster(drake));
    EXPECT_TRUE(recorded().empty());
}

TEST_F(SpellsAtMonsters, GoodAndEvilRacesFightEvenWhenBothAreHostile) {
    const int orc = caster("cave orc", 12, 30);
    const int acolyte = caster("bright acolyte", 12, 33);
    EXPECT_TRUE(monster_cast_at_monster(acolyte));
    // The spell is drawn from the acolyte's list, so either message will do as long as it names
    // the orc.
    EXPECT_TRUE(shown("The bright acolyte points at the cave orc and curses.") ||
                shown("The bright acolyte casts a fearful illusion in front of the cave orc."));
    EXPECT_EQ(monster(orc).sleep, 0);
}

TEST_F(SpellsAtMonsters, AFriendlyBreatherHoldsBackNearThePlayerButAPetDoesNot) {
    const int orc = caster("cave orc", player_y, player_x + 2);
    const int drake = caster("ash drake", player_y, player_x + 6);
    monster(drake).status |= STATUS_FRIENDLY;
    EXPECT_FALSE(monster_cast_at_monster(drake));
    // Plain assignment drops the friendly bit along with the rest, so the drake is a pet and
    // nothing else when it tries again.
    monster(drake).status = STATUS_PET;
    EXPECT_TRUE(monster_cast_at_monster(drake));
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].x, monster(orc).x);
}

TEST_F(SpellsAtMonsters, MessagesNeedNearnessAndSightAndElseTheFightIsHeard) {
    struct Case {
        bool caster_seen;
        bool target_seen;
        bool blind;
        bool near;
        const char* message;  // null: none
        bool heard;
    };
    // The rows go from full names, to "It" for an unseen caster, to the bare form for a blind
    // player. With neither monster seen but both near, only the noise is noted; when they are far
    // off, neither message nor noise comes.
    const Case cases[] = {
        {true, true, false, true, "Your ash drake breathes fire at the cave orc.", false},
        {false, true, false, true, "It breathes fire at the cave orc.", false},
        {true, true, true, true, "Your ash drake breathes.", false},
        {false, false, false, true, nullptr, true},
        {true, true, false, false, nullptr, false},
    };
    for (const Case& c : cases) {
        wipe_monster_list();
        forget_messages();
        player->heard_fight = 0;
        const int drake = pet("ash drake", player_y, player_x + 3);
        const int orc = caster("cave orc", player_y, player_x + 7);
        // Sight is written straight into the records after placing, so each row gets its mix of
        // seen and unseen whatever the real view would be.
        monster(drake).visible = c.caster_seen;
        monster(orc).visible = c.target_seen;
        player->blindness = c.blind ? 5 : 0;
        // The monsters still stand 3 and 7 columns away; only the stored distances change, so the
        // nearness rule has to read those fields.
        if (!c.near) monster(drake).distance = monster(orc).distance = 21;
        cast(drake, orc, spell_number("BR_FIRE"));
        if (c.message != nullptr) {
            EXPECT_TRUE(shown(c.message)) << c.message;
        } else {
            EXPECT_TRUE(messages().empty());
        }
        EXPECT_EQ(player->heard_fight != 0, c.heard);
        player->blindness = 0;
    }
    // A blink is told whenever the caster is seen, near or not.
    wipe_monster_list();
    forget_messages();
    const int mage = pet("ash mage", player_y, player_x + 3);
    const int orc = caster("cave orc", player_y, player_x + 4);
    monster(mage).distance = monster(orc).distance = 30;
    cast(mage, orc, spell_number("BLINK"));
    EXPECT_TRUE(shown("Your ash mage blinks away."));
}

TEST_F(SpellsAtMonsters, SpellsMeetTheirTargetsDefences) {
    const int mage = pet("ash mage", player_y, player_x + 3);
    const int guard = caster("stone guard", player_y, player_x + 5);
    cast(mage, guard, spell_number("MIND_BLAST"));
    EXPECT_TRUE(shown("Your ash mage gazes intently at the stone guard."));
    EXPECT_TRUE(shown("The stone guard is unaffected!"));
    EXPECT_NE(race(guard).lore_flags[2] & MONSTER3_NO_CONF, 0u);

    const int orc = caster("cave orc", player_y + 2, player_x + 5);
    // The level belongs to the race, so it also covers the later casts at this orc.
    race(orc).level = 0;  // never saves
    forget_messages();
    const int speed = monster(orc).speed;
    cast(mage, orc, spell_number("SLOW"));
    EXPECT_TRUE(shown("Your ash mage drains power from the cave orc's muscles."));
    EXPECT_TRUE(shown("The cave orc starts moving slower."));
    EXPECT_EQ(monster(orc).speed, speed - 10);
    forget_messages();
    cast(mage, orc, spell_number("SCARE"));
    EXPECT_TRUE(shown("The cave orc flees in terror!"));
    forget_messages();
    // The orc is already afraid from the first cast, so a second one must not announce its flight
    // again.
    cast(mage, orc, spell_number("SCARE"));
    EXPECT_FALSE(shown("The cave orc flees in terror!"));

    const int warden = caster("Warden of the gate", player_y - 3, player_x + 5);
    forget_messages();
    cast(mage, warden, spell_number("HAND_DOOM"));
    EXPECT_TRUE(shown("The Warden of the gate is unaffected!") || shown("Warden of the gate is unaffected!"));
    const int wy = monster(warden).y;
    const int wx = monster(warden).x;
    // Twenty casts are made because a single one that left the warden in place could be put down
    // to chance.
    for (int t = 0; t < 20; ++t) cast(mage, warden, spell_number("TELE_AWAY"));
    EXPECT_EQ(monster(warden).y, wy);
    EXPECT_EQ(monster(warden).x, wx);
    EXPECT_NE(race(warden).lore_flags[2] & MONSTER3_RES_TELE, 0u);

    // The Hand of Doom leaves a target on 1 hit point there.
    monster(orc).hp = 1;
    race(mage).level = 60;
    cast(mage, orc, spell_number("HAND_DOOM"));
    EXPECT_EQ(monster(orc).hp, 1);
    // The level is put back because the healing checked below is that of a level 1 caster.
    race(mage).level = 1;

    // Draining a race without spells gives nothing.
    const int rat = caster("cave rat", player_y + 3, player_x + 5);
    // Starting from 1 hit point, well under the maximum, lets the smallest gain from the drain
    // show.
    monster(mage).hp = 1;
    forget_messages();
    cast(mage, rat, spell_number("DRAIN_MANA"));
    EXPECT_TRUE(shown("The cave rat is unaffected!"));
    EXPECT_EQ(monster(mage).hp, 1);
    cast(mage, rat, spell_number("HEAL"));
    // At race level 1 the spell adds 6 hit points, so 1 becomes 7.
    EXPECT_EQ(monster(mage).hp, 7);
    monster(mage).hp = static_cast<int16_t>(monster(mage).max_hp - 1);
    forget_messages();
    cast(mage, rat, spell_number("HEAL"));
    EXPECT_TRUE(shown("Your ash mage looks completely healed!"));
}

TEST_F(SpellsAtMonsters, SummonsTakeTheCastersSideAndLeaveASleeperAsleep) {
    const int acolyte = caster("bright acolyte", player_y, player_x + 3);
    monster(acolyte).status |= STATUS_FRIENDLY;
    const int orc = caster("cave orc", player_y, player_x + 8);
    monster(orc).sleep = 50;
    cast(acolyte, orc, spell_number("S_MONSTER"));
    EXPECT_TRUE(shown("The bright acolyte magically summons help!"));
    int came = 0;
    for (int i = 1; i < monster_top; ++i) {
        // Skips the two monsters placed above and the empty slots, which leaves just the summoned
        // ones.
        if (i == acolyte || i == orc || monster_list[i].race == 0) continue;
        ++came;
        EXPECT_NE(monster_list[i].status & STATUS_FRIENDLY, 0u);
    }
    // Without this the loop above would pass even if nothing had been summoned.
    EXPECT_GE(came, 1);
    EXPECT_EQ(monster(orc).sleep, 50);
    cast(acolyte, orc, spell_number("HASTE"));
    EXPECT_EQ(monster(orc).sleep, 50);
    // Summoning and hasting act on the caster's side and let the orc sleep on; a spell aimed at
    // the orc itself wakes it.
    cast(acolyte, orc, spell_number("SCARE"));
    EXPECT_EQ(monster(orc).sleep, 0);
}

TEST_F(SpellsAtMonsters, SpeedAndCountersNeverWrap) {
    const int mage = pet("ash mage", player_y, player_x + 3);
    const int orc = caster("cave orc", player_y, player_x + 5);
    race(orc).level = 0;
    // Thirty casts at 10 apiece would take off 300, more than a byte can hold, so the speed has to
    // stop at 0 rather than come round to a high value.
    for (int t = 0; t < 30; ++t) cast(mage, orc, spell_number("SLOW"));
    EXPECT_EQ(monster(orc).speed, 0);
    for (int t = 0; t < 40; ++t) cast(mage, orc, spell_number("CONF"));
    EXPECT_EQ(monster(orc).confusion, 255);
}

TEST_F(SpellsAtMonsters, AVisibleCastTeachesTheCastersRace) {
    const int mage = pet("ash mage", player_y, player_x + 3);
    const int orc = caster("cave orc", player_y, player_x + 5);
    cast(mage, orc, spell_number("TRAPS"));
    EXPECT_NE(race(mage).lore_flags[5] & MONSTER6_TRAPS, 0u);
    EXPECT_EQ(race(mage).lore_spell_casts, 1);
    EXPECT_TRUE(messages().empty());
    // With the player marked dead, the next cast is also entered in the race's lore as an ancestor
    // slain.
    player->is_dead = 1;
    cast(mage, orc, spell_number("XXX5"));
    EXPECT_EQ(race(mage).lore_ancestors_slain, 1);
    player->is_dead = 0;
}

}  // namespace
