// Records of older files, written here field by field as each version and
// revision stored them, read by the present readers with the file's version
// and revision set: each row of the older forms at its bound and just past.
#include "records/savefile_records.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/array_limits.h"
#include "data/artifact_file.h"
#include "data/ego_item_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "data/record_file_support.h"
#include "game/game_loop.h"
#include "monster/monster_list.h"
#include "object/item.h"
#include "object/item_value.h"
#include "records/load_notes.h"
#include "records/record_fixtures.h"
#include "records/savefile_stream.h"
#include "terminal/rng.h"
#include "terminal/string_pool.h"
#include "terminal/string_pool_mark.h"
#include "world/stores.h"
#include "world/towns.h"
#include "world/wild_blocks.h"

namespace {

const char* older_kinds = R"(
N:12:Wooden Torch~
G:~:u
I:39:1:5000
W:1:0:30:1

N:13:Glowing Orb~
G:~:y
I:39:3:0
W:10:0:10:500

N:14:Rod~ of Testing
G:-:d
I:66:7:4
W:12:0:15:800
)";

// Ego 98 is the one the activated-ego case stores. SetUp parses the egos with a limit of 100, so
// an added number has to stay below that.
const char* older_egos = R"(
N:98:of the Old Lamp
X:24:15
W:10:2:0:2000
C:0:0:0:0
F:RES_LITE
)";

// Race 6 is the highest number under the limit of 7 that SetUp gives the race parser; a further
// race needs that limit raised.
const char* older_races = R"(
N:6:Hill brigand
G:p:u
I:110:5d10:20:12:10
W:8:2:7:40
F:SEMI_UNIQUE|MALE
)";

// Indexes into the parsed tables. They have to agree with the N: numbers in the texts, as TORCH
// with N:12 and SEMI_UNIQUE_RACE with N:6.
constexpr int LONG_SWORD = 7, TORCH = 12, ORB = 13, TEST_ROD = 14, FOOD = 1;
constexpr int PLAIN_RACE = 1, UNIQUE_RACE = 5, SEMI_UNIQUE_RACE = 6;

std::string fixture_text(const char* name) { return record_fixture_text(name); }

// The three version numbers and the revision are separate scales: some fields of the old forms
// depend on one and some on the other, so the writers below test both.
struct Version {
    int major, minor, patch;
    uint32_t revision;
    // Compares the first number that differs: 2.1.9 is older than 2.2.0 because the majors tie and
    // 1 < 2, whatever the patch. An equal version is not older, and the revision takes no part.
    bool older_than(int a, int b, int c) const {
        return major != a ? major < a : minor != b ? minor < b : patch < c;
    }
};
constexpr Version current{3, 1, 0, 25};

// An item record as the version stored it.
struct OldItem {
    // The defaults make a plain food item, so a case sets just the fields it is about.
    int16_t kind = FOOD;
    int16_t y = 12, x = 40;
    uint8_t tval = 80, sval = 35;
    int16_t pval = 0;
    uint8_t number = 1;
    int16_t wgt = 8;
    // Written for revision 18 and lower, where an item refers to its ego or artifact by index;
    // from 19 on, values set here never reach the stream.
    uint8_t artifact = 0, ego = 0;  // revision 18 and lower
    int16_t timeout = 0, ac = 0;
    uint8_t dd = 1, ds = 1, ident = 0;
    uint32_t flags[3] = {0, 0, 0};
    uint8_t extra[2] = {0, 0};  // revision 18 and lower
    uint8_t feeling = 0;
    std::string inscription, name;
    // Reaches the stream only above revision 18. The odd 77 makes a price that was read easy to
    // tell from one worked out anew.
    int32_t cost = 77;
    uint8_t activate = 0;
};

// The order of the puts is the record format: the stream carries no field names, so a field moved,
// added or dropped here shifts what the reader takes for everything after it.
void put_old_item(const OldItem& i, const Version& v) {
    save_put_s16(i.kind);
    // The casts keep only the low byte, so a case meant for revision 5 or lower needs positions of
    // at most 255.
    if (v.revision <= 5) {
        save_put_u8(static_cast<uint8_t>(i.y));
        save_put_u8(static_cast<uint8_t>(i.x));
    } else {
        save_put_s16(i.y);
        save_put_s16(i.x);
    }
    save_put_u8(i.tval), save_put_u8(i.sval), save_put_s16(i.pval), save_put_u8(0), save_put_u8(i.number);
    save_put_s16(i.wgt);
    if (v.revision <= 18) save_put_u8(i.artifact), save_put_u8(i.ego);
    save_put_s16(i.timeout), save_put_s16(0), save_put_s16(0), save_put_s16(0), save_put_s16(i.ac);
    save_put_u8(i.dd), save_put_u8(i.ds), save_put_u8(i.ident), save_put_u8(0);
    for (uint32_t word : i.flags) save_put_u32(word);
    save_put_s16(0);  // held by
    if (v.revision <= 18) save_put_u8(i.extra[0]), save_put_u8(i.extra[1]);
    // Revision 0 alone lacks this byte; there the feeling can only come from the inscription text.
    if (v.revision != 0) save_put_u8(i.feeling);
    save_put_text(i.inscription.c_str());
    save_put_text(i.name.c_str());
    // This field goes by the version, not the revision: 2.2.3 leaves out the four bytes and 2.2.4
    // has them, even though both cases use revision 0.
    if (!v.older_than(2, 2, 4)) save_put_s32(0);
    // The newer tail takes 4 + 1 + 2 + 2 + 12 = 21 bytes, in place of the four single bytes that
    // revision 18 and lower spread through the record.
    if (v.revision > 18) {
        save_put_s32(i.cost), save_put_u8(i.activate), save_put_s16(0), save_put_s16(0);
        for (int k = 0; k < 3; ++k) save_put_u32(0);
    }
}

// The readers work on global tables and on the global version and revision, so the fixture swaps
// all of these for its own and gives the former ones back after each test.
class OlderRecords : public testing::Test, protected LoadNotes {
protected:
    // The globals are saved before anything is changed. A failed ASSERT here makes gtest skip the
    // test body but still run TearDown, which then needs the saved values.
    void SetUp() override {
        show_screen();
        saved_limits = array_limits;
        saved_version = savefile_version;
        saved_revision = savefile_revision;
        saved_turn = game_turn;
        saved_quests = quest_records;
        saved_towns = {towns, town_capacity, town_count};
        // The saved array is detached before allocate_towns below, so the test's towns are
        // separate from the array that TearDown hands back.
        towns = nullptr;
        town_capacity = 0;
        saved_wild_capacity = wild_map_capacity;
        wild_map_capacity = 64;  // room for the towns' cells
        // The limit of 16 has to exceed the highest kind number, 14. The older kinds are joined to
        // the fixture text because the whole table is parsed from one text.
        ASSERT_EQ(parse_record_text(item_kinds, parse_item_kind_text_file, 16, fixture_text("k_info.txt") + long_sword_kind_text + older_kinds).code, 0);
        ASSERT_EQ(parse_record_text(monster_races, parse_monster_race_text_file, 7, fixture_text("r_info.txt") + unique_race_text + older_races).code,
                  0);
        ASSERT_EQ(parse_record_text(artifacts, parse_artifact_text_file, 4, fixture_text("a_info.txt")).code, 0);
        ASSERT_EQ(parse_record_text(ego_item_kinds, parse_ego_text_file, 100, fixture_text("e_info.txt") + older_egos).code, 0);
        // Three records give the indexes 0 to 2; the quest test reads into 1 and 2.
        quest_records.assign(3, QuestRecord{});
        allocate_towns(3);
        empty_stock_cache();
    }
    // The test's towns are let go while the globals still refer to them. Restoring the saved
    // pointer first would turn allocate_towns(0) on the saved array instead.
    void TearDown() override {
        empty_stock_cache();
        allocate_towns(0);
        // The order in the tie has to match the order SetUp stored: array, capacity, count.
        std::tie(towns, town_capacity, town_count) = saved_towns;
        wild_map_capacity = saved_wild_capacity;
        quest_records = saved_quests;
        item_kinds.release();
        monster_races.release();
        artifacts.release();
        ego_item_kinds.release();
        savefile_version = saved_version;
        savefile_revision = saved_revision;
        game_turn = saved_turn;
        array_limits = saved_limits;
        hide_screen();
    }

    // The records as the version wrote them, opened for reading as that version.
    static void open_as(const Version& v, const std::function<void()>& writer) {
        open_save_stream();
        save_put_header(0x39);
        writer();
        open_load_stream(save_stream.bytes);
        read_savefile_header();
        // Set after the header has been read, so that the record readers go by v and not by what
        // the header held.
        savefile_version = {static_cast<uint8_t>(v.major), static_cast<uint8_t>(v.minor), static_cast<uint8_t>(v.patch)};
        savefile_revision = v.revision;
    }
    // The item read back; the whole record consumed.
    Item read_back(const OldItem& old, const Version& v) {
        open_as(v, [&] { put_old_item(old, v); });
        Item item{};
        EXPECT_TRUE(read_item(item)) << note();
        // Catches a reader that skips a field the version wrote, even when the fields it did read
        // look right.
        EXPECT_EQ(savefile_bytes_left(), 0u);
        return item;
    }

private:
    // Copies of the globals as SetUp found them, put back by TearDown.
    ArrayLimits saved_limits{};
    SavefileVersion saved_version{};
    uint32_t saved_revision = 0;
    int32_t saved_turn = 0;
    int32_t saved_wild_capacity = 0;
    std::vector<QuestRecord> saved_quests;
    std::tuple<TownRecord*, uint16_t, uint16_t> saved_towns;
    StringPoolMark pool_mark;
};

// The stored dice, 3 and 9, differ on purpose from the 2 and 5 of the kind, so a case can see
// whether the reader kept the stored dice or took the kind's.
OldItem sword() {
    OldItem i;
    i.kind = LONG_SWORD, i.tval = 23, i.sval = 17, i.wgt = 130, i.dd = 3, i.ds = 9;
    return i;
}

// Each case writes one item in the form of its version, reads it back and checks the result. Most
// come in pairs on both sides of a bound, such as revisions 5 and 6, so a bound off by one fails
// one of the two.
TEST_F(OlderRecords, ItemsOfEachOlderFormComeBackAsTheyAreNow) {
    const Version v2_2_3{2, 2, 3, 0}, v2_2_4{2, 2, 4, 0};
    struct Case {
        const char* what;
        Version version;
        OldItem old;
        std::function<void(const Item&)> expect;
    };
    // Holds the version at 3.1.0, so that only the revision differs between these cases.
    const auto at = [](int revision) { return Version{3, 1, 0, static_cast<uint32_t>(revision)}; };
    OldItem far = OldItem{};
    // Both values fit an unsigned byte but are above 127, so a reader that took the byte as signed
    // would give negative positions.
    far.y = 200, far.x = 150;
    OldItem spikes = OldItem{};
    // The kind stays FOOD and only the stored class changes, so it is the class that decides
    // whether the item is dropped.
    spikes.tval = 10;
    OldItem ember = sword();
    ember.ego = 1;
    OldItem lamp = sword();
    lamp.ego = 98;
    OldItem rust = sword();
    rust.ego = 2;
    OldItem blade = sword();
    blade.artifact = 3;
    OldItem named = sword();
    named.name = "'Oathkeeper'";
    named.pval = 2;
    named.flags[0] = 0x1;  // a stat bonus
    // The second extra byte carries the activation, which the case expects back as activate 12.
    named.extra[1] = 12;
    OldItem priceless = named;
    // The largest pval together with every flag bit drives the computed worth up to the top of the
    // 32-bit price.
    priceless.pval = 32767;
    priceless.flags[0] = 0xFFFFFFFF, priceless.flags[1] = 0xFFFFFFFF;
    OldItem known = sword();
    known.ego = 1;
    known.ident = IDENT_FULLY_KNOWN;
    OldItem felt = OldItem{};
    felt.inscription = "cursed";
    OldItem late_word = OldItem{};
    late_word.inscription = "tainted";  // the eleventh word and on came later
    OldItem torch = OldItem{};
    // Up to revision 24 the 2500 in pval is the light left and moves to timeout, leaving pval 0;
    // at revision 25 it stays in pval and timeout stays 0.
    torch.kind = TORCH, torch.tval = 39, torch.sval = 1, torch.pval = 2500;
    OldItem orb = OldItem{};
    orb.kind = ORB, orb.tval = 39, orb.sval = 3;
    OldItem rod = OldItem{};
    // In 2.2.4 the stored 3 is the charge of one rod: the stack of 2 gets timeout 3 * 2 = 6 and
    // pval 4 * 2 = 8, the 4 being the kind's. From 2.2.5 both fields come back as stored.
    rod.kind = TEST_ROD, rod.tval = 66, rod.sval = 7, rod.pval = 3, rod.number = 2;
    // The share of the sword's kind in a rebuilt price; the ego or the flags add theirs to it.
    const int32_t sword_cost = 300;

    const Case cases[] = {
        {"positions in bytes, revision 5", at(5), far, [](const Item& i) { EXPECT_EQ(std::make_pair(i.y, i.x), std::make_pair(int16_t{200}, int16_t{150})); }},
        {"positions in words, revision 6", at(6), far, [](const Item& i) { EXPECT_EQ(std::make_pair(i.y, i.x), std::make_pair(int16_t{200}, int16_t{150})); }},
        {"class 10 dropped, revision 14", at(14), spikes, [](const Item& i) { EXPECT_EQ(i.kind, 0); }},
        {"class 10 kept, revision 15", at(15), spikes, [](const Item& i) { EXPECT_EQ(i.kind, FOOD); }},
        {"an old ego, revision 18", at(18), ember,
         [&](const Item& i) {
             // The stored name was empty, so this text can only come from the ego record that the
             // index named.
             EXPECT_STREQ(interned_string_text(i.name), "of Embers");
             // Keeps the next comparison from passing merely because both sides are zero.
             EXPECT_NE(i.flags1 | i.flags2 | i.flags3, 0u);
             EXPECT_EQ(i.flags1 | i.flags2 | i.flags3, ego_item_kinds.records[1].flags[0] | ego_item_kinds.records[1].flags[1] |
                                                          ego_item_kinds.records[1].flags[2]);
             // Revision 18 stores no price, so the reader adds the ego's cost to the kind's; the
             // 77 in OldItem was never written.
             EXPECT_EQ(i.cost, ego_item_kinds.records[1].cost + sword_cost);
             EXPECT_EQ(std::make_pair(i.dd, i.ds), std::make_pair(uint8_t{3}, uint8_t{9})) << "the stored dice";
             EXPECT_EQ(i.ident & IDENT_WORTHLESS, 0);
             EXPECT_EQ(i.known_flags1 | i.known_flags2 | i.known_flags3, 0u);
         }},
        {"the same bytes mean a price, revision 19", at(19), ember,
         [](const Item& i) {
             // At revision 19 put_old_item leaves the ego index out, so ember differs from a plain
             // sword in nothing the reader sees, and the price is the stored 77.
             EXPECT_EQ(i.name, 0);
             EXPECT_EQ(i.cost, 77);
             EXPECT_EQ(std::make_pair(i.dd, i.ds), std::make_pair(uint8_t{2}, uint8_t{5})) << "the kind's dice";
         }},
        {"the old activated ego", at(18), lamp,
         [](const Item& i) {
             EXPECT_EQ(i.activate, 59);
             EXPECT_EQ(std::make_pair(i.recharge_base, i.recharge_dice), std::make_pair(int16_t{300}, int16_t{0}));
         }},
        {"an ego of no worth", at(18), rust,
         [](const Item& i) {
             // An ego without worth also cancels the 300 of the sword itself: the price is 0, not
             // the kind's cost.
             EXPECT_NE(i.ident & IDENT_WORTHLESS, 0);
             EXPECT_EQ(i.cost, 0);
         }},
        {"an old artifact", at(18), blade,
         [](const Item& i) {
             const ArtifactRecord& a = artifacts.records[3];
             EXPECT_STREQ(interned_string_text(i.name), "the Blade of Cinders");
             // The expected numbers come from the artifact record; the sword's stored 3 and 9 dice
             // and its weight of 130 give way to them.
             EXPECT_EQ(std::make_tuple(i.pval, i.ac, i.dd, i.ds, i.wgt), std::make_tuple(a.pval, a.armour, a.dice, a.sides, a.weight));
             EXPECT_EQ(i.flags1, a.flags[0]);
             // A fixed artifact's activation is the base value plus its index, here 3.
             EXPECT_EQ(i.activate, ACTIVATE_FIXED_ARTIFACT + 3);
             EXPECT_EQ(i.cost, a.cost);
         }},
        {"a named item", at(18), named,
         [&](const Item& i) {
             EXPECT_EQ(i.activate, 12);
             EXPECT_NE(i.flags3 & ITEM3_INSTA_ART, 0u);
             // No table has a price for a named item, so it is worked out from the item's own
             // flags and pval of 2, plus the sword's 300.
             EXPECT_EQ(i.cost, item_flags_value(i, i.pval) + sword_cost);
         }},
        {"a named item worth more than a price holds", at(18), priceless,
         [&](const Item& i) {
             // Summed in 64 bits, because adding 300 to a value near INT32_MAX would overflow a
             // 32-bit sum, which is undefined for signed integers.
             const int64_t worth = int64_t{item_flags_value(i, i.pval)} + sword_cost;
             EXPECT_EQ(i.cost, std::min<int64_t>(worth, INT32_MAX));
             // Checks the case itself: with a small worth, the min above would just pick the sum
             // and the cap would play no part.
             EXPECT_GT(worth, INT32_MAX - sword_cost) << "the case reaches the largest price";
         }},
        {"fully known", at(18), known,
         [](const Item& i) {
             // The counterpart of the ember case, where the same sword without this bit came back
             // with no known flags.
             EXPECT_EQ(std::make_tuple(i.known_flags1, i.known_flags2, i.known_flags3), std::make_tuple(i.flags1, i.flags2, i.flags3));
         }},
        {"a feeling inscribed, revision 0", at(0), felt,
         [](const Item& i) {
             // Revision 0 has no feeling byte, so the inscribed word becomes feeling 4 and is
             // removed from the inscription.
             EXPECT_EQ(i.feeling, 4);
             EXPECT_EQ(i.inscription, 0);
         }},
        {"a word beyond the first ten stays written", at(0), late_word,
         [](const Item& i) {
             EXPECT_EQ(i.feeling, 0);
             EXPECT_STREQ(interned_string_text(i.inscription), "tainted");
         }},
        {"the inscription stays, revision 1", at(1), felt,
         [](const Item& i) {
             // From revision 1 the feeling has its own byte, stored here as 0, so the same word is
             // the player's text and is left alone.
             EXPECT_EQ(i.feeling, 0);
             EXPECT_STREQ(interned_string_text(i.inscription), "cursed");
         }},
        {"a torch burnt its pval, revision 24", at(24), torch,
         [](const Item& i) { EXPECT_EQ(std::make_pair(i.timeout, i.pval), std::make_pair(int16_t{2500}, int16_t{0})); }},
        {"other lights shine by a flag, revision 24", at(24), orb, [](const Item& i) { EXPECT_NE(i.flags3 & ITEM3_LITE, 0u); }},
        {"a torch as it is now, revision 25", at(25), torch,
         [](const Item& i) { EXPECT_EQ(std::make_pair(i.timeout, i.pval), std::make_pair(int16_t{0}, int16_t{2500})); }},
        {"no spare length, 2.2.3", v2_2_3, OldItem{}, [](const Item& i) { EXPECT_EQ(i.kind, FOOD); }},
        {"a spare length, 2.2.4", v2_2_4, OldItem{}, [](const Item& i) { EXPECT_EQ(i.kind, FOOD); }},
        {"a rod's charge in its pval, 2.2.4", v2_2_4, rod,
         [](const Item& i) { EXPECT_EQ(std::make_pair(i.timeout, i.pval), std::make_pair(int16_t{6}, int16_t{8})); }},
        {"a rod as it is now, 2.2.5", Version{2, 2, 5, 0}, rod,
         [](const Item& i) { EXPECT_EQ(std::make_pair(i.timeout, i.pval), std::make_pair(int16_t{0}, int16_t{3})); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.expect(read_back(c.old, c.version));
    }
    // The current form reads as the writer writes it.
    EXPECT_EQ(read_back(OldItem{}, current).cost, 77);
}

// Ego 50 lies below the limit of 100 and artifact 2 below the limit of 4 that SetUp parses with,
// so these are gaps in the tables rather than indexes out of range.
TEST_F(OlderRecords, AnOldIndexNamingNothingFailsTheLoad) {
    struct Case {
        uint8_t ego, artifact;
        const char* note;
    };
    for (const Case& c : {Case{50, 0, "Invalid ego item (50)!"}, Case{0, 2, "Invalid artifact (2)!"}}) {
        SCOPED_TRACE(c.note);
        // Drops the message of the previous case, so that the note compared below belongs to this
        // one.
        clear_note();
        OldItem old = sword();
        old.ego = c.ego, old.artifact = c.artifact;
        // The last revision whose records still carry the ego and artifact indexes.
        const Version v{3, 1, 0, 18};
        open_as(v, [&] { put_old_item(old, v); });
        Item item{};
        EXPECT_FALSE(read_item(item));
        EXPECT_EQ(note(), c.note);
        // The record stored kind 7, so a refused item must not keep what was read before the
        // failure.
        EXPECT_EQ(item.kind, 0);
    }
}

// Writes each record type by hand as the listed versions stored it. Several records follow one
// another in a stream where possible, so a wrong length in one also spoils the next.
TEST_F(OlderRecords, MonstersLoreQuestsTownsAndStoresOfOlderForms) {
    // Monsters: u8 positions up to revision 5, no invulnerability up to 1,
    // no status word in 2.0.6.
    struct MonsterCase {
        Version version;
        // The values expected after reading, not those written: a field the version lacks has to
        // come back as 0.
        uint8_t invulnerability;
        uint32_t status;
    };
    for (const MonsterCase& c : {MonsterCase{{3, 1, 0, 1}, 0, 0x11}, MonsterCase{{3, 1, 0, 2}, 9, 0x11},
                                 MonsterCase{{2, 0, 6, 0}, 0, 0}, MonsterCase{{3, 1, 0, 6}, 9, 0x11}}) {
        SCOPED_TRACE(testing::Message() << c.version.major << "." << c.version.minor << "." << c.version.patch << " r"
                                        << c.version.revision);
        const Version v = c.version;
        open_as(v, [&] {
            save_put_s16(PLAIN_RACE);
            if (v.revision <= 5)
                save_put_u8(60), save_put_u8(190);
            else
                save_put_s16(60), save_put_s16(190);
            for (int16_t value : {30, 40, 5}) save_put_s16(value);
            for (uint8_t value : {110, 20, 1, 2, 3}) save_put_u8(value);
            // The stored value is 9 in each form that has the byte, so the 0 expected at revision
            // 1 shows that nothing was read for it.
            if (v.revision > 1) save_put_u8(9);
            // The word is missing in exactly 2.0.6, not in everything up to it, hence a test for
            // equality instead of older_than.
            if (!(v.major == 2 && v.minor == 0 && v.patch == 6)) save_put_u32(0x11);
            save_put_u8(0);
        });
        MonsterRecord monster{};
        ASSERT_TRUE(read_monster(monster)) << note();
        EXPECT_EQ(savefile_bytes_left(), 0u);
        // Samples from the start, the middle and the end of the common fields: hp is the first of
        // the three words and fear the last of the five bytes, so a shift between them shows.
        EXPECT_EQ(std::make_tuple(monster.y, monster.x, monster.hp, monster.fear), std::make_tuple(int16_t{60}, int16_t{190}, int16_t{30}, uint8_t{3}));
        EXPECT_EQ(monster.invulnerability, c.invulnerability);
        EXPECT_EQ(monster.status, c.status);
    }

    // Lore: 48 bytes more before 2.2.0, and the maximum alive set again.
    for (const Version v : {Version{2, 1, 9, 0}, Version{2, 2, 0, 0}}) {
        SCOPED_TRACE(v.minor * 10 + v.patch);
        open_as(v, [&] {
            for (int race : {PLAIN_RACE, UNIQUE_RACE, SEMI_UNIQUE_RACE}) {
                // The race's own index serves as its counts, so that lore read at the wrong offset
                // or into the wrong race is noticed.
                for (int k = 0; k < 5; ++k) save_put_u16(static_cast<uint16_t>(race));
                for (int k = 0; k < 11; ++k) save_put_u8(0);
                for (int k = 0; k < 6; ++k) save_put_u32(0);
                save_put_u8(42);
                for (int k = 0; k < 3; ++k) save_put_u8(0);
                // Filler that is not zero: if it were not skipped, the next race would read 0xEE
                // bytes as its counts.
                if (v.older_than(2, 2, 0))
                    for (int k = 0; k < 48; ++k) save_put_u8(0xEE);
            }
        });
        for (int race : {PLAIN_RACE, UNIQUE_RACE, SEMI_UNIQUE_RACE}) ASSERT_TRUE(read_race_lore(race)) << note();
        EXPECT_EQ(savefile_bytes_left(), 0u);
        const auto alive = [](int race) { return int{monster_races.records[race].max_alive}; };
        const bool reset = v.older_than(2, 2, 0);
        // Before 2.2.0 the stored 42 is discarded and the maximum follows from the sort of race:
        // 100 for a plain one, 1 for a unique, 7 for a semi-unique. From 2.2.0 the 42 stands.
        EXPECT_EQ(alive(PLAIN_RACE), reset ? 100 : 42);
        EXPECT_EQ(alive(UNIQUE_RACE), reset ? 1 : 42);
        EXPECT_EQ(alive(SEMI_UNIQUE_RACE), reset ? 7 : 42);
        EXPECT_EQ(monster_races.records[SEMI_UNIQUE_RACE].lore_seen, SEMI_UNIQUE_RACE);
    }

    // Quests: no level before 2.2.0 (and a longer taken form), no artifact
    // before 2.2.1, no flags before 2.2.3.
    for (const Version v : {Version{2, 1, 9, 0}, Version{2, 2, 0, 0}, Version{2, 2, 1, 0}, Version{2, 2, 2, 0},
                            Version{2, 2, 3, 0}}) {
        SCOPED_TRACE(v.minor * 10 + v.patch);
        // Fields missing from an older form are expected to be 0, so values left by the previous
        // version have to be cleared first.
        quest_records[1] = QuestRecord{};
        quest_records[2] = QuestRecord{};
        // Reading a quest marks its artifact. Without clearing the mark, one set in an earlier
        // round would hide a reader that fails to set it.
        for (size_t i = 0; i < artifacts.count; ++i) artifacts.records[i].flags[2] &= ~ITEM3_QUESTITEM;
        open_as(v, [&] {
            save_put_s16(1);
            if (!v.older_than(2, 2, 0)) save_put_s16(12);
            save_put_s16(3), save_put_s16(9), save_put_s16(2);
            if (v.older_than(2, 2, 0)) save_put_s16(0);
            save_put_s16(UNIQUE_RACE);
            if (v.older_than(2, 2, 0))
                for (int k = 0; k < 40; ++k) save_put_u8(0xEE);
            if (!v.older_than(2, 2, 1)) save_put_s16(3);
            if (!v.older_than(2, 2, 3)) save_put_u8(5);
            // A quest with status 2 stores nothing beyond its level, and before 2.2.0 not even
            // that, so here it takes four bytes or two.
            save_put_s16(2);  // a waiting quest
            if (!v.older_than(2, 2, 0)) save_put_s16(30);
        });
        ASSERT_TRUE(read_quest(1)) << note();
        ASSERT_TRUE(read_quest(2)) << note();
        EXPECT_EQ(savefile_bytes_left(), 0u);
        const QuestRecord& q = quest_records[1];
        EXPECT_EQ(std::make_tuple(q.status, q.current_count, q.maximum_count, q.type, q.race),
                  std::make_tuple(int16_t{1}, int16_t{3}, int16_t{9}, int16_t{2}, int16_t{UNIQUE_RACE}));
        EXPECT_EQ(q.level, v.older_than(2, 2, 0) ? 0 : 12);
        EXPECT_EQ(q.artifact, v.older_than(2, 2, 1) ? 0 : 3);
        EXPECT_EQ(q.flags, v.older_than(2, 2, 3) ? 0 : 5);
        // Artifact 3 is marked only from 2.2.1 on, when the quest record first names it.
        EXPECT_EQ((artifacts.records[3].flags[2] & ITEM3_QUESTITEM) != 0, !v.older_than(2, 2, 1));
        EXPECT_EQ(quest_records[2].level, v.older_than(2, 2, 0) ? 0 : 30);
    }

    // Towns: no size code up to revision 21, no gates up to 22; stores: no
    // position or building kind up to 20, no last visit before 2.1.3.
    game_turn = 4321;
    for (const Version v : {Version{3, 1, 0, 20}, Version{3, 1, 0, 21}, Version{3, 1, 0, 22}, Version{3, 1, 0, 23},
                            Version{2, 1, 2, 0}, Version{2, 1, 3, 0}}) {
        SCOPED_TRACE(testing::Message() << v.minor << v.patch << " r" << v.revision);
        // The stores of the previous round are given up before the record is blanked, since
        // blanking it would lose the only link to them.
        allocate_town_stores(towns[1], 0);
        towns[1] = TownRecord{};
        empty_stock_cache();
        open_as(v, [&] {
            save_put_u32(0xBEEF), save_put_u8(1), save_put_u16(TOWN_TYPE_GENERATED);
            if (v.revision > 21) save_put_u8(136);
            if (v.revision > 22) {
                // The first four bytes are the x of the gates and the next four their y. The
                // checks on gate_x[3] and gate_y[0] look at both sides of where the two runs meet.
                for (uint8_t gate : {1, 2, 3, 4}) save_put_u8(gate);
                for (uint8_t gate : {5, 6, 7, 8}) save_put_u8(gate);
            }
            save_put_u8(20), save_put_u8(30);
            save_put_text("Minas Old");
            // The 3 is the store's owner and the 1 its stock count, which is why one item has to
            // follow.
            save_put_s32(0), save_put_s16(0), save_put_u8(3), save_put_u8(1), save_put_s16(0), save_put_s16(0);
            if (v.revision > 20) save_put_u16(40), save_put_u16(50), save_put_u8(BUILDING_KIND_HOME);
            if (!v.older_than(2, 1, 3)) save_put_s32(999);
            // The stock item takes the form of the same version: the revision 0 files carry the
            // old index bytes, those from revision 20 on the newer tail.
            put_old_item(OldItem{}, v);
        });
        ASSERT_TRUE(read_town(1)) << note();
        EXPECT_EQ(savefile_bytes_left(), 0u);
        const TownRecord& town = towns[1];
        EXPECT_STREQ(town.name, "Minas Old");
        EXPECT_EQ(town.size_code, v.revision > 21 ? 136 : 0);
        EXPECT_EQ(town.gate_x[3], v.revision > 22 ? 4 : 0);
        EXPECT_EQ(town.gate_y[0], v.revision > 22 ? 5 : 0);
        const StoreRecord& store = town.stores[0];
        EXPECT_EQ(std::make_tuple(store.x, store.y, store.kind),
                  v.revision > 20 ? std::make_tuple(uint16_t{40}, uint16_t{50}, uint8_t{BUILDING_KIND_HOME})
                                  : std::make_tuple(uint16_t{0}, uint16_t{0}, uint8_t{0}));
        // Only 2.1.2 lacks the stored turn here, so it alone gets the current turn, 4321.
        EXPECT_EQ(store.last_visit, v.older_than(2, 1, 3) ? 4321 : 999);
        EXPECT_EQ(store.owner, 3);
        EXPECT_EQ(store.stock_count, 1);
    }
}

}  // namespace
