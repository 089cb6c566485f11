// What a monster strikes out for what it learnt, the room a summon needs,
// the pick of one spell, and the curses on the player's equipment.
#include "monster/spell_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "data/item_kind_file.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "monster/spell_fixture.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "player/deferred_work.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

using SpellChoice = SpellTest;

constexpr SpellWords fire_words{MONSTER4_BR_FIRE, MONSTER5_BA_FIRE | MONSTER5_BO_FIRE | MONSTER5_CONF, 0};
constexpr SpellWords fire_struck{0, MONSTER5_CONF, 0};

bool same(const SpellWords& a, const SpellWords& b) { return a.w4 == b.w4 && a.w5 == b.w5 && a.w6 == b.w6; }

TEST_F(SpellChoice, LearntDefencesStrikeTheirSpellsByTheRaceTier) {
    struct Case {
        const char* race;
        uint32_t learnt;
        SpellWords in;
        SpellWords out;
        double rate;  // of the calls that give out; the others keep in
    };
    // A monster with any status bit forgets all it learnt one time in 100 first.
    const Case cases[] = {
        {"ash mage", LEARNT_IMM_FIRE, fire_words, fire_struck, 0.99},
        {"ash drake", LEARNT_IMM_FIRE, fire_words, fire_struck, 0.99 * 0.5},
        {"ash drake", LEARNT_RES_FIRE, fire_words, fire_struck, 0.99 * 0.15},
        {"ash mage", LEARNT_RES_FIRE | LEARNT_OPP_FIRE, fire_words, fire_struck, 0.99 * (0.8 + 0.2 * 0.3)},
        {"ash mage", LEARNT_REFLECT,
         {MONSTER4_ROCKET | MONSTER4_ARROW_1 | MONSTER4_ARROW_4, MONSTER5_BO_ACID | MONSTER5_MISSILE | MONSTER5_CONF,
          MONSTER6_BLINK},
         {MONSTER4_ROCKET, MONSTER5_CONF, MONSTER6_BLINK}, 0.99},
        {"ash mage", LEARNT_FREE_ACT, {0, MONSTER5_SLOW | MONSTER5_HOLD | MONSTER5_CONF, 0}, {0, MONSTER5_CONF, 0}, 0.99},
        {"ash mage", LEARNT_RES_NEXUS, {MONSTER4_BR_NEXU, 0, MONSTER6_TELE_LEVEL | MONSTER6_BLINK},
         {0, 0, MONSTER6_BLINK}, 0.99 * 0.5},
        {"dull shaman", LEARNT_IMM_FIRE | LEARNT_REFLECT, fire_words, fire_words, 1.0},
    };
    rng_seed(56);
    for (const Case& c : cases) {
        const int index = caster(c.race, 5, 5);
        ASSERT_NE(index, 0);
        int hits = 0;
        constexpr int trials = 2000;
        for (int t = 0; t < trials; ++t) {
            monster(index).status = c.learnt;
            SpellWords words = c.in;
            filter_resisted_spells(index, words);
            if (same(words, c.out)) ++hits;
            else EXPECT_TRUE(same(words, c.in)) << c.race << " " << c.learnt;
        }
        EXPECT_NEAR(hits / double(trials), c.rate, 0.035) << c.race << " " << c.learnt;
        remove_monster(index);
    }
}

TEST_F(SpellChoice, AMonsterWithAStatusBitForgetsWhatItLearntOneTimeInAHundred) {
    rng_seed(7);
    const int index = caster("ash mage", 5, 5);
    int forgot = 0;
    for (int t = 0; t < 5000; ++t) {
        monster(index).status = STATUS_PET | LEARNT_RES_FEAR;
        SpellWords words{0, MONSTER5_CONF, 0};  // no SCARE: the fear test draws nothing
        filter_resisted_spells(index, words);
        if (monster(index).status == STATUS_PET) ++forgot;
        else EXPECT_EQ(monster(index).status, STATUS_PET | LEARNT_RES_FEAR);
    }
    EXPECT_NEAR(forgot / 5000.0, 0.01, 0.005);
}

TEST_F(SpellChoice, ASummonNeedsAFreeGridInViewBeforeAnyRuneThatRefusesMonsters) {
    const int y = 20;
    const int x = 40;
    auto wall_square = [&] {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) grid_at(y + dy, x + dx).feature = FEAT_GRANITE;
    };
    // Open floor all round.
    EXPECT_TRUE(room_to_summon(y, x));
    // Walls, a monster and the player's grid do not count.
    wall_square();
    EXPECT_FALSE(room_to_summon(y, x));
    grid_at(y, x).feature = FEAT_FLOOR;
    grid_at(y + 1, x).feature = FEAT_FLOOR;
    player->y = static_cast<int16_t>(y);
    player->x = static_cast<int16_t>(x);
    ASSERT_NE(place("cave rat", y + 1, x), 0);
    EXPECT_FALSE(room_to_summon(y, x));
    // A free grid out of view does not count; in view it does.
    grid_at(y - 1, x + 1).feature = FEAT_FLOOR;
    grid_at(y - 1, x + 1).info = 0;
    EXPECT_FALSE(room_to_summon(y, x));
    grid_at(y - 1, x + 1).info = GRID_VIEW;
    EXPECT_TRUE(room_to_summon(y, x));
    // A rune that refuses monsters before it in row order fails the test; one after it does not.
    grid_at(y - 2, x).feature = FEAT_FLOOR;
    const int16_t rune = FieldTest::place(1, y - 2, x);
    ASSERT_NE(rune, 0);
    EXPECT_FALSE(room_to_summon(y, x));
    field_remove(rune);
    grid_at(y + 2, x).feature = FEAT_FLOOR;
    ASSERT_NE(FieldTest::place(1, y + 2, x), 0);
    EXPECT_TRUE(room_to_summon(y, x));
    // The corners of the square are not looked at.
    wall_square();
    grid_at(y - 2, x - 2).feature = FEAT_FLOOR;
    EXPECT_FALSE(room_to_summon(y, x));
    // Nor are grids on the level's edge.
    EXPECT_TRUE(room_to_summon(level_min_y, level_min_x));
    for (int gy = 1; gy <= 2; ++gy)
        for (int gx = 1; gx <= 2; ++gx) grid_at(level_min_y + gy, level_min_x + gx).feature = FEAT_GRANITE;
    EXPECT_FALSE(room_to_summon(level_min_y, level_min_x));
}

TEST_F(SpellChoice, ASmartMonsterPicksAKindOfSpellThatSuitsItsState) {
    rng_seed(113);
    const int index = caster("ash mage", 5, 5);
    MonsterRecord& mage = monster(index);
    const SpellWords words = race_spell_words(mage.race);
    const int heal = spell_number("HEAL");
    const int blink = spell_number("BLINK");
    auto rate = [&](int hp, uint8_t fear, int spell) {
        mage.hp = static_cast<int16_t>(hp);
        mage.fear = fear;
        int hits = 0;
        for (int t = 0; t < 2000; ++t)
            if (choose_monster_spell(index, words) == spell) ++hits;
        return hits / 2000.0;
    };
    mage.distance = 10;
    // At full health rule 4 never fires: HEAL is never picked.
    EXPECT_EQ(rate(mage.max_hp, 0, heal), 0.0);
    // Below a quarter, HEAL by rule 2 half the time once the escape rule let
    // it pass, and then by rule 4 sixty times in a hundred.
    EXPECT_NEAR(rate(mage.max_hp / 4 - 1, 0, heal), 0.5 * 0.5 + 0.5 * 0.5 * 0.6, 0.04);
    // Afraid, it escapes half the time.
    EXPECT_NEAR(rate(mage.max_hp, 1, blink), 0.5, 0.05);
    // Under stupid_monsters every spell is as likely as another.
    set_option(opt::stupid_monsters, true);
    for (int spell : {spell_number("CONF"), spell_number("BO_FIRE"), heal, blink, spell_number("S_KIN")})
        EXPECT_NEAR(rate(mage.max_hp, 0, spell), 0.2, 0.03) << spell;
    set_option(opt::stupid_monsters, false);
    // Nothing to choose from.
    EXPECT_EQ(choose_monster_spell(index, SpellWords{}), 0);
}

class EquipmentCurse : public SpellTest {
protected:
    // The same object in every slot a curse may draw.
    void fill_slots(bool named, uint32_t flags3 = 0) {
        for (int slot = INVEN_WIELD; slot <= INVEN_HANDS; ++slot) {
            Item& item = inventory[static_cast<size_t>(slot)];
            init_item_from_kind(item, find_kind(TV_SWORD, 4));
            item.name = named ? 1 : 0;
            item.flags3 |= flags3;
            item.feeling = 3;
        }
    }
    static int cursed(uint32_t flag) {
        int count = 0;
        for (int slot = INVEN_WIELD; slot <= INVEN_HANDS; ++slot) {
            const Item& item = inventory[static_cast<size_t>(slot)];
            if ((item.ident & IDENT_CURSED) && (item.flags3 & flag)) ++count;
        }
        return count;
    }
};

TEST_F(EquipmentCurse, NamedItemsTakeTheHeavyCurseAndUnnamedOnesOnlyTheLight) {
    rng_seed(3);
    fill_slots(true);
    curse_equipment(0, 100);
    EXPECT_EQ(cursed(ITEM3_LIGHT_CURSE), 0);
    curse_equipment(100, 100);
    EXPECT_EQ(cursed(ITEM3_LIGHT_CURSE), 1);
    EXPECT_EQ(cursed(ITEM3_HEAVY_CURSE), 1);
    EXPECT_TRUE(shown("There is a malignant black aura surrounding you..."));
    EXPECT_NE(player->update & UPDATE_BONUS, 0u);

    clear_inventory();
    fill_slots(false);
    for (int t = 0; t < 40; ++t) curse_equipment(100, 100);
    EXPECT_EQ(cursed(ITEM3_HEAVY_CURSE), 0);
    EXPECT_GT(cursed(ITEM3_LIGHT_CURSE), 0);
    for (int slot = INVEN_WIELD; slot <= INVEN_HANDS; ++slot) {
        const Item& item = inventory[static_cast<size_t>(slot)];
        EXPECT_EQ(item.feeling, (item.ident & IDENT_CURSED) ? 0 : 3);
    }

    // A second curse of a cursed item is silent.
    clear_inventory();
    fill_slots(false);
    for (int slot = INVEN_WIELD; slot <= INVEN_HANDS; ++slot) inventory[static_cast<size_t>(slot)].ident |= IDENT_CURSED;
    forget_messages();
    curse_equipment(100, 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(EquipmentCurse, ABlessedItemResistsUnlessTheLongDrawLandsLow) {
    rng_seed(888);
    int resisted = 0;
    constexpr int trials = 3000;
    for (int t = 0; t < trials; ++t) {
        clear_inventory();
        fill_slots(false, ITEM3_BLESSED);
        forget_messages();
        curse_equipment(100, 0);
        if (shown("Your Dagger resists cursing!")) {
            ++resisted;
            EXPECT_EQ(cursed(ITEM3_LIGHT_CURSE), 0);
        } else {
            EXPECT_EQ(cursed(ITEM3_LIGHT_CURSE), 1);
        }
    }
    EXPECT_NEAR(resisted / double(trials), 788.0 / 888.0, 0.02);
}

TEST_F(EquipmentCurse, TheFeetAreNeverDrawn) {
    Item& boots = inventory[INVEN_FEET];
    init_item_from_kind(boots, find_kind(TV_SWORD, 4));
    for (int t = 0; t < 500; ++t) curse_equipment(100, 100);
    EXPECT_EQ(boots.ident & IDENT_CURSED, 0);
}

}  // namespace
