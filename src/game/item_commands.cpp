/*
 * Carries out the player's commands on objects carried, worn or lying on the floor. One signed
 * index names an object throughout: zero and above is an inventory slot, below zero is a floor
 * item's number negated, and item_record turns either into the object. The commands that change
 * something make their refusals and ask their questions first, and only then charge energy and
 * move objects. Bonuses, light, stacking and redrawing are not handled on the spot but marked in
 * the player's update, redraw, notice and window bits. Weapons share two slots, and swap_weapons
 * decides by weight which may come first.
 */
#include "game/item_commands.h"

#include <algorithm>
#include <cstring>

#include "data/item_kind_file.h"
#include "object/inventory.h"
#include "object/item_information.h"
#include "object/item_knowledge.h"
#include "object/item_lists.h"
#include "object/item_names.h"
#include "object/item_placement.h"
#include "object/item_selector.h"
#include "object/item_stacking.h"
#include "object/item_value.h"
#include "object/object_kinds.h"
#include "object/pack.h"
#include "player/bonuses.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/virtues.h"
#include "player/vitals.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/string_pool.h"

namespace {

constexpr int detail_full = 3;
constexpr int take_all = 255;
constexpr int destroy_sound = 60;
constexpr int inscription_length = 80;
constexpr int16_t lamp_fuel_max = 15000;
constexpr int16_t torch_fuel_max = 5000;
constexpr int32_t experience_ceiling = 99999998;
// Lies outside the range of real indexes. Neither 0 nor a negative number could serve, since they
// name the first pack slot and the floor items.
constexpr int no_choice = 1 << 30;

bool cursed(const Item& item) { return (item.ident & IDENT_CURSED) != 0; }
uint32_t kind_flags2(const Item& item) { return item_kind(item).flags[1]; }

// The full name with its article, as the messages quote it.
void full_name(char* out, size_t size, const Item& item) { describe_item(out, size, item, true, detail_full); }
// The bare name that follows "The " or "the ".
void bare_name(char* out, size_t size, const Item& item) { describe_item(out, size, item, false, 0); }

void cursed_in_slot(int slot) {
    char name[item_name_length + 1];
    bare_name(name, sizeof name, inventory[static_cast<size_t>(slot)]);
    show_message_formatted("The %s you are %s appears to be cursed.", name, equip_slot_phrase(slot));
}

// Only marks the work. Wearing and swapping both end here, since either can change the bonuses,
// the light and the mana.
void request_equipment_work() {
    player->update |= UPDATE_BONUS | UPDATE_LIGHT | UPDATE_MANA;
    player->redraw |= REDRAW_EQUIPPY;
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT | WINDOW_CHARACTER;
}

// The list over the map, its line on row 0 and the key after it, which
// becomes the next command with the list still shown.
void show_list(int view, const char* title) {
    player->command_wrk = static_cast<int16_t>(view);
    push_screen();
    // Set only while the list is drawn; left on, it would still be in force when a later command
    // lists its choices.
    item_tester_show_all = 1;
    if (view == USE_EQUIPMENT) show_equipment_list();
    else show_pack_list();
    item_tester_show_all = 0;
    const int total = player->pack_weight;
    // Weights are in tenths of a pound, so 1234 prints as 123.4. The share is of half the weight
    // limit: with a limit of 3000, a load of 750 is 75000 / 1500 = 50%. The lower bound of 1 keeps
    // a tiny limit from causing a division by zero.
    const int half_limit = std::max(weight_limit() / 2, 1);
    char line[120];
    format_into(line, sizeof line, "%s: carrying %d.%d pounds (%d%% of capacity). Command: ", title, total / 10,
                total % 10, total * 100 / half_limit);
    put_line(line, 0, 0);
    const uint8_t key = read_key();
    pop_screen();
    if (key == key_escape) return;
    // The key is handed on as the next command, and command_see records that a list was asked for.
    // Escape returns before this and leaves both fields as they were.
    player->command_queued = key;
    player->command_see = 1;
}

const char* worn_verb(int slot) {
    if (slot == INVEN_WIELD || slot == INVEN_ARM) return "You are wielding";
    if (slot == INVEN_BOW) return "You are shooting with";
    if (slot == INVEN_LITE) return "Your light source is";
    return "You are wearing";
}

// Tells whether the player may already know of a curse. wear_wield_command asks its {cursed}
// question only then, so an unknown curse is not given away by the prompt.
bool curse_can_be_known(const Item& item) {
    return (item.ident & (IDENT_KNOWN | IDENT_SENSED)) != 0 || item_kind_tells_all(item);
}

// Takes one object off a pack slot or a floor pile into a copy.
Item take_one(int index) {
    // The copy is made before the quantity drops, because the record may be cleared once its last
    // object is gone.
    Item one = item_record(index);
    one.number = 1;
    if (index >= 0) {
        change_pack_quantity(index, -1);
        remove_empty_pack_slot(index);
    } else {
        change_floor_quantity(-index, -1);
        remove_empty_floor_item(-index);
    }
    return one;
}

int choose_refuel_source(ItemTester tester, const char* prompt, const char* failure) {
    // The filter has to be in place before choose_item runs, as that call is given no filter of
    // its own.
    item_tester_hook = tester;
    int index = 0;
    if (!choose_item(&index, prompt, failure, USE_PACK | USE_FLOOR)) return no_choice;
    return index;
}

}  // namespace

// An index of -5 gives item_list[5], while 0 is always a pack slot, so floor item 0 cannot be
// named. An index beyond either end is held at the last entry instead of reading past the array.
Item& item_record(int index) {
    if (index >= 0) return inventory[static_cast<size_t>(std::min(index, inventory_slot_count - 1))];
    return item_list[std::min(-index, item_list_capacity - 1)];
}

void change_item_quantity(int index, int delta) {
    if (index >= 0) {
        change_pack_quantity(index, delta);
        // Reported while the record still describes the object, even when the count has just
        // reached zero; the empty entry is removed last.
        report_pack_item(index);
        remove_empty_pack_slot(index);
    } else {
        change_floor_quantity(-index, delta);
        report_floor_item(-index);
        remove_empty_floor_item(-index);
    }
}

void use_up_one_item(int index) { change_item_quantity(index, -1); }

void show_inventory_command() { show_list(USE_PACK, "Inventory"); }

void show_equipment_command() { show_list(USE_EQUIPMENT, "Equipment"); }

bool swap_weapons() {
    const Item& second = inventory[INVEN_ARM];
    if (second.kind == 0) return false;
    // The weapon in hand must weigh less than one and a half times the other, or it may not become
    // the second one. For a second weapon of weight 100 the limit is 150: a first weapon of 149
    // can be swapped, one of 150 cannot.
    if (inventory[INVEN_WIELD].wgt >= second.wgt * 3 / 2) return false;
    std::swap(inventory[INVEN_WIELD], inventory[INVEN_ARM]);
    request_equipment_work();
    return true;
}

void swap_weapons_command() {
    if (inventory[INVEN_WIELD].kind == 0) {
        show_message("You are not wielding any weapons!");
        return;
    }
    if (inventory[INVEN_ARM].kind == 0) {
        show_message("You are wielding only one weapon.");
        return;
    }
    // Both slots are known to be filled here, so a false result can only mean that the weights
    // forbid the swap.
    if (!swap_weapons()) {
        show_message("You cannot switch weapons now.");
        return;
    }
    show_message("You swap your weapons.");
    char name[item_name_length + 1];
    full_name(name, sizeof name, inventory[INVEN_WIELD]);
    show_message_formatted("Your primary weapon is %s.", name);
}

void wear_wield_command() {
    item_tester_hook = tester_wearable;
    int index = 0;
    if (!choose_item(&index, "Wear/Wield which item? ", "You have nothing you can wear or wield.", USE_PACK | USE_FLOOR))
        return;
    const Item& item = item_record(index);
    int slot = equip_slot_for_item(item);
    if (slot < 0) return;
    char name[item_name_length + 1];

    // Any other answer picks a hand by itself: the left if it is free, otherwise the right, whose
    // ring is then replaced.
    if (slot == INVEN_LEFT || slot == INVEN_RIGHT) {
        const uint8_t key = ask_one_of_keys("Wield with which hand? ", "LRlr");
        if (key == 'L' || key == 'l') slot = INVEN_LEFT;
        else if (key == 'R' || key == 'r') slot = INVEN_RIGHT;
        else slot = inventory[INVEN_LEFT].kind == 0 ? INVEN_LEFT : INVEN_RIGHT;
    }

    // These are references to the slots and not copies, so the tests below must be done before
    // take_off_item or the assignment to the slot changes what they show.
    const Item& primary = inventory[INVEN_WIELD];
    const Item& second = inventory[INVEN_ARM];
    // The flags of the first weapon and the new one together. Two weapons can be held at once if
    // neither has ITEM2_TWO_HAND and at least one has ITEM2_HALF_HAND.
    const uint32_t joint = kind_flags2(primary) | kind_flags2(item);
    // Set when a cursed weapon has to stay and the new one can be held beside it. The choice
    // between joining and replacing is then not offered.
    bool join_cursed = false;
    if (slot == INVEN_WIELD) {
        if (primary.kind != 0 && cursed(primary)) {
            if (second.kind != 0 && cursed(second)) {
                show_message("Both of your weapons seem to be cursed.");
                return;
            }
            // The first weapon cannot be put away, so the new one must be able to join it; if the
            // pair cannot be held together, the command ends here.
            if ((joint & ITEM2_TWO_HAND) || !(joint & ITEM2_HALF_HAND)) {
                cursed_in_slot(INVEN_WIELD);
                return;
            }
            join_cursed = true;
        } else if (second.kind != 0 && cursed(second)) {
            // Here the cursed weapon is the second one. The new weapon replaces the first, so it
            // is the new one's flags and the second's that have to agree.
            if ((kind_flags2(item) & ITEM2_TWO_HAND) ||
                (!(kind_flags2(second) & ITEM2_HALF_HAND) && !(kind_flags2(item) & ITEM2_HALF_HAND))) {
                cursed_in_slot(INVEN_ARM);
                return;
            }
            join_cursed = true;
        }
    } else if (inventory[static_cast<size_t>(slot)].kind != 0 && cursed(inventory[static_cast<size_t>(slot)])) {
        cursed_in_slot(slot);
        return;
    }

    if (player->race_id == RACE_DRACONIAN && (item.tval == TV_HARD_ARMOR || item.tval == TV_DRAG_ARMOR)) {
        bare_name(name, sizeof name, item);
        show_message_formatted("The %s doesn't fit on your body.", name);
        return;
    }
    // A shield needs the arm free of a two-handed weapon and of a second weapon. A single weapon
    // without ITEM2_TWO_HAND does not stand in its way.
    if (slot == INVEN_SHIELD && primary.kind != 0) {
        if (kind_flags2(primary) & ITEM2_TWO_HAND) {
            show_message("Your shield arm is otherwise occupied.");
            return;
        }
        if (second.kind != 0) {
            show_message("You'll have to drop one of your weapons first.");
            return;
        }
    }
    if (slot == INVEN_BOW && second.kind != 0) {
        show_message("You'll have to drop one of your weapons first.");
        return;
    }
    if (slot == INVEN_WIELD && (kind_flags2(item) & ITEM2_TWO_HAND) && inventory[INVEN_SHIELD].kind != 0) {
        show_message("You must remove your shield first.");
        return;
    }

    // Asks only about a curse the player can know of. Any other is met after the object has been
    // put on.
    if (cursed(item) && option_on(opt::confirm_wear) && curse_can_be_known(item)) {
        bare_name(name, sizeof name, item);
        char question[item_name_length + 40];
        format_into(question, sizeof question, "Really use the %s {cursed}? ", name);
        if (!ask_yes_no(question)) return;
    }

    // Offered only when the two can be held together. Any answer but 'y' leaves the slot at
    // INVEN_WIELD, so the new weapon replaces the old. Choosing both brings two more conditions,
    // no shield and no launcher, which are tested only after the answer.
    if (slot == INVEN_WIELD && !join_cursed && primary.kind != 0 && !(joint & ITEM2_TWO_HAND) &&
        (joint & ITEM2_HALF_HAND)) {
        full_name(name, sizeof name, primary);
        show_message_formatted("You are already wielding %s.", name);
        if (ask_one_of_keys("Wield both weapons? ", "yn") == 'y') slot = INVEN_ARM;
        if (slot == INVEN_ARM && inventory[INVEN_SHIELD].kind != 0) {
            show_message("You must remove your shield first.");
            return;
        }
        const Item& launcher = inventory[INVEN_BOW];
        if (slot == INVEN_ARM && launcher.kind != 0) {
            const char* what = launcher.sval == SV_SLING ? "sling"
                               : (item_kind(launcher).flags[2] & ITEM3_GUN) ? "gun"
                                                                            : "bow";
            show_message_formatted("You cannot carry two weapons and a %s!", what);
            return;
        }
    }
    if (join_cursed) {
        // If the first weapon is the cursed one, the new weapon goes to INVEN_ARM. If it is the
        // second, the new weapon keeps INVEN_WIELD and the cursed one stays where it is.
        const int cursed_slot = cursed(primary) ? INVEN_WIELD : INVEN_ARM;
        if (cursed_slot == INVEN_WIELD) slot = INVEN_ARM;
        bare_name(name, sizeof name, inventory[static_cast<size_t>(cursed_slot)]);
        show_message_formatted("You are still %s the cursed %s.", equip_slot_phrase(cursed_slot), name);
    }
    // A new second weapon that is much heavier should end up first. Against a first weapon of 100,
    // one of 150 is marked for the swap and one of 149 is not. It is worked out now because item
    // refers to a record that take_one may empty.
    const bool swap_after = slot == INVEN_ARM && item.wgt >= inventory[INVEN_WIELD].wgt * 3 / 2;

    // Every refusal lies above this line, so an attempt that fails costs no energy.
    player->energy_used = 100;
    // Taken out before the old equipment comes off. take_off_item can alter the pack, after which
    // the index need not name the same object.
    Item worn = take_one(index);
    if (inventory[static_cast<size_t>(slot)].kind != 0) take_off_item(slot, take_all);
    // A new first weapon sends an ordinary second one off as well. A cursed one stays, which is
    // the case that was allowed as a join above.
    if (slot == INVEN_WIELD && inventory[INVEN_ARM].kind != 0 && !cursed(inventory[INVEN_ARM]))
        take_off_item(INVEN_ARM, take_all);
    // The copy may come from a floor pile or a monster's load; its links and map position must not
    // go with it into an equipment slot.
    worn.next_item = 0;
    worn.held_by = 0;
    worn.y = worn.x = 0;
    worn.marked = 0;
    inventory[static_cast<size_t>(slot)] = worn;
    player->pack_weight += worn.wgt * worn.number;
    ++player->equip_count;
    // The slot follows the weapon when it moves to the first hand, so the messages and the curse
    // test below look at the new object and not at the one it changed places with.
    if (swap_after && swap_weapons()) slot = INVEN_WIELD;

    Item& placed = inventory[static_cast<size_t>(slot)];
    full_name(name, sizeof name, placed);
    show_message_formatted("%s %s (%c).", worn_verb(slot), name, inventory_slot_letter(slot));
    if (cursed(placed)) {
        show_message("Oops! It feels deathly cold!");
        adjust_virtue(VIRTUE_HARMONY, -1);
        // From now on curse_can_be_known is true for this object, so putting it on again brings
        // the question first.
        placed.ident |= IDENT_SENSED;
    }
    request_equipment_work();
}

void take_off_command() {
    int slot = 0;
    if (!choose_item(&slot, "Take off which item? ", "You are not wearing anything to take off.", USE_EQUIPMENT)) return;
    // Lets only equipment slots through, so pack slots and the negative floor indexes end here.
    if (slot < INVEN_WIELD) return;
    if (cursed(inventory[static_cast<size_t>(slot)])) {
        show_message("Hmmm, it seems to be cursed.");
        return;
    }
    player->energy_used = 50;
    take_off_item(slot, take_all);
    // When the first weapon has come off, a second one moves up into the empty hand.
    if (slot == INVEN_WIELD) swap_weapons();
    player->redraw |= REDRAW_EQUIPPY;
}

void drop_command() {
    int slot = 0;
    if (!choose_item(&slot, "Drop which item? ", "You have nothing to drop.", USE_EQUIPMENT | USE_PACK)) return;
    if (slot < 0) return;
    const Item& item = inventory[static_cast<size_t>(slot)];
    // A curse holds an object only while it is worn; a cursed object in the pack can be dropped.
    if (slot >= INVEN_WIELD && cursed(item)) {
        show_message("Hmmm, it seems to be cursed.");
        return;
    }
    int amount = 1;
    if (item.number > 1) {
        amount = prompt_for_quantity(nullptr, item.number);
        if (amount <= 0) return;
    }
    player->energy_used = 50;
    drop_from_pack(slot, amount);
    player->redraw |= REDRAW_EQUIPPY;
}

bool is_high_spell_book(const Item& item) {
    // Depends on the book types being numbered in one run from TV_LIFE_BOOK to TV_TRUMP_BOOK.
    // Books with sval 0 or 1 do not count.
    return item.tval >= TV_LIFE_BOOK && item.tval <= TV_TRUMP_BOOK && item.sval >= 2;
}

// Settles whether the object can be destroyed and what follows from it, but leaves the stack as it
// is. The caller lowers the quantity after true and must leave it alone after false.
bool destroy_item(Item& item, int quantity) {
    // A copy carries the number to be destroyed, so that the name reads "3" of a stack of 10 while
    // the stack itself keeps its count.
    Item named = item;
    named.number = static_cast<uint8_t>(quantity);
    char name[item_name_length + 1];
    full_name(name, sizeof name, named);
    if (mark_artifact_feeling(item) == 0) {
        show_message_formatted("You cannot destroy %s.", name);
        return false;
    }
    // Added to the energy and not set, so several calls in one turn add up. A caller that wants
    // the cost of one clears the field first.
    player->energy_used = static_cast<int16_t>(player->energy_used + 100);
    show_message_formatted("You destroy %s.", name);
    play_sound_event(destroy_sound);
    const bool bonuses = item.to_h != 0 || item.to_d != 0 || item.to_a != 0;
    if (is_high_spell_book(item)) {
        const bool life_book = item.tval == TV_LIFE_BOOK;
        const bool rewarded =
            player->class_id == CLASS_WARRIOR ||
            (player->class_id == CLASS_PALADIN && (player->realm1 == REALM_LIFE) != life_book);
        if (rewarded && player->exp <= experience_ceiling) {
            // A twentieth of the highest experience, at most 10000, and a quarter of that for sval
            // 2. With 100000 it is 5000, or 1250 for sval 2. With 79 the divisions give 3 and then
            // 0, which is raised to 1. The result counts once for each book destroyed.
            int gain = std::min(player->max_exp / 20, 10000);
            if (item.sval <= 2) gain /= 4;
            gain = std::max(gain, 1);
            show_message("You feel more experienced.");
            add_experience(gain * quantity);
        }
        if (life_book) {
            adjust_virtue(VIRTUE_UNLIFE, 1);
            adjust_virtue(VIRTUE_VITALITY, -1);
        } else if (item.tval == TV_DEATH_BOOK) {
            adjust_virtue(VIRTUE_UNLIFE, -1);
            adjust_virtue(VIRTUE_VITALITY, 1);
        }
        if (bonuses) adjust_virtue(VIRTUE_MYSTICISM, -1);
        const int32_t worth = item_real_value(item);
        if (worth > 30000) adjust_virtue(VIRTUE_SACRIFICE, 2);
        else if (worth > 10000) adjust_virtue(VIRTUE_SACRIFICE, 1);
    }
    if (bonuses) adjust_virtue(VIRTUE_HARMONY, 1);
    return true;
}

void destroy_item_command() {
    // A repeat count given with the command stands for consent, so the question further down is
    // left out.
    const bool asked = player->command_count < 1;
    int index = 0;
    if (!choose_item(&index, "Destroy which item? ", "You have nothing to destroy.", USE_PACK | USE_FLOOR)) return;
    Item& item = item_record(index);
    // Copied because item is a reference whose number falls below, and the old count is still
    // needed to decide on the report.
    const int number = item.number;
    int quantity = 1;
    if (number > 1) {
        quantity = prompt_for_quantity(nullptr, number);
        if (quantity <= 0) return;
    }
    // With auto_destroy on, an object that item_value puts at nothing goes without a question.
    if (asked && !(option_on(opt::auto_destroy) && item_value(item) <= 0)) {
        Item named = item;
        named.number = static_cast<uint8_t>(quantity);
        char name[item_name_length + 1];
        full_name(name, sizeof name, named);
        char question[item_name_length + 40];
        format_into(question, sizeof question, "Really destroy %s? ", name);
        if (!ask_yes_no(question)) return;
    }
    // Cleared so that the 100 which destroy_item adds is the entire cost. A refusal adds nothing
    // and leaves the command free.
    player->energy_used = 0;
    if (!destroy_item(item, quantity)) return;
    // Done while the item still has its full number, from which the share of the destroyed part
    // can be told.
    reduce_charges(item, quantity);
    if (index >= 0) {
        change_pack_quantity(index, -quantity);
        // A single object destroyed from the pack is not reported as gone, since the message has
        // said so. One of five, or all five, is reported.
        if (quantity > 1 || quantity != number) report_pack_item(index);
        remove_empty_pack_slot(index);
    } else {
        change_floor_quantity(-index, -quantity);
        report_floor_item(-index);
        remove_empty_floor_item(-index);
    }
}

void examine_item_command() {
    int index = 0;
    if (!choose_item(&index, "Examine which item? ", "You have nothing to examine.",
                     USE_EQUIPMENT | USE_PACK | USE_FLOOR))
        return;
    const Item& item = item_record(index);
    if (item.tval == TV_SCROLL && item.sval == 11 && item_counts_as_known(item)) {
        // A level counts as 50 feet, so a maximum depth of 12 reads as 600 feet.
        if (option_on(opt::depth_in_feet))
            show_message_formatted("Recall depth: %d feet.", player->max_depth * 50);
        else
            show_message_formatted("Recall depth: Level %d.", player->max_depth);
    }
    // Potions, lights and these books may be examined without special knowledge. Other objects
    // need to be fully known or to have at least one known flag.
    const bool always = item.tval == TV_POTION || item.tval == TV_LITE ||
                        (item.tval >= TV_LIFE_BOOK && item.tval <= TV_ARCANE_BOOK);
    const bool something_known = (item.ident & IDENT_FULLY_KNOWN) || item.known_flags1 || item.known_flags2 ||
                                 item.known_flags3;
    if (!always && !something_known) {
        show_message("You have no special knowledge about that item.");
        return;
    }
    char name[item_name_length + 1];
    full_name(name, sizeof name, item);
    show_message_formatted("Examining %s...", name);
    if (!show_item_information(item)) show_message("You see nothing special.");
}

void uninscribe_command() {
    int index = 0;
    if (!choose_item(&index, "Un-inscribe which item? ", "You have nothing to un-inscribe.",
                     USE_EQUIPMENT | USE_PACK | USE_FLOOR))
        return;
    Item& item = item_record(index);
    if (item.inscription == 0) {
        show_message("That item had no inscription to remove.");
        return;
    }
    show_message("Inscription removed.");
    item.inscription = 0;
    // Objects kept apart by their inscriptions alone may now stack, so the pack is marked for
    // combining.
    player->notice |= NOTICE_COMBINE;
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT;
}

void inscribe_command() {
    int index = 0;
    if (!choose_item(&index, "Inscribe which item? ", "You have nothing to inscribe.",
                     USE_EQUIPMENT | USE_PACK | USE_FLOOR))
        return;
    Item& item = item_record(index);
    char name[item_name_length + 1];
    full_name(name, sizeof name, item);
    show_message_formatted("Inscribing %s.", name);
    show_message(nullptr);
    char text[inscription_length + 1] = "";
    // The old text is put into the prompt to be edited. Cancelling returns before the object is
    // touched, so its inscription stays.
    const char* old = item.inscription ? interned_string_text(item.inscription) : nullptr;
    if (old) format_into(text, sizeof text, "%s", old);
    if (!prompt_for_text("Inscription: ", text, inscription_length)) return;
    // An empty text leaves no inscription, which would hide the object's
    // note and keep it from stacking with its fellows.
    item.inscription = text[0] != '\0' ? intern_string(text) : 0;
    player->notice |= NOTICE_COMBINE;
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT;
}

bool filter_oil_source(const Item& item) {
    return item.tval == TV_FLASK || (item.tval == TV_LITE && item.sval == SV_LANTERN && item.timeout > 0);
}

// The fuel left is not asked about, so even a burnt-out torch can be used; it still adds the fixed
// 5.
bool filter_torch(const Item& item) { return item.tval == TV_LITE && item.sval == SV_TORCH; }

void refill_lamp_command() {
    const int index = choose_refuel_source(filter_oil_source, "Refill with which source of oil? ",
                                           "You have no sources of oil.");
    if (index == no_choice) return;
    player->energy_used = 50;
    Item& lamp = inventory[INVEN_LITE];
    Item& source = item_record(index);
    // Remembered before anything is used up, since it decides both where the fuel comes from and
    // how the source is treated afterwards.
    const bool flask = source.tval == TV_FLASK;
    const int fuel = lamp.timeout + (flask ? source.pval : source.timeout);
    // Held to what 16 bits can store before the cast; a larger sum would otherwise turn negative
    // and miss the test for a full lamp.
    lamp.timeout = static_cast<int16_t>(std::min(fuel, 32767));
    show_message("You fuel your lamp.");
    // Fuel beyond the maximum is lost: 12000 and 7500 make 19500, and the lamp is set to 15000.
    if (lamp.timeout > lamp_fuel_max - 1) {
        lamp.timeout = lamp_fuel_max;
        show_message("Your lamp is full.");
    }
    if (flask) {
        use_up_one_item(index);
    } else if (source.number > 1) {
        // One lantern gave its oil; the others keep theirs.
        Item emptied = take_one(index);
        emptied.timeout = 0;
        if (index < 0 || add_to_pack(emptied) < 0) drop_item_near(emptied, 0, player->y, player->x);
    } else {
        source.timeout = 0;
    }
    player->update |= UPDATE_LIGHT;
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT;
}

void refuel_torch_command() {
    const int index = choose_refuel_source(filter_torch, "Refuel with which torch? ", "You have no extra torches.");
    if (index == no_choice) return;
    player->energy_used = 50;
    Item& torch = inventory[INVEN_LITE];
    // The source's fuel is read before use_up_one_item can remove it. Torches with 3000 and 1500
    // give 4505; with 4000 and 2000 they give 6005, which is cut to 5000.
    const int fuel = torch.timeout + item_record(index).timeout + 5;
    show_message("You combine the torches.");
    if (fuel < torch_fuel_max) {
        torch.timeout = static_cast<int16_t>(fuel);
        show_message("Your torch glows more brightly.");
    } else {
        torch.timeout = torch_fuel_max;
        show_message("Your torch is fully fueled.");
    }
    use_up_one_item(index);
    player->update |= UPDATE_LIGHT;
}

void refill_light_command() {
    const Item& light = inventory[INVEN_LITE];
    // The two refuelling commands change INVEN_LITE without testing it, so they rely on this check
    // and on the sval tests below to find the right kind of light there.
    if (light.kind == 0 || light.tval != TV_LITE) {
        show_message("You are not carrying a light.");
        return;
    }
    if (light.sval == SV_LANTERN) refill_lamp_command();
    else if (light.sval == SV_TORCH) refuel_torch_command();
    else show_message("Your light cannot be refilled.");
}
