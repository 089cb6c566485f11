// Games of the savefile builder on a copy of the shipped lib, with the
// save clock and the chain seed pinned, and the helpers that read and patch
// the bytes of their files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/array_limits.h"
#include "data/artifact_file.h"
#include "data/field_kind_file.h"
#include "data/item_kind_file.h"
#include "data/monster_race_file.h"
#include "data/quests.h"
#include "data/vault_file.h"
#include "data/wilderness_kind_file.h"
#include "game/game_arrays.h"
#include "game/game_loop.h"
#include "game/program_entry.h"
#include "level/field_pool.h"
#include "level/level_gen.h"
#include "monster/monster_list.h"
#include "object/inventory.h"
#include "player/player_record.h"
#include "records/save_state.h"
#include "records/savefile_records.h"
#include "records/savefile_stream.h"
#include "support/generator_snapshot.h"
#include "support/option_snapshot.h"
#include "support/savefile_bytes.h"
#include "support/savefile_games.h"
#include "support/shipped_game_data.h"
#include "support/surface_snapshot.h"
#include "terminal/message_log.h"
#include "terminal/rng.h"
#include "world/towns.h"
#include "world/wild_blocks.h"


#include "records/savefile_layout.h"


// Fixed values for the save clock and the chain seed, so that neither makes the bytes differ from
// run to run.
inline constexpr uint32_t pinned_time = 0x6A5B4C3D;
inline constexpr uint8_t pinned_seed = 0xC7;

// Where a run of bytes first stands.
inline size_t find_bytes(const Bytes& b, const Bytes& pattern) {
    const auto at = std::search(b.begin(), b.end(), pattern.begin(), pattern.end());
    // Gives npos when the pattern isn't there, so callers that add to the result must know that it
    // is.
    return at == b.end() ? std::string::npos : size_t(at - b.begin());
}

// Loads the shipped data once for the suite and gives each test a fresh terminal harness. Every
// test starts from the options as they stood after loading, and TearDown puts back the globals a
// built or loaded game changes. Tests call build() for a game, save() for its bytes in memory and
// load() to read bytes into a wiped game.
class SavefileGameTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Taken before the data is loaded and restored after the whole suite; loaded_options,
        // taken after loading, is what each test begins and ends with.
        saved_options = OptionSnapshot::take();
        RunOutcome outcome{};
        lib = load_shipped_game_data(&outcome);
        ASSERT_EQ(outcome.end, RunEnd::Returned) << outcome.quit_text;
        GameHarness loader(lib->root());
        ASSERT_EQ(loader.run([] {
                            load_wilderness_types();
                            load_field_kinds();
                            load_vault_templates();
                        }).end,
                  RunEnd::Returned);
        loaded_options = OptionSnapshot::take();
    }
    static void TearDownTestSuite() {
        wipe_savefile_game();
        saved_options.restore();
        // The suite owns this pointer. It is deleted only after the wipe, and cleared so that no
        // later code finds a stale lib.
        delete lib;
        lib = nullptr;
        allocate_field_kinds(0);
        allocate_field_list(0);
    }

    void SetUp() override {
        loaded_options.restore();
        reset_terminal_modules();
        harness = std::make_unique<GameHarness>(lib->root());
        saved_clock = save_clock;
        saved_seed = chain_seed_source;
        save_clock = [] { return pinned_time; };
        chain_seed_source = [] { return pinned_seed; };
        // The order has to match both the tuple's type and the std::tie in TearDown. Most of the
        // fields are uint8_t, so two swapped names would still compile and restore the wrong
        // values.
        saved_numbers = {delay_factor, hitpoint_warning, panel_scroll_x, panel_scroll_y, autosave_l, autosave_t,
                         autosave_frequency};
        std::copy(std::begin(window_flags), std::end(window_flags), saved_windows);
        saved_limits = array_limits;
        // A loaded game brings its turn, generator and surface.
        saved_generator = GeneratorSnapshot::take();
        saved_surface = SurfaceSnapshot::take();
        saved_turn = game_turn;
    }
    void TearDown() override {
        // The game is wiped while its harness still exists; the terminal modules are reset only
        // once the harness is gone.
        wipe_savefile_game();
        harness.reset();
        reset_terminal_modules();
        save_clock = saved_clock;
        chain_seed_source = saved_seed;
        std::tie(delay_factor, hitpoint_warning, panel_scroll_x, panel_scroll_y, autosave_l, autosave_t,
                 autosave_frequency) = saved_numbers;
        std::copy(std::begin(saved_windows), std::end(saved_windows), window_flags);
        array_limits = saved_limits;
        saved_generator.restore();
        game_turn = saved_turn;
        // Cheat flags are set to 0, not put back to an earlier value, so a test can't leave one on
        // for the next.
        for (int cheat = 0; cheat < cheat_option_count; ++cheat) *cheat_options[cheat].flag = 0;
        fiddle_requested = false;
        switch_level_bounds(1);
        saved_surface.restore();
        loaded_options.restore();
    }

    void build(uint32_t seed, SavefileGameKind kind = SavefileGameKind::Living) {
        const std::string fault = build_savefile_game(*harness, seed, kind);
        // An empty string means the game was built. A failed ASSERT returns only from this helper,
        // so the calling test still runs on.
        ASSERT_EQ(fault, "");
        clear_notes();
    }
    static Bytes save() {
        EXPECT_TRUE(save_write_stream());
        return save_stream.bytes;
    }
    // Into the wiped state; the code of the reader.
    int load(const Bytes& stored) {
        // Old notes go first, so that last_note() after a failed read shows the reader's own
        // message. A return of 0 means the bytes were read in full.
        clear_notes();
        wipe_savefile_game();
        open_load_stream(stored);
        return read_savefile();
    }
    std::string row(int y) const {
        std::string text = harness->row(y);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    // The notes from row 2 down to the first empty row.
    std::vector<std::string> notes() const {
        std::vector<std::string> shown;
        // Stops at the first blank row, so notes below a gap are not returned.
        for (int y = 2; y < 24 && !row(y).empty(); ++y) shown.push_back(row(y));
        return shown;
    }
    std::string last_note() const {
        const std::vector<std::string> shown = notes();
        return shown.empty() ? "" : shown.back();
    }
    void clear_notes() {
        // The old harness is destroyed before the new one is made; a plain assignment would have
        // both alive for a moment. Pointers to the old harness are invalid afterwards.
        harness.reset();
        harness = std::make_unique<GameHarness>(lib->root());
    }
    // The offset of the hit-point block in the plain bytes of a game whose
    // table holds a marked run.
    static void mark_hp_table() {
        // Gives every entry a value of its own: entry 0 is stored as 00 5A, entry 1 as 01 5A, low
        // byte first. Call it before saving, or hp_block() has nothing to find.
        for (int i = 0; i < hp_table_entries; ++i) player->hp_table[i] = int16_t(0x5A00 + i);
    }
    static size_t hp_block(const Bytes& plain) {
        // Looks for the two-byte entry count followed by the first three marked entries, so the
        // offset is that of the count and not of entry 0.
        return find_bytes(plain, {hp_table_entries, 0, 0x00, 0x5A, 0x01, 0x5A, 0x02, 0x5A});
    }
    static size_t inventory_block(const Bytes& plain) {
        // Steps over the count (2 bytes), the entries at 2 bytes each, 24 more bytes and the spell
        // order. Without a marked table hp_block() gives npos and the sum wraps to a meaningless
        // small offset.
        return hp_block(plain) + 2 + 2 * hp_table_entries + 6 * 4 + spell_order_size;
    }

    static inline TempLib* lib = nullptr;
    static inline OptionSnapshot saved_options;
    static inline OptionSnapshot loaded_options;
    std::unique_ptr<GameHarness> harness;
    SaveClock saved_clock = nullptr;
    ChainSeedSource saved_seed = nullptr;
    std::tuple<uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, int16_t> saved_numbers;
    uint32_t saved_windows[WINDOW_COUNT]{};
    ArrayLimits saved_limits{};
    GeneratorSnapshot saved_generator{};
    SurfaceSnapshot saved_surface{};
    int32_t saved_turn = 0;
};
