/*
 * Walks the monster list to remove or to question the monsters that pass a test. The two genocides
 * share one loop and differ only in the test they hand it and the die of the strain; both refuse
 * at once while the player's quest index is set. Each victim is removed, paid for and drawn before
 * the loop moves on, so the player sees the cost mount. Probing makes its own pass over the same
 * list and removes nothing.
 */
#include "effect/genocide_and_probing.h"

#include <string>

#include "data/monster_race_file.h"
#include "level/grid.h"
#include "level/map_display.h"
#include "monster/monster_list.h"
#include "monster/monster_names.h"
#include "monster/monster_visibility.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/virtues.h"
#include "player/vitals.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"

namespace {

constexpr int nearby_reach = 20;
constexpr int symbol_strain_sides = 4;
constexpr int nearby_strain_sides = 3;
constexpr int vitality_cost = 2;

bool spared(const MonsterRace& race) { return (race.flags[0] & (MONSTER1_UNIQUE | MONSTER1_QUESTOR)) != 0; }

// One monster gone, the strain on the player shown as it happens.
void remove_one(int index, bool hurt_player, int strain_sides, const char* strain) {
    // The race is looked up before remove_monster, so nothing is read from the monster's record
    // once it is gone. Losing a light carrier changes what is lit, hence the request for new
    // monster lights.
    const MonsterRace& race = monster_races.records[monster_list[index].race];
    if (race.flags[6] & (MONSTER7_LITE_1 | MONSTER7_LITE_2)) player->update |= UPDATE_MONSTER_LIGHTS;
    remove_monster(index);
    // With 4 sides the draw is 0..3, so each monster removed costs 1 to 4 points.
    if (hurt_player) damage_player(rng_below(strain_sides) + 1, strain);
    move_cursor_to_grid(player->y, player->x);
    player->redraw |= REDRAW_HP;
    player->window |= WINDOW_CHARACTER;
    run_pending_updates_and_redraws();
    terminal_refresh();
    // The pause grows with the cube of the option: a factor of 3 asks for 27.
    terminal_control(terminal_control_delay, delay_factor * delay_factor * delay_factor);
}

// Every live monster the choice picks, removed: whether any was.
template <typename Choose>
bool exterminate(bool hurt_player, int strain_sides, const char* strain, Choose choose) {
    bool any = false;
    for (int index = 1; index < monster_top; ++index) {
        // Dead records can lie between live ones, so each slot is checked before its race is read.
        if (!monster_is_live(index)) continue;
        const MonsterRecord& monster = monster_list[index];
        const MonsterRace& race = monster_races.records[monster.race];
        if (spared(race) || !choose(monster, race)) continue;
        remove_one(index, hurt_player, strain_sides, strain);
        any = true;
    }
    // Charged once for the whole casting, however many monsters went.
    if (any) adjust_virtue(VIRTUE_VITALITY, -vitality_cost);
    return any;
}

}  // namespace

bool exterminate_by_symbol(bool hurt_player) {
    if (player->quest_index != 0) return false;
    uint8_t symbol = 0;
    // An escaped prompt names no race.
    const bool chosen = prompt_for_key("Choose a monster race (by symbol) to genocide: ", &symbol);
    // After an escaped prompt the test rejects every monster, so nothing is removed or charged and
    // the answer is false.
    return exterminate(hurt_player, symbol_strain_sides, "the strain of casting Genocide",
                       [&](const MonsterRecord&, const MonsterRace& race) {
                           return chosen && race.display_symbol == symbol;
                       });
}

bool exterminate_nearby(bool hurt_player) {
    if (player->quest_index != 0) return false;
    return exterminate(hurt_player, nearby_strain_sides, "the strain of casting Mass Genocide",
                       [](const MonsterRecord& monster, const MonsterRace&) {
                           return monster.distance <= nearby_reach;
                       });
}

bool probe_visible_monsters() {
    bool any = false;
    for (int index = 1; index < monster_top; ++index) {
        if (!monster_is_live(index)) continue;
        const MonsterRecord& monster = monster_list[index];
        // The visible flag alone is not enough: the monster's grid must also be in the player's
        // view.
        if (!monster.visible || !(grid_at(monster.y, monster.x).info & GRID_VIEW)) continue;
        if (!any) show_message("Probing...");
        any = true;
        std::string name;
        describe_monster(name, monster, DESC_INDEFINITE_PRONOUN);
        show_message_formatted("%^s has %d hit points.", name.c_str(), static_cast<int>(monster.hp));
        learn_race_flags(index);
    }
    if (any) {
        adjust_virtue(VIRTUE_KNOWLEDGE, 1);
        show_message("That's all.");
    }
    return any;
}
