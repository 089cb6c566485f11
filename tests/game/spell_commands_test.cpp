// The spell commands in a lit room: the refusals, the spell prompt and its
// list, study, the book screen, and the cast with its failure, miscasts,
// first-cast experience, mana and faint, the realms' routines replaced by
// recorders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "effect/spell_info.h"
#include "game/item_use_fixture.h"
#include "game/player_turn.h"
#include "game/spell_casting.h"
#include "game/spell_names.h"
#include "game/spell_study.h"
#include "object/item_selector.h"
#include "player/casting_odds.h"
#include "player/deferred_work.h"
#include "player/virtues.h"
#include "terminal/keymaps.h"
#include "terminal/prompts.h"

namespace {

// One call of a realm's routine. success carries news only for Trump, whose routine is handed the
// outcome; the other recorders are given just the spell and write true.
struct RoutineCall {
    int realm;
    int spell;
    bool success;
};
std::vector<RoutineCall> routine_calls;
std::vector<int> wild_calls;
// What the recorders return to the cast. False plays a routine that the player cancelled, which
// must then cost nothing.
bool routine_answer = true;

// The routines are plain function pointers and cannot carry a realm with them, so each realm gets
// a function of its own from the template.
template <int Realm>
bool record_routine(int spell) {
    routine_calls.push_back({Realm, spell, true});
    return routine_answer;
}
// Trump has its own recorder because its routine is also called for a failed cast, with success
// false.
bool record_trump(int spell, bool success) {
    routine_calls.push_back({REALM_TRUMP, spell, success});
    return routine_answer;
}
void record_wild(int power) { wild_calls.push_back(power); }

// Two kinds of the fixture that serve as books. What they were before does not matter, since
// book() overwrites their class and sub-type.
constexpr int first_book = BROKEN_STICK;
constexpr int other_book = PALE_ACHE;

class SpellCommands : public ItemUseTest {
protected:
    void SetUp() override {
        ItemUseTest::SetUp();
        saved_routines = realm_spell_routines;
        // The initialisers go by position, so they must keep the order of the members: the seven
        // realms first, then the wild effect.
        realm_spell_routines = {record_routine<REALM_LIFE>,  record_routine<REALM_SORCERY>,
                                record_routine<REALM_NATURE>, record_routine<REALM_CHAOS>,
                                record_routine<REALM_DEATH>,  record_trump,
                                record_routine<REALM_ARCANE>, record_wild};
        routine_calls.clear();
        wild_calls.clear();
        routine_answer = true;
        // The default caster for each test; tests about another class, realm or level call become
        // again.
        become(CLASS_MAGE, REALM_CHAOS, 0, 10);
    }
    void TearDown() override {
        realm_spell_routines = saved_routines;
        ItemUseTest::TearDown();
    }

    // A caster of the class and realms at the level, with the experience the
    // level needs, 50 spell points, nothing learned, and a spell stat of
    // index 20.
    static void become(int class_id, int realm1, int realm2, int level) {
        reset_character();
        PlayerRecord& p = *player;
        p.class_id = static_cast<uint8_t>(class_id);
        p.realm1 = static_cast<uint8_t>(realm1);
        p.realm2 = static_cast<uint8_t>(realm2);
        p.level = p.max_level = static_cast<int16_t>(level);
        // The experience that ends level - 1 is the one that begins the level: level 10 takes the
        // threshold of level 9. Level 1 has none below it and gets 0.
        p.exp = p.max_exp = level > 1 ? exp_for_next_level(level - 1, p.exp_factor) : 0;
        p.mana = p.max_mana = 50;
        // Word 0 holds the spells of the first realm and word 1 those of the second, one bit a
        // spell.
        for (int word = 0; word < 2; ++word) p.spells_learned[word] = p.spells_worked[word] = p.spells_forgotten[word] = 0;
        for (uint8_t& slot : p.spell_order) slot = spell_order_empty;
        p.new_spells = 0;
        set_spell_stat();
        for (int k = 0; k < virtue_slot_count; ++k) p.virtue_ids[k] = p.virtue_values[k] = 0;
        // Knowledge is in slot 0 and Faith in slot 1. Tests that reset virtue_values by index rely
        // on this order.
        p.virtue_ids[0] = VIRTUE_KNOWLEDGE;
        p.virtue_ids[1] = VIRTUE_FAITH;
        // Pending flags are cleared so that a flag seen after a command was raised by that
        // command.
        p.update = p.redraw = p.window = 0;
        p.anti_magic = 0;
    }
    // The spell stat at the value of stat index 20, whatever drained it.
    static void set_spell_stat() {
        const int stat = class_magic(player->class_id).spell_stat;
        // Finds the smallest stat value that gives index 20 by counting up from 3, so the test
        // needs no copy of the stat table.
        int value = 3;
        while (stat_index_for_value(value) < 20) ++value;
        player->stat_cur[stat] = player->stat_max[stat] = static_cast<int16_t>(value);
        player->stat_use[stat] = player->stat_top[stat] = static_cast<int16_t>(value);
        player->stat_index[stat] = 20;
    }
    // Full spell points, as many as the character has, for casting after
    // casting.
    static void refill_mana() {
        // The order matters: a miscast may have drained the spell stat, the maximum is worked out
        // from the stat, and the points are then filled to the new maximum.
        set_spell_stat();
        silent_update = 1;
        recompute_max_mana();
        silent_update = 0;
        player->mana = player->max_mana;
    }
    // A mage of level 50 in the one realm, knowing all its spells, with full
    // spell points, and stunned so that its casts fail often.
    static void stunned_master_of(int realm) {
        become(CLASS_MAGE, realm, 0, 50);
        player->stun = 100;
        refill_mana();
        // All 32 bits, so each letter of each of the realm's four books is a spell that can be
        // cast.
        player->spells_learned[0] = 0xFFFFFFFFu;
    }
    // A book of the realm's class and the sub-type in the pack slot.
    static Item& book(int slot, int kind, int realm, int sval) {
        // This rewrites the shared kind record and not just the one item. Two books of the same
        // kind would turn into the same book, so a test that holds two uses first_book and
        // other_book.
        ItemKind& record = fixture_kind(kind);
        record.tval = book_class_of_realm(realm);
        record.sval = static_cast<uint8_t>(sval);
        return hold(slot, make_item(kind));
    }
    // A virtue the character does not have gives 0, the same as one that stands at 0.
    static int virtue(int id) {
        for (int k = 0; k < virtue_slot_count; ++k)
            if (player->virtue_ids[k] == id) return player->virtue_values[k];
        return 0;
    }
    // The command as its key brings it, with the keys scripted.
    void command(int key, const std::string& keys) {
        player->command_code = static_cast<int16_t>(key);
        run(dispatch_command_key, keys);
    }
    // The same on a fresh screen, up to the question the script does not
    // answer.
    void command_waiting(int key, const std::string& keys, bool fresh = true) {
        // A repeat test passes fresh as false, because the restart would empty the queue that it
        // is about to replay.
        if (fresh) fresh_screen();
        clear_message_log();
        message_line_busy = 0;
        // Cleared so that no energy is carried over from the command before.
        player->energy_used = 0;
        player->command_code = static_cast<int16_t>(key);
        harness->type(keys, 1);
        player->skip_more = 1;
        run_to_wait(dispatch_command_key);
    }
    // A fresh screen, since a run left waiting keeps its saved screen; it
    // empties the pack and the repeat queue, and the books go back in.
    void fresh_screen() {
        // Only the pack and its counts and weight are put back over the restart, so the items and
        // the totals that describe them stay in step.
        const auto held = inventory;
        const PlayerRecord before = *player;
        restart();
        inventory = held;
        player->pack_count = before.pack_count;
        player->equip_count = before.equip_count;
        player->pack_weight = before.pack_weight;
    }
    // Seeds the generator so that the next rand(100) is below the chance, or
    // not below it.
    static void seed_failure_roll(bool fail, int chance) {
        // Tries seeds in turn until the first roll falls on the wanted side: for a chance of 25
        // and a failure, until it is 0 to 24. The search has no end, so a failure needs a chance
        // above 0 and a success one below 100. It steers the cast only because the failure roll is
        // the first number drawn after seeding.
        for (uint32_t seed = 1;; ++seed) {
            rng_seed(seed);
            if (next_roll_below(chance) == fail) return;
        }
    }
    // Whether the next rand(100) is below the chance, the generator left as
    // it was.
    static bool next_roll_below(int chance) {
        // The whole generator state is put back after the look ahead, so the command draws this
        // same number again.
        const RandomState kept = random_state;
        const bool below = rng_below(100) < chance;
        random_state = kept;
        return below;
    }
    // Casts spell letter from the book in slot 0 with the failure roll set.
    void cast(char letter, bool fail, int realm_index, int spell, const std::string& after = "") {
        seed_failure_roll(fail, compute_spell_fail_chance(spell, realm_index));
        command('m', std::string("a") + letter + after);
    }

    RealmSpellRoutines saved_routines{};
};

TEST_F(SpellCommands, RefusalsUseNoEnergyAndChangeNothing) {
    struct Case {
        const char* what;
        int key;
        void (*set)();
        const char* text;
    };
    auto warrior = [] { become(CLASS_WARRIOR, 0, 0, 10); };
    const Case cases[] = {
        {"a Warrior casts", 'm', warrior, "You cannot cast spells!"},
        {"a Warrior browses", 'b', warrior, "You cannot read books!"},
        {"a Warrior studies", 'G', warrior, "You cannot read books!"},
        {"blind, casting", 'm', [] { player->blindness = 5; }, "You cannot see!"},
        {"blind, studying", 'G', [] { player->blindness = 5; }, "You cannot see!"},
        {"in the dark", 'm', [] { at(player->y, player->x).info &= static_cast<uint16_t>(~GRID_GLOW); },
         "You cannot see!"},
        {"studying in the dark", 'G', [] { at(player->y, player->x).info &= static_cast<uint16_t>(~GRID_GLOW); },
         "You cannot see!"},
        {"confused, casting", 'm', [] { player->confusion = 5; }, "You are too confused!"},
        {"confused, studying", 'G', [] { player->confusion = 5; }, "You are too confused!"},
        {"nothing to learn", 'G', [] { player->new_spells = 0; }, "You cannot learn any new spells!"},
        {"a Priest with nothing to learn", 'G',
         [] {
             become(CLASS_PRIEST, REALM_LIFE, 0, 10);
             player->new_spells = 0;
         },
         "You cannot learn any new prayers!"},
        {"no book to cast from", 'm', [] { clear_slot(0); }, "You have no spell books!"},
        {"no book to browse", 'b', [] { clear_slot(0); }, "You have no books that you can read."},
        {"no book to study", 'G', [] { clear_slot(0); }, "You have no books that you can read."},
        {"another realm's book", 'm', [] { book(0, first_book, REALM_LIFE, 0); }, "You have no spell books!"},
        {"an anti-magic shell", 'm',
         [] {
             // Blindness alone would refuse the cast as well; with both set, it is the shell that
             // must be reported.
             player->anti_magic = 1;
             player->blindness = 5;
         },
         "An anti-magic shell disrupts your magic!"},
        {"a Priest's anti-magic shell", 'm',
         [] {
             become(CLASS_PRIEST, REALM_LIFE, 0, 10);
             player->anti_magic = 1;
         },
         "An anti-magic shell disrupts your prayer!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a Mage who could cast, browse and study at once, so the refusal
        // can come only from what set changes.
        become(CLASS_MAGE, REALM_CHAOS, 0, 10);
        player->spells_learned[0] = 1;
        player->new_spells = 1;
        book(0, first_book, REALM_CHAOS, 0);
        c.set();
        // The copy is taken after set, which may itself change the class, the spells or the mana;
        // what is compared is the command's own doing.
        const PlayerRecord before = *player;
        // The keys would choose a book and its first spell, so a refusal that failed to come would
        // show as a recorded cast or a learned spell.
        command(c.key, "aa");
        EXPECT_EQ(last_message(), c.text);
        EXPECT_EQ(player->energy_used, 0);
        EXPECT_EQ(player->mana, before.mana);
        EXPECT_EQ(player->spells_learned[0], before.spells_learned[0]);
        EXPECT_EQ(player->new_spells, before.new_spells);
        EXPECT_EQ(player->spell_order[0], before.spell_order[0]);
        EXPECT_TRUE(routine_calls.empty());
    }
}

TEST_F(SpellCommands, TheSpellPromptAndItsList) {
    player->spells_learned[0] = 0x3;  // Magic Missile and the next
    book(0, first_book, REALM_CHAOS, 0);
    command_waiting('m', "a");
    EXPECT_EQ(row(0), "(Spells a-h, *=List, ESC=exit) Cast which spell?");
    // The screen without the list is kept row by row, to show that a second '*' takes the list off
    // and leaves nothing behind.
    std::vector<std::string> plain;
    for (int y = 0; y < 24; ++y) plain.push_back(harness->row(y));

    command_waiting('m', "a*");
    EXPECT_EQ(row(1).substr(25, 4), "Name");
    EXPECT_EQ(row(2).substr(20, 18), "  a) Magic Missile");
    command_waiting('m', "a**");
    for (int y = 0; y < 24; ++y) EXPECT_EQ(harness->row(y), plain[static_cast<size_t>(y)]) << "row " << y;

    // An upper-case letter asks first; 'n' goes on asking, 'y' casts.
    const int chance = compute_spell_fail_chance(0, REALM_CHAOS - 1);
    // The capital asks for confirmation with the mana and the failure chance, so the expected text
    // is built from the same chance function.
    command_waiting('m', "aA");
    EXPECT_EQ(row(0), "Cast Magic Missile (1 mana, " + std::to_string(chance) + "% fail)? [y/n]");
    command_waiting('m', "aAn");
    EXPECT_EQ(row(0), "(Spells a-h, *=List, ESC=exit) Cast which spell?");
    // Seeded just before the command, so that a failed roll cannot keep the routine from being
    // called.
    seed_failure_roll(false, chance);
    command('m', "aAy");
    ASSERT_EQ(routine_calls.size(), 1u);
    seed_failure_roll(false, chance);
    command('m', "aa");
    EXPECT_EQ(routine_calls.size(), 2u) << "a lower-case letter casts at once";

    // A spell not learned rings and says so; a letter past the book and a
    // digit ring only.
    command_waiting('m', "ac");
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(last_message(), "You may not cast that spell.");
    // Escape at its "-more-" still lets the next refusal be read.
    command_waiting('m', "ac\x1b" "c");
    EXPECT_EQ(row(0), "You may not cast that spell. -more-");
    command_waiting('m', "aC");
    EXPECT_EQ(bells(), 1) << "no question for an unusable spell";
    EXPECT_EQ(row(0).find("mana"), std::string::npos);
    // The book ends at 'h', so 'i' and '1' each ring once, which makes two bells and no message.
    command_waiting('m', "ai1");
    EXPECT_EQ(bells(), 2);
    EXPECT_EQ(count_messages(), 0);

    // Escape ends the command silently.
    command('m', "a\x1b");
    EXPECT_EQ(player->energy_used, 0);
    EXPECT_EQ(count_messages(), 0);
    EXPECT_EQ(routine_calls.size(), 2u);

    // A book with nothing to cast or learn asks nothing.
    player->spells_learned[0] = 0;
    command('m', "a");
    EXPECT_EQ(last_message(), "You don't know any spells in that book.");
    // At level 1, with both spells of that level learned, the book has nothing left to teach
    // although one new spell is still owed.
    player->level = 1;
    player->new_spells = 1;
    player->spells_learned[0] = 0x3;  // the spells of level 1 learned
    // Checks the ground the next refusal stands on: if the spell table gave another of these at
    // level 1, the study would go through.
    for (int s = 2; s < 8; ++s) ASSERT_FALSE(check_spell_usable(s, false, REALM_CHAOS - 1)) << s;
    command('G', "a");
    EXPECT_EQ(last_message(), "You cannot learn any spells in that book.");
    EXPECT_EQ(player->energy_used, 0);

    // A Priest recites prayers.
    become(CLASS_PRIEST, REALM_LIFE, 0, 10);
    player->spells_learned[0] = 1;
    book(0, first_book, REALM_LIFE, 0);
    command_waiting('m', "a");
    EXPECT_EQ(row(0), "(Prayers a-h, *=List, ESC=exit) Recite which prayer?");
}

TEST_F(SpellCommands, StudyLearnsTheSpellInTheFirstFreeSlot) {
    player->new_spells = 2;
    book(0, first_book, REALM_CHAOS, 0);
    command('G', "aa");
    // All the messages are gathered, since the count of new spells is given before the spell is
    // learned and is not the last one.
    const std::vector<std::string> said_then = messages();
    EXPECT_NE(std::find(said_then.begin(), said_then.end(), "You can learn 2 new spells."), said_then.end());
    EXPECT_NE(std::find(said_then.begin(), said_then.end(), "You have learned the spell of Magic Missile."),
              said_then.end());
    EXPECT_EQ(last_message(), "You can learn 1 more spell.");
    EXPECT_EQ(player->spells_learned[0], 1u);
    // The order list stores spell numbers, so 0 here is Magic Missile; a free slot holds
    // spell_order_empty instead.
    EXPECT_EQ(player->spell_order[0], 0);
    EXPECT_EQ(player->new_spells, 1);
    EXPECT_EQ(virtue(VIRTUE_KNOWLEDGE), 1);
    EXPECT_EQ(player->energy_used, 100);
    EXPECT_TRUE(player->redraw & REDRAW_STUDY);

    // The last one: no second count.
    command('G', "ab");
    EXPECT_EQ(last_message(), std::string("You have learned the spell of ") + realm_spell_name(REALM_CHAOS, 1) + ".");
    EXPECT_EQ(player->spell_order[1], 1);
    EXPECT_EQ(player->new_spells, 0);
    EXPECT_TRUE(said("You can learn 1 new spell."));

    // A second realm's book stores 32 + s and sets the second word.
    become(CLASS_MAGE, REALM_SORCERY, REALM_CHAOS, 10);
    player->new_spells = 1;
    // Slot 0 is taken, so the new spell has to go into slot 1.
    player->spell_order[0] = 3;
    book(0, first_book, REALM_SORCERY, 0);
    book(1, other_book, REALM_CHAOS, 1);
    command('G', "ba");
    // A book holds eight spells, so the first one of sub-type 1 is 8: bit 8 of the second word,
    // and 32 + 8 = 40 in the order list.
    EXPECT_EQ(player->spells_learned[1], 1u << 8);
    EXPECT_EQ(player->spells_learned[0], 0u);
    EXPECT_EQ(player->spell_order[1], 32 + 8);

    // Escape at the spell prompt: nothing.
    player->new_spells = 1;
    command('G', "a\x1b");
    EXPECT_EQ(player->energy_used, 0);
    EXPECT_EQ(player->new_spells, 1);
}

TEST_F(SpellCommands, AFullLearningOrderRefusesToLearn) {
    player->new_spells = 1;
    // Any value but the empty mark fills a slot. With none free, the spell could not be recorded,
    // so the study is refused even though a new spell is owed.
    for (uint8_t& slot : player->spell_order) slot = 1;
    book(0, first_book, REALM_CHAOS, 0);
    command('G', "aa");
    EXPECT_EQ(last_message(), "You cannot learn any spells in that book.");
    EXPECT_EQ(player->energy_used, 0);
    EXPECT_EQ(player->spells_learned[0], 0u);
    EXPECT_EQ(player->new_spells, 1);
}

TEST_F(SpellCommands, APriestsStudyIsDrawnOverTheLearnablePrayers) {
    become(CLASS_PRIEST, REALM_LIFE, 0, 5);
    book(0, first_book, REALM_LIFE, 0);
    // The expected set comes from the same usability check that the game uses. It has to be a real
    // part of the book, or a draw over all eight prayers would pass too.
    std::set<int> learnable;
    for (int s = 0; s < 8; ++s)
        if (check_spell_usable(s, false, REALM_LIFE - 1)) learnable.insert(s);
    ASSERT_GT(learnable.size(), 2u);
    ASSERT_LT(learnable.size(), 8u) << "some prayer of the book must be beyond the level";
    std::set<int> picked;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        // All that a study writes is undone before each draw, so the seed alone decides which
        // prayer comes.
        player->spells_learned[0] = 0;
        for (uint8_t& slot : player->spell_order) slot = spell_order_empty;
        player->new_spells = 1;
        player->virtue_values[1] = 0;
        rng_seed(seed);
        // A Priest's study takes only the book: no letter follows, because the prayer is drawn.
        command('G', "a");
        ASSERT_EQ(player->energy_used, 100);
        ASSERT_LT(player->spell_order[0], 8);
        ASSERT_EQ(player->spells_learned[0], 1u << player->spell_order[0]);
        picked.insert(player->spell_order[0]);
        ASSERT_TRUE(learnable.count(player->spell_order[0])) << player->spell_order[0];
    }
    // Equal sets mean that each learnable prayer came up at least once in the 300 draws, and no
    // other did.
    EXPECT_EQ(picked, learnable);
    EXPECT_EQ(last_message().rfind("You have learned the prayer of ", 0), 0u) << last_message();
    // Faith was put back to 0 before each study, so 1 is the gain of the last one alone.
    EXPECT_EQ(virtue(VIRTUE_FAITH), 1);
}

TEST_F(SpellCommands, BrowseAndExamineShowTheBookScreen) {
    player->spells_learned[0] = 1;
    Item& held = book(0, first_book, REALM_CHAOS, 0);
    for (int key : {'b', 'I'}) {
        SCOPED_TRACE(static_cast<char>(key));
        // Cleared for each key, so that both have to set the recalled kind themselves.
        player->recall_kind = 0;
        command_waiting(key, "a");
        EXPECT_EQ(row(0), std::string(23, ' ') + "[Press any key to continue]");
        EXPECT_EQ(row(1).substr(25, 4), "Name");
        // The five characters before the name are two spaces, the letter, the bracket and a space.
        EXPECT_EQ(row(2).substr(20, 5 + std::strlen(realm_spell_name(REALM_CHAOS, 0))),
                  "  a) " + std::string(realm_spell_name(REALM_CHAOS, 0)));
        // Spell 0 is learned but has not worked yet, while spell 1 is not learned at all.
        EXPECT_EQ(row(2).substr(row(2).size() - 8), " untried");
        EXPECT_EQ(row(3).substr(row(3).size() - 8), " unknown");
        EXPECT_EQ(player->recall_kind, held.kind);
    }
    // A key puts the screen back; no time passes.
    fresh_screen();
    // Text put where the book screen does not belong shows whether the screen beneath comes back
    // whole.
    put_text("the map", 5, 30);
    command('b', "a ");
    EXPECT_EQ(row(5), std::string(30, ' ') + "the map");
    EXPECT_EQ(player->energy_used, 0);
    // Browsing needs only one realm; a book of another realm is not offered.
    become(CLASS_MAGE, 0, REALM_CHAOS, 10);
    book(0, first_book, REALM_CHAOS, 0);
    command_waiting('b', "a");
    EXPECT_EQ(row(0), std::string(23, ' ') + "[Press any key to continue]");
    command('G', "a");
    EXPECT_EQ(last_message(), "You cannot read books!");
}

TEST_F(SpellCommands, ASuccessfulCastChargesManaAndTimeAndPaysOnce) {
    become(CLASS_MAGE, REALM_LIFE, 0, 10);
    const SpellInfo& info = spell_info(CLASS_MAGE, REALM_LIFE, 6);
    // Pins the table entry behind the numbers below: a level of 5 times an experience of 4 is the
    // 20 points the first cast pays.
    ASSERT_EQ(info.level, 5);
    ASSERT_EQ(info.exp, 4);
    // Bit 6 is the seventh spell of the first book, under the letter 'g'.
    player->spells_learned[0] = 1u << 6;
    book(0, first_book, REALM_LIFE, 0);
    const int exp = player->exp;
    cast('g', false, REALM_LIFE - 1, 6);
    ASSERT_EQ(routine_calls.size(), 1u);
    EXPECT_EQ(routine_calls[0].realm, REALM_LIFE);
    EXPECT_EQ(routine_calls[0].spell, 6);
    EXPECT_TRUE(routine_calls[0].success);
    EXPECT_EQ(player->mana, 50 - info.mana);
    EXPECT_EQ(player->energy_used, 100);
    EXPECT_TRUE(player->redraw & REDRAW_MANA);
    EXPECT_EQ(player->window & (WINDOW_SPELLS | WINDOW_CHARACTER), WINDOW_SPELLS | WINDOW_CHARACTER);
    EXPECT_EQ(player->exp, exp + 20) << "first-cast experience times the level";
    EXPECT_EQ(player->spells_worked[0], 1u << 6);

    // The spell's worked bit is now set, so this cast costs mana again but brings no experience.
    cast('g', false, REALM_LIFE - 1, 6);
    EXPECT_EQ(player->exp, exp + 20) << "only the first success pays";
    EXPECT_EQ(player->mana, 50 - 2 * info.mana);

    // A routine that was cancelled costs nothing.
    routine_answer = false;
    // With the worked bit cleared, a cancelled cast that was wrongly counted as a success would
    // show in the bit and in the experience.
    player->spells_worked[0] = 0;
    cast('g', false, REALM_LIFE - 1, 6);
    // The third call shows that the routine did run; mana, time and experience are settled after
    // its answer.
    EXPECT_EQ(routine_calls.size(), 3u);
    EXPECT_EQ(player->mana, 50 - 2 * info.mana);
    EXPECT_EQ(player->energy_used, 0);
    EXPECT_EQ(player->spells_worked[0], 0u);
    EXPECT_EQ(player->exp, exp + 20);
}

TEST_F(SpellCommands, TheSecondRealmsBookCastsFromTheSecondWords) {
    become(CLASS_MAGE, REALM_SORCERY, REALM_TRUMP, 10);
    // The book is the second of its realm, so its letter 'a' is spell 8, and being of the second
    // realm it is looked up in word 1.
    player->spells_learned[1] = 1u << 8;
    book(0, first_book, REALM_TRUMP, 1);
    cast('a', false, REALM_TRUMP - 1, 8);
    ASSERT_EQ(routine_calls.size(), 1u);
    EXPECT_EQ(routine_calls[0].realm, REALM_TRUMP);
    EXPECT_EQ(routine_calls[0].spell, 8);
    EXPECT_TRUE(routine_calls[0].success);
    EXPECT_EQ(player->spells_worked[1], 1u << 8);
    EXPECT_EQ(player->spells_worked[0], 0u);
}

TEST_F(SpellCommands, AFailureStillCostsAndMiscastsByTheBooksRealm) {
    become(CLASS_MAGE, REALM_TRUMP, REALM_SORCERY, 10);
    player->stun = 100;
    // Spell 0 is known in both realms, so the two casts differ only in the realm of the book.
    player->spells_learned[0] = player->spells_learned[1] = 1;
    book(0, first_book, REALM_TRUMP, 0);
    book(1, other_book, REALM_SORCERY, 0);
    const int exp = player->exp;
    seed_failure_roll(true, compute_spell_fail_chance(0, REALM_TRUMP - 1));
    command('m', "aa");
    EXPECT_TRUE(said("You failed to get the spell off!"));
    EXPECT_EQ(player->energy_used, 100);
    EXPECT_EQ(player->mana, 50 - spell_info(CLASS_MAGE, REALM_TRUMP, 0).mana);
    EXPECT_EQ(player->exp, exp);
    // The failed cast still reaches Trump's routine, with success false: that call is its miscast.
    // The worked bit stays clear and no experience is paid.
    ASSERT_EQ(routine_calls.size(), 1u);
    EXPECT_EQ(routine_calls[0].realm, REALM_TRUMP);
    EXPECT_FALSE(routine_calls[0].success);
    EXPECT_EQ(player->spells_worked[0], 0u);

    // A Sorcery book of the same caster has no miscast.
    seed_failure_roll(true, compute_spell_fail_chance(0, REALM_SORCERY - 1));
    command('m', "ba");
    EXPECT_TRUE(said("You failed to get the spell off!"));
    // Still the one call from before: the failed Sorcery spell reached no routine.
    EXPECT_EQ(routine_calls.size(), 1u);
}

TEST_F(SpellCommands, AFailedChaosSpellMayProduceTheChaoticEffect) {
    stunned_master_of(REALM_CHAOS);
    book(0, first_book, REALM_CHAOS, 0);
    // Sub-type 3 is the fourth book, spells 24 to 31, so its letter 'h' is spell 31.
    book(1, other_book, REALM_CHAOS, 3);
    for (uint32_t seed = 0; seed < 100; ++seed) {
        refill_mana();
        seed_failure_roll(true, compute_spell_fail_chance(0, REALM_CHAOS - 1));
        command('m', "aa");
    }
    EXPECT_TRUE(wild_calls.empty()) << "1 + rand(100) < 0 never holds";
    int effects = 0;
    for (uint32_t seed = 0; seed < 100; ++seed) {
        refill_mana();
        // Each pass searches from a starting seed of its own. Beginning at 1 each time would find
        // the same seed and repeat one cast a hundred times.
        for (uint32_t s = seed * 1000 + 1;; ++s) {
            rng_seed(s);
            if (next_roll_below(compute_spell_fail_chance(31, REALM_CHAOS - 1))) break;
        }
        command('m', "bh");
        if (said("You produce a chaotic effect!")) ++effects;
    }
    EXPECT_EQ(static_cast<int>(wild_calls.size()), effects);
    // The effect comes when 1 + rand(100) < 31, which is rolls 0 to 29: about 30 of the 100
    // failures, with room on both sides for chance.
    EXPECT_GT(effects, 15);
    EXPECT_LT(effects, 45);
    // The wild effect is given the number of the spell as its power.
    for (int power : wild_calls) EXPECT_EQ(power, 31);
    EXPECT_TRUE(routine_calls.empty());
}

TEST_F(SpellCommands, TheDeathMiscast) {
    stunned_master_of(REALM_DEATH);
    book(0, first_book, REALM_DEATH, 1);
    book(1, other_book, REALM_DEATH, 3);
    // Spell 15 never drains; spell 31 of the last book hurts and drains one
    // time in 6, or shakes the mind instead about half the time.
    int hurts = 0, drains = 0, shaken = 0;
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
        player->hp = player->max_hp;
        refill_mana();
        // Put back for each cast and kept high, so a drain always has plenty to take from and
        // shows its full amount.
        player->exp = player->max_exp = 20000000;
        clear_message_log();
        rng_seed(seed * 7919);
        // A seed whose cast would succeed is skipped. The roll is judged after the mana is
        // refilled, because that also restores the spell stat on which the chance depends.
        if (!next_roll_below(compute_spell_fail_chance(15, REALM_DEATH - 1))) continue;
        const int exp = player->exp;
        const int hp = player->hp;
        // Sub-type 1 holds spells 8 to 15, so 'h' is spell 15.
        command('m', "ah");
        if (said("It hurts!")) {
            ++hurts;
            EXPECT_GE(hp - player->hp, 2);
            EXPECT_LE(hp - player->hp, 12);
        }
        EXPECT_EQ(player->exp, exp) << "spell 15 never drains";
    }
    EXPECT_GT(hurts, 15) << "1 + rand(100) < 15 about one failure in 7";

    for (bool hold : {false, true}) {
        // Both passes count from zero, since the limits at the end compare the counts of one pass
        // with each other.
        hurts = drains = shaken = 0;
        // The race that holds its life keeps it when the bonuses are worked out.
        player->race_id = hold ? RACE_SKELETON : RACE_HUMAN;
        for (uint32_t seed = 1; seed <= 600; ++seed) {
            player->hold_life = hold ? 1 : 0;
            player->hp = player->max_hp;
            refill_mana();
            player->exp = player->max_exp = 20000000;
            // A shaken mind may leave the caster confused, and a confused caster is refused the
            // next cast.
            player->confusion = player->hallucination = 0;
            rng_seed(seed * 104729);
            if (!next_roll_below(compute_spell_fail_chance(31, REALM_DEATH - 1))) continue;
            clear_message_log();
            const int exp = player->exp;
            const int hp = player->hp;
            command('m', "bh");
            if (said("It hurts!")) {
                ++hurts;
                EXPECT_GE(hp - player->hp, 4);
                EXPECT_LE(hp - player->hp, 24);
                // Not each hurt drains, so the drain is recognised by the loss itself; when it
                // comes it is exactly 250 times the spell number, 7750 points.
                if (player->exp < exp) {
                    ++drains;
                    EXPECT_EQ(exp - player->exp, 250 * 31);
                }
            }
            if (said("Your sanity is shaken by reading the Necronomicon!")) ++shaken;
        }
        SCOPED_TRACE(hold);
        // Hurting and shaking should come about equally often, so neither may be twice the other
        // or more.
        EXPECT_GT(shaken, hurts / 2);
        EXPECT_LT(shaken, hurts * 2);
        if (hold) EXPECT_EQ(drains, 0);
        else {
            // Around one hurt in 6 should drain, so the count has to lie between a twelfth and a
            // third of the hurts.
            EXPECT_GT(drains, hurts / 12);
            EXPECT_LT(drains, hurts / 3);
        }
    }
}

TEST_F(SpellCommands, TheNecronomiconsThrows) {
    // With no saving throw the first throw always fails: confusion, and
    // hallucination one time in 3 without resistance to chaos.
    stunned_master_of(REALM_DEATH);
    book(0, first_book, REALM_DEATH, 3);
    struct Case {
        int save;
        bool resist_confusion;
        bool drained, confused;
    };
    // The first caster fails the throw and is confused. The second fails it too but resists
    // confusion, and the third passes with a saving skill of 100; neither of these is confused.
    for (const Case& c : {Case{0, false, false, true}, Case{0, true, false, false}, Case{100, false, false, false}}) {
        int shaken = 0;
        // Stops after five shaken casts. The seeds are limited, so a miscast that never came would
        // fail the count below and not loop for ever.
        for (uint32_t seed = 1; seed <= 200 && shaken < 5; ++seed) {
            player->skill_save = static_cast<int16_t>(c.save);
            player->resist_confusion = c.resist_confusion ? 1 : 0;
            player->confusion = player->hallucination = 0;
            player->hp = player->max_hp;
            refill_mana();
            // Read after refill_mana, which sets the stat itself; an earlier reading could differ
            // without any drain.
            const int16_t mind = player->stat_cur[STAT_INT];
            rng_seed(seed * 31337);
            if (!next_roll_below(compute_spell_fail_chance(31, REALM_DEATH - 1))) continue;
            clear_message_log();
            command('m', "ah");
            if (!said("Your sanity is shaken by reading the Necronomicon!")) continue;
            ++shaken;
            // A confusion from this miscast lasts 4 to 8 turns; outside that range the caster
            // counts as not confused by it.
            EXPECT_EQ(player->confusion >= 4 && player->confusion <= 8, c.confused) << c.save;
            EXPECT_EQ(player->stat_cur[STAT_INT], mind) << "two passed throws leave the mind";
        }
        EXPECT_EQ(shaken, 5);
    }
}

TEST_F(SpellCommands, LowManaAsksAndFaintsBeyondWhatIsHeld) {
    become(CLASS_MAGE, REALM_CHAOS, 0, 10);
    // Only spell 1 is known, under the letter 'b'.
    player->spells_learned[0] = 0x2;
    book(0, first_book, REALM_CHAOS, 0);
    const int cost = spell_info(CLASS_MAGE, REALM_CHAOS, 1).mana;
    // The tests below hold one point less than the cost, and this keeps that above zero.
    ASSERT_GT(cost, 1);
    player->mana = static_cast<int16_t>(cost - 1);
    // The keys are the book, the spell, a space for the "-more-" after the warning, and 'n' to the
    // question. Refusing there leaves mana and time untouched.
    command('m', "ab n");
    EXPECT_TRUE(said("You do not have enough mana to cast this spell."));
    EXPECT_EQ(player->energy_used, 0);
    EXPECT_EQ(player->mana, cost - 1);
    EXPECT_TRUE(routine_calls.empty());

    // Exactly the cost is enough: the cast goes through without a question, the mana falls to 0
    // and nobody faints.
    player->mana = static_cast<int16_t>(cost);
    cast('b', false, REALM_CHAOS - 1, 1);
    EXPECT_EQ(player->mana, 0);
    EXPECT_EQ(player->paralysis, 0);
    EXPECT_FALSE(said("You faint from the effort!"));

    // Failed or not, one point short faints.
    int damaged = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // Mana, paralysis, Knowledge and constitution are all put back for each seed, so every
        // check reads the effect of one faint alone; a caster left paralysed or weakened would
        // blur the next.
        player->mana = static_cast<int16_t>(cost - 1);
        player->paralysis = 0;
        player->virtue_values[0] = 0;
        player->stat_cur[STAT_CON] = player->stat_max[STAT_CON] = 15;
        rng_seed(seed);
        // The question takes the "-more-" off again: a key for each message after it.
        command('m', "ab y    ");
        EXPECT_EQ(player->energy_used, 100);
        EXPECT_TRUE(said("You faint from the effort!"));
        // The mana stops at 0 and does not go one below it, and the fraction is cleared with it.
        EXPECT_EQ(player->mana, 0);
        EXPECT_EQ(player->mana_fraction, 0);
        EXPECT_GE(player->paralysis, 1);
        EXPECT_LE(player->paralysis, 6);
        EXPECT_LE(virtue(VIRTUE_KNOWLEDGE), -8);
        if (said("You have damaged your health!")) {
            ++damaged;
            EXPECT_LT(player->stat_cur[STAT_CON], 15);
        }
    }
    // The damage to constitution is a matter of chance, so the wide limits ask only that it
    // happens in some faints and not in nearly all.
    EXPECT_GT(damaged, 5);
    EXPECT_LT(damaged, 35);
}

TEST_F(SpellCommands, TheRepeatCommandCastsTheSameSpellAgain) {
    player->spells_learned[0] = 0x3;
    book(0, first_book, REALM_CHAOS, 0);
    book(1, other_book, REALM_CHAOS, 1);
    // Bit 8 is the first spell of the second book, which gives the replay below a spell that is
    // known but not in the book it names.
    player->spells_learned[0] |= 1u << 8;  // in the second book
    seed_failure_roll(false, compute_spell_fail_chance(1, REALM_CHAOS - 1));
    command('m', "ab");
    ASSERT_EQ(routine_calls.size(), 1u);
    // Seeded again because the repeated cast makes its own failure roll.
    seed_failure_roll(false, compute_spell_fail_chance(1, REALM_CHAOS - 1));
    command('n', "");
    ASSERT_EQ(routine_calls.size(), 2u);
    EXPECT_EQ(routine_calls[1].spell, 1);

    // A replay outside the tables, or of a spell another book holds, asks.
    for (int32_t replay : {40, 8, -1}) {
        SCOPED_TRACE(replay);
        ASSERT_EQ(repeat_queue.write_count, 3);
        // The third value queued by the cast is the spell. The two before it stay as they were, so
        // the command gets as far as the spell prompt without a key.
        repeat_queue.values[2] = replay;
        command_waiting('n', "", false);
        EXPECT_EQ(row(0), "(Spells a-h, *=List, ESC=exit) Cast which spell?");
        // The command left waiting may have changed the count, so it is set back to the three
        // values that the next pass expects.
        repeat_queue.write_count = 3;
    }
}

}  // namespace
