#include "world/level_quests.h"

#include <cstddef>

#include "data/quests.h"
#include "player/player_record.h"

// ---- Stand-ins until the quests of the wilderness module land; each keeps
// ---- the name its owner will give it.
int quest_on_level(int depth) {
    if (player->quest_index != 0) return player->quest_index;
    for (int type : {quest_type_kill_level, quest_type_random})
        for (size_t i = 0; i < quest_records.size(); ++i) {
            const QuestRecord& quest = quest_records[i];
            if (quest.status == 1 && quest.type == type && quest.level == depth) return static_cast<int>(i);
        }
    return 0;
}
int random_quest_for_level(int) { return 0; }
void announce_level_guardian(int) {}
// ---- End of stand-ins.
