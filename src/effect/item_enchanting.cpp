/*
 * Changes the magic of a chosen object: its bonuses, its curse, its blessing, or its whole nature
 * when it is forged into an artifact. The prompts choose an object, describe it once and then work
 * on the record in place, so their messages keep the name the object had before the change.
 * Bonuses rise one point at a time, each against a chance that worsens as the bonus climbs, and a
 * raise may also break a curse. A prompt's true answer means that an object was chosen, not that
 * the magic took.
 */
#include "effect/item_enchanting.h"

#include <array>
#include <utility>

#include "data/item_kind_file.h"
#include "game/item_commands.h"
#include "object/inventory.h"
#include "object/item_flags.h"
#include "object/item_names.h"
#include "object/item_selector.h"
#include "object/random_artifacts.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/virtues.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

// The chance in 1000 that raising a bonus of 0..15 fails.
constexpr std::array<int32_t, 16> enchant_fail_chance = {0,   10,  50,  100, 200, 300, 400, 500,
                                                         650, 800, 950, 987, 993, 995, 998, 1000};
constexpr uint8_t feeling_uncursed = 5;
constexpr int choose_anywhere = USE_EQUIPMENT | USE_PACK | USE_FLOOR;

// Negative bonuses always rise and those past the table never do. At +9 the chance is 800, so a
// draw of 1..1000 must reach 801 or more: 1 in 5.
int32_t fail_chance(int bonus) {
    if (bonus < 0) return 0;
    if (bonus >= static_cast<int>(enchant_fail_chance.size())) return 1000;
    return enchant_fail_chance[static_cast<size_t>(bonus)];
}

// Relies on the ammunition kinds being numbered together, from shots up to bolts.
bool is_ammunition(const Item& item) { return item.tval >= TV_SHOT && item.tval <= TV_BOLT; }

// A negative index is an object on the floor, which is not yet the player's.
const char* owner_word(int index, bool capital) {
    if (index < 0) return capital ? "The" : "the";
    return capital ? "Your" : "your";
}

void report_enchantment(bool raised) {
    if (raised) {
        adjust_virtue(VIRTUE_MYSTICISM, 1);
        return;
    }
    if (option_on(opt::flush_failure)) request_input_flush();
    show_message("The enchantment failed.");
    // A failure costs virtue only one time in three, while a success always earns it.
    if (rng_below(3) == 0) adjust_virtue(VIRTUE_MYSTICISM, -1);
}

// The hook must be set before choose_item, which takes no tester of its own.
bool choose_to_enchant(int* index, ItemTester tester) {
    item_tester_hook = tester;
    return choose_item(index, "Enchant which item? ", "You have nothing to enchant.", choose_anywhere);
}

// The scroll's power is too little for a stack: all but one are lost.
void cut_to_one(int index, Item& item, const char* name) {
    if (item.number <= 1) return;
    const int lost = item.number - 1;
    show_message("Not enough enough energy to enchant more than one object!");
    show_message_formatted("%d of your %s %s destroyed!", lost, name, lost == 1 ? "was" : "were");
    // Only carried objects count in the pack's weight. Five objects of weight 10 lose four, so 40
    // comes off; on the floor nothing does.
    if (index >= 0) player->pack_weight -= lost * item.wgt;
    item.number = 1;
}

// False means that no artifact was made, and the caller reports it as a failed enchantment.
bool forge(int index, Item& item, const char* name) {
    const bool single = item.number == 1;
    if (item.tval == TV_DRAG_ARMOR) {
        show_message_formatted("The %s %s already magical!", name, single ? "is" : "are");
        return false;
    }
    if (item.name != 0) {
        show_message_formatted("The %s %s already %s!", name, single ? "is" : "are",
                               single ? "a powerful item" : "powerful items");
        return false;
    }
    // No artifact can be made under the option: the stack stays whole.
    if (option_on(opt::ironman_drusk)) return false;
    // Cut only after the refusals above, so that a refused stack loses nothing.
    cut_to_one(index, item, name);
    return make_random_artifact(item, true);
}

// An artifact or ego-item fights the blessing off and may lose some of its
// bonuses for it.
void resist_blessing(int index, Item& item, const char* name) {
    show_message("The artifact resists your blessing!");
    bool dropped = false;
    for (int16_t Item::*bonus : {&Item::to_h, &Item::to_d, &Item::to_a}) {
        if (item.*bonus <= 0) continue;
        --(item.*bonus);
        dropped = true;
        // Tested after the first point is gone, with 33 draws in 100 passing. A +7 falls to +6 and
        // may fall on to +5; a +6 falls to +5 and stops there.
        if (item.*bonus > 5 && rng_below(100) <= 32) --(item.*bonus);
    }
    // With no bonus above zero there was nothing to lose, and the resistance is the only message.
    if (!dropped) return;
    show_message("There is a static feeling in the air...");
    show_message_formatted("%s %s %s disenchanted!", owner_word(index, true), name,
                           item.number == 1 ? "was" : "were");
}

}  // namespace

void try_break_curse(Item& item) {
    if (!(item.ident & IDENT_CURSED)) return;
    uint32_t f1 = 0, f2 = 0, f3 = 0;
    item_flags(item, f1, f2, f3);
    // A permanent curse is refused before any draw; other curses break on draws of 0..24, 25 in
    // 100.
    if (f3 & ITEM3_PERMA_CURSE) return;
    if (rng_below(100) > 24) return;
    show_message("The curse is broken!");
    lift_item_curse(item);
}

void lift_item_curse(Item& item) {
    item.ident = static_cast<uint8_t>((item.ident & ~IDENT_CURSED) | IDENT_SENSED);
    // Only the object's own light and heavy curse flags are cleared; the permanent one is left
    // alone.
    item.flags3 &= ~(ITEM3_LIGHT_CURSE | ITEM3_HEAVY_CURSE);
    item.feeling = feeling_uncursed;
}

bool enchant_item_bonus(Item& item, int attempts, int which) {
    const bool sure = (which & ENCHANT_SURE) != 0;
    // An attempt goes on when a draw below this factor is under 100. One sword gives 100 and
    // always passes, four give 400 and pass 1 time in 4. Ammunition counts far less: 40 arrows
    // give 80 and always pass, 80 give 160 and pass 5 times in 8.
    const int stack_factor = is_ammunition(item) ? item.number * 2 : item.number * 100;
    const bool artifact = item_is_artifact(item);
    bool raised = false;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (!sure && rng_below(stack_factor) >= 100) continue;
        for (auto [bit, bonus] : {std::pair{ENCHANT_TO_HIT, &Item::to_h}, std::pair{ENCHANT_TO_DAM, &Item::to_d},
                                  std::pair{ENCHANT_TO_AC, &Item::to_a}}) {
            if (!(which & bit)) continue;
            // Looked up afresh for each raise, so later attempts in the same call face the risen
            // bonus.
            const int32_t chance = fail_chance(item.*bonus);
            // An artifact must also win an even draw, which halves its chance. Without
            // ENCHANT_SURE a bonus of 15 or more cannot rise, since no draw exceeds 1000; with it
            // there is no such ceiling.
            if (!sure && !(rng_below(1000) + 1 > chance && (!artifact || rng_below(2) == 0))) continue;
            ++(item.*bonus);
            raised = true;
            // A raise that still leaves the bonus below zero gives no chance to break the curse.
            if (item.*bonus >= 0) try_break_curse(item);
        }
    }
    if (!raised) return false;
    player->update |= UPDATE_BONUS;
    player->notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT | WINDOW_CHARACTER;
    return true;
}

bool enchant_item_prompt(int to_hit_attempts, int to_dam_attempts, int armour_attempts) {
    int index = 0;
    // Any armour attempts limit the choice to armour; otherwise weapons and ammunition are
    // offered.
    if (!choose_to_enchant(&index, armour_attempts != 0 ? tester_armour : tester_ammo_or_weapon)) return false;
    Item& item = item_record(index);
    char name[item_name_length + 1];
    describe_item(name, sizeof name, item, false, 0);
    show_message_formatted("%s %s glow%s brightly!", owner_word(index, true), name, item.number == 1 ? "s" : "");
    // All three calls run whatever the earlier ones gave. A count of zero makes no attempt and
    // answers false, so unused kinds of bonus cost nothing.
    bool raised = enchant_item_bonus(item, to_hit_attempts, ENCHANT_TO_HIT);
    raised |= enchant_item_bonus(item, to_dam_attempts, ENCHANT_TO_DAM);
    raised |= enchant_item_bonus(item, armour_attempts, ENCHANT_TO_AC);
    report_enchantment(raised);
    return true;
}

bool forge_artifact_prompt() {
    int index = 0;
    if (!choose_to_enchant(&index, tester_enchantable_armour_or_weapon)) return false;
    Item& item = item_record(index);
    char name[item_name_length + 1];
    describe_item(name, sizeof name, item, false, 0);
    show_message_formatted("%s %s radiate%s a blinding light!", owner_word(index, true), name,
                           item.number == 1 ? "s" : "");
    report_enchantment(forge(index, item, name));
    return true;
}

bool bless_weapon_prompt() {
    item_tester_hook = tester_ammo_or_weapon;
    int index = 0;
    if (!choose_item(&index, "Bless which weapon? ", "You have weapon to bless.", choose_anywhere)) return false;
    Item& item = item_record(index);
    char name[item_name_length + 1];
    describe_item(name, sizeof name, item, false, 0);
    uint32_t f1 = 0, f2 = 0, f3 = 0;
    item_flags(item, f1, f2, f3);
    if (item.ident & IDENT_CURSED) {
        // A heavy curse wins on 1..32 of 100 and a permanent one always. The prompt still answers
        // true, because an object was chosen.
        if (((f3 & ITEM3_HEAVY_CURSE) && rng_below(100) + 1 <= 32) || (f3 & ITEM3_PERMA_CURSE)) {
            show_message_formatted("The black aura on %s %s disrupts the blessing!", owner_word(index, false), name);
            return true;
        }
        show_message_formatted("A malignant aura leaves %s %s.", owner_word(index, false), name);
        item.ident = static_cast<uint8_t>((item.ident & ~IDENT_CURSED) | IDENT_SENSED);
        item.feeling = feeling_uncursed;
        player->update |= UPDATE_BONUS;
        player->window |= WINDOW_EQUIPMENT;
    }
    if (f3 & ITEM3_BLESSED) {
        show_message_formatted("%s %s %s blessed already.", owner_word(index, true), name,
                               item.number == 1 ? "was" : "were");
        return true;
    }
    // Objects with a nonzero name resist two times in three; others always take the blessing.
    if (item.name != 0 && rng_below(3) != 0) {
        resist_blessing(index, item, name);
    } else {
        show_message_formatted("%s %s shine%s!", owner_word(index, true), name, item.number == 1 ? "s" : "");
        item.flags3 |= ITEM3_BLESSED;
    }
    player->update |= UPDATE_BONUS;
    player->window |= WINDOW_EQUIPMENT | WINDOW_CHARACTER;
    return true;
}
