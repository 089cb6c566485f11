/*
 * Deals out one reward or punishment from the player's chaos patron. grant_patron_reward takes a
 * roll of 1 to 20 from patron_reward_roll, looks up a code in the patron's row of reward_table and
 * carries it out in one large switch. Without a forced code, one time in six a mutation takes the
 * place of all that. The Patron object, built once per call, supplies the name for the messages,
 * the cause of death and the choice of stat. A player whose patron number is out of range gets
 * nothing.
 */
#include "player/patron_rewards.h"

#include <algorithm>
#include <array>
#include <string>

#include "effect/ancient_curse.h"
#include "effect/directional_effects.h"
#include "effect/earthquake.h"
#include "effect/elemental_harm.h"
#include "effect/genocide_and_probing.h"
#include "effect/projection_types.h"
#include "effect/view_effects.h"
#include "monster/summoning.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/item_placement.h"
#include "object/magic_application.h"
#include "object/random_artifacts.h"
#include "player/chaos_patrons.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/polymorph.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

constexpr int reward_rolls = 20;
// A forced code above this, or below zero, counts as none, and an ordinary reward is drawn. A new
// code at the end of the switch must raise it.
constexpr int highest_forced_code = 36;
constexpr int chaos_ego = 77;
constexpr int32_t experience_ceiling = 99999998;

// The stat each patron favours (-1 none).
constexpr std::array<int, chaos_patron_count> favoured_stat = {4, 4, 0, 0, 0, 1, 0, 1, 4, 5, -1, 0, 5, 4, 1, 0};

// One row for each patron, indexed by the roll less one. Repeats act as weights: the first patron
// ignores the player (33) on three of the twenty rolls. The first four columns can be reached only
// by the rare full roll in patron_reward_roll, so what stands there comes up much less often.
constexpr std::array<std::array<int, reward_rolls>, chaos_patron_count> reward_table = {{
    {23, 20, 21, 15, 14, 33, 33, 33, 17, 1, 1, 1, 13, 13, 2, 4, 6, 5, 16, 16},
    {23, 20, 21, 11, 10, 10, 33, 33, 17, 17, 1, 18, 18, 13, 34, 6, 4, 4, 7, 7},
    {23, 23, 19, 22, 11, 10, 33, 33, 24, 34, 25, 26, 26, 27, 4, 6, 7, 7, 16, 16},
    {23, 23, 20, 21, 15, 33, 33, 34, 24, 25, 26, 26, 18, 13, 13, 6, 7, 7, 16, 16},
    {9, 9, 22, 15, 14, 33, 1, 1, 17, 17, 25, 27, 4, 4, 36, 13, 6, 2, 16, 7},
    {23, 9, 22, 11, 11, 33, 33, 33, 17, 1, 1, 35, 18, 13, 13, 6, 12, 4, 5, 8},
    {9, 19, 20, 21, 15, 10, 3, 1, 1, 17, 34, 18, 18, 2, 2, 6, 4, 7, 8, 16},
    {23, 22, 15, 3, 11, 33, 33, 33, 33, 1, 1, 26, 35, 18, 6, 6, 4, 2, 5, 16},
    {23, 9, 22, 20, 15, 33, 33, 1, 1, 17, 4, 4, 36, 18, 2, 13, 6, 7, 5, 16},
    {23, 21, 20, 20, 21, 33, 33, 33, 1, 1, 17, 18, 18, 2, 16, 4, 4, 6, 5, 8},
    {23, 35, 20, 21, 3, 13, 14, 17, 1, 33, 24, 26, 6, 5, 19, 16, 15, 11, 8, 16},
    {23, 19, 19, 11, 11, 33, 33, 33, 36, 35, 1, 17, 18, 4, 4, 6, 7, 7, 5, 8},
    {23, 22, 22, 15, 14, 3, 33, 33, 17, 35, 1, 18, 18, 4, 2, 2, 6, 13, 5, 16},
    {23, 22, 19, 15, 14, 3, 33, 33, 33, 1, 1, 17, 18, 4, 13, 13, 34, 6, 5, 16},
    {23, 20, 21, 15, 14, 3, 33, 1, 1, 1, 1, 17, 18, 6, 5, 13, 13, 2, 2, 16},
    {23, 19, 22, 14, 3, 33, 33, 27, 12, 12, 1, 1, 2, 13, 13, 36, 4, 6, 5, 7},
}};

// The chaos blade's sword sub-type by a draw of 1 to the level: the last
// draw each row covers. Above 38 it is 30.
struct BladeRow {
    int up_to, sval;
};
// The rows must stay in ascending order of up_to, because the first one that covers the draw is
// taken. A draw of 9 passes 8, stops at 10 and gives sub-type 9.
constexpr std::array<BladeRow, 27> blade_rows = {{
    {1, 4},   {3, 5},   {4, 6},   {6, 7},   {8, 8},   {10, 9},  {13, 10}, {15, 11}, {17, 12},
    {18, 13}, {19, 14}, {20, 15}, {21, 16}, {23, 17}, {25, 18}, {26, 19}, {27, 20}, {29, 21},
    {30, 22}, {31, 23}, {32, 24}, {33, 25}, {34, 26}, {35, 27}, {36, 28}, {37, 29}, {38, 31},
}};

int randint1(int n) { return 1 + rng_below(n); }

int blade_sval(int draw) {
    for (const BladeRow& row : blade_rows)
        if (draw <= row.up_to) return row.sval;
    return 30;
}

class Patron {
public:
    // The number indexes favoured_stat unchecked, so the caller has to test its range first.
    explicit Patron(int patron) : name_(chaos_patron_name(patron)), favoured_(favoured_stat[patron]) {
        format_into(wrath_, sizeof wrath_, "the Wrath of %s", name_);
    }

    // "The voice of <name> <verb>:" and the words, each a message.
    void speaks(const char* verb, const char* words) const {
        show_message_formatted("The voice of %s %s:", name_, verb);
        show_message(words);
    }
    // The text is itself the format string, so it needs exactly one placeholder for the name and
    // no other percent sign.
    void says(const char* text) const { show_message_formatted(text, name_); }

    int chosen_stat() const {
        // A third of the time the favoured stat is taken outright, and it can still come up in the
        // even draw below. With six stats that makes 1/3 + 2/3 × 1/6, or 4 in 9. A patron with -1
        // goes straight to the even draw.
        if (favoured_ >= 0 && rng_below(3) == 0) return favoured_;
        return rng_below(stat_count);
    }
    // The pointer leads into this object's own buffer and is good only as long as the object
    // lives.
    const char* wrath() const { return wrath_; }

private:
    const char* name_;
    int favoured_;
    char wrath_[80] = "";
};

int reward_know_mode() { return option_on(opt::ident_rewards) ? 1 : 0; }

void drop_chaos_blade() {
    // The draw runs from 1 to the level, so a level 5 player can get only sub-types 4, 5, 6 and 7.
    // The later rows open up as the level rises.
    const int kind = find_kind(TV_SWORD, blade_sval(randint1(player->level)));
    // A sub-type the lib does not hold drops nothing.
    if (kind == 0) return;
    Item blade{};
    init_item_from_kind(blade, kind);
    // The bonus lies between 3 and 12, but a low level narrows it: level 5 gives 4 to 8. A draw of
    // 10 leaves remainder 0 and gives 3. Damage is drawn separately in the same way.
    blade.to_h = static_cast<int16_t>(randint1(player->level) % 10 + 3);
    blade.to_d = static_cast<int16_t>(randint1(player->level) % 10 + 3);
    random_resistance(blade, 5 + rng_below(34), 0);
    apply_ego_flags(blade, chaos_ego);
    // The marks are set on the local blade before it is handed to the drop, since that is the item
    // being placed.
    if (option_on(opt::ident_rewards)) {
        mark_kind_aware(blade);
        mark_item_known(blade);
    }
    drop_item_near(blade, -1, player->y, player->x);
}

void lower_every_stat(bool permanent) {
    // Each stat gets its own amount from 10 to 25, while the choice between a lasting and a
    // passing loss is the same for all.
    for (int stat = 0; stat < stat_count; ++stat) lower_stat_value(stat, 10 + rng_below(16), permanent);
}

void servant(const Patron& patron, const char* text, int type) {
    // The announcement comes before the summoning, so a failure reads as a servant who was
    // promised and never came.
    patron.says(text);
    if (!summon_monster_near(-1, player->y, player->x, player->depth, type, false, true, true))
        show_message("Nobody ever turns up...");
}

}  // namespace

int patron_reward_roll() {
    const int level = player->level;
    // The order of the tests matters: 13 is also a multiple of 13 and would otherwise get 3.
    // Levels 26 and 39 get 3, 14 and 28 get 12, and the rest 6.
    const int k = level == 13 ? 2 : level % 13 == 0 ? 3 : level % 14 == 0 ? 12 : 6;
    // One time in k the roll covers 1 to 20, otherwise 5 to 20. A roll of 1 therefore comes once
    // in 40 at level 13, but once in 240 at level 14.
    return rng_below(k) == 0 ? randint1(reward_rolls) : 5 + rng_below(16);
}

void grant_patron_reward(int forced) {
    // This guards the lookups in both patron tables, so it must stay ahead of the Patron object
    // and the table read.
    if (player->patron < 0 || player->patron >= chaos_patron_count) return;
    if (forced < 0 || forced > highest_forced_code) forced = 0;
    const Patron patron(player->patron);
    // Rolled even when a code is forced, because the stammering reply below quotes it.
    const int roll = patron_reward_roll();
    int code = reward_table[static_cast<size_t>(player->patron)][static_cast<size_t>(roll - 1)];
    if (forced == 0 && rng_below(6) == 0) {
        patron.says("%^s rewards you with a mutation!");
        // The call ends here whether or not a mutation was gained, so a failed gain is not made up
        // for by another reward.
        gain_mutation(0);
        return;
    }
    if (forced != 0) code = forced;
    const int level = player->level;
    // Declared ahead of the switch because three cases pass it on, and C++ does not let a jump to
    // a later case label skip an initialised variable in the same scope.
    int curse_count = 0;
    switch (code) {
        case 1:
            patron.speaks("booms out", "'Thou needst a new form, mortal!'");
            polymorph_player();
            break;
        case 2:
            patron.speaks("booms out", "'Well done, mortal! Lead on!'");
            if (player->exp <= experience_ceiling) {
                show_message("You feel more experienced.");
                // Half the present experience plus 10, up to 100000: 1000 points bring 510, and
                // the limit is reached at 199980.
                add_experience(std::min(player->exp / 2 + 10, 100000));
            }
            break;
        case 3:
            patron.speaks("booms out", "'Thou didst not deserve that, slave.'");
            drain_experience(player->exp / 6, "a software bug");
            break;
        case 4:
            patron.speaks("whispers", "'Use my gift wisely.'");
            // Codes 4, 5, 7 and 8 share this call. 4 and 5 drop one item, 7 and 8 two or three,
            // and 5 and 8 pass true where the other two pass false.
            drop_good_items(player->y, player->x, 1, false, reward_know_mode());
            break;
        case 5:
            patron.speaks("booms out", "'Use my gift wisely.'");
            drop_good_items(player->y, player->x, 1, true, reward_know_mode());
            break;
        case 6:
            patron.speaks("booms out", "'Thy deed hath earned thee a worthy blade.'");
            drop_chaos_blade();
            break;
        case 7:
            patron.speaks("booms out", "'Thy deed hath earned thee a worthy reward.'");
            drop_good_items(player->y, player->x, 2 + rng_below(2), false, reward_know_mode());
            break;
        case 8:
            patron.speaks("booms out", "'Behold, mortal, how generously I reward thy loyalty.'");
            drop_good_items(player->y, player->x, 2 + rng_below(2), true, reward_know_mode());
            break;
        case 9:
            patron.speaks("thunders", "'Thou art growing arrogant, mortal.'");
            unleash_ancient_curse(false, curse_count);
            break;
        case 10: {
            patron.speaks("booms out", "'My pets, destroy the arrogant mortal!'");
            // Attempts are counted, so that a player boxed in still ends it.
            int attempts = 0;
            do {
                summon_monster_near(0, player->y, player->x, player->depth, SUMMON_ANY, true, false, false);
                // The limit is drawn anew after each attempt, from 2 to 6. One attempt is never
                // enough and six always are; after the second the loop goes on four times in five,
                // after the third three in five.
                ++attempts;
            } while (attempts < 2 + rng_below(5));
            break;
        }
        case 11:
            patron.speaks("booms out", "'Thou needst worthier opponents!'");
            summon_random_monsters_near_player();
            break;
        case 12:
            patron.speaks("booms out", "'Death and destruction! This pleaseth me!'");
            spray_chaos_projections();
            break;
        case 13:
            patron.speaks("rings out", "'Stay, mortal, and let me mold thee.'");
            gain_stat_with_message(patron.chosen_stat());
            break;
        case 14:
            patron.speaks("booms out", "'I grow tired of thee, mortal.'");
            drain_stat(patron.chosen_stat());
            break;
        case 15:
            patron.speaks("thunders", "'Thou needst a lesson in humility, mortal!'");
            show_message("You feel less powerful!");
            lower_every_stat(true);
            break;
        case 16:
            patron.speaks("booms out", "'Receive this modest gift from me!'");
            for (int stat = 0; stat < stat_count; ++stat) gain_stat_with_message(stat);
            break;
        case 17:
            patron.says("You feel the power of %s touch you.");
            polymorph_wounds();
            break;
        case 18:
            patron.speaks("booms out", "'Rise, my servant!'");
            restore_drained_experience();
            change_poison_timer(0);
            change_blindness_timer(0);
            change_confusion_timer(0);
            change_hallucination_timer(0);
            change_stun_level(0);
            change_bleeding_level(0);
            heal_player_hp(5000);
            for (int stat = 0; stat < stat_count; ++stat) restore_stat_with_message(stat);
            break;
        case 19:
            patron.speaks("booms out", "'Suffer, pathetic fool!'");
            launch_ball_in_direction(GF_DISINTEGRATE, 0, 4 * level, 4);
            // The ball and this damage are separate calls of equal strength, 4 per level, so the
            // player's share does not depend on the ball.
            damage_player(4 * level, patron.wrath());
            break;
        case 20:
            patron.speaks("booms out", "'Thou reliest too much on thy weapon.'");
            blast_weapon_curse();
            break;
        case 21:
            patron.speaks("booms out", "'Thou reliest too much on thine equipment.'");
            blast_armour_curse();
            break;
        case 22:
            patron.speaks("whispers", "'Now thou shalt pay for annoying me.'");
            // Four punishments with equal chances. The third is split again, leaving weapon and
            // armour one chance in eight each.
            switch (rng_below(4)) {
                case 0: unleash_ancient_curse(false, curse_count); break;
                case 1: summon_random_monsters_near_player(); break;
                case 2:
                    if (rng_below(2) == 0) blast_weapon_curse();
                    else blast_armour_curse();
                    break;
                default: lower_every_stat(true); break;
            }
            break;
        case 23:
            patron.speaks("thunders", "'Die, mortal!'");
            // Code 23 brings together what code 22 chooses between, on top of 4 damage per level.
            // Its stat losses are passed as not permanent, unlike those of 15 and 22. Weapon and
            // armour each have their own even chance, so both are struck a quarter of the time.
            damage_player(4 * level, patron.wrath());
            lower_every_stat(false);
            summon_random_monsters_near_player();
            unleash_ancient_curse(false, curse_count);
            if (rng_below(2) == 0) blast_weapon_curse();
            if (rng_below(2) == 0) blast_armour_curse();
            break;
        case 24:
            patron.speaks("booms out", "'Death and destruction! This pleaseth me!'");
            blast_area_to_ruin(player->y, player->x, 25);
            break;
        case 25:
            patron.speaks("booms out", "'Let me relieve thee of thine oppressors!'");
            exterminate_by_symbol(false);
            break;
        case 26:
            patron.speaks("booms out", "'Let me relieve thee of thine oppressors!'");
            exterminate_nearby(false);
            break;
        case 27:
            patron.says("You can feel the power of %s assault your enemies!");
            harm_all_in_view(4 * level);
            break;
        // These five codes stand in no row of the table, so only a forced code leads here. The
        // reply shows the roll less one, 0 to 19, and then the code.
        case 28: case 29: case 30: case 31: case 32:
            patron.says("The voice of %s stammers:");
            show_message_formatted("'Uh... uh... the answer's %d/%d, what's the question?'", roll - 1, code);
            break;
        case 33: patron.says("%s ignores you."); break;
        case 34: servant(patron, "%s rewards you with an undead servant!", SUMMON_UNDEAD); break;
        case 35: servant(patron, "%s rewards you with a demonic servant!", SUMMON_DEMON); break;
        case 36: servant(patron, "%s rewards you with a servant!", SUMMON_NO_UNIQUES); break;
        default: break;
    }
}
