// Help files are text anyone may edit: the viewer's opening pass and its first
// page must stay inside every line whatever the markup, and end. The first
// byte picks a few keys to try before the Escape that leaves. Menu keys stay
// out: an entry may name any file, a device among them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/lib_paths.h"
#include "platform/ibm_display.h"
#include "platform/port_memory.h"
#include "records/text_viewer.h"
#include "terminal/file_io.h"

static std::string lib_root;
static MemoryPort* port = nullptr;

static void remove_lib() { std::filesystem::remove_all(lib_root); }

static std::string make_lib() {
    char name[] = "/tmp/dremoor-fuzz-viewer-XXXXXX";
    lib_root = std::string(mkdtemp(name)) + "/";
    std::atexit(remove_lib);
    // Whatever name the input types at a prompt, the game writes only here.
    confine_file_writes(lib_root.c_str());
    for (const char* sub : {"help", "info", "user"}) mkdir((lib_root + sub).c_str(), 0755);
    build_lib_paths(lib_root.c_str());
    port = new MemoryPort;
    ibm_display_start_with(port);
    return lib_root + "help/fuzz.txt";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = make_lib();
    if (size < 1) return 0;
    static constexpr std::string_view scripts[] = {"", " ", "\r+", "/e\r", "=e\r", "#3\r"};
    std::string_view keys = scripts[data[0] % std::size(scripts)];

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    while (port->keys_left() > 0) port->read_key();
    port->add_text(keys);
    port->add_text("\x1b\x1b\x1b");
    try {
        browse_text_file("fuzz.txt#e", nullptr, 0, 0);
    } catch (const KeyScriptExhausted&) {
        // A bell's flush may drop the last keys; the viewer still waited rather than spun.
    }
    return 0;
}
