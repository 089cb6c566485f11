// Small operations shared by the level builders: doors, vault contents,
// room and vault marks, filled and outlined rectangles. Rectangles are
// (y1, x1, y2, x2), inclusive on every side.
#pragma once

// Doors.
void place_random_door_kind(int y, int x);
void place_closed_or_locked_door(int y, int x);
void place_wall_door(int y1, int x1, int y2, int x2, bool secret);
void place_four_doors(int y1, int x1, int y2, int x2, int feature);
void place_one_door(int y1, int x1, int y2, int x2, int feature);

// Vault contents.
void scatter_vault_objects(int y, int x, int count);
void place_vault_trap(int y, int x, int y_spread, int x_spread);
void scatter_vault_traps(int y, int x, int y_spread, int x_spread, int count);
void scatter_vault_monsters(int y, int x, int count);

// Marks and shapes.
void mark_room_area(int y1, int x1, int y2, int x2, bool lit);
void mark_vault_area(int y1, int x1, int y2, int x2);
void unmark_vault_area(int y1, int x1, int y2, int x2);
void fill_rect_feature(int y1, int x1, int y2, int x2, int feature);
void draw_rect_outline(int y1, int x1, int y2, int x2, int feature);
void draw_plus(int y1, int x1, int y2, int x2, int feature);
// Orthogonal neighbours that are not wall-like.
int count_adjacent_open(int y, int x);
// Column first, as their callers walk rectangles.
bool is_open_corridor(int x, int y);
void carve_if_granite(int x, int y);
