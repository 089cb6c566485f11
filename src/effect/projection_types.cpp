/*
 * Turns projection type names into numbers, and type numbers into the colour and glyph a step is
 * drawn with. Names are looked up in one fixed table. A step's picture adds two parts: its
 * direction chooses a block of sixteen glyph rows, and the type's colour chooses the row inside
 * it. A colour text of several letters is drawn from at random, so asking twice for the same
 * picture can give different answers.
 */
#include "effect/projection_types.h"

#include <array>
#include <cstring>

#include "data/info_grammar.h"
#include "data/pref_file.h"
#include "terminal/colours.h"
#include "terminal/option_table.h"
#include "terminal/rng.h"

namespace {

// The length is written out, so removing an entry without lowering 72 leaves a null name at the
// end for strcmp to read. The numbers repeat the GF_ constants of the header and must change with
// them.
constexpr std::array<ProjectionTypeName, 72> names = {{
    {"GF_ELEC", 1},           {"GF_POIS", 2},           {"GF_ACID", 3},
    {"GF_COLD", 4},           {"GF_FIRE", 5},           {"GF_MISSILE", 10},
    {"GF_ARROW", 11},         {"GF_PLASMA", 12},        {"GF_WATER", 14},
    {"GF_LITE", 15},          {"GF_DARK", 16},          {"GF_LITE_WEAK", 17},
    {"GF_DARK_WEAK", 18},     {"GF_SHARDS", 20},        {"GF_SOUND", 21},
    {"GF_CONFUSION", 22},     {"GF_FORCE", 23},         {"GF_INERTIA", 24},
    {"GF_MANA", 26},          {"GF_METEOR", 27},        {"GF_ICE", 28},
    {"GF_CHAOS", 30},         {"GF_NETHER", 31},        {"GF_DISENCHANT", 32},
    {"GF_NEXUS", 33},         {"GF_TIME", 34},          {"GF_GRAVITY", 35},
    {"GF_KILL_WALL", 40},     {"GF_KILL_DOOR", 41},     {"GF_KILL_TRAP", 42},
    {"GF_MAKE_WALL", 45},     {"GF_MAKE_DOOR", 46},     {"GF_MAKE_TRAP", 47},
    {"GF_OLD_CLONE", 51},     {"GF_OLD_POLY", 52},      {"GF_OLD_HEAL", 53},
    {"GF_OLD_SPEED", 54},     {"GF_OLD_SLOW", 55},      {"GF_OLD_CONF", 56},
    {"GF_OLD_SLEEP", 57},     {"GF_OLD_DRAIN", 58},     {"GF_NEW_DRAIN", 59},
    {"GF_AWAY_UNDEAD", 61},   {"GF_AWAY_EVIL", 62},     {"GF_AWAY_ALL", 63},
    {"GF_TURN_UNDEAD", 64},   {"GF_TURN_EVIL", 65},     {"GF_TURN_ALL", 66},
    {"GF_DISP_UNDEAD", 67},   {"GF_DISP_EVIL", 68},     {"GF_DISP_ALL", 69},
    {"GF_DISP_DEMON", 70},    {"GF_DISP_LIVING", 71},   {"GF_ROCKET", 72},
    {"GF_NUKE", 73},          {"GF_MAKE_GLYPH", 74},    {"GF_STASIS", 75},
    {"GF_STONE_WALL", 76},    {"GF_DEATH_RAY", 77},     {"GF_STUN", 78},
    {"GF_HOLY_FIRE", 79},     {"GF_HELL_FIRE", 80},     {"GF_DISINTEGRATE", 81},
    {"GF_CHARM", 82},         {"GF_CONTROL_UNDEAD", 83}, {"GF_CONTROL_ANIMAL", 84},
    {"GF_PSI", 85},           {"GF_PSI_DRAIN", 86},     {"GF_TELEKINESIS", 87},
    {"GF_JAM_DOOR", 88},      {"GF_DOMINATION", 89},    {"GF_DISP_GOOD", 90},
}};

}  // namespace

const std::span<const ProjectionTypeName> projection_type_names{names};

int32_t projection_type_by_name(const char* name) {
    for (const ProjectionTypeName& entry : names)
        if (std::strcmp(entry.name, name) == 0) return entry.number;
    // Types start at 1, so 0 cannot be mistaken for a match.
    return 0;
}

int projection_colour(int type) {
    // The range test must come first, because type indexes the letter table below.
    if (type < 1 || type > projection_type_max) return colour_white;
    if (!option_on(opt::use_color) || option_on(opt::ironman_drusk)) return colour_white;
    const char* letters = projection_colour_letters[type];
    if (letters == nullptr || letters[0] == '\0') return colour_white;
    const size_t length = std::strlen(letters);
    // A single letter is fixed and draws nothing from the generator.
    const char letter = length == 1 ? letters[0] : letters[rng_below(static_cast<int32_t>(length))];
    const int colour = colour_letter_to_index(letter);
    return colour < 0 ? colour_white : colour;
}

GlyphPicture projection_bolt_picture(int y1, int x1, int y2, int x2, int type) {
    int base = 48;
    // A single grid also satisfies each test below, so it is caught first. A step from (5, 5) to
    // (6, 4) gives 1 == 1 and base 96; with colour 4 that is row 100. A step fitting no direction,
    // such as (0, 0) to (1, 2), keeps 48.
    if (y1 == y2 && x1 == x2) base = 48;
    else if (x1 == x2) base = 64;
    else if (y1 == y2) base = 80;
    else if (y2 - y1 == x1 - x2) base = 96;
    else if (y2 - y1 == x2 - x1) base = 112;
    const int row = base + projection_colour(type);
    return {misc_glyph_colours[row], static_cast<char>(misc_glyph_symbols[row])};
}
