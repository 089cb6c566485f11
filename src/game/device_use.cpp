/*
 * Runs the use of staffs, wands and rods from choosing the item to paying for it. The command
 * functions select an item of one class, and the use functions refuse a floor stack, charge
 * energy, roll for success, check that the device has power and only then call its effect. An
 * effect may move or destroy the device, so it is marked beforehand and the mark is checked before
 * a charge is taken or recharge time given back. The skill roll and the aiming energy are also
 * used for activating equipment.
 */
#include "game/device_use.h"

#include <algorithm>

#include "game/device_effects.h"
#include "game/item_commands.h"
#include "game/item_use_learning.h"
#include "game/targeting.h"
#include "game/used_item_mark.h"
#include "object/inventory.h"
#include "object/item_selector.h"
#include "object/object_kinds.h"
#include "object/pack.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

constexpr int device_sound = 12;
constexpr int failure_sound = 55;
constexpr int staff_energy = 100;
// One game turn at normal speed: less would let the player act again in the
// same game turn, or be given energy back.
constexpr int shortest_aiming_energy = 10;
constexpr int choose_carried_or_floor = USE_PACK | USE_FLOOR;

void flush_on_failure() {
    if (option_on(opt::flush_failure)) request_input_flush();
}

// A stack on the floor is never used in place.
bool refuse_floor_stack(int index, const char* plural) {
    // Negative indexes are floor items, so a pack stack passes, and so does a single device on the
    // floor.
    if (index >= 0 || item_record(index).number <= 1) return false;
    show_message_formatted("You must first pick up the %s.", plural);
    return true;
}

// No charges: the empty mark, which changes how the device stacks and sorts.
bool refuse_empty(Item& device, const char* noun) {
    if (device.pval > 0) return false;
    flush_on_failure();
    show_message_formatted("The %s has no charges left.", noun);
    device.ident |= IDENT_EMPTY;
    player->notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT | WINDOW_CHARACTER;
    return true;
}

// Does nothing if the effect moved or consumed the device, since the index could now name another
// item. Wands also add one to ac for each charge spent; staffs do not.
void spend_charge(const UsedItemMark& mark, bool count_use) {
    if (!used_item_still_there(mark)) return;
    Item& device = item_record(mark.index);
    --device.pval;
    if (count_use) ++device.ac;
    // Floor items are stored as negative indexes, while the floor report takes the positive object
    // number.
    if (mark.index >= 0) report_pack_charges(mark.index);
    else report_floor_charges(-mark.index);
}

bool choose_device(int item_class, int* index, const char* prompt, const char* failure) {
    item_tester_class = static_cast<uint8_t>(item_class);
    return choose_item(index, prompt, failure, choose_carried_or_floor);
}

}  // namespace

// Skill 60 halved by confusion is 30; a level 20 device takes off 10, leaving a chance of 20.
bool device_use_succeeds(int kind_level) {
    int skill = player->skill_device;
    if (player->confusion != 0) skill /= 2;
    return device_roll_succeeds(skill - kind_level / 2);
}

bool device_roll_succeeds(int chance) {
    // Even the clumsiest hand gets a small chance.
    if (chance <= 2) {
        // The lower the chance, the rarer the rescue: 2 is lifted to 3 one time in 2, 0 one time
        // in 4, -6 one time in 10. The range 4 - chance is at least 2 here, so the draw is valid.
        if (rng_below(4 - chance) == 0) chance = 3;
        if (chance < 3) return false;
    }
    // Succeeds in chance - 2 of chance cases: 20 gives 18 in 20, while a rescued 3 gives 1 in 3.
    return rng_below(chance) + 1 > 2;
}

bool try_device(int kind_level, const char* noun) {
    if (device_use_succeeds(kind_level)) return true;
    flush_on_failure();
    show_message_formatted("You failed to use the %s properly.", noun);
    play_sound_event(failure_sound);
    return false;
}

int aiming_energy() {
    // Skill up to 200 costs the full 75, 240 costs 50, and 320 would cost 0 but is held at 10.
    return std::clamp(200 - (5 * player->skill_device) / 8, shortest_aiming_energy, 75);
}

void use_staff(int index) {
    if (refuse_floor_stack(index, "staffs")) return;
    Item& staff = item_record(index);
    player->energy_used = staff_energy;
    // The roll comes before the charge check, so a fumble does not reveal that the staff is empty.
    // Both refusals cost the energy set above.
    if (!try_device(item_kind_level(staff), "staff")) return;
    if (refuse_empty(staff, "staff")) return;
    play_sound_event(device_sound);
    // Taken before the effect because learning and payment still need the kind and place
    // afterwards, when the staff reference may no longer hold the same item.
    const UsedItemMark mark = mark_used_item(index);
    const DeviceOutcome outcome = staff_effect(staff.sval);
    learn_from_item_use(mark.kind, outcome.noticed);
    if (!outcome.keep_charge) spend_charge(mark, false);
}

void aim_wand(int index) {
    if (refuse_floor_stack(index, "wands")) return;
    int direction = 0;
    // Asked before energy is set, so cancelling the aim costs nothing.
    if (!prompt_aim_direction(&direction)) return;
    Item& wand = item_record(index);
    player->energy_used = static_cast<int16_t>(aiming_energy());
    if (!try_device(item_kind_level(wand), "wand")) return;
    if (refuse_empty(wand, "wand")) return;
    play_sound_event(device_sound);
    const UsedItemMark mark = mark_used_item(index);
    const DeviceOutcome outcome = wand_effect(wand.sval, direction);
    learn_from_item_use(mark.kind, outcome.noticed);
    // keep_charge is not consulted because wand_effect does not set it.
    spend_charge(mark, true);
}

void zap_rod(int index) {
    if (refuse_floor_stack(index, "rods")) return;
    Item& rod = item_record(index);
    const ItemKind& kind = item_kind(rod);
    int direction = 0;
    // A rod of an unaware kind asks for a direction even if its effect ignores it, so the missing
    // prompt does not give the kind away.
    const bool aimed = (rod.sval > 11 && rod.sval != 28) || !kind.aware;
    if (aimed && !prompt_aim_direction(&direction)) return;
    player->energy_used = static_cast<int16_t>(aiming_energy());
    if (!try_device(kind.level, "rod")) return;
    if (rod.number == 1 && rod.timeout != 0) {
        flush_on_failure();
        show_message("The rod is still charging.");
        return;
    }
    // A stack shares one timeout, to which each zap adds kind.pval. With a stack pval of 30 and a
    // kind pval of 10, zaps are allowed at timeouts 0, 10 and 20 and refused at 30.
    if (rod.number > 1 && rod.pval - kind.pval < rod.timeout) {
        flush_on_failure();
        show_message("The rods are all still charging.");
        return;
    }
    play_sound_event(device_sound);
    // Charged before the effect, while the reference is sure to be this rod; a cancelled effect
    // takes the same amount back below.
    rod.timeout = static_cast<int16_t>(rod.timeout + kind.pval);
    const int16_t charging_time = kind.pval;
    const UsedItemMark mark = mark_used_item(index);
    const DeviceOutcome outcome = rod_effect(rod.sval, direction);
    learn_from_item_use(mark.kind, outcome.noticed);
    if (outcome.keep_charge && used_item_still_there(mark)) {
        // Fetched again by index after the mark has confirmed that the rod is still there.
        Item& kept = item_record(index);
        kept.timeout = static_cast<int16_t>(kept.timeout - charging_time);
    }
}

void use_staff_command() {
    int index = 0;
    if (choose_device(TV_STAFF, &index, "Use which staff? ", "You have no staff to use.")) use_staff(index);
}

void aim_wand_command() {
    int index = 0;
    if (choose_device(TV_WAND, &index, "Aim which wand? ", "You have no wand to aim.")) aim_wand(index);
}

void zap_rod_command() {
    int index = 0;
    if (choose_device(TV_ROD, &index, "Zap which rod? ", "You have no rod to zap.")) zap_rod(index);
}
