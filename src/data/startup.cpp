#include "data/startup.h"

// Stand-in until the data files load: nothing to read yet.
void init_game_data() {}
