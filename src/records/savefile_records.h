// The repeated records of the savefile: items, monsters, fields, monster
// lore, quests, towns and stores. Each is written field by field and read
// back by its mirror, which checks every index and count it is given before
// using it; a damaged record shows a load note and the reader returns false.
#pragma once

#include <cstddef>
#include <cstdint>

struct Item;
struct MonsterRecord;
struct FieldRecord;
struct StoreRecord;

// Texts of items are read with this capacity.
inline constexpr size_t SAVEFILE_ITEM_TEXT_SIZE = 128;

struct ItemKind;

void save_put_item(const Item& item);
// What a load takes from the item's kind: a changed object file reaches the
// objects of a saved game.
void refresh_item_from_kind(Item& item, const ItemKind& kind);
// The stored fields, then the values the kind decides; `next_item` is 0.
bool read_item(Item& item);

void save_put_monster(const MonsterRecord& monster);
// Into a fresh record: what is not stored is 0.
bool read_monster(MonsterRecord& monster);

void save_put_field(const FieldRecord& field);
// Made from its kind, with the stored values laid over it; not yet on a grid.
bool read_field(FieldRecord& field);

void save_put_race_lore(int race);
// Only flags the race has can be known.
bool read_race_lore(int race);

void save_put_quest(int quest);
// A taken quest marks its artifact and its unique race.
bool read_quest(int quest);

// The town record followed by its stores.
void save_put_town(int town);
bool read_town(int town);

// The store record followed by its stock.
void save_put_store(const StoreRecord& store);
// Into slot `store` of the town; the generator is left as it was.
bool read_store(int town, int store);
// One store record and its stock into the record, checked alike; with
// keep_stock false the stock is read and dropped and no stock array taken.
bool read_store_record(StoreRecord& store, bool keep_stock);
