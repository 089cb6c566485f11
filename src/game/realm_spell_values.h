// What the realms' spells share: the values that scale with the caster
// (the beam chance, the orb, the haste), the steps several spells take, and
// the forms of an aimed spell.
#pragma once

// The chance, percent, that a spell which may beam does: the level for a
// Mage, ten more for a High-Mage, half the level for the others.
int beam_chance();
// The orb's bonus: half the level for the classes the spell favours, else a
// quarter; and its radius, 2, or 3 from level 30.
int orb_bonus(bool favoured);
int orb_radius();
// Haste: a few turns more when hasted already, else level + 1 up to twice
// the level + 20.
bool haste_by_spell();

// The traps, doors and stairs nearby.
void sense_traps_doors_and_stairs();
// A white light of 2d(level / 2) round the caster, radius level / 10 + 1.
void light_caster_surroundings();
// The level mapped, and the minds on it sensed unless always sensed.
void see_far();
// "You cast an unknown <realm> spell: <spell>." on its own line: true.
bool report_unknown_spell(const char* realm, int spell);

// The aimed forms of a fixed damage: false when the direction prompt was
// cancelled, with nothing else done. A damage of dice is drawn after the
// direction is given, by the spell itself.
bool aimed_ball(int type, int damage, int radius);
bool aimed_beam(int type, int damage);
// The text, then a beam of weak light along the direction.
bool aimed_ray_of_light(const char* text);
// Any other directed effect, given the direction.
bool aimed(bool (*effect)(int direction));
// The aimed forms of a damage of dice, drawn once the direction is given.
bool aimed_bolt_or_beam(int chance, int type, int dice, int sides);
bool aimed_beam_of_dice(int type, int dice, int sides);
bool aimed_ball_of_dice(int type, int dice, int sides, int radius);
// The orb: level + 3d6 + the orb bonus, at the orb radius.
bool aimed_orb(int type, bool favoured);
