// The item selector: its prompts, its keys, the inscription guards and tags,
// the repeated answer and the list it keeps shown between calls.
#include "object/item_selector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object/pack_fixture.h"
#include "terminal/prompts.h"

namespace {

constexpr int potions = TV_POTION;
constexpr const char* quaff = "Quaff which potion? ";
constexpr const char* no_potions = "You have no potions to quaff.";

// An item_tester_hook that lets nothing through. fresh() puts the hook back to null, so a test has
// to install this after calling it.
bool never(const Item&) { return false; }

// Drives choose_item() with scripted keys. choose() runs a selection to its end and returns the
// answer, while shown_after() stops at the next wait for a key and returns the prompt row. Pack,
// floor, filter and repeat queue are globals shared by both, so a case sets them up before either
// call.
class Selector : public PackTest {
protected:
    void SetUp() override {
        PackTest::SetUp();
        // A second potion kind.
        fixture_kind(PALE_ACHE).tval = TV_POTION;
        fixture_kind(PALE_ACHE).sval = 5;
        // Built last, so that the item in slot 1 is made from the kind as changed above and passes
        // the potion filter.
        standard_pack();
    }

    // a) and b) potions, c) a scroll, a wielded dagger.
    static void standard_pack() {
        // Empties the slots a previous case may have filled beyond these four, such as the
        // overflow slot.
        clear_inventory();
        hold(0, make_item(CURE_LIGHT_WOUNDS));
        hold(1, make_item(PALE_ACHE));
        hold(2, make_item(LIGHT_SCROLL));
        hold(INVEN_WIELD, make_item(DAGGER));
    }

    // A fresh screen and selector state for the next case; the pack and the
    // floor are the case's to set.
    void fresh() {
        restart();
        player->skip_more = 1;
        player->command_see = player->command_wrk = 0;
        // A selection that shown_after() left waiting has not reached the point where it resets
        // its filter, so the filter is reset here.
        item_tester_class = 0;
        item_tester_hook = nullptr;
        standard_pack();
        clear_floor();
    }

    // A pack or equipment choice comes back as its slot number, a floor choice as the negated
    // item_list index. The index means something only when chosen is true.
    struct Answer {
        bool chosen;
        int index;
    };
    // As the cases show, mode adds up the places allowed: 1 for the equipment, 2 for the pack, 4
    // for the floor. So 6 is pack and floor, and 3 is pack and equipment. A tester_class of 0
    // leaves the class unfiltered.
    Answer choose(const std::string& keys, int tester_class, int mode, const char* prompt = quaff,
                  const char* failure = no_potions) {
        harness->type(keys, 1);
        // No case expects -999, so a selector that reports success without writing the index is
        // caught.
        Answer answer{false, -999};
        item_tester_class = static_cast<uint8_t>(tester_class);
        run_to_end([&] { answer.chosen = choose_item(&answer.index, prompt, failure, mode); });
        return answer;
    }
    // Row 0 once the selector waits for a key after the given ones.
    std::string shown_after(const std::string& keys, int tester_class, int mode, const char* prompt = quaff) {
        harness->type(keys, 1);
        item_tester_class = static_cast<uint8_t>(tester_class);
        int index = 0;
        // The run ends while choose_item() is still asking, so no answer comes back. A test that
        // goes on to a full selection sets its state up again first.
        run_to_wait([&] { choose_item(&index, prompt, no_potions, mode); });
        return row(0);
    }
    // The expected prompts end in a space that the row read back does not have. For text of spaces
    // alone, find_last_not_of() gives npos, npos + 1 wraps to 0 and the result is empty.
    static std::string trimmed(const std::string& text) { return text.substr(0, text.find_last_not_of(' ') + 1); }
};

// The letter range covers the eligible slots: the standard pack gives a-b for potions and a-c
// without a class filter. The hints for '/' and '-' appear when the mode allows the other place
// and it holds something suitable.
TEST_F(Selector, PromptsSayWhatMayBeChosen) {
    struct Case {
        const char* what;
        std::function<void()> set;
        int tester_class, mode;
        const char* keys;
        const char* prompt;
        const char* shown;
    };
    const auto floor_potion = [] { put_floor(make_item(CURE_LIGHT_WOUNDS)); };
    const Case cases[] = {
        {"potions in the pack", [] {}, potions, 6, "", quaff, "(Inven: a-b, * to see, ESC) Quaff which potion? "},
        {"and one on the floor", floor_potion, potions, 6, "", quaff,
         "(Inven: a-b, * to see, - for floor, ESC) Quaff which potion? "},
        {"pack and equipment", [] {}, 0, 3, "", "Drop which item? ",
         "(Inven: a-c, * to see, / for Equip, ESC) Drop which item? "},
        {"switched to the equipment", [] {}, 0, 3, "/", "Drop which item? ",
         "(Equip: a-a, * to see, / for Inven, ESC) Drop which item? "},
        {"only the floor", [floor_potion] { clear_inventory(); floor_potion(); }, potions, 6, "", quaff,
         "(Top item on floor: '-' ESC) Quaff which potion? "},
        {"the floor listed",
         [floor_potion] {
             clear_inventory();
             floor_potion();
             put_floor(make_item(PALE_ACHE));
             // With this option on and nothing eligible in the pack, the selector opens on a
             // lettered floor list instead of offering '-' for the top item.
             option_byte(opt::easy_floor) = 1;
         },
         potions, 6, "", quaff, "(Floor: a-b, * to see, ESC) Quaff which potion? "},
        {"the list shown", [] { player->command_see = 1; }, potions, 6, "", quaff,
         "(Inven: a-b, ESC) Quaff which potion? "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // fresh() leaves options alone, so without this the case that lists the floor would change
        // the prompts of the cases after it. It has to precede c.set(), which may turn the option
        // on.
        set_option(opt::easy_floor, false);
        c.set();
        EXPECT_EQ(shown_after(c.keys, c.tester_class, c.mode, c.prompt), trimmed(c.shown));
    }
    set_option(opt::easy_floor, false);

    fresh();
    // Slot 0 becomes a scroll and slot 1 is emptied, so no potion is left in the pack, and fresh()
    // has cleared the floor that mode 6 also allows. The call must then return without reading a
    // key.
    hold(0, make_item(LIGHT_SCROLL));
    clear_slot(1);
    const Answer none = choose("", potions, 6);
    EXPECT_FALSE(none.chosen);
    EXPECT_EQ(last_message(), no_potions);
    EXPECT_EQ(row(0), no_potions) << "no prompt, only the failure";
}

TEST_F(Selector, KeysOfThePackDialogue) {
    struct Case {
        const char* keys;
        int tester_class, mode;
        bool chosen;
        int index;
        int bells;
    };
    // A key that cannot be used rings once and the dialogue goes on: "yz" and Escape gives two
    // bells and no choice. '/' flips between pack and equipment, so "//b" ends in the pack and
    // takes slot 1. A capital letter asks first, and 'n' to that ends the whole selection.
    const Case cases[] = {
        {"\x1b", potions, 6, false, 0, 0},
        {"b", potions, 6, true, 1, 0},
        {"qa", potions, 6, true, 0, 1},      // no such slot
        {"ca", potions, 6, true, 0, 1},      // not a potion
        {"yz\x1b", potions, 6, false, 0, 2},
        {"\r\x1b", potions, 6, false, 0, 1},  // two eligible
        {"\r", TV_SCROLL, 6, true, 2, 0},     // one eligible
        {"-\x1b", potions, 6, false, 0, 1},   // no floor object
        {"/\x1b", potions, 6, false, 0, 1},   // no equipment allowed
        {"/a", 0, 3, true, INVEN_WIELD, 0},
        {"//b", 0, 3, true, 1, 0},
        {"Bn", potions, 6, false, 0, 0},
        {"By", potions, 6, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        fresh();
        const Answer answer = choose(c.keys, c.tester_class, c.mode);
        EXPECT_EQ(answer.chosen, c.chosen);
        if (c.chosen) {
            EXPECT_EQ(answer.index, c.index);
        }
        EXPECT_EQ(bells(), c.bells);
        // However the dialogue ends, by a choice, a refusal or Escape, the prompt row is blank and
        // the filter is reset, so the next selection does not inherit it.
        EXPECT_EQ(row(0), "");
        EXPECT_EQ(item_tester_class, 0);
        EXPECT_EQ(item_tester_hook, nullptr);
    }

    fresh();
    EXPECT_EQ(shown_after("B", potions, 6), "Try " + name_of(inventory[1]) + "? [y/n]");

    // The overflow slot answers to its letter, though the prompt's range stops before it.
    fresh();
    // Each arrow carries its slot number as inscription, so no two are alike and they cannot count
    // as one stack.
    for (int slot = 3; slot < INVEN_OVERFLOW; ++slot) hold(slot, inscribed(make_item(ARROW), std::to_string(slot).c_str()));
    hold(INVEN_OVERFLOW, make_item(CURE_LIGHT_WOUNDS, 2));
    EXPECT_EQ(shown_after("", potions, 6), trimmed("(Inven: a-b, * to see, ESC) Quaff which potion? "));
    // The call above left the selector waiting, so the same pack is built again for a run that
    // ends.
    fresh();
    for (int slot = 3; slot < INVEN_OVERFLOW; ++slot) hold(slot, inscribed(make_item(ARROW), std::to_string(slot).c_str()));
    hold(INVEN_OVERFLOW, make_item(CURE_LIGHT_WOUNDS, 2));
    // Letters count from a as 0, so x is 23, the overflow slot.
    const Answer overflow = choose("x", potions, 6);
    EXPECT_TRUE(overflow.chosen);
    EXPECT_EQ(overflow.index, INVEN_OVERFLOW);

    // A hook that refuses everything leaves nothing to choose.
    fresh();
    item_tester_hook = never;
    EXPECT_FALSE(choose("", 0, 7).chosen);
    EXPECT_EQ(item_tester_hook, nullptr);
}

TEST_F(Selector, TheFloorByMinusAndByLetter) {
    fresh();
    // put_floor() returns the item_list index. Slot 0 of that list is reserved, so a negated index
    // is below zero and cannot be mistaken for a pack slot.
    const int first = put_floor(make_item(CURE_LIGHT_WOUNDS));
    put_floor(make_item(PALE_ACHE));
    Answer answer = choose("-", potions, 6);
    EXPECT_TRUE(answer.chosen);
    EXPECT_EQ(answer.index, -first) << "the first eligible, without a question";

    set_option(opt::other_query_flag, true);
    fresh();
    const int asked_first = put_floor(make_item(CURE_LIGHT_WOUNDS));
    const int asked_second = put_floor(make_item(PALE_ACHE));
    EXPECT_EQ(shown_after("-", potions, 6), "Try " + name_of(item_list[asked_first]) + "? [y/n]");
    fresh();
    put_floor(make_item(CURE_LIGHT_WOUNDS));
    put_floor(make_item(PALE_ACHE));
    // With the query option on, '-' offers the floor objects in turn: 'n' passes over the first
    // and 'y' takes the second.
    answer = choose("-ny", potions, 6);
    EXPECT_TRUE(answer.chosen);
    // asked_second dates from before the floor was rebuilt, so this relies on put_floor() handing
    // out the same indices again after fresh().
    EXPECT_EQ(answer.index, -asked_second);
    set_option(opt::other_query_flag, false);

    // With the floor listed: '-' switches to it, letters pick, Return does nothing for two.
    set_option(opt::easy_floor, true);
    fresh();
    put_floor(make_item(CURE_LIGHT_WOUNDS));
    const int listed_second = put_floor(make_item(PALE_ACHE));
    answer = choose("-\rb", potions, 6);
    EXPECT_TRUE(answer.chosen);
    EXPECT_EQ(answer.index, -listed_second);
    // In the pack dialogue Return rings when two items are eligible; in the floor list it is
    // ignored silently.
    EXPECT_EQ(bells(), 0);
    fresh();
    put_floor(make_item(CURE_LIGHT_WOUNDS));
    put_floor(make_item(PALE_ACHE));
    answer = choose("-c/a", potions, 6);
    EXPECT_EQ(bells(), 1) << "no third floor object";
    // choose() starts the index at -999, so a 0 here shows that 'a' picked the first pack slot
    // after the switch.
    EXPECT_EQ(answer.index, 0) << "'/' goes back to the pack";
    set_option(opt::easy_floor, false);
}

TEST_F(Selector, InscriptionGuardsAndTags) {
    struct Case {
        const char* what;
        int command;
        const char* inscription;  // on slot 0
        const char* keys;
        int mode;
        const char* question;  // the guard's verb, null for none
        bool chosen;
        int index;
        int bells;
    };
    // A guard "!" followed by a command letter asks under that command, and "!*" asks under others
    // too; answering 'n' ends the selection without a choice. A tag "@1" lets the digit 1 pick the
    // item under any command, while "@r1" works under 'r' and rings under 'q'.
    const Case cases[] = {
        {"!d under drop, no", 'd', "!d", "an", 3, "Really drop", false, 0, 0},
        {"!d under drop, yes", 'd', "!d", "ay", 3, "Really drop", true, 0, 0},
        {"!* under quaff", 'q', "!*", "an", 3, "Really use", false, 0, 0},
        {"!q under drop", 'd', "!q", "a", 3, nullptr, true, 0, 0},
        {"@1 under any command", 'E', "@1", "1", 3, nullptr, true, 0, 0},
        {"@r1 under read", 'r', "@r1", "1", 3, nullptr, true, 0, 0},
        {"@r1 under quaff", 'q', "@r1", "1\x1b", 3, nullptr, false, 0, 1},
        {"no such tag", 'q', "@1", "2\x1b", 3, nullptr, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        player->command_code = static_cast<int16_t>(c.command);
        inventory[0] = inscribed(inventory[0], c.inscription);
        if (c.question) {
            player->command_code = static_cast<int16_t>(c.command);
            EXPECT_EQ(shown_after("a", 0, c.mode, "Use which item? "),
                      std::string(c.question) + " " + name_of(inventory[0]) + "? [y/n]");
            // Looking at the question left a selection open, and fresh() replaces slot 0, so the
            // command and the inscription must both be set again.
            fresh();
            player->command_code = static_cast<int16_t>(c.command);
            inventory[0] = inscribed(inventory[0], c.inscription);
        }
        const Answer answer = choose(c.keys, 0, c.mode, "Use which item? ");
        EXPECT_EQ(answer.chosen, c.chosen);
        if (c.chosen) {
            EXPECT_EQ(answer.index, c.index);
        }
        EXPECT_EQ(bells(), c.bells);
    }

    // A tag on a worn object under a pack-only selection rings.
    fresh();
    inventory[INVEN_WIELD] = inscribed(inventory[INVEN_WIELD], "@2");
    const Answer worn = choose("2\x1b", 0, 2, "Use which item? ");
    EXPECT_FALSE(worn.chosen);
    EXPECT_EQ(bells(), 1);
    fresh();
    inventory[INVEN_WIELD] = inscribed(inventory[INVEN_WIELD], "@2");
    // With the equipment allowed, the digit reaches the worn object straight from the pack prompt,
    // with no '/' first.
    const Answer allowed = choose("2", 0, 3, "Use which item? ");
    EXPECT_TRUE(allowed.chosen);
    EXPECT_EQ(allowed.index, INVEN_WIELD);
}

TEST_F(Selector, TheRepeatedAnswer) {
    fresh();
    const Answer first = choose("b", potions, 6);
    ASSERT_TRUE(first.chosen);
    // The rest of the test replays this stored value, hence the ASSERT: a wrong count would make
    // the later checks meaningless.
    ASSERT_EQ(repeat_queue.write_count, 1);
    EXPECT_EQ(repeat_queue.values[0], 1);

    // Replayed: answered at once, no key read and no prompt; a list left
    // shown for it is over too.
    repeat_queue.read_position = 0;
    player->command_see = 1;
    const Answer again = choose("", potions, 6);
    EXPECT_TRUE(again.chosen);
    EXPECT_EQ(again.index, 1);
    EXPECT_EQ(item_tester_class, 0);
    EXPECT_EQ(player->command_see, 0);

    // No longer a potion: the prompt comes.
    repeat_queue.read_position = 0;
    // The stored 1 names the second potion, which the scroll filter refuses. The one scroll in
    // slot 2 gives the range c-c.
    EXPECT_EQ(shown_after("", TV_SCROLL, 6, "Read which scroll? "),
              trimmed("(Inven: c-c, * to see, ESC) Read which scroll? "));

    // Values that name nothing the selection allows are dropped.
    const int elsewhere = put_floor(make_item(CURE_LIGHT_WOUNDS), player->y + 1, player->x);
    const int here = put_floor(make_item(CURE_LIGHT_WOUNDS));
    struct Case {
        int32_t value;
        int mode;
    };
    // In order: past every slot, past the object list, on another square, an equipment slot when
    // only the pack is allowed, a pack slot when it is not allowed, a floor object when the floor
    // is not, and a scroll when potions are asked for.
    const Case dropped[] = {{99, 7}, {-5000, 7}, {-elsewhere, 7}, {24, 2}, {1, 5}, {-here, 3}, {2, 6}};
    for (const Case& c : dropped) {
        SCOPED_TRACE(testing::Message() << c.value << " mode " << c.mode);
        // fresh() would clear the floor, and the negative values above refer to objects that must
        // stay there. Mode 5 also needs the potion underfoot to have anything to ask about.
        restart();
        player->skip_more = 1;
        standard_pack();
        push_repeat_key(c.value);
        repeat_queue.read_position = 0;
        EXPECT_NE(shown_after("", potions, c.mode), "") << "the prompt comes";
        // A refused value still counts as read; otherwise the next question would meet it again.
        EXPECT_EQ(repeat_queue.read_position, 1) << "the value is used up";
    }
    restart();
    player->skip_more = 1;
    standard_pack();
    push_repeat_key(-here);
    repeat_queue.read_position = 0;
    const Answer floor = choose("", potions, 6);
    EXPECT_TRUE(floor.chosen);
    EXPECT_EQ(floor.index, -here);
}

TEST_F(Selector, ShowingTheListAndGivingTheScreenBack) {
    fresh();
    // Gives rows 1 to 23 different text, so a row that is not restored, or is restored in the
    // wrong place, shows up.
    for (int y = 1; y < 24; ++y) put_text(("row " + std::to_string(y) + std::string(70, '.')).c_str(), y, 0);
    std::vector<std::string> before;
    for (int y = 1; y < 24; ++y) before.push_back(row(y));
    EXPECT_EQ(shown_after("*", potions, 6).find("(Inven: a-b, ESC)"), 0u);
    EXPECT_NE(row(1).find("a) "), std::string::npos) << row(1);
    // Covers Escape after the same key twice, with the list still up, and after switching to the
    // equipment with it up. Mode 3 is used so that '/' is accepted.
    for (const char* keys : {"**\x1b", "  \x1b", "??\x1b", "*\x1b", "*/\x1b"}) {
        SCOPED_TRACE(testing::PrintToString(keys));
        restart();
        player->skip_more = 1;
        player->command_see = player->command_wrk = 0;
        standard_pack();
        for (int y = 1; y < 24; ++y) put_text(("row " + std::to_string(y) + std::string(70, '.')).c_str(), y, 0);
        EXPECT_FALSE(choose(keys, 0, 3, "Drop which item? ").chosen);
        // Row 0 holds the prompt and is not in before, so row y is found at y - 1.
        for (int y = 1; y < 24; ++y) EXPECT_EQ(row(y), before[static_cast<size_t>(y - 1)]) << y;
        EXPECT_EQ(row(0), "");
        EXPECT_EQ(player->command_see, 0);
    }

    // Left shown by the inventory command, the list opens shown.
    restart();
    player->skip_more = 1;
    standard_pack();
    player->command_see = 1;
    // command_see says that a list is already up, and command_wrk says which one, so both are set
    // before the selector starts.
    player->command_wrk = USE_PACK;
    EXPECT_EQ(shown_after("", potions, 6), trimmed("(Inven: a-b, ESC) Quaff which potion? "));
    EXPECT_NE(row(1).find("a) "), std::string::npos);
    restart();
    player->skip_more = 1;
    standard_pack();
    player->command_see = 1;
    player->command_wrk = USE_PACK;
    EXPECT_TRUE(choose("a", potions, 6).chosen);
    EXPECT_EQ(player->command_see, 0);
    // And in equipment mode when the equipment may be chosen.
    restart();
    player->skip_more = 1;
    standard_pack();
    player->command_see = 1;
    player->command_wrk = USE_EQUIPMENT;
    // The prompt opens on the equipment without '/' being typed, since mode 3 allows it.
    EXPECT_EQ(shown_after("", 0, 3, "Drop which item? "), trimmed("(Equip: a-a, / for Inven, ESC) Drop which item? "));
}

}  // namespace
