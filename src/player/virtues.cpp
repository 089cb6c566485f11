// Virtues: the starting set, adjustment within bounds, and the report.
#include "player/virtues.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "player/player_record.h"
#include "player/player_tables.h"
#include "terminal/file_io.h"
#include "terminal/format.h"
#include "terminal/rng.h"

// Indexed by VirtueId, so the order here must follow the enum exactly: entry 1 is Compassion,
// entry 17 Valor. The empty entry 0 keeps ids and indexes equal.
const char* const virtue_names[virtue_id_count] = {
    "",           "Compassion", "Honor",    "Justice",       "Sacrifice", "Knowledge", "Faith",
    "Enlightenment", "Mysticism", "Chance", "Nature",        "Harmony",   "Vitality",  "Unlife",
    "Patience",   "Temperance", "Diligence", "Valor",        "Individualism",
};

namespace {

bool valid_virtue(int id) { return id > VIRTUE_NONE && id < virtue_id_count; }

// The first slot holding the virtue, or -1.
int virtue_slot(int id) {
    // Empty slots hold 0, so without this test a search for VIRTUE_NONE would find the first empty
    // slot and has_virtue(VIRTUE_NONE) would be true.
    if (!valid_virtue(id)) return -1;
    for (int k = 0; k < virtue_slot_count; ++k)
        if (player->virtue_ids[k] == id) return k;
    return -1;
}

// What each class brings, in slot order; 0 ends a list.
constexpr std::array<std::array<int16_t, 4>, class_count> class_virtues = {{
    {VIRTUE_VALOR, VIRTUE_HONOR},                                          // Warrior
    {VIRTUE_KNOWLEDGE, VIRTUE_MYSTICISM},                                  // Mage
    {VIRTUE_FAITH, VIRTUE_TEMPERANCE},                                     // Priest
    {VIRTUE_HONOR},                                                        // Rogue
    {VIRTUE_NATURE, VIRTUE_TEMPERANCE},                                    // Ranger
    {VIRTUE_JUSTICE, VIRTUE_VALOR, VIRTUE_HONOR, VIRTUE_FAITH},            // Paladin
    {VIRTUE_MYSTICISM, VIRTUE_VALOR},                                      // Warrior-Mage
    {VIRTUE_CHANCE, VIRTUE_INDIVIDUALISM},                                 // Chaos-Warrior
    {VIRTUE_FAITH, VIRTUE_HARMONY, VIRTUE_TEMPERANCE, VIRTUE_PATIENCE},    // Monk
    {VIRTUE_HARMONY, VIRTUE_ENLIGHTENMENT, VIRTUE_PATIENCE},               // Mindcrafter
    {VIRTUE_ENLIGHTENMENT, VIRTUE_MYSTICISM, VIRTUE_KNOWLEDGE},            // High-Mage
}};

// Indexed by race_id, one virtue for each race. The entries must keep the order of the race
// numbers, since a shifted entry would still compile and hand out the wrong virtue.
constexpr std::array<int16_t, race_count> race_virtues = {
    VIRTUE_INDIVIDUALISM,  // Human
    VIRTUE_INDIVIDUALISM,  // Half-Elf
    VIRTUE_NATURE,         // Elf
    VIRTUE_TEMPERANCE,     // Hobbit
    VIRTUE_KNOWLEDGE,      // Gnome
    VIRTUE_DILIGENCE,      // Dwarf
    VIRTUE_HONOR,          // Half-Orc
    VIRTUE_VALOR,          // Half-Troll
    VIRTUE_HONOR,          // Amberite
    VIRTUE_VITALITY,       // High-Elf
    VIRTUE_VALOR,          // Barbarian
    VIRTUE_TEMPERANCE,     // Half-Ogre
    VIRTUE_JUSTICE,        // Half-Giant
    VIRTUE_HARMONY,        // Half-Titan
    VIRTUE_KNOWLEDGE,      // Cyclops
    VIRTUE_SACRIFICE,      // Yeek
    VIRTUE_DILIGENCE,      // Klackon
    VIRTUE_HONOR,          // Kobold
    VIRTUE_PATIENCE,       // Nibelung
    VIRTUE_MYSTICISM,      // Dark-Elf
    VIRTUE_MYSTICISM,      // Draconian
    VIRTUE_ENLIGHTENMENT,  // Mindflayer
    VIRTUE_FAITH,          // Imp
    VIRTUE_JUSTICE,        // Golem
    VIRTUE_UNLIFE,         // Skeleton
    VIRTUE_UNLIFE,         // Zombie
    VIRTUE_UNLIFE,         // Vampire
    VIRTUE_UNLIFE,         // Spectre
    VIRTUE_NATURE,         // Sprite
    VIRTUE_CHANCE,         // Beastman
    VIRTUE_UNLIFE,         // Ghoul
};

// The realm's virtue, or its second choice when the first is already held;
// 0 for a realm that brings none.
int realm_virtue(int realm) {
    // The second choice is returned without a look at whether it is held too. A Mage, who brings
    // Knowledge and Mysticism, gets Knowledge again from Sorcery; assign_starting_virtues clears
    // such a repeat afterwards.
    auto first_free = [](int first, int second) { return has_virtue(first) ? second : first; };
    switch (realm) {
    case REALM_LIFE: return first_free(VIRTUE_VITALITY, VIRTUE_COMPASSION);
    case REALM_SORCERY: return first_free(VIRTUE_MYSTICISM, VIRTUE_KNOWLEDGE);
    case REALM_NATURE: return first_free(VIRTUE_NATURE, VIRTUE_HARMONY);
    case REALM_CHAOS: return first_free(VIRTUE_CHANCE, VIRTUE_INDIVIDUALISM);
    // Death and Trump have no second choice, so they too can return a virtue that is already held.
    case REALM_DEATH: return VIRTUE_UNLIFE;
    case REALM_TRUMP: return VIRTUE_KNOWLEDGE;
    default: return VIRTUE_NONE;
    }
}

// The random draw: rand(29) falls into these bands, in order.
struct RandomBand {
    int below;
    int16_t id;
};
// The gap between neighbouring bounds is the weight: Valor covers 6..11, six chances in 29, while
// Diligence has only 28. The last bound must equal the range of the draw, or a high roll would
// match no band and leave the id at VIRTUE_NONE.
constexpr RandomBand random_bands[] = {
    {3, VIRTUE_SACRIFICE}, {6, VIRTUE_COMPASSION}, {12, VIRTUE_VALOR},    {17, VIRTUE_HONOR},
    {21, VIRTUE_JUSTICE},  {23, VIRTUE_TEMPERANCE}, {25, VIRTUE_HARMONY}, {28, VIRTUE_PATIENCE},
    {29, VIRTUE_DILIGENCE},
};

// The report's wording by value, from the lowest band up.
struct ReportBand {
    int below;  // the band holds values under this
    const char* text;
};
// The first bound above the value wins, so the bounds must rise. A value of -100 is not below -100
// and reads as arch-enemy, 0 alone is neutral, and 100 or more falls through to report_top. Each
// text serves as a format and must hold exactly one %s.
constexpr ReportBand report_bands[] = {
    {-100, "You are the polar opposite of %s."}, {-80, "You are an arch-enemy of %s."},
    {-60, "You are a bitter enemy of %s."},     {-40, "You are an enemy of %s."},
    {-20, "You have sinned against %s."},       {0, "You have strayed from the path of %s."},
    {1, "You are neutral to %s."},              {20, "You are somewhat virtuous in %s."},
    {40, "You are virtuous in %s."},            {60, "You are very virtuous in %s."},
    {80, "You are a champion of %s."},          {100, "You are a great champion of %s."},
};
constexpr const char* report_top = "You are the living embodiment of %s.";

}  // namespace

bool has_virtue(int id) { return virtue_slot(id) >= 0; }

void adjust_virtue(int id, int amount) {
    int k = virtue_slot(id);
    if (k < 0 || amount == 0) return;
    // Widened, so that no amount can wrap the sum.
    long long value = static_cast<long long>(player->virtue_values[k]) + amount;
    // Only the bound in the direction of the move is applied. Gaining a level can carry a value
    // past 125, and a loss must then count from there: 127 with -1 becomes 126 and is not first
    // cut to 125.
    if (amount > 0) value = std::min<long long>(value, virtue_value_max);
    else value = std::max<long long>(value, virtue_value_min);
    player->virtue_values[k] = static_cast<int16_t>(value);
}

void pick_random_virtue(int slot) {
    if (slot < 0 || slot >= virtue_slot_count) return;
    // Nine candidates and at most seven other slots: the draw always ends.
    for (;;) {
        int r = rng_below(29);
        int16_t id = VIRTUE_NONE;
        for (const RandomBand& band : random_bands)
            if (r < band.below) {
                id = band.id;
                break;
            }
        // The slot being filled still holds its old id during this test, so a redraw cannot return
        // the virtue it replaces. The slot's value is left as it was; only the id changes.
        if (!has_virtue(id)) {
            player->virtue_ids[slot] = id;
            return;
        }
    }
}

void assign_starting_virtues() {
    // Everything is emptied first because realm_virtue asks has_virtue, which would otherwise see
    // ids left from an earlier set.
    for (int k = 0; k < virtue_slot_count; ++k) player->virtue_ids[k] = player->virtue_values[k] = 0;
    int next = 0;
    auto take = [&next](int id) {
        // Skipping VIRTUE_NONE keeps the filled slots together. A class brings at most four, the
        // race one and the realms two, so seven are taken at most and the eighth slot is always
        // left for the random draw.
        if (id != VIRTUE_NONE && next < virtue_slot_count) player->virtue_ids[next++] = static_cast<int16_t>(id);
    };
    if (player->class_id < class_count)
        for (int16_t id : class_virtues[player->class_id]) take(id);
    if (player->race_id < race_count) take(race_virtues[player->race_id]);
    // The realms come after class and race, and the second after the first, so that each choice
    // sees what is already held.
    take(realm_virtue(player->realm1));
    take(realm_virtue(player->realm2));

    // The earliest holder of a virtue keeps it and later repeats become empty. A Half-Orc Paladin
    // has Honor in slot 2 from the class and again in slot 4 from the race, so slot 4 is cleared.
    for (int k = 0; k < virtue_slot_count; ++k)
        for (int later = k + 1; later < virtue_slot_count; ++later)
            if (player->virtue_ids[later] == player->virtue_ids[k]) player->virtue_ids[later] = VIRTUE_NONE;
    // This has to follow the clearing of repeats, so that the slots emptied there are filled as
    // well.
    for (int k = 0; k < virtue_slot_count; ++k)
        if (player->virtue_ids[k] == VIRTUE_NONE) pick_random_virtue(k);
}

bool write_virtue_report(FILE* file) {
    bool written = true;
    char line[128];
    for (int k = 0; k < virtue_slot_count; ++k) {
        int id = player->virtue_ids[k];
        // A slot without a valid id still gets a line, and its id never reaches virtue_names.
        if (!valid_virtue(id)) {
            format_into(line, sizeof line, "Oops. No info about %s.", "");
        } else {
            int value = player->virtue_values[k];
            const char* text = report_top;
            for (const ReportBand& band : report_bands)
                if (value < band.below) {
                    text = band.text;
                    break;
                }
            format_into(line, sizeof line, text, virtue_names[id]);
        }
        // The write stands before "&& written", so the remaining lines are still attempted after
        // one fails, while the result stays false.
        written = write_text_line(file, line) == 0 && written;
    }
    if (player->wizard) {
        format_into(line, sizeof line, "Your overall alignment is %ld.", static_cast<long>(player->alignment));
        written = write_text_line(file, line) == 0 && written;
    }
    return written;
}
