#include "player/player_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "data/quests.h"
#include "game/options.h"
#include "object/inventory.h"

namespace {

TEST(PlayerRecord, IsOnePlainRecordInStaticStorage) {
    static_assert(std::is_trivially_copyable_v<PlayerRecord>);
    static_assert(std::is_standard_layout_v<PlayerRecord>);
    // Identity comes first, x before y, as the savefile writes it.
    static_assert(offsetof(PlayerRecord, x) == 0);
    static_assert(offsetof(PlayerRecord, y) == 2);
    static_assert(offsetof(PlayerRecord, sex) == 4);
    static_assert(offsetof(PlayerRecord, cursed_wound) ==
                  offsetof(PlayerRecord, wraith_form) + 2 * (1 + timed_spare_count));
    EXPECT_NE(player, nullptr);
}

TEST(PlayerRecord, WipeKeepsOptionsAndResetsEverythingElse) {
    // Dirty every byte, as a previous character would.
    std::memset(static_cast<void*>(player), 0xA5, sizeof *player);
    for (size_t i = 0; i < player_option_count; ++i) player->options[i] = static_cast<uint8_t>(i % 2);
    for (size_t i = 0; i < birth_option_count; ++i) player->birth_options[i] = static_cast<uint8_t>((i + 1) % 2);
    inventory[0].kind = 12;
    inventory[INVEN_FEET].kind = 40;
    cheat_peek = cheat_live = cheat_know = 1;
    mutation_regen_percent = 30;
    quest_records.assign(2, QuestRecord{});
    quest_records[1].status = 1;
    quest_records[1].current_count = 7;
    quest_records[1].maximum_count = 9;
    quest_records[1].level = 40;

    wipe_player_record();

    PlayerRecord expected;
    std::memset(static_cast<void*>(&expected), 0, sizeof expected);
    for (size_t i = 0; i < player_option_count; ++i) expected.options[i] = static_cast<uint8_t>(i % 2);
    for (size_t i = 0; i < birth_option_count; ++i) expected.birth_options[i] = static_cast<uint8_t>((i + 1) % 2);
    expected.level = 1;
    expected.max_level = 1;
    expected.food = 9999;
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
    EXPECT_EQ(cheat_peek | cheat_hear | cheat_room | cheat_xtra | cheat_know | cheat_live, 0);
    EXPECT_EQ(mutation_regen_percent, 100);
    // Progress goes; what the quest is stays.
    EXPECT_EQ(quest_records[1].status, 0);
    EXPECT_EQ(quest_records[1].current_count, 0);
    EXPECT_EQ(quest_records[1].maximum_count, 9);
    EXPECT_EQ(quest_records[1].level, 40);
    quest_records.clear();
}

}  // namespace
