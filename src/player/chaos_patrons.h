// The sixteen chaos patrons who watch over Chaos-Warriors.
#pragma once

inline constexpr int chaos_patron_count = 16;

// The patron's name; "" for a number that names none.
const char* chaos_patron_name(int patron);
