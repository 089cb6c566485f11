// Pack management: taking off, dropping, combining and ordering.
#pragma once

// ---- Stand-ins, until pack management lands. ----
// Drops amount of the slot's stack near the player.
void drop_from_pack(int slot, int amount);
// ---- End of stand-ins. ----
