/*
 * Narrows a monster's spells to those worth casting, picks one, aims its bolts and balls, and
 * curses the player's equipment. The spells travel as a SpellWords copied from the race, so
 * keep_desperate_spells and filter_resisted_spells strike bits from the caller's copy and leave
 * the race's own flags alone. What remains goes to choose_monster_spell, which weighs the
 * monster's state, or straight to pick_any_spell, and both give a spell number or 0. The bolt and
 * ball helpers end in the monster_projection pointer, their one way out to the projection code.
 * The lore is written through learn_spell_cast and count_spell_death.
 */
#include "monster/spell_choice.h"

#include <vector>

#include "data/item_kind_file.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "monster/monster_list.h"
#include "monster/monster_placement.h"
#include "object/inventory.h"
#include "object/item_flags.h"
#include "object/item_names.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

MonsterProjectionRoutine monster_projection = cast_projection;

namespace {

// Every status bit that records something learnt of the player.
constexpr uint32_t learnt_bits = ~(STATUS_DISGUISED | STATUS_CLONE | STATUS_PET | STATUS_FRIENDLY);

constexpr int entrance_first = 65;
constexpr int entrance_last = 73;
// Both end slots count, so rng_below of this gives an offset that reaches INVEN_HANDS itself.
constexpr int equipment_cursed_slots = INVEN_HANDS - INVEN_WIELD + 1;
// A blessed item rolls a d888 and is cursed only on a roll of chance or less: at chance 50 that is
// 50 in 888, under 6 percent.
constexpr int blessing_odds = 888;
// The lore counters stop at their caps; without the test a byte at 255 would wrap to 0.
constexpr uint8_t lore_byte_cap = 255;
constexpr int16_t lore_word_cap = 32767;

const MonsterRace& race_of(const MonsterRecord& monster) { return monster_races.records[monster.race]; }

SpellWords operator&(const SpellWords& a, const SpellWords& b) { return {a.w4 & b.w4, a.w5 & b.w5, a.w6 & b.w6}; }

// The kinds of spell a smart monster chooses between.
constexpr SpellWords escape_spells{0, 0, MONSTER6_BLINK | MONSTER6_TPORT | MONSTER6_TELE_AWAY | MONSTER6_TELE_LEVEL};
constexpr SpellWords attack_spells{0xfffffff8u, 0x07ffffffu & ~MONSTER5_DRAIN_MANA, MONSTER6_HAND_DOOM};
constexpr SpellWords tactic_spells{0, 0, MONSTER6_BLINK};
constexpr SpellWords summon_spells{0, 0, SPELL6_SUMMONS};
constexpr SpellWords annoy_spells{
    MONSTER4_SHRIEK | MONSTER4_ELDRITCH_HORROR,
    MONSTER5_DRAIN_MANA | MONSTER5_MIND_BLAST | MONSTER5_BRAIN_SMASH | MONSTER5_CAUSE_1 | MONSTER5_CAUSE_2 |
        MONSTER5_CAUSE_3 | MONSTER5_CAUSE_4 | MONSTER5_SCARE | MONSTER5_BLIND | MONSTER5_CONF | MONSTER5_SLOW |
        MONSTER5_HOLD,
    MONSTER6_TELE_TO | MONSTER6_DARKNESS | MONSTER6_TRAPS | MONSTER6_FORGET | MONSTER6_ANIM_DEAD};
constexpr SpellWords invulnerability_spells{0, 0, MONSTER6_INVULNER};
constexpr SpellWords haste_spells{0, MONSTER5_SLOW | MONSTER5_HOLD, MONSTER6_HASTE};
constexpr SpellWords heal_spells{0, 0, MONSTER6_HEAL};

// The learnt-defence tests, each passing with its percent (halved for a race
// without SMART) and striking its spells out.
class SpellFilter {
public:
    // The words are held by reference: a strike reaches the caller's set at once, and later tests
    // see the spell gone.
    SpellFilter(SpellWords& words, uint32_t learnt, bool smart) : words_(words), learnt_(learnt), smart_(smart) {}

    bool has(uint32_t bits) const { return (learnt_ & bits) != 0; }
    bool has_all(uint32_t a, uint32_t b) const { return (learnt_ & a) && (learnt_ & b); }
    // With SMART a percent of 100 is certain, since the draw is 0 to 99; without it 100 becomes 50
    // and 30 becomes 15.
    bool passes(int percent) const { return rng_below(100) < (smart_ ? percent : percent / 2); }

    // The three levels of an element: immunity, resistance with its timed
    // form, either; tried in that order until one passes.
    void element(uint32_t immunity, uint32_t resistance, uint32_t opposition, SpellWords struck) {
        // A failed roll falls through to the weaker case. A race without SMART that knows of
        // resistance and opposition but no immunity passes at 40 percent, then at 15 percent of
        // the remaining 60, which makes 49 in all.
        bool hit = false;
        if (has(immunity)) hit = passes(100);
        if (!hit && has_all(resistance, opposition)) hit = passes(80);
        if (!hit && has(resistance | opposition)) hit = passes(30);
        if (hit) strike(struck);
    }
    void poison() {
        const SpellWords poison{MONSTER4_BR_POIS, MONSTER5_BA_POIS, 0};
        bool hit = false;
        // Poison has no immunity step, and just this stronger case can also strike the NUKE
        // spells, on half its passes: 80 percent and 40 percent for a SMART race.
        if (has_all(LEARNT_RES_POIS, LEARNT_OPP_POIS) && passes(80)) {
            hit = true;
            strike(poison);
            if (rng_below(2) == 0) strike({MONSTER4_BA_NUKE | MONSTER4_BR_NUKE, 0, 0});
        }
        if (!hit && has(LEARNT_RES_POIS | LEARNT_OPP_POIS) && passes(30)) strike(poison);
    }
    // One defence with its percent; with held, only while a spell it strikes
    // is still there.
    void single(uint32_t defence, int percent, SpellWords struck, bool only_when_held = false) {
        if (!has(defence)) return;
        // Leaves before the roll, so the flag also decides whether a random number is used up.
        if (only_when_held && (words_ & struck).empty()) return;
        if (passes(percent)) strike(struck);
    }
    void strike(SpellWords struck) {
        words_.w4 &= ~struck.w4;
        words_.w5 &= ~struck.w5;
        words_.w6 &= ~struck.w6;
    }

private:
    SpellWords& words_;
    uint32_t learnt_;
    bool smart_;
};

}  // namespace

SpellWords race_spell_words(int race) {
    const MonsterRace& r = monster_races.records[race];
    return {r.flags[3], r.flags[4], r.flags[5]};
}

void learn_spell_cast(int race, int spell) {
    MonsterRace& r = monster_races.records[race];
    // The spell must lie in 96 to 191. Spell 130 gives word 3 + 34 / 32 = 4 and bit 2, and being
    // 128 or more it counts as a spell cast, not an innate one.
    r.lore_flags[static_cast<size_t>(spell_word_index(spell))] |= spell_bit(spell);
    uint8_t& casts = spell < SPELL_FIRST_MAGIC ? r.lore_innate_casts : r.lore_spell_casts;
    if (casts < lore_byte_cap) ++casts;
}

// Reads the player's state as it is now, so call it after the spell has done its damage.
void count_spell_death(int race) {
    MonsterRace& r = monster_races.records[race];
    if (player->is_dead && r.lore_ancestors_slain < lore_word_cap) ++r.lore_ancestors_slain;
}

bool keep_desperate_spells(SpellWords& words) {
    words.w4 = 0;
    words.w5 &= MONSTER5_SCARE | MONSTER5_BLIND | MONSTER5_CONF | MONSTER5_SLOW | MONSTER5_HOLD;
    // Here the listed bits go and the rest stay, the reverse of the fifth word, so HEAL, HASTE,
    // BLINK and TPORT survive.
    words.w6 &= ~(MONSTER6_HAND_DOOM | MONSTER6_XXX3X6 | MONSTER6_XXX4X6 | MONSTER6_TELE_TO | MONSTER6_XXX5 |
                  MONSTER6_DARKNESS | MONSTER6_FORGET);
    return (words.w5 | words.w6) != 0;
}

void filter_resisted_spells(int index, SpellWords& words) {
    MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = race_of(monster);
    if (race.flags[1] & MONSTER2_STUPID) return;
    // One time in a hundred the monster forgets all it has learnt; the mask keeps its disguise,
    // clone, pet and friendly bits, which are no memory of the player.
    if (monster.status != 0 && rng_below(100) == 0) monster.status &= ~learnt_bits;
    const uint32_t learnt = monster.status & learnt_bits;
    if (learnt == 0) return;

    SpellFilter filter(words, learnt, (race.flags[1] & MONSTER2_SMART) != 0);
    filter.element(LEARNT_IMM_ACID, LEARNT_RES_ACID, LEARNT_OPP_ACID,
                   {MONSTER4_BR_ACID, MONSTER5_BA_ACID | MONSTER5_BO_ACID, 0});
    filter.element(LEARNT_IMM_ELEC, LEARNT_RES_ELEC, LEARNT_OPP_ELEC,
                   {MONSTER4_BR_ELEC, MONSTER5_BA_ELEC | MONSTER5_BO_ELEC, 0});
    filter.element(LEARNT_IMM_FIRE, LEARNT_RES_FIRE, LEARNT_OPP_FIRE,
                   {MONSTER4_BR_FIRE, MONSTER5_BA_FIRE | MONSTER5_BO_FIRE, 0});
    filter.element(LEARNT_IMM_COLD, LEARNT_RES_COLD, LEARNT_OPP_COLD,
                   {MONSTER4_BR_COLD, MONSTER5_BA_COLD | MONSTER5_BO_COLD | MONSTER5_BO_ICEE, 0});
    filter.poison();
    filter.single(LEARNT_RES_NETH, 50, {MONSTER4_BR_NETH, MONSTER5_BA_NETH | MONSTER5_BO_NETH, 0});
    filter.single(LEARNT_RES_LITE, 50, {MONSTER4_BR_LITE, 0, 0}, true);
    filter.single(LEARNT_RES_DARK, 50, {MONSTER4_BR_DARK, MONSTER5_BA_DARK, 0});
    filter.single(LEARNT_RES_FEAR, 100, {0, MONSTER5_SCARE, 0}, true);
    if (filter.has(LEARNT_RES_CONF) && filter.passes(100)) {
        filter.strike({0, MONSTER5_CONF, 0});
        if (rng_below(2) == 0) filter.strike({MONSTER4_BR_CONF, 0, 0});
    }
    filter.single(LEARNT_RES_CHAOS, 50, {MONSTER4_BR_CHAO | MONSTER4_BA_CHAO, 0, 0});
    filter.single(LEARNT_RES_DISEN, 50, {MONSTER4_BR_DISE, 0, 0}, true);
    filter.single(LEARNT_RES_BLIND, 100, {0, MONSTER5_BLIND, 0}, true);
    filter.single(LEARNT_RES_NEXUS, 50, {MONSTER4_BR_NEXU, 0, MONSTER6_TELE_LEVEL});
    filter.single(LEARNT_RES_SOUND, 50, {MONSTER4_BR_SOUN, 0, 0}, true);
    if (filter.has(LEARNT_RES_SHARD) && filter.passes(50)) {
        filter.strike({MONSTER4_BR_SHAR, 0, 0});
        if (rng_below(2) == 0) filter.strike({MONSTER4_ROCKET, 0, 0});
    }
    // ROCKET is not struck here, so the arrows are listed one by one; SPELL4_BOLTS would take it
    // too.
    filter.single(LEARNT_REFLECT, 100,
                  {MONSTER4_ARROW_1 | MONSTER4_ARROW_2 | MONSTER4_ARROW_3 | MONSTER4_ARROW_4, SPELL5_BOLTS, 0});
    filter.single(LEARNT_FREE_ACT, 100, {0, MONSTER5_SLOW | MONSTER5_HOLD, 0});
    filter.single(LEARNT_NO_MANA, 100, {0, MONSTER5_DRAIN_MANA, 0}, true);
}

bool room_to_summon(int y, int x) {
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            // Skips the corners of the 5 by 5 square, leaving 21 grids: (2, 1) away is looked at,
            // (2, 2) is not.
            if ((dy == -2 || dy == 2) && (dx == -2 || dx == 2)) continue;
            const int gy = y + dy;
            const int gx = x + dx;
            if (!in_level_interior(gy, gx)) continue;
            const GridCell& cell = grid_at(gy, gx);
            if (cell.feature >= entrance_first && cell.feature <= entrance_last) continue;
            if (!fields_let_monster_enter(gy, gx)) return false;
            if (!terrain_is_wall_like(cell.feature) && cell.monster == 0 && !(gy == player->y && gx == player->x) &&
                (cell.info & GRID_VIEW))
                return true;
        }
    }
    return false;
}

bool bolt_path_clear(int y1, int x1, int y2, int x2, bool friendly) {
    ProjectionPath path;
    const int count = build_projection_path(path, y1, x1, y2, x2, friendly ? PF_STOP_AT_PET : PF_STOP);
    // The path ends at whatever stops it, so the target is reached just when it is the last grid;
    // count 0 must be ruled out before path[count - 1] is read.
    return count > 0 && path[static_cast<size_t>(count - 1)].y == y2 && path[static_cast<size_t>(count - 1)].x == x2;
}

int choose_monster_spell(int index, SpellWords words) {
    const MonsterRecord& monster = monster_list[index];
    const MonsterRace& race = race_of(monster);
    // A stupid race, or any race under the stupid_monsters option, skips the weighing and draws
    // evenly from all its words.
    if (!option_on(opt::stupid_monsters) && !(race.flags[1] & MONSTER2_STUPID)) {
        auto available = [&](const SpellWords& kind) { return !(words & kind).empty(); };
        const bool wounded = monster.hp < monster.max_hp / 4;
        const SpellWords* kind = nullptr;
        // The first test to pass settles the kind. Each draws its random number only once its
        // other conditions hold, so reordering them changes both the odds and the random sequence.
        // The haste chance follows the monster's speed: 20 percent at its race's own speed, 10
        // when it is 10 faster, 30 when it is 10 slower. When all of them fail the monster casts
        // nothing, even with spells left.
        if (available(escape_spells) && (wounded || monster.fear) && rng_below(2) == 0)
            kind = &escape_spells;
        else if (available(heal_spells) && wounded && rng_below(2) == 0)
            kind = &heal_spells;
        else if (available(tactic_spells) && monster.distance <= 3 && available(attack_spells) && rng_below(100) < 75)
            kind = &tactic_spells;
        else if (available(heal_spells) && monster.hp < 3 * monster.max_hp / 4 && rng_below(100) < 60)
            kind = &heal_spells;
        else if (available(summon_spells) && rng_below(2) == 0)
            kind = &summon_spells;
        else if (available(attack_spells) && rng_below(100) < 85)
            kind = &attack_spells;
        else if (available(tactic_spells) && rng_below(2) == 0)
            kind = &tactic_spells;
        else if (available(invulnerability_spells) && monster.invulnerability == 0 && rng_below(2) == 0)
            kind = &invulnerability_spells;
        else if (available(haste_spells) && rng_below(100) < 20 + race.speed - monster.speed)
            kind = &haste_spells;
        else if (available(annoy_spells) && rng_below(100) < 85)
            kind = &annoy_spells;
        if (kind == nullptr) return 0;
        words = words & *kind;
    }
    return pick_any_spell(words);
}

int pick_any_spell(const SpellWords& words) {
    int spells[SPELL_END - SPELL_FIRST];
    int count = 0;
    for (int spell = SPELL_FIRST; spell < SPELL_END; ++spell) {
        const uint32_t word = spell < SPELL_FIRST_MAGIC   ? words.w4
                              : spell < SPELL_FIRST_SIXTH ? words.w5
                                                          : words.w6;
        if (word & spell_bit(spell)) spells[count++] = spell;
    }
    return count == 0 ? 0 : spells[rng_below(count)];
}

void monster_bolt_at_grid(int index, int y, int x, int type, int damage) {
    monster_projection(index, 0, y, x, damage, type, PF_STOP | PF_CREATURES);
}

void monster_ball_at_grid(int index, int y, int x, int type, int damage, int radius, bool breath) {
    // The default must be settled before the sign is turned, as a negative radius would be
    // replaced by it. A wide breather given 0 ends with -3, the sign marking a breath.
    if (radius < 1) radius = (race_of(monster_list[index]).flags[1] & MONSTER2_WIDE_BREATH) ? 3 : 2;
    if (breath) radius = -radius;
    monster_projection(index, radius, y, x, damage, type, PF_GRID | PF_ITEM | PF_CREATURES);
}

void monster_bolt_player(int index, int type, int damage) {
    monster_bolt_at_grid(index, player->y, player->x, type, damage);
}

void monster_ball_player(int index, int type, int damage, int radius, bool breath) {
    monster_ball_at_grid(index, player->y, player->x, type, damage, radius, breath);
}

void curse_equipment(int chance, int heavy_chance) {
    Item& item = inventory[static_cast<size_t>(INVEN_WIELD + rng_below(equipment_cursed_slots))];
    if (rng_below(100) + 1 > chance || item.kind == 0) return;
    uint32_t f1 = 0, f2 = 0, f3 = 0;
    item_flags(item, f1, f2, f3);
    if ((f3 & ITEM3_BLESSED) && rng_below(blessing_odds) + 1 > chance) {
        char name[item_name_length + 1];
        describe_item(name, sizeof name, item, false, 0);
        show_message_formatted("Your %s resists cursing!", name);
        return;
    }
    bool changed = false;
    if (rng_below(100) + 1 <= heavy_chance && (item_is_artifact(item) || item_is_ego(item))) {
        // Taken from the flags before they are set: an item already lightly cursed still counts as
        // changed when the heavy curse is new.
        changed = (f3 & ITEM3_HEAVY_CURSE) == 0;
        item.flags3 |= ITEM3_LIGHT_CURSE | ITEM3_HEAVY_CURSE;
    } else {
        // Must be read before IDENT_CURSED is set below, or the message would never come.
        changed = (item.ident & IDENT_CURSED) == 0;
        item.flags3 |= ITEM3_LIGHT_CURSE;
    }
    item.ident |= IDENT_CURSED;
    if (changed) {
        show_message("There is a malignant black aura surrounding you...");
        item.feeling = 0;
    }
    player->update |= UPDATE_BONUS;
    player->window |= WINDOW_EQUIPMENT;
}
