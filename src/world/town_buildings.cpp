/*
 * Runs a player's visit to a town building and sets up the building's record. A visit finds the
 * store slot under the player, draws the screen and then loops, reading one command at a time and
 * passing it on until the key asks to leave. The menu and the services are field actions on the
 * player's grid, run with a price factor worked out from the keeper's race and inflation and the
 * player's race and charisma. A key goes to the services first, and what they leave unanswered is
 * tried as an ordinary store command.
 */
#include "world/town_buildings.h"

#include <algorithm>

#include "data/field_kind_file.h"
#include "game/command_reader.h"
#include "game/interface_commands.h"
#include "level/field_actions.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/view.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/colours.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"
#include "world/store_prices.h"
#include "world/store_screen.h"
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

// The entrance position x and y is not set here; laying out the town's plan writes it.
void init_building_slot(int town, int slot, int kind) {
    StoreRecord& store = towns[town].stores[slot];
    store.owner = static_cast<uint8_t>(rng_below(BUILDING_OWNERS));
    store.kind = static_cast<uint8_t>(kind);
    store.closed_until = 0;
    store.insults = store.good_buys = store.bad_buys = 0;
    store.stock_count = 0;
    store.last_visit = 0;
}

// The number starts on the label's trailing space at column 55. Its fixed width of nine lets a
// smaller amount overwrite the digits of a larger one.
void show_building_gold() {
    put_text("Gold Remaining: ", 23, 40);
    char text[16];
    format_into(text, sizeof text, "%9ld", static_cast<long>(player->gold));
    put_text(text, 23, 55);
}

void clear_screen_rows(int first, int last) {
    for (int row = first; row <= last; ++row) put_line("", row, 0);
}

const BuildingOwner& building_keeper(const FieldRecord& entrance, const StoreRecord& building) {
    const int group = entrance.data[0];
    const int row = building.owner;
    // Both indexes come from stored bytes, so they are checked before the table is read.
    if (group >= BUILDING_OWNER_GROUPS || row >= BUILDING_OWNERS) return building_owners[0][0];
    return building_owners[static_cast<size_t>(group)][static_cast<size_t>(row)];
}

int32_t building_price_factor(const FieldRecord& entrance, const StoreRecord& building) {
    const BuildingOwner& keeper = building_keeper(entrance, building);
    // The clamp keeps the index inside the charisma table.
    const int charisma = std::clamp<int>(player->stat_index[STAT_CHR], 0, stat_index_count - 1);
    const int32_t factor = race_price_factor(keeper.race, player->race_id) +
                           charisma_price_factors[static_cast<size_t>(charisma)] + 100;
    // A percentage, multiplied before the division so that little is lost to rounding down:
    // adjustments of 10 in all with an inflation of 95 give 110 * 95 / 100 = 104.
    return factor * keeper.inflation / 100;
}

namespace {

int16_t* fields_here() { return &grid_at(player->y, player->x).field_head; }

const char* field_kind_name(const FieldRecord& entrance) {
    // Kind 0 and below count as no kind. The empty string keeps a null name out of the title's %s.
    if (entrance.kind <= 0 || entrance.kind >= field_kind_count || !field_kinds[entrance.kind].name) return "";
    return field_kinds[entrance.kind].name;
}

void put_exit_line() { put_text(" ESC) Exit building", 23, 0); }

// Keeps the low five bits of the letter: 'R' is 0x52, so its control key is 0x12.
constexpr uint8_t ctrl_key(char c) { return static_cast<uint8_t>(c & 0x1f); }

}  // namespace

void draw_building_screen(const FieldRecord& entrance, const StoreRecord& building) {
    // A local copy, because the actions get its address; the services later work out the factor
    // afresh.
    FieldBuildingAction factor = building_price_factor(entrance, building);
    const BuildingOwner& keeper = building_keeper(entrance, building);
    terminal_blank_all();
    char title[160];
    format_into(title, sizeof title, "%s (%s) %s", keeper.name, race_record(keeper.race).name,
                field_kind_name(entrance));
    put_text(title, 2, 1);
    put_text("You may:", 19, 0);
    field_run_slot_list(fields_here(), FIELD_SLOT_STORE_FIRST, &factor);
    put_exit_line();
    show_building_gold();
}

uint8_t run_building_service(const FieldRecord& entrance, const StoreRecord& building) {
    FieldBuildingAction answer = building_price_factor(entrance, building);
    // One variable serves both ways: it goes in as the price factor and is read back as the
    // answer. An action has to overwrite it, or the factor's own low byte would count as the
    // answer.
    field_run_slot_list(fields_here(), FIELD_SLOT_STORE_SECOND, &answer);
    // The redraw test needs the whole value, before the return cuts it to its low byte.
    if (answer == BUILDING_KEY_REDRAW) draw_building_screen(entrance, building);
    return static_cast<uint8_t>(answer & 0xff);
}

bool building_dispatch_key(const FieldRecord& entrance, const StoreRecord& building) {
    track_repeat_command();
    // Done before the services run, so that they already see the translated key.
    if (option_on(opt::rogue_like_commands) && player->command_code == 'l') player->command_code = 'x';
    // Any answer but 0 means the key was used up, and the visit goes on. Escape is therefore
    // looked at after the services have passed on it.
    if (run_building_service(entrance, building) != 0) return false;
    const int code = player->command_code;
    if (code == key_escape) return true;
    if (code == '\r') return false;
    if (dispatch_ordinary_store_key(code)) {
        // After these two commands the whole screen is drawn again; the visit's loop repaints just
        // the top message row and the bottom rows.
        if (code == 'C' || code == ctrl_key('R')) draw_building_screen(entrance, building);
        return false;
    }
    show_message("That command does not work in buildings.");
    return false;
}

void enter_building(int16_t entrance_index) {
    // Looked up before anything is changed, so a failed search can simply return.
    const int slot = find_store_slot_here();
    if (slot < 0) {
        show_message("Could not locate building!");
        return;
    }
    const FieldRecord& entrance = field_list[entrance_index];
    const StoreRecord& building = towns[player->town_index].stores[slot];
    clear_view_grids();
    ++screen_busy;
    player->command_count = 0;
    player->command_repeat = 0;
    player->command_queued = 0;
    draw_building_screen(entrance, building);
    bool leave = false;
    while (!leave) {
        put_line("", 1, 0);
        // This also wipes row 23, so the exit line and the gold must be put back after it, with
        // the gold as the last command left it.
        clear_rows_from(21);
        put_exit_line();
        show_building_gold();
        read_next_command(COMMAND_READ_BUILDING);
        leave = building_dispatch_key(entrance, building);
        // Set outright, not counted, so the value is 1 again whatever the command did to it before
        // the pending work runs.
        screen_busy = 1;
        run_pending_notices();
        run_pending_updates_and_redraws();
    }
    leave_store_screen();
}
