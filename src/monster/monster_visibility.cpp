/*
 * Works out whether the player perceives a monster and keeps everything that hangs on that answer
 * in step: the race's visible count, the map grid, the health bar and the lore. A fresh answer is
 * compared with the monster's stored visible flag and TRANSIENT_VIEW bit, so redraws, counts and
 * interruptions follow changes only. Distance is read from the monster unless a full update is
 * asked for, so a move by either side needs one. The learning functions share its guards: a slot
 * that is not live, or has no race record, changes nothing.
 */
#include "monster/monster_visibility.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "data/monster_race_file.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "level/map_display.h"
#include "monster/monster_list.h"
#include "monster/race_selection.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

// Beyond this distance only a detection mark shows a monster.
constexpr int sight_limit = 20;
constexpr int16_t sightings_cap = 32767;
// Telepathy reaches a WEIRD_MIND monster only in slots with this last digit.
constexpr int weird_mind_slot_digit = 5;

// Pets and friendly monsters never interrupt. One update can call this twice, when the visible
// flag and the direct view both change.
void disturb_for(const MonsterRecord& monster) {
    if (option_on(opt::disturb_move) && (monster.status & (STATUS_PET | STATUS_FRIENDLY)) == 0)
        interrupt_player(true);
}

void request_tracked_redraw(int index) {
    if (player->health_monster == index) player->redraw |= REDRAW_HEALTH;
}

void request_recall_redraw(int race) {
    if (player->recall_race == race) player->window |= WINDOW_MONSTER_RECALL;
}

// A permanent defence counts at any non-zero value; a timed one is a counter, and 0 or less means
// it has run out.
bool holds(uint8_t defence) { return defence != 0; }
bool running(int16_t counter) { return counter > 0; }

// The test reads the global player when it is called, not when the table is built, so it reflects
// the defences of that moment.
struct LearntDefence {
    bool (*player_has)();
    uint32_t bit;
};
struct DefenceRow {
    // Rows are found by comparing this number, not by position, so the gap 17 .. 29 needs no rows.
    int type;
    std::array<LearntDefence, 3> defences;  // unused ones have no test
};

// Acid, for one, has three separate bits: permanent resistance, timed resistance and immunity.
// Mana is the odd row: what is learnt there is that max_mana is 0.
const std::array<DefenceRow, 19> defence_rows = {{
    {DEFENCE_ACID,
     {{{[] { return holds(player->resist_acid_perm); }, LEARNT_RES_ACID},
       {[] { return running(player->resist_acid); }, LEARNT_OPP_ACID},
       {[] { return holds(player->immune_acid); }, LEARNT_IMM_ACID}}}},
    {DEFENCE_ELEC,
     {{{[] { return holds(player->resist_electricity_perm); }, LEARNT_RES_ELEC},
       {[] { return running(player->resist_electricity); }, LEARNT_OPP_ELEC},
       {[] { return holds(player->immune_electricity); }, LEARNT_IMM_ELEC}}}},
    {DEFENCE_FIRE,
     {{{[] { return holds(player->resist_fire_perm); }, LEARNT_RES_FIRE},
       {[] { return running(player->resist_fire); }, LEARNT_OPP_FIRE},
       {[] { return holds(player->immune_fire); }, LEARNT_IMM_FIRE}}}},
    {DEFENCE_COLD,
     {{{[] { return holds(player->resist_cold_perm); }, LEARNT_RES_COLD},
       {[] { return running(player->resist_cold); }, LEARNT_OPP_COLD},
       {[] { return holds(player->immune_cold); }, LEARNT_IMM_COLD}}}},
    {DEFENCE_POIS,
     {{{[] { return holds(player->resist_poison_perm); }, LEARNT_RES_POIS},
       {[] { return running(player->resist_poison); }, LEARNT_OPP_POIS}}}},
    {DEFENCE_NETH, {{{[] { return holds(player->resist_nether); }, LEARNT_RES_NETH}}}},
    {DEFENCE_LITE, {{{[] { return holds(player->resist_light); }, LEARNT_RES_LITE}}}},
    {DEFENCE_DARK, {{{[] { return holds(player->resist_dark); }, LEARNT_RES_DARK}}}},
    {DEFENCE_FEAR, {{{[] { return holds(player->resist_fear); }, LEARNT_RES_FEAR}}}},
    {DEFENCE_CONF, {{{[] { return holds(player->resist_confusion); }, LEARNT_RES_CONF}}}},
    {DEFENCE_CHAOS, {{{[] { return holds(player->resist_chaos); }, LEARNT_RES_CHAOS}}}},
    {DEFENCE_DISEN, {{{[] { return holds(player->resist_disenchantment); }, LEARNT_RES_DISEN}}}},
    {DEFENCE_BLIND, {{{[] { return holds(player->resist_blindness); }, LEARNT_RES_BLIND}}}},
    {DEFENCE_NEXUS, {{{[] { return holds(player->resist_nexus); }, LEARNT_RES_NEXUS}}}},
    {DEFENCE_SOUND, {{{[] { return holds(player->resist_sound); }, LEARNT_RES_SOUND}}}},
    {DEFENCE_SHARD, {{{[] { return holds(player->resist_shards); }, LEARNT_RES_SHARD}}}},
    {DEFENCE_FREE_ACT, {{{[] { return holds(player->free_action); }, LEARNT_FREE_ACT}}}},
    {DEFENCE_MANA, {{{[] { return player->max_mana == 0; }, LEARNT_NO_MANA}}}},
    {DEFENCE_REFLECT, {{{[] { return holds(player->reflection); }, LEARNT_REFLECT}}}},
}};

}  // namespace

// Two answers are built up: seen, by any means, and direct, by the player's own eyes. Telepathy
// and a detection mark set seen alone. The sight step must come after them, because the lore it
// records depends on whether anything has shown the monster.
void update_monster_view(int index, bool full) {
    if (!monster_is_live(index)) return;
    MonsterRecord& monster = monster_list[index];
    MonsterRace* race = monster_race_or_null(monster.race);
    if (race == nullptr) return;
    const uint32_t f2 = race->flags[1];

    int d = monster.distance;
    if (full) {
        const int dy = std::abs(monster.y - player->y);
        const int dx = std::abs(monster.x - player->x);
        // The longer axis plus half the shorter stands in for the true distance: 10 and 6 give 10
        // + 3 = 13. The cap at 255 makes it fit the byte it is stored in.
        d = std::min(std::max(dy, dx) + std::min(dy, dx) / 2, 255);
        monster.distance = static_cast<uint8_t>(d);
    }

    bool seen = (monster.transient & TRANSIENT_MARK) != 0;
    bool direct = false;
    if (d <= sight_limit) {
        if (player->telepathy_perm) {
            if (f2 & MONSTER2_EMPTY_MIND) {
                // An empty mind stays hidden from telepathy, yet the player learns that it is
                // empty.
                race->lore_flags[1] |= MONSTER2_EMPTY_MIND;
            } else if (f2 & MONSTER2_WEIRD_MIND) {
                // Slots 5, 15 and 25 pass, slot 12 does not. Going by slot keeps the answer the
                // same from update to update, where a random roll would make the monster flicker.
                if (index % 10 == weird_mind_slot_digit) {
                    seen = true;
                    race->lore_flags[1] |= MONSTER2_WEIRD_MIND | (f2 & (MONSTER2_SMART | MONSTER2_STUPID));
                }
            } else {
                seen = true;
                race->lore_flags[1] |= f2 & (MONSTER2_SMART | MONSTER2_STUPID);
            }
        }
        const GridCell& cell = grid_at(monster.y, monster.x);
        if ((cell.info & GRID_VIEW) != 0 && player->blindness == 0) {
            bool noted_cold = false;
            bool noted_invisible = false;
            if (d <= player->infravision_range) {
                // Infravision does not ask about MONSTER2_INVISIBLE, so a warm-blooded invisible
                // monster in range is shown even without see invisible.
                if (f2 & MONSTER2_COLD_BLOOD) {
                    noted_cold = true;
                } else {
                    seen = direct = true;
                }
            }
            if (grid_visible_to_player(monster.y, monster.x) ||
                (race->flags[6] & (MONSTER7_LITE_1 | MONSTER7_LITE_2)) != 0) {
                if (f2 & MONSTER2_INVISIBLE) {
                    noted_invisible = true;
                    if (player->see_invisible_perm) seen = direct = true;
                } else {
                    seen = direct = true;
                }
            }
            // Telepathy or a mark may have set seen already; then an invisible monster in view
            // teaches its invisibility though the eyes miss it. If nothing shows the monster,
            // nothing is learnt.
            if (seen) {
                if (noted_invisible) race->lore_flags[1] |= MONSTER2_INVISIBLE;
                if (noted_cold) race->lore_flags[1] |= MONSTER2_COLD_BLOOD;
            }
        }
    }

    // A disguised monster is left out of the race count on both flips. Code that changes
    // STATUS_DISGUISED on a visible monster must adjust the count itself, or the next flip puts it
    // off by one.
    const bool disguised = (monster.status & STATUS_DISGUISED) != 0;
    if (seen && !monster.visible) {
        monster.visible = 1;
        if (!disguised) adjust_race_visible_count(monster.race, 1);
        redraw_grid(monster.y, monster.x);
        request_tracked_redraw(index);
        // Counts appearances, not monsters: one that leaves sight and comes back counts twice.
        if (race->lore_seen < sightings_cap) ++race->lore_seen;
        disturb_for(monster);
    } else if (!seen && monster.visible) {
        monster.visible = 0;
        if (!disguised) adjust_race_visible_count(monster.race, -1);
        redraw_grid(monster.y, monster.x);
        request_tracked_redraw(index);
        disturb_for(monster);
    }

    // Kept apart from visible so that a monster already known by telepathy still disturbs when it
    // steps into plain view.
    if (direct && (monster.transient & TRANSIENT_VIEW) == 0) {
        monster.transient |= TRANSIENT_VIEW;
        disturb_for(monster);
    } else if (!direct && (monster.transient & TRANSIENT_VIEW) != 0) {
        monster.transient &= static_cast<uint8_t>(~TRANSIENT_VIEW);
        disturb_for(monster);
    }
}

void update_all_monster_views(bool full) {
    // Slot 0 is never used for a monster here, and race 0 marks an empty slot.
    for (int i = 1; i < monster_top; ++i)
        if (monster_list[i].race != 0) update_monster_view(i, full);
}

void adjust_race_visible_count(int race_index, int delta) {
    MonsterRace* race = monster_race_or_null(race_index);
    if (race == nullptr) return;
    player->window |= WINDOW_VISIBLE_MONSTERS;
    // A count that would fall below 0 is a slip of the caller: it stays at
    // 0 and the game goes on rather than ending unsaved.
    race->visible_count = static_cast<int16_t>(std::max(race->visible_count + delta, 0));
    if (race->visible_count > 0 && race_index > player->max_seen_race) {
        player->max_seen_race = static_cast<int16_t>(race_index);
    } else if (race->visible_count == 0 && race_index == player->max_seen_race) {
        // The highest race has lost its last visible monster, so only lower ones can take its
        // place. With races 12 and 40 in view, losing the last of 40 leads down to 12; with none
        // left the walk ends at 0.
        int lower = race_index - 1;
        while (lower > 0 && monster_races.records[lower].visible_count == 0) --lower;
        player->max_seen_race = static_cast<int16_t>(lower);
    }
}

void learn_race_flags(int index) {
    if (!monster_is_live(index)) return;
    MonsterRace* race = monster_race_or_null(monster_list[index].race);
    if (race == nullptr) return;
    // Flag words from index 3 on, with the breaths and spells, stay as they were.
    for (size_t word = 0; word < 3; ++word) race->lore_flags[word] = race->flags[word];
    request_recall_redraw(monster_list[index].race);
}

void learn_race_drops(int index, int objects, int treasures) {
    if (!monster_is_live(index)) return;
    MonsterRace* race = monster_race_or_null(monster_list[index].race);
    if (race == nullptr) return;
    // Keeps the most seen from one kill, not a sum: after 2, a kill with 5 gives 5, and a later 3
    // leaves it at 5.
    race->lore_item_drops = static_cast<uint8_t>(std::clamp<int>(std::max<int>(race->lore_item_drops, objects), 0, 255));
    race->lore_gold_drops =
        static_cast<uint8_t>(std::clamp<int>(std::max<int>(race->lore_gold_drops, treasures), 0, 255));
    // Learnt on every call, even when both counts are 0.
    race->lore_flags[0] |= race->flags[0] & (MONSTER1_DROP_GOOD | MONSTER1_DROP_GREAT);
    request_recall_redraw(monster_list[index].race);
}

void monster_learn_resist(int index, int type) {
    if (!monster_is_live(index)) return;
    MonsterRecord& monster = monster_list[index];
    const MonsterRace* race = monster_race_or_null(monster.race);
    if (race == nullptr) return;
    if (race->flags[1] & MONSTER2_STUPID) return;
    // Only a race neither stupid nor smart rolls, with an even chance to learn; a smart one learns
    // without using up a random number.
    if ((race->flags[1] & MONSTER2_SMART) == 0 && rng_below(100) < 50) return;
    // Bits are only added here, so a monster goes on remembering a timed defence after it has run
    // out.
    for (const DefenceRow& row : defence_rows) {
        if (row.type != type) continue;
        for (const LearntDefence& defence : row.defences)
            if (defence.player_has != nullptr && defence.player_has()) monster.status |= defence.bit;
    }
}
