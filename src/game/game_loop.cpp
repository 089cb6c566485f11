#include "game/game_loop.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include "data/field_kind_file.h"
#include "data/monster_race_file.h"
#include "data/pref_file.h"
#include "data/quests.h"
#include "data/vault_file.h"
#include "data/wilderness_kind_file.h"
#include "game/interface_commands.h"
#include "game/map_panel.h"
#include "game/player_turn.h"
#include "game/potion_mixing.h"
#include "game/world_upkeep.h"
#include "level/level_changes.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/level_gen.h"
#include "level/map_display.h"
#include "level/view.h"
#include "monster/monster_list.h"
#include "monster/monster_turns.h"
#include "monster/monster_placement.h"
#include "object/item.h"
#include "object/item_placement.h"
#include "object/flavours.h"
#include "object/object_kinds.h"
#include "game/program_entry.h"
#include "player/birth.h"
#include "player/bonuses.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/timed_effects.h"
#include "records/end_of_game.h"
#include "records/notes_file.h"
#include "records/player_name.h"
#include "records/save_load.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/quit.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"
#include "world/level_quests.h"
#include "world/stores.h"
#include "world/block_builder.h"
#include "world/towns.h"
#include "world/wild_blocks.h"
#include "world/wilderness_map.h"

// Written from the runs of equal gain: slow speeds crawl, 110..136 gain
// speed - 100, and the gain flattens out towards 49.
const std::array<uint8_t, 200> EnergyBySpeed = [] {
    std::array<uint8_t, 200> table{};
    struct Run {
        int first;
        int last;
        int gain;  // 0: speed - 100
    };
    constexpr Run runs[] = {
        {0, 69, 1},     {70, 86, 2},    {87, 94, 3},    {95, 99, 4},    {100, 103, 5},  {104, 105, 6},
        {106, 107, 7},  {108, 108, 8},  {109, 109, 9},  {110, 136, 0},  {137, 137, 36}, {138, 139, 37},
        {140, 141, 38}, {142, 143, 39}, {144, 146, 40}, {147, 149, 41}, {150, 152, 42}, {153, 155, 43},
        {156, 159, 44}, {160, 164, 45}, {165, 169, 46}, {170, 174, 47}, {175, 179, 48}, {180, 199, 49},
    };
    for (const Run& run : runs)
        for (int speed = run.first; speed <= run.last; ++speed)
            table[static_cast<size_t>(speed)] = static_cast<uint8_t>(run.gain ? run.gain : speed - 100);
    return table;
}();

int32_t game_turn = 0;
int16_t leaving_quest = 0;
uint32_t flavour_seed = 0;
uint32_t potion_mix_seed = 0;

namespace {
// A test aid: DREMOOR_SEED=N (decimal, below 2^32) seeds the generator with N
// in place of the clock, so that a session driving the built game from outside
// meets the same character, levels and monsters every run. Unset or not a
// number, the clock seeds as always.
int64_t fixed_seed_or_clock() {
    static const int64_t fixed = [] {
        const char* text = std::getenv("DREMOOR_SEED");
        if (text == nullptr || *text == '\0' || std::strlen(text) > 10) return int64_t{-1};
        int64_t value = 0;
        for (const char* c = text; *c != '\0'; ++c) {
            if (*c < '0' || *c > '9') return int64_t{-1};
            value = value * 10 + (*c - '0');
        }
        return value <= int64_t{std::numeric_limits<uint32_t>::max()} ? value : int64_t{-1};
    }();
    return fixed >= 0 ? fixed : static_cast<int64_t>(std::time(nullptr));
}
}  // namespace
ClockSource seed_clock = fixed_seed_or_clock;

namespace {

constexpr int list_slack = 32;         // free slots below which a list is compacted
constexpr int compaction_step = 64;
constexpr int32_t night_start_turn = 75001;
constexpr uint32_t seed_limit = 0x10000000;
constexpr int max_speed_index = 199;
constexpr int nightmare_speed_bonus = 5;


// A list with fewer than 32 free slots loses 64 entries; one whose live count
// lies far below its high-water mark only has its holes closed.
template <typename Compact>
void keep_list_in_shape(int live, int capacity, int high_water, Compact compact) {
    if (live + list_slack > capacity) compact(compaction_step);
    if (live + list_slack < high_water) compact(0);
}

// The notice, update, redraw and window work of a fixed point, the cursor on
// the player, and a refresh when fresh_after asks for one.
void fixed_point() {
    run_pending_work();
    move_cursor_to_grid(player->y, player->x);
    if (option_on(opt::fresh_after)) terminal_refresh();
}

bool level_goes_on() { return player->playing && !player->is_dead; }
bool level_goes_on_here() { return level_goes_on() && !player->leaving; }

void add_game_turn() {
    if (game_turn < std::numeric_limits<int32_t>::max()) ++game_turn;
}

void cheat_death() {
    if (player->social_class != 0) {
        player->age = 0;
        player->social_class = 0;
    }
    ++player->age;
    player->not_scored |= NOT_SCORED_CHEATED;
    show_message("You invoke wizard mode and cheat death.");
    show_message(nullptr);
    player->hp = player->max_hp;
    player->hp_fraction = 0;
    player->mana = player->max_mana;
    player->mana_fraction = 0;
    end_ailments();
    change_food_level(15000);
    if (player->recall_timer != 0) {
        show_message("A tension leaves the air around you...");
        show_message(nullptr);
        player->recall_timer = 0;
        player->redraw |= REDRAW_STATUS_LETTERS;
    }
    format_into(player->death_cause, sizeof player->death_cause, "%s", "Cheating death");
    player->is_dead = 0;
    player->depth = 0;
    switch_level_bounds(0);
    leaving_quest = 0;
    player->quest_index = 0;
    player->leaving = 1;
}

// The key set goes into the option table as well as its store, so that the
// options menu shows it, dumps it, and does not undo it at its next sync.
void choose_key_set(bool rogue_like) {
    option_byte(opt::rogue_like_commands) = rogue_like;
    option_table[opt::rogue_like_commands].value = rogue_like;
}

// A staircase under a player who took connected stairs.
void make_arrival_staircase(bool quest_level) {
    if (quest_level) player->create_down_stair = 0;
    if (player->depth == 0 || !option_on(opt::dungeon_stair) || option_on(opt::ironman_nightmare) ||
        option_on(opt::ironman_downward)) {
        player->create_down_stair = 0;
        player->create_up_stair = 0;
    }
    if (player->create_down_stair || player->create_up_stair) {
        GridCell& cell = grid_at(player->y, player->x);
        if (grid_accepts_object(cell)) {
            delete_items_at(player->y, player->x);
            cell.feature = player->create_down_stair ? FEAT_DOWN_STAIRS : FEAT_UP_STAIRS;
            cell.info |= GRID_MARK;
        }
    }
    player->create_down_stair = 0;
    player->create_up_stair = 0;
}

// The quest of the level being played, found when it began: the ways out
// change the depth before the level ends, so the depth no longer names it.
int level_quest = 0;

void set_quest_mark(int quest, bool on) {
    QuestRecord* record = quest_by_index(quest);
    if (!record || record->race <= 0 || static_cast<size_t>(record->race) >= monster_races.count) return;
    MonsterRace& race = monster_races.records[record->race];
    if (on)
        race.flags[0] |= MONSTER1_QUESTOR;
    else if (!(race.flags[0] & MONSTER1_UNIQUE))
        race.flags[0] &= ~MONSTER1_QUESTOR;
}

// The level start: false when the game ended before the first turn.
bool start_level() {
    base_level = player->depth;
    player->leaving = 0;
    player->command_code = 0;
    player->command_queued = 0;
    player->command_repeat = 0;
    player->command_count = 0;
    player->command_dir = 0;
    player->target_monster = 0;
    player->health_monster = 0;
    monster_shimmer_pending = 1;
    monster_repair_pending = 1;
    interrupt_player(true);

    const int quest = quest_on_level(player->depth);
    level_quest = quest;
    if (quest) set_quest_mark(quest, true);
    if (player->max_level < player->level) player->max_level = player->level;
    if (player->max_depth < player->depth && player->quest_index == 0) player->max_depth = player->depth;
    make_arrival_staircase(quest != 0);

    recenter_map_panel();
    show_message(nullptr);

    silent_update = 1;
    player->redraw |= REDRAW_WIPE | REDRAW_MAP | REDRAW_SIDE_PANEL | REDRAW_STATUS_LINE | REDRAW_EQUIPPY;
    player->window |= 0x15cf;
    player->update |= UPDATE_BONUS | UPDATE_LIGHT | UPDATE_HP | UPDATE_MANA | UPDATE_SPELLS;
    run_pending_updates();
    run_pending_redraws();
    run_pending_window_updates();
    player->update |= UPDATE_VIEW | UPDATE_FLOW | UPDATE_DISTANCE | UPDATE_MONSTER_LIGHTS;
    run_pending_updates();
    run_pending_redraws();
    silent_update = 0;
    player->update |= UPDATE_BONUS | UPDATE_HP | UPDATE_MANA | UPDATE_SPELLS;
    player->notice |= NOTICE_COMBINE | NOTICE_REORDER;
    run_pending_notices();
    run_pending_updates();
    run_pending_redraws();
    run_pending_window_updates();
    terminal_refresh();

    if (!level_goes_on()) return false;
    if (player->quest_index == 0) {
        const int guarded = random_quest_for_level(player->depth);
        if (guarded) announce_level_guardian(guarded);
    }
    object_level = monster_level = base_level;
    return true;
}

void end_level() {
    if (level_quest) set_quest_mark(level_quest, false);
    level_quest = 0;
}

// Every way a game starts: the window, the character, the first level.
void start_game(bool new_game) {
    mutation_on_first_turn = false;
    game_end_begun = false;
    screen_busy = 1;

    if (!terminal_windows[0]) quit_with_message("main window does not exist");
    terminal_make_current(terminal_windows[0]);
    install_resize_hooks();

    int width = 0;
    int height = 0;
    terminal_dimensions(&width, &height);
    if (height < 24 || width < 80) quit_with_message("main window is too small");
    terminal_set_cursor_visible(0);

    if (load_wilderness_types() != 0) quit_with_message("Cannot initialize wilderness");
    if (load_field_kinds() != 0) quit_with_message("Cannot initialize fields");
    // The keeper tables are indexed by an entrance's first data byte.
    if (!field_kinds_name_known_keepers()) quit_with_message("Error in 't_info.txt' file.");

    if (!load_character_file()) quit_with_message("broken savefile");
    if (!character_loaded) new_game = true;
    // A dead character played on in wizard mode has no level in its file.
    bool level_exists = !new_game && level_ready;
    if (savefile_base_name[0] == '\0') format_into(savefile_base_name, sizeof savefile_base_name, "%s", "PLAYER");

    if (random_state.rng_quick_mode || new_game) {
        rng_seed(static_cast<uint32_t>(seed_clock()));
        random_state.rng_quick_mode = 0;
    }
    reset_visuals();

    if (new_game) {
        create_character();
        clear_potion_mix_known();
        game_turn = first_game_turn(player->race_id);
        player->depth = 0;
        if (!create_wilderness()) quit_with_message("Cannot initialize wilderness");
        player->quest_index = 0;
        populate_wild_blocks();
        level_exists = true;
        // The surface is the level now in play, so that the map is sized for it.
        level_ready = 1;
        flavour_seed = static_cast<uint32_t>(rng_below(seed_limit));
        potion_mix_seed = static_cast<uint32_t>(rng_below(seed_limit));
    }

    check_player_name(savefile_path[0] == '\0');
    if (!new_game && option_on(opt::take_notes)) write_notes_banner(4);

    put_line("Please wait...", 0, 0);
    terminal_refresh();

    if (wizard_requested && confirm_wizard_mode()) player->wizard = 1;

    shuffle_flavours();
    build_potion_mix_table();
    load_player_pref_files();

    if (standard_keys_requested) choose_key_set(false);
    if (roguelike_keys_requested) choose_key_set(true);

    if (load_vault_templates() != 0) quit_with_message("Cannot initialize vaults");
    terminal_control(terminal_control_react, 0);

    if (!level_exists) generate_level();

    character_in_play = 1;
    screen_busy = 0;
    player->playing = 1;
    if (player->hp < 0) player->is_dead = 1;

    resize_map_buffers();
    keep_player_in_panel();

    silent_update = 1;
    player->update |= UPDATE_BONUS | UPDATE_SPELLS | UPDATE_VIEW | UPDATE_MONSTER_LIGHTS;
    run_pending_updates();
    silent_update = 0;
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT | WINDOW_SPELLS | WINDOW_CHARACTER | WINDOW_MONSTER_RECALL;
    run_pending_window_updates();
}

}  // namespace

int32_t first_game_turn(int race) {
    // The undead races wake at night.
    const bool undead = race == RACE_SKELETON || race == RACE_ZOMBIE || race == RACE_VAMPIRE ||
                        race == RACE_SPECTRE || race == RACE_GHOUL;
    return undead ? night_start_turn : 1;
}

int player_energy_gain(int speed) {
    if (speed > max_speed_index) return EnergyBySpeed[max_speed_index];
    if (speed < 0) return 1;
    return EnergyBySpeed[static_cast<size_t>(speed)];
}

int monster_energy_gain(uint8_t speed, bool nightmare) {
    int index = speed;
    if (nightmare) index += nightmare_speed_bonus;
    // A speed byte can pass the table's end without the nightmare bonus too.
    if (index > max_speed_index) index = max_speed_index;
    return EnergyBySpeed[static_cast<size_t>(index)];
}

void advance_game_turn() {
    player->energy = static_cast<int16_t>(player->energy + player_energy_gain(player->speed));
    const bool nightmare = option_on(opt::ironman_nightmare);
    for (int i = monster_top - 1; i >= 1; --i) {
        MonsterRecord& monster = monster_list[i];
        if (monster.race == 0) continue;
        // The energy byte wraps as a byte does; in play it stays far below.
        monster.energy = static_cast<uint8_t>(monster.energy + monster_energy_gain(monster.speed, nightmare));
    }
    while (player->energy >= 100 && !player->leaving) {
        run_monster_turns(player->energy + 1);
        if (!player->leaving) run_player_turns();
    }
    field_process_turn();
}

bool run_game_turn() {
    keep_list_in_shape(monster_live_count, monster_list_capacity, monster_top, compact_monster_list);
    keep_list_in_shape(item_live_count, item_list_capacity, item_high_water, compact_item_list);
    keep_list_in_shape(field_live_count, field_capacity, field_high_water, field_compact);

    advance_game_turn();
    fixed_point();
    if (!level_goes_on()) return false;
    run_monster_turns(100);
    fixed_point();
    if (!level_goes_on_here()) return false;
    run_world_upkeep();
    fixed_point();
    if (!level_goes_on_here()) return false;
    add_game_turn();
    return true;
}

void run_level_loop() {
    if (start_level())
        while (run_game_turn()) {
        }
    end_level();
}

void load_player_pref_files() {
    char name[1024];
    auto load = [&name](const char* base) {
        format_into(name, sizeof name, "%s.prf", base);
        load_pref_file(name);
    };
    load(race_record(player->race_id).name);
    load(class_record(player->class_id).name);
    load(savefile_base_name);
    if (player->realm1) load(realm_name(player->realm1));
    if (player->realm2) load(realm_name(player->realm2));
}

void run_game(bool new_game) {
    start_game(new_game);
    for (;;) {
        run_level_loop();
        run_pending_work();
        player->target_monster = 0;
        player->health_monster = 0;
        clear_view_grids();
        if (!player->playing && !player->is_dead) break;

        wipe_item_list();
        wipe_monster_list();
        field_wipe_all();
        // A game saved before the surface was played has no town: its
        // wilderness is made now, and the character arrives on its stairs.
        if (player->depth == 0 && town_count <= 1) {
            if (!create_wilderness()) quit_with_message("Cannot initialize wilderness");
        } else {
            switch_level_bounds(player->depth != 0 ? 1 : 0);
        }
        show_message(nullptr);

        if (player->playing && player->is_dead && (player->wizard || cheat_live) && !ask_yes_no("Die? "))
            cheat_death();
        if (player->is_dead) break;
        generate_level();
    }
    quit_with_message(finish_game());
}
