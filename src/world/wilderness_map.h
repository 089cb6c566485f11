// The wilderness map as a whole: made once for a new game from three fractal
// fields (height, population, law), rivers, lakes, towns and the roads
// between them, then entered at the player's wilderness position.
#pragma once

#include <cstdint>

// A map cell while the map is made, after its fields are brought to 0..255
// and before its terrain is chosen.
struct WildGenCell {
    uint8_t height;  // 63 and below is sea
    uint8_t population;
    uint8_t law;
    uint8_t town;
    uint8_t spare;
    uint8_t flags;  // WildernessCell's bits, as far as set so far
};

// Height at or below which a generated cell is sea.
inline constexpr int WILD_SEA_HEIGHT = 63;

// The cell (x, y) of the map being made: valid only inside the generation.
WildGenCell& wild_gen_cell(int x, int y);

// Makes the whole map and its towns and enters the surface: false when no
// map of this lib holds a town.
bool create_wilderness();
// Puts the player on the surface at the wilderness position and builds the
// window around it.
void enter_surface();
// Reports the decision tree's nodes that lack a child.
void check_wild_tree();

// The steps of the generated map, for the tests.
// Sizes the scratch of the generation for wild_size and clears it.
void start_wild_generation();
// The three fields on their fine scale, as far as the first town's cell:
// whether a cell has law 19 or less after normalisation, and which.
bool make_wild_fields(int* first_x, int* first_y);
// Brings a field value into 0..255 from its histogram's lowest and highest
// bucket.
int normalise_wild_value(int value, int lo, int hi);
void make_rivers();
void draw_river(int x1, int y1, int x2, int y2);
void make_lakes();
void make_roads();
void draw_road(int x1, int y1, int x2, int y2);
// (x, y) come in as a reference cell and go out as the road end outside the
// town's gate nearest to it.
void nearest_town_gate(int& x, int& y, int town);
// The river lattice point k, brought onto the map.
void river_point(int k, int* x, int* y);
