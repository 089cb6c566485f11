// Fixtures of the monster tests.
//
// A lit floor level in the player's view with the monster test races of
// tests/fixtures/monsters, their allocation table, an empty monster list and
// every option that steers placement off; all given back afterwards.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "game/play_fixture.h"
#include "level/field_fixture.h"
#include "terminal/rng.h"

struct MonsterRecord;

// The monster test races of tests/fixtures/monsters and their allocation
// table, built with the shipped item tables as the game builds them, for
// any fixture that places or summons by race; and their release.
void load_fixture_races();
void release_fixture_races();

class MonsterTest : public FieldTest {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // The race of that name in the fixture, or 0.
    static int race_named(const std::string& name);
    // Places one monster of the named race at (y, x), awake and hostile; its
    // index (0 when placement refused).
    static int place(const std::string& name, int y, int x);
    static MonsterRecord& monster(int index);
    // Every live monster, checked against the grid and its race's counts.
    static void expect_consistent_list();

private:
    int32_t saved_turn_ = 0;
    std::array<uint8_t, 4> saved_cheats_{};
};

// A small race table of the test's own on the play fixture's level, for the
// fights and turns of a handful of races: race 0 the player's '@', the named
// races after it at level 1, each name in a slot of its own, and the random
// generator seeded afresh; the generator is given back afterwards.
class RaceTableTest : public PlayTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void use_races(uint32_t seed, std::initializer_list<const char*> names);
    // A new name for the race, in its own slot.
    void rename_race(int race, const char* name);

private:
    RandomState saved_random_{};
};
