/*
 * Manages the pack and the worn equipment, which share one inventory array, and reports on and
 * adjusts floor stacks. An object enters the pack by merging into a like stack or by insertion in
 * sort order. It leaves in two steps: the quantity falls first, then the emptied slot is removed.
 * Occupied pack slots stay contiguous, so inserting or removing shifts the neighbours and changes
 * their slot numbers. Each change also keeps the player's item counts and carried weight in step
 * and raises the bits that ask for recalculation or redrawing.
 */
#include "object/pack.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "data/item_kind_file.h"
#include "game/spell_window.h"
#include "object/flavours.h"
#include "object/inventory.h"
#include "object/item_knowledge.h"
#include "object/item_names.h"
#include "object/item_placement.h"
#include "object/item_stacking.h"
#include "object/item_value.h"
#include "object/object_kinds.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/colours.h"
#include "terminal/message_log.h"
#include "terminal/terminal.h"

namespace {

// A stack's size is stored as a uint8_t, so a larger number would wrap round.
constexpr int max_number = 255;
constexpr uint8_t feeling_special = 9;
constexpr uint8_t feeling_terrible = 2;
constexpr int spells_per_book = 8;
constexpr int book_count = 4;

bool is_inventory_slot(int slot) { return slot >= 0 && slot < inventory_slot_count; }

Item* floor_item(int index) {
    // Index 0 means no object, and a record whose kind is 0 is unused; both give null, as does an
    // index past the list.
    if (index <= 0 || index >= item_list_capacity || item_list[index].kind == 0) return nullptr;
    return &item_list[index];
}

bool charges_known(const Item& item) {
    return (item.tval == TV_STAFF || item.tval == TV_WAND) && item_counts_as_known(item);
}

// Realm books first: the first realm's, then the second's; 0 for the rest.
int realm_rank(const Item& item) {
    // Realm 0 means no realm, so it is ruled out before its book class is asked for.
    if (player->realm1 != 0 && item.tval == book_class_of_realm(player->realm1)) return 2;
    if (player->realm2 != 0 && item.tval == book_class_of_realm(player->realm2)) return 1;
    return 0;
}

bool counts_known_for_order(const Item& item) {
    // The known bit or an easy-know kind, whether or not the kind is aware.
    return (item.ident & IDENT_KNOWN) != 0 || kind_is_easy_know(item.kind);
}

// Slots from..to-1 move one place down, freeing from.
void open_pack_gap(int from, int to) {
    // Runs from the far end down so that each slot is copied before it is overwritten: from 2 to 5
    // copies 4 to 5, 3 to 4, then 2 to 3. Slot 2 keeps its old contents until the caller stores
    // over it.
    for (int k = to; k > from; --k) inventory[static_cast<size_t>(k)] = inventory[static_cast<size_t>(k - 1)];
}

// Slot at closes: later pack slots up to the overflow slot move one up.
void close_pack_gap(int at) {
    for (int k = at; k < INVEN_OVERFLOW; ++k) inventory[static_cast<size_t>(k)] = inventory[static_cast<size_t>(k + 1)];
    // After the shift the last object would stand in two slots, so the overflow slot is cleared.
    clear_item(inventory[INVEN_OVERFLOW]);
}

int first_free_pack_slot() {
    // The overflow slot counts as a candidate here, so -1 means that even that one is taken.
    for (int slot = 0; slot <= INVEN_OVERFLOW; ++slot)
        if (inventory[static_cast<size_t>(slot)].kind == 0) return slot;
    return -1;
}

const char* take_off_verb(int slot) {
    if (slot == INVEN_WIELD || slot == INVEN_ARM) return "You were wielding";
    if (slot == INVEN_BOW || slot == INVEN_LITE) return "You were holding";
    return "You were wearing";
}

}  // namespace

void report_pack_charges(int slot) {
    if (!is_inventory_slot(slot)) return;
    const Item& item = inventory[static_cast<size_t>(slot)];
    if (!charges_known(item)) return;
    show_message_formatted("You have %d charge%s remaining.", item.pval, item.pval == 1 ? "" : "s");
}

void report_floor_charges(int index) {
    const Item* item = floor_item(index);
    if (!item || !charges_known(*item)) return;
    if (item->pval == 1)
        show_message("There is 1 charge remaining.");
    else
        show_message_formatted("There are %d charges remaining.", item->pval);
}

void report_pack_item(int slot) {
    if (!is_inventory_slot(slot)) return;
    char name[item_name_length + 1];
    describe_item(name, sizeof name, inventory[static_cast<size_t>(slot)], true, 3);
    show_message_formatted("You have %s.", name);
}

void report_floor_item(int index) {
    const Item* item = floor_item(index);
    if (!item) return;
    char name[item_name_length + 1];
    describe_item(name, sizeof name, *item, true, 3);
    show_message_formatted("You see %s.", name);
}

// Leaves a stack of zero in its slot, so the slot number stays valid for messages until
// remove_empty_pack_slot is called.
void change_pack_quantity(int slot, int delta) {
    if (!is_inventory_slot(slot)) return;
    Item& item = inventory[static_cast<size_t>(slot)];
    const int number = std::clamp(item.number + delta, 0, max_number);
    if (number == item.number) return;
    // Weight follows the clamped change, not the requested one: 250 objects plus 10 become 255,
    // which adds the weight of 5.
    player->pack_weight += (number - item.number) * item.wgt;
    item.number = static_cast<uint8_t>(number);
    player->update |= UPDATE_BONUS | UPDATE_MANA;
    player->notice |= NOTICE_COMBINE;
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT;
}

// Floor objects are not carried, so unlike the pack version this touches no weight and raises no
// bits.
void change_floor_quantity(int index, int delta) {
    Item* item = floor_item(index);
    if (!item) return;
    item->number = static_cast<uint8_t>(std::clamp(item->number + delta, 0, max_number));
}

void remove_empty_pack_slot(int slot) {
    if (!is_inventory_slot(slot)) return;
    Item& item = inventory[static_cast<size_t>(slot)];
    // Acts only on a slot that still has a kind but whose number has reached 0, so calling it
    // after a partial removal does nothing.
    if (item.kind == 0 || item.number != 0) return;
    // Equipment slots have fixed meanings and are blanked where they stand, while a pack slot is
    // closed by moving the later ones up. Slot numbers held for later pack objects are stale after
    // this.
    if (slot >= INVEN_WIELD) {
        clear_item(item);
        --player->equip_count;
        player->update |= UPDATE_BONUS | UPDATE_LIGHT | UPDATE_MANA;
        player->window |= WINDOW_EQUIPMENT;
    } else {
        close_pack_gap(slot);
        --player->pack_count;
        player->window |= WINDOW_PACK;
    }
    player->window |= WINDOW_SPELLS;
}

void remove_empty_floor_item(int index) {
    const Item* item = floor_item(index);
    if (item && item->number == 0) delete_item(index);
}

bool pack_has_room(const Item& item) {
    // The overflow slot is not counted as room. With every ordinary slot taken, the object fits
    // only if some held stack accepts it.
    if (player->pack_count < pack_slot_count) return true;
    for (int slot = 0; slot < pack_slot_count; ++slot) {
        const Item& held = inventory[static_cast<size_t>(slot)];
        if (held.kind != 0 && items_stack(held, item)) return true;
    }
    return false;
}

// A strict order: each test decides only when the two differ, and full equality gives false both
// ways, which sort_pack relies on. Higher tval goes first but lower sval; aware kinds and known
// objects precede the others, and rods with less pval come earlier. add_to_pack also compares the
// timeout of lights, sort_pack does not.
bool item_goes_before(const Item& o, const Item& e, bool by_light_fuel) {
    const int o_rank = realm_rank(o), e_rank = realm_rank(e);
    if (o_rank != e_rank) return o_rank > e_rank;
    if (o.tval != e.tval) return o.tval > e.tval;
    const bool o_aware = item_kind(o).aware != 0, e_aware = item_kind(e).aware != 0;
    if (o_aware != e_aware) return o_aware;
    if (o.sval != e.sval) return o.sval < e.sval;
    const bool o_known = counts_known_for_order(o), e_known = counts_known_for_order(e);
    if (o_known != e_known) return o_known;
    if (o.tval == TV_ROD && o.pval != e.pval) return o.pval < e.pval;
    if (by_light_fuel && o.tval == TV_LITE && o.timeout != e.timeout) return o.timeout > e.timeout;
    // On equal worth the newcomer goes after.
    return item_value(o) > item_value(e);
}

// Returns the slot the object ended up in, or -1 with nothing changed. A merge is tried first,
// over the ordinary slots only, and it leaves pack_count alone since no new slot is used.
int add_to_pack(const Item& item) {
    const int weight = item.number * item.wgt;
    for (int slot = 0; slot < pack_slot_count; ++slot) {
        Item& held = inventory[static_cast<size_t>(slot)];
        if (held.kind == 0 || !items_stack(held, item)) continue;
        merge_stacks(held, item);
        player->pack_weight += weight;
        player->update |= UPDATE_BONUS;
        player->window |= WINDOW_PACK;
        return slot;
    }
    // A count equal to pack_slot_count still passes, which lets one extra object in; a count
    // already above it is refused.
    if (player->pack_count > pack_slot_count) return -1;
    const int free_slot = first_free_pack_slot();
    if (free_slot < 0) return -1;
    int slot = free_slot;
    // The overflow slot takes the object as it comes.
    if (free_slot < INVEN_OVERFLOW) {
        // Every slot below free_slot is occupied. The newcomer goes in front of the first object
        // it precedes; if there is none, slot stays at free_slot and the gap call moves nothing.
        for (int k = 0; k < free_slot; ++k)
            if (item_goes_before(item, inventory[static_cast<size_t>(k)], true)) {
                slot = k;
                break;
            }
        open_pack_gap(slot, free_slot);
    }
    Item& stored = inventory[static_cast<size_t>(slot)];
    stored = item;
    // The copied record may carry floor data, such as its position and its link to the next
    // object, which means nothing in the pack.
    stored.marked = 0;
    stored.next_item = 0;
    stored.held_by = 0;
    stored.y = 0;
    stored.x = 0;
    ++player->pack_count;
    player->pack_weight += weight;
    player->update |= UPDATE_BONUS;
    player->notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player->window |= WINDOW_PACK;
    return slot;
}

// Returns the pack slot that received the object. It gives -1 both when nothing could be taken off
// and when the object went to the floor, so a caller must not use the slot without testing it.
int take_off_item(int slot, int amount) {
    if (slot < INVEN_WIELD || slot >= inventory_slot_count || amount <= 0) return -1;
    Item& worn = inventory[static_cast<size_t>(slot)];
    if (worn.kind == 0) return -1;
    amount = std::min(amount, static_cast<int>(worn.number));
    // The copy is made and named before the worn slot is reduced, so the message tells what came
    // off and not the stack it may join.
    Item copy = worn;
    copy.number = static_cast<uint8_t>(amount);
    char name[item_name_length + 1];
    describe_item(name, sizeof name, copy, true, 3);
    const char* verb = take_off_verb(slot);
    // Takes the weight off the total; add_to_pack puts it back on success, so a move into the pack
    // leaves the total unchanged, while an object that ends on the floor stays deducted.
    change_pack_quantity(slot, -amount);
    remove_empty_pack_slot(slot);
    player->update |= UPDATE_BONUS | UPDATE_LIGHT | UPDATE_MANA;
    player->redraw |= REDRAW_EQUIPPY;
    player->window |= WINDOW_EQUIPMENT;
    const int pack_slot = add_to_pack(copy);
    if (pack_slot < 0) {
        // No room: what came off lies at the player's feet rather than vanishing.
        show_message_formatted("%s %s.", verb, name);
        drop_item_near(copy, 0, player->y, player->x);
        return -1;
    }
    show_message_formatted("%s %s (%c).", verb, name, inventory_slot_letter(pack_slot));
    return pack_slot;
}

void drop_from_pack(int slot, int amount) {
    if (!is_inventory_slot(slot) || amount <= 0) return;
    if (inventory[static_cast<size_t>(slot)].kind == 0) return;
    amount = std::min(amount, static_cast<int>(inventory[static_cast<size_t>(slot)].number));
    // Worn objects pass through the pack first, and slot then means the pack slot. On -1 there is
    // nothing left to drop, because take_off_item has already dealt with the object.
    if (slot >= INVEN_WIELD) {
        slot = take_off_item(slot, amount);
        if (slot < 0) return;
    }
    Item& item = inventory[static_cast<size_t>(slot)];
    Item copy = item;
    // Charges are divided while the source stack still has its full number; the quantity is
    // lowered only further down.
    split_charges(item, copy, amount);
    copy.number = static_cast<uint8_t>(amount);
    char name[item_name_length + 1];
    describe_item(name, sizeof name, copy, true, 3);
    show_message_formatted("You drop %s (%c).", name, inventory_slot_letter(slot));
    drop_item_near(copy, 0, player->y, player->x);
    change_pack_quantity(slot, -amount);
    if (amount > 1 || item.number > 0) report_pack_item(slot);
    // Must come last: closing the gap moves the next object into this slot, and both the reference
    // and the report above would then speak of the wrong one.
    remove_empty_pack_slot(slot);
}

void merge_pack_stacks() {
    bool combined = false;
    // Goes from the end down, so closing a gap at i shifts only slots that were already examined.
    // The total weight needs no change, since the objects merely move between stacks.
    for (int i = INVEN_OVERFLOW; i > 0; --i) {
        Item& later = inventory[static_cast<size_t>(i)];
        if (later.kind == 0) continue;
        for (int j = 0; j < i; ++j) {
            Item& earlier = inventory[static_cast<size_t>(j)];
            if (earlier.kind == 0 || !items_stack(earlier, later)) continue;
            combined = true;
            merge_stacks(earlier, later);
            --player->pack_count;
            close_pack_gap(i);
            player->window |= WINDOW_PACK;
            break;
        }
    }
    if (combined) show_message("You combine some items in your pack.");
}

void sort_pack() {
    bool moved = false;
    for (int i = 0; i < pack_slot_count; ++i) {
        if (inventory[static_cast<size_t>(i)].kind == 0) continue;
        int j = 0;
        // The object meets itself on the way and ties with it.
        while (j < pack_slot_count && inventory[static_cast<size_t>(j)].kind != 0 &&
               !item_goes_before(inventory[static_cast<size_t>(i)], inventory[static_cast<size_t>(j)], false))
            ++j;
        // Reaching i or beyond means no earlier object has to come after this one, so it is
        // already in place.
        if (j >= i) continue;
        // A copy is needed because opening the gap overwrites slot i. With i at 5 and j at 2,
        // slots 2 to 4 move to 3 to 5 and the object lands in 2.
        const Item moving = inventory[static_cast<size_t>(i)];
        open_pack_gap(j, i);
        inventory[static_cast<size_t>(j)] = moving;
        moved = true;
        player->window |= WINDOW_PACK;
    }
    if (moved) show_message("You reorder some items in your pack.");
}

// Returns 0 when the object was marked and 1 when it is no artifact and was left alone. A cursed
// or worthless artifact gets the terrible feeling, any other the special one.
int mark_artifact_feeling(Item& item) {
    if (!item_is_artifact(item)) return 1;
    item.feeling = (item.ident & (IDENT_CURSED | IDENT_WORTHLESS)) ? feeling_terrible : feeling_special;
    item.ident |= IDENT_SENSED;
    player->notice |= NOTICE_COMBINE;
    player->redraw |= REDRAW_EQUIPPY;
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT;
    return 0;
}

uint32_t book_spell_mask(int sval) {
    if (sval < 0 || sval >= book_count) return 0;
    // Each book owns eight consecutive bits: sval 0 gives 0xFF, sval 1 gives 0xFF00 and sval 3
    // gives 0xFF000000. The unsigned constant keeps that top shift well defined.
    return 0xFFu << (spells_per_book * sval);
}

void show_kind_window(int kind_index) {
    int width = 0, height = 0;
    terminal_dimensions(&width, &height);
    // Blanking precedes the kind test, so an index without a kind leaves an empty window and not
    // the previous text.
    for (int row = 0; row < height; ++row) terminal_blank_run(0, row, width);
    if (!kind_record(kind_index)) return;
    // A temporary object built only to be described; it never enters the inventory or the floor
    // list.
    Item item{};
    init_item_from_kind(item, kind_index);
    char name[item_name_length + 1];
    describe_item_fully_known(name, sizeof name, item, false, 0);
    terminal_emit_text_at(0, 0, -1, colour_white, name);
    int realm = 0;
    if (player->realm1 != 0 && item.tval == book_class_of_realm(player->realm1)) realm = player->realm1;
    else if (player->realm2 != 0 && item.tval == book_class_of_realm(player->realm2)) realm = player->realm2;
    // Only books of the player's own realms go on to the spell list; for other kinds the name is
    // all that is shown.
    if (realm == 0) return;
    std::array<int, 32> spells{};
    int count = 0;
    const uint32_t mask = book_spell_mask(item.sval);
    for (int spell = 0; spell < 32; ++spell)
        if (mask & (1u << spell)) spells[static_cast<size_t>(count++)] = spell;
    // Realms count from 1 in the player record, with 0 for none, so 1 is taken off for the
    // zero-based argument.
    print_spells(spells.data(), count, 2, 0, realm - 1);
}
