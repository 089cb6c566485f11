// The race filter of nightmares.
#include "player/horror.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/monster_race_file.h"
#include "player/player_record.h"

namespace {

// The global race table is pointed at five local records, so it and the level are put back before
// the vector goes out of scope. The checks are EXPECTs, which let a failing test still reach that
// restoring code.
TEST(NightmareRaces, OnlyEldritchHorrorsAboveTheCharactersLevelFit) {
    const InfoArray<MonsterRace> saved_races = monster_races;
    const int16_t saved_level = player->level;
    std::vector<MonsterRace> races(5, MonsterRace{});
    races[1].level = 20;
    races[1].flags[3] = MONSTER4_ELDRITCH_HORROR;
    races[2].level = 10;
    races[2].flags[3] = MONSTER4_ELDRITCH_HORROR;
    races[3].level = 9;
    races[3].flags[3] = MONSTER4_ELDRITCH_HORROR;
    races[4].level = 40;
    monster_races.records = races.data();
    monster_races.count = races.size();
    player->level = 10;
    EXPECT_TRUE(race_fits_nightmare(1));
    // Race 2 pins the comparison as strict: level 10 against a character of level 10 does not fit.
    EXPECT_FALSE(race_fits_nightmare(2));  // level with the character
    EXPECT_FALSE(race_fits_nightmare(3));
    EXPECT_FALSE(race_fits_nightmare(4));  // no horror
    player->level = saved_level;
    monster_races = saved_races;
}

}  // namespace
