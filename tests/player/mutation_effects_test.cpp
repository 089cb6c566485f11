// The random effects of held mutations: how rarely each row acts, what the
// gates bar, and what each does once it acts.
#include "player/mutation_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "object/inventory.h"
#include "object/item.h"
#include "monster/monster_list.h"
#include "player/vitals_fixture.h"

namespace {

class MutationEffects : public VitalsTest {
protected:
    // The base fixture comes first, then a fresh level 20 warrior, and the inventory is emptied so
    // that no item from elsewhere can affect a result.
    void SetUp() override {
        VitalsTest::SetUp();
        fresh(RACE_HUMAN, CLASS_WARRIOR, 20);
        clear_inventory();
    }
    void TearDown() override {
        clear_inventory();
        VitalsTest::TearDown();
    }
    // The row's one try, from the first seed on whose first draw lets it act.
    static void act(int row, uint32_t first_seed = 1) {
        // A try acts when a draw below frequency * 100 comes out 0, so row 59 with frequency 10
        // acts once in 1000 tries.
        const int odds = mutation_effect_frequency(row) * 100;
        // A row of frequency 0 has no seed that would let it act, and the search below would have
        // nothing to find. The assertion leaves this helper but not the test that called it.
        ASSERT_GT(odds, 0) << row;
        for (uint32_t seed = first_seed;; ++seed) {
            // The index is reset together with the seed, so the probe and the replay below start
            // from the same generator state.
            random_state.rng_index = 0;
            rng_seed(seed);
            if (rng_below(odds) != 0) continue;
            // The probe has used up the first draw. Seeding again with the same value makes the
            // effect's own first draw the 0 that was just found.
            random_state.rng_index = 0;
            rng_seed(seed);
            try_mutation_random_effect(row);
            return;
        }
    }
    // An object of the class and sub-class; the effects read no more of it.
    static Item held(uint8_t tval, uint8_t sval) {
        // The rest of the item stays zeroed, so a test that needs fuel or a curse sets timeout or
        // ident itself.
        Item item{};
        item.kind = 1;
        item.tval = tval;
        item.sval = sval;
        item.number = 1;
        return item;
    }
    // This looks for the text anywhere in the log, for effects that say more than one thing; the
    // tests use front() where the first message matters.
    static bool shown(const std::string& text) {
        const Texts all = messages();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
};

TEST_F(MutationEffects, EachRowActsOnceInItsFrequencyTimesAHundredTries) {
    struct Case {
        int row, frequency;
    };
    // The list mixes rows that act with rows that must report 0, among them 31 and 64, the
    // neighbours of the second word, and -1, which must be answered without reading a table entry
    // as a frequency.
    const Case cases[] = {
        {32, 30}, {34, 50}, {35, 64}, {41, 66}, {42, 90}, {43, 60}, {47, 70}, {49, 80},
        {56, 90}, {58, 120}, {59, 10}, {61, 20}, {62, 40}, {63, 100},
        // The natural weapons and the patrons' gifts never act on their own,
        // nor does anything outside the second word.
        {38, 0}, {39, 0}, {40, 0}, {46, 0}, {48, 0}, {57, 0}, {31, 0}, {64, 0}, {-1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(mutation_effect_frequency(c.row), c.frequency) << c.row;

    // Warnings, the most frequent: about one try in a thousand speaks.
    rng_seed(5);
    int spoke = 0;
    // At one chance in 1000, 30000 tries should speak about 30 times. The bounds of 13 to 54 leave
    // room for the spread around that number.
    for (int i = 0; i < 30000; ++i) {
        try_mutation_random_effect(59);
        // A try counts once however many messages it leaves, and forgetting them afterwards keeps
        // one warning from being counted again on the next pass.
        spoke += count_messages() > 0;
        forget();
    }
    EXPECT_GT(spoke, 12);
    EXPECT_LT(spoke, 55);
    // A row of frequency 0 never acts, even when called.
    player->mutations[1] = 0xffffffffu;
    // Every bit of the second word is set by now, so the silence of these rows comes from their
    // frequency and not from the mutation being absent.
    for (int row : {38, 39, 40, 46, 48, 57}) {
        for (int i = 0; i < 2000; ++i) try_mutation_random_effect(row);
        EXPECT_EQ(count_messages(), 0) << row;
    }
}

TEST_F(MutationEffects, EachEffectAndItsGate) {
    struct Case {
        const char* name;
        int row;
        std::function<void()> setup;
        const char* first;  // the first message, null for none at all
        std::function<bool()> holds;
    };
    // A null first message goes with either a barred effect or one whose result shows in the
    // record alone. Healing moves 30 spell points into hit points, 50 to 80. Painful clarity does
    // the reverse: 30 points short of 40, it takes hit points from 100 to 70. Wasting leaves one
    // stat away from 15 and the others as they were.
    const Case cases[] = {
        {"berserker fits", 32, [] {}, "RAAAAGHH!", [] { return player->berserk >= 11 && shown("You feel a fit of rage coming over you!"); }},
        {"cowardice", 33, [] {}, "It's so dark... so scary!", [] { return player->fear >= 13; }},
        {"cowardice, fearless", 33, [] { player->resist_fear = 1; }, nullptr, [] { return player->fear == 0; }},
        {"cowardice, heroic", 33, [] { player->heroism = 5; }, nullptr, [] { return player->fear == 0; }},
        {"random teleportation", 34, [] {}, nullptr, [] { return true; }},
        {"alcohol, resisted wholly", 35, [] { player->resist_confusion = player->resist_chaos = 1; }, nullptr,
         [] { return player->confusion == 0 && player->hallucination == 0; }},
        {"alcohol", 35, [] {}, "You feel a SSSCHtupor cOmINg over yOu... *HIC*!", [] { return player->confusion >= 15; }},
        {"hallucination", 36, [] {}, nullptr, [] { return player->hallucination >= 20; }},
        {"hallucination, resisted", 36, [] { player->resist_chaos = 1; }, nullptr, [] { return player->hallucination == 0; }},
        {"flatulence", 37, [] {}, "BRRAAAP! Oops.", [] { return true; }},
        // The test level has no race to send, so nothing comes and nothing is said.
        {"demons, none to come", 41, [] {}, nullptr, [] { return monster_live_count == 0; }},
        {"animals, none to come", 47, [] {}, nullptr, [] { return monster_live_count == 0; }},
        {"dragons, none to come", 54, [] {}, nullptr, [] { return monster_live_count == 0; }},
        {"vanishing", 44, [] {}, "You suddenly feel almost lonely.", [] { return true; }},
        {"raw chaos", 49, [] {}, "You feel the world warping around you!", [] { return true; }},
        {"raw chaos, anti-magic", 49, [] { player->anti_magic = 1; }, nullptr, [] { return true; }},
        {"recovering, with nothing to lose", 50, [] {}, "You feel oddly normal.", [] { return true; }},
        {"insubstantial", 51, [] {}, "You feel insubstantial!", [] { return player->wraith_form >= 10; }},
        {"insubstantial, anti-magic", 51, [] { player->anti_magic = 1; }, nullptr, [] { return player->wraith_form == 0; }},
        {"wasting, every stat sustained", 53, [] { std::fill(std::begin(player->sustain), std::end(player->sustain), 1); },
         nullptr, [] { return true; }},
        {"wasting", 53, [] {}, "You can feel yourself wasting away!",
         [] { return std::count(std::begin(player->stat_cur), std::end(player->stat_cur), 15) == stat_count - 1; }},
        {"expanding mind", 55, [] {}, "Your mind expands!", [] { return player->telepathy == 20; }},
        {"contracting mind", 55, [] { player->telepathy = 7; }, "Your mind feels cloudy!", [] { return player->telepathy == 0; }},
        {"upset stomach", 56, [] { player->food = 9000; }, "Your stomach roils, and you lose your lunch!",
         [] { return player->food == 1000; }},
        {"upset stomach, slow digestion", 56, [] { player->food = 9000, player->slow_digestion = 1; }, nullptr,
         [] { return player->food == 9000; }},
        {"warnings on an empty level", 59, [] {}, "You feel lonely.", [] { return true; }},
        {"invulnerability", 60, [] {}, "You feel invincible!", [] { return player->invulnerability >= 8; }},
        {"invulnerability, anti-magic", 60, [] { player->anti_magic = 1; }, nullptr,
         [] { return player->invulnerability == 0; }},
        {"magical healing", 61, [] { player->hp = 50, player->mana = 30; }, nullptr,
         [] { return player->hp == 80 && player->mana == 0; }},
        {"magical healing, unhurt", 61, [] { player->mana = 30; }, nullptr, [] { return player->mana == 30; }},
        {"painful clarity", 62, [] { player->max_mana = 40, player->mana = 10; }, nullptr,
         [] { return player->mana == 40 && player->hp == 70; }},
        {"painful clarity, anti-magic", 62, [] { player->max_mana = 40, player->mana = 10, player->anti_magic = 1; },
         nullptr, [] { return player->mana == 10 && player->hp == 100; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new character, so a timer or resistance set by one case can't
        // decide the next. The setup has to follow, or it would be wiped.
        fresh(RACE_HUMAN, CLASS_WARRIOR, 20);
        c.setup();
        // The Escapes are there for any prompt an effect raises, so that a case can finish without
        // a real answer.
        answer(std::string(8, '\x1b'));
        act(c.row);
        const Texts all = messages();
        if (c.first) {
            // Stops the test before front() is called on an empty list.
            ASSERT_FALSE(all.empty());
            EXPECT_EQ(all.front(), c.first);
        } else if (c.row != 36 && c.row != 61 && c.row != 62) {
            // Rows 36, 61 and 62 are left out because they may speak even though their cases name
            // no first message; for the other rows a null means complete silence.
            EXPECT_EQ(all, Texts{});
        }
        EXPECT_TRUE(c.holds());
    }
}

TEST_F(MutationEffects, MagicalEnergyDropsTypedKeysAndAsksWhereToRelease) {
    // Keys typed ahead are dropped, so the aim waits for a fresh one.
    answer("6");
    const RunOutcome outcome = harness->run([] { act(42); });
    // Had the early 6 been kept, it would have answered the prompt and the run would not be
    // standing here waiting for a key.
    EXPECT_EQ(outcome.end, RunEnd::WaitingForKey);
    // Here row(0) is the top line of the screen, not a mutation row.
    EXPECT_EQ(row(0), "Direction ('*' to choose a target, Escape to cancel)?");
    EXPECT_EQ(messages().front(), "Magical energy flows through you! You must release it!");
    // Under anti-magic it neither speaks nor asks.
    restart();
    // The character is made anew after the restart, since the first run was left in the middle of
    // its effect.
    fresh(RACE_HUMAN, CLASS_WARRIOR, 20);
    player->anti_magic = 1;
    run_to_end([] { act(42); });
    EXPECT_EQ(messages(), Texts{});
}

TEST_F(MutationEffects, MoodSwingsUndoTheOppositeBeforeAddingTheirOwn) {
    int slowed = 0, quickened = 0;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        fresh(RACE_HUMAN, CLASS_WARRIOR, 20);
        // With both timers running, a swing has to show which one it clears and which one it
        // leaves at 30.
        player->haste = 30;
        player->slowness = 30;
        answer(std::string(8, '\x1b'));
        // Row 43 acts about once in 6000 seeds, so starting points 100000 apart make the searches
        // end on different seeds. Starts of 1, 2 and 3 would mostly run on to the same seed and
        // repeat one swing sixteen times.
        act(43, seed * 100000);
        if (shown("You feel less energetic.")) {
            ++slowed;
            EXPECT_EQ(player->haste, 0);
            EXPECT_EQ(player->slowness, 30);
        } else {
            ASSERT_TRUE(shown("You feel more energetic."));
            ++quickened;
            EXPECT_EQ(player->slowness, 0);
            EXPECT_EQ(player->haste, 30);
        }
    }
    // Both directions must have turned up, or one branch above was never checked.
    EXPECT_GT(slowed, 0);
    EXPECT_GT(quickened, 0);
}

TEST_F(MutationEffects, LightFeedingDrinksHalfTheFlameAndStumblingDropsTheWeapon) {
    inventory[INVEN_LITE] = held(TV_LITE, SV_TORCH);
    // For a torch the timeout is the fuel. The feeding halves it, 1000 to 500, and heals 1000 / 20
    // = 50.
    inventory[INVEN_LITE].timeout = 1000;
    // Starting at 40 leaves room for the whole gain of 50, so the result of 90 is not cut short by
    // the maximum.
    player->hp = 40;
    act(45);
    EXPECT_EQ(messages().front(), "A shadow passes over you.");
    EXPECT_TRUE(shown("You absorb energy from your light!"));
    EXPECT_EQ(inventory[INVEN_LITE].timeout, 500);
    EXPECT_EQ(player->hp, 90) << "a twentieth of the fuel";
    // A burnt-out light gives nothing.
    forget();
    inventory[INVEN_LITE].timeout = 0;
    act(45);
    // The whole list is compared, which also proves that the line about absorbing energy is
    // missing this time.
    EXPECT_EQ(messages(), (Texts{"A shadow passes over you.", "Darkness surrounds you."}));

    for (const bool cursed : {false, true}) {
        fresh(RACE_HUMAN, CLASS_WARRIOR, 20);
        player->weight = 180;
        inventory[INVEN_WIELD] = held(TV_SWORD, SV_DAGGER);
        if (cursed) inventory[INVEN_WIELD].ident |= IDENT_CURSED;
        // The Escapes answer any prompt that the fall or the dropped weapon may raise.
        answer(std::string(8, '\x1b'));
        act(63);
        EXPECT_EQ(messages().front(), "You trip over your own feet!");
        // The loss depends on the seed that was found, so it is checked as a range of 1 to 30 from
        // the fresh character's 100 hit points.
        EXPECT_GE(100 - player->hp, 1);
        EXPECT_LE(100 - player->hp, 30);
        // One expectation covers both passes: the plain dagger is dropped, the cursed one stays in
        // hand.
        EXPECT_EQ(shown("You drop your weapon!"), !cursed);
    }
}

}  // namespace
