// The Hall of Fame pages: the "-s" listing, the list after a death, where a
// living character would stand, and the winner's retirement screen.
#pragma once

#include "records/scores.h"

// Pages of five entries from place from up to place to, the entry at the
// highlight place in yellow; an extra record stands at the highlight place in
// light green, the file's records from there one place further down.
void show_score_pages(int from, int to, int highlight, const ScoreRecord* extra);
// Lists places first..last of apex/scores.raw and quits with status 0;
// without the file quits with "Score file unavailable.".
[[noreturn]] void show_score_list_and_quit(int first, int last);
// After a death: the pages around the place just recorded.
void show_scores_near_rank();
// Where the character in play would stand; nothing is written.
void preview_living_score();
// The winner retires: its record takes its final form and the crown is shown.
void show_retirement_crown();
