// Fights on the two-room level for fixed seeds, one line for every game
// turn in which anything changed, compared with tests/golden/fights.
// tools/regen-golden rewrites them when the fights change on purpose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monster/fight_level.h"
#include "support/golden_file.h"

namespace {

class FightGolden : public FightLevelTest {};

TEST_F(FightGolden, FixedSeeds) {
    for (uint32_t seed : {27u, 20261228u}) {
        set_up_fight(seed);
        std::string log;
        std::string last;
        play(300, [&](const std::vector<std::string>& texts) {
            std::string line = state_line();
            for (const std::string& text : texts) line += " \"" + text + "\"";
            if (line == last) return;
            log += line + "\n";
            last = line;
        });
        expect_golden_file("fights/" + std::to_string(seed) + ".txt", log);
        restart();
    }
}

}  // namespace
