/*
 * Carries a cast from the choice of book to the payment in mana. cast_command settles realm and
 * spell, rolls against the failure chance and goes either to miscast or, through the table of
 * realm routines, to the spell itself. Both ways meet again at the end, where energy and mana are
 * charged and a caster who overspent faints. A realm routine that answers false leaves before that
 * point, so the cast costs neither.
 */
#include "game/spell_casting.h"

#include "game/item_commands.h"
#include "game/realm_spells.h"
#include "game/spell_study.h"
#include "level/geometry.h"
#include "level/level_changes.h"
#include "object/inventory.h"
#include "object/item_selector.h"
#include "player/casting_odds.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "player/player_tables.h"
#include "player/timed_effects.h"
#include "player/virtues.h"
#include "player/vitals.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/option_table.h"
#include "terminal/prompts.h"
#include "terminal/rng.h"

// Filled by position, so the order must follow the members of RealmSpellRoutines; most members
// share one signature, and the compiler would not notice two of them swapped.
RealmSpellRoutines realm_spell_routines = {cast_life_spell,  cast_sorcery_spell, cast_nature_spell,
                                           cast_chaos_spell, cast_death_spell,   cast_trump_spell,
                                           cast_arcane_spell, wild_chaos_effect};

namespace {

constexpr int cast_energy = 100;
constexpr int failure_sound = 55;
constexpr int necronomicon_sval = 3;
constexpr int first_draining_spell = 16;
constexpr int drain_per_spell = 250;
constexpr const char* death_miscast = "a miscast Death spell";

// A failed Death spell: the last book may shake the mind, the others hurt
// and, from the second half of the realm, drain experience.
void death_miscast_effect(int sval, int spell) {
    PlayerRecord& p = *player;
    // The book test comes first, so other books draw no roll here. Half of the miscasts from this
    // book fall through to the damage below.
    if (sval == necronomicon_sval && rng_below(2) == 0) {
        show_message("Your sanity is shaken by reading the Necronomicon!");
        // Both throws are against the saving throw, in percent.
        if (rng_below(100) < p.skill_save) {
            // Passing both throws costs nothing and passing just the first drains both stats. With
            // a skill of 60 that is 36 and 24 in 100; the remaining 40 go on to confusion and
            // hallucination.
            if (rng_below(100) < p.skill_save) return;
            drain_stat(STAT_INT);
            drain_stat(STAT_WIS);
            return;
        }
        if (!p.resist_confusion) change_confusion_timer(p.confusion + 4 + rng_below(5));
        if (!p.resist_chaos && rng_below(3) == 0) change_hallucination_timer(p.hallucination + 150 + rng_below(251));
        return;
    }
    show_message("It hurts!");
    // One six-sided die more than the sval, so sval 0 rolls one die and sval 3 rolls four.
    damage_player(dice_sum(sval + 1, 6), death_miscast);
    // One time in six, unless life is held. The loss grows with the spell number: spell 20 drains
    // 250 * 20 = 5000.
    if (spell >= first_draining_spell && rng_below(6) == 0 && !p.hold_life)
        drain_experience(drain_per_spell * spell, death_miscast);
}

// The realm's routine for a cast that succeeded: false when it was not cast
// after all.
bool run_realm_routine(int realm, int spell) {
    switch (realm) {
        case REALM_LIFE: return realm_spell_routines.life(spell);
        case REALM_SORCERY: return realm_spell_routines.sorcery(spell);
        case REALM_NATURE: return realm_spell_routines.nature(spell);
        case REALM_CHAOS: return realm_spell_routines.chaos(spell);
        case REALM_DEATH: return realm_spell_routines.death(spell);
        case REALM_TRUMP: return realm_spell_routines.trump(spell, true);
        case REALM_ARCANE: return realm_spell_routines.arcane(spell);
        default:
            show_message_formatted("You cast a spell from an unknown realm: realm %d, spell %d.", realm, spell);
            show_message(nullptr);
            return false;
    }
}

// Trump passes every failure to its own routine with success set to false. Chaos and Death react
// only when a roll of 1 to 100 is below the spell number: spell 20 has 19 chances in 100, spells 0
// and 1 have none. Other books have no side effect.
void miscast(int tval, int spell, int sval) {
    if (tval == TV_TRUMP_BOOK) {
        realm_spell_routines.trump(spell, false);
    } else if (tval == TV_CHAOS_BOOK && 1 + rng_below(100) < spell) {
        show_message("You produce a chaotic effect!");
        realm_spell_routines.wild_chaos(spell);
    } else if (tval == TV_DEATH_BOOK && 1 + rng_below(100) < spell) {
        death_miscast_effect(sval, spell);
    }
}

// Casting beyond the mana held: the caster faints and may harm their health.
void faint_from_effort(int excess, int virtue) {
    PlayerRecord& p = *player;
    p.mana = 0;
    p.mana_fraction = 0;
    show_message("You faint from the effort!");
    // Adds 1 to 5 * excess + 1 turns: lacking 3 mana means 1 to 16. The excess must not be
    // negative, and the caller comes here only when the cost is above the mana held.
    change_paralysis_timer(p.paralysis + 1 + rng_below(5 * excess + 1));
    adjust_virtue(virtue, -10);
    if (rng_below(2) == 0) {
        show_message("You have damaged your health!");
        // A loss amount of 15 to 25, permanent one time in four.
        const int amount = 15 + rng_below(11);
        const bool permanent = rng_below(4) == 0;
        lower_stat_value(STAT_CON, amount, permanent);
    }
}

}  // namespace

void cast_command() {
    PlayerRecord& p = *player;
    const bool prays = class_magic(p.class_id).book_type == BOOK_PRAYER;
    const char* word = prays ? "prayer" : "spell";
    const char* verb = prays ? "recite" : "cast";
    const int virtue = prays ? VIRTUE_FAITH : VIRTUE_KNOWLEDGE;
    if (p.realm1 == 0) {
        show_message("You cannot cast spells!");
        return;
    }
    if (p.blindness || player_in_darkness()) {
        show_message("You cannot see!");
        return;
    }
    if (p.confusion) {
        show_message("You are too confused!");
        return;
    }
    // Any book class of the first five stands for the books of both realms.
    item_tester_class = TV_LIFE_BOOK;
    int index = 0;
    if (!choose_item(&index, "Use which book? ", "You have no spell books!", USE_PACK | USE_FLOOR)) return;
    // A copy, because tval and sval are still needed after the choice, and sval and tval decide
    // the miscast.
    const Item book = item_record(index);
    // Without a second realm this is false, and any book that does not match realm2 counts as one
    // of the first.
    const bool second = p.realm2 != 0 && book.tval == book_class_of_realm(p.realm2);
    const int realm = second ? p.realm2 : p.realm1;
    track_item_kind(book.kind);
    run_pending_updates_and_redraws();

    int spell = 0;
    if (!choose_spell(&spell, verb, book.sval, true, second)) {
        // -2 means the book holds no usable spell; a cancelled menu gives -1 and ends silently.
        // Neither costs a turn.
        if (spell == -2) show_message_formatted("You don't know any %ss in that book.", word);
        return;
    }
    const SpellInfo& info = spell_info(p.class_id, realm, spell);
    // Too little mana is a question, not a refusal. Going on leads to the faint at the end,
    // whether the spell works or not.
    if (info.mana > p.mana) {
        show_message_formatted("You do not have enough mana to %s this %s.", verb, word);
        if (!ask_yes_no("Attempt it anyway? ")) return;
    }
    // Realms count from 1 here, while the odds take an index from 0.
    const int chance = compute_spell_fail_chance(spell, realm - 1);
    if (rng_below(100) < chance) {
        if (option_on(opt::flush_failure)) request_input_flush();
        show_message_formatted("You failed to get the %s off!", word);
        play_sound_event(failure_sound);
        if (prays && 1 + rng_below(100) < chance) adjust_virtue(VIRTUE_FAITH, -1);
        else if (1 + rng_below(100) < chance) adjust_virtue(VIRTUE_KNOWLEDGE, -1);
        miscast(book.tval, spell, book.sval);
    } else {
        // Succeeding against the odds can raise the virtue: a chance of 30 gives 29 in 100. From a
        // chance of 50 up it cannot, though the roll is still drawn.
        if (1 + rng_below(100) < chance && chance < 50) adjust_virtue(virtue, 1);
        // Must precede the first-cast bookkeeping, or a spell called off would earn its experience
        // and spend the mana.
        if (!run_realm_routine(realm, spell)) return;
        // One bit per spell in a separate word for each realm, so the experience of exp * level is
        // granted once per spell.
        const uint32_t bit = 1u << spell;
        uint32_t& worked = p.spells_worked[second ? 1 : 0];
        if (!(worked & bit)) {
            worked |= bit;
            add_experience(info.exp * info.level);
            adjust_virtue(virtue, 1);
        }
    }
    p.energy_used = cast_energy;
    // The mana is read again after the spell has run. With 3 held and a cost of 8, the excess
    // passed on is 5.
    if (info.mana <= p.mana) p.mana = static_cast<int16_t>(p.mana - info.mana);
    else faint_from_effort(info.mana - p.mana, virtue);
    p.redraw |= REDRAW_MANA;
    p.window |= WINDOW_SPELLS | WINDOW_CHARACTER;
}
