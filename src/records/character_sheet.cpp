/*
 * Draws the character sheet as three pages of text at fixed screen positions and handles the keys
 * that move between them. character_sheet_command keeps the page number and has
 * show_character_sheet clear the screen and call the panels of that page again after each key. The
 * panels read the global player record and the inventory directly and pass no results to one
 * another. Abilities are held as bits in three 32-bit words: gather_player_intrinsic_flags builds
 * the player's own from the class, race, level and mutation tables, and the flag grid sets them
 * beside the flags of each worn item.
 */
#include "records/character_sheet.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "data/item_kind_file.h"
#include "data/pref_file.h"
#include "object/object_kinds.h"
#include "game/interface_commands.h"
#include "game/melee_damage.h"
#include "records/character_dump.h"
#include "terminal/colours.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/terminal.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_flags.h"
#include "object/item_knowledge.h"
#include "player/chaos_patrons.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/side_panel.h"
#include "records/player_name.h"
#include "terminal/format.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"

namespace {



// Indexed by stat number, as are stat_bits and sustain_bits further down, so all of these tables
// must keep the same order. The lower-case set marks a drained stat.
constexpr const char* upper_labels[stat_count] = {"STR: ", "INT: ", "WIS: ", "DEX: ", "CON: ", "CHR: "};
constexpr const char* lower_labels[stat_count] = {"Str: ", "Int: ", "Wis: ", "Dex: ", "Con: ", "Chr: "};

// Unarmed damage of a Monk, in hundredths, by level 0..50.
constexpr std::array<int, 51> martial_arts_damage = {
    0,    250,  275,  299,  299,  306,  309,  321,  325,  328,  332,  347,  353,  375,  450,  463,  507,
    523,  537,  551,  575,  680,  704,  723,  738,  768,  792,  812,  925,  1008, 1032, 1061, 1074, 1160,
    1178, 1303, 1326, 1400, 1435, 1476, 1500, 1669, 1809, 1836, 1875, 2155, 2190, 2227, 2587, 2769, 2811};

// Second-word mutations that each give an extra attack.
constexpr int extra_attack_mutation_bits[] = {6, 7, 8, 14, 16};

// The slot is an index into the whole inventory, from INVEN_WIELD up to inventory_slot_count - 1
// for worn things, not a count from the first worn slot. It is not range-checked.
const Item& worn(int slot) { return inventory[static_cast<size_t>(slot)]; }

// The weapon's bonuses count once the player knows them.
bool bonuses_known(const Item& item) { return item.kind != 0 && item_counts_as_known(item); }

void put_stat(int value, int row, int column, int colour) {
    char text[16];
    format_stat_text(value, text, sizeof text);
    put_text_colour(colour, text, row, column);
}

// Fills rows 2 to 7 of the screen in three groups: names at column 0, body figures at column 32
// and stats at column 55. The first two pages both start with it.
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
    // Row 7 has room for one entry only, so a Chaos Warrior's patron takes the place where other
    // classes show their second realm.
    if (p.class_id == CLASS_CHAOS_WARRIOR) {
        put_text("Patron   :", 7, 0);
        put_text_colour(colour_light_blue, chaos_patron_name(p.patron), 7, 11);
    } else if (p.realm2 != 0) {
        put_text_colour(colour_light_blue, realm_name(p.realm2), 7, 11);
    }
    show_labelled_number("Age         ", p.age, 2, 32, colour_light_blue, 3);
    show_labelled_number("Height      ", p.height, 3, 32, colour_light_blue, 3);
    show_labelled_number("Weight      ", p.weight, 4, 32, colour_light_blue, 3);
    show_labelled_number("Social Class", p.social_class, 5, 32, colour_light_blue, 3);
    for (int i = 0; i < stat_count; ++i) {
        // A drained stat shows two numbers: the value in use in yellow, then the undrained top
        // value in green at column 67. An undrained one needs only the value in use.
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
    // The warning is in tenths of the maximum. With a maximum of 45 and a warning of 5 the limit
    // is 45 * 5 / 10 = 22, so 23 points are yellow and 22 are red. A maximum of 0 with 0 points
    // left, as for someone without mana, counts as full.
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
    // Yellow tells that experience has been lost and is still below the highest reached.
    show_labelled_number("Experience ", p.exp, 10, 23, p.exp < p.max_exp ? colour_yellow : colour_light_green, 9);
    show_labelled_number("Max Exp    ", p.max_exp, 11, 23, colour_light_green, 9);
    // There is no next level to count towards at the top. The 12 characters start right after the
    // label at column 34 and end at column 45, the same right edge as the nine-wide numbers above,
    // which start at column 37.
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
    // For the top grade the rating's word points into this buffer, so it must still exist when the
    // word is drawn.
    char buffer[32];
    const SkillRating rating = rate_skill(value, divisor, buffer, sizeof buffer);
    put_text_colour(rating.colour, rating.word, row, rating_column);
}

// Gives the weapon's damage over all blows of a round, or 0 when there is nothing to show. The
// caller treats 0 as a sign to try the martial arts table or print "nil!".
int average_damage_per_round() {
    const PlayerRecord& p = *player;
    const Item& weapon = worn(INVEN_WIELD);
    const bool known = bonuses_known(weapon);
    // The average roll is dd * (ds + 1) / 2 and the deadliness is a percentage, hence the 200. A
    // 2d5 weapon at 150 percent with 2 blows gives 150 * 2 * 6 * 2 / 200 = 18. Dividing last keeps
    // the fractions until the end.
    int damage = deadliness_percent(p.known_to_dam + (known ? weapon.to_d : 0)) * weapon.dd * (weapon.ds + 1) *
                 p.blows / 200;
    if (weapon.kind != 0) {
        uint32_t flags1 = 0, flags2 = 0, flags3 = 0;
        item_flags(weapon, flags1, flags2, flags3);
        // Both factors are averages in 500ths: 100 damage becomes 157 here and 121 for a vorpal
        // weapon. The two do not add up; this activation is tested first and needs the item to be
        // fully known, while vorpal needs only known bonuses.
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
    // The third argument is the number of skill points per step on the scale of rate_skill, so a
    // larger divisor makes a grade harder to reach. Stealth, with a divisor of 1, moves a step
    // with each point.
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
    // Counts how many of the listed bits are set in the second mutation word. With two of them and
    // 3 ordinary blows the sheet reads "3+2", which keeps the mutation attacks apart from the
    // weapon's blows.
    for (int bit : extra_attack_mutation_bits) extra += (p.mutations[1] >> bit) & 1u;
    if (extra > 0) format_into(text, sizeof text, "%d+%d", p.blows, extra);
    else format_into(text, sizeof text, "%d", p.blows);
    put_text("Blows/Round :", 16, 58);
    put_text(text, 16, 72);

    // Without a bow, or with no positive shot energy, 100 is used, which also keeps the divisions
    // below from dividing by zero.
    const int energy = worn(INVEN_BOW).kind != 0 && p.shot_energy > 0 ? p.shot_energy : 100;
    // The whole part and the hundredths are worked out separately in integers. With shots at 2 and
    // an energy of 100, 50 * 3 / 100 gives 1 and 5000 * 3 / 100 % 100 gives 50, shown as "1.50".
    format_into(text, sizeof text, "%d.%d", 50 * (p.shots + 1) / energy, 5000 * (p.shots + 1) / energy % 100);
    put_text("Shots/Round :", 17, 58);
    put_text(text, 17, 72);

    const int damage = average_damage_per_round();
    // An unarmed Monk whose dice give nothing falls back on the table: at level 10 with 2 blows, 2
    // * 332 / 100 = 6. The clamp keeps the level within the table's 51 entries.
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
    // Crossing 18 changes the scale: points up to 18 count singly, and beyond that ten points make
    // one step. From 16 to 38 the result is 20 / 10 - 16 + 18 = 4: two steps to 18, then 28 and
    // 38.
    if (maximum <= 18) return (top - 18) / 10 - maximum + 18;
    if (top > 18) return (top - maximum) / 10;
    return top - (maximum - 18) / 10 - 19;
}

constexpr uint32_t stat_bits[stat_count] = {ITEM1_STR, ITEM1_INT, ITEM1_WIS, ITEM1_DEX, ITEM1_CON, ITEM1_CHR};
constexpr uint32_t sustain_bits[stat_count] = {ITEM2_SUST_STR, ITEM2_SUST_INT, ITEM2_SUST_WIS,
                                               ITEM2_SUST_DEX, ITEM2_SUST_CON, ITEM2_SUST_CHR};

// A change of a stat: "*" for a big one, its digit up to 9; light green up,
// red down, green when sustained.
void put_stat_change(int change, bool sustained, int row, int column) {
    // The star stays for changes beyond 9 either way, and also for a change of 0, which is drawn
    // in slate unless the stat is sustained.
    char glyph[2] = {'*', '\0'};
    int colour = colour_slate;
    if (change > 0) {
        colour = colour_light_green;
        if (change <= 9) glyph[0] = static_cast<char>('0' + change);
    }
    if (sustained) colour = colour_green;
    // Tested after the sustain so that a loss is red even on a sustained stat. Subtracting the
    // negative change gives its digit: -3 turns into '0' + 3, a plain "3" whose sign only the
    // colour tells.
    if (change < 0) {
        colour = colour_red;
        if (-change <= 9) glyph[0] = static_cast<char>('0' - change);
    }
    put_text_colour(apply_colour_rule(colour), glyph, row, column);
}

// What the third mutation word does to each stat, by bit.
struct MutationStatChange {
    // Counted from 0 in the third mutation word. The same bit may stand in several entries, as bit
    // 2 does for both intelligence and wisdom.
    int bit;
    int stat;
    int change;
};
constexpr MutationStatChange mutation_stat_changes[] = {
    {0, STAT_STR, 4},  {1, STAT_STR, -4}, {2, STAT_INT, 4},  {2, STAT_WIS, 4},  {3, STAT_INT, -4},
    {3, STAT_WIS, -4}, {4, STAT_CON, 4},  {5, STAT_CON, 2},  {6, STAT_CON, -4}, {7, STAT_CON, -2},
    {7, STAT_CHR, -1}, {8, STAT_CHR, -4}, {9, STAT_CHR, -1}, {19, STAT_CHR, -2}, {20, STAT_CHR, -1},
    {21, STAT_DEX, -1}, {26, STAT_DEX, 3}, {27, STAT_DEX, -3},
};
// The illusion that masks the appearance hides every change of charisma.
constexpr int illusion_mutation_bit = 10;

int mutation_stat_change(int stat) {
    const uint32_t word = player->mutations[2];
    if (stat == STAT_CHR && (word >> illusion_mutation_bit) & 1u) return 0;
    int change = 0;
    // The changes add up and can cancel: bits 5 and 7 together give constitution 2 - 2 = 0, and
    // the cell is then drawn as if there were no change.
    for (const MutationStatChange& entry : mutation_stat_changes)
        if (entry.stat == stat && ((word >> entry.bit) & 1u)) change += entry.change;
    return change;
}

// The column of the "@" in the heading "abcdefghijklm@", which starts at 63 and has 13 letters
// before it. Moving the heading means moving this too.
constexpr int player_column = 76;

// Draws the stat part of the grid to the right of the stat table, on the same rows 3 to 8: one
// column per worn slot, then the player's own. A cell shows the change if there is one, otherwise
// "s" for a sustain or a dot.
void show_equipment_modifications() {
    put_text_colour(colour_white, "abcdefghijklm@", 2, 63);
    put_text_colour(colour_light_green, "Modifications", 9, 63);
    for (int slot = INVEN_WIELD; slot < inventory_slot_count; ++slot) {
        const Item& item = worn(slot);
        uint32_t f1 = 0, f2 = 0, f3 = 0;
        item_known_flags(item, f1, f2, f3);
        const int column = 63 + slot - INVEN_WIELD;
        for (int i = 0; i < stat_count; ++i) {
            const bool sustained = (f2 & sustain_bits[i]) != 0;
            if (f1 & stat_bits[i]) {
                put_stat_change(item.pval, sustained, 3 + i, column);
            } else {
                put_text_colour(apply_colour_rule(sustained ? 5 : 2), sustained ? "s" : ".", 3 + i, column);
            }
        }
    }
    uint32_t f1 = 0, f2 = 0, f3 = 0;
    // The player's column joins two sources: the sustains come from the intrinsic flags, while the
    // size of a change comes from the mutations alone. Race and class adjustments have their own
    // columns in show_stat_table.
    gather_player_intrinsic_flags(f1, f2, f3);
    for (int i = 0; i < stat_count; ++i) {
        const int change = mutation_stat_change(i);
        const bool sustained = (f2 & sustain_bits[i]) != 0;
        if (change != 0) put_stat_change(change, sustained, 3 + i, player_column);
        else put_text_colour(apply_colour_rule(sustained ? 5 : 2), sustained ? "s" : ".", 3 + i, player_column);
    }
}

struct FlagRow {
    const char* label;
    int word;  // 1, 2 or 3
    // May hold several bits, and any one of them lights the cell, as with the two curses in the
    // "Cursed" row.
    uint32_t mask;
    // Uses the same word as the mask; 0 where no immunity exists, so that the row can't show a
    // star.
    uint32_t immunity;
};

// The label, then one cell per worn slot and one for the player: "*" for
// an immunity, "+" for the flag, "." for neither.
void show_flag_row(int row, int column, const FlagRow& entry, const uint32_t (&player_flags)[3]) {
    put_text_colour(colour_white, entry.label, row, column);
    // The cells start one column after the label, so labels within a block need equal lengths to
    // keep the cells in line.
    const int first = column + static_cast<int>(std::strlen(entry.label)) + 1;
    auto put_cell = [&](const uint32_t (&flags)[3], int cell) {
        const uint32_t word = flags[entry.word - 1];
        const char* glyph = ".";
        int colour = colour_slate;
        if (word & entry.mask) glyph = "+", colour = colour_white;
        // Tested last so that an immunity replaces the "+" when both bits are set.
        if (word & entry.immunity) glyph = "*", colour = colour_white;
        put_text_colour(colour, glyph, row, first + cell);
    };
    for (int slot = INVEN_WIELD; slot < inventory_slot_count; ++slot) {
        uint32_t flags[3] = {0, 0, 0};
        item_known_flags(worn(slot), flags[0], flags[1], flags[2]);
        put_cell(flags, slot - INVEN_WIELD);
    }
    put_cell(player_flags, inventory_slot_count - INVEN_WIELD);
}

constexpr FlagRow resistance_rows[] = {
    {"Acid  :", 2, ITEM2_RES_ACID, ITEM2_IM_ACID},   {"Elec  :", 2, ITEM2_RES_ELEC, ITEM2_IM_ELEC},
    {"Fire  :", 2, ITEM2_RES_FIRE, ITEM2_IM_FIRE},   {"Cold  :", 2, ITEM2_RES_COLD, ITEM2_IM_COLD},
    {"Poison:", 2, ITEM2_RES_POIS, 0},               {"Fear  :", 2, ITEM2_RES_FEAR, 0},
    {"Light :", 2, ITEM2_RES_LITE, 0},               {"Dark  :", 2, ITEM2_RES_DARK, 0},
    {"Shard :", 2, ITEM2_RES_SHARDS, 0},             {"Blind :", 2, ITEM2_RES_BLIND, 0},
    {"Conf  :", 2, ITEM2_RES_CONF, 0},               {"Sound :", 2, ITEM2_RES_SOUND, 0},
    {"Nether:", 2, ITEM2_RES_NETHER, 0},             {"Nexus :", 2, ITEM2_RES_NEXUS, 0},
    {"Chaos :", 2, ITEM2_RES_CHAOS, 0},              {"Disnch:", 2, ITEM2_RES_DISEN, 0},
};
constexpr FlagRow power_rows[] = {
    {"Speed   :", 1, ITEM1_SPEED, 0},     {"Reflect :", 2, ITEM2_REFLECT, 0},
    {"AuraFire:", 3, ITEM3_SH_FIRE, 0},   {"AuraElec:", 3, ITEM3_SH_ELEC, 0},
    {"NoTelprt:", 3, ITEM3_NO_TELE, 0},   {"No Magic:", 3, ITEM3_NO_MAGIC, 0},
    {"Cursed  :", 3, ITEM3_HEAVY_CURSE | ITEM3_PERMA_CURSE, 0},
    {"DrainExp:", 3, ITEM3_DRAIN_EXP, 0}, {"Teleport:", 3, ITEM3_TELEPORT, 0},
};
constexpr FlagRow ability_rows[] = {
    {"Free Actn:", 2, ITEM2_FREE_ACT, 0},    {"SeeInvis.:", 3, ITEM3_SEE_INVIS, 0},
    {"Hold Life:", 2, ITEM2_HOLD_LIFE, 0},   {"Telepathy:", 3, ITEM3_TELEPATHY, 0},
    {"SlwDigstn:", 3, ITEM3_SLOW_DIGEST, 0}, {"Regen.   :", 3, ITEM3_REGEN, 0},
    {"Levitate :", 3, ITEM3_FEATHER, 0},     {"PermLite :", 3, ITEM3_LITE, 0},
    {"Aggravate:", 3, ITEM3_AGGRAVATE, 0},   {"EvilCurse:", 3, ITEM3_TY_CURSE, 0},
};

// Draws the glyph row, the letter row and then one line per table entry, with the count taken from
// the array itself. The cell column must equal the label column plus the label length plus one, or
// the headings stand off from their cells: 0 + 7 + 1 = 8 for the resistances, 25 + 9 + 1 = 35 and
// 52 + 10 + 1 = 63 for the others.
template <size_t N>
void show_flag_block(const FlagRow (&rows)[N], int glyph_row, int cell_column, int label_column,
                     const uint32_t (&player_flags)[3]) {
    show_equipment_glyph_row(glyph_row, cell_column);
    put_text_colour(colour_white, "abcdefghijklm@", glyph_row + 1, cell_column);
    for (size_t i = 0; i < N; ++i) show_flag_row(glyph_row + 2 + static_cast<int>(i), label_column, rows[i], player_flags);
}

void show_flag_grid() {
    uint32_t player_flags[3] = {0, 0, 0};
    gather_player_intrinsic_flags(player_flags[0], player_flags[1], player_flags[2]);
    // The 16 rows run from row 7 to row 22, right above the key prompt on row 23, so this block
    // has no room for another row.
    show_flag_block(resistance_rows, 5, 8, 0, player_flags);
    show_flag_block(power_rows, 11, 35, 25, player_flags);
    show_flag_block(ability_rows, 11, 63, 52, player_flags);
}

void show_stat_table() {
    const PlayerRecord& p = *player;
    put_text_colour(colour_white, "Stat", 2, 24);
    put_text_colour(colour_blue, "Intrnl", 2, 29);
    put_text_colour(colour_light_blue, "Rce Cls Mod", 2, 36);
    put_text_colour(colour_light_green, "Actual", 2, 48);
    put_text_colour(colour_yellow, "Currnt", 2, 55);
    for (int i = 0; i < stat_count; ++i) {
        const int race = race_record(p.race_id).stat_adjust[i];
        const int class_adjust = class_record(p.class_id).stat_adjust[i];
        int modification = equipment_modification(p.stat_max[i], p.stat_top[i]);
        // In this mode the top value already includes the race and class adjustments, which have
        // columns of their own. With a maximum of 14, a top of 17 and adjustments of 1 and 1, the
        // difference of 3 leaves 1 for the equipment.
        if (option_on(opt::maximize_mode)) modification -= race + class_adjust;
        put_text_colour(colour_white, upper_labels[i], 3 + i, 24);
        put_stat(p.stat_max[i], 3 + i, 29, colour_blue);
        char text[8];
        format_into(text, sizeof text, "%3d", race);
        put_text_colour(colour_light_blue, text, 3 + i, 36);
        format_into(text, sizeof text, "%3d", class_adjust);
        put_text_colour(colour_light_blue, text, 3 + i, 40);
        format_into(text, sizeof text, "%3d", modification);
        put_text_colour(colour_light_blue, text, 3 + i, 44);
        put_stat(p.stat_top[i], 3 + i, 48, colour_light_green);
        // The last column stays blank unless the stat is drained.
        if (p.stat_use[i] < p.stat_top[i]) put_stat(p.stat_use[i], 3 + i, 55, colour_yellow);
    }
    show_equipment_modifications();
}

// Uses the rows from 15 on, which the abilities panel also fills, so the two can't share a page.
void show_background() {
    put_text("(Character Background)", 15, 25);
    for (int i = 0; i < history_line_count; ++i) put_text(player->history[i], 16 + i, 10);
}


// A flag a race or class gives from a level on (0: from the start).
struct LevelFlag {
    int level;
    // Counted from 1, so users subtract one to index the words. Unused entries are zero-filled and
    // have word 0, which must not be used as an index.
    int word;  // 1, 2 or 3
    uint32_t bit;
};
struct RaceFlags {
    int race;
    // Seven is the longest list, that of RACE_SPECTRE; a longer one needs a larger array here.
    std::array<LevelFlag, 7> flags;  // unused entries have bit 0
};
// The flags are joined with OR, so the order of rows and entries doesn't matter. A race without a
// row adds nothing from this table. Gaining an immunity doesn't remove the resistance: a Yeek of
// level 20 has both acid bits, and the grid shows the immunity.
constexpr RaceFlags race_flags[] = {
    {RACE_ELF, {{{0, 2, ITEM2_RES_LITE}}}},
    {RACE_HOBBIT, {{{0, 2, ITEM2_SUST_DEX}}}},
    {RACE_GNOME, {{{0, 2, ITEM2_FREE_ACT}}}},
    {RACE_DWARF, {{{0, 2, ITEM2_RES_BLIND}}}},
    {RACE_HALF_ORC, {{{0, 2, ITEM2_RES_DARK}}}},
    {RACE_HALF_TROLL, {{{0, 2, ITEM2_SUST_STR}, {15, 3, ITEM3_REGEN}}}},
    {RACE_AMBERITE, {{{0, 2, ITEM2_SUST_CON}, {0, 3, ITEM3_REGEN}}}},
    {RACE_HIGH_ELF, {{{0, 2, ITEM2_RES_LITE}, {0, 3, ITEM3_SEE_INVIS}}}},
    {RACE_BARBARIAN, {{{0, 2, ITEM2_RES_FEAR}}}},
    {RACE_HALF_OGRE, {{{0, 2, ITEM2_SUST_STR}, {0, 2, ITEM2_RES_DARK}}}},
    {RACE_HALF_GIANT, {{{0, 2, ITEM2_SUST_STR}, {0, 2, ITEM2_RES_SHARDS}}}},
    {RACE_HALF_TITAN, {{{0, 2, ITEM2_RES_CHAOS}}}},
    {RACE_CYCLOPS, {{{0, 2, ITEM2_RES_SOUND}}}},
    {RACE_YEEK, {{{0, 2, ITEM2_RES_ACID}, {20, 2, ITEM2_IM_ACID}}}},
    {RACE_KLACKON, {{{0, 2, ITEM2_RES_ACID}, {0, 2, ITEM2_RES_CONF}, {10, 1, ITEM1_SPEED}}}},
    {RACE_KOBOLD, {{{0, 2, ITEM2_RES_POIS}}}},
    {RACE_NIBELUNG, {{{0, 2, ITEM2_RES_DARK}, {0, 2, ITEM2_RES_DISEN}}}},
    {RACE_DARK_ELF, {{{0, 2, ITEM2_RES_DARK}, {10, 3, ITEM3_SEE_INVIS}}}},
    {RACE_DRACONIAN,
     {{{0, 3, ITEM3_FEATHER}, {5, 2, ITEM2_RES_FIRE}, {10, 2, ITEM2_RES_COLD}, {15, 2, ITEM2_RES_ACID},
       {20, 2, ITEM2_RES_ELEC}, {35, 2, ITEM2_RES_POIS}}}},
    {RACE_MINDFLAYER,
     {{{0, 2, ITEM2_SUST_INT}, {0, 2, ITEM2_SUST_WIS}, {15, 3, ITEM3_SEE_INVIS}, {30, 3, ITEM3_TELEPATHY}}}},
    {RACE_IMP, {{{0, 2, ITEM2_RES_FIRE}, {10, 3, ITEM3_SEE_INVIS}}}},
    {RACE_GOLEM,
     {{{0, 3, ITEM3_SEE_INVIS}, {0, 2, ITEM2_FREE_ACT}, {0, 2, ITEM2_RES_POIS}, {0, 3, ITEM3_SLOW_DIGEST},
       {10, 1, ITEM1_SPEED}, {30, 2, ITEM2_HOLD_LIFE}}}},
    {RACE_SKELETON,
     {{{0, 3, ITEM3_SEE_INVIS}, {0, 2, ITEM2_HOLD_LIFE}, {0, 2, ITEM2_RES_POIS}, {0, 2, ITEM2_RES_SHARDS},
       {10, 2, ITEM2_RES_COLD}}}},
    {RACE_ZOMBIE,
     {{{0, 3, ITEM3_SEE_INVIS}, {0, 2, ITEM2_HOLD_LIFE}, {0, 2, ITEM2_RES_POIS}, {0, 2, ITEM2_RES_NETHER},
       {0, 3, ITEM3_SLOW_DIGEST}, {5, 2, ITEM2_RES_COLD}}}},
    {RACE_VAMPIRE,
     {{{0, 2, ITEM2_HOLD_LIFE}, {0, 2, ITEM2_RES_DARK}, {0, 2, ITEM2_RES_NETHER}, {0, 3, ITEM3_LITE},
       {0, 2, ITEM2_RES_COLD}, {0, 2, ITEM2_RES_POIS}}}},
    {RACE_SPECTRE,
     {{{0, 2, ITEM2_RES_COLD}, {0, 3, ITEM3_SEE_INVIS}, {0, 2, ITEM2_HOLD_LIFE}, {0, 2, ITEM2_RES_POIS},
       {0, 2, ITEM2_RES_NETHER}, {0, 3, ITEM3_SLOW_DIGEST}, {35, 3, ITEM3_TELEPATHY}}}},
    {RACE_SPRITE, {{{0, 2, ITEM2_RES_LITE}, {0, 3, ITEM3_FEATHER}, {10, 1, ITEM1_SPEED}}}},
    {RACE_BEASTMAN, {{{0, 2, ITEM2_RES_CONF}, {15, 2, ITEM2_RES_SOUND}, {30, 2, ITEM2_RES_CHAOS}}}},
    {RACE_GHOUL,
     {{{0, 2, ITEM2_HOLD_LIFE}, {0, 2, ITEM2_RES_COLD}, {0, 2, ITEM2_RES_POIS}, {10, 2, ITEM2_RES_DARK},
       {20, 2, ITEM2_RES_NETHER}}}},
};

struct ClassFlags {
    int class_id;
    std::array<LevelFlag, 4> flags;
};
constexpr ClassFlags class_flags[] = {
    {CLASS_WARRIOR, {{{30, 2, ITEM2_RES_FEAR}}}},
    {CLASS_PALADIN, {{{40, 2, ITEM2_RES_FEAR}}}},
    {CLASS_CHAOS_WARRIOR, {{{30, 2, ITEM2_RES_CHAOS}, {40, 2, ITEM2_RES_FEAR}}}},
    {CLASS_MONK, {{{10, 1, ITEM1_SPEED}, {25, 2, ITEM2_FREE_ACT}}}},
    {CLASS_MINDCRAFTER,
     {{{10, 2, ITEM2_RES_FEAR}, {20, 2, ITEM2_SUST_WIS}, {30, 2, ITEM2_RES_CONF}, {40, 3, ITEM3_TELEPATHY}}}},
};

// Third-word mutations that give a flag.
struct MutationFlag {
    // Also counted from 0 in the third mutation word; bit 18 has two entries because it gives two
    // flags.
    int bit;
    int word;
    uint32_t flag;
};
constexpr MutationFlag mutation_flags[] = {
    {5, 1, ITEM1_SPEED},        {15, 1, ITEM1_SPEED},  {16, 1, ITEM1_SPEED},   {17, 3, ITEM3_SH_ELEC},
    {18, 3, ITEM3_SH_FIRE},     {18, 3, ITEM3_LITE},   {22, 3, ITEM3_FEATHER}, {23, 2, ITEM2_RES_FEAR},
    {24, 3, ITEM3_REGEN},       {25, 3, ITEM3_TELEPATHY}, {30, 2, ITEM2_FREE_ACT},
};
constexpr int rotting_flesh_bit = 7;

void add_level_flag(const LevelFlag& entry, int level, uint32_t* words) {
    // The test for bit 0 skips the unused entries, whose word of 0 would otherwise index before
    // the start of the array.
    if (entry.bit != 0 && level >= entry.level) words[entry.word - 1] |= entry.bit;
}

}  // namespace

// The number starts three columns after the end of the label and is right-aligned in the width, so
// labels of equal length line up their numbers. "Age" padded to 12 characters at column 32 puts a
// three-wide number in columns 47 to 49. A number too long for the width runs on to the right and
// is not cut.
void show_labelled_number(const char* label, long value, int row, int column, int colour, int width) {
    put_text(label, row, column);
    char text[32];
    format_into(text, sizeof text, "%*ld", width, value);
    put_text_colour(colour, text, row, column + static_cast<int>(std::strlen(label)) + 3);
}

// Turns a skill into a word and a colour by counting whole divisors in it: 65 with a divisor of 10
// gives 6 steps, "Very Good". For the grade above the bands the returned word points into the
// caller's buffer, which must outlive the result; the other words are constants.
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
    // The first band that reaches the step count wins, so the bands must stay in rising order. 3
    // steps pass "Poor" and land in "Fair".
    for (const auto& band : bands)
        if (steps <= band.up_to) return {band.word, band.colour};
    // Reached from 18 steps on, where the number starts at (90 - 85) / 2 = 2; 20 steps give 7.
    format_into(buffer, static_cast<size_t>(size), "Amber [%d]", (5 * steps - 85) / 2);
    return {buffer, 10};
}

void show_character_sheet(int mode) {
    clear_rows_from(0);
    // Brings any mode into 0 to 2, negative ones too: -1 % 3 is -1 in C++, and adding 3 makes it
    // 2, the last page.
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
        default:
            show_stat_table();
            show_flag_grid();
            break;
    }
}

// Collects the flags the player has without equipment. The three arguments are overwritten, not
// added to, and only at the end.
void gather_player_intrinsic_flags(uint32_t& f1, uint32_t& f2, uint32_t& f3) {
    const PlayerRecord& p = *player;
    uint32_t words[3] = {0, 0, 0};
    for (const ClassFlags& row : class_flags) {
        if (row.class_id != p.class_id) continue;
        // A Monk's speed and free action need light armour.
        if (p.class_id == CLASS_MONK && p.martial_armour_heavy) break;
        for (const LevelFlag& entry : row.flags) add_level_flag(entry, p.level, words);
    }
    for (const RaceFlags& row : race_flags) {
        if (row.race != p.race_id) continue;
        for (const LevelFlag& entry : row.flags) add_level_flag(entry, p.level, words);
    }
    // Depends on race and class together, which neither table can express.
    if (p.race_id == RACE_HALF_TROLL && p.level >= 15 &&
        (p.class_id == CLASS_WARRIOR || p.class_id == CLASS_ROGUE))
        words[2] |= ITEM3_SLOW_DIGEST;
    if (const uint32_t mutations = p.mutations[2]; mutations != 0) {
        // Must come after the race flags and before the mutation flags: it takes away regeneration
        // given by race, while the mutation at bit 24 can still give it back.
        if ((mutations >> rotting_flesh_bit) & 1u) words[2] &= ~ITEM3_REGEN;
        for (const MutationFlag& entry : mutation_flags)
            if ((mutations >> entry.bit) & 1u) words[entry.word - 1] |= entry.flag;
    }
    // Comes last so that it works on the flags of all sources together.
    mask_drusk_flags(words[0], words[1], words[2]);
    f1 = words[0];
    f2 = words[1];
    f3 = words[2];
}

void show_equipment_glyph_row(int row, int column) {
    for (int slot = INVEN_WIELD; slot < inventory_slot_count; ++slot) {
        const Item& item = worn(slot);
        int colour = colour_dark;
        char glyph[2] = {' ', '\0'};
        uint8_t attr = 0;
        // When there is no glyph to show, the cell is still written as a dark blank, which wipes
        // what an earlier item left there.
        if (kind_shown_glyph(item.kind, attr, glyph[0])) colour = apply_colour_rule(attr);
        put_text_colour(colour, glyph, row, column + slot - INVEN_WIELD);
    }
}

void redraw_equipment_glyph_row() { show_equipment_glyph_row(7, 0); }

// Runs until Escape, the only way out of the loop, so the saved screen is always restored by the
// pop below.
void character_sheet_command() {
    push_screen();
    int mode = 0;
    for (;;) {
        show_character_sheet(mode);
        put_text("['c' to change name, 'f' to file, 'p' for previous, 'n' for next, or ESC]", 23, 2);
        const uint8_t key = read_menu_key();
        if (key == key_escape) break;
        if (key == 'c') {
            edit_name_on_sheet();
        } else if (key == 'f') {
            // One more than the 80 characters the prompt may fill, for the closing zero. The save
            // file's base name with ".txt" is offered as the default.
            char name[81];
            format_into(name, sizeof name, "%s.txt", savefile_base_name);
            // A cancelled prompt, an empty name or one that starts with a space writes nothing and
            // returns to the sheet.
            if (prompt_for_text("File name: ", name, 80) && name[0] != '\0' && name[0] != ' ')
                write_character_dump(name, true);
        } else if (key == 'n') {
            mode = (mode + 1) % 3;
        } else if (key == 'p') {
            // Adding 2 is one step back modulo 3 without going negative: page 0 goes to page 2.
            mode = (mode + 2) % 3;
        } else {
            ring_alert_bell();
        }
        show_message(nullptr);
    }
    pop_screen();
    redraw_all_terminals();
}
