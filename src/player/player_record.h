// The one record of the player character, and the wipe before each birth.
#pragma once

#include <cstddef>
#include <cstdint>

#include "terminal/option_table.h"  // the sizes of the two option stores

inline constexpr int stat_count = 6;  // STR, INT, WIS, DEX, CON, CHR
enum StatId : int { STAT_STR = 0, STAT_INT, STAT_WIS, STAT_DEX, STAT_CON, STAT_CHR };

inline constexpr int max_player_level = 50;
inline constexpr size_t spell_order_size = 64;
inline constexpr uint8_t spell_order_empty = 99;
inline constexpr size_t death_cause_size = 80;
inline constexpr int history_line_count = 4;
inline constexpr size_t history_line_size = 60;
inline constexpr int virtue_slot_count = 8;
inline constexpr int timed_spare_count = 8;

// Reasons held in not_scored.
inline constexpr uint16_t NOT_SCORED_CHEATED = 0x01;
inline constexpr uint16_t NOT_SCORED_WIZARD = 0x02;
inline constexpr uint16_t NOT_SCORED_DEBUG = 0x08;

inline constexpr uint8_t PET_OPEN_DOORS = 0x01;
inline constexpr uint8_t PET_PICK_UP_ITEMS = 0x02;
inline constexpr uint8_t PET_ATTACK_FRIENDS = 0x04;

inline constexpr int16_t default_food = 9999;
inline constexpr int16_t default_pet_follow_distance = 6;

// One plain record, fields in the order the savefile writes them. Every
// subsystem reads and writes it directly through `player`.
struct PlayerRecord {
    // Identity and position
    int16_t x;
    int16_t y;
    uint8_t sex;
    uint8_t race_id;
    uint8_t class_id;
    uint8_t realm1;
    uint8_t realm2;
    uint8_t hit_die;
    int16_t age;
    int16_t height;
    int16_t weight;
    int16_t social_class;

    // Progress
    int16_t max_depth;
    int16_t depth;
    int16_t max_level;
    int16_t level;
    uint16_t exp_fraction;
    int32_t max_exp;
    int32_t exp;
    int32_t gold;
    int16_t town_index;
    int16_t quest_index;
    int32_t wild_x;
    int32_t wild_y;

    // Vitals
    int16_t max_hp;
    int16_t hp;
    uint16_t hp_fraction;
    int16_t max_mana;
    int16_t mana;
    uint16_t mana_fraction;

    // Stats
    int16_t stat_max[stat_count];
    int16_t stat_cur[stat_count];

    // Timed effects, in game turns; changed only through their setters.
    int16_t haste;
    int16_t slowness;
    int16_t blindness;
    int16_t paralysis;
    int16_t confusion;
    int16_t fear;
    int16_t hallucination;
    int16_t poison;
    int16_t bleeding;
    int16_t stun;
    int16_t evil_ward;
    int16_t invulnerability;
    int16_t heroism;
    int16_t berserk;
    int16_t stoneskin;
    int16_t blessing;
    int16_t see_invisible;
    int16_t infravision;
    int16_t resist_acid;
    int16_t resist_electricity;
    int16_t resist_fire;
    int16_t resist_cold;
    int16_t resist_poison;
    int16_t telepathy;
    int16_t wraith_form;
    int16_t timed_spare[timed_spare_count];  // always 0, kept for the savefile
    int16_t cursed_wound;

    // More persistent state
    uint32_t mutations[3];
    int16_t virtue_values[virtue_slot_count];
    int16_t virtue_ids[virtue_slot_count];
    int16_t patron;
    int16_t recall_timer;
    int16_t energy;
    int16_t food;
    uint32_t spells_learned[2];
    uint32_t spells_worked[2];
    uint32_t spells_forgotten[2];
    uint8_t spell_order[spell_order_size];
    int16_t hp_table[max_player_level];
    char death_cause[death_cause_size];
    char history[history_line_count][history_line_size];

    // Game-state flags
    uint8_t confusing_touch;
    uint8_t searching;
    uint16_t has_won;
    uint16_t panic_saved;
    uint16_t not_scored;
    uint8_t is_dead;
    uint8_t wizard;
    uint16_t exp_factor;
    uint8_t playing;
    uint8_t leaving;
    uint8_t create_down_stair;
    uint8_t create_up_stair;
    int32_t alignment;
    int16_t trap_detect_x;
    int16_t trap_detect_y;
    uint8_t traps_detected;
    int32_t pack_weight;  // tenths of a pound; 23 heavy stacks pass 16 bits
    int16_t pack_count;
    int16_t equip_count;

    // Trackers and the command state of the current turn
    int16_t target_monster;
    int16_t target_y;
    int16_t target_x;
    int16_t health_monster;
    int16_t recall_race;
    int16_t recall_kind;
    int16_t energy_used;
    int16_t resting;
    int16_t running;
    int16_t run_dir;
    int16_t run_old_dir;
    uint8_t run_open_area;
    uint8_t run_break_first;
    uint8_t run_break_second;
    int16_t command_code;
    int16_t command_count;
    int16_t command_repeat;
    int16_t command_dir;
    int16_t command_see;
    int16_t command_wrk;
    int16_t command_queued;
    int16_t new_spells;
    uint8_t armour_encumbers;
    uint8_t gloves_encumber;
    uint8_t heavy_weapon;
    uint8_t heavy_launcher;
    uint8_t uncomfortable_weapon;
    uint8_t artifact_guilt;
    int16_t light_radius;

    // Deferred-work request words
    uint32_t notice;
    uint32_t update;
    uint32_t redraw;
    uint32_t window;

    // Derived state: recomputed by the bonus calculation, never saved.
    int16_t stat_use[stat_count];
    int16_t stat_top[stat_count];
    int16_t stat_add[stat_count];
    int16_t stat_index[stat_count];
    uint8_t immune_acid;
    uint8_t immune_electricity;
    uint8_t immune_fire;
    uint8_t immune_cold;
    uint8_t resist_acid_perm;
    uint8_t resist_electricity_perm;
    uint8_t resist_fire_perm;
    uint8_t resist_cold_perm;
    uint8_t resist_poison_perm;
    uint8_t resist_fear;
    uint8_t resist_light;
    uint8_t resist_dark;
    uint8_t resist_blindness;
    uint8_t resist_confusion;
    uint8_t resist_sound;
    uint8_t resist_shards;
    uint8_t resist_nexus;
    uint8_t resist_nether;
    uint8_t resist_chaos;
    uint8_t resist_disenchantment;
    uint8_t reflection;
    uint8_t fire_aura;
    uint8_t electricity_aura;
    uint8_t anti_magic;
    uint8_t anti_teleport;
    uint8_t sustain[stat_count];
    uint8_t slow_digestion;
    uint8_t feather_fall;
    uint8_t permanent_light;
    uint8_t regeneration;
    uint8_t telepathy_perm;
    uint8_t see_invisible_perm;
    uint8_t free_action;
    uint8_t hold_life;
    uint8_t impact;
    uint8_t aggravation;
    uint8_t random_teleport;
    uint8_t experience_drain;
    uint8_t blessed_weapon;
    uint8_t extra_might;
    uint8_t passes_walls;
    int16_t known_to_hit;
    int16_t known_to_dam;
    int16_t known_to_ac;
    int16_t known_base_ac;
    int16_t to_hit;
    int16_t to_dam;
    int16_t to_ac;
    int16_t base_ac;
    int16_t infravision_range;
    int16_t skill_disarm;
    int16_t skill_device;
    int16_t skill_save;
    int16_t skill_stealth;
    int16_t skill_search;
    int16_t skill_perception;
    int16_t skill_melee;
    int16_t skill_shoot;
    int16_t skill_throw;
    int16_t skill_dig;
    uint32_t noise;
    int16_t blows;
    int16_t shots;
    uint8_t ammo_multiplier;
    uint8_t ammo_tval;
    uint8_t shot_energy;
    int16_t speed;

    // Pet settings
    int16_t pet_follow_distance;
    uint8_t pet_flags;
    uint8_t pet_spare;

    // Option values; they survive every wipe.
    uint8_t options[player_option_count];
    uint8_t birth_options[birth_option_count];

    // Transient state
    uint8_t skip_more;
    uint8_t heard_fight;
    int16_t max_seen_race;
    uint8_t martial_armour_heavy;
};

// Never re-pointed; the record lives in static storage for the whole run.
extern PlayerRecord* const player;

// Prepares a fresh character: keeps the option bytes, clears the rest of the
// record and the state a new character must not inherit.
void wipe_player_record();

