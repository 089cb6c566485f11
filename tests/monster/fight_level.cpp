/*
 * Runs small, repeatable fights against the game's global state. SetUp saves the globals a fight
 * disturbs and TearDown gives them back; between the two, set_up_fight rewrites races, options,
 * map, warrior and monsters, and must come before play. play types '!' keys and runs game turns;
 * each key leads through the terminal's user hook to warrior_decides, which reads the static plan
 * to choose the warrior's act. After each turn messages_since picks out what the log gained and
 * hands it to the watcher.
 */
#include "monster/fight_level.h"

#include <cstring>
#include <sstream>

#include "data/alloc_tables.h"
#include "game/dungeon_commands.h"
#include "game/game_loop.h"
#include "game/melee.h"
#include "level/geometry.h"
#include "level/level_gen.h"
#include "level/sight_tables.h"
#include "level/view.h"
#include "monster/monster_melee.h"
#include "monster/monster_placement.h"
#include "player/deferred_work.h"
#include "player/fresh_character.h"
#include "terminal/terminal.h"

namespace {

// The race records hold a blow method as its index in blow_methods, so the keyword is looked up by
// a linear search. An unknown keyword fails the test but still returns index 0, which lets the
// set-up run on to its end.
int blow_method(const char* keyword) {
    for (size_t i = 0; i < blow_methods.size(); ++i)
        if (std::strcmp(blow_methods[i].keyword, keyword) == 0) return static_cast<int>(i);
    ADD_FAILURE() << keyword;
    return 0;
}

// Works as blow_method does, over the effects table, with the same failure and index 0 for an
// unknown keyword.
int blow_effect(const char* keyword) {
    for (size_t i = 0; i < blow_effects.size(); ++i)
        if (std::strcmp(blow_effects[i].keyword, keyword) == 0) return static_cast<int>(i);
    ADD_FAILURE() << keyword;
    return 0;
}

// One race's numbers in readable form, copied into a MonsterRace by set_up_fight. The two vectors
// run in parallel: damage[b] belongs to blows[b], so damage needs an entry for each blow, {0, 0}
// where the blow rolls nothing.
struct RaceSheet {
    int level, dice, sides, armour, speed, vision, experience;
    uint32_t flags1, flags2, flags3;
    std::vector<std::array<const char*, 2>> blows;  // method, effect
    std::vector<std::array<int, 2>> damage;          // dice, sides
};

// The warrior's command: '!' runs the terminal's user hook, which decides.
int warrior_decides(int) {
    // Looks at the eight neighbours in direction_order and strikes the first monster found, so
    // with two foes beside the warrior the choice is fixed. The bounds test comes first because
    // grid_at must not be asked for a grid off the level.
    for (size_t i = 0; i < 8; ++i) {
        const int d = direction_order[i];
        const int y = player->y + keypad_row_step[static_cast<size_t>(d)];
        const int x = player->x + keypad_column_step[static_cast<size_t>(d)];
        if (in_level_bounds(y, x) && grid_at(y, x).monster != 0) {
            attack_monster_at(y, x);
            player->energy_used = 100;
            return 0;
        }
    }
    if (FightLevelTest::plan == FightLevelTest::Plan::Rest) {
        // The count has to be set before command_rest is called. This branch is reached only with
        // no monster adjacent, and it sets no energy itself, unlike the other two.
        player->command_count = -1;  // until rested
        command_rest();
        return 0;
    }
    // Holding still costs the same 100 energy as a blow, so monsters get the same time to approach
    // whether the warrior strikes or waits.
    player->energy_used = 100;
    return 0;
}

// Messages that came since the count and newest text were taken, a repeat
// folded into the newest one included.
std::vector<std::string> messages_since(int count, const std::string& newest) {
    std::vector<std::string> texts;
    // Ages count back from the newest message at 0, so the message that was newest before now has
    // age added. With 5 messages before and 7 now, added is 2: if age 2 no longer reads as newest
    // did, a repeat was folded into it and it is reported first, then ages 1 and 0. The result is
    // oldest first. With an empty log before, there is no earlier message to compare.
    const int added = count_messages() - count;
    if (count > 0 && message_text_by_age(added) != newest) texts.emplace_back(message_text_by_age(added));
    for (int age = added - 1; age >= 0; --age) texts.emplace_back(message_text_by_age(age));
    return texts;
}

constexpr int fight_list_size = 512;

}  // namespace

// Static because warrior_decides is a plain function and has no fixture object to ask. SetUp sets
// it back to Fight, so a test's choice does not reach the next one.
FightLevelTest::Plan FightLevelTest::plan = FightLevelTest::Plan::Fight;

// '#' lit granite, ' ' unlit granite, '.' lit floor, '+' a closed door;
// letters stand on lit floor: '@' the warrior, in the mouth of the lit
// corridor, so that its foes come one at a time; 'o' the orc, 'k' the kobold,
// 'm' the mite, 't' the cutpurse.
const std::vector<std::string> FightLevelTest::level_rows = {
    "#########            ##########",
    "#.......#            #........#",
    "#.......#            #.....t..#",
    "#.......@....+...........o....#",
    "#.......#            #....m...#",
    "#.......#            #..k.....#",
    "#########            ##########",
};

// The base set-up runs first, and each global is saved before anything here overwrites it. The
// arrays are read back by position in TearDown, so the order of the names in each braced list must
// match there.
void FightLevelTest::SetUp() {
    RaceTableTest::SetUp();
    for (int row = 0; row < option_row_count; ++row) saved_options_[row] = option_byte(row);
    saved_cheats_ = {cheat_peek, cheat_hear, cheat_room, cheat_xtra, cheat_know, cheat_live};
    saved_warning_ = hitpoint_warning;
    saved_race_ = current_race;
    saved_class_ = current_class;
    saved_turn_ = game_turn;
    saved_level_start_ = level_start_turn;
    saved_flow_ = {flow_centre_y, flow_centre_x, flow_stamp_counter};
    saved_pets_ = {pet_count, pet_level_total, pet_alignment};
    pet_count = pet_level_total = pet_alignment = 0;
    plan = Plan::Fight;
    // No monster arrives from elsewhere: the fights are the level's own.
    saved_alloc_count_ = monster_alloc_count;
    monster_alloc_count = 0;
    build_path_tables();
}

// Undoes SetUp and set_up_fight. The view and light grids are cleared before the base class takes
// its own state down, and the flow stamp is narrowed back to a byte because it was saved among
// 16-bit values.
void FightLevelTest::TearDown() {
    pet_count = saved_pets_[0];
    pet_level_total = saved_pets_[1];
    pet_alignment = saved_pets_[2];
    game_turn = saved_turn_;
    level_start_turn = saved_level_start_;
    clear_view_grids();
    clear_monster_lights();
    flow_centre_y = saved_flow_[0];
    flow_centre_x = saved_flow_[1];
    flow_stamp_counter = static_cast<uint8_t>(saved_flow_[2]);
    monster_alloc_count = saved_alloc_count_;
    if (saved_race_ != nullptr && saved_class_ != nullptr)
        current_race = saved_race_, current_class = saved_class_;
    for (int row = 0; row < option_row_count; ++row) option_byte(row) = saved_options_[row];
    cheat_peek = saved_cheats_[0];
    cheat_hear = saved_cheats_[1];
    cheat_room = saved_cheats_[2];
    cheat_xtra = saved_cheats_[3];
    cheat_know = saved_cheats_[4];
    cheat_live = saved_cheats_[5];
    hitpoint_warning = saved_warning_;
    RaceTableTest::TearDown();
    // The field list is not among the saved values, so it is left at a small size in place of the
    // 512 that set_up_fight asked for.
    allocate_field_list(16);
}

// place_single_monster reports only success or failure, so the new slot is read from
// monster_last_placed at once, before another placement can change it. A refusal fails the test
// and returns 0, which callers can take as no monster.
int FightLevelTest::place_race(int race, int y, int x) {
    if (!place_single_monster(y, x, race, false, false, false)) {
        ADD_FAILURE() << "no room for race " << race << " at " << y << ", " << x;
        return 0;
    }
    return monster_last_placed;
}

// The order matters: races before monsters, option defaults before the overrides, the map before
// the warrior, and the warrior before the foes. The turn counters and message log are reset last,
// so a fight starts at turn 1.
void FightLevelTest::set_up_fight(uint32_t seed) {
    use_races(seed, {"cave orc", "kobold", "grey mite", "cutpurse", "barrow giant"});
    // Sheets follow the order of FightRace, as do the names above and the symbols below: race r
    // uses sheets[r - 1], so BARROW_GIANT, 5, uses the fifth. The giant's four blows of 10d10
    // average 220 when all land, far above the 95 in the second entry of the warrior's hit point
    // table.
    const RaceSheet sheets[] = {
        {3, 4, 8, 16, 110, 30, 10, MONSTER1_MALE, MONSTER2_OPEN_DOOR, MONSTER3_ORC | MONSTER3_EVIL,
         {{"HIT", "HURT"}}, {{1, 6}}},
        {2, 3, 7, 12, 110, 30, 5, MONSTER1_MALE, 0, MONSTER3_EVIL, {{"HIT", "HURT"}}, {{1, 5}}},
        {1, 1, 3, 1, 110, 30, 1, 0, MONSTER2_MULTIPLY, MONSTER3_ANIMAL, {{"BITE", "HURT"}}, {{1, 2}}},
        {2, 4, 4, 12, 110, 30, 6, MONSTER1_MALE, 0, MONSTER3_EVIL, {{"TOUCH", "EAT_GOLD"}, {"HIT", "HURT"}},
         {{0, 0}, {1, 4}}},
        {30, 40, 10, 80, 120, 20, 300, MONSTER1_MALE | MONSTER1_FORCE_MAXHP, 0, MONSTER3_GIANT | MONSTER3_EVIL,
         {{"HIT", "HURT"}, {"HIT", "HURT"}, {"HIT", "HURT"}, {"HIT", "HURT"}},
         {{10, 10}, {10, 10}, {10, 10}, {10, 10}}},
    };
    const char symbols[] = {'o', 'k', 'm', 't', 'P'};
    for (int r = 1; r <= BARROW_GIANT; ++r) {
        const RaceSheet& sheet = sheets[r - 1];
        MonsterRace& race = races[static_cast<size_t>(r)];
        race.level = static_cast<uint8_t>(sheet.level);
        race.hit_dice = static_cast<uint8_t>(sheet.dice);
        race.hit_sides = static_cast<uint8_t>(sheet.sides);
        race.armour = static_cast<int16_t>(sheet.armour);
        race.speed = static_cast<uint8_t>(sheet.speed);
        race.vision = static_cast<uint8_t>(sheet.vision);
        race.experience = sheet.experience;
        race.flags[0] = sheet.flags1;
        race.flags[1] = sheet.flags2;
        race.flags[2] = sheet.flags3;
        race.max_alive = 100;
        race.rarity = 1;
        race.default_symbol = race.display_symbol = static_cast<uint8_t>(symbols[r - 1]);
        for (size_t b = 0; b < sheet.blows.size(); ++b)
            race.blows[b] = {static_cast<uint8_t>(blow_method(sheet.blows[b][0])),
                             static_cast<uint8_t>(blow_effect(sheet.blows[b][1])),
                             static_cast<uint8_t>(sheet.damage[b][0]), static_cast<uint8_t>(sheet.damage[b][1])};
    }

    // Every option as a new game has it, whatever the tests before left.
    for (int row = 0; row < option_row_count; ++row) option_byte(row) = option_default(row) ? 1 : 0;
    cheat_peek = cheat_hear = cheat_room = cheat_xtra = cheat_know = cheat_live = 0;
    hitpoint_warning = 0;
    for (int row : {opt::take_notes, opt::auto_notes, opt::speak_unique, opt::last_words, opt::stupid_monsters,
                    opt::smart_packs, opt::ironman_nightmare, opt::disturb_move, opt::show_hp_attacks})
        set_option(row, false);
    // Queued commands never cancel a rest; the warrior is asked each turn.
    set_option(opt::avoid_abort, true);
    // Any key passes a "-more-", which damage brings back.
    set_option(opt::quick_messages, true);
    set_option(opt::disturb_near, true);
    set_option(opt::no_noise, false);

    // A new level: no view, light or sound flow of the last one.
    clear_view_grids();
    clear_monster_lights();
    forget_sound_flow();
    flow_stamp_counter = 0;
    // Everything starts as granite and the rows are carved into it, so the ground around the
    // drawing stays solid.
    fill_dungeon_level(FEAT_GRANITE);
    // Lists of a fixed size, roomy enough that no turn compacts them.
    allocate_monster_list(fight_list_size);
    allocate_field_list(fight_list_size);
    for (size_t r = 0; r < level_rows.size(); ++r) {
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_EQ(level_rows[r].size(), level_rows[0].size()) << r;
        for (size_t c = 0; c < level_rows[r].size(); ++c) {
            const char ch = level_rows[r][c];
            const int y = top + static_cast<int>(r), x = left + static_cast<int>(c);
            GridCell& cell = at(y, x);
            // Letters fall through to floor, so a monster or the warrior stands on an ordinary lit
            // grid.
            cell.feature = ch == '#' || ch == ' ' ? FEAT_GRANITE : ch == '+' ? FEAT_CLOSED_DOOR : FEAT_FLOOR;
            if (ch != ' ' && ch != '+') cell.info |= GRID_GLOW;
            if (ch == '@') place_player(y, x);
        }
    }

    // The warrior, as birth leaves a human warrior, without the kit.
    make_fresh_character(RACE_HUMAN, CLASS_WARRIOR, 1, 16);
    // Fixed hit points replace those of birth: 80, 95, 110 and so on, 15 more for each entry.
    for (size_t k = 0; k < std::size(player->hp_table); ++k) player->hp_table[k] = static_cast<int16_t>(80 + 15 * k);
    player->food = default_food;
    player->gold = 300;
    player->speed = 110;
    player->skip_more = 1;
    Item& dagger = inventory[INVEN_WIELD];
    dagger = Item{};
    dagger.kind = 30000;  // no kind: its numbers are its own
    dagger.tval = TV_SWORD;
    dagger.number = 1;
    // 2d5 averages 6 and the orc's 4d8 averages 18, so about three ordinary hits fell it before
    // any bonus.
    dagger.dd = 2;
    dagger.ds = 5;
    dagger.ident = IDENT_SENSED | IDENT_KNOWN;  // nothing left to sense
    player->update |= UPDATE_BONUS | UPDATE_HP | UPDATE_VIEW | UPDATE_MONSTERS | UPDATE_FLOW;
    // The maximum is worked out by this pending work, so hp can be filled only afterwards.
    run_pending_work();
    player->hp = player->max_hp;

    // Monsters wait for a second pass over the rows, when the warrior and his view are complete.
    for (size_t r = 0; r < level_rows.size(); ++r)
        for (size_t c = 0; c < level_rows[r].size(); ++c) {
            const char* race = std::strchr("oktm", level_rows[r][c]);
            if (race == nullptr || level_rows[r][c] == '\0') continue;
            static constexpr int by_letter[] = {CAVE_ORC, KOBOLD, CUTPURSE, GREY_MITE};
            const int index =
                place_race(by_letter[race - "oktm"], top + static_cast<int>(r), left + static_cast<int>(c));
            // The orc wakes first and opens the door for the others.
            static constexpr int16_t sleep_by_letter[] = {5, 10, 60, 15};
            monster_list[index].sleep = sleep_by_letter[race - "oktm"];
        }
    // The monsters came after the first round of updates and need one of their own.
    player->update |= UPDATE_MONSTERS;
    run_pending_work();
    game_turn = level_start_turn = 1;
    clear_message_log();
}

// Returns the turns actually run, including one that ended the game. With turns at 1, 14 keys are
// typed.
int FightLevelTest::play(int turns, const std::function<void(const std::vector<std::string>&)>& watch) {
    terminal_windows[0]->user_hook = warrior_decides;
    // More than the warrior can use: a "-more-" after damage takes one, and
    // a death's question takes one as its no.
    harness->type(std::string(static_cast<size_t>(4 * turns + 10), '!'));
    int played = 0;
    act([&] {
        while (played < turns) {
            const int count = count_messages();
            // Copied into a string before the turn runs, since the turn may change the log; an
            // empty log has no age 0 to read.
            const std::string newest = count ? message_text_by_age(0) : "";
            const bool goes_on = run_game_turn();
            ++played;
            // The watcher is called before the loop can stop, so the messages of a fatal turn are
            // still seen.
            watch(messages_since(count, newest));
            if (!goes_on) break;
        }
    });
    return played;
}

std::string FightLevelTest::state_line() {
    std::ostringstream line;
    line << game_turn << " hp " << player->hp << " food " << player->food << " exp " << player->exp << " lv "
         << player->level;
    // Slot 0 means no monster and race 0 marks a free slot. The slot number is printed, so a
    // monster can be followed from line to line.
    for (int i = 1; i < monster_top; ++i) {
        const MonsterRecord& m = monster_list[i];
        if (m.race == 0) continue;
        // The int{} wrappers make small fields print as numbers; a byte streamed bare would come
        // out as a character.
        line << " | " << i << ' ' << monster_races.name_of(monster_races.records[m.race]) << ' ' << m.y << ',' << m.x
             << " hp " << m.hp << " sl " << m.sleep << " fe " << int{m.fear} << " st " << int{m.stun} << " cf "
             << int{m.confusion} << " en " << int{m.energy};
    }
    return line.str();
}
