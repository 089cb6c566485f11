// The artifact spoiler "artifact.spo": every fixed artifact by group, each
// described from the object play makes of it.
#pragma once

#include <string>
#include <vector>

#include "data/artifact_file.h"
#include "object/item.h"

// One artifact as the file prints it.
struct ArtifactSpoilerEntry {
    std::string description;
    // "+2", "-1"; empty for a pval of 0, which prints no pval line.
    std::string pval_text;
    std::vector<const char*> pval_affects;
    std::vector<const char*> slays;
    std::vector<const char*> brands;
    std::vector<const char*> immunities;
    std::vector<const char*> resistances;
    std::vector<const char*> sustains;
    std::vector<const char*> misc;
    // Empty when the object does not activate.
    std::string activation;
    // Level, rarity, weight and cost, read from the record.
    std::string misc_text;
};

// Writes the file under the name given. Every artifact's made state and the
// random generator are put back afterwards, written or not, so the game goes
// on as if no spoiler had been written.
void write_artifact_spoiler(const char* name);

// The entry of an artifact's object; the record gives the misc text.
ArtifactSpoilerEntry build_artifact_spoiler_entry(const Item& item, const ArtifactRecord& record);
void write_artifact_spoiler_entry(const ArtifactSpoilerEntry& entry);
// The list on lines of at most 75 columns, after four blanks and the header
// when there is one; nothing for an empty list. A break after a ';' drops
// it and goes on four blanks in, any other goes on six blanks in.
void write_spoiler_list(const char* header, const std::vector<const char*>& list, char separator);
