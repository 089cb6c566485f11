// The activated mutation powers, their effects run without the cost step on
// the play fixture's open level, with recorders in place of the projection
// stages.
#include "player/mutation_powers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "effect/projection_hits.h"
#include "effect/projection_types.h"
#include "game/item_sensing.h"
#include "level/terrain.h"
#include "player/bonuses.h"
#include "monster/monster_list.h"
#include "object/inventory.h"
#include "object/item.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "terminal/message_log.h"

namespace {

class MutationPowers : public ProjectionHitTest {
protected:
    void SetUp() override {
        ProjectionHitTest::SetUp();
        // Blindness, fear and rage are cleared because they could change or bar a power; fear
        // alone is enough to stop the bite of row 7.
        player->blindness = 0;
        player->level = 30;
        player->fear = player->berserk = 0;
        player->food = 5000;
        // The count is a global that row 24 raises, so it is saved here and put back in TearDown.
        saved_breeders = breeder_count;
        // With the slots empty, a test decides exactly which items a power can find or offer.
        for (Item& item : inventory) item = Item{};
    }
    void TearDown() override {
        breeder_count = saved_breeders;
        for (Item& item : inventory) item = Item{};
        ProjectionHitTest::TearDown();
    }
    // Runs one power from a clean start, so that the hits and messages a test reads afterwards
    // belong to this use alone.
    void use(int row, const std::string& keys = "") {
        hits.clear();
        // A direction left from an earlier use could be taken as the answer, so it is cleared and
        // the aim must come from the typed keys.
        player->command_dir = 0;
        clear_message_log();
        message_line_busy = 0;
        harness->type(keys, 1);
        act([row] { apply_mutation_power_effect(row); });
    }
    int16_t saved_breeders = 0;
};

TEST_F(MutationPowers, TheProjectionsTakeTheirTypeDamageAndReach) {
    // This matches the level set in SetUp, since the expected damage and radius are worked out
    // from it.
    const int L = 30;
    // The monster stands three grids to the east, in the path of direction 6, so the radius 0 case
    // has something to strike.
    put_monster(player->y, player->x + 3);
    struct Case {
        int row;
        const char* keys;
        int type, damage, radius;
        bool at_player;
    };
    // The divisions are whole: at level 30 row 1 has radius 30 / 20 + 1 = 2 and row 6 has 30 / 20
    // + 3 = 4. A radius of 0 marks the power that is looked up by the monster it strikes.
    const Case cases[] = {
        {0, "6", GF_ACID, L, L / 30 + 1, false},
        {1, "6", GF_FIRE, 2 * L, L / 20 + 1, false},
        {6, "", GF_NUKE, 2 * L, L / 20 + 3, true},
        {13, "", GF_SOUND, 2 * L, 8, true},
        {27, "6", GF_LITE, 2 * L, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        use(c.row, c.keys);
        const Hit* hit = centre();
        // Without a radius the centre is not the hit wanted, so the search takes the monster-stage
        // hit on the target's grid. The last hit is the fallback, which keeps the pointer valid if
        // no such hit exists and lets the checks below report the difference.
        if (c.radius == 0) {
            ASSERT_FALSE(hits.empty());
            hit = &hits.back();
            for (const Hit& h : hits)
                if (h.stage == 'm' && h.x == player->x + 3) hit = &h;
        }
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->type, c.type);
        EXPECT_EQ(hit->damage, c.damage);
        if (c.radius > 0) {
            EXPECT_EQ(reach(), c.radius);
        }
        if (c.at_player) {
            EXPECT_EQ(hit->y, player->y);
            EXPECT_EQ(hit->x, player->x);
        }
    }

    // A cancelled aim does nothing more.
    use(0, "\x1b");
    // The hits are cleared at the start of use, so an empty list means this cancelled aim
    // projected nothing.
    EXPECT_TRUE(hits.empty());
}

TEST_F(MutationPowers, VampiricDrainBitesWhatStandsBeside) {
    player->fear = 5;
    use(7, "6");
    EXPECT_TRUE(said("You are too afraid!"));
    player->fear = 0;

    use(7, "6");
    EXPECT_TRUE(said("You bite into thin air!"));
    EXPECT_TRUE(hits.empty());

    put_monster(player->y, player->x + 1);
    // The bite would feed past the limit, so the gain stops at 14999. At 15000 the character gets
    // no food at all, though the bolt is still sent.
    player->food = 14000;
    use(7, "6");
    EXPECT_TRUE(said("You grin and bare your fangs..."));
    EXPECT_EQ(player->food, 14999);
    player->food = 15000;
    use(7, "6");
    EXPECT_FALSE(hits.empty()) << "the bolt still strikes";
    EXPECT_EQ(player->food, 15000);
}

TEST_F(MutationPowers, EatRockByWhatTheWallIsMadeOf) {
    // The starting grid is copied because eating granite moves the player, and later cases must
    // refer to the same wall.
    const int y = player->y, x = player->x;
    struct Case {
        int feature;
        bool monster;
        const char* said;
        int food_gained;
        bool moved;
    };
    // The food starts at 2000, so granite ends at 12000 with a step into the gap and the closed
    // door at 5000 without one. The monster case uses granite too, which shows that the occupant
    // is noticed before the rock is eaten.
    const Case cases[] = {
        {FEAT_FLOOR, false, "You bite into thin air!", 0, false},
        {60, false, "Ouch!  This wall is harder than your teeth!", 0, false},
        {96, false, "You don't like the woody taste!", 0, false},
        {FEAT_GRANITE, true, "There's something in the way!", 0, false},
        {FEAT_GRANITE, false, "This granite is very filling!", 10000, true},
        // A closed door withstands the beam: the food, but no step into it.
        {32, false, nullptr, 3000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feature);
        // The granite case ends one grid to the east, so the player is put back before the wall is
        // built.
        place_player(y, x);
        at(y, x + 1).feature = static_cast<uint8_t>(c.feature);
        // The grid is emptied first, so that only a case that asks for a monster has one.
        at(y, x + 1).monster = 0;
        if (c.monster) put_monster(y, x + 1);
        player->food = 2000;
        use(11, "6");
        if (c.said) {
            EXPECT_TRUE(said(c.said));
        }
        EXPECT_EQ(player->food, 2000 + c.food_gained);
        EXPECT_EQ(player->x, c.moved ? x + 1 : x);
        at(y, x + 1).feature = FEAT_FLOOR;
        at(y, x + 1).monster = 0;
    }
}

TEST_F(MutationPowers, TheAdjacentPowersNeedAMonsterThere) {
    use(25, "6");
    EXPECT_TRUE(said("You don't see any monster in this direction"));
    use(29, "6");
    EXPECT_TRUE(said("You sense no evil there!"));
    use(30, "6");
    EXPECT_TRUE(said("You wave your hands in the air."));

    // The race is made evil before the monster is placed, so that row 29 finds a target it can
    // banish.
    races[1].flags[2] = MONSTER3_EVIL;
    const int evil = put_monster(player->y, player->x + 1);
    use(29, "6");
    EXPECT_TRUE(said("The evil creature vanishes in a puff of sulfurous smoke!"));
    EXPECT_EQ(at(player->y, player->x + 1).monster, 0);
    // Banishing must clear both the grid and the entry in the monster list; either one left behind
    // would point to a monster that is gone.
    EXPECT_EQ(monster_list[evil].race, 0);

    // The race is still evil, so the failure that follows comes from its being unique and reads
    // differently from sensing no evil.
    races[1].flags[0] = MONSTER1_UNIQUE;
    put_monster(player->y, player->x + 1);
    use(29, "6");
    EXPECT_TRUE(said("Your invocation is ineffectual!"));

    // The unique that resisted is still standing there, so the touch has a target. Its damage is
    // twice the level, 2 * 30 = 60.
    use(30, "6");
    ASSERT_NE(centre(), nullptr);
    EXPECT_EQ(centre()->type, GF_COLD);
    EXPECT_EQ(centre()->damage, 60);
}

TEST_F(MutationPowers, SelfPowersChangeTheCharacter) {
    // Resist elements: nothing below level 10, everything at 50.
    player->level = 9;
    use(20);
    // A sum is enough here, because timers that are not negative can add up to 0 only if each of
    // them is 0.
    EXPECT_EQ(player->resist_acid + player->resist_electricity + player->resist_fire + player->resist_cold +
                  player->resist_poison,
              0);
    player->level = 50;
    use(20);
    // The timers are checked one at a time, since a sum could hide one that was never set.
    for (int16_t PlayerRecord::*timer : {&PlayerRecord::resist_acid, &PlayerRecord::resist_electricity,
                                         &PlayerRecord::resist_fire, &PlayerRecord::resist_cold,
                                         &PlayerRecord::resist_poison})
        EXPECT_GE(player->*timer, 20);

    // Berserk heals only from calm.
    for (int16_t& roll : player->hp_table) roll = 5000;
    player->stat_index[STAT_CON] = 15;
    // The maximum is recomputed after the rolls and constitution are in place, which lifts it well
    // above 130 so that the healing isn't cut off.
    recompute_max_hp();
    player->hp = 100;
    player->fear = 4;
    use(16);
    EXPECT_EQ(player->hp, 130);
    EXPECT_GT(player->berserk, 0);
    EXPECT_EQ(player->fear, 0);
    // The rage from the first use is still running, so the second use heals nothing and the hit
    // points stay at 130.
    use(16);
    EXPECT_EQ(player->hp, 130);

    // Sterilize: the breeders' count swells and the head aches.
    breeder_count = 3;
    // Starting from 100 lets the loss be read off directly as 17 to 34 points.
    player->hp = 100;
    use(24);
    EXPECT_EQ(breeder_count, 103);
    EXPECT_GE(player->hp, 100 - 34);
    EXPECT_LE(player->hp, 100 - 17);

    // Detect curses marks every cursed item, whatever it felt before.
    inventory[0].kind = inventory[1].kind = inventory[24].kind = 1;
    inventory[0].ident = IDENT_CURSED;
    inventory[24].ident = IDENT_CURSED;
    // This slot already has a feeling that the power must replace, while slot 1 is not cursed and
    // must keep its own.
    inventory[24].feeling = FEEL_AVERAGE;
    inventory[1].feeling = FEEL_GOOD;
    use(15);
    EXPECT_EQ(inventory[0].feeling, FEEL_CURSED);
    EXPECT_EQ(inventory[24].feeling, FEEL_CURSED);
    EXPECT_EQ(inventory[1].feeling, FEEL_GOOD);
}

TEST_F(MutationPowers, EatMagicDrainsDevicesIntoSpellPoints) {
    // The vector backs the kind table for the length of this test; index 0 is a filler, as the
    // items use kinds 1 and 2.
    std::vector<ItemKind> kinds(3, ItemKind{});
    kinds[1].level = 20;
    kinds[2].level = 100;
    // The table's pointer and count are kept here, because the vector they are about to refer to
    // dies with the test.
    const auto saved_kinds = item_kinds;
    item_kinds.records = kinds.data();
    item_kinds.count = kinds.size();
    struct Case {
        uint8_t tval;
        int kind;
        int16_t pval, timeout;
        int mana_after;
        const char* said;
        int16_t pval_after, timeout_after;
    };
    // The wand gives 5 charges * level 20 = 100 points. The rod keeps its pval and pays by a
    // timeout of 500 instead. The staff's 400 * 100 = 40000 would not fit a 16-bit counter, and
    // the result must be the maximum of 150.
    const Case cases[] = {
        {TV_WAND, 1, 5, 0, 100, nullptr, 0, 0},
        {TV_WAND, 1, 0, 0, 0, "There's no energy there to absorb!", 0, 0},
        {TV_ROD, 1, 10, 0, 40, nullptr, 10, 500},
        {TV_ROD, 1, 10, 7, 0, "You can't absorb energy from a discharged rod.", 10, 7},
        // Pooled charges past what the counter holds stay within the maximum.
        {TV_STAFF, 2, 400, 0, 150, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tval);
        Item& item = inventory[0];
        item = Item{};
        item.kind = static_cast<int16_t>(c.kind);
        item.tval = c.tval;
        item.number = 1;
        item.pval = c.pval;
        item.timeout = c.timeout;
        player->mana = 0;
        // The maximum lies above the 100 and 40 points of the wand and rod, so those results show
        // the full gain and the staff alone meets the cap.
        player->max_mana = 150;
        // The letter picks the first pack slot, the one item the character holds.
        use(22, "a");
        if (c.said) {
            EXPECT_TRUE(said(c.said));
        }
        EXPECT_EQ(player->mana, c.mana_after);
        EXPECT_EQ(item.pval, c.pval_after);
        EXPECT_EQ(item.timeout, c.timeout_after);
        // Wands and staffs end up marked empty, including the wand that had no charge to begin
        // with; a rod is not marked in either case.
        EXPECT_EQ((item.ident & IDENT_EMPTY) != 0, c.tval != TV_ROD);
    }
    // The loop uses expectations that don't end the test, so a failed case still reaches this line
    // and the table is not left pointing at the dead vector.
    item_kinds = saved_kinds;
}

}  // namespace
