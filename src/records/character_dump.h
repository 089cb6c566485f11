// The character dump: a text file of the sheet as the screen shows it, the
// options that bear on the score, the kills, the mutations, the equipment,
// the pack, the homes and the message log.
#pragma once

// Writes the dump under the name in the user directory; full adds the flag
// grid. 0 on success, -1 on failure (reported on the message line). The
// file is written whole or not at all: a failure leaves an earlier one as it was.
int write_character_dump(const char* name, bool full);
