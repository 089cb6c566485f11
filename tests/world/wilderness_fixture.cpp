/*
 * Gives wilderness tests a repeatable world and text pictures of it. Game data is loaded once per
 * suite; each test then saves the global state it will disturb, builds a map from a seed and has
 * everything put back or emptied afterwards. Town plans are built on demand into the shared
 * dungeon rows, half a generated town at a time, and plan_town and plan_window record which half
 * is there. The render functions turn the map, the towns and the plans into text that can be
 * compared.
 */
#include "world/wilderness_fixture.h"

#include <algorithm>

#include "data/field_kind_file.h"
#include "data/wilderness_kind_file.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "support/shipped_game_data.h"
#include "terminal/option_table.h"
#include "terminal/quit.h"
#include "terminal/terminal.h"
#include "world/stores.h"
#include "world/town_plans.h"
#include "world/wilderness_map.h"

std::vector<std::string> WildernessFixture::messages;

namespace {

// The log hook is a plain function pointer with no place for an object, which is why the message
// list is static.
void capture_message(const char* text) { WildernessFixture::messages.emplace_back(text); }

char kind_glyph(uint16_t terrain) {
    constexpr char glyphs[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The array's size includes the closing zero, so 1 is taken off: terrain 51 gives 'Z' and 52
    // gives '?'.
    return terrain < sizeof glyphs - 1 ? glyphs[terrain] : '?';
}

char feature_glyph(int feature) {
    switch (feature) {
    case FEAT_NONE: return ' ';
    case FEAT_FLOOR: return '.';
    case FEAT_DOWN_STAIRS: return '>';
    case FEAT_CLOSED_DOOR: return '+';
    case FEAT_BUILDING_WALL: return '#';
    case FEAT_TOWN_WALL: return '%';
    default: return '?';
    }
}

}  // namespace

void WildernessFixture::SetUpTestSuite() {
    ShippedGameTest::SetUpTestSuite();
    GameHarness loader(lib->root());
    // Run inside the harness, and the suite goes on only if both loaders return normally instead
    // of ending the run some other way.
    ASSERT_EQ(loader.run([] {
                        load_wilderness_types();
                        load_field_kinds();
                    }).end,
              RunEnd::Returned);
}

void WildernessFixture::TearDownTestSuite() {
    ShippedGameTest::TearDownTestSuite();
    allocate_field_list(0);
}

void WildernessFixture::SetUp() {
    // The snapshots come first, before anything below changes the state they hold.
    saved_generator_ = GeneratorSnapshot::take();
    saved_player_ = *player;
    saved_surface_ = SurfaceSnapshot::take();
    saved_terminal_ = current_terminal;
    current_terminal = nullptr;
    saved_log_hook_ = log_hook;
    log_hook = capture_message;
    messages.clear();
    option_byte(opt::vanilla_town) = 0;
}

void WildernessFixture::TearDown() {
    // The window's monsters and piles go with it.
    wipe_monster_list();
    wipe_item_list();
    field_wipe_all();
    switch_level_bounds(1);
    // The plans leave field kinds where a level keeps its field lists.
    for (GridCell* row : dungeon_rows) std::fill(row, row + DUNGEON_COLUMNS, GridCell{});
    // The rows have just been emptied, so the record of the plan in them is cleared too. Otherwise
    // plan_grid could take blank rows for a finished plan.
    plan_town = 0;
    plan_window = 0;
    allocate_towns(town_capacity);
    for (int y = 0; y < wild_map_capacity; ++y) std::fill(wild_map_rows[y], wild_map_rows[y] + wild_map_capacity, WildernessCell{});
    saved_surface_.restore();
    *player = saved_player_;
    saved_generator_.restore();
    log_hook = saved_log_hook_;
    current_terminal = saved_terminal_;
    option_byte(opt::vanilla_town) = 0;
    level_ready = 0;
}

bool WildernessFixture::make_map(uint32_t seed, bool vanilla) {
    // The option is set before generation, and the seed just before the map is drawn, so the same
    // arguments give the same map.
    option_byte(opt::vanilla_town) = vanilla ? 1 : 0;
    seed_generator_afresh(seed);
    return create_wilderness();
}

// Takes coordinates over the whole town and rebuilds the rows only when the town or half differs
// from what they hold. The returned reference lasts until the next such rebuild. Vanilla towns fit
// in one window and use window 0.
const GridCell& WildernessFixture::plan_grid(int town, int y, int x) {
    const int window = towns[town].type == TOWN_TYPE_GENERATED && y >= 64 ? 4 : 0;
    if (plan_town != town || plan_window != window) {
        // The window is set before the build, which lays out the half it names.
        plan_window = window;
        build_town_plan(town);
        plan_town = static_cast<uint16_t>(town);
    }
    // Row 70 of a generated town is in window 4 and sits in row 70 - 64 = 6.
    return dungeon_rows[static_cast<size_t>(y - 16 * window)][x];
}

// Finds the first town whose area holds the player's block, or returns 0 when none does; slot 0 is
// not a town. The player's position is in grids, so it is divided by 16 to compare with town
// cells.
int WildernessFixture::start_town() {
    for (int t = 1; t < town_count; ++t) {
        const TownRecord& town = towns[t];
        const int x = player->wild_x / BLOCK_SIZE - town.x;
        const int y = player->wild_y / BLOCK_SIZE - town.y;
        const int extent = town.type == TOWN_TYPE_VANILLA ? VANILLA_TOWN_WIDTH : 8;
        if (x >= 0 && y >= 0 && x < extent && y < 8) return t;
    }
    return 0;
}

std::string WildernessFixture::render_map() {
    std::string text = "size " + std::to_string(wild_size) + " seed " + std::to_string(wild_seed) + "\n";
    for (int y = 0; y < wild_size; ++y) {
        for (int x = 0; x < wild_size; ++x) {
            const WildernessCell& cell = wild_map_rows[y][x];
            if (cell.town != 0)
                text += static_cast<char>('0' + cell.town % 10);
            else if (cell.terrain >= WILD_SEA_FIRST)
                text += '~';
            else
                text += kind_glyph(cell.terrain);
        }
        text += '\n';
    }
    text += "flags\n";
    constexpr char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    for (int y = 0; y < wild_size; ++y) {
        for (int x = 0; x < wild_size; ++x) {
            const uint8_t flags = wild_map_rows[y][x].flags;
            // The low four flag bits and the acid flag are packed into a code from 0 to 31, one
            // character each: low bits 3 with acid give 0x13, or 19, shown as 'J'. A code of 0 is
            // shown as a dot.
            const int code = (flags & 0x0F) | ((flags & WILD_ACID) != 0 ? 0x10 : 0);
            text += code == 0 ? '.' : digits[code];
        }
        text += '\n';
    }
    return text;
}

// Building a plan draws the stores' places again, so the positions printed here depend on whether
// the plans were built before the call.
std::string WildernessFixture::render_towns() {
    std::string text;
    for (int t = 1; t < town_count; ++t) {
        const TownRecord& town = towns[t];
        text += "town " + std::to_string(t) + " \"" + town.name + "\" at " + std::to_string(town.x) + "," +
                std::to_string(town.y) + " type " + std::to_string(town.type) + " size " + std::to_string(town.size_code) +
                " seed " + std::to_string(town.seed) + "\n  gates";
        for (int g = 0; g < TOWN_GATES; ++g) text += " " + std::to_string(town.gate_x[g]) + "," + std::to_string(town.gate_y[g]);
        text += "\n  stores";
        for (int j = 0; j < town.store_count; ++j) {
            const StoreRecord& store = town.stores[j];
            text += " " + std::to_string(store.kind) + "@" + std::to_string(store.x) + "," + std::to_string(store.y);
        }
        text += "\n";
    }
    return text;
}

std::string WildernessFixture::render_plan(int town) {
    const bool vanilla = towns[town].type == TOWN_TYPE_VANILLA;
    const int rows = vanilla ? 32 : 128;
    const int columns = vanilla ? 80 : 128;
    // Building the plan draws the doors' places again: render every half
    // first, then read the stores.
    std::string text = "plan of town " + std::to_string(town) + "\n";
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const GridCell& cell = plan_grid(town, y, x);
            // A plan cell's field_head is a field kind, so it indexes the kind table directly. Its
            // symbol hides the feature below, and a number outside the table falls back to the
            // feature.
            if (cell.field_head > 0 && cell.field_head < field_kind_count)
                text += static_cast<char>(field_kinds[cell.field_head].default_symbol);
            else
                text += feature_glyph(cell.feature);
        }
        text += '\n';
    }
    // Read after the loop, because the plan builds made there set the stairs' position.
    text += "stairs " + std::to_string(plan_stairs_x) + "," + std::to_string(plan_stairs_y) + "\n";
    return text;
}
