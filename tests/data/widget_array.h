// A small info array used only by tests: the shared grammar and the generic
// cache loader run over it as over the game's own arrays.
#pragma once

#include <cstdint>
#include <vector>

#include "data/info_cache.h"

struct Widget {
    uint32_t name;
    uint32_t text;
    uint32_t flags;
    uint8_t colour;
    uint8_t value;
};

inline constexpr uint16_t widget_record_size = 16;

extern std::vector<Widget> widgets;
extern uint16_t widget_limit;
extern InfoTextBlock widget_names;
extern InfoTextBlock widget_texts;
extern InfoFileHeader widget_header;
// Set to make the widgets keep their text block.
extern bool widget_text_read_back;
InfoArrayDescriptor widget_descriptor();

int parse_widget_text_file(FILE* file, char* line);
const char* widget_name(int index);
const char* widget_text(int index);
