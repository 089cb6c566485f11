// World upkeep on a hand-made level at chosen game turns: what each group of
// steps shows, takes and gives, with the shipped object kinds for names.
#include "game/world_upkeep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "data/quests.h"
#include "effect/ancient_curse.h"
#include "game/game_loop.h"
#include "game/item_sensing.h"
#include "game/pattern_effects.h"
#include "level/field_actions.h"
#include "level/geometry.h"
#include "level/level_gen.h"
#include "object/item_knowledge.h"
#include "object/item_flags.h"
#include "object/item_names.h"
#include "player/bonuses.h"
#include "player/vitals_fixture.h"
#include "records/save_load.h"
#include "support/option_snapshot.h"
#include "support/shipped_game_data.h"
#include "world/wild_blocks.h"

namespace {

// One source of harm and what it should do. A null cause means that the case cannot kill and skips
// the lethal half. The texts are plain pointers, so a string built at run time must outlive the
// table that points into it.
struct HarmCase {
    const char* name;
    std::function<void()> setup;
    int damage;
    const char* shown;  // null: nothing shown
    const char* cause;
};

// The shipped data is loaded once for the whole suite, while the character, the turn and the
// inventory are set anew for each test. The map grid, the item kinds and the options are shared
// globals that prepare() does not fully reset, so tests put back what they change there.
class WorldUpkeep : public VitalsTest {
protected:
    static void SetUpTestSuite() {
        // Taken before the load and before any test sets an option, so the restore at the end of
        // the suite returns to the state from before both.
        saved = OptionSnapshot::take();
        RunOutcome outcome{};
        shipped.reset(load_shipped_game_data(&outcome));
        ASSERT_EQ(outcome.end, RunEnd::Returned) << outcome.quit_text;
    }
    static void TearDownTestSuite() {
        saved.restore();
        shipped.reset();
        // Later tests read the field kinds as absent unless they load their own.
        allocate_field_kinds(0);
    }
    void SetUp() override {
        VitalsTest::SetUp();
        saved_turn = game_turn;
        saved_start = level_start_turn;
        saved_feeling = level_feeling;
        // With the level entered at turn 0, the turn number is also the time spent on the level,
        // which the level feeling goes by.
        level_start_turn = 0;
        for (int row : {opt::no_noise, opt::disturb_minor, opt::disturb_other, opt::ironman_downward})
            set_option(row, false);
        // Autosaving adds a line of its own to the messages, and most tests compare the whole
        // list. The recall test turns it on again to see that line.
        autosave_l = autosave_t = 0;
        prepare();
    }
    void TearDown() override {
        game_turn = saved_turn;
        level_start_turn = saved_start;
        level_feeling = saved_feeling;
        autosave_l = autosave_t = 0;
        clear_inventory();
        VitalsTest::TearDown();
    }
    // A well-fed level-30 Warrior of 1000 hit points in the dungeon.
    static void prepare(int race = RACE_HUMAN, int class_id = CLASS_WARRIOR) {
        fresh(race, class_id, 30);
        // The values are set after fresh() has made the character, so that they replace its own.
        // With hit points at their maximum nothing regenerates, and any loss is the harm alone.
        player->hp = player->max_hp = 1000;
        // 5000 lies clear of the food values that the hunger test uses for starving, fainting and
        // overeating, so no hunger line or harm mixes in.
        player->food = 5000;
        player->speed = 110;
        player->depth = 5;
        clear_inventory();
    }
    // The turn decides which groups of steps run. Most tests pass a multiple of 10, because a
    // tenth turn is when harm, recovery and charging happen; an upkeep at 15 leaves the floor
    // objects alone.
    static void upkeep_at(int32_t turn) {
        game_turn = turn;
        run_world_upkeep();
    }
    static Item carried(int tval, int sval, int number = 1) {
        Item item{};
        const int16_t kind = find_kind(tval, sval);
        EXPECT_GT(kind, 0) << tval << "/" << sval;
        init_item_from_kind(item, kind);
        item.number = static_cast<uint8_t>(number);
        return item;
    }
    // The false argument leaves out the article. The vampire test passes true to describe_item
    // where it needs the article as well.
    static std::string name_of(const Item& item) {
        char name[80];
        describe_item(name, sizeof name, item, false, 0);
        return name;
    }

    // One case of harm: what one tenth turn takes and shows; then, at 0 hit
    // points, the blow kills and names its cause.
    void expect_harm(const HarmCase& c, int32_t turn = 10) {
        // The turn is set before the case's own setup, so that a setup can choose another hour, as
        // the "by night" case does. The lambda runs twice because the first upkeep changes the hit
        // points and timers.
        auto set_up = [&] {
            prepare();
            at(player->y, player->x).feature = FEAT_FLOOR;
            game_turn = turn;
            c.setup();
        };
        SCOPED_TRACE(c.name);
        set_up();
        const int before = player->hp;
        // Passing game_turn back keeps the hour that the setup may have chosen, where passing turn
        // would overwrite it.
        upkeep_at(game_turn);
        EXPECT_EQ(before - player->hp, c.damage);
        EXPECT_EQ(messages(), c.shown ? Texts{c.shown} : Texts{});
        if (!c.cause) return;
        set_up();
        // At 0 hit points the character still lives, and the next point lost kills. Even a source
        // that takes 1 therefore proves its cause of death.
        player->hp = 0;
        answer(std::string(4, '\x1b') + "n");
        run_world_upkeep();
        EXPECT_TRUE(player->is_dead);
        EXPECT_STREQ(player->death_cause, c.cause);
        restart();
    }

    static inline std::unique_ptr<TempLib> shipped;
    static inline OptionSnapshot saved;
    int32_t saved_turn = 0, saved_start = 0;
    uint8_t saved_feeling = 0;
};

TEST_F(WorldUpkeep, TheLevelFeelingComesOnceAfterAThousandTurns) {
    // The feeling comes when exactly 1000 turns have passed, so 1001 is silent. A quest level has
    // its own line whatever level_feeling holds, and the surface, at depth 0, has none.
    level_feeling = 9;
    upkeep_at(1000);
    EXPECT_EQ(messages(), Texts{"This level looks reasonably safe."});
    forget();
    upkeep_at(1001);
    EXPECT_EQ(messages(), Texts{});
    player->quest_index = 1;
    upkeep_at(1000);
    EXPECT_EQ(messages(), Texts{"Looks like a typical quest level."});
    forget();
    player->quest_index = 0;
    player->depth = 0;
    upkeep_at(1000);
    EXPECT_EQ(messages(), Texts{});
}

TEST_F(WorldUpkeep, NoiseAndTheSunOnTheSurface) {
    player->heard_fight = 1;
    upkeep_at(20);
    EXPECT_EQ(messages(), Texts{"You hear noise."});
    forget();
    set_option(opt::no_noise, true);
    player->heard_fight = 1;
    upkeep_at(30);
    EXPECT_EQ(messages(), Texts{});

    // The window's first grid, open ground: night darkens it, day lights it.
    player->depth = 0;
    // This grid belongs to the shared cache of wilderness blocks, so the cell and its map flags
    // are copied first and put back at the end.
    GridCell& open = wild_block_cache.blocks[0]->rows[0][0];
    const GridCell saved_open = open;
    const uint8_t saved_flags = wild_map_rows[0][0].flags;
    open.feature = FEAT_GRASS;
    open.info = GRID_GLOW;
    // A day lasts 100000 turns and its second half is night: the light goes at 50000 and comes
    // back at 100000. Only those exact turns change the grid and speak.
    upkeep_at(50000);
    EXPECT_EQ(messages(), Texts{"The sun has fallen."});
    // Masking with both bits and comparing with both proves that each window is due for redrawing,
    // where a test for nonzero would pass with one.
    EXPECT_EQ(player->window & (WINDOW_OVERHEAD | WINDOW_DUNGEON), WINDOW_OVERHEAD | WINDOW_DUNGEON);
    EXPECT_EQ(open.info & GRID_GLOW, 0);
    forget();
    upkeep_at(100000);
    EXPECT_EQ(messages(), Texts{"The sun has risen."});
    EXPECT_NE(open.info & GRID_GLOW, 0);
    forget();
    // 50010 is already night but not the moment of sunset, so the grid stays lit. That leaves a
    // glowing grid for the quest case, where even turn 50000 must not darken it.
    upkeep_at(50010);
    player->quest_index = 1;
    upkeep_at(50000);
    EXPECT_EQ(messages(), Texts{});
    EXPECT_NE(open.info & GRID_GLOW, 0) << "a quest level keeps its light";
    open = saved_open;
    wild_map_rows[0][0].flags = saved_flags;
}

TEST_F(WorldUpkeep, PoisonBleedingTerrainAndWallsHurtByTheirRules) {
    // The position is read when the lambda is called, so the terrain goes under wherever the
    // player stands at that moment.
    auto on = [](int feature) { at(player->y, player->x).feature = static_cast<uint8_t>(feature); };
    // Shallow terrain takes 30 and deep terrain 60. One fire resistance cuts 30 to 10 and a second
    // cuts that to 3, in whole numbers. Levitation spares the player over shallow lava, but over
    // deep terrain leaves 12, a fifth of 60, with a cause of death of its own. Resisting poison
    // removes the swamp's harm altogether.
    const HarmCase cases[] = {
        {"poison", [] { player->poison = 50; }, 1, nullptr, "poison"},
        {"poison, invulnerable", [] { player->poison = 50, player->invulnerability = 20; }, 0, nullptr, nullptr},
        {"mortal bleeding", [] { player->bleeding = 201; }, 3, nullptr, "a fatal wound"},
        {"deep bleeding", [] { player->bleeding = 101; }, 2, nullptr, "a fatal wound"},
        {"a graze", [] { player->bleeding = 1; }, 1, "You are no longer bleeding.", "a fatal wound"},
        {"shallow lava", [&] { on(FEAT_SHALLOW_LAVA); }, 30, "The lava burns you!", "shallow lava"},
        {"shallow lava, resisted", [&] { on(FEAT_SHALLOW_LAVA), player->resist_fire_perm = 1; }, 10,
         "The lava burns you!", "shallow lava"},
        {"shallow lava, resisted twice", [&] { on(FEAT_SHALLOW_LAVA), player->resist_fire_perm = 1,
                                               player->resist_fire = 50; }, 3, "The lava burns you!", "shallow lava"},
        {"shallow lava, levitating", [&] { on(FEAT_SHALLOW_LAVA), player->feather_fall = 1; }, 0, nullptr, nullptr},
        {"shallow lava, immune", [&] { on(FEAT_SHALLOW_LAVA), player->immune_fire = 1; }, 0, nullptr, nullptr},
        {"deep lava", [&] { on(FEAT_DEEP_LAVA); }, 60, "The lava burns you!", "deep lava"},
        {"deep lava, levitating", [&] { on(FEAT_DEEP_LAVA), player->feather_fall = 1; }, 12, "The heat burns you!",
         "flying over deep lava"},
        {"shallow acid", [&] { on(FEAT_SHALLOW_ACID); }, 30, "The acid burns you!", "shallow acid"},
        {"deep acid", [&] { on(FEAT_DEEP_ACID); }, 60, "The acid burns you!", "deep acid"},
        {"deep acid, levitating", [&] { on(FEAT_DEEP_ACID), player->feather_fall = 1; }, 12, "The fumes burn you!",
         "flying over deep acid"},
        {"swamp", [&] { on(FEAT_SHALLOW_SWAMP); }, 30, "The plants poison you!", "swamp"},
        {"swamp, resisted", [&] { on(FEAT_SHALLOW_SWAMP), player->resist_poison_perm = 1; }, 0, nullptr, nullptr},
        {"thick swamp", [&] { on(FEAT_DEEP_SWAMP); }, 60, "The fumes poison you!", "thick swamp"},
        {"thick swamp, levitating", [&] { on(FEAT_DEEP_SWAMP), player->feather_fall = 1; }, 12,
         "The fumes poison you!", "flying over thick swamp"},
        {"granite", [&] { on(FEAT_GRANITE); }, 7, "You are being crushed!", "solid rock"},
        // At level 30 the density hurts only above 6 hit points, so it never kills.
        {"granite, passing walls", [&] { on(FEAT_GRANITE), player->passes_walls = 1; }, 7,
         "Your molecules feel disrupted!", nullptr},
        {"granite, passing walls at 6",
         [&] { on(FEAT_GRANITE), player->passes_walls = 1, player->hp = player->max_hp = 6; }, 0, nullptr, nullptr},
        {"granite, wraith", [&] { on(FEAT_GRANITE), player->wraith_form = 20; }, 0, nullptr, nullptr},
    };
    for (const HarmCase& c : cases) expect_harm(c);
    // The last cases leave granite under the player, so the floor is put back.
    on(FEAT_FLOOR);
}

TEST_F(WorldUpkeep, TheSunAndBrightLightsScorchAVampire) {
    // Runs as part of a case's setup, after prepare() has made a Human in the dungeon. Changing
    // the race, the depth and the glow separately lets each case drop just one of the conditions
    // for being burnt.
    auto vampire = [](bool surface, bool glowing) {
        player->race_id = RACE_VAMPIRE;
        if (surface) player->depth = 0;
        if (glowing) at(player->y, player->x).info |= GRID_GLOW;
    };
    auto holding = [this](int sval) { inventory[INVEN_LITE] = carried(TV_LITE, sval); };
    const Item phial = carried(TV_LITE, 3);
    // The message names the light without its article and the cause of death names it with one, so
    // the two texts are built separately. Both strings stay alive for the whole test because the
    // table holds pointers into them.
    const std::string phial_shown = "The " + name_of(phial) + " scorches your undead flesh!";
    char with_article[80];
    describe_item(with_article, sizeof with_article, phial, true, 0);
    const std::string phial_cause = std::string("wielding ") + with_article;
    // Ten turns past sunset: it is night, but the sunset line, which comes at exactly 50000, does
    // not join the messages.
    const int32_t by_night = 50010;
    // The sun needs a vampire, daylight, the surface and a glowing grid together, and without any
    // one of them it does nothing. Invulnerability silences the sun entirely, but with the Phial
    // it removes the harm and keeps the message. Resisting light stops both.
    const HarmCase cases[] = {
        {"by day on a glowing surface grid", [&] { vampire(true, true); }, 1, "The sun's rays scorch your undead flesh!",
         "sunlight"},
        {"by night", [&] { vampire(true, true), game_turn = by_night; }, 0, nullptr, nullptr},
        {"in the dungeon", [&] { vampire(false, true); }, 0, nullptr, nullptr},
        {"on a dark grid", [&] { vampire(true, false); }, 0, nullptr, nullptr},
        {"resisting light", [&] { vampire(true, true), player->resist_light = 1; }, 0, nullptr, nullptr},
        {"invulnerable", [&] { vampire(true, true), player->invulnerability = 20; }, 0, nullptr, nullptr},
        {"a Human in the sun", [&] { at(player->y, player->x).info |= GRID_GLOW, player->depth = 0; }, 0, nullptr,
         nullptr},
        {"holding the Phial", [&] { vampire(false, false), holding(3); }, 1, phial_shown.c_str(), phial_cause.c_str()},
        {"holding the Phial, invulnerable", [&] { vampire(false, false), holding(3), player->invulnerability = 20; },
         0, phial_shown.c_str(), nullptr},
        {"holding the Phial, resisting light", [&] { vampire(false, false), holding(3), player->resist_light = 1; },
         0, nullptr, nullptr},
        {"holding a lantern", [&] { vampire(false, false), holding(SV_LANTERN); }, 0, nullptr, nullptr},
        {"a Human holding the Phial", [&] { holding(3); }, 0, nullptr, nullptr},
    };
    for (const HarmCase& c : cases) {
        expect_harm(c, 10);
        // The glow sits on the map and not on the character, so prepare() does not remove it. Left
        // on, it would light the "dark grid" case.
        at(player->y, player->x).info &= static_cast<uint8_t>(~GRID_GLOW);
    }
    // Scorched flesh does not knit in the same tenth turn.
    for (const bool sun : {true, false}) {
        prepare();
        vampire(sun, sun);
        if (!sun) holding(3);
        // Half of the 1000 hit points leaves room to regenerate, so exactly 499 shows that the
        // point lost was not partly made up in the same upkeep.
        player->hp = 500;
        answer(std::string(4, '\x1b'));
        upkeep_at(10);
        EXPECT_EQ(player->hp, 499) << sun;
        at(player->y, player->x).info &= static_cast<uint8_t>(~GRID_GLOW);
    }
}

TEST_F(WorldUpkeep, TheJewelOfJudgementDrainsLifeNowAndThen) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        int low, high;  // drains in 10000 tenth turns
    };
    const Case cases[] = {
        {"held", [] {}, 3, 25},
        {"under anti-magic", [] { player->anti_magic = 1; }, 0, 0},
        {"invulnerable", [] { player->invulnerability = 30000; }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        inventory[INVEN_LITE] = carried(TV_LITE, 24);
        c.setup();
        // The seed makes the draws repeat from run to run. The bounds of 3 and 25 leave room for a
        // change in how many random numbers the upkeep uses.
        rng_seed(12);
        int drains = 0;
        for (int32_t turn = 10; turn <= 100000; turn += 10) {
            // Hit points and food are refilled before each upkeep, so every drain is measured from
            // 1000 and hunger never sets in over the 100000 turns.
            player->hp = 1000;
            player->food = 5000;
            player->skip_more = 1;
            upkeep_at(turn);
            for (const std::string& text : messages()) {
                // Other lines may come during so many turns, and they are passed over here.
                if (text != "The Jewel of Judgement drains life from you!") continue;
                ++drains;
                // The loss equals the level that prepare() gives, 30.
                EXPECT_EQ(player->hp, 1000 - 30) << "the character's level, at most 50";
            }
            forget();
        }
        EXPECT_GE(drains, c.low);
        EXPECT_LE(drains, c.high);
    }
    // With nothing to spare, it kills in its own name.
    prepare();
    inventory[INVEN_LITE] = carried(TV_LITE, 24);
    // The maximum is 0 as well, so regeneration cannot lift the hit points while the loop waits
    // for a drain to come.
    player->hp = player->max_hp = 0;
    answer(std::string(4, '\x1b') + "n");
    for (int32_t turn = 10; turn <= 100000 && !player->is_dead; turn += 10) {
        player->food = 5000;
        upkeep_at(turn);
    }
    EXPECT_TRUE(player->is_dead);
    EXPECT_STREQ(player->death_cause, "the Jewel of Judgement");
}

TEST_F(WorldUpkeep, TheChainswordSpeaksNowAndThen) {
    // The sword's lines come from this file. The two written here are the only messages the loop
    // accepts.
    temp.write("file/chainswd.txt", "N:0\n2\nVRRRMM!\nThe chain bites.\n");
    prepare();
    inventory[INVEN_WIELD] = carried(TV_SWORD, SV_DAGGER);
    inventory[INVEN_WIELD].ident |= IDENT_SENSED;  // nothing more to feel about it
    inventory[INVEN_WIELD].activate = 213;
    level_start_turn = -1000000;  // no level feeling among the lines
    rng_seed(3);
    int lines = 0;
    for (int32_t turn = 10; turn <= 30000; turn += 10) {
        // Resting is set again before each upkeep, so finding it at 0 beside a line shows that
        // this line broke it off.
        player->resting = 100;
        player->food = 5000;
        upkeep_at(turn);
        for (const std::string& text : messages()) {
            ASSERT_TRUE(text == "VRRRMM!" || text == "The chain bites.") << text;
            ++lines;
            EXPECT_EQ(player->resting, 0) << "a line disturbs";
        }
        forget();
    }
    // The loop runs 3000 tenth turns, so these bounds mean a line in roughly every 50 to 300 of
    // them.
    EXPECT_GT(lines, 10);
    EXPECT_LT(lines, 60);
    // Any other activation is silent.
    inventory[INVEN_WIELD].activate = 212;
    for (int32_t turn = 10; turn <= 3000; turn += 10) upkeep_at(turn);
    EXPECT_EQ(messages(), Texts{});
}

TEST_F(WorldUpkeep, ATeleportingItemAsksOrSendsTheBearerAway) {
    struct Case {
        const char* name;
        bool cursed, anti_teleport, disturb_other;
        const char* inscription;
        bool asks;
        const char* answer;
        int distance;  // 0: never teleports
        bool refused;  // the teleport is tried and refused
    };
    // An item without a curse asks first, and only while disturb_other is on and its inscription
    // has no dot. A cursed one sends the bearer away unasked. If the bearer is protected from
    // teleporting, the cursed item asks too, and a yes brings the refusal message without any
    // movement.
    const Case cases[] = {
        {"asked, yes", false, false, true, nullptr, true, "y", 50, false},
        {"asked, no", false, false, true, nullptr, true, "n", 0, false},
        {"an inscription without a dot", false, false, true, "@w1", true, "y", 50, false},
        {"a dot in the inscription", false, false, true, "@w.", false, nullptr, 0, false},
        {"without disturb_other", false, false, false, nullptr, false, nullptr, 0, false},
        {"cursed", true, false, false, nullptr, false, nullptr, 40, false},
        {"cursed, but anti-teleportation", true, true, true, nullptr, true, "y", 0, true},
    };
    // The starting grid is kept so that wear() can return the player to it, which lets both runs
    // of a case begin from the same place.
    const int oy = player->y, ox = player->x;
    auto moved = [&] { return player->y != oy || player->x != ox; };
    // A teleport of 40 or 50 on open floor lands in its first ring.
    auto check_landing = [&](const Case& c) {
        // A distance of 0 covers both "never tried" and "tried and refused". The refusal message
        // is what separates them, so it must appear exactly when the case expects it.
        if (c.distance == 0) {
            EXPECT_FALSE(moved());
            const Texts all = messages();
            const bool said = std::find(all.begin(), all.end(),
                                        "A mysterious force prevents you from teleporting!") != all.end();
            EXPECT_EQ(said, c.refused);
            return;
        }
        const int d = grid_distance(oy, ox, player->y, player->x);
        // For a teleport of 50 the landing must lie 25 to 50 grids away, for one of 40 from 20 to
        // 40.
        EXPECT_GE(d, c.distance / 2);
        EXPECT_LE(d, c.distance);
    };
    const int32_t last_turn = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto wear = [&] {
            prepare();
            restart();
            place_player(oy, ox);
            set_option(opt::disturb_other, c.disturb_other);
            // A dagger stands in for the ring, since only the teleport flag, the curse and the
            // inscription matter here.
            Item ring = carried(TV_SWORD, SV_DAGGER);
            ring.flags3 |= ITEM3_TELEPORT;
            // Marked as already sensed, so that no feeling about the item interrupts the run with
            // a line of its own.
            ring.ident |= IDENT_SENSED;
            if (c.cursed) ring.ident |= IDENT_CURSED;
            if (c.inscription) ring.inscription = intern_string(c.inscription);
            inventory[INVEN_WIELD] = ring;
            player->anti_teleport = c.anti_teleport;
            level_start_turn = -1000000;  // no level feeling to wait on
            player->quest_index = 1;        // nor a monster arriving, outside a quest only
            // Seeding keeps the generator's index, so both runs start it alike.
            random_state.rng_index = 0;
            rng_seed(21);
        };
        // Without keys, the first question stops the run where it is asked.
        wear();
        int32_t acted = 0;
        bool asked = false;
        for (int32_t turn = 10; turn <= last_turn && acted == 0; turn += 10) {
            // Each turn is a run of its own, so a wait for a key can be traced to the turn that
            // caused it.
            const RunOutcome outcome = harness->run([turn] { upkeep_at(turn); });
            if (outcome.end == RunEnd::WaitingForKey) {
                asked = true;
                EXPECT_EQ(row(0), "Teleport? [y/n]");
            }
            // acted keeps the first turn on which the item asked or moved the player, and a
            // nonzero value ends the loop. It stays 0 when nothing happens in 20000 turns.
            if (asked || moved()) acted = turn;
        }
        EXPECT_EQ(asked, c.asks);
        if (!c.asks) {
            check_landing(c);
            continue;
        }
        // The same turns again, answered.
        wear();
        answer(c.answer);
        // With the same seed and generator index the draws fall as in the first run, so the
        // question comes again on turn acted and now finds its answer waiting.
        for (int32_t turn = 10; turn <= acted; turn += 10) run_to_end([turn] { upkeep_at(turn); });
        check_landing(c);
    }
}

// A field's action is a plain function pointer and cannot capture anything, so the calls are
// recorded in globals, which the test clears before it begins.
int object_slot_calls = 0;
std::vector<const Item*> objects_on_slot;
void note_object_on(int16_t*, void* data) {
    ++object_slot_calls;
    objects_on_slot.push_back(static_cast<const Item*>(data));
}

TEST_F(WorldUpkeep, EachFloorObjectsGridRunsItsSlotOnceATenthTurn) {
    auto lay = [](int slot, int y, int x, int16_t held_by) {
        Item& item = item_list[slot];
        item = carried(TV_SWORD, SV_DAGGER);
        item.y = static_cast<int16_t>(held_by ? 0 : y);
        item.x = static_cast<int16_t>(held_by ? 0 : x);
        item.held_by = held_by;
        if (!held_by) {
            // The new object goes to the head of its grid's chain, so laying 1 and then 2 on one
            // grid chains them as 2, 1. A carried object joins no chain and has coordinates of 0.
            item.next_item = at(y, x).object_head;
            at(y, x).object_head = static_cast<int16_t>(slot);
        }
        ++item_live_count;
        // The high-water mark must lie past the highest slot used, or a scan of the list by index
        // would stop short of the object.
        item_high_water = std::max<int16_t>(item_high_water, static_cast<int16_t>(slot + 1));
    };
    lay(1, 20, 20, 0);
    lay(2, 20, 20, 0);
    lay(3, 0, 0, 1);  // carried by a monster: not on the floor
    lay(4, 21, 21, 0);
    Item& rod = item_list[4];
    rod.tval = TV_ROD;
    rod.number = 2;
    rod.timeout = 3;
    field_list[1] = FieldRecord{};
    field_list[1].kind = 1;
    field_list[1].y = 20;
    field_list[1].x = 20;
    // The field shares the grid of objects 1 and 2. Object 4 lies on a grid without a field, so it
    // adds no call.
    field_list[1].actions[FIELD_SLOT_OBJECT_ON] = note_object_on;
    at(20, 20).field_head = 1;
    field_live_count = 1;
    field_high_water = 2;
    object_slot_calls = 0;
    objects_on_slot.clear();

    upkeep_at(10);
    EXPECT_EQ(object_slot_calls, 2);
    // The calls come in the order of the object list, 1 before 2, and not in the order of the
    // grid's chain, which has 2 first.
    EXPECT_EQ(objects_on_slot, (std::vector<const Item*>{&item_list[1], &item_list[2]}));
    // Two rods take 2 off the timeout in each tenth turn: 3 becomes 1, and the next step ends at 0
    // instead of -1.
    EXPECT_EQ(rod.timeout, 1) << "a floor rod charges by its number";
    upkeep_at(15);
    EXPECT_EQ(object_slot_calls, 2) << "only on tenth turns";
    upkeep_at(20);
    EXPECT_EQ(object_slot_calls, 4);
    EXPECT_EQ(rod.timeout, 0) << "and stops at 0";
}

TEST_F(WorldUpkeep, AnAmberiteBleedingOnThePatternCorruptsIt) {
    // A Pattern floor all round the player, with plain floor beyond distance 4.
    auto lay_pattern = [] {
        // Covers a square of 13 by 13 grids around the player. The ring of plain floor outside
        // distance 4 is there to show that corruption spreads over Pattern grids and leaves other
        // terrain alone.
        for (int y = player->y - 6; y <= player->y + 6; ++y)
            for (int x = player->x - 6; x <= player->x + 6; ++x)
                at(y, x).feature = static_cast<uint8_t>(
                    grid_distance(y, x, player->y, player->x) <= 4 ? FEAT_PATTERN_START + 1 : FEAT_FLOOR);
    };
    prepare(RACE_AMBERITE);
    lay_pattern();
    player->bleeding = 50;
    rng_seed(8);
    int bled = 0;
    for (int i = 0; i < 1000; ++i) {
        player->hp = 1000;
        player->skip_more = 1;
        forget();
        EXPECT_TRUE(apply_pattern_effect());
        // A tainted grid underfoot is the sign that the blood fell in this step. In the other
        // rounds the step did no more than the Pattern's ordinary work.
        if (at(player->y, player->x).feature != FEAT_PATTERN_TAINTED) continue;
        ++bled;
        const Texts shown = messages();
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[0], "You bleed on the Pattern!");
        EXPECT_EQ(shown[1], "Something terrible happens!");
        // 10d8 for the blood, then the corrupted grid's own 200.
        EXPECT_GE(1000 - player->hp, 10 + 200);
        EXPECT_LE(1000 - player->hp, 80 + 200);
        int corrupted = 0;
        for (int y = player->y - 6; y <= player->y + 6; ++y)
            for (int x = player->x - 6; x <= player->x + 6; ++x) {
                const int f = at(y, x).feature;
                if (grid_distance(y, x, player->y, player->x) > 4) {
                    EXPECT_EQ(f, FEAT_FLOOR);
                } else {
                    // The comparison adds 1 for each tainted grid. The player's own grid is
                    // already one of them, so the count must exceed 1 to prove that the corruption
                    // spread.
                    corrupted += f == FEAT_PATTERN_TAINTED;
                }
            }
        EXPECT_GT(corrupted, 1);
        // The Pattern is laid anew, because a grid that is already corrupted does not react to
        // blood and would end the count at one.
        lay_pattern();
    }
    // Out of 1000 steps this accepts a chance between about 6 and 14 in a hundred.
    EXPECT_GT(bled, 60);
    EXPECT_LT(bled, 140);

    // Nothing for an Amberite who does not bleed, nor for a bleeding Human, nor on the corrupted grid.
    for (const int race : {RACE_AMBERITE, RACE_HUMAN}) {
        prepare(race);
        lay_pattern();
        // Each race lacks one of the two conditions: the Amberite has the blood but no wound, the
        // Human a wound but not the blood.
        player->bleeding = race == RACE_HUMAN ? 50 : 0;
        for (int i = 0; i < 200; ++i) {
            player->skip_more = 1;
            apply_pattern_effect();
        }
        EXPECT_EQ(at(player->y, player->x).feature, FEAT_PATTERN_START + 1) << race;
    }
    forget();
    at(player->y, player->x).feature = FEAT_PATTERN_TAINTED;
    player->hp = 1000;
    bleed_on_pattern();
    EXPECT_EQ(messages(), Texts{});
    EXPECT_EQ(player->hp, 1000);

    // The blood of Amber takes the plain Pattern's harm only about one step in two.
    prepare(RACE_AMBERITE);
    lay_pattern();
    int hurt = 0;
    for (int i = 0; i < 400; ++i) {
        player->hp = 1000;
        apply_pattern_effect();
        // Adds 1 for each step that hurt. Half of 400 steps is 200, and the bounds allow 50 either
        // way.
        hurt += player->hp < 1000;
    }
    EXPECT_GT(hurt, 150);
    EXPECT_LT(hurt, 250);
    for (int y = player->y - 6; y <= player->y + 6; ++y)
        for (int x = player->x - 6; x <= player->x + 6; ++x) at(y, x).feature = FEAT_FLOOR;
}

TEST_F(WorldUpkeep, SensingOddsFollowClassAndLevel) {
    struct Case {
        int class_id, level;
        int32_t odds;
    };
    // The figure is the N in one chance in N for each tenth turn, so a smaller one means more
    // frequent feelings. A Warrior goes from 219 at level 1 to 3 at level 50, while a Mage still
    // has 4800 at level 45.
    const Case cases[] = {
        {CLASS_WARRIOR, 1, 219},  {CLASS_WARRIOR, 50, 3},    {CLASS_MAGE, 1, 40000},
        {CLASS_MAGE, 45, 4800},   {CLASS_HIGH_MAGE, 15, 12000}, {CLASS_PRIEST, 1, 243},
        {CLASS_RANGER, 50, 37},   {CLASS_PALADIN, 10, 555},  {CLASS_MINDCRAFTER, 30, 58},
    };
    for (const Case& c : cases) {
        prepare(RACE_HUMAN, c.class_id);
        player->level = static_cast<int16_t>(c.level);
        EXPECT_EQ(item_sensing_odds(), c.odds) << c.class_id << " at " << c.level;
    }
    // A Mage feels far less often than a Warrior of the same level.
    prepare(RACE_HUMAN, CLASS_MAGE);
    player->level = 50;
    // Light sensing: only a good one gives anything away.
    inventory[INVEN_WIELD] = carried(TV_SWORD, SV_DAGGER);
    // The bonus makes the dagger good. Light sensing says nothing about an average item, so
    // without it the loop below would run to its limit.
    inventory[INVEN_WIELD].to_h = 3;
    item_kinds.records[inventory[INVEN_WIELD].kind].aware = 1;
    rng_seed(17);
    int tries = 0;
    // sense_inventory is called directly, without the rest of the upkeep, so each try is one draw
    // of the odds. The limit keeps the loop finite if the dagger is never sensed.
    while (!(inventory[INVEN_WIELD].ident & IDENT_SENSED) && tries < 100000) {
        ++tries;
        sense_inventory();
    }
    EXPECT_GT(tries, 50);
    EXPECT_LT(tries, 100000);
}

TEST_F(WorldUpkeep, TheBlackAuraMostlyGivesTheWrongFeeling) {
    Item base = carried(TV_SWORD, SV_DAGGER);
    base.ident = 0;
    item_kinds.records[base.kind].aware = 1;
    // Works on a copy of the base dagger, so one case's change never reaches another.
    auto with = [&](std::function<void(Item&)> change) {
        Item item = base;
        change(item);
        return item;
    };
    struct Case {
        const char* name;
        Item item;
        uint8_t truth;
        std::vector<uint8_t> lies;  // the usual lie first, then the one of the minority share
        double minority;            // share of the lies that take the second
    };
    // A cursed dagger should lie as good two times in three and as average once in three. An
    // average one is split evenly between good and bad. Dubious, broken and tainted items have no
    // lie listed, so their feeling must come out true every time.
    const Case cases[] = {
        {"a cursed artifact", with([](Item& i) { i.flags3 |= ITEM3_INSTA_ART, i.ident = IDENT_CURSED; }),
         FEEL_TERRIBLE, {FEEL_SPECIAL}, 0},
        {"an artifact", with([](Item& i) { i.flags3 |= ITEM3_INSTA_ART; }), FEEL_SPECIAL, {FEEL_TERRIBLE}, 0},
        {"a broken ego item", with([](Item& i) { i.name = intern_string("of Testing"), i.ident = IDENT_WORTHLESS; }),
         FEEL_WORTHLESS, {FEEL_EXCELLENT}, 0},
        {"an ego item", with([](Item& i) { i.name = intern_string("of Testing"); }), FEEL_EXCELLENT,
         {FEEL_WORTHLESS}, 0},
        {"a cursed dagger", with([](Item& i) { i.ident = IDENT_CURSED; }), FEEL_CURSED, {FEEL_GOOD, FEEL_AVERAGE},
         1.0 / 3},
        {"an average dagger", base, FEEL_AVERAGE, {FEEL_GOOD, FEEL_BAD}, 1.0 / 2},
        {"a good dagger", with([](Item& i) { i.to_h = 3; }), FEEL_GOOD, {FEEL_CURSED, FEEL_AVERAGE}, 1.0 / 3},
        {"a dubious dagger", with([](Item& i) { i.to_h = 3, i.ident = IDENT_CURSED; }), FEEL_DUBIOUS, {}, 0},
        {"a broken dagger", with([](Item& i) { i.ident = IDENT_WORTHLESS; }), FEEL_BROKEN, {}, 0},
        {"a tainted ego item", with([](Item& i) { i.name = intern_string("of Testing"), i.ident = IDENT_CURSED; }),
         FEEL_TAINTED, {}, 0},
    };
    // 520 is 13 * 40, so a truth told one time in thirteen should come about 40 times. The checks
    // below accept 14 to 119.
    constexpr int senses = 520;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        item_kinds.records[base.kind].aware = 1;  // a new character forgets every kind
        // The true feeling is confirmed first and the test stops if it differs, because all the
        // shares below are counted against it.
        ASSERT_EQ(sense_item_heavy(c.item), c.truth);
        player->level = 50;
        // Mutations are bits in 32-bit words: 92 is bit 28 of word 2.
        player->mutations[92 / 32] |= 1u << (92 % 32);
        rng_seed(31);
        std::map<uint8_t, int> felt;
        // n grows only when the item was really sensed, so the loop collects 520 feelings however
        // many tries they take.
        for (int n = 0; n < senses;) {
            // The item is put back unsensed before each try, because one that has been sensed
            // gives no second feeling.
            inventory[INVEN_WIELD] = c.item;
            sense_inventory();
            if (!(inventory[INVEN_WIELD].ident & IDENT_SENSED)) continue;
            ++felt[inventory[INVEN_WIELD].feeling];
            ++n;
            forget();
        }
        if (c.lies.empty()) {
            EXPECT_EQ(felt, (std::map<uint8_t, int>{{c.truth, senses}}));
            continue;
        }
        // The truth one time in thirteen, else the lies.
        EXPECT_GT(felt[c.truth], senses / 13 / 3);
        EXPECT_LT(felt[c.truth], senses / 13 * 3);
        int lied = 0;
        for (uint8_t lie : c.lies) lied += felt[lie];
        // If the truth and the listed lies add up to all 520, no feeling outside the list can have
        // come.
        EXPECT_EQ(lied + felt[c.truth], senses) << "no other feeling";
        if (c.lies.size() == 2) {
            EXPECT_NEAR(static_cast<double>(felt[c.lies[1]]) / lied, c.minority, 0.08);
        }
    }
}

// The selector as a test scripts it: what it was asked, and what it answers.
struct ScriptedChoice {
    bool chosen = false;
    int index = 0;
    std::string prompt, failure;
    int mode = 0;
};
// The selector is passed as a plain function, so its script and its record of the call live in
// this global. Assigning a new value before each use also clears the recorded texts.
ScriptedChoice scripted_choice;
bool choose_as_scripted(int* out, const char* prompt, const char* failure, int mode) {
    scripted_choice.prompt = prompt;
    scripted_choice.failure = failure;
    scripted_choice.mode = mode;
    // The index is written only when something is chosen, so the caller's variable stays untouched
    // after a refusal.
    if (scripted_choice.chosen) *out = scripted_choice.index;
    return scripted_choice.chosen;
}

TEST_F(WorldUpkeep, MeditationFeelsOneChosenItemHeavily) {
    Item dagger = carried(TV_SWORD, SV_DAGGER);
    dagger.ident = 0;
    struct Case {
        const char* name;
        bool chosen;
        int index;  // negative: the floor object
        std::function<void(Item&)> change;
        bool result;
        std::string shown;  // "" nothing
        uint8_t feeling;
    };
    const std::string name = name_of(dagger);
    // The result is true whenever an item was chosen, even if there was nothing more to learn
    // about it. Only choosing nothing gives false.
    const Case cases[] = {
        {"nothing chosen", false, 0, [](Item&) {}, false, "", FEEL_NONE},
        {"a dagger in the pack", true, 0, [](Item&) {}, true, "You feel that the " + name + " is average...",
         FEEL_AVERAGE},
        {"a wielded cursed ego item", true, INVEN_WIELD,
         [](Item& i) { i.name = intern_string("of Testing"), i.ident = IDENT_CURSED; }, true,
         "You feel that the " + name + " is tainted...", FEEL_TAINTED},
        {"a known one", true, 0, [](Item& i) { i.ident = IDENT_KNOWN; }, true,
         "You cannot find out anything more about that.", FEEL_NONE},
        {"an obvious kind", true, 0, [](Item&) { item_kinds.records[find_kind(TV_SWORD, SV_DAGGER)].easy_know = 1; },
         true, "You cannot find out anything more about that.", FEEL_NONE},
        {"on the floor", true, -1, [](Item& i) { i.to_a = 4; }, true, "You feel that the " + name + " is good...",
         FEEL_GOOD},
    };
    const uint8_t easy = item_kinds.records[dagger.kind].easy_know;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        item_kinds.records[dagger.kind].aware = 1;
        // The "obvious kind" case sets easy_know in the shared kind record, so each round puts
        // back the value saved before the loop.
        item_kinds.records[dagger.kind].easy_know = easy;
        // A negative index means a floor object: -1 stands for item_list[1]. Taking a reference
        // lets the checks below see what the meditation did to the item itself.
        Item& item = c.index >= 0 ? inventory[c.index] : item_list[-c.index];
        item = dagger;
        c.change(item);
        scripted_choice = {c.chosen, c.index, "", "", 0};
        EXPECT_EQ(meditate_on_item(choose_as_scripted), c.result);
        EXPECT_EQ(scripted_choice.prompt, "Meditate on which item? ");
        EXPECT_EQ(scripted_choice.failure, "You have nothing appropriate.");
        EXPECT_EQ(scripted_choice.mode, 7) << "pack, equipment and floor";
        EXPECT_EQ(messages(), c.shown.empty() ? Texts{} : Texts{c.shown});
        EXPECT_EQ(item.feeling, c.feeling);
        EXPECT_EQ((item.ident & IDENT_SENSED) != 0, c.feeling != FEEL_NONE);
        if (c.feeling != FEEL_NONE) {
            // A feeling changes how the item is shown and may change how it stacks, so the pack
            // must be asked to combine and reorder, and three windows to redraw.
            EXPECT_EQ(player->notice & (NOTICE_COMBINE | NOTICE_REORDER), NOTICE_COMBINE | NOTICE_REORDER);
            EXPECT_EQ(player->window & (WINDOW_PACK | WINDOW_EQUIPMENT | WINDOW_CHARACTER),
                      WINDOW_PACK | WINDOW_EQUIPMENT | WINDOW_CHARACTER);
        }
        clear_item(item_list[1]);
    }
    item_kinds.records[dagger.kind].easy_know = easy;
    // A stack speaks in the plural.
    prepare();
    item_kinds.records[dagger.kind].aware = 1;
    inventory[0] = carried(TV_SWORD, SV_DAGGER, 3);
    inventory[0].ident = 0;
    scripted_choice = {true, 0, "", "", 0};
    EXPECT_TRUE(meditate_on_item(choose_as_scripted));
    EXPECT_EQ(messages(), Texts{"You feel that the " + name_of(inventory[0]) + " are average..."});
}

TEST_F(WorldUpkeep, ParalysisEndsEarlyByItsOwnDraws) {
    struct Case {
        const char* name;
        int paralysis, hp;
        double ended;  // share ended in one tenth turn
    };
    // The unhurt shares fit one chance in ten times the turns left: 1/30 for 3 turns and 1/100 for
    // 10. Below a third of the hit points, here 300 of 1000, a draw of 1/3 comes first, giving 1/3
    // + 2/3 * 1/30, about 0.356. A last turn ends by simply running out.
    const Case cases[] = {
        {"a last turn", 1, 1000, 1.0},
        {"three turns, unhurt", 3, 1000, 1.0 / 30},
        {"three turns, below a third", 3, 300, 1.0 / 3 + 2.0 / 3 / 30},
        {"ten turns, unhurt", 10, 1000, 1.0 / 100},
    };
    constexpr int tries = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded once for each case and not for each try, since otherwise all 3000 tries would
        // draw the same number.
        rng_seed(44);
        int ended = 0;
        for (int i = 0; i < tries; ++i) {
            prepare();
            player->paralysis = static_cast<int16_t>(c.paralysis);
            player->hp = static_cast<int16_t>(c.hp);
            upkeep_at(10);
            if (player->paralysis == 0) {
                ++ended;
                EXPECT_EQ(messages(), Texts{"You can move again."});
            } else {
                EXPECT_EQ(player->paralysis, c.paralysis - 1);
            }
        }
        // The tolerance grows with the share: about 0.027 for 1/30 and 0.09 for 0.356.
        EXPECT_NEAR(static_cast<double>(ended) / tries, c.ended, 0.02 + c.ended / 5);
    }
}

TEST_F(WorldUpkeep, DeepWaterDrownsTheOverloaded) {
    at(player->y, player->x).feature = FEAT_DEEP_WATER;
    // One unit above half the weight limit is the least that drowns. Exactly half, tested at the
    // end, does no harm.
    player->pack_weight = static_cast<int16_t>(weight_limit() / 2 + 1);
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        player->hp = 1000;
        forget();
        rng_seed(seed);
        answer(std::string(2, '\x1b'));
        upkeep_at(10);
        // Thirty seeds sample the damage, which must lie between 1 and 30 each time.
        EXPECT_GE(1000 - player->hp, 1);
        EXPECT_LE(1000 - player->hp, 30);
        EXPECT_EQ(messages(), Texts{"You are drowning!"});
    }
    player->pack_weight = static_cast<int16_t>(weight_limit() / 2);
    player->hp = 1000;
    forget();
    upkeep_at(10);
    EXPECT_EQ(player->hp, 1000);
    at(player->y, player->x).feature = FEAT_FLOOR;
}

TEST_F(WorldUpkeep, HungerByTheHundredTurnsAndFaster) {
    // Below 15000 food goes down only on hundredth turns, by 20 here: nothing at 90, then 14999 to
    // 14979 at 100. From 15000 up it goes down by 100 even at 110, which is only a tenth turn.
    player->food = 14999;
    upkeep_at(90);
    EXPECT_EQ(player->food, 14999);
    upkeep_at(100);
    EXPECT_EQ(player->food, 14979);
    player->food = 15000;
    upkeep_at(110);
    EXPECT_EQ(player->food, 14900);

    player->food = 50;
    answer(std::string(4, '\x1b'));
    upkeep_at(110);
    // Near starvation, at 50 food, a single tenth turn costs 5 of the 1000 hit points.
    EXPECT_EQ(player->hp, 995);

    int fainted = 0;
    rng_seed(5);
    for (int i = 0; i < 400; ++i) {
        // Each try starts from a new character, so an earlier faint or loss of food cannot affect
        // the next. 110 is a tenth turn but not a hundredth one, so ordinary digestion stays out
        // of it.
        prepare();
        player->food = 400;
        answer(std::string(2, '\x1b'));
        upkeep_at(110);
        if (player->paralysis == 0) continue;
        ++fainted;
        EXPECT_GE(player->paralysis, 1);
        EXPECT_LE(player->paralysis, 5);
        EXPECT_EQ(messages().front(), "You faint from the lack of food.");
        restart();
    }
    // Of 400 tries, 21 to 64 may faint, which is around one in ten.
    EXPECT_GT(fainted, 20);
    EXPECT_LT(fainted, 65);
}

TEST_F(WorldUpkeep, RegenerationByFoodRestAndHarm) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        int after;
    };
    // Over ten tenth turns, 50 of 100 hit points grow by 3, or by 6 when resting. Poison and
    // bleeding stop the growth altogether.
    const Case cases[] = {
        {"resting by", [] {}, 53},
        {"resting", [] { player->resting = 100; }, 56},
        {"poisoned", [] { player->poison = 1000; }, 50},
        {"bleeding", [] { player->bleeding = 50; }, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        player->max_hp = 100;
        player->hp = 50;
        // The fraction carries part of a hit point from one turn to the next. Starting it at 0
        // keeps a leftover from tipping the total over by one.
        player->hp_fraction = 0;
        player->food = 3000;
        player->level = 1;
        c.setup();
        answer(std::string(20, '\x1b'));
        int hurt = 0;
        for (int32_t turn = 10; turn <= 100; turn += 10) {
            const int before = player->hp;
            upkeep_at(turn);
            hurt += std::max(0, before - player->hp);
        }
        // Adding back what poison and bleeding took leaves only the starting 50 and what was
        // regenerated.
        EXPECT_EQ(player->hp + hurt, c.after);
    }
    // Spell points alike, from their own base.
    prepare();
    player->max_mana = 100;
    player->mana = 50;
    player->food = 3000;
    for (int32_t turn = 10; turn <= 100; turn += 10) upkeep_at(turn);
    EXPECT_EQ(player->mana, 53);
}

TEST_F(WorldUpkeep, TheNightmareBellTollsTheLastHour) {
    set_option(opt::ironman_nightmare, true);
    // Midnight's curse draws until its coins fall both ways.
    rng_seed(23);
    struct Case {
        int32_t turn;
        const char* shown;
    };
    // Midnight falls at 75000 of the day's 100000 turns, and an hour is 100000 / 24, about 4167.
    // The last hour thus begins near 70833, so 70830 is silent and 70840 is the first tenth turn
    // to toll. The other bells follow at each quarter of that hour, about 1042 turns apart.
    const Case cases[] = {
        {70840, "You hear a distant bell toll ominously."},
        {71880, "A distant bell sounds twice."},
        {72920, "A distant bell sounds three times."},
        {73960, "A distant bell tolls four times."},
        {70830, nullptr},
        // Last, so that what the curse leaves behind speaks in no later case.
        {175000, "A distant bell tolls many times, fading into a deathly silence."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        forget();
        // The counter runs on across tests, so only its growth over this one upkeep is compared.
        const int curses = ancient_curse_calls;
        upkeep_at(c.turn);
        Texts shown = messages();
        if (c.shown) {
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.front(), c.shown);
        } else {
            EXPECT_EQ(shown, Texts{});
        }
        // 175000 % 100000 is 75000, the midnight of the second day, and only that case may call
        // the curse.
        EXPECT_EQ(ancient_curse_calls, curses + (c.turn % 100000 == 75000 ? 1 : 0));
    }
}

TEST_F(WorldUpkeep, TheDeepWoundThrobsAndFinallyTakesEverything) {
    // The count goes down by one in each tenth turn, and reaching certain values speaks: 1001
    // becomes 1000 and throbs, 501 becomes 500 and doubles the player over.
    player->cursed_wound = 1001;
    upkeep_at(10);
    EXPECT_EQ(player->cursed_wound, 1000);
    EXPECT_NE(std::find(messages().begin(), messages().end(), "Your wound begins to throb painfully."),
              messages().end());
    forget();
    player->cursed_wound = 501;
    upkeep_at(20);
    Texts shown = messages();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "You are doubled over with pain."), shown.end());

    prepare();
    // Whether or not the last throb lands first, the end takes what is left.
    player->cursed_wound = 1;
    player->hp = 2000;
    answer(std::string(4, '\x1b'));
    upkeep_at(30);
    EXPECT_EQ(player->cursed_wound, 0);
    // Ending at exactly 0 leaves the character alive, since death comes only below 0.
    EXPECT_EQ(player->hp, 0);
    EXPECT_FALSE(player->is_dead);

    // A counter already at 0 is no wound.
    player->hp = player->max_hp = 400;
    upkeep_at(40);
    EXPECT_EQ(player->hp, 400);
}

TEST_F(WorldUpkeep, RecoveryFromPoisonStunAndBleeding) {
    player->stat_index[STAT_CON] = 20;
    // One amount, the table's value for the constitution index plus 1, comes off poison, stun and
    // bleeding alike. Reading it from the table keeps the checks right if the table changes.
    const int amount = stat_adjustment(STAT_TABLE_RECOVERY, 20) + 1;
    player->poison = 100;
    player->stun = 40;
    player->bleeding = 80;
    answer(std::string(4, '\x1b'));
    upkeep_at(10);
    EXPECT_EQ(player->poison, 100 - amount);
    EXPECT_EQ(player->stun, 40 - amount);
    EXPECT_EQ(player->bleeding, 80 - amount);
    // A wound as deep as 1200 does not close by itself, so the count must stay as it is.
    player->bleeding = 1200;
    upkeep_at(20);
    EXPECT_EQ(player->bleeding, 1200);
}

TEST_F(WorldUpkeep, ATorchBurnsDownWithItsWarnings) {
    inventory[INVEN_LITE] = carried(TV_LITE, SV_TORCH);
    // The first upkeep brings 101 to 100 without a warning. From there each tenth value below 100
    // warns, 90 down to 10, and 0 has a line of its own, ten lines in all.
    inventory[INVEN_LITE].timeout = 101;
    Texts shown;
    for (int32_t turn = 10; inventory[INVEN_LITE].timeout > 0; turn += 10) {
        forget();
        answer("\x1b");
        upkeep_at(turn);
        for (const std::string& text : messages())
            if (text.find("light") != std::string::npos) shown.push_back(std::to_string(inventory[INVEN_LITE].timeout) + " " + text);
    }
    Texts expected;
    for (int left = 90; left >= 10; left -= 10) expected.push_back(std::to_string(left) + " Your light is growing faint.");
    expected.push_back("0 Your light has gone out!");
    EXPECT_EQ(shown, expected);

    prepare();
    inventory[INVEN_LITE] = carried(TV_LITE, SV_TORCH);
    inventory[INVEN_LITE].timeout = 1;
    player->blindness = 50;
    upkeep_at(10);
    // A blind player's torch keeps its last turn of light and does not go out unseen.
    EXPECT_EQ(inventory[INVEN_LITE].timeout, 1);
}

TEST_F(WorldUpkeep, RodsInThePackRechargeTogether) {
    const int16_t kind = find_kind(TV_ROD, 255);
    ASSERT_GT(kind, 0);
    Item rods{};
    // The rods copy the kind's own pval here, before the next line changes the shared record. That
    // copy is what the end of the test uses to put the record back.
    init_item_from_kind(rods, kind);
    item_kinds.records[kind].pval = 50;
    rods.number = 3;
    rods.timeout = 120;
    rods.inscription = intern_string("!!");
    inventory[0] = rods;
    upkeep_at(10);
    // Three rods charge together and take 3 off the shared timeout: 120 becomes 117. At 50 turns a
    // rod that still means all three are charging, so nothing is said.
    EXPECT_EQ(inventory[0].timeout, 117);
    EXPECT_EQ(messages(), Texts{});
    inventory[0].timeout = 103;
    upkeep_at(20);
    // 100 is the charge of just two rods, so one of the three has become ready. The message names
    // the whole stack, and the pack is asked to combine again.
    EXPECT_EQ(inventory[0].timeout, 100);
    EXPECT_EQ(messages(), Texts{"Your " + name_of(inventory[0]) + " are recharged."});
    EXPECT_TRUE(player->notice & NOTICE_COMBINE);

    forget();
    inventory[0].number = 1;
    inventory[0].timeout = 1;
    upkeep_at(30);
    EXPECT_EQ(messages(), Texts{"Your " + name_of(inventory[0]) + " is recharged."});

    // A kind with no recharge time is ready at once.
    forget();
    // Without a recharge time there is nothing to count by, so the whole 40 goes in one step.
    item_kinds.records[kind].pval = 0;
    inventory[0].timeout = 40;
    upkeep_at(40);
    EXPECT_EQ(inventory[0].timeout, 0);
    EXPECT_EQ(messages(), Texts{"Your " + name_of(inventory[0]) + " is recharged."});
    item_kinds.records[kind].pval = rods.pval;
}

TEST_F(WorldUpkeep, RecallYanksUpOrDown) {
    player->recall_timer = 1;
    autosave_l = 1;
    upkeep_at(10);
    // The timer goes from 1 to 0 and fires. The save comes before the player is moved, and its
    // line comes first.
    EXPECT_EQ(messages(), (Texts{"Autosaving the game...", "You feel yourself yanked upwards!"}));
    EXPECT_EQ(player->depth, 0);
    EXPECT_TRUE(player->leaving);

    forget();
    player->leaving = 0;
    // Even a character who has never been below the surface is taken to level 1 and not left at
    // depth 0.
    player->max_depth = 0;
    player->recall_timer = 2;
    upkeep_at(20);
    EXPECT_EQ(player->recall_timer, 1);
    EXPECT_FALSE(player->leaving);
    upkeep_at(30);
    EXPECT_EQ(messages(), (Texts{"Autosaving the game...", "You feel yourself yanked downwards!"}));
    EXPECT_EQ(player->depth, 1);

    // In a quest, even on the surface, the way is up; a quest that ends
    // when left is failed.
    forget();
    // The test needs a record at index 2, so the list is grown to at least three. It never
    // shrinks, and the record it borrows is put back at the end.
    quest_records.resize(std::max<size_t>(quest_records.size(), 3));
    const QuestRecord kept = quest_records[2];
    quest_records[2].flags = 0x4;
    quest_records[2].status = 1;
    player->depth = 0;
    player->quest_index = 2;
    player->recall_timer = 1;
    upkeep_at(40);
    EXPECT_EQ(messages(), (Texts{"Autosaving the game...", "You feel yourself yanked upwards!"}));
    EXPECT_EQ(quest_records[2].status, 5);
    EXPECT_EQ(player->quest_index, 0);
    EXPECT_EQ(leaving_quest, 2);
    quest_records[2] = kept;
}

TEST_F(WorldUpkeep, ThePatternHealsHurtsAndSendsAway) {
    auto on = [](int feature) { at(player->y, player->x).feature = static_cast<uint8_t>(feature); };
    // The heart of the Pattern heals fully, cures the poison and restores the lowered strength. It
    // then turns into a faded grid, so the same grid does not heal a second time.
    on(FEAT_PATTERN_HEART);
    player->hp = 100;
    player->stat_cur[STAT_STR] = 9;
    player->poison = 30;
    answer(std::string(8, '\x1b'));
    EXPECT_TRUE(apply_pattern_effect());
    EXPECT_EQ(player->hp, 1000);
    EXPECT_EQ(player->poison, 0);
    EXPECT_EQ(player->stat_cur[STAT_STR], 15);
    EXPECT_EQ(at(player->y, player->x).feature, FEAT_PATTERN_FADED);
    EXPECT_EQ(messages().back(), "This section of the Pattern looks less powerful.");

    prepare();
    on(FEAT_PATTERN_TAINTED);
    EXPECT_TRUE(apply_pattern_effect());
    EXPECT_EQ(player->hp, 800);
    prepare();
    on(FEAT_PATTERN_START);
    EXPECT_TRUE(apply_pattern_effect());
    EXPECT_GE(1000 - player->hp, 1);
    EXPECT_LE(1000 - player->hp, 3);
    on(FEAT_FLOOR);
    // Off the Pattern the function returns false and does nothing, which tells the caller that the
    // grid was not its concern.
    EXPECT_FALSE(apply_pattern_effect());

    struct Exit {
        std::string keys;
        int depth;
        bool leaving;
        const char* shown;
    };
    // 'y' accepts the offer, two deletes clear the suggested level, and then comes the typed one.
    // Letters count as level 0, 500 is cut to 99, and Escape leaves the depth alone. The literals
    // are split after \x7f because a hex escape would otherwise swallow the digits or letters that
    // follow.
    const Exit exits[] = {
        {"y\x7f\x7f" "12\r", 12, true, "You teleport to dungeon level 12."},
        {"y\x7f\x7f" "abc\r", 0, true, "You teleport to dungeon level 0."},
        {"y\x7f\x7f" "500\r", 99, true, "You teleport to dungeon level 99."},
        {"y\x1b", 5, false, nullptr},
    };
    for (const Exit& e : exits) {
        SCOPED_TRACE(e.keys);
        prepare();
        restart();
        on(FEAT_PATTERN_EXIT);
        answer(e.keys);
        EXPECT_TRUE(apply_pattern_effect());
        EXPECT_EQ(player->depth, e.depth);
        EXPECT_EQ(player->leaving != 0, e.leaving);
        EXPECT_EQ(messages(), e.shown ? Texts{e.shown} : Texts{});
    }
    prepare();
    restart();
    on(FEAT_PATTERN_EXIT);
    const int oy = player->y, ox = player->x;
    rng_seed(1066);  // the teleport draws its landing
    // The 'n' declines the choice of a level and the 'y' accepts the teleport offered next.
    answer("ny");
    EXPECT_TRUE(apply_pattern_effect());
    // The longest teleport: at least a third of 200 away, wherever the level allows.
    EXPECT_GE(grid_distance(oy, ox, player->y, player->x), 66);
    // The player has been moved away, so the exit grid is cleared at the remembered position and
    // not underfoot.
    at(oy, ox).feature = FEAT_FLOOR;
}

TEST_F(WorldUpkeep, SensingFeelsWeaponsAndArmour) {
    Item dagger = carried(TV_SWORD, SV_DAGGER);
    dagger.ident = 0;
    // Kinds without a flavour are known by sight once a game has begun.
    item_kinds.records[dagger.kind].aware = 1;
    EXPECT_EQ(sense_item_heavy(dagger), FEEL_AVERAGE);
    // Light sensing stays silent on an average item, where heavy sensing names it.
    EXPECT_EQ(sense_item_light(dagger), FEEL_NONE);
    Item good = dagger;
    good.to_h = 3;
    EXPECT_EQ(sense_item_heavy(good), FEEL_GOOD);
    EXPECT_EQ(sense_item_light(good), FEEL_GOOD);
    good.ident = IDENT_CURSED;
    // A good item with a curse shows the difference between the two: heavy sensing calls it
    // dubious, light sensing only cursed.
    EXPECT_EQ(sense_item_heavy(good), FEEL_DUBIOUS);
    EXPECT_EQ(sense_item_light(good), FEEL_CURSED);
    Item cursed = dagger;
    cursed.ident = IDENT_CURSED;
    EXPECT_EQ(sense_item_heavy(cursed), FEEL_CURSED);
    Item ego = dagger;
    // A name of its own makes the dagger an ego item. Alone it feels excellent, with the curse
    // mark tainted, and with the light curse flag added worthless.
    ego.name = intern_string("of Testing");
    EXPECT_EQ(sense_item_heavy(ego), FEEL_EXCELLENT);
    ego.ident = IDENT_CURSED;
    EXPECT_EQ(sense_item_heavy(ego), FEEL_TAINTED);
    ego.flags3 |= ITEM3_LIGHT_CURSE;
    EXPECT_EQ(sense_item_heavy(ego), FEEL_WORTHLESS);
    Item broken = dagger;
    broken.ident = IDENT_WORTHLESS;
    EXPECT_EQ(sense_item_heavy(broken), FEEL_BROKEN);
    EXPECT_EQ(sense_item_light(broken), FEEL_BROKEN);
    Item artifact = dagger;
    // This flag makes the item count as an artifact, which feels special, or terrible once it is
    // cursed.
    artifact.flags3 |= ITEM3_INSTA_ART;
    EXPECT_EQ(sense_item_heavy(artifact), FEEL_SPECIAL);
    artifact.ident = IDENT_CURSED;
    EXPECT_EQ(sense_item_heavy(artifact), FEEL_TERRIBLE);

    // A Warrior at level 50 senses one tenth turn in three: the wielded
    // dagger always, the pack's one time in five.
    prepare();
    player->level = 50;
    inventory[INVEN_WIELD] = dagger;
    inventory[0] = carried(TV_SWORD, SV_DAGGER, 2);
    int sensed = 0;
    item_kinds.records[dagger.kind].aware = 1;  // a new character forgets every kind
    rng_seed(9);
    // The loop ends when the stack in the pack has been sensed. The wielded dagger is tried more
    // often, so it is expected to have been sensed by then as well.
    for (int32_t turn = 10; turn <= 3000 && !(inventory[0].ident & IDENT_SENSED); turn += 10) {
        answer(std::string(2, '\x1b'));
        upkeep_at(turn);
    }
    sensed = (inventory[INVEN_WIELD].ident & IDENT_SENSED) != 0;
    EXPECT_TRUE(sensed);
    const std::string name = name_of(dagger);
    Texts shown = messages();
    // The line for a worn item names how it is used and says "is" for one, while the pack's line
    // says "are" for the stack of two.
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "You feel the " + name + " (a) you are " + equip_slot_phrase(INVEN_WIELD) + " is average..."),
              shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "You feel the " + name_of(inventory[0]) + " (a) in your pack are average..."),
              shown.end());
    EXPECT_EQ(inventory[INVEN_WIELD].feeling, FEEL_AVERAGE);

    // Confused, nothing is sensed.
    prepare();
    player->level = 50;
    player->confusion = 100;
    inventory[INVEN_WIELD] = dagger;
    // Thirty tenth turns at odds of one in three would almost certainly sense the dagger, so its
    // staying unsensed comes from the confusion.
    for (int32_t turn = 10; turn <= 300; turn += 10) {
        answer(std::string(2, '\x1b'));
        upkeep_at(turn);
    }
    EXPECT_EQ(inventory[INVEN_WIELD].ident & IDENT_SENSED, 0);
}

}  // namespace
