// The 'p' command: orders to the player's pets.
#pragma once

// Dismiss the pets, set how closely they follow, switch what they may do.
void pet_command();
