// What a monster's spells do to the player: the families of breaths, balls,
// bolts and summons as rows, and the one call that carries a spell out.
#pragma once

#include <algorithm>
#include <span>

// How much a projection spell deals, from the caster's hit points and level.
using SpellDamage = int (*)(int hp, int rlev);
// Breaths deal a share of the caster's current hit points, capped.
template <int divisor, int cap>
int breath_damage(int hp, int) {
    return std::min(hp / divisor, cap);
}

// A breath, ball or bolt.
struct ProjectionSpellRow {
    int spell;
    const char* blind;  // shown while the player is blind
    const char* seen;
    int type;
    int radius;  // balls; breaths and bolts 0
    SpellDamage damage;
    int learns;  // a defence type, 0 none; every bolt also learns reflection
};
// A summon at the player.
struct SummonSpellRow {
    int spell;
    const char* seen;
    int count;
    int type;
    const char* heard;  // while blind, when something came
};

extern const std::span<const ProjectionSpellRow> breath_spell_rows;
extern const std::span<const ProjectionSpellRow> ball_spell_rows;
extern const std::span<const ProjectionSpellRow> bolt_spell_rows;
extern const std::span<const SummonSpellRow> summon_spell_rows;

// The row of the spell, or null.
const ProjectionSpellRow* find_spell_row(std::span<const ProjectionSpellRow> rows, int spell);

// The monster casts the spell (96 to 191) at the player: its messages, its
// effect and the lore it teaches. The monster's turn is used.
void cast_spell_at_player(int index, int spell);
