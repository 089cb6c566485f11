/*
 * Turns a monster met in a dream into harm, or into laughter when the player is hallucinating. A
 * vision draws a race through a temporary filter and hands it to a chain of throws, all against
 * one power worked out from that race. If the first throw passes, nothing happens; after it fails,
 * each further failed throw deals its harm and stops, while a pass moves on to the next step, the
 * last being a mutation. Results land in the global player record, mostly through the timer and
 * stat setters. The power, throw, word and laugh helpers are public so other encounters can share
 * the same rules.
 */
#include "player/horror.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "monster/race_selection.h"
#include "player/deferred_work.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/polymorph.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

constexpr int nightmare_level = 128;
constexpr int timer_bound = 10000;

constexpr std::array<const char*, 20> horror_adjectives = {
    "abominable", "abysmal",   "appalling", "baleful",     "blasphemous", "disgusting", "dreadful",
    "filthy",     "grisly",    "hideous",   "hellish",     "horrible",    "infernal",   "loathsome",
    "nightmarish", "repulsive", "sacrilegious", "terrible", "unclean",    "unspeakable",
};
constexpr std::array<const char*, 22> funny_adjectives = {
    "silly",     "hilarious",  "absurd",   "insipid", "ridiculous", "laughable",        "ludicrous", "far-out",
    "groovy",    "postmodern", "fantastic", "dadaistic", "cubistic", "cosmic",          "awesome",
    "incomprehensible", "fabulous", "amazing", "incredible", "chaotic", "wild",         "preposterous",
};
constexpr std::array<const char*, 5> funny_comments = {"Wow, cosmic, man!", "Rad!", "Groovy!", "Cool!", "Far out!"};

template <size_t N>
const char* pick(const std::array<const char*, N>& words) {
    // The table's own size bounds the draw, so adding or removing words needs no change here
    // beyond the array's declared length.
    return words[static_cast<size_t>(rng_below(static_cast<int>(N)))];
}

bool is_vowel(char ch) {
    // The cast matters because std::tolower is undefined for a negative char other than EOF, which
    // plain char can hold.
    switch (std::tolower(static_cast<unsigned char>(ch))) {
        case 'a': case 'e': case 'i': case 'o': case 'u': return true;
        default: return false;
    }
}

// The row picks both the 32-bit word and, through its record's mask, the bit inside it: row 40
// lives in word 1. Callers must ask for UPDATE_BONUS themselves afterwards, as go_mad does.
void set_mutation(int row) { player->mutations[row / 32] |= mutation_record(row).mask; }
void clear_mutation(int row) { player->mutations[row / 32] &= ~mutation_record(row).mask; }

void confuse() {
    // The setter takes the new total, not the increase, so the running timer is added in: 4 to 8
    // on top of what is left.
    if (!player->resist_confusion) change_confusion_timer(player->confusion + 4 + rng_below(5));
}
void hallucinate() { change_hallucination_timer(player->hallucination + 250 + rng_below(151)); }

// The undead and the Imp have seen worse.
bool escapes_horror() {
    // A level 30 Imp escapes 50 times in 100, and a level 30 undead 40 times in 100.
    if (player->race_id == RACE_IMP) return rng_below(100) < player->level + 20;
    return undead_player_race() && rng_below(100) < player->level + 10;
}

// The repeated drains end one time in 100 at least, whatever guilt has
// done to the saving throw.
void drain_while_failing(int stat) {
    // The loop runs until a roll falls below the save, so a save of 25 costs three drains on
    // average and one of 100 or more costs none.
    const int save = std::max<int>(player->skill_save, 1);
    while (rng_below(100) >= save) drain_stat(stat);
}

void go_mad() {
    const bool moronic = has_mutation(MUT_MORONIC), berserk = has_mutation(MUT_BERSERKER_FITS);
    // A resistance counts as if the mutation were already there, so a protected character is not
    // given that one.
    const bool coward = has_mutation(MUT_COWARDICE) || player->resist_fear;
    const bool insane = has_mutation(MUT_HALLUCINATORY_INSANITY) || player->resist_chaos;
    // This return must stay ahead of the loop: with all four ruled out, no draw could ever break
    // out of it.
    if (moronic && berserk && coward && insane) return;
    // A draw that lands on a ruled-out mutation is simply rolled again, which leaves the remaining
    // ones equally likely.
    for (;;) {
        const int which = 1 + rng_below(4);
        if (which == 1 && !moronic) {
            // The opposite mutation is removed first so that the two are not held together;
            // cowardice below does the same with fearlessness.
            if (has_mutation(MUT_LIVING_COMPUTER)) {
                show_message("Your brain is no longer a living computer.");
                clear_mutation(MUT_LIVING_COMPUTER);
            }
            show_message("You turn into an utter moron!");
            set_mutation(MUT_MORONIC);
            break;
        }
        if (which == 2 && !coward) {
            if (has_mutation(MUT_FEARLESS)) {
                show_message("You are no longer fearless.");
                clear_mutation(MUT_FEARLESS);
            }
            show_message("You become paranoid!");
            set_mutation(MUT_COWARDICE);
            break;
        }
        if (which == 3 && !insane) {
            show_message("You are afflicted by a hallucinatory insanity!");
            set_mutation(MUT_HALLUCINATORY_INSANITY);
            break;
        }
        if (which == 4 && !berserk) {
            show_message("You become subject to fits of berserk rage!");
            set_mutation(MUT_BERSERKER_FITS);
            break;
        }
    }
    // The bits were changed directly, so the bonuses have to be worked out again, and only after
    // both the removal and the gain are in place.
    player->update |= UPDATE_BONUS;
    run_pending_updates_and_redraws();
}

}  // namespace

bool undead_player_race() {
    switch (player->race_id) {
        case RACE_SKELETON: case RACE_ZOMBIE: case RACE_VAMPIRE: case RACE_SPECTRE: case RACE_GHOUL: return true;
        default: return false;
    }
}

int horror_power(const MonsterRace& race) {
    int power = race.level + 10;
    // Unique is tested first, so a unique that also carries the group flag is doubled and not
    // halved. At level 40 the power is 50, giving 100 for a unique and 25 for a group race.
    if (race.flags[0] & MONSTER1_UNIQUE) power *= 2;
    else if (race.flags[0] & MONSTER1_FRIENDS) power /= 2;
    return power;
}

// The division truncates: a save of 60 passes 60 times in 100 against power 100, and without fail
// against power 50, where the quotient is 120. Power must not be 0, which horror_power keeps for
// races of level 0 and up.
bool horror_throw_passes(int power) { return rng_below(100) < player->skill_save * 100 / power; }

const char* horror_adjective() { return pick(horror_adjectives); }
const char* funny_adjective() { return pick(funny_adjectives); }
const char* funny_comment() { return pick(funny_comments); }

void learn_race_horror(MonsterRace& race) { race.lore_flags[3] |= MONSTER4_ELDRITCH_HORROR; }

// The sum is made as an int and capped before it is narrowed to int16_t, so a long hallucination
// cannot wrap round to a negative count.
void laugh_at_horror(int race_level) {
    if (rng_below(3) != 0) return;
    show_message(funny_comment());
    // Straight onto the counter, with no setter's message.
    player->hallucination =
        static_cast<int16_t>(std::min(player->hallucination + 1 + rng_below(race_level), timer_bound));
}

bool race_fits_nightmare(int race) {
    const MonsterRace& record = monster_races.records[race];
    return (record.flags[3] & MONSTER4_ELDRITCH_HORROR) && record.level > player->level;
}

void show_nightmare_vision() {
    show_message("A horrible vision enters your mind.");
    prepare_monster_selection(race_fits_nightmare, nullptr);
    const int race = pick_monster_race(nightmare_level);
    // The filter is taken off again straight after the draw, or later monster picks would be held
    // to nightmare races as well.
    prepare_monster_selection(nullptr, nullptr);
    if (race != 0) nightmare_visage_horror(race);
}

void nightmare_visage_horror(int race_index) {
    if (race_index <= 0 || static_cast<size_t>(race_index) >= monster_races.count) return;
    MonsterRace& race = monster_races.records[race_index];
    const char* bare = monster_races.name_of(race);
    const int power = horror_power(race);
    std::string name = bare;
    // Uniques go by their bare name, others get an article chosen by the first letter. The
    // horrified message further down uses the bare name for both.
    if (!(race.flags[0] & MONSTER1_UNIQUE)) name = std::string(is_vowel(bare[0]) ? "an " : "a ") + bare;
    if (horror_throw_passes(power)) {
        show_message_formatted("%^s chases you through your dreams.", name.c_str());
        return;
    }
    // A hallucinating player leaves here, so the race's recall learns nothing and none of the harm
    // below can happen.
    if (player->hallucination) {
        show_message_formatted("You behold the %s visage of %s!", funny_adjective(), name.c_str());
        laugh_at_horror(race.level);
        return;
    }
    show_message_formatted("You behold the %s visage of %s!", horror_adjective(), bare);
    // This comes before the escape roll, so even a character who shrugs off the horror remembers
    // what the race does.
    learn_race_horror(race);
    if (escapes_horror()) return;
    // Each step makes a fresh roll at the same odds; failing it settles the outcome, passing it
    // leads deeper. Reaching go_mad takes one failure followed by five passes: at 60 in 100 that
    // is 0.4 times 0.6 to the fifth, about 3 in 100.
    if (!horror_throw_passes(power)) {
        confuse();
        if (!player->resist_chaos && rng_below(3) == 0) hallucinate();
        return;
    }
    if (!horror_throw_passes(power)) {
        drain_stat(STAT_INT);
        drain_stat(STAT_WIS);
        return;
    }
    if (!horror_throw_passes(power)) {
        confuse();
        if (!player->free_action) change_paralysis_timer(player->paralysis + 4 + rng_below(5));
        drain_while_failing(STAT_INT);
        drain_while_failing(STAT_WIS);
        if (!player->resist_chaos) hallucinate();
        return;
    }
    if (!horror_throw_passes(power)) {
        // Both results are stored before they are combined, because calling inside the || would
        // skip the wisdom loss whenever intelligence had dropped.
        const bool lost_int = lower_stat_value(STAT_INT, 10, true);
        const bool lost_wis = lower_stat_value(STAT_WIS, 10, true);
        if (lost_int || lost_wis) show_message("You feel much less sane than before.");
        return;
    }
    if (!horror_throw_passes(power)) {
        forget_knowledge();
        show_message("You forget everything in your utmost terror!");
        return;
    }
    go_mad();
}
