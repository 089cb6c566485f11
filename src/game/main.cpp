/*
 * Hands the command line to program_main and exits with 0 once that returns.
 */
#include "game/program_entry.h"

int main(int argc, char** argv) { program_main(argc, argv); }
