#include "records/save_load.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "game/program_entry.h"
#include "level/level_changes.h"
#include "level/level_gen.h"
#include "player/birth.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "records/player_name.h"
#include "records/savefile_layout.h"
#include "records/savefile_stream.h"
#include "game/game_loop.h"
#include "terminal/file_io.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"

namespace {

constexpr int savefile_permissions = 0644;

std::string with_suffix(const char* path, const char* suffix) { return std::string(path) + suffix; }

// The directory that holds the savefile, whose entries the rename changed.
std::string directory_of(const char* path) {
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return ".";
    if (slash == path) return "/";
    return std::string(path, static_cast<size_t>(slash - path));
}

void show_status(const char* text) {
    put_line(text, 0, 0);
    terminal_refresh();
}

// The load's failure, with the version the header gave.
bool load_fails(const char* what) {
    char text[128];
    format_into(text, sizeof text, "Error (%s) reading %d.%d.%d savefile.", what, savefile_version.major,
                savefile_version.minor, savefile_version.patch);
    show_message(text);
    show_message(nullptr);
    return false;
}

}  // namespace

bool save_write_file(const char* path) {
    const uint16_t count_before = savefile_save_count;
    if (!save_write_stream()) {
        savefile_save_count = count_before;
        return false;
    }
    const int handle = create_binary_file(path, savefile_permissions);
    if (handle < 0) {
        savefile_save_count = count_before;
        return false;
    }
    // Written through the handle that made the file: nothing can take the
    // name in between. A short write, as on a full disk, fails the save.
    bool written = write_file_block(handle, save_stream.bytes.data(), save_stream.bytes.size()) == 0;
    written = written && sync_file_handle(handle) == 0;
    written = close_file_handle(handle) == 0 && written;
    if (!written) {
        remove_file(path);
        savefile_save_count = count_before;
    }
    return written;
}

bool save_character_file() {
    if (savefile_path[0] == '\0') return false;
    const std::string fresh = with_suffix(savefile_path, ".new");
    // A file left behind by a save that was cut short.
    if (remove_file(fresh.c_str()) != 0) return false;
    if (!save_write_file(fresh.c_str())) return false;
    // One atomic step: at every moment the name holds the old save or the
    // new one, whole.
    if (rename_file(fresh.c_str(), savefile_path) != 0) {
        remove_file(fresh.c_str());
        --savefile_save_count;  // the save on disk is the one before
        return false;
    }
    // Once renamed the save is done; the directory sync only makes it last
    // through a power cut.
    sync_directory(directory_of(savefile_path).c_str());
    character_loaded = true;
    save_is_current = 1;
    return true;
}

void save_game(bool autosave) {
    if (autosave)
        show_message("Autosaving the game...");
    else
        interrupt_player(false);
    show_message(nullptr);
    run_pending_updates_and_redraws();
    show_status("Saving game...");
    // A signal that ends the game during the save records it so.
    format_into(player->death_cause, sizeof player->death_cause, "%s", "(saved)");
    show_status(save_character_file() ? "Saving game... done." : "Saving game... failed!");
    show_message(nullptr);
    put_line("", 0, 0);
    format_into(player->death_cause, sizeof player->death_cause, "%s", "(alive and well)");
}

int load_savefile_body() {
    const int handle = open_binary_file(savefile_path, O_RDONLY);
    if (handle < 0) return -1;
    const long long size = file_handle_size(handle);
    std::vector<uint8_t> file;
    bool read = size >= 0 && size <= savefile_size_max;
    if (read) {
        file.resize(static_cast<size_t>(size));
        read = read_file_block(handle, file.data(), file.size()) == 0;
    }
    close_file_handle(handle);
    if (!read) return -1;
    open_load_stream(file);
    return read_savefile();
}

bool load_character_file() {
    previous_character.generation = 0;
    game_turn = 0;
    player->is_dead = 0;
    character_loaded = false;
    savefile_version = {};
    if (savefile_path[0] == '\0') return true;

    const int handle = open_binary_file(savefile_path, O_RDONLY);
    if (handle < 0) {
        if (errno != ENOENT) return load_fails("Cannot open savefile");
        show_message("Savefile does not exist.");
        show_message(nullptr);
        return true;
    }
    uint8_t header[SAVEFILE_HEADER_BYTES];
    const long long size = file_handle_size(handle);
    const bool header_read = read_file_block(handle, header, sizeof header) == 0;
    close_file_handle(handle);
    if (!header_read) return load_fails("Cannot read savefile");
    set_savefile_version(header[0], header[1], header[2]);
    // Read whole into memory, so a file no savefile could be is refused first.
    if (size < 0 || size > savefile_size_max) return load_fails("Cannot read savefile");

    terminal_blank_all();
    if (load_savefile_body() != 0) return load_fails("Cannot parse savefile");
    if (game_turn == 0) return load_fails("Broken savefile");
    if (!savefile_version_is(SAVEFILE_MAJOR, SAVEFILE_MINOR, SAVEFILE_PATCH)) {
        if (savefile_version_is(2, 0, 6))
            show_message("Converted a 2.0.* savefile.");
        else
            show_message_formatted("Converted a %d.%d.%d savefile.", savefile_version.major, savefile_version.minor,
                                   savefile_version.patch);
        show_message(nullptr);
    }

    if (player->is_dead) {
        player->is_dead = 0;
        if (wizard_requested) {
            character_loaded = true;
            return true;
        }
        // A new character is made in the same savefile.
        ++savefile_lives;
        game_turn = 0;
        level_start_turn = 0;
        return true;
    }
    character_loaded = true;
    if (player->hp >= 0) format_into(player->death_cause, sizeof player->death_cause, "%s", "(alive and well)");
    return true;
}
