/*
 * Puts a race's sleep value into words.
 */
#include "monster/race_phrases.h"

// Tests run from the highest bound down, so the first one passed decides: 96 to 200 "pays very
// little attention to", 0 or less "is ever vigilant for".
const char* alertness_phrase(int sleep) {
    if (sleep > 200) return "prefers to ignore";
    if (sleep > 95) return "pays very little attention to";
    if (sleep > 75) return "pays little attention to";
    if (sleep > 45) return "tends to overlook";
    if (sleep > 25) return "takes quite a while to see";
    if (sleep > 10) return "takes a while to see";
    if (sleep > 5) return "is fairly observant of";
    if (sleep > 3) return "is observant of";
    if (sleep > 1) return "is very observant of";
    if (sleep > 0) return "is vigilant for";
    return "is ever vigilant for";
}
