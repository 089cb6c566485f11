/*
 * Writes what the player knows of a monster race as one flowing paragraph, and draws the header
 * line and the list of visible monsters. build_race_recall makes a Recall, which merges the
 * learned flags with those known without study, and passes it to the say_ functions. Each of these
 * adds sentences to the same text flow, so the order of the calls is the order of the paragraph,
 * and each must close its last sentence. With cheat_know the race's own record is filled with full
 * lore before the Recall is made, and normally restored after the last sentence.
 */
#include "monster/monster_recall.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <vector>

#include "monster/monster_damage.h"
#include "monster/race_phrases.h"
#include "player/player_record.h"
#include "player/side_panel.h"
#include "terminal/colours.h"
#include "terminal/format.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"

namespace {

// Indexes of the colour table.

constexpr int normal_speed = 110;
// Beyond this many kills the count is told as "hundreds".
constexpr int many_kills = 250;

// Flags the player knows of a race from the first sighting.
constexpr uint32_t always_known1 = MONSTER1_UNIQUE | MONSTER1_QUESTOR | MONSTER1_MALE | MONSTER1_FEMALE |
                                   MONSTER1_CHAR_MIMIC | MONSTER1_FRIENDS | MONSTER1_ESCORT | MONSTER1_ESCORTS;
constexpr uint32_t always_known3 = MONSTER3_AMBERITE | MONSTER3_SEMI_UNIQUE;
constexpr uint32_t always_known7 =
    MONSTER7_AQUATIC | MONSTER7_CAN_FLY | MONSTER7_FRIENDLY | MONSTER7_SILLY | MONSTER7_LITE_1 | MONSTER7_LITE_2;
// And those a kill tells.
constexpr uint32_t kill_known1 = MONSTER1_FORCE_DEPTH | MONSTER1_FORCE_MAXHP;
constexpr uint32_t kill_known3 = MONSTER3_ORC | MONSTER3_TROLL | MONSTER3_GIANT | MONSTER3_DRAGON | MONSTER3_DEMON |
                                 MONSTER3_UNDEAD | MONSTER3_EVIL | MONSTER3_ANIMAL | MONSTER3_GOOD;
constexpr uint32_t kill_known7 = MONSTER7_NOCTURNAL;

// Formats through the game's engine, which knows "%^s".
void say(int colour, const char* format, ...) {
    // The result is limited to this buffer and the format is interpreted, so the race description
    // goes through say_text instead, where a percent sign in it does no harm.
    char text[1024];
    va_list args;
    va_start(args, format);
    format_va(text, sizeof text, format, args);
    va_end(args);
    flow_text_colour(colour, text);
}

// Writes one lore text (the description) unformatted.
void say_text(int colour, const char* text) { flow_text_colour(colour, text); }

// The paragraph's view of one race: what is known of it, and its pronouns.
struct Recall {
    // This refers to the live record, but the masks below are computed once. Lore changed after
    // construction shows in the counters read through race and not in known.
    const MonsterRace& race;
    // Words 0 to 6 match the race's flag words; there is no room for word 7, so has() must not be
    // asked about it.
    std::array<uint32_t, 7> known{};
    const char* pronoun = "it";   // written through "%^s" where a sentence begins
    const char* possessive = "its";
    bool kills_known = false;

    // A lore bit counts only if the race really has the flag. The seventh word keeps its lore in a
    // field of its own, and so stands outside the loop.
    explicit Recall(const MonsterRace& r) : race(r) {
        for (size_t w = 0; w < 6; ++w) known[w] = r.flags[w] & r.lore_flags[w];
        known[6] = r.flags[6] & r.lore_flags7;
        // Any kill on record, or cheat_know, unlocks the kill_known masks just below as well as
        // the usual depth.
        kills_known = r.lore_total_kills != 0 || r.lore_armour_kills != 0 || cheat_know;
        known[0] |= r.flags[0] & (always_known1 | (kills_known ? kill_known1 : 0));
        known[2] |= r.flags[2] & (always_known3 | (kills_known ? kill_known3 : 0));
        known[6] |= r.flags[6] & (always_known7 | (kills_known ? kill_known7 : 0));
        // Runs after the merge because the sex flags are among those always known. Female is
        // tested first and wins if both are set.
        if (known[0] & MONSTER1_FEMALE) {
            pronoun = "she";
            possessive = "her";
        } else if (known[0] & MONSTER1_MALE) {
            pronoun = "he";
            possessive = "his";
        }
    }
    // True when at least one bit of the mask is known, so a mask of two flags asks for either of
    // them.
    bool has(int word, uint32_t bit) const { return (known[static_cast<size_t>(word)] & bit) != 0; }
    bool unique() const { return has(0, MONSTER1_UNIQUE); }
    // A sentence that begins with the pronoun.
    void begin() const { say(colour_white, "%^s", pronoun); }

    // The known phrases of a table, in order.
    template <size_t N>
    std::vector<const char*> phrases(const std::array<FlagPhrase, N>& table) const {
        return flag_phrases(known, table);
    }
};

// "first a, b, c last d": the joining words between a list's phrases.
void say_list(const std::vector<const char*>& list, const char* first, const char* last, int colour,
              int joiner_colour = colour_white) {
    // With " may ", " or " and three phrases this gives " may a, b or c". A single phrase gets
    // only the first joiner, so last is never written for it.
    for (size_t i = 0; i < list.size(); ++i) {
        if (i == 0) say_text(joiner_colour, first);
        else if (i + 1 < list.size()) say_text(colour_white, ", ");
        else say_text(colour_white, last);
        say_text(colour, list[i]);
    }
}

// "<Pronoun> can a, b and c.  " and the like; nothing for an empty list.
void say_sentence(const Recall& r, const std::vector<const char*>& list, const char* first, const char* last,
                  int colour, int joiner_colour = colour_white) {
    // Without this test an empty list would leave a lone pronoun and a full stop in the text.
    if (list.empty()) return;
    r.begin();
    say_list(list, first, last, colour, joiner_colour);
    say_text(colour_white, ".  ");
}

// Uniques, races with the semi-unique flag and common races have separate wordings. The first two
// judge by max_alive how many are gone, while common races go by the kill counters alone.
void say_kill_history(const Recall& r) {
    const MonsterRace& race = r.race;
    const int deaths = race.lore_ancestors_slain;
    const int kills = race.lore_kills;
    const int total = race.lore_total_kills;
    // A living unique that has slain no ancestor gets no sentence at all.
    if (r.unique()) {
        const bool dead = race.max_alive == 0;
        if (deaths > 0) {
            say(colour_white, "%^s has slain %d of your ancestors", r.pronoun, deaths);
            if (dead) {
                say(colour_white, ", but you have avenged %s!  ", deaths == 1 ? "him" : "them");
            } else {
                say_text(colour_white, ", ");
                say(colour_red, "who %s unavenged.  ", deaths == 1 ? "remains" : "remain");
            }
        } else if (dead) {
            say_text(colour_white, "You have slain this foe.  ");
        }
        return;
    }
    if (r.has(2, MONSTER3_SEMI_UNIQUE)) {
        // max_alive equal to the limit means none was killed, and 0 means all were. With a limit
        // of 5, max_alive 2, 3 kills and no deaths, the text says that 3 were slain but 2 still
        // remain.
        const int start = race.population_limit;
        const bool none_killed = race.max_alive == start;
        const bool all_killed = race.max_alive == 0;
        if (deaths > 0) {
            say(colour_white, "They have slain %d of your ancestors", deaths);
            if (none_killed) say(colour_white, ", who %s unavenged.  ", deaths == 1 ? "remains" : "remain");
            else if (all_killed) say(colour_white, ", but you have slain all %d of these creatures in return.  ", start);
            else say(colour_white, ", but you have slain %d of these creatures in return.  ", kills);
        } else if (all_killed) {
            say(colour_white, "You have slain all %d of these creatures.  ", start);
        } else if (none_killed) {
            say_text(colour_red, "No battles to the death are recalled.  ");
        } else {
            say(colour_white, "You have slain %d of these creatures, ", kills);
            say(colour_white, "but %d still %s.  ", race.max_alive, race.max_alive == 1 ? "remains" : "remain");
        }
        return;
    }
    const bool neuter = !r.has(0, MONSTER1_MALE | MONSTER1_FEMALE);
    if (deaths > 0) {
        // This first half is left out when only earlier characters have kills, because that branch
        // builds a sentence of its own and names the deaths at its end.
        if (kills > 0 || total == 0)
            say(colour_white, "%d of your ancestors %s been killed by these creatures, ", deaths,
                deaths == 1 ? "has" : "have");
        if (kills > 0) {
            // The limit is exclusive: 250 kills are still told as a number, and 251 as hundreds.
            if (neuter && kills > many_kills) say_text(colour_white, "and you have exterminated hundreds of the creatures.  ");
            else if (neuter) say(colour_white, "and you have exterminated at least %d of the creatures.  ", kills);
            else if (kills > many_kills) say_text(colour_white, "and you have slain hundreds in return.  ");
            else say(colour_white, "and you have killed at least %d in retribution.  ", kills);
        } else if (total > 0) {
            if (total > many_kills) say_text(colour_white, "Your ancestors have killed hundreds of these creatures, ");
            else say(colour_white, "Your ancestors have killed at least %d of these creatures, ", total);
            say(colour_white, "and they have killed %d of your ancestors.  ", deaths);
        } else {
            say(colour_red, "and %s is not ever known to have been defeated.  ", r.pronoun);
        }
    } else if (kills > 0) {
        if (kills > many_kills) say_text(colour_white, "You have killed hundreds of these creatures.  ");
        else say(colour_white, "You have killed at least %d of these creatures.  ", kills);
    } else if (total > 0) {
        if (total > many_kills) say_text(colour_white, "Your ancestors have killed hundreds of these creatures.  ");
        else say(colour_white, "Your ancestors have killed at least %d of these creatures.  ", total);
    } else {
        say_text(colour_white, "No battles to the death are recalled.  ");
    }
}

// The variable open tells whether a clause still waits for its end. A swimmer in the town reads
// "It lives in the town.  It can swim, and moves ...", while with nothing open the sentence starts
// from the pronoun.
void say_habitat_and_movement(const Recall& r, int speed) {
    const MonsterRace& race = r.race;
    bool open = false;
    // Level 0 is told without any kill; other levels wait for kills_known.
    if (race.level == 0) {
        say(colour_light_dark, "%^s lives in the town", r.pronoun);
        open = true;
    } else if (r.kills_known) {
        // One level counts as 50 feet, so level 12 is told as 600 feet.
        if (option_on(opt::depth_in_feet))
            say(colour_light_dark, "%^s is normally found at depths of %d feet", r.pronoun, race.level * 50);
        else say(colour_light_dark, "%^s is normally found on dungeon level %d", r.pronoun, race.level);
        open = true;
    }
    // An aquatic race is not said to swim, even if it has both flags.
    if (r.has(6, MONSTER7_CAN_SWIM) && !r.has(6, MONSTER7_AQUATIC)) {
        if (open) say_text(colour_white, ".  ");
        say(colour_light_blue, "%^s can swim", r.pronoun);
        open = true;
    }
    if (open) say(colour_white, ", and ");
    else say(colour_white, "%^s ", r.pronoun);
    if (r.has(6, MONSTER7_CAN_FLY)) say_text(colour_light_green, "flies");
    else say_text(colour_white, "moves");
    const bool rand25 = r.has(0, MONSTER1_RAND_25);
    const bool rand50 = r.has(0, MONSTER1_RAND_50);
    if (rand25 || rand50) {
        // Both random flags together make the strongest word; alone, the 50 flag gives "somewhat"
        // and the 25 flag "a bit".
        say_text(colour_light_blue, rand25 && rand50 ? " extremely" : rand50 ? " somewhat" : " a bit");
        say_text(colour_light_blue, " erratically");
        // The joining word is left out at normal speed, so the text runs on as "erratically at
        // normal speed".
        if (speed != normal_speed) say_text(colour_white, ", and");
    }
    // Speeds 111 to 120 are plainly quick, 121 to 130 very, and above that incredibly. Downward,
    // 100 to 109 is slow, 90 to 99 very, and 89 or less incredibly.
    if (speed > normal_speed) {
        if (speed > 130) say_text(colour_green, " incredibly");
        else if (speed > 120) say_text(colour_green, " very");
        say_text(colour_green, " quickly");
    } else if (speed == normal_speed) {
        say_text(colour_green, " at normal speed");
    } else {
        if (speed <= 89) say_text(colour_green, " incredibly");
        else if (speed <= 99) say_text(colour_green, " very");
        say_text(colour_green, " slowly");
    }
    if (r.has(0, MONSTER1_NEVER_MOVE)) say_text(colour_white, ", but does not deign to chase intruders");
    say_text(colour_white, ".  ");
}

// The teens are taken out first, since the last digit would turn 11 into "11st"; 21 still becomes
// "21st".
const char* ordinal_suffix(int level) {
    if (level >= 10 && level <= 19) return "th";
    switch (level % 10) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

// The adjectives come in table order, followed by a single noun.
void say_kill_value(const Recall& r) {
    say_text(colour_white, r.unique() ? "Killing this" : "A kill of this");
    if (r.has(1, MONSTER2_XXX2X1)) say_text(colour_white, " some property");
    constexpr std::array<FlagPhrase, 5> kinds = {{
        {2, MONSTER3_ANIMAL, " natural"},
        {2, MONSTER3_EVIL, " evil"},
        {2, MONSTER3_GOOD, " good"},
        {2, MONSTER3_UNDEAD, " undead"},
        {6, MONSTER7_AQUATIC, " aquatic"},
    }};
    for (const char* kind : r.phrases(kinds)) say_text(colour_light_blue, kind);
    // Several nouns can match, but only the first in the table is used, so its order decides
    // between them.
    const std::vector<const char*> noun = r.phrases(race_noun_phrases);
    if (noun.empty()) say_text(colour_white, " creature");
    else say_text(colour_light_blue, noun.front());
    int32_t whole = 0;
    uint32_t fraction = 0;
    kill_experience_parts(r.race, whole, fraction);
    // Turns a fraction counted in 65536ths into hundredths. The added 131 is about a fifth of a
    // hundredth and makes up for truncation: 655 gives 78600 / 65536 = 1, where without it the
    // result would be 0.
    const long cents = static_cast<long>(((fraction + 131) * 100) / 65536);
    // A worth of exactly 100 still shows its hundredths. Above that the number is shortened and
    // called approximate.
    if (whole > 100) {
        say(colour_white, " is worth about %ld points", static_cast<long>(keep_leading_digits(whole, 3)));
    } else {
        say(colour_white, " is worth %ld.%02ld point", static_cast<long>(whole), cents);
        if (whole != 1 || cents != 0) say_text(colour_white, "s");
    }
    const int level = player->level;
    // Eight, eleven and eighteen begin with a vowel sound and take "an".
    say(colour_white, " for a%s %lu%s level character.  ", (level == 8 || level == 11 || level == 18) ? "n" : "",
        static_cast<unsigned long>(level), ordinal_suffix(level));
}

void say_auras(const Recall& r) {
    const bool fire = r.has(1, MONSTER2_AURA_FIRE);
    const bool elec = r.has(1, MONSTER2_AURA_ELEC);
    const bool cold = r.has(2, MONSTER3_AURA_COLD);
    // The first match wins, so pairs with electricity have to come before the single auras. Fire
    // is tested before cold, so a race with both is described by its flames.
    const char* aura = fire && elec   ? "flames and electricity"
                       : cold && elec ? "ice and electricity"
                       : fire         ? "flames"
                       : cold         ? "ice"
                       : elec         ? "electricity"
                                      : nullptr;
    if (aura) say(colour_yellow, "%^s is surrounded by %s.  ", r.pronoun, aura);
    if (r.has(1, MONSTER2_REFLECTING)) say(colour_yellow, "%^s reflects bolt spells.  ", r.pronoun);
}

// At most one of these is told: escorts hide the group, and either hides the mimic.
void say_company(const Recall& r) {
    if (r.has(0, MONSTER1_ESCORT | MONSTER1_ESCORTS)) say(colour_white, "%^s usually appears with escorts.  ", r.pronoun);
    else if (r.has(0, MONSTER1_FRIENDS)) say(colour_white, "%^s usually appears in groups.  ", r.pronoun);
    else if (r.has(0, MONSTER1_CHAR_MIMIC)) say(colour_white, "%^s is a mimic.  ", r.pronoun);
}

// Innate attacks form a finished sentence. Breaths and spells share one: the breath part stays
// open so that the spells can join it, and the frequency and full stop serve both.
void say_spells(const Recall& r) {
    say_sentence(r, r.phrases(innate_phrases), " may ", " or ", colour_light_red);
    const std::vector<const char*> breaths = r.phrases(breath_phrases);
    if (!breaths.empty()) {
        r.begin();
        say_list(breaths, " may breathe ", " or ", colour_light_red);
    }
    const std::vector<const char*> spells = r.phrases(spell_phrases);
    if (!spells.empty()) {
        if (!breaths.empty()) say_text(colour_white, ", and is also");
        else say(colour_white, "%^s is", r.pronoun);
        say_text(colour_white, " magical, casting spells");
        if (r.has(1, MONSTER2_SMART)) say_text(colour_white, " intelligently");
        say_list(spells, " which ", " or ", colour_light_umber);
    }
    // Nothing was opened in this case, so the frequency and the full stop would hang loose.
    if (breaths.empty() && spells.empty()) return;
    const int casts = r.race.lore_innate_casts + r.race.lore_spell_casts;
    // The whole-number mean can be 0 even when one of the two is 1, and the divisions below need
    // it above 0.
    const int frequency = (r.race.innate_frequency + r.race.spell_frequency) / 2;
    // A race whose casting chance is nil has no "1 time in" to tell.
    if (frequency > 0) {
        // After more than 100 casts seen the exact mean is used, so 15 gives 1 time in 6. With
        // fewer it is first rounded up to a multiple of ten: 15 becomes 20 and gives about 1 time
        // in 5.
        if (casts > 100) say(colour_white, "; 1 time in %d", 100 / frequency);
        else if (casts > 0) say(colour_white, "; about 1 time in %d", 100 / ((frequency + 9) / 10 * 10));
    }
    say_text(colour_white, ".  ");
}

void say_defences(const Recall& r) {
    const MonsterRace& race = r.race;
    // Armour and life are learned together. Passing this test takes at least one kill that also
    // sets kills_known, so the fixed-life flag is known here whenever the race has it.
    if (race_armour_known(race)) {
        say(colour_white, "%^s has an armor rating of %d", r.pronoun, race.armour);
        if (r.has(0, MONSTER1_FORCE_MAXHP))
            say(colour_white, " and a life rating of %d.  ", race.hit_dice * race.hit_sides);
        else say(colour_white, " and a life rating of %dd%d.  ", race.hit_dice, race.hit_sides);
    }
    say_sentence(r, r.phrases(ability_phrases), " can ", " and ", colour_white);
    if (r.has(1, MONSTER2_INVISIBLE)) say(colour_light_blue, "%^s is invisible.  ", r.pronoun);
    if (r.has(1, MONSTER2_COLD_BLOOD)) say(colour_white, "%^s is cold blooded.  ", r.pronoun);
    if (r.has(1, MONSTER2_EMPTY_MIND)) say(colour_white, "%^s is not detected by telepathy.  ", r.pronoun);
    if (r.has(1, MONSTER2_WEIRD_MIND)) say(colour_white, "%^s is rarely detected by telepathy.  ", r.pronoun);
    if (r.has(1, MONSTER2_MULTIPLY)) {
        say(colour_white, "%^s ", r.pronoun);
        say_text(colour_light_green, "breeds explosively.  ");
    }
    if (r.has(1, MONSTER2_REGENERATE)) say(colour_white, "%^s regenerates quickly.  ", r.pronoun);
    say_sentence(r, r.phrases(weakness_phrases), " is hurt by ", " and ", colour_yellow);
    say_sentence(r, r.phrases(immunity_phrases), " resists ", " and ", colour_orange);
    // These two lists are not const because the teleport flag adds to one of them. It must do so
    // before they are written, or it would miss the joining words.
    std::vector<const char*> resists = r.phrases(resistance_phrases);
    std::vector<const char*> unaffected = r.phrases(unaffected_phrases);
    // A unique's resistance to teleportation is told as a state it cannot be put in.
    if (r.has(2, MONSTER3_RES_TELE)) {
        if (r.unique()) unaffected.push_back("teleported");
        else resists.push_back("teleportation");
    }
    say_sentence(r, resists, " resists ", " and ", colour_orange);
    say_sentence(r, unaffected, " cannot be ", " or ", colour_orange, colour_orange);
}

void say_alertness(const Recall& r) {
    const MonsterRace& race = r.race;
    // The square makes a few wakings enough: a sleep value of 50 needs 8, since 64 exceeds 50 and
    // 49 does not. A value of 0 needs one waking, or 10 kills in total.
    const bool known = race.lore_wakes * race.lore_wakes > race.sleep || race.lore_ignores == 255 ||
                       (race.sleep == 0 && race.lore_total_kills > 9) || cheat_know;
    if (!known) return;
    // Vision is counted in grids of ten feet, so 20 is told as 200 feet.
    say(colour_white, "%^s %s intruders, which %s may notice from %d feet.  ", r.pronoun, alertness_phrase(race.sleep),
        r.pronoun, race.vision * 10);
}

void say_drops(const Recall& r) {
    const MonsterRace& race = r.race;
    const int items = race.lore_item_drops;
    const int gold = race.lore_gold_drops;
    if (items == 0 && gold == 0) return;
    // One number serves both kinds, so 1 item and 4 gold drops read "up to 4 objects or
    // treasures".
    const int n = std::max(items, gold);
    say(colour_white, "%^s may carry", r.pronoun);
    // "a" waits for the next word to tell whether it takes an "n".
    bool pending_n = false;
    if (n == 1) {
        say_text(colour_white, " a");
        pending_n = true;
    } else if (n == 2) {
        say_text(colour_white, " one or two");
    } else {
        say(colour_white, " up to %d", n);
    }
    const char* quality = nullptr;
    if (r.has(0, MONSTER1_DROP_GREAT)) {
        quality = " exceptional";
    } else if (r.has(0, MONSTER1_DROP_GOOD)) {
        quality = " good";
        // "good" takes a plain "a", so the waiting "n" is dropped. "exceptional" keeps it, which
        // gives "an exceptional object".
        pending_n = false;
    }
    if (items > 0) {
        if (pending_n) say_text(colour_white, "n");
        pending_n = false;
        if (quality) say_text(colour_white, quality);
        say_text(colour_white, n == 1 ? " object" : " objects");
        // From here quality serves as the joiner for gold: the treasure follows with " or", and
        // the adjective is not repeated.
        quality = " or";
    }
    if (gold > 0) {
        // Gold alone with no adjective reads "a treasure", so the "n" has to go before the next
        // test.
        if (!quality) pending_n = false;
        if (pending_n) say_text(colour_white, "n");
        if (quality) say_text(colour_white, quality);
        say_text(colour_white, n == 1 ? " treasure" : " treasures");
    }
    say_text(colour_white, ".  ");
}

void say_blows(const Recall& r) {
    const MonsterRace& race = r.race;
    // The slots are gathered first so that the loop below knows which blow is last. Slots with no
    // method, or never seen in use, are skipped.
    std::vector<int> told;
    for (int i = 0; i < MONSTER_BLOWS; ++i)
        if (race.blows[static_cast<size_t>(i)].method != 0 && race.lore_blows[static_cast<size_t>(i)] != 0) told.push_back(i);
    for (size_t n = 0; n < told.size(); ++n) {
        const MonsterBlow& blow = race.blows[static_cast<size_t>(told[n])];
        if (n == 0) say(colour_white, "%^s can ", r.pronoun);
        else if (n + 1 < told.size()) say_text(colour_white, ", ");
        else say_text(colour_white, ", and ");
        const char* method = blow_method_phrase(blow.method);
        say_text(colour_white, method ? method : "do something weird");
        const char* effect = blow_effect_phrase(blow.effect);
        if (effect) {
            say_text(colour_white, " to ");
            say_text(colour_light_red, effect);
        }
        // The knowledge test takes the slot number from told, not n, since skipped slots make the
        // two differ.
        if (blow.dice != 0 && race_blow_damage_known(race, told[n])) {
            say_text(colour_white, " with damage");
            say(colour_white, " %dd%d", blow.dice, blow.sides);
        }
    }
    // The claim of no physical attacks is made only when no blow was told and the flag is known.
    if (!told.empty()) say_text(colour_white, ".  ");
    else if (r.has(0, MONSTER1_NEVER_BLOW)) say(colour_light_blue, "%^s has no physical attacks.  ", r.pronoun);
    else say(colour_red, "Nothing is known about %s attack.  ", r.possessive);
}

// The lore a race would have if the player knew everything of it.
void fill_full_lore(MonsterRace& race) {
    // 255 in lore_ignores is one of the values say_alertness accepts as full knowledge. The kill
    // counters are not filled, so the kill history stays true to play.
    race.lore_wakes = race.lore_ignores = 255;
    for (int i = 0; i < MONSTER_BLOWS; ++i) {
        const MonsterBlow& blow = race.blows[static_cast<size_t>(i)];
        if (blow.method != 0 || blow.effect != 0) race.lore_blows[static_cast<size_t>(i)] = 255;
    }
    const uint32_t f1 = race.flags[0];
    auto count = [f1](uint32_t bit) { return (f1 & bit) ? 1 : 0; };
    // Adds up the most each drop flag can yield, a 4d2 drop counting 8. A race with the 4D2 and 90
    // flags gets 8 + 1 = 9.
    const int drops = 8 * count(MONSTER1_DROP_4D2) + 6 * count(MONSTER1_DROP_3D2) + 4 * count(MONSTER1_DROP_2D2) +
                      2 * count(MONSTER1_DROP_1D2) + count(MONSTER1_DROP_90) + count(MONSTER1_DROP_60);
    race.lore_item_drops = static_cast<uint8_t>((f1 & MONSTER1_ONLY_GOLD) ? 0 : drops);
    race.lore_gold_drops = static_cast<uint8_t>((f1 & MONSTER1_ONLY_ITEM) ? 0 : drops);
    // Together these pass the 100 casts that say_spells asks for, so the exact frequency is told.
    race.lore_innate_casts = race.lore_spell_casts = 255;
    for (size_t w = 0; w < race.lore_flags.size(); ++w) race.lore_flags[w] = race.flags[w];
    race.lore_flags7 = race.flags[6];
}

// Index 0 is refused as well as anything past the end of the table.
bool race_usable(int race) { return race > 0 && static_cast<size_t>(race) < monster_races.count; }

// The race's two symbols as the header and the list write them.
void emit_symbols(const MonsterRace& race) {
    // Either option turns both symbols white; the characters themselves stay the same.
    const bool plain = !option_on(opt::use_color) || option_on(opt::ironman_drusk);
    const auto attr = [](int colour) { return static_cast<uint8_t>(colour); };
    terminal_emit_text(-1, attr(colour_white), " ('");
    terminal_emit_char(attr(plain ? colour_white : race.default_colour), static_cast<char>(race.default_symbol));
    terminal_emit_text(-1, attr(colour_white), "')");
    terminal_emit_text(-1, attr(colour_white), "/('");
    terminal_emit_char(attr(plain ? colour_white : race.display_colour), static_cast<char>(race.display_symbol));
    terminal_emit_text(-1, attr(colour_white), "'):");
}

void emit_wizard_index(int race) {
    if (!player->wizard) return;
    char index[16];
    format_into(index, sizeof index, "%d", race);
    terminal_emit_text(-1, static_cast<uint8_t>(colour_white), " (");
    terminal_emit_text(-1, static_cast<uint8_t>(apply_colour_rule(colour_light_blue)), index);
    terminal_emit_text(-1, static_cast<uint8_t>(colour_white), ")");
}

void emit_race_name(int race, int colour) {
    char name[160];
    format_into(name, sizeof name, "%^s", monster_races.name_of(monster_races.records[race]));
    terminal_emit_text(-1, static_cast<uint8_t>(apply_colour_rule(colour)), name);
}

}  // namespace

// Both divisions drop the remainder and the count must exceed the result. At level 30 a common
// race needs more than 304 / 34 = 8 kills, so 9; a unique needs more than 304 / 75 = 4, so 5.
// Deeper races are learned from fewer kills.
bool race_armour_known(const MonsterRace& race) {
    const int level = race.level;
    const int kills = race.lore_armour_kills;
    if (kills > 304 / (level + 4)) return true;
    return (race.flags[0] & MONSTER1_UNIQUE) && kills > 304 / (38 + (5 * level) / 4);
}

// The more a blow can do, the more often it must be seen. For 3d6 at level 20 the limit is 80 * 18
// = 1440, and each sighting counts 24, so 61 are needed; a unique counts double and needs 31.
bool race_blow_damage_known(const MonsterRace& race, int blow) {
    if (blow < 0 || blow >= MONSTER_BLOWS) return false;
    const long level = race.level;
    const long seen = race.lore_blows[static_cast<size_t>(blow)];
    const MonsterBlow& b = race.blows[static_cast<size_t>(blow)];
    const long damage = static_cast<long>(b.dice) * b.sides;
    if ((4 + level) * seen > 80 * damage) return true;
    return (race.flags[0] & MONSTER1_UNIQUE) && (4 + level) * 2 * seen > 80 * damage;
}

void build_race_recall(int race_index, bool keep_lore) {
    if (!race_usable(race_index)) return;
    MonsterRace& race = monster_races.records[race_index];
    // Must be copied before fill_full_lore overwrites the record, and the Recall must be made
    // after it, since its masks are taken at construction.
    const MonsterRace saved = race;
    if (cheat_know) fill_full_lore(race);
    const Recall r(race);
    // Nightmare mode changes the wording as well: a race of speed 120 becomes 125 and is told as
    // "very quickly".
    const int speed = race.speed + (option_on(opt::ironman_nightmare) ? 5 : 0);

    say_kill_history(r);
    say_text(colour_white, monster_races.text_of(race));
    say_text(colour_white, "  ");
    say_habitat_and_movement(r, speed);
    if (race.lore_total_kills > 0 || cheat_know) say_kill_value(r);
    say_auras(r);
    say_company(r);
    say_spells(r);
    say_defences(r);
    say_alertness(r);
    say_drops(r);
    say_blows(r);
    // The quest flag is known from the start, so lore_seen is what holds this line back until the
    // race has been seen.
    if (r.has(0, MONSTER1_QUESTOR) && race.lore_seen != 0)
        say_text(colour_light_green, "You feel an intense desire to kill this monster...  ");
    say_text(colour_white, "\n");
    // Comes after the last sentence, since r reads the same record. With keep_lore the full
    // knowledge stays in the race table for good.
    if (cheat_know && !keep_lore) race = saved;
}

void show_monster_header(int race_index) {
    if (!race_usable(race_index)) return;
    const MonsterRace& race = monster_races.records[race_index];
    terminal_blank_run(0, 0, 255);
    terminal_move_cursor(0, 0);
    if ((race.flags[0] & MONSTER1_UNIQUE) == 0) terminal_emit_text(-1, static_cast<uint8_t>(colour_white), "The ");
    emit_race_name(race_index, colour_white);
    emit_symbols(race);
    emit_wizard_index(race_index);
}

// The paragraph starts on row 1 and leaves row 0 to the header, which is drawn after it. An
// unusable race index leaves both out, though the line is still cleared.
void show_monster_recall(int race, bool keep_lore) {
    show_message(nullptr);
    put_line("", 1, 0);
    place_cursor(1, 0);
    build_race_recall(race, keep_lore);
    show_monster_header(race);
}

// Differs from show_monster_recall in blanking everything first and in never keeping the full
// lore.
void show_monster_recall_window(int race) {
    terminal_blank_all();
    place_cursor(1, 0);
    build_race_recall(race, false);
    show_monster_header(race);
}

void draw_visible_monsters_window() {
    int width = 0, height = 0;
    terminal_dimensions(&width, &height);
    terminal_blank_all();
    int row = 0;
    // Clamped to the table, so a max_seen_race beyond it cannot index past the last record.
    const int highest = std::min<int>(player->max_seen_race, static_cast<int>(monster_races.count) - 1);
    // Runs from the highest index down and stops when the rows are used up, so in a low window the
    // races with the lowest indexes are left out.
    for (int index = highest; index > 0 && row < height; --index) {
        const MonsterRace& race = monster_races.records[index];
        if (race.visible_count <= 0) continue;
        terminal_move_cursor(0, row++);
        emit_race_name(index, (race.flags[0] & MONSTER1_UNIQUE) ? colour_light_blue : colour_white);
        emit_symbols(race);
        emit_wizard_index(index);
        char count[16];
        format_into(count, sizeof count, "[%d]", race.visible_count);
        terminal_emit_text(-1, static_cast<uint8_t>(colour_white), count);
    }
}
