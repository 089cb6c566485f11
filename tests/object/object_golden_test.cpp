// Objects made from the shipped lib for two fixed seeds, against
// tests/golden/objects/; tools/regen-golden rewrites them. A change in how
// objects are made shows here as a diff.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "data/artifact_file.h"
#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "level/level_gen.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/item_names.h"
#include "object/item_placement.h"
#include "object/random_artifacts.h"
#include "player/player_record.h"
#include "support/golden_file.h"
#include "support/option_snapshot.h"
#include "support/shipped_game_data.h"
#include "terminal/rng.h"
#include "terminal/string_pool.h"
#include "support/generator_snapshot.h"

namespace {

// Part of the input behind the golden files: other numbers here can change the objects drawn and
// so the stored text.
constexpr uint8_t golden_theme[4] = {20, 40, 30, 10};

class ObjectGolden : public ShippedGameTest {
protected:
    void SetUp() override {
        harness = std::make_unique<GameHarness>(lib->root());
        saved_player = *player;
        saved_random = random_state;
        saved_object_level = object_level;
        saved_rating = level_rating;
        saved_flag = special_artifact_flag;
        wipe_player_record();
        // The depth stays at 30 for the whole run, while the test varies object_level by itself.
        player->depth = 30;
        // Every option is switched off, so that the names and objects don't depend on settings
        // left by another test.
        for (int row = 0; row < option_row_count; ++row) option_byte(row) = 0;
        cheat_peek = cheat_xtra = 0;
    }
    // The harness goes first and the terminal modules are reset before the saved globals return,
    // so that neither step can disturb the restored values.
    void TearDown() override {
        harness.reset();
        reset_terminal_modules();
        *player = saved_player;
        random_state = saved_random;
        object_level = saved_object_level;
        level_rating = saved_rating;
        special_artifact_flag = saved_flag;
        saved.restore();
    }

    // Also clears the made marks of the fixed artifacts. Without that, an artifact made under the
    // first seed would be missing under the second, and the second file would depend on the first
    // run.
    static void seed(uint32_t value) {
        seed_generator_afresh(value);
        for (size_t i = 0; i < artifacts.count; ++i) artifacts.records[i].created = 0;
    }
    // The fully known name at detail 3 and the three flag words.
    static std::string line_of(const Item& item) {
        char name[160];
        describe_item_fully_known(name, sizeof name, item, false, 3);
        char flags[64];
        // Three words of eight hex digits with brackets and spaces take 29 characters, well within
        // the buffer.
        std::snprintf(flags, sizeof flags, " [%08x %08x %08x]", item.flags1, item.flags2, item.flags3);
        return std::string(name) + flags;
    }

    std::unique_ptr<GameHarness> harness;
    PlayerRecord saved_player{};
    RandomState saved_random{};
    int16_t saved_object_level = 0;
    int16_t saved_rating = 0;
    uint8_t saved_flag = 0;
};

// Everything is drawn from one generator stream per seed, so an extra or missing draw early on can
// shift all the lines after it. Each seed has its own file, for instance objects/7.txt.
TEST_F(ObjectGolden, FixedSeedsMakeTheStoredObjects) {
    for (uint32_t value : {7u, 20261227u}) {
        SCOPED_TRACE("seed " + std::to_string(value));
        seed(value);
        std::string text = "seed " + std::to_string(value) + "\n";
        for (int level : {0, 5, 20, 50, 100}) {
            object_level = static_cast<int16_t>(level);
            for (int i = 0; i < 200; ++i) {
                Item item{};
                // Odd rounds ask for a good object with 15, even ones pass 0, which gives 100 of
                // each at each of the five levels.
                const bool good = i % 2 == 1;
                // A failed attempt still writes a line, so the text holds 200 lines per level
                // whatever happens.
                if (!make_random_item(item, good ? 15 : 0, golden_theme)) {
                    text += "none\n";
                    continue;
                }
                text += std::to_string(level) + (good ? " good " : " plain ") + line_of(item) + "\n";
            }
        }
        // A dozen random artifacts on swords, bows, maces, armour and rings
        // of the shipped kinds.
        const int pairs[][2] = {{TV_SWORD, SV_LONG_SWORD}, {TV_BOW, SV_LONG_BOW},     {TV_SOFT_ARMOR, SV_SOFT_LEATHER_ARMOUR},
                                {TV_RING, SV_RING_COURAGE}, {TV_HAFTED, SV_MACE},      {TV_HARD_ARMOR, SV_CHAIN_MAIL}};
        // Six pairs over twelve rounds: each pair comes up twice, in rounds i and i + 6, with the
        // generator further along the second time.
        for (int i = 0; i < 12; ++i) {
            Item item{};
            init_item_from_kind(item, find_kind(pairs[i % 6][0], pairs[i % 6][1]));
            ASSERT_TRUE(make_random_artifact(item, false));
            text += "artifact " + line_of(item) + " activation " + std::to_string(item.activate) + "\n";
        }
        expect_golden_file("objects/" + std::to_string(value) + ".txt", text);
    }
}

}  // namespace
