/*
 * Advances the world and the player's slow state as game turns go by. run_world_upkeep shows the
 * level feeling when it falls due and, on turns divisible by ten, runs one pass of random events,
 * harm, hunger, regeneration, timers, equipment and recall in a fixed order. Harm from light,
 * floor or walls marks the pass's UpkeepPass, which regenerate reads later to zero the hit point
 * rate, so the harm steps must come first. Protective timers are counted down after that harm and
 * still count in their last pass. Healing is kept in 1/65536 of a point, with the remainder stored
 * in the player record between passes.
 */
#include "game/world_upkeep.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "effect/ancient_curse.h"
#include "effect/teleport.h"
#include "game/game_loop.h"
#include "game/info_commands.h"
#include "game/item_sensing.h"
#include "game/pattern_effects.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/level_changes.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "monster/monster_placement.h"
#include "object/inventory.h"
#include "object/item_flags.h"
#include "object/item_names.h"
#include "object/pack.h"
#include "player/bonuses.h"
#include "player/deferred_work.h"
#include "player/mutation_effects.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "records/save_load.h"
#include "records/text_tables.h"
#include "terminal/format.h"
#include "monster/monster_turns.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "world/block_builder.h"
#include "terminal/string_pool.h"
#include "world/wild_blocks.h"

namespace {

constexpr int32_t feeling_delay = 1000;
// Must stay a multiple of ten: sunrise and sunset are found by an exact remainder test that runs
// on every tenth turn, so another value could skip them.
constexpr int32_t half_day = 50000;
constexpr int32_t whole_day = 100000;
constexpr int arrival_odds = 160;
constexpr int arrival_distance = 25;
constexpr int gorged_food = 15000;
constexpr int starving_food = 100;
constexpr int light_sval_first_scorching = 3;
constexpr int light_sval_last_scorching = 23;
constexpr int light_sval_judgement = 24;
constexpr int chainsword_activation = 213;
constexpr int recall_sound = 24;
constexpr uint8_t quest_flag_recall_ends = 0x4;
constexpr int16_t quest_taken = 1;
constexpr int16_t quest_failed_by_leaving = 5;

// One tenth-turn pass: environment damage withholds regeneration.
struct UpkeepPass {
    // Starts false in each pass, so harm suffered in one pass does not hold back healing in the
    // next.
    bool no_regeneration = false;
};

bool invulnerable() { return player->invulnerability > 0; }

const GridCell& player_grid() { return grid_at(player->y, player->x); }

}  // namespace

// Turns 0 to 49999 of a 100000-turn day are day and 50000 to 99999 are night, so turn 120000 is
// day again.
bool by_day() { return (game_turn / half_day) % 2 == 0; }

// The cached wilderness blocks are relit at once, while the monster update and the redraws are
// only flagged here for later handling.
void light_surface_for_hour() {
    relight_wild_cache();
    player->update |= UPDATE_MONSTERS;
    player->redraw |= REDRAW_MAP;
    player->window |= WINDOW_OVERHEAD | WINDOW_DUNGEON;
}

namespace {

// Underground or in a quest the hour changes without a message or relighting; by_day still follows
// the clock there.
void announce_day_and_night() {
    if (player->depth != 0 || player->quest_index != 0 || game_turn % half_day != 0) return;
    show_message(game_turn % whole_day == 0 ? "The sun has risen." : "The sun has fallen.");
    light_surface_for_hour();
}

// Sunlight and a wielded light are tested separately, so one pass can cost a vampire a point for
// each. Sunlight needs a lit surface grid by day; resistance to light stops both.
void scorch_the_undead(UpkeepPass& pass) {
    if (player->race_id != RACE_VAMPIRE) return;
    if (player->depth == 0 && !player->resist_light && !invulnerable() && by_day() &&
        (player_grid().info & GRID_GLOW)) {
        show_message("The sun's rays scorch your undead flesh!");
        damage_player(1, "sunlight");
        pass.no_regeneration = true;
    }
    const Item& light = inventory[INVEN_LITE];
    if (light.kind == 0 || light.tval != TV_LITE || light.sval < light_sval_first_scorching ||
        light.sval > light_sval_last_scorching || player->resist_light)
        return;
    char name[80];
    describe_item(name, sizeof name, light, false, 0);
    show_message_formatted("The %s scorches your undead flesh!", name);
    // Set before the invulnerability test: a scorching light gives its message and withholds
    // healing even when it does no damage.
    pass.no_regeneration = true;
    if (invulnerable()) return;
    describe_item(name, sizeof name, light, true, 0);
    char cause[96];
    format_into(cause, sizeof cause, "wielding %s", name);
    damage_player(1, cause);
}

// A burning or poisoning floor: full damage, a third with each resistance, a
// fifth flying over the deep kind.
struct TerrainHarm {
    uint8_t shallow, deep;
    uint8_t PlayerRecord::*immunity;         // null: none protects wholly
    uint8_t PlayerRecord::*resistance;       // null: none
    // The temporary resistance, which divides the damage by three on top of the permanent one.
    int16_t PlayerRecord::*timer;
    const char* shallow_text;
    const char* deep_text;
    const char* flying_text;
    const char* shallow_cause;
    const char* deep_cause;
    const char* flying_cause;
};

constexpr TerrainHarm terrain_harms[] = {
    {FEAT_SHALLOW_LAVA, FEAT_DEEP_LAVA, &PlayerRecord::immune_fire, &PlayerRecord::resist_fire_perm,
     &PlayerRecord::resist_fire, "The lava burns you!", "The lava burns you!", "The heat burns you!", "shallow lava",
     "deep lava", "flying over deep lava"},
    {FEAT_SHALLOW_ACID, FEAT_DEEP_ACID, &PlayerRecord::immune_acid, &PlayerRecord::resist_acid_perm,
     &PlayerRecord::resist_acid, "The acid burns you!", "The acid burns you!", "The fumes burn you!", "shallow acid",
     "deep acid", "flying over deep acid"},
    // The shallow swamp is kept off by the poison timer alone.
    {FEAT_SHALLOW_SWAMP, FEAT_DEEP_SWAMP, nullptr, &PlayerRecord::resist_poison_perm, &PlayerRecord::resist_poison,
     "The plants poison you!", "The fumes poison you!", "The fumes poison you!", "swamp", "thick swamp",
     "flying over thick swamp"},
};

// At level 30 deep lava starts at 60: permanent resistance makes it 20, the timer 6, and flying 1.
// Shallow lava starts at 30 and does not touch a flyer.
void harm_by_terrain(const TerrainHarm& harm, bool deep, UpkeepPass& pass) {
    if (harm.immunity && player->*harm.immunity) return;
    const bool flying = player->feather_fall != 0;
    // A null immunity doubles as the mark of the swamp row, so a new terrain with no immunity
    // would also take on the swamp's special rule for shallow ground.
    const bool swamp = harm.immunity == nullptr;
    if (!deep && flying) return;
    // The shallow swamp is barred by the permanent resistance instead of being divided.
    if (!deep && swamp && player->*harm.resistance) return;
    int damage = player->level * (deep ? 2 : 1);
    if (player->*harm.resistance && !(swamp && !deep)) damage /= 3;
    if (player->*harm.timer) damage /= 3;
    if (deep && flying) damage /= 5;
    // The integer divisions can bring a low level's damage down to nothing; then there is no
    // message and healing goes on.
    if (damage == 0) return;
    const char* text = !deep ? harm.shallow_text : flying ? harm.flying_text : harm.deep_text;
    const char* cause = !deep ? harm.shallow_cause : flying ? harm.flying_cause : harm.deep_cause;
    show_message(text);
    damage_player(damage, cause);
    pass.no_regeneration = true;
}

// A grid has one feature, so the first matching row settles the matter. Water is not in the table
// because it harms by pack weight, not by resistance: a walker carrying more than half the weight
// limit loses 1 to level hit points.
void harm_by_floor(UpkeepPass& pass) {
    if (invulnerable()) return;
    const int feature = player_grid().feature;
    for (const TerrainHarm& harm : terrain_harms) {
        if (feature == harm.shallow || feature == harm.deep) {
            harm_by_terrain(harm, feature == harm.deep, pass);
            return;
        }
    }
    if ((feature == FEAT_DEEP_WATER || feature == FEAT_OPEN_SEA) && !player->feather_fall &&
        player->pack_weight > weight_limit() / 2) {
        show_message("You are drowning!");
        damage_player(rng_below(player->level) + 1, "drowning");
        pass.no_regeneration = true;
    }
}

// Applies to features from the closed door to the permanent boundary, both included; wraith form
// and invulnerability keep it off entirely.
void crush_in_walls(UpkeepPass& pass) {
    const int feature = player_grid().feature;
    if (feature < FEAT_CLOSED_DOOR || feature > FEAT_PERM_BOUNDARY || invulnerable() || player->wraith_form > 0)
        return;
    const int level = player->level;
    // Someone who passes walls is spared once the damage would exceed their hit points. At level
    // 30 the damage is 7, so it is dealt from 7 hit points up and not at 6, where healing is
    // allowed to continue.
    if (player->passes_walls && player->hp <= level / 5) return;
    pass.no_regeneration = true;
    if (player->passes_walls) {
        show_message("Your molecules feel disrupted!");
        damage_player(level / 5 + 1, "density");
    } else {
        show_message("You are being crushed!");
        damage_player(level / 5 + 1, "solid rock");
    }
}

// The minute of the nightmare's clock at a game turn: each game turn is
// three seconds, the clock starting at 6:00.
void nightmare_time(int32_t turn, int& hour, int& minute) {
    // An hour is 12500 units and the added 75000 is six hours. Turn 75000 of a day gives 225000 +
    // 75000 = 300000 units, which is hour 24, or 0 after the remainder: midnight. The 64-bit type
    // leaves room for the multiplications.
    int64_t t = 3 * static_cast<int64_t>(turn % whole_day) + 75000;
    hour = static_cast<int>(t * 8 / 100000 % 24);
    minute = static_cast<int>(t * 480 / 100000 % 60);
}

void toll_the_nightmare_bell() {
    if (!option_on(opt::ironman_nightmare)) return;
    int hour = 0, minute = 0, last_hour = 0, last_minute = 0;
    nightmare_time(game_turn, hour, minute);
    nightmare_time(game_turn - 10, last_hour, last_minute);
    // A minute spans about 69 game turns, or several passes. Comparing with the clock ten turns
    // ago lets the bell ring only in the pass where the minute changes.
    if (minute == last_minute) return;
    static const char* const quarters[4] = {
        "You hear a distant bell toll ominously.", "A distant bell sounds twice.",
        "A distant bell sounds three times.", "A distant bell tolls four times."};
    if (hour == 23 && minute % 15 == 0) {
        interrupt_player(false);
        // The minute is 0, 15, 30 or 45 here, giving index 0 to 3; at 23:30 the index is 2 and the
        // bell sounds three times.
        show_message(quarters[minute / 15]);
    } else if (hour == 0 && minute == 0) {
        interrupt_player(true);
        show_message("A distant bell tolls many times, fading into a deathly silence.");
        int summoned = 0;
        unleash_ancient_curse(false, summoned);
    }
}

// At 15000 food or more 100 goes in each pass; below that, digestion waits for turns divisible by
// 100 and takes at least 1, so slow digestion cannot stop hunger.
void digest() {
    if (player->food >= gorged_food) {
        change_food_level(player->food - 100);
    } else if (game_turn % 100 == 0) {
        int digestion = player_energy_gain(player->speed) * 2;
        if (player->regeneration) digestion += 30;
        if (player->slow_digestion) digestion -= 10;
        change_food_level(player->food - std::max(digestion, 1));
    }
    // Tested on every pass after the food has been lowered: 45 food costs 5 hit points, and 91 to
    // 99 work out at none.
    if (player->food < starving_food && !invulnerable())
        damage_player((starving_food - player->food) / 10, "starvation");
}

// The percentage of maximum hit points or mana, in 1/65536 of a point, gained in a pass before
// doublings and reductions. Under 100 food it is 0.
int regeneration_rate() {
    if (player->food >= 1000) return 197;
    if (player->food >= 500) return 98;
    if (player->food >= starving_food) return 33;
    return 0;
}

// Paralysis lasts 1 to 5, and count_down_paralysis runs later in the same pass, so the shortest
// faint can be over before the pass ends. A player already paralysed does not faint again.
void faint_from_hunger() {
    if (player->food > 499 || player->paralysis != 0 || rng_below(100) >= 10) return;
    show_message("You faint from the lack of food.");
    interrupt_player(true);
    change_paralysis_timer(player->paralysis + 1 + rng_below(5));
}

void regenerate(UpkeepPass& pass) {
    int rate = regeneration_rate();
    faint_from_hunger();
    // The pattern effect is applied by this call, not just looked up. When it reports true it also
    // takes the place of the doubling that regeneration would give.
    if (apply_pattern_effect())
        pass.no_regeneration = true;
    else if (player->regeneration)
        rate *= 2;
    // A well fed player with regeneration who rests reaches 197 * 2 * 2 = 788.
    if (player->searching || player->resting) rate *= 2;
    const int upkeep = pet_upkeep_percent(pet_count, pet_level_total);
    // Mana is restored before the rate is zeroed, so poison, bleeding and harsh ground slow hit
    // points but not mana. Pets do the reverse: an upkeep of 40 leaves 60 percent of the mana rate
    // and the hit points untouched.
    if (player->mana < player->max_mana) regenerate_spell_points(upkeep ? rate * (100 - upkeep) / 100 : rate);
    if (player->poison || player->bleeding || pass.no_regeneration) rate = 0;
    if (player->hp < player->max_hp) regenerate_hit_points(rate * mutation_regen_percent / 100);
}

using TimerSetter = bool (*)(int);
struct CountedTimer {
    int16_t PlayerRecord::*counter;
    // Receives the new value of the counter, not the change. Countdowns go through it rather than
    // writing the field directly.
    TimerSetter change;
};

// Split from later_timers so that paralysis, which has rules of its own, is counted down between
// the two; within a table the row order is the order of the calls.
constexpr CountedTimer senses_timers[] = {
    {&PlayerRecord::hallucination, change_hallucination_timer},
    {&PlayerRecord::blindness, change_blindness_timer},
    {&PlayerRecord::see_invisible, change_see_invisible_timer},
    {&PlayerRecord::telepathy, change_telepathy_timer},
    {&PlayerRecord::infravision, change_infravision_timer},
};
constexpr CountedTimer later_timers[] = {
    {&PlayerRecord::confusion, change_confusion_timer},
    {&PlayerRecord::fear, change_fear_timer},
    {&PlayerRecord::haste, change_haste_timer},
    {&PlayerRecord::slowness, change_slowness_timer},
    {&PlayerRecord::evil_ward, change_evil_ward_timer},
    {&PlayerRecord::invulnerability, change_invulnerability_timer},
    {&PlayerRecord::wraith_form, change_wraith_timer},
    {&PlayerRecord::heroism, change_heroism_timer},
    {&PlayerRecord::berserk, change_berserk_timer},
    {&PlayerRecord::blessing, change_blessing_timer},
    {&PlayerRecord::stoneskin, change_stoneskin_timer},
    {&PlayerRecord::resist_acid, change_acid_resist_timer},
    {&PlayerRecord::resist_electricity, change_electricity_resist_timer},
    {&PlayerRecord::resist_fire, change_fire_resist_timer},
    {&PlayerRecord::resist_cold, change_cold_resist_timer},
    {&PlayerRecord::resist_poison, change_poison_resist_timer},
};

template <size_t N>
void count_down(const CountedTimer (&timers)[N]) {
    // The test for zero keeps an idle timer from being handed -1.
    for (const CountedTimer& timer : timers)
        if (player->*timer.counter) timer.change(player->*timer.counter - 1);
}

// Below a third of the hit points there is one chance in three to break free, then one in ten
// times the time left. The counter is read again after each attempt because the setter may have
// changed it, and the second roll needs a range above zero.
void count_down_paralysis() {
    if (!player->paralysis) return;
    if (player->hp < player->max_hp / 3 && rng_below(3) == 0) change_paralysis_timer(0);
    if (player->paralysis && rng_below(10 * player->paralysis) == 0) change_paralysis_timer(0);
    if (player->paralysis) change_paralysis_timer(player->paralysis - 1);
}

void count_down_timers() {
    count_down(senses_timers);
    count_down_paralysis();
    count_down(later_timers);
}

void throb_deep_wound() {
    // A counter already at 0 is no wound: the division below would fail.
    if (player->cursed_wound <= 0) return;
    // The pain grows as the counter falls: 2 points at 1000, 11 at 100 and 1001 at 1. It is worked
    // out before the counter is lowered, so the divisor is at least 1.
    if (rng_below(3) == 0) damage_player(1000 / player->cursed_wound + 1, "a Wound of Morgul");
    change_deep_wound_timer(player->cursed_wound - 1);
    if (player->cursed_wound == 1000) show_message("Your wound begins to throb painfully.");
    if (player->cursed_wound == 500) show_message("You are doubled over with pain.");
    // When the counter runs out, the wound deals damage equal to all the hit points left.
    if (player->cursed_wound == 0) damage_player(player->hp, "a Wound of Morgul");
}

void recover() {
    const int amount = stat_adjustment(STAT_TABLE_RECOVERY, player->stat_index[STAT_CON]) + 1;
    if (player->poison) change_poison_timer(player->poison - amount);
    if (player->stun) change_stun_level(player->stun - amount);
    // A bleeding level above 1000 is handed back unchanged, so it does not close with time.
    // Constitution sets the amount for all three, which may carry a small value below zero into
    // the setter.
    if (player->bleeding) change_bleeding_level(player->bleeding - (player->bleeding > 1000 ? 0 : amount));
}

void run_mutation_effects() {
    // The second mutation word holds mutations 32 to 63, hence the 32 added to the bit. A
    // frequency of 0 or less marks one with no random effect to try.
    for (int bit = 0; bit < 32; ++bit)
        if ((player->mutations[1] & (1u << bit)) && mutation_effect_frequency(32 + bit) > 0)
            try_mutation_random_effect(32 + bit);
}

void drain_experience_slowly() {
    if (!player->experience_drain || rng_below(100) >= 10 || player->exp <= 0) return;
    --player->exp;
    // The maximum falls along with the current experience, so the point is lost from both, and the
    // level is then brought into line.
    --player->max_exp;
    update_experience_level();
}

// The sval tested here lies just past the scorching range, so this light does not also burn a
// vampire through scorch_the_undead. Damage equals the level up to 50.
void judge_the_bearer() {
    const Item& light = inventory[INVEN_LITE];
    if (rng_below(999) != 0 || player->anti_magic || light.kind == 0 || light.tval != TV_LITE ||
        light.sval != light_sval_judgement || invulnerable())
        return;
    show_message("The Jewel of Judgement drains life from you!");
    damage_player(std::min<int>(player->level, 50), "the Jewel of Judgement");
}

bool inscription_has(const Item& item, const char* text) {
    const char* inscription = interned_string_text(item.inscription);
    return inscription && std::strstr(inscription, text);
}

// One pass in a hundred, a cursed item teleports without asking. Otherwise the player is asked,
// which includes the bearer of a cursed item who has anti-teleport; a "." in the inscription or
// the disturb_other option being off silences the question.
void teleporting_item(const Item& item) {
    if (rng_below(100) != 0) return;
    if ((item.ident & IDENT_CURSED) && !player->anti_teleport) {
        interrupt_player(false);
        teleport_player_randomly(40);
    } else if (option_on(opt::disturb_other) && !inscription_has(item, ".") && ask_yes_no("Teleport? ")) {
        interrupt_player(false);
        teleport_player_randomly(50);
    }
}

void keep_equipment() {
    for (int slot = INVEN_WIELD; slot < inventory_slot_count; ++slot) {
        Item& item = inventory[slot];
        if (item.kind == 0) continue;
        uint32_t f1 = 0, f2 = 0, f3 = 0;
        item_flags(item, f1, f2, f3);
        if ((f3 & ITEM3_TY_CURSE) && rng_below(100) == 0) {
            int summoned = 0;
            unleash_ancient_curse(false, summoned);
        }
        if (item.activate == chainsword_activation && rng_below(100) == 0) {
            char line[1024];
            if (pick_random_line("chainswd.txt", 0, line, sizeof line) == 0) show_message(line);
            interrupt_player(false);
        }
        if (f3 & ITEM3_TELEPORT) teleporting_item(item);
        // Zero means nothing is burning or charging. Skipping it keeps the counter from going
        // negative and the recharge message from repeating.
        if (item.timeout <= 0) continue;
        --item.timeout;
        // For a light without the LITE flag the timeout is fuel, and running out is reported as
        // such. For other items it is the charging time, so reaching zero means ready.
        if (item.tval == TV_LITE && !(f3 & ITEM3_LITE)) {
            report_light_fuel(item);
            player->update |= UPDATE_LIGHT;
        } else if (item.timeout == 0) {
            announce_recharge(item);
            player->window |= WINDOW_EQUIPMENT;
        }
    }
}

// The stack's rods still charging: the counter holds the time left over the
// whole stack, each rod taking the kind's recharge time.
int rods_charging(const Item& rod, int recharge) {
    if (recharge <= 0) return 0;
    // Rounds up, so a partly charged rod counts as charging: 25 left at 10 a rod is 3 rods. The
    // cap covers a counter larger than the stack accounts for.
    return std::min<int>((rod.timeout + recharge - 1) / recharge, rod.number);
}

void recharge_pack_rods() {
    for (int slot = 0; slot < pack_slot_count; ++slot) {
        Item& rod = inventory[slot];
        if (rod.kind == 0 || rod.tval != TV_ROD || rod.timeout == 0) continue;
        // The kind is checked against the table before it is used as an index; one out of range
        // gets no recharge time.
        const int recharge = static_cast<size_t>(rod.kind) < item_kinds.count ? item_kinds.records[rod.kind].pval : 0;
        // A kind without a recharge time is ready at once.
        const int before = recharge > 0 ? rods_charging(rod, recharge) : rod.number;
        // Each charging rod takes one off the shared counter. With 3 rods, 10 a rod and 22 left, 3
        // are charging and 19 remain; that makes 2 charging, so one has finished and is announced.
        rod.timeout = static_cast<int16_t>(recharge > 0 ? std::max(rod.timeout - before, 0) : 0);
        if (rods_charging(rod, recharge) < before) {
            announce_recharge(rod);
            player->notice |= NOTICE_COMBINE;
            player->window |= WINDOW_PACK;
        }
    }
}

void keep_floor_objects() {
    for (int i = 1; i < item_high_water; ++i) {
        Item& item = item_list[i];
        // Objects held by a monster are not on a grid and are passed over, rods included.
        if (item.kind == 0 || item.held_by != 0) continue;
        if (item.y != 0 || item.x != 0) field_run_slot_list(&grid_at(item.y, item.x).field_head, FIELD_SLOT_OBJECT_ON, &item);
        // Takes off the whole stack's number, not just the rods still charging as in the pack, so
        // a floor stack recharges at least as fast. There is no message.
        if (item.tval == TV_ROD) item.timeout = static_cast<int16_t>(std::max(item.timeout - item.number, 0));
    }
}

// Depth 30 becomes 60 and 49 becomes 98; from 50 to 98 it is the midpoint towards 99, so 60
// becomes 79. Depths 99 and 100 stay, and anything deeper becomes 127.
int nightmare_recall_depth(int depth) {
    if (depth <= 49) return depth * 2;
    if (depth <= 98) return (depth + 99) / 2;
    if (depth > 100) return 127;
    return depth;
}

void count_down_recall() {
    if (player->recall_timer <= 0) return;
    // Saves while one count is left, before the depth or quest is changed, so the saved game still
    // has the recall pending.
    if (autosave_l && player->recall_timer == 1) save_game(true);
    --player->recall_timer;
    player->redraw |= REDRAW_STATUS_LETTERS;
    if (player->recall_timer != 0) return;
    interrupt_player(false);
    if (player->depth != 0 || player->quest_index != 0) {
        show_message("You feel yourself yanked upwards!");
        player->depth = 0;
        // Copied before quest_index is cleared below, as this is the record of which quest was
        // left.
        leaving_quest = player->quest_index;
        const size_t quest = static_cast<size_t>(player->quest_index);
        // A quest fails through recall only if it carries the flag and is still under way;
        // finished or untaken quests keep their status. Index 0 means no quest.
        if (quest != 0 && quest < quest_records.size() && (quest_records[quest].flags & quest_flag_recall_ends) &&
            quest_records[quest].status == quest_taken)
            quest_records[quest].status = quest_failed_by_leaving;
        player->quest_index = 0;
    } else {
        show_message("You feel yourself yanked downwards!");
        // Someone who has never gone below the surface is still taken to depth 1.
        player->depth = std::max<int16_t>(player->max_depth, 1);
        if (option_on(opt::ironman_nightmare) && rng_below(666) == 0)
            player->depth = static_cast<int16_t>(nightmare_recall_depth(player->depth));
    }
    player->leaving = 1;
    play_sound_event(recall_sound);
}

void keep_world_every_tenth_turn() {
    UpkeepPass pass;
    // The frequency is tested before the remainder, since 0 would divide by zero. A frequency of
    // 50 saves every 500 game turns.
    if (autosave_t && autosave_frequency != 0 && game_turn % (10 * autosave_frequency) == 0) save_game(true);
    if (player->heard_fight && !option_on(opt::no_noise)) show_message("You hear noise.");
    // Cleared even when the message is turned off, so an old noise is not reported once the option
    // changes.
    player->heard_fight = 0;
    announce_day_and_night();
    if (rng_below(arrival_odds) == 0 && player->quest_index == 0)
        allocate_distant_monster(arrival_distance, false);
    if (game_turn % 100 == 0) regenerate_monsters();
    // Poison and bleeding do not mark the pass, because regenerate looks at both counters itself.
    if (player->poison && !invulnerable()) damage_player(1, "poison");
    scorch_the_undead(pass);
    harm_by_floor(pass);
    crush_in_walls(pass);
    field_run_slot_list(&grid_at(player->y, player->x).field_head, FIELD_SLOT_PLAYER_ON, nullptr);
    toll_the_nightmare_bell();
    if (player->bleeding && !invulnerable())
        damage_player(player->bleeding > 200 ? 3 : player->bleeding > 100 ? 2 : 1, "a fatal wound");
    digest();
    regenerate(pass);
    count_down_timers();
    throb_deep_wound();
    recover();
    run_mutation_effects();
    drain_experience_slowly();
    judge_the_bearer();
    keep_equipment();
    recharge_pack_rods();
    sense_inventory();
    keep_floor_objects();
    coin_ring_refresh();
    count_down_recall();
}

// The fraction part carries into the whole: (max * percent + 1442) / 65536
// a pass.
bool regenerate_points(int16_t& current, uint16_t& fraction, int maximum, int percent, int base) {
    // The whole part of the gain is added at once and the low 16 bits collect in fraction. A
    // maximum of 200 at 197 percent gains 39400 + 1442 = 40842: nothing on the first pass, then
    // 81684 carries one point and leaves 16148. At 0 percent the base alone still gives about a
    // point every 46 passes.
    const int old = current;
    const int64_t gain = static_cast<int64_t>(maximum) * percent + base;
    int value = current + static_cast<int>(gain >> 16);
    if (current > 0 && value > 32767) value = 32767;
    uint32_t sum = fraction + static_cast<uint32_t>(gain & 0xFFFF);
    if (sum >= 0x10000) {
        sum -= 0x10000;
        ++value;
    }
    fraction = static_cast<uint16_t>(sum);
    if (value >= maximum) {
        value = maximum;
        // A full pool keeps no remainder, so later damage does not start with part of a point
        // already earned.
        fraction = 0;
    }
    current = static_cast<int16_t>(std::clamp(value, -32768, 32767));
    // Compares whole points only; a pass that moves just the fraction causes no redraw in the
    // callers.
    return current != old;
}

}  // namespace

void run_world_upkeep() {
    // Tested ahead of the tenth-turn gate because a level may start on any turn. The equality
    // makes it due on a single turn of the level's stay.
    if (game_turn == level_start_turn + feeling_delay && player->depth != 0) show_level_feeling();
    if (game_turn % 10 != 0) return;
    keep_world_every_tenth_turn();
}

// With a factor of 20 a level 30 player keeps 30 / 20 + 1 = 2 pets free. A third brings in the
// summed levels, held between 5 and 95, so some mana regeneration remains.
int pet_upkeep_percent(int count, int level_sum) {
    const int factor = std::max<int>(current_class->pet_upkeep, 1);
    if (count <= player->level / factor + 1) return 0;
    return std::clamp(level_sum, 5, 95);
}

void regenerate_hit_points(int percent) {
    if (!regenerate_points(player->hp, player->hp_fraction, player->max_hp, percent, 1442)) return;
    player->redraw |= REDRAW_HP;
    player->window |= WINDOW_CHARACTER;
}

void regenerate_spell_points(int percent) {
    if (!regenerate_points(player->mana, player->mana_fraction, player->max_mana, percent, 524)) return;
    player->redraw |= REDRAW_MANA;
    player->window |= WINDOW_SPELLS | WINDOW_CHARACTER;
}

void regenerate_monsters() {
    for (int i = 1; i < monster_top; ++i) {
        MonsterRecord& monster = monster_list[i];
        if (monster.race == 0 || monster.hp >= monster.max_hp) continue;
        // One percent of the maximum, at least 1 so that weak monsters heal too: 250 gives 2, or 4
        // with regeneration.
        int gain = std::max(monster.max_hp / 100, 1);
        if (static_cast<size_t>(monster.race) < monster_races.count &&
            (monster_races.records[monster.race].flags[1] & MONSTER2_REGENERATE))
            gain *= 2;
        monster.hp = static_cast<int16_t>(std::min(monster.hp + gain, static_cast<int>(monster.max_hp)));
        if (player->health_monster == i) player->redraw |= REDRAW_HEALTH;
    }
}

void report_light_fuel(Item& light) {
    // The equipment window is refreshed every 100 units of fuel, and on each call once less than
    // 100 is left.
    if (light.timeout < 100 || light.timeout % 100 == 0) player->window |= WINDOW_EQUIPMENT;
    if (player->blindness) {
        // The blind cannot see the flame die, so it never does.
        if (light.timeout == 0) light.timeout = 1;
        return;
    }
    // Zero must be handled first, being itself divisible by ten; the warning then comes at 90, 80
    // and so on down to 10.
    if (light.timeout == 0) {
        interrupt_player(false);
        show_message("Your light has gone out!");
    } else if (light.timeout < 100 && light.timeout % 10 == 0) {
        if (option_on(opt::disturb_minor)) interrupt_player(false);
        show_message("Your light is growing faint.");
    }
}

// Only items inscribed with "!!" are announced. The wording follows the stack's size, so one rod
// finishing in a stack still reads as plural.
void announce_recharge(const Item& item) {
    if (!inscription_has(item, "!!")) return;
    char name[80];
    describe_item(name, sizeof name, item, false, 0);
    show_message_formatted(item.number > 1 ? "Your %s are recharged." : "Your %s is recharged.", name);
}
