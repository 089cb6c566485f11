// The monsters' side of the game turn: which monsters act, and one
// monster's whole turn from waking to the objects it finds on its new grid.
#pragma once

#include <cstdint>

// The player's pets as the last pass counted them.
extern int32_t pet_count;
extern int32_t pet_level_total;
extern int32_t pet_alignment;  // levels of GOOD pets less those of EVIL ones

// What a monster casts in its turn; tests may put recorders in.
struct MonsterCastRoutines {
    bool (*at_player)(int index);
    bool (*at_monster)(int index);
};
extern MonsterCastRoutines monster_cast_routines;

// One pass over the list: every monster holding the minimum energy pays 100
// and, when near enough to sense the player, takes its turn.
void run_monster_turns(int minimum_energy);
// One monster's whole turn.
void process_monster(int index);
