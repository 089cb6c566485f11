// The program's signal handlers.
#pragma once

void install_signal_handlers();
