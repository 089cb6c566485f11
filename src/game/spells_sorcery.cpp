// The Sorcery realm's spells.
#include "effect/detection.h"
#include "effect/device_recharging.h"
#include "effect/directional_effects.h"
#include "effect/item_enchanting.h"
#include "effect/item_identification.h"
#include "effect/item_transforms.h"
#include "effect/projection_types.h"
#include "effect/self_knowledge.h"
#include "effect/teleport.h"
#include "effect/view_effects.h"
#include "game/realm_spell_values.h"
#include "game/realm_spells.h"
#include "level/level_changes.h"
#include "player/player_record.h"
#include "player/timed_effects.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

namespace {

constexpr int phase_distance = 10;

// The product is taken before the halving, so an odd level loses less: level 15 gives 45 / 2 = 22,
// not 21.
bool confuse_monster(int direction) { return bolt_confuse_monster(direction, 3 * player->level / 2); }
bool charm_monster(int direction) { return bolt_charm_monster(direction, player->level); }
// Telekinesis fetches what the level allows, in sight or not.
bool fetch_object(int direction) {
    // The limit grows by 15 a level, reaching 300 at level 20. What the pull brings is not
    // reported back: once a direction is given, the cast counts.
    pull_object_to_player(direction, 15 * player->level, false);
    return true;
}

bool enchant_weapon() {
    // The two bonuses, each 1 to 4, are rolled in separate statements, which fixes the order of
    // the random draws; inside one argument list C++ would leave that order open.
    const int to_hit = 1 + rng_below(4);
    const int to_damage = 1 + rng_below(4);
    return enchant_item_prompt(to_hit, to_damage, 0);
}

}  // namespace

// Cases that return pass on the helper's answer; those that break end in true, whatever the effect
// achieved.
bool cast_sorcery_spell(int spell) {
    PlayerRecord& p = *player;
    const int level = p.level;
    switch (spell) {
        case 0: sense_monsters_nearby(); break;
        case 1: teleport_player_randomly(phase_distance); break;
        case 2: sense_traps_doors_and_stairs(); break;
        case 3: light_caster_surroundings(); break;
        case 4: return aimed(confuse_monster);
        // The distance grows with the level, 100 at level 20, against the fixed 10 of spell 1.
        case 5: teleport_player_randomly(5 * level); break;
        case 6: return aimed(bolt_sleep_monster);
        case 7: return recharge_device(4 * level);
        case 8: map_surroundings(); break;
        case 9: return identify_item_prompt();
        case 10: return aimed(bolt_slow_monster);
        case 11: sleep_all_in_view(); break;
        case 12: return aimed_beam(GF_AWAY_ALL, level);
        case 13: haste_by_spell(); break;
        case 14: sense_everything_nearby(); break;
        case 15: return identify_item_fully_prompt();
        case 16:
            sense_objects_nearby();
            sense_buried_treasure_nearby();
            sense_gold_nearby();
            break;
        case 17: sense_magic_objects_nearby(); break;
        case 18: return aimed(charm_monster);
        case 19:
            // The gate is cast once opened, whether a destination is chosen or not.
            show_message("You open a dimensional gate. Choose a destination.");
            cast_dimension_door();
            break;
        // Adds 25 to 55 turns to whatever telepathy is left.
        case 20: change_telepathy_timer(p.telepathy + 25 + rng_below(31)); break;
        case 21: show_character_insight(); break;
        case 22: shift_player_level(); break;
        case 23: start_recall_random_delay(); break;
        case 24: return aimed(bolt_stasis_monster);
        case 25: return aimed(fetch_object);
        case 26: place_rune_of_explosion(); break;
        case 27: see_far(); break;
        case 28: return enchant_weapon();
        // The mirror of enchant_weapon: nothing to hit or to damage, and 2 to 5 in the third
        // argument that spell 28 leaves at zero.
        case 29: return enchant_item_prompt(0, 0, 2 + rng_below(4));
        case 30: return transmute_item_to_gold();
        // Adds 8 to 16 turns to the time still running, so a recast before the end extends it.
        case 31: change_invulnerability_timer(p.invulnerability + 8 + rng_below(9)); break;
        default: return report_unknown_spell("Sorcery", spell);
    }
    return true;
}
