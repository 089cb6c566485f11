#include "player/vitals.h"

#include <cstdio>

#include "player/deferred_work.h"
#include "player/player_record.h"

// ---- Stand-ins, until the stat, damage and experience module lands. ----
bool lower_stat_value(int stat, int, bool permanent) {
    if (stat < 0 || stat >= stat_count || player->stat_cur[stat] <= 3) return false;
    --player->stat_cur[stat];
    if (permanent && player->stat_max[stat] > player->stat_cur[stat]) player->stat_max[stat] = player->stat_cur[stat];
    player->update |= UPDATE_BONUS;
    return true;
}

bool drain_stat(int stat) { return lower_stat_value(stat, 10, false); }

void damage_player(int damage, const char* killer) {
    player->hp = static_cast<int16_t>(player->hp - damage);
    std::snprintf(player->death_cause, sizeof player->death_cause, "%s", killer);
}

void drain_experience(int amount, const char*) { player->exp = amount > player->exp ? 0 : player->exp - amount; }

bool forget_knowledge() { return true; }
// ---- End of stand-ins. ----
