#include "game/spell_window.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "game/spell_names.h"
#include "player/casting_odds.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/format.h"
#include "terminal/terminal.h"

namespace {

constexpr uint8_t colour_white = 1;
constexpr uint8_t colour_slate = 2;
constexpr uint8_t colour_orange = 3;
constexpr uint8_t colour_light_blue = 14;

// Learned spells in white, forgotten ones in orange, those the level already
// allows in light blue, the rest in slate.
uint8_t spell_colour(int word, int spell, const SpellInfo& info) {
    const uint32_t bit = 1u << spell;
    if (player->spells_forgotten[word] & bit) return colour_orange;
    if (player->spells_learned[word] & bit) return colour_white;
    return info.level <= player->level ? colour_light_blue : colour_slate;
}

void draw_realm_column(int word, int realm, int column, int column_width, int height) {
    const int room = std::max(column_width - 1, 0);
    terminal_emit_text_at(column, 0, std::min<int>(room, static_cast<int>(std::strlen(realm_name(realm)))),
                          colour_light_blue, realm_name(realm));
    if (room >= 36) terminal_emit_text_at(column + 24, 0, -1, colour_white, "Lv Mana Fail");
    int row = 1;
    for (int spell = 0; spell < realm_spell_count && row < height; ++spell) {
        const SpellInfo& info = spell_info(player->class_id, realm, spell);
        if (info.level >= never_learned_level) continue;
        char line[64];
        // Lettered as the spell's book letters it.
        format_into(line, sizeof line, "%c) %-20.20s%3d %4d %3d%%", 'a' + spell % 8, realm_spell_name(realm, spell),
                    info.level, info.mana, compute_spell_fail_chance(spell, realm - 1));
        terminal_emit_text_at(column, row, std::min<int>(room, static_cast<int>(std::strlen(line))),
                              spell_colour(word, spell, info), line);
        ++row;
    }
}

}  // namespace

void draw_realm_spell_lists() {
    terminal_blank_all();
    int width = 0, height = 0;
    terminal_dimensions(&width, &height);
    const int realms[2] = {player->realm1, player->realm2};
    int shown = 0;
    for (int realm : realms) shown += realm >= 1 && realm <= realm_count ? 1 : 0;
    if (shown == 0 || class_magic(player->class_id).book_type == 0) return;
    const int column_width = width / shown;
    int column = 0;
    for (int word = 0; word < 2; ++word) {
        if (realms[word] < 1 || realms[word] > realm_count) continue;
        draw_realm_column(word, realms[word], column, column_width, height);
        column += column_width;
    }
}

// ---- Stand-in until the book screen lands.
int print_spells_stand_in_calls = 0;
PrintSpellsCall print_spells_last_call{};

void print_spells(const int* spells, int count, int row, int column, int realm_index) {
    ++print_spells_stand_in_calls;
    PrintSpellsCall call{};
    call.count = std::clamp(count, 0, 32);
    std::copy(spells, spells + call.count, call.spells);
    call.row = row;
    call.column = column;
    call.realm_index = realm_index;
    print_spells_last_call = call;
}
// ---- End of stand-in.
