/*
 * Checks how the program ends: the exit status and stderr text of a quit, and how a failed
 * allocation becomes such a quit, along with the ordinary results of the memory wrappers. The
 * fatal paths run inside EXPECT_EXIT, in a child process, so what they change does not reach later
 * tests. The program name and hooks are globals, and a test that installs a hook in the parent
 * puts null back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "terminal/memory.h"
#include "terminal/quit.h"

namespace {

TEST(QuitDeathTest, ExitStatusComesFromTheMessage) {
    program_name = "dremoor";
    // A null or signed message ends silently, hence the empty pattern. The number after the sign
    // is the status, and "+x", which has no digits, gives 0; plain text is printed and gives 1.
    EXPECT_EXIT(quit_with_message(nullptr), testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(quit_with_message("+2"), testing::ExitedWithCode(2), "^$");
    // exit(-3) reaches the parent as 253.
    EXPECT_EXIT(quit_with_message("-3"), testing::ExitedWithCode(253), "^$");
    EXPECT_EXIT(quit_with_message("+x"), testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(quit_with_message("word"), testing::ExitedWithCode(1), "^dremoor: word\n$");
}

TEST(QuitDeathTest, UnnamedProgramShowsAQuestionMark) {
    program_name = nullptr;
    EXPECT_EXIT(log_diagnostic("lost"); std::exit(0), testing::ExitedWithCode(0), "^\\?: lost\n$");
}

int hook_runs = 0;
void counting_hook(const char*) {
    ++hook_runs;
    // The count is 1 here, so the hook quits again. That inner quit must skip the hook, or the
    // count would reach 2 and the line below would print.
    if (hook_runs == 1) quit_with_message("again");  // a quit from inside the hook
    std::fprintf(stderr, "hook ran %d\n", hook_runs);
}

TEST(QuitDeathTest, QuitHookRunsOnceEvenWhenReentered) {
    program_name = "dremoor";
    set_quit_hook(counting_hook);
    EXPECT_EXIT(quit_with_message("first"), testing::ExitedWithCode(1), "^dremoor: again\n$");
    set_quit_hook(nullptr);
}

TEST(QuitDeathTest, CoreLogsThenQuitsWithCoreFailed) {
    program_name = "dremoor";
    EXPECT_EXIT(core("Out of Memory!"), testing::ExitedWithCode(1),
                "^dremoor: Out of Memory!\ndremoor: core\\(\\) failed\n$");
}

TEST(MemoryDeathTest, FailedAllocationsAreFatal) {
    program_name = "dremoor";
    alloc_hook = [](size_t) -> void* { return nullptr; };
    EXPECT_EXIT(mem_allocate(16), testing::ExitedWithCode(1), "Out of Memory!\n.*core\\(\\) failed");
    alloc_hook = nullptr;
}

TEST(MemoryDeathTest, FailedNewIsFatalTheSameWay) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's operator new aborts before any new handler";
#endif
    program_name = "dremoor";
    // Where size_t has 64 bits, 2^62 is still within a char vector's max_size, so reserve throws
    // no length_error and the request reaches operator new, which fails and calls the handler.
    EXPECT_EXIT(
        {
            install_new_handler();
            std::vector<char> huge;
            huge.reserve(size_t(1) << 62);
        },
        testing::ExitedWithCode(1), "Out of Memory!\n.*core\\(\\) failed");
}

TEST(Memory, ClearedBlocksAreZeroWithOrWithoutTheHook) {
    // A hook hands out used memory: the clearing is then the wrapper's own.
    static unsigned char used[4096];
    std::memset(used, 0xAB, sizeof used);
    alloc_hook = [](size_t) -> void* { return used; };
    auto* hooked = mem_allocate_cleared<uint32_t>(1024);
    // Taken out before the first assertion: a failed ASSERT leaves the test at once and would
    // leave the hook installed for later tests.
    alloc_hook = nullptr;
    ASSERT_EQ(static_cast<void*>(hooked), static_cast<void*>(used));
    for (unsigned char byte : used) ASSERT_EQ(byte, 0);

    // Blocks big enough for the system to map them afresh, and small ones.
    for (size_t count : {size_t{16}, size_t{mem_fresh_block_min}, size_t{4} * mem_fresh_block_min}) {
        auto* block = mem_allocate_cleared<uint8_t>(count);
        ASSERT_NE(block, nullptr);
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(block[i], 0) << count << " at " << i;
        // Dirtied before release, so that a later allocation handed this memory again fails the
        // zero check unless it was cleared.
        std::memset(block, 0xCD, count);
        mem_release(block, count);
    }
    EXPECT_EQ(mem_allocate_cleared<uint8_t>(0), nullptr);

    // More big blocks live at once than the system is asked to map: the rest
    // come from the C library, and each goes back the way it came.
    std::vector<uint8_t*> live;
    for (int i = 0; i < 40; ++i) {
        live.push_back(mem_allocate_cleared<uint8_t>(mem_fresh_block_min));
        ASSERT_EQ(live.back()[mem_fresh_block_min - 1], 0) << i;
        live.back()[0] = 1;
    }
    for (uint8_t* block : live) EXPECT_EQ(mem_release(block, mem_fresh_block_min), nullptr);
}

TEST(Memory, ZeroSizesDoNothing) {
    EXPECT_EQ(mem_allocate(0), nullptr);
    static int releases = 0;
    release_hook = [](void*, size_t) -> void* { ++releases; return nullptr; };
    int block = 0;
    EXPECT_EQ(mem_release(&block, 0), nullptr);
    EXPECT_EQ(releases, 0);
    release_hook = nullptr;
    void* memory = mem_allocate(24);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(mem_release(memory, 24), nullptr);
}

}  // namespace
