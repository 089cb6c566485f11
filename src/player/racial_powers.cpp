#include "player/racial_powers.h"

#include <algorithm>

#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/vitals.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"

namespace {

constexpr int difficulty_floor = 5;
constexpr int most_level_relief = 10;

// Stun makes it harder; levels above the minimum make it easier.
int adjusted_difficulty(int min_level, int difficulty) {
    if (player->stun != 0) {
        difficulty += player->stun;
    } else if (player->level > min_level) {
        difficulty -= std::min((player->level - min_level) / 3, most_level_relief);
    }
    return std::max(difficulty, difficulty_floor);
}

}  // namespace

bool pay_power_cost(int min_level, int cost, int stat, int difficulty) {
    PlayerRecord& p = *player;
    const bool short_of_mana = p.mana < cost;
    bool refused = false;
    if (p.level < min_level) {
        show_message_formatted("You need to attain level %d to use this power.", min_level);
        refused = true;
    } else if (p.confusion != 0) {
        show_message("You are too confused to use this power.");
        refused = true;
    } else if (short_of_mana && p.hp < cost && !ask_yes_no("Really use the power in your weakened state? ")) {
        refused = true;
    }
    if (refused) {
        p.energy_used = 0;
        return false;
    }
    difficulty = adjusted_difficulty(min_level, difficulty);
    p.energy_used = 100;
    const int amount = cost / 2 + rng_below(cost - cost / 2 + 1);
    if (short_of_mana) {
        damage_player(amount, "concentrating too hard");
    } else {
        p.mana = static_cast<int16_t>(p.mana - amount);
    }
    p.redraw |= REDRAW_HP | REDRAW_MANA;
    p.window |= WINDOW_SPELLS | WINDOW_CHARACTER;
    const int roll = 1 + rng_below(std::max<int>(p.stat_cur[stat], 1));
    const int target = difficulty / 2 + rng_below(difficulty - difficulty / 2 + 1);
    if (roll < target) {
        show_message("You've failed to concentrate hard enough.");
        return false;
    }
    return true;
}

int power_success_chance(int min_level, int stat, int difficulty) {
    if (player->level < min_level || player->confusion != 0) return 0;
    const int half = adjusted_difficulty(min_level, difficulty) / 2;
    if (half == 0) return 100;
    const int n = player->stat_cur[stat];
    if (n <= 0) return 0;
    int sum = 0;
    for (int i = 1; i <= n; ++i) sum += std::min(std::max(i - half, 0), half);
    return sum * 100 / half / n;
}
