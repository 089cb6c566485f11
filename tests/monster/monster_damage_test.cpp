#include "monster/monster_damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/quests.h"
#include "game/play_fixture.h"
#include "monster/monster_death.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

int blow_number(const std::array<const char*, BLOW_METHOD_COUNT>& names, const char* name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (std::strcmp(names[i], name) == 0) return static_cast<int>(i);
    return -1;
}

int effect_number(const char* name) {
    for (size_t i = 0; i < blow_effect_names.size(); ++i)
        if (std::strcmp(blow_effect_names[i], name) == 0) return static_cast<int>(i);
    return -1;
}

// A cave rat (race 1), an undead wight (race 2) and Brak, a unique (race 3).
class MonsterDamageTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        saved_random = random_state;
        saved_quests = quest_records;
        random_state.rng_quick_mode = 0;
        rng_seed(108);
        quest_records.assign(10, QuestRecord{});
        name_race(1, 1, "cave rat");
        name_race(2, 20, "barrow wight");
        name_race(3, 40, "Brak, the test warden");
        races[1].experience = 25;
        races[1].level = 1;
        races[2].flags[2] = MONSTER3_UNDEAD;
        races[3].flags[0] = MONSTER1_UNIQUE;
        races[3].max_alive = 1;
        player->level = 10;
        for (int row : {opt::take_notes, opt::auto_notes, opt::speak_unique}) set_option(row, false);
    }
    void TearDown() override {
        random_state = saved_random;
        quest_records = saved_quests;
        PlayTest::TearDown();
    }
    // The slot is taken again once the last monster is gone, so loops stay in the list.
    static int monster(int race, int hp, int max_hp) {
        while (monster_top > 1 && monster_list[monster_top - 1].race == 0) --monster_top;
        const int index = put_monster(33, 100);
        set_monster_race(index, race);
        monster_list[index].hp = static_cast<int16_t>(hp);
        monster_list[index].max_hp = static_cast<int16_t>(max_hp);
        monster_list[index].sleep = 40;
        return index;
    }
    // The monster's fear after a blow, or -1 when it did not become afraid.
    static int fear_after(int race, int hp, int max_hp, int damage, int fear_before = 0) {
        const int index = monster(race, hp, max_hp);
        monster_list[index].fear = static_cast<uint8_t>(fear_before);
        uint8_t afraid = 0;
        EXPECT_FALSE(damage_monster(index, damage, afraid, nullptr));
        const int fear = afraid ? monster_list[index].fear : -1;
        remove_monster(index);
        return fear;
    }

    RandomState saved_random;
    std::vector<QuestRecord> saved_quests;
};

TEST_F(MonsterDamageTest, SurvivorsWakeAndMayTakeFright) {
    const int index = monster(1, 10, 10);
    uint8_t afraid = 7;
    EXPECT_FALSE(damage_monster(index, 10, afraid, nullptr)) << "0 hit points left is not death";
    EXPECT_EQ(monster_list[index].hp, 0);
    EXPECT_EQ(monster_list[index].sleep, 0);
    remove_monster(index);

    int afraid_count = 0;
    for (int i = 0; i < 400; ++i) {
        const int fear = fear_after(1, 20, 20, 15);  // p = 25, the blow covered what is left
        if (fear < 0) continue;
        ++afraid_count;
        EXPECT_GE(fear, 21);
        EXPECT_LE(fear, 30);
    }
    EXPECT_NEAR(afraid_count / 400.0, 0.8, 0.06);
    for (int i = 0; i < 100; ++i) {
        const int fear = fear_after(1, 20, 20, 19);  // p = 5
        if (fear >= 0) {
            EXPECT_GE(fear, 31);
            EXPECT_LE(fear, 40);
        }
    }
    races[1].flags[2] = MONSTER3_NO_FEAR;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(fear_after(1, 20, 20, 19), -1);
    races[1].flags[2] = 0;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(fear_after(1, 100, 100, 1), -1) << "full health struck for 1";
}

TEST_F(MonsterDamageTest, AfraidMonstersLoseFearByTheBlow) {
    for (int i = 0; i < 50; ++i) {
        const int index = monster(1, 50, 50);
        monster_list[index].fear = 10;
        uint8_t afraid = 1;
        damage_monster(index, 3, afraid, nullptr);
        EXPECT_GE(monster_list[index].fear, 7);
        EXPECT_LE(monster_list[index].fear, 9);
        EXPECT_EQ(afraid, 1);
        remove_monster(index);
    }
}

TEST_F(MonsterDamageTest, NoMaximumCountsAsOneHitPoint) {
    const int index = monster(1, 5, 0);
    uint8_t afraid = 0;
    EXPECT_FALSE(damage_monster(index, 2, afraid, nullptr));
    EXPECT_EQ(monster_list[index].hp, 3);
}

TEST_F(MonsterDamageTest, InvulnerabilityTurnsMostBlowsAside) {
    MonsterRecord monster{};
    EXPECT_EQ(filter_invulnerable_monster_damage(monster, 30), 30);
    monster.invulnerability = 5;
    int through = 0;
    for (int i = 0; i < 2600; ++i) {
        const int damage = filter_invulnerable_monster_damage(monster, 30);
        EXPECT_TRUE(damage == 0 || damage == 30);
        if (damage == 30) ++through;
    }
    EXPECT_NEAR(through / 2600.0, 1 / 13.0, 0.02);
}

TEST_F(MonsterDamageTest, KillExperienceIsWorthTheRaceOverTheLevel) {
    struct Case {
        int level, experience, whole;
        uint32_t fraction;
    };
    for (const Case& c : {Case{10, 25, 2, 32768}, Case{10, 0, 0, 0}, Case{1, 7, 7, 0}, Case{3, 10, 3, 21845}}) {
        player->level = static_cast<int16_t>(c.level);
        races[1].experience = c.experience;
        int32_t whole = -1;
        uint32_t fraction = 1;
        kill_experience_parts(races[1], whole, fraction);
        EXPECT_EQ(whole, c.whole) << c.level << " " << c.experience;
        EXPECT_EQ(fraction, c.fraction) << c.level << " " << c.experience;
    }
    player->level = 10;
    races[1].experience = 25;
    player->exp_fraction = 40000;
    player->exp = player->max_exp = 200;
    act([&] { gain_kill_experience(races[1]); });
    EXPECT_EQ(player->exp, 203);
    EXPECT_EQ(player->exp_fraction, 7232);
}

TEST_F(MonsterDamageTest, DeathMessagesAndTheRecordGone) {
    struct Case {
        int race;
        bool visible;
        const char* note;
        const char* message;
    };
    for (const Case& c : {Case{1, true, nullptr, "You have slain the cave rat."},
                          Case{2, true, nullptr, "You have destroyed the barrow wight."},
                          Case{1, true, " dies.", "The cave rat dies."}}) {
        restart();
        const int index = monster(c.race, 5, 5);
        monster_list[index].visible = c.visible;
        const int16_t kills = races[c.race].lore_kills;
        uint8_t afraid = 1;
        bool died = false;
        act([&] { died = damage_monster(index, 6, afraid, c.note); });
        EXPECT_TRUE(died);
        EXPECT_EQ(afraid, 0);
        const std::vector<std::string> shown = messages();
        EXPECT_NE(std::find(shown.begin(), shown.end(), std::string(c.message)), shown.end()) << c.message;
        EXPECT_EQ(monster_list[index].race, 0) << "removed";
        EXPECT_EQ(at(33, 100).monster, 0);
        EXPECT_EQ(races[c.race].lore_kills, kills + 1);
    }
    restart();
    const int index = monster(3, 5, 5);
    uint8_t afraid = 0;
    act([&] { damage_monster(index, 6, afraid, nullptr); });
    EXPECT_EQ(races[3].max_alive, 0) << "a unique is gone for good";
    races[1].lore_kills = 32767;
    const int rat = monster(1, 5, 5);
    act([&] { damage_monster(rat, 6, afraid, nullptr); });
    EXPECT_EQ(races[1].lore_kills, 32767);
}

TEST_F(MonsterDamageTest, ExplodingBlowsBurst) {
    const int index = monster(1, 5, 5);
    EXPECT_FALSE(burst_dying_monster(index, 0)) << "no exploding blow";
    EXPECT_EQ(monster_list[index].hp, 5);
    races[1].blows[1] = {static_cast<uint8_t>(blow_number(blow_method_names, "EXPLODE")),
                         static_cast<uint8_t>(effect_number("FIRE")), 2, 6};
    bool burst = false;
    act([&] { burst = burst_dying_monster(index, 0); });
    EXPECT_TRUE(burst);
    EXPECT_EQ(last_message(), "The cave rat explodes!");
    EXPECT_EQ(monster_list[index].hp, -1);
    races[1].flags[8] = MONSTER9_DROP_CORPSE;
    restart();
    act([&] { burst_dying_monster(index, 0); });
    EXPECT_EQ(last_message(), "The cave rat explodes into tiny shreds!");
}

TEST_F(MonsterDamageTest, CoinsByTheHeapsName) {
    struct Case {
        const char* name;
        char symbol;
        int kind;
    };
    for (const Case& c : {Case{"creeping silver coins", '$', 5}, Case{"Copper coins", '$', 2},
                          Case{"creeping adamantite coins", '$', 17}, Case{"creeping coins", '$', 0},
                          Case{"creeping silver coins", 'c', 0}}) {
        name_race(2, 20, c.name);
        races[2].default_symbol = races[2].display_symbol = static_cast<uint8_t>(c.symbol);
        EXPECT_EQ(coin_kind_for_race(races[2]), c.kind) << c.name;
    }
}

TEST_F(MonsterDamageTest, KillLevelQuestsCompleteAndRaiseTheStairs) {
    player->depth = 5;
    QuestRecord& quest = quest_records[3];
    quest = QuestRecord{1, 1, "", 5, 1, 4, 5, 0, 0, 0};
    set_option(opt::auto_notes, false);
    const int clone = monster(1, 1, 1);
    monster_list[clone].status |= STATUS_CLONE;
    act([&] { resolve_monster_kill(clone, true); });
    EXPECT_EQ(quest.current_count, 4) << "a clone does not count for a kill-level quest";
    remove_monster(clone);
    const int index = monster(1, 1, 1);
    act([&] { resolve_monster_kill(index, true); });
    EXPECT_EQ(quest.status, 2);
    const std::vector<std::string> shown = messages();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "You just completed your quest!"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "A magical staircase appears..."), shown.end());
    EXPECT_EQ(at(33, 100).feature, 7);
    EXPECT_EQ(monster_list[index].race, 1) << "the body stays until it is removed";

    QuestRecord& any = quest_records[4];
    any = QuestRecord{1, 5, "", 5, 0, 0, 0, 0, 2, 0};
    const int first = monster(2, 1, 1);
    monster_list[first].status |= STATUS_CLONE;
    act([&] { resolve_monster_kill(first, true); });
    EXPECT_EQ(any.current_count, 1) << "a clone counts for any-monster quests";
}

}  // namespace
