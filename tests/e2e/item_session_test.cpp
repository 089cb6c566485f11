// The item commands in a real terminal, on the kit a Human Warrior is born
// with: the wear prompt and its list, the kit worn onto the side panel and
// the map, the pack and equipment lists, taking off, dropping and picking up,
// inscribing, examining, destroying and refuelling; eating, and a Zombie
// reading and a Mindcrafter quaffing their kits; a Ranger firing its
// arrows and throwing its dagger.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "e2e/play_session.h"

namespace {

// Plays the item commands on a newborn character's kit and judges them by the prompts, the
// messages, the lists and the side panel. A step opens a command's prompt, picks an item by letter
// or by name, reads the messages up to the next command and passes them before the next key. The
// steps of a test build on each other: a worn item leaves the pack, which shifts the letters and
// ranges of later prompts. Stack sizes are read from the screen first, and the expected messages
// are built from them.
class ItemSession : public PlaySession {
protected:
    // The N of the quantity prompt "Quantity (1-N): 1"; 0 when it is not shown.
    static int quantity_offered(const Screen& s) {
        const std::string top = s.top();
        std::smatch number;
        // The whole top row must match, default included: "Quantity (1-5): 1" gives 5. The match
        // refers into the string it ran on, so the row is held in a local until the number is
        // read.
        if (!std::regex_match(top, number, std::regex(R"(Quantity \(1-(\d+)\): 1)"))) return 0;
        return std::stoi(number[1]);
    }

    // The current armour class from row 15 of the side panel: the label takes six columns and the
    // number is read from the next six, so "Cur AC    34" gives 34. A row with nothing after the
    // label gives -1.
    static int cur_ac(const Screen& s) {
        // The two branches differ in type, so the result is a temporary string, which the
        // reference keeps alive to the end of the function.
        const std::string& row = s.rows.size() > 15 ? s.rows[15] : "";
        EXPECT_EQ(row.rfind("Cur AC", 0), 0u) << row;
        return row.size() > 6 ? std::stoi(row.substr(6, 6)) : -1;
    }

};

// The seed whose first level starts the character in the dark.
constexpr uint32_t dark_start_seed = 2;

TEST_F(ItemSession, TheKitIsWornOntoThePanelAndTheMapAndListed) {
    // The torch can be seen to light the surroundings only if they are dark at first, hence the
    // fixed seed.
    start("", dark_start_seed);
    const Screen map = clear_top();
    // The wear prompt, its list at the right of the map, and back.
    Screen s = press("w", map);
    // The range starts at b because a is the food, which cannot be worn.
    EXPECT_EQ(s.top(), "(Inven: b-e, * to see, ESC) Wear/Wield which item?");
    s = press("'*'", s);
    EXPECT_EQ(s.top(), "(Inven: b-e, ESC) Wear/Wield which item?");
    // The glyph and the start of the name in pack order. The torches have only their glyph here,
    // as their number varies; their name is checked after the loop.
    const char* const kit[] = {"= a Ring of Courage", "~ ", "[ a Chain Mail", "| a Long Sword"};
    // The list's left edge is taken from its first label, so the checks do not depend on how wide
    // the list is.
    const size_t column = s.rows[1].find("b) ");
    ASSERT_NE(column, std::string::npos) << game->tmux().screen();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kit[i]);
        const std::string& row = s.rows[static_cast<size_t>(1 + i)];
        EXPECT_EQ(row.substr(column, 3), std::string(1, static_cast<char>('b' + i)) + ") ");
        EXPECT_EQ(row.substr(column + 3, std::string(kit[i]).size()), kit[i]);
        // " lb" fills columns 76 to 78, which makes the row 79 characters long.
        EXPECT_EQ(row.rfind(" lb"), 76u) << "the stack's weight ends at column 78: " << row;
        EXPECT_EQ(row.size(), 79u) << row;
    }
    EXPECT_NE(s.rows[2].find("Wooden Torches"), std::string::npos) << s.rows[2];
    s = press("'*'", s);
    EXPECT_EQ(s.top(), "(Inven: b-e, * to see, ESC) Wear/Wield which item?");
    // Compared from row 1, because the prompt still stands on row 0. After Escape the comparison
    // includes row 0.
    EXPECT_TRUE(rows_agree(s, map, 1)) << "the map is back\n" << game->tmux().screen();
    send("Escape");
    ASSERT_TRUE(wait_until([](const Screen& t) { return t.awaiting_command() && t.top().empty(); }, &s));
    EXPECT_TRUE(rows_agree(s, map, 0)) << "nothing else changed\n" << game->tmux().screen();

    // The torch: its glyph on the panel, and light around the player.
    const Screen dark = clear_top();
    bool in_the_dark = true;
    // Directions are numbered as on a keypad, so 5 is the player's own square and is skipped. One
    // lit neighbour is enough to turn the flag false.
    for (int d = 1; d <= 9; ++d)
        if (d != 5) in_the_dark &= dark.at(dark.y + direction_dy[d], dark.x + direction_dx[d]) == ' ';
    EXPECT_TRUE(in_the_dark) << game->tmux().screen();
    s = choose("w", "Wooden Torch");
    EXPECT_TRUE(begins(s.top(), "Your light source is a Wooden Torch")) << s.top();
    EXPECT_NE(s.top().find("(g)."), std::string::npos) << s.top();
    s = pass_monster_messages();
    // The panel shows a worn item's glyph on row 7, at the column of its slot letter: slot g is
    // the seventh, so column 6. The mail in h stands at 7, the sword in a at 0 and the ring in e
    // at 4.
    EXPECT_EQ(s.at(7, 6), '~');
    for (int d = 1; d <= 9; ++d)
        if (d != 5) {
            EXPECT_NE(s.at(s.y + direction_dy[d], s.x + direction_dx[d]), ' ') << "direction " << d;
        }

    // The armour raises the armour class by its own.
    const int ac = cur_ac(clear_top());
    s = choose("w", "Chain Mail");
    EXPECT_TRUE(begins(s.top(), "You are wearing a Chain Mail")) << s.top();
    EXPECT_NE(s.top().find("(h)."), std::string::npos) << s.top();
    s = pass_monster_messages();
    // Only the difference is fixed; the starting value belongs to the character.
    EXPECT_EQ(cur_ac(s), ac + 32);
    EXPECT_EQ(s.at(7, 7), '[');

    s = choose("w", "Long Sword");
    EXPECT_TRUE(begins(s.top(), "You are wielding a Long Sword")) << s.top();
    EXPECT_NE(s.top().find("(a)."), std::string::npos) << s.top();
    s = pass_monster_messages();
    EXPECT_EQ(s.at(7, 0), '|');

    s = choose("w", "Ring of Courage");
    // A ring can go on either hand, so one more key is needed before it is worn; r puts it in slot
    // e.
    EXPECT_TRUE(begins(s.top(), "Wield with which hand? ")) << s.top();
    s = press("r", s);
    EXPECT_TRUE(begins(s.top(), "You are wearing a Ring of Courage")) << s.top();
    EXPECT_NE(s.top().find("(e)."), std::string::npos) << s.top();
    s = pass_monster_messages();
    EXPECT_EQ(s.at(7, 4), '=');

    // The pack list and its weight, then the map back.
    const Screen worn = clear_top();
    s = press("i", worn);
    EXPECT_TRUE(std::regex_match(s.top(), std::regex(R"(Inventory: carrying \d+\.\d pounds \(\d+% of capacity\)\. Command:)")))
        << s.top();
    // list_letter gives 0 when no row of the list names the item.
    EXPECT_NE(list_letter(s, "Rations of Food"), 0) << game->tmux().screen();
    send("Escape");
    ASSERT_TRUE(wait_until([](const Screen& t) { return t.awaiting_command() && t.top().empty(); }, &s));
    EXPECT_TRUE(rows_agree(s, worn, 0)) << game->tmux().screen();

    // The equipment list: every slot, the empty ones too.
    s = press("e", clear_top());
    EXPECT_TRUE(std::regex_match(s.top(), std::regex(R"(Equipment: carrying \d+\.\d pounds \(\d+% of capacity\)\. Command:)")))
        << s.top();
    const size_t label = s.rows[1].find("a) ");
    ASSERT_NE(label, std::string::npos) << game->tmux().screen();
    // "a) " takes three columns, and the glyph with its blank two more, so the slot's name starts
    // five columns after the label.
    EXPECT_EQ(s.rows[1].find("Wielding      : "), label + 5);
    int empty = 0;
    for (int row = 1; row <= 13; ++row) {
        EXPECT_EQ(s.at(row, static_cast<int>(label)), 'a' + row - 1) << row;
        empty += s.rows[static_cast<size_t>(row)].find("(nothing)") != std::string::npos;
    }
    // Thirteen slots, a to m, less the torch, the mail, the sword and the ring worn above.
    EXPECT_EQ(empty, 13 - 4);
    send("Escape");
    ASSERT_TRUE(wait_for_player());

    // The key after the list is the next command, the list still shown.
    s = press("i", clear_top());
    s = press("w", s);
    // Only the torches left in the stack can still be worn, so the range is one letter. "* to see"
    // is missing because the list is already open.
    EXPECT_EQ(s.top(), "(Inven: b-b, ESC) Wear/Wield which item?");
    EXPECT_NE(list_letter(s, "Wooden Torch"), 0) << game->tmux().screen();
    send("Escape");
    ASSERT_TRUE(wait_for_player());

    // Taking the armour off lowers the armour class again.
    const int worn_ac = cur_ac(clear_top());
    s = prompt("t");
    // The range runs from the first to the last worn slot, although some slots between them are
    // empty.
    EXPECT_EQ(s.top(), "(Equip: a-h, * to see, ESC) Take off which item?");
    s = press("h", s);
    EXPECT_TRUE(begins(s.top(), "You were wearing a Chain Mail")) << s.top();
    s = pass_monster_messages();
    EXPECT_EQ(cur_ac(s), worn_ac - 32);
    quit();
}

TEST_F(ItemSession, DroppingPickingUpInscribingAndExamining) {
    start();
    // The ring worn, so that the drop prompt offers the equipment too.
    Screen s = press("r", choose("w", "Ring of Courage"));
    EXPECT_TRUE(begins(s.top(), "You are wearing a Ring of Courage")) << s.top();
    s = pass_monster_messages();

    // One ration dropped and picked up again.
    s = prompt("d");
    EXPECT_TRUE(begins(s.top(), "(Inven: ")) << s.top();
    EXPECT_TRUE(ends(s.top(), ", * to see, / for Equip, ESC) Drop which item?")) << s.top();
    s = press("a", s);
    const int rations = quantity_offered(s);
    // The message expected after the drop names what is left, so at least one ration must remain.
    ASSERT_GT(rations, 1) << s.top();
    s = press("Enter", s);
    // One left is written with an article, more with a number: 2 rations leave "a Ration of Food",
    // 5 leave "4 Rations of Food".
    const std::string left = rations - 1 == 1 ? "a Ration of Food" : std::to_string(rations - 1) + " Rations of Food";
    const std::string dropped = messages_until_command(s);
    EXPECT_TRUE(begins(dropped, "You drop a Ration of Food (a). You have " + left + ".")) << dropped;
    s = pass_monster_messages();
    s = press("','", clear_top());
    EXPECT_EQ(s.top(), "Pick up a Ration of Food? [y/n/k]");
    s = press("y", s);
    // The full count under letter a shows that the ration rejoined its stack instead of taking a
    // new slot.
    EXPECT_TRUE(begins(s.top(), "You have " + std::to_string(rations) + " Rations of Food (a).")) << s.top();

    // An inscription, shown in the list, then taken off twice.
    s = prompt("'{'");
    s = press("a", s);
    EXPECT_TRUE(begins(s.top(), "Inscribing " + std::to_string(rations) + " Rations of Food.")) << s.top();
    // The message may fill the row and wait at "-more-", so a key is sent only when it does.
    if (s.more()) s = press("Space", s);
    EXPECT_EQ(s.top(), "Inscription:");
    // -l is the tmux flag for literal text. Only @E1 reaches the prompt, as the list below shows.
    send("-l @E1");
    s = press("Enter", s);
    s = press("i", clear_top());
    EXPECT_NE(s.rows[1].find("Rations of Food {@E1}"), std::string::npos) << s.rows[1];
    send("Escape");
    ASSERT_TRUE(wait_for_player());
    s = press("a", prompt("'}'"));
    EXPECT_EQ(s.top(), "Inscription removed.");
    // The second try finds nothing to remove, which proves that the first one cleared the
    // inscription.
    s = press("a", prompt("'}'"));
    EXPECT_EQ(s.top(), "That item had no inscription to remove.");

    // A light is always examined; the kit's ring, known, has nothing to tell.
    s = choose("I", "Wooden Torches");
    EXPECT_TRUE(begins(s.top(), "Examining ")) << s.top();
    EXPECT_NE(s.top().find("Wooden Torches"), std::string::npos) << s.top();
    EXPECT_NE(s.top().find("..."), std::string::npos) << s.top();
    // A key passes the "-more-" to the screen, whose lines stand at column 15.
    if (s.more()) send("Space");
    // The line may stand on any row from 2 to 22, but must start exactly at column 15.
    const auto light_line = [](const Screen& t) {
        for (int row = 2; row < 23; ++row)
            if (row_text(t, row).find("It provides light (radius 1) when fueled.") == 15) return true;
        return false;
    };
    EXPECT_TRUE(wait_until(light_line, &s)) << game->tmux().screen();
    EXPECT_EQ(row_text(s, 1).substr(15), "     Item Attributes:");
    send("Space");
    s = pass_monster_messages();
    EXPECT_TRUE(s.awaiting_command());
    s = prompt("I");
    // The ring is worn, so when the prompt opens on the pack, / turns it to the equipment before
    // the list is read.
    if (s.top().find("/ for Equip") != std::string::npos) s = press("/", s);
    s = press(std::string(1, list_letter(press("'*'", s), "Ring of Courage")), s);
    EXPECT_EQ(s.top(), "You have no special knowledge about that item.");
    quit();
}

// With -o, destroy is on k instead of Ctrl-D, while wearing, refuelling and taking off keep their
// keys. A new game is started for each set.
TEST_F(ItemSession, DestroyingAndRefuellingInBothKeySets) {
    for (const char* arguments : {"", "-o"}) {
        SCOPED_TRACE(arguments);
        start(arguments);
        // An empty argument string begins with the terminating zero, which counts as false and
        // selects C-d.
        const std::string destroy = *arguments ? "k" : "C-d";
        Screen s = prompt(destroy);
        EXPECT_TRUE(begins(s.top(), "(Inven: ")) << s.top();
        EXPECT_TRUE(ends(s.top(), ", ESC) Destroy which item?")) << s.top();
        const char torches = list_letter(press("'*'", s), "Wooden Torches");
        s = press(std::string(1, torches), s);
        const int count = quantity_offered(s);
        ASSERT_GT(count, 1) << s.top();
        s = press("Enter", s);
        EXPECT_TRUE(begins(s.top(), "Really destroy a Wooden Torch ")) << s.top();
        EXPECT_TRUE(ends(s.top(), "? [y/n]")) << s.top();
        // Refusing must leave the stack whole. The message after the second try counts from the
        // same number, so a torch lost here would show there.
        s = press("n", s);
        s = clear_top();
        // Nothing has left the pack yet, so the letter found earlier still names the torches.
        s = press(std::string(1, torches), prompt(destroy));
        s = press("Enter", s);
        s = press("y", s);
        const std::string said = messages_until_command(s);
        EXPECT_TRUE(begins(said, "You destroy a Wooden Torch ")) << said;
        const std::string left = count - 1 == 1 ? "a Wooden Torch " : std::to_string(count - 1) + " Wooden Torches ";
        EXPECT_NE(said.find("You have " + left), std::string::npos) << said;
        s = pass_monster_messages();

        // Refuelling the worn torch from the pack's.
        s = choose("w", "Wooden Torch");
        s = pass_monster_messages();
        s = prompt("F");
        const std::string range = std::string(1, torches) + "-" + std::string(1, torches);
        EXPECT_EQ(s.top(), "(Inven: " + range + ", * to see, ESC) Refuel with which torch?");
        s = press(std::string(1, torches), s);
        const std::string fuelled = messages_until_command(s);
        // Which message comes depends on the fuel in both torches, so either is accepted.
        EXPECT_TRUE(begins(fuelled, "You combine the torches. Your torch glows more brightly.") ||
                    begins(fuelled, "You combine the torches. Your torch is fully fueled."))
            << fuelled;
        s = pass_monster_messages();
        // With the torch off, the same command must fail for want of a light, not for want of
        // fuel.
        s = choose("t", "Wooden Torch");
        s = pass_monster_messages();
        s = press("F", clear_top());
        EXPECT_EQ(s.top(), "You are not carrying a light.");
        quit();
        // A fatal failure inside a helper ends only the helper, so the loop is left here before
        // the next key set.
        if (HasFatalFailure()) return;
    }
}

TEST_F(ItemSession, EatingFromTheFloorAndByTheInscriptionsNumber) {
    start();
    // One ration dropped, then eaten from the floor.
    Screen s = press("Enter", press("a", prompt("d")));
    s = pass_monster_messages();
    s = prompt("E");
    // "- for floor" is offered because the dropped ration lies under the player.
    EXPECT_EQ(s.top(), "(Inven: a-a, * to see, - for floor, ESC) Eat which item?");
    const std::string eaten = messages_until_command(press("-", s));
    // "You see no more" counts the floor, so the ration came from there and not from the pack.
    EXPECT_TRUE(begins(eaten, "That tastes good. You are full! You see no more Rations of Food.")) << eaten;
    s = pass_monster_messages();
    EXPECT_TRUE(begins(row_text(s, 23), "Full")) << row_text(s, 23);

    // Inscribed @E1, the rations answer the prompt's '1'.
    s = press("a", prompt("'{'"));
    if (s.more()) s = press("Space", s);
    send("-l @E1");
    s = press("Enter", s);
    s = pass_monster_messages();
    // The inscription @E1 lets the key 1 pick the item at the E prompt in place of its letter.
    s = press("1", prompt("E"));
    const std::string by_number = messages_until_command(s);
    EXPECT_TRUE(begins(by_number, "That tastes good.")) << by_number;
    // The text starts at " of Food" so that it fits both one ration and several.
    EXPECT_NE(by_number.find(" of Food {@E1}"), std::string::npos) << by_number;
    quit();
}

TEST_F(ItemSession, AZombieReadsItsScrollsAndAMindcrafterQuaffsItsPotion) {
    // The birth keys must be set before start(), which creates the character.
    birth_race = "z";
    start();
    Screen s = press("i", clear_top());
    std::smatch count;
    const std::string first = row_text(s, 1);
    ASSERT_TRUE(std::regex_search(first, count, std::regex(R"(a\) \? (\d+) Scrolls of Satisfy Hunger)"))) << first;
    const int scrolls = std::stoi(count[1]);
    // One scroll will be read: 2 leave "a Scroll", 4 leave "3 Scrolls".
    const std::string left = scrolls == 2 ? "a Scroll" : std::to_string(scrolls - 1) + " Scrolls";
    send("Escape");
    ASSERT_TRUE(wait_for_player());
    s = choose("w", "Wooden Torch");
    EXPECT_TRUE(begins(s.top(), "Your light source is a Wooden Torch")) << s.top();
    s = pass_monster_messages();
    s = prompt("r");
    EXPECT_EQ(s.top(), "(Inven: a-a, * to see, ESC) Read which scroll?");
    const std::string read = messages_until_command(press("a", s));
    EXPECT_TRUE(begins(read, "You are full! You have " + left + " of Satisfy Hunger.")) << read;
    s = pass_monster_messages();
    EXPECT_TRUE(begins(row_text(s, 23), "Full")) << row_text(s, 23);
    quit();

    // The first game has been quit, so the same test can start a second one with another race and
    // class.
    birth_race = "a";
    birth_class = "j";
    start();
    s = prompt("q");
    EXPECT_EQ(s.top(), "(Inven: b-b, * to see, ESC) Quaff which potion?");
    s = press("b", s);
    const std::string quaffed = messages_until_command(s);
    EXPECT_TRUE(begins(quaffed, "You have no more ")) << quaffed;
    EXPECT_TRUE(ends(quaffed, "Potions of Clear Mind.")) << quaffed;
    s = pass_monster_messages();
    // The only potion is gone, so the command must refuse at once instead of asking.
    s = prompt("q");
    EXPECT_EQ(s.top(), "You have no potions to quaff.");
    quit();
}

TEST_F(ItemSession, AHighMageAimsItsWandAndCarriesNoStaffOrRod) {
    birth_class = "k b";  // a High-Mage, of Sorcery
    for (const char* arguments : {"", "-o"}) {
        SCOPED_TRACE(arguments);
        start(arguments);
        Screen s = prompt("a");
        EXPECT_EQ(s.top(), "(Inven: c-c, * to see, ESC) Aim which wand?");
        s = press("c", s);
        EXPECT_EQ(s.top(), "Direction ('*' to choose a target, Escape to cancel)?");
        s = press("6", s);
        const std::string aimed = messages_until_command(s);
        // Using the wand can fail by chance, so a count of charges and the failure message both
        // pass.
        EXPECT_TRUE(std::regex_match(aimed, std::regex(R"(You have \d+ charges remaining\.)")) ||
                    aimed == "You failed to use the wand properly.")
            << aimed;
        s = pass_monster_messages();
        // The staff command is u with -o and Z without it; a and z work in both key sets.
        s = prompt(*arguments ? "u" : "Z");
        EXPECT_EQ(s.top(), "You have no staff to use.");
        s = prompt("z");
        EXPECT_EQ(s.top(), "You have no rod to zap.");
        quit();
    }
}

TEST_F(ItemSession, ARangerFiresItsArrowsAndThrowsItsDagger) {
    birth_class = "e a";  // a Ranger, of Sorcery
    start();
    Screen s = prompt("f");
    // Without a launcher the command refuses before it asks for ammunition, although the arrows
    // are already in the pack.
    EXPECT_EQ(s.top(), "You have nothing with which to fire.");
    s = choose("w", "Hunting Bow");
    EXPECT_TRUE(begins(s.top(), "You are shooting with a Hunting Bow")) << s.top();
    s = pass_monster_messages();
    s = prompt("f");
    EXPECT_EQ(s.top(), "(Inven: f-f, * to see, ESC) Fire which item?");
    s = press("f", s);
    EXPECT_TRUE(begins(s.top(), "Direction ")) << s.top();
    // Cancelled at the direction, the arrow stays in the quiver.
    s = press("Escape", s);
    s = pass_monster_messages();
    s = press("i", clear_top());
    int arrows = 0;
    for (int row = 1; row <= 22; ++row) {
        std::smatch count;
        const std::string text = row_text(s, row);
        // The glyph { before the number ties the match to the arrow row of the list.
        if (std::regex_search(text, count, std::regex(R"(\{ (\d+) Arrows)"))) arrows = std::stoi(count[1]);
    }
    // More than two, so that at least two remain after the shot and the plural "Arrows" below
    // holds.
    ASSERT_GT(arrows, 2) << game->tmux().screen();
    send("Escape");
    ASSERT_TRUE(wait_for_player());
    s = choose("f", "Arrows");
    const std::string fired = messages_until_command(press("6", s));
    EXPECT_TRUE(begins(fired, "You have " + std::to_string(arrows - 1) + " Arrows")) << fired;
    s = pass_monster_messages();
    s = choose("v", "Dagger");
    EXPECT_TRUE(begins(s.top(), "Direction ")) << s.top();
    const std::string thrown = messages_until_command(press("4", s));
    // The character has a single dagger, so the throw empties that slot and the message counts
    // none left.
    EXPECT_TRUE(begins(thrown, "You have no more Daggers")) << thrown;
    quit();
}

}  // namespace
