// Timed conditions: one table row per plain counter, and the three graded
// conditions (stun, bleeding, food) with their own steps.
#include "player/timed_effects.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "level/level_changes.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/vitals.h"
#include "player/virtues.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

// A virtue and how far it moves. Rows with fewer than four changes are filled up with zeros, and
// the onset loop passes those entries on as a change of 0.
struct VirtueChange {
    int8_t id;
    int8_t amount;
};

// Describes a counter that is simply on or off. The member pointer lets one function work on
// whichever field the row names. The onset changes apply when the effect starts, not when it is
// extended or ends; the update, redraw and window bits apply at both the start and the end.
struct PlainTimer {
    int16_t PlayerRecord::*counter;
    const char* on_text;
    const char* off_text;
    std::array<VirtueChange, 4> onset;
    uint32_t update;
    uint32_t redraw;
    uint32_t window;
    // Unlike the bits above, this asks for a repaint of the letter strip on every change, noticed
    // or not. It is off for poison and fear, which have no letter there.
    bool redraws_effect_list;
    bool closes_past_cap;  // past the cap the counter drops to 0 instead
};

constexpr uint32_t both_map_windows = WINDOW_OVERHEAD | WINDOW_DUNGEON;
// Turning into a wraith or invulnerable changes how everything is drawn.
constexpr uint32_t apparition_update = UPDATE_BONUS | UPDATE_MONSTERS;

// Each name is an index into timers, so the two lists have to keep the same order. The compiler
// does not check this: swapped rows would change the wrong counter, and a name without a row would
// get an empty entry.
enum TimerRow : int {
    BLINDNESS, CONFUSION, POISON, FEAR, PARALYSIS, HALLUCINATION, HASTE, SLOWNESS, STONESKIN, BLESSING,
    HEROISM, BERSERK, EVIL_WARD, WRAITH, INVULNERABILITY, TELEPATHY, SEE_INVISIBLE, INFRAVISION,
    RESIST_ACID, RESIST_ELECTRICITY, RESIST_FIRE, RESIST_COLD, RESIST_POISON, DEEP_WOUND, TIMER_ROWS
};

// The bits say what has to be recomputed or redrawn when the effect starts or ends. Heroism and
// berserk add UPDATE_HP to the bonus update, and sight effects such as telepathy add
// UPDATE_MONSTERS. The resistances need no more than their letter on the strip.
constexpr std::array<PlainTimer, TIMER_ROWS> timers = {{
    {&PlayerRecord::blindness, "You are blind!", "You can see again.", {{{VIRTUE_ENLIGHTENMENT, -1}}},
     UPDATE_LIGHT | UPDATE_VIEW | UPDATE_MONSTERS, REDRAW_BLIND | REDRAW_MAP, both_map_windows, true, false},
    {&PlayerRecord::confusion, "You are confused!", "You feel less confused now.", {{{VIRTUE_HARMONY, -1}}}, 0,
     REDRAW_CONFUSED, 0, true, false},
    {&PlayerRecord::poison, "You are poisoned!", "You are no longer poisoned.", {}, 0, REDRAW_POISONED, 0, false,
     false},
    {&PlayerRecord::fear, "You are terrified!", "You feel bolder now.", {{{VIRTUE_VALOR, -1}}}, 0, REDRAW_AFRAID, 0,
     false, false},
    {&PlayerRecord::paralysis, "You are paralyzed!", "You can move again.", {}, 0, REDRAW_STATE, 0, true, false},
    {&PlayerRecord::hallucination, "Oh, wow! Everything looks so cosmic now!", "You can see clearly again.", {},
     UPDATE_MONSTERS, REDRAW_MAP, both_map_windows, true, false},
    {&PlayerRecord::haste, "You feel yourself moving faster!", "You feel yourself slow down.",
     {{{VIRTUE_PATIENCE, -1}}}, UPDATE_BONUS, 0, 0, true, false},
    {&PlayerRecord::slowness, "You feel yourself moving slower!", "You feel yourself speed up.", {}, UPDATE_BONUS,
     0, 0, true, false},
    {&PlayerRecord::stoneskin, "Your skin turns to stone.", "Your skin returns to normal.", {}, UPDATE_BONUS, 0, 0,
     true, false},
    {&PlayerRecord::blessing, "You feel righteous!", "The prayer has expired.", {}, UPDATE_BONUS, 0, 0, true,
     false},
    {&PlayerRecord::heroism, "You feel like a hero!", "The heroism wears off.", {}, UPDATE_BONUS | UPDATE_HP, 0, 0,
     true, false},
    {&PlayerRecord::berserk, "You feel like a killing machine!", "You feel less Berserk.", {},
     UPDATE_BONUS | UPDATE_HP, 0, 0, true, false},
    {&PlayerRecord::evil_ward, "You feel safe from evil!", "You no longer feel safe from evil.", {}, 0, 0, 0, true,
     false},
    {&PlayerRecord::wraith_form, "You leave the physical world and turn into a wraith-being!", "You feel opaque.",
     {}, apparition_update, REDRAW_MAP, both_map_windows, true, false},
    {&PlayerRecord::invulnerability, "Invulnerability!", "The invulnerability wears off.",
     {{{VIRTUE_TEMPERANCE, -5}, {VIRTUE_HONOR, -5}, {VIRTUE_SACRIFICE, -5}, {VIRTUE_VALOR, -10}}},
     apparition_update, REDRAW_MAP, both_map_windows, true, false},
    {&PlayerRecord::telepathy, "You feel your consciousness expand!", "Your consciousness contracts again.", {},
     UPDATE_BONUS | UPDATE_MONSTERS, 0, 0, true, false},
    {&PlayerRecord::see_invisible, "Your eyes feel very sensitive!", "Your eyes feel less sensitive.", {},
     UPDATE_BONUS | UPDATE_MONSTERS, 0, 0, true, false},
    {&PlayerRecord::infravision, "Your eyes begin to tingle!", "Your eyes stop tingling.", {},
     UPDATE_BONUS | UPDATE_MONSTERS, 0, 0, true, false},
    {&PlayerRecord::resist_acid, "You feel resistant to acid!", "You feel less resistant to acid.", {}, 0, 0, 0,
     true, false},
    {&PlayerRecord::resist_electricity, "You feel resistant to electricity!",
     "You feel less resistant to electricity.", {}, 0, 0, 0, true, false},
    {&PlayerRecord::resist_fire, "You feel resistant to fire!", "You feel less resistant to fire.", {}, 0, 0, 0,
     true, false},
    {&PlayerRecord::resist_cold, "You feel resistant to cold!", "You feel less resistant to cold.", {}, 0, 0, 0,
     true, false},
    {&PlayerRecord::resist_poison, "You feel resistant to poison!", "You feel less resistant to poison.", {}, 0, 0,
     0, true, false},
    // The cures close a wound by pushing the counter past the cap.
    {&PlayerRecord::cursed_wound, "You feel suddenly weak...", "Your wound heals!", {}, 0, 0, 0, true, true},
}};

// The common end of a noticed change.
bool noticed(uint32_t update, uint32_t redraw, uint32_t window) {
    // The bits are added to those already waiting, and the pending work then runs at once. Callers
    // therefore have to store the new counter first, or the recomputation would still see the old
    // one. The constant result lets them return this call directly.
    if (option_on(opt::disturb_state)) interrupt_player(false);
    player->update |= update;
    player->redraw |= redraw;
    player->window |= window;
    run_pending_updates_and_redraws();
    return true;
}

// Sets the counter to value, which is the new total and not an amount to add. Returns true only
// when the effect starts or ends: going from 5 to 12 is silent and returns false, while 0 to 12
// and 12 to 0 each show a message.
bool change_plain_timer(TimerRow row, int value) {
    const PlainTimer& timer = timers[row];
    int16_t& counter = player->*timer.counter;
    // For a row that closes past the cap, one more than timed_effect_cap becomes 0 here and ends
    // the effect with its off text. In the other rows the same value is cut to the cap on the next
    // line.
    if (value < 0 || (timer.closes_past_cap && value > timed_effect_cap)) value = 0;
    value = std::min(value, timed_effect_cap);

    // A counter below 0 can only come from a damaged record; it counts as off.
    bool was_on = counter > 0;
    bool seen = false;
    if (value > 0 && !was_on) {
        show_message(timer.on_text);
        for (const VirtueChange& change : timer.onset) adjust_virtue(change.id, change.amount);
        seen = true;
    } else if (value == 0 && was_on) {
        show_message(timer.off_text);
        seen = true;
    }
    counter = static_cast<int16_t>(value);
    // Set before the early return, so a silent change marks the strip too; the repaint itself then
    // waits for the next run of pending work.
    if (timer.redraws_effect_list) player->redraw |= REDRAW_STATUS_LETTERS;
    if (!seen) return false;
    return noticed(timer.update, timer.redraw, timer.window);
}

// The birth options under which a Golem can be stunned after all.
bool golem_can_be_stunned() {
    // Any one of the six options is enough.
    for (int row : {opt::ironman_shops, opt::ironman_downward, opt::ironman_hard_quests, opt::ironman_empty_levels,
                    opt::ironman_rooms, opt::ironman_nightmare})
        if (option_on(row)) return true;
    return false;
}

bool cannot_bleed() {
    switch (player->race_id) {
    case RACE_GOLEM:
    case RACE_SKELETON:
    case RACE_SPECTRE: return true;
    // A zombie loses its blood at level 12; the races above never bleed at any level.
    case RACE_ZOMBIE: return player->level > 11;
    default: return false;
    }
}

}  // namespace

// TimerRow is private to this file, so these functions are how other code reaches a row. Each
// takes the new total, with 0 to end the effect, and returns whether the player noticed.
bool change_blindness_timer(int value) { return change_plain_timer(BLINDNESS, value); }
bool change_confusion_timer(int value) { return change_plain_timer(CONFUSION, value); }
bool change_poison_timer(int value) { return change_plain_timer(POISON, value); }
bool change_fear_timer(int value) { return change_plain_timer(FEAR, value); }
bool change_paralysis_timer(int value) { return change_plain_timer(PARALYSIS, value); }
bool change_hallucination_timer(int value) { return change_plain_timer(HALLUCINATION, value); }
bool change_haste_timer(int value) { return change_plain_timer(HASTE, value); }
bool change_slowness_timer(int value) { return change_plain_timer(SLOWNESS, value); }
bool change_stoneskin_timer(int value) { return change_plain_timer(STONESKIN, value); }
bool change_blessing_timer(int value) { return change_plain_timer(BLESSING, value); }
bool change_heroism_timer(int value) { return change_plain_timer(HEROISM, value); }
bool change_berserk_timer(int value) { return change_plain_timer(BERSERK, value); }
bool change_evil_ward_timer(int value) { return change_plain_timer(EVIL_WARD, value); }
bool change_wraith_timer(int value) { return change_plain_timer(WRAITH, value); }
bool change_invulnerability_timer(int value) { return change_plain_timer(INVULNERABILITY, value); }
bool change_telepathy_timer(int value) { return change_plain_timer(TELEPATHY, value); }
bool change_see_invisible_timer(int value) { return change_plain_timer(SEE_INVISIBLE, value); }
bool change_infravision_timer(int value) { return change_plain_timer(INFRAVISION, value); }
bool change_acid_resist_timer(int value) { return change_plain_timer(RESIST_ACID, value); }
bool change_electricity_resist_timer(int value) { return change_plain_timer(RESIST_ELECTRICITY, value); }
bool change_fire_resist_timer(int value) { return change_plain_timer(RESIST_FIRE, value); }
bool change_cold_resist_timer(int value) { return change_plain_timer(RESIST_COLD, value); }
bool change_poison_resist_timer(int value) { return change_plain_timer(RESIST_POISON, value); }
bool change_deep_wound_timer(int value) { return change_plain_timer(DEEP_WOUND, value); }

// Gives 1 for 1 to 50, 2 for 51 to 100 and 3 above that; 0 and negative values give 0. The result
// indexes both the panel's texts and the messages in stun below.
int stun_grade(int value) {
    if (value > 100) return 3;
    if (value > 50) return 2;
    return value > 0 ? 1 : 0;
}

int bleeding_grade(int value) {
    // Checked from the worst down, so the first floor exceeded decides. A value of 60 passes over
    // 1000, 200 and 100, exceeds 50 at i = 3 and gives grade 4. The floors themselves belong to
    // the grade below: 10 is still grade 1 and 11 is grade 2.
    constexpr int floors[] = {1000, 200, 100, 50, 25, 10, 0};
    for (int i = 0; i < 7; ++i)
        if (value > floors[i]) return 7 - i;
    return 0;
}

int food_grade(int value) {
    // Here a floor belongs to its own grade, unlike in bleeding_grade: 2000 is already grade 3 and
    // 1999 is grade 2. Below 500 no floor is reached and the grade is 0.
    constexpr int floors[] = {15000, 10000, 2000, 1000, 500};
    for (int i = 0; i < 5; ++i)
        if (value >= floors[i]) return 5 - i;
    return 0;
}

namespace {

// Stun and bleeding: noticed when the grade moves; a worse grade may leave
// lasting harm.
struct GradedCondition {
    int16_t PlayerRecord::*counter;
    int (*grade)(int value);
    // Slot 0 is null because a grade that has risen is at least 1. Stun fills only the first four
    // slots, which is enough as stun_grade stops at 3.
    std::array<const char*, 8> worse;  // by the new grade
    const char* ended;
    uint32_t redraw;
    void (*harm)();
};

// Sets the condition to value, again a new total. Immunity turns any value into 0, so it also ends
// a condition that is already there.
bool change_graded(const GradedCondition& condition, int value, bool immune) {
    value = immune ? 0 : std::clamp(value, 0, timed_effect_cap);
    int16_t& counter = player->*condition.counter;
    int old_grade = condition.grade(counter);
    int new_grade = condition.grade(value);
    bool seen = new_grade != old_grade;
    if (new_grade > old_grade) {
        // The chance of harm below follows the new total, not the increase. A value of 200 passes
        // if the first roll plus one is at most 199; otherwise a second roll gives one more chance
        // in sixteen.
        show_message(condition.worse[static_cast<size_t>(new_grade)]);
        // More likely the harder the blow.
        if (1 + rng_below(1000) < value || rng_below(16) == 0) condition.harm();
    } else if (new_grade < old_grade && new_grade == 0) {
        // Only a full recovery has a message. A drop from grade 3 to 2 is silent here, yet it
        // still counts as noticed and gets the update and redraw.
        show_message(condition.ended);
    }
    counter = static_cast<int16_t>(value);
    if (!seen) return false;
    return noticed(UPDATE_BONUS, condition.redraw, 0);
}

void drain_unless_sustained(int stat) {
    if (!player->sustain[stat]) drain_stat(stat);
}

// Harm from stun can drain intelligence, wisdom or both, each only if it is not sustained.
const GradedCondition stun = {
    &PlayerRecord::stun,
    stun_grade,
    {nullptr, "You have been stunned.", "You have been heavily stunned.", "You have been knocked out."},
    "You are no longer stunned.",
    REDRAW_STUN,
    [] {
        // A Mindcrafter's trained mind takes the blow.
        if (player->class_id == CLASS_MINDCRAFTER) return;
        show_message("A vicious blow hits your head.");
        // Outcome 0 drains both stats, 1 only intelligence and 2 only wisdom.
        int outcome = rng_below(3);
        if (outcome != 2) drain_unless_sustained(STAT_INT);
        if (outcome != 1) drain_unless_sustained(STAT_WIS);
    },
};

const GradedCondition bleeding = {
    &PlayerRecord::bleeding,
    bleeding_grade,
    {nullptr, "You have been given a graze.", "You have been given a light cut.", "You have been given a bad cut.",
     "You have been given a nasty cut.", "You have been given a severe cut.", "You have been given a deep gash.",
     "You have been given a mortal wound."},
    "You are no longer bleeding.",
    REDRAW_WOUND,
    [] {
        // A sustained stat ends the harm before its message, whereas the blow to the head is
        // announced even if both of its stats are sustained.
        if (player->sustain[STAT_CHR]) return;
        show_message("You have been horribly scarred.");
        drain_stat(STAT_CHR);
    },
};

}  // namespace

bool change_stun_level(int value) {
    // A Golem is immune unless one of the options checked above is on.
    return change_graded(stun, value, player->race_id == RACE_GOLEM && !golem_can_be_stunned());
}

bool change_bleeding_level(int value) { return change_graded(bleeding, value, cannot_bleed()); }

bool change_food_level(int value) {
    value = std::clamp(value, 0, food_cap);
    // Both grades are taken before player->food is overwritten, as the virtue changes and the
    // messages depend on where the player came from.
    int old_grade = food_grade(player->food);
    int new_grade = food_grade(value);

    // Eating out of hunger takes patience; going hungry, temperance.
    if (old_grade == 0 && new_grade > 0) adjust_virtue(VIRTUE_PATIENCE, 2);
    else if (old_grade <= 2 && new_grade != old_grade) adjust_virtue(VIRTUE_PATIENCE, 1);
    // These two look only at the old grade, so they apply on every call, even when the grade does
    // not move: each change made between 1000 and 1999 adds 1 to temperance, and each made below
    // 500 takes 1 away.
    if (old_grade == 2) adjust_virtue(VIRTUE_TEMPERANCE, 1);
    if (old_grade == 0) adjust_virtue(VIRTUE_TEMPERANCE, -1);

    bool seen = false;
    if (new_grade > old_grade) {
        // Indexed by the new grade, so a jump over several grades shows one message: from 400 to
        // 12000 goes from grade 0 to 4 and says only that the player is full. Slot 0 is null
        // because a rise cannot end at grade 0.
        static constexpr const char* rising[] = {nullptr, "You are still weak.", "You are still hungry.",
                                                 "You are no longer hungry.", "You are full!",
                                                 "You have gorged yourself!"};
        show_message(rising[new_grade]);
        // Inside the rising branch, so the penalty falls once on reaching 15000 and not again for
        // eating more while gorged.
        if (new_grade == 5) {
            adjust_virtue(VIRTUE_HARMONY, -1);
            adjust_virtue(VIRTUE_PATIENCE, -1);
            adjust_virtue(VIRTUE_TEMPERANCE, -2);
        }
        seen = true;
    } else if (new_grade < old_grade) {
        // Five texts are enough, since a fall ends at grade 4 at the highest.
        static constexpr const char* falling[] = {"You are getting faint from hunger!",
                                                  "You are getting weak from hunger!", "You are getting hungry.",
                                                  "You are no longer full.", "You are no longer gorged."};
        show_message(falling[new_grade]);
        seen = true;
    }
    player->food = static_cast<int16_t>(value);
    if (!seen) return false;
    return noticed(UPDATE_BONUS, REDRAW_HUNGER, 0);
}

// Each condition goes through its own function, so those that were active show their closing
// message and request their redraws, while the others stay quiet. A value of 0 cannot raise a
// grade, so no lasting harm can follow. Slowness, the deep wound and hunger are not touched.
void end_ailments() {
    change_blindness_timer(0);
    change_confusion_timer(0);
    change_poison_timer(0);
    change_fear_timer(0);
    change_paralysis_timer(0);
    change_hallucination_timer(0);
    change_stun_level(0);
    change_bleeding_level(0);
}
