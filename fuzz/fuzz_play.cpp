// Keys are whatever the player types: a game started on the memory port
// takes the input's bytes as keys through birth and play until they run
// out. It must not crash, loop without end (libFuzzer's timeout) or read a
// key past the end (the port throws at a read of an empty script). The first
// byte chooses the key set (bit 0) and, with bit 1, skips birth for a level
// set by hand: a character of the race and class of the next two bytes on a
// generated level whose 5 x 5 grids round the player take their terrain from
// the next 25 bytes (lava, acid, swamp, water, walls, the Pattern), so that
// seeds reach the harm, the deaths and the Pattern's questions at once. With
// bit 2 as well, the next 8 bytes put an awake hostile monster on each of the
// player's neighbours (direction order) whose byte is not 0, its race chosen
// by the byte, so that seeds start in the middle of a fight. The hand-set
// character takes the first realms its class allows and their first books,
// so that seeds study, browse and cast. With bit 3 the byte after those sets
// its level (1 to 50) instead of 10: it carries all four books of each realm,
// knows every spell they allow at that level and starts with full mana, so
// that seeds cast every spell. With bit 4 the next 13 bytes give the level
// (1 to 50, before the caster's) and the three mutation words (4 bytes each,
// low byte first), so that seeds meet the random effects and the mutations'
// changes in play. With bit 5 (and bit 2) the first of the neighbours placed
// is the player's pet, so that seeds see monsters cast at each other. With
// bit 6 the byte after all those chooses the realms, where the class allows
// them: the first 1 + byte % 7, the second byte / 7 % 8 (0 none), so that
// seeds reach every realm. Wherever the keys end, the pack must hold
// together, and the monster list and the object chains must agree with the
// level.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/field_kind_file.h"
#include "data/lib_paths.h"
#include "data/monster_race_file.h"
#include "data/vault_file.h"
#include "data/wilderness_kind_file.h"
#include "game/floor_hooks.h"
#include "game/game_loop.h"
#include "game/program_entry.h"
#include "game/startup.h"
#include "level/field_pool.h"
#include "level/geometry.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "monster/monster_placement.h"
#include "monster/monster_reactions.h"
#include "object/inventory.h"
#include "object/item.h"
#include "object/item_knowledge.h"
#include "object/pack.h"
#include "platform/ibm_display.h"
#include "platform/port_memory.h"
#include "player/birth.h"
#include "player/deferred_work.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "records/player_name.h"
#include "support/fuzz_lib_copy.h"
#include "support/key_and_message_state.h"
#include "support/list_faults.h"
#include "terminal/file_io.h"
#include "terminal/key_input.h"
#include "terminal/keymaps.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/quit.h"
#include "terminal/rng.h"
#include "terminal/terminal.h"
#include "world/wild_blocks.h"

namespace fs = std::filesystem;

namespace {

struct GameEnded {};
void throw_instead_of_quitting(const char*) { throw GameEnded{}; }

int64_t fixed_clock() { return 1766000000; }

StartOptions start_options;

// A copy of the shipped lib with its data loaded, once.
void prepare() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    start_game_on_lib_copy("dremoor-fuzz-play", throw_instead_of_quitting);
    quit_hook_release_windows(nullptr);
    current_terminal = nullptr;
    start_options.keep();
    seed_clock = fixed_clock;
}

// What one game leaves behind that the next must not inherit.
void reset_for_a_game() {
    // The last input's level goes as the game lets a level go: its monsters
    // give back their races' counts, which a new game making its lists
    // afresh would leave behind, and no object or field outlives its carrier.
    if (monster_list != nullptr && item_list != nullptr) {
        wipe_item_list();
        wipe_monster_list();
        field_wipe_all();
    }
    start_options.give_back();
    reset_key_and_message_state();
    random_state = RandomState{};
    previous_character = PreviousCharacterRecord{};
    player_name[0] = '\0';
    savefile_base_name[0] = '\0';
    wipe_player_record();
}

// The terrain a hand-set grid may take.
constexpr uint8_t set_terrain[] = {
    FEAT_FLOOR,        FEAT_DEEP_WATER,   FEAT_SHALLOW_WATER, FEAT_DEEP_LAVA,    FEAT_SHALLOW_LAVA,
    FEAT_DEEP_ACID,    FEAT_SHALLOW_ACID, FEAT_DEEP_SWAMP,    FEAT_SHALLOW_SWAMP, FEAT_GRANITE,
    FEAT_RUBBLE,       FEAT_PATTERN_START, FEAT_PATTERN_1,    FEAT_PATTERN_2,    FEAT_PATTERN_3,
    FEAT_PATTERN_4,    FEAT_PATTERN_HEART, FEAT_PATTERN_FADED, FEAT_PATTERN_EXIT, FEAT_PATTERN_TAINTED,
};
constexpr size_t set_header = 3 + 25;
constexpr size_t neighbour_count = 8;
constexpr size_t mutation_header = 1 + 3 * 4;

// The level and mutation words of the hand-set character, from their bytes.
void set_mutations(const uint8_t* bytes) {
    for (size_t word = 0; word < 3; ++word) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[1 + word * 4 + i]) << (8 * i);
        player->mutations[word] = value;
    }
    mutation_regen_percent = mutation_regen_factor();
    player->update |= UPDATE_BONUS;
    run_pending_updates();
}

// Awake hostile monsters round the player, one for each byte not 0; the
// first of them the player's pet when asked.
void place_neighbours(const uint8_t* codes, bool first_a_pet) {
    bool pet_made = !first_a_pet;
    for (size_t i = 0; i < neighbour_count; ++i) {
        if (codes[i] == 0 || monster_races.count < 2) continue;
        const int d = direction_order[i];
        const int race = 1 + codes[i] % static_cast<int>(monster_races.count - 1);
        const bool placed = place_monster_of_race(player->y + keypad_row_step[static_cast<size_t>(d)],
                                                  player->x + keypad_column_step[static_cast<size_t>(d)], race, false,
                                                  false, false, false);
        if (placed && !pet_made) {
            make_monster_pet(monster_list[monster_last_placed]);
            pet_made = true;
        }
    }
    player->update |= UPDATE_MONSTERS;
}

// The realms of the realm byte, each where the class allows it; the first
// realms the class allows otherwise.
void choose_realms(uint8_t code) {
    const RealmChoice choice = realm_choice(player->class_id);
    const int first = 1 + code % realm_count;
    const int second = code / realm_count % 8;
    if (choice.first & realm_bit(first)) {
        player->realm1 = static_cast<uint8_t>(first);
        const bool allowed = second >= 1 && second <= realm_count && second != first && (choice.second & realm_bit(second));
        player->realm2 = static_cast<uint8_t>(allowed ? second : 0);
    }
}

// The lowest realm of the mask other than the one taken, 0 for none.
int first_realm_of(uint8_t mask, int taken) {
    for (int realm = 1; realm <= realm_count; ++realm)
        if ((mask & realm_bit(realm)) && realm != taken) return realm;
    return 0;
}

// The class's first realms, or those of the realm code (-1 none), and a
// first book of each, the spells to learn counted by the bonus work; or, for
// a caster that knows its spells, every book and every spell the level
// allows.
void give_realms_and_books(bool knows_spells, int realm_code) {
    const RealmChoice choice = realm_choice(player->class_id);
    player->realm1 = static_cast<uint8_t>(first_realm_of(choice.first, 0));
    player->realm2 = static_cast<uint8_t>(player->realm1 ? first_realm_of(choice.second, player->realm1) : 0);
    if (realm_code >= 0) choose_realms(static_cast<uint8_t>(realm_code));
    size_t order = 0;
    for (int word = 0; word < 2; ++word) {
        const int realm = word == 0 ? player->realm1 : player->realm2;
        if (realm == 0) continue;
        for (int sval = 0; sval < (knows_spells ? 4 : 1); ++sval) {
            const int kind = find_kind(book_class_of_realm(realm), sval);
            if (kind == 0) continue;
            Item book{};
            init_item_from_kind(book, kind);
            book.number = 1;
            add_to_pack(book);
        }
        if (!knows_spells) continue;
        for (int spell = 0; spell < realm_spell_count; ++spell) {
            if (spell_info(player->class_id, realm, spell).level > player->level) continue;
            player->spells_learned[word] |= 1u << spell;
            player->spell_order[order++] = static_cast<uint8_t>(spell + 32 * word);
        }
    }
    // A caster that knows its spells keeps them: they are not counted again.
    player->update |= UPDATE_BONUS | UPDATE_MANA | (knows_spells ? 0 : UPDATE_SPELLS);
}

// A fed character of the race and class asked for, of level 10 or the level
// given (0 for none), on a generated level, the grids round it set by hand
// and lit, with the books of its realms (those of the realm code, -1 for
// none).
void set_up_level(const uint8_t* data, int level, bool all_books, int realm_code) {
    static const bool loaded = [] {
        load_wilderness_types();
        load_field_kinds();
        load_vault_templates();
        return true;
    }();
    (void)loaded;
    const int race = data[1] % race_count;
    const int class_id = data[2] % class_count;
    set_current_race_and_class(race, class_id);
    player->race_id = static_cast<uint8_t>(race);
    player->class_id = static_cast<uint8_t>(class_id);
    player->exp_factor = static_cast<uint16_t>(current_race->exp_factor + current_class->exp_factor);
    player->hit_die = static_cast<uint8_t>(current_race->hit_die + current_class->hit_die);
    player->level = player->max_level = static_cast<int16_t>(level > 0 ? level : 10);
    // The experience of the level given, so that the first cast's reward keeps it.
    if (level > 1) player->exp = player->max_exp = exp_for_next_level(level - 1, player->exp_factor);
    for (int i = 0; i < stat_count; ++i) player->stat_max[i] = player->stat_cur[i] = 15;
    player->hp = player->max_hp = 60;
    player->food = default_food;
    player->speed = 110;
    player->depth = player->max_depth = 5;
    player->playing = 1;
    rng_seed(20261227);
    wipe_item_list();
    wipe_monster_list();
    field_wipe_all();
    // As the level loop does: an earlier input may have left the player on the surface.
    switch_level_bounds(1);
    generate_level();
    give_realms_and_books(all_books, realm_code);
    character_in_play = 1;
    // Only inside the level's walls: a player near the edge must neither
    // write outside the rows nor open the boundary.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int y = player->y + dy;
            const int x = player->x + dx;
            if (!in_level_interior(y, x)) continue;
            const uint8_t code = data[3 + (dy + 2) * 5 + (dx + 2)];
            GridCell& cell = grid_at(y, x);
            cell.feature = set_terrain[code % std::size(set_terrain)];
            // Lit, so that the books can be read there.
            cell.info |= GRID_GLOW;
        }
    // Full spell points for the first cast.
    run_pending_updates();
    player->mana = player->max_mana;
}

// The pack as its rules keep it, wherever the keys ran out: the slots
// filled from the first with no gap, the counts and the total weight those
// of the slots.
void check_pack() {
    bool gap = false;
    int pack = 0, equipment = 0;
    int32_t weight = 0;
    for (int slot = 0; slot < inventory_slot_count; ++slot) {
        const Item& item = inventory[static_cast<size_t>(slot)];
        if (slot < pack_slot_count) {
            if (item.kind == 0) gap = true;
            else if (gap) std::abort();
        }
        if (item.kind == 0) continue;
        ++(slot >= INVEN_WIELD ? equipment : pack);
        weight += item.wgt * item.number;
    }
    if (pack != player->pack_count || equipment != player->equip_count || weight != player->pack_weight) std::abort();
}

// The monster list and the object chains as the level holds them, while
// the level is still played: once the player has left it or died, where the
// player stands belongs to no level.
void check_lists() {
    if (!level_ready || dungeon_rows[0] == nullptr || player->leaving || player->is_dead) return;
    if (!first_monster_list_fault().empty() || !first_object_chain_fault().empty()) std::abort();
}

}  // namespace

// The game loads the wilderness kinds once per game, which the program does
// once per process; a game per input would report that as a leak each time,
// and again at the exit.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char no_leaks[] = "-detect_leaks=0";
    arguments.push_back(no_leaks);
    *argc = static_cast<int>(arguments.size());
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    prepare();
    reset_for_a_game();
    standard_keys_requested = (data[0] & 1) != 0;
    const bool hand_set = (data[0] & 2) != 0;
    const bool with_monsters = hand_set && (data[0] & 4) != 0;
    const bool caster = hand_set && (data[0] & 8) != 0;
    const size_t level_byte = set_header + (with_monsters ? neighbour_count : 0);
    const bool mutated = hand_set && (data[0] & 16) != 0;
    const bool first_a_pet = with_monsters && (data[0] & 32) != 0;
    const bool realms_chosen = hand_set && (data[0] & 64) != 0;
    const size_t mutation_byte = level_byte + (caster ? 1 : 0);
    const size_t realm_byte = mutation_byte + (mutated ? mutation_header : 0);
    const size_t header = hand_set ? realm_byte + (realms_chosen ? 1 : 0) : 1;
    if (size < header) return 0;
    MemoryPort port;
    for (size_t i = header; i < size; ++i)
        port.add_key(pc_ascii_event(static_cast<char>(data[i] & 0x7f)), 1);
    ibm_display_reset_colours();
    ibm_display_start_with(&port);
    set_quit_hook(throw_instead_of_quitting);
    try {
        if (hand_set) {
            // The key set as the command line would have chosen it.
            option_byte(opt::rogue_like_commands) = !standard_keys_requested;
            option_table[opt::rogue_like_commands].value = !standard_keys_requested;
            const int level = mutated  ? 1 + data[mutation_byte] % 50
                              : caster ? 1 + data[level_byte] % 50
                                       : 0;
            set_up_level(data, level, caster, realms_chosen ? data[realm_byte] : -1);
            if (mutated) set_mutations(data + mutation_byte);
            if (with_monsters) place_neighbours(data + set_header, first_a_pet);
            run_level_loop();
        } else {
            run_game(false);
        }
    } catch (const KeyScriptExhausted&) {
    } catch (const GameEnded&) {
    }
    check_pack();
    check_lists();
    set_quit_hook(nullptr);
    quit_hook_release_windows(nullptr);
    current_terminal = nullptr;
    return 0;
}
