// Ego-item kinds from "e_info.txt": the record, its cached byte layout, the
// line handler and the loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "data/item_kind_file.h"

struct EgoItemKind {
    uint32_t name;           // offset into the ego-item name block
    uint32_t text;           // always 0
    uint8_t slot;            // equipment slot code it applies to; 0 never made
    uint8_t rating;          // 0 for the kinds of bad objects
    uint16_t random_powers;  // bits 0..5: kinds of random extra power
    uint8_t level;
    uint8_t rarity;
    uint8_t max_to_hit;      // largest random adjustments
    uint8_t max_to_damage;
    uint8_t max_to_armour;
    uint8_t max_pval;
    int32_t cost;
    ItemFlags flags;
};

inline constexpr uint16_t EGO_ITEM_KIND_BYTES = 36;

// Ego-item kinds the code names.
inline constexpr int EGO_VENOM = 76;

void write_ego_item_kind(const EgoItemKind& ego, uint8_t* out);
void read_ego_item_kind(const uint8_t* in, EgoItemKind& ego);

// 0 when the keyword named a bit (now set), else 1 after
// "Unknown ego-item flag '%s'.".
int match_ego_flag_name(EgoItemKind& ego, const char* keyword);

// One line of the current ego-item other than "N:"; 0 or an error code.
int apply_ego_line(char letter, char* text, EgoItemKind& ego);

// M:E records with their name block.
extern InfoArray<EgoItemKind> ego_item_kinds;
extern const InfoArrayDescriptor ego_item_descriptor;

int parse_ego_text_file(FILE* file, char* line);
int load_ego_item_kinds();
