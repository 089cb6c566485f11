// Rooms: the dispatcher by room kind, the block reservation every room and
// vault makes, and the builders of the ordinary room kinds. Every builder
// takes the block row and block column the level builder chose.
#pragma once

// Whether the attempt is spent: false when the kind is not allowed here.
bool build_room_of_kind(int block_row, int block_column, int kind);

// Reserves the blocks a room of the size needs around the block, records its
// centre and clears tunnels it would cut; false when they are not free.
bool room_reserve_blocks(int x_size, int y_size, bool crowded, int block_row, int block_column, int& centre_x,
                         int& centre_y);
void room_clear_crossed_tunnels(int x1, int y1, int x2, int y2);
void room_place_closet(int x, int y);
void room_flood_mark(int x, int y, bool lit, int x1, int y1, int x2, int y2);
// The usual lighting of a room: more often near the surface.
bool room_is_lit();
// The common shape: the room (y1, x1)..(y2, x2) marked and walled one grid
// outside, floor within.
void lay_walled_room(int y1, int x1, int y2, int x2, bool lit);
int room_shape_distance(int y1, int x1, int y2, int x2, int h1, int h2, int h3, int h4);

void room_shape_plain(int block_row, int block_column);
void room_shape_overlapping(int block_row, int block_column);
void room_shape_cross(int block_row, int block_column);
void room_shape_with_inner_room(int block_row, int block_column);
void room_shape_circle(int block_row, int block_column);
void room_shape_crypt(int block_row, int block_column);
void room_shape_inner_walls(int block_row, int block_column);
void room_shape_parallelogram(int block_row, int block_column);
