// The shipped lib's wilderness kinds, decision tree and field kinds, loaded
// once per suite, and a game state that a made map may overwrite: the
// generator, the player, the options, the towns and the map come back after
// each test. Messages are caught instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "player/player_record.h"
#include "support/generator_snapshot.h"
#include "support/shipped_game_data.h"
#include "support/surface_snapshot.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"
#include "world/towns.h"
#include "world/wild_blocks.h"

class WildernessFixture : public ShippedGameTest {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static std::vector<std::string> messages;

protected:
    void SetUp() override;
    void TearDown() override;

    // A map made from the seed: whether create_wilderness succeeded.
    static bool make_map(uint32_t seed, bool vanilla = false);
    // Where on the surface the plan's grid (y, x) of the town lies: the rows
    // hold the half of a generated plan that grid falls into.
    static const GridCell& plan_grid(int town, int y, int x);
    // The map, its towns and the start town's plan as text, one page each.
    static std::string render_map();
    static std::string render_towns();
    static std::string render_plan(int town);
    // The town whose stairs the player stands on.
    static int start_town();

private:
    GeneratorSnapshot saved_generator_{};
    PlayerRecord saved_player_{};
    void (*saved_log_hook_)(const char*) = nullptr;
    Terminal* saved_terminal_ = nullptr;
    SurfaceSnapshot saved_surface_{};
};
