// Projection types: the numbers every bolt, ball and breath carries, and the
// names preference files use for them.
#pragma once

#include <cstdint>
#include <span>

// Types run from 1 to this; some numbers in between have no name.
inline constexpr int projection_type_max = 90;

struct ProjectionTypeName {
    const char* name;
    int32_t number;
};

extern const std::span<const ProjectionTypeName> projection_type_names;

// The number of the type with exactly this name, or 0.
int32_t projection_type_by_name(const char* name);
