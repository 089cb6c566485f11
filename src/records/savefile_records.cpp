/*
 * Writes and reads the savefile's repeated records: items, monsters, fields, race lore, quests,
 * stores and towns. A reader takes its values in the order the writer puts them, with branches on
 * version and revision for older layouts. Except for race lore, the values are gathered in locals
 * and checked before the game's record is changed. Records nest: a town reads its stores, and a
 * store reads its stock through the item reader. After a failure the stream stands wherever
 * reading stopped, so the next record cannot be read from there.
 */
#include "records/savefile_records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "data/artifact_file.h"
#include "data/field_kind_file.h"
#include "data/info_grammar.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "level/field_pool.h"
#include "monster/monster_list.h"
#include "object/artifact_activation.h"
#include "object/item.h"
#include "game/game_loop.h"
#include "records/savefile_conversion.h"
#include "records/savefile_stream.h"
#include "terminal/string_pool.h"
#include "world/building_kinds.h"
#include "world/stores.h"
#include "world/towns.h"
#include "world/town_buildings.h"
#include "world/wild_blocks.h"

namespace {

// Only with this status does a quest record go on past its status and level. The writer and the
// reader both branch on it, and a difference between them would shift everything that follows in
// the stream.
constexpr int16_t QUEST_TAKEN = 1;
// A taken quest of a file older than 2.2.0 holds these bytes after its type
// and after its race.
constexpr size_t OLD_QUEST_BYTES_AFTER_TYPE = 2;
constexpr size_t OLD_QUEST_BYTES_AFTER_RACE = 40;
// Entrance positions are counted inside the town's 8 x 8 blocks.
constexpr int TOWN_GRIDS = TOWN_PLAN_CELLS / 2 * BLOCK_SIZE;
constexpr int LORE_SPARE_BYTES = 3;
// Files older than 2.2.0 end each race's lore with these bytes.
constexpr size_t OLD_LORE_BYTES = 48;
// Given to races that are neither unique nor semi-unique when the file is older than 2.2.0.
constexpr uint8_t OLD_MAX_ALIVE = 100;

// The s32 length of bytes kept for later use, and the bytes: only as many as
// the file still holds.
bool skip_spare_bytes() {
    int32_t length = 0;
    read_savefile_s32(length);
    if (savefile_ended_early()) return false;
    // Bounds the skip by what is there: a length of 1000 with 20 bytes left is reported with its
    // value, not as a file that ends too early.
    if (length < 0 || static_cast<size_t>(length) > savefile_bytes_left()) return show_invalid_note("spare length", length);
    skip_savefile_bytes(static_cast<size_t>(length));
    return true;
}

// A grid position: bytes up to revision 5, words since.
void read_position(int16_t& y, int16_t& x) {
    if (savefile_revision > 5) {
        read_savefile_s16(y);
        read_savefile_s16(x);
        return;
    }
    // The bytes pass through unsigned locals, so a stored 200 loads as 200 and not as a negative
    // coordinate.
    uint8_t narrow_y = 0, narrow_x = 0;
    read_savefile_u8(narrow_y);
    read_savefile_u8(narrow_x);
    y = narrow_y;
    x = narrow_x;
}

}  // namespace

// The values an item takes from its kind on every load, so that a changed
// object file reaches the objects of a saved game.
void refresh_item_from_kind(Item& item, const ItemKind& kind) {
    // The kind's pair goes in first, so the class tests below are asked about an item that already
    // carries it in place of the stored pair.
    item.tval = kind.tval;
    item.sval = kind.sval;
    // The flag is only added here: an item saved with it keeps it even if its kind now has a cost.
    if (kind.cost <= 0) item.ident |= IDENT_WORTHLESS;
    if (is_wearable_class(item)) {
        if (item.pval < 0) item.ident |= IDENT_WORTHLESS;
        // A nameless wearable follows its kind in armour, dice and weight, while a named one keeps
        // the stored values. The bonuses to_h, to_d and to_a of wearables stay as stored in both
        // cases.
        if (item.name == 0) {
            item.ac = kind.armour;
            item.dd = kind.dice;
            item.ds = kind.sides;
            item.wgt = kind.weight;
        }
        if (is_weapon_class(item)) {
            // This also reaches named weapons, whose stored dice were kept above: 0d5 becomes 1d5.
            if (item.dd == 0) item.dd = 1;
            if (item.ds == 0) item.ds = 1;
        }
        return;
    }
    // From here on the item is not wearable, so stored bonuses, dice and weight all give way to
    // those of the kind.
    item.to_h = kind.to_hit;
    item.to_d = kind.to_damage;
    item.to_a = kind.to_armour;
    item.dd = kind.dice;
    item.ds = kind.sides;
    item.wgt = kind.weight;
    // A wand keeps the ac that was stored with it; for the other items that get here the kind
    // decides.
    if (item.tval != TV_WAND) item.ac = kind.armour;
    item.activate = 0;
}

// Writes the current layout only. A field added or moved here needs the same change in read_item,
// behind a revision test so that existing files still load.
void save_put_item(const Item& item) {
    save_put_s16(item.kind);
    save_put_s16(item.y);
    save_put_s16(item.x);
    save_put_u8(item.tval);
    save_put_u8(item.sval);
    save_put_s16(item.pval);
    save_put_u8(item.discount);
    save_put_u8(item.number);
    save_put_s16(item.wgt);
    save_put_s16(item.timeout);
    save_put_s16(item.to_h);
    save_put_s16(item.to_d);
    save_put_s16(item.to_a);
    save_put_s16(item.ac);
    save_put_u8(item.dd);
    save_put_u8(item.ds);
    save_put_u8(item.ident);
    save_put_u8(item.marked);
    save_put_u32(item.flags1);
    save_put_u32(item.flags2);
    save_put_u32(item.flags3);
    save_put_s16(item.held_by);
    save_put_u8(item.feeling);
    // Inscription and name are held as references into the string pool, so their texts are written
    // out and read_item interns them again.
    save_put_text(interned_string_text(item.inscription));
    save_put_text(interned_string_text(item.name));
    save_put_s32(0);  // no spare bytes
    save_put_s32(item.cost);
    save_put_u8(item.activate);
    save_put_s16(item.recharge_base);
    save_put_s16(item.recharge_dice);
    save_put_u32(item.known_flags1);
    save_put_u32(item.known_flags2);
    save_put_u32(item.known_flags3);
}

// Works on a local item and assigns `out` only on success, so a failure leaves the caller's item
// as it was. The whole record is consumed before its values are judged, which puts the stream at
// the next record even when the object is left out.
bool read_item(Item& out) {
    Item item{};
    OldItemBytes old{};
    char inscription[SAVEFILE_ITEM_TEXT_SIZE];
    char name[SAVEFILE_ITEM_TEXT_SIZE];
    const bool indexed = savefile_revision <= 18;  // ego-items and artifacts by index, no price
    read_savefile_s16(item.kind);
    read_position(item.y, item.x);
    read_savefile_u8(item.tval);
    read_savefile_u8(item.sval);
    read_savefile_s16(item.pval);
    read_savefile_u8(item.discount);
    read_savefile_u8(item.number);
    read_savefile_s16(item.wgt);
    // These files hold two index bytes here and further bytes after held_by. They are collected in
    // `old`, from which convert_older_item works once the whole record has been read.
    if (indexed) {
        read_savefile_u8(old.artifact);
        read_savefile_u8(old.ego);
    }
    read_savefile_s16(item.timeout);
    read_savefile_s16(item.to_h);
    read_savefile_s16(item.to_d);
    read_savefile_s16(item.to_a);
    read_savefile_s16(item.ac);
    read_savefile_u8(item.dd);
    read_savefile_u8(item.ds);
    read_savefile_u8(item.ident);
    read_savefile_u8(item.marked);
    read_savefile_u32(item.flags1);
    read_savefile_u32(item.flags2);
    read_savefile_u32(item.flags3);
    read_savefile_s16(item.held_by);
    if (indexed)
        for (uint8_t& byte : old.extra) read_savefile_u8(byte);
    // Revision 0 has no such byte, and the feeling stays 0 from the initialisation.
    if (savefile_revision != 0) read_savefile_u8(item.feeling);
    read_savefile_text(inscription, sizeof inscription);
    read_savefile_text(name, sizeof name);
    // The spare block depends on the version and the price block on the revision, so the two are
    // asked about separately.
    if (!savefile_older_than(2, 2, 4) && !skip_spare_bytes()) return false;
    if (!indexed) {
        read_savefile_s32(item.cost);
        read_savefile_u8(item.activate);
        read_savefile_s16(item.recharge_base);
        read_savefile_s16(item.recharge_dice);
        read_savefile_u32(item.known_flags1);
        read_savefile_u32(item.known_flags2);
        read_savefile_u32(item.known_flags3);
    }
    if (savefile_ended_early()) return false;

    // An object the game no longer keeps is read and left out.
    if (dropped_by_older_file(item)) {
        // An empty item counts as success. read_store_record recognises it by its kind of 0 and
        // does not put it into the stock.
        out = Item{};
        return true;
    }
    // Prices and recharging divide by the number; tables by sub-class are
    // indexed by the kind's own pair, never by a stored one.
    if (item.kind < 1 || static_cast<size_t>(item.kind) >= item_kinds.count)
        return show_invalid_note("object kind", item.kind);
    if (item.number < 1) return show_invalid_note("object number", item.number);
    if (item.discount > 100) return show_invalid_note("object discount", item.discount);
    // The upper bound is inclusive: 0 to ITEM_FEELING_COUNT are all accepted.
    if (item.feeling > ITEM_FEELING_COUNT) return show_invalid_note("object feeling", item.feeling);

    // An empty text is not interned and leaves the member at 0, which refresh_item_from_kind takes
    // to mean that the item has no name.
    if (inscription[0] != '\0') item.inscription = intern_string(inscription);
    if (name[0] != '\0') item.name = intern_string(name);
    if (!convert_older_item(item, old)) return false;
    // Asked after the conversion, so that the value checked is the one the item will really carry.
    if (!valid_activation(item.activate)) return show_invalid_note("object activation", item.activate);
    // Relies on the kind having been checked above, because it indexes the table. It also has to
    // follow the name, since a wearable with a name keeps its stored dice, armour and weight.
    refresh_item_from_kind(item, item_kinds.records[item.kind]);
    out = item;
    return true;
}

// The position goes out as two words whatever their size, the form that read_position expects from
// revision 6 on.
void save_put_monster(const MonsterRecord& monster) {
    save_put_s16(monster.race);
    save_put_s16(monster.y);
    save_put_s16(monster.x);
    save_put_s16(monster.hp);
    save_put_s16(monster.max_hp);
    save_put_s16(monster.sleep);
    save_put_u8(monster.speed);
    save_put_u8(monster.energy);
    save_put_u8(monster.stun);
    save_put_u8(monster.confusion);
    save_put_u8(monster.fear);
    save_put_u8(monster.invulnerability);
    save_put_u32(monster.status);
    // read_monster skips one byte at this place in files of every revision, so the byte has to be
    // written although it holds nothing.
    save_put_u8(0);  // reserved
}

bool read_monster(MonsterRecord& out) {
    MonsterRecord monster{};
    read_savefile_s16(monster.race);
    read_position(monster.y, monster.x);
    read_savefile_s16(monster.hp);
    read_savefile_s16(monster.max_hp);
    read_savefile_s16(monster.sleep);
    read_savefile_u8(monster.speed);
    read_savefile_u8(monster.energy);
    read_savefile_u8(monster.stun);
    read_savefile_u8(monster.confusion);
    read_savefile_u8(monster.fear);
    // Revisions 0 and 1 lack this byte and 2.0.6 files lack the status word after it; what is
    // absent stays 0 from the initialisation.
    if (savefile_revision > 1) read_savefile_u8(monster.invulnerability);
    if (!savefile_version_is(2, 0, 6)) read_savefile_u32(monster.status);
    skip_savefile_bytes(1);
    if (savefile_ended_early()) return false;
    // Race 0 is refused along with numbers past the table, so an unused monster slot must not be
    // written as a record.
    if (monster.race < 1 || static_cast<size_t>(monster.race) >= monster_races.count)
        return show_invalid_note("monster race", monster.race);
    // The health shown is a share of it.
    if (monster.max_hp < 1) return show_invalid_note("monster maximum hit points", monster.max_hp);
    out = monster;
    return true;
}

void save_put_field(const FieldRecord& field) {
    save_put_s16(field.kind);
    save_put_s16(field.y);
    save_put_s16(field.x);
    save_put_u16(field.info);
    save_put_s16(field.counter);
    for (uint8_t byte : field.data) save_put_u8(byte);
    save_put_s32(0);  // no spare bytes
}

// The stored values wait in locals until the kind and the keeper group have passed their checks,
// so `out` is unchanged when false is returned.
bool read_field(FieldRecord& out) {
    int16_t kind, y, x, counter;
    uint16_t info;
    std::array<uint8_t, 8> data;
    read_savefile_s16(kind);
    read_savefile_s16(y);
    read_savefile_s16(x);
    read_savefile_u16(info);
    read_savefile_s16(counter);
    for (uint8_t& byte : data) read_savefile_u8(byte);
    if (!skip_spare_bytes()) return false;
    if (kind < 1 || kind >= field_kind_count) return show_invalid_note("field kind", kind);
    // The kind has to be checked before this line, because it indexes field_kinds here.
    if (!entrance_group_fits(field_kinds[kind], data[ENTRANCE_OWNER_GROUP]))
        return show_invalid_note("entrance keeper group", data[ENTRANCE_OWNER_GROUP]);
    // Sets up the record before the stored values go in; run after the assignments below, it could
    // overwrite them.
    field_init_from_kind(out, kind);
    out.kind = kind;
    out.y = y;
    out.x = x;
    out.info = info;
    out.counter = counter;
    out.data = data;
    return true;
}

void save_put_race_lore(int index) {
    const MonsterRace& race = monster_races.records[index];
    // The signed counters are written as their bit patterns: -1 goes out as 0xFFFF, and
    // read_savefile_s16 turns it back into -1.
    for (int16_t counter : {race.lore_seen, race.lore_ancestors_slain, race.lore_kills, race.lore_total_kills,
                            race.lore_armour_kills})
        save_put_u16(static_cast<uint16_t>(counter));
    for (uint8_t counter : {race.lore_wakes, race.lore_ignores, race.lore_spare, race.lore_gold_drops,
                            race.lore_item_drops, race.lore_innate_casts, race.lore_spell_casts})
        save_put_u8(counter);
    for (uint8_t counter : race.lore_blows) save_put_u8(counter);
    for (uint32_t word : race.lore_flags) save_put_u32(word);
    save_put_u8(race.max_alive);
    for (int i = 0; i < LORE_SPARE_BYTES; ++i) save_put_u8(0);
}

// Unlike the other readers, this one writes straight into the race table, so a file that ends
// midway leaves the race with part of its lore replaced.
bool read_race_lore(int index) {
    if (index < 0 || static_cast<size_t>(index) >= monster_races.count) return show_invalid_note("monster race", index);
    MonsterRace& race = monster_races.records[index];
    for (int16_t* counter : {&race.lore_seen, &race.lore_ancestors_slain, &race.lore_kills, &race.lore_total_kills,
                             &race.lore_armour_kills})
        read_savefile_s16(*counter);
    for (uint8_t* counter : {&race.lore_wakes, &race.lore_ignores, &race.lore_spare, &race.lore_gold_drops,
                             &race.lore_item_drops, &race.lore_innate_casts, &race.lore_spell_casts})
        read_savefile_u8(*counter);
    for (uint8_t& counter : race.lore_blows) read_savefile_u8(counter);
    for (size_t word = 0; word < race.lore_flags.size(); ++word) {
        read_savefile_u32(race.lore_flags[word]);
        // Drops remembered flags that the race does not have, as after a change to the monster
        // file: stored bits 0110 against race bits 0011 leave 0010.
        race.lore_flags[word] &= race.flags[word];
    }
    read_savefile_u8(race.max_alive);
    skip_savefile_bytes(LORE_SPARE_BYTES);
    if (savefile_older_than(2, 2, 0)) {
        // Older files kept no maximum worth reading.
        skip_savefile_bytes(OLD_LORE_BYTES);
        // Replaces the byte read above. The unique flag is tested first, so a race with both flags
        // gets 1; a semi-unique race takes its population limit cut to a byte, so a limit of 300
        // becomes 255.
        race.max_alive = race.flags[0] & MONSTER1_UNIQUE ? 1
                         : race.flags[2] & MONSTER3_SEMI_UNIQUE
                             ? static_cast<uint8_t>(std::clamp<int>(race.population_limit, 0, UINT8_MAX))
                             : OLD_MAX_ALIVE;
    }
    return !savefile_ended_early();
}

// A quest that is not taken ends after its level and so fills four bytes. The index is used
// unchecked, so the caller has to keep it inside quest_records.
void save_put_quest(int index) {
    const QuestRecord& quest = quest_records[static_cast<size_t>(index)];
    save_put_s16(quest.status);
    save_put_s16(quest.level);
    if (quest.status != QUEST_TAKEN) return;
    save_put_s16(quest.current_count);
    save_put_s16(quest.maximum_count);
    save_put_s16(quest.type);
    save_put_s16(quest.race);
    save_put_s16(quest.artifact);
    save_put_u8(quest.flags);
}

// The quest record changes only after all its values have been read and checked, so a damaged
// entry leaves the quest as it was.
bool read_quest(int index) {
    int16_t status = 0, level = 0;
    read_savefile_s16(status);
    // Files older than 2.2.0 do not store the level, and it stays 0.
    if (!savefile_older_than(2, 2, 0)) read_savefile_s16(level);
    QuestRecord* quest = quest_by_index(index);
    if (quest == nullptr) return !savefile_ended_early();  // a quest this game no longer has
    if (status != QUEST_TAKEN) {
        if (savefile_ended_early()) return false;
        quest->status = status;
        quest->level = level;
        return true;
    }
    // The zeros matter for older files: before 2.2.1 no artifact is stored and before 2.2.3 no
    // flags. An artifact of 0 then passes the range check and marks nothing.
    int16_t current = 0, maximum = 0, type = 0, race = 0, artifact = 0;
    uint8_t flags = 0;
    read_savefile_s16(current);
    read_savefile_s16(maximum);
    read_savefile_s16(type);
    if (savefile_older_than(2, 2, 0)) skip_savefile_bytes(OLD_QUEST_BYTES_AFTER_TYPE);
    read_savefile_s16(race);
    if (savefile_older_than(2, 2, 0)) skip_savefile_bytes(OLD_QUEST_BYTES_AFTER_RACE);
    if (!savefile_older_than(2, 2, 1)) read_savefile_s16(artifact);
    if (!savefile_older_than(2, 2, 3)) read_savefile_u8(flags);
    if (savefile_ended_early()) return false;
    // Both are marked at once, so both are checked before either.
    if (race < 0 || static_cast<size_t>(race) >= monster_races.count) return show_invalid_note("quest race", race);
    if (artifact < 0 || static_cast<size_t>(artifact) >= artifacts.count) return show_invalid_note("quest artifact", artifact);
    quest->status = status;
    quest->level = level;
    quest->current_count = current;
    quest->maximum_count = maximum;
    quest->type = type;
    quest->race = race;
    quest->artifact = artifact;
    quest->flags = flags;
    // Artifact 0 stands for none. The mark goes into the shared artifact table, not into the
    // quest, so other code meets it on the artifact itself.
    if (artifact != 0) artifacts.records[artifact].flags[2] |= ITEM3_QUESTITEM;
    uint32_t& race_flags = monster_races.records[race].flags[0];
    // A race that is not unique gets no mark, even as the target of a taken quest.
    if (race_flags & MONSTER1_UNIQUE) race_flags |= MONSTER1_QUESTOR;
    return true;
}

void save_put_store(const StoreRecord& store) {
    // Without a stock array the count is written as 0 whatever stock_count says, so the number in
    // the file always equals the number of items behind it.
    const uint8_t stocked = store.stock != nullptr ? store.stock_count : 0;
    save_put_s32(store.closed_until);
    save_put_s16(store.insults);
    save_put_u8(store.owner);
    save_put_u8(stocked);
    save_put_s16(store.good_buys);
    save_put_s16(store.bad_buys);
    save_put_u16(store.x);
    save_put_u16(store.y);
    save_put_u8(store.kind);
    save_put_s32(store.last_visit);
    for (int i = 0; i < stocked; ++i) save_put_item(store.stock[i]);
}

// The town record must already be in place, because the slot is checked against its store count;
// read_town sees to that before it calls this.
bool read_store(int town_index, int index) {
    if (town_index < 1 || town_index >= town_capacity) return show_invalid_note("town", town_index);
    TownRecord& town = towns[town_index];
    if (index < 0 || index >= town.store_count) return show_invalid_note("store", index);
    return read_store_record(town.stores[index], true);
}

bool read_store_record(StoreRecord& store, bool keep_stock) {
    int32_t closed_until, last_visit;
    int16_t insults, good_buys, bad_buys;
    uint8_t owner, stocked, kind;
    uint16_t x, y;
    read_savefile_s32(closed_until);
    read_savefile_s16(insults);
    read_savefile_u8(owner);
    read_savefile_u8(stocked);
    read_savefile_s16(good_buys);
    read_savefile_s16(bad_buys);
    // Files up to revision 20 hold neither position nor kind, so their stores load as kind 0 at
    // position 0, 0.
    x = y = 0;
    kind = 0;
    if (savefile_revision > 20) {
        read_savefile_u16(x);
        read_savefile_u16(y);
        read_savefile_u8(kind);
    }
    // Stands in for the visit time that files older than 2.1.3 lack. It is the saved turn only if
    // the player block, which carries game_turn, has been read before the stores.
    last_visit = game_turn;
    if (!savefile_older_than(2, 1, 3)) read_savefile_s32(last_visit);
    if (savefile_ended_early()) return false;
    if (kind >= BUILDING_KIND_COUNT) return show_invalid_note("building kind", kind);
    // A service building's keeper is a row of its group of five.
    const int owners = building_kinds[kind].category == BUILDING_SERVICE ? BUILDING_OWNERS : STORE_OWNERS;
    if (owner >= owners) return show_invalid_note("store owner", owner);
    if (x >= TOWN_GRIDS) return show_invalid_note("store position", x);
    if (y >= TOWN_GRIDS) return show_invalid_note("store position", y);
    // The stock cache holds no more stores: a further one would push out
    // stock read moments before. Homes keep their stock outside it.
    if (keep_stock && stocked > 0 && kind != BUILDING_KIND_HOME && stock_cache_count >= STOCK_CACHE_SIZE)
        return show_invalid_note("stores with stock", stock_cache_count + 1);

    // What a fresh store record starts with, without the random owner that
    // the stored one replaces: a load leaves the generator as the file has it.
    release_store_stock(store);
    // The count starts at 0 instead of the stored number and grows as items are accepted below, so
    // it covers only filled slots.
    store = StoreRecord{.kind = kind,
                        .owner = owner,
                        .insults = insults,
                        .good_buys = good_buys,
                        .bad_buys = bad_buys,
                        .closed_until = closed_until,
                        .last_visit = last_visit,
                        .capacity = STORE_STOCK_SLOTS,
                        .stock_count = 0,
                        .stock = nullptr,
                        .x = x,
                        .y = y};
    // Has to follow the assignment above, which sets the stock pointer to null and would lose an
    // array attached earlier.
    if (keep_stock && stocked > 0) attach_store_stock(store);
    // Every stored item is read, kept or not, because the next record begins behind the last one.
    // If the second of five is left out, the other four fill slots 0 to 3 without a gap, given the
    // room.
    for (int i = 0; i < stocked; ++i) {
        Item item{};
        if (!read_item(item)) return false;
        if (item.kind != 0 && store.stock != nullptr && store.stock_count < store.capacity)
            store.stock[store.stock_count++] = item;
    }
    return true;
}

// The store count is written near the front of the record and the stores come last, so the reader
// can allocate their slots before the first store arrives.
void save_put_town(int index) {
    const TownRecord& town = towns[index];
    save_put_u32(town.seed);
    save_put_u8(town.store_count);
    save_put_u16(town.type);
    save_put_u8(town.size_code);
    for (uint8_t gate : town.gate_x) save_put_u8(gate);
    for (uint8_t gate : town.gate_y) save_put_u8(gate);
    save_put_u8(town.x);
    save_put_u8(town.y);
    save_put_text(town.name);
    for (int i = 0; i < town.store_count; ++i) save_put_store(town.stores[i]);
}

bool read_town(int index) {
    if (index < 1 || index >= town_capacity) return show_invalid_note("town", index);
    TownRecord read{};
    read_savefile_u32(read.seed);
    read_savefile_u8(read.store_count);
    read_savefile_u16(read.type);
    // The size code came with revision 22 and the gates with 23. Older files leave them at 0,
    // which passes the gate check below.
    if (savefile_revision > 21) read_savefile_u8(read.size_code);
    if (savefile_revision > 22) {
        for (uint8_t& gate : read.gate_x) read_savefile_u8(gate);
        for (uint8_t& gate : read.gate_y) read_savefile_u8(gate);
    }
    read_savefile_u8(read.x);
    read_savefile_u8(read.y);
    read_savefile_text(read.name, sizeof read.name);
    if (savefile_ended_early()) return false;
    if (read.type != TOWN_TYPE_VANILLA && read.type != TOWN_TYPE_GENERATED) return show_invalid_note("town type", read.type);
    if (read.x >= wild_map_capacity) return show_invalid_note("town position", read.x);
    if (read.y >= wild_map_capacity) return show_invalid_note("town position", read.y);
    // A gate coordinate has to lie in 0 to TOWN_PLAN_CELLS - 1, and gates that the file did not
    // hold are checked as well.
    for (int gate = 0; gate < TOWN_GATES; ++gate) {
        if (read.gate_x[gate] >= TOWN_PLAN_CELLS) return show_invalid_note("town gate", read.gate_x[gate]);
        if (read.gate_y[gate] >= TOWN_PLAN_CELLS) return show_invalid_note("town gate", read.gate_y[gate]);
    }

    TownRecord& town = towns[index];
    // The new array is handed to the local record before the whole record is copied back;
    // otherwise the copy would replace the town's pointer with the null one in `read`.
    allocate_town_stores(town, read.store_count);
    read.stores = town.stores;
    town = read;
    // Runs after the copy because read_store checks each slot against the town's store count. A
    // failure stops at once and leaves the stores before it loaded.
    for (int i = 0; i < town.store_count; ++i)
        if (!read_store(index, i)) return false;
    return true;
}
