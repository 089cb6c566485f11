// The cast command ('m'): a book, a spell, the failure roll, the realm's
// effect or miscast, the first-cast experience, the mana and the faint.
#pragma once

// The realm routines the cast reaches, through one table so that tests can
// put recorders in their place.
struct RealmSpellRoutines {
    bool (*life)(int spell);
    bool (*sorcery)(int spell);
    bool (*nature)(int spell);
    bool (*chaos)(int spell);
    bool (*death)(int spell);
    bool (*trump)(int spell, bool success);
    bool (*arcane)(int spell);
    void (*wild_chaos)(int power);
};
extern RealmSpellRoutines realm_spell_routines;

void cast_command();
