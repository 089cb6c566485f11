// The failure chances of spells and mind powers: one rule for both, with
// the spell casters' own floor and the Priest's discomfort on top.
#pragma once

// The chance, percent, of a power or spell of the given base failure, level
// and cost: lowered by each level above its own and by the spell stat,
// raised by each spell point not held, held at the stat's floor (at least
// floor_at_least), raised by stun, at most 95. penalty is added before the
// floor is applied.
int casting_fail_chance(int base_failure, int spell_level, int cost, int floor_at_least, int penalty);

// Spell 0..31 of the realm whose row is realm_index (realm - 1) for the
// character's class; 100 for a class without books or a realm or spell
// outside the tables.
int compute_spell_fail_chance(int spell, int realm_index);
