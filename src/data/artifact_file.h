// Fixed artifacts from "a_info.txt": the record, its cached byte layout, the
// line handler and the loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "data/item_kind_file.h"

struct ArtifactRecord {
    uint32_t name;       // offset into the artifact name block
    uint32_t text;       // always 0: the file has no descriptions
    uint8_t tval;
    uint8_t sval;
    int16_t pval;
    int16_t to_hit;
    int16_t to_damage;
    int16_t to_armour;
    int16_t armour;
    uint8_t dice;
    uint8_t sides;
    int16_t weight;
    int32_t cost;
    ItemFlags flags;
    uint8_t level;
    uint8_t rarity;
    uint8_t created;     // 0 while not made in this game; saved
    uint8_t activation;  // 0 none
    int16_t recharge_base;
    int16_t recharge_dice;
};

inline constexpr uint16_t ARTIFACT_RECORD_BYTES = 52;

// Every artifact resists the elements' harm to objects.
inline constexpr uint32_t ARTIFACT_IGNORE_FLAGS =
    ITEM3_IGNORE_ACID | ITEM3_IGNORE_ELEC | ITEM3_IGNORE_FIRE | ITEM3_IGNORE_COLD;

void write_artifact_record(const ArtifactRecord& artifact, uint8_t* out);
void read_artifact_record(const uint8_t* in, ArtifactRecord& artifact);

// 0 when the keyword named a bit (now set), else 1 after
// "Unknown artifact flag '%s'.".
int match_artifact_flag_name(ArtifactRecord& artifact, const char* keyword);

// One line of the current artifact other than "N:"; 0 or an error code.
int apply_artifact_line(char letter, char* text, ArtifactRecord& artifact);

// M:A records with their name block.
extern InfoArray<ArtifactRecord> artifacts;
extern const InfoArrayDescriptor artifact_descriptor;

int parse_artifact_text_file(FILE* file, char* line);
int load_artifacts();
