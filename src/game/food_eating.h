// Eating: the command that chooses the food, and the worker that eats the
// object of an item index (as the unified use command calls it).
#pragma once

void eat_food_command();
void eat_food(int index);
