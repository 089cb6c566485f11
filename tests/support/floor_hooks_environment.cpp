// Every test runs with the game's hooks handed down to the lower floors, as
// the program has them from its first step.
#include <gtest/gtest.h>

#include "game/floor_hooks.h"

namespace {

struct FloorHooks : testing::Environment {
    void SetUp() override { install_floor_hooks(); }
};

[[maybe_unused]] testing::Environment* const floor_hooks = testing::AddGlobalTestEnvironment(new FloorHooks);

}  // namespace
