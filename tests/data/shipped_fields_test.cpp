// The shipped field kinds must parse, and hold every kind, type, handler and
// data byte that the code numbers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/array_limits.h"
#include "data/field_kind_file.h"
#include "data/info_grammar.h"
#include "data/lib_paths.h"
#include "level/field_pool.h"
#include "world/building_kinds.h"

namespace {

// Parses the shipped t_info.txt afresh for each test and compares the resulting field_kinds with
// the indexes, handler names and data bytes the tests list. The array size comes from the shipped
// limits, read once for the suite into kind_limit; SetUp allocates that many kinds before parsing,
// and TearDown empties the table again. The tests go through the table by index range: obstacles,
// runes and corpses, then traps, doors, and the entrances of stores and buildings. Handlers are
// looked up by name in the action table, so a test names what a slot should hold.
class ShippedFields : public testing::Test {
protected:
    static void SetUpTestSuite() {
        build_lib_paths((std::string(DREMOOR_SOURCE_DIR) + "/lib/").c_str());
        // Loading overwrites the global limits. They are saved, cleared, loaded, and put back once
        // the one count needed here is copied out, so other suites find them unchanged.
        const ArrayLimits saved = array_limits;
        array_limits = {};
        load_array_limits();
        kind_limit = array_limits.field_kind_count;
        array_limits = saved;
    }

    void SetUp() override {
        allocate_field_kinds(kind_limit);
        FILE* file = std::fopen((std::string(DREMOOR_SOURCE_DIR) + "/lib/edit/t_info.txt").c_str(), "r");
        // A fatal failure here leaves SetUp before the parser sees a null file, and the test body
        // is then skipped.
        ASSERT_NE(file, nullptr);
        char line[info_line_size];
        const int code = parse_field_kind_text_file(file, line);
        // Closed before the result is checked, since a failing ASSERT returns at once and would
        // leave the file open.
        std::fclose(file);
        ASSERT_EQ(code, 0) << "line " << info_parse_line << ": " << line;
    }
    // The pref tests expect no field kinds at all.
    void TearDown() override { allocate_field_kinds(0); }

    // Gives null for a name that the action table does not have.
    static FieldActionHandler handler(const char* name) {
        const FieldActionRow* row = find_field_action(name);
        return row ? row->handler : nullptr;
    }

    // Each (slot, handler name) bound as listed.
    static void expect_slots(int index, const std::vector<std::pair<int, const char*>>& slots) {
        // Slots that are not listed are not compared, so a kind may bind more than a test names.
        for (const auto& [slot, name] : slots)
            EXPECT_EQ(field_kinds[index].actions[static_cast<size_t>(slot)], handler(name))
                << "kind " << index << " slot " << slot << " should be " << name;
    }

    // True only when all the given bits are set: with flags 3 and info 1 the masked value is 1,
    // not 3, so the answer is false.
    static bool has(int index, uint16_t flags) { return (field_kinds[index].info & flags) == flags; }

    static uint16_t kind_limit;
};
uint16_t ShippedFields::kind_limit;

TEST_F(ShippedFields, EveryKindTheCodeNumbersExists) {
    // The highest numbered kind is 141, so the array needs at least 142 entries. This must be
    // fatal, because the loop below indexes up to 141.
    ASSERT_GE(field_kind_count, 142);
    for (int i = 1; i <= 141; ++i) {
        ASSERT_NE(field_kinds[i].name, nullptr) << "kind " << i;
        EXPECT_NE(field_kinds[i].default_symbol, 0) << "kind " << i;
    }
}

TEST_F(ShippedFields, ObstacleRunesAndRemains) {
    expect_slots(1, {{10, "field_action_wall_tunnel"}, {11, "field_action_wall_gf"},
                     {16, "field_action_interact_tunnel"}});
    EXPECT_TRUE(has(1, FIELD_INFO_NO_ENTER));
    expect_slots(2, {{17, "field_action_glyph_warding"}});
    expect_slots(3, {{17, "field_action_glyph_explode"}});
    EXPECT_TRUE(has(2, FIELD_INFO_VIS));
    EXPECT_TRUE(has(3, FIELD_INFO_VIS));
    for (int corpse : {4, 5}) {
        EXPECT_EQ(field_kinds[corpse].type, FIELD_TYPE_CORPSE);
        expect_slots(corpse, {{0, "field_action_corpse_init"}, {1, "field_action_corpse_load"},
                              {12, "field_action_corpse_look"}, {13, "field_action_corpse_decay"},
                              {15, "field_action_corpse_raise"}});
        EXPECT_TRUE(has(corpse, FIELD_INFO_TEMP));
        EXPECT_GT(field_kinds[corpse].counter, 0);
    }
}

TEST_F(ShippedFields, TrapsCarryTheirHandlerAndStayHidden) {
    // The order matters: entry i belongs to kind 6 + i, so "door" is kind 6, "pit" is 7 and
    // "lose_memory" is 31.
    const char* const hits[] = {
        "door",      "pit",         "spike",         "poison_pit", "curse",       "teleport",     "element",
        "ba_element", "gas",        "trap",          "temp_stat",  "perm_stat",   "lose_xp",      "disenchant",
        "drop_item", "mutate",      "new_life",      "no_lite",    "hunger",      "no_gold",      "haste_monster",
        "raise_mon", "drain_magic", "aggravate",     "summon",     "lose_memory",
    };
    // Traps that test their power against the player act only 5% of the time without one.
    const std::set<std::string> tested = {"curse",     "teleport",  "trap",      "temp_stat", "perm_stat", "lose_xp",
                                          "disenchant", "drop_item", "mutate",    "new_life",  "no_lite",   "hunger",
                                          "no_gold",   "haste_monster", "raise_mon", "drain_magic", "aggravate",
                                          "summon",    "lose_memory"};
    for (int i = 0; i < 26; ++i) {
        const int kind = 6 + i;
        SCOPED_TRACE(kind);
        // Kept in a named string because the slot list below holds only a pointer to its
        // characters.
        const std::string hit = std::string("field_action_hit_trap_") + hits[i];
        EXPECT_EQ(field_kinds[kind].type, FIELD_TYPE_TRAP);
        expect_slots(kind, {{0, "field_action_trap_init"}, {2, hit.c_str()}, {10, "field_action_trap_disarm"},
                            {11, "field_action_trap_gf"}, {16, "field_action_interact_disarm"}});
        EXPECT_FALSE(has(kind, FIELD_INFO_VIS));
        EXPECT_TRUE(has(kind, FIELD_INFO_NO_LOOK));
        if (tested.count(hits[i])) {
            EXPECT_GT(field_kinds[kind].data[1], 0) << "power";
        }
    }
    // Variant counts, drawn from at creation.
    for (auto [kind, variants] : {std::pair{12, 5}, {13, 5}, {14, 5}, {16, 3}, {17, 6}})
        EXPECT_EQ(field_kinds[kind].data[3], variants) << "kind " << kind;
}

TEST_F(ShippedFields, LocksAndJams) {
    for (int door : {32, 33}) {
        EXPECT_EQ(field_kinds[door].type, FIELD_TYPE_DOOR);
        // The cap is spread over two bytes, high byte first: 1 and 44 would give 1 * 256 + 44 =
        // 300. One nonzero byte is enough to pass.
        EXPECT_NE(field_kinds[door].data[6] * 256 + field_kinds[door].data[7], 0) << "kind " << door << " cap";
        EXPECT_FALSE(has(door, FIELD_INFO_VIS));
    }
    // Kinds 32 and 33 share their handlers in slots 0 and 11. They differ in slot 10, unlock
    // against bash, and in slot 17, which holds the lock or the jam handler for monsters.
    expect_slots(32, {{0, "field_action_counter_init"}, {10, "field_action_door_unlock"}, {11, "field_action_door_gf"},
                      {16, "field_action_interact_open"}, {17, "field_action_door_lock_monster"}});
    expect_slots(33, {{0, "field_action_counter_init"}, {10, "field_action_door_bash"}, {11, "field_action_door_gf"},
                      {17, "field_action_door_jam_monster"}});
}

// The town plans place each building kind's entrance at its door, and the
// lock on the gates' doors.
TEST_F(ShippedFields, EveryEntranceOfTheBuildingKindsExists) {
    for (size_t row = 0; row < building_kinds.size(); ++row) {
        const int entrance = building_kinds[row].entrance;
        // An entrance of 0 means the row has none to check.
        if (entrance == 0) continue;
        SCOPED_TRACE(row);
        // Fatal, because the next line uses the number as an index.
        ASSERT_LT(entrance, field_kind_count);
        const uint8_t type = field_kinds[entrance].type;
        // Either type will do for an entrance. The braces turn the byte into an int, so a failure
        // prints a number and not a character.
        EXPECT_TRUE(type == FIELD_TYPE_TRAP || type == FIELD_TYPE_ENTRANCE) << int{type};
    }
    EXPECT_EQ(field_kinds[FIELD_KIND_LOCK].type, FIELD_TYPE_DOOR);
}

TEST_F(ShippedFields, EntrancesOfStoresAndBuildings) {
    // Each name stands for two handlers, the name with 1 added for slot 18 and with 2 added for
    // slot 19.
    const char* const services[] = {"weaponmaster", "recharge", "weaponplus", "armourplus", "mutate",
                                    "buymap",       "library",  "casino",     "inn",        "healer"};
    std::set<std::string> pairs_seen;
    std::set<int> keepers_seen;
    for (int kind = 34; kind <= 141; ++kind) {
        SCOPED_TRACE(kind);
        const FieldKind& entrance = field_kinds[kind];
        EXPECT_EQ(entrance.type, 3);
        EXPECT_TRUE(has(kind, FIELD_INFO_VIS));
        // These ranges hold ten kinds, 43 to 48 and 138 to 141, as many as there are services and
        // keepers.
        const bool building = (kind >= 43 && kind <= 48) || kind >= 138;
        if (!building) {
            expect_slots(kind, {{2, "field_action_door_store"}});
            EXPECT_LE(entrance.data[0], 8) << "owner group";
            EXPECT_LE(entrance.data[1], entrance.data[2]) << "stock levels";
            // Works in both directions: kind 41 must have owner group 7, and no other store may
            // have it.
            EXPECT_EQ(entrance.data[0] == 7, kind == 41) << "only the home has the home's owners";
            // A store's item tests are testers, nothing else.
            for (int slot : {18, 19}) {
                FieldActionHandler test = entrance.actions[static_cast<size_t>(slot)];
                // An empty slot is allowed; a store need not have both tests.
                if (test == nullptr) continue;
                bool is_tester = false;
                // Searches the table backwards, from handler to name, because the slot stores only
                // the function.
                for (const FieldActionRow& row : field_action_table)
                    if (row.handler == test) is_tester = std::string(row.name).ends_with("_tester");
                EXPECT_TRUE(is_tester) << "slot " << slot;
            }
            // Stores end here, as buildings use slots 18 and 19 for a menu and its action instead
            // of item tests.
            continue;
        }
        expect_slots(kind, {{2, "field_action_door_build"}});
        keepers_seen.insert(entrance.data[0]);
        for (const char* service : services) {
            const std::string menu = std::string("field_action_") + service + "1";
            // The menu in slot 18 tells which service this is, and slot 19 must then hold its
            // partner: "field_action_inn1" calls for "field_action_inn2".
            if (entrance.actions[18] != handler(menu.c_str())) continue;
            const std::string act = std::string("field_action_") + service + "2";
            EXPECT_EQ(entrance.actions[19], handler(act.c_str())) << service;
            pairs_seen.insert(service);
        }
    }
    EXPECT_EQ(pairs_seen.size(), 10u) << "every service once";
    // Ten buildings each add one number, so finding all of 0 to 9 also proves that no two share a
    // keeper.
    EXPECT_EQ(keepers_seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

}  // namespace
