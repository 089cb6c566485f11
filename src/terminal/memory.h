// The one wrapper through which the game takes and returns dynamic memory.
#pragma once

#include <cstddef>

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

// At least size bytes, all zero; size 0 gives null. Failure is fatal. Without
// a hook, blocks of mem_fresh_block_min bytes and more are mapped afresh from
// the system and smaller ones come cleared from the C library, so that fresh
// pages are not cleared page by page: the big arrays made at start-up (the
// dungeon, the object list, the wilderness) stay untouched until play uses
// them. Release them with mem_release like any other block.
inline constexpr size_t mem_fresh_block_min = 64 * 1024;
void* mem_allocate_zeroed(size_t size);

// count zeroed records of a plain type; count 0 gives null.
template <typename T>
T* mem_allocate_cleared(size_t count) {
    return static_cast<T*>(mem_allocate_zeroed(count * sizeof(T)));
}

// The same, kept until the program ends: for the arrays a start-up makes for
// the whole run. A later start-up makes new ones, and the older stay valid
// for whatever still points to them; the run's end gives them all back.
void* mem_allocate_zeroed_for_run(size_t size);
template <typename T>
T* mem_allocate_cleared_for_run(size_t count) {
    return static_cast<T*>(mem_allocate_zeroed_for_run(count * sizeof(T)));
}

// Makes failures of operator new take the same fatal path as mem_allocate.
void install_new_handler();
