// Prompts and screen text.
#pragma once

// "[Press any key to continue]" on the given row, then waits for a key.
void prompt_press_any_key(int row);
