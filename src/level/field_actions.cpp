#include "level/field_actions.h"

#include <cstring>

#include "level/field_pool.h"

void field_action_nothing(int16_t*, void*) {}

void field_action_delete(int16_t* link, void*) { field_remove_at_link(link); }

// Stand-ins until the building and store services are written: each does
// nothing, so that every name the field kinds use binds and every slot can
// run.
#define FIELD_ACTION_STAND_IN(name) \
    void name(int16_t*, void*) {}

FIELD_ACTION_STAND_IN(field_action_weaponmaster1)
FIELD_ACTION_STAND_IN(field_action_weaponmaster2)
FIELD_ACTION_STAND_IN(field_action_recharge1)
FIELD_ACTION_STAND_IN(field_action_recharge2)
FIELD_ACTION_STAND_IN(field_action_weaponplus1)
FIELD_ACTION_STAND_IN(field_action_weaponplus2)
FIELD_ACTION_STAND_IN(field_action_armourplus1)
FIELD_ACTION_STAND_IN(field_action_armourplus2)
FIELD_ACTION_STAND_IN(field_action_mutate1)
FIELD_ACTION_STAND_IN(field_action_mutate2)
FIELD_ACTION_STAND_IN(field_action_buymap1)
FIELD_ACTION_STAND_IN(field_action_buymap2)
FIELD_ACTION_STAND_IN(field_action_library1)
FIELD_ACTION_STAND_IN(field_action_library2)
FIELD_ACTION_STAND_IN(field_action_casino1)
FIELD_ACTION_STAND_IN(field_action_casino2)
FIELD_ACTION_STAND_IN(field_action_inn1)
FIELD_ACTION_STAND_IN(field_action_inn2)
FIELD_ACTION_STAND_IN(field_action_healer1)
FIELD_ACTION_STAND_IN(field_action_healer2)
FIELD_ACTION_STAND_IN(field_action_isbook_tester)
FIELD_ACTION_STAND_IN(field_action_isweapon_tester)
FIELD_ACTION_STAND_IN(field_action_isarmour_tester)
FIELD_ACTION_STAND_IN(field_action_isweaparmour_tester)
FIELD_ACTION_STAND_IN(field_action_isammo_tester)
FIELD_ACTION_STAND_IN(field_action_ispotion_tester)
FIELD_ACTION_STAND_IN(field_action_isscroll_tester)
FIELD_ACTION_STAND_IN(field_action_isstatue_tester)
FIELD_ACTION_STAND_IN(field_action_isfigurine_tester)
FIELD_ACTION_STAND_IN(field_action_isfood_tester)
FIELD_ACTION_STAND_IN(field_action_isrecharge_tester)
FIELD_ACTION_STAND_IN(field_action_isjewel_tester)
FIELD_ACTION_STAND_IN(field_action_iswield_tester)
FIELD_ACTION_STAND_IN(field_action_isfletcher_tester)
FIELD_ACTION_STAND_IN(field_action_issword_tester)
FIELD_ACTION_STAND_IN(field_action_isnonsword_tester)
FIELD_ACTION_STAND_IN(field_action_isshield_tester)
FIELD_ACTION_STAND_IN(field_action_isclothes_tester)
FIELD_ACTION_STAND_IN(field_action_ishardarmour_tester)
FIELD_ACTION_STAND_IN(field_action_isphardarmour_tester)
FIELD_ACTION_STAND_IN(field_action_ishelm_tester)
FIELD_ACTION_STAND_IN(field_action_issupplies_tester)
#undef FIELD_ACTION_STAND_IN

#define FIELD_ACTION_ROW(name) FieldActionRow{name, #name}

const std::array<FieldActionRow, FIELD_ACTION_ROW_COUNT> field_action_table = {
    FieldActionRow{nullptr, "nothing"},
    FIELD_ACTION_ROW(field_action_nothing),
    FIELD_ACTION_ROW(field_action_delete),
    FIELD_ACTION_ROW(field_action_glyph_warding),
    FIELD_ACTION_ROW(field_action_glyph_explode),
    FIELD_ACTION_ROW(field_action_corpse_decay),
    FIELD_ACTION_ROW(field_action_corpse_load),
    FIELD_ACTION_ROW(field_action_corpse_init),
    FIELD_ACTION_ROW(field_action_corpse_raise),
    FIELD_ACTION_ROW(field_action_corpse_look),
    FIELD_ACTION_ROW(field_action_wall_tunnel),
    FIELD_ACTION_ROW(field_action_wall_gf),
    FIELD_ACTION_ROW(field_action_interact_tunnel),
    FIELD_ACTION_ROW(field_action_interact_disarm),
    FIELD_ACTION_ROW(field_action_interact_open),
    FIELD_ACTION_ROW(field_action_trap_init),
    FIELD_ACTION_ROW(field_action_trap_disarm),
    FIELD_ACTION_ROW(field_action_trap_gf),
    FIELD_ACTION_ROW(field_action_hit_trap_door),
    FIELD_ACTION_ROW(field_action_hit_trap_pit),
    FIELD_ACTION_ROW(field_action_hit_trap_spike),
    FIELD_ACTION_ROW(field_action_hit_trap_poison_pit),
    FIELD_ACTION_ROW(field_action_hit_trap_curse),
    FIELD_ACTION_ROW(field_action_hit_trap_teleport),
    FIELD_ACTION_ROW(field_action_hit_trap_element),
    FIELD_ACTION_ROW(field_action_hit_trap_ba_element),
    FIELD_ACTION_ROW(field_action_hit_trap_gas),
    FIELD_ACTION_ROW(field_action_hit_trap_trap),
    FIELD_ACTION_ROW(field_action_hit_trap_temp_stat),
    FIELD_ACTION_ROW(field_action_hit_trap_perm_stat),
    FIELD_ACTION_ROW(field_action_hit_trap_lose_xp),
    FIELD_ACTION_ROW(field_action_hit_trap_disenchant),
    FIELD_ACTION_ROW(field_action_hit_trap_drop_item),
    FIELD_ACTION_ROW(field_action_hit_trap_mutate),
    FIELD_ACTION_ROW(field_action_hit_trap_new_life),
    FIELD_ACTION_ROW(field_action_hit_trap_no_lite),
    FIELD_ACTION_ROW(field_action_hit_trap_hunger),
    FIELD_ACTION_ROW(field_action_hit_trap_no_gold),
    FIELD_ACTION_ROW(field_action_hit_trap_haste_monster),
    FIELD_ACTION_ROW(field_action_hit_trap_raise_mon),
    FIELD_ACTION_ROW(field_action_hit_trap_drain_magic),
    FIELD_ACTION_ROW(field_action_hit_trap_aggravate),
    FIELD_ACTION_ROW(field_action_hit_trap_summon),
    FIELD_ACTION_ROW(field_action_hit_trap_lose_memory),
    FIELD_ACTION_ROW(field_action_counter_init),
    FIELD_ACTION_ROW(field_action_door_unlock),
    FIELD_ACTION_ROW(field_action_door_bash),
    FIELD_ACTION_ROW(field_action_door_lock_monster),
    FIELD_ACTION_ROW(field_action_door_jam_monster),
    FIELD_ACTION_ROW(field_action_door_gf),
    FIELD_ACTION_ROW(field_action_door_store),
    FIELD_ACTION_ROW(field_action_door_build),
    FIELD_ACTION_ROW(field_action_weaponmaster1),
    FIELD_ACTION_ROW(field_action_weaponmaster2),
    FIELD_ACTION_ROW(field_action_recharge1),
    FIELD_ACTION_ROW(field_action_recharge2),
    FIELD_ACTION_ROW(field_action_weaponplus1),
    FIELD_ACTION_ROW(field_action_weaponplus2),
    FIELD_ACTION_ROW(field_action_armourplus1),
    FIELD_ACTION_ROW(field_action_armourplus2),
    FIELD_ACTION_ROW(field_action_mutate1),
    FIELD_ACTION_ROW(field_action_mutate2),
    FIELD_ACTION_ROW(field_action_buymap1),
    FIELD_ACTION_ROW(field_action_buymap2),
    FIELD_ACTION_ROW(field_action_library1),
    FIELD_ACTION_ROW(field_action_library2),
    FIELD_ACTION_ROW(field_action_casino1),
    FIELD_ACTION_ROW(field_action_casino2),
    FIELD_ACTION_ROW(field_action_inn1),
    FIELD_ACTION_ROW(field_action_inn2),
    FIELD_ACTION_ROW(field_action_healer1),
    FIELD_ACTION_ROW(field_action_healer2),
    FIELD_ACTION_ROW(field_action_isbook_tester),
    FIELD_ACTION_ROW(field_action_isweapon_tester),
    FIELD_ACTION_ROW(field_action_isarmour_tester),
    FIELD_ACTION_ROW(field_action_isweaparmour_tester),
    FIELD_ACTION_ROW(field_action_isammo_tester),
    FIELD_ACTION_ROW(field_action_ispotion_tester),
    FIELD_ACTION_ROW(field_action_isscroll_tester),
    FIELD_ACTION_ROW(field_action_isstatue_tester),
    FIELD_ACTION_ROW(field_action_isfigurine_tester),
    FIELD_ACTION_ROW(field_action_isfood_tester),
    FIELD_ACTION_ROW(field_action_isrecharge_tester),
    FIELD_ACTION_ROW(field_action_isjewel_tester),
    FIELD_ACTION_ROW(field_action_iswield_tester),
    FIELD_ACTION_ROW(field_action_isfletcher_tester),
    FIELD_ACTION_ROW(field_action_issword_tester),
    FIELD_ACTION_ROW(field_action_isnonsword_tester),
    FIELD_ACTION_ROW(field_action_isshield_tester),
    FIELD_ACTION_ROW(field_action_isclothes_tester),
    FIELD_ACTION_ROW(field_action_ishardarmour_tester),
    FIELD_ACTION_ROW(field_action_isphardarmour_tester),
    FIELD_ACTION_ROW(field_action_ishelm_tester),
    FIELD_ACTION_ROW(field_action_issupplies_tester),
};

#undef FIELD_ACTION_ROW

const FieldActionRow* find_field_action(const char* name) {
    for (const FieldActionRow& row : field_action_table)
        if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}
