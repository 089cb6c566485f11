// The player block's field lists, driven by one of two directions: the
// game's writer and the reader instantiate them, and so may a writer of
// older layouts. Each older form is one question of the direction, which the
// game's writer always answers with the current form: only the reader (or a
// writer asked for an older layout) takes an older branch.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/game_loop.h"
#include "game/targeting.h"
#include "level/level_gen.h"
#include "player/birth.h"
#include "player/player_record.h"
#include "player/virtues.h"
#include "records/player_name.h"
#include "records/savefile_stream.h"
#include "terminal/option_table.h"

namespace savefile_fields {

constexpr size_t OLD_RESERVED_ENTRIES = 130;  // the s16 entries a 2.1.2 file keeps after its quest

// The game's writer: it only reads what it is handed.
struct BlockWriter {
    static bool older(bool) { return false; }
    void u8(uint8_t& value) { save_put_u8(value); }
    void u16(uint16_t& value) { save_put_u16(value); }
    void s16(int16_t& value) { save_put_s16(value); }
    void u32(uint32_t& value) { save_put_u32(value); }
    void s32(int32_t& value) { save_put_s32(value); }
    void text(char* text, size_t) { save_put_text(text); }
    void reserved(size_t count) {
        for (size_t i = 0; i < count; ++i) save_put_u8(0);
    }
    // Field 27: no reserved s16 entries follow.
    static void reserved_entries() { save_put_s16(0); }
};

template <typename Io, typename Value, size_t N>
void each_s16(Io& io, Value (&values)[N]) {
    for (Value& value : values) io.s16(value);
}

// Fields 1 to 27.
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
    if (io.older(savefile_older_than(2, 1, 2))) {
        p.town_index = 1;
        p.quest_index = 0;
        return;
    }
    if (io.older(savefile_older_than(2, 1, 3))) {
        io.reserved(2 + 4);
        io.s16(p.quest_index);
        io.reserved(2 + 2 * OLD_RESERVED_ENTRIES);
        p.town_index = 1;
        return;
    }
    io.s16(p.town_index);
    io.reserved(4);
    io.s16(p.quest_index);
    io.reserved(6);
    io.reserved_entries();
}

// Fields 28 to 72; the timed counters in their stored order.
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
          &p.resist_electricity, &p.resist_poison})
        io.s16(*counter);
    // 2.0.6 stopped here: fields 67 to 74 came later.
    if (io.older(savefile_version_is(2, 0, 6))) {
        p.telepathy = p.wraith_form = p.cursed_wound = 0;
        for (int16_t& counter : p.timed_spare) counter = 0;
        p.patron = static_cast<int16_t>(derive_patron_index());
        for (uint32_t& word : p.mutations) word = 0;
        return;
    }
    io.s16(p.telepathy);
    io.s16(p.wraith_form);
    each_s16(io, p.timed_spare);
    io.s16(p.cursed_wound);
    io.s16(p.patron);
    for (uint32_t& word : p.mutations) io.u32(word);
}

// Fields 73 to 90.
template <typename Io>
void state_fields(Io& io, PlayerRecord& p) {
    if (io.older(savefile_version_is(2, 0, 6) || savefile_revision <= 4)) {
        assign_starting_virtues();
    } else {
        each_s16(io, p.virtue_values);
        each_s16(io, p.virtue_ids);
    }
    io.u8(p.confusing_touch);
    io.reserved(3);
    io.u8(p.searching);
    io.u8(option_byte(opt::maximize_mode));
    io.u8(option_byte(opt::preserve_mode));
    io.reserved(1 + 60);
    io.u32(flavour_seed);
    io.u32(potion_mix_seed);
    if (io.older(savefile_revision <= 23)) io.reserved(4);
    io.u16(p.panic_saved);
    io.u16(p.has_won);
    io.u16(p.not_scored);
    io.u8(p.is_dead);
    io.u8(level_feeling);
    io.s32(level_start_turn);
    io.s32(game_turn);
}

// Fields 91 to 93; the reader keeps the flag aside until the level is in.
template <typename Io>
void trap_detection_fields(Io& io, PlayerRecord& p, uint8_t& flag) {
    if (io.older(savefile_revision <= 17)) return;
    io.u8(flag);
    io.s16(p.trap_detect_y);
    io.s16(p.trap_detect_x);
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

}  // namespace savefile_fields
