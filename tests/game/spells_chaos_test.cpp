// The Chaos spells on the realms' fixture: the aimed rows by level, the rows
// round the player, Chain Lightning, the meteor swarm, the wonder table of
// Wonder and Invoke Spirits, and the chaotic effect by index.
#include <gtest/gtest.h>

#include <set>

#include "effect/ancient_curse.h"
#include "game/realm_spells.h"
#include "game/realm_spells_fixture.h"
#include "game/spells_wonder.h"
#include "level/grid.h"
#include "monster/summoning.h"
#include "player/virtues.h"

namespace {

using namespace realm_spells_fixture;

// Pairs one spell number with the projection it should send: its type, and its radius and damage
// bounds as functions of level. The formulas are plain function pointers, so a row's lambda can
// capture nothing and must work from the level alone.
struct AimedRow {
    int spell, type;
    int (*radius)(int level);
    int (*low)(int level);
    int (*high)(int level);
};

// The radius of a bolt, zero at any level.
int none(int) { return 0; }

// Gives cast_wonder(true) the one-argument form that cast() takes. The spell number is dropped, so
// the 8 and the 17 passed by the tests below make no difference.
bool invoke_spirits(int) { return cast_wonder(true); }

// The Chance virtue held in the first slot: its value.
int chance_virtue() {
    // The id is written on each call, so the first call plants the virtue and later ones read it
    // back. Callers compare two readings rather than trusting a starting value.
    player->virtue_ids[0] = VIRTUE_CHANCE;
    return player->virtue_values[0];
}

// Checks type, radius and damage range for the spells that take a direction. Damage is rolled, so
// a row gives the lowest and highest total: n eight-sided dice run from n to 8 * n.
TEST_F(RealmSpells, ChaosAimedRowsByLevel) {
    // Divisions are whole-number and cut toward zero. For spell 5, level 1 gives 8 + (-4) / 4 = 7
    // dice, or 7 to 56, while level 4 gives 8 + (-1) / 4 = 8 dice, or 8 to 64. Spell 4 at level 30
    // has radius 3 and damage 48 to 63.
    const AimedRow rows[] = {
        {0, GF_MISSILE, none, [](int l) { return 3 + (l - 1) / 5; }, [](int l) { return 4 * (3 + (l - 1) / 5); }},
        {4, GF_MISSILE, [](int l) { return l >= 30 ? 3 : 2; }, [](int l) { return l + 3 + l / 2; },
         [](int l) { return l + 18 + l / 2; }},
        {5, GF_FIRE, none, [](int l) { return 8 + (l - 5) / 4; }, [](int l) { return 8 * (8 + (l - 5) / 4); }},
        {6, GF_DISINTEGRATE, none, [](int l) { return 8 + (l - 5) / 4; }, [](int l) { return 8 * (8 + (l - 5) / 4); }},
        {9, GF_CHAOS, none, [](int l) { return 10 + (l - 5) / 4; }, [](int l) { return 8 * (10 + (l - 5) / 4); }},
        {11, GF_MANA, none, [](int l) { return 11 + (l - 5) / 4; }, [](int l) { return 8 * (11 + (l - 5) / 4); }},
        {12, GF_FIRE, [](int) { return 2; }, [](int l) { return l + 55; }, [](int l) { return l + 55; }},
        {13, GF_AWAY_ALL, none, [](int l) { return l; }, [](int l) { return l; }},
        {15, GF_CHAOS, [](int l) { return l / 5; }, [](int l) { return l + 66; }, [](int l) { return l + 66; }},
        {19, GF_DISINTEGRATE, [](int l) { return 3 + l / 40; }, [](int l) { return l + 80; }, [](int l) { return l + 80; }},
        {24, GF_GRAVITY, none, [](int l) { return 9 + (l - 5) / 4; }, [](int l) { return 8 * (9 + (l - 5) / 4); }},
        {28, GF_ROCKET, [](int) { return 2; }, [](int l) { return l + 120; }, [](int l) { return l + 120; }},
        {29, GF_MANA, [](int) { return 4; }, [](int l) { return 2 * l + 300; }, [](int l) { return 2 * l + 300; }},
        {30, GF_CHAOS, [](int) { return 2; }, [](int) { return 10; }, [](int) { return 10; }},
    };
    // Levels 1 and 4 lie on either side of the rounding of (l - 5) / 4, and 30 is where spell 4
    // widens from radius 2 to 3. Row 30 stays at 10 throughout because it follows hit points,
    // which this loop does not set.
    for (int level : {1, 4, 30, 50}) {
        become(CLASS_MAGE, level);
        for (const AimedRow& row : rows) {
            SCOPED_TRACE(level);
            expect_projection(cast_chaos_spell, row.spell, row.type, row.radius(level), row.low(level),
                              row.high(level));
        }
    }
    // The table compares only projections, so the rocket's message needs a cast of its own. Key
    // "6" aims east.
    EXPECT_TRUE(cast(cast_chaos_spell, 28, "6"));
    EXPECT_TRUE(said("You launch a rocket!"));
    // Breathe Logrus breathes what hit points are left, down to the last.
    player->hp = 1;
    // With one hit point left both bounds meet at 1, so this damage is exact.
    expect_projection(cast_chaos_spell, 30, GF_CHAOS, 2, 1, 1);
}

// These spells get no direction key, and the grid checked is the player's own, the centre of the
// ball. At level 30 spell 10 should do 75 with radius 5, and spell 26 should do 210 with radius 8.
TEST_F(RealmSpells, ChaosRowsRoundThePlayer) {
    for (int level : {1, 30, 50}) {
        become(CLASS_MAGE, level);
        EXPECT_TRUE(cast(cast_chaos_spell, 10));
        EXPECT_TRUE(said("BOOM! Shake the room!"));
        // A fatal check, because the next lines read through the pointer.
        ASSERT_NE(hit_at(player->y, player->x), nullptr);
        EXPECT_EQ(hit_at(player->y, player->x)->type, GF_SOUND);
        EXPECT_EQ(hit_at(player->y, player->x)->damage, level + 45);
        EXPECT_EQ(radius(), level / 10 + 2);
        EXPECT_TRUE(cast(cast_chaos_spell, 26));
        ASSERT_NE(hit_at(player->y, player->x), nullptr);
        EXPECT_EQ(hit_at(player->y, player->x)->type, GF_FIRE);
        EXPECT_EQ(hit_at(player->y, player->x)->damage, 2 * level + 150);
        EXPECT_EQ(radius(), 8);
    }
    // The glowing hands come once.
    player->confusing_touch = 0;
    // Starting from zero, the first cast sets the touch and says so. The second still counts as
    // cast but finds it set and stays silent; that check needs cast() to start with an empty
    // message log.
    EXPECT_TRUE(cast(cast_chaos_spell, 3));
    EXPECT_TRUE(said("Your hands start glowing."));
    EXPECT_EQ(player->confusing_touch, 1);
    EXPECT_TRUE(cast(cast_chaos_spell, 3));
    EXPECT_FALSE(said("Your hands start glowing."));
}

TEST_F(RealmSpells, ChainLightningAsksNothingAndStrikesEveryWay) {
    become(CLASS_MAGE, 30);
    put_target_monster();
    // A spell that aimed would send its beams toward this target. Finding hits in eight directions
    // shows that the target is ignored, and no key is supplied for a prompt.
    player->target_monster = 1;
    EXPECT_TRUE(cast(cast_chaos_spell, 17));
    std::set<int> damages;
    std::set<std::pair<int, int>> ways;
    for (const Hit& h : monster_hits()) {
        EXPECT_EQ(h.type, GF_ELEC);
        // The bounds for level 30, those of eight eight-sided dice.
        EXPECT_GE(h.damage, 8);
        EXPECT_LE(h.damage, 64);
        damages.insert(h.damage);
        const int dy = h.y - player->y, dx = h.x - player->x;
        // Keeps hits exactly two grids out on a compass line, where both offsets are 0, 2 or -2.
        // Halving them gives the direction: (2, -2) becomes (1, -1). A grid such as (1, 2) belongs
        // to no single direction and is passed over.
        if (std::abs(dy) == 2 || std::abs(dx) == 2)
            if (dy == 0 || dx == 0 || std::abs(dy) == std::abs(dx)) ways.insert({dy / 2, dx / 2});
    }
    EXPECT_EQ(ways.size(), 8u) << "the eight compass directions";
    // One roll shared by the beams would leave a single value in the set.
    EXPECT_GT(damages.size(), 1u) << "fresh dice for each beam";
}

TEST_F(RealmSpells, SummonDemonSpeaksOnlyWhenOneCame) {
    bool servant = false, foe = false;
    // The side the demon takes is random, so thirty seeds are tried and both outcomes must turn up
    // at least once.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        rng_seed(seed);
        // The cast counts as done even though nothing arrives.
        EXPECT_TRUE(cast(cast_chaos_spell, 23));
        // The type asked for is the same on both sides. Only the sign of summoner differs: below
        // zero asks for a servant, anything else for a foe.
        EXPECT_EQ(summon_type, 16);
        (summoner < 0 ? servant : foe) = true;
        // The fixture's races answer no summons.
        EXPECT_FALSE(said("The area fills with a stench of sulphur and brimstone."));
    }
    EXPECT_TRUE(servant);
    EXPECT_TRUE(foe);
}

// Adds control over which grids are in view, a filter that reduces the recorded hits to one per
// meteor, and a grid reader that counts reads outside the level.
class MeteorSwarm : public RealmSpells {
protected:
    // Only the grids the test names are in view.
    static void only_in_view(bool (*seen)(int y, int x)) {
        // The upper limits are exclusive, as in the bounds used by the edge test below.
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x) {
                GridCell& cell = at(y, x);
                // Changes the view bit and leaves the cell's other flags alone. The bit operations
                // yield an int, hence the cast back to a byte.
                cell.info = static_cast<uint8_t>(seen(y, x) ? (cell.info | GRID_VIEW) : (cell.info & ~GRID_VIEW));
            }
    }
    // The centres of the meteors, each checked.
    std::vector<Hit> meteors() {
        // Two meteors on one grid give two entries, so the size of the result is the number of
        // meteors and not of distinct grids.
        std::vector<Hit> out;
        for (const Hit& h : monster_hits()) {
            // A blast also reports the grids around its centre, at a distance above zero. Dropping
            // those leaves one hit for each meteor.
            if (h.distance != 0) continue;
            EXPECT_EQ(h.type, GF_METEOR);
            // Multiplication comes before the halving: level 25 gives 75 / 2 = 37, where 3 * (25 /
            // 2) would give 36.
            EXPECT_EQ(h.damage, 3 * player->level / 2);
            EXPECT_TRUE(in_level_interior(h.y, h.x));
            EXPECT_TRUE(at(h.y, h.x).info & GRID_VIEW);
            EXPECT_LE(grid_distance(player->y, player->x, h.y, h.x), 5);
            out.push_back(h);
        }
        return out;
    }
    // Static because checked_grid has no object to work on. It keeps its value between tests, so a
    // test must reset it before counting.
    static inline int outside_reads = 0;
    // Takes the place of grid_at. A read outside the level is counted and answered with the corner
    // cell, so the test can finish and report a number. The at() helper must not itself go through
    // grid_at, or this would call itself without end.
    static GridCell& checked_grid(int y, int x) {
        if (!in_level_bounds(y, x)) {
            ++outside_reads;
            return at(level_min_y, level_min_x);
        }
        return at(y, x);
    }
};

TEST_F(MeteorSwarm, FallsOnGridsInViewWithinFive) {
    only_in_view([](int, int) { return true; });
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        rng_seed(seed);
        EXPECT_TRUE(cast(cast_chaos_spell, 25));
        const size_t count = meteors().size();
        // The bounds are for a single cast, so they rely on the hit list starting empty each time.
        EXPECT_GE(count, 10u);
        EXPECT_LE(count, 20u);
    }
    // A corridor one grid wide, ending at the player: fewer grids qualify.
    const int row = player->y;
    // The lambda cannot capture, so it reads the player's position from the global record and not
    // from the local row.
    only_in_view([](int y, int x) { return y == player->y && x <= player->x; });
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        rng_seed(seed);
        EXPECT_TRUE(cast(cast_chaos_spell, 25));
        const std::vector<Hit> fell = meteors();
        // Fewer grids must not mean fewer meteors. At least ten fall on at most five columns, so
        // some grids are struck more than once.
        EXPECT_GE(fell.size(), 10u);
        std::set<int> columns;
        for (const Hit& h : fell) {
            EXPECT_EQ(h.y, row);
            columns.insert(h.x);
        }
        EXPECT_LE(columns.size(), 5u);
    }
    // With nothing in view the first meteor finds no grid: none falls.
    only_in_view([](int, int) { return false; });
    // The cast still succeeds when nothing falls.
    EXPECT_TRUE(cast(cast_chaos_spell, 25));
    EXPECT_TRUE(meteors().empty());
}

TEST_F(MeteorSwarm, BesideTheEdgeReadsNothingOutsideTheLevel) {
    only_in_view([](int, int) { return true; });
    // The real reader has to be put back before the test returns. The checks made while it is
    // replaced are therefore non-fatal: an ASSERT that failed there would return early and leave
    // checked_grid in place for later tests.
    const auto saved = grid_at;
    grid_at = checked_grid;
    outside_reads = 0;
    // The innermost corners: the upper limits are exclusive, so level_max - 1 is the outer edge
    // and level_max - 2 the grid inside it. From level_min + 1 a meteor offset of -5 would land at
    // level_min - 4, outside the level.
    for (auto [y, x] : {std::pair{level_min_y + 1, level_min_x + 1}, std::pair{level_max_y - 2, level_max_x - 2}}) {
        place_player(y, x);
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            rng_seed(seed);
            EXPECT_TRUE(cast(cast_chaos_spell, 25));
            EXPECT_FALSE(meteors().empty());
        }
    }
    grid_at = saved;
    EXPECT_EQ(outside_reads, 0);
}

// The wonder table by the die at each bound and one past it, aimed east at
// the monster three grids away.
TEST_F(RealmSpells, TheWonderTableByDie) {
    become(CLASS_MAGE, 30);
    put_target_monster();
    struct Row {
        int die, type, radius;  // type 0: a bolt of its own kind, not looked at
    };
    // Each row holds the first die of its band, and the loop also tries that die plus four. Row 31
    // is checked at 31 and 35, the last before 36; row 41 is checked at 41 and 45, although its
    // band runs on to 50.
    const Row rows[] = {{31, GF_MISSILE, 0}, {36, GF_OLD_CONF, 0}, {41, GF_POIS, 3},  {51, GF_ELEC, 0},
                        {56, GF_COLD, 0},    {61, GF_ACID, 0},     {66, GF_FIRE, 0},  {71, GF_OLD_DRAIN, 0},
                        {76, GF_ELEC, 2},    {81, GF_ACID, 2},     {86, GF_ICE, 3},   {91, GF_FIRE, 3},
                        {96, GF_OLD_DRAIN, 0}};
    for (const Row& row : rows) {
        for (int die : {row.die, row.die + 4}) {
            SCOPED_TRACE(die);
            hits.clear();
            // The effect is called with its die and direction given, so neither a roll nor a
            // prompt comes in. The hit list is emptied by hand first, so that hit_at cannot find
            // the previous die's projection.
            act([&] { wonder_effect(die, 6, false); });
            const Hit* aimed = hit_at(player->y, player->x + 3);
            ASSERT_NE(aimed, nullptr);
            EXPECT_EQ(aimed->type, row.type);
            EXPECT_EQ(radius(), row.radius);
        }
    }
    // The spirits' own low rows, and the same as Wonder's from 26 on.
    struct Spirits {
        int die;
        const char* text;
    };
    // Both ends of three bands: 1 to 7 summons, 8 to 13 frightens and 14 to 25 confuses. None of
    // them sends a projection, which the empty hit list confirms.
    for (const Spirits& s : {Spirits{1, "Oh no! Mouldering forms rise from the earth around you!"},
                             Spirits{7, "Oh no! Mouldering forms rise from the earth around you!"},
                             Spirits{8, "An unnamable evil brushes against your mind..."},
                             Spirits{13, "An unnamable evil brushes against your mind..."},
                             Spirits{14, "Your head is invaded by a horde of gibbering spectral voices..."},
                             Spirits{25, "Your head is invaded by a horde of gibbering spectral voices..."}}) {
        SCOPED_TRACE(s.die);
        clear_message_log();
        // Cleared for each die so that the amounts checked below come from this effect alone.
        player->fear = player->confusion = 0;
        hits.clear();
        act([&] { wonder_effect(s.die, 6, true); });
        EXPECT_TRUE(said(s.text));
        EXPECT_TRUE(hits.empty());
        if (s.die <= 7) {
            EXPECT_EQ(summon_type, 17);
        } else if (s.die <= 13) {
            EXPECT_GE(player->fear, 4);
        } else {
            EXPECT_GE(player->confusion, 4);
        }
    }
    hits.clear();
    // One die from the shared part of the table: 41 gives the spirits the same poison ball as
    // Wonder.
    act([&] { wonder_effect(41, 6, true); });
    ASSERT_NE(hit_at(player->y, player->x + 3), nullptr);
    EXPECT_EQ(hit_at(player->y, player->x + 3)->type, GF_POIS);
    // The great effects heal at the top.
    player->hp = 10;
    // Die 110 restores exactly 300 hit points, from 10 to 310, while 109 just below restores none.
    act([&] { wonder_effect(110, 6, false); });
    EXPECT_EQ(player->hp, 310);
    player->hp = 10;
    act([&] { wonder_effect(109, 6, false); });
    EXPECT_EQ(player->hp, 10);
}

TEST_F(RealmSpells, WonderAndInvokeSpiritsFrameTheDie) {
    // Over many seeds: the surge only above 100, which level 1 never draws,
    // the chuckle only for the spirits, each spell with its own words, and
    // Chance now and then. Level 25 draws up to 105, short of the symbol
    // prompt of the extermination.
    for (bool spirits : {false, true}) {
        for (int level : {1, 25}) {
            become(CLASS_MAGE, level);
            put_target_monster();
            int surges = 0, chuckles = 0, chances = 0;
            for (uint32_t seed = 1; seed <= 150; ++seed) {
                rng_seed(seed);
                const int chance = chance_virtue();
                ASSERT_TRUE(cast(spirits ? invoke_spirits : cast_chaos_spell, 8, "6"));
                // The check yields a bool, so each cast adds one or nothing.
                surges += said(spirits ? "You feel a surge of eldritch force!" : "You feel a surge of power!");
                chuckles += said("Sepulchral voices chuckle. 'Soon you will join us, mortal.'");
                EXPECT_EQ(said("You call on the power of the dead..."), spirits);
                // Counts the casts that raised Chance, not by how much.
                chances += chance_virtue() > chance;
            }
            SCOPED_TRACE(std::to_string(spirits) + " " + std::to_string(level));
            // Demands both halves: no surge at all at level 1, and at least one at level 25. There
            // the die tops out at 105, so about five casts in a hundred pass 100, some seven in
            // 150.
            EXPECT_EQ(surges > 0, level == 25);
            EXPECT_EQ(chuckles > 0, spirits);
            EXPECT_GT(chances, 10);
        }
    }
}

TEST_F(RealmSpells, CancellingWonderKeepsItsChanceAndInvokeSpiritsChangesNothing) {
    become(CLASS_MAGE, 1);
    int wonder_chances = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        rng_seed(seed);
        const int before = chance_virtue();
        // Escape at the direction prompt makes the cast fail, yet Chance gained before the prompt
        // stays.
        EXPECT_FALSE(cast(cast_chaos_spell, 8, "\x1b"));
        wonder_chances += chance_virtue() - before;
        const int again = chance_virtue();
        EXPECT_FALSE(cast(invoke_spirits, 17, "\x1b"));
        // Unlike Wonder, the cancelled spirits leave Chance exactly as it was.
        EXPECT_EQ(chance_virtue(), again);
        EXPECT_TRUE(hits.empty());
    }
    // A die of 25 or less comes about one time in four at level 1.
    EXPECT_GT(wonder_chances, 5);
}

TEST_F(RealmSpells, TheChaoticEffectByIndex) {
    // The ancient curse at both ends.
    for (int index : {-1, 38, 45}) {
        // The counter is a running total, so the difference shows that the curse was called
        // exactly once.
        const int calls = ancient_curse_calls;
        act([&] { chaotic_effect(index, 31); });
        EXPECT_EQ(ancient_curse_calls, calls + 1) << index;
    }
    // The ball on the player's own grid.
    for (int power : {0, 9, 10, 31}) {
        hits.clear();
        act([&] { chaotic_effect(31, power); });
        ASSERT_NE(hit_at(player->y, player->x), nullptr);
        EXPECT_EQ(hit_at(player->y, player->x)->type, GF_CHAOS);
        EXPECT_EQ(hit_at(player->y, player->x)->damage, power + 5);
        EXPECT_EQ(radius(), power / 10 + 1);
    }
    // One type of the six for all eight summons.
    std::set<int> types;
    // The type is drawn at random, so forty seeds are used to see the whole range.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        rng_seed(seed);
        act([&] { chaotic_effect(33, 31); });
        types.insert(summon_type);
        EXPECT_EQ(summoner, 0);
    }
    // Comparing whole sets fails both when a type is missing and when an unexpected one appears.
    EXPECT_EQ(types, (std::set<int>{33, 34, 35, 36, 37, 38}));
    // The short teleports of the first rows.
    const int y = player->y, x = player->x;
    act([&] { chaotic_effect(0, 0); });
    EXPECT_TRUE(player->y != y || player->x != x);
    EXPECT_LE(grid_distance(y, x, player->y, player->x), 20);
}

TEST_F(RealmSpells, PowerZeroDrawsOnlyTheCurseAndTheTeleports) {
    // Only the rows -1..7 move the player or call the curse; nothing else
    // may happen with power 0.
    int curses = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        rng_seed(seed);
        const int calls = ancient_curse_calls;
        const int y = player->y, x = player->x;
        hits.clear();
        act([] { wild_chaos_effect(0); });
        // Either the counter moved or the player did. A curse may have further effects, so
        // position and hits are checked only when none was called.
        const bool cursed = ancient_curse_calls != calls;
        curses += cursed;
        if (!cursed) {
            EXPECT_TRUE(player->y != y || player->x != x) << seed;
            EXPECT_TRUE(hits.empty());
        }
    }
    // With nine rows equally likely, the curse would come about 22 times in 200, well inside these
    // limits.
    EXPECT_GT(curses, 5);
    EXPECT_LT(curses, 50);
}

}  // namespace

namespace {

// Here the summons can really be answered, so the messages and the monsters themselves are
// compared.
TEST_F(RealmSummons, SummonDemonNamesTheServantOrTheFoeThatCame) {
    bool servant = false, foe = false;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        rng_seed(seed);
        // Takes away the previous seed's demons, so that arrivals() shows only what this cast
        // brought.
        clear_level();
        EXPECT_TRUE(cast(cast_chaos_spell, 23));
        EXPECT_EQ(summon_type, SUMMON_DEMON);
        const std::vector<int> came = arrivals();
        ASSERT_FALSE(came.empty());
        // Exactly two messages, and their order matters: the smell first, then the words of the
        // demon.
        ASSERT_EQ(messages().size(), 2u);
        EXPECT_EQ(messages()[0], "The area fills with a stench of sulphur and brimstone.");
        // The first arrival decides the expected words; the loop below requires the others to be
        // on the same side.
        const bool pets = (monster_list[came[0]].status & STATUS_PET) != 0;
        EXPECT_EQ(messages()[1], pets ? "'What is thy bidding... Master?'"
                                      : "'NON SERVIAM! Wretch! I shall feast on thy mortal soul!'");
        for (int index : came) EXPECT_EQ((monster_list[index].status & STATUS_PET) != 0, pets);
        (pets ? servant : foe) = true;
    }
    EXPECT_TRUE(servant);
    EXPECT_TRUE(foe);
    // Walled in, nothing can come and nothing is said.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (dy != 0 || dx != 0) at(player->y + dy, player->x + dx).feature = FEAT_GRANITE;
    // Run after the walls are placed, to remove the last seed's monsters and leave the player shut
    // in.
    clear_level();
    EXPECT_TRUE(cast(cast_chaos_spell, 23));
    EXPECT_TRUE(arrivals().empty());
    EXPECT_TRUE(messages().empty());
}

}  // namespace
