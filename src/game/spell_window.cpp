/*
 * Draws spell tables on the terminal in two forms: a lettered menu of chosen spells with level,
 * mana, failure chance and standing, and a listing that fills the current window with the
 * character's realms or a Mindcrafter's powers. A spell's standing comes from three bit masks kept
 * for each of the two realms, where bit n belongs to spell n and index 0 or 1 picks the first or
 * second realm. The masks are tested in the order forgotten, not learned, not worked, and the
 * first that applies decides the colour. Realm numbers start at 1 but the menu is given a row that
 * starts at 0, so the code converts by one between them.
 */
#include "game/spell_window.h"

#include <cstdint>

#include "effect/spell_info.h"
#include "game/spell_names.h"
#include "player/casting_odds.h"
#include "player/mind_powers.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/colours.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"

namespace {

constexpr int realm_index_count = realm_count;
constexpr int second_realm_column = 27;
constexpr int spells_per_book_letter = 8;

// The spell words of the realm whose row is realm_index: 0 or 1, or -1 when
// it is neither of the character's realms.
int own_realm_word(int realm_index) {
    // Realm 0 means the character has none in that place. Rows are one less than realm numbers, so
    // a realm1 of 3 owns row 2.
    if (player->realm1 != 0 && realm_index == player->realm1 - 1) return 0;
    if (player->realm2 != 0 && realm_index == player->realm2 - 1) return 1;
    return -1;
}

void show_mind_power_list() {
    terminal_blank_run(0, 1, 255);
    put_text("Name", 1, 6);
    put_text("Lv Mana Fail Info", 1, 36);
    const int usable = usable_mind_power_count();
    for (int i = 0; i < usable; ++i) {
        char line[96];
        format_mind_power_line(line, sizeof line, i);
        // Orange marks a power that costs more than the mana left now. Power 0 goes on row 2,
        // right below the header.
        put_text_colour(mind_power(i).cost > player->mana ? colour_orange : colour_white, line, i + 2, 0);
    }
}

void show_realm_column(int word, int realm, int column) {
    for (int spell = 0; spell < realm_spell_count; ++spell) {
        const SpellInfo& info = spell_info(player->class_id, realm, spell);
        // The unsigned 1 keeps the shift well defined up to spell 31.
        const uint32_t bit = 1u << spell;
        const char* name = realm_spell_name(realm, spell);
        int colour = colour_white;
        // This test comes first, so a spell the class can never learn shows as illegible whatever
        // the masks hold.
        if (info.level >= never_learned_level) {
            name = "(illegible)";
            colour = colour_light_dark;
        } else if (player->spells_forgotten[word] & bit) {
            colour = colour_orange;
        } else if (!(player->spells_learned[word] & bit)) {
            colour = colour_red;
        } else if (!(player->spells_worked[word] & bit)) {
            colour = colour_yellow;
        }
        char line[40];
        // Spell 13 prints as "b/f)", since 13 / 8 is 1 and 13 % 8 is 5. The name is padded or cut
        // to 20 characters, so a line is 25 wide and ends before the second realm's column at 27.
        format_into(line, sizeof line, "%c/%c) %-20.20s", 'a' + spell / spells_per_book_letter,
                    'a' + spell % spells_per_book_letter, name);
        put_text_colour(colour, line, spell, column);
    }
}

}  // namespace

void print_spells(const int* spells, int count, int row, int column, int realm_index) {
    if (realm_index < 0 || realm_index >= realm_index_count) {
        if (player->wizard) show_message("Warning! print_spells called with null realm");
        return;
    }
    put_line("", row, column);
    put_text("Name", row, column + 5);
    put_text("Lv Mana Fail Info", row, column + 35);
    const int word = own_realm_word(realm_index);
    for (int i = 0; i < count; ++i) {
        const int spell = spells[i];
        // A number out of range is skipped but keeps its row and letter, so the letters still
        // match positions in the caller's array.
        if (spell < 0 || spell >= realm_spell_count) continue;
        const SpellInfo& info = spell_info(player->class_id, realm_index + 1, spell);
        char line[160];
        if (info.level >= never_learned_level) {
            format_into(line, sizeof line, "  %c) %-30s", 'a' + i, "(illegible)");
            put_line_colour(colour_light_dark, line, row + i + 1, column);
            continue;
        }
        char comment[64];
        // This text stays only for a spell that is learned and worked; each case below overwrites
        // it with a word for the spell's standing.
        describe_spell_info(comment, sizeof comment, spell, realm_index);
        int colour = colour_white;
        const uint32_t bit = 1u << spell;
        if (word < 0) {
            format_into(comment, sizeof comment, "%s", " uncastable");
            colour = colour_slate;
        } else if (player->spells_forgotten[word] & bit) {
            format_into(comment, sizeof comment, "%s", " forgotten");
            colour = colour_yellow;
        } else if (!(player->spells_learned[word] & bit)) {
            format_into(comment, sizeof comment, "%s", " unknown");
            colour = colour_light_blue;
        } else if (!(player->spells_worked[word] & bit)) {
            format_into(comment, sizeof comment, "%s", " untried");
            colour = colour_light_green;
        }
        format_into(line, sizeof line, "  %c) %-30s%2d %4d %3d%%%s", 'a' + i, realm_spell_name(realm_index + 1, spell),
                    info.level, info.mana, compute_spell_fail_chance(spell, realm_index), comment);
        put_line_colour(colour, line, row + i + 1, column);
    }
    // One more row is cleared below the last spell, which sets the table off from what was on the
    // screen.
    put_line("", row + count + 1, column);
}

void show_spell_window_list() {
    terminal_blank_all();
    if (player->class_id == CLASS_MINDCRAFTER) {
        show_mind_power_list();
        return;
    }
    // A class without a book type leaves the window blank, as it was cleared above.
    if (class_magic(player->class_id).book_type == 0) return;
    if (player->realm1 >= 1 && player->realm1 <= realm_count) show_realm_column(0, player->realm1, 0);
    if (player->realm2 >= 1 && player->realm2 <= realm_count) show_realm_column(1, player->realm2, second_realm_column);
}
