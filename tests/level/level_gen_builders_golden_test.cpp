// Each builder alone on a granite level at a fixed block from a fixed seed,
// against tests/golden/levels/builders.txt; tools/regen-golden rewrites it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/vault_file.h"
#include "level/level_builder_fixture.h"
#include "level/level_gen_caves.h"
#include "level/level_gen_lairs.h"
#include "level/level_gen_rooms.h"
#include "level/level_gen_vault_shapes.h"
#include "level/level_gen_vaults.h"
#include "support/golden_file.h"
#include "terminal/option_table.h"

namespace {

using BuilderGolden = BuilderLevel;

// Block position shared by the builders, also written into each heading of the stored text.
constexpr int block_row = 2;
constexpr int block_column = 8;
constexpr uint32_t builder_seed = 5151;

// One entry of the stored file: the name goes into its heading, and the seed is set just before
// build runs, so an entry can pick its own random outcome.
struct Builder {
    std::string name;
    std::function<void()> build;
    uint32_t seed = builder_seed;
};

// A template painted through its own reservation under the transform.
void template_vault(size_t index, int t) {
    const VaultTemplate& vault = vault_templates.records[index];
    // The template's size is sent through the transform as a point about the origin. Its absolute
    // values give the size to reserve, and a negative sign shows that the image runs to the
    // negative side and needs an offset: a width of 10 that becomes x = -10 covers columns -9 to
    // 0, and the offset 10 - 1 = 9 moves them to 0 to 9.
    int x = vault.width;
    int y = vault.height;
    vault_transform_point(x, y, 0, 0, t);
    int cx = 0;
    int cy = 0;
    if (!room_reserve_blocks(std::abs(x), std::abs(y), false, block_row, block_column, cx, cy)) return;
    vault_paint_template(cy, cx, vault.height, vault.width, vault_templates.text_of(vault), x < 0 ? -x - 1 : 0,
                         y < 0 ? -y - 1 : 0, t);
}

// One special shape at the size the dispatcher gives from a = 11, b = 5.
void special_shape(void (*shape)(int, int, int, int)) {
    int cx = 0;
    int cy = 0;
    // The reservation is one grid larger each way than the size handed to the shape, 34 x 17
    // against 33 x 16.
    if (room_reserve_blocks(34, 17, false, block_row, block_column, cx, cy)) shape(cx, cy, 33, 16);
}

// The order of this list is the order of the stored file, so a new entry anywhere but at the end
// moves the text after it. The lambdas capture by value because they run after this function has
// returned.
std::vector<Builder> builders() {
    std::vector<Builder> list = {
        {"fractal cave room", [] { room_fractal_cave(block_row, block_column); }},
    };
    // The lake room draws its type: a seed for each of water, lava, inner
    // granite, rubble and moss.
    for (uint32_t seed : {1u, 17u, 5u, 4u, 2u})
        list.push_back({"fractal lake room", [] { room_fractal_lake(block_row, block_column); }, seed});
    size_t greater = 0;
    // Zero means none found yet, so the search starts at 1 and stops at the first greater vault.
    for (size_t i = 1; i < vault_templates.count && greater == 0; ++i)
        if (vault_templates.records[i].kind == VAULT_GREATER) greater = i;
    // Two templates under eight transforms each give sixteen entries, told apart by the t in their
    // names.
    for (size_t index : {size_t{1}, greater})
        for (int t = 0; t < 8; ++t)
            list.push_back({std::string(vault_templates.name_of(vault_templates.records[index])) + ", t " +
                                 std::to_string(t),
                             [index, t] { template_vault(index, t); }});
    list.push_back({"monster nest", [] { room_monster_nest(block_row, block_column); }});
    list.push_back({"monster pit", [] { room_monster_pit(block_row, block_column); }});
    // These nine entries share one name, so their position in the file is what tells the shapes
    // apart.
    for (auto shape : {vault_shape_bubble, vault_shape_rooms, vault_shape_cave, vault_shape_maze,
                       vault_shape_checkerboard, vault_shape_castle, vault_shape_target, vault_shape_elemental,
                       vault_shape_micro_rooms})
        list.push_back({"special shape", [shape] { special_shape(shape); }});
    return list;
}

// The rows of the reserved blocks in the level files' glyphs, then their
// glow and vault bits.
std::string render_blocks(const LevelBuildRecord& build) {
    // The box starts inside out, so the first taken block sets all four sides, and a bottom still
    // at -1 means that no block was taken.
    int top = 99, bottom = -1, left = 99, right = -1;
    for (int by = 0; by < build.block_rows; ++by)
        for (int bx = 0; bx < build.block_columns; ++bx)
            if (build.block_map[by][bx] != 0) {
                top = std::min(top, by);
                bottom = std::max(bottom, by);
                left = std::min(left, bx);
                right = std::max(right, bx);
            }
    if (bottom < 0) return "nothing reserved\n";
    std::string text;
    for (int pass = 0; pass < 2; ++pass) {
        // Block indexes become grid coordinates here; the one added to bottom takes in the whole
        // last block. Blocks inside the box that were not reserved are drawn as well.
        for (int y = top * LEVEL_BLOCK_SIZE; y < (bottom + 1) * LEVEL_BLOCK_SIZE; ++y) {
            for (int x = left * LEVEL_BLOCK_SIZE; x < (right + 1) * LEVEL_BLOCK_SIZE; ++x) {
                const GridCell& cell = grid_at(y, x);
                const bool glow = (cell.info & GRID_GLOW) != 0;
                const bool vault = (cell.info & GRID_VAULT) != 0;
                text += pass == 0 ? LevelGenFixture::glyph_of(cell.feature)
                                  : glow && vault ? 'G' : glow ? 'g' : vault ? 'v' : '.';
            }
            text += '\n';
        }
        text += '\n';
    }
    return text;
}

TEST_F(BuilderGolden, EachBuilderAloneBuildsTheStoredMap) {
    player->depth = 40;
    base_level = monster_level = object_level = 40;
    // What the builders report with these options on becomes part of the stored text. They are
    // globals, hence the reset after the loop.
    cheat_room = cheat_hear = 1;
    std::string text;
    for (const Builder& builder : builders()) {
        // Level, seed and messages start afresh for each builder, so a change in one builder's
        // draws cannot alter the entries that follow it.
        make_level(DUNGEON_ROWS, DUNGEON_COLUMNS, FEAT_GRANITE);
        rng_seed(builder.seed);
        messages.clear();
        builder.build();
        text += "builder " + builder.name + ", depth 40, seed " + std::to_string(builder.seed) + ", block " +
                std::to_string(block_row) + "," + std::to_string(block_column) + "\n";
        for (const std::string& message : messages) text += "message: " + message + "\n";
        text += "\n" + render_blocks(build);
    }
    cheat_room = cheat_hear = 0;
    expect_golden_file("levels/builders.txt", text);
}

}  // namespace
