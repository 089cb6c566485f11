// The shared pieces of the damage model that melee, missiles and the
// character sheet use.
#pragma once

// The damage percentage of a deadliness bonus: 0 below -30, 355 above 150.
int deadliness_percent(int deadliness);
