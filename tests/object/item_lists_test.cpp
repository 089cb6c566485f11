// The lists of objects over the map, the pack and equipment sub-windows,
// swapping them, and the scan of a floor pile.
#include "object/item_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/pref_file.h"
#include "object/item_selector.h"
#include "object/object_kinds.h"
#include "object/pack_fixture.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"

namespace {

// Base fixture for the list tests. It gives sword, rod and potion classes three different colours,
// so a colour read off the screen tells which rule chose it.
class ItemLists : public PackTest {
protected:
    void SetUp() override {
        PackTest::SetUp();
        // The table is shared, so it is copied before the three entries change, and TearDown puts
        // the whole copy back.
        saved_colours = class_colours;
        class_colours[TV_SWORD] = 5;
        class_colours[TV_ROD] = 6;
        class_colours[TV_POTION] = 7;
    }
    void TearDown() override {
        class_colours = saved_colours;
        PackTest::TearDown();
    }

    // Covers rows 1 to 23 with X and leaves row 0 alone. After a list is drawn, an X marks a cell
    // the list did not touch and a blank marks one it cleared.
    void fill_rows() {
        for (int y = 1; y < 24; ++y) put_text(std::string(80, 'X').c_str(), y, 0);
    }
    // Characters of a row from a column on, with the blanks at the end kept.
    std::string cells(int y, int from, int length) {
        // The refresh comes first so that the row read back includes what has been drawn since the
        // last one.
        terminal_refresh();
        return harness->row(y).substr(static_cast<size_t>(from), static_cast<size_t>(length));
    }
    // Takes x before y, like colour(), whereas cells() takes the row first.
    char cell(int x, int y) { return cells(y, x, 1)[0]; }

    std::array<uint8_t, item_class_code_count> saved_colours{};
};

TEST_F(ItemLists, GeometryOfTheOverlays) {
    Item dagger = make_item(DAGGER);
    // The columns in the cases below rest on this name being 14 characters long, so a change of
    // wording stops the test here.
    ASSERT_EQ(name_of(dagger, 27), "a Dagger (1d4)");
    fixture_kind(DAGGER).display_symbol = '|';
    fixture_kind(DAGGER).display_colour = 2;
    uint8_t glyph_colour = 0;
    char glyph = 0;
    // The expected symbol is looked up after the display fields are set, so the list is compared
    // with what the kind lookup really gives.
    ASSERT_TRUE(kind_shown_glyph(DAGGER, glyph_colour, glyph));
    struct Case {
        const char* what;
        bool equipment, labels, weights;
        int column, text_at;
        int weight_at;  // -1 for none
    };
    // The letter stands at the column, the symbol 3 further and the name 5 further: 50 gives 55
    // and 49 gives 54. With labels a 16-character slot text comes in between, so 42 + 5 + 16 = 63.
    const Case cases[] = {
        {"pack", false, false, false, 50, 55, -1},
        {"pack with weights", false, false, true, 49, 54, 71},
        {"equipment with labels", true, true, false, 42, 63, -1},
        {"equipment", true, false, false, 50, 55, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // The dagger has to be the sole object, so that it gets letter a and row 1 in both kinds
        // of list.
        clear_inventory();
        hold(c.equipment ? INVEN_WIELD : 0, dagger);
        set_option(opt::show_labels, c.labels);
        set_option(opt::show_weights, c.weights);
        fill_rows();
        if (c.equipment) {
            show_equipment_list();
        } else {
            show_pack_list();
        }
        // The list clears two columns to its left. At column 50, X stays in columns 0 to 47,
        // columns 48 and 49 are blank, and the letter is at 50.
        EXPECT_EQ(cells(1, 0, c.column - 2), std::string(static_cast<size_t>(c.column - 2), 'X'));
        EXPECT_EQ(cells(1, c.column - 2, 2), "  ");
        EXPECT_EQ(cells(1, c.column, 2), "a)");
        EXPECT_EQ(cell(c.column + 3, 1), glyph);
        EXPECT_EQ(colour(c.column + 3, 1), glyph_colour);
        EXPECT_EQ(cells(1, c.text_at, 14), "a Dagger (1d4)");
        EXPECT_EQ(colour(c.text_at, 1), 5) << "the class colour";
        if (c.labels) {
            EXPECT_EQ(cells(1, c.column + 5, 16), "Wielding      : ");
        }
        if (c.weight_at > 0) {
            EXPECT_EQ(cells(1, c.weight_at, 8), "  1.2 lb");
        }
        // One more row below the last object is blanked from the same left edge to the end of the
        // line, and the row after it keeps its X in full width.
        EXPECT_EQ(cells(2, 0, c.column - 2), std::string(static_cast<size_t>(c.column - 2), 'X'));
        EXPECT_EQ(cells(2, c.column - 2, 80 - (c.column - 2)), std::string(static_cast<size_t>(80 - (c.column - 2)), ' '));
        EXPECT_EQ(cells(3, 0, 80), std::string(80, 'X'));
    }
    set_option(opt::show_labels, false);
    set_option(opt::show_weights, false);

    // A name too long for the right side puts the list at column 0.
    restart();
    hold(0, inscribed(dagger, std::string(70, 'n').c_str()));
    fill_rows();
    show_pack_list();
    EXPECT_EQ(cells(1, 0, 3), "a) ");
    // The offsets stay the same at column 0: the symbol goes to 3 and the name to 5, where the
    // article of "a Dagger" is found.
    EXPECT_EQ(cell(5, 1), 'a');
}

TEST_F(ItemLists, ColoursOfTheLists) {
    Item rod = make_item(TREASURE_ROD);
    // A running timeout must win over the rod class colour, which SetUp made 6, so the name is
    // expected in 8.
    rod.timeout = 5;
    Item potion = make_item(CURE_LIGHT_WOUNDS);
    potion.ident |= IDENT_FULLY_KNOWN;
    hold(0, potion);
    hold(1, rod);
    show_pack_list();
    EXPECT_EQ(colour(50, 1), 11) << "a fully known object's letter";
    EXPECT_EQ(colour(50, 2), 1);
    EXPECT_EQ(colour(55, 1), 7);
    EXPECT_EQ(colour(55, 2), 8) << "a charging rod";
    restart();
    hold(0, potion);
    hold(1, rod);
    // Without colour the special cases go too: the fully known letter (11), the class colour (7)
    // and the charging colour (8) all become 1. Column 53 is the symbol's place, 50 + 3.
    set_option(opt::use_color, false);
    show_pack_list();
    for (int y : {1, 2}) {
        EXPECT_EQ(colour(50, y), 1);
        EXPECT_EQ(cell(53, y), ' ') << "no symbol without colour";
        EXPECT_EQ(colour(55, y), 1);
    }
    set_option(opt::use_color, true);
}

TEST_F(ItemLists, TheFloorListShowsTheFirstTwentyThree) {
    // The inscriptions 0 to 29 keep the potions different from one another, so that thirty
    // separate objects lie on the grid.
    for (int k = 0; k < 30; ++k) put_floor(inscribed(make_item(CURE_LIGHT_WOUNDS), std::to_string(k).c_str()));
    fill_rows();
    show_floor_list(player->y, player->x);
    const std::string first = name_of(item_list[1], 3);
    // The list is at least 29 wide, otherwise the name plus 5. A 20-character name gives column 79
    // - 29 = 50, and one of 30 gives 79 - 35 = 44.
    const int column = 79 - std::max(29, static_cast<int>(first.size()) + 5);
    EXPECT_EQ(cells(1, column, 3 + static_cast<int>(first.size())), "a) " + first);
    EXPECT_EQ(colour(column, 1), 1);
    // There is no symbol column in the floor list: the name follows the letter directly, at an
    // offset of 3 where the pack list has 5.
    EXPECT_EQ(colour(column + 3, 1), 7);
    // Row 0 is not used, so 23 rows are left on the screen. The last holds the 23rd letter, w, and
    // seven objects have no row.
    EXPECT_EQ(cells(23, column, 2), "w)");
}

TEST_F(ItemLists, ScanningAPile) {
    const int seen_potion = put_floor(make_item(CURE_LIGHT_WOUNDS));
    Item unseen = make_item(LIGHT_SCROLL);
    const int scroll = put_floor(unseen);
    // A cleared mark is what the seen filter goes by; the first potion keeps its mark.
    item_list[scroll].marked = 0;
    const int other_potion = put_floor(make_item(PALE_ACHE));
    item_list[other_potion].marked = 0;
    // The kind and the object both become potions, so that they agree on the class whichever of
    // them the tester reads.
    fixture_kind(PALE_ACHE).tval = TV_POTION;
    item_list[other_potion].tval = TV_POTION;
    struct Case {
        int mode;
        std::vector<int> found;
    };
    // Found objects come in the order they were put down. The tester drops the scroll, the seen
    // filter drops the two unmarked objects, and the first filter stops after one. With no flags
    // the tester class is ignored.
    const Case cases[] = {
        {0, {seen_potion, scroll, other_potion}},
        {FLOOR_SCAN_TESTER, {seen_potion, other_potion}},
        {FLOOR_SCAN_SEEN, {seen_potion}},
        {FLOOR_SCAN_FIRST, {seen_potion}},
        {FLOOR_SCAN_TESTER | FLOOR_SCAN_SEEN, {seen_potion}},
    };
    item_tester_class = TV_POTION;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        FloorList list{};
        // A start value of -1 shows up a scan that returns without setting the count.
        int count = -1;
        EXPECT_TRUE(scan_floor_pile(list, count, player->y, player->x, c.mode));
        EXPECT_EQ(std::vector<int>(list.begin(), list.begin() + count), c.found);
    }
    item_tester_class = 0;

    clear_floor();
    for (int k = 0; k < 30; ++k) put_floor(inscribed(make_item(ARROW), std::to_string(k).c_str()));
    FloorList list{};
    int count = 0;
    EXPECT_TRUE(scan_floor_pile(list, count, player->y, player->x, 0));
    // Thirty arrows exceed the list's size, so the scan has to stop at the limit and not write
    // past the array.
    EXPECT_EQ(count, floor_list_max);

    // These are the first and last row and column of the level. An arrow really lies there, so the
    // refusal comes from the position. The count must be reset as well, since it still holds the
    // full list from above.
    const std::pair<int, int> edges[] = {
        {level_min_y, 40}, {level_max_y - 1, 40}, {10, level_min_x}, {10, level_max_x - 1}};
    for (auto [y, x] : edges) {
        put_floor(make_item(ARROW), y, x);
        EXPECT_FALSE(scan_floor_pile(list, count, y, x, 0)) << y << "," << x;
        EXPECT_EQ(count, 0);
    }
}

// Two sub-windows beside the main one, of the main one's size.
class PackWindows : public ItemLists {
protected:
    void SetUp() override {
        ItemLists::SetUp();
        // The flags are cleared after the copy, so that a test sees just the window contents it
        // sets itself.
        std::memcpy(saved_flags, window_flags, sizeof saved_flags);
        std::memset(window_flags, 0, sizeof window_flags);
        main_window = current_terminal;
        for (int i = 0; i < 2; ++i) {
            terminal_setup(&side[i], 80, 24, 16);
            terminal_windows[i + 1] = &side[i];
            terminal_make_current(&side[i]);
            // The fill of o tells a row the drawing code left alone from one it cleared.
            for (int y = 0; y < 24; ++y) terminal_emit_text_at(0, y, -1, 3, std::string(80, 'o').c_str());
        }
        terminal_make_current(main_window);
        character_in_play = 1;
    }
    void TearDown() override {
        // The main window is made current before the side windows are released, so the current
        // terminal is not one that has just been freed.
        terminal_make_current(main_window);
        for (int i = 0; i < 2; ++i) {
            terminal_release(&side[i]);
            terminal_windows[i + 1] = nullptr;
        }
        std::memcpy(window_flags, saved_flags, sizeof saved_flags);
        ItemLists::TearDown();
    }
    // Reads the window's working cells, so no refresh is needed. Blanks at the end are cut. For a
    // blank row the search gives npos, and npos + 1 wraps to 0, which yields an empty string.
    std::string side_row(int i, int y) {
        std::string text(side[i].working->char_rows[y], 80);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    Terminal side[2]{};
    Terminal* main_window = nullptr;
    // Both copies use the size of this array, so it has to match window_flags.
    uint32_t saved_flags[8];
};

TEST_F(PackWindows, ThePackWindow) {
    hold(0, make_item(CURE_LIGHT_WOUNDS, 2));
    hold(1, make_item(LIGHT_SCROLL));
    set_option(opt::show_weights, true);
    item_tester_class = TV_POTION;
    // The drawing functions write to the current terminal, so the side window is made current for
    // the call and the main one put back.
    terminal_make_current(&side[0]);
    draw_pack_window();
    terminal_make_current(main_window);
    const std::string potions = name_of(inventory[0], 27);
    std::string expected = "a) " + potions;
    // Padding to 71 fixes where the weight starts: it takes columns 71 to 78, however long the
    // potions' name is.
    expected.resize(71, ' ');
    EXPECT_EQ(side_row(0, 0), expected + "  0.8 lb");
    EXPECT_EQ(side[0].working->attr_rows[0][0], 1);
    EXPECT_EQ(side[0].working->attr_rows[0][3], 7);
    // The scroll stays in the window and its name still starts at column 3; three blanks replace
    // the letter.
    EXPECT_EQ(side_row(0, 1).substr(0, 3 + name_of(inventory[1], 27).size()), "   " + name_of(inventory[1], 27))
        << "no letter for what the tester refuses";
    for (int y = 2; y < 24; ++y) EXPECT_EQ(side_row(0, y), "") << y;
    set_option(opt::show_weights, false);
}

TEST_F(PackWindows, TheEquipmentWindow) {
    hold(INVEN_WIELD, make_item(DAGGER));
    hold(INVEN_SHIELD, make_item(SOFT_LEATHER));  // hides the second-weapon slot
    ASSERT_TRUE(second_weapon_slot_hidden());
    set_option(opt::show_labels, true);
    set_option(opt::show_weights, true);
    terminal_make_current(&side[0]);
    draw_equipment_window();
    terminal_make_current(main_window);
    const std::string row0 = side_row(0, 0);
    EXPECT_EQ(row0.substr(0, 3 + 14), "a) a Dagger (1d4)");
    // The weight starts at 52 here, not at 71 as in the pack window, which leaves room for the
    // arrow at 61 and the slot's word at 65.
    EXPECT_EQ(row0.substr(52, 8), "  1.2 lb");
    EXPECT_EQ(row0.substr(61, 3), "<--");
    EXPECT_EQ(row0.substr(65), "Wielding");
    // Row numbers follow the slots, so the hidden slot still uses up row 1 and the next slot is
    // drawn on row 2.
    EXPECT_EQ(side_row(0, 1), std::string(80, 'o')) << "a hidden slot's row is left alone";
    EXPECT_EQ(side_row(0, 2).substr(0, 12), "   (nothing)") << "no letter for an empty slot";
    for (int y = 13; y < 24; ++y) EXPECT_EQ(side_row(0, y), "") << y;
    set_option(opt::show_labels, false);
    set_option(opt::show_weights, false);
}

TEST_F(PackWindows, SwappingAndTheSelectorsSwap) {
    window_flags[1] = WINDOW_PACK | WINDOW_MESSAGES;
    window_flags[2] = WINDOW_PACK | WINDOW_EQUIPMENT;
    window_flags[3] = WINDOW_EQUIPMENT;  // no such window: left alone
    player->window = 0;
    // Window 1 trades pack for equipment and keeps its messages bit. Window 2 shows both and comes
    // out unchanged. Redraws for both lists are asked for through player->window.
    toggle_pack_windows();
    EXPECT_EQ(window_flags[1], WINDOW_EQUIPMENT | WINDOW_MESSAGES);
    EXPECT_EQ(window_flags[2], WINDOW_PACK | WINDOW_EQUIPMENT);
    EXPECT_EQ(window_flags[3], WINDOW_EQUIPMENT);
    EXPECT_EQ(player->window & (WINDOW_PACK | WINDOW_EQUIPMENT), WINDOW_PACK | WINDOW_EQUIPMENT);
    window_flags[3] = 0;

    // Choosing from the equipment, a pack-only window shows it for the while
    // and gets the pack back afterwards.
    hold(0, make_item(CURE_LIGHT_WOUNDS));
    hold(INVEN_WIELD, make_item(DAGGER));
    window_flags[1] = WINDOW_PACK;
    window_flags[2] = 0;
    int index = 0;
    // The slash turns the chooser to the equipment and Escape leaves it, so the call runs to its
    // end and the swap has to be undone.
    harness->type("/\x1b", 1);
    run_to_end([&] { choose_item(&index, "Drop which item? ", nullptr, USE_PACK | USE_EQUIPMENT); });
    EXPECT_EQ(window_flags[1], WINDOW_PACK) << "given back";
    EXPECT_EQ(side_row(0, 0).substr(0, 3), "a) ");
    EXPECT_EQ(side_row(0, 0).find("Dagger"), std::string::npos);

    harness->type("/", 1);
    // Without the Escape the chooser is stopped while it waits for a key, so the swapped flag and
    // the redrawn window can be seen in the middle of the choice.
    run_to_wait([&] { choose_item(&index, "Drop which item? ", nullptr, USE_PACK | USE_EQUIPMENT); });
    EXPECT_EQ(window_flags[1], WINDOW_EQUIPMENT);
    EXPECT_EQ(side_row(0, 0).substr(0, 17), "a) a Dagger (1d4)");
}

}  // namespace
