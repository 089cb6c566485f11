/*
 * These tests judge the curse by what it leaves behind: its messages, the stop flag and count of
 * monsters it hands back, and the player's state. Most go through curse(), which resets the
 * monsters, the messages and the player, unleashes one curse and returns an Outcome. As the result
 * is random, each such test repeats the call hundreds of times and checks both what must not
 * appear and that the case it looks for did turn up. Two tests set the player up themselves, since
 * curse() would give back the hit points they depend on.
 */
#include "effect/ancient_curse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "monster/monster_fixture.h"
#include "monster/monster_list.h"
#include "monster/monster_reactions.h"
#include "data/item_kind_file.h"
#include "object/inventory.h"
#include "object/item_knowledge.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/vitals.h"

namespace {

// The curse on the monster fixture's level, whose races the summons draw
// from; the player is kept standing between curses.
class AncientCurse : public MonsterTest {
protected:
    // What one curse did. texts holds the messages in order with repeats written out, so a test
    // can count and order them one by one.
    struct Outcome {
        bool stop = false;
        int summoned = 0;
        std::vector<std::string> texts;
        bool shown(const std::string& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
    };

    void SetUp() override {
        MonsterTest::SetUp();
        rng_seed(8111);
    }

    // The arguments are the state a curse is entered with. The count goes in by reference and
    // comes back in the Outcome, so it includes whatever was passed in.
    Outcome curse(bool stop = false, int summoned = 0) {
        wipe_monster_list();
        forget_messages();
        // The storms strike the player: enough hit points to outlast them,
        // and Escapes for the "-more-" that the harm brings back.
        player->hp = player->max_hp = 10000;
        // Topped up only when fewer than 16 keys are left, so that hundreds of calls neither run
        // dry nor pile up 32 more keys each.
        if (harness->port().keys_left() < 16) harness->type(std::string(32, '\x1b'));
        // Starting from zero makes the paralysis read after a call the work of that call alone.
        player->paralysis = 0;
        // Losses would otherwise add up over the hundreds of calls a test makes.
        player->exp = player->max_exp = 1000;
        Outcome outcome;
        outcome.summoned = summoned;
        outcome.stop = unleash_ancient_curse(stop, outcome.summoned);
        for (const std::string& text : messages()) {
            // A message repeated at once is logged as "text <Nx>".
            const size_t mark = text.rfind(" <");
            // With "You feel ill <3x>" the mark is the space before the bracket, atoi reads from
            // two characters on and stops at the x, and three copies of "You feel ill" are stored.
            // Finding the mark means the text has at least two characters, so the look at the last
            // but one is in range.
            if (mark != std::string::npos && text.back() == '>' && text[text.size() - 2] == 'x') {
                for (int n = std::atoi(text.c_str() + mark + 2); n > 0; --n) outcome.texts.push_back(text.substr(0, mark));
            } else {
                outcome.texts.push_back(text);
            }
        }
        return outcome;
    }

    // A ring that the bonus update, which the curse's projections run, keeps
    // counting: free action, or every stat sustained.
    static void wear_ring(uint32_t flags2) {
        Item ring{};
        init_item_from_kind(ring, find_kind(TV_RING, SV_RING_COURAGE));
        ring.flags2 |= flags2;
        inventory[INVEN_LEFT] = ring;
        // The ring is put straight into its slot, so the bonus update has to be asked for and run
        // here before the player has what the ring gives.
        player->update |= UPDATE_BONUS;
        run_pending_updates_and_redraws();
    }
};

// Entered with a count of 0, the curse may shake the ground, open the mana portal or warp space.
// Entered with 1, none of these may show in 400 calls, and the surge must turn up instead.
TEST_F(AncientCurse, OnceSomethingCameTheShakesStormsAndWarpsTurnToSurges) {
    const char* const upheavals[] = {"The ground trembles...", "A portal opens to a plane of raw mana!",
                                     "Space warps about you!"};
    for (int summoned : {0, 1}) {
        SCOPED_TRACE(summoned);
        int upheaval = 0, surges = 0;
        for (int i = 0; i < 400; ++i) {
            const Outcome outcome = curse(false, summoned);
            for (const char* text : upheavals) upheaval += outcome.shown(text);
            surges += outcome.shown("You feel a surge of energy!");
            // The count that went in may grow but must not be lost or reset.
            EXPECT_GE(outcome.summoned, summoned);
        }
        if (summoned) {
            EXPECT_EQ(upheaval, 0);
            EXPECT_GT(surges, 20);
        } else {
            EXPECT_GT(upheaval, 20);
        }
    }
}

TEST_F(AncientCurse, AStatueEndsTheCurseAndFreeActionShortensIt) {
    for (bool free_action : {false, true}) {
        SCOPED_TRACE(free_action);
        if (free_action) wear_ring(ITEM2_FREE_ACT);
        // Makes sure the ring took effect, and that the first round really runs without free
        // action.
        ASSERT_EQ(player->free_action != 0, free_action);
        int statues = 0;
        for (int i = 0; i < 400; ++i) {
            const Outcome outcome = curse();
            const bool statue = outcome.shown("You feel like a statue!");
            statues += statue;
            // Nothing else stops the curse this shallow.
            EXPECT_EQ(outcome.stop, statue);
            // The player entered with no paralysis, so the bounds are those of a single statue: 1
            // to 13 turns, or 1 to 3 with free action.
            if (statue) {
                EXPECT_GE(player->paralysis, 1);
                EXPECT_LE(player->paralysis, free_action ? 3 : 13);
            }
        }
        EXPECT_GT(statues, 0);
    }
    // A curse stopped before it began turns no one to stone.
    for (int i = 0; i < 300; ++i) {
        // The stop flag passed in must also come back still set.
        const Outcome outcome = curse(true);
        EXPECT_TRUE(outcome.stop);
        EXPECT_FALSE(outcome.shown("You feel like a statue!"));
    }
}

// Depth 65 is the last without demons and 66 the first with them, so the pair pins the boundary
// from both sides.
TEST_F(AncientCurse, DemonsComeOnlyBelowSixtyFiveAndStopTheCurse) {
    for (int depth : {65, 66}) {
        SCOPED_TRACE(depth);
        player->depth = static_cast<int16_t>(depth);
        int stopped_by_demons = 0;
        for (int i = 0; i < 400; ++i) {
            const Outcome outcome = curse();
            // A stop has two causes at these depths, and the statue tells of itself. A stop
            // without its message is therefore put down to demons; a call that had both counts as
            // a statue.
            stopped_by_demons += outcome.stop && !outcome.shown("You feel like a statue!");
        }
        if (depth == 65) {
            EXPECT_EQ(stopped_by_demons, 0);
        } else {
            EXPECT_GT(stopped_by_demons, 0);
        }
    }
}

TEST_F(AncientCurse, TheLastCaseDrainsEveryStatOnceACall) {
    // Sustained stats tell of every drain without falling.
    wear_ring(ITEM2_SUST_STR | ITEM2_SUST_INT | ITEM2_SUST_WIS | ITEM2_SUST_DEX | ITEM2_SUST_CON | ITEM2_SUST_CHR);
    for (int stat = 0; stat < 6; ++stat) ASSERT_TRUE(player->sustain[stat]);
    std::vector<std::string> sustained;
    for (int stat = 0; stat < 6; ++stat)
        sustained.push_back(std::string("You feel ") + stat_fall_adjectives[stat] +
                            " for a moment, but the feeling passes.");
    // Gives 0 to 5 for the message of a sustained stat and 6, the end of the list, for any other
    // text.
    auto stat_of = [&](const std::string& text) {
        return static_cast<int>(std::find(sustained.begin(), sustained.end(), text) - sustained.begin());
    };
    int reached = 0;
    for (int i = 0; i < 1500; ++i) {
        const Outcome outcome = curse();
        // Runs of drains in stat order, each stat at least once.
        int runs = 0, next = 0;
        int last = -1;
        for (const std::string& text : outcome.texts) {
            const int stat = stat_of(text);
            // A run is broken by a foreign message or by a stat lower than the last. For 3, 0, 0,
            // 1, 2, 3, 4, 5 the first 3 is not the awaited 0, the step down to 0 starts afresh,
            // the second 0 changes nothing, and the 5 completes one run.
            if (stat == 6 || stat < last) next = 0;
            if (stat == 6) {
                last = -1;
                continue;
            }
            if (stat == next) ++next;
            if (next == 6) {
                ++runs;
                // No stat is 7, so a repeated last stat cannot finish the same run twice, as it
                // would if this stayed at 6.
                next = 7;
            }
            last = stat;
        }
        EXPECT_LE(runs, 1) << i;
        reached += runs;
    }
    // Without this the test would pass even if the full drain never came up.
    EXPECT_GT(reached, 20);
}

TEST_F(AncientCurse, ADemonPackTakesItsSummonersSide) {
    player->depth = 5;
    const int caller = place("rocket demon", 10, 40);
    ASSERT_NE(caller, 0);
    make_monster_pet(monster(caller));
    // Taken after the caller is placed, so the loop below looks at the newcomers and leaves the
    // caller out.
    const int before = monster_top;
    const int came = summon_demon_pack_near(caller, 10, 40);
    EXPECT_GE(came, 1);
    EXPECT_LE(came, 6);
    int pets = 0;
    for (int index = before; index < monster_top; ++index) {
        if (!monster_is_live(index)) continue;
        EXPECT_EQ(std::string(monster_races.name_of(monster_races.records[monster(index).race])), "rocket demon");
        pets += (monster(index).status & STATUS_PET) != 0;
    }
    // Fails both when a newcomer is not a pet and when the reported number differs from the
    // monsters found.
    EXPECT_EQ(pets, came);

    wipe_monster_list();
    // With -1 there is no summoner whose side could be taken, so nobody who comes may be a pet or
    // friendly.
    const int hostile = summon_demon_pack_near(-1, player->y, player->x);
    EXPECT_GE(hostile, 1);
    for (int index = 1; index < monster_top; ++index)
        if (monster_is_live(index)) {
            EXPECT_FALSE(monster(index).status & (STATUS_PET | STATUS_FRIENDLY));
        }
}

TEST_F(AncientCurse, TheManaStormStrikesInTheCursesNameWhateverSlotOneHolds) {
    // The first monster of the list stands beyond the ruin's reach, or there
    // is none; the storm kills a player of one hit point either way.
    for (bool first_monster : {false, true}) {
        SCOPED_TRACE(first_monster);
        int storms = 0;
        for (int i = 0; i < 1000 && storms < 3; ++i) {
            Outcome outcome;
            wipe_monster_list();
            if (first_monster) {
                // The list was wiped just above, so the rat has to land in slot 1, the slot this
                // test is about.
                ASSERT_EQ(place("cave rat", player_y, player_x + 40), 1);
            }
            forget_messages();
            // The storm of an earlier pass has killed the player, and both the flag and the cause
            // must be cleared or they would vouch for the next one.
            player->is_dead = 0;
            player->hp = 1;
            player->exp = player->max_exp = 1000;
            std::strcpy(player->death_cause, "");
            if (harness->port().keys_left() < 16) harness->type(std::string(32, '\x1b'));
            outcome.stop = unleash_ancient_curse(false, outcome.summoned);
            // Only the storm may strike first: a pass that drained life or
            // stats, or paralysed, tells nothing of the storm.
            const std::vector<std::string> texts = messages();
            if (texts.empty() || texts.front() != "A portal opens to a plane of raw mana!") continue;
            ++storms;
            EXPECT_TRUE(player->is_dead);
            EXPECT_STREQ(player->death_cause, ancient_curse_cause);
        }
        // The loop also ends after 1000 tries, so this tells three storms seen from tries used up.
        EXPECT_EQ(storms, 3);
    }
    player->is_dead = 0;
}

TEST_F(AncientCurse, ItsProjectionsHurtThePlayerAndEveryMonsterTheyReach) {
    const int first = place("cave rat", player_y, player_x + 1);
    ASSERT_EQ(first, 1);
    player->hp = player->max_hp = 1000;
    player->exp = player->max_exp = 1000;
    harness->type(std::string(8, '\x1b'));
    cast_projection(CURSE_SOURCE, 3, player_y, player_x, 100, GF_MANA, PF_JUMP | PF_GRID | PF_ITEM | PF_CREATURES);
    // The blast has radius 3 and is centred on the player, who takes the full 100 with no loss for
    // distance.
    EXPECT_EQ(player->hp, 1000 - 100);
    EXPECT_FALSE(monster_is_live(first)) << "slot 1 is not spared";
    EXPECT_EQ(player->exp, 1000) << "the curse's kills are not the player's";
}

}  // namespace
