// The reader of the cast messages that the real-terminal sessions run over
// the message line: the forms it knows, the faults it catches, and a
// message cut by "-more-" read whole.
#include "e2e/cast_messages.h"

#include <gtest/gtest.h>

namespace {

using cast_messages::Reader;

TEST(CastMessages, KnownFormsPassAndAnEmptyNameOrAnUnknownFormIsCaught) {
    struct Case {
        const char* line;
        int casts;
        int faults;
    };
    const Case cases[] = {
        {"The ash drake breathes fire.", 1, 0},
        {"It breathes.", 1, 0},
        {"Your ash drake breathes fire at the cave orc.", 1, 0},
        {"Grip, Farmer Maggot's Dog breathes frost at your meadow adder.", 1, 0},
        {"The ash mage casts a fire bolt. You are hit by fire!", 1, 0},
        {"The ash mage points at you, screaming the word DIE!", 1, 0},
        {"The ash mage points at the cave orc, screaming the word, 'DIE!' The cave orc dies.", 1, 0},
        {"It mumbles. You hear many things appear nearby.", 1, 0},
        {"The ash mage casts a spell, burning the cave orc's eyes.", 1, 0},
        {"The ash mage concentrates on its wounds. The ash mage looks healthier.", 1, 0},
        {"The ash mage tries to cast a spell, but fails.", 1, 0},
        {"The ash mage magically summons its kin.", 1, 0},
        {"The cave orc blinks away. The cave orc gazes at you.", 1, 0},
        {"The cave orc hits you. The cave orc misses you.", 0, 0},
        // An empty name, an empty target and a form the casts never write.
        {"breathes fire.", 1, 1},
        {"The ash drake breathes fire at .", 1, 1},
        {"Your ash drake breathes fog at the cave orc.", 1, 1},
        {"The ash mage casts a spell at you.", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Reader reader;
        reader.read(c.line);
        EXPECT_EQ(reader.casts_seen, c.casts);
        EXPECT_EQ(static_cast<int>(reader.faults.size()), c.faults);
    }
}

TEST(CastMessages, AMessageCutByMoreIsReadWithItsRest) {
    Reader reader;
    reader.read("The cave orc hits you. Your ancient ash drake breathes fire at the -more-");
    // The same screen read again changes nothing.
    reader.read("The cave orc hits you. Your ancient ash drake breathes fire at the -more-");
    EXPECT_EQ(reader.casts_seen, 0);
    reader.read("cave orc. The cave orc dies.");
    EXPECT_EQ(reader.casts_seen, 1);
    EXPECT_EQ(reader.duels_seen, 1);
    EXPECT_TRUE(reader.faults.empty()) << reader.faults.front();
    // Without the cut, the rest alone is no cast.
    Reader fresh;
    fresh.read("breathes fire at the cave orc.");
    EXPECT_EQ(fresh.faults.size(), 1u);
}

}  // namespace
