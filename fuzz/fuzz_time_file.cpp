// The time files' reader: the first two bytes are the time (hhmm, taken
// modulo 2400), the rest the file. Any lines, windows and lengths must give
// a line without a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/info_commands.h"
#include "terminal/file_io.h"

namespace {

std::string root;

void remove_directory() { std::filesystem::remove_all(root); }

std::string prepare() {
    char name[] = "/tmp/dremoor-fuzz-time-XXXXXX";
    root = std::string(mkdtemp(name)) + "/";
    std::atexit(remove_directory);
    confine_file_writes(root.c_str());
    return root + "timenorm.txt";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = prepare();
    if (size < 2) return 0;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data + 2, 1, size - 2, file);
    std::fclose(file);
    file = open_text_file(path.c_str(), "r");
    if (!file) return 0;
    const int hhmm = (data[0] << 8 | data[1]) % 2400;
    pick_time_flavour(file, hhmm);
    close_text_file(file);
    return 0;
}
