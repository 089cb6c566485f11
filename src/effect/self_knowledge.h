// What the character learns of itself: the self-knowledge report.
#pragma once

// ---- Stand-in, until self-knowledge lands: shows nothing yet.
void show_character_insight();
// ---- End of stand-in.
