/*
 * Turns a seed into a whole game in memory with drawn values in its parts. build_savefile_game
 * wipes what an earlier game left, plays a real birth through the harness, then lets the fill
 * helpers overwrite pack, knowledge, player and world before it makes a surface or dungeon level
 * and adds objects to it. crowd_savefile_game can then fill that level's lists further. One
 * mt19937 is handed through the helpers that draw, so adding, removing or reordering a draw
 * changes everything drawn after it for the same seed.
 */
#include "support/savefile_games.h"

#include <cstring>
#include <random>

#include "data/array_limits.h"
#include "data/artifact_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "game/game_arrays.h"
#include "game/game_loop.h"
#include "game/potion_mixing.h"
#include "level/field_pool.h"
#include "level/grid.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "object/inventory.h"
#include "object/item.h"
#include "player/birth.h"
#include "player/player_record.h"
#include "records/player_name.h"
#include "records/save_state.h"
#include "records/savefile_layout.h"
#include "records/savefile_records.h"
#include "support/game_harness.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"
#include "world/building_kinds.h"
#include "world/stores.h"
#include "world/town_buildings.h"
#include "world/towns.h"
#include "world/wild_blocks.h"
#include "support/generator_snapshot.h"

namespace {

using Rng = std::mt19937;

// Both ends are inclusive, which is why callers pass count - 1 for an index. low must not be above
// high.
int draw(Rng& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

// A kind of the object file that has a name, so that it is a real object.
int draw_kind(Rng& rng) {
    // Draws again until a kind has a tval, so the object file must be loaded with at least one
    // such kind above 0, or the loop does not end.
    for (;;) {
        const int kind = draw(rng, 1, static_cast<int>(item_kinds.count) - 1);
        if (item_kinds.records[kind].tval != 0) return kind;
    }
}

// The kind sets the item up first and the drawn values then replace some of its fields. The result
// is loose: the caller sets its position or holder and its chain link afterwards, since assigning
// the item overwrites them.
Item drawn_item(Rng& rng) {
    Item item{};
    init_item_from_kind(item, draw_kind(rng));
    item.number = static_cast<uint8_t>(draw(rng, 1, 5));
    item.pval = static_cast<int16_t>(draw(rng, -2, 5));
    item.to_h = static_cast<int16_t>(draw(rng, -5, 10));
    item.discount = static_cast<uint8_t>(draw(rng, 0, 1) * 25);
    item.marked = static_cast<uint8_t>(draw(rng, 0, 1));
    // A load sets the worthless bit where the kind or the bonus says so.
    refresh_item_from_kind(item, item_kinds.records[item.kind]);
    return item;
}

// Keeps what birth put in the pack and adds behind it. With slots 0 to 2 taken and 4 extras drawn,
// slots 3 to 6 are filled; a full pack ends the loop early.
void fill_inventory(Rng& rng) {
    int slot = 0;
    while (slot < pack_slot_count && inventory[static_cast<size_t>(slot)].kind != 0) ++slot;
    for (int extra = draw(rng, 1, 4); extra > 0 && slot < pack_slot_count; --extra)
        inventory[static_cast<size_t>(slot++)] = drawn_item(rng);
    // Replaces whatever the slot held with an item of any kind, suited to the slot or not.
    inventory[INVEN_LEFT] = drawn_item(rng);
    for (Item& item : inventory)
        if (item.kind != 0) refresh_item_from_kind(item, item_kinds.records[item.kind]);
    // Comes after the last change to a slot, so that the count covers the added items as well as
    // those from birth.
    recount_inventory();
}

// Writes over the state that wipe_savefile_game cleared: entries skipped here stay at zero, so
// known and unknown ones are mixed.
void fill_knowledge(Rng& rng) {
    for (int i = draw(rng, 50, 120); i > 0; --i)
        append_message(("You feel something odd, number " + std::to_string(draw(rng, 0, 99999)) + ".").c_str(),
                       draw(rng, 0, 15));
    // Steps ahead by 1 to 40 races at a time, so only some races get lore; race 0 is never
    // touched.
    for (size_t r = 1; r < monster_races.count; r += static_cast<size_t>(draw(rng, 1, 40))) {
        MonsterRace& race = monster_races.records[r];
        race.lore_seen = static_cast<int16_t>(draw(rng, 0, 300));
        race.lore_kills = static_cast<int16_t>(draw(rng, 0, 50));
        race.lore_wakes = static_cast<uint8_t>(draw(rng, 0, 255));
        race.lore_blows[0] = static_cast<uint8_t>(draw(rng, 0, 20));
        // The mask keeps the lore to flags the race really has: with race flags 0110 and drawn
        // bits 1100, only 0100 is remembered.
        for (size_t w = 0; w < race.lore_flags.size(); ++w) race.lore_flags[w] = race.flags[w] & rng();
    }
    for (size_t k = 1; k < item_kinds.count; ++k) {
        item_kinds.records[k].aware = static_cast<uint8_t>(draw(rng, 0, 3) == 0);
        item_kinds.records[k].tried = static_cast<uint8_t>(draw(rng, 0, 5) == 0);
    }
    // About one artifact in ten is marked, with 1 or 2, so both nonzero values turn up.
    for (size_t a = 1; a < artifacts.count; ++a)
        artifacts.records[a].created = static_cast<uint8_t>(draw(rng, 0, 9) == 0 ? draw(rng, 1, 2) : 0);
    // Only rows with their bit in option_mask are changed; row 37 is bit 5 of word 1. About one in
    // eight of them is redrawn, and the redraw may give the value it already had.
    for (int row = 0; row < option_row_count; ++row)
        if ((option_mask[row / 32] >> (row % 32) & 1) && draw(rng, 0, 7) == 0 && row != opt::rogue_like_commands)
            option_byte(row) = static_cast<uint8_t>(draw(rng, 0, 1));
    // Has to follow the loop above, which changes only the option table: this carries the drawn
    // values into the stores.
    sync_option_table(0);
    // A load marks such a game as cheated.
    if (option_on(opt::munchkin_death)) player->not_scored |= NOT_SCORED_CHEATED;
    // Window 0 is left out and keeps the zero from the wipe; the others get only bits their own
    // mask allows.
    for (int w = 1; w < WINDOW_COUNT; ++w) window_flags[w] = static_cast<uint32_t>(rng()) & window_flag_masks[w];
    delay_factor = static_cast<uint8_t>(draw(rng, 0, 9));
    hitpoint_warning = static_cast<uint8_t>(draw(rng, 0, 9));
    panel_scroll_x = static_cast<uint8_t>(draw(rng, 0, 3));
    panel_scroll_y = static_cast<uint8_t>(draw(rng, 0, 3));
    autosave_l = static_cast<uint8_t>(draw(rng, 0, 1));
    autosave_t = static_cast<uint8_t>(draw(rng, 0, 1));
    autosave_frequency = static_cast<int16_t>(50 * draw(rng, 0, 4));
}

// Runs after birth, which would otherwise replace these values.
void fill_player(Rng& rng) {
    static const int16_t distances[] = {1, 6, 255, -10, -25};
    player->pet_follow_distance = distances[draw(rng, 0, 4)];
    player->pet_flags = static_cast<uint8_t>(draw(rng, 0, 7));
    for (uint32_t* words : {player->spells_learned, player->spells_worked, player->spells_forgotten})
        for (int i = 0; i < 2; ++i) words[i] = static_cast<uint32_t>(rng());
    // The first five places get drawn spells, which may repeat, and the rest the empty marker.
    for (size_t i = 0; i < spell_order_size; ++i)
        player->spell_order[i] = static_cast<uint8_t>(i < 5 ? draw(rng, 0, 63) : spell_order_empty);
    // Only pairs with j below i are drawn, and each is written both ways round, so the table stays
    // symmetric. The diagonal keeps its cleared value.
    for (int i = 0; i < potion_mix_side; ++i)
        for (int j = 0; j < i; ++j) PotionMixKnown[i][j] = PotionMixKnown[j][i] = static_cast<uint8_t>(draw(rng, 0, 1));
    // Counted in grids, not blocks: the largest value is the last grid of the last wilderness
    // block.
    player->wild_x = draw(rng, 0, BLOCK_SIZE * wild_size - 1);
    player->wild_y = draw(rng, 0, BLOCK_SIZE * wild_size - 1);
    player->gold = draw(rng, 0, 100000);
    savefile_lives = static_cast<uint16_t>(draw(rng, 0, 3));
    savefile_save_count = static_cast<uint16_t>(draw(rng, 0, 100));
}

// Two towns made by hand, one with stock, and wilderness cells of kinds and
// towns that exist.
void fill_world(Rng& rng) {
    empty_stock_cache();
    // Entry 0 stands for no town, so a count of 3 gives the two towns 1 and 2.
    town_count = 3;
    for (int t = 1; t < town_count; ++t) {
        TownRecord& town = towns[t];
        std::snprintf(town.name, sizeof town.name, "Town %d", t);
        town.seed = static_cast<uint32_t>(rng());
        town.type = t == 1 ? TOWN_TYPE_VANILLA : TOWN_TYPE_GENERATED;
        // Leaves room for the offsets of 0 to 7 used for a generated town's cells below: with a
        // wild_size of 64 the corner is at most 56, and 56 + 7 = 63 is the last block.
        town.x = static_cast<uint8_t>(draw(rng, 0, wild_size - 8));
        town.y = static_cast<uint8_t>(draw(rng, 0, wild_size - 8));
        town.size_code = static_cast<uint8_t>(draw(rng, 0, 3));
        for (int g = 0; g < TOWN_GATES; ++g) {
            town.gate_x[g] = static_cast<uint8_t>(draw(rng, 0, TOWN_PLAN_CELLS - 1));
            town.gate_y[g] = static_cast<uint8_t>(draw(rng, 0, TOWN_PLAN_CELLS - 1));
        }
        // The stores must be allocated before the loop below, which runs to the town's store_count
        // and writes into them.
        allocate_town_stores(town, draw(rng, 1, 4));
        for (int s = 0; s < town.store_count; ++s) {
            StoreRecord& store = town.stores[s];
            store = StoreRecord{};
            store.kind = static_cast<uint8_t>(draw(rng, 0, BUILDING_KIND_COUNT - 1));
            // Drawn from the wider range of shop owners and folded afterwards for a service
            // building, so 7 becomes 2 among five keepers.
            store.owner = static_cast<uint8_t>(draw(rng, 0, STORE_OWNERS - 1));
            // A service building's keeper is one of its group's five.
            if (building_kinds[store.kind].category == BUILDING_SERVICE) store.owner %= BUILDING_OWNERS;
            store.insults = static_cast<int16_t>(draw(rng, 0, 5));
            store.last_visit = draw(rng, 0, 100000);
            store.capacity = STORE_STOCK_SLOTS;
            store.x = static_cast<uint16_t>(draw(rng, 0, 40));
            store.y = static_cast<uint16_t>(draw(rng, 0, 40));
            // Only the first store of a town gets stock, and only if the attaching succeeds;
            // otherwise its stock stays empty.
            if (s == 0 && attach_store_stock(store))
                for (int i = draw(rng, 1, 6); i > 0; --i) store.stock[store.stock_count++] = drawn_item(rng);
        }
    }
    // The same cell can be drawn more than once, and the last draw wins. Cells never drawn keep
    // their wiped state.
    for (int i = 0; i < 200; ++i) {
        // A town's cells lie inside its plan.
        const int t = draw(rng, 0, town_count - 1);
        // Drawn even when a town's cell replaces them just below, so the number of position draws
        // differs between the two cases.
        int x = draw(rng, 0, wild_size - 1), y = draw(rng, 0, wild_size - 1);
        if (t != 0) {
            const bool vanilla = towns[t].type == TOWN_TYPE_VANILLA;
            x = towns[t].x + draw(rng, 0, vanilla ? VANILLA_TOWN_WIDTH - 1 : 7);
            y = towns[t].y + draw(rng, 0, vanilla ? VANILLA_TOWN_HEIGHT - 1 : 7);
        }
        WildernessCell& cell = wild_map_rows[y][x];
        // About one cell in ten gets one of 64 sea values counted from WILD_SEA_FIRST; the others
        // get an index below the number of wilderness kinds.
        cell.terrain = static_cast<uint16_t>(draw(rng, 0, 9) == 0 ? WILD_SEA_FIRST + draw(rng, 0, 63)
                                                                 : draw(rng, 0, array_limits.wild_kind_count - 1));
        cell.town = static_cast<uint8_t>(t);
        cell.flags = static_cast<uint8_t>(draw(rng, 0, 255));
        cell.danger = static_cast<uint8_t>(draw(rng, 0, 255));
        cell.population_level = static_cast<uint8_t>(draw(rng, 0, 255));
    }
}

// Objects on the floor in piles and carried by monsters; those that the
// level brought take what a load gives them from their kinds.
void add_objects(Rng& rng) {
    // Done before any slot is taken, as the items added below were already refreshed by
    // drawn_item.
    for (int i = 1; i < item_high_water; ++i)
        if (item_list[i].kind != 0) refresh_item_from_kind(item_list[i], item_kinds.records[item_list[i].kind]);
    for (int i = draw(rng, 3, 12); i > 0; --i) {
        // The maximum is exclusive, so these ranges keep objects off the outermost row and column
        // on each side.
        const int y = draw(rng, level_min_y + 1, level_max_y - 2);
        const int x = draw(rng, level_min_x + 1, level_max_x - 2);
        const int16_t slot = take_item_slot();
        // Slot 0 means that none was free. Returning here also skips the monsters' objects, which
        // would need slots too.
        if (slot == 0) return;
        Item& item = item_list[slot];
        item = drawn_item(rng);
        item.y = static_cast<int16_t>(y), item.x = static_cast<int16_t>(x);
        // The new item goes on top of the pile: if the grid's chain is 7, 3 and slot 9 is taken,
        // it becomes 9, 7, 3. The link must be set before the head is overwritten, or the old pile
        // is lost.
        item.next_item = grid_at(y, x).object_head;
        grid_at(y, x).object_head = slot;
    }
    for (int m = 1; m < monster_top; m += draw(rng, 1, 3)) {
        if (monster_list[m].race == 0) continue;
        const int16_t slot = take_item_slot();
        if (slot == 0) return;
        Item& item = item_list[slot];
        item = drawn_item(rng);
        // A carried item names its monster here and hangs in that monster's chain, not in a grid's
        // pile, so that it is in one chain only.
        item.held_by = static_cast<int16_t>(m);
        item.next_item = monster_list[m].carried;
        monster_list[m].carried = slot;
    }
}

// Lays out the loaded window of the wilderness without running the level generator: random walls
// and floor, and no monsters placed.
void make_surface(Rng& rng) {
    player->depth = 0;
    // The offset counts blocks, and its upper limit keeps all WINDOW_BLOCKS inside the map. The
    // surface bounds are the same window in grids, maxima exclusive.
    wild_block_cache.y_offset = static_cast<uint8_t>(draw(rng, 0, wild_size - WINDOW_BLOCKS));
    wild_block_cache.x_offset = static_cast<uint8_t>(draw(rng, 0, wild_size - WINDOW_BLOCKS));
    surface_min_y = static_cast<uint16_t>(wild_block_cache.y_offset * BLOCK_SIZE);
    surface_min_x = static_cast<uint16_t>(wild_block_cache.x_offset * BLOCK_SIZE);
    surface_max_y = static_cast<uint16_t>(surface_min_y + WINDOW_BLOCKS * BLOCK_SIZE);
    surface_max_x = static_cast<uint16_t>(surface_min_x + WINDOW_BLOCKS * BLOCK_SIZE);
    // Follows the setting of the surface bounds and comes before grid_at is used; add_objects and
    // clear_play_bits later work within the level bounds.
    switch_level_bounds(0);
    for (int y = surface_min_y; y < surface_max_y; ++y)
        for (int x = surface_min_x; x < surface_max_x; ++x) {
            GridCell& cell = grid_at(y, x);
            cell.feature = draw(rng, 0, 6) == 0 ? FEAT_GRANITE : FEAT_FLOOR;
            cell.info = static_cast<uint8_t>(draw(rng, 0, 1) ? GRID_MARK | GRID_GLOW : 0);
        }
    player->y = static_cast<int16_t>(draw(rng, surface_min_y + 1, surface_max_y - 2));
    player->x = static_cast<int16_t>(draw(rng, surface_min_x + 1, surface_max_x - 2));
    // The loop may have drawn granite here, so the player's grid is made floor afterwards.
    grid_at(player->y, player->x).feature = FEAT_FLOOR;
    level_ready = 1;
}

// The view and monster-light bits are worked out again after a load.
void clear_play_bits() {
    for (int y = level_min_y; y < level_max_y; ++y)
        for (int x = level_min_x; x < level_max_x; ++x) grid_at(y, x).info &= ~(GRID_MONSTER_LIT | GRID_VIEW);
}

}  // namespace

// Answers an empty text on success, or else what went wrong. On failure the game is left half
// built. The same seed, kind and depth repeat a game only over the same loaded data.
std::string build_savefile_game(GameHarness& harness, uint32_t seed, SavefileGameKind kind, int depth) {
    Rng rng(seed);
    wipe_savefile_game();
    // The game's own generator serves birth and level making, apart from the local rng, so both
    // must start from the seed.
    seed_generator_afresh(seed);
    // Only the last three digits go into the name: seed 41234 gives Saver234.
    const std::string name = "Saver" + std::to_string(seed % 1000);
    // A random sex and race, a warrior (no realm menus), no extra quests,
    // the first roll.
    harness.type("**a0\r\x1b" + name + "\r\x1b", 1);
    const RunOutcome born = harness.run(create_character);
    if (born.end != RunEnd::Returned) return "birth did not end: " + born.quit_text + " / " + harness.row(0);

    fill_inventory(rng);
    fill_knowledge(rng);
    fill_player(rng);
    fill_world(rng);
    game_turn = draw(rng, 1, 1000000);
    if (kind == SavefileGameKind::Surface) {
        make_surface(rng);
    } else {
        // Drawn even when the caller names a depth, so that a given depth does not shift the draws
        // that follow.
        const int drawn = draw(rng, 1, 30);
        player->depth = static_cast<int16_t>(depth > 0 ? depth : drawn);
        switch_level_bounds(1);
        generate_level();
        if (!level_ready) return "no level";
    }
    // Needs the finished level: it uses its bounds, its monsters and the objects generation
    // placed.
    add_objects(rng);
    clear_play_bits();
    // A dead character gets a dungeon level like a living one and is marked dead only at the end.
    if (kind == SavefileGameKind::Dead) {
        player->is_dead = 1;
        std::strcpy(player->death_cause, "a drawn fall");
    }
    return "";
}

// Expects a game that build_savefile_game has made, and aims for nine tenths of the capacity of
// both lists: 900 entries where 1000 fit. It may stop short of that when places or slots run out.
void crowd_savefile_game(uint32_t seed) {
    Rng rng(seed);
    // Tries random grids and gives up after 10000, so a level with hardly any floor cannot hang
    // it. On false, y and x hold the last grid tried, not a floor grid.
    const auto floor_grid = [&](int& y, int& x) {
        for (int tries = 0; tries < 10000; ++tries) {
            y = draw(rng, level_min_y + 1, level_max_y - 2);
            x = draw(rng, level_min_x + 1, level_max_x - 2);
            if (grid_at(y, x).feature == FEAT_FLOOR) return true;
        }
        return false;
    };
    while (item_live_count < item_list_capacity * 9 / 10) {
        int y, x;
        // No slot is taken unless a floor grid was found, so giving up leaves no slot without its
        // object; both failures end the loop as 0.
        const int16_t slot = floor_grid(y, x) ? take_item_slot() : 0;
        if (slot == 0) break;
        Item& item = item_list[slot];
        item = drawn_item(rng);
        item.y = static_cast<int16_t>(y), item.x = static_cast<int16_t>(x);
        item.next_item = grid_at(y, x).object_head;
        grid_at(y, x).object_head = slot;
    }
    // Rejected grids and races use up tries as well, which bounds the loop when little room is
    // left.
    for (int tries = 0; tries < 100000 && monster_live_count < monster_list_capacity * 9 / 10; ++tries) {
        int y, x;
        if (!floor_grid(y, x) || grid_at(y, x).monster != 0 || (y == player->y && x == player->x)) continue;
        const int race = draw(rng, 1, static_cast<int>(monster_races.count) - 1);
        // A race already at 255 is passed over, so this loop raises no count beyond what one byte
        // holds.
        if (monster_races.records[race].now_alive == UINT8_MAX) continue;
        const int16_t slot = take_monster_slot();
        if (slot == 0) break;
        MonsterRecord& monster = monster_list[slot];
        monster = MonsterRecord{};
        monster.race = static_cast<int16_t>(race);
        monster.y = static_cast<int16_t>(y), monster.x = static_cast<int16_t>(x);
        monster.hp = monster.max_hp = static_cast<int16_t>(draw(rng, 1, 200));
        monster.speed = 110;
        // The grid must name the monster at the position just stored in its record, and the race's
        // count must grow with it; the three change together.
        grid_at(y, x).monster = slot;
        ++monster_races.records[race].now_alive;
    }
}

// Clears state that birth alone need not reset, so that nothing from an earlier seed shows up in
// the next game. The loaded data itself, such as kinds and races, stays.
void wipe_savefile_game() {
    wipe_player_record();
    clear_inventory();
    wipe_item_list();
    wipe_monster_list();
    field_wipe_all();
    // Grids hold indices into the lists just wiped, so they are cleared too; rows not allocated
    // are skipped.
    for (GridCell* row : dungeon_rows)
        if (row != nullptr)
            for (int x = 0; x < DUNGEON_COLUMNS; ++x) row[x] = GridCell{};
    level_ready = 0;
    for (size_t r = 0; r < monster_races.count; ++r) {
        MonsterRace& race = monster_races.records[r];
        // The count goes back to zero along with the monster list, and only the remembered lore is
        // cleared, not the race's own data.
        race.now_alive = 0;
        race.lore_seen = race.lore_ancestors_slain = race.lore_kills = race.lore_total_kills = 0;
        race.lore_armour_kills = 0;
        race.lore_wakes = race.lore_ignores = race.lore_spare = race.lore_gold_drops = 0;
        race.lore_item_drops = race.lore_innate_casts = race.lore_spell_casts = 0;
        race.lore_blows = {};
        race.lore_flags = {};
    }
    for (size_t k = 0; k < item_kinds.count; ++k) item_kinds.records[k].aware = item_kinds.records[k].tried = 0;
    for (size_t a = 0; a < artifacts.count; ++a) artifacts.records[a].created = 0;
    for (QuestRecord& quest : quest_records) {
        quest.status = quest.level = quest.current_count = quest.maximum_count = 0;
        quest.race = quest.artifact = 0;
        quest.flags = 0;
    }
    // The stock goes before the towns are allocated anew, while the stores that use it still
    // exist.
    empty_stock_cache();
    allocate_towns(array_limits.town_count);
    clear_message_log();
    for (uint32_t& flags : window_flags) flags = 0;
    clear_potion_mix_known();
    previous_character = PreviousCharacterRecord{};
    player_name[0] = '\0';
    savefile_lives = savefile_save_count = 0;
    savefile_save_time = 0;
    surface_min_y = surface_max_y = surface_min_x = surface_max_x = 0;
    wild_block_cache.y_offset = wild_block_cache.x_offset = 0;
    // Covers the whole capacity and not just wild_size, so cells beyond the present map are blank
    // as well.
    for (int y = 0; y < wild_map_capacity; ++y)
        for (int x = 0; x < wild_map_capacity; ++x) wild_map_rows[y][x] = WildernessCell{};
}
