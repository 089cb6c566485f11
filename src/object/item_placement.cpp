/*
 * Makes random objects and gold and puts them on the level's floor. make_random_item and
 * make_gold_item fill an Item that is not yet on the level. The place functions link it into an
 * empty grid, while drop_item_near looks for the best grid around, may merge it with a stack
 * there, and may lose it. Kinds are drawn through shared state, the theme and kind_hook, so the
 * selection has to be prepared again after each change of the hook.
 */
#include "object/item_placement.h"

#include <cstdio>

#include "data/artifact_file.h"
#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "level/map_display.h"
#include "object/item_knowledge.h"
#include "object/item_names.h"
#include "object/item_stacking.h"
#include "object/kind_allocation.h"
#include "object/magic_application.h"
#include "player/deferred_work.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

constexpr int white_aura_mutation = 95;
constexpr int lava_terrain = FEAT_SHALLOW_LAVA;
constexpr int water_terrain = FEAT_SHALLOW_WATER;
constexpr int drop_sound = 4;
constexpr int artifact_step_walk = 1000;
// Past this the artifact's walk gives up and lands on the player's grid.
constexpr int artifact_walk_limit = 10000;

// Open ground that takes a generated object.
bool takes_placed_object(uint8_t feature) {
    return feature == FEAT_FLOOR || terrain_is_open_ground(feature) || feature == FEAT_GRASS ||
           feature == FEAT_STUMPS || feature >= FEAT_HIGH_GROUND_FIRST;
}

// Gold and dropped objects also go into shallow water, lava and acid.
bool takes_dropped_object(uint8_t feature) {
    return takes_placed_object(feature) || feature == FEAT_SHALLOW_WATER || feature == FEAT_SHALLOW_LAVA ||
           feature == FEAT_SHALLOW_ACID;
}

bool strictly_inside_level(int y, int x) {
    return y > level_min_y && y < level_max_y - 1 && x > level_min_x && x < level_max_x - 1;
}

// Terrain alone is not enough: a field on the grid can forbid objects as well.
bool grid_takes_drop(int y, int x) {
    const GridCell& cell = grid_at(y, x);
    return takes_dropped_object(cell.feature) && field_list_flags(cell.field_head, FIELD_INFO_NO_OBJECT) == 0;
}

// Packs the four bytes with the first one lowest: {10, 80, 10, 0} gives 0x000A500A.
uint32_t theme_word(const uint8_t* theme) {
    return static_cast<uint32_t>(theme[0]) | static_cast<uint32_t>(theme[1]) << 8 |
           static_cast<uint32_t>(theme[2]) << 16 | static_cast<uint32_t>(theme[3]) << 24;
}

// Copies the item into a taken slot at the head of (y, x)'s pile.
int16_t link_at_pile_head(int16_t index, const Item& item, int y, int x) {
    GridCell& cell = grid_at(y, x);
    Item& slot = item_list[index];
    copy_item(slot, item);
    // The place and links are written after the copy, which would otherwise overwrite them with
    // the source's. The old head must be saved in next_item before the grid points to the new
    // slot, or the rest of the pile would be cut off.
    slot.y = static_cast<int16_t>(y);
    slot.x = static_cast<int16_t>(x);
    slot.held_by = 0;
    slot.next_item = cell.object_head;
    cell.object_head = index;
    return index;
}

// "The Iron Spike disappears." / "The Iron Spikes disappear.", and the
// reason in wizard mode.
void report_loss(const char* name, const Item& item, const char* reason) {
    show_message_formatted("The %s disappear%s.", name, item.number == 1 ? "s" : "");
    if (player->wizard) show_message(reason);
}

int pile_size(int16_t head) {
    int count = 0;
    for (int16_t i = head; i != 0; i = item_list[i].next_item) ++count;
    return count;
}

bool pile_stacks_with(int16_t head, const Item& item) {
    for (int16_t i = head; i != 0; i = item_list[i].next_item)
        if (items_stack(item_list[i], item)) return true;
    return false;
}

struct LandingGrid {
    bool found = false;
    int y = 0;
    int x = 0;
};

// The best-scored grid within dy² + dx² ≤ 10 of (y, x), ties chosen evenly.
LandingGrid best_nearby_grid(const Item& item, int y, int x) {
    LandingGrid best;
    // The lowest score a grid can get is 1000 - 495 - 10 = 495, so the first one allowed beats
    // this start.
    int best_score = -1;
    int ties = 0;
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const int distance = dy * dy + dx * dx;
            if (distance > 10) continue;
            const int ty = y + dy;
            const int tx = x + dx;
            if (!strictly_inside_level(ty, tx)) continue;
            if (!line_of_sight_clear(y, x, ty, tx)) continue;
            if (!grid_takes_drop(ty, tx)) continue;
            const int16_t head = grid_at(ty, tx).object_head;
            int k = pile_size(head);
            // From here k is the number of objects the pile would have after the drop; one that
            // joins a stack adds none.
            if (!pile_stacks_with(head, item)) ++k;
            // Without testing_stack a grid must be empty, or hold a single object that this one
            // stacks with.
            if (!option_on(opt::testing_stack) && k > 1) continue;
            if (k > 99) continue;
            // One more object in the pile weighs as much as 5 of squared distance. The centre with
            // one unlike object scores 1000 - 10 = 990 and loses to an empty grid a diagonal step
            // away, with 1000 - 5 - 2 = 993.
            const int score = 1000 - 5 * k - distance;
            if (score < best_score) continue;
            if (score > best_score) ties = 0;
            best_score = score;
            ++ties;
            // The second tied grid replaces the first half the time, the third a third of the
            // time, and so on, which leaves each of them equally likely without a list.
            if (ties >= 2 && rng_below(ties) != 0) continue;
            best = {true, ty, tx};
        }
    }
    return best;
}

// An artifact that found no room walks away until it reaches an empty grid:
// first a step at a time, then anywhere in the level.
LandingGrid artifact_walk(int y, int x) {
    const int height = level_max_y - level_min_y;
    const int width = level_max_x - level_min_x;
    // Fewer than 3 rows or columns leave no inner grid, and the draws below would have an empty
    // range.
    if (height < 3 || width < 3) return {true, player->y, player->x};
    int cy = y;
    int cx = x;
    for (int step = 0; step < artifact_walk_limit; ++step) {
        int ty;
        int tx;
        if (step < artifact_step_walk) {
            ty = cy + rng_below(3) - 1;
            tx = cx + rng_below(3) - 1;
        } else {
            // Gives level_min_y + 1 to level_max_y - 2, just the rows strictly_inside_level
            // accepts.
            ty = level_min_y + 1 + rng_below(height - 2);
            tx = level_min_x + 1 + rng_below(width - 2);
        }
        if (!strictly_inside_level(ty, tx) || !grid_takes_drop(ty, tx)) continue;
        // The walk also moves onto grids that already hold objects and goes on from there; a
        // refused step stays put but still uses up a try.
        cy = ty;
        cx = tx;
        if (grid_at(cy, cx).object_head == 0) return {true, cy, cx};
    }
    // Never lost for want of floor.
    return {true, player->y, player->x};
}

}  // namespace

bool make_random_item(Item& item, int goodness, const uint8_t* theme) {
    int goodness_now = static_cast<uint16_t>(goodness);
    // One chance in 400 of a special artifact for goodness 0. Goodness 15 makes it 400 / 15 = 26,
    // and 40 reaches the floor of 10.
    int chance = 400;
    if (goodness_now != 0) {
        chance = 400 / goodness_now;
        if (chance < 10) chance = 10;
    }
    // This comes after the chance is fixed, so the extra 20 raises the level and the quality but
    // not the odds of a special artifact.
    if (has_mutation(white_aura_mutation) && rng_below(13) == 0) goodness_now += 20;
    int level = object_level + goodness_now;
    if (level > 110) level = 110;

    if (rng_below(chance) == 0 && try_special_artifact(item)) return true;

    int16_t kind_index = 0;
    if (kind_hook != nullptr) {
        // A hook set by the caller stays in force: one pick with no minimum level, and neither
        // theme nor hook is touched.
        kind_index = pick_item_kind(level, 0);
    } else {
        // The minimum is halved after each failed try, up to five: object_level 30 and goodness 20
        // try 40, 20, 10, 5 and 2.
        int minimum = goodness_now < 16 ? 0 : object_level + goodness_now / 2;
        for (int attempt = 0; attempt < 5 && kind_index == 0; ++attempt) {
            set_item_theme(theme_word(theme));
            kind_hook = item_theme_hook;
            prepare_kind_selection();
            kind_index = pick_item_kind(level, minimum);
            minimum /= 2;
        }
        // Without this, later picks would still be bound to the theme used here.
        kind_hook = nullptr;
        prepare_kind_selection();
    }
    if (kind_index == 0) return false;

    init_item_from_kind(item, kind_index);
    const int kind_level = item_kinds.records[kind_index].level;
    apply_magic_for_level(item, level, level - kind_level,
                          goodness_now < 16 ? MAGIC_ROLL_QUALITY : MAGIC_GOOD);

    if (item.tval == TV_SPIKE || (item.tval >= TV_SHOT && item.tval <= TV_BOLT))
        item.number = static_cast<uint8_t>(dice_sum(6, 7));
    else if (item.tval == TV_FOOD && item.sval < 32)
        item.number = static_cast<uint8_t>(1 + rng_below(6));

    // An object from deeper than the player's depth raises the level rating by the difference, so
    // kind level 30 at depth 20 adds 10. Cursed and worthless ones add nothing.
    if ((item.ident & (IDENT_CURSED | IDENT_WORTHLESS)) == 0 && kind_level > player->depth) {
        level_rating = static_cast<int16_t>(level_rating + kind_level - player->depth);
        debug_report_item(item);
    }
    return true;
}

void place_random_item_at(int y, int x, bool good, bool great) {
    if (!strictly_inside_level(y, x)) return;
    const GridCell& cell = grid_at(y, x);
    if (!takes_placed_object(cell.feature) || cell.object_head != 0) return;
    Item item{};
    // Good or great alone gives 15, below the 16 from which make_random_item sets a minimum level
    // and uses MAGIC_GOOD; both together give 30.
    const int goodness = (good ? 15 : 0) + (great ? 15 : 0);
    if (!make_random_item(item, goodness, item_theme.data())) return;
    const int16_t index = take_item_slot();
    if (index == 0) {
        // A fixed artifact that never reached the level may be found later.
        const size_t artifact = item.activate - static_cast<size_t>(ACTIVATE_FIXED_ARTIFACT);
        // An activate below the first artifact code wraps round to a huge size_t, which the test
        // against the count turns away.
        if (option_on(opt::preserve_mode) && item_is_fixed_artifact(item) && artifact < artifacts.count)
            artifacts.records[artifact].created = 0;
        return;
    }
    link_at_pile_head(index, item, y, x);
    memorize_and_redraw_grid(y, x);
}

bool make_gold_item(Item& item, int coin_type) {
    int type = coin_type;
    if (type == 0) {
        // At object_level 10 the draw is 0 to 11, so t runs from 1 to 7 and the type from 0 to 6.
        // One time in fifty up to object_level more is added, and the limits below bring the type
        // back into the table.
        int t = (rng_below(object_level + 2) + 3) / 2;
        if (rng_below(50) == 0) t += rng_below(object_level + 1);
        type = t - 1;
    }
    if (type > GOLD_KIND_COUNT - 1) type = GOLD_KIND_COUNT - 1;
    if (type < 0) type = 0;
    // A kind table cut short of the coins makes no gold rather than reading past its end.
    const size_t kind_index = static_cast<size_t>(FIRST_GOLD_KIND + type);
    if (kind_index >= item_kinds.count) return false;
    init_item_from_kind(item, static_cast<int>(kind_index));
    const int32_t cost = item_kinds.records[kind_index].cost;
    // The two draws in their order, not in whatever order one expression gets.
    const int32_t spread = 8 * rng_below(cost);
    // A cost of 20 gives from 20 + 0 + 9 + 0 = 29 to 20 + 152 + 9 + 7 = 188.
    item.pval = static_cast<int16_t>(cost + spread + 9 + rng_below(8));
    return true;
}

void place_gold_at(int y, int x) {
    if (!strictly_inside_level(y, x)) return;
    const GridCell& cell = grid_at(y, x);
    if (!takes_dropped_object(cell.feature) || cell.object_head != 0) return;
    Item item{};
    if (!make_gold_item(item, 0)) return;
    const int16_t index = take_item_slot();
    if (index == 0) return;
    link_at_pile_head(index, item, y, x);
    memorize_and_redraw_grid(y, x);
}

// Returns the index in item_list where the object landed, which is the stack it joined if there
// was one, or 0 when it was lost.
int drop_item_near(const Item& item, int breakage_percent, int y, int x) {
    char name[160];
    describe_item(name, sizeof name, item, false, 0);
    const bool artifact = item_is_artifact(item);

    // A breakage of 0 or less never breaks anything, as the draw is at least 0.
    if (!artifact && rng_below(100) < breakage_percent) {
        report_loss(name, item, "(breakage)");
        return 0;
    }

    LandingGrid landing = best_nearby_grid(item, y, x);
    if (!landing.found) {
        if (!artifact) {
            report_loss(name, item, "(no floor space)");
            return 0;
        }
        landing = artifact_walk(y, x);
    }
    const int ty = landing.y;
    const int tx = landing.x;
    GridCell& cell = grid_at(ty, tx);

    if (!artifact && cell.feature == lava_terrain &&
        (item.tval == TV_STAFF || item.tval == TV_WAND || item.tval == TV_SCROLL)) {
        // Only a breakage of exactly 0 reports the loss; with any other value, -1 included, the
        // object goes without a word.
        if (breakage_percent == 0) {
            show_message_formatted("The %s burn%s in the lava.", name, item.number == 1 ? "s" : "");
            if (player->wizard) show_message("(contact with lava)");
        }
        return 0;
    }
    if (!artifact && cell.feature == water_terrain && item.tval == TV_RING) {
        if (breakage_percent == 0) report_loss(name, item, "(contact with water)");
        return 0;
    }

    int16_t landed = 0;
    for (int16_t i = cell.object_head; i != 0; i = item_list[i].next_item) {
        // Merging is tried before a slot is taken, so a drop onto a like stack works even when no
        // slot is free.
        if (!items_stack(item_list[i], item)) continue;
        merge_stacks(item_list[i], item);
        landed = i;
        break;
    }
    if (landed == 0) {
        const int16_t index = take_item_slot();
        if (index == 0) {
            report_loss(name, item, "(too many objects)");
            return 0;
        }
        landed = link_at_pile_head(index, item, ty, tx);
    }

    memorize_and_redraw_grid(ty, tx);
    play_sound_event(drop_sound);
    if (breakage_percent != 0 && ty == player->y && tx == player->x)
        show_message("You feel something roll beneath your feet.");
    field_run_slot_list(&cell.field_head, FIELD_SLOT_OBJECT_DROP, &item_list[landed]);
    player->update |= UPDATE_MONSTER_LIGHTS;
    return landed;
}

void drop_good_items(int y, int x, int count, bool great, int know) {
    static constexpr uint8_t few[4] = {10, 80, 10, 0};
    static constexpr uint8_t many[4] = {0, 50, 10, 40};
    // The theme depends on the number asked for: one or two objects use the first mix, three or
    // more the second.
    const uint8_t* theme = count <= 2 ? few : many;
    for (int i = 0; i < count; ++i) {
        Item item{};
        // A failed making is not tried again, so fewer than count objects may land.
        if (!make_random_item(item, great ? 40 : 20, theme)) continue;
        if (know & 1) mark_kind_aware(item);
        // Bit 1 of know teaches the kind and the object, bit 2 the object alone. Both are done
        // before the drop, because items_stack and the merge see the object as it is then.
        if (know & 3) mark_item_known(item);
        // With -1 nothing breaks, losses to lava or water stay silent, and an object landing on
        // the player's grid still gives the message about something underfoot.
        drop_item_near(item, -1, y, x);
    }
}
