// The quest definitions of "q_info.txt", read for one quest slot: birth and
// the conversion of very old savefiles lay their quests out the same way.
#pragma once

// Processes the quest file for the quest of this index.
void read_quest_file(int index);
// Lays out and takes the two quests every game has.
void take_fixed_quests();
