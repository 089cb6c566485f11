// A hand-made dungeon level on the memory port, with the player on it and
// the message log on, for tests of the player's commands.
#pragma once

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "data/terrain_file.h"
#include "game/map_panel.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/level_fixture.h"
#include "level/level_gen.h"
#include "support/generator_snapshot.h"
#include "monster/monster_list.h"
#include "monster/monster_visibility.h"
#include "object/inventory.h"
#include "object/item.h"
#include "player/player_record.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "terminal/screen_fixture.h"

// Every terrain kind of 256 in colour 1, '#' where bit 0x20 makes it wall-like
// and '.' elsewhere, in place of the loaded table until restore().
struct PlainTerrainTable {
    void install() {
        saved = terrain_kinds;
        kinds.assign(256, TerrainKind{});
        for (size_t f = 0; f < kinds.size(); ++f) {
            kinds[f].display_colour = 1;
            kinds[f].display_symbol = static_cast<uint8_t>((f & 0x20) ? '#' : '.');
        }
        terrain_kinds.records = kinds.data();
        terrain_kinds.count = kinds.size();
    }
    void restore() { terrain_kinds = saved; }
    TerrainKind& operator[](size_t kind) { return kinds[kind]; }
    TerrainKind* data() { return kinds.data(); }
    size_t size() const { return kinds.size(); }

    InfoArray<TerrainKind> saved{};
    std::vector<TerrainKind> kinds;
};

class PlayTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Draws come from the additive generator and a seed of the fixture's
        // own, whatever ran before; the generator is given back afterwards.
        saved_generator = GeneratorSnapshot::take();
        seed_generator_afresh(5113);
        saved_player = *player;
        saved_races = monster_races;
        // Monsters left on the list count off against the races they were placed with.
        if (monster_list != nullptr) wipe_monster_list();
        terrain.install();
        blank_races(4);
        races[0].display_colour = 1;
        races[0].display_symbol = '@';

        fill_dungeon_level(FEAT_FLOOR);
        if (monster_list == nullptr) allocate_monster_list(32);
        for (int i = 1; i < monster_list_capacity; ++i) monster_list[i] = MonsterRecord{};
        monster_top = 1;
        monster_live_count = 0;
        allocate_field_list(16);
        level_ready = 1;
        character_in_play = 1;
        for (int row : {opt::easy_open, opt::easy_disarm, opt::easy_floor, opt::always_pickup,
                        opt::carry_query_flag, opt::center_player, opt::avoid_center, opt::disturb_panel,
                        opt::flush_disturb, opt::avoid_abort, opt::fresh_before, opt::fresh_after,
                        opt::disturb_traps})
            set_option(row, false);
        panel_scroll_x = panel_scroll_y = 0;
        PlayerRecord fresh{};
        std::copy(std::begin(player->options), std::end(player->options), std::begin(fresh.options));
        std::copy(std::begin(player->birth_options), std::end(player->birth_options), std::begin(fresh.birth_options));
        *player = fresh;
        player->depth = 1;
        player->playing = 1;
        player->hp = player->max_hp = 20;
        // Well fed, so that the world upkeep of a game turn does not starve it.
        player->food = default_food;
        player->skill_perception = 0;
        player->skill_search = 0;
        place_player(33, 99);
    }

    void TearDown() override {
        for (int i = 1; i < monster_list_capacity; ++i) monster_list[i] = MonsterRecord{};
        monster_top = 1;
        monster_live_count = 0;
        for (int i = 1; i < item_list_capacity; ++i) clear_item(item_list[i]);
        item_live_count = 0;
        item_high_water = 1;
        field_wipe_all();
        level_ready = 0;
        terrain.restore();
        monster_races = saved_races;
        const PlayerRecord kept = *player;
        *player = saved_player;
        std::copy(std::begin(kept.options), std::end(kept.options), std::begin(player->options));
        std::copy(std::begin(kept.birth_options), std::end(kept.birth_options), std::begin(player->birth_options));
        // The upkeep refreshes the coin ring, which other tests read from its start.
        saved_generator.restore();
        ScreenTest::TearDown();
    }

    // A table of `count` blank races of the test's own in place of the loaded one.
    void blank_races(size_t count) {
        races.assign(count, MonsterRace{});
        monster_races.records = races.data();
        monster_races.count = races.size();
    }

    // Gives the race a name, kept at offset in a name block of the test's own.
    void name_race(int race, uint32_t offset, const char* text) {
        std::strcpy(race_names.data() + offset, text);
        races[static_cast<size_t>(race)].name = offset;
        monster_races.names.bytes = race_names.data();
        monster_races.names.capacity = static_cast<uint32_t>(race_names.size());
    }

    // A named race that shows as its symbol in colour 1, for the lists and
    // recalls that print races.
    MonsterRace& show_race(int race, uint32_t offset, const char* text, char symbol) {
        name_race(race, offset, text);
        MonsterRace& shown = races[static_cast<size_t>(race)];
        shown.default_symbol = shown.display_symbol = static_cast<uint8_t>(symbol);
        shown.display_colour = 1;
        return shown;
    }

    // A fresh screen and message log for the next case of a table.
    void restart() {
        ScreenTest::restart();
        character_in_play = 1;
    }

    // The player on a grid, with the panel put round it.
    void place_player(int y, int x) {
        player->y = static_cast<int16_t>(y);
        player->x = static_cast<int16_t>(x);
        map_height = DUNGEON_ROWS;
        map_width = DUNGEON_COLUMNS;
        panel_row_min = map_height;
        panel_col_min = map_width;
        keep_player_in_panel();
        update_panel_bounds();
    }

    // Runs a command to its end with every "-more-" passed over.
    void act(const std::function<void()>& command) {
        player->skip_more = 1;
        run_to_end(command);
    }

    static GridCell& at(int y, int x) { return dungeon_rows[y][x]; }

    // The grid one step away in a keypad direction.
    static GridCell& beside(int direction) {
        static constexpr int dy[10] = {0, 1, 1, 1, 0, 0, 0, -1, -1, -1};
        static constexpr int dx[10] = {0, -1, 0, 1, -1, 0, 1, -1, 0, 1};
        return at(player->y + dy[direction], player->x + dx[direction]);
    }

    // Every message logged so far, oldest first.
    static std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (int age = count_messages() - 1; age >= 0; --age) texts.emplace_back(message_text_by_age(age));
        return texts;
    }
    // The same, a message repeated as "text <3x>" counted out as often as it came.
    static std::vector<std::string> expanded_messages() {
        std::vector<std::string> texts;
        for (const std::string& text : messages()) {
            const size_t mark = text.rfind(" <");
            if (mark != std::string::npos && text.size() > mark + 3 && text.back() == '>' &&
                text[text.size() - 2] == 'x') {
                const int times = std::atoi(text.c_str() + mark + 2);
                for (int i = 0; i < times; ++i) texts.push_back(text.substr(0, mark));
            } else {
                texts.push_back(text);
            }
        }
        return texts;
    }
    static std::string last_message() { return count_messages() ? message_text_by_age(0) : ""; }

    // A monster of race 1 in the level's list, standing on the grid.
    static int put_monster(int y, int x, uint32_t status = 0, bool visible = true) {
        const int index = monster_top++;
        MonsterRecord& monster = monster_list[index];
        monster = MonsterRecord{};
        monster.race = 1;
        monster.y = static_cast<int16_t>(y);
        monster.x = static_cast<int16_t>(x);
        monster.hp = monster.max_hp = 10;
        monster.speed = 110;
        monster.status = status;
        monster.visible = visible ? 1 : 0;
        // A monster seen stands in view and light, and counts for its race,
        // so that the visibility update agrees with it.
        if (visible) {
            at(y, x).info |= GRID_VIEW | GRID_GLOW;
            adjust_race_visible_count(1, 1);
        }
        at(y, x).monster = static_cast<int16_t>(index);
        ++monster_live_count;
        return index;
    }

    // Gives a monster of put_monster another race, its visible count going along.
    static void set_monster_race(int index, int race) {
        MonsterRecord& monster = monster_list[index];
        if (monster.visible) adjust_race_visible_count(monster.race, -1);
        monster.race = static_cast<int16_t>(race);
        if (monster.visible) adjust_race_visible_count(race, 1);
    }

    // An object of our own in the level's list, on top of the grid's pile.
    static int put_item(int y, int x, uint8_t tval, int16_t pval = 0) {
        int index = 1;
        while (item_list[index].kind != 0) ++index;
        Item& item = item_list[index];
        item = Item{};
        item.kind = 1;
        item.tval = tval;
        item.pval = pval;
        item.number = 1;
        item.y = static_cast<int16_t>(y);
        item.x = static_cast<int16_t>(x);
        item.next_item = at(y, x).object_head;
        at(y, x).object_head = static_cast<int16_t>(index);
        ++item_live_count;
        if (index >= item_high_water) item_high_water = static_cast<int16_t>(index + 1);
        return index;
    }

    PlayerRecord saved_player{};
    GeneratorSnapshot saved_generator{};
    InfoArray<MonsterRace> saved_races{};
    PlainTerrainTable terrain;
    std::vector<MonsterRace> races;
    std::vector<char> race_names = std::vector<char>(256, '\0');
};
