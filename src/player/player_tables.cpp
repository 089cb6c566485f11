/*
 * Holds the fixed rows that describe a character and hands them out by index. A lookup passes its
 * index through `checked`, which uses `in_range` and calls `core` on a bad one, so no subscript is
 * reached with an index outside its table. The `*_valid` functions apply the same kind of range
 * test but only report the result. The one state that changes here is the set of three `current_*`
 * pointers, which `set_current_race_and_class` moves together with the ids in the player record.
 */
#include "player/player_tables.h"

#include <array>

#include "terminal/quit.h"

// Authored in spell_tables.cpp.
extern const std::array<ClassMagic, class_count> class_magic_table;
// Indexed [table][stat index] and stored as unsigned bytes. Four of the tables hold shifted
// values, so read an entry through `stat_adjustment` unless the raw byte is wanted.
extern const std::array<std::array<uint8_t, stat_index_count>, stat_table_count> stat_tables;

namespace {

// In the sex, race and class tables the position of a row is its id, so the rows must stay in the
// order of SexId, RaceId and ClassId. A row too many fails to compile, but a missing one does not:
// the array is filled up with a zeroed row whose name is a null pointer.
const std::array<SexRecord, sex_count> sex_table = {{
    {"Female", "Queen"},
    {"Male", "King"},
}};

// name, plural, stats, skills, hit die, exp %, age base and range, male height,
// sd, weight, sd, female height, sd, weight, sd, infravision, classes.
const std::array<RaceRecord, race_count> race_table = {{
    {"Human", "Humans", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 10, 0, 0}, 10, 100, 14, 6, 72, 6, 180, 25, 66, 4, 150, 20, 0, 0x7ff},
    {"Half-Elf", "Half-Elves", {-1, 1, 1, 1, -1, 1}, {2, 3, 3, 1, 6, 11, -2, 3}, 9, 110, 24, 16, 66, 6, 130, 15, 62, 6, 100, 10, 2, 0x7ff},
    {"Elf", "Elves", {-1, 2, 2, 1, -2, 2}, {5, 6, 6, 2, 8, 12, -6, 6}, 8, 120, 75, 75, 60, 4, 100, 6, 54, 4, 80, 6, 3, 0x75f},
    {"Hobbit", "Hobbits", {-2, 2, 1, 3, 2, 1}, {15, 18, 18, 5, 12, 15, -11, 6}, 7, 110, 21, 12, 36, 3, 60, 3, 33, 3, 50, 3, 4, 0x40b},
    {"Gnome", "Gnomes", {-1, 2, 0, 2, 1, -2}, {10, 12, 12, 3, 6, 13, -8, 0}, 8, 135, 50, 40, 42, 3, 90, 6, 39, 3, 75, 3, 4, 0x60f},
    {"Dwarf", "Dwarves", {2, -2, 2, -2, 2, -3}, {2, 9, 10, -1, 7, 10, 7, 0}, 11, 125, 35, 15, 48, 3, 150, 10, 46, 3, 120, 10, 5, 0x005},
    {"Half-Orc", "Half-Orcs", {2, -1, 0, 0, 1, -4}, {-3, -3, -3, -1, 0, 7, 3, -3}, 10, 110, 11, 4, 66, 1, 150, 5, 62, 1, 120, 5, 3, 0x18d},
    {"Half-Troll", "Half-Trolls", {4, -4, -2, -4, 3, -6}, {-5, -8, -8, -2, -1, 5, 10, -5}, 12, 137, 20, 10, 96, 10, 250, 50, 84, 8, 225, 40, 1, 0x005},
    {"Amberite", "Amberites", {1, 2, 2, 2, 3, 2}, {4, 5, 5, 2, 3, 13, 6, 0}, 10, 225, 50, 50, 82, 5, 190, 20, 78, 6, 180, 15, 0, 0x7ff},
    {"High-Elf", "High-Elves", {1, 3, 2, 3, 1, 5}, {4, 20, 20, 4, 3, 14, 0, 10}, 10, 200, 100, 30, 90, 10, 190, 20, 82, 10, 180, 15, 4, 0x75f},
    {"Barbarian", "Barbarians", {3, -2, -1, 1, 2, -2}, {-2, -10, 2, -1, 1, 7, 10, 0}, 11, 120, 14, 8, 82, 5, 200, 20, 78, 6, 190, 15, 0, 0x09d},
    {"Half-Ogre", "Half-Ogres", {3, -1, -1, -1, 3, -3}, {-3, -5, -5, -2, -1, 5, 12, 0}, 12, 130, 40, 10, 92, 10, 255, 60, 80, 8, 235, 60, 2, 0x407},
    {"Half-Giant", "Half-Giants", {4, -2, -2, -2, 3, -3}, {-6, -8, -6, -2, -1, 5, 13, 2}, 13, 150, 40, 10, 100, 10, 255, 65, 80, 10, 240, 64, 0, 0x011},
    {"Half-Titan", "Half-Titans", {5, 1, 1, -2, 3, 1}, {-5, 5, 2, -2, 1, 8, 13, 0}, 14, 255, 100, 30, 111, 11, 255, 86, 99, 11, 250, 86, 2, 0x727},
    {"Cyclops", "Cyclops", {4, -3, -3, -3, 4, -6}, {-4, -5, -5, -2, -2, 5, 10, 6}, 13, 130, 50, 24, 92, 10, 255, 60, 80, 8, 235, 60, 0, 0x005},
    {"Yeek", "Yeeks", {-2, 1, 1, 1, -2, -7}, {2, 4, 10, 3, 5, 15, -5, -5}, 7, 100, 14, 3, 50, 3, 90, 6, 50, 3, 75, 3, 1, 0x60f},
    {"Klackon", "Klackons", {2, -1, -1, 1, 2, -2}, {10, 5, 5, 0, -1, 10, 5, 5}, 12, 135, 20, 3, 60, 3, 80, 4, 54, 3, 70, 4, 2, 0x011},
    {"Kobold", "Kobolds", {1, -1, 0, 1, 0, -4}, {-2, -3, -2, -1, 1, 8, 8, -8}, 9, 125, 11, 3, 60, 1, 130, 5, 55, 1, 100, 5, 3, 0x009},
    {"Nibelung", "Nibelungen", {1, -1, 2, 0, 2, -4}, {3, 5, 10, 1, 5, 10, 5, 0}, 11, 135, 40, 12, 43, 3, 92, 6, 40, 3, 78, 3, 5, 0x40f},
    {"Dark-Elf", "Dark-Elves", {-1, 3, 2, 2, -2, 1}, {5, 15, 20, 3, 8, 12, -5, 7}, 9, 150, 75, 75, 60, 4, 100, 6, 54, 4, 80, 6, 5, 0x7df},
    {"Draconian", "Draconians", {2, 1, 1, 1, 2, -3}, {-2, 5, 3, 0, 1, 10, 5, 5}, 11, 250, 75, 33, 76, 1, 160, 5, 72, 1, 130, 5, 2, 0x7d7},
    {"Mindflayer", "Mindflayers", {-3, 4, 4, 0, -2, -5}, {10, 25, 15, 2, 5, 12, -8, -5}, 9, 140, 100, 25, 68, 6, 142, 15, 63, 6, 112, 10, 4, 0x746},
    {"Imp", "Imps", {-1, -1, -1, 1, 2, -3}, {-3, 2, -1, 1, -1, 10, 5, -5}, 10, 110, 13, 4, 68, 1, 150, 5, 64, 1, 120, 5, 1, 0x7cb},
    {"Golem", "Golems", {4, -5, -5, -2, 4, -4}, {-5, -5, 10, -1, -1, 8, 10, 0}, 12, 200, 1, 100, 66, 1, 200, 6, 62, 1, 180, 6, 2, 0x001},
    {"Skeleton", "Skeletons", {0, -2, -2, 0, 1, -4}, {-5, -5, 5, -1, -1, 8, 8, 0}, 10, 145, 100, 35, 72, 6, 50, 5, 66, 4, 50, 5, 4, 0x70f},
    {"Zombie", "Zombies", {2, -6, -6, 1, 4, -5}, {-5, -5, 8, -1, -1, 5, 10, 0}, 13, 135, 100, 30, 72, 6, 100, 25, 66, 4, 100, 20, 2, 0x001},
    {"Vampire", "Vampires", {3, 3, -1, -1, 1, 2}, {4, 10, 10, 4, 1, 8, 5, 0}, 11, 200, 100, 30, 72, 6, 180, 25, 66, 4, 150, 20, 5, 0x7ff},
    {"Spectre", "Spectres", {-5, 4, 4, 2, -3, -6}, {10, 25, 20, 5, 5, 14, -10, -5}, 7, 180, 100, 30, 72, 6, 100, 25, 66, 4, 100, 20, 5, 0x74e},
    {"Sprite", "Sprites", {-4, 3, 3, 3, -2, 2}, {10, 10, 10, 4, 10, 10, -8, 0}, 7, 175, 50, 25, 32, 2, 75, 2, 29, 2, 65, 2, 4, 0x65e},
    {"Beastman", "Beastmen", {2, -2, -1, -1, 2, -4}, {-5, -2, -1, -1, -1, 5, 9, 5}, 11, 140, 14, 6, 65, 6, 150, 20, 61, 6, 120, 15, 0, 0x7cf},
    {"Ghoul", "Ghouls", {0, -1, -1, -1, 1, -5}, {-3, -3, 6, 1, 0, 5, 5, 0}, 9, 125, 100, 30, 72, 6, 100, 25, 66, 4, 100, 20, 2, 0x70f},
}};

// name, stats, base skills, skill gains, hit die, exp %, pet upkeep.
const std::array<ClassRecord, class_count> class_table = {{
    {"Warrior", {5, -2, -2, 2, 2, -1}, {25, 18, 18, 1, 14, 2, 25, 17}, {12, 7, 10, 0, 0, 0, 100, 55}, 9, 0, 20},
    {"Mage", {-5, 3, 0, 1, -2, 1}, {30, 36, 30, 2, 16, 20, 10, 10}, {7, 13, 9, 0, 0, 0, 25, 14}, 0, 30, 15},
    {"Priest", {-1, -3, 3, -1, 0, 2}, {25, 30, 32, 2, 16, 8, 16, 7}, {7, 10, 12, 0, 0, 0, 50, 18}, 2, 20, 20},
    {"Rogue", {2, 1, -2, 3, 1, -1}, {45, 32, 28, 5, 32, 24, 15, 20}, {15, 10, 10, 0, 0, 0, 70, 40}, 6, 25, 20},
    {"Ranger", {2, 2, 0, 1, 1, 1}, {30, 32, 28, 3, 24, 16, 15, 20}, {8, 10, 10, 0, 0, 0, 65, 63}, 4, 30, 20},
    {"Paladin", {3, -3, 1, 0, 2, 2}, {20, 24, 26, 1, 12, 2, 19, 10}, {7, 10, 11, 0, 0, 0, 76, 14}, 6, 35, 20},
    {"Warrior-Mage", {2, 2, 0, 1, 0, 1}, {30, 30, 28, 2, 18, 16, 20, 20}, {7, 10, 9, 0, 0, 0, 75, 50}, 4, 50, 20},
    {"Chaos-Warrior", {2, 1, 0, 1, 2, -2}, {20, 25, 25, 1, 14, 12, 23, 7}, {7, 11, 10, 0, 0, 0, 90, 40}, 6, 35, 20},
    {"Monk", {2, -1, 1, 3, 2, 1}, {45, 32, 28, 5, 32, 24, 12, 14}, {15, 11, 10, 0, 0, 0, 30, 25}, 6, 40, 20},
    {"Mindcrafter", {-1, 0, 3, -1, -1, 2}, {30, 30, 30, 3, 22, 16, 15, 15}, {10, 10, 10, 0, 0, 0, 30, 20}, 2, 25, 20},
    {"High-Mage", {-5, 4, 0, 0, -2, 1}, {30, 36, 30, 2, 16, 20, 10, 10}, {7, 13, 9, 0, 0, 0, 15, 10}, 0, 30, 12},
}};

// One entry more than there are realms, because 0 has a name too. A realm therefore indexes this
// array directly, while the spell info, which has no row for realm 0, is indexed by realm - 1.
const std::array<const char*, realm_count + 1> realm_names = {
    "no magic", "Life", "Sorcery", "Nature", "Chaos", "Death", "Trump", "Arcane",
};

// Realm r has bit r - 1, so Life is 1, Death is 16 and Arcane is 64, and all seven together make
// `any_realm`, 0x7f. These must stay compile-time constants: joining them with | gives an int, and
// the braces below accept an int for a byte field only when it is a constant that fits.
constexpr uint8_t LIFE = realm_bit(REALM_LIFE);
constexpr uint8_t SORCERY = realm_bit(REALM_SORCERY);
constexpr uint8_t NATURE = realm_bit(REALM_NATURE);
constexpr uint8_t CHAOS = realm_bit(REALM_CHAOS);
constexpr uint8_t DEATH = realm_bit(REALM_DEATH);
constexpr uint8_t TRUMP = realm_bit(REALM_TRUMP);
constexpr uint8_t ARCANE = realm_bit(REALM_ARCANE);

// Rows follow ClassId, and a mask of 0 means that the class has no such choice. The second mask
// does not leave out the realm picked first: the Mage has 0x7f in both, so whoever offers the
// second choice must drop the first pick. The Priest's masks, 17 and 110, share no bit, so there
// the question does not arise.
const std::array<RealmChoice, class_count> realm_choices = {{
    {0, 0},                                                          // Warrior
    {any_realm, any_realm},                                          // Mage
    {LIFE | DEATH, SORCERY | NATURE | CHAOS | TRUMP | ARCANE},       // Priest
    {SORCERY | DEATH | TRUMP | ARCANE, 0},                           // Rogue
    {NATURE, SORCERY | CHAOS | DEATH | TRUMP | ARCANE},              // Ranger
    {LIFE | DEATH, 0},                                               // Paladin
    {ARCANE, any_realm},                                             // Warrior-Mage
    {CHAOS, 0},                                                      // Chaos-Warrior
    {LIFE | NATURE | DEATH, 0},                                      // Monk
    {0, 0},                                                          // Mindcrafter
    {any_realm, 0},                                                  // High-Mage
}};

// [class][title][female, male]
const char* const titles[class_count][title_count][sex_count] = {
    // Warrior
    {{"Rookie", "Rookie"}, {"Soldier", "Soldier"}, {"Mercenary", "Mercenary"}, {"Veteran", "Veteran"}, {"Swordswoman", "Swordsman"},
     {"Champion", "Champion"}, {"Heroine", "Hero"}, {"Amazon", "Baron"}, {"Lady at Arms", "Duke"}, {"Warrior Queen", "Lord"}},
    // Mage
    {{"Apprentice", "Apprentice"}, {"Trickster", "Trickster"}, {"Illusionist", "Illusionist"}, {"Spellbinder", "Spellbinder"}, {"Evoker", "Evoker"},
     {"Conjuror", "Conjuror"}, {"Witch", "Warlock"}, {"Sorceress", "Sorcerer"}, {"Ipsissima", "Ipsissimus"}, {"Archimage", "Archimage"}},
    // Priest
    {{"Believer", "Believer"}, {"Acolyte", "Acolyte"}, {"Adept", "Adept"}, {"Curate", "Curate"}, {"Canon", "Canon"},
     {"Priestess", "Priest"}, {"High Priestess", "High Priest"}, {"Magister", "Magister"}, {"Archpriestess", "Archpriest"}, {"Saint", "Saint"}},
    // Rogue
    {{"Cutpurse", "Cutpurse"}, {"Robber", "Robber"}, {"Burglar", "Burglar"}, {"Filcher", "Filcher"}, {"Sharper", "Sharper"},
     {"Low Thief", "Low Thief"}, {"Thief", "Thief"}, {"High Thief", "High Thief"}, {"Master Thief", "Master Thief"}, {"Guildmistress", "Guildmaster"}},
    // Ranger
    {{"Runner", "Runner"}, {"Scout", "Strider"}, {"Strider", "Scout"}, {"Courser", "Courser"}, {"Tracker", "Tracker"},
     {"Guide", "Guide"}, {"Pathfinder", "Pathfinder"}, {"Ranger", "Ranger"}, {"High Ranger", "High Ranger"}, {"Ranger Lady", "Ranger Lord"}},
    // Paladin
    {{"Gallant", "Trainee"}, {"Keeper", "Keeper"}, {"Protector", "Protector"}, {"Defender", "Defender"}, {"Warder", "Warder"},
     {"Faithful", "Knight"}, {"Guardian", "Guardian"}, {"Paladin", "Low Paladin"}, {"High Paladin", "High Paladin"}, {"Paladin Lady", "Paladin Lord"}},
    // Warrior-Mage
    {{"Novice", "Novice"}, {"Apprentice", "Apprentice"}, {"Adept", "Journeyman"}, {"Veteran", "Veteran"}, {"Enchantress", "Enchanter"},
     {"Champion", "Champion"}, {"Heroine", "Mage-Hero"}, {"Hedge Witch", "Baron Mage"}, {"Sorceress", "Battlemage"}, {"Wizardlance", "Wizard Lord"}},
    // Chaos-Warrior
    {{"Rookie", "Rookie"}, {"Soldier", "Soldier"}, {"Mercenary", "Mercenary"}, {"Veteran", "Veteran"}, {"Swordswoman", "Swordsman"},
     {"Champion", "Champion"}, {"Chaos Heroine", "Chaos Hero"}, {"Chaos Lady", "Chaos Knight"}, {"Lady at Arms", "Duke of Chaos"}, {"Lady of Chaos", "Chaos Lord"}},
    // Monk
    {{"Initiate", "Initiate"}, {"Sister", "Brother"}, {"Disciple", "Disciple"}, {"Immaculate", "Immaculate"}, {"Master", "Master"},
     {"Earth Sphere", "Earth Sphere"}, {"Water Sphere", "Water Sphere"}, {"Flower Sphere", "Flower Sphere"}, {"Dragon Sphere", "Dragon Sphere"}, {"Grand Master", "Grand Master"}},
    // Mindcrafter
    {{"Trainee", "Trainee"}, {"Acolyte", "Acolyte"}, {"Adept", "Adept"}, {"Immaculate", "Immaculate"}, {"Contemplator", "Contemplator"},
     {"Mentalist", "Mentalist"}, {"Psychic", "Psychic"}, {"Psionicist", "Psionicist"}, {"Esper", "Esper"}, {"High Esper", "High Esper"}},
    // High-Mage
    {{"Apprentice", "Apprentice"}, {"Trickster", "Trickster"}, {"Illusionist", "Illusionist"}, {"Spellbinder", "Spellbinder"}, {"Evoker", "Evoker"},
     {"Conjuror", "Conjuror"}, {"Witch", "Warlock"}, {"Sorceress", "Sorcerer"}, {"Ipsissima", "Ipsissimus"}, {"High Sorceress", "Archimage"}},
};

// Entry 0 belongs to level 1, so level 10 reads entry 9, which is 500. The values are unscaled;
// `exp_for_next_level` applies the percentage.
const std::array<int32_t, max_player_level> exp_table = {
    10, 25, 45, 70, 100, 140, 200, 280, 380, 500, 650, 850, 1100, 1400, 1800, 2300, 2900, 3600,
    4400, 5400, 6800, 8400, 10200, 12500, 17500, 25000, 35000, 50000, 75000, 100000, 150000, 200000,
    275000, 350000, 450000, 550000, 700000, 850000, 1000000, 1250000, 1500000, 1800000, 2100000,
    2400000, 2700000, 3000000, 3500000, 4000000, 4500000, 5000000
};

// Tables stored as value + 128 so that negative values fit a byte.
constexpr bool stat_table_offset(int table) {
    // A stored 128 stands for 0 and 125 for -3. A table whose bytes are changed to or from this
    // form must be added or removed here as well, or `stat_adjustment` returns values that are off
    // by 128.
    return table == STAT_TABLE_ARMOUR || table == STAT_TABLE_TO_DAMAGE || table == STAT_TABLE_TO_HIT ||
           table == STAT_TABLE_HIT_POINTS;
}

// Rows go by strength and columns by dexterity. Entries run from 2 to 5 and never fall when moving
// right or down, so a better index in either direction cannot cost a blow; keep that when editing.
const uint8_t blows_table[blows_table_size][blows_table_size] = {
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3},
    {2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3},
    {2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3},
    {2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4},
    {2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4},
    {2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4},
    {2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4},
    {2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4},
    {2, 2, 3, 3, 3, 4, 4, 4, 4, 4, 4, 5},
    {2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 5, 5},
    {2, 3, 3, 3, 4, 4, 4, 4, 4, 4, 5, 5},
};

// Both ends are included, which is why callers pass a count less one as the upper bound.
bool in_range(int value, int low, int high) { return value >= low && value <= high; }

// A bad index here is a fault in the program or an unchecked outside value:
// stop rather than read a neighbouring row.
int checked(int value, int low, int high, const char* what) {
    // A good value comes back unchanged, so the check can stand inside the subscript it guards.
    // Functions that need several checks call it as a plain statement and ignore the result.
    if (!in_range(value, low, high)) core(what);
    return value;
}

}  // namespace

// The three pointers start on row 0, a human warrior, so they can be read before a character
// exists. They should move only through `set_current_race_and_class`, which keeps them in step
// with each other and with the record.
const RaceRecord* current_race = &race_table[0];
const ClassRecord* current_class = &class_table[0];
const ClassMagic* current_magic = &class_magic_table[0];

// The arguments are plain ints, so a value read from outside must not be narrowed before the test:
// 256 cast to a byte would become 0 and pass.
bool sex_index_valid(int sex) { return in_range(sex, 0, sex_count - 1); }
bool race_index_valid(int race) { return in_range(race, 0, race_count - 1); }
bool class_index_valid(int class_id) { return in_range(class_id, 0, class_count - 1); }
// The upper bound is `realm_count` itself, since 0 to 7 are eight valid values. Passing this test
// is not enough for `spell_info`, which rejects realm 0.
bool realm_index_valid(int realm) { return in_range(realm, 0, realm_count); }
// Levels count from 1, so the level 0 of a zeroed record fails.
bool level_valid(int level) { return in_range(level, 1, max_player_level); }
bool title_index_valid(int title) { return in_range(title, 0, title_count - 1); }
bool patron_index_valid(int patron) { return in_range(patron, 0, patron_count - 1); }
// Takes a row number, not a stat value. A raw value such as 25 would pass, yet its row is 15, so
// convert with `stat_index_for_value` first.
bool stat_index_valid(int stat_index) { return in_range(stat_index, 0, stat_index_count - 1); }

// The references returned by this and the next three lookups point into constant tables that last
// for the whole run, so callers may keep them and must not free them.
const SexRecord& sex_record(int sex) { return sex_table[checked(sex, 0, sex_count - 1, "Bad sex index")]; }

const RaceRecord& race_record(int race) { return race_table[checked(race, 0, race_count - 1, "Bad race index")]; }

const ClassRecord& class_record(int class_id) {
    return class_table[checked(class_id, 0, class_count - 1, "Bad class index")];
}

const ClassMagic& class_magic(int class_id) {
    return class_magic_table[checked(class_id, 0, class_count - 1, "Bad class index")];
}

// Returns the two masks by value; they say what may be chosen, not what the character has chosen.
RealmChoice realm_choice(int class_id) {
    return realm_choices[checked(class_id, 0, class_count - 1, "Bad class index")];
}

const char* realm_name(int realm) { return realm_names[checked(realm, 0, realm_count, "Bad realm index")]; }

const SpellInfo& spell_info(int class_id, int realm, int spell) {
    // This call also checks the class index, so only realm and spell remain to be tested.
    const ClassMagic& magic = class_magic(class_id);
    // The range starts at 1 because realm 0 would become row -1 in the subscript below.
    checked(realm, 1, realm_count, "Bad realm index");
    checked(spell, 0, realm_spell_count - 1, "Bad spell index");
    // Death, realm 5, with spell 31 reads info[4][31], the last spell of the fifth row.
    return magic.info[realm - 1][spell];
}

// Here `title` is the step from 0 to 9, not a level; `player_title` does the conversion. All three
// indices are checked first because `titles` is a plain array, which would read past a row without
// complaint.
const char* class_title(int class_id, int title, int sex) {
    checked(class_id, 0, class_count - 1, "Bad class index");
    checked(title, 0, title_count - 1, "Bad title index");
    checked(sex, 0, sex_count - 1, "Bad sex index");
    return titles[class_id][title][sex];
}

const char* player_title(int class_id, int level, int sex) {
    // Needed although `class_title` checks its own argument: level 0 would give -1 / 5, which C++
    // truncates to 0, and so pass as the first title.
    checked(level, 1, max_player_level, "Bad level");
    // Five levels share a title: 1 to 5 give step 0, 6 gives step 1, and 46 to 50 give step 9, the
    // last.
    return class_title(class_id, (level - 1) / 5, sex);
}

// The level is checked before 1 is taken off, so the bounds read as levels and the subscript runs
// from 0 to 49.
int32_t player_exp_table(int level) { return exp_table[checked(level, 1, max_player_level, "Bad level") - 1]; }

int32_t exp_for_next_level(int level, int exp_factor) {
    // The product is formed in 64 bits: 5000000 at a factor of 430 is 2150000000 before the
    // division, more than an int32_t holds. The division drops the fraction, so level 2 at 110
    // percent needs 27, not 27.5.
    return static_cast<int32_t>(static_cast<int64_t>(player_exp_table(level)) * exp_factor / 100);
}

// Turns a stat value into a row from 0 to 37 and accepts any int, because both ends are clamped;
// the result can go to the stat tables without another test. Values above 18 hold the part after
// the slash added to 18, so 18/100 is stored as 118.
int stat_index_for_value(int value) {
    if (value <= 3) return 0;
    // Each point has its own row up to 18, which gives row 15.
    if (value <= 18) return value - 3;
    // Beyond 18 a row covers ten points. Values 19 to 27 still give row 15, 28 is the first to
    // give 16, 118 gives 25 and 237 gives 36.
    if (value <= 237) return (value - 18) / 10 + 15;
    // From 238, which is 18/220, every value shares the last row, 37.
    return stat_index_count - 1;
}

uint8_t stat_table_entry(int table, int stat_index) {
    checked(table, 0, stat_table_count - 1, "Bad stat table");
    return stat_tables[table][checked(stat_index, 0, stat_index_count - 1, "Bad stat index")];
}

// The form to use for arithmetic: it takes the checked byte from `stat_table_entry` and removes
// the shift where the table has one. The result is an int, so it can be negative.
int stat_adjustment(int table, int stat_index) {
    int stored = stat_table_entry(table, stat_index);
    return stat_table_offset(table) ? stored - 128 : stored;
}

// An index of 12 or more ends the program instead of being cut to 11, so callers must limit row
// and column themselves.
int blows_table_entry(int row, int column) {
    checked(row, 0, blows_table_size - 1, "Bad blows row");
    return blows_table[row][checked(column, 0, blows_table_size - 1, "Bad blows column")];
}

// Call this whenever race or class changes, and again after `wipe_player_record`, which zeroes
// both ids in the record but leaves these pointers on the previous character's rows.
void set_current_race_and_class(int race, int class_id) {
    current_race = &race_record(race);
    current_class = &class_record(class_id);
    current_magic = &class_magic(class_id);
    // The lookups above have already checked both ids, at most 30 and 10, so the casts to a byte
    // lose nothing. Writing the record first would let a bad id reach it before the check.
    player->race_id = static_cast<uint8_t>(race);
    player->class_id = static_cast<uint8_t>(class_id);
}
