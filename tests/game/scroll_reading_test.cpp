// Reading: the refusals, every sub-class in one known state with the scrolls
// kept when their dialogue is cancelled, the blessings and the glowing hands,
// the message scroll's sources, summons that cannot come, and the sound of a
// scroll used up.
#include "game/scroll_reading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/temp_lib.h"
#include "game/item_use_fixture.h"
#include "terminal/terminal.h"

namespace {

std::vector<int> sounds_played;
TerminalControlHook passed_on = nullptr;

int record_sounds(int code, int argument) {
    if (code == terminal_control_sound) sounds_played.push_back(argument);
    return passed_on ? passed_on(code, argument) : 0;
}

class ScrollReading : public ItemUseTest {
protected:
    void SetUp() override {
        ItemUseTest::SetUp();
        // Scrolls that teleport or shift the level draw where they take the
        // player: the draws come from a seed of the test's own, whatever ran
        // before.
        saved_random = random_state;
        random_state.rng_quick_mode = 0;
        rng_seed(4141);
        sounds_played.clear();
        passed_on = current_terminal->control_hook;
        current_terminal->control_hook = record_sounds;
        saved_sound = sound_enabled;
        sound_enabled = true;
    }
    void TearDown() override {
        sound_enabled = saved_sound;
        if (current_terminal) current_terminal->control_hook = passed_on;
        passed_on = nullptr;
        random_state = saved_random;
        ItemUseTest::TearDown();
    }
    Item& scroll(int sval, int number = 1) {
        Item& item = carry_one(LIGHT_SCROLL, TV_SCROLL, static_cast<uint8_t>(sval));
        item.number = static_cast<uint8_t>(number);
        return item;
    }
    void read(int sval) {
        scroll(sval);
        sounds_played.clear();
        use(read_scroll, 0);
    }
    bool saved_sound = false;
    RandomState saved_random;
};

TEST_F(ScrollReading, RefusalsUseNoEnergyAndKeepTheScroll) {
    struct Case {
        const char* what;
        void (*set)();
        const char* text;
    };
    const Case cases[] = {
        {"blind", [] { player->blindness = 10; }, "You can't see anything."},
        {"in the dark", [] { at(player->y, player->x).info &= static_cast<uint16_t>(~GRID_GLOW); },
         "You have no light to read by."},
        {"confused", [] { player->confusion = 10; }, "You are too confused!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_character();
        scroll(SV_SCROLL_SATISFY_HUNGER);
        c.set();
        run(read_scroll_command, "a");
        EXPECT_EQ(last_message(), c.text);
        EXPECT_EQ(player->energy_used, 0);
        EXPECT_EQ(inventory[0].number, 1);
    }
    // Darkness on the surface is no bar.
    reset_character();
    at(player->y, player->x).info &= static_cast<uint16_t>(~GRID_GLOW);
    player->depth = 0;
    scroll(SV_SCROLL_SATISFY_HUNGER);
    run(read_scroll_command, "a");
    EXPECT_EQ(player->energy_used, 100);
    EXPECT_EQ(inventory[0].kind, 0);
    player->depth = 1;
    // Nothing to read.
    reset_character();
    run(read_scroll_command, "");
    EXPECT_EQ(last_message(), "You have no scrolls to read.");
}

TEST_F(ScrollReading, EverySubClassTakesItsTurnIsLearntWhereItShowsAndStaysWhenCancelled) {
    // In a lit, empty room, fed, with nothing worn and no dialogue answered.
    // Destruction (41) ruins the room in the dungeon and shows.
    const std::set<int> shown = {0,  1,  8,  9,  10, 11, 12, 13, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25,
                                 32, 33, 34, 35, 36, 37, 38, 41, 44, 45, 46, 47, 48, 49, 50, 51, 52};
    const std::set<int> kept = {12, 13, 16, 17, 18, 20, 21, 22, 23, 38, 52};
    for (int sval = 0; sval <= 55; ++sval) {
        SCOPED_TRACE(sval);
        clear_inventory();
        clear_floor();
        reset_character();
        // A shift of level before may have left the player on the surface.
        player->depth = 1;
        const int monsters = monster_live_count;
        read(sval);
        EXPECT_EQ(player->energy_used, 100);
        EXPECT_TRUE(kind_tried(LIGHT_SCROLL));
        const bool summons = sval == 4 || sval == 5;
        EXPECT_EQ(kind_aware(LIGHT_SCROLL), summons ? monster_live_count > monsters : shown.count(sval) == 1);
        const bool stays = kept.count(sval) == 1;
        EXPECT_EQ(inventory[0].kind == LIGHT_SCROLL, stays);
        // The sound of reading goes with the scroll used up.
        EXPECT_EQ(std::count(sounds_played.begin(), sounds_played.end(), 25), stays ? 0 : 1);
    }
}

TEST_F(ScrollReading, HungerBlessingsWardAndGlowingHands) {
    player->food = 2000;
    read(SV_SCROLL_SATISFY_HUNGER);
    EXPECT_EQ(player->food, 14999);
    EXPECT_TRUE(kind_aware(LIGHT_SCROLL));
    // Already at that food, nothing changed and nothing is learnt.
    read(SV_SCROLL_SATISFY_HUNGER);
    EXPECT_FALSE(kind_aware(LIGHT_SCROLL));

    struct Range {
        int sval, low, high;
    };
    for (const Range& r : {Range{33, 6, 18}, Range{34, 12, 36}, Range{35, 24, 72}}) {
        SCOPED_TRACE(r.sval);
        for (int draw = 0; draw < 20; ++draw) {
            reset_character();
            read(r.sval);
            EXPECT_GE(player->blessing, r.low);
            EXPECT_LE(player->blessing, r.high);
        }
    }
    for (int draw = 0; draw < 20; ++draw) {
        reset_character();
        player->level = 5;
        read(SV_SCROLL_PROTECTION_FROM_EVIL);
        EXPECT_GE(player->evil_ward, 16);
        EXPECT_LE(player->evil_ward, 40);
    }

    reset_character();
    read(36);
    EXPECT_TRUE(said("Your hands begin to glow."));
    EXPECT_EQ(player->confusing_touch, 1);
    EXPECT_TRUE(kind_aware(LIGHT_SCROLL));
    read(36);
    EXPECT_FALSE(said("Your hands begin to glow."));
    EXPECT_FALSE(kind_aware(LIGHT_SCROLL));
}

TEST_F(ScrollReading, TheBallsSpareOnlyTheResistant) {
    struct Case {
        int sval;
        void (*resist)();
        int low, high;
        const char* cause;
    };
    const Case cases[] = {
        {48, [] { player->resist_fire = 5; }, 50, 100, "a Scroll of Fire"},
        {48, [] { player->immune_fire = 1; }, 50, 100, "a Scroll of Fire"},
        {49, [] { player->resist_cold_perm = 1; }, 100, 200, "a Scroll of Ice"},
        {50, [] { player->resist_chaos = 1; }, 150, 300, "a Scroll of Logrus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sval);
        reset_character();
        int before = player->hp;
        read(c.sval);
        EXPECT_GE(before - player->hp, c.low);
        EXPECT_LE(before - player->hp, c.high);
        reset_character();
        c.resist();
        before = player->hp;
        read(c.sval);
        EXPECT_EQ(player->hp, before);
        player->resist_fire = 0;
        player->immune_fire = player->resist_cold_perm = player->resist_chaos = 0;
        reset_character();
        player->hp = static_cast<int16_t>(c.low - 1);
        read(c.sval);
        EXPECT_STREQ(player->death_cause, c.cause);
        player->is_dead = player->leaving = 0;
    }
}

TEST_F(ScrollReading, SummonsThatCannotComeEndAfterTheirTries) {
    // No race of the room's fixture can be drawn: each summons fails, and the
    // reading ends all the same.
    for (int sval : {4, 5}) {
        SCOPED_TRACE(sval);
        reset_character();
        read(sval);
        EXPECT_EQ(monster_live_count, 0);
        EXPECT_FALSE(kind_aware(LIGHT_SCROLL));
        EXPECT_EQ(inventory[0].kind, 0);
    }
}

// The message scroll on a lib of its own, whose five sources each say which
// they are.
class MessageScroll : public ScrollReading {
protected:
    MessageScroll() {
        for (const char* name : {"chainswd", "error", "death", "rumors"})
            lib.write(std::string("file/") + name + ".txt", std::string("N:0\n1\nfrom ") + name + "\n");
        lib_dir = lib.root();
    }
    TempLib lib;
};

TEST_F(MessageScroll, EachSourceComesUpBetweenItsFrame) {
    std::map<std::string, int> seen;
    for (uint32_t seed = 1; seed <= 120; ++seed) {
        reset_character();
        rng_seed(seed);
        read(51);
        const std::vector<std::string> lines = messages();
        // The report of the scroll used up follows.
        ASSERT_EQ(lines.size(), 4u) << seed;
        EXPECT_EQ(lines[0], "There is a message on the scroll. It says:");
        EXPECT_EQ(lines[2], "The scroll disappears in a puff of smoke!");
        ++seen[lines[1]];
        EXPECT_TRUE(kind_aware(LIGHT_SCROLL));
    }
    for (const char* text : {"from chainswd", "from error", "from death", "from rumors",
                             "This scroll unintentionally left blank."})
        EXPECT_GT(seen[text], 0) << text;
    EXPECT_EQ(seen.size(), 5u);
    // Death holds three rolls in twenty, rumours thirteen.
    EXPECT_GT(seen["from rumors"], seen["from death"]);
    EXPECT_GT(seen["from death"], seen["from chainswd"]);

    // A source that is missing.
    std::filesystem::remove(lib.path("file/rumors.txt"));
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        reset_character();
        rng_seed(seed);
        read(51);
        const std::vector<std::string> lines = messages();
        ASSERT_EQ(lines.size(), 4u);
        if (lines[1].rfind("from ", 0) == 0 || lines[1] == "This scroll unintentionally left blank.") continue;
        EXPECT_EQ(lines[1], "Some rumors are wrong.");
        return;
    }
    ADD_FAILURE() << "no roll of forty fell on the rumours";
}

}  // namespace
