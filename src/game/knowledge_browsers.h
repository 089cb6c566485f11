// The knowledge browsers: known monster races and known flavoured object
// kinds by group, and the alchemy browser over the known potions. Groups
// stand on the left, members on the right, 16 rows of each.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int browse_rows = 16;

// The known races of the monster group, in race order, and a total row (-1)
// at the end; with first_only the first member alone before it.
std::vector<int> collect_group_monsters(int group, bool first_only);
// The known, flavoured, generated kinds of the object group, in kind order.
std::vector<int> collect_group_objects(int group);
// One key on the browser's two columns: the key's direction moves the active
// column's cursor (3 and 9 by 16 rows), or moves to the other column; a new
// group puts the member cursor on its first row.
void browse_step(uint8_t key, int& column, int& group_cursor, int group_count, int& member_cursor,
                 int member_count);

void browse_known_monsters();
void browse_known_objects();
void browse_alchemy_knowledge();
