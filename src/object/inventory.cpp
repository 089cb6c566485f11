/*
 * Holds the player's slots and answers questions about them: where an object is worn, what a slot
 * is called, which slots are hidden and which objects a prompt may offer. Pack and equipment share
 * one array split at INVEN_WIELD, and a kind of 0 marks an empty slot throughout. A prompt's
 * filter is the item_tester_ state, which item_passes_tester reads, with the tester_ functions fit
 * to serve as its hook. Apart from clear_inventory, the functions here only read the state.
 */
#include "object/inventory.h"

#include "data/item_kind_file.h"
#include "player/player_record.h"
#include "player/player_tables.h"

std::array<Item, inventory_slot_count> inventory{};

// When null, the class test alone decides.
ItemTester item_tester_hook = nullptr;
uint8_t item_tester_class = 0;
uint8_t item_tester_show_all = 0;

namespace {

// The kind of an item, or null for an index the kind array does not hold
// (an empty slot, or a record read from a damaged file).
const ItemKind* kind_of(const Item& item) {
    if (item.kind <= 0 || static_cast<size_t>(item.kind) >= item_kinds.count) return nullptr;
    return &item_kinds.records[item.kind];
}

uint32_t kind_flags3(const Item& item) {
    const ItemKind* kind = kind_of(item);
    return kind ? kind->flags[2] : 0;
}

// Both ends count, and so does every class numbered between them. The testers built on this depend
// on the numeric order of the TV_ constants.
bool tval_in(const Item& item, int low, int high) { return item.tval >= low && item.tval <= high; }

// Does not check the slot, so callers must test the range first.
bool slot_holds_object(int slot) { return inventory[slot].kind != 0; }

bool kind_is_two_handed(const Item& item) {
    const ItemKind* kind = kind_of(item);
    return kind && (kind->flags[1] & ITEM2_TWO_HAND) != 0;
}

// The slot holds more than the player's strength lets them wield freely.
bool too_heavy_to_hold(int slot) {
    // The weight is divided in whole numbers: with a limit of 15, a wgt of 159 still passes as 15,
    // while 160 is too heavy.
    int limit = stat_adjustment(STAT_TABLE_WEAPON_WEIGHT, player->stat_index[STAT_STR]);
    return limit < inventory[slot].wgt / 10;
}

struct SlotNames {
    const char* title;
    const char* phrase;
};

// Rows follow the slot numbers from INVEN_WIELD on: INVEN_NECK is 29, so it reads row 29 - 24 = 5.
// A new or moved slot needs its row in the same place.
const SlotNames equipment_names[inventory_slot_count - INVEN_WIELD] = {
    {"Wielding", "holding"},
    {"Wielding", "holding"},
    {"Shooting", "holding"},
    {"On left hand", "wearing on your left hand"},
    {"On right hand", "wearing on your right hand"},
    {"Around neck", "wearing around your neck"},
    {"Light source", "using to light the way"},
    {"On body", "wearing on your body"},
    {"About body", "wearing on your back"},
    {"On arm", "wearing on your arm"},
    {"On head", "wearing on your head"},
    {"On hands", "wearing on your hands"},
    {"On feet", "wearing on your feet"},
};
const SlotNames pack_names = {"In pack", "carrying in your pack"};
const SlotNames barely_lifting = {"Barely lifting", "barely lifting"};
const SlotNames just_holding = {"Just holding", "just holding"};

// The range test comes first because the later lines index by slot; the overflow slot and bad
// numbers get the pack's names. The weight is checked on each call, so the wording follows the
// player's current strength.
const SlotNames& slot_names(int slot) {
    if (slot < INVEN_WIELD || slot >= inventory_slot_count) return pack_names;
    if ((slot == INVEN_WIELD || slot == INVEN_ARM) && too_heavy_to_hold(slot)) return barely_lifting;
    if (slot == INVEN_BOW && too_heavy_to_hold(slot)) return just_holding;
    return equipment_names[slot - INVEN_WIELD];
}

}  // namespace

void clear_inventory() {
    for (Item& item : inventory) clear_item(item);
    player->pack_count = 0;
    player->equip_count = 0;
    player->pack_weight = 0;
}

// Slot 23 gives 'x' and slot 24 starts again at 'a', so a letter alone does not tell pack from
// equipment; the caller must pick the matching function to turn it back.
char inventory_slot_letter(int slot) {
    return static_cast<char>(slot < INVEN_WIELD ? 'a' + slot : 'a' + slot - INVEN_WIELD);
}

int pack_slot_from_letter(char letter) {
    int slot = letter - 'a';
    // The order matters: the letter and range tests stop the chain before the array is read. 'Z'
    // would otherwise index slot -7.
    if (letter < 'a' || letter > 'z' || slot > INVEN_OVERFLOW || !slot_holds_object(slot)) return -1;
    return slot;
}

int equip_slot_from_letter(char letter) {
    int slot = letter - 'a' + INVEN_WIELD;
    // 'm' gives 12 + 24 = 36, the last slot; 'n' gives 37 and is refused before the array is read.
    if (letter < 'a' || letter > 'z' || slot >= inventory_slot_count || !slot_holds_object(slot)) return -1;
    return slot;
}

int equip_slot_for_item(const Item& item) {
    switch (item.tval) {
        case TV_BOW: return INVEN_BOW;
        case TV_DIGGING:
        case TV_HAFTED:
        case TV_POLEARM:
        case TV_SWORD: return INVEN_WIELD;
        case TV_BOOTS: return INVEN_FEET;
        case TV_GLOVES: return INVEN_HANDS;
        case TV_HELM:
        case TV_CROWN: return INVEN_HEAD;
        case TV_SHIELD: return INVEN_SHIELD;
        case TV_CLOAK: return INVEN_OUTER;
        case TV_SOFT_ARMOR:
        case TV_HARD_ARMOR:
        case TV_DRAG_ARMOR: return INVEN_BODY;
        case TV_LITE: return INVEN_LITE;
        case TV_AMULET: return INVEN_NECK;
        // The right hand first; once it is taken the left, even when full.
        case TV_RING: return slot_holds_object(INVEN_RIGHT) ? INVEN_LEFT : INVEN_RIGHT;
        default: return -1;
    }
}

const char* equip_slot_title(int slot) { return slot_names(slot).title; }

const char* equip_slot_phrase(int slot) { return slot_names(slot).phrase; }

// A slot counts as hidden only while it is empty itself, so a held second weapon still shows. A
// shield, a launcher or a two-handed main weapon hides it.
bool second_weapon_slot_hidden() {
    return !slot_holds_object(INVEN_ARM) &&
           (slot_holds_object(INVEN_SHIELD) || slot_holds_object(INVEN_BOW) ||
            kind_is_two_handed(inventory[INVEN_WIELD]));
}

// The same rule for the shield, except that a launcher does not hide it.
bool shield_slot_hidden() {
    return !slot_holds_object(INVEN_SHIELD) &&
           (slot_holds_object(INVEN_ARM) ||
            kind_is_two_handed(inventory[INVEN_WIELD]));
}

bool launcher_slot_hidden() { return slot_holds_object(INVEN_ARM); }

bool item_is_charging(const Item& item) {
    if (item.timeout == 0) return false;
    // An ordinary light's timeout is its fuel, not a recharge.
    if (item.tval == TV_LITE) return (item.flags3 & ITEM3_INSTA_ART) != 0;
    if (item.tval == TV_ROD) {
        const ItemKind* kind = kind_of(item);
        int recharge = kind ? kind->pval : 0;
        // Also keeps the division below from dividing by zero; such a rod counts as ready.
        if (recharge <= 0) return false;
        // A rod stack's timeout is the charging left over the whole stack.
        int charging = (recharge + item.timeout - 1) / recharge;
        // Rounded up, this is how many rods are still charging. For 3 rods with a recharge of 10,
        // a timeout of 21 gives 30 / 10 = 3, so none is ready; 20 gives 29 / 10 = 2, so one can be
        // used.
        return charging >= item.number;
    }
    return true;
}

bool is_own_realm_book(uint8_t tval) {
    return tval == book_class_of_realm(player->realm1) || tval == book_class_of_realm(player->realm2);
}

// The show-all byte wins over everything, so even empty slots pass with it. Otherwise an object
// must pass the class test and then the hook, when those are set.
bool item_passes_tester(const Item& item) {
    if (item_tester_show_all) return true;
    if (item.kind == 0 || item.tval == TV_GOLD) return false;
    if (item_tester_class != 0) {
        // A book class of the first five realms stands for the player's own books.
        if (item_tester_class >= TV_LIFE_BOOK && item_tester_class <= TV_DEATH_BOOK) return is_own_realm_book(item.tval);
        if (item.tval != item_tester_class) return false;
    }
    return item_tester_hook == nullptr || item_tester_hook(item);
}

bool tester_ammo_or_weapon(const Item& item) { return tval_in(item, TV_SHOT, TV_SWORD); }

bool tester_melee_weapon(const Item& item) { return tval_in(item, TV_DIGGING, TV_SWORD); }

bool tester_hafted_or_polearm(const Item& item) { return item.tval == TV_HAFTED || item.tval == TV_POLEARM; }

bool tester_ammo(const Item& item) { return tval_in(item, TV_SHOT, TV_BOLT); }

bool tester_ammo_or_launcher(const Item& item) { return tval_in(item, TV_SHOT, TV_BOW); }

bool tester_armour(const Item& item) { return tval_in(item, TV_BOOTS, TV_DRAG_ARMOR); }

bool tester_soft_armour_piece(const Item& item) {
    return item.tval == TV_BOOTS || item.tval == TV_GLOVES || item.tval == TV_CLOAK || item.tval == TV_SOFT_ARMOR;
}

bool tester_hard_armour_piece(const Item& item) {
    return item.tval == TV_HELM || item.tval == TV_CROWN || item.tval == TV_SHIELD || item.tval == TV_HARD_ARMOR ||
           item.tval == TV_DRAG_ARMOR;
}

bool tester_headgear(const Item& item) { return item.tval == TV_HELM || item.tval == TV_CROWN; }

bool tester_hard_body_armour(const Item& item) { return item.tval == TV_HARD_ARMOR || item.tval == TV_DRAG_ARMOR; }

// The weapon range starts at TV_HAFTED here, not at TV_DIGGING as in tester_melee_weapon.
bool tester_enchantable_armour_or_weapon(const Item& item) {
    return item.tval == TV_BOW || tval_in(item, TV_HAFTED, TV_SWORD) || tester_armour(item);
}

// equip_slot_for_item gives -1 or an equipment slot, so this comparison only turns away -1. Rings
// pass whichever hand it names.
bool tester_wearable(const Item& item) { return equip_slot_for_item(item) > INVEN_OVERFLOW; }

bool tester_magic_device(const Item& item) {
    return item.tval == TV_STAFF || item.tval == TV_WAND || item.tval == TV_ROD;
}

bool tester_jewellery(const Item& item) { return item.tval == TV_AMULET || item.tval == TV_RING; }

bool tester_matches_tval(const Item& item) { return item.tval == item_tester_class; }

// The blessing may come from the object or from its kind, and it lets a polearm or sword through;
// other classes pass without one.
bool tester_blessed_or_not_polearm_or_sword(const Item& item) {
    if (((item.flags3 | kind_flags3(item)) & ITEM3_BLESSED) != 0) return true;
    return item.tval != TV_POLEARM && item.tval != TV_SWORD;
}

// A curse rules an object out even when it has a name. To-hit and to-damage count as a sum, so +5
// and -3 is good while +3 and -3 is not. The real values are read, whether or not the player knows
// them.
bool tester_good_item(const Item& item) {
    if (item.ident & IDENT_CURSED) return false;
    return item.name != 0 || item.to_a > 0 || item.to_h + item.to_d > 0;
}

bool tester_spell_book(const Item& item) { return tval_in(item, TV_LIFE_BOOK, TV_ARCANE_BOOK); }
