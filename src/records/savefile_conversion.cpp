#include "records/savefile_conversion.h"

#include <cstring>

#include "data/artifact_file.h"
#include "data/ego_item_file.h"
#include "data/item_kind_file.h"
#include "object/item.h"
#include "object/item_names.h"
#include "object/item_value.h"
#include "object/magic_application.h"
#include "records/savefile_stream.h"
#include "terminal/string_pool.h"

namespace {

// The ego-item whose activation older files did not store.
constexpr int EGO_OLD_ACTIVATED = 98;
constexpr uint8_t OLD_EGO_ACTIVATION = 59;
constexpr int16_t OLD_EGO_RECHARGE_BASE = 300;
// Feelings older files kept as inscriptions: the first ten words.
constexpr int OLD_FEELING_WORDS = 10;
// Items of this class are no longer kept.
constexpr uint8_t OLD_DROPPED_CLASS = 10;
constexpr uint8_t SV_OLD_TORCH = 1;
constexpr uint8_t SV_OLD_LANTERN = 2;

template <typename Record>
bool names_a_record(const InfoArray<Record>& array, int index) {
    return index > 0 && static_cast<size_t>(index) < array.count && array.records[index].name != 0 &&
           array.name_of(array.records[index])[0] != '\0';
}

// Revision 18 and lower kept ego-items and artifacts by index and no price.
bool convert_indexed_item(Item& item, const OldItemBytes& old) {
    const ItemKind& kind = item_kinds.records[item.kind];
    item.cost = kind.cost;
    if (is_wearable_class(item)) {
        if (old.ego != 0) {
            if (!names_a_record(ego_item_kinds, old.ego)) return show_invalid_note("ego item", old.ego);
            const EgoItemKind& ego = ego_item_kinds.records[old.ego];
            apply_ego_flags(item, old.ego);
            if (ego.cost == 0) item.ident |= IDENT_WORTHLESS;
            if (old.ego == EGO_OLD_ACTIVATED) {
                item.activate = OLD_EGO_ACTIVATION;
                item.recharge_base = OLD_EGO_RECHARGE_BASE;
                item.recharge_dice = 0;
            }
        } else if (old.artifact != 0) {
            if (!names_a_record(artifacts, old.artifact)) return show_invalid_note("artifact", old.artifact);
            const ArtifactRecord& artifact = artifacts.records[old.artifact];
            item.pval = artifact.pval;
            item.ac = artifact.armour;
            item.dd = artifact.dice;
            item.ds = artifact.sides;
            item.wgt = artifact.weight;
            item.flags1 |= artifact.flags[0];
            item.flags2 |= artifact.flags[1];
            item.flags3 |= artifact.flags[2];
            item.activate = static_cast<uint8_t>(ACTIVATE_FIXED_ARTIFACT + old.artifact);
            item.name = intern_string(artifacts.name_of(artifact));
            item.cost = artifact.cost;
            if (artifact.cost == 0) item.ident |= IDENT_WORTHLESS;
        } else if (item.name != 0) {
            item.activate = old.extra[1];
            item.flags3 |= ITEM3_INSTA_ART;
            item.cost = item_flags_value(item, item.pval) + kind.cost;
        }
    }
    if (item.ident & IDENT_FULLY_KNOWN) {
        item.known_flags1 = item.flags1;
        item.known_flags2 = item.flags2;
        item.known_flags3 = item.flags3;
    }
    return true;
}

// Revision 0 kept a feeling as the item's inscription.
void take_feeling_from_inscription(Item& item) {
    if (item.inscription == 0) return;
    const char* text = interned_string_text(item.inscription);
    for (int feeling = 1; feeling <= OLD_FEELING_WORDS; ++feeling) {
        const char* word = item_feeling_word(feeling);
        if (word == nullptr || std::strcmp(text, word) != 0) continue;
        item.feeling = static_cast<uint8_t>(feeling);
        item.inscription = 0;
        return;
    }
}

}  // namespace

bool dropped_by_older_file(const Item& item) { return savefile_revision <= 14 && item.tval == OLD_DROPPED_CLASS; }

bool convert_older_item(Item& item, const OldItemBytes& old) {
    if (savefile_revision <= 18 && !convert_indexed_item(item, old)) return false;
    if (savefile_revision == 0) take_feeling_from_inscription(item);
    if (savefile_revision <= 24 && item.tval == TV_LITE) {
        // Torches and lanterns burnt their pval; the other lights shine by a flag.
        if (item.sval == SV_OLD_TORCH || item.sval == SV_OLD_LANTERN) {
            item.timeout = item.pval;
            item.pval = 0;
        } else {
            item.flags3 |= ITEM3_LITE;
        }
    }
    if (savefile_older_than(2, 2, 5) && item.tval == TV_ROD) {
        item.timeout = static_cast<int16_t>(item.pval * item.number);
        item.pval = static_cast<int16_t>(item_kinds.records[item.kind].pval * item.number);
    }
    return true;
}
