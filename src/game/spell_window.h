// The spell sub-window of a character with spell books: each of its realms
// in a column, with what every spell costs and risks and how it stands.
#pragma once

void draw_realm_spell_lists();

// ---- Stand-in until the book screen lands: it prints nothing and keeps
// ---- what it was asked for.
struct PrintSpellsCall {
    int count;
    int spells[32];
    int row;
    int column;
    int realm_index;
};
extern int print_spells_stand_in_calls;
extern PrintSpellsCall print_spells_last_call;
void print_spells(const int* spells, int count, int row, int column, int realm_index);
// ---- End of stand-in.
