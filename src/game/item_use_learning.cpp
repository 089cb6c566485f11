#include "game/item_use_learning.h"

#include "object/object_kinds.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/virtues.h"
#include "player/vitals.h"

void learn_kind_by_effect(ItemKind& kind) {
    if (kind.aware) return;
    kind.aware = 1;
    // A level-0 character never plays, but the division must not trap.
    const int level = player->level > 0 ? player->level : 1;
    add_experience((kind.level + level / 2) / level);
}

void learn_from_item_use(int kind_index, bool noticed) {
    // The pack may now stack or sort differently (a kind learned, an empty
    // mark set).
    player->notice |= NOTICE_COMBINE | NOTICE_REORDER;
    if (ItemKind* kind = kind_record(kind_index)) {
        if (!kind->aware) {
            adjust_virtue(VIRTUE_PATIENCE, -1);
            adjust_virtue(VIRTUE_CHANCE, 1);
        }
        kind->tried = 1;
        if (noticed && !kind->aware) learn_kind_by_effect(*kind);
    }
    player->window |= WINDOW_PACK | WINDOW_EQUIPMENT | WINDOW_CHARACTER;
}
