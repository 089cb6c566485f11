#include "records/signals.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

#include "platform/ibm_display.h"
#include "platform/port_tty.h"
#include "player/player_record.h"
#include "records/end_of_game.h"
#include "records/save_load.h"
#include "records/save_state.h"
#include "terminal/colours.h"
#include "terminal/message_log.h"
#include "terminal/quit.h"
#include "terminal/terminal.h"

namespace {

constexpr int bug_row = 23;
constexpr int outcome_column = 45;
constexpr int warning_count = 4;
constexpr int ending_count = 5;

constexpr int interrupt_signals[] = {SIGINT, SIGQUIT};
constexpr int termination_signals[] = {SIGTERM, SIGPIPE, SIGHUP};
constexpr int fault_signals[] = {SIGFPE, SIGILL, SIGTRAP, SIGSEGV, SIGBUS, SIGABRT};

volatile std::sig_atomic_t termination_pending = 0;
// Set while a fault's panic save runs: a fault inside it must not save again.
volatile std::sig_atomic_t fault_being_handled = 0;
// How many of the counted interrupts the safe point has answered.
int interrupts_answered = 0;
bool panic_save_begun = false;

bool nothing_unsaved() { return character_in_play == 0 || save_is_current != 0; }

bool is_termination(int signal_number) {
    for (int s : termination_signals)
        if (s == signal_number) return true;
    return false;
}

void write_text(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// The terminal given back and the program ended, with calls a handler may make.
[[noreturn]] void end_from_handler(bool software_bug) {
    ibm_display_release_from_signal();
    if (software_bug) {
        write_text(STDERR_FILENO, program_name ? program_name : "?");
        write_text(STDERR_FILENO, ": software bug\n");
    }
    _exit(software_bug ? 1 : 0);
}

void set_action(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action{};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

void ignore_signals(const int* first, const int* last) {
    for (const int* s = first; s != last; ++s) set_action(*s, SIG_IGN, 0);
}

void put_bug_text(int column, const char* text) {
    terminal_emit_text_at(column, bug_row, -1, colour_red, text);
    terminal_refresh();
}

// The bug line, the save with its panic flag, and the outcome beside it.
void panic_save() {
    terminal_blank_run(0, bug_row, 80);
    terminal_emit_text_at(0, bug_row, -1, colour_red, "A gruesome software bug LEAPS out at you!");
    put_bug_text(outcome_column, "Panic save...");
    player->panic_saved = 1;
    std::strncpy(player->death_cause, "(panic save)", sizeof player->death_cause - 1);
    put_bug_text(outcome_column, save_character_file() ? "Panic save succeeded!" : "Panic save failed!");
}

// The game ends by interrupt: once, and then interrupts are ignored.
[[noreturn]] void end_by_interrupt() {
    ignore_signals(std::begin(interrupt_signals), std::end(interrupt_signals));
    // A game already ending (the death menu) is not recorded again.
    if (!game_end_begun) {
        if (player->is_dead) {
            std::strncpy(player->death_cause, "Abortion", sizeof player->death_cause - 1);
        } else {
            std::strncpy(player->death_cause, "Interrupting", sizeof player->death_cause - 1);
            player->playing = 0;
            player->is_dead = 1;
            player->leaving = 1;
        }
        finish_game();
    }
    quit_with_message("interrupt");
}

void answer_interrupt(int count) {
    if (player->is_dead || count >= ending_count) end_by_interrupt();
    if (count < 2) return;
    terminal_control(terminal_control_noise, 0);
    if (count < warning_count) return;
    terminal_blank_run(0, 0, 80);
    terminal_emit_text_at(0, 0, -1, colour_white, "Contemplating suicide!");
    terminal_refresh();
}

}  // namespace

void interrupt_signal_handler(int) {
    if (nothing_unsaved()) end_from_handler(false);
    interrupt_count = interrupt_count + 1;
}

void crash_signal_handler(int signal_number) {
    if (is_termination(signal_number) && termination_pending == 0) {
        if (nothing_unsaved()) end_from_handler(false);
        termination_pending = 1;
        return;
    }
    // A fault, or a second termination that found no safe point in between.
    if (fault_being_handled != 0 || nothing_unsaved()) end_from_handler(true);
    fault_being_handled = 1;
    panic_save();
    end_from_handler(true);
}

void act_on_pending_signals() {
    if (termination_pending != 0 && !panic_save_begun) {
        panic_save_begun = true;
        ignore_signals(std::begin(termination_signals), std::end(termination_signals));
        panic_save();
        quit_with_message("software bug");
    }
    while (interrupts_answered < interrupt_count) answer_interrupt(++interrupts_answered);
}

void forget_interrupts() {
    interrupt_count = 0;
    interrupts_answered = 0;
}

void install_signal_handlers() {
    termination_pending = 0;
    fault_being_handled = 0;
    panic_save_begun = false;
    forget_interrupts();
    for (int s : interrupt_signals) set_action(s, interrupt_signal_handler, 0);
    for (int s : termination_signals) set_action(s, crash_signal_handler, 0);
    // A fault inside the handler enters it again, to end the program.
    for (int s : fault_signals) set_action(s, crash_signal_handler, SA_NODEFER);
    terminal_safe_point_hook = act_on_pending_signals;
    // The port finds the terminal gone inside a key read, a safe point.
    tty_input_lost_hook = [] {
        if (nothing_unsaved()) quit_with_message(nullptr);
        termination_pending = 1;
        act_on_pending_signals();
    };
}
