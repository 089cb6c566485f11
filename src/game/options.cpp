#include "game/options.h"

#include <cstdio>

#include "data/lib_paths.h"
#include "data/pref_file.h"
#include "player/player_record.h"
#include "terminal/file_io.h"

void set_cheat_option(int index, bool on) {
    const CheatOption& cheat = cheat_options[index];
    *cheat.flag = on ? 1 : 0;
    if (on) player->not_scored |= cheat.bit;
}

int write_option_dump() {
    char path[file_path_size];
    join_path(path, sizeof path, lib_dir_path(LibDir::User), "pref-opt.prf");
    begin_file_access();
    FILE* file = open_text_file(path, "w");
    end_file_access();
    if (!file) return -1;
    std::fputs("# File: pref-opt.prf\n\n", file);
    std::fputs("# Allow user specification of various options\n\n", file);
    for (const OptionEntry& entry : option_table)
        if (entry.key) std::fprintf(file, "%c:%s\n", entry.value ? 'Y' : 'X', entry.key);
    close_text_file(file);
    return 0;
}
