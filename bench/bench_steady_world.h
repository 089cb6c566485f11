// What the world upkeep changes from one iteration of a game-turn benchmark
// to the next, put back between them: the character kept fed, and monsters
// that arrived at random taken away again, so that every iteration plays the
// same level and the list never fills.
#pragma once

#include <vector>

#include "monster/monster_list.h"
#include "player/player_record.h"

class SteadyWorld {
public:
    // Once the level stands: the monsters it holds stay.
    void remember() {
        player->food = default_food;
        kept_.assign(static_cast<size_t>(monster_list_capacity), false);
        for (int i = 1; i < monster_top; ++i) kept_[static_cast<size_t>(i)] = monster_is_live(i);
        kept_count_ = monster_live_count;
    }
    // Cheap enough for every iteration: food tops up, a newcomer is rare.
    void feed() const { player->food = default_food; }
    bool monster_arrived() const { return monster_live_count != kept_count_; }
    void restore() {
        feed();
        for (int i = 1; i < monster_top; ++i)
            if (monster_is_live(i) && !kept_[static_cast<size_t>(i)]) remove_monster(i);
    }

private:
    std::vector<bool> kept_;
    int kept_count_ = 0;
};
