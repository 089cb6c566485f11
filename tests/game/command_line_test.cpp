// The command line as a player meets it: the built binary, run as a child.
#include <gtest/gtest.h>

#include "game/program_entry.h"
#include "support/run_program.h"

namespace {

// The expected stderr text is the program's path, the bare message and a newline, so the cases
// below list the message alone.
std::string diagnostic(const std::string& text) { return program_path() + ": " + text + "\n"; }

// Usage goes to stdout and counts as success. Arguments are taken in order and the first bad one
// decides: "-x -dfoo" prints the usage here, while "-dfoo -x" in the next test quits with the
// message about -dfoo.
TEST(CommandLine, BadOptionsPrintTheUsageAndExitZero) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"foo"}, {"-x"}, {"-"}, {"-u"}, {"-m"}, {"-x", "-dfoo"}, {"-n", "plain"}}) {
        ProgramRun run = run_program(args);
        SCOPED_TRACE(args[0]);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.out, program_usage_text);
        EXPECT_EQ(run.err, "");
    }
}

struct FailingRun {
    std::vector<std::string> args;
    std::string message;
};

TEST(CommandLine, ErrorsQuitWithTheirMessageAndStatusOne) {
    // The message quotes the name cut to 31 characters, so 40 letters come back as 31.
    const std::string long_name(40, 'a');
    // The control character's literal is split after \x01 because the hex escape would otherwise
    // take the c and d as further digits.
    const std::vector<FailingRun> cases = {
        {{"-dfoo"}, "Try '-d<what>=<path>' not '-dfoo'"},
        {{"-dfoo", "-x"}, "Try '-d<what>=<path>' not '-dfoo'"},
        {{"-dp=/x"}, "Bad semantics in '-dp=/x'"},
        {{"-u" + long_name}, "The name '" + std::string(31, 'a') + "' is too long!"},
        {{"-uab\x01" "cd"}, "The name 'ab\x01" "cd' contains control chars!"},
        {{"-mfoo"}, "Unable to prepare any 'display module'!"},
        {{"-M", "-mfoo"}, "Unable to prepare any 'display module'!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        ProgramRun run = run_program(c.args);
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, diagnostic(c.message));
    }
}

TEST(CommandLine, NothingBehindDoubleDashIsRead) {
    // Either argument would print the usage if it were read.
    ProgramRun run = run_program({"--", "plain", "-x"});
    EXPECT_EQ(run.out.find("Usage"), std::string::npos);
}

}  // namespace
