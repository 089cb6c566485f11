// An in-place quicksort that never touches the data: it sorts positions
// through a compare hook and a swap hook, so that parallel arrays move together.
#pragma once

// True when the entry at position a goes before or with the one at b. u and
// v are the caller's two pointers, passed through unchanged.
using SortCompareHook = bool (*)(void* u, void* v, int a, int b);
using SortSwapHook = void (*)(void* u, void* v, int a, int b);
extern SortCompareHook sort_compare_hook;
extern SortSwapHook sort_swap_hook;

// Sorts positions 0..n-1; the caller stores both hooks first.
void sort_by_hooks(void* u, void* v, int n);
// The recursive worker over lo..hi, its pivot at position lo.
void sort_range(void* u, void* v, int lo, int hi);
