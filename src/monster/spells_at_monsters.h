// What a monster's spells do to another monster: the families of breaths,
// balls and bolts named for two monsters, and the one call that carries a
// spell out against a target.
#pragma once

#include <span>

#include "monster/spells_at_player.h"

extern const std::span<const ProjectionSpellRow> breath_at_monster_rows;
extern const std::span<const ProjectionSpellRow> ball_at_monster_rows;
extern const std::span<const ProjectionSpellRow> bolt_at_monster_rows;

// The caster casts the spell (96 to 191) at the target: its messages (or the
// noise of a fight out of sight), its effect and the caster race's lore.
void cast_spell_at_monster(int caster, int target, int spell);
