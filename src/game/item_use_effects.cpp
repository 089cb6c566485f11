/*
 * Applies the shared effects of used items to the player record, mostly through the timer and
 * vitals functions. The functions that change something return a bool the caller can use to decide
 * whether the effect was noticed. Where several effects run in a row, their results are gathered
 * with |=, which evaluates each call even after one has already returned true.
 */
#include "game/item_use_effects.h"

#include "monster/summoning.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

constexpr int more_haste = 5;
constexpr int least_haste = 15;

}  // namespace

bool player_resists_poison() { return player->resist_poison_perm || player->resist_poison > 0; }
bool player_resists_fire() { return player->resist_fire_perm || player->immune_fire || player->resist_fire > 0; }
bool player_resists_cold() { return player->resist_cold_perm || player->immune_cold || player->resist_cold > 0; }

bool mend_cursed_wound(int amount, const char* text) {
    if (player->cursed_wound == 0) return false;
    change_deep_wound_timer(player->cursed_wound + amount);
    // The timer is read again because the change above may have closed the wound.
    if (player->cursed_wound != 0) show_message(text);
    return true;
}

bool heal_and_cure(int amount, uint32_t cures) {
    // The && keeps the healing call from running at all for an amount of 0.
    bool seen = amount > 0 && heal_player_hp(amount);
    if (cures & CURE_FEAR) seen |= change_fear_timer(0);
    if (cures & CURE_BLINDNESS) seen |= change_blindness_timer(0);
    if (cures & CURE_CONFUSION) seen |= change_confusion_timer(0);
    if (cures & CURE_POISON) seen |= change_poison_timer(0);
    if (cures & CURE_STUN) seen |= change_stun_level(0);
    if (cures & CURE_CUTS) seen |= change_bleeding_level(0);
    if (cures & CURE_HALLUCINATION) seen |= change_hallucination_timer(0);
    return seen;
}

bool hasten_player(int spread) {
    if (player->haste != 0) {
        change_haste_timer(player->haste + more_haste);
        return false;
    }
    return change_haste_timer(least_haste + rng_below(spread));
}

bool restore_full_mana() {
    if (player->mana >= player->max_mana) return false;
    player->mana = player->max_mana;
    // The leftover fraction is dropped so that mana does not stand above its maximum.
    player->mana_fraction = 0;
    show_message("Your feel your head clear.");
    player->redraw |= REDRAW_MANA;
    player->window |= WINDOW_SPELLS | WINDOW_CHARACTER;
    return true;
}

bool restore_all_stats() {
    bool any = false;
    for (int stat = STAT_STR; stat <= STAT_CHR; ++stat) any |= restore_stat_with_message(stat);
    return any;
}

// With a spread of 3 the first try is certain, the second needs a draw of 1 or 2, the third a draw
// of 2, and a fourth cannot happen.
bool summon_near_player(int type, int spread) {
    bool came = false;
    // Counting the tries, not the arrivals, so that a full level ends it.
    for (int tried = 0; tried < rng_below(spread) + 1; ++tried)
        came |= summon_monster_near(0, player->y, player->x, player->depth, type, true, false, false);
    return came;
}
