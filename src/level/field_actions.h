// The named handlers that field kinds bind to their action slots, and the
// table through which "t_info.txt" names them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "data/field_kind_file.h"

// The slots, one per event on the field's grid.
enum FieldSlot : int {
    FIELD_SLOT_INIT = 0,            // right after placement
    FIELD_SLOT_LOAD = 1,            // the visuals were reset
    FIELD_SLOT_PLAYER_ENTER = 2,
    FIELD_SLOT_PLAYER_ON = 3,       // every tenth game turn
    FIELD_SLOT_PLAYER_LEAVE = 4,
    FIELD_SLOT_MONSTER_ENTER = 5,
    FIELD_SLOT_MONSTER_ON = 6,
    FIELD_SLOT_MONSTER_LEAVE = 7,
    FIELD_SLOT_OBJECT_DROP = 8,
    FIELD_SLOT_OBJECT_ON = 9,
    FIELD_SLOT_INTERACT = 10,
    FIELD_SLOT_MAGIC = 11,          // a projection reaches the grid
    FIELD_SLOT_LOOK = 12,
    FIELD_SLOT_EXIT = 13,           // expiry or culling
    FIELD_SLOT_UNUSED = 14,
    FIELD_SLOT_RAISE = 15,
    FIELD_SLOT_INTERACT_KIND = 16,  // which interaction the field offers
    FIELD_SLOT_MONSTER_ASK = 17,    // a monster asks to enter
    FIELD_SLOT_STORE_FIRST = 18,    // building menu; store's first item test
    FIELD_SLOT_STORE_SECOND = 19,   // building service; store's second test
};

// The data records of the slots, one type per meaning, so that the caller
// of a slot and its handler agree on what the pointer holds.
struct MonsterRecord;
// Slot 0 of locks and jams: added to the strength.
using FieldCounterAmount = int32_t;
// Slot 0 of remains: the race they come from.
using FieldCorpseRace = int16_t;
// Slot 10: the player's skill or power for the interaction.
using FieldInteractPower = int32_t;
// Slot 12: the look text, cut to its 40 characters.
inline constexpr size_t FIELD_LOOK_TEXT_LENGTH = 40;
struct FieldLookText {
    char text[FIELD_LOOK_TEXT_LENGTH + 1];
};
// Slot 15: nonzero raises the monster as a pet.
using FieldRaiseAllegiance = uint8_t;
// Slot 16, out: which interaction the field offers.
using FieldInteractAnswer = int32_t;
inline constexpr FieldInteractAnswer FIELD_INTERACT_TUNNEL = 0;
inline constexpr FieldInteractAnswer FIELD_INTERACT_DISARM = 1;
inline constexpr FieldInteractAnswer FIELD_INTERACT_OPEN = 2;
// Slot 17: the monster asking (null for a teleport destination) and whether
// it may enter, in and out.
struct FieldMonsterAsk {
    MonsterRecord* monster;
    uint8_t allowed;
};

// Slots 18 and 19 of a building entrance: the building's price factor going
// in; what slot 19 made of the key coming out.
using FieldBuildingAction = int32_t;
inline constexpr FieldBuildingAction BUILDING_KEY_NOT_MINE = 0;
inline constexpr FieldBuildingAction BUILDING_KEY_HANDLED = 1;
inline constexpr FieldBuildingAction BUILDING_KEY_REDRAW = 2;  // handled; draw the screen again

// Slots 18 and 19 of a store's entrance: the item asked about and the
// tester's verdict on its class.
struct Item;
struct StoreItemTest {
    const Item* item;
    uint8_t verdict;
};

// The data record of the projection slot.
struct FieldProjectionNotice {
    int32_t source;    // 0 the player, else a monster index
    int32_t distance;  // from the centre
    int32_t damage;
    int32_t type;      // projection type
    uint8_t noticed;   // in/out
    uint8_t visible;   // the grid is visible to the player
};

inline constexpr int FIELD_ACTION_ROW_COUNT = 94;

// Row 0 is "nothing", which leaves a slot empty.
extern const std::array<FieldActionRow, FIELD_ACTION_ROW_COUNT> field_action_table;

// The row of that exact name, or null.
const FieldActionRow* find_field_action(const char* name);

// Does nothing.
void field_action_nothing(int16_t* link, void* data);
// Deletes its field; fits any slot.
void field_action_delete(int16_t* link, void* data);

// Runes, corpses, walls, interaction answers.
void field_action_glyph_warding(int16_t* link, void* data);
void field_action_glyph_explode(int16_t* link, void* data);
void field_action_corpse_decay(int16_t* link, void* data);
void field_action_corpse_load(int16_t* link, void* data);
void field_action_corpse_init(int16_t* link, void* data);
void field_action_corpse_raise(int16_t* link, void* data);
void field_action_corpse_look(int16_t* link, void* data);
void field_action_wall_tunnel(int16_t* link, void* data);
void field_action_wall_gf(int16_t* link, void* data);
void field_action_interact_tunnel(int16_t* link, void* data);
void field_action_interact_disarm(int16_t* link, void* data);
void field_action_interact_open(int16_t* link, void* data);

// Traps.
void field_action_trap_init(int16_t* link, void* data);
void field_action_trap_disarm(int16_t* link, void* data);
void field_action_trap_gf(int16_t* link, void* data);
void field_action_hit_trap_door(int16_t* link, void* data);
void field_action_hit_trap_pit(int16_t* link, void* data);
void field_action_hit_trap_spike(int16_t* link, void* data);
void field_action_hit_trap_poison_pit(int16_t* link, void* data);
void field_action_hit_trap_curse(int16_t* link, void* data);
void field_action_hit_trap_teleport(int16_t* link, void* data);
void field_action_hit_trap_element(int16_t* link, void* data);
void field_action_hit_trap_ba_element(int16_t* link, void* data);
void field_action_hit_trap_gas(int16_t* link, void* data);
void field_action_hit_trap_trap(int16_t* link, void* data);
void field_action_hit_trap_temp_stat(int16_t* link, void* data);
void field_action_hit_trap_perm_stat(int16_t* link, void* data);
void field_action_hit_trap_lose_xp(int16_t* link, void* data);
void field_action_hit_trap_disenchant(int16_t* link, void* data);
void field_action_hit_trap_drop_item(int16_t* link, void* data);
void field_action_hit_trap_mutate(int16_t* link, void* data);
void field_action_hit_trap_new_life(int16_t* link, void* data);
void field_action_hit_trap_no_lite(int16_t* link, void* data);
void field_action_hit_trap_hunger(int16_t* link, void* data);
void field_action_hit_trap_no_gold(int16_t* link, void* data);
void field_action_hit_trap_haste_monster(int16_t* link, void* data);
void field_action_hit_trap_raise_mon(int16_t* link, void* data);
void field_action_hit_trap_drain_magic(int16_t* link, void* data);
void field_action_hit_trap_aggravate(int16_t* link, void* data);
void field_action_hit_trap_summon(int16_t* link, void* data);
void field_action_hit_trap_lose_memory(int16_t* link, void* data);

// Counters, door locks and jams, entrances.
void field_action_counter_init(int16_t* link, void* data);
void field_action_door_unlock(int16_t* link, void* data);
void field_action_door_bash(int16_t* link, void* data);
void field_action_door_lock_monster(int16_t* link, void* data);
void field_action_door_jam_monster(int16_t* link, void* data);
void field_action_door_gf(int16_t* link, void* data);
void field_action_door_store(int16_t* link, void* data);
void field_action_door_build(int16_t* link, void* data);

// Whether the player's gold covers the price; when not, says so and sets the
// price to 0.
bool check_service_fee(int32_t& price);

// Building services: the menu line (first) and the service (second).
void field_action_weaponmaster1(int16_t* link, void* data);
void field_action_weaponmaster2(int16_t* link, void* data);
void field_action_recharge1(int16_t* link, void* data);
void field_action_recharge2(int16_t* link, void* data);
void field_action_weaponplus1(int16_t* link, void* data);
void field_action_weaponplus2(int16_t* link, void* data);
void field_action_armourplus1(int16_t* link, void* data);
void field_action_armourplus2(int16_t* link, void* data);
void field_action_mutate1(int16_t* link, void* data);
void field_action_mutate2(int16_t* link, void* data);
void field_action_buymap1(int16_t* link, void* data);
void field_action_buymap2(int16_t* link, void* data);
void field_action_library1(int16_t* link, void* data);
void field_action_library2(int16_t* link, void* data);
void field_action_casino1(int16_t* link, void* data);
void field_action_casino2(int16_t* link, void* data);
void field_action_inn1(int16_t* link, void* data);
void field_action_inn2(int16_t* link, void* data);
void field_action_healer1(int16_t* link, void* data);
void field_action_healer2(int16_t* link, void* data);

// Store item tests.
void field_action_isbook_tester(int16_t* link, void* data);
void field_action_isweapon_tester(int16_t* link, void* data);
void field_action_isarmour_tester(int16_t* link, void* data);
void field_action_isweaparmour_tester(int16_t* link, void* data);
void field_action_isammo_tester(int16_t* link, void* data);
void field_action_ispotion_tester(int16_t* link, void* data);
void field_action_isscroll_tester(int16_t* link, void* data);
void field_action_isstatue_tester(int16_t* link, void* data);
void field_action_isfigurine_tester(int16_t* link, void* data);
void field_action_isfood_tester(int16_t* link, void* data);
void field_action_isrecharge_tester(int16_t* link, void* data);
void field_action_isjewel_tester(int16_t* link, void* data);
void field_action_iswield_tester(int16_t* link, void* data);
void field_action_isfletcher_tester(int16_t* link, void* data);
void field_action_issword_tester(int16_t* link, void* data);
void field_action_isnonsword_tester(int16_t* link, void* data);
void field_action_isshield_tester(int16_t* link, void* data);
void field_action_isclothes_tester(int16_t* link, void* data);
void field_action_ishardarmour_tester(int16_t* link, void* data);
void field_action_isphardarmour_tester(int16_t* link, void* data);
void field_action_ishelm_tester(int16_t* link, void* data);
void field_action_issupplies_tester(int16_t* link, void* data);
