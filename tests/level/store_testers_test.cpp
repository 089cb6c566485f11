// The 22 store item testers against one item of every class.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "level/field_actions.h"
#include "object/inventory.h"
#include "object/item.h"

namespace {

// Both ends are included: span(16, 18) gives 16, 17 and 18.
std::set<int> span(int first, int last) {
    std::set<int> out;
    for (int t = first; t <= last; ++t) out.insert(t);
    return out;
}
// Classes named by more than one part are kept once.
std::set<int> join(std::initializer_list<std::set<int>> parts) {
    std::set<int> out;
    for (const auto& p : parts) out.insert(p.begin(), p.end());
    return out;
}

TEST(StoreTesters, EachAnswersExactlyItsClasses) {
    const std::vector<int> classes = {TV_SKELETON, TV_JUNK,    TV_SPIKE,     TV_CHEST,    TV_FIGURINE,   TV_STATUE,
                                      TV_SHOT,     TV_ARROW,   TV_BOLT,      TV_BOW,      TV_DIGGING,    TV_HAFTED,
                                      TV_POLEARM,  TV_SWORD,   TV_BOOTS,     TV_GLOVES,   TV_HELM,       TV_CROWN,
                                      TV_SHIELD,   TV_CLOAK,   TV_SOFT_ARMOR, TV_HARD_ARMOR, TV_DRAG_ARMOR, TV_LITE,
                                      TV_AMULET,   TV_RING,    TV_STAFF,     TV_WAND,     TV_ROD,        TV_SCROLL,
                                      TV_POTION,   TV_FLASK,   TV_FOOD,      TV_LIFE_BOOK, TV_SORCERY_BOOK,
                                      TV_NATURE_BOOK, TV_CHAOS_BOOK, TV_DEATH_BOOK, TV_TRUMP_BOOK, TV_ARCANE_BOOK,
                                      TV_GOLD};
    struct Row {
        const char* name;
        std::set<int> classes;
    };
    // Expected classes are plain numbers while the items use the TV_ constants, so a changed
    // constant can show up as a mismatch. A number within a span that belongs to no listed class
    // is simply never tried.
    const std::vector<Row> rows = {
        {"field_action_isbook_tester", span(90, 96)},
        {"field_action_isweapon_tester", span(16, 23)},
        {"field_action_isarmour_tester", span(30, 38)},
        {"field_action_isweaparmour_tester", join({{19}, span(21, 23), span(30, 38)})},
        {"field_action_isammo_tester", span(16, 18)},
        {"field_action_ispotion_tester", {75}},
        {"field_action_isscroll_tester", {70}},
        {"field_action_isstatue_tester", {9}},
        {"field_action_isfigurine_tester", {8}},
        {"field_action_isfood_tester", {80}},
        {"field_action_isrecharge_tester", {55, 65, 66}},
        {"field_action_isjewel_tester", {40, 45}},
        {"field_action_iswield_tester", join({span(19, 23), span(30, 40), {45}})},
        {"field_action_isfletcher_tester", span(16, 19)},
        {"field_action_issword_tester", {23}},
        {"field_action_isnonsword_tester", {21, 22}},
        {"field_action_isshield_tester", {34}},
        {"field_action_isclothes_tester", {30, 31, 35, 36}},
        {"field_action_ishardarmour_tester", {32, 33, 34, 37, 38}},
        {"field_action_isphardarmour_tester", {37, 38}},
        {"field_action_ishelm_tester", {32, 33}},
        {"field_action_issupplies_tester", join({{75, 55, 65, 66}, span(90, 96)})},
    };
    // Catches a row dropped from or added to the table.
    ASSERT_EQ(rows.size(), 22u);
    clear_inventory();
    const uint8_t kept_class = item_tester_class;
    // The handlers must neither be swayed by this global filter nor leave it changed, which is
    // checked after each row.
    item_tester_class = 200;  // a filter some caller left set
    for (const Row& row : rows) {
        const FieldActionRow* action = find_field_action(row.name);
        ASSERT_NE(action, nullptr) << row.name;
        for (int tval : classes) {
            // Every class gets a fresh item with a kind and a count of one, so nothing but the
            // class differs between the answers.
            Item item{};
            item.kind = 1;
            item.tval = static_cast<uint8_t>(tval);
            item.number = 1;
            // The verdict is preset both ways. A handler that writes only its yes would pass from
            // 0 but leave a stale 1 for a wrong class, and one that writes only its no would fail
            // from 0.
            for (uint8_t start : {uint8_t{0}, uint8_t{1}}) {
                StoreItemTest pair{&item, start};
                // The handler gets no field, only the pair, through which it also returns its
                // answer.
                action->handler(nullptr, &pair);
                // count() on a set is 0 or 1, so it serves directly as the expected verdict.
                EXPECT_EQ(pair.verdict, row.classes.count(tval) ? 1 : 0) << row.name << " class " << tval;
            }
        }
        EXPECT_EQ(item_tester_class, 200) << row.name;
    }
    // The filter outlives this test, so the value found at the start is put back.
    item_tester_class = kept_class;
}

}  // namespace
