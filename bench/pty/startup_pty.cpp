// The built game started on a pseudo-terminal of 80x24, as a player starts
// it: the time from the start of the process to "[Press any key to continue]"
// on the screen, from the compiled caches and from the text files, against a
// baseline program that prints the same screen and exits (the cost of a
// process and the pty alone). Medians over interleaved runs, one run each
// after the other, with the ratios.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int runs = 31;
constexpr int timeout_ms = 5000;
constexpr const char* prompt = "[Press any key to continue]";

std::string lib_root;

void remove_lib() {
    if (!lib_root.empty()) fs::remove_all(lib_root);
}

// A copy of the shipped lib, so that the caches written are our own.
void make_lib() {
    char name[] = "/tmp/dremoor-bench-pty-XXXXXX";
    lib_root = std::string(mkdtemp(name)) + "/";
    std::atexit(remove_lib);
    fs::copy(std::string(DREMOOR_SOURCE_DIR) + "/lib", lib_root, fs::copy_options::recursive);
}

void remove_caches() {
    for (const auto& entry : fs::directory_iterator(lib_root + "data"))
        if (entry.path().extension() == ".raw") fs::remove(entry.path());
}

struct Run {
    double ms = 0;
    std::string output;
};

// Starts argv on a fresh pty and reads until the prompt shows; the child is
// then killed and reaped before the next run.
Run run_on_pty(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    int master = -1;
    auto start = std::chrono::steady_clock::now();
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) {
        std::perror("forkpty");
        std::exit(1);
    }
    if (child == 0) {
        setenv("DREMOOR_PATH", lib_root.c_str(), 1);
        setenv("TERM", "xterm-256color", 1);
        execv(args[0], args.data());
        _exit(127);
    }

    Run run;
    char buffer[65536];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) {
            std::fprintf(stderr, "%s: no prompt within %d ms\n", argv[0].c_str(), timeout_ms);
            std::exit(1);
        }
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) {
            std::fprintf(stderr, "%s: ended before the prompt\n", argv[0].c_str());
            std::exit(1);
        }
        run.output.append(buffer, static_cast<size_t>(n));
        if (run.output.find(prompt) != std::string::npos) break;
    }
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(master);
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The baseline: print the file given and exit.
int print_file(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return write(1, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--print") == 0) return print_file(argv[2]);

    make_lib();
    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::vector<std::string> game = {DREMOOR_BINARY};

    // The first start writes the caches; its screen is the baseline's.
    const std::string screen = lib_root + "screen.bytes";
    std::ofstream(screen, std::ios::binary) << run_on_pty(game).output;
    const std::vector<std::string> baseline = {self, "--print", screen};

    std::vector<double> from_caches, from_text, pty;
    for (int i = 0; i < runs; ++i) {
        pty.push_back(run_on_pty(baseline).ms);
        from_caches.push_back(run_on_pty(game).ms);
        remove_caches();
        from_text.push_back(run_on_pty(game).ms);
    }
    double base = median(pty), cached = median(from_caches), text = median(from_text);
    std::printf("Start-up to \"%s\" on an 80x24 pty, median of %d runs:\n", prompt, runs);
    std::printf("  %-44s %6.2f ms\n", "pty baseline (the same screen printed)", base);
    std::printf("  %-44s %6.2f ms  (%.2f x the baseline)\n", "dremoor from the compiled caches", cached, cached / base);
    std::printf("  %-44s %6.2f ms  (%.2f x from the caches)\n", "dremoor from the text files", text, text / cached);
    return 0;
}
