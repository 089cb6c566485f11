#include "terminal/memory.h"

#include <sys/mman.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "terminal/quit.h"

AllocHook alloc_hook = nullptr;
ReleaseHook release_hook = nullptr;
OutOfMemoryHook out_of_memory_hook = nullptr;

void* handle_out_of_memory(size_t size) {
    if (out_of_memory_hook) return out_of_memory_hook(size);
    core("Out of Memory!");
}

void* mem_allocate(size_t size) {
    if (size == 0) return nullptr;
    void* memory = alloc_hook ? alloc_hook(size) : std::malloc(size);
    if (!memory) return handle_out_of_memory(size);
    return memory;
}

namespace {

// The big zeroed blocks mapped straight from the system. Only a few are ever
// live, so a short table finds them again when they are released.
struct MappedBlock {
    void* memory;
    size_t size;
};
std::array<MappedBlock, 32> mapped_blocks{};

void* map_fresh_block(size_t size) {
    for (MappedBlock& block : mapped_blocks) {
        if (block.memory) continue;
        void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return nullptr;
        block = {memory, size};
        return memory;
    }
    return nullptr;
}

bool unmap_fresh_block(void* memory) {
    for (MappedBlock& block : mapped_blocks) {
        if (!memory || block.memory != memory) continue;
        munmap(block.memory, block.size);
        block = {};
        return true;
    }
    return false;
}

// The blocks kept for the run. One made through a hook is the hook's owner's
// to give back; the others go when the program ends, whatever hook is set then.
struct RunBlocks {
    std::vector<MappedBlock> blocks;
    ~RunBlocks() {
        for (const MappedBlock& block : blocks)
            if (!unmap_fresh_block(block.memory)) std::free(block.memory);
    }
};

RunBlocks& run_blocks() {
    static RunBlocks kept;
    return kept;
}

}  // namespace

void* mem_allocate_zeroed_for_run(size_t size) {
    const bool hooked = alloc_hook != nullptr;
    void* memory = mem_allocate_zeroed(size);
    if (memory && !hooked) run_blocks().blocks.push_back({memory, size});
    return memory;
}

void* mem_allocate_zeroed(size_t size) {
    if (size == 0) return nullptr;
    if (!alloc_hook) {
        if (size >= mem_fresh_block_min) {
            if (void* memory = map_fresh_block(size)) return memory;
        }
        if (void* memory = std::calloc(1, size)) return memory;
    }
    void* memory = mem_allocate(size);
    if (memory) std::memset(memory, 0, size);
    return memory;
}

void* mem_release(void* memory, size_t size) {
    if (size == 0) return nullptr;
    if (unmap_fresh_block(memory)) return nullptr;
    if (release_hook)
        release_hook(memory, size);
    else
        std::free(memory);
    return nullptr;
}

static void new_failed() { core("Out of Memory!"); }

void install_new_handler() { std::set_new_handler(new_failed); }
