// Object records as a savefile hands them over: any numbers in any field.
// Naming at every mode, valuing, stacking and the information screen must
// stay inside their tables, and no name may pass 79 characters. The first
// byte sets the options and missile state the rules read; then come records
// of 70 bytes, every field in order, little-endian.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "object/flavours.h"
#include "object/inventory.h"
#include "object/item_flags.h"
#include "object/item_information.h"
#include "object/item_names.h"
#include "object/item_stacking.h"
#include "object/item_value.h"
#include "platform/ibm_display.h"
#include "platform/port_memory.h"
#include "player/player_record.h"
#include "terminal/option_table.h"
#include "terminal/string_pool.h"

// One block of tables serves the whole process: it is built on the first call, and item_kinds and
// monster_races then point straight into these vectors and strings, so nothing may grow them
// afterwards. Each input sets the options, decodes up to eight records and sends each one through
// naming, valuing, stacking and the information screen. Stacking works on the records in place, so
// a record may already have been changed by the one before it when its turn comes.
static MemoryPort* port = nullptr;
static std::vector<ItemKind> kinds;
static std::vector<MonsterRace> races;
static std::string kind_names;
static std::string race_names;

// Returns an offset and not a pointer, because the block may move in memory as later names are
// added. The block starts as a single NUL, so offset 0 is the empty name and the first name added
// gets offset 1.
static uint32_t add_name(std::string& block, const std::string& name) {
    const uint32_t at = static_cast<uint32_t>(block.size());
    block += name;
    block += '\0';
    return at;
}

// Kinds of every class the names treat apart, with patterns of every shape.
static void make_world() {
    // The 32 classes with eight svals each give 256 kinds, numbered from 1 behind the blank record
    // 0.
    static const uint8_t classes[] = {1,  3,  5,  7,  8,  9,  16, 17, 18, 19, 20, 21, 23, 30, 36, 38, 39, 40,
                                      45, 55, 65, 66, 70, 75, 77, 80, 90, 93, 96, 100, 0,  200};
    static const char* patterns[] = {"& Thing~ of #", "Plain", "& Box~", "#~ & ~#", "", "&", "& # Sash~",
                                     "& Long Name Of Something Quite Long Indeed, With More Words Still~"};
    kind_names.assign(1, '\0');
    kinds.assign(1, ItemKind{});
    for (size_t c = 0; c < std::size(classes); ++c)
        for (int sval : {0, 1, 13, 19, 32, 37, 60, 255}) {
            ItemKind kind{};
            kind.tval = classes[c];
            kind.sval = static_cast<uint8_t>(sval);
            // Runs from -1 to 5, so negative and zero values occur: sval 0 gives -1 and sval 13
            // gives 5.
            kind.pval = static_cast<int16_t>(sval % 7 - 1);
            kind.dice = static_cast<uint8_t>(sval % 5);
            kind.sides = static_cast<uint8_t>(sval % 3);
            kind.cost = sval * 10;
            // The first word has one bit, bit 31 for sval 255; the second has two neighbouring
            // bits that move with the class; the third is set for odd svals only.
            kind.flags = {0x1u << (sval % 32), 0x3u << (c % 30), (sval & 1) ? ITEM3_LITE | ITEM3_EASY_KNOW : 0};
            kind.tried = static_cast<uint8_t>(sval & 1);
            kind.name = add_name(kind_names, patterns[(c + static_cast<size_t>(sval)) % std::size(patterns)]);
            kinds.push_back(kind);
        }
    // The addresses are taken only after the last push_back and the last name, since growth could
    // move either block.
    item_kinds.records = kinds.data();
    item_kinds.count = kinds.size();
    item_kinds.names.bytes = kind_names.data();
    item_kinds.names.capacity = static_cast<uint32_t>(kind_names.size());

    race_names.assign(1, '\0');
    races.assign(1, MonsterRace{});
    for (const char* name : {"Orc", "Bear", "Unique One", ""}) {
        MonsterRace race{};
        race.name = add_name(race_names, name);
        // The size before the push is the race's own index, so the levels are 40, 80, 120 and 160,
        // and index 3 is the unique one.
        race.level = static_cast<uint8_t>(races.size() * 40);
        race.flags[0] = races.size() == 3 ? MONSTER1_UNIQUE : 0;
        races.push_back(race);
    }
    monster_races.records = races.data();
    monster_races.count = races.size();
    monster_races.names.bytes = race_names.data();
    monster_races.names.capacity = static_cast<uint32_t>(race_names.size());

    // Texts with and without a "#", the longest 601 characters, far more than a name may hold.
    for (const std::string& text : {std::string("note"), std::string("a#b"), std::string("#"),
                                    std::string(300, 'i') + "#" + std::string(300, 'j'), std::string(150, 'n')})
        intern_string(text.c_str());
    shuffle_flavours();
    // Set near the end of the set-up: a port that is not null is also the sign that the tables
    // exist.
    port = new MemoryPort;
    ibm_display_start_with(port);
}

// Reads without a bounds check, so the caller must make sure that a whole record lies ahead.
struct Bytes {
    const uint8_t* at;
    uint8_t u8() { return *at++; }
    uint16_t u16() {
        const uint16_t v = static_cast<uint16_t>(at[0] | at[1] << 8);
        at += 2;
        return v;
    }
    int16_t s16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() {
        // The low half needs its own statement: the operands of | may be evaluated in either
        // order, and both calls move the cursor.
        const uint32_t low = u16();
        return low | static_cast<uint32_t>(u16()) << 16;
    }
    int32_t s32() { return static_cast<int32_t>(u32()); }
};

static constexpr size_t record_bytes = 70;  // every field, no padding

// The order of the reads is the input format. Their widths must add up to record_bytes, or the
// last fields would be read beyond the record.
static Item read_item(Bytes in) {
    Item item{};
    item.kind = in.s16();
    item.y = in.s16();
    item.x = in.s16();
    item.tval = in.u8();
    item.sval = in.u8();
    item.pval = in.s16();
    item.discount = in.u8();
    item.number = in.u8();
    item.wgt = in.s16();
    item.to_h = in.s16();
    item.to_d = in.s16();
    item.to_a = in.s16();
    item.ac = in.s16();
    item.timeout = in.s16();
    item.dd = in.u8();
    item.ds = in.u8();
    item.ident = in.u8();
    item.marked = in.u8();
    item.inscription = in.s16();
    item.name = in.s16();
    item.flags1 = in.u32();
    item.flags2 = in.u32();
    item.flags3 = in.u32();
    item.known_flags1 = in.u32();
    item.known_flags2 = in.u32();
    item.known_flags3 = in.u32();
    item.next_item = in.s16();
    item.held_by = in.s16();
    item.cost = in.s32();
    item.feeling = in.u8();
    item.activate = in.u8();
    item.recharge_base = in.s16();
    item.recharge_dice = in.s16();
    return item;
}

static void check_name(const char* name) {
    // The callers' buffer of 200 is larger than the limit, so a name that is too long shows up
    // here and is not hidden by the buffer's end.
    if (std::strlen(name) > item_name_length) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (port == nullptr) make_world();
    if (size < 1) return 0;
    const uint8_t setup = data[0];
    option_byte(opt::plain_descriptions) = setup & 1;
    option_byte(opt::ironman_drusk) = (setup >> 1) & 1;
    option_byte(opt::stack_allow_items) = (setup >> 2) & 1;
    option_byte(opt::stack_force_notes) = (setup >> 3) & 1;
    option_byte(opt::stack_force_costs) = (setup >> 4) & 1;
    player->ammo_tval = (setup & 0x20) ? TV_ARROW : 0;
    player->shots = static_cast<int16_t>(setup >> 6);
    // The top bit belongs to the shots as well, so 2 or 3 shots come with 100 energy and 0 or 1
    // with none.
    player->shot_energy = static_cast<uint8_t>((setup >> 7) * 100);
    player->ammo_multiplier = 3;

    std::vector<Item> items;
    // Only whole records count: 141 bytes give two, 140 give one, and the tail is ignored.
    for (size_t at = 1; at + record_bytes <= size && items.size() < 8; at += record_bytes)
        items.push_back(read_item(Bytes{data + at}));
    if (items.empty()) return 0;
    // Whatever the last record is goes into the bow slot, so the missile rules may meet any object
    // there.
    inventory[INVEN_BOW] = items.back();

    for (size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        char name[200];
        for (int mode = 0; mode < 32; ++mode) {
            describe_item(name, sizeof name, item, (mode & 1) != 0, mode);
            check_name(name);
        }
        describe_item_fully_known(name, sizeof name, item, true, 3);
        check_name(name);
        (void)item_value(item);
        (void)item_flags_value(item, item.pval);
        uint32_t f1, f2, f3;
        item_flags(item, f1, f2, f3);
        item_known_flags(item, f1, f2, f3);
        (void)describe_activation(item);
        // The last record is paired with the first, and a single record with itself.
        Item& other = items[(i + 1) % items.size()];
        if (items_stack(item, other)) merge_stacks(other, item);
        Item part = item;
        // The amount, 0 to 4, is not matched to the record's number and may exceed it.
        split_charges(item, part, setup % 5);
        reduce_charges(part, setup % 3);

        while (port->keys_left() > 0) port->read_key();
        // With the leftover keys drained first, each screen starts with exactly these eight
        // spaces.
        port->add_text("        ");
        // A screen that wants more keys than that ends by the exception, which is no failure here.
        try {
            show_item_information(item);
        } catch (const KeyScriptExhausted&) {
        }
    }
    return 0;
}
