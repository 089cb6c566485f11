// The debug edits of the character.
#pragma once

// A new per-level hit-point table, with the life rating it gives.
void reroll_life_rating();
