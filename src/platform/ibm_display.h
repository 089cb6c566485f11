// The text display module.
#pragma once

// 0 when the display is up.
int ibm_display_start();
