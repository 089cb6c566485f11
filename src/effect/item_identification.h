// Identifying, enchanting, recharging and stripping objects: the dialogues
// that choose an object and work on it. Each answers false only when no
// object was chosen.
#pragma once

// ---- Stand-ins, until identification lands: nothing is asked or chosen yet.
bool identify_item_prompt();
bool identify_item_fully_prompt();
bool enchant_item_prompt(int to_hit_attempts, int to_dam_attempts, int armour_attempts);
bool recharge_device(int power);
bool strip_item_magic();
bool forge_artifact_prompt();
// ---- End of stand-ins. ----
