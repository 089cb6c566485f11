// The text-file viewer: help and information files a page at a time, with
// menus, jump targets, searching, highlighting and copying to the user
// directory.
#pragma once

// Shows the file from first_line. A name may end in "#tag" to open at the
// line after the tag's jump target. With a caption the name is a path used as
// it is; without one it is looked up in the help, then the info directory.
// 0 when the player left with Escape (a chain of nested viewers closes
// whole), 1 otherwise (also when the file cannot be opened).
int browse_text_file(const char* name, const char* caption, int first_line, int mode);

// The help command: the main help file over a saved screen.
void help_command();
