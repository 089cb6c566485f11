/*
 * Keeps what the player has learned, in two places: `ident` bits and known flag words on the
 * object, and aware and tried marks on its kind. An object counts as known through either one, so
 * making a kind aware can reveal all its objects at once.
 */
#include "object/item_knowledge.h"

#include "data/item_kind_file.h"
#include "object/object_kinds.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {
// The flags an object shows as soon as its numbers are known.
constexpr uint32_t hand_flags = ITEM2_TWO_HAND | ITEM2_HALF_HAND;
constexpr uint32_t plain_sight_flags = ITEM3_GUN | ITEM3_THROW | ITEM3_LITE;
// Stops the build if any of these flags changes its bit.
static_assert(hand_flags == 0xc0 && plain_sight_flags == 0x2048);
}  // namespace

bool item_kind_tells_all(const Item& item) {
    const ItemKind& kind = item_kind(item);
    return kind.easy_know != 0 && kind.aware != 0;
}

bool item_counts_as_known(const Item& item) {
    return (item.ident & IDENT_KNOWN) != 0 || item_kind_tells_all(item);
}

// Does not set IDENT_KNOWN, so item_known_flags shows the copied words only once the object counts
// as known.
void mark_item_fully_known(Item& item) {
    item.feeling = 0;
    item.ident = static_cast<uint8_t>((item.ident & ~IDENT_SENSED) | IDENT_FULLY_KNOWN);
    item.known_flags1 = item.flags1;
    item.known_flags2 = item.flags2;
    item.known_flags3 = item.flags3;
}

void mark_item_known(Item& item) {
    item.feeling = 0;
    item.ident = static_cast<uint8_t>((item.ident & ~(IDENT_SENSED | IDENT_EMPTY)) | IDENT_KNOWN);
    // Added with OR, so flags learned earlier are kept.
    item.known_flags2 |= item.flags2 & hand_flags;
    item.known_flags3 |= item.flags3 & plain_sight_flags;
}

void mark_kind_aware(const Item& item) {
    if (ItemKind* kind = kind_record(item.kind)) kind->aware = 1;
}

void mark_kind_tried(const Item& item) {
    if (ItemKind* kind = kind_record(item.kind)) kind->tried = 1;
}

int16_t find_kind(int tval, int sval) {
    int16_t chosen = 0;
    int found = 0;
    // Starts at 1 because kind 0 means no object, which leaves 0 free as the "not found" result.
    for (size_t k = 1; k < item_kinds.count; ++k) {
        const ItemKind& kind = item_kinds.records[k];
        if (kind.tval != tval) continue;
        if (sval == ANY_SVAL) {
            // The n-th match replaces the choice with chance 1/n: an even draw.
            if (rng_below(++found) == 0) chosen = static_cast<int16_t>(k);
            continue;
        }
        if (kind.sval == sval) return static_cast<int16_t>(k);
    }
    if (sval != ANY_SVAL) show_message_formatted("No object (%d,%d)", tval, sval);
    return chosen;
}
