// What acid, lightning, fire and cold take of the pack and the armour, and
// the player's elemental damage in its order: immunity, resistances, the
// drained stat, the armour that halves acid and the share of the pack hit.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "effect/elemental_harm.h"
#include "effect/player_elemental_harm.h"
#include "game/item_use_fixture.h"
#include "object/item_flags.h"

namespace {

// The pack tests call destroy_pack_share or damage_random_armour directly, while the player's
// tests go through harmed and hp_lost, which run a harm_player function inside run_to_end. Slots,
// counters and hp carry over from one call to the next within a test, so loops that need a fresh
// start call clear_pack and reseed the generator themselves.
class PackHarm : public ItemUseTest {
protected:
    // Only tval makes this a flask; the kind stays RATION, so the name still comes from that kind.
    static Item flasks(int number) {
        Item item = make_item(RATION, number);
        item.tval = TV_FLASK;
        return item;
    }
    // The destruction message names the stack as it was before the loss, number included, so a
    // test must take this name before it calls the harm.
    static std::string full_name(const Item& item) {
        char text[item_name_length + 1];
        describe_item(text, sizeof text, item, false, 3);
        return text;
    }
    // Escapes answer the "-more-" of a drained stat's message.
    void harmed(void (*harm)(int, const char*), int damage) {
        // The keys have to be waiting before run_to_end starts, since the prompt is answered while
        // the harm is still running.
        harness->type(std::string(4, '\x1b'), 1);
        run_to_end([harm, damage] { harm(damage, "a test"); });
    }
    // Nothing here gives the hp back: thirty hits of 5 in one test cost the player 150.
    int hp_lost(void (*harm)(int, const char*), int damage) {
        const int before = player->hp;
        harmed(harm, damage);
        return before - player->hp;
    }
    // The counters are zeroed with the slots, so that packs built one after another in a test
    // start from nothing. After this, the six pieces of wear_all_armour must bring equip_count to
    // exactly 6.
    static void clear_pack() {
        clear_inventory();
        player->pack_count = player->equip_count = 0;
        player->pack_weight = 0;
    }
    // The flags are written through the reference hold returns, so they land on the worn piece and
    // not on a copy.
    static void wear_all_armour(uint32_t flags3 = 0) {
        for (int slot : {INVEN_BODY, INVEN_SHIELD, INVEN_OUTER, INVEN_HANDS, INVEN_HEAD, INVEN_FEET}) {
            Item& piece = hold(slot, make_item(SOFT_LEATHER));
            piece.flags3 = flags3;
        }
    }
};

// When a stack is used up the slots behind it move up by one. A walk that then stepped on to the
// next slot would skip a stack, and the sum would fall short of 1 + 3 + 3 = 7.
TEST_F(PackHarm, EveryStackPresentGetsItsDrawsAfterASlotCloses) {
    // Potions of Speed: each breakage hastens the monster beside the player once.
    fixture_kind(CURE_LIGHT_WOUNDS).sval = 29;
    // Breaking a potion makes its kind known. Without this line the first stack would teach the
    // kind, and the second would be reported under another name than the one taken beforehand.
    fixture_kind(CURE_LIGHT_WOUNDS).aware = 1;  // the names stay as they were
    races[1].speed = 110;
    const int beside = put_monster(player->y, player->x + 1);
    const Item potion = make_item(CURE_LIGHT_WOUNDS);
    const Item potions = make_item(CURE_LIGHT_WOUNDS, 3);
    hold(0, potion);
    // What a breaking potion casts is looked up by its kind, whose sval is 29, so this stack
    // hastens the monster too although its own sval is 1.
    hold(1, potions).sval = 1;  // a second kind in all but name
    hold(2, flasks(3));
    const std::string one = full_name(inventory[0]), three = full_name(inventory[1]), flask = full_name(inventory[2]);
    EXPECT_EQ(destroy_pack_share(item_destroyable_by_cold, 100), 7);
    std::vector<std::string> destroyed;
    for (const std::string& line : messages())
        if (line.find(" destroyed!") != std::string::npos) destroyed.push_back(line);
    // The letter is (a) three times because each stack has moved into the first slot by the time
    // its turn comes.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"Your " + one + " (a) was destroyed!",
                                                   "All of your " + three + " (a) were destroyed!",
                                                   "All of your " + flask + " (a) were destroyed!"}));
    // One breakage per potion stack: 110, then 120, then 127.
    EXPECT_EQ(monster_list[beside].speed, 127);
    EXPECT_EQ(player->pack_count, 0);
    expect_counts_exact();
}

// How many units go is a matter of chance, so seeds are tried until losses of one, two and three
// have each been seen. The size check at the end proves that none of the three was missed.
TEST_F(PackHarm, ThePrefixFollowsTheUnitsLost) {
    std::map<int, std::string> seen;
    for (uint32_t seed = 1; seed < 200 && seen.size() < 3; ++seed) {
        rng_seed(seed);
        clear_pack();
        // Three is the smallest stack that can show the three prefixes: one lost is "One of", two
        // "Some of", three "All of".
        hold(0, flasks(3));
        const std::string name = full_name(inventory[0]);
        clear_message_log();
        const int lost = destroy_pack_share(item_destroyable_by_cold, 50);
        // A stack lost whole leaves its slot with kind 0, and number is not relied on there.
        EXPECT_EQ(inventory[0].kind == 0 ? 0 : inventory[0].number, 3 - lost);
        if (lost == 0) {
            EXPECT_TRUE(messages().empty());
            continue;
        }
        const char* prefix = lost == 3 ? "All of y" : lost == 1 ? "One of y" : "Some of y";
        EXPECT_EQ(messages().back(), std::string(prefix) + "our " + name + " (a) " + (lost == 1 ? "was" : "were") +
                                         " destroyed!");
        seen[lost] = prefix;
    }
    EXPECT_EQ(seen.size(), 3u);
}

// Three stacks meet lightning: wands it can destroy, a ring kept by its artifact flag, and a
// scroll the test function refuses. The second half goes on with the pack the loop leaves, one
// wand with 5 of the 10 charges.
TEST_F(PackHarm, ArtifactsUntestedStacksAndChargesOfWands) {
    // At 50 per cent one unit of the two wands goes now and then, and takes
    // half the charges with it.
    bool halved = false;
    for (uint32_t seed = 1; seed < 100 && !halved; ++seed) {
        rng_seed(seed);
        clear_pack();
        Item wand = make_item(MAGIC_MISSILE_WAND, 2);
        wand.pval = 10;
        hold(0, wand);
        hold(1, make_item(FIRE_RESISTANCE_RING)).flags3 = ITEM3_INSTA_ART;
        hold(2, make_item(LIGHT_SCROLL));  // lightning spares scrolls
        // A loss of none or of both wands proves nothing about the charges, so the pack is built
        // anew with the next seed.
        if (destroy_pack_share(item_destroyable_by_elec, 50) == 1) {
            halved = true;
            EXPECT_EQ(inventory[0].number, 1);
            EXPECT_EQ(inventory[0].pval, 5);
        }
    }
    EXPECT_TRUE(halved);
    // At 100 the whole stack goes; the artifact ring and the scroll stay.
    EXPECT_EQ(destroy_pack_share(item_destroyable_by_elec, 100), 1);
    EXPECT_EQ(inventory[0].kind, FIRE_RESISTANCE_RING);
    EXPECT_EQ(inventory[1].kind, LIGHT_SCROLL);
    expect_counts_exact();
}

TEST_F(PackHarm, RandomPacksLoseExactlyTheUnitsReported) {
    // The draws below use the lengths of these two arrays as plain numbers, 5 here and 4 for the
    // tests, and must change with them.
    const int kinds[] = {CURE_LIGHT_WOUNDS, LIGHT_SCROLL, MAGIC_MISSILE_WAND, SOFT_LEATHER, DAGGER};
    bool (*const tests[])(const Item&) = {item_destroyable_by_acid, item_destroyable_by_elec, item_destroyable_by_fire,
                                          item_destroyable_by_cold};
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        rng_seed(seed);
        clear_pack();
        int units = 0, artifacts = 0;
        // From one stack up to a full pack; an empty pack is never drawn.
        const int stacks = 1 + rng_below(pack_slot_count);
        for (int slot = 0; slot < stacks; ++slot) {
            Item item = make_item(kinds[rng_below(5)], 1 + rng_below(5));
            item.sval = static_cast<uint8_t>(slot);  // no two stacks alike
            if (rng_below(6) == 0) {
                item.flags3 = ITEM3_INSTA_ART;
                // Artifacts are counted by stack, although such a stack may hold up to five units.
                ++artifacts;
            }
            units += item.number;
            hold(slot, item);
        }
        // The share runs from 0 to 100 inclusive, so both losing nothing and losing all that can
        // burn or break are possible draws.
        const int lost = destroy_pack_share(tests[rng_below(4)], rng_below(101));
        int left = 0, artifacts_left = 0;
        bool gap = false;
        for (int slot = 0; slot < pack_slot_count; ++slot) {
            const Item& item = inventory[static_cast<size_t>(slot)];
            if (item.kind == 0) {
                gap = true;
                continue;
            }
            // The pack must stay packed to the front: once an empty slot has been passed, no
            // filled one may follow.
            EXPECT_FALSE(gap) << "seed " << seed << ": a stack behind an empty slot";
            EXPECT_GT(item.number, 0);
            left += item.number;
            if (item_is_artifact(item)) ++artifacts_left;
        }
        EXPECT_EQ(left, units - lost) << seed;
        EXPECT_EQ(artifacts_left, artifacts) << seed;
        expect_counts_exact();
    }
}

TEST_F(PackHarm, AcidOnArmourDamagesResistsOrCrumblesButSparesArtifacts) {
    // Every slot the draw may pick holds the same piece, so one call tells.
    struct Case {
        const char* what;
        int16_t ac, to_a;
        uint32_t flags3;
        // Null means that the hit must leave the log empty.
        const char* word;
    };
    // The bonus counts together with the base armour. An artifact with ac 0 and to_a 2 can still
    // be damaged, while with both at 0 there is nothing left to take and no message.
    const Case cases[] = {
        {"rustproof", 8, 0, ITEM3_IGNORE_ACID, "is unaffected!"},
        {"with armour left", 8, 0, 0, "is damaged!"},
        {"worn through artifact", 0, 0, ITEM3_INSTA_ART, nullptr},
        {"worn through artifact with a bonus", 0, 2, ITEM3_INSTA_ART, "is damaged!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_pack();
        wear_all_armour(c.flags3);
        for (int slot = INVEN_BODY; slot <= INVEN_FEET; ++slot) {
            inventory[static_cast<size_t>(slot)].ac = c.ac;
            inventory[static_cast<size_t>(slot)].to_a = c.to_a;
        }
        char name[item_name_length + 1];
        // The name is taken once yet must match after twenty hits that lower to_a, so this form of
        // it cannot include the bonus.
        describe_item(name, sizeof name, inventory[INVEN_BODY], false, 0);
        for (int i = 0; i < 20; ++i) {
            clear_message_log();
            // True says that a worn piece met the acid, not that it suffered: unaffected and
            // untouched pieces count as well.
            EXPECT_TRUE(damage_random_armour());
            if (c.word == nullptr) EXPECT_TRUE(messages().empty());
            else EXPECT_EQ(messages().back(), std::string(c.flags3 & ITEM3_INSTA_ART ? "The " : "Your ") + name + " " + c.word);
            if (c.word != nullptr && c.to_a > 0) break;  // the bonus wears off
        }
        EXPECT_EQ(player->equip_count, 6);
    }
    // Plain worn-through armour may crumble: the slot is emptied and the weight goes.
    clear_pack();
    wear_all_armour();
    for (int slot = INVEN_BODY; slot <= INVEN_FEET; ++slot) inventory[static_cast<size_t>(slot)].ac = 0;
    bool crumbled = false;
    // Crumbling is a matter of chance, and a hit that spares the piece says nothing, so the first
    // message to appear must be the crumbling one.
    for (int i = 0; i < 40 && !crumbled; ++i) {
        clear_message_log();
        damage_random_armour();
        crumbled = !messages().empty();
    }
    ASSERT_TRUE(crumbled);
    EXPECT_NE(messages().back().find("crumbles into dust!"), std::string::npos);
    EXPECT_EQ(player->equip_count, 5);
    expect_counts_exact();
    clear_pack();
    EXPECT_FALSE(damage_random_armour());
}

// Both resistances together bring 45 down to a ninth, 5. Worn armour then halves that, rounding up
// to 3, and it does so even when the piece itself is unaffected.
TEST_F(PackHarm, AcidThroughBothResistancesAndTheArmour) {
    player->resist_acid_perm = 1;
    player->resist_acid = 10;
    hold(0, make_item(LIGHT_SCROLL, 5));
    for (int i = 0; i < 30; ++i) EXPECT_EQ(hp_lost(harm_player_acid, 45), 5);  // nothing worn
    wear_all_armour(ITEM3_IGNORE_ACID);
    clear_message_log();
    EXPECT_EQ(hp_lost(harm_player_acid, 45), 3);
    // The armour's message comes first because its answer decides the halving before the hp are
    // taken.
    EXPECT_NE(messages().front().find("is unaffected!"), std::string::npos);
    EXPECT_EQ(inventory[0].number, 5);  // both resistances keep the pack whole
}

// Immunity and zero damage must end the call before the armour or the pack is touched. The log is
// not cleared in this test, so one check at the end covers the hundred calls.
TEST_F(PackHarm, ImmunityAndNoDamageChangeNothing) {
    hold(0, make_item(LIGHT_SCROLL, 50));
    wear_all_armour();
    player->immune_acid = 1;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(hp_lost(harm_player_acid, 200), 0);
    player->immune_acid = 0;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(hp_lost(harm_player_acid, 0), 0);
    EXPECT_EQ(inventory[0].number, 50);
    EXPECT_TRUE(messages().empty());
}

TEST_F(PackHarm, OnlyFireNeverDrainsAndResistanceStopsTheDrain) {
    struct Case {
        void (*harm)(int, const char*);
        int stat;  // -1: none drained
        uint8_t PlayerRecord::*resistance;
    };
    const Case cases[] = {
        {harm_player_acid, STAT_CHR, &PlayerRecord::resist_acid_perm},
        {harm_player_elec, STAT_DEX, &PlayerRecord::resist_electricity_perm},
        {harm_player_cold, STAT_DEX, &PlayerRecord::resist_cold_perm},
        {harm_player_fire, -1, &PlayerRecord::resist_fire_perm},
    };
    for (const Case& c : cases) {
        for (bool resisted : {false, true}) {
            // The resistance set for one case would otherwise carry over into the next.
            reset_character();
            player->*c.resistance = resisted ? 1 : 0;
            int drained = 0;
            for (int i = 0; i < 600; ++i) {
                const int before[] = {player->stat_cur[STAT_CHR], player->stat_cur[STAT_DEX]};
                harmed(c.harm, 1);
                if (player->stat_cur[STAT_CHR] != before[0] || player->stat_cur[STAT_DEX] != before[1]) {
                    ++drained;
                    EXPECT_LT(player->stat_cur[c.stat < 0 ? STAT_DEX : c.stat], c.stat == STAT_CHR ? before[0] : before[1]);
                }
                // With the stats put back to 15 after a hit, earlier drains cannot pile up and
                // hide a later one.
                for (int stat = 0; stat < stat_count; ++stat) player->stat_cur[stat] = 15;
            }
            // About one hit in fifty drains: 600 hits give 12, and anything from 2 to 22 passes.
            if (c.stat < 0 || resisted) EXPECT_EQ(drained, 0) << c.stat << resisted;
            else EXPECT_NEAR(drained, 12, 10) << c.stat;
        }
    }
}

// The share is read from the damage before the resistance lowers it. Read afterwards, 30 would
// drop below its own threshold and cost 1 per cent instead of 2.
TEST_F(PackHarm, TheShareOfThePackFollowsTheDamageAsItCame) {
    // Cold resistance alone lets the pack be hit; a big stack counts the share.
    player->resist_cold_perm = 1;
    for (auto [damage, percent] : {std::pair{29, 1}, {30, 2}, {59, 2}, {60, 3}}) {
        rng_seed(static_cast<uint32_t>(damage));
        int lost = 0;
        for (int i = 0; i < 40; ++i) {
            clear_pack();
            hold(0, flasks(250));
            // Forty hits of 60 would add up to 2400, more than the test wants to take from one
            // life.
            player->hp = player->max_hp;
            harmed(harm_player_cold, damage);
            lost += 250 - (inventory[0].kind == 0 ? 0 : inventory[0].number);
        }
        // Forty packs of 250 are 10000 units, so one per cent is 100. A tolerance of 45 is less
        // than half that step, which keeps neighbouring shares apart.
        EXPECT_NEAR(lost, 100 * percent, 45) << damage;
    }
}

}  // namespace
