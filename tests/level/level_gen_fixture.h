// A dungeon ready to be generated: grid storage, the shipped terrain kinds
// for glyphs, lists with room to spare, and every option, cheat and quest
// that steers generation switched off, so that a seed alone decides a level.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/alloc_tables.h"
#include "data/artifact_file.h"
#include "data/quests.h"
#include "level/grid.h"
#include "player/player_record.h"
#include "support/generator_snapshot.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"

// While it lives no race can be drawn, so that generation places no monster
// and only the rooms themselves raise the level rating.
class NoRacesToDraw {
public:
    NoRacesToDraw() : saved_count_(monster_alloc_count) { monster_alloc_count = 0; }
    ~NoRacesToDraw() { monster_alloc_count = saved_count_; }
    NoRacesToDraw(const NoRacesToDraw&) = delete;
    NoRacesToDraw& operator=(const NoRacesToDraw&) = delete;

private:
    size_t saved_count_;
};

// While it lives, object placement finds no kind and no fixed artifact to
// make, so that the level rating shows what the rooms alone give.
struct NoLevelObjects {
    size_t saved = item_alloc_count;
    size_t saved_artifacts = artifacts.count;
    NoLevelObjects() { item_alloc_count = artifacts.count = 0; }
    ~NoLevelObjects() {
        item_alloc_count = saved;
        artifacts.count = saved_artifacts;
    }
};

class LevelGenFixture : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

public:

    // Seeds the generator and makes a level at the depth.
    static void generate_at(uint32_t seed, int depth);
    // The level as text: one line per row, one character per feature the
    // generators write ('?' any other, '@' the player); then a second map of
    // the glow and vault bits; then one line per field in grid order (kind,
    // row, column, counter); then one line per monster in slot order ("m",
    // slot, race, row, column, hit points); then one line per object in grid
    // order ("object", kind, row, column, number, pval).
    static std::string render_level();
    // The character the maps show for a feature.
    static char glyph_of(int feature);
    // The messages shown since the last generate_at, one per entry.
    static std::vector<std::string> messages;
    static bool message_shown(const std::string& text);
    // Every grid reachable from the player through open grids, doors,
    // rubble and trees.
    static std::vector<std::vector<bool>> reachable_from_player();
    // How many of the eight neighbours are open grids, doors, rubble or trees.
    static int passable_neighbours(int y, int x);

private:
    std::array<uint8_t, 256> saved_options_{};
    std::vector<QuestRecord> saved_quests_;
    PlayerRecord saved_player_{};
    std::array<uint8_t, 4> saved_cheats_{};
    // Generation draws from the generator and the coin ring: give them back.
    GeneratorSnapshot saved_generator_{};
    int32_t saved_turn_ = 0;
    void (*saved_log_hook_)(const char*) = nullptr;
    Terminal* saved_terminal_ = nullptr;
};
