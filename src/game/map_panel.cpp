#include "game/map_panel.h"

#include <algorithm>

#include "data/array_limits.h"
#include "data/monster_race_file.h"
#include "level/level_changes.h"
#include "monster/monster_list.h"
#include "monster/monster_reactions.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/format.h"
#include "terminal/option_table.h"
#include "terminal/terminal.h"
#include "world/wild_blocks.h"
#include "level/grid.h"

int16_t panel_row_min = 0;
int16_t panel_row_max = 0;
int16_t panel_col_min = 0;
int16_t panel_col_max = 0;
int16_t panel_row_offset = 0;
int16_t panel_col_offset = 0;
int16_t map_height = 0;
int16_t map_width = 0;

namespace {

// The panel's size: the terminal less the message row and the status row,
// and less the side panel's columns.
struct PanelSize {
    int h;
    int w;
};
PanelSize panel_size() {
    int width = 0;
    int height = 0;
    terminal_dimensions(&width, &height);
    return {height - 2, width - 14};
}

// Without a terminal of some size there is no panel to keep anywhere, and
// half a screen would be no step at all.
bool panel_has_room(const PanelSize& size) { return size.h >= 2 && size.w >= 2; }

// The surface of the plain town never scrolls.
bool fixed_town_panel() { return player->depth == 0 && option_on(opt::vanilla_town); }

// Stores a new panel corner; whether it differs from the old one.
bool move_panel_to(int r, int c) {
    if (r == panel_row_min && c == panel_col_min) return false;
    panel_row_min = static_cast<int16_t>(r);
    panel_col_min = static_cast<int16_t>(c);
    return true;
}

// What follows a move of the panel that the player's own moves caused.
void panel_followed_player() {
    if (option_on(opt::disturb_panel) && !option_on(opt::center_player)) interrupt_player(false);
    update_panel_bounds();
    player->update |= UPDATE_MONSTERS;
    player->redraw |= REDRAW_MAP;
    player->window |= WINDOW_OVERHEAD | WINDOW_DUNGEON;
}

// One axis of the half-screen scrolling: the new first row or column for
// the player at p, with the panel showing first..last.
int scrolled_start(int p, int first, int last, int size, int margin, int limit) {
    int start = first;
    if (p > last - margin) {
        while (p > start + size - margin) start += size / 2;
        start = std::min(start, limit);
    }
    if (p < first + margin) {
        while (p < start + margin) start -= size / 2;
        start = std::max(start, 0);
    }
    return start;
}

}  // namespace

void update_panel_bounds() {
    int width = 80;
    int height = 24;
    terminal_dimensions(&width, &height);
    panel_row_offset = static_cast<int16_t>(panel_row_min - 1);
    panel_row_max = static_cast<int16_t>(panel_row_min + height - 3);
    panel_col_max = static_cast<int16_t>(panel_col_min + width - 15);
    panel_col_offset = static_cast<int16_t>(panel_col_min - 13);
}

bool scroll_panel(int dy, int dx) {
    const PanelSize size = panel_size();
    if (!panel_has_room(size)) return false;
    int r = panel_row_min + dy * (size.h / 2);
    if (r > level_max_y - size.h) r = level_max_y - size.h;
    if (r < level_min_y) r = level_min_y;
    int c = panel_col_min + dx * (size.w / 2);
    if (c > level_max_x - size.w) c = level_max_x - size.w;
    if (c < level_min_x) c = level_min_x;
    if (fixed_town_panel()) {
        const int s = static_cast<int>(wild_size);
        r = 8 * s - size.h / 2 - 5;
        c = 8 * s - size.w / 2 - 15;
    }
    if (!move_panel_to(r, c)) return false;
    update_panel_bounds();
    player->update |= UPDATE_MONSTERS;
    player->redraw |= REDRAW_MAP;
    run_pending_updates_and_redraws();
    return true;
}

void keep_player_in_panel() {
    if (fixed_town_panel()) {
        scroll_panel(0, 0);
        return;
    }
    const PanelSize size = panel_size();
    if (!panel_has_room(size)) return;
    const int top_limit = std::max(0, map_height - size.h);
    const int left_limit = std::max(0, map_width - size.w);
    const int py = player->y;
    const int px = player->x;
    int r = panel_row_min;
    int c = panel_col_min;
    if (option_on(opt::center_player) && (!option_on(opt::avoid_center) || !player->running)) {
        r = std::clamp(py - size.h / 2, 0, top_limit);
        c = std::clamp(px - size.w / 2, 0, left_limit);
    } else {
        r = scrolled_start(py, panel_row_min, panel_row_max, size.h, std::max<int>(panel_scroll_y, 2), top_limit);
        c = scrolled_start(px, panel_col_min, panel_col_max, size.w, std::max<int>(panel_scroll_x, 2), left_limit);
    }
    if (move_panel_to(r, c)) panel_followed_player();
}

void recenter_map_panel() {
    if (fixed_town_panel()) {
        scroll_panel(0, 0);
        return;
    }
    const PanelSize size = panel_size();
    if (!panel_has_room(size)) return;
    int r = player->y - size.h / 2;
    int c = player->x - size.w / 2;
    if (r + size.h > level_max_y) r = level_max_y - size.h;
    if (c + size.w > level_max_x) c = level_max_x - size.w;
    if (r < 0) r = 0;
    if (c < 0) c = 0;
    if (move_panel_to(r, c)) panel_followed_player();
}

const char* describe_monster_health(int index) {
    static char text[80];
    text[0] = '\0';
    if (!monster_is_live(index)) return text;
    const MonsterRecord& m = monster_list[index];
    // Undead, demons and things that never lived are not wounded but damaged.
    const bool living = m.race <= 0 || static_cast<size_t>(m.race) >= monster_races.count ||
                        race_is_living(monster_races.records[m.race]);
    // A maximum of 0 or less cannot be divided by: it reads as full health.
    const bool full = m.max_hp <= 0 || m.hp >= m.max_hp;
    const int percent = m.max_hp > 0 ? int{m.hp} * 100 / int{m.max_hp} : 100;
    const char* wounds = nullptr;
    if (full)
        wounds = living ? "unhurt" : "undamaged";
    else if (percent >= 60)
        wounds = living ? "somewhat wounded" : "somewhat damaged";
    else if (percent >= 25)
        wounds = living ? "wounded" : "damaged";
    else if (percent >= 10)
        wounds = living ? "badly wounded" : "badly damaged";
    else
        wounds = living ? "almost dead" : "almost destroyed";
    format_into(text, sizeof text, "%s", wounds);
    auto append = [](const char* suffix) {
        char longer[sizeof text];
        format_into(longer, sizeof longer, "%s, %s", text, suffix);
        format_into(text, sizeof text, "%s", longer);
    };
    if (m.stun) append("stunned");
    if (m.confusion) append("confused");
    if (m.fear && !m.sleep) append("afraid");
    if (m.sleep) {
        if (percent >= 80)
            format_into(text, sizeof text, "%s", "asleep");
        else
            append("asleep");
    }
    return text;
}
