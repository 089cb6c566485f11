// The game's answers to what the lower floors (the terminal, the display port
// and the data parsers) need from above: the player record's option stores
// and message-line flags, what a wait for a key means, the condition
// variables of edit and preference files, and the tables of names that the
// data files bind to game code. The lower floors never include the game; it
// hands these down once, first thing at start.
#pragma once

void install_floor_hooks();
