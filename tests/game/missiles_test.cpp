/*
 * Fires and throws objects from a fixed spot at row 33, column 99 and checks where they come down,
 * what energy they cost, and what they break, hurt or kill. The fixture seeds the random
 * generator, blanks the monster races and lights the row to the east, so a missile's flight can be
 * read off as a column number. Shots go straight to the firing routine with a pack slot, while
 * throws run the whole command and take their object and direction from typed keys. Both reset the
 * shooter's abilities first from three fields that a test may change beforehand. Results are then
 * read from the floor, the pack, the monster list and the messages.
 */
#include "game/missiles.h"

#include <gtest/gtest.h>

#include <string>

#include "data/item_kind_file.h"
#include "game/item_use_fixture.h"
#include "player/player_tables.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

// Races: 1 a cave rat (living), 2 a stone guard (not living: a golem-like
// undead).
class MissileTest : public ItemUseTest {
protected:
    void SetUp() override {
        ItemUseTest::SetUp();
        saved_random = random_state;
        random_state.rng_quick_mode = 0;
        // The fixed seed makes the hit and breakage counts repeat from run to run, which the tests
        // that only check a range of counts lean on.
        rng_seed(108);
        blank_races(3);
        races[0].display_symbol = '@';
        name_race(1, 1, "cave rat");
        name_race(2, 20, "stone guard");
        for (MonsterRace& race : races) race.level = 1, race.default_symbol = 'r';
        races[2].flags[2] = MONSTER3_UNDEAD;
        saved_drusk = option_on(opt::ironman_drusk);
        set_option(opt::ironman_drusk, false);
        set_option(opt::show_hp_attacks, false);
        saved_delay = delay_factor;
        delay_factor = 0;
        // The whole row east of the player lies open and in view.
        for (int x = 80; x < 130; ++x) at(33, x).info |= GRID_VIEW | GRID_GLOW;
    }
    // Every pack change brings a fresh count of the bonuses: the shooter's
    // abilities are put back before each shot.
    int skill = 0, shots = 1, extra_might = 0;
    void ready() const {
        PlayerRecord& p = *player;
        p.skill_shoot = p.skill_throw = static_cast<int16_t>(skill);
        p.to_hit = p.to_dam = 0;
        p.shots = static_cast<int16_t>(shots);
        p.shot_energy = 100;
        p.ammo_multiplier = 2;
        p.ammo_tval = TV_ARROW;
        p.extra_might = static_cast<uint8_t>(extra_might);
    }
    void TearDown() override {
        // These are program-wide globals, so they go back before the base class takes down its own
        // setup, in the mirror order of SetUp.
        delay_factor = saved_delay;
        set_option(opt::ironman_drusk, saved_drusk);
        random_state = saved_random;
        ItemUseTest::TearDown();
    }

    static Item& wield_bow(uint32_t flags3 = 0, int dd = 0, int ds = 0) {
        // The launcher keeps the dagger's kind and only its tval is changed. A non-zero kind in
        // the bow slot therefore means it is still there, which the bursting test checks.
        Item bow = make_item(DAGGER);
        bow.tval = TV_BOW;
        bow.flags3 = flags3;
        bow.dd = static_cast<uint8_t>(dd);
        bow.ds = static_cast<uint8_t>(ds);
        return hold(INVEN_BOW, bow);
    }
    // A stack of arrows in slot 0.
    static Item& quiver(int number) {
        Item arrows = make_item(ARROW, number);
        return hold(0, arrows);
    }
    // A monster of the race on the grid with plenty of hit points.
    int foe(int y, int x, int race = 1, int hp = 30000, bool visible = true) {
        while (monster_top > 1 && monster_list[monster_top - 1].race == 0) --monster_top;
        // The loop above has dropped emptied entries (race 0) off the end of the list, stopping at
        // 1. Tests that place and remove a monster hundreds of times thus do not keep lengthening
        // it.
        const int index = put_monster(y, x, 0, visible);
        set_monster_race(index, race);
        // Hit points are held in an int16_t, so the default of 30000 sits just under the limit of
        // 32767 and leaves a target that outlasts many hits.
        monster_list[index].hp = monster_list[index].max_hp = static_cast<int16_t>(hp);
        return index;
    }
    // The number of objects of the kind lying on (y, x).
    static int lying(int y, int x, int kind) {
        int count = 0;
        // The pile is chained through next_item and ends at index 0. Stack sizes are summed, so
        // two arrows merged into one stack count the same as two lying apart.
        for (int16_t i = at(y, x).object_head; i != 0; i = item_list[i].next_item)
            if (item_list[i].kind == kind) count += item_list[i].number;
        return count;
    }
    static int lying_anywhere(int kind) {
        // Used where an object may come to rest on any grid. Objects with a holder are left out,
        // as they are not on the floor.
        int count = 0;
        for (int i = 1; i < item_list_capacity; ++i)
            if (item_list[i].kind == kind && item_list[i].held_by == 0) count += item_list[i].number;
        return count;
    }
    void fire(const std::string& keys = "6") {
        ready();
        // Slot 0 is passed in directly, so the keys answer only the direction prompt: 6 is east, 5
        // the current target, and escape cancels.
        use([](int index) { fire_missile(index, inventory[INVEN_BOW]); }, 0, keys);
    }
    void throw_one(const std::string& keys) {
        ready();
        // The keys pick the object first and then the direction: "a6" throws slot a eastward, and
        // "/c" reaches the worn launcher.
        run(command_throw, keys);
    }
    static int count_said(const std::string& text) {
        int n = 0;
        for (const std::string& line : expanded_messages()) n += line == text;
        return n;
    }

    RandomState saved_random;
    bool saved_drusk = false;
    uint8_t saved_delay = 0;
};

// The figurine's chance is only 10, yet a thrown one is always lost in the last test, so that loss
// does not come from this figure.
TEST_F(MissileTest, BreakageFollowsTheClassOfTheObject) {
    const struct {
        uint8_t tval;
        int chance;
    } cases[] = {{TV_SKELETON, 50}, {TV_LITE, 50},  {TV_SCROLL, 50}, {2, 100},     {TV_JUNK, 100},
                 {TV_POTION, 100},  {TV_FLASK, 100}, {TV_FOOD, 100}, {TV_SPIKE, 25}, {TV_ARROW, 25},
                 {TV_WAND, 25},     {TV_SHOT, 10},  {TV_BOLT, 10},  {TV_SWORD, 10}, {TV_FIGURINE, 10}};
    for (const auto& c : cases) {
        Item item{};
        item.tval = c.tval;
        EXPECT_EQ(breakage_chance(item), c.chance) << int{c.tval};
    }
}

TEST_F(MissileTest, AShotCostsTheLaunchersEnergyOverItsShotsAndFliesItsFullRange) {
    wield_bow();
    quiver(5);
    fire();
    EXPECT_EQ(player->energy_used, 100);
    // Multiplier 2: range 15, and nothing in the way breaks nothing.
    EXPECT_EQ(lying(33, 99 + 15, ARROW), 1);
    EXPECT_EQ(inventory[0].number, 4);

    // Three shots bring the cost from 100 down to 50, not to a third, so energy does not fall in
    // plain proportion to the number of shots.
    shots = 3;
    extra_might = 1;  // multiplier 3: range 20, held to 18
    fire();
    EXPECT_EQ(player->energy_used, 50);
    EXPECT_EQ(lying(33, 99 + 18, ARROW), 1);
}

TEST_F(MissileTest, AWallStopsTheMissileOnTheLastOpenGrid) {
    wield_bow();
    quiver(1);
    at(33, 104).feature = FEAT_GRANITE;
    fire();
    EXPECT_EQ(lying(33, 103, ARROW), 1);
    EXPECT_EQ(inventory[0].kind, 0);  // the emptied slot is gone
}

TEST_F(MissileTest, CancelledChoicesCostNothing) {
    // With neither launcher nor ammunition at hand the launcher is the one reported, so it is
    // checked first. Each refusal comes before any energy is spent or any arrow leaves the stack.
    ready();
    run(command_fire, "");
    EXPECT_TRUE(said("You have nothing with which to fire."));
    wield_bow();
    run(command_fire, "");
    EXPECT_TRUE(said("You have nothing to fire."));
    quiver(3);
    fire("\x1b");
    EXPECT_EQ(player->energy_used, 0);
    EXPECT_EQ(inventory[0].number, 3);

    // A cursed object worn stays where it is.
    Item& worn = inventory[INVEN_BOW];
    worn.ident |= IDENT_CURSED;
    throw_one("/c");
    EXPECT_TRUE(said("Hmmm, it seems to be cursed.")) << ::testing::PrintToString(messages());
    EXPECT_EQ(player->energy_used, 0);
    EXPECT_EQ(inventory[INVEN_BOW].number, 1);
}

TEST_F(MissileTest, KillsNameTheDeathByWhetherTheRaceLives) {
    wield_bow();
    skill = 2000;  // armour 0 is always passed
    quiver(2);
    // One hit point makes the first hit fatal. The second monster can stand on the same grid
    // because the first has died, and its race carries the undead flag set in SetUp.
    foe(33, 103, 1, 1);
    fire();
    EXPECT_TRUE(said("The cave rat dies.")) << last_message();
    foe(33, 103, 2, 1);
    fire();
    EXPECT_TRUE(said("The stone guard is destroyed.")) << last_message();
}

TEST_F(MissileTest, AnUnseenTargetIsOnlyFelt) {
    wield_bow();
    skill = 2000;
    quiver(1);
    foe(33, 103, 1, 30000, false);
    // The monster is placed unseen and its grid also loses the view and light that SetUp gave the
    // row. The message then names the missile but not what it struck.
    at(33, 103).info &= static_cast<uint16_t>(~(GRID_VIEW | GRID_GLOW));
    fire();
    EXPECT_TRUE(said("The Arrow finds a mark.")) << ::testing::PrintToString(messages());
}

// Point-blank, an awake monster is shot at twice its armour; one grid
// further, or asleep in sight, it is not.
TEST_F(MissileTest, PointBlankDoublesTheArmourOfAnAwakeMonster) {
    wield_bow();
    skill = 100;
    races[1].armour = 60;
    // Each of the 200 shots gets a new arrow and a new monster, so no wound, waking or emptied
    // stack carries over. A hit is counted by lost hit points.
    const auto hits_of = [this](int x, int16_t sleep) {
        int hits = 0;
        for (int shot = 0; shot < 200; ++shot) {
            quiver(1);
            const int index = foe(33, x);
            monster_list[index].sleep = sleep;
            const int hp = monster_list[index].hp;
            fire();
            if (monster_list[index].hp < hp) ++hits;
            remove_monster(index);
            // Landed arrows are cleared away so that 600 shots over the three runs do not fill the
            // item list.
            clear_floor();
        }
        return hits;
    };
    const int adjacent = hits_of(100, 0);
    const int further = hits_of(101, 0);
    const int asleep = hits_of(100, 500);
    // Five in 100 of 200 shots is about 10 hits, so 25 leaves room for chance, while the undoubled
    // armour of 60 must let through more than a quarter.
    EXPECT_LT(adjacent, 25);  // 5 in 100 always hit; armour 120 stops the rest
    EXPECT_GT(further, 50);
    EXPECT_GT(asleep, 50);
}

TEST_F(MissileTest, ReachingAMonsterBreaksArrowsOneTimeInFour) {
    wield_bow();
    skill = 2000;
    foe(33, 103);
    quiver(40);
    for (int shot = 0; shot < 40; ++shot) fire();
    const int left = lying_anywhere(ARROW);
    // One break in four leaves about 30 of the 40 arrows, and the bounds accept 23 to 37. The
    // whole floor is counted because arrows need not drop on the monster's grid.
    EXPECT_GT(left, 22);
    EXPECT_LT(left, 38);
}

TEST_F(MissileTest, AGunMayBurstAndHurtTheShooter) {
    wield_bow(ITEM3_GUN, 100, 2);  // a hundred dice: it always bursts
    quiver(2);
    // A hundred two-sided dice total 100 to 200, so the shooter needs hit points to spare. The
    // burst takes the gun and the loaded arrow with it, and still costs the full turn.
    player->hp = player->max_hp = 30000;
    fire();
    EXPECT_EQ(inventory[INVEN_BOW].kind, 0);
    EXPECT_LT(player->hp, 30000);
    EXPECT_EQ(inventory[0].number, 1);
    EXPECT_EQ(lying_anywhere(ARROW), 0);
    EXPECT_EQ(player->energy_used, 100);
}

TEST_F(MissileTest, TheTargetUnderIronmanDruskIsThePlayersOwnGrid) {
    wield_bow();
    quiver(2);
    // No monster is targeted, only a grid 11 columns away. That is inside the range of 15, so
    // landing on 110 shows that the arrow stops at the target instead of flying on to 114.
    player->target_monster = -1;
    player->target_y = 33;
    player->target_x = 110;
    fire("5");
    EXPECT_EQ(lying(33, 110, ARROW), 1);
    set_option(opt::ironman_drusk, true);
    fire("5");
    EXPECT_EQ(lying(33, 99, ARROW), 1);
}

TEST_F(MissileTest, ALightThrownObjectFliesTenGrids) {
    Item& dagger = hold(0, make_item(DAGGER));
    dagger.wgt = 10;
    throw_one("a6");
    EXPECT_EQ(lying(33, 109, DAGGER), 1);
    EXPECT_EQ(player->energy_used, 100);
}

TEST_F(MissileTest, APotionShattersOnlyOnAWallOrAMonster) {
    // A Potion of Poison: its ball reaches a monster beside the grid it broke on.
    carry_one(CURE_LIGHT_WOUNDS, TV_POTION, 6);
    inventory[0].number = 3;
    // This monster stands beside the flight path, directly north of column 101. Once the wall at
    // 102 is up, 101 is the last open grid, so the break happens right next to it.
    const int bystander = foe(32, 101);
    throw_one("a6");
    EXPECT_FALSE(kind_aware(CURE_LIGHT_WOUNDS));
    EXPECT_EQ(monster_list[bystander].hp, 30000);
    EXPECT_EQ(lying_anywhere(CURE_LIGHT_WOUNDS), 1);

    at(33, 102).feature = FEAT_GRANITE;
    throw_one("a6");
    EXPECT_TRUE(kind_aware(CURE_LIGHT_WOUNDS)) << ::testing::PrintToString(messages());
    EXPECT_LT(monster_list[bystander].hp, 30000);
    EXPECT_GE(monster_list[bystander].hp, 30000 - 18);
    // The one potion still lying is the unbroken one from the first throw; the second left nothing
    // behind.
    EXPECT_EQ(lying_anywhere(CURE_LIGHT_WOUNDS), 1);
    // The ending " shatters!" is 10 characters long. The size test keeps the subtraction from
    // wrapping below zero and asks for some text before it.
    bool shattered = false;
    for (const std::string& line : messages())
        shattered |= line.size() > 10 && line.compare(line.size() - 10, 10, " shatters!") == 0;
    EXPECT_TRUE(shattered);
}

TEST_F(MissileTest, AThrownFigurineAlwaysBreaks) {
    Item& figurine = carry_one(FIGURINE, TV_FIGURINE, 0, 1);
    figurine.number = 2;
    throw_one("a6");
    EXPECT_EQ(lying_anywhere(FIGURINE), 0);
    // Nowhere to stand: the summons fails and says so.
    for (int y = 30; y <= 36; ++y)
        for (int x = 96; x <= 120; ++x)
            if (y != 33 || x != 99) at(y, x).feature = FEAT_GRANITE;
    // With every grid around the player turned to granite there is no room for a summoned monster,
    // yet the second figurine is used up all the same.
    throw_one("a6");
    EXPECT_TRUE(said("The Figurine writhes and then shatters.")) << ::testing::PrintToString(messages());
    EXPECT_EQ(lying_anywhere(FIGURINE), 0);
}

}  // namespace
