/*
 * Checks that resetting the global player record leaves exactly the state a new character starts
 * from. The first test pins the memory layout, which lets the others treat the record as raw
 * bytes. The second dirties the record and the globals around it, wipes them, compares the record
 * byte for byte with one built by hand, and then restores everything. The third fills small kind,
 * artifact and monster tables and checks which of their fields a wipe clears and which it leaves.
 */
#include "player/player_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "data/artifact_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "object/inventory.h"
#include "player/mutations.h"
#include "terminal/option_table.h"

namespace {

TEST(PlayerRecord, IsOnePlainRecordInStaticStorage) {
    // Trivial copying is what permits the memset, memcmp and whole-record assignment used below;
    // standard layout makes offsetof well defined.
    static_assert(std::is_trivially_copyable_v<PlayerRecord>);
    static_assert(std::is_standard_layout_v<PlayerRecord>);
    // Identity comes first, x before y, as the savefile writes it.
    static_assert(offsetof(PlayerRecord, x) == 0);
    static_assert(offsetof(PlayerRecord, y) == 2);
    static_assert(offsetof(PlayerRecord, sex) == 4);
    // The timers are two bytes each, so cursed_wound must follow wraith_form and exactly
    // timed_spare_count spare slots. A timer added here has to take a spare, or every later offset
    // moves.
    static_assert(offsetof(PlayerRecord, cursed_wound) ==
                  offsetof(PlayerRecord, wraith_form) + 2 * (1 + timed_spare_count));
    EXPECT_NE(player, nullptr);
}

TEST(PlayerRecord, WipeKeepsOptionsAndResetsEverythingElse) {
    // What the test dirties, put back at the end: the options most of all.
    const PlayerRecord saved_player = *player;
    const auto saved_inventory = inventory;
    const auto saved_quests = quest_records;
    const uint8_t saved_cheats[] = {cheat_peek, cheat_hear, cheat_room, cheat_xtra, cheat_know, cheat_live};
    const int saved_regen = mutation_regen_percent;

    // Dirty every byte, as a previous character would.
    std::memset(static_cast<void*>(player), 0xA5, sizeof *player);
    // The options need real 0 and 1 values in place of the fill. The two arrays alternate in
    // opposite phase, so mixing them up or clearing either one shows in the comparison.
    for (size_t i = 0; i < player_option_count; ++i) player->options[i] = static_cast<uint8_t>(i % 2);
    for (size_t i = 0; i < birth_option_count; ++i) player->birth_options[i] = static_cast<uint8_t>((i + 1) % 2);
    inventory[0].kind = 12;
    inventory[INVEN_FEET].kind = 40;
    cheat_peek = cheat_live = cheat_know = 1;
    mutation_regen_percent = 30;
    // Only record 1 gets values, two for progress (status, current_count) and two for the quest
    // itself (maximum_count, level).
    quest_records.assign(2, QuestRecord{});
    quest_records[1].status = 1;
    quest_records[1].current_count = 7;
    quest_records[1].maximum_count = 9;
    quest_records[1].level = 40;

    wipe_player_record();

    PlayerRecord expected;
    // memcmp also reads padding bytes, so the expected record is zeroed as a whole before its few
    // nonzero fields are set.
    std::memset(static_cast<void*>(&expected), 0, sizeof expected);
    for (size_t i = 0; i < player_option_count; ++i) expected.options[i] = static_cast<uint8_t>(i % 2);
    for (size_t i = 0; i < birth_option_count; ++i) expected.birth_options[i] = static_cast<uint8_t>((i + 1) % 2);
    expected.level = 1;
    expected.max_level = 1;
    expected.food = 9999;
    // A byte fill works because each entry is one byte; 99 is the value the loop below knows as
    // spell_order_empty.
    std::memset(expected.spell_order, 99, sizeof expected.spell_order);
    expected.pet_follow_distance = 6;
    EXPECT_EQ(std::memcmp(player, &expected, sizeof expected), 0);

    // Spot checks that name the fields a reader would look at first.
    EXPECT_EQ(player->history[0][0], '\0');
    EXPECT_EQ(player->death_cause[0], '\0');
    EXPECT_EQ(player->exp, 0);
    EXPECT_EQ(player->mutations[2], 0u);
    for (uint8_t entry : player->spell_order) EXPECT_EQ(entry, spell_order_empty);

    for (const Item& item : inventory) EXPECT_EQ(item.kind, 0);
    // The OR is 0 only if all six flags are 0.
    EXPECT_EQ(cheat_peek | cheat_hear | cheat_room | cheat_xtra | cheat_know | cheat_live, 0);
    EXPECT_EQ(mutation_regen_percent, 100);
    // Progress goes; what the quest is stays.
    EXPECT_EQ(quest_records[1].status, 0);
    EXPECT_EQ(quest_records[1].current_count, 0);
    EXPECT_EQ(quest_records[1].maximum_count, 9);
    EXPECT_EQ(quest_records[1].level, 40);

    *player = saved_player;
    // A failed EXPECT lets the test run on, so the globals are restored even then; an ASSERT would
    // return early and skip this.
    inventory = saved_inventory;
    quest_records = saved_quests;
    cheat_peek = saved_cheats[0];
    cheat_hear = saved_cheats[1];
    cheat_room = saved_cheats[2];
    cheat_xtra = saved_cheats[3];
    cheat_know = saved_cheats[4];
    cheat_live = saved_cheats[5];
    mutation_regen_percent = saved_regen;
}

TEST(PlayerRecord, WipeForgetsKindsArtifactsAndThisLifesMonsters) {
    item_kinds.allocate(3);
    item_kinds.records[2].aware = 1;
    item_kinds.records[2].tried = 1;
    item_kinds.records[2].easy_know = 1;
    artifacts.allocate(3);
    artifacts.records[1].created = 2;
    monster_races.allocate(5);
    // Every race starts with the same counts, so differences after the wipe come from the flags
    // and limits set below.
    for (size_t r = 0; r < 5; ++r) {
        MonsterRace& race = monster_races.records[r];
        race.now_alive = 3;
        race.max_alive = 7;
        race.lore_kills = 11;
        race.lore_armour_kills = 4;
        race.lore_total_kills = 20;
        race.lore_ancestors_slain = 2;
    }
    monster_races.records[2].flags[0] = MONSTER1_UNIQUE;
    monster_races.records[3].flags[2] = MONSTER3_SEMI_UNIQUE;
    monster_races.records[3].population_limit = 4;
    // Race 4 carries both flags; its expected maximum of 1 shows that unique wins over
    // semi-unique.
    monster_races.records[4].flags[0] = MONSTER1_UNIQUE;
    monster_races.records[4].flags[2] = MONSTER3_SEMI_UNIQUE;

    wipe_player_record();

    EXPECT_EQ(item_kinds.records[2].aware, 0);
    EXPECT_EQ(item_kinds.records[2].tried, 0);
    EXPECT_EQ(item_kinds.records[2].easy_know, 1);
    EXPECT_EQ(artifacts.records[1].created, 0);
    // Race 0 is no race and stays untouched.
    EXPECT_EQ(monster_races.records[0].now_alive, 3);
    EXPECT_EQ(monster_races.records[0].max_alive, 7);
    // By race: 1 is ordinary and gets 100, 2 is unique and gets 1, 3 is semi-unique and gets its
    // population_limit of 4. The -1 is a filler that the loop, starting at 1, never reads.
    const int expected_max[] = {-1, 100, 1, 4, 1};
    for (size_t r = 1; r < 5; ++r) {
        const MonsterRace& race = monster_races.records[r];
        EXPECT_EQ(race.now_alive, 0) << r;
        EXPECT_EQ(race.max_alive, expected_max[r]) << r;
        EXPECT_EQ(race.lore_kills, 0) << r;
        EXPECT_EQ(race.lore_armour_kills, 0) << r;
        // What earlier characters learnt is kept.
        EXPECT_EQ(race.lore_total_kills, 20) << r;
        EXPECT_EQ(race.lore_ancestors_slain, 2) << r;
    }
    item_kinds.release();
    artifacts.release();
    monster_races.release();
}

}  // namespace
