// Template vaults: the eight transforms, the legend, reservation and the
// level's rating and special-artifact flag; the contents filler and the door
// puncher the generated vault shapes use.
#include "level/level_gen_vaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/vault_file.h"
#include "level/level_builder_fixture.h"
#include "level/level_gen_caves.h"
#include "level/level_gen_rooms.h"
#include "level/level_gen_vault_shapes.h"
#include "monster/race_selection.h"
#include "object/item.h"
#include "terminal/option_table.h"

namespace {

using TemplateVaults = BuilderLevel;

TEST_F(TemplateVaults, ATemplateTurnsAndMirrorsByItsTransform) {
    // '#' inner granite '=', '%' outer granite, 'X' permanent, '+' secret
    // door 'S', '.' floor, and a space that leaves the granite '#'.
    const char* text = "#%X+. ";
    // The text holds two rows of three, read as "#%X" and "+. ". Transform 3 leaves it as written.
    // Even transforms turn it on its side, so they give three rows of two, while odd ones keep two
    // rows of three. Transform 0 is a quarter turn clockwise: the left column, '#' over '+',
    // becomes the top row "S=".
    const std::vector<std::string> expected[8] = {
        {"S=", ".%", "#X"}, {"#.S", "X%="},       {"X#", "%.", "=S"}, {"=%X", "S.#"},
        {"=S", "%.", "X#"}, {"S.#", "=%X"},       {"#X", ".%", "S="}, {"X%=", "#.S"},
    };
    for (int t = 0; t < 8; ++t) {
        SCOPED_TRACE(t);
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
        int x = 3;
        int y = 2;
        // The template's width and height go through the same transform as its grids. The result
        // keeps the turned size, with a minus where the grids run backwards from the origin.
        vault_transform_point(x, y, 0, 0, t);
        // The two offsets bring backward runs back to start at 0. Transform 0 makes 3 by 2 into x
        // = -2, y = 3, so columns would run from -1 to 0. The offset 2 - 1 = 1 shifts them to 0
        // and 1.
        vault_paint_template(10, 20, 2, 3, text, x < 0 ? -x - 1 : 0, y < 0 ? -y - 1 : 0, t);
        const int rows = static_cast<int>(expected[t].size());
        const int columns = static_cast<int>(expected[t][0].size());
        EXPECT_EQ(rows, std::abs(y));
        EXPECT_EQ(columns, std::abs(x));
        // Upright templates centre by their width, turned ones by their height.
        const int left = 20 - (t % 2 == 1 ? 3 : 2) / 2;
        // The halves round down, so with sides of 2 and 3 both branches give row 9, and column 19
        // for the left edge.
        const int top = 10 - (t % 2 == 1 ? 2 : 3) / 2;
        EXPECT_EQ(window(top, left, top + rows - 1, left + columns - 1), expected[t]);
        // Nothing outside the window, and the space left untouched.
        int marked = 0;
        for (int gy = 0; gy < level_max_y; ++gy)
            for (int gx = 0; gx < level_max_x; ++gx)
                if ((grid_at(gy, gx).info & GRID_VAULT) != 0) {
                    ++marked;
                    EXPECT_TRUE(gy >= top && gy < top + rows && gx >= left && gx < left + columns);
                    EXPECT_EQ(grid_at(gy, gx).info & GRID_ROOM, GRID_ROOM);
                }
        // Six characters less the one space, which leaves its grid unmarked.
        EXPECT_EQ(marked, 5);
    }
    // A template 20 wide and 8 high turned once needs 8 columns by 20 rows.
    int x = 20;
    int y = 8;
    vault_transform_point(x, y, 0, 0, 0);
    EXPECT_EQ(x, -8);
    EXPECT_EQ(y, 20);
}

TEST_F(TemplateVaults, TheLegendLaysItsTerrain) {
    // The first eleven characters pair up in order with the terrain listed below. The other ten
    // must all lay floor, whatever else they may bring.
    const std::string text = "#%X+pabcdPB.*^&@98,Az";
    const int expected[] = {FEAT_INNER_GRANITE, FEAT_OUTER_GRANITE, FEAT_PERM_INNER,    FEAT_SECRET_DOOR,
                            FEAT_PATTERN_START, FEAT_PATTERN_1,     FEAT_PATTERN_2,     FEAT_PATTERN_3,
                            FEAT_PATTERN_4,     FEAT_PATTERN_HEART, FEAT_PATTERN_EXIT};
    // One row painted with transform 3 keeps the reading order and needs no offset, so character i
    // stands at column left + i. With 21 characters, left is 30 - 10 = 20.
    vault_paint_template(10, 30, 1, static_cast<int>(text.size()), text.c_str(), 0, 0, 3);
    const int left = 30 - static_cast<int>(text.size()) / 2;
    for (size_t i = 0; i < text.size(); ++i) {
        SCOPED_TRACE(text[i]);
        const GridCell& cell = grid_at(10, left + static_cast<int>(i));
        EXPECT_EQ(cell.feature, i < std::size(expected) ? expected[i] : FEAT_FLOOR);
        EXPECT_EQ(cell.info & (GRID_ROOM | GRID_VAULT), GRID_ROOM | GRID_VAULT);
    }
}

// Every shipped template under every transform, at every block its
// reservation takes, paints only inside the blocks reserved for it.
TEST_F(TemplateVaults, ShippedTemplatesStayInsideTheirReservation) {
    // The loops over templates begin at record 1, so a count of 1 would leave nothing to test and
    // the test would pass without checking anything.
    ASSERT_GT(vault_templates.count, 1u);
    struct Size {
        int height, width;
    } sizes[] = {{66, 198}, {22, 66}};
    for (const Size& size : sizes) {
        for (size_t index = 1; index < vault_templates.count; ++index) {
            const VaultTemplate& vault = vault_templates.records[index];
            for (int t = 0; t < 8; ++t) {
                int x = vault.width;
                int y = vault.height;
                // Only the turned size matters for the reservation, so its absolute values are
                // passed on below, while the signs go into the paint offsets.
                vault_transform_point(x, y, 0, 0, t);
                make_level(size.height, size.width, FEAT_GRANITE);
                for (int by = 0; by < build.block_rows; ++by)
                    for (int bx = 0; bx < build.block_columns; ++bx) {
                        // Clearing the record forgets the blocks taken at the last position, so
                        // that each position is tried on an empty level. The two block counts must
                        // be put back at once, because the conditions of both loops read them.
                        build = LevelBuildRecord{};
                        build.block_rows = size.height / LEVEL_BLOCK_SIZE;
                        build.block_columns = size.width / LEVEL_BLOCK_SIZE;
                        int cx = 0;
                        int cy = 0;
                        // Positions where the vault does not fit are refused, and there is nothing
                        // to paint for them.
                        if (!room_reserve_blocks(std::abs(x), std::abs(y), false, by, bx, cx, cy)) continue;
                        SCOPED_TRACE(testing::Message() << vault_templates.name_of(vault) << " t " << t << " block "
                                                        << by << "," << bx);
                        vault_paint_template(cy, cx, vault.height, vault.width, vault_templates.text_of(vault),
                                             x < 0 ? -x - 1 : 0, y < 0 ? -y - 1 : 0, t);
                        // The longer side bounds the vault in both directions under any turn, so
                        // only the grids about the centre need a look. The range is clipped to the
                        // level.
                        const int reach = std::max<int>(vault.width, vault.height);
                        for (int gy = std::max(0, cy - reach); gy < std::min<int>(level_max_y, cy + reach); ++gy)
                            for (int gx = std::max(0, cx - reach); gx < std::min<int>(level_max_x, cx + reach);
                                 ++gx) {
                                GridCell& cell = grid_at(gy, gx);
                                if ((cell.info & GRID_VAULT) == 0) continue;
                                EXPECT_TRUE(in_taken_block(gy, gx)) << gy << "," << gx;
                                // The level is made once per transform, not once per position. A
                                // mark left here would be taken for part of the next vault and
                                // fail its check.
                                cell.info = 0;
                            }
                        // Fields left on the level are cleared as well, so that they do not pile
                        // up over the positions.
                        field_wipe_all();
                    }
            }
        }
    }
}

TEST_F(TemplateVaults, AVaultNamesItselfAndRaisesTheRating) {
    const NoRacesToDraw no_monsters;
    const NoLevelObjects no_objects;
    cheat_room = 1;
    for (int kind : {VAULT_LESSER, VAULT_GREATER}) {
        SCOPED_TRACE(kind);
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
        messages.clear();
        level_rating = 0;
        if (kind == VAULT_LESSER)
            room_lesser_vault(2, 8);
        else
            room_greater_vault(2, 8);
        ASSERT_EQ(messages.size(), 1u);
        const VaultTemplate* named = nullptr;
        // The message holds only a name, so the record is found again by comparing names. Its kind
        // and rating can then be checked against what the room builder did.
        for (size_t i = 1; i < vault_templates.count; ++i)
            if (messages[0] == vault_templates.name_of(vault_templates.records[i])) named = &vault_templates.records[i];
        ASSERT_NE(named, nullptr) << messages[0];
        EXPECT_EQ(named->kind, kind);
        EXPECT_EQ(level_rating, named->rating);
        EXPECT_TRUE(any_vault_bit());
    }
    // With no template of the kind the blocks stay taken, with a warning.
    std::vector<uint8_t> kinds;
    // The kinds are saved from record 0 on, so that the list's index matches the record's when
    // they are written back. The templates are shared by the tests, so without the restoring loop
    // at the end later tests would find no vaults.
    for (size_t i = 0; i < vault_templates.count; ++i) {
        kinds.push_back(vault_templates.records[i].kind);
        vault_templates.records[i].kind = 0;
    }
    struct Case {
        void (*build)(int, int);
        const char* warning;
    } cases[] = {{room_lesser_vault, "Warning! Could not place lesser vault!"},
                 {room_greater_vault, "Warning! Could not place greater vault!"}};
    for (const Case& c : cases) {
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
        messages.clear();
        c.build(2, 8);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.warning);
        // The reservation comes before the choice of a template, so a centre is recorded even
        // though nothing is painted.
        EXPECT_EQ(build.room_centres.count, 1);
        EXPECT_FALSE(any_vault_bit());
    }
    for (size_t i = 0; i < vault_templates.count; ++i) vault_templates.records[i].kind = kinds[i];
    cheat_room = 0;
}

TEST_F(TemplateVaults, TheSpecialArtifactFlagByDepth) {
    // The expected chances fit 399 in (depth - 40) squared plus the addition, at most 1. Depth 60
    // with 50 gives 400 + 50 = 450, depth 100 gives 3600 + 50 = 3650, and depth 51 with 1 gives
    // 121 + 1 = 122, which is below 399 and so certain.
    struct Case {
        int depth;
        int addition;
        double chance;
    } cases[] = {{30, 50, 1.0},         {50, 50, 1.0}, {100, 50, 399.0 / 3650},
                 {60, 50, 399.0 / 450}, {51, 1, 1.0},  {60, 1, 399.0 / 401}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " +" << c.addition);
        player->depth = static_cast<int16_t>(c.depth);
        constexpr int tries = 4000;
        int set = 0;
        for (int i = 0; i < tries; ++i) {
            // The call may set the flag, so it is cleared before each try. Otherwise one success
            // would count for all the tries after it.
            special_artifact_flag = 0;
            vault_maybe_special_artifact(c.addition);
            set += special_artifact_flag;
        }
        // Over 4000 tries the standard deviation is about 0.005 for the chances below 1 that are
        // not close to it, so 0.02 leaves some four deviations of room.
        EXPECT_NEAR(set / static_cast<double>(tries), c.chance, 0.02);
    }
    special_artifact_flag = 0;
}

TEST_F(TemplateVaults, ContentsAreForcedToTheMiddleOnlyAtLowDifficulty) {
    // The expected shares fit 50 in a hundred less 3 for each point of difficulty: 50 at 0, 35 at
    // 5, and nothing from 17 on, where 50 - 51 falls below 0.
    struct Case {
        int difficulty;
        double forced;
    } cases[] = {{0, 0.5}, {5, 0.35}, {17, 0.0}, {30, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        constexpr int grids = 4000;
        int forced = 0;
        // Far from the centre the value would be 80 and more.
        for (int i = 0; i < grids; ++i) forced += vault_contents_value(40, 50, c.difficulty) == 20;
        EXPECT_NEAR(forced / static_cast<double>(grids), c.forced, 0.03);
    }
    // Near the centre of a hard vault the value runs below 0.
    EXPECT_LT(vault_contents_value(0, 50, 40), 0);
}

// On cavern, lake and destroyed levels a vault stands on open ground, with
// no rock round it to stop a group or an escort: every monster the vault
// places, with its companions, must stand on the vault's own grids.
TEST_F(TemplateVaults, EveryMonsterAVaultPlacesStandsOnTheVault) {
    // Only objects are kept out. Monsters are drawn as usual here, since they are what the test
    // looks at.
    const NoLevelObjects no_objects;
    struct Ground {
        const char* name;
        void (*lay)();
    };
    // The lambdas capture nothing, so they convert to plain function pointers and can stand beside
    // the level functions in one table.
    const Ground grounds[] = {
        {"open floor", [] { fill_rect_feature(0, 0, DUNGEON_ROWS - 1, DUNGEON_COLUMNS - 1, FEAT_FLOOR); }},
        {"a cavern", fill_level_cavern},
        {"a lake", [] { fill_level_lake(LAKE_TYPE_WATER); }},
        {"a rubble field", [] { fill_level_lake(LAKE_TYPE_RUBBLE_FIELD); }},
    };
    struct Vault {
        const char* name;
        void (*build)(int, int);
    };
    const Vault vaults[] = {
        {"lesser", room_lesser_vault}, {"greater", room_greater_vault}, {"generated", room_special_vault}};
    int monsters = 0;
    for (const Ground& ground : grounds)
        for (int kind = 0; kind < 3; ++kind)
            for (int depth : {30, 70, 127})
                for (uint32_t seed = 1; seed <= 6; ++seed) {
                    SCOPED_TRACE(testing::Message() << ground.name << ", " << vaults[kind].name << " vault, depth "
                                                    << depth << ", seed " << seed);
                    make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
                    wipe_item_list();
                    // The seed makes a failing case repeatable from its trace. Seed 1, kind 2 and
                    // depth 30 give 1013 + 262 + 30 = 1305. The ground is left out, so the four
                    // grounds start from the same numbers.
                    rng_seed(seed * 1013u + static_cast<uint32_t>(kind * 131 + depth));
                    player->depth = base_level = monster_level = object_level = static_cast<int16_t>(depth);
                    // The selection is prepared for the current level, so the depth has to be set
                    // first, and the vault that draws from it has to come after.
                    prepare_monster_selection(monster_filter_for_level(), nullptr);
                    // The ground goes down before the vault. Laid afterwards, it would overwrite
                    // the vault's own grids.
                    ground.lay();
                    vaults[kind].build(2, 8);
                    for (int i = 1; i < monster_top; ++i) {
                        const MonsterRecord& monster = monster_list[i];
                        // Records with race 0 hold no monster, and their position means nothing.
                        if (monster.race == 0) continue;
                        ++monsters;
                        EXPECT_NE(grid_at(monster.y, monster.x).info & GRID_VAULT, 0)
                            << "monster " << i << " at " << monster.y << "," << monster.x;
                    }
                }
    // The loops make 4 x 3 x 3 x 6 = 216 levels, so this asks for about five monsters a level on
    // average. It keeps the test from passing because hardly any monster was placed.
    EXPECT_GT(monsters, 1000);
}

TEST_F(TemplateVaults, DoorsArePunchedOnlyThroughAWallBetweenFloors) {
    // The 3 x 3 block about the grid, row by row; the grid is the middle.
    struct Case {
        // Character i is the grid at row i / 3 and column i % 3, so the middle is character 4. In
        // the first case floor stands at 1 and 7. The door goes in at 4, and the outer wall at 3
        // and 5 turns solid, which is written '&'.
        const char* before;
        const char* after;
    } cases[] = {
        {"%.%%%%%.%", "%.%&S&%.%"},  // floor north and south: the door runs across
        {"%%%.%.%%%", "%&%.S.%&%"},  // floor west and east: the door runs down
        {"...%%%...", "...&S&..."},
        {".%.%%..%.", ".%.%%..%."},  // one side open: nothing
        {".%.%.%.%.", ".%.%.%.%."},  // not an outer wall: nothing
        {"%%%%%%%%%", "%%%%%%%%%"},
    };
    // Characters other than the three named ones stand for solid granite.
    auto feature_of = [](char c) {
        return c == '.' ? FEAT_FLOOR : c == '%' ? FEAT_OUTER_GRANITE : c == 'S' ? FEAT_SECRET_DOOR : FEAT_SOLID_GRANITE;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        for (int i = 0; i < 9; ++i) grid_at(9 + i / 3, 19 + i % 3).feature = static_cast<uint8_t>(feature_of(c.before[i]));
        // The column comes before the row, so the middle grid is row 10, column 20. All nine grids
        // are laid anew for each case, which clears the last case's door.
        vault_punch_door(20, 10);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(feature(9 + i / 3, 19 + i % 3), feature_of(c.after[i])) << i;
    }
}

}  // namespace

namespace {

using VaultFeelings = LevelGenFixture;

// A template's name, or a generated shape's.
bool names_a_vault(const std::string& message) {
    for (size_t i = 1; i < vault_templates.count; ++i)
        if (message == vault_templates.name_of(vault_templates.records[i])) return true;
    // The length check keeps the subtraction from wrapping below zero on short messages, and asks
    // for some text before the suffix. "Cave Vault" has 10 characters and is compared from
    // position 4.
    return message.size() > 6 && message.compare(message.size() - 6, 6, " Vault") == 0;
}

// A vault of any sort makes the level feel special unless artifacts are
// preserved; then the rating alone speaks.
TEST_F(VaultFeelings, AVaultLevelFeelsSpecialUnlessArtifactsArePreserved) {
    option_byte(opt::ironman_rooms) = 1;
    int vault_levels = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        // The names appear as messages only in this first generation. They tell whether the seed
        // gave a vault at all.
        cheat_room = 1;
        generate_at(seed, 30);
        cheat_room = 0;
        bool vault = false;
        for (const std::string& message : messages) vault = vault || names_a_vault(message);
        if (!vault) continue;
        ++vault_levels;
        EXPECT_EQ(level_feeling, 1);
        option_byte(opt::preserve_mode) = 1;
        // The same seed and depth are used again, so that the level with the vault comes back with
        // only the option changed.
        generate_at(seed, 30);
        option_byte(opt::preserve_mode) = 0;
        const int rating = level_rating;
        // The bounds are exclusive: a rating of 41 gives feeling 5, while 40 gives 6. Only a
        // rating of 0 gives 10, which the check below rules out for a level with a vault.
        const int expected = rating > 100 ? 2 : rating > 80 ? 3 : rating > 60 ? 4 : rating > 40 ? 5 : rating > 30 ? 6
                             : rating > 20 ? 7 : rating > 10 ? 8 : rating > 0 ? 9 : 10;
        EXPECT_EQ(level_feeling, expected);
        EXPECT_GT(rating, 0);
    }
    // Levels without a vault are skipped, so this makes sure that enough of the thirty seeds were
    // really checked.
    EXPECT_GT(vault_levels, 3);
}

}  // namespace
