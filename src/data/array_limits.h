// The sizes of every data array and level list, as "misc.txt" sets them.
#pragma once

#include <cstddef>
#include <cstdint>

// Each limit stays 0 until a line sets it.
struct ArrayLimits {
    uint16_t quest_count;        // Q
    uint16_t race_count;         // R
    uint16_t item_kind_count;    // K
    uint16_t vault_count;        // V
    uint16_t terrain_count;      // F
    uint16_t artifact_count;     // A
    uint16_t ego_count;          // E
    uint16_t object_list_size;   // O
    uint16_t monster_list_size;  // M
    uint16_t field_kind_count;   // T
    uint16_t field_list_size;    // D
    uint32_t wilderness_size;    // WS: the wilderness is WS x WS cells
    uint16_t wild_node_count;    // WN
    uint16_t wild_kind_count;    // WT
    uint16_t town_count;         // WP
};

extern ArrayLimits array_limits;

// Reads "misc.txt" (errors are reported and start-up goes on); 0.
int load_array_limits();

// Applies the text after "M:" (cut in place): 0, or 1 when it has fewer
// than two fields. Unknown keys are ignored.
int apply_limit_line(char* text);

// The diagnostic naming the first limit that later code cannot live with:
// true with it in message (cut to size), or false when every limit fits.
// Start-up quits with it as a broken lib directory.
bool find_array_limit_fault(char* message, size_t size);
