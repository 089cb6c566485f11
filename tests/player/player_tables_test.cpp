/*
 * Checks the fixed rule tables for races, classes, realms, titles, experience, stats, blows and
 * spells, together with the lookups that read them. Some tests compare rows with literal values.
 * Others check only the shape of a table, such as stat entries that never turn back between their
 * anchor values, or spell levels that never drop. The last ones cover the index limits, the exit
 * on a bad index, and the call that makes one race and class current. Only that last call changes
 * shared state; the rest just read.
 */
#include "player/player_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Turns a race's class mask into a list of class ids in rising order, bit c standing for class c.
// The Half-Titan's {0, 1, 2, 5, 8, 9, 10} is the mask 0x727. A list makes a failed comparison
// easier to read than a hex number.
std::vector<int> classes_of(const RaceRecord& race) {
    std::vector<int> out;
    for (int c = 0; c < class_count; ++c)
        if (race.class_mask & (1u << c)) out.push_back(c);
    return out;
}

TEST(PlayerTables, RaceRowsReadBackAsGiven) {
    const RaceRecord& human = race_record(RACE_HUMAN);
    EXPECT_STREQ(human.name, "Human");
    EXPECT_STREQ(human.plural, "Humans");
    EXPECT_EQ(human.skill_adjust[SKILL_PERCEPTION], 10);
    EXPECT_EQ(human.hit_die, 10);
    EXPECT_EQ(human.exp_factor, 100);
    // 0x7ff sets bits 0 to 10, one for each of the eleven classes, so a Human may take any of
    // them.
    EXPECT_EQ(human.class_mask, 0x7ff);

    const RaceRecord& titan = race_record(RACE_HALF_TITAN);
    EXPECT_STREQ(titan.name, "Half-Titan");
    const int16_t titan_stats[] = {5, 1, 1, -2, 3, 1};
    const int16_t titan_skills[] = {-5, 5, 2, -2, 1, 8, 13, 0};
    for (int i = 0; i < stat_count; ++i) EXPECT_EQ(titan.stat_adjust[i], titan_stats[i]) << i;
    for (int i = 0; i < skill_count; ++i) EXPECT_EQ(titan.skill_adjust[i], titan_skills[i]) << i;
    const int titan_rest[] = {14, 255, 100, 30, 111, 11, 255, 86, 99, 11, 250, 86, 2};
    // The order here must match titan_rest exactly, since a failure prints only the position: 12,
    // for example, is infravision.
    const int got_rest[] = {titan.hit_die, titan.exp_factor, titan.base_age, titan.age_range,
                            titan.male_height, titan.male_height_sd, titan.male_weight, titan.male_weight_sd,
                            titan.female_height, titan.female_height_sd, titan.female_weight,
                            titan.female_weight_sd, titan.infravision};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(got_rest[i], titan_rest[i]) << i;
    EXPECT_EQ(classes_of(titan), (std::vector<int>{0, 1, 2, 5, 8, 9, 10}));

    // Plurals are stored, not built by adding an s, which would be wrong for both of these.
    EXPECT_STREQ(race_record(RACE_CYCLOPS).plural, "Cyclops");
    EXPECT_STREQ(race_record(RACE_NIBELUNG).plural, "Nibelungen");
    EXPECT_EQ(race_record(RACE_SPRITE).female_weight, 65);
    EXPECT_EQ(classes_of(race_record(RACE_SPRITE)), (std::vector<int>{1, 2, 3, 4, 6, 9, 10}));
    EXPECT_STREQ(race_record(RACE_GHOUL).name, "Ghoul");
    EXPECT_EQ(race_record(RACE_GHOUL).skill_adjust[SKILL_SAVE], 6);
    // A Golem or a Zombie suits only the Warrior.
    EXPECT_EQ(race_record(RACE_GOLEM).class_mask, 1u << CLASS_WARRIOR);
    EXPECT_EQ(race_record(RACE_ZOMBIE).class_mask, 1u << CLASS_WARRIOR);
}

TEST(PlayerTables, ClassRowsAndMagicRecordsReadBackAsGiven) {
    const ClassRecord& warrior = class_record(CLASS_WARRIOR);
    EXPECT_STREQ(warrior.name, "Warrior");
    EXPECT_EQ(warrior.stat_adjust[STAT_STR], 5);
    EXPECT_EQ(warrior.skill_gains[SKILL_MELEE], 100);
    EXPECT_EQ(warrior.hit_die, 9);
    EXPECT_EQ(warrior.pet_upkeep, 20);

    const ClassRecord& high = class_record(CLASS_HIGH_MAGE);
    EXPECT_STREQ(high.name, "High-Mage");
    const int16_t base[] = {30, 36, 30, 2, 16, 20, 10, 10};
    const int16_t gain[] = {7, 13, 9, 0, 0, 0, 15, 10};
    for (int i = 0; i < skill_count; ++i) {
        EXPECT_EQ(high.base_skills[i], base[i]) << i;
        EXPECT_EQ(high.skill_gains[i], gain[i]) << i;
    }
    EXPECT_EQ(high.exp_factor, 30);
    EXPECT_EQ(high.pet_upkeep, 12);
    EXPECT_STREQ(class_record(CLASS_CHAOS_WARRIOR).name, "Chaos-Warrior");
    EXPECT_EQ(class_record(CLASS_MONK).stat_adjust[STAT_DEX], 3);

    // One expected magic record. A first of 99 means the class never learns a spell from the
    // realms.
    struct MagicRow {
        int class_id, book, stat, first, armour;
    };
    const MagicRow rows[] = {
        {CLASS_WARRIOR, 0, 0, 99, 0},          {CLASS_MAGE, 91, STAT_INT, 1, 300},
        {CLASS_PRIEST, 90, STAT_WIS, 1, 350},  {CLASS_ROGUE, 91, STAT_INT, 5, 350},
        {CLASS_RANGER, 91, STAT_INT, 3, 400},  {CLASS_PALADIN, 90, STAT_WIS, 1, 400},
        {CLASS_WARRIOR_MAGE, 91, STAT_INT, 1, 350}, {CLASS_CHAOS_WARRIOR, 91, STAT_INT, 2, 400},
        {CLASS_MONK, 90, STAT_WIS, 1, 300},    {CLASS_MINDCRAFTER, 90, STAT_WIS, 99, 300},
        {CLASS_HIGH_MAGE, 91, STAT_INT, 1, 300},
    };
    for (const MagicRow& row : rows) {
        const ClassMagic& magic = class_magic(row.class_id);
        SCOPED_TRACE(class_record(row.class_id).name);
        EXPECT_EQ(magic.book_type, row.book);
        // With no spells to learn, the spell stat is not checked, so the stat given for Warrior
        // and Mindcrafter in the rows above has no effect. The book type and armour limit still
        // count.
        if (row.first != 99) {
            EXPECT_EQ(magic.spell_stat, row.stat);
        }
        EXPECT_EQ(magic.first_spell_level, row.first);
        EXPECT_EQ(magic.armour_weight_limit, row.armour);
    }
}

TEST(PlayerTables, SexesRealmsAndRealmChoices) {
    EXPECT_STREQ(sex_record(SEX_FEMALE).name, "Female");
    EXPECT_STREQ(sex_record(SEX_FEMALE).winner_title, "Queen");
    EXPECT_STREQ(sex_record(SEX_MALE).name, "Male");
    EXPECT_STREQ(sex_record(SEX_MALE).winner_title, "King");

    const char* names[] = {"no magic", "Life", "Sorcery", "Nature", "Chaos", "Death", "Trump", "Arcane"};
    // The loop includes realm_count because index 0 is "no magic" and the real realms run from 1
    // to 7.
    for (int r = 0; r <= realm_count; ++r) EXPECT_STREQ(realm_name(r), names[r]);

    EXPECT_EQ(realm_choice(CLASS_WARRIOR).first, 0);
    EXPECT_EQ(realm_choice(CLASS_MAGE).first, any_realm);
    EXPECT_EQ(realm_choice(CLASS_PRIEST).first, realm_bit(REALM_LIFE) | realm_bit(REALM_DEATH));
    EXPECT_EQ(realm_choice(CLASS_PRIEST).second, 0x6e);  // all but Life and Death
    EXPECT_EQ(realm_choice(CLASS_RANGER).second, 0x7a);  // all but Life and Nature
    // Realm r owns bit r - 1, so Life is bit 0 and Arcane bit 6. 0x72 is therefore Sorcery, Death,
    // Trump and Arcane, and the Monk's 0x15 is Life, Nature and Death.
    EXPECT_EQ(realm_choice(CLASS_ROGUE).first, 0x72);
    EXPECT_EQ(realm_choice(CLASS_MONK).first, 0x15);
    EXPECT_EQ(realm_choice(CLASS_WARRIOR_MAGE).first, realm_bit(REALM_ARCANE));
    EXPECT_EQ(realm_choice(CLASS_HIGH_MAGE).second, 0);
}

TEST(PlayerTables, TitlesBySexAndLevel) {
    struct TitleCase {
        int class_id, level, sex;
        const char* title;
    };
    // A title lasts five levels, which fits an index of (level - 1) / 5: level 5 gives 0, level 6
    // gives 1 and level 50 gives 9, the last. The cases sit on both sides of such steps. The
    // Ranger rows matter most for telling the sexes apart, because Scout and Strider swap places
    // between levels 6 and 11.
    const TitleCase cases[] = {
        {CLASS_WARRIOR, 1, SEX_MALE, "Rookie"},
        {CLASS_WARRIOR, 5, SEX_FEMALE, "Rookie"},
        {CLASS_WARRIOR, 6, SEX_FEMALE, "Soldier"},
        {CLASS_WARRIOR, 50, SEX_FEMALE, "Warrior Queen"},
        {CLASS_WARRIOR, 50, SEX_MALE, "Lord"},
        {CLASS_RANGER, 6, SEX_FEMALE, "Scout"},
        {CLASS_RANGER, 6, SEX_MALE, "Strider"},
        {CLASS_RANGER, 11, SEX_FEMALE, "Strider"},
        {CLASS_RANGER, 11, SEX_MALE, "Scout"},
        {CLASS_PALADIN, 1, SEX_FEMALE, "Gallant"},
        {CLASS_PALADIN, 1, SEX_MALE, "Trainee"},
        {CLASS_WARRIOR_MAGE, 46, SEX_FEMALE, "Wizardlance"},
        {CLASS_CHAOS_WARRIOR, 45, SEX_MALE, "Duke of Chaos"},
        {CLASS_MONK, 26, SEX_MALE, "Earth Sphere"},
        {CLASS_MINDCRAFTER, 49, SEX_FEMALE, "High Esper"},
        {CLASS_HIGH_MAGE, 50, SEX_FEMALE, "High Sorceress"},
        {CLASS_HIGH_MAGE, 50, SEX_MALE, "Archimage"},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(std::string(c.title));
        EXPECT_STREQ(player_title(c.class_id, c.level, c.sex), c.title);
    }
}

TEST(PlayerTables, ExperienceNeededForTheNextLevel) {
    EXPECT_EQ(player_exp_table(1), 10);
    EXPECT_EQ(player_exp_table(25), 17500);
    EXPECT_EQ(player_exp_table(50), 5000000);
    // Human Warrior, then Half-Titan High-Mage (255 + 30).
    EXPECT_EQ(exp_for_next_level(1, 100 + 0), 10);
    // The factor is a percentage applied before dividing: 10 * 285 / 100 is 28.5, cut to 28.
    // Dividing first would give 0.
    EXPECT_EQ(exp_for_next_level(1, 255 + 30), 28);
    // The largest factor on the largest entry stays in range.
    EXPECT_EQ(exp_for_next_level(50, 255 + 50), 15250000);
    for (int level = 2; level <= max_player_level; ++level)
        EXPECT_GT(player_exp_table(level), player_exp_table(level - 1)) << level;
}

TEST(PlayerTables, StatIndexForValue) {
    struct IndexCase {
        int value, index;
    };
    // Values from 3 to 18 map to value - 3. Above 18 each full ten points adds one: 27 stays at
    // 15, 28 gives 16, and 237 gives 15 + 219 / 10 = 36. The result stops at 37, so 250 does not
    // become 38.
    const IndexCase cases[] = {{3, 0}, {10, 7}, {18, 15}, {19, 15}, {27, 15}, {28, 16},
                               {48, 18}, {118, 25}, {178, 31}, {237, 36}, {238, 37}, {250, 37}};
    for (const IndexCase& c : cases) EXPECT_EQ(stat_index_for_value(c.value), c.index) << c.value;
}

// The anchor values of each stat table, the bonus or factor a character has
// at stat 3, 10, 18, 18/30, 18/70, 18/100, 18/160 and 18/220 (index 0, 7, 15,
// 18, 22, 25, 31, 37); the rows between are steps between them.
const int fixed_columns[] = {0, 7, 15, 18, 22, 25, 31, 37};
// Row t belongs to stat table t, so the rows must stay in the order of the table ids. Two tests
// read them, one for exact values and one for direction and range.
const int fixed_values[stat_table_count][8] = {
    {0, 35, 60, 66, 80, 95, 125, 155},     {0, 17, 35, 42, 62, 100, 175, 220},
    {99, 20, 6, 5, 4, 3, 1, 0},            {0, 1, 3, 3, 5, 8, 14, 20},
    {130, 112, 100, 97, 93, 90, 84, 78},   {0, 1, 3, 4, 6, 8, 14, 20},
    {0, 1, 3, 3, 5, 7, 13, 19},            {0, 0, 4, 4, 6, 8, 9, 10},
    {0, 1, 3, 4, 7, 10, 15, 20},           {-4, 0, 2, 2, 3, 6, 11, 16},
    {-2, 0, 3, 5, 9, 12, 18, 25},          {-4, 0, 3, 4, 6, 8, 14, 20},
    {5, 12, 20, 26, 31, 33, 36, 39},       {4, 14, 30, 40, 60, 80, 90, 100},
    {0, 5, 9, 15, 35, 50, 80, 100},        {3, 10, 20, 50, 90, 120, 180, 240},
    {0, 1, 1, 2, 4, 6, 11, 11},            {0, 6, 10, 15, 35, 50, 100, 100},
    {0, 0, 2, 2, 3, 4, 7, 9},              {-5, 0, 2, 4, 6, 8, 12, 20},
};

TEST(PlayerTables, StatTablesKeepTheFixedColumns) {
    for (int t = 0; t < stat_table_count; ++t)
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(stat_adjustment(t, fixed_columns[k]), fixed_values[t][k]) << "table " << t << " col " << k;
    // Negative values are stored with 128 added.
    EXPECT_EQ(stat_table_entry(STAT_TABLE_ARMOUR, 0), 124);
    // stat_adjustment gives the signed value while stat_table_entry gives the stored byte: -5 is
    // kept as 123, and the armour table's -4 as 124.
    EXPECT_EQ(stat_table_entry(STAT_TABLE_HIT_POINTS, 0), 123);
    // At 18/220 and above: no minimum failure, the best price.
    EXPECT_EQ(stat_adjustment(STAT_TABLE_MIN_FAIL, 37), 0);
    EXPECT_EQ(stat_adjustment(STAT_TABLE_PRICE, 37), 78);
}

TEST(PlayerTables, WeaponWeightTableMatchesTheFullList) {
    // This list overlaps the anchor row that starts with 4, for example 40 at index 18 in both, so
    // a change to one of those entries must be made in both places.
    const int limits[stat_index_count] = {4,  5,  6,  7,  8,  10, 12, 14, 16, 18, 20, 22, 24,
                                          26, 28, 30, 30, 35, 40, 45, 50, 55, 60, 65, 70, 80,
                                          80, 80, 80, 80, 90, 90, 90, 90, 90, 100, 100, 100};
    for (int i = 0; i < stat_index_count; ++i) EXPECT_EQ(stat_adjustment(STAT_TABLE_WEAPON_WEIGHT, i), limits[i]) << i;
}

TEST(PlayerTables, AuthoredStatEntriesFollowTheFixedOnes) {
    for (int t = 0; t < stat_table_count; ++t) {
        SCOPED_TRACE(t);
        // The two end anchors decide the direction. Price runs from 130 down to 78 and must never
        // rise; a table with a higher right end must never fall.
        const bool falling = fixed_values[t][7] < fixed_values[t][0];
        int low = fixed_values[t][0], high = fixed_values[t][0];
        for (int v : fixed_values[t]) low = std::min(low, v), high = std::max(high, v);
        // Starts at 1 because each entry is compared with the one before it. Equal neighbours
        // pass, as tables may have flat stretches such as the run of 80s in the weapon weights.
        for (int i = 1; i < stat_index_count; ++i) {
            int before = stat_adjustment(t, i - 1), now = stat_adjustment(t, i);
            if (falling) {
                EXPECT_LE(now, before) << i;
            } else {
                EXPECT_GE(now, before) << i;
            }
            EXPECT_GE(now, low);
            EXPECT_LE(now, high);
        }
    }
    // The weight limit divides by the carrying factor.
    for (int i = 0; i < stat_index_count; ++i) EXPECT_GE(stat_adjustment(STAT_TABLE_CARRY, i), 1);
    // The blows column indexes a 12-column table.
    for (int i = 0; i < stat_index_count; ++i) EXPECT_LT(stat_adjustment(STAT_TABLE_BLOWS_COLUMN, i), 12);
}

// The first argument picks the row and the second the column. Three rows are compared in full,
// including the first and the last, and row 9 only in its last column.
TEST(PlayerTables, BlowsTableRows) {
    const int row0[12] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    const int row6[12] = {2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
    const int row11[12] = {2, 3, 3, 3, 4, 4, 4, 4, 4, 4, 5, 5};
    for (int d = 0; d < 12; ++d) {
        EXPECT_EQ(blows_table_entry(0, d), row0[d]);
        EXPECT_EQ(blows_table_entry(6, d), row6[d]);
        EXPECT_EQ(blows_table_entry(11, d), row11[d]);
    }
    EXPECT_EQ(blows_table_entry(9, 11), 5);
}

// Expected values for spells 0 to 7 of one class in one realm.
struct SpellRow {
    int class_id, realm;
    SpellInfo first_eight[8];
};

TEST(PlayerTables, GivenSpellRowsReadBackExactly) {
    const SpellRow rows[] = {
        {CLASS_MAGE, REALM_SORCERY,
         {{1, 1, 23, 4}, {1, 2, 24, 4}, {3, 3, 25, 1}, {3, 3, 30, 1}, {4, 4, 30, 1}, {5, 5, 35, 5}, {6, 5, 30, 4}, {7, 7, 75, 9}}},
        {CLASS_HIGH_MAGE, REALM_SORCERY,
         {{1, 1, 15, 4}, {1, 1, 15, 4}, {2, 2, 15, 1}, {2, 2, 20, 1}, {3, 3, 20, 1}, {4, 3, 25, 5}, {5, 4, 20, 4}, {5, 5, 65, 9}}},
        {CLASS_PRIEST, REALM_LIFE,
         {{1, 1, 10, 4}, {1, 2, 15, 4}, {1, 2, 20, 4}, {3, 2, 25, 1}, {3, 3, 27, 2}, {4, 4, 28, 2}, {5, 4, 32, 4}, {7, 5, 38, 4}}},
        {CLASS_RANGER, REALM_NATURE,
         {{3, 1, 35, 2}, {4, 3, 40, 2}, {4, 4, 40, 3}, {5, 7, 55, 2}, {6, 7, 50, 3}, {7, 7, 50, 3}, {8, 7, 50, 3}, {9, 7, 45, 3}}},
    };
    // Compares field by field and yields a plain bool, so a failure names the spell number and the
    // traced class and realm, but not the differing values.
    auto same = [](const SpellInfo& a, const SpellInfo& b) {
        return a.level == b.level && a.mana == b.mana && a.fail == b.fail && a.exp == b.exp;
    };
    for (const SpellRow& row : rows) {
        SCOPED_TRACE(std::string(class_record(row.class_id).name) + " " + realm_name(row.realm));
        for (int s = 0; s < 8; ++s) EXPECT_TRUE(same(spell_info(row.class_id, row.realm, s), row.first_eight[s])) << s;
    }
    // Spell 31 is the last of a realm, so these two lines check the far end of rows whose start
    // was compared above.
    EXPECT_TRUE(same(spell_info(CLASS_MAGE, REALM_SORCERY, 31), SpellInfo{45, 70, 75, 250}));
    EXPECT_TRUE(same(spell_info(CLASS_PRIEST, REALM_LIFE, 31), SpellInfo{45, 90, 85, 250}));
    // Classes without realm spells still have an entry for every realm and spell. Level 99 marks
    // it as never learned, so callers can look it up without a special case.
    for (int cls : {CLASS_WARRIOR, CLASS_MINDCRAFTER})
        for (int r = 1; r <= realm_count; ++r)
            for (int s = 0; s < realm_spell_count; ++s)
                EXPECT_TRUE(same(spell_info(cls, r, s), SpellInfo{99, 0, 0, 0}));
}

// True if the realm is open as either the first or the second choice. A Priest's first choice is
// Life or Death (0x11) and the second is 0x6e; together they make 0x7f, so spell data is needed
// for all seven realms.
bool class_may_learn(int class_id, int realm) {
    RealmChoice choice = realm_choice(class_id);
    return ((choice.first | choice.second) & realm_bit(realm)) != 0;
}

TEST(PlayerTables, AuthoredSpellTablesHaveTheRightShape) {
    const int hybrids[] = {CLASS_ROGUE, CLASS_RANGER, CLASS_PALADIN, CLASS_WARRIOR_MAGE, CLASS_CHAOS_WARRIOR, CLASS_MONK};
    for (int c = 0; c < class_count; ++c) {
        const ClassMagic& magic = class_magic(c);
        for (int r = 1; r <= realm_count; ++r) {
            SCOPED_TRACE(std::string(class_record(c).name) + " " + realm_name(r));
            const bool learns = class_may_learn(c, r);
            for (int s = 0; s < realm_spell_count; ++s) {
                const SpellInfo& info = spell_info(c, r, s);
                // Holds in both directions: a learnable realm has no spell marked never learned,
                // and a closed realm has nothing else.
                EXPECT_EQ(info.level == never_learned_level, !learns) << s;
                if (!learns) {
                    EXPECT_EQ(info.mana | info.fail | info.exp, 0) << s;
                    // The checks below would fail on a closed realm, whose level is 99 and whose
                    // mana is 0.
                    continue;
                }
                EXPECT_LE(info.level, 50) << s;
                EXPECT_GE(info.mana, 1) << s;
                EXPECT_LE(info.fail, 95) << s;
                if (s > 0) {
                    // Levels may repeat but not drop, which makes spell 0 the earliest. That is
                    // why its level can be compared with first_spell_level below.
                    EXPECT_GE(info.level, spell_info(c, r, s - 1).level) << s;
                }
            }
            if (learns) {
                EXPECT_EQ(spell_info(c, r, 0).level, magic.first_spell_level);
                // Deeper books cost more and fail more than the first.
                EXPECT_GT(spell_info(c, r, 31).mana, spell_info(c, r, 7).mana);
                // For a Mage in Sorcery, spell 31 fails at 75 against 23 for spell 0, and costs 70
                // mana against 7 for spell 7.
                EXPECT_GT(spell_info(c, r, 31).fail, spell_info(c, r, 0).fail);
            }
        }
    }
    for (int r = 1; r <= realm_count; ++r) {
        for (int s = 0; s < realm_spell_count; ++s) {
            const SpellInfo& mage = spell_info(CLASS_MAGE, r, s);
            const SpellInfo& high = spell_info(CLASS_HIGH_MAGE, r, s);
            // A High-Mage is never worse off than a Mage: Sorcery spell 7 is level 5, mana 5, fail
            // 65 against 7, 7, 75. Lowering a Mage entry can break this unless the High-Mage entry
            // follows.
            EXPECT_LE(high.level, mage.level);
            EXPECT_LE(high.mana, mage.mana);
            EXPECT_LE(high.fail, mage.fail);
            for (int h : hybrids) {
                // A closed realm stores mana 0, which would fail the comparison with the Mage's
                // cost of at least 1. Fail rates are not compared for these classes.
                if (!class_may_learn(h, r)) continue;
                const SpellInfo& hybrid = spell_info(h, r, s);
                EXPECT_GE(hybrid.level, mage.level) << h << " " << r << " " << s;
                EXPECT_GE(hybrid.mana, mage.mana) << h << " " << r << " " << s;
            }
        }
    }
}

// Pairs the last valid index with the first invalid one. Realm 0 passes here because it means no
// magic, yet levels start at 1, so level 0 does not.
TEST(PlayerTables, IndexChecksAtTheEdges) {
    EXPECT_TRUE(sex_index_valid(1));
    EXPECT_FALSE(sex_index_valid(2));
    EXPECT_TRUE(race_index_valid(30));
    EXPECT_FALSE(race_index_valid(31));
    EXPECT_FALSE(race_index_valid(-1));
    EXPECT_TRUE(class_index_valid(10));
    EXPECT_FALSE(class_index_valid(11));
    EXPECT_TRUE(realm_index_valid(0));
    EXPECT_TRUE(realm_index_valid(7));
    EXPECT_FALSE(realm_index_valid(8));
    EXPECT_FALSE(level_valid(0));
    EXPECT_TRUE(level_valid(50));
    EXPECT_FALSE(level_valid(51));
    EXPECT_TRUE(title_index_valid(9));
    EXPECT_FALSE(title_index_valid(10));
    EXPECT_TRUE(patron_index_valid(15));
    EXPECT_FALSE(patron_index_valid(16));
    EXPECT_TRUE(stat_index_valid(37));
    EXPECT_FALSE(stat_index_valid(38));
}

TEST(PlayerTablesDeathTest, BadIndexStopsTheProgram) {
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. It
    // needs both exit code 1 and the message on standard error.
    EXPECT_EXIT(race_record(31), testing::ExitedWithCode(1), "Bad race index");
    EXPECT_EXIT(class_record(-1), testing::ExitedWithCode(1), "Bad class index");
    EXPECT_EXIT(sex_record(2), testing::ExitedWithCode(1), "Bad sex index");
    // Realm 0 is a valid index in general but has no spells, so spell_info turns it away.
    EXPECT_EXIT(spell_info(CLASS_MAGE, 0, 0), testing::ExitedWithCode(1), "Bad realm index");
    EXPECT_EXIT(spell_info(CLASS_MAGE, 1, 32), testing::ExitedWithCode(1), "Bad spell index");
    EXPECT_EXIT(player_title(CLASS_MAGE, 51, 0), testing::ExitedWithCode(1), "Bad level");
    EXPECT_EXIT(stat_adjustment(STAT_TABLE_PRICE, 38), testing::ExitedWithCode(1), "Bad stat index");
    EXPECT_EXIT(blows_table_entry(12, 0), testing::ExitedWithCode(1), "Bad blows row");
}

TEST(PlayerTables, CurrentRowsFollowRaceAndClass) {
    set_current_race_and_class(RACE_DWARF, CLASS_PRIEST);
    // Addresses are compared, not contents: the current pointers must refer to the table rows
    // themselves, and the ids in the player record must change in the same call.
    EXPECT_EQ(current_race, &race_record(RACE_DWARF));
    EXPECT_EQ(current_class, &class_record(CLASS_PRIEST));
    EXPECT_EQ(current_magic, &class_magic(CLASS_PRIEST));
    EXPECT_EQ(player->race_id, RACE_DWARF);
    EXPECT_EQ(player->class_id, CLASS_PRIEST);
    // Leaves Human and Warrior current for whatever runs next, with pointers and ids still in
    // step.
    set_current_race_and_class(RACE_HUMAN, CLASS_WARRIOR);
}

}  // namespace
