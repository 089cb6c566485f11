/*
 * Keeps the player's 96 mutation rows as bits in 32-bit words, and gains, loses, lists and applies
 * them. A gain goes from pick_mutation through the race's leaning to setting the bit and clearing
 * contrary rows; a loss just picks a held row and clears it. Both finish in after_change, which
 * refreshes the stored regeneration percentage and has the bonuses computed again. The third
 * word's passive rows enter that computation through apply_mutation_bonuses.
 */
#include "player/mutations.h"

#include <algorithm>
#include <bit>

#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/virtues.h"
#include "records/text_viewer.h"
#include "terminal/file_io.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

int mutation_regen_percent = 100;

namespace {

constexpr int patron_draw_first = 109;  // row 57's two draws, barren for a Chaos-Warrior

void set_row(int row) { player->mutations[row / 32] |= 1u << (row % 32); }
void clear_row(int row) { player->mutations[row / 32] &= ~(1u << (row % 32)); }

// The row a draw 0..192 falls on, or -1 for none.
int row_of_draw(int draw) {
    // For a Chaos-Warrior draws 109 and 110 give no row. pick_mutation counts such a draw as a
    // used attempt and goes on to the next.
    if (player->class_id == CLASS_CHAOS_WARRIOR && (draw == patron_draw_first || draw == patron_draw_first + 1))
        return -1;
    // Walks down the weights until the draw turns negative. If row 0 weighed 3 and row 1 weighed
    // 2, a draw of 4 would become 1 and then -1, landing on row 1. A row of weight 0 can't be
    // drawn.
    for (int row = 0; row < mutation_row_count; ++row) {
        draw -= mutation_weight(row);
        if (draw < 0) return row;
    }
    return -1;
}

// A race that leans to one mutation: the row it takes in place of the drawn
// one, while it lacks it, when 1d10 is at most the odds.
struct Leaning {
    int race, row, odds;
};
constexpr Leaning leanings[] = {
    {RACE_VAMPIRE, 2, 6}, {RACE_IMP, 39, 6}, {RACE_YEEK, 13, 6}, {RACE_BEASTMAN, 17, 1}, {RACE_MINDFLAYER, 48, 6},
};

// What a gain takes away: the held row goes with its message, not its lose text.
struct Contrary {
    int gained, cancelled;
    const char* text;
};
// Each pair is entered in both directions, so the newer mutation wins whichever it is. A new pair
// needs two entries to keep that so.
constexpr Contrary contraries[] = {
    {64, 65, "You no longer feel puny!"},
    {65, 64, "You no longer feel super-strong!"},
    {66, 67, "You are no longer moronic."},
    {67, 66, "Your brain is no longer a living computer."},
    {85, 84, "You lose your scales."},
    {85, 71, "Your flesh rots no longer."},
    {85, 83, "You lose your warts."},
    {83, 85, "Your skin is no longer made of steel."},
    {84, 85, "Your skin is no longer made of steel."},
    {71, 85, "Your skin is no longer made of steel."},
    {71, 88, "You stop regenerating."},
    {87, 33, "You are no longer cowardly."},
    {88, 71, "Your flesh stops rotting."},
    {90, 91, "Your joints stop hurting."},
    {91, 90, "You no longer feel limber."},
    {33, 87, "You no longer feel fearless."},
    {40, 46, "Your nose is no longer elephantine."},
    {46, 40, "You no longer have a hard beak."},
};

void after_change() {
    // Must run after the bits have changed, since the factor is counted from them. The update flag
    // likewise has to be raised before the pending updates are run.
    mutation_regen_percent = mutation_regen_factor();
    player->update |= UPDATE_BONUS;
    run_pending_updates_and_redraws();
}

// What each passive row adds to the bonuses.
void add_passive_bonus(int row) {
    PlayerRecord& p = *player;
    auto stat = [&p](int which, int amount) { p.stat_add[which] = static_cast<int16_t>(p.stat_add[which] + amount); };
    // The real and the known armour bonus move together, so the displayed value includes the
    // mutation.
    auto armour = [&p](int amount) {
        p.to_ac = static_cast<int16_t>(p.to_ac + amount);
        p.known_to_ac = static_cast<int16_t>(p.known_to_ac + amount);
    };
    auto add = [](int16_t& field, int amount) { field = static_cast<int16_t>(field + amount); };
    switch (row) {
    case 64: stat(STAT_STR, 4); break;
    case 65: stat(STAT_STR, -4); break;
    case 66: stat(STAT_INT, 4), stat(STAT_WIS, 4); break;
    case 67: stat(STAT_INT, -4), stat(STAT_WIS, -4); break;
    case 68: stat(STAT_CON, 4); break;
    case 69: stat(STAT_CON, 2), add(p.speed, -2); break;
    case 70: stat(STAT_CON, -4); break;
    // This switches regeneration off even when something applied earlier gave it.
    case 71: stat(STAT_CON, -2), stat(STAT_CHR, -1), p.regeneration = 0; break;
    case 72: stat(STAT_CHR, -4); break;
    case 73: stat(STAT_CHR, -1); break;
    case 75: add(p.skill_search, 15), add(p.skill_perception, 15); break;
    case 76: add(p.skill_save, 15 + p.level / 5); break;
    case 77: add(p.skill_stealth, -3); break;
    case 78: add(p.infravision_range, 3); break;
    case 79: add(p.speed, 3); break;
    case 80: add(p.speed, -3); break;
    case 81: p.electricity_aura = 1; break;
    case 82: p.fire_aura = 1, p.permanent_light = 1; break;
    case 83: stat(STAT_CHR, -2), armour(5); break;
    case 84: stat(STAT_CHR, -1), armour(10); break;
    case 85: stat(STAT_DEX, -1), armour(25); break;
    case 86: p.feather_fall = 1; break;
    case 87: p.resist_fear = 1; break;
    case 88: p.regeneration = 1; break;
    case 89: p.telepathy_perm = 1; break;
    case 90: stat(STAT_DEX, 3); break;
    case 91: stat(STAT_DEX, -3); break;
    case 94: p.free_action = 1, add(p.skill_stealth, 1); break;
    default: break;  // 74 comes last; 92, 93 and 95 are read where they act
    }
}

}  // namespace

bool has_mutation(int row) { return (player->mutations[row / 32] >> (row % 32)) & 1u; }

bool pick_mutation(int choice, bool gaining, int& row) {
    if (choice < 0 || choice > mutation_draw_count) choice = 0;
    // A fixed choice leads to the same row each time, so one attempt is enough. A random loss
    // needs many more: a single held row of weight 1 turns up once in 193 draws on average, about
    // ten times in 2000.
    const int attempts = choice != 0 ? 1 : gaining ? 20 : 2000;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const int drawn = row_of_draw(choice != 0 ? choice - 1 : rng_below(mutation_draw_count));
        if (drawn < 0) continue;
        row = drawn;
        // One comparison serves both uses: gaining accepts a row that is not held, losing one that
        // is.
        if (has_mutation(row) != gaining) return true;
    }
    return false;
}

bool gain_mutation(int choice) {
    int row = 0;
    if (!pick_mutation(choice, true, row)) {
        show_message("You feel normal.");
        return false;
    }
    adjust_virtue(VIRTUE_CHANCE, 1);
    for (const Leaning& leaning : leanings) {
        if (leaning.race != player->race_id) continue;
        // The leaning replaces the drawn row only while it is not held, so the row set below is
        // new in either case. Odds of 6 mean six times in ten, and the Beastman's 1 means one in
        // ten.
        if (!has_mutation(leaning.row) && 1 + rng_below(10) <= leaning.odds) row = leaning.row;
        break;
    }
    const PowerRecord& record = mutation_record(row);
    show_message("You mutate!");
    show_message(record.description);
    show_message(record.gain_text);
    set_row(row);
    // The search doesn't stop at the first match: gaining row 85 can clear 84, 71 and 83 together.
    for (const Contrary& contrary : contraries) {
        if (contrary.gained != row || !has_mutation(contrary.cancelled)) continue;
        show_message(contrary.text);
        clear_row(contrary.cancelled);
    }
    after_change();
    return true;
}

bool lose_mutation(int choice) {
    int row = 0;
    if (!pick_mutation(choice, false, row)) return false;
    show_message(mutation_record(row).lose_text);
    clear_row(row);
    after_change();
    return true;
}

int count_bits(uint32_t word) { return std::popcount(word); }

int count_mutations() {
    int held = 0;
    for (uint32_t word : player->mutations) held += count_bits(word);
    return held;
}

int mutation_regen_factor() {
    int held = count_mutations();
    int penalty = 10;
    // A Beastman with 13 mutations counts 3 at 5 points each and keeps 85; another race with 13
    // would reach -30 and is held at 10.
    if (player->race_id == RACE_BEASTMAN) held -= 10, penalty = 5;
    if (held <= 0) return 100;
    return std::max(10, 100 - penalty * held);
}

bool write_mutation_list(FILE* file) {
    if (file == nullptr) return true;
    for (int row = 0; row < mutation_row_count; ++row)
        if (has_mutation(row) && write_text_line(file, mutation_record(row).description) != 0) return false;
    return true;
}

void show_mutation_list() {
    char name[1024];
    if (make_temp_path(name, sizeof name) != 0) return;
    FILE* file = open_text_file(name, "w");
    if (file != nullptr) {
        // The file is closed even after a failed write, and before the viewer opens it, so that
        // buffered lines are in it by then.
        const bool written = write_mutation_list(file);
        // A part of the list would pass for all of it.
        if (close_text_file(file) != 0 || !written) {
            remove_file(name);
            return;
        }
    }
    browse_text_file(name, "Mutations", 0, 0);
    remove_file(name);
}

void apply_mutation_bonuses() {
    for (int row = 64; row < 95; ++row)
        if (has_mutation(row)) add_passive_bonus(row);
    // Has to follow the loop, or rows such as 72 and 83 would move charisma away from zero again.
    // It also wipes charisma bonuses added before this call.
    if (has_mutation(MUT_ILLUSION_MASK)) player->stat_add[STAT_CHR] = 0;
}
