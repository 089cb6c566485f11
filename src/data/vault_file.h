// Vault templates from "v_info.txt": the record, its cached byte layout, the
// line handler and the loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "data/record_layout.h"

inline constexpr uint8_t VAULT_LESSER = 7;
inline constexpr uint8_t VAULT_GREATER = 8;

struct VaultTemplate {
    uint32_t name;    // offset into the vault name block
    uint32_t text;    // the map: height x width characters, row after row
    uint8_t kind;     // VAULT_LESSER or VAULT_GREATER
    uint8_t rating;   // added to the level rating when built
    uint8_t height;
    uint8_t width;
};

inline constexpr uint16_t VAULT_TEMPLATE_BYTES = 12;

void write_vault_template(const VaultTemplate& vault, uint8_t* out);
void read_vault_template(const uint8_t* in, VaultTemplate& vault);

// One line of the current vault other than "N:"; 0 or an error code.
int apply_vault_line(char letter, char* text, VaultTemplate& vault, InfoTextBlock& maps);

// True when the stored map holds exactly height x width characters: the
// builder reads that many, so a shorter map would be read past its end.
bool vault_map_fits(const VaultTemplate& vault, const InfoTextBlock& maps);

// M:V records; the name block and the map block live for the run.
extern InfoArray<VaultTemplate> vault_templates;
extern const InfoArrayDescriptor vault_descriptor;

int parse_vault_text_file(FILE* file, char* line);
int load_vault_templates();
