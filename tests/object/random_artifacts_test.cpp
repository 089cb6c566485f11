/*
 * Drives the random artifact maker and the helpers that add slays, resistances, activations and
 * curses, then reads the object's fields to see which rules held. Outcomes are random, so the
 * tests either loop over many draws and check bounds, or save the shared random state to compare
 * or replay it. Options, kind entries and the player's class are shared state, so a test sets them
 * before it makes or changes an object. The scroll test also feeds keys to the terminal and reads
 * its rows.
 */
#include "object/random_artifacts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "object/artifact_activation.h"
#include "object/item_names.h"
#include "object/item_value.h"
#include "object/magic_fixture.h"
#include "player/player_tables.h"
#include "terminal/rng.h"

namespace {

using RandomArtifacts = MagicTest;

// Slays and brands in the first word.
constexpr uint32_t slay_bits1 = ITEM1_CHAOTIC | ITEM1_VAMPIRIC | ITEM1_SLAY_ANIMAL | ITEM1_SLAY_EVIL |
                                ITEM1_SLAY_UNDEAD | ITEM1_SLAY_DEMON | ITEM1_SLAY_ORC | ITEM1_SLAY_TROLL |
                                ITEM1_SLAY_GIANT | ITEM1_SLAY_DRAGON | ITEM1_KILL_DRAGON | ITEM1_VORPAL |
                                ITEM1_IMPACT | ITEM1_BRAND_POIS | ITEM1_BRAND_ACID | ITEM1_BRAND_ELEC |
                                ITEM1_BRAND_FIRE | ITEM1_BRAND_COLD;
// The tests compare the masked word with this whole mask, so a single missing bit fails; testing
// for nonzero would let a partial set pass.
constexpr uint32_t ignore_bits3 = ITEM3_IGNORE_ACID | ITEM3_IGNORE_ELEC | ITEM3_IGNORE_FIRE | ITEM3_IGNORE_COLD;
constexpr uint32_t curse_bits3 = ITEM3_LIGHT_CURSE | ITEM3_HEAVY_CURSE;

// The lines of a shipped name file, for telling where a name came from.
std::set<std::string> name_lines(const char* file) {
    // A file that cannot be opened gives an empty set, not an error. The caller's assertion on the
    // weapon names turns that into a failure.
    std::ifstream in(std::string(DREMOOR_SOURCE_DIR) + "/lib/file/" + file);
    std::set<std::string> lines;
    // The length test comes first, so line[1] exists when it is read. A line such as "N:Grim" is
    // stored as "Grim", and one without a colon in second place is stored whole.
    for (std::string line; std::getline(in, line);)
        if (line.size() > 2 && line[0] != '#') lines.insert(line.substr(line[1] == ':' ? 2 : 0));
    return lines;
}

// A tval of 29 still counts as a weapon and 30 does not. The answer decides which bonuses a curse
// must turn negative and which name file applies.
bool is_weapon_kind(int kind) { return item_kinds.records[kind].tval <= 29; }

struct Made {
    Item item;
    bool made;
};

// The default keeps clear of the scroll path, which stops for keys and would not suit a loop over
// many seeds.
Made make_artifact_of(int kind, bool by_scroll = false) {
    Item item = make_item(kind);
    const bool made = make_random_artifact(item, by_scroll);
    return {item, made};
}

TEST_F(RandomArtifacts, IronmanDruskChangesNothing) {
    set_option(opt::ironman_drusk, true);
    for (int kind : {DAGGER, SOFT_LEATHER, FIRE_RESISTANCE_RING}) {
        Item item = make_item(kind);
        const Item before = item;
        // Saved after make_item, so draws spent on building the object are not counted against the
        // maker.
        const RandomState draws = random_state;
        EXPECT_FALSE(make_random_artifact(item, false));
        // Comparing the bytes covers all fields at once, so a field added to Item later is checked
        // too.
        EXPECT_EQ(std::memcmp(&item, &before, sizeof item), 0) << kind;
        EXPECT_EQ(random_state.rng_index, draws.rng_index) << "nothing drawn";
    }
}

// Over many seeds and every wearable class of the fixture: what every random
// artifact has, and what armour, jewellery and launchers never get.
TEST_F(RandomArtifacts, EveryArtifactIsWholeAndKeepsToItsClass) {
    fixture_kind(ARROW).tval = TV_BOW;  // a launcher for the slay rule
    // With the kind's own flags cleared, a slay found on the launcher cannot have come from its
    // kind.
    fixture_kind(ARROW).flags = {};
    const std::set<std::string> cursed_weapon_names = name_lines("w_cursed.txt");
    const std::set<std::string> cursed_armour_names = name_lines("a_cursed.txt");
    ASSERT_FALSE(cursed_weapon_names.empty());
    int cursed = 0;
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        rng_seed(seed);
        for (int kind : {DAGGER, BROAD_AXE, ARROW, SOFT_LEATHER, FIRE_RESISTANCE_RING, SLOW_DIGESTION_AMULET}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " kind " << kind);
            const auto [item, made] = make_artifact_of(kind);
            // The checks below mean nothing on an object that was not made, so a failure here ends
            // the test.
            ASSERT_TRUE(made);
            EXPECT_TRUE(item_is_artifact(item));
            EXPECT_FALSE(item_is_fixed_artifact(item));
            EXPECT_EQ(item.flags3 & ignore_bits3, ignore_bits3);
            EXPECT_LT(item.activate, 128);
            const char* name = interned_string_text(item.name);
            ASSERT_NE(name, nullptr);
            EXPECT_NE(name[0], '\0');
            // The price is the value of the flags at this pval plus the base cost of the kind.
            // This stands outside the curse branch, so it holds for cursed pieces too.
            EXPECT_EQ(item.cost, item_flags_value(item, item.pval) + fixture_kind(kind).cost);
            if (!is_weapon_kind(kind)) {
                EXPECT_EQ(item.flags1 & (slay_bits1 | ITEM1_TUNNEL | ITEM1_BLOWS), 0u);
                EXPECT_EQ(item.flags3 & (ITEM3_XTRA_MIGHT | ITEM3_XTRA_SHOTS), 0u);
            }
            if (item.tval == TV_BOW) {
                EXPECT_EQ(item.flags1 & slay_bits1, 0u) << "a launcher's slay is might or shots";
            }
            if (item.ident & IDENT_CURSED) {
                ++cursed;
                EXPECT_EQ(item.flags3 & curse_bits3, curse_bits3);
                EXPECT_EQ(item.activate, 0);
                if (is_weapon_kind(kind)) {
                    EXPECT_LT(item.to_h, 0);
                    EXPECT_LT(item.to_d, 0);
                } else {
                    EXPECT_LT(item.to_a, 0);
                }
                // A name that opens with a quote mark is accepted without a lookup; other names
                // must be a line of the cursed file for this class.
                const std::set<std::string>& cursed_names =
                    is_weapon_kind(kind) ? cursed_weapon_names : cursed_armour_names;
                EXPECT_TRUE(name[0] == '\'' || cursed_names.count(name)) << name;
            }
            if (item.activate != 0) {
                EXPECT_TRUE(item.flags3 & ITEM3_ACTIVATE);
                EXPECT_EQ(item.recharge_base, activation_recharge[item.activate].base);
                EXPECT_EQ(item.recharge_dice, activation_recharge[item.activate].dice);
            }
        }
    }
    // One time in 13 an artifact not made by scroll is cursed.
    EXPECT_GT(cursed, 900 / 13 / 2);
    // 150 seeds times 6 kinds make 900 artifacts, and integer division gives 900 / 13 = 69. The
    // count must therefore lie from 35 to 137; a change to the seeds or kinds must change the 900
    // as well.
    EXPECT_LT(cursed, 900 / 13 * 2);
}

TEST_F(RandomArtifacts, RandomActivationsSkipTheForbiddenNumbers) {
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) {
        Item item = make_item(DAGGER);
        // Starts above zero so that the zero expected below proves a reset.
        item.timeout = 7;
        give_random_activation(item, BIAS_NONE);
        seen.insert(item.activate);
        EXPECT_GE(item.activate, 1);
        EXPECT_LE(item.activate, 76);
        EXPECT_NE(item.activate, 11);
        EXPECT_NE(item.activate, 12);
        EXPECT_EQ(item.recharge_base, activation_recharge[item.activate].base);
        EXPECT_EQ(item.recharge_dice, activation_recharge[item.activate].dice);
        EXPECT_EQ(item.timeout, 0);
    }
    // The range 1 to 76 without 11 and 12 leaves 74 numbers, so this asks for a wide spread
    // without demanding that each one turns up.
    EXPECT_GT(seen.size(), 50u);
    // A theme picks from its own: poison always the poison ball.
    Item poison = make_item(DAGGER);
    give_random_activation(poison, BIAS_POIS);
    EXPECT_EQ(poison.activate, 3);
}

TEST_F(RandomArtifacts, AResistanceEntryAndABiasTogetherAreRefused) {
    Item item = make_item(SOFT_LEATHER);
    const Item before = item;
    // Earlier messages must go first, because the list is compared whole with a single expected
    // line.
    forget_messages();
    // A nonzero entry and a nonzero bias contradict each other: one names the power, the other
    // asks for a choice by theme. The call must report both numbers and leave the object
    // untouched.
    EXPECT_EQ(random_resistance(item, 3, 5), 0);
    EXPECT_EQ(std::memcmp(&item, &before, sizeof item), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"Invalid call to 'random_resistance', 3, 5"});
    // An entry asked for without a bias: entry 21 is the light resistance.
    EXPECT_EQ(random_resistance(item, 21, 0), 0);
    EXPECT_TRUE(item.flags2 & ITEM2_RES_LITE);
    // Entry 41 reflects on a shield and steadies the rest.
    Item ring = make_item(FIRE_RESISTANCE_RING);
    random_resistance(ring, 41, 0);
    EXPECT_TRUE(ring.flags2 & ITEM2_RES_FEAR);
}

TEST_F(RandomArtifacts, ThemesLeanTheNextPowers) {
    // A fire theme sheathes body armour in flame or resists fire first.
    int fire = 0;
    for (int i = 0; i < 200; ++i) {
        Item armour = make_item(SOFT_LEATHER);
        EXPECT_EQ(random_resistance(armour, 0, BIAS_FIRE), BIAS_FIRE);
        fire += (armour.flags2 & ITEM2_RES_FIRE) != 0;
        EXPECT_TRUE(armour.flags2 & ITEM2_RES_FIRE) << "the first flag of the theme is always added";
    }
    EXPECT_EQ(fire, 200);
    // A launcher's slay is always extra might or extra shots.
    fixture_kind(ARROW).tval = TV_BOW;
    for (int i = 0; i < 100; ++i) {
        Item bow = make_item(ARROW);
        // Kind and object both carry the launcher tval, so the result does not depend on which of
        // them the slay code reads.
        bow.tval = TV_BOW;
        add_random_slay(bow, BIAS_NONE);
        EXPECT_NE(bow.flags3 & (ITEM3_XTRA_MIGHT | ITEM3_XTRA_SHOTS), 0u);
        EXPECT_EQ(bow.flags1 & slay_bits1, 0u);
    }
}

TEST_F(RandomArtifacts, ACurseTurnsTheBonusesAndLeavesTheMarks) {
    for (int class_id : {CLASS_WARRIOR, CLASS_MAGE}) {
        // Set before the curse is laid, since the outcome depends on the player's class.
        player->class_id = static_cast<uint8_t>(class_id);
        bool no_magic = false;
        for (int i = 0; i < 100; ++i) {
            Item item = make_item(DAGGER);
            item.to_h = 5;
            item.to_d = 3;
            item.pval = 0;
            curse_random_artifact(item);
            // The bonus changes sign and then drops further: 5 becomes -5 and ends between -6 and
            // -9, and the damage bonus of 3 ends at -4 or lower.
            EXPECT_LE(item.to_h, -6);
            EXPECT_GE(item.to_h, -9);
            EXPECT_LE(item.to_d, -4);
            EXPECT_EQ(item.pval, 0) << "a zero stays zero";
            EXPECT_EQ(item.flags3 & curse_bits3, curse_bits3);
            EXPECT_TRUE(item.ident & IDENT_CURSED);
            // The loss of magic is random, so the flag is gathered over 100 curses. The check
            // below then works both ways: no hit at all for the Warrior, at least one for the
            // Mage.
            no_magic |= (item.flags3 & ITEM3_NO_MAGIC) != 0;
        }
        EXPECT_EQ(no_magic, class_id != CLASS_WARRIOR) << "a Warrior's curse never takes magic";
    }
}

TEST_F(RandomArtifacts, CheatXtraTellsTheBias) {
    cheat_xtra = 1;
    bool biased = false;
    bool plain = false;
    // Stops as soon as both kinds of message have been seen; 60 tries are the limit.
    for (int i = 0; i < 60 && !(biased && plain); ++i) {
        forget_messages();
        make_artifact_of(DAGGER);
        for (const std::string& message : messages()) {
            if (message == "No bias in artifact.") plain = true;
            if (message.rfind("Biased artifact: ", 0) == 0) biased = true;
        }
    }
    EXPECT_TRUE(biased);
    EXPECT_TRUE(plain);
}

// By scroll the player sees what was made, then names it; the object is
// known whole.
TEST_F(RandomArtifacts, ByScrollTheScreenComesFirstThenTheName) {
    const RandomState start = random_state;
    Item item{};
    // Each run starts this over from the saved random state instead of resuming at the last wait,
    // so the same draws come back. It also means that a later run needs its keys from the
    // beginning, including the space that leaves the attribute screen.
    auto make = [&item, &start] {
        random_state = start;
        item = make_item(DAGGER);
        make_random_artifact(item, true);
    };
    run_to_wait(make);
    EXPECT_NE(row(1).find("Item Attributes:"), std::string::npos) << row(1);
    harness->type(" ");
    run_to_wait(make);
    EXPECT_EQ(row(0), "What do you want to call the artifact?");

    harness->type(" ").type("Foo\r");
    run_to_end(make);
    char name[160];
    describe_item(name, sizeof name, item, false, 3);
    EXPECT_NE(std::string(name).find("'Foo'"), std::string::npos) << name;
    const uint8_t whole = IDENT_KNOWN | IDENT_FULLY_KNOWN | IDENT_STORE_BOUGHT;
    EXPECT_EQ(item.ident & whole, whole);
    // Awareness is kept on the kind, not on the object, so it is read from the kind table.
    EXPECT_NE(fixture_kind(DAGGER).aware, 0);
    EXPECT_EQ(item.known_flags1, item.flags1);
    EXPECT_EQ(item.known_flags3, item.flags3);

    // Escape at the name prompt declines to give a name, and one is drawn instead. The object was
    // rebuilt by this run, so "'Foo'" could only come back by mistake.
    harness->type(" ").press(PcKey::Escape);
    run_to_end(make);
    const char* drawn = interned_string_text(item.name);
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(std::string(drawn), "");
    EXPECT_NE(std::string(drawn), "'Foo'");
    EXPECT_EQ(item.ident & whole, whole);
}

}  // namespace
