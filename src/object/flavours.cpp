/*
 * Deals each flavoured kind its look and tells callers what that look is. shuffle_flavours puts
 * the working tables back in their initial order, shuffles them, makes up the scroll titles and
 * then stores a code in every named kind. The two lookups, kind_flavour_index and
 * kind_flavour_word, go from class and sub-class through flavour_slot into those same tables, so
 * they answer for the latest deal and need one to have run first. make_quoted_random_name stands
 * apart from the deal and shares only the syllables with it.
 */
#include "object/flavours.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <span>
#include <utility>

#include "data/item_kind_file.h"
#include "game/game_loop.h"
#include "object/item.h"
#include "object/object_kinds.h"
#include "records/text_tables.h"
#include "terminal/colours.h"
#include "terminal/rng.h"

// Indexed by scroll sub-class. kind_flavour_word hands out pointers into these rows, so a pointer
// kept across a new deal shows the new title.
std::array<std::array<char, scroll_title_size>, scroll_title_count> scroll_titles{};

namespace {

// Word and colour are swapped as one, so a word keeps its colour wherever it lands. The colour
// fills the low four bits of the flavour code and so must stay within 0..15.
struct Flavour {
    const char* word;
    uint8_t colour;
};

// The order here is part of the result: the shuffle starts from it, so moving, adding or removing
// an entry changes what an existing seed deals.
constexpr std::array<Flavour, 56> initial_rings = {{
    {"Alexandrite", 5}, {"Amethyst", 10}, {"Aquamarine", 14}, {"Azurite", 14}, {"Beryl", 13},
    {"Bloodstone", 4}, {"Calcite", 1}, {"Carnelian", 4}, {"Corundum", 2}, {"Diamond", 1},
    {"Emerald", 5}, {"Fluorite", 13}, {"Garnet", 4}, {"Granite", 8}, {"Jade", 13},
    {"Jasper", 7}, {"Lapis Lazuli", 6}, {"Malachite", 5}, {"Marble", 1}, {"Moonstone", 9},
    {"Onyx", 12}, {"Opal", 9}, {"Pearl", 1}, {"Quartz", 9}, {"Quartzite", 9},
    {"Rhodonite", 12}, {"Ruby", 4}, {"Sapphire", 6}, {"Tiger Eye", 11}, {"Topaz", 11},
    {"Turquoise", 14}, {"Zircon", 15}, {"Platinum", 1}, {"Bronze", 15}, {"Gold", 11},
    {"Obsidian", 8}, {"Silver", 9}, {"Tortoise Shell", 5}, {"Mithril", 14}, {"Jet", 8},
    {"Engagement", 11}, {"Adamantite", 10}, {"Wire", 7}, {"Dilithium", 9}, {"Bone", 1},
    {"Wooden", 7}, {"Iron", 6}, {"Serpent", 5}, {"Wedding", 11}, {"Double", 3},
    {"Plain", 11}, {"Brass", 3}, {"Scarab", 13}, {"Shining", 11}, {"Rusty", 4},
    {"Transparent", 1},
}};

constexpr std::array<Flavour, 18> initial_amulets = {{
    {"Amber", 11}, {"Driftwood", 15}, {"Coral", 1}, {"Agate", 9}, {"Ivory", 1}, {"Obsidian", 8},
    {"Bone", 1}, {"Brass", 15}, {"Bronze", 15}, {"Pewter", 2}, {"Tortoise Shell", 5}, {"Golden", 11},
    {"Azure", 14}, {"Crystal", 14}, {"Silver", 9}, {"Copper", 15}, {"Rosetted", 10}, {"Faience", 5},
}};

constexpr std::array<Flavour, 34> initial_staffs = {{
    {"Aspen", 15}, {"Balsa", 15}, {"Banyan", 15}, {"Birch", 15}, {"Cedar", 15}, {"Cottonwood", 15},
    {"Cypress", 15}, {"Dogwood", 15}, {"Elm", 15}, {"Willow", 15}, {"Hemlock", 15}, {"Hickory", 15},
    {"Ironwood", 7}, {"Locust", 15}, {"Mahogany", 7}, {"Maple", 15}, {"Mulberry", 15}, {"Oak", 15},
    {"Pine", 15}, {"Redwood", 4}, {"Rosewood", 4}, {"Spruce", 15}, {"Sycamore", 15}, {"Teak", 15},
    {"Walnut", 7}, {"Mistletoe", 5}, {"Hawthorn", 15}, {"Bamboo", 15}, {"Silver", 9}, {"Runed", 7},
    {"Golden", 11}, {"Ashen", 2}, {"Gnarled", 15}, {"Ivory", 9},
}};

// Rods are dealt from a copy of these.
constexpr std::array<Flavour, 39> initial_wands = {{
    {"Aluminum", 14}, {"Cast Iron", 8}, {"Chromium", 1}, {"Copper", 15}, {"Gold", 11},
    {"Iron", 2}, {"Magnesium", 9}, {"Molybdenum", 9}, {"Nickel", 15}, {"Rusty", 4},
    {"Silver", 9}, {"Steel", 9}, {"Tin", 9}, {"Titanium", 1}, {"Tungsten", 1},
    {"Zirconium", 9}, {"Zinc", 9}, {"Aluminum-Plated", 14}, {"Copper-Plated", 15}, {"Gold-Plated", 11},
    {"Nickel-Plated", 15}, {"Silver-Plated", 9}, {"Steel-Plated", 9}, {"Tin-Plated", 9}, {"Zinc-Plated", 9},
    {"Mithril-Plated", 14}, {"Mithril", 14}, {"Runed", 7}, {"Bronze", 15}, {"Brass", 15},
    {"Platinum", 1}, {"Lead", 2}, {"Lead-Plated", 2}, {"Ivory", 1}, {"Adamantite", 10},
    {"Uridium", 12}, {"Long", 14}, {"Short", 6}, {"Hexagonal", 4},
}};

constexpr std::array<Flavour, 20> initial_mushrooms = {{
    {"Blue", 6}, {"Black", 8}, {"Black Spotted", 8}, {"Brown", 7}, {"Dark Blue", 6},
    {"Dark Green", 5}, {"Dark Red", 4}, {"Yellow", 11}, {"Furry", 9}, {"Green", 5},
    {"Grey", 2}, {"Light Blue", 14}, {"Light Green", 13}, {"Violet", 10}, {"Red", 4},
    {"Slimy", 2}, {"Tan", 15}, {"White", 1}, {"White Spotted", 1}, {"Wrinkled", 7},
}};

// Indexed by potion sub-class once dealt. The entries in the first row stay put, so their order
// ties each one to a fixed sub-class.
constexpr std::array<Flavour, 66> initial_potions = {{
    {"Clear", 1}, {"Light Brown", 15}, {"Icky Green", 5}, {"xxx", 0},
    {"Azure", 14}, {"Blue", 6}, {"Blue Speckled", 6}, {"Black", 8}, {"Brown", 7},
    {"Brown Speckled", 7}, {"Bubbling", 9}, {"Chartreuse", 13}, {"Cloudy", 1}, {"Copper Speckled", 15},
    {"Crimson", 4}, {"Cyan", 14}, {"Dark Blue", 6}, {"Dark Green", 5}, {"Dark Red", 4},
    {"Gold Speckled", 11}, {"Green", 5}, {"Green Speckled", 5}, {"Grey", 2}, {"Grey Speckled", 2},
    {"Hazy", 9}, {"Indigo", 10}, {"Light Blue", 14}, {"Light Green", 13}, {"Magenta", 4},
    {"Metallic Blue", 6}, {"Metallic Red", 4}, {"Metallic Green", 5}, {"Metallic Purple", 10}, {"Misty", 9},
    {"Orange", 3}, {"Orange Speckled", 3}, {"Pink", 12}, {"Pink Speckled", 12}, {"Puce", 10},
    {"Purple", 10}, {"Purple Speckled", 10}, {"Red", 4}, {"Red Speckled", 4}, {"Silver Speckled", 9},
    {"Smoky", 8}, {"Tangerine", 3}, {"Violet", 10}, {"Vermilion", 4}, {"White", 1},
    {"Yellow", 11}, {"Violet Speckled", 10}, {"Pungent", 12}, {"Clotted Red", 4}, {"Viscous Pink", 12},
    {"Oily Yellow", 11}, {"Gloopy Green", 5}, {"Shimmering", 10}, {"Coagulated Crimson", 4},
    {"Yellow Speckled", 11}, {"Gold", 11}, {"Manly", 15}, {"Stinking", 7}, {"Oily Black", 8},
    {"Ichor", 4}, {"Ivory White", 1}, {"Sky Blue", 14},
}};

// The first potions keep their places whatever the seed.
constexpr int fixed_potion_count = 4;

// The working tables, shuffled in place. Lookups read these and not the initial ones, and until
// the first deal they hold the initial order.
std::array<Flavour, 56> rings = initial_rings;
std::array<Flavour, 18> amulets = initial_amulets;
std::array<Flavour, 34> staffs = initial_staffs;
std::array<Flavour, 39> wands = initial_wands;
// Shuffled apart from the wands, so a wand and a rod may bear the same word, and equal sub-classes
// need not match.
std::array<Flavour, 39> rods = initial_wands;
std::array<Flavour, 20> mushrooms = initial_mushrooms;
std::array<Flavour, 66> potions = initial_potions;

constexpr uint8_t scroll_title_colour = colour_white;
// Food below this sub-class is a mushroom, whose flavour is its look.
constexpr uint8_t mushroom_svals = 32;

// A kind's place among the flavours: its group's dealt entries, the group's
// base code, and for scrolls the titles in place of entries.
struct FlavourSlot {
    // A view of the working table, not a copy; empty for scrolls and for kinds without a flavour.
    std::span<const Flavour> group;
    // 0 means no flavour. Both lookups test it before they touch the group.
    uint8_t base;
    bool title;
};

// The bases lie 0x10 apart to leave room for a colour of 0..15 below each, so the codes of two
// groups cannot meet.
FlavourSlot flavour_slot(uint8_t tval, uint8_t sval) {
    switch (tval) {
    case TV_AMULET: return {amulets, 0x80, false};
    case TV_RING: return {rings, 0x90, false};
    case TV_STAFF: return {staffs, 0xA0, false};
    case TV_WAND: return {wands, 0xB0, false};
    case TV_ROD: return {rods, 0xC0, false};
    case TV_SCROLL: return {{}, 0xD0, true};
    case TV_POTION: return {potions, 0xE0, false};
    case TV_FOOD:
        // The limit is wider than the table: sub-classes 20..31 get the mushroom group here, and
        // slot_has_entry then turns them away.
        if (sval < mushroom_svals) return {mushrooms, 0xF0, false};
        return {{}, 0, false};
    default: return {{}, 0, false};
    }
}

// A sub-class past its group's list has no flavour, rather than reading
// past the list.
bool slot_has_entry(const FlavourSlot& slot, uint8_t sval) {
    // A scroll slot has an empty group, so the size test below would refuse every scroll; titles
    // are counted instead, with 53 as the last good sub-class.
    if (slot.title) return sval < scroll_title_count;
    return sval < slot.group.size();
}

// Swaps each open place with a random one from the whole open range, itself included. For potions
// first is 4 and span is 62, so partners lie in 4..65 and places 0..3 are not touched. A different
// way of shuffling would give other deals for the same seed.
template <size_t N>
void shuffle_group(std::array<Flavour, N>& group, int first) {
    const int span = static_cast<int>(N) - first;
    for (int i = first; i < static_cast<int>(N); ++i)
        std::swap(group[static_cast<size_t>(i)], group[static_cast<size_t>(first + rng_below(span))]);
}

// No syllable is longer than four letters, which make_title counts on for its word buffer. The
// array size must match the list: a larger one would leave null pointers for strcat to read.
constexpr std::array<const char*, 164> syllables = {
    "a",    "ab",   "ag",   "aks",  "ala",  "an",   "ankh", "app",  "arg",  "arze", "ash",  "aus",
    "ban",  "bar",  "bat",  "bek",  "bie",  "bin",  "bit",  "bjor", "blu",  "bot",  "bu",   "byt",
    "comp", "con",  "cos",  "cre",  "dalf", "dan",  "den",  "der",  "doe",  "dok",  "eep",  "el",
    "eng",  "er",   "ere",  "erk",  "esh",  "evs",  "fa",   "fid",  "flit", "for",  "fri",  "fu",
    "gan",  "gar",  "glen", "gop",  "gre",  "ha",   "he",   "hyd",  "i",    "ing",  "ion",  "ip",
    "ish",  "it",   "ite",  "iv",   "jo",   "kho",  "kli",  "klis", "la",   "lech", "man",  "mar",
    "me",   "mi",   "mic",  "mik",  "mon",  "mung", "mur",  "nag",  "nej",  "nelg", "nep",  "ner",
    "nes",  "nis",  "nih",  "nin",  "o",    "od",   "ood",  "org",  "orn",  "ox",   "oxy",  "pay",
    "pet",  "ple",  "plu",  "po",   "pot",  "prok", "re",   "rea",  "rhov", "ri",   "ro",   "rog",
    "rok",  "rol",  "sa",   "san",  "sat",  "see",  "sef",  "seh",  "shu",  "ski",  "sna",  "sne",
    "snik", "sno",  "so",   "sol",  "sri",  "sta",  "sun",  "ta",   "tab",  "tem",  "ther", "ti",
    "tox",  "trol", "tue",  "turs", "u",    "ulk",  "um",   "un",   "uni",  "ur",   "val",  "viv",
    "vly",  "vom",  "wah",  "wed",  "werg", "wex",  "whon", "wun",  "xi",   "yerg", "yp",   "zun",
    "tri",  "blaa", "jah",  "bul",  "on",   "foo",  "ju",   "xuxu",
};

const char* random_syllable() { return syllables[static_cast<size_t>(rng_below(syllables.size()))]; }

// This count includes the leading blank that make_title drops, so a finished title shows at most
// 14 characters.
constexpr size_t title_length_limit = scroll_title_size - 1;
constexpr size_t title_prefix = 4;  // no two titles begin alike

// Adds words until one does not fit. With "foobar" in place length is 7; an eight-letter word
// would need 7 + 8 + 1 = 16, over the limit of 15, so the title ends there. The first word needs
// at most 9 and thus fits, which keeps length above 0 for the copy at the end.
void make_title(std::array<char, scroll_title_size>& out) {
    // Built with a blank before every word, the first one dropped at the end.
    char title[scroll_title_size + 1] = "";
    size_t length = 0;
    for (;;) {
        // Emptied on every turn, since strcat appends. Two syllables make at most eight letters,
        // well inside the buffer.
        char word[16] = "";
        // Rolls 0..29 of 100 give one syllable, the rest two.
        const int count = rng_below(100) < 30 ? 1 : 2;
        for (int s = 0; s < count; ++s) std::strcat(word, random_syllable());
        const size_t word_length = std::strlen(word);
        if (length + word_length + 1 > title_length_limit) break;
        title[length++] = ' ';
        // The extra byte is the word's end mark; the next word's blank overwrites it, and after
        // the last word it closes the title.
        std::memcpy(title + length, word, word_length + 1);
        length += word_length;
    }
    // Starting one past the blank, length bytes are the length - 1 visible characters and the end
    // mark: 7 bytes for "foobar".
    std::memcpy(out.data(), title + 1, length);  // the end mark comes along
}

// Redraws a title until its first four characters differ from those of every earlier one; "a foo"
// and "a for" clash on "a fo". A title ends only once length is 7 or more, so it has at least six
// characters and the compared prefix is full.
void make_scroll_titles() {
    for (int i = 0; i < scroll_title_count; ++i) {
        bool repeated = true;
        while (repeated) {
            make_title(scroll_titles[static_cast<size_t>(i)]);
            repeated = false;
            for (int j = 0; j < i && !repeated; ++j)
                repeated = std::strncmp(scroll_titles[static_cast<size_t>(i)].data(),
                                        scroll_titles[static_cast<size_t>(j)].data(), title_prefix) == 0;
        }
    }
}

// Deals everything from the initial order, so that one seed gives one deal
// whatever was dealt before in this process.
void deal_flavours() {
    rings = initial_rings;
    amulets = initial_amulets;
    staffs = initial_staffs;
    wands = initial_wands;
    rods = initial_wands;
    mushrooms = initial_mushrooms;
    potions = initial_potions;
    // The groups draw from one sequence, so the order of these calls matters: moving one, or
    // resizing a table, changes the deals that follow it.
    shuffle_group(rings, 0);
    shuffle_group(amulets, 0);
    shuffle_group(staffs, 0);
    shuffle_group(wands, 0);
    shuffle_group(rods, 0);
    shuffle_group(mushrooms, 0);
    shuffle_group(potions, fixed_potion_count);
    // Last because the number of draws varies with the rejected titles; placed earlier, it would
    // shift the groups after it.
    make_scroll_titles();
}

}  // namespace

void shuffle_flavours() {
    // The quick generator draws the deal; a loaded game goes on with its
    // saved main sequence, so nothing of the generator may change.
    {
        const QuickRandomScope deal(flavour_seed);
        deal_flavours();
    }

    // Runs after the deal because kind_flavour_index reads the dealt tables. Record 0 and records
    // without a name are left alone.
    for (size_t k = 1; k < item_kinds.count; ++k) {
        ItemKind& kind = item_kinds.records[k];
        if (kind.name == 0) continue;
        kind.flavour = kind_flavour_index(static_cast<int>(k));
        // Only ever sets the byte: a kind with a flavour keeps the awareness it had, so dealing
        // again does not make the player forget it.
        if (kind.flavour == 0) kind.aware = 1;
        kind.easy_know = kind_is_easy_know(static_cast<int>(k)) ? 1 : 0;
    }
}

// The record's own flag decides first, then the class. The two ranges take in every class numbered
// between their ends, so renumbering classes changes the answer.
bool kind_is_easy_know(int kind_index) {
    const ItemKind* kind = kind_record(kind_index);
    if (kind == nullptr) return false;
    if (kind->flags[2] & ITEM3_EASY_KNOW) return true;
    const uint8_t tval = kind->tval;
    return (tval >= TV_SKELETON && tval <= TV_JUNK) || tval == TV_SPIKE || tval == TV_ROD || tval == TV_SCROLL ||
           tval == TV_POTION || tval == TV_FLASK || tval == TV_FOOD ||
           (tval >= TV_LIFE_BOOK && tval <= TV_ARCANE_BOOK);
}

// A ring dealt Ruby, colour 4, gives 0x90 + 4 = 0x94, and so does one dealt Garnet: the code tells
// group and colour, not the kind. A colour of 0 still gives a code other than 0, because the base
// is not 0.
uint8_t kind_flavour_index(int kind_index) {
    const ItemKind* kind = kind_record(kind_index);
    if (kind == nullptr) return 0;
    const FlavourSlot slot = flavour_slot(kind->tval, kind->sval);
    if (slot.base == 0 || !slot_has_entry(slot, kind->sval)) return 0;
    const uint8_t colour = slot.title ? scroll_title_colour : slot.group[kind->sval].colour;
    return static_cast<uint8_t>(slot.base + colour);
}

// Makes the same two tests as kind_flavour_index, so it returns null just where that returns 0.
const char* kind_flavour_word(int kind_index) {
    const ItemKind* kind = kind_record(kind_index);
    if (kind == nullptr) return nullptr;
    const FlavourSlot slot = flavour_slot(kind->tval, kind->sval);
    if (slot.base == 0 || !slot_has_entry(slot, kind->sval)) return nullptr;
    return slot.title ? scroll_titles[kind->sval].data() : slot.group[kind->sval].word;
}

void make_quoted_random_name(char* out, size_t size) {
    // Without this, size - 1 below would wrap round to a huge value.
    if (size == 0) return;
    // Drawn before the branch, so it uses up a roll even when the name comes from the text table.
    const int extra = rng_below(3);
    std::string name = "'";
    // One time in three the name is 2 to 4 syllables run together, otherwise 2 or 3 lines from the
    // table.
    if (rng_below(3) == 0) {
        for (int i = 0; i < extra + 2; ++i) name += random_syllable();
    } else {
        const int lines = 2 + rng_below(2);
        for (int i = 0; i < lines; ++i) {
            char line[1024];
            // A table that cannot be read adds nothing.
            if (pick_random_line("elvish.txt", 0, line, sizeof line) == 0) name += line;
        }
    }
    // The closing quote is not on yet, so a size of 1 means that nothing was added, and the result
    // is just two quotes. The cast matters because toupper is undefined for negative values other
    // than EOF.
    if (name.size() > 1) name[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[1])));
    name += '\'';
    // A name of 20 letters is 22 characters with its quotes and is cut to 18: the opening quote
    // and 17 letters. With a size of 10, 9 characters and the end mark are written.
    const size_t length = std::min({name.size(), quoted_name_length, size - 1});
    std::memcpy(out, name.data(), length);
    out[length] = '\0';
}
