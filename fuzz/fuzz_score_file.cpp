// A score file is outside input: any bytes as apex/scores.raw. Every page is
// drawn, and one fixed record is inserted into what was read: at most 100
// records come out, the ones read keep their order, and only the one at
// place 99 may be pushed out.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "data/lib_paths.h"
#include "platform/ibm_display.h"
#include "platform/port_memory.h"
#include "records/notes_file.h"
#include "records/score_pages.h"
#include "terminal/file_io.h"

static std::string lib_root;
static MemoryPort* port = nullptr;

static void remove_lib() { std::filesystem::remove_all(lib_root); }

static std::string make_lib() {
    char name[] = "/tmp/dremoor-fuzz-scores-XXXXXX";
    lib_root = std::string(mkdtemp(name)) + "/";
    std::atexit(remove_lib);
    // Whatever name the input types at a prompt, the game writes only here.
    confine_file_writes(lib_root.c_str());
    mkdir((lib_root + "apex").c_str(), 0755);
    build_lib_paths(lib_root.c_str());
    port = new MemoryPort;
    ibm_display_start_with(port);
    notes_clock = [] { return std::time_t{1798372800}; };
    return lib_root + "apex/scores.raw";
}

static bool same(const ScoreRecord& record, const uint8_t* bytes) {
    return std::memcmp(record.bytes.data(), bytes, score_record_size) == 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = make_lib();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    static ScoreRecord fixed = [] {
        ScoreRecord record;
        build_score_record(record, "12/27/26", "a fuzzed foe");
        return record;
    }();
    if (!open_score_file(false)) return 0;
    while (port->keys_left() > 0) port->read_key();
    port->add_text(std::string(21, ' '));
    try {
        show_score_pages(0, score_place_count, 3, &fixed);
    } catch (const KeyScriptExhausted&) {
        std::abort();  // twenty pages at most, and a key for each
    }
    close_score_file();

    ScoreList list;
    score_list_from_bytes(std::span<const uint8_t>(data, size), list);
    const int read = list.count;
    const int place = score_insert(list, fixed);
    if (list.count > score_place_count || place < 0 || place > read || 
        !same(list.records[place], reinterpret_cast<const uint8_t*>(fixed.bytes.data())))
        std::abort();
    for (int i = 0; i < list.count; ++i) {
        if (i == place) continue;
        const int from = i < place ? i : i - 1;
        if (from >= read || !same(list.records[i], data + static_cast<size_t>(from) * score_record_size)) std::abort();
    }
    std::vector<uint8_t> written(static_cast<size_t>(list.count) * score_record_size);
    for (int i = 0; i < list.count; ++i)
        std::memcpy(written.data() + static_cast<size_t>(i) * score_record_size, list.records[i].bytes.data(),
                    score_record_size);
    if (written.size() > score_place_count * score_record_size) std::abort();
    return 0;
}
