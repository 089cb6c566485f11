// Effects that change an object or the player in place: disenchantment, the
// nexus, phlogiston, branding, stairs, rustproofing, branded bolts, the void
// blast, fetching and alchemy.
#include "effect/item_transforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "effect/elemental_harm.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "game/item_use_fixture.h"
#include "level/terrain.h"
#include "object/item_flags.h"
#include "player/player_tables.h"
#include "terminal/terminal.h"

namespace {

// Adds to the item-use room what these tests share: names as the messages print them, a pack
// emptied together with its totals, and a way to run an effect with its keys already typed. Most
// tests set up an object or a grid, run the effect through act or call it directly after clearing
// the log, then compare messages() and the changed state. The log has to be cleared before each
// run, since the checks often compare the whole list or its first or last line.
class ItemTransforms : public ItemUseTest {
protected:
    // The name in the form that follows "Your " in the messages. The buffer has one byte beyond
    // item_name_length for the terminator.
    static std::string plain_name(const Item& item) {
        char text[item_name_length + 1];
        describe_item(text, sizeof text, item, false, 0);
        return text;
    }
    // The counts and the weight go to zero with the slots, so that the totals agree with an empty
    // pack before the next object is held.
    static void clear_pack() {
        clear_inventory();
        player->pack_count = player->equip_count = 0;
        player->pack_weight = 0;
    }
    // Runs the effect with Escapes for any "-more-".
    void act(const std::function<void()>& effect, const std::string& keys = std::string(4, '\x1b')) {
        // After this, messages() holds only what the effect itself says.
        clear_message_log();
        message_line_busy = 0;
        harness->type(keys, 1);
        run_to_end(effect);
    }
};

// Each seed gives a fresh dagger with one high, one low and one negative bonus. The to_h of 7 may
// lose one point or two, the to_d of 3 loses exactly one, and the to_a of -2 is left as it is.
TEST_F(ItemTransforms, DisenchantmentLowersOnlyPositiveBonusesOfTheWeaponAndArmourSlots) {
    int touched = 0, twice = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        rng_seed(seed);
        clear_pack();
        Item& weapon = hold(INVEN_WIELD, make_item(DAGGER));
        weapon.to_h = 7;
        weapon.to_d = 3;
        weapon.to_a = -2;
        const std::string name = plain_name(weapon);
        clear_message_log();
        // The dagger is the only thing worn, so a draw of any other slot finds nothing to lower
        // and returns false. About seven seeds in eight end here.
        if (!disenchant_random_slot()) continue;  // another slot drawn
        ++touched;
        const Item& after = inventory[INVEN_WIELD];
        EXPECT_TRUE(after.to_h == 6 || after.to_h == 5) << after.to_h;
        twice += after.to_h == 5;
        EXPECT_EQ(after.to_d, 2);
        EXPECT_EQ(after.to_a, -2);
        EXPECT_EQ(messages().back(), "Your " + name + " (" + inventory_slot_letter(INVEN_WIELD) + ") was disenchanted!");
    }
    // 400 seeds over 8 slots make about 50 hits, and the second point of to_h goes in about one
    // hit of five, so about 10 times.
    EXPECT_NEAR(touched, 50, 25);  // one slot in 8
    EXPECT_NEAR(twice, touched / 5, 10);
    // Rings and an amulet are never drawn.
    clear_pack();
    // The bonus of 5 is one that a draw of these slots would lower, so a false result in every
    // round shows that they are not drawn.
    for (int slot : {INVEN_LEFT, INVEN_RIGHT, INVEN_NECK}) hold(slot, make_item(FIRE_RESISTANCE_RING)).to_a = 5;
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(disenchant_random_slot());
}

TEST_F(ItemTransforms, AnArtifactResistsDisenchantmentSeventyOneTimesInAHundred) {
    int resisted = 0;
    // Every slot in the range is filled with an artifact, so that whichever one is drawn has
    // something to resist with.
    for (int slot = INVEN_WIELD; slot <= INVEN_FEET; ++slot) {
        Item& piece = hold(slot, make_item(SOFT_LEATHER));
        piece.flags3 = ITEM3_INSTA_ART;
        piece.to_a = 20;
    }
    for (int i = 0; i < 1000; ++i) {
        clear_message_log();
        // A resisted attempt also returns true: the result tells that a piece was struck, not that
        // it lost anything, so the message has to be read to tell them apart.
        ASSERT_TRUE(disenchant_random_slot());
        if (messages().back().find("resists disenchantment!") != std::string::npos) ++resisted;
        // Some 290 of the 1000 attempts get through, about 36 for each of eight slots. Without
        // this refill a bonus of 20 would run out, and a draw of that slot would then return
        // false.
        for (int slot = INVEN_WIELD; slot <= INVEN_FEET; ++slot) inventory[static_cast<size_t>(slot)].to_a = 20;
    }
    EXPECT_NEAR(resisted, 710, 50);
}

TEST_F(ItemTransforms, NexusRollsTeleportsAShiftOrAScrambleUnlessSaved) {
    // A saving throw of 100 always saves against the shift and the scramble:
    // two rolls in seven end at "You resist the effects!".
    player->skill_save = 100;
    const int depth = player->depth;
    int resisted = 0;
    for (int i = 0; i < 700; ++i) {
        act([] { roll_nexus_effect(0); });
        for (const std::string& line : messages()) resisted += line == "You resist the effects!";
        EXPECT_EQ(player->depth, depth);
        EXPECT_EQ(player->leaving, 0);
    }
    // Two rolls in seven out of 700 make 200.
    EXPECT_NEAR(resisted, 200, 40);
    // With no saving throw left, the same rolls can reach the scramble. It comes by chance, so up
    // to 200 rolls are made and the loop stops at the first one.
    player->skill_save = 0;
    bool scrambled = false;
    for (int i = 0; i < 200 && !scrambled; ++i) {
        // A shift may have gone up to the surface: every roll starts on the level.
        player->depth = static_cast<int16_t>(depth);
        player->leaving = 0;
        act([] { roll_nexus_effect(0); });
        for (const std::string& line : messages()) scrambled |= line == "Your body starts to scramble...";
    }
    EXPECT_TRUE(scrambled);
    player->leaving = 0;
}

// The nexus that draws the player to its caster draws it beside a monster
// that cast it, and beside itself for the curse and the mind storm, which
// are no monster and strike from the player's own grid.
TEST_F(ItemTransforms, NexusDrawsThePlayerBesideItsSource) {
    player->skill_save = 100;
    // The caster stands 21 rows and 59 columns from the player's grid, so arriving beside it
    // cannot be mistaken for staying near the start.
    const int caster = put_monster(12, 40);
    struct Case {
        int source, y, x;
    };
    for (const Case& c : {Case{caster, 12, 40}, Case{CURSE_SOURCE, 33, 99}, Case{MIND_STORM_SOURCE, 33, 99}}) {
        SCOPED_TRACE(c.source);
        int beside = 0, far = 0, resisted = 0;
        for (int i = 0; i < 700; ++i) {
            // Every roll starts from the same grid, because the one before may have moved the
            // player and both the distance and the test for movement are taken from here.
            place_player(33, 99);
            act([&c] { roll_nexus_effect(c.source); });
            // The greater of the two offsets, so all eight neighbours of the source count as
            // distance 1.
            const int distance = std::max(std::abs(player->y - c.y), std::abs(player->x - c.x));
            // A resisted roll leaves the player where it was, which is 59 grids from the monster.
            // Without this check it would be counted as thrown far as well as resisted.
            const bool moved = player->y != 33 || player->x != 99;
            beside += moved && distance == 1;
            far += moved && distance > 1;
            for (const std::string& line : messages()) resisted += line == "You resist the effects!";
        }
        // Three rolls in seven throw the player far, two draw it beside the
        // source and two are resisted: every roll does one of them.
        EXPECT_EQ(beside + far + resisted, 700);
        EXPECT_NEAR(beside, 200, 40);
        EXPECT_NEAR(far, 300, 45);
    }
}

// A filling adds half the capacity and stops at the full amount. A lantern holds 15000 and gains
// 7500: 1000 becomes 8500, while 14000 would become 21500 and is cut to 15000, which brings the
// second message. A torch at 5000 is already full and gains nothing.
TEST_F(ItemTransforms, PhlogistonFillsTorchesAndLanternsToTheirCapacity) {
    struct Case {
        uint8_t tval, sval;
        int16_t fuel, after;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {TV_LITE, SV_LANTERN, 14000, 15000, {"You add phlogiston to your light item.", "Your light item is full."}},
        {TV_LITE, SV_LANTERN, 1000, 8500, {"You add phlogiston to your light item."}},
        {TV_LITE, SV_TORCH, 5000, 5000, {"No more phlogiston can be put in this item."}},
        {TV_LITE, SV_EVERBURNING_LAMP, 0, 0, {"You are not wielding anything which uses phlogiston."}},
    };
    for (const Case& c : cases) {
        clear_pack();
        Item& light = hold(INVEN_LITE, make_item(TORCH));
        // The object stays of the torch kind and only its own tval and sval change, so the effect
        // has to go by these fields and not by the kind.
        light.tval = c.tval;
        light.sval = c.sval;
        light.timeout = c.fuel;
        clear_message_log();
        refuel_light_phlogiston();
        EXPECT_EQ(inventory[INVEN_LITE].timeout, c.after) << c.fuel;
        EXPECT_EQ(messages(), c.said) << c.fuel;
    }
    // An empty light slot gives the same message as a lamp that burns no fuel.
    clear_pack();
    clear_message_log();
    refuel_light_phlogiston();
    EXPECT_EQ(messages(), std::vector<std::string>{"You are not wielding anything which uses phlogiston."});
}

TEST_F(ItemTransforms, BrandingAPlainWeaponOnlyKeepingItsCost) {
    Item& weapon = hold(INVEN_WIELD, make_item(DAGGER));
    // An odd sum that no calculation is likely to give, so a cost worked out anew by the branding
    // would show.
    weapon.cost = 1234;
    const std::string name = plain_name(weapon);
    act([] { brand_wielded_weapon(4); });
    EXPECT_EQ(messages().front(), "Your " + name + " seems very unstable now.");
    EXPECT_EQ(inventory[INVEN_WIELD].activate, 59);
    EXPECT_GE(inventory[INVEN_WIELD].pval, 1);
    EXPECT_LE(inventory[INVEN_WIELD].pval, 2);
    EXPECT_GT(inventory[INVEN_WIELD].to_h + inventory[INVEN_WIELD].to_d, 0);
    EXPECT_EQ(inventory[INVEN_WIELD].cost, 1234);
    // A named or cursed weapon, or none, fails.
    for (int which = 0; which < 3; ++which) {
        clear_pack();
        if (which < 2) {
            Item& other = hold(INVEN_WIELD, make_item(DAGGER));
            if (which == 0) other.name = 1;
            else other.ident = IDENT_CURSED;
        }
        // A copy and not a reference, so that it still has the old bonus after the effect has run.
        const Item before = inventory[INVEN_WIELD];
        act([] { brand_wielded_weapon(1); });
        EXPECT_EQ(messages(), std::vector<std::string>{"The Branding failed."}) << which;
        EXPECT_EQ(inventory[INVEN_WIELD].to_h, before.to_h) << which;
    }
}

// The sets are compared whole: both phrases must turn up within 60 draws, and a third one would
// fail the test as well.
TEST_F(ItemTransforms, AnyOtherBrandIsFireOrColdByTheDraw) {
    std::set<std::string> phrases;
    for (int i = 0; i < 60; ++i) {
        clear_pack();
        hold(INVEN_WIELD, make_item(DAGGER));
        act([] { brand_wielded_weapon(0); });
        phrases.insert(messages().front());
    }
    const std::string name = plain_name(make_item(DAGGER));
    EXPECT_EQ(phrases, (std::set<std::string>{"Your " + name + " is covered in a fiery sheath!",
                                              "Your " + name + " glows deep, icy blue!"}));
}

TEST_F(ItemTransforms, StairsByDepthQuestAndTheBottom) {
    const int y = player->y, x = player->x;
    // Makes the stairs once under the given depth, option and quest, and returns what the grid
    // became. The grid is set back to floor first because the call before may have left stairs
    // there, and a dagger is put down to show whether the pile is cleared. The option and the
    // quest are undone before returning, the depth is not.
    auto stairs_at = [&](int depth, bool downward_only, int quest) {
        at(y, x).feature = FEAT_FLOOR;
        player->depth = static_cast<int16_t>(depth);
        player->quest_index = static_cast<int16_t>(quest);
        set_option(opt::ironman_downward, downward_only);
        clear_floor();
        put_floor(make_item(DAGGER));
        clear_message_log();
        create_stairs_here();
        set_option(opt::ironman_downward, false);
        player->quest_index = 0;
        return at(y, x).feature;
    };
    std::set<int> at_five, at_bottom;
    // At depth 5 the direction is drawn, so it takes repeated calls to see both kinds. At 127, the
    // bottom, only the way up is left.
    for (int i = 0; i < 40; ++i) {
        at_five.insert(stairs_at(5, false, 0));
        at_bottom.insert(stairs_at(127, false, 0));
    }
    EXPECT_EQ(at_five, (std::set<int>{FEAT_UP_STAIRS, FEAT_DOWN_STAIRS}));
    EXPECT_EQ(at_bottom, std::set<int>{FEAT_UP_STAIRS});
    EXPECT_EQ(at(y, x).object_head, 0);  // the objects went
    EXPECT_EQ(stairs_at(5, true, 0), FEAT_DOWN_STAIRS);
    // Inside a quest, and downward-only at the bottom, nothing changes and the pile stays.
    for (auto [depth, downward_only, quest] : {std::tuple{5, false, 1}, {127, true, 0}}) {
        EXPECT_EQ(stairs_at(depth, downward_only, quest), FEAT_FLOOR) << depth;
        EXPECT_EQ(messages(), std::vector<std::string>{"There is no effect!"});
        EXPECT_NE(at(y, x).object_head, 0);
    }
    // A grid that takes no object.
    at(y, x).feature = FEAT_UP_STAIRS;
    clear_floor();
    clear_message_log();
    create_stairs_here();
    EXPECT_EQ(messages(), std::vector<std::string>{"The object resists the spell."});
    at(y, x).feature = FEAT_FLOOR;
    player->depth = 1;
}

// The mending and the protection are separate steps. An uncursed piece goes from -3 to 0 and is
// then protected, which gives two messages in that order. A cursed one keeps its -3 and gives only
// the second, but it receives ITEM3_IGNORE_ACID all the same.
TEST_F(ItemTransforms, RustproofingMendsAnUncursedPieceAndAlwaysProtects) {
    for (bool cursed : {false, true}) {
        clear_pack();
        Item& piece = hold(0, make_item(SOFT_LEATHER));
        piece.to_h = 10;
        piece.to_a = -3;
        if (cursed) piece.ident = IDENT_CURSED;
        const std::string name = plain_name(piece);
        bool done = false;
        act([&done] { done = rustproof_armour_prompt(); }, "a");
        EXPECT_TRUE(done);
        std::vector<std::string> expected;
        if (!cursed) expected.push_back("Your " + name + " looks as good as new!");
        expected.push_back("Your " + name + " is now protected against corrosion.");
        EXPECT_EQ(messages(), expected) << cursed;
        EXPECT_EQ(inventory[0].to_a, cursed ? -3 : 0);
        EXPECT_TRUE(inventory[0].flags3 & ITEM3_IGNORE_ACID);
    }
    // A stack: no "s".
    clear_pack();
    Item& pair = hold(0, make_item(SOFT_LEATHER, 2));
    pair.to_a = -1;
    act([] { rustproof_armour_prompt(); }, "a");
    EXPECT_NE(messages().front().find(" look as good as new!"), std::string::npos);
    EXPECT_NE(messages().back().find(" are now protected against corrosion."), std::string::npos);
    clear_pack();
    // Starts as true, so that the false checked below can only have come from the prompt.
    bool chose = true;
    act([&chose] { chose = rustproof_armour_prompt(); });
    EXPECT_FALSE(chose);
    EXPECT_EQ(messages(), std::vector<std::string>{"You have nothing to rustproof."});
}

TEST_F(ItemTransforms, BoltsTakeTheBrandOrTheEnchantmentFails) {
    bool ok = false;
    // No bolts have been put in the pack yet. The call still returns true, so the result does not
    // tell a failed enchantment from one that worked: only the message does.
    act([&ok] { ok = brand_quiver_bolts(122); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(messages(), std::vector<std::string>{"The enchantment failed."});
    bool branded = false;
    // Even with bolts at hand the brand takes only on some draws, so fresh bolts are tried up to
    // 60 times. Each miss must give the failure message and nothing else first.
    for (int i = 0; i < 60 && !branded; ++i) {
        clear_pack();
        Item bolts = make_item(ARROW, 20);
        // Arrows made into bolts by their tval alone, which is what the effect looks for.
        bolts.tval = TV_BOLT;
        hold(0, bolts);
        act([] { brand_quiver_bolts(122); });
        branded = messages().front() == "Your bolts are covered in a fiery aura!";
        if (!branded) {
            EXPECT_EQ(messages().front(), "The enchantment failed.");
        }
    }
    EXPECT_TRUE(branded);
}

// Every ball's centre is one grid at distance 0: its type is kept.
std::vector<int> ball_centres;
// Stands in for one of the projection's routines and keeps the type of each centre in the order
// the balls go off. It returns false and changes nothing on the level.
bool record_centre(int, int distance, int, int, int, int type) {
    if (distance == 0) ball_centres.push_back(type);
    return false;
}
bool ignore_grid(int, int, int, int, int, int) { return false; }
// Takes the place of the routine that strikes the player, so the balls themselves cost no hit
// points and any loss seen below comes from the wall's explosion.
bool ignore_player(int, int, int, int, int, int, int) { return false; }

TEST_F(ItemTransforms, TheVoidBlastsEightWaysInTheOpenAndRuinsTheCasterNextToAWall) {
    // The routines are global and would go on serving every later projection, so the real ones are
    // kept here and put back at the end.
    const ProjectionRoutines saved = projection_routines;
    projection_routines = {record_centre, ignore_grid, ignore_grid, ignore_player};
    ball_centres.clear();
    // The explosion takes 100 to 250, so 1000 hit points leave the player alive after each one.
    // They are filled up again before every round.
    const int hp = player->hp = player->max_hp = 1000;
    act(release_void_blast);
    std::vector<int> expected;
    // Eight rockets, then eight of mana, then eight of nuke: 24 centres, with the order checked as
    // well as the number.
    for (int type : {GF_ROCKET, GF_MANA, GF_NUKE}) expected.insert(expected.end(), 8, type);
    EXPECT_EQ(ball_centres, expected);
    EXPECT_EQ(player->hp, hp);
    // Any of the eight neighbours a wall.
    std::set<int> harm;
    for (int i = 0; i < 40; ++i) {
        // The remainders 0, 1 and 2 give the rows y + 1, y and y - 1, so the wall stands in turn
        // on each of the three western neighbours, two of them diagonal.
        const int y = player->y + 1 - i % 3, x = player->x - 1;
        at(y, x).feature = FEAT_GRANITE;
        player->hp = hp;
        ball_centres.clear();
        act(release_void_blast);
        // The wall goes before the next round puts up its own, so that one neighbour at a time is
        // tested.
        at(y, x).feature = FEAT_FLOOR;
        EXPECT_TRUE(ball_centres.empty());
        // Stops the test here if lines are missing, since the next checks index into the list.
        ASSERT_GE(messages().size(), 3u);
        EXPECT_EQ(messages()[0], "You cast the spell too close to a wall!");
        EXPECT_EQ(messages()[1], "There is a loud explosion!");
        const int taken = hp - player->hp;
        EXPECT_GE(taken, 100);
        EXPECT_LE(taken, 250);
        harm.insert(taken);
    }
    // More than ten different losses in 40 rounds show that the harm is rolled and not a fixed
    // sum.
    EXPECT_GT(harm.size(), 10u);
    projection_routines = saved;
}

TEST_F(ItemTransforms, FetchingTheFirstObjectAlongADirectionOrAtTheTarget) {
    const int py = player->y, px = player->x;
    // By default the weight limit is high enough for the objects used here and sight is not asked
    // for, so each case below changes only what it is about.
    auto fetch = [&](int direction, int limit = 1000, bool sight = false) {
        act([=] { pull_object_to_player(direction, limit, sight); });
        return messages();
    };
    using Lines = std::vector<std::string>;
    // Walking east, the first pile found.
    clear_floor();
    // Two objects share the nearer grid and a ration lies two grids beyond. The one put down first
    // is taken, and the single message shows that the walk stopped at this pile.
    const int near = put_floor(make_item(DAGGER), py, px + 4);
    const int behind = put_floor(make_item(TORCH), py, px + 4);
    put_floor(make_item(RATION), py, px + 6);
    const std::string name = name_of(item_list[near], 0);
    const Lines flew = fetch(6);
    ASSERT_EQ(flew.size(), 1u);
    EXPECT_EQ(flew[0], std::string(1, static_cast<char>(std::toupper(name[0]))) + name.substr(1) +
                           " flies through the air to your feet.");
    EXPECT_EQ(at(py, px).object_head, near);
    // The link to the torch must be cut when the dagger moves. A link left in place would put the
    // torch into the pile at the player's feet while it still lay four grids away.
    EXPECT_EQ(item_list[near].next_item, 0);
    EXPECT_EQ(item_list[near].y, py);
    EXPECT_EQ(item_list[near].x, px);
    EXPECT_EQ(at(py, px + 4).object_head, behind) << "the rest of the pile stays linked";
    EXPECT_EQ(fetch(6), Lines{"You can't fetch when you're already standing on something."});
    // What stops it.
    struct Case {
        const char* what;
        // A function and not ready-made state, because the floor is cleared before each case and
        // the objects must be put down after that.
        std::function<void()> set;
        // Direction 5 means the target, which these cases give as a grid by setting target_monster
        // to -1 with target_y and target_x. The others are keypad directions along which the
        // effect walks.
        int direction, limit;
        bool sight;
        Lines said;
    };
    const Case cases[] = {
        {"too heavy", [&] { put_floor(make_item(BROAD_AXE), py + 2, px); }, 2, 1, false, {"The object is too heavy."}},
        {"an artifact", [&] { item_list[put_floor(make_item(DAGGER), py + 2, px)].flags3 = ITEM3_INSTA_ART; }, 2,
         1000, false, {"The object seems to have a will of its own!"}},
        {"a wall first", [&] { at(py - 2, px).feature = FEAT_GRANITE; put_floor(make_item(DAGGER), py - 3, px); },
         8, 1000, false, {}},
        {"beyond 18", [&] { put_floor(make_item(DAGGER), py, px - 19); }, 4, 1000, false, {}},
        {"the target too far", [&] { put_floor(make_item(DAGGER), py, px - 19); player->target_monster = -1;
                                       player->target_y = static_cast<int16_t>(py); player->target_x = static_cast<int16_t>(px - 19); },
         5, 1000, false, {"You can't fetch something that far away!"}},
        {"no object at the target", [&] { player->target_monster = -1; player->target_y = static_cast<int16_t>(py);
                                           player->target_x = static_cast<int16_t>(px - 3); },
         5, 1000, false, {"There is no object at this place."}},
        {"a vault grid", [&] { put_floor(make_item(DAGGER), py, px - 3); at(py, px - 3).info |= GRID_VAULT;
                                player->target_monster = -1; player->target_y = static_cast<int16_t>(py);
                                player->target_x = static_cast<int16_t>(px - 3); },
         5, 1000, false, {"The item slips from your control."}},
        {"out of sight", [&] { put_floor(make_item(DAGGER), py, px - 3); at(py, px - 3).info &= static_cast<uint8_t>(~GRID_VIEW);
                                player->target_monster = -1; player->target_y = static_cast<int16_t>(py);
                                player->target_x = static_cast<int16_t>(px - 3); },
         5, 1000, true, {"You have no direct line of sight to that location."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_floor();
        c.set();
        // An empty list is a real expectation: a walk that ends at a wall or after 18 grids says
        // nothing, while a target that cannot be used gets a message.
        EXPECT_EQ(fetch(c.direction, c.limit, c.sight), c.said);
        EXPECT_EQ(at(py, px).object_head, 0);
        // The cases do not clean up after themselves, so the wall, the marks on the target's grid
        // and the target are all undone here whichever case has run.
        at(py - 2, px).feature = FEAT_FLOOR;
        at(py, px - 3).info = 0;
        player->target_monster = 0;
    }
    // At the level's edge the walk ends without a word.
    clear_floor();
    // Row 1 is next to the edge, so the first step north already leaves the part of the level that
    // can be walked.
    place_player(1, 5);
    act([] { pull_object_to_player(8, 1000, false); });
    EXPECT_TRUE(messages().empty());
    place_player(py, px);
}

TEST_F(ItemTransforms, AlchemyTurnsTheChosenAmountToAThirdOfItsWorth) {
    // Runs one alchemy with the given keys and returns its result. The Escapes after the keys
    // clear any waiting message or answer a question the keys did not reach.
    auto transmute = [this](const std::string& keys) {
        bool done = false;
        clear_message_log();
        message_line_busy = 0;
        harness->type(keys + std::string(4, '\x1b'));
        run_to_end([&done] { done = transmute_item_to_gold(); });
        // The Escapes the messages left over would answer the next call.
        run_to_end([] { terminal_discard_keys(); });
        return done;
    };
    struct Case {
        const char* what;
        int number;
        int32_t cost;
        uint32_t flags3;
        std::string keys;  // the letter, the quantity and the answer
        // The third is taken for each piece, rounded down, and then multiplied: a cost of 100
        // gives 33, so five pieces give 165 and not the 166 of 500 / 3, and two give 66. A cost of
        // 3000 gives 1000 a piece, and the 40000 for forty is cut to 30000.
        int32_t coins;
        int left;
        std::string said;  // how the message begins and ends
    };
    const Case cases[] = {
        {"a stack taken whole", 5, 100, 0, "a5\ry", 165, 0, "You turn 5 "},
        {"two of a stack", 5, 100, 0, "a2\ry", 66, 3, "You turn 2 "},
        {"worthless", 1, 0, 0, "ay", 0, 0, "You turn "},
        {"an artifact", 1, 100, ITEM3_INSTA_ART, "ay", 0, 1, "You fail to turn "},
        {"a no", 1, 100, 0, "an", 0, 1, ""},
        {"capped", 40, 3000, 0, "a40\ry", 30000, 0, "You turn 40 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_pack();
        Item item = make_item(RATION, c.number);
        item.cost = c.cost;
        item.flags3 = c.flags3;
        hold(0, item);
        player->gold = 10;
        const bool done = transmute(c.keys);
        // The result is true whenever the object was used up, so a worthless one counts as done
        // though it brings no coins. An artifact and a refused question return false and leave
        // both the gold and the object alone.
        EXPECT_EQ(done, c.said.rfind("You turn", 0) == 0);
        EXPECT_EQ(player->gold, 10 + c.coins);
        // An emptied slot has kind 0 and counts as none left, whatever its number field still
        // holds.
        EXPECT_EQ(inventory[0].kind != 0 ? inventory[0].number : 0, c.left);
        if (c.said.empty()) continue;
        bool found = false;
        // The line is looked for by its beginning only, since the name of the object follows the
        // count.
        for (const std::string& line : messages()) found |= line.rfind(c.said, 0) == 0;
        EXPECT_TRUE(found) << (messages().empty() ? "" : messages().front());
    }
    const std::string gold = " to 165 coins worth of gold.";
    clear_pack();
    Item five = make_item(RATION, 5);
    five.cost = 100;
    hold(0, five);
    const std::string name = name_of(five);
    transmute("a5\ry");
    EXPECT_TRUE(said("You turn " + name + gold)) << messages().front();
    // A count typed before the command asks no question.
    clear_pack();
    hold(0, five);
    // With the count already set to 5, the keys hold neither an amount nor a "y", and the whole
    // stack still goes for the same 165 coins.
    player->command_count = 5;
    transmute("a\r");
    EXPECT_TRUE(said("You turn " + name + gold));
    // The count is global and would spare the questions in the next call too.
    player->command_count = 0;
    clear_pack();
    // With an empty pack there is nothing to choose, so the call fails at once without needing a
    // key.
    EXPECT_FALSE(transmute(""));
    EXPECT_EQ(messages(), std::vector<std::string>{"You have nothing to turn to gold."});
}

}  // namespace
