// A visit to a store or the home: the screen, its commands and the way in
// and out, which the town buildings share.
#pragma once

#include <cstdint>

struct StoreRecord;

// Stock lines on one page of the screen.
inline constexpr int STOCK_PAGE_LINES = 12;

// The slot of the player's current town whose entrance is the player's
// grid (the last one when several are), or -1.
int find_store_slot_here();
// The ordinary item and interface commands that work inside a store or a
// building: whether the code was one of them (and its command ran). 'C' and
// ^R leave the screen for the caller to draw again.
bool dispatch_ordinary_store_key(int code);
// The way out of a store or a building: no time used, the map and the panels
// back.
void leave_store_screen();

// The whole visit of the store whose entrance field this is.
void visit_store(int16_t entrance);

void draw_store_screen(int page);
void draw_stock_page(int page);
void draw_stock_line(int slot);
void draw_store_gold();
// A line of the page, letters first .. last; false on Escape.
bool ask_stock_letter(int& choice, const char* prompt, int first, int last);
// One command of the visit: buying, selling, examining, paging and the
// ordinary commands. Sets store_leave to end the visit.
void store_dispatch_key(int& page);
void store_buy_command(int& page);
void store_sell_command(int& page);
void store_examine_command(int page);
extern bool store_leave;
