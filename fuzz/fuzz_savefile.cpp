// Whole savefiles through the block reader, into one prepared game state
// (the shipped lib loaded once; the player, lists, grid, towns, quests and
// log wiped for each input). The first byte b chooses the form: b % 3 == 0
// takes the rest as the plain bytes after a 3.1.0 header and adds a trailer
// that fits, so that changes reach the block checks rather than the checksum;
// b % 3 == 1 takes the rest as the stored file; b % 3 == 2 takes an older
// version and revision, the (b / 3)th of the list below, and the rest as the
// plain body after its header and revision, with a trailer that fits. The
// questions of the oldest files are answered with Escape, and a read that
// asks for more keys than that ends the input. The reader must stay inside
// its input and the arrays, allocate nothing beyond the limits of
// "misc.txt", and never hang.
//
// With DREMOOR_FUZZ_SEEDS set to a directory, the start writes the seeds
// there instead: games of the savefile tests' builder, living, dead and on
// the surface, a living one whose full pack holds an object in its overflow
// slot, two new games played in-process with their real wilderness, one
// saved on the start town's stairs and one on the first level, and living
// games of the builder as the legacy writer puts them into older files.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/field_kind_file.h"
#include "data/lib_paths.h"
#include "data/vault_file.h"
#include "data/wilderness_kind_file.h"
#include "game/floor_hooks.h"
#include "game/game_loop.h"
#include "game/startup.h"
#include "object/inventory.h"
#include "player/birth.h"
#include "player/player_record.h"
#include "records/player_name.h"
#include "platform/ibm_display.h"
#include "platform/port_memory.h"
#include "records/save_state.h"
#include "records/savefile_layout.h"
#include "records/savefile_stream.h"
#include "support/game_harness.h"
#include "support/legacy_savefile.h"
#include "support/savefile_games.h"
#include "terminal/file_io.h"
#include "terminal/option_table.h"
#include "terminal/quit.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"

namespace fs = std::filesystem;

namespace {

struct Quit {};
void throw_instead_of_quitting(const char*) { throw Quit{}; }

std::array<OptionEntry, option_row_count> loaded_table;
std::string lib_root;
MemoryPort port;

// The older files the third form reads.
constexpr LegacySavefileVersion older_forms[] = {
    {2, 0, 6, 0},  {2, 8, 1, 0},  {2, 1, 0, 0},  {2, 1, 2, 0},  {2, 2, 0, 0},  {2, 2, 1, 0},  {2, 2, 2, 0},
    {2, 2, 3, 0},  {2, 2, 7, 0},  {2, 2, 8, 25}, {2, 3, 0, 0},  {3, 1, 0, 0},  {3, 1, 0, 6},  {3, 1, 0, 7},
    {3, 1, 0, 11}, {3, 1, 0, 14}, {3, 1, 0, 16}, {3, 1, 0, 18}, {3, 1, 0, 21}, {3, 1, 0, 23}, {3, 1, 0, 24},
};
constexpr size_t older_form_count = sizeof older_forms / sizeof older_forms[0];
constexpr uint8_t older_form_mode = 2;
constexpr size_t escapes_ready = 16;

bool stores_revision(const LegacySavefileVersion& v) {
    const bool before_2_2_8 = v.major < 2 || (v.major == 2 && (v.minor < 2 || (v.minor == 2 && v.patch < 8)));
    return !before_2_2_8 && !(v.major == 2 && v.minor == 3 && v.patch == 0);
}

void prepare() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    install_floor_hooks();
    char name[] = "/tmp/dremoor-fuzz-savefile-XXXXXX";
    lib_root = std::string(mkdtemp(name)) + "/";
    fs::copy(std::string(DREMOOR_SOURCE_DIR) + "/lib", lib_root, fs::copy_options::recursive);
    std::atexit([] { fs::remove_all(lib_root); });
    // Whatever name the input types at a prompt, the game writes only here.
    confine_file_writes(lib_root.c_str());
    if (!program_name) program_name = "dremoor";
    build_lib_paths(lib_root.c_str());
    ibm_display_start_with(&port);
    set_quit_hook(throw_instead_of_quitting);
    init_game_data();
    load_wilderness_types();
    load_field_kinds();
    load_vault_templates();
    loaded_table = option_table;
}

void write_file(const std::string& path, uint8_t mode, const std::vector<uint8_t>& body) {
    std::ofstream out(path, std::ios::binary);
    out.put(static_cast<char>(mode));
    out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
}

// The seeds: each game as plain bytes without its trailer, and the dead one
// also as its stored file.
void write_seeds(const char* directory) {
    fs::create_directories(directory);
    GameHarness harness(lib_root);
    const SavefileGameKind kinds[] = {SavefileGameKind::Living, SavefileGameKind::Dead, SavefileGameKind::Surface,
                                      SavefileGameKind::Living};
    const char* names[] = {"living", "dead", "surface", "overflow"};
    for (int k = 0; k < 4; ++k) {
        build_savefile_game(harness, 500 + static_cast<uint32_t>(k), kinds[k]);
        if (std::string(names[k]) == "overflow")
            for (int slot = 1; slot <= INVEN_OVERFLOW; ++slot) inventory[static_cast<size_t>(slot)] = inventory[0];
        if (!save_write_stream()) std::abort();  // a seed must be a whole savefile
        const std::vector<uint8_t> stored = save_stream.bytes;
        std::vector<uint8_t> plain;
        for (size_t i = SAVEFILE_HEADER_BYTES; i + 8 < stored.size(); ++i) plain.push_back(stored[i] ^ stored[i - 1]);
        write_file(std::string(directory) + "/" + names[k], 0, plain);
        if (kinds[k] == SavefileGameKind::Dead) write_file(std::string(directory) + "/dead-stored", 1, stored);
    }
    // Birth of a human warrior, then ^X on the stairs or after '>'.
    seed_clock = [] { return int64_t{1766000000}; };
    const char* played[][2] = {{"town", "\x18\x1b"}, {"first-level", ">\x1b\x1b\x18\x1b"}};
    for (const auto& game : played) {
        wipe_savefile_game();
        wipe_player_record();
        previous_character = PreviousCharacterRecord{};
        player_name[0] = '\0';
        savefile_base_name[0] = '\0';
        savefile_path[0] = '\0';
        random_state = RandomState{};
        GameHarness player_harness(lib_root);
        player_harness.type("baa0\r\x1bTester\r\x1b", 1);
        player_harness.type(game[1], 1);
        player_harness.run([] { run_game(false); });
        if (!save_write_stream()) std::abort();
        const std::vector<uint8_t> stored = save_stream.bytes;
        // A seed that the reader refuses would only test the refusal.
        wipe_savefile_game();
        open_load_stream(stored);
        if (read_savefile() != 0) std::abort();
        std::vector<uint8_t> plain;
        for (size_t i = SAVEFILE_HEADER_BYTES; i + 8 < stored.size(); ++i) plain.push_back(stored[i] ^ stored[i - 1]);
        write_file(std::string(directory) + "/" + game[0], 0, plain);
    }
    // Older files of living games, as the third form reads them.
    GameHarness legacy_harness(lib_root);
    const size_t seeded[] = {0, 2, 3, 4, 6, 12, 15, 16, 19};
    for (size_t index : seeded) {
        const LegacySavefileVersion& v = older_forms[index];
        build_savefile_game(legacy_harness, 600 + static_cast<uint32_t>(index), SavefileGameKind::Living);
        const std::vector<uint8_t> stored = write_legacy_savefile(v);
        wipe_savefile_game();
        legacy_harness.type(std::string(escapes_ready, '\x1b'));
        open_load_stream(stored);
        int code = -1;
        legacy_harness.run([&code] { code = read_savefile(); });
        if (code != 0) std::abort();
        const size_t body = SAVEFILE_HEADER_BYTES + (stores_revision(v) ? 4 : 0);
        std::vector<uint8_t> plain;
        for (size_t i = body; i + 8 < stored.size(); ++i) plain.push_back(stored[i] ^ stored[i - 1]);
        const std::string name = std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch) +
                                 (v.major == 3 ? "-revision-" + std::to_string(v.revision) : "");
        write_file(std::string(directory) + "/" + name, static_cast<uint8_t>(3 * index + older_form_mode), plain);
    }
}

// The header of the version, its revision when asked for and the version
// stores one, the plain bytes chained, and a trailer that fits.
std::vector<uint8_t> stored_from_plain(const LegacySavefileVersion& v, bool with_revision, const uint8_t* plain,
                                       size_t size) {
    std::vector<uint8_t> file = {v.major, v.minor, v.patch, 0x5A};
    uint32_t plain_sum = 0, stored_sum = 0;
    const auto put = [&](uint8_t byte) {
        file.push_back(static_cast<uint8_t>(byte ^ file.back()));
        plain_sum += byte;
        stored_sum += file.back();
    };
    if (with_revision && stores_revision(v))
        for (int shift = 0; shift < 32; shift += 8) put(static_cast<uint8_t>(v.revision >> shift));
    for (size_t i = 0; i < size; ++i) put(plain[i]);
    const uint32_t first = plain_sum;
    for (int shift = 0; shift < 32; shift += 8) put(static_cast<uint8_t>(first >> shift));
    const uint32_t second = stored_sum;
    for (int shift = 0; shift < 32; shift += 8) put(static_cast<uint8_t>(second >> shift));
    return file;
}

}  // namespace

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    prepare();
    if (const char* directory = std::getenv("DREMOOR_FUZZ_SEEDS")) {
        write_seeds(directory);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    option_table = loaded_table;
    sync_option_table(OPTION_SYNC_ALL);
    wipe_savefile_game();
    random_state = RandomState{};
    std::vector<uint8_t> file;
    if (data[0] % 3 == 0) {
        // The plain bytes of the current form begin with its revision.
        file = stored_from_plain({SAVEFILE_MAJOR, SAVEFILE_MINOR, SAVEFILE_PATCH, 0}, false, data + 1, size - 1);
    } else if (data[0] % 3 == 1) {
        file.assign(data + 1, data + size);
    } else {
        file = stored_from_plain(older_forms[data[0] / 3 % older_form_count], true, data + 1, size - 1);
    }
    while (port.keys_left() < escapes_ready) port.add_text("\x1b");
    open_load_stream(file);
    try {
        read_savefile();
    } catch (const Quit&) {
    } catch (const KeyScriptExhausted&) {
    }
    return 0;
}
