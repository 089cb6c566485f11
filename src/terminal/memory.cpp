#include "terminal/memory.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>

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

void* mem_allocate_zeroed(size_t size) {
    if (size == 0) return nullptr;
    if (!alloc_hook) {
        if (void* memory = std::calloc(1, size)) return memory;
    }
    void* memory = mem_allocate(size);
    if (memory) std::memset(memory, 0, size);
    return memory;
}

void* mem_release(void* memory, size_t size) {
    if (size == 0) return nullptr;
    if (release_hook)
        release_hook(memory, size);
    else
        std::free(memory);
    return nullptr;
}

static void new_failed() { core("Out of Memory!"); }

void install_new_handler() { std::set_new_handler(new_failed); }

void map_large_blocks_fresh() { mallopt(M_MMAP_THRESHOLD, mem_fresh_block_min); }
