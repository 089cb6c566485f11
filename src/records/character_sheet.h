// The character sheet: who the character is, how it fights and what it can
// do (mode 0), the same with its background (mode 1), and the stat table
// with its resistances (mode 2), drawn into the current terminal.
#pragma once

#include <cstdint>

// Clears the terminal and draws mode (mode modulo 3).
void show_character_sheet(int mode);
// The sheet command: pages through the modes, changes the name, writes the dump.
void character_sheet_command();

// The label at (row, column), three blanks, then the value right-aligned in
// width characters, in the colour.
void show_labelled_number(const char* label, long value, int row, int column, int colour, int width);

struct SkillRating {
    const char* word;  // "Amber [n]" words live in the caller's buffer
    uint8_t colour;
};
// The rating of a skill value per divisor (a divisor of 0 or less counts as 1);
// buffer holds the word when it carries a number.
SkillRating rate_skill(int value, int divisor, char* buffer, int size);

// The glyphs of the 13 worn slots from the column on, an empty slot blank.
void show_equipment_glyph_row(int row, int column);
// The same row on the side panel.
void redraw_equipment_glyph_row();
// The flags the character has of itself: by class, race and mutations.
void gather_player_intrinsic_flags(uint32_t& f1, uint32_t& f2, uint32_t& f3);
