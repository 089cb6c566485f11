// The six spoiler files written from the spoiler fixture, against their
// stored copies in tests/golden/spoilers (tools/regen-golden rewrites them).
#include <gtest/gtest.h>

#include <string>

#include "debug/artifact_spoiler.h"
#include "debug/monster_spoilers.h"
#include "debug/power_spoilers.h"
#include "debug/spoiler_files.h"
#include "debug/spoiler_lib_fixture.h"
#include "support/golden_file.h"

namespace {

// Takes its kinds, races and artifacts from the fixture's small text files, so a change to the
// shipped data leaves the object, monster and artifact copies valid.
class SpoilerGolden : public SpoilerLibTest {
protected:
    // The name serves three times: as the file the writer creates, as the file read back from the
    // user directory and as the stored copy under spoilers/.
    void expect_golden(void (*writer)(const char*), const char* name) {
        restart();
        run_to_end([writer, name] { writer(name); });
        // Checked before the comparison, so a write that failed shows its own message and not just
        // a difference in the text.
        EXPECT_EQ(row(0), "Successfully created a spoiler file.") << name;
        expect_golden_file(std::string("spoilers/") + name, own_lib->read(std::string("user/") + name));
    }
};

TEST_F(SpoilerGolden, TheObjectList) { expect_golden(write_basic_items_spoiler, "obj-desc.spo"); }
TEST_F(SpoilerGolden, TheArtifactList) { expect_golden(write_artifact_spoiler, "artifact.spo"); }
TEST_F(SpoilerGolden, TheBriefMonsterList) { expect_golden(write_monster_brief_spoiler, "mon-desc.spo"); }
TEST_F(SpoilerGolden, TheFullMonsterList) { expect_golden(write_monster_full_spoiler, "mon-info.spo"); }
TEST_F(SpoilerGolden, TheMutations) { expect_golden(write_mutation_spoiler, "mutation.spo"); }
TEST_F(SpoilerGolden, TheRacialPowers) { expect_golden(write_racial_power_spoiler, "rac-pow.spo"); }

}  // namespace
