// Diagnostics, the orderly quit with an exit status, and the fatal exit.
#pragma once

// The name diagnostics begin with; program entry sets it from the command
// line, and "?" stands in while it is unset.
extern const char* program_name;

using TextHook = void (*)(const char* text);

extern TextHook log_hook;
extern TextHook fatal_hook;

// Installs the hook run first by quit_with_message; installing re-arms it.
void set_quit_hook(TextHook hook);

// Writes "program: text" to standard error, or hands it to the log hook.
void log_diagnostic(const char* text);

// Null ends with status 0; "-N" or "+N" with status N; anything else is
// logged and ends with status 1. The quit hook runs first, at most once.
[[noreturn]] void quit_with_message(const char* text);

// The fatal exit: logs the text, then quits with "core() failed".
[[noreturn]] void core(const char* text);

// Exit status that quit_with_message gives for a text.
int quit_exit_status(const char* text);

// True once the quit hook has started; the signal path uses it to avoid
// running the hook a second time.
bool quit_hook_has_run();
