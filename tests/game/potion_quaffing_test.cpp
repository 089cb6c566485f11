// Quaffing: every sub-class in one known state, the resisted ones, the
// potions that hurt, the haste, the wound steps, the experience and the
// nourishment by race.
#include "game/potion_quaffing.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/item_use_fixture.h"

namespace {

class PotionQuaffing : public ItemUseTest {
protected:
    // The potions drunk here are one kind, CURE_LIGHT_WOUNDS, with its sub-class rewritten. That
    // is why awareness is asked of this kind whichever effect is tested.
    void quaff(int sval, int16_t pval = 0) {
        carry_one(CURE_LIGHT_WOUNDS, TV_POTION, static_cast<uint8_t>(sval), pval);
        use(quaff_potion, 0);
    }
};

TEST_F(PotionQuaffing, EverySubClassTakesItsTurnAndIsLearntWhereItShows) {
    // Which sub-classes show in a fed, healthy, unhurt level-1 Human with
    // no mana, nothing drained and nothing timed.
    const std::set<int> shown = {0,  1,  2,  4,  5,  6,  7,  9,  11, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                 29, 30, 31, 32, 33, 39, 48, 49, 50, 51, 52, 53, 55, 56, 57, 58, 59, 60, 62, 63};
    for (int sval = 0; sval <= 65; ++sval) {
        SCOPED_TRACE(sval);
        // The game, the pack and the character are renewed before each potion, because some of
        // them kill, paralyse or drain and would spoil what the next one shows.
        restart();
        clear_inventory();
        reset_character();
        quaff(sval);
        EXPECT_EQ(player->energy_used, 100);
        EXPECT_EQ(inventory[0].kind, 0);
        EXPECT_TRUE(kind_tried(CURE_LIGHT_WOUNDS));
        // Drinking marks the kind as tried in each case, but as aware only for an effect in the
        // set. 34 is not there, since an unhurt player has no cut for it to close.
        EXPECT_EQ(kind_aware(CURE_LIGHT_WOUNDS), shown.count(sval) == 1);
    }
}

TEST_F(PotionQuaffing, AResistedPotionChangesNothingAndIsNotNoticed) {
    struct Case {
        int sval;
        uint8_t PlayerRecord::*resistance;
        int16_t PlayerRecord::*counter;
    };
    const Case cases[] = {
        {6, &PlayerRecord::resist_poison_perm, &PlayerRecord::poison},
        {7, &PlayerRecord::resist_blindness, &PlayerRecord::blindness},
        {11, &PlayerRecord::free_action, &PlayerRecord::paralysis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sval);
        reset_character();
        // The pointers to members let one loop set a different resistance and read a different
        // counter per row: for sub-class 6, poison resistance on and poison still at 0.
        player->*c.resistance = 1;
        quaff(c.sval);
        EXPECT_EQ(player->*c.counter, 0);
        EXPECT_FALSE(kind_aware(CURE_LIGHT_WOUNDS));
        // Switched off again so that the next row is tested with its own resistance alone.
        player->*c.resistance = 0;
    }
    // Confusion and chaos both resisted: the virtues move, nothing else.
    reset_character();
    player->resist_confusion = player->resist_chaos = 1;
    quaff(9);
    EXPECT_EQ(player->confusion, 0);
    EXPECT_EQ(player->hallucination, 0);
    EXPECT_FALSE(kind_aware(CURE_LIGHT_WOUNDS));
    // Holding life keeps the memories, and the potion is still known.
    reset_character();
    player->hold_life = 1;
    player->exp = player->max_exp = 4000;
    quaff(13);
    EXPECT_GE(player->exp, 4000);
    EXPECT_TRUE(kind_aware(CURE_LIGHT_WOUNDS));
}

TEST_F(PotionQuaffing, HarmfulPotionsHurtWithTheirCauses) {
    struct Case {
        int sval;
        const char* text;
        const char* cause;
        int least, most;
    };
    const Case cases[] = {
        {15, "Your nerves and muscles feel weak and lifeless!", "a potion of Ruination", 10, 100},
        {22, "Massive explosions rupture your body!", "a potion of Detonation", 50, 1000},
        {23, "A feeling of Death flows through your body.", "a potion of Death", 5000, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sval);
        reset_character();
        const int before = player->hp;
        quaff(c.sval);
        EXPECT_TRUE(said(c.text));
        const int lost = before - player->hp;
        EXPECT_GE(lost, c.least);
        EXPECT_LE(lost, c.most);
        // The same with too few hit points names the potion as the killer.
        reset_character();
        // One point below the least damage, so that even the weakest roll kills: 9 for Ruination,
        // 49 for Detonation and 4999 for Death.
        player->hp = static_cast<int16_t>(c.least - 1);
        quaff(c.sval);
        EXPECT_TRUE(player->is_dead);
        EXPECT_STREQ(player->death_cause, c.cause);
        // Both flags are cleared so that the next case does not begin with a dead player on the
        // way out.
        player->is_dead = player->leaving = 0;
    }
    // Ruination lowers every stat for good; detonation stuns and cuts.
    reset_character();
    quaff(15);
    for (int stat = 0; stat < stat_count; ++stat) EXPECT_LT(player->stat_max[stat], 15) << stat;
    reset_character();
    quaff(22);
    EXPECT_EQ(player->stun, 75);
    EXPECT_EQ(player->bleeding, 5000);
    // Vomiting: hunger, no poison, a short paralysis.
    reset_character();
    player->poison = 10;
    quaff(5);
    EXPECT_TRUE(said("The potion makes you vomit!"));
    EXPECT_EQ(player->food, 99);
    EXPECT_EQ(player->poison, 0);
    EXPECT_EQ(player->paralysis, 4);
}

TEST_F(PotionQuaffing, SleepBringsTheNightmareVisionUnderItsOption) {
    for (bool nightmare : {false, true}) {
        SCOPED_TRACE(nightmare);
        reset_character();
        set_option(opt::ironman_nightmare, nightmare);
        quaff(11);
        // The option goes back off right after the drink, before the checks, so it is not left on
        // for other tests.
        set_option(opt::ironman_nightmare, false);
        EXPECT_TRUE(said("You fall asleep."));
        EXPECT_EQ(said("A horrible vision enters your mind."), nightmare);
        EXPECT_GE(player->paralysis, 4);
        EXPECT_LE(player->paralysis, 8);
    }
}

TEST_F(PotionQuaffing, SpeedOnAHastedPlayerAddsFiveUnnoticed) {
    player->haste = 20;
    quaff(29);
    // A running haste gets a flat 5 and the kind stays unknown. Without haste, as further down,
    // the potion sets 15 to 40 turns and is recognised.
    EXPECT_EQ(player->haste, 25);
    EXPECT_FALSE(kind_aware(CURE_LIGHT_WOUNDS));
    reset_character();
    quaff(29);
    EXPECT_GE(player->haste, 15);
    EXPECT_LE(player->haste, 40);
    EXPECT_TRUE(kind_aware(CURE_LIGHT_WOUNDS));
}

TEST_F(PotionQuaffing, WoundStepsAndCuresOfTheHealingPotions) {
    struct Case {
        int sval;
        int16_t wound, after;
        const char* text;
    };
    // A lower cursed_wound is the worse wound, and the potions raise it by a step: 1000 for 27 and
    // 61, 2000 for 37, 5000 for 38. From 4000 that gives 9000, still a wound, but from 6000 it
    // would pass to 11000, and the wound closes to 0. 39 closes it outright.
    const Case cases[] = {
        {27, 5000, 6000, "You feel a bit stronger."},   {37, 5000, 7000, "You feel a bit stronger."},
        {38, 4000, 9000, "You feel somewhat stronger."}, {38, 6000, 0, "Your wound heals!"},
        {61, 5000, 6000, "You feel a bit stronger."},   {39, 5000, 0, "Your wound heals!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sval);
        reset_character();
        player->cursed_wound = c.wound;
        quaff(c.sval);
        EXPECT_EQ(player->cursed_wound, c.after);
        EXPECT_TRUE(said(c.text));
        EXPECT_TRUE(kind_aware(CURE_LIGHT_WOUNDS));
    }
    // Life restores everything.
    reset_character();
    player->hp = 10;
    player->stat_cur[STAT_CON] = 3;
    player->exp = 10;
    player->max_exp = 500;
    player->poison = player->blindness = player->confusion = player->hallucination = 50;
    player->stun = 20;
    player->bleeding = 300;
    quaff(39);
    EXPECT_TRUE(said("You feel life flow through your body!"));
    // Life heals 5000 points, which from 10 gives 5010. It also brings the drained constitution
    // and experience back to their maximum.
    EXPECT_EQ(player->hp, 5010);
    EXPECT_EQ(player->stat_cur[STAT_CON], 15);
    EXPECT_EQ(player->exp, 500);
    for (int16_t value : {player->poison, player->blindness, player->confusion, player->hallucination,
                          player->stun, player->bleeding})
        EXPECT_EQ(value, 0);
    // Cure light wounds: cuts fall by ten.
    reset_character();
    player->bleeding = 30;
    quaff(34);
    EXPECT_EQ(player->bleeding, 20);
}

TEST_F(PotionQuaffing, ExperienceAndTheClearedMind) {
    player->exp = player->max_exp = 1000;
    quaff(59);
    EXPECT_TRUE(said("You feel more experienced."));
    // The gain is half the experience plus 10, so 1000 gives 510. For 1000000 that would be
    // 500010, but the gift stops at 100000, hence the 1100000 below.
    EXPECT_EQ(player->exp, 1510);
    reset_character();
    player->exp = player->max_exp = 99999999;
    quaff(59);
    EXPECT_FALSE(said("You feel more experienced."));
    // At this value there is no room for a gain, so the potion says nothing and is not recognised.
    EXPECT_EQ(player->exp, 99999999);
    EXPECT_FALSE(kind_aware(CURE_LIGHT_WOUNDS));
    // The gift is capped.
    reset_character();
    player->exp = player->max_exp = 1000000;
    quaff(59);
    EXPECT_EQ(player->exp, 1100000);

    reset_character();
    player->max_mana = 40;
    player->mana = 5;
    player->mana_fraction = 77;
    quaff(SV_POTION_CLEAR_MIND);
    EXPECT_TRUE(said("Your feel your head clear."));
    EXPECT_EQ(player->mana, 40);
    EXPECT_EQ(player->mana_fraction, 0);
    EXPECT_TRUE(kind_aware(CURE_LIGHT_WOUNDS));
}

TEST_F(PotionQuaffing, NewLifeCuresMutations) {
    player->mutations[1] = 0x10;
    quaff(63);
    EXPECT_TRUE(said("You are cured of all mutations."));
    EXPECT_EQ(player->mutations[1], 0u);
    reset_character();
    quaff(63);
    // With no mutation to cure the message is missing, yet the potion is still recognised.
    EXPECT_FALSE(said("You are cured of all mutations."));
    EXPECT_TRUE(kind_aware(CURE_LIGHT_WOUNDS));
}

TEST_F(PotionQuaffing, EachRaceDrawsItsShareAndASkeletonSpillsSome) {
    struct Case {
        int race;
        int gained;
    };
    // The potion carries 400 of nourishment. A share of 20 is a twentieth, the Vampire's 40 is a
    // tenth, and the Skeleton gets none, so its food stays at 3000.
    const Case cases[] = {{RACE_HUMAN, 400},  {RACE_GOLEM, 20},    {RACE_ZOMBIE, 20},  {RACE_SPECTRE, 20},
                          {RACE_GHOUL, 20},   {RACE_SKELETON, 0},  {RACE_VAMPIRE, 40}, {RACE_SPRITE, 400},
                          {RACE_BEASTMAN, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.race);
        reset_character();
        player->race_id = static_cast<uint8_t>(c.race);
        player->food = 3000;
        quaff(0, 400);
        EXPECT_EQ(player->food, 3000 + c.gained);
        const bool skeleton = c.race == RACE_SKELETON;
        EXPECT_EQ(said("Some of the fluid falls through your jaws!"), skeleton);
    }
}

TEST_F(PotionQuaffing, AFloorPotionDestroyedByItsOwnEffectIsNotUsedUpAgain) {
    // What a Skeleton spills of a Potion of Restore Mana is a mana ball on its
    // own grid, which takes the pile it stands on.
    carry_one(CURE_LIGHT_WOUNDS, TV_POTION, 40);
    // carry_one was called to turn the kind's record into this potion. The carried one is thrown
    // away, so that what is drunk comes from the floor.
    clear_inventory();
    player->race_id = RACE_SKELETON;
    Item potion = make_item(CURE_LIGHT_WOUNDS, 2);
    const int index = put_floor(potion);
    // A second pile out of the ball's reach, which a stray write would change.
    Item other = make_item(CURE_LIGHT_WOUNDS, 3);
    const int elsewhere = put_floor(other, player->y + 2, player->x);
    // A negative number names a floor item, where 0 and up would be a pack slot. The pile is gone
    // by the time the effect is over, so using one up afterwards must not touch its slot in
    // item_list.
    use(quaff_potion, -index);
    EXPECT_TRUE(said("Some of the fluid falls through your jaws!"));
    EXPECT_EQ(at(player->y, player->x).object_head, 0);
    EXPECT_EQ(item_list[index].kind, 0);
    EXPECT_EQ(item_list[elsewhere].number, 3);
    // No line may describe what is left of a pile that no longer exists.
    for (const std::string& line : messages()) EXPECT_NE(line.rfind("You see", 0), 0u) << line;
    // A spill that takes nothing: one of the two is drunk and the rest reported.
    fixture_kind(CURE_LIGHT_WOUNDS).sval = 0;
    clear_floor();
    // The item holds its own sub-class, so it is changed along with the kind's record to keep the
    // two in step.
    potion.sval = 0;
    const int kept = put_floor(potion);
    use(quaff_potion, -kept);
    EXPECT_EQ(item_list[kept].number, 1);
}

TEST_F(PotionQuaffing, TheCommandRefusesWithoutPotions) {
    // No keys are typed, because the refusal comes before a potion is asked for.
    run(quaff_potion_command, "");
    EXPECT_EQ(last_message(), "You have no potions to quaff.");
    EXPECT_EQ(player->energy_used, 0);
}

}  // namespace
