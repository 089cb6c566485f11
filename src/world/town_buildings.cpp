#include "world/town_buildings.h"

#include "player/player_record.h"
#include "terminal/format.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "world/stores.h"
#include "world/towns.h"

// By group: weaponmasters, rechargers, blade and armour enchanters, chaos
// shrines, cartographers, libraries, casinos, inns, healers.
const std::array<std::array<BuildingOwner, BUILDING_OWNERS>, BUILDING_OWNER_GROUPS> building_owners = {{
    {{{"Brannoc the Scarred", 150, 0},
      {"Ilsevar Quickhand", 100, 24},
      {"Odrun Mallet", 95, 7},
      {"Kesh Ironbrow", 125, 5},
      {"Fennick Tal", 90, 4}}},
    {{{"Mirela Sparkwright", 100, 2},
      {"Hobb Nettlewick", 110, 22},
      {"Quessa Lorn", 125, 27},
      {"Dabrin Coil", 90, 15},
      {"Yuvel Thane", 95, 9}}},
    {{{"Salvo Grindmere", 100, 6},
      {"Tessaly Edge", 95, 8},
      {"Corvan Whet", 120, 0},
      {"Ulla Brightsteel", 130, 2},
      {"Marik Sunder", 90, 26}}},
    {{{"Gerd Platewell", 100, 19},
      {"Ansha Rivet", 130, 29},
      {"Bollo Hammerstead", 125, 2},
      {"Pell Greaves", 90, 5},
      {"Worna Buckle", 105, 28}}},
    {{{"Xyrrith the Twisted", 120, 0},
      {"Mad Ollo", 130, 19},
      {"Zenobe Flux", 95, 29},
      {"Skarra Veil", 100, 16},
      {"Ghennet Shiver", 110, 23}}},
    {{{"Lorimer Inkfold", 90, 0},
      {"Tamsin Compass", 100, 2},
      {"Oswick Parallax", 110, 25},
      {"Dree Meridian", 125, 4},
      {"Hallan Pace", 95, 9}}},
    {{{"Eldwin Quire", 85, 0},
      {"Sabeth Vellum", 100, 1},
      {"Murrow Index", 110, 26},
      {"Oona Leafturn", 120, 8},
      {"Thibb Margin", 100, 9}}},
    {{{"Lucky Dorn", 100, 0},
      {"Silk Amarra", 100, 1},
      {"Two-Dice Vell", 100, 5},
      {"Fat Jessop", 100, 0},
      {"Nanna Chance", 100, 5}}},
    {{{"Goodwife Berra", 100, 19},
      {"Rusk Tankard", 150, 28},
      {"Old Tam Hearth", 200, 0},
      {"Maudlin Brewer", 250, 9},
      {"Fenna Warmbed", 50, 0}}},
    {{{"Sister Ilvane", 150, 2},
      {"Kettle the Mender", 80, 4},
      {"Doyen Marrow", 100, 3},
      {"Aubra Salve", 120, 0},
      {"Brother Coom", 110, 5}}},
}};

void init_building_slot(int town, int slot, int kind) {
    StoreRecord& store = towns[town].stores[slot];
    store.owner = static_cast<uint8_t>(rng_below(BUILDING_OWNERS));
    store.kind = static_cast<uint8_t>(kind);
    store.closed_until = 0;
    store.insults = store.good_buys = store.bad_buys = 0;
    store.stock_count = 0;
    store.last_visit = 0;
}

void show_building_gold() {
    put_text("Gold Remaining: ", 23, 40);
    char text[16];
    format_into(text, sizeof text, "%9ld", static_cast<long>(player->gold));
    put_text(text, 23, 55);
}

void clear_screen_rows(int first, int last) {
    for (int row = first; row <= last; ++row) put_line("", row, 0);
}

// ---- Stand-ins, until the town buildings lands. ----
void enter_building(int16_t) {}
// ---- End of stand-ins. ----
