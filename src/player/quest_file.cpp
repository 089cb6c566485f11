/*
 * Sets player->quest_index to one slot while the quest file is processed, then to 0, whatever it
 * held before the call.
 */
#include "player/quest_file.h"

#include <cstdint>

#include "data/edit_file.h"
#include "data/quests.h"
#include "player/player_record.h"

void read_quest_file(int index) {
    player->quest_index = static_cast<int16_t>(index);
    process_edit_file("q_info.txt", 2);
    player->quest_index = 0;
}

void take_fixed_quests() {
    for (int index : {8, 9}) {
        read_quest_file(index);
        if (QuestRecord* quest = quest_by_index(index)) quest->status = 1;
    }
}
