// The high-score file and its list.
#pragma once

// Shows entries first..last of the score list and quits with status 0.
[[noreturn]] void show_score_list_and_quit(int first, int last);
