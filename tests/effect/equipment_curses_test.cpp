// The curses that ruin the worn armour and the wielded weapon, lifting curses,
// the glyph and the rune on the player's grid, and knowing the whole pack.
#include <gtest/gtest.h>

#include <string>

#include "data/array_limits.h"
#include "data/ego_item_file.h"
#include "data/field_kind_file.h"
#include "data/info_grammar.h"
#include "data/record_file_support.h"
#include "effect/elemental_harm.h"
#include "effect/item_transforms.h"
#include "game/item_use_fixture.h"
#include "game/scroll_reading.h"
#include "level/field_pool.h"
#include "object/item_flags.h"
#include "terminal/string_pool_mark.h"

namespace {

// The two ruin egos, so that the name they give can be read.
const char* const ruin_egos =
    "V:2.8.1\n"
    "N:126:of Ruined Edge\nX:24:0\nW:0:1:0:0\nF:LIGHT_CURSE\n"
    "N:127:of Ruined Hide\nX:31:0\nW:0:1:0:0\nF:LIGHT_CURSE\n";

// Gives every test a private table of egos holding only the two ruin records, along with loaded
// limits and field kinds, and puts the former limits and egos back afterwards.
class EquipmentCurses : public ItemUseTest {
protected:
    void SetUp() override {
        ItemUseTest::SetUp();
        saved_egos = ego_item_kinds;
        // Emptied before parsing so that the test's records go into a fresh table and not over the
        // saved one.
        ego_item_kinds = {};
        // The records are numbered 126 and 127, so a size of 128 is the least that holds both.
        const RecordParse parse = parse_record_text(ego_item_kinds, parse_ego_text_file, 128, ruin_egos);
        EXPECT_EQ(parse.code, 0) << "line " << parse.line;
        saved_limits = array_limits;
        load_array_limits();
        load_field_kinds();
    }
    void TearDown() override {
        // The fields go first, because each one refers to a kind that the next line drops.
        field_wipe_all();
        allocate_field_kinds(0);
        array_limits = saved_limits;
        // The test's own records and text blocks are released before the saved table is assigned,
        // since the assignment overwrites the only handle to them.
        ego_item_kinds.release();
        info_block_release(ego_item_kinds.names);
        info_block_release(ego_item_kinds.texts);
        ego_item_kinds = saved_egos;
        ItemUseTest::TearDown();
    }
    static std::string plain_name(const Item& item) {
        char text[item_name_length + 1];
        describe_item(text, sizeof text, item, false, 0);
        return text;
    }
    static std::string ego_name(const Item& item) {
        // The lookup may give a null pointer, from which a std::string must not be built, so an
        // item without a name yields an empty string.
        const char* text = interned_string_text(item.name);
        return text == nullptr ? "" : text;
    }
    // Returns the object in the slot itself, so changes made through the reference are what the
    // curse then finds.
    static Item& wear(int slot, int kind) { return hold(slot, make_item(kind)); }
    StringPoolMark pool_mark;
    InfoArray<EgoItemKind> saved_egos;
    ArrayLimits saved_limits{};
};

TEST_F(EquipmentCurses, CurseArmourScrollRuinsTheBodyArmourAndIsLearned) {
    Item& armour = wear(INVEN_BODY, SOFT_LEATHER);
    armour.to_a = 4;
    armour.flags2 = ITEM2_RES_FIRE;
    // Taken before the scroll is read: the message uses the old name, and the curse rewrites the
    // armour in place.
    const std::string name = plain_name(armour);
    carry_one(LIGHT_SCROLL, TV_SCROLL, 2);
    use(read_scroll, 0);
    EXPECT_TRUE(said("A terrible black aura blasts your " + name + "!")) << testing::PrintToString(messages());
    const Item& ruined = inventory[INVEN_BODY];
    EXPECT_EQ(ruined.ac, 0);
    // The old +4 is not just lowered but replaced by a penalty from -5 to -10.
    EXPECT_GE(ruined.to_a, -10);
    EXPECT_LE(ruined.to_a, -5);
    EXPECT_EQ(ruined.to_h, 0);
    EXPECT_EQ(ruined.to_d, 0);
    EXPECT_EQ(ruined.dd, 1);
    EXPECT_EQ(ruined.ds, 1);
    // The fire resistance set above must be gone, since ruin strips the powers the armour had.
    EXPECT_EQ(ruined.flags2, 0u);
    EXPECT_EQ(ruined.flags3, ITEM3_LIGHT_CURSE);  // the ruin ego's own flag
    EXPECT_EQ(ruined.ident & (IDENT_CURSED | IDENT_WORTHLESS), IDENT_CURSED | IDENT_WORTHLESS);
    EXPECT_EQ(ego_name(ruined), "of Ruined Hide");
    EXPECT_TRUE(kind_aware(LIGHT_SCROLL));
}

// The scroll is still used up with nothing to curse, but since the player sees no effect its kind
// stays unknown.
TEST_F(EquipmentCurses, CurseScrollsWithNothingWornDoNothingVisible) {
    for (int sval : {2, 3}) {
        carry_one(LIGHT_SCROLL, TV_SCROLL, static_cast<uint8_t>(sval));
        use(read_scroll, 0);
        // Only the pack's word on the scroll used up.
        EXPECT_EQ(messages().size(), 1u) << sval << testing::PrintToString(messages());
        EXPECT_FALSE(kind_aware(LIGHT_SCROLL)) << sval;
    }
}

TEST_F(EquipmentCurses, WeaponBlastTurnsItsBonusesBad) {
    Item& weapon = wear(INVEN_WIELD, DAGGER);
    // The hit and damage bonuses start well above zero, so ending between -10 and -5 shows that
    // they were replaced. The armour bonus starts at 3 to show that it is cleared and not turned
    // bad.
    weapon.to_h = weapon.to_d = 7;
    weapon.to_a = 3;
    EXPECT_TRUE(blast_weapon_curse());
    const Item& ruined = inventory[INVEN_WIELD];
    for (int bonus : {int{ruined.to_h}, int{ruined.to_d}}) {
        EXPECT_GE(bonus, -10);
        EXPECT_LE(bonus, -5);
    }
    EXPECT_EQ(ruined.to_a, 0);
    // Packs the dice into one number: one die of one side gives 1 * 100 + 1 = 101.
    EXPECT_EQ(ruined.dd * 100 + ruined.ds, 101);
    EXPECT_EQ(ego_name(ruined), "of Ruined Edge");
    EXPECT_TRUE(ruined.ident & IDENT_CURSED);
    // The two curses look at separate slots, so a wielded weapon does not count as something for
    // the armour curse to strike.
    EXPECT_FALSE(blast_armour_curse());  // no body armour worn
}

TEST_F(EquipmentCurses, AnArtifactResistsTwoTimesInThree) {
    int resisted = 0;
    const int tries = 600;
    for (int i = 0; i < tries; ++i) {
        // Fresh armour for each try, because a curse that gets through leaves the last piece
        // ruined.
        Item& armour = wear(INVEN_BODY, SOFT_LEATHER);
        armour.flags3 = ITEM3_INSTA_ART;
        armour.to_a = 2;
        const std::string name = plain_name(armour);
        clear_message_log();
        // True for both outcomes: the curse had a target, even if the artifact resisted it.
        ASSERT_TRUE(blast_armour_curse());
        // Ruin would leave the bonus between -10 and -5, so an unchanged 2 can only mean that the
        // curse was resisted.
        if (inventory[INVEN_BODY].to_a == 2) {
            ++resisted;
            EXPECT_EQ(messages().back(), "A terrible black aura tries to surround your armor, but your " + name +
                                             " resists the effects!");
        }
    }
    // Of 600 tries 400 should resist. The spread of such a count is about 11.5, so a margin of 45
    // is nearly four times that and seldom fails by chance.
    EXPECT_NEAR(resisted, tries * 2 / 3, 45);
}

TEST_F(EquipmentCurses, UncurseLiftsLightCursesOnlyOrHeavyTooButNeverPermanent) {
    // Says for one set of curse flags whether the light lifting and the full lifting free the
    // ring.
    struct Case {
        uint32_t flags3;
        bool light_lifts, all_lifts;
    };
    // The heavier curses keep the light flag too, so the light lifting has to check that no heavy
    // flag stands beside it.
    const Case cases[] = {
        {ITEM3_LIGHT_CURSE, true, true},
        {ITEM3_LIGHT_CURSE | ITEM3_HEAVY_CURSE, false, true},
        {ITEM3_LIGHT_CURSE | ITEM3_HEAVY_CURSE | ITEM3_PERMA_CURSE, false, false},
    };
    for (const Case& c : cases) {
        for (bool all : {false, true}) {
            // Worn anew for both kinds of lifting, since the pass before may already have freed
            // the ring.
            Item& ring = wear(INVEN_LEFT, FIRE_RESISTANCE_RING);
            ring.flags3 = c.flags3;
            ring.ident = IDENT_CURSED;
            Item& body = wear(INVEN_BODY, SOFT_LEATHER);  // cursed as well, the count is 2
            body.flags3 = ITEM3_LIGHT_CURSE;
            body.ident = IDENT_CURSED;
            wear(INVEN_FEET, SOFT_LEATHER);  // not cursed: not counted
            hold(0, make_item(SOFT_LEATHER)).ident = IDENT_CURSED;  // the pack is never looked at
            const bool lifts = all ? c.all_lifts : c.light_lifts;
            // The body armour's light curse is lifted in every pass and gives 1. The ring adds
            // another only when its own curse yields, so the count is 2 or 1 and never 0.
            EXPECT_EQ(all ? lift_all_curses() : lift_light_curses(), lifts ? 2 : 1) << c.flags3 << all;
            const Item& after = inventory[INVEN_LEFT];
            EXPECT_EQ((after.ident & IDENT_CURSED) == 0, lifts) << c.flags3 << all;
            if (lifts) {
                EXPECT_TRUE(after.ident & IDENT_SENSED);
                EXPECT_EQ(after.flags3 & (ITEM3_LIGHT_CURSE | ITEM3_HEAVY_CURSE), 0u);
                EXPECT_EQ(after.feeling, 5);
            }
            EXPECT_TRUE(inventory[0].ident & IDENT_CURSED);
        }
    }
}

TEST_F(EquipmentCurses, RemoveCurseScrollSaysSomeoneIsWatching) {
    Item& ring = wear(INVEN_LEFT, FIRE_RESISTANCE_RING);
    ring.flags3 = ITEM3_LIGHT_CURSE;
    ring.ident = IDENT_CURSED;
    carry_one(LIGHT_SCROLL, TV_SCROLL, 14);
    use(read_scroll, 0);
    EXPECT_TRUE(said("You feel as if someone is watching over you."));
    EXPECT_FALSE(inventory[INVEN_LEFT].ident & IDENT_CURSED);
    EXPECT_TRUE(kind_aware(LIGHT_SCROLL));
}

TEST_F(EquipmentCurses, GlyphAndRuneGoOnlyOnBareFloor) {
    const int y = player->y, x = player->x;
    EXPECT_TRUE(place_glyph_of_warding());
    // Must stop the test on failure, because index 0 stands for no field and the next line would
    // read that slot.
    ASSERT_NE(at(y, x).field_head, 0);
    EXPECT_EQ(field_list[at(y, x).field_head].kind, FIELD_KIND_GLYPH);
    clear_message_log();
    EXPECT_FALSE(place_rune_of_explosion());  // a field lies there already
    EXPECT_EQ(messages(), std::vector<std::string>{"The object resists the spell."});
    // Clears the glyph first, so that the dagger is the only thing left to refuse the rune.
    field_clear_grid(y, x);
    put_floor(make_item(DAGGER));
    EXPECT_FALSE(place_rune_of_explosion());
    clear_floor();
    // Laid at last with both obstacles gone, which shows that the refusals left nothing behind on
    // the grid.
    EXPECT_TRUE(place_rune_of_explosion());
    EXPECT_EQ(field_list[at(y, x).field_head].kind, FIELD_KIND_EXPLOSIVE_RUNE);
    field_clear_grid(y, x);
}

TEST_F(EquipmentCurses, GlyphScrollIsUsedUpOnlyWhenTheGlyphIsLaid) {
    const int y = player->y, x = player->x;
    put_floor(make_item(DAGGER));
    carry_one(LIGHT_SCROLL, TV_SCROLL, 38);
    use(read_scroll, 0);
    EXPECT_TRUE(said("The object resists the spell."));
    // The refused scroll stays in its slot, and the second reading below uses that same one.
    EXPECT_EQ(inventory[0].kind, LIGHT_SCROLL);
    clear_floor();
    use(read_scroll, 0);
    EXPECT_EQ(inventory[0].kind, 0);
    ASSERT_NE(at(y, x).field_head, 0);
    EXPECT_EQ(field_list[at(y, x).field_head].kind, FIELD_KIND_GLYPH);
    field_clear_grid(y, x);
}

TEST_F(EquipmentCurses, IdentifyAllKnowsEveryCarriedObject) {
    hold(0, make_item(CURE_LIGHT_WOUNDS));
    hold(1, make_item(MAGIC_MISSILE_WAND));
    wear(INVEN_BODY, SOFT_LEATHER);
    identify_all_carried();
    // Covers both pack slots and a worn one, since carried objects include the equipment.
    for (int slot : {0, 1, INVEN_BODY}) EXPECT_TRUE(inventory[static_cast<size_t>(slot)].ident & IDENT_KNOWN) << slot;
    // The kinds are learned as well as the single objects, so later finds of the same potion or
    // wand are recognised.
    EXPECT_TRUE(kind_aware(CURE_LIGHT_WOUNDS));
    EXPECT_TRUE(kind_aware(MAGIC_MISSILE_WAND));
}

}  // namespace
