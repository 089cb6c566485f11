// The fixtures of the debug command tests: the monster fixture's lit floor
// with the shipped object kinds, a fixed artifact table of the test's own,
// and the debug key typed with its count; for the workshop, three arrows
// carried in pack slot a.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/artifact_file.h"
#include "data/item_kind_file.h"
#include "data/quests.h"
#include "debug/debug_commands.h"
#include "game/game_loop.h"
#include "monster/monster_fixture.h"
#include "monster/monster_list.h"
#include "object/inventory.h"
#include "object/item.h"
#include "support/generator_snapshot.h"
#include "terminal/string_pool_mark.h"

class DebugCommands : public MonsterTest {
protected:
    void SetUp() override {
        MonsterTest::SetUp();
        // Some keys draw (objects made, grids picked): the same draws in any test order.
        generator = GeneratorSnapshot::take();
        seed_generator_afresh(20261228);
        terrain.install();
        saved_quests = quest_records;
        saved_leaving_quest = leaving_quest;
        // Three artifacts: 1, "Test Blade", on the first sword kind; 2 nameless,
        // so that activation 130 names it and 131 nothing.
        sword = first_kind_of(TV_SWORD);
        ASSERT_NE(sword, 0);
        saved_artifacts = artifacts;
        own_artifacts[1].name = 1;
        own_artifacts[1].tval = TV_SWORD;
        own_artifacts[1].sval = item_kinds.records[sword].sval;
        artifacts.records = own_artifacts.data();
        artifacts.count = own_artifacts.size();
        artifacts.names.bytes = artifact_names.data();
        artifacts.names.capacity = artifacts.names.used = static_cast<uint32_t>(artifact_names.size());
    }
    void TearDown() override {
        artifacts = saved_artifacts;
        quest_records = saved_quests;
        leaving_quest = saved_leaving_quest;
        terrain.restore();
        generator.restore();
        MonsterTest::TearDown();
    }

    // The debug key with the count typed before it, then the further keys
    // (Escapes by default, for any "-more-"); no game time may pass.
    void debug(char key, int count = 0, const std::string& keys = std::string(4, '\x1b')) {
        fresh_start();
        player->command_count = static_cast<int16_t>(count);
        player->energy_used = 0;
        const int32_t turn = game_turn;
        harness->type(std::string(1, key) + keys);
        run_to_end(run_debug_command);
        EXPECT_EQ(player->energy_used, 0) << key;
        EXPECT_EQ(game_turn, turn) << key;
    }
    // A fresh screen and key script (keys a call left unread answer nothing
    // later), no messages, and the objects carried kept.
    void fresh_start() {
        const auto carried = inventory;
        const int16_t pack = player->pack_count, equipped = player->equip_count;
        const int32_t weight = player->pack_weight;
        restart();
        inventory = carried;
        player->pack_count = pack;
        player->equip_count = equipped;
        player->pack_weight = weight;
        character_in_play = 1;
        player->skip_more = 1;
        forget_messages();
    }
    static int monsters_alive() {
        int alive = 0;
        for (int i = 1; i < monster_top; ++i) alive += monster_list[i].race != 0;
        return alive;
    }
    static int first_kind_of(int tval) {
        for (size_t kind = 1; kind < item_kinds.count; ++kind)
            if (item_kinds.records[kind].tval == tval) return static_cast<int>(kind);
        return 0;
    }

    PlainTerrainTable terrain;
    std::vector<QuestRecord> saved_quests;
    int16_t saved_leaving_quest = 0;
    int sword = 0;
    std::vector<ArtifactRecord> own_artifacts = std::vector<ArtifactRecord>(3);
    std::string artifact_names = std::string("\0Test Blade\0", 12);
    InfoArray<ArtifactRecord> saved_artifacts{};
    // Artifact and ego names go into the pool.
    StringPoolMark pool_mark;
    GeneratorSnapshot generator{};
};

class Workshop : public DebugCommands {
protected:
    // Three arrows in pack slot a, their weight carried.
    void SetUp() override {
        DebugCommands::SetUp();
        arrow = first_kind_of(TV_ARROW);
        ASSERT_NE(arrow, 0);
        carry(arrow, 3);
    }
    // The only carried object, in slot a, and its weight.
    static void carry(int kind, int number) {
        Item item{};
        init_item_from_kind(item, kind);
        item.number = static_cast<uint8_t>(number);
        inventory[0] = item;
        player->pack_count = 1;
        player->pack_weight = number * item.wgt;
    }
    // The workshop on the object the choice names (slot a by default), with
    // the keys after the choice.
    void play(const std::string& keys, const std::string& choice = "a") {
        fresh_start();
        harness->type("o" + choice + keys);
        const RunOutcome outcome = harness->run(run_debug_command);
        ASSERT_EQ(outcome.end, RunEnd::Returned) << row(0) << "\n" << row(1) << "\n" << row(2);
    }
    int arrow = 0;
};
