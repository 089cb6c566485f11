// A potion that breaks lets its contents loose on the grids around it.
#pragma once

// The potion of the kind breaks at (y, x), the source being 0 for the player
// or a monster index, as for a projection: whether what it held is harmful.
// A kind outside the array does nothing and is not harmful.
bool apply_potion_shatter(int source, int y, int x, int kind);
