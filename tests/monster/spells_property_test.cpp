// Every spell, cast at the player, by a pet at a monster and by a hostile
// caster at a pet for many seeds, keeps the level whole: the list against
// the grids, the object chains, the live count, the races' visible counts,
// the player on a free grid, and the level left only when a spell sends the
// player away; and so do generated levels whose monsters cast game turn after
// game turn.
#include <gtest/gtest.h>

#include <string>

#include <array>

#include "game/game_loop.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/level_gen_fixture.h"
#include "monster/monster_list_checks.h"
#include "monster/monster_turns.h"
#include "monster/resting_player.h"
#include "monster/spell_fixture.h"
#include "monster/spells_at_monsters.h"
#include "monster/spells_at_player.h"
#include "player/deferred_work.h"
#include "terminal/rng.h"

namespace {

// What every cast must leave: the list against the grids, every object in
// one chain, the live count, each race's visible count equal to its visible
// monsters, and the player in bounds on a grid that holds no monster.
void expect_spell_level_whole() {
    expect_list_matches_grids();
    expect_objects_in_one_chain();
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
}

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
        // A nexus breath may shift the player to another level as well.
        const bool may_leave = spell == spell_number("TELE_LEVEL") || spell == spell_number("BR_NEXU");
        expect_spell_level_whole();
        EXPECT_EQ(player->leaving != 0, may_leave && player->leaving) << spell;
    }
    // A caster of the ash mage's race near the player, three monsters within a
    // ball's reach, a pet and a rune that refuses monsters.
    int set_up_scene(int spell, bool pet_caster) {
        wipe_monster_list();
        field_wipe_all();
        player->y = static_cast<int16_t>(player_y);
        player->x = static_cast<int16_t>(player_x);
        // The rolls too, or a mutation's count of the hit points afresh would
        // bring the maximum down to what an earlier test left in them.
        for (int16_t& roll : player->hp_table) roll = 5000;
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

            // A hostile caster at the pet of the scene.
            const int hostile = set_up_scene(spell, false);
            int pet = 0;
            for (int i = 1; i < monster_top; ++i)
                if (monster_list[i].status & STATUS_PET) pet = i;
            ASSERT_NE(pet, 0);
            harness->type(std::string(400, '\x1b'));
            cast_spell_at_monster(hostile, pet, spell);
            expect_level_whole(spell);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// Generated levels played with every monster awake and casting, a few of
// them pets and friends, while the player rests unharmed: the level stays
// whole after every game turn, and a spell that sends the player away has a
// new level made.
class SpellsOnLevels : public LevelGenFixture {
protected:
    void SetUp() override {
        LevelGenFixture::SetUp();
        saved_pets = {pet_count, pet_level_total, pet_alignment};
        // The real casts, counted.
        saved_casts = monster_cast_routines;
        real_casts = monster_cast_routines;
        casts_at_player = casts_at_monsters = 0;
        monster_cast_routines = {count_at_player, count_at_monster};
    }
    void TearDown() override {
        monster_cast_routines = saved_casts;
        pet_count = saved_pets[0];
        pet_level_total = saved_pets[1];
        pet_alignment = saved_pets[2];
        LevelGenFixture::TearDown();
    }
    // The player rests with room for the deepest breaths, which pierce
    // invulnerability, and experience for every drain, which kills below it.
    static void restore_player() {
        player->level = player->max_level = 30;
        player->exp = player->max_exp = 100000;
        // The rolls the hit points are worked out from, at whatever level
        // the experience brings.
        for (int16_t& roll : player->hp_table) roll = 30000;
        keep_player_resting(30000);
    }
    // A level of the depth with its monsters woken, the first ten made pets
    // and the five after them friendly.
    static void make_level(uint32_t seed, int depth) {
        generate_at(seed, depth);
        restore_player();
        int sided = 0;
        for (int i = 1; i < monster_top; ++i) {
            MonsterRecord& m = monster_list[i];
            if (m.race == 0) continue;
            m.sleep = 0;
            if (sided < 10) m.status |= STATUS_PET;
            else if (sided < 15) m.status |= STATUS_FRIENDLY;
            ++sided;
        }
        player->update |= UPDATE_VIEW | UPDATE_MONSTERS | UPDATE_FLOW;
        run_pending_work();
    }

    static bool count_at_player(int index) {
        const bool cast = real_casts.at_player(index);
        casts_at_player += cast;
        return cast;
    }
    static bool count_at_monster(int index) {
        const bool cast = real_casts.at_monster(index);
        casts_at_monsters += cast;
        return cast;
    }

    std::array<int32_t, 3> saved_pets{};
    MonsterCastRoutines saved_casts{};
    static inline MonsterCastRoutines real_casts{};
    static inline int casts_at_player = 0, casts_at_monsters = 0;
};

TEST_F(SpellsOnLevels, AThousandGameTurnsOfCastsKeepTheLevelWhole) {
    int new_levels = 0;
    for (const int depth : {10, 40, 70, 100}) {
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE("depth " + std::to_string(depth) + " seed " + std::to_string(seed));
            uint32_t level_seed = seed * 1000 + static_cast<uint32_t>(depth);
            make_level(level_seed, depth);
            for (int turn = 0; turn < 1000; ++turn) {
                restore_player();
                const bool goes_on = run_game_turn();
                SCOPED_TRACE(turn);
                ASSERT_FALSE(player->is_dead) << player->death_cause;
                ASSERT_TRUE(goes_on || player->leaving);
                expect_spell_level_whole();
                if (HasFailure()) return;
                if (player->leaving) {
                    ++new_levels;
                    make_level(++level_seed, depth);
                }
            }
        }
    }
    // Both spell steps cast, hundreds of times.
    EXPECT_GT(casts_at_player, 500);
    EXPECT_GT(casts_at_monsters, 100);
    RecordProperty("casts_at_player", casts_at_player);
    RecordProperty("casts_at_monsters", casts_at_monsters);
    RecordProperty("new_levels", new_levels);
}

}  // namespace
