/*
 * Lists the fixed artifacts by walking the group table and, for each row, scanning the artifact
 * records from index 1 for those of its class. Each match is made into a real item, its flags and
 * names are gathered into an ArtifactSpoilerEntry, and the entry is printed before the next item
 * is made. The printing functions write straight to the shared spoiler_file, so here they run
 * inside the callback given to write_spoiler_file. Making items changes play state, so a
 * PlayStateKeeper must be alive around the whole walk.
 */
#include "debug/artifact_spoiler.h"

#include <cstdint>
#include <cstdio>
#include <span>

#include "data/item_kind_file.h"
#include "debug/spoiler_files.h"
#include "object/artifact_activation.h"
#include "object/item_flags.h"
#include "object/item_names.h"
#include "terminal/format.h"
#include "terminal/rng.h"
#include "terminal/string_pool_mark.h"

namespace {

// The bit does not tell which of an item's three flag words it belongs to, so a table must be
// matched against its own word. Row order is print order.
struct FlagName {
    uint32_t bit;
    const char* name;
};

constexpr FlagName stat_names[] = {
    {ITEM1_STR, "STR"}, {ITEM1_INT, "INT"}, {ITEM1_WIS, "WIS"},
    {ITEM1_DEX, "DEX"}, {ITEM1_CON, "CON"}, {ITEM1_CHR, "CHR"},
};
// Compared as a whole: only when all six bits are set are the separate names replaced by "All
// stats".
constexpr uint32_t all_stats = ITEM1_STR | ITEM1_INT | ITEM1_WIS | ITEM1_DEX | ITEM1_CON | ITEM1_CHR;

constexpr FlagName ability_names[] = {
    {ITEM1_STEALTH, "Stealth"}, {ITEM1_SEARCH, "Searching"}, {ITEM1_INFRA, "Infravision"},
    {ITEM1_TUNNEL, "Tunneling"}, {ITEM1_BLOWS, "Attacks"},   {ITEM1_SPEED, "Speed"},
};

// The last two dragon rows are separate bits, so an item with both prints "Dragon, Xdragon".
constexpr FlagName slay_names[] = {
    {ITEM1_SLAY_ANIMAL, "Animal"}, {ITEM1_SLAY_EVIL, "Evil"},     {ITEM1_SLAY_UNDEAD, "Undead"},
    {ITEM1_SLAY_DEMON, "Demon"},   {ITEM1_SLAY_ORC, "Orc"},       {ITEM1_SLAY_TROLL, "Troll"},
    {ITEM1_SLAY_GIANT, "Giant"},   {ITEM1_SLAY_DRAGON, "Dragon"}, {ITEM1_KILL_DRAGON, "Xdragon"},
};

constexpr FlagName brand_names[] = {
    {ITEM1_BRAND_ACID, "Acid Brand"},
    {ITEM1_BRAND_ELEC, "Lightning Brand"},
    {ITEM1_BRAND_FIRE, "Flame Tongue"},
    {ITEM1_BRAND_COLD, "Frost Brand"},
    {ITEM1_BRAND_POIS, "Poisoned"},
    {ITEM1_CHAOTIC, "Mark of Chaos"},
    {ITEM1_VAMPIRIC, "Vampiric"},
    {ITEM1_IMPACT, "Earthquake impact on hit"},
    {ITEM1_VORPAL, "Very sharp"},
};

constexpr FlagName immunity_names[] = {
    {ITEM2_IM_ACID, "Acid"},
    {ITEM2_IM_ELEC, "Lightning"},
    {ITEM2_IM_FIRE, "Fire"},
    {ITEM2_IM_COLD, "Cold"},
};

constexpr FlagName resistance_names[] = {
    {ITEM2_RES_ACID, "Acid"},          {ITEM2_RES_ELEC, "Lightning"},   {ITEM2_RES_FIRE, "Fire"},
    {ITEM2_RES_COLD, "Cold"},          {ITEM2_RES_POIS, "Poison"},      {ITEM2_RES_FEAR, "Fear"},
    {ITEM2_RES_LITE, "Light"},         {ITEM2_RES_DARK, "Dark"},        {ITEM2_RES_BLIND, "Blindness"},
    {ITEM2_RES_CONF, "Confusion"},     {ITEM2_RES_SOUND, "Sound"},      {ITEM2_RES_SHARDS, "Shards"},
    {ITEM2_RES_NETHER, "Nether"},      {ITEM2_RES_NEXUS, "Nexus"},      {ITEM2_RES_CHAOS, "Chaos"},
    {ITEM2_RES_DISEN, "Disenchantment"},
};

constexpr FlagName sustain_names[] = {
    {ITEM2_SUST_STR, "STR"}, {ITEM2_SUST_INT, "INT"}, {ITEM2_SUST_WIS, "WIS"},
    {ITEM2_SUST_DEX, "DEX"}, {ITEM2_SUST_CON, "CON"}, {ITEM2_SUST_CHR, "CHR"},
};
constexpr uint32_t all_sustains =
    ITEM2_SUST_STR | ITEM2_SUST_INT | ITEM2_SUST_WIS | ITEM2_SUST_DEX | ITEM2_SUST_CON | ITEM2_SUST_CHR;

// The miscellaneous names need two tables because their bits lie in two words, the second and the
// third; both end up in the one misc list, these first.
constexpr FlagName misc_names2[] = {
    {ITEM2_REFLECT, "Reflection"},
    {ITEM2_FREE_ACT, "Free Action"},
    {ITEM2_HOLD_LIFE, "Hold Life"},
};

constexpr FlagName misc_names3[] = {
    {ITEM3_SH_FIRE, "Fiery Aura"},       {ITEM3_SH_ELEC, "Electric Aura"},     {ITEM3_NO_TELE, "Prevent Teleportation"},
    {ITEM3_NO_MAGIC, "Anti-Magic"},      {ITEM3_THROW, "Throwing"},            {ITEM3_FEATHER, "Levitation"},
    {ITEM3_SEE_INVIS, "See Invisible"},  {ITEM3_TELEPATHY, "ESP"},             {ITEM3_SLOW_DIGEST, "Slow Digestion"},
    {ITEM3_REGEN, "Regeneration"},       {ITEM3_XTRA_SHOTS, "+1 Extra Shot"},  {ITEM3_DRAIN_EXP, "Drains Experience"},
    {ITEM3_AGGRAVATE, "Aggravates"},     {ITEM3_BLESSED, "Blessed Blade"},
};

// Appends without clearing, so several tables can feed one list in turn, as the stats and
// abilities do for the pval.
void collect_flag_names(uint32_t word, std::span<const FlagName> table, std::vector<const char*>& list) {
    for (const FlagName& row : table)
        if (word & row.bit) list.push_back(row.name);
}

struct GroupRow {
    // No two rows share a value, so an artifact is listed at most once.
    uint8_t tval;
    const char* title;  // null adds the class to the group above
};

// Digging tools have no row: they are not listed.
constexpr GroupRow artifact_groups[] = {
    {23, "Edged Weapons"},
    {22, "Polearms"},
    {21, "Hafted Weapons"},
    {19, "Bows"},
    {36, "Body Armor"},
    {37, nullptr},
    {38, nullptr},
    {35, "Cloaks"},
    {34, "Shields"},
    {32, "Helms/Crowns"},
    {33, nullptr},
    {31, "Gloves"},
    {30, "Boots"},
    {39, "Light Sources"},
    {40, "Amulets"},
    {45, "Rings"},
};

// Counts the indent, the separator and the blank after it, but not the newline.
constexpr size_t list_width = 75;

// Making an artifact's object marks it made and may draw from the generator;
// both, and the pool slots of the names, come back when this goes.
class PlayStateKeeper {
public:
    // Record 0 is copied too, so that a position in made_ is also the record's index.
    PlayStateKeeper() : random_(random_state) {
        for (size_t i = 0; i < artifacts.count; ++i) made_.push_back(artifacts.records[i].created);
    }
    // Runs on every way out of the scope. The members go after this body, so the pool mark is
    // released last.
    ~PlayStateKeeper() {
        for (size_t i = 0; i < made_.size() && i < artifacts.count; ++i) artifacts.records[i].created = made_[i];
        random_state = random_;
    }
    // A copy would put the saved state back a second time, at the end of its own life.
    PlayStateKeeper(const PlayStateKeeper&) = delete;
    PlayStateKeeper& operator=(const PlayStateKeeper&) = delete;

private:
    RandomState random_;
    std::vector<uint8_t> made_;
    StringPoolMark pool_;
};

}  // namespace

// Takes the flags from item_flags rather than from the record, and splits them over the lists by
// table. Only the level, rarity, weight and cost come from the record. A list left empty prints no
// line.
ArtifactSpoilerEntry build_artifact_spoiler_entry(const Item& item, const ArtifactRecord& record) {
    ArtifactSpoilerEntry entry;
    char description[160];
    describe_item_fully_known(description, sizeof description, item, true, 1);
    entry.description = description;

    uint32_t f1 = 0;
    uint32_t f2 = 0;
    uint32_t f3 = 0;
    item_flags(item, f1, f2, f3);

    // With a pval of 0 the stat and ability bits are not looked at, and the empty pval_text keeps
    // the line out.
    if (item.pval != 0) {
        char pval[12];
        // Only the plus has to be added, since %d brings its own minus: 3 gives "+3" and -1 gives
        // "-1".
        format_into(pval, sizeof pval, "%s%d", item.pval >= 0 ? "+" : "", item.pval);
        entry.pval_text = pval;
        // The shorthand covers the stats alone; abilities such as Speed still follow it in the
        // same list.
        if ((f1 & all_stats) == all_stats) entry.pval_affects.push_back("All stats");
        else collect_flag_names(f1, stat_names, entry.pval_affects);
        collect_flag_names(f1, ability_names, entry.pval_affects);
    }
    collect_flag_names(f1, brand_names, entry.brands);
    collect_flag_names(f1, slay_names, entry.slays);
    collect_flag_names(f2, immunity_names, entry.immunities);
    collect_flag_names(f2, resistance_names, entry.resistances);
    if ((f2 & all_sustains) == all_sustains) entry.sustains.push_back("All stats");
    else collect_flag_names(f2, sustain_names, entry.sustains);

    collect_flag_names(f2, misc_names2, entry.misc);
    collect_flag_names(f3, misc_names3, entry.misc);
    // Looks at the item's own flags3 here but at the gathered f3 below. A light source whose bit
    // is only in f3 therefore gets "(1)", like any other item.
    if (item.tval == TV_LITE && (item.flags3 & ITEM3_LITE)) entry.misc.push_back("Permanent Light(3)");
    else if (f3 & ITEM3_LITE) entry.misc.push_back("Permanent Light(1)");
    // The curse flags count only while the item is marked cursed. The ancient curse is told on top
    // of the grade, and of the three grades only the strongest is told.
    if (item.ident & IDENT_CURSED) {
        if (f3 & ITEM3_TY_CURSE) entry.misc.push_back("Ancient Curse");
        if (f3 & ITEM3_PERMA_CURSE) entry.misc.push_back("Permanently Cursed");
        else if (f3 & ITEM3_HEAVY_CURSE) entry.misc.push_back("Heavily Cursed");
        else entry.misc.push_back("Cursed");
    }

    char misc[80];
    // The weight is held in tenths of a pound: 125 prints as "12.5 lbs".
    format_into(misc, sizeof misc, "Level %u, Rarity %u, %d.%d lbs, %ld Gold", static_cast<unsigned>(record.level),
                static_cast<unsigned>(record.rarity), record.weight / 10, record.weight % 10,
                static_cast<long>(record.cost));
    entry.misc_text = misc;

    const std::string activation = describe_activation(item);
    // "nothing" is the phrase for an item without an activation; leaving the field empty drops the
    // "Activates for" line.
    if (activation != "nothing") entry.activation = activation;
    return entry;
}

// Joins the words greedily and prints a line when the next word would pass the width. "Resist"
// with Fire and Cold gives "    Resist Fire, Cold".
void write_spoiler_list(const char* header, const std::vector<const char*>& list, char separator) {
    if (list.empty()) return;
    std::string line = "    ";
    if (*header) {
        line += header;
        line += ' ';
    }
    for (size_t i = 0; i < list.size(); ++i) {
        std::string word = list[i];
        // The separator and its blank are made part of the word, so the width test below counts
        // them; the last word carries neither.
        if (i + 1 < list.size()) {
            word += separator;
            word += ' ';
        }
        // "Fire, " takes six columns: it still fits on a line of 69 but not on one of 70.
        if (line.size() + word.size() > list_width) {
            // The separator is already on the line, so a semicolon and its blank have to be cut
            // off again. After a comma both stay on the printed line.
            if (line.size() >= 2 && line.ends_with("; ")) {
                line.resize(line.size() - 2);
                std::fprintf(spoiler_file, "%s\n", line.c_str());
                line = "    " + word;
            } else {
                std::fprintf(spoiler_file, "%s\n", line.c_str());
                line = "      " + word;
            }
        } else {
            line += word;
        }
    }
    std::fprintf(spoiler_file, "%s\n", line.c_str());
}

void write_artifact_spoiler_entry(const ArtifactSpoilerEntry& entry) {
    std::fprintf(spoiler_file, "%s\n", entry.description.c_str());
    // Tested here because the header is built from the text: "+2" becomes "+2 to", and an empty
    // one would print a bare "to".
    if (!entry.pval_text.empty()) {
        const std::string header = entry.pval_text + " to";
        write_spoiler_list(header.c_str(), entry.pval_affects, ',');
    }
    write_spoiler_list("Slay", entry.slays, ',');
    write_spoiler_list("", entry.brands, ';');
    write_spoiler_list("Immunity to", entry.immunities, ',');
    write_spoiler_list("Resist", entry.resistances, ',');
    write_spoiler_list("Sustain", entry.sustains, ',');
    write_spoiler_list("", entry.misc, ';');
    if (!entry.activation.empty()) std::fprintf(spoiler_file, "    Activates for %s\n", entry.activation.c_str());
    std::fprintf(spoiler_file, "    %s\n\n", entry.misc_text.c_str());
}

void write_artifact_spoiler(const char* name) {
    // Declared ahead of the writing so that its destructor runs after the last artifact has been
    // made, even when nothing was written.
    const PlayStateKeeper keeper;
    write_spoiler_file(name, [] {
        write_spoiler_title("Artifact Spoilers for %s Version %s");
        for (const GroupRow& row : artifact_groups) {
            // A row without a title prints no heading, so its artifacts run on under the one
            // before; 37 and 38 follow 36 as "Body Armor".
            if (row.title) {
                write_spoiler_blank_lines(2);
                write_spoiler_heading(row.title);
                write_spoiler_blank_lines(1);
            }
            // The records are scanned anew for each row, which gives group order first and index
            // order within a group.
            for (size_t index = 1; index < artifacts.count; ++index) {
                const ArtifactRecord& record = artifacts.records[index];
                if (record.tval != row.tval) continue;
                Item item{};
                // An artifact that cannot be made into an item is left out without a word.
                if (!init_item_from_artifact(item, static_cast<int>(index))) continue;
                write_artifact_spoiler_entry(build_artifact_spoiler_entry(item, record));
            }
        }
    });
}
