// Object names as the player sees them: article or count, flavour, kind,
// ego or artifact name, and by detail the numbers and a note in braces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "object/item.h"

// Bits 0..2 of the mode are the detail: 0 the name alone, 1 with the combat
// numbers, 2 with charges, modifiers and light, 3 and up with the note (and
// above 3 a staff stack's count).
inline constexpr int DESCRIBE_DETAIL_MASK = 0x07;
inline constexpr int DESCRIBE_CAPITALISE = 0x08;  // a leading "the " becomes "The "
inline constexpr int DESCRIBE_NO_CHARGING = 0x10;  // leave out " (charging)"

// The longest name; out holds it and its end.
inline constexpr size_t item_name_length = 79;

// Writes the name into out, cut to item_name_length and to size - 1.
void describe_item(char* out, size_t size, const Item& item, bool with_article, int mode);
// As describe_item for a copy that is known and whose kind counts as aware
// and unflavoured during the call.
void describe_item_fully_known(char* out, size_t size, const Item& item, bool with_article, int mode);

// The name builder's pieces.
// The word of a feeling 1..ITEM_FEELING_COUNT; null for any other.
const char* item_feeling_word(int feeling);

void append_char(std::string& name, char c);
void append_text(std::string& name, const char* text);
// Decimal digits without leading zeros (a minus first for a negative n).
void append_number(std::string& name, int64_t n);
// Always signed: "+0", "+5", "-3".
void append_signed_number(std::string& name, int64_t n);
