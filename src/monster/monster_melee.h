// Monsters' blows: against the player with every method and effect, against
// other monsters as projections, and the harm a monster takes from another.
#pragma once

#include <array>
#include <cstdint>

// One row per blow method, indexed by the race file's method numbers.
struct BlowMethod {
    const char* keyword;
    bool touches;
    bool cuts;
    bool stuns;
    const char* against_player;   // null: a text chosen at the blow, or none
    int sound;                    // 0 none
    const char* against_monster;  // "%s" takes the target's name
};
extern const std::array<BlowMethod, 25> blow_methods;

// One row per blow effect, indexed by the race file's effect numbers.
struct BlowEffect {
    const char* keyword;
    int power_against_player;
    int power_against_monster;
    int projection;  // 0: nothing is cast at a monster
};
extern const std::array<BlowEffect, 33> blow_effects;

// The hit tests: 5 in 100 always land and the next 5 always miss.
bool monster_blow_hits(int power, int race_level);
bool monster_blow_hits_monster(int power, int race_level, int armour);
// How bad a blow of this damage was, 0 (no critical) to 7.
int monster_critical_level(int dice, int sides, int damage);

// False when the monster cannot attack (NEVER_BLOW, a pet or a friend).
bool monster_attacks_player(int index);
// False when the attacker cannot attack (itself, NEVER_BLOW).
bool monster_attacks_monster(int attacker, int target);
// Another monster's harm: the death messages (note after the name when given),
// the fear a blow brings. True when the monster died.
bool damage_monster_by_monster(int index, int damage, bool& fear, const char* note);
