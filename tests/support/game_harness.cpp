/*
 * Feeds scripted keys and signals to the game through a memory port and turns a quit, or a key
 * wanted beyond the script, into an exception that run() catches and reports as a RunOutcome. The
 * script calls share one pending gap, which pause() adds to and the next key or signal spends. The
 * lib paths, quit hook and current terminal are global, so a second harness takes them over from
 * the first.
 */
#include "support/game_harness.h"

#include "data/lib_paths.h"
#include "game/program_entry.h"
#include "platform/ibm_display.h"
#include "terminal/quit.h"

namespace {
void throw_instead_of_quitting(const char* text) { throw GameQuit{text ? text : ""}; }
}  // namespace

GameHarness::GameHarness(const std::string& lib_dir, bool vga) : port_(std::make_unique<MemoryPort>(vga)) {
    if (!program_name) program_name = "dremoor";
    std::string path = lib_dir;
    if (path.empty() || path.back() != '/') path += '/';
    build_lib_paths(path.c_str());
    ibm_display_reset_colours();
    ibm_display_start_with(port_.get());
    set_quit_hook(throw_instead_of_quitting);
}

GameHarness::~GameHarness() {
    set_quit_hook(nullptr);
    quit_hook_release_windows(nullptr);
    current_terminal = nullptr;
}

GameHarness& GameHarness::type(std::string_view text, uint64_t gap_ms) {
    for (char c : text) {
        // The pending silence falls before the first character only: pause(50).type("ab", 10)
        // gives gaps of 60 and 10 ms.
        port_->add_key(pc_ascii_event(c), gap_before_next_ + gap_ms);
        gap_before_next_ = 0;
    }
    return *this;
}

GameHarness& GameHarness::press(PcKey key, uint8_t shift) {
    port_->add_special(key, shift, gap_before_next_);
    gap_before_next_ = 0;
    return *this;
}

GameHarness& GameHarness::signal(int signal_number, uint64_t gap_ms) {
    port_->add_signal(signal_number, gap_before_next_ + gap_ms);
    gap_before_next_ = 0;
    return *this;
}

GameHarness& GameHarness::pause(uint64_t ms) {
    gap_before_next_ += ms;
    return *this;
}

RunOutcome GameHarness::run(const std::function<void()>& game) {
    try {
        game();
    } catch (const KeyScriptExhausted&) {
        return {RunEnd::WaitingForKey, ""};
    } catch (const GameQuit& quit) {
        return {RunEnd::Quit, quit.text};
    }
    return {RunEnd::Returned, ""};
}
