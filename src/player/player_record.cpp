/*
 * Owns the storage of the single player record and resets it for a new character.
 * `wipe_player_record` sets the option bytes aside, zeroes the record and puts them back; fields
 * whose starting value is not zero are set after that, or the zeroing would undo them. The same
 * call resets quests, inventory, artifacts, object kinds, monster races and the cheat switches.
 */
#include "player/player_record.h"

#include <algorithm>
#include <cstring>

#include "data/artifact_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "object/inventory.h"
#include "object/object_kinds.h"
#include "player/mutations.h"
#include "terminal/option_table.h"

static PlayerRecord player_record_storage{};
PlayerRecord* const player = &player_record_storage;


namespace {

void reset_race_counts() {
    for (size_t r = 1; r < monster_races.count; ++r) {
        MonsterRace& race = monster_races.records[r];
        race.now_alive = 0;
        race.lore_kills = 0;
        race.lore_armour_kills = 0;
        // The unique flag is tested first, so it wins over the semi-unique one. The clamp holds a
        // limit of 300 at 255, where a bare cast to a byte would wrap it to 44.
        if (race.flags[0] & MONSTER1_UNIQUE)
            race.max_alive = 1;
        else if (race.flags[2] & MONSTER3_SEMI_UNIQUE)
            race.max_alive = static_cast<uint8_t>(std::clamp<int>(race.population_limit, 0, 255));
        else
            race.max_alive = 100;
    }
}

}  // namespace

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
    for (size_t a = 0; a < artifacts.count; ++a) artifacts.records[a].created = 0;
    forget_all_kinds();

    reset_race_counts();

    player->food = default_food;
    // Zero is a real spell number, so an empty slot needs its own mark. Filling with memset works
    // because each slot is one byte.
    std::memset(player->spell_order, spell_order_empty, sizeof player->spell_order);

    mutation_regen_percent = 100;
    cheat_peek = cheat_hear = cheat_room = cheat_xtra = cheat_know = cheat_live = 0;

    player->pet_follow_distance = default_pet_follow_distance;
}
