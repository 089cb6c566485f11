// The horror check of a race seen in a nightmare.
#pragma once

// The race filter for nightmare monsters: eldritch horrors above the
// character's level.
bool race_fits_nightmare(int race);
// A sleeper under the nightmare option sees a race that fits, when one can
// be drawn, and faces its horror.
void show_nightmare_vision();

// ---- Stand-ins, until the horror check lands. ----
// Horrors faced this run, for the callers' tests.
extern int nightmare_horror_calls;
void nightmare_visage_horror(int race);
// ---- End of stand-ins. ----
