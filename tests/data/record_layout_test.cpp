// The cached byte layout of every record kind: fields at their offsets and
// widths, spare bytes zero, nothing written past the record.
#include <gtest/gtest.h>

#include "data/array_limits.h"
#include "data/artifact_file.h"
#include "data/ego_item_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/record_file_support.h"
#include "data/terrain_file.h"
#include "data/vault_file.h"

// Pins the stored form of six record kinds in two ways. The RecordLayout tests give a kind's read
// and write functions, its size and its spare offsets to expect_layout_round_trip, then compare
// fields of the returned record with a byte pattern. In that pattern the byte at offset n holds n
// + 1, so a one-byte field equal to 9 sits at offset 8, while pattern16 and pattern32 take the
// offset itself. The RecordCache tests hand a global table with its descriptor and text parser to
// expect_cache_round_trip.
TEST(RecordLayout, TerrainKind) {
    const TerrainKind kind =
        expect_layout_round_trip(read_terrain_kind, write_terrain_kind, TERRAIN_KIND_BYTES, {14, 15});
    EXPECT_EQ(kind.name, pattern32(0));
    EXPECT_EQ(kind.text, pattern32(4));
    EXPECT_EQ(kind.default_colour, 9);
    EXPECT_EQ(kind.second_symbol, 14);
}

// The empty list means this record has no spare bytes, so each byte belongs to some field.
TEST(RecordLayout, VaultTemplate) {
    const VaultTemplate vault =
        expect_layout_round_trip(read_vault_template, write_vault_template, VAULT_TEMPLATE_BYTES, {});
    EXPECT_EQ(vault.text, pattern32(4));
    EXPECT_EQ(vault.kind, 9);
    EXPECT_EQ(vault.width, 12);
}

TEST(RecordLayout, ItemKind) {
    const ItemKind kind = expect_layout_round_trip(read_item_kind, write_item_kind, ITEM_KIND_BYTES, {62, 63});
    EXPECT_EQ(kind.tval, 9);
    // The cast gives the pattern the signed type of the field, so both sides compare as the same
    // 16-bit value.
    EXPECT_EQ(kind.pval, static_cast<int16_t>(pattern16(10)));
    EXPECT_EQ(kind.armour, static_cast<int16_t>(pattern16(18)));
    EXPECT_EQ(kind.sides, 22);
    EXPECT_EQ(kind.weight, static_cast<int16_t>(pattern16(22)));
    EXPECT_EQ(kind.cost, static_cast<int32_t>(pattern32(24)));
    // Flag words are four bytes each, so word 2 at offset 36 puts word 0 at 28, right after the
    // cost at 24 to 27.
    EXPECT_EQ(kind.flags[2], pattern32(36));
    EXPECT_EQ(kind.alloc_depth[0], 41);
    // The last rarity is the byte at offset 47, next to the level at 48.
    EXPECT_EQ(kind.alloc_rarity[3], 48);
    EXPECT_EQ(kind.level, 49);
    EXPECT_EQ(kind.activation, 50);
    EXPECT_EQ(kind.recharge_dice, static_cast<int16_t>(pattern16(52)));
    EXPECT_EQ(kind.default_colour, 55);
    EXPECT_EQ(kind.flavour, 59);
    EXPECT_EQ(kind.tried, 62);
}

TEST(RecordLayout, ArtifactRecord) {
    const ArtifactRecord artifact = expect_layout_round_trip(read_artifact_record, write_artifact_record,
                                                             ARTIFACT_RECORD_BYTES, {43, 45, 50, 51});
    EXPECT_EQ(artifact.cost, static_cast<int32_t>(pattern32(24)));
    EXPECT_EQ(artifact.flags[0], pattern32(28));
    EXPECT_EQ(artifact.level, 41);
    EXPECT_EQ(artifact.rarity, 42);
    // Offset 42 holds this byte and 43 is spare; the activation follows at 44 with 45 spare.
    EXPECT_EQ(artifact.created, 43);
    EXPECT_EQ(artifact.activation, 45);
    EXPECT_EQ(artifact.recharge_base, static_cast<int16_t>(pattern16(46)));
    EXPECT_EQ(artifact.recharge_dice, static_cast<int16_t>(pattern16(48)));
}

TEST(RecordLayout, EgoItemKind) {
    const EgoItemKind ego =
        expect_layout_round_trip(read_ego_item_kind, write_ego_item_kind, EGO_ITEM_KIND_BYTES, {18, 19});
    EXPECT_EQ(ego.slot, 9);
    EXPECT_EQ(ego.random_powers, pattern16(10));
    EXPECT_EQ(ego.level, 13);
    // This byte at offset 17 is followed by two spare ones, which bring the 32-bit cost to offset
    // 20.
    EXPECT_EQ(ego.max_pval, 18);
    EXPECT_EQ(ego.cost, static_cast<int32_t>(pattern32(20)));
    EXPECT_EQ(ego.flags[2], pattern32(32));
}

TEST(RecordLayout, MonsterRace) {
    const MonsterRace race = expect_layout_round_trip(read_monster_race, write_monster_race, MONSTER_RACE_BYTES,
                                                      {105, 106, 107, 142, 143});
    EXPECT_EQ(race.armour, static_cast<int16_t>(pattern16(10)));
    EXPECT_EQ(race.speed, 16);
    EXPECT_EQ(race.experience, static_cast<int32_t>(pattern32(16)));
    EXPECT_EQ(race.spell_frequency, 24);
    EXPECT_EQ(race.flags[3], pattern32(36));
    // Nine flag words fill offsets 24 to 59: word 8 starts at 24 + 8 * 4 = 56.
    EXPECT_EQ(race.flags[8], pattern32(56));
    EXPECT_EQ(race.blows[0].method, 61);
    // Each blow takes four bytes from offset 60 on, so the last byte of blow 3 is at 60 + 3 * 4 +
    // 3 = 75.
    EXPECT_EQ(race.blows[3].sides, 76);
    EXPECT_EQ(race.level, 77);
    EXPECT_EQ(race.max_alive, 83);
    EXPECT_EQ(race.lore_seen, static_cast<int16_t>(pattern16(84)));
    EXPECT_EQ(race.lore_armour_kills, static_cast<int16_t>(pattern16(92)));
    EXPECT_EQ(race.lore_spell_casts, 101);
    EXPECT_EQ(race.lore_blows[3], 105);
    EXPECT_EQ(race.lore_flags[0], pattern32(108));
    // Kept apart from the lore_flags array, whose six words from offset 108 end just before 132.
    EXPECT_EQ(race.lore_flags7, pattern32(132));
    EXPECT_EQ(race.drop_shares[0], 137);
    // Both pattern bytes here, 141 and 142, have their top bit set, so the signed field reads as a
    // negative number.
    EXPECT_EQ(race.visible_count, static_cast<int16_t>(pattern16(140)));
}

// One round trip through the compiled cache per record file.
TEST(RecordCache, TerrainKindsRoundTrip) {
    expect_cache_round_trip(terrain_kinds, terrain_descriptor, array_limits.terrain_count, 8,
                            parse_terrain_text_file);
}

TEST(RecordCache, VaultTemplatesRoundTrip) {
    expect_cache_round_trip(vault_templates, vault_descriptor, array_limits.vault_count, 6, parse_vault_text_file);
    // The record holds its text as a 32-bit value, which text_of resolves to characters. The table
    // must still be loaded after the round trip for this to work.
    EXPECT_STREQ(vault_templates.text_of(vault_templates.records[4]), "#.#..#.#");
}

TEST(RecordCache, ItemKindsRoundTrip) {
    expect_cache_round_trip(item_kinds, item_kind_descriptor, array_limits.item_kind_count, 10,
                            parse_item_kind_text_file);
}

TEST(RecordCache, ArtifactsRoundTrip) {
    expect_cache_round_trip(artifacts, artifact_descriptor, array_limits.artifact_count, 5,
                            parse_artifact_text_file);
}

TEST(RecordCache, EgoItemKindsRoundTrip) {
    expect_cache_round_trip(ego_item_kinds, ego_item_descriptor, array_limits.ego_count, 4, parse_ego_text_file);
}

TEST(RecordCache, MonsterRacesRoundTrip) {
    expect_cache_round_trip(monster_races, monster_race_descriptor, array_limits.race_count, 6,
                            parse_monster_race_text_file);
    EXPECT_STREQ(monster_races.text_of(monster_races.records[1]), "A thin dog that barks at strangers.");
}
