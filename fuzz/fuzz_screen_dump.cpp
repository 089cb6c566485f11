// The screen dump as the player may have edited it: the input is the file's
// bytes, loaded over the screen on the memory port. It must not crash or
// draw outside the terminal, whatever its rows, letters or length.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/lib_paths.h"
#include "game/floor_hooks.h"
#include "game/info_commands.h"
#include "game/program_entry.h"
#include "platform/ibm_display.h"
#include "platform/port_memory.h"
#include "support/key_and_message_state.h"
#include "terminal/file_io.h"
#include "terminal/quit.h"

namespace {

void quiet(const char*) {}

std::string root;

void remove_lib() { std::filesystem::remove_all(root); }

// A lib of its own whose user directory holds the dump.
std::string prepare() {
    char name[] = "/tmp/dremoor-fuzz-dump-XXXXXX";
    root = std::string(mkdtemp(name)) + "/";
    std::atexit(remove_lib);
    confine_file_writes(root.c_str());
    std::filesystem::create_directory(root + "user");
    install_floor_hooks();
    build_lib_paths(root.c_str());
    return root + "user/dump.txt";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = prepare();
    log_hook = quiet;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    MemoryPort port;
    ibm_display_start_with(&port);
    reset_key_and_message_state();
    // The key that ends "-more-".
    port.add_text(" ");
    try {
        load_screen_dump();
    } catch (const KeyScriptExhausted&) {
    }
    reset_key_and_message_state();
    quit_hook_release_windows(nullptr);
    current_terminal = nullptr;
    return 0;
}
