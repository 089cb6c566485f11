/*
 * Decides which objects acid, lightning, fire and cold can harm, and applies damage and changes to
 * what the player carries: stacks destroyed, armour corroded or proofed, equipment cursed, bolts
 * branded. The tests have two layers, the kind of object and then its ignore flag, and
 * destroy_pack_share takes a test of that shape as its argument. Changes to worn equipment set
 * update and window bits so that bonuses are worked out later. Polymorph of monsters, revealing
 * the wilderness and the horror of seeing certain monsters are handled here as well.
 */
#include "effect/elemental_harm.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "data/item_kind_file.h"
#include "effect/item_enchanting.h"
#include "effect/potion_shatter.h"
#include "game/item_commands.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "monster/monster_list.h"
#include "monster/monster_names.h"
#include "monster/monster_placement.h"
#include "monster/race_selection.h"
#include "object/inventory.h"
#include "object/item_flags.h"
#include "object/item_names.h"
#include "object/item_selector.h"
#include "object/item_stacking.h"
#include "object/magic_application.h"
#include "object/pack.h"
#include "player/deferred_work.h"
#include "player/horror.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/polymorph.h"
#include "player/timed_effects.h"
#include "player/virtues.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "world/wild_blocks.h"

bool item_harmed_by_acid(const Item& item) {
    switch (item.tval) {
        case TV_SKELETON: case TV_JUNK: case TV_CHEST: case TV_ARROW: case TV_BOLT: case TV_BOW:
        case TV_HAFTED: case TV_POLEARM: case TV_SWORD: case TV_STAFF: case TV_SCROLL:
            return true;
        default:
            // Relies on the armour classes being numbered in one unbroken run; a class numbered in
            // between would be harmed as well.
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
            // The books are likewise a range of class numbers, so a new class inside it would
            // burn.
            return item.tval >= TV_LIFE_BOOK && item.tval <= TV_ARCANE_BOOK;
    }
}

// Class 2 has no name of its own but breaks in the cold all the same.
bool item_harmed_by_cold(const Item& item) { return item.tval == 2 || item.tval == TV_POTION || item.tval == TV_FLASK; }

namespace {

// The ignore flags sit in the third flag word. The flags come from item_flags and not from the
// item's own flags3 field.
bool lacks_ignore_flag(const Item& item, uint32_t ignore) {
    uint32_t f1, f2, f3;
    item_flags(item, f1, f2, f3);
    return (f3 & ignore) == 0;
}

constexpr int ruined_weapon_ego = 126;
// Bounds the search in pick_polymorph_race, which might otherwise go on for ever when no race fits
// the level range.
constexpr int polymorph_tries = 1000;
constexpr int ruined_armour_ego = 127;
constexpr int artifact_resist_odds = 3;  // resists unless the draw is 0

// Gives -5 to -10. Each bonus makes its own call, so to-hit and to-damage can differ.
int16_t blasted_bonus() { return static_cast<int16_t>(-(rng_below(6) + 5)); }

// The object keeps its kind but loses every power and bonus it had, and
// carries the ruin's curse in their place.
bool blast_with_curse(int slot, bool weapon) {
    Item& item = inventory[static_cast<size_t>(slot)];
    // The one case that answers false: an artifact that resists still answers true, since there
    // was something to blast.
    if (item.kind == 0) return false;
    char name[item_name_length + 1];
    // Taken before the changes, so the message names the object as it was.
    describe_item(name, sizeof name, item, false, 0);
    if (item_is_artifact(item) && rng_below(artifact_resist_odds) != 0) {
        show_message_formatted("A %s tries to %s, but your %s resists the effects!", "terrible black aura",
                               weapon ? "surround your weapon" : "surround your armor", name);
        return true;
    }
    show_message_formatted("A terrible black aura blasts your %s!", name);
    adjust_virtue(VIRTUE_MYSTICISM, -5);
    if (weapon) {
        item.to_h = blasted_bonus();
        item.to_d = blasted_bonus();
        item.to_a = 0;
    } else {
        item.to_a = blasted_bonus();
        item.to_h = item.to_d = 0;
    }
    item.ac = 0;
    item.dd = item.ds = 1;
    // The old flags must be cleared before the ruin's are applied, or the curse would be wiped out
    // with them.
    item.flags1 = item.flags2 = item.flags3 = 0;
    apply_ego_flags(item, weapon ? ruined_weapon_ego : ruined_armour_ego);
    item.ident |= IDENT_CURSED | IDENT_WORTHLESS;
    player->update |= UPDATE_BONUS | UPDATE_MANA;
    player->window |= WINDOW_EQUIPMENT | WINDOW_CHARACTER;
    return true;
}

}  // namespace

// The kind is tested first, so flags are gathered only for objects the element can harm at all.
// The other three work the same way.
bool item_destroyable_by_acid(const Item& item) { return item_harmed_by_acid(item) && lacks_ignore_flag(item, ITEM3_IGNORE_ACID); }
bool item_destroyable_by_elec(const Item& item) { return item_harmed_by_elec(item) && lacks_ignore_flag(item, ITEM3_IGNORE_ELEC); }
bool item_destroyable_by_fire(const Item& item) { return item_harmed_by_fire(item) && lacks_ignore_flag(item, ITEM3_IGNORE_FIRE); }
bool item_destroyable_by_cold(const Item& item) { return item_harmed_by_cold(item) && lacks_ignore_flag(item, ITEM3_IGNORE_COLD); }

bool blast_weapon_curse() { return blast_with_curse(INVEN_WIELD, true); }
bool blast_armour_curse() { return blast_with_curse(INVEN_BODY, false); }

// Every unit of a stack has its own draw, so a stack of 10 at 20 percent loses 2 on average. Empty
// slots and artifacts are passed over, and the answer counts units, not stacks.
int destroy_pack_share(bool (*test)(const Item&), int percent) {
    int total = 0;
    // The slot is advanced by hand in the body, because an emptied slot must be looked at again.
    for (int slot = 0; slot < pack_slot_count;) {
        Item& item = inventory[static_cast<size_t>(slot)];
        int lost = 0;
        if (item.kind != 0 && !item_is_artifact(item) && test(item))
            for (int unit = 0; unit < item.number; ++unit)
                if (rng_below(100) < percent) ++lost;
        if (lost == 0) {
            ++slot;
            continue;
        }
        char name[item_name_length + 1];
        describe_item(name, sizeof name, item, false, 3);
        // The prefix stops at the y and the format adds "our": losing 3 of 5 gives "Some of your",
        // losing a lone object gives "Your". It needs the number from before the loss.
        const char* prefix = item.number == 1      ? "Y"
                             : lost == item.number ? "All of y"
                             : lost == 1           ? "One of y"
                                                   : "Some of y";
        show_message_formatted("%sour %s (%c) %s destroyed!", prefix, name, inventory_slot_letter(slot),
                               lost == 1 ? "was" : "were");
        // However many units went, the stack breaks open once.
        if (item_is_potion(item)) apply_potion_shatter(0, player->y, player->x, item.kind);
        // Called while the stack still has its full number; the count drops on the next line.
        reduce_charges(item, lost);
        change_pack_quantity(slot, -lost);
        total += lost;
        if (inventory[static_cast<size_t>(slot)].number == 0) {
            // The next stack moves up into this slot and still gets its draws.
            remove_empty_pack_slot(slot);
            continue;
        }
        ++slot;
    }
    return total;
}

// Picks one of six armour slots with equal chance, worn or not. False means the slot was empty; an
// unaffected piece still answers true.
bool damage_random_armour() {
    static constexpr int slots[] = {INVEN_BODY, INVEN_SHIELD, INVEN_OUTER, INVEN_HANDS, INVEN_HEAD, INVEN_FEET};
    const int slot = slots[rng_below(static_cast<int>(std::size(slots)))];
    Item& item = inventory[static_cast<size_t>(slot)];
    if (item.kind == 0) return false;
    char name[item_name_length + 1];
    describe_item(name, sizeof name, item, false, 0);
    const bool artifact = item_is_artifact(item);
    const char* owner = artifact ? "The" : "Your";
    uint32_t f1 = 0, f2 = 0, f3 = 0;
    item_flags(item, f1, f2, f3);
    if (f3 & ITEM3_IGNORE_ACID) {
        show_message_formatted("%s %s is unaffected!", owner, name);
        return true;
    }
    // The sum of base and bonus is what wears down. Base 4 with a bonus of -3 still loses a point
    // and reaches 0; from then on an ordinary piece has an even chance to crumble at every hit.
    if (item.ac + item.to_a > 0) {
        --item.to_a;
        show_message_formatted("%s %s is damaged!", owner, name);
    } else if (artifact || rng_below(2) == 0) {
        // An artifact is never lost to the acid.
        return true;
    } else {
        show_message_formatted("%s %s crumbles into dust!", owner, name);
        change_pack_quantity(slot, -item.number);
        remove_empty_pack_slot(slot);
    }
    // Reached only when the piece was damaged or lost, so the early returns request no update.
    player->update |= UPDATE_BONUS;
    player->window |= WINDOW_EQUIPMENT | WINDOW_CHARACTER;
    return true;
}

bool rustproof_armour_prompt() {
    // The tester is shared state that choose_item reads, so it must be set just before the call.
    item_tester_hook = tester_armour;
    int index = 0;
    if (!choose_item(&index, "Rustproof which piece of armour? ", "You have nothing to rustproof.",
                     USE_EQUIPMENT | USE_PACK | USE_FLOOR))
        return false;
    Item& item = item_record(index);
    char name[item_name_length + 1];
    describe_item(name, sizeof name, item, false, 0);
    // A negative index stands for an object on the floor, which is not called the player's own.
    const char* owner = index < 0 ? "The" : "Your";
    // This is the flag that damage_random_armour and item_destroyable_by_acid look for.
    item.flags3 |= ITEM3_IGNORE_ACID;
    // Only a piece that is not cursed has its penalty lifted; a cursed one keeps it but is still
    // protected.
    if (item.to_a < 0 && !(item.ident & IDENT_CURSED)) {
        show_message_formatted("%s %s look%s as good as new!", owner, name, item.number == 1 ? "s" : "");
        item.to_a = 0;
    }
    show_message_formatted("%s %s %s now protected against corrosion.", owner, name, item.number == 1 ? "is" : "are");
    return true;
}

// Brands at most one stack, the first to pass. Each stack that qualifies has 25 chances in 100,
// from draws of 75 to 99, so two such stacks succeed about 44 times in 100. The answer is true
// even on failure.
bool brand_quiver_bolts(int ego) {
    for (int slot = 0; slot < pack_slot_count; ++slot) {
        Item& item = inventory[static_cast<size_t>(slot)];
        if (item.kind == 0 || item.tval != TV_BOLT || item.name != 0 ||
            (item.ident & (IDENT_CURSED | IDENT_WORTHLESS)) || rng_below(100) <= 74)
            continue;
        show_message(ego == 122   ? "Your bolts are covered in a fiery aura!"
                     : ego == 123 ? "Your bolts are branded in frost!"
                                  : "Your bolts shimmer violently!");
        apply_ego_flags(item, ego);
        // The enchantment strength is 2 to 6.
        enchant_item_bonus(item, rng_below(5) + 2, ENCHANT_TO_HIT | ENCHANT_TO_DAM);
        return true;
    }
    if (option_on(opt::flush_failure)) request_input_flush();
    show_message("The enchantment failed.");
    return true;
}

int pick_polymorph_race(int race_index) {
    const MonsterRace& old = monster_races.records[race_index];
    // Giving back the same index means no change, which is how transform_monster_at reads it.
    if (old.flags[0] & (MONSTER1_UNIQUE | MONSTER1_QUESTOR)) return race_index;
    // The quotients run from 0 to 20 but are mostly small, since the draw is divided by 1 to 9: 20
    // / 1 is 20, while 5 / 8 is 0.
    const int below = (rng_below(20) + 1) / (rng_below(9) + 1);
    const int above = (rng_below(20) + 1) / (rng_below(9) + 1);
    // A level 20 monster at depth 30 looks for races at level 25 + 5 = 30.
    const int level = (old.level + player->depth) / 2 + 5;
    for (int tries = 0; tries < polymorph_tries; ++tries) {
        const int candidate = pick_monster_race(level);
        if (candidate == 0) break;
        const MonsterRace& race = monster_races.records[candidate];
        if (race.flags[0] & MONSTER1_UNIQUE) continue;
        // With an old level of 20, below 2 and above 3, levels 17 to 24 are accepted.
        if (race.level >= old.level - below - 1 && race.level <= old.level + above + 1) return candidate;
    }
    return race_index;
}

bool transform_monster_at(int y, int x) {
    const int index = grid_at(y, x).monster;
    if (index <= 0) return false;
    player->update |= UPDATE_MONSTER_LIGHTS;
    const MonsterRecord& monster = monster_list[index];
    // Race and attitude must be read before remove_monster, after which the record no longer
    // describes this monster.
    const int old_race = monster.race;
    const int new_race = pick_polymorph_race(old_race);
    if (new_race == old_race) return false;
    const bool friendly = (monster.status & (STATUS_FRIENDLY | STATUS_PET)) != 0;
    const bool pet = (monster.status & STATUS_PET) != 0;
    remove_monster(index);
    if (place_monster_of_race(y, x, new_race, false, false, friendly, pet)) return true;
    // Whatever the grid, the old monster comes back.
    monster_placement_checks_terrain = 0;
    // Only race, grid and attitude are handed over, so wounds or sleep are not carried across. The
    // terrain check must be switched back on right after, as it is shared by other placements.
    place_monster_of_race(y, x, old_race, false, false, friendly, pet);
    monster_placement_checks_terrain = 1;
    return false;
}

void reveal_wilderness_area(int radius, int x, int y) {
    // The bounds clip the square to the map, so a centre near the edge is allowed.
    for (int cy = std::max(0, y - radius); cy <= y + radius && cy < wild_size; ++cy)
        for (int cx = std::max(0, x - radius); cx <= x + radius && cx < wild_size; ++cx) {
            const int distance = grid_distance(y, x, cy, cx);
            // With a radius of 10, grids at distance 1 to 5 always become known, one at 8 does so
            // 5 times in 8, and those at 10 or more never do.
            if (distance < radius && rng_below(distance) < radius / 2) wild_map_rows[cy][cx].flags |= WILD_KNOWN;
        }
}

// A chain of ways out, in order: unseen or harmless, a pet (which goes on only 1 time in 8), and a
// first throw that passes. Later steps count on the earlier ones having failed.
void check_visage_horror(int index) {
    const MonsterRecord& monster = monster_list[index];
    MonsterRace& race = monster_races.records[monster.race];
    const int power = horror_power(race);
    if (!monster.visible || !(race.flags[3] & MONSTER4_ELDRITCH_HORROR)) return;
    if ((monster.status & STATUS_PET) && rng_below(8) != 0) return;
    if (horror_throw_passes(power)) return;
    std::string name;
    describe_monster(name, monster, 0);
    // A hallucinating player laughs it off and returns before the race's horror is learned.
    if (player->hallucination) {
        show_message_formatted("You behold the %s visage of %s!", funny_adjective(), name.c_str());
        laugh_at_horror(race.level);
        return;
    }
    show_message_formatted("You behold the %s visage of %s!", horror_adjective(), name.c_str());
    // Comes before the exemptions below, so an imp or an undead player learns it as well.
    learn_race_horror(race);
    if (player->race_id == RACE_IMP) return;
    // At level 30 an undead player is spared 55 times in 100, and from level 75 always.
    if (undead_player_race() && rng_below(100) < player->level + 25) return;
    // A second throw picks between two outcomes that never come together: a pass costs knowledge
    // and returns, a failure goes on to fear and hallucination.
    if (horror_throw_passes(power)) {
        if (forget_knowledge()) show_message("You forget everything in your utmost terror!");
        player->update |= UPDATE_BONUS;
        run_pending_updates_and_redraws();
        return;
    }
    // Resistance to fear still lets 1 in 5 through. The fear grows by 10 to 20, the hallucination
    // below by 150 to 400.
    if (!player->resist_fear || rng_below(5) == 0) change_fear_timer(player->fear + rng_below(11) + 10);
    if (!player->resist_chaos) change_hallucination_timer(player->hallucination + rng_below(251) + 150);
}
