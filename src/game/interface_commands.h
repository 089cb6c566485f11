// Repainting every terminal, and what the terminals do after a resize.
#pragma once

void redraw_all_terminals();
// The after-resize hooks of the main terminal and of the sub-terminals.
void on_main_terminal_resize();
void on_subterminal_resize();
// Puts the hooks into every terminal that exists.
void install_resize_hooks();

// "> " and the newest message again, on the top row in its own colour.
void previous_message_command();
// Browses the message log: scrolling, a find text and a highlight text.
void message_history_command();
