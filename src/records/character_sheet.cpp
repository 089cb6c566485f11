#include "records/character_sheet.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "data/item_kind_file.h"
#include "game/melee_damage.h"
#include "game/options.h"
#include "object/inventory.h"
#include "object/item.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/side_panel.h"
#include "records/player_name.h"
#include "terminal/format.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"

namespace {

// ---- Stand-ins, until the modules that own these land. ----
// The chaos patrons' names (chaos patron rewards).
const char* patron_name(int) { return ""; }
// The worn items' stat glyphs and the flag grid beside the stat table need
// the known flags and the glyphs of worn objects (object module).
void show_equipment_modifications_and_flags() {}
// ---- End of stand-ins. ----

constexpr int colour_red = 4;
constexpr int colour_blue = 6;
constexpr int colour_yellow = 11;
constexpr int colour_light_green = 13;
constexpr int colour_light_blue = 14;

constexpr const char* upper_labels[stat_count] = {"STR: ", "INT: ", "WIS: ", "DEX: ", "CON: ", "CHR: "};
constexpr const char* lower_labels[stat_count] = {"Str: ", "Int: ", "Wis: ", "Dex: ", "Con: ", "Chr: "};

// Unarmed damage of a Monk, in hundredths, by level 0..50.
constexpr std::array<int, 51> martial_arts_damage = {
    0,    250,  275,  299,  299,  306,  309,  321,  325,  328,  332,  347,  353,  375,  450,  463,  507,
    523,  537,  551,  575,  680,  704,  723,  738,  768,  792,  812,  925,  1008, 1032, 1061, 1074, 1160,
    1178, 1303, 1326, 1400, 1435, 1476, 1500, 1669, 1809, 1836, 1875, 2155, 2190, 2227, 2587, 2769, 2811};

// Second-word mutations that each give an extra attack.
constexpr int extra_attack_mutation_bits[] = {6, 7, 8, 14, 16};

const Item& worn(int slot) { return inventory[static_cast<size_t>(slot)]; }

bool bonuses_known(const Item& item) {
    if (item.kind == 0) return false;
    if (item.ident & IDENT_KNOWN) return true;
    if (item.kind < 0 || static_cast<size_t>(item.kind) >= item_kinds.count) return false;
    const ItemKind& kind = item_kinds.records[item.kind];
    return (kind.flags[2] & ITEM3_EASY_KNOW) != 0 && kind.aware != 0;
}

void put_stat(int value, int row, int column, int colour) {
    char text[16];
    format_stat_text(value, text, sizeof text);
    put_text_colour(colour, text, row, column);
}

void show_identity_panel() {
    const PlayerRecord& p = *player;
    const char* labels[] = {"Name     :", "Sex      :", "Race     :", "Class    :"};
    const char* values[] = {player_name, sex_record(p.sex).name, race_record(p.race_id).name,
                            class_record(p.class_id).name};
    for (int i = 0; i < 4; ++i) {
        put_text(labels[i], 2 + i, 0);
        put_text_colour(colour_light_blue, values[i], 2 + i, 11);
    }
    if (p.realm1 != 0 || p.realm2 != 0) put_text("Magic    :", 6, 0);
    if (p.realm1 != 0) put_text_colour(colour_light_blue, realm_name(p.realm1), 6, 11);
    if (p.class_id == CLASS_CHAOS_WARRIOR) {
        put_text("Patron   :", 7, 0);
        put_text_colour(colour_light_blue, patron_name(p.patron), 7, 11);
    } else if (p.realm2 != 0) {
        put_text_colour(colour_light_blue, realm_name(p.realm2), 7, 11);
    }
    show_labelled_number("Age         ", p.age, 2, 32, colour_light_blue, 3);
    show_labelled_number("Height      ", p.height, 3, 32, colour_light_blue, 3);
    show_labelled_number("Weight      ", p.weight, 4, 32, colour_light_blue, 3);
    show_labelled_number("Social Class", p.social_class, 5, 32, colour_light_blue, 3);
    for (int i = 0; i < stat_count; ++i) {
        if (p.stat_cur[i] < p.stat_max[i]) {
            put_text(lower_labels[i], 2 + i, 55);
            put_stat(p.stat_use[i], 2 + i, 60, colour_yellow);
            put_stat(p.stat_top[i], 2 + i, 67, colour_light_green);
        } else {
            put_text(upper_labels[i], 2 + i, 55);
            put_stat(p.stat_use[i], 2 + i, 60, colour_light_green);
        }
    }
}

// Full, within the warning, or below it.
int points_colour(int now, int most) {
    if (now >= most) return colour_light_green;
    return now > most * hitpoint_warning / 10 ? colour_yellow : colour_red;
}

void show_combat_panel() {
    const PlayerRecord& p = *player;
    const Item& weapon = worn(INVEN_WIELD);
    const bool known = bonuses_known(weapon);
    show_labelled_number("+ Skill     ", p.known_to_hit + (known ? weapon.to_h : 0), 9, 0, colour_light_blue, 3);
    show_labelled_number("% Deadliness", deadliness_percent(p.known_to_dam + (known ? weapon.to_d : 0)), 10, 0,
                         colour_light_blue, 3);
    show_labelled_number("+ To AC     ", p.known_to_ac, 11, 0, colour_light_blue, 3);
    show_labelled_number("  Base AC   ", p.known_base_ac, 12, 0, colour_light_blue, 3);

    show_labelled_number("Level      ", p.level, 9, 23, colour_light_green, 9);
    show_labelled_number("Experience ", p.exp, 10, 23, p.exp < p.max_exp ? colour_yellow : colour_light_green, 9);
    show_labelled_number("Max Exp    ", p.max_exp, 11, 23, colour_light_green, 9);
    if (p.level >= max_player_level) {
        put_text("Exp to Adv.", 12, 23);
        put_text_colour(colour_light_green, "       *****", 12, 34);
    } else {
        show_labelled_number("Exp to Adv.", exp_for_next_level(p.level, p.exp_factor), 12, 23, colour_light_green,
                             9);
    }
    show_labelled_number("Gold       ", p.gold, 13, 23, colour_light_green, 9);

    show_labelled_number("Max Hit Points", p.max_hp, 9, 51, colour_light_green, 5);
    show_labelled_number("Cur Hit Points", p.hp, 10, 51, points_colour(p.hp, p.max_hp), 5);
    show_labelled_number("Max SP (Mana) ", p.max_mana, 11, 51, colour_light_green, 5);
    show_labelled_number("Cur SP (Mana) ", p.mana, 12, 51, points_colour(p.mana, p.max_mana), 5);
}

void show_rating(const char* label, int value, int divisor, int row, int column, int rating_column) {
    put_text(label, row, column);
    char buffer[32];
    const SkillRating rating = rate_skill(value, divisor, buffer, sizeof buffer);
    put_text_colour(rating.colour, rating.word, row, rating_column);
}

int average_damage_per_round() {
    const PlayerRecord& p = *player;
    const Item& weapon = worn(INVEN_WIELD);
    const bool known = bonuses_known(weapon);
    int damage = deadliness_percent(p.known_to_dam + (known ? weapon.to_d : 0)) * weapon.dd * (weapon.ds + 1) *
                 p.blows / 200;
    if (weapon.kind != 0) {
        uint32_t flags1 = weapon.flags1;
        if (weapon.kind > 0 && static_cast<size_t>(weapon.kind) < item_kinds.count)
            flags1 |= item_kinds.records[weapon.kind].flags[0];
        if ((weapon.ident & IDENT_FULLY_KNOWN) && weapon.activate == 220) damage = damage * 786 / 500;
        else if (known && (flags1 & ITEM1_VORPAL)) damage = damage * 609 / 500;
    } else if (p.class_id != CLASS_MONK) {
        damage = 2;
    }
    return damage;
}

void show_player_abilities() {
    const PlayerRecord& p = *player;
    put_text("(Miscellaneous Abilities)", 15, 25);
    show_rating("Fighting    :", p.to_hit + worn(INVEN_WIELD).to_h + p.skill_melee, 10, 16, 0, 14);
    show_rating("Bows/Throw  :", p.to_hit + worn(INVEN_BOW).to_h + p.skill_shoot, 10, 17, 0, 14);
    show_rating("Saving Throw:", p.skill_save, 6, 18, 0, 14);
    show_rating("Stealth     :", p.skill_stealth, 1, 19, 0, 14);
    show_rating("Perception  :", p.skill_perception, 6, 16, 29, 43);
    show_rating("Searching   :", p.skill_search, 6, 17, 29, 43);
    show_rating("Disarming   :", p.skill_disarm, 8, 18, 29, 43);
    show_rating("Magic Device:", p.skill_device, 6, 19, 29, 43);

    char text[32];
    int extra = 0;
    for (int bit : extra_attack_mutation_bits) extra += (p.mutations[1] >> bit) & 1u;
    if (extra > 0) format_into(text, sizeof text, "%d+%d", p.blows, extra);
    else format_into(text, sizeof text, "%d", p.blows);
    put_text("Blows/Round :", 16, 58);
    put_text(text, 16, 72);

    const int energy = worn(INVEN_BOW).kind != 0 && p.shot_energy > 0 ? p.shot_energy : 100;
    format_into(text, sizeof text, "%d.%d", 50 * (p.shots + 1) / energy, 5000 * (p.shots + 1) / energy % 100);
    put_text("Shots/Round :", 17, 58);
    put_text(text, 17, 72);

    const int damage = average_damage_per_round();
    if (damage != 0) format_into(text, sizeof text, "%d", damage);
    else if (p.class_id == CLASS_MONK && worn(INVEN_WIELD).kind == 0)
        format_into(text, sizeof text, "%d",
                    p.blows * martial_arts_damage[static_cast<size_t>(std::clamp<int>(p.level, 0, 50))] / 100);
    else format_into(text, sizeof text, "%s", "nil!");
    put_text("Avg.Dam./Rnd:", 18, 58);
    put_text(text, 18, 72);

    format_into(text, sizeof text, "%d'", p.infravision_range * 10);
    put_text("Infra-Vision:", 19, 58);
    put_text(text, 19, 72);
}

// What the equipment adds to a stat, from its maximum and top values, the
// part above 18 counted in tenths.
int equipment_modification(int maximum, int top) {
    if (maximum <= 18 && top <= 18) return top - maximum;
    if (maximum <= 18) return (top - 18) / 10 - maximum + 18;
    if (top > 18) return (top - maximum) / 10;
    return top - (maximum - 18) / 10 - 19;
}

void show_stat_table() {
    const PlayerRecord& p = *player;
    put_text_colour(1, "Stat", 2, 24);
    put_text_colour(colour_blue, "Intrnl", 2, 29);
    put_text_colour(colour_light_blue, "Rce Cls Mod", 2, 36);
    put_text_colour(colour_light_green, "Actual", 2, 48);
    put_text_colour(colour_yellow, "Currnt", 2, 55);
    for (int i = 0; i < stat_count; ++i) {
        const int race = race_record(p.race_id).stat_adjust[i];
        const int class_adjust = class_record(p.class_id).stat_adjust[i];
        int modification = equipment_modification(p.stat_max[i], p.stat_top[i]);
        if (option_on(opt::maximize_mode)) modification -= race + class_adjust;
        put_text_colour(1, upper_labels[i], 3 + i, 24);
        put_stat(p.stat_max[i], 3 + i, 29, colour_blue);
        char text[8];
        format_into(text, sizeof text, "%3d", race);
        put_text_colour(colour_light_blue, text, 3 + i, 36);
        format_into(text, sizeof text, "%3d", class_adjust);
        put_text_colour(colour_light_blue, text, 3 + i, 40);
        format_into(text, sizeof text, "%3d", modification);
        put_text_colour(colour_light_blue, text, 3 + i, 44);
        put_stat(p.stat_top[i], 3 + i, 48, colour_light_green);
        if (p.stat_use[i] < p.stat_top[i]) put_stat(p.stat_use[i], 3 + i, 55, colour_yellow);
    }
    show_equipment_modifications_and_flags();
}

void show_background() {
    put_text("(Character Background)", 15, 25);
    for (int i = 0; i < history_line_count; ++i) put_text(player->history[i], 16 + i, 10);
}

}  // namespace

void show_labelled_number(const char* label, long value, int row, int column, int colour, int width) {
    put_text(label, row, column);
    char text[32];
    format_into(text, sizeof text, "%*ld", width, value);
    put_text_colour(colour, text, row, column + static_cast<int>(std::strlen(label)) + 3);
}

SkillRating rate_skill(int value, int divisor, char* buffer, int size) {
    if (divisor <= 0) divisor = 1;
    if (value < 0) return {"Very Bad", 8};
    const int steps = value / divisor;
    static constexpr struct {
        int up_to;
        const char* word;
        uint8_t colour;
    } bands[] = {{1, "Bad", 4},       {2, "Poor", 12},      {4, "Fair", 3},       {5, "Good", 11},
                 {6, "Very Good", 11}, {8, "Excellent", 13}, {13, "Superb", 5},    {17, "Chaos Rank", 6}};
    for (const auto& band : bands)
        if (steps <= band.up_to) return {band.word, band.colour};
    format_into(buffer, static_cast<size_t>(size), "Amber [%d]", (5 * steps - 85) / 2);
    return {buffer, 10};
}

void show_character_sheet(int mode) {
    clear_rows_from(0);
    switch (((mode % 3) + 3) % 3) {
        case 0:
            show_identity_panel();
            show_combat_panel();
            show_player_abilities();
            break;
        case 1:
            show_identity_panel();
            show_combat_panel();
            show_background();
            break;
        default: show_stat_table(); break;
    }
}
