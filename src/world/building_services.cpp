/*
 * Carries out the services of town buildings: a night's room, a report on the wielded weapon,
 * enchanting, recharging and the restoring of stats. Enchanting and recharging check the player's
 * gold and take it themselves, after the work is done; the room, the report and the restoring
 * leave gold alone. The functions that return bool tell whether the service was given. The weapon
 * report rests on small helpers that turn the weapon and the player's skill into chances and
 * damage, all in whole numbers.
 */
#include "world/building_services.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "effect/item_identification.h"
#include "effect/item_enchanting.h"
#include "game/game_loop.h"
#include "game/item_commands.h"
#include "game/melee_damage.h"
#include "game/world_upkeep.h"
#include "data/item_kind_file.h"
#include "monster/race_selection.h"
#include "object/inventory.h"
#include "object/item_flags.h"
#include "object/item_knowledge.h"
#include "object/item_names.h"
#include "object/item_selector.h"
#include "object/object_kinds.h"
#include "player/deferred_work.h"
#include "player/horror.h"
#include "player/player_record.h"
#include "player/timed_effects.h"
#include "player/vitals.h"
#include "terminal/colours.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "world/town_buildings.h"

namespace {

// The first half of each day's turns is daytime for the inn and the second half is night.
constexpr int32_t night_start = game_turns_per_day / 2;
constexpr int nightmare_level = 128;
constexpr int32_t identify_fee = 50;

void say(const char* text) {
    show_message(text);
    show_message(nullptr);
}


// The nightmares of a sleeper under the nightmare option: at least one, and
// then one more one time in three. A draw that finds no race faces nothing.
void sleep_through_nightmares() {
    show_message("Horrible visions flit through your mind as you sleep.");
    // The selection hooks are shared state, so they are kept here and put back afterwards;
    // otherwise later monster picks would still use the nightmare filter.
    const MonsterRaceFilter first = race_hook_first;
    const MonsterRaceFilter second = race_hook_second;
    prepare_monster_selection(race_fits_nightmare, nullptr);
    do {
        const int race = pick_monster_race(nightmare_level);
        if (race != 0) nightmare_visage_horror(race);
    } while (rng_below(3) == 0);
    prepare_monster_selection(first, second);
    show_message("You awake screaming.");
}

// S(k) of the critical bands, in hundredths.
int64_t critical_sum(int64_t t, int64_t k) {
    // The sum is that of the smaller of t and k - d over d = 1 to 100, in closed form. When t is
    // the smaller throughout it is 100t, when k - d is, 100k - 5050; in between, c * (c - 1) / 2
    // is what the sum falls short of 100t. For t = 100 and k = 160, c is 41 and the result 10000 -
    // 820 = 9180.
    const int64_t c = t - k + 101;
    if (c <= 0) return 100 * t;
    if (c > 100) return 100 * k - 5050;
    return 100 * t - c * (c - 1) / 2;
}

struct SlayLine {
    uint32_t flag;
    const char* label;
    // The damage multiplier in tenths: 17 stands for 1.7 times.
    int tenths;
    int colour;
};

const std::array<SlayLine, 14> slay_lines = {{
    {ITEM1_SLAY_ANIMAL, "Animals:", 17, colour_yellow},
    {ITEM1_SLAY_EVIL, "Evil:", 15, colour_yellow},
    {ITEM1_SLAY_UNDEAD, "Undead:", 20, colour_yellow},
    {ITEM1_SLAY_DEMON, "Demons:", 20, colour_yellow},
    {ITEM1_SLAY_ORC, "Orcs:", 20, colour_yellow},
    {ITEM1_SLAY_TROLL, "Trolls:", 20, colour_yellow},
    {ITEM1_SLAY_GIANT, "Giants:", 20, colour_yellow},
    {ITEM1_SLAY_DRAGON, "Dragons:", 20, colour_yellow},
    {ITEM1_KILL_DRAGON, "Dragons:", 30, colour_yellow},
    {ITEM1_BRAND_ACID, "Acid:", 20, colour_red},
    {ITEM1_BRAND_ELEC, "Elec:", 20, colour_red},
    {ITEM1_BRAND_FIRE, "Fire:", 20, colour_red},
    {ITEM1_BRAND_COLD, "Cold:", 20, colour_red},
    {ITEM1_BRAND_POIS, "Poison:", 20, colour_red},
}};

// Penalties can bring this to zero or below, which weapon_hit_chance and weapon_critical_band both
// allow for.
int weapon_skill(const Item& weapon) { return weapon.to_h + player->to_hit + player->skill_melee; }
int weapon_damage_percent(const Item& weapon) { return deadliness_percent(weapon.to_d + player->to_dam); }

// The base price of recharging the device, or -1 when it needs none (with
// the reason said).
int32_t recharge_base_price(const Item& device) {
    const ItemKind& kind = item_kind(device);
    // A rod's price follows the charging time it has left: level 30 with 10 of 20 turns to go
    // costs 30 * 10 / 20 = 15. It can round down to 0, which is still a price, as only a negative
    // result is a refusal.
    if (device.tval == TV_ROD) {
        if (device.timeout <= 0) {
            say("That doesn't need to be recharged.");
            return -1;
        }
        // A changed lib may give a rod kind no charging time.
        return kind.level * device.timeout / std::max<int>(1, kind.pval);
    }
    // The charges of a stack are held as one total and compared by their average, rounded down:
    // three wands with 23 charges average 7, so a kind of 8 can still be recharged.
    if (device.pval / std::max<int>(1, device.number) >= kind.pval) {
        const bool wand = device.tval == TV_WAND;
        if (device.number > 1)
            say(wand ? "These wands are already fully charged." : "These staffs are already fully charged.");
        else
            say(wand ? "This wand is already fully charged." : "This staff is already fully charged.");
        return -1;
    }
    // A staff's price grows with the size of the stack, a wand's does not. With a cost of 355,
    // three staffs come to 35 * 3 = 105 and three wands to 35.
    const int32_t base = device.tval == TV_STAFF ? kind.cost / 10 * device.number : kind.cost / 10;
    return std::max<int32_t>(10, base);
}

}  // namespace

bool rent_inn_room() {
    if (game_turn % game_turns_per_day < night_start) {
        say("The rooms are available only at night.");
        return false;
    }
    // Poison and bleeding are refused before the clock moves or anything is healed.
    if (player->poison > 0 || player->bleeding > 0) {
        say("You need a healer, not a room.");
        say("Sorry, but I don't want anyone dying in here.");
        return false;
    }
    // Only the night half gets this far, so the next multiple of half a day is the coming dawn. If
    // half a day were 5000 turns, turn 7000 would become (1 + 1) * 5000 = 10000.
    game_turn = (game_turn / night_start + 1) * night_start;
    // Leaving the building takes no energy, so the player may act again
    // before the dawn's upkeep comes round: the town must be lit already.
    light_surface_for_hour();
    player->hp = player->max_hp;
    // Hit points are filled either way, but under the nightmare option the sleeper gets no mana
    // back and keeps blindness, confusion and stun.
    if (option_on(opt::ironman_nightmare)) {
        sleep_through_nightmares();
    } else {
        change_blindness_timer(0);
        change_confusion_timer(0);
        change_stun_level(0);
        player->mana = player->max_mana;
        show_message("You awake refreshed for the new day.");
    }
    show_message(nullptr);
    return true;
}

int weapon_critical_step(const Item& weapon) {
    // This is twice the average roll, so weapons with small dice get the larger step: 1d4 gives
    // 120 / 5 = 24, cut to 20; 1d7 gives 15; 2d5 gives 10.
    const int dice = weapon.dd * (weapon.ds + 1);
    // A weapon of no dice (from a changed lib or a savefile) gets the top step.
    if (dice <= 0) return 20;
    return std::clamp(120 / dice, 10, 20);
}

// The result never falls below 5, even for armour at or above the skill. Skill 100 against armour
// 25 gives 75 * 95 / 100 + 5 = 76, rounding down.
int weapon_hit_chance(int skill, int armour) {
    const int chance = skill > 0 && armour < skill ? 100 * (skill - armour) / skill : 0;
    return chance * 95 / 100 + 5;
}

// The percentage of blows whose critical lies between low and high, where a high of 0 means no
// upper limit. A skill of zero or less has no criticals and would otherwise divide by zero.
int weapon_critical_band(int skill, int low, int high) {
    if (skill <= 0) return 0;
    // Sums of up to 100t times t and 100 pass 32 bits for a skill of a few hundred.
    const int64_t t = skill;
    const int64_t top = high == 0 ? 100 * t : critical_sum(t, high);
    // The t and the 100 cancel, which leaves the difference of the sums over t + 200. For skill
    // 100 from 0 upwards that is (10000 + 5050) / 300, or 50 percent.
    return static_cast<int>((top - critical_sum(t, low)) * t * 100 / (t * (t + 200) * 100));
}

void show_weapon_figures(const Item& weapon) {
    const int step = weapon_critical_step(weapon);
    const int skill = weapon_skill(weapon);
    const int percent = weapon_damage_percent(weapon);
    char name[item_name_length + 1];
    describe_item(name, sizeof name, weapon, true, 0);
    put_text_colour(colour_light_blue, name, 6, 2);

    char text[160];
    format_into(text, sizeof text, "To Hit: %d  Deadliness: %d", weapon.to_h, weapon.to_d);
    put_text(text, 8, 2);
    format_into(text, sizeof text, "Dice: %dd%d    Number of Blows: %d", weapon.dd, weapon.ds, player->blows);
    put_text(text, 10, 2);
    put_text("Enemy AC:  Low   Medium  High", 12, 2);
    format_into(text, sizeof text, "Hit Prob:  %2d%% %2d%% %2d%% %2d%% %2d%%", weapon_hit_chance(skill, 25),
                weapon_hit_chance(skill, 50), weapon_hit_chance(skill, 75), weapon_hit_chance(skill, 100),
                weapon_hit_chance(skill, 200));
    put_text(text, 13, 2);

    std::array<int, 6> tenths{};
    const std::array<int, 6> factors = {15, 17, 20, 23, 27, 32};
    // The step scales the factors, still in tenths: 17 at step 15 becomes 25, printed as 2.5.
    for (size_t i = 0; i < tenths.size(); ++i) tenths[i] = factors[i] * step / 10;
    format_into(text, sizeof text, "Critical: 1.0 %1d.%1d %1d.%1d %1d.%1d %1d.%1d %1d.%1d %1d.%1d", tenths[0] / 10,
                tenths[0] % 10, tenths[1] / 10, tenths[1] % 10, tenths[2] / 10, tenths[2] % 10, tenths[3] / 10,
                tenths[3] % 10, tenths[4] / 10, tenths[4] % 10, tenths[5] / 10, tenths[5] % 10);
    put_text(text, 15, 2);
    // These columns stand under the multipliers of the line above. The first is what remains after
    // all criticals; the six bands are each rounded down, so the row may add up to a little under
    // 100.
    format_into(text, sizeof text, "          %2d%% %2d%% %2d%% %2d%% %2d%% %2d%% %2d%%",
                100 - weapon_critical_band(skill, 0, 0), weapon_critical_band(skill, 0, 100),
                weapon_critical_band(skill, 100, 160), weapon_critical_band(skill, 160, 210),
                weapon_critical_band(skill, 210, 250), weapon_critical_band(skill, 250, 280),
                weapon_critical_band(skill, 280, 0));
    put_text(text, 16, 2);

    put_text_colour(colour_light_blue, "Possible Damage:", 6, 45);
    format_into(text, sizeof text, "One Strike: %d-%d damage", weapon.dd * percent / 100,
                weapon.dd * weapon.ds * percent / 100);
    put_text(text, 7, 45);
    // The blows are multiplied in before the division, so this can exceed the blows times the
    // printed strike: 2d5 at 130 percent strikes for at least 2, yet three blows give 7.
    format_into(text, sizeof text, "One Attack: %d-%d damage", player->blows * weapon.dd * percent / 100,
                player->blows * weapon.dd * weapon.ds * percent / 100);
    put_text(text, 8, 45);
}

void show_slay_damage_line(const Item& weapon, int row, int colour, const char* label, int tenths) {
    // The multiplier is folded into the damage percentage first: 130 percent at 17 tenths is 221.
    // For 2d5 and three blows the line then reads 13-66, a whole attack and not a single strike.
    const int q = weapon_damage_percent(weapon) * tenths / 10;
    put_text_colour(colour, label, row, 45);
    char text[80];
    format_into(text, sizeof text, " %d-%d damage", weapon.dd * q * player->blows / 100,
                weapon.dd * weapon.ds * q * player->blows / 100);
    // The longest labels have eight letters and start at column 45, so the figures can follow at
    // 53.
    put_text(text, row, 53);
}

void show_slay_damage_lines(const Item& weapon) {
    uint32_t f1 = 0, f2 = 0, f3 = 0;
    item_flags(weapon, f1, f2, f3);
    int row = 10;
    // The row moves on only for flags the weapon has, so the lines stay together without gaps. A
    // weapon with both dragon flags gets two lines.
    for (const SlayLine& line : slay_lines)
        if (f1 & line.flag) show_slay_damage_line(weapon, row++, line.colour, line.label, line.tenths);
}

bool weaponmaster_report() {
    clear_screen_rows(6, 18);
    Item& weapon = inventory[INVEN_WIELD];
    if (weapon.kind == 0) {
        show_message("You need to wield a weapon.");
        return false;
    }
    put_text("Based on your current abilities, here is what your weapon will do:", 4, 2);
    // Identifying comes before the printing, so the player knows the item whose name and bonuses
    // are shown, and the knowledge remains after the visit.
    identify_item(weapon);
    mark_item_fully_known(weapon);
    show_weapon_figures(weapon);
    show_slay_damage_lines(weapon);
    put_text("(Only highest damage applies per monster. Special damage not cumulative.)", 20, 0);
    return true;
}

bool building_enchant_service(int32_t price, bool to_hit, bool to_damage, bool armour) {
    // Whole fives of levels count: level 27 allows up to +5.
    const int maximum = player->level / 5;
    clear_screen_rows(5, 18);
    char text[120];
    format_into(text, sizeof text, "  Based on your skill, we can improve up to +%d.", maximum);
    put_text(text, 5, 0);
    format_into(text, sizeof text, "  The price for the service is %d gold per item.", price);
    put_text(text, 7, 0);

    int index = 0;
    if (!choose_item(&index, "Improve which item? ", "You have nothing to improve.", USE_EQUIPMENT | USE_PACK))
        return false;
    Item& item = item_record(index);
    // The whole stack is improved and paid for, and 64 bits keep a high price times a large stack
    // from overflowing.
    const int64_t cost = static_cast<int64_t>(price) * item.number;
    char name[item_name_length + 1];
    if (player->gold < cost) {
        describe_item(name, sizeof name, item, true, 0);
        show_message_formatted("You do not have the gold to improve %s!", name);
        return false;
    }
    bool raised = false;
    // Each call is made whatever the one before returned, and a single success is enough to charge
    // the full price. The amount passed is the gap to the maximum, 5 - 3 = 2 for an item at +3,
    // and zero or less for one already there.
    if (to_hit) raised |= enchant_item_bonus(item, maximum - item.to_h, ENCHANT_TO_HIT | ENCHANT_SURE);
    if (to_damage) raised |= enchant_item_bonus(item, maximum - item.to_d, ENCHANT_TO_DAM | ENCHANT_SURE);
    if (armour) raised |= enchant_item_bonus(item, maximum - item.to_a, ENCHANT_TO_AC | ENCHANT_SURE);
    if (!raised) {
        if (option_on(opt::flush_failure)) request_input_flush();
        show_message("The improvement failed.");
        return false;
    }
    describe_item(name, sizeof name, item, true, 1);
    show_message_formatted("Improved %s for %d gold.", name, static_cast<int>(cost));
    show_message(nullptr);
    // Gold is taken only here, so a cancelled choice or a failed improvement costs nothing.
    player->gold -= static_cast<int32_t>(cost);
    return true;
}

void building_recharge_service(int32_t factor) {
    clear_screen_rows(5, 18);
    put_text("  The prices of recharge depend on the type.", 6, 0);
    // The filter is global and has to be set before choose_item, so that only magic devices are
    // offered.
    item_tester_hook = tester_magic_device;
    int index = 0;
    if (!choose_item(&index, "Recharge which item? ", "You have nothing to recharge.", USE_PACK | USE_FLOOR)) return;
    Item& device = item_record(index);
    char name[item_name_length + 1];
    if (!item_counts_as_known(device)) {
        say("The item must be identified first!");
        if (player->gold < identify_fee) return;
        if (!ask_yes_no("Identify for 50 gold? ")) return;
        // This fee is separate from the recharge and is kept even if the player then declines or
        // the device turns out to be full.
        player->gold -= identify_fee;
        identify_item(device);
        describe_item(name, sizeof name, device, true, 3);
        show_message_formatted("You have: %s.", name);
    }
    const int32_t base = recharge_base_price(device);
    if (base < 0) return;
    // The factor is a percentage: a base of 35 at 150 gives 52. For a rod this is the whole price,
    // for a wand or staff the price of one charge.
    int64_t price = static_cast<int64_t>(base) * factor / 100;
    if (player->gold < price) {
        describe_item(name, sizeof name, device, true, 0);
        show_message_formatted("You need %d gold to recharge %s!", static_cast<int>(price), name);
        show_message(nullptr);
        return;
    }
    if (device.tval == TV_ROD) {
        char prompt[120];
        format_into(prompt, sizeof prompt, "Recharge the %s for %d gold? ", device.number > 1 ? "rods" : "rod",
                    static_cast<int>(price));
        if (!ask_yes_no(prompt)) return;
        device.timeout = 0;
    } else {
        // The room is what the full stack would hold less what it has: three wands of 8 with 23
        // charges can take one more.
        const int room = item_kind(device).pval * device.number - device.pval;
        // A price of 0 (a building byte of 0 in a changed lib) limits by room alone.
        const int64_t affordable = price > 0 ? player->gold / price : room;
        // The offer is the smaller of what the gold buys and what fits, so with 200 gold at 52 a
        // charge no more than 3 are offered.
        const int offer = static_cast<int>(std::min<int64_t>(affordable, room));
        char prompt[120];
        format_into(prompt, sizeof prompt, "Add how many charges for %d gold? ", static_cast<int>(price));
        const int charges = prompt_for_quantity(prompt, offer);
        if (charges <= 0) return;
        // From here the price is the total, which the message and the payment below both use. That
        // the gold covers it rests on the quantity staying within the offer.
        price *= charges;
        device.pval = static_cast<int16_t>(device.pval + charges);
        device.ac = 0;
        // A device just given charges can no longer be marked as empty.
        device.ident &= static_cast<uint8_t>(~IDENT_EMPTY);
    }
    describe_item(name, sizeof name, device, true, 3);
    show_message_formatted("%^s %s recharged for %d gold.", name, device.number > 1 ? "were" : "was",
                           static_cast<int>(price));
    show_message(nullptr);
    player->notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player->window |= WINDOW_PACK;
    player->gold -= static_cast<int32_t>(price);
}

bool restore_all_stats_service() {
    bool changed = false;
    // The |= runs the call for each stat, even after one has been restored; a short-circuiting ||
    // would stop at the first success.
    for (int stat = 0; stat < stat_count; ++stat) changed |= restore_stat_with_message(stat);
    if (changed) say("You are infused with magic, and your ailments disappear.");
    return changed;
}
