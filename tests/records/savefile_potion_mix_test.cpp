// The potion-mixing knowledge and table across a real save and load: what
// the player learnt comes back both ways, and the table dealt again from
// the loaded seed is the one of before, the main generator untouched.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "game/potion_mixing.h"
#include "object/item.h"
#include "records/savefile_game_fixture.h"

namespace {

class SavefilePotionMix : public SavefileGameTest {
protected:
    void SetUp() override {
        SavefileGameTest::SetUp();
        std::memcpy(saved_kinds, PotionKindBySval, sizeof saved_kinds);
        std::memcpy(saved_table, PotionMixTable, sizeof saved_table);
        saved_mix_seed = potion_mix_seed;
    }
    void TearDown() override {
        std::memcpy(PotionKindBySval, saved_kinds, sizeof saved_kinds);
        std::memcpy(PotionMixTable, saved_table, sizeof saved_table);
        potion_mix_seed = saved_mix_seed;
        SavefileGameTest::TearDown();
    }
    // A built game with the table of a fixed seed.
    void build_with_table(uint32_t game_seed, uint32_t mix_seed) {
        build(game_seed);
        potion_mix_seed = mix_seed;
        build_potion_mix_table();
    }
    static int known_count() {
        int known = 0;
        for (int i = 0; i < potion_mix_side; ++i)
            for (int j = 0; j < potion_mix_side; ++j) known += PotionMixKnown[i][j];
        return known;
    }
    static void expect_both_ways() {
        for (int i = 0; i < potion_mix_side; ++i)
            for (int j = 0; j < potion_mix_side; ++j) EXPECT_EQ(PotionMixKnown[i][j], PotionMixKnown[j][i]) << i << "," << j;
    }

    int32_t saved_kinds[potion_mix_side]{};
    int16_t saved_table[potion_mix_side][potion_mix_side]{};
    uint32_t saved_mix_seed = 0;
};

TEST_F(SavefilePotionMix, LearntMixesAreKnownBothWaysAfterALoad) {
    for (uint32_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        build_with_table(seed, 4000 + seed);
        clear_potion_mix_known();
        // Every potion known, so that identifying one can teach its mixes.
        for (int sval = 0; sval < potion_mix_side; ++sval) {
            const int kind = PotionKindBySval[sval];
            if (kind >= 0) item_kinds.records[static_cast<size_t>(kind)].aware = 1;
        }
        rng_seed(seed);
        for (int sval = 0; sval < potion_mix_side; ++sval) {
            if (PotionKindBySval[sval] < 0) continue;
            Item potion{};
            init_item_from_kind(potion, PotionKindBySval[sval]);
            learn_potion_mixes(potion);
        }
        ASSERT_GT(known_count(), 0);
        expect_both_ways();
        uint8_t learnt[potion_mix_side][potion_mix_side];
        std::memcpy(learnt, PotionMixKnown, sizeof learnt);

        const Bytes stored = save();
        ASSERT_EQ(load(stored), 0) << last_note();
        EXPECT_EQ(std::memcmp(learnt, PotionMixKnown, sizeof learnt), 0);
        expect_both_ways();
        // A second save keeps the same knowledge.
        ASSERT_EQ(load(save()), 0) << last_note();
        EXPECT_EQ(std::memcmp(learnt, PotionMixKnown, sizeof learnt), 0);
    }
}

TEST_F(SavefilePotionMix, TheLoadedSeedDealsTheSameTableAndLeavesTheMainDrawsAlone) {
    for (uint32_t seed : {21u, 22u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const uint32_t mix_seed = 900000 + seed;
        build_with_table(seed, mix_seed);
        int16_t dealt[potion_mix_side][potion_mix_side];
        std::memcpy(dealt, PotionMixTable, sizeof dealt);
        const Bytes stored = save();
        // Nothing of the table or its seed survives but what the file holds.
        potion_mix_seed = 0;
        std::memset(PotionMixTable, 0, sizeof PotionMixTable);
        std::memset(PotionKindBySval, 0, sizeof PotionKindBySval);
        ASSERT_EQ(load(stored), 0) << last_note();
        EXPECT_EQ(potion_mix_seed, mix_seed);

        // The main draws a loaded game makes next, without the table and with it.
        const RandomState loaded = random_state;
        std::array<int32_t, 16> without{}, with{};
        for (int32_t& draw : without) draw = rng_below(1000000);
        random_state = loaded;
        build_potion_mix_table();
        EXPECT_EQ(random_state.rng_quick_mode, 0);
        for (int32_t& draw : with) draw = rng_below(1000000);
        EXPECT_EQ(without, with);
        EXPECT_EQ(std::memcmp(dealt, PotionMixTable, sizeof dealt), 0);
    }
}

}  // namespace
