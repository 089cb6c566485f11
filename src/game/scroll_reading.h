// Reading: the command that chooses the scroll (refused blind, confused or
// without light to read by), and the worker that reads the object of an
// item index (as the unified use command calls it).
#pragma once

void read_scroll_command();
void read_scroll(int index);
