// Potions and scrolls used through the real game loop, keys typed, in both
// key sets.
#include <gtest/gtest.h>

#include <string>

#include "game/game_loop.h"
#include "game/item_use_fixture.h"
#include "level/field_pool.h"
#include "object/item_names.h"
#include "support/shipped_field_kinds.h"

namespace {

class ItemEffectsInPlay : public ItemUseTest {
protected:
    void start(bool rogue_like) {
        restart();
        set_option(opt::rogue_like_commands, rogue_like);
        set_option(opt::quick_messages, true);
        clear_inventory();
        player->pack_count = player->equip_count = 0;
        player->pack_weight = 0;
        player->playing = 1;
        player->leaving = 0;
        player->energy = 100;
        player->speed = 110;
        character_in_play = 1;
        clear_message_log();
    }
};

TEST_F(ItemEffectsInPlay, APotionOfSelfKnowledgeShowsTheAttributesAndGivesTheMapBack) {
    for (bool rogue_like : {true, false}) {
        SCOPED_TRACE(rogue_like);
        start(rogue_like);
        carry_one(CURE_LIGHT_WOUNDS, TV_POTION, 58);
        player->alignment = 0;
        harness->type("qa ");
        run_to_wait(run_level_loop);
        bool knew = false;
        for (const std::string& line : messages()) knew |= line == "You begin to know yourself a little better...";
        EXPECT_TRUE(knew);
        EXPECT_EQ(row(1).substr(15), "     Your Attributes:");
        EXPECT_EQ(row(2).substr(15, 28), "Your current Life Rating is ");
        EXPECT_EQ(row(3).substr(15), "Your present Alignment is Neutral (0).");
        EXPECT_EQ(row(12).substr(13), "[Press any key to continue]");
        // A key, and the map is back as it was.
        start(rogue_like);
        run_to_wait(run_level_loop);
        const std::string map_row = row(12);
        start(rogue_like);
        carry_one(CURE_LIGHT_WOUNDS, TV_POTION, 58);
        harness->type("qa  ");
        run_to_wait(run_level_loop);
        EXPECT_EQ(row(1).find("Your Attributes:"), std::string::npos);
        EXPECT_EQ(row(12), map_row);
    }
}

TEST_F(ItemEffectsInPlay, AScrollOfCurseArmourRuinsTheWornBodyArmourOnly) {
    for (bool rogue_like : {true, false}) {
        SCOPED_TRACE(rogue_like);
        start(rogue_like);
        Item& armour = hold(INVEN_BODY, make_item(SOFT_LEATHER));
        armour.to_a = 4;
        char name[item_name_length + 1];
        describe_item(name, sizeof name, armour, false, 0);
        carry_one(LIGHT_SCROLL, TV_SCROLL, 2);
        harness->type("ra");
        run_to_wait(run_level_loop);
        const std::string blast = std::string("A terrible black aura blasts your ") + name + "!";
        EXPECT_EQ(row(0).substr(0, blast.size()), blast);
        const Item& ruined = inventory[INVEN_BODY];
        EXPECT_EQ(ruined.kind, SOFT_LEATHER);
        EXPECT_EQ(ruined.ac, 0);
        EXPECT_GE(ruined.to_a, -10);
        EXPECT_LE(ruined.to_a, -5);
        EXPECT_EQ(ruined.ident & (IDENT_CURSED | IDENT_WORTHLESS), IDENT_CURSED | IDENT_WORTHLESS);
        EXPECT_TRUE(kind_aware(LIGHT_SCROLL));

        // Nothing worn on the body: no aura, and the scroll stays unknown.
        start(rogue_like);
        carry_one(LIGHT_SCROLL, TV_SCROLL, 2);
        harness->type("ra");
        run_to_wait(run_level_loop);
        EXPECT_EQ(row(0).find("terrible black aura"), std::string::npos);
        for (const std::string& line : messages()) EXPECT_EQ(line.find("aura"), std::string::npos) << line;
        EXPECT_EQ(inventory[INVEN_BODY].kind, 0);
        EXPECT_FALSE(kind_aware(LIGHT_SCROLL));
    }
}

// The same with the shipped field kinds, so that a glyph can be laid.
class ItemEffectsWithFields : public ItemEffectsInPlay {
protected:
    void SetUp() override {
        ItemEffectsInPlay::SetUp();
        fields_.load(64);
        // The looks the game's start gives them from the file.
        for (uint16_t i = 0; i < field_kind_count; ++i) {
            field_kinds[i].display_colour = field_kinds[i].default_colour;
            field_kinds[i].display_symbol = field_kinds[i].default_symbol;
        }
    }
    void TearDown() override {
        at(player->y, player->x).field_head = 0;
        fields_.release();
        ItemEffectsInPlay::TearDown();
    }
    // Where the '@' stands on the screen, as (row, column).
    std::pair<int, size_t> player_on_screen() {
        for (int y = 1; y < 23; ++y)
            if (const size_t x = row(y).find('@'); x != std::string::npos) return {y, x};
        return {-1, 0};
    }

private:
    ShippedFieldKinds fields_;
};

TEST_F(ItemEffectsWithFields, TheGlyphScrollWardsBareFloorAndNotAGridWithAnObject) {
    for (bool rogue_like : {true, false}) {
        SCOPED_TRACE(rogue_like);
        start(rogue_like);
        at(player->y, player->x).field_head = 0;
        const int y = player->y, x = player->x;
        carry_one(LIGHT_SCROLL, TV_SCROLL, 38);
        harness->type("ra");
        run_to_wait(run_level_loop);
        const auto [screen_row, screen_column] = player_on_screen();
        ASSERT_GE(screen_row, 0);
        EXPECT_EQ(inventory[0].kind, 0);
        ASSERT_NE(at(y, x).field_head, 0);
        EXPECT_EQ(field_list[at(y, x).field_head].kind, FIELD_KIND_GLYPH);
        // A step west, and the glyph shows where the player stood.
        start(rogue_like);
        harness->type(";4");
        run_to_wait(run_level_loop);
        ASSERT_NE(player->x, x);
        EXPECT_EQ(row(screen_row)[screen_column], ';');
        place_player(y, x);
        at(y, x).field_head = 0;
        for (int i = 1; i < 64; ++i) field_list[i] = FieldRecord{};

        // An object on the grid: the spell is resisted and the scroll kept.
        start(rogue_like);
        put_floor(make_item(DAGGER), y, x);
        carry_one(LIGHT_SCROLL, TV_SCROLL, 38);
        harness->type("ra");
        run_to_wait(run_level_loop);
        EXPECT_TRUE(said("The object resists the spell."));
        EXPECT_EQ(inventory[0].kind, LIGHT_SCROLL);
        EXPECT_EQ(inventory[0].number, 1);
        EXPECT_EQ(at(y, x).field_head, 0);
        delete_items_at(y, x);
    }
}

// A Potion of Poison (sub-class 6) breaking beside a monster: thrown at it,
// or spilled through a Skeleton's jaws.
TEST_F(ItemEffectsInPlay, APotionOfPoisonHurtsTheMonsterBesideWhereItBreaks) {
    const uint8_t kept_delay = delay_factor;
    delay_factor = 0;
    name_race(1, 1, "cave rat");
    for (int x = 95; x < 105; ++x) at(33, x).info |= GRID_VIEW | GRID_GLOW;
    for (bool rogue_like : {true, false}) {
        SCOPED_TRACE(rogue_like);
        start(rogue_like);
        const int rat = put_monster(33, 100);
        monster_list[rat].hp = monster_list[rat].max_hp = 30000;
        carry_one(CURE_LIGHT_WOUNDS, TV_POTION, 6);
        player->skill_throw = 250;  // it hits
        // Escapes pass the "-more-" prompts of the hit and the splash.
        harness->type("va6\x1b\x1b\x1b");
        run_to_wait(run_level_loop);
        // The hit itself does nothing; the splash hurts, by a share of its
        // hit points too small to see once the turns of the loop let it heal.
        EXPECT_TRUE(said("The cave rat is unharmed.")) << ::testing::PrintToString(messages());
        EXPECT_TRUE(said("The cave rat barely notices.")) << ::testing::PrintToString(messages());
        EXPECT_GE(monster_list[rat].hp, 30000 - 18);
        EXPECT_TRUE(kind_aware(CURE_LIGHT_WOUNDS));

        // A Skeleton drinks it: the ball goes off on its own grid and spares it.
        start(rogue_like);
        player->race_id = RACE_SKELETON;
        monster_list[rat].hp = 30000;
        carry_one(CURE_LIGHT_WOUNDS, TV_POTION, 6);
        const int16_t hp = player->hp;
        harness->type("qa\x1b\x1b\x1b");
        run_to_wait(run_level_loop);
        EXPECT_TRUE(said("Some of the fluid falls through your jaws!"));
        EXPECT_TRUE(said("The cave rat barely notices.")) << ::testing::PrintToString(messages());
        EXPECT_EQ(player->hp, hp);
        EXPECT_EQ(player->poison, 0);
        player->race_id = RACE_HUMAN;
        at(33, 100).monster = 0;
        monster_list[rat] = MonsterRecord{};
    }
    delay_factor = kept_delay;
}

}  // namespace
