// Services over object kinds, and over every kind of thing the map shows.
#pragma once

#include <cstdint>

#include "data/item_kind_file.h"
#include "object/item.h"

// The kind record of an index; null for 0 (no kind) and outside the array.
ItemKind* kind_record(int kind_index);
// An object's kind; a blank kind when its index lies outside the array, as a
// damaged savefile may leave it.
const ItemKind& item_kind(const Item& item);

uint8_t item_kind_level(const Item& item);
// The kind's name pattern ("& Potion~", "& Dagger~" ...); "" for none.
const char* item_kind_name(const Item& item);

// The glyph the map and the lists show for a kind: its flavour's picture for
// a flavoured kind, else its own. False, with nothing set, for no kind.
bool kind_shown_glyph(int kind_index, uint8_t& attr, char& ch);

// A new character starts knowing no kind and having tried none.
void forget_all_kinds();

// Every terrain kind, object kind, monster race and field kind takes its
// default glyph as its shown one; then "font.prf" may change them, and every
// field on the level takes its glyph from its kind again. Run before each
// character is born.
void reset_visuals();
