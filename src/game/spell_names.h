// The names of the realms' spells, 32 to a realm.
#pragma once

// Realm 1..7, spell 0..31; "" outside them.
const char* realm_spell_name(int realm, int spell);
