// Elemental harm: which objects each element ruins, what it takes of the
// pack, the curses that ruin equipment, and the polymorph of a monster.
#pragma once

#include "object/item.h"

// Whether the element harms objects of this class.
bool item_harmed_by_acid(const Item& item);
bool item_harmed_by_elec(const Item& item);
bool item_harmed_by_fire(const Item& item);
bool item_harmed_by_cold(const Item& item);
// Harmed, and not protected by the matching IGNORE_ flag it really has.
bool item_destroyable_by_acid(const Item& item);
bool item_destroyable_by_elec(const Item& item);
bool item_destroyable_by_fire(const Item& item);
bool item_destroyable_by_cold(const Item& item);

// The wielded weapon or the worn body armour ruined by a black aura, unless
// an artifact resists: false only when nothing is worn there.
bool blast_weapon_curse();
bool blast_armour_curse();

// Each unit of a pack stack that passes the test (artifacts never do) is
// lost when a percentile draw falls below the percent: the units lost.
int destroy_pack_share(bool (*test)(const Item&), int percent);
// Acid strikes one armour slot: whether anything was worn there, which
// halves the acid's damage.
bool damage_random_armour();

// A piece of armour chosen and made proof against acid: whether one was
// chosen.
bool rustproof_armour_prompt();
// A pack stack of plain bolts may take the ego's brand; always true.
bool brand_quiver_bolts(int ego);

// A race near the old one in level, for a polymorph: uniques and questors
// stay, and the old race comes back when none is found.
int pick_polymorph_race(int race);
// The monster on the grid becomes another race, awake and on the old one's
// side: whether it changed. A failed placement puts the old race back.
bool transform_monster_at(int y, int x);

// Wilderness cells round (x, y) within the radius become known, the nearer
// the likelier.
void reveal_wilderness_area(int radius, int x, int y);

// The sight of the monster, when its race is an eldritch horror, may blast
// the player's mind.
void check_visage_horror(int index);
