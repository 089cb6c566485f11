#include "debug/debug_commands.h"

#include <cstdint>

#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "world/wild_tree.h"

namespace {

constexpr uint8_t escape_key = 27;

// ---- Stand-in until the debug actions land: every key of the set whose
// ---- action is not built does nothing, each in its own row below.
void debug_action_not_built() {}
// ---- End of stand-in.

struct DebugKey {
    uint8_t key;
    void (*action)();
};

constexpr DebugKey debug_keys[] = {
    {'"', debug_action_not_built},  // the spoiler menu
    {'?', debug_action_not_built},  // the debug help
    {'a', debug_action_not_built},  // cure all
    {'A', debug_action_not_built},  // the alignment
    {'b', debug_action_not_built},  // teleport to the target
    {'c', debug_action_not_built},  // create an object
    {'C', debug_action_not_built},  // make an artifact
    {'d', debug_action_not_built},  // detect everything nearby
    {'e', debug_action_not_built},  // edit the character
    {'f', debug_action_not_built},  // identify fully
    {'F', debug_action_not_built},  // terrain nearby
    {'g', debug_action_not_built},  // good objects
    {'h', debug_action_not_built},  // reroll the life rating
    {'H', debug_action_not_built},  // a horde
    {'i', debug_action_not_built},  // identify
    {'I', debug_action_not_built},  // check the field lists
    {'j', debug_action_not_built},  // jump to a level
    {'k', debug_action_not_built},  // self-knowledge
    {'l', debug_action_not_built},  // learn object kinds
    {'L', debug_action_not_built},  // lose a mutation
    {'m', debug_action_not_built},  // map the surroundings
    {'M', debug_action_not_built},  // gain a mutation
    {'n', debug_action_not_built},  // summon a named monster
    {'N', debug_action_not_built},  // summon a pet
    {'o', debug_action_not_built},  // the object workshop
    {'p', debug_action_not_built},  // a short teleport
    {'r', debug_action_not_built},  // the patron's reward
    {'s', debug_action_not_built},  // summon at random
    {'t', debug_action_not_built},  // a long teleport
    {'u', debug_action_not_built},  // light and map the level
    {'v', debug_action_not_built},  // great objects
    {'w', debug_action_not_built},  // enlightenment or the whole wilderness
    {'W', debug_query_wild_type},
    {'x', debug_action_not_built},  // experience
    {'z', debug_action_not_built},  // zap nearby monsters
    {'Z', debug_action_not_built},  // zap every monster
    {'_', debug_action_not_built},  // wraith form
};

}  // namespace

void run_debug_command() {
    uint8_t key = 0;
    if (!prompt_for_key("Debug Command: ", &key)) return;
    if (key == '\r' || key == '\n' || key == ' ' || key == escape_key) return;
    for (const DebugKey& entry : debug_keys)
        if (entry.key == key) {
            entry.action();
            return;
        }
    show_message("That is not a valid debug command.");
}
