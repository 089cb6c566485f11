// The text-table reader on any file: two bytes of entry number and one of
// buffer size, then the file. The line must stay inside the caller's buffer.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "data/lib_paths.h"
#include "records/text_tables.h"
#include "terminal/file_io.h"
#include "terminal/quit.h"

static void quiet(const char*) {}

static std::string lib_root;

static void remove_lib() { std::filesystem::remove_all(lib_root); }

static std::string make_lib() {
    char name[] = "/tmp/dremoor-fuzz-tables-XXXXXX";
    lib_root = std::string(mkdtemp(name)) + "/";
    std::atexit(remove_lib);
    // Whatever name the input types at a prompt, the game writes only here.
    confine_file_writes(lib_root.c_str());
    const std::string file = lib_root + "file";
    mkdir(file.c_str(), 0755);
    build_lib_paths(lib_root.c_str());
    return file + "/fuzz.txt";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = make_lib();
    if (size < 3) return 0;
    log_hook = quiet;
    const int entry = static_cast<int16_t>(data[0] | data[1] << 8);
    const size_t out_size = data[2];

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data + 3, 1, size - 3, file);
    std::fclose(file);

    // Exactly the size given, so that a write past it is caught.
    std::unique_ptr<char[]> out(new char[out_size == 0 ? 1 : out_size]);
    if (pick_random_line("fuzz.txt", entry, out.get(), out_size) == 0 && out_size > 0 &&
        std::memchr(out.get(), '\0', out_size) == nullptr)
        std::abort();
    return 0;
}
