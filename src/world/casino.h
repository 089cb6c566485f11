// The casino's games of chance and its page of rules.
#pragma once

#include <cstdint>

// The pictures of the slot machine's reels, in reel order.
enum SlotPicture : int { SLOT_LEMON, SLOT_ORANGE, SLOT_SWORD, SLOT_SHIELD, SLOT_PLUM, SLOT_CHERRY, SLOT_PICTURE_COUNT };

// "gambling.txt" in the text viewer over a saved screen.
void show_gambling_rules();
void play_in_between();
void play_craps();
void play_wheel();
void play_dice_slots();

// The wager of a new game, or 0 when there is none; a wager switches the
// quick random mode on, seeded from the clock's seconds.
int32_t ask_gambling_wager();
// Pays or takes the wager of one bet: whether to play another.
bool settle_gambling_bet(bool won, int odds, int32_t wager);
// The quick random mode off, the closing remark, the screen put back.
void end_gambling_game();
void draw_slot_picture(int row, int column, int picture);
// What the three reels pay for one gold: 0 when they lose.
int dice_slots_odds(int first, int second, int third);
