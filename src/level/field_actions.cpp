/*
 * Carries out what the entrances of shops and service buildings do, and ties handler names to
 * functions. A store tester receives an item and writes back whether the shop's class test accepts
 * it. A building uses handlers in pairs: the first prints the menu line with its price, the second
 * checks the typed key and runs the service. Both work out the price from the entrance's own data
 * and the factor passed in, so the sum shown and the sum charged agree. The table at the end lets
 * a handler be found by its text name.
 */
#include "level/field_actions.h"

#include <cstring>

#include "effect/elemental_harm.h"
#include "effect/item_transforms.h"
#include "game/symbol_commands.h"
#include "level/field_pool.h"
#include "object/inventory.h"
#include "object/item.h"
#include "player/deferred_work.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/timed_effects.h"
#include "terminal/colours.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "world/building_services.h"
#include "world/casino.h"
#include "world/wild_blocks.h"

void field_action_nothing(int16_t*, void*) {}

void field_action_delete(int16_t* link, void*) { field_remove_at_link(link); }

// The store item testers: each writes its class test of the item into the
// verdict of the pair that the store hands its entrance's slots.
namespace {

// Relies on the caller having passed a StoreItemTest, since the untyped pointer is cast unchecked.
// With null data the test is not run and no verdict is written.
void give_verdict(void* data, bool (*test)(const Item&)) {
    if (data == nullptr) return;
    StoreItemTest& pair = *static_cast<StoreItemTest*>(data);
    pair.verdict = test(*pair.item) ? 1 : 0;
}

// A one-class test through the selector's class filter, put back after.
bool of_class(const Item& item, uint8_t tval) {
    // The tester takes only the item, so the class has to reach it through the shared
    // item_tester_class. The earlier value is restored before returning, so that asking about a
    // shop's goods does not disturb a filter already in force.
    const uint8_t kept = item_tester_class;
    item_tester_class = tval;
    const bool matches = tester_matches_tval(item);
    item_tester_class = kept;
    return matches;
}

// Joins three tests with "or", stopping at the first that accepts the item. Only the potion test
// goes through the shared class filter.
bool is_supplies(const Item& item) {
    return of_class(item, TV_POTION) || tester_magic_device(item) || tester_spell_book(item);
}

}  // namespace

// Each use defines one complete handler. The link goes unnamed because the verdict depends on the
// item alone.
#define FIELD_STORE_TESTER(name, test) \
    void name(int16_t*, void* data) { give_verdict(data, test); }
// The class is pasted into the lambda as a constant, so the lambda captures nothing and still
// converts to the plain function pointer that give_verdict takes.
#define FIELD_CLASS_TESTER(name, tval) \
    void name(int16_t*, void* data) { give_verdict(data, [](const Item& item) { return of_class(item, tval); }); }

// A new tester needs a line here, a declaration in the header and a row in field_action_table;
// without the row, find_field_action cannot find it by name.
FIELD_STORE_TESTER(field_action_isbook_tester, tester_spell_book)
FIELD_STORE_TESTER(field_action_isweapon_tester, tester_ammo_or_weapon)
FIELD_STORE_TESTER(field_action_isarmour_tester, tester_armour)
FIELD_STORE_TESTER(field_action_isweaparmour_tester, tester_enchantable_armour_or_weapon)
FIELD_STORE_TESTER(field_action_isammo_tester, tester_ammo)
FIELD_CLASS_TESTER(field_action_ispotion_tester, TV_POTION)
FIELD_CLASS_TESTER(field_action_isscroll_tester, TV_SCROLL)
FIELD_CLASS_TESTER(field_action_isstatue_tester, TV_STATUE)
FIELD_CLASS_TESTER(field_action_isfigurine_tester, TV_FIGURINE)
FIELD_CLASS_TESTER(field_action_isfood_tester, TV_FOOD)
FIELD_STORE_TESTER(field_action_isrecharge_tester, tester_magic_device)
FIELD_STORE_TESTER(field_action_isjewel_tester, tester_jewellery)
FIELD_STORE_TESTER(field_action_iswield_tester, tester_wearable)
FIELD_STORE_TESTER(field_action_isfletcher_tester, tester_ammo_or_launcher)
FIELD_CLASS_TESTER(field_action_issword_tester, TV_SWORD)
FIELD_STORE_TESTER(field_action_isnonsword_tester, tester_hafted_or_polearm)
FIELD_CLASS_TESTER(field_action_isshield_tester, TV_SHIELD)
FIELD_STORE_TESTER(field_action_isclothes_tester, tester_soft_armour_piece)
FIELD_STORE_TESTER(field_action_ishardarmour_tester, tester_hard_armour_piece)
FIELD_STORE_TESTER(field_action_isphardarmour_tester, tester_hard_body_armour)
FIELD_STORE_TESTER(field_action_ishelm_tester, tester_headgear)
FIELD_STORE_TESTER(field_action_issupplies_tester, is_supplies)
#undef FIELD_STORE_TESTER
#undef FIELD_CLASS_TESTER

bool check_service_fee(int32_t& price) {
    // Gold exactly equal to the price is enough. Nothing is deducted here; the caller does that
    // once the service is done.
    if (player->gold >= price) return true;
    show_message_formatted("You need %ld gold to do this!", static_cast<long>(price));
    show_message(nullptr);
    price = 0;
    return false;
}

namespace {

// What an inn's meal fills the food counter to.
constexpr int16_t inn_meal_food = 14999;
// The map seller's knowledge reaches this far from the player's block.
constexpr int map_reveal_radius = 20;

// The link holds an index into field_list, not a pointer to the field, hence the two steps.
const FieldRecord& entrance_of(const int16_t* link) { return field_list[*link]; }
// The stored figure is a base that the building's factor scales: a base of 5 with a factor of 20
// costs 100 gold.
int32_t first_price(const int16_t* link, int32_t factor) { return entrance_of(link).data[1] * factor; }
int32_t second_price(const int16_t* link, int32_t factor) { return entrance_of(link).data[2] * factor; }

// The building's key, the one the player typed.
int service_key() { return player->command_code; }

void put_menu_line(int row, int column, const char* text) { put_text_colour(colour_yellow, text, row, column); }

// The format must hold exactly one %d, which is why the 32-bit price is cast to int before it is
// passed on.
void put_priced_line(int row, int column, const char* format, int32_t price) {
    char text[100];
    format_into(text, sizeof text, format, static_cast<int>(price));
    put_menu_line(row, column, text);
}

// The price grows with the mutations already held. With a base of 5 and a factor of 20, a player
// with none pays 100 and a player with three pays 20 * 5 * 4 = 400.
int32_t chaos_price(const int16_t* link, int32_t factor) {
    return factor * entrance_of(link).data[1] * (count_mutations() + 1);
}

// Used by the menu handlers, which only read the factor and leave the record as it was. The
// service handlers go through begin_service instead, because they must also write an answer.
int32_t factor_of(const void* data) { return *static_cast<const FieldBuildingAction*>(data); }

// Slot 19 answers through the factor it was handed: "not mine" until the
// handler takes the key.
struct ServiceCall {
    // A copy, because the record it came from is overwritten by the answer.
    int32_t factor;
    // Refers to the caller's own record, so a ServiceCall must not outlive the handler call that
    // made it.
    FieldBuildingAction& answer;
    // Marks the key as handled as soon as it matches, before any fee is checked. A player who
    // cannot pay has therefore still used the key, and the answer stays BUILDING_KEY_HANDLED.
    bool takes(int key) {
        if (service_key() != key) return false;
        answer = BUILDING_KEY_HANDLED;
        return true;
    }
};

// Factor and answer share one integer, so the factor must be read before the answer is cleared. A
// record holding 20 becomes 0 while the returned call keeps 20; in the other order every price
// would come out as 0.
ServiceCall begin_service(void* data) {
    auto& answer = *static_cast<FieldBuildingAction*>(data);
    const int32_t factor = answer;
    answer = BUILDING_KEY_NOT_MINE;
    return {factor, answer};
}

// The fee is taken only when the service was done.
void pay_for_service(int32_t price, bool (*service)()) {
    // The order matters: the service does not start unless the gold covers the price, and a
    // service that returns false costs nothing. The price is this function's own copy, so the zero
    // written on refusal does not reach the caller.
    if (check_service_fee(price) && service()) player->gold -= price;
}

}  // namespace

void field_action_weaponmaster1(int16_t* link, void* data) {
    put_priced_line(19, 35, " E) Examine Weapons (%dgp)", first_price(link, factor_of(data)));
}

// Shows the pattern the other services follow: begin_service sets the answer to "not mine", and a
// key that does not match returns with that answer unchanged.
void field_action_weaponmaster2(int16_t* link, void* data) {
    ServiceCall call = begin_service(data);
    if (!call.takes('E')) return;
    pay_for_service(first_price(link, call.factor), weaponmaster_report);
}

// The two services have separate base prices: recharging uses the first figure and identifying the
// second. Only the second is printed here.
void field_action_recharge1(int16_t* link, void* data) {
    put_menu_line(19, 0, " R) Recharge Items");
    put_priced_line(19, 35, " I) Identify Items (%dgp)", second_price(link, factor_of(data)));
}

void field_action_recharge2(int16_t* link, void* data) {
    ServiceCall call = begin_service(data);
    if (call.takes('R')) {
        // The price is handed over as it is; no gold is checked or taken in this branch, unlike
        // the one below.
        building_recharge_service(first_price(link, call.factor));
    } else if (call.takes('I')) {
        // The service returns true in every case, so once the player can afford it the fee is
        // always taken.
        pay_for_service(second_price(link, call.factor), [] {
            identify_all_carried();
            // The flags are added with "or", so requests already waiting in notice are kept.
            player->notice |= NOTICE_COMBINE | NOTICE_REORDER;
            show_message("Your posessions have been identified.");
            show_message(nullptr);
            return true;
        });
    }
}

void field_action_weaponplus1(int16_t* link, void* data) {
    put_priced_line(19, 35, " E) Enchant Weapons (%dgp)", first_price(link, factor_of(data)));
}

void field_action_weaponplus2(int16_t* link, void* data) {
    ServiceCall call = begin_service(data);
    if (!call.takes('E')) return;
    // The enchanting service receives no filter as an argument, so the hook must be set before the
    // call. The armour handler does the same with its own tester and the opposite flags.
    item_tester_hook = tester_melee_weapon;
    building_enchant_service(first_price(link, call.factor), true, true, false);
}

void field_action_armourplus1(int16_t* link, void* data) {
    put_priced_line(19, 35, " E) Enchant Armour (%dgp)", first_price(link, factor_of(data)));
}

void field_action_armourplus2(int16_t* link, void* data) {
    ServiceCall call = begin_service(data);
    if (!call.takes('E')) return;
    item_tester_hook = tester_armour;
    building_enchant_service(first_price(link, call.factor), false, false, true);
}

void field_action_mutate1(int16_t* link, void* data) {
    put_priced_line(19, 30, " E) Expose yourself to raw chaos (%dgp)", chaos_price(link, factor_of(data)));
}

void field_action_mutate2(int16_t* link, void* data) {
    ServiceCall call = begin_service(data);
    if (!call.takes('E')) return;
    // Fixed before any mutation changes, because chaos_price counts them. Someone with two
    // mutations pays for three shares even if the visit removes one. It is a variable because
    // check_service_fee takes it by reference.
    int32_t price = chaos_price(link, call.factor);
    if (!check_service_fee(price)) return;
    // A loss is tried first, and a mutation is gained only when lose_mutation reports that nothing
    // was lost. The fee is due either way.
    if (lose_mutation(0)) show_message("You feel oddly normal.");
    else gain_mutation(0);
    player->gold -= price;
    show_message(nullptr);
    // Replaces the plain "handled" that takes() wrote. A refused fee returns earlier and so does
    // not ask for the redraw.
    call.answer = BUILDING_KEY_REDRAW;
}

void field_action_buymap1(int16_t* link, void* data) {
    put_priced_line(19, 35, " E) Examine Map (%dgp)", first_price(link, factor_of(data)));
}

void field_action_buymap2(int16_t* link, void* data) {
    ServiceCall call = begin_service(data);
    if (!call.takes('E')) return;
    pay_for_service(first_price(link, call.factor), [] {
        show_message("You learn of the lay of the lands.");
        // Whole-number division turns the player's grid position into a block position; with
        // blocks of 16, for example, x = 40 lies in block 2.
        reveal_wilderness_area(map_reveal_radius, player->x / BLOCK_SIZE, player->y / BLOCK_SIZE);
        return true;
    });
}

void field_action_library1(int16_t* link, void* data) {
    put_priced_line(19, 35, " R) Read about monsters (%dgp)", first_price(link, factor_of(data)));
}

void field_action_library2(int16_t* link, void* data) {
    ServiceCall call = begin_service(data);
    if (!call.takes('R')) return;
    // The recall function's own result decides the fee: if it returns false, the player keeps the
    // gold.
    pay_for_service(first_price(link, call.factor), recall_monster_by_symbol);
}

void field_action_casino1(int16_t*, void*) {
    put_menu_line(16, 35, " H) Help");
    put_menu_line(17, 35, " I) In Between");
    put_menu_line(18, 35, " C) Craps");
    put_menu_line(19, 35, " S) Spin the wheel");
    put_menu_line(20, 35, " D) Dice slots");
}

void field_action_casino2(int16_t*, void* data) {
    // No price is needed here, but the call must still clear the record. Otherwise the factor
    // would be left behind as the answer for a key that matches no game.
    ServiceCall call = begin_service(data);
    if (call.takes('C')) play_craps();
    else if (call.takes('D')) play_dice_slots();
    else if (call.takes('H')) show_gambling_rules();
    else if (call.takes('I')) play_in_between();
    else if (call.takes('S')) play_wheel();
}

void field_action_inn1(int16_t* link, void* data) {
    const int32_t factor = factor_of(data);
    // Multiplying before dividing keeps small prices from vanishing. With a factor of 20 and a
    // base of 6 the product is 120, giving 1 gold for a meal and 6 for a room, whereas 20 / 100
    // first would give 0. Fractions are dropped, so a product below 100 makes the meal cost 0.
    put_priced_line(18, 35, " E) Eat (%dgp)", factor * entrance_of(link).data[1] / 100);
    put_priced_line(19, 35, " R) Rest (%dgp)", factor * entrance_of(link).data[1] / 20);
}

void field_action_inn2(int16_t* link, void* data) {
    ServiceCall call = begin_service(data);
    if (call.takes('E')) {
        // Must stay the same sum as in field_action_inn1, or the charge would differ from the
        // menu; the same goes for the room below.
        pay_for_service(call.factor * entrance_of(link).data[1] / 100, [] {
            show_message("The barkeeper gives you some gruel and a beer.");
            show_message(nullptr);
            change_food_level(inn_meal_food);
            return true;
        });
    } else if (call.takes('R')) {
        pay_for_service(call.factor * entrance_of(link).data[1] / 20, rent_inn_room);
    }
}

void field_action_healer1(int16_t* link, void* data) {
    put_priced_line(18, 35, " R) Restore Stats (%dgp)", first_price(link, factor_of(data)));
}

void field_action_healer2(int16_t* link, void* data) {
    ServiceCall call = begin_service(data);
    if (!call.takes('R')) return;
    pay_for_service(first_price(link, call.factor), restore_all_stats_service);
}

// The text name is made from the function's identifier, so renaming a handler also changes the
// name that the data file has to use.
#define FIELD_ACTION_ROW(name) FieldActionRow{name, #name}

// The number of rows must match FIELD_ACTION_ROW_COUNT. Extra rows do not compile, while a count
// set too high would leave default rows at the end for find_field_action to compare. Row 0 has no
// function at all, unlike field_action_nothing, which is a real handler that can be called.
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

// Compares row by row, case included, and returns the first match. The pointer leads into the
// constant table, so the caller must not free it. The name must not be null, since strcmp reads
// it.
const FieldActionRow* find_field_action(const char* name) {
    for (const FieldActionRow& row : field_action_table)
        if (std::strcmp(row.name, name) == 0) return &row;
    // Null means the name is unknown. The name "nothing" is different: it yields row 0, whose
    // handler is null, so callers should test the row before its function.
    return nullptr;
}
