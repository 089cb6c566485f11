/*
 * Builds the text by which the player sees an object and copies it into the caller's buffer.
 * build_name gets a pattern and a modifier from plan_by_class, writes the article or count,
 * expands the pattern, and then by level of detail adds the combat numbers, the charges and a note
 * in braces. Whether the kind is aware and the object known decides along the way what may show.
 * describe_item_fully_known takes the same path with a copied object, but changes the shared kind
 * record while the name is built.
 */
#include "object/item_names.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "game/chest_traps.h"
#include "game/melee_damage.h"
#include "object/flavours.h"
#include "object/inventory.h"
#include "object/item_flags.h"
#include "object/item_knowledge.h"
#include "object/object_kinds.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/option_table.h"
#include "terminal/string_pool.h"

namespace {

// Where the name so far and its note must end.
constexpr size_t note_limit = 75;

// Indexed by the feeling. Entry 0 is null, meaning no word, which lets note_of go on to its next
// choice.
constexpr std::array<const char*, 13> feeling_words = {
    nullptr,     "broken",  "terrible", "worthless", "cursed", "uncursed", "average",
    "good",      "excellent", "special", "bad",      "dubious", "tainted",
};

// Both book tables are indexed by tval - TV_LIFE_BOOK, so their order must follow the class codes
// of the books.
constexpr std::array<const char*, 7> prayer_book_patterns = {
    "& Book~ of Life Magic #",  "& Book~ of Sorcery #",    "& Book~ of Nature Magic #", "& Book~ of Chaos Magic #",
    "& Book~ of Death Magic #", "& Book~ of Trump Magic #", "& Book~ of Arcane Magic #",
};
constexpr std::array<const char*, 7> spell_book_patterns = {
    "& Life Spellbook~ #",  "& Sorcery Spellbook~ #", "& Nature Spellbook~ #", "& Chaos Spellbook~ #",
    "& Death Spellbook~ #", "& Trump Spellbook~ #",   "& Arcane Spellbook~ #",
};

// The ring whose unaware name is always the same.
constexpr uint8_t plain_gold_ring_sval = 37;
// Launchers of this sub-class draw harder for the strong.
constexpr uint8_t heavy_crossbow_sval = 13;
constexpr int strong_bow_index = 15;

bool is_vowel(char c) {
    switch (c) {
    case 'a': case 'e': case 'i': case 'o': case 'u':
    case 'A': case 'E': case 'I': case 'O': case 'U': return true;
    default: return false;
    }
}

// Turns a null text into an empty one, because the callers build a string_view from the result and
// that may not be done from null.
const char* pool_text(int16_t index) {
    const char* text = interned_string_text(index);
    return text ? text : "";
}

// What a figurine or statue shows; a stored number outside the races names none.
std::string race_modifier(int race_index) {
    if (race_index <= 0 || static_cast<size_t>(race_index) >= monster_races.count) return {};
    const MonsterRace& race = monster_races.records[race_index];
    const char* name = monster_races.name_of(race);
    std::string text;
    // A unique goes by its bare name. Other races bring their own article, so a name starting with
    // "o" becomes "an o...", apart from the article of the figurine itself.
    if ((race.flags[0] & MONSTER1_UNIQUE) == 0) text = is_vowel(name[0]) ? "an " : "a ";
    return text + name;
}

// What plan_by_class decides and build_name carries out. In a pattern a leading "&" stands for the
// article, "#" for the modifier and "~" for the plural ending. The pattern is only pointed to,
// while the modifier owns its text.
struct NamePlan {
    std::string modifier;
    const char* pattern = "";
    bool add_kind_name = false;
    bool combat_numbers = false;
    bool armour_numbers = false;
};

// A flavoured class: its plain and its flavoured pattern.
struct FlavouredPatterns {
    const char* plain;
    const char* flavoured;
};

// False for classes without flavours and for food of sub-class 32 and up, which plan_by_class then
// names by the kind's own text.
bool flavoured_patterns(uint8_t tval, uint8_t sval, FlavouredPatterns& out) {
    switch (tval) {
    case TV_AMULET: out = {"& Amulet~", "& # Amulet~"}; return true;
    case TV_RING: out = {"& Ring~", "& # Ring~"}; return true;
    case TV_STAFF: out = {"& Staff~", "& # Staff~"}; return true;
    case TV_WAND: out = {"& Wand~", "& # Wand~"}; return true;
    case TV_ROD: out = {"& Rod~", "& # Rod~"}; return true;
    case TV_SCROLL: out = {"& Scroll~", "& Scroll~ titled \"#\""}; return true;
    case TV_POTION: out = {"& Potion~", "& # Potion~"}; return true;
    case TV_FOOD:
        if (sval >= 32) return false;
        out = {"& Mushroom~", "& # Mushroom~"};
        return true;
    default: return false;
    }
}

// Step by class: what stands for "#" and which pattern is copied. False when
// the whole name is already decided (gold, unknown classes).
bool plan_by_class(const Item& item, const ItemKind& kind, const char* kind_name, bool aware, NamePlan& plan,
                   std::string& whole) {
    // The default for each class that returns below without choosing a pattern of its own.
    plan.pattern = kind_name;
    const uint8_t tval = item.tval;
    if ((tval >= TV_SKELETON && tval <= TV_JUNK) || tval == TV_SPIKE || tval == TV_CHEST || tval == TV_LITE ||
        tval == TV_FLASK)
        return true;
    if (tval == TV_FIGURINE || tval == TV_STATUE) {
        plan.modifier = race_modifier(item.pval);
        return true;
    }
    // This range and the armour range below rely on the class codes between their two ends being
    // weapons and armour throughout; a new code put in between would get the same numbers.
    if (tval >= TV_SHOT && tval <= TV_SWORD) {
        plan.combat_numbers = true;
        return true;
    }
    if (tval >= TV_BOOTS && tval <= TV_DRAG_ARMOR) {
        plan.armour_numbers = true;
        return true;
    }
    FlavouredPatterns patterns{};
    if (flavoured_patterns(tval, item.sval, patterns)) {
        // A fixed artifact of jewellery, once its kind is learnt, goes by
        // its own kind name.
        if ((tval == TV_AMULET || tval == TV_RING) && aware && item_is_fixed_artifact(item) && item.activate > 128)
            return true;
        // A kind of flavour 0 has no word, and a null word leads to the plain pattern below.
        // describe_item_fully_known relies on this when it sets the flavour to 0.
        const char* word = kind.flavour != 0 ? kind_flavour_word(item.kind) : nullptr;
        if (tval == TV_RING && !aware && item.sval == plain_gold_ring_sval) word = "Plain Gold";
        const bool plain = word == nullptr || (aware && option_on(opt::plain_descriptions)) ||
                           (item.ident & IDENT_STORE_BOUGHT) != 0;
        // Set for the plain pattern too, where it does no harm: that pattern has no "#" to print
        // it.
        plan.modifier = word ? word : "";
        plan.pattern = plain ? patterns.plain : patterns.flavoured;
        // With the word "Red", an unaware potion is "a Red Potion"; once the kind is aware, " of "
        // and the kind's name follow.
        plan.add_kind_name = aware;
        return true;
    }
    if (tval == TV_FOOD) return true;
    if (tval >= TV_LIFE_BOOK && tval <= TV_ARCANE_BOOK) {
        plan.modifier = kind_name;
        const size_t realm = static_cast<size_t>(tval - TV_LIFE_BOOK);
        // The wording follows the book type of the player's class, so the same book is named
        // differently for different classes.
        const bool prayers = class_magic(player->class_id).book_type == BOOK_PRAYER;
        plan.pattern = prayers ? prayer_book_patterns[realm] : spell_book_patterns[realm];
        return true;
    }
    // build_name returns this text as it stands, without article, count, numbers or note.
    whole = tval == TV_GOLD ? kind_name : "(nothing)";
    return false;
}

// The count is looked at first, so the article "the" goes only to a single known artifact. A
// single object whose pattern had no "&" gets nothing in front.
void append_article(std::string& name, const Item& item, const NamePlan& plan, std::string_view rest,
                    bool known_artifact, bool has_ampersand) {
    if (item.number == 0) {
        name += "no more ";
    } else if (item.number > 1) {
        append_number(name, item.number);
        name += ' ';
    } else if (known_artifact) {
        name += "the ";
    } else if (has_ampersand) {
        // The next word decides between "a" and "an". Where the pattern goes on with "#", that
        // word is the modifier, so "& # Potion~" with "Azure" gives "an Azure Potion".
        const bool vowel = !rest.empty() && ((rest[0] == '#' && !plan.modifier.empty() && is_vowel(plan.modifier[0])) ||
                                             is_vowel(rest[0]));
        name += vowel ? "an " : "a ";
    }
}

void append_pattern(std::string& name, std::string_view pattern, const Item& item, const std::string& modifier) {
    for (char c : pattern) {
        if (c == '#') {
            name += modifier;
        } else if (c == '~') {
            // A count of 0 takes the plural as well, to go with "no more".
            if (item.number == 1) continue;
            // The ending depends on the last letter written so far: "Torch" becomes "Torches" and
            // "Staff" becomes "Staffs".
            const char last = name.empty() ? '\0' : name.back();
            name += (last == 'h' || last == 's' || last == 'x') ? "es" : "s";
        } else {
            name += c;
        }
    }
}

// The sign of pval holds the state: 0 is empty, negative is disarmed or unlocked, positive is
// still locked or trapped. A negative value is turned round for the lookup, so -5 is looked up as
// 5.
void append_chest_state(std::string& name, const Item& item) {
    if (item.pval == 0) {
        name += " (empty)";
        return;
    }
    if (item.pval < 0) {
        name += chest_trap_bits(-item.pval) != 0 ? " (disarmed)" : " (unlocked)";
        return;
    }
    // The named cases match one trap bit exactly. Two bits together, even both needles, match none
    // of them and read as multiple traps.
    switch (chest_trap_bits(item.pval)) {
    case 0: name += " (Locked)"; break;
    case CHEST_STR_NEEDLE:
    case CHEST_CON_NEEDLE: name += " (Poison Needle)"; break;
    case CHEST_POISON_GAS:
    case CHEST_PARALYSE_GAS: name += " (Gas Trap)"; break;
    case CHEST_EXPLODE: name += " (Explosion Device)"; break;
    case CHEST_SUMMON: name += " (Summoning Runes)"; break;
    default: name += " (Multiple Traps)"; break;
    }
}

// The last digit of the sub-class is the multiplier, so 12 gives 2. Sub-class 13 is the exception:
// it gives 3 only above strength index 15, otherwise 2. Extra might adds one to either.
int launcher_multiplier(const Item& item, uint32_t f3) {
    int multiplier = item.sval % 10;
    if (item.sval == heavy_crossbow_sval) multiplier = player->stat_index[STAT_STR] > strong_bow_index ? 3 : 2;
    if (f3 & ITEM3_XTRA_MIGHT) ++multiplier;
    return multiplier;
}

// What a missile does from the launcher in hand: per shot and per turn.
void append_missile_estimate(std::string& name, const Item& item, bool known) {
    const Item& launcher = inventory[INVEN_BOW];
    if (launcher.kind == 0 || item.tval != player->ammo_tval) return;
    // Only bonuses the player has learnt are summed, so the estimate does not give away those of
    // an unknown launcher or missile.
    int64_t plus = player->known_to_dam;
    if (item_counts_as_known(launcher)) plus += launcher.to_d;
    if (known) plus += item.to_d;
    // dd * (ds + 1) is twice the average roll and the deadliness is a percentage, hence the
    // division by 200. A 1d4 missile at 100 percent with multiplier 2 gives 1 * 5 * 100 * 2 =
    // 1000, shown as 5.
    int64_t damage = int64_t{item.dd} * (item.ds + 1) * deadliness_percent(static_cast<int>(plus));
    damage *= player->ammo_multiplier + (player->extra_might ? 1 : 0);
    name += " (";
    append_number(name, damage / 200);
    // The second figure is for a turn: with shots 1 and shot_energy 100, a damage of 1000 gives 2
    // * 1000 / 400 = 5, the same as for one shot.
    name += '/';
    // No energy per shot would divide by zero: as with no shots, nothing a turn.
    if (player->shots == 0 || player->shot_energy == 0)
        name += '0';
    else
        append_number(name, (player->shots + 1) * damage / (4 * player->shot_energy));
    name += ')';
}

// The order of the blocks is the order in the name: chest state, multiplier or dice, bonuses,
// missile estimate, armour. An unknown object still shows its dice and base armour, but none of
// its own bonuses.
void append_combat_numbers(std::string& name, const Item& item, const NamePlan& plan, bool known, uint32_t f3) {
    if (item.tval == TV_CHEST && known) append_chest_state(name, item);
    // Two non-zero bonuses are shown as a pair for any class; a single one on an object that is no
    // weapon is shown alone, as in " (+5)".
    const bool show_bonus =
        plan.combat_numbers || (f3 & ITEM3_SHOW_MODS) != 0 || (item.to_h != 0 && item.to_d != 0);
    const bool show_armour = plan.armour_numbers || (item.ac != 0 && item.tval != TV_WAND);
    if (plan.combat_numbers) {
        // A launcher shows its multiplier, but one with ITEM3_GUN shows dice like the other
        // weapons.
        if (item.tval == TV_BOW && (f3 & ITEM3_GUN) == 0) {
            name += " (x";
            append_number(name, launcher_multiplier(item, f3));
            name += ')';
        } else {
            name += " (";
            append_number(name, item.dd);
            name += 'd';
            append_number(name, item.ds);
            name += ')';
        }
    }
    if (known) {
        if (show_bonus) {
            name += " (";
            append_signed_number(name, item.to_h);
            name += ',';
            append_signed_number(name, item.to_d);
            name += ')';
        } else if (item.to_h != 0 || item.to_d != 0) {
            name += " (";
            append_signed_number(name, item.to_h != 0 ? item.to_h : item.to_d);
            name += ')';
        }
    }
    append_missile_estimate(name, item, known);
    if (known) {
        if (show_armour) {
            name += " [";
            append_number(name, item.ac);
            name += ',';
            append_signed_number(name, item.to_a);
            name += ']';
        } else if (item.to_a != 0) {
            name += " [";
            append_signed_number(name, item.to_a);
            name += ']';
        }
    } else if (show_armour) {
        name += " [";
        append_number(name, item.ac);
        name += ']';
    }
}

// Flags whose size is kept in pval. One of them is enough for the name of a known object to show
// that number.
constexpr uint32_t modifier_flags = ITEM1_STR | ITEM1_INT | ITEM1_WIS | ITEM1_DEX | ITEM1_CON | ITEM1_CHR |
                                    ITEM1_STEALTH | ITEM1_SEARCH | ITEM1_INFRA | ITEM1_TUNNEL | ITEM1_SPEED |
                                    ITEM1_BLOWS;

void append_charges_and_modifiers(std::string& name, const Item& item, const ItemKind& kind, bool known,
                                  uint32_t f1, uint32_t f3, int mode) {
    const int detail = mode & DESCRIBE_DETAIL_MASK;
    if (known && (item.tval == TV_STAFF || item.tval == TV_WAND)) {
        name += " (";
        bool one = false;
        // Only above detail 3 is a staff stack split up: 3 staffs with 12 charges in all read "3x
        // 4 charges". The share is rounded down.
        if (detail > 3 && item.tval == TV_STAFF && item.number > 1) {
            append_number(name, item.number);
            name += "x ";
            append_number(name, item.pval / item.number);
            // The singular goes by the share of each staff, which is 1 when there are as many
            // charges as staffs.
            one = item.pval == item.number;
        } else {
            append_number(name, item.pval);
            one = item.pval == 1;
        }
        name += one ? " charge)" : " charges)";
    } else if (item.tval == TV_ROD && item.timeout != 0) {
        if (item.number <= 1) {
            name += " (charging)";
        } else {
            // The stack shares one timeout, counted in units of the kind's pval and rounded up:
            // pval 10 and timeout 25 give (10 + 25 - 1) / 10 = 3 rods charging, never more than
            // the stack holds. A pval of 0 counts as 1, to keep the division possible.
            const int64_t per_rod = kind.pval != 0 ? kind.pval : 1;
            name += " (";
            append_number(name, std::min<int64_t>(item.number, (per_rod + item.timeout - 1) / per_rod));
            name += " charging)";
        }
    } else if (item.tval == TV_LITE && (item.flags3 & ITEM3_LITE) == 0 && (f3 & ITEM3_LITE) == 0) {
        // For a light without ITEM3_LITE the timeout is the fuel left, so it is shown even when
        // the object is not known.
        name += " (with ";
        append_number(name, item.timeout);
        name += " turns of light)";
    }
    if (known && (f1 & modifier_flags) != 0) {
        name += " (";
        append_signed_number(name, item.pval);
        if ((f3 & ITEM3_HIDE_TYPE) == 0) {
            // The first match alone names the number: an object with both speed and stealth reads
            // "to speed".
            if (f1 & ITEM1_SPEED)
                name += " to speed";
            else if (f1 & ITEM1_BLOWS)
                name += (item.pval == 1 || item.pval == -1) ? " attack" : " attacks";
            else if (f1 & ITEM1_STEALTH)
                name += " to stealth";
            else if (f1 & ITEM1_SEARCH)
                name += " to searching";
            else if (f1 & ITEM1_INFRA)
                name += " to infravision";
        }
        name += ')';
    }
    // Rods and lights are left out because their timeout has been dealt with above.
    if (known && item.timeout != 0 && item.tval != TV_ROD && item.tval != TV_LITE &&
        (mode & DESCRIBE_NO_CHARGING) == 0)
        name += " (charging)";
}

// The first thing that applies is the whole note, so an inscription hides a feeling, a curse or a
// discount.
std::string note_of(const Item& item, const ItemKind& kind, bool aware, bool known) {
    if (item.inscription != 0) {
        const std::string_view text = pool_text(item.inscription);
        // Only the part before "#" is the note; the rest is put in the name by build_name once the
        // object is known. "!d#Foo" gives the note "!d" and the name ending "Foo". An inscription
        // starting with "#" gives no note.
        return std::string(text.substr(0, text.find('#')));
    }
    if (const char* word = item_feeling_word(item.feeling)) return word;
    if ((item.ident & IDENT_CURSED) && (known || (item.ident & IDENT_SENSED))) return "cursed";
    if (!known && (item.ident & IDENT_EMPTY)) return "empty";
    if (!aware && kind.tried) return "tried";
    if (item.discount != 0) {
        std::string text;
        append_number(text, item.discount);
        return text + "% off";
    }
    return {};
}

std::string build_name(const Item& item, bool with_article, int mode) {
    const ItemKind& kind = item_kind(item);
    const char* kind_name = item_kind_name(item);
    // Awareness belongs to the kind and is shared by all its objects, while known is asked of this
    // object.
    const bool aware = kind.aware != 0;
    const bool known = item_counts_as_known(item);
    uint32_t f1 = 0;
    uint32_t f2 = 0;
    uint32_t f3 = 0;
    item_flags(item, f1, f2, f3);

    NamePlan plan;
    std::string name;
    if (!plan_by_class(item, kind, kind_name, aware, plan, name)) return name;

    std::string_view pattern = plan.pattern;
    // The "&" and the space after it are taken off here, since append_pattern would print them as
    // ordinary characters.
    const bool has_ampersand = !pattern.empty() && pattern[0] == '&';
    if (has_ampersand) {
        pattern.remove_prefix(1);
        if (!pattern.empty() && pattern[0] == ' ') pattern.remove_prefix(1);
    }
    if (with_article) append_article(name, item, plan, pattern, known && item_is_artifact(item), has_ampersand);
    append_pattern(name, pattern, item, plan.modifier);

    if (plan.add_kind_name) {
        name += " of ";
        name += kind_name;
    }
    if (known) {
        const std::string_view inscription = pool_text(item.inscription);
        // A "#" in the inscription puts the player's own text in place of the ego or artifact
        // name.
        const size_t hash = inscription.find('#');
        if (hash != std::string_view::npos) {
            name += ' ';
            name += inscription.substr(hash + 1);
        } else if (item.name != 0) {
            name += ' ';
            name += pool_text(item.name);
        }
    }

    const int detail = mode & DESCRIBE_DETAIL_MASK;
    if (detail >= 1) append_combat_numbers(name, item, plan, known, f3);
    if (detail >= 2) append_charges_and_modifiers(name, item, kind, known, f1, f3, mode);
    if (detail >= 3) {
        // The note is cut to the room left below 75: after a name of 70 characters "excellent"
        // becomes "excel". The space and braces add three more, giving 78 at most, so the closing
        // brace stays within item_name_length.
        std::string note = note_of(item, kind, aware, known);
        // A name already at the limit takes no note at all.
        note.resize(std::min(note.size(), note_limit - std::min(name.size(), note_limit)));
        if (!note.empty()) {
            name += " {";
            name += note;
            name += '}';
        }
    }
    return name;
}

void copy_out(char* out, size_t size, std::string name, int mode) {
    // With no room even for the end mark nothing is written; in all other cases the text in out is
    // ended.
    if (size == 0) return;
    if ((mode & DESCRIBE_CAPITALISE) && name.compare(0, 4, "the ") == 0) name[0] = 'T';
    const size_t length = std::min({name.size(), item_name_length, size - 1});
    std::memcpy(out, name.data(), length);
    out[length] = '\0';
}

}  // namespace

const char* item_feeling_word(int feeling) {
    return feeling >= 1 && static_cast<size_t>(feeling) < feeling_words.size() ? feeling_words[static_cast<size_t>(feeling)]
                                                                              : nullptr;
}

void append_char(std::string& name, char c) { name += c; }

void append_text(std::string& name, const char* text) { name += text; }

void append_number(std::string& name, int64_t n) {
    if (n < 0) {
        name += '-';
        n = -n;
    }
    // Digits come out last first, so 120 is stored as 0, 2, 1 and then copied backwards. The loop
    // tests at its end so that 0 still gives one digit.
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (count > 0) name += digits[--count];
}

void append_signed_number(std::string& name, int64_t n) {
    // The sign is written here and the number passed on without it, so no second minus can appear.
    name += n < 0 ? '-' : '+';
    append_number(name, n < 0 ? -n : n);
}

void describe_item(char* out, size_t size, const Item& item, bool with_article, int mode) {
    copy_out(out, size, build_name(item, with_article, mode), mode);
}

void describe_item_fully_known(char* out, size_t size, const Item& item, bool with_article, int mode) {
    // Only the copy is marked known, so naming teaches the player nothing about the object itself.
    Item copy = item;
    copy.ident |= IDENT_KNOWN;
    ItemKind* kind = kind_record(item.kind);
    if (kind == nullptr) {
        describe_item(out, size, copy, with_article, mode);
        return;
    }
    // The kind is put back however the naming ends.
    struct KindRestore {
        ItemKind& kind;
        uint8_t flavour;
        uint8_t aware;
        ~KindRestore() {
            kind.flavour = flavour;
            kind.aware = aware;
        }
    } restore{*kind, kind->flavour, kind->aware};
    // Flavour 0 selects the plain pattern and aware adds the kind's name. Both must be set after
    // restore has taken the old values, as other objects share this record.
    kind->flavour = 0;
    kind->aware = 1;
    describe_item(out, size, copy, with_article, mode);
}
