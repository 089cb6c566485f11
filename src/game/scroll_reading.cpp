/*
 * Carries out the reading of a scroll, from the choice of the item to its removal.
 * read_scroll_command refuses or asks, then hands an item index to read_scroll, which spends the
 * turn and runs the effect picked by the scroll's sval. The effect answers with a Reading, whose
 * two flags steer what follows: one feeds the learning of the item kind, the other decides whether
 * the scroll is used up. The index alone is not relied on after the effect, so a mark taken
 * beforehand is tested before anything is removed.
 */
#include "game/scroll_reading.h"

#include "effect/detection.h"
#include "effect/device_recharging.h"
#include "effect/directional_effects.h"
#include "effect/earthquake.h"
#include "effect/elemental_harm.h"
#include "effect/genocide_and_probing.h"
#include "effect/item_enchanting.h"
#include "effect/item_identification.h"
#include "effect/item_transforms.h"
#include "effect/projection_types.h"
#include "effect/room_lighting.h"
#include "effect/teleport.h"
#include "effect/view_effects.h"
#include "game/item_commands.h"
#include "game/item_use_effects.h"
#include "game/item_use_learning.h"
#include "game/used_item_mark.h"
#include "level/geometry.h"
#include "level/level_changes.h"
#include "monster/summoning.h"
#include "object/inventory.h"
#include "object/item_placement.h"
#include "object/item_selector.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "records/text_tables.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

constexpr int read_sound = 25;
constexpr int read_energy = 100;
constexpr int ball_radius = 4;
constexpr int own_grid = 0;
// Both the level that case 32 sets and the value it compares with, so a reader already at exactly
// this level notices nothing.
constexpr int satisfied_food = 14999;
constexpr int recharge_power = 130;
constexpr int ruin_radius = 15;
constexpr int undead_dispel = 60;
constexpr int text_line_size = 1024;

// What reading did: whether it showed, and whether the scroll stays because
// its dialogue was cancelled or its effect refused.
struct Reading {
    // Handed to learn_from_item_use; it has no bearing on whether the scroll is used up.
    bool noticed;
    bool kept = false;
};

// Leaves kept at its default of false, so a scroll without visible effect is still used up.
Reading shown(bool noticed) { return {noticed}; }
// A dialogue that answers false when nothing was chosen: the scroll stays.
Reading dialogue(bool chosen) { return {true, !chosen}; }

// A ball centred on the reader, who takes the scroll's own share unless
// resisting.
bool ball_on_reader(int type, int damage, bool resisted, int base, const char* killer) {
    launch_ball_in_direction(type, own_grid, damage, ball_radius);
    // The reader's share runs from base to twice base: a base of 50 gives 50 to 100. It is
    // separate from the ball's own damage.
    if (!resisted) damage_player(base + rng_below(base + 1), killer);
    return true;
}

// A line of one of the text tables, drawn by the roll; the blank scroll
// says so.
void read_message_scroll() {
    char text[text_line_size];
    // Out of 20 rolls, 0 and 1 pick one file each, 2 to 4 the death lines, 5 and 6 the blank
    // scroll, and the other 13 stay with the rumors.
    const int roll = rng_below(20);
    const char* file = "rumors.txt";
    if (roll == 0) file = "chainswd.txt";
    else if (roll == 1) file = "error.txt";
    else if (roll <= 4) file = "death.txt";
    else if (roll <= 6) file = nullptr;
    // A null file stands for the blank scroll and must be tested first, so that no null name
    // reaches pick_random_line. A nonzero answer from that call gets a stock line instead, so text
    // is filled on every path before it is shown.
    if (file == nullptr) format_into(text, sizeof text, "%s", "This scroll unintentionally left blank.");
    else if (pick_random_line(file, 0, text, sizeof text) != 0) format_into(text, sizeof text, "%s", "Some rumors are wrong.");
    show_message("There is a message on the scroll. It says:");
    show_message(nullptr);
    show_message(text);
    show_message(nullptr);
    show_message("The scroll disappears in a puff of smoke!");
}

// Maps an sval to its effect and reports the outcome. Effects that open a dialogue go through
// dialogue(), where a cancel keeps the scroll; the others go through shown(), except case 38,
// which builds its Reading directly. An sval without a case does nothing, is not noticed and still
// costs the scroll.
Reading apply_scroll_effect(int sval) {
    PlayerRecord& p = *player;
    switch (sval) {
        case 0:
            // Adds 3 to 8 to the blindness already running. Either resistance prevents it, but the
            // surroundings are darkened regardless.
            if (!p.resist_blindness && !p.resist_dark) change_blindness_timer(p.blindness + 3 + rng_below(6));
            return shown(darken_surroundings(10, 3));
        case 1:
            show_message("There is a high pitched humming noise.");
            provoke_all_monsters(0);
            return shown(true);
        case 2: return shown(blast_armour_curse());
        case 3: return shown(blast_weapon_curse());
        case 4: return shown(summon_near_player(SUMMON_ANY, 3));
        case 5: return shown(summon_near_player(SUMMON_UNDEAD, 3));
        case 7: return shown(touch_create_traps());
        case 8: teleport_player_randomly(10); return shown(true);
        case 9: teleport_player_randomly(100); return shown(true);
        case 10: shift_player_level(); return shown(true);
        case 11: start_recall_random_delay(); return shown(true);
        case 12: return dialogue(identify_item_prompt());
        case 13: return dialogue(identify_item_fully_prompt());
        case 14: {
            // Stored first because the message depends on it and because the wound must be mended
            // whether or not a curse was lifted. In the return the mending stands left of the ||,
            // so it is not skipped.
            const bool lifted = lift_light_curses() > 0;
            if (lifted) show_message("You feel as if someone is watching over you.");
            return shown(mend_cursed_wound(2000, "You feel slightly stronger.") || lifted);
        }
        case 15:
            lift_all_curses();
            mend_cursed_wound(5000, "You feel a bit stronger.");
            return shown(true);
        case 16: return dialogue(enchant_item_prompt(0, 0, 1));
        case 17: return dialogue(enchant_item_prompt(1, 0, 0));
        case 18: return dialogue(enchant_item_prompt(0, 1, 0));
        // Two to seven, against the single point of case 16.
        case 20: return dialogue(enchant_item_prompt(0, 0, 2 + rng_below(6)));
        case 21: {
            // Drawn in separate statements, since C++ leaves the order in which arguments are
            // evaluated open and the two rolls could otherwise swap. Each is 1 to 5.
            const int to_hit = 1 + rng_below(5);
            const int to_dam = 1 + rng_below(5);
            return dialogue(enchant_item_prompt(to_hit, to_dam, 0));
        }
        case 22: return dialogue(recharge_device(recharge_power));
        case 23: return dialogue(strip_item_magic());
        case 24: return shown(brighten_surroundings(dice_sum(2, 8), 2));
        case 25: map_surroundings(); return shown(true);
        case 26: {
            // Kept in a variable so that both detections run; joining the calls directly with ||
            // would skip the second once the first found something. Case 29 does the same for
            // doors and stairs.
            const bool treasure = sense_buried_treasure_nearby();
            return shown(sense_gold_nearby() || treasure);
        }
        case 27: return shown(sense_objects_nearby());
        case 28: return shown(sense_traps_nearby());
        case 29: {
            const bool doors = sense_doors_nearby();
            return shown(sense_stairs_nearby() || doors);
        }
        case 30: return shown(sense_invisible_nearby());
        case 32: {
            // Has to be read before the food level is overwritten on the next line.
            const bool changed = p.food != satisfied_food;
            change_food_level(satisfied_food);
            return shown(changed);
        }
        // The three blessing scrolls add 6 to 18, 12 to 36 and 24 to 72 to the time left, so
        // reading a second one extends the first.
        case 33: return shown(change_blessing_timer(p.blessing + 6 + rng_below(13)));
        case 34: return shown(change_blessing_timer(p.blessing + 12 + rng_below(25)));
        case 35: return shown(change_blessing_timer(p.blessing + 24 + rng_below(49)));
        case 36:
            // Hands that already glow gain nothing: the reading goes unnoticed, yet the scroll is
            // spent.
            if (p.confusing_touch) return shown(false);
            show_message("Your hands begin to glow.");
            p.confusing_touch = 1;
            p.redraw |= REDRAW_STATUS_LETTERS;
            return shown(true);
        // Adds three times the level plus 1 to 25: at level 10 that is 31 to 55 on top of the time
        // left.
        case 37: return shown(change_evil_ward_timer(p.evil_ward + rng_below(25) + 3 * p.level + 1));
        // A glyph that could not be placed keeps the scroll, though the reading still counts as
        // noticed.
        case 38: return {true, !place_glyph_of_warding()};
        case 39: return shown(touch_destroy_doors());
        case 41: {
            // When the blast reports failure, the message is shown but the reading counts as
            // unnoticed, and the scroll is gone.
            const bool done = blast_area_to_ruin(p.y, p.x, ruin_radius);
            if (!done) show_message("The dungeon trembles...");
            return shown(done);
        }
        case 42: return shown(harm_undead_in_view(undead_dispel));
        case 44: exterminate_by_symbol(true); return shown(true);
        case 45: exterminate_nearby(true); return shown(true);
        case 46: drop_good_items(p.y, p.x, 1, true, 0); return shown(true);
        case 47: drop_good_items(p.y, p.x, 2 + rng_below(2), true, 0); return shown(true);
        case 48: return shown(ball_on_reader(GF_FIRE, 300, player_resists_fire(), 50, "a Scroll of Fire"));
        case 49: return shown(ball_on_reader(GF_ICE, 350, player_resists_cold(), 100, "a Scroll of Ice"));
        case 50: return shown(ball_on_reader(GF_CHAOS, 400, p.resist_chaos != 0, 150, "a Scroll of Logrus"));
        case 51: read_message_scroll(); return shown(true);
        case 52: return dialogue(forge_artifact_prompt());
        default: return shown(false);
    }
}

}  // namespace

void read_scroll_command() {
    if (player->blindness) {
        show_message("You can't see anything.");
        return;
    }
    // Darkness is no obstacle at depth 0; blindness and confusion are refused at every depth.
    if (player->depth > 0 && player_in_darkness()) {
        show_message("You have no light to read by.");
        return;
    }
    if (player->confusion) {
        show_message("You are too confused!");
        return;
    }
    item_tester_class = TV_SCROLL;
    int index = 0;
    // A cancelled choice costs no energy, because the turn is charged inside read_scroll.
    if (!choose_item(&index, "Read which scroll? ", "You have no scrolls to read.", USE_PACK | USE_FLOOR)) return;
    read_scroll(index);
}

// Reads the item at index without repeating the command's checks for blindness, light and
// confusion, so a caller that needs them must make them first. The energy is charged before the
// effect and is not given back when the scroll is kept.
void read_scroll(int index) {
    player->energy_used = read_energy;
    // Mark and copy are both taken before the effect, which may change the pack or the floor.
    // Afterwards sval and kind come from the copy, and the mark tells whether the index still
    // means this scroll.
    const UsedItemMark mark = mark_used_item(index);
    const Item scroll = item_record(index);
    const Reading reading = apply_scroll_effect(scroll.sval);
    // Comes before the test of kept, so a cancelled dialogue still teaches what the scroll is.
    learn_from_item_use(scroll.kind, reading.noticed);
    // Without the second test, an effect that removed or moved the scroll would make
    // use_up_one_item take something else.
    if (reading.kept || !used_item_still_there(mark)) return;
    play_sound_event(read_sound);
    use_up_one_item(index);
}
