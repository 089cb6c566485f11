#include "world/store_screen.h"

#include <cstring>

#include "game/options_menu.h"
#include "game/player_turn.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/terminal.h"
#include "world/stores.h"
#include "world/towns.h"
#include "world/wild_blocks.h"

namespace {

constexpr int ctrl(char c) { return c & 0x1f; }

// The keys of the dungeon's own commands that a store screen lets through.
constexpr char ordinary_keys[] = "wtkeiI{}b?/C!\"@%&:V|~()";

}  // namespace

int find_store_slot_here() {
    const int index = player->town_index;
    if (index < 1 || index >= town_count) return -1;
    const TownRecord& town = towns[index];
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
    const bool ordinary = (code > 0 && code < 128 && std::strchr(ordinary_keys, code) != nullptr) ||
                          code == ctrl('I') || code == ctrl('F') || code == ctrl('O') || code == ctrl('P') ||
                          code == ctrl('R');
    if (!ordinary) return false;
    const CommandHandler handler = command_table[static_cast<size_t>(code)];
    if (handler) handler();
    return true;
}

void leave_store_screen() {
    player->energy_used = 0;
    screen_busy = 0;
    player->command_queued = 0;
    player->command_see = 0;
    show_message(nullptr);
    terminal_blank_all();
    player->update |= UPDATE_VIEW | UPDATE_MONSTERS;
    player->redraw |= REDRAW_EQUIPPY | REDRAW_STATUS_LINE | REDRAW_SIDE_PANEL | REDRAW_MAP;
    player->window |= WINDOW_OVERHEAD | WINDOW_DUNGEON;
}

// ---- Stand-ins, until the store screen lands. ----
void visit_store(int16_t) {}
// ---- End of stand-ins. ----
