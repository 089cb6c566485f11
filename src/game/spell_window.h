// The spell sub-window of a character with spell books: each of its realms
// in a column, with what every spell costs and risks and how it stands.
#pragma once

void draw_realm_spell_lists();
