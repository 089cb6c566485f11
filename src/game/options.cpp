#include "game/options.h"

#include <cstdio>

#include "data/lib_paths.h"
#include "data/pref_file.h"
#include "player/player_record.h"
#include "terminal/file_io.h"
#include "terminal/format.h"

void set_cheat_option(int index, bool on) {
    const CheatOption& cheat = cheat_options[index];
    *cheat.flag = on ? 1 : 0;
    if (on) player->not_scored |= cheat.bit;
}

// Every write and the close are checked; the dump goes to a file of its own
// first, so that a failure leaves the old one whole.
int write_option_dump() {
    char path[file_path_size];
    char fresh[file_path_size];
    if (join_path(path, sizeof path, lib_dir_path(LibDir::User), "pref-opt.prf") != 0) return -1;
    if (format_into(fresh, sizeof fresh, "%s.new", path) >= sizeof fresh - 1) return -1;
    begin_file_access();
    FILE* file = open_text_file(fresh, "w");
    end_file_access();
    if (!file) return -1;
    bool written = std::fputs("# File: pref-opt.prf\n\n", file) >= 0 &&
                   std::fputs("# Allow user specification of various options\n\n", file) >= 0;
    for (const OptionEntry& entry : option_table)
        if (written && entry.key) written = std::fprintf(file, "%c:%s\n", entry.value ? 'Y' : 'X', entry.key) >= 0;
    if (close_text_file(file) != 0) written = false;
    if (!written || rename_file(fresh, path) != 0) {
        remove_file(fresh);
        return -1;
    }
    return 0;
}
