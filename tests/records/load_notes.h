// The screen the savefile readers draw their load notes on: a stream's first
// note goes to row 2.
#pragma once

#include <memory>
#include <string>

#include "support/game_harness.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"

struct LoadNotes {
    std::unique_ptr<GameHarness> harness;

    void show_screen() { harness = std::make_unique<GameHarness>(DREMOOR_SOURCE_DIR "/lib"); }
    void hide_screen() { harness.reset(); }
    static void clear_note() {
        put_line("", 2, 0);
        terminal_refresh();
    }
    // The first note, without its trailing blanks.
    std::string note() const {
        std::string text = harness->row(2);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};
