#include "monster/monster_list.h"

#include <algorithm>
#include <cstring>

#include "data/monster_race_file.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "level/level_gen.h"
#include "level/map_display.h"
#include "monster/monster_visibility.h"
#include "object/item.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/memory.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

MonsterRecord* monster_list = nullptr;
int16_t monster_list_capacity = 0;
int16_t monster_top = 1;
int16_t monster_live_count = 0;
int16_t monster_acting = 0;
int16_t monster_last_placed = 0;
int16_t breeder_count = 0;


void allocate_monster_list(int capacity) {
    capacity = std::clamp(capacity, 1, static_cast<int>(INT16_MAX));  // slot 0 always exists, even unused
    if (monster_list)
        monster_list = static_cast<MonsterRecord*>(
            mem_release(monster_list, static_cast<size_t>(monster_list_capacity) * sizeof(MonsterRecord)));
    monster_list = mem_allocate_cleared<MonsterRecord>(static_cast<size_t>(capacity));
    monster_list_capacity = static_cast<int16_t>(capacity);
    monster_top = 1;
    monster_live_count = 0;
    breeder_count = 0;
}

bool monster_is_live(int index) { return index > 0 && index < monster_top && monster_list[index].race != 0; }

int16_t take_monster_slot() {
    if (monster_top < monster_list_capacity) {
        ++monster_live_count;
        return monster_top++;
    }
    for (int16_t i = 1; i < monster_top; ++i) {
        if (monster_list[i].race != 0) continue;
        ++monster_live_count;
        return i;
    }
    if (level_ready) show_message("Too many monsters!");
    return 0;
}

void remove_monster(int index) {
    MonsterRecord& monster = monster_list[index];
    MonsterRace& race = monster_races.records[monster.race];
    --race.now_alive;
    if (race.flags[1] & MONSTER2_MULTIPLY) --breeder_count;
    if (monster.visible && (monster.status & STATUS_DISGUISED) == 0) adjust_race_visible_count(monster.race, -1);
    if (player->target_monster == index) player->target_monster = 0;
    if (player->health_monster == index) track_monster_health(0);
    // The stored position may lie inside the bounds yet name another
    // monster's cell, while a surface rebuild is part way: leave that link.
    if (in_level_bounds(monster.y, monster.x)) {
        GridCell& cell = grid_at(monster.y, monster.x);
        if (cell.monster == index) cell.monster = 0;
    }
    for (int16_t i = monster.carried; i != 0;) {
        Item& item = item_list[i];
        item.held_by = 0;
        const int16_t next = item.next_item;
        delete_item(i);
        i = next;
    }
    const int y = monster.y;
    const int x = monster.x;
    monster = MonsterRecord{};
    --monster_live_count;
    redraw_grid(y, x);
}

void delete_monster_at(int y, int x) {
    if (!in_level_bounds(y, x)) return;
    const int16_t index = grid_at(y, x).monster;
    if (index != 0) remove_monster(index);
}

void move_monster_slot(int from, int to) {
    if (from == to) return;
    MonsterRecord& monster = monster_list[from];
    grid_at(monster.y, monster.x).monster = static_cast<int16_t>(to);
    for (int16_t i = monster.carried; i != 0; i = item_list[i].next_item) item_list[i].held_by = static_cast<int16_t>(to);
    if (player->target_monster == from) player->target_monster = static_cast<int16_t>(to);
    if (player->health_monster == from) track_monster_health(to);
    monster_list[to] = monster;
    monster = MonsterRecord{};
}

namespace {

// Percent chance of surviving one visit of a compaction pass.
int compaction_saving_chance(const MonsterRace& race, int pass) {
    if ((race.flags[0] & MONSTER1_UNIQUE) || (race.flags[2] & MONSTER3_SEMI_UNIQUE)) return 99;
    if ((race.flags[0] & MONSTER1_QUESTOR) && pass <= 999) return 100;
    return 90;
}

// One walk of the list; a pass always finishes, however many it removes.
int run_compaction_pass(int pass) {
    const int level_limit = 5 * pass;
    const int distance_limit = 5 * (20 - pass);
    int removed = 0;
    for (int i = 1; i < monster_top; ++i) {
        const MonsterRecord& monster = monster_list[i];
        if (monster.race == 0) continue;
        const MonsterRace& race = monster_races.records[monster.race];
        if (race.level > level_limit) continue;
        if (distance_limit > 0 && monster.distance < distance_limit) continue;
        // Drawn also for a chance of 100, so that seeded runs replay.
        if (rng_below(100) < compaction_saving_chance(race, pass)) continue;
        remove_monster(i);
        ++removed;
    }
    return removed;
}

// A live count out of step with the list (a damaged savefile, say) must not
// keep the passes going when no record is left to remove.
bool list_holds_a_monster() {
    for (int i = 1; i < monster_top; ++i)
        if (monster_list[i].race != 0) return true;
    return false;
}

}  // namespace

void compact_monster_list(int count) {
    if (count != 0) show_message("Compacting monsters...");
    // Ends also when nothing is left to remove: a small list limit can ask
    // for more than are live.
    for (int pass = 1, removed = 0; removed < count && monster_live_count > 0 && list_holds_a_monster(); ++pass)
        removed += run_compaction_pass(pass);
    player->update |= UPDATE_MONSTER_LIGHTS;
    // Those outside the bounds go before any record moves, since a move
    // writes the record's grid unchecked.
    for (int j = monster_top - 1; j >= 1; --j) {
        const MonsterRecord& monster = monster_list[j];
        if (monster.race != 0 && !in_level_bounds(monster.y, monster.x)) remove_monster(j);
        if (monster_list[j].race != 0) continue;
        move_monster_slot(monster_top - 1, j);
        --monster_top;
    }
}

void wipe_monster_list() {
    for (int i = monster_top - 1; i >= 1; --i) {
        MonsterRecord& monster = monster_list[i];
        if (monster.race == 0) continue;
        // A record may outlive the race table it was placed with (a damaged
        // savefile, a table replaced): it is forgotten all the same.
        if (monster.race > 0 && static_cast<size_t>(monster.race) < monster_races.count) {
            MonsterRace& race = monster_races.records[monster.race];
            --race.now_alive;
            race.visible_count = 0;
        }
        if (in_level_bounds(monster.y, monster.x)) grid_at(monster.y, monster.x).monster = 0;
        monster = MonsterRecord{};
    }
    monster_top = 1;
    monster_live_count = 0;
    breeder_count = 0;
    player->target_monster = 0;
    track_monster_health(0);
    player->max_seen_race = 0;
    player->window |= WINDOW_VISIBLE_MONSTERS;
}
