/*
 * Moves the character block and the previous-character block between the game's records and the
 * savefile stream. Both directions run the same field templates, with a writer or with the
 * BlockReader defined here, so the order of the fields is stated only once. A load fills the
 * global player record in place and in stages: an early end of the file is looked for between
 * stages, and table indexes are checked after the last field. A false result therefore leaves the
 * record partly overwritten.
 */
#include "records/savefile_player.h"

#include <cstddef>

#include "data/quests.h"
#include "game/game_loop.h"
#include "game/targeting.h"
#include "level/level_gen.h"
#include "player/birth.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/virtues.h"
#include "records/player_name.h"
#include "records/savefile_player_fields.h"
#include "records/savefile_stream.h"
#include "terminal/option_table.h"

uint8_t loaded_traps_detected = 0;

namespace {

using namespace savefile_fields;

struct BlockReader {
    static bool older(bool older_file) { return older_file; }
    void u8(uint8_t& value) { read_savefile_u8(value); }
    void u16(uint16_t& value) { read_savefile_u16(value); }
    void s16(int16_t& value) { read_savefile_s16(value); }
    void u32(uint32_t& value) { read_savefile_u32(value); }
    void s32(int32_t& value) { read_savefile_s32(value); }
    void text(char* text, size_t capacity) { read_savefile_text(text, capacity); }
    void reserved(size_t count) { skip_savefile_bytes(count); }
    // Field 27 and the entries it counts, as far as the file holds them;
    // a count it cannot hold is kept for the note.
    void reserved_entries() {
        int16_t count = 0;
        read_savefile_s16(count);
        if (savefile_ended_early()) return;
        // With 10 bytes left, a count of 5 is skipped, while a count of 6 would need 12 bytes and
        // is kept in bad_entries instead.
        if (count < 0 || 2 * static_cast<size_t>(count) > savefile_bytes_left()) {
            bad_entries = count != 0 ? count : -1;
            return;
        }
        skip_savefile_bytes(2 * static_cast<size_t>(count));
    }
    int16_t bad_entries = 0;
};

// What later code looks up in tables by these values.
bool player_indexes_valid(const PlayerRecord& p) {
    if (!sex_index_valid(p.sex)) return show_invalid_note("sex", p.sex);
    if (!race_index_valid(p.race_id)) return show_invalid_note("race", p.race_id);
    if (!class_index_valid(p.class_id)) return show_invalid_note("class", p.class_id);
    if (!realm_index_valid(p.realm1)) return show_invalid_note("realm", p.realm1);
    if (!realm_index_valid(p.realm2)) return show_invalid_note("realm", p.realm2);
    if (!patron_index_valid(p.patron)) return show_invalid_note("chaos patron", p.patron);
    for (int16_t id : p.virtue_ids)
        if (id < 0 || id >= virtue_id_count) return show_invalid_note("virtue", id);
    if (!level_valid(p.level)) return show_invalid_note("level", p.level);
    if (!level_valid(p.max_level)) return show_invalid_note("maximum level", p.max_level);
    if (level_feeling > level_feeling_max) return show_invalid_note("level feeling", level_feeling);
    if (p.quest_index < 0 || static_cast<size_t>(p.quest_index) >= quest_records.size())
        return show_invalid_note("quest", p.quest_index);
    return true;
}

}  // namespace

void save_put_player() {
    BlockWriter io;
    PlayerRecord& p = *player;
    identity_fields(io, p);
    vital_fields(io, p);
    state_fields(io, p);
    trap_detection_fields(io, p, p.traps_detected);
}

bool read_player() {
    BlockReader io;
    PlayerRecord& p = *player;
    identity_fields(io, p);
    if (savefile_ended_early()) return false;
    // The entries behind a bad count were not skipped, so the stream still stands right after the
    // count and the vital fields would be read from the wrong place.
    if (io.bad_entries != 0) return show_invalid_note("reserved entries", io.bad_entries);
    vital_fields(io, p);
    // The level came with the identity fields and the maximum only with the vital ones, so this is
    // the first point where the two can be compared.
    if (p.max_level < p.level) p.max_level = p.level;
    if (p.max_depth < 0) p.max_depth = 1;
    mutation_regen_percent = mutation_regen_factor();
    state_fields(io, p);
    // Files up to revision 17 hold no flag and leave this variable untouched, so without the reset
    // the value of an earlier load would stay.
    loaded_traps_detected = 0;
    trap_detection_fields(io, p, loaded_traps_detected);
    if (savefile_ended_early()) return false;
    return player_indexes_valid(p);
}

void save_put_previous_character() {
    BlockWriter io;
    previous_character_fields(io, previous_character);
}

bool read_previous_character() {
    BlockReader io;
    previous_character_fields(io, previous_character);
    return !savefile_ended_early();
}
