// The projection call on the play fixture's open level, with recorders in
// place of the effect routines: each stage's calls are kept in order, and
// the monster recorder may kill and queue what it hits, as a monster's ball
// would. The player is blind (nothing is drawn) yet perceives by telepathy.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effect/projection.h"
#include "effect/projection_types.h"
#include "game/play_fixture.h"
#include "level/sight_tables.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

class ProjectionCallTest : public PlayTest {
public:
    struct Call {
        char stage;  // g grid, i items, m monster, p player
        int source, distance, y, x;
        bool operator==(const Call&) const = default;
    };
    static inline std::vector<Call> calls;
    // Monsters the recorder kills and queues, as a monster's ball would.
    static inline bool kill_on_hit = false;

    static bool record_grid(int s, int d, int y, int x, int, int) { return calls.push_back({'g', s, d, y, x}), false; }
    static bool record_items(int s, int d, int y, int x, int, int) { return calls.push_back({'i', s, d, y, x}), false; }
    static bool record_monster(int s, int d, int y, int x, int, int) {
        calls.push_back({'m', s, d, y, x});
        const int index = dungeon_rows[y][x].monster;
        if (index == 0) return false;
        ++affected_monsters.count;
        affected_monsters.y = y;
        affected_monsters.x = x;
        if (kill_on_hit && monster_list[index].hp >= 0) {
            monster_list[index].hp = -1;
            queue_dying_monster(index);
        }
        return false;
    }
    static bool record_player(int s, int d, int y, int x, int, int, int) { return calls.push_back({'p', s, d, y, x}), false; }

protected:
    void SetUp() override {
        PlayTest::SetUp();
        build_path_tables();
        grid_at = grid_in_dungeon;
        saved_routines = projection_routines;
        projection_routines = {record_grid, record_items, record_monster, record_player};
        saved_random = random_state;
        random_state.rng_quick_mode = 0;
        rng_seed(8102);
        saved_delay = delay_factor;
        delay_factor = 0;
        calls.clear();
        kill_on_hit = false;
        player->blindness = 1;  // no drawing unless a test asks for it
        player->telepathy_perm = 1;  // blind, yet the monsters stay perceived
    }
    void TearDown() override {
        projection_routines = saved_routines;
        random_state = saved_random;
        delay_factor = saved_delay;
        calls.clear();
        PlayTest::TearDown();
    }
    static std::vector<Call> stage(char which) {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.stage == which) out.push_back(c);
        return out;
    }
    static bool has(char which, int y, int x) {
        return std::any_of(calls.begin(), calls.end(), [&](const Call& c) { return c.stage == which && c.y == y && c.x == x; });
    }
    bool cast(int radius, int dy, int dx, uint16_t flags, int who = 0, int type = GF_MISSILE) {
        bool noticed = false;
        act([&] { noticed = cast_projection(who, radius, player->y + dy, player->x + dx, 10, type, flags); });
        return noticed;
    }

    ProjectionRoutines saved_routines{};
    RandomState saved_random;
    uint8_t saved_delay = 0;
};
