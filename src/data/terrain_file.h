// Terrain kinds from "f_info.txt": the record, its cached byte layout, the
// line handler and the loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "data/record_layout.h"

struct TerrainKind {
    uint32_t name;            // offset into the terrain name block
    uint32_t text;            // always 0: the file has no descriptions
    uint8_t default_colour;   // 0..15
    uint8_t default_symbol;
    uint8_t display_colour;   // what the map draws
    uint8_t display_symbol;
    uint8_t second_colour;    // set only by preference files
    uint8_t second_symbol;
};

inline constexpr uint16_t TERRAIN_KIND_BYTES = 16;

void write_terrain_kind(const TerrainKind& kind, uint8_t* out);
void read_terrain_kind(const uint8_t* in, TerrainKind& kind);

// The text of a "G:symbol:colour" line, shared by every file with glyphs: the
// symbol and the colour letter must both be there. 0, or error 1.
int parse_glyph_text(const char* text, uint8_t& colour, uint8_t& symbol);

// One line of the current terrain record other than "N:"; 0 or an error code.
int apply_terrain_line(char letter, char* text, TerrainKind& kind);

// M:F records; the name block lives for the run, the file has no texts.
extern InfoArray<TerrainKind> terrain_kinds;
extern const InfoArrayDescriptor terrain_descriptor;

int parse_terrain_text_file(FILE* file, char* line);
// From the cache, or the text file rebuilt into it; every failure quits. 0.
int load_terrain_kinds();
