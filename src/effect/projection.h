// The projection call: a bolt, beam, ball or breath walks its path from a
// source, spreads its area, animates, and runs its stages over the grids,
// objects, monsters and the player, with the deaths it caused resolved last.
#pragma once

#include <cstdint>

// The ancient curse as a source: it harms the player under the curse's own
// name, and monsters as another monster would, sparing none.
inline constexpr int CURSE_SOURCE = -1;
// A caster's mind loosed in a storm: the same, under a name of its own.
inline constexpr int MIND_STORM_SOURCE = -2;
inline constexpr const char* mind_storm_cause = "a storm of its own mind";
// A source that is neither the player nor a monster slot.
inline constexpr bool is_own_source(int source) { return source == CURSE_SOURCE || source == MIND_STORM_SOURCE; }

// Source: a monster index (> 0), the curse or the storm, else the player. Radius 0 a bolt or beam,
// above 0 a ball, below 0 a breath of that width. Flags are PF_ bits.
// Whether the player noticed anything.
bool cast_projection(int source, int radius, int y, int x, int damage, int type, uint16_t flags);

// The distance of (y, x) from the line through (y1, x1) and (y2, x2); 0 when
// both ends are one grid.
int point_line_distance(int y, int x, int y1, int x1, int y2, int x2);

// What one stage does to one grid: (source, distance, y, x, damage, type).
using ProjectionRoutine = bool (*)(int source, int distance, int y, int x, int damage, int type);
using ProjectionPlayerRoutine = bool (*)(int source, int distance, int y, int x, int damage, int type, int radius);
struct ProjectionRoutines {
    ProjectionRoutine grid;
    ProjectionRoutine items;
    ProjectionRoutine monster;
    ProjectionPlayerRoutine player;
};
// The routines the stages call; tests may put recorders in.
extern ProjectionRoutines projection_routines;

// A monster killed by a monster's projection waits here until the outermost
// call ends; with the queue full it is resolved at once, without explosions.
void queue_dying_monster(int index);
bool dying_monsters_queued();

// Monsters the current monster stage affected, and the last one's grid.
struct AffectedMonsters {
    int count = 0;
    int y = 0;
    int x = 0;
};
extern AffectedMonsters affected_monsters;

// Reflected bolts nest at most this deep; a deeper one is absorbed.
inline constexpr int projection_reflection_depth = 16;
