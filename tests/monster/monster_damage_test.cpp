/*
 * Strikes and kills monsters of a small race table and checks what follows: hit points, fear,
 * experience, messages, quests, remains and dropped objects. The fixture swaps the item kind,
 * artifact and quest tables for its own and puts the saved ones back afterwards. A typical test
 * puts a monster on grid (33, 100), then goes through damage_monster, which removes the dead
 * record itself, or calls resolve_monster_kill, which leaves the removal to the test. Random
 * outcomes are counted over many rounds and compared with a rate and a tolerance, so loops have to
 * clear up what a round leaves behind.
 */
#include "monster/monster_damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/artifact_file.h"
#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "data/quests.h"
#include "data/temp_lib.h"
#include "effect/ancient_curse.h"
#include "effect/projection.h"
#include "effect/projection_types.h"
#include "data/array_limits.h"
#include "level/field_actions.h"
#include "level/field_handlers.h"
#include "level/field_pool.h"
#include "level/sight_tables.h"
#include "monster/spell_choice.h"
#include "object/inventory.h"
#include "object/item.h"
#include "terminal/string_pool.h"
#include "monster/monster_fixture.h"
#include "monster/monster_death.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

// Gives the index of a name in the table, which is the number a blow record stores. An absent name
// yields -1, and the caller's cast to uint8_t would turn that into 255, so the name has to match
// the table letter for letter.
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
class MonsterDamageTest : public RaceTableTest {
protected:
    // The texts are written and lib_dir is set before the base SetUp runs, so that whatever it
    // reads from the library comes from the temporary one. The races get their own fields only
    // after use_races, which builds the table anew and sets the levels to 1.
    void SetUp() override {
        // Last words and a crime for Brak (race 3) alone.
        texts.copy_shipped_lib();
        texts.write("file/mondeath.txt", "N:3\n1\nNot like this...\n");
        texts.write("file/crime.txt", "N:3\n1\nstealing the warden's keys\n");
        lib_dir = texts.root();
        RaceTableTest::SetUp();
        saved_kinds = item_kinds;
        // Record 0 stands for no object, so three records hold two real kinds. item_kinds points
        // straight into this vector, which must not grow while a test runs.
        kinds.assign(3, ItemKind{});
        kinds[1].tval = 36;  // the shirt
        kinds[2].tval = 23;  // the chaos blade
        kinds[2].sval = 30;
        item_kinds.records = kinds.data();
        item_kinds.count = kinds.size();
        saved_artifacts = artifacts;
        // Artifact numbers index this table; 128 blank records leave room for number 81, which a
        // later test fills in.
        artifact_records.assign(128, ArtifactRecord{});
        artifacts.records = artifact_records.data();
        artifacts.count = artifact_records.size();
        saved_quests = quest_records;
        use_races(108, {"cave rat", "barrow wight", "Brak, the test warden"});
        // Ten blank quests replace the saved ones; the tests fill in slots 3 and 4.
        quest_records.assign(10, QuestRecord{});
        races[1].experience = 25;
        races[2].flags[2] = MONSTER3_UNDEAD;
        races[3].flags[0] = MONSTER1_UNIQUE;
        // One may live at a time; the death of the unique brings this down to 0.
        races[3].max_alive = 1;
        player->level = 10;
        for (int row : {opt::take_notes, opt::auto_notes, opt::speak_unique}) set_option(row, false);
    }
    // The tables go back before the fixture's vectors are destroyed, as item_kinds and artifacts
    // still point into them. One test also points the artifact names at a local string, and
    // restoring artifacts undoes that too. The field kinds are dropped here because two of the
    // tests load them.
    void TearDown() override {
        quest_records = saved_quests;
        item_kinds = saved_kinds;
        artifacts = saved_artifacts;
        allocate_field_kinds(0);
        RaceTableTest::TearDown();
    }
    // The slot is taken again once the last monster is gone, so loops stay in the list.
    static int monster(int race, int hp, int max_hp) {
        while (monster_top > 1 && monster_list[monster_top - 1].race == 0) --monster_top;
        const int index = put_monster(33, 100);
        set_monster_race(index, race);
        monster_list[index].hp = static_cast<int16_t>(hp);
        monster_list[index].max_hp = static_cast<int16_t>(max_hp);
        // Starts asleep, so that a blow can be seen to wake it.
        monster_list[index].sleep = 40;
        return index;
    }
    // The monster's fear after a blow, or -1 when it did not become afraid.
    static int fear_after(int race, int hp, int max_hp, int damage, int fear_before = 0) {
        const int index = monster(race, hp, max_hp);
        monster_list[index].fear = static_cast<uint8_t>(fear_before);
        uint8_t afraid = 0;
        // The blow must leave 0 hit points or more, as a death would remove the record that is
        // read below.
        EXPECT_FALSE(damage_monster(index, damage, afraid, nullptr));
        // The flag starts at 0 and is set by the blow, so it tells a fresh fright from fear given
        // beforehand.
        const int fear = afraid ? monster_list[index].fear : -1;
        remove_monster(index);
        return fear;
    }

    // Kills the monster with one blow, as the player does.
    void kill(int index) {
        uint8_t afraid = 0;
        // Taking one more than the hit points leaves -1. Taking exactly as many would leave 0,
        // which a monster survives.
        act([&] { damage_monster(index, monster_list[index].hp + 1, afraid, nullptr); });
    }
    // Compares whole messages, so a text that is merely part of a longer message does not count.
    bool shown(const std::string& text) const {
        const std::vector<std::string> all = messages();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // The objects lying on the level, in list order.
    static std::vector<const Item*> floor_items() {
        std::vector<const Item*> out;
        // Slot 0 is skipped and kind 0 marks a free slot. Objects with held_by set are carried by
        // a monster and do not lie on the floor. The pointers lead into item_list itself and are
        // good only until the objects are deleted.
        for (int i = 1; i < item_list_capacity; ++i)
            if (item_list[i].kind != 0 && item_list[i].held_by == 0) out.push_back(&item_list[i]);
        return out;
    }
    static void clear_floor() {
        // Deletes carried objects as well, which floor_items would not list, so nothing passes on
        // to the next round.
        for (int i = 1; i < item_list_capacity; ++i)
            if (item_list[i].kind != 0) delete_item(i);
    }

    TempLib texts;
    std::vector<QuestRecord> saved_quests;
    InfoArray<ItemKind> saved_kinds{};
    // Backing store of item_kinds for the length of a test.
    std::vector<ItemKind> kinds;
    InfoArray<ArtifactRecord> saved_artifacts{};
    std::vector<ArtifactRecord> artifact_records;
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
        // 20 - 15 = 5 of 20 is 25 percent. The 15 dealt is no less than the 5 left, which is what
        // brings the fright at this much health.
        const int fear = fear_after(1, 20, 20, 15);  // p = 25, the blow covered what is left
        if (fear < 0) continue;
        ++afraid_count;
        EXPECT_GE(fear, 21);
        EXPECT_LE(fear, 30);
    }
    // About 320 of the 400 blows should frighten. The standard deviation of the share is 0.02, so
    // the tolerance is three of them.
    EXPECT_NEAR(afraid_count / 400.0, 0.8, 0.06);
    for (int i = 0; i < 100; ++i) {
        // 1 of 20 is left, and the fright lasts longer than before: 31 to 40 instead of 21 to 30.
        // Only rounds that did frighten are measured.
        const int fear = fear_after(1, 20, 20, 19);  // p = 5
        if (fear >= 0) {
            EXPECT_GE(fear, 31);
            EXPECT_LE(fear, 40);
        }
    }
    races[1].flags[2] = MONSTER3_NO_FEAR;
    // The same blow as in the loop before, so the flag alone accounts for the lack of fear.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(fear_after(1, 20, 20, 19), -1);
    races[1].flags[2] = 0;
    // 99 of 100 are left and the blow of 1 is far smaller than that, so neither low health nor a
    // heavy blow gives cause for fear.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(fear_after(1, 100, 100, 1), -1) << "full health struck for 1";
}

TEST_F(MonsterDamageTest, AfraidMonstersLoseFearByTheBlow) {
    for (int i = 0; i < 50; ++i) {
        const int index = monster(1, 50, 50);
        monster_list[index].fear = 10;
        uint8_t afraid = 1;
        damage_monster(index, 3, afraid, nullptr);
        // The blow of 3 takes 1 to 3 from the fear of 10, which leaves 7 to 9. As some fear
        // remains, the caller's flag stays set.
        EXPECT_GE(monster_list[index].fear, 7);
        EXPECT_LE(monster_list[index].fear, 9);
        EXPECT_EQ(afraid, 1);
        remove_monster(index);
    }
}

TEST_F(MonsterDamageTest, NoMaximumCountsAsOneHitPoint) {
    // With a maximum of 0, working out the share of health left would divide by zero. The blow
    // must still land: 5 - 2 = 3.
    const int index = monster(1, 5, 0);
    uint8_t afraid = 0;
    EXPECT_FALSE(damage_monster(index, 2, afraid, nullptr));
    EXPECT_EQ(monster_list[index].hp, 3);
}

TEST_F(MonsterDamageTest, InvulnerabilityTurnsMostBlowsAside) {
    // A loose record is enough, as the filter is handed the record itself and no list index.
    MonsterRecord monster{};
    EXPECT_EQ(filter_invulnerable_monster_damage(monster, 30), 30);
    monster.invulnerability = 5;
    int through = 0;
    for (int i = 0; i < 2600; ++i) {
        const int damage = filter_invulnerable_monster_damage(monster, 30);
        EXPECT_TRUE(damage == 0 || damage == 30);
        if (damage == 30) ++through;
    }
    // One blow in thirteen gets through, about 200 of 2600. A blow passes whole or not at all, so
    // counting the whole ones is enough.
    EXPECT_NEAR(through / 2600.0, 1 / 13.0, 0.02);
}

TEST_F(MonsterDamageTest, KillExperienceIsWorthTheRaceOverTheLevel) {
    struct Case {
        int level, experience, whole;
        uint32_t fraction;
    };
    // Experience over the player's level, with the remainder in 65536ths; the race's own level is
    // 1 here. 25 / 10 gives 2 and a remainder of 5, and 5 * 65536 / 10 = 32768. 10 / 3 gives 3 and
    // a remainder of 1, and 65536 / 3 is cut to 21845.
    for (const Case& c : {Case{10, 25, 2, 32768}, Case{10, 0, 0, 0}, Case{1, 7, 7, 0}, Case{3, 10, 3, 21845}}) {
        player->level = static_cast<int16_t>(c.level);
        races[1].experience = c.experience;
        // No case expects either of these start values, so outputs left unwritten would be
        // noticed.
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
    // The kill is worth 2 and 32768 / 65536. 40000 + 32768 = 72768 is more than the fraction
    // holds, so 65536 is carried as one point: 200 + 2 + 1 = 203, with 7232 left over.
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
    // Without a note the death is told as the player's kill, and the verb depends on the race: the
    // undead wight is destroyed, the living rat slain. With a note the text is the monster's name
    // followed by the note.
    for (const Case& c : {Case{1, true, nullptr, "You have slain the cave rat."},
                          Case{2, true, nullptr, "You have destroyed the barrow wight."},
                          Case{1, true, " dies.", "The cave rat dies."}}) {
        restart();
        const int index = monster(c.race, 5, 5);
        monster_list[index].visible = c.visible;
        const int16_t kills = races[c.race].lore_kills;
        // Set beforehand to show that a death clears it.
        uint8_t afraid = 1;
        bool died = false;
        act([&] { died = damage_monster(index, 6, afraid, c.note); });
        EXPECT_TRUE(died);
        EXPECT_EQ(afraid, 0);
        const std::vector<std::string> shown = messages();
        EXPECT_NE(std::find(shown.begin(), shown.end(), std::string(c.message)), shown.end()) << c.message;
        // Race 0 marks the slot as free, and the grid must let go of the monster too.
        EXPECT_EQ(monster_list[index].race, 0) << "removed";
        EXPECT_EQ(at(33, 100).monster, 0);
        EXPECT_EQ(races[c.race].lore_kills, kills + 1);
    }
    restart();
    const int index = monster(3, 5, 5);
    uint8_t afraid = 0;
    act([&] { damage_monster(index, 6, afraid, nullptr); });
    EXPECT_EQ(races[3].max_alive, 0) << "a unique is gone for good";
    // The largest int16_t: the count has to stop there, as one more would wrap to a negative
    // number.
    races[1].lore_kills = 32767;
    const int rat = monster(1, 5, 5);
    act([&] { damage_monster(rat, 6, afraid, nullptr); });
    EXPECT_EQ(races[1].lore_kills, 32767);
}

TEST_F(MonsterDamageTest, ExplodingBlowsBurst) {
    const int index = monster(1, 5, 5);
    EXPECT_FALSE(burst_dying_monster(index, 0)) << "no exploding blow";
    EXPECT_EQ(monster_list[index].hp, 5);
    // The exploding blow sits in the second slot, so looking at the first alone would not find it.
    races[1].blows[1] = {static_cast<uint8_t>(blow_number(blow_method_names, "EXPLODE")),
                         static_cast<uint8_t>(effect_number("FIRE")), 2, 6};
    bool burst = false;
    act([&] { burst = burst_dying_monster(index, 0); });
    EXPECT_TRUE(burst);
    EXPECT_EQ(last_message(), "The cave rat explodes!");
    // The burst marks the monster dead with -1 but leaves its record in place, which is why the
    // same index can burst again below.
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
    // The metal in the name decides the kind, capitalised or not. Both conditions are needed:
    // without a known metal, or with a symbol other than '$', the answer is 0.
    for (const Case& c : {Case{"creeping silver coins", '$', 5}, Case{"Copper coins", '$', 2},
                          Case{"creeping adamantite coins", '$', 17}, Case{"creeping coins", '$', 0},
                          Case{"creeping silver coins", 'c', 0}}) {
        rename_race(2, c.name);
        races[2].default_symbol = races[2].display_symbol = static_cast<uint8_t>(c.symbol);
        EXPECT_EQ(coin_kind_for_race(races[2]), c.kind) << c.name;
    }
}

TEST_F(MonsterDamageTest, KillLevelQuestsCompleteAndRaiseTheStairs) {
    player->depth = 5;
    QuestRecord& quest = quest_records[3];
    // Level 5 matches the player's depth. Race 1 is wanted, four are already killed and five are
    // needed, so the next kill that counts completes the quest.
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
    // The stairs take the grid of the kill itself.
    EXPECT_EQ(at(33, 100).feature, 7);
    EXPECT_EQ(monster_list[index].race, 1) << "the body stays until it is removed";

    QuestRecord& any = quest_records[4];
    // A quest of another type that names no race, so a wight will do. The earlier quest is already
    // complete and plays no part.
    any = QuestRecord{1, 5, "", 5, 0, 0, 0, 0, 2, 0};
    const int first = monster(2, 1, 1);
    monster_list[first].status |= STATUS_CLONE;
    act([&] { resolve_monster_kill(first, true); });
    EXPECT_EQ(any.current_count, 1) << "a clone counts for any-monster quests";
}

TEST_F(MonsterDamageTest, UnseenKillsAreNamedAsIt) {
    const int index = monster(1, 5, 5);
    set_monster_race(index, 1);
    // visible is cleared by hand below, so the count of seen monsters of the race is lowered by
    // hand as well to keep the two in step.
    adjust_race_visible_count(1, -1);
    monster_list[index].visible = 0;
    kill(index);
    EXPECT_TRUE(shown("You have killed it."));
}

TEST_F(MonsterDamageTest, SpeakersHaveLastWordsAndAPriceOnTheirHead) {
    set_option(opt::speak_unique, true);
    races[3].flags[1] = MONSTER2_CAN_SPEAK;
    races[1].flags[1] = MONSTER2_CAN_SPEAK;
    struct Case {
        int level;
        int least, most;
    };
    // The bounds are multiples of 250: 1 and 6 times at level 1, 123 and 128 times at level 127.
    // The two levels try the low and the high end of the reward.
    for (const Case& c : {Case{1, 250, 1500}, Case{127, 30750, 32000}}) {
        SCOPED_TRACE(c.level);
        races[3].level = static_cast<uint8_t>(c.level);
        int bounties = 0;
        for (int i = 0; i < 200; ++i) {
            restart();
            const int brak = monster(3, 5, 5);
            monster_list[brak].visible = 1;
            // Gold starts at 100 in each round, so the difference afterwards is the reward itself,
            // which the message must repeat exactly.
            player->gold = 100;
            kill(brak);
            EXPECT_TRUE(shown("Brak, the test warden says: Not like this...")) << "the line from mondeath.txt";
            // The last words come with each of these deaths but the price only now and then, and a
            // round without it must leave the gold alone.
            if (!shown("There was a price on Brak, the test warden's head.")) {
                EXPECT_EQ(player->gold, 100);
                continue;
            }
            ++bounties;
            EXPECT_TRUE(shown("Brak, the test warden was wanted for stealing the warden's keys"));
            const int reward = player->gold - 100;
            EXPECT_GE(reward, c.least);
            EXPECT_LE(reward, c.most);
            EXPECT_TRUE(shown("You collect a reward of " + std::to_string(reward) + " gold pieces."));
        }
        // One death in ten pays, about 20 of 200, at either level.
        EXPECT_NEAR(bounties / 200.0, 0.1, 0.06);
    }
    // A speaker without a line in either file says nothing and is wanted by nobody.
    for (int i = 0; i < 30; ++i) {
        restart();
        player->gold = 100;
        kill(monster(1, 5, 5));
        for (const std::string& text : messages()) EXPECT_EQ(text.find("says:"), std::string::npos) << text;
        EXPECT_EQ(player->gold, 100);
    }
    // A friendly unique carries no price.
    races[3].flags[6] = MONSTER7_FRIENDLY;
    // With a price on one death in ten, 60 deaths in a row without one would come by chance about
    // twice in a thousand runs, as 0.9 to the 60th is 0.0018.
    for (int i = 0; i < 60; ++i) {
        restart();
        kill(monster(3, 5, 5));
        EXPECT_FALSE(shown("There was a price on Brak, the test warden's head."));
    }
}

TEST_F(MonsterDamageTest, AnAmberitesBloodCurseFallsOneTimeInFive) {
    races[2].flags[2] = MONSTER3_AMBERITE;
    int curses = 0;
    int heavy = 0;
    for (int i = 0; i < 300; ++i) {
        restart();
        // A named shirt in every slot a curse may draw, so that it always takes.
        clear_inventory();
        // The slots are filled afresh in each round, since a curse left from the round before
        // would be counted again.
        for (int slot = INVEN_WIELD; slot <= INVEN_HANDS; ++slot) {
            Item& item = inventory[static_cast<size_t>(slot)];
            item.kind = 1;
            item.tval = 36;
            item.number = 1;
            item.name = 1;
        }
        // The counter is not reset between rounds, so only the difference within one round means
        // something.
        const int before = ancient_curse_calls;
        const int index = monster(2, 5, 5);
        monster_list[index].visible = 1;
        // The curse may hurt the player, whose next messages wait for a key.
        harness->type(std::string(16, '\x1b'));
        kill(index);
        int cursed = 0;
        for (int slot = INVEN_WIELD; slot <= INVEN_HANDS; ++slot) {
            const Item& item = inventory[static_cast<size_t>(slot)];
            if (!(item.ident & IDENT_CURSED)) continue;
            ++cursed;
            EXPECT_NE(item.flags3 & ITEM3_LIGHT_CURSE, 0u);
            if (item.flags3 & ITEM3_HEAVY_CURSE) ++heavy;
        }
        // The message alone tells whether the curse fell. Without it, neither the calls nor the
        // items may show a trace.
        if (!shown("The barrow wight puts a terrible blood curse on you!")) {
            EXPECT_EQ(ancient_curse_calls, before);
            EXPECT_EQ(cursed, 0);
            continue;
        }
        ++curses;
        // A blood curse makes two to four of these calls, yet just one worn item ends up cursed.
        EXPECT_GE(ancient_curse_calls - before, 2);
        EXPECT_LE(ancient_curse_calls - before, 4);
        EXPECT_EQ(cursed, 1);
        EXPECT_TRUE(shown("There is a malignant black aura surrounding you..."));
    }
    clear_inventory();
    // One death in five, about 60 of 300. The standard deviation of the share is 0.023, so the
    // tolerance is about three of them.
    EXPECT_NEAR(curses / 300.0, 0.2, 0.07);
    // The heavy curse falls on the named shirt half the time.
    EXPECT_GT(heavy, 0);
    // Together with the check above this shows that both outcomes occur, as a curse adds at most
    // one heavy item to the count.
    EXPECT_LT(heavy, curses);
}

// A grid of the level that its accessor serves apart from the dungeon's
// rows, as the surface's grids are.
GridCell apart_cell{};
// Code that reads dungeon_rows directly sees another cell at (33, 100) than code that goes through
// grid_at, which is how the test tells the two apart.
GridCell& accessor_with_apart_cell(int y, int x) { return y == 33 && x == 100 ? apart_cell : dungeon_rows[y][x]; }

TEST_F(MonsterDamageTest, RemainsAskTheLevelsAccessorWhatTheyLieOn) {
    // The limits are loaded from zero just for loading the field kinds and then put back, so that
    // the other tables keep the limits they were set up with.
    const ArrayLimits limits = array_limits;
    array_limits = {};
    ASSERT_EQ(load_array_limits(), 0);
    ASSERT_EQ(load_field_kinds(), 0);
    array_limits = limits;
    races[1].flags[8] = MONSTER9_DROP_CORPSE;
    const int index = monster(1, 1, 1);
    at(33, 100).feature = FEAT_FLOOR;
    // Copied after the monster is placed, so the apart grid holds it too. The dungeon's own grid
    // keeps its floor, which would take a corpse; only the feature differs.
    apart_cell = at(33, 100);
    apart_cell.feature = 7;  // takes no remains
    grid_at = accessor_with_apart_cell;
    const int16_t fields = field_live_count;
    act([&] { resolve_monster_kill(index, true); });
    // Put back before the removal, so that the monster is cleared from the dungeon's own grid,
    // where it was placed.
    grid_at = grid_in_dungeon;
    EXPECT_EQ(field_live_count, fields) << "the accessor's grid takes no remains";
    EXPECT_EQ(apart_cell.field_head, 0);
    remove_monster(index);
}

TEST_F(MonsterDamageTest, RemainsLieOnlyWhereTheTerrainTakesThem) {
    const ArrayLimits limits = array_limits;
    array_limits = {};
    ASSERT_EQ(load_array_limits(), 0);
    ASSERT_EQ(load_field_kinds(), 0);
    array_limits = limits;
    races[1].flags[8] = MONSTER9_DROP_CORPSE;
    races[2].flags[8] = MONSTER9_DROP_SKELETON;
    struct Case {
        int race;
        int feature;
        int kind;  // 0: none
    };
    // The rat leaves a corpse, kind 4, and the wight a skeleton, kind 5. The features lie on both
    // sides of the borders: 7 and 8, 15 and 16, 87 and 88, 102 and 103, 137 and 138. A range that
    // is off by one at these points fails here.
    for (const Case& c : {Case{1, FEAT_FLOOR, 4}, Case{2, FEAT_FLOOR, 5}, Case{1, 8, 4}, Case{1, 15, 4},
                          Case{1, 88, 4}, Case{1, 102, 4}, Case{1, 128, 4}, Case{1, 137, 4}, Case{1, 7, 0},
                          Case{1, 16, 0}, Case{1, 87, 0}, Case{1, 103, 0}, Case{1, 138, 0}}) {
        SCOPED_TRACE(std::to_string(c.race) + " on " + std::to_string(c.feature));
        int left = 0;
        // With remains from half the kills, 40 rounds would leave none by chance less than once in
        // a million million runs.
        for (int i = 0; i < 40; ++i) {
            const int index = monster(c.race, 1, 1);
            at(33, 100).feature = static_cast<uint8_t>(c.feature);
            act([&] { resolve_monster_kill(index, true); });
            remove_monster(index);
            const int16_t field = at(33, 100).field_head;
            if (field == 0) continue;
            ++left;
            EXPECT_EQ(field_list[field].kind, c.kind);
            EXPECT_EQ(corpse_race(field_list[field]), c.race) << "the remains know their race";
            // The next round must start on a grid without fields, or old remains would be counted
            // again.
            field_clear_grid(33, 100);
        }
        if (c.kind == 0) {
            EXPECT_EQ(left, 0);
        } else {
            EXPECT_GT(left, 0) << "half the kills leave remains";
        }
    }
    at(33, 100).feature = FEAT_FLOOR;
}

TEST_F(MonsterDamageTest, ParticularFoesDropParticularThings) {
    auto kill_named = [&](const char* name, bool explode) {
        // These drops go by the race's name, so race 2 takes on a new one for each kill. explode
        // tells the kill whether explosions are allowed.
        rename_race(2, name);
        const int index = monster(2, 1, 1);
        act([&] { resolve_monster_kill(index, explode); });
        remove_monster(index);
    };

    kill_named("Stormbringer's bearer", true);
    std::vector<const Item*> items = floor_items();
    ASSERT_EQ(items.size(), 1u);
    // A reference into item_list, good until clear_floor below.
    const Item& sword = *items[0];
    // These two numbers are those of kind 2 in the fixture's table.
    EXPECT_EQ(sword.tval, 23);
    EXPECT_EQ(sword.sval, 30);
    EXPECT_STREQ(interned_string_text(sword.name), "'Stormbringer'");
    EXPECT_EQ(sword.to_h, 16);
    EXPECT_EQ(sword.to_d, 16);
    EXPECT_EQ(sword.dd, 6);
    EXPECT_EQ(sword.ds, 6);
    EXPECT_EQ(sword.pval, 2);
    EXPECT_TRUE(sword.ident & IDENT_CURSED);
    EXPECT_EQ(sword.flags1 & (ITEM1_STR | ITEM1_CON | ITEM1_VAMPIRIC), ITEM1_STR | ITEM1_CON | ITEM1_VAMPIRIC);
    EXPECT_TRUE(sword.flags3 & ITEM3_HEAVY_CURSE);
    EXPECT_TRUE(sword.flags3 & ITEM3_NO_TELE);
    clear_floor();

    for (const char* foe : {"Gandalf", "Cthulhu"}) {
        // The race bears a longer name than the one on the shirt, so part of the name is enough
        // for the match.
        kill_named(foe == std::string("Gandalf") ? "Gandalf the Grey" : "Cthulhu, the dreamer", true);
        items = floor_items();
        ASSERT_EQ(items.size(), 1u) << foe;
        EXPECT_EQ(items[0]->tval, 36);
        EXPECT_EQ(std::string(interned_string_text(items[0]->name)),
                  std::string("'I killed ") + foe + " and all I got was this lousy T-shirt!'");
        // Comparing the masked flags with the mask demands all four; a plain test for non-zero
        // would pass with one.
        const uint32_t ignore = ITEM3_IGNORE_ACID | ITEM3_IGNORE_ELEC | ITEM3_IGNORE_FIRE | ITEM3_IGNORE_COLD;
        EXPECT_EQ(items[0]->flags3 & ignore, ignore);
        clear_floor();
    }

    // The Unmaker bursts in chaos only where explosions are allowed.
    build_path_tables();
    struct Ball {
        int grids = 0, damage = 0, type = 0;
    };
    // Static, so that the lambdas below can write to it without a capture.
    static Ball ball;
    const ProjectionRoutines saved = projection_routines;
    // The first routine counts the grids the ball reaches and keeps its damage and type; the other
    // three do nothing.
    projection_routines = {[](int, int, int, int, int damage, int type) {
                               ++ball.grids, ball.damage = damage, ball.type = type;
                               return false;
                           },
                           [](int, int, int, int, int, int) { return false; },
                           [](int, int, int, int, int, int) { return false; },
                           [](int, int, int, int, int, int, int) { return false; }};
    ball = Ball{};
    kill_named("The Unmaker", false);
    EXPECT_EQ(ball.grids, 0);
    kill_named("The Unmaker", true);
    EXPECT_EQ(ball.type, GF_CHAOS);
    EXPECT_EQ(ball.damage, 100);
    // A circle of radius 6 covers about 3.14 * 36 = 113 grids.
    EXPECT_GT(ball.grids, 100) << "a ball of radius 6 on open floor";
    projection_routines = saved;

    int blades = 0;
    for (int i = 0; i < 1000; ++i) {
        kill_named("Bloodletter", true);
        // About 140 of the 1000 kills should leave a blade. The floor is cleared after each kill,
        // so a blade is counted once.
        blades += static_cast<int>(floor_items().size());
        clear_floor();
    }
    EXPECT_NEAR(blades / 1000.0, 0.14, 0.035);
}

TEST_F(MonsterDamageTest, TheQuestsStaircaseTakesTheNearestGroundOrNone) {
    player->depth = 5;
    // A level of permanent rock round the kill, with one floor grid far off
    // or none: no walk of a hundred steps gets out.
    for (bool ground : {true, false}) {
        SCOPED_TRACE(ground);
        // The rock covers the grid of the kill as well, so the stairs cannot simply go there.
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x) at(y, x).feature = FEAT_PERM_INNER;
        // 23 rows and 80 columns from the kill, and walled in on all sides.
        if (ground) at(10, 20).feature = FEAT_FLOOR;
        // Filled in anew because the first round completes it.
        quest_records[3] = QuestRecord{1, 1, "", 5, 1, 4, 5, 0, 0, 0};
        const int index = monster(1, 1, 1);
        restart();
        act([&] { resolve_monster_kill(index, true); });
        remove_monster(index);
        // The quest completes whether or not there is room for the stairs.
        EXPECT_EQ(quest_records[3].status, 2);
        int walls = 0;
        for (int y = level_min_y; y < level_max_y; ++y)
            for (int x = level_min_x; x < level_max_x; ++x) walls += at(y, x).feature == FEAT_PERM_INNER;
        // With ground, its one grid has become stairs and is missing from the count; without it,
        // the count is the full area.
        EXPECT_EQ(walls, (level_max_y - level_min_y) * (level_max_x - level_min_x) - (ground ? 1 : 0))
            << "no wall became stairs";
        EXPECT_EQ(at(10, 20).feature, ground ? FEAT_DOWN_STAIRS : FEAT_PERM_INNER);
        EXPECT_EQ(shown("A magical staircase appears..."), ground);
    }
}

TEST_F(MonsterDamageTest, ChosenFoesGiveTheirArtifactOnce) {
    rename_race(2, "Groo the Wanderer");
    races[2].flags[0] = MONSTER1_DROP_CHOSEN;
    // Groo's artifact, 81, on the chaos blade's kind.
    std::string names("\0Test Cleaver\0", 14);
    // The table is 14 bytes long: a zero byte, the 12 characters of the name and its closing zero.
    // The cleaver's name is offset 1, just past the leading byte.
    artifacts.names.bytes = names.data();
    artifacts.names.capacity = artifacts.names.used = static_cast<uint32_t>(names.size());
    ArtifactRecord& cleaver = artifact_records[81];
    cleaver.name = 1;
    cleaver.tval = 23;
    cleaver.sval = 30;
    // The artifact's objects on the level: a made artifact always lies there.
    auto lying = [] {
        int count = 0;
        // An artifact's object is known by its activate value, the base plus the artifact's
        // number.
        for (const Item* item : floor_items()) count += item->activate == ACTIVATE_FIXED_ARTIFACT + 81;
        return count;
    };
    int made = 0, kills = 0;
    // Stops at the first success, and the cap of 200 ends the loop should none come. After each
    // kill the mark and the object must agree: both there or both missing.
    while (cleaver.created == 0 && kills < 200) {
        const int index = monster(2, 1, 1);
        act([&] { resolve_monster_kill(index, true); });
        remove_monster(index);
        ++kills;
        EXPECT_EQ(lying(), cleaver.created);
    }
    EXPECT_EQ(cleaver.created, 1) << "three kills in four make it";
    // Ten kills or more would need nine misses in a row at one in four, about once in 262,000
    // runs.
    EXPECT_LT(kills, 10);
    clear_floor();
    cleaver.created = 0;
    player->wizard = 1;
    for (int i = 0; i < 3; ++i) {
        const int index = monster(2, 1, 1);
        act([&] { resolve_monster_kill(index, true); });
        remove_monster(index);
        // Adds 1 after each of the three kills while the mark stands, which gives 3, though only
        // the first kill makes an object.
        made += cleaver.created;
        if (i == 0) {
            EXPECT_EQ(cleaver.created, 1) << "always in wizard mode";
        }
    }
    EXPECT_EQ(made, 3) << "and it stays made";
    EXPECT_EQ(lying(), 1) << "made once";

    // An artifact whose object cannot be made is not marked made: a later
    // kill may still give it.
    clear_floor();
    cleaver.created = 0;
    // The fixture has no kind numbered 23 and 31. Wizard mode is still on, so a missing artifact
    // cannot be put down to the draw.
    cleaver.sval = 31;  // no kind
    const int index = monster(2, 1, 1);
    act([&] { resolve_monster_kill(index, true); });
    remove_monster(index);
    player->wizard = 0;
    EXPECT_EQ(cleaver.created, 0);
    EXPECT_EQ(lying(), 0);
}

TEST_F(MonsterDamageTest, TheSerpentOfChaosWinsTheGame) {
    rename_race(2, "Serpent of Chaos");
    races[2].flags[0] = MONSTER1_QUESTOR;
    const int index = monster(2, 1, 1);
    act([&] { resolve_monster_kill(index, true); });
    // No quest record is filled in here, so the win comes from the race that was killed.
    EXPECT_EQ(player->has_won, 1);
    for (const char* text : {"*** CONGRATULATIONS ***", "You have won the game!",
                             "You may retire (commit suicide) when you are ready."})
        EXPECT_TRUE(shown(text)) << text;
}

}  // namespace
