// The level's monster list: one record per live monster, named everywhere by
// its slot, with the counters kept beside it and the operations that take,
// free, move, compact and wipe slots.
#pragma once

#include <cstdint>

// One live monster. Copied and cleared whole: a record of all zeros is a free
// slot. `distance`, `transient`, `visible` and `carried` are never saved.
struct MonsterRecord {
    int16_t race;  // 0 marks a free slot
    int16_t y;
    int16_t x;
    int16_t hp;
    int16_t max_hp;
    int16_t sleep;  // 0 awake
    uint8_t speed;  // 110 is normal
    uint8_t energy;
    uint8_t stun;
    uint8_t confusion;
    uint8_t fear;
    uint8_t invulnerability;
    uint8_t distance;  // to the player, capped at 255
    uint8_t transient;
    uint8_t visible;   // 1 while the player perceives it
    int16_t carried;   // first carried object, 0 none
    uint32_t status;
};

// `transient` bits.
inline constexpr uint8_t TRANSIENT_VIEW = 0x01;       // seen directly, not only sensed
inline constexpr uint8_t TRANSIENT_MARK_TEMP = 0x02;  // on a grid in view, for the area effects
inline constexpr uint8_t TRANSIENT_NEW = 0x10;        // placed below the acting monster this pass
inline constexpr uint8_t TRANSIENT_WAITS = 0x20;      // does not act until the next repair pass
inline constexpr uint8_t TRANSIENT_SHOW = 0x40;       // made visible by detection this turn
inline constexpr uint8_t TRANSIENT_MARK = 0x80;       // kept visible by detection

// `status` bits: what the monster has learnt of the player, and its marks.
inline constexpr uint32_t LEARNT_RES_ACID = 0x00000001;
inline constexpr uint32_t LEARNT_RES_ELEC = 0x00000002;
inline constexpr uint32_t LEARNT_RES_FIRE = 0x00000004;
inline constexpr uint32_t LEARNT_RES_COLD = 0x00000008;
inline constexpr uint32_t LEARNT_RES_POIS = 0x00000010;
inline constexpr uint32_t LEARNT_RES_NETH = 0x00000020;
inline constexpr uint32_t LEARNT_RES_LITE = 0x00000040;
inline constexpr uint32_t LEARNT_RES_DARK = 0x00000080;
inline constexpr uint32_t LEARNT_RES_FEAR = 0x00000100;
inline constexpr uint32_t LEARNT_RES_CONF = 0x00000200;
inline constexpr uint32_t LEARNT_RES_CHAOS = 0x00000400;
inline constexpr uint32_t LEARNT_RES_DISEN = 0x00000800;
inline constexpr uint32_t LEARNT_RES_BLIND = 0x00001000;
inline constexpr uint32_t LEARNT_RES_NEXUS = 0x00002000;
inline constexpr uint32_t LEARNT_RES_SOUND = 0x00004000;
inline constexpr uint32_t LEARNT_RES_SHARD = 0x00008000;
inline constexpr uint32_t LEARNT_OPP_ACID = 0x00010000;
inline constexpr uint32_t LEARNT_OPP_ELEC = 0x00020000;
inline constexpr uint32_t LEARNT_OPP_FIRE = 0x00040000;
inline constexpr uint32_t LEARNT_OPP_COLD = 0x00080000;
inline constexpr uint32_t LEARNT_OPP_POIS = 0x00100000;
inline constexpr uint32_t STATUS_DISGUISED = 0x00200000;  // not counted as visible until revealed
inline constexpr uint32_t STATUS_CLONE = 0x00400000;      // bred or raised: drops nothing
inline constexpr uint32_t STATUS_PET = 0x00800000;
inline constexpr uint32_t LEARNT_IMM_ACID = 0x01000000;
inline constexpr uint32_t LEARNT_IMM_ELEC = 0x02000000;
inline constexpr uint32_t LEARNT_IMM_FIRE = 0x04000000;
inline constexpr uint32_t LEARNT_IMM_COLD = 0x08000000;
inline constexpr uint32_t STATUS_FRIENDLY = 0x10000000;  // friendly, not a pet
inline constexpr uint32_t LEARNT_REFLECT = 0x20000000;
inline constexpr uint32_t LEARNT_FREE_ACT = 0x40000000;
inline constexpr uint32_t LEARNT_NO_MANA = 0x80000000;

// Slot 0 is never handed out; live records sit in 1 .. monster_top - 1.
extern MonsterRecord* monster_list;
extern int16_t monster_list_capacity;  // the "M" limit of "misc.txt", held to 1..32767
extern int16_t monster_top;            // one past the highest slot taken since the last wipe
extern int16_t monster_live_count;
extern int16_t monster_acting;         // whose turn the monster pass is running
extern int16_t monster_last_placed;    // slot of the last successful placement
extern int16_t breeder_count;          // live monsters of MULTIPLY races

// Allocates the list zeroed, once at start-up. Monster indices are 16-bit,
// so the capacity is held to 1..32767 whatever the file asks for.
void allocate_monster_list(int capacity);

// Whether the index names a live slot.
bool monster_is_live(int index);

// A free slot with `race` still 0 for the caller to fill; 0 when the list is
// full ("Too many monsters!" while a level is in play).
int16_t take_monster_slot();
// Deletes one live monster with the objects it carries.
void remove_monster(int index);
// Removes the monster standing on the grid, if any.
void delete_monster_at(int y, int x);
// Moves a live record to a free slot, taking every link to it along.
void move_monster_slot(int from, int to);
// Removes at least count monsters, then closes the holes (also with 0,
// which removes only the monsters left outside the level bounds).
void compact_monster_list(int count);
// Empties the list; carried objects are left to the object list's wipe.
void wipe_monster_list();
