// Keys are whatever the player types: a game started on the memory port
// takes the input's bytes as keys through birth and play until they run
// out. It must not crash, loop without end (libFuzzer's timeout) or read a
// key past the end (the port throws at a read of an empty script). The first
// byte chooses the key set.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/lib_paths.h"
#include "game/command_reader.h"
#include "game/floor_hooks.h"
#include "game/game_loop.h"
#include "game/options.h"
#include "game/program_entry.h"
#include "game/startup.h"
#include "platform/ibm_display.h"
#include "platform/port_memory.h"
#include "player/birth.h"
#include "player/player_record.h"
#include "records/player_name.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/quit.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"

namespace fs = std::filesystem;

namespace {

struct GameEnded {};
void throw_instead_of_quitting(const char*) { throw GameEnded{}; }

int64_t fixed_clock() { return 1766000000; }

std::array<OptionEntry, option_row_count> loaded_table;
uint8_t loaded_options[player_option_count];

// A copy of the shipped lib with its data loaded, once.
void prepare() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    install_floor_hooks();
    char name[] = "/tmp/dremoor-fuzz-play-XXXXXX";
    static const std::string root = std::string(mkdtemp(name)) + "/";
    fs::copy(std::string(DREMOOR_SOURCE_DIR) + "/lib", root, fs::copy_options::recursive);
    std::atexit([] { fs::remove_all(root); });
    if (!program_name) program_name = "dremoor";
    build_lib_paths(root.c_str());
    static MemoryPort loader;
    ibm_display_start_with(&loader);
    set_quit_hook(throw_instead_of_quitting);
    init_game_data();
    quit_hook_release_windows(nullptr);
    current_terminal = nullptr;
    loaded_table = option_table;
    std::memcpy(loaded_options, player->options, sizeof loaded_options);
    seed_clock = fixed_clock;
}

// What one game leaves behind that the next must not inherit.
void reset_for_a_game() {
    option_table = loaded_table;
    std::memcpy(player->options, loaded_options, sizeof loaded_options);
    no_wait_read = command_wait = flush_requested = raw_read = false;
    pending_keymap_text = nullptr;
    macro_in_progress = skipping_trigger = false;
    clear_message_log();
    message_line_busy = 0;
    message_column = 0;
    character_in_play = 0;
    screen_save_depth = 0;
    screen_busy = 0;
    repeat_queue = RepeatQueue{};
    random_state = RandomState{};
    previous_character = PreviousCharacterRecord{};
    player_name[0] = '\0';
    savefile_base_name[0] = '\0';
    wipe_player_record();
}

}  // namespace

// The game loads the wilderness kinds once per game, which the program does
// once per process; a game per input would report that as a leak each time,
// and again at the exit.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char no_leaks[] = "-detect_leaks=0";
    arguments.push_back(no_leaks);
    *argc = static_cast<int>(arguments.size());
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    prepare();
    reset_for_a_game();
    standard_keys_requested = (data[0] & 1) != 0;
    MemoryPort port;
    for (size_t i = 1; i < size; ++i) port.add_key(pc_ascii_event(static_cast<char>(data[i] & 0x7f)), 1);
    ibm_display_reset_colours();
    ibm_display_start_with(&port);
    set_quit_hook(throw_instead_of_quitting);
    try {
        run_game(false);
    } catch (const KeyScriptExhausted&) {
    } catch (const GameEnded&) {
    }
    set_quit_hook(nullptr);
    quit_hook_release_windows(nullptr);
    current_terminal = nullptr;
    return 0;
}
