/*
 * Supplies a small record array with its text parser and its cache reader and writer, bundled in
 * one descriptor. Parsing fills the global widgets and the two text blocks; a widget keeps only
 * offsets into those blocks, so records and blocks have to be loaded together. The array must be
 * allocated before lines are parsed or records read, because the functions index it without a
 * check.
 */
#include "data/widget_array.h"

#include <cstring>

std::vector<Widget> widgets;
uint16_t widget_limit = 0;
InfoTextBlock widget_names;
InfoTextBlock widget_texts;
InfoFileHeader widget_header;
bool widget_text_read_back = true;

static const FlagKeywordTable widget_flag_names = {"STR", "INT", "WIS", "DEX"};

static int begin_widget(void*, int index, const char* name) {
    return store_info_text(widget_names, widgets[static_cast<size_t>(index)].name, name);
}

static int match_widget_flag(void* record, const char* keyword) {
    Widget& w = *static_cast<Widget*>(record);
    const FlagWordRef words[] = {{&widget_flag_names, &w.flags}};
    return match_flag_keyword(keyword, words, "Unknown widget flag '%s'.");
}

// The grammar's context pointer is unused; the widget being filled is found through the global
// info_parse_record.
static int apply_widget_line(void*, char letter, char* text) {
    Widget& w = widgets[static_cast<size_t>(info_parse_record)];
    switch (letter) {
        case 'G': {
            int colour = colour_letter_to_index(text[0]);
            if (colour < 0) return info_error_parse;
            w.colour = static_cast<uint8_t>(colour);
            // The colon after the colour letter is optional: "w:5" and "w5" both start reading at
            // the 5. The cast keeps the low 8 bits, so 300 would be stored as 44.
            w.value = static_cast<uint8_t>(read_info_number(text + 1 + (text[1] == ':')));
            return 0;
        }
        case 'D': return store_info_text(widget_texts, w.text, text);
        case 'F': return apply_flag_keywords(text, match_widget_flag, &w);
        default: return info_error_undefined_directive;
    }
}

// The record count is taken from widget_limit at the time of the call, so the limit has to be set
// first; it starts at 0.
int parse_widget_text_file(FILE* file, char* line) {
    InfoFileGrammar grammar;
    grammar.record_count = widget_limit;
    grammar.begin_record = begin_widget;
    grammar.apply_line = apply_widget_line;
    grammar.names = &widget_names;
    grammar.texts = &widget_texts;
    return parse_info_lines(file, line, grammar);
}

// Replaces the old contents with zeroed widgets, so nothing from an earlier load remains.
static void allocate_widgets(size_t count) { widgets.assign(count, Widget{}); }
static void release_widgets() { widgets.clear(); }

static void write_widget(size_t index, uint8_t* out) {
    const Widget& w = widgets[index];
    put_u32(out, w.name);
    put_u32(out, w.text);
    put_u32(out, w.flags);
    put_u8(out, w.colour);
    put_u8(out, w.value);
    // Two zero bytes bring the record to 4 + 4 + 4 + 1 + 1 + 2 = 16, which is widget_record_size.
    put_u16(out, 0);
}

// Fields are read in the order write_widget puts them. They are stored before the offsets are
// checked, so a refused record has still overwritten the widget.
static bool read_widget(size_t index, const uint8_t* in, const InfoBlockSizes& sizes) {
    Widget& w = widgets[index];
    w.name = get_u32(in);
    w.text = get_u32(in);
    w.flags = get_u32(in);
    w.colour = get_u8(in);
    w.value = get_u8(in);
    return info_offset_fits(w.name, sizes.name_size) && info_offset_fits(w.text, sizes.text_size);
}

InfoArrayDescriptor widget_descriptor() {
    return InfoArrayDescriptor{"w_test.txt",  "w_test.raw",         widget_record_size, &widget_limit,
                               allocate_widgets, release_widgets, parse_widget_text_file, write_widget,
                               read_widget,  widget_text_read_back, &widget_names,      &widget_texts,
                               &widget_header, nullptr};
}

// The pointer leads into the shared name block, so it is good only while that block stays in
// place.
const char* widget_name(int index) { return widget_names.bytes + widgets[static_cast<size_t>(index)].name; }
const char* widget_text(int index) { return widget_texts.bytes + widgets[static_cast<size_t>(index)].text; }
