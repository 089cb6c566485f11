/*
 * Checks the savefile records for items, monsters, fields, monster lore, quests, stores and towns.
 * The fixture builds small tables from text, and a test writes records into the save stream, opens
 * the result as a file and reads it into cleared records. Round trips compare fields and bytes,
 * while other tests change values to see what the reader takes from the tables, drops or refuses
 * with a note. The tables, the towns and the stock cache are shared globals, so they have to be
 * set up before a reader runs and emptied between loads.
 */
#include "records/savefile_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "data/array_limits.h"
#include "data/artifact_file.h"
#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "data/record_file_support.h"
#include "level/field_pool.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "records/savefile_stream.h"
#include "records/load_notes.h"
#include "records/record_fixtures.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"
#include "terminal/string_pool.h"
#include "terminal/string_pool_mark.h"
#include "terminal/terminal.h"
#include "world/stores.h"
#include "world/towns.h"
#include "world/wild_blocks.h"

namespace {

// Kinds of the classes whose loading rules differ, beside the fixture's food,
// dagger and rod.
const char* extra_kinds = R"(
N:8:Wand~ of Sparks
G:-:B
I:65:1:10
W:5:0:10:200
P:2:1d3:0:0:0

N:9:Staff~ of Glow
G:_:U
I:55:1:10
W:5:0:50:300
P:3:1d2:0:0:0

N:10:Scroll~ of Sight
G:?:w
I:70:2:0
W:1:0:5:25
P:0:1d1:1:2:3

N:11:Potion~ of Water
G:!:b
I:75:3:0
W:1:0:4:0
)";


// These are indexes into the item table. Kinds 8 to 11 are the ones in the text above; the others
// come from the fixture texts. They have to stay in step with the N: lines.
constexpr int LONG_SWORD = 7, WAND = 8, STAFF = 9, SCROLL = 10, POTION = 11, DAGGER = 2, FOOD = 1, ROD = 6;
constexpr int UNIQUE_RACE = 5, PLAIN_RACE = 1;
constexpr int FIXED_ARTIFACT = 3;

std::string fixture_text(const char* name) { return record_fixture_text(name); }

// Every field of each record, for whole-record comparisons.
auto fields_of(const Item& i) {
    return std::tie(i.kind, i.y, i.x, i.tval, i.sval, i.pval, i.discount, i.number, i.wgt, i.to_h, i.to_d, i.to_a,
                    i.ac, i.timeout, i.dd, i.ds, i.ident, i.marked, i.inscription, i.name, i.flags1, i.flags2,
                    i.flags3, i.known_flags1, i.known_flags2, i.known_flags3, i.next_item, i.held_by, i.cost,
                    i.feeling, i.activate, i.recharge_base, i.recharge_dice);
}
auto fields_of(const MonsterRecord& m) {
    return std::tie(m.race, m.y, m.x, m.hp, m.max_hp, m.sleep, m.speed, m.energy, m.stun, m.confusion, m.fear,
                    m.invulnerability, m.distance, m.transient, m.visible, m.carried, m.status);
}
auto fields_of(const FieldRecord& f) {
    return std::tie(f.colour, f.symbol, f.kind, f.y, f.x, f.next, f.info, f.data, f.actions, f.counter, f.priority);
}
// The stock pointer is left out, since a loaded store has its items elsewhere in memory. The town
// test checks the pointer for null and compares the items themselves.
auto fields_of(const StoreRecord& s) {
    return std::tie(s.kind, s.owner, s.insults, s.good_buys, s.bad_buys, s.closed_until, s.last_visit, s.capacity,
                    s.stock_count, s.x, s.y);
}
auto lore_of(const MonsterRace& r) {
    return std::tie(r.lore_seen, r.lore_ancestors_slain, r.lore_kills, r.lore_total_kills, r.lore_armour_kills,
                    r.lore_wakes, r.lore_ignores, r.lore_spare, r.lore_gold_drops, r.lore_item_drops,
                    r.lore_innate_casts, r.lore_spell_casts, r.lore_blows, r.lore_flags, r.max_alive);
}

class SavefileRecords : public testing::Test, protected LoadNotes {
protected:
    void SetUp() override {
        show_screen();
        // The old state is saved before the first ASSERT below. If parsing fails, the test body is
        // skipped but TearDown still runs, and it then has proper values to put back.
        saved_limits = array_limits;
        saved_random = random_state;
        saved_quests = quest_records;
        saved_towns = {towns, town_capacity, town_count};
        saved_wild_capacity = wild_map_capacity;
        // The saved tuple holds just the pointer to the old town table. With towns null and the
        // capacity 0, allocate_towns(3) starts from nothing and leaves that table alone.
        towns = nullptr;
        town_capacity = 0;

        // Room for 12 kinds makes 1 to 11 usable and 12 the first number to be refused. In the
        // same way the six races below end at 5 and the four artifacts at 3.
        ASSERT_EQ(parse_record_text(item_kinds, parse_item_kind_text_file, 12,
                                    fixture_text("k_info.txt") + long_sword_kind_text + extra_kinds).code, 0);
        ASSERT_EQ(parse_record_text(monster_races, parse_monster_race_text_file, 6,
                                    fixture_text("r_info.txt") + unique_race_text).code, 0);
        ASSERT_EQ(parse_record_text(artifacts, parse_artifact_text_file, 4, fixture_text("a_info.txt")).code, 0);
        array_limits = {};
        load_array_limits();
        load_field_kinds();
        quest_records.assign(3, QuestRecord{});
        allocate_towns(3);
        // Town positions are checked against this size: the town test uses x = 40, and x = 64 is
        // the first position to be refused.
        wild_map_capacity = 64;
        empty_stock_cache();
    }

    void TearDown() override {
        empty_stock_cache();
        // The towns of the test are released before the old pointer returns. In the other order
        // this call would work on the table that was set aside.
        allocate_towns(0);
        std::tie(towns, town_capacity, town_count) = saved_towns;
        wild_map_capacity = saved_wild_capacity;
        allocate_field_kinds(0);
        allocate_field_list(0);
        item_kinds.release();
        monster_races.release();
        artifacts.release();
        quest_records = saved_quests;
        random_state = saved_random;
        array_limits = saved_limits;
        hide_screen();
    }

    // The records written after a header, as a file opened for reading.
    static std::vector<uint8_t> write(const std::function<void()>& writer) {
        open_save_stream();
        save_put_header(0x6B);
        writer();
        return save_stream.bytes;
    }
    static void open(const std::vector<uint8_t>& file) {
        open_load_stream(file);
        read_savefile_header();
    }
    // Two bodies can be compared byte by byte because write() chains both from the same header
    // byte.
    static std::vector<uint8_t> body(const std::vector<uint8_t>& file) {
        return {file.begin() + SAVEFILE_HEADER_BYTES, file.end()};
    }
    // The file with plain byte `offset` of its body (from 0) and the next
    // ones replaced, chained again.
    static std::vector<uint8_t> with_plain(std::vector<uint8_t> file, size_t offset, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> plain;
        // Both bytes of the XOR are in stored form here, so the order does not matter. When
        // chaining again below, the order does matter: a changed byte alters the stored bytes
        // behind it, so each one needs its new predecessor. The offset and the new bytes have to
        // lie inside the body, as nothing checks them.
        for (size_t k = SAVEFILE_HEADER_BYTES; k < file.size(); ++k) plain.push_back(file[k] ^ file[k - 1]);
        for (size_t i = 0; i < bytes.size(); ++i) plain[offset + i] = bytes[i];
        for (size_t k = SAVEFILE_HEADER_BYTES; k < file.size(); ++k)
            file[k] = plain[k - SAVEFILE_HEADER_BYTES] ^ file[k - 1];
        return file;
    }


    // An item of the kind as the game makes it, then changed in every field
    // that the record keeps as stored for its class.
    Item random_item(int kind) {
        Item item;
        // The kind fills the item first, so what is not changed below keeps the kind's value. That
        // is what the reader is expected to give for the fields it takes from the kind, such as
        // the weight of a scroll.
        init_item_from_kind(item, kind);
        const auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
        const auto word = [&] { return static_cast<uint32_t>(rng()); };
        item.y = static_cast<int16_t>(draw(-32768, 32767));
        item.x = static_cast<int16_t>(draw(0, 197));
        item.discount = static_cast<uint8_t>(draw(0, 100));
        item.number = static_cast<uint8_t>(draw(1, 99));
        item.timeout = static_cast<int16_t>(draw(-32768, 32767));
        item.ident = static_cast<uint8_t>(draw(0, 255));
        item.marked = static_cast<uint8_t>(draw(0, 255));
        item.flags1 = word(), item.flags2 = word(), item.flags3 = word();
        item.known_flags1 = word(), item.known_flags2 = word(), item.known_flags3 = word();
        item.held_by = static_cast<int16_t>(draw(0, 500));
        item.feeling = static_cast<uint8_t>(draw(0, ITEM_FEELING_COUNT));
        item.inscription = intern_string(("@r" + std::to_string(draw(0, 9))).c_str());
        item.cost = static_cast<int32_t>(word());
        item.recharge_base = static_cast<int16_t>(draw(-32768, 32767));
        item.recharge_dice = static_cast<int16_t>(draw(-32768, 32767));
        item.next_item = static_cast<int16_t>(draw(1, 500));  // not kept
        if (is_wearable_class(item)) {
            item.pval = static_cast<int16_t>(draw(0, 32767));  // a negative one reads as worthless
            // The name matters for the dice: a wearable item without one gets its kind's dice on
            // load, so the drawn ones would be lost. The dice start at 1 because a stored 0 is
            // read as 1.
            item.name = intern_string("of the Northern Gate");
            item.to_h = static_cast<int16_t>(draw(-99, 99));
            item.to_d = static_cast<int16_t>(draw(-99, 99));
            item.to_a = static_cast<int16_t>(draw(-99, 99));
            item.ac = static_cast<int16_t>(draw(0, 300));
            item.dd = static_cast<uint8_t>(draw(1, 255));
            item.ds = static_cast<uint8_t>(draw(1, 255));
            item.wgt = static_cast<int16_t>(draw(0, 32767));
            // Half of the items get an ordinary activation, 0 included, and the other half the
            // code of a fixed artifact. That artifact has to exist in the table, or the reader
            // refuses the code.
            item.activate = draw(0, 1) ? static_cast<uint8_t>(draw(0, activation_count))
                                       : static_cast<uint8_t>(ACTIVATE_FIXED_ARTIFACT + FIXED_ARTIFACT);
        } else {
            item.pval = static_cast<int16_t>(draw(-32768, 32767));
            item.activate = 0;
            if (item.tval == TV_WAND) item.ac = static_cast<int16_t>(draw(0, 99));
        }
        // The reader sets this bit for a kind that costs nothing, such as the potion. It is set
        // here beforehand so that the item can be compared whole after the load.
        if (item_kinds.records[kind].cost <= 0) item.ident |= IDENT_WORTHLESS;
        return item;
    }

    // Writes the record, reads it into a cleared one and writes that again:
    // the same bytes both times, and the record read.
    template <typename Record>
    Record round_trip(const Record& record, void (*put)(const Record&), bool (*read)(Record&)) {
        // The second write starts from what was read, so equal bytes show that no stored value was
        // lost. The checks are EXPECT and not ASSERT, because a function that returns a value
        // cannot use ASSERT.
        const std::vector<uint8_t> first = write([&] { put(record); });
        open(first);
        // Starting from a cleared record lets fields that are not stored come back as zero, which
        // the callers expect.
        Record loaded{};
        EXPECT_TRUE(read(loaded));
        EXPECT_EQ(savefile_bytes_left(), 0u);
        EXPECT_EQ(body(write([&] { put(loaded); })), body(first));
        return loaded;
    }

    std::mt19937 rng{20261227};

private:
    ArrayLimits saved_limits{};
    RandomState saved_random{};
    std::vector<QuestRecord> saved_quests;
    std::tuple<TownRecord*, uint16_t, uint16_t> saved_towns;
    int32_t saved_wild_capacity = 0;
    // The texts the items named.
    StringPoolMark pool_mark;
};

TEST_F(SavefileRecords, ItemsMonstersAndFieldsComeBackAsWritten) {
    for (int round = 0; round < 20; ++round)
        for (int kind : {FOOD, DAGGER, ROD, LONG_SWORD, WAND, STAFF, SCROLL, POTION}) {
            SCOPED_TRACE("kind " + std::to_string(kind));
            Item item = random_item(kind);
            const Item loaded = round_trip<Item>(item, save_put_item, read_item);
            // The link to the next item is not stored. It was drawn from 1 upwards, so a reader
            // that kept it would be noticed.
            item.next_item = 0;
            EXPECT_EQ(fields_of(loaded), fields_of(item));
        }

    for (int round = 0; round < 20; ++round)
        for (int race : {1, 2, 4, UNIQUE_RACE}) {
            const auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
            MonsterRecord monster{};
            monster.race = static_cast<int16_t>(race);
            monster.y = static_cast<int16_t>(draw(0, 65));
            monster.x = static_cast<int16_t>(draw(0, 197));
            monster.hp = static_cast<int16_t>(draw(-50, 3000));
            monster.max_hp = static_cast<int16_t>(draw(1, 3000));
            monster.sleep = static_cast<int16_t>(draw(0, 255));
            monster.speed = static_cast<uint8_t>(draw(0, 255));
            monster.energy = static_cast<uint8_t>(draw(0, 255));
            monster.stun = static_cast<uint8_t>(draw(0, 255));
            monster.confusion = static_cast<uint8_t>(draw(0, 255));
            monster.fear = static_cast<uint8_t>(draw(0, 255));
            monster.invulnerability = static_cast<uint8_t>(draw(0, 255));
            monster.status = static_cast<uint32_t>(rng());
            // The copy is taken before the next line fills the fields that are not stored. They
            // were zero until then, so the loaded monster must have zero there too.
            MonsterRecord kept = monster;
            monster.distance = 7, monster.transient = TRANSIENT_VIEW, monster.visible = 1, monster.carried = 12;
            EXPECT_EQ(fields_of(round_trip<MonsterRecord>(monster, save_put_monster, read_monster)), fields_of(kept));
        }

    int shipped = 0;
    for (int kind = 1; kind < field_kind_count; ++kind) {
        // A kind without a name is a gap in the numbering and has nothing to store.
        if (field_kinds[kind].name == nullptr) continue;
        ++shipped;
        FieldRecord field;
        field_init_from_kind(field, kind);
        field.y = static_cast<int16_t>(rng() % 66);
        field.x = static_cast<int16_t>(rng() % 198);
        field.info = static_cast<uint16_t>(rng());
        field.counter = static_cast<int16_t>(rng());
        for (uint8_t& byte : field.data) byte = static_cast<uint8_t>(rng());
        // An entrance names a keeper group of its table.
        if (!entrance_group_fits(field_kinds[kind], field.data[ENTRANCE_OWNER_GROUP]))
            field.data[ENTRANCE_OWNER_GROUP] %= STORE_OWNER_GROUPS;
        // The reduction above uses the number of store groups for building doors too. That works
        // because the entrance test shows stores taking groups up to 8 and buildings up to 9, so a
        // group that fits a store fits a building.
        FieldRecord kept = field;
        field.next = 9;  // the grid's chain is rebuilt on load
        EXPECT_EQ(fields_of(round_trip<FieldRecord>(field, save_put_field, read_field)), fields_of(kept)) << kind;
    }
    // Makes sure the loop ran over a filled table. With no kinds loaded the checks above would
    // pass without testing anything.
    EXPECT_GT(shipped, 100);
}

TEST_F(SavefileRecords, LoreQuestsAndTownsComeBackAsWritten) {
    for (size_t index = 0; index < monster_races.count; ++index) {
        MonsterRace& race = monster_races.records[index];
        race.lore_seen = static_cast<int16_t>(rng());
        race.lore_ancestors_slain = static_cast<int16_t>(rng());
        race.lore_kills = static_cast<int16_t>(rng());
        race.lore_total_kills = static_cast<int16_t>(rng());
        race.lore_armour_kills = static_cast<int16_t>(rng());
        for (uint8_t* counter : {&race.lore_wakes, &race.lore_ignores, &race.lore_spare, &race.lore_gold_drops,
                                 &race.lore_item_drops, &race.lore_innate_casts, &race.lore_spell_casts,
                                 &race.max_alive})
            *counter = static_cast<uint8_t>(rng());
        for (uint8_t& blow : race.lore_blows) blow = static_cast<uint8_t>(rng());
        // The lore flags are limited to those the race has. The reader drops the others, so a
        // freely drawn word would not come back as written.
        for (size_t word = 0; word < race.lore_flags.size(); ++word)
            race.lore_flags[word] = race.flags[word] & static_cast<uint32_t>(rng());
    }
    std::vector<MonsterRace> written(monster_races.records, monster_races.records + monster_races.count);
    const std::vector<uint8_t> lore = write([] {
        for (size_t index = 0; index < monster_races.count; ++index) save_put_race_lore(static_cast<int>(index));
    });
    // The lore is cleared in the table itself, because the reader writes there. The copy in
    // written was taken before and holds the values to expect.
    for (size_t index = 0; index < monster_races.count; ++index) {
        MonsterRace& race = monster_races.records[index];
        race.lore_seen = race.lore_kills = race.lore_total_kills = race.lore_armour_kills = 0;
        race.lore_ancestors_slain = 0;
        race.lore_wakes = race.lore_ignores = race.lore_spare = race.lore_gold_drops = race.lore_item_drops = 0;
        race.lore_innate_casts = race.lore_spell_casts = race.max_alive = 0;
        race.lore_blows = {};
        race.lore_flags = {};
    }
    open(lore);
    // The lore is read in the order it was written, one race after the other, with the index given
    // by the caller.
    for (size_t index = 0; index < monster_races.count; ++index) {
        EXPECT_TRUE(read_race_lore(static_cast<int>(index)));
        EXPECT_EQ(lore_of(monster_races.records[index]), lore_of(written[index])) << index;
    }
    EXPECT_EQ(savefile_bytes_left(), 0u);

    QuestRecord taken{};
    taken.status = 1, taken.type = 1, taken.level = 12, taken.race = PLAIN_RACE, taken.current_count = 3;
    taken.maximum_count = 9, taken.artifact = FIXED_ARTIFACT, taken.flags = 0x05;
    std::strcpy(taken.name, "The Old Mill");
    // A quest with status 2 that has just a level besides, next to one with each field filled.
    // Reading both from one stream shows that the first ends where the second begins.
    QuestRecord waiting{};
    waiting.status = 2, waiting.level = 30;
    quest_records[1] = taken, quest_records[2] = waiting;
    const std::vector<uint8_t> quests = write([] { save_put_quest(1), save_put_quest(2); });
    quest_records[1] = quest_records[2] = QuestRecord{};
    // The quest record does not store the name, so it is put back by hand after the clearing.
    // Otherwise the comparison with taken would fail.
    std::strcpy(quest_records[1].name, "The Old Mill");
    open(quests);
    ASSERT_TRUE(read_quest(1));
    ASSERT_TRUE(read_quest(2));
    EXPECT_EQ(savefile_bytes_left(), 0u);
    const auto quest_fields = [](const QuestRecord& q) {
        return std::make_tuple(q.status, q.type, std::string(q.name), q.level, q.race, q.current_count,
                               q.maximum_count, q.artifact, q.flags);
    };
    EXPECT_EQ(quest_fields(quest_records[1]), quest_fields(taken));
    waiting.level = 30;
    EXPECT_EQ(quest_fields(quest_records[2]), quest_fields(waiting));
    EXPECT_EQ(body(write([] { save_put_quest(1), save_put_quest(2); })), body(quests));

    // A town of three buildings: a store with stock, a bare lot and a home.
    TownRecord& town = towns[1];
    std::strcpy(town.name, "Minas Tulvar");
    town.seed = 0x0ABCDEF1, town.type = TOWN_TYPE_GENERATED, town.x = 40, town.y = 17, town.size_code = 136;
    // The four gates get x = 0, 3, 6 and 9. Their y is 15, the highest value taken; the damage
    // test shows 16 being refused.
    for (int gate = 0; gate < TOWN_GATES; ++gate) town.gate_x[gate] = uint8_t(3 * gate), town.gate_y[gate] = 15;
    allocate_town_stores(town, 3);
    for (int i = 0; i < 3; ++i) {
        StoreRecord& store = town.stores[i];
        // The kinds come out as 0 for the first store, 3 for the second and the home for the
        // third. Several numbers sit at the edge of what they can hold or are negative, so that a
        // wrong width or sign shows.
        store = StoreRecord{.kind = static_cast<uint8_t>(i == 2 ? BUILDING_KIND_HOME : 3 * i),
                            .owner = static_cast<uint8_t>(31 - i),
                            .insults = static_cast<int16_t>(i - 1),
                            .good_buys = 32767,
                            .bad_buys = static_cast<int16_t>(100 + i),
                            .closed_until = 123456 * i,
                            .last_visit = -100000,
                            .capacity = STORE_STOCK_SLOTS,
                            .stock_count = 0,
                            .stock = nullptr,
                            .x = static_cast<uint16_t>(10 * i),
                            .y = 127};
        // The second store gets no stock array, so the load can be checked to leave its pointer
        // null.
        if (i == 1) continue;
        attach_store_stock(store);
        for (int kind : {DAGGER, SCROLL, LONG_SWORD}) store.stock[store.stock_count++] = random_item(kind);
    }
    // The items are copied out because the stock they lie in is given up before the load. The
    // store records copied below keep their old stock pointers, which are not followed after that.
    std::vector<std::vector<Item>> stock(3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < town.stores[i].stock_count; ++j) stock[i].push_back(town.stores[i].stock[j]);
    std::vector<StoreRecord> stores(town.stores, town.stores + 3);
    const std::vector<uint8_t> town_bytes = write([] { save_put_town(1); });
    // The stores are released while the town still points to them. Clearing the record first would
    // lose the pointer.
    allocate_town_stores(town, 0);
    town = TownRecord{};
    empty_stock_cache();
    open(town_bytes);
    ASSERT_TRUE(read_town(1));
    EXPECT_EQ(savefile_bytes_left(), 0u);
    EXPECT_STREQ(town.name, "Minas Tulvar");
    EXPECT_EQ(std::make_tuple(town.seed, town.type, town.x, town.y, town.size_code, town.store_count),
              std::make_tuple(0x0ABCDEF1u, TOWN_TYPE_GENERATED, uint8_t{40}, uint8_t{17}, uint8_t{136}, uint8_t{3}));
    EXPECT_EQ(std::vector<uint8_t>(town.gate_x, town.gate_x + 4), (std::vector<uint8_t>{0, 3, 6, 9}));
    EXPECT_EQ(std::vector<uint8_t>(town.gate_y, town.gate_y + 4), (std::vector<uint8_t>{15, 15, 15, 15}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fields_of(town.stores[i]), fields_of(stores[i])) << i;
        EXPECT_EQ(town.stores[i].stock != nullptr, i != 1);
        for (int j = 0; j < town.stores[i].stock_count; ++j) {
            stock[i][j].next_item = 0;
            EXPECT_EQ(fields_of(town.stores[i].stock[j]), fields_of(stock[i][j]));
        }
    }
    EXPECT_EQ(body(write([] { save_put_town(1); })), body(town_bytes));
}

// The item as it comes back after being stored.
Item reloaded(const Item& item) {
    open_save_stream();
    save_put_header(0);
    save_put_item(item);
    open_load_stream(save_stream.bytes);
    read_savefile_header();
    Item loaded{};
    EXPECT_TRUE(read_item(loaded));
    return loaded;
}

TEST_F(SavefileRecords, ItemsTakeWhatTheirKindDecides) {
    // Makes an item of the kind, applies one change and sends it through the file. What differs
    // from the change afterwards was decided by the reader.
    const auto made = [](int kind, const std::function<void(Item&)>& change) {
        Item item;
        init_item_from_kind(item, kind);
        change(item);
        return reloaded(item);
    };
    const int16_t named = intern_string("of Embers");

    // A sword without a name gets the 2d5 of its kind in place of the stored 4d9. With a name, 4d9
    // is kept, and a stored 0d0 becomes 1d1, so the dice are not zero after a load.
    Item sword = made(LONG_SWORD, [](Item& i) { i.dd = 4, i.ds = 9; });
    EXPECT_EQ(std::make_pair(sword.dd, sword.ds), std::make_pair(uint8_t{2}, uint8_t{5}));
    sword = made(LONG_SWORD, [&](Item& i) { i.dd = 4, i.ds = 9, i.name = named; });
    EXPECT_EQ(std::make_pair(sword.dd, sword.ds), std::make_pair(uint8_t{4}, uint8_t{9}));
    sword = made(LONG_SWORD, [&](Item& i) { i.dd = 0, i.ds = 0, i.name = named; });
    EXPECT_EQ(std::make_pair(sword.dd, sword.ds), std::make_pair(uint8_t{1}, uint8_t{1}));
    // The class and the number within it come from the kind, even for a named item. The stored
    // polearm number 3 comes back as sword number 17.
    sword = made(LONG_SWORD, [&](Item& i) { i.sval = 3, i.tval = TV_POLEARM, i.name = named; });
    EXPECT_EQ(std::make_pair(sword.tval, sword.sval), std::make_pair(uint8_t{TV_SWORD}, uint8_t{17}));
    EXPECT_EQ(made(LONG_SWORD, [](Item& i) { i.ident = 0; }).ident & IDENT_WORTHLESS, 0);
    // A negative pval on a wearable item sets the worthless bit, which is why random_item draws
    // none below 0 for that class.
    EXPECT_NE(made(LONG_SWORD, [](Item& i) { i.pval = -1; }).ident & IDENT_WORTHLESS, 0);

    // A wand keeps the stored ac of 7, while a staff goes back to the 3 in its P: line.
    EXPECT_EQ(made(WAND, [](Item& i) { i.ac = 7; }).ac, 7);
    EXPECT_EQ(made(STAFF, [](Item& i) { i.ac = 7; }).ac, 3);

    // A scroll takes these fields from its kind: the bonuses 1, 2 and 3 and the dice 1d1 from the
    // P: line, and the weight 5 from the W: line. The activation becomes 0.
    const Item scroll = made(SCROLL, [](Item& i) {
        i.to_h = 9, i.to_d = 9, i.to_a = 9, i.dd = 7, i.ds = 7, i.wgt = 500, i.activate = 12;
    });
    EXPECT_EQ(std::make_tuple(scroll.to_h, scroll.to_d, scroll.to_a, scroll.dd, scroll.ds, scroll.wgt, scroll.activate),
              std::make_tuple(int16_t{1}, int16_t{2}, int16_t{3}, uint8_t{1}, uint8_t{1}, int16_t{5}, uint8_t{0}));

    const Item potion = made(POTION, [](Item& i) { i.sval = 200, i.ident = 0; });
    EXPECT_EQ(potion.sval, 3);
    EXPECT_NE(potion.ident & IDENT_WORTHLESS, 0);  // its kind costs nothing
}

TEST_F(SavefileRecords, StoresKeepTheirCapacityAndTheGenerator) {
    TownRecord& town = towns[1];
    town.type = TOWN_TYPE_VANILLA;
    Item extra[30];
    for (int i = 0; i < 30; ++i) {
        init_item_from_kind(extra[i], FOOD);
        // The numbers 1 to 30 tell the items apart, so number 24 in the last slot shows that the
        // first 24 were kept in order.
        extra[i].number = static_cast<uint8_t>(i + 1);
    }
    // The stock array has room for 24 only, so the record is written by hand.
    const std::vector<uint8_t> file = write([&] {
        // The byte 4 is the owner and the byte 30 the count of items that follow. The fields have
        // to be in the order read_store takes them, so a change to the store record has to be made
        // here too.
        save_put_s32(0), save_put_s16(0), save_put_u8(4), save_put_u8(30), save_put_s16(0), save_put_s16(0);
        save_put_u16(20), save_put_u16(30), save_put_u8(2), save_put_s32(-100000);
        for (const Item& item : extra) save_put_item(item);
        // A marker behind the last item. Reading it next shows that the six items without room
        // were still taken from the stream; otherwise the records behind the store would be read
        // from the wrong place.
        save_put_u8(0xA5);
    });
    allocate_town_stores(town, 1);
    empty_stock_cache();
    rng_seed(77);
    // Taken after the seeding and right before the load. Equal words and index afterwards mean
    // that reading a store made no draw from the game's generator.
    const RandomState before = random_state;
    open(file);
    ASSERT_TRUE(read_store(1, 0));
    EXPECT_EQ(random_state.rng_words, before.rng_words);
    EXPECT_EQ(random_state.rng_index, before.rng_index);
    EXPECT_EQ(read_savefile_byte(), 0xA5);  // after the 30th item
    ASSERT_EQ(town.stores[0].stock_count, 24);
    EXPECT_EQ(town.stores[0].stock[23].number, 24);
    EXPECT_EQ(town.stores[0].owner, 4);

    // The 101st store with stock in one load fails.
    allocate_town_stores(town, 101);
    for (int i = 0; i < 101; ++i) town.stores[i].kind = 3;
    empty_stock_cache();
    for (int i = 0; i < 101; ++i) {
        // The cache would push out the first store for the 101st.
        if (i < STOCK_CACHE_SIZE)
            attach_store_stock(town.stores[i]);
        else
            town.stores[i].stock = extra;
        town.stores[i].stock[0] = extra[0];
        town.stores[i].stock_count = 1;
    }
    const std::vector<uint8_t> crowded = write([] { save_put_town(1); });
    // This store borrowed the local array extra as its stock. The pointer is cleared before the
    // stores are released, so that the release does not touch memory the store does not own.
    town.stores[STOCK_CACHE_SIZE].stock = nullptr;
    allocate_town_stores(town, 0);
    empty_stock_cache();
    open(crowded);
    EXPECT_FALSE(read_town(1));
    EXPECT_EQ(stock_cache_count, STOCK_CACHE_SIZE);
    EXPECT_EQ(note(), "Invalid stores with stock (101)!");

    // Homes keep their stock outside the cache: a hundred stores and three
    // homes, all stocked, load.
    allocate_town_stores(town, 103);
    empty_stock_cache();
    // The first three are homes and the other hundred are stores, so the load meets 103 stocked
    // buildings. The cache must count a hundred of them, and the homes must keep their item too.
    for (int i = 0; i < 103; ++i) {
        town.stores[i].kind = i < 3 ? BUILDING_KIND_HOME : 3;
        ASSERT_TRUE(attach_store_stock(town.stores[i]));
        town.stores[i].stock[0] = extra[0];
        town.stores[i].stock_count = 1;
    }
    const std::vector<uint8_t> homely = write([] { save_put_town(1); });
    allocate_town_stores(town, 0);
    empty_stock_cache();
    open(homely);
    ASSERT_TRUE(read_town(1));
    EXPECT_EQ(stock_cache_count, STOCK_CACHE_SIZE);
    for (int i = 0; i < 103; ++i) EXPECT_EQ(town.stores[i].stock_count, 1) << i;
}

TEST_F(SavefileRecords, AnEntranceNamingNoKeeperGroupIsRefused) {
    struct Case {
        const char* handler;
        int group;
        bool loads;
    };
    // The store door takes group 8 and refuses 9, the building door takes 9 and refuses 10. For
    // the glyph the same byte names no group, so 200 loads.
    const std::vector<Case> cases = {{"field_action_door_store", 8, true},  {"field_action_door_store", 9, false},
                                     {"field_action_door_build", 9, true},  {"field_action_door_build", 10, false},
                                     {"field_action_glyph_warding", 200, true}};
    for (const Case& c : cases) {
        int kind = 0;
        // Looks for the first kind that has the handler in its player-enter slot, and if there is
        // none, in its monster-ask slot. Kind 0 stands for not found, so the search starts at 1
        // and the ASSERT below stops the case if both loops fail.
        for (int k = 1; k < field_kind_count && kind == 0; ++k)
            if (field_kinds[k].name != nullptr &&
                field_kinds[k].actions[FIELD_SLOT_PLAYER_ENTER] == find_field_action(c.handler)->handler)
                kind = k;
        if (kind == 0)
            for (int k = 1; k < field_kind_count && kind == 0; ++k)
                if (field_kinds[k].name != nullptr &&
                    field_kinds[k].actions[FIELD_SLOT_MONSTER_ASK] == find_field_action(c.handler)->handler)
                    kind = k;
        ASSERT_NE(kind, 0) << c.handler;
        FieldRecord field;
        field_init_from_kind(field, kind);
        field.y = 3, field.x = 4;
        field.data[ENTRANCE_OWNER_GROUP] = static_cast<uint8_t>(c.group);
        const std::vector<uint8_t> file = write([&] { save_put_field(field); });
        open(file);
        FieldRecord loaded{};
        EXPECT_EQ(read_field(loaded), c.loads) << c.handler << " " << c.group;
        if (!c.loads) {
            EXPECT_EQ(note(), "Invalid entrance keeper group (" + std::to_string(c.group) + ")!");
        }
    }
}

TEST_F(SavefileRecords, LoreAndQuestsMarkOnlyWhatExists) {
    MonsterRace& race = monster_races.records[PLAIN_RACE];
    ASSERT_EQ(race.flags[0] & MONSTER1_UNIQUE, 0u);
    // The lore claims the unique flag, which the race lacks, and the whole second word. The reader
    // must cut both words down to the flags the race has.
    race.lore_flags = {MONSTER1_UNIQUE | race.flags[0], 0xFFFFFFFF, 0, 0, 0, 0};
    const std::vector<uint8_t> file = write([] { save_put_race_lore(PLAIN_RACE); });
    race.lore_flags = {};
    open(file);
    ASSERT_TRUE(read_race_lore(PLAIN_RACE));
    EXPECT_EQ(race.lore_flags[0], race.flags[0]);
    EXPECT_EQ(race.lore_flags[1], race.flags[1]);

    QuestRecord& quest = quest_records[1];
    quest.status = 0;
    // A quest with status 0 takes just the 4 bytes of status and level. A taken one has 15: 2 + 2
    // for those, 5 times 2 for the counts and codes, and 1 for the flags.
    EXPECT_EQ(body(write([] { save_put_quest(1); })).size(), 4u);
    quest.status = 1, quest.race = UNIQUE_RACE, quest.artifact = FIXED_ARTIFACT;
    const std::vector<uint8_t> taken = write([] { save_put_quest(1); });
    EXPECT_EQ(body(taken).size(), 15u);  // status, level, five counts and codes, flags
    open(taken);
    ASSERT_TRUE(read_quest(1));
    // Reading a taken quest also changes the other tables: a unique race is marked as a quest
    // monster and the artifact as a quest item. Both tables therefore have to be loaded before the
    // quests.
    EXPECT_NE(monster_races.records[UNIQUE_RACE].flags[0] & MONSTER1_QUESTOR, 0u);
    EXPECT_NE(artifacts.records[FIXED_ARTIFACT].flags[2] & ITEM3_QUESTITEM, 0u);

    // A plain race is no quest monster.
    quest.race = PLAIN_RACE;
    open(write([] { save_put_quest(1); }));
    ASSERT_TRUE(read_quest(1));
    EXPECT_EQ(monster_races.records[PLAIN_RACE].flags[0] & MONSTER1_QUESTOR, 0u);

    // A race that does not exist fails before anything is marked.
    for (size_t i = 0; i < artifacts.count; ++i) artifacts.records[i].flags[2] &= ~ITEM3_QUESTITEM;
    std::vector<uint32_t> race_words;
    for (size_t i = 0; i < monster_races.count; ++i) race_words.push_back(monster_races.records[i].flags[0]);
    quest.race = 9999;
    open(write([] { save_put_quest(1); }));
    EXPECT_FALSE(read_quest(1));
    EXPECT_EQ(note(), "Invalid quest race (9999)!");
    for (size_t i = 0; i < artifacts.count; ++i) EXPECT_EQ(artifacts.records[i].flags[2] & ITEM3_QUESTITEM, 0u);
    for (size_t i = 0; i < monster_races.count; ++i) EXPECT_EQ(monster_races.records[i].flags[0], race_words[i]);
}

// One sound record of each kind, written after a header.
struct RecordKind {
    const char* name;
    // put expects an open save stream and also prepares the globals its record comes from. read
    // expects the stream to stand at the record and returns false when the reading fails.
    std::function<void()> put;
    std::function<bool()> read;
};

std::vector<RecordKind> record_kinds(const Item& item) {
    return {
        {"item", [=] { save_put_item(item); }, [] { Item i{}; return read_item(i); }},
        {"monster",
         [] {
             MonsterRecord m{};
             m.race = PLAIN_RACE, m.max_hp = 5, m.hp = 5;
             save_put_monster(m);
         },
         [] { MonsterRecord m{}; return read_monster(m); }},
        {"field",
         [] {
             FieldRecord f;
             field_init_from_kind(f, FIELD_KIND_CORPSE);
             save_put_field(f);
         },
         [] { FieldRecord f{}; return read_field(f); }},
        {"lore", [] { save_put_race_lore(PLAIN_RACE); }, [] { return read_race_lore(PLAIN_RACE); }},
        {"quest",
         [] {
             // The status 1 makes the quest use the long form of its record, so the cuts also fall
             // into the fields behind the level.
             quest_records[1].status = 1, quest_records[1].race = UNIQUE_RACE;
             save_put_quest(1);
         },
         [] { return read_quest(1); }},
        {"town",
         [=] {
             TownRecord& town = towns[1];
             town.type = TOWN_TYPE_VANILLA;
             std::strcpy(town.name, "town");
             allocate_town_stores(town, 2);
             town.stores[1].stock = nullptr;
             // The cache is emptied before the store gets its stock, so that stores of earlier
             // records do not take up room in it.
             empty_stock_cache();
             attach_store_stock(town.stores[1]);
             town.stores[1].stock[0] = item;
             town.stores[1].stock_count = 1;
             save_put_town(1);
         },
         [] {
             // The test calls this once for each cut, and a read that failed late may already have
             // attached stock. Emptying the cache first gives each attempt the same start.
             empty_stock_cache();
             return read_town(1);
         }},
    };
}

TEST_F(SavefileRecords, EveryReaderFailsOnACutRecord) {
    Item item = random_item(LONG_SWORD);
    for (const RecordKind& kind : record_kinds(item)) {
        const std::vector<uint8_t> file = write(kind.put);
        // The lengths run from the bare header to one byte short of the file, so a quest body of
        // 15 bytes is cut to 0 up to 14. A reader that does not check the end after its last field
        // fails here.
        for (size_t length = SAVEFILE_HEADER_BYTES; length < file.size(); ++length) {
            SCOPED_TRACE(std::string(kind.name) + " cut to " + std::to_string(length));
            open(std::vector<uint8_t>(file.begin(), file.begin() + static_cast<long>(length)));
            clear_note();
            EXPECT_FALSE(kind.read());
            EXPECT_EQ(note(), "Savefile ends too early!");
        }
        open(file);
        // The whole file has to load. This shows that the cuts failed because of the missing bytes
        // and not because of something else in the record.
        EXPECT_TRUE(kind.read()) << kind.name;
    }
}

TEST_F(SavefileRecords, DamagedRecordsFailWithTheirNote) {
    // Starts from a drawn dagger that would load and applies the change last, so the changed field
    // is the one the note names.
    const auto item_with = [this](const std::function<void(Item&)>& change) {
        Item item = random_item(DAGGER);
        change(item);
        return write([=] { save_put_item(item); });
    };
    // Where an item's spare length lies when both its texts are empty.
    const auto spare_length = [&](uint32_t length) {
        const std::vector<uint8_t> file = item_with([](Item& i) { i.inscription = i.name = 0; });
        // With both texts empty the spare length starts at byte 45 of the body. It is stored with
        // the low byte first and read as a signed number: 0xFFFFFFFF gives -1 and 0x7FFFFFFF gives
        // 2147483647. A new field before it moves the offset.
        return with_plain(file, 45, {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)});
    };
    const auto read_an_item = [] { Item i{}; return read_item(i); };
    const auto monster_with = [](int16_t race, int16_t max_hp) {
        MonsterRecord m{};
        m.race = race, m.max_hp = max_hp;
        return write([=] { save_put_monster(m); });
    };
    const auto read_a_monster = [] { MonsterRecord m{}; return read_monster(m); };
    const auto store_with = [](uint8_t kind, uint8_t owner) {
        StoreRecord s{};
        s.kind = kind, s.owner = owner;
        return write([=] { save_put_store(s); });
    };
    const auto read_a_store = [] {
        // read_store fills a store that is already there, so the town needs one before the call.
        allocate_town_stores(towns[1], 1);
        return read_store(1, 0);
    };

    struct Case {
        std::vector<uint8_t> file;
        std::function<bool()> read;
        std::string note;
    };
    // The files are written while this table is built, from top to bottom, and read later in the
    // loop. Entries that change the global town therefore see what the entries above them left
    // there.
    const std::vector<Case> cases = {
        {item_with([](Item& i) { i.kind = 0; }), read_an_item, "Invalid object kind (0)!"},
        {item_with([](Item& i) { i.kind = 12; }), read_an_item, "Invalid object kind (12)!"},
        {item_with([](Item& i) { i.kind = -3; }), read_an_item, "Invalid object kind (-3)!"},
        {item_with([](Item& i) { i.number = 0; }), read_an_item, "Invalid object number (0)!"},
        {item_with([](Item& i) { i.discount = 101; }), read_an_item, "Invalid object discount (101)!"},
        {item_with([](Item& i) { i.activate = 200; }), read_an_item, "Invalid object activation (200)!"},
        {item_with([](Item& i) { i.activate = 100; }), read_an_item, "Invalid object activation (100)!"},
        {item_with([](Item& i) { i.feeling = 13; }), read_an_item, "Invalid object feeling (13)!"},
        {spare_length(0xFFFFFFFF), read_an_item, "Invalid spare length (-1)!"},
        {spare_length(0x7FFFFFFF), read_an_item, "Invalid spare length (2147483647)!"},
        {monster_with(0, 10), read_a_monster, "Invalid monster race (0)!"},
        {monster_with(6, 10), read_a_monster, "Invalid monster race (6)!"},
        {monster_with(PLAIN_RACE, 0), read_a_monster, "Invalid monster maximum hit points (0)!"},
        {write([] {
             FieldRecord f{};
             // The kinds end one below field_kind_count, so this is the first number past the
             // table. The note is built from the same value and follows when kinds are added.
             f.kind = static_cast<int16_t>(field_kind_count);
             save_put_field(f);
         }),
         [] { FieldRecord f{}; return read_field(f); }, "Invalid field kind (" + std::to_string(field_kind_count) + ")!"},
        {store_with(3, 40), read_a_store, "Invalid store owner (40)!"},
        {store_with(108, 5), read_a_store, "Invalid store owner (5)!"},
        {store_with(111, 0), read_a_store, "Invalid building kind (111)!"},
        {write([] {
             towns[1].type = 3;
             save_put_town(1);
         }),
         [] { return read_town(1); }, "Invalid town type (3)!"},
        {write([] {
             towns[1] = TownRecord{};
             // The town is cleared first, since the entry above left it with type 3, which would
             // be reported instead. The x of 64 equals the map size set in SetUp and is the first
             // one outside.
             towns[1].type = TOWN_TYPE_GENERATED, towns[1].x = 64;
             save_put_town(1);
         }),
         [] { return read_town(1); }, "Invalid town position (64)!"},
        {write([] {
             // Builds on the town of the entry before: it is still a generated one, its x goes
             // back to 0, and the last gate gets 16, one more than is taken. Moving or removing
             // the entry above changes this case.
             towns[1].x = 0, towns[1].gate_y[3] = 16;
             save_put_town(1);
         }),
         [] { return read_town(1); }, "Invalid town gate (16)!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        open(c.file);
        // Cleared after the header was read, so that the note compared below comes from the
        // record's reader and not from an earlier case.
        clear_note();
        EXPECT_FALSE(c.read());
        EXPECT_EQ(note(), c.note);
    }
}

}  // namespace
