// The object record, its state bits and classes, and the level's object list.
#pragma once

#include <cstdint>

struct GridCell;
struct ItemKind;

// One object or one stack of identical objects. Copied and cleared whole: a
// record of all zeros is an empty slot.
struct Item {
    int16_t kind;  // 0 marks an empty record
    int16_t y;
    int16_t x;
    uint8_t tval;
    uint8_t sval;
    int16_t pval;
    uint8_t discount;
    uint8_t number;
    int16_t wgt;  // one object, tenths of a pound
    int16_t to_h;
    int16_t to_d;
    int16_t to_a;
    int16_t ac;  // wands and staffs: charges spent since the last recharge
    int16_t timeout;
    uint8_t dd;
    uint8_t ds;
    uint8_t ident;
    uint8_t marked;
    int16_t inscription;  // string-pool index, 0 none
    int16_t name;         // string-pool index of the ego or artifact name, 0 none
    uint32_t flags1;
    uint32_t flags2;
    uint32_t flags3;
    uint32_t known_flags1;
    uint32_t known_flags2;
    uint32_t known_flags3;
    int16_t next_item;  // next in the same pile or carried list, 0 ends it
    int16_t held_by;    // carrying monster, 0 none
    int32_t cost;
    uint8_t feeling;
    uint8_t activate;  // 1..79 numbered activation, 128 + n fixed artifact n
    int16_t recharge_base;
    int16_t recharge_dice;
};
static_assert(sizeof(Item) == 72, "the savefile and every list assume this layout");

// `ident` bits.
inline constexpr uint8_t IDENT_SENSED = 0x01;
inline constexpr uint8_t IDENT_FIXED_PRICE = 0x02;
inline constexpr uint8_t IDENT_EMPTY = 0x04;
inline constexpr uint8_t IDENT_KNOWN = 0x08;
inline constexpr uint8_t IDENT_STORE_BOUGHT = 0x10;
inline constexpr uint8_t IDENT_FULLY_KNOWN = 0x20;
inline constexpr uint8_t IDENT_CURSED = 0x40;
inline constexpr uint8_t IDENT_WORTHLESS = 0x80;

// Item class codes (`tval`).
enum ItemClass : uint8_t {
    TV_SKELETON = 1,
    TV_JUNK = 3,
    TV_SPIKE = 5,
    TV_CHEST = 7,
    TV_FIGURINE = 8,
    TV_STATUE = 9,
    TV_SHOT = 16,
    TV_ARROW = 17,
    TV_BOLT = 18,
    TV_BOW = 19,
    TV_DIGGING = 20,
    TV_HAFTED = 21,
    TV_POLEARM = 22,
    TV_SWORD = 23,
    TV_BOOTS = 30,
    TV_GLOVES = 31,
    TV_HELM = 32,
    TV_CROWN = 33,
    TV_SHIELD = 34,
    TV_CLOAK = 35,
    TV_SOFT_ARMOR = 36,
    TV_HARD_ARMOR = 37,
    TV_DRAG_ARMOR = 38,
    TV_LITE = 39,
    TV_AMULET = 40,
    TV_RING = 45,
    TV_STAFF = 55,
    TV_WAND = 65,
    TV_ROD = 66,
    TV_SCROLL = 70,
    TV_POTION = 75,
    TV_FLASK = 77,
    TV_FOOD = 80,
    TV_LIFE_BOOK = 90,
    TV_SORCERY_BOOK = 91,
    TV_NATURE_BOOK = 92,
    TV_CHAOS_BOOK = 93,
    TV_DEATH_BOOK = 94,
    TV_TRUMP_BOOK = 95,
    TV_ARCANE_BOOK = 96,
    TV_GOLD = 100,
};

// Sub-classes (`sval`) that the code names, within their class.
inline constexpr uint8_t SV_SLING = 2;  // TV_BOW
inline constexpr uint8_t SV_FIRELOCK = 3;
inline constexpr uint8_t SV_HUNTING_BOW = 12;
inline constexpr uint8_t SV_LONG_BOW = 13;
inline constexpr uint8_t SV_LIGHT_CROSSBOW = 14;
inline constexpr uint8_t SV_HEAVY_CROSSBOW = 15;
inline constexpr uint8_t SV_ARROW = 1;  // TV_ARROW
inline constexpr uint8_t SV_TORCH = 1;  // TV_LITE
inline constexpr uint8_t SV_LANTERN = 2;
inline constexpr uint8_t SV_EVERBURNING_LAMP = 22;
inline constexpr uint8_t SV_DAGGER = 4;  // TV_SWORD
inline constexpr uint8_t SV_SHORT_SWORD = 10;
inline constexpr uint8_t SV_LONG_SWORD = 16;
inline constexpr uint8_t SV_MACE = 5;         // TV_HAFTED
inline constexpr uint8_t SV_BATTLE_AXE = 11;  // TV_POLEARM
inline constexpr uint8_t SV_SOFT_LEATHER_ARMOUR = 4;  // TV_SOFT_ARMOR
inline constexpr uint8_t SV_LEATHER_SCALE_MAIL = 11;
inline constexpr uint8_t SV_METAL_SCALE_MAIL = 3;  // TV_HARD_ARMOR
inline constexpr uint8_t SV_CHAIN_MAIL = 4;
inline constexpr uint8_t SV_RING_ENDURANCE = 10;  // TV_RING
inline constexpr uint8_t SV_RING_CLEAR_THOUGHT = 11;
inline constexpr uint8_t SV_RING_COURAGE = 38;
inline constexpr uint8_t SV_SCROLL_DARKNESS = 0;  // TV_SCROLL
inline constexpr uint8_t SV_SCROLL_SATISFY_HUNGER = 32;
inline constexpr uint8_t SV_SCROLL_PROTECTION_FROM_EVIL = 37;
inline constexpr uint8_t SV_POTION_HEALING = 37;  // TV_POTION
inline constexpr uint8_t SV_POTION_CLEAR_MIND = 40;
inline constexpr uint8_t SV_FOOD_RATION = 35;         // TV_FOOD
inline constexpr uint8_t SV_WAND_MAGIC_MISSILE = 15;  // TV_WAND

// `activate` of an object of fixed artifact n is this plus n.
inline constexpr int ACTIVATE_FIXED_ARTIFACT = 128;
// `feeling` words run 1..ITEM_FEELING_COUNT; 0 is none.
inline constexpr uint8_t ITEM_FEELING_COUNT = 12;

// The book class of realm 1..7.
constexpr uint8_t book_class_of_realm(int realm) { return static_cast<uint8_t>(89 + realm); }

// An artifact carries INSTA_ART in its own third word; a fixed one also has
// an activation of 128 or more. A named object that is no artifact is an ego-item.
bool item_is_artifact(const Item& item);
bool item_is_fixed_artifact(const Item& item);
bool item_is_ego(const Item& item);
bool item_is_potion(const Item& item);
// Shots to swords, boots to amulets, and rings.
bool is_wearable_class(const Item& item);
// Shots to swords.
bool is_weapon_class(const Item& item);

void clear_item(Item& item);
void copy_item(Item& destination, const Item& source);
// A fresh object of one kind: one of it, the kind's numbers and flag words,
// the hand and throwing flags known, worthless and cursed as the kind says.
void init_item_from_kind(Item& item, int kind_index);
// The kind's charges, weight, bonuses, base armour and dice.
void take_kind_numbers(Item& item, const ItemKind& kind);

// The current level's objects. Slot 0 is never handed out; live records sit
// in 1 .. item_high_water - 1.
extern Item* item_list;
extern int16_t item_list_capacity;
extern int16_t item_high_water;  // one past the highest slot taken since the last wipe
extern int16_t item_live_count;

// Allocates the list zeroed, once at start-up, with the "misc.txt" capacity.
// Object indices are 16-bit and negated for floor objects, so the capacity is
// held to 1..32767 whatever the file asks for.
void allocate_item_list(int capacity);

// A free slot for the caller to fill and link; 0 when the list is full
// ("Too many objects!" while a level is in play).
int16_t take_item_slot();
// Takes the object out of its monster's carried list or its grid's pile; the
// record itself stays. An uncarried object at (0, 0) lies on no grid.
void unlink_item(int index);
// Unlinks, redraws its floor grid and frees the slot.
void delete_item(int index);
// The whole pile of a grid of the level's interior, redrawn; nothing elsewhere.
void delete_items_at(int y, int x);
// The whole pile of a cell given directly, without a redraw.
void delete_cell_items(GridCell& cell);
// Moves a record to another slot, repointing every link to it.
void move_item(int from, int to);
// Deletes about count objects, far and shallow ones first, then closes the
// holes; with 0 it only closes them.
void compact_item_list(int count);
// Deletes every object of the level; under preserve_mode a fixed artifact
// made but never found may be made again.
void wipe_item_list();
