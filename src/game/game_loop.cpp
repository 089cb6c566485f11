#include "game/game_loop.h"

#include <ctime>

#include "data/field_kind_file.h"
#include "data/wilderness_kind_file.h"
#include "level/level_gen.h"
#include "level/map_display.h"
#include "object/object_kinds.h"
#include "player/birth.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "records/player_name.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"

namespace {

// Centres the map panel on the player, as far as the level allows.
void centre_panel_on_player() {
    int width = 80;
    int height = 24;
    terminal_dimensions(&width, &height);
    const int rows = height - 2;
    const int columns = width - 14;
    auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; };
    panel_row_min = static_cast<int16_t>(clamp(player->y - rows / 2, level_min_y, level_max_y - rows));
    panel_col_min = static_cast<int16_t>(clamp(player->x - columns / 2, level_min_x, level_max_x - columns));
    update_panel_bounds();
}

// A look at the first dungeon level, drawn with the side panel; nothing can
// be done there yet.
void show_first_dungeon_level() {
    player->depth = 1;
    generate_level();
    character_in_play = 1;
    screen_busy = 0;
    centre_panel_on_player();
    player->update |= UPDATE_BONUS | UPDATE_HP | UPDATE_MANA | UPDATE_LIGHT | UPDATE_VIEW;
    player->redraw |= REDRAW_WIPE | REDRAW_MAP | REDRAW_SIDE_PANEL | REDRAW_STATUS_LINE;
    run_pending_updates_and_redraws();
    put_line("This build stops here: a first look at the dungeon. [Press any key]", 0, 0);
    terminal_refresh();
    read_key();
}

}  // namespace

// Stand-in for the top-level game loop: it runs the first steps of a new
// game (the wilderness and field kinds, a generator seeded from the clock,
// the birth of a character), shows a first dungeon level and then says where
// this build stops, since the town, the wilderness and play itself are not
// built yet.
void run_game(bool) {
    screen_busy = 1;
    load_wilderness_types();
    load_field_kinds();
    rng_seed(static_cast<uint32_t>(std::time(nullptr)));
    random_state.rng_quick_mode = 0;
    reset_visuals();

    create_character();

    terminal_blank_all();
    char line[160];
    const char* race = race_record(player->race_id).name;
    const char* class_name = class_record(player->class_id).name;
    if (player_name[0])
        format_into(line, sizeof line, "%s the %s %s is ready to set out.", player_name, race, class_name);
    else
        format_into(line, sizeof line, "The %s %s is ready to set out.", race, class_name);
    put_line(line, 9, 6);
    put_line("The town and the wilderness are still being built, and so is play", 11, 6);
    put_line("itself; this build shows a first dungeon level and stops there.", 12, 6);
    prompt_press_any_key(23);
    show_first_dungeon_level();
}
