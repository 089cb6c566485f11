/*
 * Turns key presses into the index of one object: zero and above is an inventory slot, below zero
 * is a floor object with its list index negated. choose_item first tries an answer from the repeat
 * queue; failing that, a Selector gathers the candidates, loops over prompt and key until one is
 * taken or the player gives up, and then puts screen and windows back. The item tester must stay
 * set through the whole dialogue, since slots are tested again when picked. The view and the
 * list-shown flag live in the player record, so one call can hand them to the next.
 */
#include "object/item_selector.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "object/inventory.h"
#include "object/item.h"
#include "object/item_lists.h"
#include "object/item_names.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/string_pool.h"
#include "terminal/terminal.h"

namespace {

constexpr int detail_full = 3;

// Index 0 is the first pack slot, so a floor object is reached only through a negative index: -7
// reads item_list[7]. The lower bound is tested before the sign is turned, which keeps the read
// inside the list. Null means the index names nothing.
const Item* chosen_item(int index) {
    if (index >= 0) return index < inventory_slot_count ? &inventory[static_cast<size_t>(index)] : nullptr;
    if (index <= -item_list_capacity) return nullptr;
    return &item_list[-index];
}

// A replayed answer counts only in a part the caller allows, and a floor
// object only when it still lies at the player's feet: the queue also holds
// quantities, directions and spells.
bool replayed_answer_fits(int32_t value, int mode) {
    // Slots between the overflow slot and the first worn one match neither line and are turned
    // down by the value >= 0 test below.
    if (value >= 0 && value <= INVEN_OVERFLOW) return (mode & USE_PACK) && slot_usable(value);
    if (value >= INVEN_WIELD && value < inventory_slot_count) return (mode & USE_EQUIPMENT) && slot_usable(value);
    // With a high-water mark of 50, -49 is still looked up and -50 is refused.
    if (value >= 0 || !(mode & USE_FLOOR) || value <= -item_high_water) return false;
    const Item& item = item_list[-value];
    return item.kind != 0 && item.held_by == 0 && item.y == player->y && item.x == player->x &&
           item_passes_tester(item);
}

void clear_item_tester() {
    item_tester_class = 0;
    item_tester_hook = nullptr;
}

// Both ends are inclusive, so {0, -1} stands for no slots at all.
struct Range {
    int first, last;
    bool empty() const { return first > last; }
    bool single() const { return first == last; }
};

// Trims only the ends. If slots 2 and 5 alone are usable the result is 2..5, with 3 and 4 still
// inside, so a picked slot has to be tested again. With no usable slot, first runs past last and
// the range is empty.
Range usable_range(int from, int to) {
    Range r{from, to};
    while (r.first <= r.last && !slot_usable(r.first)) ++r.first;
    while (r.first <= r.last && !slot_usable(r.last)) --r.last;
    return r;
}

// Sub-windows showing the pack and the equipment.
void count_pack_windows(int& pack, int& equipment) {
    // A window carrying both flags counts in both totals, which keeps match_windows from swapping
    // when the wanted list is already visible.
    pack = equipment = 0;
    for (int i = 1; i < terminal_window_count; ++i) {
        if (!terminal_windows[i]) continue;
        if (window_flags[i] & WINDOW_PACK) ++pack;
        if (window_flags[i] & WINDOW_EQUIPMENT) ++equipment;
    }
}

// The updates run at once instead of waiting for the main loop, because the dialogue is about to
// block on a key.
void refresh_pack_and_equipment_windows() {
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT;
    run_pending_window_updates();
}

enum class Outcome { Open, Chosen, Cancelled };

// Serves one selection: gather, then run if gather found something, then finish in either case.
// While run loops, a nonzero command_see means exactly one screen is saved, and every push or pop
// here keeps to that.
class Selector {
public:
    Selector(const char* prompt, int mode) : prompt_(prompt), mode_(mode) {}

    // Ranges and the floor list; whether anything may be chosen at all.
    bool gather() {
        // A part the mode leaves out stays empty, and the floor count stays 0, so the later key
        // handlers need not look at the mode again for ranges and floor.
        pack_ = (mode_ & USE_PACK) ? usable_range(0, pack_slot_count - 1) : Range{0, -1};
        equip_ = (mode_ & USE_EQUIPMENT) ? usable_range(INVEN_WIELD, inventory_slot_count - 1) : Range{0, -1};
        if (mode_ & USE_FLOOR) scan_floor_pile(floor_, floor_count_, player->y, player->x, FLOOR_SCAN_TESTER);
        return !pack_.empty() || !equip_.empty() || floor_count_ > 0;
    }

    bool run(int* out) {
        // The equipment view carries over from the last call only if its list was left shown and
        // something there is usable. Otherwise the first non-empty group wins, in the order pack,
        // equipment, floor. The view therefore never names an empty group, and the prompt can use
        // both ends of its range.
        if (!(player->command_see && view() == USE_EQUIPMENT && !equip_.empty()))
            view() = static_cast<int16_t>(!pack_.empty() ? USE_PACK : !equip_.empty() ? USE_EQUIPMENT : USE_FLOOR);
        if (player->command_see) push_screen();
        Outcome outcome = Outcome::Open;
        while (outcome == Outcome::Open) {
            // This comes before each prompt because the last key may have changed the view.
            match_windows();
            show_prompt();
            outcome = answer(read_key());
        }
        // A cancelled selection leaves the caller's variable untouched.
        if (outcome == Outcome::Chosen) *out = chosen_;
        return outcome == Outcome::Chosen;
    }

    // Every way out: the screen and the windows as they were, the tester
    // cleared, the prompt gone.
    void finish() {
        // The pop must come before the flag is cleared, since the flag is the only record that a
        // screen was saved.
        if (player->command_see) pop_screen();
        player->command_see = 0;
        clear_item_tester();
        if (swapped_) toggle_pack_windows();
        refresh_pack_and_equipment_windows();
        put_line("", 0, 0);
    }

private:
    // The selector mode lives in the player record between calls.
    static int16_t& view() { return player->command_wrk; }
    static bool floor_view() { return view() == USE_FLOOR; }

    // A pack-only window shows the equipment while the equipment is being
    // chosen from, and the other way round.
    void match_windows() {
        int pack = 0, equipment = 0;
        count_pack_windows(pack, equipment);
        // Swaps only when the wanted list has no window and the other one has. swapped_ flips with
        // each toggle, so after an even number of swaps finish has nothing to undo.
        if ((view() == USE_EQUIPMENT && pack > 0 && equipment == 0) ||
            (view() == USE_PACK && equipment > 0 && pack == 0)) {
            toggle_pack_windows();
            swapped_ = !swapped_;
        }
        refresh_pack_and_equipment_windows();
    }

    // With slots lettered a to e, usable equipment and the list hidden, the line reads "(Inven:
    // a-e, * to see, / for Equip, ESC) " and then the caller's prompt.
    void show_prompt() {
        const bool shown = player->command_see != 0;
        std::string text;
        auto range = [](char first, char last) {
            char part[8];
            format_into(part, sizeof part, " %c-%c,", first, last);
            return std::string(part);
        };
        if (view() == USE_PACK) {
            if (shown) show_pack_list();
            text = "Inven:" + range(inventory_slot_letter(pack_.first), inventory_slot_letter(pack_.last));
            if (!shown) text += " * to see,";
            if (!equip_.empty()) text += " / for Equip,";
            if (floor_count_ > 0) text += " - for floor,";
        } else if (view() == USE_EQUIPMENT) {
            if (shown) show_equipment_list();
            text = "Equip:" + range(inventory_slot_letter(equip_.first), inventory_slot_letter(equip_.last));
            if (!shown) text += " * to see,";
            if (!pack_.empty()) text += " / for Inven,";
            if (floor_count_ > 0) text += " - for floor,";
        } else if (option_on(opt::easy_floor)) {
            if (shown) show_floor_list(player->y, player->x);
            // Three floor objects give a-c. This view is entered only with at least one object, so
            // the last letter cannot fall below 'a'.
            text = "Floor:" + range('a', static_cast<char>('a' + std::min(floor_count_, floor_list_max) - 1));
            if (!shown) text += " * to see,";
            if (!pack_.empty()) text += " / for Inven,";
            else if (!equip_.empty()) text += " / for Equip,";
        } else {
            // Without easy_floor this view comes up only when neither pack nor equipment has
            // anything to offer; '-' then walks the pile without a list.
            text = "Top item on floor: '-'";
        }
        text += " ESC";
        char line[256];
        format_into(line, sizeof line, "(%s) %s", text.c_str(), prompt_);
        put_line(line, 0, 0);
    }

    // A list shown starts again on a clean screen.
    void fresh_list() {
        // The pop brings back what lay under the old list and the push saves it again, so the
        // depth is unchanged. Without this, rows of a longer list would show beneath a shorter
        // one.
        if (!player->command_see) return;
        pop_screen();
        push_screen();
    }

    void switch_view(int to) {
        view() = static_cast<int16_t>(to);
        fresh_list();
    }

    // Returning Open keeps the dialogue going, so a wrong key costs only the noise.
    Outcome bell() {
        ring_alert_bell();
        return Outcome::Open;
    }

    // The index passes the inscription guards: chosen, else the whole
    // selection is cancelled.
    Outcome take(int index) {
        if (!item_allows_command(index)) return Outcome::Cancelled;
        chosen_ = index;
        return Outcome::Chosen;
    }

    // Needed even for slots inside the range, which may have unusable ones in its middle.
    Outcome take_slot(int slot) {
        if (!slot_usable(slot)) return bell();
        return take(slot);
    }

    int floor_index(int k) const { return -floor_[static_cast<size_t>(k)]; }

    Outcome answer(uint8_t key) {
        switch (key) {
        case key_escape:
            return Outcome::Cancelled;
        case ' ':
        case '*':
        case '?':
            // Screen and flag change together here, or finish would pop a screen that was not
            // saved or leave one behind.
            if (player->command_see) {
                pop_screen();
                player->command_see = 0;
            } else {
                push_screen();
                player->command_see = 1;
            }
            return Outcome::Open;
        case '/':
            return answer_switch();
        case '-':
            return answer_floor();
        case '\r':
        case '\n':
            return answer_return();
        default:
            break;
        }
        if (key >= '0' && key <= '9') return answer_tag(static_cast<char>(key));
        return answer_letter(key);
    }

    Outcome answer_switch() {
        // From the floor the pack is preferred to the equipment, the same choice the floor prompt
        // advertises for '/'.
        if (view() == USE_PACK && !equip_.empty()) switch_view(USE_EQUIPMENT);
        else if (view() == USE_EQUIPMENT && !pack_.empty()) switch_view(USE_PACK);
        else if (floor_view() && !pack_.empty()) switch_view(USE_PACK);
        else if (floor_view() && !equip_.empty()) switch_view(USE_EQUIPMENT);
        else return bell();
        return Outcome::Open;
    }

    Outcome answer_floor() {
        if (floor_count_ == 0) return bell();
        // Each object in the pile is offered in scan order. A no to the query or to a guard moves
        // on to the next one, unlike take, which cancels; when all are refused the prompt stays
        // open.
        if (!option_on(opt::easy_floor)) {
            for (int k = 0; k < floor_count_; ++k) {
                const int index = floor_index(k);
                if (option_on(opt::other_query_flag) && !confirm_item_verb("Try", index)) continue;
                if (!item_allows_command(index)) continue;
                chosen_ = index;
                return Outcome::Chosen;
            }
            return Outcome::Open;
        }
        // A lone object is taken at once unless carry_query_flag is on. In that case the first '-'
        // only opens the floor view and a second one takes it.
        if (floor_count_ == 1 && (floor_view() || !option_on(opt::carry_query_flag))) return take(floor_index(0));
        switch_view(USE_FLOOR);
        return Outcome::Open;
    }

    Outcome answer_return() {
        // With several objects on the floor, Return is ignored without a bell.
        if (floor_view()) return floor_count_ == 1 ? take(floor_index(0)) : Outcome::Open;
        const Range& range = view() == USE_PACK ? pack_ : equip_;
        if (!range.single()) return bell();
        return take_slot(range.first);
    }

    Outcome answer_tag(char tag) {
        int slot = -1;
        if (!find_tagged_item(&slot, tag)) return bell();
        // The tag search covers the whole inventory whatever the caller asked for, so the slot is
        // held against the mode here and against the tester in take_slot.
        const bool allowed = slot >= INVEN_WIELD ? (mode_ & USE_EQUIPMENT) != 0 : (mode_ & USE_PACK) != 0;
        if (!allowed) return bell();
        return take_slot(slot);
    }

    Outcome answer_letter(uint8_t key) {
        // A capital picks the same object as its small letter but asks first: 'C' becomes 'c' with
        // a "Try" question, and a no ends the selection.
        const bool verify = key >= 'A' && key <= 'Z';
        const char letter = static_cast<char>(verify ? key - 'A' + 'a' : key);
        int index = 0;
        if (floor_view()) {
            // 'c' gives 2, the third object; keys below 'a' come out negative and ring the bell.
            const int k = letter - 'a';
            if (k < 0 || k >= floor_count_) return bell();
            index = floor_index(k);
        } else {
            index = view() == USE_PACK ? pack_slot_from_letter(letter) : equip_slot_from_letter(letter);
            if (index < 0 || !slot_usable(index)) return bell();
        }
        if (verify && !confirm_item_verb("Try", index)) return Outcome::Cancelled;
        return take(index);
    }

    const char* prompt_;
    int mode_;
    Range pack_{0, -1};
    Range equip_{0, -1};
    FloorList floor_{};
    int floor_count_ = 0;
    bool swapped_ = false;
    int chosen_ = 0;
};

}  // namespace

bool slot_usable(int index) {
    // The bounds are tested first, so any integer may be passed in.
    return index >= 0 && index < inventory_slot_count && item_passes_tester(inventory[static_cast<size_t>(index)]);
}

// The lowest slot wins, and out is written only on success. For tag '1' under command 'q', "@1"
// and "@q1" match while "@r1" does not.
bool find_tagged_item(int* out, char tag) {
    for (int slot = 0; slot < inventory_slot_count; ++slot) {
        const Item& item = inventory[static_cast<size_t>(slot)];
        if (item.kind == 0 || item.inscription == 0) continue;
        const char* text = interned_string_text(item.inscription);
        for (const char* at = text ? std::strchr(text, '@') : nullptr; at; at = std::strchr(at + 1, '@')) {
            const bool plain = at[1] == tag;
            // The test for the terminator also stops the read of at[2] from passing the end of a
            // note that closes with '@'.
            const bool for_command = at[1] != '\0' && static_cast<uint8_t>(at[1]) == player->command_code &&
                                     at[2] == tag;
            if (plain || for_command) {
                *out = slot;
                return true;
            }
        }
    }
    return false;
}

const char* command_verb(int key) {
    switch (key) {
    case 'A': return "activate";
    case 'E': return "eat";
    case 'F':
    case 'G':
    case 'a':
    case 'm':
    case 'q':
    case 'u':
    case 'z': return "use";
    case 'I': return "examine";
    case 'b': return "browse";
    case 'd': return "drop";
    case 'f': return "fire";
    case 'k': return "destroy";
    case 'r': return "read";
    case 't': return "take off";
    case 'v': return "throw";
    case 'w': return "put on";
    default: return "try";
    }
}

// An index that names nothing counts as a no, without a question.
bool confirm_item_verb(const char* verb, int index) {
    const Item* item = chosen_item(index);
    if (!item) return false;
    char name[item_name_length + 1];
    describe_item(name, sizeof name, *item, true, detail_full);
    // The 64 extra bytes hold the verb, the space, the question mark and the terminator; the
    // longest verb built here is 31 characters.
    char question[item_name_length + 64];
    format_into(question, sizeof question, "%s %s? ", verb, name);
    return ask_yes_no(question);
}

// An index that names nothing, or an object without a note, is allowed.
bool item_allows_command(int index) {
    const Item* item = chosen_item(index);
    if (!item || item->inscription == 0) return true;
    const char* text = interned_string_text(item->inscription);
    char verb[32];
    format_into(verb, sizeof verb, "Really %s", command_verb(player->command_code));
    // Every matching mark asks its own question, so "!d!*" asks twice when dropping, and the first
    // no settles it.
    for (const char* mark = text ? std::strchr(text, '!') : nullptr; mark; mark = std::strchr(mark + 1, '!')) {
        const bool guards = mark[1] == '*' || (mark[1] != '\0' && static_cast<uint8_t>(mark[1]) == player->command_code);
        if (guards && !confirm_item_verb(verb, index)) return false;
    }
    return true;
}

bool choose_item(int* out, const char* prompt, const char* failure, int mode) {
    int32_t replayed = 0;
    // An accepted replay returns without prompting or asking the "!" questions; one that does not
    // fit falls through to the dialogue.
    if (pop_repeat_key(&replayed) && replayed_answer_fits(replayed, mode)) {
        clear_item_tester();
        // A list left shown for this selector is over with it, replayed or not.
        player->command_see = 0;
        *out = replayed;
        return true;
    }
    show_message(nullptr);
    Selector selector(prompt ? prompt : "", mode);
    const bool available = selector.gather();
    // With nothing to choose from, a list left shown is forgotten.
    if (!available) player->command_see = 0;
    const bool chosen = available && selector.run(out);
    selector.finish();
    // The failure text waits until finish has blanked the top line.
    if (!available && failure) show_message(failure);
    if (chosen) push_repeat_key(*out);
    return chosen;
}
