// The game in-process on the memory port: scripted keys in, screen rows out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/pc_services.h"
#include "platform/port_memory.h"

// Thrown in place of ending the process while a harness is up.
struct GameQuit {
    std::string text;  // what quit_with_message was given; empty for none
};

enum class RunEnd {
    Returned,        // the game code came back
    WaitingForKey,   // it asked for a key the script did not have
    Quit,            // it quit (see quit_text)
};

struct RunOutcome {
    RunEnd end;
    std::string quit_text;
};

class GameHarness {
public:
    // Points the lib paths at lib_dir and brings the display up on a fresh
    // memory port, with or without a VGA palette.
    explicit GameHarness(const std::string& lib_dir, bool vga = true);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    MemoryPort& port() { return *port_; }

    // Keys for the script, in order: text as typed (gap_ms between keys),
    // named keys with a shift state, and silence before the next key.
    GameHarness& type(std::string_view text, uint64_t gap_ms = 0);
    GameHarness& press(PcKey key, uint8_t shift = 0);
    GameHarness& pause(uint64_t ms);
    // A signal that reaches the game at that point of the script.
    GameHarness& signal(int signal_number, uint64_t gap_ms = 0);

    // Runs game code until it returns, quits, or wants a key beyond the script.
    RunOutcome run(const std::function<void()>& game);

    // What the screen shows: a row as text (80 characters), a cell's colour byte.
    std::string row(int y) const { return port_->row_text(y); }
    uint8_t colour(int x, int y) const { return port_->colour_at(y, x); }

private:
    std::unique_ptr<MemoryPort> port_;
    uint64_t gap_before_next_ = 0;
};
