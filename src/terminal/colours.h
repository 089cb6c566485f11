// The sixteen colours of the screen, by the index every window, data file
// and preference file uses, and the letters that name them in files.
#pragma once

#include <cstdint>

inline constexpr uint8_t colour_dark = 0;
inline constexpr uint8_t colour_white = 1;
inline constexpr uint8_t colour_slate = 2;
inline constexpr uint8_t colour_orange = 3;
inline constexpr uint8_t colour_red = 4;
inline constexpr uint8_t colour_green = 5;
inline constexpr uint8_t colour_blue = 6;
inline constexpr uint8_t colour_umber = 7;
inline constexpr uint8_t colour_light_dark = 8;
inline constexpr uint8_t colour_light_slate = 9;
inline constexpr uint8_t colour_violet = 10;
inline constexpr uint8_t colour_yellow = 11;
inline constexpr uint8_t colour_light_red = 12;
inline constexpr uint8_t colour_light_green = 13;
inline constexpr uint8_t colour_light_blue = 14;
inline constexpr uint8_t colour_light_umber = 15;
inline constexpr int colour_count = 16;

// Colour i is called by name i wherever the game names a colour.
inline constexpr const char* colour_names[colour_count] = {
    "Dark",       "White",       "Slate",  "Orange",    "Red",       "Green",       "Blue",       "Umber",
    "Light Dark", "Light Slate", "Violet", "Yellow",    "Light Red", "Light Green", "Light Blue", "Light Umber"};

// Colour i is named by letter i.
inline constexpr const char* colour_letters = "dwsorgbuDWvyRGBU";
