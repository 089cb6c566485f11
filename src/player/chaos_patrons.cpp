/*
 * Turns a patron number into a name from a fixed table, testing the range before indexing.
 */
#include "player/chaos_patrons.h"

#include <array>
#include <cstddef>

namespace {

// Indexed from 0. Raising the count without adding a name leaves a null entry.
constexpr std::array<const char*, chaos_patron_count> patron_names = {
    "Vorhask",  "Ysmelde",   "Grauthen", "Ommerax",  "Quellith", "Bazzarod", "Tessimor", "Karrowen",
    "Ulvenet",  "Dreshkane", "Mirrafel", "Sorgolth", "Phenyra",  "Azzumbet", "Collivar", "Nethrasc",
};

}  // namespace

const char* chaos_patron_name(int patron) {
    return patron >= 0 && patron < chaos_patron_count ? patron_names[static_cast<std::size_t>(patron)] : "";
}
