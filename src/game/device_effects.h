// What a staff, a wand and a rod do, by sub-class: the effect and whether
// the player noticed it.
#pragma once

struct DeviceOutcome {
    bool noticed = false;
    bool keep_charge = false;  // the effect was cancelled (an identify, a declined strike)
};

DeviceOutcome staff_effect(int sval);
// The wand of wonder behaves as one of the others, drawn here.
DeviceOutcome wand_effect(int sval, int direction);
DeviceOutcome rod_effect(int sval, int direction);
