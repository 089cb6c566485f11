/*
 * Decides whether two objects may share a pile, and shares out or adds up their charges when piles
 * are split or joined. items_stack only answers the question; merge_stacks does the joining
 * without asking it, so a caller has to test first. The charge routines divide by the pile's count
 * and leave that count alone, so they must run before the caller lowers it. For wands and staffs
 * pval holds the charges left and ac those spent.
 */
#include "object/item_stacking.h"

#include <algorithm>
#include <cstring>

#include "object/item_knowledge.h"
#include "terminal/option_table.h"
#include "terminal/string_pool.h"

namespace {

constexpr int max_stack = 99;

bool is_charged_device(const Item& item) {
    return item.tval == TV_WAND || item.tval == TV_STAFF || item.tval == TV_ROD;
}

bool is_known(const Item& item) { return item_counts_as_known(item); }

// Staffs are told apart by their charges only once those are known, or
// when there are none.
bool staff_charges_known(const Item& item) {
    return (item.ident & (IDENT_EMPTY | IDENT_KNOWN)) != 0 || item_kind_tells_all(item);
}

// The knowledge of both must match as well, so a known and an unknown pile stay apart even with
// equal bonuses. Two unknown piles can still pass, which is what lets unidentified ammunition
// merge; jewellery_alike is stricter.
bool same_numbers(const Item& a, const Item& b) {
    return is_known(a) == is_known(b) && a.to_h == b.to_h && a.to_d == b.to_d && a.to_a == b.to_a &&
           a.pval == b.pval && a.ac == b.ac && a.dd == b.dd && a.ds == b.ds;
}

bool jewellery_alike(const Item& a, const Item& b) { return is_known(a) && is_known(b) && same_numbers(a, b); }

// The tests of the object's class, before flags, names and notes.
bool class_allows_stack(const Item& a, const Item& b) {
    // Looking at one tval is enough because items_stack has already found the kinds equal.
    const uint8_t tval = a.tval;
    if (tval == TV_CHEST || tval == TV_FIGURINE || tval == TV_STATUE) return false;
    if ((tval >= TV_BOW && tval <= TV_SWORD) || (tval >= TV_BOOTS && tval <= TV_DRAG_ARMOR)) {
        // Weapons and armour do as lights do, without the torch shortcut:
        // two blades of different bonuses must never merge.
        if (!option_on(opt::stack_allow_items)) return false;
        return a.timeout == b.timeout && jewellery_alike(a, b);
    }
    if (tval == TV_LITE) {
        if (a.timeout != b.timeout) return false;
        return a.sval == 1 || jewellery_alike(a, b);  // torches burn alike whatever is known
    }
    if (tval == TV_AMULET || tval == TV_RING) return jewellery_alike(a, b);
    if (tval >= TV_SHOT && tval <= TV_BOLT) return same_numbers(a, b);
    // Differing charge counts do not keep staffs or wands apart, since merge_stacks adds them up.
    if (tval == TV_STAFF) return staff_charges_known(a) && staff_charges_known(b);
    if (tval == TV_WAND) return is_known(a) == is_known(b);
    if (tval == TV_ROD || tval == TV_SCROLL || tval == TV_POTION || tval == TV_FOOD) return true;
    return is_known(a) && is_known(b);
}

bool same_text(int16_t a, int16_t b) {
    const char* ta = interned_string_text(a);
    const char* tb = interned_string_text(b);
    // Two missing texts are equal, and a missing one differs from any text.
    if (ta == nullptr || tb == nullptr) return ta == tb;
    return std::strcmp(ta, tb) == 0;
}

}  // namespace

// Expects the full count still in source.number and an amount no larger than it.
void split_charges(Item& source, Item& destination, int amount) {
    if (source.number == 0 || !is_charged_device(source)) return;
    // Multiplying before dividing keeps the fraction until last. Four wands with 10 charges left
    // and 6 spent, one split off: 16 / 4 gives a share of 4, so the part takes 4 spent and none
    // left, and the pile keeps 10 and 2.
    const int share = amount * (source.pval + source.ac) / source.number;
    if (source.tval == TV_ROD) {
        destination.pval = static_cast<int16_t>(amount * source.pval / source.number);
    } else if (source.ac > share) {
        // The spent charges go with the part split off first.
        destination.pval = 0;
        destination.ac = static_cast<int16_t>(share);
        source.ac = static_cast<int16_t>(source.ac - share);
    } else {
        destination.pval = static_cast<int16_t>(share - source.ac);
        destination.ac = 0;
        source.ac = 0;
    }
    if (amount < source.number) source.pval = static_cast<int16_t>(source.pval - destination.pval);
    if (source.tval == TV_ROD && source.timeout != 0) {
        // Three rods with pval 30 and timeout 15, one split off: it gets pval 10 and a timeout
        // capped at 10, and the other two keep 20 and 5.
        destination.timeout = std::min(destination.pval, source.timeout);
        if (amount < source.number) source.timeout = static_cast<int16_t>(source.timeout - destination.timeout);
    }
}

// Rounding favours what remains: three wands with 10 charges lose 3 for one wand and keep 7.
// Removing the whole pile changes nothing here.
void reduce_charges(Item& item, int amount) {
    if (!is_charged_device(item) || item.number == 0 || amount >= item.number) return;
    item.pval = static_cast<int16_t>(item.pval - amount * item.pval / item.number);
    item.ac = static_cast<int16_t>(item.ac - amount * item.ac / item.number);
}

bool items_stack(const Item& a, const Item& b) {
    if (a.kind != b.kind) return false;
    if (!class_allows_stack(a, b)) return false;
    if (a.flags1 != b.flags1 || a.flags2 != b.flags2 || a.flags3 != b.flags3) return false;
    constexpr uint8_t bad_marks = IDENT_CURSED | IDENT_WORTHLESS;
    if ((a.ident & bad_marks) != (b.ident & bad_marks)) return false;
    if (a.name != b.name) return false;
    // Two different notes keep piles apart under any option; stack_force_notes only lets a noted
    // pile join one without a note.
    if (a.inscription != 0 && b.inscription != 0 && !same_text(a.inscription, b.inscription)) return false;
    if (!option_on(opt::stack_force_notes) && !same_text(a.inscription, b.inscription)) return false;
    if (!option_on(opt::stack_force_costs) && a.discount != b.discount) return false;
    // 60 and 39 fit, 60 and 40 do not; there is no partial merge.
    return a.number + b.number <= max_stack;
}

void merge_stacks(Item& into, const Item& from) {
    const int total = into.number + from.number;
    // The average needs the old count, so it precedes the update of number. Ten at 50 and thirty
    // at 10 give 800 / 40 = 20. The guard avoids dividing by zero for two empty piles.
    if (total > 0)
        into.discount = static_cast<uint8_t>((into.discount * into.number + from.discount * from.number) / total);
    into.number = static_cast<uint8_t>(std::min(total, max_stack));
    if (item_counts_as_known(from)) mark_item_known(into);
    // The store mark survives only if both piles carry it, whereas knowledge from either one
    // spreads to the whole.
    if (((into.ident ^ from.ident) & IDENT_STORE_BOUGHT) != 0) into.ident &= static_cast<uint8_t>(~IDENT_STORE_BOUGHT);
    into.ident |= from.ident & IDENT_FULLY_KNOWN;
    if (from.inscription != 0) into.inscription = from.inscription;
    if (from.feeling != 0) into.feeling = from.feeling;
    if (into.tval == TV_ROD) {
        into.pval = static_cast<int16_t>(into.pval + from.pval);
        into.timeout = static_cast<int16_t>(into.timeout + from.timeout);
    } else if (into.tval == TV_WAND || into.tval == TV_STAFF) {
        into.pval = static_cast<int16_t>(into.pval + from.pval);
        into.ac = static_cast<int16_t>(into.ac + from.ac);
        // A pile marked empty may just have gained charges, and the mark would then be false.
        if (into.pval != 0) into.ident &= static_cast<uint8_t>(~IDENT_EMPTY);
    }
}
