#include "records/scores.h"

#include "terminal/quit.h"

// Stand-in until the score file lands: there is nothing to list.
void show_score_list_and_quit(int, int) { quit_with_message(nullptr); }
