/*
 * Checks a tree that maps a point in a three-axis space, each axis running from 0 to 255, to a
 * kind number, with 0 for none. A test starts the tree with one box, adds more boxes and then
 * looks points up; where boxes overlap, the answer is drawn by each kind's chance. The fixture
 * owns the node storage and replaces the chance function with a map that the test fills. Larger
 * tests compare the answers with a plain search over the boxes.
 */
#include "world/wild_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "terminal/rng.h"

namespace {

struct TreeFixture : testing::Test {
    std::vector<WildTreeNode> nodes;
    std::map<uint16_t, uint8_t> chances;

    void SetUp() override { make_tree(4000); }
    // The replacement function reads the fixture through a static pointer, so it must be removed
    // before the fixture is destroyed.
    void TearDown() override { wild_kind_chance = wild_kind_chance_of; }

    void make_tree(uint16_t capacity) {
        // Assigning may move the vector's storage, so the tree must be set up again with the new
        // pointer. A test may therefore call this a second time for another capacity, which
        // discards the old tree.
        nodes.assign(capacity, WildTreeNode{});
        init_wild_tree(nodes.data(), capacity);
        // A lambda without captures is needed for conversion to a function pointer, so it reaches
        // the current fixture through this static. Each call updates it, as gtest creates a new
        // fixture for each test.
        static TreeFixture* self;
        self = this;
        wild_kind_chance = [](uint16_t kind) -> uint8_t {
            auto it = self->chances.find(kind);
            // A kind with no entry has chance 1, so overlapping boxes share equally unless the
            // test says otherwise.
            return it == self->chances.end() ? 1 : it->second;
        };
    }
};

// The lower bound is exclusive and the upper inclusive, except that a lower bound of 0 takes in 0
// itself. Ranges 0..100 and 100..255 thus meet without sharing: 100 belongs to the first and 101
// to the second.
bool in_range(uint8_t v, uint8_t lo, uint8_t hi) { return (lo < v || (lo == 0 && v == 0)) && v <= hi; }

TEST_F(TreeFixture, ASingleBoxClaimsItsHeightsAndNothingElse) {
    // A box lists the low and high bound of each axis in turn. Heights 11 to 20 belong to it, but
    // 10 does not.
    ASSERT_NE(start_wild_tree({10, 20, 0, 255, 0, 255}, 1), 0);
    for (int h = 0; h < 256; ++h) {
        uint16_t expected = (h > 10 && h <= 20) ? 1 : 0;
        EXPECT_EQ(wild_tree_type(h, 0, 0), expected) << h;
        EXPECT_EQ(wild_tree_type(h, 255, 128), expected) << h;
    }
}

TEST_F(TreeFixture, OverlappingBoxesShareBySomeChance) {
    chances = {{1, 3}, {2, 1}};
    ASSERT_NE(start_wild_tree({100, 200, 0, 255, 0, 255}, 1), 0);
    ASSERT_NE(add_wild_tree_box({100, 200, 0, 255, 0, 255}, 2), 0);
    std::map<uint16_t, int> seen;
    for (int i = 0; i < 8000; ++i) ++seen[wild_tree_type(150, 7, 9)];
    EXPECT_EQ(seen.size(), 2u);
    // Chances 3 and 1 give kind 1 a share of 3 / 4. Over 8000 draws the standard deviation is
    // about 0.005, so 0.03 leaves wide room for chance.
    EXPECT_NEAR(seen[1] / 8000.0, 0.75, 0.03);
    EXPECT_EQ(wild_tree_type(50, 7, 9), 0);
}

// Boxes that tile the whole space, against a search over the boxes.
TEST_F(TreeFixture, TiledBoxesAnswerAsABruteForceSearch) {
    std::mt19937 random(7);
    // Returns n + 1 sorted cut points, always including 0 and 255, which bound n ranges. Repeated
    // values are dropped because they would make an empty range.
    auto cuts = [&](int n) {
        std::vector<int> c = {0, 255};
        while (static_cast<int>(c.size()) < n + 1) {
            int v = 1 + static_cast<int>(random() % 254);
            if (std::find(c.begin(), c.end(), v) == c.end()) c.push_back(v);
        }
        std::sort(c.begin(), c.end());
        return c;
    };
    // Five, four and three ranges make 60 boxes that fill the space without overlapping, so each
    // point has exactly one right answer.
    std::vector<int> hs = cuts(5), ps = cuts(4), ls = cuts(3);
    std::vector<WildBox> boxes;
    for (size_t a = 0; a + 1 < hs.size(); ++a)
        for (size_t b = 0; b + 1 < ps.size(); ++b)
            for (size_t c = 0; c + 1 < ls.size(); ++c)
                boxes.push_back({uint8_t(hs[a]), uint8_t(hs[a + 1]), uint8_t(ps[b]), uint8_t(ps[b + 1]),
                                 uint8_t(ls[c]), uint8_t(ls[c + 1])});
    // Shuffling adds the boxes out of spatial order, so the tree must split regions in an
    // irregular sequence.
    std::shuffle(boxes.begin(), boxes.end(), random);
    ASSERT_NE(start_wild_tree(boxes[0], 1), 0);
    // Kinds are the box index plus 1, since 0 is the answer for no kind.
    for (size_t i = 1; i < boxes.size(); ++i) ASSERT_NE(add_wild_tree_box(boxes[i], uint16_t(i + 1)), 0) << i;

    for (int h = 0; h < 256; h += 3)
        for (int p = 0; p < 256; p += 5)
            for (int l = 0; l < 256; l += 7) {
                uint16_t expected = 0;
                for (size_t i = 0; i < boxes.size(); ++i) {
                    const WildBox& b = boxes[i];
                    if (in_range(h, b[0], b[1]) && in_range(p, b[2], b[3]) && in_range(l, b[4], b[5]))
                        expected = uint16_t(i + 1);
                }
                ASSERT_EQ(wild_tree_type(h, p, l), expected) << h << " " << p << " " << l;
            }
}

// Overlapping boxes: a lookup only ever answers a kind whose box holds the
// point, and answers one whenever some box does.
TEST_F(TreeFixture, OverlappingBoxesAnswerOnlyKindsThatHoldThePoint) {
    make_tree(60000);  // overlaps copy subtrees, so random boxes need room
    std::mt19937 random(11);
    auto bounds = [&] {
        int a = static_cast<int>(random() % 256), b = static_cast<int>(random() % 256);
        return std::pair<uint8_t, uint8_t>(std::min(a, b), std::max(a, b));
    };
    std::vector<WildBox> boxes;
    for (int i = 0; i < 25; ++i) {
        auto [h0, h1] = bounds();
        auto [p0, p1] = bounds();
        auto [l0, l1] = bounds();
        boxes.push_back({h0, h1, p0, p1, l0, l1});
        // Chances run from 1 to 20 and are never 0, so every box that holds a point can be drawn.
        chances[uint16_t(i + 1)] = uint8_t(1 + random() % 20);
    }
    // The first box must leave part of the space free, as the whole space cannot start a tree.
    // Here heights above 200 stay outside it.
    boxes[0] = {0, 200, 0, 255, 0, 255};
    ASSERT_NE(start_wild_tree(boxes[0], 1), 0);
    for (size_t i = 1; i < boxes.size(); ++i) ASSERT_NE(add_wild_tree_box(boxes[i], uint16_t(i + 1)), 0) << i;
    for (int h = 0; h < 256; h += 9)
        for (int p = 0; p < 256; p += 13)
            for (int l = 0; l < 256; l += 17) {
                bool covered = false;
                for (const WildBox& b : boxes)
                    covered |= in_range(h, b[0], b[1]) && in_range(p, b[2], b[3]) && in_range(l, b[4], b[5]);
                // Lookups in an overlap are random, so each point is asked several times.
                for (int draw = 0; draw < 4; ++draw) {
                    uint16_t kind = wild_tree_type(h, p, l);
                    if (!covered) {
                        ASSERT_EQ(kind, 0);
                        continue;
                    }
                    // Checked first because kind - 1 is used as an index just below.
                    ASSERT_GE(kind, 1);
                    const WildBox& b = boxes[kind - 1];
                    ASSERT_TRUE(in_range(h, b[0], b[1]) && in_range(p, b[2], b[3]) && in_range(l, b[4], b[5]))
                        << "kind " << kind << " at " << h << " " << p << " " << l;
                }
            }
}

TEST_F(TreeFixture, AStraddlingBoxIsSplitAtTheCutoff) {
    ASSERT_NE(start_wild_tree({0, 100, 0, 255, 0, 255}, 1), 0);
    // Population 50..200 straddles nothing yet; height 80..160 straddles the cut at 100.
    ASSERT_NE(add_wild_tree_box({80, 160, 50, 200, 0, 255}, 2), 0);
    EXPECT_EQ(wild_tree_type(60, 100, 0), 1);
    EXPECT_EQ(wild_tree_type(130, 100, 0), 2);
    EXPECT_EQ(wild_tree_type(130, 10, 0), 0);
    EXPECT_EQ(wild_tree_type(200, 100, 0), 0);
    std::map<uint16_t, int> seen;
    // Both kinds have the default chance of 1, so 200 draws that show only one of them are
    // practically impossible.
    for (int i = 0; i < 200; ++i) ++seen[wild_tree_type(90, 100, 0)];
    EXPECT_TRUE(seen.count(1) && seen.count(2)) << "both kinds share heights 81..100";
}

TEST_F(TreeFixture, AFullTreeRefusesTheBoxAndKeepsWhatItHas) {
    make_tree(8);
    ASSERT_NE(start_wild_tree({10, 20, 0, 255, 0, 255}, 1), 0);
    uint16_t before = wild_tree_count;
    int added = 0;
    // The loop ends at the first refusal, which is a return of 0. Even the last box, heights 120
    // to 125, fits in a byte.
    for (int i = 0; i < 10 && add_wild_tree_box({uint8_t(30 + 10 * i), uint8_t(35 + 10 * i), 5, 250, 5, 250}, 2); ++i)
        ++added;
    EXPECT_LT(added, 10);
    EXPECT_GE(wild_tree_count, before);
    EXPECT_LE(wild_tree_count, 8);
    // The refused box must not have damaged the tree: height 15 still finds the first kind.
    EXPECT_EQ(wild_tree_type(15, 0, 0), 1);
}

TEST_F(TreeFixture, TheWholeSpaceCannotStartATree) {
    EXPECT_EQ(start_wild_tree(wild_root_region, 1), 0);
}

}  // namespace
