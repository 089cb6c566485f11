// The four request words of the player record and the dispatchers that work
// them off: whoever changes state sets a bit, and the work is done once, later,
// in a fixed order.
#pragma once

#include <cstdint>

// Notice work: the pack.
inline constexpr uint32_t NOTICE_COMBINE = 0x00000001;
inline constexpr uint32_t NOTICE_REORDER = 0x00000002;

// Update work: derived state, then the level-dependent recomputations.
inline constexpr uint32_t UPDATE_BONUS = 0x00000001;
inline constexpr uint32_t UPDATE_LIGHT = 0x00000002;
inline constexpr uint32_t UPDATE_HP = 0x00000010;
inline constexpr uint32_t UPDATE_MANA = 0x00000020;
inline constexpr uint32_t UPDATE_SPELLS = 0x00000040;
inline constexpr uint32_t UPDATE_VIEW = 0x00100000;
inline constexpr uint32_t UPDATE_MONSTER_LIGHTS = 0x00200000;
inline constexpr uint32_t UPDATE_MONSTERS = 0x01000000;
inline constexpr uint32_t UPDATE_DISTANCE = 0x02000000;
inline constexpr uint32_t UPDATE_FLOW = 0x10000000;

// Redraw work: the side panel, the status line on the bottom row, the map.
inline constexpr uint32_t REDRAW_MISC = 0x00000001;
inline constexpr uint32_t REDRAW_TITLE = 0x00000002;
inline constexpr uint32_t REDRAW_LEVEL = 0x00000004;
inline constexpr uint32_t REDRAW_EXP = 0x00000008;
inline constexpr uint32_t REDRAW_STATS = 0x00000010;
inline constexpr uint32_t REDRAW_ARMOR = 0x00000020;
inline constexpr uint32_t REDRAW_HP = 0x00000040;
inline constexpr uint32_t REDRAW_MANA = 0x00000080;
inline constexpr uint32_t REDRAW_GOLD = 0x00000100;
inline constexpr uint32_t REDRAW_DEPTH = 0x00000200;
inline constexpr uint32_t REDRAW_EQUIPPY = 0x00000400;
inline constexpr uint32_t REDRAW_HEALTH = 0x00000800;
inline constexpr uint32_t REDRAW_WOUND = 0x00001000;
inline constexpr uint32_t REDRAW_STUN = 0x00002000;
inline constexpr uint32_t REDRAW_HUNGER = 0x00004000;
inline constexpr uint32_t REDRAW_STATUS_LETTERS = 0x00008000;
inline constexpr uint32_t REDRAW_BLIND = 0x00010000;
inline constexpr uint32_t REDRAW_CONFUSED = 0x00020000;
inline constexpr uint32_t REDRAW_AFRAID = 0x00040000;
inline constexpr uint32_t REDRAW_POISONED = 0x00080000;
inline constexpr uint32_t REDRAW_STATE = 0x00100000;
inline constexpr uint32_t REDRAW_SPEED = 0x00200000;
inline constexpr uint32_t REDRAW_STUDY = 0x00400000;
inline constexpr uint32_t REDRAW_STATUS_LINE = 0x01000000;
inline constexpr uint32_t REDRAW_SIDE_PANEL = 0x02000000;
inline constexpr uint32_t REDRAW_MAP = 0x04000000;
inline constexpr uint32_t REDRAW_WIPE = 0x08000000;

// What the two group bits repaint; the worn-item glyph row is in neither.
inline constexpr uint32_t REDRAW_SIDE_PANEL_MEMBERS =
    REDRAW_MISC | REDRAW_TITLE | REDRAW_LEVEL | REDRAW_EXP | REDRAW_STATS | REDRAW_ARMOR | REDRAW_HP |
    REDRAW_MANA | REDRAW_GOLD | REDRAW_DEPTH | REDRAW_HEALTH | REDRAW_STATUS_LETTERS;
inline constexpr uint32_t REDRAW_STATUS_LINE_MEMBERS = REDRAW_WOUND | REDRAW_STUN | REDRAW_HUNGER |
                                                       REDRAW_BLIND | REDRAW_CONFUSED | REDRAW_AFRAID |
                                                       REDRAW_POISONED | REDRAW_STATE | REDRAW_SPEED |
                                                       REDRAW_STUDY;

// Window work: one bit per sub-window display, in the layout of window_flags.
inline constexpr uint32_t WINDOW_PACK = 0x00000001;
inline constexpr uint32_t WINDOW_EQUIPMENT = 0x00000002;
inline constexpr uint32_t WINDOW_SPELLS = 0x00000004;
inline constexpr uint32_t WINDOW_CHARACTER = 0x00000008;
inline constexpr uint32_t WINDOW_MESSAGES = 0x00000040;
inline constexpr uint32_t WINDOW_OVERHEAD = 0x00000080;
inline constexpr uint32_t WINDOW_MONSTER_RECALL = 0x00000100;
inline constexpr uint32_t WINDOW_OBJECT_RECALL = 0x00000200;
inline constexpr uint32_t WINDOW_DUNGEON = 0x00000400;
inline constexpr uint32_t WINDOW_VISIBLE_MONSTERS = 0x00001000;
// Every display that has a refresher.
inline constexpr uint32_t WINDOW_ALL_DISPLAYS = WINDOW_PACK | WINDOW_EQUIPMENT | WINDOW_SPELLS |
                                                WINDOW_CHARACTER | WINDOW_MESSAGES | WINDOW_OVERHEAD |
                                                WINDOW_MONSTER_RECALL | WINDOW_OBJECT_RECALL |
                                                WINDOW_DUNGEON | WINDOW_VISIBLE_MONSTERS;

// One piece of work of a dispatcher. Its bit, and the bits of also_clears,
// are cleared just before the work runs; the word is read again after every
// piece, so work requested by earlier work of the same pass is still done.
struct DeferredWork {
    uint32_t bit;
    uint32_t also_clears;  // group members painted by the same work
    void (*work)();
    bool needs_level;      // waits until a character is in play and no full screen is saved
    bool (*ready)();       // null, or the bit stays set while this says no
};

// The dispatch tables, in the order the work is done. Entries are not added
// or removed at run time; the function pointers are the seam to the modules
// that do the work.
inline constexpr int notice_work_count = 2;
inline constexpr int update_work_count = 10;
inline constexpr int redraw_work_count = 27;
inline constexpr int window_work_count = 10;
extern DeferredWork notice_work[notice_work_count];
extern DeferredWork update_work[update_work_count];
extern DeferredWork redraw_work[redraw_work_count];
extern DeferredWork window_work[window_work_count];

void run_pending_notices();
void run_pending_updates();
void run_pending_redraws();
void run_pending_window_updates();

// Derived state, screen and sub-windows brought up to date at once; the pack
// is left alone.
void run_pending_updates_and_redraws();

// The game loop's fixed points: notice, update, redraw and window work, each
// only when its word asks for something.
void run_pending_work();
