/*
 * Lets the player set off the power of a worn item, and offers one command that uses an item
 * according to its class. Both commands install a filter in the shared item_tester_hook, let
 * choose_item pick an index and hand that index on. Activation charges energy, rolls against
 * device skill, checks that the item has recharged, then picks the effect by the item's activation
 * number first and its class second. Dragon mail and the elemental rings ask for a direction,
 * launch a ball and set the item's timeout, and a non-zero timeout blocks the next activation.
 */
#include "game/activation.h"

#include <array>

#include "data/item_kind_file.h"
#include "effect/directional_effects.h"
#include "effect/projection_types.h"
#include "effect/view_effects.h"
#include "game/device_use.h"
#include "game/dungeon_commands.h"
#include "game/food_eating.h"
#include "game/item_commands.h"
#include "game/missiles.h"
#include "game/potion_quaffing.h"
#include "game/scroll_reading.h"
#include "game/targeting.h"
#include "level/geometry.h"
#include "object/artifact_activation.h"
#include "object/inventory.h"
#include "object/item_flags.h"
#include "object/item_selector.h"
#include "object/object_kinds.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

constexpr int failure_sound = 55;
constexpr int activation_sound = 12;
constexpr int malignant_sound = 43;

// Rows are found by sval. choice_count must match the number of filled choices, because breathe
// draws an index below it and a larger count could pick an entry whose word is null.
constexpr std::array<ScaleMailBreath, 13> breaths = {{
    {1, 430, 2, 50, 50, 1, {{"acid", GF_ACID}}},
    {2, 330, 2, 50, 50, 1, {{"lightning", GF_ELEC}}},
    {3, 370, 2, 50, 50, 1, {{"frost", GF_COLD}}},
    {4, 670, 2, 50, 50, 1, {{"fire", GF_FIRE}}},
    {5, 500, 2, 50, 50, 1, {{"poison gas", GF_POIS}}},
    {6, 840, 2, 25, 25, 5,
     {{"fire", GF_FIRE}, {"lightning", GF_ELEC}, {"frost", GF_COLD}, {"acid", GF_ACID}, {"poison gas", GF_POIS}}},
    {10, 670, 2, 30, 30, 2, {{"light", GF_LITE}, {"darkness", GF_DARK}}},
    {12, 750, 2, 30, 30, 2, {{"shards", GF_SHARDS}, {"sound", GF_SOUND}}},
    {14, 400, 2, 50, 50, 1, {{"confusion", GF_CONFUSION}}},
    {16, 430, 2, 50, 50, 1, {{"sound", GF_SOUND}}},
    {18, 740, 2, 30, 30, 2, {{"disenchantment", GF_DISENCHANT}, {"chaos", GF_CHAOS}}},
    {20, 840, 2, 30, 30, 4,
     {{"shards", GF_SHARDS}, {"chaos", GF_CHAOS}, {"disenchantment", GF_DISENCHANT}, {"sound", GF_SOUND}}},
    {30, 1000, 3, 30, 30, 1, {{"the elements", GF_MISSILE}}},
}};

constexpr int ring_ball_damage = 100;

// A kind that is easily known counts as known once it is aware, even if this item lacks
// IDENT_KNOWN.
bool item_is_known(const Item& item) {
    if (item.ident & IDENT_KNOWN) return true;
    const ItemKind& kind = item_kind(item);
    return kind.easy_know && kind.aware;
}

bool can_be_activated(const Item& item) {
    uint32_t f1 = 0, f2 = 0, f3 = 0;
    item_flags(item, f1, f2, f3);
    return (f3 & ITEM3_ACTIVATE) != 0;
}

// Compares addresses, so the argument must be the inventory record itself; a copy would not count
// as worn. Slots below INVEN_WIELD fail the first test.
bool worn(const Item& item) {
    return &item >= &inventory[INVEN_WIELD] && &item < inventory.data() + inventory_slot_count;
}

// The breath of the mail in the slot, once a direction is given.
void breathe(Item& mail) {
    int direction = 0;
    // Cancelling here leaves the timeout at zero, so the mail stays ready, although activate_item
    // has already charged the energy.
    if (!prompt_aim_direction(&direction)) return;
    const ScaleMailBreath* breath = scale_mail_breath(mail.sval);
    if (breath == nullptr) return;
    // A mail with one choice takes entry 0 without drawing a random number.
    const BreathChoice& choice = breath->choices[breath->choice_count > 1 ? rng_below(breath->choice_count) : 0];
    show_message_formatted("You breathe %s.", choice.word);
    launch_ball_in_direction(choice.type, direction, breath->damage, breath->radius);
    // The + 1 makes the spread inclusive: base 50 and spread 50 draw from 0 to 50, giving a
    // timeout of 50 to 100.
    mail.timeout = static_cast<int16_t>(breath->recharge_base + rng_below(breath->recharge_spread + 1));
}

void launch_ring(Item& ring) {
    int direction = 0;
    if (!prompt_aim_direction(&direction)) return;
    PlayerRecord& p = *player;
    // Gives 20 to 40, added to what is left of the matching resistance: with 15 left and a draw of
    // 10, the timer is asked for 45.
    const int resist = 20 + rng_below(21);
    switch (ring.sval) {
        case 17:
            launch_ball_in_direction(GF_ACID, direction, ring_ball_damage, 2);
            change_acid_resist_timer(p.resist_acid + resist);
            break;
        case 18:
            launch_ball_in_direction(GF_FIRE, direction, ring_ball_damage, 2);
            change_fire_resist_timer(p.resist_fire + resist);
            break;
        case 19:
            launch_ball_in_direction(GF_COLD, direction, ring_ball_damage, 2);
            change_cold_resist_timer(p.resist_cold + resist);
            break;
        // Other rings leave before the timeout is set, so they do not start recharging when
        // nothing was launched.
        default: return;
    }
    ring.timeout = static_cast<int16_t>(25 + rng_below(26));
}

}  // namespace

const ScaleMailBreath* scale_mail_breath(int sval) {
    for (const ScaleMailBreath& breath : breaths)
        if (breath.sval == sval) return &breath;
    return nullptr;
}

bool filter_activatable(const Item& item) {
    // Comes before the place and knowledge tests, so a statue on the floor or not yet known still
    // qualifies.
    if (item.tval == TV_STATUE) return true;
    if (item.y != 0 || item.x != 0) return false;
    return item_is_known(item) && can_be_activated(item);
}

bool filter_usable(const Item& item) {
    switch (item.tval) {
        case TV_SPIKE:
        case TV_STAFF:
        case TV_WAND:
        case TV_ROD:
        case TV_SCROLL:
        case TV_POTION:
        case TV_FOOD: return true;
        default: break;
    }
    // The test for 0 keeps an item whose tval is 0 from matching when the player has no ammunition
    // class.
    if (player->ammo_tval != 0 && item.tval == player->ammo_tval) return true;
    return worn(item) && item_is_known(item) && can_be_activated(item);
}

// Energy is charged first, so a fumble or an item still recharging costs it too. The chance
// shrinks in a fixed order with integer division: skill 100 becomes 50 when confused, 16 if the
// item is also cursed, and 1 after subtracting half of item level 30. Even that 1 can succeed,
// through the small chance in device_roll_succeeds.
void activate_item(int index) {
    PlayerRecord& p = *player;
    p.energy_used = static_cast<int16_t>(aiming_energy());
    {
        const Item& item = item_record(index);
        int chance = p.skill_device;
        if (p.confusion != 0) chance /= 2;
        if (item.ident & IDENT_CURSED) chance /= 3;
        chance -= item_kind_level(item) / 2;
        if (!device_roll_succeeds(chance)) {
            if (option_on(opt::flush_failure)) request_input_flush();
            show_message("You failed to activate it properly.");
            play_sound_event(failure_sound);
            return;
        }
        // Tested after the skill roll, so a fumble does not tell the player whether the item was
        // ready.
        if (item.timeout != 0) {
            show_message("It whines, glows and fades...");
            return;
        }
    }
    show_message("You activate it...");
    play_sound_event(activation_sound);
    // No effect moves an equipment slot: the record stays the same object.
    Item& item = item_record(index);
    // The item's own number wins over its class: dragon armour or a ring with a non-zero activate
    // does not reach breathe or launch_ring.
    if (item.activate != 0) {
        activate_artifact_effect(item);
    } else if (item.tval == TV_DRAG_ARMOR) {
        breathe(item);
    } else if (item.tval == TV_RING) {
        launch_ring(item);
    } else {
        show_message("Oops.  That object cannot be activated.");
        return;
    }
    p.window |= WINDOW_PACK | WINDOW_EQUIPMENT;
}

void activate_command() {
    // The hook is shared state, so it must be set before choose_item offers anything.
    item_tester_hook = filter_activatable;
    int index = 0;
    if (!choose_item(&index, "Activate which item? ", "You have nothing to activate.", USE_EQUIPMENT | USE_FLOOR))
        return;
    activate_item(index);
}

void activate_random_aura(int direction) {
    PlayerRecord& p = *player;
    // Of the ten equally likely rolls, 0 and 1 drain the player, 2 harms what is in view, 3 to 5
    // launch the ball and 6 to 9 the bolt. The direction matters only from 3 upward.
    const int roll = rng_below(10);
    if (roll <= 1) {
        show_message("You are surrounded by a malignant aura.");
        play_sound_event(malignant_sound);
        // Relies on the stat numbers running without gaps from STAT_STR to STAT_CHR.
        for (int stat = STAT_STR; stat <= STAT_CHR; ++stat) lower_stat_value(stat, 50, true);
        p.exp -= p.exp / 4;
        p.max_exp -= p.exp / 4;
        update_experience_level();
    } else if (roll == 2) {
        show_message("You are surrounded by a powerful aura.");
        harm_all_in_view(1000);
    } else if (roll <= 5) {
        launch_ball_in_direction(GF_MANA, direction, 300, 3);
    } else {
        launch_bolt_in_direction(GF_MANA, direction, 250);
    }
}

void use_item_command() {
    item_tester_hook = filter_usable;
    int index = 0;
    if (!choose_item(&index, "Use which item? ", "You have nothing to use.", USE_EQUIPMENT | USE_PACK | USE_FLOOR))
        return;
    const Item& item = item_record(index);
    switch (item.tval) {
        case TV_SPIKE: command_spike(); return;
        case TV_SHOT:
        case TV_ARROW:
        case TV_BOLT: fire_missile(index, inventory[INVEN_BOW]); return;
        case TV_STAFF: use_staff(index); return;
        case TV_WAND: aim_wand(index); return;
        case TV_ROD: zap_rod(index); return;
        case TV_POTION: quaff_potion(index); return;
        case TV_FOOD: eat_food(index); return;
        case TV_SCROLL:
            // Unlike the read command, darkness stops it on the surface too.
            if (player->blindness) {
                show_message("You can't see anything.");
            } else if (player_in_darkness()) {
                show_message("You have no light to read by.");
            } else if (player->confusion) {
                show_message("You are too confused!");
            } else {
                read_scroll(index);
            }
            return;
        // Worn equipment lands here, admitted by filter_usable for its activation and not for its
        // class.
        default: activate_item(index); return;
    }
}
