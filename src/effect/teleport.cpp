#include "effect/teleport.h"

#include <algorithm>

#include "data/monster_race_file.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/map_display.h"
#include "monster/monster_list.h"
#include "monster/monster_placement.h"
#include "monster/monster_visibility.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/key_input.h"
#include "terminal/rng.h"

// ---- Stand-ins, until teleportation lands. ----
int last_teleport_distance = 0;
int teleport_calls = 0;
void teleport_player_randomly(int distance) {
    ++teleport_calls;
    last_teleport_distance = distance;
}
void regenerate_current_level() {}
void shift_player_level() {}
void start_recall_random_delay() {}

namespace {
constexpr int teleport_sound = 14;
constexpr int monster_teleport_draws = 5000;
constexpr int max_teleport_distance = 200;
constexpr int building_first = 65;
constexpr int building_last = 73;

bool monster_may_arrive(int y, int x) {
    if (y <= level_min_y || y >= level_max_y - 1 || x <= level_min_x || x >= level_max_x - 1) return false;
    if (!grid_free_for_monster(y, x)) return false;
    const GridCell& cell = grid_at(y, x);
    if (cell.feature >= building_first && cell.feature <= building_last) return false;
    if (cell.info & GRID_VAULT) return false;
    return fields_let_monster_enter(y, x);
}
}  // namespace

bool teleport_monster_away(int index, int distance) {
    if (!monster_is_live(index)) return false;
    MonsterRecord& monster = monster_list[index];
    distance = std::min(distance, max_teleport_distance);
    const int minimum = distance / 2;
    const int oy = monster.y, ox = monster.x;
    for (int draw = 0; draw < monster_teleport_draws; ++draw) {
        const int y = oy - distance + rng_below(2 * distance + 1);
        const int x = ox - distance + rng_below(2 * distance + 1);
        const int d = grid_distance(oy, ox, y, x);
        if (d < minimum || d > distance || !monster_may_arrive(y, x)) continue;
        play_sound_event(teleport_sound);
        GridCell& to = grid_at(y, x);
        field_run_slot_list(&to.field_head, FIELD_SLOT_MONSTER_LEAVE, &monster);
        grid_at(oy, ox).monster = 0;
        to.monster = static_cast<int16_t>(index);
        monster.y = static_cast<int16_t>(y);
        monster.x = static_cast<int16_t>(x);
        update_monster_view(index, true);
        field_run_slot_list(&to.field_head, FIELD_SLOT_MONSTER_ENTER, &monster);
        redraw_grid(oy, ox);
        redraw_grid(y, x);
        if (monster_races.records[monster.race].flags[6] & (MONSTER7_LITE_1 | MONSTER7_LITE_2))
            player->update |= UPDATE_MONSTER_LIGHTS;
        return true;
    }
    return false;
}
// ---- End of stand-ins. ----
