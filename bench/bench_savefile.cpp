// The savefile of a crowded game (a full dungeon level, the object and
// monster lists near their "misc.txt" capacities, the shipped wilderness):
// written and read in memory beside a copy of as many bytes, and saved and
// loaded through the files beside one write of those bytes (synced and
// renamed into place) and one read of them back; and the same game as a
// 2.1.0 file of the legacy writer, read with its questions answered and its
// wilderness made anew, beside the current file.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/field_kind_file.h"
#include "data/lib_paths.h"
#include "data/vault_file.h"
#include "data/wilderness_kind_file.h"
#include "records/player_name.h"
#include "records/save_load.h"
#include "records/savefile_layout.h"
#include "records/savefile_stream.h"
#include "support/game_harness.h"
#include "support/legacy_savefile.h"
#include "support/savefile_games.h"
#include "bench_game_data.h"
#include "bench_ratios.h"

namespace {

std::string root;
std::vector<uint8_t> stored;
std::vector<uint8_t> stored_2_1_0;

void prepare_game() {
    static const bool ready = [] {
        start_on_a_lib_copy("savefile");
        root = lib_root_path();
        GameHarness harness(root);
        harness.run([] {
            load_wilderness_types();
            load_field_kinds();
            load_vault_templates();
        });
        build_savefile_game(harness, 20261227, SavefileGameKind::Living);
        crowd_savefile_game(20261227);
        std::snprintf(savefile_path, sizeof savefile_path, "%s/Bench", lib_dir_path(LibDir::Save));
        if (!save_write_stream()) std::abort();  // nothing to measure without the game's bytes
        stored = save_stream.bytes;
        stored_2_1_0 = write_legacy_savefile({2, 1, 0, 0});
        return true;
    }();
    (void)ready;
}

void BM_WriteStreamInMemory(benchmark::State& state) {
    prepare_game();
    for (auto _ : state) benchmark::DoNotOptimize(save_write_stream());
    state.counters["bytes"] = static_cast<double>(stored.size());
}
BENCHMARK(BM_WriteStreamInMemory)->Unit(benchmark::kMillisecond);

void BM_ReadSavefileInMemory(benchmark::State& state) {
    prepare_game();
    for (auto _ : state) {
        state.PauseTiming();
        wipe_savefile_game();
        state.ResumeTiming();
        open_load_stream(stored);
        benchmark::DoNotOptimize(read_savefile());
    }
}
BENCHMARK(BM_ReadSavefileInMemory)->Unit(benchmark::kMillisecond);

// No extra quest, no hard quests, the full wilderness.
constexpr const char* answers_2_1_0 = "\x1bny";

void BM_ReadOlderSavefileInMemory(benchmark::State& state) {
    prepare_game();
    GameHarness harness(root);
    for (auto _ : state) {
        state.PauseTiming();
        wipe_savefile_game();
        harness.type(answers_2_1_0);
        state.ResumeTiming();
        open_load_stream(stored_2_1_0);
        harness.run([] {
            if (read_savefile() != 0) std::abort();  // a failed read would measure nothing
        });
    }
    state.counters["bytes"] = static_cast<double>(stored_2_1_0.size());
}
BENCHMARK(BM_ReadOlderSavefileInMemory)->Unit(benchmark::kMillisecond);

void BM_CopyOfTheSameBytes(benchmark::State& state) {
    prepare_game();
    std::vector<uint8_t> copy(stored.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), stored.data(), stored.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyOfTheSameBytes)->Unit(benchmark::kMillisecond);

void BM_SaveCharacterFile(benchmark::State& state) {
    prepare_game();
    for (auto _ : state) benchmark::DoNotOptimize(save_character_file());
}
BENCHMARK(BM_SaveCharacterFile)->Unit(benchmark::kMillisecond);

void BM_LoadCharacterFile(benchmark::State& state) {
    prepare_game();
    if (!save_character_file()) {
        state.SkipWithError("the savefile could not be written");
        return;
    }
    GameHarness harness(root);
    for (auto _ : state) {
        state.PauseTiming();
        wipe_savefile_game();
        state.ResumeTiming();
        harness.run([] { benchmark::DoNotOptimize(load_character_file()); });
    }
}
BENCHMARK(BM_LoadCharacterFile)->Unit(benchmark::kMillisecond);

// The least a safe save can do: one write, its sync, the rename.
void BM_OneWriteSyncAndRename(benchmark::State& state) {
    prepare_game();
    const std::string save = lib_dir_path(LibDir::Save);
    const std::string fresh = save + "/Plain.new", path = save + "/Plain";
    for (auto _ : state) {
        const int handle = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(write(handle, stored.data(), stored.size()));
        fsync(handle);
        close(handle);
        rename(fresh.c_str(), path.c_str());
    }
}
BENCHMARK(BM_OneWriteSyncAndRename)->Unit(benchmark::kMillisecond);

void BM_OneReadBack(benchmark::State& state) {
    prepare_game();
    const std::string path = std::string(lib_dir_path(LibDir::Save)) + "/Plain";
    std::vector<uint8_t> back(stored.size());
    for (auto _ : state) {
        const int handle = open(path.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(read(handle, back.data(), back.size()));
        close(handle);
    }
}
BENCHMARK(BM_OneReadBack)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return run_benchmarks_with_ratios(argc, argv,
                                      {{"BM_WriteStreamInMemory", "BM_CopyOfTheSameBytes"},
                                       {"BM_ReadSavefileInMemory", "BM_CopyOfTheSameBytes"},
                                       {"BM_ReadOlderSavefileInMemory", "BM_ReadSavefileInMemory"},
                                       {"BM_SaveCharacterFile", "BM_OneWriteSyncAndRename"},
                                       {"BM_LoadCharacterFile", "BM_OneReadBack"}});
}
