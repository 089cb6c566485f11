/*
 * Writes diagnostics and ends the program. core passes through quit_with_message like an ordinary
 * quit, which runs the installed hook, logs a plain text and leaves by std::exit. A log_hook, when
 * set, takes the text in place of standard error.
 */
#include "terminal/quit.h"

#include <cstdio>
#include <cstdlib>

const char* program_name = nullptr;
TextHook log_hook = nullptr;
TextHook fatal_hook = nullptr;

static TextHook quit_hook = nullptr;
// The hook releases the windows; a fault or signal inside it must not run it again.
static volatile bool quit_hook_started = false;

void set_quit_hook(TextHook hook) {
    quit_hook = hook;
    quit_hook_started = false;
}

bool quit_hook_has_run() { return quit_hook_started; }

void log_diagnostic(const char* text) {
    if (log_hook) {
        log_hook(text);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", program_name ? program_name : "?", text);
    std::fflush(stderr);
}

int quit_exit_status(const char* text) {
    if (!text) return 0;
    if (text[0] == '-' || text[0] == '+') return std::atoi(text);
    return 1;
}

void quit_with_message(const char* text) {
    if (quit_hook && !quit_hook_started) {
        // Set before the call, so that a quit from inside the hook skips it and goes on to the
        // exit.
        quit_hook_started = true;
        quit_hook(text);
    }
    if (text && text[0] != '-' && text[0] != '+') log_diagnostic(text);
    int status = quit_exit_status(text);
    std::fflush(stdout);
    std::exit(status);
}

void core(const char* text) {
    if (fatal_hook) fatal_hook(text);
    if (text) log_diagnostic(text);
    quit_with_message("core() failed");
}
