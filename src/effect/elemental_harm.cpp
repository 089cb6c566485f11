#include "effect/elemental_harm.h"

#include "data/item_kind_file.h"
#include "object/item_flags.h"

bool item_harmed_by_acid(const Item& item) {
    switch (item.tval) {
        case TV_SKELETON: case TV_JUNK: case TV_CHEST: case TV_ARROW: case TV_BOLT: case TV_BOW:
        case TV_HAFTED: case TV_POLEARM: case TV_SWORD: case TV_STAFF: case TV_SCROLL:
            return true;
        default:
            return item.tval >= TV_BOOTS && item.tval <= TV_DRAG_ARMOR;
    }
}

bool item_harmed_by_elec(const Item& item) { return item.tval == TV_RING || item.tval == TV_WAND; }

bool item_harmed_by_fire(const Item& item) {
    switch (item.tval) {
        case TV_CHEST: case TV_ARROW: case TV_BOW: case TV_HAFTED: case TV_POLEARM: case TV_BOOTS:
        case TV_GLOVES: case TV_CLOAK: case TV_SOFT_ARMOR: case TV_LITE: case TV_STAFF: case TV_SCROLL:
            return true;
        default:
            return item.tval >= TV_LIFE_BOOK && item.tval <= TV_ARCANE_BOOK;
    }
}

// Class 2 has no name of its own but breaks in the cold all the same.
bool item_harmed_by_cold(const Item& item) { return item.tval == 2 || item.tval == TV_POTION || item.tval == TV_FLASK; }

namespace {

bool lacks_ignore_flag(const Item& item, uint32_t ignore) {
    uint32_t f1, f2, f3;
    item_flags(item, f1, f2, f3);
    return (f3 & ignore) == 0;
}

}  // namespace

bool item_destroyable_by_acid(const Item& item) { return item_harmed_by_acid(item) && lacks_ignore_flag(item, ITEM3_IGNORE_ACID); }
bool item_destroyable_by_elec(const Item& item) { return item_harmed_by_elec(item) && lacks_ignore_flag(item, ITEM3_IGNORE_ELEC); }
bool item_destroyable_by_fire(const Item& item) { return item_harmed_by_fire(item) && lacks_ignore_flag(item, ITEM3_IGNORE_FIRE); }
bool item_destroyable_by_cold(const Item& item) { return item_harmed_by_cold(item) && lacks_ignore_flag(item, ITEM3_IGNORE_COLD); }

// ---- Stand-ins, until elemental harm lands. ----
bool blast_weapon_curse() { return false; }
bool blast_armour_curse() { return false; }
int destroy_pack_share(bool (*)(const Item&), int) { return 0; }
bool transform_monster_at(int, int) { return false; }
bool rustproof_armour_prompt() { return false; }
void check_visage_horror(int) {}
// ---- End of stand-ins. ----
