// Activating worn items and the unified use command, on the lit room of the
// item tests with recorders in place of the projection stages: the roll and
// its energy, the recharge, the dragon scale mail breaths and the rings, the
// numbered and own activations, the random aura and the two filters.
#include "game/activation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "effect/projection_hits.h"
#include "game/device_use.h"
#include "game/item_use_fixture.h"
#include "game/player_turn.h"
#include "level/sight_tables.h"
#include "object/artifact_activation.h"
#include "player/deferred_work.h"

namespace {

using Hits = ProjectionHitTest;

// Activations run through the projection code here, but its four stages are the recorders of
// ProjectionHitTest. Tests therefore judge an activation by the recorded hits, the messages and
// the item's timeout, not by harm done. The routines and the option byte are global, so they are
// saved and put back.
class Activation : public ItemUseTest {
protected:
    void SetUp() override {
        ItemUseTest::SetUp();
        // The stages are replaced, but the path of a bolt or ball is still worked out, which needs
        // the path tables and the grid lookup in place.
        build_path_tables();
        grid_at = grid_in_dungeon;
        saved_routines = projection_routines;
        projection_routines = {Hits::hit_grid, Hits::hit_items, Hits::hit_monster, Hits::hit_player};
        Hits::hits.clear();
        // Some effects recharge only when a hit was noticed, so hits count as noticed unless a
        // test turns this off.
        Hits::monsters_notice = true;
        saved_flush = option_byte(opt::flush_failure);
        option_byte(opt::flush_failure) = 0;
        player->skill_device = 200;
    }
    void TearDown() override {
        option_byte(opt::flush_failure) = saved_flush;
        projection_routines = saved_routines;
        Hits::hits.clear();
        ItemUseTest::TearDown();
    }
    // The fixture kind made into the class and sub-class, worn in the slot,
    // known and activatable.
    static Item& wear(int slot, int kind, uint8_t tval, uint8_t sval) {
        // The kind is shared, so this changes what other items of the same kind are. A second call
        // with that kind replaces class and sub-class, but flags are only added.
        ItemKind& record = fixture_kind(kind);
        record.tval = tval;
        record.sval = sval;
        // The kind's level lowers the chance of the device roll; level 0 takes nothing off.
        record.level = 0;
        record.flags[2] |= ITEM3_ACTIVATE;
        Item item = make_item(kind);
        item.ident |= IDENT_KNOWN;
        return hold(slot, item);
    }
    void activate(int slot, const std::string& keys = "") {
        Hits::hits.clear();
        // A direction left from an earlier command could be used without a prompt, and the queued
        // key would then go unread.
        player->command_dir = 0;
        // Cleared so that window flags seen afterwards come from this activation.
        player->window = 0;
        use(activate_item, slot, keys);
    }
    // The numbered activation of the item, as the effect alone.
    bool effect(Item& item, const std::string& keys = "") {
        Hits::hits.clear();
        clear_message_log();
        message_line_busy = 0;
        player->command_dir = 0;
        harness->type(keys, 1);
        player->skip_more = 1;
        bool answer = false;
        run_to_end([&] { answer = activate_artifact_effect(item); });
        return answer;
    }
    // The monster stage at distance 0 is where a ball bursts, and the damage there is the full
    // amount. The result is null when nothing burst, and it points into the hits, so it is good
    // until they are next cleared.
    static const Hits::Hit* centre() {
        for (const Hits::Hit& h : Hits::hits)
            if (h.stage == 'm' && h.distance == 0) return &h;
        return nullptr;
    }
    // The largest distance seen in the monster stage gives the radius, provided that open floor
    // lies around the burst. Without hits it is -1, which no real radius equals.
    static int reach() {
        int r = -1;
        for (const Hits::Hit& h : Hits::hits)
            if (h.stage == 'm') r = std::max(r, h.distance);
        return r;
    }
    // Seeds the generator so that the next rng_below(n) draws the value.
    static void seed_draw(int n, int value) {
        // Tries seeds in turn, peeks at the draw and puts the generator back, so the same value
        // comes again for the caller. It must be called just before the effect, since another draw
        // in between would use the value up. The value must lie from 0 to n - 1, or the loop never
        // ends.
        for (uint32_t seed = 1;; ++seed) {
            rng_seed(seed);
            const RandomState kept = random_state;
            const int drawn = rng_below(n);
            random_state = kept;
            if (drawn == value) return;
        }
    }
    // Keys left over by a case that asked less than it was given go.
    void restart_keys() {
        // restart() resets more than the keys, so the inventory and the player are copied before
        // it and put back after it.
        const auto held = inventory;
        const PlayerRecord before = *player;
        restart();
        inventory = held;
        *player = before;
    }
    ProjectionRoutines saved_routines{};
    uint8_t saved_flush = 0;
};

TEST_F(Activation, TheRollTheEnergyAndTheRecharge) {
    Item& ring = wear(INVEN_LEFT, FIRE_RESISTANCE_RING, TV_RING, 18);
    // A cursed item at skill 60 and kind level 30: a chance of 60 / 3 - 15 = 5.
    fixture_kind(FIRE_RESISTANCE_RING).level = 30;
    ring.ident |= IDENT_CURSED;
    player->skill_device = 60;
    // The outcome is foretold for each seed: the roll is made once with the chance of 5, the
    // generator is put back, and the activation then makes the same roll. This holds as long as
    // the roll is the activation's first draw.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        rng_seed(seed);
        const RandomState kept = random_state;
        const bool works = device_roll_succeeds(5);
        random_state = kept;
        // A success leaves the ring recharging, and the next seed would then meet the whine
        // instead of its roll.
        ring.timeout = 0;
        activate(INVEN_LEFT, "6");
        EXPECT_EQ(said("You failed to activate it properly."), !works) << seed;
        EXPECT_EQ(said("You activate it..."), works) << seed;
        // Failure and success cost the same energy.
        EXPECT_EQ(player->energy_used, aiming_energy());
    }
    // A recharging item costs the energy and whines.
    player->skill_device = 200;
    ring.ident &= static_cast<uint8_t>(~IDENT_CURSED);
    fixture_kind(FIRE_RESISTANCE_RING).level = 0;
    ring.timeout = 7;
    activate(INVEN_LEFT, "6");
    EXPECT_TRUE(said("It whines, glows and fades..."));
    EXPECT_EQ(player->energy_used, aiming_energy());
    EXPECT_TRUE(Hits::hits.empty());
    // Trying too early neither restarts nor shortens the recharge.
    EXPECT_EQ(ring.timeout, 7);
}

TEST_F(Activation, EveryScaleMailBreathesItsRow) {
    struct Row {
        // The draw just labels the trace for mails with several breaths. The wanted breath is
        // found by its message.
        int sval, draw;
        const char* said;
        int type, damage, radius, base, spread;
    };
    const Row rows[] = {
        {1, 0, "You breathe acid.", GF_ACID, 430, 2, 50, 50},
        {2, 0, "You breathe lightning.", GF_ELEC, 330, 2, 50, 50},
        {3, 0, "You breathe frost.", GF_COLD, 370, 2, 50, 50},
        {4, 0, "You breathe fire.", GF_FIRE, 670, 2, 50, 50},
        {5, 0, "You breathe poison gas.", GF_POIS, 500, 2, 50, 50},
        {6, 0, "You breathe fire.", GF_FIRE, 840, 2, 25, 25},
        {6, 1, "You breathe lightning.", GF_ELEC, 840, 2, 25, 25},
        {6, 4, "You breathe poison gas.", GF_POIS, 840, 2, 25, 25},
        {10, 1, "You breathe darkness.", GF_DARK, 670, 2, 30, 30},
        {10, 0, "You breathe light.", GF_LITE, 670, 2, 30, 30},
        {12, 1, "You breathe sound.", GF_SOUND, 750, 2, 30, 30},
        {12, 0, "You breathe shards.", GF_SHARDS, 750, 2, 30, 30},
        {14, 0, "You breathe confusion.", GF_CONFUSION, 400, 2, 50, 50},
        {16, 0, "You breathe sound.", GF_SOUND, 430, 2, 50, 50},
        {18, 1, "You breathe chaos.", GF_CHAOS, 740, 2, 30, 30},
        {18, 0, "You breathe disenchantment.", GF_DISENCHANT, 740, 2, 30, 30},
        {20, 2, "You breathe disenchantment.", GF_DISENCHANT, 840, 2, 30, 30},
        {20, 0, "You breathe shards.", GF_SHARDS, 840, 2, 30, 30},
        {30, 0, "You breathe the elements.", GF_MISSILE, 1000, 3, 30, 30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.sval) + " " + std::to_string(r.draw));
        Item& mail = wear(INVEN_BODY, SOFT_LEATHER, TV_DRAG_ARMOR, static_cast<uint8_t>(r.sval));
        const ScaleMailBreath* breath = scale_mail_breath(r.sval);
        ASSERT_NE(breath, nullptr);
        // The roll, then the draw of the choice: seed so that the choice comes.
        bool found = false;
        // Goes through the seeds until the row's message appears, passing over failed rolls and
        // other breaths of the same mail. The hits are cleared on each try, so those checked below
        // belong to the last one.
        for (uint32_t seed = 1; seed < 4000 && !found; ++seed) {
            rng_seed(seed);
            // The try before may have started the recharge, which would block this one.
            mail.timeout = 0;
            activate(INVEN_BODY, "6");
            found = said(r.said);
        }
        ASSERT_TRUE(found);
        const Hits::Hit* hit = centre();
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->type, r.type);
        EXPECT_EQ(hit->damage, r.damage);
        EXPECT_EQ(reach(), r.radius);
        EXPECT_GE(mail.timeout, r.base);
        // With base 50 and spread 50 the timeout lies from 50 to 100, both ends included.
        EXPECT_LE(mail.timeout, r.base + r.spread);
        EXPECT_EQ(player->window & (WINDOW_PACK | WINDOW_EQUIPMENT), WINDOW_PACK | WINDOW_EQUIPMENT);
    }
    // A cancelled direction sets no recharge.
    Item& mail = wear(INVEN_BODY, SOFT_LEATHER, TV_DRAG_ARMOR, 4);
    activate(INVEN_BODY, "\x1b");
    // The mail is a new item with timeout 0, so the recharge must be set after the direction is
    // known, not before.
    EXPECT_EQ(mail.timeout, 0);
    EXPECT_TRUE(Hits::hits.empty());
}

TEST_F(Activation, TheElementalRingsAndWhatCannotBeActivated) {
    struct Ring {
        int sval, type;
        // A pointer to the member lets one loop check each ring against its own resistance.
        int16_t PlayerRecord::*resist;
    };
    for (const Ring& r : {Ring{17, GF_ACID, &PlayerRecord::resist_acid}, Ring{18, GF_FIRE, &PlayerRecord::resist_fire},
                          Ring{19, GF_COLD, &PlayerRecord::resist_cold}}) {
        SCOPED_TRACE(r.sval);
        Item& ring = wear(INVEN_RIGHT, FIRE_RESISTANCE_RING, TV_RING, static_cast<uint8_t>(r.sval));
        // Starting from 0, a value from 20 to 40 can only be what this activation gave.
        player->*r.resist = 0;
        activate(INVEN_RIGHT, "6");
        ASSERT_NE(centre(), nullptr);
        EXPECT_EQ(centre()->type, r.type);
        EXPECT_EQ(centre()->damage, 100);
        EXPECT_EQ(reach(), 2);
        EXPECT_GE(player->*r.resist, 20);
        EXPECT_LE(player->*r.resist, 40);
        EXPECT_GE(ring.timeout, 25);
        EXPECT_LE(ring.timeout, 50);
    }
    // Another ring asks its direction and does nothing.
    Item& ring = wear(INVEN_RIGHT, FIRE_RESISTANCE_RING, TV_RING, 5);
    activate(INVEN_RIGHT, "6");
    EXPECT_TRUE(Hits::hits.empty());
    // Rings as a class pass the activation, so an unlisted one ends silently; the refusal is kept
    // for classes such as the sword below.
    EXPECT_FALSE(said("Oops.  That object cannot be activated."));
    EXPECT_EQ(ring.timeout, 0);
    // Anything else is no activation at all.
    wear(INVEN_WIELD, DAGGER, TV_SWORD, SV_DAGGER);
    // No key is queued, because the refusal comes without asking for a direction.
    activate(INVEN_WIELD);
    EXPECT_TRUE(said("Oops.  That object cannot be activated."));
}

TEST_F(Activation, WhatTheFiltersOffer) {
    struct Case {
        const char* what;
        int slot;  // -1: on the floor
        uint8_t tval;
        bool activate_flag, known, easy_aware;
        bool activatable, usable;
    };
    // Ammunition is usable when its class matches this one, which tells the arrows from the bolts
    // below.
    player->ammo_tval = TV_ARROW;
    // Neighbouring rows differ in little, to show what decides. Known or aware makes a worn item
    // pass both filters. The same item in the pack is activatable but not usable, and on the floor
    // neither. A statue is the reverse: activatable from the floor without flag or knowledge.
    const Case cases[] = {
        {"a statue on the floor", -1, TV_STATUE, false, false, false, true, false},
        {"an unknown worn activatable", INVEN_BODY, TV_SOFT_ARMOR, true, false, false, false, false},
        {"a known worn activatable", INVEN_BODY, TV_SOFT_ARMOR, true, true, false, true, true},
        {"an aware easy-know worn activatable", INVEN_BODY, TV_SOFT_ARMOR, true, false, true, true, true},
        {"a known activatable on the floor", -1, TV_SOFT_ARMOR, true, true, false, false, false},
        {"a known activatable in the pack", 0, TV_SOFT_ARMOR, true, true, false, true, false},
        {"arrows of the launcher's class", 0, TV_ARROW, false, false, false, false, true},
        {"bolts of another", 0, TV_BOLT, false, false, false, false, false},
        {"a spike", 0, TV_SPIKE, false, false, false, false, true},
        {"a scroll", 0, TV_SCROLL, false, false, false, false, true},
        {"a plain sword", INVEN_WIELD, TV_SWORD, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemKind& kind = fixture_kind(SOFT_LEATHER);
        kind.tval = c.tval;
        // Assigned, not added, so that the flag of one case does not last into the next.
        kind.flags[2] = c.activate_flag ? ITEM3_ACTIVATE : 0;
        kind.easy_know = c.easy_aware;
        kind.aware = c.easy_aware;
        Item item = make_item(SOFT_LEATHER);
        if (c.known) item.ident |= IDENT_KNOWN;
        if (c.slot < 0) {
            const int index = put_floor(item);
            // The filters get the item alone although the answer depends on where it lies, so the
            // stored item is passed and not the local one.
            EXPECT_EQ(filter_activatable(item_list[index]), c.activatable);
            EXPECT_EQ(filter_usable(item_list[index]), c.usable);
        } else {
            Item& held = hold(c.slot, item);
            EXPECT_EQ(filter_activatable(held), c.activatable);
            EXPECT_EQ(filter_usable(held), c.usable);
            // An item left in its slot would still be there for later cases.
            clear_slot(c.slot);
        }
    }
}

TEST_F(Activation, TheUnifiedUseRefusesScrollsItCannotRead) {
    carry_one(LIGHT_SCROLL, TV_SCROLL, 0);
    struct Case {
        const char* what;
        int blind, confused;
        bool dark;
        int depth;
        const char* said;
    };
    const Case cases[] = {
        {"blind", 5, 0, false, 1, "You can't see anything."},
        {"in the dark", 0, 0, true, 1, "You have no light to read by."},
        {"in the dark on the surface", 0, 0, true, 0, "You have no light to read by."},
        {"confused", 0, 5, false, 1, "You are too confused!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets one hindrance, so the last one's blindness, confusion or depth has to go
        // first.
        reset_character();
        player->blindness = static_cast<int16_t>(c.blind);
        player->confusion = static_cast<int16_t>(c.confused);
        player->depth = static_cast<int16_t>(c.depth);
        // Both kinds of light are taken from the grid: the room's glow and the player's own.
        if (c.dark) at(player->y, player->x).info &= static_cast<uint8_t>(~(GRID_GLOW | GRID_PLAYER_LIT));
        run(use_item_command, "a");
        EXPECT_TRUE(said(c.said));
        // The refusal comes before the scroll is read, so the turn is not spent.
        EXPECT_EQ(player->energy_used, 0);
    }
    reset_character();
    player->depth = 1;
    run(use_item_command, "\x1b");
    EXPECT_EQ(player->energy_used, 0);
    // Nothing to use at all.
    clear_slot(0);
    // With nothing to offer, the command ends on its message without a prompt, hence no keys.
    run(use_item_command, "");
    EXPECT_TRUE(said("You have nothing to use."));
    run(activate_command, "");
    EXPECT_TRUE(said("You have nothing to activate."));
    EXPECT_EQ(player->energy_used, 0);
}

TEST_F(Activation, TheNumberedActivationsAndTheirRecharge) {
    // Three grids to the right puts the monster in the path of key 6, so bolts have something to
    // strike.
    put_monster(player->y, player->x + 3);
    // The amulet is just a carrier: the effect is chosen by the number set on the item, not by its
    // kind.
    Item& item = wear(INVEN_NECK, SLOW_DIGESTION_AMULET, TV_AMULET, 0);
    struct Case {
        int number;
        const char* keys;
        int type, damage, radius;  // damage 0: not checked; radius -1: a bolt or beam
        const char* said;
    };
    const Case cases[] = {
        {3, "6", GF_POIS, 25, 3, "It throbs deep green..."},
        {8, "6", GF_COLD, 100, 2, "It is covered in frost..."},
        {9, "6", GF_FIRE, 150, 2, "It glows an intense red..."},
        {12, "6", GF_ELEC, 200, 3, "It crackles with electricity..."},
        {15, "6", GF_ARROW, 250, -1, "It grows magical spikes..."},
        {18, "6", GF_ELEC, 500, 3, "It glows deep blue..."},
        {22, "6", GF_ROCKET, 300 + 1, 2, "You launch a rocket!"},
        {24, "6", GF_MISSILE, 600, 4, "You breathe the elements."},
        {10, "6", GF_OLD_DRAIN, 200, -1, "It glows black..."},
        {77, "6", GF_AWAY_ALL, 100, -1, "It glows deep red..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        item.activate = static_cast<uint8_t>(c.number);
        // The effect reads the recharge from the item, not from the table, so the row's values are
        // copied over first.
        item.recharge_base = static_cast<int16_t>(activation_recharge[static_cast<size_t>(c.number)].base);
        item.recharge_dice = static_cast<int16_t>(activation_recharge[static_cast<size_t>(c.number)].dice);
        item.timeout = 0;
        EXPECT_TRUE(effect(item, c.keys));
        EXPECT_TRUE(said(c.said));
        const Hits::Hit* hit = c.radius >= 0 ? centre() : nullptr;
        // A bolt or beam has no burst to look for, so its hit is taken from the monster's column.
        if (c.radius < 0) {
            for (const Hits::Hit& h : Hits::hits)
                if (h.stage == 'm' && h.x == player->x + 3) hit = &h;
        }
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->type, c.type);
        if (c.damage) {
            EXPECT_EQ(hit->damage, c.damage);
        }
        if (c.radius >= 0) {
            EXPECT_EQ(reach(), c.radius);
        }
        EXPECT_GE(item.timeout, item.recharge_base);
        // Dice of n add 0 to n - 1 turns, so base 100 with dice 50 gives 100 to 149. The maximum
        // with 0 keeps dice of 0 from lowering the bound to one below the base.
        EXPECT_LE(item.timeout, item.recharge_base + std::max<int>(item.recharge_dice - 1, 0));
    }

    // 2 with base 2 and dice 0: ready two turns later, whatever it did.
    item.activate = 2;
    // Without dice the timeout is exactly the base. Key 4 aims away from the monster, so the
    // recharge does not hang on a hit.
    item.recharge_base = 2;
    item.recharge_dice = 0;
    item.timeout = 0;
    EXPECT_TRUE(effect(item, "4"));
    EXPECT_EQ(item.timeout, 2);
    // The drain recharges after a miss too.
    Hits::monsters_notice = false;
    item.activate = 10;
    item.recharge_base = 100;
    item.recharge_dice = 50;
    item.timeout = 0;
    EXPECT_TRUE(effect(item, "4"));
    EXPECT_GE(item.timeout, 100);
    Hits::monsters_notice = true;
    // A cancelled direction or identification sets nothing.
    for (int number : {2, 65, 64}) {
        SCOPED_TRACE(number);
        item.activate = static_cast<uint8_t>(number);
        // The base is not 0, so a timeout of 0 shows that the recharge was never set.
        item.recharge_base = 10;
        item.timeout = 0;
        EXPECT_FALSE(effect(item, "\x1b"));
        EXPECT_EQ(item.timeout, 0);
    }
    // Numbers without an effect.
    for (int number : {78, 79, 100}) {
        item.activate = static_cast<uint8_t>(number);
        // An unknown number answers false like a cancelled one, but it also names itself in a
        // message.
        EXPECT_FALSE(effect(item));
        EXPECT_EQ(messages(), std::vector<std::string>{"Unknown activation effect: " + std::to_string(number) + "."});
        EXPECT_EQ(item.timeout, 0);
    }
    // An own effect of an artifact that has none does nothing.
    item.activate = static_cast<uint8_t>(ACTIVATE_FIXED_ARTIFACT + 5);
    // Numbers from ACTIVATE_FIXED_ARTIFACT on stand for the own effect of the artifact whose
    // number is added. Unlike an unknown number, a missing own effect is silent.
    EXPECT_FALSE(effect(item));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(item.timeout, 0);
}

TEST_F(Activation, TheOwnEffectsOfFixedArtifacts) {
    Item& item = wear(INVEN_NECK, SLOW_DIGESTION_AMULET, TV_AMULET, 0);
    // 8's bolt at nothing sets no recharge; at a monster it does.
    item.activate = ACTIVATE_FIXED_ARTIFACT + 8;
    // The shot goes right through empty floor. The monster is placed afterwards, and the same call
    // then strikes it.
    effect(item, "6");
    EXPECT_EQ(item.timeout, 0);
    put_monster(player->y, player->x + 2);
    effect(item, "6");
    EXPECT_GE(item.timeout, 100);
    EXPECT_LE(item.timeout, 200);

    // 16 walled in on every side: each bolt finds no grid and is skipped.
    item.activate = ACTIVATE_FIXED_ARTIFACT + 16;
    item.timeout = 0;
    // The walls fill a block of 11 by 11 grids and spare the middle one, where the player stands.
    for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -5; dx <= 5; ++dx)
            if (dy || dx) at(player->y + dy, player->x + dx).feature = FEAT_GRANITE;
    EXPECT_TRUE(effect(item));
    EXPECT_TRUE(Hits::hits.empty());
    // The recharge is set after the bolts whether or not one was fired.
    EXPECT_EQ(item.timeout, 100);
    for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -5; dx <= 5; ++dx) at(player->y + dy, player->x + dx).feature = FEAT_FLOOR;
    // The timeout is still 100 from the call before. The effect alone does not look at it; that
    // check belongs to the activation command.
    EXPECT_TRUE(effect(item));
    EXPECT_FALSE(Hits::hits.empty());

    // 84 by its thirteen draws: the short and long teleports.
    item.activate = ACTIVATE_FIXED_ARTIFACT + 84;
    // These are the ends of the two ranges: 0 to 4 jump at most 10 grids, 5 to 9 go further.
    for (int draw : {0, 4, 5, 9}) {
        SCOPED_TRACE(draw);
        place_player(33, 99);
        seed_draw(13, draw);
        effect(item);
        const int moved = std::max(std::abs(player->y - 33), std::abs(player->x - 99));
        EXPECT_GT(moved, 0);
        // The long jump is only shown to move the player; its bounds belong to the teleport tests.
        if (draw <= 4) {
            EXPECT_LE(moved, 10);
        }
        EXPECT_EQ(item.timeout, 35);
    }
    // Stairs on ten and eleven; the question on twelve.
    for (int draw : {10, 11}) {
        SCOPED_TRACE(draw);
        place_player(33, 99);
        at(33, 99).feature = FEAT_FLOOR;
        seed_draw(13, draw);
        effect(item);
        // Either kind of stairs will do. The grid is floor before each draw, so stairs must be
        // new.
        EXPECT_TRUE(at(33, 99).feature == FEAT_UP_STAIRS || at(33, 99).feature == FEAT_DOWN_STAIRS) << int{at(33, 99).feature};
        at(33, 99).feature = FEAT_FLOOR;
    }
    for (const char* answer : {"n", "y"}) {
        seed_draw(13, 12);
        player->leaving = 0;
        effect(item, answer);
        EXPECT_EQ(player->leaving, answer[0] == 'y' ? 1 : 0);
        // Refusing the question still costs the recharge: it is 35 turns for both answers.
        EXPECT_EQ(item.timeout, 35);
    }
    player->leaving = 0;
}

TEST_F(Activation, TheRandomAuraByItsDraw) {
    put_monster(player->y, player->x + 3);
    struct Case {
        int draw;
        const char* said;
        int type, damage, radius;
    };
    // Draws 3 and 5 give the same ball, and 6 and 9 the same bolt, so both ends of each range are
    // tried. A negative radius means that the reach is not checked.
    for (const Case& c : {Case{3, nullptr, GF_MANA, 300, 3}, Case{5, nullptr, GF_MANA, 300, 3},
                          Case{6, nullptr, GF_MANA, 250, -1}, Case{9, nullptr, GF_MANA, 250, -1},
                          Case{2, "You are surrounded by a powerful aura.", GF_DISP_ALL, 1000, -2}}) {
        SCOPED_TRACE(c.draw);
        Hits::hits.clear();
        clear_message_log();
        // Must stay directly before the effect, whose first draw is the one out of ten.
        seed_draw(10, c.draw);
        harness->type("", 1);
        run_to_end([] { activate_random_aura(6); });
        if (c.said) {
            EXPECT_TRUE(said(c.said));
        }
        // The last hit in the monster's column is taken, which serves ball, bolt and dispelling
        // alike.
        const Hits::Hit* hit = nullptr;
        for (const Hits::Hit& h : Hits::hits)
            if (h.stage == 'm' && h.x == player->x + 3) hit = &h;
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->type, c.type);
        EXPECT_EQ(hit->damage, c.damage);
        if (c.radius >= 0) {
            EXPECT_EQ(reach(), c.radius);
        }
    }
    // The malignant aura: every stat lowered, a quarter of the experience gone.
    for (int draw : {0, 1}) {
        reset_character();
        // The current experience loses its quarter first: 1000 - 250 = 750. The maximum then loses
        // a quarter of what is left, 750 / 4 = 187 in whole numbers, and ends at 813.
        player->exp = player->max_exp = 1000;
        for (int stat = 0; stat < stat_count; ++stat) player->stat_cur[stat] = player->stat_max[stat] = 118;
        clear_message_log();
        seed_draw(10, draw);
        player->skip_more = 1;
        run_to_end([] { activate_random_aura(6); });
        EXPECT_TRUE(said("You are surrounded by a malignant aura."));
        EXPECT_EQ(player->exp, 750);
        EXPECT_EQ(player->max_exp, 1000 - 750 / 4);
        // The maximum is what is compared, so the loss is more than a passing drain.
        for (int stat = 0; stat < stat_count; ++stat) EXPECT_LT(player->stat_max[stat], 118) << stat;
    }
}

// Every numbered activation with each prompt cancelled: those that need a
// direction, an item or a destination end without a recharge, every other
// sets its row's recharge.
TEST_F(Activation, EveryNumberCancelledOrRecharged) {
    // A new activation that asks for something belongs in this set. One that does not ask must
    // stay out, as the answer is compared both ways.
    const std::set<int> cancellable = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                       17, 18, 20, 22, 24, 26, 30, 34, 35, 36, 63, 64, 65, 70, 73, 77};
    Item& item = wear(INVEN_NECK, SLOW_DIGESTION_AMULET, TV_AMULET, 0);
    for (int number = 1; number < ACTIVATION_RECHARGE_ROWS; ++number) {
        SCOPED_TRACE(number);
        reset_character();
        // Some numbers move the player, so each begins from the same grid again.
        place_player(33, 99);
        item.activate = static_cast<uint8_t>(number);
        item.recharge_base = static_cast<int16_t>(activation_recharge[static_cast<size_t>(number)].base);
        item.recharge_dice = static_cast<int16_t>(activation_recharge[static_cast<size_t>(number)].dice);
        item.timeout = 0;
        // Activations that ask nothing leave their escapes unread, and these would pile up for the
        // next number.
        restart_keys();
        // Four escapes are queued so that an activation with more than one prompt is cancelled at
        // each.
        const bool done = effect(item, std::string(4, '\x1b'));
        EXPECT_EQ(done, !cancellable.count(number));
        if (done) {
            EXPECT_GE(item.timeout, item.recharge_base);
            EXPECT_LE(item.timeout, item.recharge_base + std::max<int>(item.recharge_dice - 1, 0));
        } else {
            EXPECT_EQ(item.timeout, 0);
        }
    }
}

// The unified use hands each class to its own worker.
TEST_F(Activation, TheUnifiedUseUsesEachClassByItsWorker) {
    struct Case {
        int kind;
        uint8_t tval, sval;
    };
    for (const Case& c : {Case{RATION, TV_FOOD, SV_FOOD_RATION}, Case{CURE_LIGHT_WOUNDS, TV_POTION, 0},
                          Case{LIGHT_SCROLL, TV_SCROLL, 0}}) {
        SCOPED_TRACE(c.tval);
        reset_character();
        player->depth = 1;
        Item& held = carry_one(c.kind, c.tval, c.sval);
        // With two in the stack, one remains in the slot after use and its number can still be
        // read.
        held.number = 2;
        run(use_item_command, "a");
        EXPECT_EQ(inventory[0].number, 1) << "one of them used up";
        // Using an item either reveals its kind or marks it as tried, depending on whether the
        // effect was noticed, so one of the two must hold.
        EXPECT_TRUE(kind_tried(c.kind) || kind_aware(c.kind));
        EXPECT_GT(player->energy_used, 0);
        clear_slot(0);
    }
}

}  // namespace
