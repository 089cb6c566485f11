// The shipped game data, a floor level with the player on it, one town with
// four slots, and a store whose entrance field lies under the player. The
// generator, options, player, towns and stock cache are given back after
// each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/game_harness.h"
#include "support/shipped_game_data.h"
#include "terminal/rng.h"

struct Item;
struct StoreRecord;

class StoreTest : public ShippedGameTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

public:
    static constexpr int player_y = 10;
    static constexpr int player_x = 20;
    static constexpr int town = 1;

    // Slot of the town becomes a new store of the building kind, current,
    // entered (flags, capacity) and given an empty array.
    static StoreRecord& open_store(int building_kind, int slot = 0);
    // The first kind of the codes, made plain (no magic), known.
    static Item make(int tval, int sval, int number = 1);
    // The current store's keeper becomes the first of a group other than
    // the home's whose race is this: the keeper row it took.
    static const struct ShopOwner& use_keeper_of_race(int race, int first_group = 0);
    static void set_option(int row, bool on);
    static std::vector<std::string> messages();
    // Sound events played since the test began.
    static std::vector<int> sounds;
    static bool shown(const std::string& text);
    static void forget_messages();

    std::unique_ptr<GameHarness> harness;

private:
    RandomState saved_random_{};
    std::vector<uint8_t> saved_aware_;
    std::vector<uint8_t> saved_created_;
    int (*saved_control_)(int, int) = nullptr;
    bool saved_sound_ = false;
    int16_t saved_rating_ = 0;
    int32_t saved_game_turn_ = 0;
    int16_t saved_object_level_ = 0;
    uint8_t saved_special_artifact_ = 0;
    void* saved_towns_ = nullptr;
    uint16_t saved_town_capacity_ = 0;
    uint16_t saved_town_count_ = 0;
};
