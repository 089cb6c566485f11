// Naming monsters, their pain lines, anger, and the terrain a race can enter.
#include "monster/monster_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "data/monster_race_file.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "monster/monster_fixture.h"
#include "monster/monster_list.h"
#include "monster/monster_reactions.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "player/virtues.h"

namespace {

using MonsterNames = MonsterTest;

// Hands the text back by value, so an expectation can compare it in one expression. The string
// starts empty, so nothing left over from an earlier call can slip into the result.
std::string named(const MonsterRecord& monster, int mode) {
    std::string text;
    describe_monster(text, monster, mode);
    return text;
}

// Each of the four monsters stands for one case of grammar: the rat is a neuter with a plain "a",
// the ooze needs "an", Brak is a male unique whose name takes no article, and the angel is female
// and out of sight.
TEST_F(MonsterNames, DescriptionsByModeAndSight) {
    const int rat = place("cave rat", 5, 5);
    const int ooze = place("orange ooze", 5, 7);
    const int brak = place("Brak, the test warden", 5, 9);
    const int angel = place("silver angel", 5, 11);
    // Index 0 means that placing failed. The test stops here, before any of these indexes is used
    // to reach a record.
    ASSERT_TRUE(rat && ooze && brak && angel);
    for (int i : {rat, ooze, brak}) monster(i).visible = 1;
    monster(angel).visible = 0;
    // Mode bits combine with the monster's own visibility. DESC_ASSUME_HIDDEN overrides visible =
    // 1, which turns Brak into "it". A hidden monster shows its gender only with
    // DESC_PRONOUN_IF_HIDDEN: the unseen angel is "something" by DESC_INDEFINITE_PRONOUN alone,
    // but "someone" with both bits. The rat has no gender to show and stays "something" even then.
    struct Case {
        int index;
        int mode;
        const char* text;
    } cases[] = {
        {rat, 0, "the cave rat"},
        {rat, DESC_INDEFINITE_ARTICLE, "a cave rat"},
        {ooze, DESC_INDEFINITE_ARTICLE, "an orange ooze"},
        {rat, DESC_POSSESSIVE, "the cave rat's"},
        {rat, DESC_REFLEXIVE, "itself"},
        {brak, 0, "Brak, the test warden"},
        {brak, DESC_INDEFINITE_ARTICLE, "Brak, the test warden"},
        {brak, DESC_POSSESSIVE, "Brak, the test warden's"},
        {brak, DESC_REFLEXIVE, "himself"},
        {brak, DESC_PRONOUN_IF_VISIBLE, "he"},
        {brak, DESC_PRONOUN_IF_VISIBLE | DESC_POSSESSIVE, "his"},
        {brak, DESC_ASSUME_HIDDEN, "it"},
        {brak, DESC_ASSUME_HIDDEN | DESC_PRONOUN_IF_HIDDEN | DESC_OBJECTIVE, "him"},
        {angel, 0, "it"},
        {angel, DESC_INDEFINITE_PRONOUN, "something"},
        {angel, DESC_INDEFINITE_PRONOUN | DESC_POSSESSIVE, "something's"},
        {angel, DESC_INDEFINITE_PRONOUN | DESC_PRONOUN_IF_HIDDEN, "someone"},
        {angel, DESC_PRONOUN_IF_HIDDEN | DESC_POSSESSIVE, "her"},
        {angel, DESC_ASSUME_VISIBLE, "the silver angel"},
        {rat, DESC_INDEFINITE_PRONOUN | DESC_PRONOUN_IF_HIDDEN | DESC_ASSUME_HIDDEN, "something"},
    };
    // The mode is printed on a failure, because several rows share the same monster and differ in
    // nothing else.
    for (const Case& c : cases) EXPECT_EQ(named(monster(c.index), c.mode), c.text) << c.mode;
    // This comes after the table, since the rows expect "the cave rat". Being a pet replaces the
    // definite article with "your", while the indefinite form stays "a cave rat".
    make_monster_pet(monster(rat));
    EXPECT_EQ(named(monster(rat), 0), "your cave rat");
    EXPECT_EQ(named(monster(rat), DESC_INDEFINITE_ARTICLE), "a cave rat");
}

// Brak is described because his own name takes no article when seen clearly, so a leading "the"
// shows that hallucination has changed the description.
TEST_F(MonsterNames, HallucinationShowsOnlyNamedCommonRaces) {
    const int brak = place("Brak, the test warden", 5, 9);
    monster(brak).visible = 1;
    player->hallucination = 10;
    // The fixed seed makes the 400 draws the same on each run.
    rng_seed(9);
    std::set<std::string> seen;
    for (int i = 0; i < 400; ++i) {
        const std::string text = named(monster(brak), 0);
        ASSERT_FALSE(text.empty());
        // Not unique when hallucinated, so always with an article.
        ASSERT_EQ(text.rfind("the ", 0), 0u) << text;
        // The first four characters are "the ", so "the cave rat" is looked up as "cave rat". A
        // text that is no race's name gives 0 and is let through; one that does name a race must
        // not name a unique.
        const int race = race_named(text.substr(4));
        if (race != 0) { EXPECT_FALSE(monster_races.records[race].flags[0] & MONSTER1_UNIQUE) << text; }
        // Four characters for the article and at most 79 for the name.
        ASSERT_LE(text.size(), 4u + 79u);
        seen.insert(text);
    }
    // Guards against a draw that keeps returning the same few names, which the checks inside the
    // loop would accept.
    EXPECT_GT(seen.size(), 10u);
    player->hallucination = 0;
}

TEST_F(MonsterNames, HallucinationAmongOnlyUniquesFallsBackToTheOwnName) {
    const int brak = place("Brak, the test warden", 5, 9);
    monster(brak).visible = 1;
    // Marks each race from 1 up as unique, so no race in the table is left that hallucination may
    // show. Record 0 is left out, as index 0 stands for no race.
    for (size_t r = 1; r < monster_races.count; ++r) monster_races.records[r].flags[0] |= MONSTER1_UNIQUE;
    player->hallucination = 10;
    rng_seed(2);
    std::set<std::string> seen;
    // A set counts a text once at most, so the expectation below asks that at least one of the 50
    // draws gave the warden's own name. It carries "the" there, unlike in the undisturbed
    // description.
    for (int i = 0; i < 50; ++i) seen.insert(named(monster(brak), 0));
    player->hallucination = 0;
    // Either a made-up name of the table or the warden's own.
    EXPECT_EQ(seen.count("the Brak, the test warden"), 1u);
}

// The damage is already taken off hp_left, so the hit points before the blow are the sum of both.
// The rat's rows leave 48 of 50 (96%), 19 of 20 (95%) and 5 of 50 (10%), which puts a change of
// wording between 95% and 96%. The golem, sprite, angel and ooze all keep 30 of 50, so their lines
// differ by kind of monster and not by share.
TEST_F(MonsterNames, PainLinesByShareOfHitPointsAndSymbol) {
    struct Case {
        const char* race;
        int hp_left;
        int damage;
        const char* line;
    } cases[] = {
        {"cave rat", 48, 0, "The cave rat is unharmed."},
        {"cave rat", 48, 2, "The cave rat ignores the attack."},
        {"cave rat", 19, 1, "The cave rat grunts with pain."},
        {"cave rat", 5, 45, "The cave rat cries out feebly."},
        {"rubble golem", 30, 20, "The rubble golem roars thunderously."},
        {"numeral sprite", 30, 20, "The numeral sprite rears up in anger."},
        {"silver angel", 30, 20, "The silver angel cries out in pain."},
        {"orange ooze", 30, 20, "The orange ooze squelches."},
        {"giant ant", 30, 70, "The giant ant jerks in pain."},
    };
    // The column moves on by two before each placement, giving 5, 7, 9 and so on. Earlier monsters
    // stay on the level, so a repeated grid would be refused.
    int x = 3;
    for (const Case& c : cases) {
        const int index = place(c.race, 8, x += 2);
        ASSERT_NE(index, 0);
        monster(index).visible = 1;
        monster(index).hp = static_cast<int16_t>(c.hp_left);
        // Dropped before the call, so the comparison sees only the pain line and nothing that
        // placing the monster may have said.
        forget_messages();
        show_monster_pain_message(index, c.damage);
        EXPECT_EQ(messages(), std::vector<std::string>{c.line});
    }
}

TEST_F(MonsterNames, AngerTurnsAlliesHostileAndMovesVirtues) {
    // The two virtues must sit in the player's slots for their values to be followed. Both start
    // from 0, so the expected 1 and -1 are exactly the changes made by one call.
    player->virtue_ids[0] = VIRTUE_INDIVIDUALISM;
    player->virtue_ids[1] = VIRTUE_HONOR;
    player->virtue_values[0] = player->virtue_values[1] = 0;
    const int rat = place("cave rat", 5, 5);
    monster(rat).visible = 1;
    make_monster_friendly(monster(rat));
    anger_monster(monster(rat));
    EXPECT_EQ(messages(), std::vector<std::string>{"The cave rat gets angry!"});
    EXPECT_TRUE(monster_is_hostile(monster(rat)));
    EXPECT_EQ(player->virtue_values[0], 1);
    EXPECT_EQ(player->virtue_values[1], -1);
    // Hostile already: nothing more.
    forget_messages();
    anger_monster(monster(rat));
    EXPECT_TRUE(messages().empty());
    // Afraid: angry without a word.
    make_monster_pet(monster(rat));
    // The rat has just been made a pet again, so the hostility checked below can only come from
    // this second anger. Fear silences the message but does not prevent the change of side.
    monster(rat).fear = 5;
    anger_monster(monster(rat));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(monster_is_hostile(monster(rat)));
}

// Chance decides for some of the bystanders, so the outcome is counted over many rounds instead of
// being checked once.
TEST_F(MonsterNames, AttackingAnAllyAngersItsVisibleKinAndSomeOthers) {
    rng_seed(4);
    int kin_angered = 0, others_angered = 0, unseen_angered = 0;
    constexpr int rounds = 200;
    for (int round = 0; round < rounds; ++round) {
        // An empty list frees the same four grids for each round and clears away the monsters
        // angered in the last one.
        wipe_monster_list();
        const int attacked = place("cave rat", 5, 5);
        const int kin = place("cave rat", 5, 7);
        const int other = place("giant ant", 5, 9);
        const int unseen = place("giant ant", 5, 11);
        for (int i : {attacked, kin, other, unseen}) make_monster_pet(monster(i));
        for (int i : {attacked, kin, other}) monster(i).visible = 1;
        // The unseen ant is of the same race as the visible one, so sight is the difference
        // between their two counts.
        monster(unseen).visible = 0;
        anger_allied_monsters(monster(attacked));
        EXPECT_TRUE(monster_is_hostile(monster(attacked)));
        kin_angered += monster_is_hostile(monster(kin));
        others_angered += monster_is_hostile(monster(other));
        unseen_angered += monster_is_hostile(monster(unseen));
    }
    EXPECT_EQ(kin_angered, rounds);
    // Sixty percent of 200 rounds is 120, and the tolerance accepts 95 to 145. Kin in sight must
    // turn each time, and the unseen ant not once.
    EXPECT_NEAR(others_angered, rounds * 60 / 100, 25);
    EXPECT_EQ(unseen_angered, 0);
}

TEST_F(MonsterNames, TerrainEachRaceCanEnter) {
    // The rat may "enter" granite here because this check does not refuse walls;
    // place_single_monster turns the same race away from granite. Deep water and open sea are
    // separate cases: the eel enters the first and not the second.
    struct Case {
        const char* race;
        int terrain;
        bool enters;
    } cases[] = {
        {"cave eel", FEAT_DEEP_WATER, true},     {"cave eel", FEAT_SHALLOW_WATER, true},
        {"cave eel", FEAT_FLOOR, false},         {"cave eel", FEAT_OPEN_SEA, false},
        {"sea serpent", FEAT_OPEN_SEA, true},    {"sea serpent", FEAT_FLOOR, false},
        {"cave rat", FEAT_OPEN_SEA, false},      {"cave rat", FEAT_DEEP_WATER, false},
        {"cave rat", FEAT_SHALLOW_WATER, true},  {"flame spirit", FEAT_SHALLOW_WATER, false},
        {"cave rat", FEAT_DEEP_LAVA, false},     {"fire drake", FEAT_DEEP_LAVA, true},
        {"frost bat", FEAT_SHALLOW_LAVA, true},  {"frost bat", FEAT_DEEP_WATER, true},
        {"acid worm", FEAT_DEEP_ACID, true},     {"cave rat", FEAT_SHALLOW_ACID, false},
        {"bog toad", FEAT_DEEP_SWAMP, true},     {"cave rat", FEAT_SHALLOW_SWAMP, false},
        {"cave rat", FEAT_FLOOR, true},          {"cave rat", FEAT_GRANITE, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(monster_can_cross_terrain(c.terrain, monster_races.records[race_named(c.race)]), c.enters)
            << c.race << " " << c.terrain;
}

TEST_F(MonsterNames, EnemiesAndTheLiving) {
    const int rat = place("cave rat", 5, 5);
    const int angel = place("silver angel", 5, 7);
    const int brak = place("Brak, the test warden", 5, 9);
    // Two monsters that differ in kind are not enemies for that reason alone. This same pair
    // becomes hostile below, once the rat is a pet and the angel is not.
    EXPECT_FALSE(monsters_are_enemies(monster(rat), monster(angel)));
    // Asked in both orders, since the answer must not depend on which monster comes first.
    EXPECT_TRUE(monsters_are_enemies(monster(brak), monster(angel)));
    EXPECT_TRUE(monsters_are_enemies(monster(angel), monster(brak)));
    make_monster_pet(monster(rat));
    EXPECT_TRUE(monsters_are_enemies(monster(rat), monster(angel)));
    EXPECT_TRUE(race_is_living(monster_races.records[race_named("cave rat")]));
    for (const char* dead : {"rubble golem", "jester imp", "wall ghost"})
        EXPECT_FALSE(race_is_living(monster_races.records[race_named(dead)])) << dead;
}

TEST_F(MonsterNames, ASlainCarrierLeavesEveryObjectOnTheFloorNearIt) {
    const int rat = place("cave rat", 30, 40);
    ASSERT_NE(rat, 0);
    // Three objects of different kinds in its carried chain, the head last taken.
    const int16_t kinds[] = {find_kind(TV_SWORD, SV_DAGGER), find_kind(TV_LITE, SV_TORCH), find_kind(TV_FOOD, SV_FOOD_RATION)};
    // A multiset keeps duplicates, so an object dropped twice would show in the final comparison
    // as well as one that is lost.
    std::multiset<int> carried;
    for (int16_t kind : kinds) {
        // A kind that was not found is skipped. The check after the loop still demands two
        // objects, because a chain of one would not test the walk from link to link.
        if (kind <= 0) continue;
        const int16_t slot = take_item_slot();
        ASSERT_NE(slot, 0);
        init_item_from_kind(item_list[slot], kind);
        item_list[slot].held_by = static_cast<int16_t>(rat);
        // The new object must point at the old head before the monster's head is replaced; the
        // other way round it would point at itself and cut off the rest. After three objects the
        // chain runs third, second, first, 0.
        item_list[slot].next_item = monster(rat).carried;
        monster(rat).carried = slot;
        carried.insert(kind);
    }
    ASSERT_GE(carried.size(), 2u);
    const int live = item_live_count;

    drop_monster_items(monster(rat));

    EXPECT_EQ(monster(rat).carried, 0);
    EXPECT_EQ(item_live_count, live) << "each object is moved, none lost or doubled";
    std::multiset<int> on_floor;
    // Slot 0 is the end mark of the chains, so real objects start at 1. Slots whose kind is 0 are
    // vacant and are passed over.
    for (int i = 1; i < item_high_water; ++i) {
        const Item& item = item_list[i];
        if (item.kind == 0) continue;
        EXPECT_EQ(item.held_by, 0);
        EXPECT_LE(grid_distance(item.y, item.x, 30, 40), 10);
        // It lies in the pile of its own grid.
        bool listed = false;
        // The step limit ends the walk even if the links form a loop, so a damaged pile fails the
        // test instead of hanging it.
        for (int16_t o = grid_at(item.y, item.x).object_head, steps = 0; o != 0 && steps < item_list_capacity;
             o = item_list[o].next_item, ++steps)
            listed |= o == i;
        EXPECT_TRUE(listed) << i;
        on_floor.insert(item.kind);
    }
    EXPECT_EQ(on_floor, carried);

    // A monster that carries nothing drops nothing.
    drop_monster_items(monster(rat));
    EXPECT_EQ(item_live_count, live);
    // Removes the dropped objects from the shared item list. The high-water mark is this loop's
    // bound, so it goes back to 1 only afterwards.
    for (int i = 1; i < item_high_water; ++i)
        if (item_list[i].kind != 0) delete_item(i);
    item_high_water = 1;
}

TEST_F(MonsterNames, SyllableNamesTakeOnePartOfEachListInOrder) {
    rng_seed(6);
    std::set<std::string> names;
    for (int i = 0; i < 300; ++i) {
        std::string name;
        make_syllable_name(1, name);
        ASSERT_GE(name.size(), 3u);
        // The cast matters because std::isupper is undefined for a negative char value other than
        // EOF.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0])));
        // Stored before the string is reused for style 2, so the length limit below is applied to
        // style 1 names only.
        names.insert(name);
        make_syllable_name(2, name);
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0])));
    }
    // Every style-1 name is first + middle + ending: "Th" + "oi" + "gnus" is the longest.
    for (const std::string& name : names) EXPECT_LE(name.size(), 8u);
    EXPECT_GT(names.size(), 100u);
}

}  // namespace
