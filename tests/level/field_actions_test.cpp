/*
 * Pins the table that binds field action names to handlers. Row 0 is a placeholder without a
 * handler, rows 1 to 93 must each pair a distinct prefixed name with a distinct handler, and
 * lookup must return the table's own row.
 */
#include "level/field_actions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(FieldActionTable, RowsAreNamedOnceAndBindDistinctHandlers) {
    EXPECT_STREQ(field_action_table[0].name, "nothing");
    EXPECT_EQ(field_action_table[0].handler, nullptr);
    // A set drops repeats, so a name or handler used twice would leave fewer than 93 entries.
    std::set<std::string> names;
    std::set<FieldActionHandler> handlers;
    for (size_t i = 1; i < field_action_table.size(); ++i) {
        const FieldActionRow& row = field_action_table[i];
        EXPECT_TRUE(std::string(row.name).starts_with("field_action_")) << row.name;
        EXPECT_NE(row.handler, nullptr) << row.name;
        names.insert(row.name);
        handlers.insert(row.handler);
    }
    // Kinds tell handlers apart by their address, so no two rows may share one.
    EXPECT_EQ(names.size(), 93u);
    EXPECT_EQ(handlers.size(), 93u);
    EXPECT_STREQ(field_action_table[1].name, "field_action_nothing");
    EXPECT_STREQ(field_action_table[93].name, "field_action_issupplies_tester");

    EXPECT_EQ(find_field_action("field_action_delete")->handler, field_action_delete);
    EXPECT_EQ(find_field_action("nothing"), &field_action_table[0]);
    // Lookup has to match whole names, case included: a letter short or a trailing space gives
    // null.
    for (const char* miss : {"", "FIELD_ACTION_DELETE", "field_action_delet", "field_action_delete "})
        EXPECT_EQ(find_field_action(miss), nullptr) << miss;
}
