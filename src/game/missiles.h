// The player's ranged attacks: firing ammunition from the wielded launcher
// and throwing any object, with the flight, the hit, the damage and where
// the projectile ends up.
#pragma once

struct Item;

// 'f': one piece of the chosen ammunition from the launcher.
void command_fire();
// Fires one piece of the stack at index (a slot, or minus a floor object).
void fire_missile(int index, const Item& launcher);

// 'v': throws one object.
void command_throw();
// Throws one object; the multiplier lengthens the reach.
void throw_item(int multiplier);

// The percent chance that the projectile breaks when it reached a monster.
int breakage_chance(const Item& item);

// The damage multiplier in tenths of a missile's hit, with its hit message.
int missile_critical(int power, int sneak_bonus, const char* missile_name, const char* monster_name, bool visible);
