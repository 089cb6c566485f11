// Casters on the two-room level for fixed seeds, in the format of the fight
// logs, compared with tests/golden/spells: a breathing drake, a smart mage
// and an archer against a warrior of level 20, and a run where the warrior's
// pet and a friendly minstrel fight hostile, good and evil casters.
// tools/regen-golden rewrites them when the casts change on purpose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/pref_file.h"
#include "game/game_loop.h"
#include "level/grid.h"
#include "monster/fight_level.h"
#include "monster/monster_list.h"
#include "player/deferred_work.h"
#include "player/player_tables.h"
#include "support/golden_file.h"

namespace {

class SpellGolden : public FightLevelTest {
public:
    struct Caster {
        const char* name;
        char symbol;
        int level, dice, sides;
        uint32_t flags1, flags2, flags3;
        uint8_t frequency;
        std::array<uint32_t, 3> spells;
    };

protected:
    // A projection's colours come from the preference files some suites
    // load, and a colour of several letters draws from the generator: the
    // logs are drawn without them.
    void SetUp() override {
        FightLevelTest::SetUp();
        saved_colours_ = projection_colour_letters;
        projection_colour_letters.fill(nullptr);
    }
    void TearDown() override {
        projection_colour_letters = saved_colours_;
        FightLevelTest::TearDown();
    }

    // The fight level with its monsters gone, the door open, and casters of
    // the races given in the east room.
    void set_up_casters(uint32_t seed, const std::vector<Caster>& casters) {
        set_up_fight(seed);
        for (int i = 1; i < monster_top; ++i)
            if (monster_list[i].race != 0) remove_monster(i);
        at(top + 3, left + 13).feature = FEAT_FLOOR;
        for (size_t c = 0; c < casters.size(); ++c) {
            const Caster& sheet = casters[c];
            const int r = static_cast<int>(c) + 1;
            MonsterRace& race = races[static_cast<size_t>(r)];
            rename_race(r, sheet.name);
            race.level = static_cast<uint8_t>(sheet.level);
            race.hit_dice = static_cast<uint8_t>(sheet.dice);
            race.hit_sides = static_cast<uint8_t>(sheet.sides);
            race.flags[0] = sheet.flags1;
            race.flags[1] = sheet.flags2;
            race.flags[2] = sheet.flags3;
            race.flags[3] = sheet.spells[0];
            race.flags[4] = sheet.spells[1];
            race.flags[5] = sheet.spells[2];
            race.innate_frequency = race.spell_frequency = sheet.frequency;
            race.default_symbol = race.display_symbol = static_cast<uint8_t>(sheet.symbol);
        }
        // A warrior of level 20, without resistances.
        player->max_level = player->level = 20;
        player->exp = player->max_exp = exp_for_next_level(19, player->exp_factor);
        player->update |= UPDATE_BONUS | UPDATE_HP;
        run_pending_work();
        player->hp = player->max_hp;
        plan = Plan::Rest;
    }
    int put(int race, int y, int x, uint32_t status = 0) {
        const int index = place_race(race, top + y, left + x);
        monster_list[index].sleep = 0;
        monster_list[index].status |= status;
        return index;
    }
    std::string log_of(int turns) {
        player->update |= UPDATE_VIEW | UPDATE_MONSTERS;
        run_pending_work();
        std::string log;
        std::string last;
        play(turns, [&](const std::vector<std::string>& texts) {
            std::string line = state_line();
            for (const std::string& text : texts) line += " \"" + text + "\"";
            if (line == last) return;
            log += line + "\n";
            last = line;
        });
        return log;
    }

private:
    std::array<char*, projection_colour_count> saved_colours_{};
};

const SpellGolden::Caster ash_drake{"ash drake", 'd', 20, 8, 10, MONSTER1_FORCE_MAXHP, 0, MONSTER3_DRAGON, 25,
                                    {MONSTER4_BR_FIRE, 0, 0}};
const SpellGolden::Caster ash_mage{
    "ash mage", 'p', 1, 6, 8, 0, MONSTER2_SMART, 0, 50,
    {0, MONSTER5_CONF | MONSTER5_BO_FIRE, MONSTER6_BLINK | MONSTER6_HEAL | MONSTER6_S_KIN}};
const SpellGolden::Caster archer{"goblin archer", 'o', 4, 5, 8, MONSTER1_MALE, 0, MONSTER3_EVIL, 33,
                                 {MONSTER4_ARROW_1, 0, 0}};
const SpellGolden::Caster minstrel{"wandering minstrel", 'p', 8, 8, 8, MONSTER1_MALE, 0, MONSTER3_GOOD, 50,
                                   {0, MONSTER5_CAUSE_1 | MONSTER5_SCARE, MONSTER6_HEAL}};
const SpellGolden::Caster acolyte{"grim acolyte", 'p', 6, 6, 8, MONSTER1_FEMALE, 0, MONSTER3_EVIL, 50,
                                  {0, MONSTER5_CAUSE_1 | MONSTER5_BLIND | MONSTER5_SLOW, 0}};

TEST_F(SpellGolden, CastersAtTheWarrior) {
    for (uint32_t seed : {56u, 20261228u}) {
        set_up_casters(seed, {ash_drake, ash_mage, archer});
        put(1, 3, 26);
        put(2, 2, 24);
        put(3, 3, 22);
        expect_golden_file("spells/" + std::to_string(seed) + ".txt", log_of(200));
        restart();
    }
}

TEST_F(SpellGolden, PetsAndFriendsAgainstCasters) {
    set_up_casters(57, {ash_drake, ash_mage, archer, minstrel, acolyte});
    put(1, 2, 2, STATUS_PET);
    put(4, 4, 2, STATUS_FRIENDLY);
    put(2, 2, 24);
    put(3, 3, 22);
    put(5, 4, 25);
    expect_golden_file("spells/57.txt", log_of(200));
}

}  // namespace
