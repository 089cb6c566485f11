// The summoning activations with the monster test races: whose servant
// came, told by each row's two messages.
#include <gtest/gtest.h>

#include <string>

#include "game/realm_spells_fixture.h"
#include "monster/monster_list.h"
#include "object/artifact_activation.h"

namespace {

using realm_spells_fixture::RealmSummons;
using ActivationSummons = RealmSummons;

TEST_F(ActivationSummons, EachCallTellsWhetherTheServantObeys) {
    struct Row {
        int number;
        const char* arrival;
        const char* obeys;
        const char* rebels;
    };
    const Row rows[] = {
        {41, "An elemental materializes...", "It seems obedient to you.", "You fail to control it!"},
        {42, "The area fills with a stench of sulphur and brimstone.", "'What is thy bidding... Master?'",
         "'NON SERVIAM! Wretch! I shall feast on thy mortal soul!'"},
        {43, "Cold winds begin to blow around you, carrying with them the stench of decay...",
         "Ancient, long-dead forms arise from the ground to serve you!",
         "'The dead arise... to punish you for disturbing them!'"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.number);
        int pets = 0, foes = 0, calls = 0;
        // Fixed seeds make the 60 tries the same in each run, so the counts below do not vary.
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            clear_level();
            rng_seed(seed);
            Item item{};
            item.activate = static_cast<uint8_t>(r.number);
            act([&item] { activate_artifact_effect(item); });
            const std::vector<int> came = arrivals();
            // A summoning may bring nobody. Then the arrival message must be absent too, and the
            // try is left out of the shares.
            if (came.empty()) {
                EXPECT_FALSE(said(r.arrival));
                continue;
            }
            ++calls;
            EXPECT_TRUE(said(r.arrival));
            // The first arrival decides for its group: the others must all be pets or all be foes
            // with it, and just the matching message may appear.
            const bool pet = (monster_list[came[0]].status & STATUS_PET) != 0;
            for (int index : came) EXPECT_EQ((monster_list[index].status & STATUS_PET) != 0, pet);
            EXPECT_TRUE(said(pet ? r.obeys : r.rebels));
            EXPECT_FALSE(said(pet ? r.rebels : r.obeys));
            pets += pet;
            foes += !pet;
        }
        // Enough calls must succeed for the share to mean something; this also keeps the division
        // below away from zero.
        ASSERT_GT(calls, 30);
        // One call in three is a pet.
        EXPECT_NEAR(pets * 3.0 / calls, 1.0, 0.5);
        // The tolerance above accepts a share of pets from a sixth to a half, so this adds that
        // foes are the larger part.
        EXPECT_GT(foes, pets);
    }
}

}  // namespace
