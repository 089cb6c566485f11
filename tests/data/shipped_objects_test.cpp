// The shipped object data: every (class, sub-class) pair, artifact and ego
// index that the code makes or names must be in the lib tree, with the shape
// the code expects of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/array_limits.h"
#include "data/artifact_file.h"
#include "data/ego_item_file.h"
#include "data/item_kind_file.h"
#include "data/record_file_support.h"
#include "effect/projection_types.h"
#include "game/activation.h"
#include "object/item.h"
#include "object/item_flags.h"

namespace {

// One past the last record of each shipped file (the code's fixed numbers
// need less); the shipped misc.txt may give more.
constexpr uint16_t kind_limit = 518;
constexpr uint16_t artifact_limit = 137;
constexpr uint16_t ego_limit = 138;

std::string shipped(const std::string& relative) {
    std::ifstream in(std::string(DREMOOR_SOURCE_DIR) + "/lib/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using Pair = std::pair<int, int>;

class ShippedObjects : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        array_limits.item_kind_count = kind_limit;
        const RecordParse parse =
            parse_record_text(item_kinds, parse_item_kind_text_file, kind_limit, shipped("edit/k_info.txt"));
        kind_parse = parse.code;
        kind_line = parse.line;
        for (size_t i = 1; i < item_kinds.count; ++i) {
            const ItemKind& kind = item_kinds.records[i];
            if (kind.name != 0) kinds.emplace(Pair{kind.tval, kind.sval}, static_cast<int>(i));
        }
    }
    static void TearDownTestSuite() { item_kinds.release(); }

    static bool has(int tval, int sval) { return kinds.count({tval, sval}) != 0; }
    // The artifacts and ego-items, which each test releases when done.
    static void parse_artifacts_and_egos() {
        array_limits.artifact_count = artifact_limit;
        array_limits.ego_count = ego_limit;
        ASSERT_EQ(
            parse_record_text(artifacts, parse_artifact_text_file, artifact_limit, shipped("edit/a_info.txt")).code, 0);
        ASSERT_EQ(parse_record_text(ego_item_kinds, parse_ego_text_file, ego_limit, shipped("edit/e_info.txt")).code,
                  0);
    }

    static int kind_parse, kind_line;
    // (tval, sval) -> first kind index, as the kind lookup finds it.
    static std::map<Pair, int> kinds;
};
int ShippedObjects::kind_parse = -1;
int ShippedObjects::kind_line = -1;
std::map<Pair, int> ShippedObjects::kinds;

TEST_F(ShippedObjects, KindFileParses) { ASSERT_EQ(kind_parse, 0) << "at line " << kind_line; }

TEST_F(ShippedObjects, EveryPairTheCodeCreatesExists) {
    std::vector<Pair> wanted = {
        // starting kits and their substitutions
        {TV_RING, SV_RING_COURAGE}, {TV_RING, SV_RING_ENDURANCE}, {TV_RING, SV_RING_CLEAR_THOUGHT},
        {TV_SWORD, SV_LONG_SWORD}, {TV_SWORD, SV_DAGGER}, {TV_SWORD, SV_SHORT_SWORD}, {TV_POLEARM, SV_BATTLE_AXE},
        {TV_HAFTED, SV_MACE}, {TV_HARD_ARMOR, SV_CHAIN_MAIL}, {TV_HARD_ARMOR, SV_METAL_SCALE_MAIL},
        {TV_SOFT_ARMOR, SV_SOFT_LEATHER_ARMOUR}, {TV_SOFT_ARMOR, SV_LEATHER_SCALE_MAIL},
        {TV_SCROLL, SV_SCROLL_PROTECTION_FROM_EVIL}, {TV_SCROLL, SV_SCROLL_SATISFY_HUNGER},
        {TV_SCROLL, SV_SCROLL_DARKNESS}, {TV_POTION, SV_POTION_HEALING}, {TV_POTION, SV_POTION_CLEAR_MIND},
        {TV_FOOD, SV_FOOD_RATION}, {TV_LITE, SV_TORCH}, {TV_ARROW, SV_ARROW}, {TV_BOW, SV_HUNTING_BOW},
        {TV_WAND, SV_WAND_MAGIC_MISSILE},
        // the shirt a few great kills leave behind
        {TV_SOFT_ARMOR, 0},
        // the lights, lanterns and flasks that refuelling and light radius test
        {TV_LITE, SV_LANTERN}, {TV_LITE, SV_EVERBURNING_LAMP}, {TV_LITE, 24}, {TV_FLASK, 0},
    };
    for (int realm = 1; realm <= 7; ++realm)
        for (int book = 0; book < 4; ++book) wanted.push_back({book_class_of_realm(realm), book});
    // every sword a chaos patron may hand out (the last also the chaos blade)
    for (int sval = SV_DAGGER; sval <= 31; ++sval) wanted.push_back({TV_SWORD, sval});
    // the launchers that set the ammunition
    for (int sval : {SV_SLING, SV_HUNTING_BOW, SV_LONG_BOW, SV_LIGHT_CROSSBOW, SV_HEAVY_CROSSBOW})
        wanted.push_back({TV_BOW, sval});
    // effect tables by sub-class
    for (int sval : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 32, 33, 35, 36, 37, 38,
                     39, 40})
        wanted.push_back({TV_FOOD, sval});
    for (int sval = 0; sval <= 63; ++sval)
        if (sval != 3 && sval != 8 && sval != 10 && sval != 12 && sval != 14 && sval != 54)
            wanted.push_back({TV_POTION, sval});
    for (int sval = 0; sval <= 52; ++sval)
        if (sval != 6 && sval != 19 && sval != 31 && sval != 40 && sval != 43) wanted.push_back({TV_SCROLL, sval});
    for (int sval = 0; sval <= 29; ++sval) {
        wanted.push_back({TV_STAFF, sval});
        wanted.push_back({TV_WAND, sval});
        wanted.push_back({TV_ROD, sval});
    }
    for (int sval : {0, 2, 3, 16, 17, 18, 19, 23, 24, 25, 26, 27, 28, 29, 30, 31, 37, 48, 49})
        wanted.push_back({TV_RING, sval});
    for (int sval : {0, 5, 6, 7, 8, 13, 14, 15}) wanted.push_back({TV_AMULET, sval});
    for (const Pair& pair : wanted)
        EXPECT_TRUE(has(pair.first, pair.second)) << "no kind (" << pair.first << "," << pair.second << ")";
}

TEST_F(ShippedObjects, FixedKindIndexes) {
    ASSERT_GT(item_kinds.count, 497u);
    EXPECT_EQ(item_kinds.records[21].tval, 80) << "the hobbit's cooking must be food";
    int32_t previous = 0;
    for (int index = 480; index <= 497; ++index) {
        const ItemKind& coin = item_kinds.records[index];
        EXPECT_EQ(coin.tval, 100) << index;
        EXPECT_GT(coin.cost, previous) << "coin kinds must rise in worth at " << index;
        // The largest heap, 9 times the cost and 8 more, must fit 16 bits.
        EXPECT_LE(coin.cost, 3639) << index;
        previous = coin.cost;
    }
    // Magic reads minus these kinds' modifier as the size of their curse.
    std::vector<std::pair<int, int>> negative = {{TV_RING, 0}, {TV_RING, 2}, {TV_RING, 3}, {TV_AMULET, 0}};
    for (const auto& [tval, sval] : negative)
        for (size_t i = 1; i < item_kinds.count; ++i)
            if (item_kinds.records[i].tval == tval && item_kinds.records[i].sval == sval) {
                EXPECT_LT(item_kinds.records[i].pval, 0) << "kind (" << tval << "," << sval << ")";
            }
}

TEST_F(ShippedObjects, KindsFitFlavoursAndAllocation) {
    const std::map<int, int> flavours = {{TV_AMULET, 18}, {TV_RING, 56}, {TV_STAFF, 34}, {TV_WAND, 39},
                                         {TV_ROD, 39},    {TV_SCROLL, 54}, {TV_POTION, 66}};
    std::set<int> shallow, deep;
    bool town = false;
    for (size_t i = 1; i < item_kinds.count; ++i) {
        const ItemKind& kind = item_kinds.records[i];
        if (kind.name == 0) continue;
        const auto limit = flavours.find(kind.tval);
        if (limit != flavours.end()) {
            EXPECT_LT(kind.sval, limit->second) << "kind " << i;
        }
        // food from 20 to 31 would be read as a mushroom without a flavour
        if (kind.tval == TV_FOOD) {
            EXPECT_TRUE(kind.sval < 20 || kind.sval >= 32) << "kind " << i;
        }
        for (size_t slot = 0; slot < ITEM_ALLOC_SLOTS; ++slot) {
            if (kind.alloc_rarity[slot] == 0) continue;
            EXPECT_LE(kind.alloc_depth[slot], 127) << "kind " << i;
            if (kind.alloc_depth[slot] == 0) town = true;
            (kind.alloc_depth[slot] <= 10 ? shallow : deep).insert(kind.tval);
            if (kind.alloc_depth[slot] >= 40) deep.insert(kind.tval);
        }
    }
    EXPECT_TRUE(town) << "the town stores need kinds at depth 0";
    for (int tval : {16, 17, 18, 19, 20, 21, 22, 23, 30, 31, 32, 34, 35, 36, 37, 40, 45, 55, 65, 66, 70, 75, 80})
        EXPECT_TRUE(shallow.count(tval) && deep.count(tval)) << "class " << tval << " needs shallow and deep kinds";
}

// The recharger divides a rod's price by its charging time, and the
// weaponmaster its critical step by a weapon's dice.
TEST_F(ShippedObjects, RodsChargeAndWeaponsRollDice) {
    for (size_t i = 1; i < item_kinds.count; ++i) {
        const ItemKind& kind = item_kinds.records[i];
        if (kind.name == 0) continue;
        if (kind.tval == TV_ROD) { EXPECT_GT(kind.pval, 0) << "kind " << i; }
        if (kind.tval >= TV_DIGGING && kind.tval <= TV_SWORD) {
            EXPECT_GE(kind.dice, 1) << "kind " << i;
            EXPECT_GE(kind.sides, 1) << "kind " << i;
        }
    }
}

TEST_F(ShippedObjects, ArtifactsStandOnKinds) {
    array_limits.artifact_count = artifact_limit;
    const RecordParse parse =
        parse_record_text(artifacts, parse_artifact_text_file, artifact_limit, shipped("edit/a_info.txt"));
    ASSERT_EQ(parse.code, 0) << "at line " << parse.line;
    for (size_t i = 1; i < artifacts.count; ++i) {
        const ArtifactRecord& artifact = artifacts.records[i];
        if (artifact.name == 0) continue;
        EXPECT_TRUE(has(artifact.tval, artifact.sval)) << "artifact " << i << " has no kind";
        EXPECT_GE(artifact.rarity, 1) << "artifact " << i;
        EXPECT_TRUE(artifact.flags[2] & ITEM3_INSTA_ART) << "artifact " << i << " would be made as a plain object";
    }
    // Indexes with a behaviour of their own: monster drops, own activation
    // effects, extra powers and the two blades known by their code.
    const std::vector<int> bound = {2,  3,  8,  11, 12, 13, 16, 17, 21,  22,  23,  24,  25,  27,  28,  30,  31,
                                    32, 34, 35, 36, 39, 41, 42, 46, 49,  55,  59,  62,  64,  65,  66,  67,  68,
                                    70, 72, 73, 75, 76, 77, 81, 83, 84,  85,  88,  89,  92,  98,  99,  108, 109,
                                    110, 111, 117, 120, 122, 126};
    for (int index : bound) {
        ASSERT_LT(static_cast<size_t>(index), artifacts.count);
        EXPECT_NE(artifacts.records[index].name, 0u) << "artifact " << index << " is missing";
    }
    // Own effects run only without a numbered activation in the record.
    for (int index : {3, 8, 13, 16, 17, 22, 39, 41, 84, 85, 92, 109, 110, 126})
        EXPECT_EQ(artifacts.records[index].activation, 0) << "artifact " << index;
    for (int index : {3, 8, 13, 16, 17, 22, 39, 41, 84, 109, 110, 126})
        EXPECT_TRUE(artifacts.records[index].flags[2] & ITEM3_ACTIVATE) << "artifact " << index;
    EXPECT_EQ(artifacts.records[3].tval, 39);
    EXPECT_EQ(artifacts.records[3].sval, 24) << "the draining jewel is the light of sub-class 24";
    EXPECT_EQ(artifacts.records[126].tval, 19);
    EXPECT_EQ(artifacts.records[109].tval, 22);
    // Without an activation of its own an object carries 128 + its index in
    // one byte, which holds no index above 127.
    for (size_t i = 128; i < artifacts.count; ++i)
        if (artifacts.records[i].name != 0) {
            EXPECT_NE(artifacts.records[i].activation, 0) << "artifact " << i;
        }
    artifacts.release();
}

// The deepest levels drop things worth the descent: every band of ten levels
// from 80 down to the bottom has object kinds and fixed artifacts of its
// own, and ego-items reach level 100. Nothing lies below the last level.
TEST_F(ShippedObjects, ObjectsFillTheDeepestBands) {
    parse_artifacts_and_egos();
    if (HasFatalFailure()) return;
    constexpr int bottom = 127;
    struct Band {
        int first, last, kinds, artifacts;
    };
    for (const Band& band : {Band{80, 89, 4, 2}, Band{90, 99, 4, 2}, Band{100, 109, 4, 2}, Band{110, 119, 4, 2},
                             Band{120, bottom, 4, 2}}) {
        int kinds = 0, fixed = 0;
        for (size_t i = 1; i < item_kinds.count; ++i) {
            const ItemKind& kind = item_kinds.records[i];
            if (kind.name == 0 || kind.level < band.first || kind.level > band.last) continue;
            bool made = false;
            for (size_t slot = 0; slot < ITEM_ALLOC_SLOTS; ++slot) made |= kind.alloc_rarity[slot] != 0;
            kinds += made;
        }
        for (size_t i = 1; i < artifacts.count; ++i) {
            const ArtifactRecord& artifact = artifacts.records[i];
            fixed += artifact.name != 0 && artifact.level >= band.first && artifact.level <= band.last;
        }
        EXPECT_GE(kinds, band.kinds) << "kinds of levels " << band.first << " to " << band.last;
        EXPECT_GE(fixed, band.artifacts) << "artifacts of levels " << band.first << " to " << band.last;
    }
    for (size_t i = 1; i < item_kinds.count; ++i) EXPECT_LE(item_kinds.records[i].level, bottom) << "kind " << i;
    for (size_t i = 1; i < artifacts.count; ++i) EXPECT_LE(artifacts.records[i].level, bottom) << "artifact " << i;

    for (int first = 71; first <= 91; first += 10) {
        int good = 0;
        for (size_t i = 1; i < ego_item_kinds.count; ++i) {
            const EgoItemKind& ego = ego_item_kinds.records[i];
            good += ego.name != 0 && ego.rating != 0 && ego.slot != 0 && ego.level >= first && ego.level <= first + 9;
        }
        EXPECT_GE(good, 2) << "good ego-items of levels " << first << " to " << first + 9;
    }
    artifacts.release();
    ego_item_kinds.release();
}

// A player reads each kind's description on its own: none is a copy of
// another's, and none is missing.
TEST_F(ShippedObjects, EveryKindHasItsOwnDescription) {
    std::map<std::string, int> seen;
    for (size_t i = 1; i < item_kinds.count; ++i) {
        const ItemKind& kind = item_kinds.records[i];
        if (kind.name == 0) continue;
        const std::string text = item_kinds.text_of(kind);
        EXPECT_NE(text, "") << item_kinds.name_of(kind);
        if (text.empty()) continue;
        auto [at, fresh] = seen.emplace(text, static_cast<int>(i));
        EXPECT_TRUE(fresh) << item_kinds.name_of(kind) << " repeats kind " << at->second;
    }
}

// The names a random artifact draws from its tables, one per line after the
// count line of each entry.
std::vector<std::string> random_names(const std::string& table) {
    std::istringstream in(shipped("file/" + table));
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("N:", 0) == 0) continue;
        if (std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        names.push_back(line);
    }
    return names;
}

// Fixed artifacts are one of a kind, and a random one never borrows a fixed
// artifact's or an ego's name.
TEST_F(ShippedObjects, ArtifactNamesAreTheirOwn) {
    parse_artifacts_and_egos();
    if (HasFatalFailure()) return;
    std::set<std::string> fixed;
    for (size_t i = 1; i < artifacts.count; ++i) {
        if (artifacts.records[i].name == 0) continue;
        const std::string name = artifacts.name_of(artifacts.records[i]);
        EXPECT_TRUE(fixed.insert(name).second) << "two artifacts are called " << name;
    }
    std::set<std::string> taken = fixed;
    for (size_t i = 1; i < ego_item_kinds.count; ++i)
        if (ego_item_kinds.records[i].name != 0) taken.insert(ego_item_kinds.name_of(ego_item_kinds.records[i]));
    std::set<std::string> drawn;
    for (const char* table : {"a_cursed.txt", "a_low.txt", "a_med.txt", "a_high.txt", "w_cursed.txt", "w_low.txt",
                              "w_med.txt", "w_high.txt"})
        for (const std::string& name : random_names(table)) {
            EXPECT_FALSE(taken.count(name)) << table << ": " << name;
            EXPECT_TRUE(drawn.insert(name).second) << table << " repeats " << name;
        }
    artifacts.release();
    ego_item_kinds.release();
}

TEST_F(ShippedObjects, EgoKindsFitTheirSlots) {
    array_limits.ego_count = ego_limit;
    const RecordParse parse = parse_record_text(ego_item_kinds, parse_ego_text_file, ego_limit, shipped("edit/e_info.txt"));
    ASSERT_EQ(parse.code, 0) << "at line " << parse.line;
    const auto& egos = ego_item_kinds.records;
    std::set<Pair> slot_goodness;
    for (size_t i = 1; i < ego_item_kinds.count; ++i) {
        if (egos[i].name == 0 || egos[i].slot == 0) continue;
        EXPECT_GE(egos[i].rarity, 1) << "ego " << i;
        slot_goodness.insert({egos[i].slot, egos[i].rating != 0});
    }
    for (int slot : {21, 22, 23, 24, 26, 30, 31, 32, 33, 34, 35, 36})
        EXPECT_TRUE(slot_goodness.count({slot, true})) << "no good ego for slot " << slot;
    for (int slot : {23, 24, 32, 34, 35, 36})
        EXPECT_TRUE(slot_goodness.count({slot, false})) << "no bad ego for slot " << slot;
    // The code picks these by number; each must sit in the slot it is used on.
    const std::vector<Pair> bound = {
        {8, 31},  {11, 31}, {12, 30}, {13, 30}, {14, 30}, {15, 30}, {20, 33}, {30, 34}, {56, 36}, {64, 24},
        {65, 24}, {68, 24}, {69, 24}, {70, 24}, {74, 24}, {75, 24}, {76, 24}, {77, 24}, {78, 24}, {79, 24},
        {95, 24}, {96, 24}, {98, 24}, {99, 24}, {120, 23}, {122, 23}, {123, 23},
    };
    for (const Pair& ego : bound) {
        EXPECT_NE(egos[ego.first].name, 0u) << "ego " << ego.first << " is missing";
        EXPECT_EQ(egos[ego.first].slot, ego.second) << "ego " << ego.first;
        EXPECT_NE(egos[ego.first].rating, 0) << "ego " << ego.first;
    }
    EXPECT_EQ(egos[102].slot, 24);
    EXPECT_EQ(egos[102].rating, 0) << "ego 102 is a curse";
    for (int ruin : {126, 127}) EXPECT_NE(egos[ruin].name, 0u) << "ego " << ruin << " is missing";
    ego_item_kinds.release();
}

}  // namespace

namespace {

// The resistance that keeps out a breath's element; 0 for one that none does.
uint32_t resistance_to(int type) {
    switch (type) {
        case GF_ACID: return ITEM2_RES_ACID;
        case GF_ELEC: return ITEM2_RES_ELEC;
        case GF_FIRE: return ITEM2_RES_FIRE;
        case GF_COLD: return ITEM2_RES_COLD;
        case GF_POIS: return ITEM2_RES_POIS;
        case GF_SOUND: return ITEM2_RES_SOUND;
        case GF_CHAOS: return ITEM2_RES_CHAOS;
        case GF_CONFUSION: return ITEM2_RES_CONF;
        case GF_DISENCHANT: return ITEM2_RES_DISEN;
        case GF_SHARDS: return ITEM2_RES_SHARDS;
        case GF_LITE: return ITEM2_RES_LITE;
        case GF_DARK: return ITEM2_RES_DARK;
        default: return 0;
    }
}

}  // namespace

// Only what the activation command can use carries ACTIVATE: a mail that
// breathes, one of the three elemental rings, a statue; a kind's own "H:"
// line would never reach an object, so none has one.
TEST_F(ShippedObjects, WhatActivatesCanBeActivated) {
    for (size_t i = 1; i < item_kinds.count; ++i) {
        const ItemKind& kind = item_kinds.records[i];
        if (kind.name == 0) continue;
        EXPECT_EQ(kind.activation, 0) << "kind " << i;
        if (!(kind.flags[2] & ITEM3_ACTIVATE)) continue;
        const bool ring = kind.tval == TV_RING && kind.sval >= 17 && kind.sval <= 19;
        const ScaleMailBreath* breath = kind.tval == TV_DRAG_ARMOR ? scale_mail_breath(kind.sval) : nullptr;
        EXPECT_TRUE(ring || breath != nullptr || kind.tval == TV_STATUE) << "kind " << i;
        if (breath == nullptr) continue;
        // The mail resists what it breathes, where anything resists that.
        bool resists = false, resistible = false;
        for (int c = 0; c < breath->choice_count; ++c) {
            const uint32_t flag = resistance_to(breath->choices[c].type);
            resistible = resistible || flag != 0;
            resists = resists || (kind.flags[1] & flag) != 0;
        }
        EXPECT_TRUE(resists || !resistible) << "kind " << i << " does not resist its own breath";
    }
    parse_artifacts_and_egos();
    const std::set<int> own_effects = {3, 8, 13, 16, 17, 22, 39, 41, 84, 109, 110, 126};
    for (size_t i = 1; i < artifacts.count; ++i) {
        const ArtifactRecord& artifact = artifacts.records[i];
        if (artifact.name == 0 || !(artifact.flags[2] & ITEM3_ACTIVATE)) continue;
        EXPECT_TRUE(artifact.activation != 0 || own_effects.count(static_cast<int>(i)))
            << "artifact " << i << " activates to nothing";
    }
    artifacts.release();
    ego_item_kinds.release();
}

// The item screen says what each mail's breath does and how long it takes.
TEST(ScaleMailBreaths, TheItemScreenAgreesWithTheBreaths) {
    for (int sval = 0; sval < 32; ++sval) {
        const ScaleMailBreath* breath = scale_mail_breath(sval);
        if (breath == nullptr) continue;
        Item mail{};
        mail.tval = TV_DRAG_ARMOR;
        mail.sval = static_cast<uint8_t>(sval);
        mail.flags3 = ITEM3_ACTIVATE;
        const std::string text = describe_activation(mail);
        EXPECT_NE(text.find("(" + std::to_string(breath->damage) + ")"), std::string::npos) << sval << ": " << text;
        EXPECT_NE(text.find("every " + std::to_string(breath->recharge_base) + "+d" +
                            std::to_string(breath->recharge_spread) + " turns"),
                  std::string::npos)
            << sval << ": " << text;
    }
}
