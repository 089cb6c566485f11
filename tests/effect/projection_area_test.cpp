// The areas the projection call spreads, as stored maps and as properties
// over random runs on a crowded level.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/field_kind_file.h"
#include "data/quests.h"
#include "effect/projection_recorder.h"
#include "level/geometry.h"
#include "monster/monster_damage.h"
#include "support/golden_file.h"

namespace {

using ProjectionArea = ProjectionCallTest;
using ProjectionGolden = ProjectionCallTest;

// Ring digits: 0 to 9, then a to z.
char ring_digit(int ring) { return static_cast<char>(ring < 10 ? '0' + ring : 'a' + ring - 10); }

// The grids the grid stage was handed, drawn around the source: each as the
// digit of its ring (its distance from the centre of a ball, from the source
// of a breath), the source as '@' where the area leaves it out.
std::string area_map(const std::string& title, const std::vector<ProjectionCallTest::Call>& grids, int sy, int sx,
                     int cy, int cx, bool breath) {
    // The box starts as the source alone, so the '@' has a place even when no grid was handed
    // over.
    int top = sy, bottom = sy, left = sx, right = sx;
    for (const auto& c : grids) {
        top = std::min(top, c.y), bottom = std::max(bottom, c.y);
        left = std::min(left, c.x), right = std::max(right, c.x);
    }
    // The span counts both ends and has a border of one cell on each side, hence the 3. A source
    // and one grid six columns east of it make 3 rows of 9.
    std::vector<std::string> rows(static_cast<size_t>(bottom - top + 3), std::string(static_cast<size_t>(right - left + 3), '.'));
    auto cell = [&](int y, int x) -> char& { return rows[static_cast<size_t>(y - top + 1)][static_cast<size_t>(x - left + 1)]; };
    // Drawn before the grids, so that an area which includes the source overwrites the '@' with
    // its digit.
    cell(sy, sx) = '@';
    for (const auto& c : grids)
        cell(c.y, c.x) = ring_digit(breath ? grid_distance(sy, sx, c.y, c.x) : grid_distance(cy, cx, c.y, c.x));
    std::string text = title + "\n";
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// Four balls and eight breaths are compared with one stored file each. The file names are built
// from the radius and the offsets, so a new value in these lists needs a stored map of its own.
TEST_F(ProjectionGolden, BallsAndBreathsCoverTheStoredAreas) {
    const int py = player->y, px = player->x;
    for (int radius = 0; radius <= 3; ++radius) {
        // Recorded calls pile up until cleared, and the map would otherwise show the previous area
        // as well.
        calls.clear();
        cast(radius, 0, 6, PF_GRID);
        const std::string title = "ball of radius " + std::to_string(radius) + " toward (0, 6)";
        // The target is passed as the centre the rings are measured from, which holds only while
        // nothing stops the ball on its way.
        expect_golden_file("areas/ball-" + std::to_string(radius) + ".txt",
                           area_map(title, stage('g'), py, px, py, px + 6, false));
    }
    for (int radius : {2, 3})
        for (auto [dy, dx] : {std::pair{0, 10}, std::pair{3, 8}, std::pair{5, 5}, std::pair{9, 9}}) {
            calls.clear();
            // A negative radius asks for a breath of that width instead of a ball.
            cast(-radius, dy, dx, PF_GRID, 0, GF_FIRE);
            const std::string target = std::to_string(dy) + ", " + std::to_string(dx);
            expect_golden_file("areas/breath-" + std::to_string(radius) + "-" + std::to_string(dy) + "-" +
                                   std::to_string(dx) + ".txt",
                               area_map("breath of radius " + std::to_string(radius) + " toward (" + target + ")",
                                        stage('g'), py, px, py + dy, px + dx, true));
        }
}

// The field stops the projection before its first step, so the ball opens where the caster stands.
// Radius 1 then covers the source and its eight neighbours, 9 grids, with the source handed over
// first.
TEST_F(ProjectionArea, ANoMagicFieldOnTheFirstStepMakesTheSourceTheCentre) {
    const int py = player->y, px = player->x;
    field_list[1] = FieldRecord{};
    field_list[1].kind = 1;
    field_list[1].info = FIELD_INFO_NO_MAGIC;
    // The grid refers to its field by the index in field_list, so the record has to be filled in
    // as well as linked.
    at(py, px + 1).field_head = 1;
    cast(1, 0, 6, PF_GRID);
    const std::vector<Call> grids = stage('g');
    ASSERT_EQ(grids.size(), 9u);
    EXPECT_EQ(grids.front(), (Call{'g', 0, 0, py, px}));
    for (const Call& c : grids) EXPECT_LE(grid_distance(py, px, c.y, c.x), 1);
    calls.clear();
    cast(0, 0, 6, PF_GRID);
    EXPECT_EQ(stage('g'), (std::vector<Call>{{'g', 0, 0, py, px}})) << "a bolt stops on its source";
    // The link is taken away before the record is emptied, so the grid never refers to a blank
    // field.
    at(py, px + 1).field_head = 0;
    field_list[1] = FieldRecord{};
}

// Random projections of every shape and flag mix, and random blows, on a
// level crowded with plain, reflecting and exploding monsters; after every
// outermost call the queue is empty, the dead are gone and the list holds.
class ProjectionRuns : public ProjectionCallTest {
protected:
    void SetUp() override {
        ProjectionCallTest::SetUp();
        saved_quests = quest_records;
        // With no quests on record, the many random kills cannot count toward one.
        quest_records.clear();
        name_race(1, 1, "plain beast");
        name_race(2, 20, "mirror beast");
        name_race(3, 40, "bursting beast");
        races[2].flags[1] = MONSTER2_REFLECTING;
        // A dying beast of this race casts a projection of its own, which brings nested calls and
        // further deaths into the runs.
        races[3].blows[0] = {method_number("EXPLODE"), effect_number("FIRE"), 2, 6};
        // The recorder is replaced for this stage so that monsters really lose hp and die.
        projection_routines.monster = hurt_monster;
        // Kills give experience: a character of a real level takes it.
        player->level = player->max_level = 1;
        player->exp_factor = 100;
        if (monster_list_capacity < 256) allocate_monster_list(256);
    }
    void TearDown() override {
        quest_records = saved_quests;
        ProjectionCallTest::TearDown();
    }
    // The number is the position in the name table, and a name that is not found gives 0, the
    // position of the first entry.
    static uint8_t method_number(const char* name) {
        for (size_t i = 0; i < blow_method_names.size(); ++i)
            if (std::strcmp(blow_method_names[i], name) == 0) return static_cast<uint8_t>(i);
        return 0;
    }
    static uint8_t effect_number(const char* name) {
        for (size_t i = 0; i < blow_effect_names.size(); ++i)
            if (std::strcmp(blow_effect_names[i], name) == 0) return static_cast<uint8_t>(i);
        return 0;
    }

    // What the monster routine will do, in short: the player's harm goes
    // through damage_monster, a monster's kills wait in the queue.
    static bool hurt_monster(int source, int distance, int y, int x, int damage, int type) {
        record_grid(source, distance, y, x, damage, type);
        calls.back().stage = 'm';
        const int index = dungeon_rows[y][x].monster;
        // A monster with hp below zero is already dead and waiting in the queue. Hitting it again
        // would queue it twice. The caster is spared by its own projection.
        if (index == 0 || index == source || monster_list[index].hp < 0) return false;
        ++affected_monsters.count;
        affected_monsters.y = y;
        affected_monsters.x = x;
        // Marked as killed first and unmarked if it survives. The test later requires that the
        // slots still marked are empty.
        killed.insert(index);
        if (source <= 0) {
            uint8_t fear = 0;
            if (!damage_monster(index, damage, fear, nullptr)) killed.erase(index);
        } else {
            // The dead monster keeps its slot and its negative hp until the queue is worked off,
            // so the projection in progress does not lose a record it may still refer to.
            monster_list[index].hp = static_cast<int16_t>(monster_list[index].hp - damage);
            if (monster_list[index].hp < 0) queue_dying_monster(index);
            else killed.erase(index);
        }
        return false;
    }

    // The monsters stand within 8 rows and 12 columns of the player. Taken grids and the player's
    // own are skipped, so fewer than 120 may be placed. With 1 to 40 hp many die from a single
    // blow.
    static void crowd_the_level() {
        for (int n = 0; n < 120; ++n) {
            const int y = player->y - 8 + rng_below(17), x = player->x - 12 + rng_below(25);
            if (at(y, x).monster != 0 || (y == player->y && x == player->x)) continue;
            const int index = put_monster(y, x, 0, rng_below(2) == 0);
            set_monster_race(index, 1 + rng_below(3));
            monster_list[index].hp = monster_list[index].max_hp = static_cast<int16_t>(1 + rng_below(40));
        }
        for (int n = 0; n < 15; ++n) at(player->y - 8 + rng_below(17), player->x - 12 + rng_below(25)).feature = FEAT_GRANITE;
    }

    // The list and the level must agree in both directions: a live record is found on its grid,
    // and a grid's index leads to a live record. Race 0 marks a free slot and index 0 a grid
    // without a monster, so the walk starts at 1.
    static void expect_list_holds() {
        int live = 0;
        for (int i = 1; i < monster_top; ++i) {
            const MonsterRecord& m = monster_list[i];
            if (m.race == 0) continue;
            ++live;
            EXPECT_GE(m.hp, 0) << "a dead monster left in slot " << i;
            EXPECT_EQ(at(m.y, m.x).monster, i);
        }
        EXPECT_EQ(live, monster_live_count);
        for (int y = 0; y < DUNGEON_ROWS; ++y)
            for (int x = 0; x < DUNGEON_COLUMNS; ++x) {
                const int index = at(y, x).monster;
                if (index == 0) continue;
                // This has to stop the check, since the next line uses the index to read the list.
                ASSERT_TRUE(index > 0 && index < monster_top) << y << "," << x;
                EXPECT_NE(monster_list[index].race, 0) << y << "," << x;
            }
    }

    // The grids the outermost call's grid stage was handed: those before any
    // later stage, since nested calls only start from the monster stage on.
    // A bolt's area is its one end grid: what follows it may be its bounce.
    static void expect_area_sound(int sy, int sx, int cy, int cx, bool breath, bool beam, bool bolt) {
        std::vector<Call> grids;
        for (const Call& c : calls) {
            if (c.stage != 'g' || (bolt && !grids.empty())) break;
            grids.push_back(c);
        }
        std::set<std::pair<int, int>> seen;
        int last_ring = 0;
        for (const Call& c : grids) {
            EXPECT_TRUE(seen.insert({c.y, c.x}).second) << "twice: " << c.y << "," << c.x;
            if (breath) {
                // A breath must stay clear of the outermost grids of the level, whereas a ball or
                // a beam only has to lie within bounds.
                EXPECT_TRUE(c.y > level_min_y && c.y < level_max_y - 1 && c.x > level_min_x && c.x < level_max_x - 1);
            } else {
                EXPECT_TRUE(in_level_bounds(c.y, c.x));
            }
            if (beam) continue;
            const int ring = breath ? grid_distance(sy, sx, c.y, c.x) : grid_distance(cy, cx, c.y, c.x);
            // Rings may repeat but never go back: the area is handed over from the centre outward.
            EXPECT_GE(ring, last_ring) << c.y << "," << c.x;
            last_ring = ring;
        }
    }

    // Static because hurt_monster is installed as a plain routine and has no object to reach. An
    // index identifies a monster only within one run, where nothing new is placed.
    static inline std::set<int> killed;
    std::vector<QuestRecord> saved_quests;
};

TEST_F(ProjectionRuns, EveryOutermostCallLeavesTheQueueEmptyAndTheListWhole) {
    constexpr uint16_t flag_bits[] = {PF_GRID, PF_ITEM, PF_CREATURES, PF_BEAM, PF_STOP, PF_THROUGH, PF_JUMP, PF_HIDE};
    for (int run = 0; run < 300; ++run) {
        SCOPED_TRACE(run);
        // The kills thin out the crowd, so it is renewed every fifty runs, six times in all. The
        // list is wiped first because crowd_the_level only adds.
        if (run % 50 == 0) {
            wipe_monster_list();
            crowd_the_level();
        }
        killed.clear();
        calls.clear();
        uint16_t flags = PF_CREATURES;
        for (uint16_t bit : flag_bits)
            if (rng_below(3) == 0) flags |= bit;
        // Together with the draw above, this sets the flag in 1 - 2/3 * 1/4 = 5/6 of the runs,
        // since the area can be checked only when the grid stage runs.
        if (rng_below(4) != 0) flags |= PF_GRID;
        int source = 0;
        if (rng_below(2) == 0 && monster_live_count > 0) {
            // The search starts at a random slot and takes the first live monster from there on.
            // If none follows, the source stays 0 and the player casts.
            for (int i = 1 + rng_below(monster_top - 1); i < monster_top && source == 0; ++i)
                if (monster_list[i].race != 0) source = i;
        }
        // A beam is a line: its callers give it no radius.
        const int radius = (flags & PF_BEAM) ? 0 : rng_below(9) - 4;
        const int ty = player->y - 10 + rng_below(21), tx = player->x - 14 + rng_below(29);
        // A jump begins at the target itself. The position is read before the cast, because the
        // casting monster may be dead and its record empty afterwards.
        const int sy = (flags & PF_JUMP) ? ty : source ? monster_list[source].y : player->y;
        const int sx = (flags & PF_JUMP) ? tx : source ? monster_list[source].x : player->x;
        const int damage = rng_below(60);
        SCOPED_TRACE("radius " + std::to_string(radius) + ", flags " + std::to_string(flags) + ", source " +
                     std::to_string(source));
        act([&] { cast_projection(source, radius, ty, tx, damage, GF_MISSILE, flags); });
        EXPECT_FALSE(dying_monsters_queued());
        for (int index : killed) EXPECT_EQ(monster_list[index].race, 0) << "killed yet left: " << index;
        expect_list_holds();
        if (flags & PF_GRID) {
            const std::vector<Call> grids = stage('g');
            // The first grid handed over is taken as the centre, since a wall or a monster may
            // stop the projection short of its target.
            const int cy = grids.empty() ? sy : grids.front().y, cx = grids.empty() ? sx : grids.front().x;
            expect_area_sound(sy, sx, cy, cx, radius < 0, (flags & PF_BEAM) != 0, radius == 0 && !(flags & PF_BEAM));
        }
        // A blow of the player's between the calls, now and then a kill.
        if (monster_live_count > 0) {
            const int index = 1 + rng_below(monster_top - 1);
            if (monster_list[index].race != 0) {
                uint8_t fear = 0;
                // A blow can kill a bursting beast, whose explosion is then an outermost
                // projection started outside the call above. The queue must be empty after that as
                // well.
                act([&] { damage_monster(index, rng_below(50), fear, nullptr); });
                EXPECT_FALSE(dying_monsters_queued());
                expect_list_holds();
            }
        }
        // Later runs build on the same level, so after one failure they would only repeat the
        // damage.
        if (HasFailure()) break;
    }
}

}  // namespace
