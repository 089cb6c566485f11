// Monsters left to their own turns on generated levels, game turn after game
// turn, while the player rests out of harm's way: the lists, the grids and
// the counts stay whole, breeding stops at 100 breeders, nobody acts twice
// in a pass, and a monster too far to be chosen keeps its sleep and its
// afflictions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "game/game_loop.h"
#include "level/grid.h"
#include "level/level_gen_fixture.h"
#include "monster/monster_list.h"
#include "monster/monster_list_checks.h"
#include "monster/monster_turns.h"
#include "monster/resting_player.h"
#include "object/item.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/option_table.h"

namespace {

std::vector<int> acted;  // the monsters that reached their spells this game turn
bool note_acting(int index) {
    acted.push_back(index);
    return false;
}
bool never_casts(int) { return false; }

class MonsterTurnsOnLevels : public LevelGenFixture {
protected:
    void SetUp() override {
        LevelGenFixture::SetUp();
        saved_casts = monster_cast_routines;
        monster_cast_routines = {never_casts, note_acting};
        saved_pets = {pet_count, pet_level_total, pet_alignment};
    }
    void TearDown() override {
        monster_cast_routines = saved_casts;
        pet_count = saved_pets[0];
        pet_level_total = saved_pets[1];
        pet_alignment = saved_pets[2];
        LevelGenFixture::TearDown();
    }
    MonsterCastRoutines saved_casts{};
    std::array<int32_t, 3> saved_pets{};
};

struct Kept {
    int16_t race, y, x, hp, sleep;
    uint8_t stun, confusion, fear, invulnerability;
};

Kept kept_of(const MonsterRecord& m) {
    return {m.race, m.y, m.x, m.hp, m.sleep, m.stun, m.confusion, m.fear, m.invulnerability};
}

void expect_whole_level(int turn, int most_breeders) {
    SCOPED_TRACE(turn);
    expect_list_matches_grids();
    for (int i = 1; i < monster_top; ++i) {
        const MonsterRecord& m = monster_list[i];
        if (m.race == 0 || !in_level_bounds(m.y, m.x)) continue;
        const MonsterRace& race = monster_races.records[m.race];
        const int feature = grid_at(m.y, m.x).feature;
        ASSERT_FALSE(feature >= FEAT_PERM_FIRST && feature <= FEAT_PERM_BOUNDARY) << i << " on " << feature;
        if (!(race.flags[1] & MONSTER2_PASS_WALL)) {
            ASSERT_FALSE(feature == FEAT_PILLAR || (feature >= FEAT_RUBBLE && feature <= FEAT_SOLID_GRANITE))
                << i << " on " << feature;
        }
        if (!(race.flags[6] & MONSTER7_CAN_FLY)) {
            ASSERT_FALSE(terrain_is_pattern(feature)) << i << " on " << feature;
        }
    }
    ASSERT_LE(breeder_count, most_breeders);

    expect_objects_in_one_chain();
}

TEST_F(MonsterTurnsOnLevels, TwoThousandGameTurnsKeepTheLevelWhole) {
    int far_monsters = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        generate_at(seed, static_cast<int>(seed * 7 % 40 + 1));
        keep_player_resting();
        // The distances the pass reads, as the first fixed point would make them.
        player->update |= UPDATE_VIEW | UPDATE_MONSTERS | UPDATE_FLOW;
        run_pending_work();
        // Only breeding adds monsters from here on: none arrive from afar.
        const NoRacesToDraw no_arrivals;
        const int most_breeders = std::max<int>(100, breeder_count);
        // Some of those too far to be chosen are stunned, confused, afraid
        // and shielded too: all of it must last.
        for (int i = 1; i < monster_top; ++i) {
            MonsterRecord& m = monster_list[i];
            if (m.race == 0 || m.distance <= 99 || (i % 3) != 0) continue;
            m.stun = 40;
            m.confusion = 30;
            m.fear = 20;
            m.invulnerability = 10;
        }
        for (int turn = 0; turn < 2000; ++turn) {
            keep_player_resting();
            std::vector<std::pair<int, Kept>> far;
            std::vector<int> energy(static_cast<size_t>(monster_top), -1);
            std::vector<int16_t> race_before(static_cast<size_t>(monster_top), 0);
            for (int i = 1; i < monster_top; ++i) {
                const MonsterRecord& m = monster_list[i];
                if (m.race == 0) continue;
                energy[static_cast<size_t>(i)] = m.energy;
                race_before[static_cast<size_t>(i)] = m.race;
                if (m.distance > 99) far.emplace_back(i, kept_of(m));
            }
            acted.clear();
            ASSERT_TRUE(run_game_turn()) << turn;
            expect_whole_level(turn, most_breeders);
            if (HasFailure()) return;

            std::set<int> once(acted.begin(), acted.end());
            ASSERT_EQ(once.size(), acted.size()) << "a monster acted twice in the pass of turn " << turn;
            for (int i = 1; i < static_cast<int>(energy.size()); ++i) {
                const MonsterRecord& m = monster_list[i];
                // A slot taken afresh during the turn holds a newcomer.
                if (energy[static_cast<size_t>(i)] < 0 || m.race != race_before[static_cast<size_t>(i)]) continue;
                // One pass a game turn: the gain, less 100 at most once.
                const int gain = monster_energy_gain(m.speed, false);
                const int paid = (energy[static_cast<size_t>(i)] + gain - m.energy + 256) % 256;
                ASSERT_TRUE(paid == 0 || paid == 100) << i << " paid " << paid << " in turn " << turn;
            }
            for (const auto& [index, before] : far) {
                const MonsterRecord& m = monster_list[index];
                const Kept now = kept_of(m);
                // Pushed past or struck by another monster, it may change.
                if (now.race != before.race || now.y != before.y || now.x != before.x || now.hp < before.hp) continue;
                ++far_monsters;
                ASSERT_EQ(now.sleep, before.sleep) << index;
                ASSERT_EQ(now.stun, before.stun) << index;
                ASSERT_EQ(now.confusion, before.confusion) << index;
                ASSERT_EQ(now.fear, before.fear) << index;
                ASSERT_EQ(now.invulnerability, before.invulnerability) << index;
                ASSERT_EQ(std::count(acted.begin(), acted.end(), index), 0) << index;
            }
        }
    }
    EXPECT_GT(far_monsters, 1000) << "the levels hold monsters far from the player";
}

}  // namespace
