/*
 * Works out the short damage, duration or range text shown beside a spell and decides whether a
 * spell may be learned or cast. describe_spell_info empties the caller's buffer, then hands it to
 * one of seven writers picked by realm index; the writer switches on the spell number and formats
 * its figure for the player's current level. check_spell_usable stands apart from the writers and
 * reads the spell's required level and the player's learned and forgotten bit masks. The figures
 * are spelled out here as formulas of their own, so a change to a spell's strength has to be
 * repeated here.
 */
#include "effect/spell_info.h"

#include <cstdint>

#include "game/realm_spell_values.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/format.h"

namespace {

// Bounds the index checks and sizes info_writers, so it must match the number of writers listed
// there. A larger value would leave null pointers at the end of the table that still pass the
// range check.
constexpr int realm_index_count = realm_count;

// The orb's damage above its dice.
int orb_damage(int level, bool favoured) { return level + orb_bonus(favoured); }

// Like the other writers, this relies on the caller having emptied the buffer: a spell without a
// case writes nothing and so shows no text. Division is on whole numbers and drops the remainder,
// so spell 4 at level 25 shows 25 / 2 + 10 = 22.
void life_info(char* out, size_t size, int spell, int l) {
    const int id = player->class_id;
    switch (spell) {
        case 1: format_into(out, size, " heal 2d10"); break;
        case 2: format_into(out, size, " dur 12+d12 turns"); break;
        case 4: format_into(out, size, " dam %d", l / 2 + 10); break;
        case 6: format_into(out, size, " heal 4d10"); break;
        case 10: format_into(out, size, " heal 8d10"); break;
        case 11: format_into(out, size, " dur 24+d24"); break;
        case 12:
            // The class picks which bonus orb_damage adds to the level. Priests and high mages are
            // favoured here, while the chaos and death orbs favour mages and high mages.
            format_into(out, size, " dam 3d6+%d", orb_damage(l, id == CLASS_PRIEST || id == CLASS_HIGH_MAGE));
            break;
        case 13: format_into(out, size, " dur d25+%d", 3 * l); break;
        case 14: format_into(out, size, " heal 300"); break;
        case 16: format_into(out, size, " dam %d+%d", l, l); break;
        case 18: format_into(out, size, " dam %d+%d", 3 * l, 3 * l); break;
        case 20: format_into(out, size, " dam %d", 4 * l); break;
        case 22: format_into(out, size, " d %d/h 1000", 4 * l); break;
        case 24: format_into(out, size, " dur 25+d25"); break;
        case 25: format_into(out, size, " dur 48+d48"); break;
        case 28: format_into(out, size, " heal 2000"); break;
        // Only the die grows with level: level 40 gives " h300/d160+388".
        case 30: format_into(out, size, " h300/d%d+388", 4 * l); break;
        case 31: format_into(out, size, " dur 7+d7"); break;
        default: break;
    }
}

void sorcery_info(char* out, size_t size, int spell, int l) {
    switch (spell) {
        case 1: format_into(out, size, " range 10"); break;
        case 3: format_into(out, size, " dam %d", l / 2 + 10); break;
        case 5: format_into(out, size, " range %d", 5 * l); break;
        // Both the fixed part and the die grow with level: level 30 gives " dur 30+d50".
        case 13: format_into(out, size, " dur %d+d%d", l, l + 20); break;
        case 19: format_into(out, size, " range %d", l + 2); break;
        case 20: format_into(out, size, " dur 25+d30"); break;
        case 23: format_into(out, size, " delay 15+d21"); break;
        // Multiplying before dividing keeps the half: level 25 gives 375 / 10 = 37, where 15 / 10
        // worked out first would give only 25.
        case 25: format_into(out, size, " max wgt %d", 15 * l / 10); break;
        case 26: format_into(out, size, " dam 7d7+%d", l / 2); break;
        case 27: format_into(out, size, " dur 25+d30"); break;
        case 31: format_into(out, size, " dur 8+d8"); break;
        default: break;
    }
}

void nature_info(char* out, size_t size, int spell, int l) {
    switch (spell) {
        case 1: format_into(out, size, " heal 2d8"); break;
        case 4: format_into(out, size, " dam %d", l / 2 + 10); break;
        case 6: format_into(out, size, " dur 20+d20"); break;
        // One more die for every four levels from level 5: level 5 gives 3d8 and level 25 gives 20
        // / 4 + 3 = 8d8. The other formulas with (l - 5) / 4 climb at the same pace and differ
        // only in the dice they start from.
        case 9: format_into(out, size, " dam %dd8", (l - 5) / 4 + 3); break;
        case 11: format_into(out, size, " dam %dd8", (l - 5) / 4 + 5); break;
        case 12: format_into(out, size, " dam 6d8"); break;
        case 15: format_into(out, size, " heal 1000"); break;
        case 18: format_into(out, size, " dur 20+d30"); break;
        case 19: format_into(out, size, " dur 20+d20"); break;
        case 24: format_into(out, size, " rad 10"); break;
        case 26: format_into(out, size, " dam %d", l + 70); break;
        case 27: format_into(out, size, " dam %d", l + 90); break;
        case 28: format_into(out, size, " dam %d", l + 100); break;
        case 29: format_into(out, size, " dam 75"); break;
        case 31: format_into(out, size, " dam %d+%d", 4 * l, l + 100); break;
        default: break;
    }
}

void chaos_info(char* out, size_t size, int spell, int l) {
    const int id = player->class_id;
    switch (spell) {
        // One more die for every five levels: level 1 gives 3d4, level 6 gives 4d4 and level 30
        // gives 29 / 5 + 3 = 8d4.
        case 0: format_into(out, size, " dam %dd4", (l - 1) / 5 + 3); break;
        case 2: format_into(out, size, " dam %d", l / 2 + 10); break;
        case 4: format_into(out, size, " dam 3d5+%d", orb_damage(l, id == CLASS_MAGE || id == CLASS_HIGH_MAGE)); break;
        case 5: format_into(out, size, " dam %dd8", (l - 5) / 4 + 6); break;
        case 6: format_into(out, size, " dam %dd8", (l - 5) / 4 + 8); break;
        case 7: format_into(out, size, " range %d", 5 * l); break;
        case 8: format_into(out, size, " random"); break;
        case 9: format_into(out, size, " dam %dd8", (l - 5) / 4 + 10); break;
        case 10: format_into(out, size, " dam %d", l + 45); break;
        case 11: format_into(out, size, " dam %dd8", (l - 5) / 4 + 11); break;
        case 12: format_into(out, size, " dam %d", l + 55); break;
        case 15: format_into(out, size, " dam %d", l + 66); break;
        case 17: format_into(out, size, " dam %dd8", l / 10 + 5); break;
        case 19: format_into(out, size, " dam %d", l + 80); break;
        case 24: format_into(out, size, " dam %dd8", l / 10 + 9); break;
        // Multiplied first so that odd levels keep their half until the end: level 25 gives 75 / 2
        // = 37.
        case 25: format_into(out, size, " dam %d each", 3 * l / 2); break;
        case 26: format_into(out, size, " dam %d", l + 75); break;
        case 27: format_into(out, size, " dam 75 / 150"); break;
        case 28: format_into(out, size, " dam %d", l + 120); break;
        case 29: format_into(out, size, " dam %d", 2 * l + 300); break;
        // The one figure taken from current hit points rather than level, so the text changes as
        // the player is hurt or healed. The cast gives %d an int whatever the type of the field.
        case 30: format_into(out, size, " dam %d", static_cast<int>(player->hp)); break;
        case 31: format_into(out, size, " dam 3 * 175"); break;
        default: break;
    }
}

void death_info(char* out, size_t size, int spell, int l) {
    const int id = player->class_id;
    switch (spell) {
        case 1: format_into(out, size, " dam %dd3", (l - 1) / 5 + 3); break;
        case 3: format_into(out, size, " dam %d", l / 2 + 10); break;
        case 5: format_into(out, size, " dur 20+d20"); break;
        case 8: format_into(out, size, " dam 3d6+%d", orb_damage(l, id == CLASS_MAGE || id == CLASS_HIGH_MAGE)); break;
        case 9: format_into(out, size, " dam %dd8", (l - 5) / 4 + 6); break;
        // The level sets the multiplier and not the dice: level 30 gives 30 / 15 + 2, shown as "
        // dm 4* 5+d15".
        case 11: format_into(out, size, " dm %d* 5+d15", l / 15 + 2); break;
        case 13: format_into(out, size, " dam %d", 4 * l); break;
        case 16: format_into(out, size, " dur 25+d25"); break;
        case 17: format_into(out, size, " random"); break;
        case 18: format_into(out, size, " dam %dd8", (l - 5) / 4 + 4); break;
        case 19: format_into(out, size, " max dur 50"); break;
        case 20: format_into(out, size, " dam 3*100"); break;
        case 22: format_into(out, size, " dam 120"); break;
        case 27: format_into(out, size, " dam %d", 3 * l); break;
        case 28: format_into(out, size, " dam %d", 4 * l); break;
        case 29: format_into(out, size, " dam 666"); break;
        // Each half is rounded down by itself, so level 35 gives " dur 17+d17".
        case 31: format_into(out, size, " dur %d+d%d", l / 2, l / 2); break;
        default: break;
    }
}

void trump_info(char* out, size_t size, int spell, int l) {
    switch (spell) {
        case 0: format_into(out, size, " range 10"); break;
        case 1: format_into(out, size, " dam %dd3", (l - 1) / 5 + 3); break;
        case 2: format_into(out, size, " random"); break;
        case 4: format_into(out, size, " range %d", 4 * l); break;
        case 5: format_into(out, size, " range %d", l + 2); break;
        case 6: format_into(out, size, " dur 25+d30"); break;
        case 8: format_into(out, size, " max wgt %d", 15 * l / 10); break;
        case 14: format_into(out, size, " delay 15+d21"); break;
        case 22: format_into(out, size, " dam %d", 3 * l); break;
        default: break;
    }
}

void arcane_info(char* out, size_t size, int spell, int l) {
    switch (spell) {
        case 0: format_into(out, size, " dam %dd3", (l - 1) / 5 + 3); break;
        case 4: format_into(out, size, " range 10"); break;
        // The number of dice is fixed and their sides grow: level 20 gives 2d10.
        case 5: format_into(out, size, " dam 2d%d", l / 2); break;
        case 7: format_into(out, size, " heal 2d8"); break;
        // These four spells share one duration, so the cases fall through to a single text.
        case 14:
        case 15:
        case 16:
        case 17: format_into(out, size, " dur 20+d20"); break;
        case 18: format_into(out, size, " heal 4d8"); break;
        case 19: format_into(out, size, " range %d", 5 * l); break;
        case 21: format_into(out, size, " dam 6d8"); break;
        case 23: format_into(out, size, " dur 24+d24"); break;
        case 28: format_into(out, size, " dam %d", l + 75); break;
        case 30: format_into(out, size, " delay 15+d21"); break;
        case 31: format_into(out, size, " dur 25+d30"); break;
        default: break;
    }
}

using InfoWriter = void (*)(char* out, size_t size, int spell, int level);
// Indexed by realm - 1, so the order must follow the realm numbers. Swapping two entries would
// show one realm's figures beside another realm's spells.
constexpr InfoWriter info_writers[realm_index_count] = {life_info,  sorcery_info, nature_info, chaos_info,
                                                         death_info, trump_info,   arcane_info};

}  // namespace

// Learning and casting share their conditions and differ only in the last test, where the spell's
// learned bit must equal the known argument.
bool check_spell_usable(int spell, bool known, int realm_index) {
    // Checked before anything else because both numbers are used for the table lookup below, and
    // because shifting 1u by a negative count or by 32 or more is undefined.
    if (realm_index < 0 || realm_index >= realm_index_count || spell < 0 || spell >= realm_spell_count) return false;
    // spell_info counts realms from 1, hence the + 1. A spell above the player's level can be
    // neither learned nor cast.
    if (spell_info(player->class_id, realm_index + 1, spell).level > player->level) return false;
    // Each mask array keeps the second realm in word 1; any other realm reads word 0. With realm2
    // at 3, index 2 picks word 1. A realm2 of 0 gives -1, which matches no index that passed the
    // range check.
    const int word = realm_index == player->realm2 - 1 ? 1 : 0;
    const uint32_t bit = 1u << spell;
    // A forgotten spell fails for both questions, even if its learned bit is still set, so this
    // comes before the learned test.
    if (player->spells_forgotten[word] & bit) return false;
    const bool learned = (player->spells_learned[word] & bit) != 0;
    return learned == known;
}

void describe_spell_info(char* out, size_t size, int spell, int realm_index) {
    // With no room at all, even the terminator written next would be out of bounds.
    if (size == 0) return;
    out[0] = '\0';
    if (realm_index < 0 || realm_index >= realm_index_count) {
        format_into(out, size, "Unknown type: %d.", realm_index);
        return;
    }
    // The spell number needs no range check here, since the writers only switch on it and ignore
    // numbers they do not list.
    info_writers[realm_index](out, size, spell, player->level);
}
