#include "object/magic_application.h"

#include "data/item_kind_file.h"
#include "object/item_names.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"

// ---- Stand-ins until magic application is built.
void apply_magic_for_level(Item&, int, int, int) {}
bool try_special_artifact(Item&) { return false; }
// ---- End of stand-ins.

void debug_report_item(const Item& item) {
    if (!cheat_peek) return;
    char name[160];
    describe_item_fully_known(name, sizeof name, item, false, 3);
    const char* format = "Object (%s)";
    if (item_is_fixed_artifact(item)) format = "Artifact (%s)";
    else if (item_is_artifact(item)) format = "Random artifact (%s)";
    else if (item_is_ego(item)) format = "Ego-item (%s)";
    show_message_formatted(format, name);
}
