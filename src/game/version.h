// The name and version the game shows on its screens, dumps and spoilers;
// the savefile and the score file carry versions of their own.
#pragma once

inline constexpr const char* game_version_name = "Pavrik";
inline constexpr const char* game_version = "2.6.0";
