/*
 * Writes two monster listings, a table with one line per race and a full description in prose,
 * both in the order given by races_in_level_order. The prose is put together from small fragments:
 * the wrap functions each add their part of a race's description, and write_wrapped_spoiler_text
 * gathers the characters into wrap_line and prints a line whenever it is full. That line is shared
 * state that outlives each call, so a description has to end with a null text, which prints the
 * remainder and resets it.
 */
#include "debug/monster_spoilers.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "data/monster_race_file.h"
#include "debug/spoiler_files.h"
#include "game/generic_sort.h"
#include "game/symbol_commands.h"
#include "game/version.h"
#include "monster/race_phrases.h"
#include "terminal/format.h"

namespace {

// The most characters wrap_line holds before the next one forces a break.
constexpr size_t wrap_width = 75;

// The line being gathered and where its last blank stands (npos: none).
std::string wrap_line;
// An index into wrap_line, so it has to be reset whenever the line is replaced or cleared.
size_t wrap_blank = std::string::npos;

// Prints the gathered line. With at_blank the unfinished word after the last blank moves to the
// next line: "the quick bro" prints "the quick" and keeps "bro". A line without a blank is printed
// whole, cutting the word.
void break_line(bool at_blank) {
    std::string carried;
    if (at_blank && wrap_blank != std::string::npos) {
        carried = wrap_line.substr(wrap_blank + 1);
        wrap_line.resize(wrap_blank);
    }
    std::fprintf(spoiler_file, "%s\n", wrap_line.c_str());
    wrap_line = carried;
    wrap_blank = std::string::npos;
}

}  // namespace

// Fragments are joined exactly as they come, so callers supply their own blanks, and a word may be
// spread over several calls.
void write_wrapped_spoiler_text(const char* text) {
    // Null ends a paragraph: trailing blanks go, the rest is printed with an empty line after it,
    // and the state is cleared for the next one. If nothing is left, only the empty line is
    // written.
    if (!text) {
        while (!wrap_line.empty() && wrap_line.back() == ' ') wrap_line.pop_back();
        if (wrap_line.empty()) std::fputc('\n', spoiler_file);
        else std::fprintf(spoiler_file, "%s\n\n", wrap_line.c_str());
        wrap_line.clear();
        wrap_blank = std::string::npos;
        return;
    }
    for (const char* at = text; *at; ++at) {
        const bool newline = *at == '\n';
        // Anything outside printable ASCII turns into a blank, so it also counts as a place to
        // break.
        const char ch = (*at >= 32 && *at < 127) ? *at : ' ';
        const bool blank = ch == ' ';
        // Breaks at a newline, at a full line, or at a blank once 73 characters are there. In the
        // first and last case the word is complete, so nothing is carried over; only an ordinary
        // character on a full line takes its unfinished word along.
        if (newline || wrap_line.size() >= wrap_width || (blank && wrap_line.size() >= wrap_width - 2))
            break_line(!blank && !newline);
        // The newline has done its work by breaking the line and is not stored.
        if (newline) continue;
        // A blank never starts a line.
        if (blank && wrap_line.empty()) continue;
        // Taken before the append, so the index is that of the blank itself.
        if (blank) wrap_blank = wrap_line.size();
        wrap_line += ch;
    }
}

// The formatted piece has to fit in 1024 bytes, which is why long texts go to
// write_wrapped_spoiler_text directly.
void write_wrapped_spoiler_format(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    format_va(text, sizeof text, format, args);
    va_end(args);
    write_wrapped_spoiler_text(text);
}

namespace {

// Every race with a name, by level, then experience, then index.
std::vector<int> races_in_level_order() {
    std::vector<int> races;
    // Starts at 1, and a race with an empty name is left out of both listings.
    for (size_t i = 1; i < monster_races.count; ++i)
        if (*monster_races.name_of(monster_races.records[i])) races.push_back(static_cast<int>(i));
    uint16_t mode = 2;
    // The sort gets its comparison and swap through these two global hooks, so both must be set
    // before the call. They keep these values afterwards.
    sort_compare_hook = compare_monster_races;
    sort_swap_hook = swap_monster_races;
    sort_by_hooks(races.data(), &mode, static_cast<int>(races.size()));
    return races;
}

// The name is padded and cut to 40 characters and the last column cut to 11, so long entries
// cannot push the table out of line.
constexpr const char* brief_format = "%-40.40s%4s%4s%6s%8s%4s  %11.11s\n";

// "+0" for normal speed and above, "-1" for one below it.
void format_speed(char* text, size_t size, const MonsterRace& race) {
    // Speed 110 is normal: 120 gives "+10", 110 gives "+0" and 100 gives "-10".
    if (race.speed > 109) format_into(text, size, "+%d", race.speed - 110);
    else format_into(text, size, "-%d", 110 - race.speed);
}

// The hit points as a number where they never vary, else as dice.
void format_hit_points(char* text, size_t size, const MonsterRace& race) {
    // 30d10 prints as "300" for a race with the maximum forced, else as "30d10"; 25d1 prints as
    // "25" either way.
    if ((race.flags[0] & MONSTER1_FORCE_MAXHP) || race.hit_sides == 1)
        format_into(text, size, "%d", race.hit_dice * race.hit_sides);
    else
        format_into(text, size, "%dd%d", race.hit_dice, race.hit_sides);
}

}  // namespace

void write_monster_brief_spoiler(const char* name) {
    write_spoiler_file(name, [] {
        std::fprintf(spoiler_file, "Monster Spoilers for %s Version %s\n", game_version_name, game_version);
        std::fputs("-------------------------------------------\n\n", spoiler_file);
        std::fprintf(spoiler_file, brief_format, "Name", "Lev", "Rar", "Spd", "Hp", "Ac", "Visual Info");
        std::fprintf(spoiler_file, brief_format, "----", "---", "---", "---", "--", "--", "-----------");
        for (int index : races_in_level_order()) {
            const MonsterRace& race = monster_races.records[index];
            const char* race_name = monster_races.name_of(race);
            char title[96], level[8], rarity[8], speed[8], hp[16], armour[8], visual[32];
            // The quest mark is tested first, so a unique that is also a questor shows "[Q]".
            if (race.flags[0] & MONSTER1_QUESTOR) format_into(title, sizeof title, "[Q] %s", race_name);
            else if (race.flags[0] & MONSTER1_UNIQUE) format_into(title, sizeof title, "[U] %s", race_name);
            else format_into(title, sizeof title, "The %s", race_name);
            format_into(level, sizeof level, "%d", race.level);
            format_into(rarity, sizeof rarity, "%d", race.rarity);
            format_speed(speed, sizeof speed, race);
            format_hit_points(hp, sizeof hp, race);
            format_into(armour, sizeof armour, "%d", race.armour);
            format_into(visual, sizeof visual, "%s '%c'", spoiler_colour_name(race.default_colour),
                        static_cast<char>(race.default_symbol));
            std::fprintf(spoiler_file, brief_format, title, level, rarity, speed, hp, armour, visual);
        }
        std::fputs("\n", spoiler_file);
    });
}

namespace {

// The spoiler tells every arrow and missile in the plural, and a few spells
// in words of its own.
constexpr std::array<FlagPhrase, 2> own_innate_words = {{
    {3, MONSTER4_ARROW_1, "fire arrows"},
    {3, MONSTER4_ARROW_3, "fire missiles"},
}};
// The first number of a row is the index into race.flags: 4 goes with the MONSTER5 bits and 5 with
// MONSTER6.
constexpr std::array<FlagPhrase, 7> own_spell_words = {{
    {4, MONSTER5_BA_POIS, "produce poison balls"},
    {4, MONSTER5_BA_MANA, "produce mana storms"},
    {4, MONSTER5_BA_DARK, "produce darkness storms"},
    {5, MONSTER6_ANIM_DEAD, "raise dead"},
    {5, MONSTER6_S_HI_UNDEAD, "summon greater undead"},
    {5, MONSTER6_S_HI_DRAGON, "summon ancient dragons"},
    {5, MONSTER6_S_UNIQUE, "summon unique monsters"},
}};
// Combined at compile time, so the shared phrase tables keep their own wording for other users.
constexpr auto innate_attacks = with_phrases(innate_phrases, own_innate_words);
constexpr auto spells = with_phrases(spell_phrases, own_spell_words);

// Each word brings its leading blank, so several can follow "This" in a row, as in "This evil
// undead".
constexpr std::array<FlagPhrase, 5> kinds = {{
    {1, MONSTER2_XXX2X1, " something"},
    {2, MONSTER3_ANIMAL, " natural"},
    {2, MONSTER3_EVIL, " evil"},
    {2, MONSTER3_GOOD, " good"},
    {2, MONSTER3_UNDEAD, " undead"},
}};

// Sentences of their own, each after the capitalised pronoun.
constexpr std::array<FlagPhrase, 6> traits = {{
    {1, MONSTER2_INVISIBLE, " is invisible.  "},
    {1, MONSTER2_COLD_BLOOD, " is cold blooded.  "},
    {1, MONSTER2_EMPTY_MIND, " is not detected by telepathy.  "},
    {1, MONSTER2_WEIRD_MIND, " is rarely detected by telepathy.  "},
    {1, MONSTER2_MULTIPLY, " breeds explosively.  "},
    {1, MONSTER2_REGENERATE, " regenerates quickly.  "},
}};

// Short name for the call that nearly every line below makes.
void wrap(const char* text) { write_wrapped_spoiler_text(text); }

// "first a, b last c"; nothing for an empty list.
void wrap_list(const std::vector<const char*>& words, const char* first, const char* last) {
    // With " can " and " and ", three words give " can a, b and c", two give " can a and b", and
    // one uses only the first joint.
    for (size_t i = 0; i < words.size(); ++i) {
        wrap(i == 0 ? first : i + 1 < words.size() ? ", " : last);
        wrap(words[i]);
    }
}

// The list as a sentence of its own after the pronoun; nothing when empty.
void wrap_sentence(const char* pronoun, const std::vector<const char*>& words, const char* first, const char* last) {
    // Returns before the pronoun is written; otherwise an empty list would leave a lone "It".
    if (words.empty()) return;
    wrap(pronoun);
    wrap_list(words, first, last);
    wrap(".  ");
}

// Always writes one whole sentence, since the noun and the manner of moving both have a fallback.
void wrap_kind_and_movement(const MonsterRace& race) {
    const uint32_t f1 = race.flags[0];
    wrap("This");
    for (const char* kind : flag_phrases(race.flags, kinds)) wrap(kind);
    // Only the first matching noun is used, however many flags match; " creature" stands in when
    // none does.
    const std::vector<const char*> noun = flag_phrases(race.flags, race_noun_phrases);
    wrap(noun.empty() ? " creature" : noun.front());
    wrap(" moves");
    // The two bits add up, so the case with both must be tested before either alone.
    if ((f1 & MONSTER1_RAND_25) && (f1 & MONSTER1_RAND_50)) wrap(" extremely erratically");
    else if (f1 & MONSTER1_RAND_50) wrap(" somewhat erratically");
    else if (f1 & MONSTER1_RAND_25) wrap(" a bit erratically");
    else wrap(" normally");
    if (f1 & MONSTER1_NEVER_MOVE) wrap(", but does not deign to chase intruders");
    wrap(".  ");
}

void wrap_nature(const MonsterRace& race, const char* he) {
    const uint32_t f1 = race.flags[0], f2 = race.flags[1], f3 = race.flags[2];
    if (race.level == 0 || (f1 & MONSTER1_FORCE_DEPTH)) write_wrapped_spoiler_format("%s is never found out of depth.  ", he);
    if (f1 & MONSTER1_FORCE_SLEEP) write_wrapped_spoiler_format("%s is always created sluggish.  ", he);
    if (f2 & MONSTER2_AURA_FIRE) write_wrapped_spoiler_format("%s is surrounded by flames.  ", he);
    if (f3 & MONSTER3_AURA_COLD) write_wrapped_spoiler_format("%s is surrounded by ice.  ", he);
    if (f2 & MONSTER2_AURA_ELEC) write_wrapped_spoiler_format("%s is surrounded by electricity.  ", he);
    if (f2 & MONSTER2_REFLECTING) write_wrapped_spoiler_format("%s reflects bolt spells.  ", he);
    // One escort bit is enough for the sentence, and the plural wins when both are set.
    if (f1 & (MONSTER1_ESCORT | MONSTER1_ESCORTS))
        write_wrapped_spoiler_format("%s usually appears with %s", he, (f1 & MONSTER1_ESCORTS) ? "escorts.  " : "an escort.  ");
    if (f1 & MONSTER1_CHAR_MIMIC) write_wrapped_spoiler_format("%s is a mimic.  ", he);
}

// The innate attacks form a sentence of their own, while breaths and spells share one: "It may
// breathe ... powerfully, and is also magical, casting spells which ...". The end of that shared
// sentence is written only after both parts are known.
void wrap_magic(const MonsterRace& race, const char* he) {
    wrap_sentence(he, flag_phrases(race.flags, innate_attacks), " may ", " or ");
    const std::vector<const char*> breaths = flag_phrases(race.flags, breath_phrases);
    if (!breaths.empty()) {
        wrap(he);
        wrap_list(breaths, " may breathe ", " or ");
        if (race.flags[1] & MONSTER2_WIDE_BREATH) wrap(" powerfully");
    }
    const std::vector<const char*> casts = flag_phrases(race.flags, spells);
    if (!casts.empty()) {
        // After a breath the sentence is still open and is continued; without one it has to start
        // with the pronoun.
        if (!breaths.empty()) {
            wrap(", and is also");
        } else {
            wrap(he);
            wrap(" is");
        }
        wrap(" magical, casting spells");
        if (race.flags[1] & MONSTER2_SMART) wrap(" intelligently");
        wrap_list(casts, " which ", " or ");
    }
    // No sentence has been started in this case, so there is none to end.
    if (breaths.empty() && casts.empty()) return;
    // A race that never casts has no "1 time in" to tell.
    const int frequency = race.innate_frequency + race.spell_frequency;
    // The average of the two percentages turned into odds: 10 and 10 give 200 / 20, "1 time in
    // 10". The test also keeps the division away from 0.
    if (frequency > 0) write_wrapped_spoiler_format("; 1 time in %d.  ", 200 / frequency);
    else wrap(".  ");
}

// Each list becomes its own sentence and vanishes when empty, so a race without any of these flags
// adds nothing.
void wrap_defences(const MonsterRace& race, const char* he) {
    std::vector<const char*> abilities = flag_phrases(race.flags, ability_phrases);
    wrap_sentence(he, abilities, " can ", " and ");
    for (const char* trait : flag_phrases(race.flags, traits)) {
        wrap(he);
        wrap(trait);
    }
    wrap_sentence(he, flag_phrases(race.flags, weakness_phrases), " is hurt by ", " and ");
    wrap_sentence(he, flag_phrases(race.flags, immunity_phrases), " resists ", " and ");
    std::vector<const char*> resists = flag_phrases(race.flags, resistance_phrases);
    std::vector<const char*> unaffected = flag_phrases(race.flags, unaffected_phrases);
    // Handled outside the tables because one flag can feed two lists: every such race resists
    // teleportation, and a unique one also "cannot be teleported". Pushed last, it closes each
    // list.
    if (race.flags[2] & MONSTER3_RES_TELE) {
        resists.push_back("teleportation");
        if (race.flags[0] & MONSTER1_UNIQUE) unaffected.push_back("teleported");
    }
    wrap_sentence(he, resists, " resists ", " and ");
    wrap_sentence(he, unaffected, " cannot be ", " or ");
}

// Adds up the most objects each drop flag can yield, then words the total. DROP_60 with DROP_2D2
// makes 1 + 4, told as " up to 5".
void wrap_drops(const MonsterRace& race, const char* he) {
    const uint32_t f1 = race.flags[0];
    unsigned n = 0;
    if (f1 & MONSTER1_DROP_60) n += 1;
    if (f1 & MONSTER1_DROP_90) n += 2;
    if (f1 & MONSTER1_DROP_1D2) n += 2;
    if (f1 & MONSTER1_DROP_2D2) n += 4;
    if (f1 & MONSTER1_DROP_3D2) n += 6;
    if (f1 & MONSTER1_DROP_4D2) n += 8;
    // Without a drop flag there is no sentence, even if a quality flag is set.
    if (n == 0) return;
    wrap(he);
    wrap(" will carry");
    if (n == 1) wrap(" a");
    else if (n == 2) wrap(" one or two");
    else write_wrapped_spoiler_format(" up to %u", n);
    // The first match decides the wording, so a great drop hides a good one, and both hide the
    // restriction to items or gold.
    if (f1 & MONSTER1_DROP_GREAT) {
        // Fragments join without a blank, so this turns the " a" already written into " an".
        if (n == 1) wrap("n");
        wrap(" exceptional object");
    } else if (f1 & MONSTER1_DROP_GOOD) {
        wrap(" good object");
    } else if (f1 & MONSTER1_DROP_USEFUL) {
        wrap(" useful object");
    } else if (f1 & MONSTER1_ONLY_ITEM) {
        wrap(" object");
    } else if (f1 & MONSTER1_ONLY_GOLD) {
        wrap(" treasure");
    } else {
        wrap(" object");
        // This wording has two nouns: the first gets its plural here and "treasure" gets it from
        // the shared line after the chain.
        if (n > 1) wrap("s");
        wrap(" or treasure");
    }
    if (n > 1) wrap("s");
    if (f1 & MONSTER1_DROP_CHOSEN) wrap(", in addition to chosen objects");
    wrap(".  ");
}

// Counts the used blows first, so that the loop can tell the last one and put ", and " before it.
// Three blows read "a, b, and c", and two read "a, and b".
void wrap_blows(const MonsterRace& race, const char* he) {
    size_t count = 0;
    for (const MonsterBlow& blow : race.blows)
        if (blow.method) ++count;
    size_t told = 0;
    for (const MonsterBlow& blow : race.blows) {
        // A blow without a method is an empty slot; it is skipped here as it was in the count.
        if (!blow.method) continue;
        if (told == 0) {
            wrap(he);
            wrap(" can ");
        } else {
            wrap(told + 1 < count ? ", " : ", and ");
        }
        ++told;
        const char* method = blow_method_phrase(blow.method);
        wrap(method ? method : "???");
        // Without an effect the damage is not told either, even when the blow has dice.
        if (!blow.effect) continue;
        const char* effect = blow_effect_phrase(blow.effect);
        wrap(" to ");
        wrap(effect ? effect : "???");
        if (blow.dice && blow.sides) {
            wrap(" with damage");
            // One-sided dice always give the same total, so 5d1 is told as " 5".
            if (blow.sides == 1) write_wrapped_spoiler_format(" %d", blow.dice);
            else write_wrapped_spoiler_format(" %dd%d", blow.dice, blow.sides);
        }
    }
    // The sentence on having no attacks needs the flag; a race with no blows and no flag gets
    // neither.
    if (told > 0) wrap(".  ");
    else if (race.flags[0] & MONSTER1_NEVER_BLOW) write_wrapped_spoiler_format("%s has no physical attacks.  ", he);
}

// Writes one race as one paragraph: two heading lines ended by newlines, the race's own text, then
// the sentences of the helpers in a fixed order. The helpers leave two blanks after a sentence so
// the next can follow directly.
void wrap_race(int index) {
    const MonsterRace& race = monster_races.records[index];
    const uint32_t f1 = race.flags[0];
    const char* he = (f1 & MONSTER1_FEMALE) ? "She" : (f1 & MONSTER1_MALE) ? "He" : "It";
    // Despite its name it holds the lower-case subject form, used inside a sentence: "which she
    // may notice".
    const char* him = (f1 & MONSTER1_FEMALE) ? "she" : (f1 & MONSTER1_MALE) ? "he" : "it";
    wrap((f1 & MONSTER1_QUESTOR) ? "[Q] " : (f1 & MONSTER1_UNIQUE) ? "[U] " : "The ");
    write_wrapped_spoiler_format("%s  (", monster_races.name_of(race));
    wrap(spoiler_colour_name(race.default_colour));
    write_wrapped_spoiler_format(" '%c')\n", static_cast<char>(race.default_symbol));
    char speed[8], hp[16];
    format_speed(speed, sizeof speed, race);
    format_hit_points(hp, sizeof hp, race);
    write_wrapped_spoiler_format("=== Num:%d  Lev:%d  Rar:%d  Spd:%s  Hp:%s  Ac:%d  Exp:%ld\n", index, race.level,
                                 race.rarity, speed, hp, race.armour, static_cast<long>(race.experience));
    // Passed as plain text, so a percent sign in it is not taken for a format and the 1024-byte
    // buffer does not limit it.
    wrap(monster_races.text_of(race));
    wrap("  ");
    wrap_kind_and_movement(race);
    wrap_nature(race, he);
    wrap_magic(race, he);
    wrap_defences(race, he);
    wrap(he);
    wrap(" ");
    wrap(alertness_phrase(race.sleep));
    // Vision is held in grids of ten feet: 20 is told as 200 feet.
    write_wrapped_spoiler_format(" intruders, which %s may notice from %d feet.  ", him, race.vision * 10);
    wrap_drops(race, he);
    wrap_blows(race, he);
    // Prints what is still gathered; without it the next race would continue on this one's last
    // line.
    wrap(nullptr);
}

}  // namespace

void write_monster_full_spoiler(const char* name) {
    write_spoiler_file(name, [] {
        write_spoiler_title("Monster Spoilers for %s Version %s");
        write_spoiler_blank_lines(1);
        // The wrapping state is empty before each race, because wrap_race ends by flushing it.
        for (int index : races_in_level_order()) wrap_race(index);
    });
}
