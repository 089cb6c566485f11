#include "debug/character_edits.h"

#include "player/birth.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/message_log.h"

void reroll_life_rating() {
    roll_hit_point_table();
    player->update |= UPDATE_HP;
    player->redraw |= REDRAW_HP;
    player->window |= WINDOW_CHARACTER;
    run_pending_updates_and_redraws();
    int die = player->hit_die;
    show_message_formatted("Current Life Rating is %d/100.",
                           200 * player->hp_table[max_player_level - 1] / (51 * die + 49));
}
