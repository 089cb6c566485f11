#include "level/level_changes.h"

#include <cstdint>

#include "game/options.h"
#include "level/level_gen.h"
#include "level/map_display.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/key_input.h"
#include "level/grid.h"

void set_grid_feature(int y, int x, int feature) {
    grid_at(y, x).feature = static_cast<uint8_t>(feature);
    if (level_ready) memorize_and_redraw_grid(y, x);
}

void track_monster_health(int index) {
    player->health_monster = static_cast<int16_t>(index);
    player->redraw |= REDRAW_HEALTH;
}

// Keeping the map panel on the player after a run waits for the map panel.
void interrupt_player(bool leave_search) {
    if (player->resting != 0) {
        player->resting = 0;
        player->redraw |= REDRAW_STATE;
    }
    if (player->command_repeat != 0) {
        player->command_repeat = 0;
        player->redraw |= REDRAW_STATE;
    }
    if (player->running != 0) {
        player->running = 0;
        player->update |= UPDATE_LIGHT;
    }
    if (leave_search && player->searching) {
        player->searching = 0;
        player->update |= UPDATE_BONUS;
        player->redraw |= REDRAW_STATE;
    }
    if (option_on(opt::flush_disturb)) request_input_flush();
}
