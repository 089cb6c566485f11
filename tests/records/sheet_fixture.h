// A level-10 Human Warrior on the main memory screen, for the character
// sheet and the dump.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "object/inventory.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "records/player_name.h"
#include "terminal/option_table.h"
#include "terminal/screen_fixture.h"

// A level-10 Human Warrior with known bonuses, on the main screen.
class CharacterSheet : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        saved_player = *player;
        std::memcpy(saved_name, player_name, sizeof saved_name);
        std::strcpy(player_name, "Tester");
        player->sex = SEX_MALE;
        player->race_id = RACE_HUMAN;
        player->class_id = CLASS_WARRIOR;
        player->realm1 = player->realm2 = 0;
        player->level = 10;
        player->exp = player->max_exp = 900;
        player->exp_factor = 100;
        player->age = 20;
        player->hp = player->max_hp = 80;
        player->blows = 2;
        player->shots = 0;
        player->known_to_dam = 0;
        player->mutations[1] = 0;
        // The stat table's modifier column shows the equipment's part as it is.
        option_byte(opt::maximize_mode) = 0;
        for (int i = 0; i < stat_count; ++i) player->stat_cur[i] = player->stat_max[i] = player->stat_use[i] = 15;
        clear_inventory();
    }
    void TearDown() override {
        *player = saved_player;
        std::memcpy(player_name, saved_name, sizeof saved_name);
        clear_inventory();
        ScreenTest::TearDown();
    }
    PlayerRecord saved_player{};
    char saved_name[player_name_size];
};

