// The character's diary beside its savefile: a banner at birth, one line per
// noteworthy event, and lines at the start and end of every session.
#pragma once

#include <ctime>

// Where the notes take the time of day from; tests pin it.
using NotesClock = std::time_t (*)();
extern NotesClock notes_clock;

// "<save>/<base name>.txt", in a buffer kept for the run.
const char* notes_file_path();
// Appends the text as it is, in one write: false when the file could not be
// opened, written or closed.
[[nodiscard]] bool append_note_text(const char* text);
// One line: time, game turn, place, the type letter and the text; false
// when it could not be written.
bool add_note(const char* text, char type);
// 1 birth, 2 victory, 3 session end, 4 session start; others write nothing.
void write_notes_banner(int kind);
