// The monster list and the object chains against the level, as test
// expectations (the checks themselves are in support/list_faults.h).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/list_faults.h"

inline void expect_list_matches_grids() {
    const std::string fault = first_monster_list_fault();
    EXPECT_TRUE(fault.empty()) << fault;
}

inline void expect_objects_in_one_chain() {
    const std::string fault = first_object_chain_fault();
    ASSERT_TRUE(fault.empty()) << fault;
}
