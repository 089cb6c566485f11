// A lit floor level in the player's view with the monster test races of
// tests/fixtures/monsters, their allocation table, an empty monster list and
// every option that steers placement off; all given back afterwards.
#pragma once

#include <string>

#include "level/field_fixture.h"

struct MonsterRecord;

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
