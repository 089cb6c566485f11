// Timed conditions: what each setter shows at the start and the end, what it
// asks to be recomputed and redrawn, its limits, and the graded conditions.
#include "player/timed_effects.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/virtues.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "terminal/screen_fixture.h"
#include "terminal/terminal.h"

namespace {

using Texts = std::vector<std::string>;

// The virtues the setters touch, one slot each.
constexpr std::array<int16_t, virtue_slot_count> watched_virtues = {
    VIRTUE_ENLIGHTENMENT, VIRTUE_HARMONY, VIRTUE_VALOR,     VIRTUE_PATIENCE,
    VIRTUE_TEMPERANCE,    VIRTUE_HONOR,   VIRTUE_SACRIFICE, VIRTUE_COMPASSION,
};

// The three request words are compared as one value. Since they default to zero, an empty pair of
// braces in the case tables means that nothing is asked for.
struct Requests {
    uint32_t update = 0, redraw = 0, window = 0;
    bool operator==(const Requests&) const = default;
};

void PrintTo(const Requests& r, std::ostream* out) {
    *out << std::hex << "update 0x" << r.update << " redraw 0x" << r.redraw << " window 0x" << r.window;
}

// Installed as the ready check of every deferred item. An item that is never ready does not run,
// so its request bit stays set for the tests to read.
bool hold_back() { return false; }

// Starts a case: no messages, no requests.
void forget() {
    // The log and the request words are emptied together, so whatever a test reads afterwards
    // comes from the calls made since.
    clear_message_log();
    player->update = player->redraw = player->window = 0;
}

// Age 0 is the newest message, so counting down from the highest age gives the texts in the order
// they were shown, which is how the expected lists are written.
Texts messages() {
    Texts texts;
    for (int age = count_messages() - 1; age >= 0; --age) texts.emplace_back(message_text_by_age(age));
    return texts;
}

// Every piece of deferred work is held back, so the words show what a setter
// asked for; messages are read from the log.
class TimedEffects : public ScreenTest {
protected:
    // The work tables are copied before their ready checks are replaced, since TearDown and the
    // last test need the real checks back. The options are switched off before any case runs
    // because they change results: the ironman ones decide whether a Golem can be stunned, and
    // disturb_state whether a noticed change interrupts the player.
    void SetUp() override {
        ScreenTest::SetUp();
        std::memcpy(saved_update.data(), update_work, sizeof update_work);
        std::memcpy(saved_redraw.data(), redraw_work, sizeof redraw_work);
        std::memcpy(saved_window.data(), window_work, sizeof window_work);
        std::memcpy(saved_flags, window_flags, sizeof saved_flags);
        for (DeferredWork& work : update_work) work.ready = hold_back;
        for (DeferredWork& work : redraw_work) work.ready = hold_back;
        for (DeferredWork& work : window_work) work.ready = hold_back;
        window_flags[0] = 0xFFFFFFFF;  // the main window shows every display
        ASSERT_NE(terminal_windows[0], nullptr);
        for (int row : {opt::disturb_state, opt::flush_disturb, opt::ironman_shops, opt::ironman_downward,
                        opt::ironman_hard_quests, opt::ironman_empty_levels, opt::ironman_rooms,
                        opt::ironman_nightmare, opt::ironman_small_levels})
            set_option(row, false);
        fresh(RACE_HUMAN, CLASS_WARRIOR);
    }
    // The tables and flags are globals shared with other tests, so they are put back in full.
    // disturb_state is cleared as well because the interruption test ends with it switched on.
    void TearDown() override {
        std::memcpy(update_work, saved_update.data(), sizeof update_work);
        std::memcpy(redraw_work, saved_redraw.data(), sizeof redraw_work);
        std::memcpy(window_work, saved_window.data(), sizeof window_work);
        std::memcpy(window_flags, saved_flags, sizeof saved_flags);
        set_option(opt::disturb_state, false);
        wipe_player_record();
        ScreenTest::TearDown();
    }

    // Builds a known character from a wiped record, so the wipe has to come first. Current and
    // maximum stats are both 15, which makes any later drop show as a value below 15. forget comes
    // last so that requests raised by the preparation itself are not counted against the setter
    // under test.
    static void fresh(int race, int class_id, int level = 1) {
        wipe_player_record();
        set_current_race_and_class(race, class_id);
        player->level = player->max_level = static_cast<int16_t>(level);
        for (int i = 0; i < stat_count; ++i) player->stat_max[i] = player->stat_cur[i] = 15;
        for (int k = 0; k < virtue_slot_count; ++k) player->virtue_ids[k] = watched_virtues[k];
        character_in_play = 1;
        player->skip_more = 1;
        forget();
    }
    // The message line asks for the message window itself.
    static Requests requests() { return {player->update, player->redraw, player->window & ~WINDOW_MESSAGES}; }
    // Virtues are found by id, not by slot. An id held in no slot also gives 0, so the result
    // means "unchanged" only for the watched virtues, which fresh places in the slots.
    static int virtue(int id) {
        for (int k = 0; k < virtue_slot_count; ++k)
            if (player->virtue_ids[k] == id) return player->virtue_values[k];
        return 0;
    }
    // A copy of all the values, taken so that a later comparison can show that no virtue moved in
    // between.
    static std::array<int16_t, virtue_slot_count> virtue_values() {
        std::array<int16_t, virtue_slot_count> values;
        std::memcpy(values.data(), player->virtue_values, sizeof player->virtue_values);
        return values;
    }

    std::array<DeferredWork, update_work_count> saved_update;
    std::array<DeferredWork, redraw_work_count> saved_redraw;
    std::array<DeferredWork, window_work_count> saved_window;
    uint32_t saved_flags[8];
};

// The amount is signed and is the expected value after one onset from zero, so -1 stands for a
// loss of one point.
struct VirtueCost {
    int id, amount;
};

// One row describes a timer completely: the setter, the counter it writes as a pointer to member,
// and what is expected when it starts and ends. This lets the same loops drive every timer, and a
// new plain timer needs only a new row.
struct PlainCase {
    const char* name;
    bool (*change)(int);
    int16_t PlayerRecord::*counter;
    const char* on;
    const char* off;
    // Virtue changes expected at the start only; a virtue left out of the list is expected to stay
    // at zero.
    std::vector<VirtueCost> onset;
    // Expected both when the effect starts and when it ends, but not while a running effect merely
    // changes its length.
    Requests work;       // when noticed
    bool effect_list;    // the effect-list strip is asked for on every call
};

constexpr uint32_t map_windows = WINDOW_OVERHEAD | WINDOW_DUNGEON;

// The table is built once, on the first call, and handed out by reference, so both tests that loop
// over it read the same rows.
const std::vector<PlainCase>& plain_cases() {
    static const std::vector<PlainCase> cases = {
        {"blindness", change_blindness_timer, &PlayerRecord::blindness, "You are blind!", "You can see again.",
         {{VIRTUE_ENLIGHTENMENT, -1}},
         {UPDATE_LIGHT | UPDATE_VIEW | UPDATE_MONSTERS, REDRAW_BLIND | REDRAW_MAP, map_windows}, true},
        {"confusion", change_confusion_timer, &PlayerRecord::confusion, "You are confused!",
         "You feel less confused now.", {{VIRTUE_HARMONY, -1}}, {0, REDRAW_CONFUSED, 0}, true},
        {"poison", change_poison_timer, &PlayerRecord::poison, "You are poisoned!", "You are no longer poisoned.",
         {}, {0, REDRAW_POISONED, 0}, false},
        {"fear", change_fear_timer, &PlayerRecord::fear, "You are terrified!", "You feel bolder now.",
         {{VIRTUE_VALOR, -1}}, {0, REDRAW_AFRAID, 0}, false},
        {"paralysis", change_paralysis_timer, &PlayerRecord::paralysis, "You are paralyzed!", "You can move again.",
         {}, {0, REDRAW_STATE, 0}, true},
        {"hallucination", change_hallucination_timer, &PlayerRecord::hallucination,
         "Oh, wow! Everything looks so cosmic now!", "You can see clearly again.", {},
         {UPDATE_MONSTERS, REDRAW_MAP, map_windows}, true},
        {"haste", change_haste_timer, &PlayerRecord::haste, "You feel yourself moving faster!",
         "You feel yourself slow down.", {{VIRTUE_PATIENCE, -1}}, {UPDATE_BONUS, 0, 0}, true},
        {"slowness", change_slowness_timer, &PlayerRecord::slowness, "You feel yourself moving slower!",
         "You feel yourself speed up.", {}, {UPDATE_BONUS, 0, 0}, true},
        {"stone skin", change_stoneskin_timer, &PlayerRecord::stoneskin, "Your skin turns to stone.",
         "Your skin returns to normal.", {}, {UPDATE_BONUS, 0, 0}, true},
        {"blessing", change_blessing_timer, &PlayerRecord::blessing, "You feel righteous!",
         "The prayer has expired.", {}, {UPDATE_BONUS, 0, 0}, true},
        {"heroism", change_heroism_timer, &PlayerRecord::heroism, "You feel like a hero!", "The heroism wears off.",
         {}, {UPDATE_BONUS | UPDATE_HP, 0, 0}, true},
        {"berserk", change_berserk_timer, &PlayerRecord::berserk, "You feel like a killing machine!",
         "You feel less Berserk.", {}, {UPDATE_BONUS | UPDATE_HP, 0, 0}, true},
        {"evil ward", change_evil_ward_timer, &PlayerRecord::evil_ward, "You feel safe from evil!",
         "You no longer feel safe from evil.", {}, {}, true},
        {"wraith form", change_wraith_timer, &PlayerRecord::wraith_form,
         "You leave the physical world and turn into a wraith-being!", "You feel opaque.", {},
         {UPDATE_BONUS | UPDATE_MONSTERS, REDRAW_MAP, map_windows}, true},
        {"invulnerability", change_invulnerability_timer, &PlayerRecord::invulnerability, "Invulnerability!",
         "The invulnerability wears off.",
         {{VIRTUE_TEMPERANCE, -5}, {VIRTUE_HONOR, -5}, {VIRTUE_SACRIFICE, -5}, {VIRTUE_VALOR, -10}},
         {UPDATE_BONUS | UPDATE_MONSTERS, REDRAW_MAP, map_windows}, true},
        {"telepathy", change_telepathy_timer, &PlayerRecord::telepathy, "You feel your consciousness expand!",
         "Your consciousness contracts again.", {}, {UPDATE_BONUS | UPDATE_MONSTERS, 0, 0}, true},
        {"see invisible", change_see_invisible_timer, &PlayerRecord::see_invisible,
         "Your eyes feel very sensitive!", "Your eyes feel less sensitive.", {},
         {UPDATE_BONUS | UPDATE_MONSTERS, 0, 0}, true},
        {"infravision", change_infravision_timer, &PlayerRecord::infravision, "Your eyes begin to tingle!",
         "Your eyes stop tingling.", {}, {UPDATE_BONUS | UPDATE_MONSTERS, 0, 0}, true},
        {"acid resistance", change_acid_resist_timer, &PlayerRecord::resist_acid, "You feel resistant to acid!",
         "You feel less resistant to acid.", {}, {}, true},
        {"electricity resistance", change_electricity_resist_timer, &PlayerRecord::resist_electricity,
         "You feel resistant to electricity!", "You feel less resistant to electricity.", {}, {}, true},
        {"fire resistance", change_fire_resist_timer, &PlayerRecord::resist_fire, "You feel resistant to fire!",
         "You feel less resistant to fire.", {}, {}, true},
        {"cold resistance", change_cold_resist_timer, &PlayerRecord::resist_cold, "You feel resistant to cold!",
         "You feel less resistant to cold.", {}, {}, true},
        {"poison resistance", change_poison_resist_timer, &PlayerRecord::resist_poison,
         "You feel resistant to poison!", "You feel less resistant to poison.", {}, {}, true},
        {"deep wound", change_deep_wound_timer, &PlayerRecord::cursed_wound, "You feel suddenly weak...",
         "Your wound heals!", {}, {}, true},
    };
    return cases;
}

// Takes each timer through its life: 0 to 20 starts it, 40 and then 1 change it while it runs, -5
// ends it, and a last 0 finds nothing to end. The setter returns true only for the start and the
// end, the two steps where the counter moves between zero and a positive value.
TEST_F(TimedEffects, PlainTimersStartLengthenAndEnd) {
    for (const PlainCase& c : plain_cases()) {
        SCOPED_TRACE(c.name);
        fresh(RACE_HUMAN, CLASS_WARRIOR);
        int16_t& counter = player->*c.counter;
        // Poison and fear do not ask for the strip, so for them a change of length is expected to
        // ask for nothing at all.
        uint32_t strip = c.effect_list ? REDRAW_STATUS_LETTERS : 0;
        Requests noticed_work = c.work;
        noticed_work.redraw |= strip;

        EXPECT_TRUE(c.change(20));
        EXPECT_EQ(counter, 20);
        EXPECT_EQ(messages(), Texts{c.on});
        EXPECT_EQ(requests(), noticed_work);
        // Every watched virtue is checked, not just those in the row, so an unexpected change is
        // caught too. For invulnerability, valor must read -10, temperance, honor and sacrifice
        // -5, and the other four 0.
        for (int id : watched_virtues) {
            int cost = 0;
            for (const VirtueCost& v : c.onset)
                if (v.id == id) cost = v.amount;
            EXPECT_EQ(virtue(id), cost) << virtue_names[id];
        }

        // A running effect lengthened or shortened: stored, the strip asked
        // for, nothing else.
        auto virtues_before = virtue_values();
        // The first value lengthens the effect from 20 to 40 and the second shortens it to 1, the
        // smallest count that still runs. Neither crosses zero, so neither shows a message.
        for (int value : {40, 1}) {
            forget();
            EXPECT_FALSE(c.change(value));
            EXPECT_EQ(counter, value);
            EXPECT_EQ(messages(), Texts{});
            EXPECT_EQ(requests(), (Requests{0, strip, 0}));
        }

        forget();
        // A negative value is stored as 0 and counts as the end. The end asks for the same work as
        // the start, since what the effect altered has to be worked out again, but costs no
        // virtue.
        EXPECT_TRUE(c.change(-5));
        EXPECT_EQ(counter, 0);
        EXPECT_EQ(messages(), Texts{c.off});
        EXPECT_EQ(requests(), noticed_work);
        EXPECT_EQ(virtue_values(), virtues_before);

        forget();
        EXPECT_FALSE(c.change(0));
        EXPECT_EQ(messages(), Texts{});
    }
}

TEST_F(TimedEffects, PlainTimersStopAtTheCap) {
    for (const PlainCase& c : plain_cases()) {
        // The deep wound is left out because a value past the cap closes it instead of being held
        // at the cap; the next test covers that.
        if (c.counter == &PlayerRecord::cursed_wound) continue;
        SCOPED_TRACE(c.name);
        fresh(RACE_HUMAN, CLASS_WARRIOR);
        EXPECT_TRUE(c.change(30000));
        EXPECT_EQ(player->*c.counter, timed_effect_cap);
        // One past the cap is held at the cap. The effect was already running, so this is not
        // noticed.
        EXPECT_FALSE(c.change(timed_effect_cap + 1));
        EXPECT_EQ(player->*c.counter, timed_effect_cap);
    }
}

TEST_F(TimedEffects, DeepWoundClosesPastTheCap) {
    // The counter is written directly, so the wound is open without a start message in the log.
    player->cursed_wound = 300;
    EXPECT_TRUE(change_deep_wound_timer(12000));
    EXPECT_EQ(player->cursed_wound, 0);
    EXPECT_EQ(messages(), Texts{"Your wound heals!"});

    forget();
    // With no wound open, a value past the cap leaves the counter at 0, so nothing ends and
    // nothing is shown.
    EXPECT_FALSE(change_deep_wound_timer(12000));
    EXPECT_EQ(player->cursed_wound, 0);
    EXPECT_EQ(messages(), Texts{});

    // The cap itself is still a valid length; only values above it close the wound.
    EXPECT_TRUE(change_deep_wound_timer(timed_effect_cap));
    EXPECT_EQ(player->cursed_wound, timed_effect_cap);
}

// The counter's starting value, the value passed to the setter and what should come of it. The
// stored value is separate from the one passed because the setter limits its argument: -5 is
// stored as 0 and 20000 as timed_effect_cap.
struct GradedStep {
    int from, to;
    Texts shown;
    bool noticed;
    int stored;
};

// Each step from its own starting value; a noticed one asks for the bonus
// update and the condition's field.
template <size_t N>
void walk_grades(bool (*change)(int), int16_t PlayerRecord::*counter, const GradedStep (&steps)[N],
                 uint32_t field) {
    // The starting value goes straight into the counter, bypassing the setter, so the steps do not
    // depend on each other and can be reordered. forget follows that write, and the messages and
    // requests read below belong to the single call under test.
    for (const GradedStep& s : steps) {
        SCOPED_TRACE(std::to_string(s.from) + " to " + std::to_string(s.to));
        player->*counter = static_cast<int16_t>(s.from);
        forget();
        EXPECT_EQ(change(s.to), s.noticed);
        EXPECT_EQ(player->*counter, s.stored);
        EXPECT_EQ(messages(), s.shown);
        EXPECT_EQ(player->update, s.noticed ? UPDATE_BONUS : 0u);
        EXPECT_EQ(player->redraw, s.noticed ? field : 0u);
        EXPECT_EQ(player->window & ~WINDOW_MESSAGES, 0u);
    }
}

TEST_F(TimedEffects, StunIsNoticedWhenItsGradeMoves) {
    // The steps place the grades at 1 to 50, 51 to 100, and 101 upward. 10 to 50 stays within the
    // first and goes unnoticed, while 10 to 51 crosses into the second. Falling to a lower grade,
    // as from 101 to 60, is noticed and asks for work but shows no message; only reaching 0 does.
    const GradedStep steps[] = {
        {0, 10, {"You have been stunned."}, true, 10},
        {10, 50, {}, false, 50},
        {10, 51, {"You have been heavily stunned."}, true, 51},
        {0, 101, {"You have been knocked out."}, true, 101},
        {60, 101, {"You have been knocked out."}, true, 101},
        {101, 60, {}, true, 60},
        {101, 1, {}, true, 1},
        {60, 0, {"You are no longer stunned."}, true, 0},
        {60, -5, {"You are no longer stunned."}, true, 0},
        {0, -5, {}, false, 0},
        {0, 20000, {"You have been knocked out."}, true, timed_effect_cap},
    };
    // A Mindcrafter never takes the blow to the head, so the messages are
    // only the grades'.
    fresh(RACE_HUMAN, CLASS_MINDCRAFTER);
    walk_grades(change_stun_level, &PlayerRecord::stun, steps, REDRAW_STUN);
    // Confirms that the two knock-outs among the steps took no stat from this class.
    for (int i = 0; i < stat_count; ++i) EXPECT_EQ(player->stat_cur[i], 15);
}

TEST_F(TimedEffects, KnockOutCostsIntelligenceOrWisdomUnlessSustained) {
    // At 10000 the blow always lands; which stats it takes is drawn evenly.
    int int_only = 0, wis_only = 0, both = 0;
    // Sixty seeds sample the random choice while keeping each run repeatable. The generator is
    // seeded after fresh, right before the call, so nothing drawn during preparation shifts the
    // outcome.
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        fresh(RACE_HUMAN, CLASS_WARRIOR);
        rng_seed(seed);
        EXPECT_TRUE(change_stun_level(timed_effect_cap));
        bool lost_int = player->stat_cur[STAT_INT] < 15, lost_wis = player->stat_cur[STAT_WIS] < 15;
        // The expected list is built from the stats that really fell, which ties each loss to its
        // message. The intelligence message comes before the wisdom one when both are lost.
        Texts expected{"You have been knocked out.", "A vicious blow hits your head."};
        if (lost_int) expected.push_back("You feel very stupid.");
        if (lost_wis) expected.push_back("You feel very naive.");
        EXPECT_EQ(messages(), expected);
        int_only += lost_int && !lost_wis;
        wis_only += lost_wis && !lost_int;
        both += lost_int && lost_wis;
        for (int stat : {STAT_STR, STAT_DEX, STAT_CON, STAT_CHR}) EXPECT_EQ(player->stat_cur[stat], 15);
    }
    // The three counts exclude each other, so a sum of 60 proves that every blow cost at least one
    // stat. An even draw would give about 20 each; the bound of more than 5 leaves wide room for
    // chance.
    EXPECT_EQ(int_only + wis_only + both, 60);
    EXPECT_GT(int_only, 5);
    EXPECT_GT(wis_only, 5);
    EXPECT_GT(both, 5);

    fresh(RACE_HUMAN, CLASS_WARRIOR);
    // Sustaining the stats prevents the losses and their messages, but the blow itself is still
    // reported.
    player->sustain[STAT_INT] = player->sustain[STAT_WIS] = 1;
    EXPECT_TRUE(change_stun_level(timed_effect_cap));
    EXPECT_EQ(messages(), (Texts{"You have been knocked out.", "A vicious blow hits your head."}));
    EXPECT_EQ(player->stat_cur[STAT_INT], 15);
    EXPECT_EQ(player->stat_cur[STAT_WIS], 15);

    // A Mindcrafter, however hard the blow.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        fresh(RACE_HUMAN, CLASS_MINDCRAFTER);
        rng_seed(seed);
        EXPECT_TRUE(change_stun_level(timed_effect_cap));
        EXPECT_EQ(messages(), Texts{"You have been knocked out."});
        EXPECT_EQ(player->stat_cur[STAT_INT], 15);
        EXPECT_EQ(player->stat_cur[STAT_WIS], 15);
    }
}

TEST_F(TimedEffects, GolemIsStunnedOnlyUnderTheHarderBirthOptions) {
    fresh(RACE_GOLEM, CLASS_WARRIOR);
    // The request for 80 is treated as 0. The counter was already 0, so there is no change to
    // notice.
    EXPECT_FALSE(change_stun_level(80));
    EXPECT_EQ(player->stun, 0);
    EXPECT_EQ(messages(), Texts{});
    set_option(opt::ironman_small_levels, true);  // not one of them
    EXPECT_FALSE(change_stun_level(80));
    EXPECT_EQ(player->stun, 0);
    set_option(opt::ironman_small_levels, false);

    // Each option is tried alone and cleared again before the next pass, which shows that any one
    // of the six is enough to let a Golem be stunned.
    for (int row : {opt::ironman_shops, opt::ironman_downward, opt::ironman_hard_quests, opt::ironman_empty_levels,
                    opt::ironman_rooms, opt::ironman_nightmare}) {
        SCOPED_TRACE(row);
        fresh(RACE_GOLEM, CLASS_MINDCRAFTER);
        set_option(row, true);
        EXPECT_TRUE(change_stun_level(80));
        EXPECT_EQ(player->stun, 80);
        set_option(row, false);
        // Without the option a stunned Golem shakes it off at the next change.
        forget();
        // 80 and 90 belong to the same grade, so storing 90 would go unnoticed. The true result
        // and the closing message therefore show that the request was turned into 0, ending the
        // stun left from before.
        EXPECT_TRUE(change_stun_level(90));
        EXPECT_EQ(player->stun, 0);
        EXPECT_EQ(messages(), Texts{"You are no longer stunned."});
    }
}

TEST_F(TimedEffects, BleedingTakesSevenGrades) {
    // The steps probe both edges of most grades: graze 1 to 10, light cut 11 to 25, bad cut 26 to
    // 50, nasty cut 51 to 100, severe cut 101 to 200, deep gash 201 to 1000, and mortal wound from
    // 1001. A fall from 1001 to 30 is noticed silently, like a fall in stun.
    const GradedStep steps[] = {
        {0, 1, {"You have been given a graze."}, true, 1},
        {0, 10, {"You have been given a graze."}, true, 10},
        {10, 11, {"You have been given a light cut."}, true, 11},
        {11, 25, {}, false, 25},
        {0, 26, {"You have been given a bad cut."}, true, 26},
        {0, 50, {"You have been given a bad cut."}, true, 50},
        {0, 51, {"You have been given a nasty cut."}, true, 51},
        {0, 100, {"You have been given a nasty cut."}, true, 100},
        {0, 101, {"You have been given a severe cut."}, true, 101},
        {0, 200, {"You have been given a severe cut."}, true, 200},
        {0, 201, {"You have been given a deep gash."}, true, 201},
        {0, 1000, {"You have been given a deep gash."}, true, 1000},
        {0, 1001, {"You have been given a mortal wound."}, true, 1001},
        {0, 20000, {"You have been given a mortal wound."}, true, timed_effect_cap},
        {1001, 30, {}, true, 30},
        {30, 0, {"You are no longer bleeding."}, true, 0},
        {30, -1, {"You are no longer bleeding."}, true, 0},
    };
    fresh(RACE_HUMAN, CLASS_WARRIOR);
    player->sustain[STAT_CHR] = 1;  // keeps the scar out of the messages
    walk_grades(change_bleeding_level, &PlayerRecord::bleeding, steps, REDRAW_WOUND);
    EXPECT_EQ(player->stat_cur[STAT_CHR], 15);
}

TEST_F(TimedEffects, DeepCutsScarUnlessCharismaIsSustained) {
    fresh(RACE_HUMAN, CLASS_WARRIOR);
    EXPECT_TRUE(change_bleeding_level(timed_effect_cap));
    EXPECT_EQ(messages(), (Texts{"You have been given a mortal wound.", "You have been horribly scarred.",
                              "You feel very ugly."}));
    // Only a drop is required, not its size, so the test does not depend on how much charisma one
    // scar takes.
    EXPECT_LT(player->stat_cur[STAT_CHR], 15);

    fresh(RACE_HUMAN, CLASS_WARRIOR);
    player->sustain[STAT_CHR] = 1;
    EXPECT_TRUE(change_bleeding_level(timed_effect_cap));
    // Sustained charisma suppresses the scar message as well as the loss, unlike the blow to the
    // head, which is announced even when the stats are sustained.
    EXPECT_EQ(messages(), Texts{"You have been given a mortal wound."});
    EXPECT_EQ(player->stat_cur[STAT_CHR], 15);
}

TEST_F(TimedEffects, SomeRacesDoNotBleed) {
    struct Case {
        int race, level;
        bool bleeds;
    };
    // The Zombie rows sit on either side of a level limit: at 11 it still bleeds, at 12 it no
    // longer does. The Vampire and Ghoul rows keep those two from being treated like the races
    // that do not bleed.
    const Case cases[] = {
        {RACE_GOLEM, 1, false},   {RACE_SKELETON, 1, false}, {RACE_SPECTRE, 1, false}, {RACE_ZOMBIE, 11, true},
        {RACE_ZOMBIE, 12, false}, {RACE_VAMPIRE, 30, true},  {RACE_GHOUL, 30, true},   {RACE_HUMAN, 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.race) + " at level " + std::to_string(c.level));
        fresh(c.race, CLASS_WARRIOR, c.level);
        player->sustain[STAT_CHR] = 1;
        // A race that does not bleed has the request for 60 turned into 0. The counter stays at 0,
        // so the setter reports no change.
        EXPECT_EQ(change_bleeding_level(60), c.bleeds);
        EXPECT_EQ(player->bleeding, c.bleeds ? 60 : 0);
    }
}

TEST_F(TimedEffects, FoodGradesWithTheirMessagesAndVirtues) {
    struct Case {
        int from, to;
        Texts shown;
        int stored;
        int patience, temperance, harmony;
    };
    // The rows place the grade limits at 500, 1000, 2000, 10000 and 15000, and the lower value of
    // each limit belongs to the grade above it. Temperance follows the grade food starts from: +1
    // from 1000 to 1999, 0 from 500 to 999, -1 below 500. Patience rises only when a hungry
    // character's grade moves, so 1000 to 999 gives +1 to both, while 1500 to 1400 gives
    // temperance alone. Reaching the top grade costs all three virtues.
    const Case cases[] = {
        {9999, 10000, {"You are full!"}, 10000, 0, 0, 0},
        {9999, 25000, {"You have gorged yourself!"}, food_cap, -1, -2, -1},
        {100, 600, {"You are still weak."}, 600, 2, -1, 0},
        {100, 3000, {"You are no longer hungry."}, 3000, 2, -1, 0},
        {600, 1500, {"You are still hungry."}, 1500, 1, 0, 0},
        {1500, 2500, {"You are no longer hungry."}, 2500, 1, 1, 0},
        {1500, 12000, {"You are full!"}, 12000, 1, 1, 0},
        {2500, 1999, {"You are getting hungry."}, 1999, 0, 0, 0},
        {1000, 999, {"You are getting weak from hunger!"}, 999, 1, 1, 0},
        {500, 499, {"You are getting faint from hunger!"}, 499, 1, 0, 0},
        {500, -10, {"You are getting faint from hunger!"}, 0, 1, 0, 0},
        {10000, 9999, {"You are no longer full."}, 9999, 0, 0, 0},
        {15000, 14999, {"You are no longer gorged."}, 14999, 0, 0, 0},
        // Within a grade nothing is shown, but hunger still weighs on the virtues.
        {12000, 11000, {}, 11000, 0, 0, 0},
        {1500, 1400, {}, 1400, 0, 1, 0},
        {100, 50, {}, 50, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        fresh(RACE_HUMAN, CLASS_WARRIOR);
        player->food = static_cast<int16_t>(c.from);
        // In this table a message goes with every change of grade, so an empty list also means a
        // false return and no requests.
        bool noticed = !c.shown.empty();
        EXPECT_EQ(change_food_level(c.to), noticed);
        EXPECT_EQ(player->food, c.stored);
        EXPECT_EQ(messages(), c.shown);
        EXPECT_EQ(requests(), noticed ? (Requests{UPDATE_BONUS, REDRAW_HUNGER, 0}) : Requests{});
        EXPECT_EQ(virtue(VIRTUE_PATIENCE), c.patience);
        EXPECT_EQ(virtue(VIRTUE_TEMPERANCE), c.temperance);
        EXPECT_EQ(virtue(VIRTUE_HARMONY), c.harmony);
    }
}

TEST_F(TimedEffects, NoticedChangesInterruptOnlyWhenAskedTo) {
    struct Case {
        const char* what;
        bool (*change)();
        bool noticed;
    };
    // Each row is a lambda without captures, which converts to a plain function pointer, and it
    // prepares its own starting value. Haste is set to 10 first, so that 30 lengthens it rather
    // than starts it; food at 1500 makes 5000 a change of grade. The last row relies on the wiped
    // record starting with food in the same grade as 8000.
    const Case cases[] = {
        {"blindness starts", [] { return change_blindness_timer(10); }, true},
        {"haste lengthened", [] { player->haste = 10; return change_haste_timer(30); }, false},
        {"stunned", [] { return change_stun_level(10); }, true},
        {"cut", [] { player->sustain[STAT_CHR] = 1; return change_bleeding_level(10); }, true},
        {"fed", [] { player->food = 1500; return change_food_level(5000); }, true},
        {"food within a grade", [] { return change_food_level(8000); }, false},
    };
    for (bool disturb : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (disturb ? ", disturbing" : ""));
            fresh(RACE_HUMAN, CLASS_MINDCRAFTER);
            set_option(opt::disturb_state, disturb);
            // Both values are nonzero so that an interruption, which sets them to 0, can be told
            // from a call that leaves them alone.
            player->resting = 50;
            player->command_repeat = 4;
            EXPECT_EQ(c.change(), c.noticed);
            // Both conditions are needed: an unnoticed change never interrupts, and a noticed one
            // does so only with the option on.
            bool interrupted = disturb && c.noticed;
            EXPECT_EQ(player->resting, interrupted ? 0 : 50);
            EXPECT_EQ(player->command_repeat, interrupted ? 0 : 4);
        }
    }
}

TEST_F(TimedEffects, NoticedChangesAreWorkedOffAtOnce) {
    // The real work again; with no character in play only the character's
    // own recomputations run, and redraws stay for later.
    std::memcpy(update_work, saved_update.data(), sizeof update_work);
    std::memcpy(redraw_work, saved_redraw.data(), sizeof redraw_work);
    std::memcpy(window_work, saved_window.data(), sizeof window_work);
    // fresh had put a character in play during SetUp, so this has to be undone before the first
    // setter is called.
    character_in_play = 0;
    EXPECT_TRUE(change_heroism_timer(10));
    // The start of heroism asks for both of these bits; finding them clear after the call shows
    // that the setter itself had the work done.
    EXPECT_EQ(player->update & (UPDATE_BONUS | UPDATE_HP), 0u);
    EXPECT_EQ(player->redraw & REDRAW_STATUS_LETTERS, REDRAW_STATUS_LETTERS);

    // Clears whatever is still waiting, so the last check sees only what the next two calls leave
    // behind. Lengthening heroism asks for no update; telepathy asks for the bonus and monster
    // updates, and only the bonus one can run here.
    player->update = 0;
    EXPECT_FALSE(change_heroism_timer(20));
    EXPECT_TRUE(change_telepathy_timer(10));
    // Monster visibility needs the level; it waits.
    EXPECT_EQ(player->update, UPDATE_MONSTERS);
}

}  // namespace
