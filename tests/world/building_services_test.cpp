// The services the buildings sell: the inn's night, the weaponmaster's
// report, enchanting, recharging and restoring the stats.
#include "world/building_services.h"

#include <gtest/gtest.h>

#include <string>

#include "data/item_kind_file.h"
#include "game/melee_damage.h"
#include "object/inventory.h"
#include "object/item_knowledge.h"
#include "support/golden_file.h"
#include "support/surface_snapshot.h"
#include "terminal/colours.h"
#include "world/building_fixture.h"

namespace {

// Runs each building service through scripted keys and checks what it leaves behind: the returned
// bool, the gold, the item, the messages and the screen rows. A test first sets up the player and
// puts an item in a slot, then calls one of the helpers, which hand the service to perform() so
// that the keys are queued and the log is fresh before it starts. The helpers that take a yes or
// no answer store it in the shared result field, so it must be read before the next call
// overwrites it. Items are changed in place, and the references returned on setting them up show
// the service's effect.
class BuildingServices : public BuildingTest {
protected:
    // Holds the answer of the last serve() or enchant(); recharge() leaves it untouched, so
    // recharge tests judge by gold and charges instead.
    bool result = false;
    void serve(bool (*service)(), const std::string& keys = "") {
        perform(keys, [this, service] { result = service(); });
    }
    void recharge(int32_t factor, const std::string& keys) {
        perform(keys, [factor] { building_recharge_service(factor); });
    }
    void enchant(int32_t price, bool weapon, const std::string& keys) {
        // The item filter is set inside the run, just before the service, so that the choice
        // offers melee weapons or armour to match the flags. The one bool drives both: a weapon
        // gains to-hit and to-dam, armour gains to-ac.
        perform(keys, [this, price, weapon] {
            item_tester_hook = weapon ? tester_melee_weapon : tester_armour;
            result = building_enchant_service(price, weapon, weapon, !weapon);
        });
    }
    // The dice are overwritten on a dagger, so a test can choose them freely, even 0d0. The
    // reference is to the item in the wield slot, not to the local copy.
    static Item& wield(int dice, int sides) {
        Item weapon = make_item(DAGGER);
        weapon.dd = static_cast<uint8_t>(dice);
        weapon.ds = static_cast<uint8_t>(sides);
        return hold(INVEN_WIELD, weapon);
    }
    // Marks the item known because an unknown device is stopped by the identify offer before any
    // recharging. For wands and staves pval is the charges of the whole stack, not of one device.
    static Item& carry_known(int slot, int kind, int number, int16_t pval) {
        Item item = make_item(kind, number);
        item.pval = pval;
        item.ident |= IDENT_KNOWN;
        return hold(slot, item);
    }
};

TEST_F(BuildingServices, ARoomIsRentedOnlyAtNightToTheHealthy) {
    const SurfaceKept surface;  // the night's rest lights the town
    allocate_wild_blocks(20);
    struct Case {
        const char* what;
        int32_t turn;
        int poison, bleeding;
        bool slept;
        int32_t turn_after;
    };
    // The turns sit on the edges of the night: 150000 is the first turn on which a room is let and
    // 149999 is refused. A night's sleep moves the clock on to 200000, be it from 150000 or from
    // 199999, where a single turn is left.
    const Case cases[] = {
        {"at dusk", 150000, 0, 0, true, 200000},
        {"late at night", 199999, 0, 0, true, 200000},
        {"the last turn of the day", 149999, 0, 0, false, 149999},
        {"poisoned", 160000, 5, 0, false, 160000},
        {"cut", 160000, 0, 5, false, 160000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game_turn = c.turn;
        // The previous case may have healed the character or moved the clock, so both are set anew
        // before the ailments are put on.
        reset_character();
        player->poison = static_cast<int16_t>(c.poison);
        player->bleeding = static_cast<int16_t>(c.bleeding);
        // Hit points, mana and the three timed ailments start away from their rested values, so a
        // night that skips one of them shows up.
        player->hp = 10;
        player->max_mana = 20;
        player->mana = 3;
        player->blindness = 30;
        player->confusion = 30;
        player->stun = 30;
        serve(rent_inn_room);
        EXPECT_EQ(result, c.slept);
        EXPECT_EQ(game_turn, c.turn_after);
        if (c.slept) {
            EXPECT_EQ(player->hp, player->max_hp);
            EXPECT_EQ(player->mana, 20);
            EXPECT_EQ(player->blindness, 0);
            EXPECT_EQ(player->confusion, 0);
            EXPECT_EQ(player->stun, 0);
            EXPECT_TRUE(said("You awake refreshed for the new day."));
        } else {
            // A refused guest must be left as he came, neither healed nor cured.
            EXPECT_EQ(player->hp, 10);
            EXPECT_EQ(player->blindness, 30);
        }
        if (c.turn == 149999) { EXPECT_TRUE(said("The rooms are available only at night.")); }
        // Poison and bleeding are refused in the same words, and the turn of 160000 in those cases
        // is well into the night, so the hour cannot be the reason.
        if (c.poison || c.bleeding) {
            EXPECT_TRUE(said("You need a healer, not a room."));
            EXPECT_TRUE(said("Sorry, but I don't want anyone dying in here."));
        }
    }
}

TEST_F(BuildingServices, TheCriticalFiguresFollowTheDice) {
    struct Case {
        int dice, sides, step;
        const char* line;
    };
    // The figures after the first grow with the step: 1.5 at step 10, 1.8 at 12 and 3.0 at 20.
    // They are cut to one decimal, not rounded: the fifth is 2.3 at step 10, which makes 2.76 at
    // step 12, shown as 2.7. Small dice get the large step, and 0d0 must give 20 without a
    // division by zero.
    const Case cases[] = {
        {2, 5, 10, "  Critical: 1.0 1.5 1.7 2.0 2.3 2.7 3.2"},
        {1, 4, 20, "  Critical: 1.0 3.0 3.4 4.0 4.6 5.4 6.4"},
        {3, 6, 10, "  Critical: 1.0 1.5 1.7 2.0 2.3 2.7 3.2"},
        {1, 9, 12, "  Critical: 1.0 1.8 2.0 2.4 2.7 3.2 3.8"},
        {0, 0, 20, "  Critical: 1.0 3.0 3.4 4.0 4.6 5.4 6.4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dice) + "d" + std::to_string(c.sides));
        restart();
        const Item& weapon = wield(c.dice, c.sides);
        // The step is checked by itself first, so a failure tells a wrong step from a wrongly
        // printed row.
        EXPECT_EQ(weapon_critical_step(weapon), c.step);
        serve(weaponmaster_report);
        EXPECT_TRUE(result);
        EXPECT_EQ(row(15), c.line);
    }
}

TEST_F(BuildingServices, TheHitChancesAndCriticalBands) {
    // At or above the skill every chance is the sure 5 in 100.
    for (int armour : {20, 25, 200}) EXPECT_EQ(weapon_hit_chance(20, armour), 5);
    EXPECT_EQ(weapon_hit_chance(0, 0), 5);
    // The figures fit a sure 5 plus a share of the other 95: with armour at half the skill, 5 + 95
    // x 50 / 100 = 52.5, cut to 52.
    EXPECT_EQ(weapon_hit_chance(100, 50), 52);
    EXPECT_EQ(weapon_hit_chance(100, 0), 100);
    // The bands of a skill share out the whole chance of a critical.
    for (int skill : {1, 60, 150, 400, 2000, 30000}) {
        SCOPED_TRACE(skill);
        // Bounds of 0 and 0 ask for the whole chance of a critical, so what is left of 100 is the
        // chance of none.
        const int none = 100 - weapon_critical_band(skill, 0, 0);
        int bands = 0;
        // Seven bounds make six bands. The closing 0 means no upper limit, so the last band takes
        // in whatever lies above 280.
        const int bounds[] = {0, 100, 160, 210, 250, 280, 0};
        for (int i = 0; i + 1 < 7; ++i) {
            const int band = weapon_critical_band(skill, bounds[i], bounds[i + 1]);
            EXPECT_GE(band, 0);
            bands += band;
        }
        EXPECT_GE(none, 0);
        EXPECT_LE(none + bands, 100);
        // Each band is cut to a whole percent and may lose up to a point, so six of them may bring
        // the sum down to 94 but never above 100.
        EXPECT_GE(none + bands, 94);
    }
    // A skill of zero or less has no chance of a critical, and must not be divided by.
    EXPECT_EQ(weapon_critical_band(0, 0, 100), 0);
    EXPECT_EQ(weapon_critical_band(-5, 0, 0), 0);
}

TEST_F(BuildingServices, TheWeaponReportShowsTheSlaysAndTeachesTheWeapon) {
    // The low skill holds the five hit chances at their floor of 5%, and the zero bonuses leave
    // the damage to the dice, the blows and the multipliers alone.
    player->skill_melee = 20;
    player->to_hit = 0;
    player->to_dam = 0;
    player->blows = 2;
    ASSERT_EQ(deadliness_percent(0), 100);
    Item& weapon = wield(2, 5);
    weapon.flags1 |= ITEM1_SLAY_EVIL | ITEM1_BRAND_FIRE;
    serve(weaponmaster_report);
    ASSERT_TRUE(result);
    EXPECT_EQ(row(4), "  Based on your current abilities, here is what your weapon will do:");
    EXPECT_EQ(row(13), "  Hit Prob:   5%  5%  5%  5%  5%");
    // Two blows of 2d5 do 4 to 20. The slay makes that half as much again, 6 to 30, and the brand
    // doubles it, 8 to 40.
    EXPECT_EQ(row(10).substr(45), "Evil:    6-30 damage");
    EXPECT_EQ(row(11).substr(45), "Fire:    8-40 damage");
    EXPECT_EQ(colour(45, 10), colour_yellow);
    EXPECT_EQ(colour(45, 11), colour_red);
    EXPECT_EQ(row(20), "(Only highest damage applies per monster. Special damage not cumulative.)");
    // Reading the report counts as full knowledge: the item is marked, and its real flags are
    // copied to the known ones.
    EXPECT_NE(weapon.ident & IDENT_FULLY_KNOWN, 0);
    EXPECT_TRUE(item_counts_as_known(weapon));
    EXPECT_EQ(weapon.known_flags1, weapon.flags1);
}

TEST_F(BuildingServices, TheWeaponReportOnTheGoldenScreen) {
    // Bonuses on both player and weapon, three blows and three kinds of special damage bring more
    // of the report into the stored screen than the plain case above.
    player->skill_melee = 70;
    player->to_hit = 3;
    player->to_dam = 2;
    player->blows = 3;
    Item& weapon = wield(2, 5);
    weapon.to_h = 4;
    weapon.to_d = 6;
    weapon.flags1 |= ITEM1_SLAY_ORC | ITEM1_KILL_DRAGON | ITEM1_BRAND_COLD;
    serve(weaponmaster_report);
    std::string screen;
    for (int y = 0; y < 24; ++y) screen += row(y) + "\n";
    expect_golden_file("buildings/weaponmaster.txt", screen);
}

TEST_F(BuildingServices, NoWeaponNoReport) {
    serve(weaponmaster_report);
    EXPECT_FALSE(result);
    EXPECT_TRUE(said("You need to wield a weapon."));
}

TEST_F(BuildingServices, EnchantingRaisesUpToTheSkillAndCharges) {
    struct Case {
        const char* what;
        int level;
        int to_h;
        int32_t gold;
        bool improved;
        int32_t gold_after;
        const char* said;
    };
    // At level 20 the limit is +4, and level 10 gives +2 in the stack test below. One payment of
    // 100 raises both bonuses from 0 to 4. A weapon already at or over the limit costs nothing,
    // and +9 is not pulled down to +4.
    const Case cases[] = {
        {"level 20: up to +4", 20, 0, 500, true, 400, "Improved "},
        {"at the maximum", 20, 4, 500, false, 500, "The improvement failed."},
        {"above it", 20, 9, 500, false, 500, "The improvement failed."},
        {"too poor", 20, 0, 99, false, 99, "You do not have the gold to improve "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        player->level = static_cast<int16_t>(c.level);
        player->gold = c.gold;
        Item& weapon = wield(1, 4);
        weapon.to_h = static_cast<int16_t>(c.to_h);
        weapon.to_d = static_cast<int16_t>(c.to_h);
        enchant(100, true, "a");
        EXPECT_EQ(result, c.improved);
        EXPECT_EQ(player->gold, c.gold_after);
        EXPECT_TRUE(said_part(c.said)) << last_message();
        // The limit is shown in the refused cases too, so it is drawn before the outcome is known.
        EXPECT_EQ(row(5), "  Based on your skill, we can improve up to +4.");
        if (c.improved) {
            EXPECT_EQ(weapon.to_h, 4);
            EXPECT_EQ(weapon.to_d, 4);
        } else {
            EXPECT_EQ(weapon.to_h, c.to_h);
        }
    }
    // The armourer works on armour only.
    restart();
    // No keys are queued, because the refusal comes before an item is asked for.
    enchant(100, false, "");
    EXPECT_FALSE(result);
    EXPECT_TRUE(said("You have nothing to improve."));
}

TEST_F(BuildingServices, ItemsOfAStackArePaidEach) {
    player->level = 10;
    player->gold = 500;
    Item armour = make_item(SOFT_LEATHER, 3);
    // Three armours at 50 each cost 150, so 500 becomes 350, and the whole stack gains the bonus
    // in one go.
    hold(0, armour);
    enchant(50, false, "a");
    EXPECT_TRUE(result);
    EXPECT_EQ(player->gold, 350);
    EXPECT_EQ(inventory[0].to_a, 2);
    EXPECT_TRUE(said_part("for 150 gold."));
}

TEST_F(BuildingServices, RechargingOffersTheRoomLeft) {
    struct Case {
        const char* what;
        int kind, number;
        int16_t pval;
        int32_t gold;
        int16_t pval_after;
        int32_t gold_after;
        const char* said;
    };
    // Each device here holds 10 charges, so three wands hold 30 and, with 12 in them, have room
    // for 18 at 10 gold: 180. Two staves have room for 8 at 20 gold, paid for each staff: 8 x 20 x
    // 2 = 320. With 35 gold one wand gets 3 of the 8 charges it has room for and 5 gold stay. An
    // overfull stack, 40 in three staves, keeps its charges.
    const Case cases[] = {
        {"three wands up to 18", MAGIC_MISSILE_WAND, 3, 12, 5000, 30, 4820,
         " were recharged for 180 gold."},
        {"two staves up to 8", DETECT_EVIL_STAFF, 2, 12, 5000, 20, 4680, ""},
        {"the gold limits", MAGIC_MISSILE_WAND, 1, 2, 35, 5, 5, ""},
        {"a full wand", MAGIC_MISSILE_WAND, 1, 10, 5000, 10, 5000, "This wand is already fully charged."},
        {"full wands", MAGIC_MISSILE_WAND, 2, 20, 5000, 20, 5000, "These wands are already fully charged."},
        {"a full staff", DETECT_EVIL_STAFF, 1, 10, 5000, 10, 5000, "This staff is already fully charged."},
        {"full staves", DETECT_EVIL_STAFF, 3, 40, 5000, 40, 5000, "These staffs are already fully charged."},
        {"too poor", MAGIC_MISSILE_WAND, 1, 0, 9, 0, 9, "You need 10 gold to recharge "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        player->gold = c.gold;
        Item& device = carry_known(0, c.kind, c.number, c.pval);
        // Set to a nonzero value so that the reset to 0 by a successful recharge can be seen.
        device.ac = 3;
        // Asks for 99 charges, more than any case allows, so the service has to cut the number to
        // the room or the gold.
        recharge(100, "a99\r");
        EXPECT_EQ(device.pval, c.pval_after);
        EXPECT_EQ(player->gold, c.gold_after);
        if (*c.said) { EXPECT_TRUE(said_part(c.said)) << last_message(); }
        if (c.pval_after != c.pval) { EXPECT_EQ(device.ac, 0); }
    }
}

TEST_F(BuildingServices, ARecharge) {
    player->gold = 1000;
    Item& wand = carry_known(0, MAGIC_MISSILE_WAND, 1, 4);
    wand.ident |= IDENT_EMPTY;
    // The factor is a percentage: 150 turns the wand's 10 gold a charge into 15, so two charges
    // cost 30.
    recharge(150, "a2\r");
    EXPECT_EQ(wand.pval, 6);
    EXPECT_EQ(player->gold, 970);
    EXPECT_EQ(wand.ident & IDENT_EMPTY, 0);
    EXPECT_TRUE(said_part(" was recharged for 30 gold."));
    // The new charge count may let the wand stack or sort differently, so the pack must be told to
    // look again.
    EXPECT_NE(player->notice & (NOTICE_COMBINE | NOTICE_REORDER), 0u);
}

TEST_F(BuildingServices, RodsPayForTheirTimeLeft) {
    player->gold = 1000;
    Item& rod = carry_known(0, TREASURE_ROD, 1, 10);
    rod.timeout = 0;
    recharge(100, "a");
    EXPECT_TRUE(said("That doesn't need to be recharged."));
    rod.timeout = 40;
    // The y accepts the price; a rod is recharged whole, so no number of charges is typed.
    recharge(100, "ay\x1b\x1b\x1b");
    // Level 5 x 40 turns / 10.
    EXPECT_EQ(rod.timeout, 0);
    EXPECT_EQ(player->gold, 980);
    // A kind of no charging time divides by 1.
    restart();
    // The gold carries over the restart, so the second price is taken from 980: level 5 x 4 turns
    // / 1 = 20, leaving 960.
    fixture_kind(TREASURE_ROD).pval = 0;
    Item& other = carry_known(0, TREASURE_ROD, 1, 10);
    other.timeout = 4;
    recharge(100, "ay\x1b\x1b\x1b");
    EXPECT_EQ(other.timeout, 0);
    EXPECT_EQ(player->gold, 960);
}

TEST_F(BuildingServices, AnUnknownDeviceIsIdentifiedForFiftyGold) {
    Item staff = make_item(DETECT_EVIL_STAFF);
    staff.pval = 2;
    Item& held = hold(0, staff);
    // One gold short of the fee, so the identifying is not offered and the key after the item is
    // not needed.
    player->gold = 49;
    recharge(100, "a");
    EXPECT_TRUE(said("The item must be identified first!"));
    EXPECT_FALSE(item_counts_as_known(held));
    EXPECT_EQ(player->gold, 49);
    player->gold = 50;
    recharge(100, "ay\x1b\x1b\x1b");
    EXPECT_TRUE(item_counts_as_known(held));
    EXPECT_EQ(player->gold, 0);
    EXPECT_TRUE(said_part("You have: "));
    // With the fee paid the service goes on to the recharging itself, where the empty purse is
    // refused the 20 gold for a charge.
    EXPECT_TRUE(said_part("You need 20 gold to recharge "));
}

TEST_F(BuildingServices, APriceOfNothingOffersTheRoom) {
    player->gold = 0;
    Item& wand = carry_known(0, MAGIC_MISSILE_WAND, 1, 4);
    // With a price of 0 the number that the gold can buy must not be worked out by division. The
    // room alone decides: 10 less 4 gives 6 charges, even to a player without gold.
    recharge(0, "a99\r");
    EXPECT_EQ(wand.pval, 10);
    EXPECT_EQ(player->gold, 0);
}

TEST_F(BuildingServices, RestoringBringsBackDrainedStats) {
    // With no stat drained the service reports that it did nothing and stays silent, which lets
    // the caller tell whether there is something to charge for.
    serve(restore_all_stats_service);
    EXPECT_FALSE(result);
    EXPECT_FALSE(said("You are infused with magic, and your ailments disappear."));
    // Two stats that are not neighbours are drained, so restoring just the first one found would
    // fail.
    player->stat_cur[0] = 10;
    player->stat_cur[3] = 12;
    serve(restore_all_stats_service);
    EXPECT_TRUE(result);
    EXPECT_EQ(player->stat_cur[0], 15);
    EXPECT_EQ(player->stat_cur[3], 15);
    EXPECT_TRUE(said("You are infused with magic, and your ailments disappear."));
}

}  // namespace
