// Fixtures of the monster spell tests: the monster fixture with the player in
// play, its casts aimed through a recorder of the projections they ask for
// (or the real projection call), and the caster races of the fixture file.
#pragma once

#include <cstdint>
#include <vector>

#include "monster/monster_fixture.h"
#include "monster/monster_list.h"
#include "monster/monster_visibility.h"
#include "monster/spell_choice.h"
#include "player/player_record.h"

// One projection a spell asked for.
struct RecordedProjection {
    int source;
    int radius;
    int y;
    int x;
    int damage;
    int type;
    uint16_t flags;
};

class SpellTest : public MonsterTest {
protected:
    void SetUp() override {
        MonsterTest::SetUp();
        saved_projection_ = monster_projection;
        recorded().clear();
        monster_projection = record_projection;
        player->playing = 1;
        player->skill_save = 0;
    }
    void TearDown() override {
        monster_projection = saved_projection_;
        recorded().clear();
        MonsterTest::TearDown();
    }

public:
    static std::vector<RecordedProjection>& recorded() {
        static std::vector<RecordedProjection> calls;
        return calls;
    }
    static bool record_projection(int source, int radius, int y, int x, int damage, int type, uint16_t flags) {
        recorded().push_back({source, radius, y, x, damage, type, flags});
        return true;
    }
    // The projections really go off.
    void project_for_real() { monster_projection = saved_projection_; }

    // A caster of the named race at (y, x), its distance and visibility known.
    static int caster(const char* race, int y, int x) {
        const int index = place(race, y, x);
        if (index != 0) update_monster_view(index, true);
        return index;
    }

private:
    MonsterProjectionRoutine saved_projection_ = nullptr;
};
