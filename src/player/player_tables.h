// What a character can be: sexes, races, classes, realms and their spells,
// titles, experience and the tables indexed by stat. Compiled in, never changed.
//
// Every table is reached through a lookup that checks its index and ends the
// program on a bad one; readers of outside data (savefiles) test an index with
// the matching *_index_valid first and report the damage themselves.
#pragma once

#include <cstdint>

#include "player/player_record.h"

inline constexpr int sex_count = 2;
inline constexpr int race_count = 31;
inline constexpr int class_count = 11;
inline constexpr int realm_count = 7;  // realms 1..7; 0 is no magic
inline constexpr int realm_spell_count = 32;
inline constexpr int title_count = 10;
inline constexpr int patron_count = 16;
inline constexpr int skill_count = 8;  // disarm, device, save, stealth, search, perception, melee, shoot
inline constexpr int stat_table_count = 20;
inline constexpr int stat_index_count = 38;
inline constexpr int blows_table_size = 12;
inline constexpr uint8_t never_learned_level = 99;

enum SexId : int { SEX_FEMALE = 0, SEX_MALE = 1 };

enum RaceId : int {
    RACE_HUMAN = 0, RACE_HALF_ELF, RACE_ELF, RACE_HOBBIT, RACE_GNOME, RACE_DWARF, RACE_HALF_ORC,
    RACE_HALF_TROLL, RACE_AMBERITE, RACE_HIGH_ELF, RACE_BARBARIAN, RACE_HALF_OGRE, RACE_HALF_GIANT,
    RACE_HALF_TITAN, RACE_CYCLOPS, RACE_YEEK, RACE_KLACKON, RACE_KOBOLD, RACE_NIBELUNG, RACE_DARK_ELF,
    RACE_DRACONIAN, RACE_MINDFLAYER, RACE_IMP, RACE_GOLEM, RACE_SKELETON, RACE_ZOMBIE, RACE_VAMPIRE,
    RACE_SPECTRE, RACE_SPRITE, RACE_BEASTMAN, RACE_GHOUL,
};

enum ClassId : int {
    CLASS_WARRIOR = 0, CLASS_MAGE, CLASS_PRIEST, CLASS_ROGUE, CLASS_RANGER, CLASS_PALADIN,
    CLASS_WARRIOR_MAGE, CLASS_CHAOS_WARRIOR, CLASS_MONK, CLASS_MINDCRAFTER, CLASS_HIGH_MAGE,
};

enum RealmId : int {
    REALM_NONE = 0, REALM_LIFE, REALM_SORCERY, REALM_NATURE, REALM_CHAOS, REALM_DEATH, REALM_TRUMP,
    REALM_ARCANE,
};

enum SkillId : int {
    SKILL_DISARM = 0, SKILL_DEVICE, SKILL_SAVE, SKILL_STEALTH, SKILL_SEARCH, SKILL_PERCEPTION,
    SKILL_MELEE, SKILL_SHOOT,
};

struct SexRecord {
    const char* name;
    const char* winner_title;
};

struct RaceRecord {
    const char* name;
    const char* plural;
    int16_t stat_adjust[stat_count];
    int16_t skill_adjust[skill_count];
    uint8_t hit_die;
    uint8_t exp_factor;  // percent
    uint8_t base_age;
    uint8_t age_range;
    uint8_t male_height;  // inches
    uint8_t male_height_sd;
    uint8_t male_weight;  // pounds
    uint8_t male_weight_sd;
    uint8_t female_height;
    uint8_t female_height_sd;
    uint8_t female_weight;
    uint8_t female_weight_sd;
    uint8_t infravision;  // tens of feet
    uint16_t class_mask;  // bit k: class k suits the race
};

struct ClassRecord {
    const char* name;
    int16_t stat_adjust[stat_count];
    int16_t base_skills[skill_count];
    int16_t skill_gains[skill_count];  // added as gain * level / 10
    int16_t hit_die;
    int16_t exp_factor;  // percent
    int16_t pet_upkeep;
};

struct SpellInfo {
    uint8_t level;  // 99: never learned
    uint8_t mana;
    uint8_t fail;  // base failure chance, percent
    uint8_t exp;   // for the first successful cast
};

inline constexpr int32_t BOOK_PRAYER = 90;  // the class prays and recites
inline constexpr int32_t BOOK_SPELL = 91;   // the class casts spells

struct ClassMagic {
    int32_t book_type;  // 0 none, BOOK_PRAYER or BOOK_SPELL
    int32_t spell_stat;  // index into the stat arrays
    int32_t first_spell_level;  // 99: the class learns no spells
    int32_t armour_weight_limit;  // tenths of a pound
    SpellInfo info[realm_count][realm_spell_count];  // [realm - 1][spell]
};

// Bit of realm 1..7 in the realm masks.
constexpr uint8_t realm_bit(int realm) { return static_cast<uint8_t>(1u << (realm - 1)); }
inline constexpr uint8_t any_realm = 0x7f;

struct RealmChoice {
    uint8_t first;   // realms the first choice may be
    uint8_t second;  // realms the second may be, other than the first
};

// The twenty tables indexed by stat index.
enum StatTable : int {
    STAT_TABLE_SPELL_COUNT = 0,
    STAT_TABLE_MANA,
    STAT_TABLE_MIN_FAIL,
    STAT_TABLE_FAIL_REDUCTION,
    STAT_TABLE_PRICE,
    STAT_TABLE_DEVICE,
    STAT_TABLE_SAVE,
    STAT_TABLE_DEX_DISARM,
    STAT_TABLE_INT_DISARM,
    STAT_TABLE_ARMOUR,
    STAT_TABLE_TO_DAMAGE,
    STAT_TABLE_TO_HIT,
    STAT_TABLE_CARRY,
    STAT_TABLE_WEAPON_WEIGHT,
    STAT_TABLE_DIGGING,
    STAT_TABLE_BLOW_FACTOR,
    STAT_TABLE_BLOWS_COLUMN,
    STAT_TABLE_THEFT,
    STAT_TABLE_RECOVERY,
    STAT_TABLE_HIT_POINTS,
};

bool sex_index_valid(int sex);
bool race_index_valid(int race);
bool class_index_valid(int class_id);
bool realm_index_valid(int realm);  // 0..7, 0 being no magic
bool level_valid(int level);        // 1..50
bool title_index_valid(int title);
bool patron_index_valid(int patron);
bool stat_index_valid(int stat_index);

const SexRecord& sex_record(int sex);
const RaceRecord& race_record(int race);
const ClassRecord& class_record(int class_id);
const ClassMagic& class_magic(int class_id);
RealmChoice realm_choice(int class_id);
const char* realm_name(int realm);  // "no magic" for 0
// Realm 1..7, spell 0..31.
const SpellInfo& spell_info(int class_id, int realm, int spell);

// titles[class][(level - 1) / 5][sex].
const char* class_title(int class_id, int title, int sex);
const char* player_title(int class_id, int level, int sex);

// Experience needed to rise from level (1..50) to the next: the table entry
// scaled by the experience factor. The entry for 50 is never reached.
int32_t player_exp_table(int level);
int32_t exp_for_next_level(int level, int exp_factor);

// The row of the stat tables for a stat value (3 .. 18/220 and above).
int stat_index_for_value(int value);
// Raw stored byte, and the value it stands for (some tables store value + 128).
uint8_t stat_table_entry(int table, int stat_index);
int stat_adjustment(int table, int stat_index);

// Blows by the strength row and the dexterity column, both 0..11.
int blows_table_entry(int row, int column);

// The rows of the current character, set together with race and class.
extern const RaceRecord* current_race;
extern const ClassRecord* current_class;
extern const ClassMagic* current_magic;
void set_current_race_and_class(int race, int class_id);
