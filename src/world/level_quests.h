// Which quest a level holds, and the warning of its guardian.
#pragma once

// The player's current quest, else a taken kill-level quest of the depth
// (unless its flags free it from the depth), else a taken random quest of
// it; 0 none.
int quest_on_level(int depth);
// The first taken random quest of the depth; 0 none.
int random_quest_for_level(int depth);
// How many random-quest slots hold a quest at all.
int random_quest_total();
// The inscription that tells the player who guards this quest's level;
// nothing for quest 0 or a quest or race outside its array.
void announce_level_guardian(int quest);
