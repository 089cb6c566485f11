/*
 * Runs four betting games through one loop: play_game asks for the wager, calls a bet function
 * that draws the outcome and returns it with its odds, and hands both to settle_gambling_bet,
 * which moves the gold and asks whether to go on. The bet functions never touch the player's gold.
 * Once a wager is accepted, a saved screen and the quick random mode stay in force until
 * end_gambling_game undoes both, so the two calls must be paired.
 */
#include "world/casino.h"

#include <array>
#include <cstdint>

#include "game/game_loop.h"
#include "player/player_record.h"
#include "records/text_viewer.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "world/store_prices.h"
#include "world/town_buildings.h"

namespace {

constexpr int wager_text_length = 32;
constexpr int name_row = 5;
constexpr int name_column = 2;
constexpr int result_column = 37;

// Set by ask_gambling_wager and read by end_gambling_game, so the closing remark judges the whole
// run of bets and not just the last one.
int32_t gold_before_game = 0;

void switch_quick_random(bool on, uint32_t seed = 0) {
    if (on) random_state.rng_quick_state = seed;
    random_state.rng_quick_mode = on ? 1 : 0;
}

void show_game_name(const char* name) { put_text_colour(colour_green, name, name_row, name_column); }

// One bet after another until the player stops or cannot cover the wager.
template <typename Bet>
void play_game(Bet bet) {
    const int32_t wager = ask_gambling_wager();
    // On 0 the screen is already put back and the random mode was never switched, so
    // end_gambling_game must not run.
    if (wager == 0) return;
    for (;;) {
        const auto [won, odds] = bet();
        if (!settle_gambling_bet(won, odds, wager)) break;
    }
    end_gambling_game();
}

struct BetResult {
    bool won;
    // Gold won per gold wagered; ignored on a loss.
    int odds;
};

struct PictureArt {
    uint8_t colour;
    std::array<const char*, 8> rows;
    const char* label;
};

// Indexed by SlotPicture, so the order must follow that enum. Each row is 8 characters wide, which
// fits the 9-column spacing of the reels in dice_slots_bet.
const std::array<PictureArt, SLOT_PICTURE_COUNT> slot_pictures = {{
    {colour_yellow,
     {"   ####.", "  #    #", " #     #", "#      #", "#      #", "#     # ", "#    #  ", ".####   "},
     " Lemon  "},
    {colour_orange,
     {"   ##   ", "  #..#  ", " #....# ", "#......#", "#......#", " #....# ", "  #..#  ", "   ##   "},
     " Orange "},
    {colour_slate,
     {"   /\\   ", "   ##   ", "   ##   ", "   ##   ", "   ##   ", "   ##   ", " ###### ", "   ##   "},
     " Sword  "},
    {colour_slate,
     {" ###### ", "#      #", "# ++++ #", "# +==+ #", "#  ++  #", " #    # ", "  #  #  ", "   ##   "},
     " Shield "},
    {colour_violet,
     {"   ##   ", " ###### ", "########", "########", "########", " ###### ", "  ####  ", "   ##   "},
     "  Plum  "},
    {colour_red,
     {"      ##", "   ###  ", "  #..#  ", "  #..#  ", " ###### ", "#..##..#", "#..##..#", " ##  ## "},
     " Cherry "},
}};

const std::array<const char*, SLOT_PICTURE_COUNT> picture_names = {"Lemon", "Orange", "Sword",
                                                                   "Shield", "Plum", "Cherry"};

BetResult in_between_bet() {
    show_game_name("In Between");
    const int first = 1 + rng_below(10);
    const int second = 1 + rng_below(10);
    const int red = 1 + rng_below(10);
    char text[80];
    format_into(text, sizeof text, "Black die: %d       Black Die: %d", first, second);
    put_text(text, 8, 3);
    format_into(text, sizeof text, "Red die: %d", red);
    put_text(text, 11, 14);
    // The red die must fall strictly between the others, in either order: 3 and 7 win on 4, 5 or
    // 6, a tie with either loses, and equal or neighbouring black dice cannot win.
    const bool won = (red > first && red < second) || (red < first && red > second);
    return {won, 3};
}

BetResult craps_bet() {
    show_game_name("Craps");
    int die1 = 1 + rng_below(6);
    int die2 = 1 + rng_below(6);
    const int point = die1 + die2;
    char text[80];
    format_into(text, sizeof text, "First roll: %d %d    Total: %d", die1, die2, point);
    put_text(text, 7, 5);
    if (point == 7 || point == 11) return {true, 1};
    if (point == 2 || point == 3 || point == 12) return {false, 1};
    // Only 4, 5, 6, 8, 9 or 10 get here as the point, so the tests for the point and for 7 can
    // never both hold. With a point of 8, an 8 wins, a 7 loses and anything else, even 11 or 2,
    // rolls again.
    for (;;) {
        show_message("Hit any key to roll again");
        show_message(nullptr);
        die1 = 1 + rng_below(6);
        die2 = 1 + rng_below(6);
        const int total = die1 + die2;
        format_into(text, sizeof text, "Roll result: %d %d   Total:     %d", die1, die2, total);
        put_text(text, 8, 5);
        if (total == point) return {true, 1};
        if (total == 7) return {false, 1};
    }
}

BetResult wheel_bet() {
    show_game_name("Wheel");
    put_text("1  2  3  4  5  6  7  8  9 10", 7, 5);
    put_text("--------------------------------", 8, 3);
    const int pick = prompt_for_quantity("Pick a number (1-10): ", 10);
    show_message(nullptr);
    const int winner = 1 + rng_below(10);
    char text[80];
    format_into(text, sizeof text, "The wheel spins to a stop and the winner is %d", winner);
    put_text(text, 13, 3);
    put_line("", 9, 0);
    // Puts the star under the winner's last digit: 1 gives column 5 and 10 gives column 32.
    put_text("*", 9, 3 * winner + 2);
    return {pick == winner, 8};
}

BetResult dice_slots_bet() {
    show_game_name("Dice Slots");
    const int reel1 = rng_below(SLOT_PICTURE_COUNT);
    const int reel2 = rng_below(SLOT_PICTURE_COUNT);
    const int reel3 = rng_below(SLOT_PICTURE_COUNT);
    char text[80];
    format_into(text, sizeof text, "%s %s %s", picture_names[static_cast<size_t>(reel1)],
                picture_names[static_cast<size_t>(reel2)], picture_names[static_cast<size_t>(reel3)]);
    put_text(text, 15, result_column);
    put_text("/--------------------------\\", 7, 2);
    put_text("\\--------------------------/", 17, 2);
    draw_slot_picture(8, 3, reel1);
    draw_slot_picture(8, 12, reel2);
    draw_slot_picture(8, 21, reel3);
    const int odds = dice_slots_odds(reel1, reel2, reel3);
    return {odds > 0, odds};
}

}  // namespace

// Three alike pay (first + 1) squared: 9 for swords, 16 for shields, 25 for plums, 36 for
// cherries. Lemons and oranges are set apart, since the formula would give them just 1 and 4.
int dice_slots_odds(int first, int second, int third) {
    if (first == second && second == third) {
        if (first == SLOT_LEMON) return 4;
        if (first == SLOT_ORANGE) return 6;
        return (first + 1) * (first + 1);
    }
    // Two leading cherries pay by the third picture, from 2 with a lemon to 6 with a plum; three
    // cherries were caught above.
    if (first == SLOT_CHERRY && second == SLOT_CHERRY) return third + 2;
    return 0;
}

void show_gambling_rules() {
    push_screen();
    browse_text_file("gambling.txt", nullptr, 0, 0);
    pop_screen();
}

// The screen is pushed first, so each path that returns 0 pops it again, while an accepted wager
// leaves it pushed for end_gambling_game.
int32_t ask_gambling_wager() {
    gold_before_game = player->gold;
    push_screen();
    if (player->gold <= 0) {
        show_message("Hey! You don't have gold - get out of here!");
        show_message(nullptr);
        pop_screen();
        return 0;
    }
    clear_screen_rows(5, 23);
    int32_t maximum = player->level <= 9 ? player->level * 100 : player->level * 1000;
    if (maximum > player->gold) maximum = player->gold;
    char prompt[80];
    format_into(prompt, sizeof prompt, "Your wager (1-%ld) ? ", static_cast<long>(maximum));
    char typed[wager_text_length + 1] = "";
    if (!prompt_for_text(prompt, typed, wager_text_length)) {
        pop_screen();
        return 0;
    }
    int32_t wager = read_offer_number(typed);
    // Tested before the table limit: at level 5 with 800 gold the limit is 500, so 900 ends the
    // game, 600 is cut to 500, and zero or less becomes 1.
    if (wager > player->gold) {
        show_message("Hey! You don't have the gold - get out of here!");
        show_message(nullptr);
        pop_screen();
        return 0;
    }
    if (wager > maximum) {
        show_message_formatted("I'll take %ld gold of that. Keep the rest.", static_cast<long>(maximum));
        wager = maximum;
    } else if (wager <= 0) {
        show_message("Ok, we'll start with 1 gold.");
        wager = 1;
    }
    show_message(nullptr);
    char text[80];
    format_into(text, sizeof text, "Gold before game: %9ld", static_cast<long>(player->gold));
    put_text(text, 20, 2);
    format_into(text, sizeof text, "Current Wager:    %9ld", static_cast<long>(wager));
    put_text(text, 21, 2);
    switch_quick_random(true, static_cast<uint32_t>(seed_clock()));
    return wager;
}

// The stake is not taken beforehand: with 50 wagered at odds 3, gold rises by 150 or falls by 50.
// The wager must not exceed the gold on entry, or a loss would take it below zero;
// ask_gambling_wager ensures this for the first bet and the check after the key for later ones.
bool settle_gambling_bet(bool won, int odds, int32_t wager) {
    char text[80];
    if (won) {
        put_text("YOU WON", 16, result_column);
        player->gold += odds * wager;
        format_into(text, sizeof text, "Payoff: %ld", static_cast<long>(odds) * wager);
        put_text(text, 17, result_column);
    } else {
        put_text("You Lost", 16, result_column);
        player->gold -= wager;
        put_line("", 17, result_column);
    }
    format_into(text, sizeof text, "Current Gold:     %9ld", static_cast<long>(player->gold));
    put_text(text, 22, 2);
    put_text("Again(Y/N)?", 18, result_column);
    place_cursor(18, 49);
    const uint8_t key = read_menu_key();
    if (key != 'y' && key != 'Y') return false;
    if (wager <= player->gold) return true;
    show_message("Hey! You don't have the gold - get out of here!");
    show_message(nullptr);
    return false;
}

void end_gambling_game() {
    switch_quick_random(false);
    put_line("", 18, result_column);
    // Breaking even counts as winning.
    if (player->gold >= gold_before_game) show_message("You came out a winner! We'll win next time, I'm sure.");
    else show_message("You lost gold! Haha, better head home.");
    show_message(nullptr);
    pop_screen();
}

// A number outside the pictures draws nothing. The label goes on row + 8, so reels drawn at row 8
// end at row 16, just above the frame's lower edge.
void draw_slot_picture(int row, int column, int picture) {
    if (picture < 0 || picture >= SLOT_PICTURE_COUNT) return;
    const PictureArt& art = slot_pictures[static_cast<size_t>(picture)];
    for (int line = 0; line < 8; ++line) {
        // The sword's hilt is wood.
        const int colour = picture == SLOT_SWORD && line >= 6 ? colour_umber : art.colour;
        put_text_colour(colour, art.rows[static_cast<size_t>(line)], row + line, column);
    }
    put_line_colour(art.colour, art.label, row + 8, column);
}

void play_in_between() { play_game(in_between_bet); }
void play_craps() { play_game(craps_bet); }
void play_wheel() { play_game(wheel_bet); }
void play_dice_slots() { play_game(dice_slots_bet); }
