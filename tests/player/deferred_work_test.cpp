// The deferred work: the order of each dispatcher, work that asks for more
// work in the same pass, and the two gates.
#include "player/deferred_work.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/screen_fixture.h"
#include "terminal/terminal.h"

namespace {

// The values index the tables array and serve as template arguments, so their order must match the
// order of the tables there.
enum Word : int { NOTICE = 0, UPDATE, REDRAW, WINDOW };

// The defaulted comparison lets a whole trace be compared with an expected list in one check,
// covering order, repeats and omissions.
struct Done {
    Word word;
    uint32_t bit;
    bool operator==(const Done&) const = default;
};

// The recorders take no arguments and belong to no object, so what they write to and the hook they
// call have to live at namespace scope.
std::vector<Done> trace;
// Runs after a piece of work is traced, so that a case can ask for more.
std::function<void(uint32_t bit)> after_work;

DeferredWork* const tables[] = {notice_work, update_work, redraw_work, window_work};

// Work functions are not told which entry called them, so each table entry gets its own
// instantiation with its position built in. The bit is traced before the hook runs, which keeps
// the trace in the order the work was started.
template <int T, int I>
void record() {
    uint32_t bit = tables[T][I].bit;
    trace.push_back({static_cast<Word>(T), bit});
    if (after_work) after_work(bit);
}

// Unfolds into one assignment per index: with two entries it sets tables[T][0].work to record<T,
// 0> and tables[T][1].work to record<T, 1>. Only the work pointer changes, so the bits and their
// order stay the real ones under test.
template <int T, int... I>
void install_recorders(std::integer_sequence<int, I...>) {
    ((tables[T][I].work = record<T, I>), ...);
}

std::vector<Done> done(Word word, std::initializer_list<uint32_t> bits) {
    std::vector<Done> list;
    for (uint32_t bit : bits) list.push_back({word, bit});
    return list;
}

// Every piece of work traced instead of done; the tables and the state the
// dispatchers read are put back afterwards.
class DeferredWorkTest : public testing::Test {
protected:
    // The tables are copied before the recorders go in; the other way round, TearDown would put
    // recorders back for good. Afterwards both gates stand open and all four words are empty, so a
    // test sets only what it needs.
    void SetUp() override {
        std::memcpy(saved_notice.data(), notice_work, sizeof notice_work);
        std::memcpy(saved_update.data(), update_work, sizeof update_work);
        std::memcpy(saved_redraw.data(), redraw_work, sizeof redraw_work);
        std::memcpy(saved_window.data(), window_work, sizeof window_work);
        std::memcpy(saved_windows, terminal_windows, sizeof saved_windows);
        std::memcpy(saved_flags, window_flags, sizeof saved_flags);
        saved_monster_light = option_byte(opt::monster_light);
        install_recorders<NOTICE>(std::make_integer_sequence<int, notice_work_count>{});
        install_recorders<UPDATE>(std::make_integer_sequence<int, update_work_count>{});
        install_recorders<REDRAW>(std::make_integer_sequence<int, redraw_work_count>{});
        install_recorders<WINDOW>(std::make_integer_sequence<int, window_work_count>{});
        trace.clear();
        after_work = nullptr;
        player->notice = player->update = player->redraw = player->window = 0;
        character_in_play = 1;
        screen_busy = 0;
        option_byte(opt::monster_light) = 1;
        // One window, showing every display.
        for (auto& slot : terminal_windows) slot = nullptr;
        // The slot needs a non-null terminal to count as a window. An empty one will do, since the
        // recorders draw nothing.
        terminal_windows[0] = &dummy_terminal;
        std::memset(window_flags, 0, sizeof window_flags);
        window_flags[0] = 0xFFFFFFFF;
    }
    // The terminal put in slot 0 is a member of this fixture, so the old pointers must return
    // before the fixture is destroyed. The hook is emptied too, because it would otherwise run in
    // the next test that records work.
    void TearDown() override {
        std::memcpy(notice_work, saved_notice.data(), sizeof notice_work);
        std::memcpy(update_work, saved_update.data(), sizeof update_work);
        std::memcpy(redraw_work, saved_redraw.data(), sizeof redraw_work);
        std::memcpy(window_work, saved_window.data(), sizeof window_work);
        std::memcpy(terminal_windows, saved_windows, sizeof saved_windows);
        std::memcpy(window_flags, saved_flags, sizeof saved_flags);
        option_byte(opt::monster_light) = saved_monster_light;
        after_work = nullptr;
        character_in_play = 0;
        screen_busy = 0;
        player->notice = player->update = player->redraw = player->window = 0;
    }

    // SetUp copies as many bytes as the real table holds, so these arrays must have exactly the
    // size of their tables.
    std::array<DeferredWork, notice_work_count> saved_notice;
    std::array<DeferredWork, update_work_count> saved_update;
    std::array<DeferredWork, redraw_work_count> saved_redraw;
    std::array<DeferredWork, window_work_count> saved_window;
    Terminal* saved_windows[terminal_window_count];
    // Copied in and out by its own size, so the 8 has to match the length of window_flags for the
    // restore to be complete.
    uint32_t saved_flags[8];
    uint8_t saved_monster_light;
    Terminal dummy_terminal{};
};

// The updates fall into two groups: these run even when the gates are shut, while the level
// updates below wait for them to open.
constexpr uint32_t character_updates = UPDATE_BONUS | UPDATE_LIGHT | UPDATE_HP | UPDATE_MANA | UPDATE_SPELLS;
constexpr uint32_t level_updates =
    UPDATE_VIEW | UPDATE_FLOW | UPDATE_DISTANCE | UPDATE_MONSTERS | UPDATE_MONSTER_LIGHTS;

TEST_F(DeferredWorkTest, EachWordIsWorkedOffInItsOrder) {
    player->notice = 0xFFFFFFFF;
    player->update = 0xFFFFFFFF;
    // Names the members instead of the two groups. With a group bit set, the group would be
    // painted once and its members would not show up in the trace one by one.
    player->redraw = REDRAW_SIDE_PANEL_MEMBERS | REDRAW_STATUS_LINE_MEMBERS | REDRAW_WIPE | REDRAW_MAP |
                     REDRAW_EQUIPPY;
    player->window = 0xFFFFFFFF;
    run_pending_work();

    std::vector<Done> expected = done(NOTICE, {NOTICE_COMBINE, NOTICE_REORDER});
    // The distance update covers the plain monster update.
    for (const Done& d : done(UPDATE, {UPDATE_BONUS, UPDATE_LIGHT, UPDATE_HP, UPDATE_MANA, UPDATE_SPELLS, UPDATE_VIEW,
                                       UPDATE_FLOW, UPDATE_DISTANCE, UPDATE_MONSTER_LIGHTS}))
        expected.push_back(d);
    for (const Done& d :
         done(REDRAW, {REDRAW_WIPE, REDRAW_MAP, REDRAW_EQUIPPY, REDRAW_MISC, REDRAW_TITLE, REDRAW_LEVEL, REDRAW_EXP,
                       REDRAW_STATS, REDRAW_STATUS_LETTERS, REDRAW_ARMOR, REDRAW_HP, REDRAW_MANA, REDRAW_GOLD,
                       REDRAW_DEPTH, REDRAW_HEALTH, REDRAW_WOUND, REDRAW_STUN, REDRAW_HUNGER, REDRAW_BLIND,
                       REDRAW_CONFUSED, REDRAW_AFRAID, REDRAW_POISONED, REDRAW_STATE, REDRAW_SPEED, REDRAW_STUDY}))
        expected.push_back(d);
    for (const Done& d : done(WINDOW, {WINDOW_PACK, WINDOW_EQUIPMENT, WINDOW_SPELLS, WINDOW_CHARACTER, WINDOW_MESSAGES,
                                       WINDOW_OVERHEAD, WINDOW_DUNGEON, WINDOW_MONSTER_RECALL,
                                       WINDOW_VISIBLE_MONSTERS, WINDOW_OBJECT_RECALL}))
        expected.push_back(d);
    // A single comparison checks both the order inside each word and the order of the words:
    // notices, updates, redraws, then windows.
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(player->notice, 0xFFFFFFFF & ~(NOTICE_COMBINE | NOTICE_REORDER)) << "bits without work stay";
    EXPECT_EQ(player->redraw, 0u);
    EXPECT_EQ(player->window, 0xFFFFFFFF & ~WINDOW_ALL_DISPLAYS) << "a shown display without a refresher";
}

TEST_F(DeferredWorkTest, GroupsPaintTheirMembersOnceAndLeaveTheGlyphRow) {
    player->redraw = REDRAW_SIDE_PANEL | REDRAW_STATUS_LINE | REDRAW_HP | REDRAW_STATS | REDRAW_SPEED | REDRAW_EQUIPPY;
    run_pending_redraws();
    // HP, stats and speed were requested as well but get no entry of their own, because the group
    // paints cover them. The equippy row belongs to neither group, so it is still painted, between
    // the two.
    EXPECT_EQ(trace, done(REDRAW, {REDRAW_SIDE_PANEL, REDRAW_EQUIPPY, REDRAW_STATUS_LINE}));
    EXPECT_EQ(player->redraw, 0u);
}

TEST_F(DeferredWorkTest, WorkAskedForByEarlierWorkIsDoneInTheSamePass) {
    // Traced through: the bonus asks for HP and mana, HP asks for the map redraw, and mana asks
    // for the flow. All of these lie ahead, so they run. That works only if the dispatcher looks
    // at the live word at each entry, not at a copy taken at the start.
    after_work = [](uint32_t bit) {
        // The bonus pass finds new stat rows; the mana asks for the bonus
        // again (already past) and for the sound flow (still to come); the map
        // redraw comes from the light radius.
        if (bit == UPDATE_BONUS) player->update |= UPDATE_HP | UPDATE_MANA;
        if (bit == UPDATE_MANA) player->update |= UPDATE_BONUS | UPDATE_FLOW;
        if (bit == UPDATE_HP) player->redraw |= REDRAW_MAP;
        if (bit == REDRAW_MAP) player->redraw |= REDRAW_WIPE | REDRAW_HP;
    };
    player->update = UPDATE_BONUS;
    run_pending_updates_and_redraws();

    std::vector<Done> expected = done(UPDATE, {UPDATE_BONUS, UPDATE_HP, UPDATE_MANA, UPDATE_FLOW});
    for (const Done& d : done(REDRAW, {REDRAW_MAP, REDRAW_HP})) expected.push_back(d);
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(player->update, UPDATE_BONUS) << "asked for again after its turn: kept for the next pass";
    // The wipe comes before the map in the redraw order, so the map's request for it arrives too
    // late and waits. HP comes after the map and was still painted.
    EXPECT_EQ(player->redraw, REDRAW_WIPE);
}

TEST_F(DeferredWorkTest, GatesHoldLevelWorkAndRedrawsUntilPlayCanShowThem) {
    struct Gate {
        uint8_t in_play;
        uint8_t busy;
    };
    // Either gate is enough to hold the work: not being in play, or any of the busy values 1 and 2
    // tried here.
    for (Gate gate : {Gate{0, 0}, Gate{1, 1}, Gate{0, 2}}) {
        SCOPED_TRACE(testing::Message() << "in play " << int(gate.in_play) << ", busy " << int(gate.busy));
        trace.clear();
        character_in_play = gate.in_play;
        screen_busy = gate.busy;
        player->update = character_updates | level_updates;
        player->redraw = REDRAW_MAP | REDRAW_HP;
        player->window = WINDOW_PACK;
        run_pending_updates_and_redraws();

        std::vector<Done> expected =
            done(UPDATE, {UPDATE_BONUS, UPDATE_LIGHT, UPDATE_HP, UPDATE_MANA, UPDATE_SPELLS});
        // Window displays are not held by these gates, so the pack is refreshed in the held pass
        // and is missing from the second one.
        expected.push_back({WINDOW, WINDOW_PACK});
        EXPECT_EQ(trace, expected);
        EXPECT_EQ(player->update, level_updates);
        EXPECT_EQ(player->redraw, REDRAW_MAP | REDRAW_HP) << "nothing lost while held";

        // The saved screen is given back: the next pass serves what waited.
        trace.clear();
        character_in_play = 1;
        screen_busy = 0;
        run_pending_updates_and_redraws();
        // The plain monster update was also waiting, but the distance update covers it. Its bit is
        // cleared without an entry, which is why the word still ends at 0.
        expected = done(UPDATE, {UPDATE_VIEW, UPDATE_FLOW, UPDATE_DISTANCE, UPDATE_MONSTER_LIGHTS});
        for (const Done& d : done(REDRAW, {REDRAW_MAP, REDRAW_HP})) expected.push_back(d);
        EXPECT_EQ(trace, expected);
        EXPECT_EQ(player->update | player->redraw, 0u);
    }
}

TEST_F(DeferredWorkTest, MonsterLightsWaitForTheirOption) {
    option_byte(opt::monster_light) = 0;
    player->update = UPDATE_MONSTER_LIGHTS | UPDATE_MONSTERS;
    run_pending_updates();
    // The second pass shows that the waiting bit does not cause the monster update to run again,
    // and that waiting twice does not lose it.
    run_pending_updates();
    EXPECT_EQ(trace, done(UPDATE, {UPDATE_MONSTERS}));
    EXPECT_EQ(player->update, UPDATE_MONSTER_LIGHTS);

    option_byte(opt::monster_light) = 1;
    run_pending_updates();
    // The trace was not cleared, so it still begins with the monster update from the first pass.
    // The lights run as soon as the option is on, without a new request.
    EXPECT_EQ(trace, done(UPDATE, {UPDATE_MONSTERS, UPDATE_MONSTER_LIGHTS}));
    EXPECT_EQ(player->update, 0u);
}

TEST_F(DeferredWorkTest, WindowRequestsNoWindowShowsAreDropped) {
    // Slot 0 shows the pack only; slot 3 asks for the spell list but holds no
    // terminal.
    window_flags[0] = WINDOW_PACK;
    window_flags[3] = WINDOW_SPELLS;
    player->window = WINDOW_PACK | WINDOW_SPELLS | WINDOW_CHARACTER;
    run_pending_window_updates();
    EXPECT_EQ(trace, done(WINDOW, {WINDOW_PACK}));
    // Unlike gated redraws, requests that no window shows are cleared, not kept: the spells
    // because slot 3 has no terminal, the character because no slot asks for it.
    EXPECT_EQ(player->window, 0u);

    // Showing the display later does not bring the dropped request back.
    window_flags[0] |= WINDOW_SPELLS;
    run_pending_updates_and_redraws();
    EXPECT_EQ(trace, done(WINDOW, {WINDOW_PACK}));
}

TEST_F(DeferredWorkTest, UpdatesAndRedrawsLeaveThePackAlone) {
    player->notice = NOTICE_COMBINE | NOTICE_REORDER;
    // This entry point never looks at the notice word, so a caller that needs the pack combined or
    // reordered has to use run_pending_work.
    run_pending_updates_and_redraws();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(player->notice, NOTICE_COMBINE | NOTICE_REORDER);

    // The fixed points of the game loop do the notices first.
    player->update = UPDATE_BONUS;
    run_pending_work();
    std::vector<Done> expected = done(NOTICE, {NOTICE_COMBINE, NOTICE_REORDER});
    expected.push_back({UPDATE, UPDATE_BONUS});
    EXPECT_EQ(trace, expected);
}

// Uses the real work tables on a test screen, so it depends on DeferredWorkTest having taken its
// recorders out again.
class DeferredWipe : public ScreenTest {};

TEST_F(DeferredWipe, WipeBlanksTheWholeScreenOncePlayCanShowIt) {
    put_text("the old map", 10, 20);
    put_text("old panel", 3, 0);
    player->redraw = REDRAW_WIPE;
    screen_busy = 1;
    character_in_play = 1;
    run_pending_redraws();
    // The text was put at column 20, hence the 20 blanks in front of it. The wipe request stays in
    // the word while the screen is busy.
    EXPECT_EQ(row(10), std::string(20, ' ') + "the old map") << "held while a full screen is saved";

    screen_busy = 0;
    // No new request is made here; the one held back by the first call is served now and then
    // cleared.
    run_pending_redraws();
    EXPECT_EQ(row(10), "");
    EXPECT_EQ(row(3), "");
    EXPECT_EQ(player->redraw, 0u);
}

}  // namespace
