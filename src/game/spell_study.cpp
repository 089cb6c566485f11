/*
 * Lets the player pick a spell from a book, look through a book and learn from it. choose_spell is
 * the shared menu, used by casting and by study; it first tries an answer from the repeat queue
 * and stores each new choice there. Studying branches on the class: those with prayers get a
 * random one, the others choose. Both branches end in the same bookkeeping, which sets the learned
 * bit, appends to the learning order and lowers the count of spells still to learn.
 */
#include "game/spell_study.h"

#include <array>
#include <cctype>
#include <cstdint>

#include "effect/spell_info.h"
#include "game/item_commands.h"
#include "game/spell_names.h"
#include "game/spell_window.h"
#include "level/geometry.h"
#include "level/level_changes.h"
#include "object/inventory.h"
#include "object/item_selector.h"
#include "object/pack.h"
#include "player/casting_odds.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/virtues.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"

namespace {

constexpr int study_sound = 8;
constexpr int study_energy = 100;
// Keeps the two realms apart in the learning order: 0 to 31 belong to the first, 32 to 63 to the
// second.
constexpr int second_realm_offset = 32;
constexpr int book_screen_row = 1;
constexpr int book_screen_column = 20;
constexpr int continue_column = 23;
constexpr size_t prompt_width = 78;

using SpellList = std::array<int, realm_spell_count>;

// The book's spells in ascending order: how many.
int list_book_spells(int sval, SpellList& list) {
    // Bit n stands for spell n, and the loop meets each once, so the list cannot overrun. Entries
    // past the returned count keep what they held.
    const uint32_t mask = book_spell_mask(sval);
    int count = 0;
    for (int spell = 0; spell < realm_spell_count; ++spell)
        if (mask & (1u << spell)) list[static_cast<size_t>(count++)] = spell;
    return count;
}

const char* spell_word() { return class_magic(player->class_id).book_type == BOOK_PRAYER ? "prayer" : "spell"; }

void update_spell_windows() {
    player->window |= WINDOW_SPELLS;
    run_pending_window_updates();
}

// The player's own books, from the pack or the floor: false when cancelled
// or when there is none.
bool choose_own_book(int* index, const char* prompt) {
    // Any book class of the first five stands for the books of both realms.
    item_tester_class = TV_LIFE_BOOK;
    return choose_item(index, prompt, "You have no books that you can read.", USE_PACK | USE_FLOOR);
}

// A replayed spell is taken only when the book still holds it and it is
// still usable: the repeat queue also carries other answers, and the pack
// may have been reordered under the book's letter.
bool take_replayed_spell(int* out, int sval, bool for_casting, int realm_index) {
    int32_t value = 0;
    // The value leaves the queue even if a later test rejects it; the caller then opens the menu
    // as usual.
    if (!pop_repeat_key(&value)) return false;
    if (value < 0 || value >= realm_spell_count) return false;
    if (!(book_spell_mask(sval) & (1u << value))) return false;
    if (!check_spell_usable(value, for_casting, realm_index)) return false;
    *out = value;
    return true;
}

}  // namespace

// True means a usable spell is in *out. False leaves -2 there when the book has nothing usable and
// -1 when the player backed out, and callers tell the two apart to decide on a message. The spell
// is numbered within its realm, without the offset for the second.
bool choose_spell(int* out, const char* verb, int book_sval, bool for_casting, bool second_realm) {
    const int realm = second_realm ? player->realm2 : player->realm1;
    const int realm_index = realm - 1;
    const char* word = spell_word();
    if (take_replayed_spell(out, book_sval, for_casting, realm_index)) return true;

    SpellList list{};
    const int count = list_book_spells(book_sval, list);
    *out = -2;
    // A book without spells also ends here with -2, so past this point count is at least 1 and the
    // letter range in the prompt is not empty.
    bool any = false;
    for (int i = 0; i < count; ++i) any = any || check_spell_usable(list[static_cast<size_t>(i)], for_casting, realm_index);
    if (!any) return false;

    *out = -1;
    update_spell_windows();
    char prompt[prompt_width + 1];
    format_into(prompt, sizeof prompt, "(%^ss %c-%c, *=List, ESC=exit) %^s which %s? ", word, 'a', 'a' + count - 1, verb,
                word);
    bool shown = false;
    int chosen = -1;
    uint8_t key = 0;
    while (chosen < 0 && prompt_for_key(prompt, &key)) {
        // The same keys open and close the list. The shown flag records whether a screen is
        // pushed, so each push is matched by one pop, here or after the loop.
        if (key == ' ' || key == '*' || key == '?') {
            if (shown) {
                pop_screen();
                shown = false;
            } else {
                push_screen();
                shown = true;
                print_spells(list.data(), count, book_screen_row, book_screen_column, realm_index);
            }
            continue;
        }
        // A capital letter picks the same spell but asks first, showing mana and failure chance.
        const bool confirm = std::isupper(key) != 0;
        if (confirm) key = static_cast<uint8_t>(std::tolower(key));
        // 'c' gives 2; anything that is not a letter gives -1 and is turned away by the range
        // test.
        const int index = std::islower(key) ? key - 'a' : -1;
        if (index < 0 || index >= count) {
            ring_alert_bell();
            continue;
        }
        const int spell = list[static_cast<size_t>(index)];
        if (!check_spell_usable(spell, for_casting, realm_index)) {
            ring_alert_bell();
            start_menu_choice();
            show_message_formatted("You may not %s that %s.", verb, word);
            continue;
        }
        if (confirm) {
            const SpellInfo& info = spell_info(player->class_id, realm, spell);
            char question[prompt_width + 1];
            format_into(question, sizeof question, "%^s %s (%d mana, %d%% fail)? ", verb, realm_spell_name(realm, spell),
                        info.mana, compute_spell_fail_chance(spell, realm_index));
            // Declining returns to the menu and does not cancel the choice.
            if (!ask_yes_no(question)) continue;
        }
        chosen = spell;
    }
    if (shown) pop_screen();
    update_spell_windows();
    if (chosen < 0) return false;
    *out = chosen;
    // Stored after all checks, so a cancelled menu leaves nothing to repeat. take_replayed_spell
    // reads it back and tests it anew.
    push_repeat_key(chosen);
    return true;
}

void show_book_spells(const Item& book) {
    track_item_kind(book.kind);
    run_pending_updates_and_redraws();
    SpellList list{};
    const int count = list_book_spells(book.sval, list);
    push_screen();
    // The realm index comes from the book itself, not from the player. This needs the book classes
    // to be consecutive and in realm order, starting with Life at 0.
    print_spells(list.data(), count, book_screen_row, book_screen_column, book.tval - TV_LIFE_BOOK);
    put_line("", 0, 0);
    put_text("[Press any key to continue]", 0, continue_column);
    // Holds the list on screen until a key arrives; the pop then brings back what lay beneath.
    read_key();
    pop_screen();
}

void browse_book_command() {
    if (player->realm1 == 0 && player->realm2 == 0) {
        show_message("You cannot read books!");
        return;
    }
    int index = 0;
    if (!choose_own_book(&index, "Browse which book? ")) return;
    show_book_spells(item_record(index));
}

// Learns one spell or prayer. All refusals come before the energy is charged, so a failed or
// cancelled study costs no turn and changes no learning record.
void study_command() {
    const char* word = spell_word();
    const bool prays = class_magic(player->class_id).book_type == BOOK_PRAYER;
    if (player->realm1 == 0) {
        show_message("You cannot read books!");
        return;
    }
    if (player->blindness || player_in_darkness()) {
        show_message("You cannot see!");
        return;
    }
    if (player->confusion) {
        show_message("You are too confused!");
        return;
    }
    if (player->new_spells == 0) {
        show_message_formatted("You cannot learn any new %ss!", word);
        return;
    }
    show_message_formatted("You can learn %d new %s%s.", player->new_spells, word, player->new_spells == 1 ? "" : "s");
    show_message(nullptr);

    int index = 0;
    if (!choose_own_book(&index, "Study which book? ")) return;
    const Item book = item_record(index);
    const bool second = player->realm2 != 0 && book.tval == book_class_of_realm(player->realm2);
    const int realm = second ? player->realm2 : player->realm1;
    const int offset = second ? second_realm_offset : 0;
    track_item_kind(book.kind);
    run_pending_updates_and_redraws();

    // Stays -1 when no prayer qualifies, which leads to the refusal below.
    int pick = -1;
    if (prays) {
        // Every learnable prayer of the book equally likely, drawn in one pass.
        SpellList list{};
        const int count = list_book_spells(book.sval, list);
        int candidates = 0;
        for (int i = 0; i < count; ++i) {
            const int spell = list[static_cast<size_t>(i)];
            if (!check_spell_usable(spell, false, realm - 1)) continue;
            ++candidates;
            // The nth candidate replaces the pick with chance 1 in n. The first is always taken;
            // with three, the last wins 1/3 and each earlier one keeps 1/3.
            if (rng_below(candidates) == 0) pick = spell;
        }
    } else if (!choose_spell(&pick, "study", book.sval, false, second) && pick == -1) {
        return;
    }
    // A damaged savefile may have filled every slot of the learning order.
    int slot = 0;
    while (slot < static_cast<int>(spell_order_size) && player->spell_order[slot] != spell_order_empty) ++slot;
    if (pick < 0 || slot == static_cast<int>(spell_order_size)) {
        show_message_formatted("You cannot learn any %ss in that book.", word);
        return;
    }

    player->energy_used = study_energy;
    // The learning order takes the number with the offset, the learned bits the bare one, since
    // each realm has its own word: pick 5 in the second realm is stored as 37 but sets bit 5.
    const int spell = pick + offset;
    player->spells_learned[second ? 1 : 0] |= 1u << pick;
    player->spell_order[slot] = static_cast<uint8_t>(spell);
    show_message_formatted("You have learned the %s of %s.", word, realm_spell_name(realm, pick));
    adjust_virtue(prays ? VIRTUE_FAITH : VIRTUE_KNOWLEDGE, 1);
    play_sound_event(study_sound);
    --player->new_spells;
    if (player->new_spells != 0)
        show_message_formatted("You can learn %d more %s%s.", player->new_spells, word,
                               player->new_spells == 1 ? "" : "s");
    player->redraw |= REDRAW_STUDY;
}
