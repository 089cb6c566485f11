/*
 * Makes objects known to the player, and can also strip one back to its plain kind. Both identify
 * prompts go through identify_item, which settles any curse from the black aura first, then
 * rewards knowledge, marks the object known and records a fixed artifact. Full identification adds
 * its own marks on top and shows the details. An ordinary object struck by the aura is rebuilt
 * where it lies, so references and list links to it stay good.
 */
#include "effect/item_identification.h"

#include "data/artifact_file.h"
#include "game/item_commands.h"
#include "game/potion_mixing.h"
#include "object/inventory.h"
#include "object/item_information.h"
#include "object/item_knowledge.h"
#include "object/item_names.h"
#include "object/item_selector.h"
#include "object/magic_application.h"
#include "object/object_kinds.h"
#include "player/deferred_work.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/virtues.h"
#include "records/notes_file.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

constexpr int black_aura_row = 92;
constexpr int ruin_ego = 127;
constexpr uint8_t artifact_found = 2;
constexpr int detail_full = 3;
constexpr int choose_anywhere = USE_EQUIPMENT | USE_PACK | USE_FLOOR;

void request_item_refresh() {
    player->update |= UPDATE_BONUS;
    player->notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT | WINDOW_CHARACTER;
}

// The activation number doubles as the artifact's index, counted from ACTIVATE_FIXED_ARTIFACT. The
// caller checks the lower end and the count here guards the upper.
void record_artifact_found(const Item& item) {
    const size_t number = static_cast<size_t>(item.activate - ACTIVATE_FIXED_ARTIFACT);
    if (number >= artifacts.count) return;
    ArtifactRecord& artifact = artifacts.records[number];
    // The found mark makes the note a single event: identifying the same artifact again writes
    // nothing.
    if (artifact.created == artifact_found) return;
    if (option_on(opt::auto_notes) && option_on(opt::take_notes)) {
        char name[item_name_length + 1];
        describe_item(name, sizeof name, item, false, 0);
        // The fixed words take 10 characters and the terminator one, so 16 spare bytes hold the
        // longest name.
        char note[item_name_length + 16];
        format_into(note, sizeof note, "Found The %s", name);
        add_note(note, 'A');
    }
    artifact.created = artifact_found;
}

// Ruin: the bonuses turn bad, the base numbers and powers go, and a curse of
// worthlessness takes their place.
void ruin_item(Item& item) {
    // A nonzero bonus of either sign becomes -5 to -10; a zero stays zero. So +7 may turn into -8.
    for (int16_t Item::*bonus : {&Item::to_a, &Item::to_h, &Item::to_d})
        if (item.*bonus != 0) item.*bonus = static_cast<int16_t>(-(5 + rng_below(6)));
    item.ac = 0;
    item.dd = item.ds = 1;
    item.flags1 = item.flags2 = item.flags3 = 0;
    // Must follow the clearing of the flags, or the ego's own would be wiped as well.
    apply_ego_flags(item, ruin_ego);
    item.ident |= IDENT_CURSED | IDENT_WORTHLESS;
    player->update |= UPDATE_BONUS | UPDATE_MANA;
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT | WINDOW_CHARACTER;
}

// Rebuilt in place: where it lies and who holds it stay.
void rebuild_from_kind(Item& item) {
    // A full copy is taken first, because the rebuild below overwrites the place, links and count
    // that are then put back.
    const Item old = item;
    init_item_from_kind(item, old.kind);
    item.number = old.number;
    item.y = old.y;
    item.x = old.x;
    item.marked = old.marked;
    item.next_item = old.next_item;
    item.held_by = old.held_by;
    const int level = player->depth;
    // The third argument is the depth less the kind's level: at depth 30 a level 10 kind gives 20.
    apply_magic_for_level(item, level, level - item_kind_level(item), MAGIC_GOOD);
}

void report_identified(int index) {
    const Item& item = item_record(index);
    char name[item_name_length + 1];
    describe_item(name, sizeof name, item, true, detail_full);
    // Indices from INVEN_WIELD up are worn, those from zero below it are in the pack, and negative
    // ones lie on the floor.
    if (index >= INVEN_WIELD)
        show_message_formatted("%^s: %s (%c).", equip_slot_phrase(index), name, inventory_slot_letter(index));
    else if (index >= 0)
        show_message_formatted("In your pack: %s (%c).", name, inventory_slot_letter(index));
    else
        show_message_formatted("On the ground: %s.", name);
}

bool choose_to_identify(int* index, ItemTester tester) {
    item_tester_hook = tester;
    return choose_item(index, "Identify which item? ", "You have nothing to identify.", choose_anywhere);
}

// A kind with no flavour has nothing to learn, so it counts as aware from the start.
bool kind_unflavoured_or_aware(const Item& item) {
    const ItemKind& kind = item_kind(item);
    return kind.flavour == 0 || kind.aware != 0;
}

}  // namespace

void curse_item_on_identify(Item& item) {
    // Objects that go in no equipment slot are never cursed here; the rest are struck 1 time in
    // 13.
    if (equip_slot_for_item(item) < INVEN_WIELD) return;
    if (rng_below(13) != 0) return;
    const bool artifact = item_is_artifact(item);
    if (!artifact) {
        item.ident |= IDENT_CURSED;
        rebuild_from_kind(item);
    }
    // Set after the rebuild so that the curse holds on the new object; artifacts skip the rebuild
    // and keep their powers, but are cursed too.
    item.ident |= IDENT_CURSED;
    // Ruin strikes 1 cursed object in 666, and an artifact only 1 in 1998.
    if (rng_below(666) == 0 && (!artifact || rng_below(3) == 0)) ruin_item(item);
}

void identify_item(Item& item) {
    // Done before the marks below, so they apply to the object as the curse leaves it.
    if (has_mutation(black_aura_row)) curse_item_on_identify(item);
    // Tested before anything is marked, and paid again on later identifications until the object
    // is fully known.
    if (!(item.ident & IDENT_FULLY_KNOWN)) adjust_virtue(VIRTUE_KNOWLEDGE, item_is_artifact(item) ? 3 : 1);
    mark_kind_aware(item);
    mark_item_known(item);
    if (item.activate >= ACTIVATE_FIXED_ARTIFACT) record_artifact_found(item);
    request_item_refresh();
}

bool tester_unidentified(const Item& item) {
    const ItemKind& kind = item_kind(item);
    // Easily known kinds need no mark on the object itself once the kind is aware.
    const bool known = (item.ident & IDENT_KNOWN) || (kind.easy_know && kind.aware);
    return !(kind_unflavoured_or_aware(item) && known);
}

bool tester_not_fully_known(const Item& item) {
    // Potions stay eligible even when fully known, since full identification also teaches their
    // mixes.
    if (item.tval == TV_POTION) return true;
    return !(kind_unflavoured_or_aware(item) && (item.ident & IDENT_FULLY_KNOWN));
}

bool identify_item_prompt() {
    int index = 0;
    if (!choose_to_identify(&index, tester_unidentified)) return false;
    identify_item(item_record(index));
    report_identified(index);
    return true;
}

bool identify_item_fully_prompt() {
    int index = 0;
    if (!choose_to_identify(&index, tester_not_fully_known)) return false;
    Item& item = item_record(index);
    identify_item(item);
    // Comes after identify_item, whose reward is withheld from fully known objects.
    mark_item_fully_known(item);
    if (item.tval == TV_POTION) learn_potion_mixes(item);
    run_pending_updates_and_redraws();
    report_identified(index);
    show_item_information(item);
    return true;
}

bool strip_item_magic() {
    int index = 0;
    if (!choose_item(&index, "Use which item? ", "You have nothing you can use.", choose_anywhere)) return false;
    show_message("There is a bright flash of light!");
    Item& item = item_record(index);
    const ItemKind& kind = item_kind(item);
    item.discount = 0;
    item.ident = 0;
    item.inscription = 0;
    item.activate = 0;
    item.feeling = 0;
    // The carried weight follows the object's, or it would drift for good.
    if (index >= 0) player->pack_weight += (kind.weight - item.wgt) * item.number;
    take_kind_numbers(item, kind);
    item.name = 0;
    item.flags1 = item.flags2 = item.flags3 = 0;
    // A rod stack holds the sum for its units: three rods of a kind with 10 get 30 in both fields.
    if (item.tval == TV_ROD) item.timeout = item.pval = static_cast<int16_t>(kind.pval * item.number);
    // The marks were zeroed above, so worthlessness and the kind's own light curse are worked out
    // anew.
    if (item.cost <= 0) item.ident |= IDENT_WORTHLESS;
    if (kind.flags[2] & ITEM3_LIGHT_CURSE) item.ident |= IDENT_CURSED;
    return true;
}
