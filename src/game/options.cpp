/*
 * Applies cheat switches to the player record and writes the option table out as a preference
 * file, one line for each row that has a key.
 */
#include "game/options.h"

#include <cstdio>

#include "data/lib_paths.h"
#include "data/pref_file.h"
#include "player/player_record.h"
#include "terminal/file_io.h"

void set_cheat_option(int index, bool on) {
    const CheatOption& cheat = cheat_options[index];
    *cheat.flag = on ? 1 : 0;
    // The bit is added and never removed here, so turning a cheat on briefly is enough.
    if (on) player->not_scored |= cheat.bit;
}

// Written whole or not at all, so that a failure leaves the old file whole.
int write_option_dump() {
    char path[file_path_size];
    if (join_path(path, sizeof path, lib_dir_path(LibDir::User), "pref-opt.prf") != 0) return -1;
    WholeTextFile file;
    if (FILE* out = file.stream()) {
        std::fputs("# File: pref-opt.prf\n\n", out);
        std::fputs("# Allow user specification of various options\n\n", out);
        // A nonzero value gives a Y line, zero an X line.
        for (const OptionEntry& entry : option_table)
            if (entry.key) std::fprintf(out, "%c:%s\n", entry.value ? 'Y' : 'X', entry.key);
    }
    begin_file_access();
    const int result = file.finish(path, false);
    end_file_access();
    return result == 0 ? 0 : -1;
}
