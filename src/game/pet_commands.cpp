/*
 * Shows a lettered menu of pet orders and carries out the one picked. build_orders makes the list
 * from the current pets and settings, pet_command reads keys until an order is chosen or the
 * prompt is cancelled, and carry_out acts on the order's action code. The list can be shown or
 * hidden while choosing, and each showing takes a screen snapshot that is restored before the
 * command acts.
 */
#include "game/pet_commands.h"

#include <array>
#include <cctype>
#include <string>

#include "data/monster_race_file.h"
#include "monster/monster_list.h"
#include "monster/monster_names.h"
#include "monster/monster_reactions.h"
#include "monster/race_selection.h"
#include "player/deferred_work.h"
#include "player/player_record.h"
#include "terminal/format.h"
#include "terminal/key_input.h"
#include "terminal/message_log.h"
#include "terminal/prompts.h"
#include "terminal/terminal.h"

namespace {

// Action codes from 1000 up are menu codes; smaller ones are the pet flag bits themselves, so
// those bits must stay below 1000.
constexpr int action_dismiss = 1000;
constexpr int action_distance_first = 1001;  // 1001..1005: the five distances
// Runs parallel to distance_texts: the same index gives the stored distance and its menu text, as
// 255 and "seek and destroy" at index 2.
constexpr std::array<int16_t, 5> follow_distances = {1, 6, 255, -10, -25};
constexpr std::array<const char*, 5> distance_texts = {"stay close", "follow me", "seek and destroy",
                                                       "give me space", "stay away"};
constexpr size_t prompt_length = 78;

struct PetOrder {
    const char* text;
    int action;
};

// A slot with race 0 is empty and never counts, whatever its status bits say.
bool is_pet(int index) {
    const MonsterRecord& monster = monster_list[index];
    return monster.race != 0 && (monster.status & STATUS_PET);
}

int count_pets() {
    int pets = 0;
    for (int i = 1; i < monster_top; ++i) pets += is_pet(i);
    return pets;
}

// Fills orders and returns how many there are: at most one dismissal, five distances and three
// switches, which is exactly the array's nine. A new order needs a larger array here and in the
// callers. Without pets the dismissal is left out and the letters move up, so 'a' is then "stay
// close".
int build_orders(std::array<PetOrder, 9>& orders, int& marked) {
    int n = 0;
    if (count_pets() > 0) orders[n++] = {"dismiss pets", action_dismiss};
    // Stays -1, with no line starred, when the stored distance matches none of the five.
    marked = -1;
    for (size_t d = 0; d < follow_distances.size(); ++d) {
        if (player->pet_follow_distance == follow_distances[d]) marked = n;
        orders[n++] = {distance_texts[d], action_distance_first + static_cast<int>(d)};
    }
    const uint8_t flags = player->pet_flags;
    orders[n++] = {(flags & PET_OPEN_DOORS) ? "pets may open doors" : "pets may not open doors", PET_OPEN_DOORS};
    orders[n++] = {(flags & PET_PICK_UP_ITEMS) ? "pets may pick up items" : "pets may not pick up items",
                   PET_PICK_UP_ITEMS};
    orders[n++] = {(flags & PET_ATTACK_FRIENDS) ? "attack friendly creatures" : "jostle friendly creatures",
                   PET_ATTACK_FRIENDS};
    return n;
}

// Takes a snapshot first, so each call needs one terminal_restore_snapshot to bring the old screen
// back. Blank lines above and below frame the list.
void show_orders(const std::array<PetOrder, 9>& orders, int n, int marked) {
    terminal_snapshot_screen();
    put_line("", 1, 0);
    for (int i = 0; i < n; ++i) {
        char line[80];
        format_into(line, sizeof line, "%s%c) %s", i == marked ? "*" : " ", 'a' + i,
                    orders[static_cast<size_t>(i)].text);
        put_line(line, i + 2, 0);
    }
    put_line("", n + 2, 0);
}

void dismiss_pets() {
    const bool all = ask_yes_no("Dismiss all pets? ");
    int dismissed = 0;
    for (int i = monster_top - 1; i >= 1; --i) {
        if (!is_pet(i)) continue;
        MonsterRecord& pet = monster_list[i];
        // One yes at the start covers all the pets; after a no, each pet is asked about by name
        // and a refusal keeps it.
        if (!all) {
            std::string name;
            describe_monster(name, pet, DESC_ASSUME_VISIBLE);
            char question[160];
            format_into(question, sizeof question, "Dismiss %s? ", name.c_str());
            if (!ask_yes_no(question)) continue;
        }
        const MonsterRace* race = monster_race_or_null(pet.race);
        // Checked before the removal, while the slot still holds the pet: a light-bearing pet
        // takes its light along, so the lighting must be worked out again.
        if (race && (race->flags[6] & (MONSTER7_LITE_1 | MONSTER7_LITE_2))) player->update |= UPDATE_MONSTER_LIGHTS;
        remove_monster(i);
        ++dismissed;
    }
    show_message_formatted("You have dismissed %d pet%s.", dismissed, dismissed == 1 ? "" : "s");
}

void carry_out(int action) {
    // Must be tested before the flag case: 1000 is below action_distance_first and would otherwise
    // be taken for flag bits.
    if (action == action_dismiss) {
        dismiss_pets();
    } else if (action >= action_distance_first) {
        player->pet_follow_distance = follow_distances[static_cast<size_t>(action - action_distance_first)];
    } else {
        // Flips the one bit, so the test below sees the new setting and items drop only when the
        // switch goes off.
        player->pet_flags ^= static_cast<uint8_t>(action);
        // Told to carry nothing, every pet lets go of what it holds.
        if (action == PET_PICK_UP_ITEMS && !(player->pet_flags & PET_PICK_UP_ITEMS))
            for (int i = monster_top - 1; i >= 1; --i)
                if (is_pet(i)) drop_monster_items(monster_list[i]);
    }
}

}  // namespace

void pet_command() {
    std::array<PetOrder, 9> orders{};
    int marked = -1;
    const int n = build_orders(orders, marked);
    char prompt[prompt_length + 1];
    // With all nine orders the prompt offers a-i, without pets a-h.
    format_into(prompt, sizeof prompt, "(Command %c-%c, *=List, ESC=exit) Select a command: ", 'a', 'a' + n - 1);

    show_orders(orders, n, marked);
    bool shown = true;
    int chosen = -1;
    while (chosen < 0) {
        uint8_t key = 0;
        if (!prompt_for_key(prompt, &key)) break;
        if (key == ' ' || key == '*' || key == '?') {
            if (shown) terminal_restore_snapshot();
            else show_orders(orders, n, marked);
            shown = !shown;
            continue;
        }
        // A capital letter picks the same order but asks first; this has to be noted before the
        // key is made lower case.
        const bool ask = std::isupper(key);
        const int letter = std::tolower(key);
        // Letters past the last order ring the bell like any other stray key, which keeps the
        // index below n.
        if (!std::islower(letter) || letter - 'a' >= n) {
            ring_alert_bell();
            continue;
        }
        if (ask) {
            char question[80];
            format_into(question, sizeof question, "Use \"%s\"? ", orders[static_cast<size_t>(letter - 'a')].text);
            // A no leaves chosen at -1, so the loop goes back to the prompt.
            if (!ask_yes_no(question)) continue;
        }
        chosen = letter - 'a';
    }
    // Only when the list is up; a hidden list has already given its snapshot back.
    if (shown) terminal_restore_snapshot();
    if (chosen < 0) {
        // Leaving without an order costs no game time.
        player->energy_used = 0;
        return;
    }
    carry_out(orders[static_cast<size_t>(chosen)].action);
}
