// What the fields other than traps do: runes, remains, walls, the answers to
// which interaction a field offers, locks and jams on doors, and entrances.
// The handlers themselves are named in field_actions.h.
#pragma once

#include <cstdint>

struct FieldRecord;

// The race remains come from, held in data bytes 1 (high) and 2 (low); 0 for
// a race outside 1 .. race count - 1, as a damaged savefile may hold.
int corpse_race(const FieldRecord& field);

// Closes the door at (y, x) and locks it, or jams it, with the power added
// to the strength of a lock or jam already there.
void make_locked_or_jammed_door(int y, int x, int32_t power, bool jammed);
