// Vaults without a template: nine generated shapes, each walled and marked
// as vault, then stocked by distance from its centre.
#pragma once

#include <cstdint>
#include <vector>

void room_special_vault(int block_row, int block_column);

// Each shape takes its centre and size, x first.
void vault_shape_bubble(int x0, int y0, int x_size, int y_size);
void vault_shape_rooms(int x0, int y0, int x_size, int y_size);
void vault_shape_cave(int x0, int y0, int x_size, int y_size);
void vault_shape_maze(int x0, int y0, int x_size, int y_size);
void vault_shape_checkerboard(int x0, int y0, int x_size, int y_size);
void vault_shape_castle(int x0, int y0, int x_size, int y_size);
void vault_shape_target(int x0, int y0, int x_size, int y_size);
void vault_shape_elemental(int x0, int y0, int x_size, int y_size);
void vault_shape_micro_rooms(int x0, int y0, int x_size, int y_size);

// A walled room of the rectangle, its granite turned to floor; nothing when
// it has no width or no height.
void vault_room_rect(int x1, int x2, int y1, int y2);
// Carves a maze of cells two grids apart over the area from the node; the
// visited table holds one flag per cell.
void maze_carve_from(int y1, int x1, int y2, int x2, int node, int direction, std::vector<int32_t>& visited);
// Splits the castle area into keeps, inner rooms and halves.
void castle_split_area(int x1, int y1, int x2, int y2, int count);
