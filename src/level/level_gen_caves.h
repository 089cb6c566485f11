// Irregular terrain: a fractal height map laid for one build into the
// feature bytes of its region and flooded from its centre into caves and
// lakes, the whole-level cavern and lake, rivers, mineral streamers, the
// rubble spots of the first level and the wreck of a destroyed level, and
// the fractal cave and lake rooms.
#pragma once

// What the height-map builder and the makers hand to the flood.
struct FractalFillState {
    int x_min = 0;
    int y_min = 0;
    int x_max = 0;
    int y_max = 0;
    int c1 = 0;  // also the height map's edge cutoff
    int c2 = 0;
    int c3 = 0;
    int f1 = 0;
    int f2 = 0;
    int f3 = 0;
    int filled = 0;
};
extern FractalFillState fractal_fill;

// The whole-level lakes are types 1..7; the lake maker takes 1..11.
inline constexpr int LAKE_TYPE_COUNT = 11;
inline constexpr int LAKE_TYPE_LAVA = 1;
inline constexpr int LAKE_TYPE_WATER = 2;
inline constexpr int LAKE_TYPE_RUBBLE_FIELD = 3;
inline constexpr int LAKE_TYPE_CAVERN = 8;

// Heights 0..255 over the (x size + 1) x (y size + 1) grids about (y0, x0),
// 255 meaning not yet set; every grid of the region loses its vault bit.
void build_height_map(int y0, int x0, int x_size, int y_size, int grd, int roughness, int cutoff);
// Stores the low 8 bits; the region's border is kept above the cutoff.
void set_height_cell(int x, int y, int value);
// Turns one unvisited grid into terrain by its height; true when it floods.
bool classify_height_cell(int y, int x, int c1, int c2, int c3, int f1, int f2, int f3);
void flood_from_seed(int y, int x);
// False, leaving the region granite, when the flood filled too little.
bool make_fractal_cave(int y0, int x0, int x_size, int y_size, int cutoff, bool lit);
bool make_fractal_lake(int y0, int x0, int x_size, int y_size, int c1, int c2, int c3, int type);

// The roughness the fractal builders draw: 1..8 times 1..4.
int fractal_roughness();
// Fresh height maps until a cave is made from one.
void build_fractal_cave(int y0, int x0, int x_size, int y_size, bool lit);

void fill_level_cavern();
void fill_level_lake(int type);

void draw_level_river(int deep, int shallow);
void draw_river_segment(int x1, int y1, int x2, int y2, int deep, int shallow, int width);
void draw_level_streamer(int feature, int treasure_chance);
void scatter_rubble_spot(int x, int y);
// Gives the number of blasts.
int wreck_level();

void room_fractal_cave(int block_row, int block_column);
void room_fractal_lake(int block_row, int block_column);
