/*
 * Looks up object kinds by index and resets the glyphs that things on the map are shown with. The
 * lookups rest on one bounds-checked function, and a bad index yields a null pointer, a blank
 * record, an empty string or false, depending on the caller. The reset works in place on the
 * shared data tables, copying default glyphs over the shown ones before the preference file is
 * loaded.
 */
#include "object/object_kinds.h"

#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/pref_file.h"
#include "data/terrain_file.h"
#include "game/startup.h"
#include "level/field_pool.h"

namespace {
// item_kind returns a reference, so its fallback has to outlive the call; this one lasts as long
// as the program.
const ItemKind blank_kind{};
}  // namespace

ItemKind* kind_record(int kind_index) {
    // The sign is tested before the cast to size_t, and the top index is exclusive: with 500
    // records, 499 is the last one that passes.
    if (kind_index <= 0 || static_cast<size_t>(kind_index) >= item_kinds.count) return nullptr;
    return &item_kinds.records[kind_index];
}

const ItemKind& item_kind(const Item& item) {
    const ItemKind* kind = kind_record(item.kind);
    return kind ? *kind : blank_kind;
}

uint8_t item_kind_level(const Item& item) { return item_kind(item).level; }

const char* item_kind_name(const Item& item) {
    // Asks kind_record rather than item_kind, so name_of is handed only records that belong to the
    // table.
    const ItemKind* kind = kind_record(item.kind);
    return kind ? item_kinds.name_of(*kind) : "";
}

bool kind_shown_glyph(int kind_index, uint8_t& attr, char& ch) {
    const ItemKind* kind = kind_record(kind_index);
    if (!kind) return false;
    attr = kind->display_colour;
    ch = static_cast<char>(kind->display_symbol);
    // The preference files give each flavour its own picture.
    if (kind->flavour != 0) {
        attr = misc_glyph_colours[kind->flavour];
        ch = static_cast<char>(misc_glyph_symbols[kind->flavour]);
    }
    return true;
}

void forget_all_kinds() {
    for (size_t k = 0; k < item_kinds.count; ++k) {
        item_kinds.records[k].aware = 0;
        item_kinds.records[k].tried = 0;
    }
}

// The loops must run before the file is loaded, or the defaults would overwrite the glyphs it
// sets.
void reset_visuals() {
    for (size_t i = 0; i < terrain_kinds.count; ++i) {
        TerrainKind& terrain = terrain_kinds.records[i];
        terrain.display_colour = terrain.default_colour;
        terrain.display_symbol = terrain.default_symbol;
        terrain.second_colour = 0;
        terrain.second_symbol = 0;
    }
    for (size_t i = 0; i < item_kinds.count; ++i) {
        ItemKind& kind = item_kinds.records[i];
        kind.display_colour = kind.default_colour;
        kind.display_symbol = kind.default_symbol;
    }
    for (size_t i = 0; i < monster_races.count; ++i) {
        MonsterRace& race = monster_races.records[i];
        race.display_colour = race.default_colour;
        race.display_symbol = race.default_symbol;
    }
    for (uint16_t i = 0; i < field_kind_count && field_kinds; ++i) {
        field_kinds[i].display_colour = field_kinds[i].default_colour;
        field_kinds[i].display_symbol = field_kinds[i].default_symbol;
    }
    // The program always runs in text mode.
    load_pref_file("font.prf");
    map_state_colours = true;
    // Comes last so that fields pick up their kinds' glyphs as the preference file left them.
    field_reload_all();
}
