// Vaults from the templates of "v_info.txt", turned and mirrored, and the two
// helpers the generated vault shapes fill their interiors with.
#pragma once

// Turns (x, y) a quarter (t mod 4) + 1 times, (x, y) to (-y, x), mirrors it
// left to right when t has bit 2, then adds the offsets. t is 0..7.
void vault_transform_point(int& x, int& y, int x_offset, int y_offset, int t);
// Lays the template's height x width characters about the centre.
void vault_paint_template(int centre_y, int centre_x, int height, int width, const char* text, int x_offset,
                          int y_offset, int t);

void room_lesser_vault(int block_row, int block_column);
void room_greater_vault(int block_row, int block_column);

// Monsters, objects and traps on the open grids of the rectangle, the
// richer toward its centre and the higher the difficulty.
void vault_fill_contents(int x1, int x2, int y1, int y2, int difficulty);
// What one grid of the rectangle gets, by its distance from the centre:
// below 0 the best, 10..16 nothing, 20 when forced to the middling contents.
int vault_contents_value(int distance, int size, int difficulty);
// A secret door in an outer wall between two floors, column first.
void vault_punch_door(int x, int y);

// Sets the special-artifact flag of the level: always down to depth 50,
// below it with chance 399 in 1 + rand(spread) for spread (depth - 40)^2 +
// the given addition.
void vault_maybe_special_artifact(int spread_addition);
