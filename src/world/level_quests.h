// Which quest a level holds, and the warning of its guardian.
#pragma once

// The player's current quest, else a taken kill-level quest of the depth,
// else a taken random quest of it; 0 none.
int quest_on_level(int depth);
// The first taken random quest of the depth; 0 none.
int random_quest_for_level(int depth);
void announce_level_guardian(int quest);
