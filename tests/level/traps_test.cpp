// Traps: which kinds the placer draws at a depth, the two tests a trap makes,
// disarming and projections, revealing, and what each trap does when the
// player steps on it.
#include "level/traps.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>
#include <set>

#include "data/field_kind_file.h"
#include "data/quests.h"
#include "effect/projection_types.h"
#include "level/field_fixture.h"
#include "level/field_pool.h"
#include "level/level_gen.h"
#include "object/inventory.h"
#include "player/deferred_work.h"
#include "player/player_record.h"

namespace {

using TrapPlacement = FieldTest;
using TrapTests = FieldTest;
using TrapSpringing = FieldTest;

// How often each kind is drawn at the depth, over draws placements.
std::map<int, int> draw_kinds(int depth, int draws) {
    player->depth = static_cast<int16_t>(depth);
    std::map<int, int> seen;
    for (int i = 0; i < draws; ++i) {
        place_random_trap(5, 5, false);
        for (int kind : FieldTest::kinds_at(5, 5)) ++seen[kind];
        field_clear_grid(5, 5);
    }
    return seen;
}

TEST_F(TrapPlacement, DepthDecidesTheKindsAndTheirWeights) {
    rng_seed(17);
    constexpr int draws = 3600;
    const std::vector<QuestRecord> saved_quests = quest_records;
    // Two records make index 1 a valid quest for the quest case; the real records are put back
    // once the table is done.
    quest_records.assign(2, QuestRecord{});
    struct Case {
        // The shares are weights over their sum. At depth 5 that is 3 * 8 + 2 * 6 = 36; in a quest
        // kind 6 drops out, which leaves 28 and raises the share of the others.
        int depth;
        bool quest;
        std::map<int, double> shares;  // kind -> expected share; no other kind may appear
    } cases[] = {
        {0, false, {{23, 0.5}, {24, 0.5}}},
        {1, false, {{23, 0.5}, {24, 0.5}}},
        // 128 / 15 for the three rows of depth 5, 128 / 20 for the two of depth 0.
        {5, false, {{6, 8 / 36.0}, {7, 8 / 36.0}, {14, 8 / 36.0}, {23, 6 / 36.0}, {24, 6 / 36.0}}},
        {5, true, {{7, 8 / 28.0}, {14, 8 / 28.0}, {23, 6 / 28.0}, {24, 6 / 28.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << (c.quest ? " quest" : ""));
        player->quest_index = c.quest ? 1 : 0;
        const std::map<int, int> seen = draw_kinds(c.depth, draws);
        int total = 0;
        for (const auto& [kind, count] : seen) {
            EXPECT_TRUE(c.shares.contains(kind)) << kind;
            total += count;
        }
        // With one trap for each placement the counts add up to the draws, so a placement that
        // quietly failed would show here.
        EXPECT_EQ(total, draws);
        // Walks the expected kinds, so one that was never drawn counts as 0 and fails. With 3600
        // draws the standard error is at most about 0.008, well inside the tolerance of 0.04.
        for (const auto& [kind, share] : c.shares)
            EXPECT_NEAR(seen.contains(kind) ? seen.at(kind) / double(draws) : 0.0, share, 0.04) << kind;
    }
    player->quest_index = 0;
    quest_records = saved_quests;
    // No quest is active here, so it is the depth alone that rules out the trap door while other
    // kinds are still placed.
    for (int depth : {127, 200}) {
        const std::map<int, int> seen = draw_kinds(depth, 400);
        EXPECT_FALSE(seen.contains(FIELD_KIND_TRAP_DOOR)) << depth;
        EXPECT_FALSE(seen.empty()) << depth;
    }
    // Beyond every row's reach all weights are 0: nothing is placed.
    EXPECT_TRUE(draw_kinds(214, 50).empty());
}

TEST_F(TrapPlacement, BorderMarkAndVariants) {
    rng_seed(3);
    // One attempt in the top row and one in the last column: the outer border must stay free of
    // traps.
    place_random_trap(0, 30, false);
    place_random_trap(30, DUNGEON_COLUMNS - 1, false);
    EXPECT_EQ(field_live_count, 0);

    place_random_trap(5, 5, true);
    ASSERT_EQ(kinds_at(5, 5).size(), 1u);
    // The third argument of the placer decides this flag and nothing else is checked about it:
    // true sets it, false leaves it clear.
    EXPECT_TRUE(field_list[*head(5, 5)].info & FIELD_INFO_XXX12);
    place_random_trap(6, 6, false);
    EXPECT_FALSE(field_list[*head(6, 6)].info & FIELD_INFO_XXX12);

    // The elemental rune has five variants, the pit none.
    std::set<int> variants;
    // The variant is kept in data[3]. With 200 placements a missing variant is very unlikely, and
    // comparing the whole set also rejects a sixth value.
    for (int i = 0; i < 200; ++i) {
        const int16_t index = place(12, 7, 7);
        variants.insert(field_list[index].data[3]);
        field_clear_grid(7, 7);
    }
    EXPECT_EQ(variants, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(field_list[place(7, 8, 8)].data[3], 0);
}

// How often the test answers true over many draws.
double true_share(const std::function<bool()>& test) {
    int yes = 0;
    for (int i = 0; i < 4000; ++i) yes += test();
    return yes / 4000.0;
}

TEST_F(TrapTests, SaveAndArmourKeepTheirFixedChances) {
    rng_seed(99);
    // A fixed 5 percent succeed and another 5 percent fail whatever the numbers; the remaining 90
    // percent roll the power against the defence. For 60 against 60 the attack is strictly higher
    // in 59 of 120 cases, so the share is 0.05 + 0.9 * 59 / 120, about 0.49. A save of -20 counts
    // as a roll of 1, which an attack of 1 to 50 beats 49 times in 50.
    struct Case {
        const char* name;
        bool armour;
        int power;
        int defence;  // saving throw, or armour class
        double share;
    } cases[] = {
        {"save, power 0", false, 0, 0, 0.05},
        {"save far above", false, 50, 30000, 0.05},
        {"save of -20", false, 50, -20, 0.05 + 0.9 * 49 / 50.0},
        {"even save", false, 60, 60, 0.05 + 0.9 * 59 / 120.0},
        {"armour, power 0", true, 0, 0, 0.05},
        {"armour far above", true, 50, 1000, 0.05},
        {"no armour", true, 50, 0, 0.95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->skill_save = static_cast<int16_t>(c.defence);
        // Both defences take the same value so that one table serves both tests. The bonus is
        // zeroed to leave the base armour as the whole armour class.
        player->base_ac = static_cast<int16_t>(c.defence);
        player->to_ac = 0;
        const double share =
            true_share([&] { return c.armour ? trap_hits_armour(c.power) : trap_beats_save(c.power); });
        EXPECT_NEAR(share, c.share, 0.025);
    }
}

// The save's draws in their written order: the fixed answer, the trap's
// power, then the saving throw, in every build.
TEST_F(TrapTests, TheTrapDrawsBeforeTheSave) {
    player->skill_save = 40;
    // Seeding starts where the generator stands: both runs start afresh.
    const auto seed_afresh = [](uint32_t seed) {
        seed_generator_afresh(seed);
    };
    // A reordering of the draws could keep the shares of the test above intact, so this one
    // replays the single draws for each seed.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        seed_afresh(seed);
        const bool beaten = trap_beats_save(50);
        // The second run starts from the same state, so the draws written out below are the ones
        // the call has just used.
        seed_afresh(seed);
        const int fixed = rng_below(100);
        // Below 10 the fixed answer has settled the matter and there are no rolls to compare.
        if (fixed < 10) continue;
        const int attack = rng_below(50) + 1;
        // A tie goes to the player: an attack of 30 against a save of 30 does not beat it.
        EXPECT_EQ(beaten, attack > rng_below(40) + 1) << seed;
    }
}

TEST_F(TrapTests, DisarmingAndProjections) {
    rng_seed(5);
    // The expected shares fit the skill less half the difficulty, in percent: 100 - 10 / 2 = 95
    // for the pit and 100 - 50 / 2 = 75 for the needle. Skills of 0 and -100 both end at the floor
    // of 2 percent.
    struct Case {
        int kind;  // the pit: difficulty 10; the needle: 50
        int skill;
        double share;
    } cases[] = {{17, 0, 0.02}, {17, -100, 0.02}, {7, 100, 0.95}, {17, 100, 0.75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " skill " << c.skill);
        int gone = 0;
        for (int i = 0; i < 4000; ++i) {
            // Success removes the trap, so each attempt needs a new one.
            place(c.kind);
            // The handlers are given the address of the skill, so it is held in a variable of the
            // type that belongs to this slot.
            FieldInteractPower skill = c.skill;
            field_run_slot_list(head(), FIELD_SLOT_INTERACT, &skill);
            // Index 0 stands for no field, so a zero head means the grid is empty.
            if (*head() == 0) ++gone;
            field_clear_grid(player_y, player_x);
        }
        EXPECT_NEAR(gone / 4000.0, c.share, 0.02);
    }

    place(7);
    // Both notices carry the same power and differ only in the projection type, so the type alone
    // decides whether the trap goes. noticed starts at 0 and must stay so when nothing happened.
    FieldProjectionNotice fire{0, 0, 200, GF_FIRE, 0, 1};
    field_run_slot_list(head(), FIELD_SLOT_MAGIC, &fire);
    EXPECT_EQ(kinds_at(), std::vector<int>{7});
    EXPECT_EQ(fire.noticed, 0);
    FieldProjectionNotice blast{0, 0, 200, GF_KILL_TRAP, 0, 1};
    field_run_slot_list(head(), FIELD_SLOT_MAGIC, &blast);
    EXPECT_TRUE(kinds_at().empty());
    EXPECT_EQ(blast.noticed, 1);
    EXPECT_TRUE(shown("There is a bright flash of light!"));
}

TEST_F(TrapTests, TheFirstStepRevealsTheTrapOnce) {
    // Feather fall keeps the pit from hurting and leaves it in place for the second pass.
    player->feather_fall = 1;
    const int16_t index = place(7);
    EXPECT_FALSE(field_list[index].info & FIELD_INFO_VIS);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // Set again on each pass, since the step is expected to break the rest both times, not
        // only when the trap is found.
        player->resting = 50;
        step();
        EXPECT_EQ(player->resting, 0);
    }
    // The mask takes in the no-look flag as well, so the comparison also demands that this flag is
    // clear.
    EXPECT_EQ(field_list[index].info & (FIELD_INFO_VIS | FIELD_INFO_NO_LOOK | FIELD_INFO_MARK),
              FIELD_INFO_VIS | FIELD_INFO_MARK);
    // The log folds the repeated text.
    EXPECT_EQ(messages(), (std::vector<std::string>{"You found a trap!", "You fly over a pit trap. <2x>"}));
}

// What one step showed and did.
struct Spring {
    int hp_lost;
    bool gone;      // the trap is no longer on the grid
    bool visible;   // it is, and is revealed
};

// One outcome of one trap. Traps with several outcomes have several rows, told apart by setup,
// variant and the two texts.
struct SpringCase {
    const char* name;
    int kind;
    int variant;  // -1: the one its creation drew
    // Runs after the player is reset and before the trap is laid.
    std::function<void()> setup;
    const char* text;     // shown when the trap acts; null: it acts when it is gone
    const char* without;  // and this is not shown, when given
    std::function<void(const Spring&)> check;  // on each step where it acted
};

// Tells whether a step had the outcome of this row. A spiked pit shows its first text in both
// outcomes, so its plain row also requires that the impaling text is absent; otherwise doubled
// damage would be held against the plain range.
bool acted(const SpringCase& c, const Spring& spring) {
    if (c.text == nullptr) return spring.gone;
    return FieldTest::shown(c.text) && (c.without == nullptr || !FieldTest::shown(c.without));
}

// Both bounds are allowed values, so passing 0 and 0 demands that no hit points were lost.
void hp_between(const Spring& s, int low, int high) {
    EXPECT_GE(s.hp_lost, low);
    EXPECT_LE(s.hp_lost, high);
}

// Ready-made checks for rows where it only matters whether the trap stays in sight or is used up.
const auto revealed = [](const Spring& s) { EXPECT_TRUE(s.visible); };
const auto gone = [](const Spring& s) { EXPECT_TRUE(s.gone); };
const auto nothing = [] {};

// Fields not named here stay zero; callers set the fuel or ac they need afterwards.
Item make_item(uint8_t tval, uint8_t sval, int16_t pval) {
    Item item{};
    item.kind = 1;
    item.tval = tval;
    item.sval = sval;
    item.pval = pval;
    item.number = 1;
    return item;
}

// Ranges are used where damage is rolled and exact values where the effect is fixed, such as 1001
// gold falling to 500. The starting values behind these numbers, depth 5 and stats of 15 among
// them, are in place before each setup runs.
const SpringCase spring_cases[] = {
    {"pit", 7, -1, nothing, "You have fallen into a pit!", nullptr,
     [](const Spring& s) { hp_between(s, 3, 24), revealed(s); }},
    {"pit, feather fall", 7, -1, [] { player->feather_fall = 1; }, "You fly over a pit trap.", nullptr,
     [](const Spring& s) { hp_between(s, 0, 0), revealed(s); }},
    {"trap door", 6, -1, nothing, "You have fallen through a trap door!", nullptr,
     [](const Spring& s) {
         hp_between(s, 4, 32);
         EXPECT_EQ(player->leaving, 1);
         // The fall leads exactly one level down from depth 5.
         EXPECT_EQ(player->depth, 6);
     }},
    {"trap door, feather fall", 6, -1, [] { player->feather_fall = 1; }, "You fly over a trap door.", nullptr,
     [](const Spring& s) {
         hp_between(s, 0, 0);
         EXPECT_EQ(player->leaving, 0);
         EXPECT_EQ(player->depth, 5);
     }},
    {"trap door, already leaving", 6, -1, [] { player->leaving = 1; }, "You found a trap!",
     "You have fallen through a trap door!",
     [](const Spring& s) {
         // A player who is already leaving the level is not dropped again: the trap is revealed
         // and the depth stays.
         hp_between(s, 0, 0), revealed(s);
         EXPECT_EQ(player->depth, 5);
     }},
    {"spiked pit", 8, -1, nothing, "You fall into a spiked pit!", "You are impaled!",
     [](const Spring& s) {
         hp_between(s, 4, 32);
         EXPECT_EQ(player->bleeding, 0);
     }},
    {"spiked pit, impaled", 8, -1, nothing, "You are impaled!", nullptr,
     [](const Spring& s) {
         // Impaling doubles the 4 to 32 of the plain fall and adds bleeding.
         hp_between(s, 8, 64);
         EXPECT_GT(player->bleeding, 0);
     }},
    {"poisoned pit", 9, -1, nothing, "You fall into a spiked pit!", "You are impaled on poisonous spikes!",
     [](const Spring& s) { hp_between(s, 6, 48); }},
    {"poisoned pit, resisted", 9, -1, [] { player->resist_poison = 100; }, "The poison does not affect you!",
     nullptr,
     [](const Spring& s) {
         // Impaling doubles the plain 6 to 48 even when the poison is resisted. Without the
         // resistance it doubles once more, which gives the 24 to 192 of the next row.
         hp_between(s, 12, 96);
         EXPECT_EQ(player->poison, 0);
         EXPECT_GT(player->bleeding, 0);
     }},
    {"poisoned pit, poisoned", 9, -1, nothing, "You are impaled on poisonous spikes!",
     "The poison does not affect you!",
     [](const Spring& s) {
         hp_between(s, 24, 192);
         EXPECT_GT(player->poison, 0);
     }},
    {"fire", 12, 0, nothing, "You are enveloped in flames!", nullptr, [](const Spring& s) { hp_between(s, 4, 24); }},
    {"acid", 12, 1, nothing, "You are splashed with acid!", nullptr, [](const Spring& s) { hp_between(s, 4, 24); }},
    {"green gas", 12, 2, nothing, "A pungent green gas surrounds you!", nullptr,
     [](const Spring& s) {
         hp_between(s, 0, 0);
         EXPECT_GE(player->poison, 10);
     }},
    {"cold", 12, 3, nothing, "You are splashed with freezing liquid!", nullptr,
     [](const Spring& s) { hp_between(s, 4, 24); }},
    {"spark", 12, 4, nothing, "You are hit by a spark!", nullptr, [](const Spring& s) { hp_between(s, 4, 24); }},
    {"blast of flames", 13, 0, nothing, "You are enveloped in a ball of flames!", nullptr,
     [](const Spring& s) { hp_between(s, 150, 150); }},
    {"blue gas", 14, 0, nothing, "A blue gas surrounds you!", nullptr,
     [](const Spring&) { EXPECT_GE(player->slowness, 20); }},
    {"black gas", 14, 1, nothing, "A black gas surrounds you!", nullptr,
     [](const Spring&) { EXPECT_GE(player->blindness, 25); }},
    {"black gas, resisted", 14, 1, [] { player->resist_blindness = 1; }, "A black gas surrounds you!", nullptr,
     [](const Spring&) { EXPECT_EQ(player->blindness, 0); }},
    {"bright gas", 14, 2, nothing, "A gas of scintillating colors surrounds you!", nullptr,
     [](const Spring&) { EXPECT_GE(player->confusion, 10); }},
    {"bright gas, resisted", 14, 2, [] { player->resist_confusion = 1; },
     "A gas of scintillating colors surrounds you!", nullptr, [](const Spring&) { EXPECT_EQ(player->confusion, 0); }},
    {"white mist", 14, 3, nothing, "You fall asleep.", nullptr,
     [](const Spring&) { EXPECT_GE(player->paralysis, 5); }},
    {"white mist, free action", 14, 3, [] { player->free_action = 1; }, "A strange white mist surrounds you!",
     "You fall asleep.", [](const Spring&) { EXPECT_EQ(player->paralysis, 0); }},
    {"white mist, no nightmare race", 14, 3, [] { option_byte(opt::ironman_nightmare) = 1; },
     "A horrible vision enters your mind.", nullptr, [](const Spring&) { EXPECT_GE(player->paralysis, 5); }},
    {"chaos gas", 14, 4, nothing, "A gas of scintillating colors surrounds you!", nullptr,
     [](const Spring&) { EXPECT_GE(player->hallucination, 10); }},
    {"chaos gas, resisted", 14, 4, [] { player->resist_chaos = 1; }, "A gas of scintillating colors surrounds you!",
     nullptr, [](const Spring&) { EXPECT_EQ(player->hallucination, 0); }},
    {"dart, strength", 16, 0, nothing, "A small dart hits you!", nullptr,
     [](const Spring& s) {
         hp_between(s, 1, 4);
         EXPECT_EQ(player->stat_cur[STAT_STR], 14);
     }},
    {"dart, dexterity", 16, 1, nothing, "A small dart hits you!", nullptr,
     [](const Spring&) { EXPECT_EQ(player->stat_cur[STAT_DEX], 14); }},
    {"dart, constitution", 16, 2, nothing, "A small dart hits you!", nullptr,
     [](const Spring&) { EXPECT_EQ(player->stat_cur[STAT_CON], 14); }},
    {"dart, missed", 16, 0, [] { player->base_ac = 1000; }, "A small dart barely misses you.", nullptr,
     [](const Spring& s) {
         // With this much armour only the fixed share of darts still hits, so most steps end in
         // the miss this row looks for.
         hp_between(s, 0, 0);
         EXPECT_EQ(player->stat_cur[STAT_STR], 15);
     }},
    {"dart, no such stat", 16, 3, nothing, "You found a trap!", "A small dart barely misses you.",
     [](const Spring& s) {
         // A variant without a stat ends after the reveal: neither the hit nor the miss text may
         // appear. One is excluded by the row and the other is checked here.
         hp_between(s, 0, 0), revealed(s);
         EXPECT_FALSE(FieldTest::shown("A small dart hits you!"));
     }},
    {"needle", 17, 3, nothing, "A small dart hits you!", nullptr,
     [](const Spring&) { EXPECT_EQ(player->stat_max[STAT_DEX], 13); }},
    {"needle, no such stat", 17, 6, nothing, "You found a trap!", "A small dart barely misses you.",
     [](const Spring& s) {
         // The needle numbers its variants differently from the dart: 3 is dexterity here, where
         // the dart uses 1. It also lowers the maximum and not just the current value.
         hp_between(s, 0, 0), revealed(s);
         EXPECT_FALSE(FieldTest::shown("A small dart hits you!"));
     }},
    {"memory leech", 18, -1, [] { player->exp = 500; }, "Your head throbs!", nullptr,
     [](const Spring& s) {
         EXPECT_EQ(player->exp, 400);
         revealed(s);
     }},
    {"forgetting sigil", 31, -1, nothing, "You are not sure what just happened!", nullptr,
     [](const Spring& s) { EXPECT_FALSE(s.visible); }},
    {"hunger, well fed", 24, -1, nothing, "You suddenly feel very, very hungry!", nullptr,
     [](const Spring& s) {
         // Food is cut down to 1000 and not reduced by an amount, which is why the 800 of the next
         // row stays as it is.
         EXPECT_EQ(player->food, 1000);
         gone(s);
     }},
    {"hunger, hungry already", 24, -1, [] { player->food = 800; }, "You suddenly feel very, very hungry!", nullptr,
     [](const Spring&) { EXPECT_EQ(player->food, 800); }},
    {"cutpurse", 25, -1, [] { player->gold = 1001; }, "Your purse becomes weightless!", nullptr,
     [](const Spring&) { EXPECT_EQ(player->gold, 500); }},
    {"purifying, mutated", 22, -1, [] { player->mutations[1] = 4; }, "You are cured of all mutations.", nullptr,
     [](const Spring& s) {
         // Joining the three words with or gives zero only if all of them are zero. The row after
         // this one has no text to look for, because without mutations the trap vanishes silently.
         EXPECT_EQ(player->mutations[0] | player->mutations[1] | player->mutations[2], 0u);
         gone(s);
     }},
    {"purifying, unmutated", 22, -1, nothing, nullptr, nullptr,
     [](const Spring&) { EXPECT_FALSE(FieldTest::shown("You are cured of all mutations.")); }},
    {"snuffing, torch", 23, -1, [] { inventory[INVEN_LITE] = make_item(TV_LITE, 1, 0), inventory[INVEN_LITE].timeout = 3000; },
     "Darkness surrounds you!", nullptr, [](const Spring&) { EXPECT_EQ(inventory[INVEN_LITE].timeout, 0); }},
    {"snuffing, lantern", 23, -1, [] { inventory[INVEN_LITE] = make_item(TV_LITE, 2, 0), inventory[INVEN_LITE].timeout = 3000; },
     "Darkness surrounds you!", nullptr, [](const Spring&) { EXPECT_EQ(inventory[INVEN_LITE].timeout, 0); }},
    {"snuffing, a light without fuel", 23, -1,
     [] { inventory[INVEN_LITE] = make_item(TV_LITE, 3, 0), inventory[INVEN_LITE].timeout = 3000; },
     "Darkness surrounds you!", nullptr, [](const Spring&) { EXPECT_EQ(inventory[INVEN_LITE].timeout, 3000); }},
    {"fumbling, empty pack", 20, -1, nothing, "You fumble with your equipment!", nullptr, [](const Spring&) {}},
    {"cursing sigil", 10, -1, nothing, "There is a flash of shimmering light!", nullptr, gone},
    {"wandering rune", 11, -1, nothing, "You hit a teleport trap!", nullptr, revealed},
    {"breeding rune", 15, -1, nothing, "There is a bright flash of light!", nullptr, gone},
    {"unravelling rune", 19, -1, nothing, "There is a bright flash of light!", nullptr, revealed},
    {"unravelling rune, resisted", 19, -1, [] { player->resist_disenchantment = 1; }, "You feel the air throb.",
     nullptr, revealed},
    {"shrill wire", 26, -1, nothing, "A shrill note sounds!", nullptr, gone},
    {"grave rune", 27, -1, nothing, "You smell something musty.", nullptr, revealed},
    {"siren rune", 29, -1, nothing, "Shouts fill the air!", nullptr, revealed},
    {"summoning rune", 30, -1, nothing, "Zap!", nullptr, gone},
};

TEST_F(TrapSpringing, EachTrapDoesWhatItsTextSays) {
    for (const SpringCase& c : spring_cases) {
        SCOPED_TRACE(c.name);
        int acts = 0;
        // Saves and rolls differ from seed to seed. Forty tries give each outcome a chance to
        // occur, and the checks run only on the steps where it did.
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            // Blindness, poison and lost hit points would otherwise carry over into the next seed.
            // The setup has to follow, or the reset would undo it.
            reset_player();
            c.setup();
            const int16_t index = place(c.kind);
            ASSERT_NE(index, 0);
            // Replaces the variant drawn at creation, so that the row tests the one it names.
            if (c.variant >= 0) field_list[index].data[3] = static_cast<uint8_t>(c.variant);
            // Seeding after the trap is laid makes the step depend on the seed alone, however many
            // draws the placement used.
            rng_seed(seed);
            step();
            const bool here = *head() == index;
            // Hit points are counted from the 5000 of a reset player. The flags are read only
            // while the trap is still on the grid, since its index means nothing once it is gone.
            const Spring spring{5000 - player->hp, !here, here && (field_list[index].info & FIELD_INFO_VIS) != 0};
            if (acted(c, spring)) {
                ++acts;
                c.check(spring);
            }
            field_clear_grid(player_y, player_x);
            // This option is not part of the player, so it is cleared by hand to keep the
            // nightmare row from affecting later ones.
            option_byte(opt::ironman_nightmare) = 0;
        }
        // Without this a row whose text never appears would pass without a single check.
        EXPECT_GT(acts, 0);
    }
}

// A failed save leaves the memory leech hidden, and reveals the forgetting
// sigil.
TEST_F(TrapSpringing, FailedSavesDecideWhetherTheTrapIsSeen) {
    for (int kind : {18, 31}) {
        SCOPED_TRACE(kind);
        int failed = 0;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            reset_player();
            // A high save makes failures frequent enough to be studied within forty seeds.
            player->skill_save = 90;
            player->exp = 500;
            const int16_t index = place(kind);
            rng_seed(seed);
            step();
            const bool acted = shown(kind == 18 ? "Your head throbs!" : "You are not sure what just happened!");
            if (!acted) {
                ++failed;
                // The two traps must differ here: after a failure kind 31 is visible and kind 18
                // is not.
                EXPECT_EQ((field_list[index].info & FIELD_INFO_VIS) != 0, kind == 31);
                // No experience is lost when the trap fails, whichever of the two it is.
                EXPECT_EQ(player->exp, 500);
            }
            field_clear_grid(player_y, player_x);
        }
        EXPECT_GT(failed, 0);
    }
}

TEST_F(TrapSpringing, DrainingTakesEveryChargeOfWhatItPicks) {
    int drained = 0;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        reset_player();
        for (int slot = 0; slot < pack_slot_count; ++slot) {
            // The pack repeats staff, wand and food, each with a pval of 5: slot 0 is a staff,
            // slot 1 a wand and slot 2 food. The food shows that only items with charges are
            // drained.
            inventory[slot] = make_item(slot % 3 == 0 ? TV_STAFF : slot % 3 == 1 ? TV_WAND : TV_FOOD, 1, 5);
            inventory[slot].ac = 2;
        }
        // The trap's own draws when it is laid count too: seeded first.
        rng_seed(seed);
        place(28);
        step();
        if (!shown("Static fills the air.")) continue;
        for (int slot = 0; slot < pack_slot_count; ++slot) {
            const Item& item = inventory[slot];
            SCOPED_TRACE(slot);
            // Food and items that were not picked must be wholly untouched. A partly drained one,
            // with 3 charges left for example, falls through to the test for 0 and fails.
            if (item.tval == TV_FOOD || item.pval == 5) {
                EXPECT_EQ(item.pval, 5);
                EXPECT_EQ(item.ac, 2);
                continue;
            }
            ++drained;
            EXPECT_EQ(item.pval, 0);
            // A wand adds the charges it lost to its ac, 2 + 5 = 7, while a staff keeps its 2.
            EXPECT_EQ(item.ac, item.tval == TV_WAND ? 7 : 2);
        }
        // Drained items may now stack with others, so the pack must be marked for combining.
        EXPECT_TRUE(player->notice & NOTICE_COMBINE);
        field_clear_grid(player_y, player_x);
    }
    // Guards against a run in which the trap hardly ever picked anything and the checks above saw
    // almost no items.
    EXPECT_GT(drained, 10);
}

}  // namespace
