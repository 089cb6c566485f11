// What the numbered activations of artifacts and ego-items need to recharge,
// and what makes a fixed artifact: its object from its record, with the extra
// powers some of them gain.
#pragma once

#include <array>
#include <cstdint>

#include "object/item.h"

// Turns until a numbered activation is ready again: base plus a roll of
// 0..dice - 1. Row 0 is no activation.
struct ActivationRecharge {
    int32_t base;
    int32_t dice;
};
inline constexpr int ACTIVATION_RECHARGE_ROWS = 78;
extern const std::array<ActivationRecharge, ACTIVATION_RECHARGE_ROWS> activation_recharge;

// The effect of the item's activation (1..77 numbered, 128 + n the own
// effect of fixed artifact n), setting its recharge: false when the player
// cancelled a prompt it needed, or the number has no effect.
bool activate_artifact_effect(Item& item);

// The random ability or resistance that particular fixed artifacts gain
// when they are made; artifact 41 turns on anyone but a Warrior.
void grant_artifact_extra_power(Item& item, int artifact_index);

// Makes fixed artifact index as an object, marking it made: false, with the
// item untouched, for an index without a record, a name or an object kind.
bool init_item_from_artifact(Item& item, int artifact_index);
// Makes fixed artifact index and drops it near (y, x): whether an object was
// made (and so the artifact marked made).
bool spawn_fixed_artifact(int artifact_index, int y, int x);
// An activate value that names a numbered activation (or none) or an
// existing fixed artifact.
bool valid_activation(uint8_t activate);
