#include "records/savefile_player.h"

#include <cstddef>

#include "data/quests.h"
#include "game/game_loop.h"
#include "level/level_gen.h"
#include "player/birth.h"
#include "player/mutations.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/virtues.h"
#include "records/player_name.h"
#include "records/savefile_stream.h"
#include "terminal/option_table.h"

uint8_t loaded_traps_detected = 0;

namespace {

// One field list drives both directions, so the writer and the reader
// cannot drift apart. The writer only reads what it is handed.
struct BlockWriter {
    void u8(uint8_t& value) { save_put_u8(value); }
    void u16(uint16_t& value) { save_put_u16(value); }
    void s16(int16_t& value) { save_put_s16(value); }
    void u32(uint32_t& value) { save_put_u32(value); }
    void s32(int32_t& value) { save_put_s32(value); }
    void text(char* text, size_t) { save_put_text(text); }
    void reserved(size_t count) {
        for (size_t i = 0; i < count; ++i) save_put_u8(0);
    }
};

struct BlockReader {
    void u8(uint8_t& value) { read_savefile_u8(value); }
    void u16(uint16_t& value) { read_savefile_u16(value); }
    void s16(int16_t& value) { read_savefile_s16(value); }
    void u32(uint32_t& value) { read_savefile_u32(value); }
    void s32(int32_t& value) { read_savefile_s32(value); }
    void text(char* text, size_t capacity) { read_savefile_text(text, capacity); }
    void reserved(size_t count) { skip_savefile_bytes(count); }
};

template <typename Io, typename Value, size_t N>
void each_s16(Io& io, Value (&values)[N]) {
    for (Value& value : values) io.s16(value);
}

// Fields 1 to 26.
template <typename Io>
void identity_fields(Io& io, PlayerRecord& p) {
    io.text(player_name, player_name_size);
    io.text(p.death_cause, death_cause_size);
    for (char* line : p.history) io.text(line, history_line_size);
    io.u8(p.race_id);
    io.u8(p.class_id);
    io.u8(p.sex);
    io.u8(p.realm1);
    io.u8(p.realm2);
    io.reserved(1);
    io.u8(p.hit_die);
    io.u16(p.exp_factor);
    io.s16(p.age);
    io.s16(p.height);
    io.s16(p.weight);
    each_s16(io, p.stat_max);
    each_s16(io, p.stat_cur);
    io.reserved(24);
    io.s32(p.gold);
    io.s32(p.max_exp);
    io.s32(p.exp);
    io.u16(p.exp_fraction);
    io.s16(p.level);
    io.s16(p.town_index);
    io.reserved(4);
    io.s16(p.quest_index);
    io.reserved(6);
}

// Fields 28 to 71; the timed counters in their stored order.
template <typename Io>
void vital_fields(Io& io, PlayerRecord& p) {
    io.s16(p.max_hp);
    io.s16(p.hp);
    io.u16(p.hp_fraction);
    io.s16(p.max_mana);
    io.s16(p.mana);
    io.u16(p.mana_fraction);
    io.s16(p.max_level);
    io.s16(p.max_depth);
    io.reserved(8);
    io.s16(p.social_class);
    io.reserved(4);
    io.s16(p.blindness);
    io.s16(p.paralysis);
    io.s16(p.confusion);
    io.s16(p.food);
    io.reserved(4);
    io.s16(p.energy);
    for (int16_t* counter :
         {&p.haste, &p.slowness, &p.fear, &p.bleeding, &p.stun, &p.poison, &p.hallucination, &p.evil_ward,
          &p.invulnerability, &p.heroism, &p.berserk, &p.stoneskin, &p.blessing, &p.see_invisible, &p.recall_timer,
          &p.infravision_range, &p.infravision, &p.resist_fire, &p.resist_cold, &p.resist_acid,
          &p.resist_electricity, &p.resist_poison, &p.telepathy, &p.wraith_form})
        io.s16(*counter);
    each_s16(io, p.timed_spare);
    io.s16(p.cursed_wound);
    io.s16(p.patron);
}

// Fields 73 to 90.
template <typename Io>
void state_fields(Io& io, PlayerRecord& p) {
    each_s16(io, p.virtue_values);
    each_s16(io, p.virtue_ids);
    io.u8(p.confusing_touch);
    io.reserved(3);
    io.u8(p.searching);
    io.u8(option_byte(opt::maximize_mode));
    io.u8(option_byte(opt::preserve_mode));
    io.reserved(1 + 60);
    io.u32(flavour_seed);
    io.u32(potion_mix_seed);
    io.u16(p.panic_saved);
    io.u16(p.has_won);
    io.u16(p.not_scored);
    io.u8(p.is_dead);
    io.u8(level_feeling);
    io.s32(level_start_turn);
    io.s32(game_turn);
}

template <typename Io>
void previous_character_fields(Io& io, PreviousCharacterRecord& c) {
    io.text(c.name, previous_name_size);
    io.u8(c.generation);
    io.u8(c.sex);
    io.u8(c.race);
    io.u8(c.class_id);
    io.u8(c.realm1);
    io.u8(c.realm2);
    io.u8(c.hit_die);
    BirthSnapshot& s = c.snapshot;
    io.s16(s.age);
    io.s16(s.weight);
    io.s16(s.height);
    io.s16(s.social_class);
    io.s32(s.gold);
    each_s16(io, s.stats);
    for (char* line : s.history) io.text(line, history_line_size);
    io.s16(s.patron);
    each_s16(io, s.hp_table);
}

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
    int16_t no_reserved_entries = 0;
    io.s16(no_reserved_entries);
    vital_fields(io, p);
    for (uint32_t& word : p.mutations) io.u32(word);
    state_fields(io, p);
    io.u8(p.traps_detected);
    io.s16(p.trap_detect_y);
    io.s16(p.trap_detect_x);
}

bool read_player() {
    BlockReader io;
    PlayerRecord& p = *player;
    identity_fields(io, p);
    int16_t reserved_entries = 0;
    io.s16(reserved_entries);
    if (savefile_ended_early()) return false;
    if (reserved_entries < 0 || 2 * static_cast<size_t>(reserved_entries) > savefile_bytes_left())
        return show_invalid_note("reserved entries", reserved_entries);
    skip_savefile_bytes(2 * static_cast<size_t>(reserved_entries));
    vital_fields(io, p);
    if (p.max_level < p.level) p.max_level = p.level;
    if (p.max_depth < 0) p.max_depth = 1;
    for (uint32_t& word : p.mutations) io.u32(word);
    mutation_regen_percent = mutation_regen_factor();
    state_fields(io, p);
    io.u8(loaded_traps_detected);
    io.s16(p.trap_detect_y);
    io.s16(p.trap_detect_x);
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
