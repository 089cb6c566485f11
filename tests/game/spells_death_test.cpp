// The Death spells on the realms' fixture: the aimed rows by level, the
// drains and what they feed, Hellfire's strain, and Omnicide.
#include <gtest/gtest.h>

#include "game/realm_spells.h"
#include "game/realm_spells_fixture.h"
#include "data/item_kind_file.h"
#include "object/inventory.h"
#include "object/item.h"
#include "player/deferred_work.h"
#include "player/virtues.h"
#include "terminal/option_table.h"

namespace {

using namespace realm_spells_fixture;

// Checks the aimed spells' projections, three timed effects, and Malediction's extra bolt.
TEST_F(RealmSpells, DeathAimedRowsByLevel) {
    struct Row {
        int spell, type;
        int (*radius)(int level);
        int (*low)(int level);
        int (*high)(int level);
    };
    // The dice rows again cut toward zero: spell 9 at level 1 has 6 + (-4) / 4 = 5 dice, or 5 to
    // 40. Rows with equal low and high bounds expect an exact amount, so spell 3 at level 30 must
    // do 25.
    const Row rows[] = {
        {3, GF_POIS, [](int) { return 2; }, [](int l) { return 10 + l / 2; }, [](int l) { return 10 + l / 2; }},
        {8, GF_OLD_DRAIN, [](int l) { return l >= 30 ? 3 : 2; }, [](int l) { return l + 3 + l / 2; },
         [](int l) { return l + 18 + l / 2; }},
        {9, GF_NETHER, [](int) { return 0; }, [](int l) { return 6 + (l - 5) / 4; }, [](int l) { return 8 * (6 + (l - 5) / 4); }},
        {18, GF_DARK, [](int) { return 0; }, [](int l) { return 4 + (l - 5) / 4; }, [](int l) { return 8 * (4 + (l - 5) / 4); }},
        {22, GF_DARK, [](int) { return 4; }, [](int) { return 120; }, [](int) { return 120; }},
        {29, GF_HELL_FIRE, [](int) { return 3; }, [](int) { return 666; }, [](int) { return 666; }},
    };
    for (int level : {1, 30, 50}) {
        become(CLASS_MAGE, level);
        for (const Row& row : rows) {
            SCOPED_TRACE(level);
            // Refilled for each row because spell 29 takes 50 to 100 hit points from its caster at
            // each cast.
            player->hp = 1000;
            expect_projection(cast_death_spell, row.spell, row.type, row.radius(level), row.low(level), row.high(level));
        }
    }
    become(CLASS_MAGE, 30);
    // Each call names the player field that holds the timer, followed by the lowest and highest
    // duration expected.
    expect_timer(cast_death_spell, 5, &PlayerRecord::resist_poison, 20, 40);
    expect_timer(cast_death_spell, 31, &PlayerRecord::wraith_form, 15, 30);
    expect_timer(cast_death_spell, 16, &PlayerRecord::berserk, 25, 50);
    // Malediction: the hell fire, now and then a second bolt after it.
    int seconds = 0;
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        rng_seed(seed);
        ASSERT_TRUE(cast(cast_death_spell, 1, "6"));
        // Collects the hits on the target's grid in the order they were recorded, so the first is
        // the main bolt and a second entry is the extra one.
        std::vector<Hit> aimed;
        for (const Hit& h : monster_hits())
            if (h.y == player->y && h.x == player->x + 3) aimed.push_back(h);
        ASSERT_FALSE(aimed.empty());
        EXPECT_EQ(aimed[0].type, GF_HELL_FIRE);
        EXPECT_GE(aimed[0].damage, 8);
        EXPECT_LE(aimed[0].damage, 24);
        if (aimed.size() > 1) {
            ++seconds;
            EXPECT_TRUE(aimed[1].type == GF_TURN_ALL || aimed[1].type == GF_OLD_CONF || aimed[1].type == GF_STUN ||
                        aimed[1].type == GF_DEATH_RAY);
        }
    }
    // A second bolt that never came or always came would fail; the limits are wide because the
    // chance is random.
    EXPECT_GT(seconds, 8);
    EXPECT_LT(seconds, 35);
}

TEST_F(RealmSpells, HellfireStrainsTheCasterAfterTheBall) {
    put_target_monster();
    // More than the greatest possible strain of 100, so the caster survives and the loss can be
    // measured.
    player->hp = 200;
    EXPECT_TRUE(cast(cast_death_spell, 29, "6"));
    EXPECT_NE(hit_at(player->y, player->x + 3), nullptr);
    EXPECT_GE(200 - player->hp, 50);
    EXPECT_LE(200 - player->hp, 100);
    player->hp = 200;
    // Escape at the direction prompt: the cast fails and the strain must not be charged.
    EXPECT_FALSE(cast(cast_death_spell, 29, "\x1b"));
    EXPECT_EQ(player->hp, 200) << "nothing when cancelled";
}

TEST_F(RealmSpells, VampiricDrainFeedsOnlyOnAHit) {
    player->virtue_ids[0] = VIRTUE_SACRIFICE;
    player->virtue_ids[1] = VIRTUE_VITALITY;
    // A miss: no monster along the line.
    player->food = 1000;
    // The spell is still cast when the line is empty, but food and both virtues stay put.
    EXPECT_TRUE(cast(cast_death_spell, 11, "6"));
    EXPECT_EQ(player->food, 1000);
    EXPECT_EQ(player->virtue_values[0], 0);
    EXPECT_EQ(player->virtue_values[1], 0);
    // A hit feeds, up to a full stomach; a full one is fed nothing. The
    // monster stage reports each hit.
    put_target_monster();
    // Replaces the routine that records hits, so it has to add to the list itself. Returning true
    // is what reports the hit to the spell.
    projection_routines.monster = [](int, int d, int y, int x, int damage, int type) {
        hits.push_back({'m', d, y, x, damage, type});
        return true;
    };
    for (const int food : {1000, 14000, 15000}) {
        // Far more hit points than the drain can take, so the same monster serves for three casts.
        monster_list[1].hp = monster_list[1].max_hp = 30000;
        player->food = static_cast<int16_t>(food);
        player->virtue_values[0] = player->virtue_values[1] = 0;
        EXPECT_TRUE(cast(cast_death_spell, 11, "6"));
        // The virtues drop by one on any hit, even when the stomach is too full to gain from it.
        EXPECT_EQ(player->virtue_values[0], -1);
        EXPECT_EQ(player->virtue_values[1], -1);
        if (food == 15000) {
            EXPECT_EQ(player->food, 15000);
        } else {
            EXPECT_GT(player->food, food);
            // The gain is at most 5000 and stops at 14999: from 1000 the result is at most 6000,
            // from 14000 at most 14999.
            EXPECT_LE(player->food, std::min(food + 5000, 14999));
        }
    }
}

// Sets up five ordinary monsters of race 1, one unique and one questor, and a player with room to
// gain mana.
class Omnicide : public RealmSpells {
protected:
    void SetUp() override {
        RealmSpells::SetUp();
        // The delay factor is global, so it is saved here and restored in TearDown before the base
        // class cleans up.
        saved_delay_ = delay_factor;
        delay_factor = 2;
        races[2].flags[0] = MONSTER1_UNIQUE;
        races[3].flags[0] = MONSTER1_QUESTOR;
        races[1].flags[6] = 0;
        // Five in a row south of the player, at columns -6, -3, 0, 3 and 6 from the player. They
        // take slots 1 to 5, so the unique and the questor that follow are found in slots 6 and 7.
        for (int i = 0; i < 5; ++i) put_monster(player->y + 5, player->x - 6 + 3 * i);
        set_monster_race(put_monster(player->y - 5, player->x), 2);
        set_monster_race(put_monster(player->y - 5, player->x + 3), 3);
        player->max_mana = 200;
        player->mana = 150;
        player->hp = 1000;
    }
    void TearDown() override {
        delay_factor = saved_delay_;
        RealmSpells::TearDown();
    }
    static int ordinary_left() {
        int left = 0;
        // Slots are counted from 1 and monster_top is exclusive. A removed monster no longer has
        // race 1, so it drops out of the count.
        for (int i = 1; i < monster_top; ++i) left += monster_list[i].race == 1;
        return left;
    }
    uint8_t saved_delay_ = 0;
};

TEST_F(Omnicide, RemovesAllButUniquesAndQuestorsAtACost) {
    races[1].flags[6] = MONSTER7_LITE_1;
    // Delays may have been recorded already, so only those added after this point are counted.
    const size_t delays = harness->port().delays().size();
    player->update = 0;
    EXPECT_TRUE(cast(cast_death_spell, 30));
    EXPECT_EQ(ordinary_left(), 0);
    EXPECT_EQ(monster_list[6].race, 2);
    EXPECT_EQ(monster_list[7].race, 3);
    // Five removals at 1 to 4 hit points each cost between 5 and 20.
    EXPECT_GE(1000 - player->hp, 5);
    EXPECT_LE(1000 - player->hp, 20);
    EXPECT_EQ(player->mana, 155) << "the lent hundred back, one for each removed";
    const std::vector<int>& recorded = harness->port().delays();
    // One pause for each monster removed, none for the two that are spared. Each lasts 8 with the
    // delay factor set to 2.
    ASSERT_EQ(recorded.size() - delays, 5u);
    for (size_t i = delays; i < recorded.size(); ++i) EXPECT_EQ(recorded[i], 8);
}

TEST_F(Omnicide, StopsOnceTheStrainKills) {
    // Each removal costs at least one hit point, so four are enough to go from 3 to -1. At least
    // one of the five must therefore remain, while the first is already gone.
    player->hp = 3;
    // The warnings of low hit points and of death are let go.
    EXPECT_TRUE(cast(cast_death_spell, 30, std::string(10, '\x1b')));
    EXPECT_TRUE(player->is_dead);
    EXPECT_GT(ordinary_left(), 0) << "the monsters after the fatal one remain";
    EXPECT_LT(ordinary_left(), 5);
}

}  // namespace

namespace {

TEST_F(RealmSpells, DeathChaosAndTrumpEscapeCastsNothingAndUnknownSpellsSaySo) {
    put_target_monster();
    put_item(player->y, player->x + 1, TV_SWORD);
    // The name goes into the expected message, and asking lists the spells that stop at a prompt.
    struct Realm {
        const char* name;
        Routine routine;
        std::vector<int> asking;
    };
    // The aimed rows, Reset Recall and the item prompts (Arcane Binding,
    // Esoteria, Trump Lore) at level 50.
    become(CLASS_MAGE, 50);
    const Realm realms[] = {
        {"Chaos", cast_chaos_spell, {0, 4, 5, 6, 8, 9, 11, 12, 13, 15, 16, 18, 19, 24, 28, 29, 30}},
        {"Death", cast_death_spell, {1, 3, 4, 6, 7, 8, 9, 11, 17, 18, 20, 22, 24, 26, 29}},
        {"Trump", [](int spell) { return cast_trump_spell(spell, true); }, {1, 3, 7, 8, 25}},
    };
    for (const Realm& realm : realms) {
        for (int spell : realm.asking) {
            SCOPED_TRACE(std::string(realm.name) + " " + std::to_string(spell));
            // A full copy of the player taken before the cast, to compare against field by field.
            const PlayerRecord before = *player;
            const int monsters = monster_live_count, objects = item_live_count;
            EXPECT_FALSE(cast(realm.routine, spell, "\x1b"));
            EXPECT_TRUE(hits.empty());
            EXPECT_EQ(player->hp, before.hp);
            EXPECT_EQ(player->mana, before.mana);
            EXPECT_EQ(player->exp, before.exp);
            EXPECT_EQ(player->max_depth, before.max_depth);
            EXPECT_EQ(player->y, before.y);
            EXPECT_EQ(player->x, before.x);
            // Wonder can keep a gain in Chance after Escape. This test puts no virtue into the
            // slot, so it does not cover that case.
            EXPECT_EQ(player->virtue_values[0], before.virtue_values[0]);
            EXPECT_EQ(monster_live_count, monsters);
            EXPECT_EQ(item_live_count, objects);
            // The monster must still stand three grids east, which a live count alone would not
            // show.
            EXPECT_EQ(at(player->y, player->x + 3).monster, 1);
        }
        // A number outside the spell list on either side. Unlike a cancelled spell, it returns
        // true and names the number in its message.
        for (int spell : {32, -1}) {
            EXPECT_TRUE(cast(realm.routine, spell));
            EXPECT_TRUE(said(std::string("You cast an unknown ") + realm.name + " spell: " + std::to_string(spell) + "."));
        }
    }
}

}  // namespace

namespace {

TEST_F(RealmSummons, RaiseTheDeadTellsAndCountsOnlyWhenOneRose) {
    // Placed in the first slot so that a gain can be read from the first value.
    player->virtue_ids[0] = VIRTUE_UNLIFE;
    EXPECT_TRUE(cast(cast_death_spell, 25));
    EXPECT_FALSE(said("Cold winds begin to blow around you, carrying with them the stench of decay..."));
    EXPECT_EQ(player->virtue_values[0], 0);
    // The remains of a cave rat in view.
    const int y = player->y, x = player->x + 4;
    const int16_t corpse = field_place(y, x, FIELD_KIND_CORPSE);
    ASSERT_NE(corpse, 0);
    const int rat = race_named("cave rat");
    // The race number is split over two bytes, high part first: 300 would be stored as 1 and 44.
    // The spell must join them again to raise the right monster.
    field_list[corpse].data[1] = static_cast<uint8_t>(rat >> 8);
    field_list[corpse].data[2] = static_cast<uint8_t>(rat & 0xFF);
    // The corpse has to be in view to be found by the spell.
    at(y, x).info |= GRID_VIEW;
    EXPECT_TRUE(cast(cast_death_spell, 25));
    EXPECT_TRUE(said("Cold winds begin to blow around you, carrying with them the stench of decay..."));
    EXPECT_EQ(player->virtue_values[0], 1);
    const std::vector<int> came = arrivals();
    ASSERT_EQ(came.size(), 1u);
    EXPECT_EQ(monster_list[came[0]].race, rat);
    EXPECT_EQ(at(y, x).field_head, 0) << "the remains are gone";
}

TEST_F(RealmSummons, EsoteriaIdentifiesFullyMoreOftenTheHigherTheLevel) {
    // A known object that is not fully known: only the full identification
    // offers it, the plain one finds nothing to identify.
    int kind = 1;
    // The count is tested before the record is read, so the search stops at the end of the table.
    // The check after the loop tells a found kind from a search that ran out.
    while (static_cast<size_t>(kind) < item_kinds.count &&
           (item_kinds.records[kind].tval != TV_SWORD || item_kinds.records[kind].flavour != 0))
        ++kind;
    ASSERT_LT(static_cast<size_t>(kind), item_kinds.count);
    clear_inventory();
    init_item_from_kind(inventory[0], kind);
    inventory[0].ident |= IDENT_KNOWN;
    player->pack_count = 1;
    struct Case {
        int level, least_plain, most_plain;
    };
    // At level 50 the plain identification must never come up; at level 1 it must come in at least
    // 15 of 20 casts.
    for (const Case& c : {Case{50, 0, 0}, Case{1, 15, 20}}) {
        SCOPED_TRACE(c.level);
        become(CLASS_MAGE, c.level);
        int plain = 0;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            rng_seed(seed);
            // Escape at the full identification's prompt: nothing cast.
            const bool result = cast(cast_death_spell, 26, "\x1b");
            EXPECT_FALSE(result);
            // Both kinds return false, so the message is what tells them apart: only the plain one
            // reports that nothing is left to identify.
            plain += said("You have nothing to identify.");
        }
        EXPECT_GE(plain, c.least_plain);
        EXPECT_LE(plain, c.most_plain);
    }
    clear_inventory();
}

}  // namespace
