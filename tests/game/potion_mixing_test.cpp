// The mixing table of a game's seed, the mixing command with its outcomes,
// and what fully identifying and the information screen tell of it.
#include "game/potion_mixing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/game_loop.h"
#include "game/item_use_fixture.h"
#include "level/field_pool.h"
#include "player/virtues.h"
#include "terminal/prompts.h"

namespace {

// The mixing tables, the seed and cheat_know are globals, so the fixture copies them before
// changing them and puts them back afterwards. In between there are four potions, enough that a
// pair of them leaves two others as possible results.
class PotionMixing : public ItemUseTest {
protected:
    void SetUp() override {
        ItemUseTest::SetUp();
        std::memcpy(saved_kinds, PotionKindBySval, sizeof saved_kinds);
        std::memcpy(saved_table, PotionMixTable, sizeof saved_table);
        std::memcpy(saved_known, PotionMixKnown, sizeof saved_known);
        saved_seed = potion_mix_seed;
        saved_cheat = cheat_know;
        cheat_know = 0;
        clear_potion_mix_known();
        // Four potions: sub-classes 3, 7, 12 and 40 at costs 20, 300, 5000, 40000.
        make_potion(CURE_LIGHT_WOUNDS, 3, 20);
        make_potion(PALE_ACHE, 7, 300);
        make_potion(LIGHT_SCROLL, 12, 5000);
        make_potion(BROKEN_STICK, 40, 40000);
        potion_mix_seed = 1234567;
        // The build comes last because it works from the kinds and the seed set just above. A test
        // that changes a kind afterwards has to build again.
        build_potion_mix_table();
    }
    void TearDown() override {
        std::memcpy(PotionKindBySval, saved_kinds, sizeof saved_kinds);
        std::memcpy(PotionMixTable, saved_table, sizeof saved_table);
        std::memcpy(PotionMixKnown, saved_known, sizeof saved_known);
        potion_mix_seed = saved_seed;
        cheat_know = saved_cheat;
        ItemUseTest::TearDown();
    }
    static void make_potion(int kind, int sval, int32_t cost) {
        // The record is rewritten in place, so LIGHT_SCROLL and BROKEN_STICK are potions here in
        // spite of their names. Clearing aware and tried makes the kind unknown, which the test of
        // the chance virtue needs.
        ItemKind& record = fixture_kind(kind);
        record.tval = TV_POTION;
        record.sval = static_cast<uint8_t>(sval);
        record.cost = cost;
        record.aware = record.tried = 0;
    }
    static Item potion(int kind, int number = 1) {
        Item item = make_item(kind, number);
        return item;
    }
    // The mix of the two kinds in the pack's first slots, with the keys.
    void mix(const std::string& keys) { run(mix_potions_command, keys); }

    int32_t saved_kinds[potion_mix_side];
    int16_t saved_table[potion_mix_side][potion_mix_side];
    uint8_t saved_known[potion_mix_side][potion_mix_side];
    uint32_t saved_seed = 0;
    uint8_t saved_cheat = 0;
};

TEST_F(PotionMixing, TheTableIsSymmetricAndNeverGivesAnIngredient) {
    const std::vector<int> svals = {3, 7, 12, 40};
    EXPECT_EQ(PotionKindBySval[3], CURE_LIGHT_WOUNDS);
    EXPECT_EQ(PotionKindBySval[40], BROKEN_STICK);
    EXPECT_EQ(PotionKindBySval[4], -1);
    for (int i = 0; i < potion_mix_side; ++i) {
        EXPECT_EQ(PotionMixTable[i][i], -1);
        for (int j = 0; j < potion_mix_side; ++j) {
            EXPECT_EQ(PotionMixTable[i][j], PotionMixTable[j][i]);
            if (PotionKindBySval[i] < 0 || PotionKindBySval[j] < 0) { EXPECT_EQ(PotionMixTable[i][j], -1); }
            // Past this line both sub-classes exist and differ, so a real result is due: 3 with 7
            // may give the potion of 12 or that of 40.
            if (i == j || PotionKindBySval[i] < 0 || PotionKindBySval[j] < 0) continue;
            EXPECT_NE(PotionMixTable[i][j], PotionKindBySval[i]);
            EXPECT_NE(PotionMixTable[i][j], PotionKindBySval[j]);
            EXPECT_GT(PotionMixTable[i][j], 0);
        }
    }
}

TEST_F(PotionMixing, TheSeedRebuildsTheSameTableAndTheMainDrawsAreUntouched) {
    int16_t first[potion_mix_side][potion_mix_side];
    std::memcpy(first, PotionMixTable, sizeof first);
    rng_seed(99);
    // The main generator is copied before the build and compared after it. Equal bytes mean that a
    // build in the middle of a game does not shift later draws.
    const RandomState before = random_state;
    // Zero is neither a valid result for a real pair nor the -1 of an empty one, so an entry the
    // build left unwritten would show in the comparison.
    std::memset(PotionMixTable, 0, sizeof PotionMixTable);
    build_potion_mix_table();
    EXPECT_EQ(std::memcmp(first, PotionMixTable, sizeof first), 0);
    EXPECT_EQ(std::memcmp(&before, &random_state, sizeof before), 0);
}

TEST_F(PotionMixing, ALibWithoutCandidatesStillFinishes) {
    // Two potions: no third to make.
    make_potion(LIGHT_SCROLL, 70, 5000);
    // With these two kinds turned into a scroll and junk, 3 and 7 are the last potions left, and
    // their mix has nothing else to become.
    fixture_kind(LIGHT_SCROLL).tval = TV_SCROLL;
    fixture_kind(BROKEN_STICK).tval = TV_JUNK;
    build_potion_mix_table();
    EXPECT_EQ(PotionMixTable[3][7], -1);
    // Three dear potions: the rule is never met, the last candidate stands.
    make_potion(CURE_LIGHT_WOUNDS, 3, 600);
    make_potion(PALE_ACHE, 7, 1);
    make_potion(LIGHT_SCROLL, 12, 1000);
    // Among three potions a pair has a single candidate, so the results are certain whatever the
    // seed: 3 with 7 gives the kind of 12, and 7 with 12 gives that of 3.
    build_potion_mix_table();
    EXPECT_EQ(PotionMixTable[3][7], LIGHT_SCROLL);
    EXPECT_EQ(PotionMixTable[7][12], CURE_LIGHT_WOUNDS);
}

TEST_F(PotionMixing, MixingTheSameSubClassIsRefusedBeforeAnyTime) {
    hold(0, potion(CURE_LIGHT_WOUNDS, 3));
    // Both letters pick the same stack of three, so having enough bottles does not help. The
    // refusal leaves the stack and the turn as they were.
    mix("aa");
    EXPECT_TRUE(said("You must mix two different potions!"));
    EXPECT_EQ(player->energy_used, 0);
    EXPECT_EQ(inventory[0].number, 3);
    clear_inventory();
    mix("");
    EXPECT_TRUE(said("You don't have enough potions to mix."));
    EXPECT_EQ(player->energy_used, 0);
}

TEST_F(PotionMixing, TheOutcomesOfAMix) {
    struct Case {
        const char* what;
        int16_t result;  // put into the table for the pair
        int skill;
        int bonus;       // the result's cost / 800
        int least_successes, most_successes;  // of 40
    };
    // The bonus is an integer quotient: 5000 / 800 gives 6 and 40000 / 800 gives 50. The success
    // bounds lie wide around what 40 tries should bring, which is 36 at 90 in 100, 20 at half and
    // 2 at 5 in 100.
    const Case cases[] = {
        {"a result of 5000 at skill 1000: 90 in 100", LIGHT_SCROLL, 1000, 6, 30, 40},
        {"no result: half", -1, 1000, 0, 8, 32},
        {"a result of 40000 at skill 50: held at 5", BROKEN_STICK, 50, 50, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int successes = 0, explosions = 0, landed = 0;
        // Fixed seeds make the counts repeatable, and clearing the known mixes before each try
        // lets learnt speak of that try alone.
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            restart();
            clear_inventory();
            clear_floor();
            clear_potion_mix_known();
            PotionMixTable[3][7] = PotionMixTable[7][3] = c.result;
            hold(0, potion(CURE_LIGHT_WOUNDS));
            hold(1, potion(PALE_ACHE));
            player->skill_device = static_cast<int16_t>(c.skill);
            player->hp = player->max_hp;
            rng_seed(seed);
            mix("ab\x1b\x1b\x1b\x1b");
            EXPECT_EQ(player->energy_used, 100);
            EXPECT_EQ(inventory[0].kind, 0);
            EXPECT_EQ(inventory[1].kind, 0);
            const bool learnt = PotionMixKnown[3][7] && PotionMixKnown[7][3];
            const int lost = player->max_hp - player->hp;
            // The message tells which outcome was drawn. A flash or a sticky mess teaches the mix
            // in both orders, while an explosion or a waste uses up the potions and teaches
            // nothing.
            if (said("There is a brilliant flash of light!")) {
                ++successes;
                EXPECT_NE(c.result, -1);
                EXPECT_TRUE(learnt);
                landed += floor_number_of(c.result);
            } else if (said("The potions congeal into a sticky mess.")) {
                ++successes;
                EXPECT_EQ(c.result, -1);
                EXPECT_TRUE(learnt);
            } else if (said("The potions explode in your hands!")) {
                ++explosions;
                EXPECT_FALSE(learnt);
                // Damage is the bonus plus 4 to 32: 10 to 38 for the result of cost 5000 and 54 to
                // 82 for the one of cost 40000.
                EXPECT_GE(lost, c.bonus + 4);
                EXPECT_LE(lost, c.bonus + 32);
            } else {
                EXPECT_TRUE(said("You have wasted the potions."));
                EXPECT_FALSE(learnt);
                EXPECT_EQ(lost, 0);
            }
        }
        EXPECT_GE(successes, c.least_successes);
        EXPECT_LE(successes, c.most_successes);
        // At 90 in 100 all forty tries might succeed, so an explosion is demanded just from the
        // rows with a lower upper bound.
        if (c.most_successes < 40) { EXPECT_GT(explosions, 0); }
        // A new potion may break as it lands, one time in a hundred.
        if (c.result > 0) { EXPECT_GE(landed, successes - 2); }
    }
}

TEST_F(PotionMixing, UnknownIngredientsTrainChance) {
    player->virtue_ids[0] = VIRTUE_CHANCE;
    player->virtue_values[0] = 0;
    hold(0, potion(CURE_LIGHT_WOUNDS));
    hold(1, potion(PALE_ACHE));
    mix("ab");
    EXPECT_EQ(player->virtue_values[0], 2);
}

TEST_F(PotionMixing, OneOfEachIsUsedUpAndNothingElseMoves) {
    const int others[] = {DAGGER, TORCH, RATION, ARROW, SOFT_LEATHER, FIRE_RESISTANCE_RING, SLOW_DIGESTION_AMULET};
    // The potions go to slots 3 and 7, which are the letters d and h. Once the one at 3 is gone
    // the other has moved down to 6, so removing by the old number would hit the wrong item. The
    // seven others must close up in their order.
    for (int slot = 0, other = 0; slot < 9; ++slot) {
        if (slot == 3) hold(slot, potion(CURE_LIGHT_WOUNDS));
        else if (slot == 7) hold(slot, potion(PALE_ACHE));
        else hold(slot, make_item(others[other++]));
    }
    player->skill_device = 1000;
    mix("dh\x1b\x1b\x1b\x1b");
    for (int slot = 0; slot < 7; ++slot) EXPECT_EQ(inventory[static_cast<size_t>(slot)].kind, others[slot]) << slot;
    EXPECT_EQ(inventory[7].kind, 0);
    // Stacks lose one each; a floor potion goes with a pack one.
    restart();
    clear_inventory();
    hold(0, potion(CURE_LIGHT_WOUNDS, 3));
    put_floor(potion(PALE_ACHE, 1));
    mix("a-\x1b\x1b\x1b\x1b");
    EXPECT_EQ(inventory[0].number, 2);
    EXPECT_EQ(floor_number_of(PALE_ACHE), 0);
}

TEST_F(PotionMixing, IdentifyingTeachesAFewEntriesBothWays) {
    for (int kind : {CURE_LIGHT_WOUNDS, PALE_ACHE, LIGHT_SCROLL, BROKEN_STICK}) fixture_kind(kind).aware = 1;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        clear_potion_mix_known();
        rng_seed(seed);
        learn_potion_mixes(potion(CURE_LIGHT_WOUNDS));
        int known = 0;
        for (int i = 0; i < potion_mix_side; ++i)
            for (int j = 0; j < potion_mix_side; ++j) {
                EXPECT_EQ(PotionMixKnown[i][j], PotionMixKnown[j][i]);
                known += PotionMixKnown[i][j];
            }
        // A learnt mix sets two flags, one for either order, so ten flags are five mixes.
        EXPECT_LE(known / 2, 5);
    }
    // Not a potion: nothing.
    clear_potion_mix_known();
    learn_potion_mixes(make_item(DAGGER));
    for (int i = 0; i < potion_mix_side; ++i)
        for (int j = 0; j < potion_mix_side; ++j) EXPECT_EQ(PotionMixKnown[i][j], 0);
}

TEST_F(PotionMixing, TheInformationScreenListsWhatIsKnown) {
    harness->type(" ", 1);
    // The first run goes to the end to show that a key closes the screen. The second stops where
    // it waits for one, while the rows can still be read.
    run_to_end([] { show_potion_mixes(CURE_LIGHT_WOUNDS); });
    harness->type("", 1);
    run_to_wait([] { show_potion_mixes(CURE_LIGHT_WOUNDS); });
    EXPECT_EQ(row(0), "     Alchemical Information:");
    EXPECT_EQ(row(2), "You don't know anything about this potion.");
    restart();
    PotionMixTable[3][7] = PotionMixTable[7][3] = -1;
    PotionMixKnown[3][7] = PotionMixKnown[7][3] = 1;
    const int made = PotionMixTable[7][12];
    // This check is fatal because made is used as a kind number further down, where -1 would not
    // do.
    ASSERT_GT(made, 0);
    PotionMixKnown[7][12] = PotionMixKnown[12][7] = 1;
    char pale[80], cure[80], scroll[80], result[80];
    potion_kind_name(pale, sizeof pale, PALE_ACHE);
    potion_kind_name(cure, sizeof cure, CURE_LIGHT_WOUNDS);
    potion_kind_name(scroll, sizeof scroll, LIGHT_SCROLL);
    potion_kind_name(result, sizeof result, made);
    harness->type("", 1);
    run_to_wait([] { show_potion_mixes(PALE_ACHE); });
    const std::string nothing = std::string(pale) + " + " + cure + " = nothing";
    const std::string makes = std::string(pale) + " + " + scroll + " = " + result;
    // Partners are listed by sub-class, 3 before 12, and a known mix whose table entry is -1 reads
    // as nothing.
    EXPECT_EQ(row(2), nothing);
    EXPECT_EQ(row(3), makes);
}

// Sixty potions of one kind each, all known by cheating, while it lives; the
// fixture puts the mixing state and the cheat back.
struct SixtyKnownPotions {
    // The vector starts as 70 copies of one potion record, so the type is already right and the
    // loop has to change just sub-class and cost: kind 1 gets sub-class 0 and cost 10, kind 60
    // gets 59 and 600. The old item_kinds is kept before it is pointed at the vector.
    SixtyKnownPotions() : kinds(70, fixture_kind(CURE_LIGHT_WOUNDS)), saved(item_kinds) {
        for (int k = 1; k < 61; ++k) {
            kinds[static_cast<size_t>(k)].sval = static_cast<uint8_t>(k - 1);
            kinds[static_cast<size_t>(k)].cost = 10 * k;
        }
        item_kinds.records = kinds.data();
        item_kinds.count = 61;
        build_potion_mix_table();
        cheat_know = 1;
    }
    // The body runs before the members are destroyed, so item_kinds stops pointing into the vector
    // before its storage is freed. Copying is ruled out because a second object would restore the
    // same global again.
    ~SixtyKnownPotions() { item_kinds = saved; }
    SixtyKnownPotions(const SixtyKnownPotions&) = delete;
    SixtyKnownPotions& operator=(const SixtyKnownPotions&) = delete;

    std::vector<ItemKind> kinds;
    InfoArray<ItemKind> saved;
};

TEST_F(PotionMixing, ALongListIsPagedAndEveryLineFits) {
    const SixtyKnownPotions potions;
    harness->type("", 1);
    run_to_wait([] { show_potion_mixes(1); });
    EXPECT_EQ(row(12).substr(0, 10), "-- more --");
    // Forty spaces are more than the pages need, so the run must reach its end instead of waiting
    // for another key.
    harness->type(std::string(40, ' '), 1);
    run_to_end([] { show_potion_mixes(1); });
}

TEST_F(PotionMixing, TheInformationScreenCoversTheScreenBelowIt) {
    // Lines shorter than the rows under them, over a screen full of marks,
    // on the first page and on the next one.
    const SixtyKnownPotions potions;
    const auto over_marks = [] {
        const std::string marks(79, '#');
        for (int y = 0; y < 24; ++y) put_line(marks.c_str(), y, 0);
        show_potion_mixes(1);
    };
    // No key stops the screen on its first page and one space on its second. A '#' left in rows 0
    // to 12 would mean that a short line or an empty row did not clear what was under it.
    for (const std::string& keys : {std::string(), std::string(" ")}) {
        harness->type(keys, 1);
        run_to_wait(over_marks);
        EXPECT_EQ(row(12), "-- more --") << "after '" << keys << "'";
        for (int y = 0; y <= 12; ++y) EXPECT_EQ(row(y).find('#'), std::string::npos) << "row " << y;
        restart();
    }
}

}  // namespace
