/*
 * Checks how a new item gets its bonuses, charges, ego, curse or artifact powers. Most results are
 * random, so the tests repeat a call many times and hold each result to a range, or the total to a
 * rate. They steer the outcome by changing the fixture's kind, race and artifact records before
 * the item is made, and only_artifact_left narrows the fixed artifacts to one. Globals such as
 * level_rating, cheat_peek, object_level and the message log carry over between calls, so they are
 * set or cleared just before the call that depends on them.
 */
#include "object/magic_application.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "object/artifact_activation.h"
#include "player/player_tables.h"
#include "object/item_names.h"
#include "object/item_placement.h"
#include "object/magic_fixture.h"

namespace {

using MagicApplication = MagicTest;

// Index of the ego record that the good daggers below are expected to take; its cost enters their
// price.
constexpr int fixture_sword_ego = 78;
// Four equal shares that add up to 100, for tests where the class of the item is left open.
constexpr uint8_t every_share[4] = {25, 25, 25, 25};

// The abilities and resistances that random powers add.
constexpr uint32_t ability_bits3 =
    ITEM3_FEATHER | ITEM3_LITE | ITEM3_SEE_INVIS | ITEM3_TELEPATHY | ITEM3_SLOW_DIGEST | ITEM3_REGEN;
// These two are the only bits of the second flag word counted as abilities; resistances_gained
// counts all the others as resistances.
constexpr uint32_t ability_bits2 = ITEM2_FREE_ACT | ITEM2_HOLD_LIFE;

// Counts only bits that are new in the second item, so a power the first one already had is not a
// gain, and neither is a lost one.
int abilities_gained(const Item& before, const Item& after) {
    return std::popcount((after.flags3 & ~before.flags3) & ability_bits3) +
           std::popcount((after.flags2 & ~before.flags2) & ability_bits2);
}
int resistances_gained(const Item& before, const Item& after) {
    return std::popcount((after.flags2 & ~before.flags2) & ~ability_bits2);
}

// The bounds hold for each single draw, also for a maximum of 0 and for levels far past the cap.
// The means are tested apart, since a function that returned 0 every time would pass the bounds.
TEST_F(MagicApplication, LevelBonusStaysWithinItsMaximum) {
    for (int max : {0, 1, 5, 10, 30}) {
        for (int level : {0, 1, 40, 127, 200, 30000}) {
            for (int i = 0; i < 200; ++i) {
                const int bonus = level_bonus(max, level);
                ASSERT_GE(bonus, 0) << max << " " << level;
                ASSERT_LE(bonus, max) << max << " " << level;
            }
        }
    }
    // At level 0 the mean is 0: mostly nothing, now and then a little.
    int sum = 0;
    for (int i = 0; i < 2000; ++i) sum += level_bonus(10, 0);
    EXPECT_GT(sum, 0);
    // The mean must stay below 2 out of a maximum of 10.
    EXPECT_LT(sum, 2 * 2000);
    // Levels above 127 count as 127, where the mean is nearly the maximum.
    int high = 0;
    for (int i = 0; i < 2000; ++i) high += level_bonus(10, 5000);
    EXPECT_GT(high, 8 * 2000);
}

// Two thresholds are pinned: a maximum of 5 gives nothing even at a surplus of 50, and a surplus
// of 9 either way gives nothing at a maximum of 10. From 10 on the bonus is at least 1 and at most
// the maximum. A negative surplus takes away at most half the maximum, and may take nothing.
TEST_F(MagicApplication, SurplusBonusOnlyForBigSurplusesAndMaxima) {
    struct Case {
        int max, surplus;
        int low, high;
    };
    for (const Case& c : {Case{5, 50, 0, 0}, Case{10, 9, 0, 0}, Case{10, -9, 0, 0}, Case{10, 0, 0, 0},
                          Case{10, 10, 1, 10}, Case{10, 100, 1, 10}, Case{10, -10, -5, 0}, Case{10, -100, -5, 0}}) {
        SCOPED_TRACE(testing::Message() << c.max << " " << c.surplus);
        int total = 0;
        for (int i = 0; i < 300; ++i) {
            const int bonus = depth_surplus_bonus(c.max, c.surplus);
            ASSERT_GE(bonus, c.low);
            ASSERT_LE(bonus, c.high);
            total += bonus;
        }
        if (c.low > 0) {
            EXPECT_GT(total, 0);
        }
    }
}

// A torch made good always takes the fixture's one light ego, so the named
// share shows how often both quality rolls succeed: 10 % squared at level
// 0, 42 % squared from level 54 up.
TEST_F(MagicApplication, TheQualityChanceGrowsWithTheLevel) {
    // At level 0 about 200 of the 20000 torches should be named, give or take 50; at level 127
    // about 3528, give or take 882. The margin is a quarter of the rate in both cases, which is
    // several standard deviations even for the rarer one.
    for (const auto& [level, expected] : std::vector<std::pair<int, double>>{{0, 0.01}, {127, 0.1764}}) {
        const int runs = 20000;
        int good = 0;
        for (int i = 0; i < runs; ++i) {
            Item torch = make_item(TORCH);
            apply_magic_for_level(torch, level, 0, MAGIC_ROLL_QUALITY);
            good += torch.name != 0;
        }
        EXPECT_NEAR(static_cast<double>(good) / runs, expected, expected / 4) << "level " << level;
    }
}

// Both weapons are made good in the same way, so the sword shows that the ego does turn up and the
// axe shows that it is refused. Refusing it must undo the whole ego, leaving no name, modifier or
// added cost, while the hit bonus rolled earlier stays.
TEST_F(MagicApplication, AMeleeEgoForSwordsOnlyIsDroppedOnAPolearm) {
    int named_swords = 0;
    for (int i = 0; i < 400; ++i) {
        Item axe = make_item(BROAD_AXE);
        apply_magic_for_level(axe, 30, 0, MAGIC_GOOD);
        // A good weapon may also come out as an artifact, which has a name and cost of its own and
        // says nothing about egos.
        if (item_is_artifact(axe)) continue;
        ASSERT_EQ(axe.name, 0);
        EXPECT_EQ(axe.pval, 0);
        EXPECT_EQ(axe.cost, fixture_kind(BROAD_AXE).cost);
        EXPECT_GE(axe.to_h, 0) << "the good bonuses stay";

        Item sword = make_item(DAGGER);
        apply_magic_for_level(sword, 30, 0, MAGIC_GOOD);
        if (item_is_artifact(sword) || sword.name == 0) continue;
        ++named_swords;
        EXPECT_EQ(name_of(sword), "of the Keen Test");
        EXPECT_GE(sword.pval, 1);
        EXPECT_LE(sword.pval, 6);
        EXPECT_TRUE(sword.flags1 & ITEM1_SLAY_EVIL);
        EXPECT_EQ(sword.cost, ego_item_kinds.records[fixture_sword_ego].cost + fixture_kind(DAGGER).cost);
    }
    // Guards the skip above: if most swords came out unnamed or as artifacts, the loop would check
    // next to nothing and still pass.
    EXPECT_GT(named_swords, 350);
}

// Weapons without dice once looped for ever on the extra dice.
TEST_F(MagicApplication, DicelessWeaponsStillEnd) {
    // Set before the items are made, since multiplying or comparing dice that are 0 is the case in
    // question. Both a weapon and ammunition are tried.
    fixture_kind(DAGGER).dice = fixture_kind(DAGGER).sides = 0;
    fixture_kind(ARROW).dice = fixture_kind(ARROW).sides = 0;
    for (int i = 0; i < 50; ++i) {
        for (int kind : {DAGGER, ARROW}) {
            Item item = make_item(kind);
            apply_magic_for_level(item, 50, 0, MAGIC_GOOD);
            // Extra dice and sides must stop at 9 for each.
            EXPECT_LE(item.dd, 9);
            EXPECT_LE(item.ds, 9);
        }
    }
}

// The curse flag of the kind turns the sign of the modifier: -1 to -3 without it, 1 to 3 with
// ITEM3_HEAVY_CURSE. A positive pval is thus no sign of a good item here, for the hit bonus is
// negative and the item worthless in both passes.
TEST_F(MagicApplication, ACursedEgosModifierFollowsTheKindsCurse) {
    for (bool heavy : {false, true}) {
        SCOPED_TRACE(heavy);
        // Replaces the kind's whole third flag word, so the heavy curse is its only flag in the
        // second pass and the first pass has none.
        fixture_kind(DAGGER).flags[2] = heavy ? ITEM3_HEAVY_CURSE : 0;
        for (int i = 0; i < 100; ++i) {
            Item dagger = make_item(DAGGER);
            apply_magic_for_level(dagger, 20, 0, MAGIC_BAD);
            ASSERT_EQ(name_of(dagger), "of Woe");
            EXPECT_TRUE(dagger.ident & IDENT_WORTHLESS) << "an ego of no worth";
            EXPECT_TRUE(dagger.flags3 & ITEM3_AGGRAVATE);
            EXPECT_LT(dagger.to_h, 0);
            if (heavy) {
                EXPECT_GE(dagger.pval, 1);
                EXPECT_LE(dagger.pval, 3);
            } else {
                EXPECT_LE(dagger.pval, -1);
                EXPECT_GE(dagger.pval, -3);
            }
        }
    }
}

TEST_F(MagicApplication, BadJewelleryIsCursedAndWorthless) {
    // A ring of sub-class 31 that comes out bad.
    fixture_kind(FIRE_RESISTANCE_RING).sval = 31;
    // The kind is changed once, before the loop, and every ring below is made from it.
    fixture_kind(FIRE_RESISTANCE_RING).pval = 4;
    for (int i = 0; i < 100; ++i) {
        Item ring = make_item(FIRE_RESISTANCE_RING);
        apply_magic_for_level(ring, 20, 0, MAGIC_BAD);
        EXPECT_LT(ring.pval, 0);
        EXPECT_EQ(ring.ident & (IDENT_CURSED | IDENT_WORTHLESS), IDENT_CURSED | IDENT_WORTHLESS);
        Item good = make_item(FIRE_RESISTANCE_RING);
        // Cleared for each good ring, so the 25 checked below is the doing of this one ring and
        // not a sum over the rounds.
        level_rating = 0;
        apply_magic_for_level(good, 20, 0, MAGIC_GOOD);
        EXPECT_GE(good.pval, 1);
        EXPECT_EQ(good.ident & IDENT_CURSED, 0);
        EXPECT_EQ(level_rating, 25);
    }
    // Jewellery that is not good turns bad one time in 2.
    int cursed = 0;
    for (int i = 0; i < 2000; ++i) {
        Item ring = make_item(FIRE_RESISTANCE_RING);
        apply_magic_for_level(ring, 20, 0, 0);
        cursed += (ring.ident & IDENT_CURSED) != 0;
    }
    // With 2000 rings the standard deviation is about 22, so 150 leaves ample room for chance.
    EXPECT_NEAR(cursed, 1000, 150);
}

// Each class treats the kind's pval in its own way. A staff or wand rolls between just over half
// and all of it (6 to 10 of 10), a rod takes it whole, and a torch uses it as the upper limit of
// its timeout. A chest goes by the kind's level instead.
TEST_F(MagicApplication, DevicesLightsAndChestsGetTheirNumbers) {
    fixture_kind(TREASURE_ROD).pval = 50;
    fixture_kind(TORCH).pval = 4000;
    fixture_kind(SMALL_CHEST).level = 60;
    int low_chest = 0;
    for (int i = 0; i < 300; ++i) {
        Item staff = make_item(DETECT_EVIL_STAFF);
        apply_magic_for_level(staff, 10, 0, MAGIC_ROLL_QUALITY);
        EXPECT_GE(staff.pval, 6);
        EXPECT_LE(staff.pval, 10);
        Item wand = make_item(MAGIC_MISSILE_WAND);
        // A leftover value, put there to show that making the wand clears it.
        wand.ac = 3;
        apply_magic_for_level(wand, 10, 0, MAGIC_ROLL_QUALITY);
        EXPECT_GE(wand.pval, 6);
        EXPECT_LE(wand.pval, 10);
        EXPECT_EQ(wand.ac, 0);
        Item rod = make_item(TREASURE_ROD);
        // Differs from the kind's 50 on purpose, so the check proves that pval is written and not
        // merely kept.
        rod.pval = 1;
        apply_magic_for_level(rod, 10, 0, MAGIC_ROLL_QUALITY);
        EXPECT_EQ(rod.pval, 50);
        Item torch = make_item(TORCH);
        apply_magic_for_level(torch, 10, 0, 0);
        EXPECT_GE(torch.timeout, 1);
        EXPECT_LE(torch.timeout, 4000);
        // The torch's light is held in timeout, and pval must not keep the kind's 4000 as well.
        EXPECT_EQ(torch.pval, 0);
        Item chest = make_item(SMALL_CHEST);
        apply_magic_for_level(chest, 10, 0, 0);
        EXPECT_GE(chest.pval, 1);
        EXPECT_LE(chest.pval, 60);
        // Values from 56 to 60 are allowed but must stay the exception.
        low_chest += chest.pval <= 55;
    }
    EXPECT_GT(low_chest, 250);
}

// Figurines draw races until one fits; when none ever fits, the draws give
// up instead of running for ever.
TEST_F(MagicApplication, AFigurineOfNoFittingRaceStillEnds) {
    // Marks all races as unique, which rules them out for figurines. Index 0 is left out because
    // it is no race; the result must still be a real index, from 1 to the count less one.
    for (int r = 1; r < FIXTURE_RACE_COUNT; ++r) monster_races.records[r].flags[0] |= MONSTER1_UNIQUE;
    Item figurine = make_item(FIGURINE);
    apply_magic_for_level(figurine, 10, 0, 0);
    EXPECT_GE(figurine.pval, 1);
    EXPECT_LT(figurine.pval, FIXTURE_RACE_COUNT);
    // One race fits: it is the one made, however deep it is.
    monster_races.records[TEN_RACE].flags[0] = 0;
    monster_races.records[TEN_RACE].rarity = 1;
    object_level = 1;
    for (int i = 0; i < 50; ++i) {
        Item again = make_item(FIGURINE);
        apply_magic_for_level(again, 1, 0, 0);
        EXPECT_EQ(again.pval, TEN_RACE);
    }
}

TEST_F(MagicApplication, TheKindDecidesWorthCurseAndPrice) {
    Item torch = make_item(TORCH);
    // A false price, which must be replaced by the kind's.
    torch.cost = 12345;
    apply_magic_for_level(torch, 10, 0, 0);
    EXPECT_EQ(torch.cost, fixture_kind(TORCH).cost) << "an unnamed object costs what its kind does";
    Item stick = make_item(BROKEN_STICK);
    apply_magic_for_level(stick, 10, 0, 0);
    EXPECT_NE(stick.ident & IDENT_WORTHLESS, 0);
    fixture_kind(RATION).flags[2] = ITEM3_LIGHT_CURSE;
    Item ration = make_item(RATION);
    // Starts without marks, so a curse found afterwards must come from the kind's
    // ITEM3_LIGHT_CURSE by way of the call.
    ration.ident = 0;
    apply_magic_for_level(ration, 10, 0, 0);
    EXPECT_NE(ration.ident & IDENT_CURSED, 0);
}

// The two bars are tried one at a time: depth 0 with the option off, then depth 5 with it on.
// Artifact 1 is free to be made both times, so the refusal is not for want of one. A refusal must
// leave the item blank and the artifact unmade.
TEST_F(MagicApplication, NoFixedArtifactOnTheSurfaceOrUnderIronmanDrusk) {
    only_artifact_left(1);
    for (bool drusk : {false, true}) {
        player->depth = drusk ? 5 : 0;
        set_option(opt::ironman_drusk, drusk);
        Item item{};
        EXPECT_FALSE(try_special_artifact(item));
        EXPECT_EQ(item.kind, 0);
        EXPECT_EQ(artifacts.records[1].created, 0);
    }
}

TEST_F(MagicApplication, AFixedArtifactIsMadeWholeAndReported) {
    only_artifact_left(13);
    cheat_peek = 1;
    // The log is compared as a whole below, so older messages would spoil the match.
    forget_messages();
    Item item{};
    ASSERT_TRUE(try_special_artifact(item));
    const ArtifactRecord& record = artifacts.records[13];
    EXPECT_EQ(record.created, 1);
    EXPECT_EQ(level_rating, 30);
    EXPECT_EQ(special_artifact_flag, 1);
    EXPECT_TRUE(item_is_fixed_artifact(item));
    EXPECT_EQ(item.kind, DAGGER);
    // The record names no activation, so the item gets 128 plus its own index, 141. Spawned
    // artifacts are recognised further down by the same kind of number.
    EXPECT_EQ(item.activate, 128 + 13) << "no activation in the record: its own power";
    EXPECT_EQ(item.dd, 2);
    EXPECT_EQ(item.ds, 5);
    EXPECT_EQ(item.to_h, 4);
    EXPECT_EQ(item.pval, 2);
    // The price is the record's cost on top of the kind's, as with egos.
    EXPECT_EQ(item.cost, 5000 + fixture_kind(DAGGER).cost);
    EXPECT_EQ(name_of(item), "of Thirteen");
    char name[160];
    describe_item_fully_known(name, sizeof name, item, false, 3);
    // Exactly one message is expected, and it must use the name as if fully known, though the
    // player has learnt nothing of the item yet.
    EXPECT_EQ(messages(), std::vector<std::string>{std::string("Artifact (") + name + ")"});
    // Made once: the next try finds nothing left.
    Item again{};
    EXPECT_FALSE(try_special_artifact(again));
}

// Repeated because making an artifact involves chance. A failed try must not mark the record as
// created, or the artifact would count as used up without ever existing.
TEST_F(MagicApplication, AnArtifactOfAMissingKindIsNeverMade) {
    only_artifact_left(50);
    for (int i = 0; i < 20; ++i) {
        Item item{};
        EXPECT_FALSE(try_special_artifact(item));
    }
    EXPECT_EQ(artifacts.records[50].created, 0);
    EXPECT_EQ(special_artifact_flag, 0);
}

// Each of the three must gain exactly one ability and one resistance. The baseline is a plain item
// of the same kind with the record's flags added, so powers the artifact has by its record are not
// counted as gains.
TEST_F(MagicApplication, ParticularArtifactsGainPowers) {
    for (int index : {13, 42, 117}) {
        SCOPED_TRACE(index);
        for (int i = 0; i < 30; ++i) {
            // Repeated in every round, so the artifact made in the last one is free again.
            only_artifact_left(index);
            const ArtifactRecord& record = artifacts.records[index];
            Item plain{};
            init_item_from_kind(plain, find_kind(record.tval, record.sval));
            plain.flags1 |= record.flags[0];
            plain.flags2 |= record.flags[1];
            plain.flags3 |= record.flags[2];
            Item item{};
            ASSERT_TRUE(init_item_from_artifact(item, index));
            EXPECT_EQ(abilities_gained(plain, item), 1);
            EXPECT_EQ(resistances_gained(plain, item), 1);
        }
    }
    // Artifact 41 turns on anyone but a Warrior.
    for (int class_id : {CLASS_MAGE, CLASS_WARRIOR}) {
        SCOPED_TRACE(class_id);
        // The class is read while the artifact is being made, so it has to be set before the call.
        player->class_id = static_cast<uint8_t>(class_id);
        Item item{};
        ASSERT_TRUE(init_item_from_artifact(item, 41));
        Item plain{};
        init_item_from_kind(plain, DAGGER);
        plain.flags3 |= artifacts.records[41].flags[2];
        EXPECT_EQ(item.activate, 59) << "the record's activation";
        // The base and dice of 50 belong to activation 59, whose base is checked against the
        // recharge table in the next test.
        EXPECT_EQ(item.recharge_base, 50);
        EXPECT_EQ(item.recharge_dice, 50);
        const uint32_t curses = ITEM3_TY_CURSE | ITEM3_AGGRAVATE | ITEM3_LIGHT_CURSE | ITEM3_HEAVY_CURSE;
        if (class_id == CLASS_MAGE) {
            // All four bits must be there, not just one. A Mage gets the curses in place of the
            // random powers, a Warrior the powers and none of the curses.
            EXPECT_EQ(item.flags3 & curses, curses);
            EXPECT_TRUE(item.ident & IDENT_CURSED);
            EXPECT_EQ(abilities_gained(plain, item) + resistances_gained(plain, item), 0);
        } else {
            EXPECT_EQ(item.flags3 & curses, 0u);
            EXPECT_EQ(abilities_gained(plain, item), 1);
            EXPECT_EQ(resistances_gained(plain, item), 1);
        }
    }
}

// Row 0 stands for no activation and is all zero. A later row with a base of 0 would be a gap in
// the table, so each is checked.
TEST_F(MagicApplication, TheRechargeTableCoversTheNumberedActivations) {
    EXPECT_EQ(activation_recharge[0].base, 0);
    EXPECT_EQ(activation_recharge[0].dice, 0);
    for (int n = 1; n < ACTIVATION_RECHARGE_ROWS; ++n) EXPECT_GT(activation_recharge[n].base, 0) << n;
    EXPECT_EQ(activation_recharge[59].base, 50) << "teleport";
    EXPECT_EQ(activation_recharge[77].dice, 100);
}

// Makes 1000 items at each of three levels and looks only at the egos among them. Each must carry
// a name from the slot for its class, and must have been reported under that name.
TEST_F(MagicApplication, EgoItemsCarryAnEgoOfTheirSlot) {
    cheat_peek = 1;
    int egos = 0;
    for (int level : {5, 20, 50}) {
        object_level = static_cast<int16_t>(level);
        for (int i = 0; i < 1000; ++i) {
            Item item{};
            // Cleared for each item, so a report left by an earlier one of the same name cannot
            // count for this one.
            forget_messages();
            ASSERT_TRUE(make_random_item(item, 15, every_share));
            if (!item_is_ego(item)) continue;
            ++egos;
            const std::string name = name_of(item);
            // The slot is looked up by name in the ego table. If no record bears the name it stays
            // 0, which matches none of the expected slots and fails.
            int slot = 0;
            for (size_t e = 1; e < ego_item_kinds.count; ++e)
                if (name == ego_item_kinds.name_of(ego_item_kinds.records[e])) slot = ego_item_kinds.records[e].slot;
            const int expected = item.tval == TV_LITE ? 30 : item.tval == TV_SOFT_ARMOR ? 31 : 24;
            EXPECT_EQ(slot, expected) << name << " on class " << int(item.tval);
            // Reported as it was made, before a last curse may fall on it.
            bool reported = false;
            for (const std::string& message : messages())
                reported |= message.rfind("Ego-item (", 0) == 0 && message.find(name) != std::string::npos;
            EXPECT_TRUE(reported) << name;
        }
    }
    // Without this, a run that made no egos at all would pass.
    EXPECT_GT(egos, 40);
}

// One time in 400 for plain objects, in 26 for good ones, the object is a
// fixed artifact first.
TEST_F(MagicApplication, GoodnessRaisesTheSpecialArtifactChance) {
    for (const auto& [goodness, one_in] : std::vector<std::pair<int, int>>{{0, 400}, {15, 26}}) {
        // Scaled to the odds so that both cases expect 300 artifacts: 120000 items at one in 400
        // and 7800 at one in 26. The standard deviation is about 17, well inside the margin of 75.
        const int runs = one_in * 300;
        int made = 0;
        for (int i = 0; i < runs; ++i) {
            // Needed in every round: an artifact once made is marked as created and could not come
            // up again, which would cap the count at 1.
            only_artifact_left(1);
            Item item{};
            ASSERT_TRUE(make_random_item(item, goodness, every_share));
            made += item_is_fixed_artifact(item);
        }
        EXPECT_NEAR(made, 300, 75) << "goodness " << goodness;
    }
}

// With nowhere to put it, a fixed artifact made for a grid is lost; under
// preserve_mode it may be made again later.
TEST_F(MagicApplication, AnArtifactWithoutRoomIsMadeAgainUnderPreserveMode) {
    // Uses up the item list until no slot is given out. Each slot gets a kind, because one with
    // kind 0 counts as empty and could be handed out again.
    for (int16_t slot = take_item_slot(); slot != 0; slot = take_item_slot()) item_list[slot].kind = RATION;
    for (bool preserve : {true, false}) {
        SCOPED_TRACE(preserve);
        set_option(opt::preserve_mode, preserve);
        only_artifact_left(1);
        // Stops at the first artifact that stays marked as made. Under preserve_mode the mark is
        // taken back at once, so all 400 rounds run; without it the loop ends as soon as the
        // artifact has been lost.
        for (int i = 0; i < 400 && artifacts.records[1].created == 0; ++i) place_random_item_at(10, 30, true, true);
        EXPECT_EQ(artifacts.records[1].created, preserve ? 0 : 1);
        // Nothing may be left on the grid, since there was no slot to hold it.
        EXPECT_EQ(grid_at(10, 30).object_head, 0);
    }
    // The list as later tests expect it: empty, with no live count left over.
    wipe_item_list();
}

}  // namespace

namespace {

using ArtifactSpawn = MagicApplication;

// A fixed artifact made at a spot lies near it, made once; one without a
// name or a kind is not made and stays free to appear.
TEST_F(ArtifactSpawn, ItLiesNearTheGridOrIsNotMadeAtAll) {
    const int y = player->y, x = player->x;
    only_artifact_left(13);
    EXPECT_TRUE(spawn_fixed_artifact(13, y, x));
    EXPECT_EQ(artifacts.records[13].created, 1);
    int lying = 0;
    // Searches the whole list, since the artifact may lie on any grid near the spot. Index 0
    // stands for no item and is skipped.
    for (int i = 1; i < item_list_capacity; ++i) {
        const Item& item = item_list[i];
        // Tells this artifact from anything else on the floor by its activation number, as the
        // record gives it none of its own.
        if (item.kind == 0 || item.activate != ACTIVATE_FIXED_ARTIFACT + 13) continue;
        ++lying;
        // The larger of the two distances counts, so the artifact must lie within a square
        // reaching 3 grids each way.
        EXPECT_LE(std::max(std::abs(item.y - y), std::abs(item.x - x)), 3);
        EXPECT_EQ(item.cost, 5000 + fixture_kind(DAGGER).cost);
    }
    EXPECT_EQ(lying, 1);
    // Index 50 has a record but its kind is missing; the other three are no valid artifact at all,
    // and two of them lie outside the table. For this reason the record is touched only for 50.
    for (int index : {50, 0, -3, 100000}) {
        SCOPED_TRACE(index);
        // Set free first, so the refusal is due to the missing kind and not to a mark that it was
        // already made.
        if (index == 50) artifacts.records[50].created = 0;
        EXPECT_FALSE(spawn_fixed_artifact(index, y, x));
        if (index == 50) {
            EXPECT_EQ(artifacts.records[50].created, 0);
        }
    }
}

}  // namespace
