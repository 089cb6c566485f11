#include "object/object_kinds.h"

#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/pref_file.h"
#include "data/terrain_file.h"
#include "game/startup.h"
#include "level/field_pool.h"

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
    field_reload_all();
}
