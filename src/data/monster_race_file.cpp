/*
 * Turns race text lines into MonsterRace records and copies those records to and from a fixed byte
 * layout. The generic loader gets everything through the descriptor: it allocates the array,
 * parses the text or reads cached records, and calls back into the functions here. While parsing,
 * race_line sends each line to the record that monster_races.current points at, and the line's
 * letter picks the parser. Most parsers check a whole line before storing any of it.
 */
#include "data/monster_race_file.h"

#include <cstdlib>
#include <cstring>

#include "data/array_limits.h"
#include "data/terrain_file.h"

InfoArray<MonsterRace> monster_races;

// A name's position is the number stored in the blow, so entries may not be reordered. If
// BLOW_METHOD_COUNT exceeded the names given, the rest would be null pointers that find_name
// passes to strcmp.
const std::array<const char*, BLOW_METHOD_COUNT> blow_method_names = {
    "",      "HIT",    "TOUCH",  "PUNCH",  "KICK",  "CLAW",    "BITE",  "STING", "XXX1",
    "BUTT",  "CRUSH",  "ENGULF", "CHARGE", "CRAWL", "DROOL",   "SPIT",  "EXPLODE",
    "GAZE",  "WAIL",   "SPORE",  "XXX4",   "BEG",   "INSULT",  "MOAN",  "SHOW",
};

const std::array<const char*, BLOW_EFFECT_COUNT> blow_effect_names = {
    "",         "HURT",     "POISON",   "UN_BONUS", "UN_POWER", "EAT_GOLD", "EAT_ITEM",
    "EAT_FOOD", "EAT_LITE", "ACID",     "ELEC",     "FIRE",     "COLD",     "BLIND",
    "CONFUSE",  "TERRIFY",  "PARALYZE", "LOSE_STR", "LOSE_INT", "LOSE_WIS", "LOSE_DEX",
    "LOSE_CON", "LOSE_CHR", "LOSE_ALL", "SHATTER",  "EXP_10",   "EXP_20",   "EXP_40",
    "EXP_80",   "DISEASE",  "TIME",     "EXP_VAMP", "MORGUL",
};

namespace {

constexpr const char* RACE_MISS = "Unknown monster flag '%s'.";

// One template serves both directions, so the written and read layouts cannot drift apart. Race is
// const when writing and plain when reading. The order of the calls is the byte layout.
template <typename Io, typename Race>
void monster_race_fields(Io& io, Race& race) {
    io.u32(race.name);
    io.u32(race.text);
    io.u8(race.hit_dice);
    io.u8(race.hit_sides);
    io.s16(race.armour);
    io.s16(race.sleep);
    io.u8(race.vision);
    io.u8(race.speed);
    io.s32(race.experience);
    io.s16(race.population_limit);
    io.u8(race.innate_frequency);
    io.u8(race.spell_frequency);
    for (auto& word : race.flags) io.u32(word);
    for (auto& blow : race.blows) {
        io.u8(blow.method);
        io.u8(blow.effect);
        io.u8(blow.dice);
        io.u8(blow.sides);
    }
    io.u8(race.level);
    io.u8(race.rarity);
    io.u8(race.default_colour);
    io.u8(race.default_symbol);
    io.u8(race.display_colour);
    io.u8(race.display_symbol);
    io.u8(race.max_alive);
    io.u8(race.now_alive);
    io.s16(race.lore_seen);
    io.s16(race.lore_ancestors_slain);
    io.s16(race.lore_kills);
    io.s16(race.lore_total_kills);
    io.s16(race.lore_armour_kills);
    io.u8(race.lore_wakes);
    io.u8(race.lore_ignores);
    io.u8(race.lore_spare);
    io.u8(race.lore_gold_drops);
    io.u8(race.lore_item_drops);
    io.u8(race.lore_innate_casts);
    io.u8(race.lore_spell_casts);
    for (auto& seen : race.lore_blows) io.u8(seen);
    // The fields so far end at byte 105; three more bring the flag words that follow to 108, a
    // multiple of four.
    io.zeros(3);
    for (auto& word : race.lore_flags) io.u32(word);
    io.u32(race.lore_flags7);
    for (auto& share : race.drop_shares) io.u8(share);
    io.s16(race.visible_count);
    // Fills bytes 142 and 143 to reach MONSTER_RACE_BYTES, 144.
    io.zeros(2);
}

// Position of a name in a table, or -1.
template <size_t N>
int find_name(const std::array<const char*, N>& names, const char* name) {
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(names[i], name) == 0) return static_cast<int>(i);
    return -1;
}

// "B:method:effect:dice" into the first free blow.
int parse_blow_line(char* text, MonsterRace& race) {
    MonsterBlow* blow = nullptr;
    // Method 0 marks a free slot, so blows keep the order of their lines, and a fifth "B:" line
    // finds no slot and fails.
    for (auto& slot : race.blows)
        if (slot.method == 0) {
            blow = &slot;
            break;
        }
    if (blow == nullptr) return info_error_parse;

    // The text is cut in place: "HIT:HURT:1d6" becomes "HIT", "HURT" and "1d6", which gives method
    // 1, effect 1, dice 1 and sides 6.
    char* effect = std::strchr(text, ':');
    if (effect != nullptr) *effect++ = '\0';
    char* dice = effect != nullptr ? std::strchr(effect, ':') : nullptr;
    if (dice != nullptr) *dice++ = '\0';

    const int method = find_name(blow_method_names, text);
    const int effect_index = find_name(blow_effect_names, effect != nullptr ? effect : "");
    // Both names are checked before the slot is written, so a bad one leaves the slot free.
    if (method < 0 || effect_index < 0) return info_error_parse;
    blow->method = static_cast<uint8_t>(method);
    blow->effect = static_cast<uint8_t>(effect_index);
    if (dice != nullptr) {
        char* sides = std::strchr(dice, 'd');
        if (sides != nullptr) *sides++ = '\0';
        blow->dice = static_cast<uint8_t>(read_info_number(dice));
        // Dice without a 'd' give 0 sides.
        blow->sides = static_cast<uint8_t>(sides != nullptr ? read_info_number(sides) : 0);
    }
    return 0;
}

// Context for apply_spell_word. It carries the exact error code out, since the keyword walker's
// result only tells parse_spell_line that a word failed.
struct SpellLine {
    MonsterRace* race;
    int error;
};

int apply_spell_word(void* context, const char* word) {
    auto& line = *static_cast<SpellLine*>(context);
    int chance = 0;
    // Words that do not start with "1_IN_" and a number fall through to the spell names.
    if (std::sscanf(word, "1_IN_%d", &chance) == 1) {
        // A chance of 1 in 0 or less means nothing and must not divide.
        if (chance <= 0) {
            line.error = info_error_parse;
            return 1;
        }
        // Whole-number percent: 1_IN_3 gives 33, and anything rarer than 1_IN_100 gives 0. Both
        // frequencies get the same value, and a later 1_IN_ word replaces it.
        const auto frequency = static_cast<uint8_t>(100 / chance);
        line.race->innate_frequency = frequency;
        line.race->spell_frequency = frequency;
        return 0;
    }
    if (match_monster_spell_name(*line.race, word) != 0) {
        line.error = info_error_bad_flag;
        return 1;
    }
    return 0;
}

// Adapts match_monster_flag_name to the void* callback form; the context must be a MonsterRace.
int match_race_word(void* race, const char* keyword) {
    return match_monster_flag_name(*static_cast<MonsterRace*>(race), keyword);
}

int parse_spell_line(char* text, MonsterRace& race) {
    SpellLine line{&race, 0};
    if (apply_flag_keywords(text, apply_spell_word, &line) == 0) return 0;
    // Falls back to the bad-flag code if the walk failed before a callback recorded an error.
    return line.error != 0 ? line.error : info_error_bad_flag;
}

int parse_drop_line(const char* text, MonsterRace& race) {
    int shares[3] = {};
    if (std::sscanf(text, "%d:%d:%d", &shares[0], &shares[1], &shares[2]) != 3) return info_error_parse;
    // The fourth share is what is left of 100, so the three must leave some.
    int total = 0;
    // Checking each share stops a negative one from hiding a large one: 150:-60:5 adds up to 95
    // but is refused.
    for (int share : shares) {
        if (share < 0 || share > 100) return info_error_parse;
        total += share;
    }
    if (total > 100) return info_error_parse;
    for (int i = 0; i < 3; ++i) race.drop_shares[i] = static_cast<uint8_t>(shares[i]);
    // 50:20:20 leaves 10 here, and three shares that add up to exactly 100 are accepted and leave
    // 0.
    race.drop_shares[3] = static_cast<uint8_t>(100 - total);
    return 0;
}

// Needs a current record, because it dereferences monster_races.current without a test.
int race_line(void*, char letter, char* text) {
    return apply_monster_race_line(letter, text, *monster_races.current, monster_races.texts);
}

}  // namespace

void write_monster_race(const MonsterRace& race, uint8_t* out) {
    RecordWriter writer(out);
    monster_race_fields(writer, race);
}

void read_monster_race(const uint8_t* in, MonsterRace& race) {
    RecordReader reader(in);
    monster_race_fields(reader, race);
}

int match_monster_flag_name(MonsterRace& race, const char* keyword) {
    // Word n lives at flags[n - 1]. Words 4 to 6 are left out, so a spell keyword on an "F:" line
    // counts as unknown.
    const FlagWordRef words[] = {
        {&monster_flags1_keywords, &race.flags[0]}, {&monster_flags2_keywords, &race.flags[1]},
        {&monster_flags3_keywords, &race.flags[2]}, {&monster_flags7_keywords, &race.flags[6]},
        {&monster_flags8_keywords, &race.flags[7]}, {&monster_flags9_keywords, &race.flags[8]},
    };
    return match_flag_keyword(keyword, words, RACE_MISS);
}

int match_monster_spell_name(MonsterRace& race, const char* keyword) {
    const FlagWordRef words[] = {
        {&monster_flags4_keywords, &race.flags[3]},
        {&monster_flags5_keywords, &race.flags[4]},
        {&monster_flags6_keywords, &race.flags[5]},
    };
    return match_flag_keyword(keyword, words, RACE_MISS);
}

int apply_monster_race_line(char letter, char* text, MonsterRace& race, InfoTextBlock& texts) {
    switch (letter) {
    case 'G':
        return parse_glyph_text(text, race.default_colour, race.default_symbol);
    case 'I': {
        int values[6] = {};
        // In order: speed, hit dice, hit sides, vision, armour, sleep. "110:2d8:20:16:10" means
        // speed 110, 2d8 hit dice, vision 20, armour 16 and sleep 10. All six must be read before
        // anything is stored.
        if (std::sscanf(text, "%d:%dd%d:%d:%d:%d", &values[0], &values[1], &values[2], &values[3], &values[4],
                        &values[5]) != 6)
            return info_error_parse;
        race.speed = static_cast<uint8_t>(values[0]);
        race.hit_dice = static_cast<uint8_t>(values[1]);
        race.hit_sides = static_cast<uint8_t>(values[2]);
        race.vision = static_cast<uint8_t>(values[3]);
        race.armour = static_cast<int16_t>(values[4]);
        race.sleep = static_cast<int16_t>(values[5]);
        return 0;
    }
    case 'W': {
        int level = 0;
        int rarity = 0;
        int population = 0;
        long experience = 0;
        // "5:2:0:40" gives level 5, rarity 2, population limit 0 and experience 40.
        if (std::sscanf(text, "%d:%d:%d:%ld", &level, &rarity, &population, &experience) != 4)
            return info_error_parse;
        // The level indexes the allocation table's per-level counts; a rarity
        // that wrapped in its byte would make a race common or never seen.
        if (level < 0 || level >= RACE_LEVELS || rarity < 0 || rarity > 255) return info_error_parse;
        race.level = static_cast<uint8_t>(level);
        race.rarity = static_cast<uint8_t>(rarity);
        race.population_limit = static_cast<int16_t>(population);
        race.experience = static_cast<int32_t>(experience);
        return 0;
    }
    case 'B':
        return parse_blow_line(text, race);
    case 'F':
        return apply_flag_keywords(text, match_race_word, &race);
    case 'S':
        return parse_spell_line(text, race);
    case 'O':
        return parse_drop_line(text, race);
    case 'D':
        return store_info_text(texts, race.text, text);
    default:
        return info_error_undefined_directive;
    }
}

int parse_monster_race_text_file(FILE* file, char* line) {
    InfoFileGrammar grammar;
    // Taken from the array, so monster_races.count must be set before parsing.
    grammar.record_count = static_cast<int>(monster_races.count);
    grammar.begin_record = begin_array_record<MonsterRace, monster_races>;
    grammar.apply_line = race_line;
    grammar.names = &monster_races.names;
    grammar.texts = &monster_races.texts;
    return parse_info_lines(file, line, grammar);
}

// count_limit holds an address, so the loader can see a limit that was filled in after start-up.
const InfoArrayDescriptor monster_race_descriptor = {
    .text_file_name = "r_info.txt",
    .raw_file_name = "r_info.raw",
    .record_size = MONSTER_RACE_BYTES,
    .count_limit = &array_limits.race_count,
    .allocate_records = allocate_array_records<MonsterRace, monster_races>,
    .release_records = release_array_records<MonsterRace, monster_races>,
    .parse_text_file = parse_monster_race_text_file,
    .write_record = write_array_record<MonsterRace, monster_races, write_monster_race>,
    .read_record = read_array_record<MonsterRace, monster_races, read_monster_race>,
    .text_read_back = true,
    .names = &monster_races.names,
    .texts = &monster_races.texts,
    .header = &monster_races.header,
    .cannot_load_format = nullptr,
};

int load_monster_races() {
    return load_info_array(monster_race_descriptor);
}
