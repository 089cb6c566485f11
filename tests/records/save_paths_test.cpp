// Every way the game saves, caught between a take-off into a full pack and
// the next turn, which drops the object in the overflow slot: the save
// command, the timed and the recall autosave, the death save and the panic
// save each write a file that loads with every object back in its slot.
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/game_loop.h"
#include "game/player_turn.h"
#include "game/world_upkeep.h"
#include "object/item_knowledge.h"
#include "object/pack.h"
#include "records/save_load.h"
#include "records/signals_fixture.h"
#include "terminal/rng.h"

namespace {

class SavePaths : public SignalsTest {
protected:
    // The world upkeep also turns the coin ring.
    void SetUp() override {
        SignalsTest::SetUp();
        saved_turn = game_turn;
        saved_coins = coin_ring;
        saved_coin_index = coin_index;
    }
    void TearDown() override {
        game_turn = saved_turn;
        coin_ring = saved_coins;
        coin_index = saved_coin_index;
        SignalsTest::TearDown();
    }

    // A fresh game whose 23 pack slots hold 23 kinds that never stack, and
    // the body armour, taken off, in the overflow slot: the kinds, slot by slot.
    std::vector<int16_t> fill_pack_and_take_off_armour() {
        build(47);
        install_signal_handlers();
        game_end_begun = false;
        character_in_play = 1;
        save_is_current = 0;
        autosave_l = autosave_t = 0;
        clear_inventory();
        std::vector<int16_t> kinds;
        for (int16_t kind = 1; kind < int16_t(item_kinds.count) && kinds.size() < size_t(pack_slot_count); ++kind) {
            const ItemKind& record = item_kinds.records[kind];
            if (record.tval == 0 || record.tval == TV_SOFT_ARMOR) continue;
            init_item_from_kind(inventory[kinds.size()], kind);
            kinds.push_back(kind);
        }
        const int16_t armour = find_kind(TV_SOFT_ARMOR, SV_SOFT_LEATHER_ARMOUR);
        init_item_from_kind(inventory[INVEN_BODY], armour);
        recount_inventory();
        harness->type(std::string(4, '\x1b'), 1);
        EXPECT_EQ(harness->run([] { take_off_item(INVEN_BODY, 1); }).end, RunEnd::Returned);
        EXPECT_EQ(inventory[INVEN_OVERFLOW].kind, armour) << "the armour overflows";
        kinds.push_back(armour);
        EXPECT_EQ(player->pack_count, INVEN_OVERFLOW + 1);
        return kinds;
    }
    // The file on disk, read back into a wiped game: the pack's kinds.
    std::vector<int16_t> pack_on_disk() {
        const std::string stored = read_file(savefile_path);
        EXPECT_FALSE(stored.empty());
        EXPECT_EQ(load(Bytes(stored.begin(), stored.end())), 0) << last_note();
        std::vector<int16_t> kinds;
        for (int slot = 0; slot <= INVEN_OVERFLOW; ++slot) kinds.push_back(inventory[size_t(slot)].kind);
        EXPECT_EQ(player->pack_count, INVEN_OVERFLOW + 1);
        return kinds;
    }

    int32_t saved_turn = 0;
    std::array<uint8_t, coin_ring_size> saved_coins{};
    decltype(coin_index) saved_coin_index = 0;
};

TEST_F(SavePaths, EachSaveWithAnObjectInTheOverflowSlotLoadsWithEveryObject) {
    struct Path {
        const char* name;
        std::function<void()> save;
        RunEnd end;  // how the run that saves ends
    };
    const Path paths[] = {
        {"the save command", [] { command_table[0x13](); }, RunEnd::Returned},
        {"the timed autosave",
         [] {
             autosave_t = 1;
             autosave_frequency = 1;
             game_turn = 1010;
             run_world_upkeep();
         },
         RunEnd::Returned},
        {"the recall autosave",
         [] {
             autosave_l = 1;
             player->recall_timer = 1;
             game_turn = 1010;
             run_world_upkeep();
         },
         RunEnd::Returned},
        // The menu waits for its first key once the death is saved.
        {"the death save",
         [] {
             player->is_dead = 1;
             player->playing = 0;
             run_death_menu();
         },
         RunEnd::WaitingForKey},
        {"the panic save",
         [] {
             crash_signal_handler(SIGTERM);
             act_on_pending_signals();
         },
         RunEnd::Quit},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        std::filesystem::remove(savefile_path);
        const std::vector<int16_t> kinds = fill_pack_and_take_off_armour();
        // A game with nothing unsaved would end at the termination without a save.
        ASSERT_TRUE(character_in_play != 0 && save_is_current == 0);
        harness->type(std::string(20, '\x1b'), 1);
        const RunOutcome outcome = harness->run(path.save);
        EXPECT_EQ(outcome.end, path.end) << outcome.quit_text << " / " << row(0);
        ASSERT_TRUE(std::filesystem::exists(savefile_path));
        EXPECT_EQ(pack_on_disk(), kinds);
    }
}

}  // namespace
