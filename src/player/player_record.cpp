#include "player/player_record.h"

#include <cstring>

#include "data/quests.h"
#include "game/options.h"
#include "object/inventory.h"

static PlayerRecord player_record_storage{};
PlayerRecord* const player = &player_record_storage;

// ---- Stand-ins, until the modules that own these land. ----
// The mutation module will own the regeneration percentage; the artifact,
// object-kind, potion-mixing and monster-race modules will give the resets
// below their real bodies.
int mutation_regen_percent = 100;

namespace {
void reset_artifact_creation() {}
void forget_all_kinds() {}
void clear_known_mixtures() {}
void reset_race_counts() {}
}  // namespace
// ---- End of stand-ins. ----

void wipe_player_record() {
    // The player's option settings survive every new character.
    uint8_t options[player_option_count];
    uint8_t birth_options[birth_option_count];
    std::memcpy(options, player->options, sizeof options);
    std::memcpy(birth_options, player->birth_options, sizeof birth_options);
    std::memset(static_cast<void*>(player), 0, sizeof *player);
    std::memcpy(player->options, options, sizeof options);
    std::memcpy(player->birth_options, birth_options, sizeof birth_options);

    player->level = 1;
    player->max_level = 1;
    for (auto& line : player->history) line[0] = '\0';

    for (QuestRecord& quest : quest_records) {
        quest.status = 0;
        quest.current_count = 0;
    }

    clear_inventory();
    reset_artifact_creation();
    forget_all_kinds();
    clear_known_mixtures();

    reset_race_counts();

    player->food = default_food;
    std::memset(player->spell_order, spell_order_empty, sizeof player->spell_order);

    mutation_regen_percent = 100;
    cheat_peek = cheat_hear = cheat_room = cheat_xtra = cheat_know = cheat_live = 0;

    player->pet_follow_distance = default_pet_follow_distance;
}
