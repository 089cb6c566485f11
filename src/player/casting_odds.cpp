/*
 * Works out failure percentages from the global player record. compute_spell_fail_chance looks up
 * the class's spell data, rejects what is outside the tables, and passes the numbers to
 * casting_fail_chance, which does the arithmetic.
 */
#include "player/casting_odds.h"

#include <algorithm>

#include "player/player_record.h"
#include "player/player_tables.h"

int casting_fail_chance(int base_failure, int spell_level, int cost, int floor_at_least, int penalty) {
    const int stat = std::clamp(class_magic(player->class_id).spell_stat, 0, stat_count - 1);
    const int stat_index = player->stat_index[stat];
    // For base 60, spell level 10, character level 20 and a stat adjustment of 3, this gives 60 -
    // 30 - 6 = 24. A character below the spell's level gets a higher chance instead.
    int chance = base_failure - 3 * (player->level - spell_level) -
                 3 * (stat_adjustment(STAT_TABLE_FAIL_REDUCTION, stat_index) - 1);
    if (player->mana < cost) chance += 5 * (cost - player->mana);
    chance += penalty;
    chance = std::max(chance, std::max(stat_adjustment(STAT_TABLE_MIN_FAIL, stat_index), floor_at_least));
    // Stun comes after the floor, so it adds to it: a floor of 5 becomes 30 at stun 51.
    if (player->stun > 50) chance += 25;
    else if (player->stun > 0) chance += 15;
    return std::min(chance, 95);
}

int compute_spell_fail_chance(int spell, int realm_index) {
    const ClassMagic& magic = class_magic(player->class_id);
    if (magic.book_type == 0) return 100;
    if (realm_index < 0 || realm_index >= realm_count || spell < 0 || spell >= realm_spell_count) return 100;
    const SpellInfo& info = spell_info(player->class_id, realm_index + 1, spell);
    // The pure casters may reach the stat's own floor; the others stop at 5.
    const int id = player->class_id;
    const bool pure_caster = id == CLASS_MAGE || id == CLASS_PRIEST || id == CLASS_MINDCRAFTER || id == CLASS_HIGH_MAGE;
    const int penalty = id == CLASS_PRIEST && player->uncomfortable_weapon ? 25 : 0;
    return casting_fail_chance(info.fail, info.level, info.mana, pure_caster ? 0 : 5, penalty);
}
