// The chaos patron's rewards and punishments at a new highest level.
#pragma once

// The roll of the patron's table, 1 to 20: the full range one time in k (2
// at level 13, 3 at other multiples of 13, 12 at multiples of 14, else 6),
// otherwise 5 to 20.
int patron_reward_roll();
// The patron speaks and acts: 0 draws the outcome from the patron's row (and
// may give a mutation instead), 1 to 36 forces that outcome; any other code
// counts as 0.
void grant_patron_reward(int forced);
