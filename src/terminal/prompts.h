// Screen text by (row, column) on the current terminal, and the standard
// questions asked on the top row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A text is written whole, cut at the row end.
void put_text_colour(int colour, const char* text, int row, int column);
void put_text(const char* text, int row, int column);
// Blanks the row from the column on, then writes the text there.
void put_line_colour(int colour, const char* text, int row, int column);
void put_line(const char* text, int row, int column);
// At the cursor, carrying a word that would cross the right edge to the next row.
void flow_text_colour(int colour, const char* text);
void flow_text(const char* text);
void clear_rows_from(int row);
void place_cursor(int row, int column);

// A menu's next choice. Like the next command of play it starts afresh: an
// Escape at the last "-more-" does not hide what this choice says.
uint8_t read_menu_key();
// The same start for a choice whose key was read another way.
void start_menu_choice();
// True for "y" or "Y".
bool ask_yes_no(const char* prompt);
// The key pressed; 0 without asking for a null or empty key list.
uint8_t ask_one_of_keys(const char* prompt, const char* keys);
// False when the key is Escape.
bool prompt_for_key(const char* prompt, uint8_t* key);
// What Ctrl-X does while a line is edited: a bell, or, where the screen
// offers it as the way out (as birth does), it quits the program.
enum class CtrlXInLine { rings, quits };
// Edits the default text in the buffer (at least max_length + 1 bytes) at the
// cursor; false when Escape ended the edit, which leaves the buffer empty.
bool edit_input_line(char* buffer, int max_length, CtrlXInLine ctrl_x = CtrlXInLine::rings);
bool prompt_for_text(const char* prompt, char* buffer, int max_length, CtrlXInLine ctrl_x = CtrlXInLine::rings);
// 0 to maximum; a null prompt asks "Quantity (1-maximum): ".
int16_t prompt_for_quantity(const char* prompt, int maximum);
// The count typed before the command, which prompt_for_quantity takes (and
// clears) first: the player record's command_count, which the game points
// this at on start; until then a number of this module.
extern int16_t* typed_command_count;
// "[Press any key to continue]" on the given row, then waits for a key.
void prompt_press_any_key(int row);

// A full-screen report on a saved screen: the title on row 1, the lines from
// row 2 at column 15 with "-- more --" after each full page, then "[Press
// any key to continue]" at the column given; the screen is put back afterwards.
void show_paged_report(const char* title, const std::vector<std::string>& lines, int press_column);
