// The debug command set: one more key after the debug command, one action.
#pragma once

// Asks "Debug Command: " and performs the action of the key.
void run_debug_command();
