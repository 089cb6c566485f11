// What the display costs on a real terminal port: bytes sent and time for a
// full repaint and for a one-cell change, output going to /dev/null.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include "bench_ratios.h"
#include "platform/ibm_display.h"
#include "platform/port_tty.h"
#include "terminal/terminal.h"

namespace {

enum Fill { dungeon_like = 0, every_cell_coloured = 1 };

// A screen as play shows it: mostly walls and floor in few colours with some
// text, or the worst case of a new colour in every cell.
void fill_screen(Fill fill) {
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 80; ++x) {
            uint8_t attr;
            char ch;
            if (fill == every_cell_coloured) {
                attr = static_cast<uint8_t>((x + y) % 15 + 1);
                ch = static_cast<char>('A' + (x * 7 + y) % 26);
            } else if (y == 0 || x >= 66) {
                attr = 1;
                ch = static_cast<char>((x + y) % 3 ? 'a' + (x + y) % 26 : ' ');
            } else {
                bool wall = (x % 11 == 0) || (y % 7 == 0);
                attr = wall ? 2 : 1;
                ch = wall ? '#' : '.';
                if ((x * 13 + y * 7) % 97 == 0) {
                    attr = 12;
                    ch = 'o';
                }
            }
            terminal_place_cell(x, y, attr, ch);
        }
}

class DisplayOnNull {
public:
    DisplayOnNull(bool truecolour, Fill fill, int rows = 24, int columns = 80)
        : fd_(open("/dev/null", O_WRONLY)), port_(-1, fd_, truecolour, rows, columns) {
        ibm_display_reset_colours();
        ibm_display_start_with(&port_);
        fill_screen(fill);
        terminal_refresh();
    }
    ~DisplayOnNull() {
        terminal_release(&ibm_terminal);
        close(fd_);
    }
    uint64_t bytes() const { return port_.bytes_written(); }

private:
    int fd_;
    TtyPort port_;
};

void report_bytes(benchmark::State& state, uint64_t bytes) {
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void BM_FullRepaint(benchmark::State& state) {
    DisplayOnNull display(state.range(0) != 0, static_cast<Fill>(state.range(1)));
    uint64_t before = display.bytes();
    for (auto _ : state) terminal_repaint_all();
    report_bytes(state, display.bytes() - before);
}
BENCHMARK(BM_FullRepaint)->ArgNames({"truecolour", "fill"})->ArgsProduct({{0, 1}, {dungeon_like, every_cell_coloured}});

void BM_OneCellChange(benchmark::State& state) {
    DisplayOnNull display(state.range(0) != 0, dungeon_like);
    uint64_t before = display.bytes();
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        terminal_place_cell(40, 12, odd ? 11 : 12, odd ? '@' : 'o');
        terminal_refresh();
    }
    report_bytes(state, display.bytes() - before);
}
BENCHMARK(BM_OneCellChange)->ArgName("truecolour")->Arg(0)->Arg(1);

// A larger window still shows the 80x24 game at its top left: the repaint
// should cost what it costs on the smallest terminal the game takes.
void BM_RepaintByWindowSize(benchmark::State& state) {
    DisplayOnNull display(false, dungeon_like, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    uint64_t before = display.bytes();
    for (auto _ : state) terminal_repaint_all();
    report_bytes(state, display.bytes() - before);
}
BENCHMARK(BM_RepaintByWindowSize)->ArgNames({"rows", "columns"})->Args({24, 80})->Args({60, 200});

}  // namespace

int main(int argc, char** argv) {
    return run_benchmarks_with_ratios(
        argc, argv, {{"BM_RepaintByWindowSize/rows:60/columns:200", "BM_RepaintByWindowSize/rows:24/columns:80"}});
}
