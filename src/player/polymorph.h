// The two great disruptions of the character: amnesia and self-polymorph.
#pragma once

// Forgets carried objects not fully known, some flavours and the level map.
bool forget_knowledge();
// Heals some wounds, or trades them for a fresh one.
void polymorph_wounds();
// A chain of changes, each spending some of the power the character level
// gives: race and sex, stats, the hit-point table, mutations and wounds.
void polymorph_player();
