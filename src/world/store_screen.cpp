/*
 * Runs a visit to a store or to the player's home, from the door to the return to the map.
 * visit_store finds the building, sets the shared current store, entrance and flags that the other
 * functions read, catches up on missed stock changes and then loops: read a key, dispatch it,
 * finish pending work. Commands that can move the page, the index of the first stock slot on
 * screen, take it by reference. A visit ends through store_leave, not through a returned result,
 * and a keeper who locks up in the middle of a haggle is noticed by the loop.
 */
#include "world/store_screen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "data/field_kind_file.h"
#include "data/pref_file.h"
#include "effect/item_identification.h"
#include "game/command_reader.h"
#include "game/game_loop.h"
#include "game/item_commands.h"
#include "game/options_menu.h"
#include "game/player_turn.h"
#include "level/field_pool.h"
#include "level/view.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_information.h"
#include "object/item_knowledge.h"
#include "object/item_names.h"
#include "object/item_selector.h"
#include "object/item_stacking.h"
#include "object/item_value.h"
#include "object/object_kinds.h"
#include "object/pack.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/virtues.h"
#include "terminal/colours.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"
#include "world/store_owners.h"
#include "world/store_prices.h"
#include "world/store_upkeep.h"
#include "world/stores.h"
#include "world/towns.h"
#include "world/wild_blocks.h"

// Raised by Escape, by an overflowing pack or by locked doors. visit_store has to clear it before
// its loop, since the visit before left it true.
bool store_leave = false;

namespace {

constexpr int title_row = 3;
constexpr int heading_row = 5;
constexpr int first_stock_row = 6;
constexpr int last_stock_row = 18;
constexpr int gold_row = 19;
constexpr int command_row = 21;
constexpr int name_column = 5;
constexpr int price_column = 68;
constexpr int page_title_column = 20;
// One store in 21 that is bought empty gets a new owner.
constexpr int retire_chance = 21;
constexpr int sound_bought = 26;
constexpr int sound_sold = 27;
constexpr char escape_key = 27;

// Keeps the low five bits: 'R' is 0x52 and becomes 0x12.
constexpr int ctrl(char c) { return c & 0x1f; }

// The keys of the dungeon's own commands that a store screen lets through.
constexpr char ordinary_keys[] = "wtkeiI{}b?/C!\"@%&:V|~()";

bool in_home() { return store_is_home(*current_store); }

void flush_message_line() { show_message(nullptr); }

void clear_row(int row) { put_line("", row, 0); }

// The turn in closed_until itself still counts as locked.
bool locked(const StoreRecord& store) { return store.closed_until >= game_turn; }

// Full name of an object at the mode, for a message.
struct ItemName {
    // Returned by value, so each name has its own buffer. Used directly as an argument, the
    // temporary lives until the call it is passed to has finished.
    char text[160];
};
ItemName name_of(const Item& item, int mode) {
    ItemName n{};
    describe_item(n.text, sizeof n.text, item, true, mode);
    return n;
}
ItemName known_name_of(const Item& item, int mode) {
    ItemName n{};
    describe_item_fully_known(n.text, sizeof n.text, item, true, mode);
    return n;
}

void report_carried(int slot) {
    show_message_formatted("You have %s (%c).", name_of(inventory[static_cast<size_t>(slot)], 3).text,
                           inventory_slot_letter(slot));
}

// Charges of amount objects of the stack, on a copy of it.
Item copy_of(const Item& stack, int amount) {
    Item copy = stack;
    // reduce_charges gets the number left behind, while the copy still holds the full count: for 2
    // out of 5 that is 3. The stack itself is untouched, so the copy serves for questions of room
    // and price that may come to nothing.
    reduce_charges(copy, stack.number - amount);
    copy.number = static_cast<uint8_t>(amount);
    return copy;
}

// The chosen object loses amount, with its report, and the pack is kept up.
void take_from_chosen(int index, int amount) {
    change_item_quantity(index, -amount);
    run_pending_updates_and_redraws();
}

// A negative index stands for no inventory slot and so has no letter.
char chosen_letter(int index) { return index >= 0 ? inventory_slot_letter(index) : '-'; }

void show_command_lines() {
    put_text(" ESC) Exit from Building.", 22, 0);
    if (current_store->stock_count > STOCK_PAGE_LINES) put_text(" SPACE) Next page of stock", 23, 0);
    if (in_home()) {
        put_text(" g) Get an item.", 22, 31);
        put_text(" d) Drop an item.", 23, 31);
    } else {
        put_text(" p) Purchase an item.", 22, 31);
        put_text(" s) Sell an item.", 23, 31);
    }
    put_text(" x) eXamine an item.", 22, 56);
    put_text("You may: ", command_row, 0);
}

// An item that overflowed the pack goes into the home, or ends the visit.
void handle_pack_overflow(int& page) {
    Item& over = inventory[INVEN_OVERFLOW];
    // Kind 0 marks an empty slot, the usual case after a command.
    if (over.kind == 0) return;
    if (!in_home()) {
        show_message("Your pack is so full that you flee the store...");
        store_leave = true;
        return;
    }
    if (!store_can_take(over)) {
        show_message("Your pack is so full that you flee your home...");
        store_leave = true;
        return;
    }
    show_message("Your pack overflows!");
    // Copied before the slot is emptied, because over refers to the slot itself.
    const Item copy = over;
    show_message_formatted("You drop %s (%c).", name_of(copy, 3).text, inventory_slot_letter(INVEN_OVERFLOW));
    // 255 is the most a uint8_t count can hold, so this asks for the whole stack whatever its
    // size.
    take_from_chosen(INVEN_OVERFLOW, 255);
    const int slot = home_add_item(copy);
    if (slot >= 0) {
        // Dividing and multiplying again rounds down to the start of the page that shows the slot:
        // with 12 lines, slot 17 gives 12.
        page = slot / STOCK_PAGE_LINES * STOCK_PAGE_LINES;
        draw_stock_page(page);
    }
}

// The page after the stock lost a stack.
int page_after_removal(int page) {
    // Tested first, because an empty stock on page 0 would otherwise step back to a negative page.
    if (current_store->stock_count == 0) return 0;
    // One stack is lost at a time, so stepping back a single page is enough.
    return page >= current_store->stock_count ? page - STOCK_PAGE_LINES : page;
}

}  // namespace

int find_store_slot_here() {
    const int index = player->town_index;
    // Index 0 is not treated as a town here.
    if (index < 1 || index >= town_count) return -1;
    const TownRecord& town = towns[index];
    // Stores are placed relative to their town, so the town's corner, held in blocks, is taken off
    // the player's position.
    const int y = player->y - BLOCK_SIZE * town.y;
    const int x = player->x - BLOCK_SIZE * town.x;
    int found = -1;
    for (int slot = 0; slot < town.store_count; ++slot)
        if (town.stores[slot].y == y && town.stores[slot].x == x) found = slot;
    return found;
}

bool dispatch_ordinary_store_key(int code) {
    if (code == '=') {
        options_command(6);
        return true;
    }
    // The test for code above 0 is needed because strchr also finds the zero that ends the list,
    // so 0 would pass for an ordinary key.
    const bool ordinary = (code > 0 && code < 128 && std::strchr(ordinary_keys, code) != nullptr) ||
                          code == ctrl('I') || code == ctrl('F') || code == ctrl('O') || code == ctrl('P') ||
                          code == ctrl('R');
    if (!ordinary) return false;
    const CommandHandler handler = command_table[static_cast<size_t>(code)];
    // A key without a handler still counts as dealt with, so the player gets no complaint about
    // it.
    if (handler) handler();
    return true;
}

void leave_store_screen() {
    // Drops whatever energy the commands inside have charged, so the visit itself costs none.
    player->energy_used = 0;
    screen_busy = 0;
    player->command_queued = 0;
    player->command_see = 0;
    show_message(nullptr);
    terminal_blank_all();
    // Nothing of the map is left after the blanking, so these flags have to ask for all of it
    // again.
    player->update |= UPDATE_VIEW | UPDATE_MONSTERS;
    player->redraw |= REDRAW_EQUIPPY | REDRAW_STATUS_LINE | REDRAW_SIDE_PANEL | REDRAW_MAP;
    player->window |= WINDOW_OVERHEAD | WINDOW_DUNGEON;
}

void draw_store_gold() {
    put_text("Gold Remaining: ", gold_row, 53);
    char gold[24];
    // The fixed width lets a shorter sum wipe out the digits of a longer one.
    format_into(gold, sizeof gold, "%9ld", static_cast<long>(player->gold));
    put_text(gold, gold_row, price_column);
}

void draw_stock_line(int slot) {
    const Item& item = current_store->stock[slot];
    // slot counts through the whole stock, and the remainder gives its line and letter on the
    // page: with 12 lines, slot 14 is on the third line as c.
    const int row = slot % STOCK_PAGE_LINES + first_stock_row;
    char label[8];
    format_into(label, sizeof label, "%c) ", 'a' + slot % STOCK_PAGE_LINES);
    put_line(label, row, 0);
    uint8_t attr = colour_white;
    char glyph[2] = {' ', '\0'};
    // Only the first byte is filled in; the second stays zero and ends the text.
    if (kind_shown_glyph(item.kind, attr, glyph[0])) put_text_colour(attr, glyph, row, 3);
    const bool weights = option_on(opt::show_weights);
    // A class code beyond the colour table falls back to white instead of reading past its end.
    const int colour = item.tval < item_class_code_count ? class_colours[item.tval] : colour_white;
    char text[32];
    if (in_home()) {
        ItemName name = name_of(item, 12);
        name.text[weights ? 65 : 75] = '\0';
        put_text_colour(colour, name.text, row, name_column);
        if (weights) {
            // Weights are kept in tenths of a pound, so 153 prints as 15.3.
            format_into(text, sizeof text, "%3d.%d lb", item.wgt / 10, item.wgt % 10);
            put_text(text, row, 68);
        }
        return;
    }
    ItemName name = known_name_of(item, 12);
    // A name cut to 58 characters runs from column 5 to column 62, so the weight at 61 covers its
    // last two. The numbers therefore have to be written after the name.
    name.text[weights ? 58 : 65] = '\0';
    put_text_colour(colour, name.text, row, name_column);
    if (weights) {
        format_into(text, sizeof text, "%3d.%d", item.wgt / 10, item.wgt % 10);
        put_text(text, row, 61);
    }
    // Both formats have the same width, so prices line up with or without the F.
    format_into(text, sizeof text, (item.ident & IDENT_FIXED_PRICE) ? "%9ld F" : "%9ld  ",
                static_cast<long>(stock_list_price(item)));
    put_text(text, row, price_column);
}

void draw_stock_page(int page) {
    const StoreRecord& store = *current_store;
    int row = first_stock_row;
    for (int slot = page; slot < page + STOCK_PAGE_LINES && slot < store.stock_count; ++slot, ++row) draw_stock_line(slot);
    // row stands just after the last line drawn, so this wipes what a longer page left behind. The
    // "-more-" goes into that same row and has to be written afterwards.
    for (int r = row; r <= last_stock_row; ++r) clear_row(r);
    // Eight blanks cover a title such as "(Page 1)", which would otherwise stay when the stock
    // shrinks to a single page.
    put_text("        ", heading_row, page_title_column);
    if (store.stock_count > STOCK_PAGE_LINES) {
        put_text("-more-", row, 3);
        char title[24];
        format_into(title, sizeof title, "(Page %d)", page / STOCK_PAGE_LINES + 1);
        put_text(title, heading_row, page_title_column);
    }
}

void draw_store_screen(int page) {
    terminal_blank_all();
    const bool weights = option_on(opt::show_weights);
    if (in_home()) {
        put_text("Your Home", title_row, 30);
        put_text("Item Description", heading_row, 3);
        if (weights) put_text("Weight", heading_row, 70);
    } else {
        // Looked up only outside the home, whose keepers have no race that race_record could name.
        const ShopOwner& keeper = current_keeper();
        char line[96];
        format_into(line, sizeof line, "%s (%s)", keeper.name, race_record(keeper.race).name);
        put_text(line, title_row, 5);
        const FieldRecord& entrance = field_list[current_entrance];
        const char* name = field_kinds[entrance.kind].name;
        format_into(line, sizeof line, "%s (%ld)", name ? name : "", static_cast<long>(keeper.max_cost) * 100);
        put_line(line, title_row, 45);
        put_text("Item Description", heading_row, 3);
        if (weights) put_text("Weight", heading_row, 60);
        put_text("Price", heading_row, 72);
    }
    draw_store_gold();
    draw_stock_page(page);
}

bool ask_stock_letter(int& choice, const char* prompt, int first, int last) {
    int32_t replayed = 0;
    // A replayed choice counts only if it fits the lines on show now, which may be fewer than when
    // it was made; otherwise the player is asked as usual.
    if (pop_repeat_key(&replayed) && replayed >= first && replayed <= last) {
        choice = replayed;
        return true;
    }
    flush_message_line();
    char asked[160];
    format_into(asked, sizeof asked, "(Items %c-%c, ESC to exit) %s", 'a' + first, 'a' + last, prompt);
    while (true) {
        uint8_t key = 0;
        if (!prompt_for_key(asked, &key)) return false;
        if (key >= 'a' + first && key <= 'a' + last) {
            // This is the line on the page, not a stock slot; the callers add the page.
            choice = key - 'a';
            break;
        }
        ring_alert_bell();
    }
    clear_row(0);
    // Kept for a repeat of the command, where the pop at the top picks it up.
    push_repeat_key(choice);
    return true;
}

void store_buy_command(int& page) {
    StoreRecord& store = *current_store;
    const bool home = in_home();
    if (store.stock_count <= 0) {
        show_message(home ? "Your home is empty." : "I am currently out of stock.");
        return;
    }
    // The last page may be shorter than a full one, and letters beyond its end must not be
    // accepted.
    const int lines = std::min(STOCK_PAGE_LINES, store.stock_count - page);
    int choice = 0;
    if (!ask_stock_letter(choice, home ? "Which item do you want to take? " : "Which item are you interested in? ", 0,
                          lines - 1))
        return;
    const int slot = page + choice;
    Item& stack = store.stock[slot];
    // Tried with a single object first, so that a full pack is reported before a quantity is asked
    // for. The chosen amount is tested again below, since a pack that takes one may not take ten.
    if (!pack_has_room(copy_of(stack, 1))) {
        show_message("You cannot carry that many different items.");
        return;
    }
    int32_t price_each = 0;
    // The keeper's final price for one. A fixed-price stack costs exactly this, and a haggle is
    // measured against it below.
    if (!home) price_each = store_price_for(stack, current_keeper().min_inflation, false);
    int amount = 1;
    if (stack.number > 1) {
        if (!home && (stack.ident & IDENT_FIXED_PRICE))
            show_message_formatted("That costs %ld gold per item.", static_cast<long>(price_each));
        amount = prompt_for_quantity(nullptr, stack.number);
        if (amount <= 0) return;
    }
    // Still only a trial: the stack keeps its number and charges, so the returns before the deal
    // have nothing to undo.
    Item copy = copy_of(stack, amount);
    if (!pack_has_room(copy)) {
        show_message("You cannot carry that many items.");
        return;
    }
    const int count_before = store.stock_count;
    if (home) {
        // From here the move is real. The copy is made afresh, and split_charges shares the
        // charges out between it and the stack, which copy_of does not do.
        copy = stack;
        copy.number = static_cast<uint8_t>(amount);
        split_charges(stack, copy, amount);
        const int carried = add_to_pack(copy);
        if (carried >= 0) report_carried(carried);
        run_pending_updates_and_redraws();
        stock_change_number(slot, -amount);
        stock_remove_if_empty(slot);
        // A changed count means the slot was emptied and removed, so more than one line of the
        // page is out of date.
        if (store.stock_count != count_before) {
            page = page_after_removal(page);
            draw_stock_page(page);
            adjust_virtue(VIRTUE_DILIGENCE, 1);
        } else {
            draw_stock_line(slot);
        }
        return;
    }
    // The total is worked out in 64 bits: a price per item may reach the
    // largest that 32 hold.
    int64_t price = int64_t{price_each} * amount;
    if (!(stack.ident & IDENT_FIXED_PRICE)) {
        show_message_formatted("Buying %s (%c).", known_name_of(copy, 4).text, 'a' + choice);
        flush_message_line();
        int32_t agreed = 0;
        const bool cancelled = haggle_purchase(copy, agreed);
        // Neither gold nor stock has changed yet. If the keeper has locked up, visit_store ends
        // the visit after this command.
        if (locked(store) || cancelled) return;
        // Bargaining all the way to the final price fixes it for the stack, and later purchases
        // from it skip the haggle. For three items at 40 each the agreed price has to be 120.
        if (agreed == price) stack.ident |= IDENT_FIXED_PRICE;
        price = agreed;
    }
    // Compared in 64 bits. Once it passes, the subtraction below cannot go below zero and fits the
    // gold again.
    if (player->gold < price) {
        show_message("You do not have enough gold.");
        return;
    }
    say_deal_done();
    play_sound_event(sound_bought);
    store_forgive_insult();
    player->gold = static_cast<int32_t>(player->gold - price);
    draw_store_gold();
    mark_kind_aware(copy);
    // The mark belongs to the store's stack and must not travel into the pack.
    copy.ident &= static_cast<uint8_t>(~IDENT_FIXED_PRICE);
    show_message_formatted("You bought %s for %ld gold.", name_of(copy, 4).text, static_cast<long>(price));
    copy.inscription = 0;
    copy.feeling = 0;
    const int carried = add_to_pack(copy);
    if (carried >= 0) report_carried(carried);
    if (stack.tval == TV_WAND || stack.tval == TV_ROD || stack.tval == TV_STAFF) {
        stack.ac = 0;
        // The copy got its share of the charges without the stack losing any, so they are taken
        // off here: if the copy holds 4 of 12, 8 remain. This has to come before the removal
        // below, after which stack may no longer refer to the same goods.
        stack.pval = static_cast<int16_t>(stack.pval - copy.pval);
    }
    run_pending_updates_and_redraws();
    stock_change_number(slot, -amount);
    stock_remove_if_empty(slot);
    if (store.stock_count == 0) {
        if (rng_below(retire_chance) != 0) {
            show_message("The shopkeeper brings out new stock.");
        } else {
            show_message("The shopkeeper retires.");
            store_new_owner(store);
        }
        // A new owner is chosen first, so these turnovers already run under him.
        for (int i = 0; i < STORE_RESTOCK_TURNOVERS; ++i) store_turnover();
        page = 0;
        // The whole screen is drawn, not just the stock, because the title may have to name a new
        // keeper.
        draw_store_screen(page);
    } else if (store.stock_count != count_before) {
        page = page_after_removal(page);
        draw_stock_page(page);
    } else {
        draw_stock_line(slot);
    }
}

void store_sell_command(int& page) {
    StoreRecord& store = *current_store;
    const bool home = in_home();
    // A store offers only what it would keep: what its entrance's testers
    // refuse would be paid for and then thrown away.
    item_tester_hook = home ? nullptr : store_accepts_item;
    int index = 0;
    if (!choose_item(&index, home ? "Drop which item? " : "Sell which item? ", "You have nothing that I want.",
                     USE_EQUIPMENT | USE_PACK | USE_FLOOR))
        return;
    // A reference to the player's own stack, so identifying it and splitting its charges below
    // change it in place.
    Item& item = item_record(index);
    // Holds back only what is worn; a cursed object in the pack can still be sold or dropped.
    if (index >= INVEN_WIELD && (item.ident & IDENT_CURSED)) {
        show_message("Hmmm, it seems to be cursed.");
        return;
    }
    int amount = 1;
    if (item.number > 1) {
        amount = prompt_for_quantity(nullptr, item.number);
        if (amount <= 0) return;
    }
    Item copy = item;
    copy.number = static_cast<uint8_t>(amount);
    // Gives the copy its share so that the haggle prices the right number of charges. Two of four
    // wands with pval 10 and ac 2 get 12 * 2 / 4 - 2 = 4, and a result below zero becomes 0. One
    // of three rods with pval 30 gets 10.
    if (copy.tval == TV_WAND || copy.tval == TV_STAFF)
        copy.pval = static_cast<int16_t>(std::max((item.pval + item.ac) * amount / item.number - item.ac, 0));
    else if (copy.tval == TV_ROD)
        copy.pval = static_cast<int16_t>(item.pval * amount / item.number);
    // Taken before a store clears the inscription, so the messages name the object as the player
    // has marked it.
    const ItemName noted = name_of(copy, 3);
    if (!home) {
        copy.inscription = 0;
        copy.feeling = 0;
    }
    // Asked before any price is discussed, so the player does not haggle over something that
    // cannot be kept.
    if (!store_can_take(copy)) {
        show_message(home ? "Your home is full." : "I have not the room in my store to keep it.");
        return;
    }
    if (home) {
        split_charges(item, copy, amount);
        show_message_formatted("You drop %s (%c).", noted.text, chosen_letter(index));
        // The copy stands on its own by now, so the original can leave the pack before the home
        // takes the copy.
        take_from_chosen(index, amount);
        const int slot = home_add_item(copy);
        if (slot >= 0) {
            page = slot / STOCK_PAGE_LINES * STOCK_PAGE_LINES;
            draw_stock_page(page);
        }
        return;
    }
    show_message_formatted("Selling %s (%c).", noted.text, chosen_letter(index));
    flush_message_line();
    int32_t price = 0;
    const bool cancelled = haggle_sale(copy, price);
    // Nothing has been taken or paid so far, so the player keeps the object.
    if (locked(store) || cancelled) return;
    say_deal_done();
    play_sound_event(sound_sold);
    store_forgive_insult();
    // Added in 64 bits and capped, so a rich player's gold stops at the maximum instead of turning
    // negative.
    player->gold = static_cast<int32_t>(std::min<int64_t>(int64_t{player->gold} + price, STORE_PRICE_MAX));
    draw_store_gold();
    // Has to be worked out before the identification below: it is what the goods seemed to be
    // worth, and the keeper's reaction compares it with the true value.
    const int64_t guess = int64_t{item_value(copy)} * copy.number;
    identify_item(item);
    // Copied anew so that the sold goods carry what the identification revealed. That overwrites
    // the number and charges, which are then set a second time.
    copy = item;
    copy.number = static_cast<uint8_t>(amount);
    split_charges(item, copy, amount);
    const int64_t value = int64_t{item_value(copy)} * copy.number;
    show_message_formatted("You sold %s for %ld gold.", name_of(copy, 3).text, static_cast<long>(price));
    if (!(copy.tval == TV_FIGURINE && value > 0))
        react_to_sale_price(price, static_cast<int32_t>(std::min<int64_t>(value, STORE_PRICE_MAX)),
                            static_cast<int32_t>(std::min<int64_t>(guess, STORE_PRICE_MAX)));
    if (copy.tval != TV_LITE) copy.timeout = 0;
    if (copy.tval == TV_WAND || copy.tval == TV_STAFF) copy.ac = 0;
    take_from_chosen(index, amount);
    const int slot = store_add_item(copy);
    // A negative slot means there is no line to turn to, so the page stays where it is; the sale
    // stands all the same.
    if (slot >= 0) {
        page = slot / STOCK_PAGE_LINES * STOCK_PAGE_LINES;
        draw_stock_page(page);
    }
}

void store_examine_command(int page) {
    const StoreRecord& store = *current_store;
    if (store.stock_count <= 0) {
        show_message(in_home() ? "Your home is empty." : "I am currently out of stock.");
        return;
    }
    const int lines = std::min(STOCK_PAGE_LINES, store.stock_count - page);
    int choice = 0;
    if (!ask_stock_letter(choice, "Which item do you want to examine? ", 0, lines - 1)) return;
    const Item& item = store.stock[page + choice];
    // Full knowledge is required even in a store, whose list shows more about an item than the
    // player may have learned.
    if (!(item.ident & IDENT_FULLY_KNOWN)) {
        show_message("You have no special knowledge about that item.");
        return;
    }
    // The name the list shows: a store's stock is known to its keeper.
    show_message_formatted("Examining %s...", (in_home() ? name_of(item, 4) : known_name_of(item, 4)).text);
    if (!show_item_information(item)) show_message("You see nothing special.");
}

void store_dispatch_key(int& page) {
    track_repeat_command();
    int code = player->command_code;
    if (option_on(opt::rogue_like_commands) && code == 'l') code = 'x';
    const StoreRecord& store = *current_store;
    switch (code) {
    case escape_key: store_leave = true; return;
    case ' ':
        if (store.stock_count <= STOCK_PAGE_LINES) {
            show_message("Entire inventory is shown.");
        } else {
            page += STOCK_PAGE_LINES;
            // Going past the last page wraps round to the first.
            if (page >= store.stock_count) page = 0;
            draw_stock_page(page);
        }
        return;
    case 'g': store_buy_command(page); return;
    case 'd': store_sell_command(page); return;
    case 'x': store_examine_command(page); return;
    case '\r': return;
    default: break;
    }
    if (!dispatch_ordinary_store_key(code)) {
        show_message("That command does not work in stores.");
        return;
    }
    // The sheet, the redraw and the options leave the screen to be drawn.
    if (code == 'C' || code == ctrl('R') || code == '=') draw_store_screen(page);
}

void visit_store(int16_t entrance) {
    const int slot = find_store_slot_here();
    if (slot < 0) {
        show_message("Could not locate building!");
        return;
    }
    StoreRecord* store = &towns[player->town_index].stores[slot];
    current_entrance = entrance;
    current_store = store;
    // Read after current_entrance is set, since the call takes no argument. The price rule depends
    // on these flags, so each visit has to set them before a price is shown.
    current_building_flags = current_entrance_data()[ENTRANCE_FLAGS];
    if (locked(*store) || option_on(opt::ironman_shops)) {
        show_message("The doors are locked.");
        return;
    }
    store->capacity = (current_building_flags & STORE_FLAG_SMALL) ? STORE_SMALL_CAPACITY : STORE_STOCK_SLOTS;
    const bool fresh = attach_store_stock(*store);
    // Whole turnover periods since last_visit, computed in 64 bits so that the difference cannot
    // overflow.
    const int64_t away = (int64_t{game_turn} - store->last_visit) / STORE_TURNOVER_TURNS;
    // A freshly attached stock gets one turnover more, so even a first visit has one. A negative
    // time counts as none, and the cap bounds the loop after a long absence.
    const int turnovers = static_cast<int>(std::min<int64_t>(std::max<int64_t>(away, 0) + (fresh ? 1 : 0), STORE_TURNOVERS_MAX));
    if (turnovers > 0) {
        for (int i = 0; i < turnovers; ++i) store_turnover();
        // Moved on only when something was turned over, so short visits add up. If a turnover took
        // 1000 turns, calls at 600 and 1200 turns would give none and then one; resetting the time
        // on each call would give none at all.
        store->last_visit = game_turn;
    }
    clear_view_grids();
    screen_busy = 1;
    // Clears a repeat count and a queued command brought in from outside, so that they do not act
    // on the store.
    player->command_count = 0;
    player->command_repeat = 0;
    player->command_queued = 0;
    int page = 0;
    draw_store_screen(page);
    store_leave = false;
    while (!store_leave) {
        clear_row(1);
        // Prices follow charisma, and a command such as changing equipment can alter it. The value
        // is kept so that the page can be drawn again with new prices.
        const int charisma = player->stat_use[STAT_CHR];
        clear_rows_from(command_row);
        show_command_lines();
        read_next_command(1);
        store_dispatch_key(page);
        // Set again on each round, because the handler of the last key may have changed it.
        screen_busy = 1;
        run_pending_notices();
        run_pending_updates_and_redraws();
        // Comes after the pending work, so that the pack has settled before its overflow slot is
        // looked at.
        handle_pack_overflow(page);
        if (player->stat_use[STAT_CHR] != charisma) draw_stock_page(page);
        // The buying and selling commands merely return when the keeper storms off; this is what
        // puts the player out of the door.
        if (locked(*store)) store_leave = true;
    }
    leave_store_screen();
}
