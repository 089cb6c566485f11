/*
 * Looks for a quest of the asked depth by walking the shared quest records, kill-level quests
 * before random ones; a nonzero current quest wins at once, whatever the depth.
 */
#include "world/quest_levels.h"

#include <cstddef>

#include "data/quests.h"
#include "player/player_record.h"

// ---- Stand-in, until quests on levels land. ----
int quest_on_level(int depth) {
    if (player->quest_index != 0) return player->quest_index;
    for (int type : {quest_type_kill_level, quest_type_random})
        for (size_t i = 0; i < quest_records.size(); ++i) {
            const QuestRecord& quest = quest_records[i];
            if (quest.status == 1 && quest.type == type && quest.level == depth) return static_cast<int>(i);
        }
    return 0;
}
// ---- End of stand-in. ----
