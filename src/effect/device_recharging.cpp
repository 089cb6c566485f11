/*
 * Recharges a chosen rod, wand or staff, and lets the attempt backfire when it fails.
 * recharge_device picks the item and hands it to the rod or the charge version; a false result
 * leads to a backfire, which only drains an artifact but may destroy other devices. Rods are
 * handled through their timeout, wands and staffs through the charges in pval. For wands ac is
 * kept in step: charges drained from pval are added to it, and charges restored are taken off.
 */
#include "effect/device_recharging.h"

#include <algorithm>

#include "game/item_commands.h"
#include "object/inventory.h"
#include "object/item_names.h"
#include "object/item_selector.h"
#include "object/item_stacking.h"
#include "object/object_kinds.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

// A rod's timeout beyond this is left alone by a backfire, so it cannot
// overflow.
constexpr int drain_timeout_limit = 9999;
constexpr int whole_stack = 999;

enum class Backfire { Nothing, Drain, DestroyOne, DestroyAll };

void drain_rod_timeout(Item& rod) {
    // A timeout of 50 becomes 300, and a rod that was ready gets 200. At the limit the result is
    // 20198, which still fits in 16 bits.
    if (rod.timeout <= drain_timeout_limit) rod.timeout = static_cast<int16_t>(rod.timeout * 2 + 200);
}

void drain_wand_charges(Item& device) {
    // Has to come before pval is cleared, or the amount to carry over would be lost.
    if (device.tval == TV_WAND) device.ac = static_cast<int16_t>(device.ac + device.pval);
    device.pval = 0;
}

bool recharge_rod(Item& rod, int power, int level) {
    // A higher figure is better for the player, as failure is 1 in chance: power 60 on level 20
    // gives 8. A figure of 1 fails every time.
    const int chance = power > level ? (power - level) / 5 : 0;
    if (rng_below(chance) == 0) return false;
    rod.timeout = static_cast<int16_t>(std::max(0, rod.timeout - power * dice_sum(3, 2)));
    return true;
}

bool recharge_charges(Item& device, int power, int level) {
    const bool wand_stack = device.tval == TV_WAND && device.number > 1;
    // Charges already held make success less likely. A stack of wands shares one pval, so it is
    // averaged: 5 wands with 10 charges give 80 / 5 = 16. With power 60 and level 10 the chance
    // figure is then 134 / 15 = 8, a failure in 1 of 8.
    int spent = device.pval * 8;
    if (wand_stack) spent /= device.number;
    const int chance = (power + 100 - level - spent) / 15;
    if (chance < 0 || rng_below(chance) == 0) return false;
    int amount = 1 + rng_below(item_kind(device).pval + 1);
    if (wand_stack) {
        // A stack of wands gains extra for its size. With 3 wands and an amount of 4 the draw is 1
        // to 8, halved to 0 to 4, for 4 to 8 in total. The cap of 12 applies to stacks only.
        amount += (1 + rng_below((device.number - 1) * amount)) / 2;
        amount = std::clamp(amount, 1, 12);
    } else if (device.tval == TV_STAFF && device.number > 1) {
        // A stack of staffs divides the gain, but not below 1: 5 charges on 2 staffs add 2.
        amount = std::max(1, amount / device.number);
    }
    device.pval = static_cast<int16_t>(device.pval + amount);
    if (device.tval == TV_WAND) device.ac = static_cast<int16_t>(std::max(0, device.ac - amount));
    // The gain is random and not announced, so the old knowledge of the charges no longer holds.
    device.ident &= static_cast<uint8_t>(~(IDENT_KNOWN | IDENT_EMPTY));
    return true;
}

// Mages get better odds. A rod is lost 1 time in 10 instead of 1 in 3, a wand survives drained 1
// time in 3, and a staff goes unharmed half the time. Losing the whole stack happens only with
// wands, and only to other classes, 1 time in 5.
Backfire roll_backfire(const Item& device) {
    const bool mage = player->class_id == CLASS_MAGE || player->class_id == CLASS_HIGH_MAGE;
    switch (device.tval) {
    case TV_ROD:
        if (mage) return rng_below(10) == 0 ? Backfire::DestroyOne : Backfire::Drain;
        return rng_below(3) == 0 ? Backfire::DestroyOne : Backfire::Drain;
    case TV_WAND:
        if (mage) return rng_below(3) == 0 ? Backfire::Drain : Backfire::DestroyOne;
        return rng_below(5) == 0 ? Backfire::DestroyAll : Backfire::DestroyOne;
    default:
        if (mage) return rng_below(2) == 0 ? Backfire::DestroyOne : Backfire::Nothing;
        return Backfire::DestroyOne;
    }
}

void backfire_on_artifact(Item& device) {
    char name[item_name_length + 1];
    describe_item(name, sizeof name, device, true, 0);
    show_message_formatted("The recharging backfires - %s is completely drained!", name);
    if (device.tval == TV_ROD) drain_rod_timeout(device);
    else drain_wand_charges(device);
}

void backfire(int index, Item& device) {
    char name[item_name_length + 1];
    // The name is taken before the device changes, so the message describes it as it was.
    describe_item(name, sizeof name, device, false, 0);
    const bool stack = device.number > 1;
    switch (roll_backfire(device)) {
    case Backfire::Nothing: return;
    case Backfire::Drain:
        if (device.tval == TV_ROD) {
            show_message("The recharge backfires, draining the rod further!");
            drain_rod_timeout(device);
        } else {
            show_message_formatted("You save your %s from destruction, but all charges are lost.", name);
            drain_wand_charges(device);
        }
        return;
    case Backfire::DestroyOne:
        show_message_formatted(stack ? "Wild magic consumes one of your %s!" : "Wild magic consumes your %s!", name);
        if (device.tval == TV_ROD) {
            // The stack's pval holds a share for every rod, so one rod's share leaves with it: 30
            // for 3 rods of 10 becomes 20.
            device.pval = static_cast<int16_t>(device.pval - item_kind(device).pval);
        } else if (device.tval == TV_WAND) {
            // The wands that remain lose their charges too. Both steps come before the count
            // drops, while the stack still has its old size.
            drain_wand_charges(device);
            reduce_charges(device, 1);
        }
        // The device is not used after this call, as the slot may have been emptied.
        change_item_quantity(index, -1);
        return;
    case Backfire::DestroyAll:
        show_message_formatted(stack ? "Wild magic consumes all your %s!" : "Wild magic consumes your %s!", name);
        change_item_quantity(index, -whole_stack);
        return;
    }
}

}  // namespace

bool recharge_device(int power) {
    // Set before choose_item so that the choice is limited to devices.
    item_tester_hook = tester_magic_device;
    int index = 0;
    if (!choose_item(&index, "Recharge which item? ", "You have nothing to recharge.", USE_PACK | USE_FLOOR))
        return false;
    Item& device = item_record(index);
    // Half the kind's level counts against the power: level 30 weighs as 15.
    const int level = item_kind_level(device) / 2;
    const bool done = device.tval == TV_ROD ? recharge_rod(device, power, level) : recharge_charges(device, power, level);
    if (!done) {
        if (item_is_artifact(device)) backfire_on_artifact(device);
        else backfire(index, device);
    }
    player->notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player->window |= WINDOW_PACK;
    // A backfire also returns true; false means that no item was chosen.
    return true;
}
