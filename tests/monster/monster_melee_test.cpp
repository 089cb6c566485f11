/*
 * Checks the blows monsters deal to the player and to each other by running whole attacks and
 * reading the messages and the changed state. A test gives a race its blows, puts a monster of it
 * beside the player and attacks; the player's damage is applied directly, while blows between
 * monsters go out through projection_routines.monster, which tests replace with recorders. Most
 * outcomes are random, so tests either repeat an attack until the blow lands or count outcomes
 * over many rounds and compare the rate. Races, player, inventory and monster list are globals, so
 * a change made early in a test still holds later in it.
 */
#include "monster/monster_melee.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "monster/monster_fixture.h"
#include "level/sight_tables.h"
#include "monster/monster_reactions.h"
#include "player/player_tables.h"
#include "player/virtues.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

// Races: 1 a cave rat, 2 a kobold, 3 Brak (a unique with a comma), 4 a
// barrow wight (undead).
class MonsterMeleeTest : public RaceTableTest {
protected:
    void SetUp() override {
        RaceTableTest::SetUp();
        // The fixed seed makes a test's draws repeatable, so adding or removing a draw early in a
        // test changes the outcomes after it.
        use_races(112, {"cave rat", "kobold", "Brak, the test warden", "barrow wight"});
        races[3].flags[0] = MONSTER1_UNIQUE;
        races[3].max_alive = 1;
        races[4].flags[2] = MONSTER3_UNDEAD;
        // Notes and monster speech could add messages, and several tests compare the whole list of
        // messages exactly.
        for (int row : {opt::take_notes, opt::auto_notes, opt::speak_unique, opt::last_words}) set_option(row, false);
        player->level = 1;
        player->exp_factor = 30000;  // the drains of the tests leave the level alone
        player->hp = player->max_hp = 30000;
        // Kept before a test can install its recorder, so that TearDown() can put the real
        // routines back; a recorder left in place would swallow the projections of later tests.
        saved_routines = projection_routines;
        build_path_tables();
    }
    void TearDown() override {
        projection_routines = saved_routines;
        RaceTableTest::TearDown();
    }
    // A monster of the race beside the player, awake and hostile, with one blow.
    int attacker(int race, int method, int effect, int dice = 0, int sides = 0, bool visible = true) {
        // Blows belong to the race, not to the monster, so this changes each monster of the race
        // already placed. Clearing them all first leaves exactly one blow per attack.
        races[static_cast<size_t>(race)].blows = {};
        races[static_cast<size_t>(race)].blows[0] = {static_cast<uint8_t>(method), static_cast<uint8_t>(effect),
                                                     static_cast<uint8_t>(dice), static_cast<uint8_t>(sides)};
        return beside_player(race, 33, 100, visible);
    }
    // Places a full-health monster of the race without touching its blows, so tests that need two
    // blows set them on the race and call this directly. Whoever stands on the grid is removed
    // first.
    int beside_player(int race, int y, int x, bool visible = true) {
        if (at(y, x).monster) remove_monster(at(y, x).monster);
        // Thieves teleported away would fill the list over many cases.
        for (int i = 1; i < monster_top; ++i)
            if (monster_list[i].race != 0 && (monster_list[i].y != 33 || monster_list[i].x < 100)) remove_monster(i);
        while (monster_top > 1 && monster_list[monster_top - 1].race == 0) --monster_top;
        const int index = put_monster(y, x, 0, visible);
        set_monster_race(index, race);
        monster_list[index].hp = monster_list[index].max_hp = 100;
        return index;
    }
    std::vector<std::string> attack(int index) {
        // The pack is carried across restart(), so a test can set up items before the attack and
        // inspect them after it.
        const auto kept = inventory;
        restart();
        inventory = kept;
        // Escape answers every "-more-" that the damage brings back.
        harness->type(std::string(40, '\x1b'));
        act([index] { monster_attacks_player(index); });
        return expanded_messages();
    }
    // Only a whole message counts as a match, not a part of one.
    static bool shown(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    ProjectionRoutines saved_routines{};
};

// The row number doubles as the method stored in a blow. An unknown keyword gives -1, which
// attacker() would narrow to 255, so callers must pass a keyword the table holds.
int method_number(const char* keyword) {
    for (size_t i = 0; i < blow_methods.size(); ++i)
        if (std::strcmp(blow_methods[i].keyword, keyword) == 0) return static_cast<int>(i);
    return -1;
}
int effect_number(const char* keyword) {
    for (size_t i = 0; i < blow_effects.size(); ++i)
        if (std::strcmp(blow_effects[i].keyword, keyword) == 0) return static_cast<int>(i);
    return -1;
}

TEST(MonsterBlowTables, EachRowIsTheKeywordOfItsNumber) {
    // The sizes are asserted first because the loop uses one index for both tables.
    ASSERT_EQ(blow_methods.size(), blow_method_names.size());
    for (size_t i = 0; i < blow_methods.size(); ++i) EXPECT_STREQ(blow_methods[i].keyword, blow_method_names[i]);
    ASSERT_EQ(blow_effects.size(), blow_effect_names.size());
    for (size_t i = 0; i < blow_effects.size(); ++i) EXPECT_STREQ(blow_effects[i].keyword, blow_effect_names[i]);
}

TEST_F(MonsterMeleeTest, HitTestsHaveASureHitAndASureMiss) {
    for (int armour : {0, 30000}) {
        player->base_ac = static_cast<int16_t>(armour);
        int hits = 0;
        for (int i = 0; i < 4000; ++i) hits += monster_blow_hits(60, 10);
        // Neither end is certain: one blow in twenty lands against any armour and one in twenty
        // misses without any. Over 4000 tries the rate strays by about 0.0034, so 0.015 allows a
        // little over four times that.
        EXPECT_NEAR(hits / 4000.0, armour ? 0.05 : 0.95, 0.015) << armour;
        hits = 0;
        for (int i = 0; i < 4000; ++i) hits += monster_blow_hits_monster(60, 10, armour);
        EXPECT_NEAR(hits / 4000.0, armour ? 0.05 : 0.95, 0.015) << armour;
    }
    player->base_ac = 0;
    // A blow without effect lands whatever the armour.
    player->base_ac = 30000;
    // Effect 0 makes a blow land regardless of armour. Other tests rely on this when they read a
    // message after a single attack.
    const int index = attacker(1, method_number("HIT"), 0);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(attack(index).front(), "The cave rat hits you.");
}

TEST_F(MonsterMeleeTest, CriticalLevels) {
    struct Case {
        int dice, sides, damage, low, high;
    };
    // Each row gives dice, sides, damage and the lowest and highest grade allowed. For 2d50 the
    // maximum is 100, so 96 passes the 95 threshold but gets no extra grade and starts at 5; 10d10
    // with 100 gets the extra one and starts at 6.
    const std::vector<Case> cases = {
        {10, 10, 94, 0, 0},   // below 19/20 of the maximum
        {1, 10, 9, 0, 1},     // below 20: graded only when the draw is below it
        {1, 10, 10, 0, 2},    // the maximum roll adds a grade
        {3, 7, 21, 4, 7},     {1, 41, 41, 5, 7},    {1, 81, 81, 6, 7},   {1, 161, 161, 7, 7},
        {2, 50, 96, 5, 7},    // not the maximum: the band alone, and the draws
        {10, 10, 100, 6, 7},  // a maximum of 100: band 5 and the extra grade
    };
    for (const Case& c : cases) {
        std::set<int> grades;
        // Only the bounds are checked: the 400 draws need not reach both ends of the range.
        for (int i = 0; i < 400; ++i) grades.insert(monster_critical_level(c.dice, c.sides, c.damage));
        EXPECT_GE(*grades.begin(), c.low) << c.dice << "d" << c.sides << " " << c.damage;
        EXPECT_LE(*grades.rbegin(), c.high) << c.dice << "d" << c.sides << " " << c.damage;
    }
    // A damage below 20 is graded only when a draw out of 100 falls below it, so 10 gives 10 in
    // 100.
    int graded = 0;
    for (int i = 0; i < 4000; ++i) graded += monster_critical_level(1, 10, 10) > 0;
    EXPECT_NEAR(graded / 4000.0, 0.10, 0.02) << "a damage of 10 is graded one time in ten";
    EXPECT_EQ(monster_critical_level(10, 10, 100) >= 6, true);
}

TEST_F(MonsterMeleeTest, EveryMethodHasItsText) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"HIT", "hits you."},          {"TOUCH", "touches you."},    {"PUNCH", "punches you."},
        {"KICK", "kicks you."},        {"CLAW", "claws you."},       {"BITE", "bites you."},
        {"STING", "stings you."},      {"XXX1", "XXX1's you."},      {"BUTT", "butts you."},
        {"CRUSH", "crushes you."},     {"ENGULF", "engulfs you."},   {"CHARGE", "charges you."},
        {"CRAWL", "crawls on you."},   {"DROOL", "drools on you."},  {"SPIT", "spits on you."},
        {"GAZE", "gazes at you."},     {"WAIL", "wails at you."},    {"SPORE", "releases spores at you."},
        {"XXX4", "projects XXX4's at you."}, {"BEG", "begs you for money."},
    };
    // With effect 0 the blow cannot miss or do anything further, so the whole output must be this
    // single line.
    for (const auto& [keyword, text] : cases) {
        const int index = attacker(1, method_number(keyword), 0);
        EXPECT_EQ(attack(index), std::vector<std::string>{std::string("The cave rat ") + text}) << keyword;
    }
    EXPECT_EQ(attack(attacker(1, method_number("EXPLODE"), 0)), std::vector<std::string>{"The cave rat explodes!"})
        << "an explosion shows no text of its method";

    // These methods pick their text at random. 300 rounds are enough to meet all 8 insults and 4
    // moans, and the song about love should come up twice in three.
    std::set<std::string> insults, moans;
    int loves = 0;
    for (int i = 0; i < 300; ++i) {
        insults.insert(attack(attacker(1, method_number("INSULT"), 0)).front());
        moans.insert(attack(attacker(1, method_number("MOAN"), 0)).front());
        const std::string song = attack(attacker(1, method_number("SHOW"), 0)).front();
        if (song == "The cave rat sings 'I love you, you love me.'") ++loves;
        else EXPECT_EQ(song, "The cave rat sings 'We are a happy family.'");
    }
    EXPECT_EQ(insults.size(), 8u);
    EXPECT_TRUE(insults.count("The cave rat insults your mother!"));
    EXPECT_EQ(moans.size(), 4u);
    EXPECT_TRUE(moans.count("The cave rat mumbles something about mushrooms."));
    EXPECT_NEAR(loves / 300.0, 2 / 3.0, 0.08);

    // A name that contains a comma gets a closing one before the verb.
    const int brak = attacker(3, method_number("HIT"), 0);
    EXPECT_EQ(attack(brak).front(), "Brak, the test warden, hits you.");
}

TEST_F(MonsterMeleeTest, MissesShowForTheFirstTwelveMethodsOfASeenMonster) {
    // This armour makes about 19 blows in 20 miss. The blows need a real effect such as HURT,
    // since those with effect 0 land anyway.
    player->base_ac = 30000;
    for (const auto& [keyword, shows] : std::vector<std::pair<const char*, bool>>{
             {"HIT", true}, {"CHARGE", true}, {"CRAWL", false}, {"GAZE", false}}) {
        // CHARGE still reports its misses and CRAWL no longer does, so the two mark the edge of
        // the twelve.
        const int index = attacker(1, method_number(keyword), effect_number("HURT"), 1, 1);
        bool missed = false;
        for (int i = 0; i < 40; ++i) {
            const std::vector<std::string> texts = attack(index);
            if (shows && shown(texts, "The cave rat misses you.")) missed = true;
            if (!shows) {
                EXPECT_FALSE(shown(texts, "The cave rat misses you.")) << keyword;
            }
        }
        EXPECT_EQ(missed, shows) << keyword;
    }
    // An unseen attacker would be called "It", and its misses must stay silent even for a method
    // that normally reports them.
    const int unseen = attacker(1, method_number("HIT"), effect_number("HURT"), 1, 1, false);
    for (int i = 0; i < 40; ++i) EXPECT_FALSE(shown(attack(unseen), "It misses you."));
}

TEST_F(MonsterMeleeTest, HallucinatedVerbsAndTheRepellingWard) {
    player->hallucination = 100;
    int strange = 0;
    const int index = attacker(1, method_number("HIT"), 0);
    for (int i = 0; i < 600; ++i) {
        const std::string text = attack(index).front();
        // While the player hallucinates, one blow in three is told with another verb; only the
        // loss of the usual one is counted here.
        if (text.find(" hits you.") == std::string::npos) ++strange;
    }
    EXPECT_NEAR(strange / 600.0, 1 / 3.0, 0.07);
    player->hallucination = 0;

    races[1].flags[2] = MONSTER3_EVIL;
    player->evil_ward = 100;
    player->level = 30;
    // Both blows have effect 0, so each gives exactly one line: a hit or a repelled blow. That is
    // why two texts are expected per attack and the rate is taken over 800.
    races[1].blows[1] = races[1].blows[0] = {1, 0, 0, 0};
    int repelled = 0;
    for (int i = 0; i < 400; ++i) {
        const std::vector<std::string> texts = attack(index);
        ASSERT_EQ(texts.size(), 2u) << "the next blow follows a repelled one";
        repelled += static_cast<int>(std::count(texts.begin(), texts.end(), "The cave rat is repelled."));
    }
    // With level 30 the draw must exceed 20, so 21 to 99 repel: 79 of 100.
    EXPECT_NEAR(repelled / 800.0, 0.79, 0.05) << "rng_below(100) + 30 above 50";
    EXPECT_NE(races[1].lore_flags[2] & MONSTER3_EVIL, 0u);
    // The ward works only against monsters no deeper than the player's level, and 9 is below 10.
    player->level = 9;
    races[1].level = 10;
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(shown(attack(index), "The cave rat is repelled.")) << "too deep to ward";
}

TEST_F(MonsterMeleeTest, HurtIsReducedByArmourHeldAt150) {
    for (int armour : {150, 300}) {
        player->base_ac = static_cast<int16_t>(armour);
        // Dice with one side roll a fixed amount: 10d1 is always 10. At armour 150 the loss is 10
        // - 10 * 150 / 250 = 4, and 300 must give the same 4.
        const int index = attacker(1, method_number("TOUCH"), effect_number("HURT"), 10, 1);
        bool landed = false;
        for (int i = 0; i < 400 && !landed; ++i) {
            player->hp = 30000;
            attack(index);
            // A miss costs no hit points, so the exact loss is checked only on the first blow that
            // lands.
            if (player->hp < 30000) {
                EXPECT_EQ(30000 - player->hp, 10 - 10 * 150 / 250) << armour;
                landed = true;
            }
        }
        EXPECT_TRUE(landed);
    }
}

TEST_F(MonsterMeleeTest, AHitCutsOrStunsNeverBoth) {
    races[1].level = 60;
    // 20d1 always rolls its maximum, and a damage of 20 is no longer below the limit under which a
    // grade depends on a draw.
    const int index = attacker(1, method_number("HIT"), effect_number("HURT"), 20, 1);  // always graded
    int cuts = 0, stuns = 0;
    for (int i = 0; i < 400; ++i) {
        // Both are cleared before each attack, or a cut from one round and a stun from another
        // would look like one blow giving both.
        player->bleeding = player->stun = 0;
        attack(index);
        EXPECT_FALSE(player->bleeding && player->stun);
        cuts += player->bleeding > 0;
        stuns += player->stun > 0;
    }
    EXPECT_GT(cuts, 0);
    EXPECT_GT(stuns, 0);
}

// One row of the effects test. setup runs after the player has been reset for each try, and check
// runs only once the blow has landed.
struct EffectCase {
    const char* keyword;
    std::vector<std::string> messages;  // expected among the attack's messages
    std::function<void()> setup;
    std::function<bool()> check;
};

TEST_F(MonsterMeleeTest, EffectsOnThePlayer) {
    for (int s = 0; s < stat_count; ++s) player->stat_cur[s] = player->stat_max[s] = 18;
    player->exp = player->max_exp = 1000;
    races[1].level = 10;
    // An effect can appear twice, once unprotected and once with the protection set up, and the
    // check then expects the opposite result. TIME only has to land here; its outcomes have a test
    // of their own.
    const std::vector<EffectCase> cases = {
        {"POISON", {}, [] {}, [] { return player->poison >= 6 && player->poison <= 15; }},
        {"POISON", {}, [] { player->resist_poison = 10; }, [] { return player->poison == 0; }},
        {"BLIND", {}, [] {}, [] { return player->blindness >= 11; }},
        {"CONFUSE", {}, [] {}, [] { return player->confusion >= 4; }},
        {"CONFUSE", {}, [] { player->resist_confusion = 1; }, [] { return player->confusion == 0; }},
        {"TERRIFY", {"You stand your ground!"}, [] { player->resist_fear = 1; }, [] { return player->fear == 0; }},
        {"TERRIFY", {}, [] {}, [] { return player->fear >= 4; }},
        {"PARALYZE", {"You are unaffected!"}, [] { player->free_action = 1; }, [] { return !player->paralysis; }},
        {"PARALYZE", {"You resist the effects!"}, [] { player->skill_save = 100; }, [] { return !player->paralysis; }},
        {"PARALYZE", {}, [] {}, [] { return player->paralysis >= 4; }},
        {"LOSE_STR", {}, [] {}, [] { return player->stat_cur[STAT_STR] < 18; }},
        {"LOSE_CHR", {}, [] {}, [] { return player->stat_cur[STAT_CHR] < 18; }},
        {"LOSE_ALL", {}, [] {},
         [] { return std::all_of(player->stat_cur, player->stat_cur + stat_count, [](int v) { return v < 18; }); }},
        {"ACID", {"You are covered in acid!"}, [] {}, [] { return player->hp < 30000; }},
        {"ELEC", {"You are struck by electricity!"}, [] {}, [] { return player->hp < 30000; }},
        {"FIRE", {"You are enveloped in flames!"}, [] { player->immune_fire = 1; },
         [] { return player->hp == 30000; }},
        {"COLD", {"You are covered with frost!"}, [] {}, [] { return player->hp < 30000; }},
        {"EXP_10", {"You keep hold of your life force!"}, [] { player->hold_life = 1; },
         [] { return player->exp == 1000; }},
        {"EXP_80", {"You feel your life draining away!"}, [] {}, [] { return player->exp < 1000 - 80; }},
        {"EXP_VAMP", {"You feel your life draining away!"}, [] {}, [] { return player->exp < 1000 - 60; }},
        {"TIME", {}, [] {}, [] { return true; }},
        {"DISEASE", {}, [] {}, [] { return player->poison >= 6; }},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.keyword);
        const int index = attacker(1, method_number("TOUCH"), effect_number(c.keyword), 2, 2);
        bool landed = false;
        for (int i = 0; i < 200 && !landed; ++i) {
            // The reset undoes the previous try and case, protections included. It has to come
            // before setup, which would otherwise be wiped out.
            for (int s = 0; s < stat_count; ++s) player->stat_cur[s] = 18;
            player->hp = 30000;
            player->poison = player->blindness = player->confusion = player->fear = player->paralysis = 0;
            player->exp = player->max_exp = 1000;
            player->resist_fear = player->free_action = player->hold_life = player->immune_fire = 0;
            player->resist_confusion = 0;
            player->resist_poison = 0;
            player->skill_save = 0;
            c.setup();
            const std::vector<std::string> texts = attack(index);
            // A miss proves nothing about the effect, so the attack is tried again, up to 200
            // times.
            if (!shown(texts, "The cave rat touches you.")) continue;
            landed = true;
            for (const std::string& text : c.messages) EXPECT_TRUE(shown(texts, text)) << text;
            EXPECT_TRUE(c.check());
        }
        EXPECT_TRUE(landed);
    }
}

TEST_F(MonsterMeleeTest, TimeTakesExperienceOrAQuarterOfTheStats) {
    races[1].level = 10;
    // No damage: the stat changes recompute the hit points of this bare record.
    const int index = attacker(1, method_number("TOUCH"), effect_number("TIME"));
    std::set<std::string> seen;
    // Stops as soon as the three watched outcomes have been seen. Messages about single stats
    // other than dexterity are passed over.
    for (int i = 0; i < 600 && seen.size() < 3; ++i) {
        for (int s = 0; s < stat_count; ++s) player->stat_cur[s] = player->stat_max[s] = 16;
        player->exp = player->max_exp = 1000;
        const std::vector<std::string> texts = attack(index);
        if (shown(texts, "You feel life has clocked back.")) {
            seen.insert("clock");
            EXPECT_EQ(player->exp, 1000 - 120);
        } else if (shown(texts, "You're not as powerful as you used to be...")) {
            seen.insert("all");
            // A quarter of 16 is 4, so 12 are left, in each stat here and in dexterity alone
            // below.
            for (int s = 0; s < stat_count; ++s) EXPECT_EQ(player->stat_cur[s], 12);
        } else if (shown(texts, "You're not as agile as you used to be...")) {
            seen.insert("agile");
            EXPECT_EQ(player->stat_cur[STAT_DEX], 12);
        }
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(MonsterMeleeTest, TheVampireHealsUnlessTheVictimIsLifeless) {
    races[1].level = 10;
    for (int race : {RACE_HUMAN, RACE_ZOMBIE}) {
        player->race_id = static_cast<uint8_t>(race);
        const int index = attacker(1, method_number("TOUCH"), effect_number("EXP_VAMP"), 30, 1);
        // Lowered from the maximum of 100 to leave room for healing to show.
        monster_list[index].hp = 10;
        bool landed = false;
        for (int i = 0; i < 200 && !landed; ++i) {
            player->exp = player->max_exp = 100000;
            const std::vector<std::string> texts = attack(index);
            if (!shown(texts, "The cave rat touches you.")) continue;
            landed = true;
            // The living victim feeds the attacker and the zombie must not, so both the message
            // and the hit points depend on the race.
            EXPECT_EQ(shown(texts, "The cave rat appears healthier."), race == RACE_HUMAN);
            EXPECT_EQ(monster_list[index].hp > 10, race == RACE_HUMAN);
        }
        EXPECT_TRUE(landed);
    }
    player->race_id = RACE_HUMAN;
}

TEST_F(MonsterMeleeTest, TheBladeOfMorgulLodgesOrSnaps) {
    races[1].level = 60;
    // 100d1 always gives 100, the maximum roll, so each landed blow is graded high.
    const int index = attacker(1, method_number("TOUCH"), effect_number("MORGUL"), 100, 1);  // grade 6
    std::set<std::string> outcomes;
    for (int i = 0; i < 600 && outcomes.size() < 2; ++i) {
        // A wound left from an earlier round would hide whether this blade lodged, and the hit
        // points are refilled because each landed blow hurts.
        player->cursed_wound = 0;
        player->hp = 30000;
        const std::vector<std::string> texts = attack(index);
        // Misses and blows that bring no blade are skipped. Each blade that strikes must then
        // either lodge or snap, and the loop ends once both have been seen.
        if (!shown(texts, "You have been struck by a Blade of Morgul!")) continue;
        if (shown(texts, "The Blade lodges in your chest!")) {
            outcomes.insert("lodged");
            EXPECT_EQ(player->cursed_wound, 8000);
        } else {
            EXPECT_TRUE(shown(texts, "The Blade snaps in half!"));
            outcomes.insert("snapped");
        }
    }
    EXPECT_EQ(outcomes.size(), 2u);
}

TEST_F(MonsterMeleeTest, DevicesLightAndFoodAreDrained) {
    races[1].level = 5;
    Item wand{};
    wand.kind = 30000;
    wand.tval = TV_WAND;
    // The charges are held for the whole stack: 9 among three wands.
    wand.pval = 9;
    wand.number = 3;
    inventory[0] = wand;
    player->pack_count = 1;
    int index = attacker(1, method_number("TOUCH"), effect_number("UN_POWER"));
    monster_list[index].hp = 10;
    bool drained = false;
    // The loop stops at the first drain, so the checks below see the effect of exactly one.
    for (int i = 0; i < 200 && !drained; ++i) drained = shown(attack(index), "Energy drains from your pack!");
    EXPECT_TRUE(drained);
    EXPECT_EQ(inventory[0].pval, 0);
    EXPECT_EQ(inventory[0].ac, 9) << "the wand's charges count as spent";
    // 9 * 5 * 3 is 135, more than the 90 points missing, so the healing stops at 100.
    EXPECT_EQ(monster_list[index].hp, 100) << "healed by 9 x 5 x 3, at most to its maximum";

    Item torch{};
    torch.kind = 30000;
    torch.tval = TV_LITE;
    // Less than one drain takes, so the light ends at the floor of 1 instead of going out.
    torch.timeout = 200;
    inventory[INVEN_LITE] = torch;
    index = attacker(1, method_number("TOUCH"), effect_number("EAT_LITE"));
    bool dimmed = false;
    for (int i = 0; i < 200 && !dimmed; ++i) dimmed = shown(attack(index), "Your light dims.");
    EXPECT_TRUE(dimmed);
    EXPECT_EQ(inventory[INVEN_LITE].timeout, 1) << "at least 1 turn of light is left";
}

TEST_F(MonsterMeleeTest, ThievesTakeGoldAndFleeLaughing) {
    races[1].level = 1;
    // With dexterity adding nothing and the player at level 1, only about one theft in 100 is
    // prevented, which is the rate checked below.
    player->stat_index[STAT_DEX] = 0;
    ASSERT_EQ(stat_adjustment(STAT_TABLE_THEFT, 0), 0) << "the fixture's dexterity saves nothing";
    const int index = attacker(1, method_number("TOUCH"), effect_number("EAT_GOLD"));
    int protected_count = 0, stolen = 0;
    for (int i = 0; i < 1000; ++i) {
        // A thief that succeeds teleports away, so each round needs a new one; placing it also
        // clears the one that fled.
        const int thief = attacker(1, method_number("TOUCH"), effect_number("EAT_GOLD"));
        player->gold = 1000;
        const std::vector<std::string> texts = attack(thief);
        if (shown(texts, "You quickly protect your money pouch!")) {
            ++protected_count;
            continue;
        }
        if (!shown(texts, "Your purse feels lighter.")) continue;
        ++stolen;
        const int taken = 1000 - player->gold;
        // A purse of 1000 loses 101 to 125, which fits a tenth of it plus 1 to 25.
        EXPECT_GE(taken, 101);
        EXPECT_LE(taken, 125);
        EXPECT_TRUE(shown(texts, std::to_string(taken) + " coins were stolen!"));
        EXPECT_EQ(texts.back(), "The thief flees laughing!");
    }
    EXPECT_NEAR(protected_count / 1000.0, 0.01, 0.01);
    EXPECT_GT(stolen, 800);
    (void)index;

    player->gold = 0;
    int thief = attacker(1, method_number("TOUCH"), effect_number("EAT_GOLD"));
    EXPECT_TRUE(shown(attack(thief), "Nothing was stolen."));
    bool all = false;
    for (int i = 0; i < 50 && !all; ++i) {
        // Five coins are fewer than a theft takes, so the purse is emptied and the message
        // changes.
        player->gold = 5;
        thief = attacker(1, method_number("TOUCH"), effect_number("EAT_GOLD"));
        all = shown(attack(thief), "All of your coins were stolen!");
    }
    EXPECT_TRUE(all);
    EXPECT_EQ(player->gold, 0);

    player->gold = 1000;
    thief = attacker(1, method_number("TOUCH"), effect_number("EAT_GOLD"));
    monster_list[thief].confusion = 10;
    // The same thief can be used throughout, since it takes nothing and so has no reason to flee.
    for (int i = 0; i < 30; ++i) attack(thief);
    EXPECT_EQ(player->gold, 1000) << "a confused thief steals nothing";
}

TEST_F(MonsterMeleeTest, APlayerKilledByABlowTakesNoMore) {
    races[1].blows = {};
    // Two equal blows of 10 against 5 hit points: the first that lands kills, so a second hit
    // message would show the attack going on after death.
    races[1].blows[0] = races[1].blows[1] = {static_cast<uint8_t>(method_number("HIT")),
                                             static_cast<uint8_t>(effect_number("HURT")), 10, 1};
    const int index = beside_player(1, 33, 100);
    player->hp = player->max_hp = 5;
    const int16_t slain = races[1].lore_ancestors_slain;
    const std::vector<std::string> texts = attack(index);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "The cave rat hits you."), 1);
    EXPECT_TRUE(shown(texts, "You die."));
    EXPECT_STREQ(player->death_cause, "a cave rat");
    EXPECT_EQ(races[1].lore_ancestors_slain, slain + 1);
}

TEST_F(MonsterMeleeTest, ThePlayersAurasAnswerATouch) {
    player->fire_aura = 1;
    player->electricity_aura = 1;
    int index = attacker(1, method_number("TOUCH"), 0);
    // Far above what the auras deal, so the attacker survives the fire and the electricity gets
    // its turn.
    monster_list[index].hp = 1000;
    std::vector<std::string> texts = attack(index);
    EXPECT_TRUE(shown(texts, "The cave rat is seared by flames!"));
    EXPECT_TRUE(shown(texts, "The cave rat gets zapped!"));
    EXPECT_LT(monster_list[index].hp, 1000);

    index = attacker(1, method_number("TOUCH"), 0);
    // At 0 hit points the first damage kills. Fire comes first, so the monster ends as ash before
    // the electricity is reached.
    monster_list[index].hp = 0;
    texts = attack(index);
    EXPECT_TRUE(shown(texts, "The cave rat turns into a pile of ash."));
    EXPECT_FALSE(shown(texts, "The cave rat gets zapped!")) << "the dead are not zapped";
    EXPECT_EQ(at(33, 100).monster, 0);

    // Against a race immune to fire the flames are skipped and the immunity is learned. The
    // electricity then does the killing, hence cinder instead of ash.
    races[1].flags[2] = MONSTER3_IM_FIRE;
    index = attacker(1, method_number("TOUCH"), 0);
    monster_list[index].hp = 0;
    texts = attack(index);
    EXPECT_FALSE(shown(texts, "The cave rat is seared by flames!"));
    EXPECT_NE(races[1].lore_flags[2] & MONSTER3_IM_FIRE, 0u);
    EXPECT_TRUE(shown(texts, "The cave rat turns into a pile of cinder."));

    // Only the method is changed, and beside_player() keeps the blow as edited, where attacker()
    // would rebuild it.
    races[1].blows[0].method = static_cast<uint8_t>(method_number("GAZE"));
    index = beside_player(1, 33, 100);
    EXPECT_FALSE(shown(attack(index), "The cave rat gets zapped!")) << "a gaze does not touch";
}

// What monsters' projections reached: the target's grid and the damage.
struct Cast {
    // source is the index of the monster that cast, which is the target itself when its aura
    // answers a blow.
    int source, y, x, damage, type;
};
// Global because the recorders are plain functions without access to the fixture. Tests clear it
// before the fight they examine.
std::vector<Cast> casts;
// Stands in for the projection routine of monsters: it notes the cast and does no damage, so a
// fight cannot kill anyone through it.
bool record_cast(int source, int, int y, int x, int damage, int type) {
    casts.push_back({source, y, x, damage, type});
    return false;
}

TEST_F(MonsterMeleeTest, MonstersFightMonstersWithProjections) {
    projection_routines.monster = record_cast;
    races[1].blows = {};
    // The two blows can be told apart by type and damage: 3d1 poison gives 3 and 10d1 gives 10.
    races[1].blows[0] = {static_cast<uint8_t>(method_number("BITE")), static_cast<uint8_t>(effect_number("POISON")),
                         3, 1};
    races[1].blows[1] = {static_cast<uint8_t>(method_number("HIT")), static_cast<uint8_t>(effect_number("HURT")),
                         10, 1};
    const int rat = beside_player(1, 33, 100);
    const int kobold = beside_player(2, 33, 101);
    // Being attacked wakes the target, even if both blows miss.
    monster_list[kobold].sleep = 30;
    casts.clear();
    restart();
    act([&] { monster_attacks_monster(rat, kobold); });
    EXPECT_EQ(monster_list[kobold].sleep, 0);
    const std::vector<std::string> texts = messages();
    EXPECT_TRUE(shown(texts, "The cave rat bites the kobold.") || shown(texts, "The cave rat misses the kobold."));
    // Either blow may miss, so this checks whichever casts were made and does not demand two.
    for (const Cast& c : casts) {
        EXPECT_EQ(c.source, rat);
        EXPECT_EQ(c.y, 33);
        EXPECT_EQ(c.x, 101);
        EXPECT_TRUE((c.type == GF_POIS && c.damage == 3) || (c.type == GF_MISSILE && c.damage == 10));
    }
    // A monster cannot attack itself, and a race that never strikes gives no blows; both are
    // reported as false. The flag is cleared again below so that the last fight can take place.
    EXPECT_FALSE(monster_attacks_monster(rat, rat));
    races[1].flags[0] = MONSTER1_NEVER_BLOW;
    EXPECT_FALSE(monster_attacks_monster(rat, kobold));
    races[1].flags[0] = 0;

    // Unseen and near: the player hears it.
    monster_list[rat].visible = monster_list[kobold].visible = 0;
    monster_list[rat].distance = 5;
    player->heard_fight = 0;
    // With both fighters out of sight the fight gives no view of itself, only the mark that a
    // noise was heard.
    act([&] { monster_attacks_monster(rat, kobold); });
    EXPECT_EQ(player->heard_fight, 1);
}

// The ground round the fight as the blow's projection found it.
std::vector<uint8_t> ground_before;
bool ground_whole_at_cast = false;
// Copies the features of the 19 by 19 square around the grid, row by row, so two copies can be
// compared whole. The bounds are not checked, so the centre must lie at least 9 grids inside the
// level.
std::vector<uint8_t> ground_near(int y, int x) {
    std::vector<uint8_t> features;
    for (int gy = y - 9; gy <= y + 9; ++gy)
        for (int gx = x - 9; gx <= x + 9; ++gx) features.push_back(dungeon_rows[gy][gx].feature);
    return features;
}
bool record_cast_on_ground(int source, int distance, int y, int x, int damage, int type) {
    // Compared at the moment of the cast, because afterwards the quake has changed the ground and
    // the order could no longer be seen.
    ground_whole_at_cast = ground_near(33, 100) == ground_before;
    return record_cast(source, distance, y, x, damage, type);
}

TEST_F(MonsterMeleeTest, AShatteringBlowLandsBeforeTheGroundShakes) {
    projection_routines.monster = record_cast_on_ground;
    races[1].blows = {};
    // 30d1 always gives 30, above the 23 a blow must exceed to cause a quake.
    races[1].blows[0] = {static_cast<uint8_t>(method_number("HIT")), static_cast<uint8_t>(effect_number("SHATTER")),
                         30, 1};
    races[1].level = 100;  // a sure hit
    const int rat = beside_player(1, 33, 100);
    const int kobold = beside_player(2, 33, 101);
    casts.clear();
    // Taken once both monsters stand in place and just before the fight, so any difference comes
    // from the fight.
    ground_before = ground_near(33, 100);
    restart();
    harness->type(std::string(40, '\x1b'));
    act([&] { monster_attacks_monster(rat, kobold); });
    // Asserted, not merely expected, because the lines below read the first entry.
    ASSERT_EQ(casts.size(), 1u);
    EXPECT_EQ(casts[0].y, 33);
    EXPECT_EQ(casts[0].x, 101);
    EXPECT_EQ(casts[0].damage, 30);
    // Together the two checks fix the order: the ground is unchanged when the blow is cast and
    // changed by the end of the attack.
    EXPECT_TRUE(ground_whole_at_cast) << "the quake came first";
    EXPECT_NE(ground_near(33, 100), ground_before) << "a blow above 23 shakes the ground";
}

TEST_F(MonsterMeleeTest, TheTargetsAuraAnswersAndAThiefEscapes) {
    projection_routines.monster = record_cast;
    races[2].flags[1] = MONSTER2_AURA_FIRE;
    races[2].level = 30;
    const int rat = attacker(1, method_number("TOUCH"), 0);
    const int kobold = beside_player(2, 33, 101);
    casts.clear();
    restart();
    act([&] { monster_attacks_monster(rat, kobold); });
    EXPECT_TRUE(shown(messages(), "The cave rat is suddenly very hot!"));
    // The touch has no effect of its own, so the only cast is the aura's answer, from the kobold
    // back at the rat's column 100.
    ASSERT_EQ(casts.size(), 1u);
    EXPECT_EQ(casts[0].source, kobold);
    EXPECT_EQ(casts[0].x, 100) << "the aura is cast at the attacker";
    EXPECT_EQ(casts[0].type, GF_FIRE);
    EXPECT_NE(races[2].lore_flags[1] & MONSTER2_AURA_FIRE, 0u);

    races[2].flags[1] = 0;
    races[1].blows[0].effect = static_cast<uint8_t>(effect_number("EAT_GOLD"));
    bool fled = false;
    for (int i = 0; i < 50 && !fled; ++i) {
        const int thief = attacker(1, method_number("TOUCH"), effect_number("EAT_GOLD"));
        // Placed after the thief: column 101 lies in the kept stretch, so the thief at column 100
        // stays.
        const int victim = beside_player(2, 33, 101);
        restart();
        act([&] { monster_attacks_monster(thief, victim); });
        fled = shown(messages(), "The thief flees laughing!");
        if (fled) {
            // The victim is a monster with no purse to empty; the thief's flight is what shows the
            // theft.
            EXPECT_NE(monster_list[thief].x, 100) << "teleported away";
        }
    }
    EXPECT_TRUE(fled);
}

TEST_F(MonsterMeleeTest, DamageFromAnotherMonster) {
    int index = beside_player(1, 33, 100);
    monster_list[index].distance = 1;
    bool fear = false;
    // 200 against 100 hit points. The return value tells whether the monster died.
    act([&] { EXPECT_TRUE(damage_monster_by_monster(index, 200, fear, nullptr)); });
    EXPECT_TRUE(shown(messages(), "The cave rat is killed."));
    EXPECT_EQ(races[1].lore_armour_kills, 1);

    index = beside_player(4, 33, 100);
    monster_list[index].distance = 1;
    restart();
    act([&] { damage_monster_by_monster(index, 200, fear, nullptr); });
    // The undead were not alive, so they are destroyed instead of killed.
    EXPECT_TRUE(shown(messages(), "The barrow wight is destroyed."));
    index = beside_player(1, 33, 100);
    monster_list[index].distance = 1;
    restart();
    // A text passed in replaces the usual ending and is joined directly to the name, so it brings
    // its own leading space.
    act([&] { damage_monster_by_monster(index, 200, fear, " explodes!"); });
    EXPECT_TRUE(shown(messages(), "The cave rat explodes!"));

    races[2].flags[0] = MONSTER1_QUESTOR;
    index = beside_player(2, 33, 100);
    // However large the damage, a quest monster is left with 1 hit point by other monsters and the
    // call reports no death.
    EXPECT_FALSE(damage_monster_by_monster(index, 500, fear, nullptr));
    EXPECT_EQ(monster_list[index].hp, 1) << "a quest monster is kept alive";

    index = beside_player(1, 33, 100);
    monster_list[index].invulnerability = 10;
    int unharmed = 0;
    for (int i = 0; i < 260; ++i) {
        monster_list[index].hp = 100;
        restart();
        act([&] { damage_monster_by_monster(index, 1, fear, nullptr); });
        unharmed += shown(messages(), "The cave rat is unharmed.");
    }
    // Invulnerability stops 12 blows in 13, so one in 13 still gets through.
    EXPECT_NEAR(unharmed / 260.0, 12 / 13.0, 0.05);

    // A blow that leaves it near death frightens it.
    index = beside_player(2, 33, 101);
    races[2].flags[0] = 0;
    int afraid = 0;
    for (int i = 0; i < 200; ++i) {
        monster_list[index].hp = 100;
        // Cleared in each round so that fear from the round before cannot count towards this one.
        monster_list[index].fear = 0;
        fear = false;
        damage_monster_by_monster(index, 10, fear, nullptr);  // 90 left: far from death
        EXPECT_FALSE(fear);
        monster_list[index].hp = 100;
        // Half the hit points are still left; what matters is that the damage of 50 is no less
        // than the 50 remaining. Such a blow frightens in four cases out of five.
        damage_monster_by_monster(index, 50, fear, nullptr);  // 50 left, the blow covered it
        if (fear) {
            ++afraid;
            EXPECT_GE(monster_list[index].fear, 21);
            EXPECT_LE(monster_list[index].fear, 30);
        }
        monster_list[index].fear = 0;
    }
    EXPECT_NEAR(afraid / 200.0, 0.8, 0.08);
    // With a maximum of 0 a share of the health could not be worked out. 5 - 1 leaves 4, so the
    // monster survives.
    monster_list[index].max_hp = 0;
    monster_list[index].hp = 5;
    EXPECT_FALSE(damage_monster_by_monster(index, 1, fear, nullptr)) << "no maximum counts as 1";
}

TEST_F(MonsterMeleeTest, ThievesTakeOneItemAndItsShareOfTheCharges) {
    // The item's name in the message is left open; only the ending, with the pack letter and what
    // happened, is compared.
    auto ends_with = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    player->stat_index[STAT_DEX] = 0;
    Item wands{};
    wands.kind = 30000;
    wands.tval = TV_WAND;
    wands.pval = 27;  // three wands of 9
    wands.number = 3;
    bool robbed = false;
    for (int i = 0; i < 100 && !robbed; ++i) {
        // The pack is rebuilt for each try, so the numbers below always start from three wands.
        clear_inventory();
        inventory[0] = wands;
        player->pack_count = 1;
        const int thief = attacker(1, method_number("TOUCH"), effect_number("EAT_ITEM"));
        const std::vector<std::string> texts = attack(thief);
        const auto stolen = std::find_if(texts.begin(), texts.end(),
                                         [&](const std::string& t) { return ends_with(t, " (a) was stolen!"); });
        if (stolen == texts.end()) continue;
        robbed = true;
        EXPECT_EQ(stolen->rfind("One of your ", 0), 0u) << *stolen;
        EXPECT_EQ(inventory[0].number, 2);
        // One wand of three takes 27 / 3 = 9 charges with it, which leaves 18 here and 9 on the
        // stolen one.
        EXPECT_EQ(inventory[0].pval, 18) << "two wands with two thirds of the charges are left, none lost";
        const int carried = monster_list[thief].carried;
        // Index 0 means nothing is carried, so the checks on the object need a real one.
        ASSERT_NE(carried, 0);
        EXPECT_EQ(item_list[carried].number, 1);
        EXPECT_EQ(item_list[carried].pval, 9);
        EXPECT_EQ(item_list[carried].held_by, thief);
        EXPECT_EQ(texts.back(), "The thief flees laughing!");
    }
    EXPECT_TRUE(robbed);

    // A single item, and never an artifact.
    Item ring{};
    ring.kind = 30000;
    ring.tval = TV_RING;
    ring.number = 1;
    clear_inventory();
    inventory[0] = ring;
    player->pack_count = 1;
    robbed = false;
    for (int i = 0; i < 100 && !robbed; ++i) {
        const int thief = attacker(1, method_number("TOUCH"), effect_number("EAT_ITEM"));
        const std::vector<std::string> texts = attack(thief);
        for (const std::string& t : texts)
            if (ends_with(t, " (a) was stolen!")) {
                // A stack loses "One of your" items, but a single item is simply "Your", and its
                // slot must then be empty.
                EXPECT_EQ(t.rfind("Your ", 0), 0u) << t;
                robbed = true;
            }
    }
    EXPECT_TRUE(robbed);
    EXPECT_EQ(inventory[0].kind, 0) << "the slot is emptied";
    ring.flags3 = ITEM3_INSTA_ART;
    inventory[0] = ring;
    // 50 attempts, since a single one could also fail because the blow missed.
    for (int i = 0; i < 50; ++i) attack(attacker(1, method_number("TOUCH"), effect_number("EAT_ITEM")));
    EXPECT_EQ(inventory[0].number, 1) << "artifacts are never stolen";

    // A nimble player holds on to the pack.
    player->stat_index[STAT_DEX] = 37;
    player->level = 50;
    bool held = false;
    for (int i = 0; i < 100 && !held; ++i)
        held = shown(attack(attacker(1, method_number("TOUCH"), effect_number("EAT_ITEM"))),
                     "You grab hold of your backpack!");
    EXPECT_TRUE(held);

    Item food{};
    food.kind = 30000;
    food.tval = TV_FOOD;
    food.number = 2;
    clear_inventory();
    inventory[0] = food;
    bool eaten = false;
    for (int i = 0; i < 100 && !eaten; ++i)
        for (const std::string& t : attack(attacker(1, method_number("TOUCH"), effect_number("EAT_FOOD"))))
            if (ends_with(t, " (a) was eaten!")) eaten = t.rfind("One of your ", 0) == 0;
    EXPECT_TRUE(eaten);
    EXPECT_EQ(inventory[0].number, 1);
}

TEST_F(MonsterMeleeTest, SeenFightsRevealTheDisguisedAndHallucinationTwistsThem) {
    const int rat = attacker(1, method_number("BITE"), 0);
    const int kobold = beside_player(2, 33, 101);
    monster_list[rat].status |= STATUS_DISGUISED;
    restart();
    act([&] { monster_attacks_monster(rat, kobold); });
    // The order counts: the attacker is revealed before its blow is told, and the effect-free bite
    // makes these the only two lines.
    EXPECT_EQ(messages(), (std::vector<std::string>{"You see a cave rat!", "The cave rat bites the kobold."}));
    EXPECT_EQ(monster_list[rat].status & STATUS_DISGUISED, 0u);

    player->hallucination = 100;
    int twisted = 0;
    for (int i = 0; i < 300; ++i) {
        restart();
        act([&] { monster_attacks_monster(rat, kobold); });
        const std::string text = last_message();
        // As with blows at the player, one in three is told with another verb.
        if (text.find(" bites ") == std::string::npos) ++twisted;
    }
    EXPECT_NEAR(twisted / 300.0, 1 / 3.0, 0.08);
}

TEST_F(MonsterMeleeTest, AnAttackerKilledByTheTargetsAuraIsNotTeleported) {
    // The aura's fire reaches the attacker through a recorder that kills.
    projection_routines.monster = [](int, int, int y, int x, int, int type) {
        if (type == GF_FIRE && at(y, x).monster) {
            // 1000 damage is far above the 100 hit points the thief starts with, so the aura's
            // fire kills it in the middle of its own attack.
            bool fear = false;
            damage_monster_by_monster(at(y, x).monster, 1000, fear, nullptr);
        }
        return false;
    };
    races[2].flags[1] = MONSTER2_AURA_FIRE;
    races[1].blows = {};
    races[1].blows[0] = {static_cast<uint8_t>(method_number("TOUCH")), static_cast<uint8_t>(effect_number("EAT_GOLD")),
                         0, 0};
    // A second blow is there to show that the attack ends with the attacker: neither that blow nor
    // the thief's escape may use the slot of the dead monster.
    races[1].blows[1] = races[1].blows[0];
    // Repeated because a touch can miss and then draws no fire. Both monsters are placed anew,
    // since the thief may have died in the round before.
    for (int i = 0; i < 20; ++i) {
        const int thief = beside_player(1, 33, 100);
        const int kobold = beside_player(2, 33, 101);
        monster_list[thief].distance = 1;
        restart();
        act([&] { monster_attacks_monster(thief, kobold); });
        EXPECT_FALSE(shown(messages(), "The thief flees laughing!"));
    }
}

}  // namespace
