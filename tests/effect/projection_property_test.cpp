// Seeded storms of every named type, from the player and from monsters, on a
// crowded level: whatever the projections do, the level stays whole.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "effect/projection.h"
#include "effect/projection_fixture.h"
#include "effect/projection_types.h"
#include "level/field_pool.h"

namespace {

// Both ends are included, so the crowded area is 27 rows by 41 columns, 1107 grids.
constexpr int area_top = 20, area_bottom = 46, area_left = 80, area_right = 120;

class ProjectionPropertyTest : public ProjectionEffectTest {
protected:
    void SetUp() override {
        ProjectionEffectTest::SetUp();
        // About one grid in twenty gets a monster, some 55 in all, and placing stops 20 slots
        // short of the capacity, so a smaller list could cut the crowd down.
        if (monster_list_capacity < 128) allocate_monster_list(128);
        // Names lie end to end, each closed by a null byte. The size has to be passed to assign,
        // which would otherwise stop at the null in front.
        static const char block[] = "\0Kobold\0Wraith\0Water spirit\0leper\0Grip, Farmer Maggot's Dog\0Orc\0Rock worm\0";
        names.assign(block, sizeof block);
        // Where each name begins in the block. The first starts at 1 and takes six letters and a
        // null, so the second starts at 8; changing a name shifts the offsets after it.
        const uint32_t offsets[] = {0, 1, 8, 15, 28, 34, 60, 64};
        races.assign(8, MonsterRace{});
        races[0].display_symbol = '@';
        for (int r = 1; r < 8; ++r) {
            races[r].name = offsets[r];
            races[r].speed = 110;
            races[r].level = static_cast<uint8_t>(r * 7);
            races[r].hit_dice = races[r].hit_sides = 5;
            races[r].display_symbol = races[r].default_symbol = 'k';
        }
        // The races differ in flags so that the storms meet many kinds of resistance and weakness,
        // while race 1 keeps none. The index into flags is one less than the number in the
        // constant's name.
        races[2].flags[2] = MONSTER3_UNDEAD | MONSTER3_EVIL | MONSTER3_RES_TELE | MONSTER3_HURT_LITE;
        races[2].flags[1] = MONSTER2_REFLECTING;
        races[3].default_symbol = 'E';
        races[3].flags[2] = MONSTER3_RES_WATE | MONSTER3_IM_COLD | MONSTER3_NONLIVING;
        races[4].flags[2] = MONSTER3_GOOD | MONSTER3_ANIMAL;
        races[5].flags[0] = MONSTER1_UNIQUE | MONSTER1_QUESTOR;
        races[5].flags[2] = MONSTER3_DEMON | MONSTER3_NO_CONF | MONSTER3_NO_SLEEP | MONSTER3_NO_FEAR;
        races[6].flags[2] = MONSTER3_ORC | MONSTER3_EVIL | MONSTER3_IM_FIRE;
        races[7].flags[2] = MONSTER3_HURT_ROCK | MONSTER3_IM_POIS;
        races[7].flags[1] = MONSTER2_EMPTY_MIND | MONSTER2_STUPID;
        // The table points into the storage of races and names, so neither may be resized while
        // these pointers are in use.
        monster_races.records = races.data();
        monster_races.count = races.size();
        monster_races.names.bytes = names.data();
        monster_races.names.capacity = static_cast<uint32_t>(names.size());
        for (int16_t& hp : player->hp_table) hp = 30000;
        player->hp = player->max_hp = 30000;
        player->level = player->max_level = 30;
        player->exp = player->max_exp = 1000000;
        player->telepathy_perm = 1;
        for (int s = 0; s < stat_count; ++s) player->stat_cur[s] = player->stat_max[s] = 50;
    }

    // Walls, doors, rubble and veins, piles, fields and a monster of every
    // race here and there round the player.
    void crowd_the_level(uint32_t seed) {
        // Seeding comes first, so the layout and the storm that goes on drawing from the same
        // generator can be repeated from the seed.
        rng_seed(seed);
        // The lists are emptied along with the grids, because a grid's monster and object_head are
        // indices into them.
        wipe_monster_list();
        wipe_item_list();
        field_wipe_all();
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x) {
                GridCell& cell = at(y, x);
                cell = GridCell{};
                const bool edge = y == level_min_y || y == level_max_y - 1 || x == level_min_x || x == level_max_x - 1;
                cell.feature = edge ? FEAT_PERM_BOUNDARY : FEAT_FLOOR;
                cell.info = GRID_VIEW | GRID_GLOW | GRID_MARK;
            }
        // The draw below uses a literal 10, the length of this table, so both must change
        // together.
        const uint8_t scenery[] = {FEAT_GRANITE, FEAT_CLOSED_DOOR, FEAT_SECRET_DOOR, FEAT_RUBBLE, FEAT_MAGMA, 52,
                                   FEAT_OPEN_DOOR, FEAT_TREES, FEAT_PERM_INNER, FEAT_UP_STAIRS};
        for (int y = area_top; y <= area_bottom; ++y)
            for (int x = area_left; x <= area_right; ++x) {
                // The player's own grid stays bare floor.
                if (y == player->y && x == player->x) continue;
                // One roll decides the grid: 12 percent scenery, 6 objects, 3 glyphs, 5 monsters
                // and the rest floor. Once the object list is half full, a roll of 12 to 17 fails
                // its own test and falls through to the glyph.
                const int roll = rng_below(100);
                if (roll < 12) at(y, x).feature = scenery[rng_below(10)];
                else if (roll < 18 && item_live_count < item_list_capacity / 2) put_kind(y, x, 1 + rng_below(FIXTURE_KIND_COUNT - 1), 1 + rng_below(3));
                else if (roll < 21) field_place(y, x, FIELD_KIND_GLYPH);
                else if (roll < 26 && monster_top < monster_list_capacity - 20) {
                    const int index = put_monster(y, x);
                    set_monster_race(index, 1 + rng_below(7));
                    monster_list[index].hp = monster_list[index].max_hp = static_cast<int16_t>(20 + rng_below(200));
                    monster_list[index].distance = static_cast<uint8_t>(grid_distance(y, x, player->y, player->x));
                }
            }
        // A pile of several on one grid.
        for (int k = 0; k < 3; ++k) put_kind(player->y + 2, player->x + 2, CURE_LIGHT_WOUNDS + k);
    }

    // Walks the grids in a fixed order, so two results can be compared entry by entry.
    static std::vector<uint8_t> edge_terrain() {
        std::vector<uint8_t> out;
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x)
                if (y == level_min_y || y == level_max_y - 1 || x == level_min_x || x == level_max_x - 1)
                    out.push_back(at(y, x).feature);
        return out;
    }

    // What must hold after every outermost call.
    static void check_level(const std::vector<uint8_t>& edge, const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(dying_monsters_queued());
        int live = 0;
        // Slots start at 1, and those with race 0 are empty, so monster_top bounds the search but
        // does not count the living.
        for (int i = 1; i < monster_top; ++i) {
            const MonsterRecord& m = monster_list[i];
            if (m.race == 0) continue;
            ++live;
            EXPECT_GE(m.hp, 0) << i;
            EXPECT_LE(m.hp, m.max_hp) << i;
            EXPECT_LE(m.stun, 200) << i;
            EXPECT_LE(m.confusion, 200) << i;
            EXPECT_LE(m.fear, 200) << i;
            // Must stop here on failure, because the next line uses the position to index the
            // level.
            ASSERT_TRUE(in_level_bounds(m.y, m.x)) << i;
            EXPECT_EQ(at(m.y, m.x).monster, i) << i;
        }
        EXPECT_EQ(live, monster_live_count);
        std::set<int> piled;
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x) {
                // The opposite direction of the check above: a grid may not name a monster that
                // stands elsewhere.
                const int m = at(y, x).monster;
                if (m != 0) {
                    ASSERT_GT(m, 0);
                    EXPECT_EQ(monster_list[m].y, y);
                    EXPECT_EQ(monster_list[m].x, x);
                }
                for (int i = at(y, x).object_head; i != 0; i = item_list[i].next_item) {
                    ASSERT_TRUE(i > 0 && i < item_high_water) << y << "," << x;
                    // The set spans the whole level, so an index met twice means two piles share
                    // an object or a chain loops. The assertion leaves the function, which also
                    // ends the walk round a loop.
                    ASSERT_TRUE(piled.insert(i).second) << "object " << i << " lies in two places or a loop";
                    EXPECT_NE(item_list[i].kind, 0);
                    EXPECT_EQ(item_list[i].held_by, 0);
                    EXPECT_EQ(item_list[i].y, y);
                    EXPECT_EQ(item_list[i].x, x);
                }
            }
        // Used slots, the live count and the objects found in piles must all agree, so one that is
        // in the list but on no grid shows up as a difference.
        int items = 0;
        for (int i = 1; i < item_high_water; ++i)
            if (item_list[i].kind != 0) ++items;
        EXPECT_EQ(items, item_live_count);
        EXPECT_EQ(static_cast<int>(piled.size()), item_live_count) << "no object lost off its grid";
        EXPECT_EQ(edge_terrain(), edge) << "the level's edge stands";
    }

    // Holds the bytes that monster_races.names points to, so it has to outlive SetUp.
    std::string names;
};

TEST_F(ProjectionPropertyTest, StormsOfEveryTypeLeaveTheLevelWhole) {
    const uint16_t everything = PF_GRID | PF_ITEM | PF_CREATURES;
    // The level is built once for each seed and then takes 90 projections, so damage to it builds
    // up between checks.
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        restart();
        crowd_the_level(seed);
        const std::vector<uint8_t> edge = edge_terrain();
        for (int round = 0; round < 90; ++round) {
            // Wraps round the table, so each type gets a turn in every storm as long as the table
            // has no more than 90 entries.
            const ProjectionTypeName& type = projection_type_names[static_cast<size_t>(round % projection_type_names.size())];
            int source = 0;
            if (rng_below(2) == 0) {
                // Random slots may be empty, so up to 20 are tried; if none holds a monster, the
                // source stays 0 and the player casts.
                for (int tries = 0; tries < 20 && source == 0; ++tries) {
                    const int i = 1 + rng_below(monster_top - 1);
                    if (monster_list[i].race != 0) source = i;
                }
            }
            // Near the player, now and then onto the level's edge.
            int ty = player->y - 12 + rng_below(25), tx = player->x - 20 + rng_below(41);
            // Six rounds of the 90 aim at the top row, where the boundary must withstand the
            // blast.
            if (round % 15 == 0) ty = level_min_y;
            const int shape = rng_below(4);
            // Shape 0 has radius 0, shape 1 a radius of 1 to 3, shape 2 the same range made
            // negative, and shape 3 radius 0 with the beam flag added.
            const int radius = shape == 0 ? 0 : shape == 1 ? 1 + rng_below(3) : shape == 2 ? -(1 + rng_below(3)) : 0;
            const uint16_t flags = everything | (shape == 3 ? PF_BEAM : 0);
            const int damage = 1 + rng_below(60);
            // Refilled each round so that losses do not add up over the storm and kill the player.
            player->hp = player->max_hp;
            act_hurt([&] { cast_projection(source, radius, ty, tx, damage, type.number, flags); });
            check_level(edge, std::string(type.name) + " seed " + std::to_string(seed) + " round " + std::to_string(round));
            // A fatal failure inside check_level leaves only that function, so the test has to
            // stop itself before casting on a broken level.
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
