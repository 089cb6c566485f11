/*
 * Runs the four elements through one routine, harm_player, with a constant Element row telling it
 * which player fields, stat and item test to use. Damage is scaled first, then a stat may drain,
 * armour may take part of the blow, the player is hurt, and last the pack suffers.
 */
#include "effect/player_elemental_harm.h"

#include <cstdint>

#include "effect/elemental_harm.h"
#include "object/item.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/vitals.h"
#include "terminal/rng.h"

namespace {

constexpr int drain_odds = 50;
constexpr int no_stat = -1;

// The pointers to members let one routine read whichever immunity and resistance fields the row
// names.
struct Element {
    uint8_t PlayerRecord::*immunity;
    uint8_t PlayerRecord::*resistance;
    int16_t PlayerRecord::*timed_resistance;
    int drained_stat;  // drained now and then without either resistance
    bool (*destroyable)(const Item&);
    bool strikes_armour;
};

constexpr Element acid{&PlayerRecord::immune_acid, &PlayerRecord::resist_acid_perm, &PlayerRecord::resist_acid,
                       STAT_CHR, item_destroyable_by_acid, true};
constexpr Element elec{&PlayerRecord::immune_electricity, &PlayerRecord::resist_electricity_perm,
                       &PlayerRecord::resist_electricity, STAT_DEX, item_destroyable_by_elec, false};
constexpr Element fire{&PlayerRecord::immune_fire, &PlayerRecord::resist_fire_perm, &PlayerRecord::resist_fire,
                       no_stat, item_destroyable_by_fire, false};
constexpr Element cold{&PlayerRecord::immune_cold, &PlayerRecord::resist_cold_perm, &PlayerRecord::resist_cold,
                       STAT_DEX, item_destroyable_by_cold, false};

// The share of the pack hit follows the damage as it came.
int pack_share(int damage) { return damage < 30 ? 1 : damage < 60 ? 2 : 3; }

void harm_player(const Element& element, int damage, const char* killer) {
    // Taken before the weakness and the resistances change the damage, so 70 points keep a share
    // of 3 even when resisted down to 24.
    const int share = pack_share(damage);
    if (player->*element.immunity || damage <= 0) return;
    if (has_mutation(MUT_ELEMENT_WEAKNESS)) damage *= 2;
    const bool resists = player->*element.resistance != 0;
    const bool resists_for_now = player->*element.timed_resistance > 0;
    // Each resistance leaves a third, rounded up, so the blow never falls to 0: 70 becomes 24, and
    // 8 with both.
    if (resists) damage = (damage + 2) / 3;
    if (resists_for_now) damage = (damage + 2) / 3;
    if (element.drained_stat != no_stat && !resists && !resists_for_now && rng_below(drain_odds) == 0)
        drain_stat(element.drained_stat);
    if (element.strikes_armour && damage_random_armour()) damage = (damage + 1) / 2;
    damage_player(damage, killer);
    // One resistance alone does not protect the pack; permanent and timed together spare it.
    if (!(resists && resists_for_now)) destroy_pack_share(element.destroyable, share);
}

}  // namespace

void harm_player_acid(int damage, const char* killer) { harm_player(acid, damage, killer); }
void harm_player_elec(int damage, const char* killer) { harm_player(elec, damage, killer); }
void harm_player_fire(int damage, const char* killer) { harm_player(fire, damage, killer); }
void harm_player_cold(int damage, const char* killer) { harm_player(cold, damage, killer); }
