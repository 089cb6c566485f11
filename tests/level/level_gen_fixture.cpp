#include "level/level_gen_fixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "data/alloc_tables.h"
#include "data/array_limits.h"
#include "data/artifact_file.h"
#include "data/ego_item_file.h"
#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "data/lib_paths.h"
#include "data/monster_race_file.h"
#include "data/record_file_support.h"
#include "data/terrain_file.h"
#include "data/vault_file.h"
#include "game/game_loop.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/level_gen.h"
#include "level/sight_tables.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "object/item_placement.h"
#include "player/player_record.h"
#include "support/alloc_tables_release.h"
#include "terminal/option_table.h"
#include "terminal/quit.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"

namespace {

std::string shipped(const char* name) {
    std::ifstream in(std::string(DREMOOR_SOURCE_DIR) + "/lib/edit/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One character per feature the generators write, so that walls of every
// kind and water apart from lava show in a stored map.
constexpr struct {
    uint8_t feature;
    char glyph;
} feature_glyphs[] = {
    {FEAT_FLOOR, '.'},          {FEAT_OPEN_DOOR, '\''},     {FEAT_BROKEN_DOOR, '`'},   {FEAT_UP_STAIRS, '<'},
    {FEAT_DOWN_STAIRS, '>'},    {FEAT_MOSS, ','},            {FEAT_CLOSED_DOOR, '+'},   {FEAT_PILLAR, 'I'},
    {FEAT_SECRET_DOOR, 'S'},    {FEAT_RUBBLE, ':'},          {FEAT_MAGMA, 'm'},         {FEAT_QUARTZ, 'q'},
    {FEAT_MAGMA_TREASURE, 'M'}, {FEAT_QUARTZ_TREASURE, 'Q'}, {FEAT_GRANITE, '#'},       {FEAT_INNER_GRANITE, '='},
    {FEAT_OUTER_GRANITE, '%'},  {FEAT_SOLID_GRANITE, '&'},   {FEAT_PERM_FIRST, 'R'},    {FEAT_PERM_INNER, 'X'},
    {FEAT_PERM_OUTER, 'H'},     {FEAT_PERM_BOUNDARY, '*'},   {FEAT_PATTERN_START, 'p'}, {FEAT_PATTERN_1, 'a'},
    {FEAT_PATTERN_2, 'b'},      {FEAT_PATTERN_3, 'c'},       {FEAT_PATTERN_4, 'd'},     {FEAT_PATTERN_HEART, 'P'},
    {FEAT_PATTERN_EXIT, 'B'},   {FEAT_DEEP_WATER, 'W'},      {FEAT_SHALLOW_WATER, 'w'}, {FEAT_DEEP_LAVA, 'L'},
    {FEAT_SHALLOW_LAVA, 'l'},   {FEAT_TREES, 'T'},
};

char feature_glyph(int feature) {
    for (const auto& entry : feature_glyphs)
        if (entry.feature == feature) return entry.glyph;
    return '?';
}

void capture_message(const char* text) { LevelGenFixture::messages.emplace_back(text); }

bool passable(int feature) {
    return !terrain_is_wall_like(feature) || feature == FEAT_CLOSED_DOOR || feature == FEAT_SECRET_DOOR ||
           feature == FEAT_RUBBLE || feature == FEAT_TREES;
}

}  // namespace

std::vector<std::string> LevelGenFixture::messages;

char LevelGenFixture::glyph_of(int feature) { return feature_glyph(feature); }

bool LevelGenFixture::message_shown(const std::string& text) {
    for (const std::string& message : messages)
        if (message == text) return true;
    return false;
}

void LevelGenFixture::SetUpTestSuite() {
    if (dungeon_rows[0] == nullptr) allocate_dungeon_grid();
    build_path_tables();
    build_lib_paths((std::string(DREMOOR_SOURCE_DIR) + "/lib/").c_str());
    array_limits = {};
    load_array_limits();
    // The full lists: smaller ones left by another suite would lose objects,
    // and generation fills the monster list to its "misc.txt" size.
    if (item_list == nullptr || item_list_capacity < array_limits.object_list_size)
        allocate_item_list(array_limits.object_list_size);
    if (monster_list == nullptr || monster_list_capacity != array_limits.monster_list_size) {
        wipe_monster_list();
        allocate_monster_list(array_limits.monster_list_size);
    }
    const ArrayLimits& limits = array_limits;
    ASSERT_EQ(parse_record_text(terrain_kinds, parse_terrain_text_file, limits.terrain_count, shipped("f_info.txt")).code,
              0);
    // Real races and templates, so that generation builds real vaults and
    // lairs: a change to their files shows in the stored maps.
    ASSERT_EQ(
        parse_record_text(monster_races, parse_monster_race_text_file, limits.race_count, shipped("r_info.txt")).code,
        0);
    ASSERT_EQ(parse_record_text(vault_templates, parse_vault_text_file, limits.vault_count, shipped("v_info.txt")).code,
              0);
    ASSERT_EQ(
        parse_record_text(item_kinds, parse_item_kind_text_file, limits.item_kind_count, shipped("k_info.txt")).code,
        0);
    ASSERT_EQ(parse_record_text(ego_item_kinds, parse_ego_text_file, limits.ego_count, shipped("e_info.txt")).code, 0);
    // Fixed artifacts may be made in place of objects.
    ASSERT_EQ(parse_record_text(artifacts, parse_artifact_text_file, limits.artifact_count, shipped("a_info.txt")).code,
              0);
    build_monster_allocation_table();
    // Generation places real traps and locks.
    load_field_kinds();
}

void LevelGenFixture::TearDownTestSuite() {
    release_alloc_tables();
    ego_item_kinds.release();
    artifacts.release();
    item_kinds.release();
    vault_templates.release();
    monster_races.release();
    terrain_kinds.release();
    allocate_field_kinds(0);
    allocate_field_list(0);
}

void LevelGenFixture::SetUp() {
    saved_generator_ = GeneratorSnapshot::take();
    // Sight through see-through walls draws from the coin ring: start it
    // where the stored maps were made, wherever earlier sight left it.
    coin_index = 0;
    // The hour of the game turn weighs the nocturnal races: the stored maps
    // were made at the first turn.
    saved_turn_ = game_turn;
    game_turn = 0;
    for (int row = 0; row < option_row_count; ++row) {
        saved_options_[row] = option_byte(row);
        option_byte(row) = 0;
    }
    saved_cheats_ = {cheat_room, cheat_hear, cheat_peek, cheat_xtra};
    cheat_room = cheat_hear = cheat_peek = cheat_xtra = 0;
    saved_quests_ = quest_records;
    quest_records.clear();
    grid_at = grid_in_dungeon;
    // Placement reads the character (its level, for one): a blank record
    // with the options kept, as the stored maps were made with, whatever
    // the tests run before left in it.
    saved_player_ = *player;
    PlayerRecord blank{};
    std::copy(std::begin(player->options), std::end(player->options), std::begin(blank.options));
    std::copy(std::begin(player->birth_options), std::end(player->birth_options), std::begin(blank.birth_options));
    *player = blank;
    player->quest_index = 0;
    player->x = player->y = 0;
    // Without a screen, messages go to the diagnostic hook: catch them there.
    saved_terminal_ = current_terminal;
    current_terminal = nullptr;
    saved_log_hook_ = log_hook;
    log_hook = capture_message;
    messages.clear();
}

void LevelGenFixture::TearDown() {
    // Monsters placed by generation hold their races' counts: leave none.
    wipe_monster_list();
    for (int row = 0; row < option_row_count; ++row) option_byte(row) = saved_options_[row];
    cheat_room = saved_cheats_[0];
    cheat_hear = saved_cheats_[1];
    cheat_peek = saved_cheats_[2];
    cheat_xtra = saved_cheats_[3];
    quest_records = saved_quests_;
    *player = saved_player_;
    saved_generator_.restore();
    game_turn = saved_turn_;
    log_hook = saved_log_hook_;
    current_terminal = saved_terminal_;
    messages.clear();
}

void LevelGenFixture::generate_at(uint32_t seed, int depth) {
    // The game wipes the lists before each new level; so must a test, or
    // what earlier tests left behind would steer this one.
    field_wipe_all();
    wipe_item_list();
    wipe_monster_list();
    for (size_t i = 0; i < artifacts.count; ++i) artifacts.records[i].created = 0;
    seed_generator_afresh(seed);
    for (int i = 0; i < coin_ring_size; ++i) coin_ring[i] = static_cast<uint8_t>(i & 1);
    coin_index = 0;
    player->depth = static_cast<int16_t>(depth);
    player->x = player->y = 0;
    messages.clear();
    generate_level();
}

std::string LevelGenFixture::render_level() {
    std::string text;
    for (int y = level_min_y; y < level_max_y; ++y) {
        for (int x = level_min_x; x < level_max_x; ++x)
            text += y == player->y && x == player->x ? '@' : feature_glyph(grid_at(y, x).feature);
        text += '\n';
    }
    text += '\n';
    // g glow, v vault, G both.
    for (int y = level_min_y; y < level_max_y; ++y) {
        for (int x = level_min_x; x < level_max_x; ++x) {
            const uint8_t info = grid_at(y, x).info;
            const bool glow = (info & GRID_GLOW) != 0;
            const bool vault = (info & GRID_VAULT) != 0;
            text += glow && vault ? 'G' : glow ? 'g' : vault ? 'v' : '.';
        }
        text += '\n';
    }
    // Then every field, in grid order: kind, row, column, counter.
    for (int y = level_min_y; y < level_max_y; ++y)
        for (int x = level_min_x; x < level_max_x; ++x)
            for (int16_t i = grid_at(y, x).field_head; i != 0; i = field_list[i].next)
                text += std::to_string(field_list[i].kind) + ' ' + std::to_string(y) + ' ' + std::to_string(x) + ' ' +
                        std::to_string(field_list[i].counter) + '\n';
    // Then every monster, in slot order: "m", slot, race, row, column, hit points.
    for (int i = 1; i < monster_top; ++i) {
        const MonsterRecord& monster = monster_list[i];
        if (monster.race == 0) continue;
        text += "m " + std::to_string(i) + ' ' + std::to_string(monster.race) + ' ' + std::to_string(monster.y) + ' ' +
                std::to_string(monster.x) + ' ' + std::to_string(monster.hp) + '\n';
    }
    // Then every object, in grid order: "object", kind, row, column, number, pval.
    for (int y = level_min_y; y < level_max_y; ++y)
        for (int x = level_min_x; x < level_max_x; ++x)
            for (int16_t i = grid_at(y, x).object_head; i != 0; i = item_list[i].next_item)
                text += "object " + std::to_string(item_list[i].kind) + ' ' + std::to_string(y) + ' ' +
                        std::to_string(x) + ' ' + std::to_string(item_list[i].number) + ' ' +
                        std::to_string(item_list[i].pval) + '\n';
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
