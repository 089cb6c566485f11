// The racial powers' effects, run without the cost step on the play
// fixture's open level, with recorders in place of the projection stages;
// and the cost step and effect together where the charge matters.
#include "player/racial_powers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "effect/projection_hits.h"
#include "effect/projection_types.h"
#include "object/item.h"
#include "player/bonuses.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "records/player_name.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"

namespace {

// Clears the conditions a power could trip over and puts aside the save path and autosave option,
// which are globals that outlive a test. Tests pick a character with become() and run one menu row
// with use(), then read the recorded hits and the messages.
class RacialEffects : public ProjectionHitTest {
protected:
    void SetUp() override {
        ProjectionHitTest::SetUp();
        player->blindness = 0;
        player->fear = player->berserk = 0;
        player->food = 5000;
        std::memcpy(saved_savefile, savefile_path, sizeof saved_savefile);
        savefile_path[0] = '\0';
        saved_autosave = autosave_l;
    }
    void TearDown() override {
        // The globals changed by this class go back before the base fixture takes down its own
        // state.
        autosave_l = saved_autosave;
        std::memcpy(savefile_path, saved_savefile, sizeof saved_savefile);
        ProjectionHitTest::TearDown();
    }
    // Sets these three fields and nothing derived from them, so a test that depends on maximum hit
    // points must call recompute_max_hp() itself.
    static void become(int race, int level, int class_id = CLASS_WARRIOR) {
        player->race_id = static_cast<uint8_t>(race);
        player->class_id = static_cast<uint8_t>(class_id);
        player->level = static_cast<int16_t>(level);
    }
    // The row's effect for the race, or with the cost step first, the keys
    // answering its prompts.
    void use(int row, const std::string& keys = "", void (*run)(int) = apply_racial_power_effect) {
        // Hits, direction and messages from an earlier call are dropped first, so that a test may
        // call this repeatedly and still see one use alone. A direction left over could otherwise
        // stand in for the key the test types.
        hits.clear();
        player->command_dir = 0;
        clear_message_log();
        message_line_busy = 0;
        harness->type(keys, 1);
        act([row, run] { run(row); });
    }
    char saved_savefile[savefile_path_size]{};
    uint8_t saved_autosave = 0;
};

// Each row aims east with "6" at a monster three grids away. The Klackon and the Imp appear on
// both sides of their threshold, 24 and 25 or 29 and 30, where a bolt with reach 0 becomes a ball
// with reach 2. Damage equals the level, except for the boulder's 30 at level 20 and the wall
// bash.
TEST_F(RacialEffects, TheAimedPowersByRaceAndLevel) {
    const int ty = player->y, tx = player->x + 3;
    put_monster(ty, tx);
    struct Case {
        int race, row, level;
        const char* said;
        int type, damage, radius;
    };
    const Case cases[] = {
        {RACE_CYCLOPS, 12, 20, "You throw a huge boulder.", GF_MISSILE, 30, 0},
        {RACE_KLACKON, 15, 24, "You spit acid.", GF_ACID, 24, 0},
        {RACE_KLACKON, 15, 25, "You spit acid.", GF_ACID, 25, 2},
        {RACE_KOBOLD, 16, 12, "You throw a dart of poison.", GF_POIS, 12, 0},
        {RACE_MINDFLAYER, 19, 15, "You concentrate and your eyes glow red...", GF_PSI, 15, 0},
        {RACE_IMP, 20, 29, "You cast a bolt of fire.", GF_FIRE, 29, 0},
        {RACE_IMP, 20, 30, "You cast a ball of fire.", GF_FIRE, 30, 2},
        {RACE_HALF_GIANT, 10, 20, "You bash at a stone wall.", GF_KILL_WALL, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.said) + " " + std::to_string(c.level));
        become(c.race, c.level);
        use(c.row, "6");
        EXPECT_TRUE(said(c.said));
        const Hit* hit = struck('m', ty, tx);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->type, c.type);
        // The wall bash is checked for its type and reach alone.
        if (c.type != GF_KILL_WALL) {
            EXPECT_EQ(hit->damage, c.damage);
        }
        EXPECT_EQ(reach(), c.radius) << "a bolt's reach is its one grid";
    }
    // The Dark-Elf's missile: 3d4 at level 2, a beam one time in ten.
    become(RACE_DARK_ELF, 2);
    use(17, "6");
    const Hit* missile = struck('m', ty, tx);
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->type, GF_MISSILE);
    EXPECT_GE(missile->damage, 3);
    EXPECT_LE(missile->damage, 12);

    // A cancelled aim ends the effect with nothing cast or said.
    become(RACE_CYCLOPS, 20);
    use(12, "\x1b");
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(said("You throw a huge boulder."));
}

TEST_F(RacialEffects, TheScreamsTheDustAndTheBite) {
    // The near grid stays empty until the Vampire's part, while the far one is occupied
    // throughout.
    const int near_x = player->x + 1, far_x = player->x + 3;
    put_monster(player->y, far_x);
    // The Yeek aims first, the Spectre howls first.
    become(RACE_YEEK, 15);
    // Escape at the aim leaves no message for the Yeek, because the aim comes before its words.
    // The Spectre's howl is already logged when the same key cancels it.
    use(13, "\x1b");
    EXPECT_TRUE(messages().empty());
    become(RACE_SPECTRE, 4);
    use(14, "\x1b");
    EXPECT_EQ(messages(), std::vector<std::string>{"You emit an eldritch howl!"});
    use(14, "6");
    ASSERT_NE(struck('m', player->y, far_x), nullptr);
    EXPECT_EQ(struck('m', player->y, far_x)->type, GF_TURN_ALL);

    // The Sprite's dust touches what stands beside below 25, all in view from 25.
    become(RACE_SPRITE, 24);
    use(25);
    EXPECT_TRUE(said("You throw some magic dust..."));
    EXPECT_EQ(struck('m', player->y, far_x), nullptr);
    // No monster has been put here yet: the recorder notes a grid that the projection reaches,
    // whether or not something stands in it.
    EXPECT_NE(struck('m', player->y, near_x), nullptr);
    become(RACE_SPRITE, 25);
    use(25);
    ASSERT_NE(struck('m', player->y, far_x), nullptr);
    EXPECT_EQ(struck('m', player->y, far_x)->type, GF_OLD_SLEEP);

    // The Vampire bites the grid beside.
    become(RACE_VAMPIRE, 20);
    use(24, "4");
    EXPECT_EQ(messages(), std::vector<std::string>{"You bite into thin air!"});
    EXPECT_TRUE(hits.empty());
    put_monster(player->y, near_x);
    // With nothing noticed by the recorded stage, the bite reports a foul taste and feeds nothing,
    // so the food stays at 5000.
    monsters_notice = false;
    use(24, "6");
    EXPECT_TRUE(said("You grin and bare your fangs..."));
    EXPECT_TRUE(said("Yechh. That tastes foul."));
    EXPECT_EQ(player->food, 5000);
    // Fed by a drain of 22 to 60: 100 food each, at most 5000.
    monsters_notice = true;
    use(24, "6");
    ASSERT_NE(struck('m', player->y, near_x), nullptr);
    EXPECT_EQ(struck('m', player->y, near_x)->type, GF_NEW_DRAIN);
    // The smallest drain gives 22 * 100 = 2200. The largest would give 6000 but is held to 5000,
    // hence the upper bound of 10000 from a start of 5000.
    EXPECT_GE(player->food, 5000 + 2200);
    EXPECT_LE(player->food, 10000);
    // Even the smallest meal would carry 14000 past 15000, where the status line turns to
    // "Gorged", so the result must stop one below it.
    player->food = 14000;
    use(24, "6");
    EXPECT_EQ(player->food, 14999) << "never gorged";
}

TEST_F(RacialEffects, TheSelfPowers) {
    // Stoneskin rises by 30 to 50.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        become(RACE_GOLEM, 20);
        // Put back to 10 on each pass so that the rises do not pile up: 10 + 30 = 40 and 10 + 50 =
        // 60 are the bounds.
        player->stoneskin = 10;
        rng_seed(seed);
        use(21);
        EXPECT_GE(player->stoneskin, 40);
        EXPECT_LE(player->stoneskin, 60);
    }

    // The Half-Troll heals only from calm; fear goes either way.
    become(RACE_HALF_TROLL, 10);
    // Raises the maximum well above 130, so that the healing is not cut short. The table and the
    // constitution index must be set before the recomputation that reads them.
    for (int16_t& roll : player->hp_table) roll = 5000;
    player->stat_index[STAT_CON] = 15;
    recompute_max_hp();
    player->hp = 100;
    player->fear = 5;
    use(5);
    EXPECT_EQ(messages().front(), "RAAAGH!");
    EXPECT_EQ(player->hp, 130);
    EXPECT_EQ(player->fear, 0);
    EXPECT_GE(player->berserk, 11);
    EXPECT_LE(player->berserk, 20);
    // Berserk is still running from the first use, so this one gives no hit points and 130 stands.
    use(5);
    EXPECT_EQ(player->hp, 130);

    // The Pattern clears the six counters.
    become(RACE_AMBERITE, 40);
    player->poison = player->hallucination = player->stun = player->bleeding = player->blindness = player->fear = 9;
    use(8);
    EXPECT_TRUE(said("You picture the Pattern in your mind and walk it..."));
    // Walks the same six counters through member pointers, so a failure in one does not hide the
    // others.
    for (int16_t PlayerRecord::*counter : {&PlayerRecord::poison, &PlayerRecord::hallucination, &PlayerRecord::stun,
                                           &PlayerRecord::bleeding, &PlayerRecord::blindness, &PlayerRecord::fear})
        EXPECT_EQ(player->*counter, 0);

    // A race without a power of its own.
    become(RACE_HUMAN, 30);
    // Starts at a full turn so that the zero below shows the effect giving the turn back.
    player->energy_used = 100;
    use(0);
    EXPECT_EQ(messages(), std::vector<std::string>{"This race has no bonus power."});
    EXPECT_EQ(player->energy_used, 0);
}

TEST_F(RacialEffects, ShadowShiftingLeavesTheLevelUnlessItHoldsAQuest) {
    struct Case {
        int quest;
        bool autosave;
        bool leaves;
        bool saved;
    };
    // The quest row has autosave on, which shows that a refused shift does not save. The other two
    // differ in the option alone, so the autosave message must follow from it.
    for (const Case& c : {Case{3, true, false, false}, Case{0, false, true, false}, Case{0, true, true, true}}) {
        become(RACE_AMBERITE, 30);
        player->quest_index = static_cast<int16_t>(c.quest);
        // Cleared on each pass, or a departure in one row would count for the next.
        player->leaving = 0;
        autosave_l = c.autosave ? 1 : 0;
        use(7);
        EXPECT_EQ(player->leaving != 0, c.leaves);
        EXPECT_EQ(said("There is no effect."), !c.leaves);
        EXPECT_EQ(said("You start walking around. Your surroundings change."), c.leaves);
        EXPECT_EQ(said("Autosaving the game..."), c.saved);
    }
}

TEST_F(RacialEffects, TheHobbitCooksARationBesideItself) {
    // A table of 22 kinds in which only number 21 is filled in, as a ration, so the cooked item
    // can be recognised by its kind number.
    std::vector<ItemKind> kinds(22, ItemKind{});
    kinds[21].tval = TV_FOOD;
    kinds[21].sval = SV_FOOD_RATION;
    const auto saved_kinds = item_kinds;
    // The global table now points into a local vector, so the saved one must be back in place
    // before the vector is destroyed.
    item_kinds.records = kinds.data();
    item_kinds.count = kinds.size();
    become(RACE_HOBBIT, 15);
    use(2);
    EXPECT_EQ(messages().back(), "You cook some food.");
    int found = 0;
    for (int i = 1; i < item_list_capacity; ++i) {
        const Item& item = item_list[i];
        if (item.kind != 21) continue;
        ++found;
        EXPECT_EQ(item.tval, TV_FOOD);
        // Steps along both axes are added: a diagonal neighbour counts 2, as does a grid two steps
        // away in a straight line.
        EXPECT_LE(std::abs(item.y - player->y) + std::abs(item.x - player->x), 2);
    }
    // EXPECT rather than ASSERT, which would return at once and skip the restoration below.
    EXPECT_EQ(found, 1);
    item_kinds = saved_kinds;
}

TEST_F(RacialEffects, TheDraconianBreathesItsElementOrItsClassPair) {
    const int ty = player->y, tx = player->x + 3;
    put_monster(ty, tx);
    // Breathes east once and hands back a copy of the hit, since the next use() empties the list.
    // A missing hit is reported and replaced by a blank one, because a fatal assertion cannot be
    // used in a lambda that returns a value.
    auto breathe = [&](int level, int class_id, uint32_t seed) {
        become(RACE_DRACONIAN, level, class_id);
        rng_seed(seed);
        use(18, "6");
        const Hit* hit = struck('m', ty, tx);
        EXPECT_NE(hit, nullptr);
        // Integer division: level 1 reaches 1 grid, level 50 reaches 50 / 15 + 1 = 4.
        EXPECT_EQ(reach(), level / 15 + 1);
        return hit ? *hit : Hit{};
    };
    // Level 1: never the class, cold one time in 3.
    int cold = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        const Hit hit = breathe(1, CLASS_MAGE, seed);
        ASSERT_TRUE(hit.type == GF_COLD || hit.type == GF_FIRE) << hit.type;
        // Twice the level, as with the 100 at level 50 below.
        EXPECT_EQ(hit.damage, 2);
        if (hit.type == GF_COLD) {
            ++cold;
            EXPECT_TRUE(said("You breathe cold."));
        } else {
            EXPECT_TRUE(said("You breathe fire."));
        }
    }
    // One in three of 300 breaths is 100. The spread is about 8, so a margin of 30 is wide, and
    // the fixed seeds make the count repeatable.
    EXPECT_NEAR(cold, 100, 30);
    // Level 50 Mage: the class pair 49 times in 100, mana a third of those.
    int mana = 0, disenchantment = 0;
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        const Hit hit = breathe(50, CLASS_MAGE, seed);
        EXPECT_EQ(hit.damage, 100);
        if (hit.type == GF_MANA) {
            ++mana;
            EXPECT_TRUE(said("You breathe mana."));
        }
        if (hit.type == GF_DISENCHANT) {
            ++disenchantment;
            EXPECT_TRUE(said("You breathe disenchantment."));
        }
    }
    // 49 in 100 of 600 breaths is 294, and a third of that gives the 98 for mana.
    EXPECT_NEAR(mana + disenchantment, 294, 45);
    EXPECT_NEAR(mana, 98, 30);
    // Each class its own pair.
    struct Pair {
        int class_id, first, second;
    };
    for (const Pair& p : {Pair{CLASS_WARRIOR, GF_MISSILE, GF_SHARDS}, Pair{CLASS_PALADIN, GF_HELL_FIRE, GF_HOLY_FIRE},
                          Pair{CLASS_ROGUE, GF_DARK, GF_POIS}, Pair{CLASS_CHAOS_WARRIOR, GF_CHAOS, GF_CONFUSION},
                          Pair{CLASS_MONK, GF_SOUND, GF_CONFUSION}, Pair{CLASS_MINDCRAFTER, GF_PSI, GF_CONFUSION}}) {
        bool first = false, second = false;
        // Stops as soon as both types have turned up, with 200 seeds as the limit. None of the
        // listed types is fire or cold, so the race's own breath cannot be mistaken for a class
        // one.
        for (uint32_t seed = 1; seed <= 200 && !(first && second); ++seed) {
            const int type = breathe(50, p.class_id, seed).type;
            first = first || type == p.first;
            second = second || type == p.second;
        }
        EXPECT_TRUE(first && second) << p.class_id;
    }
}

// The cost step and the effect together.
class RacialPowerUse : public RacialEffects {};

// Runs use_racial_power in place of the bare effect, so the payment is made before the direction
// is asked for. Escape then stops the boulder but returns neither the spell points nor the turn.
TEST_F(RacialPowerUse, ACancelledAimStillCostsTheChargeAndTheTurn) {
    become(RACE_CYCLOPS, 40);
    // A high strength and ample spell points keep the roll and the payment from ending the use
    // before the aim.
    player->stat_cur[STAT_STR] = 200;
    player->mana = 100;
    use(12, "\x1b", use_racial_power);
    EXPECT_EQ(player->energy_used, 100);
    EXPECT_LT(player->mana, 100);
    // The charge is drawn at random, so the test allows anything from 1 to 15 points.
    EXPECT_GE(player->mana, 100 - 15);
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(player->redraw & REDRAW_MANA);
    EXPECT_TRUE(player->window & WINDOW_SPELLS);
}

}  // namespace
