/*
 * Rebuilds the player's derived state (stats, speed, armour, combat bonuses, skills, abilities),
 * light radius, maximum hit points and mana, and the count of learnable spells. recompute_bonuses
 * wipes the old results, then adds class, race, equipment and timed effects in a fixed order,
 * because later steps read what earlier ones stored in the shared player record. compute_stats
 * turns the collected stat changes into table indexes, and hit points, mana and spell counts are
 * looked up through those. Changes are signalled through the record's update, redraw and window
 * bits, and by messages unless silent_update is set.
 */
#include "player/bonuses.h"

#include "monster/monster_turns.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "data/item_kind_file.h"
#include "game/spell_names.h"
#include "object/inventory.h"
#include "object/item_flags.h"
#include "object/item_knowledge.h"
#include "player/deferred_work.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"

// While nonzero, recompute_bonuses and recompute_max_mana still store their results but print
// nothing, and recount_spells does no work at all.
uint8_t silent_update = 0;

namespace {

// From this much food upward, apply_load takes 5 off the speed.
constexpr int gorged_food = 15000;

// Ties one bit of an item's three flag words to one byte of the player record. apply_equipment
// only ever sets these bytes to 1, so taking an item off has effect through the wipe at the start
// of the next recompute.
struct AbilityFlag {
    uint8_t PlayerRecord::*field;
    int word;  // 0..2 for flag words 1..3
    uint32_t mask;
};

// Item flags that set an ability of the same meaning while the item is worn.
constexpr AbilityFlag ability_flags[] = {
    {&PlayerRecord::immune_acid, 1, ITEM2_IM_ACID},
    {&PlayerRecord::immune_electricity, 1, ITEM2_IM_ELEC},
    {&PlayerRecord::immune_fire, 1, ITEM2_IM_FIRE},
    {&PlayerRecord::immune_cold, 1, ITEM2_IM_COLD},
    {&PlayerRecord::resist_acid_perm, 1, ITEM2_RES_ACID},
    {&PlayerRecord::resist_electricity_perm, 1, ITEM2_RES_ELEC},
    {&PlayerRecord::resist_fire_perm, 1, ITEM2_RES_FIRE},
    {&PlayerRecord::resist_cold_perm, 1, ITEM2_RES_COLD},
    {&PlayerRecord::resist_poison_perm, 1, ITEM2_RES_POIS},
    {&PlayerRecord::resist_fear, 1, ITEM2_RES_FEAR},
    {&PlayerRecord::resist_light, 1, ITEM2_RES_LITE},
    {&PlayerRecord::resist_dark, 1, ITEM2_RES_DARK},
    {&PlayerRecord::resist_blindness, 1, ITEM2_RES_BLIND},
    {&PlayerRecord::resist_confusion, 1, ITEM2_RES_CONF},
    {&PlayerRecord::resist_sound, 1, ITEM2_RES_SOUND},
    {&PlayerRecord::resist_shards, 1, ITEM2_RES_SHARDS},
    {&PlayerRecord::resist_nexus, 1, ITEM2_RES_NEXUS},
    {&PlayerRecord::resist_nether, 1, ITEM2_RES_NETHER},
    {&PlayerRecord::resist_chaos, 1, ITEM2_RES_CHAOS},
    {&PlayerRecord::resist_disenchantment, 1, ITEM2_RES_DISEN},
    {&PlayerRecord::reflection, 1, ITEM2_REFLECT},
    {&PlayerRecord::free_action, 1, ITEM2_FREE_ACT},
    {&PlayerRecord::hold_life, 1, ITEM2_HOLD_LIFE},
    {&PlayerRecord::impact, 0, ITEM1_IMPACT},
    {&PlayerRecord::fire_aura, 2, ITEM3_SH_FIRE},
    {&PlayerRecord::electricity_aura, 2, ITEM3_SH_ELEC},
    {&PlayerRecord::anti_magic, 2, ITEM3_NO_MAGIC},
    {&PlayerRecord::anti_teleport, 2, ITEM3_NO_TELE},
    {&PlayerRecord::slow_digestion, 2, ITEM3_SLOW_DIGEST},
    {&PlayerRecord::feather_fall, 2, ITEM3_FEATHER},
    {&PlayerRecord::permanent_light, 2, ITEM3_LITE},
    {&PlayerRecord::regeneration, 2, ITEM3_REGEN},
    {&PlayerRecord::telepathy_perm, 2, ITEM3_TELEPATHY},
    {&PlayerRecord::see_invisible_perm, 2, ITEM3_SEE_INVIS},
    {&PlayerRecord::aggravation, 2, ITEM3_AGGRAVATE},
    {&PlayerRecord::random_teleport, 2, ITEM3_TELEPORT},
    {&PlayerRecord::experience_drain, 2, ITEM3_DRAIN_EXP},
    {&PlayerRecord::blessed_weapon, 2, ITEM3_BLESSED},
    {&PlayerRecord::extra_might, 2, ITEM3_XTRA_MIGHT},
};

// Entries stand in stat order, because apply_equipment uses the same index for the flag and for
// the player's sustain byte. The table below follows the same rule for stat_add.
constexpr uint32_t sustain_flags[stat_count] = {ITEM2_SUST_STR, ITEM2_SUST_INT, ITEM2_SUST_WIS,
                                                ITEM2_SUST_DEX, ITEM2_SUST_CON, ITEM2_SUST_CHR};
constexpr uint32_t stat_flags[stat_count] = {ITEM1_STR, ITEM1_INT, ITEM1_WIS, ITEM1_DEX, ITEM1_CON, ITEM1_CHR};

// The ability bytes lie together in the record, from immune_acid to passes_walls.
constexpr size_t ability_first = offsetof(PlayerRecord, immune_acid);
constexpr size_t ability_bytes = offsetof(PlayerRecord, passes_walls) + 1 - ability_first;
// Adding or removing a byte inside the run changes the count and stops the build, so the block
// wipe in reset_derived_state can't silently take in a field that doesn't belong there.
static_assert(ability_bytes == 46, "every ability flag is one byte of one run");

// What the old-days birth option takes away, whatever gave it.
constexpr uint8_t PlayerRecord::*drusk_removed[] = {
    &PlayerRecord::reflection,    &PlayerRecord::resist_poison_perm, &PlayerRecord::resist_fear,
    &PlayerRecord::resist_light,  &PlayerRecord::resist_dark,        &PlayerRecord::resist_confusion,
    &PlayerRecord::resist_sound,  &PlayerRecord::resist_shards,      &PlayerRecord::resist_nether,
    &PlayerRecord::resist_nexus,  &PlayerRecord::resist_chaos,       &PlayerRecord::resist_disenchantment,
    &PlayerRecord::fire_aura,     &PlayerRecord::electricity_aura,   &PlayerRecord::anti_teleport,
    &PlayerRecord::anti_magic,    &PlayerRecord::permanent_light,
};

const Item& worn(int slot) { return inventory[slot]; }
bool slot_filled(int slot) { return inventory[slot].kind != 0; }
int worn_weight(int slot) { return slot_filled(slot) ? inventory[slot].wgt : 0; }

// Reads stat_index, which compute_stats refreshes. Within a recompute, a call before that step
// would work with the stats of the previous one.
int stat_table(int table, int stat) { return stat_adjustment(table, player->stat_index[stat]); }

// Both the real and the known value of a combat bonus move together.
void add_armour(int amount) {
    // For bonuses that don't come from an item, so there is nothing unidentified to hide.
    // apply_equipment updates the two values separately, since an item's bonus may still be
    // unknown.
    player->to_ac = static_cast<int16_t>(player->to_ac + amount);
    player->known_to_ac = static_cast<int16_t>(player->known_to_ac + amount);
}
void add_to_hit(int amount) {
    player->to_hit = static_cast<int16_t>(player->to_hit + amount);
    player->known_to_hit = static_cast<int16_t>(player->known_to_hit + amount);
}
void add_to_dam(int amount) {
    player->to_dam = static_cast<int16_t>(player->to_dam + amount);
    player->known_to_dam = static_cast<int16_t>(player->known_to_dam + amount);
}
void add_speed(int amount) { player->speed = static_cast<int16_t>(player->speed + amount); }

void add_skill(int16_t& skill, int amount) { skill = static_cast<int16_t>(skill + amount); }

// Sums the six armour slots, an empty slot counting 0. recompute_bonuses compares the total with
// what a monk may wear at the current level.
int armour_weight() {
    return worn_weight(INVEN_BODY) + worn_weight(INVEN_OUTER) + worn_weight(INVEN_SHIELD) +
           worn_weight(INVEN_HEAD) + worn_weight(INVEN_HANDS) + worn_weight(INVEN_FEET);
}

// Puts every field that later steps add to back to its starting value: speed 110, one blow, one
// shot, and skills from race plus class. Without this each recompute would pile its bonuses on top
// of the last one's.
void reset_derived_state() {
    PlayerRecord& p = *player;
    std::fill(std::begin(p.stat_add), std::end(p.stat_add), 0);
    p.to_hit = p.to_dam = p.to_ac = p.base_ac = 0;
    p.known_to_hit = p.known_to_dam = p.known_to_ac = p.known_base_ac = 0;
    p.speed = 110;
    p.blows = 1;
    p.shots = 1;
    p.ammo_tval = 0;
    // Clears the whole ability run as raw bytes. It has to come before the class, race and
    // equipment steps, which only switch flags on.
    std::memset(reinterpret_cast<unsigned char*>(&p) + ability_first, 0, ability_bytes);

    const RaceRecord& race = race_record(p.race_id);
    const ClassRecord& cls = class_record(p.class_id);
    p.infravision_range = race.infravision;
    // The pointers must stand in the same order as skill_adjust in the race record and base_skills
    // in the class record, since one index serves all three.
    int16_t* skills[skill_count] = {&p.skill_disarm, &p.skill_device, &p.skill_save,       &p.skill_stealth,
                                    &p.skill_search, &p.skill_perception, &p.skill_melee, &p.skill_shoot};
    for (int s = 0; s < skill_count; ++s)
        *skills[s] = static_cast<int16_t>(race.skill_adjust[s] + cls.base_skills[s]);
    // Copied after the loop, so throwing starts from the race and class shooting value. Later
    // changes to skill_shoot, such as the class adjustment for ammunition, don't reach it.
    p.skill_throw = p.skill_shoot;
    p.skill_dig = 0;
}

// Tests are written as "above", so "level > 29" first holds at level 30. The monk branch reads
// martial_armour_heavy, which must already be up to date for this recompute.
void apply_class_abilities() {
    PlayerRecord& p = *player;
    switch (p.class_id) {
    case CLASS_WARRIOR:
        if (p.level > 29) p.resist_fear = 1;
        break;
    case CLASS_CHAOS_WARRIOR:
        // Falls through on purpose: a chaos warrior gets chaos resistance at level 30 and then
        // shares the paladin's fear resistance at level 40.
        if (p.level > 29) p.resist_chaos = 1;
        [[fallthrough]];
    case CLASS_PALADIN:
        if (p.level > 39) p.resist_fear = 1;
        break;
    case CLASS_MONK:
        if (!p.martial_armour_heavy) {
            // One point for each full ten levels, so a level 37 monk gains 3.
            add_speed(p.level / 10);
            if (p.level > 24) p.free_action = 1;
        }
        break;
    case CLASS_MINDCRAFTER:
        if (p.level > 9) p.resist_fear = 1;
        if (p.level > 19) p.sustain[STAT_WIS] = 1;
        if (p.level > 29) p.resist_confusion = 1;
        if (p.level > 39) p.telepathy_perm = 1;
        break;
    default:
        break;
    }
}

// What a race is born with and what it gains as it rises: an ability flag
// or a sustained stat, from the level above `above` on (-1: from the start),
// for every class or only for those in `classes`.
struct RaceGrant {
    int race;
    uint8_t PlayerRecord::*ability;
    int sustained_stat;
    int above;
    uint32_t classes;  // bits by class id; 0 for all
};

// The default of -1 makes the level test true for every level from 0 up, and a class mask of 0
// lets any class through.
constexpr RaceGrant gives(int race, uint8_t PlayerRecord::*ability, int above = -1, uint32_t classes = 0) {
    return {race, ability, -1, above, classes};
}
constexpr RaceGrant sustains(int race, int stat) { return {race, nullptr, stat, -1, 0}; }

using P = PlayerRecord;
// A race may have several rows, and every row that matches is applied. The number is the last
// level without the gift: 14 means it starts at level 15.
constexpr RaceGrant race_grants[] = {
    gives(RACE_ELF, &P::resist_light),
    sustains(RACE_HOBBIT, STAT_DEX),
    gives(RACE_GNOME, &P::free_action),
    gives(RACE_DWARF, &P::resist_blindness),
    gives(RACE_HALF_ORC, &P::resist_dark),
    sustains(RACE_HALF_TROLL, STAT_STR),
    gives(RACE_HALF_TROLL, &P::regeneration, 14),
    gives(RACE_HALF_TROLL, &P::slow_digestion, 14, 1u << CLASS_WARRIOR | 1u << CLASS_ROGUE),
    sustains(RACE_AMBERITE, STAT_CON),
    gives(RACE_AMBERITE, &P::regeneration),
    gives(RACE_HIGH_ELF, &P::resist_light),
    gives(RACE_HIGH_ELF, &P::see_invisible_perm),
    gives(RACE_BARBARIAN, &P::resist_fear),
    gives(RACE_HALF_OGRE, &P::resist_dark),
    sustains(RACE_HALF_OGRE, STAT_STR),
    sustains(RACE_HALF_GIANT, STAT_STR),
    gives(RACE_HALF_GIANT, &P::resist_shards),
    gives(RACE_HALF_TITAN, &P::resist_light),
    gives(RACE_HALF_TITAN, &P::resist_chaos),
    gives(RACE_CYCLOPS, &P::resist_sound),
    gives(RACE_YEEK, &P::resist_acid_perm),
    gives(RACE_YEEK, &P::immune_acid, 19),
    gives(RACE_KLACKON, &P::resist_confusion),
    gives(RACE_KLACKON, &P::resist_acid_perm),
    gives(RACE_KOBOLD, &P::resist_poison_perm),
    gives(RACE_NIBELUNG, &P::resist_disenchantment),
    gives(RACE_NIBELUNG, &P::resist_dark),
    gives(RACE_DARK_ELF, &P::resist_dark),
    gives(RACE_DARK_ELF, &P::see_invisible_perm, 9),
    gives(RACE_DRACONIAN, &P::feather_fall),
    gives(RACE_DRACONIAN, &P::resist_fire_perm, 4),
    gives(RACE_DRACONIAN, &P::resist_cold_perm, 9),
    gives(RACE_DRACONIAN, &P::resist_acid_perm, 14),
    gives(RACE_DRACONIAN, &P::resist_electricity_perm, 19),
    gives(RACE_DRACONIAN, &P::resist_poison_perm, 34),
    sustains(RACE_MINDFLAYER, STAT_INT),
    sustains(RACE_MINDFLAYER, STAT_WIS),
    gives(RACE_MINDFLAYER, &P::see_invisible_perm, 14),
    gives(RACE_MINDFLAYER, &P::telepathy_perm, 29),
    gives(RACE_IMP, &P::resist_fire_perm),
    gives(RACE_IMP, &P::see_invisible_perm, 9),
    gives(RACE_GOLEM, &P::slow_digestion),
    gives(RACE_GOLEM, &P::free_action),
    gives(RACE_GOLEM, &P::see_invisible_perm),
    gives(RACE_GOLEM, &P::resist_poison_perm),
    gives(RACE_GOLEM, &P::hold_life, 29),
    gives(RACE_SKELETON, &P::resist_shards),
    gives(RACE_SKELETON, &P::hold_life),
    gives(RACE_SKELETON, &P::see_invisible_perm),
    gives(RACE_SKELETON, &P::resist_poison_perm),
    gives(RACE_SKELETON, &P::resist_cold_perm, 9),
    gives(RACE_ZOMBIE, &P::resist_nether),
    gives(RACE_ZOMBIE, &P::hold_life),
    gives(RACE_ZOMBIE, &P::see_invisible_perm),
    gives(RACE_ZOMBIE, &P::resist_poison_perm),
    gives(RACE_ZOMBIE, &P::slow_digestion),
    gives(RACE_ZOMBIE, &P::resist_cold_perm, 4),
    gives(RACE_VAMPIRE, &P::resist_dark),
    gives(RACE_VAMPIRE, &P::hold_life),
    gives(RACE_VAMPIRE, &P::resist_nether),
    gives(RACE_VAMPIRE, &P::resist_cold_perm),
    gives(RACE_VAMPIRE, &P::resist_poison_perm),
    gives(RACE_VAMPIRE, &P::permanent_light),
    gives(RACE_SPECTRE, &P::resist_nether),
    gives(RACE_SPECTRE, &P::hold_life),
    gives(RACE_SPECTRE, &P::see_invisible_perm),
    gives(RACE_SPECTRE, &P::resist_poison_perm),
    gives(RACE_SPECTRE, &P::slow_digestion),
    gives(RACE_SPECTRE, &P::resist_cold_perm),
    gives(RACE_SPECTRE, &P::passes_walls),
    gives(RACE_SPECTRE, &P::telepathy_perm, 34),
    gives(RACE_SPRITE, &P::feather_fall),
    gives(RACE_SPRITE, &P::resist_light),
    gives(RACE_BEASTMAN, &P::resist_confusion),
    gives(RACE_BEASTMAN, &P::resist_sound, 14),
    gives(RACE_BEASTMAN, &P::resist_chaos, 29),
    gives(RACE_GHOUL, &P::hold_life),
    gives(RACE_GHOUL, &P::resist_cold_perm),
    gives(RACE_GHOUL, &P::resist_poison_perm),
    gives(RACE_GHOUL, &P::resist_dark, 9),
    gives(RACE_GHOUL, &P::resist_nether, 19),
};

// Speed by race: this much for every ten levels.
constexpr struct {
    int race;
    // Multiplied by whole tens of levels, so a golem at level 29 loses 10 and at level 30 loses
    // 15.
    int per_ten_levels;
} race_speed[] = {{RACE_KLACKON, 1}, {RACE_GOLEM, -5}, {RACE_SPRITE, 1}};

// Walks the whole grant table and sets whatever fits the race, level and class, then adds the
// racial speed. A grant with no ability pointer is a sustained stat.
void apply_race_abilities() {
    PlayerRecord& p = *player;
    for (const RaceGrant& grant : race_grants) {
        if (grant.race != p.race_id || p.level <= grant.above) continue;
        // The mask has 32 bits, and shifting by 32 or more is undefined, so a class id that high
        // is turned away before the shift.
        if (grant.classes != 0 && (p.class_id >= 32 || (grant.classes & (1u << p.class_id)) == 0)) continue;
        if (grant.ability != nullptr) p.*grant.ability = 1;
        else p.sustain[grant.sustained_stat] = 1;
    }
    for (const auto& speed : race_speed)
        if (speed.race == p.race_id) add_speed(speed.per_ten_levels * (p.level / 10));
}

// Totals that can't be used while the slots are being read. Blows and shots wait until the weapon
// and launcher are worked out, and the artifact count is judged once all slots are in.
struct EquipmentCounts {
    int extra_blows = 0;
    int extra_shots = 0;
    int artifacts = 0;
};

// Adds up everything the worn items give: pval bonuses to stats and skills, ability flags,
// sustains and armour. Stat changes only collect in stat_add here, and compute_stats applies them
// later.
EquipmentCounts apply_equipment() {
    PlayerRecord& p = *player;
    EquipmentCounts counts;
    for (int slot = INVEN_WIELD; slot < inventory_slot_count; ++slot) {
        const Item& item = worn(slot);
        if (item.kind == 0) continue;
        uint32_t f[3];
        item_flags(item, f[0], f[1], f[2]);
        int pval = item.pval;

        for (int s = 0; s < stat_count; ++s)
            if (f[0] & stat_flags[s]) p.stat_add[s] = static_cast<int16_t>(p.stat_add[s] + pval);
        if (f[0] & ITEM1_STEALTH) add_skill(p.skill_stealth, pval);
        if (f[0] & ITEM1_SEARCH) {
            // Each point of pval is worth 5 in both searching and perception, so a pval of 3 adds
            // 15 to each.
            add_skill(p.skill_search, pval * 5);
            add_skill(p.skill_perception, pval * 5);
        }
        if (f[0] & ITEM1_INFRA) add_skill(p.infravision_range, pval);
        // Each point of pval is worth 20 here, so a pval of 2 adds 40 to digging.
        if (f[0] & ITEM1_TUNNEL) add_skill(p.skill_dig, pval * 20);
        if (f[0] & ITEM1_SPEED) add_speed(pval);
        if (f[0] & ITEM1_BLOWS) counts.extra_blows += pval;
        if (f[2] & ITEM3_XTRA_SHOTS) counts.extra_shots += 1;

        // Flags are switched on and never off, so two items with the same ability count as one and
        // the order of slots doesn't matter.
        for (const AbilityFlag& flag : ability_flags)
            if (f[flag.word] & flag.mask) p.*flag.field = 1;
        for (int s = 0; s < stat_count; ++s)
            if (f[1] & sustain_flags[s]) p.sustain[s] = 1;

        if (f[2] & ITEM3_INSTA_ART) counts.artifacts += 1;

        bool known = item_counts_as_known(item);
        // The base armour value goes into the known total whether or not the item is identified.
        // Only the to_a bonus below waits for that.
        p.base_ac = static_cast<int16_t>(p.base_ac + item.ac);
        p.known_base_ac = static_cast<int16_t>(p.known_base_ac + item.ac);
        p.to_ac = static_cast<int16_t>(p.to_ac + item.to_a);
        if (known) p.known_to_ac = static_cast<int16_t>(p.known_to_ac + item.to_a);

        // Weapon and launcher bonuses belong to the attacks made with them.
        if (slot == INVEN_WIELD || slot == INVEN_ARM || slot == INVEN_BOW) continue;
        // Reached only by slots other than the two hands and the launcher, so these bonuses apply
        // to every attack.
        p.to_hit = static_cast<int16_t>(p.to_hit + item.to_h);
        p.to_dam = static_cast<int16_t>(p.to_dam + item.to_d);
        if (known) {
            p.known_to_hit = static_cast<int16_t>(p.known_to_hit + item.to_h);
            p.known_to_dam = static_cast<int16_t>(p.known_to_dam + item.to_d);
        }
    }
    return counts;
}

// Gives a monk armour for each empty armour slot. The level tests keep each bonus at 1 or more
// when it starts: the outer slot opens at level 16 with (16 - 13) / 3 = 1. At level 50 with all
// six slots empty the sum is 75 + 12 + 14 + 16 + 25 + 16 = 158.
void apply_martial_armour() {
    PlayerRecord& p = *player;
    int level = p.level;
    if (!slot_filled(INVEN_BODY)) add_armour(level * 3 / 2);
    if (!slot_filled(INVEN_OUTER) && level > 15) add_armour((level - 13) / 3);
    if (!slot_filled(INVEN_SHIELD) && level > 10) add_armour((level - 8) / 3);
    if (!slot_filled(INVEN_HEAD) && level > 4) add_armour((level - 2) / 3);
    if (!slot_filled(INVEN_HANDS)) add_armour(level / 2);
    if (!slot_filled(INVEN_FEET)) add_armour(level / 3);
}

// Derives three values per stat: the top value from the undrained maximum, the value in use from
// the current one, and the table index from the value in use. It must run after everything that
// adds to stat_add and before anything that calls stat_table.
void compute_stats() {
    PlayerRecord& p = *player;
    const ClassMagic& magic = class_magic(p.class_id);
    for (int i = 0; i < stat_count; ++i) {
        int16_t top = step_stat_value(p.stat_max[i], p.stat_add[i]);
        if (top != p.stat_top[i]) {
            p.stat_top[i] = top;
            p.redraw |= REDRAW_STATS;
            p.window |= WINDOW_CHARACTER;
        }
        int16_t use = step_stat_value(p.stat_cur[i], p.stat_add[i]);
        // The mask sets a floor under charisma rather than adding to it: at level 20 it counts as
        // at least 48, and a higher value is kept.
        if (i == STAT_CHR && has_mutation(MUT_ILLUSION_MASK))
            use = static_cast<int16_t>(std::max<int>(use, 2 * p.level + 8));
        if (use != p.stat_use[i]) {
            p.stat_use[i] = use;
            p.redraw |= REDRAW_STATS;
            p.window |= WINDOW_CHARACTER;
        }
        int16_t index = static_cast<int16_t>(stat_index_for_value(use));
        // Hit points and mana depend on the index, not on the raw value, so they are marked for
        // update only when the index moves.
        if (index != p.stat_index[i]) {
            p.stat_index[i] = index;
            p.window |= WINDOW_CHARACTER;
            if (i == STAT_CON) p.update |= UPDATE_HP;
            // Marks mana and spells for update only when the class's own spell stat changed and
            // that stat is intelligence or wisdom.
            if (i == magic.spell_stat && (i == STAT_INT || i == STAT_WIS)) p.update |= UPDATE_MANA | UPDATE_SPELLS;
        }
    }
}

// Adds the effects of running timers. Nothing here needs undoing when a timer ends, because the
// next recompute starts again from the reset values.
void apply_timed_effects() {
    PlayerRecord& p = *player;
    // Stun above 50 costs 20 to hit and to damage, and 1 to 50 costs 5. The branches exclude each
    // other, so the penalties don't add up.
    if (p.stun > 50) {
        add_to_hit(-20);
        add_to_dam(-20);
    } else if (p.stun > 0) {
        add_to_hit(-5);
        add_to_dam(-5);
    }
    if (p.invulnerability) add_armour(100);
    if (p.wraith_form) {
        add_armour(100);
        p.reflection = 1;
    }
    if (p.blessing) {
        add_armour(5);
        add_to_hit(10);
    }
    if (p.stoneskin) add_armour(50);
    if (p.heroism) add_to_hit(12);
    if (p.berserk) {
        add_to_hit(24);
        add_armour(-10);
    }
    if (p.haste) add_speed(10);
    if (p.slowness) add_speed(-10);
    // The temporary sense is written into the permanent flag, so other code has one byte to test.
    // The start of the next recompute clears it again.
    if (p.telepathy) p.telepathy_perm = 1;
    if (p.see_invisible) p.see_invisible_perm = 1;
    if (p.infravision) add_skill(p.infravision_range, 1);
    if (p.heroism || p.berserk) p.resist_fear = 1;
}

// Slows the character for load, overeating and searching. It calls weight_limit, so the strength
// index must already be current.
void apply_load() {
    PlayerRecord& p = *player;
    int carried = p.pack_weight;
    int limit = weight_limit();
    // Half the limit is carried free, then each full tenth of the limit costs one point of speed.
    // With a limit of 1000 and a load of 750, (750 - 500) / 100 = 2. The second test avoids
    // dividing by zero when the limit is below 10.
    if (carried > limit / 2 && limit / 10 > 0) add_speed(-((carried - limit / 2) / (limit / 10)));
    if (p.food >= gorged_food) add_speed(-5);
    if (p.searching) add_speed(-10);
}

// Too heavy to hold: the to-hit penalty, and whether it applies.
bool apply_weight_penalty(int hold, int weight) {
    // Weight is compared in tenths, and each missing point of strength costs 2 to hit. A hold of
    // 10 against a weight of 150 gives 2 * (10 - 15) = -10.
    if (hold >= weight / 10) return false;
    add_to_hit(2 * (hold - weight / 10));
    return true;
}

// Sets the ammunition type, multiplier, shot energy and number of shots from the worn launcher. An
// empty slot weighs 0 and so normally clears heavy_launcher, while ammo_tval keeps the 0 from the
// reset.
void apply_launcher(int hold, int extra_shots) {
    PlayerRecord& p = *player;
    const Item& bow = worn(INVEN_BOW);
    p.heavy_launcher = apply_weight_penalty(hold, worn_weight(INVEN_BOW)) ? 1 : 0;
    if (bow.kind == 0) return;
    switch (bow.sval) {
    case SV_SLING: p.ammo_tval = TV_SHOT; p.ammo_multiplier = 2; p.shot_energy = 50; break;
    case SV_FIRELOCK: p.ammo_tval = TV_SHOT; p.ammo_multiplier = 4; p.shot_energy = 120; break;
    case SV_HUNTING_BOW: p.ammo_tval = TV_ARROW; p.ammo_multiplier = 2; p.shot_energy = 100; break;
    case SV_LONG_BOW:
        p.ammo_tval = TV_ARROW;
        p.ammo_multiplier = p.stat_use[STAT_STR] >= 16 ? 3 : 2;
        p.shot_energy = 100;
        break;
    case SV_LIGHT_CROSSBOW: p.ammo_tval = TV_BOLT; p.ammo_multiplier = 4; p.shot_energy = 120; break;
    case SV_HEAVY_CROSSBOW:
        p.ammo_tval = TV_BOLT;
        p.ammo_multiplier = 5;
        // Nimble hands, a dexterity in use of 16 or more, bring the energy for a shot down from
        // 200 to 150.
        p.shot_energy = p.stat_use[STAT_DEX] >= 16 ? 150 : 200;
        break;
    default: break;
    }
    // A launcher that is too heavy still has its ammunition type and multiplier, but earns no
    // shots beyond the base one.
    if (p.heavy_launcher) return;
    p.shots = static_cast<int16_t>(p.shots + extra_shots);
    int level = p.level;
    int gained = 0;
    if (p.class_id == CLASS_RANGER && (bow.sval == SV_HUNTING_BOW || bow.sval == SV_LONG_BOW || bow.sval == SV_LIGHT_CROSSBOW))
        gained = (level > 14) + (level > 29) + (level > 44);
    else if (p.class_id == CLASS_ROGUE && bow.sval == SV_SLING)
        gained = (level > 19) + (level > 39);
    else if (p.class_id == CLASS_WARRIOR && !(bow.flags3 & ITEM3_GUN))
        gained = level > 39;
    // Adds to the base of 1 and to the item shots: a level 30 ranger with a long bow and one
    // extra-shot item gets 1 + 1 + 2 = 4.
    p.shots = static_cast<int16_t>(p.shots + gained);
}

// What a class can do with a weapon: the cap on blows before item bonuses, the weight below which
// a lighter weapon brings no more gain, and how strongly strength counts.
struct BlowLimits {
    int max_blows;
    int min_weight;
    int multiplier;
};

BlowLimits class_blow_limits(int class_id, int level) {
    switch (class_id) {
    case CLASS_WARRIOR: return {5, 30, 5};
    case CLASS_MAGE:
    case CLASS_HIGH_MAGE: return {2, 40, 2};
    case CLASS_ROGUE: return {4, 30, 3};
    case CLASS_RANGER: return {4, 35, 4};
    case CLASS_PALADIN:
    case CLASS_CHAOS_WARRIOR: return {4, 30, 4};
    case CLASS_MONK: return {level < 40 ? 2 : 3, 40, 4};
    default: return {4, 35, 3};  // Priest, Warrior-Mage, Mindcrafter
    }
}

// Works out blows from strength, dexterity, weapon weight and class, or from level for an unarmed
// monk. It adds to the combat bonuses and to digging, so it must run once per recompute.
void apply_weapon(int hold, int extra_blows) {
    PlayerRecord& p = *player;
    const Item& weapon = worn(INVEN_WIELD);
    int weight = worn_weight(INVEN_WIELD);
    p.heavy_weapon = 0;
    if (apply_weight_penalty(hold, weight)) {
        p.heavy_weapon = 1;
        p.blows = 1;
    }
    if (weapon.kind != 0) {
        // A weapon too heavy to hold stays at one blow, and item blows and the digging bonus below
        // are skipped too.
        if (p.heavy_weapon) return;
        BlowLimits limits = class_blow_limits(p.class_id, p.level);
        // A warrior's weapon of weight 12 counts as 30. The minimum is above 0 for every class,
        // which also keeps the division below valid.
        int d = std::max(weight, limits.min_weight);
        // A strength factor of 60 for a warrior with a weapon of weight 120 gives row 60 * 5 / 120
        // = 2. Both indexes are held to 0..11 before the table is read.
        int row = std::clamp(stat_table(STAT_TABLE_BLOW_FACTOR, STAT_STR) * limits.multiplier / d, 0, 11);
        int column = std::clamp(stat_table(STAT_TABLE_BLOWS_COLUMN, STAT_DEX), 0, 11);
        int blows = blows_table_entry(row, column);
        // A filled arm slot raises the table result by three quarters, rounded down: 3 becomes 5.
        // The class cap is applied after this, so it still holds.
        if (slot_filled(INVEN_ARM)) blows = blows * 7 / 4;
        // Item blows are added after the cap and may go beyond it. A negative total is lifted to
        // one blow below.
        blows = std::min(blows, limits.max_blows) + extra_blows;
        p.blows = static_cast<int16_t>(std::max(blows, 1));
        add_skill(p.skill_dig, weight / 10);
    } else if (p.class_id == CLASS_MONK) {
        int level = p.level;
        // Starts at 2, or 3 from level 10, and gains one blow past each step below, so a level 50
        // monk has 3 + 5 = 8.
        int blows = level > 9 ? 3 : 2;
        for (int step : {14, 24, 34, 44, 49})
            if (level > step) ++blows;
        if (p.martial_armour_heavy) {
            // Heavy armour halves the level's blows and withholds the to-hit and damage bonus.
            // Item blows are added afterwards and aren't halved.
            blows /= 2;
        } else {
            add_to_hit(level / 3);
            add_to_dam(level / 3);
        }
        p.blows = static_cast<int16_t>(blows + extra_blows);
    } else {
        // Other classes get a flat two blows with an empty weapon slot, and item blows don't count
        // here.
        p.blows = 2;
    }
}

// Adds the warrior's level bonus and the priest's penalty for edged and pole weapons, and sets the
// flag that report_state_changes compares.
void apply_class_combat() {
    PlayerRecord& p = *player;
    if (p.class_id == CLASS_WARRIOR) {
        add_to_hit(p.level / 5);
        add_to_dam(p.level / 5);
    }
    p.uncomfortable_weapon = 0;
    const Item& weapon = worn(INVEN_WIELD);
    // blessed_weapon is set by any worn item with the blessed flag, not just the weapon, so it can
    // be relied on only after apply_equipment.
    if (p.class_id == CLASS_PRIEST && !p.blessed_weapon && weapon.kind != 0 &&
        (weapon.tval == TV_POLEARM || weapon.tval == TV_SWORD)) {
        add_to_hit(-2);
        add_to_dam(-2);
        p.uncomfortable_weapon = 1;
    }
}

// Adds stat and level gains to the race, class and item values, then applies the limits. The
// limits come last, so no later step can push a skill outside them.
void apply_skills() {
    PlayerRecord& p = *player;
    const ClassRecord& cls = class_record(p.class_id);
    int level = p.level;
    add_skill(p.skill_stealth, 1);
    add_skill(p.skill_disarm, stat_table(STAT_TABLE_DEX_DISARM, STAT_DEX) + stat_table(STAT_TABLE_INT_DISARM, STAT_INT));
    add_skill(p.skill_device, stat_table(STAT_TABLE_DEVICE, STAT_INT));
    add_skill(p.skill_save, stat_table(STAT_TABLE_SAVE, STAT_WIS));
    add_skill(p.skill_dig, stat_table(STAT_TABLE_DIGGING, STAT_STR));

    // These gains are per ten levels, multiplied before dividing: a gain of 15 at level 25 gives
    // 37.
    add_skill(p.skill_disarm, cls.skill_gains[SKILL_DISARM] * level / 10);
    add_skill(p.skill_device, cls.skill_gains[SKILL_DEVICE] * level / 10);
    add_skill(p.skill_save, cls.skill_gains[SKILL_SAVE] * level / 10);
    add_skill(p.skill_stealth, cls.skill_gains[SKILL_STEALTH] * level / 10);
    add_skill(p.skill_search, cls.skill_gains[SKILL_SEARCH] * level / 10);
    add_skill(p.skill_perception, cls.skill_gains[SKILL_PERCEPTION] * level / 10);
    // Combat skills grow by their full gain over fifty levels: a gain of 45 at level 25 adds 22.
    // Throwing uses the shooting gain.
    add_skill(p.skill_melee, cls.skill_gains[SKILL_MELEE] * level / 50);
    add_skill(p.skill_shoot, cls.skill_gains[SKILL_SHOOT] * level / 50);
    add_skill(p.skill_throw, cls.skill_gains[SKILL_SHOOT] * level / 50);

    if (p.skill_dig < 1) p.skill_dig = 1;
    // The range 0..30 is also what keeps the shift below between 0 and 30 bits.
    p.skill_stealth = static_cast<int16_t>(std::clamp<int>(p.skill_stealth, 0, 30));
    // Every point of stealth halves the noise, from 1 << 30 at stealth 0 down to 1 at stealth 30.
    p.noise = 1u << (30 - p.skill_stealth);
    // Anti-magic is a floor of 95 for the saving throw, and a better one is left alone.
    if (p.anti_magic && p.skill_save < 95) p.skill_save = 95;
}

// One message for each way a state flag can change: now set, now clear with
// the item still there, now clear because the item is gone.
void report_change(uint8_t before, uint8_t now, bool still_worn, const char* set_text, const char* clear_text,
                   const char* removed_text, const char* word) {
    // The values before and after are compared directly, so an unchanged state prints nothing. The
    // word fills the %s in the launcher texts and is null for texts without one.
    if (before == now) return;
    const char* text = now ? set_text : still_worn ? clear_text : removed_text;
    show_message_formatted(text, word);
}

const char* launcher_word(const Item& bow) {
    if (bow.sval == SV_SLING) return "sling";
    if (bow.sval == SV_FIRELOCK) return "gun";
    return "bow";
}

// Values saved before the reset, to be compared with the new ones. recompute_bonuses fills it by
// position, so a change in field order must be made there as well.
struct RememberedState {
    uint8_t heavy_weapon, heavy_launcher, uncomfortable_weapon, artifact_guilt, martial_armour_heavy;
    int16_t speed;
    uint8_t telepathy_perm, see_invisible_perm;
    int16_t known_base_ac, known_to_ac;
};

void report_state_changes(const RememberedState& old) {
    PlayerRecord& p = *player;
    const Item& bow = worn(INVEN_BOW);
    report_change(old.heavy_launcher, p.heavy_launcher, bow.kind != 0, "You have trouble wielding such a heavy %s.",
                  "You have no trouble wielding your %s.", "You feel relieved to put down your heavy %s.",
                  launcher_word(bow));
    report_change(old.heavy_weapon, p.heavy_weapon, slot_filled(INVEN_WIELD),
                  "You have trouble wielding such a heavy weapon.", "You have no trouble wielding your weapon.",
                  "You feel relieved to put down your heavy weapon.", nullptr);
    report_change(old.uncomfortable_weapon, p.uncomfortable_weapon, slot_filled(INVEN_WIELD),
                  "You do not feel comfortable with your weapon.", "You feel comfortable with your weapon.",
                  "You feel more comfortable after removing your weapon.", nullptr);
    report_change(old.artifact_guilt, p.artifact_guilt, true, "You feel strangely guilty.",
                  "You feel more relaxed.", "You feel more relaxed.", nullptr);
    // Only a monk's martial_armour_heavy is worked out afresh in recompute_bonuses, so only a monk
    // can have a change to report.
    if (p.class_id == CLASS_MONK)
        report_change(old.martial_armour_heavy, p.martial_armour_heavy, true,
                      "The weight of your armor disrupts your balance.", "You regain your balance.",
                      "You regain your balance.", nullptr);
}

bool class_has_magic() { return class_magic(player->class_id).book_type != 0; }

// Uses the class's own spell stat, so callers first check class_has_magic.
int spell_stat_index() { return player->stat_index[class_magic(player->class_id).spell_stat]; }

// Levels of spell learning: none before the class's first spell level.
int spell_levels() { return std::max(0, player->level - class_magic(player->class_id).first_spell_level + 1); }

}  // namespace

// Moves a stat along its uneven scale: single points up to 18, then tens. Raising 16 by 4 steps
// gives 17, 18, 28, 38. Zero steps return the value unchanged.
int16_t step_stat_value(int16_t value, int steps) {
    int v = value;
    for (; steps > 0; --steps) v += v <= 17 ? 1 : 10;
    // On the way down 28 and above lose 10, 19 to 27 drop to 18, and lower values lose 1 until 3,
    // where they stay. Steps up and down don't always cancel out: 25 lowered once and raised once
    // ends at 28.
    for (; steps < 0; ++steps) {
        if (v >= 28)
            v -= 10;
        else if (v >= 19)
            v = 18;
        else if (v >= 4)
            v -= 1;
    }
    return static_cast<int16_t>(v);
}

// The strength index must be current. apply_load lets half of this be carried without slowing.
int weight_limit() { return stat_table(STAT_TABLE_CARRY, STAT_STR) * 100; }

// Change to melee skill for the weight w of the weapon. A heavy weapon costs skill and rising
// level wears the penalty away. Most classes can only reach 0, while the rogue and the unarmed
// monk can gain.
int class_weapon_skill_adjustment(int class_id, int w, const Item& weapon) {
    int level = player->level;
    bool wielded = weapon.kind != 0;
    switch (class_id) {
    case CLASS_WARRIOR:
    case CLASS_PALADIN:
    case CLASS_WARRIOR_MAGE:
    // With a weight of 240 the allowance is 240 / 6 - 25 = 15, so a level 5 warrior loses 10 and a
    // level 15 warrior loses nothing.
    case CLASS_CHAOS_WARRIOR: return std::clamp(level - (w / 6 - 25), -10, 0);
    case CLASS_MAGE:
    case CLASS_MINDCRAFTER:
    case CLASS_HIGH_MAGE: return std::clamp(level * 2 / 3 - (w / 3 - 20), -30, 0);
    case CLASS_PRIEST: return std::clamp(level / 2 - (w / 4 - 30), -25, 0);
    case CLASS_ROGUE: {
        if (!wielded) return 0;
        // Gains are halved but losses are not. At level 30 a weapon of weight 30 gives 20 - (10 -
        // 33) = 43, halved to 21 and then capped at 15.
        int v = level * 2 / 3 - (w / 3 - 33);
        if (v > 0) v /= 2;
        return std::clamp(v, -25, 15);
    }
    case CLASS_RANGER: return std::clamp(level / 2 - (w / 5 - 25), -20, 0);
    case CLASS_MONK:
        if (!wielded) return level + 14;
        return std::clamp(level / 2 - (w / 3 - 16), -30, 0);
    default: return 0;
    }
}

// Depends on ammo_tval, so apply_launcher must have run first. At level 30 a ranger with shots or
// bolts loses 4, and with shots a rogue gains 10 and a monk 4.
int class_missile_skill_adjustment(int class_id) {
    int level = player->level;
    int ammo = player->ammo_tval;
    if (class_id == CLASS_RANGER && (ammo == TV_SHOT || ammo == TV_BOLT)) return -(level / 7);
    if (class_id == CLASS_ROGUE && ammo == TV_SHOT) return level / 4 + 3;
    if (class_id == CLASS_MONK && ammo == TV_SHOT) return level / 7;
    return 0;
}

// Runs the whole chain in the order its steps depend on: reset, sources of stat changes, stats,
// then everything looked up through them. Speed, senses and armour are compared with their old
// values as soon as each is final, to raise only the needed update and redraw bits.
void recompute_bonuses() {
    PlayerRecord& p = *player;
    // Must be taken before anything is changed, since the reset overwrites several of these
    // fields.
    RememberedState old{p.heavy_weapon,  p.heavy_launcher,     p.uncomfortable_weapon,
                        p.artifact_guilt, p.martial_armour_heavy, p.speed,
                        p.telepathy_perm, p.see_invisible_perm,  p.known_base_ac,
                        p.known_to_ac};

    // Decided ahead of the reset and class steps because the monk's speed, armour and blows all
    // depend on it. A level 25 monk may wear up to 100 + 4 * 25 = 200.
    if (p.class_id == CLASS_MONK)
        p.martial_armour_heavy = static_cast<uint16_t>(armour_weight()) > 100 + 4 * p.level ? 1 : 0;

    reset_derived_state();
    apply_class_abilities();
    apply_race_abilities();

    // In this mode race and class adjustments act as steps on top of the stored stats, so they
    // join the equipment bonuses in stat_add.
    if (option_on(opt::maximize_mode)) {
        const RaceRecord& race = race_record(p.race_id);
        const ClassRecord& cls = class_record(p.class_id);
        for (int i = 0; i < stat_count; ++i)
            p.stat_add[i] = static_cast<int16_t>(p.stat_add[i] + race.stat_adjust[i] + cls.stat_adjust[i]);
    }

    if (p.mutations[2] != 0) apply_mutation_bonuses();

    if (option_on(opt::ironman_drusk))
        for (auto field : drusk_removed) p.*field = 0;

    EquipmentCounts counts = apply_equipment();

    p.artifact_guilt = 0;
    if (option_on(opt::ironman_few_arts) && counts.artifacts >= 3) {
        p.artifact_guilt = 1;
        // The third artifact costs 5 points from every listed skill, and each further one costs 5
        // more: four cost 10.
        int loss = 5 * counts.artifacts - 10;
        for (int16_t* skill : {&p.skill_disarm, &p.skill_device, &p.skill_save, &p.skill_stealth, &p.skill_search,
                               &p.skill_perception, &p.skill_melee, &p.skill_shoot, &p.skill_throw})
            add_skill(*skill, -loss);
    }

    // Needs the slots as they are worn and the weight verdict from above. The bonus counts towards
    // known armour too.
    if (p.class_id == CLASS_MONK && !p.martial_armour_heavy) apply_martial_armour();
    if (p.fire_aura) p.permanent_light = 1;

    // All stat changes must be in stat_add by now. The load, armour, damage and launcher steps
    // that follow read the new indexes.
    compute_stats();
    apply_timed_effects();
    // Checked after the timed effects, because a timer can switch either sense on just as an item
    // can. A change affects which monsters are seen.
    if (p.telepathy_perm != old.telepathy_perm || p.see_invisible_perm != old.see_invisible_perm)
        p.update |= UPDATE_MONSTERS;

    apply_load();
    // No later step touches speed, so this compares the final value.
    if (p.speed != old.speed) p.redraw |= REDRAW_SPEED;

    add_armour(stat_table(STAT_TABLE_ARMOUR, STAT_DEX));
    add_to_dam(stat_table(STAT_TABLE_TO_DAMAGE, STAT_STR));
    add_to_hit(stat_table(STAT_TABLE_TO_HIT, STAT_DEX));
    // Only the known armour values decide on a redraw, so a change in an unidentified bonus
    // doesn't give itself away.
    if (p.known_base_ac != old.known_base_ac || p.known_to_ac != old.known_to_ac) {
        p.redraw |= REDRAW_ARMOR;
        p.window |= WINDOW_CHARACTER;
    }

    int hold = stat_table(STAT_TABLE_WEAPON_WEIGHT, STAT_STR);
    apply_launcher(hold, counts.extra_shots);
    // Comes after apply_launcher, which sets the ammunition type this adjustment looks at.
    add_skill(p.skill_shoot, class_missile_skill_adjustment(p.class_id));
    apply_weapon(hold, counts.extra_blows);
    add_skill(p.skill_melee, class_weapon_skill_adjustment(p.class_id, worn_weight(INVEN_WIELD), worn(INVEN_WIELD)));
    apply_class_combat();
    apply_skills();

    if (!silent_update) report_state_changes(old);
    p.alignment = pet_alignment;
}

// Adds up light from the worn items, then applies the overrides in order of strength. It reads
// permanent_light, so recompute_bonuses has to come first. A fuelled lantern plus one other
// glowing item gives 2 + 1 = 3.
void recompute_light_radius() {
    PlayerRecord& p = *player;
    int16_t old = p.light_radius;
    int radius = 0;
    for (int slot = INVEN_WIELD; slot < inventory_slot_count; ++slot) {
        const Item& item = worn(slot);
        if (item.kind == 0) continue;
        if (slot == INVEN_LITE && item.tval == TV_LITE) {
            bool fuelled = item.timeout > 0;
            // An item with its own light flag gives 3 without needing fuel, and the everburning
            // lamp gives 2 without it. Lanterns and torches give nothing once the timeout has run
            // out.
            if (item.flags3 & ITEM3_LITE)
                radius += 3;
            else if (item.sval == SV_EVERBURNING_LAMP || (item.sval == SV_LANTERN && fuelled))
                radius += 2;
            else if (item.sval == SV_TORCH && fuelled)
                radius += 1;
            // Keeps a light source from being counted a second time by the general flag test
            // below.
            continue;
        }
        uint32_t f1, f2, f3;
        item_flags(item, f1, f2, f3);
        if (f3 & ITEM3_LITE) radius += 1;
    }
    // The innate glow is only a fallback of 1 and adds nothing to carried light.
    if (radius == 0 && p.permanent_light) radius = 1;
    if (p.running && option_on(opt::view_reduce_lite) && radius > 1) radius = 1;
    // Tested last so that blindness wins over every source of light.
    if (p.blindness) radius = 0;
    p.light_radius = static_cast<int16_t>(radius);
    if (p.light_radius != old) {
        p.update |= UPDATE_VIEW | UPDATE_MONSTER_LIGHTS | UPDATE_MONSTERS;
        p.redraw |= REDRAW_MAP;
    }
}

// Combines the hit points rolled for the level with the constitution bonus. It relies on
// compute_stats having set the constitution index.
void recompute_max_hp() {
    PlayerRecord& p = *player;
    // The level picks an entry of hp_table, so it is held to 1..max_player_level to keep the index
    // inside the array.
    int level = std::clamp<int>(p.level, 1, max_player_level);
    // The constitution value counts in half points per level: 3 at level 21 adds 63 / 2 = 31.
    int mhp = stat_table(STAT_TABLE_HIT_POINTS, STAT_CON) * level / 2 + p.hp_table[level - 1];
    // However poor the constitution, a character has at least level + 1. The heroism and berserk
    // bonuses come on top of that floor.
    mhp = std::max(mhp, level + 1);
    if (p.heroism) mhp += 10;
    if (p.berserk) mhp += 30;
    if (mhp == p.max_hp) return;
    // Current hit points are cut only when the new maximum is no higher than they are. A raised
    // maximum doesn't heal.
    if (mhp <= p.hp) {
        p.hp = static_cast<int16_t>(mhp);
        p.hp_fraction = 0;
    }
    p.max_hp = static_cast<int16_t>(mhp);
    p.redraw |= REDRAW_HP;
    p.window |= WINDOW_CHARACTER;
}

namespace {

// Sets how much mana each unit of excess armour costs in recompute_max_mana. A larger divisor
// means a milder loss.
int armour_divisor(int class_id) {
    switch (class_id) {
    case CLASS_MAGE:
    case CLASS_HIGH_MAGE: return 600;
    case CLASS_ROGUE:
    case CLASS_RANGER:
    case CLASS_MONK: return 1000;
    case CLASS_PALADIN:
    case CLASS_WARRIOR_MAGE:
    case CLASS_CHAOS_WARRIOR: return 1200;
    default: return 800;  // Priest, Mindcrafter and any other
    }
}

}  // namespace

// Computes mana from the spell stat and levels, then reduces it for gloves and after that for
// armour. A class without magic returns at once with its fields untouched.
void recompute_max_mana() {
    if (!class_has_magic()) return;
    PlayerRecord& p = *player;
    const ClassMagic& magic = class_magic(p.class_id);
    // A mindcrafter counts every level, while others count from the class's first spell level.
    int levels = p.class_id == CLASS_MINDCRAFTER ? std::max<int>(p.level, 0) : spell_levels();
    int msp = stat_adjustment(STAT_TABLE_MANA, spell_stat_index()) * levels / 25;
    if (msp != 0) {
        // With a table value of 50 and 30 levels, 50 * 30 / 25 = 60 becomes 61, and a high mage
        // gets 61 / 4 = 15 more, 76 in all. A result of 0 stays 0.
        msp += 1;
        if (p.class_id == CLASS_HIGH_MAGE) msp += msp / 4;
    }

    uint8_t old_gloves = p.gloves_encumber;
    uint8_t old_armour = p.armour_encumbers;
    if (magic.book_type == BOOK_SPELL) {
        p.gloves_encumber = 0;
        const Item& gloves = worn(INVEN_HANDS);
        if (gloves.kind != 0) {
            uint32_t f1, f2, f3;
            item_flags(gloves, f1, f2, f3);
            bool dexterous = (f1 & ITEM1_DEX) && gloves.pval > 0;
            // Gloves that give free action or a positive dexterity bonus don't hinder casting.
            // Others cost a quarter: 76 becomes 57.
            if (!(f2 & ITEM2_FREE_ACT) && !dexterous) {
                p.gloves_encumber = 1;
                msp = msp * 3 / 4;
            }
        }
    }

    p.armour_encumbers = 0;
    int excess = worn_weight(INVEN_BODY) + worn_weight(INVEN_HEAD) + worn_weight(INVEN_SHIELD) +
                 worn_weight(INVEN_OUTER) + worn_weight(INVEN_HANDS) + worn_weight(INVEN_FEET) -
                 magic.armour_weight_limit;
    // Less than 10 over the class limit costs nothing, and a negative excess fails the test as
    // well.
    if (excess / 10 > 0) {
        p.armour_encumbers = 1;
        // With an excess of 300 and 80 mana, a mage keeps 80 - 1 - 40 = 39 and a warrior-mage 80 -
        // 1 - 20 = 59.
        msp = msp - 1 - excess * msp / armour_divisor(p.class_id);
    }
    // The armour penalty can push the result below zero, for one when there was no mana to begin
    // with.
    msp = std::max(msp, 0);

    if (msp != p.max_mana) {
        if (msp <= p.mana) {
            p.mana = static_cast<int16_t>(msp);
            p.mana_fraction = 0;
        }
        p.max_mana = static_cast<int16_t>(msp);
        p.redraw |= REDRAW_MANA;
        p.window |= WINDOW_SPELLS | WINDOW_CHARACTER;
    }

    // The encumbrance flags are stored by now, so a silent call takes in the change and a later
    // call won't announce it.
    if (silent_update) return;
    if (p.gloves_encumber != old_gloves)
        show_message(p.gloves_encumber ? "Your covered hands feel unsuitable for spellcasting."
                                       : "Your hands feel more suitable for spellcasting.");
    if (p.armour_encumbers != old_armour)
        show_message(p.armour_encumbers ? "The weight of your armor encumbers your movement."
                                        : "You feel able to move more freely.");
}

namespace {

// Two realms of 32 spells each: numbers 0..31 belong to the first realm and 32..63 to the second.
constexpr int spell_slot_count = 64;

// Spell 40 is bit 8 of word 1. The number must be within 0..63, as the array has only two words.
bool spell_bit(const uint32_t words[2], int j) { return (words[j / 32] >> (j % 32)) & 1u; }
void set_spell_bit(uint32_t words[2], int j) { words[j / 32] |= 1u << (j % 32); }
void clear_spell_bit(uint32_t words[2], int j) { words[j / 32] &= ~(1u << (j % 32)); }

int spell_realm(int j) { return j < 32 ? player->realm1 : player->realm2; }

// A spell of a realm the character does not have can never be learned.
int spell_level(int j) {
    // An unusable realm gives never_learned_level, so recount_spells treats its spells as above
    // the character's level and never offers them.
    int realm = spell_realm(j);
    if (!realm_index_valid(realm) || realm == REALM_NONE) return never_learned_level;
    return spell_info(player->class_id, realm, j % 32).level;
}

bool any_spell(const uint32_t words[2]) { return (words[0] | words[1]) != 0; }

// The end of the learning order, and a spell number from it (-1 for an
// entry that names no spell slot, as a damaged savefile may hold).
bool order_ends(int i) { return player->spell_order[i] >= spell_order_empty; }
int ordered_spell(int i) {
    int j = player->spell_order[i];
    return j < spell_slot_count ? j : -1;
}

// Moves the spell from learned to forgotten, from where it can be remembered later, and returns
// its place to new_spells. The second loop of recount_spells ends through that increase.
void forget_spell(int j, const char* word) {
    clear_spell_bit(player->spells_learned, j);
    set_spell_bit(player->spells_forgotten, j);
    show_message_formatted("You have forgotten the %s of %s.", word, realm_spell_name(spell_realm(j), j % 32));
    player->new_spells = static_cast<int16_t>(player->new_spells + 1);
}

}  // namespace

// Brings the learned spells into line with level and spell stat in three passes: forget what is
// above the level, forget what exceeds the allowance, then remember what fits again. The order
// matters, because places freed by the first pass count in the next two.
void recount_spells() {
    if (!class_has_magic() || !character_in_play || silent_update) return;
    PlayerRecord& p = *player;
    const ClassMagic& magic = class_magic(p.class_id);
    const char* word = magic.book_type == BOOK_SPELL ? "spell" : "prayer";

    int16_t old = p.new_spells;
    // A table value of 100 with 10 spell levels allows 100 * 10 / 50 = 20 spells.
    int allowed = stat_adjustment(STAT_TABLE_SPELL_COUNT, spell_stat_index()) * spell_levels() / 50;
    int learned = std::popcount(p.spells_learned[0]) + std::popcount(p.spells_learned[1]);
    // Negative when more is known than allowed: 10 allowed and 12 learned gives -2, and the second
    // pass then forgets two spells.
    p.new_spells = static_cast<int16_t>(allowed - learned);

    // Goes backwards through the learning order, so the spells learned last are forgotten first.
    // Entries that name no slot are skipped.
    for (int i = spell_slot_count - 1; i >= 0 && any_spell(p.spells_learned); --i) {
        int j = ordered_spell(i);
        if (j < 0) continue;
        if (spell_level(j) > p.level && spell_bit(p.spells_learned, j)) forget_spell(j, word);
    }
    for (int i = spell_slot_count - 1; i >= 0 && p.new_spells < 0 && any_spell(p.spells_learned); --i) {
        int j = ordered_spell(i);
        if (j < 0) continue;
        if (spell_bit(p.spells_learned, j)) forget_spell(j, word);
    }
    // Goes forwards, so the spells learned earliest come back first, each using up one free place
    // until none are left.
    for (int i = 0; i < spell_slot_count && p.new_spells > 0 && any_spell(p.spells_forgotten); ++i) {
        if (order_ends(i)) break;
        int j = ordered_spell(i);
        if (j < 0) continue;
        if (spell_level(j) <= p.level && spell_bit(p.spells_forgotten, j)) {
            clear_spell_bit(p.spells_forgotten, j);
            set_spell_bit(p.spells_learned, j);
            show_message_formatted("You have remembered the %s of %s.", word,
                                   realm_spell_name(spell_realm(j), j % 32));
            p.new_spells = static_cast<int16_t>(p.new_spells - 1);
        }
    }

    // Without a second realm only the first 32 spell numbers are looked at.
    int limit = p.realm2 != REALM_NONE ? spell_slot_count : 32;
    int learnable = 0;
    for (int j = 0; j < limit; ++j)
        if (spell_level(j) <= p.level && !spell_bit(p.spells_learned, j)) ++learnable;
    // Caps the count at the spells that are within reach and not yet learned, so the player isn't
    // offered more than exist.
    p.new_spells = static_cast<int16_t>(std::min<int>(p.new_spells, learnable));

    // Compared with the count from before the passes, so a recount that ends on the same number
    // prints no offer and redraws nothing.
    if (p.new_spells != old) {
        if (p.new_spells != 0)
            show_message_formatted("You can learn %d more %s%s.", p.new_spells, word, p.new_spells == 1 ? "" : "s");
        p.redraw |= REDRAW_STUDY;
    }
}
