/*
 * Finds the quest that belongs to a depth and words the warning about its guardian. quest_on_level
 * tries its sources in a fixed order and leaves the random quests to random_quest_for_level; the
 * index it returns suits announce_level_guardian, with 0 standing for no quest in both. Quest
 * records are only read here.
 */
#include "world/level_quests.h"

#include <cstddef>
#include <string>

#include "data/monster_race_file.h"
#include "data/quests.h"
#include "game/info_commands.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

// Random quests live in these slots and nowhere else.
constexpr int first_random_slot = 40;
constexpr int last_random_slot = 88;
// A kill-level quest with this flag is not tied to its depth.
constexpr uint8_t quest_flag_free_of_depth = 0x02;

constexpr const char* speakers[] = {
    "You find the following inscription in the floor",
    "You see a message inscribed in the wall",
    "There is a sign saying",
    "Something is written on the staircase",
    "You find a scroll with the following message",
    "You hear",
};

}  // namespace

// The current quest is returned whatever its own level is; depth matters only to the searches
// after it, where the lowest matching index wins.
int quest_on_level(int depth) {
    // A current quest from a damaged savefile that names no record is none.
    if (player->quest_index != 0 && quest_by_index(player->quest_index) != nullptr) return player->quest_index;
    for (size_t i = 0; i < quest_records.size(); ++i) {
        const QuestRecord& quest = quest_records[i];
        if (quest.status == 1 && quest.type == quest_type_kill_level && (quest.flags & quest_flag_free_of_depth) == 0 &&
            quest.level == depth)
            return static_cast<int>(i);
    }
    return random_quest_for_level(depth);
}

int random_quest_for_level(int depth) {
    for (int slot = first_random_slot; slot <= last_random_slot; ++slot) {
        const QuestRecord* quest = quest_by_index(slot);
        if (quest != nullptr && quest->type == quest_type_random && quest->status == 1 && quest->level == depth)
            return slot;
    }
    return 0;
}

int random_quest_total() {
    int total = 0;
    for (int slot = first_random_slot; slot <= last_random_slot; ++slot) {
        const QuestRecord* quest = quest_by_index(slot);
        // Counts by status alone, so a quest whose status has moved past 1 still counts here,
        // though random_quest_for_level no longer finds it.
        if (quest != nullptr && quest->status != 0) ++total;
    }
    return total;
}

void announce_level_guardian(int quest_index) {
    if (quest_index == 0) return;
    const QuestRecord* quest = quest_by_index(quest_index);
    if (quest == nullptr || quest->race < 0 || static_cast<size_t>(quest->race) >= monster_races.count) return;
    const MonsterRace& race = monster_races.records[quest->race];
    // The bound must match the number of entries in speakers; a larger one would read past the
    // array.
    const char* speaker = speakers[rng_below(6)];
    std::string name = monster_races.name_of(race);
    if ((race.flags[0] & MONSTER1_UNIQUE) != 0) {
        show_message_formatted("%s: Beware, this level is protected by %s!", speaker, name.c_str());
        return;
    }
    // With 5 wanted and 2 already counted, 3 are left and the name is made plural; with 1 left it
    // stays singular.
    const int left = quest->maximum_count - quest->current_count;
    if (left > 1) name = pluralize_monster_name(name);
    show_message_formatted("%s: Be warned, this level is guarded by %d %s!", speaker, left, name.c_str());
}
