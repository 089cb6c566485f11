// Flavours: the gems, metals, woods, colours and made-up titles that name a
// kind until the player learns it, dealt anew from a seed at every game start.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int scroll_title_count = 54;
inline constexpr size_t scroll_title_size = 16;  // 15 characters and the end
extern std::array<std::array<char, scroll_title_size>, scroll_title_count> scroll_titles;

// Deals the flavours from flavour_seed in the quick mode, leaving the main
// generator as it was, then gives every kind its flavour code, its easy-know
// byte and, when it has no flavour, its aware byte.
void shuffle_flavours();

bool kind_is_easy_know(int kind_index);
// The group base plus the colour of the kind's flavour; 0 for none.
uint8_t kind_flavour_index(int kind_index);
// The kind's flavour word or scroll title as now dealt; null for none.
const char* kind_flavour_word(int kind_index);

// A made-up proper name in single quotes for a random artifact: at most 18
// characters (fewer when size is smaller); a long one loses its closing quote.
inline constexpr size_t quoted_name_length = 18;
void make_quoted_random_name(char* out, size_t size);
