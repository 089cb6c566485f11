// Monsters casting at the player: the gates before a cast, the failure roll,
// every family of spells with its messages, projections and lore, and the
// irregular spells.
#include "monster/spells_at_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "effect/projection_types.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "monster/monster_names.h"
#include "monster/monster_recall.h"
#include "monster/monster_spells.h"
#include "monster/spell_fixture.h"
#include "monster/spell_choice.h"
#include "monster/monster_visibility.h"
#include "terminal/rng.h"

namespace {

// Lets monsters cast at the player and checks what comes of it: messages, recorded projections,
// changes to player and caster, and what the race's lore learns. Tests of whether and how often a
// monster casts go through monster_cast_at_player, with its gates and rolls; tests of a single
// spell call cast_spell_at_player, mostly by way of cast(). Projections are normally just
// recorded, and project_for_real() lets them take effect. Player, monster list, race records and
// random state are shared globals, so tests that loop over cases put back or clear what the last
// case changed.
class SpellsAtPlayer : public SpellTest {
protected:
    void SetUp() override {
        SpellTest::SetUp();
        rng_seed(114);
    }
    MonsterRace& race(int index) { return monster_races.records[monster(index).race]; }
    // The spell cast directly, every "-more-" its messages wait for answered.
    void cast(int index, int spell) {
        harness->type(std::string(40, '\x1b'));
        cast_spell_at_player(index, spell);
    }
    // The race's spells become this one alone.
    void only(int index, int spell) {
        // This edits the shared record, so other monsters of the race lose their spells too. Words
        // 3 to 5 hold the spells; the fire bolt, for one, ends up as a single bit in word 4.
        MonsterRace& r = race(index);
        r.flags[3] = r.flags[4] = r.flags[5] = 0;
        r.flags[static_cast<size_t>(spell_word_index(spell))] = spell_bit(spell);
    }
    static int live_monsters() {
        int count = 0;
        for (int i = 1; i < monster_top; ++i)
            if (monster_list[i].race != 0) ++count;
        return count;
    }
    // Every race's count of visible monsters equals its visible undisguised monsters.
    static void expect_visible_counts() {
        for (size_t r = 1; r < monster_races.count; ++r) {
            int visible = 0;
            for (int i = 1; i < monster_top; ++i) {
                const MonsterRecord& m = monster_list[i];
                // A disguised monster is left out even when its visible flag is set, so whoever
                // disguises one by hand must lower the count as well.
                if (m.race == static_cast<int>(r) && m.visible && !(m.status & STATUS_DISGUISED)) ++visible;
            }
            EXPECT_EQ(monster_races.records[r].visible_count, visible) << monster_races.name_of(monster_races.records[r]);
        }
    }
    // How many draws the call took, up to 8; -1 when more.
    static int draws_taken(const std::function<void()>& call) {
        // The count is found by replay. The number that follows the call is noted, then the old
        // state is restored and stepped 0, 1, 2 and up to 8 times until the same number comes
        // next. The range of 1 << 30 makes a chance match very unlikely.
        const RandomState before = random_state;
        call();
        const RandomState after = random_state;
        random_state = after;
        const int next = rng_below(1 << 30);
        for (int k = 0; k <= 8; ++k) {
            random_state = before;
            for (int d = 0; d < k; ++d) rng_below(2);
            if (rng_below(1 << 30) == next) {
                // The state is left where the call put it, so measuring does not shift the draws
                // of the code that follows.
                random_state = after;
                return k;
            }
        }
        random_state = after;
        return -1;
    }
};

TEST_F(SpellsAtPlayer, EachGateRefusesBeforeTheDrawsThatFollowIt) {
    struct Case {
        const char* what;
        const char* race;
        std::function<void(int)> setup;
        int draws;
    };
    // A count of 0 means the gate stands before any roll, and 1 that it stands behind a single
    // one. Moving a gate past a roll changes its number here even though the cast is still
    // refused.
    const Case cases[] = {
        {"confused", "ash drake", [&](int i) { monster(i).confusion = 3; }, 0},
        {"waits", "ash drake", [&](int i) { monster(i).transient |= TRANSIENT_WAITS; }, 0},
        {"pet", "ash drake", [&](int i) { monster(i).status |= STATUS_PET; }, 0},
        {"friendly", "ash drake", [&](int i) { monster(i).status |= STATUS_FRIENDLY; }, 0},
        {"no frequency", "ash drake", [&](int i) { race(i).innate_frequency = race(i).spell_frequency = 0; }, 0},
        {"player dead", "ash drake", [&](int) { player->is_dead = 1; }, 0},
        {"too far", "ash drake", [&](int i) { monster(i).distance = 19; }, 1},
        {"no line", "ash drake",
         [&](int i) {
             // With the caster five columns away, the halved sum gives the column two squares from
             // the player, and the wall there cuts the line.
             for (int y = 0; y < 30; ++y) grid_at(y, (player_x + monster(i).x) / 2).feature = FEAT_GRANITE;
         },
         1},
        {"summons without room", "ash mage",
         [&](int i) {
             // With one spell left there is nothing to fall back on once the summons is ruled out
             // for lack of room.
             only(i, spell_number("S_KIN"));
             // At 100 the frequency roll cannot be what stops the cast, so the refusal must come
             // from the gate under test.
             race(i).innate_frequency = race(i).spell_frequency = 100;
             for (int dy = -2; dy <= 2; ++dy)
                 for (int dx = -2; dx <= 2; ++dx)
                     if (dy != 0 || dx != 0) grid_at(player_y + dy, player_x + dx).feature = FEAT_GRANITE;
             // The line to the caster stays open, held by two rats.
             grid_at(player_y, player_x + 1).feature = FEAT_FLOOR;
             grid_at(player_y, player_x + 2).feature = FEAT_FLOOR;
             // A failed ASSERT in here leaves just this lambda, and the case would carry on
             // without its rat.
             ASSERT_NE(place("cave rat", player_y, player_x + 1), 0);
             ASSERT_NE(place("cave rat", player_y, player_x + 2), 0);
         },
         1},
        {"bolt behind a monster", "goblin archer",
         [&](int i) {
             race(i).innate_frequency = race(i).spell_frequency = 100;
             // The rat stands two squares from the player, between him and the archer at five, so
             // a bolt would strike it first.
             ASSERT_NE(place("cave rat", player_y, player_x + 2), 0);
         },
         1},
    };
    for (const Case& c : cases) {
        const int index = caster(c.race, player_y, player_x + 5);
        ASSERT_NE(index, 0) << c.what;
        // The set-up may rewrite the shared race record, so a copy is taken before it runs.
        const MonsterRace kept = race(index);
        c.setup(index);
        forget_messages();
        // Starts as true, so a false afterwards can only have come from the call.
        bool cast = true;
        EXPECT_EQ(draws_taken([&] { cast = monster_cast_at_player(index); }), c.draws) << c.what;
        EXPECT_FALSE(cast) << c.what;
        EXPECT_TRUE(recorded().empty()) << c.what;
        EXPECT_TRUE(messages().empty()) << c.what;
        // This has to come before the wipe, because race() finds the record through the monster
        // that the wipe removes.
        race(index) = kept;
        wipe_monster_list();
        // Turns the walls of the last case back into floor, or they would block the line in the
        // next one.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) grid_at(y, x).feature = FEAT_FLOOR;
        player->is_dead = 0;
    }
}

TEST_F(SpellsAtPlayer, ASmartMonsterNearDeathKeepsNoBreathOnHalfItsTurns) {
    const int index = caster("ash drake", player_y, player_x + 5);
    race(index).flags[1] |= MONSTER2_SMART;
    monster(index).hp = 1;
    int refused = 0;
    // The expected share is 0.5 + 0.075 = 0.575, or 575 refusals in 1000 turns. The leeway of 0.05
    // is about three standard deviations.
    for (int t = 0; t < 1000; ++t)
        if (!monster_cast_at_player(index)) ++refused;
    // Half the time nothing is left; else the breath is an attack, picked 85 times in 100.
    EXPECT_NEAR(refused / 1000.0, 0.5 + 0.5 * 0.15, 0.05);
}

TEST_F(SpellsAtPlayer, ALowCasterFailsItsSpellsButNeverItsBreaths) {
    const int mage = caster("ash mage", player_y, player_x + 5);
    only(mage, spell_number("BO_FIRE"));
    race(mage).innate_frequency = race(mage).spell_frequency = 100;
    int failed = 0;
    int turns = 0;
    for (int t = 0; t < 2000; ++t) {
        // Old messages have to go each turn, since one earlier failure would otherwise be found
        // again and counted on every later turn.
        forget_messages();
        // A lone attack spell is picked 85 times in 100.
        if (!monster_cast_at_player(mage)) continue;
        ++turns;
        if (shown("The ash mage tries to cast a spell, but fails.")) ++failed;
    }
    // 25 - (1 + 3) / 4 = 24 in 100.
    EXPECT_NEAR(failed / double(turns), 0.24, 0.03);
    // A failed spell uses up the turn but projects nothing. The record is not cleared in the loop,
    // so its size is the number of bolts that really left.
    EXPECT_EQ(recorded().size(), static_cast<size_t>(turns - failed));

    const int drake = caster("ash drake", player_y + 3, player_x + 5);
    for (int t = 0; t < 300; ++t) {
        forget_messages();
        if (monster_cast_at_player(drake)) {
            EXPECT_TRUE(shown("The ash drake breathes fire."));
        }
        // Stands outside the condition so that turns on which the drake declined to breathe are
        // checked as well.
        EXPECT_FALSE(shown("The ash drake tries to cast a spell, but fails."));
    }
}

TEST_F(SpellsAtPlayer, BreathsComeFromTheCastersHitPointsAsConesCapped) {
    struct Row {
        const char* spell;
        int type;
        int at_200;    // damage from 200 hit points
        int at_30000;  // the cap
    };
    // From 200 hit points a breath deals 100 or 50, a half or a quarter. Of 30000 even a quarter
    // is 7500, far above the highest cap of 1200, so that column shows the cap alone.
    const Row rows[] = {
        {"BR_ACID", GF_ACID, 100, 1200},         {"BR_ELEC", GF_ELEC, 100, 1200},
        {"BR_FIRE", GF_FIRE, 100, 1200},         {"BR_COLD", GF_COLD, 100, 1200},
        {"BR_POIS", GF_POIS, 100, 600},          {"BR_NETH", GF_NETHER, 50, 450},
        {"BR_LITE", GF_LITE, 50, 350},           {"BR_DARK", GF_DARK, 50, 350},
        {"BR_CONF", GF_CONFUSION, 50, 350},      {"BR_SOUN", GF_SOUND, 50, 350},
        {"BR_CHAO", GF_CHAOS, 50, 500},          {"BR_DISE", GF_DISENCHANT, 50, 400},
        {"BR_NEXU", GF_NEXUS, 100, 250},         {"BR_TIME", GF_TIME, 100, 150},
        {"BR_INER", GF_INERTIA, 50, 200},        {"BR_GRAV", GF_GRAVITY, 100, 200},
        {"BR_SHAR", GF_SHARDS, 50, 400},         {"BR_PLAS", GF_PLASMA, 50, 150},
        {"BR_WALL", GF_FORCE, 50, 200},          {"BR_MANA", GF_MANA, 100, 200},
        {"BR_NUKE", GF_NUKE, 100, 600},          {"BR_DISI", GF_DISINTEGRATE, 100, 300},
    };
    // The table is read in step with breath_spell_rows, so a breath added there needs its row here
    // at the same position; the spell number is compared again for each row.
    ASSERT_EQ(breath_spell_rows.size(), std::size(rows));
    const int drake = caster("ash drake", player_y, player_x + 5);
    const int wyrm = caster("wide wyrm", player_y + 4, player_x + 5);
    MonsterRace& lore = race(drake);
    for (size_t r = 0; r < std::size(rows); ++r) {
        const Row& row = rows[r];
        const int spell = breath_spell_rows[r].spell;
        ASSERT_EQ(spell, spell_number(row.spell)) << row.spell;
        for (int hp : {200, 30000}) {
            recorded().clear();
            forget_messages();
            // 30000 still fits the signed 16-bit hit points, whose top is 32767.
            monster(drake).hp = static_cast<int16_t>(hp);
            // Wiped before each cast, so the flag found afterwards must come from this breath and
            // not an earlier one.
            lore.lore_flags = {};
            player->blindness = 0;
            cast_spell_at_player(drake, spell);
            ASSERT_EQ(recorded().size(), 1u) << row.spell;
            const RecordedProjection& p = recorded()[0];
            EXPECT_EQ(p.source, drake);
            EXPECT_EQ(p.radius, -2) << row.spell;
            EXPECT_EQ(p.y, player_y);
            EXPECT_EQ(p.x, player_x);
            EXPECT_EQ(p.type, row.type) << row.spell;
            EXPECT_EQ(p.flags, PF_GRID | PF_ITEM | PF_CREATURES);
            EXPECT_EQ(p.damage, hp == 200 ? row.at_200 : row.at_30000) << row.spell;
            ASSERT_EQ(messages().size(), 1u);
            // Searching backwards from position 0 makes this a test of the opening words. The
            // space at the end matters, as the blind form stops at "breathes." and would not
            // match.
            EXPECT_EQ(messages()[0].rfind("The ash drake breathes ", 0), 0u) << messages()[0];
            EXPECT_NE(lore.lore_flags[3] & spell_bit(spell), 0u) << row.spell;
        }
        // Blind, the breath is only heard, and teaches nothing: from a drake
        // no longer perceived it is "it"; one sensed by telepathy keeps its
        // name.
        for (const bool telepathic : {false, true}) {
            recorded().clear();
            forget_messages();
            lore.lore_flags = {};
            player->blindness = 5;
            player->telepathy_perm = telepathic ? 1 : 0;
            // Blindness and telepathy do not alter the monster's visible flag until the view is
            // worked out again, and the name in the message hangs on that flag.
            update_monster_view(drake, true);
            ASSERT_EQ(monster(drake).visible != 0, telepathic);
            cast_spell_at_player(drake, spell);
            EXPECT_TRUE(shown(telepathic ? "The ash drake breathes." : "It breathes.")) << row.spell;
            EXPECT_EQ(lore.lore_flags[3], 0u);
        }
        player->blindness = 0;
        player->telepathy_perm = 0;
        // The drake must be in sight again before the next row, or its messages would open with
        // "It".
        update_monster_view(drake, true);
    }
    // A wide breather breathes a wider cone.
    recorded().clear();
    cast_spell_at_player(wyrm, spell_number("BR_COLD"));
    ASSERT_EQ(recorded().size(), 1u);
    // The sign marks a cone and the size its width, so -3 is wider than the ordinary drake's -2.
    EXPECT_EQ(recorded()[0].radius, -3);
}

TEST_F(SpellsAtPlayer, BallsAndBoltsDealTheirDiceAtTheirRadius) {
    struct Row {
        const char* spell;
        int type;
        int radius;  // -1 for a bolt
        int least;   // at race level 20 from 200 hit points
        int most;
    };
    // The bounds hold for the drake alone, at race level 20 with 200 hit points; another caster
    // would need other numbers. The rocket has equal bounds because its damage is a fixed quarter
    // of 200.
    const Row rows[] = {
        {"ROCKET", GF_ROCKET, 2, 50, 50},       {"BA_NUKE", GF_NUKE, 2, 30, 80},
        {"BA_CHAO", GF_CHAOS, 4, 50, 140},      {"BA_ACID", GF_ACID, 2, 16, 75},
        {"BA_ELEC", GF_ELEC, 2, 9, 38},         {"BA_FIRE", GF_FIRE, 2, 11, 80},
        {"BA_COLD", GF_COLD, 2, 11, 40},        {"BA_POIS", GF_POIS, 2, 12, 24},
        {"BA_NETH", GF_NETHER, 2, 80, 170},     {"BA_WATE", GF_WATER, 4, 51, 100},
        {"BA_MANA", GF_MANA, 4, 90, 180},       {"BA_DARK", GF_DARK, 4, 90, 180},
        {"ARROW_1", GF_ARROW, -1, 1, 6},        {"ARROW_2", GF_ARROW, -1, 3, 18},
        {"ARROW_3", GF_ARROW, -1, 5, 30},       {"ARROW_4", GF_ARROW, -1, 7, 42},
        {"BO_ACID", GF_ACID, -1, 13, 62},       {"BO_ELEC", GF_ELEC, -1, 10, 38},
        {"BO_FIRE", GF_FIRE, -1, 15, 78},       {"BO_COLD", GF_COLD, -1, 12, 54},
        {"BO_NETH", GF_NETHER, -1, 65, 85},     {"BO_WATE", GF_WATER, -1, 30, 120},
        {"BO_MANA", GF_MANA, -1, 51, 120},      {"BO_PLAS", GF_PLASMA, -1, 38, 86},
        {"BO_ICEE", GF_ICE, -1, 26, 56},        {"MISSILE", GF_MISSILE, -1, 8, 18},
    };
    ASSERT_EQ(ball_spell_rows.size() + bolt_spell_rows.size(), std::size(rows));
    const int drake = caster("ash drake", player_y, player_x + 5);
    for (const Row& row : rows) {
        const int spell = spell_number(row.spell);
        // The starting values lie outside any damage in the table, so the first cast replaces
        // both.
        int least = 1 << 30;
        int most = -1;
        for (int t = 0; t < 200; ++t) {
            recorded().clear();
            forget_messages();
            cast_spell_at_player(drake, spell);
            ASSERT_EQ(recorded().size(), 1u) << row.spell;
            const RecordedProjection& p = recorded()[0];
            EXPECT_EQ(p.type, row.type) << row.spell;
            if (row.radius < 0) {
                EXPECT_EQ(p.radius, 0) << row.spell;
                // A bolt carries the stop flag and leaves grids and items alone, while a ball
                // affects both and does not carry that flag.
                EXPECT_EQ(p.flags, PF_STOP | PF_CREATURES) << row.spell;
            } else {
                EXPECT_EQ(p.radius, row.radius) << row.spell;
                EXPECT_EQ(p.flags, PF_GRID | PF_ITEM | PF_CREATURES) << row.spell;
            }
            least = std::min(least, p.damage);
            most = std::max(most, p.damage);
            EXPECT_EQ(messages()[0].rfind("The ash drake ", 0), 0u) << messages()[0];
        }
        EXPECT_GE(least, row.least) << row.spell;
        EXPECT_LE(most, row.most) << row.spell;
        // The dice roll: a good part of the range comes up.
        EXPECT_GE(most - least, (row.most - row.least) / 3) << row.spell;
        EXPECT_NE(race(drake).lore_flags[static_cast<size_t>(spell_word_index(spell))] & spell_bit(spell), 0u);
    }
    forget_messages();
    cast_spell_at_player(drake, spell_number("BA_WATE"));
    EXPECT_TRUE(shown("The ash drake gestures fluidly."));
    EXPECT_TRUE(shown("You are engulfed in a whirlpool."));
    forget_messages();
    cast_spell_at_player(drake, spell_number("BO_ACID"));
    EXPECT_TRUE(shown("The ash drake casts a acid bolt."));
    // Blind, yet sensing the drake by telepathy: the blind forms name it.
    player->blindness = 3;
    player->telepathy_perm = 1;
    update_monster_view(drake, true);
    forget_messages();
    cast_spell_at_player(drake, spell_number("ARROW_2"));
    EXPECT_TRUE(shown("The ash drake makes a strange noise."));
    forget_messages();
    cast_spell_at_player(drake, spell_number("BO_COLD"));
    EXPECT_TRUE(shown("The ash drake mumbles."));
}

TEST_F(SpellsAtPlayer, ABreathHurtsAPlayerWithoutResistanceByItsDamage) {
    project_for_real();
    const int drake = caster("ash drake", player_y, player_x + 5);
    ASSERT_EQ(monster(drake).hp, 200);
    // The drake's 200 hit points give a breath of 100, so 300 falls to 200.
    player->hp = player->max_hp = 300;
    // This call can decline, as an attack is picked only 85 times in 100, so the test leans on the
    // fixed seed; a change in the number of draws before it may upset it.
    EXPECT_TRUE(monster_cast_at_player(drake));
    EXPECT_TRUE(shown("The ash drake breathes fire."));
    EXPECT_EQ(player->hp, 200);
    // The race's lore now knows the breath and counts it.
    EXPECT_NE(race(drake).lore_flags[3] & MONSTER4_BR_FIRE, 0u);
    EXPECT_EQ(race(drake).lore_innate_casts, 1);
}

TEST_F(SpellsAtPlayer, TheRecallFillsInFromWhatWasSeen) {
    const int drake = caster("ash drake", player_y, player_x + 5);
    const int race_index = monster(drake).race;
    // Reads the recall back from the 24 screen rows and folds runs of spaces into one, so that a
    // phrase broken over two rows can still be found.
    auto recall = [&] {
        show_monster_recall(race_index, false);
        std::string text;
        for (int y = 0; y < 24; ++y) text += row(y) + " ";
        std::string folded;
        for (char ch : text)
            if (ch != ' ' || folded.empty() || folded.back() != ' ') folded += ch;
        return folded;
    };
    player->blindness = 5;
    update_monster_view(drake, true);
    cast(drake, spell_number("BR_FIRE"));
    EXPECT_TRUE(shown("It breathes."));
    // The breath was heard by a blind player, which teaches nothing, so the recall must not
    // mention breathing yet.
    EXPECT_EQ(recall().find("breathe"), std::string::npos) << recall();
    player->blindness = 0;
    update_monster_view(drake, true);
    cast(drake, spell_number("BR_FIRE"));
    EXPECT_NE(recall().find("may breathe fire; about 1 time in 1."), std::string::npos) << recall();
}

TEST_F(SpellsAtPlayer, CursesAndTheHandOfDoom) {
    const int mage = caster("ash mage", player_y, player_x + 5);
    // A skill of 100 makes the saving throw certain and 0 rules it out, which takes chance out of
    // both halves of the test.
    player->skill_save = 100;
    cast(mage, spell_number("CAUSE_3"));
    EXPECT_TRUE(shown("The ash mage points at you, incanting terribly!"));
    EXPECT_TRUE(shown("You resist the effects!"));
    EXPECT_EQ(player->hp, 5000);
    player->skill_save = 0;
    // Twenty curses of at most 150 come to 3000, so the player's 5000 hit points outlast the loop.
    for (int t = 0; t < 20; ++t) {
        const int before = player->hp;
        cast(mage, spell_number("CAUSE_3"));
        EXPECT_GE(before - player->hp, 10);
        EXPECT_LE(before - player->hp, 150);
    }
    forget_messages();
    player->hp = 1000;
    cast(mage, spell_number("HAND_DOOM"));
    EXPECT_TRUE(shown("The ash mage invokes the Hand of Doom!"));
    EXPECT_TRUE(shown("Your feel your life fade away!"));
    // From 1000 hit points 100 to 350 are left, which means the spell takes between 65 and 90
    // percent of what the player has.
    EXPECT_GE(player->hp, 100);
    EXPECT_LE(player->hp, 350);
    // The loss is a share of the current hit points, so a player down to his last one keeps it and
    // lives.
    player->hp = 1;
    cast(mage, spell_number("HAND_DOOM"));
    EXPECT_EQ(player->hp, 1);
    EXPECT_FALSE(player->is_dead);
    // CAUSE_4 cuts.
    cast(mage, spell_number("CAUSE_4"));
    EXPECT_GE(player->bleeding, 10);
}

TEST_F(SpellsAtPlayer, StatusSpellsMeetTheirDefencesAndSaves) {
    const int mage = caster("ash mage", player_y, player_x + 5);
    player->resist_blindness = 1;
    cast(mage, spell_number("BLIND"));
    EXPECT_TRUE(shown("The ash mage casts a spell, burning your eyes!"));
    EXPECT_TRUE(shown("You are unaffected!"));
    EXPECT_EQ(player->blindness, 0);
    // The caster remembers the defence it ran into, as a bit in its own status and not in the
    // race's lore.
    EXPECT_NE(monster(mage).status & LEARNT_RES_BLIND, 0u);
    player->resist_blindness = 0;
    // Blindness is set to 12 to 16 even over a longer one.
    player->blindness = 100;
    cast(mage, spell_number("BLIND"));
    EXPECT_GE(player->blindness, 12);
    EXPECT_LE(player->blindness, 16);
    player->blindness = 0;

    forget_messages();
    player->free_action = 1;
    cast(mage, spell_number("HOLD"));
    EXPECT_TRUE(shown("The ash mage stares deep into your eyes!"));
    EXPECT_TRUE(shown("You are unaffected!"));
    EXPECT_EQ(player->paralysis, 0);
    EXPECT_NE(monster(mage).status & LEARNT_FREE_ACT, 0u);
    player->free_action = 0;
    cast(mage, spell_number("HOLD"));
    EXPECT_GE(player->paralysis, 4);
    EXPECT_LE(player->paralysis, 8);
    player->paralysis = 0;

    forget_messages();
    player->skill_save = 100;
    cast(mage, spell_number("CONF"));
    EXPECT_TRUE(shown("The ash mage creates a mesmerising illusion."));
    EXPECT_TRUE(shown("You disbelieve the feeble spell."));
    player->skill_save = 0;
    cast(mage, spell_number("SCARE"));
    EXPECT_GE(player->fear, 4);

    // With no spell points, the drain says nothing.
    forget_messages();
    player->mana = 0;
    cast(mage, spell_number("DRAIN_MANA"));
    EXPECT_TRUE(messages().empty());
    player->mana = player->max_mana = 3;
    player->mana_fraction = 100;
    // At 1 hit point the mage has room to gain, so the healing it draws from the stolen mana can
    // be seen.
    monster(mage).hp = 1;
    cast(mage, spell_number("DRAIN_MANA"));
    EXPECT_TRUE(shown("The ash mage draws psychic energy from you!"));
    EXPECT_LT(player->mana, 3);
    EXPECT_GT(monster(mage).hp, 1);

    // Sent off the level, unless nexus resistance holds it.
    forget_messages();
    // The resisted cast has to come first, because the leaving flag set by the second one stays
    // set. The save skill is still 0, so only the resistance can stop the spell.
    player->resist_nexus = 1;
    cast(mage, spell_number("TELE_LEVEL"));
    EXPECT_TRUE(shown("You are unaffected!"));
    EXPECT_FALSE(player->leaving);
    player->resist_nexus = 0;
    cast(mage, spell_number("TELE_LEVEL"));
    EXPECT_TRUE(player->leaving);
}

TEST_F(SpellsAtPlayer, SelfMagicHealsHastesAndMovesTheCaster) {
    const int mage = caster("ash mage", player_y, player_x + 5);
    MonsterRecord& m = monster(mage);
    // Three short of full is less than the 6 points healed at level 1, so the hit points stop at
    // the maximum and the "completely healed" form is used.
    m.hp = static_cast<int16_t>(m.max_hp - 3);
    m.fear = 5;
    cast(mage, spell_number("HEAL"));
    EXPECT_TRUE(shown("The ash mage concentrates on its wounds."));
    EXPECT_TRUE(shown("The ash mage looks completely healed!"));
    EXPECT_EQ(m.hp, m.max_hp);
    EXPECT_EQ(m.fear, 0);
    forget_messages();
    // An unseen caster is told by sound, so the same spell changes its wording.
    m.visible = 0;
    m.hp = 1;
    cast(mage, spell_number("HEAL"));
    EXPECT_TRUE(shown("It sounds healthier."));
    EXPECT_EQ(m.hp, 7);
    m.hp = static_cast<int16_t>(m.max_hp - 1);
    cast(mage, spell_number("HEAL"));
    EXPECT_TRUE(shown("It sounds completely healed!"));
    m.visible = 1;
    // Healing near the top of a 16-bit count does not wrap.
    m.max_hp = 32767;
    // Adding 6 to 32765 gives 32771, past the 16-bit top of 32767, so the sum must be capped
    // before it is stored.
    m.hp = 32765;
    cast(mage, spell_number("HEAL"));
    EXPECT_EQ(m.hp, 32767);

    const int speed = race(mage).speed;
    // The steps are measured from the race's own speed: the first haste adds 10, the second only
    // 2, and at 20 above nothing more is added.
    m.speed = static_cast<uint8_t>(speed);
    cast(mage, spell_number("HASTE"));
    EXPECT_EQ(m.speed, speed + 10);
    cast(mage, spell_number("HASTE"));
    EXPECT_EQ(m.speed, speed + 12);
    m.speed = static_cast<uint8_t>(speed + 20);
    cast(mage, spell_number("HASTE"));
    EXPECT_EQ(m.speed, speed + 20);

    forget_messages();
    // The position is copied because m refers to the live record, which the blink changes.
    const int y = m.y;
    const int x = m.x;
    cast(mage, spell_number("BLINK"));
    EXPECT_TRUE(shown("The ash mage blinks away."));
    EXPECT_TRUE(m.y != y || m.x != x);
    EXPECT_LE(grid_distance(y, x, m.y, m.x), 10);
}

TEST_F(SpellsAtPlayer, SummonsBringTheirKindAndAreHeardWhileBlind) {
    const int mage = caster("ash mage", player_y, player_x + 5);
    const int before = live_monsters();
    cast(mage, spell_number("S_KIN"));
    EXPECT_TRUE(shown("The ash mage magically summons its kin."));
    const int came = live_monsters() - before;
    EXPECT_GE(came, 1);
    EXPECT_LE(came, 6);
    // The mage itself is included, and it shares the symbol that its kin must have.
    for (int i = 1; i < monster_top; ++i)
        if (monster_list[i].race != 0) {
            EXPECT_EQ(monster_races.records[monster_list[i].race].default_symbol, 'p');
        }
    EXPECT_NE(race(mage).lore_flags[5] & MONSTER6_S_KIN, 0u);
    EXPECT_EQ(race(mage).lore_spell_casts, 1);

    // Blind, the mage sensed by telepathy: heard only when something came.
    player->blindness = 5;
    player->telepathy_perm = 1;
    update_monster_view(mage, true);
    forget_messages();
    cast(mage, spell_number("S_KIN"));
    EXPECT_TRUE(shown("The ash mage mumbles."));
    EXPECT_TRUE(shown("You hear many things appear nearby."));
    wipe_monster_list();
    // Walled in and unsensed: "it", and nothing heard when nothing came.
    player->telepathy_perm = 0;
    // Placed while the player is blind and without telepathy, so this mage starts out unperceived.
    const int walled = caster("ash mage", player_y, player_x + 1);
    // The block runs one column further on the right because the mage stands there, which leaves
    // at least three squares of granite around both. Their own two squares are kept open.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 4; ++dx)
            if ((dy != 0 || dx != 0) && (dy != 0 || dx != 1)) grid_at(player_y + dy, player_x + dx).feature = FEAT_GRANITE;
    forget_messages();
    cast(walled, spell_number("S_MONSTER"));
    EXPECT_TRUE(shown("It mumbles."));
    EXPECT_FALSE(shown("You hear something appear nearby."));
}

TEST_F(SpellsAtPlayer, AnEldritchHorrorUnseenTeachesNothing) {
    const int mage = caster("ash mage", player_y, player_x + 5);
    // Only the visible flag differs between the two casts, so it alone decides whether the lore is
    // written.
    monster(mage).visible = 0;
    cast(mage, spell_number("ELDRITCH_HORROR"));
    EXPECT_EQ(race(mage).lore_flags[3], 0u);
    EXPECT_EQ(race(mage).lore_innate_casts, 0);
    monster(mage).visible = 1;
    cast(mage, spell_number("ELDRITCH_HORROR"));
    EXPECT_NE(race(mage).lore_flags[3] & MONSTER4_ELDRITCH_HORROR, 0u);
}

TEST_F(SpellsAtPlayer, ABrainSmashEndsEvenForANegativeSavingThrow) {
    const int mage = caster("ash mage", player_y, player_x + 5);
    // No roll can succeed against a negative skill, so a drain that went on until the player saved
    // would never stop. That the call returns at all is the main thing tested.
    player->skill_save = -20;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        rng_seed(seed);
        // Refilled for each seed, so the damage of earlier smashes does not add up and kill the
        // player.
        player->hp = player->max_hp = 5000;
        // Each drain has its message.
        harness->type(std::string(1000, '\x1b'));
        cast(mage, spell_number("BRAIN_SMASH"));
        EXPECT_TRUE(shown("Your mind is blasted by psionic energy."));
    }
}

TEST_F(SpellsAtPlayer, ACasterKilledByItsOwnReflectedBoltTeachesItsOwnRace) {
    project_for_real();
    player->reflection = 1;
    int killed = 0;
    // Whether the bolt is reflected back and kills the mage depends on chance, so up to 20 seeds
    // are tried, stopping after three kills.
    for (uint32_t seed = 1; seed <= 20 && killed < 3; ++seed) {
        rng_seed(seed);
        wipe_monster_list();
        const int mage = caster("ash mage", player_y, player_x + 3);
        const int race_index = monster(mage).race;
        monster(mage).hp = 1;
        monster(mage).status |= STATUS_DISGUISED;
        // The disguise was set directly in the record, so the race's visible count is lowered by
        // hand to agree with it; the check after the cast would fail otherwise.
        adjust_race_visible_count(race_index, -1);
        monster_races.records[race_index].lore_flags = {};
        // A dead caster's slot has race 0, so lore written through it after the bolt would land in
        // record 0. Both records are cleared to show which one was taught.
        monster_races.records[0].lore_flags = {};
        cast(mage, spell_number("BO_FIRE"));
        expect_visible_counts();
        EXPECT_EQ(monster_races.records[0].lore_flags[4], 0u);
        EXPECT_NE(monster_races.records[race_index].lore_flags[4] & MONSTER5_BO_FIRE, 0u);
        if (monster_list[mage].race == 0) ++killed;
    }
    // If no mage had died, the loop would have passed without touching the case it is meant for.
    EXPECT_GT(killed, 0);
}

}  // namespace
