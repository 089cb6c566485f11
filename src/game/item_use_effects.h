// Steps that several kinds of consumable and device share: the resistances
// they test, the cursed wound's mending, the cures that come with healing,
// the haste and the cleared mind.
#pragma once

#include <cstdint>

bool player_resists_poison();
bool player_resists_fire();
bool player_resists_cold();

// A wound step: an open cursed wound is pushed amount further from its end
// (past the cap it closes); while it stays open the text is shown. Whether
// there was a wound.
bool mend_cursed_wound(int amount, const char* text);

// Cure bits for heal_and_cure.
inline constexpr uint32_t CURE_BLINDNESS = 0x01;
inline constexpr uint32_t CURE_CONFUSION = 0x02;
inline constexpr uint32_t CURE_POISON = 0x04;
inline constexpr uint32_t CURE_STUN = 0x08;
inline constexpr uint32_t CURE_CUTS = 0x10;
inline constexpr uint32_t CURE_HALLUCINATION = 0x20;
inline constexpr uint32_t CURE_FEAR = 0x40;
// Heals (0 heals nothing), then ends each condition named: whether any of
// them showed.
bool heal_and_cure(int amount, uint32_t cures);

// Haste of 15 plus a draw below spread, or a little more when already
// hasted, which goes unnoticed.
bool hasten_player(int spread);
// Mana back to its maximum when it was below: whether it was.
bool restore_full_mana();
// Each stat restored in turn: whether any was.
bool restore_all_stats();
// Monsters of the summon type around the player, for as long as the count
// of summons tried stays below 1 + a draw below spread, drawn anew before
// each: whether any came.
bool summon_near_player(int type, int spread);
