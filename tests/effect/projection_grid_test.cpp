/*
 * Checks what a projection does to a single grid: its terrain, its fields, its light and the
 * objects lying on it. Two tests run over tables: each row sets up the grid, strikes it through
 * hit_grid or hit_items, compares the answer, the messages and the state left behind, and clears
 * the grid for the next row. The smaller tests follow rules the tables can't hold, such as a
 * chance measured over many hits. The test of darkness and light goes through cast_projection
 * instead, so that a whole area is struck.
 */
#include "effect/projection_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "effect/projection.h"
#include "effect/projection_fixture.h"
#include "effect/projection_types.h"
#include "level/field_pool.h"
#include "player/deferred_work.h"

namespace {

// The two masks differ by UPDATE_FLOW alone. TerrainTable masks the player's bits with this wider
// one, so a row that expects door_updates also fails if UPDATE_FLOW was asked for.
constexpr uint32_t terrain_updates = UPDATE_VIEW | UPDATE_MONSTER_LIGHTS | UPDATE_MONSTERS | UPDATE_FLOW;
constexpr uint32_t door_updates = UPDATE_VIEW | UPDATE_MONSTER_LIGHTS | UPDATE_MONSTERS;

// Distance and damage are 0 in both helpers, so an outcome rests on the type and on what the grid
// holds. act takes a command without a result, so the answer comes out through a captured local.
class ProjectionGridTest : public ProjectionEffectTest {
protected:
    bool hit_grid(int y, int x, int type) {
        bool noticed = false;
        act([&] { noticed = projection_hit_grid(0, 0, y, x, 0, type); });
        return noticed;
    }
    bool hit_items(int y, int x, int type, int source = 0) {
        bool noticed = false;
        act([&] { noticed = projection_hit_items(source, 0, y, x, 0, type); });
        return noticed;
    }
};

// What a row adds to its terrain. The last two put nothing on the grid but move the target: to the
// player's own grid, or to the level's row level_min_y.
enum Extra { NONE, PERM_FIELD, ANY_FIELD, OBJECT, MONSTER, PLAYER_GRID, EDGE };

struct GridCase {
    const char* what;
    int terrain;
    Extra extra;
    bool visible, memorised;
    int type;
    int terrain_after;
    std::vector<std::string> messages;
    bool noticed;
    uint32_t updates;
};

TEST_F(ProjectionGridTest, TerrainTable) {
    // Seen and memorised granite gives a message and true; granite that is unmemorised or hidden
    // still becomes floor with the same updates, but silently and with false. Feature and updates
    // don't always go together: a closed door survives GF_KILL_WALL with terrain_updates set, and
    // an unseen open door is removed by GF_KILL_DOOR with none.
    const GridCase cases[] = {
        {"granite", FEAT_GRANITE, NONE, true, true, GF_KILL_WALL, FEAT_FLOOR, {"The wall turns into mud!"}, true, terrain_updates},
        {"treasure vein", 52, NONE, true, true, GF_KILL_WALL, FEAT_FLOOR,
         {"The vein turns into mud!", "You have found something!"}, true, terrain_updates},
        {"quartz", FEAT_QUARTZ, NONE, true, true, GF_KILL_WALL, FEAT_FLOOR, {"The vein turns into mud!"}, true, terrain_updates},
        {"secret door", FEAT_SECRET_DOOR, NONE, true, true, GF_KILL_WALL, FEAT_FLOOR, {"The door turns into mud!"}, true,
         terrain_updates},
        {"seen but not memorised", FEAT_GRANITE, NONE, true, false, GF_KILL_WALL, FEAT_FLOOR, {}, false, terrain_updates},
        {"hidden granite", FEAT_GRANITE, NONE, false, false, GF_KILL_WALL, FEAT_FLOOR, {}, false, terrain_updates},
        {"permanent wall", FEAT_PERM_INNER, NONE, true, true, GF_KILL_WALL, FEAT_PERM_INNER, {}, false, 0},
        {"boundary wall", FEAT_PERM_BOUNDARY, NONE, true, true, GF_KILL_WALL, FEAT_PERM_BOUNDARY, {}, false, 0},
        {"granite under a lasting field", FEAT_GRANITE, PERM_FIELD, true, true, GF_KILL_WALL, FEAT_GRANITE, {}, false, 0},
        {"closed door", FEAT_CLOSED_DOOR, NONE, true, true, GF_KILL_WALL, FEAT_CLOSED_DOOR, {}, false, terrain_updates},
        {"trees", FEAT_TREES, NONE, true, true, GF_KILL_WALL, FEAT_TREES, {}, false, 0},
        {"granite at the edge", FEAT_GRANITE, EDGE, false, false, GF_KILL_WALL, FEAT_GRANITE, {}, false, 0},
        {"closed door flashes", FEAT_CLOSED_DOOR, NONE, true, true, GF_KILL_DOOR, FEAT_FLOOR,
         {"There is a bright flash of light!"}, true, terrain_updates},
        {"open door unseen", FEAT_OPEN_DOOR, NONE, false, false, GF_KILL_DOOR, FEAT_FLOOR, {}, false, 0},
        {"door under a lasting field", FEAT_CLOSED_DOOR, PERM_FIELD, true, true, GF_KILL_DOOR, FEAT_CLOSED_DOOR, {}, false, 0},
        {"jammed", FEAT_CLOSED_DOOR, NONE, true, true, GF_JAM_DOOR, FEAT_CLOSED_DOOR, {"The door seems stuck."}, true, 0},
        {"open door not jammed", FEAT_OPEN_DOOR, NONE, true, true, GF_JAM_DOOR, FEAT_OPEN_DOOR, {}, false, 0},
        {"door made", FEAT_FLOOR, NONE, true, true, GF_MAKE_DOOR, FEAT_CLOSED_DOOR, {}, true, door_updates},
        {"door made unseen", FEAT_GRASS, NONE, false, false, GF_MAKE_DOOR, FEAT_CLOSED_DOOR, {}, false, door_updates},
        {"no door on the player", FEAT_FLOOR, PLAYER_GRID, true, true, GF_MAKE_DOOR, FEAT_FLOOR, {}, false, 0},
        {"no door under a monster", FEAT_FLOOR, MONSTER, true, true, GF_MAKE_DOOR, FEAT_FLOOR, {}, false, 0},
        {"no door on an object", FEAT_FLOOR, OBJECT, true, true, GF_MAKE_DOOR, FEAT_FLOOR, {}, false, 0},
        {"no door on a field", FEAT_FLOOR, ANY_FIELD, true, true, GF_MAKE_DOOR, FEAT_FLOOR, {}, false, 0},
        {"no door on stairs", FEAT_DOWN_STAIRS, NONE, true, true, GF_MAKE_DOOR, FEAT_DOWN_STAIRS, {}, false, 0},
        {"stone on the player", FEAT_FLOOR, PLAYER_GRID, true, true, GF_STONE_WALL, FEAT_GRANITE, {}, false, door_updates},
        {"stone on stairs", FEAT_UP_STAIRS, NONE, true, true, GF_STONE_WALL, FEAT_GRANITE, {}, false, door_updates},
        {"no stone on an object", FEAT_FLOOR, OBJECT, true, true, GF_STONE_WALL, FEAT_FLOOR, {}, false, 0},
        {"no stone at the edge", FEAT_FLOOR, EDGE, true, true, GF_STONE_WALL, FEAT_FLOOR, {}, false, 0},
        {"secret door found", FEAT_SECRET_DOOR, NONE, true, true, GF_KILL_TRAP, FEAT_CLOSED_DOOR, {}, true, 0},
        {"a type without a name", FEAT_GRANITE, NONE, true, true, 6, FEAT_GRANITE, {}, false, 0},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // The bits are compared for equality below, so those left by the row before must go first.
        player->update = 0;
        int y = player->y, x = player->x + 3;
        if (c.extra == PLAYER_GRID) x = player->x;
        if (c.extra == EDGE) y = level_min_y, x = player->x;
        GridCell& cell = at(y, x);
        // The wipe comes before the light and the extras, since it would also drop the flags and
        // list heads they put in the cell.
        cell = GridCell{};
        cell.feature = static_cast<uint8_t>(c.terrain);
        // light also lights the neighbour toward the player; on the player's own grid both offsets
        // are 0, so that neighbour is the grid itself.
        if (c.visible) light(y, x, c.memorised);
        else if (c.memorised) cell.info |= GRID_MARK;
        int monster = 0;
        if (c.extra == PERM_FIELD || c.extra == ANY_FIELD) {
            const int16_t field = field_place(y, x, FIELD_KIND_GLYPH);
            ASSERT_NE(field, 0);
            // The glyph is the same in both kinds of field row; the lasting one gets this flag on
            // top, and must keep granite and a door from being removed.
            if (c.extra == PERM_FIELD) field_list[field].info |= FIELD_INFO_PERM;
        }
        if (c.extra == OBJECT) put_kind(y, x, DAGGER);
        if (c.extra == MONSTER) monster = put_monster(y, x);
        // The door a secret door becomes may also come locked or jammed.
        rng_seed(3);
        EXPECT_EQ(hit_grid(y, x, c.type), c.noticed);
        EXPECT_EQ(at(y, x).feature, c.terrain_after);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(player->update & terrain_updates, c.updates);
        // Field, objects and monster are released while the cell still points at them; wiping it
        // first would leave their records in use with no grid leading to them.
        field_clear_cell(at(y, x));
        delete_items_at(y, x);
        if (monster) delete_monster_at(y, x);
        at(y, x) = GridCell{};
        at(y, x).feature = FEAT_FLOOR;
    }
}

TEST_F(ProjectionGridTest, PermanentWallsInsideTheLevelStandAgainstStoneAndMud) {
    // Stone on a vault's wall, then mud on what it left: the wall is still there.
    const int y = player->y, x = player->x + 3;
    // The loop takes in both ends of the range and counts on the permanent features having
    // consecutive numbers.
    for (int feature = FEAT_PERM_FIRST; feature <= FEAT_PERM_BOUNDARY; ++feature) {
        SCOPED_TRACE(feature);
        restart();
        player->update = 0;
        at(y, x).feature = static_cast<uint8_t>(feature);
        light(y, x, true);
        for (int type : {GF_STONE_WALL, GF_KILL_WALL}) {
            EXPECT_FALSE(hit_grid(y, x, type));
            EXPECT_EQ(at(y, x).feature, feature) << type;
        }
        EXPECT_EQ(messages(), std::vector<std::string>{});
        EXPECT_EQ(player->update & terrain_updates, 0u);
        at(y, x) = GridCell{};
        at(y, x).feature = FEAT_FLOOR;
    }
}

TEST_F(ProjectionGridTest, RubbleHidesSomethingOneTimeInTen) {
    const int y = player->y, x = player->x + 2;
    int buried = 0;
    for (int i = 0; i < 400; ++i) {
        restart();
        at(y, x).feature = FEAT_RUBBLE;
        light(y, x, true);
        EXPECT_TRUE(hit_grid(y, x, GF_KILL_WALL));
        EXPECT_EQ(at(y, x).feature, FEAT_FLOOR);
        ASSERT_GE(messages().size(), 1u);
        EXPECT_EQ(messages()[0], "The rubble turns into mud!");
        if (messages().size() == 2 && messages()[1] == "There was something buried in the rubble!") ++buried;
        // What was buried now lies on the grid and would pile up from round to round.
        delete_items_at(y, x);
    }
    // Of 400 rounds, 40 finds are expected, and about 24 to 56 pass. The standard deviation is the
    // root of 0.1 * 0.9 / 400, or 0.015.
    EXPECT_NEAR(buried / 400.0, 0.1, 0.04);
}

// Laying a glyph or a trap is answered with false, so success has to be read from the grid's
// field_head, where 0 means no field.
TEST_F(ProjectionGridTest, FieldsTheTypesLay) {
    const int y = player->y + 2, x = player->x;
    EXPECT_FALSE(hit_grid(y, x, GF_MAKE_GLYPH));
    ASSERT_NE(at(y, x).field_head, 0);
    EXPECT_EQ(field_list[at(y, x).field_head].kind, FIELD_KIND_GLYPH);
    put_kind(y, x + 1, DAGGER);
    hit_grid(y, x + 1, GF_MAKE_GLYPH);
    EXPECT_EQ(at(y, x + 1).field_head, 0) << "a glyph never goes under an object";

    player->depth = 10;
    EXPECT_FALSE(hit_grid(y, x - 3, GF_MAKE_TRAP));
    ASSERT_NE(at(y, x - 3).field_head, 0);
    EXPECT_EQ(field_kinds[field_list[at(y, x - 3).field_head].kind].type, FIELD_TYPE_TRAP);
    at(y, x - 4).feature = FEAT_GRANITE;
    hit_grid(y, x - 4, GF_MAKE_TRAP);
    EXPECT_EQ(at(y, x - 4).field_head, 0) << "no trap inside a wall";
    // Trees take one when the coin ring says so.
    at(y, x - 5).feature = FEAT_TREES;
    // Coin and index are read before the hit, which moves the index on. With coin_index at 12, the
    // trap appears just when coin_ring[12] is 1, and 13 is expected afterwards.
    const uint8_t index = coin_index;
    const bool heads = coin_ring[index] == 1;
    hit_grid(y, x - 5, GF_MAKE_TRAP);
    EXPECT_EQ(at(y, x - 5).field_head != 0, heads);
    // Exactly one toss must be used. The cast follows the byte's wrap: after 255 comes 0, not 256.
    EXPECT_EQ(coin_index, static_cast<uint8_t>(index + 1));
}

// The area is a room of seven by seven grids with the player inside: granite on the rim, floor
// within, all lit and memorised to start with.
TEST_F(ProjectionGridTest, DarknessForgetsTheFloorAndLightShowsIt) {
    player->blindness = 0;
    const int cy = player->y, cx = player->x + 1;
    for (int y = cy - 3; y <= cy + 3; ++y)
        for (int x = cx - 3; x <= cx + 3; ++x) {
            const bool wall = y == cy - 3 || y == cy + 3 || x == cx - 3 || x == cx + 3;
            at(y, x).feature = wall ? FEAT_GRANITE : FEAT_FLOOR;
            at(y, x).info = GRID_VIEW | GRID_GLOW | GRID_MARK;
        }
    act([&] { cast_projection(0, 3, cy, cx, 10, GF_DARK, PF_GRID); });
    for (int y = cy - 3; y <= cy + 3; ++y)
        for (int x = cx - 3; x <= cx + 3; ++x) {
            const bool wall = at(y, x).feature == FEAT_GRANITE;
            if (grid_distance(cy, cx, y, x) > 3) continue;
            EXPECT_EQ(at(y, x).info & GRID_GLOW, 0) << y << "," << x;
            // Walls and floor both go dark, but the walls stay remembered while the floor loses
            // its mark.
            EXPECT_EQ((at(y, x).info & GRID_MARK) != 0, wall) << y << "," << x;
        }
    // Turned on so that lit floor is memorised too, which the marks checked below need; the
    // fixture writes the saved option bytes back afterwards.
    set_option(opt::view_perma_grids, true);
    // Radius 2 ends one grid short of the rim, so each grid checked here is floor that the
    // darkness had made the player forget.
    act([&] { cast_projection(0, 2, cy, cx, 10, GF_LITE, PF_GRID); });
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x) {
            if (grid_distance(cy, cx, y, x) > 2) continue;
            EXPECT_NE(at(y, x).info & GRID_GLOW, 0) << y << "," << x;
            EXPECT_NE(at(y, x).info & GRID_MARK, 0) << y << "," << x;
        }
}

// One row of ObjectTable. destroyed and ending are kept apart because an object that resists is
// still spoken of: it stays, yet has an ending. A null ending means no message and a false answer.
struct ItemCase {
    const char* what;
    int kind;
    int number;
    uint32_t flags2, flags3;
    uint8_t ident;
    int type;
    bool destroyed;
    const char* ending;  // after "The <name>"
};

TEST_F(ProjectionGridTest, ObjectTable) {
    player->blindness = 0;
    // number picks the grammar: three potions "shatter!", one "shatters!". Other rows pin down
    // which protection counts: ITEM3_IGNORE_COLD saves potions from GF_COLD but not from
    // GF_SHARDS, and a wand in GF_PLASMA is saved by ITEM3_IGNORE_ELEC but not by
    // ITEM3_IGNORE_FIRE.
    const ItemCase cases[] = {
        {"potions in the cold", CURE_LIGHT_WOUNDS, 3, 0, 0, 0, GF_COLD, true, " shatter!"},
        {"a potion in the cold", CURE_LIGHT_WOUNDS, 1, 0, 0, 0, GF_COLD, true, " shatters!"},
        {"a cold-proof potion", CURE_LIGHT_WOUNDS, 2, 0, ITEM3_IGNORE_COLD, 0, GF_COLD, false, " are unaffected!"},
        {"shards ignore the proofing", CURE_LIGHT_WOUNDS, 1, 0, ITEM3_IGNORE_COLD, 0, GF_SHARDS, true, " shatters!"},
        {"an artifact in fire", SOFT_LEATHER, 1, 0, ITEM3_INSTA_ART, 0, GF_FIRE, false, " is unaffected!"},
        {"armour burns", SOFT_LEATHER, 1, 0, 0, 0, GF_FIRE, true, " burns up!"},
        {"a dagger in fire", DAGGER, 1, 0, 0, 0, GF_FIRE, false, nullptr},
        {"acid melts a dagger", DAGGER, 1, 0, 0, 0, GF_ACID, true, " melts!"},
        {"a cursed dagger in holy fire", DAGGER, 1, 0, 0, IDENT_CURSED, GF_HOLY_FIRE, true, " is destroyed!"},
        {"a plain dagger in holy fire", DAGGER, 1, 0, 0, 0, GF_HOLY_FIRE, false, nullptr},
        {"chaos", DAGGER, 1, 0, 0, 0, GF_CHAOS, true, " is destroyed!"},
        {"chaos spares its resister", DAGGER, 1, ITEM2_RES_CHAOS, 0, 0, GF_CHAOS, false, " is unaffected!"},
        {"plasma on a wand", MAGIC_MISSILE_WAND, 1, 0, 0, 0, GF_PLASMA, true, " is destroyed!"},
        {"plasma on a shock-proof wand", MAGIC_MISSILE_WAND, 1, 0, ITEM3_IGNORE_ELEC, 0, GF_PLASMA, false, " is unaffected!"},
        {"plasma on a fire-proof wand", MAGIC_MISSILE_WAND, 1, 0, ITEM3_IGNORE_FIRE, 0, GF_PLASMA, true, " is destroyed!"},
        {"a meteor on potions", CURE_LIGHT_WOUNDS, 2, 0, ITEM3_IGNORE_FIRE, 0, GF_METEOR, true, " shatter!"},
        {"a scroll evaporates", LIGHT_SCROLL, 1, 0, 0, 0, GF_DISINTEGRATE, true, " evaporates!"},
        {"mana on anything", RATION, 2, 0, 0, 0, GF_MANA, true, " are destroyed!"},
        {"water does nothing", LIGHT_SCROLL, 1, 0, 0, 0, GF_WATER, false, nullptr},
    };
    const int y = player->y, x = player->x + 2;
    light(y, x, true);
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // A potion whose spill teaches its kind: the breakage shows.
        fixture_kind(CURE_LIGHT_WOUNDS).sval = 29;
        // Reset for each row, since a potion broken in an earlier row has made the kind known and
        // would spoil the check at the end.
        fixture_kind(CURE_LIGHT_WOUNDS).aware = 0;
        const int index = put_kind(y, x, c.kind, c.number);
        item_list[index].flags2 |= c.flags2;
        item_list[index].flags3 |= c.flags3;
        item_list[index].ident |= c.ident;
        // Taken before the hit, as a destroyed object's record no longer describes it.
        const std::string name = name_of(index);
        // An object that holds out still counts as noticed: the answer follows the message, not
        // the destruction.
        EXPECT_EQ(hit_items(y, x, c.type, 7), c.ending != nullptr);
        EXPECT_EQ(at(y, x).object_head == 0, c.destroyed);
        EXPECT_EQ(messages(), c.ending ? std::vector<std::string>{"The " + name + c.ending} : std::vector<std::string>{});
        const bool shattered = c.destroyed && c.kind == CURE_LIGHT_WOUNDS;
        EXPECT_EQ(fixture_kind(CURE_LIGHT_WOUNDS).aware != 0, shattered);
        delete_items_at(y, x);
    }
}

TEST_F(ProjectionGridTest, UnseenObjectsGoSilently) {
    player->blindness = 0;
    const int y = player->y, x = player->x + 2;
    light(y, x, true);
    const int index = put_kind(y, x, LIGHT_SCROLL);
    // put_kind marks what it lays as seen, so this is undone by hand; the grid itself stays lit.
    item_list[index].marked = 0;
    EXPECT_FALSE(hit_items(y, x, GF_FIRE));
    EXPECT_EQ(at(y, x).object_head, 0);
    EXPECT_TRUE(messages().empty());
    // Nor is anything said of a pile out of sight.
    const int hidden = put_kind(y + 5, x, LIGHT_SCROLL);
    EXPECT_FALSE(hit_items(y + 5, x, GF_FIRE));
    EXPECT_EQ(item_list[hidden].kind, 0);
    EXPECT_TRUE(messages().empty());
}

// Both chests lie in one pile, and one hit walks over both. The trapped one has its pval turned
// from 5 to -5, keeping its size, while the one at 0 has nothing to disarm and adds no second
// "Click!".
TEST_F(ProjectionGridTest, DisarmingClicksOpenTrappedChests) {
    player->blindness = 0;
    const int y = player->y, x = player->x + 2;
    light(y, x, true);
    const int chest = put_kind(y, x, SMALL_CHEST);
    item_list[chest].pval = 5;
    const int empty = put_kind(y, x, SMALL_CHEST);
    item_list[empty].pval = 0;
    EXPECT_TRUE(hit_items(y, x, GF_KILL_TRAP));
    EXPECT_EQ(item_list[chest].pval, -5);
    EXPECT_NE(item_list[chest].ident & IDENT_KNOWN, 0);
    EXPECT_EQ(item_list[empty].pval, 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"Click!"});
    // Disarmed once, the chest has nothing more to give.
    restart();
    // The pile now holds -5 and 0; neither is above 0, so nothing is left to disarm.
    EXPECT_FALSE(hit_items(y, x, GF_KILL_DOOR));
    EXPECT_EQ(item_list[chest].pval, -5);
}

// A potion whose breakage takes the rest of the pile along: the walk ends
// with the pile, and an object out of the spill's reach stays.
TEST_F(ProjectionGridTest, ABreakageThatEmptiesThePileEndsTheWalk) {
    player->blindness = 0;
    const int y = player->y, x = player->x + 2;
    light(y, x, true);
    light(y + 4, x, true);
    // Restore Mana: a mana ball of radius 1.
    fixture_kind(CURE_LIGHT_WOUNDS).sval = 40;
    const int far = put_kind(y + 4, x, DAGGER);
    const int below = put_kind(y, x, DAGGER);
    put_kind(y, x, CURE_LIGHT_WOUNDS);  // on top: broken first
    // The answer is not looked at: what counts is that the walk returns although the spill has
    // freed the dagger it would have come to next.
    hit_items(y, x, GF_MANA);
    EXPECT_EQ(at(y, x).object_head, 0);
    EXPECT_EQ(item_list[below].kind, 0);
    ASSERT_EQ(at(y + 4, x).object_head, far) << "the object elsewhere is left alone";
    EXPECT_EQ(item_list[far].kind, DAGGER);
    EXPECT_TRUE(fixture_kind(CURE_LIGHT_WOUNDS).aware);
}

}  // namespace
