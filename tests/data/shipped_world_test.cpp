// The shipped world data: terrain, monsters, vaults, wilderness kinds and
// quests must parse, and hold every number and name the code relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/array_limits.h"
#include "data/edit_file.h"
#include "data/lib_paths.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "data/record_file_support.h"
#include "data/terrain_file.h"
#include "data/vault_file.h"
#include "data/wilderness_kind_file.h"
#include "game/game_loop.h"
#include "level/grid.h"
#include "level/level_fixture.h"
#include "level/level_gen_fixture.h"
#include "monster/monster_list.h"
#include "monster/monster_placement.h"
#include "monster/spell_choice.h"
#include "monster/spells_at_player.h"
#include "player/bonuses.h"
#include "player/player_record.h"
#include "terminal/rng.h"
#include "world/wild_tree.h"

namespace {

std::string shipped_path(const std::string& relative) { return std::string(DREMOOR_SOURCE_DIR) + "/lib/" + relative; }

std::string shipped(const std::string& relative) {
    std::ifstream in(shipped_path(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr uint32_t dungeon_bits = MONSTER8_WILD_DUNGEON_01 | MONSTER8_WILD_DUNGEON_02 | MONSTER8_WILD_DUNGEON_03 |
                                  MONSTER8_WILD_DUNGEON_04 | MONSTER8_WILD_DUNGEON_05 | MONSTER8_WILD_DUNGEON_06 |
                                  MONSTER8_WILD_DUNGEON_07 | MONSTER8_WILD_DUNGEON_08 | MONSTER8_WILD_DUNGEON_09 |
                                  MONSTER8_WILD_DUNGEON_10 | MONSTER8_WILD_DUNGEON_11 | MONSTER8_WILD_DUNGEON_12;

// The limits come from the shipped misc.txt, as at start-up.
class ShippedWorld : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        build_lib_paths((std::string(DREMOOR_SOURCE_DIR) + "/lib/").c_str());
        array_limits = {};
        load_array_limits();
        limits = array_limits;
    }
    void SetUp() override { array_limits = limits; }
    void TearDown() override {
        terrain_kinds.release();
        monster_races.release();
        vault_templates.release();
    }

    static void parse_races() {
        ASSERT_EQ(parse_record_text(monster_races, parse_monster_race_text_file, limits.race_count,
                                    shipped("edit/r_info.txt"))
                      .code,
                  0);
    }
    static const MonsterRace& race(size_t i) { return monster_races.records[i]; }
    static std::string race_name(size_t i) { return monster_races.name_of(race(i)); }
    static bool in_dungeon(const MonsterRace& r) { return (r.flags[7] & dungeon_bits) != 0; }
    static bool unique(const MonsterRace& r) { return (r.flags[0] & MONSTER1_UNIQUE) != 0; }

    static ArrayLimits limits;
};
ArrayLimits ShippedWorld::limits;

TEST_F(ShippedWorld, LimitsHoldWhatTheCodeNumbers) {
    EXPECT_GE(limits.terrain_count, 138);
    EXPECT_GE(limits.field_kind_count, 142);
    EXPECT_GE(limits.quest_count, 89);
    EXPECT_GE(limits.wilderness_size, 17u);
    EXPECT_LE(limits.wilderness_size, 256u);
    // Town placement loops until every town exists: leave the map plenty of room.
    const uint32_t town_room = (limits.wilderness_size / 16) * (limits.wilderness_size / 16);
    EXPECT_GE(limits.town_count, 2);
    EXPECT_LE(4u * (limits.town_count - 1u), town_room);
    // The game turn compacts 64 at a time whenever fewer than 32 slots are free.
    EXPECT_GE(limits.object_list_size, 256);
    EXPECT_GE(limits.monster_list_size, 256);
}

TEST_F(ShippedWorld, TerrainHasEveryKindTheCodeNumbers) {
    ASSERT_EQ(parse_record_text(terrain_kinds, parse_terrain_text_file, limits.terrain_count,
                                shipped("edit/f_info.txt"))
                  .code,
              0);
    std::vector<int> wanted;
    for (int n = 0; n <= 15; ++n) wanted.push_back(n);
    for (int n = 32; n <= 73; ++n) wanted.push_back(n);
    for (int n : {83, 84, 85, 86, 88, 89, 92, 93, 94, 95}) wanted.push_back(n);
    for (int n = 96; n <= 137; ++n) wanted.push_back(n);
    for (int n : wanted) EXPECT_STRNE(terrain_kinds.name_of(terrain_kinds.records[n]), "") << "terrain " << n;

    // The overview map ranks these by glyph, so no two may share one.
    std::map<std::pair<int, int>, int> seen;
    for (int n : {0, 1, 4, 5, 6, 7, 32, 48, 49, 50, 51, 54, 55, 83, 84, 85, 86, 88, 89, 96, 97}) {
        const TerrainKind& kind = terrain_kinds.records[n];
        auto [at, fresh] = seen.emplace(std::pair{kind.default_colour, kind.default_symbol}, n);
        EXPECT_TRUE(fresh) << "terrain " << n << " looks like terrain " << at->second;
    }
    EXPECT_EQ(terrain_kinds.records[0].default_symbol, ' ');
}

TEST_F(ShippedWorld, RacesCoverTheTownTheWildAndEveryDepth) {
    parse_races();
    ASSERT_EQ(monster_races.count, limits.race_count);
    // Hallucination draws names from every record: none may be empty.
    for (size_t i = 0; i < monster_races.count; ++i) EXPECT_NE(race_name(i), "") << "race " << i;
    EXPECT_EQ(race(0).default_symbol, '@');
    EXPECT_FALSE(unique(race(0)));

    bool town = false;
    for (size_t i = 1; i < monster_races.count; ++i) {
        const MonsterRace& r = race(i);
        if (r.level == 0 && r.rarity > 0) {
            EXPECT_TRUE(r.flags[7] & MONSTER8_WILD_TOWN) << race_name(i) << " is level 0 outside the town";
            town = true;
        }
    }
    EXPECT_TRUE(town);

    const std::vector<std::pair<const char*, uint32_t>> surface = {
        {"grass", MONSTER8_WILD_GRASS}, {"shore", MONSTER8_WILD_SHORE}, {"ocean", MONSTER8_WILD_OCEAN},
        {"forest", MONSTER8_WILD_FOREST1 | MONSTER8_WILD_FOREST2}, {"mountain", MONSTER8_WILD_MOUNT1 | MONSTER8_WILD_MOUNT2},
        {"waste", MONSTER8_WILD_WASTE1 | MONSTER8_WILD_WASTE2}, {"swamp", MONSTER8_WILD_SWAMP1 | MONSTER8_WILD_SWAMP2}};
    for (auto [what, bits] : surface) {
        int lowest = 256;
        for (size_t i = 1; i < monster_races.count; ++i)
            if ((race(i).flags[7] & bits) && race(i).rarity > 0 && race(i).level < lowest) lowest = race(i).level;
        EXPECT_LE(lowest, 6) << "the " << what << " has nothing for its safest blocks";
    }

    // Every band of eight levels has a common dungeon race, and random quests
    // find a foe that moves and comes alone near every level they ask for.
    for (int band = 1; band < RACE_LEVELS; band += 8) {
        bool common = false, quest_foe = false;
        for (size_t i = 1; i < monster_races.count; ++i) {
            const MonsterRace& r = race(i);
            if (!in_dungeon(r) || r.rarity == 0 || r.level < band || r.level >= band + 8) continue;
            common |= !unique(r);
            quest_foe |= !(r.flags[0] & (MONSTER1_FRIENDS | MONSTER1_NEVER_MOVE)) &&
                         !(r.flags[1] & MONSTER2_MULTIPLY) && !(r.flags[6] & (MONSTER7_AQUATIC | MONSTER7_FRIENDLY));
        }
        EXPECT_TRUE(common) << "levels " << band << " to " << band + 7;
        EXPECT_TRUE(quest_foe) << "levels " << band << " to " << band + 7;
    }
}

// Every ten levels down to 100 hold a full set of foes with their uniques,
// and the levels below the Serpent are not left empty.
TEST_F(ShippedWorld, RacesFillEveryBandOfTheDepths) {
    parse_races();
    int uniques = 0;
    for (size_t i = 1; i < monster_races.count; ++i) uniques += unique(race(i));
    EXPECT_GE(monster_races.count, 600u);
    EXPECT_GE(uniques, 100);
    struct Band {
        int first, last, races, uniques;
    };
    std::vector<Band> bands;
    for (int first = 1; first <= 91; first += 10) bands.push_back({first, first + 9, 40, 5});
    bands.push_back({101, RACE_LEVELS - 1, 30, 0});
    for (const Band& band : bands) {
        int races = 0, band_uniques = 0;
        for (size_t i = 1; i < monster_races.count; ++i) {
            if (race(i).level < band.first || race(i).level > band.last) continue;
            ++races;
            band_uniques += unique(race(i));
        }
        EXPECT_GE(races, band.races) << "levels " << band.first << " to " << band.last;
        EXPECT_GE(band_uniques, band.uniques) << "levels " << band.first << " to " << band.last;
    }
}

// The random monster of a level, worked out exactly from the allocation
// weights rather than sampled: every race of its level or shallower, weight
// 100 / rarity, rows in level order; the draw keeps the best of one draw
// (40%), two (50%) or three (10%). No level boost, no day or night.
struct DrawSummary {
    double mean_level = 0;
    double shallow_share = 0;  // of races of level 20 or less
};

DrawSummary dungeon_draw_at(int depth) {
    std::vector<std::pair<int, int>> rows;  // level, weight
    for (int level = 0; level <= depth; ++level)
        for (size_t i = 1; i < monster_races.count; ++i) {
            const MonsterRace& r = monster_races.records[i];
            if (r.level != level || r.rarity == 0 || !race_lives_in_dungeon(static_cast<int>(i))) continue;
            // Questors never come out, and silly races only with an option
            // that starts off.
            if ((r.flags[0] & MONSTER1_QUESTOR) || (r.flags[6] & MONSTER7_SILLY)) continue;
            rows.emplace_back(level, 100 / r.rarity);
        }
    double total = 0;
    for (auto [level, weight] : rows) total += weight;
    DrawSummary summary;
    double below = 0;
    for (auto [level, weight] : rows) {
        const double low = below / total, high = (below + weight) / total;
        below += weight;
        const double chance = 0.4 * (high - low) + 0.5 * (high * high - low * low) +
                              0.1 * (high * high * high - low * low * low);
        summary.mean_level += chance * level;
        if (level <= 20) summary.shallow_share += chance;
    }
    return summary;
}

// The dragons of one line (its whelp, drake, dragon, great and ancient
// dragon) grow up breathing the same thing.
TEST_F(ShippedWorld, ADragonLineKeepsItsBreath) {
    parse_races();
    uint32_t breaths = 0;
    for (size_t bit = 0; bit < monster_flags4_keywords.size(); ++bit)
        if (std::strncmp(monster_flags4_keywords[bit], "BR_", 3) == 0) breaths |= 1u << bit;
    std::map<std::string, std::vector<size_t>> lines;
    const std::regex member("^(?:great |ancient )?([a-z-]+) (?:whelp|drake|dragon)$");
    for (size_t i = 1; i < monster_races.count; ++i) {
        std::smatch match;
        const std::string name = race_name(i);
        if (std::regex_match(name, match, member)) lines[match[1]].push_back(i);
    }
    int checked = 0;
    for (const auto& [word, members] : lines) {
        if (members.size() < 2) continue;
        ++checked;
        uint32_t shared = breaths;
        for (size_t i : members) shared &= race(i).flags[3];
        std::string names;
        for (size_t i : members) names += race_name(i) + "; ";
        EXPECT_NE(shared, 0u) << "the " << word << " line breathes nothing in common: " << names;
    }
    EXPECT_GE(checked, 5);
}

TEST_F(ShippedWorld, DeepLevelsDrawDeepRaces) {
    parse_races();
    for (int depth : {50, 80, 100}) {
        const DrawSummary draw = dungeon_draw_at(depth);
        EXPECT_GE(draw.mean_level, depth / 2.0) << "depth " << depth;
        if (depth >= 80) {
            EXPECT_LE(draw.shallow_share, 0.20) << "depth " << depth;
        }
    }
}

// Experience belongs to the race, not to its level: within a level only a
// clone may be worth the same, a unique is worth more than any common race,
// and a breeder less than most. Town folk (level 0) are worth nothing.
// Two races alike in blows, flags, hit dice, speed and armour.
bool clones(const MonsterRace& a, const MonsterRace& b) {
    auto blow = [](const MonsterBlow& x, const MonsterBlow& y) {
        return x.method == y.method && x.effect == y.effect && x.dice == y.dice && x.sides == y.sides;
    };
    for (int n = 0; n < MONSTER_BLOWS; ++n)
        if (!blow(a.blows[n], b.blows[n])) return false;
    return a.flags == b.flags && a.hit_dice == b.hit_dice && a.hit_sides == b.hit_sides && a.speed == b.speed &&
           a.armour == b.armour;
}

TEST_F(ShippedWorld, ExperienceIsSetPerRace) {
    parse_races();
    for (int level = 1; level < RACE_LEVELS; ++level) {
        std::vector<size_t> at;
        for (size_t i = 1; i < monster_races.count; ++i)
            if (race(i).level == level) at.push_back(i);
        std::vector<int32_t> common;
        for (size_t i : at)
            if (!unique(race(i))) common.push_back(race(i).experience);
        std::sort(common.begin(), common.end());
        for (size_t a = 0; a < at.size(); ++a) {
            const MonsterRace& r = race(at[a]);
            for (size_t b = a + 1; b < at.size(); ++b)
                if (r.experience == race(at[b]).experience) {
                    EXPECT_TRUE(clones(r, race(at[b]))) << race_name(at[a]) << " and " << race_name(at[b]);
                }
            if (common.empty()) continue;
            if (unique(r)) {
                EXPECT_GT(r.experience, common.back()) << race_name(at[a]);
            }
            if (r.flags[1] & MONSTER2_MULTIPLY) {
                EXPECT_LT(r.experience, common[common.size() / 2]) << race_name(at[a]);
            }
        }
    }
}

TEST_F(ShippedWorld, RacesTheCodeNamesExist) {
    parse_races();
    auto named = [](const char* part) {
        for (size_t i = 1; i < monster_races.count; ++i)
            if (race_name(i).find(part) != std::string::npos) return static_cast<int>(i);
        return 0;
    };
    // Special drops and summons by name; the artifact droppers choose their drop.
    for (const char* part : {"Stormbringer", "of the Dawn", "ink horror", "lue horror", "Unmaker", "Bloodletter",
                             "Greater hell-beast", "Cthulhu,", "Gandalf", "Phantom", "lemental", "Cyber", "leper",
                             "riest", "Tome "})
        EXPECT_NE(named(part), 0) << part;
    for (const char* part : {"Morgoth", "Oberon,", "Barimen", "Sauron,", "Brand, ", "Corwin,", "Saruman of",
                             "Fiona the", "Julian, ", "Klings", "Groo", "Hagen,", "Caine,"}) {
        const int i = named(part);
        ASSERT_NE(i, 0) << part;
        EXPECT_TRUE(race(i).flags[0] & MONSTER1_DROP_CHOSEN) << part;
    }
    const int pattern = named("Pattern");
    ASSERT_NE(pattern, 0);
    EXPECT_EQ(race(pattern).default_symbol, 'v');
    for (const char* coin : {" copper ", " silver ", " gold ", " mithril ", " adamantite "}) {
        const int i = named(coin);
        ASSERT_NE(i, 0) << coin;
        EXPECT_EQ(race(i).default_symbol, '$') << coin;
        // Disguised as loot, a coin race shows its name from the tenth letter on.
        EXPECT_EQ(race_name(i).substr(9), std::string(coin + 1) + "coins") << coin;
    }

    // Summons by symbol find a race that is not unique and lives below ground.
    for (char symbol : std::string("aSCZMALVWDmbQv$!?=|U")) {
        bool found = false;
        for (size_t i = 1; i < monster_races.count; ++i)
            found |= race(i).default_symbol == symbol && in_dungeon(race(i)) && !unique(race(i)) && race(i).rarity;
        EXPECT_TRUE(found) << "symbol " << symbol;
    }
    for (uint32_t bit : {MONSTER3_DEMON, MONSTER3_UNDEAD, MONSTER3_DRAGON, MONSTER3_ANIMAL, MONSTER3_AMBERITE}) {
        bool found = false;
        for (size_t i = 1; i < monster_races.count; ++i) found |= (race(i).flags[2] & bit) && in_dungeon(race(i));
        EXPECT_TRUE(found) << "flag bit " << bit;
    }
}

TEST_F(ShippedWorld, QuestsAreDefinedWithTheirGuardians) {
    parse_races();
    ASSERT_EQ(allocate_quest_array(), 0);
    for (int number : {8, 9, 40}) {
        player->quest_index = static_cast<int16_t>(number);
        ASSERT_EQ(process_edit_file("q_info.txt", 2), 0) << "quest " << number;
    }
    player->quest_index = 0;
    const std::vector<std::pair<int, const char*>> guardians = {{8, "Oberon"}, {9, "Serpent of Chaos"}};
    for (auto [number, name] : guardians) {
        const QuestRecord& quest = quest_records[number];
        EXPECT_EQ(quest.type, quest_type_kill_level) << number;
        EXPECT_EQ(quest.maximum_count, 1) << number;
        EXPECT_NE(race_name(quest.race).find(name), std::string::npos) << number;
        EXPECT_TRUE(race(quest.race).flags[0] & MONSTER1_QUESTOR) << number;
        EXPECT_GT(quest.level, 0) << number;
    }
    EXPECT_LT(quest_records[8].level, quest_records[9].level);
    for (int number = 40; number <= 88; ++number) {
        const QuestRecord& quest = quest_records[number];
        EXPECT_EQ(quest.type, quest_type_random) << number;
        EXPECT_STRNE(quest.name, "") << number;
        EXPECT_GT(quest.level, 0) << number;
        EXPECT_LT(quest.level, RACE_LEVELS) << number;
    }

    // The quest page shows only the text of the quest asked for.
    player->quest_index = 8;
    quest_text_lines = 0;
    ASSERT_EQ(process_edit_file("q_info.txt", 1), 0);
    player->quest_index = 0;
    EXPECT_GT(quest_text_lines, 0);
    EXPECT_LE(quest_text_lines, quest_text_line_count);
    EXPECT_NE(std::strstr(quest_text[0], "Oberon"), nullptr);
}

// Grids of a vault map that cannot be reached from its edge without going
// through permanent wall: whatever stands there can never be had.
int sealed_grids(const std::string& map, int height, int width) {
    std::vector<bool> reached(map.size(), false);
    std::vector<int> pending;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((y == 0 || y == height - 1 || x == 0 || x == width - 1) && map[y * width + x] != 'X') {
                reached[y * width + x] = true;
                pending.push_back(y * width + x);
            }
    while (!pending.empty()) {
        const int at = pending.back();
        pending.pop_back();
        const int y = at / width, x = at % width;
        for (auto [dy, dx] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int ny = y + dy, nx = x + dx;
            if (ny < 0 || ny >= height || nx < 0 || nx >= width) continue;
            const int next = ny * width + nx;
            if (reached[next] || map[next] == 'X') continue;
            reached[next] = true;
            pending.push_back(next);
        }
    }
    int sealed = 0;
    for (size_t i = 0; i < map.size(); ++i) sealed += !reached[i] && map[i] != 'X' && map[i] != ' ';
    return sealed;
}

TEST_F(ShippedWorld, VaultsOfBothKindsFitTheirMaps) {
    ASSERT_EQ(parse_record_text(vault_templates, parse_vault_text_file, limits.vault_count,
                                shipped("edit/v_info.txt"))
                  .code,
              0);
    int kinds[2] = {};
    for (size_t i = 1; i < vault_templates.count; ++i) {
        const VaultTemplate& vault = vault_templates.records[i];
        ASSERT_TRUE(vault.kind == VAULT_LESSER || vault.kind == VAULT_GREATER) << "vault " << i;
        ++kinds[vault.kind - VAULT_LESSER];
        EXPECT_TRUE(vault_map_fits(vault, vault_templates.texts)) << vault_templates.name_of(vault);
        // Turned a quarter, height and width swap; the level takes 66 either way.
        EXPECT_LE(vault.height, 66) << vault_templates.name_of(vault);
        EXPECT_LE(vault.width, 66) << vault_templates.name_of(vault);
    }
    // Deep levels build many vaults: enough plans, each its own, that they
    // do not soon repeat.
    EXPECT_GE(kinds[0] + kinds[1], 60);
    EXPECT_GE(kinds[1], 20);
    std::set<std::string> names, maps;
    for (size_t i = 1; i < vault_templates.count; ++i) {
        const VaultTemplate& vault = vault_templates.records[i];
        EXPECT_TRUE(names.insert(vault_templates.name_of(vault)).second) << vault_templates.name_of(vault);
        const std::string map(vault_templates.texts.bytes + vault.text, size_t{vault.height} * vault.width);
        EXPECT_TRUE(maps.insert(map).second) << vault_templates.name_of(vault);
        EXPECT_EQ(sealed_grids(map, vault.height, vault.width), 0) << vault_templates.name_of(vault);
    }
}

TEST_F(ShippedWorld, WildernessKindsCoverEveryCell) {
    allocate_wilderness_arrays();
    FILE* file = std::fopen(shipped_path("edit/w_info.txt").c_str(), "r");
    ASSERT_NE(file, nullptr);
    char line[info_line_size];
    const int code = parse_wilderness_text_file(file, line);
    std::fclose(file);
    ASSERT_EQ(code, 0) << line;
    for (int height = 0; height <= 254; ++height)
        for (int population = 0; population <= 255; population += 5)
            for (int law = 0; law <= 255; law += 5)
                ASSERT_NE(wild_tree_type(height, population, law), 0) << height << " " << population << " " << law;
    EXPECT_NE(wild_tree_type(254, 255, 255), 0);
}


// The lines a table gives for an entry number, found as the reader finds them:
// the first header that is the number or "*", then the count line.
std::vector<std::string> table_entry(const std::string& table, int entry) {
    std::istringstream in(shipped("file/" + table));
    std::string line;
    bool found = false;
    while (!found && std::getline(in, line))
        found = line.rfind("N:", 0) == 0 && (line.compare(2, 1, "*") == 0 ||
                                             (line.size() > 2 && std::atoi(line.c_str() + 2) == entry &&
                                              std::isdigit(static_cast<unsigned char>(line[2]))));
    std::vector<std::string> lines;
    if (!found) return lines;
    while (std::getline(in, line) && !std::isdigit(static_cast<unsigned char>(line[0]))) {}
    for (int count = std::atoi(line.c_str()); count > 0 && std::getline(in, line); --count) lines.push_back(line);
    return lines;
}

TEST_F(ShippedWorld, RaceTablesSpeakForTheRightRaces) {
    parse_races();
    for (size_t i = 1; i < monster_races.count; ++i) {
        const MonsterRace& r = race(i);
        const bool speaks = r.flags[1] & MONSTER2_CAN_SPEAK;
        if (speaks) {
            EXPECT_FALSE(table_entry("monspeak.txt", static_cast<int>(i)).empty()) << race_name(i);
        }
        EXPECT_FALSE(table_entry("silly.txt", static_cast<int>(i)).empty()) << race_name(i);
        // Last words and bounties are read only for races that speak; a table
        // line for another race is a line nobody hears.
        for (const char* table : {"mondeath.txt", "crime.txt"}) {
            std::istringstream in(shipped(std::string("file/") + table));
            for (std::string line; std::getline(in, line);)
                if (line == "N:" + std::to_string(i)) {
                    EXPECT_TRUE(speaks) << table << " " << race_name(i);
                    EXPECT_FALSE(table_entry(table, static_cast<int>(i)).empty()) << table << " " << race_name(i);
                    if (std::string(table) == "crime.txt") {
                        EXPECT_TRUE(unique(r)) << race_name(i);
                    }
                }
        }
    }
}

// The races' spells measured on a level of floor through the call that
// carries a spell out at the player, with the shipped races: what one cast
// of each damaging spell takes from a reference character of the race's
// level band.
class ShippedSpells : public LevelGenFixture {
protected:
    // The reference characters, by the level bands of the races they meet:
    // their hit points and the resistances they hold. A later rebalance
    // changes this table and the factor below, nothing else.
    struct Reference {
        int highest_level;
        int16_t hp;
        std::vector<uint8_t PlayerRecord::*> held;
    };
    static const std::vector<Reference>& references() {
        using P = PlayerRecord;
        static const std::vector<uint8_t P::*> base = {&P::resist_acid_perm, &P::resist_electricity_perm,
                                                       &P::resist_fire_perm, &P::resist_cold_perm};
        static const std::vector<uint8_t P::*> mid = [] {
            std::vector<uint8_t P::*> v = base;
            v.insert(v.end(), {&P::resist_poison_perm, &P::free_action});
            return v;
        }();
        static const std::vector<uint8_t P::*> deep = [] {
            std::vector<uint8_t P::*> v = mid;
            v.insert(v.end(), {&P::resist_confusion, &P::resist_blindness, &P::resist_sound, &P::resist_shards,
                               &P::resist_light, &P::resist_dark, &P::resist_nether});
            return v;
        }();
        static const std::vector<uint8_t P::*> deepest = [] {
            std::vector<uint8_t P::*> v = deep;
            v.insert(v.end(), {&P::resist_nexus, &P::resist_chaos, &P::resist_disenchantment});
            return v;
        }();
        static const std::vector<Reference> table = {
            {15, 90, {}}, {30, 230, base}, {50, 400, mid}, {80, 650, deep}, {127, 1000, deepest}};
        return table;
    }
    static const Reference& reference_for(int level) {
        for (const Reference& r : references())
            if (level <= r.highest_level) return r;
        return references().back();
    }
    // Of two common races of a level, the one this many times as dangerous
    // must be worth more experience.
    static constexpr double danger_factor = 4.0;
    static constexpr int seeds = 20;

    // Every race generation can place in the dungeon.
    static std::vector<int> placeable_races() {
        std::vector<int> out;
        for (size_t i = 1; i < monster_races.count; ++i) {
            const MonsterRace& r = monster_races.records[i];
            if (r.rarity == 0 || (r.flags[0] & MONSTER1_QUESTOR) || (r.flags[6] & MONSTER7_SILLY)) continue;
            if ((r.flags[7] & dungeon_bits) == 0) continue;
            out.push_back(static_cast<int>(i));
        }
        return out;
    }
    static int average_hp(const MonsterRace& r) {
        if (r.flags[0] & MONSTER1_FORCE_MAXHP) return r.hit_dice * r.hit_sides;
        return r.hit_dice * (r.hit_sides + 1) / 2;
    }
    // The spells of the race that deal damage: the breaths, balls and bolts
    // of the rows and the curses and mind attacks that hurt.
    static std::vector<int> damaging_spells(int race) {
        const MonsterRace& r = monster_races.records[race];
        std::vector<int> out;
        auto in_rows = [](int spell) {
            return find_spell_row(breath_spell_rows, spell) || find_spell_row(ball_spell_rows, spell) ||
                   find_spell_row(bolt_spell_rows, spell);
        };
        static const int hurting[] = {spell_number("CAUSE_1"),    spell_number("CAUSE_2"),
                                      spell_number("CAUSE_3"),    spell_number("CAUSE_4"),
                                      spell_number("MIND_BLAST"), spell_number("BRAIN_SMASH"),
                                      spell_number("HAND_DOOM")};
        for (int spell = SPELL_FIRST; spell < SPELL_END; ++spell) {
            if ((r.flags[static_cast<size_t>(spell_word_index(spell))] & spell_bit(spell)) == 0) continue;
            if (in_rows(spell) || std::find(std::begin(hurting), std::end(hurting), spell) != std::end(hurting))
                out.push_back(spell);
        }
        return out;
    }
    // The hit points one cast takes from the reference character of the
    // race's band, all of them when it dies; with or without its resistances.
    static int damage_of(int race_index, int spell, bool resisting, uint32_t seed) {
        const MonsterRace& race = monster_races.records[race_index];
        const Reference& ref = reference_for(race.level);
        wipe_monster_list();
        PlayerRecord fresh = blank_player;
        fresh.hp = fresh.max_hp = ref.hp;
        if (resisting)
            for (uint8_t PlayerRecord::*held : ref.held) fresh.*held = 1;
        // The rolls the hit points are worked out from give the reference's
        // whatever level a drain brings it to.
        constexpr int16_t high_roll = 10000;
        for (int16_t& roll : fresh.hp_table) roll = high_roll;
        *player = fresh;
        recompute_max_hp();
        const int from_stats = player->max_hp - high_roll;
        for (int16_t& roll : player->hp_table) roll = static_cast<int16_t>(ref.hp - from_stats);
        recompute_max_hp();
        player->hp = player->max_hp;
        EXPECT_EQ(player->hp, ref.hp);
        // The caster stands three grids east at its average full hit points.
        MonsterRecord& monster = monster_list[1];
        monster = MonsterRecord{};
        monster.race = static_cast<int16_t>(race_index);
        monster.y = player->y;
        monster.x = static_cast<int16_t>(player->x + 3);
        monster.hp = monster.max_hp = static_cast<int16_t>(std::min(average_hp(race), 32767));
        monster.speed = race.speed;
        monster.distance = 3;
        grid_at(monster.y, monster.x).monster = 1;
        monster_top = 2;
        monster_live_count = 1;
        ++monster_races.records[race_index].now_alive;
        random_state.rng_quick_mode = 0;
        random_state.rng_index = 0;
        rng_seed(seed);
        cast_spell_at_player(1, spell);
        if (player->is_dead || player->hp <= 0) return ref.hp;
        return ref.hp - player->hp;
    }

    void SetUp() override {
        LevelGenFixture::SetUp();
        fill_dungeon_level(FEAT_FLOOR);
        for (int y = 0; y < DUNGEON_ROWS; ++y)
            for (int x = 0; x < DUNGEON_COLUMNS; ++x) dungeon_rows[y][x].info |= GRID_GLOW;
        blank_player = *player;
        blank_player.y = DUNGEON_ROWS / 2;
        blank_player.x = DUNGEON_COLUMNS / 2;
        blank_player.level = blank_player.max_level = 30;
        blank_player.exp = blank_player.max_exp = 100000;
        blank_player.playing = 1;
        blank_player.depth = 1;
        blank_player.food = default_food;
    }

    static inline PlayerRecord blank_player{};
};

TEST_F(ShippedSpells, NoSpellCastOnceKillsTheReferenceCharacterOfItsBand) {
    int measured = 0;
    for (int race : placeable_races()) {
        for (int spell : damaging_spells(race)) {
            int worst = 0;
            for (uint32_t seed = 1; seed <= seeds; ++seed) worst = std::max(worst, damage_of(race, spell, true, seed));
            ++measured;
            const MonsterRace& r = monster_races.records[race];
            EXPECT_LT(worst, reference_for(r.level).hp)
                << monster_races.name_of(r) << " (level " << static_cast<int>(r.level) << ", " << average_hp(r)
                << " hp) spell " << spell;
        }
    }
    EXPECT_GT(measured, 300) << "the shipped races breathe and cast";
}

TEST_F(ShippedSpells, AFarMoreDangerousRaceIsWorthMoreExperience) {
    struct Danger {
        int race;
        double danger;
    };
    std::map<int, std::vector<Danger>> by_level;
    for (int race : placeable_races()) {
        const MonsterRace& r = monster_races.records[race];
        if ((r.flags[0] & MONSTER1_UNIQUE) || (r.flags[1] & MONSTER2_MULTIPLY)) continue;
        double melee = 0;
        for (const MonsterBlow& blow : r.blows) melee += blow.dice * (blow.sides + 1) / 2.0;
        double spell_damage = 0;
        const std::vector<int> spells = damaging_spells(race);
        for (int spell : spells) {
            double total = 0;
            for (uint32_t seed = 1; seed <= seeds; ++seed) total += damage_of(race, spell, false, seed);
            spell_damage += total / seeds;
        }
        if (!spells.empty()) spell_damage /= static_cast<double>(spells.size());
        const double c = ((r.innate_frequency + r.spell_frequency) / 2) / 100.0;
        const double energy = monster_energy_gain(r.speed, false) / 10.0;
        by_level[r.level].push_back({race, ((1 - c) * melee + c * spell_damage) * energy * average_hp(r)});
    }
    for (const auto& [level, races] : by_level) {
        for (const Danger& a : races)
            for (const Danger& b : races) {
                const MonsterRace& ra = monster_races.records[a.race];
                const MonsterRace& rb = monster_races.records[b.race];
                if (a.race == b.race || a.danger < danger_factor * b.danger || clones(ra, rb)) continue;
                EXPECT_GT(ra.experience, rb.experience)
                    << "level " << level << ": " << monster_races.name_of(ra) << " (" << a.danger << ") against "
                    << monster_races.name_of(rb) << " (" << b.danger << ")";
            }
    }
}

}  // namespace
