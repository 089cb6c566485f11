#include "player/horror.h"

#include "data/monster_race_file.h"
#include "monster/race_selection.h"
#include "player/player_record.h"
#include "terminal/message_log.h"

namespace {

constexpr int nightmare_level = 128;

}  // namespace

bool race_fits_nightmare(int race) {
    const MonsterRace& record = monster_races.records[race];
    return (record.flags[3] & MONSTER4_ELDRITCH_HORROR) && record.level > player->level;
}

void show_nightmare_vision() {
    show_message("A horrible vision enters your mind.");
    prepare_monster_selection(race_fits_nightmare, nullptr);
    const int race = pick_monster_race(nightmare_level);
    prepare_monster_selection(nullptr, nullptr);
    if (race != 0) nightmare_visage_horror(race);
}

// ---- Stand-ins, until the horror check lands. ----
int nightmare_horror_calls = 0;
void nightmare_visage_horror(int) { ++nightmare_horror_calls; }
// ---- End of stand-ins. ----
