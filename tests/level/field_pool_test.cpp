/*
 * Tests the field pool: records in one array, chained per grid by index, with 0 ending a chain.
 * Small handlers installed in the fixture's kinds note each run in a shared list or change the
 * chain while it is being walked, so a test can compare both the order of calls and the chain left
 * behind. The fixture empties the dungeon, the kinds, the pool and that list before each test.
 * Further tests cover expiry, compaction, removal, detection, reloading and the consistency check.
 */
#include "game/game_loop.h"
#include "level/field_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/field_kind_file.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "support/surface_snapshot.h"
#include "terminal/rng.h"

namespace {

// Which handler ran on which field, in order.
std::vector<std::pair<int, int16_t>> calls;  // (slot, field index)

// A link is the place that holds a field's index, either a grid's head or the previous record's
// next, so the index has to be read before the field is removed.
void record_call(int slot, const int16_t* link) { calls.emplace_back(slot, *link); }
void note_enter(int16_t* link, void*) { record_call(FIELD_SLOT_PLAYER_ENTER, link); }
void note_exit(int16_t* link, void*) { record_call(FIELD_SLOT_EXIT, link); }
void note_load(int16_t* link, void*) { record_call(FIELD_SLOT_LOAD, link); }
void note_raise(int16_t* link, void*) { record_call(FIELD_SLOT_RAISE, link); }
void raise_and_delete(int16_t* link, void* data) {
    // Noted first, because removal makes the link hold the following field's index or 0.
    note_raise(link, data);
    field_remove_at_link(link);
}
// Deletes itself and lays a fresh field of its kind in its place.
void renew_self(int16_t* link, void*) {
    // A copy, not a reference: removal clears the record, and the position and kind are still
    // needed afterwards.
    const FieldRecord field = field_list[*link];
    field_remove_at_link(link);
    field_place(field.y, field.x, field.kind);
}

// Declared ahead of the enum but defined after it, since their bodies name its kinds.
void place_low_beneath(int16_t* link, void* data);
void make_higher_and_go(int16_t* link, void* data);

// Kinds of the fixture, by number.
enum : int {
    // Numbering starts at 1 because kind 0 marks an unused record and placement refuses it.
    HIGH = 1,    // priority 9
    MID,         // priority 5
    LOW,         // priority 2
    HEAP,        // MERGE
    TIMED,       // TEMP, counter 3, notes its expiry
    TRAP,        // type 1, hidden, notes entering
    DELETER,     // deletes itself on entering
    ENTRANCE,    // type 3
    JUNK,        // type 0
    RENEWER,     // replaces itself on entering
    CORPSE,      // type 7, raise slot notes and deletes
    SPAWNER,     // on entering places a NOTED beneath itself
    MAKER,       // on entering places a NOTED_HIGH above itself, then deletes itself
    NOTED,       // priority 2, notes entering
    NOTED_HIGH,  // priority 9, notes entering
    SWELLING,    // type 6, MERGE, counter 10
    // Sizes the kinds array at 17, so 1 to 16 are valid and this value is the first one out of
    // range.
    KIND_COUNT,
};

// Priority 2 sorts behind the spawner's 5, so the newcomer lies in the part of the chain the walk
// has yet to reach.
void place_low_beneath(int16_t* link, void*) { field_place(field_list[*link].y, field_list[*link].x, NOTED); }

// As the trap-making trap does it: its own link may hold the newcomer now.
void make_higher_and_go(int16_t* link, void*) {
    // The index is kept before placing: the priority 9 newcomer goes in front of the maker, so
    // removal through the old link would take the newcomer instead.
    const int16_t self = *link;
    field_place(field_list[self].y, field_list[self].x, NOTED_HIGH);
    field_remove(self);
}

// Gives each test an empty level, a set of kinds built by hand and a small pool, with no lib files
// read.
class FieldPool : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Allocated once and kept for later tests; the check avoids a second allocation when
        // another suite has already made the grid.
        if (dungeon_rows[0] == nullptr) allocate_dungeon_grid();
    }

    void SetUp() override {
        // One memset from the first row covers the level, which relies on the rows lying end to
        // end in a single block. A zero field_head is an empty chain.
        std::memset(static_cast<void*>(dungeon_rows[0]), 0, sizeof(GridCell) * DUNGEON_ROWS * DUNGEON_COLUMNS);
        grid_at = grid_in_dungeon;
        level_min_y = 0;
        level_max_y = DUNGEON_ROWS;
        level_min_x = 0;
        level_max_x = DUNGEON_COLUMNS;
        // With the level not ready, a full pool refuses silently; tests that want the complaint
        // set this to 1.
        level_ready = 0;
        saved_turn = game_turn;
        game_turn = 0;
        // Culling measures distance from the player, so this corner decides which fields count as
        // far away.
        player->y = 1;
        player->x = 1;
        calls.clear();
        allocate_field_kinds(KIND_COUNT);
        make_kind(HIGH, 9, 0);
        make_kind(MID, 5, 0);
        make_kind(LOW, 2, 0);
        // Two of these add up to 40000, more than a 16-bit counter can hold, which forces the cap.
        make_kind(HEAP, 5, 0, FIELD_INFO_MERGE, 20000);
        make_kind(TIMED, 5, 0, FIELD_INFO_TEMP, 3).actions[FIELD_SLOT_EXIT] = note_exit;
        FieldKind& trap = make_kind(TRAP, 5, FIELD_TYPE_TRAP, FIELD_INFO_NO_LOOK);
        trap.actions[FIELD_SLOT_PLAYER_ENTER] = note_enter;
        trap.actions[FIELD_SLOT_EXIT] = note_exit;
        make_kind(DELETER, 5, 0).actions[FIELD_SLOT_PLAYER_ENTER] = field_action_delete;
        make_kind(ENTRANCE, 5, 3, FIELD_INFO_VIS).actions[FIELD_SLOT_EXIT] = note_exit;
        make_kind(JUNK, 5, 0).actions[FIELD_SLOT_EXIT] = note_exit;
        make_kind(RENEWER, 5, 0).actions[FIELD_SLOT_PLAYER_ENTER] = renew_self;
        make_kind(CORPSE, 5, FIELD_TYPE_CORPSE, FIELD_INFO_VIS).actions[FIELD_SLOT_RAISE] = raise_and_delete;
        make_kind(SPAWNER, 5, 0).actions[FIELD_SLOT_PLAYER_ENTER] = place_low_beneath;
        make_kind(MAKER, 5, FIELD_TYPE_TRAP).actions[FIELD_SLOT_PLAYER_ENTER] = make_higher_and_go;
        make_kind(NOTED, 2, FIELD_TYPE_TRAP).actions[FIELD_SLOT_PLAYER_ENTER] = note_enter;
        make_kind(NOTED_HIGH, 9, FIELD_TYPE_TRAP).actions[FIELD_SLOT_PLAYER_ENTER] = note_enter;
        make_kind(SWELLING, 5, 6, FIELD_INFO_MERGE, 10);
        // Index 0 is never handed out, so 64 records give room for 63 fields.
        allocate_field_list(64);
    }

    // The pref tests expect no field kinds at all.
    void TearDown() override {
        allocate_field_kinds(0);
        allocate_field_list(0);
        level_ready = 0;
        game_turn = saved_turn;
    }
    SurfaceKept kept_surface;  // the fixture reads the dungeon's grids
    int32_t saved_turn = 0;

    // Returns the kind so that the caller can hang handlers on it. Colour and symbol follow from
    // the index, which lets tests tell where a glyph came from: TRAP is 6, so it gets colour 6 and
    // symbol 'g'.
    static FieldKind& make_kind(int index, uint8_t priority, uint8_t type, uint16_t info = 0, int16_t counter = 0) {
        FieldKind& kind = field_kinds[index];
        kind.priority = priority;
        kind.type = type;
        kind.info = info;
        kind.counter = counter;
        kind.display_colour = static_cast<uint8_t>(index);
        kind.display_symbol = static_cast<uint8_t>('a' + index);
        return kind;
    }

    // The kinds of a grid's chain, first to last.
    static std::vector<int> chain(int y, int x) {
        std::vector<int> kinds;
        // The cap of 100 keeps a chain that loops from hanging the test.
        for (int16_t i = grid_at(y, x).field_head; i != 0 && kinds.size() < 100; i = field_list[i].next)
            kinds.push_back(field_list[i].kind);
        return kinds;
    }

    static int16_t* head(int y, int x) { return &grid_at(y, x).field_head; }
};

TEST_F(FieldPool, PlacementKeepsPriorityOrderNewerFirstAmongEquals) {
    const int16_t old_mid = field_place(10, 20, MID);
    field_place(10, 20, HIGH);
    field_place(10, 20, LOW);
    const int16_t new_mid = field_place(10, 20, MID);
    EXPECT_EQ(chain(10, 20), (std::vector<int>{HIGH, MID, MID, LOW}));
    // The third field in the chain is the older MID, so the newer one went in ahead of its equal.
    EXPECT_EQ(field_list[field_list[*head(10, 20)].next].next, old_mid);
    EXPECT_EQ(*field_newest_link, new_mid);
    // The newest link is the next member of HIGH, the record in front, and not a pointer to the
    // new record.
    EXPECT_EQ(field_newest_link, &field_list[*head(10, 20)].next);

    const FieldRecord& placed = field_list[new_mid];
    EXPECT_EQ(placed.y, 10);
    EXPECT_EQ(placed.x, 20);
    EXPECT_EQ(placed.colour, MID);
    EXPECT_EQ(placed.symbol, 'a' + MID);
    EXPECT_EQ(field_live_count, 4);
    // The high-water mark is one past the highest index in use: four fields in 1 to 4 give 5.
    EXPECT_EQ(field_high_water, 5);
}

TEST_F(FieldPool, MergingKindsAddTheirCountersUpToTheCap) {
    const int16_t first = field_place(3, 3, HEAP);
    // A merge returns the index of the field already lying there and uses no new record.
    EXPECT_EQ(field_place(3, 3, HEAP), first);
    EXPECT_EQ(field_list[first].counter, FIELD_COUNTER_MAX);
    // The newest link is set on a merge too, so a caller that runs a slot through it reaches the
    // merged field.
    EXPECT_EQ(*field_newest_link, first);
    EXPECT_EQ(field_live_count, 1);
    // On another grid it is a field of its own.
    EXPECT_NE(field_place(3, 4, HEAP), first);
}

TEST_F(FieldPool, RefusesKindsOutOfRangeAndGridsOffTheLevel) {
    // 40000 does not fit the 16-bit kind of a record; narrowed before the range check it would
    // become -25536.
    for (int kind : {0, -1, static_cast<int>(KIND_COUNT), 40000}) EXPECT_EQ(field_place(5, 5, kind), 0) << kind;
    EXPECT_EQ(field_place(DUNGEON_ROWS, 5, HIGH), 0);
    EXPECT_EQ(field_place(5, -1, HIGH), 0);
    // A record as a savefile hands it over: the kind is whatever was stored.
    for (int kind : {0, static_cast<int>(KIND_COUNT), INT16_MAX}) {
        FieldRecord record;
        // Starting from a valid kind leaves the overwritten number as the one reason to refuse the
        // record.
        field_init_from_kind(record, HIGH);
        record.kind = static_cast<int16_t>(kind);
        EXPECT_EQ(field_insert_sorted(record, head(5, 5)), 0) << kind;
    }
    EXPECT_EQ(*head(5, 5), 0);
    EXPECT_EQ(field_live_count, 0);
    EXPECT_EQ(field_high_water, 1);
}

TEST_F(FieldPool, AFullPoolRefusesAndComplainsOnlyDuringPlay) {
    allocate_field_list(4);
    // Four records hold three fields, so this fills the pool.
    for (int i = 0; i < 3; ++i) EXPECT_NE(field_place(2, 2 + i, LOW), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(field_place(2, 9, LOW), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("Too many fields!"), std::string::npos);
    level_ready = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(field_place(2, 9, LOW), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Too many fields!"), std::string::npos);

    // Once full, holes are handed out from the bottom.
    field_remove(2);
    // Indices 1 and 3 are still taken, so 2 is the one hole to reuse.
    EXPECT_EQ(field_place(7, 7, HIGH), 2);
    EXPECT_EQ(field_live_count, 3);
}

TEST_F(FieldPool, SlotRunnersWalkTheChainPastSelfDeletion) {
    const int16_t deleter = field_place(4, 4, DELETER);
    const int16_t later = field_place(4, 4, TRAP);  // equal priority, newer: first
    field_place(4, 4, HIGH);                        // no handler: passed
    const int16_t after = field_place(4, 4, LOW);
    // The handler is set on the record, not on its kind: runners use the record's own actions, so
    // other LOW fields stay without one.
    field_list[after].actions[FIELD_SLOT_PLAYER_ENTER] = note_enter;
    ASSERT_EQ(chain(4, 4), (std::vector<int>{HIGH, TRAP, DELETER, LOW}));

    field_run_slot_list(head(4, 4), FIELD_SLOT_PLAYER_ENTER, nullptr);
    // The field between these two deleted itself during the walk, and the walk still reached the
    // one behind it.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int16_t>>{{FIELD_SLOT_PLAYER_ENTER, later},
                                                           {FIELD_SLOT_PLAYER_ENTER, after}}));
    EXPECT_EQ(field_list[deleter].kind, 0);
    EXPECT_EQ(chain(4, 4), (std::vector<int>{HIGH, TRAP, LOW}));

    // The first runner answers the link of the field it ran, or the end.
    calls.clear();
    // HIGH has no handler and is passed, so TRAP is the field that runs, and its link is HIGH's
    // next member.
    EXPECT_EQ(field_run_slot_first(head(4, 4), FIELD_SLOT_PLAYER_ENTER, nullptr), &field_list[*head(4, 4)].next);
    EXPECT_EQ(calls.size(), 1u);
    int16_t* end = field_run_slot_first(head(4, 4), FIELD_SLOT_LOOK, nullptr);
    // With no handler for the slot in the chain, the answer is the last record's next, which holds
    // 0.
    EXPECT_EQ(*end, 0);
    EXPECT_EQ(end, &field_list[after].next);

    // HIGH has no handler here, yet the answer is true: it tells whether the field is still there,
    // not whether something ran.
    EXPECT_TRUE(field_run_slot(head(4, 4), FIELD_SLOT_PLAYER_ENTER, nullptr));
    field_place(4, 4, DELETER);
    // The new DELETER goes ahead of the equal TRAP, so HIGH's next member now leads to it, and its
    // removal gives false.
    EXPECT_FALSE(field_run_slot(&field_list[*head(4, 4)].next, FIELD_SLOT_PLAYER_ENTER, nullptr));
    EXPECT_EQ(chain(4, 4), (std::vector<int>{HIGH, TRAP, LOW}));
    // Slot numbers run from 0 to the count less one, so the count itself is refused even though
    // the field is there.
    EXPECT_FALSE(field_run_slot(head(4, 4), FIELD_ACTION_SLOT_COUNT, nullptr));
}

TEST_F(FieldPool, AHandlerThatKeepsReplacingItselfCannotHoldTheWalk) {
    field_place(6, 6, RENEWER);
    // Each run lays another RENEWER where the old one was, so a walk that simply went on until the
    // chain ended would never return.
    field_run_slot_list(head(6, 6), FIELD_SLOT_PLAYER_ENTER, nullptr);
    EXPECT_EQ(chain(6, 6), (std::vector<int>{RENEWER}));
    EXPECT_EQ(field_live_count, 1);
}

// A walk runs the fields the grid held when it began, whatever its handlers
// place on the way.
TEST_F(FieldPool, FieldsPlacedDuringAWalkWaitForTheNext) {
    field_place(7, 7, SPAWNER);
    field_run_slot_list(head(7, 7), FIELD_SLOT_PLAYER_ENTER, nullptr);
    // NOTED lies behind the spawner, where the walk still had to pass, yet it must not have run.
    EXPECT_EQ(chain(7, 7), (std::vector<int>{SPAWNER, NOTED}));
    EXPECT_TRUE(calls.empty());

    field_place(7, 8, MAKER);
    field_run_slot_list(head(7, 8), FIELD_SLOT_PLAYER_ENTER, nullptr);
    EXPECT_EQ(chain(7, 8), (std::vector<int>{NOTED_HIGH}));
    EXPECT_TRUE(calls.empty());
    // Three fields remain over both grids: SPAWNER and NOTED on the first, NOTED_HIGH on the
    // second.
    EXPECT_EQ(field_live_count, 3);
}

// Merged far above its start, a countdown field stays as important as a
// field can be, instead of wrapping round to one of the first to go.
TEST_F(FieldPool, AMergedCountdownFieldOutlivesOrdinaryOnes) {
    rng_seed(11);
    for (int i = 0; i < 10; ++i) {
        // Seven placements of 10 merge into one field with counter 70, seven times what its kind
        // starts with.
        for (int merge = 0; merge < 7; ++merge) field_place(40, 150 + i, SWELLING);
        ASSERT_EQ(field_list[*head(40, 150 + i)].counter, 70);
        // Ten traps at a like distance give the culling something less important to take.
        field_place(41, 150 + i, TRAP);
    }
    testing::internal::CaptureStderr();
    field_compact(3);
    testing::internal::GetCapturedStderr();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(chain(40, 150 + i), (std::vector<int>{SWELLING})) << i;
    // Twenty fields less the three asked for leave at most 17; culling may take more than it was
    // asked.
    EXPECT_LE(field_live_count, 17);
}

TEST_F(FieldPool, RaiseSlotRunsOnTheKindTypeOnly) {
    const int16_t corpse = field_place(8, 8, CORPSE);
    field_place(8, 8, TRAP);
    // The trap is newer than the corpse and of equal priority, so it is the head. Its raise
    // handler would be noted if the type were ignored.
    field_list[*head(8, 8)].actions[FIELD_SLOT_RAISE] = note_raise;  // the trap: wrong type
    EXPECT_FALSE(field_run_raise_slot(head(8, 8), FIELD_TYPE_TRAP + 10, nullptr));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(field_run_raise_slot(head(8, 8), FIELD_TYPE_CORPSE, nullptr));
    EXPECT_EQ(calls, (std::vector<std::pair<int, int16_t>>{{FIELD_SLOT_RAISE, corpse}}));
    EXPECT_EQ(chain(8, 8), (std::vector<int>{TRAP}));
}

TEST_F(FieldPool, TemporaryFieldsExpireOnTheirThirdCountdown) {
    const int16_t timed = field_place(9, 9, TIMED);
    field_place(9, 9, HIGH);
    // Fields count down on every tenth game turn, so a counter of 3 runs out on turn 30 and
    // nothing may expire before that.
    for (game_turn = 1; game_turn <= 30; ++game_turn) {
        field_process_turn();
        if (game_turn < 30) {
            EXPECT_TRUE(calls.empty()) << game_turn;
        }
    }
    EXPECT_EQ(calls, (std::vector<std::pair<int, int16_t>>{{FIELD_SLOT_EXIT, timed}}));
    EXPECT_EQ(chain(9, 9), (std::vector<int>{HIGH}));

    // Spent counters never expire and never wrap round.
    const int16_t spent = field_place(9, 10, TIMED);
    // The first of the four countdowns below brings this to INT16_MIN; the other three must leave
    // it there, since one more step down would wrap to a large positive count.
    field_list[spent].counter = INT16_MIN + 1;
    calls.clear();
    for (game_turn = 10; game_turn <= 40; game_turn += 10) field_process_turn();
    EXPECT_EQ(field_list[spent].counter, INT16_MIN);
    EXPECT_TRUE(calls.empty());
}

TEST_F(FieldPool, CompactingByZeroOnlyClosesHoles) {
    std::vector<int16_t> placed;
    // Twelve fields over three grids, four to each, with the two priorities mixed so that chain
    // order and index order differ.
    for (int i = 0; i < 12; ++i) placed.push_back(field_place(20 + i % 3, 30, i % 2 ? HIGH : LOW));
    for (int i : {0, 4, 5, 11}) field_remove(placed[static_cast<size_t>(i)]);
    const std::vector<std::vector<int>> before = {chain(20, 30), chain(21, 30), chain(22, 30)};

    testing::internal::CaptureStderr();
    field_compact(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("Compacting"), std::string::npos);
    EXPECT_EQ(field_live_count, 8);
    // Eight survivors packed into indices 1 to 8 put the mark at 9.
    EXPECT_EQ(field_high_water, 9);
    for (int16_t i = 1; i < field_high_water; ++i) EXPECT_NE(field_list[i].kind, 0) << i;
    EXPECT_EQ((std::vector<std::vector<int>>{chain(20, 30), chain(21, 30), chain(22, 30)}), before);
    // A field that moves to a lower index needs the link leading to it rewritten; each link must
    // now name the record it leads to.
    for (int16_t i = 1; i < field_high_water; ++i) EXPECT_EQ(*field_link_of(i), i);
}

TEST_F(FieldPool, CullingTakesUnimportantFarFieldsFirst) {
    rng_seed(7);
    std::vector<int16_t> junk, entrances, near;
    for (int i = 0; i < 10; ++i) junk.push_back(field_place(40, 150 + i, JUNK));
    for (int i = 0; i < 10; ++i) entrances.push_back(field_place(41, 150 + i, ENTRANCE));
    // Within 95 of the player: out of reach of the first passes.
    for (int i = 0; i < 5; ++i) near.push_back(field_place(2, 2 + i, JUNK));

    testing::internal::CaptureStderr();
    field_compact(3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Compacting fields..."), std::string::npos);
    EXPECT_NE(player->redraw & REDRAW_MAP, 0u);
    EXPECT_EQ(player->window & (WINDOW_OVERHEAD | WINDOW_DUNGEON), WINDOW_OVERHEAD | WINDOW_DUNGEON);
    // Both JUNK and ENTRANCE note their expiry, so the calls count the culled fields. Three is the
    // least, as a pass may take more.
    EXPECT_GE(calls.size(), 3u);
    // The 25 are ten far junk fields, ten entrances and five near junk fields.
    EXPECT_EQ(static_cast<size_t>(field_live_count), 25 - calls.size());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(chain(41, 150 + i), (std::vector<int>{ENTRANCE}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(chain(2, 2 + i), (std::vector<int>{JUNK}));

    // Asked for more than the junk, the entrances go last.
    testing::internal::CaptureStderr();
    // At most 12 junk fields are left after the first cull, so asking for 22 must reach the
    // entrances as well.
    field_compact(22);
    testing::internal::GetCapturedStderr();
    int entrances_left = 0;
    for (int i = 0; i < 10; ++i) entrances_left += static_cast<int>(chain(41, 150 + i).size());
    // Equal counts mean that the survivors are all entrances and the near junk went before them.
    EXPECT_EQ(field_live_count, entrances_left);
    EXPECT_LT(entrances_left, 10);
}

TEST_F(FieldPool, RemovalFormsKeepCountsAndChains) {
    const int16_t a = field_place(5, 5, HIGH);
    const int16_t b = field_place(5, 5, MID);
    field_place(5, 5, LOW);
    field_remove(b);
    EXPECT_EQ(chain(5, 5), (std::vector<int>{HIGH, LOW}));
    // A second removal of the same index must change neither the live count nor the chain.
    field_remove(b);  // already gone
    EXPECT_EQ(field_live_count, 2);
    // Removing through the head link leaves the following field's index in it, so LOW moves up to
    // the front.
    field_remove_at_link(head(5, 5));
    EXPECT_EQ(field_list[a].kind, 0);
    EXPECT_EQ(chain(5, 5), (std::vector<int>{LOW}));

    field_place(0, 7, HIGH);  // on the outer border
    // Clearing by coordinates leaves the outer border alone; field_clear_cell below takes the cell
    // itself and does empty it.
    field_clear_grid(0, 7);
    EXPECT_EQ(chain(0, 7).size(), 1u);
    field_place(6, 7, HIGH);
    field_place(6, 7, LOW);
    field_clear_grid(6, 7);
    EXPECT_TRUE(chain(6, 7).empty());
    field_clear_cell(grid_at(0, 7));
    // What remains is the LOW field at 5,5.
    EXPECT_EQ(field_live_count, 1);

    field_wipe_all();
    EXPECT_EQ(grid_at(5, 5).field_head, 0);
    EXPECT_EQ(field_live_count, 0);
    EXPECT_EQ(field_high_water, 1);
}

TEST_F(FieldPool, DetectionFindingAndFlags) {
    const int16_t trap = field_place(12, 12, TRAP);
    field_place(12, 12, HIGH);
    // Replaces the flags of this one record, so the two flags asked for below come from different
    // fields of the chain.
    field_list[field_place(12, 12, LOW)].info = FIELD_INFO_NO_ENTER | FIELD_INFO_VIS;
    // NO_ENTER comes from the LOW field and NO_LOOK from the trap; VIS is set as well but lies
    // outside the mask and is dropped.
    EXPECT_EQ(field_list_flags(grid_at(12, 12).field_head, FIELD_INFO_NO_ENTER | FIELD_INFO_NO_LOOK),
              FIELD_INFO_NO_ENTER | FIELD_INFO_NO_LOOK);
    EXPECT_EQ(field_list_flags(0, 0xFFFF), 0);

    EXPECT_EQ(*field_find_type(head(12, 12), FIELD_TYPE_TRAP), trap);
    // The trap is still hidden, so the search for known fields ends on the link that holds 0.
    EXPECT_EQ(*field_find_known_type(head(12, 12), FIELD_TYPE_TRAP), 0);
    EXPECT_FALSE(field_detect_type(grid_at(12, 12).field_head, FIELD_TYPE_CORPSE));
    EXPECT_TRUE(field_detect_type(grid_at(12, 12).field_head, FIELD_TYPE_TRAP));
    // Detection clears NO_LOOK and sets VIS and MARK, which is why the search for known fields
    // finds the trap afterwards.
    EXPECT_EQ(field_list[trap].info, FIELD_INFO_VIS | FIELD_INFO_MARK);
    EXPECT_EQ(*field_find_known_type(head(12, 12), FIELD_TYPE_TRAP), trap);
}

TEST_F(FieldPool, ReloadTakesTheGlyphAgainAndRunsTheLoadSlot) {
    const int16_t trap = field_place(14, 14, TRAP);
    // The record's colour and the kind's symbol are both changed, so a reload that skipped either
    // one would show.
    field_list[trap].colour = 0;
    field_kinds[TRAP].display_symbol = '^';
    field_list[trap].actions[FIELD_SLOT_LOAD] = note_load;
    field_reload_all();
    EXPECT_EQ(field_list[trap].colour, TRAP);
    EXPECT_EQ(field_list[trap].symbol, '^');
    EXPECT_EQ(calls, (std::vector<std::pair<int, int16_t>>{{FIELD_SLOT_LOAD, trap}}));
}

TEST_F(FieldPool, ConsistencyCheckNamesBrokenChains) {
    const int16_t moved = field_place(15, 16, HIGH);
    // The record now claims column 17 while it still hangs in the chain of column 16.
    field_list[moved].x = 17;
    testing::internal::CaptureStderr();
    field_check_consistency();
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Field location inconsistancy."), std::string::npos);
    EXPECT_NE(shown.find("Field x, cave x,17,16"), std::string::npos);
    // The report gives both coordinates, including the row, which agrees.
    EXPECT_NE(shown.find("Field y, cave y,15,15"), std::string::npos);

    // Index 40 lies inside the pool of 64 but past the mark, which stands at 2 with one field
    // placed.
    grid_at(15, 18).field_head = 40;  // beyond the high-water mark
    testing::internal::CaptureStderr();
    field_check_consistency();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Field index inconsistancy."), std::string::npos);
    // The false head is taken out again so that nothing later follows it.
    grid_at(15, 18).field_head = 0;
}

}  // namespace
