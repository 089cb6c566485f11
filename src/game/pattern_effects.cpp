/*
 * Applies the effect of the Pattern grid the player stands on, chosen by its feature.
 * apply_pattern_effect is the way in: it may first let an Amberite's blood taint the ground, then
 * heals, hurts or hands over to the exit's prompts. The exit does not change the level itself. It
 * sets the new depth and raises player->leaving, on which the turn loop stops.
 */
#include "game/pattern_effects.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "effect/teleport.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "records/save_load.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"

namespace {

bool invulnerable() { return player->invulnerability > 0; }

// The grid fades after one use, and apply_pattern_effect does nothing on a faded grid, so each
// heart heals once.
void drink_from_the_heart() {
    walk_pattern_cleansing();
    heal_player_hp(1000);
    set_grid_feature(player->y, player->x, FEAT_PATTERN_FADED);
    show_message("This section of the Pattern looks less powerful.");
}

}  // namespace

void walk_pattern_cleansing() {
    change_poison_timer(0);
    change_hallucination_timer(0);
    change_stun_level(0);
    change_bleeding_level(0);
    change_blindness_timer(0);
    change_fear_timer(0);
    for (int stat = 0; stat < stat_count; ++stat) restore_stat_with_message(stat);
    restore_drained_experience();
}

bool apply_pattern_effect() {
    if (!terrain_is_pattern(grid_at(player->y, player->x).feature)) return false;
    if (player->race_id == RACE_AMBERITE && player->bleeding && rng_below(10) == 0) bleed_on_pattern();
    // Read again because bleed_on_pattern may just have tainted this grid; the same call then also
    // deals the 200 damage of a tainted one.
    const int feature = grid_at(player->y, player->x).feature;
    if (feature == FEAT_PATTERN_HEART) {
        drink_from_the_heart();
    } else if (feature == FEAT_PATTERN_EXIT) {
        pattern_exit_teleport();
    } else if (feature == FEAT_PATTERN_TAINTED) {
        if (!invulnerable()) damage_player(200, "walking the corrupted Pattern");
    } else if (feature != FEAT_PATTERN_FADED) {
        // The blood of Amber walks its own Pattern more lightly.
        if (!invulnerable() && (player->race_id != RACE_AMBERITE || rng_below(2) == 0))
            damage_player(dice_sum(1, 3), "walking the Pattern");
    }
    return true;
}

void bleed_on_pattern() {
    if (grid_at(player->y, player->x).feature == FEAT_PATTERN_TAINTED) return;
    show_message("You bleed on the Pattern!");
    show_message("Something terrible happens!");
    if (!invulnerable()) damage_player(dice_sum(10, 8), "corrupting the Pattern");
    // 35 to 80 picks. They may fall on the same grid twice or off the Pattern, so fewer grids may
    // change.
    const int spots = 35 + rng_below(46);
    for (int i = 0; i < spots; ++i) {
        int y = 0, x = 0;
        random_grid_near(y, x, player->y, player->x, 4);
        const int feature = grid_at(y, x).feature;
        if (feature >= FEAT_PATTERN_START && feature <= FEAT_PATTERN_EXIT) set_grid_feature(y, x, FEAT_PATTERN_TAINTED);
    }
    // The player's own grid is tainted without the range test, whatever part of the Pattern it
    // was.
    set_grid_feature(player->y, player->x, FEAT_PATTERN_TAINTED);
}

void pattern_exit_teleport() {
    if (!ask_yes_no("Teleport level? ")) {
        if (ask_yes_no("Normal teleport? ")) teleport_player_randomly(200);
        return;
    }
    const int depth = player->depth;
    // From depth 30 the range is 0-99, or 30-99 with ironman_downward. Depth 100 is its own upper
    // limit, and below it the limit is 127.
    const int lowest = option_on(opt::ironman_downward) ? depth : 0;
    const int highest = depth < 100 ? 99 : depth == 100 ? 100 : 127;
    char prompt[48];
    format_into(prompt, sizeof prompt, "Teleport to level (%d-%d): ", lowest, highest);
    char answer[16];
    format_into(answer, sizeof answer, "%d", depth);
    if (!prompt_for_text(prompt, answer, 10)) return;
    // Text that is no number reads as 0 and so becomes the lowest level; 150 typed at depth 30
    // becomes 99.
    const int level = std::clamp(std::atoi(answer), lowest, highest);
    show_message_formatted("You teleport to dungeon level %d.", level);
    // Saved before the depth changes, so the save still holds the old level.
    if (autosave_l) save_game(true);
    player->depth = static_cast<int16_t>(level);
    player->leaving = 1;
}
