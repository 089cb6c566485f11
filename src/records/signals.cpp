#include "records/signals.h"

// Stand-in until the end-of-game handlers land: the default handlers stay.
void install_signal_handlers() {}
