// Leaving play: the save-and-quit request and the end of a game.
#pragma once

// Clears playing and sets leaving, so that the level loop and the game loop end.
void stop_playing();
// The death screens and score of a dead character, or the save and score
// preview of a living one.
void finish_game();
