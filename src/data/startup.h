// The start-up sequence that loads the lib directory before a game begins.
#pragma once

void init_game_data();
