#include "game/game_loop.h"

#include <ctime>

#include "data/field_kind_file.h"
#include "data/wilderness_kind_file.h"
#include "player/birth.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "records/player_name.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"

// Stand-in for the top-level game loop: it runs the first steps of a new
// game (the wilderness and field kinds, a generator seeded from the clock,
// the birth of a character) and then says where this build stops, since the
// town, the wilderness and the dungeon are not built yet.
void run_game(bool) {
    screen_busy = 1;
    load_wilderness_types();
    load_field_kinds();
    rng_seed(static_cast<uint32_t>(std::time(nullptr)));
    random_state.rng_quick_mode = 0;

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
    put_line("This build stops here: the town, the wilderness and the dungeon", 11, 6);
    put_line("are still being built.", 12, 6);
    prompt_press_any_key(23);
}
