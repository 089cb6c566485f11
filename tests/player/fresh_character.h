// A new character where the player stands, playing on the first dungeon
// level: the race, class, level and even stats that birth would leave,
// before any kit, hit points or virtues.
#pragma once

#include "player/player_record.h"
#include "player/player_tables.h"

inline void make_fresh_character(int race, int class_id, int level, int stat) {
    const int16_t y = player->y, x = player->x;
    wipe_player_record();
    player->y = y;
    player->x = x;
    player->depth = 1;
    player->playing = 1;
    set_current_race_and_class(race, class_id);
    player->race_id = static_cast<uint8_t>(race);
    player->class_id = static_cast<uint8_t>(class_id);
    player->exp_factor = static_cast<uint16_t>(current_race->exp_factor + current_class->exp_factor);
    player->hit_die = static_cast<uint8_t>(current_race->hit_die + current_class->hit_die);
    player->level = player->max_level = static_cast<int16_t>(level);
    for (int i = 0; i < stat_count; ++i) player->stat_max[i] = player->stat_cur[i] = static_cast<int16_t>(stat);
}
