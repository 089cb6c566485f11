/*
 * Tests how the player looks at grids, picks targets and answers direction prompts, by typing keys
 * ahead into a scripted terminal and then reading the top row, the returned key and the player's
 * target fields. The base fixture lights the whole level and empties the target list; a second one
 * adds a named monster race, named terrain and objects for the full description lines. A look is
 * either run to its end for the key it returns or stopped where it waits, so that its line can be
 * read. Options, player fields and record tables are globals, so a value set in one step holds
 * until it is changed or reset.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "data/field_kind_file.h"
#include "game/play_fixture.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/sight_tables.h"
#include "game/targeting.h"
#include "level/geometry.h"
#include "monster/monster_list.h"
#include "object/item_names.h"
#include "object/object_fixture.h"
#include "player/deferred_work.h"
#include "player/player_tables.h"
#include "terminal/keymaps.h"

namespace {


class LookAndTarget : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // With use_old_target on, an aim can be answered without a key, and with expand_list on,
        // the walk along the targets wraps around where it would otherwise end. Both start off,
        // and tests switch them on where they want that.
        set_option(opt::use_old_target, false);
        set_option(opt::expand_look, false);
        set_option(opt::expand_list, false);
        // Every grid of the fixture level is lit and in view.
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x) at(y, x).info = GRID_GLOW | GRID_VIEW | GRID_MARK;
        target_list_count = 0;
    }
    void TearDown() override {
        target_list_count = 0;
        PlayTest::TearDown();
    }
    // Runs a look to its end and gives the key that ended it, so the keys must include one that
    // does. Its help text has m where look_until_key has o, which is why the expected lines of the
    // two helpers differ.
    uint8_t look(int y, int x, int mode, const std::string& keys) {
        harness->type(keys);
        uint8_t key = 0;
        act([&] { key = look_at_grid(y, x, mode, "q,t,p,m,+,-,<dir>"); });
        return key;
    }
};

TEST_F(LookAndTarget, TheNearestEntryThatWayIsChosenAndTheFirstOnTies) {
    // Entries around (10, 10): east at 3, north-east at (7, 13), east at 5.
    const std::array<std::pair<int16_t, int16_t>, 4> entries = {{{10, 13}, {7, 13}, {10, 15}, {13, 10}}};
    target_list_count = static_cast<int16_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        target_list_y[i] = entries[i].first;
        target_list_x[i] = entries[i].second;
    }
    struct Case {
        int dy, dx, expected;
    };
    // As rows and columns from (10, 10), entry 0 is at (0, 3), 1 at (-3, 3), 2 at (0, 5) and 3 at
    // (3, 0). East takes 0, which is nearer than 2. North takes 1, since an exact diagonal still
    // counts for a straight direction. South-west gives -1 although entry 3 lies due south: a
    // diagonal needs some distance along both axes.
    for (const Case& c : {Case{0, 1, 0}, Case{-1, 1, 1}, Case{1, 0, 3}, Case{-1, 0, 1}, Case{0, -1, -1},
                          Case{1, -1, -1}}) {
        EXPECT_EQ(next_target_in_direction(10, 10, c.dy, c.dx), c.expected) << c.dy << "," << c.dx;
    }
}

TEST_F(LookAndTarget, ALocationTargetStaysValidAndNoTargetIsNot) {
    // -1 stands for a location and 0 for no target; a positive value is a monster's slot, whose
    // validity also depends on where the monster is.
    player->target_monster = -1;
    EXPECT_TRUE(target_still_valid());
    player->target_monster = 0;
    EXPECT_FALSE(target_still_valid());
}

TEST_F(LookAndTarget, TheListHoldsThePlayersGridAndRememberedLandmarksNearestFirst) {
    // The stairs are 2 grids away and the door 5, so the stairs come before the door although they
    // are placed after it. The granite is nearer than both, and the count of 3 shows that it is
    // left out.
    at(player->y, player->x + 5).feature = FEAT_CLOSED_DOOR;
    at(player->y + 2, player->x).feature = FEAT_DOWN_STAIRS;
    at(player->y - 1, player->x - 1).feature = FEAT_GRANITE;
    act([] { build_target_list(0); });
    ASSERT_EQ(target_list_count, 3);
    EXPECT_EQ(target_list_y[0], player->y);
    EXPECT_EQ(target_list_x[0], player->x);
    EXPECT_EQ(target_list_y[1], player->y + 2);
    EXPECT_EQ(target_list_x[2], player->x + 5);
}

TEST_F(LookAndTarget, AGridIsDescribedByItsTerrainAndHallucinationHidesIt) {
    restart();
    // 27 is the code of Escape, handed back as the key that ended the look.
    EXPECT_EQ(look(player->y, player->x, TARGET_LOOK, "\x1b"), 27);
    EXPECT_EQ(row(0).rfind("You are on ", 0), 0u) << row(0);
    at(player->y, player->x + 1).feature = FEAT_GRANITE;
    // The wizard flag adds the position of the grid, row before column. The player stands at (33,
    // 99), so the grid to the east is (33:100).
    player->wizard = 1;
    look(player->y, player->x + 1, TARGET_LOOK, "q");
    EXPECT_NE(row(0).find("[q,t,p,m,+,-,<dir>] (33:100)"), std::string::npos) << row(0);
    player->wizard = 0;
    // The grid is still granite; hallucination alone replaces its description.
    player->hallucination = 10;
    look(player->y, player->x + 1, TARGET_LOOK, "q");
    EXPECT_EQ(row(0), "You see something strange [q,t,p,m,+,-,<dir>]");
    player->hallucination = 0;
}

TEST_F(LookAndTarget, TargetingTheFreeCursorSetsALocation) {
    // o frees the cursor from the list, 6 moves it one column east and t takes the grid under it.
    // The target is then the value -1 together with the coordinates, not a monster's slot.
    harness->type("o6t");
    bool chosen = false;
    act([&chosen] { chosen = choose_target(TARGET_KILL); });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(player->target_monster, -1);
    EXPECT_EQ(player->target_y, player->y);
    EXPECT_EQ(player->target_x, player->x + 1);
    harness->type("\x1b");
    act([&chosen] { chosen = choose_target(TARGET_KILL); });
    EXPECT_FALSE(chosen);
}

TEST_F(LookAndTarget, AimingAsksWithTheRightPromptAndDropsABadReplay) {
    player->target_monster = 0;
    player->command_dir = 0;
    // 12 is no direction, so the replayed key has to be thrown away and the typed 6 read in its
    // place.
    push_repeat_key(12);
    harness->type("6");
    int d = 0;
    bool answered = false;
    act([&] { answered = prompt_aim_direction(&d); });
    EXPECT_TRUE(answered);
    EXPECT_EQ(d, 6);
    player->command_dir = 0;
    // A location counts as a valid target, so with use_old_target on the prompt gives 5, the
    // direction that stands for the target. No key is typed for this call.
    player->target_monster = -1;
    set_option(opt::use_old_target, true);
    act([&] { answered = prompt_aim_direction(&d); });
    EXPECT_EQ(d, 5) << "the saved target, asked nothing";
    set_option(opt::use_old_target, false);
    player->command_dir = 0;
    harness->type("\x1b");
    act([&] { answered = prompt_aim_direction_always(&d); });
    EXPECT_FALSE(answered);
}

// There is no fixture here, so the globals are saved and put back by hand. monster_races is
// pointed at a local array that ends with the function, and leaving it there would dangle.
TEST(PointingHelpers, DisguisesPatronsAndTheBlankScroll) {
    std::array<MonsterRace, 2> races{};
    const InfoArray<MonsterRace> saved = monster_races;
    monster_races.records = races.data();
    monster_races.count = races.size();
    char out[80];
    races[1].display_symbol = '.';
    EXPECT_FALSE(disguise_name(out, sizeof out, 1));
    struct Case {
        char symbol;
        const char* name;
    };
    for (const Case& c : {Case{'!', "potion"}, Case{'#', "granite wall"}, Case{'&', "chest"}, Case{'(', "cloak"},
                          Case{'+', "door"}, Case{'=', "ring"}, Case{'>', "down staircase"}, Case{'?', "scroll"}}) {
        races[1].display_symbol = static_cast<uint8_t>(c.symbol);
        EXPECT_TRUE(disguise_name(out, sizeof out, 1)) << c.symbol;
        EXPECT_STREQ(out, c.name) << c.symbol;
    }
    monster_races = saved;

    const PlayerRecord kept = *player;
    player->age = 2;
    player->social_class = -5;
    // Both results fit the sum of age and social class taken modulo 16 and wrapped upwards: 2 - 5
    // = -3 gives 13, and 20 + 5 = 25 gives 9. A plain C++ remainder of -3 would stay negative and
    // be useless as an index.
    EXPECT_EQ(derive_patron_index(), 13);
    player->age = 20;
    player->social_class = 5;
    EXPECT_EQ(derive_patron_index(), 9);
    *player = kept;

    // The text has 39 characters, so with its terminating NUL it fills the 40 bytes exactly.
    char text[40];
    EXPECT_EQ(write_blank_scroll_text(text, sizeof text), 0);
    EXPECT_STREQ(text, "This scroll unintentionally left blank.");
}

// Monsters of named races and objects of the object fixture's kinds, on
// terrain with names, for the look's lines.
class LookAtThings : public LookAndTarget {
protected:
    // The object world is set up before the base fixture and torn down after it. The name tables
    // are given pointers into this object's strings, so those strings must not be changed or moved
    // while a test runs.
    void SetUp() override {
        world.set_up();
        LookAndTarget::SetUp();
        // Targets are grids a projection reaches.
        build_path_tables();
        monster_races.names.bytes = race_names.data();
        monster_races.names.capacity = static_cast<uint32_t>(race_names.size());
        races[1].name = 1;  // "Brannoc the Tinker"
        // A unique is named without an article, so the lines read "You see Brannoc the Tinker".
        races[1].flags[0] = MONSTER1_UNIQUE;
        terrain_kinds.names.bytes = terrain_names.data();
        terrain_kinds.names.capacity = static_cast<uint32_t>(terrain_names.size());
        // A name is a byte offset into the string below: floor starts at 1, after the leading NUL,
        // closed door at 1 + 5 + 1 = 7 and granite wall at 7 + 11 + 1 = 19. Changing a name's
        // length moves the offsets after it.
        terrain[FEAT_FLOOR].name = 1;
        terrain[FEAT_CLOSED_DOOR].name = 7;
        terrain[FEAT_GRANITE].name = 19;
        set_option(opt::easy_floor, false);
        set_option(opt::show_weights, false);  // the floor list ends each line with the name
    }
    void TearDown() override {
        LookAndTarget::TearDown();
        world.tear_down();
    }
    // The look at the grid with the keys, up to the key it waits for.
    void look_until_key(int y, int x, int mode, const std::string& keys, const char* help = "q,t,p,o,+,-,<dir>") {
        harness->type(keys);
        player->skip_more = 1;
        player->redraw |= REDRAW_MAP;  // drawn as the look starts
        // The look stays open at the first key read that finds nothing typed, so row 0 still holds
        // its line when the test reads it. The typed keys are used up before that: one space, for
        // example, leads to the second line.
        run_to_wait([&] { look_at_grid(y, x, mode, help); });
    }
    // An object of a fixture kind on top of the grid's pile, seen there.
    static int put_object(int y, int x, int kind, int number = 1) {
        // put_item links a new item into the grid's pile, and make_item then replaces the whole
        // record. The link is therefore carried over by hand and the position written again;
        // without the link, the objects below would drop out of the pile.
        const int index = put_item(y, x, 0);
        const int16_t next = item_list[index].next_item;
        item_list[index] = make_item(kind, number);
        item_list[index].y = static_cast<int16_t>(y), item_list[index].x = static_cast<int16_t>(x);
        item_list[index].next_item = next;
        item_list[index].marked = 1;
        return index;
    }
    static std::string name_of(int index) {
        char name[160];
        // Expected lines take the name from describe_item itself, so these tests check the
        // sentence around a name and not the naming.
        describe_item(name, sizeof name, item_list[index], true, 3);
        return name;
    }

    ObjectWorld world;
    // The length is given because the text begins with a NUL: built from the bare literal, the
    // string would be empty. Here it is 1 + 18 + 1 = 20 bytes, and for the terrain 1 + 5 + 1 + 11
    // + 1 + 12 + 1 = 32.
    std::string race_names = std::string("\0Brannoc the Tinker\0", 20);
    std::string terrain_names = std::string("\0floor\0closed door\0granite wall\0", 32);
};

TEST_F(LookAtThings, AMonsterShowsItsNameHealthAndAttitude) {
    const int y = player->y, x = player->x + 2;
    const int monster = put_monster(y, x);
    struct Case {
        uint32_t status;
        const char* line;
    };
    for (const Case& c : {Case{0, "You see Brannoc the Tinker (unhurt) [r,q,t,p,o,+,-,<dir>]"},
                          Case{STATUS_PET, "You see Brannoc the Tinker (unhurt) (pet) [r,q,t,p,o,+,-,<dir>]"},
                          Case{STATUS_FRIENDLY, "You see Brannoc the Tinker (unhurt) (friendly) [r,q,t,p,o,+,-,<dir>]"}}) {
        restart();
        // The status is assigned whole, so the pet bit of one case does not reach the next. In the
        // expected lines r comes before the help text that was passed in, since a monster can be
        // recalled.
        monster_list[monster].status = c.status;
        look_until_key(y, x, TARGET_KILL, "");
        EXPECT_EQ(row(0), c.line);
        // The screen shows a panel of the level, so a screen position is the level position less
        // the panel's offset.
        EXPECT_EQ(harness->port().cursor_row(), y - panel_row_offset) << "the cursor on the monster";
        EXPECT_EQ(harness->port().cursor_column(), x - panel_col_offset);
    }
}

TEST_F(LookAtThings, RTogglesTheRecallAndTheScreenComesBack) {
    const int y = player->y, x = player->x + 2;
    put_monster(y, x);
    restart();
    look_until_key(y, x, TARGET_KILL, "");
    // Kept from a look without recall, to compare with the same row once a recall has been opened
    // and closed over it.
    const std::string map_row = row(y - panel_row_offset);
    restart();
    look_until_key(y, x, TARGET_KILL, "r");
    const std::string recall = row(0);
    EXPECT_EQ(recall.rfind("Brannoc the Tinker (", 0), 0u) << "the race's recall header: " << recall;
    EXPECT_NE(recall.find("[r,q,t,p,o,+,-,<dir>]"), std::string::npos) << "with the keys: " << recall;
    restart();
    look_until_key(y, x, TARGET_KILL, "rr");
    EXPECT_EQ(row(0), "You see Brannoc the Tinker (unhurt) [r,q,t,p,o,+,-,<dir>]");
    EXPECT_EQ(row(y - panel_row_offset), map_row) << "the map is back under the line";
    // After two toggles the look still obeys its other keys, and q comes back as the one that
    // ended it.
    EXPECT_EQ(look(y, x, TARGET_KILL, "rrq"), 'q');
}

TEST_F(LookAtThings, SpaceGoesOnInLookModeToWhatIsCarriedAndUnderIt) {
    const int y = player->y, x = player->x + 2;
    const int monster = put_monster(y, x);
    const int dagger = put_object(0, 0, DAGGER);
    // A carried item is linked from both sides, held_by on the item and carried on the monster. It
    // was made in the corner grid's pile just to get a record, and clearing that grid's head
    // leaves it in one list, not two.
    item_list[dagger].held_by = static_cast<int16_t>(monster);
    monster_list[monster].carried = static_cast<int16_t>(dagger);
    // Out of the grid's pile: it is carried.
    at(0, 0).object_head = 0;
    const int torch = put_object(y, x, TORCH);

    // Target mode: space ends the description.
    EXPECT_EQ(look(y, x, TARGET_KILL, " "), ' ');
    // In target mode neither the dagger nor the torch is told: the monster's own line is still on
    // the row after the look has ended.
    EXPECT_EQ(row(0), "You see Brannoc the Tinker (unhurt) [r,q,t,p,m,+,-,<dir>]");

    struct Case {
        uint32_t sex;
        const char* pronoun;
    };
    // In look mode each space goes one step on, from the monster to the dagger it carries and then
    // to the torch under it. The pronoun follows the race's sex flags and is "It" when neither is
    // set.
    for (const Case& c : {Case{MONSTER1_MALE, "He is "}, Case{MONSTER1_FEMALE, "She is "}, Case{0, "It is "}}) {
        races[1].flags[0] = MONSTER1_UNIQUE | c.sex;
        restart();
        look_until_key(y, x, TARGET_LOOK, " ");
        EXPECT_EQ(row(0), std::string(c.pronoun) + "carrying " + name_of(dagger) + " [q,t,p,o,+,-,<dir>]");
        restart();
        look_until_key(y, x, TARGET_LOOK, "  ");
        EXPECT_EQ(row(0), std::string(c.pronoun) + "on " + name_of(torch) + " [q,t,p,o,+,-,<dir>]");
    }
    // The floor under it is not named once something was: the look ends.
    EXPECT_EQ(look(y, x, TARGET_LOOK, "   "), ' ');
}

TEST_F(LookAtThings, ObjectsComeBeforeTheTerrainAndFloorIsNamedOnlyAlone) {
    const int y = player->y, x = player->x + 3;
    const int ration = put_object(y, x, RATION, 3);
    // Put down last, the torch lies on top of the pile and is told first, with the rations under
    // it.
    const int torch = put_object(y, x, TORCH);
    look_until_key(y, x, TARGET_LOOK, "");
    EXPECT_EQ(row(0), "You see " + name_of(torch) + " [q,t,p,o,+,-,<dir>]");
    restart();
    look_until_key(y, x, TARGET_LOOK, " ");
    // The pronoun stands for the object told just before: one torch gives "It is", and the three
    // rations give "They are" in front of the door.
    EXPECT_EQ(row(0), "It is on " + name_of(ration) + " [q,t,p,o,+,-,<dir>]");
    EXPECT_EQ(look(y, x, TARGET_LOOK, "  "), ' ') << "no line for the floor";

    // A door under an object is told after it, "in" it.
    at(y, x).feature = FEAT_CLOSED_DOOR;
    restart();
    look_until_key(y, x, TARGET_LOOK, "  ");
    EXPECT_EQ(row(0), "They are in a closed door [q,t,p,o,+,-,<dir>]");

    // Bare floor is named without an article; an unseen object is not told.
    item_list[torch].marked = item_list[ration].marked = 0;
    // Both objects still lie in the pile. With marked cleared the look passes over them and comes
    // straight to the terrain.
    at(y, x).feature = FEAT_FLOOR;
    restart();
    look_until_key(y, x, TARGET_LOOK, "");
    EXPECT_EQ(row(0), "You see floor [q,t,p,o,+,-,<dir>]");
}

TEST_F(LookAtThings, WithEasyFloorAPileIsCountedAndListed) {
    set_option(opt::easy_floor, true);
    const int y = player->y + 1, x = player->x;
    const int torch = put_object(y, x, TORCH);
    look_until_key(y, x, TARGET_LOOK, "");
    EXPECT_EQ(row(0), "You see " + name_of(torch) + " [q,t,p,o,+,-,<dir>]");
    EXPECT_EQ(look(y, x, TARGET_LOOK, " "), ' ') << "one object ends the look";

    // Four items end up in the pile, but the arrows on top are unmarked, so the count is 3. The
    // two rations are one item, as the count is of records and not of pieces.
    const int ration = put_object(y, x, RATION, 2);
    const int dagger = put_object(y, x, DAGGER);
    put_object(y, x, ARROW);
    item_list[at(y, x).object_head].marked = 0;  // the arrows, not seen
    // l is a movement key in the rogue-like set, so the list is on x there. The key shown in the
    // brackets and the key obeyed have to change together.
    for (const bool rogue_like : {false, true}) {
        set_option(opt::rogue_like_commands, rogue_like);
        const std::string list_key = rogue_like ? "x" : "l";
        restart();
        look_until_key(y, x, TARGET_LOOK, "");
        EXPECT_EQ(row(0), "You see a pile of 3 items [" + list_key + ",q,t,p,o,+,-,<dir>]");
        restart();
        look_until_key(y, x, TARGET_LOOK, list_key);
        EXPECT_EQ(row(0), "Hit any key to continue");
        // The floor list writes each object with its letter after it.
        std::string listed;
        for (int r = 1; r <= 4; ++r) listed += row(r) + "\n";
        // The order of the list is left open; each seen object just needs a line that ends with
        // its name.
        for (const int item : {dagger, ration, torch})
            EXPECT_NE(listed.find(") " + name_of(item) + "\n"), std::string::npos) << listed;
        restart();
        // The q is taken as the "any key" that closes the list and not as the look's own q, so the
        // look is still waiting at the pile's line.
        look_until_key(y, x, TARGET_LOOK, list_key + "q");
        EXPECT_EQ(row(0), "You see a pile of 3 items [" + list_key + ",q,t,p,o,+,-,<dir>]") << "back to the pile";
    }
    set_option(opt::rogue_like_commands, false);
}

TEST_F(LookAndTarget, AMapPointIsChosenWithSpaceInsideThePanelAndTheLevel) {
    struct Case {
        int y, x;
        const char* keys;
        bool chosen;
        int dy, dx;  // of the point from the player
    };
    // 9 goes one row up and one column right, so dy is -1 and dx is 1. An 8 from row 1, a 4 from
    // column 1 and a 3 from (64, 196) would leave the level's interior, so the point stays where
    // it is. Escape gives false, yet the point reached by then is still written out.
    const Case cases[] = {
        {33, 99, " ", true, 0, 0},
        {33, 99, "66 ", true, 0, 2},
        {33, 99, "1\x1b", false, 1, -1},
        {33, 99, "xy9 ", true, -1, 1},  // keys without a direction are passed over
        {1, 99, "8 ", true, 0, 0},      // the top row of the level's interior holds
        {33, 1, "44 ", true, 0, 0},
        {64, 196, "3 ", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        restart();
        place_player(c.y, c.x);
        harness->type(c.keys);
        // -1 is no grid of the level, so a call that leaves the outputs unwritten fails the
        // checks. prompt_map_grid takes x before y, the reverse of the look calls.
        int x = -1, y = -1;
        bool chosen = !c.chosen;
        act([&] { chosen = prompt_map_grid(&x, &y); });
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(y, c.y + c.dy);
        EXPECT_EQ(x, c.x + c.dx);
        EXPECT_EQ(messages().front(), "Select a point and press space.");
    }
}

TEST_F(LookAtThings, AKnownFieldIsNamedByItsKind) {
    // The kind table is swapped for a local array that ends with the test, so its pointer and its
    // count are saved together and put back together.
    FieldKind* const saved_kinds = field_kinds;
    const uint16_t saved_kind_count = field_kind_count;
    std::array<FieldKind, 4> kinds{};
    char glyph[] = "glyph of warding", rune[] = "explosive rune";
    kinds[2].name = glyph;
    kinds[3].name = rune;
    field_kinds = kinds.data();
    field_kind_count = static_cast<uint16_t>(kinds.size());
    const int y = player->y - 2, x = player->x;
    struct Case {
        int16_t kind;
        uint16_t info;
        const char* line;  // nullptr: the field is not told
    };
    // The first letter of the name picks "a" or "an". The third case drops the MARK bit: a field
    // that is visible but not marked is not told, and the floor is named in its place.
    for (const Case& c : {Case{2, FIELD_INFO_VIS | FIELD_INFO_MARK, "You see a glyph of warding [q,t,p,o,+,-,<dir>]"},
                          Case{3, FIELD_INFO_VIS | FIELD_INFO_MARK, "You see an explosive rune [q,t,p,o,+,-,<dir>]"},
                          Case{3, FIELD_INFO_VIS, "You see floor [q,t,p,o,+,-,<dir>]"}}) {
        // Each case starts from an empty pool and builds one field by hand. The record is number 1
        // and the grid's head points at it, so there is one live field, and the high-water mark is
        // 2, one past the index in use.
        field_wipe_all();
        field_list[1] = FieldRecord{};
        field_list[1].kind = c.kind, field_list[1].y = static_cast<int16_t>(y), field_list[1].x = static_cast<int16_t>(x);
        field_list[1].info = c.info;
        at(y, x).field_head = 1;
        field_live_count = 1, field_high_water = 2;
        restart();
        look_until_key(y, x, TARGET_LOOK, "");
        EXPECT_EQ(row(0), c.line);
    }
    field_wipe_all();
    field_kinds = saved_kinds;
    field_kind_count = saved_kind_count;
}

TEST_F(LookAtThings, ChoosingATargetWalksTheListAndTakesOnlyMonsters) {
    const int near_one = put_monster(player->y, player->x + 2);
    const int far_one = put_monster(player->y + 3, player->x);
    struct Case {
        const char* keys;
        bool expand_list;
        int target;  // the monster targeted, 0 none, -1 a location
        int dy, dx;  // of a location target from the player
    };
    // The list holds the near monster at distance 2, then the far one at 3, and starts on the near
    // one. A second space runs off the end: without expand_list that ends with no target, with it
    // the walk returns to the near one. o6 reaches column 2 + 1 = 3. For 4, the far one lies 3
    // rows down but 2 columns left of the near one, more down than left, so the cursor just steps
    // to column 1.
    const Case cases[] = {
        {"t", false, near_one, 0, 0},
        {" t", false, far_one, 0, 0},
        {"+t", false, far_one, 0, 0},
        {"  ", false, 0, 0, 0},  // past the end of the list
        {"  t", true, near_one, 0, 0},
        {"-", false, 0, 0, 0},
        {"-t", true, far_one, 0, 0},
        {"q", false, 0, 0, 0},
        {"pt", false, -1, 0, 0},        // the player's own grid, as a location
        {"o6t", false, -1, 0, 3},       // a free cursor one grid past the near one
        {"o66mt", false, near_one, 0, 0},  // and back to the nearest entry
        {"4t", false, -1, 0, 1},        // nothing that way: the cursor steps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        restart();
        set_option(opt::expand_list, c.expand_list);
        // Zeroed first, so the check below shows that this choice set it and not an earlier one.
        player->health_monster = 0;
        harness->type(c.keys);
        bool chosen = false;
        act([&chosen] { chosen = choose_target(TARGET_KILL); });
        EXPECT_EQ(chosen, c.target != 0);
        EXPECT_EQ(player->target_monster, c.target);
        if (c.target > 0) {
            EXPECT_EQ(player->target_y, monster_list[c.target].y);
            EXPECT_EQ(player->target_x, monster_list[c.target].x);
            EXPECT_EQ(player->health_monster, c.target) << "its health is shown";
        } else if (c.target < 0) {
            EXPECT_EQ(player->target_y, player->y + c.dy);
            EXPECT_EQ(player->target_x, player->x + c.dx);
        }
    }
    set_option(opt::expand_list, false);

    // In look mode the player's grid leads the list; 't' there only rings.
    restart();
    const int rung = bells();
    harness->type("t").pause(100).type("q");  // the bell flushes what was typed ahead
    act([] { choose_target(TARGET_LOOK); });
    EXPECT_EQ(bells(), rung + 1);
    EXPECT_EQ(player->target_monster, 0);
}

TEST_F(LookAtThings, AMonsterIsATargetOnlyWhereAProjectionReachesIt) {
    const int y = player->y, x = player->x + 4;
    const int monster = put_monster(y, x);
    struct Case {
        const char* name;
        void (*change)(int monster);
        bool targetable;
    };
    // The wall goes halfway, at column offset 2 with the monster at 4. A lambda that converts to a
    // plain function pointer cannot capture, so the monster's slot is passed in. All four changes
    // are undone after each case, whichever one was made.
    const Case cases[] = {
        {"in view", [](int) {}, true},
        {"behind a wall", [](int) { at(player->y, player->x + 2).feature = FEAT_GRANITE; }, false},
        {"while hallucinating", [](int) { player->hallucination = 10; }, false},
        {"disguised", [](int m) { monster_list[m].status = STATUS_DISGUISED; }, false},
        {"not seen", [](int m) { monster_list[m].visible = 0; }, false},
    };
    for (const Case& c : cases) {
        c.change(monster);
        EXPECT_EQ(monster_is_targetable(monster), c.targetable) << c.name;
        at(player->y, player->x + 2).feature = FEAT_FLOOR;
        player->hallucination = 0;
        monster_list[monster].status = 0;
        monster_list[monster].visible = 1;
    }

    // A monster target follows the monster while a projection reaches it.
    player->target_monster = static_cast<int16_t>(monster);
    EXPECT_TRUE(target_still_valid());
    monster_list[monster].x = static_cast<int16_t>(x + 1);
    // The monster's record and the two grids both say where it stands, so a move has to change
    // them together.
    at(y, x).monster = 0, at(y, x + 1).monster = static_cast<int16_t>(monster);
    EXPECT_TRUE(target_still_valid());
    // The validity check has a side effect that callers rely on: it brings the stored position up
    // to the monster's. The test moved the monster but did not write target_x.
    EXPECT_EQ(player->target_x, x + 1);
    // The monster is now at column offset 5 and this wall at 3, so it blocks the projection
    // between them.
    at(y, x - 1).feature = FEAT_GRANITE;
    EXPECT_FALSE(target_still_valid()) << "out of the line of projection";
    at(y, x - 1).feature = FEAT_FLOOR;
}

TEST_F(LookAtThings, AimingAsksByWhetherATargetIsValidAndConfusionRedrawsEveryAim) {
    const int monster = put_monster(player->y, player->x + 3);
    const std::string with_target = "Direction ('5' for target, '*' to re-target, Escape to cancel)?";
    const std::string without_target = "Direction ('*' to choose a target, Escape to cancel)?";
    struct Case {
        int target;  // 0 none, else the monster
        bool use_old_target, drusk;
        const char* prompt;  // nullptr: nothing is asked
    };
    // The old target is taken unasked when it is valid, use_old_target is on and ironman_drusk is
    // off. The other four rows fail at least one of these and have to ask, with a prompt that
    // offers 5 when the target is valid.
    const Case cases[] = {
        {0, false, false, without_target.c_str()},
        {monster, false, false, with_target.c_str()},
        {monster, true, false, nullptr},
        {monster, true, true, with_target.c_str()},
        {0, true, false, without_target.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << c.use_old_target << c.drusk);
        restart();
        player->target_monster = static_cast<int16_t>(c.target);
        player->command_dir = 0;
        set_option(opt::use_old_target, c.use_old_target);
        set_option(opt::ironman_drusk, c.drusk);
        int d = 0;
        // No key is typed in either branch, so a call that asks nothing has to return by itself,
        // while the others are stopped at their question.
        if (c.prompt == nullptr) {
            act([&d] { prompt_aim_direction(&d); });
            EXPECT_EQ(d, 5);
        } else {
            run_to_wait([&d] { prompt_aim_direction(&d); });
            EXPECT_EQ(row(0), c.prompt);
        }
    }
    set_option(opt::use_old_target, false);
    set_option(opt::ironman_drusk, false);

    // 5 without a valid target rings and asks again.
    restart();
    player->target_monster = 0;
    player->command_dir = 0;
    // The bell throws away what was typed ahead, so the 6 comes after a pause; typed together with
    // the 5 it would be lost.
    harness->type("5").pause(100).type("6");
    int d = 0;
    act([&d] { prompt_aim_direction(&d); });
    EXPECT_EQ(d, 6);
    EXPECT_EQ(bells(), 1);

    // Confused, every aim is drawn again from the eight directions; the
    // direction chosen is what a repeat replays.
    player->confusion = 20;
    int astray = 0, told = 0;
    // The queue is emptied each round, as a direction left in it could be replayed in place of the
    // typed key. Afterwards it holds one entry, the 6, even when d came out different, so a repeat
    // starts from the choice and not from the stray direction.
    for (int round = 0; round < 400; ++round) {
        restart();
        player->command_dir = 0;
        repeat_queue = RepeatQueue{};
        harness->type("6");
        act([&d] { prompt_aim_direction(&d); });
        EXPECT_NE(d, 5);
        if (d != 6) ++astray;
        if (!messages().empty() && messages().back() == "You are confused.") ++told;
        ASSERT_EQ(repeat_queue.write_count, 1);
        EXPECT_EQ(repeat_queue.values[0], 6);
    }
    EXPECT_EQ(told, astray) << "told only when the direction changed";
    // Seven in eight draws stray.
    EXPECT_GT(astray, 320);
    // 400 draws at 7/8 give 350 on average, with a standard deviation of about 6.6. The bounds lie
    // some 4.5 deviations out on either side, so chance alone will very rarely break them.
    EXPECT_LT(astray, 380);
    player->confusion = 0;

    // The form that always asks records nothing for a repeat.
    restart();
    repeat_queue = RepeatQueue{};
    set_option(opt::use_old_target, true);
    // With a target in reach and use_old_target on, prompt_aim_direction would give 5 without
    // asking. This form still reads the typed 4.
    player->target_monster = static_cast<int16_t>(monster);
    harness->type("4");
    act([&d] { prompt_aim_direction_always(&d); });
    EXPECT_EQ(d, 4);
    EXPECT_EQ(repeat_queue.write_count, 0);
    set_option(opt::use_old_target, false);
}

}  // namespace
