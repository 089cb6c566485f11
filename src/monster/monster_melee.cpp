/*
 * Plays out a monster's round of blows against the player or another monster, and settles what the
 * fight leaves behind. Both kinds of round take the race's blows in order, roll to hit, print the
 * method's text, roll the dice and apply the effect, after which auras may answer a touch. Against
 * the player the effects act on the player record directly and a near-maximal roll can cut or
 * stun; between monsters the harm goes out as a projection. A thief flees once the blows are over.
 * The attacker may die during its own round, so its race is noted before the first blow.
 */
#include "monster/monster_melee.h"

#include <algorithm>
#include <string>

#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "effect/earthquake.h"
#include "effect/item_transforms.h"
#include "effect/player_elemental_harm.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "effect/teleport.h"
#include "level/level_changes.h"
#include "monster/monster_damage.h"
#include "monster/monster_death.h"
#include "monster/monster_list.h"
#include "monster/monster_names.h"
#include "monster/monster_reactions.h"
#include "monster/monster_visibility.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_flags.h"
#include "object/item_names.h"
#include "object/item_stacking.h"
#include "object/pack.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/timed_effects.h"
#include "player/virtues.h"
#include "player/vitals.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"

// A row's position is the number a race's blow stores as its method, so reordering rows would
// break both the race data and the Method enum. The three flags are touches, cuts and stuns: CLAW
// touches and cuts, PUNCH touches and stuns, HIT does all three. A null player text prints nothing
// unless method_text_against_player draws one. The monster text serves as a format string whose
// argument is the target's name.
const std::array<BlowMethod, 25> blow_methods = {{
    {"", false, false, false, nullptr, 0, nullptr},
    {"HIT", true, true, true, "hits you.", 1, "hits %s."},
    {"TOUCH", true, false, false, "touches you.", 44, "touches %s."},
    {"PUNCH", true, false, true, "punches you.", 1, "punches %s."},
    {"KICK", true, false, true, "kicks you.", 1, "kicks %s."},
    {"CLAW", true, true, false, "claws you.", 36, "claws %s."},
    {"BITE", true, true, false, "bites you.", 35, "bites %s."},
    {"STING", true, false, false, "stings you.", 45, "stings %s."},
    {"XXX1", false, false, false, "XXX1's you.", 0, "XXX1's %s."},
    {"BUTT", true, false, true, "butts you.", 1, "butts %s."},
    {"CRUSH", true, false, true, "crushes you.", 46, "crushes %s."},
    {"ENGULF", true, false, false, "engulfs you.", 46, "engulfs %s."},
    {"CHARGE", true, false, false, "charges you.", 26, "charges %s."},
    {"CRAWL", true, false, false, "crawls on you.", 47, "crawls on %s."},
    {"DROOL", false, false, false, "drools on you.", 47, "drools on %s."},
    {"SPIT", false, false, false, "spits on you.", 47, "spits on %s."},
    {"EXPLODE", false, false, false, nullptr, 0, "explodes."},
    {"GAZE", false, false, false, "gazes at you.", 0, "gazes at %s."},
    {"WAIL", false, false, false, "wails at you.", 48, "wails at %s."},
    {"SPORE", false, false, false, "releases spores at you.", 47, "releases spores at %s."},
    {"XXX4", false, false, false, "projects XXX4's at you.", 0, "projects XXX4's at %s."},
    {"BEG", false, false, false, "begs you for money.", 61, "begs %s for money."},
    {"INSULT", false, false, false, nullptr, 61, "insults %s."},
    {"MOAN", false, false, false, nullptr, 61, "moans at %s."},
    {"SHOW", false, false, false, nullptr, 62, "sings to %s."},
}};

// Rows are indexed by the blow's effect number and must keep step with the Effect enum. The two
// numbers are hit powers, one used against the player and one against another monster. A
// projection of 0 means that a blow between monsters sends out no harm, as with EAT_FOOD or
// MORGUL.
const std::array<BlowEffect, 33> blow_effects = {{
    {"", 0, 0, 0},
    {"HURT", 60, 60, GF_MISSILE},
    {"POISON", 5, 5, GF_POIS},
    {"UN_BONUS", 20, 20, GF_DISENCHANT},
    {"UN_POWER", 15, 15, GF_DISENCHANT},
    {"EAT_GOLD", 5, 5, 0},
    {"EAT_ITEM", 5, 5, 0},
    {"EAT_FOOD", 5, 5, 0},
    {"EAT_LITE", 5, 5, 0},
    {"ACID", 0, 0, GF_ACID},
    {"ELEC", 10, 10, GF_ELEC},
    {"FIRE", 10, 10, GF_FIRE},
    {"COLD", 10, 10, GF_COLD},
    {"BLIND", 2, 2, GF_MISSILE},
    {"CONFUSE", 10, 10, GF_CONFUSION},
    {"TERRIFY", 10, 10, GF_TURN_ALL},
    {"PARALYZE", 2, 2, GF_OLD_SLEEP},
    {"LOSE_STR", 0, 0, GF_MISSILE},
    {"LOSE_INT", 0, 0, GF_MISSILE},
    {"LOSE_WIS", 0, 0, GF_MISSILE},
    {"LOSE_DEX", 0, 0, GF_MISSILE},
    {"LOSE_CON", 0, 0, GF_MISSILE},
    {"LOSE_CHR", 0, 0, GF_MISSILE},
    {"LOSE_ALL", 2, 2, GF_MISSILE},
    {"SHATTER", 60, 60, GF_MISSILE},
    {"EXP_10", 5, 5, GF_NETHER},
    {"EXP_20", 5, 5, GF_NETHER},
    {"EXP_40", 5, 5, GF_NETHER},
    {"EXP_80", 5, 5, GF_NETHER},
    {"DISEASE", 5, 5, GF_POIS},
    {"TIME", 5, 5, GF_TIME},
    {"EXP_VAMP", 5, 5, GF_OLD_DRAIN},
    {"MORGUL", 20, 0, 0},
}};

namespace {

// M_LAST_MISSABLE is the row of CHARGE. Methods up to it announce a miss; later ones, such as
// CRAWL at 13, miss in silence.
enum Method : int { M_EXPLODE = 16, M_BEG = 21, M_INSULT = 22, M_MOAN = 23, M_SHOW = 24, M_LAST_MISSABLE = 12 };
// The runs E_LOSE_STR to E_LOSE_CHR and E_EXP_10 to E_EXP_80 must stay unbroken, because
// apply_effect_to_player subtracts the first member of a run to index its small tables.
enum Effect : int {
    E_NONE = 0, E_HURT, E_POISON, E_UN_BONUS, E_UN_POWER, E_EAT_GOLD, E_EAT_ITEM, E_EAT_FOOD, E_EAT_LITE,
    E_ACID, E_ELEC, E_FIRE, E_COLD, E_BLIND, E_CONFUSE, E_TERRIFY, E_PARALYZE,
    E_LOSE_STR, E_LOSE_INT, E_LOSE_WIS, E_LOSE_DEX, E_LOSE_CON, E_LOSE_CHR, E_LOSE_ALL, E_SHATTER,
    E_EXP_10, E_EXP_20, E_EXP_40, E_EXP_80, E_DISEASE, E_TIME, E_EXP_VAMP, E_MORGUL,
};

// These are whole sentences after the monster's name, and are drawn with a literal 8 in
// method_text_against_player, so the length must change in both places. The same holds for the 4
// of the moans.
constexpr const char* insults[8] = {"insults you!", "insults your mother!", "gives you the finger!",
                                    "humiliates you!", "defiles you!", "dances around you!",
                                    "makes obscene gestures!", "moons you!"};
constexpr const char* moans[4] = {"seems sad about something.", "asks if you have seen his dogs.",
                                  "tells you to get off his land.", "mumbles something about mushrooms."};
// Each verb has to read well before its victim, since the same list is followed by "you" in one
// round and by a monster's name in the other. Both draws use a literal 28.
constexpr const char* hallucinated_verbs[28] = {
    "smothers", "hugs", "humiliates", "whips", "kisses", "disgusts", "pees all over", "passes the gas on",
    "makes obscene gestures at", "licks", "stomps on", "swallows", "drools on", "misses", "shrinks",
    "emasculates", "evaporates", "solidifies", "digitizes", "insta-kills", "massacres", "slaughters", "drugs",
    "psychoanalyzes", "deconstructs", "falsifies", "disbelieves", "molests"};
// Indexed by stat number, so the order has to match the STAT_ constants.
constexpr const char* time_adjectives[6] = {"strong", "bright", "wise", "agile", "hale", "beautiful"};

// Cut and stun amounts by critical grade 1..7: low and count of the range.
struct Range {
    int low;
    int count;
};
// Grade 0 is a placeholder that cut_or_stun never draws from. Grade 2 gives 5 + 0..5, so a cut of
// 5 to 10; a count of 1 makes the amount fixed, as the 300 of grade 6.
constexpr Range cut_by_grade[8] = {{0, 0}, {1, 5}, {5, 6}, {20, 21}, {50, 51}, {100, 101}, {300, 1}, {500, 1}};
constexpr Range stun_by_grade[8] = {{0, 0}, {1, 5}, {10, 11}, {20, 21}, {30, 31}, {40, 41}, {100, 1}, {200, 1}};

constexpr int flee_sound = 3;
constexpr int kill_sound = 5;
constexpr int nonliving_kill_sound = 30;
constexpr int explode_sound = 64;
constexpr int thief_distance = 45;
constexpr int shatter_quake_radius = 8;
// Compared with the monster's distance to the player, not with its visibility: a monster within 20
// grids may still be unseen, and then its fight is only heard.
constexpr int seen_distance = 20;
constexpr int16_t lore_cap = 32767;
constexpr uint8_t lore_blow_cap = 255;
constexpr int deep_wound = 8000;

// The reference points into the race table, not the monster list, so it stays usable after the
// monster's own record has been cleared.
MonsterRace& race_of(int16_t race) { return monster_races.records[race]; }

// Saturates at 32767, so that a long tally does not wrap to a negative number.
void count_lore(int16_t& counter) {
    if (counter < lore_cap) ++counter;
}

// A visible monster's race remembers a blow that hit, did damage, or was
// seen often enough to be known anyway.
void count_blow_lore(MonsterRace& race, size_t blow, bool visible, bool landed) {
    if (!visible) return;
    // At a tally of 10 a miss adds nothing; at 11 it raises the tally to 12. Counting stops at
    // 255.
    if ((landed || race.lore_blows[blow] > 10) && race.lore_blows[blow] < lore_blow_cap) ++race.lore_blows[blow];
}

// Armour takes off at most 60 percent, reached at 150: 100 damage becomes 100 - 100 * 150 / 250 =
// 40. More armour than that still helps against being hit, but not here.
int armour_reduced(int damage, int armour) { return damage - damage * std::min(armour, 150) / 250; }

int player_armour() { return player->base_ac + player->to_ac; }

// Read as a percentage by saves_from_theft: an adjustment of 20 at level 30 foils half the thefts,
// and a sum of 100 or more foils every one while the player can act.
int theft_saving_value() {
    return stat_adjustment(STAT_TABLE_THEFT, player->stat_index[STAT_DEX]) + player->level;
}

// The sum is taken in int and held to max_hp before it is narrowed to 16 bits, so a large amount
// cannot wrap.
void heal_monster(MonsterRecord& monster, int index, int amount) {
    monster.hp = static_cast<int16_t>(std::min<int>(monster.max_hp, monster.hp + amount));
    if (player->health_monster == index) player->redraw |= REDRAW_HEALTH;
}

// The text of a blow against the player, or null for none; the insults,
// moans and songs draw theirs.
const char* method_text_against_player(int method) {
    switch (method) {
        case M_INSULT: return insults[rng_below(8)];
        case M_MOAN: return moans[rng_below(4)];
        // The first song comes up two times in three.
        case M_SHOW: return rng_below(3) != 0 ? "sings 'I love you, you love me.'" : "sings 'We are a happy family.'";
        default: return blow_methods[static_cast<size_t>(method)].against_player;
    }
}

// What the blow did to the player; the state one attack carries.
struct PlayerAttack {
    int index;
    // Refers to the live slot itself, so healing and stolen goods land in the list. If the monster
    // dies the record behind it is cleared, which is why the race is held separately.
    MonsterRecord& monster;
    const MonsterRace& race;
    int level;  // 0 counts as 1
    // The name given as the cause when damage or lost experience kills the player. It is built
    // once, with the monster assumed visible, before the first blow.
    std::string killer;
    // Only a wish to flee, set by a theft. monster_attacks_player acts on it after the last blow,
    // and only if the thief is still alive.
    bool escapes = false;
};

// Part of the loss is dice and part grows with the experience held: with 5000 points a 40-dice
// drain takes 40d6 plus 2 * 50 = 100. Below 100 points the second part is zero. Hold life cuts the
// total to a tenth rather than stopping it; keeps_life_force is the check that can stop it.
void drain_life(int base_dice, const char* killer) {
    const int drain = dice_sum(base_dice, 6) + 2 * (player->exp / 100);
    if (player->hold_life) {
        show_message("You feel your life slipping away!");
        drain_experience(drain / 10, killer);
    } else {
        show_message("You feel your life draining away!");
        drain_experience(drain, killer);
    }
}

// True when the hold on life kept it whole.
bool keeps_life_force(int odds) {
    // Without hold life no number is drawn. When the roll fails the caller goes on to drain_life,
    // where hold life still reduces the loss to a tenth.
    if (!player->hold_life || rng_below(100) >= odds) return false;
    show_message("You keep hold of your life force!");
    return true;
}

// Adds 6 to 5 + level turns to the poison already running, so repeated bites build up. The level
// must be at least 1 to give the roll a range, which PlayerAttack sees to. Either kind of
// resistance blocks it completely.
void poison_player(int level) {
    if (player->resist_poison_perm || player->resist_poison > 0) return;
    change_poison_timer(player->poison + 6 + rng_below(level));
}

// The theft's saving throw, unless the player is paralysed.
bool saves_from_theft() { return !player->paralysis && rng_below(100) < theft_saving_value(); }

// Takes about a tenth of the purse: 1000 coins lose 101 to 125. A foiled thief still runs off two
// times in three.
void steal_gold(PlayerAttack& attack) {
    if (saves_from_theft()) {
        show_message("You quickly protect your money pouch!");
        if (rng_below(3) != 0) attack.escapes = true;
        return;
    }
    int amount = rng_below(25) + player->gold / 10 + 1;
    if (amount < 2) amount = 2;
    // A large haul is rolled again on a smaller share: 80000 coins first give over 8000, then 4001
    // to 7000. The result may therefore still exceed 5000.
    if (amount > 5000) amount = rng_below(3000) + player->gold / 20 + 1;
    // This limit comes after the minimum of 2, so a purse of 1 loses 1 and an empty one loses
    // nothing. The thief flees even then.
    if (amount > player->gold) amount = player->gold;
    player->gold -= amount;
    if (amount <= 0) {
        show_message("Nothing was stolen.");
    } else {
        show_message("Your purse feels lighter.");
        if (player->gold > 0) {
            show_message_formatted("%ld coins were stolen!", static_cast<long>(amount));
            adjust_virtue(VIRTUE_SACRIFICE, 1);
        } else {
            show_message("All of your coins were stolen!");
            adjust_virtue(VIRTUE_SACRIFICE, 2);
        }
    }
    player->redraw |= REDRAW_GOLD;
    player->window |= WINDOW_CHARACTER;
    attack.escapes = true;
}

// Unlike a foiled gold thief, a foiled item thief always wants to flee. With no suitable item
// found in ten tries nothing is taken and it stays.
void steal_item(PlayerAttack& attack) {
    if (saves_from_theft()) {
        show_message("You grab hold of your backpack!");
        attack.escapes = true;
        return;
    }
    for (int tries = 0; tries < 10; ++tries) {
        const int slot = rng_below(pack_slot_count);
        Item& item = inventory[static_cast<size_t>(slot)];
        // Empty slots and artifacts use up a try, so a nearly empty pack is often spared.
        if (item.kind == 0 || (item.flags3 & ITEM3_INSTA_ART)) continue;
        char name[item_name_length + 1];
        describe_item(name, sizeof name, item, false, 3);
        show_message_formatted("%sour %s (%c) was stolen!", item.number > 1 ? "One of y" : "Y", name,
                               inventory_slot_letter(slot));
        adjust_virtue(VIRTUE_SACRIFICE, 1);
        // A full object list loses the stolen item altogether.
        if (const int16_t taken = take_item_slot(); taken != 0) {
            // A single piece is copied out and put at the head of the monster's chain of carried
            // objects. held_by and the chain must agree, because removing or moving the monster
            // walks that chain to reach its objects.
            Item copy = item;
            copy.number = 1;
            copy.marked = 0;
            copy.y = copy.x = 0;
            copy.held_by = static_cast<int16_t>(attack.index);
            copy.next_item = attack.monster.carried;
            // The split takes the copy's charges from the stack as well.
            split_charges(item, copy, 1);
            item_list[taken] = copy;
            attack.monster.carried = taken;
        } else {
            reduce_charges(item, 1);
        }
        // The quantity falls only after the message, the copy and the charge split have read the
        // full stack. Clearing the slot comes last, since item still refers to it until then.
        change_pack_quantity(slot, -1);
        remove_empty_pack_slot(slot);
        attack.escapes = true;
        return;
    }
}

// Makes the same ten random tries as steal_item, but eats one piece on the spot, allows no saving
// throw and does not send the monster away.
void eat_food(PlayerAttack&) {
    for (int tries = 0; tries < 10; ++tries) {
        const int slot = rng_below(pack_slot_count);
        Item& item = inventory[static_cast<size_t>(slot)];
        if (item.kind == 0 || item.tval != TV_FOOD) continue;
        char name[item_name_length + 1];
        describe_item(name, sizeof name, item, false, 0);
        show_message_formatted("%sour %s (%c) was eaten!", item.number > 1 ? "One of y" : "Y", name,
                               inventory_slot_letter(slot));
        change_pack_quantity(slot, -1);
        remove_empty_pack_slot(slot);
        return;
    }
}

void eat_light() {
    Item& light = inventory[INVEN_LITE];
    // A light without a running timeout has nothing to lose and is passed over without a message.
    if (light.kind == 0 || light.timeout <= 0) return;
    uint32_t f1 = 0, f2 = 0, f3 = 0;
    item_flags(light, f1, f2, f3);
    if (f3 & ITEM3_INSTA_ART) return;
    // Takes 250 to 500 turns but leaves at least 1: a light with 300 turns hit for 400 keeps 1, so
    // this blow by itself never puts it out.
    light.timeout = static_cast<int16_t>(std::max(1, light.timeout - (250 + rng_below(251))));
    if (!player->blindness) show_message("Your light dims.");
    player->window |= WINDOW_EQUIPMENT;
}

// Empties the first charged staff or wand found in ten tries and feeds it to the monster. One
// staff with 8 charges drained by a level 30 monster is worth 8 * 30 * 1 = 240 hit points, limited
// by the monster's maximum.
void drain_device_charges(PlayerAttack& attack) {
    for (int tries = 0; tries < 10; ++tries) {
        Item& item = inventory[static_cast<size_t>(rng_below(pack_slot_count))];
        if (item.kind == 0 || (item.tval != TV_STAFF && item.tval != TV_WAND) || item.pval <= 0) continue;
        show_message("Energy drains from your pack!");
        // In int: charges, level and count together pass what hit points hold.
        heal_monster(attack.monster, attack.index, item.pval * attack.level * item.number);
        // The wand's charges are added to ac before pval is cleared; in the other order the amount
        // would be lost.
        if (item.tval == TV_WAND) item.ac = static_cast<int16_t>(item.ac + item.pval);
        item.pval = 0;
        player->notice |= NOTICE_COMBINE | NOTICE_REORDER;
        player->window |= WINDOW_PACK;
        return;
    }
}

// Rolls 0 to 4 cost experience, 5 to 8 one random stat, and 9 all of them: odds of 50, 40 and 10
// percent. Hold life is not consulted here.
void turn_back_time(const char* killer) {
    const int roll = rng_below(10);
    if (roll <= 4) {
        show_message("You feel life has clocked back.");
        drain_experience(100 + 2 * (player->exp / 100), killer);
        return;
    }
    auto shrink = [](int stat) {
        // Keeps three quarters, rounded down, and never goes below 3: 18 becomes 13 and 4 becomes
        // 3. Only the current value changes.
        player->stat_cur[stat] = static_cast<int16_t>(std::max(3, player->stat_cur[stat] * 3 / 4));
    };
    if (roll <= 8) {
        const int stat = rng_below(stat_count);
        shrink(stat);
        show_message_formatted("You're not as %s as you used to be...", time_adjectives[stat]);
    } else {
        for (int stat = 0; stat < stat_count; ++stat) shrink(stat);
        show_message("You're not as powerful as you used to be...");
    }
    // Reached only when a stat has changed, so that the values derived from it are worked out
    // again.
    player->update |= UPDATE_BONUS;
}

// Needs a critical of grade 6 or 7 and does nothing to a player who already carries a cursed
// wound. The grade comes from damage already reduced by armour, so good armour also makes the
// wound rarer.
void morgul_wound(int grade) {
    if (player->cursed_wound || grade <= 5) return;
    show_message("You have been struck by a Blade of Morgul!");
    int score = 0;
    if (player->see_invisible_perm) score += 1;
    if (player->hold_life) score += 2;
    if (player->resist_cold_perm) score += 1;
    if (player->immune_cold) score += 1;
    if (player->resist_poison_perm) score += 2;
    if (player->resist_nether) score += 1;
    if (player->anti_magic) score += 5;
    if (player->free_action) score += 1;
    if (player->evil_ward) score += 3;
    if (player->blessing) score += 1;
    if (player->fear) score -= 5;
    // Each point of score takes 5 percent off the danger. Hold life and free action give 3, so the
    // blade lodges on rolls above 25, 74 times in 100. Fear alone gives 10 - 25 = -15, and then it
    // cannot fail to lodge.
    if (rng_below(100) > 10 + 5 * score) {
        show_message("The Blade lodges in your chest!");
        change_deep_wound_timer(deep_wound);
    } else {
        show_message("The Blade snaps in half!");
    }
}

// Applies the effect; the damage as the effect left it, for the critical.
int apply_effect_to_player(PlayerAttack& attack, const MonsterBlow& blow, int damage) {
    const char* killer = attack.killer.c_str();
    const int level = attack.level;
    switch (blow.effect) {
        // Zero damage never reaches a critical grade, so a blow without an effect neither cuts nor
        // stuns.
        case E_NONE: return 0;
        case E_HURT:
            damage = armour_reduced(damage, player_armour());
            damage_player(damage, killer);
            return damage;
        case E_POISON:
            damage_player(damage, killer);
            poison_player(level);
            monster_learn_resist(attack.index, DEFENCE_POIS);
            return damage;
        case E_UN_BONUS:
            damage_player(damage, killer);
            if (!player->resist_disenchantment) disenchant_random_slot();
            monster_learn_resist(attack.index, DEFENCE_DISEN);
            return damage;
        case E_UN_POWER:
            damage_player(damage, killer);
            drain_device_charges(attack);
            return damage;
        case E_EAT_GOLD:
            damage_player(damage, killer);
            // A confused monster still does its damage but cannot steal. The same holds for items
            // below.
            if (!attack.monster.confusion) steal_gold(attack);
            return damage;
        case E_EAT_ITEM:
            damage_player(damage, killer);
            if (!attack.monster.confusion) steal_item(attack);
            return damage;
        case E_EAT_FOOD:
            damage_player(damage, killer);
            eat_food(attack);
            return damage;
        case E_EAT_LITE:
            damage_player(damage, killer);
            eat_light();
            return damage;
        case E_ACID:
            show_message("You are covered in acid!");
            harm_player_acid(damage, killer);
            monster_learn_resist(attack.index, DEFENCE_ACID);
            return damage;
        case E_ELEC:
            show_message("You are struck by electricity!");
            harm_player_elec(damage, killer);
            monster_learn_resist(attack.index, DEFENCE_ELEC);
            return damage;
        case E_FIRE:
            show_message("You are enveloped in flames!");
            harm_player_fire(damage, killer);
            monster_learn_resist(attack.index, DEFENCE_FIRE);
            return damage;
        case E_COLD:
            show_message("You are covered with frost!");
            harm_player_cold(damage, killer);
            monster_learn_resist(attack.index, DEFENCE_COLD);
            return damage;
        case E_BLIND:
            damage_player(damage, killer);
            if (!player->resist_blindness) change_blindness_timer(player->blindness + 11 + rng_below(level));
            monster_learn_resist(attack.index, DEFENCE_BLIND);
            return damage;
        case E_CONFUSE:
            damage_player(damage, killer);
            if (!player->resist_confusion) change_confusion_timer(player->confusion + 4 + rng_below(level));
            monster_learn_resist(attack.index, DEFENCE_CONF);
            return damage;
        case E_TERRIFY:
            damage_player(damage, killer);
            // The saving throw is drawn only when fear is not resisted outright.
            if (player->resist_fear || rng_below(100) < player->skill_save)
                show_message("You stand your ground!");
            else
                change_fear_timer(player->fear + 4 + rng_below(level));
            monster_learn_resist(attack.index, DEFENCE_FEAR);
            return damage;
        case E_PARALYZE:
            // A blow without damage still costs a player who is already paralysed one hit point,
            // so being held again and again is never free.
            if (player->paralysis && damage < 1) damage = 1;
            damage_player(damage, killer);
            if (player->free_action)
                show_message("You are unaffected!");
            else if (rng_below(100) < player->skill_save)
                show_message("You resist the effects!");
            else
                change_paralysis_timer(player->paralysis + 4 + rng_below(level));
            monster_learn_resist(attack.index, DEFENCE_FREE_ACT);
            return damage;
        case E_LOSE_STR: case E_LOSE_INT: case E_LOSE_WIS: case E_LOSE_DEX: case E_LOSE_CON: case E_LOSE_CHR: {
            static constexpr int stats[] = {STAT_STR, STAT_INT, STAT_WIS, STAT_DEX, STAT_CON, STAT_CHR};
            damage_player(damage, killer);
            // The offset from E_LOSE_STR picks the stat: E_LOSE_DEX gives 3, the fourth entry.
            drain_stat(stats[blow.effect - E_LOSE_STR]);
            return damage;
        }
        case E_LOSE_ALL:
            damage_player(damage, killer);
            for (int stat : {STAT_STR, STAT_DEX, STAT_CON, STAT_INT, STAT_WIS, STAT_CHR}) drain_stat(stat);
            return damage;
        case E_SHATTER:
            damage = armour_reduced(damage, player_armour());
            damage_player(damage, killer);
            // Judged on the damage after armour: 40 against armour 100 leaves 24 and shakes the
            // ground, while 38 leaves 23 and does not. The quake is centred on the attacker.
            if (damage > 23) quake_area(attack.monster.y, attack.monster.x, shatter_quake_radius);
            return damage;
        case E_EXP_10: case E_EXP_20: case E_EXP_40: case E_EXP_80: {
            static constexpr int keep_odds[] = {95, 90, 75, 50};
            static constexpr int drain_dice[] = {10, 20, 40, 80};
            // One offset picks both odds and dice, so the two tables must stay in step: E_EXP_20
            // is row 1, a 90 percent chance to keep hold and otherwise 20 dice of drain.
            const size_t row = static_cast<size_t>(blow.effect - E_EXP_10);
            damage_player(damage, killer);
            if (!keeps_life_force(keep_odds[row])) drain_life(drain_dice[row], killer);
            return damage;
        }
        case E_DISEASE:
            damage_player(damage, killer);
            poison_player(level);
            if (rng_below(100) < 10) {
                // Both numbers are drawn into variables first because C++ does not fix the order
                // in which call arguments are evaluated, and the random sequence would depend on
                // it. One disease in ten gets here, and one in ten of those makes the loss
                // permanent.
                const int amount = rng_below(10) + 1;
                const bool permanent = rng_below(10) == 0;
                lower_stat_value(STAT_CON, amount, permanent);
            }
            return damage;
        case E_TIME:
            turn_back_time(killer);
            damage_player(damage, killer);
            return damage;
        case E_EXP_VAMP: {
            damage_player(damage, killer);
            const bool kept = keeps_life_force(50);
            if (!kept) drain_life(60, killer);
            const int race = player->race_id;
            const bool lifeless = race == RACE_GOLEM || race == RACE_SKELETON || race == RACE_ZOMBIE ||
                                  race == RACE_VAMPIRE || race == RACE_SPECTRE || race == RACE_GHOUL;
            // The monster feeds only if the life force was really drained, the blow did more than
            // 2 damage, and the player's race is not one of the six above.
            if (!kept && damage > 2 && !lifeless) {
                // Noted before the healing, which would hide whether there was anything to heal.
                const bool wounded = attack.monster.hp < attack.monster.max_hp;
                heal_monster(attack.monster, attack.index, dice_sum(4, damage / 6));
                if (attack.monster.visible && wounded) {
                    std::string name;
                    describe_monster_subject(name, attack.monster);
                    show_message_formatted("%^s appears healthier.", name.c_str());
                }
            }
            return damage;
        }
        case E_MORGUL:
            damage = armour_reduced(damage, player_armour());
            damage_player(damage, killer);
            morgul_wound(monster_critical_level(blow.dice, blow.sides, damage));
            return damage;
        default: return damage;
    }
}

// A method that can do both, such as HIT, is settled by an even chance, so one blow never cuts and
// stuns together. The new amount is added to what the player already suffers.
void cut_or_stun(const BlowMethod& method, const MonsterBlow& blow, int damage) {
    bool cut = method.cuts, stun = method.stuns;
    if (cut && stun) {
        if (rng_below(100) < 50) cut = false;
        else stun = false;
    }
    if (!cut && !stun) return;
    const int grade = monster_critical_level(blow.dice, blow.sides, damage);
    if (grade == 0) return;
    // monster_critical_level returns at most 7, which keeps the index inside the eight rows.
    const Range& range = (cut ? cut_by_grade : stun_by_grade)[grade];
    const int amount = range.low + rng_below(range.count);
    if (cut) change_bleeding_level(player->bleeding + amount);
    else change_stun_level(player->stun + amount);
}

// The player's fire and lightning auras answer a touch: whether the
// attacker died of them.
bool player_auras_answer(int index, uint8_t& fear) {
    struct Aura {
        uint8_t PlayerRecord::*aura;
        uint32_t immunity;
        const char* message;
        const char* note;
    };
    static constexpr Aura auras[] = {
        {&PlayerRecord::fire_aura, MONSTER3_IM_FIRE, "%^s is seared by flames!", " turns into a pile of ash."},
        {&PlayerRecord::electricity_aura, MONSTER3_IM_ELEC, "%^s gets zapped!", " turns into a pile of cinder."},
    };
    for (const Aura& aura : auras) {
        if (!(player->*aura.aura)) continue;
        // Looked up afresh for each aura. If the first one kills the monster the function returns
        // at once, so the second never works on a cleared record.
        MonsterRecord& monster = monster_list[index];
        MonsterRace& race = race_of(monster.race);
        if (race.flags[2] & aura.immunity) {
            // An immune monster takes no harm and gets no message, but a visible one teaches the
            // player its immunity.
            if (monster.visible) race.lore_flags[2] |= aura.immunity;
            continue;
        }
        const int damage = filter_invulnerable_monster_damage(monster, dice_sum(2, 6));
        std::string name;
        describe_monster_subject(name, monster);
        show_message_formatted(aura.message, name.c_str());
        if (damage_monster(index, damage, fear, aura.note)) return true;
    }
    return false;
}

}  // namespace

bool monster_blow_hits(int power, int race_level) {
    return monster_blow_hits_monster(power, race_level, player_armour());
}

// One roll in ten ignores skill and armour: half of those hit and half miss. Otherwise power 60 at
// level 20 gives a chance of 120, and armour 100 asks for more than 75, so 45 rolls in 120 hit. A
// chance of zero or less misses without a second draw.
bool monster_blow_hits_monster(int power, int race_level, int armour) {
    const int k = rng_below(100);
    if (k < 10) return k < 5;
    const int chance = power + 3 * race_level;
    return chance > 0 && rng_below(chance) + 1 > 3 * armour / 4;
}

// Returns 0 for an ordinary blow and 1 to 7 for a critical. Only damage of at least about 95
// percent of the maximum counts: for 3d8 the limit is 19 * 24 / 20 = 22. A hit for 22 is grade 3
// and one for 24 is grade 4, barring extra luck.
int monster_critical_level(int dice, int sides, int damage) {
    const int max = dice * sides;
    if (damage < 19 * max / 20) return 0;
    // Small blows pass only with their own damage as a percentage: a full hit for 8 is critical 8
    // times in 100.
    if (damage < 20 && rng_below(100) >= damage) return 0;
    int k = damage == max ? 1 : 0;
    // Each further step has one chance in fifty, so a blow of 20 or more can climb above its
    // class. The final limit of 7 matters to the tables indexed by grade.
    if (damage >= 20)
        while (rng_below(50) == 0) ++k;
    if (damage > 160) k += 6;
    else if (damage > 80) k += 5;
    else if (damage > 40) k += 4;
    else if (damage > 20) k += 3;
    else if (damage > 10) k += 2;
    else k += 1;
    return std::min(k, 7);
}

// False means that no round was fought, because the race never blows or the monster is not
// hostile. True is returned even when every blow missed.
bool monster_attacks_player(int index) {
    MonsterRecord& monster = monster_list[index];
    // The blows may kill the monster and clear its record: its race is kept.
    const int16_t race_index = monster.race;
    MonsterRace& race = race_of(race_index);
    if ((race.flags[0] & MONSTER1_NEVER_BLOW) || !monster_is_hostile(monster)) return false;
    PlayerAttack attack{index, monster, race, std::max<int>(1, race.level), {}};
    describe_monster(attack.killer, monster, DESC_INDEFINITE_ARTICLE | DESC_ASSUME_VISIBLE);
    std::string name;
    describe_monster_subject(name, monster);

    bool alive = true, exploded = false;
    uint8_t fear = 0;
    for (size_t b = 0; b < race.blows.size(); ++b) {
        const MonsterBlow blow = race.blows[b];
        // Checked before each blow, since the previous one may have killed the monster or the
        // player or ended the level. A method of 0 marks the end of the race's blows.
        if (!alive || !player->playing || player->is_dead || player->leaving || blow.method == 0) break;
        const BlowMethod& method = blow_methods[std::min<size_t>(blow.method, blow_methods.size() - 1)];
        // An effect number beyond the table falls back to its last row, and this value, not the
        // raw one, is what gets applied.
        const int effect = std::min<int>(blow.effect, static_cast<int>(blow_effects.size()) - 1);
        const bool visible = monster.visible != 0;
        // A blow without an effect needs no roll and always lands.
        if (effect != E_NONE &&
            !monster_blow_hits(blow_effects[static_cast<size_t>(effect)].power_against_player, attack.level)) {
            if (blow.method <= M_LAST_MISSABLE && visible) {
                interrupt_player(true);
                show_message_formatted("%^s misses you.", name.c_str());
            }
            count_blow_lore(race, b, visible, false);
            continue;
        }
        interrupt_player(true);
        // The ward works only against evil monsters not above the player's level. At level 30 a
        // roll above 20 repels, 79 times in 100; from level 51 it cannot fail. A repelled blow has
        // no text, damage or lore count, and the next one is still tried.
        if (player->evil_ward && (race.flags[2] & MONSTER3_EVIL) && player->level >= attack.level &&
            rng_below(100) + player->level > 50) {
            if (visible) race.lore_flags[2] |= MONSTER3_EVIL;
            show_message_formatted("%^s is repelled.", name.c_str());
            continue;
        }
        if (method.sound) play_sound_event(method.sound);
        if (const char* text = method_text_against_player(blow.method); text != nullptr) {
            if (player->hallucination && rng_below(3) == 0)
                show_message_formatted("%^s %s you.", name.c_str(), hallucinated_verbs[rng_below(28)]);
            else
                show_message_formatted("%^s %s", name.c_str(), text);
        }
        MonsterBlow applied = blow;
        applied.effect = static_cast<uint8_t>(effect);
        int damage = dice_sum(blow.dice, blow.sides);
        if (blow.method != M_EXPLODE) damage = apply_effect_to_player(attack, applied, damage);
        cut_or_stun(method, blow, damage);
        // The blow's effect is never applied to the player for an explosion; the burst takes its
        // place.
        if (blow.method == M_EXPLODE) {
            monster.invulnerability = 0;
            if (burst_dying_monster(index, 0)) {
                count_lore(race.lore_armour_kills);
                // Explosions are disallowed here because the monster has just burst. The record is
                // kept until the loop is over, and exploded tells the end of the function to
                // remove it.
                resolve_monster_kill(index, false);
                alive = false;
                exploded = true;
                attack.escapes = false;
            }
        }
        if (method.touches && alive && player_auras_answer(index, fear)) {
            alive = false;
            attack.escapes = false;
        }
        count_blow_lore(race, b, visible, true);
        // A disguised monster is not in its race's visible count. Dropping the mark has to add it,
        // because remove_monster later subtracts one for a visible monster without a disguise.
        if (alive && monster.visible && (monster.status & STATUS_DISGUISED)) {
            monster.status &= ~STATUS_DISGUISED;
            adjust_race_visible_count(race_index, 1);
        }
    }

    if (attack.escapes && alive) {
        show_message("The thief flees laughing!");
        teleport_monster_away(index, thief_distance);
    }
    if (player->is_dead) count_lore(race.lore_ancestors_slain);
    if (alive && fear && monster.visible) {
        play_sound_event(flee_sound);
        show_message_formatted("%^s flees in terror!", name.c_str());
    }
    // The liveness check keeps a slot that has already been freed from being removed twice, which
    // would upset the live counts.
    if (exploded && monster_is_live(index)) remove_monster(index);
    return true;
}

// Returns true when the monster died, and its slot is then already free. fear is read as well as
// written: pass true for a monster that is already afraid.
bool damage_monster_by_monster(int index, int damage, bool& fear, const char* note) {
    MonsterRecord& monster = monster_list[index];
    MonsterRace& race = race_of(monster.race);
    const bool seen = monster.distance <= seen_distance;
    std::string name;
    describe_monster_subject(name, monster);
    if (player->health_monster == index) player->redraw |= REDRAW_HEALTH;
    // Even a blow that invulnerability turns aside wakes the target.
    monster.sleep = 0;
    // Invulnerability stops twelve blows in thirteen.
    if (monster.invulnerability && rng_below(13) != 0) {
        if (monster.visible) show_message_formatted("%^s is unharmed.", name.c_str());
        return false;
    }
    // Held to the 16-bit range before narrowing, so enormous damage cannot wrap round to a healthy
    // value.
    monster.hp = static_cast<int16_t>(std::clamp(monster.hp - damage, -32768, 32767));
    // Exactly 0 hit points still lives; death needs a negative value.
    if (monster.hp < 0) {
        // A quest monster cannot be killed by another monster. It is left with 1 hit point and
        // goes on to the fear checks.
        if (race.flags[0] & MONSTER1_QUESTOR) {
            monster.hp = 1;
        } else {
            const bool living = race_is_living(race);
            // A burst replaces the usual death sound and message; the remains and the removal
            // follow either way.
            if (!burst_dying_monster(index, seen ? 0 : DESC_INDEFINITE_ARTICLE | DESC_ASSUME_VISIBLE)) {
                play_sound_event(living ? kill_sound : nonliving_kill_sound);
                if (seen && monster.visible) {
                    if (note != nullptr) show_message_formatted("%^s%s", name.c_str(), note);
                    else show_message_formatted(living ? "%^s is killed." : "%^s is destroyed.", name.c_str());
                } else if (seen) {
                    player->heard_fight = 1;
                }
            }
            if (seen && monster.visible) count_lore(race.lore_armour_kills);
            // The order matters: the remains need the record for its place and its carried
            // objects, and remove_monster deletes those objects and clears it.
            resolve_monster_kill(index, true);
            remove_monster(index);
            fear = false;
            return true;
        }
    }
    // Pain shortens fear that is already running: 20 damage takes off 1 to 5 turns. If that ends
    // it, the checks below may frighten the monster anew in the same call.
    if (fear && damage > 0) {
        const int lost = rng_below(damage / 4) + 1;
        monster.fear = static_cast<uint8_t>(std::max(0, monster.fear - lost));
        if (monster.fear == 0) fear = false;
    }
    if (fear) return false;
    if (race.flags[2] & MONSTER3_NO_FEAR) return false;
    // A damaged record may carry no maximum: it counts as one hit point.
    const int percentage = monster.hp * 100 / std::max<int>(1, monster.max_hp);
    // Compared with the hit points left after the blow: 60 damage to a monster with 100 leaves 40,
    // so it counts and brings an 80 percent chance of fear.
    const bool covered = damage >= monster.hp;
    if ((percentage <= 10 && rng_below(10) < percentage) || (covered && rng_below(100) < 80)) {
        fear = true;
        // A heavy blow to a monster above 7 percent gives 21 to 30 turns. Otherwise the fear grows
        // as health falls: at 5 percent it is 30 plus 1 to 10.
        const int length = covered && percentage > 7 ? rng_below(10) + 1 + 20
                                                      : rng_below(10) + 1 + (11 - percentage) * 5;
        monster.fear = static_cast<uint8_t>(std::clamp(length, 0, 255));
    }
    return false;
}

// Follows the round against the player, but nothing is really stolen and no cuts or stuns are
// given. False means that no fight took place, for a monster against itself or a race that never
// blows.
bool monster_attacks_monster(int attacker_index, int target_index) {
    if (attacker_index == target_index) return false;
    MonsterRecord& attacker = monster_list[attacker_index];
    MonsterRecord& target = monster_list[target_index];
    // Either record may be cleared by a death during the fight: keep the races.
    const int16_t attacker_race_index = attacker.race;
    const int16_t target_race_index = target.race;
    MonsterRace& race = race_of(attacker_race_index);
    MonsterRace& target_race = race_of(target_race_index);
    if (race.flags[0] & MONSTER1_NEVER_BLOW) return false;
    const bool seen = attacker.visible || target.visible;
    const bool near = attacker.distance <= seen_distance || target.distance <= seen_distance;
    target.sleep = 0;
    const int armour = target_race.armour;
    const int level = std::max<int>(1, race.level);
    const int target_level = target_race.level;
    const int start_y = target.y, start_x = target.x;
    if (near && !seen) player->heard_fight = 1;

    // A cleared record has race 0, so comparing with the noted race shows a death without keeping
    // a separate flag.
    auto both_alive = [&] {
        return attacker.race == attacker_race_index && target.race == target_race_index;
    };
    bool explodes = false, escapes = false;
    for (size_t b = 0; b < race.blows.size(); ++b) {
        if (!both_alive()) return true;
        // A target thrown to another grid is out of reach. The explosion or flight already earned
        // still follows the loop.
        if (target.y != start_y || target.x != start_x) break;
        const MonsterBlow blow = race.blows[b];
        if (blow.method == 0) break;
        const BlowMethod& method = blow_methods[std::min<size_t>(blow.method, blow_methods.size() - 1)];
        const int effect = std::min<int>(blow.effect, static_cast<int>(blow_effects.size()) - 1);
        const BlowEffect& row = blow_effects[static_cast<size_t>(effect)];
        std::string attacker_name, target_name;
        describe_monster_subject(attacker_name, attacker);
        describe_monster(target_name, target, 0);
        if (effect != E_NONE && !monster_blow_hits_monster(row.power_against_monster, level, armour)) {
            if (blow.method <= M_LAST_MISSABLE && attacker.visible)
                show_message_formatted("%^s misses %s.", attacker_name.c_str(), target_name.c_str());
            count_blow_lore(race, b, attacker.visible, false);
            continue;
        }
        if (blow.method == M_EXPLODE) {
            if (seen) interrupt_player(true);
            // Only noted here; the attacker dies after the loop. From this blow on no more
            // projections are sent at the target, as the damage branch tests the flag.
            explodes = true;
        }
        if (seen) {
            for (MonsterRecord* revealed : {&attacker, &target}) {
                if (!revealed->visible || !(revealed->status & STATUS_DISGUISED)) continue;
                revealed->status &= ~STATUS_DISGUISED;
                // Puts the revealed monster into its race's visible count, to balance what its
                // removal will subtract.
                adjust_race_visible_count(revealed->race, 1);
                std::string found;
                describe_monster(found, *revealed, DESC_INDEFINITE_ARTICLE | DESC_ASSUME_VISIBLE);
                show_message_formatted("You see %s!", found.c_str());
            }
            // Both names are built again, since a revealed monster may now be described
            // differently.
            describe_monster_subject(attacker_name, attacker);
            describe_monster(target_name, target, 0);
            char text[160];
            if (player->hallucination && rng_below(3) == 0)
                format_into(text, sizeof text, "%s %s.", hallucinated_verbs[rng_below(28)], target_name.c_str());
            else
                format_into(text, sizeof text, method.against_monster, target_name.c_str());
            show_message_formatted("%^s %s", attacker_name.c_str(), text);
        }
        int damage = dice_sum(blow.dice, blow.sides);
        if (effect == E_EAT_GOLD || effect == E_EAT_ITEM) {
            // Half of the thefts end in flight, though neither gold nor an item changes hands.
            if (rng_below(2) == 0) escapes = true;
        } else if (row.projection != 0 && !explodes) {
            if (effect == E_HURT) damage = armour_reduced(damage, armour);
            // The sleep projection is given the attacker's level in place of the dice.
            if (effect == E_PARALYZE) damage = level;
            // The blow lands before the ground shakes: a quake may crush the target and leave its grid empty.
            cast_projection(attacker_index, 0, target.y, target.x, damage, row.projection, PF_STOP | PF_CREATURES);
            // The attacker's grid is the centre of the quake, so its record must still be in place
            // after the projection.
            if (effect == E_SHATTER && damage > 23 && attacker.race == attacker_race_index)
                quake_area(attacker.y, attacker.x, shatter_quake_radius);
        }
        // Feeds only on a living target that survived the blow.
        if (effect == E_EXP_VAMP && both_alive() && race_is_living(target_race) && damage > 2) {
            const bool wounded = attacker.hp < attacker.max_hp;
            heal_monster(attacker, attacker_index, dice_sum(4, damage / 6));
            if (attacker.visible && wounded) {
                describe_monster_subject(attacker_name, attacker);
                show_message_formatted("%^s appears healthier.", attacker_name.c_str());
            }
        }
        if (method.touches) {
            struct Aura {
                int word;
                uint32_t aura;
                uint32_t immunity;
                const char* message;
                int type;
            };
            static constexpr Aura auras[] = {
                {2, MONSTER2_AURA_FIRE, MONSTER3_IM_FIRE, "%^s is suddenly very hot!", GF_FIRE},
                {3, MONSTER3_AURA_COLD, MONSTER3_IM_COLD, "%^s is suddenly very cold!", GF_COLD},
                {2, MONSTER2_AURA_ELEC, MONSTER3_IM_ELEC, "%^s gets zapped!", GF_ELEC},
            };
            for (const Aura& aura : auras) {
                if (!both_alive()) break;
                // The word is counted from 1, so word 2 reads flags[1]. The attacker's immunity is
                // looked up in flags[2] whatever the aura.
                if (!(target_race.flags[static_cast<size_t>(aura.word - 1)] & aura.aura) ||
                    (race.flags[2] & aura.immunity))
                    continue;
                if (seen) {
                    describe_monster_subject(attacker_name, attacker);
                    show_message_formatted(aura.message, attacker_name.c_str());
                    escapes = false;
                }
                if (target.visible) target_race.lore_flags[static_cast<size_t>(aura.word - 1)] |= aura.aura;
                // The target is the source here and the attacker the victim. The dice grow with
                // the target's level: level 40 gives 40 / 26 + 1 = 2 dice of 40 / 17 + 1 = 3
                // sides.
                cast_projection(target_index, 0, attacker.y, attacker.x,
                                dice_sum(target_level / 26 + 1, target_level / 17 + 1), aura.type,
                                PF_STOP | PF_CREATURES);
            }
        }
        count_blow_lore(race, b, attacker.visible, true);
    }

    const bool attacker_alive = attacker.race == attacker_race_index;
    if (explodes && attacker_alive) {
        play_sound_event(explode_sound);
        // Without this, invulnerability would usually turn the next call aside and the attacker
        // would outlive its own explosion.
        attacker.invulnerability = 0;
        bool fear = false;
        // One point more than its hit points brings the attacker to -1, just below the limit for
        // death. A quest monster is held at 1 instead.
        damage_monster_by_monster(attacker_index, attacker.hp + 1, fear, " explodes!");
        escapes = false;
    }
    if (escapes && attacker.race == attacker_race_index) {
        if (attacker.visible) show_message("The thief flees laughing!");
        else if (near) player->heard_fight = 1;
        teleport_monster_away(attacker_index, thief_distance);
    }
    return true;
}
