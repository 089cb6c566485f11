// The chaos patron's judgement: the roll by level, the forced codes, the
// mutation chance, and what a table of outcomes does to the character.
#include "player/patron_rewards.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "effect/ancient_curse.h"
#include "level/sight_tables.h"
#include "level/terrain.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/object_fixture.h"
#include "player/chaos_patrons.h"
#include "player/fresh_character.h"
#include "player/mutations.h"
#include "player/player_tables.h"
#include "player/vitals_fixture.h"

namespace {

// Puts a chaos warrior before the patron, asks for one reward by its code or lets it be drawn, and
// compares the spoken lines and the changed character, gear, monsters or floor with what that code
// should do. The helper reward is the way in for nearly every test: it clears the log, answers all
// questions with Escape and returns the messages. Because rewards change the character for good,
// tests call fresh between cases and then set the patron again. PatronGifts puts the object kinds
// on top, for the codes that make or curse items.
class PatronRewards : public VitalsTest {
protected:
    // The character is made first and the patron set on it afterwards. The name is read once from
    // the patron table, and the expected lines are built from it.
    void SetUp() override {
        VitalsTest::SetUp();
        fresh(RACE_HUMAN, CLASS_CHAOS_WARRIOR, 20);
        player->patron = 3;
        name = chaos_patron_name(3);
    }
    // The reward, every question and "-more-" answered with Escape.
    std::vector<std::string> reward(int forced) {
        // Messages from the last reward must go first, since tests index the result from 0. Twenty
        // Escapes are more than a reward is expected to use; the unused ones are discarded
        // afterwards so that they cannot answer a prompt in the next call.
        forget();
        harness->type(std::string(20, '\x1b'));
        run_to_end([forced] { grant_patron_reward(forced); });
        run_to_end([] { terminal_discard_keys(); });
        return messages();
    }
    std::string name;
};

// One time in k the roll covers 1 to 20, otherwise 5 to 20, so the low share is 1/k x 4/20 =
// 1/(5k). The cases therefore stand for k = 2 at level 13, 3 at 26, 12 at 28 and 6 at 12.
TEST_F(PatronRewards, TheFullRangeComesOneTimeInKByTheLevel) {
    struct Case {
        int level;
        double low_share;  // of rolls 1 to 4
    };
    for (const Case& c : {Case{13, 1.0 / 10}, {26, 1.0 / 15}, {28, 1.0 / 60}, {12, 1.0 / 30}}) {
        SCOPED_TRACE(c.level);
        player->level = static_cast<int16_t>(c.level);
        const int draws = 30000;
        // Sized 21 so that a roll of 1 to 20 is its own index; slot 0 stays empty.
        std::vector<int> counts(21, 0);
        for (int i = 0; i < draws; ++i) {
            const int roll = patron_reward_roll();
            ASSERT_GE(roll, 1);
            ASSERT_LE(roll, 20);
            ++counts[static_cast<size_t>(roll)];
        }
        int low = 0;
        for (int roll = 1; roll <= 4; ++roll) low += counts[static_cast<size_t>(roll)];
        // The margin is a fifth of the expected number and 30 more: at level 28, 500 with 130
        // either way. The fixed part keeps the rare case from being held too tightly.
        EXPECT_NEAR(low, draws * c.low_share, draws * c.low_share * 0.2 + 30);
        // 5 to 20 share the rest evenly.
        for (int roll = 5; roll <= 20; ++roll)
            EXPECT_NEAR(counts[static_cast<size_t>(roll)], (draws - low) / 16.0, 300) << roll;
    }
}

// A known code is carried out as asked, with no mutation thrown in its place. Codes 0 and 50 are
// not in that range, so both are drawn and both can turn into a mutation.
TEST_F(PatronRewards, AForcedCodeSkipsTheMutationAndAnUnknownOneIsDrawn) {
    for (int i = 0; i < 100; ++i) EXPECT_EQ(reward(33), std::vector<std::string>{name + " ignores you."});
    EXPECT_EQ(count_mutations(), 0);
    int mutated = 0, spoke = 0;
    for (int i = 0; i < 600; ++i) {
        // Mutations are wiped before each pair so that they do not pile up over 1200 rewards and
        // leave few to gain.
        player->mutations[0] = player->mutations[1] = player->mutations[2] = 0;
        for (int forced : {0, 50}) {
            const std::vector<std::string> said = reward(forced);
            ASSERT_FALSE(said.empty());
            if (said[0] == name + " rewards you with a mutation!") {
                ++mutated;
                // Fatal, since the next line reads the second message.
                ASSERT_GE(said.size(), 2u);
                EXPECT_EQ(said[1], "You mutate!");
            }
            spoke += said[0].find(name) != std::string::npos;
        }
    }
    // 600 passes with two codes each make 1200 rewards, and a sixth of those is 200.
    EXPECT_NEAR(mutated, 200, 45);  // one time in 6, 0 and 50 alike
    EXPECT_EQ(spoke, 1200) << "every drawn reward names the patron first";
    fresh(RACE_HUMAN, CLASS_CHAOS_WARRIOR, 20);
}

TEST_F(PatronRewards, TheOutcomesDoWhatTheirSpeechesSay) {
    using Lines = std::vector<std::string>;
    const std::string voice = "The voice of " + name;
    struct Case {
        int code;
        Lines said;  // the messages from the first
        // A plain function pointer, so the lambdas capture nothing: they get the state before the
        // reward as an argument and read the state after it from the global player. Null means
        // that only the speech is checked.
        void (*check)(const PlayerRecord& before);
    };
    // With the 6000 experience set in the loop, code 2 gives 6000 / 2 + 10 = 3010, well under its
    // limit of 100000, and code 3 takes 6000 / 6 = 1000, leaving 5000. Code 28 lists only its
    // opening, as the line after it varies.
    const Case cases[] = {
        {2, {voice + " booms out:", "'Well done, mortal! Lead on!'", "You feel more experienced."},
         [](const PlayerRecord& b) { EXPECT_EQ(player->exp, b.exp + std::min(b.exp / 2 + 10, 100000)); }},
        {3, {voice + " booms out:", "'Thou didst not deserve that, slave.'"},
         [](const PlayerRecord& b) {
             EXPECT_EQ(player->exp, b.exp - b.exp / 6);
             EXPECT_FALSE(player->is_dead);
         }},
        {15, {voice + " thunders:", "'Thou needst a lesson in humility, mortal!'", "You feel less powerful!"},
         [](const PlayerRecord& b) {
             // Every stat must fall, in its maximum and not just for now; code 16 is the same the
             // other way round.
             for (int stat = 0; stat < stat_count; ++stat) EXPECT_LT(player->stat_max[stat], b.stat_max[stat]);
         }},
        {16, {voice + " booms out:", "'Receive this modest gift from me!'"},
         [](const PlayerRecord& b) {
             for (int stat = 0; stat < stat_count; ++stat) EXPECT_GT(player->stat_max[stat], b.stat_max[stat]);
         }},
        {18, {voice + " booms out:", "'Rise, my servant!'"},
         [](const PlayerRecord&) {
             EXPECT_EQ(player->poison, 0);
             EXPECT_EQ(player->confusion, 0);
             EXPECT_EQ(player->hp, player->max_hp);
         }},
        {28, {voice + " stammers:"}, nullptr},
        {33, {name + " ignores you."}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        fresh(RACE_HUMAN, CLASS_CHAOS_WARRIOR, 20);
        player->patron = 3;
        // Starting values that make each outcome visible: experience to gain or lose, and poison,
        // confusion and 1 hit point for code 18 to cure.
        player->exp = player->max_exp = 6000;
        player->poison = player->confusion = 10;
        player->hp = 1;
        // A copy of the whole record, taken after the setup, so that the checks compare with what
        // the reward found.
        const PlayerRecord before = *player;
        const Lines said = reward(c.code);
        ASSERT_GE(said.size(), c.said.size());
        // Only the opening lines are compared, because a reward may be followed by messages of its
        // effects. The size check above must be fatal, or this range would run past the end.
        EXPECT_EQ(Lines(said.begin(), said.begin() + static_cast<long>(c.said.size())), c.said);
        if (c.check) c.check(before);
    }
    // The stammer gives the roll less one and the code.
    fresh(RACE_HUMAN, CLASS_CHAOS_WARRIOR, 20);
    player->patron = 3;
    // The number before the slash is random, so the line is checked by its start and by the "/30"
    // that carries the code.
    const Lines stammer = reward(30);
    ASSERT_EQ(stammer.size(), 2u);
    EXPECT_EQ(stammer[1].rfind("'Uh... uh... the answer's ", 0), 0u);
    EXPECT_NE(stammer[1].find("/30, what's the question?'"), std::string::npos);
    // No experience is given above 99,999,998.
    player->exp = player->max_exp = 99999999;
    // Two lines instead of three: the patron still speaks, but "You feel more experienced." is
    // absent.
    EXPECT_EQ(reward(2).size(), 2u);
}

// At level 10 the blow is 40, so 100 falls to 60. Starting from 39, one less than the blow, the
// same reward kills, and the cause of death must carry the patron's name.
TEST_F(PatronRewards, TheWrathStrikesOnceWithThePatronsName) {
    player->level = 10;
    player->hp = player->max_hp = 100;
    reward(19);
    EXPECT_EQ(player->hp, 60) << "4 x level, and not the ball too";
    player->hp = 39;
    reward(19);
    EXPECT_TRUE(player->is_dead);
    EXPECT_EQ(std::string(player->death_cause), "the Wrath of " + name);
}

TEST_F(PatronRewards, TheFavouredStatComesAThirdOfTheTimeAndPatronTenHasNone) {
    // Patron 3 favours strength: a third of the time, and a sixth of the rest.
    std::vector<int> gained(stat_count, 0);
    for (int i = 0; i < 900; ++i) {
        // Each pass starts from 10, so "above 10" afterwards means raised by this very reward, and
        // no stat climbs towards its limit over 900 rewards.
        for (int stat = 0; stat < stat_count; ++stat) player->stat_cur[stat] = player->stat_max[stat] = 10;
        reward(13);
        for (int stat = 0; stat < stat_count; ++stat) gained[static_cast<size_t>(stat)] += player->stat_max[stat] > 10;
    }
    // A third is 300, and a sixth of the other 600 is 100 more, so 400 is expected for strength.
    EXPECT_NEAR(gained[STAT_STR], 900 * (1.0 / 3 + 2.0 / 3 / 6), 60);
    // With no favoured stat the choice is even among six: 900 / 6 = 150 each, strength included.
    // The counts are cleared first so that the earlier patron's gains do not carry over.
    player->patron = 10;
    std::fill(gained.begin(), gained.end(), 0);
    for (int i = 0; i < 900; ++i) {
        for (int stat = 0; stat < stat_count; ++stat) player->stat_cur[stat] = player->stat_max[stat] = 10;
        reward(13);
        for (int stat = 0; stat < stat_count; ++stat) gained[static_cast<size_t>(stat)] += player->stat_max[stat] > 10;
    }
    for (int stat = 0; stat < stat_count; ++stat) EXPECT_NEAR(gained[static_cast<size_t>(stat)], 150, 45) << stat;
}

TEST_F(PatronRewards, ServantsAndFoesThatFindNoRoom) {
    // Walled in on every side, nobody comes, and the foes' summons end.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (dy || dx) at(player->y + dy, player->x + dx).feature = FEAT_GRANITE;
    // The walls stay up through all the codes, so nothing needs setting again between them. The
    // three servant codes must end with the same line of failure.
    for (int code : {34, 35, 36})
        EXPECT_EQ(reward(code).back(), "Nobody ever turns up...") << code;
    const std::vector<std::string> said = reward(10);
    // The speech being the last line shows that the foes' summons fail without a word, unlike the
    // servants'.
    EXPECT_EQ(said.back(), "'My pets, destroy the arrogant mortal!'");
    EXPECT_EQ(monster_live_count, 0);
}


// The gifts, the blade and the curses on gear, with the fixture's object kinds.
class PatronGifts : public PatronRewards {
protected:
    // The object world is set up after the character and disturbs what the base fixture made, so
    // the character, the patron and the place are all done again. The name stays as read by the
    // base. TearDown goes in the opposite order.
    void SetUp() override {
        PatronRewards::SetUp();
        build_path_tables();
        world.set_up();
        fresh(RACE_HUMAN, CLASS_CHAOS_WARRIOR, 20);
        player->patron = 3;
        place_player(33, 99);  // the object world wiped the place
    }
    void TearDown() override {
        world.tear_down();
        PatronRewards::TearDown();
    }
    // The patron's lines, the landing's own after them left aside.
    static std::vector<std::string> spoken(std::vector<std::string> said, size_t lines) {
        // Only shortens. A log with too few lines is left as it is, so that the comparison fails
        // on it; growing it would add empty strings.
        if (said.size() > lines) said.resize(lines);
        return said;
    }
    // The items lying within three grids of the player, the floor cleared after.
    static std::vector<Item> gifts() {
        std::vector<Item> found;
        for (int y = player->y - 3; y <= player->y + 3; ++y)
            for (int x = player->x - 3; x <= player->x + 3; ++x) {
                // Each grid holds a chain of item indexes, from object_head through next_item,
                // with 0 as its end. The records are copied, because the list they lie in is wiped
                // before the return.
                for (int16_t i = at(y, x).object_head; i != 0; i = item_list[i].next_item) found.push_back(item_list[i]);
                // The head is cleared along with the wipe below; otherwise the grid would still
                // point to an entry that the next gift may reuse.
                at(y, x).object_head = 0;
            }
        wipe_item_list();  // room for the next gifts
        return found;
    }
    ObjectWorld world;
};

TEST_F(PatronGifts, GiftsLieBesideThePlayerKnownOnlyWhenRewardsAreIdentified) {
    const std::string voice = "The voice of " + name;
    struct Case {
        int code;
        std::vector<std::string> said;
        int fewest, most;
    };
    // The single gifts must come every time. The batches may come up short, even empty, but never
    // above three.
    const Case cases[] = {
        {4, {voice + " whispers:", "'Use my gift wisely.'"}, 1, 1},
        {5, {voice + " booms out:", "'Use my gift wisely.'"}, 1, 1},
        // Two or three are asked for; the fixture's few kinds leave some
        // of a larger batch unmade.
        {7, {voice + " booms out:", "'Thy deed hath earned thee a worthy reward.'"}, 0, 3},
        {8, {voice + " booms out:", "'Behold, mortal, how generously I reward thy loyalty.'"}, 0, 3},
    };
    for (const Case& c : cases)
        for (bool ident : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.code << (ident ? " identified" : " unidentified"));
            // Both settings are run for each code, as the option alone decides whether the gifts
            // arrive known.
            set_option(opt::ident_rewards, ident);
            std::set<size_t> counts;
            for (int i = 0; i < 40; ++i) {
                EXPECT_EQ(spoken(reward(c.code), c.said.size()), c.said);
                const std::vector<Item> items = gifts();
                EXPECT_GE(static_cast<int>(items.size()), c.fewest);
                EXPECT_LE(static_cast<int>(items.size()), c.most);
                counts.insert(items.size());
                for (const Item& item : items) {
                    EXPECT_NE(item.kind, 0);
                    EXPECT_EQ((item.ident & IDENT_KNOWN) != 0, ident);
                }
            }
            // The set is ordered, so its last element is the largest number seen. This keeps an
            // upper bound that is never reached from passing unnoticed.
            EXPECT_EQ(*counts.rbegin(), static_cast<size_t>(c.most)) << "the most asked for comes";
        }
}

// Level 1 leaves a single choice of sword, so the outcome can be foretold: first with no such kind
// in the tables, then with one.
TEST_F(PatronGifts, TheChaosBladeIsASwordOfTheLevelsKindAndNoneWhenTheLibLacksIt) {
    const std::vector<std::string> said = {"The voice of " + name + " booms out:",
                                           "'Thy deed hath earned thee a worthy blade.'"};
    // The fixture holds no sword of sub-type 4, the only one of level 1.
    player->level = 1;
    EXPECT_EQ(spoken(reward(6), 2), said);
    // The patron speaks before the blade is made, so the lines come even when no item follows.
    EXPECT_TRUE(gifts().empty());
    // Made the sword of sub-type 4, the dagger is the blade.
    ItemKind& dagger = const_cast<ItemKind&>(item_kinds.records[DAGGER]);
    // The kind table is shared by the other tests, so the sub-type is kept here and put back at
    // the end.
    const uint8_t sval = dagger.sval;
    dagger.sval = 4;
    for (bool ident : {false, true}) {
        SCOPED_TRACE(ident);
        set_option(opt::ident_rewards, ident);
        for (int i = 0; i < 30; ++i) {
            player->level = static_cast<int16_t>(1);
            EXPECT_EQ(spoken(reward(6), 2), said);
            const std::vector<Item> items = gifts();
            ASSERT_EQ(items.size(), 1u);
            const Item& blade = items[0];
            EXPECT_EQ(blade.kind, DAGGER);
            // At level 1 the roll can only be 1, so 1 % 10 + 3 = 4 is exact; at a higher level the
            // bonus would vary.
            EXPECT_EQ(blade.to_h, 4) << "randint1(1) % 10 + 3";
            EXPECT_EQ(blade.to_d, 4);
            EXPECT_NE(blade.flags1 | blade.flags2 | blade.flags3, 0u) << "it carries a resistance";
            EXPECT_EQ((blade.ident & IDENT_KNOWN) != 0, ident);
        }
    }
    dagger.sval = sval;
}

TEST_F(PatronGifts, TheCursesOnGearAndTheAncientCurseComeAsSpoken) {
    const std::string voice = "The voice of " + name;
    // Puts new, uncursed pieces in both slots each time, with bonuses of 5 so that a blast shows
    // as a value below 0. Whatever an earlier reward did to the slots is overwritten.
    auto gear = [] {
        Item weapon{}, armour{};
        weapon.kind = DAGGER;
        weapon.tval = 23;
        weapon.to_h = weapon.to_d = 5;
        weapon.number = 1;
        armour.kind = SOFT_LEATHER;
        armour.tval = item_kinds.records[SOFT_LEATHER].tval;
        armour.to_a = 5;
        armour.number = 1;
        inventory[INVEN_WIELD] = weapon;
        inventory[INVEN_BODY] = armour;
    };
    auto cursed = [](int slot) { return (inventory[static_cast<size_t>(slot)].ident & IDENT_CURSED) != 0; };
    // 20 ruins the weapon only, 21 the armour only.
    gear();
    std::vector<std::string> said = reward(20);
    ASSERT_GE(said.size(), 3u);
    EXPECT_EQ(said[1], "'Thou reliest too much on thy weapon.'");
    EXPECT_EQ(said[2].rfind("A terrible black aura blasts your ", 0), 0u) << said[2];
    EXPECT_TRUE(cursed(INVEN_WIELD));
    EXPECT_LT(inventory[INVEN_WIELD].to_h, 0);
    // The other slot is checked too, as a reward that blasted both would pass the checks on the
    // weapon alone.
    EXPECT_FALSE(cursed(INVEN_BODY));
    // New gear is needed here: the weapon is still cursed from code 20, and the last check for
    // code 21 expects it uncursed.
    gear();
    said = reward(21);
    ASSERT_GE(said.size(), 3u);
    EXPECT_EQ(said[1], "'Thou reliest too much on thine equipment.'");
    EXPECT_TRUE(cursed(INVEN_BODY));
    EXPECT_LT(inventory[INVEN_BODY].to_a, 0);
    EXPECT_FALSE(cursed(INVEN_WIELD));
    // 9 unleashes the ancient curse once; 22 one of its four harms; 23 all
    // of its list, the wrath's blow first.
    int calls = ancient_curse_calls;
    said = reward(9);
    EXPECT_EQ(said[0], voice + " thunders:");
    EXPECT_EQ(said[1], "'Thou art growing arrogant, mortal.'");
    // The counter runs on across rewards and tests, so only its difference means anything.
    EXPECT_EQ(ancient_curse_calls, calls + 1);
    std::set<std::string> harms;
    for (int i = 0; i < 80; ++i) {
        // Character and gear are renewed on each pass, so a curse or a lowered stat found
        // afterwards belongs to this reward.
        fresh(RACE_HUMAN, CLASS_CHAOS_WARRIOR, 20);
        player->patron = 3;
        gear();
        const PlayerRecord before = *player;
        calls = ancient_curse_calls;
        said = reward(22);
        ASSERT_GE(said.size(), 2u);
        EXPECT_EQ(said[1], "'Now thou shalt pay for annoying me.'");
        int lowered = 0;
        for (int stat = 0; stat < stat_count; ++stat) lowered += player->stat_max[stat] < before.stat_max[stat];
        const bool curse = ancient_curse_calls > calls;
        const bool blasted = cursed(INVEN_WIELD) || cursed(INVEN_BODY);
        // The three flags add up as 0 or 1 each. Lowered stats count as a harm of their own only
        // when every stat fell, so a smaller loss is not taken for it. A sum of 0 is allowed,
        // which is the summons.
        EXPECT_LE(curse + blasted + (lowered == stat_count), 1) << "one harm at most";
        if (curse) harms.insert("curse");
        if (blasted) harms.insert("blast");
        if (lowered == stat_count) harms.insert("stats");
    }
    // All three must turn up within 80 rewards. If the four harms are equally likely, the chance
    // of missing a given one is 0.75 to the power 80, next to nothing.
    EXPECT_EQ(harms, (std::set<std::string>{"blast", "curse", "stats"})) << "and the summons the rest";
    fresh(RACE_HUMAN, CLASS_CHAOS_WARRIOR, 20);
    player->patron = 3;
    // Enough hit points to outlast the whole list, so that the later harms can be seen on a living
    // character.
    player->hp = player->max_hp = 1000;
    const PlayerRecord before = *player;
    calls = ancient_curse_calls;
    said = reward(23);
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[0], voice + " thunders:");
    EXPECT_EQ(said[1], "'Die, mortal!'");
    EXPECT_EQ(ancient_curse_calls, calls + 1);
    // An upper limit and not an exact value: the blow takes 4 x 20 = 80, and the other harms of
    // the list may take more.
    EXPECT_LE(player->hp, 1000 - 80) << "4 x level";
    for (int stat = 0; stat < stat_count; ++stat) {
        EXPECT_LT(player->stat_cur[stat], before.stat_cur[stat]) << stat;
        // Unlike code 15, which lowers the maximum, this one leaves it alone, so the loss can be
        // restored.
        EXPECT_EQ(player->stat_max[stat], before.stat_max[stat]) << "lowered for now only";
    }
}

// Each case puts one monster beside the player and looks at what is left of it after the reward.
TEST_F(PatronRewards, TheWorldAroundTheFavouredIsStruck) {
    const std::string voice = "The voice of " + name;
    using Lines = std::vector<std::string>;
    const Lines oppressors = {voice + " booms out:", "'Let me relieve thee of thine oppressors!'"};
    // 26 and 27 clear the monster beside the player; 25 asks for a symbol
    // first, here refused.
    struct Case {
        int code;
        Lines said;
        bool slain;
    };
    const Case cases[] = {
        {11, {voice + " booms out:", "'Thou needst worthier opponents!'"}, false},
        {12, {voice + " booms out:", "'Death and destruction! This pleaseth me!'"}, false},
        {25, oppressors, false},
        {26, oppressors, true},
        {27, {"You can feel the power of " + name + " assault your enemies!"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        fresh(RACE_HUMAN, CLASS_CHAOS_WARRIOR, 20);
        player->patron = 3;
        const int foe = put_monster(player->y, player->x + 1);
        // One less than the 80 dealt at level 20, so a full blow slays it and anything weaker
        // leaves it alive.
        monster_list[foe].hp = monster_list[foe].max_hp = 79;  // under 4 x level
        const Lines said = reward(c.code);
        ASSERT_GE(said.size(), c.said.size());
        EXPECT_EQ(Lines(said.begin(), said.begin() + static_cast<long>(c.said.size())), c.said);
        if (c.slain) {
            // A race of 0 marks an empty record, so the foe is gone and not merely hurt.
            EXPECT_EQ(monster_list[foe].race, 0);
        } else if (c.code == 25) {
            // The Escape typed by reward refuses the symbol, and the foe must keep every hit
            // point. For codes 11 and 12 nothing is asked about the foe.
            EXPECT_EQ(monster_list[foe].hp, 79);
        }
        // Clears the monsters by hand before the next case, including those a reward brought in.
        // The grid's index goes first, because the position is read from the record wiped on the
        // next line. Index 0 stands for no monster, so the loop starts at 1 and monster_top goes
        // back to 1.
        for (int i = 1; i < monster_top; ++i) {
            if (monster_list[i].race) at(monster_list[i].y, monster_list[i].x).monster = 0;
            monster_list[i] = MonsterRecord{};
        }
        monster_top = 1;
        monster_live_count = 0;
    }
    // 24 ruins the ground around the player, who stands.
    fresh(RACE_HUMAN, CLASS_CHAOS_WARRIOR, 20);
    player->patron = 3;
    const Lines ruin = reward(24);
    ASSERT_GE(ruin.size(), 2u);
    EXPECT_EQ(Lines(ruin.begin(), ruin.begin() + 2), (Lines{voice + " booms out:", "'Death and destruction! This pleaseth me!'"}));
    // Counts over the 21 by 21 square centred on the player. How much is ruined is random, so a
    // single changed grid is enough, together with the player being alive.
    int changed = 0;
    for (int dy = -10; dy <= 10; ++dy)
        for (int dx = -10; dx <= 10; ++dx)
            changed += at(player->y + dy, player->x + dx).feature != FEAT_FLOOR;
    EXPECT_GT(changed, 0);
    EXPECT_FALSE(player->is_dead);
}

}  // namespace
