/*
 * Swaps misplaced pairs inwards from both ends, then sorts the two sides by recursion; a range of
 * fewer than two positions returns at once, calling neither hook.
 */
#include "game/generic_sort.h"

SortCompareHook sort_compare_hook = nullptr;
SortSwapHook sort_swap_hook = nullptr;

void sort_range(void* u, void* v, int lo, int hi) {
    if (lo >= hi) return;
    int a = lo;
    int b = hi;
    for (;;) {
        while (!sort_compare_hook(u, v, b, lo)) --b;
        while (!sort_compare_hook(u, v, lo, a)) ++a;
        if (a >= b) break;
        sort_swap_hook(u, v, a, b);
        ++a;
        --b;
    }
    sort_range(u, v, lo, b);
    sort_range(u, v, b + 1, hi);
}

void sort_by_hooks(void* u, void* v, int n) { sort_range(u, v, 0, n - 1); }
