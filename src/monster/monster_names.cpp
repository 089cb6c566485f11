/*
 * Turns a monster record and a set of mode bits into the words a message uses for that monster.
 * The race is looked up first, a hallucinating player gets a substitute name, and then visibility
 * and the mode bits decide between a pronoun from the table and the name with its article and
 * possessive ending. The subject form calls the same function with mode 0 and only adds closing
 * punctuation. Building a syllable name is separate and needs no monster.
 */
#include "monster/monster_names.h"

#include <array>
#include <cctype>
#include <span>

#include "data/monster_race_file.h"
#include "monster/monster_list.h"
#include "monster/race_selection.h"
#include "player/player_record.h"
#include "records/text_tables.h"
#include "terminal/rng.h"

namespace {

// The values are column numbers in the pronoun table, so the order here and there must agree.
enum Gender { neuter = 0, male = 1, female = 2 };

// By the low three mode bits, then by gender.
constexpr std::array<std::array<const char*, 3>, 8> pronouns = {{
    {"it", "he", "she"},
    {"it", "him", "her"},
    {"its", "his", "her"},
    {"itself", "himself", "herself"},
    {"something", "someone", "someone"},
    {"something", "someone", "someone"},
    {"something's", "someone's", "someone's"},
    {"itself", "himself", "herself"},
}};

// A hallucinated race name is drawn again at most this often.
constexpr int hallucination_draws = 100;
// A made-up name from the table is cut to this many characters.
constexpr size_t silly_name_length = 79;

// Female is tested first, so a race with both flags counts as female.
Gender gender_of(const MonsterRace& race) {
    if (race.flags[0] & MONSTER1_FEMALE) return female;
    if (race.flags[0] & MONSTER1_MALE) return male;
    return neuter;
}

// An empty name yields the terminator and so false. The cast keeps toupper defined for bytes above
// 127.
bool starts_with_vowel(const char* name) {
    switch (std::toupper(static_cast<unsigned char>(name[0]))) {
        case 'A': case 'E': case 'I': case 'O': case 'U': return true;
        default: return false;
    }
}

// What a hallucinating player calls the monster: a line of the silly names
// or the name of another race that is neither unique nor unnamed.
std::string hallucinated_name(const MonsterRecord& monster, const MonsterRace& own) {
    // Half of the calls try the file; when no line can be read, control falls through to the race
    // names.
    if (rng_below(2) == 0) {
        char line[silly_name_length + 1];
        if (pick_random_line("silly.txt", monster.race, line, sizeof line) == 0) return line;
    }
    const int races = static_cast<int>(monster_races.count);
    // The index is 1 plus 0 to races - 2, so record 0 is never drawn. With fewer than two races
    // the loop is skipped, since no range would be left to draw from.
    for (int draw = 0; races > 1 && draw < hallucination_draws; ++draw) {
        const MonsterRace& other = monster_races.records[1 + rng_below(races - 1)];
        const char* name = monster_races.name_of(other);
        if ((other.flags[0] & MONSTER1_UNIQUE) == 0 && name[0] != '\0') return name;
    }
    return monster_races.name_of(own);
}

using Syllables = std::span<const char* const>;

constexpr const char* style1_first[] = {"B", "D", "F", "G", "Gl", "H", "K", "L", "M", "N", "R", "S", "T", "Th", "V"};
constexpr const char* style1_middle[] = {"a", "e", "i", "o", "oi", "u"};
constexpr const char* style1_end[] = {"bur", "fur", "gan", "gnus", "gnar", "li", "lin", "lir",
                                      "mli", "nar", "nus", "rin", "ran", "sin", "sil", "sur"};
constexpr const char* style2_first[] = {"Al",  "An",  "Bal", "Bel", "Cal", "Cel", "El",  "Elr", "Elv", "Eow", "F",
                                        "Fal", "Fel", "Fin", "G",   "Gal", "Gel", "Gl",  "Is",  "Lan", "Leg", "N",
                                        "Nal", "Nel", "S",   "Sal", "Sel", "T",   "Tal", "Tel", "Thr", "Tin"};
constexpr const char* style2_middle[] = {"a",   "adrie", "ara",  "e",     "ebri", "ele", "ere", "i", "io",
                                         "ithra", "ilma", "il-Ga", "ili", "o",    "orfi", "u",   "y"};
constexpr const char* style2_end[] = {"l",    "las",   "lad", "ldor", "ldur", "linde", "lith", "mir", "n",
                                      "nd",   "ndel",  "ndil", "ndir", "nduil", "ng",  "mbor", "r",   "rith",
                                      "ril",  "riand", "rion", "s",   "thien", "viel", "wen",  "wyn"};

// Each span takes its length from its array, so a list can grow without a change elsewhere.
constexpr std::array<std::array<Syllables, 3>, 2> syllable_styles = {{
    {Syllables(style1_first), Syllables(style1_middle), Syllables(style1_end)},
    {Syllables(style2_first), Syllables(style2_middle), Syllables(style2_end)},
}};

}  // namespace

void describe_monster_subject(std::string& out, const MonsterRecord& monster) {
    describe_monster(out, monster, 0);
    const MonsterRace* race = monster_race_or_null(monster.race);
    if (race != nullptr && (race->flags[0] & MONSTER1_UNIQUE) && out.find(',') != std::string::npos) out += ',';
}

void describe_monster(std::string& out, const MonsterRecord& monster, int mode) {
    const MonsterRace* race = monster_race_or_null(monster.race);
    if (race == nullptr) {
        // Masking with 7 keeps the row inside the table's eight; mode 0 gives "it".
        out = pronouns[static_cast<size_t>(mode & 7)][neuter];
        return;
    }
    const bool hallucinating = player->hallucination > 0;
    const std::string name = hallucinating ? hallucinated_name(monster, *race) : monster_races.name_of(*race);

    // Assume-visible wins when both assume bits are set; the record decides when neither is.
    const bool seen = (mode & DESC_ASSUME_VISIBLE) != 0 || ((mode & DESC_ASSUME_HIDDEN) == 0 && monster.visible);
    const bool pronoun_wanted = (mode & (seen ? DESC_PRONOUN_IF_VISIBLE : DESC_PRONOUN_IF_HIDDEN)) != 0;
    // An unseen monster always ends here, but its gender shows only on request. For an unseen
    // female race, mode 0x12 reads row 2, column 2, "her"; mode 0x02 alone gives "its".
    if (!seen || pronoun_wanted) {
        out = pronouns[static_cast<size_t>(mode & 7)][pronoun_wanted ? gender_of(*race) : neuter];
        return;
    }

    if ((mode & DESC_REFLEXIVE) == DESC_REFLEXIVE) {
        out = pronouns[static_cast<size_t>(DESC_REFLEXIVE)][gender_of(*race)];
        return;
    }
    // A unique goes without an article only under its real name; a hallucinated one takes an
    // article like any other.
    if ((race->flags[0] & MONSTER1_UNIQUE) != 0 && !hallucinating) {
        out = name;
    } else if (mode & DESC_INDEFINITE_ARTICLE) {
        out = starts_with_vowel(name.c_str()) ? "an " : "a ";
        out += name;
    } else {
        out = (monster.status & STATUS_PET) ? "your " : "the ";
        out += name;
    }
    // Only the possessive bit without the objective one gets this far, because the pair returned
    // above as a reflexive.
    if (mode & DESC_POSSESSIVE) out += "'s";
}

void make_syllable_name(int style, std::string& out) {
    out.clear();
    // Any style other than 2 uses the first set. Draws of 0 from its three lists give "B", "a",
    // "bur", so "Babur".
    const auto& lists = syllable_styles[style == 2 ? 1 : 0];
    for (Syllables list : lists) out += list[static_cast<size_t>(rng_below(static_cast<int32_t>(list.size())))];
}
