// The derived bonus calculation: what race, class, level, equipment and
// timed effects give, worked out by hand from the character tables.
#include "player/bonuses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "object/inventory.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/screen_fixture.h"

namespace {

// Stat 10 sits on the row of the stat tables where the to-hit, to-damage,
// armour and hit-point entries are all 0.
constexpr int plain_stat = 10;

// Builds an item as a single piece of kind 1, with everything not set here left at zero: no
// bonuses, no flags, and an ident of 0, so the item counts as unidentified. A default Item{} has
// kind 0 and stands for an empty slot in these tests. Weight is in tenths of a pound, so 100 is 10
// lb.
Item make_item(uint8_t tval, uint8_t sval, int16_t weight) {
    Item item{};
    item.kind = 1;
    item.tval = tval;
    item.sval = sval;
    item.number = 1;
    item.wgt = weight;
    return item;
}

// Fixture that builds a character directly in the global player record and inventory, runs one
// calculation and reads the derived fields back. Nothing goes through the game's own equip or
// level-up code, so a test must recompute after each change it makes before checking results.
class Bonuses : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // These options alter the results checked below, so each test starts with them off and
        // turns on just the one it is about.
        for (int row : {opt::maximize_mode, opt::ironman_drusk, opt::ironman_few_arts, opt::view_reduce_lite})
            set_option(row, false);
        silent_update = 0;
    }
    // The quiet flag and the request masks are globals that outlive a test, so they are cleared
    // before the base fixture tears down.
    void TearDown() override {
        silent_update = 0;
        player->update = player->redraw = player->window = 0;
        ScreenTest::TearDown();
    }

    // Starts a character from a wiped record. Loops call it once per case and rely on it to empty
    // the equipment as well: in LightRadius the glowing ring is expected to give 1 right after a
    // case whose light gave 3, which would add up to 4 if that light were still worn.
    void make(int race, int class_id, int level, int stat = plain_stat) {
        // The wipe has to come first, because it would erase the race, level and stats set below.
        wipe_player_record();
        set_current_race_and_class(race, class_id);
        player->level = player->max_level = static_cast<int16_t>(level);
        for (int i = 0; i < stat_count; ++i) player->stat_max[i] = player->stat_cur[i] = static_cast<int16_t>(stat);
        // Recounting spells does nothing while this is 0, as NotRecountedWhileQuietOrBeforePlay
        // shows.
        character_in_play = 1;
        player->skip_more = 1;  // messages are read from the log
        clear_message_log();    // which would fold a repeated one into the last
    }
    // Takes the stored form of a stat, where values above 18 hold 18 plus the percentile: 68 is
    // 18/50 and 118 is 18/100. Maximum and current are set together so that the stat is not seen
    // as drained.
    void stat(int i, int value) { player->stat_max[i] = player->stat_cur[i] = static_cast<int16_t>(value); }
    // Copies the item straight into the slot and requests no update; the new item counts from the
    // next recompute.
    static void wear(int slot, const Item& item) { inventory[slot] = item; }

    // The bonus pass, with only the messages it showed.
    std::vector<std::string> recompute() {
        int before = count_messages();
        recompute_bonuses();
        return messages_since(before);
    }
    // Age 0 is the newest message, so counting the age down returns the messages oldest first.
    // With 4 messages before and 6 now, it reads age 1 and then age 0. This depends on each new
    // message raising the count.
    std::vector<std::string> messages_since(int before) {
        std::vector<std::string> texts;
        for (int age = count_messages() - before - 1; age >= 0; --age) texts.push_back(message_text_by_age(age));
        return texts;
    }
};

using Strings = std::vector<std::string>;

TEST(StepStatValue, StepsInPointsAndTenths) {
    struct Case {
        int value, steps, result;
    };
    // Up to 18 a step is one point, and above 18 it is ten: 16 by 3 goes 17, 18, 28. Going down,
    // anything from 19 to 28 lands on 18, as 20, 25 and 28 do here, and 3 is the floor, so 5 by -3
    // stops there.
    const Case cases[] = {
        {68, -2, 48}, {20, -1, 18}, {16, 3, 28}, {18, 1, 28}, {17, 1, 18}, {25, -1, 18},
        {28, -1, 18}, {5, -3, 3},   {3, -1, 3},  {118, 2, 138}, {238, 1, 248}, {10, 0, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(step_stat_value(static_cast<int16_t>(c.value), c.steps), c.result) << c.value << " by " << c.steps;
}

TEST_F(Bonuses, RaceAndClassAbilitiesAndNoOthers) {
    using Flag = uint8_t PlayerRecord::*;
    // Each case lists the complete set of abilities expected, as pointers to members, so an
    // ability granted by mistake fails the test just as a missing one does.
    struct Case {
        int race, class_id, level;
        std::vector<Flag> flags;
        std::vector<int> sustains;
        int speed;
    };
    // Several rows sit on either side of a level limit: the Half-Troll Mage regenerates at 15 but
    // not at 14, and the Paladin resists fear at 40 but not at 39. Speed moves with level too,
    // with the Golem at 100 on level 29 and 95 on level 30.
    const Case cases[] = {
        {RACE_HUMAN, CLASS_MAGE, 50, {}, {}, 110},
        {RACE_DWARF, CLASS_WARRIOR, 30, {&PlayerRecord::resist_blindness, &PlayerRecord::resist_fear}, {}, 110},
        {RACE_HALF_TROLL, CLASS_ROGUE, 15, {&PlayerRecord::regeneration, &PlayerRecord::slow_digestion}, {STAT_STR}, 110},
        {RACE_HALF_TROLL, CLASS_MAGE, 15, {&PlayerRecord::regeneration}, {STAT_STR}, 110},
        {RACE_HALF_TROLL, CLASS_MAGE, 14, {}, {STAT_STR}, 110},
        {RACE_KLACKON, CLASS_WARRIOR, 29, {&PlayerRecord::resist_confusion, &PlayerRecord::resist_acid_perm}, {}, 112},
        {RACE_GOLEM, CLASS_WARRIOR, 29,
         {&PlayerRecord::slow_digestion, &PlayerRecord::free_action, &PlayerRecord::see_invisible_perm,
          &PlayerRecord::resist_poison_perm},
         {}, 100},
        {RACE_GOLEM, CLASS_MAGE, 30,
         {&PlayerRecord::slow_digestion, &PlayerRecord::free_action, &PlayerRecord::see_invisible_perm,
          &PlayerRecord::resist_poison_perm, &PlayerRecord::hold_life},
         {}, 95},
        {RACE_DRACONIAN, CLASS_MAGE, 20,
         {&PlayerRecord::feather_fall, &PlayerRecord::resist_fire_perm, &PlayerRecord::resist_cold_perm,
          &PlayerRecord::resist_acid_perm, &PlayerRecord::resist_electricity_perm},
         {}, 110},
        {RACE_HUMAN, CLASS_CHAOS_WARRIOR, 40, {&PlayerRecord::resist_chaos, &PlayerRecord::resist_fear}, {}, 110},
        {RACE_HUMAN, CLASS_PALADIN, 40, {&PlayerRecord::resist_fear}, {}, 110},
        {RACE_HUMAN, CLASS_PALADIN, 39, {}, {}, 110},
        {RACE_HUMAN, CLASS_MINDCRAFTER, 40,
         {&PlayerRecord::resist_fear, &PlayerRecord::resist_confusion, &PlayerRecord::telepathy_perm}, {STAT_WIS}, 110},
        {RACE_SPECTRE, CLASS_MAGE, 35,
         {&PlayerRecord::resist_nether, &PlayerRecord::hold_life, &PlayerRecord::see_invisible_perm,
          &PlayerRecord::resist_poison_perm, &PlayerRecord::slow_digestion, &PlayerRecord::resist_cold_perm,
          &PlayerRecord::passes_walls, &PlayerRecord::telepathy_perm},
         {}, 110},
        {RACE_YEEK, CLASS_MAGE, 20, {&PlayerRecord::resist_acid_perm, &PlayerRecord::immune_acid}, {}, 110},
        // A Monk in no armour moves faster and gains free action.
        {RACE_HUMAN, CLASS_MONK, 25, {&PlayerRecord::free_action}, {}, 112},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << race_record(c.race).name << " " << class_record(c.class_id).name << " "
                                        << c.level);
        make(c.race, c.class_id, c.level);
        // Messages are ignored here; just the derived fields matter.
        recompute();
        // Every ability byte is 0 unless the case names it.
        PlayerRecord expected = *player;
        // The expected record starts as a copy of the real one, then has its bytes from
        // immune_acid through passes_walls zeroed and the named abilities set to 1. This treats
        // the abilities as one unbroken run of single bytes in the record, so their order and
        // adjacency matter to this test.
        unsigned char* first = reinterpret_cast<unsigned char*>(&expected.immune_acid);
        std::fill(first, reinterpret_cast<unsigned char*>(&expected.passes_walls) + 1, 0);
        for (Flag flag : c.flags) expected.*flag = 1;
        for (int s : c.sustains) expected.sustain[s] = 1;
        // The length is a literal, while the fill above takes its end from passes_walls. When
        // ability bytes are added, removed or moved, both bounds need to be checked together.
        EXPECT_EQ(0, std::memcmp(first, &player->immune_acid, 46));
        EXPECT_EQ(player->speed, c.speed);
    }
}

TEST_F(Bonuses, SkillsFromRaceClassLevelAndStats) {
    // Each row gives ten skills in the order of the got array below, plus the noise value. Noise
    // halves with each point of stealth: stealth 2 gives 1 << 28 and stealth 3 gives 1 << 27.
    struct Case {
        const char* name;
        int class_id, level;
        uint32_t amulet_flags3;
        // disarm, device, save, stealth, search, perception, melee, shoot, throw, dig
        int skills[10];
        uint32_t noise;
    };
    // Stat 10 gives 1 to devices, saves and disarming (by intelligence) and 5
    // to digging.
    const Case cases[] = {
        // A bare-handed Warrior's weapon skill change is held to 0.
        {"warrior", CLASS_WARRIOR, 50, 0, {86, 54, 69, 2, 14, 12, 125, 72, 72, 5}, 1u << 28},
        {"mage", CLASS_MAGE, 1, 0, {31, 38, 31, 3, 16, 30, 10, 10, 10, 5}, 1u << 27},
        {"mage without magic", CLASS_MAGE, 1, ITEM3_NO_MAGIC, {31, 38, 95, 3, 16, 30, 10, 10, 10, 5}, 1u << 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(RACE_HUMAN, c.class_id, c.level);
        // The two Mage rows differ just in this amulet. It lifts the saving throw from 31 to 95
        // and leaves the other nine skills and the noise as they were.
        if (c.amulet_flags3) {
            Item amulet = make_item(TV_AMULET, 1, 3);
            amulet.flags3 = c.amulet_flags3;
            wear(INVEN_NECK, amulet);
        }
        recompute();
        const int16_t got[10] = {player->skill_disarm, player->skill_device,     player->skill_save,
                                 player->skill_stealth, player->skill_search,    player->skill_perception,
                                 player->skill_melee,   player->skill_shoot,     player->skill_throw,
                                 player->skill_dig};
        for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], c.skills[i]) << "skill " << i;
        EXPECT_EQ(player->noise, c.noise);
    }
    // The player still holds the state of the last case, the Mage wearing the amulet, so this
    // check depends on that row staying last.
    EXPECT_EQ(player->anti_magic, 1);
}

// Stat 10 adds nothing to hit or damage and no weapon is worn, so the whole 10 in each comes from
// the Warrior's level. The 2 blows are those of bare hands.
TEST_F(Bonuses, WarriorGainsToHitAndDamageByLevel) {
    make(RACE_HUMAN, CLASS_WARRIOR, 50);
    recompute();
    EXPECT_EQ(player->to_hit, 10);
    EXPECT_EQ(player->to_dam, 10);
    EXPECT_EQ(player->blows, 2);
    EXPECT_EQ(player->resist_fear, 1);
}

// With the option on, race and class adjustments are applied during the bonus pass: 10 + 2 + 5 =
// 17 strength and 10 - 2 - 2 = 6 intelligence. They go into stat_use and leave stat_cur alone, so
// repeated passes do not pile them up.
TEST_F(Bonuses, MaximizeModeAddsRaceAndClassToTheStats) {
    set_option(opt::maximize_mode, true);
    make(RACE_DWARF, CLASS_WARRIOR, 1);
    recompute();
    // Dwarf +2 and Warrior +5 strength; Dwarf -2 and Warrior -2 intelligence.
    EXPECT_EQ(player->stat_use[STAT_STR], 17);
    EXPECT_EQ(player->stat_use[STAT_INT], 6);
    EXPECT_EQ(player->stat_cur[STAT_STR], 10) << "the stat itself stays";
}

// A changed stat asks for further work just where that work depends on it: intelligence for a
// Mage's mana and spells, wisdom for a Priest's, constitution for hit points. The other class's
// spell stat asks for nothing.
TEST_F(Bonuses, ASpellStatChangeAsksForManaAndSpells) {
    struct Case {
        int class_id, stat;
        uint32_t asked;
    };
    const Case cases[] = {
        {CLASS_MAGE, STAT_INT, UPDATE_MANA | UPDATE_SPELLS}, {CLASS_MAGE, STAT_WIS, 0},
        {CLASS_PRIEST, STAT_WIS, UPDATE_MANA | UPDATE_SPELLS}, {CLASS_PRIEST, STAT_INT, 0},
        {CLASS_MAGE, STAT_CON, UPDATE_HP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << class_record(c.class_id).name << " stat " << c.stat);
        make(RACE_HUMAN, c.class_id, 10);
        // This first pass records the stats at 10. Without it the next pass would compare against
        // the wiped record, and the requests could come from stats other than the one under test.
        recompute();
        player->update = 0;
        stat(c.stat, 18);
        recompute();
        // Compared for equality, so an unneeded request fails as well. The character window is
        // marked in each case, even when no other work is asked for.
        EXPECT_EQ(player->update, c.asked);
        EXPECT_NE(player->window & WINDOW_CHARACTER, 0u);
    }
}

// The option removes the Elf's resistance to light, yet the Dwarf keeps resistance to blindness.
TEST_F(Bonuses, OldDaysOptionTakesResistancesButNotSight) {
    set_option(opt::ironman_drusk, true);
    make(RACE_ELF, CLASS_MAGE, 10);
    recompute();
    EXPECT_EQ(player->resist_light, 0);
    make(RACE_DWARF, CLASS_MAGE, 10);
    recompute();
    EXPECT_EQ(player->resist_blindness, 1);
}

// The real totals and the known ones are kept apart: an unidentified item works in full, but its
// bonuses stay out of the figures shown to the player until it is identified.
TEST_F(Bonuses, WornItemsGiveTheirFlagsAndOnlyKnownBonusesShow) {
    make(RACE_HUMAN, CLASS_MAGE, 1);
    Item ring = make_item(TV_RING, 1, 1);
    ring.to_h = 3;
    ring.to_d = 4;
    // One pval feeds each of the flags below that uses it: speed 110 + 2, stealth + 2 and strength
    // 10 + 2.
    ring.pval = 2;
    ring.flags1 = ITEM1_SPEED | ITEM1_STEALTH | ITEM1_STR;
    ring.flags2 = ITEM2_RES_FIRE | ITEM2_SUST_CON;
    wear(INVEN_LEFT, ring);
    Item weapon = make_item(TV_SWORD, 1, 50);
    weapon.to_h = 10;
    weapon.to_d = 10;
    // The weapon is identified on purpose. A known_to_hit of 0 then shows that its +10 is kept out
    // of the known total as well as the real one.
    weapon.ident = IDENT_KNOWN;
    wear(INVEN_WIELD, weapon);
    Item armour = make_item(TV_SOFT_ARMOR, 1, 80);
    armour.ac = 20;
    armour.to_a = 5;
    wear(INVEN_BODY, armour);
    recompute();

    EXPECT_EQ(player->to_hit, 3) << "the weapon's own bonus belongs to its blows";
    EXPECT_EQ(player->to_dam, 4 + 1) << "and strength 12's own";
    EXPECT_EQ(player->known_to_hit, 0) << "the ring is not known";
    EXPECT_EQ(player->base_ac, 20);
    EXPECT_EQ(player->known_base_ac, 20) << "base armour always shows";
    EXPECT_EQ(player->to_ac, 5);
    EXPECT_EQ(player->known_to_ac, 0);
    EXPECT_EQ(player->speed, 112);
    EXPECT_EQ(player->stat_use[STAT_STR], 12);
    EXPECT_EQ(player->stat_top[STAT_STR], 12);
    // The index into the stat tables starts at stat 3, so strength 12 is row 12 - 3 = 9.
    EXPECT_EQ(player->stat_index[STAT_STR], 9);
    EXPECT_EQ(player->resist_fire_perm, 1);
    EXPECT_EQ(player->sustain[STAT_CON], 1);
    // Human 0 + Mage 2 + the ring's 2 + 1.
    EXPECT_EQ(player->skill_stealth, 5);
    // Matches the stealth of 5 above: 30 - 5 = 25 is the shift.
    EXPECT_EQ(player->noise, 1u << 25);
    EXPECT_NE(player->redraw & REDRAW_ARMOR, 0u);

    // Identifying the items changes nothing but the known figures, which now catch up with the
    // real ones.
    inventory[INVEN_LEFT].ident = IDENT_KNOWN;
    inventory[INVEN_BODY].ident = IDENT_KNOWN;
    recompute();
    EXPECT_EQ(player->known_to_hit, 3);
    EXPECT_EQ(player->known_to_dam, 4 + 1);
    EXPECT_EQ(player->known_to_ac, 5);
}

// Effects of a timer are visible to the player, so the known to-hit and armour must equal the real
// ones in each case.
TEST_F(Bonuses, TimedEffects) {
    struct Case {
        const char* name;
        int16_t PlayerRecord::*counter;
        int16_t value;
        int to_hit, to_dam, to_ac, speed;
    };
    // Stun is the one effect here that depends on how high its counter is: 50 still costs 5 to hit
    // and damage, 51 costs 20. The others are tested at 10 as simply running.
    const Case cases[] = {
        {"blessing", &PlayerRecord::blessing, 10, 10, 0, 5, 110},
        {"heroism", &PlayerRecord::heroism, 10, 12, 0, 0, 110},
        {"berserk", &PlayerRecord::berserk, 10, 24, 0, -10, 110},
        {"heavy stun", &PlayerRecord::stun, 51, -20, -20, 0, 110},
        {"light stun", &PlayerRecord::stun, 50, -5, -5, 0, 110},
        {"stone skin", &PlayerRecord::stoneskin, 10, 0, 0, 50, 110},
        {"invulnerability", &PlayerRecord::invulnerability, 10, 0, 0, 100, 110},
        {"wraith form", &PlayerRecord::wraith_form, 10, 0, 0, 100, 110},
        {"haste", &PlayerRecord::haste, 10, 0, 0, 0, 120},
        {"slowness", &PlayerRecord::slowness, 10, 0, 0, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(RACE_HUMAN, CLASS_MAGE, 1);
        player->*c.counter = c.value;
        recompute();
        EXPECT_EQ(player->to_hit, c.to_hit);
        EXPECT_EQ(player->known_to_hit, c.to_hit);
        EXPECT_EQ(player->to_dam, c.to_dam);
        EXPECT_EQ(player->to_ac, c.to_ac);
        EXPECT_EQ(player->known_to_ac, c.to_ac);
        EXPECT_EQ(player->speed, c.speed);
        // Compares the member pointer to tell which row is running: heroism and berserk take away
        // fear, and wraith form reflects. In the remaining rows both abilities must be 0.
        EXPECT_EQ(player->resist_fear, c.counter == &PlayerRecord::heroism || c.counter == &PlayerRecord::berserk);
        EXPECT_EQ(player->reflection, c.counter == &PlayerRecord::wraith_form);
    }
}

// Temporary telepathy sets the same telepathy_perm byte that a lasting source would, so the
// request comes from that byte changing between two passes, not from the counter itself.
TEST_F(Bonuses, TimedSightAsksForTheMonstersAgain) {
    make(RACE_HUMAN, CLASS_MAGE, 1);
    recompute();
    player->update = 0;
    player->telepathy = 5;
    recompute();
    EXPECT_EQ(player->telepathy_perm, 1);
    EXPECT_EQ(player->update, UPDATE_MONSTERS);
    player->update = 0;
    recompute();
    EXPECT_EQ(player->update, 0u) << "no change, no request";
}

TEST_F(Bonuses, LoadFoodAndSearchingSlow) {
    // Strength 10 carries 1200 tenths of a pound.
    struct Case {
        int weight, food, searching, speed;
    };
    // Half the limit, 600, is carried free, and each full 120 above it costs one point of speed:
    // 719 leaves 119 and costs nothing, 720 costs 1 and 900 costs 2. For 40000 it is 39400 / 120 =
    // 328, and 110 - 328 = -218, so speed has no lower bound here. Food slows from 15000 on, by 5,
    // and searching by 10.
    const Case cases[] = {
        {600, 5000, 0, 110}, {719, 5000, 0, 110}, {720, 5000, 0, 109}, {900, 5000, 0, 108},
        {0, 15000, 0, 105},  {0, 14999, 0, 110},  {0, 5000, 1, 100},
        // Past the 16 bits the load once wrapped in.
        {40000, 5000, 0, -218},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.weight << " " << c.food << " " << c.searching);
        make(RACE_HUMAN, CLASS_MAGE, 1);
        player->pack_weight = c.weight;
        player->food = static_cast<int16_t>(c.food);
        player->searching = static_cast<uint8_t>(c.searching);
        recompute();
        EXPECT_EQ(weight_limit(), 1200);
        EXPECT_EQ(player->speed, c.speed);
    }
}

// A Monk's blows, bonuses and speed depend on both free hands and light armour. At level 50 the
// limit is 300 tenths of a pound, which is still accepted, while 301 is too much.
TEST_F(Bonuses, MonkFightsBareHandedUntilArmourWeighsTooMuch) {
    make(RACE_HUMAN, CLASS_MONK, 50);
    EXPECT_EQ(recompute(), Strings{});
    EXPECT_EQ(player->blows, 8);
    EXPECT_EQ(player->to_hit, 16);
    EXPECT_EQ(player->to_dam, 16);
    EXPECT_EQ(player->speed, 115);
    // Every empty armour slot: 75 + 12 + 14 + 16 + 25 + 16.
    EXPECT_EQ(player->to_ac, 158);
    EXPECT_EQ(player->known_to_ac, 158);

    // One tenth of a pound over the limit halves the blows from 8 to 4 and removes the hit,
    // damage, speed and empty-slot armour bonuses altogether. The message marks the change of
    // state, so the pass after it is silent.
    wear(INVEN_BODY, make_item(TV_HARD_ARMOR, 1, 301));
    EXPECT_EQ(recompute(), Strings{"The weight of your armor disrupts your balance."});
    EXPECT_EQ(player->martial_armour_heavy, 1);
    EXPECT_EQ(player->blows, 4);
    EXPECT_EQ(player->to_hit, 0);
    EXPECT_EQ(player->to_dam, 0);
    EXPECT_EQ(player->speed, 110);
    EXPECT_EQ(player->to_ac, 0);
    EXPECT_EQ(recompute(), Strings{}) << "once per change";

    inventory[INVEN_BODY].wgt = 300;
    EXPECT_EQ(recompute(), Strings{"You regain your balance."});
    EXPECT_EQ(player->blows, 8);
}

// Pins the order of the blow calculation: table value, then second weapon, then class limit, then
// extra blows from items. Doing the limit last would give 5 instead of 7 at the end.
TEST_F(Bonuses, BlowsFromTheTableWithASecondWeaponBeforeTheClassLimit) {
    make(RACE_HUMAN, CLASS_WARRIOR, 1);
    // Strength 18/140 and dexterity 18/100 with a 10 lb weapon: row 8, column 6.
    stat(STAT_STR, 158);
    stat(STAT_DEX, 118);
    wear(INVEN_WIELD, make_item(TV_SWORD, 1, 100));
    recompute();
    EXPECT_EQ(player->blows, 4);
    EXPECT_EQ(player->heavy_weapon, 0);

    wear(INVEN_ARM, make_item(TV_SWORD, 1, 100));
    recompute();
    EXPECT_EQ(player->blows, 5) << "4 * 7 / 4 = 7, held to the Warrior's 5";

    Item quick = make_item(TV_RING, 1, 1);
    quick.flags1 = ITEM1_BLOWS;
    quick.pval = 2;
    wear(INVEN_LEFT, quick);
    recompute();
    EXPECT_EQ(player->blows, 7) << "extra blows come after the limit";
}

// The message depends on the state left by the previous pass and on whether a weapon is still
// wielded: too heavy, then strong enough, then put down while too heavy.
TEST_F(Bonuses, HeavyWeaponAndItsMessages) {
    make(RACE_HUMAN, CLASS_MAGE, 1, 3);  // strength 3 holds 4 lb
    wear(INVEN_WIELD, make_item(TV_HAFTED, 1, 100));
    EXPECT_EQ(recompute(), Strings{"You have trouble wielding such a heavy weapon."});
    EXPECT_EQ(player->heavy_weapon, 1);
    EXPECT_EQ(player->blows, 1);
    // 2 * (4 - 10), with dexterity 3's -4.
    EXPECT_EQ(player->to_hit, -12 - 4);

    stat(STAT_STR, 18);
    EXPECT_EQ(recompute(), Strings{"You have no trouble wielding your weapon."});
    // Makes the weapon too heavy again, because the message about relief appears just when a heavy
    // weapon is taken off.
    stat(STAT_STR, 3);
    recompute();
    inventory[INVEN_WIELD] = Item{};
    EXPECT_EQ(recompute(), Strings{"You feel relieved to put down your heavy weapon."});
    EXPECT_EQ(player->blows, 2) << "bare hands";
}

// A quiet pass still records that the weapon and launcher are too heavy. If it recorded nothing,
// the first ordinary pass would see a change and report a state the player already had.
TEST_F(Bonuses, QuietFirstPassKeepsTheStateForLaterMessages) {
    make(RACE_HUMAN, CLASS_MAGE, 1, 3);
    wear(INVEN_WIELD, make_item(TV_HAFTED, 1, 100));
    wear(INVEN_BOW, make_item(TV_BOW, 2, 100));
    silent_update = 1;
    EXPECT_EQ(recompute(), Strings{});
    EXPECT_EQ(player->heavy_weapon, 1);
    EXPECT_EQ(player->heavy_launcher, 1);
    silent_update = 0;
    EXPECT_EQ(recompute(), Strings{}) << "nothing changed since";
    // The launcher was a sling, yet the message says bow: by then the slot is empty and the
    // wording is chosen from its present contents.
    inventory[INVEN_BOW] = Item{};
    EXPECT_EQ(recompute(), Strings{"You feel relieved to put down your heavy bow."})
        << "named by what the slot holds now";
}

TEST_F(Bonuses, LaunchersAndTheirShots) {
    struct Case {
        int class_id, level, sval, dex;
        uint32_t flags3;
        int shots, ammo, multiplier, energy;
    };
    // Class shots need the matching launcher and enough levels. The Rogue's sling gives 1 shot at
    // level 19 and 3 at 40, and an extra-shots item adds one more to make 4; the Ranger's bow
    // gives 2 at 29 and 4 at 45. The last rows show energy depending on dexterity for sval 15: 150
    // at dexterity 16 but 200 at 10.
    const Case cases[] = {
        {CLASS_ROGUE, 40, 2, 10, 0, 3, TV_SHOT, 2, 50},
        {CLASS_ROGUE, 19, 2, 10, 0, 1, TV_SHOT, 2, 50},
        {CLASS_ROGUE, 40, 2, 10, ITEM3_XTRA_SHOTS, 4, TV_SHOT, 2, 50},
        {CLASS_RANGER, 45, 13, 10, 0, 4, TV_ARROW, 2, 100},
        {CLASS_RANGER, 29, 12, 10, 0, 2, TV_ARROW, 2, 100},
        {CLASS_WARRIOR, 40, 12, 10, 0, 2, TV_ARROW, 2, 100},
        {CLASS_WARRIOR, 40, 3, 10, ITEM3_GUN, 1, TV_SHOT, 4, 120},
        {CLASS_MAGE, 40, 15, 16, 0, 1, TV_BOLT, 5, 150},
        {CLASS_MAGE, 40, 15, 10, 0, 1, TV_BOLT, 5, 200},
        {CLASS_MAGE, 40, 14, 10, 0, 1, TV_BOLT, 4, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << class_record(c.class_id).name << " " << c.level << " sval " << c.sval);
        make(RACE_HUMAN, c.class_id, c.level);
        stat(STAT_DEX, c.dex);
        Item bow = make_item(TV_BOW, static_cast<uint8_t>(c.sval), 30);
        bow.flags3 = c.flags3;
        wear(INVEN_BOW, bow);
        recompute();
        EXPECT_EQ(player->shots, c.shots);
        EXPECT_EQ(player->ammo_tval, c.ammo);
        EXPECT_EQ(player->ammo_multiplier, c.multiplier);
        EXPECT_EQ(player->shot_energy, c.energy);
    }
}

// The same Rogue and sling give 3 shots in the table above. With strength 3 the 10 lb sling is too
// heavy and just the basic shot is left, though the ammunition type is still set.
TEST_F(Bonuses, HeavyLauncherGetsNoClassShots) {
    make(RACE_HUMAN, CLASS_ROGUE, 40, 3);
    wear(INVEN_BOW, make_item(TV_BOW, 2, 100));
    EXPECT_EQ(recompute(), Strings{"You have trouble wielding such a heavy sling."});
    EXPECT_EQ(player->heavy_launcher, 1);
    EXPECT_EQ(player->shots, 1);
    EXPECT_EQ(player->ammo_tval, TV_SHOT);
}

// Calls the adjustment directly with class and weight as arguments; the level is the one thing set
// in the player record, so no character is made.
TEST_F(Bonuses, ClassWeaponSkill) {
    struct Case {
        int class_id, level, weight;
        bool wielded;
        int value;
    };
    // Weight pulls the value down and level raises it, within limits by class: the level 1 Mage
    // with 60 lb gets -30. The Monk is the one who gains from an empty hand, 34 at level 20
    // against -14 with a 12 lb sword, while an unarmed Rogue gets 0.
    const Case cases[] = {
        {CLASS_WARRIOR, 10, 200, true, 0},   {CLASS_WARRIOR, 10, 300, true, -10},
        {CLASS_MAGE, 30, 150, true, -10},    {CLASS_MAGE, 1, 600, true, -30},
        {CLASS_PRIEST, 20, 200, true, -10},  {CLASS_RANGER, 20, 200, true, -5},
        {CLASS_ROGUE, 30, 60, true, 15},     {CLASS_ROGUE, 30, 120, true, 6},
        {CLASS_ROGUE, 1, 200, true, -25},    {CLASS_ROGUE, 30, 0, false, 0},
        {CLASS_MONK, 20, 0, false, 34},      {CLASS_MONK, 20, 120, true, -14},
        {CLASS_MONK, 50, 30, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << class_record(c.class_id).name << " " << c.level << " " << c.weight);
        player->level = static_cast<int16_t>(c.level);
        Item weapon = c.wielded ? make_item(TV_SWORD, 1, static_cast<int16_t>(c.weight)) : Item{};
        EXPECT_EQ(class_weapon_skill_adjustment(c.class_id, c.weight, weapon), c.value);
    }
}

TEST_F(Bonuses, PriestWithAnEdgedWeapon) {
    make(RACE_HUMAN, CLASS_PRIEST, 1);
    wear(INVEN_WIELD, make_item(TV_SWORD, 1, 50));
    EXPECT_EQ(recompute(), Strings{"You do not feel comfortable with your weapon."});
    EXPECT_EQ(player->to_hit, -2);
    EXPECT_EQ(player->to_dam, -2);
    // The blessing is written onto the sword already wielded, so the message and the lifted
    // penalty come from the flag alone.
    inventory[INVEN_WIELD].flags3 = ITEM3_BLESSED;
    EXPECT_EQ(recompute(), Strings{"You feel comfortable with your weapon."});
    EXPECT_EQ(player->to_hit, 0);
}

// Three artifacts bring on the guilt and two do not, for this character. Disarming stands in for
// the penalty: it drops by 5 and returns in full, which shows that the loss is recalculated on
// each pass and does not accumulate.
TEST_F(Bonuses, ManyArtifactsUnderTheFewArtifactsOption) {
    set_option(opt::ironman_few_arts, true);
    make(RACE_HUMAN, CLASS_MAGE, 1);
    recompute();
    int disarm = player->skill_disarm;
    for (int slot : {INVEN_LEFT, INVEN_RIGHT, INVEN_NECK}) {
        Item art = make_item(TV_RING, 1, 1);
        art.flags3 = ITEM3_INSTA_ART;
        wear(slot, art);
    }
    EXPECT_EQ(recompute(), Strings{"You feel strangely guilty."});
    EXPECT_EQ(player->artifact_guilt, 1);
    EXPECT_EQ(player->skill_disarm, disarm - 5);
    inventory[INVEN_NECK] = Item{};
    EXPECT_EQ(recompute(), Strings{"You feel more relaxed."});
    EXPECT_EQ(player->skill_disarm, disarm);
}

TEST_F(Bonuses, ConstitutionChangeBringsTheHitPointsInTheSamePass) {
    make(RACE_HUMAN, CLASS_WARRIOR, 10);
    // The table is indexed from 0, so entry 9 belongs to level 10.
    player->hp_table[9] = 100;
    player->hp = 200;
    player->update = UPDATE_BONUS | UPDATE_HP;
    run_pending_updates();
    EXPECT_EQ(player->max_hp, 100);
    EXPECT_EQ(player->hp, 100) << "cut to the new maximum";

    Item amulet = make_item(TV_AMULET, 1, 3);
    amulet.flags1 = ITEM1_CON;
    amulet.pval = 8;  // 10 -> 18: 2 a level
    wear(INVEN_NECK, amulet);
    player->redraw = 0;
    // Just the bonus pass is asked for. It finds the constitution change and adds the hit point
    // request itself, and that request must be served before run_pending_updates returns, leaving
    // update at 0.
    player->update = UPDATE_BONUS;
    run_pending_updates();
    EXPECT_EQ(player->stat_index[STAT_CON], 15);
    EXPECT_EQ(player->max_hp, 110);
    // A higher maximum does not heal: hit points stay at 100 of 110.
    EXPECT_EQ(player->hp, 100);
    EXPECT_NE(player->redraw & REDRAW_HP, 0u);
    EXPECT_EQ(player->update, 0u);
}

TEST_F(Bonuses, MaximumHitPoints) {
    struct Case {
        int level, table_entry;
        int16_t PlayerRecord::*effect;
        int max_hp;
    };
    // The second row shows the floor of level + 1: a table entry of 5 at level 10 still gives 11,
    // which also cuts the current 20 hit points to 11. Heroism adds 10 to the maximum and berserk
    // 30.
    const Case cases[] = {
        {10, 50, nullptr, 50}, {10, 5, nullptr, 11}, {10, 50, &PlayerRecord::heroism, 60},
        {10, 50, &PlayerRecord::berserk, 80},
    };
    for (const Case& c : cases) {
        make(RACE_HUMAN, CLASS_WARRIOR, c.level);
        // Fills in the stat indexes that the hit point calculation reads; after the wipe they
        // would not match constitution 10.
        recompute_bonuses();
        player->hp_table[c.level - 1] = static_cast<int16_t>(c.table_entry);
        if (c.effect) player->*c.effect = 5;
        player->hp = 20;
        recompute_max_hp();
        EXPECT_EQ(player->max_hp, c.max_hp) << c.table_entry;
        EXPECT_EQ(player->hp, std::min(20, c.max_hp));
    }
}

TEST_F(Bonuses, LightRadius) {
    struct Case {
        const char* name;
        int slot;
        uint8_t tval, sval;
        int16_t fuel;
        uint32_t flags3;
        int radius;
    };
    // Torches and lanterns need fuel, but a light with the ITEM3_LITE flag gives 3 even with none.
    // On another slot the same flag gives 1.
    const Case cases[] = {
        {"torch", INVEN_LITE, TV_LITE, 1, 100, 0, 1},
        {"burnt-out torch", INVEN_LITE, TV_LITE, 1, 0, 0, 0},
        {"lantern", INVEN_LITE, TV_LITE, 2, 100, 0, 2},
        {"empty lantern", INVEN_LITE, TV_LITE, 2, 0, 0, 0},
        {"fuelless light", INVEN_LITE, TV_LITE, 22, 0, 0, 2},
        {"shining light", INVEN_LITE, TV_LITE, 1, 0, ITEM3_LITE, 3},
        {"glowing ring", INVEN_LEFT, TV_RING, 1, 0, ITEM3_LITE, 1},
        {"dull ring", INVEN_LEFT, TV_RING, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(RACE_HUMAN, CLASS_MAGE, 1);
        Item item = make_item(c.tval, c.sval, 10);
        item.timeout = c.fuel;
        item.flags3 = c.flags3;
        wear(c.slot, item);
        // No case expects 9, so each one counts as a change and must make its requests, including
        // those that end at 0.
        player->light_radius = 9;
        recompute_light_radius();
        EXPECT_EQ(player->light_radius, c.radius);
        EXPECT_EQ(player->update, UPDATE_VIEW | UPDATE_MONSTER_LIGHTS | UPDATE_MONSTERS);
        EXPECT_EQ(player->redraw, REDRAW_MAP);
    }
}

// Each source and limit is tried in turn on one character, so the running, blindness and option
// settings are put back before the next step. Otherwise a limit of 1 from running could hide what
// follows.
TEST_F(Bonuses, LightRadiusLimits) {
    make(RACE_HUMAN, CLASS_MAGE, 1);
    Item lantern = make_item(TV_LITE, 2, 50);
    lantern.timeout = 100;
    Item glowing = make_item(TV_RING, 1, 1);
    glowing.flags3 = ITEM3_LITE;
    wear(INVEN_LITE, lantern);
    wear(INVEN_LEFT, glowing);
    recompute_light_radius();
    EXPECT_EQ(player->light_radius, 3) << "contributions add up";

    player->update = player->redraw = 0;
    recompute_light_radius();
    EXPECT_EQ(player->update | player->redraw, 0u) << "unchanged: nothing asked for";

    // Running with the option on holds the total of 3 down to 1.
    player->running = 1;
    set_option(opt::view_reduce_lite, true);
    recompute_light_radius();
    EXPECT_EQ(player->light_radius, 1);
    set_option(opt::view_reduce_lite, false);
    player->running = 0;

    player->blindness = 5;
    recompute_light_radius();
    EXPECT_EQ(player->light_radius, 0);

    player->blindness = 0;
    inventory[INVEN_LITE] = Item{};
    inventory[INVEN_LEFT] = Item{};
    // With both lights taken off, this alone gives a radius of 1.
    player->permanent_light = 1;
    recompute_light_radius();
    EXPECT_EQ(player->light_radius, 1);
}

TEST_F(Bonuses, SpellPointsAndWhatEncumbersThem) {
    // A Mage of level 10 with intelligence 18/50: 52 * 10 / 25 + 1.
    struct Case {
        const char* name;
        int class_id;
        uint32_t flags1, flags2;
        int16_t pval, weight;
        int max_mana;
        Strings messages;
    };
    // Unsuitable gloves leave three quarters: 3 * 21 / 4 = 15. Free action or a dexterity bonus
    // above 0 avoids that, but a dexterity flag with pval 0 does not. The heavy pair has free
    // action, so its loss comes from weight alone.
    const Case cases[] = {
        {"no gloves", CLASS_MAGE, 0, 0, 0, 0, 21, {}},
        {"plain gloves", CLASS_MAGE, 0, 0, 0, 10, 15, {"Your covered hands feel unsuitable for spellcasting."}},
        {"free action", CLASS_MAGE, 0, ITEM2_FREE_ACT, 0, 10, 21, {}},
        {"dexterity", CLASS_MAGE, ITEM1_DEX, 0, 1, 10, 21, {}},
        {"dexterity 0", CLASS_MAGE, ITEM1_DEX, 0, 0, 10, 15, {"Your covered hands feel unsuitable for spellcasting."}},
        // 21 - 1 - 100 * 21 / 600 with 40 lb on the hands against 30.
        {"heavy gloves", CLASS_MAGE, 0, ITEM2_FREE_ACT, 0, 400, 17, {"The weight of your armor encumbers your movement."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(RACE_HUMAN, c.class_id, 10);
        stat(STAT_INT, 68);
        // Run before the gloves go on, so the stat index is ready and the bonus pass does not
        // count their dexterity. The mana calculation then looks at the worn gloves itself.
        recompute_bonuses();
        // Above each maximum in the table, so the check on mana shows it being cut down.
        player->mana = 30;
        if (c.weight) {
            Item gloves = make_item(TV_GLOVES, 1, c.weight);
            gloves.flags1 = c.flags1;
            gloves.flags2 = c.flags2;
            gloves.pval = c.pval;
            wear(INVEN_HANDS, gloves);
        }
        int before = count_messages();
        recompute_max_mana();
        EXPECT_EQ(player->max_mana, c.max_mana);
        EXPECT_EQ(player->mana, c.max_mana);
        EXPECT_EQ(messages_since(before), c.messages);
    }
}

TEST_F(Bonuses, PrayingClassesKeepTheirPointsInGloves) {
    make(RACE_HUMAN, CLASS_PRIEST, 10);
    stat(STAT_WIS, 68);
    recompute_bonuses();
    recompute_max_mana();
    int bare = player->max_mana;
    // If the Priest had no points at all, the comparison with gloves on would pass without proving
    // anything.
    EXPECT_GT(bare, 0);
    wear(INVEN_HANDS, make_item(TV_GLOVES, 1, 10));
    recompute_max_mana();
    EXPECT_EQ(player->max_mana, bare);
    EXPECT_EQ(player->gloves_encumber, 0);

    make(RACE_HUMAN, CLASS_WARRIOR, 10);
    recompute_bonuses();
    player->max_mana = 7;
    recompute_max_mana();
    EXPECT_EQ(player->max_mana, 7) << "a class without magic is left alone";
}

// Adds a caster with a chosen set of learned spells. Bit n of spells_learned[0] is spell n, and
// spell_order keeps the order in which they were learned, which decides what is forgotten or
// remembered first.
class Spells : public Bonuses {
protected:
    // A Mage of Sorcery, whose spells 0..5 come at levels 1, 1, 3, 3, 4, 5.
    void learn(int level, int intelligence, std::initializer_list<int> order) {
        make(RACE_HUMAN, CLASS_MAGE, level);
        player->realm1 = REALM_SORCERY;
        stat(STAT_INT, intelligence);
        recompute_bonuses();
        int i = 0;
        for (int spell : order) {
            player->spells_learned[0] |= 1u << spell;
            player->spell_order[i++] = static_cast<uint8_t>(spell);
        }
    }
    // The messages of a recount, each spell's name shown as <name>: the
    // names belong to the realms' spell tables, not to the count.
    std::vector<std::string> recount() {
        int before = count_messages();
        recount_spells();
        std::vector<std::string> said = messages_since(before);
        for (std::string& text : said) text = std::regex_replace(text, std::regex("( the spell of ).*\\.$"), "$1<name>.");
        return said;
    }
};

TEST_F(Spells, LosingLevelsForgetsAndRegainingRemembers) {
    // Intelligence 18/100: 95 * levels / 50 spells.
    learn(5, 118, {0, 2, 4, 1});
    player->new_spells = 5;
    // Level 3 allows 95 * 3 / 50 = 5 spells, so the number is not what costs a spell; spell 4
    // needs level 4. Three stay learned, and although two places are free, spell 3 is the one left
    // within reach, hence 1 more spell.
    player->level = 3;
    EXPECT_EQ(recount(), (Strings{"You have forgotten the spell of <name>.", "You can learn 1 more spell."}));
    EXPECT_EQ(player->spells_learned[0], 0b00111u);
    EXPECT_EQ(player->spells_forgotten[0], 0b10000u);
    EXPECT_NE(player->redraw & REDRAW_STUDY, 0u);

    // Now 95 * 5 / 50 = 9 spells are allowed and spell 4 is within its level, so it moves back
    // from forgotten to learned.
    player->level = 5;
    EXPECT_EQ(recount(), (Strings{"You have remembered the spell of <name>.", "You can learn 2 more spells."}));
    EXPECT_EQ(player->spells_learned[0], 0b10111u);
    EXPECT_EQ(player->spells_forgotten[0], 0u);
    EXPECT_EQ(player->new_spells, 2) << "only spells 3 and 5 are left to learn";
}

TEST_F(Spells, TooFewAllowedForgetsTheNewestFirstAndRemembersInLearningOrder) {
    // Intelligence 7: 20 * 5 / 50 = 2 spells at level 5.
    learn(5, 7, {0, 2, 1});
    player->new_spells = 0;
    // Spell 1 is forgotten because it was learned last, not because of its number or level. The
    // count of new spells stays 0, so no second message appears.
    EXPECT_EQ(recount(), Strings{"You have forgotten the spell of <name>."});
    EXPECT_EQ(player->spells_learned[0], 0b101u);
    EXPECT_EQ(player->spells_forgotten[0], 0b010u);
    EXPECT_EQ(player->new_spells, 0);

    learn(5, 7, {0, 2, 4});
    // Overwrites the bits that learn() set while keeping its order 0, 2, 4: spells 2 and 4 are now
    // forgotten. With 2 spells allowed there is room for one, so spell 4 stays forgotten.
    player->spells_learned[0] = 0b1;
    player->spells_forgotten[0] = 0b10100;
    player->new_spells = 1;
    EXPECT_EQ(recount(), Strings{"You have remembered the spell of <name>."});
    EXPECT_EQ(player->spells_learned[0], 0b101u) << "the earlier learned comes back first";
    EXPECT_EQ(player->new_spells, 0);
}

// Both conditions are tested separately, each with the other one met, and a final recount shows
// that there really was something to count.
TEST_F(Spells, NotRecountedWhileQuietOrBeforePlay) {
    learn(5, 118, {0});
    player->new_spells = 0;
    silent_update = 1;
    recount_spells();
    EXPECT_EQ(player->new_spells, 0);
    silent_update = 0;
    character_in_play = 0;
    recount_spells();
    EXPECT_EQ(player->new_spells, 0);
    character_in_play = 1;
    recount_spells();
    EXPECT_EQ(player->new_spells, 5) << "9 allowed, 1 learned, 5 more within level 5";
}

// The recount must step over an entry that names no spell and go on to the next one. Spell 0 at
// position 1 is still found and moved to the forgotten spells.
TEST_F(Spells, DamagedLearningOrderIsSkipped) {
    learn(1, 3, {0});
    player->spell_order[0] = 70;  // names no spell slot
    player->spell_order[1] = 0;
    player->new_spells = 0;
    recount_spells();
    EXPECT_EQ(player->spells_learned[0], 0u) << "intelligence 3 allows none";
    EXPECT_EQ(player->spells_forgotten[0], 1u);
}

}  // namespace
