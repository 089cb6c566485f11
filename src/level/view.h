// What the player sees and remembers of the level, the light that monsters
// and glowing objects shed, and the sound flow monsters follow to the player.
#pragma once

#include <array>
#include <cstdint>

// A list of grids held as two parallel arrays of rows and columns.
template <int Capacity>
struct GridList {
    static constexpr int capacity = Capacity;
    std::array<int16_t, Capacity> y;
    std::array<int16_t, Capacity> x;
    int16_t count;

    // A full list drops the grid.
    void append(int gy, int gx) {
        if (count >= Capacity) return;
        y[count] = static_cast<int16_t>(gy);
        x[count] = static_cast<int16_t>(gx);
        ++count;
    }
};

// The grids marked in view by the last view update, the player's grid first.
extern GridList<1536> view_list;
// Scratch, empty between updates: the old view, newly monster-lit grids, the
// flow queue.
extern GridList<2000> temp_list;
// The grids marked monster-lit by the last light update.
extern GridList<2500> monster_light_list;

// The grid the sound flow was last computed from, and the stamp counter.
extern int16_t flow_centre_y;
extern int16_t flow_centre_x;
extern uint8_t flow_stamp_counter;

// Flow costs stop here: monsters farther away do not follow the sound.
inline constexpr int flow_cost_limit = 32;
// How far a light-carrying monster or glowing object may be and still light.
inline constexpr int monster_light_range = 23;

void recompute_view();
void recompute_monster_lights();
void update_flow_from_player();
// A new level has no flow yet: the next update computes one wherever the
// player stands, even on the grid the last level's flow started from.
void forget_sound_flow();

// Forgets the view (entering a store or building, leaving a level).
void clear_view_grids();
// Forgets the monster light without redrawing (the bounds are switching).
void clear_monster_lights();

void mark_monster_lit_grid(int y, int x);
void light_around_monster(int y, int x, int radius);

