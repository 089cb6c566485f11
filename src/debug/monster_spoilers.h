// The monster spoilers and the word-wrapping writer their paragraphs, and
// the power spoilers', go through.
#pragma once

// "mon-desc.spo": one line per race with a name, in level order.
void write_monster_brief_spoiler(const char* name);
// "mon-info.spo": a paragraph per race in the same order, every flag of the
// race told in words.
void write_monster_full_spoiler(const char* name);

// Appends the text to the paragraph being wrapped at 75 columns into the
// spoiler file; null ends the paragraph. The line and its last blank carry
// over from one call to the next.
void write_wrapped_spoiler_text(const char* text);
// The same for a text formatted first (the texts given are never formats).
void write_wrapped_spoiler_format(const char* format, ...);
