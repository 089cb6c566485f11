/*
 * Looks up the broken potion's sub-class in a table built at compile time and, where the row says
 * so, sets off a projection centred on the grid where it broke. The caller gets the row's harmful
 * mark whether or not anything was cast; the kind is learned only after a cast.
 */
#include "effect/potion_shatter.h"

#include <array>
#include <cstddef>

#include "effect/projection.h"
#include "effect/projection_types.h"
#include "game/item_use_learning.h"
#include "object/object_kinds.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/rng.h"

namespace {

enum class Spill : uint8_t {
    harmful,   // nothing cast, but what it held would hurt
    harmless,  // nothing cast
    unnamed,   // a row with no projection type: nothing cast either
    cast,
};

// Only a cast row uses the type, radius and damage numbers; the harmful mark is the answer to the
// caller for the other rows too.
struct ShatterRow {
    Spill spill;
    int type;
    int radius;
    int base, dice, sides;  // damage: base, else dice d sides
    bool harmful;
};

constexpr ShatterRow harmful{Spill::harmful, 0, 0, 0, 0, 0, true};
constexpr ShatterRow harmless{Spill::harmless, 0, 0, 0, 0, 0, false};
constexpr ShatterRow unnamed{Spill::unnamed, 0, 0, 0, 0, 0, false};

constexpr ShatterRow cast(int type, int radius, int base, int dice, int sides, bool hurts) {
    return {Spill::cast, type, radius, base, dice, sides, hurts};
}

// Every sub-class from 64 on is an unnamed row.
constexpr int shatter_row_count = 64;
constexpr std::array<ShatterRow, shatter_row_count> shatter_rows = [] {
    std::array<ShatterRow, shatter_row_count> rows{};
    // Rows start as harmless, so a sub-class not listed below casts nothing.
    rows.fill(harmless);
    for (int sval : {0, 1, 2, 5, 13, 16, 17, 18, 19, 20, 21}) rows[sval] = harmful;
    for (int sval : {3, 8, 10, 12, 14, 54}) rows[sval] = unnamed;
    rows[4] = cast(GF_OLD_SLOW, 2, 5, 0, 0, true);
    rows[6] = cast(GF_POIS, 2, 0, 3, 6, true);
    rows[7] = cast(GF_DARK, 2, 0, 0, 0, true);
    rows[9] = cast(GF_OLD_CONF, 2, 0, 0, 0, true);
    rows[11] = cast(GF_OLD_SLEEP, 2, 0, 0, 0, true);
    rows[15] = rows[22] = cast(GF_SHARDS, 2, 0, 25, 25, true);
    rows[23] = cast(GF_DEATH_RAY, 1, 0, 25, 25, true);
    rows[29] = cast(GF_OLD_SPEED, 2, 0, 0, 0, false);
    rows[34] = cast(GF_OLD_HEAL, 2, 0, 2, 3, false);
    rows[35] = cast(GF_OLD_HEAL, 2, 0, 4, 3, false);
    rows[36] = rows[61] = cast(GF_OLD_HEAL, 2, 0, 6, 3, false);
    rows[37] = cast(GF_OLD_HEAL, 2, 0, 10, 10, false);
    rows[38] = rows[39] = cast(GF_OLD_HEAL, 1, 0, 50, 50, false);
    rows[40] = cast(GF_MANA, 1, 0, 10, 10, false);
    return rows;
}();

}  // namespace

bool apply_potion_shatter(int source, int y, int x, int kind) {
    ItemKind* record = kind_record(kind);
    if (record == nullptr) return false;
    const ShatterRow& row =
        record->sval < shatter_row_count ? shatter_rows[static_cast<size_t>(record->sval)] : unnamed;
    if (row.spill != Spill::cast) return row.harmful;
    // A row with dice ignores its base: row 6 rolls 3d6 for 3 to 18, row 4 has no dice and uses 5,
    // and row 7 still casts, with 0.
    const int damage = row.dice > 0 ? dice_sum(row.dice, row.sides) : row.base;
    // PF_JUMP starts the projection at the target itself, so the source's position plays no part.
    // Without PF_GRID the terrain stage is skipped.
    cast_projection(source, row.radius, y, x, damage, row.type, PF_JUMP | PF_ITEM | PF_CREATURES);
    // Whoever broke it, the player sees what it did and learns the kind.
    learn_kind_by_effect(*record);
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT;
    return row.harmful;
}
