// Whether a spell may be learned or cast, and the texts beside the spells.
#include "effect/spell_info.h"

#include <gtest/gtest.h>

#include <string>

#include "player/player_record.h"
#include "player/player_tables.h"

namespace {

// Keeps a copy of the whole player record round each test, because the tests overwrite class,
// realms, level, spell words and hit points of the one global player.
class SpellInfo : public ::testing::Test {
protected:
    void SetUp() override { saved = *player; }
    void TearDown() override { *player = saved; }
    PlayerRecord saved{};
};

TEST_F(SpellInfo, UsableForLearningOrCastingInEitherRealmsWords) {
    player->class_id = CLASS_MAGE;
    player->realm1 = REALM_SORCERY;
    player->realm2 = REALM_CHAOS;
    const int spell = 1;
    // Taken from the spell table and not written out, so the cases keep their meaning if the level
    // there changes.
    const int level = spell_info(CLASS_MAGE, REALM_SORCERY, spell).level;
    ASSERT_EQ(spell_info(CLASS_MAGE, REALM_CHAOS, spell).level, level) << "the cases share one level";
    struct Case {
        const char* what;
        uint32_t learned, forgotten;
        int level;
        bool castable, learnable;
    };
    // A learned spell can be cast but not learned again; a forgotten one keeps its learned bit and
    // allows neither. With spell 1 the bit is 1 << 1, that is 2. One level too few refuses both.
    const Case cases[] = {
        {"learned", 1u << spell, 0, level, true, false},
        {"not learned", 0, 0, level, false, true},
        {"forgotten", 1u << spell, 1u << spell, level, false, false},
        {"too high", 0, 0, level - 1, false, false},
        {"learned, too high", 1u << spell, 0, level - 1, false, false},
    };
    for (int word = 0; word < 2; ++word) {
        // Realm constants count from 1 while the functions take an index from 0.
        const int realm_index = (word == 0 ? REALM_SORCERY : REALM_CHAOS) - 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (word ? " in the second realm" : " in the first realm"));
            player->spells_learned[word] = c.learned;
            player->spells_forgotten[word] = c.forgotten;
            // The other realm's word is emptied, so a check that read the wrong word would find
            // the learned spell missing and fail.
            player->spells_learned[1 - word] = player->spells_forgotten[1 - word] = 0;
            player->level = static_cast<int16_t>(c.level);
            EXPECT_EQ(check_spell_usable(spell, true, realm_index), c.castable);
            EXPECT_EQ(check_spell_usable(spell, false, realm_index), c.learnable);
        }
    }
    // A high level, so that a refusal below comes from the realm or spell number and not from the
    // level.
    player->level = 50;
    for (int realm_index : {-1, 7}) {
        EXPECT_FALSE(check_spell_usable(0, true, realm_index));
        EXPECT_FALSE(check_spell_usable(0, false, realm_index));
    }
    // A spell is one bit of a 32-bit word, so valid numbers run from 0 to 31; shifting by 32 or -1
    // would be undefined.
    EXPECT_FALSE(check_spell_usable(32, false, 0));
    EXPECT_FALSE(check_spell_usable(-1, false, 0));
}

TEST_F(SpellInfo, TextsFollowTheLevelWithTruncatingDivision) {
    struct Case {
        int class_id, level, realm, spell;
        const char* text;
    };
    // Life spell 12 appears for a priest and a mage of the same level to show that the class
    // changes the bonus, 30 against 25. The last two rows expect an empty text: one spell with
    // nothing to tell, and one number past the end.
    const Case cases[] = {
        {CLASS_MAGE, 30, REALM_CHAOS, 5, " dam 12d8"},
        {CLASS_MAGE, 30, REALM_NATURE, 31, " dam 120+130"},
        {CLASS_MAGE, 30, REALM_SORCERY, 13, " dur 30+d50"},
        {CLASS_MAGE, 3, REALM_NATURE, 9, " dam 3d8"},
        {CLASS_MAGE, 30, REALM_NATURE, 29, " dam 75"},
        {CLASS_MAGE, 30, REALM_CHAOS, 26, " dam 105"},
        {CLASS_PRIEST, 20, REALM_LIFE, 12, " dam 3d6+30"},
        {CLASS_MAGE, 20, REALM_LIFE, 12, " dam 3d6+25"},
        {CLASS_HIGH_MAGE, 20, REALM_CHAOS, 4, " dam 3d5+30"},
        {CLASS_PRIEST, 20, REALM_DEATH, 8, " dam 3d6+25"},
        {CLASS_MAGE, 45, REALM_DEATH, 11, " dm 5* 5+d15"},
        {CLASS_MAGE, 30, REALM_TRUMP, 8, " max wgt 45"},
        {CLASS_MAGE, 30, REALM_ARCANE, 16, " dur 20+d20"},
        {CLASS_MAGE, 30, REALM_LIFE, 0, ""},
        {CLASS_MAGE, 30, REALM_SORCERY, 32, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.realm) + " " + std::to_string(c.spell));
        player->class_id = static_cast<uint8_t>(c.class_id);
        player->level = static_cast<int16_t>(c.level);
        // The buffer starts filled, so the empty cases pass only if the function really writes an
        // empty string.
        char text[64] = "left over";
        describe_spell_info(text, sizeof text, c.spell, c.realm - 1);
        EXPECT_STREQ(text, c.text);
    }
    player->hp = 123;
    char text[64];
    // Class and level are still those of the last case; the number shown follows the hit points
    // set just above.
    describe_spell_info(text, sizeof text, 30, REALM_CHAOS - 1);
    EXPECT_STREQ(text, " dam 123") << "the current hit points";
    // Realm indices on either side of the valid range give a message with the number in it,
    // negative ones included.
    describe_spell_info(text, sizeof text, 0, 7);
    EXPECT_STREQ(text, "Unknown type: 7.");
    describe_spell_info(text, sizeof text, 0, -1);
    EXPECT_STREQ(text, "Unknown type: -1.");
}

}  // namespace
