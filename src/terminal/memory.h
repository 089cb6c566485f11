// The one wrapper through which the game takes and returns dynamic memory.
#pragma once

#include <cstddef>
#include <cstring>

using AllocHook = void* (*)(size_t size);
using ReleaseHook = void* (*)(void* memory, size_t size);
using OutOfMemoryHook = void* (*)(size_t size);

extern AllocHook alloc_hook;
extern ReleaseHook release_hook;
extern OutOfMemoryHook out_of_memory_hook;

// At least size bytes, not cleared; size 0 gives null. Failure is fatal.
void* mem_allocate(size_t size);
// Always null, so callers store it back; size 0 releases nothing.
void* mem_release(void* memory, size_t size);
void* handle_out_of_memory(size_t size);

// count zeroed records of a plain type; count 0 gives null.
template <typename T>
T* mem_allocate_cleared(size_t count) {
    void* memory = mem_allocate(count * sizeof(T));
    if (memory) std::memset(memory, 0, count * sizeof(T));
    return static_cast<T*>(memory);
}

// Makes failures of operator new take the same fatal path as mem_allocate.
void install_new_handler();
