// Monsters acting in a real game: a few hundred keys that hold still, rest
// and walk on the generated levels, in both key sets, each answered with the
// side panel whole; and a character killed by monsters, its last words, the
// screen dump and the end of the program.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/cast_messages.h"
#include "e2e/play_session.h"

namespace {

class MonsterSession : public PlaySession {
protected:
    // Every cast the message line told of came in a form the casts write,
    // with a name.
    void TearDown() override {
        for (const std::string& fault : casts.faults) ADD_FAILURE() << "a cast message in no known form: " << fault;
        RecordProperty("casts_seen", casts.casts_seen);
        PlaySession::TearDown();
    }
    // The labels of the side panel's rows.
    static bool panel_whole(const Screen& s) {
        const std::vector<std::pair<int, std::vector<std::string>>> labels = {
            {4, {"LEVEL ", "Level "}}, {5, {"EXP ", "Exp "}}, {6, {"AU "}},
            {15, {"Cur AC "}},         {16, {"Max HP "}},     {17, {"Cur HP "}},
        };
        for (const auto& [row, texts] : labels) {
            bool found = false;
            for (const std::string& text : texts)
                found |= s.rows.size() > static_cast<size_t>(row) && s.rows[static_cast<size_t>(row)].rfind(text, 0) == 0;
            if (!found) return false;
        }
        return true;
    }

    // After a key: every "-more-" and question passed with Escape until the
    // game waits for a command again, or offers the dump of a death. False
    // when it never comes back.
    bool settle() {
        for (int passes = 0; passes < 40; ++passes) {
            Screen s;
            const bool still = wait_until(
                [](const Screen& t) { return t.awaiting_command() || t.more() || t.death_offered() || t.y == 0; }, &s,
                10000);
            if (!still) return false;
            note_last_words(s);
            casts.read(s.top());
            if (s.death_offered()) {
                died = true;
                return true;
            }
            if (s.awaiting_command() && !s.more()) {
                if (!wait_for_player(3000)) continue;
                const Screen now = screen();
                if (!now.awaiting_command() || now.more()) continue;
                EXPECT_TRUE(panel_whole(now)) << game->tmux().screen();
                return true;
            }
            send("Escape");
            // The next look waits for the Escape's answer, or a quick second
            // Escape would pass the next "-more-" unread.
            wait_until([&s](const Screen& t) { return !t.same_as(s); }, nullptr, 2000);
        }
        return false;
    }

    void note_last_words(const Screen& s) {
        for (const std::string& words : last_words)
            if (!words.empty() && s.top().find(words) != std::string::npos) words_shown = true;
    }

    // Hold still, rest and walk, key after key, until the keys run out or the
    // character dies.
    void play_keys(const std::vector<std::string>& walks, int rounds) {
        for (int round = 0; round < rounds && !died; ++round) {
            const std::vector<std::string> keys = {",", ",", "R", walks[static_cast<size_t>(round) % walks.size()], ","};
            for (const std::string& key : keys) {
                if (died) break;
                send(key);
                if (key == "R") send("Enter");  // as needed
                ASSERT_TRUE(settle()) << key << " is not answered\n" << game->tmux().screen();
            }
        }
    }

    // The dump question of a death answered 'y': the dump is written, the
    // tombstone's menu left, and the program ends with status 0.
    void end_dead_game() {
        send("y");
        for (int waited = 0; waited < 100 && !lib->exists("user/dump.txt"); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(lib->exists("user/dump.txt"));
        leave_death_menu();
        EXPECT_TRUE(game->tmux().wait_for("E2E-STATUS=0", 15000)) << game->tmux().screen();
        game->expect_terminal_given_back();
    }

    void read_last_words() {
        for (const std::string& line : lines_of(lib->read("file/death.txt")))
            if (!line.empty() && line[0] != '#' && line.rfind("N:", 0) != 0 && !std::isdigit(static_cast<unsigned char>(line[0])))
                last_words.push_back(line);
    }

    std::vector<std::string> last_words;
    bool words_shown = false;
    cast_messages::Reader casts;
};

// A start whose monsters meet the character, in both key sets, in a way the
// session can follow to the end.
constexpr uint32_t meeting_seed = 12;

TEST_F(MonsterSession, HoldingRestingAndWalkingAmongMonstersInBothKeySets) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> sets = {
        {"", {"h", "j", "k", "l", "y", "u", "b", "n"}},
        {"-o", {"4", "2", "8", "6", "7", "9", "1", "3"}},
    };
    for (const auto& [arguments, walks] : sets) {
        SCOPED_TRACE(arguments);
        start(arguments, meeting_seed);
        if (HasFatalFailure()) return;
        read_last_words();
        ASSERT_TRUE(settle()) << game->tmux().screen();
        play_keys(walks, 30);
        if (HasFatalFailure()) return;
        if (died) {
            EXPECT_TRUE(words_shown) << "a line of death.txt came before the question";
            end_dead_game();
        } else {
            quit();
        }
    }
}

// Every race of the lib copy made a caster of breaths, missiles, blinks and
// mind spells with blows of 1d1, quick, wide awake, watchful and passing
// walls, and of those not evil every other one good and the rest evil, so
// that good and evil blast each other as well as the character: the message
// line tells of the casts in their forms, with two names for a cast at
// another monster, in both key sets.
TEST_F(MonsterSession, CastersAtTheCharacterAndAtEachOtherSpeakInTheirFormsInBothKeySets) {
    const auto casters = [](TempLib& copy) {
        const std::string races = copy.read("edit/r_info.txt");
        std::string out;
        size_t at = 0;
        int sided = 0;
        while (at < races.size()) {
            size_t next = races.find("\nN:", at + 1);
            if (next == std::string::npos) next = races.size();
            std::string block = races.substr(at, next - at);
            if (block.find("\nI:") != std::string::npos) {
                block = std::regex_replace(block, std::regex("\\nI:[0-9]+:([0-9]+d[0-9]+):[0-9]+:([0-9]+):[0-9]+"),
                                           "\nI:120:$1:99:$2:0");
                block = std::regex_replace(block, std::regex("\\nS:[^\\n]*"), "");
                // Through the walls, so that they find the character.
                block += "\nF:PASS_WALL";
                // Blows and spells mild enough that the character lives to see many.
                block = std::regex_replace(block, std::regex("\\n(B:[A-Z_]+:[A-Z_]+):[0-9]+d[0-9]+"), "\n$1:1d1");
                block += "\nS:1_IN_2 | BR_FIRE | MISSILE | BLINK | CONF | SCARE";
                // Every other race good, the rest evil.
                if (block.find("EVIL") == std::string::npos) block += (++sided % 2) ? "\nF:GOOD" : "\nF:EVIL";
            }
            out += block;
            at = next;
        }
        copy.write("edit/r_info.txt", out);
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> sets = {
        {"", {"h", "j", "k", "l", "y", "u", "b", "n"}},
        {"-o", {"4", "2", "8", "6", "7", "9", "1", "3"}},
    };
    for (const auto& [arguments, walks] : sets) {
        SCOPED_TRACE(arguments);
        const int casts_before = casts.casts_seen;
        start(arguments, meeting_seed, casters);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(settle()) << game->tmux().screen();
        play_keys(walks, 15);
        if (HasFatalFailure()) return;
        EXPECT_GT(casts.casts_seen, casts_before) << "the casters were met\n" << game->tmux().screen();
        if (died) end_dead_game();
        else quit();
    }
    EXPECT_GT(casts.duels_seen, 0) << "good and evil met in sight";
    RecordProperty("duels_seen", casts.duels_seen);
}

// Monsters made quick, wide awake, deadly, passing walls and watchful across
// the level in the lib copy (a vision of 99 senses the player from any
// distance at which a monster acts at all): the character waiting for them
// dies.
TEST_F(MonsterSession, ACharacterKilledByMonstersGetsItsLastWordsAndItsDump) {
    const auto deadly = [](TempLib& copy) {
        std::string races = copy.read("edit/r_info.txt");
        // I: speed:hit dice:vision:armour:alertness; B: method:effect:damage.
        races = std::regex_replace(races, std::regex("\\nI:[0-9]+:([0-9]+d[0-9]+):[0-9]+:([0-9]+):[0-9]+"),
                                   "\nI:140:$1:99:$2:0");
        races = std::regex_replace(races, std::regex("\\n(B:[A-Z_]+:[A-Z_]+):[0-9]+d[0-9]+"), "\n$1:20d10");
        // Through the walls, the way they head when the sound does not reach them.
        races = std::regex_replace(races, std::regex("\\nF:"), "\nF:PASS_WALL | ");
        copy.write("edit/r_info.txt", races);
    };
    // A monster beside the starting grid may kill before the first command,
    // its last words gone with the keys of the start: that game only ends,
    // and the next seed is played.
    for (int games = 0; games < 5; ++games) {
        start("-o", session_seed + static_cast<uint32_t>(games), deadly);
        if (HasFatalFailure()) return;
        read_last_words();
        const bool struck_at_start = !screen().awaiting_command();
        ASSERT_TRUE(settle()) << game->tmux().screen();
        if (died && struck_at_start) {
            end_dead_game();
            continue;
        }
        for (int round = 0; round < 60 && !died; ++round) {
            // Holding still and resting, it waits for them; walking, it meets them.
            for (const char* key : {",", ",", "R", "4", ",", "6", ",", "8", ",", "2"}) {
                if (died) break;
                send(key);
                if (std::string(key) == "R") send("Enter");
                ASSERT_TRUE(settle()) << key << " is not answered\n" << game->tmux().screen();
            }
        }
        ASSERT_TRUE(died) << "the monsters never came\n" << game->tmux().screen();
        EXPECT_TRUE(words_shown) << "a line of death.txt came before the question";
        EXPECT_NE(screen().top().find("Dump the screen? "), std::string::npos);
        end_dead_game();
        return;
    }
    FAIL() << "every character died before its first command";
}

}  // namespace
