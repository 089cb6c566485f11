/*
 * Rolls traps onto the level and carries out what they do when set up, disarmed, struck by a
 * projection or sprung. Placement draws a kind from the weighted table, creates its field and runs
 * the init slot, which settles the variant byte. The hit handlers receive the link of the trap's
 * field, reveal the trap in most cases, and then go by its variant, the saving throw or the armour
 * test; both tests read the power byte. Some traps are used up and removed at the end of their
 * handler, while the rest stay on the grid. A handler that acts on the level before removing its
 * trap keeps the field's index, because the link may by then lead to another field.
 */
#include "level/traps.h"

#include <algorithm>

#include "effect/ancient_curse.h"
#include "effect/directional_effects.h"
#include "effect/elemental_harm.h"
#include "effect/player_elemental_harm.h"
#include "effect/item_transforms.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "effect/room_lighting.h"
#include "effect/teleport.h"
#include "effect/view_effects.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/level_changes.h"
#include "level/level_gen.h"
#include "level/map_display.h"
#include "monster/monster_placement.h"
#include "monster/spell_choice.h"
#include "monster/summoning.h"
#include "object/inventory.h"
#include "object/pack.h"
#include "player/deferred_work.h"
#include "player/horror.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/polymorph.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "records/save_load.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "level/grid.h"
#include "world/level_quests.h"

namespace {

// Data bytes of a trap.
constexpr int trap_difficulty_byte = 0;
constexpr int trap_power_byte = 1;
// This byte changes meaning: before init it holds the number of variants, afterwards the variant
// chosen.
constexpr int trap_variant_byte = 3;

constexpr int trap_door_sound = 58;
constexpr uint8_t torch_sval = 1;
constexpr uint8_t lantern_sval = 2;

int trap_variant(const FieldRecord& field) { return field.data[trap_variant_byte]; }

// Draws random numbers at each call, so a handler asks once and acts on that answer.
bool trap_beats_save_of(const FieldRecord& field) { return trap_beats_save(trap_power(field)); }

bool resists_poison() { return player->resist_poison_perm || player->resist_poison > 0; }

bool feather_falls() { return player->feather_fall != 0; }

// The weight of a row at the depth, 0 when it is too deep for it.
int trap_weight(const TrapTableRow& row, int depth) {
    // The weight shrinks with the distance below the row's minimum depth. At depth 5 a row with
    // minimum 5 weighs 128 / 15 = 8 and one with minimum 0 weighs 128 / 20 = 6. From 114 levels
    // below the minimum the whole division gives 0, since 128 / 129 rounds down.
    return row.min_depth <= depth ? 128 / (depth - row.min_depth + 15) : 0;
}

// Falling through a trap door leaves the level at once for the next depth, so none is allowed at
// depth 0, below 126 or on a level that has a quest.
bool trap_door_refused(int depth) { return depth == 0 || depth > 126 || quest_on_level(depth) != 0; }

// The fixed five and five of both trap tests: true, false, or neither (-1).
int fixed_trap_answer() {
    // Rolls 0..4 answer true, 5..9 answer false, and 10..99 leave the matter to the caller's own
    // comparison.
    const int roll = rng_below(100);
    if (roll >= 10) return -1;
    return roll < 5 ? 1 : 0;
}

// A pick of the filled pack slots, each as likely; -1 with none.
int random_filled_pack_slot() {
    // The first pass only counts, so that a single draw can be made over the filled slots and
    // empty ones never waste it.
    int filled = 0;
    for (int slot = 0; slot < pack_slot_count; ++slot)
        if (inventory[static_cast<size_t>(slot)].kind != 0) ++filled;
    if (filled == 0) return -1;
    int pick = rng_below(filled);
    // The pick is counted down on filled slots only, as the kind is tested first. With slots 0, 2
    // and 5 filled and a pick of 1, slot 0 brings it to 0 and slot 2 is returned.
    for (int slot = 0; slot < pack_slot_count; ++slot)
        if (inventory[static_cast<size_t>(slot)].kind != 0 && pick-- == 0) return slot;
    return -1;
}

// Reveals the trap of the link; the handlers that need nothing else first.
FieldRecord& revealed(int16_t* link) {
    // The reference points into field_list itself, so what is changed through it changes the trap
    // on the level.
    FieldRecord& field = field_list[*link];
    reveal_trap_field(field);
    return field;
}

}  // namespace

int trap_power(const FieldRecord& field) { return field.data[trap_power_byte]; }

void place_random_trap(int y, int x, bool mark) {
    if (!strictly_inside_level_bounds(y, x)) return;
    const int depth = player->depth;
    int total = 0;
    // The same weights are summed again during the draw, so the depth must not change between the
    // two passes.
    for (const TrapTableRow& row : trap_table) total += trap_weight(row, depth);
    // Far below every row's depth all weights are 0: nothing to draw.
    if (total == 0) return;
    int kind = 0;
    // A refused trap door discards the whole draw and repeats it with unchanged weights, which can
    // end only if another row has weight. At depth 0 two rows do, kinds 23 and 24, each with 128 /
    // 15 = 8.
    do {
        const int draw = rng_below(total);
        int sum = 0;
        for (const TrapTableRow& row : trap_table) {
            sum += trap_weight(row, depth);
            // Each row owns as many draws as it weighs. At depth 0 the total is 16: draws 0..7
            // give kind 23 and 8..15 give kind 24. A row of weight 0 leaves the sum unchanged and
            // so can't be picked.
            if (draw < sum) {
                kind = row.kind;
                break;
            }
        }
    } while (kind == FIELD_KIND_TRAP_DOOR && trap_door_refused(depth));
    const int16_t index = field_place(y, x, kind);
    // Index 0 means that no field was placed, and then there is nothing to initialise or mark.
    if (index == 0) return;
    // Init works through the newest link, so it must follow the placement before another field is
    // placed.
    field_run_slot(field_newest_link, FIELD_SLOT_INIT, nullptr);
    // The kind is tested again because init has run in between; a record without a kind gets no
    // mark.
    if (mark && field_list[index].kind != 0) field_list[index].info |= FIELD_INFO_XXX12;
}

bool trap_beats_save(int power) {
    const int fixed = fixed_trap_answer();
    // The fixed answer comes before the power is looked at, so even a trap of power 0 acts five
    // times in a hundred.
    if (fixed >= 0) return fixed == 1;
    if (power <= 0) return false;
    // A saving throw of 1 or less draws 0.
    // The trap's draw, then the save's, in that order.
    const int attack = rng_below(power) + 1;
    // A tie goes to the player. With power 50 against a saving throw of 80, the trap draws 1..50
    // and the player 1..80, so an attack of 30 succeeds only against 1..29.
    return attack > rng_below(player->skill_save) + 1;
}

bool trap_hits_armour(int power) {
    const int fixed = fixed_trap_answer();
    if (fixed >= 0) return fixed == 1;
    if (power <= 0) return false;
    // Armour is not rolled: three quarters of it, rounded down, is the number to beat. Armour 41
    // gives 41 * 3 / 4 = 30, so power 60 hits on 31..60, half of its draws. A power no higher than
    // that number hits only through the fixed answer.
    return rng_below(power) + 1 > (player->base_ac + player->to_ac) * 3 / 4;
}

void reveal_trap_field(FieldRecord& field) {
    // The message, flags and redraw belong to the first discovery only; walking onto a known trap
    // skips to the interruption.
    if (!(field.info & FIELD_INFO_VIS)) {
        field.info |= FIELD_INFO_VIS;
        field.info &= static_cast<uint16_t>(~FIELD_INFO_NO_LOOK);
        show_message("You found a trap!");
        // A grid out of view keeps its old look for now, and only the field's flags change.
        if (strictly_inside_level_bounds(field.y, field.x) && (grid_at(field.y, field.x).info & GRID_VIEW))
            memorize_and_redraw_grid(field.y, field.x);
    }
    interrupt_player(false);
}

void field_action_trap_init(int16_t* link, void*) {
    FieldRecord& field = field_list[*link];
    // A count n becomes a variant from 0 to n - 1: 5 gives 0..4, the cases the gas and element
    // handlers know. A byte of 0 stays 0 without a draw. This must run once per field, as a second
    // run would take the chosen variant for a count and narrow it.
    if (field.data[trap_variant_byte] != 0)
        field.data[trap_variant_byte] = static_cast<uint8_t>(rng_below(field.data[trap_variant_byte]));
}

void field_action_trap_disarm(int16_t* link, void* data) {
    const FieldRecord& field = field_list[*link];
    // Without data the attempt counts as skill 0, which still leaves the minimum chance below.
    const FieldInteractPower skill = data ? *static_cast<const FieldInteractPower*>(data) : 0;
    // Half the difficulty comes off the skill, and at least 2 in 100 remains. Skill 60 against
    // difficulty 50 gives 60 - 25 = 35 in 100; a result of 100 or more can't fail.
    const int32_t chance = std::max<int32_t>(2, skill - field.data[trap_difficulty_byte] / 2);
    if (rng_below(100) < chance) field_remove_at_link(link);
}

void field_action_trap_gf(int16_t* link, void* data) {
    if (data == nullptr) return;
    FieldProjectionNotice& notice = *static_cast<FieldProjectionNotice*>(data);
    if (notice.type != GF_KILL_DOOR && notice.type != GF_KILL_TRAP) return;
    const FieldRecord& field = field_list[*link];
    // Here the full difficulty counts, not half as in disarming: damage 60 against difficulty 50
    // gives 10 in 100, and weaker projections fall back to 2.
    const int32_t chance = std::max<int32_t>(2, notice.damage - field.data[trap_difficulty_byte]);
    if (rng_below(100) >= chance) return;
    // Only the message and the noticed flag depend on the player seeing it; the trap is removed
    // either way.
    if (notice.visible) {
        notice.noticed = 1;
        show_message("There is a bright flash of light!");
    }
    field_remove_at_link(link);
}

void field_action_hit_trap_door(int16_t* link, void*) {
    revealed(link);
    // The test follows the reveal, so a floating player passes unharmed but learns where the trap
    // is.
    if (feather_falls()) {
        show_message("You fly over a trap door.");
        return;
    }
    // Once the player is already leaving, a second fall would add another level to the depth and
    // more damage.
    if (player->leaving) return;
    show_message("You have fallen through a trap door!");
    play_sound_event(trap_door_sound);
    damage_player(dice_sum(4, 8), "a trap door");
    // The save comes after the damage but before leaving and depth change, and is left out when
    // the fall has brought hit points below 0.
    if (autosave_l && player->hp >= 0) save_game(true);
    // The next level places the player at random.
    player->leaving = 1;
    ++player->depth;
}

void field_action_hit_trap_pit(int16_t* link, void*) {
    revealed(link);
    if (feather_falls()) {
        show_message("You fly over a pit trap.");
        return;
    }
    show_message("You have fallen into a pit!");
    damage_player(dice_sum(3, 8), "a pit trap");
}

void field_action_hit_trap_spike(int16_t* link, void*) {
    revealed(link);
    if (feather_falls()) {
        show_message("You fly over a spiked pit.");
        return;
    }
    show_message("You fall into a spiked pit!");
    int damage = dice_sum(4, 8);
    // Half of the falls end here with the plain 4d8.
    if (rng_below(100) >= 50) {
        damage_player(damage, "a pit trap");
        return;
    }
    show_message("You are impaled!");
    damage *= 2;
    // Bleeding grows by up to the doubled damage on top of what is there: a roll of 18 becomes 36
    // damage and adds 1..36.
    change_bleeding_level(player->bleeding + rng_below(damage) + 1);
    damage_player(damage, "a spiked pit");
}

void field_action_hit_trap_poison_pit(int16_t* link, void*) {
    revealed(link);
    if (feather_falls()) {
        show_message("You fly over a spiked pit.");
        return;
    }
    show_message("You fall into a spiked pit!");
    int damage = dice_sum(6, 8);
    if (rng_below(100) >= 50) {
        damage_player(damage, "a pit trap");
        return;
    }
    show_message("You are impaled on poisonous spikes!");
    damage *= 2;
    change_bleeding_level(player->bleeding + rng_below(damage) + 1);
    // Resistance spares the player more than the poison, as it also avoids the second doubling. A
    // roll of 27 is 54 once impaled; without resistance it becomes 108, which bounds the poison
    // added and is also the damage dealt. Bleeding was drawn before that, from 1..54.
    if (resists_poison()) {
        show_message("The poison does not affect you!");
    } else {
        damage *= 2;
        change_poison_timer(player->poison + rng_below(damage) + 1);
    }
    damage_player(damage, "a spiked pit");
}

void field_action_hit_trap_curse(int16_t* link, void*) {
    // Taken before anything happens, while the link still leads to this trap.
    const int16_t index = *link;
    if (!trap_beats_save_of(revealed(link))) return;
    const int depth = player->depth;
    show_message("There is a flash of shimmering light!");
    curse_equipment(depth, depth / 10);
    // At depth 30 this passes on 1..29 of 100, and the two tests after it on 1..29 of 500. Each is
    // drawn only when the one before has failed, so at most one of the three outcomes happens.
    if (rng_below(100) + 1 < depth) {
        bool stop = false;
        int summoned = 0;
        // The result of one curse is handed to the next call, but the loop itself goes on only by
        // the draw, one time in six.
        do stop = unleash_ancient_curse(stop, summoned);
        while (rng_below(6) == 0);
    } else if (rng_below(500) + 1 < depth) {
        blast_weapon_curse();
    } else if (rng_below(500) + 1 < depth) {
        blast_armour_curse();
    }
    // The curse may have summoned onto this grid: delete by index.
    field_remove(index);
}

void field_action_hit_trap_teleport(int16_t* link, void*) {
    // The reveal comes before the jump, while the player still stands at the trap; the trap stays
    // behind for the next visit.
    if (!trap_beats_save_of(revealed(link))) return;
    show_message("You hit a teleport trap!");
    teleport_player_randomly(100);
}

void field_action_hit_trap_element(int16_t* link, void*) {
    // There is no save against these; a variant outside 0..4 only reveals the trap.
    switch (trap_variant(revealed(link))) {
        case 0:
            show_message("You are enveloped in flames!");
            harm_player_fire(dice_sum(4, 6), "a fire trap");
            break;
        case 1:
            show_message("You are splashed with acid!");
            harm_player_acid(dice_sum(4, 6), "an acid trap");
            break;
        case 2:
            show_message("A pungent green gas surrounds you!");
            // The gas does no direct damage: it adds 10..30 to the poison already running.
            if (!resists_poison()) change_poison_timer(player->poison + rng_below(21) + 10);
            break;
        case 3:
            show_message("You are splashed with freezing liquid!");
            harm_player_cold(dice_sum(4, 6), "a cold trap");
            break;
        case 4:
            show_message("You are hit by a spark!");
            harm_player_elec(dice_sum(4, 6), "an electric trap");
            break;
        default: break;
    }
}

void field_action_hit_trap_ba_element(int16_t* link, void*) {
    constexpr int ball_damage = 350;
    constexpr int ball_radius = 4;
    constexpr int harm = 150;
    // The ball and the player's own harm are separate amounts. The ball is launched with 350, and
    // the player then takes 150 through the call for that element, whatever the ball does around
    // them.
    switch (trap_variant(revealed(link))) {
        case 0:
            show_message("You are enveloped in a ball of flames!");
            launch_ball_in_direction(GF_FIRE, 0, ball_damage, ball_radius);
            harm_player_fire(harm, "a fire trap");
            break;
        case 1:
            show_message("You are soaked with acid!");
            launch_ball_in_direction(GF_ACID, 0, ball_damage, ball_radius);
            harm_player_acid(harm, "an acid trap");
            break;
        case 2:
            show_message("A pungent grey gas surrounds you!");
            launch_ball_in_direction(GF_POIS, 0, ball_damage, ball_radius);
            // This variant replaces the direct harm with 100..150 more poison, which resistance
            // prevents entirely.
            if (!resists_poison()) change_poison_timer(player->poison + rng_below(51) + 100);
            break;
        case 3:
            show_message("You are soaked with freezing liquid!");
            launch_ball_in_direction(GF_ICE, 0, ball_damage, ball_radius);
            harm_player_cold(harm, "a cold trap");
            break;
        case 4:
            show_message("You are hit by lightning!");
            launch_ball_in_direction(GF_ELEC, 0, ball_damage, ball_radius);
            harm_player_elec(harm, "a lightning trap");
            break;
        default: break;
    }
}

void field_action_hit_trap_gas(int16_t* link, void*) {
    switch (trap_variant(revealed(link))) {
        case 0:
            show_message("A blue gas surrounds you!");
            // The one gas here that no resistance is asked about; it adds 20..40.
            change_slowness_timer(player->slowness + rng_below(21) + 20);
            break;
        case 1:
            show_message("A black gas surrounds you!");
            if (!player->resist_blindness) change_blindness_timer(player->blindness + rng_below(51) + 25);
            break;
        case 2:
            show_message("A gas of scintillating colors surrounds you!");
            if (!player->resist_confusion) change_confusion_timer(player->confusion + rng_below(21) + 10);
            break;
        case 3:
            show_message("A strange white mist surrounds you!");
            // Free action ends the case after the mist is described, so neither the sleep nor the
            // nightmare follows.
            if (player->free_action) break;
            show_message("You fall asleep.");
            if (option_on(opt::ironman_nightmare)) show_nightmare_vision();
            change_paralysis_timer(player->paralysis + rng_below(11) + 5);
            break;
        case 4:
            // The wording matches the confusing gas, so the message alone does not tell the player
            // which of the two it was.
            show_message("A gas of scintillating colors surrounds you!");
            if (!player->resist_chaos) change_hallucination_timer(player->hallucination + rng_below(21) + 10);
            break;
        default: break;
    }
}

void field_action_hit_trap_trap(int16_t* link, void*) {
    const int16_t index = *link;
    if (!trap_beats_save_of(revealed(link))) return;
    show_message("There is a bright flash of light!");
    cast_projection(0, 1, player->y, player->x, 0, GF_MAKE_TRAP, PF_JUMP | PF_GRID | PF_HIDE);
    // The new traps may lie before this one on the grid: delete by index.
    field_remove(index);
}

void field_action_hit_trap_temp_stat(int16_t* link, void*) {
    static constexpr int stats[] = {STAT_STR, STAT_DEX, STAT_CON};
    const int variant = trap_variant(revealed(link));
    // The variant indexes the three stats above, so a larger value must stop here before it reads
    // past them.
    if (variant > 2) return;
    if (trap_hits_armour(trap_power(field_list[*link]))) {
        show_message("A small dart hits you!");
        damage_player(dice_sum(1, 4), "a dart trap");
        drain_stat(stats[variant]);
    } else {
        show_message("A small dart barely misses you.");
    }
}

void field_action_hit_trap_perm_stat(int16_t* link, void*) {
    // Here the byte is the stat's own number, not a position in a short list as for the other dart
    // trap.
    const int stat = trap_variant(revealed(link));
    // The byte comes from the kinds' file or a savefile: only a stat acts.
    if (stat >= stat_count) return;
    if (trap_hits_armour(trap_power(field_list[*link]))) {
        show_message("A small dart hits you!");
        damage_player(dice_sum(1, 4), "a dart trap");
        lower_stat_value(stat, 30, true);
    } else {
        show_message("A small dart barely misses you.");
    }
}

void field_action_hit_trap_lose_xp(int16_t* link, void*) {
    FieldRecord& field = field_list[*link];
    // The save is made before the reveal, so a player who withstands this trap gets no message and
    // no interruption, and it stays hidden.
    if (!trap_beats_save_of(field)) return;
    reveal_trap_field(field);
    show_message("Your head throbs!");
    // A fifth of the current experience, rounded down: 1004 loses 200, and less than 5 loses
    // nothing.
    drain_experience(player->exp / 5, "an experience drain trap");
}

void field_action_hit_trap_disenchant(int16_t* link, void*) {
    if (!trap_beats_save_of(revealed(link))) return;
    // Asked after the save, so a resistant player still learns of the trap and feels that it
    // acted.
    if (player->resist_disenchantment) {
        show_message("You feel the air throb.");
        return;
    }
    show_message("There is a bright flash of light!");
    disenchant_random_slot();
}

void field_action_hit_trap_drop_item(int16_t* link, void*) {
    if (!trap_beats_save_of(revealed(link))) return;
    show_message("You fumble with your equipment!");
    const int slot = random_filled_pack_slot();
    if (slot < 0) return;
    const Item& item = inventory[static_cast<size_t>(slot)];
    // The whole stack is dropped. A cursed pick stays where it is and no other slot is tried, so a
    // pack full of cursed items is often left alone.
    if (!(item.ident & IDENT_CURSED)) drop_from_pack(slot, item.number);
}

void field_action_hit_trap_mutate(int16_t* link, void*) {
    if (!trap_beats_save_of(revealed(link))) return;
    gain_mutation(0);
}

void field_action_hit_trap_new_life(int16_t* link, void*) {
    const int16_t index = *link;
    if (!trap_beats_save_of(revealed(link))) return;
    if (player->mutations[0] || player->mutations[1] || player->mutations[2]) {
        show_message("You are cured of all mutations.");
        player->mutations[0] = player->mutations[1] = player->mutations[2] = 0;
        // The bonuses are worked out again at once, so the mutations' effects are gone before the
        // handler ends.
        player->update |= UPDATE_BONUS;
        run_pending_work();
    }
    // Outside the test above: the trap is used up even by a player who had no mutations.
    field_remove(index);
}

void field_action_hit_trap_no_lite(int16_t* link, void*) {
    if (!trap_beats_save_of(revealed(link))) return;
    show_message("Darkness surrounds you!");
    Item& light = inventory[INVEN_LITE];
    // Only a light of these two svals loses its fuel; another kind of light keeps burning, though
    // the room goes dark in every case.
    if (light.kind != 0 && light.tval == TV_LITE && (light.sval == torch_sval || light.sval == lantern_sval))
        light.timeout = 0;
    darken_room_at(player->y, player->x);
    player->update |= UPDATE_LIGHT;
    player->window |= WINDOW_EQUIPMENT;
}

void field_action_hit_trap_hunger(int16_t* link, void*) {
    const int16_t index = *link;
    if (!trap_beats_save_of(revealed(link))) return;
    show_message("You suddenly feel very, very hungry!");
    // The level is only ever lowered, so a player already at 1000 or less is not fed by the trap.
    if (player->food > 1000) change_food_level(1000);
    field_remove(index);
}

void field_action_hit_trap_no_gold(int16_t* link, void*) {
    if (!trap_beats_save_of(revealed(link))) return;
    show_message("Your purse becomes weightless!");
    // Rounds down, so 101 becomes 50 and a single piece is lost.
    player->gold /= 2;
    player->redraw |= REDRAW_GOLD;
    player->window |= WINDOW_CHARACTER;
}

void field_action_hit_trap_haste_monster(int16_t* link, void*) {
    const int16_t index = *link;
    if (!trap_beats_save_of(revealed(link))) return;
    show_message("A shrill note sounds!");
    haste_all_in_view();
    field_remove(index);
}

void field_action_hit_trap_raise_mon(int16_t* link, void*) {
    if (!trap_beats_save_of(revealed(link))) return;
    show_message("You smell something musty.");
    raise_corpses_in_view(player->y, player->x, false);
}

void field_action_hit_trap_drain_magic(int16_t* link, void*) {
    if (!trap_beats_save_of(revealed(link))) return;
    show_message("Static fills the air.");
    // Ten draws over the whole pack, repeats and empty slots included, so ten is the most that can
    // be drained. A slot drawn again has nothing left and is passed over.
    for (int i = 0; i < 10; ++i) {
        Item& item = inventory[static_cast<size_t>(rng_below(pack_slot_count))];
        if ((item.tval != TV_STAFF && item.tval != TV_WAND) || item.pval <= 0) continue;
        // A wand keeps count of what it spent, for recharging.
        if (item.tval == TV_WAND) item.ac = static_cast<int16_t>(item.ac + item.pval);
        item.pval = 0;
        // Emptied items may now stack or sort differently.
        player->notice |= NOTICE_COMBINE | NOTICE_REORDER;
        player->window |= WINDOW_PACK;
    }
}

void field_action_hit_trap_aggravate(int16_t* link, void*) {
    if (!trap_beats_save_of(revealed(link))) return;
    show_message("Shouts fill the air!");
    provoke_all_monsters(0);
}

void field_action_hit_trap_summon(int16_t* link, void*) {
    const int16_t index = *link;
    if (!trap_beats_save_of(revealed(link))) return;
    show_message("Zap!");
    summon_monster_near(0, player->y, player->x, player->depth, 0, true, false, false);
    field_remove(index);
}

void field_action_hit_trap_lose_memory(int16_t* link, void*) {
    // Called here because the branch that succeeds never reveals the trap, and revealing is what
    // interrupts the player elsewhere.
    interrupt_player(false);
    FieldRecord& field = field_list[*link];
    // The outcome is the reverse of the other traps: one that succeeds wipes memory and stays
    // unrevealed, and only a player who withstands it finds it.
    if (trap_beats_save_of(field)) {
        show_message("You are not sure what just happened!");
        forget_knowledge();
    } else {
        reveal_trap_field(field);
    }
}
