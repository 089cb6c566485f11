#include "game/targeting.h"

#include <array>
#include <cctype>
#include <cstring>

#include "game/options.h"
#include "level/geometry.h"
#include "player/player_record.h"
#include "game/command_reader.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/format.h"
#include "terminal/rng.h"

namespace {

constexpr int confusion_keeps_below = 75;  // out of 100: the direction goes astray

// A direction a command may take: 1..9, and 5 only where it is allowed.
bool usable_direction(int32_t d, bool allow_here) { return d >= 1 && d <= 9 && (d != 5 || allow_here); }

}  // namespace

bool prompt_direction(int* out, bool allow_here) {
    // A replayed answer is used as it came out the first time; one that no
    // step table has a row for is dropped and asked for again.
    if (int32_t replayed = 0; pop_repeat_key(&replayed) && usable_direction(replayed, allow_here)) {
        *out = replayed;
        return true;
    }
    int candidate = player->command_dir;
    while (candidate == 0) {
        uint8_t key = 0;
        if (!prompt_for_key("Direction (Escape to cancel)? ", &key)) return false;
        candidate = keymap_direction_digit(key);
        if (candidate == 0) ring_alert_bell();
    }
    if (candidate == 5 && !allow_here) candidate = 0;
    if (candidate == 0) return false;
    player->command_dir = static_cast<int16_t>(candidate);
    int direction = candidate;
    if (player->confusion && rng_below(100) < confusion_keeps_below) {
        direction = direction_order[static_cast<size_t>(rng_below(8))];
        if (direction != candidate) show_message("You are confused.");
    }
    *out = direction;
    push_repeat_key(direction);
    return true;
}

bool number_to_roman_numerals(int n, char* out, size_t size) {
    out[0] = '\0';
    if (n < 1 || n > 100 || size == 0) return false;
    static constexpr std::array<const char*, 10> units = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    static constexpr std::array<const char*, 11> tens = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC",
                                                         "C"};
    const char* head = n == 49 ? "IL" : tens[static_cast<size_t>(n / 10)];
    const char* tail = n == 49 || n == 100 ? "" : units[static_cast<size_t>(n % 10)];
    format_into(out, size, "%s%s", head, tail);
    return std::strlen(head) + std::strlen(tail) < size;
}

int trailing_roman_numeral_value(const char* name) {
    size_t length = std::strlen(name);
    size_t start = length;
    while (start > 0 && std::strchr("IVXLCDM", name[start - 1]) != nullptr && name[start - 1] != '\0') --start;
    if (start == length || start == 0 || !std::isspace(static_cast<unsigned char>(name[start - 1]))) return 0;
    const char* p = name + start;
    int value = 0;
    auto take = [&p](const char* pair) {
        if (std::strncmp(p, pair, 2) != 0) return false;
        p += 2;
        return true;
    };
    while (*p == 'M') { value += 1000; ++p; }
    if (take("IM")) return *p == '\0' ? value + 999 : 0;
    bool units_only = false;
    if (take("XM")) { value += 990; units_only = true; }
    if (!units_only) {
        if (take("CM")) value += 900;
        else if (take("CD")) value += 400;
        else {
            if (*p == 'D') { value += 500; ++p; }
            while (*p == 'C') { value += 100; ++p; }
        }
        if (take("IC")) return *p == '\0' ? value + 99 : 0;
        if (take("IL")) return *p == '\0' ? value + 49 : 0;
        if (take("XC")) value += 90;
        else if (take("XL")) value += 40;
        else {
            if (*p == 'L') { value += 50; ++p; }
            while (*p == 'X') { value += 10; ++p; }
        }
    }
    if (take("IX")) value += 9;
    else if (take("IV")) value += 4;
    else {
        if (*p == 'V') { value += 5; ++p; }
        while (*p == 'I') { value += 1; ++p; }
    }
    return *p == '\0' ? value : 0;
}

