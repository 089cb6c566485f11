#include "player/racial_powers.h"

#include "player/player_record.h"

// ---- Stand-in, until the racial powers land.
bool pay_power_cost(int, int, int, int) {
    player->energy_used = 100;
    return true;
}
// ---- End of stand-ins.
