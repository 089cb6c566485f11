#include "terminal/prompts.h"

// Stand-in until key input lands: there is no key to wait for.
void prompt_press_any_key(int) {}
