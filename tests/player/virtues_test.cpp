// Virtues: the starting set by class, race and realms, the random fill, the
// bounds of adjustment and the wording of the report.
#include "player/virtues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/rng.h"

namespace {

using Slots = std::array<int, virtue_slot_count>;

// A slot the starting set leaves to chance must hold one of these nine ids. Faith, Knowledge,
// Nature and the rest can come only from class, race or realm, so finding one of them in a random
// slot fails the test.
const std::set<int> drawable = {VIRTUE_SACRIFICE, VIRTUE_COMPASSION, VIRTUE_VALOR,
                                VIRTUE_HONOR,     VIRTUE_JUSTICE,    VIRTUE_TEMPERANCE,
                                VIRTUE_HARMONY,   VIRTUE_PATIENCE,   VIRTUE_DILIGENCE};

// The tests work on the one global player record, so it is wiped both before and after each of
// them. No test then sees virtues, values or the wizard flag left by another.
class Virtues : public testing::Test {
protected:
    void SetUp() override { wipe_player_record(); }
    void TearDown() override { wipe_player_record(); }

    // Overwrites all eight slots, so nothing survives from an earlier call. Ids left out of the
    // braces become 0, which is an empty slot: hold({VIRTUE_VALOR}) sets slot 0 and empties the
    // other seven. The value goes into every slot, the empty ones included.
    static void hold(const Slots& ids, int value = 0) {
        for (int k = 0; k < virtue_slot_count; ++k) {
            player->virtue_ids[k] = static_cast<int16_t>(ids[k]);
            player->virtue_values[k] = static_cast<int16_t>(value);
        }
    }
    // Returns the report as it would stand in a file, one string for each line. fgets keeps the
    // newline, so the expected texts must end in one too.
    static std::vector<std::string> report() {
        FILE* file = std::tmpfile();
        EXPECT_TRUE(write_virtue_report(file));
        // The stream stands at its end after the writing. Without going back to the start, the
        // loop would read nothing, and C also asks for a reposition between writing and reading
        // the same stream.
        std::rewind(file);
        std::vector<std::string> lines;
        char line[256];
        while (std::fgets(line, sizeof line, file)) lines.emplace_back(line);
        std::fclose(file);
        return lines;
    }
};

// One character and the slots it must get whatever the seed. Slots left out at the end of the list
// are 0 as well, so they count as random.
struct StartCase {
    const char* what;
    int class_id, race, realm1, realm2;
    Slots fixed;  // 0: filled at random
};

// Positions matter here as well as ids. A duplicate leaves a gap that is filled at random, and
// later virtues don't move up into it: the Hobbit Priest has Faith and Temperance in slots 0 and
// 1, a random virtue in slot 2 where the race's would have gone, and Vitality still in slot 3.
TEST_F(Virtues, StartingSetComesFromClassRaceAndRealmsAndTheRestAtRandom) {
    const StartCase cases[] = {
        {"Paladin Human of Life", CLASS_PALADIN, RACE_HUMAN, REALM_LIFE, REALM_NONE,
         {VIRTUE_JUSTICE, VIRTUE_VALOR, VIRTUE_HONOR, VIRTUE_FAITH, VIRTUE_INDIVIDUALISM, VIRTUE_VITALITY}},
        {"Hobbit Priest: the race's Temperance is a duplicate", CLASS_PRIEST, RACE_HOBBIT, REALM_LIFE, REALM_NONE,
         {VIRTUE_FAITH, VIRTUE_TEMPERANCE, 0, VIRTUE_VITALITY}},
        {"High-Elf of Life takes Compassion, Vitality being held", CLASS_PRIEST, RACE_HIGH_ELF, REALM_LIFE,
         REALM_NONE, {VIRTUE_FAITH, VIRTUE_TEMPERANCE, VIRTUE_VITALITY, VIRTUE_COMPASSION}},
        {"Gnome Mage of Sorcery and Trump: three Knowledge duplicates", CLASS_MAGE, RACE_GNOME, REALM_SORCERY,
         REALM_TRUMP, {VIRTUE_KNOWLEDGE, VIRTUE_MYSTICISM}},
        {"Elf Ranger of Nature then Nature's second choice", CLASS_RANGER, RACE_ELF, REALM_NATURE, REALM_CHAOS,
         {VIRTUE_NATURE, VIRTUE_TEMPERANCE, 0, VIRTUE_HARMONY, VIRTUE_CHANCE}},
        {"Beastman Chaos-Warrior of Chaos: race and realm both repeat the class", CLASS_CHAOS_WARRIOR,
         RACE_BEASTMAN, REALM_CHAOS, REALM_NONE, {VIRTUE_CHANCE, VIRTUE_INDIVIDUALISM}},
        {"Arcane takes no slot", CLASS_ROGUE, RACE_KLACKON, REALM_ARCANE, REALM_NONE,
         {VIRTUE_HONOR, VIRTUE_DILIGENCE}},
        {"Monk Ghoul of Death and Nature fills seven slots", CLASS_MONK, RACE_GHOUL, REALM_DEATH, REALM_NATURE,
         {VIRTUE_FAITH, VIRTUE_HARMONY, VIRTUE_TEMPERANCE, VIRTUE_PATIENCE, VIRTUE_UNLIFE, 0, VIRTUE_NATURE}},
        {"Mindcrafter Mindflayer", CLASS_MINDCRAFTER, RACE_MINDFLAYER, REALM_NONE, REALM_NONE,
         {VIRTUE_HARMONY, VIRTUE_ENLIGHTENMENT, VIRTUE_PATIENCE}},
    };
    for (const StartCase& c : cases) {
        // Fixed slots must come out the same for each of the twenty seeds, while the random ones
        // may differ but must stay drawable and distinct.
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            // Ids from the previous seed would otherwise still be held when the next set is
            // assigned.
            wipe_player_record();
            player->class_id = static_cast<uint8_t>(c.class_id);
            player->race_id = static_cast<uint8_t>(c.race);
            player->realm1 = static_cast<uint8_t>(c.realm1);
            player->realm2 = static_cast<uint8_t>(c.realm2);
            // The wipe has just zeroed the values, so without this line the check for 0 below
            // would pass even if the assignment never cleared them.
            player->virtue_values[3] = 40;  // left from an earlier character
            rng_seed(seed);
            assign_starting_virtues();
            // insert() reports false in its second member when the id is already there, which is
            // how a virtue held twice is caught, whether it was fixed or drawn.
            std::set<int> seen;
            for (int k = 0; k < virtue_slot_count; ++k) {
                int id = player->virtue_ids[k];
                if (c.fixed[k] != 0) EXPECT_EQ(id, c.fixed[k]) << "slot " << k;
                else EXPECT_TRUE(drawable.count(id)) << "slot " << k << " holds " << id;
                EXPECT_TRUE(seen.insert(id).second) << "slot " << k << " repeats " << id;
                EXPECT_EQ(player->virtue_values[k], 0);
            }
        }
    }
}

// Each draw is made into an empty record, and the ids are counted. The widths add up to 29, so a
// band one wide should come up about 1000 times in 29000 draws, and Valor, six wide, about 6000
// times.
TEST_F(Virtues, RandomDrawFollowsItsBands) {
    // Widths of the bands of rand(29): the count of each virtue is about
    // width / 29 of the draws.
    const std::pair<int, int> widths[] = {{VIRTUE_SACRIFICE, 3}, {VIRTUE_COMPASSION, 3}, {VIRTUE_VALOR, 6},
                                          {VIRTUE_HONOR, 5},     {VIRTUE_JUSTICE, 4},    {VIRTUE_TEMPERANCE, 2},
                                          {VIRTUE_HARMONY, 2},   {VIRTUE_PATIENCE, 3},   {VIRTUE_DILIGENCE, 1}};
    constexpr int draws = 29000;
    std::array<int, virtue_id_count> counts{};
    // The fixed seed makes the counts the same on each run, so the tolerance below can't fail now
    // and then by chance.
    rng_seed(11);
    for (int i = 0; i < draws; ++i) {
        // A draw passes over what is held. Without emptying the slots, the virtue drawn last time
        // would still be in slot 0 and could distort the widths.
        hold({});
        pick_random_virtue(0);
        ++counts[static_cast<size_t>(player->virtue_ids[0])];
    }
    int total = 0;
    for (auto [id, width] : widths) {
        SCOPED_TRACE(virtue_names[id]);
        // The tolerance is 15 percent of the expected count: 6000 give or take 900 for Valor, 1000
        // give or take 150 for Diligence.
        EXPECT_NEAR(counts[static_cast<size_t>(id)], width * 1000, width * 150);
        total += counts[static_cast<size_t>(id)];
    }
    // A draw of some other id would be counted in its own cell but not added here, leaving the
    // total short of 29000.
    EXPECT_EQ(total, draws);  // nothing outside the nine
}

// Diligence has the narrowest band, 1 in 29, so a draw that ignored the held virtues would hardly
// ever pass by luck.
TEST_F(Virtues, RandomDrawSkipsWhatIsHeld) {
    // Eight of the nine drawable held: the draw can only give Diligence.
    hold({VIRTUE_SACRIFICE, VIRTUE_COMPASSION, VIRTUE_VALOR, VIRTUE_HONOR, VIRTUE_JUSTICE, VIRTUE_TEMPERANCE,
          VIRTUE_HARMONY, VIRTUE_PATIENCE});
    rng_seed(3);
    pick_random_virtue(7);
    EXPECT_EQ(player->virtue_ids[7], VIRTUE_DILIGENCE);
}

// The bounds are -125 and 125. Valor sits in the middle slot, so a change that strays into a
// neighbour shows up in slot 0 or 2.
TEST_F(Virtues, AdjustmentStaysWithinBounds) {
    struct Case {
        int start, amount, after;
    };
    // 120 and 10 make 130, which is held at 125. The INT_MAX and INT_MIN cases need the limit
    // applied before the result is narrowed to 16 bits: cut down first, they would turn into -1
    // and 0. A start of 130 goes to 129 when lowered by 1, but to 125 when raised by 1.
    const Case cases[] = {
        {120, 10, 125}, {0, -300, -125}, {-125, -1, -125}, {125, 1, 125}, {5, 0, 5},
        {-10, 25, 15},  {0, INT_MAX, 125}, {0, INT_MIN, -125},
        // A value already out of bounds (an old savefile) is only pulled back
        // toward them by a change in that direction.
        {130, -1, 129}, {130, 1, 125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " by " + std::to_string(c.amount));
        hold({VIRTUE_HONOR, VIRTUE_VALOR, VIRTUE_FAITH});
        player->virtue_values[1] = static_cast<int16_t>(c.start);
        adjust_virtue(VIRTUE_VALOR, c.amount);
        EXPECT_EQ(player->virtue_values[1], c.after);
        EXPECT_EQ(player->virtue_values[0], 0);
        EXPECT_EQ(player->virtue_values[2], 0);
    }
}

// Changing a virtue that is not held must do nothing at all, and has_virtue must deny it.
TEST_F(Virtues, OnlyHeldVirtuesChange) {
    // Every slot starts at 7, the empty ones too, so a change to any of them would be seen.
    hold({VIRTUE_HONOR, VIRTUE_VALOR, 0, VIRTUE_FAITH}, 7);
    // 0 is the id of an empty slot and does stand in the record, yet it must not count as held.
    // Nature is a real virtue that is not held, and the last two lie just outside the range of
    // ids. The int{} keeps the list to one type, which the loop needs to deduce it.
    for (int id : {0, int{VIRTUE_NATURE}, -1, virtue_id_count}) {
        SCOPED_TRACE(id);
        adjust_virtue(id, 50);
        EXPECT_FALSE(has_virtue(id));
        for (int k = 0; k < virtue_slot_count; ++k) EXPECT_EQ(player->virtue_values[k], 7) << "slot " << k;
    }
    EXPECT_TRUE(has_virtue(VIRTUE_FAITH));
    // A duplicate (only in a damaged record): the first slot takes the change.
    hold({VIRTUE_HONOR, VIRTUE_VALOR, VIRTUE_HONOR});
    adjust_virtue(VIRTUE_HONOR, 3);
    EXPECT_EQ(player->virtue_values[0], 3);
    EXPECT_EQ(player->virtue_values[2], 0);
}

// Each band is tested at both its ends, so a limit moved by one fails.
TEST_F(Virtues, ReportWordsEachValueBand) {
    struct Band {
        int value;
        const char* line;
    };
    // The two sides are not mirror images. A positive limit opens the stronger band, so 20 is
    // already "virtuous" and 100 the "living embodiment", while a negative limit still belongs to
    // the milder one: -20 has only "strayed" and -100 is an "arch-enemy", not yet the "polar
    // opposite".
    const Band bands[] = {
        {-125, "You are the polar opposite of Valor.\n"},
        {-101, "You are the polar opposite of Valor.\n"},
        {-100, "You are an arch-enemy of Valor.\n"},
        {-81, "You are an arch-enemy of Valor.\n"},
        {-80, "You are a bitter enemy of Valor.\n"},
        {-61, "You are a bitter enemy of Valor.\n"},
        {-60, "You are an enemy of Valor.\n"},
        {-41, "You are an enemy of Valor.\n"},
        {-40, "You have sinned against Valor.\n"},
        {-21, "You have sinned against Valor.\n"},
        {-20, "You have strayed from the path of Valor.\n"},
        {-1, "You have strayed from the path of Valor.\n"},
        {0, "You are neutral to Valor.\n"},
        {1, "You are somewhat virtuous in Valor.\n"},
        {19, "You are somewhat virtuous in Valor.\n"},
        {20, "You are virtuous in Valor.\n"},
        {39, "You are virtuous in Valor.\n"},
        {40, "You are very virtuous in Valor.\n"},
        {59, "You are very virtuous in Valor.\n"},
        {60, "You are a champion of Valor.\n"},
        {79, "You are a champion of Valor.\n"},
        {80, "You are a great champion of Valor.\n"},
        {99, "You are a great champion of Valor.\n"},
        {100, "You are the living embodiment of Valor.\n"},
        {125, "You are the living embodiment of Valor.\n"},
    };
    for (const Band& band : bands) {
        SCOPED_TRACE(band.value);
        hold({VIRTUE_VALOR});
        player->virtue_values[0] = static_cast<int16_t>(band.value);
        std::vector<std::string> lines = report();
        // Empty slots print a line too, hence eight. This is an ASSERT because the next line reads
        // lines[0], which must exist.
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[0], band.line);
    }
}

// The ids 0, 19 and -4 all give the same line with an empty name, and the slots after them are
// still reported. The value 30 lies in the band from 20 to 39, so each named virtue reads
// "virtuous".
TEST_F(Virtues, ReportNamesEverySlotAndCopesWithBadIds) {
    hold({VIRTUE_COMPASSION, VIRTUE_INDIVIDUALISM, 0, 19, -4, VIRTUE_UNLIFE, VIRTUE_KNOWLEDGE, VIRTUE_HONOR}, 30);
    // Set before the first report, so that report also shows that the alignment stays hidden from
    // an ordinary character.
    player->alignment = -42;
    const std::vector<std::string> expected = {
        "You are virtuous in Compassion.\n", "You are virtuous in Individualism.\n", "Oops. No info about .\n",
        "Oops. No info about .\n",           "Oops. No info about .\n",            "You are virtuous in Unlife.\n",
        "You are virtuous in Knowledge.\n",  "You are virtuous in Honor.\n",
    };
    EXPECT_EQ(report(), expected);
    // Only the wizard flag changes between the two reports; the alignment line must come last,
    // after the eight slots.
    player->wizard = 1;
    std::vector<std::string> wizard = expected;
    wizard.emplace_back("Your overall alignment is -42.\n");
    EXPECT_EQ(report(), wizard);
}

}  // namespace
