// The player's melee: a shield bash, the blows of each weapon or of the bare
// hands, the natural weapons of mutations, and the auras that answer a touch.
#pragma once

#include <cstdint>
#include <string>

struct Item;
struct MonsterRecord;

// The whole attack on the monster standing on (y, x).
void attack_monster_at(int y, int x);

// A bash with the shield worn, which may cost blows: whether the monster died.
bool shield_bash(int& blows, int sneak_bonus, int y, int x, uint8_t& fear, const std::string& name);

// The blows of one weapon slot (main or second weapon): whether the attack is
// over (the monster died, was spared, was sent away, or the player is afraid).
bool weapon_blows(int y, int x, int slot, uint8_t& fear, bool& died, int sneak_bonus, int blows);

// A blow of the martial-arts table: its damage and its effects on the monster.
void martial_arts_blow(int index, int& damage, const std::string& name);

// The natural weapons of mutations, in the order they strike.
enum class NaturalWeapon { horns, beak, tail, trunk, tentacles };
inline constexpr NaturalWeapon natural_weapons[] = {NaturalWeapon::horns, NaturalWeapon::beak, NaturalWeapon::tail,
                                                    NaturalWeapon::trunk, NaturalWeapon::tentacles};
// One blow of a natural weapon; the caller makes sure the mutation is held.
void mutation_blow(int index, NaturalWeapon kind, uint8_t& fear, bool& died);

// A visible pet, or a friend while friends are not to be attacked, is spared
// by a player in full control (not stunned, confused, hallucinating or in a
// berserker fit).
bool player_spares_monster(const MonsterRecord& monster);
// The black blade that spares no one.
bool is_stormbringer(const Item& weapon);

// The fire, cold and lightning auras of a monster the player touched.
void monster_aura_touch(int index);
