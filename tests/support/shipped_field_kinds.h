// The array limits and field kinds of the lib as it ships, whichever lib an
// earlier test pointed the paths at, with a field list to lay them in; the
// limits and paths are put back and the kinds and list freed afterwards.
#pragma once

#include <string>

#include "data/array_limits.h"
#include "data/field_kind_file.h"
#include "data/lib_paths.h"
#include "data/temp_lib.h"
#include "level/field_pool.h"
#include "support/lib_paths_snapshot.h"

class ShippedFieldKinds {
public:
    void load(int field_capacity) {
        saved_limits_ = array_limits;
        saved_paths_ = LibPathsSnapshot::take();
        build_lib_paths((shipped_lib_copy() + "/").c_str());
        array_limits = {};
        load_array_limits();
        load_field_kinds();
        allocate_field_list(field_capacity);
    }
    void release() {
        allocate_field_kinds(0);
        allocate_field_list(0);
        array_limits = saved_limits_;
        saved_paths_.restore();
    }

private:
    ArrayLimits saved_limits_{};
    LibPathsSnapshot saved_paths_;
};
