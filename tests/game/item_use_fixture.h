// A lit room of the play tests with no monster, object or trap around, and a
// character in a known state, for the consumable and device workers: every
// sub-class of a class is used on one fresh object and what it did is read.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "object/pack_fixture.h"
#include "player/bonuses.h"
#include "player/player_tables.h"

class ItemUseTest : public PackTest {
protected:
    void SetUp() override {
        PackTest::SetUp();
        saved_quick_messages = option_on(opt::quick_messages);
        set_option(opt::quick_messages, true);
        reset_character();
    }
    void TearDown() override {
        set_option(opt::quick_messages, saved_quick_messages);
        PackTest::TearDown();
    }
    bool saved_quick_messages = false;

    // Level 1, stats of 15, far more hit points than any potion takes, well
    // fed, nothing timed, in the light.
    static void reset_character() {
        PlayerRecord& p = *player;
        p.race_id = RACE_HUMAN;
        p.class_id = CLASS_WARRIOR;
        p.level = p.max_level = 1;
        p.exp = p.max_exp = 0;
        p.exp_factor = 100;
        p.mana = p.max_mana = 0;
        p.food = default_food;
        p.skill_save = 10;
        for (int stat = 0; stat < stat_count; ++stat) p.stat_cur[stat] = p.stat_max[stat] = 15;
        for (int16_t PlayerRecord::*timer :
             {&PlayerRecord::haste, &PlayerRecord::slowness, &PlayerRecord::blindness, &PlayerRecord::paralysis,
              &PlayerRecord::confusion, &PlayerRecord::fear, &PlayerRecord::hallucination, &PlayerRecord::poison,
              &PlayerRecord::bleeding, &PlayerRecord::stun, &PlayerRecord::evil_ward,
              &PlayerRecord::invulnerability, &PlayerRecord::heroism, &PlayerRecord::berserk,
              &PlayerRecord::stoneskin, &PlayerRecord::blessing, &PlayerRecord::see_invisible,
              &PlayerRecord::infravision, &PlayerRecord::resist_acid, &PlayerRecord::resist_electricity,
              &PlayerRecord::resist_fire, &PlayerRecord::resist_cold, &PlayerRecord::resist_poison,
              &PlayerRecord::telepathy, &PlayerRecord::wraith_form, &PlayerRecord::cursed_wound})
            p.*timer = 0;
        p.confusing_touch = 0;
        p.mutations[0] = p.mutations[1] = p.mutations[2] = 0;
        // The abilities follow the state, with no change messages.
        silent_update = 1;
        recompute_bonuses();
        silent_update = 0;
        for (int16_t& hp : p.hp_table) hp = 30000;
        recompute_max_hp();
        p.hp = p.max_hp;
        at(p.y, p.x).info |= GRID_VIEW | GRID_GLOW;
    }

    // One object of the kind made into the class and sub-class, in pack slot
    // 0, the kind neither aware nor tried.
    static Item& carry_one(int kind, uint8_t tval, uint8_t sval, int16_t pval = 0) {
        ItemKind& record = fixture_kind(kind);
        record.tval = tval;
        record.sval = sval;
        record.aware = record.tried = 0;
        Item item = make_item(kind);
        item.pval = pval;
        return hold(0, item);
    }

    // Runs the worker on the item index with the keys (Escape by default, for
    // every question and "-more-"), from a fresh log and no energy used.
    void use(void (*worker)(int), int index, const std::string& keys = std::string(8, '\x1b')) {
        clear_message_log();
        message_line_busy = 0;
        player->energy_used = 0;
        harness->type(keys, 1);
        player->skip_more = 1;
        run_to_end([worker, index] { worker(index); });
    }
    void run(void (*command)(), const std::string& keys) {
        clear_message_log();
        message_line_busy = 0;
        player->energy_used = 0;
        harness->type(keys, 1);
        player->skip_more = 1;
        run_to_end(command);
    }

    static bool said(const std::string& text) {
        for (const std::string& line : messages())
            if (line == text) return true;
        return false;
    }
    static bool kind_aware(int kind) { return fixture_kind(kind).aware != 0; }
    static bool kind_tried(int kind) { return fixture_kind(kind).tried != 0; }
};
