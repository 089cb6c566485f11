// What the character learns of itself: the self-knowledge report.
#pragma once

// ---- Stand-ins, until self-knowledge lands: they show nothing yet.
void show_character_insight();
// The timed effects in force and how long each will last.
void report_active_effects();
// ---- End of stand-ins.
