/*
 * Exercises hand-to-hand combat, from single damage formulas up to whole attacks with their
 * messages, wounds, lore and side effects. The fixture sets up five races and a weak first-level
 * warrior; a test then arms the player with wield, places a monster with foe and attacks it with
 * strike, which returns the messages of that attack alone. Outcomes that depend on chance are
 * sought by repeating the attack, mostly on fresh foes of 30000 hit points that outlast the blows.
 * The critical, slay and elemental functions are also called directly. Player, races and inventory
 * are shared globals, so changes last until the test sets them back or ends.
 */
#include "game/melee.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "effect/player_elemental_harm.h"
#include "game/melee_damage.h"
#include "game/movement.h"
#include "monster/monster_fixture.h"
#include "level/sight_tables.h"
#include "player/player_tables.h"
#include "player/virtues.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "terminal/string_pool.h"

namespace {

// Races: 1 a cave rat (animal), 2 a barrow wight (undead), 3 Brak (a male
// unique), 4 a kobold (male), 5 a fire hound (fiery aura).
class MeleeTest : public RaceTableTest {
protected:
    void SetUp() override {
        RaceTableTest::SetUp();
        build_path_tables();  // the tail's bolt flies along them
        use_races(106, {"cave rat", "barrow wight", "Brak, the test warden", "kobold", "fire hound"});
        for (MonsterRace& race : races) race.default_symbol = 'r';
        // A MONSTERn flag belongs in flags[n - 1], and lore_flags follows the same layout:
        // MONSTER3 flags go to word 2 and MONSTER7 flags to word 6.
        races[1].flags[2] = MONSTER3_ANIMAL;
        races[1].experience = 10;
        races[2].flags[2] = MONSTER3_UNDEAD;
        races[3].flags[0] = MONSTER1_UNIQUE | MONSTER1_MALE;
        races[3].max_alive = 1;
        races[4].flags[0] = MONSTER1_MALE;
        races[4].default_symbol = 'k';
        races[5].flags[1] = MONSTER2_AURA_FIRE;
        races[5].level = 30;
        for (int row : {opt::take_notes, opt::auto_notes, opt::speak_unique, opt::show_hp_attacks})
            set_option(row, false);
        // Kept so that TearDown can put it back. The vampiric test sets it to 1 to read the
        // "Draining left" message, which would upset the tests that compare whole message lists.
        saved_cheat_xtra = cheat_xtra;
        cheat_xtra = 0;
        player->level = player->max_level = 1;
        player->exp_factor = 100;
        player->class_id = CLASS_WARRIOR;
        player->race_id = RACE_HUMAN;
        // Every blow lands on armour 0, and hardly one is a critical.
        player->skill_melee = 1;
        player->blows = 1;
    }
    void TearDown() override {
        cheat_xtra = saved_cheat_xtra;
        RaceTableTest::TearDown();
    }
    // A monster of the race east of the player, awake and hostile.
    int foe(int race, int hp, bool visible = true, uint32_t status = 0) {
        // The square must be empty before a new monster goes there. Lowering monster_top past the
        // freed records at the end lets thousands of calls reuse the same indexes instead of
        // filling monster_list; index 0 is left out of this.
        if (at(33, 100).monster) remove_monster(at(33, 100).monster);
        while (monster_top > 1 && monster_list[monster_top - 1].race == 0) --monster_top;
        const int index = put_monster(33, 100, status, visible);
        set_monster_race(index, race);
        // Hit points are 16 bits wide, so 30000, the value used for a foe that should not die, is
        // close to the most that fits.
        monster_list[index].hp = monster_list[index].max_hp = static_cast<int16_t>(hp);
        return index;
    }
    // Replaces the whole item, so flags, name or activation must be set after this call, and those
    // of an earlier weapon in the slot are gone.
    static void wield(int slot, uint8_t tval, int dd, int ds) {
        Item& item = inventory[static_cast<size_t>(slot)];
        item = Item{};
        item.kind = 30000;  // no kind: its flags are its own
        item.tval = tval;
        item.number = 1;
        item.dd = static_cast<uint8_t>(dd);
        item.ds = static_cast<uint8_t>(ds);
    }
    // A fresh message log; the inventory stays.
    void fresh_log() {
        // The copy has to be taken before restart, which does not keep the inventory. The monster
        // placed by foe does outlast it, so foe may be called before strike.
        const auto kept = inventory;
        restart();
        inventory = kept;
    }
    // The attack on the foe east of the player; its messages.
    std::vector<std::string> strike() {
        fresh_log();
        act([] { attack_monster_at(33, 100); });
        return expanded_messages();
    }
    static bool shown(const std::vector<std::string>& texts, const std::string& text) {
        // Compares whole messages, so "The kobold is unaffected." does not match a text that ends
        // in an exclamation mark.
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    static int count_of(const std::vector<std::string>& texts, const std::string& text) {
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
    // Repeats the attack on a fresh foe until the text shows: the messages
    // of that attack, or none after the tries.
    std::vector<std::string> strike_until(const std::string& text, int race, int hp, int tries = 400) {
        // On success the foe just struck is still the one placed last, so a caller can read its
        // wounds from the square. When the tries run out, the failure is recorded without ending
        // the test and the caller gets an empty list.
        for (int i = 0; i < tries; ++i) {
            foe(race, hp);
            std::vector<std::string> texts = strike();
            if (shown(texts, text)) return texts;
        }
        ADD_FAILURE() << "never shown: " << text;
        return {};
    }

    uint8_t saved_cheat_xtra = 0;
};

TEST(MeleeDamage, DeadlinessPercentByTable) {
    // The curve is not a straight line: 0 is the plain 100 percent, and 150 reaches 355, which
    // holds for everything above. Below -30 the result is 0.
    const std::map<int, int> cases = {{0, 100},   {1, 105},   {30, 199}, {100, 353}, {150, 355},
                                      {151, 355}, {300, 355}, {-30, 1},  {-31, 0}};
    for (const auto& [deadliness, percent] : cases) EXPECT_EQ(deadliness_percent(deadliness), percent) << deadliness;
}

TEST_F(MeleeTest, WeightCriticalsFollowTheirBands) {
    struct Band {
        const char* message;
        int (*damage)(int);
    };
    // For 11 points of damage the bands give 27, 32, 48, 53 and 63, all different, so the number
    // confirms the message. The odd 11 also fixes the rounding of the last band: 77 / 2 = 38, plus
    // 25.
    const std::vector<Band> bands = {
        {"It was a good hit!", [](int d) { return 2 * d + 5; }},
        {"It was a great hit!", [](int d) { return 2 * d + 10; }},
        {"It was a superb hit!", [](int d) { return 3 * d + 15; }},
        {"It was a *GREAT* hit!", [](int d) { return 3 * d + 20; }},
        {"It was a *SUPERB* hit!", [](int d) { return 7 * d / 2 + 25; }},
    };
    player->to_hit = 1000;  // every blow is a critical
    std::map<std::string, int> seen;
    // The weight shifts the roll between the bands; two weights far apart are used so that both
    // the weakest and the strongest message turn up.
    for (int weight : {0, 700}) {
        for (int i = 0; i < 300; ++i) {
            restart();
            const int damage = weight_critical(weight, 0, 11);
            const std::string text = last_message();
            const auto band = std::find_if(bands.begin(), bands.end(), [&](const Band& b) { return text == b.message; });
            // This must be an ASSERT: the next line reads through the iterator, which the end of
            // the list does not allow.
            ASSERT_NE(band, bands.end()) << text;
            EXPECT_EQ(damage, band->damage(11)) << text;
            ++seen[text];
        }
    }
    EXPECT_EQ(seen.size(), bands.size());
    // The penalty outweighs even a weight of 5000, so the damage comes back unchanged and nothing
    // is said.
    player->to_hit = -1000;
    restart();
    EXPECT_EQ(weight_critical(5000, 0, 11), 11) << "no critical";
    EXPECT_EQ(count_messages(), 0);
}

TEST_F(MeleeTest, WeaponCriticalsNameTheBlowByTheWeapon) {
    // The factor is in tenths and works on the weapon's base: with base 20 the first row gives 20
    // * 15 / 10 = 30 and the last 20 * 32 / 10 = 64. The multiplier itself is in tenths too, 10
    // being a plain hit.
    struct Row {
        const char* edged;
        const char* blunt;
        int factor;
    };
    const std::vector<Row> rows = {{"You strike %s.", "You strike %s.", 15},   {"You hack at %s.", "You bash %s.", 17},
                                   {"You slash %s.", "You pound %s.", 20},     {"You score %s!", "You batter %s!", 23},
                                   {"You gouge %s!", "You bludgeon %s!", 27}, {"You *smite* %s!", "You *smite* %s!", 32}};
    auto named = [](const char* format) {
        std::string text = format;
        text.replace(text.find("%s"), 2, "it");
        return text;
    };
    for (uint8_t tval : {TV_SWORD, TV_HAFTED}) {
        Item weapon{};
        weapon.tval = tval;
        weapon.dd = 1;
        weapon.ds = 5;  // base 120 / 6 = 20
        std::map<int, int> seen;
        for (int i = 0; i < 600; ++i) {
            restart();
            const int multiplier = weapon_critical(100000, 0, "it", weapon);
            const std::string text = last_message();
            // An ordinary hit has its own text outside the table and leaves the damage as it is.
            if (text == "You hit it.") {
                EXPECT_EQ(multiplier, 10);
                continue;
            }
            bool found = false;
            for (size_t r = 0; r < rows.size(); ++r) {
                if (text != named(tval == TV_SWORD ? rows[r].edged : rows[r].blunt)) continue;
                EXPECT_EQ(multiplier, 20 * rows[r].factor / 10) << text;
                ++seen[static_cast<int>(r)];
                found = true;
            }
            EXPECT_TRUE(found) << text;
        }
        // Key 5 is the last row, the smite. Reading a key that never came up yields 0 from the
        // map, so the check fails cleanly.
        EXPECT_GT(seen[5], 590) << "an enormous power nearly always smites";
        int low = 0;
        // A power of 150 is small enough to reach the first row now and then. Its wording is the
        // same for edged and blunt weapons, so rows[0].edged serves both.
        for (int i = 0; i < 2000; ++i) {
            restart();
            const int multiplier = weapon_critical(150, 0, "it", weapon);
            if (last_message() != named(rows[0].edged)) continue;
            EXPECT_EQ(multiplier, 30);
            ++low;
        }
        EXPECT_GT(low, 0);
    }
    // No dice means 0 * (0 + 1) = 0 as the divisor of 120, hence the fixed base. The sneak attack
    // announces itself ahead of the hit, so two messages mark the attempt that is wanted.
    Item diceless{};
    diceless.tval = TV_HAFTED;
    player->class_id = CLASS_ROGUE;
    bool sneaked = false;
    for (int i = 0; i < 200 && !sneaked; ++i) {
        restart();
        const int multiplier = weapon_critical(100000, 20, "it", diceless);
        if (messages().size() == 2) {
            EXPECT_EQ(messages()[0], "You ruthlessly sneak attack!");
            EXPECT_EQ(multiplier, 20 * 32 / 10) << "a weapon of 0d0 takes base 20";
            sneaked = true;
        }
    }
    EXPECT_TRUE(sneaked);
}

TEST_F(MeleeTest, SlaysAndBrandsMultiplyAndTeachWhatTheySaw) {
    // Multipliers are in tenths, and race_flags and learnt both belong to word 2 of the race.
    // learnt is what a player who sees the monster finds out from this one call.
    struct Case {
        uint8_t tval;
        uint32_t item_flag;
        uint32_t race_flags;
        int multiplier;
        uint32_t learnt;
    };
    // Several slays do not add up: against an evil animal the 17 beats the 15, yet both flags are
    // learnt. A brand teaches only the immunity that stops it. The torch burns like a fire brand,
    // doubled again by MONSTER3_HURT_FIRE, but immunity comes before that weakness. A ring gets
    // nothing from its slay.
    const std::vector<Case> cases = {
        {TV_SWORD, 0, MONSTER3_ANIMAL, 10, 0},
        {TV_SWORD, ITEM1_SLAY_ANIMAL, MONSTER3_ANIMAL, 17, MONSTER3_ANIMAL},
        {TV_SWORD, ITEM1_SLAY_ANIMAL, MONSTER3_EVIL, 10, 0},
        {TV_HAFTED, ITEM1_SLAY_EVIL, MONSTER3_EVIL, 15, MONSTER3_EVIL},
        {TV_ARROW, ITEM1_SLAY_UNDEAD, MONSTER3_UNDEAD, 20, MONSTER3_UNDEAD},
        {TV_POLEARM, ITEM1_SLAY_DEMON, MONSTER3_DEMON, 20, MONSTER3_DEMON},
        {TV_SWORD, ITEM1_SLAY_ORC, MONSTER3_ORC, 20, MONSTER3_ORC},
        {TV_SWORD, ITEM1_SLAY_TROLL, MONSTER3_TROLL, 20, MONSTER3_TROLL},
        {TV_SWORD, ITEM1_SLAY_GIANT, MONSTER3_GIANT, 20, MONSTER3_GIANT},
        {TV_SWORD, ITEM1_SLAY_DRAGON, MONSTER3_DRAGON, 20, MONSTER3_DRAGON},
        {TV_SWORD, ITEM1_KILL_DRAGON, MONSTER3_DRAGON, 30, MONSTER3_DRAGON},
        {TV_SWORD, ITEM1_SLAY_ANIMAL | ITEM1_SLAY_EVIL, MONSTER3_ANIMAL | MONSTER3_EVIL, 17,
         MONSTER3_ANIMAL | MONSTER3_EVIL},
        {TV_SWORD, ITEM1_BRAND_FIRE, 0, 20, 0},
        {TV_SWORD, ITEM1_BRAND_FIRE, MONSTER3_IM_FIRE, 10, MONSTER3_IM_FIRE},
        {TV_SWORD, ITEM1_BRAND_POIS, MONSTER3_IM_ACID, 20, 0},
        {TV_SHOT, ITEM1_BRAND_COLD, MONSTER3_IM_COLD, 10, MONSTER3_IM_COLD},
        {TV_RING, ITEM1_SLAY_ANIMAL, MONSTER3_ANIMAL, 10, 0},
        {TV_LITE, 0, 0, 20, 0},
        {TV_LITE, 0, MONSTER3_HURT_FIRE, 40, 0},
        {TV_LITE, 0, MONSTER3_IM_FIRE | MONSTER3_HURT_FIRE, 10, 0},
        {TV_FLASK, 0, 0, 20, 0},
    };
    for (bool visible : {true, false}) {
        for (const Case& c : cases) {
            Item item{};
            item.tval = c.tval;
            item.sval = SV_TORCH;
            item.flags1 = c.item_flag;
            const int index = foe(1, 10, visible);
            races[1].flags[2] = c.race_flags;
            // Lore builds up from call to call, so it is wiped before each case to show what this
            // one teaches.
            races[1].lore_flags[2] = 0;
            // The result is still ten times too large: 3 points with a slay of 17 come back as 51,
            // and the tenth is taken later.
            EXPECT_EQ(slay_multiplier(item, 3, monster_list[index]), 3 * c.multiplier)
                << int(c.tval) << " " << c.item_flag << " " << c.race_flags;
            EXPECT_EQ(races[1].lore_flags[2], visible ? c.learnt : 0u) << c.item_flag << " " << c.race_flags;
        }
    }
}

TEST_F(MeleeTest, WalkingIntoAMonsterHitsItUntilItDiesAndTheKillRaisesTheLevel) {
    wield(INVEN_WIELD, TV_SWORD, 1, 1);
    player->blows = 3;
    races[1].armour = 30000;
    foe(1, 50);
    std::vector<std::string> texts = strike();
    // Each of the three blows leaves exactly one of the two messages, whether it lands or not.
    EXPECT_EQ(count_of(texts, "You miss the cave rat.") + count_of(texts, "You hit the cave rat."), 3);
    EXPECT_GE(count_of(texts, "You miss the cave rat."), 2) << "only the sure hit of 5 in 100 gets through";
    races[1].armour = 0;

    foe(2, 1);
    EXPECT_TRUE(shown(strike(), "You have destroyed the barrow wight."));
    player->skill_melee = 2;  // halved for the unseen
    // This kill must not bring experience, since the last part of the test expects the step to
    // level 2 from the kill after it.
    races[1].experience = 0;
    foe(1, 1, false);
    EXPECT_TRUE(shown(strike(), "You have killed it."));
    player->skill_melee = 1;

    // The kill comes with the second blow; the level with the kill.
    races[1].experience = 10;
    // Each blow does 1d1 = 1. The first takes the rat from 1 to 0, which is still alive, and the
    // second to -1, which kills. The third blow is never struck.
    foe(1, 1);
    fresh_log();
    act([] {
        player->energy_used = 100;
        step_player(6, false);
    });
    EXPECT_EQ(expanded_messages(), (std::vector<std::string>{"You hit the cave rat.", "You hit the cave rat.",
                                                          "You have slain the cave rat.", "Welcome to level 2."}));
    EXPECT_EQ(player->x, 99) << "the player stays";
    // At this level the blow left over gives no energy back, unlike for the warrior of level 40 in
    // the test of early kills.
    EXPECT_EQ(player->energy_used, 100);
    EXPECT_EQ(at(33, 100).monster, 0);
}

TEST_F(MeleeTest, BlowsAreSharedBetweenTwoWeapons) {
    wield(INVEN_WIELD, TV_SWORD, 1, 1);
    wield(INVEN_ARM, TV_SWORD, 1, 1);
    player->blows = 5;
    int hits_of_second = 0;
    const int index = foe(1, 100);
    // The second weapon's blows are told apart by a slay it alone carries.
    inventory[INVEN_ARM].flags1 = ITEM1_SLAY_ANIMAL;
    const std::vector<std::string> texts = strike();
    EXPECT_EQ(count_of(texts, "You hit the cave rat."), 5);
    // Every blow does 1 whichever weapon strikes, so the total shows that five landed; that the
    // second weapon had a share in them shows in the lore.
    hits_of_second = 100 - monster_list[index].hp;
    EXPECT_EQ(hits_of_second, 3 * 1 + 2 * 1) << "1d1 each, the slay rounding 1.7 down to 1";
    EXPECT_NE(races[1].lore_flags[2] & MONSTER3_ANIMAL, 0u) << "only the second weapon could teach the slay";
}

TEST_F(MeleeTest, BlowsOfAWarriorWhoKillsEarlyCostLessEnergy) {
    wield(INVEN_WIELD, TV_SWORD, 1, 1);
    player->blows = 5;
    player->level = player->max_level = 40;
    // Experience is set to match level 40, so that a check of the level after the kill finds the
    // two in agreement.
    player->exp = player->max_exp = exp_for_next_level(39, player->exp_factor);
    for (int class_id : {CLASS_WARRIOR, CLASS_CHAOS_WARRIOR, CLASS_PALADIN}) {
        player->class_id = static_cast<uint8_t>(class_id);
        foe(4, 1);
        fresh_log();
        act([] {
            player->energy_used = 100;
            attack_monster_at(33, 100);
        });
        // The kobold's 1 hit point lasts for two blows of 1, as 0 is not yet dead. Two blows of
        // five cost 100 * 2 / 5 = 40 energy for the two warrior classes, while the Paladin pays
        // the full 100.
        EXPECT_EQ(player->energy_used, class_id == CLASS_PALADIN ? 100 : 40) << class_id;
    }
}

TEST_F(MeleeTest, TheAttackRevealsSparesAndFears) {
    wield(INVEN_WIELD, TV_SWORD, 1, 1);
    int index = foe(1, 100, true, STATUS_DISGUISED);
    adjust_race_visible_count(1, -1);  // a disguised monster is not counted
    // Read after the adjustment above, so that the discovery must raise it by exactly one.
    const int16_t counted = races[1].visible_count;
    std::vector<std::string> texts = strike();
    EXPECT_EQ(texts.front(), "You've found a cave rat!");
    EXPECT_EQ(races[1].visible_count, counted + 1);
    EXPECT_EQ(monster_list[index].status & STATUS_DISGUISED, 0u);
    foe(1, 100, false, STATUS_DISGUISED);
    EXPECT_EQ(strike().front(), "There is something there!");

    // Sleeping and seen: Compassion always, Honor for all but a Rogue.
    for (int class_id : {CLASS_WARRIOR, CLASS_ROGUE}) {
        player->class_id = static_cast<uint8_t>(class_id);
        // Only virtues held in a slot can change, so the slots are cleared and the two under test
        // put in by hand. The values start from 0 in each pass, which makes -1 the effect of a
        // single attack.
        std::fill(std::begin(player->virtue_ids), std::end(player->virtue_ids), 0);
        player->virtue_ids[0] = VIRTUE_COMPASSION;
        player->virtue_ids[1] = VIRTUE_HONOR;
        player->virtue_values[0] = player->virtue_values[1] = 0;
        index = foe(1, 100);
        monster_list[index].sleep = 50;
        strike();
        EXPECT_EQ(player->virtue_values[0], -1) << class_id;
        EXPECT_EQ(player->virtue_values[1], class_id == CLASS_ROGUE ? 0 : -1) << class_id;
        // The attack itself wakes the sleeper, so its sleep must be set again for each class.
        EXPECT_EQ(monster_list[index].sleep, 0);
    }
    player->class_id = CLASS_WARRIOR;

    index = foe(1, 100, true, STATUS_PET);
    // Comparing the whole list proves that no blow was tried, and the untouched 100 hit points
    // confirm it.
    EXPECT_EQ(strike(), (std::vector<std::string>{"You stop to avoid hitting your cave rat."}));
    EXPECT_EQ(monster_list[index].hp, 100);
    // The same pet is still in place from the attack that was called off, with its full hit
    // points.
    player->confusion = 5;
    EXPECT_TRUE(shown(strike(), "You hit your cave rat.")) << "a confused player spares no one";
    player->confusion = 0;
    foe(1, 100, true, STATUS_FRIENDLY);
    player->pet_flags = PET_ATTACK_FRIENDS;
    EXPECT_TRUE(shown(strike(), "You hit the cave rat.")) << "friends are fair game with the permission";
    player->pet_flags = 0;

    // The attack knows this weapon by its name, which an item holds as a number in the string
    // pool. The blade overrules the sparing of pets without any confusion.
    inventory[INVEN_WIELD].name = intern_string("'Stormbringer'");
    index = foe(1, 100, true, STATUS_PET);
    texts = strike();
    EXPECT_EQ(texts.front(), "Your black blade greedily attacks your cave rat!");
    EXPECT_LT(monster_list[index].hp, 100);
    EXPECT_EQ(monster_list[index].status & STATUS_PET, 0u) << "struck, it turns on the player";
    inventory[INVEN_WIELD].name = 0;

    player->fear = 10;
    foe(1, 100);
    EXPECT_EQ(strike(), (std::vector<std::string>{"You are too afraid to attack the cave rat!"}));
    foe(1, 100, false);
    EXPECT_EQ(strike(), (std::vector<std::string>{"There is something scary in your way!"}));
    player->fear = 0;

    // A hard blow can frighten what it does not kill.
    wield(INVEN_WIELD, TV_SWORD, 1, 18);
    races[1].flags[2] = 0;
    // An ordinary blow of 1d18 leaves at least 2 of the 20 hit points, so the rat can be badly
    // hurt and live, which the fright requires.
    texts = strike_until("The cave rat flees in terror!", 1, 20);
    EXPECT_EQ(texts.back(), "The cave rat flees in terror!");
}

TEST_F(MeleeTest, BareHandsPunchClawOrSwipeWithTheTorch) {
    foe(1, 100);
    EXPECT_EQ(strike(), (std::vector<std::string>{"You punch the cave rat."}));
    // A bare-handed punch at this level does a single point.
    EXPECT_EQ(monster_list[at(33, 100).monster].hp, 99);
    player->race_id = RACE_GHOUL;
    races[1].flags[2] = MONSTER3_ANIMAL | MONSTER3_NO_SLEEP;  // the Ghoul's touch would put it to sleep
    foe(1, 100);
    EXPECT_EQ(strike(), (std::vector<std::string>{"You claw the cave rat."}));
    player->race_id = RACE_HUMAN;
    races[1].flags[2] = MONSTER3_ANIMAL;

    wield(INVEN_LITE, TV_LITE, 0, 0);
    inventory[INVEN_LITE].sval = SV_TORCH;
    inventory[INVEN_LITE].timeout = 2500;  // (2 + 1)d2 + 2
    strike_until("You swipe at the cave rat with your torch!", 1, 100);
    const MonsterRecord& rat = monster_list[at(33, 100).monster];
    // 3d2 + 2 runs from 5 to 8. The rat was new for the attack that showed the message and the
    // player has one blow, so its loss is the damage of one swipe.
    EXPECT_GE(100 - rat.hp, 5);
    EXPECT_LE(100 - rat.hp, 8);

    // A Monk never swipes: every blow comes from the martial-arts table.
    player->class_id = CLASS_MONK;
    for (int i = 0; i < 100; ++i) {
        foe(1, 100);
        const std::vector<std::string> texts = strike();
        EXPECT_FALSE(shown(texts, "You swipe at the cave rat with your torch!"));
        EXPECT_TRUE(shown(texts, "You punch the cave rat.")) << "at level 1 only the punch";
    }
    // The class is still Monk, which shows that the Spectre's claws also replace the punch of the
    // martial-arts table.
    player->race_id = RACE_SPECTRE;
    foe(1, 100);
    EXPECT_TRUE(shown(strike(), "You claw the cave rat."));
}

TEST_F(MeleeTest, MartialArtsKneeAnkleAndStuns) {
    player->class_id = CLASS_MONK;
    player->level = 50;
    player->blows = 1;
    // One blow picks one move from a long table, so a given move is rare; that is why these
    // searches get 3000 tries instead of 400. The groin and the moan need MONSTER1_MALE, which the
    // kobold has.
    std::vector<std::string> texts = strike_until("You hit the kobold in the groin with your knee!", 4, 30000, 3000);
    EXPECT_TRUE(shown(texts, "The kobold moans in agony!"));

    // The cave rat is no male: the knee is a plain knee.
    texts = strike_until("You hit the cave rat with your knee.", 1, 30000, 3000);

    const int index = foe(4, 30000);
    monster_list[index].speed = 110;
    // Keeps striking the same foe and refills its hit points, until the kick has taken 10 off its
    // speed. Each strike starts a new log, so the messages read afterwards are those of the kick.
    for (int i = 0; i < 3000 && monster_list[index].speed == 110; ++i) {
        monster_list[index].hp = 30000;
        strike();
    }
    EXPECT_EQ(monster_list[index].speed, 100);
    EXPECT_TRUE(shown(expanded_messages(), "You kick the kobold in the ankle."));
    EXPECT_TRUE(shown(messages(), "The kobold starts limping slower."));

    races[4].flags[6] = MONSTER7_CAN_FLY;
    for (int i = 0; i < 300; ++i) {
        foe(4, 30000);
        EXPECT_FALSE(shown(strike(), "You kick the kobold in the ankle.")) << "what flies has no ankle to kick";
    }

    texts = strike_until("The kobold is stunned.", 4, 30000, 3000);
    const int stunned = foe(4, 30000);
    // At 250 there is room for only 5 more, so the next stun would pass 255 and wrap round to a
    // small number if it were not held.
    monster_list[stunned].stun = 250;
    bool more = false;
    for (int i = 0; i < 3000 && !more; ++i) {
        monster_list[stunned].hp = 30000;
        more = shown(strike(), "The kobold is more stunned.");
    }
    EXPECT_TRUE(more);
    EXPECT_EQ(monster_list[stunned].stun, 255) << "held at the top of its byte";
}

TEST_F(MeleeTest, ShieldBash) {
    wield(INVEN_WIELD, TV_SWORD, 1, 1);
    wield(INVEN_SHIELD, TV_SHIELD, 1, 3);
    inventory[INVEN_SHIELD].wgt = 60;
    player->level = 20;
    player->weight = 1800;
    // The foe's level counts for the bash: 15 is above half of the player's 20.
    races[4].level = 15;
    std::vector<std::string> texts = strike_until("You get in a shield bash!", 4, 30000);
    // The bash comes before the weapon's own blows, so it opens the list.
    EXPECT_EQ(texts.front(), "You get in a shield bash!");

    bool whamm = false, stunned = false;
    for (int i = 0; i < 400 && !(whamm && stunned); ++i) {
        const int index = foe(4, 30000);
        texts = strike();
        whamm = whamm || shown(texts, "WHAMM!");
        if (shown(texts, "The kobold is stunned.")) {
            stunned = true;
            // The bounds hold for a single bash, which is why every pass takes a fresh foe with no
            // stun left over from the last.
            EXPECT_LE(monster_list[index].stun, 24);
            EXPECT_GE(monster_list[index].stun, 4);
        }
    }
    EXPECT_TRUE(whamm);
    EXPECT_TRUE(stunned);

    // Never below half the player's level, never with a sneak attack.
    races[4].level = 9;
    // Level 9 is just under 20 / 2 = 10, so no number of tries may bring a bash.
    for (int i = 0; i < 200; ++i) {
        foe(4, 30000);
        EXPECT_FALSE(shown(strike(), "You get in a shield bash!"));
    }
    races[4].level = 15;
    player->class_id = CLASS_ROGUE;
    for (int i = 0; i < 200; ++i) {
        const int index = foe(4, 30000);
        // foe places its monster awake, so the sleep that turns the Rogue's blow into a sneak
        // attack is set each time.
        monster_list[index].sleep = 10;
        EXPECT_FALSE(shown(strike(), "You get in a shield bash!"));
    }
}

TEST_F(MeleeTest, AShieldBashThatLosesBalanceCostsBlows) {
    wield(INVEN_WIELD, TV_SWORD, 1, 1);
    wield(INVEN_SHIELD, TV_SHIELD, 1, 3);
    player->level = 20;
    player->blows = 4;
    races[4].level = 15;
    bool lost = false;
    for (int i = 0; i < 2000 && !lost; ++i) {
        foe(4, 30000);
        const std::vector<std::string> texts = strike();
        // Blows land on armour 0 and the foe cannot die of four of them, so fewer than four hits
        // in an attack with a bash means that the bash used some up.
        if (shown(texts, "You get in a shield bash!") && count_of(texts, "You hit the kobold.") < 4) lost = true;
    }
    EXPECT_TRUE(lost) << "a clumsy character loses blows after a bash";
}

TEST_F(MeleeTest, VorpalCuts) {
    wield(INVEN_WIELD, TV_SWORD, 1, 1);
    inventory[INVEN_WIELD].flags1 = ITEM1_VORPAL;
    std::vector<std::string> texts = strike_until("Your weapon cuts deep into the cave rat!", 1, 30000);
    // The verb depends on how deep the cut goes, which is left to chance, so any one of the seven
    // will do.
    EXPECT_TRUE(shown(texts, "You gouge the cave rat!") || shown(texts, "You maim the cave rat!") ||
                shown(texts, "You carve the cave rat!") || shown(texts, "You cleave the cave rat!") ||
                shown(texts, "You smite the cave rat!") || shown(texts, "You eviscerate the cave rat!") ||
                shown(texts, "You shred the cave rat!"));
    // With 1 hit point the deep cut itself kills, and that has a text of its own.
    texts = strike_until("Your weapon cuts deep into the cave rat!", 1, 1);
    EXPECT_TRUE(shown(texts, "You cut the cave rat in half!"));
    // The artifact is recognised by its activation number, not by a name, and the line about it
    // comes on top of an ordinary vorpal cut.
    inventory[INVEN_WIELD].activate = ACTIVATE_FIXED_ARTIFACT + 92;
    strike_until("Your Vorpal Blade goes snicker-snack!", 1, 30000);
}

TEST_F(MeleeTest, VampiricBlowsDrainOncePerAttackAndNothingFromNothing) {
    wield(INVEN_WIELD, TV_SWORD, 10, 10);
    inventory[INVEN_WIELD].flags1 = ITEM1_VAMPIRIC;
    player->blows = 4;
    // The wide gap between 1 and 1000 leaves room for the full healing, so the limit of 100 is
    // that of the attack and not of the player's health.
    player->max_hp = 1000;
    player->hp = 1;
    cheat_xtra = 1;
    foe(1, 30000);
    std::vector<std::string> texts = strike();
    EXPECT_EQ(count_of(texts, "Your weapon drains life from the cave rat!"), 1);
    EXPECT_GT(player->hp, 1);
    EXPECT_LE(player->hp, 101) << "at most 100 a attack";
    // The remainder is what the 100 still allows: had the player gained 40, the message would read
    // 60.
    EXPECT_TRUE(shown(texts, "Draining left: " + std::to_string(100 - (player->hp - 1))));

    // Undead have no life to drain; invulnerability turns the blows aside.
    player->hp = 1;
    foe(2, 30000);
    EXPECT_FALSE(shown(strike(), "Your weapon drains life from the barrow wight!"));
    const int index = foe(1, 30000);
    monster_list[index].invulnerability = 200;
    // Invulnerability lets a blow through now and then. The loop refills the foe and ends at the
    // first attack that does nothing, so the text check below judges that attack.
    for (int i = 0; i < 20; ++i) {
        texts = strike();
        if (monster_list[index].hp == 30000) break;
        monster_list[index].hp = 30000;
    }
    EXPECT_FALSE(shown(texts, "Your weapon drains life from the cave rat!"));
    EXPECT_EQ(player->hp, 1);

    // A drain below 6 heals nothing and says nothing, whatever 4d0 would roll.
    wield(INVEN_WIELD, TV_SWORD, 1, 1);
    inventory[INVEN_WIELD].flags1 = ITEM1_VAMPIRIC;
    player->blows = 1;
    int small = 0;
    for (int i = 0; i < 20; ++i) {
        const int rat = foe(1, 30000);
        player->hp = 1;
        texts = strike();
        const int drained = 30000 - monster_list[rat].hp;
        // Misses and the rare stronger blows are passed over. A loss of 1 to 5 divided by 6 is 0
        // in whole numbers, which is where the dice without sides come from.
        if (drained == 0 || drained >= 6) continue;
        ++small;
        EXPECT_FALSE(shown(texts, "Your weapon drains life from the cave rat!")) << drained;
        EXPECT_EQ(player->hp, 1) << drained;
    }
    // Makes sure that enough passes reached the checks, which would otherwise hold for an empty
    // set.
    EXPECT_GT(small, 5);
}

TEST_F(MeleeTest, ConfusingTouchChaosAndTheGhoulsSleep) {
    wield(INVEN_WIELD, TV_SWORD, 1, 1);
    player->confusing_touch = 1;
    int index = foe(1, 100);
    std::vector<std::string> texts = strike();
    EXPECT_EQ(texts, (std::vector<std::string>{"You hit the cave rat.", "The cave rat appears confused.",
                                               "Your hands stop glowing."}));
    EXPECT_GE(monster_list[index].confusion, 10);
    // The first hit used up the touch, as its last message says, so it has to be given again.
    player->confusing_touch = 1;
    races[1].flags[2] |= MONSTER3_NO_CONF;
    index = foe(1, 100);
    texts = strike();
    EXPECT_EQ(texts[1], "The cave rat is unaffected.");
    EXPECT_EQ(monster_list[index].confusion, 0);
    EXPECT_NE(races[1].lore_flags[2] & MONSTER3_NO_CONF, 0u);

    inventory[INVEN_WIELD].flags1 = ITEM1_CHAOTIC;
    texts = strike_until("The cave rat disappears!", 1, 30000, 2000);
    EXPECT_EQ(texts.back(), "The cave rat disappears!") << "the attack ends there";
    EXPECT_EQ(at(33, 100).monster, 0);
    // The same flag gives two answers: the unique is "unaffected!", while the kobold of level 100
    // "resists!". The full stop in the third text sets the failed polymorph apart from both.
    races[3].flags[2] = MONSTER3_RES_TELE;
    strike_until("Brak, the test warden is unaffected!", 3, 30000, 2000);
    races[4].flags[2] = MONSTER3_RES_TELE;
    races[4].level = 100;
    strike_until("The kobold resists!", 4, 30000, 2000);
    races[4].level = 1;
    strike_until("The kobold is unaffected.", 4, 30000, 2000);  // the polymorph finds no race to change it into

    // The Ghoul's bare touch puts the awake to sleep.
    inventory[INVEN_WIELD] = Item{};
    player->race_id = RACE_GHOUL;
    player->level = 30;
    // Also drops MONSTER3_NO_CONF from above; what matters here is that nothing protects the rat
    // from sleep.
    races[1].flags[2] = 0;
    texts = strike_until("The cave rat falls asleep!", 1, 30000);
    EXPECT_GT(monster_list[at(33, 100).monster].sleep, 0);
}

TEST_F(MeleeTest, NaturalWeaponsStrikeInTheirOrder) {
    wield(INVEN_WIELD, TV_SWORD, 1, 1);
    // Mutations 32 to 63 sit in word 1, so number 39 is bit 39 - 32 = 7.
    player->mutations[1] = (1u << (39 - 32)) | (1u << (40 - 32)) | (1u << (46 - 32)) | (1u << (48 - 32));
    player->mutations[1] |= 1u << (38 - 32);
    foe(1, 30000);
    const std::vector<std::string> texts = strike();
    // The natural weapons follow the blow of the sword, one line each, and the whole list is
    // compared so that their order is fixed as well.
    EXPECT_EQ(texts, (std::vector<std::string>{"You hit the cave rat.", "You hit the cave rat with your horns.",
                                               "You hit the cave rat with your beak.",
                                               "You hit the cave rat with your tail.",
                                               // the tail's poison bolt, as a projection
                                               "The cave rat ignores the attack.",
                                               "You hit the cave rat with your trunk.",
                                               "You hit the cave rat with your tentacles."}));
}

TEST_F(MeleeTest, AurasBurnTheToucher) {
    wield(INVEN_WIELD, TV_SWORD, 1, 1);
    player->hp = player->max_hp = 30000;
    // word is the number in the flag's name, one more than its index. The pointer to member lets
    // one loop switch each immunity on and off.
    struct Case {
        int word;
        uint32_t flag;
        const char* message;
        uint8_t PlayerRecord::*immunity;
    };
    const std::vector<Case> cases = {
        {2, MONSTER2_AURA_FIRE, "You are suddenly very hot!", &PlayerRecord::immune_fire},
        {3, MONSTER3_AURA_COLD, "You are suddenly very cold!", &PlayerRecord::immune_cold},
        {2, MONSTER2_AURA_ELEC, "You get zapped!", &PlayerRecord::immune_electricity},
    };
    for (const Case& c : cases) {
        // Wiped for each case, or the aura of the case before would burn as well and its lore
        // would pass for new.
        races[5].flags = {};
        races[5].lore_flags = {};
        races[5].flags[static_cast<size_t>(c.word - 1)] = c.flag;
        foe(5, 30000);
        player->hp = 30000;
        std::vector<std::string> texts = strike();
        // The aura answers the blow, so its message is the last.
        EXPECT_EQ(texts.back(), c.message);
        const int taken = 30000 - player->hp;
        EXPECT_GE(taken, 2) << "30th level: 2d2";
        EXPECT_LE(taken, 4);
        EXPECT_EQ(races[5].lore_flags[static_cast<size_t>(c.word - 1)], c.flag);
        player->*c.immunity = 1;
        foe(5, 30000);
        player->hp = 30000;
        texts = strike();
        EXPECT_FALSE(shown(texts, c.message));
        EXPECT_EQ(player->hp, 30000);
        // Taken off again, since the fire test after the loop needs a player who can be burnt.
        player->*c.immunity = 0;
    }
    // Resistance and its timer each take (d + 2) / 3: 2..4 becomes 1..2, then 1.
    races[5].flags = {};
    races[5].flags[1] = MONSTER2_AURA_FIRE;
    player->resist_fire_perm = 1;
    player->resist_fire = 10;
    // Whatever the dice give, 2, 3 or 4 ends as 1, so every pass expects the same loss.
    for (int i = 0; i < 20; ++i) {
        foe(5, 30000);
        player->hp = 30000;
        strike();
        EXPECT_EQ(player->hp, 29999);
    }
    player->resist_fire = 0;
}

TEST_F(MeleeTest, ElementalHarmByImmunityMutationAndResistance) {
    struct Case {
        void (*harm)(int, const char*);
        uint8_t PlayerRecord::*immunity;
        uint8_t PlayerRecord::*resistance;
        int16_t PlayerRecord::*timer;
    };
    const std::vector<Case> elements = {
        {harm_player_acid, &PlayerRecord::immune_acid, &PlayerRecord::resist_acid_perm, &PlayerRecord::resist_acid},
        {harm_player_elec, &PlayerRecord::immune_electricity, &PlayerRecord::resist_electricity_perm,
         &PlayerRecord::resist_electricity},
        {harm_player_fire, &PlayerRecord::immune_fire, &PlayerRecord::resist_fire_perm, &PlayerRecord::resist_fire},
        {harm_player_cold, &PlayerRecord::immune_cold, &PlayerRecord::resist_cold_perm, &PlayerRecord::resist_cold},
    };
    struct Setting {
        bool immune, resists, timed, susceptible;
        int damage, taken;
    };
    // Resistance and timer each cut 45 by (d + 2) / 3, to 15 and then 5. The susceptible mutation
    // doubles, which gives 90 alone and 10 with both protections. Immunity takes everything, and
    // damage of 0 or less costs nothing and must not heal.
    const std::vector<Setting> settings = {
        {false, false, false, false, 45, 45}, {true, false, false, false, 45, 0},
        {false, true, false, false, 45, 15},  {false, false, true, false, 45, 15},
        {false, true, true, false, 45, 5},    {false, false, false, true, 45, 90},
        {false, true, true, true, 45, 10},    {false, false, false, false, 0, 0},
        {false, false, false, false, -4, 0},
    };
    for (const Case& element : elements) {
        for (const Setting& s : settings) {
            player->hp = player->max_hp = 1000;
            player->*element.immunity = s.immune;
            player->*element.resistance = s.resists;
            player->*element.timer = static_cast<int16_t>(s.timed ? 10 : 0);
            // Mutation 93 is bit 93 - 64 = 29 of word 2.
            player->mutations[2] = s.susceptible ? 1u << (93 - 64) : 0;
            act([&] { element.harm(s.damage, "a test"); });
            EXPECT_EQ(1000 - player->hp, s.taken) << s.damage << s.immune << s.resists << s.timed << s.susceptible;
        }
        player->*element.immunity = 0;
        player->*element.resistance = 0;
        player->*element.timer = 0;
    }
    player->mutations[2] = 0;
}

TEST_F(MeleeTest, UnresistedAcidLightningAndColdNowAndThenDrainAStat) {
    struct Case {
        void (*harm)(int, const char*);
        int stat;  // -1: none
    };
    for (const Case& c : {Case{harm_player_acid, STAT_CHR}, Case{harm_player_elec, STAT_DEX},
                          Case{harm_player_cold, STAT_DEX}, Case{harm_player_fire, -1}}) {
        // All stats start equal, so any that differs from 18 afterwards was drained, and the index
        // tells which.
        for (int s = 0; s < stat_count; ++s) player->stat_cur[s] = player->stat_max[s] = 18;
        int drained = 0;
        for (int i = 0; i < 1000; ++i) {
            // Refilled each time, because a thousand hits of 1 would otherwise use up all 1000 hit
            // points.
            player->hp = player->max_hp = 1000;
            act([&] { c.harm(1, "a test"); });
            for (int s = 0; s < stat_count; ++s) {
                if (player->stat_cur[s] == 18) continue;
                EXPECT_EQ(s, c.stat);
                ++drained;
                // Put back at once, so that one drain is counted once and the next can be seen.
                player->stat_cur[s] = 18;
            }
        }
        if (c.stat < 0) EXPECT_EQ(drained, 0);
        else EXPECT_NEAR(drained / 1000.0, 1 / 50.0, 0.012) << c.stat;
    }
}

}  // namespace
