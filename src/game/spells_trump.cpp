// The Trump realm's spells: the summons, which a failed cast turns hostile,
// the shuffle of the deck and Reset Recall.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "effect/ancient_curse.h"
#include "effect/detection.h"
#include "effect/directional_effects.h"
#include "effect/earthquake.h"
#include "effect/item_identification.h"
#include "effect/item_transforms.h"
#include "effect/projection_types.h"
#include "effect/room_lighting.h"
#include "effect/teleport.h"
#include "effect/view_effects.h"
#include "debug/character_edits.h"
#include "game/realm_spell_values.h"
#include "game/realm_spells.h"
#include "game/targeting.h"
#include "level/level_changes.h"
#include "monster/summoning.h"
#include "player/deferred_work.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/timed_effects.h"
#include "player/virtues.h"
#include "player/vitals.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"

namespace {

constexpr int player_side = -1;
constexpr int trump_brand = 4;
constexpr const char* nobody_answers = "Nobody answers to your Trump call.";

// One summoning spell: its number, the kind called when the cast succeeds and when it fails, the
// line shown before a successful call, and the line shown when a failed cast brings something.
struct TrumpSummon {
    int spell;
    int success_type, failure_type;
    const char* concentration;
    const char* hostile;
};

// A spell listed here is caught by summon_row before the switch in cast_trump_spell, which has no
// case for it. The array size must match the rows: with too few, the rest would be zeroed and
// would answer for spell 0, a teleport. The zero kinds of spell 16 are replaced in trump_summon.
constexpr std::array<TrumpSummon, 14> trump_summons{{
    {9, 43, 42, "You concentrate on the trump of an animal...", "An angry animal appears!"},
    {11, 46, 0, "You concentrate on the trump of a monster...", "An angry monster appears!"},
    {12, 48, 48, "You concentrate on the trump of a monster...", "An angry elemental appears!"},
    {16, 0, 0, "You concentrate on a joker card...", "An angry creature appears!"},
    {17, 12, 12, "You concentrate on the trump of a spider...", "An angry spiders appears!"},
    {18, 14, 14, "You concentrate on the trump of a reptile...", "An angry reptile appears!"},
    {19, 13, 13, "You concentrate on the trump of a hound...", "Angry barking surrounds you!"},
    {23, 39, 39, "You concentrate on the trump of a Cyberdemon...", "An angry Cyberdemon appears!"},
    {26, 17, 17, "You concentrate on the trump of an undead creature...", "An angry undead creature appears!"},
    {27, 18, 18, "You concentrate on the trump of a dragon...", "An angry dragon appears!"},
    {28, 46, 0, "You concentrate on several trumps at once...", "An angry creature appears!"},
    {29, 16, 16, "You concentrate on the trump of a demon...", "An angry demon appears!"},
    {30, 45, 22, "You concentrate on the trump of an ancient dragon...", "An angry ancient dragon appears!"},
    {31, 44, 21, "You concentrate on the trump of a greater undead being...", "An angry greater undead creature appears!"},
}};

// The four kinds of creature a joker or a friendly picture shows.
constexpr std::array<int, 4> joker_types{33, 34, 36, 37};

// Null is the ordinary answer for a spell that is no summons, and sends the cast on to the switch.
const TrumpSummon* summon_row(int spell) {
    for (const TrumpSummon& row : trump_summons)
        if (row.spell == spell) return &row;
    return nullptr;
}

// On success a pet on the caster's side; on a failure a hostile creature of
// nobody's, in a group where the kind comes in one.
bool summon_by_trump(bool success, int level, int type, bool group) {
    const PlayerRecord& p = *player;
    return summon_monster_near(success ? player_side : 0, p.y, p.x, level, type, group, false, success);
}

// Success shows the concentration line first and nothing more if a pet comes; a failure stays
// silent until something hostile arrives. Either way, a call that brings nobody gets the same
// reply.
void trump_summon(const TrumpSummon& row, bool success) {
    const int level = player->level;
    if (success) show_message(row.concentration);
    int type = success ? row.success_type : row.failure_type;
    // The joker draws its kind on success and failure alike, evenly among the four.
    if (row.spell == 16) type = joker_types[static_cast<size_t>(rng_below(4))];
    if (row.spell == 28) {
        bool any = false;
        // The tries are independent: 35 / 10 + 3 = 6 of them at level 35. Each hostile arrival
        // gets its own line, and the reply that nobody answers waits until every try has failed.
        for (int i = level / 10 + 3; i > 0; --i) {
            if (!summon_by_trump(success, level, type, !success)) continue;
            any = true;
            if (!success) show_message(row.hostile);
        }
        if (!any) show_message(nobody_answers);
        return;
    }
    bool group = !success;
    int summon_level = level;
    // Two kinds break the rule that only hostile creatures come in groups: hounds do so even as
    // pets, and the Cyberdemon of spell 23 comes alone even after a failed cast. The latter is
    // also called at twice the level, 80 for a level 40 caster.
    if (row.spell == 19) group = true;
    if (row.spell == 23) {
        group = false;
        summon_level = 2 * level;
    }
    if (!summon_by_trump(success, summon_level, type, group)) show_message(nobody_answers);
    else if (!success) show_message(row.hostile);
}

void phantasmal_servant() {
    const PlayerRecord& p = *player;
    if (summon_monster_near(player_side, p.y, p.x, 3 * p.level / 2, 47, false, true, true))
        show_message("'Your wish, master?'");
    else
        show_message(nobody_answers);
}

void living_trump() {
    // One chance in eight picks mutation 12, the other seven pick 77. The message depends on
    // gain_mutation reporting success.
    if (gain_mutation(rng_below(8) == 0 ? 12 : 77)) show_message("You have turned into a Living Trump.");
}

// The level typed, held to 1..the deepest reached, becomes the recall depth.
bool reset_recall() {
    PlayerRecord& p = *player;
    char prompt[48];
    std::snprintf(prompt, sizeof prompt, "Reset to which level (1-%d): ", p.max_depth);
    // Holds ten characters and the terminator, matching the limit of 10 given to the prompt; the
    // two must change together.
    char answer[11];
    std::snprintf(answer, sizeof answer, "%d", p.depth > 0 ? p.depth : 1);
    if (!prompt_for_text(prompt, answer, 10)) return false;
    // Ten digits fit a long long: a longer number cannot be typed.
    const long long read = std::strtoll(answer, nullptr, 10);
    // Text without a number reads as 0 and becomes 1; with a deepest level of 20, a typed 35
    // becomes 20. The inner max keeps the upper bound at 1 or more, because std::clamp is
    // undefined when its bounds cross.
    const int value = static_cast<int>(std::clamp<long long>(read, 1, std::max<int>(p.max_depth, 1)));
    // The record of the deepest level is itself overwritten, so a later cast is bounded by the
    // level chosen here until max_depth is raised again.
    p.max_depth = static_cast<int16_t>(value);
    show_message_formatted("Recall depth set to level %d (%d').", value, 50 * value);
    return true;
}

void summon_pictured(bool friendly, int type) {
    const PlayerRecord& p = *player;
    // The level follows the depth and not the caster: 22 at depth 15. A friendly creature is
    // called alone, a hostile one with the group flag set.
    if (!summon_monster_near(friendly ? player_side : 0, p.y, p.x, 3 * p.depth / 2, type, !friendly, friendly, friendly))
        show_message(nobody_answers);
}

void the_lovers() {
    int direction = 0;
    // A cancelled aim wastes the card, since shuffle returns true regardless. The power stops at
    // 20 however high the level.
    if (prompt_aim_direction(&direction)) bolt_charm_monster(direction, std::min<int>(player->level, 20));
}

void the_judgement() {
    PlayerRecord& p = *player;
    reroll_life_rating();
    // The life rating has already been rerolled, so a player without mutations still gets that
    // half of the card.
    if (p.mutations[0] == 0 && p.mutations[1] == 0 && p.mutations[2] == 0) return;
    show_message("You are cured of all mutations.");
    p.mutations[0] = p.mutations[1] = p.mutations[2] = 0;
    // The bonuses are marked for recalculation and the update is run at once, so the change does
    // not wait for a later pass.
    p.update |= UPDATE_BONUS;
    run_pending_updates_and_redraws();
}

void the_world() {
    const PlayerRecord& p = *player;
    if (p.exp > 99999998) return;
    show_message("You feel more experienced.");
    // Experience of 5000 yields 201 more; from 124975 up the gain stays at 5000. The added 1 gives
    // something even at zero.
    add_experience(std::min(p.exp / 25 + 1, 5000));
}

bool shuffle() {
    const int card = draw_trump_card();
    show_message("You shuffle the deck and draw a card...");
    if (card < 30) adjust_virtue(VIRTUE_CHANCE, 1);
    trump_card_effect(card);
    return true;
}

}  // namespace

// A rogue or high mage rolls 1 to 110 plus a fifth of the level, others a flat 1 to 120. At level
// 50 the skilled range is 11 to 120, which leaves Death out; below level 50 it stops short of 120,
// the World.
int draw_trump_card() {
    const PlayerRecord& p = *player;
    const bool skilled = p.class_id == CLASS_ROGUE || p.class_id == CLASS_HIGH_MAGE;
    return skilled ? 1 + rng_below(110) + p.level / 5 : 1 + rng_below(120);
}

// The bounds are tested in rising order, so each branch begins one past the bound before it, and a
// new card must keep that order.
void trump_card_effect(int card) {
    PlayerRecord& p = *player;
    if (card <= 6) {
        show_message("Oh no! It's Death!");
        // The bound is rolled again at each test: the first call always happens, a second follows
        // with chance 2/3, and a third after that with chance 1/3. A fourth cannot occur.
        for (int calls = 0; calls < 1 + rng_below(3); ++calls) summon_random_monsters_near_player();
    } else if (card <= 13) {
        show_message("Oh no! It's the Devil!");
        summon_monster_near(0, p.y, p.x, p.depth, 16, true, false, false);
    } else if (card <= 17) {
        show_message("Oh no! It's the Hanged Man.");
        int summoned = 0;
        unleash_ancient_curse(false, summoned);
    } else if (card <= 21) {
        show_message("It's the swords of discord.");
        provoke_all_monsters(0);
    } else if (card <= 25) {
        show_message("It's the Fool.");
        drain_stat(STAT_INT);
        drain_stat(STAT_WIS);
    } else if (card <= 29) {
        show_message("It's the picture of a strange monster.");
        summon_pictured(false, 33 + rng_below(6));
    } else if (card <= 32) {
        show_message("It's the Moon.");
        darken_surroundings(10, 3);
    } else if (card <= 37) {
        show_message("It's the Wheel of Fortune.");
        wild_chaos_effect(rng_below(32));
    } else if (card <= 39) {
        show_message("It's a teleport trump card.");
        teleport_player_randomly(10);
    } else if (card <= 41) {
        show_message("It's Justice.");
        change_blessing_timer(p.blessing + p.level);
    } else if (card <= 46) {
        show_message("It's a teleport trump card.");
        teleport_player_randomly(100);
    } else if (card <= 51) {
        show_message("It's a teleport trump card.");
        teleport_player_randomly(200);
    } else if (card <= 59) {
        show_message("It's the Tower.");
        energy_surge_effect();
    } else if (card <= 71) {
        show_message("It's Temperance.");
        touch_sleep_adjacent();
    } else if (card <= 79) {
        show_message("It's the Tower.");
        quake_area(p.y, p.x, 5);
    } else if (card <= 87) {
        show_message("It's the picture of a friendly monster.");
        // Cards 80 to 87 map two by two to the four kinds: 83 gives 3 / 2 = 1, kind 34. Widening
        // this branch without changing the sum would index outside the array.
        summon_pictured(true, joker_types[static_cast<size_t>((card - 80) / 2)]);
    } else if (card <= 95) {
        show_message("It's the Lovers.");
        the_lovers();
    } else if (card <= 100) {
        show_message("It's the Hermit.");
        touch_stone_walls();
    } else if (card <= 110) {
        show_message("It's the Judgement.");
        the_judgement();
    } else if (card <= 119) {
        show_message("It's the Sun.");
        map_level_or_surroundings();
    } else {
        show_message("It's the World.");
        the_world();
    }
}

// A summons handles both outcomes and returns true even when nobody comes; the other spells act
// only on success.
bool cast_trump_spell(int spell, bool success) {
    if (const TrumpSummon* row = summon_row(spell)) {
        trump_summon(*row, success);
        return true;
    }
    // A failed cast of any other Trump spell passes without effect.
    if (!success) return true;
    PlayerRecord& p = *player;
    const int level = p.level;
    switch (spell) {
        case 0: teleport_player_randomly(10); break;
        case 1: return aimed_bolt_or_beam(beam_chance() - 10, GF_PSI, 3 + (level - 1) / 5, 3);
        case 2: return shuffle();
        case 3: return reset_recall();
        case 4: teleport_player_randomly(4 * level); break;
        case 5:
            show_message("You open a dimensional gate. Choose a destination.");
            cast_dimension_door();
            break;
        case 6: change_telepathy_timer(p.telepathy + 25 + rng_below(31)); break;
        case 7: return aimed_beam(GF_AWAY_ALL, level);
        case 8: {
            int direction = 0;
            if (!prompt_aim_direction(&direction)) return false;
            pull_object_to_player(direction, 15 * level, true);
            break;
        }
        case 10: phantasmal_servant(); break;
        case 13: shift_player_level(); break;
        case 14: start_recall_random_delay(); break;
        case 15: expel_all_in_view(4 * level); break;
        case 20: brand_wielded_weapon(trump_brand); break;
        case 21: living_trump(); break;
        case 22: harm_living_in_view(3 * level); break;
        case 24: sense_everything_nearby(); break;
        case 25: return identify_item_fully_prompt();
        default: return report_unknown_spell("Trump", spell);
    }
    return true;
}
