// Every spell, cast at the player and at another monster for many seeds,
// keeps the level whole: the list against the grids, the live count, the
// races' visible counts, the player on a free grid, and the level left only
// when a spell sends the player away.
#include <gtest/gtest.h>

#include <string>

#include "level/field_pool.h"
#include "level/grid.h"
#include "monster/monster_list_checks.h"
#include "monster/spell_fixture.h"
#include "monster/spells_at_monsters.h"
#include "monster/spells_at_player.h"
#include "terminal/rng.h"

namespace {

class SpellProperties : public SpellTest {
protected:
    void SetUp() override {
        SpellTest::SetUp();
        project_for_real();
    }
    // The caster's race holds this spell alone.
    static void only(int race, int spell) {
        MonsterRace& r = monster_races.records[race];
        r.flags[3] = r.flags[4] = r.flags[5] = 0;
        r.flags[static_cast<size_t>(spell_word_index(spell))] = spell_bit(spell);
    }
    static void expect_level_whole(int spell) {
        SCOPED_TRACE(spell);
        expect_list_matches_grids();
        int live = 0;
        for (int i = 1; i < monster_top; ++i)
            if (monster_list[i].race != 0) ++live;
        EXPECT_EQ(live, monster_live_count);
        for (size_t r = 1; r < monster_races.count; ++r) {
            int visible = 0;
            for (int i = 1; i < monster_top; ++i) {
                const MonsterRecord& m = monster_list[i];
                if (m.race == static_cast<int>(r) && m.visible && !(m.status & STATUS_DISGUISED)) ++visible;
            }
            EXPECT_EQ(monster_races.records[r].visible_count, visible) << r;
        }
        ASSERT_TRUE(in_level_bounds(player->y, player->x));
        EXPECT_EQ(grid_at(player->y, player->x).monster, 0);
        // A nexus breath may shift the player to another level as well.
        const bool may_leave = spell == spell_number("TELE_LEVEL") || spell == spell_number("BR_NEXU");
        EXPECT_EQ(player->leaving != 0, may_leave && player->leaving) << spell;
    }
    // A caster of the ash mage's race near the player, three monsters within a
    // ball's reach, a pet and a rune that refuses monsters.
    int set_up_scene(int spell, bool pet_caster) {
        wipe_monster_list();
        field_wipe_all();
        player->y = static_cast<int16_t>(player_y);
        player->x = static_cast<int16_t>(player_x);
        player->hp = player->max_hp = 5000;
        player->leaving = 0;
        player->mana = player->max_mana = 20;
        // Enough experience that a drain never kills.
        player->exp = player->max_exp = 100000;
        const int race = race_named("ash mage");
        only(race, spell);
        const int caster_index = caster("ash mage", player_y, player_x + 4);
        if (pet_caster) monster(caster_index).status |= STATUS_PET;
        caster("cave rat", player_y + 1, player_x + 6);
        caster("cave orc", player_y - 1, player_x + 7);
        caster("orange ooze", player_y + 2, player_x + 2);
        const int pet = caster("cave orc", player_y - 2, player_x + 1);
        if (pet != 0) monster(pet).status |= STATUS_PET;
        FieldTest::place(1, player_y, player_x - 1);
        return caster_index;
    }
};

TEST_F(SpellProperties, EverySpellKeepsTheLevelWhole) {
    for (int spell = SPELL_FIRST; spell < SPELL_END; ++spell) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            rng_seed(seed * 1000 + static_cast<uint32_t>(spell));
            const int at_player = set_up_scene(spell, false);
            ASSERT_NE(at_player, 0);
            harness->type(std::string(400, '\x1b'));
            cast_spell_at_player(at_player, spell);
            expect_level_whole(spell);
            if (::testing::Test::HasFailure()) return;

            const int by_pet = set_up_scene(spell, true);
            // The pet's target: the hostile orc of the scene.
            int target = 0;
            for (int i = 1; i < monster_top; ++i)
                if (monster_list[i].race == race_named("cave orc") && !(monster_list[i].status & STATUS_PET)) target = i;
            ASSERT_NE(target, 0);
            harness->type(std::string(400, '\x1b'));
            cast_spell_at_monster(by_pet, target, spell);
            expect_level_whole(spell);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace
