// Recharging staffs, wands and rods, and what wild magic does when it fails.
#pragma once

// False only when no object was chosen.
bool recharge_device(int power);
