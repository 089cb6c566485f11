// Spoiler files: plain-text lists written from the game's own data into the
// user directory, each whole or not at all, and the menu that writes them.
#pragma once

#include <cstdio>
#include <functional>

// The menu of the six files; returns at Escape, having used no game time.
void spoiler_menu();

// The object list "obj-desc.spo" under the name given.
void write_basic_items_spoiler(const char* name);

// "xxx" for 0, the short colour names for 1 to 15, "Icky" for the rest.
const char* spoiler_colour_name(int colour);

// The spoiler file being written: every helper writes through it. Null
// while no writer runs.
extern FILE* spoiler_file;
// The character n times (nothing for n of 0 or less).
void write_spoiler_chars(int n, char ch);
void write_spoiler_blank_lines(int n);
// The text and a newline, then as many '-' as it has characters.
void write_spoiler_heading(const char* text);
// The heading of a file: the format filled with the game's version name
// and number, as write_spoiler_heading writes it.
void write_spoiler_title(const char* format);

// Runs the writer with the spoiler file open on the named file of the user
// directory, puts the file in place whole or leaves the old one, and says
// which on the message line.
void write_spoiler_file(const char* name, const std::function<void()>& write);

