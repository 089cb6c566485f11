// The effects of the seven realms' spells, one routine per realm over its 32
// spells, and the chaotic effect of a failed Chaos spell. Each routine
// answers false when the spell was not cast after all (a direction or an
// item prompt cancelled), so that the cast costs nothing.
#pragma once

bool cast_life_spell(int spell);
bool cast_sorcery_spell(int spell);
bool cast_nature_spell(int spell);
bool cast_arcane_spell(int spell);
bool cast_chaos_spell(int spell);
bool cast_death_spell(int spell);
// On a failed cast (success false) only the summoning spells act, and call
// hostile creatures.
bool cast_trump_spell(int spell, bool success);

// The random effect of a failed Chaos spell (power its number) or of the
// Wheel of Fortune: one row drawn from -1 up to power + 7.
void wild_chaos_effect(int power);
// The row of the chaotic effect for the index; -1 and above 37 the ancient
// curse.
void chaotic_effect(int index, int power);
// The card a shuffle draws: 1..120, or for the Rogue and the High-Mage
// 1..110 raised by a fifth of the level, so that skill keeps the worst
// cards away.
int draw_trump_card();
// The effect of the Trump card drawn, 1..120 and beyond.
void trump_card_effect(int card);
