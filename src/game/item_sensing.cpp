/*
 * Works out a one-word feeling about how good an item is, either by chance while it is carried or
 * at once for an item the player picks. sense_inventory draws once against item_sensing_odds, then
 * walks the slots, while meditate_on_item skips the odds and takes the heavy feeling directly.
 * Both paths end in mark_sensed, whose IDENT_SENSED bit keeps later passes of sense_inventory off
 * the item. The class table decides how often a pass succeeds and whether its feelings are the
 * fine or the coarse kind.
 */
#include "game/item_sensing.h"

#include "data/item_kind_file.h"
#include "level/level_changes.h"
#include "object/inventory.h"
#include "object/item_value.h"
#include "object/item_flags.h"
#include "object/item_names.h"
#include "object/item_selector.h"
#include "object/pack.h"
#include "player/deferred_work.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

// Indexed by ItemFeeling, so the order here must follow the enum.
const char* const item_feeling_words[item_feeling_count] = {
    "",     "broken", "terrible", "worthless", "cursed", "uncursed", "average",
    "good", "excellent", "special", "bad",      "dubious", "tainted",
};

namespace {

struct ClassSensing {
    int32_t base;
    bool heavy;
};
// Rows are indexed by class_id. For the mage and high mage only heavy matters, since
// item_sensing_odds has its own formula for them and ignores base.
constexpr ClassSensing class_sensing[class_count] = {
    {9000, true},    {240000, false}, {10000, false}, {20000, true},  {95000, true},  {77777, true},
    {75000, false},  {80000, true},   {20000, false}, {55000, false}, {240000, false},
};

const ClassSensing& sensing_of_class() { return class_sensing[player->class_id < class_count ? player->class_id : 0]; }

bool cursed(const Item& item) { return (item.ident & IDENT_CURSED) != 0; }
bool broken(const Item& item) { return (item.ident & IDENT_WORTHLESS) != 0; }
// The hit and damage bonuses count as a sum: +5 and -2 give 3 and pass, +3 and -5 give -2 and do
// not. A positive armour bonus is enough by itself.
bool enchanted(const Item& item) { return item.to_a > 0 || item.to_h + item.to_d > 0; }

uint32_t third_flags(const Item& item) {
    uint32_t f1 = 0, f2 = 0, f3 = 0;
    item_flags(item, f1, f2, f3);
    return f3;
}

bool kind_is_obvious(const Item& item) {
    // A kind outside the table answers false here, before it can be used as an index.
    if (item.kind <= 0 || static_cast<size_t>(item.kind) >= item_kinds.count) return false;
    const ItemKind& kind = item_kinds.records[item.kind];
    return kind.aware && kind.easy_know;
}

bool sensed_class(uint8_t tval, bool heavy) {
    // Both tests are ranges, so they depend on the numeric order of the TV_ values. Figurines give
    // something away to light sensing only.
    if (tval >= TV_SHOT && tval <= TV_SWORD) return true;
    if (tval >= TV_BOOTS && tval <= TV_DRAG_ARMOR) return true;
    return !heavy && tval == TV_FIGURINE;
}


// The black aura lies twelve times in thirteen.
uint8_t distorted(uint8_t feeling) {
    if (rng_below(13) == 0) return feeling;
    switch (feeling) {
        case FEEL_TERRIBLE: return FEEL_SPECIAL;
        case FEEL_WORTHLESS: return FEEL_EXCELLENT;
        case FEEL_CURSED: return rng_below(3) == 0 ? FEEL_AVERAGE : FEEL_GOOD;
        case FEEL_AVERAGE: return rng_below(2) == 0 ? FEEL_BAD : FEEL_GOOD;
        case FEEL_GOOD: return rng_below(3) == 0 ? FEEL_AVERAGE : FEEL_CURSED;
        case FEEL_EXCELLENT: return FEEL_WORTHLESS;
        case FEEL_SPECIAL: return FEEL_TERRIBLE;
        case FEEL_BAD: return rng_below(3) == 0 ? FEEL_AVERAGE : FEEL_CURSED;
        default: return feeling;
    }
}

void mark_sensed(Item& item, uint8_t feeling) {
    item.ident |= IDENT_SENSED;
    item.feeling = feeling;
    // The bits only request the combining and sorting, so slots stay where they are while
    // sense_inventory is still walking them.
    player->notice |= NOTICE_COMBINE | NOTICE_REORDER;
}

void report_feeling(int slot, const Item& item, uint8_t feeling) {
    if (option_on(opt::disturb_minor)) interrupt_player(false);
    char name[80];
    describe_item(name, sizeof name, item, false, 0);
    const char* verb = item.number == 1 ? "is" : "are";
    if (slot >= INVEN_WIELD)
        show_message_formatted("You feel the %s (%c) you are %s %s %s...", name, inventory_slot_letter(slot),
                               equip_slot_phrase(slot), verb, item_feeling_words[feeling]);
    else
        show_message_formatted("You feel the %s (%c) in your pack %s %s...", name, inventory_slot_letter(slot), verb,
                               item_feeling_words[feeling]);
}

}  // namespace

int32_t item_sensing_odds() {
    const int level = player->level;
    const int class_id = player->class_id;
    // These two classes improve with level, the others with its square: a base of 9000 at level 20
    // gives 9000 / 440 = 20, a chance of 1 in 20.
    if (class_id == CLASS_MAGE || class_id == CLASS_HIGH_MAGE) return 240000 / (level + 5);
    return sensing_of_class().base / (level * level + 40);
}

// The first match wins, so the order matters: artifacts, then named items, then plain ones. A
// broken plain item is reported as broken even when its bonuses are positive.
uint8_t sense_item_heavy(const Item& item) {
    const uint32_t f3 = third_flags(item);
    if (f3 & ITEM3_INSTA_ART) return broken(item) || cursed(item) ? FEEL_TERRIBLE : FEEL_SPECIAL;
    if (item.name != 0) {
        if ((f3 & ITEM3_LIGHT_CURSE) || broken(item)) return FEEL_WORTHLESS;
        return cursed(item) ? FEEL_TAINTED : FEEL_EXCELLENT;
    }
    if (broken(item)) return FEEL_BROKEN;
    if (enchanted(item)) return cursed(item) ? FEEL_DUBIOUS : FEEL_GOOD;
    if (cursed(item)) return FEEL_CURSED;
    return item_value(item) != 0 ? FEEL_AVERAGE : FEEL_BAD;
}

// A curse is tested first and hides the rest, so a cursed artifact feels merely cursed.
uint8_t sense_item_light(const Item& item) {
    if (cursed(item)) return FEEL_CURSED;
    if (broken(item)) return FEEL_BROKEN;
    if ((third_flags(item) & ITEM3_INSTA_ART) || item.name != 0 || enchanted(item)) return FEEL_GOOD;
    return item_value(item) != 0 ? FEEL_NONE : FEEL_BAD;
}

void sense_inventory() {
    if (player->confusion) return;
    const ClassSensing& sensing = sensing_of_class();
    // One draw decides the whole pass; failing it leaves every slot unsensed this time.
    if (rng_below(item_sensing_odds()) != 0) return;
    bool heavy = sensing.heavy;
    for (int slot = 0; slot < inventory_slot_count; ++slot) {
        Item& item = inventory[slot];
        if (item.kind == 0 || !sensed_class(item.tval, heavy)) continue;
        if ((item.ident & (IDENT_SENSED | IDENT_KNOWN)) || kind_is_obvious(item)) continue;
        // Worn items skip this draw, while each pack item gets through one time in five.
        if (slot < INVEN_WIELD && rng_below(5) != 0) continue;
        // Once raised, heavy stays raised for the slots that follow, which also shuts out
        // figurines there.
        if (has_mutation(MUT_WHITE_AURA) && rng_below(13) == 0) heavy = true;
        uint8_t feeling = heavy ? sense_item_heavy(item) : sense_item_light(item);
        // Left unmarked, so the item is considered again on later passes.
        if (feeling == FEEL_NONE) continue;
        if (has_mutation(MUT_BLACK_AURA)) feeling = distorted(feeling);
        report_feeling(slot, item, feeling);
        mark_sensed(item, feeling);
        player->window |= WINDOW_PACK | WINDOW_EQUIPMENT;
    }
}

bool meditate_on_item(ItemChooser choose) {
    int index = 0;
    if (!choose(&index, "Meditate on which item? ", "You have nothing appropriate.", 7)) return false;
    // Floor objects come back as negative indexes into the level's list.
    Item& item = index >= 0 ? inventory[index] : item_list[-index];
    // IDENT_SENSED is not tested, so an item with only a coarse feeling can be given the fine one
    // here.
    if ((item.ident & IDENT_KNOWN) || kind_is_obvious(item)) {
        show_message("You cannot find out anything more about that.");
        return true;
    }
    const uint8_t feeling = sense_item_heavy(item);
    char name[80];
    describe_item(name, sizeof name, item, false, 0);
    show_message_formatted("You feel that the %s %s %s...", name, item.number == 1 ? "is" : "are",
                           item_feeling_words[feeling]);
    mark_sensed(item, feeling);
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT | WINDOW_CHARACTER;
    return true;
}
