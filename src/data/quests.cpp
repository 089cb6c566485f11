/*
 * Turns quest lines into quest records and display text. Each line is split into fields, its
 * letter is weighed against the mode, and its index picks the record that takes the numbers or the
 * name; text lines go to one shared buffer instead. The records must be allocated first, or every
 * index is refused. A record line also sets flags on its race and artifact in their own arrays.
 */
#include "data/quests.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "data/array_limits.h"
#include "data/artifact_file.h"
#include "data/edit_file.h"
#include "data/info_grammar.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "terminal/format.h"

std::vector<QuestRecord> quest_records;
char quest_text[quest_text_line_count][quest_text_line_size];
// Only goes up in this code, so texts gather from call to call until the count is set back to 0
// elsewhere.
int quest_text_lines = 0;

static constexpr int quest_mode_texts = 1;
static constexpr int quest_mode_records = 2;
static constexpr int quest_line_max_fields = 33;

QuestRecord* quest_by_index(int index) {
    if (index < 0 || static_cast<size_t>(index) >= quest_records.size()) return nullptr;
    return &quest_records[static_cast<size_t>(index)];
}

int allocate_quest_array() {
    // Replaces every record, so pointers taken earlier from quest_by_index must not be used
    // afterwards.
    quest_records.assign(array_limits.quest_count, QuestRecord{});
    return 0;
}

// A unique race that a quest asks for is its questor; the artifact is the
// quest's prize. The arrays may not be loaded yet, so only what exists is marked.
static void mark_quest_race(int race) {
    if (static_cast<size_t>(race) >= monster_races.count) return;
    uint32_t& flags1 = monster_races.records[race].flags[0];
    if (flags1 & MONSTER1_UNIQUE) flags1 |= MONSTER1_QUESTOR;
}

static void mark_quest_artifact(int artifact) {
    if (static_cast<size_t>(artifact) >= artifacts.count) return;
    artifacts.records[artifact].flags[2] |= ITEM3_QUESTITEM;
}

// Clamps instead of wrapping: 40000 is stored as 32767, where a bare cast would give -25536.
static int16_t read_int16_field(const char* text) {
    return static_cast<int16_t>(std::clamp(read_info_number(text), int{INT16_MIN}, int{INT16_MAX}));
}

static void copy_cut(char* out, size_t size, const char* text) {
    // Going through "%s" keeps a percent sign in the text from being read as a format.
    format_into(out, size, "%s", text);
}

static int apply_quest_record(QuestRecord& quest, char** fields, int count) {
    if (count < 9) return info_error_too_few_arguments;
    int race = read_info_number(fields[7]);
    int artifact = read_info_number(fields[8]);
    // Both numbers are checked before the first write, so a refused line leaves the record as it
    // was.
    if (race < 0 || race >= array_limits.race_count) return info_error_parse;
    if (artifact < 0 || artifact >= array_limits.artifact_count) return info_error_parse;
    quest.type = read_int16_field(fields[2]);
    quest.monster_count = read_int16_field(fields[3]);
    quest.current_count = read_int16_field(fields[4]);
    quest.maximum_count = read_int16_field(fields[5]);
    quest.level = read_int16_field(fields[6]);
    quest.race = static_cast<int16_t>(race);
    quest.artifact = static_cast<int16_t>(artifact);
    // The flags field is optional: a line of nine fields keeps the flags already there.
    if (count >= 10) quest.flags = static_cast<uint8_t>(read_info_number(fields[9]));
    mark_quest_race(race);
    mark_quest_artifact(artifact);
    return 0;
}

int apply_quest_line(char* text, int mode) {
    char* fields[quest_line_max_fields];
    int count = split_pref_fields(text, quest_line_max_fields, fields, 0);
    if (count < 3) return info_error_too_few_arguments;
    char letter = fields[1][0];
    if (letter != 'Q' && letter != 'N' && letter != 'T') return info_error_parse;
    bool admitted = letter == 'Q'   ? (mode & quest_mode_records) != 0
                    : letter == 'T' ? (mode & quest_mode_texts) != 0
                                    : (mode & (quest_mode_texts | quest_mode_records)) != 0;
    // A line the mode leaves out succeeds before its index is looked at, so a bad index there is
    // no error.
    if (!admitted) return 0;
    QuestRecord* quest = quest_by_index(read_info_number(fields[0]));
    if (!quest) return info_error_parse;
    switch (letter) {
        case 'Q': return apply_quest_record(*quest, fields, count);
        case 'N': copy_cut(quest->name, sizeof quest->name, fields[2]); return 0;
        default:
            // The display has room for ten lines; later ones are dropped.
            if (quest_text_lines < quest_text_line_count)
                copy_cut(quest_text[quest_text_lines++], quest_text_line_size, fields[2]);
            return 0;
    }
}
