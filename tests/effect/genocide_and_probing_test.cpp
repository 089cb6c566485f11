/*
 * Checks the removal of monsters by symbol and by distance, and the probing that reveals hit
 * points and flags. Each test places monsters of four prepared races, runs the effect, and then
 * reads back who is alive, what the player lost and what was said. Removal by symbol reads a key
 * from the prompt, so the key has to be queued before the call. The quest index, the virtues and
 * the races are shared with the effects, and the fixture sets them afresh for every test.
 */
#include "effect/genocide_and_probing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "effect/projection_fixture.h"
#include "player/virtues.h"

namespace {

class GenocideAndProbingTest : public ProjectionEffectTest {
protected:
    void SetUp() override {
        ProjectionEffectTest::SetUp();
        player->hp = player->max_hp = 1000;
        player->quest_index = 0;
        player->virtue_ids[0] = VIRTUE_VITALITY;
        player->virtue_ids[1] = VIRTUE_KNOWLEDGE;
        player->virtue_values[0] = player->virtue_values[1] = 0;
        // Orcs: one ordinary, one unique, one a quest's; and a kobold.
        const char* names[] = {"", "cave orc", "Grip", "warden", "kobold"};
        // Slot 0 stays unused, so five records give races 1 to 4.
        races.resize(5);
        for (int r = 1; r <= 4; ++r) {
            name_race(r, static_cast<uint32_t>(16 * r), names[r]);
            races[static_cast<size_t>(r)].display_symbol = r == 4 ? 'k' : 'o';
        }
        races[2].flags[0] = MONSTER1_UNIQUE;
        races[3].flags[0] = MONSTER1_QUESTOR;
        // Resizing may move the vector's storage, so the table's pointer and count are set again
        // after it.
        monster_races.records = races.data();
        monster_races.count = races.size();
    }
    // Writes the distance by hand instead of deriving it from the position, so a test can choose
    // the two separately.
    int put(int race, int y, int x, int distance) {
        const int m = put_monster(y, x);
        set_monster_race(m, race);
        monster_list[m].distance = static_cast<uint8_t>(distance);
        return m;
    }
};

TEST_F(GenocideAndProbingTest, GenocideBySymbolSparesUniquesAndQuestsAndHurts) {
    const int py = player->y, px = player->x;
    const int orcs[] = {put(1, py, px + 3, 3), put(1, py + 2, px, 2)};
    const int grip = put(2, py - 2, px, 2);
    const int warden = put(3, py, px - 3, 3);
    const int kobold = put(4, py + 3, px + 3, 4);
    bool any = false;
    harness->type("o");
    act_hurt([&] { any = exterminate_by_symbol(true); });
    EXPECT_TRUE(any);
    for (const int m : orcs) EXPECT_FALSE(monster_is_live(m));
    // Grip and the warden share the orcs' symbol and are spared for what they are. The kobold is
    // spared for its different symbol.
    for (const int m : {grip, warden, kobold}) EXPECT_TRUE(monster_is_live(m));
    // Two orcs went, for a loss of 1 to 4 each.
    EXPECT_GE(1000 - player->hp, 2);
    EXPECT_LE(1000 - player->hp, 8);
    // The virtue falls by 2 for two orcs here and by 2 for a single kobold in the mass test, so it
    // is charged by the casting and not by the monster.
    EXPECT_EQ(player->virtue_values[0], -2);

    // Only uniques and quests left of the symbol: nothing goes, nothing changes.
    restart();
    player->hp = 1000;
    harness->type("o");
    act([&] { any = exterminate_by_symbol(true); });
    EXPECT_FALSE(any);
    EXPECT_EQ(player->hp, 1000);
    EXPECT_EQ(player->virtue_values[0], -2);
    // An escaped prompt names no race; a quest level asks nothing.
    restart();
    harness->type("\x1b");
    act([&] { any = exterminate_by_symbol(false); });
    EXPECT_FALSE(any);
    EXPECT_TRUE(monster_is_live(kobold));
    restart();
    player->quest_index = 1;
    act([&] { any = exterminate_by_symbol(false); });
    EXPECT_FALSE(any);
    EXPECT_TRUE(monster_is_live(kobold));
}

TEST_F(GenocideAndProbingTest, MassGenocideTakesWhatIsWithin20) {
    const int py = player->y, px = player->x;
    // Stands only 5 columns away but is recorded at 20, the last distance taken. The stored
    // distance decides, not the position.
    const int near = put(4, py, px + 5, 20);
    const int far = put(1, py, px + 25, 21);
    const int grip = put(2, py, px - 5, 5);
    bool any = false;
    act_hurt([&] { any = exterminate_nearby(true); });
    EXPECT_TRUE(any);
    EXPECT_FALSE(monster_is_live(near));
    EXPECT_TRUE(monster_is_live(far));
    EXPECT_TRUE(monster_is_live(grip));
    // Just one monster is removed, so the loss is 1 to 3, a lighter price than for removal by
    // symbol.
    EXPECT_GE(1000 - player->hp, 1);
    EXPECT_LE(1000 - player->hp, 3);
    EXPECT_EQ(player->virtue_values[0], -2);
    player->quest_index = 1;
    EXPECT_FALSE(exterminate_nearby(false));
    EXPECT_TRUE(monster_is_live(far));
}

TEST_F(GenocideAndProbingTest, ProbingTellsEachSeenMonsterAndTeachesItsFlags) {
    const int py = player->y, px = player->x;
    // With no monsters to probe nothing is said, not even the opening line.
    EXPECT_FALSE(probe_visible_monsters());
    EXPECT_TRUE(messages().empty());
    races[1].flags[1] = MONSTER2_PASS_WALL;
    const int orc = put(1, py, px + 3, 3);
    monster_list[orc].hp = 17;
    const int hidden = put(4, py, px - 3, 3);
    // The two kobolds fail for different reasons: this one is not visible, and the other stands on
    // a grid out of view. Only the orc passes both conditions.
    monster_list[hidden].visible = 0;
    put(4, py + 4, px, 4);
    at(py + 4, px).info &= static_cast<uint8_t>(~GRID_VIEW);
    bool any = false;
    act([&] { any = probe_visible_monsters(); });
    EXPECT_TRUE(any);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Probing...", "The cave orc has 17 hit points.", "That's all."}));
    EXPECT_EQ(races[1].lore_flags[1], MONSTER2_PASS_WALL);
    // Flags are learned only for races actually probed, so the kobold's lore stays empty.
    EXPECT_EQ(races[4].lore_flags[0], 0u);
    // The first call found nobody and earned nothing, so the single point comes from the second.
    EXPECT_EQ(player->virtue_values[1], 1);
}

}  // namespace
