/*
 * Builds and takes down the level that the field handler tests share. Setup saves the generator,
 * options, paths and limits before it changes them, then loads the shipped field kinds and makes a
 * fresh player; teardown frees the fields and puts the saved state back. The helpers place fields,
 * run their slots and read back the resulting messages and chains.
 */
#include "level/field_fixture.h"

#include "data/array_limits.h"
#include "data/field_kind_file.h"
#include "data/lib_paths.h"
#include "data/temp_lib.h"
#include "level/field_pool.h"
#include "level/level_fixture.h"
#include "level/level_gen.h"
#include "player/deferred_work.h"
#include "player/player_tables.h"

void FieldTest::SetUp() {
    ScreenTest::SetUp();
    // Taken before the reseeding below, so teardown hands back the state that earlier tests left.
    saved_generator_ = GeneratorSnapshot::take();
    // Draws come from the additive generator and a seed of the fixture's
    // own, whatever ran before.
    seed_generator_afresh(6007);
    for (int row = 0; row < option_row_count; ++row) saved_options_[row] = option_byte(row);
    for (int row : {opt::disturb_state, opt::disturb_minor, opt::flush_disturb, opt::ironman_nightmare})
        set_option(row, false);
    autosave_l = 0;
    fill_dungeon_level(FEAT_FLOOR);
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) grid_at(y, x).info = GRID_VIEW | GRID_GLOW;
    level_ready = 0;
    // The limits and field kinds come from the lib as it ships, whichever
    // lib an earlier test pointed the paths at.
    saved_paths_ = LibPathsSnapshot::take();
    // Copied before the limits are emptied and reloaded, or teardown would restore the shipped
    // ones.
    saved_limits_ = array_limits;
    build_lib_paths((shipped_lib_copy() + "/").c_str());
    array_limits = {};
    load_array_limits();
    load_field_kinds();
    reset_player();
}

void FieldTest::TearDown() {
    // Summoning and raising traps leave monsters of whatever races are loaded.
    wipe_monster_list();
    // Size 0 gives up both arrays, so later tests find no kinds and no fields.
    allocate_field_kinds(0);
    allocate_field_list(0);
    wipe_player_record();
    clear_inventory();
    for (int row = 0; row < option_row_count; ++row) option_byte(row) = saved_options_[row];
    autosave_l = 0;
    saved_generator_.restore();
    saved_paths_.restore();
    array_limits = saved_limits_;
    ScreenTest::TearDown();
}

void FieldTest::reset_player() {
    wipe_player_record();
    set_current_race_and_class(RACE_HUMAN, CLASS_WARRIOR);
    player->y = player_y;
    player->x = player_x;
    player->depth = 5;
    player->level = player->max_level = 10;
    // The bonus update that some setters run keeps these hit points.
    player->hp_table[player->level - 1] = 5000;
    player->max_hp = player->hp = 5000;
    for (int i = 0; i < stat_count; ++i) player->stat_max[i] = player->stat_cur[i] = 15;
    player->food = 5000;
    character_in_play = 1;
    player->skip_more = 1;
    clear_inventory();
    forget_messages();
}

void FieldTest::forget_messages() {
    clear_message_log();
    // Pending update requests go too, so a test sees just those its own action raises.
    player->notice = player->update = player->redraw = player->window = 0;
}

std::vector<std::string> FieldTest::messages() {
    std::vector<std::string> texts;
    // Age 0 is the newest message; counting down from the highest age lists them in the order they
    // were shown.
    for (int age = count_messages() - 1; age >= 0; --age) texts.emplace_back(message_text_by_age(age));
    return texts;
}

bool FieldTest::shown(const std::string& text) {
    for (const std::string& message : messages())
        if (message == text) return true;
    return false;
}

int16_t FieldTest::place(int kind, int y, int x) {
    const int16_t index = field_place(y, x, kind);
    // Placement leaves field_newest_link on the link that holds the new field, which is what a
    // slot runner takes. A refused placement returns 0 and must not run the slot, as the link
    // would not belong to this field.
    if (index != 0) field_run_slot(field_newest_link, FIELD_SLOT_INIT, nullptr);
    return index;
}

void FieldTest::step(int y, int x) {
    harness->type("\x1b\x1b\x1b\x1b");
    field_run_slot_list(head(y, x), FIELD_SLOT_PLAYER_ENTER, nullptr);
}

int16_t* FieldTest::head(int y, int x) { return &grid_at(y, x).field_head; }

std::vector<int> FieldTest::kinds_at(int y, int x) {
    std::vector<int> kinds;
    // The cap of 100 ends the walk if a broken chain loops back on itself.
    for (int16_t i = *head(y, x); i != 0 && kinds.size() < 100; i = field_list[i].next)
        kinds.push_back(field_list[i].kind);
    return kinds;
}
