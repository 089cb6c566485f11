#include "platform/ibm_display.h"

// Stand-in until the display module lands: nothing is shown.
int ibm_display_start() { return 0; }
