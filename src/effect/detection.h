// Detections around the player: traps, doors, stairs, treasure in veins,
// floor objects and monsters of a kind within the detection radius are marked
// so the map shows them. Each says what it found and tells whether it found
// anything; none changes anything else.
#pragma once

inline constexpr int detection_radius = 30;

// Trap fields, and unknown trapped chests (which become known). Also records
// where the detection was made, for the disturbance on leaving the area.
bool sense_traps_nearby();
// Secret doors become ordinary ones first.
bool sense_doors_nearby();
bool sense_stairs_nearby();
// Hidden treasure in veins becomes visible.
bool sense_buried_treasure_nearby();
// Gold on the floor, and monsters that look like it.
bool sense_gold_nearby();
// Other floor objects, and monsters that look like them.
bool sense_objects_nearby();
bool sense_magic_objects_nearby();
// Every monster but disguised ones, and invisible ones only to a player who
// sees the invisible.
bool sense_monsters_nearby();
bool sense_invisible_nearby();
// Evil monsters; their race's lore learns that they are.
bool sense_evil_nearby();
bool sense_living_nearby();
bool sense_unnatural_nearby();
// Monsters whose race symbol is one of the characters; says nothing.
bool sense_monsters_by_symbols(const char* symbols);
// Every detection above in turn, each with its own message.
bool sense_everything_nearby();
