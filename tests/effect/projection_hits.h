// The projection call with recorders that keep each stage's call with its
// source, damage and type, for the tests of the powers that launch
// projections, and the look-ups those tests make in them. Stone to mud opens
// granite, as the real grid stage does; a monster struck counts as noticed
// unless a test says otherwise.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "effect/projection_recorder.h"
#include "effect/projection_types.h"
#include "level/grid.h"
#include "terminal/message_log.h"

class ProjectionHitTest : public ProjectionCallTest {
public:
    struct Hit {
        char stage;  // g grid, i items, m monster, p player
        int source, distance, y, x, damage, type;
    };
    static inline std::vector<Hit> hits;
    static inline bool monsters_notice = true;

    static bool hit_grid(int s, int d, int y, int x, int damage, int type) {
        hits.push_back({'g', s, d, y, x, damage, type});
        if (type == GF_KILL_WALL && dungeon_rows[y][x].feature == FEAT_GRANITE) dungeon_rows[y][x].feature = FEAT_FLOOR;
        return false;
    }
    static bool hit_items(int s, int d, int y, int x, int damage, int type) {
        return hits.push_back({'i', s, d, y, x, damage, type}), false;
    }
    static bool hit_monster(int s, int d, int y, int x, int damage, int type) {
        hits.push_back({'m', s, d, y, x, damage, type});
        return monsters_notice && dungeon_rows[y][x].monster != 0;
    }
    static bool hit_player(int s, int d, int y, int x, int damage, int type, int) {
        return hits.push_back({'p', s, d, y, x, damage, type}), false;
    }

protected:
    void SetUp() override {
        ProjectionCallTest::SetUp();
        projection_routines = {hit_grid, hit_items, hit_monster, hit_player};
        hits.clear();
        monsters_notice = true;
    }
    void TearDown() override {
        hits.clear();
        ProjectionCallTest::TearDown();
    }
    // The first call of the stage on the grid.
    static const Hit* struck(char stage, int y, int x) {
        for (const Hit& h : hits)
            if (h.stage == stage && h.y == y && h.x == x) return &h;
        return nullptr;
    }
    // The centre of an area on the monster stage.
    static const Hit* centre() {
        for (const Hit& h : hits)
            if (h.stage == 'm' && h.distance == 0) return &h;
        return nullptr;
    }
    // The farthest distance the monster stage was called at; -1 for none.
    static int reach() {
        int r = -1;
        for (const Hit& h : hits)
            if (h.stage == 'm') r = std::max(r, h.distance);
        return r;
    }
    static bool said(const std::string& text) {
        for (int age = count_messages() - 1; age >= 0; --age)
            if (text == message_text_by_age(age)) return true;
        return false;
    }
};
