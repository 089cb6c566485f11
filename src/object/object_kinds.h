// Services over every kind of thing the map shows.
#pragma once

// Every terrain kind, object kind, monster race and field kind takes its
// default glyph as its shown one; then "font.prf" may change them, and every
// field on the level takes its glyph from its kind again. Run before each
// character is born.
void reset_visuals();
