#include "level/level_gen_fixture.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "data/array_limits.h"
#include "data/field_kind_file.h"
#include "data/lib_paths.h"
#include "data/record_file_support.h"
#include "data/terrain_file.h"
#include "game/options.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/level_gen.h"
#include "level/sight_tables.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "object/item_placement.h"
#include "player/player_record.h"
#include "terminal/rng.h"

namespace {

std::string shipped_terrain() {
    std::ifstream in(std::string(DREMOOR_SOURCE_DIR) + "/lib/edit/f_info.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool passable(int feature) {
    return !terrain_is_wall_like(feature) || feature == FEAT_CLOSED_DOOR || feature == FEAT_SECRET_DOOR ||
           feature == FEAT_RUBBLE;
}

}  // namespace

void LevelGenFixture::SetUpTestSuite() {
    if (dungeon_rows[0] == nullptr) allocate_dungeon_grid();
    build_path_tables();
    build_lib_paths((std::string(DREMOOR_SOURCE_DIR) + "/lib/").c_str());
    array_limits = {};
    load_array_limits();
    if (item_list == nullptr || item_list_capacity < 2) allocate_item_list(array_limits.object_list_size);
    ASSERT_EQ(parse_record_text(terrain_kinds, parse_terrain_text_file, array_limits.terrain_count, shipped_terrain())
                  .code,
              0);
    // Generation places real traps and locks.
    load_field_kinds();
}

void LevelGenFixture::TearDownTestSuite() {
    terrain_kinds.release();
    allocate_field_kinds(0);
    allocate_field_list(0);
}

void LevelGenFixture::SetUp() {
    saved_random_ = random_state;
    saved_coins_ = coin_ring;
    saved_coin_index_ = coin_index;
    for (int row = 0; row < option_row_count; ++row) {
        saved_options_[row] = option_byte(row);
        option_byte(row) = 0;
    }
    saved_cheats_ = {cheat_room, cheat_hear, cheat_peek, cheat_xtra};
    cheat_room = cheat_hear = cheat_peek = cheat_xtra = 0;
    saved_quests_ = quest_records;
    quest_records.clear();
    grid_at = grid_in_dungeon;
    player->quest_index = 0;
    player->x = player->y = 0;
}

void LevelGenFixture::TearDown() {
    for (int row = 0; row < option_row_count; ++row) option_byte(row) = saved_options_[row];
    cheat_room = saved_cheats_[0];
    cheat_hear = saved_cheats_[1];
    cheat_peek = saved_cheats_[2];
    cheat_xtra = saved_cheats_[3];
    quest_records = saved_quests_;
    random_state = saved_random_;
    coin_ring = saved_coins_;
    coin_index = saved_coin_index_;
}

void LevelGenFixture::generate_at(uint32_t seed, int depth) {
    // The game wipes the lists before each new level; so must a test, or
    // what earlier tests left behind would steer this one.
    field_wipe_all();
    wipe_item_list();
    wipe_monster_list();
    // The seeding warm-up starts from the current index: fix it too.
    random_state.rng_quick_mode = 0;
    random_state.rng_index = 0;
    rng_seed(seed);
    for (int i = 0; i < coin_ring_size; ++i) coin_ring[i] = static_cast<uint8_t>(i & 1);
    coin_index = 0;
    player->depth = static_cast<int16_t>(depth);
    player->x = player->y = 0;
    generate_level();
}

std::string LevelGenFixture::render_level() {
    std::string text;
    for (int y = level_min_y; y < level_max_y; ++y) {
        for (int x = level_min_x; x < level_max_x; ++x) {
            const int feature = grid_at(y, x).feature;
            char glyph = '?';
            if (y == player->y && x == player->x)
                glyph = '@';
            else if (static_cast<size_t>(feature) < terrain_kinds.count)
                glyph = static_cast<char>(terrain_kinds.records[feature].default_symbol);
            text += glyph;
        }
        text += '\n';
    }
    // Then every field, in grid order: kind, row, column, counter.
    for (int y = level_min_y; y < level_max_y; ++y)
        for (int x = level_min_x; x < level_max_x; ++x)
            for (int16_t i = grid_at(y, x).field_head; i != 0; i = field_list[i].next)
                text += std::to_string(field_list[i].kind) + ' ' + std::to_string(y) + ' ' + std::to_string(x) + ' ' +
                        std::to_string(field_list[i].counter) + '\n';
    return text;
}

std::vector<std::vector<bool>> LevelGenFixture::reachable_from_player() {
    std::vector<std::vector<bool>> seen(level_max_y, std::vector<bool>(level_max_x, false));
    std::vector<GridPoint> stack = {{player->y, player->x}};
    seen[player->y][player->x] = true;
    while (!stack.empty()) {
        const GridPoint at = stack.back();
        stack.pop_back();
        for (int d = 0; d < 8; ++d) {
            const int y = at.y + ordered_row_step[d];
            const int x = at.x + ordered_column_step[d];
            if (!in_level_bounds(y, x) || seen[y][x] || !passable(grid_at(y, x).feature)) continue;
            seen[y][x] = true;
            stack.push_back({static_cast<int16_t>(y), static_cast<int16_t>(x)});
        }
    }
    return seen;
}

int LevelGenFixture::passable_neighbours(int y, int x) {
    int open = 0;
    for (int d = 0; d < 8; ++d)
        if (passable(grid_at(y + ordered_row_step[d], x + ordered_column_step[d]).feature)) ++open;
    return open;
}
