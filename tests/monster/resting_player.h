// The player of the generated-level soaks: resting, unhurt and never
// reaching a turn of its own, so that each game turn holds exactly one
// monster pass.
#pragma once

#include <cstdint>

#include "player/player_record.h"

inline void keep_player_resting(int16_t hit_points = 1000) {
    player->playing = 1;
    player->is_dead = 0;
    player->leaving = 0;
    player->invulnerability = 1000;
    player->max_hp = hit_points;
    player->hp = player->max_hp;
    player->food = default_food;
    player->energy = 0;
    player->speed = 110;
    player->resting = 9999;
    player->noise = UINT32_MAX;  // as loud as can be: sleep is kept by distance alone
}
