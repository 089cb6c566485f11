// What the character learns of itself: the self-knowledge report and the
// report of the timed effects in force.
#pragma once

#include <string>
#include <vector>

// The life rating, alignment, virtues, powers, mutations, states, abilities,
// resistances, sustains and what the equipment and the weapon do, on a
// screen of their own.
void show_character_insight();
// The lines of that report, in its order (the virtues Knowledge and
// Enlightenment rise as they are worked out).
std::vector<std::string> character_insight_lines();

// How long a timed effect of so many turns will last: 0 "for a short time"
// (up to 5) to 6 "for an incredibly long time" (above 200).
int duration_word_class(int turns);
// The timed effects in force and how long each will last.
void report_active_effects();
std::vector<std::string> active_effect_lines();
