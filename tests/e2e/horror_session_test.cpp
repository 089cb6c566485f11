// The patron and the nightmare in a real terminal: a Chaos-Warrior who
// reaches level 2 by a Potion of Experience hears its patron, and a warrior
// under nightmare mode who drinks a Potion of Slumber meets a horror in its
// sleep. Both start from savefiles written in this process.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "e2e/play_session.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/pack.h"
#include "player/chaos_patrons.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "support/game_in_process.h"
#include "terminal/option_table.h"

namespace {

constexpr int potion_class = 75;
constexpr int experience_potion = 59;
constexpr int slumber_potion = 11;

class HorrorSession : public PlaySession {
protected:
    // Writes the character born by the keys, with a known potion of the
    // sub-type in its pack and the change made, and starts the game on it.
    void start_saved(const std::string& name, const std::string& birth_keys, int potion,
                     const std::function<void()>& change) {
        lib = std::make_unique<TempLib>();
        lib->copy_shipped_lib();
        {
            GameInProcess writer;
            ASSERT_NE(writer.write_living(lib->path("save/" + name), birth_keys,
                                          [&] {
                                              Item item{};
                                              init_item_from_kind(item, find_kind(potion_class, potion));
                                              item.number = 1;
                                              mark_kind_aware(item);
                                              ASSERT_GE(add_to_pack(item), 0);
                                              change();
                                          }),
                      0);
        }
        game = std::make_unique<GameInTmux>(lib->root(), "-u" + name);
        ASSERT_TRUE(game->start());
        ASSERT_TRUE(game->wait_for_news()) << game->tmux().screen();
        send("Enter");
        ASSERT_TRUE(wait_for_player()) << game->tmux().screen();
    }

    // Quaffs the named potion: every message it brings, joined by a blank.
    // A prompt the messages end at is left with Escape.
    std::string quaff(const std::string& potion) {
        Screen s = choose("q", potion);
        std::string said = messages_until_command(s);
        if (!screen().awaiting_command() && !screen().death_offered()) {
            said += " " + screen().top();
            send("Escape");
        }
        return said;
    }

    // The text after the first message, or "" when it was not said.
    static std::string after(const std::string& said, const std::string& message) {
        const size_t at = said.find(message);
        if (at == std::string::npos) return "";
        const size_t next = at + message.size();
        return next < said.size() ? said.substr(next + 1) : "";
    }

    static bool begins_with_any(const std::string& text, const std::vector<std::string>& starts) {
        for (const std::string& start : starts)
            if (begins(text, start)) return true;
        return false;
    }
};

TEST_F(HorrorSession, AChaosWarriorReachingLevelTwoHearsItsPatron) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    std::string patron;
    start_saved("Chaotic", "bah0\r\x1b" "Chaotic\r\x1b", experience_potion, [&patron] {
        ASSERT_EQ(player->class_id, CLASS_CHAOS_WARRIOR);
        ASSERT_EQ(player->level, 1);
        player->exp = player->max_exp = exp_for_next_level(1, player->exp_factor) - 1;
        patron = chaos_patron_name(player->patron);
    });
    if (HasFatalFailure()) return;
    ASSERT_FALSE(patron.empty());
    const std::string said = quaff("Experience");
    EXPECT_NE(said.find("You feel more experienced."), std::string::npos) << said;
    // The new level's spell count may come first; then the patron speaks.
    std::string spoken = after(said, "Welcome to level 2.");
    if (begins(spoken, "You can learn ")) spoken = spoken.substr(spoken.find(". ") + 2);
    const std::vector<std::string> lines = {
        "The voice of " + patron + " booms out:",
        "The voice of " + patron + " whispers:",
        "The voice of " + patron + " thunders:",
        "The voice of " + patron + " rings out:",
        patron + " ignores you.",
        patron + " rewards you with ",
        "You feel the power of " + patron + " touch you.",
        "You can feel the power of " + patron + " assault your enemies!",
    };
    EXPECT_TRUE(begins_with_any(spoken, lines)) << said;
}

TEST_F(HorrorSession, ASleeperUnderNightmareModeMeetsAHorror) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    static const char* const adjectives[] = {
        "abominable", "abysmal",  "appalling", "baleful",     "blasphemous",  "disgusting", "dreadful",
        "filthy",     "grisly",   "hideous",   "hellish",     "horrible",     "infernal",   "loathsome",
        "nightmarish", "repulsive", "sacrilegious", "terrible", "unclean",     "unspeakable",
    };
    // What the dream or the visage may say of each shipped race a level-1
    // character dreams of.
    std::vector<std::string> visions;
    start_saved("Sleeper", "baa0\r\x1b" "Sleeper\r\x1b", slumber_potion, [&visions] {
        option_byte(opt::ironman_nightmare) = 1;
        ASSERT_EQ(player->level, 1);
        ASSERT_FALSE(player->free_action);
        for (size_t index = 1; index < monster_races.count; ++index) {
            const MonsterRace& race = monster_races.records[index];
            if (!(race.flags[3] & MONSTER4_ELDRITCH_HORROR) || race.level <= 1) continue;
            const std::string bare = monster_races.name_of(race);
            std::string named = bare;
            if (!(race.flags[0] & MONSTER1_UNIQUE))
                named = (std::string("aeiouAEIOU").find(bare[0]) != std::string::npos ? "An " : "A ") + bare;
            else
                named[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(named[0])));
            visions.push_back(named + " chases you through your dreams.");
            for (const char* adjective : adjectives)
                visions.push_back(std::string("You behold the ") + adjective + " visage of " + bare + "!");
        }
    });
    if (HasFatalFailure()) return;
    ASSERT_FALSE(visions.empty());
    const std::string said = quaff("Slumber");
    EXPECT_NE(said.find("You fall asleep."), std::string::npos) << said;
    const std::string vision = after(said, "A horrible vision enters your mind.");
    EXPECT_TRUE(begins_with_any(vision, visions)) << said;
}

}  // namespace
