// The item selector reads the player's keys: from the input's first bytes a
// pack, an equipment and a pile at the player's feet (kinds, numbers,
// inscriptions with "!", "@" and digits), the current command, the mode
// bits, a tester class, the list state, the floor options and a few
// replayed answers; the rest are keys, followed by Escapes enough to close
// the dialogue. It must not crash or read a key past the input; it answers
// false or an index the mode and the tester allow; afterwards the tester
// is clear, no list is left shown, row 0 is blank and the other rows are
// as they were.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "game/floor_hooks.h"
#include "game/program_entry.h"
#include "level/grid.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_selector.h"
#include "platform/ibm_display.h"
#include "platform/port_memory.h"
#include "player/player_record.h"
#include "support/key_and_message_state.h"
#include "terminal/key_input.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/quit.h"
#include "terminal/string_pool.h"
#include "terminal/terminal.h"

namespace {

struct Quit {};
// Nothing here catches Quit, so a quit in the middle of the dialogue ends the run as a failure.
void throw_instead_of_quitting(const char*) { throw Quit{}; }

struct KindSpec {
    uint8_t tval, sval;
    const char* name;
};
// Inputs pick a kind by its place in this table, and entry k becomes kind k + 1; a changed order
// gives old inputs other objects.
constexpr KindSpec kind_specs[] = {
    {TV_POTION, 1, "Healing"}, {TV_POTION, 2, "Speed"},    {TV_SCROLL, 1, "Light"},  {TV_SWORD, 4, "& Dagger~"},
    {TV_WAND, 1, "Stone"},     {TV_ROD, 1, "Recall"},      {TV_FOOD, 1, "& Ration~"}, {TV_ARROW, 1, "& Arrow~"},
    {TV_RING, 1, "Protection"}, {TV_SOFT_ARMOR, 1, "& Robe~"}, {TV_LITE, 1, "& Torch~"},
};
constexpr int kind_total = sizeof kind_specs / sizeof kind_specs[0];
constexpr const char* inscriptions[] = {nullptr, "!d", "!*", "@1", "@r2", "@q3", "!q@2", "@0!k", "@", "!"};
// Three bits of the input index this table, so it must keep eight entries; 0 is the cleared
// tester.
constexpr uint8_t tester_classes[] = {0, TV_POTION, TV_SCROLL, TV_SWORD, TV_WAND, TV_ROD, TV_FOOD, TV_ARROW};

std::vector<ItemKind> kinds;
std::string kind_names;

void prepare() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    install_floor_hooks();
    // One more than the table, because record 0 stays blank: kind 0 marks an empty slot.
    kinds.assign(kind_total + 1, ItemKind{});
    kind_names.assign(1, '\0');
    for (int k = 0; k < kind_total; ++k) {
        ItemKind& kind = kinds[static_cast<size_t>(k + 1)];
        kind.name = static_cast<uint32_t>(kind_names.size());
        kind_names += kind_specs[k].name;
        kind_names += '\0';
        kind.tval = kind_specs[k].tval;
        kind.sval = kind_specs[k].sval;
        kind.weight = 10;
        kind.cost = 10;
        kind.aware = 1;
        kind.display_symbol = '!';
        kind.display_colour = 1;
    }
    // Taken once both blocks are complete, as adding to them could move them.
    item_kinds.records = kinds.data();
    item_kinds.count = kinds.size();
    item_kinds.names.bytes = kind_names.data();
    item_kinds.names.capacity = static_cast<uint32_t>(kind_names.size());
    allocate_dungeon_grid();
    // More than the 30 objects an input can lay on the floor.
    allocate_item_list(64);
    grid_at = grid_in_dungeon;
    level_min_y = level_min_x = 0;
    level_max_y = DUNGEON_ROWS;
    level_max_x = DUNGEON_COLUMNS;
}

// The input's bytes, read one at a time; 0 once used up.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
};

// Takes two bytes. With 12 and 0x1E the kind is 1 + 12 % 11 = 2, a Speed potion; the low bits give
// 1 + 2 = 3 of them, known, and the high half gives inscription 1, "!d". Bit 3 matters to rods
// only.
Item object_from(Bytes& in) {
    const uint8_t what = in.next();
    const uint8_t more = in.next();
    Item item{};
    const int kind = 1 + what % kind_total;
    const ItemKind& record = kinds[static_cast<size_t>(kind)];
    item.kind = static_cast<int16_t>(kind);
    item.tval = record.tval;
    item.sval = record.sval;
    item.wgt = record.weight;
    item.cost = record.cost;
    item.number = static_cast<uint8_t>(1 + (more & 3));
    if (more & 4) item.ident |= IDENT_KNOWN;
    if (item.tval == TV_ROD && (more & 8)) item.timeout = 5;
    const char* note = inscriptions[(more >> 4) % (sizeof inscriptions / sizeof inscriptions[0])];
    if (note) item.inscription = intern_string(note);
    return item;
}

void reset_state() {
    clear_inventory();
    // Starts at 1 because index 0 means no object: it ends a grid's chain and is what
    // take_item_slot gives when it has none.
    for (int i = 1; i < item_list_capacity; ++i) clear_item(item_list[i]);
    item_high_water = 1;
    item_live_count = 0;
    for (int y = 0; y < DUNGEON_ROWS; ++y)
        for (int x = 0; x < DUNGEON_COLUMNS; ++x) dungeon_rows[y][x] = GridCell{0, FEAT_FLOOR, 0, 0, 0, 0, 0};
    // The key reader and message line as a new program has them; no game is
    // in play here.
    reset_key_and_message_state();
    item_tester_class = 0;
    item_tester_hook = nullptr;
    item_tester_show_all = 0;
    player->skip_more = 1;
    player->window = 0;
    player->y = 10;
    player->x = 20;
    player->realm1 = 2;
    player->realm2 = 0;
}

// Judges the answer apart from the selector. The selector has cleared the tester by then, so the
// tester is put back while the slots and objects are tested, and the cleared value is restored for
// the caller's own check. Indexes from 0 up are pack or equipment slots; a negative one is a floor
// object, -3 being item_list[3].
bool answer_allowed(int index, int mode, uint8_t tester) {
    const uint8_t saved = item_tester_class;
    item_tester_class = tester;
    bool allowed = false;
    if (index >= 0 && index <= INVEN_OVERFLOW) allowed = (mode & USE_PACK) && slot_usable(index);
    else if (index >= INVEN_WIELD && index < inventory_slot_count) allowed = (mode & USE_EQUIPMENT) && slot_usable(index);
    else if (index < 0 && -index < item_high_water) {
        const Item& item = item_list[-index];
        // Being a live object is not enough: it must also lie on the player's own grid.
        allowed = (mode & USE_FLOOR) && item.kind != 0 && item.y == player->y && item.x == player->x &&
                  item_passes_tester(item);
    }
    item_tester_class = saved;
    return allowed;
}

}  // namespace

// The set-up bytes are read in a fixed order, and whatever is left becomes keys. The screen is
// drawn and recorded before the selector runs, then compared afterwards, whether or not an item
// was chosen.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepare();
    reset_state();
    Bytes in{data, size};
    const uint8_t flags = in.next();
    option_byte(opt::easy_floor) = flags & 1;
    option_byte(opt::other_query_flag) = (flags >> 1) & 1;
    option_byte(opt::carry_query_flag) = (flags >> 2) & 1;
    player->command_see = (flags >> 3) & 1;
    static constexpr int16_t views[] = {USE_EQUIPMENT, USE_PACK, USE_FLOOR, 0};
    player->command_wrk = views[(flags >> 4) & 3];
    option_byte(opt::show_weights) = (flags >> 6) & 1;
    option_byte(opt::show_labels) = (flags >> 7) & 1;
    option_byte(opt::use_color) = 1;
    option_byte(opt::quick_messages) = 0;
    const uint8_t choice = in.next();
    // Mode 0 is possible and permits no source, so any item chosen under it fails the check.
    const int mode = choice & 7;
    const uint8_t tester = tester_classes[(choice >> 3) & 7];
    player->command_code = static_cast<int16_t>(in.next() & 0x7f);

    const uint8_t counts = in.next();
    // 0 to 24 objects, filled from slot 0 without a gap.
    const int pack = counts % 25;
    for (int slot = 0; slot < pack; ++slot) {
        inventory[static_cast<size_t>(slot)] = object_from(in);
        ++player->pack_count;
    }
    const uint16_t worn = static_cast<uint16_t>(in.next() | in.next() << 8);
    for (int slot = INVEN_WIELD; slot < inventory_slot_count; ++slot) {
        // Bit n of the word fills slot INVEN_WIELD + n, so gaps between worn items do occur.
        if (!(worn & (1u << (slot - INVEN_WIELD)))) continue;
        inventory[static_cast<size_t>(slot)] = object_from(in);
        ++player->equip_count;
    }
    const int floor = in.next() % 31;
    for (int k = 0; k < floor; ++k) {
        const int16_t index = take_item_slot();
        if (index == 0) break;
        Item& item = item_list[index];
        item = object_from(in);
        // The place and the link must follow the assignment, which overwrites the whole record.
        item.y = player->y;
        item.x = player->x;
        item.marked = 1;
        GridCell& cell = grid_at(player->y, player->x);
        // Each object goes in at the head, so the last one made is the first in the pile.
        item.next_item = cell.object_head;
        cell.object_head = index;
    }
    const int replays = in.next() % 4;
    for (int k = 0; k < replays; ++k) push_repeat_key(static_cast<int16_t>(in.next() | in.next() << 8));
    // Back to the start, so that the replay begins with the first answer pushed.
    repeat_queue.read_position = 0;

    MemoryPort port;
    // Starts where the set-up stopped reading, so no byte serves twice; an input used up by the
    // set-up leaves only the Escapes.
    for (size_t i = in.at; i < size; ++i) port.add_key(pc_ascii_event(static_cast<char>(data[i] & 0x7f)), 1);
    for (int k = 0; k < 40; ++k) port.add_key(pc_ascii_event('\x1b'), 1);
    ibm_display_reset_colours();
    ibm_display_start_with(&port);
    set_quit_hook(throw_instead_of_quitting);
    // Each row starts one column further along than the row above, so a row restored at the wrong
    // height is noticed.
    for (int y = 1; y < 24; ++y) put_text("the map below the lists", y, y);
    terminal_refresh();
    std::vector<std::string> before;
    for (int y = 1; y < 24; ++y) before.push_back(port.row_text(y));

    // Set last, since reset_state clears it and the set-up needs no tester.
    item_tester_class = tester;
    int index = 0;
    bool chosen = false;
    try {
        chosen = choose_item(&index, "Use which item? ", "You have nothing to use.", mode);
    } catch (const KeyScriptExhausted&) {
        std::abort();  // read a key past the input and its Escapes
    }
    // Brings the port's rows up to date before they are compared.
    terminal_refresh();
    if (chosen && !answer_allowed(index, mode, tester)) std::abort();
    if (item_tester_class != 0 || item_tester_hook != nullptr || player->command_see != 0) std::abort();
    // Row 0 is blank but for the failure text of an empty choice.
    const std::string top = port.row_text(0);
    // rfind from position 0 tests for a prefix, so blanks after the failure text do not matter.
    if (top.find_first_not_of(' ') != std::string::npos && top.rfind("You have nothing to use.", 0) != 0) std::abort();
    for (int y = 1; y < 24; ++y)
        if (port.row_text(y) != before[static_cast<size_t>(y - 1)]) std::abort();

    set_quit_hook(nullptr);
    quit_hook_release_windows(nullptr);
    // The port is a local object, so the terminal is let go before it is destroyed and the next
    // input starts a new one.
    current_terminal = nullptr;
    return 0;
}
