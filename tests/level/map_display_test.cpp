/*
 * Follows a grid from its stored bits to the screen: marks, light, view, options and the player's
 * state settle one coloured character, which then goes to the scrolling panel, the map round the
 * player or the compressed overview. The fixture points the global terrain, race and item tables
 * at small tables of its own and puts the real ones back at teardown, so colours and symbols in
 * the expectations are known exactly. Early tests ask for single glyphs, later ones read whole
 * screen rows. Expected screen positions add one row and thirteen columns to the panel's own, for
 * the space above and left of the map.
 */
#include "game/map_panel.h"
#include "level/map_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/array_limits.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/pref_file.h"
#include "data/terrain_file.h"
#include "game/startup.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/level_fixture.h"
#include "level/view.h"
#include "object/item.h"
#include "player/player_record.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/screen_fixture.h"
#include "world/wild_blocks.h"

namespace {

// These numbers are both the feature stored in a grid and the row of the fixture's terrain table.
// Their order counts too, since a lookup by glyph takes the first matching row.
constexpr uint8_t UNKNOWN = 0;
constexpr uint8_t FLOOR = 1;
constexpr uint8_t CLOSED_DOOR = 32;
constexpr uint8_t SECRET_DOOR = 48;

// A small terrain table of our own glyphs, a player race and one object kind
// stand in for the data files; the level starts as unknown granite.
class MapDisplay : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        fill_dungeon_level(FEAT_GRANITE);
        allocate_field_list(16);
        // The tables are saved before the fixture overwrites them below, so that teardown can put
        // them back.
        saved_terrain = terrain_kinds;
        saved_races = monster_races;
        saved_kinds = item_kinds;
        saved_state_colours = map_state_colours;

        // Rows without a glyph call keep colour 0 and symbol 0, so they match none of the glyphs
        // the tests look up.
        terrain.assign(128, TerrainKind{});
        glyph(UNKNOWN, 0, ' ');
        glyph(FLOOR, 1, '.');
        glyph(CLOSED_DOOR, 7, '+');
        glyph(SECRET_DOOR, 1, '#');
        glyph(FEAT_GRANITE, 1, '#');
        glyph(49, 9, ':');
        // The global table points straight into the vector. Growing the vector after this would
        // leave the pointer behind.
        terrain_kinds.records = terrain.data();
        terrain_kinds.count = terrain.size();
        races.assign(1, MonsterRace{});
        races[0].display_colour = 1;
        races[0].display_symbol = '@';
        monster_races.records = races.data();
        monster_races.count = races.size();
        kinds.assign(2, ItemKind{});
        kinds[1].display_colour = 4;
        kinds[1].display_symbol = '!';
        item_kinds.records = kinds.data();
        item_kinds.count = kinds.size();
        // Without this switch the player's state would not recolour objects and terrain, which
        // several tests expect.
        map_state_colours = true;

        panel_row_min = panel_col_min = 0;
        update_panel_bounds();
        // All the lighting and memory options start off, so that a test turns on just those it is
        // about.
        for (int row : {opt::view_special_lite, opt::view_granite_lite, opt::view_torch_grids, opt::view_bright_lite,
                        opt::view_yellow_lite, opt::view_perma_grids, opt::avoid_other})
            set_option(row, false);
        // The player stands far from grid 10,10, where most tests lay their terrain, because the
        // player's own grid shows only the player.
        player->y = 40;
        player->x = 100;
        player->depth = 1;
        player->blindness = player->hallucination = player->invulnerability = player->wraith_form = 0;
    }

    void TearDown() override {
        // The global tables must stop pointing at the vectors before the fixture destroys them,
        // and the real data must be back for later tests.
        restore_data_arrays();
        player->invulnerability = player->wraith_form = player->blindness = player->hallucination = 0;
        for (int i = 1; i < item_list_capacity; ++i) clear_item(item_list[i]);
        ScreenTest::TearDown();
    }

    void restore_data_arrays() {
        terrain_kinds = saved_terrain;
        monster_races = saved_races;
        item_kinds = saved_kinds;
        map_state_colours = saved_state_colours;
    }

    // Changes take effect at once, since the global terrain table reads the same storage. A test
    // can therefore swap a glyph halfway through.
    void glyph(int feature, uint8_t colour, char ch) {
        terrain[feature].display_colour = colour;
        terrain[feature].display_symbol = static_cast<uint8_t>(ch);
    }

    static GridCell& at(int y, int x) { return dungeon_rows[y][x]; }

    static std::pair<int, char> glyph_at(int y, int x) {
        uint8_t attr = 0;
        char ch = 0;
        grid_glyph(y, x, attr, ch);
        return {attr, ch};
    }

    // A field of our own on the grid, first in its chain.
    static void put_field(int index, int y, int x, uint16_t info, uint8_t colour, char symbol) {
        FieldRecord& field = field_list[index];
        field = FieldRecord{};
        field.kind = 1;
        field.y = static_cast<int16_t>(y);
        field.x = static_cast<int16_t>(x);
        field.info = info;
        field.colour = colour;
        field.symbol = static_cast<uint8_t>(symbol);
        // The old head is stored before the grid points at the new field. The other way round the
        // field would link to itself, and a walk along the chain would not end.
        field.next = at(y, x).field_head;
        at(y, x).field_head = static_cast<int16_t>(index);
    }
    static void put_object(int index, int y, int x, bool seen) {
        Item& item = item_list[index];
        item.kind = 1;
        item.y = static_cast<int16_t>(y);
        item.x = static_cast<int16_t>(x);
        item.marked = seen;
        // The new object goes in front of those already there. Tests that use an index again empty
        // the grid first, or the object would become its own successor.
        item.next_item = at(y, x).object_head;
        at(y, x).object_head = static_cast<int16_t>(index);
    }

    std::vector<TerrainKind> terrain;
    std::vector<MonsterRace> races;
    std::vector<ItemKind> kinds;
    InfoArray<TerrainKind> saved_terrain;
    InfoArray<MonsterRace> saved_races;
    InfoArray<ItemKind> saved_kinds;
    bool saved_state_colours = false;
};

TEST_F(MapDisplay, TerrainGlyphByKnowledgeAndLight) {
    struct Case {
        const char* what;
        uint8_t feature;
        uint8_t info;
        std::vector<int> options;
        int blind;
        int attr;
        char ch;
    };
    const uint8_t seen_lit = GRID_MARK | GRID_VIEW | GRID_PLAYER_LIT;
    // With the floor's plain colour 1, special lighting turns a remembered but unlit floor to 2
    // and, with the yellow option, a torch-lit or monster-lit one to 11. Glowing floor in view
    // stays at 1. Walls change only with granite lighting on and torch grids off, and blindness
    // switches the lighting colours off altogether.
    const Case cases[] = {
        {"unknown, a monster unseen on it", FLOOR, 0, {opt::view_special_lite}, 0, 0, ' '},
        {"remembered, plain colours", FLOOR, GRID_MARK, {}, 0, 1, '.'},
        {"remembered and dark", FLOOR, GRID_MARK, {opt::view_special_lite}, 0, 2, '.'},
        {"torch-lit without yellow", FLOOR, seen_lit, {opt::view_special_lite}, 0, 1, '.'},
        {"torch-lit in yellow", FLOOR, seen_lit, {opt::view_special_lite, opt::view_yellow_lite}, 0, 11, '.'},
        {"glowing in view stays plain", FLOOR, GRID_MARK | GRID_VIEW | GRID_GLOW,
         {opt::view_special_lite, opt::view_yellow_lite}, 0, 1, '.'},
        {"glowing out of view, bright", FLOOR, GRID_MARK | GRID_GLOW, {opt::view_special_lite, opt::view_bright_lite}, 0, 2, '.'},
        {"lit by a monster, not remembered", FLOOR, GRID_MONSTER_LIT | GRID_VIEW,
         {opt::view_special_lite, opt::view_yellow_lite}, 0, 11, '.'},
        {"blind: no lighting colours", FLOOR, GRID_MARK, {opt::view_special_lite}, 5, 1, '.'},
        {"wall without granite lighting", FEAT_GRANITE, GRID_MARK, {opt::view_special_lite}, 0, 1, '#'},
        {"wall with granite lighting", FEAT_GRANITE, GRID_MARK, {opt::view_special_lite, opt::view_granite_lite}, 0, 2, '#'},
        {"granite lighting off under torch grids", FEAT_GRANITE, GRID_MARK,
         {opt::view_special_lite, opt::view_granite_lite, opt::view_torch_grids}, 0, 1, '#'},
    };
    for (const Case& c : cases) {
        // Options outlast a case, so all five are cleared before the case's own are set.
        for (int row : {opt::view_special_lite, opt::view_granite_lite, opt::view_torch_grids, opt::view_bright_lite,
                        opt::view_yellow_lite})
            set_option(row, false);
        for (int row : c.options) set_option(row, true);
        player->blindness = static_cast<int16_t>(c.blind);
        // The 7 puts a monster's number on the grid. As the monster is not seen, each case also
        // checks that the terrain shows in its place.
        at(10, 10) = GridCell{c.info, c.feature, 0, 7, 0, 0, 0};
        EXPECT_EQ(glyph_at(10, 10), std::make_pair(c.attr, c.ch)) << c.what;
    }
    player->blindness = 0;
    // The player's own grid shows the player, whatever lies there.
    put_object(1, 40, 100, true);
    at(40, 100).info = GRID_MARK;
    EXPECT_EQ(glyph_at(40, 100), std::make_pair(1, '@'));
}

TEST_F(MapDisplay, FieldsAndObjectsInTheirOrder) {
    // Both bits are needed: a field with the first alone counts as not yet found, as the fourth
    // case shows.
    constexpr uint16_t known = FIELD_INFO_VIS | FIELD_INFO_MARK;
    struct Case {
        const char* what;
        bool object, object_seen;
        uint16_t field_info;  // 0: no field
        int attr;
        char ch;
    };
    // The cases fix the order. A known ordinary field covers a seen object, a seen object covers a
    // terrain-like field, and a terrain-like field covers the floor. Unseen objects and unfound
    // fields let the next layer show through.
    const Case cases[] = {
        {"a seen object", true, true, 0, 4, '!'},
        {"an object not yet seen", true, false, 0, 1, '.'},
        {"a known trap hides the object", true, true, known, 3, '^'},
        {"a trap not yet found", true, true, FIELD_INFO_VIS, 4, '!'},
        {"a terrain-like field under an object", true, true, known | FIELD_INFO_FEAT, 4, '!'},
        {"a terrain-like field alone", false, false, known | FIELD_INFO_IGNORE, 3, '^'},
    };
    for (const Case& c : cases) {
        // A fresh cell has empty object and field chains, so index 1 can be used again in each
        // case.
        at(10, 10) = GridCell{GRID_MARK, FLOOR, 0, 0, 0, 0, 0};
        if (c.object) put_object(1, 10, 10, c.object_seen);
        if (c.field_info) put_field(1, 10, 10, c.field_info, 3, '^');
        EXPECT_EQ(glyph_at(10, 10), std::make_pair(c.attr, c.ch)) << c.what;
    }

    // The player's state recolours objects and terrain, never a known trap.
    at(10, 10) = GridCell{GRID_MARK, FLOOR, 0, 0, 0, 0, 0};
    put_object(1, 10, 10, true);
    player->wraith_form = 10;
    EXPECT_EQ(glyph_at(10, 10), std::make_pair(8, '!'));
    // Wraith form is still active here, so colour 1 in place of 8 shows that invulnerability wins
    // over it.
    player->invulnerability = 10;
    EXPECT_EQ(glyph_at(10, 10), std::make_pair(1, '!'));
    // The field goes on while both states are active and must still keep its own colour, 3.
    put_field(2, 10, 10, known, 3, '^');
    EXPECT_EQ(glyph_at(10, 10), std::make_pair(3, '^'));
}

TEST_F(MapDisplay, FlavouredKindsShowTheirFlavoursPicture) {
    const uint8_t saved_colour = misc_glyph_colours[0xE5];
    const uint8_t saved_symbol = misc_glyph_symbols[0xE5];
    misc_glyph_colours[0xE5] = 5;
    misc_glyph_symbols[0xE5] = '?';
    // A flavour other than 0 is an index into the two glyph tables and replaces the kind's own
    // picture. With flavour 0 the kind's colour 4 and '!' come back.
    kinds[1].flavour = 0xE5;
    at(10, 10) = GridCell{GRID_MARK, FLOOR, 0, 0, 0, 0, 0};
    put_object(1, 10, 10, true);
    EXPECT_EQ(glyph_at(10, 10), std::make_pair(5, '?'));
    kinds[1].flavour = 0;
    EXPECT_EQ(glyph_at(10, 10), std::make_pair(4, '!'));
    // These two tables are not among those the fixture saves, so the test restores them itself.
    misc_glyph_colours[0xE5] = saved_colour;
    misc_glyph_symbols[0xE5] = saved_symbol;
}

TEST_F(MapDisplay, HallucinationDisguisesSeenObjects) {
    const std::string objects = hallucination_object_symbols;
    // The bound of ten different symbols below is set against these eighteen. If the list's length
    // changes, the bound needs another look.
    ASSERT_EQ(objects.size(), 18u);
    at(10, 10) = GridCell{GRID_MARK, FLOOR, 0, 0, 0, 0, 0};
    put_object(1, 10, 10, true);
    player->hallucination = 50;
    std::string shown;
    for (int i = 0; i < 200; ++i) {
        auto [attr, ch] = glyph_at(10, 10);
        ASSERT_NE(objects.find(ch), std::string::npos) << ch;
        // Colour 0 is left out of the range, so a disguised object does not turn invisible.
        ASSERT_GE(attr, 1);
        ASSERT_LE(attr, 15);
        // Each symbol is kept once. If the 200 draws are spread evenly, each of the 18 turns up
        // about eleven times, so ten or fewer different ones would mean a poor spread.
        if (shown.find(ch) == std::string::npos) shown += ch;
    }
    EXPECT_GT(shown.size(), 10u) << "the symbols vary";
    player->hallucination = 0;
}

TEST_F(MapDisplay, PriorityOfAGlyphIsTheFirstTableRowWithIt) {
    // The lookup goes from colour and symbol back to a terrain row and gives that row's priority.
    // A pair that no row has gets 20, as the last two checks show.
    EXPECT_EQ(map_priority_of_glyph(0, ' '), 2);
    EXPECT_EQ(map_priority_of_glyph(1, '.'), 5);
    EXPECT_EQ(map_priority_of_glyph(7, '+'), 17);
    // Granite draws like a secret door, which the table lists first.
    EXPECT_EQ(map_priority_of_glyph(1, '#'), 10);
    EXPECT_EQ(map_priority_of_glyph(9, ':'), 13);
    EXPECT_EQ(map_priority_of_glyph(5, '#'), 20) << "the colour must match too";
    EXPECT_EQ(map_priority_of_glyph(1, 'Q'), 20);
}

TEST_F(MapDisplay, MapPanelDrawsTheLevelAndBlanksAroundIt) {
    // A level of 5 rows and 10 columns, remembered: walls round a floor.
    level_max_y = 5;
    level_max_x = 10;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            at(y, x) = GridCell{GRID_MARK, (y == 0 || y == 4 || x == 0 || x == 9) ? FEAT_GRANITE : FLOOR, 0, 0, 0, 0, 0};
    at(2, 9).feature = CLOSED_DOOR;
    player->y = 2;
    player->x = 3;
    // Old screen contents on the map's area.
    for (int r = 1; r <= 22; ++r) put_text(std::string(66, 'Z').c_str(), r, 13);
    // This text lies left of the map, where a redraw must leave it alone.
    put_text("side", 3, 0);

    redraw_map_panel();
    const std::string left(13, ' ');
    EXPECT_EQ(row(1), left + "##########");
    EXPECT_EQ(row(2), left + "#........#");
    // The player at level row 2, column 3 appears on screen row 3, column 13 + 3 = 16.
    EXPECT_EQ(row(3), "side" + std::string(9, ' ') + "#..@.....+");
    EXPECT_EQ(row(5), left + "##########");
    EXPECT_EQ(row(6), "");
    EXPECT_EQ(row(22), "");
    // The column comes first here: the door at level column 9 is at screen column 13 + 9 = 22.
    EXPECT_EQ(colour(22, 3), 7);

    // Scrolled right by five columns.
    panel_col_min = 5;
    // Only the panel's first row and column are set by hand. The bounds derived from them must be
    // worked out again before anything is drawn.
    update_panel_bounds();
    redraw_map_panel();
    // Level columns 5 to 9 now start at screen column 13. The player at column 3 has scrolled off,
    // and the space after the door is blank again.
    EXPECT_EQ(row(3), "side" + std::string(9, ' ') + "....+");
    EXPECT_EQ(row(1), left + "#####");
}

TEST_F(MapDisplay, GridsOffThePanelAreNotDrawn) {
    at(5, 5) = GridCell{GRID_MARK, FLOOR, 0, 0, 0, 0, 0};
    at(5, 70) = GridCell{GRID_MARK, FLOOR, 0, 0, 0, 0, 0};
    redraw_grid(5, 5);
    redraw_grid(5, 70);  // beyond the panel's last column, 65
    print_char_at_grid('*', 4, 5, 70);
    // Level column 5 lands at screen column 18. The two draws at column 70 left nothing behind.
    EXPECT_EQ(row(6), std::string(18, ' ') + ".");
    print_char_at_grid('*', 4, 5, 6);
    EXPECT_EQ(row(6), std::string(18, ' ') + ".*");
    EXPECT_EQ(colour(19, 6), 4);
    player->invulnerability = 3;
    print_char_at_grid('*', 4, 5, 7);
    // The colour asked for was 4. Characters printed straight onto the map follow the player's
    // state just as terrain does.
    EXPECT_EQ(colour(20, 6), 1);
    EXPECT_EQ(move_cursor_to_grid(5, 6), 0);
    // Off the panel the cursor call reports -1 instead of 0, so callers can tell that nothing was
    // moved to.
    EXPECT_EQ(move_cursor_to_grid(5, 80), -1);
}

TEST_F(MapDisplay, MemorisingWhatThePlayerSees) {
    struct Case {
        const char* what;
        uint8_t feature;
        uint8_t info;
        bool neighbour_glows;
        std::vector<int> options;
        int blind;
        bool remembered;
    };
    const uint8_t glowing = GRID_VIEW | GRID_GLOW;
    const Case cases[] = {
        {"glowing wall facing glowing floor", FEAT_GRANITE, glowing, true, {}, 0, true},
        {"glowing wall facing dark floor", FEAT_GRANITE, glowing, false, {}, 0, false},
        {"torch-lit wall", FEAT_GRANITE, GRID_VIEW | GRID_PLAYER_LIT, false, {}, 0, true},
        {"torch-lit floor without torch grids", FLOOR, GRID_VIEW | GRID_PLAYER_LIT, false, {}, 0, false},
        {"torch-lit floor with torch grids", FLOOR, GRID_VIEW | GRID_PLAYER_LIT, false, {opt::view_torch_grids}, 0, true},
        {"glowing floor with perma grids", FLOOR, glowing, false, {opt::view_perma_grids}, 0, true},
        {"glowing floor out of view", FLOOR, GRID_GLOW, false, {opt::view_perma_grids}, 0, false},
        {"blind", FLOOR, glowing, false, {opt::view_perma_grids}, 3, false},
    };
    // The player stands on the same row, two columns left of the tested grid. Grid 10,9 between
    // them is therefore the side of the wall that faces the player, and its glow decides whether a
    // glowing wall is remembered.
    player->y = 10;
    player->x = 8;
    for (const Case& c : cases) {
        set_option(opt::view_torch_grids, false);
        set_option(opt::view_perma_grids, false);
        for (int option : c.options) set_option(option, true);
        player->blindness = static_cast<int16_t>(c.blind);
        at(10, 9) = GridCell{static_cast<uint8_t>(c.neighbour_glows ? GRID_GLOW : 0), FLOOR, 0, 0, 0, 0, 0};
        at(10, 10) = GridCell{c.info, c.feature, 0, 0, 0, 0, 0};
        put_object(1, 10, 10, false);
        memorize_and_redraw_grid(10, 10);
        EXPECT_EQ((at(10, 10).info & GRID_MARK) != 0, c.remembered) << c.what;
        // Objects follow a simpler rule than terrain: in view and not blind is enough. On the
        // torch-lit floor without torch grids, the object is noted while the floor is not
        // remembered.
        EXPECT_EQ(item_list[1].marked != 0, c.blind == 0 && (c.info & GRID_VIEW)) << c.what;
        // The object is cleared so that the next case starts with one not yet seen.
        clear_item(item_list[1]);
    }
}

TEST_F(MapDisplay, DaylightMemorisesLikeTheTorch) {
    struct Case {
        const char* what;
        uint8_t feature;
        uint8_t info;
        bool perma;
        bool remembered;
    };
    // Two cases differ from the ordinary memorising above. A glowing wall in view is not
    // remembered here, and a torch-lit wall is remembered even without the view bit.
    const Case cases[] = {
        {"glowing floor in view", FLOOR, GRID_VIEW | GRID_GLOW, true, true},
        {"glowing floor without perma grids", FLOOR, GRID_VIEW | GRID_GLOW, false, false},
        {"glowing wall in view", FEAT_GRANITE, GRID_VIEW | GRID_GLOW, true, false},
        {"torch-lit wall", FEAT_GRANITE, GRID_PLAYER_LIT, false, true},
        {"glowing floor out of view", FLOOR, GRID_GLOW, true, false},
    };
    for (const Case& c : cases) {
        set_option(opt::view_perma_grids, c.perma);
        // The cell is a local one, changed through a reference, so the level itself plays no part
        // in this test.
        GridCell cell{c.info, c.feature, 0, 0, 0, 0, 0};
        memorize_grid(cell);
        EXPECT_EQ((cell.info & GRID_MARK) != 0, c.remembered) << c.what;
    }
}

TEST_F(MapDisplay, NearbyMapCentresOnThePlayer) {
    player->y = 2;
    player->x = 100;
    at(2, 101) = GridCell{GRID_MARK, FLOOR, 0, 0, 0, 0, 0};
    at(0, 100) = GridCell{GRID_MARK, CLOSED_DOOR, 0, 0, 0, 0, 0};
    // Grids off the level are drawn with the glyph of terrain 0, which is normally a blank and
    // could not be told from an undrawn cell.
    glyph(UNKNOWN, 3, '?');  // so that grids off the level show
    draw_nearby_map();
    // 80 x 24: the player at column 39, row 11; row 9 is level row 0.
    EXPECT_EQ(row(11).substr(39, 2), "@.");
    EXPECT_EQ(row(9).substr(39, 1), "+");
    // With the player's row 2 on screen row 11, screen row 8 would be level row -1, so the whole
    // line lies off the level.
    EXPECT_EQ(row(8), std::string(80, '?'));
    EXPECT_EQ(colour(0, 0), 3);
}

TEST_F(MapDisplay, OverviewOfAFullLevelKeepsTheWeightiestGlyph) {
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) at(y, x).info = GRID_MARK;
    // Three columns to one cell: 30..32 hold floor, a door and granite.
    at(31, 30).feature = FLOOR;
    at(31, 31).feature = CLOSED_DOOR;
    at(31, 33).feature = FLOOR;
    at(31, 34).feature = FLOOR;
    at(31, 35).feature = FLOOR;
    // A cell of the overview stands for nine grids, here rows 30 to 32. All nine have to be floor,
    // since a single granite grid would outweigh them.
    for (int y = 28; y <= 34; ++y)
        for (int x = 33; x <= 35; ++x) at(y, x).feature = FLOOR;
    player->y = 60;
    player->x = 150;
    int row_out = 0;
    int column_out = 0;
    draw_compressed_map(row_out, column_out);
    // Rows and columns both go three to a cell (ten tenths over a divisor of
    // 30): row 31 lands in cell 11, column 30 in cell 11.
    EXPECT_EQ(row(11).substr(23, 2), "+.");
    EXPECT_EQ(colour(23, 11), 7);
    EXPECT_EQ(row(11).substr(22, 1), "#") << "granite beats floor";
    // The frame is 66 wide because 198 columns are drawn three to a cell. The 66 rows make 22
    // lines, which puts the lower edge on row 23.
    EXPECT_EQ(row(0), "            +" + std::string(66, '-') + "+");
    EXPECT_EQ(row(5).substr(12, 1), "|");
    EXPECT_EQ(row(23), "            +" + std::string(66, '-') + "+");
    // The player's place is returned as a screen position with the frame and left margin added:
    // row 21, column 63.
    EXPECT_EQ(row_out, 60 / 3 + 1);
    EXPECT_EQ(column_out, 150 / 3 + 13);
}

TEST_F(MapDisplay, OverviewCommandWaitsForAKeyAndGivesTheScreenBack) {
    put_text("before", 5, 20);
    run_to_wait([] { map_overview_command(); });
    EXPECT_EQ(row(23).find("Hit any key to continue"), 33u);
    int x = 0;
    int y = 0;
    terminal_cursor_position(&x, &y);
    // The cursor waits on the player's cell: column 100 / 3 + 13 = 46 and row 40 / 3 + 1 = 14.
    EXPECT_EQ(x, 100 / 3 + 13);
    EXPECT_EQ(y, 40 / 3 + 1);
    // The first run is still waiting for a key. Starting afresh gives the second run its own
    // screen, so the text has to be written again.
    restart();
    put_text("before", 5, 20);
    // The key is queued beforehand, so this run goes through to the end and must restore the
    // screen.
    harness->type(" ");
    run_to_end([] { map_overview_command(); });
    EXPECT_EQ(row(5), std::string(20, ' ') + "before");
    EXPECT_EQ(row(23), "");

    // On the surface of a single town there is no overview.
    player->depth = 0;
    set_option(opt::vanilla_town, true);
    // No key is queued here. The command can only reach its end by returning without waiting.
    run_to_end([] { map_overview_command(); });
    EXPECT_EQ(row(5), std::string(20, ' ') + "before");
    set_option(opt::vanilla_town, false);
    player->depth = 1;
}

TEST_F(MapDisplay, SurfaceOverviewScrollsOnlyWithinTheWilderness) {
    const int32_t saved_size = wild_size;
    // A small wilderness of 8 by 8 blocks puts its edges within a few key presses. The last block
    // the view can move to is 8 - 2 = 6.
    wild_size = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) wild_map_rows[y][x] = WildernessCell{0, 0, WILD_KNOWN, 0, 0};
    wild_map_rows[1][3].town = 12;
    player->depth = 0;
    player->y = 1 * BLOCK_SIZE + 4;  // block row 1, column 2
    player->x = 2 * BLOCK_SIZE + 9;
    set_option(opt::vanilla_town, false);
    struct Case {
        const char* keys;
        int cursor_x, cursor_y;
    };
    // Block column c is at screen column 13 + c and block row r at screen row 1 + r, so the start
    // at row 1, column 2 gives 15 and 2. Each direction stops on its own: the seven diagonal steps
    // reach column 6 after four and row 6 after five, ending at 19 and 7.
    const Case cases[] = {
        {"", 15, 2},
        {"4444", 13, 2},       // stops at block column 0
        {"66666666", 19, 2},   // stops at block column 8 - 2
        {"8888", 13 + 2, 1},   // stops at block row 0
        {"3333333", 19, 7},
    };
    for (const Case& c : cases) {
        // The run of the last case is still waiting for a key and must be dropped before new keys
        // are queued.
        restart();
        harness->type(c.keys);
        run_to_wait([] { map_overview_command(); });
        int x = 0;
        int y = 0;
        terminal_cursor_position(&x, &y);
        EXPECT_EQ(x, c.cursor_x) << c.keys;
        EXPECT_EQ(y, c.cursor_y) << c.keys;
    }
    restart();
    run_to_wait([] { map_overview_command(); });
    // Block 0 and 1 show their kinds' terrain (none here), then the player
    // and the town's last digit.
    EXPECT_EQ(row(2).substr(12, 5), "|  @2");
    EXPECT_EQ(row(23).find("Move around"), 23u);
    // The wilderness size is global and not restored by the fixture. The checks above do not end
    // the test on failure, so this line is still reached.
    wild_size = saved_size;
    player->depth = 1;
}

}  // namespace
