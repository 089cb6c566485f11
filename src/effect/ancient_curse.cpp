/*
 * Plays out a chain of random misfortunes around the player, along with the summons and surges it
 * is built from. unleash_ancient_curse draws a starting case, Curse::run carries it out, and the
 * chain may then step to the next case or begin again with a fresh draw. The stop flag and the
 * count of summoned monsters pass through the whole chain and steer it: the flag prevents further
 * passes, and the count turns the first three cases into surges. The summoning and surge functions
 * read the player's position themselves and can be called on their own.
 */
#include "effect/ancient_curse.h"

#include "effect/earthquake.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "effect/teleport.h"
#include "effect/view_effects.h"
#include "level/geometry.h"
#include "monster/monster_list.h"
#include "monster/summoning.h"
#include "player/player_record.h"
#include "player/polymorph.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

int ancient_curse_calls = 0;

namespace {

constexpr int curse_draws = 34;
constexpr int stat_count = 6;
constexpr int demon_pack_depth = 65;
constexpr int surge_reach = 4;
constexpr int surge_draws = 1000;
constexpr uint16_t storm_flags = PF_JUMP | PF_GRID | PF_ITEM | PF_CREATURES;

// The cases in the order one falls through to the next.
enum CurseCase {
    // STAT_RUN has to stay last. Its run returns false, so the step to which + 1 cannot leave the
    // enumeration.
    QUAKE, MANA_STORM, SPACE_WARP, ENERGY, PROVOKE, SUMMONS, ONE_SUMMON, LIFE_DRAIN, STATUE, STAT_DRAIN, AMNESIA,
    DEMON_PACK, STAT_RUN,
};

CurseCase first_case(int r) {
    switch (r) {
        case 27: case 28: return QUAKE;
        case 29: case 30: return MANA_STORM;
        case 31: case 32: return SPACE_WARP;
        case 33: return ENERGY;
        case 0: case 1: case 2: case 15: case 16: return PROVOKE;
        case 3: case 4: case 5: return SUMMONS;
        case 6: case 7: case 8: case 17: return ONE_SUMMON;
        case 9: case 10: case 11: return LIFE_DRAIN;
        case 12: case 13: case 14: case 18: case 19: return STATUE;
        case 20: case 21: case 22: return STAT_DRAIN;
        case 23: return AMNESIA;
        case 24: return DEMON_PACK;
        // Draws 25 and 26 land here, so the stat run starts a pass in 2 of 34 draws, against 5 of
        // 34 for PROVOKE.
        default: return STAT_RUN;
    }
}

// One object lasts for a whole call of unleash_ancient_curse. The stop flag is its own copy and
// goes back as the return value, while the count is the caller's variable and changes at once.
struct Curse {
    bool stop;
    int& summoned;
    int next_stat = 0;  // the stat run goes on from here, once per call

    void surge() {
        show_message("You feel a surge of energy!");
        energy_surge_effect();
        if (rng_below(7) == 0) cast_projection(CURSE_SOURCE, 7, player->y, player->x, 50, GF_KILL_WALL, storm_flags);
    }

    // Runs one case; false when the pass ends with it whatever the draw.
    // The case run in the end goes back through which.
    bool run(CurseCase& which) {
        // The position on entry. The space warp moves the player, so its summons read the position
        // afresh instead of using these.
        const int y = player->y, x = player->x;
        // Once something came, the shakes, storms and warps turn to surges.
        if ((which == QUAKE || which == MANA_STORM || which == SPACE_WARP) && summoned != 0) which = ENERGY;
        switch (which) {
            case QUAKE:
                show_message("The ground trembles...");
                quake_area(y, x, rng_below(11) + 5);
                break;
            case MANA_STORM:
                show_message("A portal opens to a plane of raw mana!");
                blast_area_to_ruin(y, x, 20);
                cast_projection(CURSE_SOURCE, 3, player->y, player->x, dice_sum(10, 5), GF_MANA, storm_flags);
                break;
            case SPACE_WARP:
                show_message("Space warps about you!");
                teleport_player_randomly(dice_sum(10, 10));
                if (rng_below(13) != 0) summoned += summon_random_monsters_near_player();
                break;
            case ENERGY: surge(); break;
            case PROVOKE: provoke_all_monsters(0); break;
            case SUMMONS: summoned += summon_random_monsters_near_player(); break;
            case ONE_SUMMON:
                if (summon_monster_near(0, y, x, player->depth, SUMMON_ANY, true, false, false)) ++summoned;
                break;
            case LIFE_DRAIN:
                show_message("You feel your life draining away...");
                // Whole division: with less than 16 experience the amount is 0.
                drain_experience(player->exp / 16, ancient_curse_cause);
                break;
            case STATUE:
                // With the flag already set the paralysis is skipped, but the chain may still go
                // on to the next case.
                if (stop) break;
                // Without free action there is no escape and no roll. With it, a roll of 1 to 100
                // has to stay below the saving skill: at skill 80, rolls of 80 to 100 paralyse, 21
                // in 100.
                if (!player->free_action || rng_below(100) + 1 >= player->skill_save) {
                    show_message("You feel like a statue!");
                    // Adds 1 to 3 turns with free action, 1 to 13 without, on top of paralysis
                    // already running.
                    const int extra = rng_below(player->free_action ? 3 : 13) + 1;
                    change_paralysis_timer(player->paralysis + extra);
                    stop = true;
                }
                break;
            case STAT_DRAIN: drain_stat(rng_below(stat_count)); break;
            case AMNESIA:
                show_message("Huh? Who am I? What am I doing here?");
                forget_knowledge();
                break;
            case DEMON_PACK:
                // Needs a depth of 66 or more and a clear flag. The flag is then set even if no
                // demon came, and the pass ends. Otherwise the case does nothing and may still
                // lead to the stat run.
                if (player->depth > demon_pack_depth && !stop) {
                    summoned += summon_demon_pack_near(-1, y, x);
                    stop = true;
                    return false;
                }
                break;
            case STAT_RUN:
                // Each stat is drained once and again for as long as a coin flip says so. The
                // position is kept in the object, so a second stat run in the same call finds it
                // at 6 and drains nothing.
                for (; next_stat < stat_count; ++next_stat) {
                    do drain_stat(next_stat);
                    while (rng_below(2) == 0);
                }
                return false;
        }
        return true;
    }
};

}  // namespace

bool unleash_ancient_curse(bool stop, int& summoned) {
    ++ancient_curse_calls;
    Curse curse{stop, summoned};
    // At least one pass runs, even when the caller hands in a set flag. Within a pass the next
    // case follows 1 time in 6. A paralysis sets the flag without cutting the current pass short;
    // the flag is looked at only when a new pass, itself a 1 in 3 chance, is due.
    do {
        CurseCase which = first_case(rng_below(curse_draws));
        while (curse.run(which) && rng_below(6) == 0) which = static_cast<CurseCase>(which + 1);
    } while (rng_below(3) == 0 && !curse.stop);
    return curse.stop;
}

int summon_random_monsters_near_player() {
    const int depth = player->depth;
    int summoned = 0;
    // The limit is drawn anew before each attempt, so later attempts grow less likely. Above depth
    // 39 the limit rises by depth / 40. At depth 10 the first attempt is certain, the fourth needs
    // a roll of 3 to 8, and there can be no tenth.
    for (int attempt = 0; attempt < rng_below(9) + depth / 40 + 1; ++attempt) {
        // Depth shifts the draw towards the later kinds. At depth 40 it runs from 2 to 27: ants no
        // longer come, and 25 to 27 give a monster of any type at level 65.
        const int c = rng_below(26) + depth / 20;
        int type = SUMMON_ANY, level = depth;
        if (c <= 1) type = SUMMON_ANT;
        else if (c <= 3) type = SUMMON_SPIDER;
        else if (c <= 5) type = SUMMON_HOUND;
        else if (c <= 7) type = SUMMON_HYDRA;
        else if (c <= 9) type = SUMMON_ANGEL;
        else if (c <= 11) type = SUMMON_UNDEAD;
        else if (c <= 13) type = SUMMON_DRAGON;
        else if (c <= 15) type = SUMMON_DEMON;
        else if (c == 16) type = SUMMON_AMBERITE;
        else if (c <= 18) type = SUMMON_UNIQUE;
        else if (c <= 20) type = SUMMON_HI_UNDEAD;
        else if (c <= 22) type = SUMMON_HI_DRAGON;
        else if (c <= 24) type = SUMMON_CYBER, level = 100;
        else level = depth * 3 / 2 + 5;
        if (summon_monster_near(0, player->y, player->x, level, type, true, false, false)) ++summoned;
    }
    return summoned;
}

// With a live summoner the demons copy its friendly and pet states; with -1 or a dead one both
// stay false. The count is drawn once: 2 to 7 tries at depth 50. The level passed is 100 at any
// depth.
int summon_demon_pack_near(int summoner, int y, int x) {
    bool friendly = false, pet = false;
    if (summoner > 0 && monster_is_live(summoner)) {
        friendly = (monster_list[summoner].status & STATUS_FRIENDLY) != 0;
        pet = (monster_list[summoner].status & STATUS_PET) != 0;
    }
    int summoned = 0;
    for (int count = rng_below(6) + player->depth / 50 + 1; count > 0; --count)
        if (summon_monster_near(summoner, y, x, 100, SUMMON_CYBER, false, friendly, pet)) ++summoned;
    return summoned;
}

namespace {

// A grid near the player other than the player's own, as far as the draws go.
void surge_grid(int& y, int& x) {
    // The draws are capped so the loop is sure to end. If every one hits the player's own grid,
    // the last is kept.
    for (int draw = 0; draw < surge_draws; ++draw) {
        random_grid_near(y, x, player->y, player->x, surge_reach);
        if (y != player->y || x != player->x) return;
    }
}

bool surge_beam() {
    int y = 0, x = 0;
    surge_grid(y, x);
    return cast_projection(0, 0, y, x, 20 + rng_below(31), GF_KILL_WALL,
                           PF_BEAM | PF_THROUGH | PF_GRID | PF_ITEM | PF_CREATURES);
}

}  // namespace

bool energy_surge_effect() {
    // The chance of a single beam falls as the player's level rises: at level 20 it is 69 in 100,
    // at level 50 it is 69 in 130. Of the remainder, 70 in 100 are a small quake and the rest a
    // burst of beams.
    if (rng_below(player->level + 80) + 1 < 70) return surge_beam();
    if (rng_below(100) + 1 > 30) return quake_area(player->y, player->x, 1);
    bool noticed = false;
    // All the beams are cast even after one was noticed, since the flag only collects their
    // results.
    for (int beams = dice_sum(5, 3); beams > 0; --beams)
        if (surge_beam()) noticed = true;
    return noticed;
}
