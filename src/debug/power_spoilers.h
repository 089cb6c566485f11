// The spoilers of the powers that come from tables: the mutations and the
// racial powers.
#pragma once

// "mutation.spo": the 96 mutations in their three groups.
void write_mutation_spoiler(const char* name);
// "rac-pow.spo": the 28 racial powers under their races' names.
void write_racial_power_spoiler(const char* name);
