// Mutations: the table, the weighted pick, gaining and losing with the
// cancellations, the regeneration factor, the passive bonuses and the list.
#include "player/mutations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "data/item_kind_file.h"
#include "game/options.h"
#include "object/inventory.h"
#include "player/bonuses.h"
#include "player/mutation_effects.h"
#include "player/vitals.h"
#include "player/vitals_fixture.h"

namespace {

using Rows = std::vector<int>;

class Mutations : public VitalsTest {
protected:
    void SetUp() override {
        VitalsTest::SetUp();
        // Gaining and losing a mutation both store a new factor in this global, so it is saved
        // here for TearDown to put back.
        saved_factor = mutation_regen_percent;
        fresh(RACE_HUMAN, CLASS_WARRIOR, 20);
        // A successful gain raises this virtue, so starting from 0 lets a test read the rise
        // directly.
        player->virtue_values[0] = 0;  // Chance
    }
    void TearDown() override {
        mutation_regen_percent = saved_factor;
        // The ring test fills this slot, and clearing it here covers the case where an assertion
        // ends that test early.
        for (int slot : {INVEN_LEFT}) inventory[slot] = Item{};
        VitalsTest::TearDown();
    }
    // Sets the bits directly, without messages, cancellations or a new regeneration factor. Row
    // 64, for example, becomes bit 0 of word 2, since 64 / 32 = 2 with nothing left over.
    static void hold(const Rows& rows) {
        for (uint32_t& word : player->mutations) word = 0;
        for (int row : rows) player->mutations[row / 32] |= 1u << (row % 32);
    }
    // The rows come back in ascending order, so the lists they are compared with have to be
    // written in that order too.
    static Rows held() {
        Rows rows;
        for (int row = 0; row < mutation_row_count; ++row)
            if (has_mutation(row)) rows.push_back(row);
        return rows;
    }
    static std::string list_text() {
        char* buffer = nullptr;
        size_t size = 0;
        FILE* memory = open_memstream(&buffer, &size);
        EXPECT_TRUE(write_mutation_list(memory));
        // The stream sets the buffer and its size for good when it is closed, so both are read
        // only after this.
        std::fclose(memory);
        std::string text(buffer, size);
        // The memory stream allocates its buffer with malloc and leaves it to the caller, so it is
        // freed once the text has been copied.
        std::free(buffer);
        return text;
    }
    int saved_factor = 100;
};

TEST_F(Mutations, TheTableHoldsEveryRowsTextsAndNumbers) {
    int weights = 0;
    for (int row = 0; row < mutation_row_count; ++row) {
        SCOPED_TRACE(row);
        const PowerRecord& record = mutation_record(row);
        weights += mutation_weight(row);
        EXPECT_GT(mutation_weight(row), 0);
        // The mask is the bit within the row's own word, so rows 0, 32 and 64 share the mask 1 and
        // are told apart by the word.
        EXPECT_EQ(record.mask, 1u << (row % 32));
        for (const char* text : {record.description, record.gain_text, record.lose_text}) {
            ASSERT_NE(text, nullptr);
            EXPECT_GT(std::strlen(text), 5u);
        }
        EXPECT_LE(std::strlen(record.name), 38u);
        // Only the first 32 rows can be activated. The others must carry the placeholder name and
        // no level, cost, stat or difficulty.
        if (row >= 32) {
            EXPECT_STREQ(record.name, "(nothing)");
            EXPECT_EQ(record.level + record.cost + record.stat + record.difficulty, 0);
        }
        // Random effects belong to the second word, rows 32 to 63, so the other rows must have no
        // frequency.
        if (row < 32 || row >= 64) {
            EXPECT_EQ(record.frequency, 0);
        }
        EXPECT_EQ(mutation_effect_frequency(row), record.frequency) << "the random effects read the table";
    }
    // The weights must add up to the number of draws: a smaller sum would leave draws without a
    // row, and a larger one would put the last rows out of reach.
    EXPECT_EQ(weights, mutation_draw_count);
    EXPECT_STREQ(mutation_record(0).gain_text, "You gain the ability to spit acid.");
    EXPECT_STREQ(mutation_record(0).lose_text, "You lose the ability to spit acid.");
    EXPECT_STREQ(mutation_record(64).gain_text, "You turn into a superhuman he-man!");
    EXPECT_STREQ(mutation_record(64).lose_text, "Your muscles revert to normal.");
    EXPECT_STREQ(mutation_record(11).name, "eat rock");
    EXPECT_EQ(mutation_record(58).frequency, 120);

    // A choice takes its draw; the patron's two draws are barren for a Chaos-Warrior.
    const struct {
        int choice, row;
    } draws[] = {{1, 0}, {4, 0}, {5, 1}, {12, 4}, {77, 34}, {110, 57}, {111, 57}, {193, 95}};
    // The draws test the edges between rows: 4 is the last that gives row 0, 5 is the first that
    // gives row 1, and 193 gives row 95.
    for (const auto& d : draws) {
        // Starting at -1 catches a pick that reports success without writing a row.
        int row = -1;
        EXPECT_TRUE(pick_mutation(d.choice, true, row)) << d.choice;
        EXPECT_EQ(row, d.row) << d.choice;
    }
    // The same draws are tried with the other class: 110 now fails, while 112 still gives row 58,
    // so barring the patron's row does not shift the ones after it.
    player->class_id = CLASS_CHAOS_WARRIOR;
    int row = -1;
    EXPECT_FALSE(pick_mutation(110, true, row));
    EXPECT_TRUE(pick_mutation(112, true, row));
    EXPECT_EQ(row, 58);
}

TEST_F(Mutations, GainsAndLossesSpeakAndChangeTheWords) {
    struct Case {
        const char* name;
        Rows before;
        bool gaining;
        int choice;
        int class_id;
        Texts shown;
        Rows after;
        bool result;
    };
    Rows all;
    for (int row = 0; row < mutation_row_count; ++row) all.push_back(row);
    // Choice 120 stands for row 64 and 110 for row 57. A choice of 0 leaves the row to chance,
    // which must fail cleanly when all rows are held or when there is none to lose.
    const Case cases[] = {
        {"spit acid", {}, true, 1, CLASS_WARRIOR,
         {"You mutate!", "You can spit acid.", "You gain the ability to spit acid."}, {0}, true},
        {"held already", {0}, true, 1, CLASS_WARRIOR, {"You feel normal."}, {0}, false},
        {"the patron", {}, true, 110, CLASS_WARRIOR,
         {"You mutate!", "Chaos deities give you gifts.", mutation_record(57).gain_text}, {57}, true},
        {"a Chaos-Warrior's barren draw", {}, true, 110, CLASS_CHAOS_WARRIOR, {"You feel normal."}, {}, false},
        {"all held", all, true, 0, CLASS_WARRIOR, {"You feel normal."}, all, false},
        {"lose the he-man", {64, 3}, false, 120, CLASS_WARRIOR, {"Your muscles revert to normal."}, {3}, true},
        {"lose what is not held", {3}, false, 120, CLASS_WARRIOR, {}, {3}, false},
        {"lose from nothing", {}, false, 0, CLASS_WARRIOR, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hold(c.before);
        player->class_id = static_cast<uint8_t>(c.class_id);
        // The log is emptied after the setup, so the comparison below covers just what the gain or
        // loss says.
        forget();
        // A fixed seed keeps the random choices, those with 0, the same from run to run.
        rng_seed(7);
        EXPECT_EQ(c.gaining ? gain_mutation(c.choice) : lose_mutation(c.choice), c.result);
        EXPECT_EQ(messages(), c.shown);
        EXPECT_EQ(held(), c.after);
        // Only a gain that succeeds raises the virtue, by 1; failed gains and all losses leave it
        // at 0.
        EXPECT_EQ(virtue(VIRTUE_CHANCE), c.gaining && c.result ? 1 : 0);
        // The virtue is put back by hand, as hold resets the mutation words and nothing else.
        player->virtue_values[0] = 0;
    }

    // Out-of-range choices draw at random, like 0.
    for (int choice : {200, -5, 0}) {
        // Each choice starts with no mutations, so the count of 1 below means that this call added
        // exactly one.
        hold({});
        forget();
        rng_seed(11);
        EXPECT_TRUE(gain_mutation(choice)) << choice;
        EXPECT_EQ(count_mutations(), 1) << choice;
        EXPECT_EQ(messages().at(0), "You mutate!");
    }
    // A lone light row is found by a random loss on nearly every seed.
    int lost = 0;
    // Row 95 is the one row held, so a random loss has to hit upon it by drawing. A hundred seeds
    // measure how often it does.
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        hold({95});
        rng_seed(seed);
        lost += lose_mutation(0);
    }
    // One miss is allowed, because a random loss may end without having found the row.
    EXPECT_GE(lost, 99);
}

TEST_F(Mutations, RacesLeanToTheirOwnRow) {
    struct Case {
        int race;
        int row;
        bool held_already;
        int low, high;
    };
    // Six in ten take the row, plus the share the draw gives it.
    const Case cases[] = {
        {RACE_VAMPIRE, 2, false, 560, 650},
        {RACE_VAMPIRE, 2, true, 0, 0},
        {RACE_BEASTMAN, 17, false, 70, 130},
        {RACE_HUMAN, 17, false, 0, 15},
    };
    // Each case counts hits over 1000 seeds, so the bounds read as parts per thousand. The
    // Beastman's row centres on about one in ten, while a Human gets the same row only by the
    // ordinary draw, 15 times at most.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.race);
        int got = 0;
        fresh(c.race, CLASS_WARRIOR, 20);
        for (uint32_t seed = 1; seed <= 1000; ++seed) {
            // The rows are reset for each seed, so every gain starts from the same state and the
            // seeds stay independent.
            hold(c.held_already ? Rows{c.row} : Rows{});
            rng_seed(seed);
            gain_mutation(0);
            // When the row was held from the start, a pass counts only if the gain added nothing
            // else. The expected 0 therefore says that a Vampire who already has the row always
            // got a different one.
            if (has_mutation(c.row)) got += c.held_already ? count_mutations() == 1 : 1;
        }
        EXPECT_GE(got, c.low);
        EXPECT_LE(got, c.high);
    }
}

TEST_F(Mutations, AGainCancelsItsContraries) {
    struct Case {
        Rows before;
        int gained;
        Texts after_gain_text;
        Rows left;
    };
    // Most pairs are tried in both directions, because each gain has to remove its contrary
    // whichever came first. The first two cases hold several contraries at once and so also fix
    // the order in which the losses are announced.
    const Case cases[] = {
        {{71, 83, 84}, 85, {"You lose your scales.", "Your flesh rots no longer.", "You lose your warts."}, {85}},
        {{85, 88}, 71, {"Your skin is no longer made of steel.", "You stop regenerating."}, {71}},
        {{65}, 64, {"You no longer feel puny!"}, {64}},
        {{64}, 65, {"You no longer feel super-strong!"}, {65}},
        {{67}, 66, {"You are no longer moronic."}, {66}},
        {{66}, 67, {"Your brain is no longer a living computer."}, {67}},
        {{91}, 90, {"Your joints stop hurting."}, {90}},
        {{90}, 91, {"You no longer feel limber."}, {91}},
        {{46}, 40, {"Your nose is no longer elephantine."}, {40}},
        {{40}, 46, {"You no longer have a hard beak."}, {46}},
        {{85}, 83, {"Your skin is no longer made of steel."}, {83}},
        {{85}, 84, {"Your skin is no longer made of steel."}, {84}},
        {{33}, 87, {"You are no longer cowardly."}, {87}},
        {{87}, 33, {"You no longer feel fearless."}, {33}},
        {{71}, 88, {"Your flesh stops rotting."}, {88}},
        // Nothing contrary held: nothing more said.
        {{3}, 85, {}, {3, 85}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gained);
        hold(c.before);
        forget();
        // The weights of the rows before the wanted one are added up, and one more is the first
        // draw that belongs to it. Row 0 holds draws 1 to 4, so row 1 is reached with 4 + 1 = 5.
        int draw = 0;
        for (int row = 0; row < c.gained; ++row) draw += mutation_weight(row);
        ASSERT_TRUE(gain_mutation(draw + 1));
        Texts shown = messages();
        // Three messages come with any gain, the third being the gain text. Without them, shown[2]
        // and the range from the fourth message on would reach past the end.
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown[2], mutation_record(c.gained).gain_text);
        // What follows the gain text must be the losses alone, so an empty list means that nothing
        // was cancelled.
        EXPECT_EQ(Texts(shown.begin() + 3, shown.end()), c.after_gain_text);
        EXPECT_EQ(held(), c.left);
    }
}

TEST_F(Mutations, TheRegenerationFactorFallsWithTheirNumber) {
    struct Case {
        int race, count, factor;
    };
    // A Human loses 10 for each mutation, so 3 give 100 - 30 = 70, and the factor stops at 10. A
    // Beastman has the first ten free and then loses 5 for each: 14 give 100 - 4 * 5 = 80, and 28
    // give 100 - 18 * 5 = 10.
    const Case cases[] = {
        {RACE_HUMAN, 0, 100}, {RACE_HUMAN, 3, 70},     {RACE_HUMAN, 9, 10},     {RACE_HUMAN, 20, 10},
        {RACE_BEASTMAN, 10, 100}, {RACE_BEASTMAN, 11, 95}, {RACE_BEASTMAN, 14, 80}, {RACE_BEASTMAN, 28, 10},
    };
    for (const Case& c : cases) {
        fresh(c.race, CLASS_WARRIOR, 20);
        Rows rows;
        // Taking every third row spreads the longer sets over several words; 28 rows reach up to
        // row 81, so the count has to cover all three.
        for (int row = 0; row < c.count; ++row) rows.push_back(row * 3);
        hold(rows);
        EXPECT_EQ(count_mutations(), c.count);
        EXPECT_EQ(mutation_regen_factor(), c.factor) << c.race << " " << c.count;
    }
    // Each gain and loss stores the new factor.
    fresh(RACE_HUMAN, CLASS_WARRIOR, 20);
    hold({0, 1});
    // The stored value is made wrong on purpose, since hold doesn't update it. The 70 below can
    // then only come from the gain itself.
    mutation_regen_percent = 100;
    ASSERT_TRUE(gain_mutation(8));  // row 2
    EXPECT_EQ(mutation_regen_percent, 70);
    // Choice 1 removes row 0, which leaves rows 1 and 2 and a factor of 100 - 20 = 80.
    ASSERT_TRUE(lose_mutation(1));
    EXPECT_EQ(mutation_regen_percent, 80);
    // Two groups of four set bits make 8.
    EXPECT_EQ(count_bits(0xF0F0u), 8);
}

TEST_F(Mutations, ThePassiveRowsChangeTheDerivedState) {
    struct Case {
        int row;
        int race;
        std::function<void()> check;
    };
    // With this option off, the race and class adjustments stay out of stat_add, so the values
    // below are the mutation's alone: exactly 4 for row 64, and -2 even on a Half-Troll.
    set_option(opt::maximize_mode, false);
    set_option(opt::ironman_drusk, false);
    const auto plain = [] {
        fresh(RACE_HUMAN, CLASS_WARRIOR, 20);
        recompute_bonuses();
    };
    plain();
    // A full copy of the plain Human warrior is kept, because the live record is rebuilt for each
    // case and the checks compare against this one.
    const PlayerRecord base = *player;
    const Case cases[] = {
        {64, RACE_HUMAN, [] { EXPECT_EQ(player->stat_add[STAT_STR], 4); }},
        {69, RACE_HUMAN, [&] {
             EXPECT_EQ(player->stat_add[STAT_CON], 2);
             EXPECT_EQ(player->speed, base.speed - 2);
         }},
        {71, RACE_HALF_TROLL, [] {
             EXPECT_EQ(player->regeneration, 0);
             EXPECT_EQ(player->stat_add[STAT_CON], -2);
             EXPECT_EQ(player->stat_add[STAT_CHR], -1);
         }},
        {76, RACE_HUMAN, [&] { EXPECT_EQ(player->skill_save, base.skill_save + 19); }},
        {81, RACE_HUMAN, [] { EXPECT_EQ(player->electricity_aura, 1); }},
        {82, RACE_HUMAN, [] {
             EXPECT_EQ(player->fire_aura, 1);
             EXPECT_EQ(player->permanent_light, 1);
         }},
        {83, RACE_HUMAN, [&] {
             EXPECT_EQ(player->to_ac, base.to_ac + 5);
             EXPECT_EQ(player->known_to_ac, base.known_to_ac + 5);
             EXPECT_EQ(player->stat_add[STAT_CHR], -2);
         }},
        {85, RACE_HUMAN, [&] {
             EXPECT_EQ(player->stat_add[STAT_DEX], -1);
             EXPECT_EQ(player->to_ac, base.to_ac + 25);
         }},
        {94, RACE_HUMAN, [&] {
             EXPECT_EQ(player->free_action, 1);
             EXPECT_EQ(player->skill_stealth, base.skill_stealth + 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        fresh(c.race, CLASS_WARRIOR, 20);
        // The natural regeneration is confirmed first, so that the 0 expected with row 71 shows
        // the mutation taking it away and not a race that never had it.
        if (c.race == RACE_HALF_TROLL) {
            recompute_bonuses();
            ASSERT_EQ(player->regeneration, 1) << "a Half-Troll regenerates by nature";
        }
        hold({c.row});
        // Setting the bits changes nothing by itself; the derived fields follow when the bonuses
        // are recomputed, so this has to come before the check.
        recompute_bonuses();
        c.check();
    }
    // The auras and the weakness act elsewhere and change nothing here.
    for (int row : {92, 93, 95}) {
        fresh(RACE_HUMAN, CLASS_WARRIOR, 20);
        hold({row});
        recompute_bonuses();
        // The whole array is compared with the plain character's, so a change to any one stat
        // would show.
        EXPECT_EQ(std::memcmp(player->stat_add, base.stat_add, sizeof base.stat_add), 0) << row;
        EXPECT_EQ(player->speed, base.speed) << row;
        EXPECT_EQ(player->to_ac, base.to_ac) << row;
    }

    // The mask's zero overrides race and class charisma but not a ring's.
    set_option(opt::maximize_mode, true);
    // The mask's effect is visible only if race and class together would lower charisma, so the
    // table is searched for such a race. Human stands for none found.
    int race = RACE_HUMAN;
    for (int r = 0; r < race_count; ++r)
        if (race_record(r).stat_adjust[STAT_CHR] + class_record(CLASS_WARRIOR).stat_adjust[STAT_CHR] < 0) race = r;
    // Without a suitable race the check below would pass even if the mask did nothing.
    ASSERT_NE(race, RACE_HUMAN);
    fresh(race, CLASS_WARRIOR, 20);
    hold({MUT_ILLUSION_MASK});
    Item ring{};
    ring.kind = 1;
    ring.tval = TV_RING;
    ring.number = 1;
    // The ring adds 2 to charisma. With the mask the race and class part counts as 0, so the total
    // is exactly 2; without it the total would be lower.
    ring.pval = 2;
    ring.flags1 = ITEM1_CHR;
    inventory[INVEN_LEFT] = ring;
    recompute_bonuses();
    EXPECT_EQ(player->stat_add[STAT_CHR], 2);
    inventory[INVEN_LEFT] = Item{};
}

TEST_F(Mutations, TheListShowsTheHeldDescriptions) {
    // The rows are given out of order, to show that the list follows the table's order and not the
    // order in which they were held.
    hold({95, 0, 64});
    EXPECT_EQ(list_text(),
              "You can spit acid.\nYou are superhumanly strong (+4 STR).\nThere is a white aura surrounding you.\n");
    // Having no file to write to is accepted and still reported as success.
    EXPECT_TRUE(write_mutation_list(nullptr));

    // The temporary files go to a directory of their own, so that checking it for leftovers can't
    // be upset by other files.
    const std::string dir = temp.path("tmp");
    std::filesystem::create_directories(dir);
    const char* old = std::getenv("TMPDIR");
    // The value is copied because setenv may overwrite the text that getenv returned. After that,
    // the old pointer is used only to tell whether the variable was set at all.
    const std::string saved = old ? old : "";
    setenv("TMPDIR", dir.c_str(), 1);
    restart();
    // The run stops while the screen is waiting for a key, so the list can be read from the
    // terminal.
    run_to_wait([] { show_mutation_list(); });
    EXPECT_NE(row(0).find("Mutations"), std::string::npos) << row(0);
    EXPECT_EQ(row(2), "You can spit acid.");
    EXPECT_EQ(row(3), "You are superhumanly strong (+4 STR).");
    EXPECT_EQ(row(4), "There is a white aura surrounding you.");
    // The call above was left at its prompt and never reached its own clean-up, so its file is
    // removed here. Otherwise the check for an empty directory would fail for the wrong reason.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove(entry.path());
    restart();
    answer("\x1b");
    run_to_end([] { show_mutation_list(); });
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the temporary file is removed";

    // No temporary name: no screen at all.
    setenv("TMPDIR", (dir + "/missing").c_str(), 1);
    // The screen starts afresh, or the title from the earlier runs could still be found in its top
    // line.
    restart();
    run_to_end([] { show_mutation_list(); });
    EXPECT_EQ(row(0).find("Mutations"), std::string::npos);
    // A variable that was not set before is removed again rather than left as an empty string,
    // which other code could read as a setting.
    if (old) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");
}

TEST_F(Mutations, TheCallersInPlayNowMutate) {
    // The recovering row loses a mutation, or says it found none.
    const auto recover = [this](const Rows& rows) {
        // Looks for a seed whose first draw is 0, which is what makes row 50 act, and then replays
        // that seed with the wanted rows held. The loop has no upper limit and depends on such a
        // seed turning up.
        for (uint32_t seed = 1;; ++seed) {
            random_state.rng_index = 0;
            rng_seed(seed);
            if (rng_below(mutation_effect_frequency(50) * 100) != 0) continue;
            // The rows are set and the log emptied between probe and replay, so whatever changes
            // afterwards was done by the effect.
            hold(rows);
            forget();
            random_state.rng_index = 0;
            rng_seed(seed);
            try_mutation_random_effect(50);
            return;
        }
    };
    recover({50, 64});
    // The loss can fall on either row, the recovering one included, so the test asks only that the
    // set has changed.
    EXPECT_NE(held(), (Rows{50, 64}));
    const Texts shown = messages();
    ASSERT_FALSE(shown.empty());
    // The last message must be the loss text of one of the two rows, whichever was drawn.
    EXPECT_TRUE(shown.back() == mutation_record(50).lose_text || shown.back() == mutation_record(64).lose_text)
        << shown.back();

    // A Beastman's levels bring a mutation one level in five.
    int mutated = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // The character is rebuilt at level 1 for every seed, so the experience below carries it
        // through many levels in a single call.
        fresh(RACE_BEASTMAN, CLASS_WARRIOR, 1);
        hold({});
        rng_seed(seed);
        add_experience(100000);
        const Texts texts = messages();
        // Writing the bound as i + 1 keeps texts[i + 1] inside the list and holds for an empty one
        // too, where size() - 1 would wrap around to a huge number.
        for (size_t i = 0; i + 1 < texts.size(); ++i)
            if (texts[i] == "You feel different...") {
                // The change is announced first and the gain may still fail, so the next message
                // can be either one; only the real mutations are counted.
                EXPECT_TRUE(texts[i + 1] == "You mutate!" || texts[i + 1] == "You feel normal.") << texts[i + 1];
                mutated += texts[i + 1] == "You mutate!";
            }
    }
    // The bound is loose: over 40 characters rising many levels, at one level in five, more than
    // 20 mutations are to be expected.
    EXPECT_GT(mutated, 20);
}

}  // namespace
