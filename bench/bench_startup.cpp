// Start-up on the shipped lib: from current compiled caches against from the
// text files (parse, write the caches, read them back), in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/lib_paths.h"
#include "data/vault_file.h"
#include "game/floor_hooks.h"
#include "game/startup.h"
#include "bench_ratios.h"

namespace fs = std::filesystem;

namespace {

const char* raw_files[] = {"f_info.raw", "k_info.raw", "a_info.raw", "e_info.raw", "r_info.raw", "v_info.raw"};

// A copy of the shipped lib, so that the caches written are our own.
const std::string& bench_lib() {
    static const std::string root = [] {
        install_floor_hooks();
        char name[] = "/tmp/dremoor-bench-lib-XXXXXX";
        std::string dir = std::string(mkdtemp(name)) + "/";
        fs::copy(std::string(DREMOOR_SOURCE_DIR) + "/lib", dir, fs::copy_options::recursive);
        std::atexit([] { fs::remove_all(bench_lib()); });
        return dir;
    }();
    return root;
}

// What start-up and the first game load from the lib.
void load_lib() {
    init_game_data();
    load_vault_templates();
}

void BM_StartupFromCaches(benchmark::State& state) {
    build_lib_paths(bench_lib().c_str());
    load_lib();  // makes the caches current
    for (auto _ : state) load_lib();
}
BENCHMARK(BM_StartupFromCaches)->Unit(benchmark::kMillisecond);

void BM_StartupFromTextFiles(benchmark::State& state) {
    build_lib_paths(bench_lib().c_str());
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* raw : raw_files) fs::remove(bench_lib() + "data/" + raw);
        state.ResumeTiming();
        load_lib();
    }
}
BENCHMARK(BM_StartupFromTextFiles)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return run_benchmarks_with_ratios(argc, argv, {{"BM_StartupFromTextFiles", "BM_StartupFromCaches"}});
}
